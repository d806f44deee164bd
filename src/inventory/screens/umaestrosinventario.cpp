/*
 * Describes each classification master as a row of data and builds the screen for whichever one is
 * asked for. crear looks a class name up in the list from MaestrosInventario and hands the
 * matching row to the constructor, which turns it into a dataset, its rules and a grid. When the
 * row names a detail table, a second dataset is linked to the first and guarded so that its rows
 * cannot change while the master row is unsaved. A further simple master therefore needs a row in
 * the list, not new screen code.
 */
#include "inventory/screens/umaestrosinventario.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "inventory/maestros_inventario.h"
#include "platform/db/abort.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"

namespace {

const QStringList kEstados = {"A", "I"};

// Units of measure by description, for the conversion grid.
QList<QPair<QString, QString>> unidades()
{
    // Stays empty when there is no data module; the conversion grid then has no descriptions to
    // offer, and no query is tried on a null pointer.
    QList<QPair<QString, QString>> lista;
    if (!fdatamodulo) return lista;
    db::Query q(fdatamodulo->principal());
    q.sql("select unm_codigo, unm_descripcion from unidades_medidas order by unm_codigo").open();
    for (const db::Row& r : q.rows())
        lista.append({r.str("unm_codigo").trimmed(), r.str("unm_descripcion")});
    return lista;
}

// The common layout: code, description and state, listed by code.
DefinicionMaestroInventario atributo(const QString& clase, const QString& forma,
                                     const QString& titulo, const QString& tabla,
                                     const QString& prefijo)
{
    // Only the prefix varies in the columns: with tabla "color_articulo" and prefijo "col" the key
    // becomes cia_codigo, col_codigo and the grid shows col_codigo, col_descripcion and
    // col_estado. porCompania keeps its default of true, which agrees with the company column in
    // the key.
    DefinicionMaestroInventario d;
    d.clase = clase;
    d.forma = forma;
    d.titulo = titulo;
    d.tabla = tabla;
    d.clave = {"cia_codigo", prefijo + "_codigo"};
    d.columnas = {{prefijo + "_codigo", "Código", 70},
                  {prefijo + "_descripcion", "Descripción", 280},
                  {.field = prefijo + "_estado", .caption = "Estado", .width = 60,
                   .pickList = kEstados}};
    return d;
}

}  // namespace

const QList<DefinicionMaestroInventario>& MaestrosInventario()
{
    // Built once, on the first call, and kept until the program ends, so references to the list
    // and its rows stay valid. The order of the appends below is the order of the list.
    static const QList<DefinicionMaestroInventario> lista = [] {
        QList<DefinicionMaestroInventario> l;
        DefinicionMaestroInventario tpi;
        tpi.clase = "TFopeTiposInventarios";
        tpi.forma = "FopeTiposInventarios";
        tpi.titulo = "Tipos de Inventarios";
        tpi.formaActiva = "fopetiposinventarios";
        tpi.tabla = "tipos_inventario";
        tpi.clave = {"cia_codigo", "tpi_codigo"};
        tpi.columnas = {{"tpi_codigo", "Código", 70},
                        {"tpi_descripcion", "Descripción", 260},
                        {"tpi_comentario", "Comentario", 260}};
        l << tpi;

        DefinicionMaestroInventario lin;
        lin.clase = "TFopeLineas";
        lin.forma = "FopeLineas";
        lin.titulo = "Lineas y Sub Lineas";
        lin.formaActiva = "fopelineas";
        lin.tabla = "lineas";
        lin.clave = {"cia_codigo", "lin_codigo"};
        lin.columnas = {{"lin_codigo", "Código", 70}, {"lin_descripcion", "Descripción", 300}};
        lin.tituloGrilla = "Lineas";
        lin.tablaDetalle = "sublineas";
        // The links cover the first two key columns, so a sub-line code has to be unique only
        // within its line: "01" may exist under line "A" and again under line "B".
        lin.claveDetalle = {"cia_codigo", "lin_codigo", "sbl_codigo"};
        lin.enlaces = {{"cia_codigo", "cia_codigo"}, {"lin_codigo", "lin_codigo"}};
        lin.columnasDetalle = {{"sbl_codigo", "Código", 70},
                               {"sbl_descripcion", "Descripción", 260},
                               {"cat_inventario", "Cta Inventario", 120},
                               {"sbl_markup_vendedor", "Markup Vendedor", 110}};
        lin.tituloDetalle = "Sub-Lineas";
        l << lin;

        DefinicionMaestroInventario mar;
        mar.clase = "TFopeMarcas";
        mar.forma = "FopeMarcas";
        mar.titulo = "Marcas y Modelos";
        mar.tabla = "marcas";
        mar.clave = {"cia_codigo", "mar_codigo"};
        mar.columnas = {{"mar_codigo", "Código", 70}, {"mar_descripcion", "Descripción", 300}};
        mar.tituloGrilla = "Marcas";
        mar.tablaDetalle = "modelos";
        mar.claveDetalle = {"cia_codigo", "mar_codigo", "mod_codigo"};
        mar.enlaces = {{"cia_codigo", "cia_codigo"}, {"mar_codigo", "mar_codigo"}};
        mar.columnasDetalle = {{"mod_codigo", "Código", 70},
                               {"mod_descripcion", "Descripción", 300}};
        mar.tituloDetalle = "Modelos";
        l << mar;

        DefinicionMaestroInventario unm;
        unm.clase = "TFOpeUnidadesMedida";
        unm.forma = "FOpeUnidadesMedida";
        unm.titulo = "Unidades de Medida";
        unm.tabla = "unidades_medidas";
        unm.clave = {"unm_codigo"};
        // The key has no company column, so the constructor must open this table with tabla and
        // not with tablaCompania.
        unm.porCompania = false;
        unm.columnas = {{"unm_codigo", "Código", 80}, {"unm_descripcion", "Descripción", 300}};
        l << unm;

        DefinicionMaestroInventario cnv;
        cnv.clase = "TFOpeConversionUnidades";
        cnv.forma = "FOpeConversionUnidades";
        cnv.titulo = "Unidades de Medida";
        cnv.tabla = "unidades_medidas_conversion";
        cnv.clave = {"unm_codigo", "unm_codigo_base"};
        cnv.porCompania = false;
        // unm_codigo fills two columns: the first takes the code, the second is read-only and
        // shows the same value through a lookup list. The constructor recognises that second
        // column by its readOnly flag.
        cnv.columnas = {{.field = "unm_codigo", .caption = "Código", .width = 80, .upper = true},
                        // Filled when the screen opens: units added since then show too.
                        {.field = "unm_codigo", .caption = "Descripción", .width = 220,
                         .readOnly = true},
                        {.field = "unm_codigo_base", .caption = "UNM Base", .width = 80,
                         .upper = true},
                        {"unm_cantidad", "Cantidad", 90}};
        l << cnv;

        l << atributo("Tfdeftiposarticulos", "fdeftiposarticulos", "Tipos de Artículos",
                      "tipo_articulo", "tip");
        l << atributo("Tfdefcategoriasarticulos", "fdefcategoriasarticulos",
                      "Tipos II de Artículos", "categoria_articulo", "car");
        l << atributo("Tfdeftamanosarticulos", "fdeftamanosarticulos", "Tamaños de Artículos",
                      "tamano_articulo", "tam");
        l << atributo("Tfdefcoloresarticulos", "fdefcoloresarticulos", "Colores de Artículos",
                      "color_articulo", "col");
        // With n = 1 this gives class TFdefDimension1, table dimension1 and prefix di1, so the key
        // column is di1_codigo.
        for (int n : {1, 2}) {
            const QString p = "di" + QString::number(n);
            DefinicionMaestroInventario dim = atributo(
                "TFdefDimension" + QString::number(n), "FdefDimension" + QString::number(n),
                n == 1 ? "Primera Dimensión" : "Segunda Dimensión", "dimension" + QString::number(n),
                p);
            // Index 2 puts the reference after code and description and before the state, which
            // atributo adds last.
            dim.columnas.insert(2, {p + "_referencia", "Referencia", 140});
            l << dim;
        }
        return l;
    }();
    return lista;
}

// The comparison is exact, capitals included: "TFopeLineas" is found, "TFOpeLineas" gives null.
// The screen is created without a parent, so no parent widget will delete it.
TFMaestroInventario* TFMaestroInventario::crear(const QString& clase)
{
    for (const DefinicionMaestroInventario& d : MaestrosInventario())
        if (d.clase == clase) return new TFMaestroInventario(d);
    return nullptr;
}

TFMaestroInventario::TFMaestroInventario(const DefinicionMaestroInventario& d, QWidget* parent)
    : TFormaMaestra(d.forma, d.titulo, parent)
{
    if (!d.formaActiva.isEmpty()) setFormaActiva(d.formaActiva);
    qryMaestro = d.porCompania ? tablaCompania(d.tabla, d.clave) : tabla(d.tabla, d.clave);
    qryMaestro->setOrder(d.clave);
    AplicarReglasMaestro(*qryMaestro);
    // A copy, because the definition is shared and const while the unit list belongs to this
    // opening of the screen. Both tests are needed: the table picks the conversion master, the
    // flag its description column.
    QList<ui::GridColumn> columnas = d.columnas;
    for (ui::GridColumn& g : columnas)
        if (d.tabla == "unidades_medidas_conversion" && g.readOnly) g.lookupList = unidades();
    dbgMaestro = addGrid(qryMaestro, "DBGrid1", columnas);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    // Without a detail the single grid fills the window, and qryDetalle and dbgDetalle stay null;
    // code that uses them has to test for that.
    if (d.tablaDetalle.isEmpty()) {
        l->addWidget(dbgMaestro);
        resize(620, 420);
        return;
    }

    qryDetalle = tabla(d.tablaDetalle, d.claveDetalle);
    qryDetalle->setMaster(qryMaestro, d.enlaces);
    qryDetalle->setOrder(d.claveDetalle);
    AplicarReglasMaestro(*qryDetalle);
    // The detail belongs to the selected row: that row is saved before its details change. A
    // row put in edit by a click alone has nothing to save and simply leaves the edit.
    auto antes = [this](db::TableDataset&) {
        // With no edit pending on the master row the detail may change at once. Otherwise
        // updateRecord comes first, so that the isModified test below judges the row as that call
        // leaves it.
        if (!qryMaestro->isEditing()) return;
        qryMaestro->updateRecord();
        // Only the Edit state can be dropped like this. A row being inserted goes on to the
        // warning even if untouched, since its details would have no saved row to belong to.
        if (qryMaestro->state() == db::TableDataset::State::Edit && !qryMaestro->isModified()) {
            qryMaestro->cancel();
            return;
        }
        ui::advertir(kGuardarLineaAntes);
        // The user has just been told why, so the exception only has to stop the detail's edit or
        // insert.
        throw db::Abort();
    };
    db::chain(qryDetalle->beforeEdit, antes);
    db::chain(qryDetalle->beforeInsert, antes);
    dbgDetalle = addGrid(qryDetalle, "DBGrid2", d.columnasDetalle);

    auto* arriba = new QGroupBox(d.tituloGrilla, this);
    (new QVBoxLayout(arriba))->addWidget(dbgMaestro);
    auto* abajo = new QGroupBox(d.tituloDetalle, this);
    (new QVBoxLayout(abajo))->addWidget(dbgDetalle);
    l->addWidget(arriba, 1);
    l->addWidget(abajo, 1);
    resize(660, 560);
}
