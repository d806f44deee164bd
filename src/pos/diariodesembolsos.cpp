/*
 * Turns the accounting lines of one cash desk over a period into a journal entry. The free lines
 * are read with their keys, sorted by account and summed into one debit and one credit line per
 * account. The caller can stage that summary in entradas_diario and read it back, but generation
 * takes its lines from the argument, not from the staged rows. Before it saves anything,
 * generation reads the free lines again and compares them with the argument in whole cents. Check,
 * entry and marks share one transaction, so a line is marked only together with the entry that
 * sums it.
 */
#include "pos/diariodesembolsos.h"

#include <QMap>
#include <QPair>

#include "core/context/errores.h"
#include "core/documents/numeracion.h"
#include "core/textos.h"
#include "ledger/lineascontables.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace {

// The desk's lines of the period not yet in an entry, annulled documents left out.
void lineasPendientes(db::Query& q, const EntradaDesembolsos& e, const QString& alias)
{
    // With alias "l" the columns become "l.cia_codigo" and so on; with an empty alias they stay
    // bare and the free-line condition gets the table's own name instead.
    const QString a = alias.isEmpty() ? QString() : alias + ".";
    const QString tabla = QStringLiteral("desembolsos_caja_dcontable");
    // The text starts with " where", so the caller must already have written its select and from,
    // and may add only what can follow a condition. The date range is half open: with hasta on 31
    // January the bound value is 1 February, compared with "<", so a line stamped during the
    // afternoon of the 31st still counts.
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

namespace {

// One free line of the desk in the period, with its key (document columns and item).
struct LineaLibreDesembolso {
    // Company, location, desk, document type, document number and item, in that order. The list
    // carries no column names, so position is all that tells the values apart when they reach
    // MarcarLineasTomadas.
    QVariantList clave;
    QString cat_codigo;
    QString cat_descripcion;
    double debito = 0;
    double credito = 0;
};

// The left join keeps a line whose account is not in the catalogue; it must still be summed and
// marked, with or without a description.
QList<LineaLibreDesembolso> lineasLibres(db::Connection& c, const EntradaDesembolsos& e)
{
    db::Query q(c);
    q.sql("select l.cia_codigo, l.loc_codigo, l.caj_codigo, l.tdo_codigo, l.dec_codigo,")
        .sql("       l.dcd_item, l.cat_codigo, cat.cat_descripcion, l.dec_debito, l.dec_credito")
        .sql("  from desembolsos_caja_dcontable l")
        .sql("  left join catalogo_cuentas cat on cat.cia_codigo = l.cia_codigo and cat.cat_codigo = l.cat_codigo");
    lineasPendientes(q, e, "l");
    // sumarPorCuenta groups neighbouring rows only, so this order is required: without it one
    // account could come out as several groups.
    q.sql(" order by l.cat_codigo").open();
    QList<LineaLibreDesembolso> r;
    for (const db::Row& f : q.rows())
        r << LineaLibreDesembolso{{f.value("cia_codigo"), f.value("loc_codigo"), f.value("caj_codigo"),
                                   f.value("tdo_codigo"), f.integer("dec_codigo"), f.integer("dcd_item")},
                                  f.str("cat_codigo").trimmed(),
                                  f.str("cat_descripcion").trimmed(),
                                  f.dbl("dec_debito"),
                                  f.dbl("dec_credito")};
    return r;
}

// One line per account and side, debit first, in account order; the two sides of an account
// are never netted.
QList<LineaDiario> sumarPorCuenta(const QList<LineaLibreDesembolso>& libres)
{
    QList<LineaDiario> r;
    for (qsizetype i = 0; i < libres.size();) {
        const QString cat = libres.at(i).cat_codigo;
        const QString desc = libres.at(i).cat_descripcion;
        double debito = 0, credito = 0;
        // Advances the same index as the outer loop, which therefore resumes at the first line of
        // the next account.
        for (; i < libres.size() && libres.at(i).cat_codigo == cat; ++i) {
            debito += libres.at(i).debito;
            credito += libres.at(i).credito;
        }
        // Rounded once per account, after adding, so that rounding differences of single lines do
        // not pile up.
        debito = num::redondearMonto(debito);
        credito = num::redondearMonto(credito);
        // A side that does not come to more than zero gives no line. Debits of 100 and 40 with a
        // credit of 30 on one account give two lines, 140 debit and 30 credit, not one of 110.
        if (debito > 0) r << LineaDiario{.cat_codigo = cat, .debito = debito, .cat_descripcion = desc};
        if (credito > 0) r << LineaDiario{.cat_codigo = cat, .credito = credito, .cat_descripcion = desc};
    }
    return r;
}

// The lines by account and side, in cents, to tell whether two summaries say the same.
QMap<QString, QPair<qint64, qint64>> centavosPorCuenta(const QList<LineaDiario>& lineas)
{
    QMap<QString, QPair<qint64, qint64>> r;
    for (const LineaDiario& l : lineas) {
        // Lines without an account are left out on both sides of the comparison, so they cannot
        // make two summaries differ.
        if (l.cat_codigo.trimmed().isEmpty()) continue;
        QPair<qint64, qint64>& s = r[l.cat_codigo.trimmed()];
        // Whole cents make the later comparison exact, where sums of doubles could differ in the
        // last binary digits. Adding also merges the separate debit and credit lines of an account
        // into one pair.
        s.first += num::centavos(l.debito);
        s.second += num::centavos(l.credito);
    }
    return r;
}

}  // namespace

QList<LineaDiario> LineasDiarioDesembolsos(db::Connection& c, const EntradaDesembolsos& e)
{
    // Reserves nothing: the lines can change after this read, which is why GenerarEntradaDiario
    // reads and compares them again.
    return sumarPorCuenta(lineasLibres(c, e));
}

void PrepararEntradaDiario(db::Connection& c, const EntradaDesembolsos& e,
                           const QList<LineaDiario>& lineas)
{
    // The delete and the inserts are committed together, so the earlier staged entry is not given
    // up for a half-written one.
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
    // Raised only for a line that is really inserted, so skipped lines leave no gap: if the second
    // of three has no account, the other two get items 1 and 2.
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
    // The location is not part of the filter, although PrepararEntradaDiario replaces rows for one
    // location only. Item numbers start at 1 in each location, hence the sort by location before
    // item.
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
    // Opened before the free lines are read, so that the check, the entry and the marks belong to
    // one unit of work.
    db::Transaction t(c);
    // The free lines as they are now: the entry is what the search showed only while they still
    // add up to it, and it marks, by their keys, exactly the lines it sums.
    const QList<LineaLibreDesembolso> libres = lineasLibres(c, e);
    // The fresh lines go through the same summing and rounding as the search did, so unchanged
    // lines give equal maps.
    const QMap<QString, QPair<qint64, qint64>> ahora = centavosPorCuenta(sumarPorCuenta(libres));
    const QMap<QString, QPair<qint64, qint64>> buscadas = centavosPorCuenta(lineas);
    // If the search showed a debit of 140 for an account and only 100 is free now, the refusal is
    // kLineasYaGeneradas; if 150 is free now, it is kLineasCambiaronDesembolsos.
    if (ahora != buscadas) {
        // Less than was searched: another entry took some of them; else lines came since.
        for (auto it = buscadas.cbegin(); it != buscadas.cend(); ++it) {
            // An account with no free lines left yields a pair of zeros here and so counts as less
            // than searched.
            const QPair<qint64, qint64> s = ahora.value(it.key());
            if (s.first < it->first || s.second < it->second) throw Rechazo(kLineasYaGeneradas);
        }
        // Also reached when an account is free now but was not in the search, since the loop
        // visits the searched accounts only.
        throw Rechazo(kLineasCambiaronDesembolsos);
    }
    EntradaDiario entrada;
    entrada.loc_codigo = e.loc_codigo;
    entrada.cdi_codigo = e.cdi_codigo.trimmed();
    entrada.fecha = e.hasta;
    entrada.concepto = QStringLiteral("GENERADO DESDE El MODULO DE CUENTAS POR COBRAR");
    for (const LineaDiario& l : lineas)
        if (!l.cat_codigo.isEmpty()) entrada.lineas << LineaDiario{l.cat_codigo, {}, l.debito, l.credito};
    // Saved before marking because the marks need the entry number it returns.
    const qint64 numero = GrabarEntradaDiario(c, entrada);
    QList<QVariantList> claves;
    // The keys come from the very list that was summed and compared above; reading again here
    // could mark a line that the entry does not contain.
    for (const LineaLibreDesembolso& l : libres) claves << l.clave;
    MarcarLineasTomadas(c, "desembolsos_caja_dcontable", claves, entrada.cdi_codigo, numero);
    t.commit();
    return numero;
}
