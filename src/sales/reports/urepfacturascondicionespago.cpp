/*
 * Lists invoices grouped by payment condition and closes with three summary rows: sales, returns
 * and sales less returns. generarReporte reads the invoices first and throws if there are none,
 * then reads the returns with a wider filter and reduces them to four sums.
 * ReporteFacturasCondicionesPago receives those sums as plain numbers, so the returns appear only
 * in the summary and not as lines. The order of the four amounts is shared by kMontosCondiciones
 * and the list of sums.
 */
#include "sales/reports/urepfacturascondicionespago.h"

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

// The index of each field here is also the index of its returns sum in generarReporte: 0 gross, 1
// discount, 2 tax, 3 net.
const QStringList kMontosCondiciones = {"fac_bruto", "fac_descuento", "fac_impuesto", "fac_neto"};

}  // namespace

// devoluciones holds the summed returns in the order of kMontosCondiciones, not one value per
// return.
std::unique_ptr<report::Report> ReporteFacturasCondicionesPago(const report::Data& facturas,
                                                               const QList<double>& devoluciones,
                                                               EncabezadoReporte e)
{
    e.columnas = {{"Tipo", "tdo_codigo", 10, {}},
                  {"Numero", "fac_codigo", 14, "#####0"},
                  {"Fecha", "fac_fecha", 18, {}},
                  {"Cliente", "clt_codigo", 16, {}},
                  {QString(), "nombre_cliente", 50, {}},
                  {"Valor Bruto", "fac_bruto", 21, report::kMascaraMonto},
                  {"Descuento", "fac_descuento", 19, report::kMascaraMonto},
                  {"Impuesto", "fac_impuesto", 19, report::kMascaraMonto},
                  {"Valor Neto", "fac_neto", 21, report::kMascaraMonto}};
    auto r = ListadoCarta("rptFacturasCondicionesPago", e);
    r->setPreviewMaximized(true);
    ArmarColumnas(r->detail(), e.columnas);
    r->detail().element("dbtfac_fecha")->setFormat("dd/mm/yyyy");
    r->detail().setHeight(report::kAltoFila);

    report::Group& g = r->addGroup("grpCondicion", "cpa_codigo");
    g.header().setHeight(report::kAltoFila + 1);
    g.header().field("cpa_codigo", "dbtcpa_codigo").at(0, 0.5).size(16, report::kAltoFila).bold();
    g.header().field("cpa_descripcion", "dbtcpa_descripcion").at(17, 0.5).size(90, report::kAltoFila).bold();
    report::Band& pie = g.footer().setHeight(report::kAltoFila + 2);
    // The count restarts with each payment condition, so it gives the invoices of that condition
    // only.
    pie.calc(report::CalcKind::Count, "fac_codigo", "calcCuenta")
        .setReset(report::ResetOn::Group, g.name())
        .setFormat("###,##0")
        .at(0, 1)
        .size(14, report::kAltoFila)
        .alignRight()
        .bold();
    pie.label("Factura(s)", "lblFacturas").at(15, 1).size(20, report::kAltoFila).bold();
    pie.field("cpa_descripcion", "dbtCondicionPie").at(36, 1).size(60, report::kAltoFila).bold();
    for (const QString& m : kMontosCondiciones) TotalColumna(pie, e.columnas, m, "###,###,##0.00", g.name()).bold();

    // Three rows are needed: the labels and amounts below sit at 1, 1 + one row and 1 + two rows.
    report::Band& s = r->summary().setHeight(3 * report::kAltoFila + 4);
    s.label("Total Ventas", "lblTotalVentas").at(36, 1).size(60, report::kAltoFila).bold();
    s.label("Total Devoluciones", "lblTotalDevoluciones").at(36, 1 + report::kAltoFila).size(60, report::kAltoFila).bold();
    s.label("Total General", "lblTotalGeneral").at(36, 1 + 2 * report::kAltoFila).size(60, report::kAltoFila).bold();
    // The closures need the report itself, not the local unique_ptr, which is gone once the
    // function returns. Returning it hands over ownership without moving the report, so this
    // pointer stays good.
    report::Report* rp = r.get();
    for (int i = 0; i < 4; ++i) {
        const QString& m = kMontosCondiciones[i];
        TotalColumna(s, e.columnas, m, "##,###,##0.00").bold();
        const double x = PosicionColumna(e.columnas, m), w = AnchoColumna(e.columnas, m);
        // A list shorter than four counts as zero for the missing amounts: with two values, tax
        // and net show no returns.
        const double dev = i < devoluciones.size() ? devoluciones[i] : 0.0;
        // The figure is already known, so the closure just carries a copy of it.
        s.field(QString(), "dbtDevolucion" + m)
            .setValue([dev] { return dev; })
            .setFormat("###,##0.00")
            .at(x, 1 + report::kAltoFila)
            .size(w, report::kAltoFila)
            .alignRight()
            .bold();
        // This is the name under which the report holds the sum that TotalColumna added above, so
        // the field name must be the same in both places.
        const QString calc = "calc" + m + "Total";
        s.field(QString(), "dbtGeneral" + m)
            .setValue([rp, calc, dev] { return rp->variable(calc) - dev; })
            .setFormat("###,##0.00")
            .at(x, 1 + 2 * report::kAltoFila)
            .size(w, report::kAltoFila)
            .alignRight()
            .bold();
    }
    r->setData(facturas);
    return r;
}

TFRepFacturasCondicionesPago::TFRepFacturasCondicionesPago(QWidget* parent)
    : TFRepCriterios("FRepFacturasCondicionesPago", "Relación de Facturas por Condiciones de Pago", parent)
{
    criteriosDocumento("fac_codigo", "fac_fecha", edittdo_codigo, editdocumento, editfac_codigod,
                       editfac_codigoh, editfac_fechad, editfac_fechah, "editdocumento");
    editven_codigod = codigoCriterio("Vendedor Desde", "editven_codigod");
    editven_codigoh = codigoCriterio("Vendedor Hasta", "editven_codigoh");
    editclt_codigo = criterioClienteNombre(editcliente);
    editloc_codigo = criterioLocalidad(editlocalidad);
    editmon_codigo = criterioMoneda(editMoneda, "editMoneda", editSimbolo, "editSimbolo");
    editcpa_codigo = codigoCriterio("Condicion Pago", "editcpa_codigo", editcondicionpago, "editcondicionpago",
                                    [](const QString& c) { return BuscarCondicionPago(c); });
    opciones("rgEstado", "Estado", {"Todas", "Pendientes", "Actualizadas", "Rechazadas"}, 0);
    opciones("rgOrden", "Orden", {"Numero", "Fecha"}, 0);
    // The constructor sets no dates or location itself; they are filled in on activation. Coming
    // back to the window puts today and the working location in again, over what the user had
    // entered.
    connect(this, &ui::ChildWindow::activated, this, [this] {
        ui::guarded([this] {
            editfac_fechad->setDate(QDate::currentDate());
            editfac_fechah->setDate(QDate::currentDate());
            localidadDeTrabajo(editloc_codigo, editlocalidad);
        });
    });
    resize(600, 560);
}

std::unique_ptr<report::Report> TFRepFacturasCondicionesPago::generarReporte()
{
    static const QStringList kEstados = {"Todas las facturas", "Facturas pendientes",
                                         "Facturas actualizadas", "Facturas anuladas"};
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
    f.cpa_codigo = editcpa_codigo->text();
    f.porFecha = opcion("rgOrden") == 1;
    // The layout groups on cpa_codigo, and this flag asks the query for the listing by condition.
    // It also stays set in the copy used for the returns.
    f.porCondicion = true;
    // The clamp protects the lookup in kEstados further down, which has exactly four texts.
    const int estado = qBound(0, opcion("rgEstado"), 3);
    db::Connection& c = fdatamodulo->principal();
    // The last argument is the acknowledgement choice of the invoice screen, which this listing
    // does not offer.
    const report::Data facturas = reportesventas::Facturas(c, f, estado, false);
    if (facturas.isEmpty()) throw db::Error(reportesventas::kSinRegistros);
    // The returns of the same criteria and currency base, whatever their invoice's condition.
    reportesventas::FiltroFacturas fd = f;
    // The condition is cleared in a copy, so the filter the invoices were read with stays as it
    // was.
    fd.cpa_codigo.clear();
    QList<double> devoluciones = {0, 0, 0, 0};
    const report::Data d = reportesventas::DevolucionesDeFacturas(c, fd);
    // The sums start at zero and stay there when no return matches, so the general total then
    // equals the sales. Two returns with net values of 100 and 50 leave 150 in position 3.
    for (int i = 0; i < d.rowCount(); ++i) {
        devoluciones[0] += d.value(i, "dev_bruto").toDouble();
        devoluciones[1] += d.value(i, "dev_descuento").toDouble();
        devoluciones[2] += d.value(i, "dev_impuesto").toDouble();
        devoluciones[3] += d.value(i, "dev_neto").toDouble();
    }
    EncabezadoReporte e = encabezado("Relacion de Facturas");
    const QString periodo = lineaPeriodo(editfac_fechad, editfac_fechah, ": ");
    if (!periodo.isEmpty()) e.lineas << periodo;
    // The state line is always added, even for "Todas", while the period and currency lines depend
    // on the criteria.
    e.lineas << kEstados[estado];
    if (!f.mon_codigo.isEmpty()) e.lineas << "En " + editSimbolo->text();
    return ReporteFacturasCondicionesPago(facturas, devoluciones, e);
}
