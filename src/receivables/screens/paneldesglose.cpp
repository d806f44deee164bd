/*
 * Lets the user break a payment down by form, one grid row each, and converts rows to and from
 * FormaPagoRecibo. The column list given to the constructor decides which fields exist; celda and
 * poner translate a Columna to its grid position, so the other methods work with any selection.
 * Leaving a cell runs salirCelda, which fills dependent cells, and finishing a row runs
 * filaTerminada, which may reject it by throwing. Tax, charge and account values live in grid
 * cells too, so leer rebuilds a record from the cells alone. The callbacks are optional and tested
 * before use.
 */
#include "receivables/screens/paneldesglose.h"

#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

namespace {

QString titulo(TPanelDesglose::Columna c)
{
    using P = TPanelDesglose;
    switch (c) {
    case P::Codigo: return "Codigo";
    case P::Descripcion: return "Descripcion";
    case P::Monto: return "Monto";
    case P::Moneda: return "Moneda";
    case P::Tasa: return "Tasa";
    case P::Numero: return "Número/Tarjeta";
    case P::Aprobacion: return "Aprobacion";
    default: return {};
    }
}

}  // namespace

TPanelDesglose::TPanelDesglose(const QList<Columna>& columnas, QWidget* parent)
    : QWidget(parent), columnas_(columnas)
{
    sgDesglose = new ui::StringGrid(this);
    sgDesglose->setObjectName("sgDesglose");
    sgDesglose->setColumnCount(static_cast<int>(columnas.size()));
    QStringList titulos;
    QList<int> enter;
    for (int i = 0; i < columnas.size(); ++i) {
        const Columna c = columnas[i];
        titulos << titulo(c);
        // Depends on the order of the enum: PItbis and whatever is declared after it get width -1,
        // while their cells still hold values that leer reads.
        if (c >= PItbis) sgDesglose->setColWidth(i, -1);
        if (c == Monto || c == Tasa) sgDesglose->setRightAligned(i);
        if (c == Codigo || c == Monto || c == Moneda || c == Tasa || c == Numero || c == Aprobacion)
            enter << i;
    }
    sgDesglose->setCaptions(titulos);
    if (columna(Descripcion) >= 0) sgDesglose->setReadOnlyColumn(columna(Descripcion));
    if (columna(Codigo) >= 0) sgDesglose->setLookupField(columna(Codigo), "FPA_CODIGO");
    if (columna(Moneda) >= 0) sgDesglose->setLookupField(columna(Moneda), "MON_CODIGO");
    sgDesglose->setEntryRow(true);
    sgDesglose->setEnterColumns(enter);
    sgDesglose->reset(0);
    sgDesglose->onCellLeave = [this](int col, int row) { return salirCelda(col, row); };
    sgDesglose->onRowDone = [this](int row) { return filaTerminada(row); };
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(sgDesglose);
}

// A column that is not in the list reads as empty text, and poner ignores writes to it, so a value
// for an absent column does not survive a round trip.
QString TPanelDesglose::celda(Columna c, int row) const
{
    const int i = columna(c);
    return i < 0 ? QString() : sgDesglose->cells(i, row).trimmed();
}

void TPanelDesglose::poner(Columna c, int row, const QString& texto)
{
    const int i = columna(c);
    if (i >= 0) sgDesglose->setCells(i, row, texto);
}

FormaPagoRecibo TPanelDesglose::leer(int row) const
{
    FormaPagoRecibo f;
    f.fpa = celda(Codigo, row);
    f.descripcion = celda(Descripcion, row);
    f.monto = num::redondearMonto(num::leer(celda(Monto, row)));
    f.mon = celda(Moneda, row);
    f.tasa = num::leer(celda(Tasa, row));
    f.numero = celda(Numero, row);
    f.aprobacion = celda(Aprobacion, row);
    f.porcientoItbis = num::leer(celda(PItbis, row));
    f.montoItbis = num::leer(celda(Itbis, row));
    f.porcientoCargo = num::leer(celda(PCargo, row));
    f.montoCargo = num::leer(celda(Cargo, row));
    f.cat = celda(Cuenta, row);
    f.catPrima = celda(CuentaPrima, row);
    return f;
}

// A row without a code is left out, whatever its other cells hold, so the spare row from mostrar
// does not come back as a payment.
QList<FormaPagoRecibo> TPanelDesglose::filas() const
{
    QList<FormaPagoRecibo> r;
    for (int row = 0; row < sgDesglose->rowCount(); ++row)
        if (!celda(Codigo, row).isEmpty()) r << leer(row);
    return r;
}

void TPanelDesglose::escribir(int row, const FormaPagoRecibo& f)
{
    if (sgDesglose->rowCount() <= row) sgDesglose->setRowCount(row + 1);
    poner(Codigo, row, f.fpa);
    poner(Descripcion, row, f.descripcion);
    poner(Monto, row, num::formatearMonto(f.monto, "###,###,##0.00"));
    poner(Moneda, row, f.mon);
    poner(Tasa, row, num::formatearTasa(f.tasa));
    poner(Numero, row, f.numero);
    poner(Aprobacion, row, f.aprobacion);
    // Percentages keep up to six significant digits, so 18 is stored as "18"; amounts get two
    // decimals, so 12.5 becomes "12.50".
    poner(PItbis, row, QString::number(f.porcientoItbis));
    poner(Itbis, row, QString::number(f.montoItbis, 'f', 2));
    poner(PCargo, row, QString::number(f.porcientoCargo));
    poner(Cargo, row, QString::number(f.montoCargo, 'f', 2));
    poner(Cuenta, row, f.cat);
    poner(CuentaPrima, row, f.catPrima);
}

void TPanelDesglose::mostrar(const QList<FormaPagoRecibo>& filas)
{
    sgDesglose->reset(0);
    sgDesglose->setRowCount(static_cast<int>(filas.size()) + 1);
    for (int row = 0; row < filas.size(); ++row) escribir(row, filas[row]);
}

// Works from the row's cells, so callers write the code, percentages and amount first. Only the
// four charge and tax fields go back; other changes calcularCargos makes to the record are
// dropped.
void TPanelDesglose::recalcularCargos(int row)
{
    FormaPagoRecibo f = leer(row);
    if (calcularCargos) calcularCargos(f);
    poner(PCargo, row, QString::number(f.porcientoCargo));
    poner(Cargo, row, QString::number(f.montoCargo, 'f', 2));
    poner(PItbis, row, QString::number(f.porcientoItbis));
    poner(Itbis, row, QString::number(f.montoItbis, 'f', 2));
}

bool TPanelDesglose::salirCelda(int col, int row)
{
    if (col < 0 || col >= columnas_.size()) return true;
    const Columna c = columnas_[col];
    const QString texto = sgDesglose->cells(col, row).trimmed();
    if (c == Codigo && !texto.isEmpty()) {
        // Only the code goes into the lookup, so nothing of the previous form's description,
        // percentages or accounts is carried over.
        FormaPagoRecibo f;
        f.fpa = texto;
        LeerFormaPagoRecibo(f);
        poner(Codigo, row, f.fpa);
        poner(Descripcion, row, f.descripcion);
        poner(PCargo, row, QString::number(f.porcientoCargo));
        poner(PItbis, row, QString::number(f.porcientoItbis));
        poner(Cuenta, row, f.cat);
        poner(CuentaPrima, row, f.catPrima);
        // Runs before the recalculation, so what the callback puts in the row is already there
        // when recalcularCargos reads it.
        if (formaElegida) formaElegida(row);
        recalcularCargos(row);
    } else if (c == Monto) {
        poner(Monto, row, num::formatearMonto(num::leer(texto), "###,###,##0.00"));
        if (!celda(Codigo, row).isEmpty()) recalcularCargos(row);
    } else if (c == Moneda && !texto.isEmpty()) {
        db::Row mon;
        BuscarMoneda(texto, &mon);
        if (mon.isEmpty()) {
            // setCurrentCell takes the row first, unlike setCells. The throw leaves the Tasa cell
            // as it was.
            sgDesglose->setCurrentCell(row, col);
            throw Rechazo("Moneda no encontrada.");
        }
        // The company's own currency is at 1; the rate table holds no peso-to-peso conversion.
        const QDate dia = fecha ? fecha() : QDate::currentDate();
        const double t = texto.compare(gs_mon_codigo.trimmed(), Qt::CaseInsensitive) == 0
                             ? 1.0
                             : ObtenerTasaConversion(texto, gs_mon_codigo, dia.toString("dd/MM/yyyy"));
        // Leaving the currency cell replaces a rate typed by hand.
        poner(Tasa, row, num::formatearTasa(t));
    } else if (c == Tasa && !texto.isEmpty()) {
        poner(Tasa, row, num::formatearTasa(num::leer(texto)));
    }
    return true;
}

// An empty text from validarFila accepts the row; any other text is thrown as a Rechazo, so this
// never returns false.
bool TPanelDesglose::filaTerminada(int row)
{
    const QString rechazo = validarFila ? validarFila(leer(row)) : QString();
    if (!rechazo.isEmpty()) throw Rechazo(rechazo);
    return true;
}
