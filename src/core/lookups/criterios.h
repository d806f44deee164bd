#pragma once

// The query of a report screen built from its criteria. Each condition is added only when its
// field holds something (blank after trimming takes no part); every value is bound, none is
// pasted into the text; every query is restricted to one company.
//
//   CriteriosReporte q(c, "ara.cia_codigo", gs_cia_codigo);
//   q.select("select ara.*, art.art_descripcion")
//       .from("articulos_almacen ara")
//       .from("articulos art")
//       .where("art.cia_codigo = ara.cia_codigo and art.art_codigo = ara.art_codigo")
//       .igual("ara.alm_codigo", editalm_codigo->text())
//       .rango("art.lin_codigo", editDesde->text(), editHasta->text())
//       .contiene("articulos", "art", "art_descripcion", editarticulo->text())
//       .orden("ara.alm_codigo, ara.art_codigo");
//   db::Query& datos = q.abrir();
//
// The columns, tables and order given are the program's own text; only values come from the
// user.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace db {
class Connection;
class Query;
}  // namespace db

class CriteriosReporte {
  public:
    // An empty columnaCompania is for tables every company shares (units of measure).
    CriteriosReporte(db::Connection& c, const QString& columnaCompania, const QString& compania);
    ~CriteriosReporte();
    CriteriosReporte(const CriteriosReporte&) = delete;
    CriteriosReporte& operator=(const CriteriosReporte&) = delete;

    // The select list, one or more lines.
    CriteriosReporte& select(const QString& texto);
    // One item of the FROM list (a table with its alias, optionally followed by its joins);
    // items are separated by commas.
    CriteriosReporte& from(const QString& item);
    // A condition of the program's own, always present; values it names are bound with bind().
    CriteriosReporte& where(const QString& condicion);
    CriteriosReporte& bind(const QString& nombre, const QVariant& valor);
    // Condition that applies only when `cuando` holds.
    CriteriosReporte& whereSi(bool cuando, const QString& condicion);

    // columna = texto.
    CriteriosReporte& igual(const QString& columna, const QString& texto);
    // Codes compared as text: columna >= desde, columna <= hasta, each bound only when typed.
    CriteriosReporte& rango(const QString& columna, const QString& desde, const QString& hasta);
    // Numbers typed as text: columna >= desde, <= hasta. A bound that is not a number throws
    // db::Error with a message that names it. With soloPositivos a bound of 0 or less takes no
    // part (amount ranges where 0 means "not given"). On a whole-number column a bound beyond
    // the column's range finds nothing (from) or everything (to); it never reaches the server.
    CriteriosReporte& rangoNumeros(const QString& columna, const QString& desde,
                                   const QString& hasta, bool soloPositivos = false);
    // Dates: an invalid date takes no part. The column holds dates, or dates with a time: the
    // end bound takes the whole day.
    CriteriosReporte& rangoFechas(const QString& columna, const QDate& desde, const QDate& hasta);
    // Codes typed one per line (blank lines and blanks around a code ignored): columna in (...).
    CriteriosReporte& lista(const QString& columna, const QString& codigos);
    // The column holds the text anywhere, letter case ignored and the user's wildcards taken
    // literally. tabla and alias name a FROM item given before (its trigram index serves the
    // search where it has one).
    CriteriosReporte& contiene(const QString& tabla, const QString& alias, const QString& columna,
                               const QString& texto);

    // Rows summed per group: "group by" these columns, before the order.
    CriteriosReporte& agrupar(const QString& columnas);
    CriteriosReporte& orden(const QString& columnas);

    // The statement, for a plan check or a test.
    QString texto() const;
    // The query with its text and values; conditions added after the first call take no part.
    db::Query& consulta();
    // Runs the query and returns it open; throws db::Error.
    db::Query& abrir();
    // SQLite's plan of the statement with its values, one line per step ("SEARCH ara USING
    // ..."), in place of running it: the plan checks of the reports read it. Either this or
    // consulta(), once.
    QStringList planSqlite();

  private:
    QString parametro();
    void condicion(const QString& texto);

    db::Connection& c_;
    std::unique_ptr<db::Query> q_;
    QStringList select_, from_, where_;
    QString grupo_;
    QString orden_;
    int siguiente_ = 0;
    bool armada_ = false;
};

// documentos/ of the fixed base folder, where the reports' files go; created when missing.
QString CarpetaDocumentos();

// The codes of a text typed one per line, trimmed, blank lines left out, each once.
QStringList CodigosPorLinea(const QString& texto);
