#pragma once

// Security rules of the application core: password hashes, the log-in checks, the user's
// company and location filters and the menu rights kept per profile. Rules only: the dialogs
// and the menu walk live in the screens library.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/context/accesousuario.h"
#include "platform/db/row.h"

namespace schema {
struct Catalogo;
}

namespace db {
class Connection;
}

// ---- Password hashes ----

// Salted slow hash of a password (libsodium, interactive limits). The result holds its own
// salt and limits and fits usr_password (varchar(128)). Throws db::Error when the hash cannot be
// made (out of memory).
QString GenerarHashClave(const QString& clave);
// Whether the password matches a stored hash. An empty or malformed stored value never matches,
// so a user without a password set cannot log in.
bool VerificarClave(const QString& clave, const QString& hash);
// Whether a stored usr_password is a hash of ours (anything else is the scrambled form older
// installations kept).
bool EsHashClave(const QString& almacenado);
// The scrambled forms (EncriptarTexto) an older installation may hold for the password: as the
// workstation's code page wrote it, and as it reads once moved into a Unicode database. None for
// an empty password.
QStringList FormasEncriptadasClave(const QString& clave);
// Whether a stored scrambled value is the password's.
bool ClaveEncriptadaCoincide(const QString& clave, const QString& almacenado);
// How many slow hashes this process has made or checked; lets tests see what a search costs.
qint64 HashesLentosCalculados();

// The password's second slow hash, kept beside the user's own in usr_clave_identificacion, finds
// the user of a password typed alone with one hash, whatever the number of users. It is made
// under one salt of the database (parametros_seguridad), so equal passwords give equal values,
// and it stays as slow to guess from as the user's own hash.
struct ParametrosIdentificacion {
    QByteArray sal;
    qint64 ops = 0;
    qint64 mem = 0;
};
// The database's parameters, made (interactive limits, random salt) the first time they are
// needed. Throws db::Error when the stored ones are unusable.
ParametrosIdentificacion LeerParametrosIdentificacion(db::Connection& c);
QString HashIdentificacion(const QString& clave, const ParametrosIdentificacion& p);

// What is stored for a password: the user's own hash and the identification hash.
struct ClavesUsuario {
    QString hash;
    QString identificacion;
};
ClavesUsuario GenerarClavesUsuario(db::Connection& c, const QString& clave);
// Stores both for the user.
void GuardarClavesUsuario(db::Connection& c, const QString& usr_codigo,
                          const ClavesUsuario& claves);

// Checks the typed password against the user's row (usr_codigo, usr_password,
// usr_clave_identificacion). A hash is verified, and a missing identification hash is filled
// in. The scrambled form of an older installation is accepted once: when it matches it is
// replaced by the hashes at once. identificacion: the password's identification hash when the
// caller has it already.
bool ComprobarClaveUsuario(db::Connection& c, const db::Row& usuario, const QString& clave,
                           const QString& identificacion = {});


// ---- Identification by password alone ----

// The active users whose password is the typed one, by code; with a company and location only
// the users linked to it. More than one: the caller asks for the user name.
QStringList UsuariosConClave(db::Connection& c, const QString& clave,
                             const QString& cia_codigo = {}, const QString& loc_codigo = {});
inline const QString kClaveCompartida =
    QStringLiteral("Esta contraseña corresponde a más de un usuario. Por favor digite su usuario.");

// ---- Log-in ----

// The module code of this application in the security tables.
inline const QString kModuloAplicacion = QStringLiteral("ODX");

// Whether the log-in is asked: usuarios_grupo holds rows for the module and company.
bool RequiereAcceso(db::Connection& c, const QString& modulo, const QString& cia_codigo);
// Whether a log-in is in force: the start asked for one and a user passed it. Without one the
// program's one user has every right.
bool AccesoEnVigor();
// Whether the current user may do what is reserved to administrators: anybody while no log-in
// is in force; otherwise an active user marked administrator. Reads the user's row, so an
// operator who identified later is judged as who they are.
bool UsuarioAdministrador(db::Connection& c);
// The user's row, whatever its state; empty when there is none.
db::Row LeerUsuario(db::Connection& c, const QString& usr_codigo);

// The checks of one log-in dialog: each Accept that gets past the empty-name test counts as an
// attempt, and the fifth failed one denies access. Every supervisor prompt starts at zero.
class ValidadorAcceso {
  public:
    static constexpr int kIntentosMaximos = 5;

    enum class Estado { Aceptado, Rechazado, Negado };
    struct Resultado {
        Estado estado = Estado::Rechazado;
        QString mensaje;  // refusal text; empty when accepted
        bool usuarioNoEncontrado = false;
        db::Row usuario;  // the user's row when accepted
    };

    explicit ValidadorAcceso(db::Connection& c) : c_(c) {}

    // Leaving the user name: true when a user with that code exists.
    bool UsuarioExiste(const QString& usuario);
    // Accept. Shows "Usuario no encontrado." itself when the user does not exist; the caller
    // shows the refusal in mensaje. The password is checked by ComprobarClaveUsuario, so an
    // older installation's scrambled one is replaced by the hashes in this same log-in.
    Resultado Aceptar(const QString& usuario, const QString& clave);
    int intentos() const { return gi_intentos_acceso; }

  private:
    db::Connection& c_;
    int gi_intentos_acceso = 0;
};

// The user group of the working context from the user's row: code, defaults and flags, the
// company filter, the first choice of company, location and inventory type narrowed by the
// user's defaults, and the location list of the chosen company.
void IniciarSesionUsuario(const db::Row& usuario);
// gs_formato_costo from usr_ver_costo.
void AplicarFormatoCosto(const db::Row& usuario);

// gs_filtro_companias: the user's linked companies (empty: every company).
void CargarFiltroCompaniasUsuario(const QString& usr_codigo);
// The same for the working company and user.
QList<db::Row> LocalidadesUsuario();
// gs_lista_localidades: the codes of LocalidadesUsuario for the company and user.
void CargarFiltroLocalidadesUsuario(const QString& cia_codigo, const QString& usr_codigo);
// gs_nombre_equipo from the system.
void CargarNombreEquipo();
// External company, location and customer of the location (financing through a third company).
void CargarCodigosExternos(const QString& loc_codigo);
// The same read on the given connection, without touching the working context: a blank external
// company gives the working company; a blank external location gives the working location and
// clears tresD (the location names no external owner).
struct CodigosExternos {
    QString cia;
    QString loc;
    QString clt;
    bool tresD = false;
};
CodigosExternos LeerCodigosExternos(db::Connection& c, const QString& loc_codigo, bool tresD);

// ---- What the selection dialogs offer ----

// The companies, locations and inventory types offered to the user: the data module's lists,
// narrowed by the user's defaults while these restrict the first choice.
QList<db::Row> CompaniasOfrecidas();
QList<db::Row> LocalidadesOfrecidas();
QList<db::Row> TiposInventarioOfrecidos();
// Choosing a company in the dialog: sets the working context and, since the location list is
// now the company's, lifts the default-location restriction.
void ElegirCompania(const QString& cia_codigo);
void ElegirLocalidad(const QString& loc_codigo);
void ElegirTipoInventario(const QString& tpi_codigo);
// The defaults restrict the first choice only; the main window lifts them after it.
void QuitarFiltroCompaniaDefecto();
void QuitarFiltroTipoInventarioDefecto();
bool FiltroCompaniaDefectoActivo();
// Forgets every default restriction (program start, tests).
void ReiniciarFiltrosDefecto();

// Whether the user is linked to the location of the company.
bool TieneAccesoLocalidad(db::Connection& c, const QString& cia_codigo, const QString& usr_codigo,
                          const QString& loc_codigo);

// ---- Menu rights ----

// The visibility of each menu item (by component name) for the user's option groups of the
// company and module; no value when the company and module have no groups at all, which
// leaves the menu as it is. A user attached to several groups gets, per item, the row of the
// lowest group number.
std::optional<QHash<QString, bool>> OpcionesMenuUsuario(db::Connection& c,
                                                        const QString& cia_codigo,
                                                        const QString& modulo,
                                                        const QString& usr_codigo);
