/*
 * Lets the user apply customer advances to an invoice, one grid row per advance, and keeps their
 * total. Leaving a cell checks it, and leaving the number also looks up the advance's balance and
 * proposes it as the amount. Finishing a row checks that it is complete and moves on to the next.
 * Changes of amount go through recalcularTotal, which updates the total field and emits
 * totalCambiado. The owner loads rows with mostrar, reads them with anticipos and can supply
 * clienteFactura to give the invoice's customer.
 */
#include "invoicing/screens/uframeanticipos.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/textos.h"
#include "platform/db/row.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

namespace {

// Grid columns in display order; the captions and the column count of 5 must agree with it. The
// last one has no caption and keeps the balance found for the number, against which the amount is
// checked.
enum ColAnticipo { cAntLocalidad, cAntTipo, cAntNumero, cAntMonto, cAntBalance };

}  // namespace

TFrameAnticipos::TFrameAnticipos(QWidget* parent) : QWidget(parent)
{
    setObjectName("FrameAnticipos");
    hcAnticipo = new QLabel("Anticipos Aplicados", this);
    hcAnticipo->setObjectName("hcAnticipo");
    hcAnticipoC = new QLabel("Localidad / Tipo / Número / Monto", this);
    hcAnticipoC->setObjectName("hcAnticipoC");

    sgAnticipo = new ui::StringGrid(this);
    sgAnticipo->setObjectName("sgAnticipo");
    sgAnticipo->setColumnCount(5);
    sgAnticipo->setRowCount(1);
    sgAnticipo->setCaptions({"Localidad", "Tipo", "Número", "Monto", QString()});
    sgAnticipo->setColWidth(cAntBalance, -1);
    sgAnticipo->setReadOnlyColumn(cAntLocalidad);
    sgAnticipo->setRightAligned(cAntNumero);
    sgAnticipo->setRightAligned(cAntMonto);
    // The balance column is left out of the Enter path, as it is filled by code and not by the
    // user.
    sgAnticipo->setEnterColumns({cAntLocalidad, cAntTipo, cAntNumero, cAntMonto});
    sgAnticipo->onCellLeave = [this](int col, int row) { return sgAnticipoSelectCell(col, row); };
    sgAnticipo->onRowDone = [this](int row) { return sgAnticipoRowDone(row); };
    sgAnticipo->installEventFilter(this);

    hcanticipot = new QLineEdit("0.00", this);
    hcanticipot->setObjectName("hcanticipot");
    hcanticipot->setReadOnly(true);
    hcanticipot->setFocusPolicy(Qt::NoFocus);
    hcanticipot->setAlignment(Qt::AlignRight);

    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->addWidget(hcAnticipo);
    todo->addWidget(hcAnticipoC);
    todo->addWidget(sgAnticipo, 1);
    todo->addWidget(hcanticipot);
    // Starts hidden; btnAnticipoClick or the owner shows it.
    setVisible(false);
}

// Shows the frame and, if the first row has no location, proposes the current location and the
// receipt type from the CXC parameters. Rows already entered are left alone, so opening the frame
// again loses nothing.
void TFrameAnticipos::btnAnticipoClick()
{
    setVisible(true);
    sgAnticipo->setFocus();
    if (sgAnticipo->cells(cAntLocalidad, 0).trimmed().isEmpty()) {
        const db::Row cxc = AbrirParametrosModulo("CXC");
        sgAnticipo->setCells(cAntLocalidad, 0, gs_loc_codigo);
        // Without a parameter row the type stays blank and the user must type it.
        sgAnticipo->setCells(cAntTipo, 0,
                             cxc.isEmpty() ? QString() : cxc.str("tdo_recibos_cr").trimmed());
    }
}

// Hiding keeps the rows and the total, so advances remain applied.
void TFrameAnticipos::ocultar()
{
    setVisible(false);
}

// Emits a total of 0 as well, so that listeners drop the previous amount.
void TFrameAnticipos::limpiar()
{
    sgAnticipo->reset(0);
    sgAnticipo->setColumnCount(5);
    hcanticipot->setText("0");
    Q_EMIT totalCambiado(0);
}

double TFrameAnticipos::monto(int row) const
{
    return num::redondearMonto(ConvertirTextoANumero(sgAnticipo->cells(cAntMonto, row)));
}

void TFrameAnticipos::recalcularTotal()
{
    double suma = 0;
    for (int row = 0; row < sgAnticipo->rowCount(); ++row) suma += monto(row);
    suma = num::redondearMonto(suma);
    hcanticipot->setText(FormatearNumero(suma, report::kMascaraMonto));
    Q_EMIT totalCambiado(suma);
}

// Checks the cell being left. A blank cell passes, since required values are checked only when the
// row is finished; a wrong value is refused by throwing Rechazo.
bool TFrameAnticipos::sgAnticipoSelectCell(int col, int row)
{
    const QString texto = sgAnticipo->cells(col, row).trimmed();
    if (texto.isEmpty()) return true;
    switch (col) {
        case cAntLocalidad:
            if (BuscarLocalidad(texto, false).isEmpty())
                throw Rechazo(kLocalidadAnticipoNoEncontrada);
            return true;
        case cAntTipo: {
            // The upper-case code is written back first, so the number lookup later reads the same
            // form that was checked here.
            sgAnticipo->setCells(cAntTipo, row, texto.toUpper());
            db::Row tipo;
            BuscarTipoDocumento(texto.toUpper(), &tipo);
            if (tipo.isEmpty() || !EsTipoAnticipo(tipo)) throw Rechazo(kTipoNoEsAnticipo);
            return true;
        }
        case cAntNumero: {
            const QString tdo = sgAnticipo->cells(cAntTipo, row).trimmed();
            if (tdo.isEmpty()) {
                ui::mostrarError(kFaltaTipoParaNumero);
                // The move back to the type waits until control returns to the event loop; done at
                // once, it would be undone by the cell change that returning true allows.
                QTimer::singleShot(0, sgAnticipo,
                                   [this, row] { sgAnticipo->setCurrent(cAntTipo, row); });
                return true;
            }
            // The balance depends on location, type, number and customer; without a clienteFactura
            // callback the customer goes in blank.
            const double balance = BalanceAnticipo(
                fdatamodulo->principal(), sgAnticipo->cells(cAntLocalidad, row), tdo,
                EnteroDeTexto(texto), clienteFactura ? clienteFactura() : QString());
            // The whole balance is proposed as the amount: a balance of 1500 fills the amount with
            // 1500 and the balance column with 1500.00. Each time a filled number cell is left,
            // this replaces the amount of the row.
            sgAnticipo->setCells(cAntMonto, row, FormatearNumero(balance, report::kMascaraMonto));
            sgAnticipo->setCells(cAntBalance, row, QString::number(balance, 'f', 2));
            recalcularTotal();
            return true;
        }
        case cAntMonto: {
            const double importe = num::redondearMonto(ConvertirTextoANumero(texto));
            // The amount is compared with the balance stored in the row, with no new query; an
            // empty message means it is accepted.
            const QString error = ValidarMontoAnticipo(
                importe, ConvertirTextoANumero(sgAnticipo->cells(cAntBalance, row)));
            if (!error.isEmpty()) throw Rechazo(error);
            sgAnticipo->setCells(cAntMonto, row, FormatearNumero(importe, report::kMascaraMonto));
            recalcularTotal();
            return true;
        }
        default:
            return true;
    }
}

// Requires type, number and an amount above 0, then goes to the number of the next row. Finishing
// row 0 when it is the only one makes a second row with the same location and type and puts the
// cursor on its number; if a next row exists, its content is kept.
bool TFrameAnticipos::sgAnticipoRowDone(int row)
{
    // Puts the cursor on the cell at fault before showing the message; the false it returns tells
    // the grid not to move on.
    const auto rechazar = [&](int col, const QString& mensaje) {
        sgAnticipo->setCurrent(col, row);
        ui::mostrarError(mensaje);
        return false;
    };
    if (sgAnticipo->cells(cAntTipo, row).trimmed().isEmpty())
        return rechazar(cAntTipo, kFaltaTipoAnticipo);
    if (sgAnticipo->cells(cAntNumero, row).trimmed().isEmpty())
        return rechazar(cAntNumero, kFaltaNumeroAnticipo);
    if (num::compararMontos(monto(row), 0) <= 0) return rechazar(cAntMonto, kFaltaMontoAnticipo);
    // The next row's number: a new row starts from the location and type of the one above.
    if (row + 1 >= sgAnticipo->rowCount()) {
        sgAnticipo->setRowCount(row + 2);
        sgAnticipo->setCells(cAntLocalidad, row + 1, sgAnticipo->cells(cAntLocalidad, row));
        sgAnticipo->setCells(cAntTipo, row + 1, sgAnticipo->cells(cAntTipo, row));
    }
    sgAnticipo->setCurrent(cAntNumero, row + 1);
    return false;  // the cursor is placed already
}

// Gives the rows that have a number and an amount above 0, in grid order. This leaves out the row
// that sgAnticipoRowDone adds, which has only location and type until the user completes it.
QList<factura::AnticipoAplicado> TFrameAnticipos::anticipos() const
{
    QList<factura::AnticipoAplicado> filas;
    for (int row = 0; row < sgAnticipo->rowCount(); ++row) {
        const QString numero = sgAnticipo->cells(cAntNumero, row).trimmed();
        if (numero.isEmpty() || num::compararMontos(monto(row), 0) <= 0) continue;
        factura::AnticipoAplicado a;
        a.loc_codigo = sgAnticipo->cells(cAntLocalidad, row).trimmed();
        a.tdo_codigo = sgAnticipo->cells(cAntTipo, row).trimmed().toUpper();
        a.cxc_codigo = EnteroDeTexto(numero);
        a.ana_monto = monto(row);
        a.cxc_pendiente = ConvertirTextoANumero(sgAnticipo->cells(cAntBalance, row));
        filas.append(a);
    }
    return filas;
}

// Reads the total back from the displayed text, so it is as current as the last recalcularTotal or
// limpiar.
double TFrameAnticipos::total() const
{
    return num::redondearMonto(ConvertirTextoANumero(hcanticipot->text()));
}

bool TFrameAnticipos::hayAnticipo() const
{
    for (int row = 0; row < sgAnticipo->rowCount(); ++row)
        if (num::compararMontos(monto(row), 0) > 0) return true;
    return false;
}

// Replaces the grid with the given rows and takes their balances as they come, without looking
// them up. Listeners receive totalCambiado twice, first 0 from limpiar and then the new sum.
void TFrameAnticipos::mostrar(const QList<factura::AnticipoAplicado>& filas)
{
    limpiar();
    // An empty list still leaves one blank row to type in.
    sgAnticipo->setRowCount(qMax(1, static_cast<int>(filas.size())));
    for (int row = 0; row < filas.size(); ++row) {
        const factura::AnticipoAplicado& a = filas[row];
        sgAnticipo->setCells(cAntLocalidad, row, a.loc_codigo);
        sgAnticipo->setCells(cAntTipo, row, a.tdo_codigo);
        sgAnticipo->setCells(cAntNumero, row, QString::number(a.cxc_codigo));
        sgAnticipo->setCells(cAntMonto, row, FormatearNumero(a.ana_monto, report::kMascaraMonto));
        sgAnticipo->setCells(cAntBalance, row, QString::number(a.cxc_pendiente, 'f', 2));
    }
    recalcularTotal();
}

// Handles two keys before the grid sees them: Escape hides the frame, and Ctrl+Delete removes the
// current row and updates the total. Returning true consumes the key; Delete without Ctrl goes on
// to the grid as usual.
bool TFrameAnticipos::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sgAnticipo && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Escape) {
            ocultar();
            return true;
        }
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
            sgAnticipo->deleteCurrentRow();
            recalcularTotal();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
