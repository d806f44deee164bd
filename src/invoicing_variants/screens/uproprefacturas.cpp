/*
 * Carries a pro-forma on screen from a blank form to its save: header checks as fields are left,
 * defaults, loading, and the import of a quotation. btnLimpiarClick is the way in: it empties the
 * screen, then opens the document handed over in the globals or identifies the operator and loads
 * the defaults. Exit checks refuse by throwing Rechazo with the focus moved, so code that fills
 * several fields wraps them in ui::guarded. ls_estado_documento leaves "P" when a loaded pro-forma
 * may no longer be saved, and ls_mon_referencia names the currency the reference prices are in.
 */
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

}  // namespace

// One table shared by the pro-forma windows, built on first use. The second static exists for its
// initialiser: the comma expression connects the printing once, before the table is first
// returned, and the cast to void keeps the unused flag from raising a warning.
AccionesPrefactura& TfproPrefacturas::acciones()
{
    static AccionesPrefactura a;
    static const bool impresion = (ConectarImpresionPrefactura(a), true);
    (void)impresion;
    return a;
}

// Returned by reference so that another way of identifying the operator can be put in place of the
// password form. GetContrasena treats an empty function as a refusal.
std::function<bool(QWidget*)>& TfproPrefacturas::identificarOperador()
{
    static std::function<bool(QWidget*)> f = [](QWidget* w) {
        return TFGetPassword::Identificar(w);
    };
    return f;
}

TfproPrefacturas::~TfproPrefacturas() = default;

// An action nobody connected does nothing.
void TfproPrefacturas::accion(const std::function<void(TfproPrefacturas&)>& a)
{
    if (a) a(*this);
}

// ---- Life cycle ----

void TfproPrefacturas::FormActivate()
{
    // A pro-forma handed over (the credit application, the invoice generation) is shown
    // whenever the window comes up with one; otherwise the first activation starts a new one.
    const bool entregado = !gs_tdo_codigo_doc.trimmed().isEmpty() && gi_numero_doc > 0 &&
                           LeerTipoFactura(Conexion(), gs_tdo_codigo_doc).tdo_tipo == "PF";
    // Coming back to the window with nothing handed over skips this, so what was typed stays.
    // activado_ is set before the clearing, so an activation that arrives while the operator is
    // being identified does not start a second one.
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
    // The close is queued because this runs inside btnLimpiarClick, often during the activation
    // itself: the window goes once those calls have returned, not underneath them.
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
    // ParametrosDefecto has already tried the default warehouse and currency; this and the next
    // block act only on a field that is still blank.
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
    // A missing parameter row or column reads as blank, so the flags compared with "S" below come
    // out false instead of failing.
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
    // Goes after the customer: its check compares the condition with the customer on screen and
    // with ls_cliente_defecto, both set just above.
    poner(editCpa_Codigo, col("par_cpa_codigo"), [this] { editCpa_CodigoExit(); });
    poner(editAlm_Codigo, gs_alm_default, [this] { editAlm_CodigoExit(); });
    poner(editmon_codigo, gs_mon_codigo, [this] { editmon_codigoExit(); });
    poner(editcaj_codigo, col("caj_codigo"), [this] { editcaj_codigoExit(); });

    if (gs_usr_codigo.trimmed().isEmpty()) return;
    // The join yields a row only for an operator assigned to the current company and location; the
    // same row brings the salesman and the right to change prices.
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
    // The save comes back only for a pending document: one loaded as authorised, already used or
    // rejected stays closed whoever signs in.
    if (ls_estado_documento == "P") habilitarGrabar(true);
    const QString ven = u.str("ven_codigo").trimmed();
    // An operator with a salesman of their own works under that code: the field is filled, locked
    // and left out of the tab order. For the next operator without one it opens again, so both
    // properties are set in either case.
    const bool fijo = !ven.isEmpty();
    if (fijo) poner(editVen_Codigo, ven, [this] { editVen_CodigoExit(); });
    editVen_Codigo->setReadOnly(fijo);
    editVen_Codigo->setFocusPolicy(fijo ? Qt::NoFocus : Qt::StrongFocus);
}

void TfproPrefacturas::mostrarInformacionArticulo()
{
    // One of the three settings is enough to show all the labels.
    const bool alguna = gs_presentar_precios == "S" || gs_presentar_costos == "S" ||
                        gs_presentar_existencia == "S";
    for (QLabel* l : informacionArticulo_) l->setVisible(alguna);
}

void TfproPrefacturas::habilitarGrabar(bool si)
{
    btnGrabar->setEnabled(si);
    btngrabarlimpiar->setEnabled(si);
}

// Locked once the pro-forma is saved or loaded, open while it is new: the quotation it came from
// can be chosen only before the first save.
void TfproPrefacturas::bloquearReferencia(bool bloqueada)
{
    for (QLineEdit* e : {editTdo_Codigo_Referencia, editPrf_Codigo_Referencia}) {
        e->setReadOnly(bloqueada);
        e->setFocusPolicy(bloqueada ? Qt::NoFocus : Qt::StrongFocus);
    }
}

void TfproPrefacturas::btnLimpiarClick()
{
    // The date fields are cast because a braced list needs a single element type for the loop to
    // deduce.
    for (QLineEdit* e :
         {editinicial, editcompletivoinicial, static_cast<QLineEdit*>(editvencecompletivo),
          editinicialnopagado, static_cast<QLineEdit*>(editvenceinicialnopagado), editrestante,
          editmontocuota})
        e->clear();
    gb_verificar_precio_ = gb_precio_armado_ = false;
    chkdelivery->setChecked(false);
    pnldelivery->hide();
    pnldesglose->hide();
    // Kept before limpiar and put back after escribirTotales has blanked the totals, so the item
    // count of the pro-forma just left stays in view.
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
    // With no customer on screen ITBIS is charged and offers apply, the same values
    // leerMarcasCliente gives a blank code.
    gs_clt_paga_itbis = "S";
    gb_aplica_oferta = true;
    ls_mon_referencia.clear();

    // Copied and emptied before the document is opened, so a load that fails, or the next
    // clearing, does not open it again.
    const QString tdo = gs_tdo_codigo_doc.trimmed();
    const qint64 numero = gi_numero_doc;
    gs_tdo_codigo_doc.clear();
    gi_numero_doc = 0;
    // A document handed over is opened without identifying the operator or loading the defaults;
    // in the other cases GetContrasena does both.
    if (!tdo.isEmpty() && numero >= 1 && cargaDocumentoEntregado()) {
        abrirPrefactura(tdo, numero);
        return;
    }
    GetContrasena();
}

// The type goes first because editPrf_CodigoExit looks the number up under the type on screen.
// Each exit is guarded on its own, so a refused type does not keep the number from being tried.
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
    // Cleared before the type is read: if the read is refused, or the type does not exist, the
    // former type's automatic authorisation must not carry over to this one.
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
    // Shown for information: the number the pro-forma really gets is the one GrabarPrefactura
    // leaves in it at the save.
    edittrs->setText(
        QString::number(ConsultarSiguienteNumero(Conexion(), tdo, "prefacturas", "prf_codigo")));
}

void TfproPrefacturas::editPrf_FechaExit()
{
    pantallafactura::VerificarFecha(editPrf_Fecha, prefactura::kFechaNoValida);
}

// The two customer flags have three outcomes. A blank code gives "S" and offers; a code not found
// leaves "N" and offers, with the focus back in the field; a customer found brings both from its
// record.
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
    // The condition comes next because it is judged against the customer just entered.
    editCpa_Codigo->setFocus();
}

void TfproPrefacturas::editclt_rncExit()
{
    CedulaContado r;
    try {
        // The check receives the registry query as a callback, which answers false when the number
        // is not found and otherwise hands back the registered name. The outcome then decides: a
        // registered number overwrites the customer's name, and one not registered is put to the
        // operator.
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
        // Carries no text, since the operator has just answered the question; the throw still
        // stops whatever ran this exit.
        throw Rechazo(QString());
    }
}

void TfproPrefacturas::editCpa_CodigoExit()
{
    // Set to 0 before any check, so a blank or refused condition counts as cash and
    // btndesgloseClick turns the breakdown down.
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
    // A second try because the fault lies elsewhere: a condition that cannot be read sends the
    // focus to the condition, one that does not suit the customer sends it to the customer.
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
    // A blank name means the warehouse was not found, refused without a text; one that exists but
    // belongs to another location gets its own message.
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
        // The last argument is true only for a new pro-forma, one whose number is still blank. The
        // shift was cleared above, so a refused register leaves none.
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
    // If the reference was just moved to this currency the factor is 1 and prices stay as they
    // are; otherwise the lines are converted from the currency they were entered in.
    RecalcularTasa();
}

void TfproPrefacturas::editmon_tasaExit()
{
    pantallafactura::MostrarConversion(lblConversion, editmon_codigo, editmon_tasa,
                                       totalNumero(tNeto));
}

// Works from the reference price of each line and not from the price shown, so repeated changes do
// not pile up rounding. A line entered at 1,000.00 and taken to another currency returns to
// exactly 1,000.00, because going back to the reference currency gives factor 1.
void TfproPrefacturas::RecalcularTasa()
{
    const QString mon = editmon_codigo->text().trimmed();
    double factor = 1;
    QString operador = "*";
    if (num::leer(editmon_tasa->text()) > 0 && !ls_mon_referencia.isEmpty() &&
        mon != ls_mon_referencia) {
        // gs_operador_tasa goes with the rate just obtained: it is read right after the call, and
        // no other conversion may come between the two.
        factor = ObtenerTasaConversion(mon, ls_mon_referencia, editPrf_Fecha->text());
        operador = gs_operador_tasa;
    }
    for (int r = 0; r < sgDetalle->rowCount(); ++r) {
        const QString referencia = sgDetalle->cells(cPrecioReferencia, r).trimmed();
        // Rows without a reference price, such as the blank entry row, keep what they show.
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

// Reads the flags alone, for loading a saved pro-forma, where editClt_CodigoExit would also move
// the focus. A customer that no longer exists keeps the defaults set here.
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
    // A breakdown that cannot be worked out leaves the fields as typed.
    if (!prefactura::CalcularDesglose(totalNumero(tNeto), d)) return;
    editinicial->setText(num::formatearMonto(d.inicial));
    // The payment completing the initial and the unpaid initial exclude each other on screen. With
    // an initial of 500 the first is shown and the second blanked; with an initial of 0 it is the
    // other way round.
    editcompletivoinicial->setText(d.inicial > 0 ? num::formatearMonto(d.completivo) : QString());
    editinicialnopagado->setText(d.inicial > 0 ? QString() : num::formatearMonto(d.inicialNoPagado));
    editrestante->setText(num::formatear(d.restante, report::kMascaraMonto));
    editmontocuota->setText(num::formatear(d.montoCuota, report::kMascaraMonto));
    if (!d.venceCompletivo.isValid()) editvencecompletivo->clear();
    if (!d.venceInicialNoPagado.isValid()) editvenceinicialnopagado->clear();
}

void TfproPrefacturas::btndesgloseClick()
{
    // The days come from the last check of the payment condition; 0 means cash, with nothing to
    // spread over instalments.
    if (ls_dias_condicion <= 0) throw Rechazo(prefactura::kDesgloseContado);
    GetTotalDesglose();
    pnldesglose->show();
}

void TfproPrefacturas::btnverClick()
{
    // The search frame covers the whole screen and runs its search at once.
    fraprefacturas->setGeometry(rect());
    fraprefacturas->show();
    fraprefacturas->raise();
    fraprefacturas->btnbuscarClick();
}

void TfproPrefacturas::chkdeliveryClick()
{
    pnldelivery->setVisible(chkdelivery->isChecked());
}

// ---- Save, load and import ----

prefactura::Prefactura TfproPrefacturas::prefacturaEnPantalla() const
{
    prefactura::Prefactura p;
    p.tdo_codigo = editTdo_codigo->text().trimmed();
    // A blank number reads as 0, which is how a new pro-forma goes to the save.
    p.prf_codigo = editPrf_Codigo->text().trimmed().toLongLong();
    prefactura::Encabezado& e = p.e;
    // A reference number without its type is not taken.
    if (!editTdo_Codigo_Referencia->text().trimmed().isEmpty()) {
        e.tdo_codigo_referencia = editTdo_Codigo_Referencia->text().trimmed();
        e.prf_codigo_referencia = editPrf_Codigo_Referencia->text().trimmed().toLongLong();
    }
    e.prf_fecha = editPrf_Fecha->date();
    e.clt_codigo = editClt_Codigo->text().trimmed();
    e.nombre_cliente = editCliente->text();
    e.direccion_cliente = editclt_direccion->text();
    e.telefono_cliente = editclt_telefono->text();
    e.rnc_cliente = editclt_rnc->text();
    e.ven_codigo = editVen_Codigo->text().trimmed();
    e.cpa_codigo = editCpa_Codigo->text().trimmed();
    e.alm_codigo = editAlm_Codigo->text().trimmed();
    e.caj_codigo = editcaj_codigo->text().trimmed();
    e.prf_concepto = editPrf_Concepto->text();
    // The totals are read from the screen, not worked out here, so they are only as fresh as the
    // last recalculation.
    e.prf_bruto = totalNumero(tBruto);
    e.prf_descuento = totalNumero(tDescuento);
    e.prf_subtotal = totalNumero(tSubtotal);
    e.prf_impuesto = totalNumero(tImpuesto);
    e.prf_neto = totalNumero(tNeto);
    e.mon_codigo = editmon_codigo->text().trimmed();
    e.mon_tasa = num::leer(editmon_tasa->text());
    e.prf_orden = mmoOrden->toPlainText();
    e.prf_delivery = chkdelivery->isChecked() ? "S" : "N";
    e.prf_inicial = num::leer(editinicial->text());
    e.prf_completivo_inicial = num::leer(editcompletivoinicial->text());
    e.prf_vence_completivo_inicial = editvencecompletivo->date();
    e.prf_inicial_nopagado = num::leer(editinicialnopagado->text());
    e.prf_vence_inicial_nopagado = editvenceinicialnopagado->date();
    e.prf_monto_cuota = num::leer(editmontocuota->text());
    e.prf_cantidad_cuotas = editcuotas->text().trimmed().toInt();
    // Rows without a description are left out, among them the spare one kept at the end for
    // typing.
    for (int r = 0; r < sgDetalle->rowCount(); ++r)
        if (!sgDetalle->cells(cDescripcion, r).trimmed().isEmpty()) p.lineas << lineaDeFila(r);
    p.contado = contado;
    return p;
}

// Goes from the cheapest check to the write: number, required fields, type, state, recalculation,
// save, and at last the authorisation. False means the process did not end well, and gb_grabado
// turns true only when every step has passed.
bool TfproPrefacturas::grabar()
{
    gb_grabado = false;
    prefactura::Prefactura p = prefacturaEnPantalla();
    const QString numero = editPrf_Codigo->text().trimmed();
    // Starts true so that a blank number passes as a new pro-forma. "12a" fails the conversion and
    // "0" is not above zero: both are refused as not found.
    bool ok = true;
    if (!numero.isEmpty() && !(numero.toLongLong(&ok) > 0 && ok)) {
        editPrf_Codigo->setFocus();
        throw Rechazo(prefactura::kNoEncontrada);
    }
    if (const auto falta = prefactura::VerificarPrefactura(p)) {
        using C = prefactura::Campo;
        switch (falta->campo) {
            case C::Tipo:
                editTdo_codigo->setFocus();
                break;
            case C::Fecha:
                editPrf_Fecha->setFocus();
                break;
            case C::Almacen:
                editAlm_Codigo->setFocus();
                break;
            case C::Cliente:
                editCliente->setFocus();
                break;
            case C::Vendedor:
                editVen_Codigo->setFocus();
                break;
            case C::Lineas:
                sgDetalle->setFocus();
                sgDetalle->setCurrentCell(falta->fila, cCantidad);
                break;
            case C::VendedorLinea:
                sgDetalle->setFocus();
                sgDetalle->setCurrentCell(falta->fila, cLibre);
                break;
        }
        ui::informar(falta->texto);
        return false;
    }
    // Read again because the authorisation below depends on gb_tdo_autorizar, which must be that
    // of the type being saved. A type refused now throws and stops the save.
    editTdo_codigoExit();
    if (ls_estado_documento == "A") return false;
    if (recalcularAntesDeGrabar() && !recalcular(true)) return false;
    // The recalculation may have rewritten prices and totals on screen, so the copy taken for the
    // checks is out of date.
    p = prefacturaEnPantalla();
    if (!prefactura::GrabarPrefactura(Conexion(), p)) return false;
    // With its number on screen the document is no longer new: saving again sends this number
    // instead of 0.
    editPrf_Codigo->setText(QString::number(p.prf_codigo));
    bloquearReferencia(true);
    // A database error here returns false with gb_grabado still false, so "save and clear" keeps
    // the document in view and documentoGrabado is not emitted. Once authorised, the pro-forma
    // cannot be saved again from this screen.
    if (gb_tdo_autorizar && acciones().autorizarAlGrabar) {
        try {
            acciones().autorizarAlGrabar(*this);
        } catch (const db::Error& e) {
            // The pro-forma stays saved as pending; only its authorisation failed.
            ui::mostrarError("Proceso Cancelado debido al siguiente mensaje: " + e.text());
            return false;
        }
        habilitarGrabar(false);
    }
    ui::informar(prefactura::kGrabado);
    gb_grabado = true;
    Q_EMIT documentoGrabado(p.prf_codigo);
    return true;
}

void TfproPrefacturas::btnGrabarClick()
{
    grabar();
}

void TfproPrefacturas::btngrabarlimpiarClick()
{
    if (grabar() && gb_grabado) btnLimpiarClick();
}

void TfproPrefacturas::btnImprimirClick()
{
    accion(acciones().imprimir);
}

void TfproPrefacturas::editPrf_CodigoExit()
{
    const QString texto = editPrf_Codigo->text().trimmed();
    // Blanking the number turns the screen back to a new pro-forma: the reference is emptied and
    // opened, but the save returns only if the state is still "P".
    if (texto.isEmpty()) {
        if (ls_estado_documento == "P") habilitarGrabar(true);
        bloquearReferencia(false);
        editTdo_Codigo_Referencia->clear();
        editDocumentoReferencia->clear();
        editPrf_Codigo_Referencia->clear();
        return;
    }
    bool ok = false;
    const qint64 numero = texto.toLongLong(&ok);
    std::optional<prefactura::Prefactura> p;
    // Only a whole number above 0 reaches the query; other text ends in the same refusal as a
    // number that does not exist.
    if (ok && numero > 0)
        p = prefactura::LeerPrefactura(Conexion(), editTdo_codigo->text(), numero);
    if (!p) {
        editPrf_Codigo->setFocus();
        throw Rechazo(prefactura::kNoEncontrada);
    }
    mostrarPrefactura(*p);
}

void TfproPrefacturas::mostrarPrefactura(const prefactura::Prefactura& p)
{
    const prefactura::Encabezado& e = p.e;
    bloquearReferencia(true);
    // Starts as pending with the save open; the three checks below close it. They run one after
    // another, so a pro-forma both authorised and rejected gives two notices and ends as "N".
    ls_estado_documento = "P";
    habilitarGrabar(true);
    chkdelivery->setChecked(e.prf_delivery.trimmed().toUpper() == "S");
    if (e.prf_indicador_autorizada == "S") {
        ui::informar(prefactura::kAutorizada);
        habilitarGrabar(false);
        ls_estado_documento = "A";
    }
    if (e.prf_estado == "A") {
        ui::informar(prefactura::kActualizada);
        habilitarGrabar(false);
        ls_estado_documento = "A";
    }
    if (e.prf_estado == "R") {
        ui::informar(prefactura::kRechazada);
        habilitarGrabar(false);
        ls_estado_documento = "N";
    }
    editTdo_Codigo_Referencia->setText(e.tdo_codigo_referencia);
    editTdo_Codigo_ReferenciaExit();
    editPrf_Codigo_Referencia->setText(
        e.prf_codigo_referencia > 0 ? QString::number(e.prf_codigo_referencia) : QString());
    editPrf_Fecha->setDate(e.prf_fecha);
    editClt_Codigo->setText(e.clt_codigo);
    // Takes the place of the customer exit, so the name, telephone and address shown are the
    // stored ones and the focus does not jump in the middle of the load.
    leerMarcasCliente(e.clt_codigo);
    editCliente->setText(e.nombre_cliente);
    editclt_telefono->setText(e.telefono_cliente);
    editclt_rnc->setText(e.rnc_cliente);
    editclt_direccion->setText(e.direccion_cliente);
    editVen_Codigo->setText(e.ven_codigo);
    // Guarded like the other exits of the load: a salesman, condition or warehouse refused today
    // must not leave the rest of the saved document unshown.
    ui::guarded([this] { editVen_CodigoExit(); });
    editcaj_codigo->setText(e.caj_codigo);
    editCpa_Codigo->setText(e.cpa_codigo);
    ui::guarded([this] { editCpa_CodigoExit(); });
    editAlm_Codigo->setText(e.alm_codigo);
    ui::guarded([this] { editAlm_CodigoExit(); });
    editPrf_Concepto->setText(e.prf_concepto);
    editmon_codigo->setText(e.mon_codigo);
    // The stored rate is written directly, without the currency exit, which would look the rate up
    // anew and convert the lines.
    editmon_tasa->setText(num::formatearTasa(e.mon_tasa));
    // The stored prices are the loaded currency's: a later change converts from it.
    ls_mon_referencia = e.mon_codigo.trimmed();
    mmoOrden->setPlainText(e.prf_orden);
    editinicial->setText(e.prf_inicial > 0 ? num::formatearMonto(e.prf_inicial) : QString());
    editcompletivoinicial->setText(
        e.prf_completivo_inicial > 0 ? num::formatearMonto(e.prf_completivo_inicial) : QString());
    editinicialnopagado->setText(e.prf_inicial_nopagado > 0 ? num::formatearMonto(e.prf_inicial_nopagado)
                                                            : QString());
    editmontocuota->setText(e.prf_monto_cuota > 0 ? num::formatearMonto(e.prf_monto_cuota) : QString());
    editcuotas->setText(QString::number(e.prf_cantidad_cuotas > 0 ? e.prf_cantidad_cuotas : 1));
    editvencecompletivo->setDate(e.prf_vence_completivo_inicial);
    editvenceinicialnopagado->setDate(e.prf_vence_inicial_nopagado);
    contado = p.contado;

    sgDetalle->reset(0);
    // One row more than the lines, left blank for typing: 3 lines give 4 rows.
    sgDetalle->setRowCount(static_cast<int>(p.lineas.size()) + 1);
    for (int i = 0; i < p.lineas.size(); ++i) {
        escribirFila(i, p.lineas.at(i));
        // As loaded, column 18 is the price-change flag again.
        sgDetalle->setCells(cModificarPrecio, i, p.lineas.at(i).art_modificar_precio);
        // Price and reference start equal, both in the stored currency, so RecalcularTasa has a
        // base to convert from.
        sgDetalle->setCells(cPrecioReferencia, i, sgDetalle->cells(cPrecio, i));
    }
    // The stored totals are shown as they are, with no recalculation on loading. Only the cost is
    // summed from the lines: 2 units at 150 and 1 at 40 give 340.
    TotalesFactura t;
    t.lineas = static_cast<int>(p.lineas.size());
    t.bruto = e.prf_bruto;
    t.descuento = e.prf_descuento;
    t.subtotal = e.prf_subtotal;
    t.impuesto = e.prf_impuesto;
    t.neto = e.prf_neto;
    for (const prefactura::Linea& l : p.lineas)
        t.costo += l.l.dfa_costo_unitario * l.l.dfa_cantidad;
    escribirTotales(t);
    // After the totals, because the converted amount it shows comes from the net on screen.
    editmon_tasaExit();
    editClt_Codigo->setFocus();
    trasMostrarPrefactura(p);
}

void TfproPrefacturas::editPrf_Codigo_ReferenciaExit()
{
    const QString tdo = editTdo_Codigo_Referencia->text().trimmed();
    const QString texto = editPrf_Codigo_Referencia->text().trimmed();
    // The import is for new pro-formas: on a saved one, leaving this field must not replace the
    // lines.
    if (tdo.isEmpty() || texto.isEmpty() || !editPrf_Codigo->text().trimmed().isEmpty()) return;
    bool ok = false;
    const qint64 numero = texto.toLongLong(&ok);
    // A number that is not valid becomes a "not found" result without a query, so the handling
    // below is the same for both.
    const prefactura::Cotizacion cot =
        ok && numero > 0 ? prefactura::LeerCotizacion(Conexion(), tdo, numero)
                         : prefactura::Cotizacion{prefactura::kCotizacionNoEncontrada};
    if (!cot.error.isEmpty()) {
        // A rejected quotation gives its notice without pulling the focus back; the other errors
        // return to the number.
        if (cot.error != prefactura::kCotizacionRechazada) editPrf_Codigo_Referencia->setFocus();
        ui::informar(cot.error);
        return;
    }
    const prefactura::Encabezado& e = cot.e;
    editClt_Codigo->setText(e.clt_codigo);
    ui::guarded([this] { editClt_CodigoExit(); });
    // Written after the customer exit, which has just put the name from the customer's record: the
    // quotation's own name prevails.
    editCliente->setText(e.nombre_cliente);
    contado.direccion = cot.direccion;
    contado.telefono = cot.telefono;
    editVen_Codigo->setText(e.ven_codigo);
    ui::guarded([this] { editVen_CodigoExit(); });
    editCpa_Codigo->setText(e.cpa_codigo);
    ui::guarded([this] { editCpa_CodigoExit(); });
    editAlm_Codigo->setText(e.alm_codigo);
    ui::guarded([this] { editAlm_CodigoExit(); });
    editPrf_Concepto->setText(e.prf_concepto);
    if (!e.mon_codigo.isEmpty()) {
        editmon_codigo->setText(e.mon_codigo);
        ui::guarded([this] { editmon_codigoExit(); });
        // The currency exit has put the rate for the date on screen; a quotation that carries a
        // rate of its own replaces it.
        if (e.mon_tasa > 0) editmon_tasa->setText(num::formatearTasa(e.mon_tasa));
    }

    sgDetalle->reset(0);
    sgDetalle->setRowCount(static_cast<int>(cot.lineas.size()) + 1);
    for (int i = 0; i < cot.lineas.size(); ++i) {
        escribirFila(i, cot.lineas.at(i));
        // Copied from the price as written to the grid, so later currency changes start from the
        // quoted price.
        sgDetalle->setCells(cPrecioReferencia, i, sgDetalle->cells(cPrecio, i));
        // Reference, unit, delivery mark, stock, cost and limits come when the article cell is
        // passed again.
        for (int c : {cReferencia, cUnm, cRetiro, cControla, cExistencia, cCosto, cCantidadBase,
                      cDescuentoMaximo, cModificarPrecio, cCostoBase, cFactor})
            sgDetalle->setCells(c, i, QString());
    }
    // The quotation's prices are kept in its currency.
    ls_mon_referencia = editmon_codigo->text().trimmed();
    // The quotation's own totals are shown, not a new calculation. The cost is not filled in,
    // since the cost cells of the lines have just been blanked.
    TotalesFactura t;
    t.lineas = static_cast<int>(cot.lineas.size());
    t.bruto = e.prf_bruto;
    t.descuento = e.prf_descuento;
    t.subtotal = e.prf_subtotal;
    t.impuesto = e.prf_impuesto;
    t.neto = e.prf_neto;
    escribirTotales(t);
    editmon_tasaExit();
    trasImportarCotizacion();
}
