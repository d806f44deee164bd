/*
 * Reports sales split by tax rate in two forms. The detailed one writes a row per invoice to an
 * Excel template, keeps the path in archivo_ and returns null; the summary returns a printable
 * report with one line per day. generarReporte fills a common filter first and then branches on
 * the chosen format, which also decides how strictly the dates are checked. The drawing and the
 * workbook writing are separate functions that work from the rows they are given.
 */
#include "sales/reports/urepventacategoriaimpuesto.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/libroreporte.h"
#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "platform/db/error.h"
#include "platform/office/xlsx.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/system/system.h"
#include "platform/ui/campos.h"
#include "sales/reportesventas.h"
#include "platform/report/format.h"

namespace {

// The amount fields to total, used for the daily line and for the grand total. Each must also be a
// field in e.columnas, where its total gets its position.
const QStringList kCategorias = {"excento", "porciento8", "porciento11", "porciento13",
                                 "porciento16", "porciento18", "dfa_neto"};

}  // namespace

std::unique_ptr<report::Report> ReporteVentaCategoriaImpuesto(const report::Data& filas, EncabezadoReporte e)
{
    // The title is set here, which is why the caller passes an empty one to encabezado.
    e.titulo = "Reporte de ventas por categoria de impuesto";
    e.columnas = {{"Fecha", "fac_fecha", 30, {}}, {"Excento", "excento", 30, report::kMascaraMonto}, {"8%", "porciento8", 30, report::kMascaraMonto},
                  {"11%", "porciento11", 30, report::kMascaraMonto}, {"13%", "porciento13", 30, report::kMascaraMonto},
                  {"16%", "porciento16", 30, report::kMascaraMonto}, {"18%", "porciento18", 30, report::kMascaraMonto},
                  {"Total", "dfa_neto", 32, report::kMascaraMonto}};
    auto r = std::make_unique<report::Report>("rptVentaCategoriaImpuesto");
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    // The columns add up to 242 (seven of 30 and one of 32). Upright letter paper leaves 203.2 mm
    // between the margins, while landscape leaves 266.7.
    r->page().landscape = true;
    r->setPreviewMaximized(true);
    ArmarEncabezado(*r, e);
    // The rows are not printed one by one; they feed the totals in the group footer, which is the
    // visible line.
    r->detail().setHeight(0).setVisible(false);
    // One line per day.
    report::Group& g = r->addGroup("grpFecha");
    // The key drops the time, so invoices of 08:15 and 17:40 on one day share a line. The lambda
    // holds a raw pointer because r is moved to the caller on return; the report it points to
    // stays at the same address.
    g.setKey([rp = r.get()] { return QVariant(rp->value("fac_fecha").toDate()); });
    g.header().setHeight(0);
    report::Band& pie = g.footer().setHeight(report::kAltoFila + 1);
    pie.field("fac_fecha", "dbtfac_fecha").setFormat("dd/mm/yyyy").at(0, 0.5).size(30, report::kAltoFila);
    // Naming the group makes these totals daily; the summary below omits it to add up the whole
    // report.
    for (const QString& c : kCategorias) TotalColumna(pie, e.columnas, c, report::kMascaraMonto, g.name()).bold(false);
    report::Band& s = r->summary().setHeight(report::kAltoFila + 3);
    s.line(0, 0.5, r->page().bodyWidth(), 0.5, "linTotal");
    // Keeps each total under its column but moves it down to 1.5, clear of the rule drawn at 0.5.
    for (const QString& c : kCategorias) TotalColumna(s, e.columnas, c, report::kMascaraMonto).at(PosicionColumna(e.columnas, c), 1.5);
    r->setData(filas);
    return r;
}

// The caller supplies both paths and the ready-made texts, so nothing here depends on the window.
// The location is written after the "Localidad: " prefix, the period without one.
void EscribirVentaCategoriaImpuesto(const QList<db::Row>& filas, const QString& plantilla, const QString& salida,
                                    const QString& localidad, const QString& fecha)
{
    static const QList<ColumnaLibroReporte> kColumnas = {
        {"LOCALIDAD", "loc_codigo"},  {"TIPO", "tdo_codigo"},     {"NUMERO", "fac_codigo"},
        {"FECHA", "fac_fecha", "dd/mm/yyyy"}, {"NCF", "fac_ncf"}, {"RNC", "clt_rnc"},
        {"CLIENTE", "nombre_completo"}, {"FORMA DE PAGO", "fpa_descripcion"},
        {"EXENTO", "excento", "#,##0.00"},  {"8%", "porciento8", "#,##0.00"},
        {"11%", "porciento11", "#,##0.00"}, {"13%", "porciento13", "#,##0.00"},
        {"16%", "porciento16", "#,##0.00"}, {"18%", "porciento18", "#,##0.00"},
        {"SUBTOTAL", "dfa_subtotal", "#,##0.00"}, {"ITBIS", "dfa_impuesto", "#,##0.00"},
        {"TOTAL", "dfa_neto", "#,##0.00"}};
    EscribirLibroReporte(plantilla, salida, {{"localidad", "Localidad: ", localidad}, {"fecha", {}, fecha}}, filas,
                         kColumnas, "Ventas");
}

Tfrepventacategoriaimpuesto::Tfrepventacategoriaimpuesto(QWidget* parent)
    : TFRepCriterios("frepventacategoriaimpuesto", "Reporte de ventas por categoria de impuesto", parent)
{
    criteriosDocumento("fac_codigo", "fac_fecha", edittdo_codigo, editdocumento, editfac_codigod,
                       editfac_codigoh, editfac_fechad, editfac_fechah, "editdocumento");
    editloc_codigo = criterioLocalidad(editlocalidad);
    editlin_codigo = codigoCriterio("Linea", "editlin_codigo", editlinea, "editlinea",
                                    [](const QString& c) { return BuscarLinea(c); });
    // The line code is read when the lookup runs, so the sub-line is searched under the line typed
    // at that time.
    editsbl_codigo = codigoCriterio("Sub-Linea", "editsbl_codigo", editsublinea, "editsublinea",
                                    [this](const QString& c) {
                                        gs_lin_codigo = editlin_codigo->text();
                                        return BuscarSubLinea(editlin_codigo->text().trimmed(), c);
                                    });
    editmar_codigo = codigoCriterio("Marca", "editmar_codigo", editmarca, "editmarca",
                                    [](const QString& c) { return BuscarMarca(c); });
    // Starts on index 1, "Detallado", the value generarReporte tests for to choose the workbook.
    opciones("rgFormato", "Formato", {"Resumido por fecha", "Detallado"}, 1);
    resize(600, 480);
}

void Tfrepventacategoriaimpuesto::valoresIniciales()
{
    editfac_fechad->setDate(QDate::currentDate());
    editfac_fechah->setDate(QDate::currentDate());
    localidadDeTrabajo(editloc_codigo, editlocalidad);
}

std::unique_ptr<report::Report> Tfrepventacategoriaimpuesto::generarReporte()
{
    // Cleared first, so after a refused run or a summary there is no path left from an earlier
    // workbook.
    archivo_.clear();
    reportesventas::FiltroCategoriaImpuesto f;
    f.loc_codigo = editloc_codigo->text();
    f.tdo_codigo = edittdo_codigo->text();
    f.numeroDesde = editfac_codigod->text();
    f.numeroHasta = editfac_codigoh->text();
    f.lin_codigo = editlin_codigo->text();
    f.sbl_codigo = editsbl_codigo->text();
    f.mar_codigo = editmar_codigo->text();
    db::Connection& c = fdatamodulo->principal();
    if (opcion("rgFormato") == 1) {
        f.fechaDesde = fechaCriterio(editfac_fechad, "Desde Fecha");
        f.fechaHasta = fechaCriterio(editfac_fechah, "Hasta Fecha");
        // The workbook needs both dates: the end date names the file and the period text shows the
        // two of them. The summary further down accepts missing dates.
        if (!f.fechaDesde.isValid()) throw db::Error("La fecha de \"Desde Fecha\" no es válida.");
        if (!f.fechaHasta.isValid()) throw db::Error("La fecha de \"Hasta Fecha\" no es válida.");
        const QList<db::Row> filas = reportesventas::VentasCategoriaImpuestoPorFactura(c, f);
        if (filas.isEmpty()) throw db::Error("No se encontraron registros por procesar!!!");
        // Named by the month of the end date: a period ending on 15 March 2024 gives "venta por
        // categoria de impuesto - 202403.xlsx". Runs that end in the same month therefore share
        // one file name, whatever their other criteria.
        const QString salida = QDir(CarpetaDocumentos())
                                   .filePath("venta por categoria de impuesto - " +
                                             f.fechaHasta.toString("yyyyMM") + ".xlsx");
        const QString plantilla = QDir(sys::fixedBaseFolder()).filePath("template/t_venta_categoria_impuesto.xlsx");
        EscribirVentaCategoriaImpuesto(filas, plantilla, salida,
                                       f.loc_codigo.trimmed().isEmpty() ? QString("Todas") : f.loc_codigo.trimmed(),
                                       "[ " + editfac_fechad->text().trimmed() + " al " +
                                           editfac_fechah->text().trimmed() + " ]");
        // Stored after the writing has succeeded and before the file is opened.
        archivo_ = salida;
        AbrirArchivoExcel(salida);
        return nullptr;
    }
    f.fechaDesde = fechaCriterio(editfac_fechad);
    f.fechaHasta = fechaCriterio(editfac_fechah);
    const report::Data filas = reportesventas::VentasCategoriaImpuesto(c, f);
    if (filas.isEmpty()) throw db::Error(reportesventas::kSinRegistros);
    EncabezadoReporte e = encabezado(QString());
    // With no location chosen the company name comes from the first row, which exists because an
    // empty result was refused above. With one chosen, its own title is used.
    e.compania = f.loc_codigo.trimmed().isEmpty() ? filas.value(0, "cia_descripcion").toString().trimmed()
                                                  : ObtenerTituloReporte(f.loc_codigo.trimmed());
    QString periodo;
    if (f.fechaDesde.isValid()) periodo = "Desde el " + editfac_fechad->text().trimmed();
    // Either date may be missing. With just the end date the text starts with two spaces, which
    // the trim below removes, leaving "Hasta el ..."; with neither, no period line is added.
    if (f.fechaHasta.isValid()) periodo += "  Hasta el " + editfac_fechah->text().trimmed();
    if (!periodo.trimmed().isEmpty()) e.lineas << periodo.trimmed();
    return ReporteVentaCategoriaImpuesto(filas, e);
}
