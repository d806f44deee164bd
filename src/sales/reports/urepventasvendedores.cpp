/*
 * Lays out the seller sales report and runs the criteria window behind it. The window turns its
 * fields into a filter, queries the rows and hands them to the layout function along with a
 * callback that totals one seller's returns. The layout nests groups by seller, location, province
 * and sector, and hides the last two when no zone grouping is asked for. Returns are not part of
 * the rows: they are queried while a seller's footer prints, so the filter and the connection have
 * to stay usable after the report is built.
 */
#include "sales/reports/urepventasvendedores.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/report/format.h"

// Builds the report in the order its parts depend on each other: columns first, then the detail
// band, the groups from outer to inner, the summary and finally the data. The callback is copied
// into a print handler, so whatever it captures must last as long as the report does.
std::unique_ptr<report::Report> ReporteVentasVendedores(const report::Data& filas, EncabezadoReporte e,
                                                        bool porZona,
                                                        std::function<double(const QString&)> devoluciones)
{
    // The customer name column has no title, so it reads as a continuation of "Cliente". Footers
    // find their horizontal positions by the field names given here; renaming nombre_cliente or
    // fac_neto means changing those lookups too.
    e.columnas = {{"Tipo", "tdo_codigo", 12, {}},
                  {"Número", "fac_codigo", 18, "#####0"},
                  {"Fecha", "fac_fecha", 22, {}},
                  {"Cliente", "clt_codigo", 22, {}},
                  {QString(), "nombre_cliente", 80, {}},
                  {"Valor Neto", "fac_neto", 36, report::kMascaraMonto}};
    // Prepending reverses the list: the telephone goes in first and is pushed down by the address
    // and then by the description. The heading therefore shows description, address, telephone,
    // ahead of lines the caller already put in e. All three come from the first row, whatever
    // location later rows belong to.
    for (const char* campo : {"loc_telefono", "loc_direccion", "loc_descripcion"})
        e.lineas.prepend(filas.value(0, campo).toString().trimmed());
    auto r = ListadoCarta("rptVentasVendedores", e);
    r->setPreviewMaximized(true);
    ArmarColumnas(r->detail(), e.columnas);
    // The element is looked up by name, so ArmarColumnas must already have created it.
    r->detail().element("dbtfac_fecha")->setFormat("dd/mm/yyyy");
    r->detail().setHeight(report::kAltoFila);

    report::Group& ven = r->addGroup("grpVendedor", "ven_codigo");
    ven.setKeepTogether(true);
    report::Band& vh = ven.header().setHeight(report::kAltoFila + 1);
    vh.label("VENDEDOR:", "lblVendedor").at(0, 0.5).size(24, report::kAltoFila).bold();
    vh.field("ven_codigo", "dbtven_codigo").at(25, 0.5).size(14, report::kAltoFila).bold();
    vh.field("ven_nombre", "dbtven_nombre").at(40, 0.5).size(120, report::kAltoFila).bold();
    // Room for four text rows: sales, invoice count, returns and net. They start at offset 1 and
    // advance by kAltoFila, so the last ends at 1 + 4 * kAltoFila, which leaves 2 units of margin
    // at the bottom.
    report::Band& vf = ven.footer().setHeight(4 * report::kAltoFila + 3);
    const double x = PosicionColumna(e.columnas, "nombre_cliente");
    const double xv = PosicionColumna(e.columnas, "fac_neto"), wv = AnchoColumna(e.columnas, "fac_neto");
    vf.label("TOTAL VENTAS", "lblTotalVentas").at(x - 40, 1).size(38, report::kAltoFila).bold();
    vf.field("ven_nombre", "dbtNombrePie").at(x, 1).size(80, report::kAltoFila).bold();
    // The reset on the seller group restarts the sum for the next seller. The name calcVentas is
    // also the key by which the net field below reads this total.
    vf.calc(report::CalcKind::Sum, "fac_neto", "calcVentas").setReset(report::ResetOn::Group, ven.name())
        .setFormat(report::kMascaraMonto).at(xv, 1).size(wv, report::kAltoFila).alignRight().bold();
    vf.label("FACTURAS", "lblFacturas").at(x - 40, 1 + report::kAltoFila).size(38, report::kAltoFila).bold();
    vf.calc(report::CalcKind::Count, "fac_codigo", "calcFacturas").setReset(report::ResetOn::Group, ven.name())
        .setFormat("###,##0").at(xv, 1 + report::kAltoFila).size(wv, report::kAltoFila).alignRight().bold();
    vf.label("TOTAL DEVOLUCIONES", "lblTotalDevoluciones").at(x - 40, 1 + 2 * report::kAltoFila).size(60, report::kAltoFila).bold();
    vf.label("TOTAL NETO VENDEDOR", "lblTotalNeto").at(x - 40, 1 + 3 * report::kAltoFila).size(60, report::kAltoFila).bold();
    // A plain pointer is enough for the handlers: they are stored inside the report they point to,
    // and returning the unique_ptr moves ownership without moving the report itself.
    report::Report* rp = r.get();
    // Shared by the two value functions and the print handler, which all run after this function
    // has returned; a local double captured by reference would be gone by then.
    auto devuelto = std::make_shared<double>(0);
    vf.field(QString(), "dbtDevoluciones").setValue([devuelto] { return *devuelto; })
        .setFormat(report::kMascaraMonto).at(xv, 1 + 2 * report::kAltoFila).size(wv, report::kAltoFila).alignRight().bold();
    // Sales less returns: with a calcVentas of 1000 and returns of 150 it gives 850. It relies on
    // the handler below having stored the current seller's returns first; otherwise it would
    // subtract the previous seller's.
    vf.field(QString(), "dbtNetoVendedor").setValue([rp, devuelto] { return rp->variable("calcVentas") - *devuelto; })
        .setFormat(report::kMascaraMonto).at(xv, 1 + 3 * report::kAltoFila).size(wv, report::kAltoFila).alignRight().bold();
    // The seller's returns, read as its footer prints.
    vf.onBeforePrint([rp, devuelto, devoluciones] { *devuelto = devoluciones(rp->value("ven_codigo").toString()); });

    // The location takes part in the grouping without printing anything, hence the two bands of
    // zero height.
    report::Group& loc = r->addGroup("grpLocalidad", "loc_codigo");
    loc.header().setHeight(0);
    loc.footer().setHeight(0);
    report::Group& pro = r->addGroup("grpProvincia", "pro_codigo");
    report::Group& sec = r->addGroup("grpSector", "sec_codigo");
    pro.header().setHeight(report::kAltoFila + 1).setVisible(porZona);
    pro.header().label("ZONA:", "lblZona").at(4, 0.5).size(16, report::kAltoFila).bold();
    pro.header().field("pro_codigo", "dbtpro_codigo").at(21, 0.5).size(20, report::kAltoFila).bold();
    pro.header().field("pro_descripcion", "dbtpro_descripcion").at(42, 0.5).size(90, report::kAltoFila).bold();
    pro.footer().setHeight(report::kAltoFila + 1).setVisible(porZona);
    pro.footer().label("SUBTOTAL ZONA:", "lblSubtotalZona").at(x - 40, 0.5).size(40, report::kAltoFila).bold();
    // Passing the group's name ties the subtotal to the province; the sector footer does the same
    // with its own group.
    TotalColumna(pro.footer(), e.columnas, "fac_neto", report::kMascaraMonto, pro.name());
    sec.header().setHeight(report::kAltoFila + 1).setVisible(porZona);
    sec.header().label("SECTOR:", "lblSectorZona").at(8, 0.5).size(18, report::kAltoFila).bold();
    sec.header().field("sec_codigo", "dbtsec_codigo").at(27, 0.5).size(20, report::kAltoFila).bold();
    sec.header().field("sec_descripcion", "dbtsec_descripcion").at(48, 0.5).size(90, report::kAltoFila).bold();
    sec.footer().setHeight(report::kAltoFila + 1).setVisible(porZona);
    sec.footer().label("SUBTOTAL SECTOR:", "lblSubtotalSector").at(x - 40, 0.5).size(40, report::kAltoFila).bold();
    TotalColumna(sec.footer(), e.columnas, "fac_neto", report::kMascaraMonto, sec.name());
    // Without zones the groups still exist, but their bands are hidden and also take no height,
    // leaving the invoices directly under the seller.
    if (!porZona) {
        pro.header().setHeight(0);
        pro.footer().setHeight(0);
        sec.header().setHeight(0);
        sec.footer().setHeight(0);
    }

    report::Band& s = r->summary().setHeight(2 * report::kAltoFila + 3);
    s.label("TOTAL VENTA NETA", "lblTotalVentaNeta").at(x - 40, 1).size(60, report::kAltoFila).bold();
    // No group reset here or on the count below, so both run over the whole report instead of
    // restarting per seller.
    s.calc(report::CalcKind::Sum, "fac_neto", "calcTotalNeta").setFormat(report::kMascaraMonto).at(xv, 1).size(wv, report::kAltoFila).alignRight().bold();
    s.label("FACTURAS", "lblFacturasTotal").at(x - 40, 1 + report::kAltoFila).size(38, report::kAltoFila).bold();
    s.calc(report::CalcKind::Count, "fac_codigo", "calcFacturasTotal").setFormat("###,##0")
        .at(xv, 1 + report::kAltoFila).size(wv, report::kAltoFila).alignRight().bold();
    r->setData(filas);
    return r;
}

// Creates the fields in the order they appear. The helpers that receive a description or sector
// pointer assign that member themselves, so those pointers are null until the corresponding call
// has run.
TFRepVentasVendedores::TFRepVentasVendedores(QWidget* parent)
    : TFRepCriterios("FRepVentasVendedores", "Reporte de Ventas por Vendedores", parent)
{
    edittdo_codigo = codigoCriterio("Tipo Doc", "edittdo_codigo", editdocumento, "editdocumento",
                                    [](const QString& c) { return BuscarTipoDocumentoEdit(c); });
    editfac_codigod = campos().edit("Desde Número", "editfac_codigod", {.width = 100});
    editfac_codigoh = campos().edit("Hasta Número", "editfac_codigoh", {.width = 100});
    editfac_fechad = campos().date("Desde Fecha", "editfac_fechad");
    editfac_fechah = campos().date("Hasta Fecha", "editfac_fechah");
    editclt_codigo = codigoCriterio("Cliente", "editclt_codigo");
    editcliente = campos().beside("editcliente", {.upper = true, .readOnly = true, .width = 260});
    // The name box is read-only and is filled from the code when the focus leaves it. Both the
    // code and the name travel in the filter.
    ui::onExit(editclt_codigo, [this] {
        const QString c = editclt_codigo->text().trimmed();
        if (!c.isEmpty()) editcliente->setText(BuscarCliente(c));
    });
    editven_codigo = codigoCriterio("Vendedor", "editven_codigo", editvendedor, "editvendedor",
                                    [](const QString& c) { return BuscarVendedor(c); });
    criterioProvinciaSector("Provincia", editpro_codigo, editprovincia, editsec_codigo, editsector);
    mmoLocalidad = campos().memo("Localidad", "mmoLocalidad", 50);
    cbZona = casilla("Agrupar por Zona", "cbZona", false);
    // Has to follow the creation of the date fields, which it dereferences. Being called from a
    // constructor, it runs this class's version even if a derived class overrides it.
    valoresIniciales();
    resize(600, 560);
}

// Both limits start at today, so an untouched window reports a single day.
void TFRepVentasVendedores::valoresIniciales()
{
    editfac_fechad->setDate(QDate::currentDate());
    editfac_fechah->setDate(QDate::currentDate());
}

// Copies the fields into a filter, runs the query and passes the rows to the layout.
std::unique_ptr<report::Report> TFRepVentasVendedores::generarReporte()
{
    reportesventas::FiltroVentasVendedores f;
    f.locales = mmoLocalidad->toPlainText();
    f.tdo_codigo = edittdo_codigo->text();
    f.numeroDesde = editfac_codigod->text();
    f.numeroHasta = editfac_codigoh->text();
    f.fechaDesde = fechaCriterio(editfac_fechad, "Desde Fecha");
    f.fechaHasta = fechaCriterio(editfac_fechah, "Hasta Fecha");
    f.clt_codigo = editclt_codigo->text();
    f.clt_nombres = editcliente->text();
    f.ven_codigo = editven_codigo->text();
    f.pro_codigo = editpro_codigo->text();
    f.sec_codigo = editsec_codigo->text();
    f.porZona = cbZona->isChecked();
    db::Connection& c = fdatamodulo->principal();
    const report::Data filas = reportesventas::VentasVendedores(c, f);
    // Stops before the layout, which reads the location heading from the first row.
    if (filas.isEmpty()) throw db::Error(reportesventas::kSinRegistros);
    // The same porZona goes to the query and to the layout, so rows and groups agree. The callback
    // copies the filter because it runs after this method ends; the connection is held by
    // reference and must outlive the report.
    return ReporteVentasVendedores(filas, encabezado("Reporte de Ventas por Vendedores"), f.porZona,
                                   [&c, f](const QString& ven) { return reportesventas::DevolucionesVendedor(c, f, ven); });
}
