/*
 * Registers a receipt number as void, whether typed on the screen or taken from the queue of
 * pre-receipts, and shows receipts already stored. The typed number and the queued pre-receipt are
 * read from different places, but both pass through mostrarDocumento to fill the inherited header
 * and grid. A save gathers the screen with recoger, checks it with VerificarReciboNulo and may
 * stop at the breakdown panel, to be run again once that panel is visible. tdoCola_ and cxcCola_
 * tie the screen to the queued pre-receipt from its loading until a save succeeds or the screen is
 * cleared.
 */
#include "receivables/screens/urecibosnulos.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "payables/screens/griddetallecontable.h"
#include "platform/db/limites.h"
#include "platform/db/query.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "receivables/colacxc.h"
#include "receivables/recibosnulos.h"
#include "receivables/transaccionescxc.h"

TFrecibosnulos::TFrecibosnulos(QWidget* parent)
    : TFReciboReducido("Frecibosnulos", "Registro de Recibos Nulos", parent)
{
    btnBalance->setText("Bal. Docmto");
    // The lines only show what is voided.
    sgDetalle->setEnabled(false);

    auto* lb = new QVBoxLayout(pie());
    lb->setContentsMargins(0, 0, 0, 0);
    auto* contable = new QGroupBox("Detalle Contable", pie());
    contable->setObjectName("tsDetalleContable");
    auto* lc = new QVBoxLayout(contable);
    detalleContable = new TGridDetalleContable(contable);
    detalleContable->setMinimumHeight(120);
    lc->addWidget(detalleContable);
    lb->addWidget(contable);
    pie()->show();

    // Previewing and printing are held as functions, which btnImprimirClick hands to
    // ImprimirReciboNulo.
    presentar = [this](report::Report& r) { report::Preview::run(r, true, this); };
    imprimir = [this](report::Report& r) { return r.printToPrinter(this); };
    ui::onExit(editNetoAplicar, [this] { editNetoAplicarExit(); });
    // btnBalanceClick throws Rechazo when the client owes nothing, so the slot runs it through
    // ui::guarded instead of letting the exception reach Qt's event loop.
    connect(btnBalance, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnBalanceClick(); }); });
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });

    ponerMonto(editaplicado, 0, "#,0.00");
    ponerMonto(editpendienteaplicar, 0, "#,0.00");
    // The starting document type comes from the company's parameters. With no row or a blank type
    // the field stays empty and its exit is not run.
    db::Query q(Conexion());
    q.sql("select tdo_ri from parametros_cxc where cia_codigo = :cia").bind("cia", gs_cia_codigo).open();
    if (!q.isEmpty()) edittdo_codigo->setText(q.str("tdo_ri").trimmed());
    if (!edittdo_codigo->text().isEmpty()) ui::guarded([this] { edittdo_codigoExit(); });
}

void TFrecibosnulos::FormActivate()
{
    // Read before anything is loaded, because editcxc_codigoExit tests ls_usr_modimp_ to decide
    // whether a printed receipt may be saved.
    leerUsuarioYTarjeta();
    if (editmon_codigo->text().trimmed().isEmpty()) editmon_codigo->setText(gs_mon_codigo);
    ui::guarded([this] { editmon_codigoExit(); });
    // A document requested through the globals is opened only while the number field is blank, so
    // coming back to the window does not load over what is on screen. The type goes in first
    // because the search by number needs it.
    if (!gs_tdo_codigo_doc.trimmed().isEmpty() && gi_numero_doc >= 1 &&
        editcxc_codigo->text().trimmed().isEmpty()) {
        edittdo_codigo->setText(gs_tdo_codigo_doc.trimmed());
        ui::guarded([this] { edittdo_codigoExit(); });
        editcxc_codigo->setText(QString::number(gi_numero_doc));
        ui::guarded([this] { editcxc_codigoExit(); });
    }
}

void TFrecibosnulos::anularPreRecibo(const QString& tdo, qint64 numero)
{
    if (numero <= 0) return;
    // cxcCola_ is tested as well as the number because it stays set when the user answers no or
    // the save is refused. After a successful save the number is on screen, so another queued
    // receipt is refused while it remains there.
    if (cxcCola_ > 0 || !editcxc_codigo->text().trimmed().isEmpty()) {
        ui::informar("Hay un documento en pantalla. Grábelo o limpie la pantalla antes de anular "
                     "un recibo de la cola.");
        return;
    }
    ui::guarded([&] {
        const auto pre =
            LeerPreRecibo(Conexion(), gs_cia_codigo, gs_loc_codigo, tdo, numero);
        if (!pre) {
            edittdo_codigo->setFocus();
            throw Rechazo(kPreReciboColaNoEncontrado);
        }
        // Kept until the void is saved or the screen cleared, never loaded again.
        tdoCola_ = tdo.trimmed();
        cxcCola_ = numero;
        mostrarDocumento(pre->encabezado, pre->lineas);
        // Goes straight on to the save's questions. Answering no leaves the pre-receipt on screen
        // with its queue reference, so a later save still carries it.
        btnGrabarClick();
    });
}

// ---- Header ----

void TFrecibosnulos::editcxc_codigoExit()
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
    // Text that is not a whole number fitting the column is refused, and so are zero and negative
    // numbers, before the query runs.
    if (!db::wholeNumberForColumn("transacciones_cxc", "cxc_codigo", texto, &numeroDoc) ||
        numeroDoc <= 0) {
        editcxc_codigo->setFocus();
        throw Rechazo("Número no válido.");
    }
    db::Query q(Conexion());
    q.sql("select * from transacciones_cxc")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :cxc and cxc_item = 1")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("cxc", numeroDoc)
        .open();
    if (q.isEmpty()) {
        // A number not stored yet: the void registers it.
        ui::informar(kPreReciboNoEncontrado);
        edittdo_codigo->setFocus();
        return;
    }
    const db::Row h = q.row();
    // Enabled first and then switched off by the tests below, so a receipt opened after a blocked
    // one does not inherit its state. A blocked receipt is still shown in full; the tests add up,
    // so one in state A that is also printed can give two messages.
    btnGrabar->setEnabled(true);
    const QString estado = h.str("cxc_estado").trimmed();
    if (estado == "A") {
        ui::informar("Transacción actualizada.");
        btnGrabar->setEnabled(false);
    } else if (estado == "R") {
        ui::informar("Transacción Rechazada.");
        btnGrabar->setEnabled(false);
    }
    if (h.str("cxc_ind_impresa").trimmed() == "S" && ls_usr_modimp_ != "S") {
        ui::informar("Usted no tiene acceso a modificar esta transaccion");
        btnGrabar->setEnabled(false);
    }
    db::Query d(Conexion());
    d.sql("select * from transacciones_cxc_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :cxc order by dcc_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("cxc", numeroDoc)
        .open();
    QList<LineaRecibo> filas;
    for (const db::Row& l : d.rows()) {
        LineaRecibo x;
        // The referencia columns name the document being paid; tdo_codigo and cxc_codigo in the
        // same row are the receipt's own key, used in the query above.
        x.tdo = l.str("tdo_codigo_referencia").trimmed();
        x.cxc = l.integer("cxc_codigo_referencia");
        x.pag = l.str("pag_codigo_referencia").trimmed();
        x.vence = l.date("dcc_fecha_vence");
        x.pendiente = l.dbl("dcc_monto_pendiente");
        x.moraCobrada = l.dbl("dcc_cargo");
        x.descuento = l.dbl("dcc_descuento");
        x.aplicado = l.dbl("dcc_monto");
        x.balanceActual = l.dbl("dcc_balance_actual");
        x.balanceFactura = l.dbl("dcc_balance_factura");
        filas << x;
    }
    mostrarDocumento(h, filas);
    mostrarContable(numeroDoc);
}

// Takes the type from edittdo_codigo, not from a parameter, so the field must already hold the
// receipt's type when this is called.
void TFrecibosnulos::mostrarContable(qint64 numeroDoc)
{
    db::Query k(Conexion());
    // No column of the catalogue is selected: the join serves as a filter, leaving out entries
    // whose account is not in the company's catalogue.
    k.sql("select t.cat_codigo, t.cco_codigo, t.tdc_debito, t.tdc_credito")
        .sql("  from transacciones_cxc_contable t")
        .sql("  join catalogo_cuentas c on c.cia_codigo = t.cia_codigo and c.cat_codigo = t.cat_codigo")
        .sql(" where t.cia_codigo = :cia and t.loc_codigo = :loc and t.tdo_codigo = :tdo")
        .sql("   and t.cxc_codigo = :cxc order by t.tdc_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", edittdo_codigo->text().trimmed())
        .bind("cxc", numeroDoc)
        .open();
    QList<LineaContableCxp> lineas;
    for (const db::Row& l : k.rows())
        lineas.append({l.str("cat_codigo").trimmed(), l.str("cco_codigo").trimmed(),
                       l.dbl("tdc_debito"), l.dbl("tdc_credito")});
    detalleContable->mostrar(lineas);
    detalleContable->recalcularTotales();
}

// Turns row 0 into the void marker, with number 0 and zero amounts. The row count is touched only
// when the grid is empty: no rows become one, while three rows stay three.
void TFrecibosnulos::editNetoAplicarExit()
{
    // The void line: the number is registered, no document is paid.
    if (sgDetalle->rowCount() < 1) sgDetalle->setRowCount(1);
    sgDetalle->setCells(cTipo, 0, kLineaNula);
    sgDetalle->setCells(cNumero, 0, "0");
    sgDetalle->setCells(cPag, 0, QString());
    sgDetalle->setCells(cVence, 0, QString());
    sgDetalle->setCells(cPendiente, 0, "0");
    sgDetalle->setCells(cAplicado, 0, "0");
    sgDetalle->setCells(cBalance, 0, "0");
}

// ---- Balance list ----

void TFrecibosnulos::btnBalanceClick()
{
    const QString clt = editclt_codigo->text().trimmed();
    if (clt.isEmpty()) return;
    // The list is emptied and hidden before the debt is read, so a refusal does not leave the
    // previous client's documents on view.
    sgBalance->reset(0);
    sgBalance->hide();
    balance_.clear();
    const QList<CuotaAbierta> deuda =
        DeudaAbiertaCliente(Conexion(), gs_cia_codigo, gs_loc_codigo, clt, 0.0);
    if (deuda.isEmpty()) throw Rechazo("No existen documentos pendientes.");
    for (const CuotaAbierta& q : deuda) {
        // A balance equal to kSaldoSaldado already counts as settled and is skipped.
        if (q.balance <= kSaldoSaldado) continue;
        FilaBalance f;
        f.tdo = q.tdo_codigo;
        f.cxc = q.cxc_codigo;
        f.pag = q.pag_codigo;
        f.vence = q.fechaVence;
        f.pendiente = q.balance;
        f.referencia = q.concepto;
        balance_ << f;
    }
    // Rows are written in the order of balance_, and sgBalanceDblClick uses the row as an index
    // into it. Sorting or filtering one without the other would pick the wrong document.
    sgBalance->setRowCount(static_cast<int>(balance_.size()));
    int row = 0;
    for (const FilaBalance& b : balance_) {
        sgBalance->setCells(0, row, b.tdo);
        sgBalance->setCells(1, row, QString::number(b.cxc));
        sgBalance->setCells(2, row, b.pag);
        sgBalance->setCells(3, row, b.vence.toString("dd/MM/yyyy"));
        // Columns 4 and 8 both carry the pending amount, with zeros in 5 and 7: an instalment of
        // 1250.5 shows 1,250.50 in both.
        sgBalance->setCells(4, row, num::formatearMonto(b.pendiente, "#,0.00"));
        sgBalance->setCells(5, row, "0.00");
        sgBalance->setCells(7, row, "0.00");
        sgBalance->setCells(8, row, num::formatearMonto(b.pendiente, "#,0.00"));
        sgBalance->setCells(9, row, b.referencia);
        ++row;
    }
    sgBalance->show();
    sgBalance->raise();
}

void TFrecibosnulos::sgBalanceDblClick(int row)
{
    if (row < 0 || row >= balance_.size()) return;
    const FilaBalance& b = balance_[row];
    // With no current row the pick goes to row 0, and the grid grows if that row does not exist:
    // row -1 in an empty grid gives destination 0 and one row.
    const int destino = sgDetalle->row() < 0 ? 0 : sgDetalle->row();
    if (destino >= sgDetalle->rowCount()) sgDetalle->setRowCount(destino + 1);
    sgDetalle->setCells(cTipo, destino, b.tdo);
    sgDetalle->setCells(cNumero, destino, QString::number(b.cxc));
    sgDetalle->setCells(cPag, destino, b.pag);
    sgDetalle->setCells(cVence, destino, b.vence.toString("dd/MM/yyyy"));
    sgDetalle->setCells(cPendiente, destino, num::formatearMonto(b.pendiente, "#,0.00"));
    sgDetalle->setCells(cCargo, destino, "0.00");
    // The whole pending amount is proposed as applied: 300.00 pending gives 300.00 applied.
    sgDetalle->setCells(cAplicado, destino, num::formatearMonto(b.pendiente, "#,0.00"));
    sgDetalle->setCells(cMoneda, destino, b.mon);
    sgBalance->hide();
}

// ---- Save and print ----

void TFrecibosnulos::btnGrabarClick()
{
    // A no to any of the three questions leaves before the screen is gathered or anything is
    // written.
    if (!ui::preguntar("Desea registrar este documento como <NULO>?")) return;
    if (!ui::preguntar("Esta seguro(a) que desea registrar este documento como <NULO>?")) return;
    if (!ui::preguntar("Si decide continuar, el sistema no permitira que realice cambios a este "
                       "documento. Desea continuar ?"))
        return;
    // A type refused on leaving its field is refused here too.
    edittdo_codigoExit();
    auto r = recoger();
    if (!r) rechazar({"Debe especificar un tipo de documento.", CampoRecibo::Tipo});
    const auto rechazo = VerificarReciboNulo(*r);
    using C = CampoRecibo;
    // Refusals about the lines or the number wait until the panel step below has been passed; the
    // others stop the save here.
    if (rechazo && rechazo->campo != C::Lineas && rechazo->campo != C::Numero) rechazar(*rechazo);
    // The panel's visibility tells the two passes apart: hidden, it is opened and the save stops;
    // visible, the save goes on to the write.
    if (r->tipo.presentarDesglose && panelFormas_pago->isHidden()) {
        // The save goes on from the panel's "Aceptar"; a void records no payment.
        abrirDesglose({});
        return;
    }
    if (rechazo) rechazar(*rechazo);
    // For a typed number cxcCola_ is 0, which tells the save that no queued pre-receipt is
    // involved.
    r->tdoCola = tdoCola_;
    r->cxcCola = cxcCola_;
    // When the save returns false, the screen and the queue reference stay as they were, so a
    // retry carries the same pre-receipt.
    if (!GrabarReciboNulo(Conexion(), *r, ls_usr_modimp_ == "S")) return;
    tdoCola_.clear();
    cxcCola_ = 0;
    editcxc_codigo->setText(QString::number(r->numero));
    // Hidden again so that the next save starts from the first pass.
    panelFormas_pago->hide();
    ui::informar("Proceso terminado satisfactoriamente.");
    // Emitted last, so a directly connected slot finds the queue reference dropped and the number
    // on screen.
    Q_EMIT documentoGrabado(r->numero);
}

void TFrecibosnulos::btnImprimirClick()
{
    // toLongLong gives 0 for a blank or non-numeric field, and that 0 is what gets passed on.
    ImprimirReciboNulo(Conexion(), edittdo_codigo->text().trimmed(),
                       editcxc_codigo->text().trimmed().toLongLong(), presentar, imprimir);
}

void TFrecibosnulos::btnLimpiarClick()
{
    // Without this, anularPreRecibo would keep refusing and the next save would carry the old
    // pre-receipt.
    tdoCola_.clear();
    cxcCola_ = 0;
    limpiar();
    sgDetalle->setRowCount(1);
    detalleContable->limpiar();
    ponerMonto(editaplicado, 0, "#,0.00");
    ponerMonto(editpendienteaplicar, 0, "#,0.00");
    // Unlike on activation, the currency is replaced without testing for blank, so one left by a
    // loaded receipt does not carry over; its exit then runs for the new code.
    editmon_codigo->setText(gs_mon_codigo);
    ui::guarded([this] { editmon_codigoExit(); });
}
