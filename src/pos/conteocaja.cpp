/*
 * Saves, reads back and closes the cash count of a shift. The count is held in two places: the
 * totals on an opening row of cuadre_caja_moneda, and the pieces by denomination in one row of
 * cuadre_caja_detalle_efectivo for each cashier and day. Saving therefore needs an opening to
 * exist, and reading starts from that same opening. Closing sets state 'C' on the desk, its
 * movements and the openings, which is the state TurnoCerrado later looks for. Saving and closing
 * each run in a single transaction.
 */
#include "pos/conteocaja.h"

#include "core/context/errores.h"
#include "core/textos.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "pos/aperturacaja.h"
#include "pos/consultascaja.h"

namespace {

// The shift's rows of a table: company, division, desk, shift code and currency.
db::Query& delTurno(db::Query& q, const TurnoCaja& t, const QString& columnaTurno)
{
    // This text opens the "where" clause, so it must directly follow the select, update or delete,
    // and later conditions start with "and". The shift column is a parameter because openings call
    // it cca_turno and the count table turno; it is pasted into the SQL, so pass only literals.
    q.sql(" where cia_codigo = :cia and div_codigo = :div and caj_codigo = :caj")
        .sql("   and " + columnaTurno + " = :turno and mon_codigo = :mon")
        .bind("cia", t.cia_codigo)
        .bind("div", t.div_codigo.trimmed())
        .bind("caj", t.caj_codigo.trimmed())
        .bind("turno", t.turno.trimmed())
        .bind("mon", t.mon_codigo.trimmed());
    return q;
}

// Gives the suffix of a denomination's column names: index 0 gives "2000", as in cantidad_2000.
// The index must lie between 0 and 10, since the array access is unchecked.
QString denominacion(int i)
{
    return QString::number(kDenominacionesCaja[static_cast<size_t>(i)]);
}

}  // namespace

std::optional<AperturaAbierta> BuscarAperturaAbierta(db::Connection& c, const TurnoCaja& t)
{
    db::Query q(c);
    q.sql("select usr_codigo, cca_fecha_inicio from cuadre_caja_moneda");
    delTurno(q, t, "cca_turno").sql("   and cca_estado = 'A'");
    if (!t.localidades.isEmpty()) cajasql::enLista(q, "loc_codigo", t.localidades);
    // The date is sorted before the hour, so an opening of the 6th at 07:00 wins over one of the
    // 5th at 20:00. t.fecha takes no part in the search.
    q.sql(" order by cca_fecha_inicio desc, cca_hora_inicio desc limit 1").open();
    if (q.isEmpty()) return std::nullopt;
    return AperturaAbierta{q.str("usr_codigo").trimmed(), q.date("cca_fecha_inicio")};
}

bool TurnoCerrado(db::Connection& c, const TurnoCaja& t)
{
    db::Query q(c);
    q.sql("select cca_estado from cuadre_caja_moneda")
        .sql(" where cia_codigo = :cia and caj_codigo = :caj and cca_turno = :turno")
        .sql("   and mon_codigo = :mon")
        .bind("cia", t.cia_codigo)
        .bind("caj", t.caj_codigo.trimmed())
        .bind("turno", t.turno.trimmed())
        .bind("mon", t.mon_codigo.trimmed());
    // The division narrows the search only when given. delTurno always compares it, so with a
    // blank division it would look for rows whose division is blank.
    if (!t.div_codigo.trimmed().isEmpty())
        q.sql("   and div_codigo = :div").bind("div", t.div_codigo.trimmed());
    if (!t.localidades.isEmpty()) q.sql("   and loc_codigo = :loc").bind("loc", t.localidades.first());
    cajasql::delDia(q, "cca_fecha_inicio", t.fecha);
    q.sql(" order by cca_hora_inicio limit 1").open();
    // The day's earliest opening decides: with one at 08:00 in 'C' and another at 14:00 in 'A',
    // the answer is true.
    return !q.isEmpty() && q.str("cca_estado").trimmed() == "C";
}

// Only signs are tested, with the pieces taken as given and the amounts through num::centavos. The
// total is not compared with its parts, nor the cash with the pieces.
QString ValidarConteoCaja(const ConteoCaja& k)
{
    for (const double n : k.cantidades)
        if (n < 0) return kMontoNegativoCaja;
    for (const double m : {k.efectivo, k.tarjeta, k.cheque, k.transferencia, k.otros, k.total,
                           k.total_us, k.total_eu})
        if (num::centavos(m) < 0) return kMontoNegativoCaja;
    return {};
}

void GrabarConteoCaja(db::Connection& c, const TurnoCaja& t, const ConteoCaja& k)
{
    // Checked before the transaction starts, so a refused count leaves the saved one untouched.
    if (const QString r = ValidarConteoCaja(k); !r.isEmpty()) throw Rechazo(r);
    // The old pieces are deleted before the opening is looked up, and a missing opening throws
    // before the commit. Delete, update and insert must stay in this one transaction, or a failure
    // could lose the previous count.
    db::Transaction tr(c);
    db::Query borrar(c);
    borrar.sql("delete from cuadre_caja_detalle_efectivo");
    // Limited to this cashier, so another cashier's pieces for the same shift and day remain.
    delTurno(borrar, t, "turno").sql("   and usr_codigo = :usr").bind("usr", k.usr_codigo.trimmed());
    cajasql::delDia(borrar, "fecha", t.fecha).exec();

    // The totals go onto the first opening of the shift; without one the count has nowhere to
    // be compared and is refused.
    db::Query apertura(c);
    apertura.sql("select loc_codigo, usr_codigo, cca_hora_inicio, cca_fecha_inicio")
        .sql("  from cuadre_caja_moneda");
    delTurno(apertura, t, "cca_turno");
    cajasql::delDia(apertura, "cca_fecha_inicio", t.fecha);
    // LeerConteoCaja picks its row with the same conditions and order; change both together, or
    // totals would be written to one opening and read from another.
    apertura.sql(" order by cca_hora_inicio limit 1").open();
    if (apertura.isEmpty()) throw db::Error("No se encontraron registros.");

    db::Query totales(c);
    // The key values come from the opening just read, including its user, who may differ from the
    // cashier in k.
    totales.sql("update cuadre_caja_moneda")
        .sql("   set cca_fecha_fin = :fin, efectivo = :efectivo, tarjeta = :tarjeta,")
        .sql("       cheque = :cheque, transferencia = :transferencia, otros = :otros,")
        .sql("       total = :total, total_us = :us, total_eu = :eu")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and usr_codigo = :usr")
        .sql("   and caj_codigo = :caj and mon_codigo = :mon and cca_fecha_inicio = :inicio")
        .sql("   and cca_hora_inicio = :hora")
        .bind("fin", k.fechaFin)
        .bind("efectivo", num::redondearMonto(k.efectivo))
        .bind("tarjeta", num::redondearMonto(k.tarjeta))
        .bind("cheque", num::redondearMonto(k.cheque))
        .bind("transferencia", num::redondearMonto(k.transferencia))
        .bind("otros", num::redondearMonto(k.otros))
        .bind("total", num::redondearMonto(k.total))
        .bind("us", num::redondearMonto(k.total_us))
        .bind("eu", num::redondearMonto(k.total_eu))
        .bind("cia", t.cia_codigo)
        .bind("loc", apertura.value("loc_codigo"))
        .bind("usr", apertura.value("usr_codigo"))
        .bind("caj", t.caj_codigo.trimmed())
        .bind("mon", t.mon_codigo.trimmed())
        .bind("inicio", apertura.value("cca_fecha_inicio"))
        .bind("hora", apertura.value("cca_hora_inicio"))
        .exec();

    // Each column name doubles as its placeholder name, so every entry needs a bind with exactly
    // that name. There are 7 key columns plus 2 for each of the 11 denominations, 29 in all.
    QStringList columnas{"cia_codigo", "div_codigo", "usr_codigo", "caj_codigo", "turno", "fecha",
                         "mon_codigo"};
    for (int i = 0; i < static_cast<int>(kDenominacionesCaja.size()); ++i)
        columnas << "cantidad_" + denominacion(i) << "total_" + denominacion(i);
    QStringList marcas;
    for (const QString& col : columnas) marcas << ":" + col;
    db::Query ins(c);
    ins.sql("insert into cuadre_caja_detalle_efectivo (" + columnas.join(", ") + ")")
        .sql("values (" + marcas.join(", ") + ")")
        .bind("cia_codigo", t.cia_codigo)
        .bind("div_codigo", t.div_codigo.trimmed())
        .bind("usr_codigo", k.usr_codigo.trimmed())
        .bind("caj_codigo", t.caj_codigo.trimmed())
        .bind("turno", t.turno.trimmed())
        .bind("fecha", t.fecha)
        .bind("mon_codigo", t.mon_codigo.trimmed());
    for (int i = 0; i < static_cast<int>(kDenominacionesCaja.size()); ++i) {
        const double n = k.cantidades[static_cast<size_t>(i)];
        ins.bind("cantidad_" + denominacion(i), n);
        // The total is derived here and not taken from the caller: 3 pieces of 500 store
        // cantidad_500 = 3 and total_500 = 1500. Denominations without pieces are stored as 0.
        ins.bind("total_" + denominacion(i), n * kDenominacionesCaja[static_cast<size_t>(i)]);
    }
    ins.exec();
    tr.commit();
}

std::optional<ConteoCaja> LeerConteoCaja(db::Connection& c, const TurnoCaja& t,
                                         const QString& usr_codigo)
{
    db::Query a(c);
    a.sql("select * from cuadre_caja_moneda");
    // The cashier is not a condition here: usr_codigo selects only the row of pieces below, while
    // the totals belong to the shift's opening.
    delTurno(a, t, "cca_turno");
    cajasql::delDia(a, "cca_fecha_inicio", t.fecha);
    a.sql(" order by cca_hora_inicio limit 1").open();
    if (a.isEmpty()) return std::nullopt;
    ConteoCaja k;
    k.usr_codigo = usr_codigo.trimmed();
    k.fechaFin = a.date("cca_fecha_fin");
    k.efectivo = a.dbl("efectivo");
    k.tarjeta = a.dbl("tarjeta");
    k.cheque = a.dbl("cheque");
    k.transferencia = a.dbl("transferencia");
    k.otros = a.dbl("otros");
    k.total = a.dbl("total");
    k.total_us = a.dbl("total_us");
    k.total_eu = a.dbl("total_eu");
    db::Query q(c);
    q.sql("select * from cuadre_caja_detalle_efectivo");
    delTurno(q, t, "turno").sql("   and usr_codigo = :usr").bind("usr", usr_codigo.trimmed());
    cajasql::delDia(q, "fecha", t.fecha).open();
    // Without a row of pieces for this cashier the quantities keep their initial 0, and the
    // opening's totals are still returned.
    if (!q.isEmpty())
        for (int i = 0; i < static_cast<int>(kDenominacionesCaja.size()); ++i)
            k.cantidades[static_cast<size_t>(i)] = q.dbl("cantidad_" + denominacion(i));
    return k;
}

void CerrarTurnoCaja(db::Connection& c, const TurnoCaja& t, const QString& usr_codigo,
                     const QString& usrApertura)
{
    // Typed locations win over the division's. If the division has none, enLista matches nothing,
    // so neither desk nor movements are updated, instead of those of every location.
    const QStringList locs = t.localidades.isEmpty()
                                 ? LocalidadesDeDivision(c, t.cia_codigo, t.div_codigo)
                                 : t.localidades;
    db::Transaction tr(c);
    db::Query caja(c);
    caja.sql("update caja set caj_estado = 'C' where cia_codigo = :cia and caj_codigo = :caj")
        .bind("cia", t.cia_codigo)
        .bind("caj", t.caj_codigo.trimmed());
    // The update has no division condition, so this list is what keeps a desk with the same code
    // in another location from being closed.
    cajasql::enLista(caja, "loc_codigo", locs);
    caja.exec();

    db::Query d(c);
    d.sql("update cuadre_caja_detalle set ccd_estado = 'C'")
        .sql(" where cia_codigo = :cia and caj_codigo = :caj and ccd_turno = :turno")
        .sql("   and mon_codigo = :mon and coalesce(ccd_estado, 'A') <> 'R'")
        .bind("cia", t.cia_codigo)
        .bind("caj", t.caj_codigo.trimmed())
        .bind("turno", t.turno.trimmed())
        .bind("mon", t.mon_codigo.trimmed());
    // The shift's movements whoever recorded them, as the desk's closing takes them: a
    // supervisor's receipt taken into the cashier's desk is in her drawer.
    cajasql::enLista(d, "loc_codigo", locs);
    cajasql::delDia(d, "trs_fecha", t.fecha).exec();

    db::Query m(c);
    m.sql("update cuadre_caja_moneda set cca_estado = 'C'");
    // Openings are matched by the user who opened the shift, who can differ from usr_codigo. There
    // is no limit, so all of that user's openings for the shift, day and currency are closed.
    delTurno(m, t, "cca_turno").sql("   and usr_codigo = :usr").bind("usr", usrApertura.trimmed());
    cajasql::delDia(m, "cca_fecha_inicio", t.fecha).exec();

    // Clears the desk assigned to the cashier; with a blank code this step is skipped and the rest
    // of the close still commits.
    if (!usr_codigo.trimmed().isEmpty()) {
        db::Query u(c);
        u.sql("update usuarios set caj_codigo = '' where usr_codigo = :usr")
            .bind("usr", usr_codigo.trimmed())
            .exec();
    }
    tr.commit();
}
