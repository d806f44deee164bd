// What the invoice save's accounting lines are built from, read before the number.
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

// The payment forms' accounts ("" for none) of the invoice's payment rows, by form; a form
// that does not exist is missing. junto runs once the read is sent and before its answer is
// read: its first statement that waits for an answer travels with it.
QHash<QString, QString> Escritura::cuentasFormasPago(db::Connection& c, const ClaveDocumento& k,
                                                     const std::function<void()>& junto) const
{
    QStringList formas;
    for (const factura::FormaPago& p : f_.formasPago) formas << p.fpa_codigo;
    QHash<QString, QString> cuentas;
    if (formas.isEmpty()) {
        db::WithoutWaiting juntos(c);
        if (junto) junto();
        c.flushPending();
        return cuentas;
    }
    db::Query q(c);
    QStringList marcas;
    for (qsizetype i = 0; i < formas.size(); ++i) {
        marcas << ":f" + QString::number(i);
        q.bind("f" + QString::number(i), formas.at(i));
    }
    q.sql("select fpa_codigo, coalesce(trim(cat_codigo), '') as cuenta from formas_pago")
        .sql(" where cia_codigo = :cia and fpa_codigo in (" + marcas.join(", ") + ")")
        .bind("cia", k.cia_codigo);
    {
        db::WithoutWaiting juntos(c);
        q.openLater();
        if (junto) junto();
        c.flushPending();
    }
    for (const db::Row& r : q.rows()) cuentas.insert(r.str("fpa_codigo"), r.str("cuenta"));
    return cuentas;
}

bool Escritura::pagoVigente(const factura::FormaPago& p)
{
    return p.fpa_estado != "N" && p.fpa_estado != "R";
}

// The articles that exist and the sub-lines' accounts, for the lines' codes: sent into q
// without waiting for the answer where the connection allows it.
void Escritura::lineasPorIngreso(db::Query& q, const ClaveDocumento& k) const
{
    if (f_.lineas.isEmpty()) return;
    QStringList articulos, sublineas;
    for (qsizetype i = 0; i < f_.lineas.size(); ++i) {
        const factura::Linea& l = f_.lineas.at(i);
        const QString n = QString::number(i);
        articulos << "(tpi_codigo = :t" + n + " and art_codigo = :a" + n + ")";
        sublineas << "(lin_codigo = :l" + n + " and sbl_codigo = :s" + n + ")";
        q.bind("t" + n, l.tpi_codigo)
            .bind("a" + n, l.art_codigo)
            .bind("l" + n, l.lin_codigo)
            .bind("s" + n, l.sbl_codigo);
    }
    q.sql("select 'A' as clase, tpi_codigo as uno, art_codigo as dos,")
        .sql("       null as cat_ingreso, null as cat_inventario, null as cat_costo")
        .sql("  from articulos where cia_codigo = :cia and (" + articulos.join(" or ") + ")")
        .sql("union all")
        .sql("select 'S', lin_codigo, sbl_codigo, cat_ingreso, cat_inventario, cat_costo")
        .sql("  from sublineas where cia_codigo = :cia and (" + sublineas.join(" or ") + ")")
        .bind("cia", k.cia_codigo)
        .openLater();
}

// The same for the lines by income account: the invoice in hand, its lines grouped by the
// accounts of their sub-lines as the stored lines are.
EntradasContablePorIngreso Escritura::entradasPorIngreso(db::Connection& c,
                                                         const ClaveDocumento& k,
                                                         const std::function<void()>& junto) const
{
    const factura::Encabezado& h = f_.encabezado;
    // The accounts, the payment forms' and the lines' articles and sub-lines (below) are read in
    // one round trip, the caller's reads (junto) with them.
    CuentasContableFactura a;
    db::Query q(c);
    const QHash<QString, QString> formas = cuentasFormasPago(c, k, [&] {
        lineasPorIngreso(q, k);
        if (junto) junto();
        a = LeerCuentasContableFactura(c, k.cia_codigo, k.tdo_codigo, h.clt_codigo, QString());
    });
    // The refusal names what is missing: the accounting parameters, else the customer.
    if (!a.hayParametros) throw Rechazo(ConPantallaParametrosContables(kSinParametrosContables));
    if (!a.hayCliente) throw Rechazo(kSinDesgloseContable);
    EntradasContablePorIngreso e;
    e.fac_fecha = h.fac_fecha;
    e.fac_neto = h.fac_neto;
    e.mon_codigo = h.mon_codigo;
    e.mon_tasa = h.mon_tasa;
    e.fac_inicial = f_.plan ? f_.plan->fac_inicial : 0;
    e.credito = a.credito;
    e.clt_cuenta = a.tipoCliente;
    e.clt_cuenta_prima = a.primaCliente;
    e.parametros = a.parametros;

    // A sub-line's income, stock and cost accounts; null where the column is.
    struct Sublinea {
        QString ingreso, inventario, costo;
    };
    QSet<QString> existentes;
    QHash<QString, Sublinea> cuentas;
    const auto clave = [](const QString& x, const QString& y) -> QString {
        return x + QChar(0x1f) + y;
    };
    if (!f_.lineas.isEmpty()) {
        const auto texto = [](const db::Row& r, const QString& col) {
            return r.isNull(col) ? QString() : r.str(col);
        };
        for (const db::Row& r : q.rows()) {
            if (r.str("clase") == "A")
                existentes.insert(clave(r.str("uno"), r.str("dos")));
            else
                cuentas.insert(
                    clave(r.str("uno"), r.str("dos")),
                    {texto(r, "cat_ingreso"), texto(r, "cat_inventario"), texto(r, "cat_costo")});
        }
    }
    const auto mayor = [](QString& actual, const QString& valor) {
        if (!valor.isNull() && (actual.isNull() || valor > actual)) actual = valor;
    };
    QMap<QString, EntradasContablePorIngreso::Grupo> grupos;
    for (const factura::Linea& l : f_.lineas) {
        const auto s = cuentas.constFind(clave(l.lin_codigo, l.sbl_codigo));
        if (!existentes.contains(clave(l.tpi_codigo, l.art_codigo)) || s == cuentas.cend())
            continue;
        QString cuenta = s->ingreso.trimmed();
        if (cuenta.isEmpty()) cuenta = a.tdo_cat_codigo.trimmed();
        EntradasContablePorIngreso::Grupo& g = grupos[cuenta];
        g.cat_ingresos = cuenta;
        g.descuento += l.dfa_descuento;
        g.impuesto += l.dfa_impuesto;
        g.neto += l.dfa_neto;
        g.costo += l.dfa_costo_total;
        mayor(g.art_cuenta, s->inventario);
        mayor(g.cat_costo, s->costo);
        g.inventarios << EntradasContableFactura::CostoInventario{s->inventario.trimmed(), l.dfa_costo_total};
    }
    e.grupos = grupos.values();

    if (!e.credito) {
        for (const factura::AnticipoAplicado& v : vigentes_)
            e.anticipos += num::redondearMonto(v.ana_monto);
        e.cuentaAnticipos = a.anticipos;
        QList<factura::FormaPago> pagos = f_.formasPago;
        std::stable_sort(pagos.begin(), pagos.end(),
                         [](const auto& x, const auto& y) { return x.fpa_item < y.fpa_item; });
        for (const factura::FormaPago& p : pagos)
            if (pagoVigente(p) && formas.contains(p.fpa_codigo))
                e.pagos << EntradasContablePorIngreso::Pago{
                    formas.value(p.fpa_codigo), p.fpa_monto,  p.fpa_monto_itbis,
                    p.fpa_monto_cargo,          p.mon_codigo, p.mon_tasa};
    }
    return e;
}

// The read of the lines' sub-lines' inventory accounts, sent into q as openLater sends it;
// nothing sent for an invoice without lines.
void Escritura::enviarSublineasInventario(db::Query& q, const ClaveDocumento& k) const
{
    if (f_.lineas.isEmpty()) return;
    QStringList sublineas;
    for (qsizetype i = 0; i < f_.lineas.size(); ++i) {
        const factura::Linea& l = f_.lineas.at(i);
        const QString n = QString::number(i);
        sublineas << "(lin_codigo = :l" + n + " and sbl_codigo = :s" + n + ")";
        q.bind("l" + n, l.lin_codigo).bind("s" + n, l.sbl_codigo);
    }
    q.sql("select lin_codigo, sbl_codigo, coalesce(trim(cat_inventario), '') as cuenta from sublineas")
        .sql(" where cia_codigo = :cia and (" + sublineas.join(" or ") + ")")
        .bind("cia", k.cia_codigo)
        .openLater();
}

// Each line's cost with its sub-line's inventory account, as CostoPorInventarioFactura reads the
// stored lines, from the answer of enviarSublineasInventario.
QList<EntradasContableFactura::CostoInventario> Escritura::costosPorInventario(const db::Query& q) const
{
    const auto clave = [](const QString& x, const QString& y) -> QString { return x + QChar(0x1f) + y; };
    QHash<QString, QString> cuentas;
    if (!f_.lineas.isEmpty())
        for (const db::Row& r : q.rows())
            cuentas.insert(clave(r.str("lin_codigo").trimmed(), r.str("sbl_codigo").trimmed()), r.str("cuenta"));
    QList<EntradasContableFactura::CostoInventario> r;
    for (const factura::Linea& l : f_.lineas)
        r.append({cuentas.value(clave(l.lin_codigo.trimmed(), l.sbl_codigo.trimmed())), l.dfa_costo_total});
    std::stable_sort(r.begin(), r.end(), [](const auto& x, const auto& y) { return x.cuenta < y.cuenta; });
    return r;
}

// What the accounting lines of the invoice in hand are built from: its amounts, plan,
// advances and payment rows as the save writes them, and the accounts they read.
EntradasContableFactura Escritura::entradasContables(db::Connection& c, const ClaveDocumento& k,
                                                     const std::function<void()>& junto) const
{
    const factura::Encabezado& h = f_.encabezado;
    EntradasContableFactura e;
    // The payment forms' accounts are read in the same round trip as the others, and the
    // caller's reads (junto) and the sub-lines' inventory accounts with them; a credit invoice
    // does not use the payment forms'.
    db::Query sublineas(c);
    const QHash<QString, QString> cuentas = cuentasFormasPago(c, k, [&] {
        enviarSublineasInventario(sublineas, k);
        if (junto) junto();
        e.cuentas = LeerCuentasContableFactura(c, k.cia_codigo, k.tdo_codigo, h.clt_codigo,
                                               f_.plan ? f_.plan->fpa_codigo : QString());
    });
    e.fac_fecha = h.fac_fecha;
    e.mon_codigo = h.mon_codigo;
    e.mon_tasa = h.mon_tasa;
    e.fac_descuento = h.fac_descuento;
    e.fac_subtotal = h.fac_subtotal;
    e.fac_impuesto = h.fac_impuesto;
    e.fac_neto = h.fac_neto;
    e.fac_costo = h.fac_costo;
    if (f_.plan) {
        e.fac_inicial = f_.plan->fac_inicial;
        e.fac_anticipo = f_.plan->fac_anticipo;
    }
    e.costos = costosPorInventario(sublineas);
    if (e.cuentas.credito) return e;
    for (const factura::AnticipoAplicado& a : vigentes_)
        e.anticiposAplicados += num::redondearMonto(a.ana_monto);
    // The payment rows by their form's account, as the stored rows are read.
    QList<std::pair<int, EntradasContableFactura::Pago>> pagos;
    for (const factura::FormaPago& p : f_.formasPago) {
        if (!pagoVigente(p) || !cuentas.contains(p.fpa_codigo)) continue;
        pagos.append({p.fpa_item,
                      {cuentas.value(p.fpa_codigo), p.fpa_monto, p.fpa_monto_itbis,
                       p.fpa_monto_cargo, p.mon_codigo, p.mon_tasa, p.fpa_item}});
    }
    std::stable_sort(pagos.begin(), pagos.end(), [](const auto& a, const auto& b) {
        return a.second.cuenta != b.second.cuenta ? a.second.cuenta < b.second.cuenta
                                                  : a.first < b.first;
    });
    for (const auto& [item, p] : pagos) e.pagos << p;
    return e;
}

}  // namespace grabacion_factura
