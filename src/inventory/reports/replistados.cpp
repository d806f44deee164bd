/*
 * Prints the master listings (articles, lines with sub-lines, brands with models, units and
 * warehouses) and writes the weighed articles to a workbook for the scale. The reports share one
 * path: the option chosen becomes an OrdenReporte, the query opens with it and the fields as
 * typed, DatosReporte loads the rows, and ReporteListado lays them out from the heading's columns.
 * Groups are added to that listing afterwards, so they depend on the order in which the query
 * returned the rows. The scale export starts from the article screen's filter but builds no
 * report.
 */
#include "inventory/reports/replistados.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "inventory/reportes_inventario.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"

namespace {

// Goes with the two listings that group children under a master; the other screens and the scale
// export use the next message.
const QString kSinRegistrosListado =
    "No se encontraron Registros con estos criterios. Por favor Verifíque!";
const QString kSinTransaccionesListado = "No se encontraron transacciones.";

// Only index 1 means description; any other value falls back to the code. The option lists of
// these screens must therefore keep "Código" first and "Descripción" second.
// OrdenReporte::Referencia cannot come out of here.
OrdenReporte ordenListado(int opcion)
{
    return opcion == 1 ? OrdenReporte::Descripcion : OrdenReporte::Codigo;
}

// How many different values the column holds (groups printed).
int distintos(const report::Data& datos, const QString& columna)
{
    // Values are compared as text, so a null and an empty one count as the same. Rows "A", "A",
    // "B" give 2. The order of the rows does not matter here, but the result matches the groups
    // printed only while equal codes come together, because a group split in two still counts
    // once.
    QSet<QString> v;
    for (int i = 0; i < datos.rowCount(); ++i) v.insert(datos.value(i, columna).toString());
    return static_cast<int>(v.size());
}

// A master with its children: a group per master (code and name), the children as detail
// lines shown only in detail, and the count of children under each master when asked.
report::Group& grupoMaestro(report::Report& r, const QString& codigo, const QString& nombre,
                            bool detalle)
{
    // The group is keyed on the code, so the rows must arrive with each master's children
    // together. The detail band is one for the whole report: hiding it hides every child and
    // leaves the masters' headers. The group returned belongs to the report, and the caller may go
    // on to fill its footer.
    report::Group& g = r.addGroup("grp" + codigo, codigo);
    g.header().setHeight(6);
    g.header().field(codigo, "dbtGrupo" + codigo).at(0, 0.5).size(20, 5).bold();
    g.header().field(nombre, "dbtGrupoNombre" + codigo).at(21, 0.5).size(120, 5).bold();
    r.detail().setVisible(detalle);
    return g;
}

}  // namespace

// ---------------------------------------------------------------- articles

TFRepArticulos::TFRepArticulos(QWidget* parent)
    : TFRepCriterios("FRepArticulos", "Reporte de Artículos", parent)
{
    ui::Fields& f = campos();
    edittpi_codigo = f.edit("Tipo Inv", "edittpi_codigo", {.lookup = true, .upper = true, .width = 60});
    edittipoinventario = f.beside("edittipoinventario", {.readOnly = true, .width = 260});
    editart_codigo = f.edit("Artículo", "editart_codigo", {.lookup = true, .upper = true, .width = 120});
    // Without a code, a text typed here selects the articles whose description holds it.
    editarticulo = f.beside("editarticulo", {.upper = true, .width = 260});
    editlin_codigo = f.edit("Linea", "editlin_codigo", {.lookup = true, .upper = true, .width = 60});
    editsbl_codigo = f.edit("SubLinea", "editsbl_codigo", {.lookup = true, .upper = true, .width = 60});
    editmar_codigo = f.edit("Marca", "editmar_codigo", {.lookup = true, .upper = true, .width = 60});
    editporciento_itbis = f.edit("% Itbis", "editporciento_itbis", {.width = 60, .right = true});
    cbLinea = f.check("Agrupar por linea", "cbLinea");
    cbExistencia = f.check("Incluir Existencia", "cbExistencia");
    ui::onExit(edittpi_codigo, [this] {
        const QString c = edittpi_codigo->text().trimmed();
        edittipoinventario->setText(c.isEmpty() ? QString() : BuscarTipoInventario(c));
    });
    ui::onExit(editart_codigo, [this] {
        const QString c = editart_codigo->text().trimmed();
        // A blank code leaves the text alone. Clearing it, as the inventory type's handler does
        // with its name, would wipe a description typed as a criterion.
        if (!c.isEmpty())
            editarticulo->setText(BuscarArticuloEdit(c, [this] { editart_codigo->setFocus(); }));
    });
    opciones("rgPeso", "Peso", {"Todos", "Pesados", "No Pesados"});
    opciones("rgOrden", "Orden", {"Código", "Descripción"});
    btnBascula = boton("Bascula", "btnBascula");
    // btnBasculaClick tells its failures by throwing, and Qt does not support an exception leaving
    // a slot, hence the call through ui::guarded.
    connect(btnBascula, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnBasculaClick(); }); });
    limpiarAlActivar();
    // Has to follow the creation of the fields, since it writes into them. Called from the
    // constructor, it runs this class's own version.
    valoresIniciales();
    resize(520, 420);
}

void TFRepArticulos::valoresIniciales()
{
    edittpi_codigo->setText(gs_tpi_codigo);
    edittipoinventario->setText(gs_tpi_codigo.isEmpty() ? QString()
                                                        : BuscarTipoInventario(gs_tpi_codigo));
}

// Used by both the report and the scale export, so a criterion added here reaches the two of them.
FiltroArticulos TFRepArticulos::filtro()
{
    FiltroArticulos f;
    f.cia = gs_cia_codigo;
    f.tpi = edittpi_codigo->text();
    f.art = editart_codigo->text();
    // Holds either the name looked up for the code or a text typed by the user. The query takes it
    // only when there is no article code, so a looked-up name does not narrow the selection.
    f.descripcion = editarticulo->text();
    f.lin = editlin_codigo->text();
    f.sbl = editsbl_codigo->text();
    f.mar = editmar_codigo->text();
    f.itbis = editporciento_itbis->text();
    const int peso = opcion("rgPeso");
    // Index 1, "Pesados", gives "S" and index 2, "No Pesados", gives "N"; anything else gives an
    // empty text, which selects all.
    f.peso = peso == 1 ? "S" : peso == 2 ? "N" : QString();
    f.agruparLinea = cbLinea->isChecked();
    f.orden = ordenListado(opcion("rgOrden"));
    return f;
}

void TFRepArticulos::btnBasculaClick()
{
    // Rows and template are checked before anything is written, so an empty selection or a missing
    // template leaves the workbook of an earlier export as it was. FilasBascula can also refuse
    // the whole export over one weighed article whose code is not a whole number.
    const office::TemplateRows filas = FilasBascula(Conexion(), filtro());
    if (filas.rows.isEmpty()) throw db::Error(kSinTransaccionesListado);
    const QString plantilla = QDir(gs_ruta).filePath("template/t_bascula.xlsx");
    if (!QFileInfo::exists(plantilla))
        throw db::Error("No se encontró la plantilla de la balanza: " + plantilla);
    const QString libro = QDir(gs_ruta).filePath("documentos/articulo para la bascula.xlsx");
    try {
        office::fillTemplate(plantilla, libro, {}, filas);
    } catch (const office::Error& e) {
        // Turned into the same error type as the other failures of this method, with the path
        // added so that the user knows which workbook could not be written.
        throw db::Error("No se pudo escribir el libro " + libro + ": " + e.text());
    }
    // Outside the try and after it, so the workbook is opened only once it has been written.
    AbrirArchivoExcel(libro);
}

std::unique_ptr<report::Report> TFRepArticulos::generarReporte()
{
    const FiltroArticulos f = filtro();
    auto q = ConsultaArticulos(Conexion(), f);
    const report::Data datos = DatosReporte(*q, kSinTransaccionesListado);

    const bool existencia = cbExistencia->isChecked();
    EncabezadoReporte e = encabezado("Reporte de Articulos");
    // The leading line break in "\nPor Mayor" drops it level with "Detalle", leaving "Precio" on
    // the line above. The last place holds the stock or the tax rate, both 22 wide, so the layout
    // does not change with the check box. Both branches spell out ColumnaReporte because the
    // conditional operator takes no bare brace lists.
    e.columnas = {{"Articulo", "art_codigo", 25, {}},
                  {"Descripcion del artculo", "art_descripcion", 70, {}},
                  {"Empaque", "art_empaque", 22, {}},
                  {"Precio\nDetalle", "art_precio", 22, "#,##0.00"},
                  {"\nPor Mayor", "art_otro_precio", 22, "#,##0.00"},
                  existencia ? ColumnaReporte{"Existencia", "existencia", 22, "#,##0.00"}
                             : ColumnaReporte{"Itbis (%)", "art_porciento_itbis", 22, "#,##0"}};
    auto r = ReporteListado("rptArticulos", e, datos);
    // Both groups are added whatever the check box says; without "Agrupar por linea" their headers
    // are hidden and the articles read as one plain list. The pointer returned belongs to the
    // report, so it must not be used after the report is gone.
    auto grupo = [&](const QString& nombre, const QString& titulo, const QString& codigo,
                     const QString& descripcion) {
        report::Group& g = r->addGroup(nombre, codigo);
        g.header().setHeight(5.5);
        g.header().label(titulo, "lbl" + nombre).at(0, 0.5).size(18, 5).bold();
        g.header().field(codigo, "dbtCodigo" + nombre).at(19, 0.5).size(15, 5).bold();
        g.header().field(descripcion, "dbtNombre" + nombre).at(35, 0.5).size(100, 5).bold();
        g.header().setVisible(f.agruparLinea);
        g.footer().setVisible(false);
        return &g;
    };
    grupo("grpLinea", "Linea:", "lin_codigo", "lin_descripcion");
    report::Group* sbl = grupo("grpSubLinea", "SubLinea:", "sbl_codigo", "sbl_descripcion");
    report::Report* rp = r.get();
    // A sub-line code may repeat under another line, so the key joins both codes. The separator
    // keeps different pairs apart: "1" with "23" and "12" with "3" would otherwise both read
    // "123". The lambda holds the plain pointer because r is moved out on return, while the report
    // it points to stays where it is.
    sbl->setKey([rp] { return QVariant(rp->str("lin_codigo") + '\x1f' + rp->str("sbl_codigo")); });
    return r;
}

// ---------------------------------------------------------------- lines and sub-lines

TFRepLineasSubLineas::TFRepLineasSubLineas(QWidget* parent)
    : TFRepCriterios("FRepLineasSubLineas", "Listado de Lineas y Sub-Lineas", parent)
{
    editlin_codigod = campos().edit("Desde Línea", "editlin_codigod", {.lookup = true, .upper = true, .width = 60});
    editlin_codigoh = campos().edit("Hasta Línea", "editlin_codigoh", {.lookup = true, .upper = true, .width = 60});
    editsbl_codigod = campos().edit("Desde SubLínea", "editsbl_codigod", {.lookup = true, .upper = true, .width = 60});
    editsbl_codigoh = campos().edit("Hasta SubLínea", "editsbl_codigoh", {.lookup = true, .upper = true, .width = 60});
    opciones("rgTipo", "Tipo", {"Resumido", "Detallado"});
    opciones("rgOrden", "Orden", {"Código", "Descripción"});
    limpiarAlActivar();
    resize(420, 300);
}

std::unique_ptr<report::Report> TFRepLineasSubLineas::generarReporte()
{
    auto q = ConsultaLineasSubLineas(Conexion(), gs_cia_codigo, editlin_codigod->text(),
                                     editlin_codigoh->text(), editsbl_codigod->text(),
                                     editsbl_codigoh->text(), ordenListado(opcion("rgOrden")));
    const report::Data datos = DatosReporte(*q, kSinRegistrosListado);
    const bool detallado = opcion("rgTipo") == 1;

    EncabezadoReporte e = encabezado("Reporte de Lineas y Sub-Lineas");
    // An assignment, not an addition: it replaces any lines that encabezado left in the heading.
    e.lineas = LineasLocalidad(false);
    e.columnas = {{"Codigo", "sbl_codigo", 25, {}}, {"Descripcion", "sbl_descripcion", 120, {}}};
    auto r = ReporteListado("rptLineasSubLineas", e, datos);
    for (auto& el : r->detail().elements()) el->at(el->x() + 10, el->y());
    report::Group& g = grupoMaestro(*r, "lin_codigo", "lin_descripcion", detallado);
    report::Band& f = g.footer();
    f.setHeight(6);
    f.label("Total de Sub-Lineas", "lblTotalSubLineas").at(10, 0.5).size(40, 5).bold();
    // Reset with the group, so each line counts its own sub-lines; without it the figure would run
    // on from one line to the next.
    f.calc(report::CalcKind::Count, "sbl_codigo", "calcSubLineas")
        .setReset(report::ResetOn::Group, g.name())
        .setFormat("#,##0")
        .at(51, 0.5)
        .size(20, 5)
        .bold();
    // Hidden together with the detail, so the summarised listing shows only the line headers and
    // the final total.
    f.setVisible(detallado);
    report::Band& s = r->summary();
    s.setHeight(8);
    s.label("Total de Lineas", "lblTotalLineas").at(0, 2).size(40, 5).bold();
    // Worked out from the data and printed as fixed text, because a Count goes up with the rows
    // and each row is a sub-line: a line with three sub-lines would count as 3 instead of 1.
    s.label(QString::number(distintos(datos, "lin_codigo")), "lblLineas").at(41, 2).size(20, 5).bold();
    return r;
}

// ---------------------------------------------------------------- brands and models

TFRepMarcaModelo::TFRepMarcaModelo(QWidget* parent)
    : TFRepCriterios("FRepMarcaModelo", "Listado de Marcas y Modelos", parent)
{
    editmar_codigod = campos().edit("Desde Marca", "editmar_codigod", {.lookup = true, .upper = true, .width = 60});
    editmar_codigoh = campos().edit("Hasta Marca", "editmar_codigoh", {.lookup = true, .upper = true, .width = 60});
    opciones("rgTipo", "Tipo", {"Resumen", "Detalle"});
    opciones("rgOrden", "Orden", {"Código", "Descripción"});
    limpiarAlActivar();
    resize(420, 260);
}

std::unique_ptr<report::Report> TFRepMarcaModelo::generarReporte()
{
    auto q = ConsultaMarcasModelos(Conexion(), gs_cia_codigo, editmar_codigod->text(),
                                   editmar_codigoh->text(), ordenListado(opcion("rgOrden")));
    const report::Data datos = DatosReporte(*q, kSinRegistrosListado);

    EncabezadoReporte e = encabezado("Reporte de Marcas y Modelos");
    e.columnas = {{"Codigo", "mod_codigo", 25, {}}, {"Descripcion", "mod_descripcion", 120, {}}};
    auto r = ReporteListado("rptMarcasModelos", e, datos);
    for (auto& el : r->detail().elements()) el->at(el->x() + 10, el->y());
    // Index 1 is "Detalle"; with "Resumen" only the brand headers are left. The group returned is
    // not needed, as this listing has no footer per brand.
    grupoMaestro(*r, "mar_codigo", "mar_descripcion", opcion("rgTipo") == 1);
    report::Band& s = r->summary();
    s.setHeight(8);
    s.label("Registros:", "lblRegistros").at(0, 2).size(25, 5).bold();
    // Counts models, not brands, and is not reset by group, so it covers all the brands listed.
    s.calc(report::CalcKind::Count, "mod_codigo", "calcRegistros")
        .setFormat("#,##0")
        .at(26, 2)
        .size(20, 5)
        .bold();
    return r;
}

// ---------------------------------------------------------------- units

TFRepUnidadesMedidas::TFRepUnidadesMedidas(bool conversiones, QWidget* parent)
    : TFRepCriterios(conversiones ? "FRepConversionUnidades" : "FRepUnidadesMedidas",
                     conversiones ? "Reporte de Conversión de Unidades"
                                  : "Reporte de Unidades de Medidas",
                     parent),
      conversiones_(conversiones)
{
    opciones("rgOrden", "Ordenador Por", {"Código", "Descripción"});
    resize(360, 140);
}

std::unique_ptr<report::Report> TFRepUnidadesMedidas::generarReporte()
{
    const OrdenReporte orden = ordenListado(opcion("rgOrden"));
    // One class serves both listings. conversiones_, fixed at construction, picks the query here
    // and the title, the columns and the report's name below; these must agree, since the base
    // unit and its quantity are asked only of the conversions query.
    auto q = conversiones_ ? ConsultaConversionUnidades(Conexion(), orden)
                           : ConsultaUnidadesMedidas(Conexion(), orden);
    const report::Data datos = DatosReporte(*q, kSinTransaccionesListado);
    EncabezadoReporte e = encabezado(conversiones_ ? "Reporte de Conversión de Unidades"
                                                   : "Reporte de Unidades de Medidas");
    e.lineas = LineasLocalidad(true);
    e.columnas = {{"Codigo", "unm_codigo", 25, {}},
                  {"Descripcion de la unidad de medida", "unm_descripcion", 90, {}}};
    // The first two columns are common to both listings. The quantity keeps four decimals so that
    // a small factor stays readable: one twelfth prints as 0.0833, where two decimals would leave
    // 0.08.
    if (conversiones_)
        e.columnas << ColumnaReporte{"Unidad Base", "unm_codigo_base", 25, {}}
                   << ColumnaReporte{"Cantidad", "unm_cantidad", 25, "#,##0.0000"};
    return ReporteListado(conversiones_ ? "rptConversionUnidades" : "rptUnidadesMedidas", e, datos);
}

// ---------------------------------------------------------------- warehouses

TFRepAlmacenes::TFRepAlmacenes(QWidget* parent)
    : TFRepCriterios("FRepAlmacenes", "Reporte de Almacenes", parent)
{
    editalm_codigo =
        campos().edit("Almacén", "editalm_codigo", {.lookup = true, .upper = true, .width = 60});
    editalmacen = campos().beside("editalmacen", {.readOnly = true, .width = 260});
    ui::onExit(editalm_codigo, [this] {
        const QString codigo = editalm_codigo->text().trimmed();
        // Cleared before the lookup, so a blank code, or a lookup that ends in an error, does not
        // leave the previous warehouse's name on the screen.
        editalmacen->clear();
        if (!codigo.isEmpty()) editalmacen->setText(BuscarAlmacen(codigo, true));
    });
    opciones("rgOrden", "Ordenado por:", {"Código", "Descripción"});
    limpiarAlActivar();
    resize(420, 180);
}

std::unique_ptr<report::Report> TFRepAlmacenes::generarReporte()
{
    // A blank code takes no part in the query, which then lists every warehouse of the company.
    // The name beside the code is only for the user and is not a criterion.
    auto q = ConsultaAlmacenes(Conexion(), gs_cia_codigo, editalm_codigo->text(),
                               ordenListado(opcion("rgOrden")));
    const report::Data datos = DatosReporte(*q, kSinTransaccionesListado);
    EncabezadoReporte e = encabezado("Reporte de Almacenes");
    e.columnas = {{"Almacén", "alm_codigo", 20, {}},
                  {"Descripción", "alm_descripcion", 90, {}},
                  {"Teléfono", "alm_telefono", 35, {}},
                  {"Fax", "alm_fax", 35, {}}};
    return ReporteListado("rptAlmacenes", e, datos);
}
