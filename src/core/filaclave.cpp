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
    for (auto it = valores.begin(); it != valores.end(); ++it) q.bind(it.key(), it.value());
    q.send();
}

namespace {

// Writes the rows as "insert ... values (...), (...)" statements followed by cola.
void insertarFilasEnLotes(db::Connection& c, const QString& tabla, const QList<QVariantHash>& filas,
                      const QString& cola)
{
    if (filas.isEmpty()) return;
    QStringList columnas = filas.first().keys();
    columnas.sort();  // the same text for every run: the statement stays prepared
    for (qsizetype desde = 0; desde < filas.size(); desde += kFilasPorSentencia) {
        const qsizetype hasta = std::min(filas.size(), desde + kFilasPorSentencia);
        db::Query q(c);
        QStringList valores;
        for (qsizetype i = desde; i < hasta; ++i) {
            const QVariantHash& fila = filas.at(i);
            if (fila.size() != columnas.size())
                throw db::Error("Las filas de " + tabla + " no tienen las mismas columnas.");
            const QString n = "f" + QString::number(i - desde) + "_";
            QStringList marcas;
            marcas.reserve(columnas.size());
            for (const QString& col : columnas) {
                const auto v = fila.constFind(col);
                if (v == fila.cend())
                    throw db::Error("Las filas de " + tabla + " no tienen las mismas columnas.");
                marcas << ":" + n + col;
                q.bind(n + col, *v);
            }
            valores << "(" + marcas.join(", ") + ")";
        }
        q.sql("insert into " + tabla + " (" + columnas.join(", ") + ")")
            .sql("values " + valores.join(",\n       "));
        if (!cola.isEmpty()) q.sql(cola);
        q.send();
    }
}

}  // namespace

void GuardarFilasPorClave(db::Connection& c, const QString& tabla, const QList<QVariantHash>& filas,
                          const QStringList& clave, const QStringList& soloAlCrear)
{
    if (filas.isEmpty()) return;
    QStringList sets;
    QStringList columnas = filas.first().keys();
    columnas.sort();
    for (const QString& col : columnas)
        if (!clave.contains(col) && !soloAlCrear.contains(col)) sets << col;
    insertarFilasEnLotes(c, tabla, filas, c.dialect().onConflictUpdate(clave, sets));
}

void InsertarFilas(db::Connection& c, const QString& tabla, const QList<QVariantHash>& filas,
                   const QString& siExiste)
{
    insertarFilasEnLotes(c, tabla, filas, siExiste);
}
