#pragma once

// A user's access as the working context and the masters need it: the locations they may work
// at, the refusals of a location or warehouse they have no row for, and a master's rights.

#include <QList>
#include <QString>

#include "platform/db/row.h"

namespace db {
class Connection;
}

// The locations of the company the user may work with, as rows of localidades ordered by code:
// those linked to him, or every location of the company when nobody is logged in (log-in off).
QList<db::Row> LocalidadesUsuario(db::Connection& c, const QString& cia_codigo,
                                  const QString& usr_codigo);

// Where a user's rights are set, for the refusals that a missing one causes: "«Parametrización >
// Usuarios», pestaña «Localidad/Almacenes»".
QString PantallaUsuarios(const QString& pestana);
// The refusals of a location or warehouse the user has no row for, naming where it is given.
QString SinAccesoLocalidad();
QString SinAccesoAlmacen();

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
