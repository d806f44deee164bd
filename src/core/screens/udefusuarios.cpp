/*
 * Runs the user administration screen: user data and permissions, default codes, and the
 * companies, locations, warehouses and document types granted to each user. The datasets form a
 * chain, from user to company and from company to the other three, so each selection narrows the
 * next. Dataset events carry the rules: an administrator is required before a change, an image of
 * the row is taken, and once it is stored the before and after images go into two globals ahead of
 * the log call. Signals from the datasets keep the unbound controls, such as password, state
 * button and profile combos, in step.
 */
#include "core/screens/udefusuarios.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/documents/procesos.h"
#include "core/menu/menu.h"
#include "core/usuarios_reglas.h"
#include "platform/db/abort.h"
#include "platform/db/connection.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/enlaces.h"
#include "platform/ui/messages.h"

namespace {

// The values are tab indexes and must follow the addTab order in the constructor.
// pcSeguridadChange() tests them.
enum PestanaUsuario { kTabUsrUsuarios, kTabUsrDefectos, kTabUsrCompanias, kTabUsrLocalidades, kTabUsrTiposDocumentos };

// The permission flags of the "Usuarios" tab: caption, column.
struct Permiso {
    const char* titulo;
    const char* columna;
};

// Permissions that do not fit the create, modify and delete table; crearTabUsuarios() stacks them
// in this order in a column of their own.
const Permiso kPermisosSueltos[] = {
    {"Precio Venta", "usr_modifica_precio"}, {"Item Factura", "usr_borra_item"},
    {"Imprimir", "usr_modificar_imprimir"},  {"Seguimiento", "indicador_seguimiento"},
    {"Ver costo", "usr_ver_costo"},
};

// Flags a new user starts without: each gets the default "N" in declararTablas(), so a permission
// has to be granted explicitly.
const char* const kFlagsNuevoUsuarioN[] = {
    "usr_crea_articulo",   "usr_modifica_articulo", "usr_borra_articulo",
    "usr_crea_cliente",    "usr_modifica_cliente",  "usr_borra_cliente",
    "usr_crea_suplidor",   "usr_modifica_suplidor", "usr_borra_suplidor",
    "usr_crea_empleado",   "usr_modifica_empleado", "usr_borra_empleado",
    "usr_modifica_precio", "usr_borra_item",        "usr_modificar_imprimir",
    "usr_ver_costo",       "usr_accesos_finanzas",  "usr_ind_administrador",
    "usr_ind_cajero",
};

// Moves to the row whose column holds the value; false when none does.
bool localizar(db::TableDataset* ds, const QString& columna, const QString& valor)
{
    // Scans the loaded rows without moving the current one until there is a match. The stored
    // value is trimmed, but the comparison is case-sensitive, so the caller must pass the code
    // trimmed and in the stored case.
    for (int i = 0; i < ds->count(); ++i) {
        if (ds->valueAt(i, columna).toString().trimmed() == valor) {
            ds->moveTo(i);
            return true;
        }
    }
    return false;
}

// Turns query rows into the code and name pairs that the grids take as a lookup list, keeping the
// order of the query.
QList<QPair<QString, QString>> lista(const QList<db::Row>& filas, const QString& codigo,
                                     const QString& descripcion)
{
    QList<QPair<QString, QString>> r;
    for (const db::Row& f : filas) r.append({f.str(codigo), f.str(descripcion)});
    return r;
}

}  // namespace

// The order matters: the datasets come first because the tab builders bind to them, and the
// dataset signals are connected last because their handlers touch controls from several tabs.
TFSeguridad::TFSeguridad(QWidget* parent)
    : TFormaMaestra("FSeguridad", "Seguridad del Sistema", parent)
{
    setFormaActiva("fseguridad");
    // The two images are globals, so whatever an earlier operation left in them is dropped before
    // this form starts to log.
    gs_before_edit.clear();
    gs_after_post.clear();
    declararTablas();
    declararDetalles();

    pcSeguridad = new QTabWidget(this);
    pcSeguridad->setObjectName("pcSeguridad");
    pcSeguridad->addTab(crearTabUsuarios(), "Usuarios");
    pcSeguridad->addTab(crearTabDefectos(), "Datos por Defecto");
    pcSeguridad->addTab(crearTabCompanias(), "Compañía(s)");
    pcSeguridad->addTab(crearTabLocalidades(), "Localidad/Almacenes");
    pcSeguridad->addTab(crearTabTiposDocumentos(), "Tipos de Documentos");
    connect(pcSeguridad, &QTabWidget::currentChanged, this,
            [this](int tab) { pcSeguridadChange(tab); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(pcSeguridad);
    resize(860, 600);

    // Three signals lead to the same refresh: a change of state, a move to another user and a
    // change inside the row. The handler works everything out again from the dataset, so repeated
    // calls do no harm.
    connect(qryUsuarios, &db::TableDataset::stateChanged, this, [this] { usuariosEstado(); });
    connect(qryUsuarios, &db::TableDataset::currentChanged, this, [this] { usuariosEstado(); });
    connect(qryUsuarios, &db::TableDataset::rowChanged, this, [this] { usuariosEstado(); });
    connect(qryUsuarioCompania, &db::TableDataset::stateChanged, this,
            [this] { usuarioCompaniaEstado(); });
    // A different company row means different location, warehouse and document-type names.
    // cargarNombresCompania() returns at once when the company is the same, so being called from
    // both signals costs little.
    connect(qryUsuarioCompania, &db::TableDataset::currentChanged, this,
            [this] { cargarNombresCompania(); });
    connect(qryUsuarioCompania, &db::TableDataset::reset, this,
            [this] { cargarNombresCompania(); });

    // Leaving the location or warehouse grid for another control gives the navigator back to
    // the users.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* ahora) {
        // A grid can hand the focus to a child widget, such as a cell editor, so descendants count
        // as the grid itself.
        auto esGrid = [this](QWidget* w) {
            return w && (w == dbgLocalidades || w == dbgAlmacenes ||
                         dbgLocalidades->isAncestorOf(w) || dbgAlmacenes->isAncestorOf(w));
        };
        // Moving between the two grids changes nothing here, and neither does a switch to another
        // window or application: the new widget must be inside this form and outside both grids.
        if (esGrid(antes) && ahora && isAncestorOf(ahora) && !esGrid(ahora))
            setActiveDataset(qryUsuarios);
    });
}

// ---------------------------------------------------------------- tables

void TFSeguridad::declararTablas()
{
    qryUsuarios = tabla("usuarios", {"usr_codigo"});
    qryUsuarios->field("usr_codigo", db::FieldKind::Text, 20).asUpper().withCaption("Login");
    qryUsuarios->field("usr_nombre", db::FieldKind::Text, 60).asUpper();
    qryUsuarios->field("fecha_expiracion", db::FieldKind::Date);
    qryUsuarios->field("fecha_creacion", db::FieldKind::Date);
    qryUsuarios->field("usr_dias", db::FieldKind::Integer);
    qryUsuarios->field("usr_email", db::FieldKind::Text, 100);
    for (const char* c : {"usr_descuento_cobro", "usr_descuento_cargo", "usr_descuento_venta"})
        qryUsuarios->field(c, db::FieldKind::Number).withMask("#,0.00");
    for (const char* c : {"ven_codigo", "caj_codigo", "cia_defecto", "loc_defecto", "tpi_defecto"})
        qryUsuarios->field(c, db::FieldKind::Text, 4).asUpper();

    // Fixed starting values for a new user: active, with no discounts and the listed flags at "N".
    // Access to operations is the exception and starts at "S".
    qryUsuarios->setDefault("usr_estado", "A");
    qryUsuarios->setDefault("usr_descuento_cobro", 0.0);
    qryUsuarios->setDefault("usr_descuento_cargo", 0.0);
    for (const char* c : kFlagsNuevoUsuarioN) qryUsuarios->setDefault(c, "N");
    qryUsuarios->setDefault("usr_accesos_operaciones", "S");
    // Company and date are set when the record is created rather than as fixed defaults, so they
    // reflect the company and the day at that moment, even if the form has been open for long.
    qryUsuarios->onNewRecord = [](db::TableDataset& d) {
        d.setValue("cia_codigo", gs_cia_codigo);
        d.setValue("fecha_creacion", QDate::currentDate());
    };

    qryUsuarios->beforeInsert = [](db::TableDataset&) { ExigirAdministrador(Conexion()); };
    // The image is taken before any field changes and waits in a member until the save. The
    // globals are shared with the detail tables and are only filled when there is something to
    // log.
    qryUsuarios->beforeEdit = [this](db::TableDataset& d) {
        ExigirAdministrador(Conexion());
        imagenAntes_ = ImagenUsuario(d.record());
    };
    qryUsuarios->beforePost = [this](db::TableDataset& d) {
        ExigirAdministrador(Conexion());
        // The action is decided while the dataset is still inserting or editing; afterPost uses
        // the stored value instead of asking for the state again.
        accion_ = d.state() == db::TableDataset::State::Insert ? "creacion" : "modificacion";
        // The password edits are not bound to the dataset, so this is where their text reaches the
        // row, as a hash and an identification value. Without the tick the stored password stays
        // untouched. For a new user usuariosEstado() has ticked the box and disabled it, so this
        // block runs.
        if (chkCambiarPassword->isChecked()) {
            try {
                const ClavesUsuario claves = HashClaveUsuario(
                    d.connection(), editusr_password->text(), editConfirmacion->text());
                d.setValue("usr_password", claves.hash);
                d.setValue("usr_clave_identificacion", claves.identificacion);
            } catch (const db::Error& e) {
                // The error is shown here and then replaced by Abort, which stops the save while
                // the row stays in edit with the focus on the confirmation field.
                ui::mostrarError(e.text());
                editConfirmacion->setFocus();
                throw db::Abort();
            }
        }
        // An id is assigned only to a new row that has none; one already set is kept, and an
        // edited user never changes id.
        if (d.state() == db::TableDataset::State::Insert && d.value("usuarioid").isNull())
            d.setValue("usuarioid", SiguienteUsuarioId(d.connection()));
    };
    qryUsuarios->afterPost = [this](db::TableDataset& d) {
        // A new user has no earlier image, so the first global is left empty. Both globals are set
        // before the log call.
        gs_before_edit = accion_ == "creacion" ? QString() : imagenAntes_;
        gs_after_post = ImagenUsuario(d.record());
        RegistrarProcesoEjecutado(accion_, "USR", QString::number(d.integer("usuarioid")),
                                  d.str("usr_codigo"), false);
        imagenAntes_.clear();
    };
    // A cancelled edit logs nothing, so the held image and both globals are emptied and cannot
    // turn up in a later entry.
    qryUsuarios->afterCancel = [this](db::TableDataset&) {
        imagenAntes_.clear();
        gs_before_edit.clear();
        gs_after_post.clear();
    };
    // The image is taken last, once the administrator check and the deletion check have passed,
    // and is used by afterDelete when the row is gone.
    qryUsuarios->beforeDelete = [this](db::TableDataset& d) {
        ExigirAdministrador(Conexion());
        VerificarBorradoUsuario(d.connection(), d.str("usr_codigo"), d.integer("usuarioid"));
        imagenAntes_ = ImagenUsuario(d.record());
    };
    qryUsuarios->afterDelete = [this](db::TableDataset& d) {
        gs_before_edit = imagenAntes_;
        gs_after_post.clear();
        RegistrarProcesoEjecutado("delete", "USR", QString::number(d.integer("usuarioid")),
                                  d.str("usr_codigo"), false);
        imagenAntes_.clear();
    };
}

// Declares the four detail datasets. The company link hangs from the user, and the other three
// hang from the company link, so it must be created before them.
void TFSeguridad::declararDetalles()
{
    qryUsuarioCompania = tabla("usuario_compania", {"usr_codigo", "cia_codigo"});
    qryUsuarioCompania->setMaster(qryUsuarios, {{"usr_codigo", "usr_codigo"}});
    vigilarDetalle(qryUsuarioCompania, qryUsuarios, "Debe especificar el usuario.",
                   [](db::TableDataset& d) {
                       return QString("compañía %1 perfil %2")
                           .arg(d.str("cia_codigo"), d.str("id_grupo_opciones"));
                   });
    // This assignment replaces the handler that vigilarDetalle() installed, so the administrator
    // check is repeated. The combos are not bound to the row: their codes are copied into it here,
    // after a missing profile has been refused with a warning and the focus placed on its combo.
    qryUsuarioCompania->beforePost = [this](db::TableDataset& d) {
        ExigirAdministrador(Conexion());
        if (cbPerfil->code().isEmpty()) {
            ui::advertir("STOP!!! Debe seleccionar un perfil. Los perfiles se definen en «" +
                         menu::Ruta("TFPerfilesUsuarios") + "».");
            cbPerfil->setFocus();
            throw db::Abort();
        }
        d.setValue("cia_codigo", cbCompania->code());
        d.setValue("id_grupo_opciones", cbPerfil->code().toLongLong());
    };
    // The profile link goes with the row, in its transaction.
    const auto registrarFila = qryUsuarioCompania->afterPost;
    // A handler holds a single function, so the logging one set by vigilarDetalle() was saved
    // first and is called from inside its replacement. If it were not called, changes of company
    // and profile would leave no log entry.
    qryUsuarioCompania->afterPost = [this, registrarFila](db::TableDataset& d) {
        EnlazarPerfilUsuario(d.connection(), qryUsuarios->integer("usuarioid"),
                             d.integer("id_grupo_opciones"));
        registrarFila(d);
    };

    // Both columns are needed: a user with companies 01 and 02 sees the locations of 01 only while
    // the row for 01 is current.
    const QList<QPair<QString, QString>> porCompania = {{"usr_codigo", "usr_codigo"},
                                                        {"cia_codigo", "cia_codigo"}};
    qryUsuariosLocalidades =
        tabla("usuarios_localidades", {"usr_codigo", "cia_codigo", "loc_codigo"});
    qryUsuariosLocalidades->setMaster(qryUsuarioCompania, porCompania);
    qryUsuariosLocalidades->field("loc_codigo", db::FieldKind::Text, 4).asUpper();
    qryUsuariosLocalidades->setDefault("ulo_estado", "A");
    vigilarDetalle(
        qryUsuariosLocalidades, qryUsuarioCompania, "Debe especificar la compañía.",
        [](db::TableDataset& d) {
            return QString("localidad %1/%2").arg(d.str("cia_codigo"), d.str("loc_codigo"));
        });

    qryUsuariosAlmacenes = tabla("usuarios_almacenes", {"usr_codigo", "cia_codigo", "alm_codigo"});
    qryUsuariosAlmacenes->setMaster(qryUsuarioCompania, porCompania);
    qryUsuariosAlmacenes->field("alm_codigo", db::FieldKind::Text, 4).asUpper();
    qryUsuariosAlmacenes->setDefault("ual_estado", "A");
    vigilarDetalle(
        qryUsuariosAlmacenes, qryUsuarioCompania, "Debe especificar la compañía.",
        [](db::TableDataset& d) {
            return QString("almacén %1/%2").arg(d.str("cia_codigo"), d.str("alm_codigo"));
        });

    qryUsuarioTipoDocumento =
        tabla("usuario_tipo_documento", {"cia_codigo", "usr_codigo", "tdo_codigo"});
    qryUsuarioTipoDocumento->setMaster(qryUsuarioCompania, porCompania);
    qryUsuarioTipoDocumento->field("tdo_codigo", db::FieldKind::Text, 4).asUpper();
    qryUsuarioTipoDocumento->setDefault("utd_estado", "A");
    vigilarDetalle(
        qryUsuarioTipoDocumento, qryUsuarioCompania, "Debe especificar la compañía.",
        [](db::TableDataset& d) {
            return QString("tipo de documento %1/%2").arg(d.str("cia_codigo"), d.str("tdo_codigo"));
        });
}

// Gives a detail dataset the common rules: administrator only, a stored master row before an
// insert, and a log entry after each save or deletion. The que callback describes the row for that
// entry. It assigns the handlers outright, so a table that needs its own must set them after this
// call.
void TFSeguridad::vigilarDetalle(db::TableDataset* ds, db::TableDataset* maestro,
                                 const QString& faltaMaestro,
                                 const std::function<QString(db::TableDataset&)>& que)
{
    // One image per dataset, shared by the handlers below through copies of the pointer. It
    // outlives this function because the lambdas keep it alive.
    auto antes = std::make_shared<QString>();
    ds->beforeInsert = [maestro, faltaMaestro](db::TableDataset&) {
        ExigirAdministrador(Conexion());
        // The row it hangs from is stored first, so the new row refers to something that exists.
        maestro->checkBrowseMode();
        // A position below 0 means that the master has no current row, so there is nothing to link
        // to, and the insert is refused with the caller's message.
        if (!maestro->isOpen() || maestro->position() < 0) throw db::Error(faltaMaestro);
    };
    ds->beforeEdit = [antes](db::TableDataset& d) {
        ExigirAdministrador(Conexion());
        *antes = ConvertirRegistroATexto(d.record());
    };
    ds->beforePost = [](db::TableDataset&) { ExigirAdministrador(Conexion()); };
    // Choosing between creation and modification depends on the state the dataset reports at this
    // point. The globals are filled before registrar() is called, and the image is then emptied so
    // that the next change starts clean.
    ds->afterPost = [this, antes, que](db::TableDataset& d) {
        const bool nuevo = d.state() == db::TableDataset::State::Insert;
        gs_before_edit = nuevo ? QString() : *antes;
        gs_after_post = ConvertirRegistroATexto(d.record());
        registrar(nuevo ? "creacion" : "modificacion", que(d));
        antes->clear();
    };
    // Drops the image of an edit that was abandoned.
    ds->afterCancel = [antes](db::TableDataset&) { antes->clear(); };
    ds->beforeDelete = [antes](db::TableDataset& d) {
        ExigirAdministrador(Conexion());
        *antes = ConvertirRegistroATexto(d.record());
    };
    // The reverse of a creation: the earlier image is filled and the later one is empty.
    ds->afterDelete = [this, antes, que](db::TableDataset& d) {
        gs_before_edit = *antes;
        gs_after_post.clear();
        registrar("delete", que(d));
        antes->clear();
    };
}

// Detail changes are logged under the user they belong to, taken from the current row of the users
// dataset. For user ANA and location 02 of company 01 the comment reads "ANA localidad 01/02".
void TFSeguridad::registrar(const QString& accion, const QString& comentario)
{
    RegistrarProcesoEjecutado(accion, "USR", QString::number(qryUsuarios->integer("usuarioid")),
                              qryUsuarios->str("usr_codigo") + " " + comentario, false);
}

// ---------------------------------------------------------------- layout

QWidget* TFSeguridad::crearTabUsuarios()
{
    auto* tab = new QWidget;
    auto* lista = addGrid(qryUsuarios, "dbgUsuarios",
                          {{"usr_codigo", "Login", 90, true}, {"usr_nombre", "Nombre", 170, true}});
    // The list is for choosing a user: with auto-edit off, selecting a row does not begin an edit,
    // and the fields on the right do the editing.
    lista->setAutoEdit(false);
    lista->setFixedWidth(280);

    auto* datos = new QWidget(tab);
    auto* ld = new QVBoxLayout(datos);
    auto* arriba = new QWidget(datos);
    ui::Fields f(arriba);
    ui::FieldBinder* b = binder(qryUsuarios);
    editusr_codigo = f.edit("Login", "editusr_codigo", {.upper = true, .width = 150});
    b->edit(editusr_codigo, "usr_codigo");
    btnBuscar = f.button("...", "btnBuscar", "Buscar usuario");
    btnBuscar->setFixedWidth(30);
    // The search field stays hidden until its button is pressed; btnBuscarClick() shows it and
    // editBuscarExit() hides it again.
    editBuscar = f.beside("editBuscar", {.upper = true, .width = 120});
    editBuscar->hide();
    editusr_nombre = f.edit("Nombre", "editusr_nombre", {.upper = true});
    b->edit(editusr_nombre, "usr_nombre");
    // Neither password field is bound to a column. Their text exists only in the widgets until
    // beforePost turns it into a hash.
    editusr_password = f.edit("Password", "editusr_password", {.upper = true, .width = 150});
    editusr_password->setEchoMode(QLineEdit::Password);
    chkCambiarPassword = new QCheckBox("Cambiar Password", arriba);
    chkCambiarPassword->setObjectName("chkCambiarPassword");
    f.add(chkCambiarPassword);
    editConfirmacion = f.edit("Confirmación", "editConfirmacion", {.upper = true, .width = 150});
    editConfirmacion->setEchoMode(QLineEdit::Password);
    b->edit(f.date("Fecha Expiración", "editfecha_expiracion"), "fecha_expiracion");
    b->edit(f.date("Fecha Creación", "editfecha_creacion"), "fecha_creacion");
    b->edit(f.edit("Días vigencia", "editusr_dias", {.width = 60, .right = true}), "usr_dias");
    b->edit(f.edit("Descuento CXC", "editusr_descuento_cobro",
                   {.hint = "Máximo valor de descuento en CXC", .width = 80, .right = true}),
            "usr_descuento_cobro");
    b->edit(f.edit("E-Mail", "editusr_email"), "usr_email");
    f.label("Estado");
    // The caption is only a starting value: usuariosEstado() sets it from the row, and a click
    // toggles the state.
    btnEstado = f.button("Activo", "btnEstado");
    btnEstado->setFixedWidth(100);
    f.layout()->setColumnStretch(3, 1);
    ld->addWidget(arriba);

    auto* permisos = new QGroupBox("Permisos", datos);
    permisos->setObjectName("gbPermisos");
    auto* g = new QGridLayout(permisos);
    const char* const acciones[] = {"crea", "modifica", "borra"};
    const char* const titulos[] = {"Crear", "Modificar", "Borrar"};
    for (int i = 0; i < 3; ++i) g->addWidget(new QLabel(titulos[i], permisos), 0, i + 1);
    const char* const objetos[][2] = {{"Articulo", "articulo"},
                                      {"Cliente", "cliente"},
                                      {"Suplidor", "suplidor"},
                                      {"Empleado", "empleado"}};
    // Column names are assembled from an action and an object: row 1 with action 2 gives
    // usr_borra_cliente, placed in grid row 2, column 3, because row 0 and column 0 hold the
    // headings. Changing a word in either array therefore changes the column that is bound.
    for (int r = 0; r < 4; ++r) {
        g->addWidget(new QLabel(objetos[r][0], permisos), r + 1, 0);
        for (int i = 0; i < 3; ++i) {
            const QString col =
                QString("usr_%1_%2").arg(QLatin1String(acciones[i]), QLatin1String(objetos[r][1]));
            auto* chk = new QCheckBox(permisos);
            chk->setObjectName("chk" + col);
            g->addWidget(chk, r + 1, i + 1);
            b->check(chk, col);
        }
    }
    // The loose permissions start at row 1, level with the first object, and go in column 5;
    // column 4 is left empty as a gap.
    int fila = 1;
    for (const Permiso& p : kPermisosSueltos) {
        auto* chk = new QCheckBox(p.titulo, permisos);
        chk->setObjectName("chk" + QString::fromLatin1(p.columna));
        g->addWidget(chk, fila++, 5);
        b->check(chk, p.columna);
    }
    g->setColumnMinimumWidth(4, 24);
    ld->addWidget(permisos);

    auto* abajo = new QWidget(datos);
    ui::Fields fd(abajo);
    b->edit(fd.edit("Descto Mora %", "editusr_descuento_cargo", {.width = 80, .right = true}),
            "usr_descuento_cargo");
    b->edit(fd.edit("Descto Factura %", "editusr_descuento_venta", {.width = 80, .right = true}),
            "usr_descuento_venta");
    fd.layout()->setColumnStretch(2, 1);
    fd.stretch();
    ld->addWidget(abajo);
    ld->addStretch(1);

    connect(btnEstado, &QPushButton::clicked, this, [this] { btnEstadoClick(); });
    connect(btnBuscar, &QPushButton::clicked, this, [this] { btnBuscarClick(); });
    // Leaving the field and pressing Enter run the same handler. When a search succeeds the field
    // is hidden, and a second call then returns at once because it is no longer visible.
    ui::onExit(editBuscar, [this] { editBuscarExit(); });
    connect(editBuscar, &QLineEdit::returnPressed, this, [this] { editBuscarExit(); });
    connect(chkCambiarPassword, &QCheckBox::clicked, this, [this] { chkCambiarPasswordClick(); });
    // Typing a password changes the user: the row goes into edit.
    for (QLineEdit* e : {editusr_password, editConfirmacion}) {
        // textEdited comes only from the user's typing, so the clear() calls made in code do not
        // start an edit. If the edit is refused, as it is for someone who is not an administrator,
        // the typed text is removed.
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            if (qryUsuarios->isEditing()) return;
            if (!ui::guarded([this] { qryUsuarios->edit(); })) e->clear();
        });
    }

    auto* l = new QHBoxLayout(tab);
    l->addWidget(lista);
    l->addWidget(datos, 1);
    return tab;
}

QWidget* TFSeguridad::crearTabDefectos()
{
    auto* tab = new QWidget;
    ui::Fields f(tab);
    ui::FieldBinder* b = binder(qryUsuarios);
    // One entry per default code: the caption and column, the members that receive the two edits,
    // the source of the name and the method to run on exit. Adding a default means adding a line
    // to the table, its members and its exit method.
    struct Defecto {
        const char* titulo;
        const char* columna;
        QLineEdit** edit;
        QLineEdit** nombre;
        const char* nombreEdit;
        MaestroDefecto maestro;
        void (TFSeguridad::*salida)();
    };
    const Defecto defectos[] = {
        {"Vendedor", "ven_codigo", &editven_codigo, &editven_nombre, "editven_nombre",
         MaestroDefecto::Vendedor, &TFSeguridad::editven_codigoExit},
        {"Caja", "caj_codigo", &editcaj_codigo, &editcaj_descripcion, "editcaj_descripcion",
         MaestroDefecto::Caja, &TFSeguridad::editcaj_codigoExit},
        {"Compañía", "cia_defecto", &editcia_defecto, &editcia_descripcion, "editcia_descripcion",
         MaestroDefecto::Compania, &TFSeguridad::editcia_defectoExit},
        {"Localidad", "loc_defecto", &editloc_defecto, &editloc_descripcion, "editloc_descripcion",
         MaestroDefecto::Localidad, &TFSeguridad::editloc_defectoExit},
        {"Tipo Inventario", "tpi_defecto", &edittpi_defecto, &edittpi_descripcion,
         "edittpi_descripcion", MaestroDefecto::TipoInventario, &TFSeguridad::edittpi_defectoExit},
    };
    for (const Defecto& d : defectos) {
        const QString columna = QString::fromLatin1(d.columna);
        *d.edit = f.edit(d.titulo, "edit" + columna, {.lookup = true, .upper = true, .width = 60});
        b->edit(*d.edit, columna);
        *d.nombre = f.beside(d.nombreEdit, {.readOnly = true, .width = 280});
        // The values are copied out of the entry because the lambda lives as long as the form,
        // while the table is gone when this function returns.
        const MaestroDefecto maestro = d.maestro;
        // The name follows the row whenever the dataset changes; the exit method refreshes it from
        // the text just typed.
        b->computed(*d.nombre, [maestro, columna](db::TableDataset& ds) {
            return NombreDefecto(ds.connection(), maestro, ds.str(columna));
        });
        // The method pointer is copied into the lambda and called on this form, so each edit
        // reaches its own handler.
        ui::onExit(*d.edit, [this, s = d.salida] { (this->*s)(); });
    }
    b->check(f.check("Ver accesos operaciones", "chkusr_accesos_operaciones"),
             "usr_accesos_operaciones");
    b->check(f.check("Ver accesos finanzas", "chkusr_accesos_finanzas"), "usr_accesos_finanzas");
    b->check(f.check("Permiso de Administrador", "chkusr_ind_administrador"),
             "usr_ind_administrador");
    b->check(f.check("Cajero (a)", "chkusr_ind_cajero"), "usr_ind_cajero");
    f.layout()->setColumnStretch(3, 1);
    f.stretch();
    return tab;
}

// Builds a new row of widgets on each call, since a widget can sit in only one tab. The three
// access tabs use it to show whose rights are being edited, and because both edits are computed
// the user cannot be changed from there.
QWidget* TFSeguridad::crearUsuarioSoloLectura(QWidget* padre)
{
    auto* fila = new QWidget(padre);
    ui::Fields f(fila);
    ui::FieldBinder* b = binder(qryUsuarios);
    b->computed(f.edit("Usuario", {}, {.readOnly = true, .width = 150}),
                [](db::TableDataset& d) { return d.str("usr_codigo"); });
    b->computed(f.beside({}, {.readOnly = true, .width = 300}),
                [](db::TableDataset& d) { return d.str("usr_nombre"); });
    f.layout()->setColumnStretch(3, 1);
    return fila;
}

QWidget* TFSeguridad::crearTabCompanias()
{
    auto* tab = new QWidget;
    // The grid is created without columns; cargarNombresCompania() supplies them once the lists of
    // names have been read.
    dbgUsuarioCompania = addGrid(qryUsuarioCompania, "dbgUsuarioCompania", {});
    // Nothing is typed in this grid: company and profile are chosen in the combos below it and
    // stored with the button.
    dbgUsuarioCompania->setAutoEdit(false);
    dbgUsuarioCompania->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* seleccion = new QWidget(tab);
    ui::Fields f(seleccion);
    cbCompania = f.combo("Compañía", "cbCompania", {});
    cbPerfil = f.combo("Perfil", "cbPerfil", {});
    cbCompania->setMinimumWidth(260);
    cbPerfil->setMinimumWidth(260);
    btnAceptar = f.button("Aceptar", "btnAceptar");
    f.layout()->setColumnStretch(3, 1);
    // activated is emitted only for a choice made by the user. Code that sets the company must
    // load the profiles itself, as usuarioCompaniaEstado() does.
    connect(cbCompania, &QComboBox::activated, this, [this] { cbCompaniaExit(); });
    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    chkAccesoSistema = new QCheckBox("Pedir usuario y contraseña al iniciar el programa en la "
                                     "compañía de trabajo",
                                     tab);
    chkAccesoSistema->setObjectName("chkAccesoSistema");
    chkAccesoSistema->setToolTip("Quien entra primero es el usuario seleccionado: un administrador "
                                 "con contraseña, perfil y acceso a la localidad.");
    // Guarded so that a failed read does not stop the form from being built; the box then stays
    // unticked.
    ui::guarded([this] {
        chkAccesoSistema->setChecked(AccesoSistemaActivo(Conexion(), gs_cia_codigo));
    });
    connect(chkAccesoSistema, &QCheckBox::clicked, this, [this] { chkAccesoSistemaClick(); });

    auto* l = new QVBoxLayout(tab);
    l->addWidget(crearUsuarioSoloLectura(tab));
    l->addWidget(dbgUsuarioCompania, 1);
    l->addWidget(seleccion);
    l->addWidget(chkAccesoSistema);
    // Sets the combos and the button to their starting state, because the state signal is not
    // connected yet while the tabs are being built.
    usuarioCompaniaEstado();
    return tab;
}

// Both grids hang from the same company row and start without columns, like the company grid.
QWidget* TFSeguridad::crearTabLocalidades()
{
    auto* tab = new QWidget;
    dbgLocalidades = addGrid(qryUsuariosLocalidades, "dbgLocalidades", {});
    dbgAlmacenes = addGrid(qryUsuariosAlmacenes, "dbgAlmacenes", {});
    auto* grids = new QHBoxLayout;
    grids->addWidget(dbgLocalidades);
    grids->addWidget(dbgAlmacenes);
    auto* l = new QVBoxLayout(tab);
    l->addWidget(crearUsuarioSoloLectura(tab));
    l->addLayout(grids, 1);
    return tab;
}

QWidget* TFSeguridad::crearTabTiposDocumentos()
{
    auto* tab = new QWidget;
    dbgTiposDocumentos = addGrid(qryUsuarioTipoDocumento, "dbgTiposDocumentos", {});
    auto* l = new QVBoxLayout(tab);
    l->addWidget(crearUsuarioSoloLectura(tab));
    l->addWidget(dbgTiposDocumentos, 1);
    return tab;
}

// The names go first: they fill the company combo, and usuarioCompaniaEstado() may then select a
// code in it. The load is forced because the company may look unchanged although nothing has been
// read for the open datasets.
void TFSeguridad::datasetsOpened()
{
    cargarNombresCompania(true);
    usuariosEstado();
    usuarioCompaniaEstado();
}

// ---------------------------------------------------------------- state of the controls

void TFSeguridad::usuariosEstado()
{
    const auto estado = qryUsuarios->state();
    const bool editando = qryUsuarios->isEditing();
    editusr_codigo->setReadOnly(estado != db::TableDataset::State::Insert);
    // For a new user the box is ticked, and further down it is disabled, so it cannot be unticked
    // before the first save.
    if (estado == db::TableDataset::State::Insert) chkCambiarPassword->setChecked(true);
    // Detects the moment an edit ends by comparing with the previous state. Edit to Browse clears
    // the tick, while Browse to Browse, a mere move between users, leaves it alone.
    if (!editando && estadoAnterior_ != db::TableDataset::State::Browse &&
        estadoAnterior_ != db::TableDataset::State::Inactive) {
        // After a post or a cancel the password is no longer in hand.
        chkCambiarPassword->setChecked(false);
    }
    // Stored after the comparison above; storing it earlier would make the end of an edit
    // impossible to detect.
    estadoAnterior_ = estado;
    // A user being edited may still get a new password; a new one must be given one.
    chkCambiarPassword->setEnabled(qryUsuarios->isOpen() &&
                                   estado != db::TableDataset::State::Insert);
    const bool claves = chkCambiarPassword->isChecked();
    editusr_password->setEnabled(claves);
    editConfirmacion->setEnabled(claves);
    // With the box unticked, typed passwords are erased as well as disabled, so they cannot be
    // carried over to another user.
    if (!claves) {
        editusr_password->clear();
        editConfirmacion->clear();
    }
    // Without a current row the caption falls back to "Activo". Only "I" counts as inactive,
    // whatever its case or surrounding spaces.
    const bool hay = qryUsuarios->isOpen() && qryUsuarios->position() >= 0;
    btnEstado->setText(hay && qryUsuarios->str("usr_estado").trimmed().toUpper() == "I" ? "Inactivo"
                                                                                        : "Activo");
}

// Enables the company and profile combos only during an edit and loads them from the row. In any
// other state both are left without a selection.
void TFSeguridad::usuarioCompaniaEstado()
{
    const auto estado = qryUsuarioCompania->state();
    const bool editando = qryUsuarioCompania->isEditing();
    cbCompania->setEnabled(editando);
    cbPerfil->setEnabled(editando);
    btnAceptar->setEnabled(editando);
    if (estado == db::TableDataset::State::Insert) {
        // A new link proposes the current company. Setting the code does not emit activated, so
        // the handler is called directly to load that company's profiles and move the focus to
        // them.
        cbPerfil->clear();
        cbCompania->setCode(gs_cia_codigo);
        cbCompaniaExit();
    } else if (estado == db::TableDataset::State::Edit) {
        cbCompania->setCode(qryUsuarioCompania->str("cia_codigo"));
        // The profiles are loaded before the stored one is selected, because a code can be
        // selected only if it is in the list.
        cargarPerfiles(qryUsuarioCompania->str("cia_codigo"));
        cbPerfil->setCode(qryUsuarioCompania->str("id_grupo_opciones"));
    } else {
        cbCompania->setCurrentIndex(-1);
        cbPerfil->setCurrentIndex(-1);
    }
}

void TFSeguridad::cargarPerfiles(const QString& cia_codigo)
{
    cbPerfil->clear();
    ui::guarded([&] {
        for (const db::Row& r : PerfilesCompania(Conexion(), gs_modulo, cia_codigo))
            cbPerfil->addEntry(r.str("id_grupo_opciones"), r.str("descripcion"));
    });
    // Qt selects the first item added to an empty combo. Removing that selection forces a
    // deliberate choice, and the save refuses a row without a profile.
    cbPerfil->setCurrentIndex(-1);
}

// Reads the names shown beside the codes and rebuilds the columns of the four access grids with
// them. The company of the current link decides the lists of locations, warehouses and document
// types; with no row the company is empty.
void TFSeguridad::cargarNombresCompania(bool forzar)
{
    const bool hay = qryUsuarioCompania->isOpen() && qryUsuarioCompania->position() >= 0;
    const QString cia = hay ? qryUsuarioCompania->str("cia_codigo") : QString();
    // Row changes arrive often and the lists cost several queries, so the same company is not read
    // twice. Callers pass true to read again when the names themselves may have changed.
    if (!forzar && nombresCargados_ && cia == ciaNombres_) return;
    ciaNombres_ = cia;
    nombresCargados_ = true;
    ui::guarded([&] {
        db::Connection& c = Conexion();
        const auto companias = lista(CompaniasPorNombre(c), "cia_codigo", "cia_descripcion");
        // The company combo is filled once, since its list does not depend on the selected row;
        // filling it again would disturb a choice in progress.
        if (cbCompania->count() == 0)
            for (const auto& e : companias) cbCompania->addEntry(e.first, e.second);
        // Each lookup list is part of a column's definition, so new names mean giving the grid its
        // columns again. The same field appears twice: once as the code and once, read-only,
        // translated to its name through the list.
        dbgUsuarioCompania->setDataset(
            qryUsuarioCompania,
            {{.field = "cia_codigo", .caption = "Compañía", .width = 70, .readOnly = true},
             {.field = "cia_codigo",
              .caption = "Descripción",
              .width = 260,
              .readOnly = true,
              .lookupList = companias},
             {.field = "id_grupo_opciones",
              .caption = "Perfil",
              .width = 200,
              .readOnly = true,
              .lookupList =
                  lista(PerfilesModulo(c, gs_modulo), "id_grupo_opciones", "descripcion")}});
        dbgLocalidades->setDataset(
            qryUsuariosLocalidades,
            {{.field = "loc_codigo", .caption = "Localidad", .width = 70, .upper = true},
             {.field = "loc_codigo",
              .caption = "Descripcion",
              .width = 220,
              .readOnly = true,
              .lookupList = lista(LocalidadesCompania(c, cia), "loc_codigo", "loc_descripcion")}});
        dbgAlmacenes->setDataset(
            qryUsuariosAlmacenes,
            {{.field = "alm_codigo", .caption = "Almacen", .width = 70, .upper = true},
             {.field = "alm_codigo",
              .caption = "Descripcion",
              .width = 220,
              .readOnly = true,
              .lookupList = lista(AlmacenesCompania(c, cia), "alm_codigo", "alm_descripcion")}});
        dbgTiposDocumentos->setDataset(
            qryUsuarioTipoDocumento,
            {{.field = "tdo_codigo", .caption = "Código", .width = 70, .upper = true},
             {.field = "tdo_codigo",
              .caption = "Descripción",
              .width = 300,
              .readOnly = true,
              .lookupList =
                  lista(TiposDocumentoCompania(c, cia), "tdo_codigo", "tdo_descripcion")}});
    });
}

// ---------------------------------------------------------------- handlers

void TFSeguridad::pcSeguridadChange(int tab)
{
    switch (tab) {
        case kTabUsrCompanias:
            setActiveDataset(qryUsuarioCompania);
            break;
        case kTabUsrLocalidades:
            cargarNombresCompania(true);
            setActiveDataset(qryUsuariosLocalidades);
            break;
        case kTabUsrTiposDocumentos:
            cargarNombresCompania(true);
            setActiveDataset(qryUsuarioTipoDocumento);
            break;
        default:
            setActiveDataset(qryUsuarios);
            break;
    }
}

void TFSeguridad::chkCambiarPasswordClick()
{
    // Ticked or not while the user is being edited: the save reads it; unticked, what was typed
    // in the password fields is dropped.
    usuariosEstado();
    // The fields have just been enabled by the refresh above; a disabled edit could not take the
    // focus.
    if (chkCambiarPassword->isChecked()) editusr_password->setFocus();
}

// Toggles the state in the row without saving it. Going into edit first runs the administrator
// check and takes the image for the log.
void TFSeguridad::btnEstadoClick()
{
    if (!qryUsuarios->isOpen() || qryUsuarios->position() < 0) return;
    ui::guarded([this] {
        if (!qryUsuarios->isEditing()) qryUsuarios->edit();
        // Anything other than "I" counts as active: "A" or a blank becomes "I", and "I" becomes
        // "A".
        const bool activo = qryUsuarios->str("usr_estado").trimmed().toUpper() != "I";
        qryUsuarios->setValue("usr_estado", activo ? "I" : "A");
    });
    usuariosEstado();
}

void TFSeguridad::btnBuscarClick()
{
    editBuscar->clear();
    editBuscar->show();
    editBuscar->setFocus();
}

void TFSeguridad::editBuscarExit()
{
    // The field can be left after it has been hidden, by its own success or by an empty search;
    // this stops a second search.
    if (!editBuscar->isVisible()) return;
    // Upper case and trimmed, as localizar() compares exactly and logins are declared upper case.
    const QString codigo = editBuscar->text().trimmed().toUpper();
    if (codigo.isEmpty()) {
        editBuscar->hide();
        return;
    }
    bool hallado = false;
    // A guarded failure ends the search there, with the field still open. It is told apart from a
    // search that ran and found nothing, which gives its own warning.
    if (!ui::guarded([&] {
            qryUsuarios->first();
            hallado = localizar(qryUsuarios, "usr_codigo", codigo);
        }))
        return;
    if (!hallado) {
        ui::advertir("STOP!!! Este usuario no fue encontrado.");
        // The text is kept and the focus returns, so the login can be corrected; emptying the
        // field closes the search.
        editBuscar->setFocus();
        return;
    }
    editBuscar->clear();
    editBuscar->hide();
}

// The old name is cleared before the search, so a blank code or a failed lookup leaves no name
// from the previous code. The other exit methods follow the same order.
void TFSeguridad::editven_codigoExit()
{
    editven_nombre->clear();
    const QString codigo = editven_codigo->text().trimmed();
    if (!codigo.isEmpty()) ui::guarded([&] { editven_nombre->setText(BuscarVendedor(codigo)); });
}

void TFSeguridad::editcaj_codigoExit()
{
    editcaj_descripcion->clear();
    const QString codigo = editcaj_codigo->text().trimmed();
    if (!codigo.isEmpty()) ui::guarded([&] { editcaj_descripcion->setText(BuscarCaja(codigo)); });
}

void TFSeguridad::editcia_defectoExit()
{
    editcia_descripcion->clear();
    const QString codigo = editcia_defecto->text().trimmed();
    if (codigo.isEmpty()) return;
    ui::guarded([&] {
        const QString nombre = NombreDefecto(Conexion(), MaestroDefecto::Compania, codigo);
        // Here an unknown code comes back as an empty name instead of an error, so it is tested
        // explicitly, reported, and the focus is sent back to the code.
        if (nombre.isEmpty()) {
            ui::informar("Compañía no existe.");
            editcia_defecto->setFocus();
            return;
        }
        editcia_descripcion->setText(nombre);
    });
}

void TFSeguridad::editloc_defectoExit()
{
    editloc_descripcion->clear();
    const QString codigo = editloc_defecto->text().trimmed();
    if (!codigo.isEmpty())
        ui::guarded([&] { editloc_descripcion->setText(BuscarLocalidad(codigo, true)); });
}

void TFSeguridad::edittpi_defectoExit()
{
    edittpi_descripcion->clear();
    const QString codigo = edittpi_defecto->text().trimmed();
    if (!codigo.isEmpty())
        ui::guarded([&] { edittpi_descripcion->setText(BuscarTipoInventario(codigo)); });
}

// Profiles belong to a company, so a new company empties the list and drops the profile chosen
// before.
void TFSeguridad::cbCompaniaExit()
{
    cargarPerfiles(cbCompania->code());
    cbPerfil->setFocus();
}

// Only asks for the save; the profile check and the copying of the combo codes happen in the
// dataset's beforePost, so a save started from elsewhere follows the same rules.
void TFSeguridad::btnAceptarClick()
{
    if (!qryUsuarioCompania->isEditing()) return;
    ui::guarded([this] { qryUsuarioCompania->post(); });
}

// Turns the login requirement of the current company on or off. The tick is only a request: it is
// checked and confirmed before anything is stored, and the last step shows what was really stored.
void TFSeguridad::chkAccesoSistemaClick()
{
    const bool activar = chkAccesoSistema->isChecked();
    ui::guarded([&] {
        db::Connection& c = Conexion();
        ExigirAdministrador(c);
        // What the check reads is what is stored: a user being typed is saved first.
        qryUsuarios->checkBrowseMode();
        // Without a current user the code is empty, and RechazoAccesoSistema() receives it that
        // way.
        const QString usr = qryUsuarios->isOpen() && qryUsuarios->position() >= 0
                                ? qryUsuarios->str("usr_codigo").trimmed()
                                : QString();
        if (activar) {
            // What would refuse it is said before anything is asked.
            const QString rechazo = RechazoAccesoSistema(c, gs_cia_codigo, gs_loc_codigo, usr);
            // Throwing leaves the guarded block at once, so neither the question nor the
            // activation is reached.
            if (!rechazo.isEmpty()) throw Rechazo(rechazo);
            if (!ui::preguntar("¿Desea que el programa pida usuario y contraseña al iniciar en la "
                               "compañía " + gs_cia_codigo + "? El primero en entrar será " + usr +
                               "."))
                return;
            ActivarAccesoSistema(c, gs_cia_codigo, gs_loc_codigo, usr);
            // There is no row to take an image of, so fixed texts stand for the two states:
            // nothing before and "acceso activado" after. Deactivation fills them the other way
            // round.
            gs_before_edit.clear();
            gs_after_post = "acceso activado";
            registrar("modificacion", "acceso al sistema activado en la compañía " + gs_cia_codigo);
            ui::informar("Acceso activado: al iniciar, el programa pedirá usuario y contraseña en "
                         "la compañía " + gs_cia_codigo + ".");
        } else {
            if (!ui::preguntar("¿Desea que el programa inicie sin pedir usuario y contraseña en la "
                               "compañía " + gs_cia_codigo + "?"))
                return;
            DesactivarAccesoSistema(c, gs_cia_codigo);
            gs_before_edit = "acceso activado";
            gs_after_post.clear();
            registrar("modificacion", "acceso al sistema desactivado en la compañía " + gs_cia_codigo);
            ui::informar("Acceso desactivado: el programa iniciará sin pedir usuario en la compañía " +
                         gs_cia_codigo + ".");
        }
    });
    // Runs whatever happened above, so a refusal, a "no" or an error puts the tick back to the
    // stored value. setChecked() does not emit clicked, so this does not call the handler again.
    ui::guarded([this] {
        chkAccesoSistema->setChecked(AccesoSistemaActivo(Conexion(), gs_cia_codigo));
    });
}
