#include "invoicing_variants/prefacturas_abiertas.h"

#include <QDebug>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "inventory/motorexistencias.h"
#include "invoicing/referencias_reglas.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace prefacturasabiertas {

namespace {

// The pro-formas closed by an invoice: pending, of the range's days and named by an invoice of
// their own company and location. `p` is the pro-forma header's name in the statement.
QString referenciadas(const QString& p)
{
    return "     and " + p + ".prf_estado = 'P' and " + p + ".prf_fecha >= :desde and " + p +
           ".prf_fecha < :hasta\n"
           "     and exists (select 1 from facturas fac where fac.cia_codigo = " + p +
           ".cia_codigo\n"
           "                    and fac.loc_codigo = " + p + ".loc_codigo\n"
           "                    and fac.tdo_codigo_referencia = " + p + ".tdo_codigo\n"
           "                    and fac.fac_codigo_referencia = " + p + ".prf_codigo)";
}

db::Query& rango(db::Query& q, const QDate& desde, const QDate& hasta)
{
    // Bound as days: a pro-forma stored with a date alone counts on its first day too, and the
    // whole last day counts, whatever the time the pro-forma was written at.
    return q.bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("desde", desde)
        .bind("hasta", hasta.addDays(1));
}

// Undoes what the authorisation of an annulled pro-forma did: each line of the inventory
// transaction written under its type and number moves back the way it came, the transaction and
// its lines become "R", and its cash-desk line leaves the count. A refusal of the stock engine
// throws and the caller's transaction rolls back.
void devolverAutorizacion(db::Connection& c, const QString& tdo, qint64 numero)
{
    db::Query tipo(c);
    tipo.sql("select tdo_entrada_salida from tipos_documentos")
        .sql(" where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo)
        .open();
    const bool entrada =
        !tipo.isEmpty() && tipo.str("tdo_entrada_salida").trimmed().toUpper() == "E";
    const auto clave = [&](db::Query& q) -> db::Query& {
        return q.sql(" where cia_codigo = :cia and loc_codigo = :loc")
            .sql("   and tdo_codigo = :tdo and tri_codigo = :num")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", tdo)
            .bind("num", numero);
    };
    db::Query l(c);
    l.sql("select alm_codigo, art_codigo, dti_cantidad from transacciones_inv_detalle");
    clave(l).sql("   and coalesce(dti_estado, '') <> 'R'").sql(" order by dti_item").open();
    QList<MovimientoVenta> movimientos;
    for (const db::Row& r : l.rows())
        movimientos << MovimientoVenta{.alm = r.str("alm_codigo").trimmed(),
                                       .art = r.str("art_codigo").trimmed(),
                                       .movimiento = entrada ? "S" : "E",
                                       .ado = false,
                                       .cantidad = r.dbl("dti_cantidad"),
                                       .controlar = true};
    for (const MovimientoVenta& m : movimientos) MoverExistenciaVenta(c, m);
    db::Query d(c);
    d.sql("update transacciones_inv_detalle set dti_estado = 'R'");
    clave(d).exec();
    db::Query h(c);
    h.sql("update transacciones_inv set tri_estado = 'R'");
    clave(h).exec();
    RechazarMovimientosCaja(c, {gs_cia_codigo, gs_loc_codigo, tdo, numero});
}

}  // namespace

int CerrarFacturadas(db::Connection& c, const QDate& desde, const QDate& hasta)
{
    if (!desde.isValid() || !hasta.isValid()) throw Rechazo(kNoRevisadas);
    try {
        db::Transaction t(c);
        db::Query d(c);
        d.sql("update prefacturas_detalle set dpf_estado = 'A'")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc")
            .sql("   and exists (select 1 from prefacturas prf")
            .sql("   where prf.cia_codigo = prefacturas_detalle.cia_codigo")
            .sql("     and prf.loc_codigo = prefacturas_detalle.loc_codigo")
            .sql("     and prf.tdo_codigo = prefacturas_detalle.tdo_codigo")
            .sql("     and prf.prf_codigo = prefacturas_detalle.prf_codigo")
            .sql(referenciadas("prf") + ")");
        rango(d, desde, hasta).exec();
        db::Query h(c);
        h.sql("update prefacturas set prf_estado = 'A'")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc")
            .sql(referenciadas("prefacturas"));
        const int cerradas = rango(h, desde, hasta).exec();
        t.commit();
        return cerradas;
    } catch (const db::Error& e) {
        qWarning() << "cierre de prefacturas facturadas:" << e.text();
        throw Rechazo(kNoRevisadas);
    }
}

QList<db::Row> Abiertas(db::Connection& c, const Criterio& k)
{
    if (!k.desde.isValid() || !k.hasta.isValid()) throw Rechazo(kNoRevisadas);
    referencias::CriterioPrefacturas r;
    r.desde = k.desde;
    r.hasta = k.hasta;
    r.tdo_codigo = k.tdo_codigo;
    r.clt_codigo = k.clt_codigo;
    r.desdeNumero = k.desdeNumero;
    r.hastaNumero = k.hastaNumero;
    r.abiertas = true;
    r.porNumero = true;
    return referencias::BuscarPrefacturas(c, r);
}

QString NoExistePrefactura(qint64 prf_codigo)
{
    return QString("No existe la pre-factura %1.").arg(prf_codigo);
}

void Anular(db::Connection& c, const QString& tdo_codigo, qint64 prf_codigo)
{
    db::Transaction t(c);
    const auto clave = [&](db::Query& q) -> db::Query& {
        return q.sql(" where cia_codigo = :cia and loc_codigo = :loc")
            .sql("   and tdo_codigo = :tdo and prf_codigo = :num")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", tdo_codigo)
            .bind("num", prf_codigo);
    };
    // Another workstation may have invoiced or annulled it since it was listed.
    db::Query h(c);
    h.sql("update prefacturas set prf_estado = 'R'");
    clave(h).sql("   and coalesce(prf_estado, '') not in ('A', 'R', 'N')");
    if (h.exec() == 0) {
        db::Query e(c);
        e.sql("select prf_estado from prefacturas");
        clave(e).open();
        if (e.isEmpty()) throw Rechazo(NoExistePrefactura(prf_codigo));
        throw Rechazo(e.str("prf_estado").trimmed().toUpper() == "A" ? kActualizada : kRechazada);
    }
    db::Query d(c);
    d.sql("update prefacturas_detalle set dpf_estado = 'R'");
    clave(d).exec();
    db::Query a(c);
    a.sql("select prf_indicador_autorizada from prefacturas");
    clave(a).open();
    if (!a.isEmpty() && a.str("prf_indicador_autorizada").trimmed().toUpper() == "S")
        devolverAutorizacion(c, tdo_codigo.trimmed(), prf_codigo);
    t.commit();
}

}  // namespace prefacturasabiertas
