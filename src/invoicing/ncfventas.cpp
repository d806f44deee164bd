/*
 * Builds the queries behind the fiscal receipt reports and writes their output: the 608 text
 * records, the 607 workbook and the figures of the IT1 annex. The queries on invoices, the 607 and
 * the annex are returned unopened for the caller to run, while the returns of earlier months are
 * read here and handed back as a count and an amount. One column list drives both the 607 select
 * and its sheet, so the rows given to the writer must carry those names. Amounts are summed in
 * cents in SQL to keep totals exact.
 */
#include "invoicing/ncfventas.h"

#include <QFileInfo>

#include "core/sqlfiscal.h"
#include "platform/db/query.h"
#include "platform/office/fixedtext.h"
#include "platform/office/xlsx.h"
#include "platform/ui/numeros.h"

namespace {

// An invoice's amount in pesos, converted and rounded to the cent once.
QString EnPesos(const QString& monto)
{
    // The result is SQL text, not a figure. It names fac.mon_tasa, so it only works in a query
    // that gives the invoices table the alias fac.
    return sqlfiscal::Pesos(sqlfiscal::Centavos(monto, sqlfiscal::Tasa("fac.mon_tasa")));
}

// Columns that hold identifiers or periods stay text so their leading zeros survive.
bool EsTexto607(const QString& columna)
{
    // The prefix test covers both comprobante_fiscal and comprobante_fiscal_modificado.
    return columna == "rnc_cedula" || columna == "tipo_identificacion" ||
           columna.startsWith("comprobante_fiscal") || columna == "tipo_ingreso";
}

}  // namespace

std::unique_ptr<CriteriosReporte> ConsultaFacturasNCF(db::Connection& c, const FiltroNCF& f)
{
    auto q = std::make_unique<CriteriosReporte>(c, "fac.cia_codigo", f.cia);
    // For identificacion the cash customer's number on the invoice comes first, then the
    // customer's RNC, then the cédula. trim with nullif turns a blank value into null so that
    // coalesce moves on: a fcc.clt_cedula of spaces falls through to clt_rnc. Invoices are listed
    // only for document types marked 'S' in tdo_ind_ncf and locations whose print type is one of
    // the two named, in either case of letters; a null print type excludes them. A null fac_estado
    // counts as not rejected.
    q->select("select cia.cia_descripcion, cia.cia_rnc, loc.loc_descripcion, loc.loc_direccion,")
        .select("       loc.loc_telefono, fac.cia_codigo, fac.loc_codigo, fac.tdo_codigo,")
        .select("       fac.fac_codigo, fac.clt_codigo, fac.fac_estado, fac.fac_fecha,")
        .select("       fac.fac_ncf, fac.ncf_codigo, fac.clt_nombres,")
        .select("       coalesce(ncf.ncf_descripcion, fac.ncf_codigo) as ncf_descripcion,")
        .select("       " + EnPesos("fac.fac_bruto") + " as fac_bruto,")
        .select("       " + EnPesos("fac.fac_descuento") + " as fac_descuento,")
        .select("       " + EnPesos("fac.fac_subtotal") + " as fac_subtotal,")
        .select("       " + EnPesos("fac.fac_impuesto") + " as fac_impuesto,")
        .select("       " + EnPesos("fac.fac_neto") + " as fac_neto,")
        .select("       tdo.tdo_descripcion, tdo.tdo_afecta_cxc, tdo.tdo_ind_ncf,")
        .select("       clt.clt_rnc, clt.clt_cedula, fcc.clt_cedula as fac_rnc,")
        .select("       coalesce(nullif(trim(fcc.clt_cedula), ''), nullif(trim(clt.clt_rnc), ''),"
                " trim(clt.clt_cedula)) as identificacion")
        .from("companias cia")
        .from("localidades loc")
        .from("tipos_documentos tdo")
        // A customer no longer on file still leaves its invoice on the list.
        .from("facturas fac"
              " left join clientes clt on clt.cia_codigo = fac.cia_codigo"
              " and clt.clt_codigo = fac.clt_codigo"
              " left join facturas_clientes_contado fcc on fcc.cia_codigo = fac.cia_codigo"
              " and fcc.loc_codigo = fac.loc_codigo and fcc.tdo_codigo = fac.tdo_codigo"
              " and fcc.fac_codigo = fac.fac_codigo"
              " left join comprobantes_fiscales ncf on ncf.cia_codigo = fac.cia_codigo"
              " and ncf.ncf_codigo = fac.ncf_codigo")
        .where("cia.cia_codigo = fac.cia_codigo")
        .where("loc.cia_codigo = fac.cia_codigo and loc.loc_codigo = fac.loc_codigo")
        .where("tdo.cia_codigo = fac.cia_codigo and tdo.tdo_codigo = fac.tdo_codigo")
        .where("lower(loc.loc_tipo_impresion) in ('nofiscal', 'fiscal')")
        .where("tdo.tdo_ind_ncf = 'S'")
        .where(f.rechazadas ? "fac.fac_estado = 'R'" : "coalesce(fac.fac_estado, '') <> 'R'")
        .igual("fac.ncf_codigo", f.ncf)
        .lista("fac.loc_codigo", f.localidades)
        .rangoFechas("fac.fac_fecha", f.desde, f.hasta)
        .orden(QString("fac.cia_codigo, fac.ncf_codigo, ") +
               (f.ordenFactura ? "fac.fac_codigo" : "fac.fac_ncf") +
               ", fac.loc_codigo, fac.tdo_codigo");
    return q;
}

// One header record followed by one record per voided receipt. The header holds 3 + 11 + 6 + 6 =
// 26 characters and each detail 19 + 8 = 27. An empty list still yields the header, with a count
// of zero.
QStringList Lineas608(const QString& rnc, const QDate& hasta,
                      const QList<ComprobanteAnulado>& comprobantes)
{
    using office::FieldAlign;
    QStringList lineas;
    // The number is cut to eleven characters after trimming and hyphens are not removed here, so
    // rnc must come without them or its last digits are lost.
    lineas << office::FixedRecord()
                  .text("608", 3)
                  .text(rnc.trimmed().left(11), 11, FieldAlign::Right)
                  .date(hasta, "yyyyMM")
                  .number(comprobantes.size(), 6)
                  .str();
    for (const ComprobanteAnulado& a : comprobantes)
        lineas << office::FixedRecord()
                      .text(a.ncf.trimmed().left(19), 19, FieldAlign::Right)
                      .date(a.fecha, "yyyyMMdd")
                      .str();
    return lineas;
}

QString Archivo608(const QDate& hasta)
{
    // The name carries the full day and no extension, although the header record inside holds only
    // year and month.
    return CarpetaDocumentos() + "608" + hasta.toString("yyyyMMdd");
}

std::unique_ptr<CriteriosReporte> Consulta607(db::Connection& c, const FiltroNCF& f)
{
    auto q = std::make_unique<CriteriosReporte>(c, "v.cia_codigo", f.cia);
    // The join puts the alias before every name: "v." opens the list and ", v." separates the
    // rest. Rows with a null or empty receipt number are left out.
    q->select("select v." + Columnas607().join(", v."))
        .from("view607 v")
        .where("coalesce(v.comprobante_fiscal, '') <> ''")
        .igual("v.ncf_codigo", f.ncf)
        .lista("v.loc_codigo", f.localidades)
        .rangoFechas("v.fecha_trs", f.desde, f.hasta)
        .orden("v.cia_codigo, v.fecha_trs, v.orden, v.comprobante_fiscal");
    return q;
}

const QStringList& Columnas607()
{
    // The order here is the order of the sheet's columns, and the names decide how cells are
    // written: a "fecha_" prefix means a date, those known to EsTexto607 are text and the rest are
    // amounts. A new name must exist in view607 and fit one of these kinds. The list is static, so
    // the returned reference stays valid.
    static const QStringList c = {
        "rnc_cedula", "tipo_identificacion", "comprobante_fiscal",
        "comprobante_fiscal_modificado", "tipo_ingreso", "fecha_comprobante",
        "monto_facturado", "itbis_facturado", "itbis_retenido_tercero",
        "itbis_percibido", "retencion_renta_tercero", "isr_percibido",
        "impuesto_selectivo_consumo", "otros_impuestos", "propina_legal", "monto_efectivo",
        "monto_banco", "monto_tarjeta", "monto_credito", "bono", "permuta",
        "otras_formas_venta"};
    return c;
}

std::unique_ptr<CriteriosReporte> ConsultaAnexoIT1(db::Connection& c, const FiltroNCF& f,
                                                   bool todas)
{
    // Summed in cents: a sum of doubles on one engine is not the numeric sum of the other, and
    // the annex must hand over the 607's own figures.
    const auto suma = [](const QString& monto) {
        // Each amount becomes cents before the sum and the total goes back to pesos once: 10.10
        // and 20.20 are added as 1010 + 2020 = 3030, giving 30.30.
        return sqlfiscal::Pesos("sum(" + sqlfiscal::Centavos(monto) + ")");
    };
    auto q = std::make_unique<CriteriosReporte>(c, todas ? QString() : "v.cia_codigo", f.cia);
    // Grouping is by company, orden and codigo; max() picks one text for the other descriptive
    // columns, so a differing description cannot split a line. Grouping by company also keeps
    // companies apart when todas leaves the company column blank. The period is the month of
    // f.hasta alone, bound as text with its leading zero ("03" for March); f.desde plays no part,
    // so f.hasta must be valid.
    q->select("select v.cia_codigo, max(v.compania) as compania, v.orden,")
        .select("       max(v.tipo) as tipo, v.codigo, max(v.descripcion) as descripcion,")
        .select("       sum(v.cantidad) as cantidad, " + suma("v.monto") + " as monto,")
        .select("       " + suma("v.monto_itbis") + " as monto_itbis, " + suma("v.monto_neto") +
                " as monto_neto")
        .from("viewanexoit1 v")
        .where("v.ano = :ano and v.mes = :mes")
        .bind("ano", f.hasta.toString("yyyy"))
        .bind("mes", f.hasta.toString("MM"))
        .lista("v.loc_codigo", f.localidades)
        .agrupar("v.cia_codigo, v.orden, v.codigo")
        .orden("v.cia_codigo, v.orden, v.codigo");
    return q;
}

DevolucionesAnteriores DevolucionesMesesAnteriores(db::Connection& c, const FiltroNCF& f)
{
    // The same start bounds the returns from below and the invoices from above. With no start and
    // a hasta of 31 March it is 1 March: a return of 15 March counts if its invoice is from 20
    // February, but not if it is from 2 March.
    const QDate desde =
        f.desde.isValid() ? f.desde : QDate(f.hasta.year(), f.hasta.month(), 1);
    CriteriosReporte q(c, "dev.cia_codigo", f.cia);
    // Dividing by 100.0 rather than 100 avoids an integer division that would drop the cents:
    // 12345 gives 123.45. The rate is that of the modified invoice, which is why the join to
    // facturas is an inner one.
    q.select("select count(*) as cantidad,")
        .select("       sum(" +
                sqlfiscal::Centavos("dev.dev_subtotal", sqlfiscal::Tasa("fac.mon_tasa")) +
                ") / 100.0 as monto")
        .from("devoluciones_ventas dev"
              " join facturas fac on fac.cia_codigo = dev.cia_codigo"
              " and fac.loc_codigo = dev.loc_codigo and fac.tdo_codigo = dev.tdo_codigo_referencia"
              " and fac.fac_codigo = dev.fac_codigo_referencia"
              " join comprobantes_fiscales ncf on ncf.cia_codigo = fac.cia_codigo"
              " and ncf.ncf_codigo = fac.ncf_codigo")
        .where("dev.dev_estado in ('P', 'A')")
        // Without a start the annex's month is the period.
        .rangoFechas("dev.dev_fecha", desde, f.hasta)
        .where("fac.fac_fecha < :fac_desde")
        .bind("fac_desde", desde)
        .igual("fac.ncf_codigo", f.ncf)
        .lista("dev.loc_codigo", f.localidades);
    db::Query& r = q.abrir();
    DevolucionesAnteriores d;
    // An aggregate without grouping gives one row even when no return matches, with a count of 0
    // and a null sum. The values are copied into d because q ends with this function.
    if (!r.isEmpty()) {
        r.first();
        d.cantidad = r.integer("cantidad");
        d.monto = r.dbl("monto");
    }
    return d;
}

QString Archivo607(const QDate& hasta)
{
    // Named by month, so any two dates of the same month lead to the same workbook.
    return CarpetaDocumentos() + "607-" + hasta.toString("yyyyMM") + ".xlsx";
}

void EscribirLibro607(const QString& plantilla, const QString& salida, const db::Query& filas)
{
    const QList<db::Row> rows = filas.rows();
    // With an existing template the rows are handed over as they are; the headings, text rules and
    // rounding below apply only to the workbook built from scratch.
    if (!plantilla.isEmpty() && QFileInfo::exists(plantilla)) {
        office::fillTemplate(plantilla, salida, {}, office::TemplateRows::fromRows(rows));
        return;
    }
    office::Workbook libro;
    office::Workbook::Sheet& hoja = libro.addSheet("607");
    const QStringList& columnas = Columnas607();
    const office::CellFormat monto = office::CellFormat::number("#,0.00");
    for (int j = 0; j < columnas.size(); ++j) hoja.writeHeading(0, j, columnas[j]);
    // Each column's kind once, not per row.
    enum Clase { Fecha, Texto, Numero };
    // Runs parallel to columnas, with the date prefix tested first: fecha_comprobante is Fecha,
    // tipo_ingreso is Texto and monto_banco is Numero.
    QList<Clase> clases;
    for (const QString& col : columnas)
        clases << (col.startsWith("fecha_") ? Fecha : EsTexto607(col) ? Texto : Numero);
    hoja.reserve(rows.size() * columnas.size());
    // Each column's place in the rows once, not per cell.
    QList<int> lugares;
    // Positions are taken from the first row and used for all, so every row must share its column
    // order. Without rows the list stays empty, but the loop that indexes it does not run either
    // and the sheet holds just its headings.
    if (!rows.isEmpty())
        for (const QString& col : columnas) lugares << rows.first().indexOf(col);
    // Row 0 holds the headings, so data starts at 1.
    int i = 1;
    for (const db::Row& r : rows) {
        for (int j = 0; j < columnas.size(); ++j) {
            const int k = lugares[j];
            switch (clases[j]) {
            // Dates go in as eight-digit text, so the spreadsheet does not reformat them as date
            // cells.
            case Fecha: hoja.writeText(i, j, r.date(k).toString(u"yyyyMMdd")); break;
            case Texto: hoja.writeText(i, j, r.str(k).trimmed()); break;
            // Amounts to the cent, as declared, whatever an installation's view hands over.
            case Numero: hoja.writeNumber(i, j, num::redondearMonto(r.dbl(k)), monto); break;
            }
        }
        ++i;
    }
    libro.save(salida);
}
