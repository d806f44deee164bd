/*
 * Lays out a quotation on a letter page and returns the report with its rows attached. The first
 * row supplies the heading, the customer data and the totals, while the detail band prints a line
 * for each row. The grouped mode changes the amount column, the description and the totals shown,
 * and a print without prices then hides elements by name. Those late changes rely on the element
 * names given while the bands are built.
 */
#include "sales/reports/cotizaciones_impresion.h"

#include "core/simbolomoneda.h"
#include "invoicing/reports/piezasreporte.h"
#include "platform/report/format.h"
#include "platform/report/report.h"
#include "sales/cotizaciones.h"

namespace {

// Reads a flag column. Outer blanks and letter case don't matter, so " s " counts as set, while an
// empty value or anything other than S counts as off.
bool marca(const db::Row& h, const char* columna)
{
    return h.str(QString::fromLatin1(columna)).trimmed().toUpper() == "S";
}

}  // namespace

// Heading and totals are taken once from the first row, so the rows must all belong to one
// quotation. The value callbacks set below can run after this function has returned; they capture
// only the raw report pointer, which stays good when the unique_ptr is moved to the caller, and
// must not capture h, o or another local reference.
std::unique_ptr<report::Report> CrearReporteCotizacion(const QList<db::Row>& filas,
                                                       const OpcionesImpresionCotizacion& o)
{
    if (filas.isEmpty()) return nullptr;
    const db::Row& h = filas.first();
    const QString mon = SimboloMoneda(o.moneda);
    auto r = std::make_unique<report::Report>("repCotizacion");
    report::Report* rp = r.get();
    r->page().letter();
    r->page().setMargins(6.35);
    const double w = r->page().bodyWidth();

    // ---- Header ----
    auto& cab = r->pageHeader().setHeight(72);
    auto& logo = cab.image("imgLogo").at(0, 0).size(30, 18).setFit(report::ImageFit::Proportional);
    const bool conLogo = marca(h, "tdo_ind_logo");
    logo.setVisible(conLogo);
    if (conLogo) logo.setImageFile(h.str("loc_logo").trimmed());
    const bool encabezados = marca(h, "tdo_ind_encabezados");
    const QList<QPair<QString, QString>> lineasLocalidad = {
        {"lblloc_descripcion", h.str("loc_descripcion").trimmed()},
        {"lblloc_direccion", h.str("loc_direccion").trimmed()},
        {"lblloc_telefono", "Teléfono: " + h.str("loc_telefono").trimmed()},
        {"lblloc_email", "e-mail: " + h.str("loc_email").trimmed()},
    };
    // The text starts 32 from the left and its width leaves 32 on the right, so it is centred on
    // the page and clears the 30-wide logo. Four rows of 4.5 end at 18, just above the title at
    // 19.
    for (int i = 0; i < lineasLocalidad.size(); ++i)
        cab.label(lineasLocalidad[i].second, lineasLocalidad[i].first)
            .at(32, i * 4.5)
            .size(w - 64, 4.5)
            .alignCenter()
            .setVisible(encabezados);
    auto& titulo = cab.label(h.str("tdo_descripcion").trimmed(), "lbltdo_descripcion")
                       .at(0, 19)
                       .size(w, 6)
                       .setFont("Arial", 12)
                       .bold()
                       .alignCenter();
    if (o.tituloSubrayado) titulo.underline();

    const double mitad = w / 2;
    // Each pair fills half of the body. The caption takes 24, the value starts at 25 and its box
    // ends 2 short of the half, which keeps the left column off the right one.
    auto fila = [&](double x, double y, const QString& rotulo, const QString& valor,
                    const QString& nombre) {
        cab.label(rotulo, "lbl" + nombre).at(x, y).size(24, 4.5).bold();
        cab.label(valor, "val" + nombre).at(x + 25, y).size(mitad - 27, 4.5);
    };
    fila(0, 27, "Cotizado a:", h.str("clt_nombres").trimmed(), "Cliente");
    fila(0, 31.5, "Direccion:", h.str("clt_direccion").trimmed(), "Direccion");
    fila(0, 36, "Telefono:", h.str("clt_telefono").trimmed(), "Telefono");
    fila(0, 40.5, "Contacto:", h.str("clt_contacto").trimmed(), "Contacto");
    fila(mitad, 27, "Numero:", report::formatNumber(h.dbl("cot_codigo"), "#####0"), "Numero");
    fila(mitad, 31.5, "Fecha:", h.date("cot_fecha").toString("dd/MM/yyyy"), "Fecha");
    fila(mitad, 36, "Vendedor:",
         h.str("ven_codigo").trimmed() + " " + h.str("ven_nombre").trimmed(), "Vendedor");
    // The outer trim removes the joining space when the code or the name is blank.
    fila(mitad, 40.5, "Referido por:",
         QString(o.referidoCodigo.trimmed() + " " + o.referidoNombre.trimmed()).trimmed(),
         "Referido");
    fila(mitad, 45, "Condicion:",
         h.str("cpa_codigo").trimmed() + " " + h.str("cpa_descripcion").trimmed(), "Condicion");
    cab.label("Comentario: " + h.str("cot_concepto").trimmed(), "lblComentario")
        .at(0, 50)
        .size(w, 9)
        .setWordWrap(true);
    cab.line(0, 62, w, 62, "linColumnas");

    // ---- Lines ----
    // The grouped mode with the tax shown prints each line before tax.
    const bool itbis = o.agrupado && marca(h, "par_itbis_cotizacion");
    const QString importe = itbis ? "dco_bruto" : "dco_neto";
    auto& d = r->detail().setHeight(9);
    // The six fixed widths add up to 170 and another 6 is held back, so Importe gets w - 176;
    // changing a width means changing that figure too.
    piezas::Columnas(cab, 64, d,
                     {{"Producto", "art_codigo", {}, 24, false},
                      {"Descripcion", "art_descripcion", {}, 62, false},
                      {"Cantidad", "dco_cantidad", report::kMascaraMonto, 20, true},
                      {"Precio", "dco_precio", report::kMascaraMonto, 24, true},
                      {"Descuento", "dco_monto_descuento", report::kMascaraMonto, 20, true},
                      {"ITBIS", "dco_impuesto", report::kMascaraMonto, 20, true},
                      {"Importe", importe, report::kMascaraMonto, w - 176, true}});
    auto& desc = r->el("fld_art_descripcion");
    auto& desc2 = d.field("art_descripcion", "fld_art_descripcion2").at(desc.x(), 4.5).size(62, 4.5);
    if (o.agrupado) {
        desc2.setVisible(false);
    } else {
        // Both fields split the same description, one taking the first part and the other the
        // second, on the two 4.5 rows of the 9-high band. The split is made for the row the report
        // is on when it asks for the value.
        desc.setValue([rp] {
            return cotizacion::DescripcionEnDosLineas(rp->str("art_descripcion")).first;
        });
        desc2.setValue([rp] {
            return cotizacion::DescripcionEnDosLineas(rp->str("art_descripcion")).second;
        });
    }

    // ---- Totals ----
    auto& g = r->addGroup("grpCotizacion", "cot_codigo");
    g.header().setHeight(0).setVisible(o.agrupado);
    g.footer().setHeight(0).setVisible(o.agrupado);
    auto& pie = r->summary().setHeight(48);
    // A rate of 10 gives "10.00% Descuento" and the currency; at zero or below the caption carries
    // no rate.
    const double pd = h.dbl("cot_porciento_descuento");
    const QString rotuloDescuento =
        pd > 0 ? QString(report::formatNumber(pd, "##0.00") + "% Descuento " + mon)
               : QString("Descuento " + mon);
    struct Total {
        QString nombre, rotulo, columna;
    };
    const QList<Total> totales = {
        {"Bruto", QString(o.agrupado ? "Subtotal " : "Monto Cotizado ") + mon, "cot_bruto"},
        {"Descuento", rotuloDescuento, "cot_monto_descuento"},
        {"Subtotal", "SubTotal " + mon, "cot_subtotal"},
        {"Itbis", "Impuesto " + mon, "cot_impuesto"},
        {"Neto", QString(o.agrupado ? " Total Neto " : "Total Neto ") + mon, "cot_neto"},
    };
    for (int i = 0; i < totales.size(); ++i) {
        const Total& t = totales[i];
        // Rows are 5 apart, starting at 1, and the last one ends at 25.5, above the footer message
        // at 27. A total hidden further down keeps its place, so it leaves a gap and the others
        // don't move up.
        pie.label(t.rotulo, "lblTot" + t.nombre).at(w - 90, 1 + i * 5).size(50, 4.5).bold();
        pie.label(piezas::Monto(h.dbl(t.columna)), "valTot" + t.nombre)
            .at(w - 38, 1 + i * 5)
            .size(38, 4.5)
            .alignRight();
    }
    auto ver = [&r](const QString& nombre, bool si) {
        r->el("lblTot" + nombre).setVisible(si);
        r->el("valTot" + nombre).setVisible(si);
    };
    if (o.agrupado) {
        ver("Descuento", marca(h, "par_descuento_cotizacion"));
        ver("Bruto", itbis);
        ver("Itbis", itbis);
    }
    pie.label(h.str("tdo_msg_pie_pagina"), "lblPie").at(0, 27).size(w, 9).setWordWrap(true);
    piezas::Firmas(pie, {"Realizado Por", "Revisado Por"}, w, 44);

    // Without prices only the quantities, the line's own figures and the subtotal remain.
    if (!o.imprimirPrecio) {
        r->el("lbl_dco_precio").setVisible(false);
        r->el("lbl_" + importe).setVisible(false);
        r->el("fld_" + importe).setVisible(false);
        for (const char* t : {"Bruto", "Descuento", "Itbis", "Neto"}) ver(t, false);
    }

    r->setPreviewMaximized(true);
    r->setDocumentName(h.str("tdo_descripcion").trimmed() + " " +
                       report::formatNumber(h.dbl("cot_codigo"), "#####0"));
    r->setData(report::Data::fromRows(filas));
    return r;
}
