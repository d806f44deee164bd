/*
 * Ages supplier purchase debts across companies at a cut-off date and writes them to a workbook,
 * by document or summed up. LeerAntiguedadMultiCxp builds the query and passes each row to a
 * callback; LibroAntiguedadMultiCxp turns such rows into sheet lines. The two meet in the column
 * tables, whose field names must match the aliases of the select. Reader and workbook must
 * therefore be given the same detailed or summary choice.
 */
#include "payables/antiguedad_multi_cxp.h"

#include "core/lookups/criterios.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "payables/consulta_cxp.h"
#include "payables/cxp_reglas.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/query.h"
#include "platform/office/xlsx.h"

namespace {

// Decides how agregar writes a cell: amounts and dates get a number format, TextoForzado goes
// through writeText, and Texto keeps the type the database returned.
enum class TipoCeldaMultiCxp { Texto, TextoForzado, Monto, Fecha };

// One workbook column: the heading, the query field that fills it and the way it is written.
struct ColumnaMultiCxp {
    const char* titulo;
    const char* campo;
    TipoCeldaMultiCxp tipo = TipoCeldaMultiCxp::Texto;
};

// Used by both forms, so each field here has to be selected by the detailed and by the summary
// query.
const QList<ColumnaMultiCxp> kCxpMultiComunes = {
    {"COMPANIA", "cia_descripcion"},
    {"CODIGO LOCALIDAD", "loc_codigo"},
    {"LOCALIDAD", "loc_descripcion"},
    {"CODIGO TIPO SUPLIDOR", "tsu_codigo"},
    {"TIPO SUPLIDOR", "tsu_descripcion"},
    {"CODIGO SUPLIDOR", "sup_codigo"},
    {"NOMBRE SUPLIDOR", "sup_nombre"}};

// Document fields exist only in the detailed select; the summary has no single value for them.
const QList<ColumnaMultiCxp> kCxpMultiDocumento = {
    {"TIPO DOCMTO", "tdo_codigo"},
    {"DOCMTO", "cxp_codigo"},
    {"PAGARE", "pag_codigo", TipoCeldaMultiCxp::TextoForzado},
    {"FECHA", "cxp_fecha", TipoCeldaMultiCxp::Fecha},
    {"FECHA VENCE", "cxp_fecha_vence", TipoCeldaMultiCxp::Fecha}};

// The bucket ranges neither overlap nor leave gaps, so for a row with a due date the six amounts
// add up to BALANCE.
const QList<ColumnaMultiCxp> kCxpMultiTramos = {
    {"NO VENCIDO", "novencido", TipoCeldaMultiCxp::Monto},
    {"01-30 DIAS", "d0130", TipoCeldaMultiCxp::Monto},
    {"31-60 DIAS", "d3160", TipoCeldaMultiCxp::Monto},
    {"61-90 DIAS", "d6190", TipoCeldaMultiCxp::Monto},
    {"91-120 DIAS", "d91120", TipoCeldaMultiCxp::Monto},
    {"MAS 121 DIAS", "d121mas", TipoCeldaMultiCxp::Monto},
    {"BALANCE", "cxp_balance", TipoCeldaMultiCxp::Monto},
    // Amounts are in this currency: a supplier owed in two has a line in each.
    {"MONEDA", "moneda"}};

// The one place that fixes column order. Headings and rows both come from it, which keeps them
// aligned: 20 columns in detail, 15 in the summary.
QList<ColumnaMultiCxp> columnasMultiCxp(bool detallado)
{
    QList<ColumnaMultiCxp> r = kCxpMultiComunes;
    if (detallado) r += kCxpMultiDocumento;
    r += kCxpMultiTramos;
    return r;
}

}  // namespace

// Every cut-off reads the same view, so a past date ages the balances the view holds when the
// query runs. Only documents dated up to the cut-off day are taken.
qsizetype LeerAntiguedadMultiCxp(db::Connection& c, const FiltroAntiguedadMultiCxp& f,
                                 const std::function<void(const db::Cursor&)>& porFila)
{
    // Days from the due date to the cut-off. Due on 1 March, a debt is 30 days old on 31 March and
    // falls in d0130; on 1 April it is 31 and moves to d3160.
    const QString dias = c.dialect().daysBetween("cxc.cxp_fecha_vence", ":corte");
    const QStringList tramos = {
        "case when " + dias + " <= 0 then cxc.cxp_balance else 0 end",
        "case when " + dias + " between 1 and 30 then cxc.cxp_balance else 0 end",
        "case when " + dias + " between 31 and 60 then cxc.cxp_balance else 0 end",
        "case when " + dias + " between 61 and 90 then cxc.cxp_balance else 0 end",
        "case when " + dias + " between 91 and 120 then cxc.cxp_balance else 0 end",
        "case when " + dias + " >= 121 then cxc.cxp_balance else 0 end"};
    // Paired with tramos by position, and each name is also a field in kCxpMultiTramos; a new
    // bucket needs all three.
    const QStringList nombres = {"novencido", "d0130", "d3160", "d6190", "d91120", "d121mas"};

    CriteriosReporte q(c, QString(), QString());
    if (f.detallado) {
        // What the workbook writes, and the instalment that orders a document's rows.
        q.select("select cxc.cia_codigo, cxc.cia_descripcion, cxc.loc_codigo, cxc.loc_descripcion,")
            .select("       cxc.tsu_codigo, cxc.tsu_descripcion, cxc.sup_codigo, cxc.sup_nombre,")
            .select("       cxc.tdo_codigo, cxc.cxp_codigo, cxc.cxp_item, cxc.pag_codigo,")
            .select("       cxc.cxp_fecha, cxc.cxp_fecha_vence, cxc.cxp_balance, cxc.moneda");
        for (int i = 0; i < tramos.size(); ++i) q.select("     , " + tramos[i] + " as " + nombres[i]);
    } else {
        // One line per company, location, supplier and currency. Descriptions and the supplier
        // type aren't grouping columns, so max() picks one value for each.
        q.select("select cxc.cia_codigo, max(cxc.cia_descripcion) as cia_descripcion,")
            .select("       cxc.loc_codigo, max(cxc.loc_descripcion) as loc_descripcion,")
            .select("       cxc.sup_codigo, max(cxc.sup_nombre) as sup_nombre,")
            .select("       max(cxc.tsu_codigo) as tsu_codigo,")
            .select("       max(cxc.tsu_descripcion) as tsu_descripcion,")
            .select("       cxc.moneda, sum(cxc.cxp_balance) as cxp_balance");
        for (int i = 0; i < tramos.size(); ++i)
            q.select("     , sum(" + tramos[i] + ") as " + nombres[i]);
    }
    // Each row's currency: a row without one is in its company's.
    q.from("(select v.*, coalesce(nullif(trim(v.mon_codigo), ''), trim(cia.mon_codigo)) as moneda"
           "   from viewtransacciones_cxp v"
           "   left join companias cia on cia.cia_codigo = v.cia_codigo) cxc")
        .bind("corte", f.corte);
    // Dates may carry a time of day: the cut-off day is everything before the next one.
    q.where("cxc.cxp_fecha < :corte_sig").bind("corte_sig", f.corte.addDays(1));
    // A blank company falls back to the user's own list of companies. A named one must be
    // permitted, or the Rechazo is thrown before the query is run.
    const QString cia = f.cia_codigo.trimmed();
    if (!cia.isEmpty()) {
        if (!CompaniaConsultaCxpPermitida(cia)) throw Rechazo("Compañía no encontrada.");
        q.igual("cxc.cia_codigo", cia);
    } else {
        // An empty list is no restriction: nobody logged in, or a user of every company.
        q.lista("cxc.cia_codigo", gs_filtro_companias.join('\n'));
    }
    // Only rows of type CO with an open balance count. Credits of type DC, which LeerAntiguedadCxp
    // subtracts, don't reduce these figures.
    q.lista("cxc.loc_codigo", f.localidades)
        .where("cxc.cxp_balance >= :abierto")
        .bind("abierto", kToleranciaBalanceCxp)
        .where("cxc.cxp_estado <> 'R'")
        .igual("cxc.mon_codigo", f.mon_codigo)
        .where("cxc.tdo_tipo = 'CO'");
    // The choice between name and code applies to the detail alone; the summary is ordered by
    // supplier code.
    if (f.detallado) {
        q.orden(QString("cxc.cia_codigo, cxc.loc_descripcion, ") +
                (f.porNombre ? "cxc.sup_nombre" : "cxc.sup_codigo") +
                ", cxc.tdo_codigo, cxc.cxp_codigo, cxc.cxp_item");
    } else {
        // Must list every column the summary selects without an aggregate. With the currency
        // included, 100 in one and 40 in another stay two lines instead of becoming 140.
        q.agrupar("cxc.cia_codigo, cxc.loc_codigo, cxc.sup_codigo, cxc.moneda")
            .orden("cxc.cia_codigo, max(cxc.loc_descripcion), cxc.sup_codigo, cxc.moneda");
    }
    return q.consulta().forEach(porFila);
}

// Writes the headings in row 0, so the rows agregar adds have to start below it.
LibroAntiguedadMultiCxp::LibroAntiguedadMultiCxp(bool detallado)
    : detallado_(detallado), libro_(std::make_unique<office::Workbook>())
{
    const QList<ColumnaMultiCxp> columnas = columnasMultiCxp(detallado_);
    office::Workbook::Sheet& hoja = libro_->addSheet(detallado_ ? "Detalle" : "Resumen");
    for (int k = 0; k < columnas.size(); ++k) {
        hoja.writeHeading(0, k, QString::fromUtf8(columnas[k].titulo));
        hoja.setColumnWidth(k, columnas[k].tipo == TipoCeldaMultiCxp::Monto ? 14 : 18);
    }
}

// Defined here, where xlsx.h is included, because destroying a unique_ptr needs the complete
// Workbook type.
LibroAntiguedadMultiCxp::~LibroAntiguedadMultiCxp() = default;

// Appends one query row as the next sheet line. The formats and column lists are static, so they
// are built once rather than for each row.
void LibroAntiguedadMultiCxp::agregar(const db::Cursor& r)
{
    static const office::CellFormat monto = office::CellFormat::number("#,##0.00");
    static const office::CellFormat fecha = office::CellFormat::number("dd/mm/yyyy");
    static const QList<ColumnaMultiCxp> detalle = columnasMultiCxp(true);
    static const QList<ColumnaMultiCxp> resumen = columnasMultiCxp(false);
    const QList<ColumnaMultiCxp>& columnas = detallado_ ? detalle : resumen;
    office::Workbook::Sheet& hoja = libro_->sheet(0);
    const int fila = fila_++;
    for (int k = 0; k < columnas.size(); ++k) {
        const QString campo = QString::fromLatin1(columnas[k].campo);
        switch (columnas[k].tipo) {
            case TipoCeldaMultiCxp::Monto:
                hoja.writeNumber(fila, k, r.dbl(campo), monto);
                break;
            case TipoCeldaMultiCxp::Fecha:
                // A missing date leaves its cell empty.
                if (!r.isNull(campo)) hoja.write(fila, k, r.date(campo), fecha);
                break;
            case TipoCeldaMultiCxp::TextoForzado:
                // An instalment code such as 001 stays text.
                hoja.writeText(fila, k, r.str(campo).trimmed());
                break;
            case TipoCeldaMultiCxp::Texto: {
                const QVariant v = r.value(campo);
                if (v.isNull()) break;
                // Strings lose their surrounding blanks; a value of another type is passed on
                // unchanged, so a numeric code is not turned into text here.
                hoja.write(fila, k,
                           v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v);
                break;
            }
        }
    }
}

// Call it after the last agregar, so that the saved file holds all the rows.
void LibroAntiguedadMultiCxp::guardar(const QString& archivo)
{
    libro_->save(archivo);
}
