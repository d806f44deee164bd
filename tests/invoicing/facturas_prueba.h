/*
 * Puts a finished invoice in the database by direct inserts, so a test can start from stored data
 * without running the save. FacturaPosteada carries the header values and its list of
 * LineaPosteada; facturaPosteada works out and inserts each line, adds up the totals and inserts
 * the header last. It leaves no receivable: a test that needs one calls saldoFactura as well, with
 * the same type, number and customer. Company and location are fixed at 01 throughout.
 */
#pragma once

// Posted invoices as a test needs them, written straight into the invoice tables: header and
// lines with the amounts the invoice form would have computed.

#include <QDate>
#include <QList>
#include <QString>

#include "platform/db/connection.h"
#include "platform/ui/numeros.h"
#include "support/datos.h"

namespace prueba {

struct LineaPosteada {
    QString art = "A1";
    double cantidad = 1;
    double precio = 100;
    // A percentage, so 10 means 10 %; the discount amount is derived from it.
    double pdescuento = 0;
    double itbis = 0;  // percent; 0: the line bears none
    double costo = 40;
    // Stored as given; the line's amounts and the invoice totals are not reduced by it.
    double devuelta = 0;  // dfa_cantidad_devuelta
    QString alm = "01";
};

struct FacturaPosteada {
    QString tdo = "FR";
    qint64 fac = 1;
    QString clt = "C1";
    // Written to the header and to each line alike.
    QString estado = "A";
    // Today unless set, so a test that compares dates should give its own.
    QDate fecha = QDate::currentDate();
    QString ven = "VE";
    QString cpa = "CR";
    // One default line, 1 x 100 without discount or tax; an empty list would give a header with
    // zero totals.
    QList<LineaPosteada> lineas = {{}};
};

// Returns the invoice's net.
inline double facturaPosteada(db::Connection& c, const FacturaPosteada& f)
{
    double bruto = 0, descuento = 0, impuesto = 0, costo = 0;
    int item = 0;
    for (const LineaPosteada& l : f.lineas) {
        // Each step starts from the rounded result of the one before, and tax falls on the
        // discounted amount: 1 x 100 less 10 % at 18 % gives 100, 10 and 16.20, a net of 106.20.
        const double b = num::redondearMonto(l.cantidad * l.precio);
        const double d = num::redondearMonto(l.pdescuento / 100 * b);
        const double i = num::redondearMonto(l.itbis / 100 * (b - d));
        bruto += b;
        descuento += d;
        impuesto += i;
        costo += l.costo * l.cantidad;
        insertarFila(c, "facturas_detalle",
                     {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", f.tdo},
                      {"fac_codigo", f.fac}, {"dfa_item", ++item}, {"dfa_fecha", f.fecha},
                      {"alm_codigo", l.alm}, {"tpi_codigo", "01"}, {"art_codigo", l.art},
                      {"unm_codigo", "UND"}, {"dfa_cantidad", l.cantidad}, {"dfa_precio", l.precio},
                      {"dfa_bruto", b}, {"dfa_pdescuento", l.pdescuento}, {"dfa_descuento", d},
                      {"dfa_subtotal", b - d}, {"dfa_impuesto", i}, {"dfa_porciento_itbis", l.itbis},
                      {"dfa_neto", b - d + i},
                      {"dfa_costo_unitario", l.costo}, {"dfa_costo_total", l.costo * l.cantidad},
                      {"dfa_estado", f.estado}, {"dfa_cantidad_devuelta", l.devuelta}});
    }
    // Rounded again because adding doubles can leave a tiny residue.
    const double neto = num::redondearMonto(bruto - descuento + impuesto);
    insertarFila(c, "facturas",
                 {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", f.tdo},
                  {"fac_codigo", f.fac}, {"fac_fecha", f.fecha}, {"clt_codigo", f.clt},
                  {"ven_codigo", f.ven}, {"cpa_codigo", f.cpa}, {"fac_concepto", "VENTA"},
                  {"fac_bruto", bruto}, {"fac_descuento", descuento},
                  {"fac_subtotal", bruto - descuento}, {"fac_impuesto", impuesto},
                  {"fac_neto", neto}, {"fac_costo", costo}, {"fac_estado", f.estado},
                  {"fac_ncf", "B0100000001"}});
    return neto;
}

// The receivable a posted credit invoice left, with its open balance.
inline void saldoFactura(db::Connection& c, const QString& tdo, qint64 fac, double balance,
                         const QString& clt = "C1")
{
    // The same amount goes in as original and as balance, so the debt starts wholly unpaid.
    insertarFila(c, "transacciones_cxc",
                 {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", tdo},
                  {"cxc_codigo", fac}, {"cxc_item", 1}, {"clt_codigo", clt},
                  {"cxc_monto_original", balance}, {"cxc_balance", balance}, {"cxc_estado", "A"}});
}

}  // namespace prueba
