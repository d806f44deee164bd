/*
 * Posts a pending sales return. ActualizarDevolucionVenta locks the header, checks that everything
 * it needs exists, and only then activates the return and its ledger lines, credits the invoice's
 * receivables, notes the returned quantities on the invoice lines and moves the stock. The
 * invoice's document type decides whether receivables are credited; the return's own type decides
 * whether stock moves. The working company and location come from the globals, and cargarDueno
 * also sets there the company that holds the receivable, which may be another one. The steps share
 * one connection and must be committed together, which the installed callback does with its own
 * transaction.
 */
#include "invoicing/posteodevolucion.h"

#include <algorithm>
#include <cmath>

#include "core/context/errores.h"
#include "core/filaclave.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/context/seguridad.h"
#include "core/saldoscliente.h"
#include "inventory/articulos_reglas.h"
#include "inventory/motorexistencias.h"
#include "invoicing/conduces_reglas.h"
#include "invoicing/contablefactura.h"
#include "invoicing/devoluciones_reglas.h"
#include "platform/db/query.h"
#include "receivables/contablerecibo.h"

namespace {

// Flags are compared through this, so "s" and "S " both count as "S".
QString mayusDevolucion(const QString& s)
{
    return s.trimmed().toUpper();
}

// Rounds to cents, halves away from zero. The running sums below pass through it at every step so
// that binary fractions do not pile up: 0.1 + 0.2 becomes 0.3 again.
double redondear(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// A type that is not defined gives an empty row, and the caller decides what that means: the
// return's own type is required, the invoice's may be missing.
db::Row tipoDocumento(db::Connection& c, const QString& tdo)
{
    db::Query q(c, "select * from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo");
    q.bind("cia", gs_cia_codigo).bind("tdo", tdo.trimmed()).open();
    return q.isEmpty() ? db::Row() : q.row();
}

// Makes a flag of a missing row read as empty text, and so as not set.
QString col(const db::Row& r, const QString& columna)
{
    return r.isEmpty() ? QString() : r.str(columna);
}

// The returned sale's currency and rate (mon_codigo, mon_tasa); empty when the sale is gone.
db::Row monedaFactura(db::Connection& c, const db::Row& d)
{
    // The key is taken from the return's own row, with the referenced type and number. An empty
    // result is not an error: callers then book in local currency at rate 1.
    db::Query m(c);
    m.sql("select mon_codigo, mon_tasa from facturas")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and fac_codigo = :fac")
        .bind("cia", d.value("cia_codigo"))
        .bind("loc", d.value("loc_codigo"))
        .bind("tdo", d.str("tdo_codigo_referencia").trimmed())
        .bind("fac", d.integer("fac_codigo_referencia"))
        .open();
    return m.isEmpty() ? db::Row() : m.row();
}

// Company and location under which the invoice's receivable rows are kept; they equal the working
// ones unless the sale is financed outside.
struct Dueno {
    QString cia;
    QString loc;
};

// The receivable owner, left in the working context as the invoice posting leaves it.
Dueno cargarDueno(db::Connection& c)
{
    db::Query p(c, "select par_ind_tres_d from parametros_fac where cia_codigo = :cia");
    p.bind("cia", gs_cia_codigo).open();
    // A company without a parameter row counts as not using the external codes.
    const bool tresD = !p.isEmpty() && mayusDevolucion(p.str("par_ind_tres_d")) == "S";
    if (tresD) {
        const CodigosExternos e = LeerCodigosExternos(c, gs_loc_codigo, true);
        // The flag takes what LeerCodigosExternos reports for this location, not simply true
        // because the company parameter is on.
        gb_ind_tres_d = e.tresD;
        gs_cia_codigo_externa = e.cia;
        gs_loc_codigo_externa = e.loc;
        gs_clt_codigo_externo = e.clt;
    } else {
        // All four globals are reset here, because values left by an earlier posting would
        // otherwise still point to another company.
        gb_ind_tres_d = false;
        gs_cia_codigo_externa = gs_cia_codigo;
        gs_loc_codigo_externa = gs_loc_codigo;
        gs_clt_codigo_externo.clear();
    }
    return {gs_cia_codigo_externa, gs_loc_codigo_externa};
}

// Credits the returned invoice's open instalments from the last back (the initial payment is
// never touched) and writes the credit document of the return; then the balances of the
// customers whose rows moved follow them. Instalments the sale left in the company that finances
// it give up, with what the return credits of them, the interest a receipt of the same amount
// would take, and the credit document there gets its accounting lines.
void acreditarFactura(db::Connection& c, const db::Row& d, const Dueno& dueno, const QString& cob)
{
    // Starts with the return's customer and gains the customer of each credited row, which can
    // differ from it. The same code may appear more than once.
    QStringList clientes{d.str("clt_codigo").trimmed()};
    const QString tdo = d.str("tdo_codigo").trimmed();
    const qint64 dev = d.integer("dev_codigo");
    const double credito = redondear(d.dbl("dev_neto"));
    // Only the company is compared: another location of the same company is not outside.
    const bool afuera = dueno.cia.trimmed() != gs_cia_codigo.trimmed();
    // Throughout the loop aplicado plus restante equals credito. With a credit of 1,000 and
    // instalments taking 600 and 300, they end at 900 and 100.
    double restante = credito;
    double aplicado = 0;
    double interes = 0;

    // Each element carries the receivable row, its balance as read and the part of the credit it
    // takes. The list is also needed after the loop to work out the credit in pesos.
    const QList<CuotaAcreditada> cuotas = CuotasAcreditadas(c, dueno.cia, dueno.loc, d.str("tdo_codigo_referencia"),
                                                            d.integer("fac_codigo_referencia"), credito, true);
    for (const CuotaAcreditada& a : cuotas) {
        const db::Row& r = a.fila;
        const double monto = a.monto;
        clientes << r.str("clt_codigo").trimmed();
        aplicado = redondear(aplicado + monto);
        restante = redondear(restante - monto);
        // Read before the row's balance falls: the credit that leaves it owing nothing takes all
        // that is left of its interest.
        QVariant percibido;
        // For a receivable in the working company percibido stays a null QVariant, so the detail
        // row stores null and not a zero interest.
        if (afuera) {
            const double parte = InteresCuotaRecibo(c, dueno.cia, dueno.loc, tdo, dev, r.str("tdo_codigo"),
                                                    r.integer("cxc_codigo"), r.str("pag_codigo"), monto, monto);
            interes = redondear(interes + parte);
            percibido = parte;
        }
        // The detail line hangs from the credit document (the return's type and number) and points
        // back to the instalment through the reference columns. It reuses the instalment's
        // cxc_item as its item number, which keeps the lines of one invoice apart.
        GuardarFilaPorClave(c, "transacciones_cxc_detalle",
                            {{"cia_codigo", r.value("cia_codigo")},
                             {"loc_codigo", r.value("loc_codigo")},
                             {"tdo_codigo", tdo},
                             {"cxc_codigo", dev},
                             {"dcc_item", r.value("cxc_item")},
                             {"dcc_fecha", r.value("cxc_fecha")},
                             {"dcc_monto", monto},
                             {"dcc_interes_percibido", percibido},
                             {"tdo_codigo_referencia", r.value("tdo_codigo")},
                             {"cxc_codigo_referencia", r.value("cxc_codigo")},
                             {"pag_codigo_referencia", r.value("pag_codigo")},
                             {"dcc_estado", "A"}},
                            {"cia_codigo", "loc_codigo", "tdo_codigo", "cxc_codigo", "dcc_item"});
        db::Query u(c);
        // The balance is written as a finished figure computed from the one read with the list:
        // 500 less 300 stores 200. It relies on the row not having changed since that read.
        u.sql("update transacciones_cxc set cxc_balance = :balance")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
            .sql("   and cxc_codigo = :fac and cxc_item = :item")
            .bind("balance", redondear(a.balance - monto))
            .bind("cia", r.value("cia_codigo"))
            .bind("loc", r.value("loc_codigo"))
            .bind("tdo", r.value("tdo_codigo"))
            .bind("fac", r.value("cxc_codigo"))
            .bind("item", r.value("cxc_item"))
            .exec();
    }

    // The return's credit is in its sale's currency, at the rate the sale was booked at.
    const db::Row m = monedaFactura(c, d);
    // Currency and rate are stored only when the sale names a currency other than the local one;
    // otherwise both columns are null.
    const bool extranjera = !m.isEmpty() && !m.str("mon_codigo").trimmed().isEmpty() &&
                            m.str("mon_codigo").trimmed() != gs_mon_codigo.trimmed();
    // The credit document is a single row, item 1, due on the day of the return. What the
    // instalments took is its paid amount and the rest its balance, so in the example above it
    // shows 900 paid and 100 still in the customer's favour. The invoice number goes in as its
    // reference.
    GuardarFilaPorClave(c, "transacciones_cxc",
                        {{"cia_codigo", dueno.cia},
                         {"loc_codigo", dueno.loc},
                         {"tdo_codigo", tdo},
                         {"cxc_codigo", dev},
                         {"cxc_item", 1},
                         {"clt_codigo", d.str("clt_codigo").trimmed()},
                         {"cob_codigo", cob},
                         {"cxc_referencia", QString::number(d.integer("fac_codigo_referencia"))},
                         {"cxc_fecha", d.value("dev_fecha")},
                         {"cxc_fecha_vence", d.value("dev_fecha")},
                         {"cxc_monto_original", credito},
                         {"cxc_monto_pagado", aplicado},
                         {"cxc_balance", restante},
                         {"mon_codigo", extranjera ? m.value("mon_codigo") : QVariant()},
                         {"mon_tasa", extranjera ? m.value("mon_tasa") : QVariant()},
                         {"cxc_estado", "A"}},
                        {"cia_codigo", "loc_codigo", "tdo_codigo", "cxc_codigo", "cxc_item"});
    // What the instalments did not take stays the customer's credit on this document there: the
    // whole credit comes off what that company owes the seller, in pesos as the seller takes it.
    if (afuera && credito > 0)
        GenerarDetalleContableDevolucionFinanciada(
            c, {dueno.cia, dueno.loc, tdo, dev},
            {gs_cia_codigo, gs_loc_codigo, d.str("tdo_codigo_referencia").trimmed(), d.integer("fac_codigo_referencia")},
            credito, PesosAcreditados(cuotas, credito, m.isEmpty() ? 1.0 : TasaFactura(m.str("mon_codigo"), m.dbl("mon_tasa"))),
            InteresDocumentoEnPesos(c, dueno.cia, dueno.loc, tdo, dev, d.str("tdo_codigo_referencia"),
                                    d.integer("fac_codigo_referencia"), interes),
            d.date("dev_fecha"));
    // Must come last, once the instalments and the credit document hold their final balances. It
    // works in the owner's company, where those rows were written.
    ActualizarSaldosClientes(c, dueno.cia, clientes);
}

// The returned quantities go onto the invoice's lines: each return line onto the invoice line it
// names (when that line holds its article), else onto the first line of its article, moving to
// delivered what the customer gave back of the still pending goods.
void anotarDevueltas(db::Connection& c, const db::Row& d, const QList<db::Row>& lineas)
{
    // Invoice lines are read in the working company even when the receivable is held elsewhere.
    // Null quantities become 0 so they can be added to, and the order by item defines which line
    // is the first of its article.
    db::Query q(c);
    q.sql("select dfa_item, art_codigo, coalesce(dfa_cantidad_devuelta, 0) as devuelta,")
        .sql("       coalesce(dfa_pendientes, 0) as pendientes,")
        .sql("       coalesce(dfa_entregadas, 0) as entregadas")
        .sql("  from facturas_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and fac_codigo = :fac order by dfa_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", d.str("tdo_codigo_referencia").trimmed())
        .bind("fac", d.integer("fac_codigo_referencia"))
        .open();
    // Working copy of an invoice line. Quantities build up here, so two return lines that fall on
    // the same invoice line add together before anything is written.
    struct Linea {
        qint64 item;
        QString art;
        double devuelta, pendientes, entregadas;
        bool cambio = false;
    };
    QList<Linea> factura;
    for (const db::Row& r : q.rows())
        factura.append({r.integer("dfa_item"), r.str("art_codigo").trimmed(), r.dbl("devuelta"),
                        r.dbl("pendientes"), r.dbl("entregadas")});
    for (const db::Row& l : lineas) {
        const QString art = l.str("art_codigo").trimmed();
        // A null reference becomes 0, which the first search never matches, so such a line goes
        // straight to the search by article.
        const qint64 item = l.isNull("dfa_item") ? 0 : l.integer("dfa_item");
        auto it = std::find_if(factura.begin(), factura.end(), [&](const Linea& f) {
            return item > 0 && f.item == item && f.art.compare(art, Qt::CaseInsensitive) == 0;
        });
        if (it == factura.end())
            it = std::find_if(factura.begin(), factura.end(), [&](const Linea& f) {
                return f.art.compare(art, Qt::CaseInsensitive) == 0;
            });
        // A returned article that is on none of the invoice's lines is passed over; the posting
        // goes on.
        if (it == factura.end()) continue;
        it->devuelta += l.dbl("dde_cantidad");
        // Delivered may not stay below returned. With 2 delivered, 3 pending and 4 returned, the
        // gap of 2 moves across, leaving 4 delivered and 1 pending; their sum stays 5. If 4 were
        // already delivered, nothing would move.
        if (it->entregadas < it->devuelta) {
            const double e = it->devuelta - it->entregadas;
            it->pendientes -= e;
            it->entregadas += e;
        }
        it->cambio = true;
    }
    // Each touched line is updated once with its final totals; untouched lines are not written.
    for (const Linea& f : factura) {
        if (!f.cambio) continue;
        db::Query u(c);
        u.sql("update facturas_detalle set dfa_cantidad_devuelta = :devuelta,")
            .sql("       dfa_pendientes = :pendientes, dfa_entregadas = :entregadas")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
            .sql("   and fac_codigo = :fac and dfa_item = :item")
            .bind("devuelta", f.devuelta)
            .bind("pendientes", f.pendientes)
            .bind("entregadas", f.entregadas)
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", d.str("tdo_codigo_referencia").trimmed())
            .bind("fac", d.integer("fac_codigo_referencia"))
            .bind("item", f.item)
            .exec();
    }
}

// The goods come back: the inventory transaction under the return's key and one stock movement
// per line of an article that keeps stock. An entry takes each line in at the cost its ledger
// lines book (its sale's cost, in pesos at the sale's rate), not at today's average, so the stock
// and its inventory account move together.
void entradaExistencia(db::Connection& c, const db::Row& d, const QList<db::Row>& lineas,
                       const QString& movimiento)
{
    const db::Row f = monedaFactura(c, d);
    // A sale that is gone, like one in local currency without a row to read, is valued at rate 1,
    // so the line costs are taken as pesos.
    const double tasa = f.isEmpty() ? 1.0 : TasaFactura(f.str("mon_codigo"), f.dbl("mon_tasa"));
    // Refreshed in the global at each posting, so the movements below follow the current setting
    // and not one left from earlier work.
    gb_controlar_existencia_pos = ControlaExistenciaVentas(c);
    const QString tdo = d.str("tdo_codigo").trimmed();
    const qint64 dev = d.integer("dev_codigo");
    // Date and time come from one reading of the server's clock, so they cannot fall on different
    // sides of midnight.
    const QDateTime ahora = MomentoServidor(c);
    // The costs are stored as the return holds them; conversion to pesos is applied only to the
    // stock valuation further down.
    GuardarFilaPorClave(c, "transacciones_inv",
                        {{"cia_codigo", gs_cia_codigo},
                         {"loc_codigo", gs_loc_codigo},
                         {"tdo_codigo", tdo},
                         {"tri_codigo", dev},
                         {"tri_fecha", d.value("dev_fecha")},
                         {"alm_codigo", d.value("alm_codigo")},
                         {"tri_costo_bruto", d.dbl("dev_costo")},
                         {"tri_costo_neto", d.dbl("dev_costo")},
                         {"fecha_add", ahora.date()},
                         {"hora_add", ahora.time().toString("hh:mm:ss")},
                         {"tri_estado", "A"}},
                        {"cia_codigo", "loc_codigo", "tdo_codigo", "tri_codigo"});
    // Stock rows in key order, as the invoice posting takes them, so postings do not deadlock.
    QList<db::Row> orden = lineas;
    // The separator keeps warehouse and article apart: without it "1" with "23" and "12" with "3"
    // would compare as equal. The sort is stable, so lines of the same warehouse and article keep
    // their item order.
    std::stable_sort(orden.begin(), orden.end(), [](const db::Row& a, const db::Row& b) {
        return a.str("alm_codigo_detalle") + '\x01' + a.str("art_codigo") <
               b.str("alm_codigo_detalle") + '\x01' + b.str("art_codigo");
    });
    for (const db::Row& l : orden) {
        // An assembled article goes through even when it does not keep stock itself; only lines
        // with neither flag are skipped, and those get no inventory detail either.
        if (mayusDevolucion(l.str("art_controla_existencia")) != "S" &&
            mayusDevolucion(l.str("art_ind_ensamblado")) != "S")
            continue;
        const QString unm = l.str("unm_codigo").trimmed();
        const QString base = l.str("unm_articulo").trimmed();
        // The factor stays 1 when the line has no unit or uses the article's own, so no conversion
        // needs to be defined for them.
        double factor = 1;
        if (!unm.isEmpty() && unm.compare(base, Qt::CaseInsensitive) != 0) {
            factor = FactorConversion(c, unm, base);
            // A factor of zero or less means no usable conversion. Throwing stops the whole
            // return, not just this line, so the caller's commit is not reached.
            if (factor <= 0) throw ErrorMovimiento(kConversionesNoDefinidas);
        }
        // The quantity is expressed in the article's base unit, because stock is kept in that unit
        // whatever unit the line was returned in.
        const MovimientoVenta m{.alm = l.str("alm_codigo_detalle").trimmed(),
                                .art = l.str("art_codigo"),
                                .movimiento = movimiento,
                                .ado = false,
                                .cantidad = CantidadEnBase(l.dbl("dde_cantidad"), factor),
                                .controlar = gb_controlar_existencia_pos};
        // The order of the tests matters: the valued entry is tried only for movement "E", and the
        // plain movement runs for any other movement or when the valued one reports false.
        if (movimiento != "E" ||
            !MoverExistenciaVentaValorada(c, m, CostoLineaEnPesos(l.dbl("dde_costo_total"), tasa)))
            MoverExistenciaVenta(c, m);
        // The detail keeps the line's own unit and quantity, unlike the stock movement, and the
        // item number of the return line, so the two can be matched one to one.
        GuardarFilaPorClave(c, "transacciones_inv_detalle",
                            {{"cia_codigo", gs_cia_codigo},
                             {"loc_codigo", gs_loc_codigo},
                             {"tdo_codigo", tdo},
                             {"tri_codigo", dev},
                             {"dti_item", l.value("dde_item")},
                             {"dti_fecha", l.value("dde_fecha")},
                             {"alm_codigo", l.value("alm_codigo_detalle")},
                             {"alm_destino", QString()},
                             {"tpi_codigo", l.value("tpi_codigo")},
                             {"art_codigo", l.value("art_codigo")},
                             {"unm_codigo", l.value("unm_codigo")},
                             {"dti_cantidad", l.dbl("dde_cantidad")},
                             {"dti_costo_unitario", l.dbl("dde_costo_unitario")},
                             {"dti_costo_total", l.dbl("dde_costo_total")},
                             {"dti_costo_neto", l.dbl("dde_costo_total")},
                             {"dti_monto_descuento", 0.0},
                             {"dti_monto_itbis", 0.0},
                             {"dti_estado", "A"}},
                            {"cia_codigo", "loc_codigo", "tdo_codigo", "tri_codigo", "dti_item"});
    }
}

}  // namespace

// Opens no transaction of its own: the caller must hold one, since the lock and all the writes
// have to end together. Throws RechazoProceso when the return cannot be posted.
void ActualizarDevolucionVenta(db::Connection& c, const QString& tdo_codigo, qint64 dev_codigo)
{
    const QString tdo = tdo_codigo.trimmed();
    // Runs first so that the external globals are already right for the helpers called later; it
    // changes them even if the return is then refused.
    const Dueno dueno = cargarDueno(c);

    // Taken only while pending, under a lock held to the caller's commit, so a second posting
    // of the same return finds nothing to post.
    db::Query h(c);
    h.sql("select * from devoluciones_ventas")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and dev_codigo = :dev and dev_estado = 'P'")
        .sql(c.dialect().forUpdate())
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("dev", dev_codigo)
        .open();
    // A number that does not exist and a return that is no longer pending give the same refusal.
    if (h.isEmpty()) throw RechazoProceso(kDevolucionNoActualizable);
    const db::Row d = h.row();

    const db::Row tipo = tipoDocumento(c, tdo);
    db::Query p(c, "select par_cob_codigo from parametros_cxc where cia_codigo = :cia");
    p.bind("cia", gs_cia_codigo).open();
    db::Query l(c);
    // The inner join brings each article's base unit and stock flags along with the line, so a
    // line counts only if its article exists under the same company and type. Null quantities and
    // costs read as 0.
    l.sql("select d.dde_item, d.dfa_item, d.dde_fecha, d.alm_codigo as alm_codigo_detalle,")
        .sql("       d.tpi_codigo,")
        .sql("       d.art_codigo, d.unm_codigo, coalesce(d.dde_cantidad, 0) as dde_cantidad,")
        .sql("       coalesce(d.dde_costo_unitario, 0) as dde_costo_unitario,")
        .sql("       coalesce(d.dde_costo_total, 0) as dde_costo_total,")
        .sql("       a.unm_codigo as unm_articulo, a.art_controla_existencia,")
        .sql("       a.art_ind_ensamblado")
        .sql("  from devoluciones_ventas_detalle d")
        .sql("  join articulos a on a.cia_codigo = d.cia_codigo and a.tpi_codigo = d.tpi_codigo")
        .sql("   and a.art_codigo = d.art_codigo")
        .sql(" where d.cia_codigo = :cia and d.loc_codigo = :loc and d.tdo_codigo = :tdo")
        .sql("   and d.dev_codigo = :dev order by d.dde_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("dev", dev_codigo)
        .open();
    // A return without its type, its collector parameters or any line is not one to post.
    if (tipo.isEmpty() || p.isEmpty() || l.isEmpty())
        throw RechazoProceso(kDevolucionNoActualizable);
    // All the checks are behind this point; the first write comes after it.
    const QList<db::Row> lineas = l.rows();

    // One set of values serves the three statements below, so each of them must use all four names
    // and no others.
    const QVariantHash clave{
        {"cia", gs_cia_codigo}, {"loc", gs_loc_codigo}, {"tdo", tdo}, {"dev", dev_codigo}};
    // The return's ledger lines sit in the same table as the invoices', with the return's number
    // in fac_codigo; the return's type in the key is what tells them apart.
    for (const char* sql :
         {"update devoluciones_ventas set dev_estado = 'A' where cia_codigo = :cia"
          " and loc_codigo = :loc and tdo_codigo = :tdo and dev_codigo = :dev",
          "update devoluciones_ventas_detalle set dde_estado = 'A' where cia_codigo = :cia"
          " and loc_codigo = :loc and tdo_codigo = :tdo and dev_codigo = :dev",
          "update facturas_detalle_contable set tdc_estado = 'A' where cia_codigo = :cia"
          " and loc_codigo = :loc and tdo_codigo = :tdo and fac_codigo = :dev"}) {
        db::Query u(c, sql);
        for (auto it = clave.begin(); it != clave.end(); ++it) u.bind(it.key(), it.value());
        u.exec();
    }

    // Looks at the type of the invoice being returned: if it touched neither receivables nor
    // notes, there is nothing to credit. A type that cannot be found counts as touching neither.
    const db::Row tipoFactura = tipoDocumento(c, d.str("tdo_codigo_referencia"));
    if (mayusDevolucion(col(tipoFactura, "tdo_afecta_cxc")) == "S" ||
        mayusDevolucion(col(tipoFactura, "tdo_afecta_pagares")) == "S")
        acreditarFactura(c, d, dueno, p.str("par_cob_codigo").trimmed());

    // Done for every posted return, whatever the two document types say about receivables or
    // stock.
    anotarDevueltas(c, d, lineas);
    // The return type's direction flag is passed on as the movement, and "E" is the value that
    // brings goods in at their sale cost.
    if (mayusDevolucion(tipo.str("tdo_afecta_existencia")) == "S")
        entradaExistencia(c, d, lineas, mayusDevolucion(tipo.str("tdo_entrada_salida")));
}

void InstalarActualizacionDevolucionVenta()
{
    // Fills the function slot that ActualizacionDevolucionVenta returns by reference, so callers
    // can post through it without depending on this code directly. Installing again simply
    // replaces the function.
    ActualizacionDevolucionVenta() = [](db::Connection& c, const QString& tdo, qint64 numero) {
        // The transaction wraps the whole posting, and an exception leaves before commit is
        // reached, so a return refused halfway does not stay partly posted.
        db::Transaction t(c);
        ActualizarDevolucionVenta(c, tdo, numero);
        t.commit();
    };
}
