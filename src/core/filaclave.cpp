/*
 * Builds and sends the insert statements behind the keyed and plain row writes. The single-row
 * write binds by name; the many-row ones all end in one batching routine that binds by position,
 * rows given as hashes being first turned into lists with a common column order. What happens to a
 * row that already exists is decided by the text appended to the insert: an update clause derived
 * from the key, the caller's own, or none. No transaction is opened here, so writes that must
 * stand or fall together need one from the caller.
 */
#include "core/filaclave.h"

#include "platform/db/error.h"
#include "platform/db/query.h"

namespace {

// Rows per statement: few statements, and far below either engine's limit of parameters.
constexpr qsizetype kFilasPorSentencia = 100;

}  // namespace

void GuardarFilaPorClave(db::Connection& c, const QString& tabla, const QVariantHash& valores,
                         const QStringList& clave)
{
    // Column names come from the caller's fixed lists, never from input.
    db::Query q(c, c.dialect().upsert(tabla, valores.keys(), clave));
    // Binding by name makes the hash's arbitrary order harmless.
    for (auto it = valores.begin(); it != valores.end(); ++it) q.bind(it.key(), it.value());
    q.send();
}

namespace {

// Writes the rows as "insert ... values (...), (...)" statements followed by cola; each row
// holds one value per column, in the columns' order.
void insertarFilasEnLotes(db::Connection& c, const QString& tabla, const QStringList& columnas,
                          const QList<QVariantList>& filas, const QString& cola)
{
    // Without rows there would be no values list, and the statement would not be valid SQL.
    if (filas.isEmpty()) return;
    // The values go by position: no name per value to build or find.
    QString marcas = "(?";
    // The first mark is already in place, so the loop starts at 1: three columns give "(?, ?, ?)".
    for (qsizetype j = 1; j < columnas.size(); ++j) marcas += ", ?";
    marcas += ')';
    const QString cabeza = "insert into " + tabla + " (" + columnas.join(", ") + ")";
    // 250 rows go out as three statements of 100, 100 and 50; full batches of the same table,
    // columns and tail share one text.
    for (qsizetype desde = 0; desde < filas.size(); desde += kFilasPorSentencia) {
        const qsizetype hasta = std::min(filas.size(), desde + kFilasPorSentencia);
        db::Query q(c);
        QString valores = "values ";
        // The 9 is the length of the separator between rows: a comma, a line break and seven
        // spaces.
        valores.reserve(valores.size() + (hasta - desde) * (marcas.size() + 9));
        for (qsizetype i = desde; i < hasta; ++i) {
            const QVariantList& fila = filas.at(i);
            // A row one value short would shift every later value of the statement into the wrong
            // column. Rows past the first hundred are checked after earlier batches were sent, so
            // a throw here relies on the caller's transaction to take those back.
            if (fila.size() != columnas.size())
                throw db::Error("Las filas de " + tabla + " no tienen las mismas columnas.");
            for (const QVariant& v : fila) q.bindNext(v);
            if (i > desde) valores += ",\n       ";
            valores += marcas;
        }
        q.sql(cabeza).sql(valores);
        if (!cola.isEmpty()) q.sql(cola);
        q.send();
    }
}

// The rows of hashes as value lists, their columns sorted into columnas: the same text for every
// run, so the statement stays prepared.
QList<QVariantList> comoListas(const QString& tabla, const QList<QVariantHash>& filas,
                               QStringList* columnas)
{
    *columnas = filas.first().keys();
    columnas->sort();
    QList<QVariantList> valores;
    valores.reserve(filas.size());
    for (const QVariantHash& fila : filas) {
        // Equal size here plus every name found below proves that the row has exactly the same
        // columns, neither more nor fewer.
        if (fila.size() != columnas->size())
            throw db::Error("Las filas de " + tabla + " no tienen las mismas columnas.");
        QVariantList v;
        v.reserve(columnas->size());
        for (const QString& col : *columnas) {
            const auto it = fila.constFind(col);
            if (it == fila.cend())
                throw db::Error("Las filas de " + tabla + " no tienen las mismas columnas.");
            v << *it;
        }
        valores << std::move(v);
    }
    return valores;
}

// The columns to overwrite on a conflict are those outside both the key and soloAlCrear. With
// columns a, b, c, key a and c in soloAlCrear, only b is updated and an existing row keeps its c.
QString alActualizar(const db::Connection& c, const QStringList& columnas, const QStringList& clave,
                     const QStringList& soloAlCrear)
{
    QStringList sets;
    for (const QString& col : columnas)
        if (!clave.contains(col) && !soloAlCrear.contains(col)) sets << col;
    return c.dialect().onConflictUpdate(clave, sets);
}

}  // namespace

void GuardarFilasPorClave(db::Connection& c, const QString& tabla, const QList<QVariantHash>& filas,
                          const QStringList& clave, const QStringList& soloAlCrear)
{
    if (filas.isEmpty()) return;
    QStringList columnas;
    const QList<QVariantList> valores = comoListas(tabla, filas, &columnas);
    GuardarFilasPorClave(c, tabla, columnas, valores, clave, soloAlCrear);
}

void GuardarFilasPorClave(db::Connection& c, const QString& tabla, const QStringList& columnas,
                          const QList<QVariantList>& filas, const QStringList& clave,
                          const QStringList& soloAlCrear)
{
    if (filas.isEmpty()) return;
    insertarFilasEnLotes(c, tabla, columnas, filas, alActualizar(c, columnas, clave, soloAlCrear));
}

void InsertarFilas(db::Connection& c, const QString& tabla, const QList<QVariantHash>& filas,
                   const QString& siExiste)
{
    // Needed before comoListas, which reads the first row; the overload below goes straight to the
    // batching routine, which does its own test.
    if (filas.isEmpty()) return;
    QStringList columnas;
    const QList<QVariantList> valores = comoListas(tabla, filas, &columnas);
    insertarFilasEnLotes(c, tabla, columnas, valores, siExiste);
}

void InsertarFilas(db::Connection& c, const QString& tabla, const QStringList& columnas,
                   const QList<QVariantList>& filas, const QString& siExiste)
{
    insertarFilasEnLotes(c, tabla, columnas, filas, siExiste);
}
