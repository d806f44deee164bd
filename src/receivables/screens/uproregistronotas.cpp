/*
 * Runs the entry screen for receivables debit and credit notes, from the typed header to the saved
 * document. Leaving a header field or a grid cell checks it at once, fills what depends on it and
 * refuses a bad value by throwing, so later steps can rely on earlier ones. The type comes first,
 * because it decides debit or credit, the NCF and how the lines are checked. The screen itself
 * holds the data: nota() rebuilds the whole note from the widgets whenever totals, checks or the
 * save need it. The save verifies the header, proposes the accounting lines, rebuilds the note,
 * verifies the amounts and only then stores it.
 */
#include "receivables/screens/uproregistronotas.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/screens/abrirformulario.h"
#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "core/documents/numeracion.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "core/screens/uframesolicitudreimpresion.h"
#include "core/screens/umenuprincipal.h"
#include "payables/screens/griddetallecontable.h"
#include "platform/db/query.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/salidas.h"
#include "platform/ui/stringgrid.h"

namespace {

// The accounting grid belongs to payables and takes that module's line type, so the fields are
// passed by position. The receivables line has one more field between the account and the cost
// centre, which is dropped here; nota() fills it with an empty string on the way back.
QList<LineaContableCxp> contablesAGrid(const QList<LineaContableCxc>& l)
{
    QList<LineaContableCxp> r;
    for (const LineaContableCxc& x : l) r.append({x.cat, x.cco, x.debito, x.credito});
    return r;
}

// Caption used until the constructor finds a preset document type, whose description then replaces
// it.
const char* const kTituloNotasCxc = "Registro de Notas de Debitos y Creditos";

}  // namespace

// Builds the widgets first, then connects the handlers, then sets the starting values. A preset
// type is only locked and named here; its exit logic waits for the first activation, in activar().
Tfproregistronotasdebitocredito::Tfproregistronotasdebitocredito(QWidget* parent)
    : TFormaDocumento("fproregistronotasdebitocredito", kTituloNotasCxc, parent)
{
    ui::Fields f(cabecera());
    agregarTipoNumero(f, "Tipo Docmto", "Número", "editcxc_codigo");
    // The type and number boxes are created by the base form. These members are second names for
    // the same widgets, so a change through either name is seen by both.
    edittdo_codigo = editTdo_codigo;
    edittdo_codigo->setObjectName("edittdo_codigo");
    edittdo_codigo->setMaxLength(4);
    editcxc_codigo = editNumero;
    editcxc_codigo->setMaxLength(12);
    // Only informative: nota() never reads it. The number a note ends up with is the one
    // GrabarNotaCxc leaves in the structure it is given.
    edittrs = f.beside("edittrs", {.readOnly = true, .hint = "Próximo número", .width = 90, .right = true});
    editcxc_fecha = f.date("Fecha", "editcxc_fecha");
    editclt_codigo = f.edit("Cliente", "editclt_codigo", {.lookup = true, .upper = true, .width = 100, .maxLength = 20});
    editclt_nombre = f.beside("editclt_nombre", {.readOnly = true, .width = 260});
    editclt_direccion = f.edit("Dirección", "editclt_direccion", {.readOnly = true});
    editclt_rnc = f.edit("RNC", "editclt_rnc", {.readOnly = true, .width = 120});
    editclt_telefono = f.beside("editclt_telefono", {.readOnly = true, .hint = "Teléfono", .width = 120});
    editclt_balance = f.edit("Balance Actual", "editclt_balance", {.readOnly = true, .width = 120, .right = true});
    editcob_codigo = f.edit("Cobrador", "editcob_codigo", {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editCobrador = f.beside("editCobrador", {.readOnly = true, .width = 200});
    editven_codigo = f.edit("Vendedor", "editven_codigo", {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editvendedor = f.beside("editvendedor", {.readOnly = true, .width = 200});
    editcxc_concepto = f.edit("Concepto", "editcxc_concepto", {.maxLength = 100});
    editNetoAplicar = f.edit("Neto Aplicar", "editNetoAplicar", {.width = 120, .maxLength = 16, .right = true});
    editcxc_referencia = f.edit("Referencia", "editcxc_referencia", {.maxLength = 50});
    editcxc_fecha_vence = f.date("Vence", "editcxc_fecha_vence");
    editcaj_codigo = f.edit("Caja", "editcaj_codigo", {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editmon_codigo = f.edit("Moneda", "editmon_codigo", {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editmon_tasa = f.beside("editmon_tasa", {.width = 80, .maxLength = 12, .right = true});
    editncf_codigo = f.edit("NCF", "editncf_codigo", {.lookup = true, .upper = true, .width = 160, .maxLength = 19});
    editaplicado = f.edit("Aplicado", "editaplicado", {.readOnly = true, .width = 120, .right = true});
    editpendienteaplicar =
        f.beside("editpendienteaplicar", {.readOnly = true, .hint = "Pendiente Aplicar", .width = 120, .right = true});
    btnBalance = f.button("Bal. Docmto", "btnBalance");
    cbBalance = f.check("Imprimir Balance", "cbBalance");
    cbBalance->setChecked(true);
    btnNotas = agregarBoton("Notas Activas", "btnNotas");
    btnNotas->setEnabled(false);

    using C = ColumnaDocumento;
    // The order must match the cTipo to cNcf constants, since cells are read and written by those
    // indexes. The last two columns have no caption and carry the reference and the NCF, which
    // linea() reads back into the note.
    definirColumnas({{"Tipo", C::Codigo, 45, {}, false, "tdo_codigo"},
                     {"Número", C::Codigo, 75},
                     {"Pagaré", C::Codigo, 55},
                     {"Fecha Vence", C::Fecha, 85, {}, true},
                     {"Pendiente", C::Monto, 95, "#,###,##0.00", true},
                     {"Cargo", C::Monto, 85, "#,###,##0.00"},
                     {"Descto", C::Monto, 85, "#,###,##0.00"},
                     {"Aplicado", C::Monto, 95, "#,###,##0.00"},
                     {"Balance Actual", C::Monto, 100, "#,###,##0.00", true},
                     {QString(), C::Texto, -1, {}, true},
                     {QString(), C::Texto, -1, {}, true}});
    for (int c : {int(cNumero), int(cPagare)}) sgDetalle->setRightAligned(c);
    sgDetalle->setEnterColumns({cTipo, cNumero, cPagare, cVence, cPendiente, cCargo, cDescto, cAplicado});
    // The recount is queued, so it runs from the event loop after this handler has returned and
    // the removal is finished. Counted directly here, the total could still include the row being
    // deleted.
    sgDetalle->onDeleteRow = [this](int) {
        QMetaObject::invokeMethod(this, [this] { recalcularAplicado(); }, Qt::QueuedConnection);
        return true;
    };

    // The pick list has the same columns in the same order as the detail grid, so the same column
    // constants serve both. It is read-only throughout: a row is chosen here and edited only after
    // it reaches the detail.
    ui::StringGrid* lista = listaSeleccion();
    lista->setColumnCount(kColumnas);
    lista->setCaptions({"Tipo", "Número", "Pagaré", "Fecha Vence", "Pendiente", "Cargo", "Descto", "Aplicado",
                        "Balance Actual", "Referencia", QString()});
    for (int c = 0; c < kColumnas; ++c) lista->setReadOnlyColumn(c);
    for (int c : {1, 2, 4, 5, 7, 8}) lista->setRightAligned(c);
    lista->setColWidth(cNcf, -1);
    lista->reset(0);

    auto* contable = new QGroupBox("Detalle Contable", pie());
    contable->setObjectName("tsDetalleContable");
    auto* lc = new QVBoxLayout(contable);
    detalleContable = new TGridDetalleContable(contable);
    detalleContable->setMinimumHeight(140);
    lc->addWidget(detalleContable);
    auto* lp = new QVBoxLayout(pie());
    lp->setContentsMargins(0, 0, 0, 0);
    lp->addWidget(contable);
    pie()->show();

    FrameSolicitudReImpresion1 = new TFrameSolicitudReImpresion(this);
    FrameSolicitudReImpresion1->move(0, 2);
    FrameSolicitudReImpresion1->hide();

    presentar = [this](report::Report& r) { report::Preview::run(r, true, this); };

    ui::onExit(editcxc_fecha, [this] { editcxc_fechaExit(); });
    ui::onExit(editclt_codigo, [this] { editclt_codigoExit(); });
    ui::onExit(editcob_codigo, [this] { editcob_codigoExit(); });
    ui::onExit(editven_codigo, [this] { editven_codigoExit(); });
    ui::onExit(editcaj_codigo, [this] { editcaj_codigoExit(); });
    ui::onExit(editmon_codigo, [this] { editmon_codigoExit(); });
    ui::onExit(editNetoAplicar, [this] { editNetoAplicarExit(); });
    connect(btnBalance, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnBalanceClick(); }); });
    connect(btnNotas, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnNotasClick(); }); });
    resize(1000, 720);

    // Creation: date and currency, the payment form of the cash-desk line and the mode.
    editcxc_fecha->setDate(FechaServidor());
    // Currency and date must both be in place before ponerTasa(), which reads them. With the
    // company's own currency the rate comes out as 1.
    editmon_codigo->setText(gs_mon_codigo);
    ponerTasa();
    {
        db::Query p(Conexion());
        p.sql("select par_fpa_codigo from parametros_fac where cia_codigo = :cia").bind("cia", gs_cia_codigo).open();
        // With no parameters row for the company the payment form stays empty, and nota() passes
        // it on that way.
        lsFpa_ = p.isEmpty() ? QString() : p.str("par_fpa_codigo").trimmed().toUpper();
    }
    ncfActivo(false);
    detalleContable->limpiar();
    // Kept as a copy because the global is cleared when the window closes and may change
    // meanwhile; limpiar() needs the preset type again for every new note.
    preajuste_ = gs_tdo_codigo_doc.trimmed().toUpper();
    if (modoPreajustado()) {
        edittdo_codigo->setReadOnly(true);
        ui::setTag(edittdo_codigo, 0);
        edittdo_codigo->setToolTip(preajuste_);
        db::Row t;
        BuscarTipoDocumento(preajuste_, &t);
        if (!t.isEmpty()) setWindowTitle(t.str("tdo_descripcion").trimmed());
    }
    // The lookups and checks read the company and location globals at the moment they run, so
    // switching them with a note half entered would mix two locations. The flag records that this
    // window did the disabling, so closing it does not re-enable a selector that something else
    // had turned off.
    if (FMenuPrincipal && FMenuPrincipal->spCiaLoc->isEnabled()) {
        FMenuPrincipal->spCiaLoc->setEnabled(false);
        bloqueoCiaLoc_ = true;
    }
    // Clearing the global keeps this type from presetting the next form opened. Resetting the flag
    // makes a second closing signal leave the selector alone.
    connect(this, &ui::ChildWindow::closing, this, [this] {
        gs_tdo_codigo_doc.clear();
        if (FMenuPrincipal && bloqueoCiaLoc_) FMenuPrincipal->spCiaLoc->setEnabled(true);
        bloqueoCiaLoc_ = false;
    });
    connect(this, &ui::ChildWindow::activated, this, [this] { activar(); });
}

Tfproregistronotasdebitocredito::~Tfproregistronotasdebitocredito()
{
    // The exit handlers capture this, so they are dropped before the members go; otherwise a focus
    // change during destruction could call into a half-destroyed form.
    ui::dropExitHandlers(this);
}

// Runs on every activation. The user's permission to modify printed notes is read again each time,
// while everything after the abierto_ check happens only once.
void Tfproregistronotasdebitocredito::activar()
{
    ls_usr_modimp_ = "S";
    db::Query u(Conexion());
    u.sql("select usr_modificar_imprimir from usuarios where usr_codigo = :usr").bind("usr", gs_usr_codigo).open();
    if (!u.isEmpty()) ls_usr_modimp_ = u.str("usr_modificar_imprimir").trimmed().toUpper();
    if (abierto_) return;
    // The preset type and a document handed in are applied once, when the form comes up;
    // coming back to it keeps what the user typed since.
    abierto_ = true;
    // Running the exit handler, and not just setting the text, is what loads the kind, the NCF
    // setting and the next number.
    if (modoPreajustado()) {
        edittdo_codigo->setText(preajuste_);
        ui::guarded([this] { edittdo_codigoExit(); });
    }
    // The type has to be accepted before the number, because a note is looked up by both. The
    // number global is zeroed before the load, so the request is used up even if loading the note
    // is refused.
    if (!gs_tdo_codigo_doc.trimmed().isEmpty() && gi_numero_doc > 0) {
        edittdo_codigo->setText(gs_tdo_codigo_doc.trimmed().toUpper());
        ui::guarded([this] { edittdo_codigoExit(); });
        editcxc_codigo->setText(QString::number(gi_numero_doc));
        gi_numero_doc = 0;
        ui::guarded([this] { editcxc_codigoExit(); });
    }
}

// Amounts are rounded as they are read, so comparisons and subtractions work on the same figures
// the user sees. Rates must not go through here; nota() reads the rate unrounded.
double Tfproregistronotasdebitocredito::leer(const QLineEdit* e) const
{
    return num::redondearMonto(num::leer(e->text()));
}

void Tfproregistronotasdebitocredito::ponerMonto(QLineEdit* e, double valor, const QString& mascara)
{
    e->setText(num::formatearMonto(valor, mascara));
}

// Keeps three things in step: whether the field can be edited and focused, its colour, and the
// flag nota() hands to the save. Changing the widget without the flag would make the screen and
// the save disagree.
void Tfproregistronotasdebitocredito::ncfActivo(bool activo)
{
    ncfActivo_ = activo;
    editncf_codigo->setReadOnly(!activo);
    editncf_codigo->setFocusPolicy(activo ? Qt::StrongFocus : Qt::NoFocus);
    editncf_codigo->setStyleSheet(activo ? "background-color: #FFFFEC;" : "background-color: palette(button);");
}

void Tfproregistronotasdebitocredito::ponerTasa()
{
    const QString codigo = editmon_codigo->text().trimmed();
    // With no currency there is nothing to convert, and the rate on screen stays as it was.
    if (codigo.isEmpty()) return;
    // The company's own currency is always 1 and needs no lookup. Any other is looked up for the
    // date of the note, not for today, so the date field must be set first.
    const double t = codigo == gs_mon_codigo.trimmed()
                         ? 1.0
                         : ObtenerTasaConversion(codigo, gs_mon_codigo, editcxc_fecha->date().toString("dd/MM/yyyy"));
    editmon_tasa->setText(num::formatearTasa(t));
}

// ---- Header ----

void Tfproregistronotasdebitocredito::edittdo_codigoExit()
{
    // The old kind is cleared before anything is checked, so an empty or unknown code does not
    // leave the previous type's debit or credit nature behind.
    tdo_tipo_.clear();
    tdo_debcre_.clear();
    editdocumento->clear();
    const QString codigo = edittdo_codigo->text().trimmed().toUpper();
    if (codigo.isEmpty()) return;
    const auto t = LeerTipoDocumentoCxc(Conexion(), gs_cia_codigo, codigo);
    if (t) {
        editdocumento->setText(t->descripcion);
        tdo_tipo_ = t->tipo;
        tdo_debcre_ = t->credito ? "C" : "D";
        gs_cld_codigo = t->tipo;
    }
    // An unknown type and one that does not touch receivables are refused alike. The lines below
    // use t without testing it again, so they depend on this call leaving by exception.
    if (!t || !t->afectaCxc) EnfocarYRechazar(edittdo_codigo, "Documento no válido. Por favor verifique.");
    if (t->tipo != "ND" && t->tipo != "NC") {
        // The type stays: the save knows the other kinds too.
        ui::informar("Tipo de Documento no valido.");
        edittdo_codigo->setFocus();
        return;
    }
    editncf_codigo->clear();
    // The NCF opens only when both the type issues one and the location works with them. The field
    // is emptied first so that a code from the previous type cannot remain.
    ncfActivo(t->emiteNcf && gb_loc_ind_ncf);
    if (ncfActivo_) editncf_codigo->setText(t->ncf_codigo);
    editcxc_fecha->setReadOnly(!t->modificarFecha);
    edittrs->setText(QString::number(
        ConsultarSiguienteNumero(Conexion(), t->tdo_codigo, "transacciones_cxc", "cxc_codigo")));
}

void Tfproregistronotasdebitocredito::editcxc_fechaExit()
{
    // Only for kind FT, which can be present because edittdo_codigoExit keeps a type it has warned
    // about. A due date already entered is left alone.
    if (tdo_tipo_ == "FT" && editcxc_fecha_vence->isBlank()) editcxc_fecha_vence->setDate(editcxc_fecha->date());
}

void Tfproregistronotasdebitocredito::editclt_codigoExit()
{
    // Everything derived from the customer is wiped first, so a refused code never stands beside
    // another customer's name, RNC or balance.
    for (QLineEdit* e : {editclt_nombre, editclt_direccion, editclt_rnc, editclt_telefono, editclt_balance})
        e->clear();
    btnNotas->setEnabled(false);
    const QString codigo = editclt_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    if (ClienteConPendientesNotaCxc(Conexion(), codigo, editcxc_codigo->text()))
        EnfocarYRechazar(editclt_codigo, "STOP!!! Este cliente tiene transacciones pendientes en esta localidad.");
    db::Row clt;
    editclt_nombre->setText(BuscarCliente(codigo, &clt));
    if (clt.isEmpty()) EnfocarYRechazar(editclt_codigo, QString());
    editclt_direccion->setText(clt.str("clt_direccion").trimmed());
    editclt_rnc->setText(clt.str("clt_rnc").trimmed());
    editclt_telefono->setText(clt.str("clt_telefono").trimmed());
    ponerMonto(editclt_balance, clt.dbl("clt_balance"), "###,###,##0.00");
    // The customer's collector is only a default: one already entered stays. mostrarNota() depends
    // on this, since it sets the stored collector before running this handler.
    if (editcob_codigo->text().trimmed().isEmpty()) {
        editcob_codigo->setText(clt.str("cob_codigo").trimmed());
        ui::guarded([this] { editcob_codigoExit(); });
    }
    btnNotas->setEnabled(ClienteConNotasActivasNotaCxc(Conexion(), codigo));
}

// An empty collector passes here; whether one is required is left to the header check at save
// time. The name is cleared first so it cannot outlive its code. The salesperson handler below
// works the same way.
void Tfproregistronotasdebitocredito::editcob_codigoExit()
{
    editCobrador->clear();
    const QString codigo = editcob_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    db::Row fila;
    editCobrador->setText(BuscarCobrador(codigo, &fila));
    if (fila.isEmpty()) EnfocarYRechazar(editcob_codigo, QString());
}

void Tfproregistronotasdebitocredito::editven_codigoExit()
{
    editvendedor->clear();
    const QString codigo = editven_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    db::Row fila;
    editvendedor->setText(BuscarVendedor(codigo, &fila));
    if (fila.isEmpty()) EnfocarYRechazar(editven_codigo, QString());
}

void Tfproregistronotasdebitocredito::editcaj_codigoExit()
{
    // The shift belongs to the cash desk just checked, so it is dropped first and set again only
    // once the desk is accepted. A refused or empty desk leaves no shift for nota() to send.
    ls_turno_.clear();
    const QString codigo = editcaj_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    const auto caja = LeerCaja(Conexion(), gs_cia_codigo, gs_loc_codigo, codigo);
    // The second argument tells whether the note is new, meaning no number has been typed. caja
    // may be empty, and the assignment of the shift below depends on this check returning a
    // message in that case.
    const QString rechazo = ValidarCajaDocumento(caja, editcxc_codigo->text().trimmed().isEmpty());
    if (!rechazo.isEmpty()) EnfocarYRechazar(editcaj_codigo, rechazo);
    ls_turno_ = caja->caj_turno.trimmed();
}

void Tfproregistronotasdebitocredito::editmon_codigoExit()
{
    const QString codigo = editmon_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    db::Row fila;
    BuscarMoneda(codigo, &fila);
    if (fila.isEmpty()) EnfocarYRechazar(editmon_codigo, QString());
    // The rate is replaced only after the currency is known to exist, so a refused code keeps the
    // previous one.
    ponerTasa();
}

void Tfproregistronotasdebitocredito::btnNotasClick()
{
    // The customer is handed to the notes form through this global, so it must be set before the
    // form opens.
    gs_clt_codigo = editclt_codigo->text().trimmed();
    AbrirFormularioMDI("TFDefNotasClientes");
}

void Tfproregistronotasdebitocredito::editcxc_codigoExit()
{
    const QString texto = editcxc_codigo->text().trimmed();
    if (texto.isEmpty()) return;
    if (edittdo_codigo->text().trimmed().isEmpty())
        EnfocarYRechazar(edittdo_codigo, "Debe especificar un tipo de documento.");
    bool ok = false;
    const qint64 numero = texto.toLongLong(&ok);
    // An earlier load or save may have left saving disabled and a state in memory. Both are reset
    // before looking up the new number, and the checks below disable saving again where needed.
    btnGrabar->setEnabled(true);
    ls_estado_.clear();
    // Text that is not a number, or is zero or negative, skips the database and is treated like a
    // number that was not found.
    const auto l = ok && numero > 0
                       ? LeerNotaCxc(Conexion(), edittdo_codigo->text().trimmed().toUpper(), numero)
                       : std::nullopt;
    if (!l) {
        // A new note under the number typed: what was shown of another one goes.
        for (QLineEdit* e : {editcxc_referencia, editcob_codigo, editCobrador, editven_codigo, editvendedor,
                             editclt_codigo, editclt_nombre, editclt_direccion, editclt_rnc, editclt_telefono,
                             editclt_balance, editcxc_concepto, editNetoAplicar, editcaj_codigo})
            e->clear();
        editcxc_fecha_vence->setDate({});
        sgDetalle->reset(0);
        detalleContable->limpiar();
        recalcularAplicado();
        ui::informar("Transacción no encontrada. Por favor verifique.");
        return;
    }
    ls_estado_ = l->nota.estado;
    // A posted note blocks the save only once its accounting entry has been generated; a rejected
    // one blocks it outright. In both cases the note is still shown at the end.
    if (ls_estado_ == "A") {
        ui::informar(kTransaccionActualizada);
        if (l->entradaGenerada) btnGrabar->setEnabled(false);
    } else if (ls_estado_ == "R") {
        ui::informar(kTransaccionRechazada);
        btnGrabar->setEnabled(false);
    }
    if (l->impresa && ls_usr_modimp_ != "S") {
        ui::informar("Usted no tiene acceso a modificar esta transaccion");
        btnGrabar->setEnabled(false);
    }
    mostrarNota(*l);
}

// Fills the screen from a stored note. The order matters: the codes go in before their exit
// handlers run, the collector goes before the customer, and the lines and the net go before the
// recount.
void Tfproregistronotasdebitocredito::mostrarNota(const NotaCxcLeida& l)
{
    const NotaCxcAGrabar& d = l.nota;
    editcxc_fecha->setDate(d.fecha);
    editcxc_referencia->setText(d.referencia);
    editcxc_fecha_vence->setDate(d.vence);
    editcob_codigo->setText(d.cob);
    // Each exit handler runs in its own guard, so a collector, salesperson or customer refused
    // today does not cut the loading of the rest of the note short.
    ui::guarded([this] { editcob_codigoExit(); });
    editven_codigo->setText(d.ven);
    ui::guarded([this] { editven_codigoExit(); });
    editclt_codigo->setText(d.clt);
    ui::guarded([this] { editclt_codigoExit(); });
    editcxc_concepto->setText(d.concepto);
    editcaj_codigo->setText(d.caj);
    // The shift is read directly instead of through editcaj_codigoExit, whose checks could refuse
    // the desk of a stored note. If the desk is not found the shift stays empty.
    ls_turno_.clear();
    if (const auto caja = LeerCaja(Conexion(), gs_cia_codigo, gs_loc_codigo, d.caj))
        ls_turno_ = caja->caj_turno.trimmed();
    editmon_codigo->setText(d.mon);
    // The rate the note was booked at is restored as stored. Calling ponerTasa() here would
    // replace it with one looked up again.
    editmon_tasa->setText(num::formatearTasa(d.tasa));
    // A stored note keeps the NCF it has: a second save draws none.
    editncf_codigo->setText(l.ncf);
    ncfActivo(false);
    sgDetalle->reset(0);
    // One row more than the stored lines, so the user has an empty one to type in. A note with 3
    // lines gets 4 rows.
    sgDetalle->setRowCount(static_cast<int>(d.lineas.size()) + 1);
    for (int row = 0; row < d.lineas.size(); ++row) escribirLinea(row, d.lineas[row]);
    ponerMonto(editNetoAplicar, d.neto);
    recalcularAplicado();
    detalleContable->mostrar(contablesAGrid(d.contables));
    detalleContable->recalcularTotales();
}

// ---- Lines ----

LineaNotaCxc Tfproregistronotasdebitocredito::linea(int row) const
{
    // Inverse of escribirLinea(). A blank or unreadable number becomes 0, which escribirLinea()
    // writes back as a blank cell, and a blank date becomes an invalid QDate.
    LineaNotaCxc a;
    a.tdo = sgDetalle->cells(cTipo, row).trimmed().toUpper();
    a.cxc = sgDetalle->cells(cNumero, row).trimmed().toLongLong();
    a.pag = sgDetalle->cells(cPagare, row).trimmed();
    a.vence = QDate::fromString(sgDetalle->cells(cVence, row).trimmed(), "dd/MM/yyyy");
    a.pendiente = numero(cPendiente, row);
    a.cargo = numero(cCargo, row);
    a.descuento = numero(cDescto, row);
    a.aplicado = numero(cAplicado, row);
    a.balanceActual = numero(cBalance, row);
    a.referencia = sgDetalle->cells(cReferencia, row).trimmed();
    a.ncf = sgDetalle->cells(cNcf, row).trimmed();
    return a;
}

void Tfproregistronotasdebitocredito::escribirLinea(int row, const LineaNotaCxc& a)
{
    // The grid only grows here. A caller that replaces all the lines must reset it first, as
    // mostrarNota() and distribuirpago() do, or old rows would remain below the new ones.
    if (sgDetalle->rowCount() <= row) sgDetalle->setRowCount(row + 1);
    sgDetalle->setCells(cTipo, row, a.tdo);
    sgDetalle->setCells(cNumero, row, a.cxc ? QString::number(a.cxc) : QString());
    sgDetalle->setCells(cPagare, row, a.pag);
    sgDetalle->setCells(cVence, row, a.vence.toString("dd/MM/yyyy"));
    sgDetalle->setCells(cPendiente, row, num::formatearMonto(a.pendiente));
    sgDetalle->setCells(cCargo, row, num::formatearMonto(a.cargo));
    sgDetalle->setCells(cDescto, row, num::formatearMonto(a.descuento));
    sgDetalle->setCells(cAplicado, row, num::formatearMonto(a.aplicado));
    sgDetalle->setCells(cBalance, row, num::formatearMonto(a.balanceActual));
    sgDetalle->setCells(cReferencia, row, a.referencia);
    sgDetalle->setCells(cNcf, row, a.ncf);
}

QList<LineaNotaCxc> Tfproregistronotasdebitocredito::lineas(int exceptoFila) const
{
    // Rows without data are skipped, so positions in the result need not match grid rows. Leaving
    // one row out lets the instalment check compare the line being edited with the others.
    QList<LineaNotaCxc> r;
    for (int row : filasConDatos())
        if (row != exceptoFila) r.append(linea(row));
    return r;
}

bool Tfproregistronotasdebitocredito::hayDuplicado() const
{
    return HayDuplicadoNotaCxc(lineas());
}

void Tfproregistronotasdebitocredito::recalcularAplicado()
{
    // Lines on a document of another currency count at the rate it was booked at; one that cannot
    // be taken was refused on its cell, and the save refuses it again.
    double aplicado = 0;
    try {
        // When the note takes no applications, the whole net counts as applied and nothing is left
        // pending. Otherwise the lines are added: with a net of 1,000.00 and 600.00 applied,
        // 400.00 is left. If a line is refused, the catch falls back to a total worked out from
        // the lines alone, so the screen still shows a figure.
        aplicado = sinAplicaciones() ? leer(editNetoAplicar) : AplicadoNotaCxc(Conexion(), nota());
    } catch (const Rechazo&) {
        aplicado = AplicadoNotaCxc(lineas());
    }
    ponerMonto(editaplicado, aplicado);
    ponerMonto(editpendienteaplicar, leer(editNetoAplicar) - aplicado);
}

bool Tfproregistronotasdebitocredito::celdaExit(int col, int row)
{
    // Each branch belongs to the column being left and relies on the cells to its left: the number
    // is checked against the type, and the instalment against both. A refusal is thrown, while
    // returning true lets the user move on.
    QString texto = sgDetalle->cells(col, row).trimmed();
    db::Connection& c = Conexion();
    const QString clt = editclt_codigo->text().trimmed();
    if (col == cTipo && !texto.isEmpty()) {
        texto = texto.toUpper();
        sgDetalle->setCells(cTipo, row, texto);
        const QString r = ValidarTipoLineaNotaCxc(c, texto, clt, credito());
        if (!r.isEmpty()) throw Rechazo(r);
    } else if (col == cNumero && !texto.isEmpty()) {
        QString ncf;
        const QString r = ValidarNumeroLineaNotaCxc(c, sgDetalle->cells(cTipo, row), texto, clt, &ncf);
        if (!r.isEmpty()) throw Rechazo(r);
        // The NCF of the document being affected is kept on the line; it comes from the check just
        // passed, not from the user.
        sgDetalle->setCells(cNcf, row, ncf);
    } else if (col == cPagare && !sgDetalle->cells(cNumero, row).trimmed().isEmpty()) {
        TipoDocumentoCxc nota;
        if (const auto t = LeerTipoDocumentoCxc(c, gs_cia_codigo, edittdo_codigo->text().trimmed())) nota = *t;
        // The rest of the type is read from the database, but debit or credit comes from the form,
        // so this check agrees with the others made on the line.
        nota.credito = credito();
        PagareNotaCxc p;
        const QString r = ValidarPagareLineaNotaCxc(c, nota, editcxc_codigo->text().trimmed().toLongLong(),
                                                    linea(row), lineas(row), p);
        if (!r.isEmpty()) throw Rechazo(r);
        // A document without instalments gets its pending amount later, when the applied cell is
        // left.
        if (!p.conPagare) return true;
        sgDetalle->setCells(cVence, row, p.vence.toString("dd/MM/yyyy"));
        sgDetalle->setCells(cNcf, row, p.ncf);
        // A debit note only shows the balance of the instalment; no amount to apply is proposed
        // for it.
        if (!credito()) {
            sgDetalle->setCells(cPendiente, row, num::formatearMonto(p.balance));
            return true;
        }
        // On a credit note, a balance of 300.00 with 200.00 in pendienteAplicar gives 500.00
        // pending.
        const double pendiente = num::redondearMonto(p.balance + p.pendienteAplicar);
        sgDetalle->setCells(cPendiente, row, num::formatearMonto(pendiente));
        // What is left to apply is in the note's currency: on a row of another it is typed.
        if (num::compararMontos(leer(editpendienteaplicar), pendiente) < 0 &&
            !OtraMonedaDocumentoCxc(c, editmon_codigo->text(), linea(row).tdo, linea(row).cxc,
                                    linea(row).pag))
            sgDetalle->setCells(cAplicado, row, editpendienteaplicar->text());
        // With nothing applied the charge is zeroed too, and the resulting balance is simply the
        // pending amount.
        if (!(numero(cAplicado, row) > 0)) {
            sgDetalle->setCells(cCargo, row, "0.00");
            sgDetalle->setCells(cAplicado, row, "0.00");
            sgDetalle->setCells(cBalance, row, num::formatearMonto(pendiente));
        }
    } else if (col == cDescto && numero(cDescto, row) > 0) {
        // What posting will do to the row with the line as it stands.
        sgDetalle->setCells(cBalance, row, num::formatearMonto(BalanceActualNotaCxc(reglaLinea(), linea(row))));
    } else if (col == cAplicado && !texto.isEmpty()) {
        // Without an instalment the branch above filled in no pending amount, so the number is
        // checked again here to obtain the document's balance. It must be in the cell before
        // linea(row) is read below.
        if (sgDetalle->cells(cPagare, row).trimmed().isEmpty()) {
            double balance = 0;
            const QString r = ValidarNumeroLineaNotaCxc(c, sgDetalle->cells(cTipo, row),
                                                        sgDetalle->cells(cNumero, row), clt, nullptr, &balance);
            if (!r.isEmpty()) throw Rechazo(r);
            sgDetalle->setCells(cPendiente, row, num::formatearMonto(balance, "#,0.00"));
        }
        LineaNotaCxc l = linea(row);
        const QString r = ValidarAplicadoLineaNotaCxc(credito(), leer(editNetoAplicar), l);
        if (!r.isEmpty()) {
            // With no net entered, the problem lies in the header and not in this cell, so the
            // focus goes to the net.
            if (!(leer(editNetoAplicar) > 0)) EnfocarYRechazar(editNetoAplicar, r);
            throw Rechazo(r);
        }
        // Written back from l, not from the text typed, so the cell and the balance beside it come
        // from the same line as it stands after the check.
        sgDetalle->setCells(cAplicado, row, num::formatearMonto(l.aplicado));
        sgDetalle->setCells(cBalance, row, num::formatearMonto(BalanceActualNotaCxc(reglaLinea(), l)));
        // A line on a document of another currency: only an amount, and its document's rate.
        const NotaCxcAGrabar d = nota();
        if (const auto motivo = VerificarMonedaLineasNotaCxc(c, d)) throw Rechazo(*motivo);
        // The result is discarded on purpose: recalcularAplicado() catches a refusal and falls
        // back to a plain total, so this call is what lets the refusal reach the user.
        AplicadoNotaCxc(c, d);
        recalcularAplicado();
        // Compared after the recount, with the converted total of all the lines. A net of 1,000.00
        // with 1,200.00 applied is refused and the focus goes to the net, since either figure may
        // be the one to correct.
        if (num::compararMontos(leer(editNetoAplicar), leer(editaplicado)) < 0)
            EnfocarYRechazar(editNetoAplicar, kAplicadoMayorNeto);
    }
    return true;
}

void Tfproregistronotasdebitocredito::btnBalanceClick()
{
    const QString clt = editclt_codigo->text().trimmed();
    if (clt.isEmpty()) return;
    ui::StringGrid* lista = listaSeleccion();
    lista->reset(0);
    // The lines already in the grid are passed along with the number of the note. The result is
    // kept because seleccionElegida() finds the chosen document by its row, so the list must show
    // it in this same order.
    seleccion_ = ListaBalanceNotaCxc(Conexion(), clt, edittdo_codigo->text().trimmed().toUpper(),
                                     editcxc_codigo->text().trimmed().toLongLong(), credito(), lineas());
    if (seleccion_.isEmpty()) throw Rechazo(kNotaCxcSinPendientes);
    lista->setRowCount(static_cast<int>(seleccion_.size()));
    for (int row = 0; row < seleccion_.size(); ++row) {
        const LineaNotaCxc& l = seleccion_[row];
        // One entry per column, in column order; the loop below indexes it up to kColumnas, so a
        // new column needs an entry here too.
        const QStringList celdas{l.tdo, QString::number(l.cxc), l.pag, l.vence.toString("dd/MM/yyyy"),
                                 num::formatearMonto(l.pendiente), "0.00", QString(), "0.00", num::formatearMonto(l.balanceActual),
                                 l.referencia, l.ncf};
        for (int c = 0; c < kColumnas; ++c) lista->setCells(c, row, celdas[c]);
    }
    lista->show();
    lista->setFocus();
    lista->setCurrent(0, 0);
}

void Tfproregistronotasdebitocredito::seleccionElegida(int row)
{
    // The list may be empty or have changed since it was shown, so the row is checked against
    // seleccion_ before use.
    if (row < 0 || row >= seleccion_.size()) return;
    // The choice goes into the current detail row, replacing what is there, or into the first one
    // when no row is current.
    const int destino = sgDetalle->row() < 0 ? 0 : sgDetalle->row();
    if (sgDetalle->rowCount() <= destino) sgDetalle->setRowCount(destino + 1);
    const LineaNotaCxc& l = seleccion_[row];
    sgDetalle->setCells(cTipo, destino, l.tdo);
    sgDetalle->setCells(cNumero, destino, QString::number(l.cxc));
    sgDetalle->setCells(cPagare, destino, l.pag);
    sgDetalle->setCells(cVence, destino, l.vence.toString("dd/MM/yyyy"));
    sgDetalle->setCells(cPendiente, destino, num::formatearMonto(l.pendiente));
    sgDetalle->setCells(cCargo, destino, "0.00");
    // The full pending amount is proposed at first. The checks that follow as the user leaves the
    // cells can lower it.
    sgDetalle->setCells(cAplicado, destino, num::formatearMonto(l.pendiente));
    sgDetalle->setCells(cNcf, destino, l.ncf);
    sgDetalle->ensureEntryRow();
    sgDetalle->setFocus();
    // The cursor lands on the instalment, or on the number when there is none, so leaving that
    // cell runs its check on the copied line. On a credit note in the same currency, 500.00 copied
    // with 200.00 left to apply drops to 200.00 there.
    sgDetalle->setCurrent(l.pag.isEmpty() ? cNumero : cPagare, destino);
}

void Tfproregistronotasdebitocredito::editNetoAplicarExit()
{
    // Asked each time the field is left. After a yes, distribuirpago() takes care of the field and
    // the totals; after a no, the amount is reformatted and the totals are recounted against the
    // lines already there.
    if (ui::preguntar("Desea distribuir este monto de forma automática?")) {
        distribuirpago(leer(editNetoAplicar));
        return;
    }
    ponerMonto(editNetoAplicar, leer(editNetoAplicar));
    recalcularAplicado();
}

void Tfproregistronotasdebitocredito::distribuirpago(double monto)
{
    if (!(num::redondearMonto(monto) > 0)) return;
    // Distribution never overwrites lines: if the first row already has a type, the user is told
    // and nothing changes.
    if (!sgDetalle->cells(0, 0).trimmed().isEmpty()) {
        ui::informar(kNotaCxcDetalleNoVacio);
        return;
    }
    // The net is written before the customer is looked at, so the amount is kept even when there
    // is no customer or nothing pending to spread it over.
    ponerMonto(editNetoAplicar, monto);
    const QString clt = editclt_codigo->text().trimmed();
    if (clt.isEmpty()) return;
    const QList<LineaNotaCxc> lista =
        ListaDistribucionNotaCxc(Conexion(), clt, edittdo_codigo->text().trimmed().toUpper(),
                                 editcxc_codigo->text().trimmed().toLongLong(), credito(),
                                 editmon_codigo->text().trimmed());
    if (lista.isEmpty()) {
        ui::informar(kNotaCxcSinPendientes);
        return;
    }
    // The new lines are worked out before the grid is cleared, and the grid gets one extra row for
    // typing.
    const QList<LineaNotaCxc> r = DistribuirNotaCxc(lista, monto, credito());
    sgDetalle->reset(0);
    sgDetalle->setRowCount(static_cast<int>(r.size()) + 1);
    double total = 0;
    for (int row = 0; row < r.size(); ++row) {
        escribirLinea(row, r[row]);
        total += r[row].aplicado;
    }
    ponerMonto(editaplicado, total, "#,0.00");
    // If 1,000.00 is spread as 600.00 and 300.00, applied shows 900.00 and pending 100.00. Both
    // sides are rounded before subtracting so that no stray fraction of a cent shows up.
    ponerMonto(editpendienteaplicar, num::redondearMonto(monto) - num::redondearMonto(total), "#,0.00");
    listaSeleccion()->hide();
}

void Tfproregistronotasdebitocredito::DetalleContable()
{
    const NotaCxcAGrabar d = nota();
    // Only types with their own journal carry accounting lines typed here, and without a positive
    // net there is nothing to propose.
    if (!d.tipo.diarioPropio) return;
    if (!(num::redondearMonto(d.neto) > 0)) return;
    // Lines loaded, typed or proposed before stay as they are; only the totals are recounted.
    if (detalleContable->vacio()) {
        const QList<LineaContableCxc> l = ProponerContableNotaCxc(Conexion(), d.tipo, d.clt, d.neto, d.lineas, d.mon, d.tasa);
        if (!l.isEmpty()) detalleContable->mostrar(contablesAGrid(l));
    }
    detalleContable->recalcularTotales();
}

// ---- Save ----

NotaCxcAGrabar Tfproregistronotasdebitocredito::nota() const
{
    // Reads the screen without checking it; the Verificar functions do that. The type is filled in
    // only if it exists and affects receivables, so otherwise the note carries an empty one.
    NotaCxcAGrabar d;
    if (const auto t = LeerTipoDocumentoCxc(Conexion(), gs_cia_codigo, edittdo_codigo->text().trimmed()))
        if (t->afectaCxc) d.tipo = *t;
    // A blank number becomes 0, which is how a note not yet numbered reaches the save.
    d.numero = editcxc_codigo->text().trimmed().toLongLong();
    d.estado = ls_estado_;
    d.fecha = editcxc_fecha->date();
    d.vence = editcxc_fecha_vence->date();
    d.referencia = editcxc_referencia->text().trimmed();
    d.clt = editclt_codigo->text().trimmed();
    d.cltNombre = editclt_nombre->text().trimmed();
    d.cob = editcob_codigo->text().trimmed();
    d.ven = editven_codigo->text().trimmed();
    d.concepto = editcxc_concepto->text().trimmed();
    d.caj = editcaj_codigo->text().trimmed();
    d.turno = ls_turno_;
    d.fpa = lsFpa_;
    d.ncfActivo = ncfActivo_;
    d.ncf = editncf_codigo->text().trimmed();
    d.mon = editmon_codigo->text().trimmed();
    // Read with num::leer and not with leer(), because rounding to money could cut the decimals of
    // a rate such as 58.1234.
    d.tasa = num::leer(editmon_tasa->text());
    d.neto = leer(editNetoAplicar);
    d.lineas = lineas();
    for (const LineaContableCxp& l : detalleContable->lineas())
        d.contables.append({l.cat_codigo, QString(), l.cco_codigo, l.debito, l.credito});
    return d;
}

void Tfproregistronotasdebitocredito::btnGrabarClick()
{
    using C = CampoNotaCxc;
    // Turns the field named by a failed check into the widget to focus. With Ninguno there is no
    // widget and only the message is given. The save depends on this not returning, as nothing
    // after the call tests for failure.
    auto rechazar = [this](const RechazoNotaCxc& r) {
        QWidget* campo = nullptr;
        switch (r.campo) {
        case C::Ninguno: break;
        case C::Tipo: campo = edittdo_codigo; break;
        case C::Vence: campo = editcxc_fecha_vence; break;
        case C::Fecha: campo = editcxc_fecha; break;
        case C::Cliente: campo = editclt_codigo; break;
        case C::Cobrador: campo = editcob_codigo; break;
        case C::Vendedor: campo = editven_codigo; break;
        case C::Caja: campo = editcaj_codigo; break;
        case C::Ncf: campo = editncf_codigo; break;
        case C::Moneda: campo = editmon_codigo; break;
        case C::Numero: campo = editcxc_codigo; break;
        }
        EnfocarYRechazar(campo, r.mensaje);
    };
    if (const auto r = VerificarCabeceraNotaCxc(nota(), gb_loc_ind_ncf)) rechazar(*r);
    // The accounting proposal needs a valid type and customer, so it comes after the header check.
    // It may add lines to the grid, so the note is built again below; the earlier copy would be
    // saved without them.
    DetalleContable();
    NotaCxcAGrabar d = nota();
    if (const auto r = VerificarMontosNotaCxc(Conexion(), d)) rechazar(*r);
    // The note is passed to be completed: number, NCF, posted flag and any over-application are
    // read from d afterwards. On failure the screen is left as it was so the user can try again.
    if (!GrabarNotaCxc(Conexion(), d, gb_loc_ind_ncf)) {
        btnGrabar->setEnabled(true);
        return;
    }
    editcxc_codigo->setText(QString::number(d.numero));
    // The NCF obtained is shown and the field closed, so a later save of this same note does not
    // ask for another.
    if (ncfActivo_) {
        editncf_codigo->setText(d.ncf);
        ncfActivo(false);
    }
    // Stays disabled to prevent saving the same screen twice; limpiar() or entering a number
    // enables it again.
    btnGrabar->setEnabled(false);
    ls_estado_ = d.actualizado ? QStringLiteral("A") : QStringLiteral("P");
    ui::informar(kNotaCxcTerminada);
    // What the posting found over-applied is told once the note is safely stored.
    if (!d.sobreaplicado.trimmed().isEmpty()) ui::mostrarError(d.sobreaplicado);
    // Sent last, when the screen already shows the final number and state, so listeners find it
    // consistent.
    Q_EMIT documentoGrabado(d.numero);
}

void Tfproregistronotasdebitocredito::limpiar()
{
    // The base form clears its own part first, and the starting values are put back on top of it;
    // done the other way round, they could be wiped.
    TFormaDocumento::limpiar();
    tdo_tipo_.clear();
    tdo_debcre_.clear();
    ls_turno_.clear();
    ls_estado_.clear();
    ncfActivo(false);
    listaSeleccion()->reset(0);
    listaSeleccion()->hide();
    seleccion_.clear();
    detalleContable->limpiar();
    FrameSolicitudReImpresion1->hide();
    // Date and currency are restored before ponerTasa(), as in the constructor, because the rate
    // depends on both.
    editcxc_fecha->setDate(FechaServidor());
    editcxc_fecha_vence->setDate({});
    editmon_codigo->setText(gs_mon_codigo);
    ponerTasa();
    ponerMonto(editaplicado, 0);
    ponerMonto(editpendienteaplicar, 0);
    btnGrabar->setEnabled(true);
    btnNotas->setEnabled(false);
    // Comes last because ncfActivo(false) above closed the NCF. Running the type's exit again
    // restores its kind, its NCF setting and the next number for the new note.
    if (modoPreajustado()) {
        edittdo_codigo->setText(preajuste_);
        ui::guarded([this] { edittdo_codigoExit(); });
    }
}
