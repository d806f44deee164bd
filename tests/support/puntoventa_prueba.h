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

#include <QString>
#include <optional>

#include "platform/db/row.h"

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

}  // namespace prueba
