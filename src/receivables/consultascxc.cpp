#include "receivables/consultascxc.h"

#include "core/globals.h"
#include "platform/db/query.h"

QDate ObtenerFechaUltimoPago(db::Connection& c, const QString& clt, const QString& tdo,
                             const QString& loc, qint64 numero)
{
    db::Query q(c);
    q.sql("select max(cxc_fecha_ultimo_pago) as fecha_ultimo_pago from transacciones_cxc")
        .sql(" where cia_codigo = :cia and clt_codigo = :clt")
        .bind("cia", gs_cia_codigo)
        .bind("clt", clt.trimmed());
    if (numero > 0)
        q.sql("   and loc_codigo = :loc and tdo_codigo = :tdo and cxc_codigo = :cxc")
            .bind("loc", loc.trimmed().isEmpty() ? gs_loc_codigo : loc.trimmed())
            .bind("tdo", tdo.trimmed())
            .bind("cxc", numero);
    q.open();
    return q.isEmpty() ? QDate() : q.date("fecha_ultimo_pago");
}

QString TextoFechaUltimoPago(const QDate& fecha, bool corto)
{
    if (!fecha.isValid()) return {};
    return fecha.toString(corto ? "dd/MM/yy" : "dd/MM/yyyy");
}

double ObtenerBalanceFacturasCliente(db::Connection& c, const QString& cia, const QString& loc,
                                     const QString& clt)
{
    db::Query q(c);
    q.sql("select coalesce(sum(cxc.cxc_balance), 0) as cxc_balance")
        .sql("  from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.clt_codigo = :clt")
        .sql("   and tdo.tdo_tipo = 'FT' and tdo.tdo_debito_credito = 'D'")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("clt", clt.trimmed())
        .open();
    return q.dbl("cxc_balance");
}

QList<DocumentoPendienteCxc> DocumentosPendientesCliente(db::Connection& c, const QString& cia,
                                                         const QString& loc, const QString& clt)
{
    db::Query q(c);
    q.sql("select distinct tdo_codigo, cxc_codigo from transacciones_cxc")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and clt_codigo = :clt")
        .sql("   and cxc_estado = 'P'")
        .sql(" order by tdo_codigo, cxc_codigo")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("clt", clt.trimmed())
        .open();
    QList<DocumentoPendienteCxc> r;
    for (const db::Row& f : q.rows())
        r.append({f.str("tdo_codigo").trimmed(), f.integer("cxc_codigo")});
    return r;
}

QList<DocumentoPendienteCxc> RecibosCobradorPendientes(db::Connection& c, const QString& cia,
                                                       const QString& loc, const QString& clt)
{
    db::Query q(c);
    q.sql("select distinct h.tdo_codigo, h.cre_codigo")
        .sql("  from cobrador_recibo h")
        .sql("  join cobrador_recibo_detalle d")
        .sql("    on d.cia_codigo = h.cia_codigo and d.loc_codigo = h.loc_codigo")
        .sql("   and d.tdo_codigo = h.tdo_codigo and d.cre_codigo = h.cre_codigo")
        .sql(" where h.cia_codigo = :cia and h.loc_codigo = :loc and d.clt_codigo = :clt")
        .sql("   and h.cre_estado = 'P'")
        .sql(" order by h.tdo_codigo, h.cre_codigo")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("clt", clt.trimmed())
        .open();
    QList<DocumentoPendienteCxc> r;
    for (const db::Row& f : q.rows())
        r.append({f.str("tdo_codigo").trimmed(), f.integer("cre_codigo")});
    return r;
}
