#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

namespace db {
class Connection;
}

namespace schema {

struct Columna {
    QString nombre;
    QString tipo;  // as the system writes it: "varchar(4)", "numeric(18,2)", "datetime", "int"
    bool noNulo = false;
    QString porDefecto;  // SQL literal, empty for none
    // The database numbers the column on insert (see Tabla::autonumerico).
    bool autonumerico = false;
    // Decimals a value is rounded to before it is bound, for a column whose type carries none
    // (a float column holding amounts); -1: none (see Tabla::decimales).
    int escala = -1;
};

struct Indice {
    QStringList columnas;
    bool unico = false;
};

// One table as a module declares it. Primary-key columns are not null.
class Tabla {
public:
    explicit Tabla(QString nombre) : nombre_(std::move(nombre)) {}
    Tabla& col(const QString& nombre, const QString& tipo, bool noNulo = false,
               const QString& porDefecto = {});
    // The column just declared keeps its type but is bound at this many decimals, as a
    // numeric(p,s) column is: two for amounts, four for rates, unit prices and unit costs. For
    // the float columns of older tables, so both engines store the same figure.
    Tabla& decimales(int escala);
    Tabla& pk(const QStringList& columnas);
    // The six columns of who added and who last changed a row, and when: usr_codigo_add,
    // fecha_add, hora_add, usr_codigo_mod, fecha_mod, hora_mod.
    Tabla& auditoria();
    Tabla& indice(const QStringList& columnas, bool unico = false);
    // A whole-number column the database fills on every insert that leaves it empty, with the
    // next number of the column's own counter, inside the insert's transaction: unique, never
    // handed out twice (deleting the last rows does not give their numbers back). Rows of an
    // older database get theirs in key order when the column is added.
    Tabla& autonumerico(const QString& nombre);
    // Columns the lookups search for any text they contain; each gets a trigram index (see
    // CrearIndicesContiene).
    Tabla& contiene(const QStringList& columnas);

    const QString& nombre() const { return nombre_; }
    const std::deque<Columna>& columnas() const { return columnas_; }
    const QStringList& clave() const { return clave_; }
    const std::deque<Indice>& indices() const { return indices_; }
    const QStringList& columnasContiene() const { return contiene_; }
    bool tieneColumna(const QString& nombre) const;

private:
    QString nombre_;
    std::deque<Columna> columnas_;
    qsizetype ultima_ = -1;  // the column col() declared last
    QStringList clave_;
    std::deque<Indice> indices_;
    QStringList contiene_;
};

// A view the screens read. When the engines need different text, give both.
struct Vista {
    QString nombre;
    QString sql;
    QString sqlPostgres;  // empty: the same text
};

// Everything the modules declare: tables, views and the steps that fill a new database.
class Registro {
public:
    Tabla& tabla(const QString& nombre);  // declares, or returns the declared one
    void vista(const QString& nombre, const QString& sql, const QString& sqlPostgres = {});
    // Runs once on a database that has no company yet, in the order modules declared them,
    // inside the transaction that creates the starting data.
    void datosIniciales(std::function<void(db::Connection&)> paso);

    const Tabla* buscar(const QString& nombre) const;
    const std::deque<Tabla>& tablas() const { return tablas_; }
    const std::deque<Vista>& vistas() const { return vistas_; }
    const std::deque<std::function<void(db::Connection&)>>& pasosIniciales() const
    {
        return pasos_;
    }
    void limpiar();

    // The registry the program uses; registrarEsquemas() fills it.
    static Registro& global();

private:
    std::deque<Tabla> tablas_;
    std::deque<Vista> vistas_;
    std::deque<std::function<void(db::Connection&)>> pasos_;
};

// A document type of company 01 for the starting data of a new database, with its counter at
// location 01 at 0 (and its NCF type's counter there, at 0, when it issues NCFs). The columns given are written over the defaults of the starting types
// (automatic sequence, posted when saved, preview, active, model 1, no NCF, no flags).
void InsertarTipoDocumentoInicial(db::Connection& c, const QVariantHash& columnas);

// Every table of the current schema with its columns, names lower-cased: one catalogue read.
// anchos, when given, receives the declared width of the text columns whose engine keeps one
// (PostgreSQL), by "table.column".
QHash<QString, QSet<QString>> ColumnasExistentes(db::Connection& c,
                                                 QHash<QString, int>* anchos = nullptr);

// Creates every declared table and view that is missing, adds declared columns missing from
// existing tables, and creates missing indexes. Idempotent. Returns the columns it added to
// tables that existed already, as "table.column" in lower case.
QSet<QString> CrearTablas(db::Connection& c, const Registro& r);
// The program's views after the tables: a missing one is created, one the program created with
// another text (recorded in vistas_programa with HuellaVista of that text) is dropped and created
// again with the views that read it, and one present without a record is the installation's and
// is left as it is. A database without records has every present view replaced once, except the
// names of quimbo.ini's [vistas] conservar. PostgreSQL fixes a view's "*" when it is made, so
// there a program view reading a table of tablasAmpliadas (tables that just gained columns) is
// made again too. Idempotent; an up-to-date database costs two reads.
void ActualizarVistas(db::Connection& c, const Registro& r,
                      const QSet<QString>& tablasAmpliadas = {});
// Runs `cambio`, which changes the type of columns of `tablas`, with the views that read those
// tables (and the views that read those) dropped first and made again after it from the text the
// engine kept, in one transaction: PostgreSQL refuses to change a column a view reads. On SQLite
// the change just runs.
void CambiarConVistas(db::Connection& c, const QSet<QString>& tablas,
                      const std::function<void()>& cambio);
// Declares vistas_programa (nombre, huella): the record of the views the program created.
void DeclararVistasPrograma(Registro& r);
// Hash of a view's text as the program writes it.
QString HuellaVista(const QString& sql);
// The start-up check of an up-to-date database in one cheap read: after a full check the
// declarations' digest (HuellaDeclarada) and what the catalogue says of the schema are recorded
// in esquema_programa (DeclararHuellaEsquema, AnotarEsquemaAlDia); EsquemaAlDia is true while
// both still agree, so the full check only runs when the program's declarations or the
// database's schema changed since.
void DeclararHuellaEsquema(Registro& r);
QString HuellaDeclarada(const Registro& r);
bool EsquemaAlDia(db::Connection& c, const QString& declarada);
void AnotarEsquemaAlDia(db::Connection& c, const QString& declarada);
// Gives an existing table the primary key it declares when an older version made it with
// another one: key columns left NULL become empty text, every row and column is kept. Nothing
// happens when the table is missing or its key is already the declared one. Runs before
// CrearTablas, which then makes the table's indexes.
void ActualizarClavePrimaria(db::Connection& c, const Tabla& t);
// Creates or completes the indexes of the columns declared with Tabla::contiene: on SQLite one
// full-text table per table with the trigram tokenizer, kept in step by triggers and filled from
// the rows already there; on PostgreSQL a pg_trgm index per column. An engine that cannot build
// them (no pg_trgm, no trigram tokenizer) is logged and left to plain scans. Idempotent.
void CrearIndicesContiene(db::Connection& c, const Registro& r);
// Brings a column declared with Tabla::autonumerico to its working state on an existing table:
// rows without a number numbered in key order after the highest one there, and the engine's
// numbering on insert in place (an identity on PostgreSQL; a counter row and an insert trigger
// on SQLite, whose columns cannot be added as identities). CrearTablas calls it; idempotent.
void AsegurarAutonumerico(db::Connection& c, const Tabla& t, const Columna& col);
// Statement that creates the table on this engine.
QString SqlCrearTabla(db::Connection& c, const Tabla& t);

}  // namespace schema
