/*
 * Writes product margin data to Excel workbooks, so generarReporte returns a null report when it
 * succeeds. It validates the criteria, fills one filter and then takes one of two paths: a single
 * summary workbook, or a detailed one for each date range that has rows. Both paths fill a
 * template through EscribirLibroReporte, record the file in archivos_ and open it. The location
 * and division edits also supply the text printed in the workbook, so they are settled before
 * anything is written.
 */
#include "sales/reports/ureputilidadproductos.h"

#include <QDir>
#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/libroreporte.h"
#include "core/screens/uformas.h"
#include "platform/db/error.h"
#include "platform/report/report.h"
#include "platform/system/system.h"
#include "platform/ui/campos.h"
#include "sales/reportescostos.h"
#include "platform/report/format.h"

namespace {

// Each entry pairs a heading with the row field that feeds it, plus an optional display mask. The
// list is static, so it is built once and the returned reference stays valid.
const QList<ColumnaLibroReporte>& ColumnasResumido()
{
    static const QList<ColumnaLibroReporte> k = {
        {"ARTICULO", "art_codigo"},           {"DESCRIPCION", "art_descripcion"},
        {"REFERENCIA", "art_referencia"},     {"LINEA", "lin_codigo"},
        {"SUBLINEA", "sbl_codigo"},           {"CANTIDAD", "dfa_cantidad", report::kMascaraMonto},
        {"BRUTO", "dfa_bruto", report::kMascaraMonto},      {"DESCUENTO", "dfa_descuento", report::kMascaraMonto},
        {"SUBTOTAL", "dfa_subtotal", report::kMascaraMonto}, {"ITBIS", "dfa_impuesto", report::kMascaraMonto},
        {"NETO", "dfa_neto", report::kMascaraMonto},        {"COSTO", "dfa_costo_total", report::kMascaraMonto},
        {"UTILIDAD", "dfa_utilidad", report::kMascaraMonto}};
    return k;
}

// Its rows are single invoice lines, so it adds the document, client, seller, price and margin
// columns that the summary leaves out.
const QList<ColumnaLibroReporte>& ColumnasDetallado()
{
    static const QList<ColumnaLibroReporte> k = {
        {"DIVISION", "div_codigo"},           {"LOCALIDAD", "loc_codigo"},
        {"FECHA", "fac_fecha", "dd/mm/yyyy"}, {"TIPO", "tdo_codigo"},
        {"NUMERO", "fac_codigo"},             {"CLIENTE", "clt_codigo"},
        {"NOMBRE", "nombre_completo"},        {"VENDEDOR", "ven_codigo"},
        {"ARTICULO", "art_codigo"},           {"DESCRIPCION", "art_descripcion"},
        {"CANTIDAD", "dfa_cantidad", report::kMascaraMonto}, {"PRECIO", "dfa_precio", report::kMascaraMonto},
        {"BRUTO", "dfa_bruto", report::kMascaraMonto},      {"DESCUENTO", "dfa_descuento", report::kMascaraMonto},
        {"SUBTOTAL", "dfa_subtotal", report::kMascaraMonto}, {"ITBIS", "dfa_impuesto", report::kMascaraMonto},
        {"NETO", "dfa_neto", report::kMascaraMonto},        {"INICIAL", "fac_inicial", report::kMascaraMonto},
        {"COSTO", "dfa_costo_total", report::kMascaraMonto}, {"UTILIDAD", "dfa_utilidad", report::kMascaraMonto},
        {"MARGEN %", "dfa_margen", report::kMascaraMonto}};
    return k;
}

}  // namespace

TFRepUtilidadProductos::TFRepUtilidadProductos(QWidget* parent)
    : TFRepCriterios("FRepUtilidadProductos", "Reporte de Utilidad por Productos", parent)
{
    criteriosDocumento("fac_codigo", "fac_fecha", edittdo_codigo, editdocumento, editfac_codigod, editfac_codigoh,
                       editfac_fechad, editfac_fechah, "editdocumento");
    editven_codigod = codigoCriterio("Desde Vendedor", "editven_codigod");
    editven_codigoh = codigoCriterio("Hasta Vendedor", "editven_codigoh");
    // The lookup also receives a callback that returns the focus to the article code. Both lambdas
    // capture this and read the member when they run, by which time it has been assigned.
    editart_codigo = codigoCriterio("Artículo", "editart_codigo", editarticulo, "editarticulo",
                                    [this](const QString& c) {
                                        return BuscarArticuloEdit(c, [this] { editart_codigo->setFocus(); });
                                    });
    editlin_codigo = codigoCriterio("Linea", "editlin_codigo", editlinea, "editlinea",
                                    [](const QString& c) { return BuscarLinea(c); });
    // A sub-line is looked up within a line. The line code is read when the lookup runs, so it
    // reflects what the user has typed by then, and it is also left in gs_lin_codigo.
    editsbl_codigo = codigoCriterio("Sub-Linea", "editsbl_codigo", editsublinea, "editsublinea",
                                    [this](const QString& c) {
                                        gs_lin_codigo = editlin_codigo->text();
                                        return BuscarSubLinea(editlin_codigo->text().trimmed(), c);
                                    });
    // The brand is only named: the rows are not restricted by it.
    editmar_codigo = codigoCriterio("Marca", "editmar_codigo", editmarca, "editmarca",
                                    [](const QString& c) { return BuscarMarca(c); });
    editloc_codigo = criterioLocalidad(editlocalidad);
    Editdiv_codigo = codigoCriterio("Division", "Editdiv_codigo", editdivision, "editdivision",
                                    [](const QString& c) { return BuscarDivision(c); });
    // Three characters allow at most 999 files; generarReporte checks the value, and just for the
    // detailed type.
    editfile = campos().edit("Files", "editfile", {.width = 40, .maxLength = 3});
    // The index goes unchanged into the filter's condicion: 0 all, 1 credit, 2 cash. Reordering
    // the captions would change what is selected.
    opciones("rgTipoDoc", "Documentos", {"Todas", "Credito", "Contado"}, 0);
    opciones("rgTipo", "Tipo Reporte", {"Resumido", "Detallado"}, 0);
    valoresIniciales();
    // The working division is filled in again when the window is activated with that field blank;
    // a division already typed is kept.
    connect(this, &ui::ChildWindow::activated, this, [this] {
        ui::guarded([this] {
            if (Editdiv_codigo->text().trimmed().isEmpty()) divisionDeTrabajo();
        });
    });
    resize(600, 640);
}

// Reads the working location's row to learn its division. Without a row both edits stay as they
// are; a row with a blank division clears them both, and the name is not looked up.
void TFRepUtilidadProductos::divisionDeTrabajo()
{
    db::Row loc;
    BuscarLocalidad(gs_loc_codigo, false, &loc);
    if (loc.isEmpty()) return;
    const QString div = loc.str("div_codigo").trimmed();
    Editdiv_codigo->setText(div);
    editdivision->setText(div.isEmpty() ? QString() : BuscarDivision(div));
}

void TFRepUtilidadProductos::valoresIniciales()
{
    editfac_fechad->setDate(QDate::currentDate());
    editfac_fechah->setDate(QDate::currentDate());
    editfile->setText("1");
    divisionDeTrabajo();
}

std::unique_ptr<report::Report> TFRepUtilidadProductos::generarReporte()
{
    // Emptied first, so a run that is refused does not leave the previous run's files listed.
    archivos_.clear();
    // Both dates are required here. The comparison below still lets equal dates through, for a
    // period of one day.
    if (editfac_fechad->isBlank() || editfac_fechah->isBlank()) throw db::Error("STOP!!! Rango de fecha no válido.");
    reportescostos::FiltroMargen f;
    f.fechaDesde = fechaCriterio(editfac_fechad, "Desde Fecha");
    f.fechaHasta = fechaCriterio(editfac_fechah, "Hasta Fecha");
    if (f.fechaDesde > f.fechaHasta) throw db::Error("STOP!!! Rango de fecha no válido.");
    f.loc_codigo = editloc_codigo->text();
    f.tdo_codigo = edittdo_codigo->text();
    f.numeroDesde = editfac_codigod->text();
    f.numeroHasta = editfac_codigoh->text();
    f.venDesde = editven_codigod->text();
    f.venHasta = editven_codigoh->text();
    f.div_codigo = Editdiv_codigo->text();
    f.art_codigo = editart_codigo->text();
    f.lin_codigo = editlin_codigo->text();
    f.sbl_codigo = editsbl_codigo->text();
    f.condicion = opcion("rgTipoDoc");
    const bool detallado = opcion("rgTipo") == 1;
    int numeroArchivos = 1;
    if (detallado) {
        const QString texto = editfile->text().trimmed();
        bool ok = true;
        // Blank counts as 1 and skips the conversion, so ok keeps its initial true. "0" converts
        // but fails the range test, and "2.5" fails the conversion; either one returns the focus
        // to the field and stops the run.
        numeroArchivos = texto.isEmpty() ? 1 : texto.toInt(&ok);
        if (!ok || numeroArchivos < 1) {
            editfile->setFocus();
            throw db::Error("El número de archivos debe ser un número entero mayor que cero.");
        }
    }
    // Must run before variables is called: that lambda prints the text of these two edits, so a
    // blank filter appears as "Todas" in the workbook.
    if (f.loc_codigo.trimmed().isEmpty()) editlocalidad->setText("Todas");
    if (f.div_codigo.trimmed().isEmpty()) editdivision->setText("Todas");
    db::Connection& c = fdatamodulo->principal();
    const QDir plantillas(sys::fixedBaseFolder());
    // Takes the dates as arguments because the detailed path calls it once per range. From 1 to 31
    // March 2024 the first text is "[ 01/03/2024  al 31/03/2024 ]".
    auto variables = [&](const QDate& desde, const QDate& hasta, const QString& compania) {
        return QList<VariableLibro>{
            {"vfecha", {}, "[ " + desde.toString("dd/MM/yyyy") + "  al " + hasta.toString("dd/MM/yyyy") + " ]"},
            {"vcompania", {}, compania},
            {"vdivision", "División: ", editdivision->text().trimmed()},
            {"vlocalidad", "Localidad: ", editlocalidad->text().trimmed()}};
    };
    if (!detallado) {
        const QList<db::Row> filas = reportescostos::MargenResumido(c, f);
        // Also guards filas.first() below, which needs at least one row to supply the company
        // name.
        if (filas.isEmpty()) throw db::Error(reportesventas::kSinRegistros);
        const QString salida = QDir(CarpetaDocumentos()).filePath(reportescostos::ArchivoMargen(f.fechaHasta, 1, 1));
        EscribirLibroReporte(plantillas.filePath("template/t_margencontribucion.xlsx"), salida,
                             variables(f.fechaDesde, f.fechaHasta, filas.first().str("cia_descripcion").trimmed()),
                             filas, ColumnasResumido(), "Margen");
        archivos_ << salida;
        AbrirArchivoExcel(salida);
        return nullptr;
    }
    // Kept apart because the loop overwrites f.fechaHasta. Every file name is built from the end
    // of the whole period, not from the end of its own range.
    const QDate hasta = f.fechaHasta;
    const auto rangos = reportescostos::RangosMargen(f.fechaDesde, hasta, numeroArchivos);
    for (int i = 0; i < rangos.size(); ++i) {
        // The edits show the range being written, and keep the last one.
        editfac_fechad->setDate(rangos[i].first);
        editfac_fechah->setDate(rangos[i].second);
        f.fechaDesde = rangos[i].first;
        f.fechaHasta = rangos[i].second;
        const QList<db::Row> filas = reportescostos::MargenDetallado(c, f);
        // A range without rows is skipped but keeps its number: if the second of three is empty,
        // the files are named with parts 1 and 3.
        if (filas.isEmpty()) continue;
        const QString salida =
            QDir(CarpetaDocumentos()).filePath(reportescostos::ArchivoMargen(hasta, numeroArchivos, i + 1));
        EscribirLibroReporte(plantillas.filePath("template/t_margencontribuciondetallado.xlsx"), salida,
                             variables(f.fechaDesde, f.fechaHasta, filas.first().str("cia_descripcion").trimmed()),
                             filas, ColumnasDetallado(), "Margen");
        // Recorded before it is opened, so the list holds the written file even if opening it
        // throws.
        archivos_ << salida;
        AbrirArchivoExcel(salida);
    }
    // Reached with an empty list when no range had rows; one written file is enough for the run to
    // succeed.
    if (archivos_.isEmpty()) throw db::Error(reportesventas::kSinRegistros);
    return nullptr;
}
