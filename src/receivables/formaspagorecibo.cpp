/*
 * Works out and stores how a receipt was paid. A row first gets its percents from its payment
 * form, then its surcharge and tax; the rows are added up in the receipt's currency and compared
 * with the receipt within a small tolerance. The save refuses repeated forms, replaces the stored
 * payment lines and hands the matching cash movements over in one list. It opens no transaction,
 * so the delete and the inserts rely on the caller's.
 */
#include "receivables/formaspagorecibo.h"

#include <cmath>

#include "core/cambio.h"
#include "core/lookups/busquedas.h"
#include "core/documents/documento.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "core/tarjetas.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

// Normalises the code in the row itself before the lookup, so what is saved later is the trimmed
// upper-case form. It brings percents, not amounts: CalcularCargoFormaPago must run afterwards.
void LeerFormaPagoRecibo(FormaPagoRecibo& f)
{
    db::Row fila;
    f.fpa = f.fpa.trimmed().toUpper();
    f.descripcion = BuscarFormaPago(f.fpa, true, &fila);
    f.porcientoCargo = fila.dbl("fpa_porciento_cargo");
    f.porcientoItbis = fila.dbl("fpa_porciento_itbis");
    f.cat = fila.str("cat_codigo").trimmed();
    f.catPrima = fila.str("cat_codigo_prima").trimmed();
}

// Both amounts are reckoned on the row's amount; the tax is not a percentage of the surcharge. For
// 1,180 with a 5 % surcharge, 18 % tax and a company ITBIS of 18, the surcharge is 59.00 and the
// tax 212.40, or 180.00 with the subtotal base, as 1,180 / 1.18 is 1,000.
void CalcularCargoFormaPago(FormaPagoRecibo& f, bool baseSubtotal, double itbisCompania)
{
    const double divisor = baseSubtotal ? 1.0 + itbisCompania / 100.0 : 1.0;
    f.montoCargo = num::redondearMonto(f.monto * f.porcientoCargo / 100.0);
    f.montoItbis = num::redondearMonto(f.monto / divisor * f.porcientoItbis / 100.0);
}

double TotalDesglose(const QList<FormaPagoRecibo>& filas, const QString& monBase,
                     double tasaRecibo)
{
    // Every row in the receipt's currency: its amount in pesos at its own rate (1 in the
    // company's currency), to the cent, over the receipt's rate.
    const double tasa = tasaRecibo > 0 ? tasaRecibo : 1.0;
    double total = 0;
    for (const FormaPagoRecibo& f : filas) {
        // Amounts of zero or below are left out, so a negative row cannot lower the total.
        if (f.monto <= 0) continue;
        // A row in the company's currency counts at 1 whatever rate it holds, and so does a row
        // without a positive rate. In a receipt at 60, a row of 6,000 pesos adds 100.
        const double propia = f.mon.trimmed() == monBase.trimmed() || f.tasa <= 0 ? 1.0 : f.tasa;
        total += cambio::Convertir(f.monto, propia, tasa);
    }
    return num::redondearMonto(total);
}

// Codes are compared trimmed and in upper case, so "ck" and "CK " are the same form. Blank rows
// are ignored, and the first repetition found is the one named.
std::optional<QString> FormaPagoRepetida(const QList<FormaPagoRecibo>& filas)
{
    QStringList vistas;
    for (const FormaPagoRecibo& f : filas) {
        const QString fpa = f.fpa.trimmed().toUpper();
        if (fpa.isEmpty()) continue;
        if (vistas.contains(fpa))
            return "La forma de pago " + fpa + " está en más de una fila del desglose. "
                   "Escriba su monto en una sola fila.";
        vistas << fpa;
    }
    return std::nullopt;
}

bool DesgloseReciboCuadra(double total, double montoRecibo)
{
    // The difference is rounded to the cent first, and the tiny margin lets exactly 0.20 pass
    // despite binary fractions; 0.21 fails.
    return std::fabs(num::redondearMonto(total - montoRecibo)) <= 0.20 + 1e-9;
}

MovimientoCaja LineaCajaRecibo(const CajaRecibo& caja, int item, const QString& fpa,
                               double monto, const QString& mon, double tasa)
{
    // Designated initialisers must follow the order in which MovimientoCaja declares its fields.
    // The shift is cut to three characters.
    return {.ccd_item = item,
            .caj_codigo = caja.caj,
            .fpa_codigo = fpa,
            .usr_codigo = gs_usr_codigo,
            .trs_fecha = caja.fecha,
            .trs_monto = monto,
            .mon_codigo = mon,
            .mon_tasa = tasa,
            .ccd_turno = caja.turno.left(3),
            .cliente_suplidor_beneficiario = caja.cliente};
}

void GrabarFormasPagoRecibo(db::Connection& c, const ClaveDocumento& k, const CajaRecibo& caja,
                            const QList<FormaPagoRecibo>& filas)
{
    // One line per payment form: the breakdown's exit refuses a form typed twice, and so does
    // this, so no money counted is left unrecorded.
    if (const auto repetida = FormaPagoRepetida(filas)) throw Rechazo(*repetida);
    // Shared by the delete and the inserts, so both statements must name the key parameters cia,
    // loc, tdo and num.
    auto clave = [&](db::Query& q) -> db::Query& {
        return q.bind("cia", k.cia_codigo)
            .bind("loc", k.loc_codigo)
            .bind("tdo", k.tdo_codigo)
            .bind("num", k.numero);
    };
    db::Query borrar(c);
    borrar.sql("delete from transacciones_cxc_formas_pago")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :num");
    // Everything stored for the receipt goes before the rows are inserted again, so a form dropped
    // since the last save leaves no line behind.
    clave(borrar).exec();
    QList<int> filasUsadas;
    // Keeps grid positions, because the payment line's item is the position: with the second of
    // three rows blank, the items are 1 and 3.
    for (int i = 0; i < filas.size(); ++i)
        if (!filas[i].fpa.trimmed().isEmpty()) filasUsadas << i;
    QList<MovimientoCaja> movimientos;
    const QString usuario = UsuarioQueGraba(c, caja.caj);
    for (int i : filasUsadas) {
        const FormaPagoRecibo& f = filas[i];
        const QString numero = f.numero.trimmed();
        db::Query q(c);
        q.sql("insert into transacciones_cxc_formas_pago (cia_codigo, loc_codigo, tdo_codigo,")
            .sql("       cxc_codigo, fpa_item, fpa_codigo, cxc_fecha, fpa_monto, mon_codigo,")
            .sql("       mon_tasa, chk_numero, fpa_numero_tarjeta, fpa_numero_aprobacion,")
            .sql("       fpa_porciento_cargo, fpa_monto_cargo, fpa_porciento_itbis,")
            .sql("       fpa_monto_itbis, usr_codigo, caj_codigo, fpa_estado)")
            .sql("values (:cia, :loc, :tdo, :num, :item, :fpa, :fecha, :monto, :mon, :tasa,")
            .sql("       :chk, :tarjeta, :aprobacion, :pcargo, :cargo, :pitbis, :itbis, :usr,")
            .sql("       :caj, 'P')")
            .bind("item", i + 1)
            .bind("fpa", f.fpa.trimmed())
            .bind("fecha", caja.fecha)
            .bind("monto", num::redondearMonto(f.monto))
            .bind("mon", f.mon.trimmed())
            .bind("tasa", f.tasa)
            .bind("chk", !numero.isEmpty() && numero.size() < 8 ? QVariant(numero) : QVariant())
            // Only the last digits of a card number are kept, as on invoices; eight characters
            // or more typed make it a card.
            .bind("tarjeta", numero.size() >= 8 ? QVariant(UltimosDigitosTarjeta(numero, true))
                                                : QVariant())
            .bind("aprobacion", f.aprobacion.trimmed())
            .bind("pcargo", f.porcientoCargo)
            .bind("cargo", f.montoCargo)
            .bind("pitbis", f.porcientoItbis)
            .bind("itbis", f.montoItbis)
            .bind("usr", usuario)
            .bind("caj", caja.caj);
        clave(q).exec();
        movimientos << LineaCajaRecibo(caja, static_cast<int>(movimientos.size()) + 1,
                                       f.fpa.trimmed(), num::redondearMonto(f.monto),
                                       f.mon.trimmed(), f.tasa);
    }
    // The whole list goes in one call, since cash lines beyond those in the list are surplus and
    // get deleted.
    if (caja.cuadreCaja)
        EscribirMovimientosCaja(c, {k.cia_codigo, k.loc_codigo, k.tdo_codigo, k.numero},
                                movimientos);
}
