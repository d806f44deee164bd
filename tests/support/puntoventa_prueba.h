#pragma once

// A point-of-sale workstation in a few lines, over a company already set up for invoices (the
// invoice tests' base): the invoicing parameters the sale defaults read, the walk-in customer,
// the seller, a desk open with its shift, the user at the till with or without rights, and the
// weighed-article layout file of the fixed folder.
//
//   prueba::puestoVenta(c(), {.usuario = "CAJERO", .modificaPrecio = false});
//   prueba::tipoFinanciado(c(), "FF");
//
// The user becomes the logged-in one (gs_usr_codigo, gb_usr_cajero); with no user named nobody
// is logged in and the window keeps every right.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "invoicing/factura.h"
#include "platform/db/row.h"
#include "pos/ventapos.h"

namespace db {
class Connection;
}

namespace prueba {

struct LayoutPesadoPrueba {
    int codigo = 7;
    int cantidad = 3;
    int posicion = 1;
};

struct PuestoVenta {
    QString tdo = "FC";    // the sale's default document type
    QString clt = "CONT";  // the walk-in customer
    QString ven = "VE";    // the default seller
    QString caja = "01";   // the default desk, open
    QString turno = "1";
    QString tdoCaja;       // the document type the desk names (empty: none)
    QString cpa = "CO";
    bool inicialesPvta = false;  // initial-payment receipts and advances at the till
    // The user at the till; empty: nobody logged in.
    QString usuario;
    bool cajero = true;
    bool modificaPrecio = false;
    bool borraItem = false;
    double descuentoVenta = 0;
    QString cajaUsuario;     // the user's own desk
    QString vendedorUsuario; // the user's own seller
    std::optional<LayoutPesadoPrueba> pesado;  // articulopesado.txt; none: no file
    QString cia = "01";
    QString loc = "01";
};
void puestoVenta(db::Connection& c, const PuestoVenta& p);

// A user row with the rights the point of sale asks an approver for, as the approval returns it.
db::Row supervisorVenta(db::Connection& c, const QString& usuario, bool modificaPrecio,
                        bool borraItem = true, double descuentoVenta = 0);

// A credit invoice type that issues promissory notes (its sales need a financing plan), with
// NCF, its NCF class and its own counter.
void tipoFinanciado(db::Connection& c, const QString& tdo, const QString& ncf_codigo = {},
                    int secuencia = 60, const QString& cia = "01");

// What the sale's accounting lines by income account need besides the invoice company: a
// premium account on the customer types, and the type TC for customers without one (the
// walk-in customer); and what its posting reads (requisitosPosteoPvta).
void cuentasVentaPvta(db::Connection& c);

// What the posting of a sale reads, unless the company has it already: the payment condition
// CO and the default collector CO.
void requisitosPosteoPvta(db::Connection& c, const QString& cia = "01");

// A point-of-sale sale saved through pvta::GrabarVentaPvta in one call: its lines priced as the
// till prices them (tax out of the shown price when prices are shown with tax), payments,
// advances applied and plan as the screen hands them over.
//
//   prueba::VentaPvtaPrueba v{.lineas = {{.art = "A2", .precio = 118, .costo = 60}}};
//   ASSERT_TRUE(prueba::grabarVentaPvta(c(), v).grabada);   // v.venta.fac_codigo: its number
struct LineaVentaPrueba {
    QString art = "A1";
    double cantidad = 1;
    double precio = 100;  // as shown
    double pdescuento = 0;
    double costo = 0;     // unit cost
    double itbis = 18;    // percent; 0: not taxed
    QString sar;          // serial
    QString lin = "L1";
    QString sbl = "S1";
};
struct PagoVentaPrueba {
    QString fpa = "EF";
    double monto = 0;
    QString mon;      // the row's currency; empty: none named
    double tasa = 1;  // its rate to the company's currency
};
struct VentaPvtaPrueba {
    QString tdo = "FC";
    qint64 numero = 0;  // 0: a new sale
    QString clt = "C1";
    QString cliente = "JUAN";
    QString ven = "VE";
    QString caja = "01";
    QString turno = "1";
    QString ncf = QStringLiteral("B0200000001");
    QDate fecha = QDate(2026, 3, 2);
    QList<LineaVentaPrueba> lineas;
    QList<PagoVentaPrueba> pagos;  // empty: the default payment of the whole net
    QList<factura::AnticipoAplicado> anticipos;
    std::optional<factura::PlanFinanciamiento> plan;
    bool retenida = false;
    bool transparentarItbis = false;
    QString almacen = "01";
    QString cpa = "CO";
    QList<qint64> vouchers;  // card vouchers the save binds (transaccion_tarjeta ids)
    // What was saved (number, NCF, lines as priced); filled by grabarVentaPvta.
    pvta::VentaPvta venta;
    pvta::ContextoGrabacion contexto;
};
// The sale in the till's terms, priced, without saving it.
pvta::VentaPvta ventaPvta(const VentaPvtaPrueba& v, pvta::ContextoGrabacion* k = nullptr);
pvta::ResultadoGrabacion grabarVentaPvta(db::Connection& c, VentaPvtaPrueba& v);

}  // namespace prueba
