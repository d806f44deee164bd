#include "receivables/formaspagorecibo.h"

#include <cmath>

#include "core/busquedas.h"
#include "core/documento.h"
#include "core/globals.h"
#include "core/movimientoscaja.h"
#include "core/tarjetas.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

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

void CalcularCargoFormaPago(FormaPagoRecibo& f, bool baseSubtotal, double itbisCompania)
{
    const double divisor = baseSubtotal ? 1.0 + itbisCompania / 100.0 : 1.0;
    f.montoCargo = num::redondearMonto(f.monto * f.porcientoCargo / 100.0);
    f.montoItbis = num::redondearMonto(f.monto / divisor * f.porcientoItbis / 100.0);
}

double TotalDesglose(const QList<FormaPagoRecibo>& filas, const QString& monBase,
                     double tasaRecibo)
{
    double total = 0;
    for (const FormaPagoRecibo& f : filas) {
        if (f.monto <= 0) continue;
        if (f.mon.trimmed() == monBase.trimmed())
            total += tasaRecibo > 0 ? f.monto / tasaRecibo : f.monto;
        else
            total += f.monto * f.tasa;
    }
    return num::redondearMonto(total);
}

bool DesgloseReciboCuadra(double total, double montoRecibo)
{
    return std::fabs(num::redondearMonto(total - montoRecibo)) <= 0.20 + 1e-9;
}

MovimientoCaja LineaCajaRecibo(const CajaRecibo& caja, int item, const QString& fpa,
                               double monto, const QString& mon, double tasa)
{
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
    clave(borrar).exec();
    // One line per payment form; a form typed twice keeps its last row.
    QList<int> filasUsadas;
    QStringList codigos;
    for (int i = 0; i < filas.size(); ++i) {
        const QString fpa = filas[i].fpa.trimmed();
        if (fpa.isEmpty()) continue;
        const int previa = static_cast<int>(codigos.indexOf(fpa));
        if (previa >= 0) {
            filasUsadas[previa] = i;
        } else {
            codigos << fpa;
            filasUsadas << i;
        }
    }
    QList<MovimientoCaja> movimientos;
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
            // Only the last digits of a card number are kept, as on invoices.
            .bind("tarjeta", numero.size() >= 8 ? QVariant(UltimosDigitosTarjeta(numero))
                                                : QVariant())
            .bind("aprobacion", f.aprobacion.trimmed())
            .bind("pcargo", f.porcientoCargo)
            .bind("cargo", f.montoCargo)
            .bind("pitbis", f.porcientoItbis)
            .bind("itbis", f.montoItbis)
            .bind("usr", gs_usr_codigo)
            .bind("caj", caja.caj);
        clave(q).exec();
        movimientos << LineaCajaRecibo(caja, static_cast<int>(movimientos.size()) + 1,
                                       f.fpa.trimmed(), num::redondearMonto(f.monto),
                                       f.mon.trimmed(), f.tasa);
    }
    if (caja.cuadreCaja)
        EscribirMovimientosCaja(c, {k.cia_codigo, k.loc_codigo, k.tdo_codigo, k.numero},
                                movimientos);
}
