#include "pos/diariodesembolsos.h"

#include "core/documents/numeracion.h"
#include "core/textos.h"
#include "ledger/lineascontables.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace {

// The desk's lines of the period not yet in an entry, annulled documents left out.
void lineasPendientes(db::Query& q, const EntradaDesembolsos& e, const QString& alias)
{
    const QString a = alias.isEmpty() ? QString() : alias + ".";
    const QString tabla = QStringLiteral("desembolsos_caja_dcontable");
    q.sql(" where " + a + "cia_codigo = :cia and " + a + "loc_codigo = :loc and " + a +
          "caj_codigo = :caj")
        .sql("   and " + a + "dec_fecha >= :desde and " + a + "dec_fecha < :hasta")
        // Neither taken by an entry (this one or the common generation) nor annulled.
        .sql("   and " + CondicionLineaLibre(tabla, alias.isEmpty() ? tabla : alias))
        .bind("cia", e.cia_codigo)
        .bind("loc", e.loc_codigo)
        .bind("caj", e.caj_codigo.trimmed())
        .bind("desde", e.desde)
        .bind("hasta", e.hasta.addDays(1));
}

}  // namespace

QList<LineaDiario> LineasDiarioDesembolsos(db::Connection& c, const EntradaDesembolsos& e)
{
    db::Query q(c);
    q.sql("select l.cat_codigo, max(cat.cat_descripcion) as cat_descripcion,")
        .sql("       sum(l.dec_debito) as debito, sum(l.dec_credito) as credito")
        .sql("  from desembolsos_caja_dcontable l")
        .sql("  left join catalogo_cuentas cat on cat.cia_codigo = l.cia_codigo and cat.cat_codigo = l.cat_codigo");
    lineasPendientes(q, e, "l");
    q.sql(" group by l.cia_codigo, l.loc_codigo, l.cat_codigo")
        .sql(" order by l.cia_codigo, l.loc_codigo, l.cat_codigo")
        .open();
    QList<LineaDiario> r;
    for (const db::Row& f : q.rows()) {
        const double debito = num::redondearMonto(f.dbl("debito"));
        const double credito = num::redondearMonto(f.dbl("credito"));
        const QString cat = f.str("cat_codigo").trimmed();
        const QString desc = f.str("cat_descripcion").trimmed();
        // The two sides of an account are never netted.
        if (debito > 0) r << LineaDiario{.cat_codigo = cat, .debito = debito, .cat_descripcion = desc};
        if (credito > 0) r << LineaDiario{.cat_codigo = cat, .credito = credito, .cat_descripcion = desc};
    }
    return r;
}

void PrepararEntradaDiario(db::Connection& c, const EntradaDesembolsos& e,
                           const QList<LineaDiario>& lineas)
{
    db::Transaction t(c);
    db::Query borrar(c);
    borrar.sql("delete from entradas_diario")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and cdi_codigo = :cdi")
        .sql("   and pfi_ano = :ano and dpf_codigo = :per")
        .bind("cia", e.cia_codigo)
        .bind("loc", e.loc_codigo)
        .bind("cdi", e.cdi_codigo.trimmed())
        .bind("ano", e.pfi_ano)
        .bind("per", e.dpf_codigo)
        .exec();
    int item = 0;
    for (const LineaDiario& l : lineas) {
        if (l.cat_codigo.isEmpty()) continue;
        db::Query q(c);
        q.sql("insert into entradas_diario (cia_codigo, loc_codigo, pfi_ano, dpf_codigo,")
            .sql("       cdi_codigo, ent_item, cat_codigo, ent_debito, ent_credito)")
            .sql("values (:cia, :loc, :ano, :per, :cdi, :item, :cat, :debito, :credito)")
            .bind("cia", e.cia_codigo)
            .bind("loc", e.loc_codigo)
            .bind("ano", e.pfi_ano)
            .bind("per", e.dpf_codigo)
            .bind("cdi", e.cdi_codigo.trimmed())
            .bind("item", ++item)
            .bind("cat", l.cat_codigo)
            .bind("debito", num::redondearMonto(l.debito))
            .bind("credito", num::redondearMonto(l.credito))
            .exec();
    }
    t.commit();
}

QList<LineaDiario> EntradaDiarioPreparada(db::Connection& c, const EntradaDesembolsos& e)
{
    db::Query q(c);
    q.sql("select e.cat_codigo, cat.cat_descripcion, e.ent_debito, e.ent_credito")
        .sql("  from entradas_diario e")
        .sql("  left join catalogo_cuentas cat on cat.cia_codigo = e.cia_codigo and cat.cat_codigo = e.cat_codigo")
        .sql(" where e.cia_codigo = :cia and e.pfi_ano = :ano and e.dpf_codigo = :per")
        .sql("   and e.cdi_codigo = :cdi")
        .sql(" order by e.loc_codigo, e.ent_item")
        .bind("cia", e.cia_codigo)
        .bind("ano", e.pfi_ano)
        .bind("per", e.dpf_codigo)
        .bind("cdi", e.cdi_codigo.trimmed())
        .open();
    QList<LineaDiario> r;
    for (const db::Row& f : q.rows())
        r << LineaDiario{.cat_codigo = f.str("cat_codigo").trimmed(),
                         .debito = f.dbl("ent_debito"),
                         .credito = f.dbl("ent_credito"),
                         .cat_descripcion = f.str("cat_descripcion").trimmed()};
    return r;
}

qint64 GenerarEntradaDiario(db::Connection& c, const EntradaDesembolsos& e,
                            const QList<LineaDiario>& lineas)
{
    db::Transaction t(c);
    EntradaDiario entrada;
    entrada.loc_codigo = e.loc_codigo;
    entrada.cdi_codigo = e.cdi_codigo.trimmed();
    entrada.fecha = e.hasta;
    entrada.concepto = QStringLiteral("GENERADO DESDE El MODULO DE CUENTAS POR COBRAR");
    for (const LineaDiario& l : lineas)
        if (!l.cat_codigo.isEmpty()) entrada.lineas << LineaDiario{l.cat_codigo, {}, l.debito, l.credito};
    const qint64 numero = GrabarEntradaDiario(c, entrada);
    db::Query m(c);
    m.sql("update desembolsos_caja_dcontable set dec_entrada_generada = 'S', dec_estado = 'G',")
        .sql("       cdi_codigo = :cdi_entrada, dig_codigo = :dig_entrada")
        .bind("cdi_entrada", entrada.cdi_codigo)
        .bind("dig_entrada", numero);
    lineasPendientes(m, e, {});
    m.exec();
    t.commit();
    return numero;
}
