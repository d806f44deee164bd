#include "sales/formaspago_factura.h"

#include <QTime>

#include "core/errores.h"
#include "core/globals.h"
#include "core/procesos.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

namespace formaspago {

namespace {

db::Query& clave(db::Query& q, const Factura& f, const QString& columnaNumero)
{
    q.sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and " + columnaNumero + " = :num")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", f.tdo_codigo)
        .bind("num", f.fac_codigo);
    return q;
}

}  // namespace

QString VerificarTipoDesglose(db::Connection& c, const QString& tdo_codigo)
{
    db::Query q(c, "select tdo_descripcion, tdo_presentar_desglose from tipos_documentos "
                   "where cia_codigo = :cia and tdo_codigo = :tdo");
    q.bind("cia", gs_cia_codigo).bind("tdo", tdo_codigo.trimmed()).open();
    if (q.isEmpty() || q.str("tdo_presentar_desglose").trimmed().toUpper() != "S")
        throw Rechazo(kNoAfectaFormasPago);
    return q.str("tdo_descripcion").trimmed();
}

std::optional<Factura> LeerFactura(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo)
{
    Factura f;
    f.tdo_codigo = tdo_codigo.trimmed();
    f.fac_codigo = fac_codigo;
    db::Query h(c);
    h.sql("select fac_fecha, mon_codigo, mon_tasa, fac_neto, clt_nombres, caj_codigo from facturas");
    clave(h, f, "fac_codigo").open();
    if (h.isEmpty()) return std::nullopt;
    f.fac_fecha = h.date("fac_fecha");
    f.mon_codigo = h.str("mon_codigo").trimmed();
    f.mon_tasa = h.dbl("mon_tasa");
    f.fac_neto = h.dbl("fac_neto");
    f.clt_nombres = h.str("clt_nombres");
    f.caj_codigo = h.str("caj_codigo").trimmed();

    db::Query d(c);
    d.sql("select fpp.*, fpa.fpa_descripcion from facturas_formas_pago fpp")
        .sql("  left join formas_pago fpa on fpa.cia_codigo = fpp.cia_codigo")
        .sql("   and fpa.fpa_codigo = fpp.fpa_codigo")
        .sql(" where fpp.cia_codigo = :cia and fpp.loc_codigo = :loc and fpp.tdo_codigo = :tdo")
        .sql("   and fpp.fac_codigo = :num and coalesce(fpp.fpa_estado, 'P') not in ('N', 'R')")
        .sql(" order by fpp.fpa_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", f.tdo_codigo)
        .bind("num", fac_codigo)
        .open();
    for (const db::Row& r : d.rows()) {
        PagoDesglose p;
        p.fpa_codigo = r.str("fpa_codigo").trimmed();
        p.descripcion = r.str("fpa_descripcion").trimmed();
        p.monto = r.dbl("fpa_monto");
        p.mon_codigo = r.str("mon_codigo").trimmed();
        p.tasa = r.dbl("mon_tasa");
        p.porcientoCargo = r.dbl("fpa_porciento_cargo");
        p.porcientoItbis = r.dbl("fpa_porciento_itbis");
        f.pagos << p;
    }
    return f;
}

void AplicarCargo(db::Connection& c, PagoDesglose& p, double itbisTarjeta)
{
    p.porcientoCargo = 0;
    p.porcientoItbis = 0;
    if (p.fpa_codigo.trimmed().isEmpty()) return;
    db::Query q(c, "select fpa_aplicar_cargo, fpa_porciento_cargo from formas_pago "
                   "where cia_codigo = :cia and fpa_codigo = :fpa");
    q.bind("cia", gs_cia_codigo).bind("fpa", p.fpa_codigo.trimmed().toUpper()).open();
    if (q.isEmpty() || q.str("fpa_aplicar_cargo").trimmed().toUpper() != "S") return;
    p.porcientoCargo = q.dbl("fpa_porciento_cargo");
    p.porcientoItbis = itbisTarjeta;
}

double TotalDesglosado(const Factura& f, const QList<PagoDesglose>& pagos)
{
    return MontoDesglosado(pagos, f.mon_codigo, f.mon_tasa, [](const QString& mon) {
        return mon == gs_mon_codigo.trimmed() ? OperadorTasa::Inverso : OperadorTasa::Directo;
    });
}

bool GrabarFormasPago(db::Connection& c, const Factura& f, const QList<PagoDesglose>& pagos)
{
    QList<PagoDesglose> filas;
    for (const PagoDesglose& p : pagos)
        if (!p.fpa_codigo.trimmed().isEmpty()) filas << p;
    // Checked here too: a save reached without the grid's check would leave the invoice paid by
    // a breakdown that does not match it, or by none.
    if (filas.isEmpty() || !DesgloseCuadra(TotalDesglosado(f, filas), f.fac_neto)) {
        ui::mostrarError(kDesgloseNoCuadra);
        return false;
    }
    try {
        db::Transaction tr(c);
        RegistrarProcesoEjecutado(c, kProceso, f.tdo_codigo, QString::number(f.fac_codigo), {},
                                  false);
        const QString hora = QTime::currentTime().toString("hhmm");
        int item = 0;
        for (const PagoDesglose& p : filas) {
            ++item;
            const QString fpa = p.fpa_codigo.trimmed().toUpper();
            const double cargo = num::redondearMonto(p.monto * p.porcientoCargo / 100.0);
            const double itbis = num::redondearMonto(p.monto * p.porcientoItbis / 100.0);
            db::Query u(c);
            u.sql("update facturas_formas_pago set fpa_codigo = :fpa, fac_fecha = :fecha,")
                .sql("       fpa_monto = :monto, mon_codigo = :mon, mon_tasa = :tasa,")
                .sql("       fpa_porciento_cargo = :pcargo, fpa_monto_cargo = :cargo,")
                .sql("       fpa_porciento_itbis = :pitbis, fpa_monto_itbis = :itbis,")
                .sql("       fpa_estado = 'P'");
            clave(u, f, "fac_codigo").sql("   and fpa_item = :item");
            u.bind("fpa", fpa)
                .bind("fecha", f.fac_fecha)
                .bind("monto", num::redondearMonto(p.monto))
                .bind("mon", p.mon_codigo.trimmed())
                .bind("tasa", p.tasa)
                .bind("pcargo", p.porcientoCargo)
                .bind("cargo", cargo)
                .bind("pitbis", p.porcientoItbis)
                .bind("itbis", itbis)
                .bind("item", item);
            if (u.exec() == 0) {
                db::Query i(c);
                i.sql("insert into facturas_formas_pago (cia_codigo, loc_codigo, tdo_codigo,")
                    .sql("       fac_codigo, fpa_item, fpa_codigo, fac_fecha, fpa_monto,")
                    .sql("       mon_codigo, mon_tasa, fpa_porciento_cargo, fpa_monto_cargo,")
                    .sql("       fpa_porciento_itbis, fpa_monto_itbis, fpa_estado)")
                    .sql("values (:cia, :loc, :tdo, :num, :item, :fpa, :fecha, :monto, :mon,")
                    .sql("        :tasa, :pcargo, :cargo, :pitbis, :itbis, 'P')")
                    .bind("cia", gs_cia_codigo)
                    .bind("loc", gs_loc_codigo)
                    .bind("tdo", f.tdo_codigo)
                    .bind("num", f.fac_codigo)
                    .bind("item", item)
                    .bind("fpa", fpa)
                    .bind("fecha", f.fac_fecha)
                    .bind("monto", num::redondearMonto(p.monto))
                    .bind("mon", p.mon_codigo.trimmed())
                    .bind("tasa", p.tasa)
                    .bind("pcargo", p.porcientoCargo)
                    .bind("cargo", cargo)
                    .bind("pitbis", p.porcientoItbis)
                    .bind("itbis", itbis)
                    .exec();
            }
            // A cash-desk line that exists keeps who took it, where and when.
            db::Query cu(c);
            cu.sql("update cuadre_caja_detalle set fpa_codigo = :fpa, trs_monto = :monto,")
                .sql("       mon_codigo = :mon, mon_tasa = :tasa, ccd_estado = 'A',")
                .sql("       ccd_turno = '1', cliente_suplidor_beneficiario = :clt");
            clave(cu, f, "trs_numero").sql("   and ccd_item = :item");
            cu.bind("fpa", fpa)
                .bind("monto", num::redondearMonto(p.monto))
                .bind("mon", p.mon_codigo.trimmed())
                .bind("tasa", p.tasa)
                .bind("clt", f.clt_nombres)
                .bind("item", item);
            if (cu.exec() == 0) {
                db::Query i(c);
                i.sql("insert into cuadre_caja_detalle (cia_codigo, loc_codigo, tdo_codigo,")
                    .sql("       trs_numero, ccd_item, usr_codigo, caj_codigo, trs_fecha, trs_hora,")
                    .sql("       fpa_codigo, trs_monto, mon_codigo, mon_tasa, ccd_estado,")
                    .sql("       ccd_turno, cliente_suplidor_beneficiario)")
                    .sql("values (:cia, :loc, :tdo, :num, :item, :usr, :caj, :fecha, :hora,")
                    .sql("        :fpa, :monto, :mon, :tasa, 'A', '1', :clt)")
                    .bind("cia", gs_cia_codigo)
                    .bind("loc", gs_loc_codigo)
                    .bind("tdo", f.tdo_codigo)
                    .bind("num", f.fac_codigo)
                    .bind("item", item)
                    .bind("usr", gs_usr_codigo)
                    .bind("caj", f.caj_codigo)
                    .bind("fecha", f.fac_fecha)
                    .bind("hora", hora)
                    .bind("fpa", fpa)
                    .bind("monto", num::redondearMonto(p.monto))
                    .bind("mon", p.mon_codigo.trimmed())
                    .bind("tasa", p.tasa)
                    .bind("clt", f.clt_nombres)
                    .exec();
            }
        }
        db::Query b(c);
        b.sql("delete from facturas_formas_pago");
        clave(b, f, "fac_codigo").sql("   and fpa_item > :item").bind("item", item).exec();
        db::Query bc(c);
        bc.sql("delete from cuadre_caja_detalle");
        clave(bc, f, "trs_numero").sql("   and ccd_item > :item").bind("item", item).exec();
        tr.commit();
    } catch (const db::Error& e) {
        ui::mostrarError(kCancelado + e.text());
        return false;
    }
    return true;
}

}  // namespace formaspago
