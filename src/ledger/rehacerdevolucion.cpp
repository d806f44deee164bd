/*
 * Turns one row of a sales return's stored totals into accounting lines held in memory. The money,
 * discount and tax lines are laid down while two running sums grow, the sale line then closes the
 * difference, and cost and stock follow as a pair.
 */
#include "ledger/rehacerdevolucion.h"

#include <QDate>

#include "core/textos.h"
#include "platform/db/row.h"

QList<CamposFila> RehacerDetalleContableDevolucion(const db::Row& d)
{
    const bool aCredito = d.str("tdo_afecta_cxc").trimmed().toUpper() == "S";
    // Rounded before any sum, so the balancing sale is worked out from the very figures the lines
    // carry.
    const double descuento = num::redondearMonto(d.dbl("dev_descuento"));
    const double impuesto = num::redondearMonto(d.dbl("dev_impuesto"));
    const double neto = num::redondearMonto(d.dbl("dev_neto"));
    const double costo = num::redondearMonto(d.dbl("dev_costo"));
    const QDate fecha = d.date("dev_fecha");
    QList<CamposFila> filas;
    auto linea = [&](const QString& cuenta, double debito, double credito) {
        filas << CamposFila{{"tdc_fecha", fecha},
                            {"cat_codigo", cuenta},
                            {"cco_codigo", QString()},
                            {"tdc_debito", debito},
                            {"tdc_credito", credito},
                            {"tdc_estado", QStringLiteral("P")}};
    };
    // A credit return takes back what its sale put on the customer's receivable: the account of
    // the customer's type, else the company's.
    const QString tipo = d.has("cat_cxc_tipo") ? d.str("cat_cxc_tipo").trimmed() : QString();
    linea(!aCredito ? d.str("cat_efectivo") : !tipo.isEmpty() ? tipo : d.str("cat_cxc_clientes"), 0, neto);
    // With net 1062, discount 100 and tax 162, credits reach 1162 and debits 162, which leaves
    // 1000 for the sale.
    double creditos = neto, debitos = 0;
    if (descuento > 0) {
        linea(d.str("cat_descto_ventas"), 0, descuento);
        creditos += descuento;
    }
    if (impuesto > 0) {
        linea(d.str("cat_itbis_retenido"), impuesto, 0);
        debitos += impuesto;
    }
    // What is left to balance: the gross when the stored totals agree.
    linea(d.str("cat_venta"), num::redondearMonto(creditos - debitos), 0);
    // Both lines carry the same amount, so they stay out of the running sums.
    if (costo > 0) {
        linea(d.str(aCredito ? "cat_costo_ventas_credito" : "cat_costo_ventas_contado"), 0, costo);
        linea(d.str("cat_inventario"), costo, 0);
    }
    return filas;
}
