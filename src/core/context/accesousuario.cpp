/*
 * Answers what a user may reach and words the refusal when he may not. Location and rights lookups
 * take the connection and user code from the caller, keep no state, and treat a blank code as
 * nobody logged in, which lifts the restriction. The two refusal texts share one helper that names
 * the screen and tab where access is granted.
 */
#include "core/context/accesousuario.h"

#include "core/menu/menu.h"
#include "platform/db/query.h"

QList<db::Row> LocalidadesUsuario(db::Connection& c, const QString& cia_codigo,
                                  const QString& usr_codigo)
{
    db::Query q(c);
    q.sql("select loc.* from localidades loc where loc.cia_codigo = :cia");
    if (!usr_codigo.trimmed().isEmpty()) {
        // An exists test, not a join, so a location comes back once however many link rows the
        // user has for it.
        q.sql(" and exists (select 1 from usuarios_localidades ulo")
            .sql("  where ulo.cia_codigo = loc.cia_codigo and ulo.loc_codigo = loc.loc_codigo")
            .sql("    and ulo.usr_codigo = :usr)")
            .bind("usr", usr_codigo.trimmed());
    }
    q.sql(" order by loc.loc_codigo").bind("cia", cia_codigo).open();
    return q.rows();
}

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

DerechosMaestro LeerDerechosMaestro(db::Connection& c, const QString& usr_codigo,
                                    const QString& maestro)
{
    // The empty braces take the struct's own defaults, all three true; a code of blanks counts as
    // nobody logged in.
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
    return {q.row().flag(crea), q.row().flag(modifica), q.row().flag(borra)};
}
