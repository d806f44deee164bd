/*
 * Checks users, passwords, operator identification, profiles and menu rights, both through the
 * rule functions and through the screens that use them. A test usually inserts its rows with the
 * helpers, acts through a function or a screen's dataset, and then reads the tables back, so the
 * stored result counts and not just what the screen shows. The session globals, such as
 * gs_usr_codigo, gs_cia_codigo and gb_sesion_iniciada, are inputs to much of this code and have to
 * be set before the call that reads them. Refusals reach the tests as a db::Error, a returned
 * result or the last recorded message.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>

#include "core/screens/abrirformulario.h"
#include "core/database/actualizacion.h"
#include "core/context/globals.h"
#include "core/screens/permisosmenu.h"
#include "core/context/seguridad.h"
#include "core/screens/ucambiarclave.h"
#include "core/screens/udefusuarios.h"
#include "core/screens/ugetpassword.h"
#include "core/screens/uperfilesusuarios.h"
#include "core/usuarios_reglas.h"
#include "pantallas_prueba.h"
#include "platform/db/query.h"
#include "platform/ui/codecombo.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "usuarios_prueba.h"

namespace {

using prueba::crearUsuario;
using prueba::enlazarCompania;
using prueba::enlazarLocalidad;
using prueba::insertar;

using prueba::abrir;
using prueba::cerrar;

// Shared ground for both suites: an open database without initial users, plus helpers that write
// profiles and read links directly, without going through the code under test.
class Usuarios : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines after it already use its connection.
        prueba::BaseDatos::SetUp();
        prueba::sinUsuariosIniciales(c());  // these tests make their own users
        // Has to agree with the module that crearPerfil writes, since profiles are looked up by
        // module as well as by company.
        gs_modulo = "ODX";
        prueba::identificacionRapida(c());
    }

    // Reads the row again on every call, so a comparison before and after an action shows what the
    // table holds.
    QString claveGuardada(const QString& usr) { return LeerUsuario(c(), usr).str("usr_password"); }

    void crearPerfil(qint64 id, const QString& cia, const QString& codigo)
    {
        QVariantHash fila{{"id_grupo_opciones", id},
                          {"cia_codigo", cia},
                          {"modulo", "ODX"},
                          {"codigo", codigo},
                          {"descripcion", QString("PERFIL " + codigo)}};
        // A numeric code also fills companiaid, so "01" gives 1. A code like "AB" has no number,
        // and the column is left out of the insert.
        if (const auto n = CompaniaIdNumerica(cia)) fila.insert("companiaid", *n);
        insertar(c(), "grupo_opciones", fila);
    }

    // Returns the ids in ascending order, so tests can compare them with a literal list whatever
    // order the links were made in.
    QList<qint64> enlaces(qint64 usuarioid)
    {
        db::Query q(c());
        q.sql("select id_grupo_opciones from grupo_opciones_usuario where usuarioid = :u")
            .sql(" order by id_grupo_opciones")
            .bind("u", usuarioid)
            .open();
        QList<qint64> r;
        for (const db::Row& f : q.rows()) r << f.integer("id_grupo_opciones");
        return r;
    }
};
// Passwords and the log-in, apart: their hashing makes them the slow half of the suite.
class UsuariosClaves : public Usuarios {};
// A derived fixture is a suite of its own for the test library, so each of the two needs its own
// instantiation.
QUIMBO_EN_MOTORES(Usuarios);
QUIMBO_EN_MOTORES(UsuariosClaves);

// ---------------------------------------------------------------- password change

TEST_P(UsuariosClaves, PasswordChangeChecksInOrderAndStoresOnlyTheNewHash)
{
    crearUsuario(c(), "ANA", 1, "VIEJA");
    // Kept to prove that a refused change leaves the stored hash exactly as it was.
    const QString antes = claveGuardada("ANA");
    using Campo = ResultadoCambioClave::Campo;
    struct Caso {
        const char* nombre;
        const char* usuario;
        // In order: current password, new password, confirmation and signature bytes.
        CambioClave cambio;
        QString mensaje;
        Campo foco;
    };
    // Blank fields are refused first, then an unknown user, then a wrong current password, and
    // last a confirmation that differs. "sin nueva" and "sin confirmar" also hold pairs that do
    // not match, yet expect the message about the blank field. Spaces alone count as blank.
    const Caso casos[] = {
        {"sin actual",
         "ANA",
         {" ", "N", "N", {}},
         "Debe especificar la contraseña actual.",
         Campo::Actual},
        {"sin nueva",
         "ANA",
         {"VIEJA", "", "N", {}},
         "Debe especificar la nueva contraseña.",
         Campo::Nueva},
        {"sin confirmar",
         "ANA",
         {"VIEJA", "N", "  ", {}},
         "Debe confirmar la nueva contraseña.",
         Campo::Confirmacion},
        {"usuario inexistente",
         "NADIE",
         {"VIEJA", "N", "N", {}},
         "STOP. Usuario no encontrado o no existe!!!",
         Campo::Ninguno},
        {"actual errada",
         "ANA",
         {"OTRA", "NUEVA", "NUEVA", {}},
         "La contraseña actual no es válida.",
         Campo::Actual},
        {"confirmacion distinta",
         "ANA",
         {"VIEJA", "NUEVA", "NUEVO", {}},
         "La nueva contraseña no coincide con su confirmación!!!",
         Campo::Confirmacion},
    };
    for (const Caso& k : casos) {
        const auto r = CambiarClaveUsuario(c(), k.usuario, k.cambio);
        EXPECT_FALSE(r.aceptado) << k.nombre;
        EXPECT_EQ(r.mensaje, k.mensaje) << k.nombre;
        // The result also names the field to return to; for the unknown user it is Ninguno, as
        // none of the three fields is at fault.
        EXPECT_EQ(r.foco, k.foco) << k.nombre;
        EXPECT_EQ(claveGuardada("ANA"), antes) << k.nombre;
    }
    // Refused attempts leave no log row, so the single row expected further down comes from the
    // accepted change.
    EXPECT_EQ(contar("proceso_ejecutado"), 0);

    // Typed in lower case: compared and stored in upper case; the signature is kept.
    const QByteArray firma("\xFF\xD8\xFF\xE0 firma", 10);
    // The length of 10 given to firma is its 4 leading bytes plus the 6 characters of " firma", so
    // the comparison below covers the whole value.
    const auto r = CambiarClaveUsuario(c(), "ANA", {"vieja", "nueva", "NUEVA", firma});
    ASSERT_TRUE(r.aceptado) << r.mensaje.toStdString();
    EXPECT_TRUE(VerificarClave("NUEVA", claveGuardada("ANA")));
    EXPECT_FALSE(VerificarClave("VIEJA", claveGuardada("ANA")));
    // The new password must not be readable inside what is stored.
    EXPECT_FALSE(claveGuardada("ANA").contains("NUEVA"));
    db::Query f(c());
    f.sql("select firma_digital from usuario_firma_digital where usr_codigo = 'ANA'").open();
    EXPECT_EQ(f.value("firma_digital").toByteArray(), firma);
    EXPECT_EQ(contar("proceso_ejecutado", "tdo_codigo = 'USR' and comentario = 'ANA'"), 1);

    // Changing it again without a signature file removes the stored signature.
    ASSERT_TRUE(CambiarClaveUsuario(c(), "ANA", {"NUEVA", "TERCERA", "TERCERA", {}}).aceptado);
    // An empty signature means "none", not "leave as it is": the row saved by the previous change
    // is deleted.
    EXPECT_EQ(contar("usuario_firma_digital"), 0);
    EXPECT_TRUE(VerificarClave("TERCERA", claveGuardada("ANA")));
}

TEST_P(UsuariosClaves, PasswordChangeScreenShowsTheRefusalAndTheSuccess)
{
    crearUsuario(c(), "ANA", 1, "VIEJA");
    // The screen changes the password of whoever is in gs_usr_codigo, so this is set before it is
    // created.
    gs_usr_codigo = "ANA";
    TFCambiarClave w;
    w.editClaveActual->setText("VIEJA");
    w.editClaveNueva->setText("NUEVA");
    w.editConfirmarClave->setText("NUEVO");
    w.btnAceptar->click();
    EXPECT_EQ((*mensajes)->last(), "La nueva contraseña no coincide con su confirmación!!!");
    // After a refusal the button stays usable for another try; after the successful change further
    // down it is disabled.
    EXPECT_TRUE(w.btnAceptar->isEnabled());

    // A signature that is not a JPEG picture is refused before anything is stored.
    const QString png = ruta() + "firma.png";
    // The same picture is saved first as PNG and later as JPEG, so the drawing plays no part in
    // the refusal.
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    ASSERT_TRUE(img.save(png, "PNG"));
    w.editConfirmarClave->setText("NUEVA");
    w.editFirma->setText(png);
    w.btnAceptar->click();
    EXPECT_EQ((*mensajes)->last(), "STOP!!! La firma debe ser una imagen JPEG.");
    // By now both new password fields agree, so the signature alone stops the change, and the old
    // password must still be valid.
    EXPECT_TRUE(VerificarClave("VIEJA", claveGuardada("ANA")));

    const QString jpg = ruta() + "firma.jpg";
    ASSERT_TRUE(img.save(jpg, "JPEG"));
    // Replaces the file dialog, which would wait for a person. The selector is static, so it is
    // cleared right after the click.
    TFCambiarClave::setSelector([jpg](QWidget*) { return jpg; });
    w.btnFirma->click();
    TFCambiarClave::setSelector({});
    EXPECT_EQ(w.editFirma->text(), jpg);
    w.btnAceptar->click();
    EXPECT_EQ((*mensajes)->last(), "Contraseña cambiada correctamente.");
    EXPECT_FALSE(w.btnAceptar->isEnabled());
    EXPECT_TRUE(VerificarClave("NUEVA", claveGuardada("ANA")));
    QFile archivo(jpg);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    db::Query f(c());
    f.sql("select firma_digital from usuario_firma_digital where usr_codigo = 'ANA'").open();
    // The file's bytes are stored untouched; decoding and saving the picture again would make this
    // comparison fail.
    EXPECT_EQ(f.value("firma_digital").toByteArray(), archivo.readAll());
}

// ---------------------------------------------------------------- operator identification

TEST_P(Usuarios, OperatorIdentificationTakesActiveUsersOfTheLocationOnly)
{
    // BETO is created before ANA, yet ANA is expected first, so the result does not follow the
    // order of insertion.
    crearUsuario(c(), "BETO", 2, "CLAVE");
    crearUsuario(c(), "ANA", 1, "CLAVE");
    crearUsuario(c(), "INA", 3, "INACTIVO", {{"usr_estado", "I"}});
    crearUsuario(c(), "OTRO", 4, "LEJOS");
    prueba::crearLocalidad(c(), "01", "02", "SUCURSAL");
    for (const char* u : {"ANA", "BETO", "INA"}) enlazarLocalidad(c(), u, "01", "01");
    // OTRO belongs to the same company but to location 02, which is enough to keep it out of every
    // result for 01.
    enlazarLocalidad(c(), "OTRO", "01", "02");

    struct Caso {
        const char* clave;
        const char* usuario;  // the name, once asked for
        QStringList esperado;
    };
    // The name narrows the users who match the password and cannot add one: "CLAVE" with OTRO
    // finds nobody. A correct pair is still refused when the user is inactive or from another
    // location, as with INACTIVO/INA and LEJOS/OTRO.
    const Caso casos[] = {
        {"CLAVE", "", {"ANA", "BETO"}},  // two users share it: the name decides
        {"clave", "", {"ANA", "BETO"}},  // typed in lower case
        {"CLAVE", "beto", {"BETO"}},
        {"CLAVE", "OTRO", {}},
        {"INACTIVO", "", {}},  // an inactive user is refused
        {"INACTIVO", "INA", {}},
        {"LEJOS", "", {}},  // a user of another location
        {"LEJOS", "OTRO", {}},
        {"NADA", "", {}},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(IdentificarOperador(c(), "01", "01", k.clave, k.usuario), k.esperado)
            << k.clave << "/" << k.usuario;

    // Plays the operator already at work. Failed attempts must leave this value alone, and just
    // the accepted one at the end replaces it.
    gs_usr_codigo = "JEFE";
    TFGetPassword d;
    d.btnOKClick();
    EXPECT_EQ((*mensajes)->last(), "STOP!!! Debe especificar una contraseña");
    d.editPassword->setText("INACTIVO");
    d.btnOKClick();
    EXPECT_EQ((*mensajes)->last(),
              "Identificación no Válida o no Existe. Por favor inténtelo nuevamente.");
    EXPECT_EQ(gs_usr_codigo, "JEFE");
    EXPECT_NE(d.result(), QDialog::Accepted);
    // The dialog is never shown, so isVisible() would be false for any child; isHidden() tells
    // whether the panel itself was hidden.
    EXPECT_TRUE(d.panelUsuario->isHidden());
    d.editPassword->setText("CLAVE");
    d.btnOKClick();
    // A shared password is neither accepted nor refused: the dialog reveals the user panel and
    // waits for a name.
    EXPECT_EQ((*mensajes)->last(), kClaveCompartida);
    EXPECT_FALSE(d.panelUsuario->isHidden());
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(gs_usr_codigo, "JEFE");
    d.editUsuario->setText("BETO");
    d.btnOKClick();
    // The password typed before is still in place, so adding the name is enough to settle between
    // ANA and BETO.
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(gs_usr_codigo, "BETO");
}

// ---------------------------------------------------------------- users screen

TEST_P(Usuarios, DeleteGuardsLookInTheirOrderAndTheFirstTraceDecides)
{
    crearUsuario(c(), "ANA", 7, "X");
    // The order in which the guard is expected to look. The user gets one row in each of these
    // tables below, so all six traces exist when the loop starts.
    const QStringList orden = {"usuario_compania",     "usuarios_almacenes",
                               "usuarios_localidades", "grupo_opciones_usuario",
                               "proceso_ejecutado",    "autorizacion_reimpresion"};
    insertar(c(), "usuario_compania", {{"usr_codigo", "ANA"}, {"cia_codigo", "01"}});
    insertar(c(), "usuarios_almacenes",
             {{"usr_codigo", "ANA"}, {"cia_codigo", "01"}, {"alm_codigo", "01"}});
    enlazarLocalidad(c(), "ANA", "01", "01");
    insertar(c(), "grupo_opciones_usuario", {{"id_grupo_opciones", 1}, {"usuarioid", 7}});
    insertar(c(), "proceso_ejecutado", {{"proceso", "creacion"}, {"usr_codigo", "ANA"}});
    insertar(c(), "autorizacion_reimpresion", {{"solicitado_por", "ANA"}});
    // Another user's traces never count.
    insertar(c(), "grupo_opciones_usuario", {{"id_grupo_opciones", 1}, {"usuarioid", 8}});

    // Matches orden index by index. The column differs by table: the profile link is kept by
    // usuarioid and the reprint authorisation by solicitado_por.
    const QStringList condiciones = {"usr_codigo = 'ANA'", "usr_codigo = 'ANA'",
                                     "usr_codigo = 'ANA'", "usuarioid = 7",
                                     "usr_codigo = 'ANA'", "solicitado_por = 'ANA'"};
    // Each turn expects the first remaining trace and then deletes it, which exposes the next one.
    for (int i = 0; i < orden.size(); ++i) {
        EXPECT_EQ(RastroUsuario(c(), "ANA", 7), orden[i]);
        // Caught by hand instead of with EXPECT_THROW because the text of the error matters too.
        try {
            VerificarBorradoUsuario(c(), "ANA", 7);
            ADD_FAILURE() << "no refusal at " << orden[i].toStdString();
        } catch (const db::Error& e) {
            EXPECT_EQ(e.text(), "STOP!!! Este usuario no puede ser borrado del sistema.");
        }
        // The condition spares the profile link of user 8, which is still there when the checks
        // after the loop expect no trace of ANA.
        ejecutar("delete from " + orden[i] + " where " + condiciones[i]);
    }
    EXPECT_EQ(RastroUsuario(c(), "ANA", 7), QString());
    EXPECT_NO_THROW(VerificarBorradoUsuario(c(), "ANA", 7));
}

TEST_P(UsuariosClaves, UserCreatedInTheScreenLogsInAndKeepsItsPasswordUntilChanged)
{
    auto& w = abrir<TFSeguridad>();
    ASSERT_TRUE(w.qryUsuarios->isOpen());
    w.qryUsuarios->append();
    // A new user has no password to keep, so the box is ticked and cannot be unticked.
    EXPECT_TRUE(w.chkCambiarPassword->isChecked());
    EXPECT_FALSE(w.chkCambiarPassword->isEnabled());
    w.qryUsuarios->setText("usr_codigo", "pepe");
    w.qryUsuarios->setText("usr_nombre", "Pedro Perez");
    w.editusr_password->setText("SECRETA");
    w.editConfirmacion->setText("SECRETO");
    // SECRETA and SECRETO differ, so the post is refused before any row reaches the table.
    EXPECT_THROW(w.qryUsuarios->post(), db::Error);
    EXPECT_EQ((*mensajes)->last(), "Error... Password digitado incorrectamente");
    EXPECT_EQ(contar("usuarios"), 0);

    w.editConfirmacion->setText("secreta");
    // The refused post left the record open with its typed values, so correcting the confirmation
    // is enough. "secreta" agrees with "SECRETA" because letter case is ignored.
    w.qryUsuarios->post();
    const db::Row u = LeerUsuario(c(), "PEPE");
    ASSERT_FALSE(u.isEmpty());
    EXPECT_EQ(u.str("usr_nombre"), "PEDRO PEREZ");
    // The test never typed the state, the two indicators or the id; a new record gets them on its
    // way to the table. The id is 1 because there were no users.
    EXPECT_EQ(u.str("usr_estado"), "A");
    EXPECT_EQ(u.str("usr_accesos_operaciones"), "S");
    EXPECT_EQ(u.str("usr_ind_administrador"), "N");
    EXPECT_EQ(u.integer("usuarioid"), 1);
    // Saving returns the password controls to rest, so a later edit does not change the password
    // by accident.
    EXPECT_FALSE(w.chkCambiarPassword->isChecked());
    EXPECT_TRUE(w.editusr_password->text().isEmpty());

    // The log row never carries the password, hashed or not.
    db::Query log(c());
    log.sql("select proceso, numero, comentario, after_post from proceso_ejecutado").open();
    ASSERT_EQ(log.recordCount(), 1);
    EXPECT_EQ(log.str("proceso"), "creacion");
    EXPECT_EQ(log.integer("numero"), 1);
    EXPECT_EQ(log.str("comentario"), "PEPE");
    // Checks the hash value and the column name separately, so neither the content nor a label may
    // appear in the logged record.
    EXPECT_FALSE(log.str("after_post").contains(u.str("usr_password")));
    EXPECT_FALSE(log.str("after_post").contains("usr_password"));

    ValidadorAcceso acceso(c());
    EXPECT_EQ(acceso.Aceptar("PEPE", "SECRETA").estado, ValidadorAcceso::Estado::Aceptado);

    // Editing without ticking "Cambiar Password" keeps the stored password.
    const QString hash = u.str("usr_password");
    // There is no edit() call: writing a field is what puts the dataset into editing.
    w.qryUsuarios->setText("usr_email", "pepe@x.com");
    w.qryUsuarios->post();
    EXPECT_EQ(claveGuardada("PEPE"), hash);

    // The state button switches the user off.
    w.btnEstadoClick();
    // The button changes at once, but the state reaches the table with the post that follows.
    EXPECT_EQ(w.btnEstado->text(), "Inactivo");
    w.qryUsuarios->post();
    EXPECT_EQ(LeerUsuario(c(), "PEPE").str("usr_estado"), "I");
    // One modification for the e-mail and one for the state; the creation is logged under another
    // name.
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'modificacion'"), 2);

    // A user never given any link can be deleted; the deletion is logged.
    w.qryUsuarios->remove();
    // The log rows about PEPE carry the code in comentario. The delete guard looks at usr_codigo,
    // the one who acted, so they do not block the deletion.
    EXPECT_EQ(contar("usuarios"), 0);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'delete' and comentario = 'PEPE'"), 1);
    cerrar(w);
}

// A user being edited (the name changed first) still gets a new password: "Cambiar Password"
// stays usable, the password goes into its own hidden field, and the name keeps what was typed.
TEST_P(UsuariosClaves, PasswordChangedWhileTheUserIsBeingEdited)
{
    auto& w = abrir<TFSeguridad>();
    w.qryUsuarios->append();
    w.qryUsuarios->setText("usr_codigo", "pepe");
    w.qryUsuarios->setText("usr_nombre", "Pedro Perez");
    w.editusr_password->setText("VIEJA1");
    w.editConfirmacion->setText("VIEJA1");
    w.qryUsuarios->post();

    // Changing the name first starts the edit, so the box has to work in the middle of one and not
    // just on a record at rest.
    w.qryUsuarios->setText("usr_nombre", "Pedro Gomez");
    ASSERT_TRUE(w.qryUsuarios->isEditing());
    EXPECT_TRUE(w.chkCambiarPassword->isEnabled());
    w.chkCambiarPassword->click();
    ASSERT_TRUE(w.chkCambiarPassword->isChecked());
    EXPECT_TRUE(w.editusr_password->isEnabled());
    // The fields must hide what is typed when an existing user is edited, as both become usable at
    // this point.
    EXPECT_EQ(w.editusr_password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w.editConfirmacion->echoMode(), QLineEdit::Password);
    w.editusr_password->setText("NUEVA2");
    w.editConfirmacion->setText("NUEVA2");
    w.qryUsuarios->post();
    EXPECT_EQ(LeerUsuario(c(), "PEPE").str("usr_nombre"), "PEDRO GOMEZ");
    ValidadorAcceso acceso(c());
    EXPECT_EQ(acceso.Aceptar("PEPE", "NUEVA2").estado, ValidadorAcceso::Estado::Aceptado);
    // The new password replaces the old one; the two must not both open a session.
    EXPECT_NE(acceso.Aceptar("PEPE", "VIEJA1").estado, ValidadorAcceso::Estado::Aceptado);
    cerrar(w);
}

TEST_P(UsuariosClaves, OnlyAnAdministratorChangesUsersWhileALogInIsInForce)
{
    crearUsuario(c(), "JEFE", 1, "X", {{"usr_ind_administrador", "S"}});
    crearUsuario(c(), "CAJA", 2, "X", {{"usr_ind_administrador", "N"}});
    // Holds the administrator mark but is inactive, so that the mark alone is not enough once a
    // session is in force.
    crearUsuario(c(), "EXJEFE", 3, "X", {{"usr_ind_administrador", "S"}, {"usr_estado", "I"}});
    struct Caso {
        bool sesion;
        const char* usuario;
        bool puede;
    };
    // Without a session anybody may proceed, even with no user name at all. Once a session has
    // started, the user must exist, be an administrator and be active.
    const Caso casos[] = {
        {false, "", true},     {false, "CAJA", true},   {true, "JEFE", true},
        {true, "CAJA", false}, {true, "EXJEFE", false}, {true, "", false},
    };
    for (const Caso& k : casos) {
        gb_sesion_iniciada = k.sesion;
        gs_usr_codigo = k.usuario;
        EXPECT_EQ(PuedeAdministrarSeguridad(c()), k.puede) << k.usuario << " " << k.sesion;
    }

    gb_sesion_iniciada = true;
    gs_usr_codigo = "CAJA";
    auto& w = abrir<TFSeguridad>();
    // The plus sign turns each lambda into a plain function pointer. Without it the three would
    // have different types and could not share one list.
    for (auto paso :
         {+[](db::TableDataset& d) { d.edit(); }, +[](db::TableDataset& d) { d.append(); },
          +[](db::TableDataset& d) { d.remove(); }}) {
        try {
            paso(*w.qryUsuarios);
            ADD_FAILURE() << "not refused";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.text(), kMensajeSoloAdministrador);
        }
    }
    // Includes the refused remove(): the three users are all still there.
    EXPECT_EQ(contar("usuarios"), 3);
    cerrar(w);
}

// ---------------------------------------------------------------- profiles

TEST_P(Usuarios, GivingAnotherProfileReplacesTheLinkOfThatCompanyOnly)
{
    crearUsuario(c(), "ANA", 5, "X");
    prueba::crearCompania(c(), "02", "OTRA");
    prueba::crearCompania(c(), "AB", "LETRAS");
    // Profiles 1 and 2 share company 01 and so compete for one place, while 3 and 4 belong to
    // other companies.
    crearPerfil(1, "01", "VENTAS");
    crearPerfil(2, "01", "CAJA");
    crearPerfil(3, "02", "VENTAS");
    crearPerfil(4, "AB", "TODO");  // a company code that is not a number holds profiles too
    // ANA is linked to 01 and 02 but not to AB. The later check of two rows shows that giving her
    // the AB profile does not create the missing company link.
    enlazarCompania(c(), "ANA", "01");
    enlazarCompania(c(), "ANA", "02");

    EnlazarPerfilUsuario(c(), 5, 1);
    EnlazarPerfilUsuario(c(), 5, 3);
    EnlazarPerfilUsuario(c(), 5, 4);
    EXPECT_EQ(enlaces(5), (QList<qint64>{1, 3, 4}));
    // Profile 2 is of company 01, so it takes the place of 1, and {1, 3, 4} becomes {2, 3, 4}.
    EnlazarPerfilUsuario(c(), 5, 2);
    EXPECT_EQ(enlaces(5), (QList<qint64>{2, 3, 4}));
    EnlazarPerfilUsuario(c(), 5, 2);  // the same again changes nothing
    EXPECT_EQ(enlaces(5), (QList<qint64>{2, 3, 4}));
    db::Query q(c());
    q.sql("select cia_codigo, id_grupo_opciones from usuario_compania where usr_codigo = 'ANA'")
        .sql(" order by cia_codigo")
        .open();
    ASSERT_EQ(q.recordCount(), 2);
    // The company row holds the profile id as well, and it has to follow the replacement from 1 to
    // 2.
    EXPECT_EQ(q.rows()[0].integer("id_grupo_opciones"), 2);
    EXPECT_EQ(q.rows()[1].integer("id_grupo_opciones"), 3);

    const auto perfiles = PerfilesCompania(c(), "ODX", "AB");
    ASSERT_EQ(perfiles.size(), 1);
    EXPECT_EQ(perfiles[0].integer("id_grupo_opciones"), 4);
}

TEST_P(Usuarios, ProfilesOfAnOlderInstallationGainTheirCompanyCodeAndStayOnePerUser)
{
    // An older installation knew a profile's company only by its code's number.
    c().execRaw("drop view viewgrupo_opciones");
    // Dropped after the view because the view selects from it, and an engine may refuse to drop a
    // table that is still in use by a view.
    c().execRaw("drop table grupo_opciones");
    c().execRaw(
        "create table grupo_opciones (id_grupo_opciones integer not null primary key,"
        " companiaid integer, modulo varchar(50), codigo varchar(20), descripcion varchar(100))");
    // The old view turns the number into text, so company 1 reads "1" and not "01". Comparing that
    // with a company code would miss it.
    c().execRaw(
        "create view viewgrupo_opciones as select id_grupo_opciones, codigo, descripcion,"
        " modulo, cast(companiaid as varchar(4)) as cia_codigo from grupo_opciones");
    prueba::crearCompania(c(), "02", "DOS");
    prueba::crearCompania(c(), "010", "DIEZ");
    prueba::crearCompania(c(), "AB", "LETRAS");
    struct Caso {
        int id;
        int companiaid;
        QString cia;  // empty: no company has that number
    };
    // The code is found by its numeric value, not by padding: 10 must become "010". No company has
    // number 99, so profile 4 ends without a code.
    const Caso casos[] = {{1, 1, "01"}, {2, 2, "02"}, {3, 10, "010"}, {4, 99, ""}};
    for (const Caso& k : casos)
        insertar(c(), "grupo_opciones",
                 {{"id_grupo_opciones", k.id},
                  {"companiaid", k.companiaid},
                  {"modulo", "ODX"},
                  {"codigo", QString("G%1").arg(k.id)},
                  {"descripcion", QString("GRUPO %1").arg(k.id)}});
    for (const auto& [opcion, visible] :
         QList<QPair<QString, QString>>{{"Paises1", "S"}, {"Monedas1", "N"}})
        insertar(c(), "grupo_opciones_detalle",
                 {{"id_grupo_opciones", 1}, {"id_opcion", opcion}, {"opcion_visible", visible}});
    crearUsuario(c(), "ANA", 5, "X");
    enlazarCompania(c(), "ANA", "01");
    // Written directly, as the older data would have been, instead of through the function that
    // replaces links.
    insertar(c(), "grupo_opciones_usuario", {{"id_grupo_opciones", 1}, {"usuarioid", 5}});

    ActualizarColumnas(c());
    for (const Caso& k : casos) {
        db::Query q(c());
        q.sql("select cia_codigo from grupo_opciones where id_grupo_opciones = :id")
            .bind("id", k.id)
            .open();
        EXPECT_EQ(q.str("cia_codigo"), k.cia) << k.id;
        // An unmatched profile must hold a real null, not an empty text.
        EXPECT_EQ(q.isNull("cia_codigo"), k.cia.isEmpty()) << k.id;
    }

    // The menu rights, the users screen and the profile screen see the old profile.
    const auto opciones = OpcionesMenuUsuario(c(), "01", "ODX", "ANA");
    ASSERT_TRUE(opciones.has_value());
    EXPECT_TRUE(opciones->value("Paises1"));
    // The default of true would show through if the entry were missing, so this passes only when a
    // stored "N" was read. The check above works the other way round, with false as the default.
    EXPECT_FALSE(opciones->value("Monedas1", true));
    const auto perfiles = PerfilesCompania(c(), "ODX", "01");
    ASSERT_EQ(perfiles.size(), 1);
    EXPECT_EQ(perfiles[0].integer("id_grupo_opciones"), 1);
    // With company "010" current, the profile screen must list G3 alone, which depends on the code
    // filled in by the update.
    gs_cia_codigo = "010";
    auto& w = abrir<TFPerfilesUsuarios>();
    EXPECT_EQ(w.qryGrupoOpciones->count(), 1);
    EXPECT_EQ(w.qryGrupoOpciones->str("codigo"), "G3");
    cerrar(w);

    // A new profile of the company replaces the old one: a user holds one per company.
    crearPerfil(6, "01", "NUEVO");
    // Replacing needs both profiles to carry the code "01". Had the old one been left without it,
    // the user would end with 1 and 6 together.
    EnlazarPerfilUsuario(c(), 5, 6);
    EXPECT_EQ(enlaces(5), (QList<qint64>{6}));
}

TEST_P(Usuarios, UserCompanyRowWithItsProfileIsOneSaveInTheScreen)
{
    crearUsuario(c(), "ANA", 5, "X");
    crearPerfil(1, "01", "VENTAS");
    crearPerfil(2, "01", "CAJA");
    auto& w = abrir<TFSeguridad>();
    // ANA is the one user in the table, so the screen opens on her and the company row below is
    // hers.
    ASSERT_EQ(w.qryUsuarios->str("usr_codigo"), "ANA");
    w.pcSeguridad->setCurrentIndex(2);
    w.qryUsuarioCompania->append();
    EXPECT_TRUE(w.btnAceptar->isEnabled());
    EXPECT_EQ(w.cbCompania->code(), "01");
    EXPECT_EQ(w.cbPerfil->count(), 2);
    // Without a profile the company row is not saved either: the two go together or not at all.
    w.btnAceptarClick();
    EXPECT_EQ((*mensajes)->last(), "STOP!!! Debe seleccionar un perfil. Los perfiles se definen en "
                                   "«Parametrización > Perfiles de Usuarios».");
    EXPECT_EQ(contar("usuario_compania"), 0);

    // The combo's code is the profile id written as text.
    w.cbPerfil->setCode("1");
    w.btnAceptarClick();
    EXPECT_FALSE(w.btnAceptar->isEnabled());
    // One click stored the company row and the profile link, which is kept in a different table.
    EXPECT_EQ(enlaces(5), (QList<qint64>{1}));

    // Another profile for the same company replaces the link.
    w.qryUsuarioCompania->edit();
    EXPECT_EQ(w.cbPerfil->code(), "1");
    w.cbPerfil->setCode("2");
    w.btnAceptarClick();
    EXPECT_EQ(enlaces(5), (QList<qint64>{2}));
    EXPECT_EQ(contar("usuario_compania", "id_grupo_opciones = 2"), 1);
    // The grid names the profile, not its number.
    EXPECT_EQ(w.dbgUsuarioCompania->model()->index(0, 2).data().toString(), "PERFIL CAJA");
    // Two accepted saves, two log rows numbered with the user's id. The refused click left none.
    EXPECT_EQ(contar("proceso_ejecutado", "tdo_codigo = 'USR' and numero = 5"), 2);

    // Locations hang from the company row and start active.
    w.pcSeguridad->setCurrentIndex(3);
    w.qryUsuariosLocalidades->append();
    w.qryUsuariosLocalidades->setText("loc_codigo", "01");
    w.qryUsuariosLocalidades->post();
    // The test sets neither the user, the company nor the state of this row; the first two come
    // from the company row it hangs from, and the state starts as "A".
    EXPECT_EQ(contar("usuarios_localidades",
                     "usr_codigo = 'ANA' and cia_codigo = '01' and ulo_estado = 'A'"),
              1);
    // The company, location and profile links made above are traces, so the same guard that let an
    // unlinked user go refuses here.
    EXPECT_THROW(w.qryUsuarios->remove(), db::Error);
    cerrar(w);
}

TEST_P(Usuarios, ProfileStoresOneRowPerMenuEntryThatTheMenuRightsApply)
{
    QMenuBar barra;
    // Uses the real main menu, so the profile's rows can be compared with the entries that the
    // rights later show or hide.
    ConstruirMenuPrincipal(&barra);
    crearUsuario(c(), "ANA", 5, "X");
    enlazarCompania(c(), "ANA", "01");

    auto& w = abrir<TFPerfilesUsuarios>();
    // The screen builds its list of entries from this menu, so it must be set before opciones() is
    // read.
    w.setMenu(&barra);
    const QList<OpcionMenu> opciones = w.opciones();
    ASSERT_GT(opciones.size(), 400);
    EXPECT_EQ(opciones[0].nivel, 1);
    w.qryGrupoOpciones->append();
    w.qryGrupoOpciones->setText("codigo", "ventas");
    w.qryGrupoOpciones->setText("descripcion", "Ventas");
    // Tick the first header, its first entry and the users screen's entry.
    auto marcar = [&](const QString& nombre) {
        // The list shows the entries in the order of opciones, so an index found by name is also
        // the row to tick.
        for (int i = 0; i < opciones.size(); ++i)
            if (opciones[i].nombre == nombre) w.clbOpciones->item(i)->setCheckState(Qt::Checked);
    };
    marcar("Definicin1");
    marcar("Paises1");
    marcar("Seguridad1");
    w.qryGrupoOpciones->post();

    const qint64 id = w.qryGrupoOpciones->integer("id_grupo_opciones");
    EXPECT_EQ(
        contar("grupo_opciones", "cia_codigo = '01' and companiaid = 1 and codigo = 'VENTAS'"), 1);
    // Unticked entries are stored too, marked as not visible, so the detail has as many rows as
    // the menu has entries and just three with "S".
    EXPECT_EQ(contar("grupo_opciones_detalle"), opciones.size());
    EXPECT_EQ(contar("grupo_opciones_detalle", "opcion_visible = 'S'"), 3);
    db::Query q(c());
    q.sql("select id_opcion, descripcion_opcion, item from grupo_opciones_detalle")
        .sql(" where id_grupo_opciones = :id order by item")
        .bind("id", id)
        .open();
    const QList<db::Row> filas = q.rows();
    ASSERT_EQ(filas.size(), opciones.size());
    // Samples the first, second and last rows. item counts from 1 while the list counts from 0,
    // hence i + 1.
    for (int i : {0, 1, static_cast<int>(filas.size()) - 1}) {
        EXPECT_EQ(filas[i].integer("item"), i + 1);
        EXPECT_EQ(filas[i].str("id_opcion"), opciones[i].nombre);
    }
    // The indentation is stored as part of the description: eight spaces in front of an entry that
    // sits under a header.
    EXPECT_EQ(filas[1].str("descripcion_opcion"), QString(8, ' ') + "Paises");

    // Scrolling back shows the stored marks.
    w.qryGrupoOpciones->refresh();
    EXPECT_EQ(w.marcadas(), (QSet<QString>{"Definicin1", "Paises1", "Seguridad1"}));

    // Linking the user on "Usuarios Asociados" puts the menu rights to work.
    w.pcPerfiles->setCurrentIndex(1);
    w.qryGrupoOpcionesUsuario->append();
    w.qryGrupoOpcionesUsuario->setValue("usuarioid", 5);
    w.qryGrupoOpcionesUsuario->post();
    EXPECT_EQ(enlaces(5), (QList<qint64>{id}));
    // Linking from this side also writes the profile id into the company row that ANA already had,
    // as the users screen does.
    EXPECT_EQ(contar("usuario_compania", QString("id_grupo_opciones = %1").arg(id)), 1);

    // The rights are looked up for the current company, so it must be 01, the one that owns the
    // profile.
    gs_cia_codigo = "01";
    AplicarPermisosMenu("ANA", &barra);
    EXPECT_TRUE(BuscarOpcionMenu(&barra, "Definicin1")->isVisible());
    EXPECT_TRUE(BuscarOpcionMenu(&barra, "Paises1")->isVisible());
    EXPECT_TRUE(BuscarOpcionMenu(&barra, "Seguridad1")->isVisible());
    // Monedas1 and PoB1 were never ticked, so applying the rights has to hide them.
    EXPECT_FALSE(BuscarOpcionMenu(&barra, "Monedas1")->isVisible());
    EXPECT_FALSE(BuscarOpcionMenu(&barra, "PoB1")->isVisible());

    // Unticking and posting again hides the entry; only the changed row is rewritten.
    w.pcPerfiles->setCurrentIndex(0);
    for (int i = 0; i < opciones.size(); ++i)
        if (opciones[i].nombre == "Paises1") w.clbOpciones->item(i)->setCheckState(Qt::Unchecked);
    // Changing a tick touches no field of the record, yet it must start an edit, or the post that
    // follows would have nothing to save.
    ASSERT_TRUE(w.qryGrupoOpciones->isEditing());
    w.qryGrupoOpciones->post();
    AplicarPermisosMenu("ANA", &barra);
    EXPECT_FALSE(BuscarOpcionMenu(&barra, "Paises1")->isVisible());
    // The three marks become two: the header and the users screen's entry keep theirs.
    EXPECT_EQ(contar("grupo_opciones_detalle", "opcion_visible = 'S'"), 2);

    // A profile with users keeps them; it cannot be deleted while they are linked.
    EXPECT_THROW(w.qryGrupoOpciones->remove(), db::Error);
    cerrar(w);
}

}  // namespace
