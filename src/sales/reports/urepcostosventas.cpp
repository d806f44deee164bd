/*
 * Lays out documents with their net value and cost, and provides the window that runs it for
 * sales. ReporteCostos is generic: the caller names the columns for number, date, value and cost,
 * so another cost report can reuse it on its own rows. One number, `tipo`, chosen in the window,
 * travels through the filter to the query and then to the layout, where it selects one line per
 * date, a detailed list by document type, or that list nested under province and sector.
 */
#include "sales/reports/urepcostosventas.h"

#include <QCheckBox>
#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "sales/reportescostos.h"
#include "platform/report/format.h"

// `tipo` is 0 for one line per date, 1 for documents by type and 2 for the same under province and
// sector; any other value is laid out like 1. `k` is needed only during this call, as what is used
// later is copied from it.
std::unique_ptr<report::Report> ReporteCostos(const QString& nombre, const report::Data& filas,
                                              EncabezadoReporte e, int tipo, const CamposCosto& k)
{
    if (tipo == 0)
        e.columnas = {{"Fecha", k.fecha, 30, {}}, {"Valor Neto", k.valor, 34, report::kMascaraMonto}, {"Costo", k.costo, 34, report::kMascaraMonto}};
    else
        e.columnas = {{"Numero", k.numero, 20, "#####0"}, {"Fecha", k.fecha, 22, {}},
                      {"Cliente", "clt_codigo", 22, {}}, {QString(), "nombre_cliente", 70, {}},
                      {"Valor Neto", k.valor, 30, report::kMascaraMonto}, {"Costo", k.costo, 30, report::kMascaraMonto}};
    auto r = ListadoCarta(nombre, e);
    r->setPreviewMaximized(true);
    report::Report* rp = r.get();
    ArmarColumnas(r->detail(), e.columnas);
    // The element's name is built from the caller's date column, so this works for any document
    // whose date field appears in the columns.
    r->detail().element("dbt" + k.fecha)->setFormat("dd/mm/yyyy");
    r->detail().setHeight(report::kAltoFila);
    if (tipo == 0) {
        // One line per date: the date's sums on its footer.
        r->detail().setVisible(false);
        // The rows should come ordered by date, or the same day would print more than one line.
        report::Group& g = r->addGroup("grpFecha", k.fecha);
        // The key function runs while the report prints, when `k` may be gone: the caller can pass
        // it as a temporary. Hence the copy.
        const QString fecha = k.fecha;
        // Groups on the date alone, so documents stamped 9:00 and 15:30 on the same day share one
        // line even if the column carries a time.
        g.setKey([rp, fecha] { return QVariant(db::variantToDate(rp->value(fecha))); });
        g.footer().setHeight(report::kAltoFila);
        g.footer().field(k.fecha, "dbtFechaPie").setFormat("dd/mm/yyyy").at(0, 0).size(30, report::kAltoFila);
        // These sums are the report's ordinary lines rather than totals beneath a list, so the
        // bold is switched off.
        TotalColumna(g.footer(), e.columnas, k.valor, report::kMascaraMonto, g.name()).bold(false);
        TotalColumna(g.footer(), e.columnas, k.costo, report::kMascaraMonto, g.name()).bold(false);
    } else {
        // The order of this list is the nesting: province, then sector, then type. Type is always
        // last and has no caption.
        QList<QPair<QString, QString>> grupos;  // column, caption
        if (tipo == 2) grupos = {{"provincia", "PROVINCIA:"}, {"sector", "SECTOR:"}};
        grupos << qMakePair(QStringLiteral("tdo_codigo"), QString());
        for (const auto& [columna, rotulo] : grupos) {
            report::Group& g = r->addGroup("grp" + columna, columna);
            report::Band& h = g.header().setHeight(report::kAltoFila + 1);
            // A captioned group starts its code at 25, clear of the 24-wide caption, and its
            // description at 25 + 17 = 42; the type group, with no caption, uses 0 and 17.
            double x = 0;
            if (!rotulo.isEmpty()) {
                h.label(rotulo, "lbl" + columna).at(0, 0.5).size(24, report::kAltoFila).bold();
                x = 25;
            }
            h.field(columna, "dbt" + columna + "Grupo").at(x, 0.5).size(16, report::kAltoFila).bold();
            // A column added to the list above needs its own case here, or it would print the
            // type's description.
            const QString descripcion = columna == "provincia" ? "pro_descripcion"
                                        : columna == "sector"  ? "sec_descripcion"
                                                               : "tdo_descripcion";
            h.field(descripcion, "dbt" + descripcion).at(x + 17, 0.5).size(100, report::kAltoFila).bold();
            // Province and sector get a heading only; the footer with totals belongs to the type.
            if (columna != "tdo_codigo") continue;
            report::Band& f = g.footer().setHeight(report::kAltoFila + 2);
            f.label("Total", "lblTotalTipo").at(0, 1).size(14, report::kAltoFila).bold();
            f.field("tdo_descripcion", "dbtTipoPie").at(15, 1).size(90, report::kAltoFila).bold();
            TotalColumna(f, e.columnas, k.valor, report::kMascaraMonto, g.name());
            TotalColumna(f, e.columnas, k.costo, report::kMascaraMonto, g.name());
        }
    }
    report::Band& s = r->summary().setHeight(report::kAltoFila + 3);
    s.label(tipo == 0 ? "TOTAL GENERAL" : "Total General", "lblTotalGeneral").at(0, 1.5).size(40, report::kAltoFila).bold();
    // Moved to 1.5 so that the amounts sit level with the caption; the column position is given
    // again because at() sets both coordinates.
    TotalColumna(s, e.columnas, k.valor, report::kMascaraMonto).at(PosicionColumna(e.columnas, k.valor), 1.5);
    TotalColumna(s, e.columnas, k.costo, report::kMascaraMonto).at(PosicionColumna(e.columnas, k.costo), 1.5);
    r->setData(filas);
    return r;
}

TFRepCostosVentas::TFRepCostosVentas(QWidget* parent)
    : TFRepCriterios("FRepCostosVentas", "Reporte de Costos de Ventas", parent)
{
    criteriosDocumento("fac_codigo", "fac_fecha", edittdo_codigo, editdocumento, editfac_codigod, editfac_codigoh,
                       editfac_fechad, editfac_fechah, "editdocumento");
    editloc_codigo = criterioLocalidad(editlocalidad);
    criterioProvinciaSector("Pueblo", editpro_codigo, editprovincia, editsec_codigo, editsector, true);
    editven_codigo = codigoCriterio("Vendedor", "editven_codigo", editvendedor, "editvendedor",
                                    [](const QString& c) { return BuscarVendedor(c); });
    chkItbis = casilla("Incluir ITBIS", "chkItbis", false);
    // The index chosen here is used directly as `tipo` by the filter and by ReporteCostos, so
    // reordering the options would change the layouts they produce.
    opciones("rgTipo", "Tipo Reporte", {"Resumido", "Detallado", "Por Sector"}, 0);
    resize(600, 520);
}

void TFRepCostosVentas::valoresIniciales()
{
    // Starts with today at both ends, so a run with no changes covers one day's sales.
    editfac_fechad->setDate(QDate::currentDate());
    editfac_fechah->setDate(QDate::currentDate());
    localidadDeTrabajo(editloc_codigo, editlocalidad);
}

std::unique_ptr<report::Report> TFRepCostosVentas::generarReporte()
{
    reportescostos::FiltroCostos f;
    f.loc_codigo = editloc_codigo->text();
    f.tdo_codigo = edittdo_codigo->text();
    f.numeroDesde = editfac_codigod->text();
    f.numeroHasta = editfac_codigoh->text();
    f.fechaDesde = fechaCriterio(editfac_fechad, "Desde Fecha");
    f.fechaHasta = fechaCriterio(editfac_fechah, "Hasta Fecha");
    f.ven_codigo = editven_codigo->text();
    f.pro_codigo = editpro_codigo->text();
    f.sec_codigo = editsec_codigo->text();
    f.conItbis = chkItbis->isChecked();
    f.tipo = opcion("rgTipo");
    const report::Data filas = reportescostos::CostosVentas(fdatamodulo->principal(), f);
    if (filas.isEmpty()) throw db::Error(reportesventas::kSinRegistros);
    EncabezadoReporte e = encabezado("Reporte de Costos de Ventas");
    // The first row is there to read, since an empty result has thrown above. A location made only
    // of blanks counts as none.
    e.compania = f.loc_codigo.trimmed().isEmpty() ? filas.value(0, "cia_descripcion").toString().trimmed()
                                                  : ObtenerTituloReporte(f.loc_codigo.trimmed());
    const QString periodo = lineaPeriodo(editfac_fechad, editfac_fechah, " ");
    if (!periodo.isEmpty()) e.lineas << periodo;
    // Added even when no seller was chosen, in which case the caption stands alone.
    e.lineas << "Vendedor: " + editvendedor->text().trimmed();
    // The sector layout leaves out both the ITBIS note and the location, although the ITBIS choice
    // still reaches the query through the filter.
    if (f.tipo != 2) {
        e.lineas << (f.conItbis ? "ITBIS INCLUIDO" : "ITBIS NO INCLUIDO");
        if (!editlocalidad->text().trimmed().isEmpty()) e.lineas << editlocalidad->text().trimmed();
    }
    return ReporteCostos("rptCostosVentas", filas, e, f.tipo, {"fac_codigo", "fac_fecha", "fac_neto", "fac_costo"});
}
