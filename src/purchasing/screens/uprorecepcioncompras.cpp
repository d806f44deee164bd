#include "purchasing/screens/uprorecepcioncompras.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/screens/busquedasedit.h"
#include "core/screens/consultas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/documents/existencias.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "core/screens/umenuprincipal.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/articulos_reglas.h"
#include "inventory/motorexistencias.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/reports/recepcion_impresion.h"
#include "purchasing/suplidores_reglas.h"
#include "platform/report/format.h"

namespace {

bool esS(const QString& s)
{
    return s.trimmed().toUpper() == "S";
}

// Hidden amounts keep every decimal.
QString exacto(double v)
{
    return QString::number(v, 'g', 15);
}

double r2(double v)
{
    return num::redondear(v, 2);
}

// Hides a field with the caption at the start of its row.
void ocultarFila(QWidget* campo)
{
    campo->hide();
    auto* g = qobject_cast<QGridLayout*>(campo->parentWidget() ? campo->parentWidget()->layout()
                                                               : nullptr);
    const int i = g ? g->indexOf(campo) : -1;
    if (i < 0) return;
    int fila = 0, col = 0, filas = 0, cols = 0;
    g->getItemPosition(i, &fila, &col, &filas, &cols);
    if (QLayoutItem* it = g->itemAtPosition(fila, 0))
        if (auto* l = qobject_cast<QLabel*>(it->widget())) l->hide();
}

}  // namespace

// ---- Purchases history ----

Tframecomprassuplidorarticulos::Tframecomprassuplidorarticulos(QWidget* parent) : QFrame(parent)
{
    setObjectName("framecomprassuplidorarticulos");
    setFrameShape(QFrame::Panel);
    setAutoFillBackground(true);
    auto* l = new QVBoxLayout(this);
    auto* titulo = new QLabel("HISTORICO DE COMPRAS", this);
    titulo->setAlignment(Qt::AlignCenter);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    l->addWidget(titulo);
    sgCompras = new ui::StringGrid(this);
    sgCompras->setObjectName("sgCompras");
    sgCompras->setColumnCount(7);
    sgCompras->setCaptions({"FECHA", "TIPO", "NUMERO", "ARTICULO", "DESCRIPCION ARTICULO",
                            "Costo Real", "C. mas Itbis"});
    const int anchos[] = {80, 45, 70, 90, 230, 90, 90};
    for (int c = 0; c < 7; ++c) sgCompras->setColWidth(c, anchos[c]);
    sgCompras->setRightAligned(5);
    sgCompras->setRightAligned(6);
    sgCompras->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->addWidget(sgCompras, 1);
    btnAceptar = new QPushButton("Aceptar", this);
    btnAceptar->setObjectName("btnAceptar");
    l->addWidget(btnAceptar, 0, Qt::AlignRight);
    connect(btnAceptar, &QPushButton::clicked, this, [this] {
        sgCompras->setRowCount(0);
        hide();
    });
    resize(740, 260);
    hide();
}

void Tframecomprassuplidorarticulos::showcompras(const QString& sup_codigo,
                                                 const QString& art_codigo)
{
    const QList<db::Row> filas = HistorialComprasSuplidor(Conexion(), sup_codigo, art_codigo);
    sgCompras->setRowCount(static_cast<int>(filas.size()));
    int r = 0;
    for (const db::Row& f : filas) {
        sgCompras->setCells(0, r, f.date("tri_fecha").toString("dd/MM/yyyy"));
        sgCompras->setCells(1, r, f.str("tdo_codigo").trimmed());
        sgCompras->setCells(2, r, QString::number(f.integer("tri_codigo")));
        sgCompras->setCells(3, r, f.str("art_codigo").trimmed());
        sgCompras->setCells(4, r, f.str("art_descripcion").trimmed());
        sgCompras->setCells(5, r, num::formatear(f.dbl("dti_costo_unitario"), "#,0.00"));
        sgCompras->setCells(6, r, num::formatear(f.dbl("dti_costo_masitbis"), "#,0.00"));
        ++r;
    }
    show();
    raise();
}

// ---- The screen ----

std::function<void(report::Report&, QWidget*)>& TFProRecepcionComprasII::mostrarReporte()
{
    static std::function<void(report::Report&, QWidget*)> f = [](report::Report& r, QWidget* w) {
        r.setPreviewMaximized(true);
        try {
            r.print(w);
        } catch (const report::Error& e) {
            ui::mostrarError(e.text());
        }
    };
    return f;
}

TFProRecepcionComprasII::TFProRecepcionComprasII(QWidget* parent)
    : TFormaDocumento("FProRecepcionComprasII", "Recepción de Compras", parent)
{
    iniciar();
}

TFProRecepcionComprasII::TFProRecepcionComprasII(FormaAntigua, QWidget* parent)
    : TFormaDocumento("FProRecepcionInventario", "Recepción de Compras", parent), antigua_(true)
{
    iniciar();
}

TFProRecepcionInventario::TFProRecepcionInventario(QWidget* parent)
    : TFProRecepcionComprasII(FormaAntigua{}, parent)
{
}

TFProRecepcionComprasII::~TFProRecepcionComprasII()
{
    if (FMenuPrincipal && bloqueoCiaLoc_) FMenuPrincipal->spCiaLoc->setEnabled(true);
}

void TFProRecepcionComprasII::iniciar()
{
    if (antigua_) {
        // The older grid's columns, in its order.
        const int columnas[] = {cArticulo,  cDescripcion,   cUnm,        cCantidad,
                                cDescuento, cCosto,         cItbis,      cImporte,
                                cBruto,     cMontoDescuento, cMontoItbis, cIndImpuesto,
                                cIndSerial, cSerieAutomatica, cCostoUnitario, cPorcientoItbis};
        for (int i = 0; i < 16; ++i) {
            mapa_.insert(columnas[i], i);
            inverso_.insert(i, columnas[i]);
        }
    }
    construir();
    construirPaneles();
    ls_mod_imp = PuedeModificarImpreso(Conexion(), gs_usr_codigo) ? "S" : "N";
    const db::Row par = AbrirParametrosModulo("INV");
    if (!antigua_) {
        lbCtrlMargen = !par.isEmpty() && esS(par.str("par_ind_inventario_proceso"));
        validarTotales_ = !par.isEmpty() && esS(par.str("par_ind_validar_total_compra"));
    }
    editSubtotal->setEnabled(validarTotales_);
    editItbis->setEnabled(validarTotales_);
    // The reception in hand belongs to this company and location: no switching while the
    // current screen is open (the older form leaves the switch alone).
    if (!antigua_ && FMenuPrincipal && FMenuPrincipal->spCiaLoc->isEnabled()) {
        FMenuPrincipal->spCiaLoc->setEnabled(false);
        bloqueoCiaLoc_ = true;
    }
    connect(this, &ui::ChildWindow::activated, this, [this] { activar(); });
    connect(this, &ui::ChildWindow::closing, this, [this] { cerrar(); });
    limpiar();
    resize(1000, 610);
}

int TFProRecepcionComprasII::columnaGrid(int columna) const
{
    if (!antigua_) return columna >= 0 && columna < cColumnasRecepcion ? columna : -1;
    return mapa_.value(columna, -1);
}

QString TFProRecepcionComprasII::celda(int col, int row) const
{
    const int c = columnaGrid(col);
    return c < 0 ? QString() : sgDetalle->cells(c, row);
}

void TFProRecepcionComprasII::fijar(int col, int row, const QString& texto) const
{
    const int c = columnaGrid(col);
    if (c >= 0) sgDetalle->setCells(c, row, texto);
}

double TFProRecepcionComprasII::valor(int col, int row) const
{
    const int c = columnaGrid(col);
    return c < 0 ? 0 : numero(c, row);
}

void TFProRecepcionComprasII::fijarNumero(int col, int row, double v)
{
    const int c = columnaGrid(col);
    if (c >= 0) escribirNumero(c, row, v);
}

void TFProRecepcionComprasII::construir()
{
    ui::Fields f(cabecera());
    agregarTipoNumero(f, "Tipo Documento", antigua_ ? "Número" : "Número Trs.", "edittri_codigo");
    edittri_codigo = editNumero;
    // Related fields share a row: the whole form fits a 1366x768 window with "Grabar" in sight.
    edittri_fecha = f.date("Fecha", "edittri_fecha");
    edittri_fecha_recepcion =
        f.dateBeside(antigua_ ? "Recepción" : "Fecha Recepción", "edittri_fecha_recepcion");
    edittri_fecha_vence =
        f.dateBeside(antigua_ ? "Vence" : "Fecha Vence", "edittri_fecha_vence");
    edittri_referencia =
        f.edit("No. Factura", "edittri_referencia", {.width = 160, .maxLength = 20});
    edittri_ncf = f.editBeside("NCF", "edittri_ncf",
                               {.lookup = true, .upper = true, .width = 170, .maxLength = 19});
    edittdo_codigo_orden = f.edit(antigua_ ? "Documento Referencia" : "Tipo Orden",
                                  "edittdo_codigo_orden",
                                  {.lookup = true, .upper = true, .width = 60});
    editDocumentoOrden = f.beside("editDocumentoOrden", {.readOnly = true, .width = 200});
    editord_codigo =
        f.edit(antigua_ ? "Número" : "No. Orden", "editord_codigo", {.width = 90, .maxLength = 10});
    editord_fecha =
        f.dateBeside(antigua_ ? "Fecha " : "Fecha Orden", "editord_fecha", {.readOnly = true});
    editsup_codigo =
        f.edit("Suplidor", "editsup_codigo", {.lookup = true, .upper = true, .width = 90});
    editSuplidor = f.beside("editSuplidor", {.readOnly = true, .width = 280});
    editalm_codigo =
        f.edit("Almacén", "editalm_codigo", {.lookup = true, .upper = true, .width = 60});
    editalmacen = f.beside("editalmacen", {.readOnly = true, .width = 250});
    editcpa_codigo = f.edit(antigua_ ? "Condición" : "Condición Pago", "editcpa_codigo",
                            {.lookup = true, .upper = true, .width = 60});
    editmon_codigo = f.edit("Moneda", "editmon_codigo", {.lookup = true, .upper = true, .width = 60});
    editmon_tasa = f.editBeside(antigua_ ? "Tasa" : "Tasa Cambio", "editmon_tasa",
                                {.width = 90, .maxLength = 15, .right = true});
    edittri_margen_venta =
        f.edit("Margen", "edittri_margen_venta", {.width = 90, .maxLength = 10, .right = true});
    mmoConcepto = f.edit("Concepto", "mmoConcepto", {.maxLength = 200});
    editcuotas = f.edit(antigua_ ? "Cantidad Cuotas" : "Cuotas", "editcuotas",
                        {.width = 60, .maxLength = 4, .right = true});
    editMontoCuotas = f.beside("editMontoCuotas", {.readOnly = true, .width = 120, .right = true});
    editSubtotal = f.edit("Subtotal", "editSubtotal", {.width = 110, .maxLength = 18, .right = true});
    editItbis = f.beside("editItbis", {.hint = "ITBIS", .width = 110, .maxLength = 18, .right = true});
    edittotal = f.beside("edittotal", {.readOnly = true, .width = 110, .right = true});
    // The margin is kept (loaded and saved back) but shown only in the older form; the older
    // form has no amounts to validate.
    if (!antigua_) ocultarFila(edittri_margen_venta);
    if (antigua_)
        for (QLineEdit* e : {editSubtotal, editItbis, edittotal}) ocultarFila(e);

    ui::onExit(editsup_codigo, [this] { editsup_codigoExit(); });
    ui::onExit(edittri_referencia, [this] { edittri_referenciaExit(); });
    ui::onExit(edittri_ncf, [this] { edittri_ncfExit(); });
    ui::onExit(editalm_codigo, [this] { editalm_codigoExit(); });
    ui::onExit(editcpa_codigo, [this] { editcpa_codigoExit(); });
    // A new date moves the due date the condition gives.
    ui::onExit(edittri_fecha, [this] {
        if (edittri_fecha->date() == fechaVista_) return;
        fechaVista_ = edittri_fecha->date();
        if (!editcpa_codigo->text().trimmed().isEmpty()) editcpa_codigoExit();
    });
    ui::onExit(editmon_codigo, [this] { editmon_codigoExit(); });
    ui::onExit(editord_codigo, [this] { editord_codigoExit(); });
    ui::onExit(edittdo_codigo_orden, [this] {
        editDocumentoOrden->clear();
        if (!edittdo_codigo_orden->text().trimmed().isEmpty())
            editDocumentoOrden->setText(BuscarTipoDocumentoEdit(edittdo_codigo_orden));
    });
    ui::onExit(edittri_margen_venta, [this] {
        if (!edittri_margen_venta->text().trimmed().isEmpty())
            edittri_margen_venta->setText(
                num::formatear(num::leer(edittri_margen_venta->text()), "##0.00"));
    });
    ui::onExit(editcuotas, [this] { mostrarMontoCuota(); });
    for (QLineEdit* e : {editSubtotal, editItbis})
        ui::onExit(e, [this, e] {
            e->setText(num::formatear(num::leer(e->text()), "#,0.00"));
            edittotal->setText(num::formatear(
                num::leer(editSubtotal->text()) + num::leer(editItbis->text()), "#,0.00"));
        });

    using C = ColumnaDocumento;
    const QList<ColumnaDocumento> todas{{"Art. Sup.", C::Codigo, 70},
                                        {"Artículo", C::Codigo, 90, {}, false, "art_codigo"},
                                        {"Descripción del Producto", C::Texto, 220, {}, true},
                                        {"UNM", C::Codigo, 45, {}, false, "unm_codigo"},
                                        {"Cantidad", C::Cantidad, 70},
                                        {"C Bon.", C::Cantidad, 55},
                                        {"Descto", C::Monto, 55, "#,0.0000"},
                                        {"Costo U", C::Monto, 90, report::kMascaraCosto},
                                        {"Itbis", C::Monto, 80, report::kMascaraCosto, true},
                                        {"Importe", C::Monto, 100, report::kMascaraCosto, true},
                                        {"Margen", C::Monto, 60, "#,0.00"},
                                        {"P. Actual", C::Monto, 80, report::kMascaraMonto, true},
                                        {"P. Sugerido", C::Monto, 80, report::kMascaraMonto},
                                        {"", C::Texto, -1, {}, true},
                                        {"", C::Texto, -1, {}, true},
                                        {"", C::Texto, -1, {}, true},
                                        {"", C::Texto, -1, {}, true},
                                        {"", C::Texto, -1, {}, true},
                                        {"", C::Texto, -1, {}, true},
                                        {"", C::Texto, -1, {}, true},
                                        {"", C::Texto, -1, {}, true},
                                        {"", C::Texto, -1, {}, true},
                                        {"", C::Texto, -1, {}, true}};
    if (antigua_) {
        QList<ColumnaDocumento> propias;
        for (int i = 0; i < 16; ++i) propias << todas.at(inverso_.value(i));
        propias[0].titulo = "Producto";
        definirColumnas(propias);
        sgDetalle->setEnterColumns({0, 2, 3, 4, 5});
    } else {
        definirColumnas(todas);
        sgDetalle->setEnterColumns({cArtSup, cArticulo, cUnm, cCantidad, cBonificada, cDescuento,
                                    cCosto, cMargen, cPrecioSugerido});
    }
    sgDetalle->onRowDone = [this](int row) { return filaTerminada(row); };
    sgDetalle->installEventFilter(this);
    definirTotales({"Total Bruto", "Descuento", "Sub Total", "Impuesto", "Valor Neto"});

    if (antigua_) {
        btnGrabar->setText("Grabar (F3)");
        btnImprimir->setText("Imprimir (F4)");
        btnLimpiar->setText("Limpiar (F5)");
    }
    btn1 = agregarBoton("Compras", "btn1");
    btn2 = agregarBoton(antigua_ ? "Exportar" : "Importar", "btn2");
    connect(btn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { btn1Click(); }); });
    connect(btn2, &QPushButton::clicked, this, [this] {
        panelExport->move(36, 101);
        panelExport->show();
        panelExport->raise();
        editfac_codigo->setFocus();
    });
    if (!antigua_) {
        btn5 = agregarBoton("Cal. Sugerido", "btn5");
        btn3 = agregarBoton("Precio actual", "btn3");
        connect(btn5, &QPushButton::clicked, this, [this] { ui::guarded([this] { btn5Click(); }); });
        connect(btn3, &QPushButton::clicked, this, [this] { ui::guarded([this] { btn3Click(); }); });
    }
}

void TFProRecepcionComprasII::construirPaneles()
{
    framecompras = new Tframecomprassuplidorarticulos(this);
    framecompras->move(2, 212);

    panelExport = new QFrame(this);
    panelExport->setObjectName("panelExport");
    panelExport->setFrameShape(QFrame::Panel);
    panelExport->setAutoFillBackground(true);
    auto* g = new QGridLayout(panelExport);
    auto* titulo = new QLabel("Seleccione una FACTURA de un RNC o EMPRESA diferente a la actual",
                              panelExport);
    g->addWidget(titulo, 0, 0, 1, 3);
    auto fila = [&](int r, const QString& texto, QWidget* w) {
        g->addWidget(new QLabel(texto, panelExport), r, 0);
        g->addWidget(w, r, 1, 1, 2);
    };
    editfac_codigo = new QLineEdit(panelExport);
    editfac_codigo->setObjectName("editfac_codigo");
    editfac_codigo->setMaxLength(10);
    dblCompania = new QComboBox(panelExport);
    dblCompania->setObjectName("dblCompania");
    dblLocalidad = new QComboBox(panelExport);
    dblLocalidad->setObjectName("dblLocalidad");
    dbldocumento = new QComboBox(panelExport);
    dbldocumento->setObjectName("dbldocumento");
    fila(1, "No. Factura", editfac_codigo);
    fila(2, "Empresa", dblCompania);
    fila(3, "Localidad", dblLocalidad);
    fila(4, "Tipo Factura", dbldocumento);
    btnBuscarFactura = new QPushButton("Buscar", panelExport);
    btnBuscarFactura->setObjectName("btnBuscarFactura");
    btnCerrarFactura = new QPushButton("Cerrar", panelExport);
    btnCerrarFactura->setObjectName("btnCerrarFactura");
    g->addWidget(btnBuscarFactura, 5, 1);
    g->addWidget(btnCerrarFactura, 5, 2);
    panelExport->adjustSize();
    panelExport->hide();
    connect(btnCerrarFactura, &QPushButton::clicked, panelExport, &QWidget::hide);
    connect(btnBuscarFactura, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnBuscarFacturaClick(); }); });
    connect(editfac_codigo, &QLineEdit::returnPressed, btnBuscarFactura,
            qOverload<>(&QWidget::setFocus));
    connect(dblCompania, &QComboBox::currentIndexChanged, this,
            [this] { ui::guarded([this] { dblCompaniaExit(); }); });
    limpiarCompanias();
}

void TFProRecepcionComprasII::limpiarCompanias()
{
    const QSignalBlocker b(dblCompania);
    dblCompania->clear();
    db::Query q(Conexion(), "select cia_codigo, cia_descripcion from companias order by cia_descripcion");
    q.open();
    for (const db::Row& r : q.rows())
        dblCompania->addItem(r.str("cia_descripcion").trimmed(), r.str("cia_codigo").trimmed());
    dblCompania->setCurrentIndex(-1);
    dblLocalidad->clear();
    dbldocumento->clear();
}

void TFProRecepcionComprasII::dblCompaniaExit()
{
    dblLocalidad->clear();
    dbldocumento->clear();
    const QString cia = dblCompania->currentData().toString();
    if (cia.isEmpty()) return;
    db::Query l(Conexion());
    l.sql("select loc_codigo, loc_descripcion from localidades where cia_codigo = :cia")
        .sql(" order by loc_descripcion")
        .bind("cia", cia)
        .open();
    for (const db::Row& r : l.rows())
        dblLocalidad->addItem(r.str("loc_descripcion").trimmed(), r.str("loc_codigo").trimmed());
    db::Query t(Conexion());
    t.sql("select tdo_codigo, tdo_descripcion from tipos_documentos where cia_codigo = :cia")
        .sql("   and tdo_tipo = 'FT' and tdo_debito_credito = 'D' order by tdo_descripcion")
        .bind("cia", cia)
        .open();
    for (const db::Row& r : t.rows())
        dbldocumento->addItem("( " + r.str("tdo_codigo").trimmed() + " ) " +
                                  r.str("tdo_descripcion").trimmed(),
                              r.str("tdo_codigo").trimmed());
    dblLocalidad->setCurrentIndex(-1);
    dbldocumento->setCurrentIndex(-1);
}

void TFProRecepcionComprasII::btnBuscarFacturaClick()
{
    const QString texto = editfac_codigo->text().trimmed();
    if (texto.isEmpty()) {
        editfac_codigo->setFocus();
        return;
    }
    bool ok = false;
    const qint64 numero = texto.toLongLong(&ok);
    const QList<db::Row> filas =
        ok ? LeerFacturaOtraCompania(Conexion(), dblCompania->currentData().toString(),
                                     dblLocalidad->currentData().toString(),
                                     dbldocumento->currentData().toString(), numero)
           : QList<db::Row>();
    if (filas.isEmpty()) {
        editfac_codigo->setFocus();
        throw Rechazo(kFacturaOtraNoEncontrada);
    }
    const db::Row& h = filas.first();
    edittri_ncf->setText(h.str("fac_ncf").trimmed());
    edittri_referencia->setText(QString::number(h.integer("fac_codigo")));
    edittri_fecha->setDate(h.date("fac_fecha"));
    sgDetalle->reset(0);
    int r = 0;
    const QString m = "#,0.00";
    for (const db::Row& l : filas) {
        if (r >= sgDetalle->rowCount()) sgDetalle->setRowCount(r + 1);
        fijar(cArticulo, r, l.str("art_codigo").trimmed());
        fijar(cDescripcion, r, l.str("art_descripcion").trimmed());
        fijar(cUnm, r, l.str("unm_codigo").trimmed());
        fijar(cCantidad, r, num::formatearCantidad(l.dbl("dfa_cantidad")));
        fijar(cCosto, r, num::formatear(l.dbl("dfa_precio_itbis"), m));
        fijar(cDescuento, r, num::formatear(l.dbl("dfa_pdescuento"), m));
        fijar(cMontoDescuento, r, num::formatear(l.dbl("dfa_descuento"), m));
        fijar(cItbis, r, num::formatear(l.dbl("dfa_impuesto"), m));
        fijar(cMontoItbis, r, num::formatear(l.dbl("dfa_impuesto"), m));
        fijar(cImporte, r, num::formatear(l.dbl("dfa_neto"), m));
        fijar(cIndImpuesto, r, l.str("art_ind_impuesto").trimmed());
        fijar(cCostoUnitario, r, num::formatear(l.dbl("dfa_precio"), m));
        fijar(cBruto, r,
              num::formatear(l.dbl("dfa_cantidad") * l.dbl("dfa_precio") - l.dbl("dfa_descuento"), m));
        ++r;
    }
    sgDetalle->ensureEntryRow();
    calcularTotales();
    panelExport->hide();
}

void TFProRecepcionComprasII::activar()
{
    if (!antigua_ && FMenuPrincipal && FMenuPrincipal->spCiaLoc->isEnabled()) {
        FMenuPrincipal->spCiaLoc->setEnabled(false);
        bloqueoCiaLoc_ = true;
    }
    const db::Row par = AbrirParametrosModulo("INV");
    ls_est = par.isEmpty() ? QString() : par.str("par_ind_es_transito").trimmed();
    // The lookup of the type fields offers the purchase types while this screen is in use.
    gs_forma_activa = "FProRecepcionInventario";
    // A loaded reception keeps its date: today only goes into a new one.
    if (edittri_codigo->text().trimmed().isEmpty()) edittri_fecha->setDate(QDate::currentDate());
    if (editmon_codigo->text().trimmed().isEmpty()) {
        editmon_codigo->setText(gs_mon_codigo);
        ui::guarded([this] { editmon_codigoExit(); });
    }
}

void TFProRecepcionComprasII::cerrar()
{
    if (gs_forma_activa == "FProRecepcionInventario") gs_forma_activa.clear();
    gs_tdo_codigo_doc.clear();
    gi_numero_doc = 0;
    gb_modo_consulta = false;
    if (FMenuPrincipal && bloqueoCiaLoc_) FMenuPrincipal->spCiaLoc->setEnabled(true);
    bloqueoCiaLoc_ = false;
}

bool TFProRecepcionComprasII::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == sgDetalle && evento->type() == QEvent::KeyRelease) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_F3) {
            // Saves only where the button would: shown and enabled.
            if (btnGrabar->isVisible() && btnGrabar->isEnabled()) {
                btnGrabar->setFocus(Qt::MouseFocusReason);
                ui::guarded([this] { btnGrabarClick(); });
            }
            return true;
        }
        if (tecla == Qt::Key_F4) {
            // Prints in inquiry mode too, where the button is hidden.
            ui::guarded([this] { btnImprimirClick(); });
            return true;
        }
    }
    return TFormaDocumento::eventFilter(objeto, evento);
}

void TFProRecepcionComprasII::limpiar()
{
    TFormaDocumento::limpiar();
    tipo_ = {};
    suplidor_ = {};
    editSubtotal->setEnabled(validarTotales_);
    editItbis->setEnabled(validarTotales_);
    editsup_codigo->setEnabled(true);
    editalm_codigo->setText(gs_alm_default);
    edittri_fecha->setDate(QDate::currentDate());
    editmon_codigo->setText(gs_mon_codigo);
    editmon_tasa->setText("1.00");
    if (framecompras) framecompras->hide();
    calcularTotales();
}

// ---- Order pick-up, prices, history ----

void TFProRecepcionComprasII::editord_codigoExit()
{
    const QString texto = editord_codigo->text().trimmed();
    if (texto.isEmpty()) {
        editsup_codigo->setEnabled(true);
        return;
    }
    bool ok = false;
    const qint64 numero = texto.toLongLong(&ok);
    const QList<db::Row> filas =
        ok ? LeerOrdenParaRecepcion(Conexion(), edittdo_codigo_orden->text().trimmed(), numero)
           : QList<db::Row>();
    if (filas.isEmpty()) {
        editord_codigo->setFocus();
        throw Rechazo(kOrdenNoEncontradaRecepcion);
    }
    const db::Row& h = filas.first();
    const QString estado = h.str("tri_estado").trimmed().toUpper();
    if (estado == "R" || estado == "A") {
        ui::informar(estado == "R" ? kOrdenRechazadaRecepcion : kOrdenActualizadaRecepcion);
        btnGrabar->setEnabled(false);
    }
    editord_fecha->setDate(h.date("tri_fecha"));
    editsup_codigo->setText(h.str("sup_codigo").trimmed());
    ui::guarded([this] { editsup_codigoExit(); });
    editcpa_codigo->setText(h.str("cpa_codigo").trimmed());
    ui::guarded([this] { editcpa_codigoExit(); });
    editalm_codigo->setText(h.str("alm_codigo").trimmed());
    ui::guarded([this] { editalm_codigoExit(); });
    editmon_codigo->setText(h.str("mon_codigo").trimmed());
    editmon_tasa->setText(num::formatearTasa(h.dbl("mon_tasa")));
    // The supplier is the order's (the older form leaves it editable).
    if (!antigua_) editsup_codigo->setEnabled(false);

    sgDetalle->reset(0);
    const CondicionesItbis k = condiciones();
    int r = 0;
    for (const db::Row& l : filas) {
        if (r >= sgDetalle->rowCount()) sgDetalle->setRowCount(r + 1);
        const QString art = l.str("art_codigo").trimmed();
        fijar(cArticulo, r, art);
        fijar(cArticuloClic, r, art);
        fijar(cDescripcion, r, l.str("art_descripcion").trimmed());
        // The unit the order line was bought in: its cost and quantity are in it.
        fijar(cUnm, r, l.str("unm_codigo").trimmed());
        fijar(cCantidad, r, num::formatearCantidad(l.dbl("dti_cantidad_pendiente")));
        fijar(cDescuento, r, num::formatear(l.dbl("dti_descuento"), report::kMascaraCosto));
        fijar(cIndImpuesto, r, l.str("art_ind_impuesto").trimmed());
        fijar(cMargen, r, num::formatear(l.dbl("art_markup"), "#,0.00"));
        fijar(cMarkupCosto, r, num::formatear(l.dbl("art_markup_costo"), "#,0.00"));
        fijar(cPrecioActual, r, num::formatear(l.dbl("art_precio"), "#,0.00"));
        double porciento = l.dbl("art_porciento_itbis");
        if (!(porciento > 0) && esS(l.str("art_ind_impuesto"))) porciento = gr_cia_itbis;
        fijar(cPorcientoItbis, r, exacto(porciento));
        // The order's cost is without ITBIS; a supplier invoicing with it inside is shown the
        // cost as it will invoice it.
        double costo = l.dbl("dti_costo_unitario");
        const bool gravada = k.suplidorItbis && esS(l.str("art_ind_impuesto"));
        if (k.inclusivo && gravada && (k.localidadNcf || k.tipoNcf) && porciento > 0)
            costo *= 1 + porciento / 100;
        fijar(cCosto, r, num::formatear(costo, report::kMascaraCosto));
        // The amounts are those of the quantity still to receive, not of the whole order line.
        recalcular(r, false);
        const double sugerido = r2(r2(valor(cCostoUnitario, r) * (1 + valor(cMarkupCosto, r) / 100)) *
                                   (1 + valor(cMargen, r) / 100));
        fijarNumero(cPrecioSugerido, r, sugerido);
        ++r;
    }
    sgDetalle->ensureEntryRow();
    calcularTotales();
}

void TFProRecepcionComprasII::btn1Click()
{
    const int row = sgDetalle->row() < 0 ? 0 : sgDetalle->row();
    framecompras->move(2, 212);
    framecompras->showcompras(editsup_codigo->text().trimmed(), celda(cArticulo, row).trimmed());
}

void TFProRecepcionComprasII::btn5Click()
{
    if (!ui::preguntar("¿Desea calcular el precio de venta sugerido?")) return;
    for (int row : filasConDatos()) {
        if (celda(cArticulo, row).trimmed().isEmpty()) continue;
        const double p = r2(valor(cCostoUnitario, row) * (1 + valor(cMarkupCosto, row) / 100));
        fijarNumero(cPrecioSugerido, row, r2(p * (1 + valor(cMargen, row) / 100)));
    }
}

void TFProRecepcionComprasII::btn3Click()
{
    if (!ui::preguntar("¿Desea aplicar el precio de venta actual como el precio de venta "
                       "sugerido?"))
        return;
    for (int row : filasConDatos())
        if (valor(cPrecioSugerido, row) > 0) fijar(cPrecioSugerido, row, celda(cPrecioActual, row));
}

// ---- Printing ----

void TFProRecepcionComprasII::btnImprimirClick()
{
    ObtenerTituloReporte(gs_loc_codigo);
    const bool subrayado = gb_loc_indicador_rep;
    const QString tdo = editTdo_codigo->text().trimmed();
    const QString texto = edittri_codigo->text().trimmed();
    if (tdo.isEmpty()) {
        editTdo_codigo->setFocus();
        throw Rechazo("Debe especificar un tipo de documento.");
    }
    if (texto.isEmpty()) {
        edittri_codigo->setFocus();
        throw Rechazo("Debe especificar un número de transacción.");
    }
    const qint64 numero = texto.toLongLong();
    const QList<db::Row> filas = LeerRecepcionReporte(Conexion(), tdo, numero);
    if (filas.isEmpty()) throw Rechazo(kTransaccionNoEncontrada);
    const db::Row& h = filas.first();
    if (h.str("tri_ind_autorizada").trimmed() != "S") {
        edittri_codigo->setFocus();
        throw Rechazo(kRecepcionNoAutorizada);
    }
    OpcionesReporteRecepcion o;
    o.tituloSubrayado = subrayado;
    o.realizadoPor = ObtenerNombreUsuario(h.str("usr_codigo_add").trimmed());
    o.formaAntigua = antigua_;
    std::unique_ptr<report::Report> r = CrearReporteRecepcion(filas, o);
    r->onAfterPrint([tdo, numero](report::Device d) {
        if (d != report::Device::Printer) return;
        try {
            MarcarTransaccionImpresa(Conexion(), tdo, numero);
        } catch (const db::Error&) {
            ui::mostrarError(kErrorMarcarRecepcionImpresa);
        }
    });
    if (mostrarReporte()) mostrarReporte()(*r, this);
}

CondicionesItbis TFProRecepcionComprasII::condiciones() const
{
    return CondicionesSuplidor(suplidor_, esS(tipo_.str("tdo_ind_ncf")), !antigua_);
}

// ---- Header ----

void TFProRecepcionComprasII::editTdo_codigoExit()
{
    tipo_ = {};
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        editdocumento->clear();
        return;
    }
    db::Row tipo;
    editdocumento->setText(BuscarTipoDocumentoEdit(editTdo_codigo, &tipo));
    if (tipo.isEmpty()) return;
    if (!antigua_ && edittri_ncf->text().trimmed().isEmpty())
        edittri_ncf->setText(tipo.str("ncf_codigo").trimmed());
    if (tipo.str("tdo_entrada_salida").trimmed() != "E") {
        ui::advertir(kNoEsEntrada);
        editTdo_codigo->setFocus();
    }
    if (tipo.str("tdo_tipo").trimmed() != "CO") {
        editTdo_codigo->setFocus();
        throw Rechazo(kNoEsCompra);
    }
    tipo_ = tipo;
}

void TFProRecepcionComprasII::editsup_codigoExit()
{
    suplidor_ = {};
    editSuplidor->clear();
    if (editsup_codigo->text().trimmed().isEmpty()) return;
    db::Row sup;
    editSuplidor->setText(BuscarSuplidorEdit(editsup_codigo, &sup));
    suplidor_ = sup;
    if (!edittri_referencia->text().trimmed().isEmpty()) edittri_referenciaExit();
}

void TFProRecepcionComprasII::edittri_referenciaExit()
{
    const QString factura = edittri_referencia->text().trimmed();
    if (factura.isEmpty()) return;
    // The older form checks the invoice only once a supplier is there.
    if (antigua_ && editsup_codigo->text().trimmed().isEmpty()) return;
    // The number stays: it is checked against the supplier's invoices once he is entered.
    if (editsup_codigo->text().trimmed().isEmpty()) {
        editsup_codigo->setFocus();
        throw Rechazo(kFaltaSuplidorRecepcion);
    }
    db::Row otra;
    if (ExisteFacturaSuplidor(editsup_codigo->text().trimmed(), editTdo_codigo->text().trimmed(),
                              factura, edittri_codigo->text().trimmed().toLongLong(), QString(),
                              &otra)) {
        edittri_referencia->clear();
        edittri_referencia->setFocus();
        throw Rechazo("Esta Factura ya existe para este suplidor: " +
                      otra.str("tdo_codigo").trimmed() + ": " + otra.str("tri_codigo").trimmed());
    }
}

void TFProRecepcionComprasII::edittri_ncfExit()
{
    const QString ncf = edittri_ncf->text().trimmed();
    if (ncf.isEmpty() || antigua_) return;
    if (editsup_codigo->text().trimmed().isEmpty()) {
        edittri_ncf->clear();
        editsup_codigo->setFocus();
        throw Rechazo(kFaltaSuplidorRecepcion);
    }
    db::Row otra;
    if (ExisteFacturaSuplidor(editsup_codigo->text().trimmed(), editTdo_codigo->text().trimmed(),
                              QString(), edittri_codigo->text().trimmed().toLongLong(), ncf,
                              &otra)) {
        edittri_ncf->clear();
        edittri_ncf->setFocus();
        throw Rechazo("Este NCF ya existe para este suplidor: " +
                      otra.str("tdo_codigo").trimmed() + ": " + otra.str("tri_codigo").trimmed());
    }
}

void TFProRecepcionComprasII::editalm_codigoExit()
{
    editalmacen->clear();
    if (editalm_codigo->text().trimmed().isEmpty()) return;
    editalmacen->setText(BuscarAlmacenEdit(editalm_codigo, true));
    if (!ValidarAlmacenLocalidad(editalm_codigo->text().trimmed(), gs_loc_codigo)) {
        editalm_codigo->setFocus();
        throw Rechazo("Este almacén no es válido para la localidad actual.");
    }
}

void TFProRecepcionComprasII::editcpa_codigoExit()
{
    if (editcpa_codigo->text().trimmed().isEmpty()) return;
    db::Row cpa;
    BuscarCondicionPago(editcpa_codigo->text().trimmed(), &cpa);
    if (!cpa.isEmpty() && edittri_fecha->date().isValid())
        edittri_fecha_vence->setDate(edittri_fecha->date().addDays(cpa.integer("cpa_dias")));
}

void TFProRecepcionComprasII::editmon_codigoExit()
{
    const QString mon = editmon_codigo->text().trimmed();
    if (mon.isEmpty()) return;
    db::Query q(Conexion(), "select mon_codigo from monedas where mon_codigo = :m");
    q.bind("m", mon).open();
    if (q.isEmpty()) {
        editmon_codigo->setFocus();
        throw Rechazo("Esta moneda no existe.");
    }
    editmon_tasa->setText(
        num::formatearTasa(ObtenerTasaConversion(mon, gs_mon_codigo, edittri_fecha->text())));
}

// ---- Lines ----

LineaRecepcion TFProRecepcionComprasII::linea(int row) const
{
    LineaRecepcion l;
    l.art_codigo_suplidor = celda(cArtSup, row).trimmed();
    l.art_codigo = celda(cArticulo, row).trimmed();
    l.unm_codigo = celda(cUnm, row).trimmed();
    l.cantidad = valor(cCantidad, row);
    l.bonificada = valor(cBonificada, row);
    l.descuento = valor(cDescuento, row);
    l.costo = valor(cCosto, row);
    l.margen = valor(cMargen, row);
    l.precioActual = valor(cPrecioActual, row);
    l.precioSugerido = valor(cPrecioSugerido, row);
    l.indImpuesto = celda(cIndImpuesto, row).trimmed();
    l.porcientoItbis = valor(cPorcientoItbis, row);
    l.markupCosto = valor(cMarkupCosto, row);
    l.costoUnitario = valor(cCostoUnitario, row);
    l.total = valor(cBruto, row);
    l.montoDescuento = valor(cMontoDescuento, row);
    l.montoItbis = valor(cMontoItbis, row);
    l.neto = valor(cImporte, row);
    return l;
}

double TFProRecepcionComprasII::factorUnidad(int row) const
{
    const QString unm = celda(cUnm, row).trimmed();
    const db::Row art = LeerArticulo(Conexion(), celda(cArticulo, row).trimmed());
    const QString base = art.isEmpty() ? QString() : art.str("unm_codigo").trimmed();
    if (unm.isEmpty() || base.isEmpty() || unm == base) return 1;
    db::Query q(Conexion());
    q.sql("select unm_cantidad from unidades_medidas_conversion")
        .sql(" where unm_codigo = :u and unm_codigo_base = :b")
        .bind("u", unm)
        .bind("b", base)
        .open();
    if (q.isEmpty() || !(q.dbl("unm_cantidad") > 0)) {
        fijar(cUnm, row, QString());
        throw Rechazo("Conversion no definida para esta unidad.");
    }
    return q.dbl("unm_cantidad");
}

void TFProRecepcionComprasII::recalcular(int row, bool precios)
{
    const bool costo = precios;
    LineaRecepcion l = linea(row);
    // The older form has no unit conversion, margin or suggested price.
    if (antigua_) precios = false;
    const double factor = precios ? factorUnidad(row) : 1;
    CalcularLineaRecepcion(l, condiciones());
    fijar(cPorcientoItbis, row, exacto(l.porcientoItbis));
    fijar(cCostoUnitario, row, exacto(l.costoUnitario));
    fijar(cBruto, row, exacto(l.total));
    fijar(cMontoDescuento, row, exacto(l.montoDescuento));
    fijar(cMontoItbis, row, exacto(l.montoItbis));
    fijarNumero(cItbis, row, l.montoItbis);
    fijarNumero(cImporte, row, l.neto);
    if (precios) {
        if (!(l.margen > 0) && l.precioActual > 0 && l.costoUnitario > 0) {
            l.margen = MargenDePrecio(l.precioActual, l.costoUnitario);
            fijarNumero(cMargen, row, l.margen);
        }
        fijarNumero(cPrecioSugerido, row, PrecioSugeridoRecepcion(l, factor));
    }
    if (costo) fijarNumero(cCosto, row, l.costo);
    calcularTotales();
}

bool TFProRecepcionComprasII::celdaExit(int columna, int row)
{
    const int col = antigua_ ? inverso_.value(columna, -1) : columna;
    switch (col) {
    case cArtSup: {
        const QString codigo = celda(cArtSup, row).trimmed();
        if (!codigo.isEmpty())
            fijar(cArticulo, row,
                                ObtenerArticuloPorCodigoSuplidor(
                                    editsup_codigo->text().trimmed(), codigo));
        return true;
    }
    case cArticulo:
        return articuloExit(row);
    case cUnm:
        return unidadExit(row);
    case cCantidad:
    case cBonificada:
    case cDescuento:
        recalcular(row, false);
        return true;
    case cCosto:
        if (valor(cCosto, row) > 0) recalcular(row, true);
        return true;
    case cMargen: {
        const LineaRecepcion l = linea(row);
        fijarNumero(cPrecioSugerido, row, PrecioSugeridoRecepcion(l, factorUnidad(row)));
        return true;
    }
    case cPrecioSugerido: {
        const double precio = valor(cPrecioSugerido, row);
        if (precio > 0)
            fijarNumero(cMargen, row, MargenDePrecio(precio, valor(cCosto, row)));
        return true;
    }
    default:
        return true;
    }
}

bool TFProRecepcionComprasII::articuloExit(int row)
{
    QString codigo = celda(cArticulo, row).trimmed();
    if (codigo.isEmpty()) return true;
    if (validarTotales_) {
        if (!(num::leer(editSubtotal->text()) > 0)) {
            editSubtotal->setFocus();
            throw Rechazo("Antes de continuar, debe digitar un SUBTOTAL para ser validado");
        }
        if (editItbis->text().trimmed().isEmpty()) {
            editItbis->setFocus();
            throw Rechazo("Antes de continuar, debe digitar un ITBIS para ser validado");
        }
    }
    const QString alm = editalm_codigo->text().trimmed();
    if (alm.isEmpty()) {
        editalm_codigo->setFocus();
        throw Rechazo("Debe indicar un almacen.");
    }
    if (ExisteValorRepetidoGrid(sgDetalle, columnaGrid(cArticulo), row))
        throw Rechazo("Este producto ya fue digitado en esta transaccion!!!");
    db::Row art = LeerArticulo(Conexion(), codigo);
    if (art.isEmpty()) {
        const QString otro = BuscarArticuloPorBarraOSerie(codigo);
        if (!otro.isEmpty()) {
            fijar(cArticulo, row, otro);
        } else {
            gs_texto_buscar = codigo;
            gs_campo_grid = "art_codigo";
            ConsultarControlActivo(sgDetalle);
            gs_texto_buscar.clear();
        }
        codigo = celda(cArticulo, row).trimmed();
        art = LeerArticulo(Conexion(), codigo);
        if (art.isEmpty()) return false;
    }
    if (art.str("art_controla_existencia").trimmed() != "S")
        throw Rechazo("Este articulo o producto no controla existencia por lo tanto no puede ser "
                      "recepcionado.");
    if (art.str("art_estado").trimmed() != "A") {
        fijar(cArticulo, row, QString());
        throw Rechazo("STOP!!! Este artículo no puede ser usado debido a su STATUS.");
    }
    fijar(cDescripcion, row,
                        art.str("art_descripcion").trimmed() + "  " +
                            art.str("art_referencia").trimmed());
    fijar(cUnm, row, art.str("unm_codigo").trimmed());
    fijar(cIndImpuesto, row, art.str("art_ind_impuesto").trimmed());
    fijar(cIndSerial, row, art.str("art_ind_serial").trimmed());
    fijar(cSerieAutomatica, row, art.str("art_serie_automatica").trimmed());
    // A line typed again for the article in hand keeps the margin the user gave it.
    const bool mismo = celda(cArticuloClic, row).trimmed() == codigo;
    if (!(mismo && valor(cMargen, row) > 0)) {
        fijarNumero(cPrecioActual, row, art.dbl("art_precio"));
        fijar(cMargen, row, num::formatear(art.dbl("art_markup"), "#0.00"));
        fijar(cMarkupCosto, row, num::formatear(art.dbl("art_markup_costo"), "#0.00"));
    }
    double porciento = art.dbl("art_porciento_itbis");
    if (!(porciento > 0) && esS(art.str("art_ind_impuesto"))) porciento = gr_cia_itbis;
    fijar(cPorcientoItbis, row, exacto(porciento));
    fijar(cArticuloClic, row, codigo);

    const std::optional<db::Row> stock = LeerArticuloAlmacen(Conexion(), codigo, alm);
    if (!stock) {
        // The article's first entry in the warehouse: its stock row starts empty.
        CrearArticuloAlmacen(Conexion(), alm, codigo);
        return true;
    }
    // The older form fills only an empty cost.
    if (antigua_ ? !(valor(cCosto, row) > 0) : !(mismo && valor(cCosto, row) > 0)) {
        double costo = valor(cCosto, row);
        if (gs_costo_utilizado == "U") costo = stock->dbl("ara_ultimo_costo");
        if (gs_costo_utilizado == "P") costo = stock->dbl("ara_costo_promedio");
        costo = num::redondearMonto(costo);
        if (condiciones().inclusivo) costo = num::redondearMonto(costo * (1 + porciento / 100));
        fijarNumero(cCosto, row, costo);
    }
    if (!antigua_ && stock->dbl("ara_existencia") < 0)
        ui::informar("INFORMACION: Este producto tiene existencia negativa por lo que "
                     "recomendamos que haga una revisión física antes de actualizar esta compra.");
    return true;
}

bool TFProRecepcionComprasII::unidadExit(int row)
{
    const QString unm = celda(cUnm, row).trimmed();
    if (unm.isEmpty()) return true;
    db::Query u(Conexion(), "select unm_codigo from unidades_medidas where unm_codigo = :u");
    u.bind("u", unm).open();
    if (u.isEmpty()) {
        fijar(cUnm, row, QString());
        throw Rechazo("Unidad de medida no encontrada.");
    }
    factorUnidad(row);
    return true;
}

bool TFProRecepcionComprasII::filaTerminada(int row)
{
    const bool hayArticulo = !celda(cArticulo, row).trimmed().isEmpty();
    if (lbCtrlMargen && hayArticulo && !(valor(cMargen, row) > 0))
        throw Rechazo("STOP!!! El margen debe ser mayor que cero.");
    if (!hayArticulo) throw Rechazo(kSinArticuloLinea);
    if (!(valor(cCantidad, row) > 0)) throw Rechazo(kSinCantidadLinea);
    if (!(valor(cCosto, row) > 0)) throw Rechazo(kSinCostoLinea);
    return true;
}

void TFProRecepcionComprasII::calcularTotales()
{
    QList<LineaRecepcion> lineas;
    for (int r : filasConDatos()) lineas << linea(r);
    const TotalesRecepcion t = SumarRecepcion(lineas);
    fijarTotal(0, num::formatear(t.bruto, report::kMascaraCosto));
    fijarTotal(1, num::formatear(t.descuento, report::kMascaraCosto));
    fijarTotal(2, num::formatear(t.subtotal, report::kMascaraCosto));
    fijarTotal(3, num::formatear(t.impuesto, report::kMascaraCosto));
    fijarTotal(4, num::formatear(t.neto, report::kMascaraCosto));
    mostrarMontoCuota();
}

void TFProRecepcionComprasII::mostrarMontoCuota()
{
    if (editcuotas->text().trimmed().isEmpty()) editcuotas->setText("1");
    const double cuotas = num::leer(editcuotas->text());
    editMontoCuotas->setText(
        num::formatear(cuotas > 0 ? totalNumero(4) / cuotas : totalNumero(4), "#,0.00"));
}

// ---- Stored reception ----

void TFProRecepcionComprasII::edittri_codigoExit()
{
    const QString texto = edittri_codigo->text().trimmed();
    if (texto.isEmpty()) {
        btnGrabar->setEnabled(true);
        return;
    }
    const QList<db::Row> filas =
        LeerRecepcion(Conexion(), editTdo_codigo->text().trimmed(), texto.toLongLong());
    if (filas.isEmpty()) {
        edittri_codigo->setFocus();
        throw Rechazo(kTransaccionNoEncontrada);
    }
    const db::Row& h = filas.first();
    if (permitirModificarImpreso(esS(h.str("tri_ind_impresa")), ls_mod_imp == "S"))
        aplicarEstado(h.str("tri_estado"));
    editsup_codigo->setEnabled(true);
    ui::guarded([this] { editTdo_codigoExit(); });
    edittri_ncf->setText(h.str("tri_ncf").trimmed());
    edittri_fecha->setDate(h.date("tri_fecha"));
    edittri_fecha_vence->setDate(h.date("tri_fecha_vence"));
    edittri_fecha_recepcion->setDate(h.date("tri_fecha_recepcion"));
    edittri_referencia->setText(h.str("tri_referencia").trimmed());
    edittdo_codigo_orden->setText(h.str("tdo_codigo_orden").trimmed());
    editord_codigo->setText(h.isNull("ord_codigo") ? QString() : h.str("ord_codigo").trimmed());
    editord_fecha->setDate(h.date("ord_fecha"));
    editsup_codigo->setText(h.str("sup_codigo").trimmed());
    editcpa_codigo->setText(h.str("cpa_codigo").trimmed());
    editalm_codigo->setText(h.str("alm_codigo").trimmed());
    ui::guarded([this] {
        suplidor_ = {};
        editSuplidor->setText(BuscarSuplidor(editsup_codigo->text().trimmed(), &suplidor_));
    });
    ui::guarded([this] { editalm_codigoExit(); });
    editmon_codigo->setText(h.str("mon_codigo").trimmed());
    // Kept as stored: the older form shows it, saving here writes it back.
    edittri_margen_venta->setText(
        h.dbl("tri_margen_venta") != 0 ? num::formatear(h.dbl("tri_margen_venta"), "##0.00")
                                       : QString());
    mmoConcepto->setText(h.str("tri_concepto"));
    editmon_tasa->setText(num::formatearTasa(h.dbl("mon_tasa")));
    editcuotas->setText(QString::number(h.integer("tri_cantidad_cuotas")));

    sgDetalle->reset(0);
    int r = 0;
    for (const db::Row& l : filas) {
        if (l.isNull("dti_item")) continue;
        if (r >= sgDetalle->rowCount()) sgDetalle->setRowCount(r + 1);
        fijar(cArtSup, r, l.str("art_codigo_suplidor").trimmed());
        fijar(cArticulo, r, l.str("art_codigo").trimmed());
        fijar(cArticuloClic, r, l.str("art_codigo").trimmed());
        fijar(cDescripcion, r,
                            l.str("art_descripcion").trimmed() + "  " +
                                l.str("art_referencia").trimmed());
        fijar(cUnm, r, l.str("unm_codigo").trimmed());
        fijarNumero(cCantidad, r, l.dbl("dti_cantidad"));
        fijarNumero(cBonificada, r, l.dbl("dti_cantidad_bonificada"));
        fijarNumero(cCosto, r, l.dbl("dti_costo_bruto"));
        fijarNumero(cDescuento, r, l.dbl("dti_descuento"));
        fijarNumero(cItbis, r, l.dbl("dti_monto_itbis"));
        fijarNumero(cImporte, r, l.dbl("dti_costo_neto"));
        fijarNumero(cMargen, r, l.dbl("art_markup"));
        fijarNumero(cPrecioActual, r, l.dbl("art_precio_actual"));
        fijarNumero(cPrecioSugerido, r, l.dbl("art_precio_sugerido"));
        fijar(cMontoItbis, r, exacto(l.dbl("dti_monto_itbis")));
        fijar(cCostoUnitario, r, exacto(l.dbl("dti_costo_unitario")));
        fijar(cBruto, r, exacto(l.dbl("dti_costo_total")));
        fijar(cMontoDescuento, r, exacto(l.dbl("dti_monto_descuento")));
        fijar(cIndImpuesto, r, l.str("art_ind_impuesto").trimmed());
        fijar(cMarkupCosto, r, exacto(l.dbl("art_markup_costo")));
        fijar(cPorcientoItbis, r, exacto(l.dbl("art_porciento_itbis")));
        ++r;
    }
    sgDetalle->ensureEntryRow();
    calcularTotales();
}

void TFProRecepcionComprasII::btnGrabarClick()
{
    calcularTotales();
    Recepcion r;
    r.tdo_codigo = editTdo_codigo->text().trimmed();
    r.numero = edittri_codigo->text().trimmed().toLongLong();
    r.fecha = edittri_fecha->date();
    r.fechaRecepcion = edittri_fecha_recepcion->date();
    r.fechaVence = edittri_fecha_vence->date();
    r.referencia = edittri_referencia->text().trimmed();
    r.ncf = edittri_ncf->text().trimmed();
    r.tdo_codigo_orden = edittdo_codigo_orden->text().trimmed();
    r.ord_codigo = editord_codigo->text().trimmed().toLongLong();
    r.ord_fecha = editord_fecha->date();
    r.sup_codigo = editsup_codigo->text().trimmed();
    r.alm_codigo = editalm_codigo->text().trimmed();
    r.cpa_codigo = editcpa_codigo->text().trimmed();
    r.mon_codigo = editmon_codigo->text().trimmed();
    r.tasa = num::leer(editmon_tasa->text());
    if (!(r.tasa > 0)) r.tasa = 1;
    r.itbisIncluido = condiciones().inclusivo;
    r.concepto = mmoConcepto->text();
    r.margen = num::leer(edittri_margen_venta->text());
    r.antigua = antigua_;
    r.cuotas = static_cast<int>(num::leer(editcuotas->text()));
    r.validarTotales = validarTotales_;
    r.subtotalDigitado = num::leer(editSubtotal->text());
    r.itbisDigitado = num::leer(editItbis->text());
    r.aprobadoPor = aprobadoPor();
    for (int row : filasConDatos()) r.lineas << linea(row);
    // A reception taxed otherwise than its order (a type without fiscal receipts leaves the
    // ITBIS out) is saved only when the user confirms it.
    if (!antigua_) {
        const ItbisContraOrden k = CompararItbisOrden(Conexion(), r);
        if (k.difiere && !ui::preguntar(PreguntaItbisOrden(k))) return;
    }
    if (!GrabarRecepcion(Conexion(), r, ls_est == "S")) {
        if (r.numeroOcupado) {
            // The number belongs to a posted or annulled reception: the next save draws one.
            edittri_codigo->clear();
            edittri_codigo->setFocus();
        }
        return;
    }
    edittri_codigo->setText(QString::number(r.numero));
    edittri_ncf->setText(r.ncf);
    edittri_fecha_vence->setDate(r.fechaVence);
    ui::informar("Proceso terminado satisfactoriamente.");
    Q_EMIT documentoGrabado(r.numero);
}
