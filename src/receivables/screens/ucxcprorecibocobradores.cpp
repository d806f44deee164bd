/*
 * Runs the entry of a collector's batch of receipts: a header, a grid of lines typed by hand or
 * taken from a customer's pending list, then check, save and print. celdaExit validates each cell
 * as it is left, and refusals travel as thrown Rechazo objects, so code after a refusal does not
 * run. The grid cells are the working copy; filasGrid turns them into lines for both the running
 * total and the save. Two lists run parallel to the screen by row index: clienteFila_ to the batch
 * grid and pendienteLista_ to the pending list, so whatever adds or removes rows must keep them in
 * step.
 */
#include "receivables/screens/ucxcprorecibocobradores.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "core/documents/numeracion.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "platform/db/query.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/salidas.h"
#include "platform/ui/stringgrid.h"
#include "receivables/consultascxc.h"
#include "receivables/transaccionescxc.h"

namespace {

// Shared by celdaCuota and celdaAplicado, which both look the instalment up again and can find it
// gone or paid.
const QString kCuotaNoDefinidaCobrador =
    QStringLiteral("Cuota no definida o no tiene balance pendiente. Por favor verifique.");

}  // namespace

TFcxcProRecibosCobradores::TFcxcProRecibosCobradores(QWidget* parent)
    : TFormaDocumento("FcxcProRecibosCobradores", "Recibos por Cobradores", parent)
{
    ui::Fields f(cabecera());
    // The aliases edittdo_codigo and editcxc_codigo copy the base's pointers as they stand at that
    // moment, so they are taken after this call.
    agregarTipoNumero(f, "Tipo Docmto", "Número", "editcxc_codigo");
    edittdo_codigo = editTdo_codigo;
    edittdo_codigo->setObjectName("edittdo_codigo");
    editdocumento->setObjectName("editDocumento");
    editcxc_codigo = editNumero;
    editcxc_codigo->setMaxLength(9);
    edittrs = f.beside("edittrs", {.readOnly = true, .width = 80, .right = true});
    editcxc_fecha = f.date("Fecha", "editcxc_fecha");
    editcob_codigo = f.edit("Cobrador", "editcob_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editCobrador = f.beside("editCobrador", {.readOnly = true, .width = 250});
    editcxc_concepto = f.edit("Concepto", "editcxc_concepto", {.maxLength = 100});
    editcaj_codigo = f.edit("Caja", "editcaj_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editaplicado = f.edit("Aplicado", "editaplicado",
                          {.readOnly = true, .width = 120, .right = true});
    cbPagina = f.check("Página Completa", "cbPagina");

    using C = ColumnaDocumento;
    // The order of these thirteen entries must match the column enum from cManual to
    // cBalanceFactura, because cells are addressed by those numbers. The last two have no caption
    // and hold working values: cBalance is the amount from which the exit of the discount cell
    // derives the applied amount.
    definirColumnas({{"# Manual", C::Codigo, 60},
                     {"Cliente", C::Codigo, 80, {}, false, "clt_codigo"},
                     {"Nombre Cliente", C::Texto, 180, {}, true},
                     {"Tipo", C::Codigo, 40},
                     {"Número", C::Codigo, 70},
                     {"# Cuota", C::Codigo, 55},
                     {"Fecha Vence", C::Fecha, 80, {}, true},
                     {"Cargo", C::Monto, 75, "##,##0.00"},
                     {"Descto", C::Monto, 75, "##,##0.00"},
                     {"Aplicado", C::Monto, 85, "##,##0.00"},
                     {"FPA", C::Codigo, 45, {}, false, "fpa_codigo"},
                     {QString(), C::Monto, -1, {}, true},
                     {QString(), C::Monto, -1, {}, true}});
    for (int c : {int(cManual), int(cNumero), int(cCuota)}) sgDetalle->setRightAligned(c);
    sgDetalle->setEnterColumns({cManual, cCliente, cTipo, cNumero, cCuota, cVence, cCargo, cDescto,
                                cAplicado, cFpa});
    // clienteFila_ is indexed by grid row, so the entry goes with the row; otherwise, after
    // deleting row 1 of three, the old row 2 would be checked against the deleted row's customer.
    // The total is queued so that it is computed after this callback has returned and not in the
    // middle of the deletion.
    sgDetalle->onDeleteRow = [this](int row) {
        if (row >= 0 && row < clienteFila_.size()) clienteFila_.removeAt(row);
        QMetaObject::invokeMethod(this, [this] { recalcular(); }, Qt::QueuedConnection);
        return true;
    };
    // The amount follows every change of the grid.
    connect(sgDetalle, &QTableWidget::cellChanged, this, [this](int, int col) {
        // cellChanged also fires for cells changed by code, which is why the bulk fills block the
        // grid's signals and call recalcular once at the end.
        if (col == cCargo || col == cAplicado) recalcular();
    });

    sgPendiente = listaSeleccion();
    sgPendiente->setObjectName("sgPendiente");
    sgPendiente->setColumnCount(kColumnasLista);
    sgPendiente->setCaptions({"Tipo", "Número", "Pagaré", "Fecha Vence", "Pendiente", "Cargo",
                              "Aplicado", "FPA"});
    for (int c = pTipo; c <= pPendiente; ++c) sgPendiente->setReadOnlyColumn(c);
    for (int c : {int(pNumero), int(pPendiente), int(pCargo), int(pAplicado)})
        sgPendiente->setRightAligned(c);
    sgPendiente->setLookupField(pFpa, "fpa_codigo");
    sgPendiente->reset(0);
    // Checks the list's editable cells as they are left. The list has one blank row more than
    // pendienteLista_, hence the range test on row. A blank amount is accepted and means the
    // document is not picked. An applied amount above the pending one, such as 600 against 500, is
    // erased before the rejection; the charge has no such limit because it is collected on top of
    // the balance.
    sgPendiente->onCellLeave = [this](int col, int row) {
        if (row < 0 || row >= pendienteLista_.size()) return true;
        if (col == pAplicado || col == pCargo) {
            const QString texto = sgPendiente->cells(col, row).trimmed();
            if (texto.isEmpty()) return true;
            bool ok = false;
            const double v = num::leerCampo(texto, &ok);
            if (!ok) throw Rechazo(num::textoNoNumerico(texto));
            if (col == pAplicado && num::compararMontos(v, pendienteLista_.at(row)) > 0) {
                sgPendiente->setCells(col, row, QString());
                throw Rechazo("Este valor es mayor al monto pendiente.");
            }
            sgPendiente->setCells(col, row, num::formatearMonto(v, col == pAplicado ? "###,###,##0.00" : "#,0.00"));
        } else if (col == pFpa) {
            sgPendiente->setCells(col, row, sgPendiente->cells(col, row).trimmed().toUpper());
        }
        return true;
    };
    // Routes the list's key presses through eventFilter, which gives Enter its own meaning there.
    sgPendiente->installEventFilter(this);

    presentar = [this](report::Report& r) { report::Preview::run(r, true, this); };

    ui::onExit(editcob_codigo, [this] { editcob_codigoExit(); });
    ui::onExit(editcaj_codigo, [this] { editcaj_codigoExit(); });
    resize(1100, 640);

    db::Connection& c = Conexion();
    // The settings are read once, when the form is built, so a form already open keeps the old
    // ones if they change. Late charges have two rule sets: cargoLinea_ serves typed lines through
    // cargoYDescuento and cargoLista_ serves the pending list.
    recibo_ = LeerParametrosRecibo(c, gs_cia_codigo, gs_loc_codigo, gs_usr_codigo);
    cargoLinea_ = LeerParametrosCargo(c, gs_cia_codigo, gs_loc_codigo, reglas_cargo::kCobradorLinea);
    cargoLista_ = LeerParametrosCargo(c, gs_cia_codigo, gs_loc_codigo, reglas_cargo::kCobradorLista);
    const db::Row p = AbrirParametrosModulo("CXC");
    // A type configured in the module settings locks the type field; without one the user types
    // it.
    tipoPreset_ = p.isEmpty() ? QString() : p.str("tdo_recibo_cobrador").trimmed().toUpper();
    edittdo_codigo->setReadOnly(!tipoPreset_.isEmpty());
    editcxc_fecha->setDate(FechaServidor());

    // The preset type is applied on the first activation and not in the constructor, because its
    // exit code can show messages and move the focus. activado_ keeps later activations from
    // running it again over a batch in progress. The guard is there because edittdo_codigoExit
    // rejects by throwing, and an exception must not escape into Qt's signal delivery.
    connect(this, &ui::ChildWindow::activated, this, [this] {
        if (activado_) return;
        activado_ = true;
        if (!tipoPreset_.isEmpty()) {
            edittdo_codigo->setText(tipoPreset_);
            ui::guarded([this] { edittdo_codigoExit(); });
        }
    });
}

TFcxcProRecibosCobradores::~TFcxcProRecibosCobradores()
{
    // The exit handlers capture this, and the child fields are destroyed later by the QWidget
    // base, when the members of this class are already gone. Dropping the handlers here keeps a
    // late focus change from calling into them.
    ui::dropExitHandlers(this);
}

QDate TFcxcProRecibosCobradores::fecha() const
{
    return editcxc_fecha->date();
}

// ---- Header ----

void TFcxcProRecibosCobradores::edittdo_codigoExit()
{
    // The derived fields are cleared first, so a blank or refused type leaves no description or
    // number of the previous one on show.
    editdocumento->clear();
    edittrs->clear();
    const QString codigo = edittdo_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    const auto t = LeerTipoDocumentoCxc(Conexion(), gs_cia_codigo, codigo);
    // EnfocarYRechazar must not return: t is dereferenced right below. The same reliance holds
    // wherever this form calls it.
    if (!t || !t->esRecibo())
        EnfocarYRechazar(edittdo_codigo, "Este tipo de documento debe ser tipo recibo.");
    editdocumento->setText(t->descripcion);
    editcxc_fecha->setReadOnly(!t->modificarFecha);
    // A type that does not affect the cash desk is not refused: it stays in the field with saving
    // disabled, and choosing a suitable type enables the button again.
    if (!t->cuadreCaja) {
        btnGrabar->setEnabled(false);
        ui::informar("Este documento no es válido en esta pantalla porque no afecta caja.");
    } else {
        btnGrabar->setEnabled(true);
    }
    // This number is for display. lote() takes the batch number from editcxc_codigo, which stays
    // blank until a batch is loaded or saved.
    edittrs->setText(QString::number(
        ConsultarSiguienteNumero(Conexion(), codigo, "cobrador_recibo", "cre_codigo")));
}

// A code that finds nothing is recognised by the row BuscarCobrador leaves empty, not by the name
// it returns. A blank collector passes here, but celdaExit refuses to go on in the grid without
// one.
void TFcxcProRecibosCobradores::editcob_codigoExit()
{
    editCobrador->clear();
    const QString codigo = editcob_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    db::Row fila;
    editCobrador->setText(BuscarCobrador(codigo, &fila));
    if (fila.isEmpty()) EnfocarYRechazar(editcob_codigo, QString());
}

void TFcxcProRecibosCobradores::editcaj_codigoExit()
{
    // The shift is dropped before the desk is checked, so a refused or blank desk cannot leave the
    // previous desk's shift to be saved with the batch. It is set again once ValidarCajaDocumento
    // returns no message; the dereference of caja relies on that check refusing a desk that was
    // not found.
    ls_turno_.clear();
    const QString codigo = editcaj_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    const auto caja = LeerCaja(Conexion(), gs_cia_codigo, gs_loc_codigo, codigo);
    const QString rechazo = ValidarCajaDocumento(caja, editcxc_codigo->text().trimmed().isEmpty());
    if (!rechazo.isEmpty()) EnfocarYRechazar(editcaj_codigo, rechazo);
    ls_turno_ = caja->caj_turno.trimmed();
}

// Loads a saved batch. Blank means a new receipt and changes nothing. Text that is not a positive
// number, such as "12a" or "0", is reported as not found without a query. Saving is enabled first
// and then disabled for the states "A" and "R", so a batch in either state is still shown but
// cannot be saved again.
void TFcxcProRecibosCobradores::editcxc_codigoExit()
{
    const QString texto = editcxc_codigo->text().trimmed();
    if (texto.isEmpty()) return;
    btnGrabar->setEnabled(true);
    const QString tdo = edittdo_codigo->text().trimmed();
    if (tdo.isEmpty()) EnfocarYRechazar(edittdo_codigo, "Debe especificar un tipo de documento.");
    bool ok = false;
    const qint64 numero = texto.toLongLong(&ok);
    const auto l = ok && numero > 0 ? LeerLoteCobrador(Conexion(), tdo, numero) : std::nullopt;
    if (!l) EnfocarYRechazar(editcxc_codigo, "Recibo no encontrado.");
    mostrarLote(*l);
    if (l->estado == "A") {
        btnGrabar->setEnabled(false);
        ui::informar("Este recibo esta actualizado.");
    } else if (l->estado == "R") {
        btnGrabar->setEnabled(false);
        ui::informar("Este recibo esta rechazado.");
    }
}

void TFcxcProRecibosCobradores::mostrarLote(const LoteCobradorLeido& l)
{
    const LoteCobrador& b = l.lote;
    // Grid and clienteFila_ are emptied together, since the rows about to be written register
    // their customers from index 0.
    sgDetalle->reset(0);
    clienteFila_.clear();
    editcob_codigo->setText(b.cob);
    editCobrador->setText(b.cobNombre);
    editcxc_fecha->setDate(b.fecha);
    editcxc_concepto->setText(b.concepto);
    editcaj_codigo->setText(b.caj);
    // The shift of the desk as it is now: a re-save writes its cash lines with it.
    if (const auto caja = LeerCaja(Conexion(), gs_cia_codigo, gs_loc_codigo, b.caj))
        ls_turno_ = caja->caj_turno.trimmed();
    // Without the blocker each charge and applied amount written would recompute the whole batch,
    // up to 100 times for 50 lines. The explicit recalcular at the end does it once.
    const QSignalBlocker bloqueo(sgDetalle);
    // One row more than the stored lines leaves a blank row for further entry; filasGrid skips it
    // while it stays empty.
    sgDetalle->setRowCount(static_cast<int>(b.filas.size()) + 1);
    for (int row = 0; row < b.filas.size(); ++row) {
        const LineaLoteCobrador& x = b.filas.at(row);
        sgDetalle->setCells(cManual, row, x.manual);
        sgDetalle->setCells(cCliente, row, x.clt);
        sgDetalle->setCells(cNombre, row, l.nombresClientes.value(row));
        sgDetalle->setCells(cTipo, row, x.tdo);
        sgDetalle->setCells(cNumero, row, QString::number(x.cxc));
        sgDetalle->setCells(cCuota, row, x.pag);
        sgDetalle->setCells(cCargo, row, num::formatearMonto(x.cargo, "###,##0.00"));
        sgDetalle->setCells(cDescto, row, num::formatearMonto(x.descuento, "###,##0.00"));
        sgDetalle->setCells(cAplicado, row, num::formatearMonto(x.aplicado, "###,##0.00"));
        sgDetalle->setCells(cFpa, row, x.fpa);
        // A loaded line counts as accepted, so celdaCliente will refuse to change its customer
        // just as it does for a typed one.
        clienteDeFila(row, x.clt);
    }
    recalcular();
}

// The total is computed from the same list of lines that the save receives, so the figure on
// screen and the batch start from the same rounded amounts.
void TFcxcProRecibosCobradores::recalcular()
{
    editaplicado->setText(num::formatearMonto(MontoLoteCobrador(filasGrid()), "###,###,##0.00"));
}

// Pads with blanks up to the row before storing, because rows need not be registered in order:
// with one entry held and row 3 given, the list grows to four and rows 1 and 2 stay blank. A blank
// entry means the row has no accepted customer yet.
void TFcxcProRecibosCobradores::clienteDeFila(int row, const QString& clt)
{
    while (clienteFila_.size() <= row) clienteFila_ << QString();
    clienteFila_[row] = clt;
}

// ---- Lines ----

LoteCobrador TFcxcProRecibosCobradores::lote() const
{
    // A blank batch number becomes 0, which is how a new batch is told from a saved one. The type
    // is read from the database again for cuadreCaja; if it is not found the field keeps the
    // default of LoteCobrador.
    LoteCobrador l;
    l.tdo = edittdo_codigo->text().trimmed();
    l.numero = editcxc_codigo->text().trimmed().toLongLong();
    l.fecha = fecha();
    l.cob = editcob_codigo->text().trimmed();
    l.cobNombre = editCobrador->text().trimmed();
    l.concepto = editcxc_concepto->text().trimmed();
    l.caj = editcaj_codigo->text().trimmed();
    l.turno = ls_turno_;
    if (const auto t = LeerTipoDocumentoCxc(Conexion(), gs_cia_codigo, l.tdo)) l.cuadreCaja = t->cuadreCaja;
    l.filas = filasGrid();
    return l;
}

// Empty rows are skipped, so a position in the result is not a grid row. Code that goes back from
// a line to its row, as btnGrabarClick does, must walk the grid with the same isRowEmpty test.
// Amounts are rounded here, before anything is added up or saved; the due date and the two hidden
// balances are not carried.
QList<LineaLoteCobrador> TFcxcProRecibosCobradores::filasGrid() const
{
    QList<LineaLoteCobrador> filas;
    for (int row = 0; row < sgDetalle->rowCount(); ++row) {
        if (sgDetalle->isRowEmpty(row)) continue;
        LineaLoteCobrador x;
        x.manual = sgDetalle->cells(cManual, row).trimmed();
        x.clt = sgDetalle->cells(cCliente, row).trimmed();
        x.tdo = sgDetalle->cells(cTipo, row).trimmed();
        x.cxc = sgDetalle->cells(cNumero, row).trimmed().toLongLong();
        x.pag = sgDetalle->cells(cCuota, row).trimmed();
        x.cargo = num::redondearMonto(numero(cCargo, row));
        x.descuento = num::redondearMonto(numero(cDescto, row));
        x.aplicado = num::redondearMonto(numero(cAplicado, row));
        x.fpa = sgDetalle->cells(cFpa, row).trimmed().toUpper();
        filas << x;
    }
    return filas;
}

db::Row TFcxcProRecibosCobradores::cuotaConBalance(const QString& tdo, qint64 cxc,
                                                   const QString& pag) const
{
    db::Query q(Conexion());
    q.sql("select clt_codigo, pag_codigo, cxc_fecha_vence, cxc_balance from transacciones_cxc")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :cxc and cxc_balance > 0")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("cxc", cxc);
    // The condition and its bind are added together, since a bind needs its placeholder in the
    // text. Without an instalment the order by cxc_item decides: if item 1 is paid and items 2 and
    // 3 still owe, item 2 is returned.
    if (!pag.isEmpty()) q.sql("   and pag_codigo = :pag").bind("pag", pag);
    q.sql(" order by cxc_item").open();
    return q.isEmpty() ? db::Row() : q.row();
}

// Fills the charge and the discount where the cell holds no positive value, so an amount already
// typed survives; clearing the cell and leaving the number or instalment again computes it anew.
// Both depend on the receipt date in the header. Callers run this before setting the applied
// amount, which is the balance less the discount: 1,000 with a discount of 50 gives 950, and a
// charge does not change that.
void TFcxcProRecibosCobradores::cargoYDescuento(int row, const QDate& vence, double balance)
{
    if (!(numero(cCargo, row) > 0)) {
        LineaCargo l;
        l.fechaVence = vence;
        l.balance = balance;
        const double cargo = CargoMoraLinea(cargoLinea_, l, fecha());
        if (cargo > 0) sgDetalle->setCells(cCargo, row, num::formatearMonto(cargo));
    }
    if (!(numero(cDescto, row) > 0)) {
        const double descuento = DescuentoProntoPago(recibo_, balance, vence, fecha());
        if (descuento > 0) sgDetalle->setCells(cDescto, row, num::formatearMonto(descuento));
    }
}

// Dispatches the check of the cell being left. A refusal leaves by exception, so the recalculation
// and the true at the end are reached for accepted cells. The collector is demanded first because
// celdaCliente compares the customer's own collector with it.
bool TFcxcProRecibosCobradores::celdaExit(int col, int row)
{
    if (editcob_codigo->text().trimmed().isEmpty())
        EnfocarYRechazar(editcob_codigo, "Debe especificar un cobrador.");
    const QString texto = sgDetalle->cells(col, row).trimmed();
    switch (col) {
    case cCliente:
        if (!texto.isEmpty()) celdaCliente(row);
        break;
    case cTipo:
        // Leaving the type blank is the way to open the pending list, as is a blank number further
        // down; with a type already entered, that type is passed on to the list.
        if (texto.isEmpty()) {
            pendiente(row);
        } else {
            const auto t = LeerTipoDocumentoCxc(Conexion(), gs_cia_codigo, texto);
            if (!t) throw Rechazo("Documento no encontrado. Por favor verifique.");
            // Lines pay off debts, so the type must post to receivables and must not be a credit.
            if (!t->afectaCxc) throw Rechazo("Este documento no afecta CXC. Por favor verifique.");
            if (t->credito) throw Rechazo("Origen del Documento no válido.");
        }
        break;
    case cNumero:
        if (texto.isEmpty())
            pendiente(row);
        else
            celdaNumero(row);
        break;
    case cCuota:
        if (!texto.isEmpty()) celdaCuota(row);
        break;
    case cDescto:
        // A missing applied amount becomes the balance less the discount. One already present is
        // kept even if the discount then grows: with a balance of 1,000 and 950 applied, a
        // discount raised to 80 adds up to 1,030, and celdaAplicado refuses it when that cell is
        // left.
        if (!(numero(cAplicado, row) > 0))
            sgDetalle->setCells(cAplicado, row,
                                num::formatearMonto(numero(cBalance, row) - numero(cDescto, row), "###,##0.00"));
        break;
    case cAplicado:
        if (numero(cAplicado, row) > 0) celdaAplicado(row);
        break;
    case cFpa:
        sgDetalle->setCells(cFpa, row, texto.toUpper());
        break;
    default:
        break;
    }
    recalcular();
    return true;
}

void TFcxcProRecibosCobradores::celdaCliente(int row)
{
    const QString codigo = sgDetalle->cells(cCliente, row).trimmed();
    const QString antes = clienteFila_.value(row);
    // The row keeps the customer it was filled for: its instalments are his.
    if (!antes.isEmpty() && antes != codigo) {
        sgDetalle->setCells(cCliente, row, antes);
        throw Rechazo("STOP!!! El cliente no se puede cambiar. Para eso, debe borrar la linea "
                      "completa presionando <CTRL+DEL>");
    }
    db::Connection& c = Conexion();
    // These two tests are for a receipt without a number. A saved batch is itself stored as
    // pending, and its own customers must remain editable.
    if (editcxc_codigo->text().trimmed().isEmpty()) {
        if (!DocumentosPendientesCliente(c, gs_cia_codigo, gs_loc_codigo, codigo).isEmpty())
            throw Rechazo("STOP!!! Este cliente tiene transacciones pendientes en esta localidad.");
        if (!RecibosCobradorPendientes(c, gs_cia_codigo, gs_loc_codigo, codigo).isEmpty())
            throw Rechazo("STOP!!! Este cliente tiene recibos de cobradores pendientes en esta "
                          "localidad.");
    }
    db::Query q(c);
    q.sql("select clt_nombres, cob_codigo, clt_fecha_ultimo_pago from clientes")
        .sql(" where cia_codigo = :cia and clt_codigo = :clt")
        .bind("cia", gs_cia_codigo)
        .bind("clt", codigo)
        .open();
    if (q.isEmpty()) throw Rechazo("Cliente no encontrado.");
    sgDetalle->setCells(cNombre, row, q.str("clt_nombres").trimmed());
    aFechaUltPago_ = q.date("clt_fecha_ultimo_pago");
    // A customer of another collector gives a notice but is accepted.
    if (q.str("cob_codigo").trimmed() != editcob_codigo->text().trimmed())
        ui::informar("Este cliente no pertenece al cobrador seleccionado.");
    db::Query b(c);
    // Requires at least one row of a type classed 'FT' that owes more than 0.05. The limit applies
    // to each row and not to the sum: two rows of 0.04 do not count, one of 0.06 does.
    b.sql("select 1 from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.clt_codigo = :clt")
        .sql("   and tdo.tdo_tipo = 'FT' and cxc.cxc_balance > 0.05")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("clt", codigo)
        .open();
    if (b.isEmpty()) throw Rechazo("Cliente no tiene balance pendiente.");
    // Registered last, after every check has passed, so a refused customer can simply be typed
    // over.
    clienteDeFila(row, codigo);
}

void TFcxcProRecibosCobradores::celdaNumero(int row)
{
    const QString tdo = sgDetalle->cells(cTipo, row).trimmed();
    if (tdo.isEmpty()) {
        sgDetalle->setCurrent(cTipo, row);
        throw Rechazo("Debe especificar un tipo.");
    }
    const qint64 cxc = sgDetalle->cells(cNumero, row).trimmed().toLongLong();
    // Looked up without an instalment: any row of the document that still owes is enough to prove
    // that it exists and to tell whose it is.
    const db::Row r = cuotaConBalance(tdo, cxc, {});
    if (r.isEmpty())
        throw Rechazo("Transacción no definida o no tiene balance pendiente. Por favor verifique.");
    // The notice has already been shown when the exception is thrown, so the rejection carries no
    // text of its own. The number is cleared first, so the wrong document does not stay in the
    // row.
    if (r.str("clt_codigo").trimmed() != sgDetalle->cells(cCliente, row).trimmed()) {
        ui::informar("Esta factura no pertence a este cliente.");
        sgDetalle->setCells(cNumero, row, QString());
        throw Rechazo(QString());
    }
    // A document without instalments is complete at this point, so the row is filled at once;
    // otherwise celdaCuota does it when the instalment is known. The applied amount is replaced
    // here even if one was present, whereas celdaCuota keeps a positive one.
    if (r.str("pag_codigo").trimmed().isEmpty()) {
        const double balance = r.dbl("cxc_balance");
        sgDetalle->setCells(cVence, row, r.date("cxc_fecha_vence").toString("dd/MM/yyyy"));
        cargoYDescuento(row, r.date("cxc_fecha_vence"), balance);
        sgDetalle->setCells(cAplicado, row, num::formatearMonto(balance - numero(cDescto, row)));
        sgDetalle->setCells(cBalance, row, num::formatearMonto(balance));
    }
}

void TFcxcProRecibosCobradores::celdaCuota(int row)
{
    const QString tdo = sgDetalle->cells(cTipo, row).trimmed();
    const QString numeroTexto = sgDetalle->cells(cNumero, row).trimmed();
    if (numeroTexto.isEmpty()) {
        sgDetalle->setCurrent(cNumero, row);
        throw Rechazo("Debe especificar un numero.");
    }
    const db::Row r = cuotaConBalance(tdo, numeroTexto.toLongLong(), sgDetalle->cells(cCuota, row).trimmed());
    if (r.isEmpty()) throw Rechazo(kCuotaNoDefinidaCobrador);
    const double balance = r.dbl("cxc_balance");
    sgDetalle->setCells(cVence, row, r.date("cxc_fecha_vence").toString("dd/MM/yyyy"));
    cargoYDescuento(row, r.date("cxc_fecha_vence"), balance);
    if (!(numero(cAplicado, row) > 0))
        sgDetalle->setCells(cAplicado, row, num::formatearMonto(balance - numero(cDescto, row)));
    sgDetalle->setCells(cBalance, row, num::formatearMonto(balance));
}

// Reads the balance again instead of using cBalance, which is blank in rows loaded from a saved
// batch or taken from the list. A blank instalment stands for the first one that owes. Applied
// plus discount may exceed the balance by up to about 0.10: against 1,000, 950.05 plus 50 passes
// and 950.20 plus 50 is refused.
void TFcxcProRecibosCobradores::celdaAplicado(int row)
{
    const QString tdo = sgDetalle->cells(cTipo, row).trimmed();
    if (tdo.isEmpty()) {
        sgDetalle->setCurrent(cTipo, row);
        throw Rechazo("Debe especificar un tipo.");
    }
    const QString numeroTexto = sgDetalle->cells(cNumero, row).trimmed();
    if (numeroTexto.isEmpty()) {
        sgDetalle->setCurrent(cNumero, row);
        throw Rechazo("Debe especificar un numero.");
    }
    const db::Row r = cuotaConBalance(tdo, numeroTexto.toLongLong(), sgDetalle->cells(cCuota, row).trimmed());
    if (r.isEmpty()) {
        sgDetalle->setCurrent(cCuota, row);
        throw Rechazo(kCuotaNoDefinidaCobrador);
    }
    // Written before the amount is tested, so the row shows its due date and balance even when the
    // amount is refused.
    sgDetalle->setCells(cVence, row, r.date("cxc_fecha_vence").toString("dd/MM/yyyy"));
    sgDetalle->setCells(cBalance, row, num::formatearMonto(r.dbl("cxc_balance")));
    // The late charge is collected on top and is not part of this test.
    if (numero(cAplicado, row) + numero(cDescto, row) - r.dbl("cxc_balance") > 0.1)
        throw Rechazo("El monto aplicado es mayor al balance pendiente para el documento "
                      "seleccionado.");
}

// ---- Pending list ----

void TFcxcProRecibosCobradores::pendiente(int row)
{
    const QString clt = sgDetalle->cells(cCliente, row).trimmed();
    if (clt.isEmpty()) return;
    // Remembered for sgPendienteDblClick, which reads the customer from this row and writes the
    // first picked document into it.
    filaLista_ = row;
    // What the batch already applies to this customer, discount included, goes along with the
    // query, because unsaved lines exist nowhere but in the grid. The row being filled is included
    // too.
    QList<AplicadoLoteCobrador> grid;
    for (int r = 0; r < sgDetalle->rowCount(); ++r)
        if (sgDetalle->cells(cCliente, r).trimmed() == clt)
            grid.append({sgDetalle->cells(cTipo, r).trimmed(),
                         sgDetalle->cells(cNumero, r).trimmed().toLongLong(),
                         sgDetalle->cells(cCuota, r).trimmed(),
                         numero(cAplicado, r) + numero(cDescto, r)});
    const QList<PendienteCobrador> lista = PendientesLoteCobrador(
        Conexion(), cargoLista_, clt, sgDetalle->cells(cTipo, row).trimmed(), fecha(),
        aFechaUltPago_, grid, edittdo_codigo->text().trimmed(),
        editcxc_codigo->text().trimmed().toLongLong());
    // A payment form already typed in the row is proposed for the whole list; failing that, the
    // cash form from the receipt settings.
    const QString fpa = sgDetalle->cells(cFpa, row).trimmed().isEmpty()
                            ? recibo_.fpaEfectivo
                            : sgDetalle->cells(cFpa, row).trimmed().toUpper();
    sgPendiente->reset(0);
    // Keeps the pending amounts as numbers, entry i for list row i, so later comparisons do not
    // read back formatted text. The extra blank row has no entry, and that is how it is left out
    // of checks and picking.
    pendienteLista_.clear();
    sgPendiente->setRowCount(static_cast<int>(lista.size()) + 1);
    for (int i = 0; i < lista.size(); ++i) {
        const PendienteCobrador& p = lista.at(i);
        sgPendiente->setCells(pTipo, i, p.tdo);
        sgPendiente->setCells(pNumero, i, QString::number(p.cxc));
        sgPendiente->setCells(pPagare, i, p.pag);
        sgPendiente->setCells(pVence, i, p.vence.toString("dd/MM/yyyy"));
        sgPendiente->setCells(pPendiente, i, num::formatearMonto(p.pendiente, "###,###,##0.00"));
        sgPendiente->setCells(pCargo, i, num::formatearMonto(p.cargo, "#,0.00"));
        sgPendiente->setCells(pFpa, i, fpa);
        pendienteLista_ << p.pendiente;
    }
    sgPendiente->show();
    sgPendiente->setFocus();
    sgPendiente->setCurrent(pAplicado, 0);
    if (lista.isEmpty()) ui::informar("Cliente no tiene balance pendiente.");
}

// Works in two passes. The first checks the payment form of each row with an amount before the
// grid is touched, so a bad form changes nothing there. The second copies the rows. Rows without a
// positive amount are passed over.
void TFcxcProRecibosCobradores::sgPendienteDblClick()
{
    if (filaLista_ < 0) return;
    const QString manual = sgDetalle->cells(cManual, filaLista_).trimmed();
    const QString clt = sgDetalle->cells(cCliente, filaLista_).trimmed();
    const QString nombre = sgDetalle->cells(cNombre, filaLista_).trimmed();
    auto aplicado = [this](int i) { return num::redondearMonto(num::leer(sgPendiente->cells(pAplicado, i))); };
    for (int i = 0; i < pendienteLista_.size(); ++i) {
        if (!(aplicado(i) > 0)) continue;
        const QString fpa = sgPendiente->cells(pFpa, i).trimmed().toUpper();
        if (fpa.isEmpty() || BuscarFormaPago(fpa, false).isEmpty()) {
            sgPendiente->setCurrent(pFpa, i);
            throw Rechazo("Forma de pago no válidad o no existe.");
        }
    }
    // The first document reuses the row the list was opened from and the rest are appended: opened
    // from row 2 of a five-row grid, three picks land in rows 2, 5 and 6.
    int destino = filaLista_;
    const QSignalBlocker bloqueo(sgDetalle);
    // The message is held and thrown after the loop, so that the entry row and the total are
    // brought up to date for the rows already copied.
    QString detenido;
    for (int i = 0; i < pendienteLista_.size(); ++i) {
        const double monto = aplicado(i);
        if (num::compararMontos(pendienteLista_.at(i), monto) < 0) {
            detenido = "STOP!!! El monto aplicado es mayor que el balance pendiente!!";
            break;
        }
        if (!(monto > 0)) continue;
        if (sgDetalle->rowCount() <= destino) sgDetalle->setRowCount(destino + 1);
        sgDetalle->setCells(cManual, destino, manual);
        sgDetalle->setCells(cCliente, destino, clt);
        sgDetalle->setCells(cNombre, destino, nombre);
        sgDetalle->setCells(cTipo, destino, sgPendiente->cells(pTipo, i));
        sgDetalle->setCells(cNumero, destino, sgPendiente->cells(pNumero, i));
        sgDetalle->setCells(cCuota, destino, sgPendiente->cells(pPagare, i));
        // The reused row may still show data of another document, so the due date and, below, the
        // hidden balances are blanked. celdaAplicado fills in the due date and cBalance when the
        // applied cell is left.
        sgDetalle->setCells(cVence, destino, QString());
        sgDetalle->setCells(cCargo, destino, num::formatearMonto(num::leer(sgPendiente->cells(pCargo, i))));
        sgDetalle->setCells(cDescto, destino, "0.00");
        sgDetalle->setCells(cAplicado, destino, num::formatearMonto(monto));
        const QString fpa = sgPendiente->cells(pFpa, i).trimmed().toUpper();
        sgDetalle->setCells(cFpa, destino, fpa.isEmpty() ? recibo_.fpaEfectivo : fpa);
        sgDetalle->setCells(cBalance, destino, QString());
        sgDetalle->setCells(cBalanceFactura, destino, QString());
        clienteDeFila(destino, clt);
        // The next instalment goes under the rows already in the grid.
        destino = sgDetalle->rowCount();
    }
    sgDetalle->ensureEntryRow();
    recalcular();
    if (!detenido.isEmpty()) throw Rechazo(detenido);
    sgPendiente->hide();
    // With -1 a further double click does nothing until pendiente opens the list for a row again.
    filaLista_ = -1;
    sgDetalle->setFocus();
    sgDetalle->setCurrent(cManual, sgDetalle->rowCount() - 1);
}

bool TFcxcProRecibosCobradores::eventFilter(QObject* objeto, QEvent* evento)
{
    // Enter in the list's amounts moves one row down (not past the last); picking is a double
    // click.
    if (objeto == sgPendiente && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        const int col = sgPendiente->col();
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && col >= pCargo) {
            const int row = sgPendiente->row();
            // Moving the cursor leaves the current cell, and the check on leaving can throw a
            // rejection; the guard keeps it inside this handler. Returning true afterwards stops
            // the grid from handling the same Enter.
            ui::guarded([&] {
                sgPendiente->setCurrent(col, row + 1 < sgPendiente->rowCount() ? row + 1 : row);
            });
            return true;
        }
    }
    return TFormaDocumento::eventFilter(objeto, evento);
}

// ---- Save and print ----

void TFcxcProRecibosCobradores::btnGrabarClick()
{
    // Builds the batch once and passes the same object through check and save. Both may write into
    // it, and the number, the payment form marks and the invoice balances are read back from it
    // afterwards.
    recalcular();
    LoteCobrador l = lote();
    const auto r = VerificarLoteCobrador(Conexion(), l);
    if (r) {
        // The "X" of a blank payment form shows where it was missing.
        int i = 0;
        for (int row = 0; row < sgDetalle->rowCount(); ++row) {
            if (sgDetalle->isRowEmpty(row)) continue;
            if (i < l.filas.size() && l.filas.at(i).fpa == "X" && l.filas.at(i).seGraba())
                sgDetalle->setCells(cFpa, row, "X");
            if (i == r->fila) sgDetalle->setCurrent(cManual, row);
            ++i;
        }
        using C = CampoLoteCobrador;
        QWidget* campo = sgDetalle;
        switch (r->campo) {
        case C::Tipo: campo = edittdo_codigo; break;
        case C::Cobrador: campo = editcob_codigo; break;
        case C::Fecha: campo = editcxc_fecha; break;
        case C::Caja: campo = editcaj_codigo; break;
        case C::Lineas: break;
        }
        // This must leave the method by exception; the save below would otherwise run on a batch
        // that failed the check.
        EnfocarYRechazar(campo, r->mensaje);
    }
    if (!GrabarLoteCobrador(Conexion(), l)) {
        // The number drawn stays on show: the next save uses it.
        return;
    }
    // From here on the form is editing a saved batch: the next lote() carries this number, and
    // celdaCliente no longer tests the customer for pending documents.
    editcxc_codigo->setText(QString::number(l.numero));
    int i = 0;
    const QSignalBlocker bloqueo(sgDetalle);
    for (int row = 0; row < sgDetalle->rowCount(); ++row) {
        if (sgDetalle->isRowEmpty(row)) continue;
        // filasGrid does not set balanceFactura, so the value shown comes from the check or the
        // save. The index again follows the non-empty rows.
        if (i < l.filas.size() && !l.filas.at(i).tdo.isEmpty())
            sgDetalle->setCells(cBalanceFactura, row, num::formatearMonto(l.filas.at(i).balanceFactura, "#######0.00"));
        ++i;
    }
    recalcular();
    ui::informar(kLoteCobradorTerminado);
    Q_EMIT documentoGrabado(l.numero);
}

void TFcxcProRecibosCobradores::btnImprimirClick()
{
    const QString tdo = edittdo_codigo->text().trimmed();
    if (tdo.isEmpty()) EnfocarYRechazar(edittdo_codigo, "Debe especificar un tipo de documento.");
    const qint64 numero = editcxc_codigo->text().trimmed().toLongLong();
    if (editcxc_codigo->text().trimmed().isEmpty())
        EnfocarYRechazar(editcxc_codigo, "Debe especificar un numero de documento.");
    db::Connection& c = Conexion();
    // The print is made from the stored batch and not from the grid, so changes not yet saved do
    // not appear. A number that reads as 0 skips the query and ends as not found.
    const QList<db::Row> filas = numero > 0 ? FilasImpresionLoteCobrador(c, tdo, numero) : QList<db::Row>();
    if (filas.isEmpty()) EnfocarYRechazar(editcxc_codigo, "Recibo no encontrado.");
    if (filas.first().str("cre_estado").trimmed() == "R") throw Rechazo("Este recibo esta rechazado.");
    ObtenerTituloReporte(gs_loc_codigo);
    auto r = CrearReporteLoteCobrador(filas, cbPagina->isChecked(), "Usuario: " + gs_usr_codigo,
                                      gb_loc_indicador_rep);
    if (presentar) presentar(*r);
}

void TFcxcProRecibosCobradores::btnLimpiarClick()
{
    limpiar();
}

// The base clears first, then the state this class keeps beside the grid: shift, last payment
// date, row customers and pending list. Anything left over would be applied to the rows of the
// next batch.
void TFcxcProRecibosCobradores::limpiar()
{
    TFormaDocumento::limpiar();
    ls_turno_.clear();
    aFechaUltPago_ = {};
    clienteFila_.clear();
    filaLista_ = -1;
    pendienteLista_.clear();
    sgPendiente->reset(0);
    sgPendiente->hide();
    editcxc_fecha->setDate(FechaServidor());
    // Undoes the lock of a batch in state "A" or "R". It comes before the preset type is applied,
    // because that exit may disable the button again for a type that does not affect the cash
    // desk.
    btnGrabar->setEnabled(true);
    if (!tipoPreset_.isEmpty()) {
        edittdo_codigo->setText(tipoPreset_);
        ui::guarded([this] { edittdo_codigoExit(); });
    }
    recalcular();
}
