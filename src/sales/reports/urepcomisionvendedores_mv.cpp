/*
 * Lists commission by the seller of each invoice line rather than by invoice, so one invoice can
 * be split among several sellers. The window checks both dates, fills a filter, runs the query and
 * passes the rows to a single layout function. That function nests its groups from seller down to
 * invoice, with an optional article level, and prints the invoice data on a group footer beneath
 * its lines. The article choice goes to both the query and the layout, which have to agree on it;
 * the summary choice affects the layout alone.
 */
#include "sales/reports/urepcomisionvendedores_mv.h"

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

// Groups nest in the order they are added: seller, article if asked for, document type, invoice.
// The rows should arrive sorted by those same keys, otherwise a group would break early and print
// several partial totals.
std::unique_ptr<report::Report> ReporteComisionLineas(const report::Data& filas, EncabezadoReporte e,
                                                      bool porArticulo, bool resumido)
{
    // These columns describe the invoice footer, not the detail line, which only borrows their
    // positions.
    e.columnas = {{"Número", "fac_codigo", 18, "#####0"},
                  {"Fecha", "fac_fecha", 22, {}},
                  {"Cliente", "clt_codigo", 20, {}},
                  {"Tipo", "tdo_codigo", 12, {}},
                  {QString(), "clt_nombres", 58, {}},
                  {"SubTotal", "dfa_subtotal", 30, report::kMascaraMonto},
                  {"Comisión Ganada", "comision_vendedor", 30, report::kMascaraMonto}};
    auto r = ListadoCarta(porArticulo ? "rptComisionLineasArticulos" : "rptComisionLineas", e);
    r->setPreviewMaximized(true);
    // The lines themselves: article and amounts under their columns.
    report::Band& d = r->detail().setHeight(report::kAltoFila).setVisible(!resumido);
    // The code is 30 wide and runs past the 20 of "Cliente" into the 12 of "Tipo", which a detail
    // line leaves empty: 20 + 12 = 32, so it still ends before the description.
    d.field("art_codigo", "dbtart_codigo").at(PosicionColumna(e.columnas, "clt_codigo"), 0).size(30, report::kAltoFila);
    d.field("art_descripcion", "dbtart_descripcion").at(PosicionColumna(e.columnas, "clt_nombres"), 0).size(58, report::kAltoFila);
    for (const char* campo : {"dfa_subtotal", "comision_vendedor"})
        d.field(campo, QString("dbt") + campo).setFormat(report::kMascaraMonto)
            .at(PosicionColumna(e.columnas, campo), 0).size(AnchoColumna(e.columnas, campo), report::kAltoFila).alignRight();

    // Keyed on the line's seller. An invoice with a line of 100 for one seller and one of 50 for
    // another appears under both, with 100 and 50 as its sums.
    report::Group& ven = r->addGroup("grpVendedor", "ven_codigo_detalle");
    // Unlike the bands below seller level, this header and its footer are not tied to `resumido`;
    // together with the summary they are what a summarised report prints.
    report::Band& vh = ven.header().setHeight(report::kAltoFila + 1);
    vh.label("VENDEDOR:", "lblVendedor").at(0, 0.5).size(24, report::kAltoFila).bold();
    vh.field("ven_codigo_detalle", "dbtven_codigo").at(25, 0.5).size(14, report::kAltoFila).bold();
    vh.field("ven_nombre_detalle", "dbtven_nombre").at(40, 0.5).size(120, report::kAltoFila).bold();
    report::Band& vf = ven.footer().setHeight(report::kAltoFila + 2);
    vf.label("TOTAL", "lblTotalVendedor").at(0, 1).size(20, report::kAltoFila).bold();
    vf.field("ven_nombre_detalle", "dbtNombrePie").at(21, 1).size(90, report::kAltoFila).bold();
    TotalColumna(vf, e.columnas, "dfa_subtotal", report::kMascaraMonto, ven.name());
    TotalColumna(vf, e.columnas, "comision_vendedor", report::kMascaraMonto, ven.name());

    // Must be added here, after the seller and before the type, to get its place in the nesting.
    // An invoice with several articles then appears once under each, and its footer adds up only
    // that article's lines.
    if (porArticulo) {
        report::Group& art = r->addGroup("grpArticulo", "art_codigo");
        report::Band& ah = art.header().setHeight(report::kAltoFila + 1).setVisible(!resumido);
        ah.field("art_codigo", "dbtArticulo").at(0, 0.5).size(30, report::kAltoFila).bold();
        ah.field("art_descripcion", "dbtDescripcionArticulo").at(31, 0.5).size(90, report::kAltoFila).bold();
        ah.field("art_referencia", "dbtReferencia").at(122, 0.5).size(40, report::kAltoFila).bold();
        report::Band& af = art.footer().setHeight(report::kAltoFila + 1).setVisible(!resumido);
        TotalColumna(af, e.columnas, "dfa_subtotal", report::kMascaraMonto, art.name());
        TotalColumna(af, e.columnas, "comision_vendedor", report::kMascaraMonto, art.name());
    }
    // Has no bands of its own. It keeps documents of different types apart when they share a
    // number: the invoice group is keyed on the number alone and would merge two neighbours
    // numbered 15.
    r->addGroup("grpTipo", "tdo_codigo");
    // One footer per invoice: its number, date, customer, type and the sums of its lines.
    report::Group& fac = r->addGroup("grpFactura", "fac_codigo");
    report::Band& ff = fac.footer().setHeight(report::kAltoFila).setVisible(!resumido);
    // Builds a field for every column, the two amounts included; number, date, customer and type
    // are the same on all lines of the invoice, so a single row supplies them.
    ArmarColumnas(ff, e.columnas);
    ff.element("dbtfac_fecha")->setFormat("dd/mm/yyyy");
    // A plain amount field would show one line's value, so it is hidden and a sum put in its
    // place: lines of 100 and 250 print 350.
    for (const char* campo : {"dfa_subtotal", "comision_vendedor"}) {
        ff.element(QString("dbt") + campo)->setVisible(false);
        TotalColumna(ff, e.columnas, campo, report::kMascaraMonto, fac.name());
    }

    // Printed in both modes, and without a group name its totals cover all sellers.
    report::Band& s = r->summary().setHeight(report::kAltoFila + 3);
    s.label("TOTAL VENTA NETA", "lblTotalVentaNeta").at(0, 1.5).size(60, report::kAltoFila).bold();
    TotalColumna(s, e.columnas, "dfa_subtotal", report::kMascaraMonto);
    TotalColumna(s, e.columnas, "comision_vendedor", report::kMascaraMonto);
    r->setData(filas);
    return r;
}

TFRepComisionVendedores_mv::TFRepComisionVendedores_mv(QWidget* parent)
    : TFRepCriterios("FRepComisionVendedores_mv", "Reporte para Comisión de Vendedores", parent)
{
    // The type is only named: every type's lines are listed.
    edittdo_codigo = codigoCriterio("Tipo Documento", "edittdo_codigo", editdocumento, "editdocumento",
                                    [](const QString& c) { return BuscarTipoDocumentoEdit(c); });
    editfac_fechad = campos().date("Desde Fecha", "editfac_fechad");
    editfac_fechah = campos().date("Hasta Fecha", "editfac_fechah");
    editven_codigo = codigoCriterio("Vendedor", "editven_codigo", editvendedor, "editvendedor",
                                    [](const QString& c) { return BuscarVendedor(c); });
    editloc_codigo = criterioLocalidad(editlocalidad);
    cbArticulo = casilla("Por Articulo", "cbArticulo", false);
    cbResumen = casilla("Resumido", "cbResumen", false);
    // Runs on activation, so the working location is set again whenever the window comes back to
    // the front, not just when it opens.
    connect(this, &ui::ChildWindow::activated, this,
            [this] { ui::guarded([this] { localidadDeTrabajo(editloc_codigo, editlocalidad); }); });
    resize(600, 400);
}

std::unique_ptr<report::Report> TFRepComisionVendedores_mv::generarReporte()
{
    reportesventas::FiltroComisionLineas f;
    // Both dates bound the lines: a blank one is refused as an invalid one.
    for (const auto& [campo, nombre] : {std::pair{editfac_fechad, "Desde Fecha"}, {editfac_fechah, "Hasta Fecha"}})
        if (campo->isBlank() || !campo->date().isValid())
            throw db::Error(QString("La fecha de \"%1\" no es válida.").arg(nombre));
    // Read straight from the boxes, as the loop above has already refused blank and invalid dates.
    // For the same reason the period line below is added without a test for empty text.
    f.fechaDesde = editfac_fechad->date();
    f.fechaHasta = editfac_fechah->date();
    f.loc_codigo = editloc_codigo->text();
    f.ven_codigo = editven_codigo->text();
    f.porArticulo = cbArticulo->isChecked();
    const report::Data filas = reportesventas::ComisionVendedoresLinea(fdatamodulo->principal(), f);
    if (filas.isEmpty()) throw db::Error(reportesventas::kSinRegistros);
    EncabezadoReporte e = encabezado("Reporte de Comisión por Vendedores");
    e.lineas << lineaPeriodo(editfac_fechad, editfac_fechah, " ");
    // `resumido` hides bands and nothing more: the query returns the same rows either way, so the
    // totals do not depend on it.
    return ReporteComisionLineas(filas, e, f.porArticulo, cbResumen->isChecked());
}
