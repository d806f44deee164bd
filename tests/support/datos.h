#pragma once

// Test data builders: one call per row a test needs, on whichever engine the test runs, with
// the values a test does not care about filled in. Each writes bound values on the connection
// and returns nothing; company "01", location "01", warehouse "01" and inventory type "01" exist
// in every fresh database already.
//
//   prueba::lineaSubLinea(c(), {.lin = "FE", .sbl = "CL", .descripcionSbl = "CLAVOS"});
//   prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 5}}, .costo = 100});
//   prueba::tipoDocumento(c(), {.tdo = "EX", .tipo = "AJ", .secuencia = 41});

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantHash>

namespace db {
class Connection;
}

namespace prueba {

// Any row: the columns and their values (bound).
void insertarFila(db::Connection& c, const QString& tabla, const QVariantHash& valores);
// The row in place of the one of the same key (the columns named in clave), such as a new
// database's parameter row of the company.
void reemplazarFila(db::Connection& c, const QString& tabla, const QStringList& clave,
                    const QVariantHash& valores);

// Takes out the fiscal receipt types, counters and print equivalences a new database starts with
// (B01, B02, B04, B11 of company 01), for a fixture that sets up its own. The location and the
// document types keep their NCF flags.
void sinComprobantesIniciales(db::Connection& c);
// Takes out the administrator ADMIN, its company, location and warehouse rows and the profiles
// ADMINISTRADOR and CAJERO a new database starts with, for a fixture that sets up its own users
// and profiles (the program then runs as an installation that never had them).
void sinUsuariosIniciales(db::Connection& c);
// Takes out the line "01" and its sub-line a new database starts with, for a fixture that counts
// or walks the lines it makes.
void sinLineasIniciales(db::Connection& c);
// The row of that key, with the rest of its values, unless it is there already.
// A payment form with the values given (cia_codigo and fpa_codigo among them), in place of the
// one of that code a new database starts with ("EF", cash).
void formaPago(db::Connection& c, const QVariantHash& valores);
void siFalta(db::Connection& c, const QString& tabla, const QVariantHash& clave,
             const QVariantHash& resto = {});

// The currency (made when missing) and its rate to the base currency from 1 January 2020.
void tasaCambio(db::Connection& c, const QString& mon, const QString& base, double tasa);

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

// A customer with what its master and its credit documents need: the type, seller, collector and
// status it names (made when missing; the status with the condition given), and its personal
// and commercial references, employment records, guarantor and spouse, numbered from 1.
struct ClienteCompleto {
    QString clt = "C1";
    QString nombres = "JUAN";
    QString apellidos = "PEREZ";
    QString cedula;
    QString rnc;
    QString tcl = "TC";
    QString ven = "VE";
    QString cob = "CO";
    QString stc = "AC";
    QString condicion = "Activo";  // of the status, when it is made here
    int id = 0;  // id_cliente; 0 leaves it empty
    QStringList referencias = {"MARIA PEREZ"};  // personal, by name
    QStringList comerciales;                    // commercial, by firm
    QStringList trabajos = {"FERRETERIA CENTRAL"};  // employers
    QString fiador;   // guarantor's name; empty: none
    QString conyuge;  // spouse's names; empty: none
    QString cedulaConyuge;
    QString cia = "01";
};
void clienteCompleto(db::Connection& c, const ClienteCompleto& k);

struct TipoDocumento {
    QString tdo = "XX";
    QString tipo = "AJ";  // the document kind (tdo_tipo)
    QString entradaSalida = "E";
    qint64 secuencia = 0;  // last number given at the location
    QString loc = "01";
    QString cia = "01";
    QString afectaExistencia = "S";
    QString afectaCxp = "N";
    QString debitoCredito = "D";
};
void tipoDocumento(db::Connection& c, const TipoDocumento& t);

// A whole inventory document: header and lines, in the given state, as the document screens
// save it.
struct LineaInventario {
    QString art = "A1";
    double cantidad = 1;
    double costo = 0;        // unit cost in the document's currency, per unit of unm
    QString unm;             // empty: the article's base unit
    double bonificada = 0;
    QString alm;             // empty: the document's warehouse
    double neto = -1;        // dti_costo_neto; below zero: quantity x cost
};
struct DocumentoInventario {
    QString tdo = "EN";
    qint64 tri = 1;
    QString estado = "P";
    QString alm = "01";
    double tasa = 1;
    QList<LineaInventario> lineas;
    QVariantHash encabezado;  // further header columns (alm_destino, sup_codigo ...)
    QString loc = "01";
    QString cia = "01";
};
void documentoInventario(db::Connection& c, const DocumentoInventario& d);

// An inventory document line of the article (a movement) in the given state.
void movimientoInventario(db::Connection& c, const QString& art, const QString& estado = "A",
                          const QString& tdo = "EN", qint64 numero = 1, const QString& cia = "01");

// A posted payable debt of the supplier (the type must exist): one row per instalment, each of
// monto, due a month apart; instalment codes "01", "02" ... when there are two or more.
struct DeudaCxp {
    QString tdo = "CO";
    qint64 cxp = 1;
    QString sup = "S1";
    int cuotas = 1;
    double monto = 150;  // per instalment
    QString estado = "A";
    QDate fecha = QDate(2026, 3, 1);
    QString loc = "01";
    QString cia = "01";
};
void deudaCxp(db::Connection& c, const DeudaCxp& d);

// A payable document that applies to others (a note, a payment): its rows and its application
// lines, all in the given state, as the payable transaction screen saves them.
struct AplicacionPrueba {
    QString tdo = "CO";  // the referenced document
    qint64 cxp = 1;
    QString pag;  // its instalment; empty: the document
    double monto = 0;
    double descuento = 0;
};
struct NotaCxp {
    QString tdo = "NC";
    qint64 cxp = 1;
    QString sup = "S1";
    QString estado = "P";
    QList<AplicacionPrueba> lineas;
    // Amounts of the document's own rows; empty: one row with the sum of the lines.
    QList<double> filas;
    QDate fecha = QDate(2026, 3, 10);
    QString loc = "01";
    QString cia = "01";
};
void notaCxp(db::Connection& c, const NotaCxp& n);

// A purchase quotation request with its lines (article, quantity), as the request screen saves
// it; sup empty leaves it without supplier.
struct SolicitudCompra {
    QString tdo = "SC";
    qint64 tri = 1;
    QString sup = "S1";
    QString estado = "P";
    QDate fecha = QDate(2026, 3, 2);
    QString alm = "01";
    QList<QPair<QString, double>> lineas = {{"A1", 5}};
    QString loc = "01";
    QString cia = "01";
};
void solicitudCompra(db::Connection& c, const SolicitudCompra& s);

// A purchase order with its lines, in the given state and authorisation, its totals the sums of
// its lines.
struct LineaOrdenCompra {
    QString art = "A1";
    double cantidad = 10;
    double costo = 100;  // net unit cost
    double itbis = 0;
    double recibida = 0;
    double cancelada = 0;
    QString descripcion = "ARTICULO";
};
struct OrdenCompraPrueba {
    QString tdo = "OC";
    qint64 tri = 1;
    QString sup = "S1";
    QString estado = "P";
    QString autorizada = "N";
    QString usrAutoriza;
    QDate fecha = QDate(2026, 3, 2);
    QString alm = "01";
    QString mon = "RD$";
    QList<LineaOrdenCompra> lineas = {LineaOrdenCompra{}};
    QString usrAdd;
    QString loc = "01";
    QString cia = "01";
};
void ordenCompra(db::Connection& c, const OrdenCompraPrueba& o);

// A purchase reception saved pending (not posted) with its lines, as the reception screen
// leaves it: each line's gross is quantity x cost, its discount and ITBIS on top, and the header
// totals the sums of the lines. The type must exist (kind "CO").
struct LineaRecepcionPrueba {
    QString art = "A1";
    double cantidad = 10;
    double costo = 100;     // net unit cost, before discount
    double descuento = 0;   // percentage
    double itbis = 0;       // percentage
    double bonificada = 0;
    double precioSugerido = 0;
};
struct RecepcionPrueba {
    QString tdo = "CO";
    qint64 tri = 1;
    QString sup = "S1";
    QString estado = "P";
    QString referencia = "F-1";
    QString ncf;
    QDate fecha = QDate(2026, 3, 2);
    QString alm = "01";
    QString cpa = "30";
    QString mon = "DOP";
    double tasa = 1;
    double margen = 0;  // tri_margen_venta
    QString tdoOrden;
    qint64 orden = 0;
    QString impresa = "N";
    QString autorizada = "S";
    QList<LineaRecepcionPrueba> lineas = {LineaRecepcionPrueba{}};
    QString loc = "01";
    QString cia = "01";
};
void recepcionPendiente(db::Connection& c, const RecepcionPrueba& r);

// A pending import liquidation as the liquidation screens save it: header amounts rounded,
// one line per entry with its landed cost; serie set gives the second format's serial lines.
struct LineaLiquidacionPrueba {
    QString art = "A1";
    double cantidad = 10;
    double fob = 20;        // FOB unit price US$
    double costo = 1407;    // landed unit cost RD$
    QString unm = "UND";    // first format
    QString serie;          // second format
};
struct LiquidacionPrueba {
    QString tdo = "LQ";
    qint64 numero = 1;
    QString sup = "S1";
    QString alm = "01";
    QDate fecha = QDate(2026, 3, 2);
    double tasa = 58;
    double fob = -1;    // negative: the lines' FOB, as a liquidation the window saves
    double flete = 100;
    double total = -1;  // negative: the lines' landed value
    double itbis = 0;
    QString estado = "P";
    QList<LineaLiquidacionPrueba> lineas = {{}};
    QString loc = "01";
    QString cia = "01";
};
void liquidacionPendiente(db::Connection& c, const LiquidacionPrueba& l);

// The currency in the master, with the symbol its amounts print with ("RD$" for "DOP").
void simboloMoneda(db::Connection& c, const QString& mon_codigo, const QString& simbolo);

}  // namespace prueba
