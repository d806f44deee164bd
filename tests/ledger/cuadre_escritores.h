#pragma once

// The writers' table: every writer of money driven with amounts whose cents do not divide
// evenly, each on both engines. A writer's row draws documents from a seed (support/sorteo.h),
// saves and posts them as its screen does, reads back what was stored and checks it with the
// shared invariants (ledger/cuadre_invariantes.h); beside it, fixed cases that were once found
// wrong. One row per writer, by family:
//
//   selling (cuadre_escritores_test.cpp)
//     point-of-sale sale, held, recalled and paid         CuadreVentaPvta
//     invoice cash, credit and with a plan                CuadreFactura
//     invoice disclosing the financing interest (TI)      CuadreFactura
//     invoice of merged pro-formas, saved twice           CuadreFactura
//     single-promissory-note ("_mv") and transport forms  CuadreContadoPorIngreso
//     plan's initial payment by card                      CuadreInicialTarjeta
//     customer order, saved, recalled and saved again     CuadrePedido
//     quotation taken to an order, the order invoiced     CuadreCotizacion
//     sales return, cash and credit, of part of a sale    CuadreDevolucion
//     pending invoices annulled in one run, the initial credited back   CuadreAnulacion
//     posted invoices' and returns' accounting lines rebuilt from their totals   CuadreDevolucion
//   stock (cuadre_escritores_inventario_test.cpp)
//     inventory entry and output typed into the window, posted   CuadreInventario
//     transfer posted, its entry posted at the other location   CuadreInventario
//     delivery notes of a posted invoice, in parts         CuadreConduces
//     seizure entry of a posted credit invoice typed into its window, posted   CuadreIncaute
//   the desk's side of selling (cuadre_escritores_caja_test.cpp)
//     payment forms of a sale changed (pesos, dollars, card, advance)   CuadreFormasPagoFactura
//     point-of-sale financed sale, posted and unposted    CuadreFinanciadaPvta
//     card vouchers bound, returned, annulled, closed     CuadreVoucherTarjeta
//     desk opening float and shift count                  CuadreAperturaConteo
//     disbursement saved again after posting              CuadreDesembolsoRegrabado
//     commission closing by fortnight                     CuadreCierreComision
//   purchasing and payables (cuadre_escritores_compras_test.cpp; the reception company in
//   cuadre_recepcion.h)
//     reception with and without the tax in its prices, due by its condition, refused lines,
//       whole and partial returns, open credits taken      CuadreRecepcion
//     purchase order received line by line, unposted and posted again, a return typed by
//       article, refused beyond what its line has left      CuadreRecepcion
//     liquidation saved and posted                        CuadreLiquidacion
//     supplier invoice over two locations, paid in parts  CuadreFacturaCxp
//     supplier invoice and reclassification instalments   CuadreCuotas
//     payable charge at a drawn rate, notes, reclassification into proposed or typed
//       instalments                                       CuadreTransaccionCxp
//     payables aging and inquiry by currency              CuadreAntiguedadCxp
//   receivables (cuadre_escritores_cxc_test.cpp)
//     receipt on instalments in pesos and dollars        CuadreReciboCxc
//     receipt with grants and late charges               CuadreReciboCxc
//     payment forms of a posted receipt changed          CuadreReciboCxc
//     debit and credit notes on instalments              CuadreDocumentoCxc
//     credit note with a late charge and a discount      CuadreDocumentoCxc
//     debit note with charges and discounts              CuadreDocumentoCxc
//     receivable invoice with an instalment plan         CuadreDocumentoCxc
//     collector's batch, posted into receipts            CuadreLoteCobrador
//   receivables' other writers (cuadre_escritores_cobros_test.cpp)
//     receipts voided or rejected before posting          CuadreCobros
//     pre-receipts handed over to the desk                CuadreCobros
//     late-charge generation                              CuadreCobros
//     collector's batch rejected or posted                CuadreLotesRechazados
//     payment agreement posted or rejected                CuadreAcuerdos
//     receivable closing snapshot                         CuadreCierreCxc
//   pro-formas and invoice variants (cuadre_escritores_prefacturas_test.cpp)
//     pro-forma saved, authorised, annulled or invoiced   CuadreVariantes
//     pro-forma disclosing the financing interest (TI)    CuadreVariantes
//     credit sale on the "_mv" and transport forms        CuadreVariantes
//   the customer's balance (cuadre_escritores_saldos_test.cpp)
//     one customer's documents across every writer of receivables, posted and unposted, the
//     balance shown against the open rows                    CuadreSaldosCliente
//     refused lines, dates, texts and credit limits across the document writers
//                                                          CuadreSaldosCliente
//   banks, payroll and ledger (cuadre_escritores_bancos_test.cpp)
//     bank entry                                          CuadreTransaccionBanco
//     bank transfer, check and deposit at a rate, with purchase discounts, posted  CuadrePagoBanco
//     supplier check request with discounts, dollar debts at their own rate,
//     approved and posted                                                         CuadrePagoBanco
//     bank journal generation at a rate                   CuadreEntradaBancos
//     debit and credit notes typed into the bank entry, posted or rejected   CuadreNotasBanco
//     payroll generation, posting, cheque requests        CuadreChequesNomina
//   payroll (cuadre_escritores_nomina_test.cpp, figures in cuadre_nomina.h)
//     exclusion, bank debit and journal entry of a fortnight  CuadrePagoNomina
//     Christmas salary, posted and paid                   CuadreRegalia
//     severance from its screen, settled with a request   CuadrePrestaciones
//     loans and fixed deductions typed in "Registrar Transacciones", taken fortnight by
//     fortnight                                           CuadrePrestamos
//   ledger's own writers (cuadre_escritores_cierres_test.cpp)
//     typed entries posted, taken back, changed, annulled CuadreDiario
//     monthly and fiscal-year closes, years on end        CuadreDiario
//     journal lines imported from a worksheet, posted     CuadreDiario
//     a closed month reopened, recalculated and closed again   CuadreDiario
//     bank reconciliation, month by month                 CuadreConciliacion
//   ledger and fixed assets (cuadre_escritores_mayor_test.cpp)
//     journal generation from documents' lines            CuadreGeneracion
//     a document's accounting lines corrected in their window before the entry   CuadreGeneracion
//     common generation of a month, groups and locations  CuadreGeneracionComun
//     desk's entry of its cash entries and disbursements  CuadreDesembolsos
//     assets saved through their master (refused without a category), depreciated, and
//       the entry                                         CuadreDepreciacion
//   tax files (cuadre_escritores_fiscal_test.cpp)
//     a month of sales, returns, annulments and supplier documents (receptions, supplier
//     invoices, payables charges and notes through their writers) read back from the 606,
//     607 and 608 files and the printed IT-1 annex by outside readers   CuadreLibrosFiscales
//   the auditor's month (cuadre_escritores_auditor_test.cpp)
//     entries in pesos and dollars, outputs and transfers typed and posted, the month's journal
//     generated and posted: the inventory accounts hold what the stock is worth   CuadreAuditor
//     physical counts saved and posted over stock entered at drawn costs, selective and general,
//     replacing the stock or adding to it: the accounts hold what the stock is worth   CuadreAuditor
//     runs of the mass price and cost update (prices, costs, prices over costs, by a percentage
//     or to an amount, refused below 0) and its cost documents posted, the month's journal
//     generated and posted: each price and cost as worked apart, each inventory account
//     holds what its articles' stock is worth                CuadrePrecioCosto
//   its receivables side (cuadre_escritores_auditor_cxc_test.cpp)
//     cash and credit invoices posted, the month's journal generated and posted: the receivable
//     account holds what the open rows and the customer's balance owe   CuadreAuditorCxc
//     the same over cash, credit and financed invoices (interest in the prices), till sales in
//     cash and on credit, whole and partial returns of them, receipts with grants   CuadreAuditorCxcMes
//   its payables side (cuadre_escritores_auditor_cxp_test.cpp)
//     receptions in pesos posted, a line returned whole, the month's journal generated and
//     posted: the suppliers' account holds what the open payable rows owe   CuadreAuditorCxp
//     receptions in pesos and dollars, charges, supplier invoices and notes typed in payables,
//     partial returns, transfers and checks paying them with discounts, from a transaction in
//     their currency or in the other one, the month's journal generated and posted: the
//     account and the open rows in each currency, the bank and exchange accounts   CuadreAuditorCxpPagos
//     receptions in pesos and dollars with free goods posted, unposted, posted again (saved
//     again between) and returned in part or whole, refusals below zero naming the article: the
//     inventory accounts less the purchase discounts hold what the stock is worth   CuadreAuditorCompras
//   the books' month (cuadre_libros_mes_test.cpp, its payables company in cuadre_auditor_cxp.h)
//     one drawn month per seed of invoices, receipts, payment agreements, collectors' batches,
//     receptions posted and unposted, purchase returns, payables charges and notes, dollar
//     deposits, transfers from a peso and a dollar account and physical counts on shared
//     customers, suppliers, articles and bank accounts, credit invoices of stock goods delivered
//     in parts by delivery notes, invoices unposted then posted again or annulled, receipts
//     collecting late charges, with the refused cases of their windows;
//     the month's journal generated and posted, then every control account tied to its
//     subledger in pesos: receivables per customer type with its premium account, payables per
//     supplier type, each bank account with its premium, inventory per account against the stock
//     at its average less the goods sold still to deliver, unearned interest   CuadreLibrosMes
//
// Each document's seed and place are printed before it is drawn ("[ sorteo   ] ... QUIMBO_SEMILLA=
// ... document ..."), so a row that dies on one still names it; a seed's run stops at its first
// failing document and prints the seed, the document's place and what was drawn; QUIMBO_SEMILLA
// runs every row again with another seed. The books' month goes on past a refused case that was
// not refused, and checks every tie-out of the month.

#include <gtest/gtest.h>

#include "invoicing/devoluciones_reglas.h"
#include "invoicing/factura.h"
#include "invoicing/factura_prueba.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/lineas_reglas.h"
#include "invoicing/posteofactura.h"
#include "ledger/cuadre_invariantes.h"
#include "platform/db/query.h"
#include "support/rechazo.h"
#include "support/sorteo.h"

namespace prueba {

// The writers that start from the invoice company (accounts of every purpose, customer C1,
// payment forms cash and card at 5 % + 18 %).
class Cuadre : public FacturaBase {
  protected:
    bool sqlite() const { return GetParam() == db::Engine::Sqlite; }
    QString mensajesTexto() const { return (*mensajes)->texts().join("\n"); }

    // The invoice of the drawn lines (article A2) as its window works it out under the line
    // rules k: each line by the rule, the header their sum.
    factura::Factura facturaDe(const QString& tdo, const QList<LineaSorteada>& ls,
                               ContextoLineas& k)
    {
        const int tasa = [&] {
            for (const LineaSorteada& l : ls)
                if (l.tasa) return l.tasa;
            return 18;
        }();
        k.itbis.tasa = tasa;
        k.itbis.preciosIncluyen = !ls.isEmpty() && ls.first().incluido;
        k.backorder = true;  // stock is not what these look at
        k.verificarInteres = false;
        factura::Factura f = facturaContado();
        f.clave.tdo_codigo = tdo;
        const factura::Linea modelo = f.lineas.first();
        f.lineas.clear();
        for (const LineaSorteada& l : ls) {
            factura::Linea x = modelo;
            x.art_codigo = "A2";
            // The unit drawn (UnidadesSorteadas makes them); the base unit when none was.
            x.unm_codigo = UnidadDeFactor(l.factor);
            x.factor_unidad = l.factor;
            x.dfa_cantidad = l.cantidad;
            x.dfa_precio_itbis = l.precio;
            x.dfa_pdescuento = l.pdescuento;
            x.art_ind_impuesto = l.tasa ? "S" : "N";
            x.dfa_porciento_itbis = l.tasa;
            x.dfa_costo_unitario = 0;
            x.art_despacho_conduce = "N";
            x.dfa_comentario.clear();
            CalcularLineaFactura(x, CondicionesLinea(k, x));
            f.lineas << x;
        }
        sumarEncabezado(f);
        return f;
    }
    // The invoice saved as its window saves it (lines checked under k) and posted; its number,
    // 0 when refused.
    qint64 facturaPosteadaDe(factura::Factura& f, const ContextoLineas& k)
    {
        e = estado();
        return facturarYPostear(f, k) ? f.clave.fac_codigo : 0;
    }
    static void sumarEncabezado(factura::Factura& f)
    {
        const TotalesFactura t = SumarTotales(f.lineas);
        factura::Encabezado& h = f.encabezado;
        h.fac_bruto = t.bruto;
        h.fac_descuento = t.descuento;
        h.fac_subtotal = t.subtotal;
        h.fac_impuesto = t.impuesto;
        h.fac_neto = t.neto;
        h.fac_costo = t.costo;
    }
    // The payment form DL, dollars, booked to 1106.
    void formaPagoDolares()
    {
        formaPago(c(), {{"cia_codigo", "01"},
                        {"fpa_codigo", "DL"},
                        {"fpa_descripcion", "DOLARES"},
                        {"cat_codigo", "1106"}});
    }
    static factura::FormaPago dolar(int item, qint64 centavos, double tasa)
    {
        factura::FormaPago p{item, "DL", DeCentavos(centavos)};
        p.mon_codigo = "US";
        p.mon_tasa = tasa;
        return p;
    }

    // Saves the invoice with the window's state in `e` and posts it, as its window (whose save
    // options are g) and the posting screen do; false (the failure added) when either refuses.
    bool facturarYPostear(factura::Factura& f, const ContextoLineas& k, GrabacionFactura g = {})
    {
        g.verificarExistencias = k;
        if (!GrabarFactura(c(), f, e, g)) {
            ADD_FAILURE() << mensajesTexto().toStdString();
            return false;
        }
        db::Transaction t(c());
        const QString error = prueba::rechazo(
            [&] { ActualizarFactura(c(), f.clave.tdo_codigo, f.clave.fac_codigo); });
        EXPECT_EQ(error, "") << "posting " << f.clave.tdo_codigo.toStdString() << "-"
                             << f.clave.fac_codigo;
        if (!error.isEmpty()) return false;
        t.commit();
        return true;
    }
    // The return (of type tdoDev) of a posted invoice of the drawn lines as its screen takes it
    // from the invoice: of each line the quantity given (0: the line stays), priced by the
    // return's own rule; the lines returned, as drawn, in `esperadas`.
    DevolucionVenta devolucionDe(const QString& tdoDev, const QString& tdo, qint64 n,
                                 const QList<LineaSorteada>& ls, const QList<double>& devueltas,
                                 const QDate& fecha, QList<LineaSorteada>& esperadas)
    {
        const FacturaDevolucion fd = LeerFacturaDevolucion(c(), tdo, n, fecha);
        EXPECT_EQ(fd.lineas.size(), ls.size()) << "the invoice's lines offered";
        DevolucionVenta d;
        d.tdo_codigo = tdoDev;
        d.fecha = fecha;
        d.tdo_factura = tdo;
        d.factura = n;
        db::Query cl(c(), "select clt_codigo from facturas where tdo_codigo = :t and fac_codigo = :n");
        cl.bind("t", tdo).bind("n", n).open();
        d.clt_codigo = cl.str("clt_codigo").trimmed();
        d.ven_codigo = "VE";
        d.cpa_codigo = "CO";
        d.alm_codigo = "01";
        d.concepto = "DEVOLUCION";
        d.fpa_codigo = "EF";
        d.caj_codigo = "01";
        d.ccd_turno = "1";
        esperadas.clear();
        for (qsizetype i = 0; i < ls.size(); ++i) {
            if (devueltas.at(i) <= 0) continue;
            if (i >= fd.lineas.size()) break;
            const LineaFacturaDevolucion& lf = fd.lineas.at(i);
            LineaDevolucion l;
            l.alm_codigo = lf.alm_codigo;
            l.art_codigo = lf.art_codigo;
            l.unm_codigo = lf.unm_codigo;
            l.cantidad = devueltas.at(i);
            l.precio = lf.precio;
            l.pdescuento = lf.pdescuento;
            l.costo_unitario = lf.costo_unitario;
            l.porciento_itbis = lf.porciento_itbis;
            const ImportesLinea x = CalcularLineaDevolucion(l.cantidad, l.precio, l.pdescuento,
                                                            l.porciento_itbis, lf.gravada,
                                                            lf.incluido);
            l.impuesto = x.impuesto;
            l.neto = x.neto;
            d.lineas << l;
            LineaSorteada r = ls.at(i);
            r.cantidad = devueltas.at(i);
            esperadas << r;
        }
        return d;
    }

    // An invoice's stored lines, header and payments ("where ..." names it).
    QList<ImporteEsperado> lineasFactura(const QString& donde)
    {
        return LineasGuardadas(
            c(), "facturas_detalle",
            {"dfa_bruto", "dfa_descuento", "dfa_subtotal", "dfa_impuesto", "dfa_neto"}, donde,
            "dfa_item");
    }
    ImporteEsperado encabezadoFactura(const QString& donde)
    {
        return EncabezadoGuardado(
            c(), "facturas",
            {"fac_bruto", "fac_descuento", "fac_subtotal", "fac_impuesto", "fac_neto"}, donde);
    }
    // Its payments, each converted at its rate to the cent, added up.
    qint64 pagadoFactura(const QString& donde)
    {
        db::Query q(c(), "select fpa_monto, mon_tasa from facturas_formas_pago " + donde);
        q.open();
        qint64 r = 0;
        for (const db::Row& x : q.rows())
            r += EnCentavos(x.dbl("fpa_monto") * (x.dbl("mon_tasa") > 0 ? x.dbl("mon_tasa") : 1));
        return r;
    }
};

}  // namespace prueba
