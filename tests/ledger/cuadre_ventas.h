#pragma once

// Desk receipts as the writers' table types them (see ledger/cuadre_escritores.h): shared by the
// auditor's receivables month and the books' month.

#include <QDate>
#include <QList>
#include <QString>
#include <cstdlib>

#include "core/context/globals.h"
#include "invoicing/devoluciones_reglas.h"
#include "invoicing/estadofactura.h"
#include "invoicing_variants/facturasti_reglas.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "receivables/grabarrecibo.h"
#include "receivables/recibo_reglas.h"
#include "receivables/transaccionescxc.h"
#include "support/sorteo.h"

namespace cuadre_ventas {

// Sales returns: DV of a credit sale, credited to what the customer owes, and `contado` (DC) of a
// cash sale, refunded at the desk, both booking their own accounting lines with the sales on 4101.
inline void TiposDevolucion(db::Connection& c, const QString& contado = "DC")
{
    for (const QString& tdo : {QString("DV"), contado}) {
        db::Query(c).sql("delete from tipos_documentos where tdo_codigo = :t").bind("t", tdo).send();
        db::Query(c).sql("delete from secuencia_documentos_loc where tdo_codigo = :t").bind("t", tdo).send();
        prueba::tipoDocumento(c, {.tdo = tdo, .tipo = "DV", .debitoCredito = "C"});
        db::Query(c)
            .sql("update tipos_documentos set tdo_ediario_banco = 'E', cat_codigo = '4101',")
            .sql(" tdo_ind_ncf = 'N', tdo_afecta_cxc = :cxc, tdo_ind_cuadre_caja = :caja")
            .sql(" where tdo_codigo = :t")
            .bind("cxc", tdo == "DV" ? "S" : "N")
            .bind("caja", tdo == "DV" ? "N" : "S")
            .bind("t", tdo)
            .send();
    }
}

// A receipt RI of the customer on the day as the receipt window starts it: collector CO, seller
// VE, desk 01 on shift 1, in the company's currency.
inline ReciboAGrabar Recibo(db::Connection& c, const QString& clt, const QString& nombre, const QDate& fecha)
{
    ReciboAGrabar r;
    r.tipo = *LeerTipoDocumentoCxc(c, "01", "RI");
    r.fecha = fecha;
    r.clt = clt;
    r.cltNombre = nombre;
    r.cob = "CO";
    r.ven = "VE";
    r.caj = "01";
    r.turno = "1";
    r.mon = gs_mon_codigo;
    return r;
}

// The receipt pays the rows `centavos`, spread as its window spreads it with the discounts
// granted on them.
inline void Pagar(db::Connection& c, ReciboAGrabar& r, qint64 centavos, const QList<FilaBalance>& filas)
{
    r.lineas = DistribuirPago(prueba::DeCentavos(centavos), filas, [&](const FilaBalance& f) {
        return LeerDescuentoAutorizado(c, "01", "01", r.clt, f.tdo, f.cxc, f.pag);
    });
    r.aplicado = TotalAplicado(r.lineas);
    r.neto = prueba::DeCentavos(centavos);
}

// The case the window refuses: the receipt pays the first row of the document `demas` cents more
// than it owes, however it was filled.
inline void Sobreaplicar(ReciboAGrabar& r, const QString& tdo, qint64 cxc, const FilaBalance& f, qint64 demas)
{
    LineaRecibo l;
    l.tdo = tdo;
    l.cxc = cxc;
    l.pag = f.pag;
    l.vence = f.vence;
    l.pendiente = f.pendiente;
    l.aplicado = prueba::DeCentavos(prueba::EnCentavos(f.pendiente) + demas);
    r.lineas = {l};
    r.aplicado = r.neto = l.aplicado;
}

// Cents as "#,0.00", as refusals show amounts.
inline QString Formato(qint64 centavos)
{
    QString entero = QString::number(std::llabs(centavos) / 100);
    for (qsizetype i = entero.size() - 3; i > 0; i -= 3) entero.insert(i, ',');
    return (centavos < 0 ? "-" : "") + entero + QString(".%1").arg(std::llabs(centavos) % 100, 2, 10, QChar('0'));
}

// A return of type `tdo` of the customer's sale, without lines yet, as the return window starts
// it: a cash sale's refunded from desk 01 on shift 1.
inline DevolucionVenta Devolucion(const QString& tdo, const QString& tdoFactura, qint64 factura, const QString& clt,
                                  const QDate& fecha)
{
    return DevolucionVenta{.tdo_codigo = tdo, .fecha = fecha, .tdo_factura = tdoFactura,
                           .factura = factura, .clt_codigo = clt, .ven_codigo = "VE", .cpa_codigo = "CO",
                           .alm_codigo = "01", .concepto = "DEVOLUCION", .fpa_codigo = "EF",
                           .caj_codigo = "01", .ccd_turno = "1"};
}
// The return line of `milesimas` of the invoice line as the window takes it from the invoice: at
// the line's price and discount, its tax and net by the return's line rule.
inline LineaDevolucion LineaDevuelta(const LineaFacturaDevolucion& lf, qint64 milesimas)
{
    LineaDevolucion l{.dfa_item = lf.dfa_item, .alm_codigo = lf.alm_codigo, .art_codigo = lf.art_codigo,
                      .unm_codigo = lf.unm_codigo, .cantidad = milesimas / 1000.0, .precio = lf.precio,
                      .pdescuento = lf.pdescuento, .costo_unitario = lf.costo_unitario,
                      .porciento_itbis = lf.porciento_itbis};
    const ImportesLinea x =
        CalcularLineaDevolucion(l.cantidad, l.precio, l.pdescuento, l.porciento_itbis, lf.gravada, lf.incluido);
    l.impuesto = x.impuesto;
    l.neto = x.neto;
    return l;
}

// A financed sale's interest carried in its lines' prices, as the financing window works it:
// each line's price raised to carry it and what each unit carries of the initial payment, the
// lines as they were kept for the price without interest.
struct Financiacion {
    QList<prueba::LineaSorteada> sinInteres;
    QList<facturasti::PrecioInteres> precios;
};
inline Financiacion Financiar(QList<prueba::LineaSorteada>& ls, qint64 inicial, double interes, int cuotas)
{
    Financiacion x{ls, {}};
    QList<facturasti::LineaInteres> li;
    for (const prueba::LineaSorteada& l : ls) li << facturasti::LineaInteres{l.cantidad, 0, l.precio};
    x.precios = facturasti::PreciosConInteres(
        li, {.inicial = prueba::DeCentavos(inicial), .interes = interes, .cuotas = cuotas});
    for (qsizetype i = 0; i < ls.size(); ++i) ls[i].precio = x.precios.at(i).precioConInteres;
    return x;
}
// The financing window's state for a plan of `cuotas` instalments at `interes` % (carried in the
// prices when `enPrecio`), its initial paid in cash and its first instalment due on `primera`.
inline void EstadoPlan(EstadoFactura& e, bool enPrecio, double interes, int cuotas, qint64 inicial, qint64 neto,
                       const QDate& primera, int diaPago)
{
    e.gb_interes_en_precio = enPrecio;
    e.gr_fac_porciento_financiamiento = interes;
    e.gi_terminos_cuotas = cuotas;
    e.gr_fac_inicial = prueba::DeCentavos(inicial);
    e.gs_fpa_codigo_inicial = "EF";
    e.gr_fac_restante = prueba::DeCentavos(neto - inicial);
    e.gi_fac_cuotas = cuotas;
    e.gi_fac_dia_pago = diaPago;
    e.gs_fac_vence_pcuota = primera.toString("dd/MM/yyyy");
}

}  // namespace cuadre_ventas
