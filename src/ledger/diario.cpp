/*
 * Looks up fiscal periods and checks, saves, reads, prints and annuls journal entries, each kept
 * as one header row in diario_general with its lines in diario_general_detalle. A save takes a
 * fixed path: the checks settle the period, the header is inserted or updated, the stored lines
 * are deleted and those with an amount are inserted again, in one transaction. The state letter
 * steers what may follow: a "P" entry can be changed or annulled, while "M" and "N" entries are
 * refused. Company, user and default location come from the gs_ globals, which must be set before
 * any call here.
 */
#include "ledger/diario.h"

#include <QDateTime>
#include <QHash>
#include <cmath>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/documents/numeracion.h"
#include "core/documents/procesos.h"
#include "ledger/maestros_mayor.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

// A location made only of spaces also falls back to the global one. InsertarLineaDiario does not
// call this, so whoever fills a DestinoLineasDiario must resolve the location first, as the save
// does.
QString localidad(const QString& loc)
{
    return loc.trimmed().isEmpty() ? gs_loc_codigo : loc.trimmed();
}

// Shared by both period lookups, so each of their select lists must carry these six columns. The
// state is trimmed because it is later compared with a bare "C", and padding would make a closed
// period look open.
PeriodoContable periodoDeFila(const db::Row& r)
{
    PeriodoContable p;
    p.pfi_codigo = r.toInt("pfi_codigo");
    p.pfi_ano = r.toInt("pfi_ano");
    p.dpf_codigo = r.toInt("dpf_codigo");
    p.inicio = r.date("dpf_fecha_inicio");
    p.fin = r.date("dpf_fecha_fin");
    p.estado = r.str("dpf_estado").trimmed();
    return p;
}

// Amount of a line as it is stored.
double monto(double v)
{
    return num::redondearMonto(v);
}

// Each side is rounded before the test, so a line of 0.004 counts as having no amount: its account
// is not checked and the line is not stored. The checks and the save both ask this function, which
// keeps the lines verified and the lines written the same.
bool conMonto(const LineaDiario& l)
{
    return !num::esCero(monto(l.debito) + monto(l.credito));
}

}  // namespace

std::optional<PeriodoContable> PeriodoDeFecha(db::Connection& c, const QString& loc_codigo,
                                              const QDate& fecha)
{
    // An invalid date has no year or month to build the search key from.
    if (!fecha.isValid()) return std::nullopt;
    db::Query q(c);
    // Only the period's first day is compared, not its range: 2025-03-17 looks for year 2025 and a
    // start of 2025-03-01. Should two rows share that start, the lowest dpf_codigo is taken.
    q.sql("select pfi_codigo, pfi_ano, dpf_codigo, dpf_fecha_inicio, dpf_fecha_fin, dpf_estado")
        .sql("  from periodo_fiscal_localidad")
        .sql(" where cia_codigo = :cia_codigo")
        .sql("   and loc_codigo = :loc_codigo")
        .sql("   and pfi_ano = :pfi_ano")
        .sql("   and dpf_fecha_inicio = :inicio")
        .sql(" order by dpf_codigo")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("loc_codigo", localidad(loc_codigo))
        .bind("pfi_ano", fecha.year())
        .bind("inicio", QDate(fecha.year(), fecha.month(), 1))
        .open();
    if (q.isEmpty()) return std::nullopt;
    return periodoDeFila(q.row());
}

PeriodoContable PeriodoAbiertoDeFecha(db::Connection& c, const QString& loc_codigo,
                                      const QDate& fecha)
{
    const auto p = PeriodoDeFecha(c, loc_codigo, fecha);
    if (!p) throw Rechazo(kPeriodoNoDefinido);
    // Only "C" refuses; a period in another state is accepted.
    if (p->estado == "C") throw Rechazo(kPeriodoCerrado);
    return *p;
}

std::optional<PeriodoContable> PeriodoLocalidad(db::Connection& c, const QString& loc_codigo,
                                                int pfi_ano, int dpf_codigo)
{
    db::Query q(c);
    // Year and number could match rows under more than one pfi_codigo; the order makes the pick
    // repeatable by taking the lowest.
    q.sql("select pfi_codigo, pfi_ano, dpf_codigo, dpf_fecha_inicio, dpf_fecha_fin, dpf_estado")
        .sql("  from periodo_fiscal_localidad")
        .sql(" where cia_codigo = :cia_codigo")
        .sql("   and loc_codigo = :loc_codigo")
        .sql("   and pfi_ano = :pfi_ano")
        .sql("   and dpf_codigo = :dpf_codigo")
        .sql(" order by pfi_codigo")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("loc_codigo", localidad(loc_codigo))
        .bind("pfi_ano", pfi_ano)
        .bind("dpf_codigo", dpf_codigo)
        .open();
    if (q.isEmpty()) return std::nullopt;
    return periodoDeFila(q.row());
}

// The order of the tests decides which message the user sees when several things are wrong. The
// chart and the cost centres come last because they cost up to two queries for each line. The
// period is handed back so that the save stores the very one that was checked.
PeriodoContable VerificarEntradaDiario(db::Connection& c, const EntradaDiario& e)
{
    if (e.cdi_codigo.trimmed().isEmpty()) throw Rechazo(kFaltaCodigoDiario);
    if (!e.fecha.isValid()) throw Rechazo(kFaltaFecha);
    const PeriodoContable p = PeriodoAbiertoDeFecha(c, e.loc_codigo, e.fecha);

    double debitos = 0;
    double creditos = 0;
    // Lines are rounded before they are added, because the rounded values are what reaches the
    // table: three debits of 33.333 add up to 99.99 and not to 100.00, so they do not balance a
    // credit of 100.00.
    for (const LineaDiario& l : e.lineas) {
        debitos += monto(l.debito);
        creditos += monto(l.credito);
    }
    // An empty list ends here, and so does one whose lines all round to zero. When only one side
    // is zero, the balance test below refuses the entry instead.
    if (num::esCero(debitos) && num::esCero(creditos)) throw Rechazo(kFaltaDetalleEntrada);
    // The message carries the difference without its sign: debits of 100.00 against credits of
    // 90.00 end in "10.00", the same as the other way round.
    if (!num::montosIguales(debitos, creditos))
        throw Rechazo(kNoBalanceada +
                      num::formatear(std::fabs(debitos - creditos), "###,###,##0.00"));

    // Posting takes only detail accounts, so a line the balances could not take is refused here
    // rather than when the period is posted.
    if (!ExisteCodigoDiario(c, e.cdi_codigo)) throw Rechazo(kCodigoDiarioNoEncontrado);
    for (const LineaDiario& l : e.lineas) {
        // A line that will not be stored needs no valid account, so an empty row left in the list
        // does not block the save.
        if (!conMonto(l)) continue;
        db::Query q(c);
        q.sql("select cat_tipo from catalogo_cuentas")
            .sql(" where cia_codigo = :cia_codigo and cat_codigo = :cat_codigo")
            .bind("cia_codigo", gs_cia_codigo)
            .bind("cat_codigo", l.cat_codigo.trimmed())
            .open();
        if (q.isEmpty()) throw Rechazo(kCuentaNoEncontradaMayor);
        if (q.str("cat_tipo").trimmed() != "D") throw Rechazo(kCuentaNoDetalleDiario);
        // The cost centre is optional: a blank one ends the checks of this line, and a filled one
        // must exist in the company.
        if (l.cco_codigo.trimmed().isEmpty()) continue;
        db::Query cc(c);
        cc.sql("select 1 as hay from centros_costos")
            .sql(" where cia_codigo = :cia_codigo and cco_codigo = :cco_codigo")
            .bind("cia_codigo", gs_cia_codigo)
            .bind("cco_codigo", l.cco_codigo.trimmed())
            .open();
        if (cc.isEmpty()) throw Rechazo(kCentroNoEncontrado);
    }
    return p;
}

qint64 SiguienteNumeroEntrada(db::Connection& c, const QString& cdi_codigo,
                              const QString& loc_codigo)
{
    const QString loc = localidad(loc_codigo);
    // Brought to the same form the save gives the code, so "cxc " and "CXC" draw from one counter
    // and are compared with the same entries.
    const QString cdi = cdi_codigo.trimmed().toUpper();
    // Numbers typed by hand or imported may already hold the counter's next value.
    for (;;) {
        // Every turn draws a new value, so the search moves on by itself. With entries 15 and 16
        // already stored and the counter about to give 15, the third draw returns 17. The loop
        // ends only on a free number or an exception.
        const qint64 numero = SiguienteSecuenciaDiario(c, cdi, loc);
        db::Query q(c);
        q.sql("select 1 as hay from diario_general")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc")
            .sql("   and cdi_codigo = :cdi and dig_codigo = :dig")
            .bind("cia", gs_cia_codigo)
            .bind("loc", loc)
            .bind("cdi", cdi)
            .bind("dig", numero)
            .open();
        if (q.isEmpty()) return numero;
    }
}

qint64 GrabarEntradaDiario(db::Connection& c, EntradaDiario& e)
{
    // Normalised before anything else, since this text becomes part of the key of the header and
    // of its lines.
    e.cdi_codigo = e.cdi_codigo.trimmed().toUpper();
    const QString loc = localidad(e.loc_codigo);
    // The period returned here is the one stored; pfi_ano and dpf_codigo set by the caller are not
    // looked at.
    const PeriodoContable p = VerificarEntradaDiario(c, e);

    double debitos = 0;
    double creditos = 0;
    for (const LineaDiario& l : e.lineas) {
        debitos += monto(l.debito);
        creditos += monto(l.credito);
    }
    // Adding values already rounded can still leave a binary residue, as 0.1 + 0.2 does, so the
    // totals are rounded once more before they are compared and stored.
    debitos = monto(debitos);
    creditos = monto(creditos);

    db::Transaction t(c);
    std::optional<EntradaDiario> anterior;
    // A positive number does not have to exist yet: when nothing is found under it, the entry is
    // inserted with the number the caller gave.
    if (e.dig_codigo > 0) anterior = LeerEntradaDiario(c, loc, e.cdi_codigo, e.dig_codigo);
    // Only a stored entry goes through these refusals. A generated one stored at 1,000.00 may be
    // saved with totals from 990.00 to 1,010.00; the half cent added to the limit keeps a change
    // of exactly 10.00 from failing on floating-point residue.
    if (anterior) {
        if (anterior->estado == "M") throw Rechazo(kEntradaMayorizada);
        if (anterior->estado == "N") throw Rechazo(kEntradaAnulada);
        // A generated entry may be corrected, but not so far that it stops matching the
        // documents it summarises.
        if (anterior->indicadorAuxiliar.toUpper() == "S" &&
            (std::fabs(debitos - anterior->totalDebito) > 10.0 + num::kMedioCentavo ||
             std::fabs(creditos - anterior->totalCredito) > 10.0 + num::kMedioCentavo))
            throw Rechazo(kDiferenciaAuxiliar);
    }

    const QDateTime ahora = QDateTime::currentDateTime();
    const QString hora = ahora.time().toString("hh:mm:ss");
    // A new entry has no stored predecessor, so drawing a number here always leads to the insert
    // below.
    if (e.dig_codigo <= 0) e.dig_codigo = SiguienteNumeroEntrada(c, e.cdi_codigo, loc);

    // The statement is put together in pieces. Insert and update use the same placeholder names,
    // so the long run of binds further down serves both. The auxiliary indicator and the reference
    // are bound only with the insert, because the update leaves those two columns as stored.
    db::Query h(c);
    if (anterior) {
        h.sql("update diario_general")
            .sql("   set usr_codigo_mod = :usr, dig_fecha_mod = :fecha_reg, hora_mod = :hora,");
    } else {
        h.sql("insert into diario_general (cia_codigo, loc_codigo, cdi_codigo, dig_codigo,")
            .sql("  usr_codigo_add, dig_fecha_add, hora_add, dig_indicador_auxiliar, dig_referencia,")
            .sql("  dig_fecha, pfi_ano, dpf_codigo, dig_concepto, dig_total_debito,")
            .sql("  dig_total_credito, dig_estado)")
            .sql("values (:cia, :loc, :cdi, :dig, :usr, :fecha_reg, :hora, :aux, :referencia,")
            .sql("  :fecha, :ano, :periodo, :concepto, :debito, :credito, 'P')")
            .bind("aux", e.indicadorAuxiliar.trimmed().isEmpty() ? QString("N")
                                                                  : e.indicadorAuxiliar)
            .bind("referencia", e.referencia);
    }
    // Continues the set list that the first half of the update left open after a comma, so the two
    // blocks must keep this order.
    if (anterior) {
        h.sql("       dig_fecha = :fecha, pfi_ano = :ano, dpf_codigo = :periodo,")
            .sql("       dig_concepto = :concepto, dig_total_debito = :debito,")
            .sql("       dig_total_credito = :credito, dig_estado = 'P'")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc")
            .sql("   and cdi_codigo = :cdi and dig_codigo = :dig")
            // Posted or annulled by another workstation since it was read: left as it is.
            .sql("   and dig_estado = 'P'");
    }
    h.bind("cia", gs_cia_codigo)
        .bind("loc", loc)
        .bind("cdi", e.cdi_codigo)
        .bind("dig", e.dig_codigo)
        .bind("usr", gs_usr_codigo)
        .bind("fecha_reg", ahora.date())
        .bind("hora", hora)
        .bind("fecha", e.fecha)
        .bind("ano", p.pfi_ano)
        .bind("periodo", p.dpf_codigo)
        .bind("concepto", e.concepto)
        .bind("debito", debitos)
        .bind("credito", creditos);
    // For an update, no row changed means the entry left state "P" after it was read. Throwing
    // here comes before the lines are deleted, and the transaction is never committed.
    if (h.exec() == 0) throw Rechazo(kEntradaMayorizada);

    // Date, year and period are repeated on every line; taking them from the values just written
    // to the header keeps both tables in step.
    const DestinoLineasDiario destino{loc, e.cdi_codigo, e.dig_codigo, e.fecha, p.pfi_ano,
                                      p.dpf_codigo, QStringLiteral("P")};
    // The stored lines are always the entry's lines with an amount.
    db::Query borrar(c);
    // Clearing first removes the lines taken out of the entry and frees the item numbers for the
    // inserts below.
    borrar.sql("delete from diario_general_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and cdi_codigo = :cdi and dig_codigo = :dig")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc)
        .bind("cdi", e.cdi_codigo)
        .bind("dig", e.dig_codigo)
        .exec();
    for (int i = 0; i < e.lineas.size(); ++i) {
        const LineaDiario& l = e.lineas[i];
        if (!conMonto(l)) continue;
        // The position counts skipped lines too: with amounts 100, 0 and 100 and no item set, the
        // stored items are 1 and 3. Callers that set some items and leave others at 0 must make
        // sure the numbers do not meet.
        InsertarLineaDiario(c, destino, l.item > 0 ? l.item : i + 1, l.cat_codigo.trimmed(),
                            l.cco_codigo.trimmed(), l.debito, l.credito);
    }
    t.commit();

    // These fields are set only after the commit, so a refused save leaves them as the caller had
    // them.
    e.loc_codigo = loc;
    e.estado = "P";
    e.pfi_ano = p.pfi_ano;
    e.dpf_codigo = p.dpf_codigo;
    e.totalDebito = debitos;
    e.totalCredito = creditos;
    return e.dig_codigo;
}

// Writes the detail row and nothing else: it does not check the account, the balance or the
// period, nor does it touch the header's totals, so the caller answers for all of them. A null
// cost centre is bound as empty text.
void InsertarLineaDiario(db::Connection& c, const DestinoLineasDiario& d, int item,
                         const QString& cat_codigo, const QString& cco_codigo, double debito,
                         double credito)
{
    db::Query q(c);
    q.sql("insert into diario_general_detalle (cia_codigo, loc_codigo, cdi_codigo, dig_codigo,")
        .sql("  dgd_item, dgd_fecha, pfi_ano, dpf_codigo, cat_codigo, cco_codigo, dgd_debito,")
        .sql("  dgd_credito, dgd_estado)")
        .sql("values (:cia, :loc, :cdi, :dig, :item, :fecha, :ano, :periodo, :cat, :cco,")
        .sql("  :debito, :credito, :estado)")
        .bind("cia", gs_cia_codigo)
        .bind("loc", d.loc_codigo)
        .bind("cdi", d.cdi_codigo)
        .bind("dig", d.dig_codigo)
        .bind("item", item)
        .bind("fecha", d.fecha)
        .bind("ano", d.pfi_ano)
        .bind("periodo", d.dpf_codigo)
        .bind("cat", cat_codigo)
        .bind("cco", cco_codigo.isNull() ? QString("") : cco_codigo)
        .bind("debito", monto(debito))
        .bind("credito", monto(credito))
        .bind("estado", d.estado)
        .exec();
}

std::optional<EntradaDiario> LeerEntradaDiario(db::Connection& c, const QString& loc_codigo,
                                               const QString& cdi_codigo, qint64 dig_codigo)
{
    const QString loc = localidad(loc_codigo);
    db::Query q(c);
    // The left join keeps an entry whose journal code is no longer in codigos_diario; only its
    // name is then lacking. The detail query below treats account names the same way.
    q.sql("select dig.*, cdi.cdi_descripcion")
        .sql("  from diario_general dig")
        .sql("  left join codigos_diario cdi")
        .sql("    on cdi.cia_codigo = dig.cia_codigo and cdi.cdi_codigo = dig.cdi_codigo")
        .sql(" where dig.cia_codigo = :cia and dig.loc_codigo = :loc")
        .sql("   and dig.cdi_codigo = :cdi and dig.dig_codigo = :dig")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc)
        .bind("cdi", cdi_codigo.trimmed().toUpper())
        .bind("dig", dig_codigo)
        .open();
    if (q.isEmpty()) return std::nullopt;
    EntradaDiario e;
    e.loc_codigo = loc;
    e.cdi_codigo = q.str("cdi_codigo").trimmed();
    e.cdi_descripcion = q.str("cdi_descripcion").trimmed();
    e.dig_codigo = q.integer("dig_codigo");
    e.fecha = q.date("dig_fecha");
    e.concepto = q.str("dig_concepto");
    e.referencia = q.str("dig_referencia");
    e.indicadorAuxiliar = q.str("dig_indicador_auxiliar").trimmed();
    e.estado = q.str("dig_estado").trimmed();
    e.pfi_ano = q.toInt("pfi_ano");
    e.dpf_codigo = q.toInt("dpf_codigo");
    // The totals are the header's own and are not added up again from the lines; the save measures
    // its 10.00 tolerance against them.
    e.totalDebito = q.dbl("dig_total_debito");
    e.totalCredito = q.dbl("dig_total_credito");

    // An entry with a header and no lines comes back with an empty list, which is different from
    // the none returned when the header is missing.
    db::Query d(c);
    d.sql("select dgd.dgd_item, dgd.cat_codigo, dgd.cco_codigo, dgd.dgd_debito, dgd.dgd_credito,")
        .sql("       cat.cat_descripcion")
        .sql("  from diario_general_detalle dgd")
        .sql("  left join catalogo_cuentas cat")
        .sql("    on cat.cia_codigo = dgd.cia_codigo and cat.cat_codigo = dgd.cat_codigo")
        .sql(" where dgd.cia_codigo = :cia and dgd.loc_codigo = :loc")
        .sql("   and dgd.cdi_codigo = :cdi and dgd.dig_codigo = :dig")
        .sql(" order by dgd.dgd_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc)
        .bind("cdi", e.cdi_codigo)
        .bind("dig", dig_codigo)
        .open();
    for (const db::Row& r : d.rows()) {
        LineaDiario l;
        l.item = r.toInt("dgd_item");
        l.cat_codigo = r.str("cat_codigo").trimmed();
        l.cat_descripcion = r.str("cat_descripcion").trimmed();
        l.cco_codigo = r.str("cco_codigo").trimmed();
        l.debito = r.dbl("dgd_debito");
        l.credito = r.dbl("dgd_credito");
        e.lineas.append(l);
    }
    return e;
}

bool ExisteCodigoDiario(db::Connection& c, const QString& cdi_codigo)
{
    db::Query q(c);
    q.sql("select 1 as hay from codigos_diario")
        .sql(" where cia_codigo = :cia and cdi_codigo = :cdi")
        .bind("cia", gs_cia_codigo)
        .bind("cdi", cdi_codigo.trimmed().toUpper())
        .open();
    return !q.isEmpty();
}

// Empty text can also mean a code stored without a description; ExisteCodigoDiario tells the two
// cases apart.
QString DescripcionCodigoDiario(db::Connection& c, const QString& cdi_codigo)
{
    db::Query q(c);
    q.sql("select cdi_descripcion from codigos_diario")
        .sql(" where cia_codigo = :cia and cdi_codigo = :cdi")
        .bind("cia", gs_cia_codigo)
        .bind("cdi", cdi_codigo.trimmed().toUpper())
        .open();
    return q.isEmpty() ? QString() : q.str("cdi_descripcion").trimmed();
}

void AnularEntradaDiario(db::Connection& c, const QString& cdi_codigo, qint64 dig_codigo)
{
    if (cdi_codigo.trimmed().isEmpty()) throw Rechazo(kFaltaCodigoDiario);
    if (dig_codigo <= 0) throw Rechazo(kEntradaNoEncontrada);
    db::Transaction t(c);
    // Read inside the transaction. The location and code used in the updates are the ones this
    // read returns, already resolved and normalised.
    const auto e = LeerEntradaDiario(c, gs_loc_codigo, cdi_codigo, dig_codigo);
    if (!e) throw Rechazo(kEntradaNoEncontrada);
    // Checked again here: the entry may have been posted since it was shown.
    if (e->estado == "M") throw Rechazo(kEntradaMayorizada);
    if (e->estado == "N") throw Rechazo(kEntradaAnulada);
    // The header goes first because it alone carries the state condition: if it changes no row,
    // the exception comes before the lines are touched. The count of changed lines is not checked,
    // so an entry without lines can be annulled too.
    for (const QString& tabla : {QString("diario_general"), QString("diario_general_detalle")}) {
        const bool encabezado = tabla == "diario_general";
        db::Query q(c);
        q.sql("update " + tabla + " set " + (encabezado ? "dig_estado" : "dgd_estado") + " = 'N'")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc")
            .sql("   and cdi_codigo = :cdi and dig_codigo = :dig")
            .bind("cia", gs_cia_codigo)
            .bind("loc", e->loc_codigo)
            .bind("cdi", e->cdi_codigo)
            .bind("dig", dig_codigo);
        // Posted by another workstation meanwhile: its balances would keep an annulled entry.
        if (encabezado) q.sql("   and dig_estado = 'P'");
        if (q.exec() == 0 && encabezado) throw Rechazo(kEntradaMayorizada);
    }
    RegistrarProcesoEjecutado(c, "anulacionentrada", e->cdi_codigo, QString::number(dig_codigo),
                              QString(), false);
    t.commit();
}

// The detail is an inner join, so a header without lines gives no rows, while the names are left
// joins and never drop a line. The header's values repeat on every row. State is not filtered, so
// an annulled entry is returned as well.
QList<db::Row> LineasImpresionEntradaDiario(db::Connection& c, const QString& loc_codigo,
                                            const QString& cdi_codigo, qint64 dig_codigo)
{
    db::Query q(c);
    q.sql("select dig.cdi_codigo, dig.dig_codigo, dig.dig_fecha, dig.dig_referencia,")
        .sql("       dig.dig_concepto, dig.dig_total_debito, dig.dig_total_credito,")
        .sql("       dgd.dgd_item, dgd.cat_codigo, dgd.cco_codigo, dgd.dgd_debito, dgd.dgd_credito,")
        .sql("       cat.cat_descripcion, cdi.cdi_descripcion, cia.cia_descripcion,")
        .sql("       loc.loc_descripcion")
        .sql("  from diario_general dig")
        .sql("  join diario_general_detalle dgd")
        .sql("    on dgd.cia_codigo = dig.cia_codigo and dgd.loc_codigo = dig.loc_codigo")
        .sql("   and dgd.cdi_codigo = dig.cdi_codigo and dgd.dig_codigo = dig.dig_codigo")
        .sql("  left join catalogo_cuentas cat")
        .sql("    on cat.cia_codigo = dgd.cia_codigo and cat.cat_codigo = dgd.cat_codigo")
        .sql("  left join codigos_diario cdi")
        .sql("    on cdi.cia_codigo = dig.cia_codigo and cdi.cdi_codigo = dig.cdi_codigo")
        .sql("  left join companias cia on cia.cia_codigo = dig.cia_codigo")
        .sql("  left join localidades loc")
        .sql("    on loc.cia_codigo = dig.cia_codigo and loc.loc_codigo = dig.loc_codigo")
        .sql(" where dig.cia_codigo = :cia and dig.loc_codigo = :loc")
        .sql("   and dig.cdi_codigo = :cdi and dig.dig_codigo = :dig")
        .sql(" order by dgd.dgd_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", localidad(loc_codigo))
        .bind("cdi", cdi_codigo.trimmed().toUpper())
        .bind("dig", dig_codigo)
        .open();
    return q.rows();
}
