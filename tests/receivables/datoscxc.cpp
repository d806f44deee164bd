/*
 * Writes receivables rows for tests straight into the tables and reads a balance back. Types go in
 * first, then the instalments a customer owes, then documents that apply amounts to them. Nothing
 * here posts: a document's lines leave the referenced instalment's balance as it was, and its
 * header agrees with its lines only because the total is summed here.
 */
#include "datoscxc.h"

#include "platform/db/query.h"
#include "support/datos.h"

namespace prueba {

void tiposCxc(db::Connection& c)
{
    const struct {
        const char* tdo;
        const char* tipo;
        const char* dc;
    } tipos[] = {{"FT", "FT", "D"}, {"RI", "RI", "C"}, {"NC", "NC", "C"},
                 {"ND", "ND", "D"}, {"CD", "CD", "D"}, {"OI", "OI", "C"}};
    for (const auto& t : tipos)
        tipoDocumento(c, {.tdo = t.tdo, .tipo = t.tipo, .debitoCredito = t.dc});
}

void cuota(db::Connection& c, const Cuota& k)
{
    // The instalment goes in as if no payment had touched it: original amount and balance are both
    // k.balance and the paid amount is 0. A balance of 0 therefore also gives an original amount
    // of 0.
    insertarFila(c, "transacciones_cxc",
                 {{"cia_codigo", "01"}, {"loc_codigo", k.loc}, {"tdo_codigo", k.tdo},
                  {"cxc_codigo", k.cxc}, {"cxc_item", k.item}, {"pag_codigo", k.pag},
                  {"clt_codigo", k.clt}, {"cxc_fecha", QDate(2026, 1, 1)},
                  {"cxc_fecha_vence", k.vence}, {"cxc_monto_original", k.balance},
                  {"cxc_monto_pagado", 0.0}, {"cxc_balance", k.balance},
                  {"cxc_mora_pendiente", k.mora}, {"cxc_estado", k.estado}});
}

void documentoCxc(db::Connection& c, const DocumentoCxc& d)
{
    double total = 0;
    // Only monto is summed; a line of 58.73 with a discount of 41.27 gives a header of 58.73.
    for (const Aplicacion& a : d.lineas) total += a.monto;
    insertarFila(c, "transacciones_cxc",
                 {{"cia_codigo", "01"}, {"loc_codigo", d.loc}, {"tdo_codigo", d.tdo},
                  {"cxc_codigo", d.cxc}, {"cxc_item", 1}, {"pag_codigo", QString()},
                  {"clt_codigo", d.clt}, {"cxc_fecha", d.fecha}, {"cxc_fecha_vence", d.fecha},
                  {"cxc_monto_original", total}, {"cxc_monto_pagado", total},
                  {"cxc_balance", 0.0}, {"cxc_estado", d.estado}, {"cxc_autorizada", "N"}});
    int item = 0;
    for (const Aplicacion& a : d.lineas)
        insertarFila(c, "transacciones_cxc_detalle",
                     {{"cia_codigo", "01"}, {"loc_codigo", d.loc}, {"tdo_codigo", d.tdo},
                      {"cxc_codigo", d.cxc}, {"dcc_item", ++item}, {"dcc_fecha", d.fecha},
                      {"tdo_codigo_referencia", a.tdo}, {"cxc_codigo_referencia", a.cxc},
                      {"pag_codigo_referencia", a.pag}, {"dcc_monto", a.monto},
                      {"dcc_descuento", a.descuento}, {"dcc_cargo", a.cargo},
                      {"dcc_capital_pagado", a.capital}, {"dcc_interes_pagado", a.interes},
                      {"dcc_estado", d.estado}});
}

double balanceCxc(db::Connection& c, const QString& tdo, qint64 cxc, int item)
{
    // The location is fixed at 01, so an instalment created in another location is not the one
    // read here.
    db::Query q(c);
    q.sql("select cxc_balance from transacciones_cxc where cia_codigo = '01'")
        .sql("   and loc_codigo = '01' and tdo_codigo = :tdo and cxc_codigo = :cxc")
        .sql("   and cxc_item = :item")
        .bind("tdo", tdo)
        .bind("cxc", cxc)
        .bind("item", item)
        .open();
    return q.dbl("cxc_balance");
}

}  // namespace prueba
