/*
 * Turns the values typed on three criteria screens into printable reports about a physical
 * inventory count. Each generarReporte follows the same path: check the required fields, copy the
 * screen into a criteria struct, run the query, load the rows into a report::Data, refuse an empty
 * result, then build heading, columns, groups and totals around those rows. Refusals are thrown as
 * Rechazo, so nothing after the failed check runs and no report is returned. The review and the
 * comparison share their fields and exit lookups through TFRepCriteriosConteo, while the count
 * sheet builds its own. The comparison is the one that calls CompletarConteoGeneral before reading
 * its rows.
 */
#include "inventory/reports/reprevisionconteo.h"

#include <QCheckBox>
#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "inventory/conteo_reglas.h"
#include "inventory/revisionconteo_reglas.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/numeros.h"

namespace {

// Makes a code field with lookup and upper case turned on. The default width of 60 suits the short
// codes; callers pass 120 for the article code.
QLineEdit* codigoRevision(ui::Fields& f, const QString& titulo, const QString& nombre, int ancho = 60)
{
    return f.edit(titulo, nombre, {.lookup = true, .upper = true, .width = ancho});
}

// The take typed: blank is 1 when blankEsUno, otherwise refused; only 1, 2 or 3.
int leerToma(QLineEdit* e, bool blankEsUno)
{
    // Trimmed first, so a field holding only spaces counts as blank. With blankEsUno such a field
    // gives 1 and never reaches the number check.
    const QString t = e->text().trimmed();
    if (t.isEmpty()) {
        if (blankEsUno) return 1;
        // Focus moves before the throw, because the throw leaves the function at once and the user
        // should land on the field to correct.
        e->setFocus();
        throw Rechazo("Debe especificar un numero de toma");
    }
    bool ok = false;
    const int toma = t.toInt(&ok);
    // ok catches text that is not a whole number, the range check catches the rest: "2" passes,
    // "2x" fails the conversion, and "0" or "4" converts but is refused.
    if (!ok || toma < 1 || toma > 3) {
        e->setFocus();
        throw Rechazo("Numero de toma no valida.");
    }
    return toma;
}

// Refuses a field that is empty or holds only spaces, leaving the focus on it. Calls made in a row
// report the first gap only, since the throw stops the later ones.
void requerido(QLineEdit* e, const QString& mensaje)
{
    if (!e->text().trimmed().isEmpty()) return;
    e->setFocus();
    throw Rechazo(mensaje);
}

}  // namespace

// ---- Shared criteria ----

TFRepCriteriosConteo::TFRepCriteriosConteo(const QString& formName, const QString& caption,
                                           bool rango, QWidget* parent)
    : TFRepCriterios(formName, caption, parent)
{
    ui::Fields& f = campos();
    // With rango the screen asks for a first and a last count number; without it this same field
    // holds the single count number, so only its label changes.
    editcon_codigo = f.edit(rango ? "Desde conteo" : "Número Conteo", "editcon_codigo", {.width = 90});
    // Stays null on a screen built without rango, so code shared by both screens must not touch it
    // without a check.
    if (rango) edithastaconteo = f.edit("Hasta conteo", "edithastaconteo", {.width = 90});
    editcon_toma = f.edit("Toma", "editcon_toma", {.width = 40});
    editcon_fecha = f.date("Fecha", "editcon_fecha");
    editalm_codigo = codigoRevision(f, "Almacén", "editalm_codigo");
    editalmacen = f.beside("editalmacen", {.readOnly = true, .width = 240});
    editlin_codigo = codigoRevision(f, "Línea", "editlin_codigo");
    editlinea = f.beside("editlinea", {.readOnly = true, .width = 240});
    editsbl_codigo = codigoRevision(f, "Sub-Línea", "editsbl_codigo");
    editsublinea = f.beside("editsublinea", {.readOnly = true, .width = 240});
    editmar_codigo = codigoRevision(f, "Marca", "editmar_codigo");
    editmarca = f.beside("editmarca", {.readOnly = true, .width = 240});
    editart_codigo = codigoRevision(f, "Artículo", "editart_codigo", 120);
    editarticulo = f.beside("editarticulo", {.readOnly = true, .width = 240});

    // A blank date is accepted and means no date criterion was typed. Only a date that was entered
    // and does not form a real day is refused, with the focus put back on the field.
    ui::onExit(editcon_fecha, [this] {
        if (!editcon_fecha->isBlank() && !editcon_fecha->date().isValid()) {
            editcon_fecha->setFocus();
            throw Rechazo("Fecha no válida.");
        }
    });
    // The name beside the code is refreshed on leaving the field, and an emptied code clears it,
    // so the old name does not stay next to a blank code. The review and the comparison print this
    // name in their headings.
    ui::onExit(editalm_codigo, [this] {
        const QString c = editalm_codigo->text().trimmed();
        editalmacen->setText(c.isEmpty() ? QString()
                                         : BuscarAlmacenEdit(c, true, [this] { editalm_codigo->setFocus(); }));
    });
    ui::onExit(editlin_codigo, [this] {
        const QString c = editlin_codigo->text().trimmed();
        editlinea->setText(c.isEmpty() ? QString() : BuscarLinea(c));
    });
    // A sub-line is looked up together with the line code on screen at that moment, so the line
    // has to be filled in before the sub-line for the pair to match.
    ui::onExit(editsbl_codigo, [this] {
        const QString c = editsbl_codigo->text().trimmed();
        editsublinea->setText(c.isEmpty() ? QString() : BuscarSubLinea(editlin_codigo->text().trimmed(), c));
    });
    ui::onExit(editmar_codigo, [this] {
        const QString c = editmar_codigo->text().trimmed();
        editmarca->setText(c.isEmpty() ? QString() : BuscarMarca(c));
    });
    // The lambda handed to the lookup puts the focus back on the article code; the lookup itself
    // decides when to call it.
    ui::onExit(editart_codigo, [this] {
        const QString c = editart_codigo->text().trimmed();
        editarticulo->setText(
            c.isEmpty() ? QString() : BuscarArticuloEdit(c, [this] { editart_codigo->setFocus(); }));
    });
    resize(560, 480);
}

void TFRepCriteriosConteo::valoresIniciales()
{
    editcon_codigo->setFocus();
}

// Gives a null QDate for a blank field, which is how the criteria structs receive "no date".
// Otherwise the date is parsed from the trimmed text of the field.
QDate TFRepCriteriosConteo::fechaConteo() const
{
    return editcon_fecha->isBlank() ? QDate() : FechaDeTexto(editcon_fecha->text().trimmed());
}

// ---- Review ----

TFProRevisionInventarioFisico::TFProRevisionInventarioFisico(QWidget* parent)
    : TFRepCriteriosConteo("FProRevisionInventarioFisico", "Revisión del Inventario Físico", false, parent)
{
    // The shared fields already exist here, because the base constructor has run, so the check box
    // and the order choice come after them.
    cbCostos = campos().check("Incluir Costos", "cbCostos");
    opciones("rgOrden", "Orden del Reporte", {"Codigo", "Descripcion"});
}

std::unique_ptr<report::Report> TFProRevisionInventarioFisico::generarReporte()
{
    CriterioRevisionConteo k;
    // The take is read first and a blank one is refused, unlike in the comparison, where blank
    // means take 1. A bad take therefore stops the report before any query runs.
    k.toma = leerToma(editcon_toma, false);
    k.numero = editcon_codigo->text();
    k.fecha = fechaConteo();
    k.alm = editalm_codigo->text();
    k.art = editart_codigo->text();
    k.lin = editlin_codigo->text();
    k.sbl = editsbl_codigo->text();
    k.mar = editmar_codigo->text();
    // Options count from 0 in the order they were listed, so 1 is "Descripcion"; any other answer
    // leaves the order by code.
    k.porDescripcion = opcion("rgOrden") == 1;
    auto q = ConsultaRevisionConteo(fdatamodulo->principal(), k);
    // The rows are loaded up front, so an empty result can be refused before any part of the
    // report is built.
    const report::Data filas = report::Data::fromSelect(q->consulta());
    if (filas.isEmpty()) throw Rechazo("No se encontraron registros. Por favor verifique.");

    const bool costos = cbCostos->isChecked();
    EncabezadoReporte e = encabezado("Revision de Conteo Fisico");
    if (!costos) e.lineas << BuscarLocalidad(gs_loc_codigo, false);
    e.lineas << "Almacen: " + editalm_codigo->text().trimmed() + " " + editalmacen->text().trimmed();
    // Both column sets add up to a width of 195: 25+70+25+22+25+28 with costs and 28+80+28+25+34
    // without. The version without costs uses the freed space for the serial code, so a widened
    // column has to be paid for by another one.
    if (costos)
        e.columnas = {{"Articulo", "art_codigo", 25, {}},
                      {"Descripcion", "art_descripcion", 70, {}},
                      {"Referencia", "art_referencia", 25, {}},
                      {"Cantidad", "cantidad", 22, "#,###,##0.00"},
                      {"Costo", "ara_costo", 25, "###,###,##0.00"},
                      {"Costo Total", "ara_costo_total", 28, "###,###,##0.00"}};
    else
        e.columnas = {{"Articulo", "art_codigo", 28, {}},
                      {"Descripcion", "art_descripcion", 80, {}},
                      {"Referencia", "art_referencia", 28, {}},
                      {"Cantidad", "cantidad", 25, "#,###,##0.00"},
                      {"Serie", "sar_codigo", 34, {}}};
    auto r = std::make_unique<report::Report>(costos ? "rptRevisionCostos" : "rptRevision");
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    ArmarEncabezado(*r, e);
    r->setData(filas);

    // Each count number opens its own group, with its note, date and take in the header and its
    // own totals in the footer.
    report::Group& g = r->addGroup("grpConteo", "con_codigo");
    report::Band& gh = g.header();
    gh.setHeight(6);
    gh.label("Conteo:", "lblConteo").at(0, 0.5).size(15, 5).bold();
    gh.field("con_codigo", "dbtConteo").at(16, 0.5).size(15, 5).bold();
    gh.field("con_observacion", "dbtObservacion").at(32, 0.5).size(80, 5);
    gh.label("Fecha:", "lblFecha").at(115, 0.5).size(13, 5).bold();
    gh.field("con_fecha", "dbtFecha").setFormat("dd/mm/yyyy").at(129, 0.5).size(22, 5);
    gh.label("Toma:", "lblToma").at(155, 0.5).size(12, 5).bold();
    gh.field("con_toma", "dbtToma").at(168, 0.5).size(10, 5);
    ArmarColumnas(r->detail(), e.columnas);

    report::Band& gf = g.footer();
    gf.setHeight(7);
    gf.label("Total de articulos en el conteo:", "lblTotalArticulos").at(0, 1).size(60, 5).bold();
    // The counter restarts with each grpConteo, so the figure belongs to that count and not to the
    // whole report. It counts detail rows carrying an article code, not distinct articles.
    gf.calc(report::CalcKind::Count, "art_codigo", "calArticulos")
        .setReset(report::ResetOn::Group, "grpConteo")
        .setFormat("#,###,##0")
        .at(61, 1)
        .size(20, 5)
        .alignRight();
    // The total has to name a field present in the chosen columns: ara_costo_total exists only in
    // the set with costs, so the other layout totals the quantity instead.
    if (costos)
        TotalColumna(gf, e.columnas, "ara_costo_total", "###,##0", "grpConteo");
    else
        TotalColumna(gf, e.columnas, "cantidad", "###,##0", "grpConteo");
    return r;
}

// ---- Comparison ----

TFProComparacionFisicoPerpetuo::TFProComparacionFisicoPerpetuo(QWidget* parent)
    : TFRepCriteriosConteo("FProComparacionFisicoPerpetuo",
                           "Comparación del Inventario Físico y el Teórico", true, parent)
{
    chkConteo = campos().check("Solo Conteo Fisico", "chkConteo");
    cbitbis = campos().check("Incluir ITBIS", "cbitbis");
    opciones("rgOrden", "Ordenado Por", {"Código", "Descripción"});
}

std::unique_ptr<report::Report> TFProComparacionFisicoPerpetuo::generarReporte()
{
    // The required fields and the take are checked before anything touches the database, because
    // CompletarConteoGeneral further down can add lines to a count. A refused screen must leave
    // the stored count as it was.
    requerido(editalm_codigo, "Debe especificar un almacen");
    requerido(editcon_codigo, "Digite un numero de conteo inicial");
    requerido(edithastaconteo, "Digite un numero de conteo final");
    // A blank take is read as 1 here, and the resolved number, not the typed text, goes into both
    // the criteria and the heading.
    const int toma = leerToma(editcon_toma, true);

    CriterioComparacion k;
    k.alm_codigo = editalm_codigo->text().trimmed();
    k.desde = editcon_codigo->text().trimmed().toLongLong();
    k.hasta = edithastaconteo->text().trimmed().toLongLong();
    k.toma = toma;
    k.fecha = fechaConteo();
    k.art_codigo = editart_codigo->text().trimmed();
    k.lin_codigo = editlin_codigo->text().trimmed();
    k.sbl_codigo = editsbl_codigo->text().trimmed();
    k.mar_codigo = editmar_codigo->text().trimmed();
    k.soloConteo = chkConteo->isChecked();
    k.incluirItbis = cbitbis->isChecked();
    k.porDescripcion = opcion("rgOrden") == 1;

    db::Connection& c = fdatamodulo->principal();
    // A general count first gets a zero line for each article with stock it does not list, so
    // the comparison and a later posting see them.
    CompletarConteoGeneral(c, k.alm_codigo, k.desde, toma);
    // Has to come after the completion above and use the same connection, or articles with stock
    // but no counted line could be absent from the rows.
    const report::Data filas = ComparacionFisicoPerpetuo(c, k);
    if (filas.isEmpty()) throw Rechazo("No se encontraron registros. Por favor verifique.");
    // Reset on each run, because the member outlives the call and a second report from the same
    // screen would otherwise add to the first total.
    lrCostoPerpetuo = 0;
    // The column position is looked up once and reused for each row instead of searching by name
    // inside the loop.
    const int costo = filas.columnIndex("ara_costo_actual");
    for (int i = 0; i < filas.rowCount(); ++i) lrCostoPerpetuo += filas.value(i, costo).toDouble();

    EncabezadoReporte e = encabezado("Comparacion Fisico y Perpetuo");
    // The heading repeats the criteria used, including the take as resolved: a blank take prints
    // as "No. Toma: 1". The tax line is written in both cases, so the printout shows whether ITBIS
    // is in the costs.
    e.lineas << BuscarLocalidad(gs_loc_codigo, false)
             << "Almacen: " + k.alm_codigo + " " + editalmacen->text().trimmed()
             << "CONTEO: " + editcon_codigo->text().trimmed() + "-" + edithastaconteo->text().trimmed() +
                    "   Fecha: " + editcon_fecha->text().trimmed() +
                    "   No. Toma: " + QString::number(toma)
             << (k.incluirItbis ? "ITBIS incluido" : "ITBIS <<NO>> incluido");
    e.columnas = {{"Articulo", "art_codigo", 25, {}},
                  {"Descripcion", "art_descripcion", 62, {}},
                  {"Referencia", "art_referencia", 22, {}},
                  {"Inventario Físico\nCantidad", "cantidad", 22, "#,###,##0.00"},
                  {"Inventario Perpetuo\nCantidad", "ara_existencia", 24, "#,###,##0.00"},
                  {"Diferencia", "diferencia", 20, "#,0.00"},
                  {"Físico\nCosto", "dco_costo", 22, "#,###,##0.00"},
                  {"Físico\nTotal", "dco_costo_total", 25, "#,###,##0.00"},
                  {"Perpetuo\nCosto", "dco_costo", 22, "#,###,##0.00"},
                  {"Perpetuo\nTotal", "ara_costo_actual", 25, "#,###,##0.00"}};
    auto r = std::make_unique<report::Report>("rptComparacion");
    r->setDocumentName(e.titulo);
    // Ten columns need the long side of the sheet, hence landscape here and upright pages for the
    // other reports.
    r->page().letter().setLandscape(true).setMargins(6.35);
    ArmarEncabezado(*r, e);
    r->setData(filas);
    report::Group& g = r->addGroup("grpAlmacen", "alm_codigo");
    ArmarColumnas(r->detail(), e.columnas);
    report::Band& gf = g.footer();
    gf.setHeight(7);
    gf.label("Total de articulos en el conteo:", "lblTotalArticulos").at(0, 1).size(60, 5).bold();
    gf.calc(report::CalcKind::Count, "art_codigo", "calArticulos")
        .setReset(report::ResetOn::Group, "grpAlmacen")
        .setFormat("#,###,##0")
        .at(61, 1)
        .size(20, 5)
        .alignRight();
    TotalColumna(gf, e.columnas, "dco_costo_total", "###,###,##0.00", "grpAlmacen");
    // The book total is fixed text made from the sum taken earlier, not a calculation of the band.
    // It covers the whole result, while the physical total beside it restarts per warehouse; the
    // two are comparable because the screen demands a single warehouse. Position and width come
    // from the column list, so the figure follows its column if widths change.
    gf.label(num::formatear(lrCostoPerpetuo, "###,###,##0.00"), "lblCostoPerpetuo")
        .at(PosicionColumna(e.columnas, "ara_costo_actual"), 1)
        .size(AnchoColumna(e.columnas, "ara_costo_actual"), 5)
        .alignRight()
        .bold();
    return r;
}

// ---- Count sheet ----

TFRepHojaConteo::TFRepHojaConteo(QWidget* parent)
    : TFRepCriterios("FRepHojaConteo", "Reporte de Hoja de Conteo", parent)
{
    ui::Fields& f = campos();
    edittpi_codigo = codigoRevision(f, "Tipo Inventario", "edittpi_codigo");
    edittipo = f.beside("edittipo", {.readOnly = true, .width = 240});
    editalm_codigo = codigoRevision(f, "Almacen", "editalm_codigo");
    editalmacen = f.beside("editalmacen", {.readOnly = true, .width = 240});
    editart_codigo = codigoRevision(f, "Producto", "editart_codigo", 120);
    // Left editable, unlike the other name fields: with no article code, what is typed here
    // becomes a filter on the description.
    editarticulo = f.beside("editarticulo", {.width = 240});
    editlin_codigo = codigoRevision(f, "Línea", "editlin_codigo");
    editsbl_codigo = codigoRevision(f, "Sub-Línea", "editsbl_codigo");
    editmar_codigo = codigoRevision(f, "Marca", "editmar_codigo");
    chkFoto = f.check("Incluir Foto", "chkFoto");
    chkExistencia = f.check("Existencia > 0", "chkExistencia");
    chkImprimirExistencia = f.check("Imprimir Existencia", "chkImprimirExistencia");
    // Neither order is chosen at first: the sheet goes by description.
    opciones("rgOrden", "Ordenado por:", {"Código", "Descripción"}, -1);
    ui::onExit(edittpi_codigo, [this] {
        const QString c = edittpi_codigo->text().trimmed();
        edittipo->setText(c.isEmpty() ? QString() : BuscarTipoInventario(c));
    });
    ui::onExit(editalm_codigo, [this] {
        const QString c = editalm_codigo->text().trimmed();
        editalmacen->setText(c.isEmpty() ? QString() : BuscarAlmacen(c, true));
        rotuloAlmacen_ = "ALMACEN: " + c + " " + editalmacen->text().trimmed();
    });
    // A blank code leaves the description alone instead of clearing it, since the user may have
    // typed a search text there that generarReporte will use.
    ui::onExit(editart_codigo, [this] {
        const QString c = editart_codigo->text().trimmed();
        if (!c.isEmpty())
            editarticulo->setText(BuscarArticuloEdit(c, [this] { editart_codigo->setFocus(); }));
    });
    limpiarAlActivar();
    // Called from the constructor, so this class's own version runs. It needs the inventory type
    // fields created above.
    valoresIniciales();
    resize(540, 440);
}

// Proposes the session's inventory type and its name; when the session has none, both fields are
// left empty and no lookup is made.
void TFRepHojaConteo::valoresIniciales()
{
    edittpi_codigo->setText(gs_tpi_codigo);
    edittipo->setText(gs_tpi_codigo.isEmpty() ? QString() : BuscarTipoInventario(gs_tpi_codigo));
}

std::unique_ptr<report::Report> TFRepHojaConteo::generarReporte()
{
    const bool imprimirExistencia = chkImprimirExistencia->isChecked();
    requerido(editalm_codigo, "Debe especificar un almacen.");
    CriterioHojaConteo k;
    k.tpi = edittpi_codigo->text();
    k.alm = editalm_codigo->text();
    k.art = editart_codigo->text();
    // With a code present, the description field holds the name found by the lookup, and filtering
    // by it too would be redundant. The text counts as a filter only when the code is blank.
    if (k.art.trimmed().isEmpty()) k.descripcion = editarticulo->text();
    k.lin = editlin_codigo->text();
    k.sbl = editsbl_codigo->text();
    k.mar = editmar_codigo->text();
    // Printing the stock figure implies the stock filter: ticking only "Imprimir Existencia" also
    // limits the sheet to articles with stock.
    k.conExistencia = chkExistencia->isChecked() || imprimirExistencia;
    // The order starts at -1, nothing chosen, and only 0 means by code. Both -1 and 1 therefore
    // give the order by description.
    k.porCodigo = opcion("rgOrden") == 0;
    auto q = ConsultaHojaConteo(fdatamodulo->principal(), k);
    const report::Data filas = report::Data::fromSelect(q->consulta());
    if (filas.isEmpty()) throw Rechazo("No se encontraron transacciones.");

    const bool foto = chkFoto->isChecked();
    EncabezadoReporte e = encabezado(foto ? "Reporte de Productos" : "Hoja de Conteo");
    if (foto) {
        e.lineas = LineasLocalidad(true);
        e.columnas = {{"Producto", "art_codigo", 30, {}},
                      {"Descripcion del Producto", "art_descripcion", 75, {}},
                      {"Referencia", "art_referencia", 30, {}},
                      {"Imagen", {}, 60, {}}};
    } else {
        e.lineas << gs_usr_codigo
                 << "ALMACEN: " + editalm_codigo->text().trimmed() + " " + editalmacen->text().trimmed();
        // The two counts and the difference have a heading but no field, which leaves their cells
        // empty for handwriting.
        e.columnas = {{"Codigo", "art_codigo", 28, {}},
                      {"Descripcion del Producto", "art_descripcion", 70, {}},
                      {"Referencia", "art_referencia", 25, {}},
                      {"Conteo A", {}, 18, {}},
                      {"Conteo B", {}, 18, {}},
                      {"Diferencia", {}, 18, {}}};
        // Added last, so the positions of the blank columns, on which the ruled lines below
        // depend, do not move.
        if (imprimirExistencia) e.columnas << ColumnaReporte{"Exist.", "existencia_actual", 16, "###,##0"};
    }
    auto r = std::make_unique<report::Report>(foto ? "rptProductosFoto" : "rptHojaConteo");
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    ArmarEncabezado(*r, e);
    r->setData(filas);
    // Articles are grouped by inventory type, whose description is printed above them. The group
    // has no total of its own; the article count appears once, in the summary.
    report::Group& g = r->addGroup("grpTipo", "tpi_codigo");
    g.header().setHeight(6);
    g.header().field("tpi_descripcion", "dbtTipo").at(0, 0.5).size(100, 5).bold();
    ArmarColumnas(r->detail(), e.columnas);
    report::Band& d = r->detail();
    if (foto) {
        d.setHeight(32);
        // The picture is placed by hand over the "Imagen" column, which has no field. Its left
        // edge is 28+75+30+2 = 135, the same as the three columns before it, 30+75+30. At 55 by 30
        // it fits the column width of 60 and the band height of 32, so changing a width above
        // means changing this sum.
        d.image("imgFoto").setField("art_ruta_foto").setFit(report::ImageFit::Proportional)
            .at(28 + 75 + 30 + 2, 1)
            .size(55, 30);
    } else {
        // Ruled blanks for the two counters and their difference.
        const double x = 28 + 70 + 25;
        // x is the sum of the first three column widths, 123. Each line stops 1 short of both
        // column edges, so the blanks stay apart: 124 to 140, 142 to 158 and 160 to 176. The 18
        // here must match the width of the three blank columns.
        for (int i = 0; i < 3; ++i)
            d.line(x + i * 18 + 1, 4.5, x + (i + 1) * 18 - 1, 4.5, "linConteo" + QString::number(i));
        report::Band& s = r->summary();
        s.setHeight(34);
        s.label("Total Productos:", "lblTotalProductos").at(0, 2).size(35, 5).bold();
        s.calc(report::CalcKind::Count, "art_codigo", "calProductos")
            .setFormat("###,###,##0")
            .at(36, 2)
            .size(25, 5)
            .alignRight();
        // Both signature lines use the same run of 51 dashes. The two blocks are 90 wide and start
        // at 0 and 105, which leaves a gap of 15 between them.
        const QString guiones(51, '-');
        s.label(guiones, "lblLineaRealizado").at(0, 22).size(90, 5);
        s.label("Realizado por", "lblRealizado").at(0, 27).size(90, 5).alignCenter();
        s.label(guiones, "lblLineaSupervisado").at(105, 22).size(90, 5);
        s.label("Supervisado por", "lblSupervisado").at(105, 27).size(90, 5).alignCenter();
    }
    return r;
}
