#pragma once

// Rules of the security screens: users and their links, profiles (option groups) with their
// menu rows, the password change and the operator identification. Screens gather the input
// and call these; refusals are db::Error (or Rechazo) carrying the text to show.

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "core/context/seguridad.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}

// ---- Who may change users and rights ----

// While a log-in is in force only an active administrator may change users, their links and
// the profiles; without a log-in anybody may (UsuarioAdministrador).
bool PuedeAdministrarSeguridad(db::Connection& c);
// Throws Rechazo with the refusal when PuedeAdministrarSeguridad is false.
void ExigirAdministrador(db::Connection& c);
inline const QString kMensajeSoloAdministrador =
    QStringLiteral("STOP!!! Solo un usuario administrador puede modificar usuarios y permisos.");

// ---- A master's three rights ----

// Whether the user may create, change and delete the rows of a master (articles, customers).
struct DerechosMaestro {
    bool crear = true;
    bool modificar = true;
    bool borrar = true;
};
// The user's three columns of usuarios for that master ("articulo": usr_crea_articulo,
// usr_modifica_articulo, usr_borra_articulo), each granted only when 'S'; none when the user's
// row is missing; all when nobody is logged in.
DerechosMaestro LeerDerechosMaestro(db::Connection& c, const QString& usr_codigo,
                                    const QString& maestro);

// ---- Users ----

// The number the database gives a new user (the profile tables refer to users by it).
qint64 SiguienteUsuarioId(db::Connection& c);

// The hashes to store for a password typed twice in the users screen (both upper-cased, as
// typed). Throws db::Error "Error... Password digitado incorrectamente" when they differ.
ClavesUsuario HashClaveUsuario(db::Connection& c, const QString& clave,
                               const QString& confirmacion);
inline const QString kMensajeClaveDistinta =
    QStringLiteral("Error... Password digitado incorrectamente");

// The first table, in the order the deletion looks, that still holds a trace of the user:
// usuario_compania, usuarios_almacenes, usuarios_localidades, grupo_opciones_usuario,
// proceso_ejecutado, autorizacion_reimpresion. Empty when none does.
QString RastroUsuario(db::Connection& c, const QString& usr_codigo, qint64 usuarioid);
// Throws Rechazo "STOP!!! Este usuario no puede ser borrado del sistema." when a trace exists.
void VerificarBorradoUsuario(db::Connection& c, const QString& usr_codigo, qint64 usuarioid);

// A user's record image for the process log, without the password hash.
QString ImagenUsuario(const db::Row& usuario);

// ---- Lists the security screens show ----

QList<db::Row> CompaniasPorNombre(db::Connection& c);  // cia_codigo, cia_descripcion
// id_grupo_opciones, codigo, descripcion of the company's profiles of the module, by name.
QList<db::Row> PerfilesCompania(db::Connection& c, const QString& modulo,
                                const QString& cia_codigo);
// id_grupo_opciones, descripcion of every profile of the module.
QList<db::Row> PerfilesModulo(db::Connection& c, const QString& modulo);
QList<db::Row> LocalidadesCompania(db::Connection& c, const QString& cia_codigo);  // by name
QList<db::Row> AlmacenesCompania(db::Connection& c, const QString& cia_codigo);    // by code
QList<db::Row> TiposDocumentoCompania(db::Connection& c, const QString& cia_codigo);
// The name shown beside a user's default, silently empty when the code is unknown; sellers,
// locations and inventory types of the current company, cash desks of the current location.
enum class MaestroDefecto { Vendedor, Caja, Compania, Localidad, TipoInventario };
QString NombreDefecto(db::Connection& c, MaestroDefecto maestro, const QString& codigo);
// usuarioid, usr_codigo, usr_nombre of the active users linked to the company, by name.
QList<db::Row> UsuariosActivosCompania(db::Connection& c, const QString& cia_codigo);

// ---- Profiles ----

// Makes the profile the user's one for its company and module: any other link of the user to a
// profile of that company and module goes, the link is added when missing, and the user's
// company row (usuario_compania) names the profile. Runs inside the caller's transaction.
void EnlazarPerfilUsuario(db::Connection& c, qint64 usuarioid, qint64 id_grupo_opciones);

qint64 SiguienteIdGrupoOpciones(db::Connection& c);
// A profile with users linked cannot go: throws Rechazo with the refusal.
void VerificarBorradoPerfil(db::Connection& c, qint64 id_grupo_opciones);
// Removes the profile's menu rows, so a later profile given the same number starts clean.
// Runs inside the caller's transaction.
void BorrarOpcionesPerfil(db::Connection& c, qint64 id_grupo_opciones);
// companiaid of a profile of the company: the code as a number, none for other codes.
std::optional<qint64> CompaniaIdNumerica(const QString& cia_codigo);

// One entry of the listed main menu.
struct OpcionMenu {
    QString nombre;  // component name, the id_opcion of the profile rows
    QString titulo;  // caption as it stands in the menu
    int nivel = 1;   // 1 for the entries of the menu bar
};
// The caption as the profile lists it: 8 spaces per level below the first.
QString TituloListado(const OpcionMenu& opcion);

// Writes one row per listed entry (position from 1 in list order): listed caption, "S" when
// visible, "N" otherwise. Rows of entries no longer listed stay. Only rows that change are
// written. Runs inside the caller's transaction.
void GuardarOpcionesPerfil(db::Connection& c, qint64 id_grupo_opciones,
                           const QList<OpcionMenu>& opciones, const QSet<QString>& visibles);
// The component names the profile marks visible.
QSet<QString> OpcionesVisiblesPerfil(db::Connection& c, qint64 id_grupo_opciones);
// The main menu as a profile lists it, from the program's menu data (five levels).
QList<OpcionMenu> OpcionesMenuPrograma();
// The entries a profile marks so that the named items show: each with every entry it hangs
// from in the menu.
QSet<QString> OpcionesConSusMenus(const QStringList& nombres);

// ---- The log-in ----

// Where a user's rights are set, for the refusals that a missing one causes: "«Parametrización >
// Usuarios», pestaña «Localidad/Almacenes»".
QString PantallaUsuarios(const QString& pestana);
// The refusals of a location or warehouse the user has no row for, naming where it is given.
QString SinAccesoLocalidad();
QString SinAccesoAlmacen();

// Whether the program asks for a user and password when it starts in the company.
bool AccesoSistemaActivo(db::Connection& c, const QString& cia_codigo);
// Turns the log-in on for the company with the user who will enter first: an active
// administrator with a password, with the company's profile that shows the users screen (when
// the company has profiles) and access to the location, so the log-in never locks everybody out.
// Refuses (Rechazo) naming the screen and tab where what is missing is set, and, while a log-in is
// in force, anybody who may not administer users (ExigirAdministrador).
void ActivarAccesoSistema(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo,
                          const QString& usr_codigo);
// The refusal ActivarAccesoSistema would give; empty when the log-in can be turned on.
QString RechazoAccesoSistema(db::Connection& c, const QString& cia_codigo,
                             const QString& loc_codigo, const QString& usr_codigo);
// Turns the log-in off for the company: the program starts without asking (administrators only,
// as above).
void DesactivarAccesoSistema(db::Connection& c, const QString& cia_codigo);

// ---- Password change ----

struct CambioClave {
    QString actual;
    QString nueva;
    QString confirmacion;
    // The signature picture's bytes; none removes the stored signature.
    std::optional<QByteArray> firma;
};

struct ResultadoCambioClave {
    enum class Campo { Ninguno, Actual, Nueva, Confirmacion };
    bool aceptado = false;
    QString mensaje;  // what to show when refused; empty on success
    Campo foco = Campo::Ninguno;
};

// Checks and, when they pass, stores the new password (hashed, upper-cased) and the signature
// in one transaction, logging the change. Database errors throw db::Error.
ResultadoCambioClave CambiarClaveUsuario(db::Connection& c, const QString& usr_codigo,
                                         const CambioClave& cambio);

// ---- Operator identification ----

// The active users linked to the company's location whose password is the typed one
// (upper-cased), by code. When several share it the caller asks for the user name and calls
// again with it: then only that user counts.
QStringList IdentificarOperador(db::Connection& c, const QString& cia_codigo,
                                const QString& loc_codigo, const QString& clave,
                                const QString& usuario = {});
