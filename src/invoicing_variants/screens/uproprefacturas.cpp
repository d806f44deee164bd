#include "invoicing_variants/screens/uproprefacturas.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/documents/existencias.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/documents/numeracion.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "core/screens/ugetpassword.h"
#include "core/screens/umenuprincipal.h"
#include "invoicing/encabezado_reglas.h"
#include "invoicing/screens/pantallafactura.h"
#include "invoicing_variants/screens/uframebusquedaprefacturas.h"
#include "invoicing_variants/screens/uimpresionprefactura.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

namespace {

using pantallafactura::kMonto;
const QString kTextoDelivery = QStringLiteral(
    "Cuando usted selecciona delivery, será necesario generar un conduce para todos los artículos "
    "de esta prefactura.");

}  // namespace

AccionesPrefactura& TfproPrefacturas::acciones()
{
    static AccionesPrefactura a;
    static const bool impresion = (ConectarImpresionPrefactura(a), true);
    (void)impresion;
    return a;
}

std::function<bool(QWidget*)>& TfproPrefacturas::identificarOperador()
{
    static std::function<bool(QWidget*)> f = [](QWidget* w) {
        return TFGetPassword::Identificar(w);
    };
    return f;
}

TfproPrefacturas::TfproPrefacturas(QWidget* parent)
    : TfproPrefacturas("fproprefacturas", "Registro de Prefacturas.", parent)
{
}

TfproPrefacturas::TfproPrefacturas(const QString& nombre, const QString& titulo, QWidget* parent)
    : TFormaDocumento(nombre, titulo, parent)
{
    construir();
    gs_usr_modifica_precio = "N";
    // The operator's own cash desk and price right, when someone is logged in.
    if (!gs_usr_codigo.trimmed().isEmpty()) {
        db::Query u(Conexion(),
                    "select caj_codigo, usr_modifica_precio from usuarios where usr_codigo = :u");
        u.bind("u", gs_usr_codigo.trimmed()).open();
        if (!u.isEmpty()) {
            const db::Row r = u.rows().first();
            ls_caja_usuario = r.str("caj_codigo").trimmed();
            editcaj_codigo->setText(ls_caja_usuario);
            gs_usr_modifica_precio = r.str("usr_modifica_precio").trimmed().toUpper();
        }
    }
    connect(this, &ui::ChildWindow::activated, this,
            [this] { ui::guarded([this] { FormActivate(); }); });
    connect(this, &ui::ChildWindow::closing, this, [this] { FormClose(); });
    resize(1000, 640);
}

TfproPrefacturas::~TfproPrefacturas() = default;

void TfproPrefacturas::accion(const std::function<void(TfproPrefacturas&)>& a)
{
    if (a) a(*this);
}

// ---- Layout ----

void TfproPrefacturas::construir()
{
    auto* panel = cabecera();
    auto* g = new QGridLayout(panel);
    g->setContentsMargins(0, 0, 0, 0);
    auto* izquierda = new QWidget(panel);
    auto* derecha = new QWidget(panel);
    g->addWidget(izquierda, 0, 0);
    g->addWidget(derecha, 0, 1);

    ui::Fields f(izquierda);
    agregarTipoNumero(f, "Tipo Documento", "Número", "editPrf_Codigo");
    editPrf_Codigo = editNumero;
    edittrs = f.beside("edittrs", {.readOnly = true, .width = 70});
    edittrs->setToolTip("No. Ste");
    editPrf_Fecha = f.date("Fecha", "editPrf_Fecha");
    editTdo_Codigo_Referencia = f.edit("Referencia", "editTdo_Codigo_Referencia",
                                       {.lookup = true, .upper = true, .width = 60});
    editDocumentoReferencia = f.beside("editDocumentoReferencia", {.readOnly = true, .width = 160});
    editPrf_Codigo_Referencia = f.beside("editPrf_Codigo_Referencia", {.width = 80});
    editPrf_Concepto = f.edit("Concepto", "editPrf_Concepto", {.maxLength = 255});
    editmon_codigo =
        f.edit("Moneda", "editmon_codigo", {.lookup = true, .upper = true, .width = 60});
    editmon_tasa = f.beside("editmon_tasa", {.width = 90, .right = true});
    editmon_tasa->setToolTip("Tasa");
    editcaj_codigo = f.edit("Caja", "editcaj_codigo", {.lookup = true, .upper = true, .width = 60});
    cbprecio = f.check("Imprimir Precio", "cbprecio");
    cbprecio->setChecked(true);
    f.stretch();

    ui::Fields d(derecha);
    editClt_Codigo =
        d.edit("Cliente", "editClt_Codigo", {.lookup = true, .upper = true, .width = 90});
    editCliente = d.beside("editCliente", {.upper = true, .width = 240});
    editclt_telefono = d.edit("Telefono", "editclt_telefono", {.width = 120});
    editclt_direccion = d.edit("Direccion", "editclt_direccion", {.width = 200});
    editclt_rnc = d.edit("RNC", "editclt_rnc", {.width = 120});
    editCpa_Codigo =
        d.edit("Condicion", "editCpa_Codigo", {.lookup = true, .upper = true, .width = 60});
    editcondicionpago = d.beside("editcondicionpago", {.readOnly = true, .width = 240});
    editAlm_Codigo =
        d.edit("Almacén", "editAlm_Codigo", {.lookup = true, .upper = true, .width = 60});
    editAlmacen = d.beside("editAlmacen", {.readOnly = true, .width = 240});
    editVen_Codigo =
        d.edit("Vendedor", "editVen_Codigo", {.lookup = true, .upper = true, .width = 60});
    editVendedor = d.beside("editVendedor", {.readOnly = true, .width = 240});
    d.stretch();

    ui::onExit(editPrf_Fecha, [this] { editPrf_FechaExit(); });
    ui::onExit(editClt_Codigo, [this] { editClt_CodigoExit(); });
    ui::onExit(editclt_rnc, [this] { editclt_rncExit(); });
    ui::onExit(editCpa_Codigo, [this] { editCpa_CodigoExit(); });
    ui::onExit(editAlm_Codigo, [this] { editAlm_CodigoExit(); });
    ui::onExit(editVen_Codigo, [this] { editVen_CodigoExit(); });
    ui::onExit(editcaj_codigo, [this] { editcaj_codigoExit(); });
    ui::onExit(editmon_codigo, [this] { editmon_codigoExit(); });
    ui::onExit(editmon_tasa, [this] { editmon_tasaExit(); });
    ui::onExit(editTdo_Codigo_Referencia, [this] { editTdo_Codigo_ReferenciaExit(); });
    ui::onExit(editPrf_Codigo_Referencia, [this] { editPrf_Codigo_ReferenciaExit(); });

    construirGrid();

    auto* p = new QHBoxLayout(pie());
    p->setContentsMargins(0, 0, 0, 0);
    auto etiqueta = [&](QLabel*& l, const QString& nombre, const QString& titulo) {
        informacionArticulo_ << new QLabel(titulo, pie());
        p->addWidget(informacionArticulo_.last());
        l = new QLabel(pie());
        informacionArticulo_ << l;
        l->setObjectName(nombre);
        l->setMinimumWidth(90);
        p->addWidget(l);
    };
    etiqueta(lblotroprecio, "lblotroprecio", "Otro Precio");
    etiqueta(lblCosto, "lblCosto", "Costo");
    etiqueta(lblExistencia, "lblExistencia", "Existencia");
    lblConversion = new QLabel(pie());
    lblConversion->setObjectName("lblConversion");
    lblConversion->setVisible(false);
    p->addWidget(lblConversion);
    p->addStretch();
    mostrarInformacionArticulo();
    construirPaneles();

    definirTotales({"Total Items", "Monto Bruto", "Monto Descuento", "Sub Total", "Monto Impuesto",
                    "Monto Neto"},
                   1);

    btnGrabar->setText("Grabar");
    btngrabarlimpiar = agregarBoton("Grabar y Limpiar", "btngrabarlimpiar");
    btnImprimir->setText("Prefactura (F4)");
    btnLimpiar->setText("Limpiar (F9)");
    btnOrden = agregarBoton("Ordenes", "btnOrden");
    btnver = agregarBoton("...", "btnver", "Buscar Prefacturas");
    btndesglose = agregarBoton("Desglose", "btndesglose");
    auto conectar = [this](QPushButton* b, std::function<void()> manejador) {
        connect(b, &QPushButton::clicked, this, [manejador] { ui::guarded(manejador); });
    };
    conectar(btngrabarlimpiar, [this] { btngrabarlimpiarClick(); });
    conectar(btnOrden, [this] { pnlOrden->show(); });
    conectar(btnver, [this] { btnverClick(); });
    conectar(btndesglose, [this] { btndesgloseClick(); });
}

void TfproPrefacturas::construirPaneles()
{
    auto* p = qobject_cast<QHBoxLayout*>(pie()->layout());

    // The search lies over the screen while shown; clearing the screen leaves its criteria.
    fraprefacturas = new Tfframeprefacturas(this);
    MarcarComoMarco(fraprefacturas);
    connect(fraprefacturas, &Tfframeprefacturas::aceptada, this, [this] {
        QString loc, tdo;
        qint64 numero = 0;
        // Loaded by the current location, so another location's pick ends in the not-found message.
        if (fraprefacturas->filaActual(&loc, &tdo, &numero)) abrirPrefactura(tdo, numero);
    });

    // "No. Orden": the customer's order numbers, one per line.
    pnlOrden = new QWidget(pie());
    pnlOrden->setObjectName("pnlOrden");
    auto* po = new QHBoxLayout(pnlOrden);
    po->setContentsMargins(0, 0, 0, 0);
    po->addWidget(new QLabel("No. Orden", pnlOrden));
    mmoOrden = new QPlainTextEdit(pnlOrden);
    mmoOrden->setObjectName("mmoOrden");
    mmoOrden->setFixedHeight(48);
    po->addWidget(mmoOrden);
    auto* aceptar = new QPushButton("Aceptar", pnlOrden);
    aceptar->setObjectName("btnOrdenAceptar");
    auto* cancelar = new QPushButton("Canelar", pnlOrden);
    cancelar->setObjectName("btnOrdenCancelar");
    po->addWidget(aceptar);
    po->addWidget(cancelar);
    pnlOrden->hide();
    p->addWidget(pnlOrden);
    connect(aceptar, &QPushButton::clicked, pnlOrden, &QWidget::hide);
    connect(cancelar, &QPushButton::clicked, this, [this] {
        if (!mmoOrden->toPlainText().isEmpty() &&
            ui::preguntar(prefactura::kPreguntaBorrarOrdenes, false))
            mmoOrden->clear();
    });

    // The delivery mark: the panel that holds it stays hidden, so only a loaded pro-forma sets it.
    auto* contenedor = new QWidget(pie());
    contenedor->setObjectName("pnlchkdelivery");
    auto* pc = new QHBoxLayout(contenedor);
    pc->setContentsMargins(0, 0, 0, 0);
    chkdelivery = new QCheckBox("DELIVERY", contenedor);
    chkdelivery->setObjectName("chkdelivery");
    pc->addWidget(chkdelivery);
    contenedor->hide();
    p->addWidget(contenedor);
    connect(chkdelivery, &QCheckBox::clicked, this, [this] { chkdeliveryClick(); });

    pnldelivery = new QWidget(pie());
    pnldelivery->setObjectName("pnldelivery");
    auto* pd = new QVBoxLayout(pnldelivery);
    auto* texto = new QLabel(kTextoDelivery + "\nDesea continuar de todos modos?", pnldelivery);
    texto->setWordWrap(true);
    texto->setObjectName("memodelivery");
    pd->addWidget(texto);
    auto* si = new QPushButton("Si", pnldelivery);
    si->setObjectName("btnsidelivery");
    auto* no = new QPushButton("No", pnldelivery);
    no->setObjectName("btnnodelivery");
    pd->addWidget(si);
    pd->addWidget(no);
    pnldelivery->hide();
    p->addWidget(pnldelivery);
    connect(si, &QPushButton::clicked, this, [this] {
        if (!gb_conduce_informativo)
            for (int r = 0; r < sgDetalle->rowCount(); ++r)
                if (!sgDetalle->cells(cArt, r).trimmed().isEmpty())
                    sgDetalle->setCells(cRetiro, r, "S");
        pnldelivery->hide();
    });
    connect(no, &QPushButton::clicked, this, [this] {
        chkdelivery->setChecked(false);
        pnldelivery->hide();
    });

    // "Desglose de pago": the financing of a credit pro-forma.
    pnldesglose = new QWidget(pie());
    pnldesglose->setObjectName("pnldesglose");
    ui::Fields f(pnldesglose);
    f.label("Desglose de pago");
    editinicial = f.edit("Monto Inicial", "editinicial", {.width = 100, .right = true});
    editcompletivoinicial =
        f.edit("Completivo Inicial", "editcompletivoinicial", {.width = 100, .right = true});
    editvencecompletivo = f.date("Vence Completivo", "editvencecompletivo");
    editinicialnopagado =
        f.edit("Incial no Pagado", "editinicialnopagado", {.width = 100, .right = true});
    editvenceinicialnopagado = f.date("Vence Inicial no Pagado", "editvenceinicialnopagado");
    editrestante =
        f.edit("Monto Restante", "editrestante", {.readOnly = true, .width = 100, .right = true});
    editcuotas = f.edit("Cantidad Cuotas", "editcuotas", {.width = 60, .right = true});
    editmontocuota = f.edit("Monto por cuota", "editmontocuota",
                            {.readOnly = true, .width = 100, .right = true});
    auto* aceptarD = f.button("Aceptar", "btnaceptardesglose");
    auto* cancelarD = f.button("Cancelar", "btncancelardesglose");
    editcuotas->setText("1");
    pnldesglose->hide();
    p->addWidget(pnldesglose);
    for (QLineEdit* e : {editinicial, editcompletivoinicial, editinicialnopagado, editcuotas})
        ui::onExit(e, [this] { GetTotalDesglose(); });
    connect(aceptarD, &QPushButton::clicked, this, [this] {
        GetTotalDesglose();
        pnldesglose->hide();
    });
    connect(cancelarD, &QPushButton::clicked, this, [this] {
        for (QLineEdit* e :
             {editinicial, editcompletivoinicial, static_cast<QLineEdit*>(editvencecompletivo),
              editinicialnopagado, static_cast<QLineEdit*>(editvenceinicialnopagado)})
            e->clear();
        editcuotas->setText("1");
        GetTotalDesglose();
    });
}

// ---- Life cycle ----

void TfproPrefacturas::FormActivate()
{
    // A pro-forma handed over (the credit application, the invoice generation) is shown
    // whenever the window comes up with one; otherwise the first activation starts a new one.
    const bool entregado = !gs_tdo_codigo_doc.trimmed().isEmpty() && gi_numero_doc > 0 &&
                           LeerTipoFactura(Conexion(), gs_tdo_codigo_doc).tdo_tipo == "PF";
    if (entregado || !activado_) {
        activado_ = true;
        btnLimpiarClick();
    }
}

void TfproPrefacturas::FormClose()
{
    pantallafactura::SoltarEntrega("fproprefacturas");
}

bool TfproPrefacturas::GetContrasena()
{
    if (!identificarOperador() || !identificarOperador()(this)) {
        // No one typing: the pro-forma window goes.
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
        return false;
    }
    if (FMenuPrincipal) FMenuPrincipal->MostrarContexto();
    CargarParametros();
    return true;
}

void TfproPrefacturas::CargarParametros()
{
    gb_operador_identificado = true;
    gs_forma_activa = "fproprefacturas";
    ParametrosDefecto();
    editPrf_Fecha->setDate(QDate::currentDate());
    contado = {};
    if (editAlm_Codigo->text().trimmed().isEmpty()) {
        editAlm_Codigo->setText(gs_alm_default);
        ui::guarded([this] { editAlm_CodigoExit(); });
    }
    if (editmon_codigo->text().trimmed().isEmpty()) {
        editmon_codigo->setText(gs_mon_codigo);
        ui::guarded([this] { editmon_codigoExit(); });
    }
}

void TfproPrefacturas::ParametrosDefecto()
{
    const db::Row par = AbrirParametrosModulo("FAC");
    auto col = [&par](const char* c) {
        const QString n = QString::fromLatin1(c);
        return par.isEmpty() || !par.has(n) ? QString() : par.str(n).trimmed();
    };
    gr_porciento_interes = par.isEmpty() ? 0 : par.dbl("par_porciento_interes");
    gs_presentar_precios = col("par_presentar_precios");
    gs_presentar_costos = col("par_presentar_costos");
    gs_presentar_existencia = col("par_presentar_existencia");
    gs_formato_impresion = col("par_formato_impresion");
    ls_controlar_existencia = col("par_controlar_existencia_pos") == "S";
    gb_conduce_informativo = col("par_conduce_informativo") == "S";
    gb_transparentar_itbis = col("par_transparentar_itbis") == "S";
    mostrarInformacionArticulo();

    // Each default goes through its own check; one refused does not stop the others.
    auto poner = [](QLineEdit* e, const QString& v, const std::function<void()>& salida) {
        e->setText(v);
        ui::guarded(salida);
    };
    poner(editTdo_codigo, col("tdo_prefactura"), [this] { editTdo_codigoExit(); });
    ls_cliente_defecto = col("par_clt_codigo");
    poner(editClt_Codigo, ls_cliente_defecto, [this] { editClt_CodigoExit(); });
    poner(editCpa_Codigo, col("par_cpa_codigo"), [this] { editCpa_CodigoExit(); });
    poner(editAlm_Codigo, gs_alm_default, [this] { editAlm_CodigoExit(); });
    poner(editmon_codigo, gs_mon_codigo, [this] { editmon_codigoExit(); });
    poner(editcaj_codigo, col("caj_codigo"), [this] { editcaj_codigoExit(); });

    if (gs_usr_codigo.trimmed().isEmpty()) return;
    db::Query q(Conexion());
    q.sql("select u.ven_codigo, u.usr_modifica_precio from usuarios u")
        .sql("  join usuarios_localidades ul on ul.usr_codigo = u.usr_codigo")
        .sql(" where ul.cia_codigo = :cia and ul.loc_codigo = :loc and u.usr_codigo = :usr")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("usr", gs_usr_codigo.trimmed())
        .open();
    if (q.isEmpty()) {
        // An operator without this location may look but not save.
        habilitarGrabar(false);
        gs_usr_modifica_precio = "N";
        return;
    }
    const db::Row u = q.rows().first();
    gs_usr_modifica_precio = u.str("usr_modifica_precio").trimmed().toUpper();
    if (ls_estado_documento == "P") habilitarGrabar(true);
    const QString ven = u.str("ven_codigo").trimmed();
    const bool fijo = !ven.isEmpty();
    if (fijo) poner(editVen_Codigo, ven, [this] { editVen_CodigoExit(); });
    editVen_Codigo->setReadOnly(fijo);
    editVen_Codigo->setFocusPolicy(fijo ? Qt::NoFocus : Qt::StrongFocus);
}

void TfproPrefacturas::mostrarInformacionArticulo()
{
    const bool alguna = gs_presentar_precios == "S" || gs_presentar_costos == "S" ||
                        gs_presentar_existencia == "S";
    for (QLabel* l : informacionArticulo_) l->setVisible(alguna);
}

void TfproPrefacturas::habilitarGrabar(bool si)
{
    btnGrabar->setEnabled(si);
    btngrabarlimpiar->setEnabled(si);
}

void TfproPrefacturas::bloquearReferencia(bool bloqueada)
{
    for (QLineEdit* e : {editTdo_Codigo_Referencia, editPrf_Codigo_Referencia}) {
        e->setReadOnly(bloqueada);
        e->setFocusPolicy(bloqueada ? Qt::NoFocus : Qt::StrongFocus);
    }
}

void TfproPrefacturas::btnLimpiarClick()
{
    for (QLineEdit* e :
         {editinicial, editcompletivoinicial, static_cast<QLineEdit*>(editvencecompletivo),
          editinicialnopagado, static_cast<QLineEdit*>(editvenceinicialnopagado), editrestante,
          editmontocuota})
        e->clear();
    gb_verificar_precio_ = gb_precio_armado_ = false;
    chkdelivery->setChecked(false);
    pnldelivery->hide();
    pnldesglose->hide();
    const QString items = total(tItems);
    limpiar();
    editcuotas->setText("1");
    mmoOrden->clear();
    pnlOrden->hide();
    lblConversion->clear();
    lblConversion->hide();
    for (QLabel* l : {lblotroprecio, lblCosto, lblExistencia}) l->clear();
    ls_estado_documento = "P";
    editPrf_Fecha->setDate(QDate::currentDate());
    habilitarGrabar(true);
    bloquearReferencia(false);
    escribirTotales({});
    fijarTotal(tItems, items);
    editTdo_codigo->setFocus();
    contado = {};
    ls_dias_condicion = 0;
    gs_clt_paga_itbis = "S";
    gb_aplica_oferta = true;
    ls_mon_referencia.clear();

    const QString tdo = gs_tdo_codigo_doc.trimmed();
    const qint64 numero = gi_numero_doc;
    gs_tdo_codigo_doc.clear();
    gi_numero_doc = 0;
    if (!tdo.isEmpty() && numero >= 1 && cargaDocumentoEntregado()) {
        abrirPrefactura(tdo, numero);
        return;
    }
    GetContrasena();
}

void TfproPrefacturas::abrirPrefactura(const QString& tdo_codigo, qint64 prf_codigo)
{
    editTdo_codigo->setText(tdo_codigo.trimmed());
    ui::guarded([this] { editTdo_codigoExit(); });
    editPrf_Codigo->setText(QString::number(prf_codigo));
    ui::guarded([this] { editPrf_CodigoExit(); });
}

// ---- Header exits ----

void TfproPrefacturas::editTdo_codigoExit()
{
    const QString tdo = editTdo_codigo->text().trimmed();
    gb_tdo_autorizar = false;
    if (tdo.isEmpty()) {
        editdocumento->clear();
        return;
    }
    prefactura::TipoPrefactura t;
    try {
        t = prefactura::LeerTipoPrefactura(Conexion(), tdo);
    } catch (const Rechazo&) {
        editTdo_codigo->setFocus();
        throw;
    }
    editdocumento->setText(t.descripcion);
    if (!t.existe) return;
    gb_tdo_autorizar = t.autorizar;
    editPrf_Fecha->setReadOnly(!t.modificarFecha);
    edittrs->setText(
        QString::number(ConsultarSiguienteNumero(Conexion(), tdo, "prefacturas", "prf_codigo")));
}

void TfproPrefacturas::editPrf_FechaExit()
{
    pantallafactura::VerificarFecha(editPrf_Fecha, prefactura::kFechaNoValida);
}

void TfproPrefacturas::editClt_CodigoExit()
{
    gs_clt_paga_itbis = "N";
    gb_aplica_oferta = true;
    const QString clt = editClt_Codigo->text().trimmed();
    if (clt.isEmpty()) {
        gs_clt_paga_itbis = "S";
        return;
    }
    db::Row r;
    const QString nombre = BuscarCliente(clt, &r);
    if (r.isEmpty()) {
        editClt_Codigo->setFocus();
        return;
    }
    // A saved pro-forma keeps the name and data it was saved with.
    if (editPrf_Codigo->text().trimmed().isEmpty()) {
        editCliente->setText(nombre.trimmed());
        editclt_telefono->setText(r.str("clt_telefono"));
        editclt_direccion->setText(r.str("clt_direccion"));
        editclt_rnc->setText(r.str("clt_rnc"));
    }
    gs_clt_paga_itbis = r.str("clt_paga_itbis").trimmed().toUpper();
    gb_aplica_oferta = r.str("clt_aplica_oferta").trimmed().toUpper() == "S";
    editCpa_Codigo->setFocus();
}

void TfproPrefacturas::editclt_rncExit()
{
    CedulaContado r;
    try {
        r = VerificarCedulaContado(editclt_rnc->text(), gb_dgii_disponible,
                                   [](const QString& numero, QString* nombre) {
                                       db::Row fila;
                                       if (!ConsultarRNCDGII(numero, &fila)) return false;
                                       *nombre = fila.str("descripcion").trimmed();
                                       return true;
                                   });
    } catch (const Rechazo&) {
        editclt_rnc->setFocus();
        throw;
    }
    if (r.estado == CedulaContado::Registrada) editCliente->setText(r.nombre);
    if (r.estado == CedulaContado::NoRegistrada &&
        !ui::preguntar(kPreguntaRncNoEncontrado, false)) {
        editclt_rnc->setFocus();
        throw Rechazo(QString());
    }
}

void TfproPrefacturas::editCpa_CodigoExit()
{
    ls_dias_condicion = 0;
    const QString cpa = editCpa_Codigo->text().trimmed();
    if (cpa.isEmpty()) {
        editcondicionpago->clear();
        return;
    }
    try {
        editcondicionpago->setText(LeerCondicionPago(Conexion(), cpa).str("cpa_descripcion"));
    } catch (const Rechazo&) {
        editCpa_Codigo->setFocus();
        throw;
    }
    try {
        ls_dias_condicion = prefactura::VerificarCondicionPrefactura(
            Conexion(), cpa, editClt_Codigo->text(), ls_cliente_defecto);
    } catch (const Rechazo&) {
        editClt_Codigo->setFocus();
        throw;
    }
}

void TfproPrefacturas::editAlm_CodigoExit()
{
    const QString alm = editAlm_Codigo->text().trimmed();
    if (alm.isEmpty()) {
        editAlmacen->clear();
        return;
    }
    editAlmacen->setText(BuscarAlmacen(alm, true));
    if (editAlmacen->text().isEmpty() || !ValidarAlmacenLocalidad(alm, gs_loc_codigo)) {
        editAlm_Codigo->setFocus();
        if (!editAlmacen->text().isEmpty()) throw Rechazo(kAlmacenOtraLocalidad);
        throw Rechazo(QString());
    }
}

void TfproPrefacturas::editVen_CodigoExit()
{
    pantallafactura::NombreVendedor(editVen_Codigo, editVendedor);
}

void TfproPrefacturas::editcaj_codigoExit()
{
    gs_caj_turno.clear();
    const QString caj = editcaj_codigo->text().trimmed();
    if (caj.isEmpty()) return;
    try {
        gs_caj_turno = VerificarCaja(Conexion(), caj, editPrf_Codigo->text().trimmed().isEmpty());
    } catch (const Rechazo&) {
        editcaj_codigo->setFocus();
        throw;
    }
}

void TfproPrefacturas::editmon_codigoExit()
{
    if (!pantallafactura::PonerTasaMoneda(Conexion(), editmon_codigo, editmon_tasa,
                                          editPrf_Fecha->text()))
        return;
    editmon_tasaExit();
    const QString mon = editmon_codigo->text().trimmed();
    // Until a line holds a price, the pro-forma is begun in the currency chosen last.
    if (ls_mon_referencia.isEmpty() || !hayPreciosReferencia()) ls_mon_referencia = mon;
    RecalcularTasa();
}

void TfproPrefacturas::editmon_tasaExit()
{
    pantallafactura::MostrarConversion(lblConversion, editmon_codigo, editmon_tasa,
                                       totalNumero(tNeto));
}

void TfproPrefacturas::RecalcularTasa()
{
    const QString mon = editmon_codigo->text().trimmed();
    double factor = 1;
    QString operador = "*";
    if (num::leer(editmon_tasa->text()) > 0 && !ls_mon_referencia.isEmpty() &&
        mon != ls_mon_referencia) {
        factor = ObtenerTasaConversion(mon, ls_mon_referencia, editPrf_Fecha->text());
        operador = gs_operador_tasa;
    }
    for (int r = 0; r < sgDetalle->rowCount(); ++r) {
        const QString referencia = sgDetalle->cells(cPrecioReferencia, r).trimmed();
        if (referencia.isEmpty()) continue;
        const double precio = prefactura::PrecioEnMoneda(num::leer(referencia), factor, operador);
        sgDetalle->setCells(cPrecio, r, num::formatear(precio, kMonto));
    }
    recalcular(false);
}

bool TfproPrefacturas::hayPreciosReferencia() const
{
    for (int r = 0; r < sgDetalle->rowCount(); ++r)
        if (!sgDetalle->cells(cPrecioReferencia, r).trimmed().isEmpty()) return true;
    return false;
}

void TfproPrefacturas::leerMarcasCliente(const QString& clt_codigo)
{
    gs_clt_paga_itbis = "S";
    gb_aplica_oferta = true;
    if (clt_codigo.trimmed().isEmpty()) return;
    db::Query q(Conexion());
    q.sql("select clt_paga_itbis, clt_aplica_oferta from clientes")
        .sql(" where cia_codigo = :cia and clt_codigo = :clt")
        .bind("cia", gs_cia_codigo)
        .bind("clt", clt_codigo.trimmed())
        .open();
    if (q.isEmpty()) return;
    gs_clt_paga_itbis = q.str("clt_paga_itbis").trimmed().toUpper();
    gb_aplica_oferta = q.str("clt_aplica_oferta").trimmed().toUpper() == "S";
}

void TfproPrefacturas::editTdo_Codigo_ReferenciaExit()
{
    const QString tdo = editTdo_Codigo_Referencia->text().trimmed();
    editDocumentoReferencia->setText(tdo.isEmpty() ? QString() : BuscarTipoDocumento(tdo));
}

// ---- Breakdown ----

void TfproPrefacturas::GetTotalDesglose()
{
    prefactura::Desglose d;
    d.inicial = num::leer(editinicial->text());
    d.completivo = num::leer(editcompletivoinicial->text());
    d.venceCompletivo = editvencecompletivo->date();
    d.inicialNoPagado = num::leer(editinicialnopagado->text());
    d.venceInicialNoPagado = editvenceinicialnopagado->date();
    d.cuotas = editcuotas->text().trimmed().toInt();
    if (d.cuotas <= 0) editcuotas->setText("1");
    if (!prefactura::CalcularDesglose(totalNumero(tNeto), d)) return;
    editinicial->setText(num::formatearMonto(d.inicial));
    editcompletivoinicial->setText(d.inicial > 0 ? num::formatearMonto(d.completivo) : QString());
    editinicialnopagado->setText(d.inicial > 0 ? QString() : num::formatearMonto(d.inicialNoPagado));
    editrestante->setText(num::formatear(d.restante, report::kMascaraMonto));
    editmontocuota->setText(num::formatear(d.montoCuota, report::kMascaraMonto));
    if (!d.venceCompletivo.isValid()) editvencecompletivo->clear();
    if (!d.venceInicialNoPagado.isValid()) editvenceinicialnopagado->clear();
}

void TfproPrefacturas::btndesgloseClick()
{
    if (ls_dias_condicion <= 0) throw Rechazo(prefactura::kDesgloseContado);
    GetTotalDesglose();
    pnldesglose->show();
}

void TfproPrefacturas::btnverClick()
{
    fraprefacturas->setGeometry(rect());
    fraprefacturas->show();
    fraprefacturas->raise();
    fraprefacturas->btnbuscarClick();
}

void TfproPrefacturas::chkdeliveryClick()
{
    pnldelivery->setVisible(chkdelivery->isChecked());
}
