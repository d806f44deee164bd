/*
 * Looks up the printed symbol of a currency with at most one query, and gives back the trimmed
 * code whenever no usable symbol is found.
 */
#include "core/simbolomoneda.h"

#include "core/context/datamodulo.h"
#include "platform/db/query.h"

QString SimboloMoneda(const QString& mon_codigo)
{
    const QString codigo = mon_codigo.trimmed();
    if (codigo.isEmpty() || !fdatamodulo) return codigo;
    db::Query q(Conexion(), "select mon_simbolo from monedas where mon_codigo = :m");
    q.bind("m", codigo).open();
    const QString simbolo = q.isEmpty() ? QString() : q.str("mon_simbolo").trimmed();
    return simbolo.isEmpty() ? codigo : simbolo;
}
