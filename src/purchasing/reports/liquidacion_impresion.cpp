/*
 * Lays out an import settlement on a wide page from rows that carry both the document's header and
 * one article line each. The first row fills the page header, in four blocks of captions and
 * values, while the detail band is bound by column name to all the rows. A single table of columns
 * drives the captions, the detail fields and their positions, so the two cannot drift apart. The
 * caller decides whether sale prices are shown.
 */
#include "purchasing/reports/liquidacion_impresion.h"

#include "platform/report/format.h"
#include "platform/report/report.h"

namespace {

// Height of one text row, shared by header blocks, column captions and detail. The page header's
// 64 is not derived from it: the longest block has nine rows from 20, ending at 20 + 9 x 4 = 56,
// but with 5 it would end at 65 and overrun the band.
constexpr double kLineaLiq = 4;

QString textoLiq(const db::Row& h, const char* columna)
{
    return h.str(QString::fromLatin1(columna)).trimmed();
}

}  // namespace

// Returns null for an empty list, so the caller must test the result before using it. Expects the
// rows of one settlement, since the page header comes from the first row even though the lines are
// grouped by liq_numero.
std::unique_ptr<report::Report> CrearReporteLiquidacion(const QList<db::Row>& filas,
                                                        bool conPrecios)
{
    // Must come before first(), which may not be called on an empty list.
    if (filas.isEmpty()) return nullptr;
    const db::Row& h = filas.first();
    auto r = std::make_unique<report::Report>("repLiquidacion");
    r->page().setSize(330.2, 279.4);
    r->page().setMargins(0);
    const double w = r->page().bodyWidth();

    auto& cab = r->pageHeader().setHeight(64);
    cab.label(textoLiq(h, "cia_descripcion"), "lblcia_descripcion")
        .at(0, 2)
        .size(w, 6)
        .alignCenter()
        .bold();
    cab.label(textoLiq(h, "cia_slogan"), "lblcia_slogan").at(0, 8).size(w, kLineaLiq).alignCenter();
    cab.label(textoLiq(h, "tdo_descripcion"), "lbltdo_descripcion")
        .at(0, 13)
        .size(w, 5)
        .alignCenter()
        .bold();
    cab.label("Pagina: ", "lblPagina").at(w - 40, 2).size(16, kLineaLiq);
    cab.system(report::SystemValue::PageNumber, "sysPagina").at(w - 24, 2).size(20, kLineaLiq);

    // Caption and value pairs, one block per column of the header.
    auto bloque = [&](double x, double ancho, const QList<QPair<QString, QString>>& datos,
                      const QString& prefijo) {
        // Each block starts at the same height and moves down one row per pair, splitting its
        // width 45% for the caption and 55% for the value: 31.5 and 38.5 for a width of 70. The
        // counter makes names such as lblDoc1 and valDoc1, so inserting a pair renames those after
        // it.
        double y = 20;
        int i = 0;
        for (const auto& [rotulo, valor] : datos) {
            const QString n = prefijo + QString::number(++i);
            cab.label(rotulo, "lbl" + n).at(x, y).size(ancho * 0.45, kLineaLiq).bold();
            cab.label(valor, "val" + n).at(x + ancho * 0.45, y).size(ancho * 0.55, kLineaLiq);
            y += kLineaLiq;
        }
    };
    // Header amounts are put in labels, which hold plain text, so they are formatted here; the
    // detail fields get a mask instead and stay bound to their column.
    auto monto = [&](const char* c) { return report::formatNumber(h.dbl(QString::fromLatin1(c)), report::kMascaraMonto); };
    auto fecha = [&](const char* c) {
        return h.date(QString::fromLatin1(c)).toString("dd/MM/yyyy");
    };
    bloque(2, 70,
           {{"Numero.................:", textoLiq(h, "liq_numero")},
            {"Fecha.....................:", fecha("liq_fecha")},
            {"Factura No............:", textoLiq(h, "liq_numero_factura")},
            {"Fecha Factura......:", fecha("liq_fecha_factura")},
            {"Importacion No....:", textoLiq(h, "liq_numero_importacion")}},
           "Doc");
    bloque(76, 100,
           {{"Suplidor................:", textoLiq(h, "sup_nombre")},
            {"Direccion..............:", textoLiq(h, "sup_direccion")},
            {"Telefono................:", textoLiq(h, "sup_telefono")},
            {"Representante......:", textoLiq(h, "sup_contacto")},
            {"Datos transporte..:", textoLiq(h, "liq_datos_transporte")}},
           "Sup");
    bloque(180, 70,
           {{"Prima: ", monto("mon_tasa")},
            {"Costo FOB: ", monto("liq_costo_fob")},
            {"Costo de Embarque: ", monto("liq_costo_flete")},
            {"Valor C & F: ", monto("liq_costo_cf")},
            {"Otros Gastos US$", monto("liq_otro_costo")}},
           "Us");
    bloque(254, 74,
           {{"Valor RD$: ", monto("liq_subtotal")},
            {"Impuestos Aduanales: ", monto("liq_impuestos_aduanales")},
            {"Gastos Aduanales: ", monto("liq_gastos_aduana")},
            {"Gastos de Seguro: ", monto("liq_seguro")},
            {"Gastos Financieros: ", monto("liq_gastos_financieros")},
            {"Serv. Aduanero RD$: ", monto("liq_gasto_ley")},
            {"O. Gastos RD$: ", monto("liq_otros_gastos")},
            {"Total RD$: ", monto("liq_total")},
            {"ITBIS PAGADO RD$", monto("liq_itbis")}},
           "Rd");

    // Two-line column heads over the detail fields.
    struct ColumnaLiq {
        // campo is both the row column to print and the ending of the three item names. An empty
        // formato marks a text column, left without mask or right alignment.
        QString arriba, abajo, campo, formato;
        double ancho;
        // Marks a sale price, shown only when conPrecios is set.
        bool precio;
    };
    // The widths fill the page: they add up to 313, and with the start at 1 and the 16 gaps
    // between 17 columns the last one ends at 330 of 330.2. Widening or adding a column means
    // taking the room from another.
    const QList<ColumnaLiq> cols = {
        {"DESCRIPCION", {}, "art_descripcion", {}, 46, false},
        {"REREFENCIA", {}, "art_codigo", {}, 22, false},
        {"CANT.", {}, "lid_cantidad", "###,##0", 13, false},
        {"FOB US$", "UNIT", "lid_costo_fob", "###,##0.0000", 17, false},
        {"FLETE US$", "UNIT", "lid_costo_flete", report::kMascaraMonto, 16, false},
        {"C&F US$", "UNIT", "lid_costo_cf", report::kMascaraMonto, 16, false},
        {"OTROS", "GAST. US$", "lid_otro_costo", report::kMascaraMonto, 16, false},
        {"TOTAL", "US$", "lid_total_us", report::kMascaraMonto, 16, false},
        {"TOTAL", "RD$", "lid_subtotal", report::kMascaraMonto, 18, false},
        {"IMP. RD$", "UNIT.", "lid_imp_adu_unitario", report::kMascaraMonto, 16, false},
        {"GASTOS", "ADUANA", "lid_gastos_aduana", report::kMascaraMonto, 15, false},
        {"OTROS", "GASTOS RD$", "lid_otros_gastos", report::kMascaraMonto, 18, false},
        {"SEGURO", {}, "lid_seguro", report::kMascaraMonto, 15, false},
        {"GAST/FIN", {}, "lid_gastos_financieros", report::kMascaraMonto, 15, false},
        {"COSTO", "UNIT RD$", "lid_costo_unitario", report::kMascaraMonto, 18, false},
        {"PRECIO", "POR MAYOR", "lid_otro_precio", report::kMascaraMonto, 18, true},
        {"PRECIO", "DETALLE", "lid_precio", report::kMascaraMonto, 18, true}};
    auto& g = r->addGroup("grpLiquidacion", "liq_numero");
    auto& gh = g.header().setHeight(2 * kLineaLiq + 2);
    auto& det = r->detail().setHeight(kLineaLiq);
    double x = 1;
    for (const ColumnaLiq& c : cols) {
        // Hidden columns are still created and still take their width. The price columns come
        // last, so hiding them leaves blank space at the right, from 293 on, and no hole in the
        // table; a price column placed earlier would leave one.
        const bool visible = !c.precio || conPrecios;
        auto& a = gh.label(c.arriba, "lblA_" + c.campo).at(x, 0).size(c.ancho, kLineaLiq).bold();
        auto& b = gh.label(c.abajo, "lblB_" + c.campo)
                      .at(x, kLineaLiq)
                      .size(c.ancho, kLineaLiq)
                      .bold();
        auto& f = det.field(c.campo, "fld_" + c.campo).at(x, 0).size(c.ancho, kLineaLiq);
        // Captions are aligned along with their field so that both stay over the figures.
        if (!c.formato.isEmpty()) {
            f.setFormat(c.formato);
            f.alignRight();
            a.alignRight();
            b.alignRight();
        }
        a.setVisible(visible);
        b.setVisible(visible);
        f.setVisible(visible);
        x += c.ancho + 1;
    }
    gh.line(0, 2 * kLineaLiq + 1, w, 2 * kLineaLiq + 1, "linColumnas");

    auto& gf = g.footer().setHeight(kLineaLiq + 2);
    gf.label("TOTAL DE ITEMS :", "lblTotalItems").at(2, 1).size(36, kLineaLiq).bold();
    // Counts the detail lines; the reset makes the count start again with each settlement number.
    gf.calc(report::CalcKind::Count, "lid_item", "calcTotalItems")
        .at(40, 1)
        .size(24, kLineaLiq)
        .setFormat("###,###,##0")
        .setReset(report::ResetOn::Group, "grpLiquidacion");

    r->pageFooter().setHeight(kLineaLiq + 2).label("Lq.", "lblLq").at(2, 1).size(20, kLineaLiq);

    r->setPreviewMaximized(true);
    r->setDocumentName(textoLiq(h, "tdo_descripcion") + " " + textoLiq(h, "liq_numero"));
    r->setData(report::Data::fromRows(filas));
    return r;
}
