/*
 * Reads one purchase return as a flat list of rows and lays it out as a printable form. The query
 * repeats the company, location, supplier and document data on each line's row, so the layout
 * takes its headings from the first row and its detail from all of them. Headings are fixed texts
 * set while the report is built; detail cells and totals are bound to columns by name, so the
 * aliases and column names selected by the query must match those the layout asks for.
 */
#include "purchasing/reports/devolucion_impresion.h"

#include "core/context/globals.h"
#include "platform/db/query.h"
#include "platform/report/data.h"
#include "platform/report/report.h"

// Runs in the working company and location held in the globals, so the same type and number can
// give another document once that context changes. The lines are inner joined: a return stored
// without lines yields no rows, just as one that does not exist.
QList<db::Row> LeerDevolucionReporte(db::Connection& c, const QString& tdo_codigo, qint64 numero)
{
    db::Query q(c);
    // The left joins keep a line printable when its article, supplier, type or location is gone;
    // the text columns then come back null. The article is matched on inventory type as well as
    // code: dropping tpi_codigo could match one line to several articles, printing it twice and
    // adding it twice to the totals. Each piece after the first opens with a blank, so the words
    // stay apart when joined.
    q.sql("select cia.cia_descripcion, loc.loc_descripcion, loc.loc_direccion, loc.loc_telefono,")
        .sql("       loc.loc_fax, tri.*, sup.sup_nombre, sup.sup_direccion, sup.sup_telefono,")
        .sql("       sup.sup_fax, tdo.tdo_descripcion, dti.dti_item, dti.art_codigo,")
        .sql("       dti.dti_cantidad, dti.dti_costo_unitario, dti.dti_costo_total,")
        .sql("       dti.dti_monto_descuento, dti.dti_monto_itbis, dti.dti_costo_neto,")
        .sql("       art.art_descripcion, art.art_referencia")
        .sql("  from transacciones_inv tri")
        .sql("  join companias cia on cia.cia_codigo = tri.cia_codigo")
        .sql("  left join localidades loc on loc.cia_codigo = tri.cia_codigo")
        .sql("       and loc.loc_codigo = tri.loc_codigo")
        .sql("  left join suplidores sup on sup.cia_codigo = tri.cia_codigo")
        .sql("       and sup.sup_codigo = tri.sup_codigo")
        .sql("  left join tipos_documentos tdo on tdo.cia_codigo = tri.cia_codigo")
        .sql("       and tdo.tdo_codigo = tri.tdo_codigo")
        .sql("  join transacciones_inv_detalle dti on dti.cia_codigo = tri.cia_codigo")
        .sql("       and dti.loc_codigo = tri.loc_codigo and dti.tdo_codigo = tri.tdo_codigo")
        .sql("       and dti.tri_codigo = tri.tri_codigo")
        .sql("  left join articulos art on art.cia_codigo = dti.cia_codigo")
        .sql("       and art.tpi_codigo = dti.tpi_codigo and art.art_codigo = dti.art_codigo")
        .sql(" where tri.cia_codigo = :cia and tri.loc_codigo = :loc")
        .sql("   and tri.tdo_codigo = :tdo and tri.tri_codigo = :num")
        .sql(" order by dti.dti_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", numero)
        .open();
    return q.rows();
}

// Expects the rows of a single return: the page header shows the first row's document and the
// summary adds up all rows given, so rows of two returns would share one heading and one total.
std::unique_ptr<report::Report> CrearReporteDevolucionCompra(const QList<db::Row>& filas,
                                                             const OpcionesReporteDevolucion& o)
{
    auto r = std::make_unique<report::Report>("ppReport1");
    // An empty list still produces a report, its headings read from a default row; a caller
    // wanting no printout for a missing return has to test the rows first.
    const db::Row h = filas.isEmpty() ? db::Row() : filas.first();
    r->setDocumentName("Devoluciones de Compras");
    r->page().setSize(215.9, 139.7);
    r->page().setMargins(6.35);
    const double w = r->page().bodyWidth();

    auto& cab = r->pageHeader().setHeight(30);
    cab.label(h.str("cia_descripcion"), "lblCompania").at(0, 0).size(w, 6).setFont("Arial", 12).bold().alignCenter();
    cab.label(h.str("loc_descripcion"), "lblLocalidad").at(0, 6).size(w, 4).alignCenter();
    cab.label(h.str("loc_direccion"), "lblDireccion").at(0, 10).size(w, 4).alignCenter();
    cab.label("Telefono:", "lblTelefono").at(w / 2 - 60, 14).size(18, 4);
    cab.label(h.str("loc_telefono"), "txtTelefono").at(w / 2 - 42, 14).size(40, 4);
    cab.label("Fax:", "lblFax").at(w / 2 + 5, 14).size(10, 4);
    cab.label(h.str("loc_fax"), "txtFax").at(w / 2 + 15, 14).size(40, 4);
    // The title stops 70 short of the right edge because the number and date block begins at w -
    // 65 on the same height.
    cab.label(h.str("tdo_descripcion"), "lblTitulo")
        .at(0, 20)
        .size(w - 70, 6)
        .setFont("Arial", 11)
        .bold()
        .underline(o.tituloSubrayado);
    cab.label("Numero:", "lblNumero").at(w - 65, 20).size(18, 5).bold();
    cab.label(h.str("tri_codigo"), "txtNumero").at(w - 47, 20).size(30, 5).bold();
    cab.label("Fecha:", "lblFecha").at(w - 65, 25).size(18, 5).bold();
    cab.label(h.date("tri_fecha").toString("dd/MM/yyyy"), "txtFecha").at(w - 47, 25).size(30, 5);

    report::Group& g = r->addGroup("grpDevolucion", "tri_codigo");
    auto& gh = g.header().setHeight(30);
    // Places a bold caption and its value in the group header: the caption takes 24, the value
    // starts 25 to the right of x. The supplier's telephone value thus runs from 25 to 60, just
    // clear of the fax caption at 62; a wider ancho there would overlap it.
    auto par = [&](const QString& rotulo, const QString& valor, const QString& nombre, double x,
                   double y, double ancho) {
        gh.label(rotulo, "lbl" + nombre).at(x, y).size(24, 5).bold();
        gh.label(valor, "txt" + nombre).at(x + 25, y).size(ancho, 5);
    };
    gh.label("Suplidor", "lblSuplidor").at(0, 0).size(30, 5).bold().underline(true);
    par("Nombre", h.str("sup_nombre"), "Nombre", 0, 5, 90);
    par("Direccion", h.str("sup_direccion"), "Direccion", 0, 10, 90);
    par("Telefono", h.str("sup_telefono"), "SupTelefono", 0, 15, 35);
    par("Fax", h.str("sup_fax"), "SupFax", 62, 15, 30);
    const double x = w - 75;
    gh.label("Referencia", "lblReferencia").at(x, 0).size(30, 5).bold().underline(true);
    par("Tipo Documento", h.str("tdo_codigo_orden"), "TipoCompra", x, 5, 45);
    // The purchase being returned is optional: a null ord_codigo prints as blank text.
    par("Numero", h.isNull("ord_codigo") ? QString() : h.str("ord_codigo"), "Compra", x, 10, 45);
    par("Fecha", h.date("ord_fecha").toString("dd/MM/yyyy"), "FechaCompra", x, 15, 45);
    const double y = 24;
    gh.label("Producto", "lblProducto").at(0, y).size(28, 5).bold();
    gh.label("Descripcion", "lblDescripcion").at(29, y).size(70, 5).bold();
    gh.label("Referencia", "lblArtReferencia").at(100, y).size(28, 5).bold();
    gh.label("Cantidad", "lblCantidad").at(129, y).size(18, 5).bold().alignRight();
    gh.label("Costo Unitario", "lblCosto").at(148, y).size(24, 5).bold().alignRight();
    gh.label("Importe", "lblImporte").at(w - 28, y).size(28, 5).bold().alignRight();

    auto& d = r->detail().setHeight(5);
    const QString formato = "###,##0.00";
    // These positions and widths repeat those of the captions above, with the amount column also
    // measured from the right edge; move a caption and its field together.
    d.field("art_codigo", "fldProducto").at(0, 0).size(28, 5);
    d.field("art_descripcion", "fldDescripcion").at(29, 0).size(70, 5);
    d.field("art_referencia", "fldReferencia").at(100, 0).size(28, 5);
    d.field("dti_cantidad", "fldCantidad").setFormat(formato).at(129, 0).size(18, 5).alignRight();
    d.field("dti_costo_unitario", "fldCosto").setFormat(formato).at(148, 0).size(24, 5).alignRight();
    d.field("dti_costo_total", "fldImporte").setFormat(formato).at(w - 28, 0).size(28, 5).alignRight();

    auto& s = r->summary().setHeight(22);
    const QStringList rotulos = {"SubTotal", "Descuento", "Itbis", "Total"};
    const QStringList columnas = {"dti_costo_total", "dti_monto_descuento", "dti_monto_itbis",
                                  "dti_costo_neto"};
    // The two lists pair up by index, so they must keep the same length and order. Each total is
    // the sum of its own stored column: Total adds dti_costo_neto and is not worked out from the
    // three figures above it. Rows sit 5 apart from 1, so the fourth ends at 1 + 15 + 5 = 21,
    // inside the height of 22; a fifth would need a taller band.
    for (int i = 0; i < rotulos.size(); ++i) {
        s.label(rotulos[i], "lblTot" + QString::number(i)).at(w - 75, 1 + i * 5).size(30, 5).bold();
        s.calc(report::CalcKind::Sum, columnas[i], "sumTot" + QString::number(i))
            .setFormat(formato)
            .at(w - 40, 1 + i * 5)
            .size(40, 5)
            .alignRight();
    }

    auto& pie = r->pageFooter().setHeight(12);
    // The user's name goes above the left signature line; the space above the right one stays
    // blank for the authorizing signature.
    pie.label(o.usuario, "lblUsuario").at(5, 0).size(70, 5).alignCenter();
    pie.line(5, 5.5, 75, 5.5, "linRealizado");
    pie.label("Realizado Por", "lblRealizado").at(5, 6).size(70, 5).alignCenter();
    pie.line(w - 75, 5.5, w - 5, 5.5, "linAutorizado");
    pie.label("Autorizado Por", "lblAutorizado").at(w - 75, 6).size(70, 5).alignCenter();

    r->setData(report::Data::fromRows(filas));
    return r;
}
