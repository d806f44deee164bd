/*
 * Builds the half-letter printout of one sales return from rows that repeat the return's own data
 * on each article line. Heading, customer and receipt texts are read from the first row and fixed
 * as labels, while the detail fields and the closing sums follow the rows. The data is attached
 * last, once the bands are laid out, and ownership of the report passes to the caller.
 */
#include "invoicing/reports/reportedevoluciones.h"

#include "platform/report/format.h"
#include "platform/report/report.h"

std::unique_ptr<report::Report> CrearReporteDevolucion(const QList<db::Row>& lineas,
                                                       const QString& nombreCliente,
                                                       const QString& realizadaPor)
{
    auto r = std::make_unique<report::Report>("repDevoluciones");
    // An empty row stands in when there are no lines, because first() must not be called on an
    // empty list.
    const db::Row h = lineas.isEmpty() ? db::Row() : lineas.first();
    r->setDocumentName("Devoluciones de Ventas");
    r->page().setSize(215.9, 139.7);
    r->page().setMargins(6.35);
    const double w = r->page().bodyWidth();
    const QString kMonto = "#,###,##0.00";

    auto& cab = r->pageHeader().setHeight(62);
    // The issuer is the company; the location is where it was issued.
    cab.label(h.str("cia_descripcion"), "lblCompania").at(0, 0).size(w, 6).setFont("Arial", 12).bold().alignCenter();
    cab.label(h.str("loc_descripcion") + (h.str("loc_direccion").trimmed().isEmpty()
                                              ? QString()
                                              : "  -  " + h.str("loc_direccion").trimmed()),
              "lblDireccion")
        .at(0, 6).size(w, 5).alignCenter();
    // A credit note with a fiscal number carries its issuer's RNC.
    const QString ncf = h.str("dev_ncf").trimmed();
    // The RNC joins the telephone text when both the return's fiscal number and the company's RNC
    // are present; if either is blank, the line ends after the telephone.
    const QString rnc = h.str("cia_rnc").trimmed();
    cab.label("Teléfono: " + h.str("loc_telefono") +
                  (ncf.isEmpty() || rnc.isEmpty() ? QString() : "   RNC: " + rnc),
              "lblTelefono")
        .at(0, 11).size(w, 5).alignCenter();
    cab.label("Fecha:", "lblFechaImp").at(w - 50, 0).size(14, 5);
    cab.system(report::SystemValue::PrintDate, "sysFecha").at(w - 35, 0).size(35, 5);
    cab.label("Hora:", "lblHoraImp").at(w - 50, 5).size(14, 5);
    cab.system(report::SystemValue::PrintTime, "sysHora").at(w - 35, 5).size(35, 5);
    cab.system(report::SystemValue::PageNumber, "sysPagina").setText("Pagina: %1").at(w - 50, 10).size(50, 5);
    cab.line(0, 17, w, 17, "linArriba");
    cab.label("DEVOLUCION DE VENTAS", "lblTitulo").at(0, 18).size(w, 6).setFont("Arial", 11).bold().alignCenter();

    // Puts a bold caption 28 wide at x and its value at x + 29, naming the two "lbl" and "txt"
    // plus nombre. At x 145 the value therefore starts at 174.
    auto par = [&](const QString& rotulo, const QString& valor, const QString& nombre, double x,
                   double y, double ancho) {
        cab.label(rotulo, "lbl" + nombre).at(x, y).size(28, 5).bold();
        cab.label(valor, "txt" + nombre).at(x + 29, y).size(ancho, 5);
    };
    par("Cliente:", h.str("clt_codigo").trimmed() + "  " + nombreCliente, "Cliente", 0, 26, 110);
    par("Devolucion No.:", h.str("dev_codigo"), "Devolucion", 145, 26, 30);
    par("Fecha:", h.date("dev_fecha").toString("dd/MM/yyyy"), "FechaDev", 145, 31, 30);
    par("Factura No.:", h.str("fac_codigo_referencia"), "Factura", 0, 31, 40);
    cab.label(ncf.isEmpty() ? QString() : "NCF: " + ncf, "lblncf").at(75, 31).size(60, 5);
    // A credit note names the receipt it modifies.
    const QString modificado = h.str("ncf_modificado").trimmed();
    // Needs the return's own fiscal number as well as the modified one. The label sits at y 41,
    // between the concept at 36 and the rule at 48.
    cab.label(ncf.isEmpty() || modificado.isEmpty() ? QString() : "NCF Modificado: " + modificado,
              "lblncfmodificado")
        .at(75, 41).size(w - 75, 5);
    par("Concepto:", h.str("dev_concepto"), "Concepto", 0, 36, w - 30);
    cab.line(0, 48, w, 48, "linColumnas");
    const double y = 50;
    cab.label("Articulo", "lblArticulo").at(0, y).size(30, 5).bold();
    cab.label("Descripcion", "lblDescripcion").at(31, y).size(90, 5).bold();
    cab.label("Cantidad", "lblCantidad").at(122, y).size(22, 5).bold().alignRight();
    cab.label("Precio", "lblPrecio").at(146, y).size(25, 5).bold().alignRight();
    cab.label("Importe", "lblImporte").at(w - 28, y).size(28, 5).bold().alignRight();
    cab.line(0, 56, w, 56, "linDetalle");

    auto& d = r->detail().setHeight(5);
    d.field("art_codigo", "fldArticulo").at(0, 0).size(30, 5);
    d.field("art_descripcion", "fldDescripcion").at(31, 0).size(90, 5);
    d.field("dde_cantidad", "fldCantidad").setFormat(report::kMascaraCantidad).at(122, 0).size(22, 5).alignRight();
    d.field("dde_precio", "fldPrecio").setFormat(kMonto).at(146, 0).size(25, 5).alignRight();
    // The amount column is the line's gross, dde_bruto, so discount and tax show up in the summary
    // and not beside the articles.
    d.field("dde_bruto", "fldBruto").setFormat(kMonto).at(w - 28, 0).size(28, 5).alignRight();

    auto& s = r->summary().setHeight(26);
    s.line(w - 90, 1, w, 1, "linTotal1");
    s.line(w - 90, 2, w, 2, "linTotal2");
    // The two lists are paired by index: a caption and its column must stay at the same position
    // in both.
    const QStringList rotulos = {"Valor Bruto", "Descuento", "Impuesto", "Valor Neto"};
    const QStringList columnas = {"dde_bruto", "dde_descuento", "dde_impuesto", "dde_neto"};
    for (int i = 0; i < rotulos.size(); ++i) {
        s.label(rotulos[i], "lbl" + columnas[i]).at(w - 90, 4 + i * 5).size(40, 5).bold();
        // Sums the column over the rows instead of reading a stored total. The four rows start at
        // 4, 9, 14 and 19, so the last ends at 24 inside the band's 26; a fifth would need a
        // taller band.
        s.calc(report::CalcKind::Sum, columnas[i], "cal" + columnas[i])
            .setFormat("##,###,##0.00")
            .at(w - 45, 4 + i * 5)
            .size(45, 5)
            .alignRight();
    }

    auto& pie = r->pageFooter().setHeight(14);
    pie.label(realizadaPor, "lblusuario").at(5, 0).size(60, 5).alignCenter();
    pie.line(5, 6, 65, 6, "linRealizada");
    pie.label("Realizada Por", "lblRealizada").at(5, 7).size(60, 5).alignCenter();
    pie.line(w - 65, 6, w - 5, 6, "linRecibido");
    pie.label("Recibido Por", "lblRecibido").at(w - 65, 7).size(60, 5).alignCenter();

    r->setData(report::Data::fromRows(lineas));
    return r;
}
