/*
 * Edits menu profiles: a grupo_opciones row, the menu entries ticked for it and the users linked
 * to it. opciones_ and the rows of clbOpciones run in parallel, so an index means the same entry
 * in both, and they must be rebuilt together. The ticks live only in the list widget until the
 * profile row is posted; its afterPost hook then saves them and logs the change. Ticking an entry
 * therefore puts the row into edit, while mostrando_ marks changes made by the code itself so that
 * they do not. The user links are a detail dataset of the current profile, and the tab shown
 * selects the active dataset.
 */
#include "core/screens/uperfilesusuarios.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "core/screens/abrirformulario.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/screens/permisosmenu.h"
#include "core/documents/procesos.h"
#include "platform/db/connection.h"
#include "platform/ui/campos.h"
#include "platform/ui/enlaces.h"
#include "platform/ui/messages.h"

namespace {

// Deepest level listed. Entries on the menu bar are level 1, so a submenu hanging from a level 5
// entry is left out.
constexpr int kNivelesMenuPerfil = 5;

// Walks the menu depth first, so an entry is followed directly by its submenu: a bar entry at
// level 1, its children at level 2, then the next bar entry. This order becomes the row order of
// the tick list.
void agregarOpciones(const QList<QAction*>& acciones, int nivel, QList<OpcionMenu>& lista)
{
    if (nivel > kNivelesMenuPerfil) return;
    for (QAction* a : acciones) {
        // Separators and hidden entries are listed like any other.
        const QString titulo = a->isSeparator() && a->text().isEmpty() ? QString("-") : a->text();
        lista.append({NombreOpcionMenu(a), titulo, nivel});
        if (a->menu()) agregarOpciones(a->menu()->actions(), nivel + 1, lista);
    }
}

// Reaches the menu through the window that holds the MDI area. Gives nullptr when there is no area
// or its window is not a QMainWindow, and listarOpciones then falls back to the menu data.
QMenuBar* menuPrincipal()
{
    QMdiArea* area = AreaMDI();
    auto* ventana = area ? qobject_cast<QMainWindow*>(area->window()) : nullptr;
    return ventana ? ventana->menuBar() : nullptr;
}

}  // namespace

TFPerfilesUsuarios::TFPerfilesUsuarios(QWidget* parent)
    : TFormaMaestra("FPerfilesUsuarios", "Seguridad del Sistema", parent)
{
    qryGrupoOpciones = tabla("grupo_opciones", {"id_grupo_opciones"});
    // The company and module globals must be set before this screen is created, because the filter
    // values are read here.
    qryGrupoOpciones->setFilter("cia_codigo", gs_cia_codigo);
    qryGrupoOpciones->setFilter("modulo", gs_modulo);
    qryGrupoOpciones->setOrder({"codigo", "id_grupo_opciones"});
    qryGrupoOpciones->field("codigo", db::FieldKind::Text, 20).asUpper().withCaption("Grupo");
    qryGrupoOpciones->field("descripcion", db::FieldKind::Text, 100);
    qryGrupoOpciones->onNewRecord = [](db::TableDataset& d) {
        // When the company code yields no numeric id, companiaid is left unset.
        const auto numero = CompaniaIdNumerica(gs_cia_codigo);
        if (numero) d.setValue("companiaid", *numero);
    };
    // The rights check is repeated in beforeEdit, beforePost and beforeDelete, so posting does not
    // rest on the check made when the insert or edit began.
    qryGrupoOpciones->beforeInsert = [](db::TableDataset&) { ExigirAdministrador(Conexion()); };
    qryGrupoOpciones->beforeEdit = [this](db::TableDataset& d) {
        ExigirAdministrador(Conexion());
        // The row is captured before it changes, since afterPost needs the earlier values for the
        // log.
        imagenAntes_ = ConvertirRegistroATexto(d.record());
    };
    qryGrupoOpciones->beforePost = [](db::TableDataset& d) {
        ExigirAdministrador(Conexion());
        // The id is requested only at post time, so a cancelled insert asks for none. It has to be
        // set by then because afterPost saves the menu rows under it.
        if (d.state() == db::TableDataset::State::Insert && d.value("id_grupo_opciones").isNull())
            d.setValue("id_grupo_opciones", SiguienteIdGrupoOpciones(d.connection()));
    };
    // The menu rows go with the profile row, in its transaction.
    qryGrupoOpciones->afterPost = [this](db::TableDataset& d) {
        const qint64 id = d.integer("id_grupo_opciones");
        // Receives the whole entry list as well as the ticked names, so the unticked entries are
        // passed on too.
        GuardarOpcionesPerfil(d.connection(), id, opciones_, marcadas());
        // Relies on state() still being Insert or Edit inside afterPost. A new profile is logged
        // as "creacion" with an empty before image; a changed one as "modificacion" with the row
        // kept by beforeEdit.
        const bool nuevo = d.state() == db::TableDataset::State::Insert;
        gs_before_edit = nuevo ? QString() : imagenAntes_;
        gs_after_post = ConvertirRegistroATexto(d.record());
        RegistrarProcesoEjecutado(nuevo ? "creacion" : "modificacion", "GOP", QString::number(id),
                                  d.str("codigo") + " " + d.str("descripcion"), false);
        imagenAntes_.clear();
    };
    qryGrupoOpciones->afterCancel = [this](db::TableDataset&) {
        imagenAntes_.clear();
        // Cancelling the row does not undo ticks in the list widget, so they are read again from
        // the database.
        mostrarPerfil();
    };
    qryGrupoOpciones->beforeDelete = [this](db::TableDataset& d) {
        ExigirAdministrador(Conexion());
        VerificarBorradoPerfil(d.connection(), d.integer("id_grupo_opciones"));
        // Captured after both checks have run; afterDelete logs it as the before image and leaves
        // the after image empty.
        imagenAntes_ = ConvertirRegistroATexto(d.record());
    };
    qryGrupoOpciones->afterDelete = [this](db::TableDataset& d) {
        const qint64 id = d.integer("id_grupo_opciones");
        BorrarOpcionesPerfil(d.connection(), id);
        gs_before_edit = imagenAntes_;
        gs_after_post.clear();
        RegistrarProcesoEjecutado("delete", "GOP", QString::number(id),
                                  d.str("codigo") + " " + d.str("descripcion"), false);
        imagenAntes_.clear();
    };

    qryGrupoOpcionesUsuario = tabla("grupo_opciones_usuario", {"id_grupo_opciones", "usuarioid"});
    // Ties the link rows to the current profile by id_grupo_opciones, so moving to another profile
    // changes the users shown.
    qryGrupoOpcionesUsuario->setMaster(qryGrupoOpciones,
                                       {{"id_grupo_opciones", "id_grupo_opciones"}});
    qryGrupoOpcionesUsuario->field("usuarioid", db::FieldKind::Integer).withCaption("Usuarios");
    qryGrupoOpcionesUsuario->beforeInsert = [this](db::TableDataset&) {
        ExigirAdministrador(Conexion());
        // Comes before the position test so that a link is not added while the profile row is
        // still being edited. A position below 0 means there is no profile to link to, and the
        // exception stops the insert.
        qryGrupoOpciones->checkBrowseMode();
        if (qryGrupoOpciones->position() < 0) throw db::Error("Debe especificar el perfil.");
    };
    qryGrupoOpcionesUsuario->beforeEdit = [](db::TableDataset&) {
        ExigirAdministrador(Conexion());
    };
    qryGrupoOpcionesUsuario->beforePost = [](db::TableDataset&) {
        ExigirAdministrador(Conexion());
    };
    // One profile per user, company and module: linking here replaces the user's other link.
    qryGrupoOpcionesUsuario->afterPost = [this](db::TableDataset& d) {
        const qint64 id = d.integer("id_grupo_opciones");
        EnlazarPerfilUsuario(d.connection(), d.integer("usuarioid"), id);
        gs_before_edit.clear();
        gs_after_post = ConvertirRegistroATexto(d.record());
        RegistrarProcesoEjecutado(
            d.state() == db::TableDataset::State::Insert ? "creacion" : "modificacion", "GOP",
            QString::number(id),
            "usuario " + d.str("usuarioid") + " perfil " + qryGrupoOpciones->str("codigo"), false);
    };
    qryGrupoOpcionesUsuario->beforeDelete = [](db::TableDataset&) {
        ExigirAdministrador(Conexion());
    };
    qryGrupoOpcionesUsuario->afterDelete = [this](db::TableDataset& d) {
        // The removed link is still readable from the dataset here, and its values become the
        // before image.
        gs_before_edit = ConvertirRegistroATexto(d.record());
        gs_after_post.clear();
        RegistrarProcesoEjecutado(
            "delete", "GOP", d.str("id_grupo_opciones"),
            "usuario " + d.str("usuarioid") + " perfil " + qryGrupoOpciones->str("codigo"), false);
    };

    pcPerfiles = new QTabWidget(this);
    pcPerfiles->setObjectName("pcPerfiles");
    pcPerfiles->addTab(crearTabOpciones(), "Opciones");
    pcPerfiles->addTab(crearTabUsuarios(), "Usuarios Asociados");
    // Connected after the tabs are added, because adding the first tab emits currentChanged and
    // would call pcPerfilesChange during construction.
    connect(pcPerfiles, &QTabWidget::currentChanged, this,
            [this](int tab) { pcPerfilesChange(tab); });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(pcPerfiles);
    resize(760, 560);

    connect(qryGrupoOpciones, &db::TableDataset::currentChanged, this, [this] { mostrarPerfil(); });
    connect(qryGrupoOpciones, &db::TableDataset::reset, this, [this] { mostrarPerfil(); });
    // Needs its own handler because mostrarPerfil returns at once in the Insert state.
    connect(qryGrupoOpciones, &db::TableDataset::stateChanged, this, [this] {
        // A new profile starts with every entry cleared.
        if (qryGrupoOpciones->state() == db::TableDataset::State::Insert) construirLista();
    });
}

void TFPerfilesUsuarios::setMenu(QMenuBar* menu)
{
    menu_ = menu;
    // construirLista lists the menu only when opciones_ is empty, so clearing it makes the new
    // menu take effect.
    opciones_.clear();
    mostrarPerfil();
}

QWidget* TFPerfilesUsuarios::crearTabOpciones()
{
    auto* tab = new QWidget;
    auto* lista =
        addGrid(qryGrupoOpciones, "dbgPerfiles",
                {{"codigo", "Grupo", 80, true}, {"descripcion", "Descripción", 180, true}});
    lista->setAutoEdit(false);
    lista->setFixedWidth(280);

    auto* datos = new QWidget(tab);
    auto* ld = new QVBoxLayout(datos);
    auto* campos = new QWidget(datos);
    ui::Fields f(campos);
    ui::FieldBinder* b = binder(qryGrupoOpciones);
    editmodulo = f.edit("Modulo", "editmodulo", {.readOnly = true, .width = 80});
    b->computed(editmodulo, [](db::TableDataset& d) { return d.str("modulo"); });
    editcodigo = f.edit("Grupo", "editcodigo", {.upper = true, .width = 120});
    b->edit(editcodigo, "codigo");
    editdescripcion = f.edit("Descripción", "editdescripcion");
    b->edit(editdescripcion, "descripcion");
    btnTodo = f.button("Todo", "btnTodo", "Marcar todas las opciones");
    ld->addWidget(campos);
    clbOpciones = new QListWidget(datos);
    clbOpciones->setObjectName("clbOpciones");
    ld->addWidget(clbOpciones, 1);

    connect(btnTodo, &QPushButton::clicked, this, [this] { btnTodoClick(); });
    // Ticking an entry changes the profile: the row goes into edit (the rights check may refuse).
    connect(clbOpciones, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // Leaves changes made by the code alone. Once the row is being edited, further ticks need
        // nothing more, as they are collected at post time.
        if (mostrando_ || qryGrupoOpciones->isEditing()) return;
        if (qryGrupoOpciones->position() < 0 ||
            !ui::guarded([this] { qryGrupoOpciones->edit(); })) {
            mostrando_ = true;
            // With no current profile, or when edit() is refused, the tick is turned back: an
            // entry just checked becomes unchecked again. mostrando_ stops this reversal from
            // entering the handler a second time.
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            mostrando_ = false;
        }
    });

    auto* l = new QHBoxLayout(tab);
    l->addWidget(lista);
    l->addWidget(datos, 1);
    return tab;
}

QWidget* TFPerfilesUsuarios::crearTabUsuarios()
{
    auto* tab = new QWidget;
    auto* cabecera = new QWidget(tab);
    ui::Fields f(cabecera);
    binder(qryGrupoOpciones)
        ->computed(f.edit("Perfil", "editperfil", {.readOnly = true, .width = 300}),
                   [](db::TableDataset& d) { return d.str("descripcion"); });
    f.layout()->setColumnStretch(2, 1);
    // Created without columns; cargarUsuarios supplies them once the datasets are open.
    dbgUsuarios = addGrid(qryGrupoOpcionesUsuario, "dbgUsuarios", {});
    auto* l = new QVBoxLayout(tab);
    l->addWidget(cabecera);
    l->addWidget(dbgUsuarios, 1);
    return tab;
}

void TFPerfilesUsuarios::datasetsOpened()
{
    cargarUsuarios();
    mostrarPerfil();
}

void TFPerfilesUsuarios::cargarUsuarios()
{
    // Users are chosen by name among the active users of the current company.
    ui::guarded([this] {
        QList<QPair<QString, QString>> usuarios;
        for (const db::Row& r : UsuariosActivosCompania(Conexion(), gs_cia_codigo))
            usuarios.append({r.str("usuarioid"), r.str("usr_nombre")});
        // Binds the grid again with one column that stores usuarioid and offers the names: a link
        // with usuarioid 7 is matched to the pair whose first part is "7".
        dbgUsuarios->setDataset(
            qryGrupoOpcionesUsuario,
            {{.field = "usuarioid", .caption = "Usuarios", .width = 320, .lookupList = usuarios}});
    });
}

// Takes the menu given to setMenu first, then the main window's menu bar, and the program's menu
// data only when neither exists.
void TFPerfilesUsuarios::listarOpciones()
{
    opciones_.clear();
    QMenuBar* bar = menu_ ? menu_ : menuPrincipal();
    if (bar) {
        agregarOpciones(bar->actions(), 1, opciones_);
        return;
    }
    // Without a main window the menu is the program's menu data.
    opciones_ = OpcionesMenuPrograma();
}

// Rebuilds the rows from opciones_ with nothing ticked. The entries themselves are listed once and
// reused until setMenu clears them.
void TFPerfilesUsuarios::construirLista()
{
    if (opciones_.isEmpty()) listarOpciones();
    // Setting a check state emits itemChanged; without this flag, filling the list would put the
    // current profile into edit.
    mostrando_ = true;
    clbOpciones->clear();
    for (const OpcionMenu& o : std::as_const(opciones_)) {
        // Passing the list to the constructor appends the item and gives the list ownership, so
        // clear() above deletes the earlier ones.
        auto* item = new QListWidgetItem(TituloListado(o), clbOpciones);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    mostrando_ = false;
}

void TFPerfilesUsuarios::mostrarPerfil()
{
    // A profile being inserted has no saved entries yet, and rebuilding here would wipe the ticks
    // already made for it.
    if (qryGrupoOpciones->state() == db::TableDataset::State::Insert) return;
    // Runs before the test for a current row, so with no profile selected the entries still
    // appear, unticked.
    construirLista();
    if (!qryGrupoOpciones->isOpen() || qryGrupoOpciones->position() < 0) return;
    ui::guarded([this] {
        // Read before mostrando_ is raised, so a failing query cannot leave the flag set and later
        // ticks ignored.
        const QSet<QString> visibles =
            OpcionesVisiblesPerfil(Conexion(), qryGrupoOpciones->integer("id_grupo_opciones"));
        mostrando_ = true;
        // Matches by name, not by position: if the saved set holds only the name of entry 3, that
        // row is checked and rows with other names are cleared.
        for (int i = 0; i < opciones_.size() && i < clbOpciones->count(); ++i)
            clbOpciones->item(i)->setCheckState(
                visibles.contains(opciones_.at(i).nombre) ? Qt::Checked : Qt::Unchecked);
        mostrando_ = false;
    });
}

// Collects the names of the checked rows for afterPost. Being a set, it keeps a name shared by
// several entries once, and mostrarPerfil will then tick all the entries with that name.
QSet<QString> TFPerfilesUsuarios::marcadas() const
{
    QSet<QString> r;
    for (int i = 0; i < opciones_.size() && i < clbOpciones->count(); ++i)
        if (clbOpciones->item(i)->checkState() == Qt::Checked) r.insert(opciones_.at(i).nombre);
    return r;
}

void TFPerfilesUsuarios::btnTodoClick()
{
    if (!qryGrupoOpciones->isOpen() || qryGrupoOpciones->position() < 0) return;
    // The row must be in edit before the ticks change, or they would never be posted. If edit() is
    // refused the list stays as it was; a row already in edit or insert goes straight on.
    if (!qryGrupoOpciones->isEditing() && !ui::guarded([this] { qryGrupoOpciones->edit(); }))
        return;
    mostrando_ = true;
    for (int i = 0; i < clbOpciones->count(); ++i) clbOpciones->item(i)->setCheckState(Qt::Checked);
    mostrando_ = false;
}

void TFPerfilesUsuarios::pcPerfilesChange(int tab)
{
    // Index 1 is the users tab because of the addTab order in the constructor; changing that order
    // means changing this test.
    setActiveDataset(tab == 1 ? qryGrupoOpcionesUsuario : qryGrupoOpciones);
}
