/*
 * Lists quotations grouped by document type and then by quotation, either as one line per
 * quotation or with the article lines under it. The constructor creates the criteria fields and
 * valoresIniciales puts the working location in them. generarReporte copies the fields into a
 * filter, reads the rows, stops with an error when there are none, and hands them with the heading
 * lines to ReporteCotizaciones. That function takes the same rows in both modes and changes only
 * which bands and headings show.
 */
#include "sales/reports/urepcotizaciones.h"

#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "sales/reportesventas.h"
#include "platform/report/format.h"

// Since e is taken by value, the columns set here do not reach the caller's heading. They must be
// set before ArmarEncabezado and the position lookups below, which read them.
std::unique_ptr<report::Report> ReporteCotizaciones(const report::Data& filas,
                                                    EncabezadoReporte e, bool detallado)
{
    // Quotation line and article line share the amount columns.
    e.columnas = {{"Tipo Doc", "cot_codigo", 18, "#####0"},
                  {"Fecha", "cot_fecha", 20, {}},
                  {"Cliente", "clt_codigo", 22, {}},
                  {QString(), "clt_nombres", 45, {}},
                  {detallado ? "Cantidad" : QString(), "dco_cantidad", 18, report::kMascaraMonto},
                  {detallado ? "Precio" : QString(), "dco_precio", 20, report::kMascaraMonto},
                  {"Valor Bruto", "dco_bruto", 22, report::kMascaraMonto},
                  {"Impuesto", "dco_impuesto", 20, report::kMascaraMonto},
                  {"Valor Neto", "dco_neto", 22, report::kMascaraMonto}};
    auto r = std::make_unique<report::Report>("rptCotizaciones");
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    ArmarEncabezado(*r, e);
    const auto& cols = e.columnas;
    // Positions and widths are looked up by field name, so a field renamed in the column table
    // must be renamed in the calls below too.
    auto x = [&cols](const QString& campo) { return PosicionColumna(cols, campo); };
    auto ancho = [&cols](const QString& campo) { return AnchoColumna(cols, campo); };

    report::Group& tipo = r->addGroup("grpTipo", "tdo_codigo");
    tipo.header().setHeight(report::kAltoFila + 1);
    tipo.header().field("tdo_descripcion", "dbttdo_descripcion").at(0, 0.5).size(80, report::kAltoFila).bold();
    tipo.header().field("tdo_codigo", "dbttdo_codigo").at(82, 0.5).size(20, report::kAltoFila).bold();
    tipo.footer().setHeight(report::kAltoFila + 2);
    tipo.footer().label("Total", "lblTotalTipo").at(0, 1).size(15, report::kAltoFila).bold();
    tipo.footer().field("tdo_descripcion", "dbtTipoPie").at(16, 1).size(80, report::kAltoFila).bold();

    report::Group& cot = r->addGroup("grpCotizacion", "cot_codigo");
    report::Band& ch = cot.header();
    ch.setHeight(report::kAltoFila + 0.5);
    ch.field("cot_codigo", "dbtcot_codigo").at(0, 0).size(18, report::kAltoFila).setFormat("#####0");
    ch.field("cot_fecha", "dbtcot_fecha").at(x("cot_fecha"), 0).size(20, report::kAltoFila).setFormat(
        "dd/mm/yyyy");
    ch.field("clt_codigo", "dbtclt_codigo").at(x("clt_codigo"), 0).size(22, report::kAltoFila);
    // The name may run over the quantity and price columns, which the quotation line leaves empty:
    // the extra 40 is their 18 + 20 plus 2 for spacing.
    ch.field("clt_nombres", "dbtclt_nombres").at(x("clt_nombres"), 0).size(45 + 40, report::kAltoFila);
    // Each pair places a quotation's own amount in the column of the matching line amount, so
    // cot_neto prints under the dco_neto heading. They show only in the summarised mode; in the
    // detailed one the article lines and the quotation's footer carry the amounts.
    for (const auto& [campo, linea] : {std::pair{"cot_bruto", "dco_bruto"},
                                       std::pair{"cot_impuesto", "dco_impuesto"},
                                       std::pair{"cot_neto", "dco_neto"}}) {
        ch.field(campo, QString("dbt") + campo)
            .at(x(linea), 0)
            .size(ancho(linea), report::kAltoFila)
            .setFormat(report::kMascaraMonto)
            .alignRight()
            .setVisible(!detallado);
    }
    // The footer gets its totals below in both modes; zero height and no visibility keep them off
    // the summarised listing.
    cot.footer().setHeight(detallado ? report::kAltoFila + 1.5 : 0).setVisible(detallado);

    report::Band& d = r->detail();
    d.setHeight(report::kAltoFila);
    d.field("art_codigo", "dbtart_codigo").at(x("clt_codigo"), 0).size(22, report::kAltoFila);
    d.field("descripcion_articulo", "dbtdescripcion_articulo")
        .at(x("clt_nombres"), 0)
        .size(45, report::kAltoFila);
    for (const char* campo : {"dco_cantidad", "dco_precio", "dco_bruto", "dco_impuesto", "dco_neto"})
        d.field(campo, QString("dbt") + campo)
            .at(x(campo), 0)
            .size(ancho(campo), report::kAltoFila)
            .setFormat(report::kMascaraMonto)
            .alignRight();
    d.setVisible(detallado);

    // Totals are always those of the lines.
    r->summary().setHeight(report::kAltoFila + 3);
    r->summary().label("Total General", "lblTotalGeneral").at(0, 2).size(40, report::kAltoFila).bold();
    for (const char* campo : {"dco_bruto", "dco_impuesto", "dco_neto"}) {
        TotalColumna(cot.footer(), cols, campo, report::kMascaraMonto, "grpCotizacion").bold();
        TotalColumna(tipo.footer(), cols, campo, report::kMascaraMonto, "grpTipo").bold();
        TotalColumna(r->summary(), cols, campo, report::kMascaraMonto).bold();
    }
    r->setData(filas);
    return r;
}

TFRepCotizaciones::TFRepCotizaciones(QWidget* parent)
    : TFRepCriterios("FRepCotizaciones", "Reporte de Cotizaciones", parent)
{
    editloc_codigo = criterioLocalidad(editlocalidad);
    criteriosDocumento("cot_codigo", "fac_fecha", edittdo_codigo, editdocumento, editcot_codigod,
                       editcot_codigoh, editfac_fechad, editfac_fechah, "editdocumento");
    editclt_codigo = codigoCriterio("Cliente", "editclt_codigo", editcliente, "editcliente",
                                    [](const QString& c) { return BuscarCliente(c); });
    editven_codigod = codigoCriterio("Vendedor Desde", "editven_codigod");
    editven_codigoh = codigoCriterio("Vendedor Hasta", "editven_codigoh");
    opciones("rgTipo", "Tipo", {"Resumido", "Detallado"}, 0);
    // This must follow the creation of the location fields, which it writes to. Being called from
    // a constructor, it runs this class's version even if a subclass overrides it.
    valoresIniciales();
    // A location typed by the user is therefore replaced by the working one when the window is
    // activated again.
    connect(this, &ui::ChildWindow::activated, this, [this] { valoresIniciales(); });
    resize(560, 420);
}

void TFRepCotizaciones::valoresIniciales()
{
    // The working location every time the screen comes up.
    editloc_codigo->setText(gs_loc_codigo);
    editlocalidad->setText(BuscarLocalidad(gs_loc_codigo, false));
}

std::unique_ptr<report::Report> TFRepCotizaciones::generarReporte()
{
    reportesventas::FiltroDocumentos f;
    f.loc_codigo = editloc_codigo->text();
    f.tdo_codigo = edittdo_codigo->text();
    f.numeroDesde = editcot_codigod->text();
    f.numeroHasta = editcot_codigoh->text();
    f.fechaDesde = fechaCriterio(editfac_fechad);
    f.fechaHasta = fechaCriterio(editfac_fechah);
    f.clt_codigo = editclt_codigo->text();
    f.venDesde = editven_codigod->text();
    f.venHasta = editven_codigoh->text();
    const report::Data filas = reportesventas::Cotizaciones(fdatamodulo->principal(), f);
    // An empty result ends here as an error, so no blank report is built.
    if (filas.isEmpty()) throw db::Error(reportesventas::kSinRegistros);
    EncabezadoReporte e = encabezado("Relacion de Cotizaciones");
    // This assigns the whole list of heading lines, so the period has to be appended after it or
    // it would be lost.
    e.lineas = LineasLocalidad(true);
    const QString periodo = lineaPeriodo(editfac_fechad, editfac_fechah, ": ");
    if (!periodo.isEmpty()) e.lineas << periodo;
    // Option 1 is "Detallado", by its position in the list given to opciones; reordering that list
    // would swap the modes.
    return ReporteCotizaciones(filas, e, opcion("rgTipo") == 1);
}
