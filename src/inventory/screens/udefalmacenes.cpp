/*
 * Builds two windows over the warehouse tables: one edits groups, warehouses and their locations
 * on three tabs, the other shows a chosen article's stock in each warehouse. Both constructors
 * follow the same path: datasets first, then the grids bound to them, then the signals that copy
 * the current row into the edit boxes. In each window a detail dataset is tied to a master, so
 * moving in the master grid decides which detail rows appear. In the first window the tab in front
 * also decides which dataset is active, and the handler for tab changes keeps the two in step.
 */
#include "inventory/screens/udefalmacenes.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "inventory/articulos_reglas.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/report/format.h"

namespace {

const QStringList kEstadosAlmacen = {"A", "I"};

// Turns a query into the code and description pairs a grid column offers. The SQL must name its
// two columns codigo and descripcion, because the rows are read by those names; codes are trimmed,
// descriptions are kept as they come. Each key in valores is the parameter name without its colon,
// so "cia" fills :cia. Without a data module the list is empty and the window can still be built.
QList<QPair<QString, QString>> lista(const QString& sql, const QVariantHash& valores = {})
{
    QList<QPair<QString, QString>> l;
    if (!fdatamodulo) return l;
    db::Query q(fdatamodulo->principal());
    q.sql(sql);
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) q.bind(it.key(), it.value());
    q.open();
    for (const db::Row& r : q.rows()) l.append({r.str("codigo").trimmed(), r.str("descripcion")});
    return l;
}

}  // namespace

TfdefAlmacenes::TfdefAlmacenes(QWidget* parent)
    : TFormaMaestra("fdefAlmacenes", "Almacenes", parent)
{
    setFormaActiva("fdefAlmacenes");
    // Groups of every company are listed and offered; a new one belongs to this company.
    qryGrupos = tabla("grupo_almacen", {"cia_codigo", "gal_codigo"});
    // The key starts with the company but the order starts with the group code, so equal codes of
    // different companies stand together: group 01 of companies 1 and 2 come out as neighbours,
    // ahead of any group 02.
    qryGrupos->setOrder({"gal_codigo", "cia_codigo"});
    AplicarReglasMaestro(*qryGrupos);
    // The groups grid has no company column, so this handler is where a new row gets that half of
    // its key.
    db::chain(qryGrupos->onNewRecord,
              [](db::TableDataset& d) { d.setValue("cia_codigo", gs_cia_codigo); });

    qryAlmacenes = tablaCompania("almacenes", {"cia_codigo", "alm_codigo"});
    qryAlmacenes->setOrder({"alm_codigo"});
    AplicarReglasMaestro(*qryAlmacenes);

    qryLocalidades = tabla("almacen_localidad", {"cia_codigo", "alm_codigo", "loc_codigo"});
    // Both halves of the warehouse key are linked. With the code alone, warehouse 01 of another
    // company would bring its locations in as well, since this dataset comes from tabla and has no
    // company filter of its own here.
    qryLocalidades->setMaster(qryAlmacenes,
                              {{"cia_codigo", "cia_codigo"}, {"alm_codigo", "alm_codigo"}});
    qryLocalidades->setOrder({"loc_codigo"});
    AplicarReglasMaestro(*qryLocalidades);

    dbgGrupos = addGrid(qryGrupos, "dbgGrupos",
                        {{"gal_codigo", "Código", 70},
                         {"gal_descripcion", "Descripción", 280},
                         {.field = "gal_estado", .caption = "Estado", .width = 60,
                          .pickList = kEstadosAlmacen}});
    // In the group list, distinct works on the code and description together: a group that two
    // companies define identically is offered once, while the same code under two descriptions
    // gives two entries.
    dbgAlmacenes = addGrid(
        qryAlmacenes, "dbgAlmacenes",
        {{"alm_codigo", "Código", 60},
         {"alm_descripcion", "Descripción", 200},
         {.field = "alm_ind_facturable", .caption = "Facturable", .width = 70,
          .pickList = {"S", "N"}},
         {.field = "gal_codigo", .caption = "Grupo", .width = 150,
          .lookupList = lista("select distinct gal_codigo as codigo, gal_descripcion as descripcion"
                              "  from grupo_almacen order by gal_codigo")},
         {"alm_direccion", "Dirección", 200},
         {"alm_telefono", "Teléfono", 100},
         {"alm_responsable", "Responsable", 140},
         {.field = "alm_estado", .caption = "Estado", .width = 60, .pickList = kEstadosAlmacen}});
    // Both columns show loc_codigo. The first takes the code; the second is read-only and uses the
    // lookup list to show the description for that same code, so no description has to be stored
    // in almacen_localidad. The list is limited to the current company's locations.
    dbgLocalidades = addGrid(
        qryLocalidades, "dbgLocalidades",
        {{.field = "loc_codigo", .caption = "Código", .width = 70, .upper = true},
         {.field = "loc_codigo", .caption = "Descripción", .width = 260, .readOnly = true,
          .lookupList = lista("select loc_codigo as codigo, loc_descripcion as descripcion"
                              "  from localidades where cia_codigo = :cia order by loc_codigo",
                              {{"cia", gs_cia_codigo}})}});

    pcAlmacenes = new QTabWidget(this);
    pcAlmacenes->setObjectName("pcAlmacenes");
    auto* grupos = new QWidget;
    (new QVBoxLayout(grupos))->addWidget(dbgGrupos);
    auto* almacenes = new QWidget;
    (new QVBoxLayout(almacenes))->addWidget(dbgAlmacenes);
    auto* localidades = new QWidget;
    ui::Fields f(localidades);
    editalm_descripcion = f.edit("Almacén", "editalm_descripcion", {.readOnly = true});
    f.wide(dbgLocalidades);
    pcAlmacenes->addTab(grupos, "Grupos de Almacenes");
    pcAlmacenes->addTab(almacenes, "Almacenes");
    pcAlmacenes->addTab(localidades, "Localidades");
    // The warehouses tab is selected before currentChanged is connected, so pcAlmacenesChange does
    // not run for it and the active dataset has to be set by hand on the next line. Moving the
    // connection higher would run the handler while the window is still being put together.
    pcAlmacenes->setCurrentIndex(1);
    setActiveDataset(qryAlmacenes);
    connect(pcAlmacenes, &QTabWidget::currentChanged, this,
            [this](int tab) { pcAlmacenesChange(tab); });
    // Names the current warehouse above its locations. A closed dataset or a negative position
    // means there is no current row, and the box is blanked so that it does not keep the name of
    // the previous one. It listens to both currentChanged and reset, so reloaded data refreshes
    // the name too.
    auto nombre = [this] {
        editalm_descripcion->setText(qryAlmacenes->isOpen() && qryAlmacenes->position() >= 0
                                         ? qryAlmacenes->str("alm_descripcion")
                                         : QString());
    };
    connect(qryAlmacenes, &db::TableDataset::currentChanged, this, nombre);
    connect(qryAlmacenes, &db::TableDataset::reset, this, nombre);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(pcAlmacenes);
    resize(900, 480);
}

// Tab 1 is the warehouses tab and needs no check. Leaving for tab 0 or 2 first settles any pending
// warehouse edit. If that fails, setCurrentIndex(1) fires currentChanged again, so this method
// runs a second time inside itself with tab 1 and makes qryAlmacenes active; the outer call must
// then return without choosing a dataset, or it would undo that.
void TfdefAlmacenes::pcAlmacenesChange(int tab)
{
    if (tab == 1) {
        setActiveDataset(qryAlmacenes);
        return;
    }
    // The locations belong to the warehouse in hand: it is saved before they are shown.
    if (!ui::guarded([this] { qryAlmacenes->checkBrowseMode(); })) {
        pcAlmacenes->setCurrentIndex(1);
        return;
    }
    setActiveDataset(tab == 0 ? qryGrupos : qryLocalidades);
}

TFOpeArticulosAlmacen::TFOpeArticulosAlmacen(QWidget* parent)
    : TFormaMaestra("FOpeArticulosAlmacen", "Artículos Almacen", parent)
{
    qryArticulos = tablaCompania("articulos", {"cia_codigo", "tpi_codigo", "art_codigo"});
    // The filter also bounds the search by code: editart_codigoExit walks the rows of this
    // dataset, so an article of another inventory type is not found.
    qryArticulos->setFilter("tpi_codigo", gs_tpi_codigo);
    qryArticulos->setOrder({"cia_codigo", "tpi_codigo", "art_codigo"});

    qryArticulosAlmacen =
        tabla("articulos_almacen", {"cia_codigo", "alm_codigo", "tpi_codigo", "art_codigo"});
    // The link covers the whole article key and leaves out alm_codigo, the remaining part of the
    // stock key. That is why one article brings one row per warehouse, which the order below sorts
    // by warehouse.
    qryArticulosAlmacen->setMaster(qryArticulos, {{"cia_codigo", "cia_codigo"},
                                                  {"tpi_codigo", "tpi_codigo"},
                                                  {"art_codigo", "art_codigo"}});
    qryArticulosAlmacen->setOrder({"alm_codigo"});
    // Stock rows belong to the inventory postings; this screen only shows them.
    db::chain(qryArticulosAlmacen->beforeDelete,
              [](db::TableDataset&) { throw Rechazo(kAccionNoPermitida); });

    auto* cabecera = new QWidget(this);
    ui::Fields f(cabecera);
    editart_codigo = f.edit("Articulo", "editart_codigo", {.lookup = true, .upper = true,
                                                           .width = 140});
    editart_descripcion = f.beside("editart_descripcion", {.readOnly = true, .width = 320});
    ui::onExit(editart_codigo, [this] { editart_codigoExit(); });

    dbgArticulos = addGrid(qryArticulos, "dbgArticulos",
                           {{"art_codigo", "Codigo", 120},
                            {"art_descripcion", "Descripcion", 320},
                            {"art_referencia", "Referencia", 140}});
    dbgArticulosAlmacen =
        addGrid(qryArticulosAlmacen, "dbgArticulosAlmacen",
                {{"alm_codigo", "Almacen", 70, true},
                 {"ara_existencia", "Existencia", 110, true, {}, 0, {}, report::kMascaraCantidad},
                 {"ara_costo_promedio", "Costo Promedio", 110, true, {}, 0, {}, report::kMascaraMonto},
                 {"ara_ultimo_costo", "Ultimo Costo", 110, true, {}, 0, {}, report::kMascaraMonto},
                 {"ara_fecha_fin_existencia", "Fecha Ultima Existencia", 140, true}});
    dbgArticulosAlmacen->setAutoEdit(false);

    // Copies the current article into the two header boxes, or blanks them when there is no row.
    // It also runs when editart_codigoExit moves the dataset, so a successful search fills in the
    // description without further code there.
    auto mostrar = [this] {
        const bool hay = qryArticulos->isOpen() && qryArticulos->position() >= 0;
        editart_codigo->setText(hay ? qryArticulos->str("art_codigo").trimmed() : QString());
        editart_descripcion->setText(hay ? qryArticulos->str("art_descripcion") : QString());
    };
    connect(qryArticulos, &db::TableDataset::currentChanged, this, mostrar);
    connect(qryArticulos, &db::TableDataset::reset, this, mostrar);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(cabecera);
    l->addWidget(dbgArticulos, 2);
    l->addWidget(dbgArticulosAlmacen, 1);
    resize(760, 520);
}

// Searches the loaded rows one by one and stops at the first match. Both sides are trimmed, so a
// stored "A100  " padded with blanks matches a typed "A100"; the comparison is otherwise exact,
// including case. A blank box or a closed dataset changes nothing. On a match, moveTo changes the
// current row, and the stock grid follows through the master link.
void TFOpeArticulosAlmacen::editart_codigoExit()
{
    const QString codigo = editart_codigo->text().trimmed();
    if (codigo.isEmpty() || !qryArticulos->isOpen()) return;
    for (int i = 0; i < qryArticulos->count(); ++i)
        if (qryArticulos->valueAt(i, "art_codigo").toString().trimmed() == codigo) {
            qryArticulos->moveTo(i);
            return;
        }
    // A code that does not exist leaves the grid where it is.
}
