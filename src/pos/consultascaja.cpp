/*
 * Lists a division's locations and gives each movement kind the sign its amount carries in a
 * recount.
 */
#include "pos/consultascaja.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"

QStringList LocalidadesDeDivision(db::Connection& c, const QString& cia_codigo,
                                  const QString& div_codigo)
{
    db::Query q(c);
    q.sql("select loc_codigo from localidades where cia_codigo = :cia and div_codigo = :div")
        .sql(" order by loc_codigo")
        .bind("cia", cia_codigo)
        .bind("div", div_codigo.trimmed())
        .open();
    QStringList r;
    for (const db::Row& f : q.rows()) r << f.str("loc_codigo").trimmed();
    return r;
}

int SignoRecuento(const QString& tdo_tipo)
{
    const QString t = tdo_tipo.trimmed();
    // Only the trimmed upper-case codes match: " NC " gives -1, while "nc" falls through to 0 and
    // its amount drops out of a signed sum.
    if (t == "OI" || t == "RI" || t == "FT" || t == "RE") return 1;
    if (t == "DV" || t == "NC" || t == "ND" || t == "DE") return -1;
    return 0;
}
