/*
 * Lists sales returns grouped by document type, with four amount totals per type and for the whole
 * report. The screen collects the criteria, and generarReporte turns them into a filter, runs the
 * query with the chosen state and throws when no row comes back. ReporteDevoluciones then lays out
 * the rows: heading first, then the detail columns, then the group and summary totals that reuse
 * the column positions.
 */
#include "sales/reports/urepdevoluciones.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "sales/reportesventas.h"
#include "platform/report/format.h"

std::unique_ptr<report::Report> ReporteDevoluciones(const report::Data& filas,
                                                    EncabezadoReporte e)
{
    // The widths here drive the heading, the detail fields and the totals alike, so one change
    // moves all three. The columns with no title hold the second part of the heading before them,
    // such as the customer's name after the code.
    e.columnas = {{"Tipo", "dev_codigo", 14, "#####0"},
                  {"Fecha", "dev_fecha", 18, {}},
                  {"Cliente", "clt_codigo", 18, {}},
                  {QString(), "nombre_cliente", 48, {}},
                  {"Factura", "fac_codigo_referencia", 14, "#####0"},
                  {QString(), "tdo_codigo_referencia", 8, {}},
                  {"Valor Bruto", "dev_bruto", 20, report::kMascaraMonto},
                  {"Descuento", "dev_descuento", 18, report::kMascaraMonto},
                  {"Impuesto", "dev_impuesto", 18, report::kMascaraMonto},
                  {"Valor Neto", "dev_neto", 20, report::kMascaraMonto}};
    auto r = std::make_unique<report::Report>("rptDevoluciones");
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    ArmarEncabezado(*r, e);
    ArmarColumnas(r->detail(), e.columnas);
    // ArmarColumnas has to run first, because it creates this element; its name is "dbt" plus the
    // field name, so it changes if the column's field does.
    r->detail().element("dbtdev_fecha")->setFormat("dd/mm/yyyy");

    report::Group& g = r->addGroup("grpTipo", "tdo_codigo");
    g.header().setHeight(report::kAltoFila + 1);
    g.header().field("tdo_descripcion", "dbttdo_descripcion").at(0, 0.5).size(80, report::kAltoFila).bold();
    g.header().field("tdo_codigo", "dbttdo_codigo").at(82, 0.5).size(20, report::kAltoFila).bold();
    g.footer().setHeight(report::kAltoFila + 2);
    g.footer().label("Total", "lblTotalTipo").at(0, 1).size(15, report::kAltoFila).bold();
    g.footer().field("tdo_descripcion", "dbtTipoPie").at(16, 1).size(80, report::kAltoFila).bold();

    r->summary().setHeight(report::kAltoFila + 3);
    r->summary().label("Total General", "lblTotalGeneral").at(0, 2).size(40, report::kAltoFila).bold();
    // Every amount is totalled twice: the total given "grpTipo" belongs to one document type, the
    // one without a group runs over the whole report. With types totalling 300 and 200, the
    // footers show those and the summary shows 500.
    for (const char* campo : {"dev_bruto", "dev_descuento", "dev_impuesto", "dev_neto"}) {
        TotalColumna(g.footer(), e.columnas, campo, report::kMascaraMonto, "grpTipo").bold();
        TotalColumna(r->summary(), e.columnas, campo, report::kMascaraMonto).bold();
    }
    r->setData(filas);
    return r;
}

TFRepDevoluciones::TFRepDevoluciones(QWidget* parent)
    : TFRepCriterios("FRepDevoluciones", "Reporte Devoluciones en Ventas", parent)
{
    criteriosDocumento("dev_codigo", "fac_fecha", edittdo_codigo, editdocumento, editdev_codigod,
                       editdev_codigoh, editfac_fechad, editfac_fechah, "editdocumento");
    editclt_codigo = codigoCriterio("Cliente", "editclt_codigo", editcliente, "editcliente",
                                    [](const QString& c) { return BuscarCliente(c); });
    editven_codigo = codigoCriterio("Vendedor", "editven_codigo", editvendedor, "editvendedor",
                                    [](const QString& c) { return BuscarVendedor(c); });
    edi2tdo_codigo = codigoCriterio("Referencia", "edi2tdo_codigo", editdocumentoreferencia,
                                    "editdocumentoreferencia",
                                    [](const QString& c) { return BuscarTipoDocumentoEdit(c); });
    memoLocalidad = campos().memo("Localidad", "memoLocalidad", 50);
    // The position of the choice goes to the query as it is, so the order of these labels is part
    // of the contract with Devoluciones. It differs from the invoice screens: here 1 is
    // "Actualizadas", there it is "Pendientes".
    auto* estado = opciones("rgEstado", "Estado", {"Todas", "Actualizadas", "Pendientes", "Rechazadas"}, 0);
    estado->setToolTip("Seleccione el estado de las devoluciones que desea en el reporte.");
    resize(560, 460);
}

// Only the two dates are set; the other criteria are left as they are by this method.
void TFRepDevoluciones::valoresIniciales()
{
    editfac_fechad->setDate(QDate::currentDate());
    editfac_fechah->setDate(QDate::currentDate());
}

std::unique_ptr<report::Report> TFRepDevoluciones::generarReporte()
{
    reportesventas::FiltroDocumentos f;
    // The memo's text is passed on unsplit, as the filter's list of locations.
    f.locales = memoLocalidad->toPlainText();
    f.tdo_codigo = edittdo_codigo->text();
    f.numeroDesde = editdev_codigod->text();
    f.numeroHasta = editdev_codigoh->text();
    f.fechaDesde = fechaCriterio(editfac_fechad);
    f.fechaHasta = fechaCriterio(editfac_fechah);
    f.clt_codigo = editclt_codigo->text();
    f.venDesde = editven_codigo->text();
    f.tdo_codigo_referencia = edi2tdo_codigo->text();
    const report::Data filas =
        reportesventas::Devoluciones(fdatamodulo->principal(), f, opcion("rgEstado"));
    // Throwing before the heading is built means ReporteDevoluciones is called from here with at
    // least one row.
    if (filas.isEmpty()) throw db::Error(reportesventas::kSinRegistros);
    EncabezadoReporte e = encabezado("Relacion de Devoluciones en Ventas");
    const QString periodo = lineaPeriodo(editfac_fechad, editfac_fechah, ": ");
    // lineaPeriodo can give an empty text, and the test keeps a blank line out of the heading.
    if (!periodo.isEmpty()) e.lineas << periodo;
    return ReporteDevoluciones(filas, e);
}
