// The documents tab of the bank transaction entry: the payable documents a transfer or a check
// pays, their checks as each cell is left, and the pending documents picked from "Balance".
#include <QLineEdit>

#include "banks/screens/uproregistrartransaccionesbancos.h"
#include "core/context/globals.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

// Turns the grid back into documents, the form the totals, the pending query and the proposal work
// on. Empty rows are skipped, so a position in the list need not be the grid row. The due date
// column is not read, so vence stays at its default in the result.
QList<DocumentoBanco> TFProRegistrarTransaccionesBancos::documentos() const
{
    QList<DocumentoBanco> r;
    for (int row = 0; row < sgDetalle->rowCount(); ++row) {
        if (sgDetalle->isRowEmpty(row)) continue;
        DocumentoBanco d;
        d.loc_codigo = sgDetalle->cells(dLoc, row).trimmed();
        d.tdo_codigo = sgDetalle->cells(dTipo, row).trimmed();
        d.cxp_codigo = sgDetalle->cells(dNumero, row).trimmed().toLongLong();
        d.pag_codigo = sgDetalle->cells(dCuota, row).trimmed();
        d.referencia = sgDetalle->cells(dRef, row).trimmed();
        d.pendiente = num::leer(sgDetalle->cells(dPendiente, row));
        d.aplicado = num::leer(sgDetalle->cells(dAplicado, row));
        d.descuento = num::leer(sgDetalle->cells(dDescto, row));
        d.balance = num::leer(sgDetalle->cells(dBalance, row));
        d.mon_codigo = sgDetalle->cells(dMoneda, row).trimmed();
        d.mon_tasa = sgDetalle->cells(dTasa, row).trimmed().toDouble();
        r << d;
    }
    return r;
}

void TFProRegistrarTransaccionesBancos::monedaEnFila(const DocumentoBanco& d, int row)
{
    sgDetalle->setCells(dMoneda, row, d.mon_codigo);
    // Twelve significant digits keep the rate from being rounded as an amount would be: 58.123456
    // goes into the cell and comes back from documentos() unchanged.
    sgDetalle->setCells(dTasa, row, QString::number(d.mon_tasa, 'g', 12));
}

// Recomputes the applied total from the grid, in the transaction's currency and at its rate. If
// the sum fails, the message is shown and both fields keep their former text.
void TFProRegistrarTransaccionesBancos::totalesDocumentos()
{
    const QList<DocumentoBanco> docs = documentos();
    double aplicado = 0;
    // A document that cannot be converted was refused when it came in; a rate changed since
    // shows its message here.
    if (!ui::guarded([&] {
            aplicado = SumaAplicada(docs, editmon_codigo->text().trimmed(), numero(editmon_tasa));
        }))
        return;
    // With no documents the two fields are left as they are. Otherwise an amount of 1,000 with 600
    // applied shows 400 still to apply, and the figure turns negative when more is applied than
    // the amount.
    if (!docs.isEmpty()) {
        editaplicado->setText(num::formatearMonto(aplicado));
        editpendienteaplicar->setText(num::formatearMonto(numero(editbat_monto) - aplicado));
    }
}

// Checks one cell according to its column and fills the rest of the row from the document found. A
// refusal is thrown inside the guard, which shows it and makes the method return false; the steps
// after the throw do not run.
bool TFProRegistrarTransaccionesBancos::sgDetalleSelectCell(int col, int row)
{
    return ui::guarded([&] {
        const QString sup = editsup_codigo->text().trimmed();
        const QString texto = sgDetalle->cells(col, row).trimmed();
        // Shared by the lookups by number and by reference. The conversion is tried before the
        // first cell is written, so a document that is refused leaves the row as it was. With
        // aplicar false the applied amount already in the row stays.
        auto fila = [&](const DocumentoBanco& d, bool aplicar) {
            // A document in another currency needs the rate it was booked at.
            CambioDocumento(d, editmon_codigo->text(), numero(editmon_tasa));
            sgDetalle->setCells(dLoc, row, d.loc_codigo);
            sgDetalle->setCells(dTipo, row, d.tdo_codigo);
            sgDetalle->setCells(dNumero, row, QString::number(d.cxp_codigo));
            monedaEnFila(d, row);
            sgDetalle->setCells(dVence, row, d.vence.toString("dd/MM/yyyy"));
            sgDetalle->setCells(dRef, row, d.referencia);
            sgDetalle->setCells(dPendiente, row, num::formatearMonto(d.pendiente));
            if (aplicar) sgDetalle->setCells(dAplicado, row, num::formatearMonto(d.aplicado));
        };
        if (col == dTipo && !texto.isEmpty()) {
            VerificarTipoDocumentoBanco(c(), gs_cia_codigo, texto, sup);
        } else if (col == dNumero && !texto.isEmpty()) {
            // The number is looked up within a supplier and a type, so both must be present; the
            // focus goes to the supplier field before the refusal is thrown.
            if (sup.isEmpty()) {
                editsup_codigo->setFocus();
                throw db::Error(kBcoFaltaSuplidor);
            }
            if (sgDetalle->cells(dTipo, row).trimmed().isEmpty()) throw db::Error(kBcoFaltaTipo);
            const auto d = BuscarDocumentoSuplidor(c(), gs_cia_codigo, sup,
                                                   sgDetalle->cells(dLoc, row),
                                                   sgDetalle->cells(dTipo, row), texto.toLongLong());
            if (!d) throw db::Error(kBcoTrsNoDefinida);
            fila(*d, false);
        } else if (col == dCuota && !texto.isEmpty()) {
            if (sgDetalle->cells(dNumero, row).trimmed().isEmpty())
                throw db::Error(kBcoFaltaNumeroDoc);
            // The supplier is passed empty here: location, type and number come from the row, and
            // the installment narrows the search.
            const auto d = BuscarDocumentoSuplidor(c(), gs_cia_codigo, {}, sgDetalle->cells(dLoc, row),
                                                   sgDetalle->cells(dTipo, row),
                                                   sgDetalle->cells(dNumero, row).toLongLong(), texto);
            if (!d) throw db::Error(kBcoCuotaNoDefinida);
            sgDetalle->setCells(dPendiente, row, num::formatearMonto(d->pendiente));
            // The pending amount is refreshed every time, but due date, reference and balance only
            // while nothing is applied. With 200 applied of 500, the balance of 300 stays instead
            // of going back to 500.
            if (num::leer(sgDetalle->cells(dAplicado, row)) == 0) {
                sgDetalle->setCells(dVence, row, d->vence.toString("dd/MM/yyyy"));
                sgDetalle->setCells(dRef, row, d->referencia);
                sgDetalle->setCells(dBalance, row, num::formatearMonto(d->pendiente));
            }
        } else if (col == dRef && !texto.isEmpty() &&
                   sgDetalle->cells(dNumero, row).trimmed().isEmpty()) {
            // A reference is searched only while the row has no number; after that it is plain
            // text. The check register also passes the row's installment to the search.
            const auto d = BuscarReferenciaSuplidor(
                c(), gs_cia_codigo, sup, sgDetalle->cells(dLoc, row), texto,
                cheque_ ? sgDetalle->cells(dCuota, row) : QString());
            if (!d) throw db::Error(kBcoReferenciaNoDefinida);
            fila(*d, true);
        }
        // This test stands apart from the chain above because the applied and discount columns
        // need no lookup, only arithmetic. A blank or zero cell skips the whole block.
        if ((col == dAplicado || col == dDescto) && num::leer(sgDetalle->cells(col, row)) > 0) {
            DocumentoBanco d;
            d.pendiente = num::leer(sgDetalle->cells(dPendiente, row));
            d.aplicado = num::leer(sgDetalle->cells(dAplicado, row));
            d.descuento = num::leer(sgDetalle->cells(dDescto, row));
            // The document passed carries just the row's three amounts, and its balance is read
            // after the call to fill the balance column. The flag tells whether the discount or
            // the applied amount is being checked.
            VerificarAplicacion(d, col == dDescto);
            // The transaction amount follows the sum of the applied amounts unless the user typed
            // it or validarNeto is set. It is done before the test below, so a first document can
            // supply the amount that the test requires.
            if (!parametros_.validarNeto && !montoTecleado_ && col == dAplicado)
                editbat_monto->setText(num::formatearMonto(SumaAplicada(documentos(),
                                                          editmon_codigo->text().trimmed(),
                                                          numero(editmon_tasa))));
            if (!(numero(editbat_monto) > 0)) {
                editbat_monto->setFocus();
                throw db::Error(kBcoFaltaMontoDoc);
            }
            // The cell is rewritten in money format only once the checks have passed. The totals
            // come before the new proposal, so they are already shown if proposing the lines
            // fails.
            sgDetalle->setCells(col, row, num::formatearMonto(num::leer(sgDetalle->cells(col, row))));
            sgDetalle->setCells(dBalance, row, num::formatearMonto(d.balance));
            totalesDocumentos();
            reproponer();
        }
    });
}

void TFProRegistrarTransaccionesBancos::btnBalanceClick()
{
    const QString sup = editsup_codigo->text().trimmed();
    if (sup.isEmpty()) return;
    sgBalance->clearContents();
    sgBalance->setRowCount(0);
    const QList<DocumentoBanco> p =
        DocumentosPendientesSuplidor(c(), gs_cia_codigo, gs_loc_codigo, sup, documentos(), cheque_);
    // Rows of sgBalance and entries of pendientes_ must keep the same order, since
    // sgBalanceDblClick uses the row number as the index into this list.
    pendientes_ = p;
    sgBalance->setRowCount(p.size());
    int r = 0;
    double acumulado = 0;
    for (const DocumentoBanco& d : p) {
        // Running total, shown only in the check register: pending amounts of 100 and 250 give 100
        // and then 350 in column 8.
        acumulado += d.pendiente;
        if (cheque_) sgBalance->setCells(8, r, num::formatear(acumulado, "#,0.00"));
        sgBalance->setCells(0, r, d.loc_codigo);
        sgBalance->setCells(1, r, d.tdo_codigo);
        sgBalance->setCells(2, r, QString::number(d.cxp_codigo));
        sgBalance->setCells(3, r, d.pag_codigo);
        sgBalance->setCells(4, r, d.vence.toString("dd/MM/yyyy"));
        sgBalance->setCells(5, r, d.referencia);
        sgBalance->setCells(6, r, num::formatear(d.pendiente, "###,###,##0.00"));
        sgBalance->setCells(7, r, num::formatear(d.pendiente, "###,###,##0.00"));
        ++r;
    }
    // The two grids take turns on the tab; picking a document brings the documents grid back.
    sgDetalle->hide();
    sgBalance->show();
    sgBalance->setFocus();
}

void TFProRegistrarTransaccionesBancos::sgBalanceDblClick()
{
    const int b = sgBalance->currentRow();
    // Covers a double click with no current row, or on a row with no document behind it.
    if (b < 0 || b >= pendientes_.size()) return;
    const DocumentoBanco& elegido = pendientes_.at(b);
    const QString mon = editmon_codigo->text().trimmed();
    double factor = 1;
    // The conversion is tried first, so a document without a usable rate is refused before the
    // grid changes.
    if (!ui::guarded([&] { factor = CambioDocumento(elegido, mon, numero(editmon_tasa)).factor(); }))
        return;
    // Uses the current row if it is empty, else the last one, and adds a row when that is taken
    // too. With three full rows, row goes from 2 to 3 and the count becomes 4.
    int row = sgDetalle->currentRow();
    if (row < 0 || !sgDetalle->isRowEmpty(row)) {
        row = sgDetalle->rowCount() - 1;
        if (!sgDetalle->isRowEmpty(row)) sgDetalle->setRowCount(++row + 1);
    }
    // A typed amount stays: the document takes no more than what is left of it to apply.
    const double pendiente = num::leer(sgBalance->cells(6, b));
    double yaAplicado = 0;
    // Summed before the new row is filled, so the chosen document does not count against itself.
    if (!ui::guarded([&] { yaAplicado = SumaAplicada(documentos(), mon, numero(editmon_tasa)); }))
        return;
    // A limit of 0 stands for an amount that was not typed. With 1,000 typed, 700 applied, 500
    // pending and a factor of 1, the document takes 300 and its balance below becomes 200.
    const double aplicado =
        AplicadoAlElegir(pendiente, montoTecleado_ ? numero(editbat_monto) : 0, yaAplicado, factor);
    // The first six columns have the same order in both grids, from location to reference;
    // changing one order means changing the other.
    for (int col = 0; col < 6; ++col) sgDetalle->setCells(col, row, sgBalance->cells(col, b));
    // Currency and rate are not shown in sgBalance, so they come from the document itself.
    monedaEnFila(elegido, row);
    sgDetalle->setCells(dPendiente, row, num::formatearMonto(pendiente));
    sgDetalle->setCells(dAplicado, row, num::formatearMonto(aplicado));
    sgDetalle->setCells(dBalance, row, num::formatearMonto(num::redondearMonto(pendiente - aplicado)));
    sgBalance->hide();
    sgDetalle->show();
    sgDetalle->ensureEntryRow();
    sgDetalle->setCurrent(dAplicado, row);
    sgDetalle->setFocus();
    // Same rule as when an applied cell is left, run after the row is filled so that the sum
    // includes it.
    if (!parametros_.validarNeto && !montoTecleado_)
        ui::guarded([&] {
            editbat_monto->setText(
                num::formatearMonto(SumaAplicada(documentos(), mon, numero(editmon_tasa))));
        });
    totalesDocumentos();
    // Guarded on its own: a failure to propose the lines leaves the picked document and its totals
    // in place.
    ui::guarded([this] { reproponer(); });
}

