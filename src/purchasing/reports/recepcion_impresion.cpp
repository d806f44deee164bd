/*
 * Builds the printed purchase reception: a page header with company and document type, a group
 * header with supplier, order and invoice data, the detail lines, and a summary with totals and
 * signatures. Header texts are fixed from the first row, while detail and summary fields are bound
 * to columns of the data set at the end. The older form, chosen by an option, leaves out the
 * instalment count and the free-goods line. A callback changes the height of the detail band line
 * by line, so it relies on the report's current row.
 */
#include "purchasing/reports/recepcion_impresion.h"

#include "platform/report/format.h"
#include "platform/report/report.h"

std::unique_ptr<report::Report> CrearReporteRecepcion(const QList<db::Row>& filas,
                                                      const OpcionesReporteRecepcion& o)
{
    auto r = std::make_unique<report::Report>("ppReport1");
    // A copy, with an empty Row standing in when there are no rows. Unlike the order builders,
    // this one still returns a report in that case, never null.
    const db::Row h = filas.isEmpty() ? db::Row() : filas.first();
    r->setDocumentName("Recepción de Compras");
    // Full letter height for "C", else half of it: 279.4 / 2 = 139.7. The comparison is
    // case-sensitive, so a lower-case "c" gives the half page.
    r->page().setSize(215.9, h.str("tdo_formato_impresion").trimmed() == "C" ? 279.4 : 139.7);
    r->page().setMargins(6.35);
    // 215.9 less two margins of 6.35 gives 203.2. Positions written as w minus something hang from
    // the right edge, the plain numbers from the left.
    const double w = r->page().bodyWidth();

    auto& cab = r->pageHeader().setHeight(28);
    cab.label(h.str("cia_descripcion"), "lblCompania").at(0, 0).size(w, 6).setFont("Arial", 12).bold().alignCenter();
    cab.label(h.str("cia_slogan"), "lblSlogan").at(0, 6).size(w, 4).alignCenter();
    cab.label(h.str("loc_descripcion"), "lblLocalidad").at(0, 10).size(w, 5).alignCenter();
    cab.label(h.str("tdo_descripcion"), "lblTipo")
        .at(0, 16)
        .size(w - 70, 6)
        .setFont("Arial", 11)
        .bold()
        .underline(o.tituloSubrayado);
    cab.label("Numero:", "lblNumero").at(w - 70, 16).size(18, 6).bold();
    cab.label(h.str("tri_codigo"), "txtNumero").at(w - 52, 16).size(30, 6).bold();
    cab.label("Fecha Imp:", "lblFechaImp").at(w - 60, 0).size(20, 4);
    cab.system(report::SystemValue::PrintDate, "sysFecha").at(w - 40, 0).size(40, 4);
    cab.label("Hora Imp:", "lblHoraImp").at(w - 60, 4).size(20, 4);
    cab.system(report::SystemValue::PrintTime, "sysHora").at(w - 40, 4).size(40, 4);
    // The page number takes the place of %1.
    cab.system(report::SystemValue::PageNumber, "sysPagina").setText("Pag: %1").at(w - 60, 8).size(60, 4);
    // Marks a copy of a document whose printed flag is already "S"; otherwise the label exists but
    // stays hidden.
    cab.label("ReImpresion", "lblReimpresion")
        .at(0, 23)
        .size(40, 5)
        .bold()
        .setVisible(h.str("tri_ind_impresa").trimmed() == "S");

    report::Group& g = r->addGroup("grpRecepcion", "tri_codigo");
    g.setKeepTogether(true);
    auto& gh = g.header().setHeight(46);
    // Here ancho is the width of the value alone, which starts 23 after x; a caption at w - 60
    // with a value of 35 thus ends 2 mm before the right edge. nombre must be unique, which is why
    // the order's date is named FechaOrden beside the document's Fecha.
    auto par = [&](const QString& rotulo, const QString& valor, const QString& nombre, double x,
                   double y, double ancho) {
        gh.label(rotulo, "lbl" + nombre).at(x, y).size(22, 5).bold();
        gh.label(valor, "txt" + nombre).at(x + 23, y).size(ancho, 5);
    };
    const auto fecha = [&](const char* c) { return h.date(c).toString("dd/MM/yyyy"); };
    par("Suplidor", h.str("sup_codigo"), "Suplidor", 0, 0, 30);
    par("Nombre", h.str("sup_nombre"), "Nombre", 60, 0, 80);
    par("Direccion", h.str("sup_direccion"), "Direccion", 0, 5, 110);
    par("Telefono", h.str("sup_telefono"), "Telefono", 0, 10, 30);
    par("Fax", h.str("sup_fax"), "Fax", 60, 10, 30);
    // A reception without an order leaves both the order number and its date blank; the date tests
    // ord_codigo too, so the two appear or vanish together.
    par("Orden No.:", h.isNull("ord_codigo") ? QString() : h.str("ord_codigo"), "Orden", w - 60, 0, 35);
    par("Fecha:", h.isNull("ord_codigo") ? QString() : fecha("ord_fecha"), "FechaOrden", w - 60, 5, 35);
    par("Almacen:", h.str("alm_codigo").trimmed() + " " + h.str("alm_descripcion"), "Almacen", 0, 15, 90);
    par("Factura No.:", h.str("tri_referencia"), "Factura", w - 60, 10, 35);
    par("NCF:", h.str("tri_ncf"), "Ncf", w - 60, 15, 35);
    par("Fecha:", fecha("tri_fecha"), "Fecha", 0, 20, 30);
    par("Vence:", fecha("tri_fecha_vence"), "Vence", 60, 20, 30);
    par("Cond. Pago:", h.str("cpa_descripcion"), "Condicion", w - 60, 20, 35);
    par("Concepto:", h.str("tri_concepto"), "Concepto", 0, 26, w - 80);
    if (!o.formaAntigua)
        par("#Cuota(s):", QString::number(h.integer("tri_cantidad_cuotas")), "Cuotas", w - 60, 26, 35);
    // Top of the column heads. Their x positions and widths are repeated in the detail fields
    // below, so a column has to be moved in both places.
    const double y = 38;
    gh.label("Codigo", "lblCodigo").at(0, y).size(28, 5).bold();
    gh.label("Descripcion", "lblDescripcion").at(29, y).size(62, 5).bold();
    gh.label("Referencia", "lblArtReferencia").at(92, y).size(26, 5).bold();
    gh.label("Cantidad", "lblCantidad").at(119, y).size(18, 5).bold().alignRight();
    gh.label("Costo Unit", "lblCosto").at(138, y).size(20, 5).bold().alignRight();
    gh.label("% Descto", "lblDescuento").at(159, y).size(17, 5).bold().alignRight();
    gh.label("Importe", "lblImporte").at(w - 25, y).size(25, 5).bold().alignRight();

    auto& d = r->detail().setHeight(5);
    d.field("art_codigo", "fldCodigo").at(0, 0).size(28, 5);
    d.field("art_descripcion", "fldDescripcion").at(29, 0).size(62, 5);
    d.field("art_referencia", "fldReferencia").at(92, 0).size(26, 5);
    d.field("dti_cantidad", "fldCantidad").setFormat(report::kMascaraCantidad).at(119, 0).size(18, 5).alignRight();
    d.field("dti_costo_bruto", "fldCosto").setFormat("###,##0.00").at(138, 0).size(20, 5).alignRight();
    d.field("dti_descuento", "fldDescuento").setFormat("###,##0.0000").at(159, 0).size(17, 5).alignRight();
    // Anchored to the right edge: at 203.2 it starts at 178.2, just after the discount column,
    // which ends at 176. A narrower page would make the two overlap.
    d.field("dti_costo_neto", "fldImporte").setFormat("###,##0.00").at(w - 25, 0).size(25, 5).alignRight();
    if (!o.formaAntigua) {
        // The free goods of a line print under it, only when there are any.
        d.setHeight(10);
        report::Element& lbl = d.label("Bonificadas", "lblBonificadas").at(29, 5).size(25, 5).italic();
        report::Element& fld = d.field("dti_cantidad_bonificada", "fldBonificadas")
                                   .setFormat(report::kMascaraCantidad)
                                   .at(55, 5)
                                   .size(18, 5)
                                   .alignRight();
        report::Report* rp = r.get();
        report::Band* banda = &d;
        // Runs before each line. With 3 free units both elements show and the band is 10 high;
        // with 0 they hide and it shrinks to 5, leaving no gap. Both cases must be set, as the
        // elements keep the state of the line before. The captured references and pointers lead to
        // objects in the report, not to locals, so they outlive this function.
        d.onBeforePrint([rp, banda, &lbl, &fld] {
            const bool hay = rp->dbl("dti_cantidad_bonificada") > 0;
            lbl.setVisible(hay);
            fld.setVisible(hay);
            banda->setHeight(hay ? 10 : 5);
        });
    }

    auto& s = r->summary().setHeight(46);
    // rotulos and columnas run in parallel by index, so they must keep the same length and order.
    const QStringList rotulos = {"SubTotal", "Descuento", "Impuesto", "Total"};
    const QStringList columnas = {"tri_costo_bruto", "tri_total_descuento", "tri_total_itbis",
                                  "tri_costo_neto"};
    for (int i = 0; i < rotulos.size(); ++i) {
        s.label(rotulos[i], "lblTot" + QString::number(i)).at(w - 70, 1 + i * 5).size(30, 5).bold();
        // Reads the total straight from a tri_ column of the data instead of adding up the lines
        // as the purchase order does.
        s.field(columnas[i], "fldTot" + QString::number(i))
            .setFormat("###,###,##0.00")
            .at(w - 40, 1 + i * 5)
            .size(40, 5)
            .alignRight();
    }
    // Height of both signature lines. The totals end at 21, the name takes 32 to 37 and the
    // captions end at 44, inside the band's 46.
    const double firmas = 38;
    s.label(o.realizadoPor, "lblRealizadoNombre").at(5, firmas - 6).size(70, 5).alignCenter();
    s.line(5, firmas, 75, firmas, "linRealizado");
    s.label("Realizado Por", "lblRealizado").at(5, firmas + 1).size(70, 5).alignCenter();
    s.line(w - 75, firmas, w - 5, firmas, "linRevisado");
    s.label("Revisado por", "lblRevisado").at(w - 75, firmas + 1).size(70, 5).alignCenter();

    r->setData(report::Data::fromRows(filas));
    return r;
}
