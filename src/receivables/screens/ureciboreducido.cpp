/*
 * Builds a compact receipt form with a header, a grid of documents, a balance list and a payment
 * breakdown laid over the header, and moves data between those widgets and the receipt structures.
 * Leaving a header field resolves its code to a name and sets the state that later steps use, such
 * as the document type, the cash box shift and the related-client flag. recoger() gathers the
 * widgets into a ReciboAGrabar, and mostrarDocumento() goes the other way with a stored document.
 * Accepting the breakdown checks it against the net amount before the save starts. Failed checks
 * put the focus on the field concerned and throw Rechazo, which ui::guarded handles around the
 * accept button and while a document is loaded.
 */
#include "receivables/screens/ureciboreducido.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "receivables/impresionrecibo.h"
#include "receivables/screens/paneldesglose.h"
#include "receivables/transaccionescxc.h"

namespace {

// Focus is set first because the throw ends the function. It never returns normally, so callers
// can use the value they have just checked without an else branch.
void focoYRechazo(QWidget* w, const QString& mensaje)
{
    if (w) w->setFocus();
    throw Rechazo(mensaje);
}

}  // namespace

TFReciboReducido::TFReciboReducido(const QString& nombreForma, const QString& titulo,
                                   QWidget* parent)
    : TFormaDocumento(nombreForma, titulo, parent)
{
    ui::Fields f(cabecera());
    agregarTipoNumero(f, "Tipo Docmto", "Número", "editcxc_codigo");
    // agregarTipoNumero has to run before these copies, since it creates the editors that the base
    // pointers refer to. Both names then point to one widget, and a change through either is seen
    // through the other.
    edittdo_codigo = editTdo_codigo;
    edittdo_codigo->setObjectName("edittdo_codigo");
    editdocumento->setObjectName("editDocumento");
    editcxc_codigo = editNumero;
    editcxc_fecha = f.date("Fecha", "editcxc_fecha");
    editcxc_fecha_vence = f.date("Fecha Vence", "editcxc_fecha_vence");
    editcxc_concepto = f.edit("Concepto", "editcxc_concepto", {.maxLength = 100});
    editcxc_referencia = f.edit("Referencia", "editcxc_referencia", {.width = 200, .maxLength = 50});
    editNetoAplicar = f.edit("Neto Aplicar", "editNetoAplicar", {.width = 120, .right = true});
    editaplicado = f.edit("Aplicado", "editaplicado", {.readOnly = true, .width = 120, .right = true});
    editpendienteaplicar = f.edit("Pendiente Aplicar", "editpendienteaplicar",
                                  {.readOnly = true, .width = 120, .right = true});
    editcaj_codigo = f.edit("Caja", "editcaj_codigo", {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editcaja = f.beside("editcaja", {.readOnly = true, .width = 200});
    editmon_codigo = f.edit("Moneda", "editmon_codigo", {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editmon_tasa = f.beside("editmon_tasa", {.readOnly = true, .width = 80, .right = true});
    editclt_codigo = f.edit("Cliente", "editclt_codigo", {.lookup = true, .upper = true, .width = 100, .maxLength = 20});
    editclt_nombre = f.beside("editclt_nombre", {.readOnly = true, .width = 250});
    editclt_direccion = f.edit("Dirección", "editclt_direccion", {.readOnly = true});
    editclt_rnc = f.edit("RNC", "editclt_rnc", {.readOnly = true, .width = 120});
    editclt_telefono = f.edit("Teléfono", "editclt_telefono", {.readOnly = true, .width = 120});
    editcob_codigo = f.edit("Cobrador", "editcob_codigo", {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editCobrador = f.beside("editCobrador", {.readOnly = true, .width = 200});
    editven_codigo = f.edit("Vendedor", "editven_codigo", {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editvendedor = f.beside("editvendedor", {.readOnly = true, .width = 200});
    btnBalance = f.button("Balance", "btnBalance");
    // Stays off until edittdo_codigoExit accepts a type, and goes off again each time the type is
    // being checked.
    btnBalance->setEnabled(false);

    using C = ColumnaDocumento;
    // The order of this list has to agree with the column constants that lineas() and
    // escribirLinea() use; inserting a column in the middle shifts every value after it. The
    // unnamed columns at the end carry data of the line that the user is not meant to edit.
    definirColumnas({{"Tipo", C::Codigo, 45, {}, false, "tdo_codigo"},
                     {"Número", C::Codigo, 70},
                     {"Pagaré", C::Codigo, 55},
                     {"Fecha Vence", C::Fecha, 80},
                     {"Pendiente", C::Monto, 90, "#,###,##0.00", true},
                     {"Cargo", C::Monto, 80, "##,##0.00"},
                     {"Descto", C::Monto, 80, "##,##0.00"},
                     {"Aplicado", C::Monto, 90, "#,###,##0.00"},
                     {"Balance Actual", C::Monto, 95, "###,###,##0.00"},
                     {"", C::Texto, -1},
                     {"", C::Texto, -1},
                     {"", C::Texto, -1},
                     {"", C::Texto, -1}});
    sgBalance = listaSeleccion();
    sgBalance->setColumnCount(11);
    sgBalance->setCaptions({"Tipo", "Número", "Pagaré", "Fecha Vence", "Pendiente", "Cargo", "",
                            "", "Total", "Referencia", ""});
    for (int c : {6, 10}) sgBalance->setColWidth(c, -1);
    // Every column is read-only because the rows of this list are picked, not edited.
    for (int c = 0; c < 11; ++c) sgBalance->setReadOnlyColumn(c);
    for (int c : {1, 2, 4, 5, 7, 8}) sgBalance->setRightAligned(c);
    sgBalance->setToolTip("Haga Doble Click para seleccionar o Retornar");
    sgBalance->reset(0);

    // The payment breakdown, laid over the header.
    panelFormas_pago = new QGroupBox("Formas de Pago", this);
    panelFormas_pago->setObjectName("panelFormas_pago");
    // The panel is a child of the form, outside any layout, so that abrirDesglose can move it over
    // the header. Without its own background the fields underneath would show through.
    panelFormas_pago->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(panelFormas_pago);
    auto* cab = new QWidget(panelFormas_pago);
    ui::Fields fp(cab);
    editMontoFactura = fp.edit("Monto Total", "editMontoFactura", {.readOnly = true, .width = 120, .right = true});
    editValorPagado = fp.edit("Recibido", "editValorPagado", {.width = 120, .right = true});
    editDevuelta = fp.edit("Cambio", "editDevuelta", {.readOnly = true, .width = 120, .right = true});
    v->addWidget(cab);
    using P = TPanelDesglose;
    desglose = new TPanelDesglose({P::Codigo, P::Descripcion, P::Monto, P::Moneda, P::Tasa,
                                   P::Numero, P::Aprobacion, P::PItbis, P::Itbis, P::PCargo,
                                   P::Cargo, P::Cuenta, P::CuentaPrima},
                                  panelFormas_pago);
    sgDesglose = desglose->sgDesglose;
    sgDesglose->setCaptions({"Codigo", "Descripcion", "Monto", "Moneda", "Tasa", "Numero/Lote",
                             "Aprobacion"});
    // Passed as a function and not as a value, so the breakdown gets the date the form holds at
    // the moment it asks.
    desglose->fecha = [this] { return fecha(); };
    // The card ITBIS applies to forms with a surcharge, on the amount itself.
    desglose->calcularCargos = [this](FormaPagoRecibo& fila) {
        // Both amounts are taken from the payment itself, not one on top of the other. A payment
        // of 1,000 with a 3% surcharge and a card rate of 2 gives a charge of 30.00 and ITBIS of
        // 20.00; with no surcharge both are 0. The card rate is read when this runs, so
        // leerUsuarioYTarjeta has to have loaded it by then.
        fila.porcientoItbis = fila.porcientoCargo > 0 ? lr_itbis_tarjeta_ : 0.0;
        fila.montoCargo = num::redondearMonto(fila.monto * fila.porcientoCargo / 100.0);
        fila.montoItbis = num::redondearMonto(fila.monto * fila.porcientoItbis / 100.0);
    };
    // Picking a form of payment fills only what is blank, so an amount already typed is kept.
    // Currency and rate are filled together, since a rate means nothing without its currency.
    desglose->formaElegida = [this](int row) {
        if (sgDesglose->cells(TPanelDesglose::Monto, row).trimmed().isEmpty())
            sgDesglose->setCells(TPanelDesglose::Monto, row,
                                 num::formatear(leer(editNetoAplicar), "###,###,##0.00"));
        if (sgDesglose->cells(TPanelDesglose::Moneda, row).trimmed().isEmpty()) {
            sgDesglose->setCells(TPanelDesglose::Moneda, row, editmon_codigo->text().trimmed());
            sgDesglose->setCells(TPanelDesglose::Tasa, row, editmon_tasa->text().trimmed());
        }
    };
    // Returns the first problem found in the row, in the order form of payment, amount, currency.
    // An empty text means the row is complete.
    desglose->validarFila = [](const FormaPagoRecibo& fila) -> QString {
        if (fila.fpa.trimmed().isEmpty()) return "Debe especificar un Forma de Pago";
        if (fila.monto <= 0) return "Debe especificar una Monto.";
        if (fila.mon.trimmed().isEmpty()) return "Debe especificar una moneda.";
        return {};
    };
    v->addWidget(desglose, 1);
    auto* botones = new QHBoxLayout;
    btnAceptar = new QPushButton("Aceptar", panelFormas_pago);
    btnAceptar->setObjectName("btnAceptar");
    btnCancelar = new QPushButton("Cancelar", panelFormas_pago);
    btnCancelar->setObjectName("btnCancelar");
    botones->addStretch(1);
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    v->addLayout(botones);
    panelFormas_pago->resize(640, 260);
    panelFormas_pago->hide();

    ui::onExit(editcxc_fecha, [this] { editcxc_fechaExit(); });
    ui::onExit(editclt_codigo, [this] { editclt_codigoExit(); });
    ui::onExit(editcob_codigo, [this] { editcob_codigoExit(); });
    ui::onExit(editven_codigo, [this] { editven_codigoExit(); });
    ui::onExit(editcaj_codigo, [this] { editcaj_codigoExit(); });
    ui::onExit(editmon_codigo, [this] { editmon_codigoExit(); });
    ui::onExit(editValorPagado, [this] { editValorPagadoExit(); });
    ui::onExit(sgDesglose, [this] { sgDesgloseExit(); });
    // The accept handler can throw Rechazo, and an exception must not escape from a Qt slot, hence
    // the guard. Cancel only hides the panel and needs none.
    connect(btnAceptar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnAceptarClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    editcxc_fecha->setDate(QDate::currentDate());
    resize(980, 780);
}

TFReciboReducido::~TFReciboReducido()
{
    // The handlers capture this form. The child widgets are destroyed later, by the base class,
    // when the members of this class are already gone; a focus change at that point would
    // otherwise run a handler on a dead object.
    ui::dropExitHandlers(this);
}

// ---- Helpers ----

QDate TFReciboReducido::fecha() const
{
    return editcxc_fecha->date();
}

// A blank, zero or negative rate becomes 1, so the amounts converted with it are neither wiped out
// nor change sign.
double TFReciboReducido::tasa() const
{
    const double t = num::leer(editmon_tasa->text());
    return t > 0 ? t : 1.0;
}

// Rounds what the field holds, so comparisons between two fields work on amounts of the same
// precision as the ones ponerMonto writes.
double TFReciboReducido::leer(const QLineEdit* e) const
{
    return num::redondearMonto(num::leer(e->text()));
}

void TFReciboReducido::ponerMonto(QLineEdit* e, double valor, const QString& mascara)
{
    e->setText(num::formatear(num::redondearMonto(valor), mascara));
}

// Loads the card ITBIS rate of the company and the print permission of the user. Without a
// parameter row the rate is 0, which leaves card payments without ITBIS; without a user row the
// permission is "S".
void TFReciboReducido::leerUsuarioYTarjeta()
{
    db::Query f(Conexion());
    f.sql("select par_itbis_tarjeta from parametros_fac where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    lr_itbis_tarjeta_ = f.isEmpty() ? 0.0 : f.dbl("par_itbis_tarjeta");
    db::Query u(Conexion());
    u.sql("select usr_modificar_imprimir from usuarios where usr_codigo = :usr")
        .bind("usr", gs_usr_codigo)
        .open();
    ls_usr_modimp_ = u.isEmpty() ? "S" : u.str("usr_modificar_imprimir").trimmed();
}

// Reads the grid back into receipt lines, skipping the rows without data, so an entry row left
// blank at the end does not become a line. It mirrors escribirLinea: a column added to one has to
// be added to the other.
QList<LineaRecibo> TFReciboReducido::lineas() const
{
    QList<LineaRecibo> r;
    for (int row : filasConDatos()) {
        LineaRecibo l;
        l.tdo = sgDetalle->cells(cTipo, row).trimmed();
        l.cxc = sgDetalle->cells(cNumero, row).trimmed().toLongLong();
        l.pag = sgDetalle->cells(cPag, row).trimmed();
        // The typed date is normalized before it is parsed, since fromString accepts only the
        // exact dd/MM/yyyy form. A blank result gives an invalid QDate.
        const QString vence = ui::DateEdit::normalize(sgDetalle->cells(cVence, row));
        l.vence = vence.isEmpty() ? QDate() : QDate::fromString(vence, "dd/MM/yyyy");
        l.pendiente = numero(cPendiente, row);
        l.moraCobrada = numero(cCargo, row);
        l.descuento = numero(cDescto, row);
        l.aplicado = numero(cAplicado, row);
        l.balanceActual = numero(cBalance, row);
        l.balanceFactura = numero(cBalanceFactura, row);
        l.mon = sgDetalle->cells(cMoneda, row).trimmed();
        r << l;
    }
    return r;
}

// Writes one line into the grid and adds rows when the index is past the end, so callers can fill
// an emptied grid from row 0 upwards.
void TFReciboReducido::escribirLinea(int row, const LineaRecibo& l)
{
    if (sgDetalle->rowCount() <= row) sgDetalle->setRowCount(row + 1);
    auto m = [](double v) { return num::formatear(num::redondearMonto(v), "#,###,##0.00"); };
    sgDetalle->setCells(cTipo, row, l.tdo);
    // The condition groups as (NULO or a number other than 0), then the choice. Document 0
    // therefore shows as blank, except on a "NULO" line, where the 0 is written out.
    sgDetalle->setCells(cNumero, row, l.tdo == "NULO" || l.cxc ? QString::number(l.cxc) : QString());
    sgDetalle->setCells(cPag, row, l.pag);
    sgDetalle->setCells(cVence, row, l.vence.toString("dd/MM/yyyy"));
    sgDetalle->setCells(cPendiente, row, m(l.pendiente));
    sgDetalle->setCells(cCargo, row, m(l.moraCobrada));
    sgDetalle->setCells(cDescto, row, m(l.descuento));
    sgDetalle->setCells(cAplicado, row, m(l.aplicado));
    sgDetalle->setCells(cBalance, row, m(l.balanceActual));
    sgDetalle->setCells(cMoneda, row, l.mon);
    sgDetalle->setCells(cBalanceFactura, row, m(l.balanceFactura));
}

// Copies the form into a receipt without judging it; the only failure is a type that cannot be
// found, which returns nullopt. Callers have to test the result before using it.
std::optional<ReciboAGrabar> TFReciboReducido::recoger()
{
    ReciboAGrabar r;
    const auto tipo = LeerTipoDocumentoCxc(Conexion(), gs_cia_codigo, edittdo_codigo->text().trimmed());
    if (!tipo) return std::nullopt;
    r.tipo = *tipo;
    r.numero = editcxc_codigo->text().trimmed().toLongLong();
    r.fecha = fecha();
    r.fechaVence = editcxc_fecha_vence->date();
    r.referencia = editcxc_referencia->text().trimmed();
    r.clt = editclt_codigo->text().trimmed();
    r.cltNombre = editclt_nombre->text().trimmed();
    r.cob = editcob_codigo->text().trimmed();
    r.ven = editven_codigo->text().trimmed();
    r.caj = editcaj_codigo->text().trimmed();
    r.turno = ls_turno_;
    r.concepto = editcxc_concepto->text().trimmed();
    r.mon = editmon_codigo->text().trimmed();
    // The rate is read without leer(), which would round it like an amount, and without tasa(),
    // which would turn a missing rate into 1. The receipt gets what the field really says.
    r.tasa = num::leer(editmon_tasa->text());
    r.neto = leer(editNetoAplicar);
    r.aplicado = leer(editaplicado);
    r.pendienteAplicar = leer(editpendienteaplicar);
    r.relacionado = gb_cgr_relacionado;
    r.lineas = lineas();
    r.formasPago = desglose->filas();
    return r;
}

// Turns a refusal into focus on the matching widget plus the message. It does not return, so the
// code after a call runs only when there was no refusal. A problem with the lines goes to the net
// amount and not to the grid.
void TFReciboReducido::rechazar(const RechazoRecibo& r)
{
    using C = CampoRecibo;
    QWidget* foco = nullptr;
    switch (r.campo) {
    case C::Tipo: foco = edittdo_codigo; break;
    case C::Fecha: foco = editcxc_fecha; break;
    case C::FechaVence: foco = editcxc_fecha_vence; break;
    case C::Cliente: foco = editclt_codigo; break;
    case C::Cobrador: foco = editcob_codigo; break;
    case C::Vendedor: foco = editven_codigo; break;
    case C::Caja: foco = editcaj_codigo; break;
    case C::Moneda: foco = editmon_codigo; break;
    case C::Numero: foco = editcxc_codigo; break;
    case C::Concepto: foco = editcxc_concepto; break;
    case C::Lineas: foco = editNetoAplicar; break;
    }
    focoYRechazo(foco, r.mensaje);
    throw Rechazo(r.mensaje);  // not reached
}

// Shows a stored document. tdo_tipo_ has to be set beforehand, because it decides whether the
// lines are shown and where the net comes from.
void TFReciboReducido::mostrarDocumento(const db::Row& h, const QList<LineaRecibo>& filas)
{
    editcxc_fecha->setDate(h.date("cxc_fecha"));
    editcxc_referencia->setText(h.str("cxc_referencia").trimmed());
    editcxc_fecha_vence->setDate(h.date("cxc_fecha_vence"));
    editcxc_concepto->setText(h.str("cxc_concepto").trimmed());
    editcob_codigo->setText(h.str("cob_codigo").trimmed());
    // Setting the text does not fire the exit handler, so it is called by hand to fill in the
    // name. The guard around each call keeps one code that is refused from stopping the rest of
    // the document from loading.
    ui::guarded([this] { editcob_codigoExit(); });
    editclt_codigo->setText(h.str("clt_codigo").trimmed());
    ui::guarded([this] { editclt_codigoExit(); });
    // Set after the client on purpose of order: editclt_codigoExit may have put the client's own
    // seller here, and the one stored in the document has to replace it.
    editven_codigo->setText(h.str("ven_codigo").trimmed());
    ui::guarded([this] { editven_codigoExit(); });
    editcaj_codigo->setText(h.str("caj_codigo").trimmed());
    ui::guarded([this] { editcaj_codigoExit(); });
    // The exit handler of the currency is not called here. It would look up a conversion rate and
    // overwrite the one the document was saved with.
    editmon_codigo->setText(h.str("mon_codigo").trimmed());
    ponerMonto(editmon_tasa, h.dbl("mon_tasa"), "#,###,##0.00");
    double neto = h.dbl("cxc_monto_original");
    ponerMonto(editaplicado, neto);
    ponerMonto(editpendienteaplicar, 0);
    sgDetalle->reset(0);
    // "FT" and "OI" documents keep the original amount as net and show no lines. For the others
    // the net is rebuilt from the lines, applied plus charge: 1,000 with a charge of 50 and a
    // second line of 500 give 1,550.
    if (tdo_tipo_ != "FT" && tdo_tipo_ != "OI") {
        neto = 0;
        int row = 0;
        for (const LineaRecibo& l : filas) {
            escribirLinea(row++, l);
            neto += l.aplicado + l.moraCobrada;
        }
        // Leaves a blank row at the end for entry; lineas() skips it while it has no data.
        sgDetalle->ensureEntryRow();
    }
    ponerMonto(editNetoAplicar, neto);
}

// ---- Header ----

void TFReciboReducido::edittdo_codigoExit()
{
    // Everything that depends on the type is cleared before the checks. A blank or refused code
    // therefore leaves no type in force and the balance button off, instead of the state of the
    // previous type.
    tdo_tipo_.clear();
    tdo_debcre_.clear();
    btnBalance->setEnabled(false);
    editdocumento->clear();
    const QString codigo = edittdo_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    const auto tipo = LeerTipoDocumentoCxc(Conexion(), gs_cia_codigo, codigo);
    if (!tipo) focoYRechazo(edittdo_codigo, "El tipo de documento '" + codigo + "' no existe.");
    editdocumento->setText(tipo->descripcion);
    if (!tipo->afectaCxc)
        focoYRechazo(edittdo_codigo,
                     "El tipo de documento '" + codigo + "' no es válido en esta pantalla " +
                         "debido a que no tiene especificado que afecta cuentas por cobrar en "
                         "su configuración.");
    // This form takes "RI" and "OI" of either sign, but "FT" only when it is a credit type. A
    // debit "FT" exists and affects receivables, yet is refused here.
    const bool valido = tipo->tipo == "RI" || tipo->tipo == "OI" ||
                        (tipo->tipo == "FT" && tipo->credito);
    if (!valido)
        focoYRechazo(edittdo_codigo, "El tipo de documento '" + codigo +
                                         "' no es válido en esta pantalla. " +
                                         "Revise como está configurado e intente nuevamente.");
    // Assigned only after all checks have passed, so a non-empty tdo_tipo_ means an accepted type.
    tdo_tipo_ = tipo->tipo;
    tdo_debcre_ = tipo->credito ? "C" : "D";
    btnBalance->setEnabled(true);
}

void TFReciboReducido::editcxc_fechaExit()
{
    // Only a blank due date is filled, so one already typed survives a change of the document
    // date.
    if (tdo_tipo_ == "FT" && editcxc_fecha_vence->isBlank())
        editcxc_fecha_vence->setDate(fecha());
}

void TFReciboReducido::editclt_codigoExit()
{
    // The data of the previous client goes first, the related flag included, because recoger()
    // copies that flag into the receipt. A blank or unknown code then leaves nothing of the old
    // client behind.
    editclt_nombre->clear();
    editclt_direccion->clear();
    editclt_rnc->clear();
    editclt_telefono->clear();
    aFechaUltPago_ = QDate();
    gb_cgr_relacionado = false;
    const QString codigo = editclt_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    db::Row clt;
    editclt_nombre->setText(BuscarCliente(codigo, &clt));
    if (clt.isEmpty()) return;
    editclt_direccion->setText(clt.str("clt_direccion").trimmed());
    editclt_rnc->setText(clt.str("clt_rnc").trimmed());
    editclt_telefono->setText(clt.str("clt_telefono").trimmed());
    aFechaUltPago_ = clt.date("clt_fecha_ultimo_pago");
    gb_cgr_relacionado = ClienteRelacionadoCodigo(Conexion(), codigo);
    // The client's collector and seller are only defaults: a code already in the field stays. The
    // exit methods are called directly because setText does not trigger them, and the names would
    // stay blank.
    if (editcob_codigo->text().trimmed().isEmpty()) {
        editcob_codigo->setText(clt.str("cob_codigo").trimmed());
        editcob_codigoExit();
    }
    if (editven_codigo->text().trimmed().isEmpty()) {
        editven_codigo->setText(clt.str("ven_codigo").trimmed());
        editven_codigoExit();
    }
}

void TFReciboReducido::editcob_codigoExit()
{
    editCobrador->clear();
    const QString codigo = editcob_codigo->text().trimmed();
    if (!codigo.isEmpty()) editCobrador->setText(BuscarCobrador(codigo));
}

void TFReciboReducido::editven_codigoExit()
{
    editvendedor->clear();
    const QString codigo = editven_codigo->text().trimmed();
    if (!codigo.isEmpty()) editvendedor->setText(BuscarVendedor(codigo));
}

void TFReciboReducido::editcaj_codigoExit()
{
    // The shift is cleared first and set on the last line, so a box that is blank, unknown or
    // refused leaves the receipt without a shift.
    ls_turno_.clear();
    editcaja->clear();
    const QString codigo = editcaj_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    db::Row caja;
    editcaja->setText(BuscarCaja(codigo, &caja));
    if (caja.isEmpty()) focoYRechazo(editcaj_codigo, "Caja no encontrada.");
    // A box that is not open is refused only while the document has no number. A stored receipt
    // can still be shown after its box has closed, and then takes the shift the box has now.
    if (caja.str("caj_estado").trimmed() != "A" && editcxc_codigo->text().trimmed().isEmpty())
        focoYRechazo(editcaj_codigo, "Esta caja no esta abierta.");
    ls_turno_ = caja.str("caj_turno").trimmed();
}

void TFReciboReducido::editmon_codigoExit()
{
    const QString codigo = editmon_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    // The company's own currency is fixed at 1 without a lookup; any other is converted at the
    // document's date, not at today's.
    const double t = codigo == gs_mon_codigo.trimmed()
                         ? 1.0
                         : ObtenerTasaConversion(codigo, gs_mon_codigo, fecha().toString("dd/MM/yyyy"));
    ponerMonto(editmon_tasa, t, "##0.00");
}

// ---- Payment breakdown ----

void TFReciboReducido::abrirDesglose(const QList<FormaPagoRecibo>& guardadas)
{
    // The position is relative to the form. raise() puts the panel above its sibling widgets,
    // which would otherwise be able to cover it.
    panelFormas_pago->move(57, 59);
    panelFormas_pago->show();
    panelFormas_pago->raise();
    ponerMonto(editMontoFactura, leer(editNetoAplicar), "###,###,##0.00");
    // With no stored payments the rows are left alone, so what was typed before a cancel is still
    // there when the panel opens again.
    if (!guardadas.isEmpty()) desglose->mostrar(guardadas);
    sgDesglose->ensureEntryRow();
    sgDesglose->setFocus();
}

// Checks the breakdown as a whole: first repeated forms of payment, then the total. On a failure
// the focus returns to the grid before the throw, so the user stays where the correction is made.
void TFReciboReducido::sgDesgloseExit()
{
    if (const auto repetida = FormaPagoRepetida(desglose->filas())) {
        sgDesglose->setFocus();
        throw Rechazo(*repetida);
    }
    // The payments are added up with the company currency and the receipt's rate, so rows in
    // different currencies can be compared with the amount shown in the panel.
    // DesgloseReciboCuadra decides whether the two agree.
    const double total = TotalDesglose(desglose->filas(), gs_mon_codigo, tasa());
    if (!DesgloseReciboCuadra(total, leer(editMontoFactura))) {
        sgDesglose->setFocus();
        throw Rechazo(kDesgloseDistinto);
    }
    // Reached only when the breakdown agrees; the received amount is then replaced by the total of
    // the rows.
    ponerMonto(editValorPagado, total, "###,###,##0.00");
}

// Works out the change. Receiving 2,000 for 1,850 gives 150.00, the exact amount gives 0.00, and
// less than the total is refused. The change is cleared first so that a refusal does not leave an
// old figure on the screen.
void TFReciboReducido::editValorPagadoExit()
{
    editDevuelta->clear();
    if (leer(editMontoFactura) > leer(editValorPagado)) {
        editValorPagado->setFocus();
        throw Rechazo("El monto recibido no puede ser menor que el monto de la factura.");
    }
    ponerMonto(editValorPagado, leer(editValorPagado), "###,###,##0.00");
    if (leer(editValorPagado) > 0)
        ponerMonto(editDevuelta, leer(editValorPagado) - leer(editMontoFactura), "###,###,##0.00");
}

void TFReciboReducido::btnAceptarClick()
{
    // The check is run here as well as on leaving the grid, so the save never depends on where the
    // focus was. If it throws, btnGrabarClick is not reached.
    sgDesgloseExit();
    btnGrabarClick();
}

void TFReciboReducido::btnCancelarClick()
{
    panelFormas_pago->hide();
}

void TFReciboReducido::limpiar()
{
    // The base form is cleared first and the parts that belong to this class follow, ending with
    // today's date for the next receipt. The card rate and the print permission are kept, because
    // they depend on the company and the user and not on the document.
    TFormaDocumento::limpiar();
    sgBalance->reset(0);
    sgBalance->hide();
    sgDesglose->reset(0);
    panelFormas_pago->hide();
    tdo_tipo_.clear();
    tdo_debcre_.clear();
    ls_turno_.clear();
    aFechaUltPago_ = QDate();
    editcxc_fecha->setDate(QDate::currentDate());
    btnGrabar->setEnabled(true);
}
