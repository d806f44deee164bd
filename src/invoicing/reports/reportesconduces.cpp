/*
 * Supplies two delivery reports, each as a pair: one function assembles the filtered query and
 * another lays out the data read with it. The row order set by a query has to agree with the
 * groups of its layout, since a group breaks whenever its key changes from one row to the next.
 * The report on invoices nests further reports whose rows are fetched by callbacks while it
 * generates: an invoice's header loads its lines and its notes, and each line loads its own notes.
 * Those callbacks hold the connection by reference, so it must outlive the generation of the
 * report.
 */
#include "invoicing/reports/reportesconduces.h"

#include "core/lookups/criterios.h"
#include "core/context/globals.h"
#include "invoicing/conduces_consulta.h"
#include "platform/db/query.h"
#include "platform/report/format.h"
#include "platform/report/report.h"

namespace {

// Takes the customer master's first and last names, trimmed; when both are blank, nullif turns the
// empty text into null and the name saved on the invoice is used. The query that embeds this must
// define the aliases clt and fac.
const QString kNombreCliente = QStringLiteral(
    "coalesce(nullif(trim(coalesce(clt.clt_nombres, '') || ' ' ||"
    " coalesce(clt.clt_apellidos, '')), ''), fac.clt_nombres)");

// Columns of the notes-and-returns sub-reports, under the line they belong to.
const QList<ColumnaReporte> kColumnasRetiros = {{"Fecha", "con_fecha", 18, {}},
                                                {"Hora", "hora_add", 14, {}},
                                                {"Numero", "con_numero", 14, {}},
                                                {"Chofer", "cho_nombres", 34, {}},
                                                {"Ficha", "mtr_descripcion", 30, {}},
                                                {"Cantidad", "con_cantidad", 16, report::kMascaraCantidadVendida},
                                                {"Comentario", "con_comentario", 44, {}},
                                                {"TIPO", "tdo_codigo", 10, {}}};

// A sub-report of notes and returns, titled and with its column captions; the title band shows
// only when there is something under it.
report::Report& ArmarRetiros(report::Band& b, const QString& nombre, double x, double y,
                             double ancho, bool conArticulo)
{
    // The sub-report belongs to the band it is created in; the reference returned here stays
    // usable as long as that band's report exists, and callers use it to set the rows later.
    report::Report& s = b.subReport(nombre).at(x, y).size(ancho, 0).subReport();
    QList<ColumnaReporte> columnas = kColumnasRetiros;
    // Works on a copy, as the column list is shared by both kinds of sub-report. Index 3 places
    // the article after date, time and number.
    if (conArticulo) columnas.insert(3, {"Articulo", "art_descripcion", 40, {}});
    report::Band& t = s.title().setHeight(9);
    t.label("RETIROS/DEVOLUCIONES", nombre + "Titulo").at(0, 0).size(60, 4.5).bold();
    // Captions and fields are placed by the same running sum so they line up: widths 18 and 14
    // with gaps of 1 put the number at 34 and the next column at 49. Change the step in both loops
    // or in neither.
    double cx = 0;
    for (const ColumnaReporte& c : columnas) {
        report::Element& l = t.label(c.titulo, nombre + "Col" + c.campo).at(cx, 4.5).size(c.ancho, 4.5);
        l.setFont(report::Font{.size = 8, .bold = true});
        // A column with a format is treated as a quantity: its caption and its figures are both
        // aligned right.
        if (!c.formato.isEmpty()) l.alignRight();
        cx += c.ancho + 1;
    }
    report::Report* sp = &s;
    // The rows are set again for each line or invoice, so whether the title shows is decided at
    // print time and not while the layout is built.
    t.onBeforePrint([sp] { sp->title().setVisible(sp->data().rowCount() > 0); });
    // Named after the sub-report, so the line's and the invoice's can be told apart.
    report::Band& d = s.detail().setHeight(4.5);
    cx = 0;
    for (const ColumnaReporte& c : columnas) {
        report::Element& f = d.field(c.campo, nombre + "_" + c.campo).at(cx, 0).size(c.ancho, 4.5);
        f.setFont(report::Font{.size = 8});
        if (!c.formato.isEmpty()) f.setFormat(c.formato).alignRight();
        cx += c.ancho + 1;
    }
    // The date format is set here and not in the column list, where a non-empty format would also
    // align the column right. The lookup relies on the name built in the loop above.
    d.element(nombre + "_con_fecha")->setFormat("dd/mm/yyyy");
    return s;
}

}  // namespace

// Joining the invoice lines yields one row per matching line, and distinct folds them into one per
// invoice. That works because the selected columns belong to the invoice and its location, sector
// and customer; adding a column of the line would repeat the invoice. The ordering columns are in
// the select list too, which many databases demand together with distinct.
std::unique_ptr<CriteriosReporte> ConsultaFacturasSinConduces(db::Connection& c,
                                                              const FiltroFacturasSinConduces& f)
{
    auto q = std::make_unique<CriteriosReporte>(c, "fac.cia_codigo", gs_cia_codigo);
    q->select("select distinct fac.cia_codigo, fac.loc_codigo, loc.loc_descripcion,\n"
              "       fac.pro_codigo, fac.sec_codigo, sec.sec_descripcion,\n"
              "       fac.tdo_codigo, fac.fac_codigo, fac.fac_fecha,\n"
              "       " + kNombreCliente + " as nombre_completo")
        .from("facturas fac\n"
              "  join facturas_detalle dfa on dfa.cia_codigo = fac.cia_codigo\n"
              "   and dfa.loc_codigo = fac.loc_codigo and dfa.tdo_codigo = fac.tdo_codigo\n"
              "   and dfa.fac_codigo = fac.fac_codigo\n"
              "  left join localidades loc on loc.cia_codigo = fac.cia_codigo\n"
              "   and loc.loc_codigo = fac.loc_codigo\n"
              "  left join sectores sec on sec.cia_codigo = fac.cia_codigo\n"
              "   and sec.pro_codigo = fac.pro_codigo and sec.sec_codigo = fac.sec_codigo\n"
              "  left join clientes clt on clt.cia_codigo = fac.cia_codigo\n"
              "   and clt.clt_codigo = fac.clt_codigo" +
              QString(f.fechaConduce
                          ? "\n  join conduces con on con.cia_codigo = fac.cia_codigo\n"
                            "   and con.loc_codigo = fac.loc_codigo\n"
                            "   and con.tdo_codigo_factura = fac.tdo_codigo\n"
                            "   and con.fac_numero = fac.fac_codigo"
                          : ""))
        .lista("fac.loc_codigo", f.localidades)
        .igual("fac.pro_codigo", f.pro)
        .igual("fac.sec_codigo", f.sec)
        .igual("fac.tdo_codigo", f.tdo)
        .igual("fac.clt_codigo", f.clt);
    // The alias con exists only when the same flag added the join to conduces above, so the two
    // conditions must change together. That join is an inner one, which drops invoices without any
    // note.
    if (f.fechaConduce)
        q->rangoFechas("con.con_fecha", f.desde, f.hasta);
    else
        q->rangoFechas("fac.fac_fecha", f.desde, f.hasta);
    // The article, delivery and pending conditions apply to the same invoice line. An invoice with
    // one line pending and another fully delivered is therefore found under Pendientes and under
    // Retirados alike. A null pending quantity counts as zero, hence as delivered; Todas adds
    // neither condition. With agruparSector, province and sector sort ahead of the date so that
    // the report's sector headers do not repeat.
    q->igual("dfa.art_codigo", f.art)
        .where("dfa.art_despacho_conduce = 'S'")
        .whereSi(f.estado == FiltroFacturasSinConduces::Pendientes, "dfa.dfa_pendientes > 0")
        .whereSi(f.estado == FiltroFacturasSinConduces::Retirados,
                 "coalesce(dfa.dfa_pendientes, 0) <= 0")
        .where("fac.fac_estado <> 'R'")
        .orden(QString("fac.cia_codigo, fac.loc_codigo, ") +
               (f.agruparSector ? "fac.pro_codigo, fac.sec_codigo, " : "") +
               "fac.fac_fecha, fac.tdo_codigo, fac.fac_codigo");
    return q;
}

// Reads delivery notes and sales returns as one list through a union. Both halves must keep the
// same eleven columns in the same order. The result takes its names from the first half, so a
// return's number, date and quantity arrive as con_numero, con_fecha and con_cantidad, the fields
// the sub-reports print.
QList<db::Row> RetirosYDevoluciones(db::Connection& c, const QString& loc, const QString& tdo,
                                    qint64 fac, const QString& art)
{
    db::Query q(c);
    q.sql("select con.loc_codigo, con.tdo_codigo, con.con_numero, con.con_fecha, con.hora_add,")
        .sql("       con.art_codigo, art.art_descripcion, con.con_cantidad, con.con_comentario,")
        .sql("       mtr.mtr_descripcion, cho.cho_nombres")
        .sql("  from conduces con")
        .sql("  left join articulos art on art.cia_codigo = con.cia_codigo")
        .sql("   and art.tpi_codigo = con.tpi_codigo and art.art_codigo = con.art_codigo")
        .sql("  left join medios_transporte mtr on mtr.cia_codigo = con.cia_codigo")
        .sql("   and mtr.mtr_codigo = con.mtr_codigo")
        .sql("  left join choferes cho on cho.cia_codigo = con.cia_codigo")
        .sql("   and cho.cho_codigo = con.cho_codigo")
        .sql(" where con.cia_codigo = :cia and con.loc_codigo = :loc")
        .sql("   and con.tdo_codigo_factura = :tdo and con.fac_numero = :fac");
    // The text is appended in order, so the article condition of the notes has to be added before
    // the union and that of the returns after it.
    if (!art.isEmpty()) q.sql("   and con.art_codigo = :art");
    // Every line counts: two alike lines of one note are two deliveries.
    q.sql("union all")
        .sql("select dev.loc_codigo, dev.tdo_codigo, dev.dev_codigo, dev.dev_fecha, dev.hora_add,")
        .sql("       dvd.art_codigo, art.art_descripcion, dvd.dde_cantidad, '', '', ''")
        .sql("  from devoluciones_ventas dev")
        .sql("  join devoluciones_ventas_detalle dvd on dvd.cia_codigo = dev.cia_codigo")
        .sql("   and dvd.loc_codigo = dev.loc_codigo and dvd.tdo_codigo = dev.tdo_codigo")
        .sql("   and dvd.dev_codigo = dev.dev_codigo")
        .sql("  left join articulos art on art.cia_codigo = dvd.cia_codigo")
        .sql("   and art.tpi_codigo = dvd.tpi_codigo and art.art_codigo = dvd.art_codigo")
        .sql(" where dev.cia_codigo = :cia2 and dev.loc_codigo = :loc2")
        .sql("   and dev.tdo_codigo_referencia = :tdo2 and dev.fac_codigo_referencia = :fac2");
    if (!art.isEmpty()) q.sql("   and dvd.art_codigo = :art2");
    // The positions stand for date, number and document type. The second half repeats its
    // parameters under names ending in 2, and each of them needs its own bind.
    q.sql(" order by 4, 3, 2")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc)
        .bind("tdo", tdo)
        .bind("fac", fac)
        .bind("cia2", gs_cia_codigo)
        .bind("loc2", loc)
        .bind("tdo2", tdo)
        .bind("fac2", fac);
    // Bound only when an article was given, matching the two conditions that introduce these
    // placeholders.
    if (!art.isEmpty()) q.bind("art", art).bind("art2", art);
    return q.open().rows();
}

std::unique_ptr<report::Report> ReporteFacturasSinConduces(db::Connection& c,
                                                           const report::Data& facturas,
                                                           EncabezadoReporte e,
                                                           bool agruparSector)
{
    // The seven columns serve two levels: the first four are printed in the invoice's header, and
    // the last three tell the line sub-report where its quantities go.
    e.columnas = {{"Tipo", "tdo_codigo", 12, {}},
                  {"Numero", "fac_codigo", 16, {}},
                  {"Fecha", "fac_fecha", 20, {}},
                  {"Cliente", "nombre_completo", 90, {}},
                  {"Facturada", "dfa_cantidad", 16, report::kMascaraCantidadVendida},
                  {"Despachada", "dfa_entregadas", 16, report::kMascaraCantidadVendida},
                  {"Pendiente", "dfa_pendientes", 16, report::kMascaraCantidadVendida}};
    auto r = std::make_unique<report::Report>("rptFacturasSinConduces");
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    r->setPreviewMaximized(true);
    const double w = r->page().bodyWidth();
    ArmarEncabezado(*r, e);
    // Callbacks kept inside the report need a plain pointer to it. Returning the unique_ptr moves
    // ownership but not the report itself, so the pointer stays valid.
    report::Report* rp = r.get();

    report::Group& loc = r->addGroup("grpLocalidad", "loc_codigo");
    loc.header().setHeight(6).field("loc_descripcion", "dbtLocalidad").at(0, 0.5).size(120, 5).bold();

    report::Group& sec = r->addGroup("grpSector");
    // The separator keeps joined codes apart: province 1 with sector 23 and province 12 with
    // sector 3 would otherwise give the same key. The group exists even without agruparSector;
    // just its header is hidden.
    sec.setKey([rp] { return QVariant(rp->str("pro_codigo") + '\x1f' + rp->str("sec_codigo")); });
    sec.header().setHeight(6).setVisible(agruparSector);
    sec.header().label("SECTOR:", "lblSector").at(0, 0.5).size(18, 5).bold();
    sec.header().field("sec_codigo", "dbtsec_codigo").at(19, 0.5).size(20, 5).bold();
    sec.header().field("sec_descripcion", "dbtsec_descripcion").at(40, 0.5).size(80, 5).bold();

    report::Group& fac = r->addGroup("grpFactura");
    // The key carries location and document type besides the number, so that equal numbers from
    // two locations or two types do not merge into one invoice.
    fac.setKey([rp] {
        return QVariant(rp->str("loc_codigo") + '\x1f' + rp->str("tdo_codigo") + '\x1f' +
                        rp->str("fac_codigo"));
    });
    report::Band& cab = fac.header();
    ArmarColumnas(cab, e.columnas.mid(0, 4));
    cab.element("dbtfac_fecha")->setFormat("dd/mm/yyyy");
    for (const auto& el : cab.elements()) el->bold();

    // The invoice's lines, each with its own notes and returns under it.
    const double sangria = PosicionColumna(e.columnas, "fac_codigo");
    // The sub-report is shifted right by sangria, so page positions must have it subtracted
    // inside. If the number column starts at 13 and a quantity at 142, that quantity's field goes
    // at 129 and still prints under its heading.
    report::Report& lineas =
        cab.subReport("subLineas").at(sangria, 5).size(w - sangria, 0).subReport();
    QList<ColumnaReporte> columnasLinea = {{"", "art_codigo", 20, {}},
                                           {"", "art_descripcion", 75, {}},
                                           {"", "alm_codigo", 10, {}}};
    report::Band& dl = lineas.detail();
    ArmarColumnas(dl, columnasLinea);
    for (const QString campo : {"dfa_cantidad", "dfa_entregadas", "dfa_pendientes"})
        dl.field(campo, "dbt" + campo)
            .setFormat("#,0")
            .at(PosicionColumna(e.columnas, campo) - sangria, 0)
            .size(AnchoColumna(e.columnas, campo), 4.5)
            .setFont(report::Font{.size = 9})
            .alignRight();
    // No article column here, because the rows under a line all concern that line's article.
    report::Report& porLinea = ArmarRetiros(dl, "subRetirosLinea", 10, 5, w - sangria - 10, false);
    report::Report* lp = &lineas;
    report::Report* plp = &porLinea;
    // Combines the current invoice of the outer report with the article of the current line, and
    // so runs one query per printed line. The rows are in place before the nested sub-report
    // prints.
    dl.onBeforePrint([&c, rp, lp, plp] {
        plp->setData(report::Data::fromRows(RetirosYDevoluciones(
            c, rp->str("loc_codigo"), rp->str("tdo_codigo"),
            static_cast<qint64>(rp->value("fac_codigo").toLongLong()), lp->str("art_codigo"))));
    });

    // The list for the whole invoice goes in the group footer, after the lines, and names the
    // article since it mixes several.
    report::Report& porFactura =
        ArmarRetiros(fac.footer(), "subRetirosFactura", sangria, 0, w - sangria, true);
    fac.footer().setHeight(2);
    report::Report* pfp = &porFactura;
    // Both sub-reports are loaded while the header is being prepared, when the outer report stands
    // on this invoice's row. The footer's list is then ready before the footer is reached.
    cab.onBeforePrint([&c, rp, lp, pfp] {
        const QString localidad = rp->str("loc_codigo");
        const QString tdo = rp->str("tdo_codigo");
        const qint64 numero = static_cast<qint64>(rp->value("fac_codigo").toLongLong());
        lp->setData(report::Data::fromRows(LineasDeFactura(c, localidad, tdo, numero)));
        pfp->setData(report::Data::fromRows(RetirosYDevoluciones(c, localidad, tdo, numero)));
    });

    // One row per invoice: everything prints in its group's bands.
    r->detail().setHeight(0).setVisible(false);
    r->setData(facturas);
    return r;
}

std::unique_ptr<CriteriosReporte> ConsultaConduces(db::Connection& c, const FiltroConduces& f)
{
    // The alias fac stands for viewconduces here, not for the invoices table, so fac.con_numero is
    // a note number. Document type comes first in the ordering after the company, then location,
    // date and number, so that the type and note groups of ReporteConduces each stay in one run.
    auto q = std::make_unique<CriteriosReporte>(c, "fac.cia_codigo", gs_cia_codigo);
    // Only what the list prints or breaks on: it may read every note line of a period.
    q->select("select fac.loc_codigo, fac.tdo_codigo, fac.con_numero, fac.con_fecha,\n"
              "       fac.nombre_cliente, fac.fac_fecha, fac.fac_numero, fac.art_codigo,\n"
              "       fac.art_serie, fac.art_descripcion, fac.con_cantidad, tdo.tdo_descripcion")
        .from("viewconduces fac\n"
              "  left join tipos_documentos tdo on tdo.cia_codigo = fac.cia_codigo\n"
              "   and tdo.tdo_codigo = fac.tdo_codigo")
        .igual("fac.loc_codigo", f.loc)
        .igual("fac.tdo_codigo", f.tdo)
        .rangoNumeros("fac.con_numero", f.desde, f.hasta)
        .rangoFechas("fac.con_fecha", f.fechaDesde, f.fechaHasta)
        .igual("fac.clt_codigo", f.clt)
        .igual("fac.art_codigo", f.art)
        .orden("fac.cia_codigo, fac.tdo_codigo, fac.loc_codigo, fac.con_fecha, fac.con_numero,"
               " fac.con_item");
    return q;
}

std::unique_ptr<report::Report> ReporteConduces(const report::Data& datos, EncabezadoReporte e,
                                                bool conSerie)
{
    // Two columns share the title "Fecha" and are told apart by their field: the note's date and
    // the invoice's. conSerie swaps the field of the article column while its width and place stay
    // the same.
    e.columnas = {{"Fecha", "con_fecha", 18, {}},
                  {"Numero", "con_numero", 14, {}},
                  {"Cliente", "nombre_cliente", 50, {}},
                  {"Fecha", "fac_fecha", 18, {}},
                  {"Factura", "fac_numero", 14, {}},
                  {"Articulo", conSerie ? "art_serie" : "art_codigo", 22, {}},
                  {"", "art_descripcion", 46, {}},
                  {"Cantidad", "con_cantidad", 18, report::kMascaraCantidad}};
    auto r = std::make_unique<report::Report>("rptConduces");
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    r->setPreviewMaximized(true);
    ArmarEncabezado(*r, e);
    report::Report* rp = r.get();

    report::Group& tipo = r->addGroup("grpTipo", "tdo_codigo");
    tipo.header().setHeight(6);
    tipo.header().field("tdo_descripcion", "dbttdo_descripcion").at(0, 0.5).size(80, 5).bold();
    tipo.header().field("tdo_codigo", "dbtTdo_codigo").at(82, 0.5).size(15, 5).bold();
    report::Group& nota = r->addGroup("grpConduce");
    // The document type is missing from this key because the enclosing group already breaks on it;
    // location and number tell notes apart within a type.
    nota.setKey([rp] { return QVariant(rp->str("loc_codigo") + '\x1f' + rp->str("con_numero")); });

    ArmarColumnas(r->detail(), e.columnas);
    // The elements exist once ArmarColumnas has run, so their date formats have to be set after
    // it.
    r->detail().element("dbtcon_fecha")->setFormat("dd/mm/yyyy");
    r->detail().element("dbtfac_fecha")->setFormat("dd/mm/yyyy");
    r->setData(datos);
    return r;
}
