/*
 * Hashes and checks passwords, fills the session globals at log-in, narrows the companies,
 * locations and inventory types on offer, and reads menu rights. ValidadorAcceso::Aceptar returns
 * the user's row, from which IniciarSesionUsuario sets the globals and g_filtros. The Ofrecidas
 * functions apply that shared filter, and the Elegir functions change the working values.
 * Functions that take no connection and read the database go through fdatamodulo, which must exist
 * by then.
 */
#include "core/seguridad.h"

#include <sodium.h>

#include "core/datamodulo.h"
#include "core/globals.h"
#include "platform/system/system.h"
#include "platform/ui/messages.h"

namespace {

void inicializarSodium()
{
    // sodium_init gives 0 the first time, 1 if already done and -1 on failure, hence >= 0. The
    // static keeps the answer, so a failure makes later calls throw too.
    static const bool listo = sodium_init() >= 0;
    if (!listo) throw db::Error("No se pudo iniciar la biblioteca criptográfica.");
}

// The user's defaults narrow the lists of the first choice after the log-in.
struct FiltrosDefecto {
    // The flag is separate from the code because an empty code does not mean "no filter":
    // switching the flag off is enough to offer the whole list again.
    bool compania = false;
    QString cia_codigo;
    bool localidad = false;
    QString loc_codigo;
    QString loc_cia_codigo;  // empty: the location code alone, whatever the company
    bool tipo = false;
    QString tpi_codigo;
    QString tpi_cia_codigo;
};

// One set for the whole program: IniciarSesionUsuario fills it, and ElegirCompania and the Quitar
// functions loosen it.
FiltrosDefecto g_filtros;

db::Connection& conexion()
{
    return fdatamodulo->principal();
}

}  // namespace

// ---------------------------------------------------------------- password hashes

QString GenerarHashClave(const QString& clave)
{
    inicializarSodium();
    QByteArray texto = clave.toUtf8();
    // Receives a NUL-terminated ASCII text that holds the salt and cost settings beside the hash,
    // so nothing else need be stored and fromLatin1 loses nothing. The salt is random: hashing one
    // password twice gives two texts, which must be compared with VerificarClave and not with ==.
    char hash[crypto_pwhash_STRBYTES];
    const int r =
        crypto_pwhash_str(hash, texto.constData(), static_cast<unsigned long long>(texto.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    // Wiped before the result is checked, so this UTF-8 copy is cleared on failure as well.
    sodium_memzero(texto.data(), static_cast<size_t>(texto.size()));
    if (r != 0) throw db::Error("No hay memoria suficiente para proteger la contraseña.");
    return QString::fromLatin1(hash);
}

bool VerificarClave(const QString& clave, const QString& hash)
{
    const QByteArray almacenado = hash.trimmed().toLatin1();
    // The limit counts the closing NUL: with 128, a text of 127 bytes goes on and one of 128 is
    // refused. A user with no stored hash matches no password.
    if (almacenado.isEmpty() || almacenado.size() >= crypto_pwhash_STRBYTES) return false;
    inicializarSodium();
    QByteArray texto = clave.toUtf8();
    const bool ok = crypto_pwhash_str_verify(almacenado.constData(), texto.constData(),
                                             static_cast<unsigned long long>(texto.size())) == 0;
    sodium_memzero(texto.data(), static_cast<size_t>(texto.size()));
    return ok;
}

// Salted hashes cannot be searched for, so the password is tried against one user after another.
// The first match wins, so list order matters, and each try costs a full hash computation.
QString PrimerUsuarioConClave(const QList<db::Row>& usuarios, const QString& clave)
{
    for (const db::Row& u : usuarios) {
        if (VerificarClave(clave, u.str("usr_password"))) return u.str("usr_codigo");
    }
    return {};
}

QString BuscarUsuarioActivoPorClave(db::Connection& c, const QString& clave)
{
    db::Query q(c);
    // Inactive users are left out, and the order by code settles which user is tried first.
    q.sql("select usr_codigo, usr_password from usuarios")
        .sql(" where usr_estado = 'A'")
        .sql(" order by usr_codigo")
        .open();
    return PrimerUsuarioConClave(q.rows(), clave);
}

// ---------------------------------------------------------------- log-in

bool RequiereAcceso(db::Connection& c, const QString& modulo, const QString& cia_codigo)
{
    // Only existence matters, hence limit 1: one group row for the module and company is enough to
    // answer true.
    db::Query q(c);
    q.sql("select 1 as hay from usuarios_grupo")
        .sql(" where mod_codigo = :modulo and cia_codigo = :cia limit 1")
        .bind("modulo", modulo)
        .bind("cia", cia_codigo)
        .open();
    return !q.isEmpty();
}

// An unknown user gives an empty row, which callers test with isEmpty().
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
    // A blank user returns before the counter, so it does not use up an attempt.
    if (usuario.trimmed().isEmpty()) {
        r.mensaje = "Debe especificar el usuario";
        return r;
    }
    // Raised before the lookup, so unknown users count as well. If the maximum were 3, failures
    // one and two would get the "Inválido" message and the third Estado::Negado.
    ++gi_intentos_acceso;

    // The state is checked only after the password, so a wrong password never tells whether
    // the user is active.
    const db::Row fila = LeerUsuario(c_, usuario);
    bool valido = false;
    if (fila.isEmpty()) {
        r.usuarioNoEncontrado = true;
        ui::informar("Usuario no encontrado.");
    } else {
        valido = VerificarClave(clave, fila.str("usr_password"));
    }
    if (!valido) {
        if (gi_intentos_acceso < kIntentosMaximos) {
            r.mensaje = "Nombre de usuario o clave de acceso Inválido";
        } else {
            r.estado = Estado::Negado;
            r.mensaje = "Acceso Negado ... ";
        }
        return r;
    }
    // Estado is left at its initial value here; only the message tells the caller why.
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
    // Any value but "S" leaves "*" as the cost format. gs_formato_numero must be set beforehand,
    // since it is copied here.
    gs_formato_costo = usuario.str("usr_ver_costo") == "S" ? gs_formato_numero : QString("*");
}

// Order matters: the company is chosen first, then its locations and types are read and narrowed.
// Each filter is set just before the list it affects is asked for.
void IniciarSesionUsuario(const db::Row& u)
{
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
    // A blank default switches the filter off, so the first company of the full list becomes the
    // working one.
    g_filtros.compania = !cia.isEmpty();
    g_filtros.cia_codigo = cia;
    const QList<db::Row> companias = CompaniasOfrecidas();
    if (!companias.isEmpty()) fdatamodulo->SeleccionarCompania(companias.first().str("cia_codigo"));

    // Locations: the user's own, or the default one alone.
    const QString loc = gs_loc_defecto.trimmed();
    g_filtros.localidad = !loc.isEmpty();
    g_filtros.loc_codigo = loc;
    // Holds the default company, not the working one; when the user has none it is empty and the
    // location code alone decides.
    g_filtros.loc_cia_codigo = cia;
    const QList<db::Row> localidades = LocalidadesOfrecidas();
    // With no location on offer an empty row is applied, instead of skipping the call.
    Tfdatamodulo::AplicarLocalidad(localidades.isEmpty() ? db::Row() : localidades.first());

    const QString tpi = gs_tpi_defecto.trimmed();
    g_filtros.tipo = !tpi.isEmpty();
    g_filtros.tpi_codigo = tpi;
    g_filtros.tpi_cia_codigo = cia;
    // Without a default type, gs_tpi_codigo is not assigned here.
    if (g_filtros.tipo) {
        const QList<db::Row> tipos = TiposInventarioOfrecidos();
        gs_tpi_codigo = tipos.isEmpty() ? QString() : tipos.first().str("tpi_codigo");
    }

    // Comes last because it needs gs_cia_codigo, the working company settled above.
    CargarFiltroLocalidadesUsuario(gs_cia_codigo, gs_usr_codigo);
}

void CargarFiltroCompaniasUsuario(const QString& usr_codigo)
{
    db::Query q(conexion());
    q.sql("select uci.cia_codigo, cia.cia_descripcion")
        .sql("  from usuario_compania uci")
        .sql("  inner join companias cia on cia.cia_codigo = uci.cia_codigo")
        .sql(" where uci.usr_codigo = :usr")
        .sql(" order by uci.cia_codigo")
        .bind("usr", usr_codigo)
        .open();
    // Emptied only after the query has run, so a query that throws leaves the former list. The
    // inner join drops links to companies that do not exist.
    gs_filtro_companias.clear();
    for (const db::Row& r : q.rows()) gs_filtro_companias << r.str("cia_codigo");
}

void CargarFiltroLocalidadesUsuario(const QString& cia_codigo, const QString& usr_codigo)
{
    db::Query q(conexion());
    q.sql("select ulo.loc_codigo, loc.loc_descripcion, loc.div_codigo")
        .sql("  from usuarios_localidades ulo")
        .sql("  inner join localidades loc")
        .sql("     on loc.cia_codigo = ulo.cia_codigo and loc.loc_codigo = ulo.loc_codigo")
        .sql(" where ulo.cia_codigo = :cia and ulo.usr_codigo = :usr")
        .sql(" order by ulo.loc_codigo")
        .bind("cia", cia_codigo)
        .bind("usr", usr_codigo)
        .open();
    // Also replaced only after the query succeeds; codes arrive in location order.
    gs_lista_localidades.clear();
    for (const db::Row& r : q.rows()) gs_lista_localidades << r.str("loc_codigo");
}

void CargarNombreEquipo()
{
    gs_nombre_equipo = sys::workstationName();
}

void CargarCodigosExternos(const QString& loc_codigo)
{
    db::Query q(conexion());
    q.sql("select cia_codigo, loc_codigo,")
        .sql("       coalesce(cia_codigo_externa, '') as cia_codigo_externa,")
        .sql("       coalesce(loc_codigo_externa, '') as loc_codigo_externa,")
        .sql("       coalesce(clt_codigo_externo, '') as clt_codigo_externo")
        .sql("  from localidades where cia_codigo = :cia")
        .sql("   and loc_codigo = :loc")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc_codigo)
        .open();
    // Cleared first, so a location that is not found keeps no codes from the previous one.
    gs_cia_codigo_externa.clear();
    gs_loc_codigo_externa.clear();
    gs_clt_codigo_externo.clear();
    if (!q.isEmpty()) {
        gs_cia_codigo_externa = q.str("cia_codigo_externa");
        gs_loc_codigo_externa = q.str("loc_codigo_externa");
        gs_clt_codigo_externo = q.str("clt_codigo_externo");
    }
    // Blank external codes fall back to the working ones. If the external company is blank and the
    // external location is "L9", the company becomes gs_cia_codigo, the location stays "L9" and
    // gb_ind_tres_d is untouched; that flag is only ever lowered here.
    if (gs_cia_codigo_externa.trimmed().isEmpty()) gs_cia_codigo_externa = gs_cia_codigo;
    if (gs_loc_codigo_externa.trimmed().isEmpty()) {
        gs_loc_codigo_externa = gs_loc_codigo;
        gb_ind_tres_d = false;
    }
}

// ---------------------------------------------------------------- selection lists

QList<db::Row> CompaniasOfrecidas()
{
    // A copy, so removing rows leaves the data module's list as it was.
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
        // With location "01" and company "1" as filter, the row 01 of company 1 stays, while 01 of
        // company 2 and 02 of company 1 go. Were the filter's company empty, both 01 rows would
        // stay.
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
    // The default location is dropped before the switch, so the new company's locations are not
    // narrowed by it. The type filter stays, and the working type is picked again below; it
    // becomes empty if no type passes.
    g_filtros.localidad = false;
    fdatamodulo->SeleccionarCompania(cia_codigo);
    if (g_filtros.tipo) {
        const QList<db::Row> tipos = TiposInventarioOfrecidos();
        gs_tpi_codigo = tipos.isEmpty() ? QString() : tipos.first().str("tpi_codigo");
    }
}

void ElegirLocalidad(const QString& loc_codigo)
{
    // Searching the offered list means that a code not on offer changes nothing and raises no
    // error.
    for (const db::Row& r : LocalidadesOfrecidas()) {
        if (r.str("loc_codigo") == loc_codigo) {
            Tfdatamodulo::AplicarLocalidad(r);
            return;
        }
    }
}

void ElegirTipoInventario(const QString& tpi_codigo)
{
    // Same rule as for locations: only an offered type is applied, and an unknown code is ignored.
    for (const db::Row& r : TiposInventarioOfrecidos()) {
        if (r.str("tpi_codigo") == tpi_codigo) {
            Tfdatamodulo::AplicarTipoInventario(r);
            return;
        }
    }
}

void QuitarFiltroCompaniaDefecto()
{
    // Only the flag falls; the working company stays as it is until another is chosen.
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
    // Default members have the three flags off, so the lists are no longer narrowed.
    g_filtros = FiltrosDefecto();
}

bool TieneAccesoLocalidad(db::Connection& c, const QString& cia_codigo, const QString& usr_codigo,
                          const QString& loc_codigo)
{
    // Asks the table itself rather than gs_lista_localidades, so it works for any company and user
    // and sees changes made since log-in.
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
    // Profiles keep the company as a number, so only numeric company codes can have them.
    bool numerica = false;
    // " 12 " gives 12, while "A1" leaves numerica false.
    const qint64 companiaid = cia_codigo.trimmed().toLongLong(&numerica);
    if (!numerica) return std::nullopt;

    db::Query grupos(c);
    grupos.sql("select 1 as hay from grupo_opciones")
        .sql(" where companiaid = :companiaid and modulo = :modulo limit 1")
        .bind("companiaid", companiaid)
        .bind("modulo", modulo)
        .open();
    // No value means that the company has no profiles for the module, which differs from an empty
    // map: there profiles exist but none reaches this user.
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
    const qint64 usuarioid = usuario.isEmpty() ? 0 : usuario.integer("usuarioid");

    db::Query q(c);
    q.sql("select grd.id_opcion, grd.opcion_visible")
        .sql("  from grupo_opciones gru, grupo_opciones_detalle grd, grupo_opciones_usuario gou")
        .sql(" where gru.companiaid = :companiaid")
        .sql("   and gru.modulo = :modulo")
        .sql("   and grd.id_grupo_opciones = gru.id_grupo_opciones")
        .sql("   and gou.id_grupo_opciones = gru.id_grupo_opciones")
        .sql("   and gou.usuarioid = :usuarioid")
        .sql(" order by gru.id_grupo_opciones")
        .bind("companiaid", companiaid)
        .bind("modulo", modulo)
        .bind("usuarioid", usuarioid)
        .open();
    QHash<QString, bool> opciones;
    for (const db::Row& r : q.rows()) {
        const QString id = r.str("id_opcion");
        // The first row for an option wins, and rows come by group number: if groups 3 and 7 both
        // list an option, "N" in 3 beats "S" in 7.
        if (!opciones.contains(id)) opciones.insert(id, r.str("opcion_visible").trimmed() == "S");
    }
    return opciones;
}
