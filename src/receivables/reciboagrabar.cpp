/*
 * Decides whether a receipt can be saved and works out what a paid document still owes after each
 * line that names one. The checks read only the receipt in memory and share one test of whether a
 * line carries money, so an empty grid row neither refuses the receipt nor asks for authorisation.
 * The balance step is the part that reads the database, and it leaves its result in the lines
 * themselves.
 */
#include "receivables/reciboagrabar.h"

#include "core/context/globals.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

bool LineaReciboConMonto(const LineaRecibo& l)
{
    return l.aplicado + l.moraCobrada + l.descuento > 0;
}

std::optional<RechazoRecibo> VerificarRecibo(const ReciboAGrabar& r)
{
    using C = CampoRecibo;
    if (r.tipo.tdo_codigo.isEmpty()) return RechazoRecibo{"Debe especificar un tipo de documento.", C::Tipo};
    if (!r.fecha.isValid()) return RechazoRecibo{"Debe especificar una fecha.", C::Fecha};
    if (r.clt.trimmed().isEmpty()) return RechazoRecibo{"Debe especificar un cliente.", C::Cliente};
    if (r.cob.trimmed().isEmpty()) return RechazoRecibo{"Debe especificar un cobrador.", C::Cobrador};
    if (r.ven.trimmed().isEmpty()) return RechazoRecibo{"Debe especificar un vendedor.", C::Vendedor};
    if (r.tipo.cuadreCaja && r.caj.trimmed().isEmpty())
        return RechazoRecibo{"Debe especificar una caja.", C::Caja};
    if (r.pendienteAplicar > 0)
        return RechazoRecibo{"Verifique el balance pendiente en el neto a aplicar.", C::Lineas};
    if (r.aplicado + r.neto <= 0)
        return RechazoRecibo{"Debe afectar por lo menos una factura.", C::Lineas};
    if (r.mon.trimmed().isEmpty() || r.tasa <= 0)
        return RechazoRecibo{"Debe especificar una moneda.", C::Moneda};
    if (!r.tipo.secuenciaAuto && r.numero <= 0)
        return RechazoRecibo{"Debe especificar un número de transacción.", C::Numero};
    // A row without type or number is tolerated while its amounts add up to zero; a discount of 50
    // on such a row is enough to refuse the receipt.
    for (const LineaRecibo& l : r.lineas)
        if ((l.tdo.isEmpty() || l.cxc == 0) && LineaReciboConMonto(l))
            return RechazoRecibo{"STOP!!! Hay campos requeridos que están el blanco.", C::Lineas};
    return std::nullopt;
}

bool PideAutorizacion(const ReciboAGrabar& r)
{
    for (const LineaRecibo& l : r.lineas)
        if (l.pideAutorizacion && LineaReciboConMonto(l)) return true;
    return false;
}

void CalcularBalanceFactura(db::Connection& c, const QString& clt, QList<LineaRecibo>& lineas)
{
    QString anterior;
    double saldo = 0;
    for (LineaRecibo& l : lineas) {
        if (l.tdo.isEmpty() || l.cxc == 0) continue;
        const QString clave = l.tdo + "|" + QString::number(l.cxc);
        // The stored balance is read only when the document differs from the previous line's, so
        // the lines of one document have to be adjacent for the balance to run on through them.
        if (clave != anterior) {
            db::Query q(c);
            q.sql("select coalesce(sum(cxc_balance), 0) as cxc_balance from transacciones_cxc")
                .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
                .sql("   and cxc_codigo = :cxc and clt_codigo = :clt")
                .bind("cia", gs_cia_codigo)
                .bind("loc", gs_loc_codigo)
                .bind("tdo", l.tdo)
                .bind("cxc", l.cxc)
                .bind("clt", clt.trimmed())
                .open();
            saldo = q.dbl("cxc_balance");
            anterior = clave;
        }
        // With 1000 owed, a line applying 300 with a discount of 50 leaves 650, and a second line
        // applying 200 leaves 450. Collected late charges are not subtracted here.
        saldo = num::redondearMonto(saldo - (l.descuento + l.aplicado));
        l.balanceFactura = saldo;
    }
}
