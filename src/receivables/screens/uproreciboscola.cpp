/*
 * Enters or reopens a queued pre-receipt: a header, the customer's documents to pay and, where the
 * type asks for it, a payment breakdown. Documents reach sgDetalle by typing, where leaving each
 * cell checks it and fills the next ones, or by a double click in the balance list. The accepted
 * amounts flow through totales() into the header fields. Saving gathers the form, verifies it, may
 * stop to open the breakdown panel, and then stores it and emits documentoGrabado. The cell
 * methods share p_ for charges and discounts and tdo_tipo_ for what the receipt type allows.
 */
#include "receivables/screens/uproreciboscola.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/limites.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/childwindow.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "receivables/transaccionescxc.h"

namespace {

// Stops the move with the message; the cursor goes back to the cell.
[[noreturn]] void rechazarCeldaCola(ui::StringGrid* g, int col, int row, const QString& mensaje)
{
    // This helper takes the column first, but the grid call wants the row first, as in Qt.
    g->setCurrentCell(row, col);
    throw Rechazo(mensaje);
}

}  // namespace

TFProreciboscola::TFProreciboscola(QWidget* parent)
    : TFReciboReducido("FProreciboscola", "Registro de Recibos de Ingresos en Cola", parent)
{
    btnGrabar->setText("Grabar y Enviar a Cola");
    btnImprimir->hide();
    // cBalance and cMoneda are not Enter stops: the cell methods fill them.
    sgDetalle->setEnterColumns({cTipo, cNumero, cPag, cVence, cPendiente, cCargo, cDescto, cAplicado});
    // The handler runs while the row is still in the grid. Returning true lets the deletion go on,
    // and the queued call sums the column afterwards, from the event loop.
    sgDetalle->onDeleteRow = [this](int) {
        // Once the row is gone: the applied amounts of the rows left.
        QMetaObject::invokeMethod(this, [this] {
            // editNetoAplicar keeps its amount here, unlike in totales(), so the pending field is
            // worked out again from the net and what the remaining rows apply.
            ponerMonto(editaplicado, totalColumna(cAplicado));
            ponerMonto(editpendienteaplicar,
                       PendienteAplicarPreRecibo(leer(editNetoAplicar), leer(editaplicado)), "#,0.00");
        }, Qt::QueuedConnection);
        return true;
    };
    ui::onExit(editNetoAplicar, [this] { editNetoAplicarExit(); });
    connect(btnBalance, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnBalanceClick(); }); });
    p_ = LeerParametrosPreRecibo(Conexion(), gs_cia_codigo, gs_loc_codigo);
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
    // Puts the new form in the same state as "Limpiar" does. It is guarded because an exception
    // leaving a constructor would destroy the form.
    ui::guarded([this] { btnLimpiarClick(); });
}

// Runs on every activation, not just the first. Customer, currency and document are therefore
// filled only where their field is empty, so returning to the form keeps what was typed.
void TFProreciboscola::FormActivate()
{
    leerUsuarioYTarjeta();
    // p_ was read once, in the constructor; this value is refreshed each time the form is
    // activated.
    p_.itbisTarjeta = lr_itbis_tarjeta_;
    // A customer handed over fills an empty form only: another screen's customer never
    // replaces the one being entered here.
    if (!gs_clt_codigo.trimmed().isEmpty() && editclt_codigo->text().trimmed().isEmpty()) {
        editclt_codigo->setText(gs_clt_codigo.trimmed());
        // Both calls share one guard: if the customer is refused, the balance list is not opened
        // for it.
        ui::guarded([this] {
            editclt_codigoExit();
            btnBalanceClick();
        });
    }
    if (editmon_codigo->text().trimmed().isEmpty()) editmon_codigo->setText(gs_mon_codigo);
    ui::guarded([this] { editmon_codigoExit(); });
    if (!gs_tdo_codigo_doc.trimmed().isEmpty() && gi_numero_doc > 0 &&
        editcxc_codigo->text().trimmed().isEmpty()) {
        // The type goes in and is processed before the number, because editcxc_codigoExit refuses
        // a number without a type.
        edittdo_codigo->setText(gs_tdo_codigo_doc.trimmed());
        ui::guarded([this] { edittdo_codigoExit(); });
        editcxc_codigo->setText(QString::number(gi_numero_doc));
        ui::guarded([this] { editcxc_codigoExit(); });
    }
}

// ---- Header ----

void TFProreciboscola::editcxc_codigoExit()
{
    const QString texto = editcxc_codigo->text().trimmed();
    if (texto.isEmpty()) return;
    const QString tdo = edittdo_codigo->text().trimmed();
    if (tdo.isEmpty()) {
        edittdo_codigo->setFocus();
        throw Rechazo("Debe especificar un tipo de documento antes de hacer cualquier busqueda en "
                      "esta pantalla.");
    }
    qint64 numeroDoc = 0;
    // Text that is not a whole number fit for the column, and zero or less, get the same answer as
    // a number that does not exist, without a query for the pre-receipt.
    if (!db::wholeNumberForColumn("transaccion_cxc_cola", "cxc_codigo", texto, &numeroDoc) ||
        numeroDoc <= 0) {
        editcxc_codigo->setFocus();
        throw Rechazo(kPreReciboNoEncontrado);
    }
    const auto pre = LeerPreRecibo(Conexion(), gs_cia_codigo, gs_loc_codigo, tdo, numeroDoc);
    if (!pre) {
        edittdo_codigo->setFocus();
        throw Rechazo(kPreReciboNoEncontrado);
    }
    // Enabled first, since the previous document may have disabled it. Then state "A", state "R",
    // or a printed document with a user whose ls_usr_modimp_ is not "S" turns it off. The document
    // is shown in all these cases; it just cannot be saved.
    btnGrabar->setEnabled(true);
    const QString estado = pre->estado();
    if (estado == "A") {
        ui::informar("Transacción actualizada.");
        btnGrabar->setEnabled(false);
    } else if (estado == "R") {
        ui::informar("Transacción Rechazada.");
        btnGrabar->setEnabled(false);
    }
    if (pre->encabezado.str("cxc_ind_impresa").trimmed() == "S" && ls_usr_modimp_ != "S") {
        ui::informar("Usted no tiene acceso a modificar esta transaccion");
        btnGrabar->setEnabled(false);
    }
    mostrarDocumento(pre->encabezado, pre->lineas);
}

void TFProreciboscola::editNetoAplicarExit()
{
    // Read and written back, so the typed text takes the form's number format.
    const double neto = leer(editNetoAplicar);
    ponerMonto(editNetoAplicar, neto);
    ponerMonto(editpendienteaplicar, 0);
    ponerMonto(editaplicado, 0);
    // The amount is not spread over the documents: the user picks them.
    if (tdo_tipo_ == "FT" || tdo_tipo_ == "RE" || tdo_tipo_ == "OI")
        ponerMonto(editaplicado, neto);
    else
        ponerMonto(editpendienteaplicar, neto);
}

// ---- Balance list ----

QList<AplicadoCuota> TFProreciboscola::tomadoPorFilas(int exceptoFila) const
{
    // Lists what the rows on screen already take from each instalment, as applied amount plus
    // discount: 900.00 applied with a 100.00 discount counts as 1,000.00. A row being checked is
    // left out through exceptoFila so that it does not compete with itself; -1 leaves none out.
    QList<AplicadoCuota> r;
    for (int row : filasConDatos()) {
        if (row == exceptoFila) continue;
        r.append({sgDetalle->cells(cTipo, row).trimmed(),
                  sgDetalle->cells(cNumero, row).trimmed().toLongLong(),
                  sgDetalle->cells(cPag, row).trimmed(),
                  numero(cAplicado, row) + numero(cDescto, row)});
    }
    return r;
}

void TFProreciboscola::btnBalanceClick()
{
    const QString clt = editclt_codigo->text().trimmed();
    if (clt.isEmpty()) return;
    // Emptied and hidden before the query, so a customer with nothing pending does not see the
    // previous list.
    sgBalance->reset(0);
    sgBalance->hide();
    // balance_ keeps the order of the grid rows, and sgBalanceDblClick uses the row number as its
    // index. Amounts already entered in sgDetalle are passed along through tomadoPorFilas.
    balance_ = BalancePreRecibo(Conexion(), p_, gs_cia_codigo, gs_loc_codigo, clt, fecha(),
                                aFechaUltPago_, gb_cgr_relacionado, tomadoPorFilas(-1));
    if (balance_.isEmpty()) throw Rechazo("No existen documentos pendientes.");
    // Two more rows than instalments: with 3 instalments, rows 0 to 2 hold them, row 3 stays blank
    // and row 4 has the totals.
    sgBalance->setRowCount(static_cast<int>(balance_.size()) + 2);
    double pendiente = 0;
    double cargo = 0;
    int row = 0;
    for (const FilaBalance& b : balance_) {
        sgBalance->setCells(0, row, b.tdo);
        sgBalance->setCells(1, row, QString::number(b.cxc));
        sgBalance->setCells(2, row, b.pag);
        sgBalance->setCells(3, row, b.vence.toString("dd/MM/yyyy"));
        sgBalance->setCells(4, row, num::formatearMonto(b.pendiente, "#,0.00"));
        sgBalance->setCells(5, row, num::formatearMonto(b.mora, "#,0.00"));
        sgBalance->setCells(7, row, "0.00");
        sgBalance->setCells(8, row, num::formatearMonto(b.mora + b.pendiente, "#,0.00"));
        sgBalance->setCells(9, row, b.referencia);
        sgBalance->setCells(10, row, b.mon);
        pendiente += b.pendiente;
        cargo += b.mora;
        ++row;
    }
    // The totals two rows below the last instalment.
    sgBalance->setCells(4, row + 1, num::formatearMonto(pendiente, "#,0.00"));
    sgBalance->setCells(5, row + 1, num::formatearMonto(cargo, "#,0.00"));
    sgBalance->setCells(8, row + 1, num::formatearMonto(pendiente + cargo, "#,0.00"));
    sgBalance->show();
    sgBalance->raise();
    sgBalance->setFocus();
}

void TFProreciboscola::sgBalanceDblClick(int row)
{
    // The blank row and the totals row have no entry in balance_, so a double click there does
    // nothing.
    if (row < 0 || row >= balance_.size()) return;
    const FilaBalance& b = balance_[row];
    // The picked instalment goes into the current row of the documents grid, over what it held;
    // with no current row it goes into row 0.
    int destino = sgDetalle->row() < 0 ? 0 : sgDetalle->row();
    if (destino >= sgDetalle->rowCount()) sgDetalle->setRowCount(destino + 1);
    sgDetalle->setCells(cTipo, destino, b.tdo);
    sgDetalle->setCells(cNumero, destino, QString::number(b.cxc));
    sgDetalle->setCells(cPag, destino, b.pag);
    sgDetalle->setCells(cVence, destino, b.vence.toString("dd/MM/yyyy"));
    sgDetalle->setCells(cPendiente, destino, num::formatearMonto(b.pendiente));
    sgDetalle->setCells(cCargo, destino, num::formatearMonto(b.mora, "##,##0.00"));
    // Proposes paying the whole pending amount; the user may lower it.
    sgDetalle->setCells(cAplicado, destino, num::formatearMonto(b.pendiente));
    sgDetalle->setCells(cMoneda, destino, b.mon);
    sgBalance->hide();
    // The picked row counts at once, so a pre-receipt made from the list alone adds up.
    totales();
    sgDetalle->setFocus();
    // The cursor lands on the instalment cell, so leaving it runs celdaPag, which verifies the
    // pick and looks up its discount. This call takes the column first, unlike setCurrentCell.
    sgDetalle->setCurrent(cPag, destino);
}

// ---- Documents grid ----

bool TFProreciboscola::celdaExit(int col, int row)
{
    // The cell methods refuse by throwing, so reaching the return means that the value was
    // accepted. Columns without a case are taken as typed.
    switch (col) {
    case cTipo: celdaTipo(row); break;
    case cNumero: celdaNumero(row); break;
    case cPag: celdaPag(row); break;
    case cDescto: celdaDescuento(row); break;
    case cAplicado: celdaAplicado(row); break;
    default: break;
    }
    return true;
}

void TFProreciboscola::celdaTipo(int row)
{
    const QString tdo = sgDetalle->cells(cTipo, row).trimmed().toUpper();
    if (tdo.isEmpty()) return;
    // Written back trimmed and in capitals, because the later cell methods read the type from this
    // cell for their lookups.
    sgDetalle->setCells(cTipo, row, tdo);
    const auto tipo = LeerTipoDocumentoCxc(Conexion(), gs_cia_codigo, tdo);
    if (!tipo) rechazarCeldaCola(sgDetalle, cTipo, row, "Documento no encontrado. Por favor verifique.");
    if (!tipo->afectaCxc)
        rechazarCeldaCola(sgDetalle, cTipo, row, "Este documento no afecta CXC. Por favor verifique.");
    if (tipo->tipo == "DV")
        rechazarCeldaCola(sgDetalle, cTipo, row, "Documento no válido. Por favor verifique.");
    if (DeudaAbiertaCliente(Conexion(), gs_cia_codigo, gs_loc_codigo, editclt_codigo->text(), 0.0)
            .isEmpty())
        rechazarCeldaCola(sgDetalle, cTipo, row,
                          "Documento no definido para este cliente. Por favor verifique.");
}

void TFProreciboscola::celdaNumero(int row)
{
    const QString texto = sgDetalle->cells(cNumero, row).trimmed();
    if (texto.isEmpty()) return;
    const QString tdo = sgDetalle->cells(cTipo, row).trimmed();
    // Without a type the number cannot be looked up, so the cursor goes to the type cell instead
    // of staying here.
    if (tdo.isEmpty()) rechazarCeldaCola(sgDetalle, cTipo, row, "Debe especificar un tipo.");
    qint64 cxc = 0;
    if (!db::wholeNumberForColumn("transacciones_cxc", "cxc_codigo", texto, &cxc))
        rechazarCeldaCola(sgDetalle, cNumero, row,
                          "Transacción no definida para este cliente. Por favor verifique.");
    db::Query q(Conexion());
    // The customer is part of the search, so a document of another customer counts as not found.
    // The currency comes from the first item.
    q.sql("select mon_codigo from transacciones_cxc")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and clt_codigo = :clt")
        .sql("   and tdo_codigo = :tdo and cxc_codigo = :cxc")
        .sql(" order by cxc_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("clt", editclt_codigo->text().trimmed())
        .bind("tdo", tdo)
        .bind("cxc", cxc)
        .open();
    if (q.isEmpty())
        rechazarCeldaCola(sgDetalle, cNumero, row,
                          "Transacción no definida para este cliente. Por favor verifique.");
    sgDetalle->setCells(cMoneda, row, q.str("mon_codigo").trimmed());
    if (tdo_tipo_ == "RI") {
        // No instalment is known yet, so an empty one is passed; celdaPag asks again with the
        // instalment and replaces this discount.
        const DescuentoAutorizado d =
            LeerDescuentoAutorizado(Conexion(), gs_cia_codigo, gs_loc_codigo,
                                    editclt_codigo->text(), tdo, cxc, QString());
        sgDetalle->setCells(cDescto, row, num::formatearMonto(d.capital, "###,##0.00"));
    }
}

void TFProreciboscola::celdaPag(int row)
{
    const QString pag = sgDetalle->cells(cPag, row).trimmed();
    if (pag.isEmpty()) return;
    const QString tdo = sgDetalle->cells(cTipo, row).trimmed();
    const qint64 cxc = sgDetalle->cells(cNumero, row).trimmed().toLongLong();
    CuotaPreRecibo cuota;
    try {
        // The other rows' amounts go into the check, so the same instalment entered twice is
        // measured against what the first row leaves. This row is excluded, or its own amount
        // would count against it.
        cuota = VerificarCuotaPreRecibo(Conexion(), gs_cia_codigo, gs_loc_codigo,
                                        editclt_codigo->text(), tdo, cxc, pag, tomadoPorFilas(row));
    } catch (const db::Error& e) {
        // A number cell that is empty or not numeric converts to 0; the cursor then goes to the
        // number, otherwise to the instalment.
        rechazarCeldaCola(sgDetalle, cxc <= 0 ? cNumero : cPag, row, e.text());
    }
    sgDetalle->setCells(cPendiente, row, num::formatearMonto(cuota.balance));
    sgDetalle->setCells(cVence, row, cuota.vence.toString("dd/MM/yyyy"));
    if (tdo_tipo_ == "RI") {
        double descuento = LeerDescuentoAutorizado(Conexion(), gs_cia_codigo, gs_loc_codigo,
                                                   editclt_codigo->text(), tdo, cxc, pag)
                               .capital;
        // The authorised discount is written even when it is 0, which clears one left by an
        // earlier instalment. The early-payment discount is tried only if there is no authorised
        // one, and overwrites the cell only if it is positive.
        sgDetalle->setCells(cDescto, row, num::formatearMonto(descuento, "###,##0.00"));
        if (descuento <= 0) {
            descuento = DescuentoProntoPago(p_.descuentos, cuota.balance, cuota.vence, fecha());
            if (descuento > 0) sgDetalle->setCells(cDescto, row, num::formatearMonto(descuento, "##,##0.00"));
        }
    }
    // Proposes an amount only when the row has none, so one already typed or picked survives. The
    // pending amount is divided by the rate: 5,000.00 at rate 50 proposes 100.00.
    if (numero(cAplicado, row) <= 0) {
        sgDetalle->setCells(cCargo, row, "0.00");
        sgDetalle->setCells(cAplicado, row, num::formatearMonto(leer(editpendienteaplicar) / tasa()));
        sgDetalle->setCells(cBalance, row, num::formatearMonto(cuota.balance, "###,###,##0.00"));
    }
    // A charge already in the row is kept. For a row that had no amount, the reset to 0.00 above
    // makes the charge be worked out again.
    if (numero(cCargo, row) <= 0) {
        const double cargo = CargoCuotaPreRecibo(p_, cuota.balance, cuota.vence, fecha());
        if (cargo > 0) sgDetalle->setCells(cCargo, row, num::formatearMonto(cargo, "##,##0.00"));
    }
}

void TFProreciboscola::celdaDescuento(int row)
{
    const double descuento = numero(cDescto, row);
    const double pendiente = numero(cPendiente, row);
    double aplicado = numero(cAplicado, row);
    // A row with no amount starts from the unapplied part of the receipt, converted by the rate as
    // in celdaPag.
    if (aplicado <= 0) aplicado = leer(editpendienteaplicar) / tasa();
    if (descuento > 0) {
        sgDetalle->setCells(cBalance, row, num::formatearMonto(pendiente - descuento, "###,###,##0.00"));
        // With 1,000.00 pending, a 50.00 discount and 1,200.00 proposed, the row applies 950.00;
        // without a discount the branch below lowers it to 1,000.00.
        if (pendiente > 0 && pendiente < aplicado) aplicado = pendiente - descuento;
    } else if (pendiente > 0 && pendiente < aplicado) {
        aplicado = pendiente;
    }
    // The header totals are not touched here; they follow when celdaAplicado accepts the amount.
    sgDetalle->setCells(cAplicado, row, num::formatearMonto(aplicado));
}

void TFProreciboscola::celdaAplicado(int row)
{
    if (sgDetalle->cells(cAplicado, row).trimmed().isEmpty()) return;
    const double pendiente = numero(cPendiente, row);
    const double cargo = numero(cCargo, row);
    const double descuento = numero(cDescto, row);
    const double aplicado = numero(cAplicado, row);
    // Both sides are rounded before the comparison, so that tiny floating-point differences do not
    // refuse an exact payment. With 1,000.00 pending, a 50.00 charge, a 100.00 discount and 950.00
    // applied, both come to 1,050.00 and the row passes.
    const double debe = num::redondearMonto(pendiente + cargo);
    const double pagado = num::redondearMonto(aplicado + descuento);
    if (credito() && pagado > debe) {
        // Shows what is owed and what is being paid, in that order, before the refusal.
        ui::informar(QString::number(debe) + "-" + QString::number(pagado));
        rechazarCeldaCola(sgDetalle, cAplicado, row, "Este valor es mayor el balance pendiente.");
    }
    sgDetalle->setCells(cAplicado, row, num::formatearMonto(aplicado));
    double balance = 0;
    if (credito()) {
        // With 1,000.00 pending, no discount and 400.00 applied, 600.00 remains. If the charge is
        // 50.00 and just 50.00 is applied, the next line puts the balance back to 1,000.00.
        balance = descuento > 0 ? debe - pagado : pendiente - pagado;
        // A payment that covers only the charge leaves the instalment as it was.
        if (aplicado <= cargo && pendiente - descuento > 0) balance = pendiente;
    } else {
        // When credito() is false the document adds to the debt: 1,000.00 pending and 200.00
        // applied give 1,200.00.
        balance = pendiente + aplicado;
    }
    sgDetalle->setCells(cBalance, row, num::formatearMonto(balance, "###,###,##0.00"));
    // Runs after the cell has been rewritten, because totales() reads its amounts from the grid.
    totales();
}

void TFProreciboscola::totales()
{
    double aplicado = 0;
    for (int row : filasConDatos()) {
        const double cargo = numero(cCargo, row);
        // A row with 1,000.00 applied, a 50.00 charge and no discount adds 1,050.00; a row without
        // a charge adds its applied amount alone.
        aplicado += cargo > 0 ? numero(cAplicado, row) + cargo - numero(cDescto, row)
                              : numero(cAplicado, row);
    }
    aplicado = num::redondearMonto(aplicado);
    ponerMonto(editaplicado, aplicado, "#,0.00");
    // The net amount follows the grid: accepting a row replaces whatever was typed in this field.
    ponerMonto(editNetoAplicar, aplicado, "#,0.00");
    // Both amounts are in the pre-receipt's currency.
    ponerMonto(editpendienteaplicar, PendienteAplicarPreRecibo(aplicado, aplicado), "#,0.00");
}

// ---- Save ----

void TFProreciboscola::btnGrabarClick()
{
    // A type refused on leaving its field is refused here too.
    edittdo_codigoExit();
    auto r = recoger();
    // rechazar must not return, because *r is read right after it.
    if (!r) rechazar({"Debe especificar un tipo de documento.", CampoRecibo::Tipo});
    // The result is held rather than raised at once, since a problem outside the header fields may
    // be one that the breakdown panel, not yet opened, is there to solve.
    const auto rechazo = VerificarPreRecibo(*r);
    using C = CampoRecibo;
    const bool antesDelDesglose =
        rechazo && (rechazo->campo == C::Tipo || rechazo->campo == C::FechaVence ||
                    rechazo->campo == C::Fecha || rechazo->campo == C::Cliente ||
                    rechazo->campo == C::Cobrador || rechazo->campo == C::Vendedor ||
                    rechazo->campo == C::Caja);
    // Problems in the header fields stop the save before the panel opens, so the user does not
    // enter a breakdown for a header that will be refused.
    if (antesDelDesglose) rechazar(*rechazo);
    // On the first pass the panel is hidden, so it opens and the save ends there. The next pass
    // finds it visible and goes on to the remaining checks.
    if (r->tipo.presentarDesglose && panelFormas_pago->isHidden()) {
        // The save goes on from the panel's "Aceptar".
        QList<FormaPagoRecibo> guardadas;
        // A number above 0 means a pre-receipt that may already be stored: its saved payment lines
        // are offered for editing. Otherwise the panel opens with an empty list.
        if (r->numero > 0)
            if (const auto pre = LeerPreRecibo(Conexion(), gs_cia_codigo, gs_loc_codigo,
                                               r->tipo.tdo_codigo, r->numero))
                guardadas = pre->formasPago;
        abrirDesglose(guardadas);
        return;
    }
    if (rechazo) rechazar(*rechazo);
    // If nothing was saved, the panel and the entered data stay as they are, and no signal is
    // sent.
    if (!GrabarPreRecibo(Conexion(), *r)) return;
    // The number is taken from r after the save, so the field shows the one the pre-receipt was
    // stored under.
    editcxc_codigo->setText(QString::number(r->numero));
    panelFormas_pago->hide();
    ui::informar("Proceso terminado satisfactoriamente.");
    // Emitted last, when the number is in its field and the panel is closed, so receivers find the
    // form settled.
    Q_EMIT documentoGrabado(r->numero);
}

void TFProreciboscola::btnLimpiarClick()
{
    limpiar();
    // Leaves one row ready for typing.
    sgDetalle->setRowCount(1);
    ponerMonto(editaplicado, 0);
    ponerMonto(editpendienteaplicar, 0);
    // Setting the text does not count as leaving the field, so the currency's exit method is run
    // by hand to refresh what depends on it.
    editmon_codigo->setText(gs_mon_codigo);
    ui::guarded([this] { editmon_codigoExit(); });
}
