/*
 * Feeds a Qt view with rows that arrive in blocks of kFilasPorPagina. cargar reads the first block
 * and keeps the loader; fetchMore then appends further blocks, using the number of rows already
 * held as the offset, until one comes back short. Changes to filas_ sit between the begin and end
 * calls that attached views depend on.
 */
#include "core/screens/modelofilas.h"

#include <QLocale>

#include "core/lookups/consultacampos.h"
#include "platform/db/error.h"
#include "platform/ui/numeros.h"

QString FormatoMonto(double valor)
{
    // Fixed locale, so 1234.5 reads "1,234.50" whatever the regional settings of the machine.
    static const QLocale ingles(QLocale::English, QLocale::UnitedStates);
    return ingles.toString(valor, 'f', 2);
}

ModeloFilas::ModeloFilas(QList<Columna> columnas, QObject* parent)
    : QAbstractTableModel(parent), columnas_(std::move(columnas))
{
}

void ModeloFilas::cargar(Cargador cargador)
{
    beginResetModel();
    filas_.clear();
    cargador_ = std::move(cargador);
    hayMas_ = false;
    try {
        filas_ = cargador_(0, kFilasPorPagina);
        // A full page only suggests more rows. When the list ends exactly on a page boundary, the
        // next fetch returns nothing and ends the paging.
        hayMas_ = filas_.size() == kFilasPorPagina;
    } catch (...) {
        // The reset must be closed before the error leaves, or attached views would stay waiting
        // for it.
        endResetModel();
        throw;
    }
    endResetModel();
}

void ModeloFilas::asignar(const QList<db::Row>& filas)
{
    beginResetModel();
    filas_ = filas;
    cargador_ = nullptr;
    hayMas_ = false;
    endResetModel();
}

void ModeloFilas::vaciar()
{
    asignar({});
}

int ModeloFilas::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(filas_.size());
}

int ModeloFilas::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columnas_.size());
}

QVariant ModeloFilas::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= filas_.size() || index.column() >= columnas_.size())
        return {};
    const Columna& c = columnas_.at(index.column());
    const db::Row& r = filas_.at(index.row());
    if (role == Qt::DisplayRole) {
        if (!r.has(c.campo)) return {};
        // The mask wins over monto when a column has both.
        if (!c.formato.isEmpty()) return num::formatear(r.dbl(c.campo), c.formato);
        return c.monto ? FormatoMonto(r.dbl(c.campo)) : r.str(c.campo);
    }
    if (role == Qt::TextAlignmentRole && (c.monto || !c.formato.isEmpty()))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ModeloFilas::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < columnas_.size())
        return columnas_.at(section).titulo;
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool ModeloFilas::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && hayMas_ && cargador_;
}

void ModeloFilas::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) return;
    // Lowered before the loader runs, so an error or an empty page ends the paging instead of
    // making the view ask again and again.
    hayMas_ = false;
    QList<db::Row> mas;
    try {
        mas = cargador_(static_cast<int>(filas_.size()), kFilasPorPagina);
    } catch (const db::Error& e) {
        if (alFallar_) alFallar_(e.text());
        return;
    }
    if (mas.isEmpty()) return;
    const int primero = static_cast<int>(filas_.size());
    // Qt wants the last new index, inclusive: 50 rows held and 20 read announce 50 to 69.
    beginInsertRows({}, primero, primero + static_cast<int>(mas.size()) - 1);
    filas_.append(mas);
    endInsertRows();
    hayMas_ = mas.size() == kFilasPorPagina;
}
