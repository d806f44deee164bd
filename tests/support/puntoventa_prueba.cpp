/*
 * Prepares the rows, globals and layout file a point-of-sale test needs, and turns plain test
 * structs into sales ready to save. The set-up functions add the rows that are missing and then
 * update them to the values asked for, so a second call adjusts the same rows. ventaPvta works in
 * memory: it fills the context, prices each line, adds up the totals and numbers the payments;
 * grabarVentaPvta then saves the result with that same context. puestoVenta sets the logged-in
 * user, which ventaPvta copies into each payment, so it has to run before the sale is built.
 */
#include "support/puntoventa_prueba.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include "core/context/globals.h"
#include "core/maestros.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/system/system.h"
#include "support/datos.h"

namespace prueba {

namespace {

QString sn(bool b)
{
    return b ? QStringLiteral("S") : QStringLiteral("N");
}

// Adds the user when missing, then sets the given columns in either case; an existing user keeps
// the others. `columnas` must not be empty, or the update would have no set list, and its keys
// must be real column names, as they become part of the SQL.
void usuario(db::Connection& c, const QString& codigo, const QVariantHash& columnas)
{
    db::Query n(c, "select count(*) as n from usuarios where usr_codigo = :u");
    n.bind("u", codigo).open();
    if (n.integer("n") == 0) {
        // The next free id: 1 on an empty table, 8 when the highest is 7.
        db::Query m(c, "select coalesce(max(usuarioid), 0) + 1 as n from usuarios");
        m.open();
        insertarFila(c, "usuarios",
                     {{"usr_codigo", codigo},
                      {"usuarioid", m.integer("n")},
                      {"usr_nombre", codigo},
                      {"usr_estado", "A"}});
    }
    QStringList sets;
    db::Query u(c);
    // Each key serves as column and as parameter name, as in "usr_borra_item = :usr_borra_item",
    // so the arbitrary order of the hash does not matter. A key called "u" would clash with the
    // user code bound below.
    for (auto it = columnas.cbegin(); it != columnas.cend(); ++it) {
        sets << it.key() + " = :" + it.key();
        u.bind(it.key(), it.value());
    }
    u.sql("update usuarios set " + sets.join(", ") + " where usr_codigo = :u").bind("u", codigo).exec();
}

}  // namespace

void puestoVenta(db::Connection& c, const PuestoVenta& p)
{
    // The update below changes nothing unless the company's row is there.
    siFalta(c, "parametros_fac", {{"cia_codigo", p.cia}});
    db::Query par(c);
    par.sql("update parametros_fac set par_tdo_codigo = :tdo, par_clt_codigo = :clt,")
        .sql("       par_ven_codigo = :ven, caj_codigo = :caj, par_cpa_codigo = :cpa,")
        .sql("       par_iniciales_pvta = :ini")
        .sql(" where cia_codigo = :cia")
        .bind("tdo", p.tdo)
        .bind("clt", p.clt)
        .bind("ven", p.ven)
        .bind("caj", p.caja)
        .bind("cpa", p.cpa)
        .bind("ini", sn(p.inicialesPvta))
        .bind("cia", p.cia)
        .exec();
    // An existing customer is left as it is; only a missing one is made, under the name CONTADO.
    if (!ExisteRegistro(c, "clientes", {"cia_codigo", "clt_codigo"}, {p.cia, p.clt}))
        cliente(c, p.clt, "CONTADO", p.cia);
    siFalta(c, "vendedores", {{"cia_codigo", p.cia}, {"ven_codigo", p.ven}}, {{"ven_nombre", "VENDEDOR"}});
    siFalta(c, "condiciones_pago", {{"cia_codigo", p.cia}, {"cpa_codigo", p.cpa}},
            {{"cpa_descripcion", "CONTADO"}});
    requisitosPosteoPvta(c, p.cia);
    // Opens the default desk and the user's own, which is skipped when empty. The update follows
    // siFalta so that a desk already there also ends up active, with the shift and document type
    // asked for. Naming the same desk twice does no harm.
    for (const QString& caja : {p.caja, p.cajaUsuario}) {
        if (caja.isEmpty()) continue;
        siFalta(c, "caja", {{"cia_codigo", p.cia}, {"loc_codigo", p.loc}, {"caj_codigo", caja}});
        db::Query k(c);
        k.sql("update caja set caj_estado = 'A', caj_turno = :turno, tdo_codigo = :tdo")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and caj_codigo = :caj")
            .bind("turno", p.turno)
            .bind("tdo", p.tdoCaja)
            .bind("cia", p.cia)
            .bind("loc", p.loc)
            .bind("caj", caja)
            .exec();
    }
    if (!p.vendedorUsuario.isEmpty())
        siFalta(c, "vendedores", {{"cia_codigo", p.cia}, {"ven_codigo", p.vendedorUsuario}},
                {{"ven_nombre", "VENDEDOR PROPIO"}});
    // Globals outlive the call, so both are set every time: an empty user clears whoever was
    // logged in before. `cajero` is true by default, yet without a user gb_usr_cajero still ends
    // up false.
    gs_usr_codigo = p.usuario;
    gb_usr_cajero = !p.usuario.isEmpty() && p.cajero;
    if (!p.usuario.isEmpty())
        usuario(c, p.usuario,
                {{"usr_ind_cajero", sn(p.cajero)},
                 {"usr_modifica_precio", sn(p.modificaPrecio)},
                 {"usr_borra_item", sn(p.borraItem)},
                 {"usr_descuento_venta", p.descuentoVenta},
                 {"caj_codigo", p.cajaUsuario},
                 {"ven_codigo", p.vendedorUsuario}});
    // Removed even when no layout is asked for, so a file from an earlier call cannot affect this
    // one.
    const QString archivo = QDir(sys::fixedBaseFolder()).filePath("articulopesado.txt");
    QFile::remove(archivo);
    // One number per line, in the order code, quantity, position: the defaults write 7, 3 and 1.
    if (p.pesado) {
        QDir().mkpath(sys::fixedBaseFolder());
        QFile f(archivo);
        if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
            QTextStream out(&f);
            out << p.pesado->codigo << "\n" << p.pesado->cantidad << "\n" << p.pesado->posicion << "\n";
        }
    }
}

// Writes the rights through usuario and reads the whole row back, so the result also carries the
// columns not set here. The logged-in user does not change.
db::Row supervisorVenta(db::Connection& c, const QString& codigo, bool modificaPrecio,
                        bool borraItem, double descuentoVenta)
{
    usuario(c, codigo,
            {{"usr_modifica_precio", sn(modificaPrecio)},
             {"usr_borra_item", sn(borraItem)},
             {"usr_descuento_venta", descuentoVenta}});
    db::Query q(c, "select * from usuarios where usr_codigo = :u");
    q.bind("u", codigo).open();
    return q.rows().value(0);
}

// tipoDocumento makes the type with its counter; the update then turns on the receivables,
// promissory note, NCF, cash count and stock flags. It must come second, as it needs the row to
// exist.
void tipoFinanciado(db::Connection& c, const QString& tdo, const QString& ncf_codigo, int secuencia,
                    const QString& cia)
{
    tipoDocumento(c, {.tdo = tdo, .tipo = "FT", .entradaSalida = "S", .secuencia = secuencia});
    db::Query t(c);
    t.sql("update tipos_documentos set tdo_afecta_cxc = 'S', tdo_afecta_pagares = 'S',")
        .sql("       tdo_presentar_desglose = 'N', tdo_ind_ncf = 'S', tdo_ind_cuadre_caja = 'S',")
        .sql("       tdo_afecta_existencia = 'S', ncf_codigo = :ncf")
        .sql(" where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("ncf", ncf_codigo)
        .bind("cia", cia)
        .bind("tdo", tdo)
        .exec();
}

void requisitosPosteoPvta(db::Connection& c, const QString& cia)
{
    siFalta(c, "condiciones_pago", {{"cia_codigo", cia}, {"cpa_codigo", "CO"}},
            {{"cpa_descripcion", "CONTADO"}});
    siFalta(c, "parametros_cxc", {{"cia_codigo", cia}});
    // Fills the collector only where it is null or empty, so one the company already has stays.
    db::Query u(c, "update parametros_cxc set par_cob_codigo = 'CO' where cia_codigo = :cia"
                   " and coalesce(par_cob_codigo, '') = ''");
    u.bind("cia", cia).exec();
}

// The two updates have no company filter. The premium account is overwritten on every customer
// type, while TC goes only to customers whose type is null or empty.
void cuentasVentaPvta(db::Connection& c)
{
    requisitosPosteoPvta(c, "01");
    db::Query t(c, "update tipos_clientes set cat_codigo_prima = '1104'");
    t.exec();
    db::Query k(c, "update clientes set tcl_codigo = 'TC' where coalesce(tcl_codigo, '') = ''");
    k.exec();
}

// Works on a copy of `p.contexto`: warehouse and payment condition given there win over those of
// `p`, but the tax settings assigned below replace whatever the context had. The finished context
// goes out through `k`, so the save uses the settings the lines were priced with.
pvta::VentaPvta ventaPvta(const VentaPvtaPrueba& p, pvta::ContextoGrabacion* k)
{
    pvta::ContextoGrabacion g = p.contexto;
    if (g.almacen.isEmpty()) g.almacen = p.almacen;
    if (g.cpa_codigo.isEmpty()) g.cpa_codigo = p.cpa;
    g.itbis.transparentarItbis = p.transparentarItbis;
    g.itbis.locIndNcf = true;
    g.itbis.sufijoNcf = p.ncf.right(2);
    g.itbis.cltPagaItbis = "S";
    pvta::VentaPvta v;
    v.tdo_codigo = p.tdo;
    v.fac_codigo = p.numero;
    v.fecha = p.fecha;
    v.clt_codigo = p.clt;
    v.cliente = p.cliente;
    v.ven_codigo = p.ven;
    v.caj_codigo = p.caja;
    v.caj_turno = p.turno;
    v.ncf_codigo = p.ncf;
    for (const LineaVentaPrueba& x : p.lineas) {
        pvta::LineaPvta l;
        l.art_codigo = x.art;
        l.descripcion = x.art;
        l.cantidad = x.cantidad;
        l.precio = x.precio;
        l.pdescuento = x.pdescuento;
        l.costo = x.costo;
        // A rate of 18 marks the line as taxed, "S"; a rate of 0 gives "N".
        l.indImpuesto = x.itbis > 0 ? "S" : "N";
        l.porcientoItbis = x.itbis;
        l.sar_codigo = x.sar;
        l.unm_codigo = "UND";
        l.lin_codigo = x.lin;
        l.sbl_codigo = x.sbl;
        // Needs the quantity, price, discount and tax fields already set, and runs before the line
        // is copied into the list the totals are taken from.
        pvta::CalcularLineaPvta(l, g.itbis);
        v.lineas << l;
    }
    v.totales = pvta::SumarTotalesPvta(v.lineas);
    int item = 0;
    for (const PagoVentaPrueba& x : p.pagos) {
        factura::FormaPago f;
        // Numbered from 1 in list order: two payments get items 1 and 2.
        f.fpa_item = ++item;
        f.fpa_codigo = x.fpa;
        f.fpa_monto = x.monto;
        f.mon_codigo = x.mon;
        f.mon_tasa = x.tasa;
        f.usr_codigo = gs_usr_codigo;
        f.caj_codigo = p.caja;
        v.pagos << f;
    }
    v.anticipos = p.anticipos;
    v.plan = p.plan;
    v.retenida = p.retenida;
    v.vouchers = p.vouchers;
    // `k` is null when the caller only wants the priced sale.
    if (k) *k = g;
    return v;
}

// Builds `p.venta` afresh from the other fields on each call, dropping the result of an earlier
// save. `p.numero` is not updated, so while it stays 0 a second call asks for another new sale.
pvta::ResultadoGrabacion grabarVentaPvta(db::Connection& c, VentaPvtaPrueba& p)
{
    pvta::ContextoGrabacion k;
    p.venta = ventaPvta(p, &k);
    return pvta::GrabarVentaPvta(c, p.venta, k);
}

}  // namespace prueba
