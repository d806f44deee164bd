#pragma once

// Receivables data the benchmarks share: invoices of several instalments owed by one customer,
// and pending receipts paying them, one line on each instalment of an invoice.

#include <QDate>
#include <QString>
#include <QVariantList>

#include "comun.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace bench {

// The invoice ("FT", debit) and receipt ("RI", credit) types touching receivables, the customer
// C1 and `facturas` invoices of `cuotas` instalments each, every one with room for any receipt.
inline void facturasCxc(db::Connection& c, int facturas, int cuotas)
{
    for (const auto& [tdo, dc] : {std::pair<QString, QString>{"FT", "D"}, {"RI", "C"}}) {
        // The starting data may bring these types already; the benchmark's own take their place.
        db::Query d(c);
        d.sql("delete from tipos_documentos where cia_codigo = '01' and tdo_codigo = :tdo")
            .bind("tdo", tdo)
            .exec();
        db::Query q(c);
        q.sql("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,")
            .sql("  tdo_debito_credito, tdo_afecta_cxc, tdo_estado)")
            .sql("values ('01', :tdo, :tdo, :tdo, :dc, 'S', 'A')")
            .bind("tdo", tdo)
            .bind("dc", dc)
            .exec();
    }
    c.execRaw("delete from clientes where cia_codigo = '01' and clt_codigo = 'C1'");
    c.execRaw("insert into clientes (cia_codigo, clt_codigo, clt_nombres) values ('01', 'C1', 'CLIENTE')");
    llenar(c,
           "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo,"
           " cxc_item, pag_codigo, clt_codigo, cxc_fecha_vence, cxc_monto_original,"
           " cxc_balance, cxc_estado)",
           facturas * cuotas, 11, [cuotas](int i) {
               return QVariantList{"01", "01", "FT", i / cuotas + 1, i % cuotas + 1,
                                   QString("0%1").arg(i % cuotas + 1), "C1", QDate(2026, 5, 1),
                                   1e7, 1e7, "A"};
           });
}

// The invoice a receipt pays: receipts go round the invoices.
inline qint64 facturaDeRecibo(qint64 recibo, int facturas)
{
    return recibo % facturas + 1;
}

// Pending receipts numbered desde.. of `lineas` lines of 1.00, line i on instalment i of the
// invoice facturaDeRecibo names.
inline void recibosCxc(db::Connection& c, qint64 desde, int cuantos, int lineas, int facturas)
{
    llenar(c,
           "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo,"
           " cxc_item, clt_codigo, cxc_fecha, cxc_monto_original, cxc_balance, cxc_estado)",
           cuantos, 10, [&](int i) {
               return QVariantList{"01", "01", "RI", desde + i, 1, "C1", QDate(2026, 6, 10),
                                   1.0 * lineas, 0.0, "P"};
           });
    llenar(c,
           "insert into transacciones_cxc_detalle (cia_codigo, loc_codigo, tdo_codigo,"
           " cxc_codigo, dcc_item, dcc_monto, dcc_descuento, tdo_codigo_referencia,"
           " cxc_codigo_referencia, pag_codigo_referencia, dcc_estado)",
           cuantos * lineas, 11, [&](int i) {
               const qint64 n = desde + i / lineas;
               return QVariantList{"01", "01", "RI", n, i % lineas + 1, 1.0, 0.0, "FT",
                                   facturaDeRecibo(n, facturas),
                                   QString("0%1").arg(i % lineas + 1), "P"};
           });
}

// The receivables' balance left on the invoices.
inline double balanceFacturasCxc(db::Connection& c)
{
    db::Query q(c, "select sum(cxc_balance) as total from transacciones_cxc where tdo_codigo = 'FT'");
    q.open();
    return q.dbl("total");
}

}  // namespace bench
