#include "core/filaclave.h"

#include "platform/db/query.h"

void GuardarFilaPorClave(db::Connection& c, const QString& tabla, const QVariantHash& valores,
                         const QStringList& clave)
{
    // Column names come from the caller's fixed lists, never from input.
    db::Query q(c, c.dialect().upsert(tabla, valores.keys(), clave));
    for (auto it = valores.begin(); it != valores.end(); ++it) q.bind(it.key(), it.value());
    q.exec();
}
