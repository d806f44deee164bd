/*
 * Rules for administering users, option profiles, log-in activation and password changes, written
 * as free functions over an open connection. Checks come in two styles: some throw Rechazo or
 * db::Error to stop the caller, while others hand back a message or a result the screen can show.
 * Changes that touch several rows or tables run inside a transaction and take effect at its
 * commit. Passwords are folded to upper case before they are hashed or checked, so the functions
 * that handle them have to keep folding the same way. Some lookups and the password change also
 * use the session globals, such as the current company and location.
 */
#include "core/usuarios_reglas.h"

#include <QHash>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/documents/procesos.h"
#include "core/context/seguridad.h"
#include "core/menu/menu.h"
#include "platform/db/query.h"

namespace {

// Runs a query whose text and values the caller has already set; the list functions below end
// here, so they differ just in their SQL and binds.
QList<db::Row> filas(db::Query& q)
{
    q.open();
    return q.rows();
}

// One more than the highest value in the column: 41 gives 42, and an empty table gives 1 because
// coalesce turns the null maximum into 0. The number is computed, not reserved, so it belongs to
// the caller once its row is inserted.
qint64 siguienteId(db::Connection& c, const QString& tabla, const QString& columna)
{
    // Table and column come from the two callers below, never from outside.
    db::Query q(c);
    q.sql("select coalesce(max(" + columna + "), 0) + 1 as siguiente from " + tabla).open();
    return q.integer("siguiente");
}

}  // namespace

// ---------------------------------------------------------------- rights

bool PuedeAdministrarSeguridad(db::Connection& c)
{
    return UsuarioAdministrador(c);
}

// Throws Rechazo when the session's user may not administer security. Callers place it first, so
// nothing has been read or written when it stops them.
void ExigirAdministrador(db::Connection& c)
{
    if (!PuedeAdministrarSeguridad(c)) throw Rechazo(kMensajeSoloAdministrador);
}

// ---------------------------------------------------------------- users

qint64 SiguienteUsuarioId(db::Connection& c)
{
    return siguienteId(c, "usuarios", "usuarioid");
}

// Both entries are compared and hashed in upper case, so "Abc" confirmed as "ABC" is accepted and
// hashes as "ABC". A mismatch throws db::Error before any hash is made. Nothing is stored here;
// the caller receives the generated values.
ClavesUsuario HashClaveUsuario(db::Connection& c, const QString& clave, const QString& confirmacion)
{
    if (clave.toUpper() != confirmacion.toUpper()) throw db::Error(kMensajeClaveDistinta);
    return GenerarClavesUsuario(c, clave.toUpper());
}

// Returns the name of the first table that still refers to the user, or an empty string when none
// does. The caller needs both identifiers because the tables do not agree on which one they store.
QString RastroUsuario(db::Connection& c, const QString& usr_codigo, qint64 usuarioid)
{
    struct Rastro {
        const char* tabla;
        const char* columna;
        // Chooses the value bound below: the numeric usuarioid when true, the usr_codigo text when
        // false. It has to match the type of the column named in the same entry.
        bool porId;
    };
    // The order the deletion looks in; the first hit decides.
    static const Rastro rastros[] = {
        {"usuario_compania", "usr_codigo", false},
        {"usuarios_almacenes", "usr_codigo", false},
        {"usuarios_localidades", "usr_codigo", false},
        {"grupo_opciones_usuario", "usuarioid", true},
        {"proceso_ejecutado", "usr_codigo", false},
        {"autorizacion_reimpresion", "solicitado_por", false},
    };
    for (const Rastro& r : rastros) {
        // A fresh query for each table, since both the table and the column change. Those names
        // come from the fixed list above, and the user's value travels as a bound parameter; limit
        // 1 stops at the first row, as existence is all that matters.
        db::Query q(c);
        q.sql(QString("select 1 as hay from %1 where %2 = :valor limit 1")
                  .arg(QLatin1String(r.tabla), QLatin1String(r.columna)))
            .bind("valor", r.porId ? QVariant(usuarioid) : QVariant(usr_codigo))
            .open();
        if (!q.isEmpty()) return QString::fromLatin1(r.tabla);
    }
    return {};
}

// Turns a trace found by RastroUsuario into a refusal. To protect another table that refers to
// users, add it to that function's list and this check follows.
void VerificarBorradoUsuario(db::Connection& c, const QString& usr_codigo, qint64 usuarioid)
{
    if (!RastroUsuario(c, usr_codigo, usuarioid).isEmpty())
        throw Rechazo("STOP!!! Este usuario no puede ser borrado del sistema.");
}

// Text image of a user row with the two password columns left out, so neither hash reaches
// whatever stores or shows the text. An empty row gives an empty string.
QString ImagenUsuario(const db::Row& usuario)
{
    if (usuario.isEmpty()) return {};
    QStringList nombres;
    QVariantList valores;
    for (const QString& n : usuario.columnNames()) {
        // Compared without regard to case, so the columns are dropped however the database reports
        // their names. A new column holding a secret must be added here, because the rest are
        // copied.
        if (n.compare("usr_password", Qt::CaseInsensitive) == 0 ||
            n.compare("usr_clave_identificacion", Qt::CaseInsensitive) == 0)
            continue;
        // Names and values are appended together; the rebuilt row pairs them by position, so
        // skipping one without the other would shift the values that follow.
        nombres << n;
        valores << usuario.value(n);
    }
    return ConvertirRegistroATexto(db::Row(std::make_shared<const db::Columns>(nombres), valores));
}

// ---------------------------------------------------------------- lists

QList<db::Row> CompaniasPorNombre(db::Connection& c)
{
    db::Query q(c);
    q.sql("select cia_codigo, cia_descripcion from companias order by cia_descripcion, cia_codigo");
    return filas(q);
}

// Profiles of one module within one company. Ties on the description are settled by id, which
// keeps the order stable between calls.
QList<db::Row> PerfilesCompania(db::Connection& c, const QString& modulo, const QString& cia_codigo)
{
    db::Query q(c);
    // The table itself: an older installation's view may show the company otherwise.
    q.sql("select id_grupo_opciones, codigo, descripcion from grupo_opciones")
        .sql(" where modulo = :modulo and cia_codigo = :cia")
        .sql(" order by descripcion, id_grupo_opciones")
        .bind("modulo", modulo)
        .bind("cia", cia_codigo);
    return filas(q);
}

// Profiles of a module across companies, in id order; use PerfilesCompania when the choice must
// stay within one company.
QList<db::Row> PerfilesModulo(db::Connection& c, const QString& modulo)
{
    db::Query q(c);
    q.sql("select id_grupo_opciones, descripcion from grupo_opciones")
        .sql(" where modulo = :modulo order by id_grupo_opciones")
        .bind("modulo", modulo);
    return filas(q);
}

QList<db::Row> LocalidadesCompania(db::Connection& c, const QString& cia_codigo)
{
    db::Query q(c);
    q.sql("select loc_codigo, loc_descripcion from localidades where cia_codigo = :cia")
        .sql(" order by loc_descripcion, loc_codigo")
        .bind("cia", cia_codigo);
    return filas(q);
}

QList<db::Row> AlmacenesCompania(db::Connection& c, const QString& cia_codigo)
{
    db::Query q(c);
    q.sql("select alm_codigo, alm_descripcion from almacenes where cia_codigo = :cia")
        .sql(" order by alm_codigo")
        .bind("cia", cia_codigo);
    return filas(q);
}

QList<db::Row> TiposDocumentoCompania(db::Connection& c, const QString& cia_codigo)
{
    db::Query q(c);
    q.sql("select tdo_codigo, tdo_descripcion from tipos_documentos where cia_codigo = :cia")
        .sql(" order by tdo_codigo")
        .bind("cia", cia_codigo);
    return filas(q);
}

// Name shown beside a default code, or empty when the code is blank or matches no row. The maestro
// picks the table and its key: salesperson, location and inventory type are looked up within the
// current company, a cash register also within the current location, and a company by its code
// alone.
QString NombreDefecto(db::Connection& c, MaestroDefecto maestro, const QString& codigo)
{
    if (codigo.trimmed().isEmpty()) return {};
    db::Query q(c);
    switch (maestro) {
        case MaestroDefecto::Vendedor:
            q.sql("select ven_nombre as nombre from vendedores")
                .sql(" where cia_codigo = :cia and ven_codigo = :codigo")
                .bind("cia", gs_cia_codigo);
            break;
        case MaestroDefecto::Caja:
            q.sql("select caj_descripcion as nombre from caja")
                .sql(" where cia_codigo = :cia and loc_codigo = :loc and caj_codigo = :codigo")
                .bind("cia", gs_cia_codigo)
                .bind("loc", gs_loc_codigo);
            break;
        case MaestroDefecto::Compania:
            q.sql("select cia_descripcion as nombre from companias where cia_codigo = :codigo");
            break;
        case MaestroDefecto::Localidad:
            q.sql("select loc_descripcion as nombre from localidades")
                .sql(" where cia_codigo = :cia and loc_codigo = :codigo")
                .bind("cia", gs_cia_codigo);
            break;
        case MaestroDefecto::TipoInventario:
            q.sql("select tpi_descripcion as nombre from tipos_inventario")
                .sql(" where cia_codigo = :cia and tpi_codigo = :codigo")
                .bind("cia", gs_cia_codigo);
            break;
    }
    // Each case above leaves the placeholder codigo unbound, so it is filled once here. A new case
    // must use that same placeholder name and return its column as nombre.
    q.bind("codigo", codigo.trimmed()).open();
    return q.isEmpty() ? QString() : q.str("nombre");
}

// The inner join requires a usuario_compania row for the company, so an active user not assigned
// to it is left out, as is an assigned user whose state is not 'A'.
QList<db::Row> UsuariosActivosCompania(db::Connection& c, const QString& cia_codigo)
{
    db::Query q(c);
    q.sql("select usr.usuarioid, usr.usr_codigo, usr.usr_nombre")
        .sql("  from usuarios usr inner join usuario_compania uci")
        .sql("    on uci.usr_codigo = usr.usr_codigo")
        .sql(" where uci.cia_codigo = :cia and usr.usr_estado = 'A'")
        .sql(" order by usr.usr_nombre, usr.usr_codigo")
        .bind("cia", cia_codigo);
    return filas(q);
}

// ---------------------------------------------------------------- profiles

void EnlazarPerfilUsuario(db::Connection& c, qint64 usuarioid, qint64 id_grupo_opciones)
{
    // The company and module come from the profile itself, not from the caller, so the cleanup
    // below cannot be aimed at a different pair. An unknown profile throws before the transaction
    // starts.
    db::Query perfil(c);
    perfil.sql("select cia_codigo, modulo from grupo_opciones where id_grupo_opciones = :id")
        .bind("id", id_grupo_opciones)
        .open();
    if (perfil.isEmpty()) throw db::Error("El perfil seleccionado no existe.");
    const QString cia = perfil.str("cia_codigo");
    const QString modulo = perfil.str("modulo");

    // Removing the old links, adding the new one and updating the company row belong together: a
    // failure between them must not leave the user without a profile.
    db::Transaction t(c);
    // One profile per company and module: the user's other links of that pair go.
    db::Query quitar(c);
    // The subquery limits the removal to profiles of the same company and module, so links for
    // other pairs stay. Excluding the chosen id keeps a link that is already right, which the next
    // query then finds.
    quitar.sql("delete from grupo_opciones_usuario")
        .sql(" where usuarioid = :usuarioid and id_grupo_opciones <> :id")
        .sql("   and id_grupo_opciones in (select id_grupo_opciones from grupo_opciones")
        .sql("                              where cia_codigo = :cia and modulo = :modulo)")
        .bind("usuarioid", usuarioid)
        .bind("id", id_grupo_opciones)
        .bind("cia", cia)
        .bind("modulo", modulo)
        .exec();

    db::Query hay(c);
    hay.sql("select 1 as hay from grupo_opciones_usuario")
        .sql(" where usuarioid = :usuarioid and id_grupo_opciones = :id")
        .bind("usuarioid", usuarioid)
        .bind("id", id_grupo_opciones)
        .open();
    if (hay.isEmpty()) {
        db::Query poner(c);
        poner.sql("insert into grupo_opciones_usuario (id_grupo_opciones, usuarioid)")
            .sql("values (:id, :usuarioid)")
            .bind("id", id_grupo_opciones)
            .bind("usuarioid", usuarioid)
            .exec();
    }

    // The user's company row names the profile too.
    db::Query compania(c);
    // Both id and id2 carry the profile: one is written, the other compared, so a row that already
    // names it is not touched. The null test is needed because in SQL a null compared with <> is
    // not true, and a user with no profile yet would be skipped. A user without a row for this
    // company gets none here.
    compania.sql("update usuario_compania set id_grupo_opciones = :id")
        .sql(" where cia_codigo = :cia")
        .sql("   and usr_codigo in (select usr_codigo from usuarios where usuarioid = :usuarioid)")
        .sql("   and (id_grupo_opciones is null or id_grupo_opciones <> :id2)")
        .bind("id", id_grupo_opciones)
        .bind("id2", id_grupo_opciones)
        .bind("cia", cia)
        .bind("usuarioid", usuarioid)
        .exec();
    t.commit();
}

qint64 SiguienteIdGrupoOpciones(db::Connection& c)
{
    return siguienteId(c, "grupo_opciones", "id_grupo_opciones");
}

// Refuses while at least one user is linked to the profile. It checks without deleting, so it has
// to run before BorrarOpcionesPerfil and the removal of the profile.
void VerificarBorradoPerfil(db::Connection& c, qint64 id_grupo_opciones)
{
    db::Query q(c);
    q.sql("select 1 as hay from grupo_opciones_usuario where id_grupo_opciones = :id limit 1")
        .bind("id", id_grupo_opciones)
        .open();
    if (!q.isEmpty())
        throw Rechazo("STOP!!! Este perfil tiene usuarios asociados, no puede ser borrado.");
}

// Removes the option rows of the profile and leaves its grupo_opciones row in place. It opens no
// transaction of its own, so a caller deleting both should wrap the two steps.
void BorrarOpcionesPerfil(db::Connection& c, qint64 id_grupo_opciones)
{
    db::Query q(c);
    q.sql("delete from grupo_opciones_detalle where id_grupo_opciones = :id")
        .bind("id", id_grupo_opciones)
        .exec();
}

// Number held in a company code, or nullopt when the code is not a whole number that fits in 64
// bits. "007" gives 7, while "A1" and a blank code give nullopt, which callers must tell apart
// from a real 0.
std::optional<qint64> CompaniaIdNumerica(const QString& cia_codigo)
{
    bool ok = false;
    const qint64 n = cia_codigo.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// Indents the title by eight spaces per level below the first: level 1 gets none, level 3 gets 16.
// Levels under 1 are held at zero indent. The result is stored as the option's description, so
// changing the width makes existing profile rows differ at their next save.
QString TituloListado(const OpcionMenu& opcion)
{
    return QString(8 * qMax(0, opcion.nivel - 1), ' ') + opcion.titulo;
}

// Brings the profile's stored options into line with the given menu by comparing first and writing
// the differences. Rows already equal are skipped, changed ones updated and missing ones inserted
// in batches. Stored options that are absent from the list are left as they are.
void GuardarOpcionesPerfil(db::Connection& c, qint64 id_grupo_opciones,
                           const QList<OpcionMenu>& opciones, const QSet<QString>& visibles)
{
    // The three values compared to decide whether a stored row needs an update; the option's name
    // is the key of the map and is kept out of it.
    struct Fila {
        QString descripcion;
        QString visible;
        qint64 item = 0;
    };
    db::Transaction t(c);
    // The stored rows are read once into a map, so the loop below compares in memory instead of
    // querying for each option.
    QHash<QString, Fila> actuales;
    {
        db::Query q(c);
        q.sql("select id_opcion, descripcion_opcion, opcion_visible, item")
            .sql("  from grupo_opciones_detalle where id_grupo_opciones = :id")
            .bind("id", id_grupo_opciones)
            .open();
        for (const db::Row& r : q.rows())
            actuales.insert(r.str("id_opcion"), {r.str("descripcion_opcion"),
                                                 r.str("opcion_visible"), r.integer("item")});
    }

    QList<QVariantList> nuevas;
    QSet<QString> vistos;
    for (int i = 0; i < opciones.size(); ++i) {
        const OpcionMenu& o = opciones.at(i);
        // A name listed twice keeps its first position, as the key allows one row.
        if (o.nombre.isEmpty() || vistos.contains(o.nombre)) continue;
        vistos.insert(o.nombre);
        // The position is the index in the full list plus one, so skipped entries leave gaps: for
        // A, B, A, C the stored items are 1, 2 and 4. An option absent from visibles is written as
        // "N", not omitted.
        const Fila f{TituloListado(o), visibles.contains(o.nombre) ? "S" : "N", i + 1};
        const auto it = actuales.constFind(o.nombre);
        if (it == actuales.constEnd()) {
            // The order of these values is relied on below, where they are bound by index to the
            // columns of the insert.
            nuevas.append({id_grupo_opciones, o.nombre, f.descripcion, f.visible, f.item});
            continue;
        }
        if (it->descripcion == f.descripcion && it->visible == f.visible && it->item == f.item)
            continue;
        db::Query u(c);
        u.sql("update grupo_opciones_detalle")
            .sql(
                "   set descripcion_opcion = :descripcion, opcion_visible = :visible, item = :item")
            .sql(" where id_grupo_opciones = :id and id_opcion = :opcion")
            .bind("descripcion", f.descripcion)
            .bind("visible", f.visible)
            .bind("item", f.item)
            .bind("id", id_grupo_opciones)
            .bind("opcion", o.nombre)
            .exec();
    }

    // New rows go in a few multi-row statements: a profile lists the whole menu.
    constexpr int kFilasPorSentencia = 100;
    // With 250 new rows this makes three statements, of 100, 100 and 50. With none the loop does
    // not run, which avoids an insert with an empty values list.
    for (int desde = 0; desde < nuevas.size(); desde += kFilasPorSentencia) {
        db::Query ins(c);
        ins.sql("insert into grupo_opciones_detalle")
            .sql("  (id_grupo_opciones, id_opcion, descripcion_opcion, opcion_visible, item)")
            .sql("values");
        const int hasta = qMin(static_cast<int>(nuevas.size()), desde + kFilasPorSentencia);
        for (int i = desde; i < hasta; ++i) {
            // Numbering restarts at 0 in each statement and is added to the placeholder names, so
            // rows in one statement do not share parameters: the first uses g0 to i0, the second
            // g1 to i1.
            const QString n = QString::number(i - desde);
            ins.sql(QString(i == desde ? "  " : ", ") + "(:g" + n + ", :o" + n + ", :d" + n +
                    ", :v" + n + ", :i" + n + ")");
            const QVariantList& f = nuevas.at(i);
            ins.bind("g" + n, f.at(0))
                .bind("o" + n, f.at(1))
                .bind("d" + n, f.at(2))
                .bind("v" + n, f.at(3))
                .bind("i" + n, f.at(4));
        }
        ins.exec();
    }
    t.commit();
}

// Names of the options the profile shows. A hidden option and one with no row both come out as
// absent from the set.
QSet<QString> OpcionesVisiblesPerfil(db::Connection& c, qint64 id_grupo_opciones)
{
    db::Query q(c);
    q.sql("select id_opcion from grupo_opciones_detalle")
        .sql(" where id_grupo_opciones = :id and opcion_visible = 'S'")
        .bind("id", id_grupo_opciones)
        .open();
    QSet<QString> r;
    for (const db::Row& f : q.rows()) r.insert(f.str("id_opcion"));
    return r;
}

// The program's menu as profiles see it. Menu levels count from 0 and profile levels from 1, so an
// item at menu level 4 becomes level 5 and is kept, while one at level 5 is left out.
QList<OpcionMenu> OpcionesMenuPrograma()
{
    constexpr int kNivelesPerfil = 5;
    QList<OpcionMenu> r;
    for (const menu::Item& i : menu::Items())
        if (i.nivel + 1 <= kNivelesPerfil) r.append({i.nombreTexto(), i.tituloTexto(), i.nivel + 1});
    return r;
}

// Returns the named options plus the menus above them, since an option is reachable only when its
// parents show too. Names not found in the menu add nothing, and shared parents appear once.
QSet<QString> OpcionesConSusMenus(const QStringList& nombres)
{
    const auto& items = menu::Items();
    QSet<QString> r;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!nombres.contains(items[i].nombreTexto())) continue;
        r.insert(items[i].nombreTexto());
        // Each row hangs from the nearest row above it with a lower level.
        int nivel = items[i].nivel;
        // Walks upwards, taking a row whenever its level drops below the last one taken, and stops
        // at level 0. For levels 0, 1, 2, 1, 2, starting at the last row, it takes the fourth and
        // the first and passes over the two between. The index is unsigned, so it is tested before
        // being decremented to keep it from wrapping at the top.
        for (size_t j = i; j-- > 0 && nivel > 0;) {
            if (items[j].nivel >= nivel) continue;
            nivel = items[j].nivel;
            r.insert(items[j].nombreTexto());
        }
    }
    return r;
}

// ---------------------------------------------------------------- log-in

namespace {

// The users screen and the menus it hangs from: the one who turns the log-in on must still
// reach it afterwards.
const QString kOpcionUsuarios = QStringLiteral("Seguridad1");

}  // namespace

// Tells the reader where to go, as the menu path of the security screen and a tab name. The path
// is read from the menu, so messages follow when the menu is renamed, but the tab names are
// written by the callers and must be kept in step by hand.
QString PantallaUsuarios(const QString& pestana)
{
    return "«" + menu::Ruta("TFSeguridad") + "», pestaña «" + pestana + "»";
}

QString SinAccesoLocalidad()
{
    return "Usted no tiene acceso a esta Localidad. Por favor verifique. Se asigna en " +
           PantallaUsuarios("Localidad/Almacenes") + ".";
}

QString SinAccesoAlmacen()
{
    return "Usted no tiene acceso a este Almacen. Por favor verifique. Se asigna en " +
           PantallaUsuarios("Localidad/Almacenes") + ".";
}

bool AccesoSistemaActivo(db::Connection& c, const QString& cia_codigo)
{
    return RequiereAcceso(c, kModuloAplicacion, cia_codigo);
}

// Explains why the user could not be the first to enter once the log-in is on, or returns an empty
// string when nothing stands in the way. The checks run from the user's own data to the profile
// and the location, and the first failure is the one reported, with the screen that corrects it.
QString RechazoAccesoSistema(db::Connection& c, const QString& cia_codigo,
                             const QString& loc_codigo, const QString& usr_codigo)
{
    const QString usr = usr_codigo.trimmed().toUpper();
    // A blank code skips the lookup and is treated like an unknown user, so both get the request
    // to choose one.
    const db::Row u = usr.isEmpty() ? db::Row() : LeerUsuario(c, usr);
    if (u.isEmpty()) return "STOP!!! Seleccione el usuario administrador que entrará primero.";
    if (u.str("usr_estado").trimmed().toUpper() != "A")
        return "STOP!!! El usuario " + usr + " está inactivo: actívelo en " +
               PantallaUsuarios("Usuarios") + ".";
    if (u.str("usr_ind_administrador").trimmed().toUpper() != "S")
        return "STOP!!! El acceso se activa con un usuario administrador: marque «Permiso de "
               "Administrador» de " + usr + " en " + PantallaUsuarios("Datos por Defecto") + ".";
    if (u.str("usr_password").trimmed().isEmpty())
        return "STOP!!! El usuario " + usr + " no tiene contraseña: márquele «Cambiar "
               "Password» y escríbala dos veces en " + PantallaUsuarios("Usuarios") + ".";
    const auto opciones = OpcionesMenuUsuario(c, cia_codigo, kModuloAplicacion, usr);
    // The profile is examined only when the lookup yields an option list. An option missing from
    // that list counts as hidden, and the parent menus are checked as well, because a hidden
    // parent would make the users screen unreachable.
    if (opciones) {
        for (const QString& o : OpcionesConSusMenus({kOpcionUsuarios}))
            if (!opciones->value(o, false))
                return "STOP!!! El perfil de " + usr + " en la compañía " + cia_codigo +
                       " no muestra «" + menu::Ruta("TFSeguridad") + "»: asígnele un perfil "
                       "que la muestre en " + PantallaUsuarios("Compañía(s)") + " (los "
                       "perfiles se definen en «" + menu::Ruta("TFPerfilesUsuarios") + "»).";
    }
    if (!TieneAccesoLocalidad(c, cia_codigo, usr, loc_codigo))
        return "STOP!!! El usuario " + usr + " no tiene acceso a la localidad " + loc_codigo +
               ": agréguela en " + PantallaUsuarios("Localidad/Almacenes") + ".";
    return {};
}

// Registers an administrator in usuarios_grupo for the application's module. The conditions are
// checked again here even if the screen already did, so activation cannot leave the system with a
// first user who is unable to enter.
void ActivarAccesoSistema(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo,
                          const QString& usr_codigo)
{
    ExigirAdministrador(c);
    const QString usr = usr_codigo.trimmed().toUpper();
    const QString rechazo = RechazoAccesoSistema(c, cia_codigo, loc_codigo, usr);
    if (!rechazo.isEmpty()) throw Rechazo(rechazo);
    QString grupo;
    db::Query p(c);
    p.sql("select gru.codigo from usuario_compania uci")
        .sql("  join grupo_opciones gru on gru.id_grupo_opciones = uci.id_grupo_opciones")
        .sql(" where uci.usr_codigo = :usr and uci.cia_codigo = :cia")
        .bind("usr", usr)
        .bind("cia", cia_codigo)
        .open();
    // A user with no profile in this company yields no row and the group stays empty. Otherwise
    // the profile's code is trimmed and cut to its first ten characters.
    if (!p.isEmpty()) grupo = p.str("codigo").trimmed().left(10);
    db::Transaction t(c);
    db::Query q(c);
    // Deleting first leaves exactly one row for this user after the insert, with the current
    // group, however often the log-in is activated. Rows of other users are not affected.
    q.sql("delete from usuarios_grupo where cia_codigo = :cia and mod_codigo = :modulo")
        .sql("   and usr_codigo = :usr")
        .bind("cia", cia_codigo)
        .bind("modulo", kModuloAplicacion)
        .bind("usr", usr)
        .exec();
    // The query object is reused, so it is cleared first: sql() adds to the existing text, and the
    // insert would otherwise be appended to the delete.
    q.clear()
        .sql("insert into usuarios_grupo (cia_codigo, mod_codigo, usr_codigo, gru_codigo)")
        .sql("values (:cia, :modulo, :usr, :grupo)")
        .bind("cia", cia_codigo)
        .bind("modulo", kModuloAplicacion)
        .bind("usr", usr)
        .bind("grupo", grupo)
        .exec();
    t.commit();
}

// Removes the rows of all users for the company and the application's module, not just that of
// whoever activated it. Activating again therefore registers the chosen user alone.
void DesactivarAccesoSistema(db::Connection& c, const QString& cia_codigo)
{
    ExigirAdministrador(c);
    db::Query q(c);
    q.sql("delete from usuarios_grupo where cia_codigo = :cia and mod_codigo = :modulo")
        .bind("cia", cia_codigo)
        .bind("modulo", kModuloAplicacion)
        .exec();
}

// ---------------------------------------------------------------- password change

ResultadoCambioClave CambiarClaveUsuario(db::Connection& c, const QString& usr_codigo,
                                         const CambioClave& cambio)
{
    using Campo = ResultadoCambioClave::Campo;
    // Input problems are returned, not thrown, with the field they concern so the screen can point
    // to it; Ninguno is used when no single field is at fault.
    auto rechazo = [](const QString& m, Campo f) { return ResultadoCambioClave{false, m, f}; };
    // Blankness is judged on the trimmed text, but the passwords are compared and hashed
    // untrimmed, so leading and trailing spaces count as part of them.
    if (cambio.actual.trimmed().isEmpty())
        return rechazo("Debe especificar la contraseña actual.", Campo::Actual);
    if (cambio.nueva.trimmed().isEmpty())
        return rechazo("Debe especificar la nueva contraseña.", Campo::Nueva);
    if (cambio.confirmacion.trimmed().isEmpty())
        return rechazo("Debe confirmar la nueva contraseña.", Campo::Confirmacion);

    const db::Row usuario = LeerUsuario(c, usr_codigo);
    if (usuario.isEmpty())
        return rechazo("STOP. Usuario no encontrado o no existe!!!", Campo::Ninguno);
    // The scrambled form of an older installation is checked too; the new hashes replace it.
    const QString actual = cambio.actual.toUpper();
    // The stored value itself decides how it is checked: a recognised hash goes through
    // VerificarClave, anything else through the older comparison. The current password is
    // confirmed before the new one is compared with its confirmation.
    const QString guardada = usuario.str("usr_password");
    if (!(EsHashClave(guardada) ? VerificarClave(actual, guardada)
                                : ClaveEncriptadaCoincide(actual, guardada)))
        return rechazo("La contraseña actual no es válida.", Campo::Actual);
    if (cambio.nueva.toUpper() != cambio.confirmacion.toUpper())
        return rechazo("La nueva contraseña no coincide con su confirmación!!!",
                       Campo::Confirmacion);

    const ClavesUsuario claves = GenerarClavesUsuario(c, cambio.nueva.toUpper());
    // Password, signature and process record are committed together, so a failure in a later step
    // does not leave the new password in force without its record.
    db::Transaction t(c);
    GuardarClavesUsuario(c, usr_codigo, claves);

    // The signature row exists after any change: made empty when missing, then filled or
    // emptied.
    db::Query hay(c);
    hay.sql("select usr_codigo from usuario_firma_digital where usr_codigo = :usr")
        .bind("usr", usr_codigo)
        .open();
    if (hay.isEmpty()) {
        db::Query ins(c);
        ins.sql("insert into usuario_firma_digital (usr_codigo) values (:usr)")
            .bind("usr", usr_codigo)
            .exec();
    }
    if (cambio.firma) {
        db::Query f(c);
        // This update relies on the insert above: without an existing row it would match nothing
        // and the signature would be lost silently.
        f.sql("update usuario_firma_digital set firma_digital = :firma where usr_codigo = :usr")
            .bind("firma", *cambio.firma)
            .bind("usr", usr_codigo)
            .exec();
    } else {
        db::Query f(c);
        f.sql("delete from usuario_firma_digital where usr_codigo = :usr")
            .bind("usr", usr_codigo)
            .exec();
    }

    // These globals may still hold the text of an earlier edit, so both are emptied before the
    // password change is recorded.
    gs_before_edit.clear();
    gs_after_post.clear();
    RegistrarProcesoEjecutado("cambio clave", "USR", QString::number(usuario.integer("usuarioid")),
                              usr_codigo, false);
    t.commit();
    return {true, {}, Campo::Ninguno};
}

// ---------------------------------------------------------------- operator identification

QStringList IdentificarOperador(db::Connection& c, const QString& cia_codigo,
                                const QString& loc_codigo, const QString& clave,
                                const QString& usuario)
{
    // Folded like the stored passwords. With no user name the password alone is searched for, and
    // several codes may come back; with a name the list has one code or none.
    const QString tecleada = clave.toUpper();
    if (usuario.trimmed().isEmpty()) return UsuariosConClave(c, tecleada, cia_codigo, loc_codigo);

    // The name given: that user alone, when of the location and active.
    db::Query q(c);
    q.sql("select usr.usr_codigo, usr.usr_password, usr.usr_clave_identificacion")
        .sql("  from usuarios usr inner join usuarios_localidades ulo")
        .sql("    on usr.usr_codigo = ulo.usr_codigo")
        .sql(" where ulo.cia_codigo = :cia and ulo.loc_codigo = :loc")
        .sql("   and usr.usr_codigo = :usr and usr.usr_estado = 'A'")
        .bind("cia", cia_codigo)
        .bind("loc", loc_codigo)
        .bind("usr", usuario.trimmed().toUpper())
        .open();
    // An unknown name, an inactive user, a location not assigned and a wrong password all end in
    // the same empty list, so the caller cannot tell them apart.
    if (q.isEmpty() || !ComprobarClaveUsuario(c, q.row(), tecleada)) return {};
    return {q.str("usr_codigo")};
}

// Reads the create, modify and delete rights of a user over one kind of master record, whose name
// completes three column names. A blank user returns a default-constructed DerechosMaestro, while
// a code with no row is explicitly denied all three.
DerechosMaestro LeerDerechosMaestro(db::Connection& c, const QString& usr_codigo,
                                    const QString& maestro)
{
    if (usr_codigo.trimmed().isEmpty()) return {};
    // maestro is one of the program's own names; the columns are built from it.
    const QString crea = "usr_crea_" + maestro, modifica = "usr_modifica_" + maestro,
                  borra = "usr_borra_" + maestro;
    db::Query q(c);
    q.sql("select " + crea + ", " + modifica + ", " + borra + " from usuarios")
        .sql(" where usr_codigo = :usr")
        .bind("usr", usr_codigo.trimmed())
        .open();
    if (q.isEmpty()) return {false, false, false};
    // The order follows the members being filled: create, modify, delete. Swapping two would
    // compile without complaint and grant the wrong right.
    return {q.row().flag(crea), q.row().flag(modifica), q.row().flag(borra)};
}
