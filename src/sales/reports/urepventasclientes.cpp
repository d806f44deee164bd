/*
 * Prints a customer sales listing in one of two layouts, chosen by a check box on the criteria
 * screen. The screen's generarReporte copies its fields into a filter, runs the matching query and
 * stops with an error when no rows come back. It then completes the heading and hands rows and
 * heading to one of the two builder functions. Both builders break on clt_codigo, so the rows have
 * to arrive with each customer's lines together. The invoice layout adds up amounts per customer
 * and overall, while the product layout prints lines without sums.
 */
#include "sales/reports/urepventasclientes.h"

#include <QCheckBox>
#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "sales/reportesventas.h"
#include "platform/report/format.h"

namespace {

// These names must match fields in the column list of ReporteVentasClientes, because TotalColumna
// receives the name together with that list to place each sum under its column.
const QStringList kMontos = {"fac_bruto", "fac_descuento", "fac_impuesto", "fac_neto"};

// Common start of both layouts. The callers finish the parts of the heading they own before
// calling, since the report is built from e here.
std::unique_ptr<report::Report> Nuevo(const QString& nombre, const EncabezadoReporte& e)
{
    auto r = ListadoCarta(nombre, e);
    r->setPreviewMaximized(true);
    return r;
}

}  // namespace

// Rows that are not in customer order would open a second group for the same customer, with a
// second subtotal. The heading is taken by value, so setting the columns does not touch the
// caller's copy.
std::unique_ptr<report::Report> ReporteVentasClientes(const report::Data& facturas, EncabezadoReporte e)
{
    // Codigo and Cliente have a title and a width but no field: the customer is printed once in
    // the group header, and the detail lines leave that space blank. Tipo is the first column that
    // prints on each invoice line.
    e.columnas = {{"Codigo", QString(), 16, {}},
                  {"Cliente", QString(), 40, {}},
                  {"Tipo", "tdo_codigo", 10, {}},
                  {"Numero", "fac_codigo", 14, "#####0"},
                  {"Fecha", "fac_fecha", 18, {}},
                  {"Valor Bruto", "fac_bruto", 23, report::kMascaraMonto},
                  {"Descuento", "fac_descuento", 21, report::kMascaraMonto},
                  {"Impuesto", "fac_impuesto", 21, report::kMascaraMonto},
                  {"Valor Neto", "fac_neto", 23, report::kMascaraMonto}};
    auto r = Nuevo("rptVentasClientes", e);
    ArmarColumnas(r->detail(), e.columnas);
    // The element is looked up by name, \"dbt\" plus the field, so this has to come after
    // ArmarColumnas has created it.
    r->detail().element("dbtfac_fecha")->setFormat("dd/mm/yyyy");
    r->detail().setHeight(report::kAltoFila);

    report::Group& g = r->addGroup("grpCliente", "clt_codigo");
    g.header().setHeight(report::kAltoFila + 1);
    // The code is 16 wide from 0 and the name starts at 17, one unit further, which follows the
    // widths of the first two columns.
    g.header().field("clt_codigo", "dbtclt_codigo").at(0, 0.5).size(16, report::kAltoFila).bold();
    g.header().field("nombre_cliente", "dbtnombre_cliente").at(17, 0.5).size(120, report::kAltoFila).bold();
    g.footer().setHeight(report::kAltoFila + 2);
    g.footer().label("SubTotal por Cliente:", "lblSubTotal").at(17, 1).size(60, report::kAltoFila).bold();
    // Passing the group name ties the sum to one customer. With invoices of 100 and 50 for one
    // customer and 30 for the next, the footers show 150 and 30, and the summary below, which
    // passes no group, shows 180.
    for (const QString& m : kMontos) TotalColumna(g.footer(), e.columnas, m, "###,###,##0.00", g.name()).bold();

    report::Band& s = r->summary().setHeight(report::kAltoFila + 3);
    s.label("Total Ventas", "lblTotalVentas").at(17, 1.5).size(60, report::kAltoFila).bold();
    for (const QString& m : kMontos) TotalColumna(s, e.columnas, m, "##,###,##0.00").bold();
    r->setData(facturas);
    return r;
}

std::unique_ptr<report::Report> ReporteVentasClientesProductos(const report::Data& lineas,
                                                               EncabezadoReporte e)
{
    // Added before the report is created so that it becomes part of the heading, after any line
    // the caller already put there.
    e.lineas << "[  TELEFONO  CEDULA  CLIENTE  ]";
    auto r = Nuevo("rptVentasClientesProductos", e);
    // Kept in a local list and not in e.columnas, because the titles are printed by hand in the
    // header of each customer and not once per page.
    const QList<ColumnaReporte> cols = {{"TIPO", "tdo_codigo", 10, {}},
                                        {"NUMERO", "fac_codigo", 14, "#####0"},
                                        {"FECHA", "fac_fecha", 18, {}},
                                        {"PRODUCTO", "art_codigo", 22, {}},
                                        {QString(), "art_descripcion", 50, {}},
                                        {"CANTIDAD", "dfa_cantidad", 18, "#,0.00"},
                                        {"PRECIO", "dfa_precio_itbis", 22, report::kMascaraMonto},
                                        {"LOCALIDAD", "loc_descripcion", 38, {}}};
    ArmarColumnas(r->detail(), cols);
    r->detail().element("dbtfac_fecha")->setFormat("dd/mm/yyyy");
    r->detail().element("dbtart_descripcion")->setWordWrap(true);
    r->detail().setHeight(report::kAltoFila);

    report::Group& g = r->addGroup("grpCliente", "clt_codigo");
    // Two rows high: the customer's data goes in the first and the column titles in the second,
    // which starts at kAltoFila + 1.
    report::Band& h = g.header().setHeight(2 * report::kAltoFila + 2);
    h.field("clt_codigo", "dbtclt_codigo").at(0, 0.5).size(20, report::kAltoFila).bold();
    h.field("clt_nombres", "dbtclt_nombres").at(21, 0.5).size(90, report::kAltoFila).bold();
    h.field("clt_telefono", "dbtclt_telefono").at(112, 0.5).size(40, report::kAltoFila);
    h.field("clt_cedula", "dbtclt_cedula").at(153, 0.5).size(45, report::kAltoFila);
    double x = 0;
    int i = 0;
    // x moves on for untitled columns too, so the later titles stay over their data. PRODUCTO
    // lands at 11 + 15 + 19 = 45, the untitled description takes 68 and CANTIDAD lands at 119. The
    // counter skips the untitled column, so CANTIDAD is lblTitulo5.
    for (const ColumnaReporte& c : cols) {
        if (!c.titulo.isEmpty())
            h.label(c.titulo, "lblTitulo" + QString::number(++i)).at(x, report::kAltoFila + 1).size(c.ancho, report::kAltoFila).bold();
        x += c.ancho + 1;
    }
    g.footer().setHeight(1);
    r->summary().setHeight(report::kAltoFila + 2).label("Fin del reporte *******", "lblFin").at(0, 1).size(80, report::kAltoFila).bold();
    r->setData(lineas);
    return r;
}

// The criteria helpers also assign the companion pointers passed to them, such as editdocumento
// and editcliente. The handlers connected further down and generarReporte rely on those fields
// existing.
TFRepVentasClientes::TFRepVentasClientes(QWidget* parent)
    : TFRepCriterios("FRepVentasClientes", "Relación de Ventas por Clientes", parent)
{
    criteriosDocumento("fac_codigo", "fac_fecha", edittdo_codigo, editdocumento, editfac_codigod,
                       editfac_codigoh, editfac_fechad, editfac_fechah, "editdocumento");
    editven_codigod = codigoCriterio("Vendedor Desde", "editven_codigod");
    editven_codigoh = codigoCriterio("Vendedor Hasta", "editven_codigoh");
    editclt_codigo = criterioClienteNombre(editcliente);
    editloc_codigo = criterioLocalidad(editlocalidad);
    editmon_codigo = criterioMoneda(editMoneda, "editMoneda", editSimbolo, "editSimbolo");
    edittelefono = campos().edit("Teléfono", "edittelefono", {.width = 140});
    editcedula = campos().edit("Cédula", "editcedula", {.width = 140});
    editart_codigo = codigoCriterio("Producto", "editart_codigo");
    editart_descripcion = campos().beside("editart_descripcion", {.upper = true, .width = 260});
    // previo keeps the code seen at the last exit, which is why the lambda is mutable. Leaving an
    // empty code clears the description only if there was a code before, since that text came from
    // the lookup. If the code was empty all along, a text typed by hand stays and works as a
    // filter.
    ui::onExit(editart_codigo, [this, previo = QString()]() mutable {
        const QString c = editart_codigo->text().trimmed();
        if (!c.isEmpty())
            editart_descripcion->setText(BuscarArticuloEdit(c, [this] { editart_codigo->setFocus(); }));
        else if (!previo.isEmpty())
            editart_descripcion->clear();
        previo = c;
    });
    cbproductos = casilla("Por productos", "cbproductos", false);
    // The position of each option is its meaning: generarReporte passes the index to both queries
    // and uses it to pick a heading from kEstados, so the two lists must keep the same order.
    opciones("rgEstado", "Estado", {"Todas", "Pendientes", "Actualizadas", "Rechazadas"}, 0);
    opciones("rgOrden", "Orden", {"Numero", "Fecha"}, 0);
    // The period and location start over each time the screen comes to the front.
    connect(this, &ui::ChildWindow::activated, this, [this] {
        // The other criteria are left alone here, so a customer or product filter survives a
        // switch to another window and back, while a period typed by hand does not.
        ui::guarded([this] {
            editfac_fechad->setDate(QDate::currentDate());
            editfac_fechah->setDate(QDate::currentDate());
            localidadDeTrabajo(editloc_codigo, editlocalidad);
        });
    });
    resize(640, 640);
}

std::unique_ptr<report::Report> TFRepVentasClientes::generarReporte()
{
    static const QStringList kEstados = {"Todas las facturas", "Facturas pendientes",
                                         "Facturas actualizadas", "Facturas anuladas"};
    db::Connection& c = fdatamodulo->principal();
    // The bound keeps the index inside the four entries of kEstados; a value of -1, for example,
    // becomes 0, the entry for all invoices.
    const int estado = qBound(0, opcion("rgEstado"), 3);
    EncabezadoReporte e = encabezado("Relacion de Facturas por Clientes");
    if (cbproductos->isChecked()) {
        reportesventas::FiltroClientesProductos f;
        f.loc_codigo = editloc_codigo->text();
        f.tdo_codigo = edittdo_codigo->text();
        f.numeroDesde = editfac_codigod->text();
        f.numeroHasta = editfac_codigoh->text();
        // Both ends of the period are required here.
        f.fechaDesde = fechaCriterio(editfac_fechad, "Desde Fecha");
        f.fechaHasta = fechaCriterio(editfac_fechah, "Hasta Fecha");
        // An invalid QDate is turned into a message that names the field before the query runs.
        // The invoice branch has no such check and passes its dates on as they come.
        if (!f.fechaDesde.isValid()) throw db::Error("La fecha de \"Desde Fecha\" no es válida.");
        if (!f.fechaHasta.isValid()) throw db::Error("La fecha de \"Hasta Fecha\" no es válida.");
        f.clt_codigo = editclt_codigo->text();
        f.clt_nombres = editcliente->text();
        f.clt_telefono = edittelefono->text();
        f.clt_cedula = editcedula->text();
        f.venDesde = editven_codigod->text();
        f.venHasta = editven_codigoh->text();
        f.art_codigo = editart_codigo->text();
        f.art_texto = editart_descripcion->text();
        const report::Data lineas = reportesventas::VentasClientesProductos(c, f, estado);
        if (lineas.isEmpty()) throw db::Error(reportesventas::kSinRegistros);
        // This line goes in before the builder adds its own caption, so the period is printed
        // above the caption.
        e.lineas << "Desde el: " + editfac_fechad->text().trimmed() + "  Hasta el: " + editfac_fechah->text().trimmed();
        return ReporteVentasClientesProductos(lineas, e);
    }
    // Phone, cédula and product are read in the branch above and have no effect here; currency and
    // order are read in this branch alone.
    reportesventas::FiltroFacturas f;
    f.locales = editloc_codigo->text();
    f.tdo_codigo = edittdo_codigo->text();
    f.numeroDesde = editfac_codigod->text();
    f.numeroHasta = editfac_codigoh->text();
    f.fechaDesde = fechaCriterio(editfac_fechad);
    f.fechaHasta = fechaCriterio(editfac_fechah);
    f.clt_codigo = editclt_codigo->text();
    f.clt_nombres = editcliente->text();
    f.mon_codigo = monedaCriterio();
    f.venDesde = editven_codigod->text();
    f.venHasta = editven_codigoh->text();
    f.porFecha = opcion("rgOrden") == 1;
    // The layout groups by clt_codigo, so customer order is required whatever the choice in
    // rgOrden.
    f.porCliente = true;
    const report::Data facturas = reportesventas::Facturas(c, f, estado, false);
    if (facturas.isEmpty()) throw db::Error(reportesventas::kSinRegistros);
    const QString periodo = lineaPeriodo(editfac_fechad, editfac_fechah, ": ");
    if (!periodo.isEmpty()) e.lineas << periodo;
    e.lineas << kEstados[estado];
    // The symbol is printed only when a currency code filters the invoices; without one the
    // heading names no currency.
    if (!f.mon_codigo.isEmpty()) e.lineas << "En " + editSimbolo->text();
    return ReporteVentasClientes(facturas, e);
}
