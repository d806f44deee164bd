#pragma once

#include <QString>
#include <functional>

namespace db {
class Connection;
}
namespace schema {
class Registro;
}

// Databases built once and copied for each test: building the schema is most of what a database
// test costs. A template is named by everything that decides its contents, so a changed schema
// or program never reuses an older one, and it is built under a lock, so test programs running
// side by side wait for one build instead of racing to make it. It gets its final name only once
// whole.
namespace prueba::plantillas {

// What decides the contents of a database the program has just started on: the declared schema,
// the test program's build (the starting data and the column upgrade are code) and the day.
QString clave(const schema::Registro& registro);

// The template file for this key, made when missing by `construir` at the path it is given.
// Empty when it could not be made.
QString sqlite(const QString& clave, const std::function<bool(const QString& archivo)>& construir);

// The template database for this key on the server `admin` is connected to, made when missing by
// `construir` from the empty database it is given (see crearBase). Throws db::Error.
QString postgres(db::Connection& admin, const QString& clave,
                 const std::function<bool(const QString& base)>& construir);

// Creates database `base` as a copy of `plantilla`, or empty but for schema `esquema` when
// `plantilla` is empty. Throws db::Error.
void crearBase(db::Connection& admin, const QString& base, const QString& plantilla,
               const QString& esquema);
// Drops database `base`, closing whatever connections are left on it.
void borrarBase(db::Connection& admin, const QString& base);

}  // namespace prueba::plantillas
