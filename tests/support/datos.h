#pragma once

// Test data builders: one call per row a test needs, on whichever engine the test runs, with
// the values a test does not care about filled in. Each writes bound values on the connection
// and returns nothing; company "01", location "01", warehouse "01" and inventory type "01" exist
// in every fresh database already.
//
//   prueba::lineaSubLinea(c(), {.lin = "FE", .sbl = "CL", .descripcionSbl = "CLAVOS"});
//   prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 5}}, .costo = 100});
//   prueba::tipoDocumento(c(), {.tdo = "EX", .tipo = "AJ", .secuencia = 41});

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantHash>

namespace db {
class Connection;
}

namespace prueba {

// Any row: the columns and their values (bound).
void insertarFila(db::Connection& c, const QString& tabla, const QVariantHash& valores);

void compania(db::Connection& c, const QString& cia, const QString& descripcion = "OTRA EMPRESA");
void localidad(db::Connection& c, const QString& loc, const QString& cia = "01",
               const QString& almacen = "01");
// A warehouse, linked to the location when one is given.
void almacen(db::Connection& c, const QString& alm, const QString& cia = "01",
             const QString& loc = "01");
void tipoInventario(db::Connection& c, const QString& tpi, const QString& cia = "01");

struct LineaSubLinea {
    QString lin = "L1";
    QString sbl = "S1";
    QString descripcionLin = "LINEA";
    QString descripcionSbl = "SUBLINEA";
    double markupVendedor = 0;
    QString cia = "01";
};
void lineaSubLinea(db::Connection& c, const LineaSubLinea& l);

struct Articulo {
    QString art = "A1";
    QString descripcion = "ARTICULO";
    QString lin = "L1";
    QString sbl = "S1";
    QString unm = "UND";
    double precio = 0;
    QString estado = "A";
    QString barra;  // empty: none
    // Stock rows: (warehouse, quantity), each with the cost below.
    QList<QPair<QString, double>> existencias;
    double costo = 0;
    // Unit conversions the article's lines use: (unit, base units it holds), to its unit.
    QList<QPair<QString, double>> conversiones;
    QString tpi = "01";
    QString cia = "01";
};
// The article, the line and sub-line when missing, its stock rows and its conversions.
void articulo(db::Connection& c, const Articulo& a);

void suplidor(db::Connection& c, const QString& sup, const QString& nombre = "SUPLIDOR",
              const QString& cia = "01");
void cliente(db::Connection& c, const QString& clt, const QString& nombres = "CLIENTE",
             const QString& cia = "01");

struct TipoDocumento {
    QString tdo = "XX";
    QString tipo = "AJ";  // the document kind (tdo_tipo)
    QString entradaSalida = "E";
    qint64 secuencia = 0;  // last number given at the location
    QString loc = "01";
    QString cia = "01";
};
void tipoDocumento(db::Connection& c, const TipoDocumento& t);

// An inventory document line of the article (a movement) in the given state.
void movimientoInventario(db::Connection& c, const QString& art, const QString& estado = "A",
                          const QString& tdo = "EN", qint64 numero = 1, const QString& cia = "01");

}  // namespace prueba
