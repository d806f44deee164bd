// The documents an invoice takes, closed by its save: merged pro-formas, and the quotation,
// order or pro-forma named as its reference.
#include "invoicing/grabarfactura_interno.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/cuadrecontable.h"
#include "core/cuotasplan.h"
#include "core/filaclave.h"
#include "core/movimientoscaja.h"
#include "core/textos.h"
#include "fiscal/ncf.h"
#include "invoicing/anticipos.h"
#include "invoicing/contablefactura.h"
#include "invoicing/desglosepagos.h"
#include "invoicing/referencias_reglas.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"

namespace grabacion_factura {

// Why a merged pro-forma can no longer be closed: the text its load gives.
QString prefacturaCerrada(db::Connection& c, const ClaveDocumento& k, const QString& tdo,
                          qint64 numero)
{
    db::Query q(c);
    q.sql("select prf_estado from prefacturas")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and prf_codigo = :prf")
        .bind("cia", k.cia_codigo)
        .bind("loc", k.loc_codigo)
        .bind("tdo", tdo)
        .bind("prf", numero)
        .open();
    if (q.isEmpty()) return referencias::kNoEncontrada;
    const QString estado = q.str("prf_estado").trimmed().toUpper();
    return estado == "R" || estado == "N" ? referencias::kPrefacturaRechazada
                                          : referencias::kPrefacturaFacturada;
}

// Closes a pro-forma the invoice takes, by its key (location loc): only while it is still
// pending, or when this same invoice closed it before (its re-save); one invoiced by another
// document or annulled since it was picked refuses the save. A merged one is marked invoiced.
void Escritura::cerrarPrefactura(db::Connection& c, const ClaveDocumento& k, const QString& loc,
                                 const QString& tdo, qint64 numero, bool fusionada)
{
    const QString donde =
        " where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo"
        "   and tdo_codigo = :tdo_prf and prf_codigo = :prf";
    db::Query u(c);
    u.sql(QString("update prefacturas set prf_estado = 'A',") +
          (fusionada ? " prf_indicador_facturada = 'S'," : ""))
        .sql("       tdo_codigo_factura = :tdo, numero_factura = :numero")
        .sql(donde)
        .sql("   and ((upper(trim(coalesce(prf_estado, ''))) not in ('A', 'R', 'N')")
        .sql("         and upper(trim(coalesce(prf_indicador_facturada, ''))) <> 'S')")
        .sql("        or (upper(trim(coalesce(prf_estado, ''))) = 'A'")
        .sql("            and tdo_codigo_factura = :tdo and numero_factura = :numero)");
    // A re-save of an invoice whose pro-forma was closed before it was named on it.
    if (existente_ && !fusionada)
        u.sql("        or (upper(trim(coalesce(prf_estado, ''))) = 'A'")
            .sql("            and coalesce(trim(tdo_codigo_factura), '') = ''))");
    else
        u.sql("       )");
    u.bind("tdo", k.tdo_codigo)
        .bind("numero", k.numero)
        .bind("cia_codigo", k.cia_codigo)
        .bind("loc_codigo", loc)
        .bind("tdo_prf", tdo)
        .bind("prf", numero);
    if (u.exec() < 1)
        throw Rechazo(
            prefacturaCerrada(c, {k.cia_codigo, loc, k.tdo_codigo, k.numero}, tdo, numero));
    db::Query d(c);
    d.sql("update prefacturas_detalle set dpf_estado = 'A'")
        .sql(donde)
        .bind("cia_codigo", k.cia_codigo)
        .bind("loc_codigo", loc)
        .bind("tdo_prf", tdo)
        .bind("prf", numero)
        .exec();
}

// The pro-formas merged into the invoice, then the source document named as reference (a
// quotation, a customer order or a pro-forma: each is closed, whichever it is).
void Escritura::origenes(db::Connection& c, const ClaveDocumento& k)
{
    for (const auto& [tdo, numero] : e_.prefacturasFusionadas)
        cerrarPrefactura(c, k, k.loc_codigo, tdo, numero, true);

    const factura::Encabezado& h = f_.encabezado;
    if (h.fac_codigo_referencia <= 0 || blanco(h.tdo_codigo_referencia)) return;
    const QString loc = blanco(gs_loc_codigo_referencia) ? gs_loc_codigo : gs_loc_codigo_referencia;
    db::Query p(c);
    p.sql("select 1 as hay from prefacturas");
    porFactura(p, {k.cia_codigo, loc, h.tdo_codigo_referencia, h.fac_codigo_referencia},
               "prf_codigo")
        .open();
    if (!p.isEmpty())
        cerrarPrefactura(c, k, loc, h.tdo_codigo_referencia, h.fac_codigo_referencia, false);
    const struct {
        const char* sentencia;
        const char* numero;
    } cierres[] = {
        {"update cotizaciones set cot_estado = 'A', cot_fecha_actualizada = :fecha", "cot_codigo"},
        {"update cotizaciones_detalle set dco_estado = 'A'", "cot_codigo"},
        {"update pedidos set ped_estado = 'A'", "ped_codigo"},
        {"update pedidos_detalle set dpe_estado = 'A'", "ped_codigo"},
    };
    for (const auto& cierre : cierres) {
        db::Query q(c);
        q.sql(cierre.sentencia);
        porFactura(q, {k.cia_codigo, loc, h.tdo_codigo_referencia, h.fac_codigo_referencia},
                   cierre.numero);
        if (QString(cierre.sentencia).contains(":fecha")) q.bind("fecha", h.fac_fecha);
        q.exec();
    }
}

}  // namespace grabacion_factura
