#include "receivables/formaspagorecibo.h"

#include <QTime>
#include <cmath>

#include "core/busquedas.h"
#include "core/documento.h"
#include "core/globals.h"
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

void BorrarLineasCajaRecibo(db::Connection& c, const ClaveDocumento& k)
{
    db::Query b(c);
    b.sql("delete from cuadre_caja_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and trs_numero = :num")
        .bind("cia", k.cia_codigo)
        .bind("loc", k.loc_codigo)
        .bind("tdo", k.tdo_codigo)
        .bind("num", k.numero)
        .exec();
}

void InsertarLineaCajaRecibo(db::Connection& c, const ClaveDocumento& k, const CajaRecibo& caja,
                             int item, const QString& fpa, double monto, const QString& mon,
                             double tasa)
{
    db::Query q(c);
    q.sql("insert into cuadre_caja_detalle (cia_codigo, loc_codigo, tdo_codigo, trs_numero,")
        .sql("       ccd_item, usr_codigo, caj_codigo, trs_fecha, trs_hora, trs_monto,")
        .sql("       mon_codigo, mon_tasa, fpa_codigo, ccd_estado, ccd_turno,")
        .sql("       cliente_suplidor_beneficiario)")
        .sql("values (:cia, :loc, :tdo, :num, :item, :usr, :caj, :fecha, :hora, :monto,")
        .sql("       :mon, :tasa, :fpa, 'A', :turno, :cliente)")
        .bind("cia", k.cia_codigo)
        .bind("loc", k.loc_codigo)
        .bind("tdo", k.tdo_codigo)
        .bind("num", k.numero)
        .bind("item", item)
        .bind("usr", gs_usr_codigo)
        .bind("caj", caja.caj)
        .bind("fecha", caja.fecha)
        .bind("hora", QTime::currentTime().toString("hhmm"))
        .bind("monto", monto)
        .bind("mon", mon)
        .bind("tasa", tasa)
        .bind("fpa", fpa)
        .bind("turno", caja.turno.left(3))
        .bind("cliente", caja.cliente.left(100))
        .exec();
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
    if (caja.cuadreCaja) BorrarLineasCajaRecibo(c, k);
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
    int item = 0;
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
            .bind("tarjeta", numero.size() >= 8 ? QVariant(numero) : QVariant())
            .bind("aprobacion", f.aprobacion.trimmed())
            .bind("pcargo", f.porcientoCargo)
            .bind("cargo", f.montoCargo)
            .bind("pitbis", f.porcientoItbis)
            .bind("itbis", f.montoItbis)
            .bind("usr", gs_usr_codigo)
            .bind("caj", caja.caj);
        clave(q).exec();
        if (!caja.cuadreCaja) continue;
        InsertarLineaCajaRecibo(c, k, caja, ++item, f.fpa.trimmed(), num::redondearMonto(f.monto),
                                f.mon.trimmed(), f.tasa);
    }
}
