/*
 * Keeps the fixed-asset register: entry rules for its tables, monthly depreciation, the ledger
 * entry made from it, revaluations and report queries. CalcularDepreciacion writes pending rows
 * and leaves the assets' book value alone. OrigenDepreciacion then turns those rows into debit and
 * credit lines, and its marcar flags them and moves each asset's accumulated depreciation and book
 * value. A revaluation is entered as pending and reaches the asset only through
 * AprobarReevaluacion. Queries take the company, and in the depreciation steps also the location,
 * from the session globals.
 */
#include "ledger/activosfijos.h"

#include <QHash>
#include <QMap>
#include <cmath>

#include "core/lookups/criterios.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "core/documents/numeracion.h"
#include "ledger/generacion.h"
#include "ledger/lineascontables.h"
#include "ledger/mayorizacion.h"
#include "platform/db/connection.h"
#include "platform/db/escalas.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/numeros.h"

using db::FieldKind;

namespace {

// Writes 0 only where a column is null, so an amount already entered stays.
void ceroSiNuloActivo(db::TableDataset& d, const QStringList& columnas)
{
    for (const QString& col : columnas)
        if (d.value(col).isNull()) d.setValue(col, 0);
}

// The asset's code passes through three steps: a preview when the record is opened, a fresh
// preview before the checks, and the real number in beforeWrite. The other derived values are
// filled in beforePost, after the category has been checked.
void reglasActivos(db::TableDataset& t)
{
    t.field("acf_codigo", FieldKind::Text, 10).withCaption("Codigo");
    t.field("acf_descripcion", FieldKind::Text, 50);
    for (const char* col : {"acf_fecha_adquisicion", "acf_fecha_inicio_dep", "acf_fecha_retiro",
                            "acf_fecha_ultima_dep"})
        t.field(col, FieldKind::Date);
    for (const char* col : {"caf_codigo", "afg_codigo", "afs_codigo", "loc_codigo", "are_codigo",
                            "dep_codigo", "sec_codigo"})
        t.field(col, FieldKind::Text, 4).asUpper();
    t.field("acf_estado", FieldKind::Text, 1).asUpper();
    t.field("acf_modelo", FieldKind::Text, 30);
    t.field("acf_numero_serie", FieldKind::Text, 30);
    for (const char* col : {"acf_valor_original", "acf_valor_salvamento", "acf_dep_acumulada",
                            "acf_valor_libro", "acf_dep_periodo"})
        t.field(col, FieldKind::Amount).withMask("###,###,##0.00");
    t.field("acf_vida_util", FieldKind::Integer);
    t.field("emp_codigo", FieldKind::Text, 15).asUpper();
    t.field("emp_nombres", FieldKind::Text, 100);
    t.field("emp_direccion", FieldKind::Text, 100);
    t.field("emp_cedula", FieldKind::Text, 15);
    t.field("emp_telefono", FieldKind::Text, 15);
    for (const char* col : {"cat_valor_original", "cat_dep_acumulada", "cat_gasto_dep"})
        t.field(col, FieldKind::Text, 20);
    t.setDefault("acf_estado", kActivoEnUso);
    db::chain(t.onNewRecord, [](db::TableDataset& d) {
        // A preview only reads the counter, so two operators entering assets at once can see the
        // same number.
        d.setValue("acf_codigo", QString::number(VistaPreviaSecuencia(d.connection(), "ACF")));
    });
    db::chain(t.beforePost, [](db::TableDataset& d) {
        const QString caf = d.str("caf_codigo").trimmed();
        // The category is required because the depreciation run gets its rate from it through an
        // inner join; an asset without one would not be picked up.
        if (caf.isEmpty()) throw Rechazo(kFaltaCategoriaActivo);
        // Looked up in the company of the record itself, not the session's, so the check matches
        // the key that is stored.
        db::Query categoria(d.connection());
        categoria.sql("select 1 as hay from categorias_activos_fijos")
            .sql(" where cia_codigo = :cia and caf_codigo = :caf")
            .bind("cia", d.str("cia_codigo").trimmed())
            .bind("caf", caf)
            .open();
        if (categoria.isEmpty()) throw Rechazo(kCategoriaNoEncontrada);
        // Comes before the book value below, which subtracts two of these columns.
        ceroSiNuloActivo(d, {"acf_valor_original", "acf_valor_salvamento", "acf_dep_acumulada",
                       "acf_dep_periodo"});
        // What the screen shows is what is stored: in use unless chosen otherwise, and the
        // category's useful life when the asset has none of its own.
        if (d.str("acf_estado").trimmed().isEmpty()) d.setValue("acf_estado", kActivoEnUso);
        // An asset's own useful life wins. With 0 or less, the category's is taken: 0 on the asset
        // and 60 on the category stores 60. If the category has none, the field stays as it was.
        if (d.integer("acf_vida_util") <= 0 && !d.str("caf_codigo").trimmed().isEmpty()) {
            db::Query vida(d.connection());
            vida.sql("select caf_vida_util from categorias_activos_fijos")
                .sql(" where cia_codigo = :cia and caf_codigo = :caf")
                .bind("cia", d.str("cia_codigo").trimmed())
                .bind("caf", d.str("caf_codigo").trimmed())
                .open();
            if (!vida.isEmpty() && !vida.row().isNull("caf_vida_util"))
                d.setValue("acf_vida_util", vida.toInt("caf_vida_util"));
        }
        // Worked out again on every post, so a typed book value is replaced. Original 12,000 less
        // accumulated 2,500 gives 9,500; the salvage value plays no part.
        d.setValue("acf_valor_libro", num::redondearMonto(d.dbl("acf_valor_original") -
                                                          d.dbl("acf_dep_acumulada")));
        // A stand-in the code checks can see; the number is drawn when the row is written.
        if (d.state() == db::TableDataset::State::Insert)
            d.setValue("acf_codigo",
                       QString::number(VistaPreviaSecuencia(d.connection(), "ACF")));
    });
    // Inside the save's transaction: a refused or failed save gives the number back.
    db::chain(t.beforeWrite, [](db::TableDataset& d) {
        // An edited asset keeps its code; a number is drawn for a new row only.
        if (d.state() != db::TableDataset::State::Insert) return;
        d.setValue("acf_codigo", QString::number(SiguienteSecuencia(d.connection(), "ACF", true)));
    });
}

// Rules for revaluation requests: numbered from the "RAF" sequence, entered as pending and not
// deletable. The asset itself is not changed by saving one.
void reglasReevaluaciones(db::TableDataset& t)
{
    t.field("afr_codigo", FieldKind::Integer).withCaption("Número");
    t.field("afr_fecha", FieldKind::Date);
    t.field("acf_codigo", FieldKind::Text, 10).asUpper();
    t.field("afr_concepto", FieldKind::Text, 100);
    t.field("afr_estado", FieldKind::Text, 1);
    // Each figure is kept twice, before and after. AprobarReevaluacion copies the "actual" ones to
    // the asset: fr to the retirement date, vu to the useful life, vo to the original value, vs to
    // the salvage value and vl to the book value.
    for (const char* col : {"acf_fr_anterior", "acf_fr_actual"}) t.field(col, FieldKind::Date);
    for (const char* col : {"acf_vu_anterior", "acf_vu_actual"}) t.field(col, FieldKind::Integer);
    for (const char* col : {"acf_vo_anterior", "acf_vs_anterior", "acf_vl_anterior",
                            "acf_vo_actual", "acf_vs_actual", "acf_vl_actual"})
        t.field(col, FieldKind::Amount).withMask("###,###,##0.00");
    db::chain(t.onNewRecord, [](db::TableDataset& d) {
        d.setValue("afr_codigo", VistaPreviaSecuencia(d.connection(), "RAF"));
        d.setValue("afr_estado", "P");
    });
    db::chain(t.beforeDelete, [](db::TableDataset&) { throw Rechazo(kNoBorrarReevaluacion); });
    db::chain(t.beforePost, [](db::TableDataset& d) {
        // Only a pending revaluation changes; approving or rejecting is its own step.
        if (d.state() != db::TableDataset::State::Insert) return;
        // Read from the database at this moment, so an asset that left use after the operator
        // opened the request is still refused.
        const SituacionActivo s = LeerSituacionActivo(d.connection(), d.str("acf_codigo"));
        if (!s.enUso) throw Rechazo(kActivoNoEnUso);
        // Set again although onNewRecord did so: whatever state the record carries by now, a new
        // request is stored as pending.
        d.setValue("afr_estado", "P");
        d.setValue("afr_codigo", VistaPreviaSecuencia(d.connection(), "RAF"));
    });
    db::chain(t.beforeWrite, [](db::TableDataset& d) {
        // The real number replaces the preview as the row is written, and just for a new request;
        // an edit keeps its number.
        if (d.state() != db::TableDataset::State::Insert) return;
        d.setValue("afr_codigo", SiguienteSecuencia(d.connection(), "RAF", true));
    });
}

}  // namespace

// Registers by table name the field rules of the asset tables and, below them, which tables hold
// each master's key. It has to run before those tables are opened with their rules.
void RegistrarReglasActivos()
{
    RegistrarReglasMaestro("activos_fijos_grupos", [](db::TableDataset& t) {
        t.field("afg_codigo", FieldKind::Text, 4).asUpper().withCaption("Codigo");
        t.field("afg_descripcion", FieldKind::Text, 50);
        t.setDefault("afg_estado", "A");
    });
    RegistrarReglasMaestro("activos_fijos_subgrupos", [](db::TableDataset& t) {
        t.field("afs_codigo", FieldKind::Text, 4).asUpper().withCaption("Codigo");
        t.field("afs_descripcion", FieldKind::Text, 50);
    });
    RegistrarReglasMaestro("categorias_activos_fijos", [](db::TableDataset& t) {
        t.field("caf_codigo", FieldKind::Text, 4).asUpper().withCaption("Codigo");
        t.field("caf_descripcion", FieldKind::Text, 50);
        t.field("caf_porciento", FieldKind::Number);
        t.field("caf_valor_depreciar", FieldKind::Amount).withMask("###,###,##0.00");
        t.field("caf_vida_util", FieldKind::Integer);
        t.field("caf_tipo_depreciacion", FieldKind::Text, 20);
        // A category saved without a percentage or yearly amount holds 0 in both.
        // DepreciacionMensual then gives 0, and ActivosOmitidosDepreciacion names the category as
        // the reason.
        db::chain(t.beforePost, [](db::TableDataset& d) {
            ceroSiNuloActivo(d, {"caf_porciento", "caf_valor_depreciar"});
        });
    });
    RegistrarReglasMaestro("activos_fijos", reglasActivos);
    RegistrarReglasMaestro("activos_fijos_reevaluacion", reglasReevaluaciones);

    RegistrarReferencias("activos_fijos_grupos",
                         {{"activos_fijos_subgrupos", {"cia_codigo", "afg_codigo"}},
                          {"activos_fijos", {"cia_codigo", "afg_codigo"}}});
    // The key includes the group, because a subgroup code identifies a subgroup only within its
    // group.
    RegistrarReferencias("activos_fijos_subgrupos",
                         {{"activos_fijos", {"cia_codigo", "afg_codigo", "afs_codigo"}}});
    RegistrarReferencias("categorias_activos_fijos",
                         {{"activos_fijos", {"cia_codigo", "caf_codigo"}}});
    RegistrarReferencias("activos_fijos",
                         {{"activos_fijos_depreciacion", {"cia_codigo", "acf_codigo"}},
                          {"activos_fijos_reevaluacion", {"cia_codigo", "acf_codigo"}}});
    // An asset points to the chart of accounts through three separate columns, so each has its own
    // entry; an account used in just one of them is still found.
    RegistrarReferencias("catalogo_cuentas",
                         {{"activos_fijos", {"cia_codigo", "cat_valor_original"}},
                          {"activos_fijos", {"cia_codigo", "cat_dep_acumulada"}},
                          {"activos_fijos", {"cia_codigo", "cat_gasto_dep"}}});
}

// Gives the number that would come next without taking it: a last number of 41 gives 42, and a
// sequence with no row gives 1. Nothing is locked or written, so the result is for display and
// checks; the number to store comes from SiguienteSecuencia.
qint64 VistaPreviaSecuencia(db::Connection& c, const QString& sec_codigo)
{
    db::Query q(c);
    q.sql("select sec_ultimo from secuencias where cia_codigo = :cia and sec_codigo = :sec")
        .bind("cia", gs_cia_codigo)
        .bind("sec", sec_codigo)
        .open();
    return (q.isEmpty() ? 0 : q.integer("sec_ultimo")) + 1;
}

// One month's depreciation, capped at the book value that is left. With original 12,000 and 20
// percent, a year is 2,400 and a month 200; with 80 left, the result is 80. Passing the book value
// already reduced by pending rows is the caller's job.
double DepreciacionMensual(double valorOriginal, double porciento, double valorDepreciar,
                           double valorLibro)
{
    // A yearly amount on the category takes precedence over the percentage: 1,800 gives 150 a
    // month whatever the asset cost.
    const double anual = valorDepreciar > 0 ? valorDepreciar : porciento / 100.0 * valorOriginal;
    double mes = num::redondearMonto(anual / 12.0);
    if (valorLibro < mes) mes = num::redondearMonto(valorLibro);
    // Book value can be below zero once pending rows are taken off, so a negative result becomes
    // 0, which the run treats as nothing to depreciate.
    return mes > 0 ? mes : 0;
}

// Finds the period in the session's fiscal calendar and refuses one that does not exist or has no
// valid end date, since callers derive their date limit from that end.
PeriodoActivos PeriodoActivosFijos(db::Connection& c, int pfi_ano, int dpf_codigo)
{
    const auto p = PeriodoCompania(c, pfi_ano, dpf_codigo);
    if (!p || !p->fin.isValid()) throw Rechazo(kPeriodoNoEncontradoActivos);
    return {p->inicio, p->fin, p->estado};
}

// Calculates a period's depreciation for the session's location and can be repeated: pending rows
// of the period are rebuilt, while rows already in a ledger entry stay. The result counts the
// assets examined, including those that got no row.
int CalcularDepreciacion(db::Connection& c, int pfi_ano, int dpf_codigo,
                         const std::function<void(int, int)>& avance)
{
    const PeriodoActivos periodo = PeriodoActivosFijos(c, pfi_ano, dpf_codigo);
    db::Query sel(c);
    // The start date may carry a time: the whole last day of the period counts.
    sel.sql("select acf.acf_codigo, acf.acf_valor_original, acf.acf_valor_salvamento,")
        .sql("       acf.acf_dep_acumulada, acf.acf_valor_libro, caf.caf_tipo_depreciacion,")
        .sql("       caf.caf_porciento, caf.caf_valor_depreciar")
        .sql("  from activos_fijos acf")
        .sql("  join categorias_activos_fijos caf")
        .sql("    on caf.cia_codigo = acf.cia_codigo and caf.caf_codigo = acf.caf_codigo")
        .sql(" where acf.cia_codigo = :cia and acf.loc_codigo = :loc")
        .sql("   and acf.acf_fecha_inicio_dep < :limite and acf.acf_estado = 'U'")
        .sql("   and coalesce(acf.acf_valor_libro, 0) > 0")
        .sql(" order by acf.acf_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("limite", periodo.fin.addDays(1))
        .open();
    const QList<db::Row> activos = sel.rows();
    // Refused before the transaction and the delete below, so a run that finds no assets leaves
    // earlier pending rows in place.
    if (activos.isEmpty()) throw Rechazo(kSinRegistrosMayor);

    const QDate hoy = QDate::currentDate();
    // The delete, the asset updates and the new rows take effect together at the commit; an
    // exception on the way leaves before it.
    db::Transaction t(c);
    db::Query borrar(c);
    // Must come before the pending sums are read. This period's own row from an earlier run would
    // otherwise count as already taken, and a repeated run would lower the cap by the same month
    // twice.
    borrar.sql("delete from activos_fijos_depreciacion")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and pfi_ano = :ano")
        .sql("   and dpf_codigo = :periodo and coalesce(afd_entrada_generada, 'N') <> 'S'")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("ano", pfi_ano)
        .bind("periodo", dpf_codigo)
        .exec();
    // What the assets' other rows not yet in an entry will take from their book value: all of it
    // caps this month, the earlier periods' part goes into this row's accumulated figures.
    struct Pendiente {
        // Example: book value 1,000 with pending rows of 900, of which 600 are from earlier
        // periods. At most 100 is left for this month, and the 600 goes into the new row's
        // accumulated depreciation.
        double total = 0;
        double anterior = 0;
    };
    QHash<QString, Pendiente> pendientes;
    db::Query pend(c);
    // A row is earlier when its year is lower, or the year is the same and its period is lower:
    // 2023 period 12 comes before 2024 period 1. Later periods count in total but not in anterior.
    // There is no location filter, so an asset's rows in another location also count.
    pend.sql("select acf_codigo, sum(acf_dep_periodo) as total,")
        .sql("       sum(case when pfi_ano < :ano or (pfi_ano = :ano and dpf_codigo < :periodo)")
        .sql("                then acf_dep_periodo else 0 end) as anterior")
        .sql("  from activos_fijos_depreciacion")
        .sql(" where cia_codigo = :cia and coalesce(afd_entrada_generada, 'N') <> 'S'")
        .sql(" group by acf_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("ano", pfi_ano)
        .bind("periodo", dpf_codigo)
        .open();
    // Keys are trimmed here and at the lookup below, so padding in a fixed-width code cannot keep
    // the two from matching.
    for (const db::Row& p : pend.rows())
        pendientes.insert(p.str("acf_codigo").trimmed(), {num::redondearMonto(p.dbl("total")),
                                                          num::redondearMonto(p.dbl("anterior"))});
    int hechos = 0;
    for (const db::Row& a : activos) {
        // Progress is optional: an empty function is skipped. It is reported before the asset is
        // handled, so skipped assets move it forward too.
        if (avance) avance(++hechos, static_cast<int>(activos.size()));
        const QString acf = a.str("acf_codigo");
        const Pendiente pendiente = pendientes.value(acf.trimmed());
        // The stored book value still ignores pending rows, because marcar lowers it only when the
        // entry is made. Their total is subtracted first so that several uncollected months cannot
        // together exceed it.
        const double mes = DepreciacionMensual(
            a.dbl("acf_valor_original"), a.dbl("caf_porciento"), a.dbl("caf_valor_depreciar"),
            num::redondearMonto(a.dbl("acf_valor_libro") - pendiente.total));
        // Nothing is written for such an asset: its acf_dep_periodo keeps the previous figure and
        // no row is made.
        if (mes <= 0) continue;
        db::Query u(c);
        u.sql("update activos_fijos set acf_dep_periodo = :mes")
            .sql(" where cia_codigo = :cia and acf_codigo = :acf")
            .bind("mes", mes)
            .bind("cia", gs_cia_codigo)
            .bind("acf", acf);
        // The asset was read before the transaction; no row updated means it has gone since, and
        // the whole run stops.
        if (u.exec() == 0)
            throw RechazoProceso("Error buscando el activo fijo :'" + acf.trimmed() + "'");

        // Projects the figures as they will stand once the earlier pending rows are posted.
        // Accumulated 4,000, earlier pending 600 and 100 this month give 4,700; with an original
        // value of 5,000 the book value is 300.
        const double acumulada =
            num::redondearMonto(a.dbl("acf_dep_acumulada") + pendiente.anterior + mes);
        const double libro = num::redondearMonto(a.dbl("acf_valor_original") - acumulada);
        db::Query f(c);
        // Pending rows of this period were deleted above, so what is found here is normally a row
        // already in an entry.
        f.sql("select afd_entrada_generada from activos_fijos_depreciacion")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and acf_codigo = :acf")
            .sql("   and pfi_ano = :ano and dpf_codigo = :periodo")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("acf", acf)
            .bind("ano", pfi_ano)
            .bind("periodo", dpf_codigo)
            .open();
        // A row that is in the ledger stays as it was posted.
        if (!f.isEmpty() && f.str("afd_entrada_generada").trimmed() == "S") continue;
        db::Query w(c);
        if (f.isEmpty()) {
            w.sql("insert into activos_fijos_depreciacion (cia_codigo, loc_codigo, acf_codigo,")
                .sql("  pfi_ano, dpf_codigo, afd_fecha, acf_valor_original, acf_valor_salvamento,")
                .sql("  acf_dep_periodo, acf_dep_acumulada, acf_valor_libro, usr_codigo_crea,")
                .sql("  afd_fecha_crea, usr_codigo_modificado, afd_fecha_modificado, afd_estado,")
                .sql("  afd_entrada_generada)")
                .sql("values (:cia, :loc, :acf, :ano, :periodo, :fecha, :original, :salvamento,")
                .sql("  :mes, :acumulada, :libro, :usr, :hoy, :usr, :hoy, 'P', 'N')");
        } else {
            // Keeps the creation user, creation date and afd_estado, and sets the flag to 'N'
            // explicitly, since a null flag also counts as pending.
            w.sql("update activos_fijos_depreciacion set afd_fecha = :fecha,")
                .sql("  acf_valor_original = :original, acf_valor_salvamento = :salvamento,")
                .sql("  acf_dep_periodo = :mes, acf_dep_acumulada = :acumulada,")
                .sql("  acf_valor_libro = :libro, usr_codigo_modificado = :usr,")
                .sql("  afd_fecha_modificado = :hoy, afd_entrada_generada = 'N'")
                .sql(" where cia_codigo = :cia and loc_codigo = :loc and acf_codigo = :acf")
                .sql("   and pfi_ano = :ano and dpf_codigo = :periodo");
        }
        // Shared by both statements, which use the same parameter names; a parameter added to one
        // has to be added to the other. The row is dated at the period's end, not on the day of
        // the run.
        w.bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("acf", acf)
            .bind("ano", pfi_ano)
            .bind("periodo", dpf_codigo)
            .bind("fecha", periodo.fin)
            .bind("original", num::redondearMonto(a.dbl("acf_valor_original")))
            .bind("salvamento", num::redondearMonto(a.dbl("acf_valor_salvamento")))
            .bind("mes", mes)
            .bind("acumulada", acumulada)
            .bind("libro", libro)
            .bind("usr", gs_usr_codigo)
            .bind("hoy", hoy)
            .exec();
    }
    t.commit();
    // The number of assets selected, not of rows written: three assets of which one has nothing
    // left to depreciate still return 3.
    return static_cast<int>(activos.size());
}

// Explains which assets the run passes over and why. It selects more loosely than
// CalcularDepreciacion, letting in a missing start date, a blank state or a missing category, and
// then tests each asset for what it lacks.
QList<ActivoOmitido> ActivosOmitidosDepreciacion(db::Connection& c, int pfi_ano, int dpf_codigo)
{
    const PeriodoActivos periodo = PeriodoActivosFijos(c, pfi_ano, dpf_codigo);
    db::Query q(c);
    // The left join keeps assets whose category does not exist; their categoria column comes back
    // null, which is how that case is told from a blank category.
    q.sql("select acf.acf_codigo, acf.acf_descripcion, acf.caf_codigo, acf.acf_fecha_inicio_dep,")
        .sql("       acf.acf_estado,")
        .sql("       acf.acf_valor_original, caf.caf_codigo as categoria, caf.caf_porciento,")
        .sql("       caf.caf_valor_depreciar")
        .sql("  from activos_fijos acf")
        .sql("  left join categorias_activos_fijos caf")
        .sql("    on caf.cia_codigo = acf.cia_codigo and caf.caf_codigo = acf.caf_codigo")
        .sql(" where acf.cia_codigo = :cia and acf.loc_codigo = :loc")
        .sql("   and (acf.acf_fecha_inicio_dep is null or acf.acf_fecha_inicio_dep < :limite)")
        .sql("   and coalesce(trim(acf.acf_estado), '') in ('U', '')")
        .sql(" order by acf.acf_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("limite", periodo.fin.addDays(1))
        .open();
    QList<ActivoOmitido> omitidos;
    for (const db::Row& a : q.rows()) {
        const QString caf = a.str("caf_codigo").trimmed();
        QString motivo;
        // The first reason that fits is the one reported: an asset with neither category nor
        // original value is listed for the category alone and shows the other reason once that is
        // corrected.
        if (caf.isEmpty())
            motivo = "no tiene Categoria";
        else if (a.isNull("categoria"))
            motivo = "su Categoria '" + caf + "' no existe";
        else if (!(a.dbl("caf_porciento") > 0) && !(a.dbl("caf_valor_depreciar") > 0))
            motivo = "su Categoria '" + caf + "' no tiene porciento ni valor a depreciar";
        else if (a.isNull("acf_fecha_inicio_dep"))
            motivo = "no tiene Fecha Inicio Depreciacion";
        else if (!(num::redondearMonto(a.dbl("acf_valor_original")) > 0))
            motivo = "no tiene Valor Original";
        else if (a.str("acf_estado").trimmed().isEmpty())
            motivo = "no tiene Estado (\"Uso\" para depreciarlo)";
        // An asset that is fully depreciated meets none of the tests, so it is not listed although
        // the run skips it.
        if (motivo.isEmpty()) continue;
        omitidos << ActivoOmitido{a.str("acf_codigo").trimmed(), a.str("acf_descripcion").trimmed(),
                                  motivo};
    }
    return omitidos;
}

// One heading and one line per asset, such as "A1 - Camion: no tiene Valor Original.". An empty
// list gives an empty text, so the heading does not appear alone.
QString TextoActivosOmitidos(const QList<ActivoOmitido>& omitidos)
{
    if (omitidos.isEmpty()) return {};
    QStringList l{QStringLiteral("Activos no depreciados en este periodo:")};
    for (const ActivoOmitido& a : omitidos)
        l << a.acf_codigo + " - " + a.acf_descripcion + ": " + a.motivo + ".";
    return l.join('\n');
}

// ---------------------------------------------------------------- depreciation entry

namespace {

// The key of a depreciation row in a summary: location, asset, year, period, the period's end,
// side ("D" expense, "C" accumulated) and amount, so a row recomputed to another amount
// meanwhile is not the row shown.
enum ClaveDepreciacion { kLoc, kAcf, kAno, kPeriodo, kFin, kLado, kMonto };

// Supplies the depreciation side of ledger generation. resumir reads the pending rows, agrupar
// adds them up per pair of accounts, and marcar closes exactly the rows that resumir returned,
// found again through their keys.
class OrigenDepreciacion : public OrigenGeneracion {
  public:
    QString concepto() const override
    {
        return QStringLiteral("GENERADO DESDE El MODULO DE ACTIVOS FIJOS");
    }
    QString columnaCodigoDiario() const override { return QStringLiteral("cdi_activos_fijos"); }

    // Makes two lines of each pending row, a debit to the expense account and a credit to the
    // accumulated account, for the same amount, so the summary balances whatever rows it contains.
    ResumenGeneracion resumir(db::Connection& c, const CriterioGeneracion& k) const override
    {
        // Rows whose accounts are not in the chart stay out: they could not be written.
        db::Query q(c);
        // Both the row and its asset must belong to the session's location, because marcar looks
        // for the asset there too. The order by accounts decides the order of the pairs, which
        // agrupar keeps.
        q.sql("select afd.acf_codigo, afd.acf_dep_periodo, acf.cat_gasto_dep,")
            .sql("       acf.cat_dep_acumulada, gas.cat_descripcion as gasto_descripcion,")
            .sql("       acu.cat_descripcion as acumulada_descripcion")
            .sql("  from activos_fijos_depreciacion afd")
            .sql("  join activos_fijos acf")
            .sql("    on acf.cia_codigo = afd.cia_codigo and acf.acf_codigo = afd.acf_codigo")
            .sql("  join catalogo_cuentas gas")
            .sql("    on gas.cia_codigo = acf.cia_codigo and gas.cat_codigo = acf.cat_gasto_dep")
            .sql("  join catalogo_cuentas acu")
            .sql("    on acu.cia_codigo = acf.cia_codigo")
            .sql("   and acu.cat_codigo = acf.cat_dep_acumulada")
            .sql(" where afd.cia_codigo = :cia and afd.loc_codigo = :loc")
            .sql("   and afd.pfi_ano = :ano and afd.dpf_codigo = :periodo")
            .sql("   and coalesce(afd.afd_entrada_generada, 'N') = 'N'")
            .sql("   and acf.loc_codigo = :loc")
            .sql(" order by acf.cat_gasto_dep, acf.cat_dep_acumulada, afd.acf_codigo")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("ano", k.pfi_ano)
            .bind("periodo", k.dpf_codigo)
            .open();
        ResumenGeneracion r;
        r.tablaLineas = QStringLiteral("activos_fijos_depreciacion");
        for (const db::Row& f : q.rows()) {
            const QString gasto = f.str("cat_gasto_dep").trimmed();
            const QString acumulada = f.str("cat_dep_acumulada").trimmed();
            const double monto = num::redondearMonto(f.dbl("acf_dep_periodo"));
            // The control character between the codes keeps pairs apart that would read the same
            // when joined: "12" with "3" and "1" with "23".
            const QString par = gasto + QChar(0x1f) + acumulada;
            // The amount enters the key as text with two decimals, 1234.5 as "1234.50", so
            // comparing keys does not depend on floating-point noise.
            const QString montoTexto = QString::number(monto, 'f', 2);
            LineaResumida d;
            // The values must stand in the order of ClaveDepreciacion, since agrupar and marcar
            // read them by position. The asset code is kept untrimmed, as stored.
            d.clave = {gs_loc_codigo, f.str("acf_codigo"), k.pfi_ano, k.dpf_codigo, k.hasta,
                       "D", montoTexto};
            // The account pair travels in tdo_codigo, the field agrupar groups by.
            d.tdo_codigo = par;
            d.cat_codigo = gasto;
            d.cat_descripcion = f.str("gasto_descripcion").trimmed();
            d.debito = monto;
            LineaResumida h;
            // The credit line shares the debit's key except for the side, so both lead back to the
            // same depreciation row.
            h.clave = d.clave;
            h.clave[kLado] = "C";
            h.tdo_codigo = par;
            h.cat_codigo = acumulada;
            h.cat_descripcion = f.str("acumulada_descripcion").trimmed();
            h.credito = monto;
            r.lineas << d << h;
        }
        r.filas = agrupar(r.lineas);
        return r;
    }

    // Per pair of accounts, in the pairs' order: the expense's debit, then the accumulated
    // depreciation's credit, each the pair's sum.
    QList<FilaGeneracion> agrupar(const QList<LineaResumida>& lineas) const override
    {
        // QHash has no dependable order, so the pairs are listed separately as they first appear.
        QList<QString> orden;
        QHash<QString, QPair<FilaGeneracion, FilaGeneracion>> pares;
        for (const LineaResumida& l : lineas) {
            if (!pares.contains(l.tdo_codigo)) {
                orden << l.tdo_codigo;
                pares.insert(l.tdo_codigo, {});
            }
            auto& p = pares[l.tdo_codigo];
            // The side in the key chooses the row of the pair. Two assets of 200 and 150 on the
            // same accounts give one debit of 350 and one credit of 350.
            FilaGeneracion& f = l.clave.value(kLado).toString() == "D" ? p.first : p.second;
            f.cat_codigo = l.cat_codigo;
            f.cat_descripcion = l.cat_descripcion;
            f.debito += l.debito;
            f.credito += l.credito;
        }
        QList<FilaGeneracion> filas;
        for (const QString& par : orden) {
            FilaGeneracion d = pares[par].first;
            FilaGeneracion h = pares[par].second;
            // Rounded after adding, so the binary remainders of many amounts do not reach the
            // entry.
            d.debito = num::redondearMonto(d.debito);
            h.credito = num::redondearMonto(h.credito);
            filas << d << h;
        }
        return filas;
    }

    // Exactly the rows summarised: each still pending, then its asset moved on by its amount.
    void marcar(db::Connection& c, const ResumenGeneracion& r, const QString&,
                qint64) const override
    {
        for (const LineaResumida& l : r.lineas) {
            // Each depreciation row appears twice in the summary; handling the debit line alone
            // moves the asset once.
            if (l.clave.value(kLado).toString() != "D") continue;
            const QString acf = l.clave.value(kAcf).toString();
            db::Query m(c);
            // The flag is tested in the update itself, so a row that another entry took after the
            // summary was read changes nothing and the error below stops this one.
            m.sql("update activos_fijos_depreciacion")
                .sql("   set afd_entrada_generada = 'S', afd_estado = 'A'")
                .sql(" where cia_codigo = :cia and loc_codigo = :loc and acf_codigo = :acf")
                .sql("   and pfi_ano = :ano and dpf_codigo = :periodo")
                .sql("   and coalesce(afd_entrada_generada, 'N') = 'N'")
                .bind("cia", gs_cia_codigo)
                .bind("loc", l.clave.value(kLoc))
                .bind("acf", acf)
                .bind("ano", l.clave.value(kAno))
                .bind("periodo", l.clave.value(kPeriodo));
            if (m.exec() != 1) throw db::Error(kLineasYaGeneradas);
            // Never past the book value: a revaluation approved since the calculation may have
            // lowered it.
            db::Query a(c);
            // In standard SQL the right-hand sides read the values from before the update, hence
            // the added amount in the book value. Original 12,000, accumulated 2,400 and amount
            // 200 give accumulated 2,600 and book value 9,400. The last condition allows half a
            // cent for rounding: 200.00 less 200.00 passes, 199.99 less 200.00 does not.
            a.sql("update activos_fijos set acf_fecha_ultima_dep = :fin, acf_dep_periodo = :monto,")
                .sql("  " + db::movedByScaled("activos_fijos", "acf_dep_acumulada", "+ :monto") +
                     ",")
                .sql("  acf_valor_libro = " +
                     db::roundedToScale("activos_fijos", "acf_valor_libro",
                                        "coalesce(acf_valor_original, 0)"
                                        " - (coalesce(acf_dep_acumulada, 0) + :monto)"))
                .sql(" where cia_codigo = :cia and loc_codigo = :loc and acf_codigo = :acf")
                .sql("   and coalesce(acf_valor_libro, 0) - :monto > -0.005")
                .bind("fin", l.clave.value(kFin).toDate())
                .bind("monto", l.debito)
                .bind("cia", gs_cia_codigo)
                .bind("loc", l.clave.value(kLoc))
                .bind("acf", acf);
            if (a.exec() == 1) continue;
            // No asset was updated, which has two causes. This query tells them apart: the asset
            // is no longer in this location, or the amount exceeds its book value.
            db::Query e(c);
            e.sql("select 1 as hay from activos_fijos")
                .sql(" where cia_codigo = :cia and loc_codigo = :loc and acf_codigo = :acf")
                .bind("cia", gs_cia_codigo)
                .bind("loc", l.clave.value(kLoc))
                .bind("acf", acf)
                .open();
            if (e.isEmpty()) throw db::Error(kLineasYaGeneradas);
            // The asset exists, so the book value condition failed; the message names the asset so
            // the operator can recalculate it.
            throw Rechazo(kDepreciacionExcedeLibro.arg(acf.trimmed()));
        }
    }
};

}  // namespace

// One shared object, built on the first call and kept until the program ends, so callers may hold
// the reference. It has no data members; the state of a generation lives in the summary.
const OrigenGeneracion& OrigenActivosFijos()
{
    static const OrigenDepreciacion o;
    return o;
}

// ---------------------------------------------------------------- revaluations

SituacionActivo LeerSituacionActivo(db::Connection& c, const QString& acf_codigo)
{
    // A blank code or one not found returns this default object, with existe left unset by the
    // code below; callers have to look at the flags before they use the amounts.
    SituacionActivo s;
    if (acf_codigo.trimmed().isEmpty()) return s;
    db::Query q(c);
    q.sql("select acf_descripcion, acf_estado, acf_vida_util, acf_fecha_retiro,")
        .sql("       acf_valor_original, acf_valor_salvamento, acf_valor_libro")
        .sql("  from activos_fijos where cia_codigo = :cia and acf_codigo = :acf")
        .bind("cia", gs_cia_codigo)
        .bind("acf", acf_codigo.trimmed())
        .open();
    if (q.isEmpty()) return s;
    s.existe = true;
    // Trimmed before comparing, because a padded state would not equal kActivoEnUso.
    s.enUso = q.str("acf_estado").trimmed() == kActivoEnUso;
    s.descripcion = q.str("acf_descripcion").trimmed();
    s.vidaUtil = q.toInt("acf_vida_util");
    s.fechaRetiro = q.date("acf_fecha_retiro");
    s.valorOriginal = q.dbl("acf_valor_original");
    s.valorSalvamento = q.dbl("acf_valor_salvamento");
    s.valorLibro = q.dbl("acf_valor_libro");
    return s;
}

namespace {

// Moves a pending revaluation to its final state; a revaluation no longer pending is left.
void cerrarReevaluacion(db::Connection& c, qint64 afr_codigo, const QString& estado)
{
    // The state is tested in the update, so of two attempts to close the same request the second
    // changes no row and is refused. Null and blank count as pending, like 'P'.
    db::Query q(c);
    q.sql("update activos_fijos_reevaluacion set afr_estado = :estado")
        .sql(" where cia_codigo = :cia and afr_codigo = :afr")
        .sql("   and coalesce(afr_estado, 'P') in ('P', '')")
        .bind("estado", estado)
        .bind("cia", gs_cia_codigo)
        .bind("afr", afr_codigo);
    if (q.exec() != 1) throw Rechazo(kErrorReevaluacion);
}

}  // namespace

// Puts the request's new figures on the asset. The request is closed first, in the same
// transaction, so a request already approved or rejected stops here before the asset is touched.
void AprobarReevaluacion(db::Connection& c, qint64 afr_codigo)
{
    db::Transaction t(c);
    cerrarReevaluacion(c, afr_codigo, "A");
    db::Query r(c);
    r.sql("select acf_codigo, acf_fr_actual, acf_vu_actual, acf_vo_actual, acf_vs_actual,")
        .sql("       acf_vl_actual from activos_fijos_reevaluacion")
        .sql(" where cia_codigo = :cia and afr_codigo = :afr")
        .bind("cia", gs_cia_codigo)
        .bind("afr", afr_codigo)
        .open();
    // Both are rounded before the subtraction below: original 15,000 and book value 11,000 give an
    // accumulated depreciation of 4,000, which replaces whatever the asset had.
    const double original = num::redondearMonto(r.dbl("acf_vo_actual"));
    const double libro = num::redondearMonto(r.dbl("acf_vl_actual"));
    // A request without a retirement date clears the asset's: a null that still has the date type
    // is bound instead of an invalid date.
    db::Query a(c);
    // The accumulated depreciation follows, so the book value stays original - accumulated.
    a.sql("update activos_fijos set acf_fecha_retiro = :retiro, acf_vida_util = :vida,")
        .sql("  acf_valor_original = :original, acf_valor_salvamento = :salvamento,")
        .sql("  acf_valor_libro = :libro, acf_dep_acumulada = :acumulada")
        .sql(" where cia_codigo = :cia and acf_codigo = :acf")
        .bind("retiro", r.value("acf_fr_actual").isNull() ? QVariant(QMetaType(QMetaType::QDate))
                                                          : QVariant(r.date("acf_fr_actual")))
        .bind("vida", r.toInt("acf_vu_actual"))
        .bind("original", original)
        .bind("salvamento", num::redondearMonto(r.dbl("acf_vs_actual")))
        .bind("libro", libro)
        .bind("acumulada", num::redondearMonto(original - libro))
        .bind("cia", gs_cia_codigo)
        .bind("acf", r.str("acf_codigo").trimmed());
    // Without exactly one asset updated the commit is not reached, so the approval is not kept
    // either.
    if (a.exec() != 1) throw Rechazo(kActivoFijoNoEncontrado);
    t.commit();
}

// Closes the request as "R" and leaves the asset as it is; a request that is no longer pending is
// refused, as in approval.
void RechazarReevaluacion(db::Connection& c, qint64 afr_codigo)
{
    db::Transaction t(c);
    cerrarReevaluacion(c, afr_codigo, "R");
    t.commit();
}

// The request with the names its printout needs. Left joins keep it printable when the asset or
// the company row is missing, with those names null; an unknown number gives nullopt.
std::optional<db::Row> ReevaluacionImpresion(db::Connection& c, qint64 afr_codigo)
{
    db::Query q(c);
    q.sql("select afr.*, acf.acf_descripcion, cia.cia_descripcion")
        .sql("  from activos_fijos_reevaluacion afr")
        .sql("  left join activos_fijos acf")
        .sql("    on acf.cia_codigo = afr.cia_codigo and acf.acf_codigo = afr.acf_codigo")
        .sql("  left join companias cia on cia.cia_codigo = afr.cia_codigo")
        .sql(" where afr.cia_codigo = :cia and afr.afr_codigo = :afr")
        .bind("cia", gs_cia_codigo)
        .bind("afr", afr_codigo)
        .open();
    if (q.isEmpty()) return std::nullopt;
    return q.row();
}

// ---------------------------------------------------------------- reports

std::unique_ptr<CriteriosReporte> ConsultaDepreciacionAcumulada(db::Connection& c, int pfi_ano,
                                                                int dpf_codigo,
                                                                const QString& loc_codigo,
                                                                int agrupado,
                                                                const QString& afg_codigo,
                                                                const QString& cat_codigo)
{
    // Builds the depreciation report for one period in three shapes: agrupado 1 by asset group, 2
    // by original-value account, anything else by asset alone. Each shape returns afg_descripcion
    // and cat_descripcion, so the report finds the same columns in all three.
    auto q = std::make_unique<CriteriosReporte>(c, "afd.cia_codigo", gs_cia_codigo);
    // What the report prints, totals and breaks on, no more; the acquisition date under the
    // name the report prints it by.
    QString select =
        "select afd.acf_codigo, afd.pfi_ano, afd.dpf_codigo, afd.acf_valor_original,"
        " afd.acf_dep_periodo, afd.acf_dep_acumulada, afd.acf_valor_libro, acf.acf_descripcion,"
        " acf.acf_fecha_adquisicion as fecha_adquisicion, acf.caf_codigo, acf.afg_codigo,"
        " acf.cat_valor_original";
    QString from = "activos_fijos_depreciacion afd"
                   " join activos_fijos acf on acf.cia_codigo = afd.cia_codigo"
                   " and acf.acf_codigo = afd.acf_codigo"
                   " join companias cia on cia.cia_codigo = afd.cia_codigo";
    QString orden = "afd.cia_codigo, afd.acf_codigo";
    if (agrupado == 1) {
        // Just the grouping in use brings its real description; the other column carries the plain
        // code, which saves a join.
        select += ", afg.afg_descripcion, acf.cat_valor_original as cat_descripcion";
        from += " join activos_fijos_grupos afg on afg.cia_codigo = acf.cia_codigo"
                " and afg.afg_codigo = acf.afg_codigo";
        // The grouping column comes before the asset code, so a group's rows arrive together and
        // its totals break once.
        orden = "afd.cia_codigo, acf.afg_codigo, afd.acf_codigo";
    } else if (agrupado == 2) {
        select += ", acf.afg_codigo as afg_descripcion, cat.cat_descripcion";
        // An inner join: an asset whose original-value account is not in the chart is missing from
        // this grouping.
        from += " join catalogo_cuentas cat on cat.cia_codigo = acf.cia_codigo"
                " and cat.cat_codigo = acf.cat_valor_original";
        orden = "afd.cia_codigo, acf.cat_valor_original, afd.acf_codigo";
    } else {
        select += ", acf.afg_codigo as afg_descripcion, acf.cat_valor_original as cat_descripcion";
    }
    q->select(select)
        .from(from)
        .where("afd.pfi_ano = :ano and afd.dpf_codigo = :periodo")
        .bind("ano", pfi_ano)
        .bind("periodo", dpf_codigo)
        .igual("acf.loc_codigo", loc_codigo);
    // The group filter counts only when grouping by group, and the account filter only when
    // grouping by account; in the other shapes the value passed is ignored.
    if (agrupado == 1) q->igual("acf.afg_codigo", afg_codigo);
    if (agrupado == 2) q->igual("acf.cat_valor_original", cat_codigo);
    q->orden(orden);
    return q;
}

// Lists the assets with an added column, acf_vo_reporte, holding the original value as it stood at
// the start of the requested dates. Revaluations are read first into a map, then the main query
// looks up each asset in it.
report::Data RegistroActivos(db::Connection& c, const FiltroRegistroActivos& f,
                             const QDateTime& ahora)
{
    CriteriosReporte q(c, "acf.cia_codigo", gs_cia_codigo);
    QString select =
        "select acf.acf_codigo, acf.acf_descripcion,"
        " acf.acf_fecha_adquisicion as fecha_adquisicion, acf.acf_valor_original,"
        " acf.acf_valor_salvamento, acf.acf_dep_acumulada, acf.acf_valor_libro,"
        " acf.acf_vida_util, acf.afg_codigo, acf.afs_codigo, caf.caf_descripcion,"
        " cia.cia_descripcion";
    QString from = "activos_fijos acf"
                   " join categorias_activos_fijos caf on caf.cia_codigo = acf.cia_codigo"
                   " and caf.caf_codigo = acf.caf_codigo"
                   " join companias cia on cia.cia_codigo = acf.cia_codigo";
    // Asking for subgroups implies groups, since a subgroup is identified together with its group.
    const bool grupos = f.grupos || f.subgrupos;
    if (grupos) {
        select += ", afg.afg_descripcion";
        from += " join activos_fijos_grupos afg on afg.cia_codigo = acf.cia_codigo"
                " and afg.afg_codigo = acf.afg_codigo";
    } else {
        // Without grouping the column repeats the asset code, so the report still finds
        // afg_descripcion. Subgroups work the same way below.
        select += ", acf.acf_codigo as afg_descripcion";
    }
    if (f.subgrupos) {
        select += ", afs.afs_descripcion";
        // Joined by group as well as subgroup code; by the subgroup code alone, an asset could
        // match subgroups of other groups.
        from += " join activos_fijos_subgrupos afs on afs.cia_codigo = acf.cia_codigo"
                " and afs.afg_codigo = acf.afg_codigo and afs.afs_codigo = acf.afs_codigo";
    } else {
        select += grupos ? ", acf.afs_codigo as afs_descripcion"
                         : ", acf.acf_codigo as afs_descripcion";
    }
    // The filter's position chooses the state: 1 is U, 2 is R, 3 is N. The range test where it is
    // used keeps other values from reading outside the array and passes an empty text for them.
    static const char* estados[] = {"", "U", "R", "N"};
    q.select(select)
        .from(from)
        .igual("acf.loc_codigo", f.loc_codigo)
        .rangoFechas("acf.acf_fecha_adquisicion", f.desde, f.hasta)
        .igual("acf.acf_estado", f.estado >= 1 && f.estado <= 3 ? estados[f.estado] : "")
        .igual("acf.caf_codigo", f.caf_codigo)
        .igual("acf.afg_codigo", f.afg_codigo)
        .igual("acf.afs_codigo", f.afs_codigo)
        .igual("acf.cat_valor_original", f.cat_valor_original);
    // The order follows the deepest level asked for, so subgroups are tested first: with them on,
    // grupos is true as well.
    if (f.subgrupos) q.orden("acf.cia_codigo, acf.afg_codigo, acf.afs_codigo, acf.acf_codigo");
    else if (grupos) q.orden("acf.cia_codigo, acf.afg_codigo, acf.acf_codigo");
    else q.orden("acf.cia_codigo, acf.acf_codigo");

    // The value before the earliest revaluation dated on or after the start, per asset.
    // A typed date is bound as a date, so a revaluation of that very day counts on every engine.
    const QVariant inicio = f.desde.isValid()   ? QVariant(f.desde)
                            : f.hasta.isValid() ? QVariant(f.hasta)
                                                : QVariant(ahora);
    // Sorted by date and then number within each asset, so the first row read for an asset is its
    // earliest revaluation from the start on.
    db::Query r(c);
    r.sql("select acf_codigo, acf_vo_anterior from activos_fijos_reevaluacion")
        .sql(" where cia_codigo = :cia and afr_fecha >= :inicio")
        .sql(" order by acf_codigo, afr_fecha, afr_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("inicio", inicio)
        .open();
    QHash<QString, double> anterior;
    for (const db::Row& x : r.rows()) {
        const QString acf = x.str("acf_codigo").trimmed();
        // Keeps the first row and ignores the later ones. With revaluations in March from 10,000
        // and in June from 12,000, and a start in February, the asset is reported at 10,000.
        if (!anterior.contains(acf)) anterior.insert(acf, x.dbl("acf_vo_anterior"));
    }
    // Computes acf_vo_reporte row by row: the value from the map, or the asset's present original
    // value when it has no revaluation since the start. The map is captured by reference, so the
    // function must not be kept beyond this call.
    return report::Data::fromSelect(q.consulta(), "acf_vo_reporte",
                                    [&anterior](const db::Cursor& a) {
                                        const auto x = anterior.constFind(a.str("acf_codigo").trimmed());
                                        return QVariant(x != anterior.cend()
                                                            ? *x
                                                            : a.dbl("acf_valor_original"));
                                    });
}

// Listing of groups, or of groups with their subgroups. The subgroup form uses an inner join, so a
// group without subgroups does not appear in it, and afs_codigo has no effect in the plain form.
std::unique_ptr<CriteriosReporte> ConsultaGruposActivos(db::Connection& c, bool subgrupos,
                                                        const QString& afg_codigo,
                                                        const QString& afs_codigo)
{
    auto q = std::make_unique<CriteriosReporte>(c, "afg.cia_codigo", gs_cia_codigo);
    if (subgrupos) {
        q->select("select afg.afg_codigo, afg.afg_descripcion, afs.afs_codigo,"
                  " afs.afs_descripcion, cia.cia_descripcion")
            .from("activos_fijos_grupos afg join activos_fijos_subgrupos afs"
                  " on afs.cia_codigo = afg.cia_codigo and afs.afg_codigo = afg.afg_codigo"
                  " join companias cia on cia.cia_codigo = afg.cia_codigo")
            .igual("afg.afg_codigo", afg_codigo)
            .igual("afs.afs_codigo", afs_codigo)
            .orden("afg.cia_codigo, afg.afg_codigo, afs.afs_codigo");
    } else {
        q->select("select afg.afg_codigo, afg.afg_descripcion, cia.cia_descripcion")
            .from("activos_fijos_grupos afg"
                  " join companias cia on cia.cia_codigo = afg.cia_codigo")
            .igual("afg.afg_codigo", afg_codigo)
            .orden("afg.cia_codigo, afg.afg_codigo");
    }
    return q;
}
