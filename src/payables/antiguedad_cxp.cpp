#include "payables/antiguedad_cxp.h"

#include "core/context/globals.h"
#include "payables/cxp_reglas.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/query.h"

report::Data LeerAntiguedadCxp(db::Connection& c, const FiltroAntiguedadCxp& f)
{
    // Only a past day has a closing of its own; today and any later day age the live rows at
    // that day, as they stand.
    const bool historico = f.corte < f.hoy;
    const QString dias = c.dialect().daysBetween("cxp.cxp_fecha_vence", ":corte");
    // A purchase return's credit applied nowhere is the supplier's open credit: it lowers what
    // he is owed.
    const QString saldo =
        QStringLiteral("(case when tdo.tdo_tipo = 'DC' then -cxp.cxp_balance else cxp.cxp_balance end)");
    const auto tramo = [&dias, &saldo](const QString& cond, const QString& nombre) -> QString {
        return "       case when " + dias + cond + " then " + saldo + " else 0 end as " + nombre;
    };
    // Amounts of different currencies are totalled apart: a row without one is in the company's.
    const QString moneda =
        QStringLiteral("coalesce(nullif(trim(cxp.mon_codigo), ''), trim(cia.mon_codigo))");
    db::Query q(c);
    // What the report prints, groups on or reads, and the instalment of each row.
    q.sql("select loc.loc_ind_ncf, cxp.tdo_codigo, cxp.cxp_codigo, cxp.cxp_item, cxp.sup_codigo,")
        .sql("       cxp.cxp_fecha, cxp.cxp_fecha_vence, " + saldo + " as cxp_balance,")
        .sql("       " + moneda + " as mon_codigo,")
        .sql("       case when trim(coalesce(cxp.pag_codigo, '')) = ''")
        .sql("            then coalesce(cxp.cxp_referencia, '')")
        .sql("            else coalesce(cxp.cxp_referencia, '') || ' - ' || trim(cxp.pag_codigo)")
        .sql("       end as aplicado_a,")
        .sql("       " + dias + " as dias_vencidos,")
        .sql(tramo(" <= 0", "cxp_novencido,"))
        .sql(tramo(" between 1 and 30", "cxp_0130dias,"))
        .sql(tramo(" between 31 and 60", "cxp_3160dias,"))
        .sql(tramo(" between 61 and 90", "cxp_6190dias,"))
        .sql(tramo(" between 91 and 120", "cxp_91120dias,"))
        .sql(tramo(" >= 121", "cxp_121mas,"))
        .sql("       sup.sup_nombre")
        .sql(historico ? "  from transacciones_cxp_historico cxp" : "  from transacciones_cxp cxp")
        .sql("  join companias cia on cia.cia_codigo = cxp.cia_codigo")
        .sql("  join localidades loc")
        .sql("    on loc.cia_codigo = cxp.cia_codigo and loc.loc_codigo = cxp.loc_codigo")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxp.cia_codigo and tdo.tdo_codigo = cxp.tdo_codigo")
        .sql("  join suplidores sup")
        .sql("    on sup.cia_codigo = cxp.cia_codigo and sup.sup_codigo = cxp.sup_codigo")
        .sql(" where cxp.cia_codigo = :cia")
        .sql("   and cxp.cxp_balance >= :abierto and cxp.cxp_estado = 'A'")
        .sql("   and tdo.tdo_afecta_cxp = 'S'")
        .sql("   and ((tdo.tdo_debito_credito = 'D' and tdo.tdo_tipo = 'CO') or tdo.tdo_tipo = 'DC')")
        .bind("cia", gs_cia_codigo)
        .bind("abierto", kToleranciaBalanceCxp)
        .bind("corte", f.corte)
        .bind("sig", f.corte.addDays(1));
    // Dates may carry a time of day: a whole day is everything before the next one.
    if (historico)
        q.sql("   and cxp.fecha_cierre >= :corte and cxp.fecha_cierre < :sig");
    else {
        q.sql("   and cxp.cxp_fecha < :sig");
        if (!f.incluirNoVencido) q.sql("   and cxp.cxp_fecha_vence < :sig");
    }
    if (!f.loc_codigo.trimmed().isEmpty())
        q.sql("   and cxp.loc_codigo = :loc").bind("loc", f.loc_codigo.trimmed());
    if (!f.sup_codigo.trimmed().isEmpty())
        q.sql("   and cxp.sup_codigo = :sup").bind("sup", f.sup_codigo.trimmed());
    if (!f.tsu_codigo.trimmed().isEmpty())
        q.sql("   and sup.tsu_codigo = :tsu").bind("tsu", f.tsu_codigo.trimmed());
    q.sql(" order by cxp.cia_codigo, " + moneda + ",")
        .sql("          cxp.sup_codigo, cxp.tdo_codigo, cxp.loc_codigo,")
        .sql("          cxp.cxp_referencia, cxp.cxp_fecha_vence, cxp.cxp_codigo, cxp.cxp_item");
    return report::Data::fromSelect(q);
}
