// The point of sale's held sales: the list of sales on hold and a held sale read back.

#include "pos/ventapos.h"

#include <QFile>
#include <QScopeGuard>
#include <QTextStream>
#include <cmath>

#include "core/context/globals.h"
#include "core/cuadrecontable.h"
#include "core/itbis.h"
#include "core/movimientoscaja.h"
#include "inventory/articulos_reglas.h"
#include "inventory/precios_reglas.h"
#include "invoicing/estadofactura.h"
#include "invoicing/financiamiento.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/posteofactura.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "pos/tarjetapvta.h"
#include "pos/ventapos_comun.h"

namespace pvta {

// The newest sale comes first. Two sales of the same date go by the higher fac_codigo, so 120
// comes before 119, and tdo_codigo settles what is left because different document types may share
// a number. With nothing on hold the list is empty.
QList<db::Row> VentasRetenidas(db::Connection& c)
{
    db::Query q(c);
    q.sql("select tdo_codigo, fac_codigo, fac_fecha, clt_nombres, fac_neto from facturas")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and fac_estado = 'H'")
        .sql(" order by fac_fecha desc, fac_codigo desc, tdo_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .open();
    return q.rows();
}

// Answers false both when the invoice does not exist and when it exists in another state, so a
// caller cannot tell the two apart from the result. It reads only the state, which makes it a
// cheaper check than LeerVentaPvta.
bool EsRetenida(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo)
{
    db::Query q(c);
    q.sql("select fac_estado from facturas where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and fac_codigo = :fac")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed().toUpper())
        .bind("fac", fac_codigo);
    const db::Row r = primeraFila(q);
    return !r.isEmpty() && r.str("fac_estado").trimmed().toUpper() == "H";
}

// Puts a sale together from its header, lines, cash customer data, financing plan, applied
// advances and payments. Only a missing header gives nullopt; the other parts may be absent. The
// state is not a condition, so a sale that is not on hold is read as well, and the caller must
// look at retenida.
std::optional<VentaPvta> LeerVentaPvta(db::Connection& c, const QString& tdo_codigo,
                                       qint64 fac_codigo)
{
    // Normalised once and used for the queries and the helpers below, so " fa " and "FA" reach the
    // same invoice and the result carries the clean code.
    const QString tdo = tdo_codigo.trimmed().toUpper();
    db::Query q(c);
    q.sql("select * from facturas where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and fac_codigo = :fac")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("fac", fac_codigo);
    const db::Row h = primeraFila(q);
    // Leaves before the remaining queries, which would have no invoice to belong to.
    if (h.isEmpty()) return std::nullopt;
    VentaPvta v;
    v.tdo_codigo = tdo;
    v.fac_codigo = fac_codigo;
    v.fecha = h.date("fac_fecha");
    v.clt_codigo = h.str("clt_codigo").trimmed();
    v.cliente = h.str("clt_nombres").trimmed();
    v.ven_codigo = h.str("ven_codigo").trimmed();
    v.caj_codigo = h.str("caj_codigo").trimmed();
    v.ncf_codigo = h.str("ncf_codigo").trimmed();
    v.fac_ncf = h.str("fac_ncf").trimmed();
    v.recibido = h.dbl("fac_monto_recibido");
    v.devuelto = h.dbl("fac_monto_devuelto");
    v.estado = h.str("fac_estado").trimmed().toUpper();
    // Relies on estado being trimmed and in upper case already.
    v.retenida = v.estado == "H";
    db::Query d(c);
    // The left join keeps a line whose article has no row in articulos; an inner join would drop
    // it from the sale. Descriptions and flags come from the article as it is now, quantities and
    // amounts from the stored line.
    d.sql("select d.*, a.art_descripcion, a.art_referencia, a.art_controla_existencia,")
        .sql("       a.art_ind_impuesto, a.art_porciento_itbis, a.art_aplica_descuento,")
        .sql("       a.art_comision")
        .sql("  from facturas_detalle d")
        .sql("  left join articulos a on a.cia_codigo = d.cia_codigo")
        .sql("   and a.tpi_codigo = d.tpi_codigo and a.art_codigo = d.art_codigo")
        .sql(" where d.cia_codigo = :cia and d.loc_codigo = :loc")
        .sql("   and d.tdo_codigo = :tdo and d.fac_codigo = :fac")
        .sql(" order by d.dfa_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("fac", fac_codigo)
        .open();
    for (const db::Row& r : d.rows()) {
        LineaPvta l;
        l.art_codigo = r.str("art_codigo").trimmed();
        l.descripcion = r.str("art_descripcion");
        l.referencia = r.str("art_referencia");
        l.cantidad = r.dbl("dfa_cantidad");
        // The two prices differ by the tax: precio takes the column with ITBIS, precioSinItbis the
        // plain dfa_precio.
        l.precio = r.dbl("dfa_precio_itbis");
        l.precioSinItbis = r.dbl("dfa_precio");
        l.pdescuento = r.dbl("dfa_pdescuento");
        l.sar_codigo = r.str("sar_codigo").trimmed();
        l.unm_codigo = r.str("unm_codigo").trimmed();
        // The amounts are copied as stored, not worked out again from price and quantity, so a
        // later price change does not alter a recalled sale.
        l.bruto = r.dbl("dfa_bruto");
        l.descuento = r.dbl("dfa_descuento");
        l.subtotal = r.dbl("dfa_subtotal");
        l.impuesto = r.dbl("dfa_impuesto");
        l.neto = r.dbl("dfa_neto");
        l.costo = r.dbl("dfa_costo_unitario");
        // The flags are reduced to exactly "S" or "N" whatever form the column holds.
        l.controlaExistencia = si(r.str("art_controla_existencia")) ? "S" : "N";
        l.indImpuesto = si(r.str("art_ind_impuesto")) ? "S" : "N";
        // The commission is the one kept on the line, not the article's current art_comision.
        l.comision = r.dbl("ven_comision");
        l.lin_codigo = r.str("lin_codigo").trimmed();
        l.sbl_codigo = r.str("sbl_codigo").trimmed();
        l.comentario = r.str("dfa_comentario");
        // A recalled line keeps the rate it was sold at.
        l.porcientoItbis = r.dbl("dfa_porciento_itbis");
        l.aplicaDescuento = si(r.str("art_aplica_descuento")) ? "S" : "N";
        v.lineas << l;
    }
    // The sum must run before the header amounts are assigned, since it replaces the whole of
    // totales. If the lines add up to 99.99 and the header holds 100.00, neto ends as 100.00.
    v.totales = SumarTotalesPvta(v.lineas);
    // The printed and stored totals are the invoice's own.
    v.totales.bruto = h.dbl("fac_bruto");
    v.totales.descuento = h.dbl("fac_descuento");
    v.totales.subtotal = h.dbl("fac_subtotal");
    v.totales.impuesto = h.dbl("fac_impuesto");
    v.totales.neto = h.dbl("fac_neto");
    v.totales.costo = h.dbl("fac_costo");

    // Without such a record these five fields keep their initial values; the customer's name was
    // already taken from the header.
    if (const std::optional<ContadoPvta> k = LeerContadoPvta(c, tdo, fac_codigo)) {
        v.cedula = k->cedula;
        v.telefono = k->telefono;
        v.direccion = k->direccion;
        v.descripcion = k->descripcion;
        v.apodo = k->apodo;
    }
    v.pro_codigo = h.str("pro_codigo").trimmed();
    v.sec_codigo = h.str("sec_codigo").trimmed();

    db::Query p(c);
    p.sql("select * from facturas_desglose where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and fac_codigo = :fac")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("fac", fac_codigo);
    const db::Row plan = primeraFila(p);
    // A sale without a financing row leaves plan at its initial value.
    if (!plan.isEmpty()) v.plan = factura::DeFila<factura::PlanFinanciamiento>(plan);

    db::Query a(c);
    // The invoice is matched through the two _referencia columns; the row's own tdo_codigo and
    // cxc_codigo only give the order.
    a.sql("select * from anticipo_aplicado where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo_referencia = :tdo and cxc_codigo_referencia = :fac")
        .sql(" order by tdo_codigo, cxc_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("fac", fac_codigo)
        .open();
    for (const db::Row& r : a.rows()) v.anticipos << factura::DeFila<factura::AnticipoAplicado>(r);

    v.pagos = PagosVentaPvta(c, tdo, fac_codigo);
    return v;
}

// Normalises the document type itself, so it can be called on its own as well as from
// LeerVentaPvta. Payments in state 'N' or 'R' are left out. The coalesce keeps those with a null
// state: in SQL, null not in ('N', 'R') is not true and would lose the row.
QList<factura::FormaPago> PagosVentaPvta(db::Connection& c, const QString& tdo_codigo,
                                         qint64 fac_codigo)
{
    db::Query q(c);
    q.sql("select * from facturas_formas_pago where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and fac_codigo = :fac")
        .sql("   and coalesce(fpa_estado, '') not in ('N', 'R')")
        .sql(" order by fpa_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed().toUpper())
        .bind("fac", fac_codigo)
        .open();
    QList<factura::FormaPago> out;
    for (const db::Row& r : q.rows()) out << factura::DeFila<factura::FormaPago>(r);
    return out;
}

}  // namespace pvta
