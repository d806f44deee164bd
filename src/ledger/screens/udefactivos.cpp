/*
 * Maintains the fixed-asset masters on three forms: groups with their sub-groups, categories, and
 * the assets that refer to them. The constructors declare the datasets, their rules and the bound
 * edits, but data is opened on activation, after sinCompania has confirmed a working company. On
 * the asset form the names beside the codes are computed from the current record through
 * columnaDe, while the exit handlers check a typed code or look it up. The group, area and
 * department in hand are also kept in program globals, so those handlers write shared state as
 * well.
 */
#include "ledger/screens/udefactivos.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "ledger/activosfijos.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/enlaces.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

namespace {

// The working company's row of a master, silently: the column asked for, or empty. Tables and
// columns are the program's own.
QString columnaDe(const QString& tabla, const QString& columna,
                  const QList<QPair<QString, QString>>& clave)
{
    // One blank key part ends the search before a query is made. A section whose department is
    // still empty therefore shows no name, instead of being searched with half a key.
    for (const auto& [col, valor] : clave)
        if (valor.trimmed().isEmpty()) return {};
    // Names are joined into the text because SQL cannot bind identifiers; the values are bound.
    // Each parameter takes its column's name, so a column may appear just once in the key. With
    // are_codigo and dep_codigo the text ends in "and are_codigo = :are_codigo and dep_codigo =
    // :dep_codigo".
    db::Query q(Conexion());
    q.sql("select " + columna + " as valor from " + tabla + " where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo);
    for (const auto& [col, valor] : clave)
        q.sql("   and " + col + " = :" + col).bind(col, valor.trimmed());
    q.open();
    // A missing row and a blank column both come back empty. A caller that wants to know whether a
    // row exists must therefore ask for the code column, not for a description.
    return q.isEmpty() ? QString() : q.str("valor").trimmed();
}

// True means the form must stop: the datasets have been made read-only and the message shown. The
// activation handlers call it before opening anything, since the company is part of every master's
// key.
bool sinCompania(TFormaMaestra* forma)
{
    if (!gs_cia_codigo.trimmed().isEmpty()) return false;
    for (db::TableDataset* t : forma->datasets()) t->setReadOnly(true);
    ui::mostrarError(kSinCompaniaActivos);
    return true;
}

// The layout makes the grid a child of the new page, and adding the page to the tabs hands it over
// to the tab widget, so nobody has to delete either.
QWidget* conGrilla(QWidget* grilla)
{
    auto* w = new QWidget;
    (new QVBoxLayout(w))->addWidget(grilla);
    return w;
}

}  // namespace

// ---------------------------------------------------------------- groups and sub-groups

TFDefGruposSubGrupos::TFDefGruposSubGrupos(QWidget* parent)
    : TFormaMaestra("FDefGruposSubGrupos", "Grupos y SubGrupos de Activos", parent)
{
    tblGrupos = tablaCompania("activos_fijos_grupos", {"cia_codigo", "afg_codigo"});
    AplicarReglasMaestro(*tblGrupos);
    tblSubGrupos =
        tabla("activos_fijos_subgrupos", {"cia_codigo", "afg_codigo", "afs_codigo"});
    // The link carries company and group, so the second grid holds the sub-groups of the group
    // selected in the first. The same sub-group code may exist under another group, which is why
    // afg_codigo is part of its key.
    tblSubGrupos->setMaster(tblGrupos, {{"cia_codigo", "cia_codigo"}, {"afg_codigo", "afg_codigo"}});
    AplicarReglasMaestro(*tblSubGrupos);
    DBGrid1 = addGrid(tblGrupos, "DBGrid1",
                      {{.field = "afg_codigo", .caption = "Codigo", .width = 70, .upper = true},
                       {"afg_descripcion", "Descripcion", 320}});
    DBGrid2 = addGrid(tblSubGrupos, "DBGrid2",
                      {{.field = "afs_codigo", .caption = "Codigo", .width = 70, .upper = true},
                       {"afs_descripcion", "Descripcion", 320}});
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName("PageControl1");
    PageControl1->addTab(conGrilla(DBGrid1), "Grupos");
    PageControl1->addTab(conGrilla(DBGrid2), "SubGrupos");
    // Connected after the tabs are added: QTabWidget emits currentChanged for its first page, and
    // that would run the handler while the form is still being built.
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int tab) { PageControl1Change(tab); });
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(PageControl1);
    resize(480, 400);
}

void TFDefGruposSubGrupos::FormActivate()
{
    if (sinCompania(this)) return;
    // If the datasets do not open, the page is left alone, because there is nothing to make
    // active.
    if (!openDatasets()) return;
    // Run again on each activation, so that the active dataset matches the page the user left
    // open.
    PageControl1Change(PageControl1->currentIndex());
}

void TFDefGruposSubGrupos::PageControl1Change(int tab)
{
    // Tab 1 is SubGrupos, the second page added in the constructor.
    if (tab == 1) {
        // The sub-groups of the group in hand: the group is saved first.
        if (!ui::guarded([this] { tblGrupos->checkBrowseMode(); })) {
            // Going back to the first page emits currentChanged again, and that nested call makes
            // the groups active. Hence this one returns without touching the active dataset.
            PageControl1->setCurrentIndex(0);
            return;
        }
        setActiveDataset(tblSubGrupos);
        return;
    }
    setActiveDataset(tblGrupos);
}

// ---------------------------------------------------------------- categories

TFDefCategorias::TFDefCategorias(QWidget* parent)
    : TFormaMaestra("FDefCategorias", "Categorias de Activos Fijos", parent)
{
    tblCategorias = tablaCompania("categorias_activos_fijos", {"cia_codigo", "caf_codigo"});
    AplicarReglasMaestro(*tblCategorias);
    // The asset form reads caf_porciento and caf_vida_util from this table to show them beside the
    // category, so renaming either column here means changing its lookups too.
    DBGrid1 = addGrid(tblCategorias, "DBGrid1",
                      {{.field = "caf_codigo", .caption = "Codigo", .width = 60, .upper = true},
                       {"caf_descripcion", "Descripcion", 260},
                       {"caf_porciento", "Porciento", 80},
                       {"caf_valor_depreciar", "Valor", 100},
                       {"caf_vida_util", "Vida Util", 70}});
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(DBGrid1);
    resize(640, 400);
}

void TFDefCategorias::FormActivate()
{
    if (sinCompania(this)) return;
    openDatasets();
}

// ---------------------------------------------------------------- assets

TFDefActivosFijos::TFDefActivosFijos(QWidget* parent)
    : TFormaMaestra("FDefActivosFijos", "Activos Fijos", parent)
{
    tblActivos = tablaCompania("activos_fijos", {"cia_codigo", "acf_codigo"});
    AplicarReglasMaestro(*tblActivos);
    ui::FieldBinder* b = binder(tblActivos);
    // A computed name beside a code, refreshed with the record.
    auto nombre = [b](QLineEdit* e, std::function<QString(db::TableDataset&)> texto) {
        // A closed dataset or one without a current row has no field to read, so the edit is
        // blanked before the callback is tried. The callback is copied into the binder's lambda
        // because it outlives the constructor.
        b->computed(e, [texto](db::TableDataset& d) {
            if (!d.isOpen() || d.position() < 0) return QString();
            return texto(d);
        });
    };

    auto* cabecera = new QWidget;
    ui::Fields h(cabecera);
    // Shows the code of the current asset and takes neither typing nor focus. The search edit
    // beside it starts hidden, and the two swap places while a search is under way.
    DBEdit1 = h.edit("Codigo", "DBEdit1", {.readOnly = true, .width = 100});
    DBEdit1->setFocusPolicy(Qt::NoFocus);
    b->edit(DBEdit1, "acf_codigo");
    editacf_codigo = h.beside("editacf_codigo", {.lookup = true, .upper = true, .width = 100});
    editacf_codigo->hide();
    btnBuscar = h.button("", "btnBuscar", "Busca Activo");
    btnBuscar->setText("Buscar");
    editacf_descripcion = h.edit("Descripcion", "editacf_descripcion", {.width = 360});
    b->edit(editacf_descripcion, "acf_descripcion");
    b->edit(h.date("Fecha Adquisicion", "editacf_fecha_adquisicion", {.width = 100}),
            "acf_fecha_adquisicion");
    b->edit(h.date("Fecha Inicio Depreciacion", "editacf_fecha_inicio_dep", {.width = 100}),
            "acf_fecha_inicio_dep");
    b->edit(h.date("Fecha Retiro", "editacf_fecha_retiro", {.width = 100}), "acf_fecha_retiro");
    editcaf_codigo = h.edit("Categoria", "editcaf_codigo", {.lookup = true, .upper = true, .width = 60});
    b->edit(editcaf_codigo, "caf_codigo");
    editcategoria = h.beside("editcategoria", {.readOnly = true, .width = 260});
    // The category's name, percentage and useful life are looked up from its code and not stored
    // through this form. Each of the three edits makes its own query when the record is refreshed.
    nombre(editcategoria, [](db::TableDataset& d) {
        return columnaDe("categorias_activos_fijos", "caf_descripcion",
                         {{"caf_codigo", d.str("caf_codigo")}});
    });
    editporciento = h.edit("Porciento Depreciar", "editporciento", {.readOnly = true, .width = 80, .right = true});
    nombre(editporciento, [](db::TableDataset& d) {
        return columnaDe("categorias_activos_fijos", "caf_porciento",
                         {{"caf_codigo", d.str("caf_codigo")}});
    });
    editvida_util = h.edit("Vida Util (Años)", "editvida_util", {.readOnly = true, .width = 60, .right = true});
    nombre(editvida_util, [](db::TableDataset& d) {
        return columnaDe("categorias_activos_fijos", "caf_vida_util",
                         {{"caf_codigo", d.str("caf_codigo")}});
    });
    editacf_valor_original = h.edit("Valor Original", "editacf_valor_original", {.width = 130, .right = true});
    b->edit(editacf_valor_original, "acf_valor_original");
    b->edit(h.edit("Valor Salvamento", "editacf_valor_salvamento", {.width = 130, .right = true}),
            "acf_valor_salvamento");
    editacf_dep_acumulada = h.edit("Depreciacion Acumulada", "editacf_dep_acumulada", {.width = 130, .right = true});
    b->edit(editacf_dep_acumulada, "acf_dep_acumulada");
    editacf_valor_libro = h.edit("Valor en Libro", "editacf_valor_libro", {.readOnly = true, .width = 130, .right = true});
    b->edit(editacf_valor_libro, "acf_valor_libro");
    b->edit(h.edit("Serie", "editacf_numero_serie", {.width = 200}), "acf_numero_serie");
    b->edit(h.edit("Modelo", "editacf_modelo", {.width = 200}), "acf_modelo");
    cbacf_estado = h.combo("Estado", "cbacf_estado", {"Uso", "No Depreciar", "Retirado"}, 1);
    b->combo(cbacf_estado, "acf_estado");
    editafg_codigo = h.edit("Grupo", "editafg_codigo", {.lookup = true, .upper = true, .width = 60});
    b->edit(editafg_codigo, "afg_codigo");
    editgrupo = h.beside("editgrupo", {.readOnly = true, .width = 260});
    nombre(editgrupo, [](db::TableDataset& d) {
        // Computing the name also sets the global, so the group in hand follows the user from
        // asset to asset and not just when the group edit is left.
        gs_afg_codigo = d.str("afg_codigo").trimmed();
        return columnaDe("activos_fijos_grupos", "afg_descripcion",
                         {{"afg_codigo", d.str("afg_codigo")}});
    });
    editafs_codigo = h.edit("SubGrupo", "editafs_codigo", {.lookup = true, .upper = true, .width = 60});
    b->edit(editafs_codigo, "afs_codigo");
    editsubgrupo = h.beside("editsubgrupo", {.readOnly = true, .width = 260});
    nombre(editsubgrupo, [](db::TableDataset& d) {
        // The group is part of the key: code 01 of group A and code 01 of group B are different
        // sub-groups. Without a group the name stays empty.
        return columnaDe("activos_fijos_subgrupos", "afs_descripcion",
                         {{"afg_codigo", d.str("afg_codigo")}, {"afs_codigo", d.str("afs_codigo")}});
    });

    // "Ubicacion"
    auto* ubicacion = new QWidget;
    ui::Fields u(ubicacion);
    // Creates a bound code edit and its computed name. The column names listed last are the parent
    // codes that complete the key; they are read from the same asset record. The outer lambda may
    // capture by reference because it is used just inside this constructor.
    auto codigo = [&](const QString& caption, const QString& columna, QLineEdit*& descripcion,
                      const QString& objetoDescripcion, const QString& tabla,
                      const QString& columnaDescripcion, QStringList padres) {
        QLineEdit* e = u.edit(caption, "edit" + columna, {.lookup = true, .upper = true, .width = 60});
        b->edit(e, columna);
        descripcion = u.beside(objetoDescripcion, {.readOnly = true, .width = 260});
        // Captured by value, since it runs on later record changes when the arguments are gone.
        // For sec_codigo the key grows as are_codigo, dep_codigo, sec_codigo.
        nombre(descripcion, [=](db::TableDataset& d) {
            QList<QPair<QString, QString>> clave;
            for (const QString& p : padres) clave << qMakePair(p, d.str(p));
            clave << qMakePair(columna, d.str(columna));
            return columnaDe(tabla, columnaDescripcion, clave);
        });
        return e;
    };
    editloc_codigo = codigo("Localidad", "loc_codigo", editlocalidad, "editlocalidad",
                            "localidades", "loc_descripcion", {});
    editare_codigo = codigo("Area", "are_codigo", editarea, "editarea", "areas",
                            "are_descripcion", {});
    // A department is identified within its area, and the section below within both, so the
    // parents must be filled for a name to appear.
    editdep_codigo = codigo("Departamento", "dep_codigo", editdepartamento, "editdepartamento",
                            "departamentos", "dep_descripcion", {"are_codigo"});
    editsec_codigo = codigo("Seccion", "sec_codigo", editseccion, "editseccion", "secciones",
                            "sec_descripcion", {"are_codigo", "dep_codigo"});
    editemp_codigo = u.edit("Empleado", "editemp_codigo", {.lookup = true, .upper = true, .width = 100});
    b->edit(editemp_codigo, "emp_codigo");
    editemp_nombres = u.beside("editemp_nombres", {.width = 300});
    b->edit(editemp_nombres, "emp_nombres");
    editemp_direccion = u.edit("Direccion", "editemp_direccion", {.width = 380});
    b->edit(editemp_direccion, "emp_direccion");
    editemp_cedula = u.edit("Cedula", "editemp_cedula", {.width = 130});
    b->edit(editemp_cedula, "emp_cedula");
    editemp_telefono = u.edit("Telefono", "editemp_telefono", {.width = 130});
    b->edit(editemp_telefono, "emp_telefono");
    u.stretch();

    // "Cuentas Contables"
    auto* cuentas = new QWidget;
    ui::Fields cc(cuentas);
    // The object names derive from the column: cat_gasto_dep gives editcat_gasto_dep and
    // editcat_gasto_dep_descripcion. A column passed here must exist in activos_fijos and hold an
    // account code of the chart.
    auto cuenta = [&](const QString& caption, const QString& columna) {
        QLineEdit* e = cc.edit(caption, "edit" + columna, {.lookup = true, .width = 140});
        b->edit(e, columna);
        QLineEdit* desc = cc.beside("edit" + columna + "_descripcion", {.readOnly = true, .width = 280});
        nombre(desc, [columna](db::TableDataset& d) {
            return columnaDe("catalogo_cuentas", "cat_descripcion",
                             {{"cat_codigo", d.str(columna)}});
        });
        // The value returned by the lookup is not used; the description beside the code comes from
        // the bound record.
        ui::onExit(e, [e] {
            if (!e->text().trimmed().isEmpty()) BuscarCuentaContable(e->text().trimmed());
        });
        return e;
    };
    editcat_valor_original = cuenta("Valor Original", "cat_valor_original");
    editcat_dep_acumulada = cuenta("Depreciacion Acumulada", "cat_dep_acumulada");
    editcat_gasto_dep = cuenta("Gasto Depreciacion", "cat_gasto_dep");
    cc.stretch();

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName("PageControl1");
    PageControl1->addTab(ubicacion, "Ubicacion");
    PageControl1->addTab(cuentas, "Cuentas Contables");

    ui::onExit(editloc_codigo, [this] {
        if (!editloc_codigo->text().trimmed().isEmpty())
            BuscarLocalidad(editloc_codigo->text().trimmed(), true);
    });
    ui::onExit(editare_codigo, [this] {
        // Stored before the test, so emptying the area also empties the global instead of leaving
        // the previous area in it. The department handler below does the same.
        gs_are_codigo = editare_codigo->text().trimmed();
        if (!gs_are_codigo.isEmpty()) BuscarArea(gs_are_codigo);
    });
    ui::onExit(editdep_codigo, [this] {
        gs_dep_codigo = editdep_codigo->text().trimmed();
        if (!gs_dep_codigo.isEmpty())
            BuscarDepartamento(editare_codigo->text().trimmed(), gs_dep_codigo);
    });
    ui::onExit(editsec_codigo, [this] {
        if (!editsec_codigo->text().trimmed().isEmpty())
            BuscarSeccion(editare_codigo->text().trimmed(), editdep_codigo->text().trimmed(),
                          editsec_codigo->text().trimmed());
    });
    ui::onExit(editcaf_codigo, [this] { editcaf_codigoExit(); });
    ui::onExit(editafg_codigo, [this] { editafg_codigoExit(); });
    ui::onExit(editafs_codigo, [this] { editafs_codigoExit(); });
    ui::onExit(editemp_codigo, [this] { editemp_codigoExit(); });
    ui::onExit(editacf_codigo, [this] { editacf_codigoExit(); });
    connect(btnBuscar, &QPushButton::clicked, this, [this] { btnBuscarClick(); });
    // A new asset: the description first.
    db::chain(tblActivos->onNewRecord, [this](db::TableDataset&) {
        // Queued so that the focus moves after the code that started the new record has finished,
        // and is not taken away by it. With the edit as context, Qt drops the call if the edit is
        // destroyed first.
        QMetaObject::invokeMethod(editacf_descripcion, [this] { editacf_descripcion->setFocus(); },
                                  Qt::QueuedConnection);
    });
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(cabecera);
    l->addWidget(PageControl1, 1);
    resize(720, 720);
}

void TFDefActivosFijos::FormActivate()
{
    if (sinCompania(this)) return;
    openDatasets();
}

void TFDefActivosFijos::btnBuscarClick()
{
    // Swaps the displayed code for an empty search edit. The search itself happens when that edit
    // is left, in editacf_codigoExit.
    DBEdit1->hide();
    editacf_codigo->clear();
    editacf_codigo->show();
    editacf_codigo->setFocus();
}

void TFDefActivosFijos::editacf_codigoExit()
{
    // Hiding an edit that holds the focus can raise its exit again. The check ends that nested
    // call, so ocultar does not start a second search.
    if (editacf_codigo->isHidden()) return;
    const QString codigo = editacf_codigo->text().trimmed();
    auto ocultar = [this] {
        editacf_codigo->hide();
        DBEdit1->show();
    };
    // Leaving the search empty cancels it and brings the current asset's code back.
    if (codigo.isEmpty()) {
        ocultar();
        return;
    }
    db::TableDataset& t = *tblActivos;
    // A pending edit has to be settled before the record can change. If that is refused, the user
    // stays on the same asset with the search still open.
    if (!ui::guarded([&] { t.checkBrowseMode(); })) return;
    // Searches the rows already in the dataset, without a query. Both sides are trimmed, so a
    // stored code padded with blanks still matches.
    for (int i = 0; i < t.count(); ++i)
        if (t.valueAt(i, "acf_codigo").toString().trimmed() == codigo) {
            ui::guarded([&] { t.moveTo(i); });
            ocultar();
            return;
        }
    // The search edit stays visible and gets the focus back after the message, ready for another
    // code or for an empty one to cancel.
    ui::informar(kActivoNoEncontrado);
    editacf_codigo->setFocus();
}

void TFDefActivosFijos::editcaf_codigoExit()
{
    const QString codigo = editcaf_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    // Asks for the code itself, so a category with a blank description still counts as found.
    if (columnaDe("categorias_activos_fijos", "caf_codigo", {{"caf_codigo", codigo}}).isEmpty()) {
        ui::informar(kCategoriaNoEncontrada);
        editcaf_codigo->setFocus();
    }
}

void TFDefActivosFijos::editafg_codigoExit()
{
    // Updated even when empty, so the global does not keep the group of an earlier entry.
    gs_afg_codigo = editafg_codigo->text().trimmed();
    if (gs_afg_codigo.isEmpty()) return;
    if (columnaDe("activos_fijos_grupos", "afg_codigo", {{"afg_codigo", gs_afg_codigo}})
            .isEmpty()) {
        ui::informar(kGrupoActivoNoEncontrado);
        editafg_codigo->setFocus();
    }
}

void TFDefActivosFijos::editafs_codigoExit()
{
    const QString codigo = editafs_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    const QString grupo = editafg_codigo->text().trimmed();
    // Checked first because columnaDe returns empty for a blank group, and the user would be told
    // that the sub-group does not exist when it is the group that is missing.
    if (grupo.isEmpty()) {
        ui::informar(kFaltaGrupoActivo);
        editafg_codigo->setFocus();
        return;
    }
    if (columnaDe("activos_fijos_subgrupos", "afs_codigo",
                  {{"afg_codigo", grupo}, {"afs_codigo", codigo}})
            .isEmpty()) {
        ui::informar(kSubGrupoActivoNoEncontrado);
        editafs_codigo->setFocus();
    }
}

void TFDefActivosFijos::editemp_codigoExit()
{
    const QString codigo = editemp_codigo->text().trimmed();
    // Outside an edit nothing is copied, so tabbing through a saved asset leaves its employee data
    // as it was.
    if (codigo.isEmpty() || !tblActivos->isEditing()) return;
    db::Row fila;
    const QString nombre = BuscarEmpleado(codigo, &fila);
    // No employee row means nothing to copy: the fields already on the asset are kept.
    if (fila.isEmpty()) return;
    // The employee's data is copied into the asset's own columns, so it has to be copied again to
    // reflect a later change of the employee. The home telephone fills emp_telefono.
    ui::guarded([&] {
        tblActivos->setValue("emp_codigo", codigo);
        tblActivos->setValue("emp_nombres", nombre);
        tblActivos->setValue("emp_direccion", fila.str("emp_direccion").trimmed());
        tblActivos->setValue("emp_cedula", fila.str("emp_cedula").trimmed());
        tblActivos->setValue("emp_telefono", fila.str("emp_telefono_casa").trimmed());
        // These four columns have the same name in the employee row and in the asset. The
        // employee's place replaces the one on the asset, even where the employee's value is
        // blank, so that codes of two different places are not mixed.
        for (const char* col : {"loc_codigo", "are_codigo", "dep_codigo", "sec_codigo"})
            tblActivos->setValue(col, fila.str(col).trimmed());
    });
}
