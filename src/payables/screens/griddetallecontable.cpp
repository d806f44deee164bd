/*
 * Keeps an editable grid of accounting lines with the debit and credit totals under it. Lines come
 * in from a list, through proponer or mostrar, which both write rows with escribir, or by typing,
 * when the grid calls salirCelda as a cell is left and filaTerminada as a row is completed. Those
 * two refuse bad input by throwing Rechazo. The cells are the only store of the lines:
 * recalcularTotales sums them and lineas() reads them back, so there is no second copy to keep in
 * step.
 */
#include "payables/screens/griddetallecontable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

namespace {

// A cell being typed may hold a text that is no number yet: it counts as 0 in the totals.
double leerCelda(const QString& texto)
{
    bool ok = true;
    const double v = num::leer(texto, &ok);
    return ok ? v : 0.0;
}

}  // namespace

TGridDetalleContable::TGridDetalleContable(QWidget* parent) : QWidget(parent)
{
    setObjectName("pnlDetalleContable");
    sgDetalleContable = new ui::StringGrid(this);
    sgDetalleContable->setObjectName("sgDetalleContable");
    sgDetalleContable->setColumnCount(kColumnas);
    sgDetalleContable->setCaptions({"Cuenta", "Descripción", "Cento Costo", "Débito", "Crédito"});
    // One width per column in the order of the column enum. The loop reads kColumnas entries, so a
    // new column needs a width here as well as a caption above.
    const int anchos[] = {110, 260, 80, 100, 100};
    for (int i = 0; i < kColumnas; ++i) sgDetalleContable->setColWidth(i, anchos[i]);
    sgDetalleContable->setReadOnlyColumn(cDescripcion);
    sgDetalleContable->setRightAligned(cDebito);
    sgDetalleContable->setRightAligned(cCredito);
    // The lookup key searches accounts in the first column and cost centres in the third.
    sgDetalleContable->setLookupField(cCuenta, "CAT_CODIGO");
    sgDetalleContable->setLookupField(cCentro, "CCO_CODIGO");
    sgDetalleContable->setEntryRow(true);
    // The description is left out because it is read-only: salirCelda fills it from the account.
    sgDetalleContable->setEnterColumns({cCuenta, cCentro, cDebito, cCredito});
    sgDetalleContable->onCellLeave = [this](int col, int row) { return salirCelda(col, row); };
    sgDetalleContable->onRowDone = [this](int row) { return filaTerminada(row); };
    // The recount is queued so that it runs from the event loop once this handler has returned; a
    // direct call would sum the rows as they stand during the handler.
    sgDetalleContable->onDeleteRow = [this](int) {
        QMetaObject::invokeMethod(this, [this] { recalcularTotales(); }, Qt::QueuedConnection);
        return true;
    };
    // Qt emits cellChanged for data set by code as well as for typing, so the totals do not depend
    // on the edit handlers alone.
    connect(sgDetalleContable, &QTableWidget::cellChanged, this, [this] { recalcularTotales(); });
    sgDetalleContable->reset(0);

    lblDebito = new QLabel("0.00", this);
    lblDebito->setObjectName("lblDebito");
    lblCredito = new QLabel("0.00", this);
    lblCredito->setObjectName("lblCredito");
    auto* totales = new QHBoxLayout;
    totales->addStretch(1);
    totales->addWidget(new QLabel("Totales:", this));
    totales->addWidget(lblDebito);
    totales->addSpacing(40);
    totales->addWidget(lblCredito);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(sgDetalleContable, 1);
    l->addLayout(totales);
}

void TGridDetalleContable::limpiar()
{
    sgDetalleContable->reset(0);
    fijarTotales(0, 0);
}

bool TGridDetalleContable::vacio() const
{
    // The grid keeps a blank row for entry, so having rows does not make it filled: each one is
    // tested.
    for (int r = 0; r < sgDetalleContable->rowCount(); ++r)
        if (!sgDetalleContable->isRowEmpty(r)) return false;
    return true;
}

void TGridDetalleContable::escribir(int row, const LineaContableCxp& l, const QString& descripcion)
{
    // Rows are added only when missing: with one row present, row 0 fits and row 1 raises the
    // count to 2.
    if (sgDetalleContable->rowCount() <= row) sgDetalleContable->setRowCount(row + 1);
    sgDetalleContable->setCells(cCuenta, row, l.cat_codigo);
    sgDetalleContable->setCells(cDescripcion, row, descripcion);
    sgDetalleContable->setCells(cCentro, row, l.cco_codigo);
    sgDetalleContable->setCells(cDebito, row, num::formatear(l.debito, report::kMascaraMonto));
    sgDetalleContable->setCells(cCredito, row, num::formatear(l.credito, report::kMascaraMonto));
}

void TGridDetalleContable::proponer(const QList<LineaContableCxp>& lineas)
{
    sgDetalleContable->reset(0);
    QStringList faltan;
    for (int i = 0; i < lineas.size(); ++i) {
        QString descripcion;
        const QString rechazo = ValidarCuentaLineaCxp(Conexion(), lineas[i].cat_codigo, descripcion);
        // The refusal is recognised by its exact text, so this literal must stay equal to what
        // ValidarCuentaLineaCxp returns. A line refused for another reason is written with no
        // message from here.
        if (rechazo == QStringLiteral("Cuenta no encontrada en el catalogo.")) faltan << lineas[i].cat_codigo;
        escribir(i, lineas[i], descripcion);
    }
    sgDetalleContable->ensureEntryRow();
    // One message after the whole list is written, however many accounts are missing.
    if (!faltan.isEmpty()) ui::mostrarError("Cuenta no encontrada. Por favor verifique.");
}

void TGridDetalleContable::mostrar(const QList<LineaContableCxp>& lineas)
{
    sgDetalleContable->reset(0);
    for (int i = 0; i < lineas.size(); ++i) {
        QString descripcion;
        // The refusal is ignored on purpose of display: only the description is wanted, and a
        // stored line is shown even if its account would be refused today.
        ValidarCuentaLineaCxp(Conexion(), lineas[i].cat_codigo, descripcion);
        escribir(i, lineas[i], descripcion);
    }
    sgDetalleContable->ensureEntryRow();
}

QList<LineaContableCxp> TGridDetalleContable::lineas() const
{
    QList<LineaContableCxp> r;
    for (int row = 0; row < sgDetalleContable->rowCount(); ++row) {
        const QString cuenta = sgDetalleContable->cells(cCuenta, row).trimmed();
        // Rows without an account, such as the blank entry row, are skipped, so a position in the
        // result need not be a grid row.
        if (cuenta.isEmpty()) continue;
        r.append({cuenta, sgDetalleContable->cells(cCentro, row).trimmed(),
                  num::redondearMonto(leerCelda(sgDetalleContable->cells(cDebito, row))),
                  num::redondearMonto(leerCelda(sgDetalleContable->cells(cCredito, row)))});
    }
    return r;
}

void TGridDetalleContable::fijarTotales(double debito, double credito)
{
    lblDebito->setText(num::formatear(num::redondearMonto(debito), report::kMascaraMonto));
    lblCredito->setText(num::formatear(num::redondearMonto(credito), report::kMascaraMonto));
}

// Cells are added as read and rounded once, in fijarTotales. A column holding 100, 50 and a text
// that is no number totals 150.
void TGridDetalleContable::recalcularTotales()
{
    double debito = 0;
    double credito = 0;
    for (int r = 0; r < sgDetalleContable->rowCount(); ++r) {
        debito += leerCelda(sgDetalleContable->cells(cDebito, r));
        credito += leerCelda(sgDetalleContable->cells(cCredito, r));
    }
    fijarTotales(debito, credito);
}

// Rewrites both amounts, whichever was edited; a text that is no number is replaced by a formatted
// 0.
void TGridDetalleContable::formatearFila(int row)
{
    for (int col : {int(cDebito), int(cCredito)})
        sgDetalleContable->setCells(
            col, row, num::formatear(leerCelda(sgDetalleContable->cells(col, row)), report::kMascaraMonto));
}

// A refusal leaves by exception, so a normal return means the cell was accepted. Empty cells skip
// the checks, which lets the user pass through a row not yet filled.
bool TGridDetalleContable::salirCelda(int col, int row)
{
    const QString texto = sgDetalleContable->cells(col, row).trimmed();
    if (col == cCuenta && !texto.isEmpty()) {
        QString descripcion;
        const QString rechazo = ValidarCuentaLineaCxp(Conexion(), texto, descripcion);
        if (!rechazo.isEmpty()) throw Rechazo(rechazo);
        sgDetalleContable->setCells(cDescripcion, row, descripcion);
    } else if (col == cCentro && !texto.isEmpty()) {
        if (!ExisteCentroCostoCxp(Conexion(), texto)) throw Rechazo("Centro de costo no encontrado.");
    } else if ((col == cDebito || col == cCredito) && !texto.isEmpty()) {
        formatearFila(row);
    }
    recalcularTotales();
    return true;
}

bool TGridDetalleContable::filaTerminada(int row)
{
    // Formatting comes first so that the amounts tested are the ones the row now shows, not the
    // text as typed.
    formatearFila(row);
    if (!LineaContableValida(leerCelda(sgDetalleContable->cells(cDebito, row)),
                             leerCelda(sgDetalleContable->cells(cCredito, row))))
        throw Rechazo(kDebitoOCredito);
    recalcularTotales();
    return true;
}
