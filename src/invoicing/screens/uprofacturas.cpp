#include "invoicing/screens/uprofacturas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTextStream>
#include <QToolButton>

#include "core/lookups/busquedas.h"
#include "core/screens/consultas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/menu/menuprincipal_reglas.h"
#include "core/documents/numeracion.h"
#include "core/context/parametros.h"
#include "core/context/puertopvta.h"
#include "core/screens/uformas.h"
#include "core/screens/uframesolicitudreimpresion.h"
#include "core/screens/umenuprincipal.h"
#include "fiscal/impresorafiscal.h"
#include "fiscal/ncf.h"
#include "invoicing/conduces_generacion.h"
#include "invoicing/encabezado_reglas.h"
#include "invoicing/screens/pantallafactura.h"
#include "invoicing/screens/udatoscliente.h"
#include "invoicing/screens/uframeanticipos.h"
#include "invoicing/screens/uframeprefacturas.h"
#include "invoicing/screens/uimpresionfactura.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

using factura::Linea;

namespace {

using pantallafactura::kMonto;

TFProFacturas* g_abierta = nullptr;

// The buyer data a customer row or a stored walk-in buyer row carries.
void DatosComprador(EstadoFactura& e, const db::Row& r)
{
    e.gs_clt_telefono = r.str("clt_telefono");
    e.gs_clt_cedula = r.str("clt_cedula");
    e.gs_clt_direccion = r.str("clt_direccion");
    e.gs_clt_descripcion = r.str("clt_descripcion");
    e.gs_clt_apodo = r.str("clt_apodo");
}

QString SN(bool b)
{
    return b ? QStringLiteral("S") : QStringLiteral("N");
}

}  // namespace

TFProFacturas* TFProFacturas::FProFacturas()
{
    return g_abierta;
}

AccionesFactura& TFProFacturas::acciones()
{
    static AccionesFactura a = AccionesFacturaPredeterminadas();
    static const bool impresion = (ConectarImpresionFactura(a), true);
    (void)impresion;
    return a;
}

TFProFacturas::TFProFacturas(QWidget* parent)
    : TFProFacturas("FProFacturas", "Registro de Facturas", FormaImpresion::Factura, parent)
{
}

TFProFacturas::TFProFacturas(const QString& nombre, const QString& titulo, FormaImpresion forma,
                             QWidget* parent)
    : TFormaDocumento(nombre, titulo, parent), formaActiva_(nombre), formaImpresion_(forma)
{
    g_abierta = this;
    construir();
    FormCreate();
    connect(this, &ui::ChildWindow::activated, this, [this] { ui::guarded([this] { FormActivate(); }); });
    connect(this, &ui::ChildWindow::closing, this, [this] { FormClose(); });
    resize(1000, 640);
}

TFProFacturas::~TFProFacturas()
{
    if (g_abierta == this) g_abierta = nullptr;
}

VarianteFactura TFProFacturas::varianteFiscal() const
{
    return {};
}

OpcionesConduceImpresion TFProFacturas::opcionesConduce() const
{
    return {};
}

void TFProFacturas::accion(const std::function<void(TFProFacturas&)>& a)
{
    if (a) a(*this);
}

void TFProFacturas::botonFacturaYRecibo()
{
    BitBtn1->setText("FT/RC");
    BitBtn1->setToolTip("Imprime Factura y Recibo de Inicial.");
    disconnect(BitBtn1, &QPushButton::clicked, this, nullptr);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        ui::guarded([this] {
            btnImprimirClick();
            accion(acciones().recibo);
        });
    });
}

// ---- Layout ----

void TFProFacturas::construir()
{
    auto* panel = cabecera();
    auto* g = new QGridLayout(panel);
    g->setContentsMargins(0, 0, 0, 0);
    auto* izquierda = new QWidget(panel);
    auto* derecha = new QWidget(panel);  // AdvPanel1: customer to copies
    g->addWidget(izquierda, 0, 0);
    g->addWidget(derecha, 0, 1);

    ui::Fields f(izquierda);
    agregarTipoNumero(f, "Tipo", "Número", "editfac_codigo");
    editTdo_codigo->setToolTip("Tipo de Factura.");
    editfac_codigo = editNumero;
    editfac_codigo->setToolTip("Número de Factura.");
    edittrs = f.beside("edittrs", {.readOnly = true, .width = 70});
    edittrs->setToolTip("Trs");
    editfac_fecha = f.date("Fecha", "editfac_fecha", {.hint = "Fecha de la Factura."});
    edittdo_codigo_referencia =
        f.edit("Referencia", "edittdo_codigo_referencia",
               {.lookup = true, .upper = true, .hint = "Referencia.", .width = 60});
    editdocumentoreferencia = f.beside("editdocumentoreferencia", {.readOnly = true, .width = 160});
    editfac_codigo_referencia =
        f.beside("editfac_codigo_referencia", {.hint = "Numero de Referencia.", .width = 80});
    editfac_concepto = f.edit("Concepto", "editfac_concepto",
                              {.hint = "Comentario en la factura.", .maxLength = 255});
    editnumero_solicitud_credito = f.edit("No. Solicitud ", "editnumero_solicitud_credito", {.width = 90});
    btn1 = f.button("...", "btn1", "Solicitudes de Creditos Pendientes");
    editdfa_comentario = f.edit("Comentario", "editdfa_comentario",
                                {.hint = "Comentario en la factura.", .maxLength = 255});
    f.stretch();

    ui::Fields d(derecha);
    editclt_codigo = d.edit("Cliente", "editclt_codigo",
                            {.lookup = true, .upper = true, .hint = "Código del Cliente.", .width = 90});
    editcliente = d.beside("editcliente", {.upper = true, .width = 240});
    btnDatosCliente = d.button("...", "btnDatosCliente", "Datos del Cliente.");
    editclt_rnc = d.edit("R.N.C:", "editclt_rnc", {.readOnly = true, .width = 120});
    editven_codigo = d.edit("Vendedor", "editven_codigo",
                            {.lookup = true, .upper = true, .hint = "Código del Vendedor.", .width = 60});
    editvendedor = d.beside("editvendedor", {.readOnly = true, .width = 240});
    editcpa_codigo = d.edit("Condición", "editcpa_codigo",
                            {.lookup = true, .upper = true, .hint = "Condición de pago.", .width = 60});
    editcondicionpago = d.beside("editcondicionpago", {.readOnly = true, .width = 240});
    editcaj_codigo = d.edit("Caja", "editcaj_codigo", {.lookup = true, .upper = true, .width = 60});
    editmon_codigo = d.edit("Moneda", "editmon_codigo", {.lookup = true, .upper = true, .width = 60});
    editmon_codigo->setText(gs_mon_codigo);  // before anything can take the focus to the lines
    editmon_tasa = d.beside("editmon_tasa", {.width = 90, .right = true});
    editmon_tasa->setToolTip("Tasa");
    // The company's own currency goes at a rate of 1: the lines may take the focus before the
    // window's activation reads the rate, and they ask for one.
    if (!gs_mon_codigo.trimmed().isEmpty()) editmon_tasa->setText(num::formatearTasa(1.0));
    editncf_codigo = d.edit("NCF", "editncf_codigo",
                            {.lookup = true, .upper = true, .readOnly = true, .width = 110});
    editncf_secuencia = d.beside("editncf_secuencia", {.readOnly = true, .width = 90});
    editncf_secuencia->setEnabled(false);
    editcopias = d.edit("Copias", "editcopias", {.lookup = true, .width = 40});
    auto* tipoPrecio = new QWidget(derecha);
    auto* tl = new QHBoxLayout(tipoPrecio);
    tl->setContentsMargins(0, 0, 0, 0);
    rbPorMayor = new QRadioButton("Por Mayor", tipoPrecio);
    rbPorMayor->setObjectName("rbPorMayor");
    rbDetalle = new QRadioButton("Detalle", tipoPrecio);
    rbDetalle->setObjectName("rbDetalle");
    auto* grupo = new QButtonGroup(tipoPrecio);
    grupo->addButton(rbPorMayor, 0);
    grupo->addButton(rbDetalle, 1);
    rbDetalle->setChecked(true);
    tl->addWidget(rbPorMayor);
    tl->addWidget(rbDetalle);
    d.label("Precio");
    d.add(tipoPrecio, 2);
    d.stretch();

    ui::onExit(editfac_fecha, [this] { editfac_fechaExit(); });
    ui::onExit(editclt_codigo, [this] { editclt_codigoExit(); });
    ui::onExit(editven_codigo, [this] { editven_codigoExit(); });
    ui::onExit(editcpa_codigo, [this] { editcpa_codigoExit(); });
    ui::onExit(editcaj_codigo, [this] { editcaj_codigoExit(); });
    ui::onExit(editmon_codigo, [this] { editmon_codigoExit(); });
    ui::onExit(editmon_tasa, [this] { editmon_tasaExit(); });
    ui::onExit(editncf_codigo, [this] { editncf_codigoExit(); });
    // What is typed or looked up in the field is the user's choice, and stays; what the screen
    // puts there itself is not (ponerTipoNcf).
    connect(editncf_codigo, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!tipoNcfPropio_) ncfElegido_ = t.trimmed();
    });
    ui::onExit(editdfa_comentario, [this] { editdfa_comentarioExit(); });
    ui::onExit(editfac_codigo_referencia, [this] { accion(acciones().referencia); });
    ui::onExit(editnumero_solicitud_credito, [this] { accion(acciones().solicitud); });
    connect(btnDatosCliente, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnDatosClienteClick(); }); });
    connect(btn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { accion(acciones().solicitudes); }); });

    construirGrid();

    // Labels under the grid.
    auto* p = new QHBoxLayout(pie());
    p->setContentsMargins(0, 0, 0, 0);
    auto etiqueta = [&](QLabel*& l, const QString& nombre) {
        l = new QLabel(pie());
        l->setObjectName(nombre);
        p->addWidget(l);
    };
    etiqueta(lblotroprecio, "lblotroprecio");
    etiqueta(lblCosto, "lblCosto");
    etiqueta(lblExistencia, "lblExistencia");
    etiqueta(lblConversion, "lblConversion");
    lblConversion->setVisible(false);
    p->addStretch();
    pnlOrden = new QWidget(pie());
    pnlOrden->setObjectName("pnlOrden");
    auto* po = new QHBoxLayout(pnlOrden);
    po->setContentsMargins(0, 0, 0, 0);
    po->addWidget(new QLabel("No. Orden", pnlOrden));
    memOrden = new QPlainTextEdit(pnlOrden);
    memOrden->setObjectName("memOrden");
    memOrden->setFixedHeight(48);
    po->addWidget(memOrden);
    auto* ordenAceptar = new QPushButton("Aceptar", pnlOrden);
    ordenAceptar->setObjectName("btnOrdenAceptar");
    auto* ordenCancelar = new QPushButton("Cancelar", pnlOrden);
    ordenCancelar->setObjectName("btnOrdenCancelar");
    ordenCancelar->setToolTip("Borra Orden(es)");
    po->addWidget(ordenAceptar);
    po->addWidget(ordenCancelar);
    pnlOrden->setVisible(false);
    p->addWidget(pnlOrden);
    connect(ordenAceptar, &QPushButton::clicked, pnlOrden, &QWidget::hide);
    connect(ordenCancelar, &QPushButton::clicked, this, [this] {
        memOrden->clear();
        pnlOrden->hide();
    });
    chkVistaPrevia = new QCheckBox("V.P.", pie());
    chkVistaPrevia->setObjectName("chkVistaPrevia");
    chkVistaPrevia->setToolTip("Vista Previa");
    p->addWidget(chkVistaPrevia);
    p->addWidget(frameAnticipos);

    definirTotales({"Total Items", "Monto Bruto", "Monto Descuento", "Sub Total", "Monto Impuesto",
                    "Monto Neto"},
                   1);

    btnGrabar->setText("Grabar(F3)");
    btnGrabar->setToolTip("Grabar la factura.");
    btnImprimir->setText("Factura(F4)");
    btnImprimir->setToolTip("Imprime la factura.");
    btnLimpiar->setText("Limpiar(F9)");
    btnLimpiar->setToolTip("Limpiar la pantalla.");
    btnDesglose = agregarBoton("Desglose", "btnDesglose", "Hacer desglose de pagos.");
    btnAnticipo = agregarBoton("Anticipo", "btnAnticipo");
    btnRecibo = agregarBoton("Recibo", "btnRecibo", "Imprime el recibo de pago.");
    btnPagare = agregarBoton("Pagare", "btnPagare", "Imprime los pagareses.");
    BitBtn1 = agregarBoton("Venta C.", "BitBtn1", "Imprime venta condicional");
    btnOrden = agregarBoton("Ordenes", "btnOrden");
    btnPrefacturas = agregarBoton("***", "btnPrefacturas", "Seleccione mas de una prefactura");
    btnCancelarIF = agregarBoton("Can IF", "btnCancelarIF", "Cancelar Comprobante");
    btnDesglose->setEnabled(false);
    btnAnticipo->setEnabled(false);
    auto conectar = [this](QPushButton* b, std::function<void()> manejador) {
        connect(b, &QPushButton::clicked, this, [manejador] { ui::guarded(manejador); });
    };
    conectar(btnDesglose, [this] { btnDesgloseClick(); });
    conectar(btnAnticipo, [this] { accion(acciones().anticipo); });
    conectar(btnRecibo, [this] { accion(acciones().recibo); });
    conectar(btnPagare, [this] { accion(acciones().pagare); });
    conectar(BitBtn1, [this] { accion(acciones().ventaCondicional); });
    conectar(btnOrden, [this] { pnlOrden->setVisible(!pnlOrden->isVisible()); });
    conectar(btnPrefacturas, [this] { accion(acciones().prefacturas); });
    conectar(btnCancelarIF, [this] { accion(acciones().cancelarComprobante); });
    // The captions promise the keys anywhere on the screen, the grid included.
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    f3->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f3, &QShortcut::activated, this, [this] {
        if (!btnGrabar->isVisible() || !btnGrabar->isEnabled()) return;
        // As a click on the button does, the focus goes to it first: a cell still being edited
        // is taken into the line and the totals before the save reads them.
        btnGrabar->setFocus(Qt::MouseFocusReason);
        if (btnGrabar->isVisible() && btnGrabar->isEnabled()) btnGrabar->click();
    });
}

void TFProFacturas::construirGrid()
{
    using C = ColumnaDocumento;
    QList<ColumnaDocumento> cols = {
        {"Alm", C::Codigo, 40, {}, false, "alm_codigo"},
        {"Artículo", C::Codigo, 100, {}, false, "art_codigo"},
        {"Descripción del Artículo", C::Texto, 230, {}, true},
        {"Referencia", C::Texto, 90, {}, true},
        {"Serie", C::Texto, 80},
        {"UNM", C::Codigo, 45, {}, true, "unm_codigo"},
        {"Cantidad", C::Cantidad, 70},
        {"Precio", C::Monto, 85, kMonto},
        {"%Des", C::Monto, 50, "#,0.00"},
        {"Impuesto", C::Monto, 80, kMonto, true},
        {"Total", C::Monto, 95, kMonto, true},
        {"RETIRO", C::Texto, 50, {}, true},
    };
    while (cols.size() < kColumnas) cols.append({QString(), C::Texto, -1, {}, true});
    definirColumnas(cols);
    sgDetalle->setEnterColumns({cAlm, cArt, cCantidad, cPrecio, cPDescuento});
    sgDetalle->onRowDone = [this](int row) { return filaTerminada(row); };
    sgDetalle->onDeleteRow = [this](int row) { return borrarFila(row); };
    sgDetalle->verticalHeader()->setDefaultSectionSize(19);
    sgDetalle->setMinimumHeight(189);
    sgDetalle->installEventFilter(this);
    connect(sgDetalle, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { celdaEntrada(row, col); });
    connect(sgDetalle, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        if (col == cRetiro && sgDetalle->cells(cRetiro, row).trimmed() == "N")
            sgDetalle->setCells(cRetiro, row, "S");
    });

    // Advances applied, shown by "Anticipo"; the frame checks each document against the
    // invoice's customer.
    frameAnticipos = new TFrameAnticipos(this);
    frameAnticipos->clienteFactura = [this] { return editclt_codigo->text().trimmed(); };
    sgAnticipo = frameAnticipos->sgAnticipo;

    Frameprefacturas1 = new TFrameprefacturas(sgDetalle->parentWidget());
    connect(Frameprefacturas1->btn1, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { accion(acciones().prefacturasElegidas); }); });

    // Not in the layout: it lies over the header when shown, and hides itself on "Enviar" and
    // "Cancelar".
    FrameSolicitudReImpresion1 = new TFrameSolicitudReImpresion(this);
    FrameSolicitudReImpresion1->setAutoFillBackground(true);
    FrameSolicitudReImpresion1->resize(FrameSolicitudReImpresion1->sizeHint());
    FrameSolicitudReImpresion1->hide();
}

// ---- Life cycle ----

void TFProFacturas::leerArchivosLocales()
{
    const QString ruta = gs_ruta;
    estado.gi_alto_pagare = 13;
    estado.gb_cambiar_precio = QFile::exists(ruta + "cambiarprecio.txt");
    // Each file is read on its own, with its own defaults: a bad promissory-note height sends
    // the receipt to the first port, as it always did, but leaves the other settings readable.
    QFile pagare(ruta + "pagarenotarialconfig.txt");
    bool alturaMala = false;
    if (pagare.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&pagare);
        bool ok = false;
        const int alto = in.readLine().trimmed().toInt(&ok);
        if (ok)
            estado.gi_alto_pagare = alto;
        else
            alturaMala = true;
    }
    const ConfiguracionPuertoPvta p = LeerArchivoPuertoPvta(LectorPuertoPvta::Factura);
    estado.gs_puerto_pvta = alturaMala || p.puerto_pvta.isEmpty() ? QStringLiteral("LPT1") : p.puerto_pvta;
    estado.gs_copias = p.copias.isEmpty() ? QStringLiteral("0") : p.copias;
    estado.gs_impresora_id = p.id_impresora;
}

void TFProFacturas::FormCreate()
{
    // The templates live in the base folder, wherever the program was started from.
    btnPagare->setEnabled(QFile::exists(gs_ruta + "files/pagare notarial.rtf") ||
                          QFile::exists(gs_ruta + "files/pagare notarial con garante.rtf"));
    estado.gb_tdo_afecta_costo = true;
    // The invoice in hand belongs to this company and location: no switching while it is open,
    // except where hardware stores work so.
    if (FMenuPrincipal && gs_cia_tipo_empresa.trimmed().toUpper() != "FERRETERIA" &&
        FMenuPrincipal->spCiaLoc->isEnabled()) {
        FMenuPrincipal->spCiaLoc->setEnabled(false);
        bloqueoCiaLoc_ = true;
    }
    db::Query cia(Conexion(), "select cia_ncf_cialoc from companias where cia_codigo = :cia");
    cia.bind("cia", gs_cia_codigo).open();
    const QString cialoc = cia.isEmpty() ? QString() : cia.rows().first().str("cia_ncf_cialoc").trimmed();
    estado.gb_fac_ncf_por_compania = (cialoc.isEmpty() ? QStringLiteral("L") : cialoc) == "C";
    leerArchivosLocales();
    estado.gb_impresora_fiscal_abierta = false;
    estado.gb_tdo_ind_ncf = true;
    if (gs_loc_tipo_impresion.trimmed().toUpper() == "FISCAL") {
        impresora_ = std::make_unique<ImpresoraFiscal>(formaImpresion_);
        estado.gb_impresora_fiscal_abierta = impresora_->AbrirImpresoraFiscal(gs_loc_tipo_impresion);
    }
    btnCancelarIF->setEnabled(estado.gb_impresora_fiscal_abierta);
    const db::Row cxc = AbrirParametrosModulo("CXC");
    estado.gb_requiere_aprobar_scr = !cxc.isEmpty() && cxc.has("requiere_aprobar_scr") &&
                                     cxc.str("requiere_aprobar_scr").trimmed() == "S";
    FrameSolicitudReImpresion1->move(0, 0);
    gs_cld_codigo = "FT";
    db::Row loc;
    BuscarLocalidad(gs_loc_codigo, true, &loc);
    estado.gb_fac_loc_indicador = !loc.isEmpty() && loc.str("loc_indicador").trimmed() == "S";
    estado.gs_loc_codigo_factura = gs_loc_codigo;
    estado.gb_utiliza_conduces = estado.gb_autorizar_precio = estado.gb_precio_editado = false;

    if (gs_usr_codigo.trimmed().isEmpty()) {
        estado.gs_usr_modifica_precio = estado.gs_usr_borra_item = "S";
    } else {
        estado.gs_usr_modifica_precio = estado.gs_usr_borra_item = "N";
        db::Query u(Conexion(), "select usr_modifica_precio, usr_borra_item, caj_codigo from usuarios "
                                "where usr_codigo = :u");
        u.bind("u", gs_usr_codigo.trimmed()).open();
        if (!u.isEmpty()) {
            const db::Row r = u.rows().first();
            estado.gs_usr_modifica_precio = r.str("usr_modifica_precio").trimmed();
            estado.gs_usr_borra_item = r.str("usr_borra_item").trimmed();
            estado.gs_usr_caj_codigo = r.str("caj_codigo").trimmed();
        }
    }
    editfac_fecha->setText(ObtenerFechaServidor());
    estado.limpiarCliente();
    gs_clt_codigo.clear();
    estado.gs_aplicar_defecto = "S";
    editcopias->setText(estado.gs_copias);
    escribirTotales({});
}

void TFProFacturas::FormActivate()
{
    gs_forma_activa = formaActiva_;
    gs_operador_tasa.clear();
    // The defaults run the type's exit, which takes the type over as the hand-over's: the
    // document handed over is read first.
    const QString tdoEntregado = gs_tdo_codigo_doc.trimmed();
    const qint64 numeroEntregado = gi_numero_doc;
    if (estado.gs_aplicar_defecto == "S") ParametrosDefecto();
    if (!tdoEntregado.isEmpty() && numeroEntregado > 0) {
        editTdo_codigo->setText(tdoEntregado);
        ui::guarded([this] { editTdo_codigoExit(); });
        editfac_codigo->setText(QString::number(numeroEntregado));
        ui::guarded([this] { numeroExit(); });
    } else if (!gs_tdo_codigo_referencia.trimmed().isEmpty() && gi_numero_referencia > 0) {
        edittdo_codigo_referencia->setText(gs_tdo_codigo_referencia);
        gs_tdo_codigo_referencia.clear();
        editfac_codigo_referencia->setText(QString::number(gi_numero_referencia));
        gi_numero_referencia = 0;
        ui::guarded([this] { accion(acciones().referencia); });
    }
    if (editmon_codigo->text().trimmed().isEmpty()) {
        editmon_codigo->setText(gs_mon_codigo);
        ui::guarded([this] { editmon_codigoExit(); });
    }
    for (QPushButton* b : {btnAnticipo, btnDesglose, btnGrabar, BitBtn1, btnImprimir, btnRecibo, btnPagare})
        b->setVisible(!gb_modo_consulta);
    if (!gs_numero_solicitud_credito.trimmed().isEmpty()) {
        editnumero_solicitud_credito->setText(gs_numero_solicitud_credito);
        ui::guarded([this] { accion(acciones().solicitud); });
        gs_numero_solicitud_credito.clear();
    }
}

void TFProFacturas::FormClose()
{
    if (impresora_) {
        const QString antes = impresora_->aviso();
        impresora_->Cerrar();
        // A DASCOM port the library could not close is said once, as the window goes.
        if (impresora_->aviso() != antes && !impresora_->aviso().isEmpty())
            ui::informar(impresora_->aviso());
    }
    // Given back as it was: a switch the user's rights keep off stays off.
    if (FMenuPrincipal && bloqueoCiaLoc_) FMenuPrincipal->spCiaLoc->setEnabled(true);
    bloqueoCiaLoc_ = false;
    gs_cld_codigo.clear();
    gs_clt_codigo.clear();
    gs_texto_buscar.clear();
    gs_tdo_codigo_doc.clear();
    gi_numero_doc = 0;
    gs_loc_codigo_referencia = gs_loc_codigo;
    gb_modo_consulta = false;
    if (gs_forma_activa == formaActiva_) gs_forma_activa.clear();
}

void TFProFacturas::ParametrosDefecto()
{
    estado.gs_desglozar_unm.clear();
    estado.gs_transparentar_itbis.clear();
    estado.gs_aplicar_defecto = "N";
    sgDetalle->setMinimumHeight(189);
    const db::Row par = AbrirParametrosModulo("FAC");
    auto col = [&par](const char* c) {
        const QString n = QString::fromLatin1(c);
        return par.isEmpty() || !par.has(n) ? QString() : par.str(n).trimmed();
    };
    estado.gr_porciento_interes = col("par_porciento_interes").toDouble();
    gb_controlar_existencia_pos = col("par_controlar_existencia_pos") == "S";
    estado.gb_conduce_informativo = col("par_conduce_informativo") == "S";
    estado.gs_desglozar_unm = col("par_desglozar_unm");
    estado.gs_transparentar_itbis = col("par_transparentar_itbis");
    estado.gs_label_cantidad = col("par_label_cantidad");
    estado.gs_label_cant_desglosada = col("par_label_cant_desglosada");
    estado.gs_presentar_precios = col("par_presentar_precios");
    estado.gs_presentar_costos = col("par_presentar_costos");
    estado.gs_presentar_existencia = col("par_presentar_existencia");
    estado.gs_agrupar_ft_linea = col("par_agrupar_ft_linea");
    estado.gb_transparentar_itbis = estado.gs_transparentar_itbis == "S";
    estado.gb_utiliza_conduces = col("par_utiliza_conduces") == "S";
    if (estado.gs_presentar_precios == "S" || estado.gs_presentar_costos == "S" ||
        estado.gs_presentar_existencia == "S")
        sgDetalle->setMinimumHeight(164);

    // A default the header refuses stops the remaining ones; the currency is still set. It goes
    // in first: a default that sends the focus on to the lines would meet no currency yet.
    editmon_codigo->setText(gs_mon_codigo);
    try {
        editTdo_codigo->setText(col("par_tdo_codigo"));
        editTdo_codigoExit();
        editclt_codigo->setText(col("par_clt_codigo"));
        estado.ls_clt_defecto = col("par_clt_codigo");
        editclt_codigoExit();
        editven_codigo->setText(col("par_ven_codigo"));
        editven_codigoExit();
        editcpa_codigo->setText(col("par_cpa_codigo"));
        editcpa_codigoExit();
        const bool fija = !estado.gs_usr_caj_codigo.isEmpty();
        editcaj_codigo->setText(fija ? estado.gs_usr_caj_codigo : col("caj_codigo"));
        editcaj_codigo->setReadOnly(fija);
        editcaj_codigo->setFocusPolicy(fija ? Qt::NoFocus : Qt::StrongFocus);
        // A closed desk is said when a cash document is saved into it, not on every clearing
        // (nor for a credit type): the default desk only takes its shift here.
        estado.gs_ccd_turno.clear();
        const QString caj = editcaj_codigo->text().trimmed();
        if (!caj.isEmpty()) {
            try {
                estado.gs_ccd_turno = VerificarCaja(Conexion(), caj, true);
            } catch (const Rechazo& e) {
                if (e.text() != kCajaNoAbierta) throw;
            }
        }
    } catch (const db::Error& e) {
        if (!e.text().isEmpty()) ui::advertir(e.text());
    }
    editmon_codigo->setText(gs_mon_codigo);
    ui::guarded([this] { editmon_codigoExit(); });
}

void TFProFacturas::btnLimpiarClick()
{
    gs_prefactura.clear();
    estado.ls_fac_delivery.clear();
    estado.limpiarFactura();
    estado.ls_clt_defecto.clear();
    estado.ls_ncf_credito_fiscal.clear();
    ncfTipoDocumento_.clear();
    ncfCliente_.clear();
    ncfTipoCliente_.clear();
    ncfElegido_.clear();
    rncCliente_.clear();
    ncfAvisado_.clear();
    estado.gs_loc_codigo_factura = gs_loc_codigo;
    estado.ls_clt_anterior.clear();
    tipoEnMano_.clear();
    numeroEnMano_ = 0;
    limpiar();
    memOrden->clear();
    pnlOrden->hide();
    editcliente->clear();
    editfac_fecha->setText(ObtenerFechaServidor());
    frameAnticipos->limpiar();
    frameAnticipos->ocultar();
    Frameprefacturas1->btncerrarClick();
    // A request waiting for its cause was about the invoice just cleared away.
    FrameSolicitudReImpresion1->hide();
    btnGrabar->setEnabled(true);
    btnDesglose->setEnabled(true);
    btnRecibo->setEnabled(true);
    btnAnticipo->setEnabled(false);
    escribirTotales({});
    editTdo_codigo->setFocus();
    gs_tdo_codigo_doc.clear();
    gi_numero_doc = 0;
    gs_pro_codigo.clear();
    editcopias->setText(estado.gs_copias);
    ParametrosDefecto();
}

void TFProFacturas::btnGrabarClick()
{
    accion(acciones().grabar);
}

void TFProFacturas::btnImprimirClick()
{
    accion(acciones().imprimir);
}

void TFProFacturas::numeroExit()
{
    const QString numero = editfac_codigo->text().trimmed();
    // Leaving the number of the invoice already on screen (the save wrote it there, or it was
    // loaded) is not asking for an invoice: only another type or number is brought.
    if (numeroEnMano_ > 0 && numero == QString::number(numeroEnMano_) &&
        editTdo_codigo->text().trimmed().compare(tipoEnMano_, Qt::CaseInsensitive) == 0)
        return;
    if (numero.isEmpty()) estado.gs_loc_codigo_factura = gs_loc_codigo;
    accion(acciones().recuperar);
}

// ---- Header exits ----

void TFProFacturas::editTdo_codigoExit()
{
    gs_tdo_codigo_doc.clear();
    estado.gb_tdo_afecta_costo = true;
    const QString tdo = editTdo_codigo->text().trimmed();
    if (tdo.isEmpty()) {
        editdocumento->clear();
        return;
    }
    gs_tdo_codigo_doc = tdo;
    const TipoFactura t = LeerTipoFactura(Conexion(), tdo);
    editdocumento->setText(t.descripcion);
    estado.ls_tdo_afecta_cxc = SN(t.credito);
    estado.ls_tdo_afecta_existencia = t.afectaExistencia;
    estado.gb_tdo_ind_ncf = t.indNcf;
    if (gb_modo_consulta) return;
    estado.gb_tdo_afecta_costo = t.afectaCosto;
    estado.ls_tdo_ind_ncf = SN(t.indNcf);
    try {
        VerificarTipoFactura(t);
    } catch (const Rechazo&) {
        editTdo_codigo->setFocus();
        throw;
    }
    btnDesglose->setEnabled(t.afectaPagares);
    btnRecibo->setEnabled(t.afectaPagares);
    // Walk-in names are typed on cash invoices only.
    editcliente->setReadOnly(t.credito);
    editcliente->setFocusPolicy(t.credito ? Qt::NoFocus : Qt::StrongFocus);
    if (!editcpa_codigo->text().trimmed().isEmpty()) {
        try {
            VerificarCondicionTipo(t.credito, estado.li_cpa_dias);
        } catch (const Rechazo&) {
            editcpa_codigo->setFocus();
            throw;
        }
    }
    editfac_fecha->setReadOnly(!t.modificarFecha);
    ncfTipoDocumento_ = t.indNcf ? t.ncf_codigo.trimmed() : QString();
    derivarTipoNcf();
    estado.gs_tdo_autorizar = t.autorizar;
    edittrs->setText(QString::number(ConsultarSiguienteNumero(tdo)));
    btnImprimir->setVisible(!gb_modo_consulta);
}

void TFProFacturas::editfac_fechaExit()
{
    try {
        VerificarFechaFactura(editfac_fecha->text());
    } catch (const Rechazo&) {
        editfac_fecha->setFocus();
        throw;
    }
}

ContextoCliente TFProFacturas::contextoCliente(const QString& clt_codigo) const
{
    ContextoCliente k;
    k.clt_codigo = clt_codigo.trimmed();
    k.fac_codigo = editfac_codigo->text().trimmed();
    k.tdo_codigo = editTdo_codigo->text().trimmed();
    k.tipoCredito = esCredito();
    k.locIndicador = estado.gb_fac_loc_indicador;
    k.clienteDefecto = estado.ls_clt_defecto;
    k.tipoEmpresa = gs_cia_tipo_empresa;
    k.clienteAnterior = estado.ls_clt_anterior;
    const OpcionesCliente op = opcionesCliente();
    k.incompletoTodoTipo = op.incompletoTodoTipo;
    k.facturasPendientes = op.facturasPendientes;
    for (int r = 0; r < sgAnticipo->rowCount(); ++r)
        if (num::leer(sgAnticipo->cells(3, r)) > 0) k.hayAnticiposAplicados = true;
    return k;
}

ClienteFactura TFProFacturas::verificarClienteDocumento(const QString& clt_codigo) const
{
    ClienteFactura cf;
    VerificarClienteFactura(Conexion(), contextoCliente(clt_codigo), cf);
    return cf;
}

void TFProFacturas::tomarCliente(const ClienteFactura& cf, bool comprador)
{
    const OpcionesCliente op = opcionesCliente();
    ncfCliente_.clear();
    ncfTipoCliente_.clear();
    rncCliente_.clear();
    estado.gs_clt_paga_itbis = "N";
    if (comprador) estado.gr_clt_comision = 0;
    editclt_rnc->clear();
    estado.ls_cgr_relacionado.clear();
    estado.lr_clt_descuento = 0;
    estado.gb_clt_aplica_oferta = true;
    if (cf.fila.isEmpty()) return;
    const db::Row& r = cf.fila;
    if (op.descuentoYRelacionado) estado.ls_cgr_relacionado = cf.relacionado;
    estado.gb_clt_aplica_oferta = r.str("clt_aplica_oferta").trimmed() == "S";
    estado.gs_clt_paga_itbis = r.str("clt_paga_itbis").trimmed();
    if (comprador) {
        editcliente->setText(cf.nombre);
        DatosComprador(estado, r);
        estado.gs_pro_codigo = gs_pro_codigo = r.str("pro_codigo").trimmed();
        estado.gs_sec_codigo = r.str("sec_codigo").trimmed();
        estado.gr_clt_comision = r.dbl("clt_comision");
    }
    editclt_rnc->setText(r.str("clt_rnc"));
    if (op.descuentoYRelacionado) estado.lr_clt_descuento = r.dbl("clt_descuento");
    ncfCliente_ = cf.ncfCliente.trimmed();
    ncfTipoCliente_ = cf.ncfTipoCliente.trimmed();
    rncCliente_ = r.str("clt_rnc").trimmed();
    derivarTipoNcf();
    btnAnticipo->setEnabled(cf.anticiposDisponibles);
}

void TFProFacturas::editclt_codigoExit()
{
    const ContextoCliente k = contextoCliente(editclt_codigo->text());
    if (k.hayAnticiposAplicados && k.clt_codigo != k.clienteAnterior.trimmed()) {
        editclt_codigo->setFocus();
        throw Rechazo(kAnticipoOtroCliente);
    }

    gs_clt_codigo = k.clt_codigo;
    ClienteFactura cf;
    if (!k.clt_codigo.isEmpty()) {
        estado.ls_clt_anterior = k.clt_codigo;
        try {
            VerificarClienteFactura(Conexion(), k, cf);
        } catch (const Rechazo&) {
            // A refused customer leaves no flag behind; its name shows what was refused.
            tomarCliente({}, true);
            editcliente->setText(cf.nombre);
            if (opcionesCliente().descuentoYRelacionado) estado.ls_cgr_relacionado = cf.relacionado;
            editclt_codigo->setFocus();
            throw;
        }
    }
    tomarCliente(cf, true);
    if (!cf.fila.isEmpty()) {
        const db::Row& r = cf.fila;
        if (opcionesCliente().vendedorDelCliente && editven_codigo->text().trimmed().isEmpty()) {
            editven_codigo->setText(r.str("ven_codigo").trimmed());
            editven_codigoExit();
        }
        if (editcpa_codigo->text().trimmed().isEmpty()) {
            editcpa_codigo->setText(r.str("cpa_codigo").trimmed());
            editcpa_codigoExit();
        }
        if (FMenuPrincipal && HayNotasCliente(k.clt_codigo)) FMenuPrincipal->JvDesktopAlert1->Execute();
    }
    // The buyer of a cash invoice in hand is the one stored with it.
    if (!k.fac_codigo.isEmpty() && !esCredito()) {
        db::Query q(Conexion());
        q.sql("select * from facturas_clientes_contado")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
            .sql("   and fac_codigo = :fac")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", k.tdo_codigo)
            .bind("fac", k.fac_codigo.toLongLong())
            .open();
        if (!q.isEmpty()) {
            const db::Row r = q.rows().first();
            editcliente->setText(r.str("clt_nombres"));
            DatosComprador(estado, r);
        }
    }
}

void TFProFacturas::editven_codigoExit()
{
    const QString ven = editven_codigo->text().trimmed();
    editvendedor->clear();
    if (ven.isEmpty()) return;
    editvendedor->setText(BuscarVendedor(ven));
    if (editvendedor->text().isEmpty()) editven_codigo->setFocus();
}

void TFProFacturas::editcpa_codigoExit()
{
    const QString cpa = editcpa_codigo->text().trimmed();
    if (cpa.isEmpty()) {
        editcondicionpago->clear();
        estado.li_cpa_dias = 0;
        return;
    }
    db::Row r;
    try {
        r = LeerCondicionPago(Conexion(), cpa);
    } catch (const Rechazo&) {
        editcpa_codigo->setFocus();
        throw;
    }
    editcondicionpago->setText(r.str("cpa_descripcion"));
    estado.li_cpa_dias = r.toInt("cpa_dias");
    const QString tipo = r.has("tdo_codigo") ? r.str("tdo_codigo").trimmed() : QString();
    if (!tipo.isEmpty() && editfac_codigo->text().trimmed().isEmpty()) {
        editTdo_codigo->setText(tipo);
        editTdo_codigoExit();
    }
    if (!editTdo_codigo->text().trimmed().isEmpty()) {
        // Told, not stopped: the rest of the header goes on.
        try {
            VerificarCondicionTipo(esCredito(), estado.li_cpa_dias);
        } catch (const Rechazo& e) {
            ui::advertir(e.text());
            editcpa_codigo->setFocus();
        }
    }
}

void TFProFacturas::editcaj_codigoExit()
{
    estado.gs_ccd_turno.clear();
    const QString caj = editcaj_codigo->text().trimmed();
    if (caj.isEmpty()) return;
    try {
        estado.gs_ccd_turno = VerificarCaja(Conexion(), caj, editfac_codigo->text().trimmed().isEmpty());
    } catch (const Rechazo&) {
        if (editcaj_codigo->focusPolicy() != Qt::NoFocus) editcaj_codigo->setFocus();
        throw;
    }
}

void TFProFacturas::editmon_codigoExit()
{
    if (!pantallafactura::PonerTasaMoneda(Conexion(), editmon_codigo, editmon_tasa,
                                          editfac_fecha->text()))
        return;
    editmon_tasaExit();
}

void TFProFacturas::editmon_tasaExit()
{
    pantallafactura::MostrarConversion(lblConversion, editmon_codigo, editmon_tasa,
                                       totalNumero(tNeto));
}

// While the invoice has no NCF drawn, its NCF type is the one chosen on it, else the
// customer's own, else the customer type's, else the document type's (where the location issues
// NCF). A consumer receipt left on an invoice now made to a credit-fiscal customer would be the
// wrong fiscal document. Once a number is drawn the type stays with it.
void TFProFacturas::derivarTipoNcf()
{
    if (!editncf_secuencia->text().trimmed().isEmpty()) return;
    const QString tipo = ElegirTipoNcf(
        {ncfElegido_, ncfCliente_, ncfTipoCliente_, gb_loc_ind_ncf ? ncfTipoDocumento_ : QString()});
    if (!tipo.isEmpty()) ponerTipoNcf(tipo);
    avisarConsumidorFinal();
}

void TFProFacturas::ponerTipoNcf(const QString& ncf_codigo)
{
    const QScopedValueRollback<bool> propio(tipoNcfPropio_, true);
    editncf_codigo->setText(ncf_codigo);
}

// Told once per customer and type, and the invoice goes on: a firm may buy as a consumer.
void TFProFacturas::avisarConsumidorFinal()
{
    const QString tipo = editncf_codigo->text().trimmed();
    if (rncCliente_.isEmpty() || !EsTipoConsumidorFinal(tipo) ||
        !editncf_secuencia->text().trimmed().isEmpty()) {
        ncfAvisado_.clear();
        return;
    }
    const QString avisado = editclt_codigo->text().trimmed() + "|" + tipo;
    if (ncfAvisado_ == avisado) return;
    ncfAvisado_ = avisado;
    ui::advertir(kRncConConsumidorFinal);
}

void TFProFacturas::editncf_codigoExit()
{
    try {
        estado.ls_ncf_credito_fiscal = VerificarTipoNcf(Conexion(), editncf_codigo->text());
    } catch (const Rechazo&) {
        editncf_codigo->setFocus();
        throw;
    }
    avisarConsumidorFinal();
}

void TFProFacturas::btnDatosClienteClick()
{
    // A new dialog each time: the data of one buyer never stays behind in it.
    TFDatosCliente d(this, tituloDatosCliente());
    if (d.exec() != QDialog::Accepted) return;
    editcliente->setText(d.editclt_nombres->text());
    estado.gs_clt_telefono = d.editclt_telefono->text();
    estado.gs_clt_direccion = d.editclt_direccion->text();
    estado.gs_clt_descripcion = d.editclt_descripcion->text();
    estado.gs_clt_cedula = d.editclt_cedula->text();
    estado.gs_clt_apodo = d.editclt_apodo->text();
    editclt_rnc->setText(d.editclt_cedula->text());
}

void TFProFacturas::btnDesgloseClick()
{
    verificarDesglose();
    gi_numero_doc = 0;
    gs_tdo_codigo_doc.clear();
    accion(acciones().desglose);
}

void TFProFacturas::verificarDesglose()
{
    if (editfac_fecha->text().trimmed().isEmpty()) {
        editfac_fecha->setFocus();
        throw Rechazo("Debe especificar una fecha.!");
    }
    if (editcpa_codigo->text().trimmed().isEmpty()) {
        editcpa_codigo->setFocus();
        throw Rechazo("Debe especificar una condición de pago.!");
    }
    if (!(totalNumero(tNeto) > 0)) throw Rechazo("No existe ningun monto a ser desglosado.!");
}
