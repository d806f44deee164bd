#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace db {
class Connection;
}

namespace schema {

class Registro;
class Tabla;

// What the start-up schema check needs to know of the database, read once with one statement
// per kind and then kept in step by the steps that change it, so that the tables, the column
// upgrade, the views and the lookup indexes do not each read the catalogue again.
struct Catalogo {
    QHash<QString, QSet<QString>> columnas;  // table -> its columns, lower case
    QHash<QString, int> anchos;              // "table.column" -> declared text width (PostgreSQL)
    QHash<QString, int> escalas;             // "table.column" -> decimals of a numeric (PostgreSQL)
    QSet<QString> identidades;               // "table.column" the engine numbers (PostgreSQL)
    QHash<QString, bool> objetos;            // table or view -> whether it is a view
    QSet<QString> indices;                   // index names, lower case
    QHash<QString, QSet<QString>> claves;    // table -> its primary key's columns
};

Catalogo LeerCatalogo(db::Connection& c);

// Whether the table exists with a primary key other than the one it declares: the case
// ActualizarClavePrimaria mends.
bool ClaveDistinta(const Catalogo& catalogo, const Tabla& t);

// CrearTablas working from a catalogue read before, which it updates with what it creates and
// hands on to the views and the lookup indexes.
QSet<QString> CrearTablas(db::Connection& c, const Registro& r, Catalogo& catalogo);

// ActualizarVistas and CrearIndicesContiene with the tables and views, and the index names, of a
// catalogue read before.
void ActualizarVistas(db::Connection& c, const Registro& r, const QSet<QString>& tablasAmpliadas,
                      const QHash<QString, bool>& objetos);
void CrearIndicesContiene(db::Connection& c, const Registro& r, const QSet<QString>& indices);

}  // namespace schema
