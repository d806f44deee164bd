/*
 * Checks passwords, opens the user's session and works out which companies, locations, inventory
 * types and menu options are offered. A user row can hold two hashes of one password: a salted one
 * that proves it, and an identification hash, made with a salt shared by the whole database, that
 * finds the user from the password alone. Scrambled passwords still match and are replaced on
 * success. ValidadorAcceso only judges a log-in; IniciarSesionUsuario then fills the global
 * context and the default filters, which the lists and the Elegir functions read afterwards.
 */
#include "core/context/seguridad.h"

#include <sodium.h>

#include <QDebug>
#include <algorithm>

#include "core/database/actualizacion.h"
#include "core/context/configuracion.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/db/query.h"
#include "platform/office/ansi.h"
#include "platform/system/system.h"
#include "platform/ui/messages.h"

namespace {

void inicializarSodium()
{
    // The static makes sodium_init run once; it returns 1 when the library was already started,
    // hence the test for 0 or more. A failure is remembered, so later calls throw too.
    static const bool listo = sodium_init() >= 0;
    if (!listo) throw db::Error("No se pudo iniciar la biblioteca criptográfica.");
}

// The user's defaults narrow the lists of the first choice after the log-in.
struct FiltrosDefecto {
    bool compania = false;
    QString cia_codigo;
    bool localidad = false;
    QString loc_codigo;
    QString loc_cia_codigo;  // empty: the location code alone, whatever the company
    bool tipo = false;
    QString tpi_codigo;
    QString tpi_cia_codigo;
};

// Shared by the log-in, which sets it, and the three Ofrecidas lists, which read it on each call.
// Switching a filter off clears only its flag; the codes stay.
FiltrosDefecto g_filtros;

// Raised before each slow hash or verification starts, so one that fails is counted too.
qint64 g_hashesLentos = 0;

}  // namespace

// ---------------------------------------------------------------- password hashes

QString GenerarHashClave(const QString& clave)
{
    inicializarSodium();
    ++g_hashesLentos;
    QByteArray texto = clave.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // The text produced carries its own random salt and cost settings. Hashing the same password
    // twice therefore gives two different texts, and a user cannot be searched for by this value.
    const int r =
        crypto_pwhash_str(hash, texto.constData(), static_cast<unsigned long long>(texto.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    // Wipes the UTF-8 copy made here, before the throw so that a failure leaves none either. The
    // caller's QString is not touched.
    sodium_memzero(texto.data(), static_cast<size_t>(texto.size()));
    if (r != 0) throw db::Error("No hay memoria suficiente para proteger la contraseña.");
    return QString::fromLatin1(hash);
}

bool VerificarClave(const QString& clave, const QString& hash)
{
    const QByteArray almacenado = hash.trimmed().toLatin1();
    // libsodium's hash texts fit in STRBYTES including the closing zero, so a longer value cannot
    // be one. Returning here also spares the slow computation.
    if (almacenado.isEmpty() || almacenado.size() >= crypto_pwhash_STRBYTES) return false;
    inicializarSodium();
    ++g_hashesLentos;
    QByteArray texto = clave.toUtf8();
    // Salt and cost are read from the stored text itself, so hashes made with other cost settings
    // still verify.
    const bool ok = crypto_pwhash_str_verify(almacenado.constData(), texto.constData(),
                                             static_cast<unsigned long long>(texto.size())) == 0;
    sodium_memzero(texto.data(), static_cast<size_t>(texto.size()));
    return ok;
}

bool EsHashClave(const QString& almacenado)
{
    // Only the prefix is examined. A cut-off hash still counts as a hash, so it is refused by
    // VerificarClave and not compared as scrambled text.
    return almacenado.trimmed().startsWith(QLatin1String("$argon2"));
}

QStringList FormasEncriptadasClave(const QString& clave)
{
    // With no forms to compare, an empty password matches no stored value.
    if (clave.isEmpty()) return {};
    const QString tal = EncriptarTexto(clave);
    QStringList formas{tal};
    // The scrambled bytes were the workstation's code page; moved into a Unicode database the
    // bytes 0x80-0x9F (digits and signs, once scrambled) became that code page's characters.
    const bool unByte =
        std::all_of(tal.cbegin(), tal.cend(), [](QChar ch) { return ch.unicode() <= 0xFF; });
    // toLatin1 would lose characters above 0xFF, so the second form is built only when each one
    // fits in a byte. In Windows-1252 the byte 0x80 is the euro sign, U+20AC, so a text holding it
    // gains a second form; plain ASCII reads the same and adds none.
    if (unByte) {
        const QString movida = office::fromWindows1252(tal.toLatin1());
        if (movida != tal) formas << movida;
    }
    return formas;
}

bool ClaveEncriptadaCoincide(const QString& clave, const QString& almacenado)
{
    // A stored hash is turned away here, so the hash text itself cannot pass as a scrambled
    // password.
    if (almacenado.isEmpty() || EsHashClave(almacenado)) return false;
    // A fixed-width column pads with spaces, which no scrambled character is.
    QString valor = almacenado;
    while (valor.endsWith(' ')) valor.chop(1);
    if (valor.isEmpty()) return false;
    return FormasEncriptadasClave(clave).contains(valor);
}

qint64 HashesLentosCalculados()
{
    return g_hashesLentos;
}

ParametrosIdentificacion LeerParametrosIdentificacion(db::Connection& c)
{
    // Used twice: once to look for the row, and again after the insert to pick up whichever row
    // was kept.
    auto leer = [&c] {
        db::Query q(c);
        q.sql("select par_sal_identificacion, par_ops_identificacion, par_mem_identificacion")
            .sql("  from parametros_seguridad where par_codigo = 1")
            .open();
        return q.isEmpty() ? db::Row() : q.row();
    };
    db::Row fila = leer();
    if (fila.isEmpty()) {
        inicializarSodium();
        QByteArray sal(crypto_pwhash_SALTBYTES, Qt::Uninitialized);
        randombytes_buf(sal.data(), static_cast<size_t>(sal.size()));
        // Two workstations may get here at once: the first row stays.
        db::Query ins(c);
        ins.sql("insert into parametros_seguridad")
            .sql("  (par_codigo, par_sal_identificacion, par_ops_identificacion,")
            .sql("   par_mem_identificacion)")
            .sql("values (1, :sal, :ops, :mem)")
            .sql("on conflict (par_codigo) do nothing")
            .bind("sal", QString::fromLatin1(sal.toBase64()))
            .bind("ops", static_cast<qint64>(crypto_pwhash_OPSLIMIT_INTERACTIVE))
            .bind("mem", static_cast<qint64>(crypto_pwhash_MEMLIMIT_INTERACTIVE))
            .exec();
        // The salt generated above is not used directly. If another workstation inserted first,
        // this insert did nothing, and hashes made with the local salt would match nobody else's.
        fila = leer();
    }
    ParametrosIdentificacion p;
    if (!fila.isEmpty()) {
        p.sal = QByteArray::fromBase64(fila.str("par_sal_identificacion").trimmed().toLatin1());
        p.ops = fila.integer("par_ops_identificacion");
        p.mem = fila.integer("par_mem_identificacion");
    }
    // Checked before HashIdentificacion casts the costs to unsigned types, where a negative number
    // would turn into a huge one. A wrong salt length would make the library read past the end of
    // the array.
    if (p.sal.size() != crypto_pwhash_SALTBYTES ||
        p.ops < static_cast<qint64>(crypto_pwhash_OPSLIMIT_MIN) ||
        p.mem < static_cast<qint64>(crypto_pwhash_MEMLIMIT_MIN)) {
        qWarning() << "parametros_seguridad: valores no utilizables";
        throw db::Error("Los parámetros de seguridad de la base de datos no son válidos.");
    }
    return p;
}

QString HashIdentificacion(const QString& clave, const ParametrosIdentificacion& p)
{
    inicializarSodium();
    ++g_hashesLentos;
    QByteArray texto = clave.toUtf8();
    unsigned char salida[32];
    // No random part goes in: the same password and parameters give the same bytes, which is what
    // lets SQL find a user with a plain equals. The algorithm is named outright because another
    // one would give other bytes, and the stored values would stop matching.
    const int r = crypto_pwhash(salida, sizeof salida, texto.constData(),
                                static_cast<unsigned long long>(texto.size()),
                                reinterpret_cast<const unsigned char*>(p.sal.constData()),
                                static_cast<unsigned long long>(p.ops), static_cast<size_t>(p.mem),
                                crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(texto.data(), static_cast<size_t>(texto.size()));
    if (r != 0) throw db::Error("No hay memoria suficiente para proteger la contraseña.");
    // The 32 bytes become 44 Base64 characters, the text that is stored and compared.
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(salida), sizeof salida).toBase64());
}

ClavesUsuario GenerarClavesUsuario(db::Connection& c, const QString& clave)
{
    // Costs two slow hashes and leaves the user's row alone; GuardarClavesUsuario writes the pair.
    // The first call on a database may insert the shared parameters row.
    return {GenerarHashClave(clave), HashIdentificacion(clave, LeerParametrosIdentificacion(c))};
}

void GuardarClavesUsuario(db::Connection& c, const QString& usr_codigo, const ClavesUsuario& claves)
{
    db::Query q(c);
    // Both columns change in one statement so that they belong to the same password. An
    // identification left over from the previous one would keep UsuariosConClave from finding the
    // user. An unknown code updates no row and raises nothing here.
    q.sql("update usuarios set usr_password = :hash, usr_clave_identificacion = :identificacion")
        .sql(" where usr_codigo = :usr")
        .bind("hash", claves.hash)
        .bind("identificacion", claves.identificacion)
        .bind("usr", usr_codigo)
        .exec();
}

bool ComprobarClaveUsuario(db::Connection& c, const db::Row& usuario, const QString& clave,
                           const QString& identificacion)
{
    // The row must bring usr_codigo, usr_password and usr_clave_identificacion. A non-empty
    // identificacion must have been computed from this same clave: it is stored as it comes and
    // saves one slow hash.
    const QString usr = usuario.str("usr_codigo");
    const QString guardada = usuario.str("usr_password");
    if (EsHashClave(guardada)) {
        if (!VerificarClave(clave, guardada)) return false;
        if (!usuario.str("usr_clave_identificacion").trimmed().isEmpty()) return true;
        // A hash stored before the identification hash existed gains it now; the log-in stands
        // without it.
        try {
            const QString id = identificacion.isEmpty()
                                   ? HashIdentificacion(clave, LeerParametrosIdentificacion(c))
                                   : identificacion;
            db::Query q(c);
            // The condition on the old hash guards against a password changed since the row was
            // read: then no row matches, and the new password does not receive the old one's
            // identification.
            q.sql("update usuarios set usr_clave_identificacion = :identificacion")
                .sql(" where usr_codigo = :usr and usr_password = :hash")
                .bind("identificacion", id)
                .bind("usr", usr)
                .bind("hash", guardada)
                .exec();
        } catch (const db::Error& e) {
            qWarning() << "usuarios: no se guardó la identificación de" << usr << e.text();
        }
        return true;
    }
    if (!ClaveEncriptadaCoincide(clave, guardada)) return false;

    // The scrambled form is accepted this once and never kept: the hashes replace it now.
    ClavesUsuario nuevas;
    // Unlike the branch above, errors are not caught here: if hashing or the update throws, the
    // log-in does not go through and the scrambled value remains for the next try.
    nuevas.hash = GenerarHashClave(clave);
    nuevas.identificacion = identificacion.isEmpty()
                                ? HashIdentificacion(clave, LeerParametrosIdentificacion(c))
                                : identificacion;
    db::Query q(c);
    // guardada is compared exactly as it was read. When two log-ins of one user run together, the
    // second finds the value already replaced and updates nothing, yet still returns true because
    // its password was right.
    q.sql("update usuarios set usr_password = :hash, usr_clave_identificacion = :identificacion")
        .sql(" where usr_codigo = :usr and usr_password = :anterior")
        .bind("hash", nuevas.hash)
        .bind("identificacion", nuevas.identificacion)
        .bind("usr", usr)
        .bind("anterior", guardada)
        .exec();
    return true;
}

// ---------------------------------------------------------------- identification by password

QStringList UsuariosConClave(db::Connection& c, const QString& clave, const QString& cia_codigo,
                             const QString& loc_codigo)
{
    if (clave.isEmpty()) return {};
    // Computed once for the whole search and handed to each check, which would otherwise repeat
    // the slow hash for every user that lacks it.
    const QString identificacion = HashIdentificacion(clave, LeerParametrosIdentificacion(c));

    // The users the identification hash points at, and those that have none yet (scrambled
    // passwords of an older installation, hashes stored before it existed).
    db::Query q(c);
    q.sql("select usr.usr_codigo, usr.usr_password, usr.usr_clave_identificacion")
        .sql("  from usuarios usr");
    // loc_codigo counts only when a company is given. Both branches end ready for the next
    // condition, one with "and" and the other with "where".
    if (!cia_codigo.isEmpty()) {
        q.sql(" inner join usuarios_localidades ulo on usr.usr_codigo = ulo.usr_codigo")
            .sql(" where ulo.cia_codigo = :cia and ulo.loc_codigo = :loc and")
            .bind("cia", cia_codigo)
            .bind("loc", loc_codigo);
    } else {
        q.sql(" where");
    }
    // The parentheses keep the three alternatives together; without them the "or" would let
    // inactive users and other locations through.
    q.sql(" usr.usr_estado = 'A'")
        .sql("   and (usr.usr_clave_identificacion = :identificacion")
        .sql("        or usr.usr_clave_identificacion is null")
        .sql("        or usr.usr_clave_identificacion = '')")
        .sql(" order by usr.usr_codigo")
        .bind("identificacion", identificacion)
        .open();
    QStringList usuarios;
    for (const db::Row& u : q.rows()) {
        const QString usr = u.str("usr_codigo");
        if (usuarios.contains(usr)) continue;
        // The identification only narrows the candidates; the stored password decides. Checking
        // also upgrades older rows, so later searches have fewer to try. Users sharing a password
        // are all returned, in code order.
        if (ComprobarClaveUsuario(c, u, clave, identificacion)) usuarios << usr;
    }
    return usuarios;
}

// ---------------------------------------------------------------- log-in

bool RequiereAcceso(db::Connection& c, const QString& modulo, const QString& cia_codigo)
{
    db::Query q(c);
    // One row is enough: the module asks for a log-in in this company as soon as any group is
    // registered for it.
    q.sql("select 1 as hay from usuarios_grupo")
        .sql(" where mod_codigo = :modulo and cia_codigo = :cia limit 1")
        .bind("modulo", modulo)
        .bind("cia", cia_codigo)
        .open();
    return !q.isEmpty();
}

bool AccesoEnVigor()
{
    return gb_sesion_iniciada;
}

bool UsuarioAdministrador(db::Connection& c)
{
    // With no session in force the answer is yes and the database is not read.
    if (!AccesoEnVigor()) return true;
    // Reads the row anew instead of using gb_usr_administrador, so a right withdrawn or a user
    // inactivated during the session counts from the next call.
    const db::Row u = LeerUsuario(c, gs_usr_codigo);
    return !u.isEmpty() && u.flag("usr_ind_administrador") &&
           u.str("usr_estado").trimmed().toUpper() == "A";
}

db::Row LeerUsuario(db::Connection& c, const QString& usr_codigo)
{
    db::Query q(c);
    q.sql("select * from usuarios where usr_codigo = :usr").bind("usr", usr_codigo).open();
    return q.isEmpty() ? db::Row() : q.row();
}

bool ValidadorAcceso::UsuarioExiste(const QString& usuario)
{
    return !LeerUsuario(c_, usuario).isEmpty();
}

ValidadorAcceso::Resultado ValidadorAcceso::Aceptar(const QString& usuario, const QString& clave)
{
    Resultado r;
    // A blank user returns before the counter is raised and uses up no attempt.
    if (usuario.trimmed().isEmpty()) {
        r.mensaje = "Debe especificar el usuario";
        return r;
    }
    // Raised before the outcome is known, so a correct password counts as well. Nothing in this
    // method sets it back to zero.
    ++gi_intentos_acceso;

    // The state is checked only after the password, so a wrong password never tells whether
    // the user is active.
    const db::Row fila = LeerUsuario(c_, usuario);
    bool valido = false;
    if (fila.isEmpty()) {
        r.usuarioNoEncontrado = true;
        ui::informar("Usuario no encontrado.");
    } else {
        valido = ComprobarClaveUsuario(c_, fila, clave);
    }
    if (!valido) {
        // If the maximum were 3, failures 1 and 2 would get the invalid-name message and failure 3
        // would be denied. An unknown user counts like a wrong password.
        if (gi_intentos_acceso < kIntentosMaximos) {
            r.mensaje = "Nombre de usuario o clave de acceso Inválido";
        } else {
            r.estado = Estado::Negado;
            r.mensaje = "Acceso Negado ... ";
        }
        return r;
    }
    // By this point the password was right, so a scrambled one has already been replaced by hashes
    // even though the inactive user is refused.
    if (fila.str("usr_estado") != "A") {
        r.mensaje = "Error... Este usuario ha sido inactivado, consulte con el administrador";
        return r;
    }
    r.estado = Estado::Aceptado;
    r.usuario = fila;
    return r;
}

void AplicarFormatoCosto(const db::Row& usuario)
{
    // Copies the number format as it is now, so gs_formato_numero must be loaded first, and this
    // called again if it changes.
    gs_formato_costo = usuario.str("usr_ver_costo") == "S" ? gs_formato_numero : QString("*");
}

void IniciarSesionUsuario(const db::Row& u)
{
    // The order below matters: each filter is set before its list is asked for, and the company is
    // chosen before the location and the type. gb_sesion_iniciada is left as it was.
    gs_usr_codigo = u.str("usr_codigo");
    gs_cia_defecto = u.str("cia_defecto");
    gs_loc_defecto = u.str("loc_defecto");
    gs_tpi_defecto = u.str("tpi_defecto");
    gb_usr_administrador = u.str("usr_ind_administrador") == "S";
    gb_usr_cajero = u.str("usr_ind_cajero") == "S";
    gb_indicador_seguimiento = u.str("indicador_seguimiento") == "S";
    AplicarFormatoCosto(u);

    CargarFiltroCompaniasUsuario(gs_usr_codigo);

    // Companies: the default company alone, else the user's companies; the working company
    // follows the first one offered.
    const QString cia = gs_cia_defecto.trimmed();
    g_filtros.compania = !cia.isEmpty();
    g_filtros.cia_codigo = cia;
    const QList<db::Row> companias = CompaniasOfrecidas();
    // When the default company is not in the list, nothing is offered and the previous working
    // company stays.
    if (!companias.isEmpty()) fdatamodulo->SeleccionarCompania(companias.first().str("cia_codigo"));

    // Locations: the user's own, or the default one alone.
    const QString loc = gs_loc_defecto.trimmed();
    g_filtros.localidad = !loc.isEmpty();
    g_filtros.loc_codigo = loc;
    // With no default company this is empty, and the default location's code then matches in
    // whatever company it appears.
    g_filtros.loc_cia_codigo = cia;
    const QList<db::Row> localidades = LocalidadesOfrecidas();
    // Unlike the company, the location is applied even when none is offered, with an empty row.
    Tfdatamodulo::AplicarLocalidad(localidades.isEmpty() ? db::Row() : localidades.first());

    const QString tpi = gs_tpi_defecto.trimmed();
    g_filtros.tipo = !tpi.isEmpty();
    g_filtros.tpi_codigo = tpi;
    g_filtros.tpi_cia_codigo = cia;
    // Without a default type gs_tpi_codigo keeps its value; with one that is not offered it
    // becomes empty.
    if (g_filtros.tipo) {
        const QList<db::Row> tipos = TiposInventarioOfrecidos();
        gs_tpi_codigo = tipos.isEmpty() ? QString() : tipos.first().str("tpi_codigo");
    }

    // Comes last because it reads gs_cia_codigo, which must already stand for the session's
    // company.
    CargarFiltroLocalidadesUsuario(gs_cia_codigo, gs_usr_codigo);
}

void CargarFiltroCompaniasUsuario(const QString& usr_codigo)
{
    db::Query q(Conexion());
    q.sql("select uci.cia_codigo, cia.cia_descripcion")
        .sql("  from usuario_compania uci")
        .sql("  inner join companias cia on cia.cia_codigo = uci.cia_codigo")
        .sql(" where uci.usr_codigo = :usr")
        .sql(" order by uci.cia_codigo")
        .bind("usr", usr_codigo)
        .open();
    // Cleared only after the query has opened, so a failed query leaves the earlier list in place.
    // The join leaves out links to companies that no longer have a row.
    gs_filtro_companias.clear();
    for (const db::Row& r : q.rows()) gs_filtro_companias << r.str("cia_codigo");
}

QList<db::Row> LocalidadesUsuario()
{
    return LocalidadesUsuario(Conexion(), gs_cia_codigo, gs_usr_codigo);
}

void CargarFiltroLocalidadesUsuario(const QString& cia_codigo, const QString& usr_codigo)
{
    // Cleared before the connection is asked for, so a failure leaves no location codes of an
    // earlier user or company.
    gs_lista_localidades.clear();
    Conexion();  // refuses when no database is open
    for (const db::Row& r : fdatamodulo->LocalidadesDeUsuario(cia_codigo, usr_codigo))
        gs_lista_localidades << r.str("loc_codigo");
}

void CargarNombreEquipo()
{
    gs_nombre_equipo = sys::workstationName();
}

CodigosExternos LeerCodigosExternos(db::Connection& c, const QString& loc_codigo, bool tresD)
{
    db::Query q(c);
    q.sql("select coalesce(cia_codigo_externa, '') as cia_codigo_externa,")
        .sql("       coalesce(loc_codigo_externa, '') as loc_codigo_externa,")
        .sql("       coalesce(clt_codigo_externo, '') as clt_codigo_externo")
        .sql("  from localidades where cia_codigo = :cia")
        .sql("   and loc_codigo = :loc")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc_codigo)
        .open();
    CodigosExternos r;
    r.tresD = tresD;
    if (!q.isEmpty()) {
        r.cia = q.str("cia_codigo_externa");
        r.loc = q.str("loc_codigo_externa");
        r.clt = q.str("clt_codigo_externo");
    }
    // Blank external codes fall back to the working company and location. A blank location code
    // also turns tresD off, even when the caller passed true; a blank company code does not. The
    // client code has no fallback and may stay empty.
    if (r.cia.trimmed().isEmpty()) r.cia = gs_cia_codigo;
    if (r.loc.trimmed().isEmpty()) {
        r.loc = gs_loc_codigo;
        r.tresD = false;
    }
    return r;
}

void CargarCodigosExternos(const QString& loc_codigo)
{
    // gb_ind_tres_d goes in and comes back out: after a location without an external code it is
    // false for the next call too, until it is loaded again.
    const CodigosExternos e = LeerCodigosExternos(Conexion(), loc_codigo, gb_ind_tres_d);
    gs_cia_codigo_externa = e.cia;
    gs_loc_codigo_externa = e.loc;
    gs_clt_codigo_externo = e.clt;
    gb_ind_tres_d = e.tresD;
}

// ---------------------------------------------------------------- selection lists

QList<db::Row> CompaniasOfrecidas()
{
    QList<db::Row> filas = fdatamodulo->qry_companias();
    if (g_filtros.compania) {
        filas.removeIf(
            [](const db::Row& r) { return r.str("cia_codigo") != g_filtros.cia_codigo; });
    }
    return filas;
}

QList<db::Row> LocalidadesOfrecidas()
{
    QList<db::Row> filas = fdatamodulo->qryLocalidades();
    if (g_filtros.localidad) {
        // Keeps a row only when the code matches and, if a company was stored, the company too.
        // With location "01" and company "02", the "01" of company "03" is dropped; with no
        // company stored, both stay.
        filas.removeIf([](const db::Row& r) {
            return r.str("loc_codigo") != g_filtros.loc_codigo ||
                   (!g_filtros.loc_cia_codigo.isEmpty() &&
                    r.str("cia_codigo") != g_filtros.loc_cia_codigo);
        });
    }
    return filas;
}

QList<db::Row> TiposInventarioOfrecidos()
{
    QList<db::Row> filas = fdatamodulo->qry_tipos_inventario();
    if (g_filtros.tipo) {
        // Same rule as for locations: an empty company in the filter means the type code alone
        // decides.
        filas.removeIf([](const db::Row& r) {
            return r.str("tpi_codigo") != g_filtros.tpi_codigo ||
                   (!g_filtros.tpi_cia_codigo.isEmpty() &&
                    r.str("cia_codigo") != g_filtros.tpi_cia_codigo);
        });
    }
    return filas;
}

void ElegirCompania(const QString& cia_codigo)
{
    // The default location was meant for the first choice, so its filter goes before the company
    // changes; otherwise the new company's other locations would stay hidden. The company and type
    // filters remain.
    g_filtros.localidad = false;
    fdatamodulo->SeleccionarCompania(cia_codigo);
    // Done after the switch so that the type is looked up in the new list; it becomes empty when
    // the default type is not there.
    if (g_filtros.tipo) {
        const QList<db::Row> tipos = TiposInventarioOfrecidos();
        gs_tpi_codigo = tipos.isEmpty() ? QString() : tipos.first().str("tpi_codigo");
    }
}

void ElegirLocalidad(const QString& loc_codigo)
{
    // Searches only what is currently offered, so a code hidden by a filter or unknown changes
    // nothing and gives no message. The first match wins.
    for (const db::Row& r : LocalidadesOfrecidas()) {
        if (r.str("loc_codigo") == loc_codigo) {
            Tfdatamodulo::AplicarLocalidad(r);
            return;
        }
    }
}

void ElegirTipoInventario(const QString& tpi_codigo)
{
    // As with locations, a type that is not offered leaves the context as it was.
    for (const db::Row& r : TiposInventarioOfrecidos()) {
        if (r.str("tpi_codigo") == tpi_codigo) {
            Tfdatamodulo::AplicarTipoInventario(r);
            return;
        }
    }
}

void QuitarFiltroCompaniaDefecto()
{
    g_filtros.compania = false;
}

void QuitarFiltroTipoInventarioDefecto()
{
    g_filtros.tipo = false;
}

bool FiltroCompaniaDefectoActivo()
{
    return g_filtros.compania;
}

void ReiniciarFiltrosDefecto()
{
    // Clears the flags and the codes together, whereas the Quitar functions switch off a single
    // flag.
    g_filtros = FiltrosDefecto();
}

bool TieneAccesoLocalidad(db::Connection& c, const QString& cia_codigo, const QString& usr_codigo,
                          const QString& loc_codigo)
{
    db::Query q(c);
    q.sql("select 1 as hay from usuarios_localidades")
        .sql(" where cia_codigo = :cia and usr_codigo = :usr and loc_codigo = :loc")
        .bind("cia", cia_codigo)
        .bind("usr", usr_codigo)
        .bind("loc", loc_codigo)
        .open();
    return !q.isEmpty();
}

// ---------------------------------------------------------------- menu rights

std::optional<QHash<QString, bool>> OpcionesMenuUsuario(db::Connection& c,
                                                        const QString& cia_codigo,
                                                        const QString& modulo,
                                                        const QString& usr_codigo)
{
    // Profiles know their company by its code, as the profile screen writes it.
    db::Query grupos(c);
    grupos.sql("select 1 as hay from grupo_opciones")
        .sql(" where cia_codigo = :cia and modulo = :modulo limit 1")
        .bind("cia", cia_codigo)
        .bind("modulo", modulo)
        .open();
    // No value means that nobody has set up profiles for this module and company. That differs
    // from an empty map, where profiles exist but give this user nothing, so callers must tell the
    // two apart.
    if (grupos.isEmpty()) return std::nullopt;

    // The user's number in the company; an unlinked or inactive user gets none, so no row
    // matches below and the whole menu is hidden.
    db::Query usuario(c);
    usuario.sql("select usr.usuarioid")
        .sql("  from usuarios usr inner join usuario_compania uci")
        .sql("    on usr.usr_codigo = uci.usr_codigo")
        .sql(" where uci.cia_codigo = :cia")
        .sql("   and usr.usr_codigo = :usr")
        .sql("   and upper(usr.usr_estado) = 'A'")
        .sql(" order by usr.usr_nombre")
        .bind("cia", cia_codigo)
        .bind("usr", usr_codigo)
        .open();
    // The 0 works as "nobody" as long as no row of grupo_opciones_usuario carries that number.
    const qint64 usuarioid = usuario.isEmpty() ? 0 : usuario.integer("usuarioid");

    db::Query q(c);
    // A user may belong to several profiles of the module, so one option can come back more than
    // once; the order by profile number settles which comes first.
    q.sql("select grd.id_opcion, grd.opcion_visible")
        .sql("  from grupo_opciones gru, grupo_opciones_detalle grd, grupo_opciones_usuario gou")
        .sql(" where gru.cia_codigo = :cia")
        .sql("   and gru.modulo = :modulo")
        .sql("   and grd.id_grupo_opciones = gru.id_grupo_opciones")
        .sql("   and gou.id_grupo_opciones = gru.id_grupo_opciones")
        .sql("   and gou.usuarioid = :usuarioid")
        .sql(" order by gru.id_grupo_opciones")
        .bind("cia", cia_codigo)
        .bind("modulo", modulo)
        .bind("usuarioid", usuarioid)
        .open();
    QHash<QString, bool> opciones;
    for (const db::Row& r : q.rows()) {
        const QString id = r.str("id_opcion");
        // The lowest-numbered profile wins. If profile 1 stores "N" for an option and profile 2
        // stores "S", the result is false. An option that none of the user's profiles lists is
        // absent from the map, not false.
        if (!opciones.contains(id)) opciones.insert(id, r.str("opcion_visible").trimmed() == "S");
    }
    return opciones;
}
