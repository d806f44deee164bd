/*
 * Builds the printed customer order on a letter page, with company, customer and document data in
 * the page header, a line per row in the detail band, and the totals in the footer of a group on
 * ped_codigo. Everything except the detail lines is read once, from the first row. The rows are
 * attached near the end and the finished report goes to the caller.
 */
#include "sales/reports/pedidos_impresion.h"

#include "invoicing/reports/piezasreporte.h"
#include "platform/report/format.h"
#include "platform/report/report.h"

namespace {

QString numero(const db::Row& h, const QString& columna)
{
    return report::formatNumber(h.dbl(columna), "#####0");
}

}  // namespace

// The rows must belong to a single order: a second ped_codigo would start a new page, but the
// header and totals would still show the first order's figures. An empty list has to return before
// first() is called, since Qt leaves that undefined on an empty list.
std::unique_ptr<report::Report> CrearReportePedido(const QList<db::Row>& filas)
{
    if (filas.isEmpty()) return nullptr;
    const db::Row& h = filas.first();
    auto r = std::make_unique<report::Report>("repPedidos");
    r->page().letter();
    r->page().setMargins(6.35);
    const double w = r->page().bodyWidth();

    auto& cab = r->pageHeader().setHeight(66);
    cab.label(h.str("cia_descripcion"), "lblcia_descripcion")
        .at(0, 0)
        .size(w, 6)
        .setFont("Arial", 12)
        .bold()
        .alignCenter();
    cab.label(h.str("cia_slogan"), "lblcia_slogan").at(0, 6).size(w, 4.5).alignCenter().italic();
    cab.label(h.str("loc_descripcion"), "lblloc_descripcion").at(0, 10.5).size(w, 4.5).alignCenter();
    cab.label(h.str("loc_direccion"), "lblloc_direccion").at(0, 15).size(w, 4.5).alignCenter();
    cab.label("Teléfono: " + h.str("loc_telefono").trimmed(), "lblloc_telefono")
        .at(0, 19.5)
        .size(w, 4.5)
        .alignCenter();
    piezas::DatosDocumento(cab, h.str("tdo_descripcion"), numero(h, "ped_codigo"),
                           h.date("ped_fecha"), w - 70, 26);
    // The customer as the master keeps it.
    const double ancho = w - 75;
    // The outer trim drops the joining space when either part is blank, so a customer without
    // surnames prints just the names.
    const QString nombre =
        QString(h.str("cliente_nombres").trimmed() + " " + h.str("cliente_apellidos").trimmed())
            .trimmed();
    cab.label("Nombre: " + nombre, "lblnombre").at(0, 26).size(ancho, 4.5);
    cab.label("Direccion: " + h.str("cliente_direccion").trimmed(), "lbldireccion")
        .at(0, 30.5)
        .size(ancho, 4.5);
    cab.label("Telefono: " + h.str("cliente_telefono").trimmed(), "lbltelefono")
        .at(0, 35)
        .size(ancho, 4.5);
    cab.label("Vendedor: " + h.str("ven_codigo").trimmed() + "  " + h.str("ven_nombre").trimmed(),
              "lblvendedor")
        .at(0, 39.5)
        .size(ancho, 4.5);
    // The reference number is added only when there is a reference type; without one the line
    // stops after its caption.
    const QString referencia = h.str("tdo_codigo_referencia").trimmed();
    cab.label("Referencia: " + referencia + (referencia.isEmpty() ? QString()
                                                                  : "  No. Referencia: " +
                                                                        numero(h, "ped_codigo_referencia")),
              "lblreferencia")
        .at(0, 44)
        .size(w, 4.5);
    cab.label("Concepto: " + h.str("ped_concepto").trimmed(), "lblconcepto")
        .at(0, 48.5)
        .size(w, 4.5);
    cab.line(0, 55, w, 55, "linColumnas");
    auto& d = r->detail().setHeight(4.5);
    // The seven fixed widths add up to 176 and another 7 is held back, hence w - 183 for Importe.
    piezas::Columnas(cab, 57, d,
                     {{"Producto", "art_codigo", {}, 22, false},
                      {"Descripción", "art_descripcion", {}, 58, false},
                      {"Referencia", "art_referencia", {}, 20, false},
                      {"Cantidad", "dpe_cantidad", report::kMascaraMonto, 18, true},
                      {"Precio", "dpe_precio", report::kMascaraMonto, 22, true},
                      {"Desc.", "dpe_descuento", report::kMascaraMonto, 16, true},
                      {"Itbis", "dpe_impuesto", report::kMascaraMonto, 20, true},
                      {"Importe", "dpe_neto", report::kMascaraMonto, w - 183, true}});

    auto& g = r->addGroup("grpPedido", "ped_codigo").setNewPage(true);
    auto& gf = g.footer().setHeight(34);
    const QList<QPair<QString, QString>> totales = {{"SubTotal", "ped_bruto"},
                                                    {"Descuento", "ped_descuento"},
                                                    {"Itbis", "ped_impuesto"},
                                                    {"Total", "ped_neto"}};
    // The column name also forms the element names, such as lblped_bruto and valped_bruto. The
    // four rows end at 20.5, clear of the message at 22.
    for (int i = 0; i < totales.size(); ++i) {
        gf.label(totales[i].first, "lbl" + totales[i].second)
            .at(w - 80, 1 + i * 5)
            .size(40, 4.5)
            .bold();
        gf.label(piezas::Monto(h.dbl(totales[i].second)), "val" + totales[i].second)
            .at(w - 38, 1 + i * 5)
            .size(38, 4.5)
            .alignRight();
    }
    gf.label(h.str("tdo_msg_pie_pagina"), "lblPie").at(0, 22).size(w, 9).setWordWrap(true);
    // The signatures sit in the page footer and not in the group footer, so their place doesn't
    // depend on how many lines the order has.
    piezas::Firmas(r->pageFooter().setHeight(14), {"Realizado Por", "Firma del Cliente"}, w, 7);

    r->setPreviewMaximized(true);
    r->setDocumentName(h.str("tdo_descripcion").trimmed() + " " + numero(h, "ped_codigo"));
    r->setData(report::Data::fromRows(filas));
    return r;
}
