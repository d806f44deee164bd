/*
 * Turns the criteria typed in a window into a printed list of pre-invoices. The constructor builds
 * the fields and the checks that run on leaving them. On printing, generarReporte copies the
 * fields into a filter, has reportesventas::PreFacturas read the rows and passes them with a
 * heading to ReportePreFacturas, which does the layout. One seller flag goes to both the query and
 * the layout, so the two work from the same choice. The working location and the active form's
 * name are held in globals.
 */
#include "sales/reports/urepprefacturas.h"

#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "sales/reportesventas.h"
#include "platform/report/format.h"

// Takes the heading by value, so filling in its columns leaves the caller's copy alone. The
// columns must be set before ArmarColumnas and TotalColumna, which both read them.
std::unique_ptr<report::Report> ReportePreFacturas(const report::Data& filas,
                                                   EncabezadoReporte e, bool porVendedor)
{
    // The widths add up to 190, which fits the 203.2 mm that letter paper leaves between two 6.35
    // mm margins (215.9 - 12.7).
    e.columnas = {{"Número", "prf_codigo", 16, "#####0"},
                  {"Fecha", "prf_fecha", 20, {}},
                  {"Codigo", "clt_codigo", 20, {}},
                  {"Cliente", "nombre_cliente", 50, {}},
                  {"Valor Bruto", "prf_bruto", 22, report::kMascaraMonto},
                  {"Descuento", "prf_descuento", 20, report::kMascaraMonto},
                  {"Impuesto", "prf_impuesto", 20, report::kMascaraMonto},
                  {"Valor Neto", "prf_neto", 22, report::kMascaraMonto}};
    auto r = std::make_unique<report::Report>("rptPreFacturas");
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    ArmarEncabezado(*r, e);
    ArmarColumnas(r->detail(), e.columnas);
    // The element is found by name, so ArmarColumnas must already have created the detail fields.
    r->detail().element("dbtprf_fecha")->setFormat("dd/mm/yyyy");

    // The group exists in both orders. Without the seller order its header and footer get height 0
    // and are hidden, which leaves a plain list while the code below can still fill both bands.
    report::Group& g = r->addGroup("grpVendedor", "ven_codigo");
    g.header().setHeight(porVendedor ? report::kAltoFila + 1 : 0).setVisible(porVendedor);
    g.header().field("ven_codigo", "dbtven_codigo").at(0, 0.5).size(20, report::kAltoFila).bold();
    g.header().field("ven_nombre", "dbtven_nombre").at(22, 0.5).size(90, report::kAltoFila).bold();
    g.footer().setHeight(porVendedor ? report::kAltoFila + 2 : 0).setVisible(porVendedor);
    g.footer().label("Total", "lblTotalVendedor").at(0, 1).size(15, report::kAltoFila).bold();
    // The name starts at 16 and is 90 wide, ending at 106, just where the first amount begins: the
    // columns before prf_bruto take 16 + 20 + 20 + 50.
    g.footer().field("ven_nombre", "dbtven_nombre_pie").at(16, 1).size(90, report::kAltoFila).bold();

    r->summary().setHeight(report::kAltoFila + 3);
    r->summary().label("Total General", "lblTotalGeneral").at(0, 2).size(40, report::kAltoFila).bold();
    // Each amount is totalled twice: per seller in the group footer, by naming the group, and over
    // the whole report in the summary.
    for (const char* campo : {"prf_bruto", "prf_descuento", "prf_impuesto", "prf_neto"}) {
        TotalColumna(g.footer(), e.columnas, campo, report::kMascaraMonto, "grpVendedor").bold();
        TotalColumna(r->summary(), e.columnas, campo, report::kMascaraMonto).bold();
    }
    r->setData(filas);
    return r;
}

TfRepPreFacturas::TfRepPreFacturas(QWidget* parent)
    : TFRepCriterios("FRepPreFacturas", "Reporte de Pre-Facturas.", parent)
{
    editLoc_Codigo = criterioLocalidad(editlocalidad);
    editLoc_Codigo->setObjectName("editLoc_Codigo");
    // Fills the six pointers passed to it, which the loops below dereference, so it has to run
    // before them.
    criteriosDocumento("Prf_Codigo", "Prf_Fecha", editTdo_Codigo, editdocumento, editPrf_Codigod,
                       editPrf_Codigoh, editPrf_Fechad, editPrf_Fechah, "editdocumento");
    editTdo_Codigo->setObjectName("editTdo_Codigo");
    editclt_codigo = codigoCriterio("Cliente", "editclt_codigo", editcliente, "editcliente",
                                    [](const QString& c) { return BuscarCliente(c); });
    editven_codigod = codigoCriterio("Vendedor Desde", "editven_codigod");
    editven_codigoh = codigoCriterio("Vendedor Hasta", "editven_codigoh");
    // An empty number is accepted as an open end and 0 passes too; -5 is refused, with the focus
    // put back before the throw. Each lambda copies its own pointer because the loop variable
    // changes.
    for (QLineEdit* e : {editPrf_Codigod, editPrf_Codigoh})
        ui::onExit(e, [e] {
            if (!e->text().trimmed().isEmpty() && ConvertirTextoANumero(e->text()) < 0) {
                e->setFocus();
                throw Rechazo(kNumeroIncorrecto);
            }
        });
    for (ui::DateEdit* e : {editPrf_Fechad, editPrf_Fechah})
        ui::onExit(e, [e] {
            if (!e->isBlank() && !e->date().isValid()) {
                e->setFocus();
                throw Rechazo(QStringLiteral("Fecha no válida."));
            }
        });
    opciones("rgOrden", "Orden del Reporte", {"Documento", "Vendedor"}, 0);
    opciones("rgEstado", "Estado de Transacciones",
             {"Pendientes", "Actualizadas", "Rechazadas", "Todas"}, 1);
    valoresIniciales();
    // Every activation puts the working location back, replacing a code typed earlier, and marks
    // this form as the active one.
    connect(this, &ui::ChildWindow::activated, this, [this] {
        editLoc_Codigo->setText(gs_loc_codigo);
        editlocalidad->setText(BuscarLocalidad(gs_loc_codigo, false));
        gs_forma_activa = "fProRevisarPreFacturas";
    });
    // Clears the mark just when it is still this form's, so a name set by another window in the
    // meantime survives.
    connect(this, &ui::ChildWindow::closing, this, [] {
        if (gs_forma_activa == "fProRevisarPreFacturas") gs_forma_activa.clear();
    });
    resize(560, 460);
}

void TfRepPreFacturas::valoresIniciales()
{
    editPrf_Fechad->setDate(QDate::currentDate());
    editPrf_Fechah->setDate(QDate::currentDate());
    editLoc_Codigo->setText(gs_loc_codigo);
    editlocalidad->setText(BuscarLocalidad(gs_loc_codigo, false));
}

std::unique_ptr<report::Report> TfRepPreFacturas::generarReporte()
{
    reportesventas::FiltroDocumentos f;
    f.loc_codigo = editLoc_Codigo->text();
    f.tdo_codigo = editTdo_Codigo->text();
    f.numeroDesde = editPrf_Codigod->text();
    f.numeroHasta = editPrf_Codigoh->text();
    f.fechaDesde = fechaCriterio(editPrf_Fechad);
    f.fechaHasta = fechaCriterio(editPrf_Fechah);
    f.clt_codigo = editclt_codigo->text();
    f.venDesde = editven_codigod->text();
    f.venHasta = editven_codigoh->text();
    // Index 1 is "Vendedor" in the list given to opciones; index 0, "Documento", is the default.
    const bool porVendedor = opcion("rgOrden") == 1;
    const report::Data filas = reportesventas::PreFacturas(fdatamodulo->principal(), f,
                                                           opcion("rgEstado"), porVendedor);
    // Stops before any layout is built, so an empty selection gives a message and not a blank
    // report.
    if (filas.isEmpty()) throw db::Error(reportesventas::kSinRegistros);
    EncabezadoReporte e = encabezado("Revisión de Pre-Facturas");
    e.lineas = LineasLocalidad(true);
    const QString periodo = lineaPeriodo(editPrf_Fechad, editPrf_Fechah, ": ");
    if (!periodo.isEmpty()) e.lineas << periodo;
    return ReportePreFacturas(filas, e, porVendedor);
}
