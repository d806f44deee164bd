/*
 * A dialog that splits the amount of an invoice over several payment forms and works out the
 * change. Ejecutar builds it from the input, runs it and returns the payments only if it was
 * accepted. The grid holds the working data as text: FormActivate writes the rows, leaving a cell
 * normalises it and fills dependent cells, and filas() turns the text back into payments. The
 * balance is tested when the grid is left and again on "Aceptar", followed there by the payment
 * forms and the received amount, before the dialog closes.
 */
#include "invoicing/screens/udesgloseformaspagos.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/textos.h"
#include "platform/db/row.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

namespace {

// The order is that of the captions set in the constructor, and the last value, cItbis = 8, goes
// with the column count of 9. A new column has to be added in each of these places.
enum Col { cCodigo, cDescripcion, cMonto, cTarjeta, cAprobacion, cMoneda, cTasa, cCargo, cItbis };

// What runs the dialog in place of exec(). A static local is built on first use, so it does not
// depend on the order in which globals are initialised.
TFDesgloseFormasPagos::Ejecutor& ejecutor()
{
    static TFDesgloseFormasPagos::Ejecutor e;
    return e;
}

// Amounts are rounded as they are read, so that sums and comparisons work on the same figures the
// grid shows.
double leer(const QString& texto)
{
    return num::redondearMonto(ConvertirTextoANumero(texto));
}

}  // namespace

// Hands back the former executor so that the caller can restore it. Setting an empty one returns
// to the normal exec().
TFDesgloseFormasPagos::Ejecutor TFDesgloseFormasPagos::setEjecutor(Ejecutor e)
{
    Ejecutor previo = std::move(ejecutor());
    ejecutor() = std::move(e);
    return previo;
}

std::optional<ResultadoDesglosePagos> TFDesgloseFormasPagos::Ejecutar(
    const EntradaDesglosePagos& entrada, QWidget* parent)
{
    TFDesgloseFormasPagos d(entrada, parent);
    // An executor receives the finished dialog and must return a QDialog code; a value other than
    // Accepted counts as cancelled. The result is read while the dialog still exists, since it
    // comes from its widgets.
    const int r = ejecutor() ? ejecutor()(d) : d.exec();
    if (r != QDialog::Accepted) return std::nullopt;
    return d.resultado();
}

TFDesgloseFormasPagos::TFDesgloseFormasPagos(const EntradaDesglosePagos& entrada, QWidget* parent)
    : QDialog(parent), entrada_(entrada)
{
    setObjectName("FDesgloseFormasPagos");
    setWindowTitle(entrada_.titulo.isEmpty() ? QStringLiteral("Desglose Formas de Pago") : entrada_.titulo);

    sgDesglose = new ui::StringGrid(this);
    sgDesglose->setObjectName("sgDesglose");
    ui::setTag(sgDesglose, ui::kTagConsulta);
    sgDesglose->setColumnCount(9);
    sgDesglose->setRowCount(1);
    sgDesglose->setCaptions({"Codigo", "Descripcion", "Monto", "No. Tarjeta", "No. Aprobación",
                             "Moneda", "Tasa", QString(), QString()});
    sgDesglose->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sgDesglose->setColWidth(cDescripcion, 180);
    // The charge and tax percentages travel with the row out of sight, so filas() can return them
    // without looking the payment form up again.
    sgDesglose->setColWidth(cCargo, -1);
    sgDesglose->setColWidth(cItbis, -1);
    if (!entrada_.conTarjeta) {
        sgDesglose->setColWidth(cTarjeta, -1);
        sgDesglose->setColWidth(cAprobacion, -1);
    }
    sgDesglose->setReadOnlyColumn(cDescripcion);
    sgDesglose->setRightAligned(cMonto);
    sgDesglose->setRightAligned(cTasa);
    sgDesglose->setLookupField(cCodigo, "FPA_CODIGO");
    sgDesglose->setLookupField(cMoneda, "MON_CODIGO");
    sgDesglose->setEntryRow(true);
    // Enter passes over the description, which is read-only, and over the card columns when they
    // are hidden. The lists must follow the widths set above.
    sgDesglose->setEnterColumns(
        entrada_.conTarjeta ? QList<int>{cCodigo, cMonto, cTarjeta, cAprobacion, cMoneda, cTasa}
                            : QList<int>{cCodigo, cMonto, cMoneda, cTasa});
    sgDesglose->onCellLeave = [this](int col, int row) { return sgDesgloseSelectCell(col, row); };
    sgDesglose->onRowDone = [this](int row) { return sgDesgloseRowDone(row); };

    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    EditMontoFactura =
        f.edit("Monto Factura", "EditMontoFactura", {.readOnly = true, .right = true});
    editValorPagado = f.edit("Recibido", "editValorPagado", {.right = true});
    EditDevuelta = f.edit("Devuelto", "EditDevuelta", {.readOnly = true, .right = true});
    // Both boxes only show computed amounts, so neither Tab nor a click stops on them.
    EditMontoFactura->setFocusPolicy(Qt::NoFocus);
    EditDevuelta->setFocusPolicy(Qt::NoFocus);

    btnAceptar = new QPushButton("Aceptar", this);
    btnAceptar->setObjectName("btnAceptar");
    btnCancelar = new QPushButton("Cancelar", this);
    btnCancelar->setObjectName("btnCancelar");
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(sgDesglose, 1);
    todo->addWidget(panel);
    todo->addLayout(botones);
    resize(720, 360);
    setTabOrder(sgDesglose, editValorPagado);
    setTabOrder(editValorPagado, btnAceptar);
    setTabOrder(btnAceptar, btnCancelar);

    ui::onExit(sgDesglose, [this] {
        // Moving into the grid's own cell editor is not leaving the grid, and cancelling needs
        // no balanced breakdown.
        QWidget* destino = QApplication::focusWidget();
        if (ui::StringGrid::fromWidget(destino) == sgDesglose || destino == btnCancelar) return;
        sgDesgloseExit();
    });
    ui::onExit(editValorPagado, [this] { editValorPagadoExit(); });
    // The handler may throw from a lookup, and an exception must not escape into Qt's event loop,
    // so guarded catches it.
    connect(btnAceptar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnAceptarClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // Runs last because it writes into the grid, the edits and the button. A refused lookup is
    // caught here, so the dialog is still constructed.
    ui::guarded([this] { FormActivate(); });
}

// A document without a currency counts as being in the base currency.
QString TFDesgloseFormasPagos::monedaDocumento() const
{
    return entrada_.mon_codigo.trimmed().isEmpty() ? gs_mon_codigo : entrada_.mon_codigo.trimmed();
}

// The grid is the only store of the payments until the dialog closes, so whatever mask is used
// here must be one that ConvertirTextoANumero can read back.
void TFDesgloseFormasPagos::escribirFila(int row, const PagoDesglose& p)
{
    sgDesglose->setCells(cCodigo, row, p.fpa_codigo.trimmed().toUpper());
    sgDesglose->setCells(cDescripcion, row, p.descripcion);
    sgDesglose->setCells(cMonto, row, FormatearNumero(p.monto, report::kMascaraMonto));
    sgDesglose->setCells(cTarjeta, row, p.numeroTarjeta);
    sgDesglose->setCells(cAprobacion, row, p.numeroAprobacion);
    sgDesglose->setCells(cMoneda, row, p.mon_codigo);
    sgDesglose->setCells(cTasa, row, num::formatearTasa(p.tasa));
    sgDesglose->setCells(cCargo, row, FormatearNumero(p.porcientoCargo, "#,0.00"));
    sgDesglose->setCells(cItbis, row, FormatearNumero(p.porcientoItbis, "#,0.00"));
}

void TFDesgloseFormasPagos::FormActivate()
{
    sgDesglose->reset(0);
    sgDesglose->setColumnCount(9);
    QList<PagoDesglose> guardados;
    if (entrada_.numero > 0)
        guardados = LeerFormasPagoFactura(fdatamodulo->principal(), gs_cia_codigo, gs_loc_codigo,
                                          entrada_.tdo_codigo, entrada_.numero);
    // Reached for a new document, whose number is not above zero, and also for a saved one without
    // payments. One row then covers the whole net with the default payment form of the "FAC"
    // parameters.
    if (guardados.isEmpty()) {
        const db::Row parametros = AbrirParametrosModulo("FAC");
        const QString fpa =
            parametros.isEmpty() ? QString() : parametros.str("par_fpa_codigo").trimmed().toUpper();
        db::Row forma;
        const QString descripcion = BuscarFormaPago(fpa, true, &forma);
        PagoDesglose p = PagoPorDefecto(fpa, descripcion, entrada_.neto, monedaDocumento(),
                                        entrada_.mon_tasa, gs_mon_codigo);
        // PagoPorDefecto is not given the looked-up form, so the percentages are added afterwards;
        // without a form they are zero.
        p.porcientoCargo = forma.isEmpty() ? 0 : forma.dbl("fpa_porciento_cargo");
        p.porcientoItbis = forma.isEmpty() ? 0 : forma.dbl("fpa_porciento_itbis");
        guardados.append(p);
    }
    // The rows must exist before they are written. One blank row is added after them for typing:
    // two saved payments fill rows 0 and 1, and the cursor lands on row 2.
    sgDesglose->setRowCount(guardados.size());
    for (int i = 0; i < guardados.size(); ++i) escribirFila(i, guardados[i]);
    sgDesglose->setRowCount(guardados.size() + 1);
    sgDesglose->setCurrent(cCodigo, guardados.size());

    EditMontoFactura->setText(FormatearNumero(entrada_.neto, report::kMascaraMonto));
    // The received amount starts out equal to the net, as if the customer paid exactly, and the
    // change is worked out from it.
    editValorPagado->setText(FormatearNumero(entrada_.neto, report::kMascaraMonto));
    EditDevuelta->setText(FormatearNumero(
        MontoDevuelta(leer(editValorPagado->text()), entrada_.neto), report::kMascaraMonto));
    if (entrada_.presentarDesglose)
        editValorPagado->setFocus();
    else
        btnAceptar->setFocus();
}

// Tidies the cell being left and fills the cells that depend on it. Each case returns true, so a
// refusal leaves this method only as an exception.
bool TFDesgloseFormasPagos::sgDesgloseSelectCell(int col, int row)
{
    const QString texto = sgDesglose->cells(col, row).trimmed();
    switch (col) {
        case cCodigo: {
            if (texto.isEmpty()) return true;
            sgDesglose->setCells(cCodigo, row, texto.toUpper());
            db::Row forma;
            sgDesglose->setCells(cDescripcion, row, BuscarFormaPago(texto.toUpper(), true, &forma));
            sgDesglose->setCells(cCargo, row,
                                 FormatearNumero(forma.dbl("fpa_porciento_cargo"), "#,0.00"));
            sgDesglose->setCells(cItbis, row,
                                 FormatearNumero(forma.dbl("fpa_porciento_itbis"), "#,0.00"));
            // Only a blank currency gets the base one at a rate of 1.00, so changing the payment
            // form of a row keeps the currency and rate already entered.
            if (sgDesglose->cells(cMoneda, row).trimmed().isEmpty()) {
                sgDesglose->setCells(cMoneda, row, gs_mon_codigo);
                sgDesglose->setCells(cTasa, row, "1.00");
            }
            // A card number typed before the form was chosen is cut now.
            sgDesglose->setCells(cTarjeta, row,
                                 UltimosDigitosTarjeta(sgDesglose->cells(cTarjeta, row),
                                                       EsFormaPagoTarjeta(forma.str("fpa_tipo"))));
            return true;
        }
        case cMonto:
            if (!texto.isEmpty())
                sgDesglose->setCells(cMonto, row, FormatearNumero(leer(texto), report::kMascaraMonto));
            return true;
        case cTarjeta: {
            // The row does not store the type of its payment form, so it is looked up again from
            // the code. Without a code, or with an unknown one, the number is not treated as that
            // of a card.
            bool tarjeta = false;
            const QString fpa = sgDesglose->cells(cCodigo, row).trimmed();
            if (!fpa.isEmpty()) {
                db::Row forma;
                BuscarFormaPago(fpa, false, &forma);
                tarjeta = !forma.isEmpty() && EsFormaPagoTarjeta(forma.str("fpa_tipo"));
            }
            sgDesglose->setCells(cTarjeta, row,
                                 UltimosDigitosTarjeta(texto, tarjeta).left(kLargoNumeroPago));
            return true;
        }
        case cAprobacion:
            sgDesglose->setCells(cAprobacion, row, texto.left(kLargoNumeroPago));
            return true;
        case cMoneda: {
            if (texto.isEmpty()) return true;
            sgDesglose->setCells(cMoneda, row, texto.toUpper());
            // The throw comes before the rate is touched, so an unknown currency leaves its text
            // in the cell and the former rate beside it.
            if (BuscarMoneda(texto.toUpper()).isEmpty()) throw Rechazo(kMonedaNoEncontrada);
            // The base currency is worth one of itself; no rate row is kept for it.
            const double tasa = texto.toUpper() == gs_mon_codigo.trimmed()
                                    ? 1.0
                                    : ObtenerTasaConversion(texto.toUpper(), gs_mon_codigo,
                                                            entrada_.fecha.toString("dd/MM/yyyy"));
            // Leaving the currency cell writes the rate anew, which also replaces one typed by
            // hand; a different rate has to be entered after the currency.
            sgDesglose->setCells(cTasa, row, num::formatearTasa(tasa));
            return true;
        }
        case cTasa:
            if (!texto.isEmpty())
                sgDesglose->setCells(cTasa, row, num::formatearTasa(leer(texto)));
            return true;
        default:
            return true;
    }
}

// Only the code, amount and currency are judged here. Returning false tells the grid that the row
// is not finished.
bool TFDesgloseFormasPagos::sgDesgloseRowDone(int row)
{
    PagoDesglose p;
    p.fpa_codigo = sgDesglose->cells(cCodigo, row);
    p.monto = leer(sgDesglose->cells(cMonto, row));
    p.mon_codigo = sgDesglose->cells(cMoneda, row);
    const QString error = ValidarPagoDesglose(p);
    if (error.isEmpty()) return true;
    ui::mostrarError(error);
    return false;
}

// Reads the grid back into payments in row order, skipping empty rows such as the one kept for
// typing. Rows with a zero amount or no code stay in the list, as the callers decide about those.
QList<PagoDesglose> TFDesgloseFormasPagos::filas() const
{
    QList<PagoDesglose> lista;
    for (int row = 0; row < sgDesglose->rowCount(); ++row) {
        if (sgDesglose->isRowEmpty(row)) continue;
        PagoDesglose p;
        p.fpa_codigo = sgDesglose->cells(cCodigo, row).trimmed().toUpper();
        p.descripcion = sgDesglose->cells(cDescripcion, row);
        p.monto = leer(sgDesglose->cells(cMonto, row));
        // With the card columns hidden their contents are ignored, even if a saved payment brought
        // a number along.
        p.numeroTarjeta =
            entrada_.conTarjeta ? sgDesglose->cells(cTarjeta, row).trimmed() : QString();
        p.numeroAprobacion =
            entrada_.conTarjeta ? sgDesglose->cells(cAprobacion, row).trimmed() : QString();
        p.mon_codigo = sgDesglose->cells(cMoneda, row).trimmed();
        // A blank rate counts as 1, leaving the amount unconverted. The rate is not read with
        // leer, which would round it as an amount.
        p.tasa = sgDesglose->cells(cTasa, row).trimmed().isEmpty()
                     ? 1
                     : ConvertirTextoANumero(sgDesglose->cells(cTasa, row));
        p.porcientoCargo = ConvertirTextoANumero(sgDesglose->cells(cCargo, row));
        p.porcientoItbis = ConvertirTextoANumero(sgDesglose->cells(cItbis, row));
        lista.append(p);
    }
    return lista;
}

// Adds the payments up in the document's currency, asking OperadorConversion how each currency is
// converted on the document's date, and compares the sum with the amount shown as that of the
// invoice.
bool TFDesgloseFormasPagos::desgloseCuadra()
{
    const QString moneda = monedaDocumento();
    const QDate fecha = entrada_.fecha;
    const double suma = MontoDesglosado(filas(), moneda, entrada_.mon_tasa, [&](const QString& m) {
        return OperadorConversion(m, moneda, fecha);
    });
    return DesgloseCuadra(suma, leer(EditMontoFactura->text()));
}

void TFDesgloseFormasPagos::sgDesgloseExit()
{
    if (desgloseCuadra()) return;
    // The grid may have no current row, and then the cursor goes to row 0. It lands on the amount,
    // the cell most likely to need correcting.
    const int row = qMax(0, sgDesglose->row());
    sgDesglose->setCurrent(cMonto, row);
    sgDesglose->setFocus();
    ui::mostrarError(kDesgloseNoCuadra);
}

void TFDesgloseFormasPagos::editValorPagadoExit()
{
    // Emptied first, so a refused amount does not keep the change of the previous one on view.
    EditDevuelta->clear();
    const double recibido = leer(editValorPagado->text());
    const double factura = leer(EditMontoFactura->text());
    const QString error = ValidarMontoRecibido(recibido, factura, false);
    if (!error.isEmpty()) {
        editValorPagado->setFocus();
        ui::mostrarError(error);
        return;
    }
    editValorPagado->setText(FormatearNumero(recibido, report::kMascaraMonto));
    // With nothing received the change stays blank instead of showing a figure. compararMontos
    // compares as amounts, not as raw doubles.
    if (num::compararMontos(recibido, 0) > 0)
        EditDevuelta->setText(FormatearNumero(MontoDevuelta(recibido, factura), report::kMascaraMonto));
}

void TFDesgloseFormasPagos::btnAceptarClick()
{
    // Checked again here: a click on "Aceptar" must not accept a breakdown the grid's exit
    // refused, nor a paid row without its payment form.
    if (!desgloseCuadra()) {
        sgDesglose->setFocus();
        ui::mostrarError(kDesgloseNoCuadra);
        return;
    }
    for (const PagoDesglose& p : filas()) {
        // A row with an amount needs its code, because resultado() would otherwise drop it and the
        // payments returned would no longer add up to the invoice. A zero row may lack the code.
        if (num::compararMontos(p.monto, 0) > 0 && p.fpa_codigo.isEmpty()) {
            sgDesglose->setFocus();
            ui::mostrarError(kFaltaFormaPago);
            return;
        }
    }
    const double recibido = leer(editValorPagado->text());
    // The last argument is true here and false when the edit is left, which is the only difference
    // between the two validations.
    const QString error = ValidarMontoRecibido(recibido, leer(EditMontoFactura->text()), true);
    if (!error.isEmpty()) {
        editValorPagado->setFocus();
        ui::mostrarError(error);
        return;
    }
    // The change follows what was received even when "Aceptar" is clicked from the edit.
    EditDevuelta->setText(
        FormatearNumero(MontoDevuelta(recibido, leer(EditMontoFactura->text())), report::kMascaraMonto));
    accept();
}

// Meant to be read after "Aceptar", which has just written the change that is taken from its box
// here. Only rows with a positive amount and a code are returned: of 500.00 with a code, 0.00 with
// a code and the blank row, just the first remains.
ResultadoDesglosePagos TFDesgloseFormasPagos::resultado() const
{
    ResultadoDesglosePagos r;
    for (const PagoDesglose& p : filas())
        if (num::compararMontos(p.monto, 0) > 0 && !p.fpa_codigo.isEmpty()) r.pagos.append(p);
    r.recibido = leer(editValorPagado->text());
    r.devuelto = leer(EditDevuelta->text());
    return r;
}
