/*
 * Stores a receipt as void, either under a new number or over a pending receipt. The check runs on
 * memory alone; the save then fills a header and lines already marked "R" and hands them to the
 * shared document writer with two callbacks. One callback looks at the stored row and can stop the
 * save by throwing, the other handles the related rows once the lines are written. The type code
 * decides whether lines are stored and which side of the header carries the amount.
 */
#include "receivables/recibosnulos.h"

#include "core/documents/documento.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "receivables/colacxc.h"
#include "receivables/descuentos_reglas.h"
#include "receivables/transaccionescxc.h"

namespace {

const TablasDocumento kTablasReciboNulo{"transacciones_cxc",         "cxc_codigo",
                                        "transacciones_cxc_detalle", "dcc_item",
                                        "transacciones_cxc_contable", "tdc_item"};

// Sets every row of the document in `tabla` to "R" (column `estado`).
void anularFilas(db::Connection& c, const ClaveDocumento& k, const QString& tabla,
                 const QString& columnaNumero, const QString& estado)
{
    // Table and column names cannot be bound as parameters, so they are joined into the text and
    // must come from literals in the code, as they do in the calls below. The key values are
    // bound.
    db::Query q(c);
    q.sql("update " + tabla + " set " + estado + " = 'R'")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and " + columnaNumero + " = :num")
        .bind("cia", k.cia_codigo)
        .bind("loc", k.loc_codigo)
        .bind("tdo", k.tdo_codigo)
        .bind("num", k.numero)
        .exec();
}

}  // namespace

std::optional<RechazoRecibo> VerificarReciboNulo(const ReciboAGrabar& r)
{
    using C = CampoRecibo;
    if (r.tipo.tdo_codigo.isEmpty())
        return RechazoRecibo{"Debe especificar un tipo de documento.", C::Tipo};
    // Only this type needs a due date, because the save writes one for "FT" and leaves the column
    // null for the others.
    if (r.tipo.tipo == "FT" && !r.fechaVence.isValid())
        return RechazoRecibo{"Debe Expecificar una fecha de vencimiento.", C::FechaVence};
    if (!r.fecha.isValid()) return RechazoRecibo{"Debe especificar una fecha.", C::Fecha};
    if (r.clt.trimmed().isEmpty()) return RechazoRecibo{"Debe especificar un cliente.", C::Cliente};
    if (r.cob.trimmed().isEmpty())
        return RechazoRecibo{"Debe especificar un cobrador.", C::Cobrador};
    if (r.ven.trimmed().isEmpty())
        return RechazoRecibo{"Debe especificar un vendedor.", C::Vendedor};
    if (r.tipo.cuadreCaja && r.caj.trimmed().isEmpty())
        return RechazoRecibo{"Debe especificar una caja.", C::Caja};
    if (r.concepto.trimmed().isEmpty())
        return RechazoRecibo{"Debe especificar un concepto de anulacion.", C::Concepto};
    if (r.pendienteAplicar > 0)
        return RechazoRecibo{"Verifique el balance pendiente en el neto a aplicar.", C::Lineas};
    if (!r.tipo.secuenciaAuto && r.numero <= 0)
        return RechazoRecibo{"Debe especificar un número de transacción.", C::Numero};
    return std::nullopt;
}

bool GrabarReciboNulo(db::Connection& c, ReciboAGrabar& r, bool modificarImpreso)
{
    const QString tipo = r.tipo.tipo;
    // For "FT" and "OI" the rows of r.lineas are ignored, even when the caller filled them.
    const bool conLineas = tipo != "FT" && tipo != "OI";
    const bool aFavor = tipo == "FT";

    GrabadorDocumento g(kTablasReciboNulo);
    g.mensajeCancelado = kReciboCancelado;
    // Only a pending receipt is voided: one posted or rejected since it was called up already
    // moved balances or is void.
    g.alModificar = [modificarImpreso](const db::Row& existente) {
        // The state is tested before the printed mark, so a receipt that is no longer pending is
        // refused even for a user who may change printed ones.
        const QString estado = existente.str("cxc_estado").trimmed();
        if (estado != "P")
            throw Rechazo("STOP!!! Esta transacción ha cambiado de Status: " + estado);
        if (existente.str("cxc_ind_impresa").trimmed() == "S" && !modificarImpreso)
            throw Rechazo("Usted no tiene acceso a modificar esta transaccion");
    };
    DocumentoAGrabar d;
    d.tdo_codigo = r.tipo.tdo_codigo;
    d.numero = r.numero;
    const double neto = num::redondearMonto(r.neto);
    // The amount goes to the balance for "FT" and to the paid column otherwise: a net of 500 is
    // stored as paid 0 and balance 500 for "FT", and as paid 500 and balance 0 for any other type.
    // The state is "R" from the first write, so the row is not left pending in between. The
    // concept is cut to 100 characters after trimming.
    d.encabezado = {{"cxc_referencia", r.referencia.trimmed()},
                    {"clt_codigo", r.clt.trimmed()},
                    {"cob_codigo", r.cob.trimmed()},
                    {"ven_codigo", r.ven.trimmed()},
                    {"caj_codigo", r.caj.trimmed()},
                    {"cxc_fecha", r.fecha},
                    {"cxc_fecha_vence", aFavor ? QVariant(r.fechaVence) : QVariant()},
                    {"cxc_concepto", r.concepto.trimmed().left(100)},
                    {"cxc_monto_original", neto},
                    {"cxc_monto_pagado", aFavor ? 0.0 : neto},
                    {"cxc_balance", aFavor ? neto : 0.0},
                    {"cxc_estado", "R"},
                    {"mon_codigo", r.mon.trimmed()},
                    {"mon_tasa", r.tasa},
                    {"cxc_entrada_generada", "N"}};
    d.encabezadoAlCrear = {{"cxc_item", 1}, {"cxc_ind_impresa", "N"}};
    if (conLineas)
        for (const LineaRecibo& l : r.lineas) {
            // A blank type marks an unused grid row. The number is not tested, so a row with a
            // type and number 0 is still stored.
            if (l.tdo.trimmed().isEmpty()) continue;
            d.lineas.append({{"dcc_fecha", r.fecha},
                             {"tdo_codigo_referencia", l.tdo.trimmed()},
                             {"cxc_codigo_referencia", l.cxc},
                             {"pag_codigo_referencia", l.pag.trimmed()},
                             {"dcc_monto_pendiente", num::redondearMonto(l.pendiente)},
                             {"dcc_cargo", num::redondearMonto(l.moraCobrada)},
                             {"dcc_descuento", num::redondearMonto(l.descuento)},
                             {"dcc_monto", num::redondearMonto(l.aplicado)},
                             {"dcc_balance_actual", num::redondearMonto(l.balanceActual)},
                             {"dcc_balance_factura", num::redondearMonto(l.balanceFactura)},
                             {"dcc_estado", "R"}});
        }
    // The key k is used for the number here because r.numero may still be 0; it is updated only
    // after the save succeeds. The captures are by reference, which holds because grabar is called
    // before this function returns.
    g.despuesDeLineas = [&](db::Connection& cx, const ClaveDocumento& k, bool existente) {
        if (existente) {
            // A pending receipt voided: nothing of it stays active.
            anularFilas(cx, k, "transacciones_cxc_detalle", "cxc_codigo", "dcc_estado");
            anularFilas(cx, k, "transacciones_cxc_formas_pago", "cxc_codigo", "fpa_estado");
            // The cash-desk table keeps the document number under another column name, which is
            // why anularFilas takes the column as a parameter.
            anularFilas(cx, k, "cuadre_caja_detalle", "trs_numero", "ccd_estado");
            // The discounts it took serve the customer's next receipt.
            DevolverDescuentosRecibo(cx, k.cia_codigo, k.loc_codigo, k.tdo_codigo, k.numero);
        } else if (r.tipo.cuadreCaja && !r.tipo.presentarDesglose) {
            // The void's cash row records the number, never money.
            MovimientoCaja m = LineaCajaRecibo({r.caj.trimmed(), r.turno, {}, r.fecha, true}, 1,
                                               FormaPagoEfectivo(cx, k.cia_codigo), 0.0,
                                               r.mon.trimmed(), r.tasa);
            // The row is built like a normal receipt line with amount 0, then loses its customer
            // name and takes state "R" before it is written. These changes have to come before the
            // write, which receives m as it stands.
            m.cliente_suplidor_beneficiario.clear();
            m.ccd_estado = "R";
            EscribirMovimientosCaja(cx, {k.cia_codigo, k.loc_codigo, k.tdo_codigo, k.numero}, {m});
        }
        // Applies to a new void and to a voided pending receipt alike. A queue number of 0 means
        // there is no pre-receipt to close.
        if (r.cxcCola > 0) CobrarPreRecibo(cx, k, existente, r.tdoCola, r.cxcCola);
    };
    // On failure r keeps the number it came with, so the caller can try again with the same data.
    if (!g.grabar(c, d)) return false;
    r.numero = d.numero;
    return true;
}
