/*
 * Builds the help key of a screen and reads the ayuda row stored under it.
 */
#include "core/menu/ayuda.h"

#include "platform/db/query.h"

QString ClaveAyuda(const QString& nombreForma)
{
    const QString nombre = nombreForma.trimmed();
    return (nombre.isEmpty() ? QStringLiteral("FMenuPrincipal") : nombre).toUpper();
}

// Normalizes the key again, so a form name not passed through ClaveAyuda still matches.
db::Row LeerAyuda(db::Connection& c, const QString& clave)
{
    db::Query q(c);
    q.sql("select *")
        .sql("  from ayuda")
        .sql(" where ayuda_nombre = :ayuda_nombre")
        .bind("ayuda_nombre", clave.trimmed().toUpper())
        .open();
    return q.isEmpty() ? db::Row() : q.row();
}
