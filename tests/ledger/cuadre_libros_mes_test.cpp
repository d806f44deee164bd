// The writers' table, the books' month (see ledger/cuadre_escritores.h): one drawn month per seed
// in which the writers of money run interleaved on the same customers, suppliers, articles and
// bank accounts, after which the accountant's question is asked: does each control account equal,
// in pesos and to the cent, what its subledger says is owed, held or banked? The expected figures
// are worked here from the subledger's rows (open rows at the rate each was booked at, stock at its
// average) and from what the row typed, never by the program's own rule.
#include <gtest/gtest.h>

#include <QMap>
#include <QSet>
#include <cmath>
#include <cstdio>
#include <functional>

#include "banks/posteobancos.h"
#include "banks/transaccionbanco.h"
#include "core/context/globals.h"
#include "inventory/conteo_reglas.h"
#include "inventory/precios_reglas.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/posteofactura.h"
#include "ledger/cuadre_auditor_cxp.h"
#include "ledger/cuadre_escritores.h"
#include "ledger/cuadre_invariantes.h"
#include "payables/posteotransaccionescxp.h"
#include "payables/transaccionescxp.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "purchasing/devolucion_reglas.h"
#include "purchasing/posteocompras.h"
#include "receivables/cobradores_reglas.h"
#include "receivables/facturascxc.h"
#include "receivables/grabarrecibo.h"
#include "receivables/posteocxc.h"
#include "receivables/recibo_reglas.h"
#include "receivables/transaccionescxc.h"
#include "receivables/descuentos_reglas.h"
#include "support/datos.h"
#include "support/puntoventa_prueba.h"
#include "support/rechazo.h"
#include "support/sorteo.h"

// A namespace of its own: the table's files are compiled together in batches.
namespace cuadre_libros_mes {

using cuadre_auditor_cxp::AlCambio;
using prueba::DeCentavos;
using prueba::EnCentavos;
using prueba::LineaSorteada;

// The auditor's payables company (ledger/cuadre_auditor_cxp.h) widened to the whole month, every
// control account apart:
//   customers C1 of type TC (1102, its premium 1107), C2 of type TD (1104, premium 1105), C3 of
//   type TN without an account (the company's 1199); invoices FR and FC of a non-stock article,
//   receipts RI, payment agreements AC (their credit note NR), collector batches LC, cash on 1001;
//   suppliers of type TS (2101) and TB (2102);
//   articles A1, A2 (1301) and A3 (1300) in warehouses 01 and 02, starting from no stock; counts
//   through the entry and output types EN and SA;
//   bank B1 account 100 in pesos (1101) and account 200 in dollars (1112, premium 1113), the
//   exchange differences on 4201, purchase discounts on 4103.
class CuadreLibrosMes : public cuadre_auditor_cxp::CuadreAuditorCxpPagos {
  protected:
    void SetUp() override
    {
        CuadreAuditorCxpPagos::SetUp();
        if (HasFatalFailure()) return;
        // Customers of two types with accounts of their own and one without.
        prueba::clienteCompleto(c(), {.clt = "C2", .tcl = "TD"});
        prueba::clienteCompleto(c(), {.clt = "C3", .tcl = "TN"});
        ejecutar("update clientes set clt_estado = 'A', clt_balance = 0");
        ejecutar("update tipos_clientes set cat_codigo_prima = '1107' where tcl_codigo = 'TC'");
        ejecutar("update tipos_clientes set cat_codigo = '1104', cat_codigo_prima = '1105'"
                 " where tcl_codigo = 'TD'");
        ejecutar("update tipos_clientes set cat_codigo = '', cat_codigo_prima = ''"
                 " where tcl_codigo = 'TN'");
        ejecutar("delete from transacciones_cxc");  // the invoice fixture's advance: no ledger line
        // Cash on 1001, apart from the bank's 1101.
        ejecutar("update parametros_con set cat_efectivo = '1001', cat_intereses_nopercibidos = '2301',"
                 " cat_intereses_percibidos = '4401', cat_otros_ingresos = '4104'");
        ejecutar("update formas_pago set cat_codigo = '1001' where fpa_codigo = 'EF'");
        // A non-stock article the invoices sell: the month's stock is what purchasing moved.
        prueba::lineaSubLinea(c(), {.lin = "L3", .sbl = "S3"});
        prueba::articulo(c(), {.art = "V1", .lin = "L3", .sbl = "S3", .existencias = {{"01", 0}}});
        ejecutar("update articulos set art_controla_existencia = 'N', art_ind_facturable = 'S'"
                 " where art_codigo = 'V1'");
        prueba::almacen(c(), "02");
        ejecutar("update articulos_almacen set ara_existencia = 0, ara_costo_promedio = 0");
        ejecutar("update articulos set art_controla_existencia = 'S' where art_codigo in ('A1', 'A2', 'A3')");

        // Receipts RI into the desk, agreements AC, collectors' batches LC posted into receipts.
        prueba::puestoVenta(c(), {});
        ejecutar("delete from tipos_documentos where tdo_codigo in ('RI', 'AC', 'NR', 'LC')");
        ejecutar("delete from secuencia_documentos_loc where tdo_codigo in ('RI', 'AC', 'NR', 'LC')");
        prueba::tipoDocumento(c(), {.tdo = "RI", .tipo = "RI", .debitoCredito = "C"});
        prueba::tipoDocumento(c(), {.tdo = "LC", .tipo = "RI", .debitoCredito = "C"});
        prueba::tipoDocumento(c(), {.tdo = "AC", .tipo = "FT"});
        prueba::tipoDocumento(c(), {.tdo = "NR", .tipo = "NC", .debitoCredito = "C"});
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S', tdo_afecta_cxp = 'N'"
                 " where tdo_codigo in ('RI', 'LC', 'AC', 'NR')");
        ejecutar("update tipos_documentos set tdo_ediario_banco = 'E', tdo_presentar_desglose = 'N',"
                 " tdo_ind_cuadre_caja = 'S', cat_codigo = '1001' where tdo_codigo = 'RI'");
        ejecutar("update tipos_documentos set tdo_ind_cuadre_caja = 'S' where tdo_codigo = 'LC'");
        prueba::siFalta(c(), "parametros_cxc", {{"cia_codigo", "01"}}, {});
        ejecutar("update parametros_cxc set par_cob_codigo = 'CO', tdo_ri = 'RI',"
                 " tdo_recibo_cobrador = 'LC', tdo_acuerdo_pago = 'AC', tdo_nc = 'NR',"
                 " par_cargos_auto = 'N', par_descuentos_auto = 'N'");
        ejecutar("update parametros_fac set par_fpa_codigo = 'EF'");

        // Suppliers of a second type with an account of its own.
        prueba::siFalta(c(), "tipos_suplidores", {{"cia_codigo", "01"}, {"tsu_codigo", "TB"}},
                        {{"tsu_descripcion", "IMPORTADORES"}, {"cat_codigo", "2102"}});

        // The dollar account (200 on 1112, its premium 1113) comes with the payables company.
        ejecutar("update bancos_cuentas set cta_chk_automaticos = 'S', cta_dpt_automaticos = 'S'");

        // Counts through the types every database has; the mass price and cost update's types.
        prueba::tipoDocumento(c(), {.tdo = "AP", .secuencia = 0});
        prueba::tipoDocumento(c(), {.tdo = "AK", .secuencia = 0});
        ejecutar("update parametros_inv set par_tdo_entrada_fisico = 'EN', par_tdo_salida_fisico = 'SA',"
                 " par_tdo_ajuste_precios = 'AP', par_tdo_ajuste_costos = 'AK' where cia_codigo = '01'");

        tablasContables = {"transacciones_inv_contable", "transacciones_cxp_det_contable",
                           "bancos_detalle_contable", "facturas_detalle_contable",
                           "transacciones_cxc_contable"};
        for (const char* cat : {"1001", "1102", "1104", "1105", "1107", "1112", "1113", "1199",
                                "1300", "1301", "2101", "2102", "2301", "4103", "4104", "4201",
                                "4401"})
            cuentaAlCatalogo(cat);
        (*mensajes)->setFallback(true);
    }

    // A supplier of type TS (2101) or TB (2102).
    QString proveedorDe(const QString& tsu, bool inclusivo)
    {
        const QString sup = proveedor(inclusivo);
        if (tsu != "TS")
            ejecutar("update suplidores set tsu_codigo = :t, cat_codigo = '2102' where sup_codigo = :s",
                     {{"t", tsu}, {"s", sup}});
        return sup;
    }

    // The open receivable rows of the customers of the types given, at the rate each row was
    // booked at (a row without a rate, or in pesos, at 1), in peso cents: posted rows, a credit
    // note's balance left out (the note an agreement issues records what it replaced).
    qint64 abiertoCxc(const QStringList& tipos)
    {
        db::Query q(c());
        q.sql("select x.cxc_balance, t.tdo_debito_credito, x.mon_codigo, x.mon_tasa")
            .sql("  from transacciones_cxc x join clientes k on k.cia_codigo = x.cia_codigo")
            .sql("   and k.clt_codigo = x.clt_codigo join tipos_documentos t")
            .sql("    on t.cia_codigo = x.cia_codigo and t.tdo_codigo = x.tdo_codigo")
            .sql(" where x.cxc_estado = 'A' and coalesce(t.tdo_tipo, '') <> 'NC'")
            .sql("   and k.tcl_codigo in ('" + tipos.join("', '") + "')")
            .open();
        qint64 r = 0;
        for (const db::Row& f : q.rows()) {
            const QString mon = f.str("mon_codigo").trimmed();
            const double tasa = mon.isEmpty() || mon == gs_mon_codigo || f.dbl("mon_tasa") <= 0 ? 1
                                                                                                : f.dbl("mon_tasa");
            const qint64 b = AlCambio(EnCentavos(f.dbl("cxc_balance")), tasa);
            r += f.str("tdo_debito_credito").trimmed() == "C" ? -b : b;
        }
        return r;
    }
    // The open payable rows of the suppliers of a type, each document at the rate it was booked
    // at (what the row noted when it wrote it; a row it did not write, such as a payment
    // document, at the rate stored), in peso cents.
    qint64 abiertoCxp(const QString& tsu, const QMap<QString, double>& tasas)
    {
        db::Query q(c());
        q.sql("select x.tdo_codigo, x.cxp_codigo, x.cxp_balance, t.tdo_debito_credito, x.mon_codigo,")
            .sql("       x.mon_tasa from transacciones_cxp x join suplidores s")
            .sql("    on s.cia_codigo = x.cia_codigo and s.sup_codigo = x.sup_codigo")
            .sql("  join tipos_documentos t on t.cia_codigo = x.cia_codigo and t.tdo_codigo = x.tdo_codigo")
            .sql(" where x.cxp_estado <> 'R' and s.tsu_codigo = :t")
            .bind("t", tsu)
            .open();
        // Each document's open instalments added up in its currency, then taken to pesos once,
        // as its posting booked its total.
        QMap<QString, std::pair<qint64, double>> porDocumento;
        for (const db::Row& f : q.rows()) {
            const QString clave = QString("%1-%2").arg(f.str("tdo_codigo").trimmed()).arg(f.integer("cxp_codigo"));
            const double tasa = f.str("mon_codigo").trimmed() == "RD"
                                    ? 1
                                    : tasas.value(clave, f.dbl("mon_tasa") > 0 ? f.dbl("mon_tasa") : 1);
            const qint64 b = EnCentavos(f.dbl("cxp_balance"));
            porDocumento[clave].first += f.str("tdo_debito_credito").trimmed() == "C" ? -b : b;
            porDocumento[clave].second = tasa;
        }
        qint64 r = 0;
        for (const auto& [saldo, tasa] : porDocumento) r += AlCambio(saldo, tasa);
        return r;
    }
    // The stock of an article in a warehouse: ten-thousandths and its value at its average, cents.
    std::pair<qint64, qint64> stock(const QString& alm, const QString& art)
    {
        db::Query q(c());
        q.sql("select coalesce(ara_existencia, 0) as x, coalesce(ara_costo_promedio, 0) as p")
            .sql("  from articulos_almacen where cia_codigo = '01' and tpi_codigo = '01'")
            .sql("   and alm_codigo = :alm and art_codigo = :art")
            .bind("alm", alm)
            .bind("art", art)
            .open();
        if (q.isEmpty()) return {0, 0};
        const qint64 x = prueba::EnDiezmilesimas(q.dbl("x"));
        const qint64 p = prueba::EnDiezmilesimas(q.dbl("p"));
        return {x, prueba::DividirRedondeando(x * p, 1000000)};
    }
    // What the stock of an inventory account's articles is worth at their averages, in cents, the
    // units on hand in ten-thousandths, and the purchase discounts its posted receptions'
    // discount line credited apart (each line's at its reception's rate; a return books none).
    struct Existencias {
        qint64 valor = 0, unidades = 0, descuentos = 0;
    };
    Existencias existencias(const QString& cuenta)
    {
        const QStringList arts = cuenta == "1301" ? QStringList{"A1", "A2"} : QStringList{"A3"};
        Existencias r;
        for (const QString& art : arts)
            for (const QString& alm : {QString("01"), QString("02")}) {
                const auto [x, v] = stock(alm, art);
                r.valor += v;
                r.unidades += std::abs(x);
            }
        db::Query q(c());
        q.sql("select d.dti_monto_descuento, t.mon_tasa from transacciones_inv_detalle d")
            .sql("  join transacciones_inv t on t.cia_codigo = d.cia_codigo and t.loc_codigo = d.loc_codigo")
            .sql("   and t.tdo_codigo = d.tdo_codigo and t.tri_codigo = d.tri_codigo")
            .sql(" where d.tdo_codigo = 'CO' and t.tri_estado = 'A'")
            .sql("   and d.art_codigo in ('" + arts.join("', '") + "')")
            .open();
        for (const db::Row& f : q.rows())
            r.descuentos += AlCambio(EnCentavos(f.dbl("dti_monto_descuento")),
                                     f.dbl("mon_tasa") > 0 ? f.dbl("mon_tasa") : 1);
        return r;
    }
    // The documents' own accounting lines on the accounts (debits less credits), in cents.
    qint64 lineas(const QStringList& cuentas)
    {
        qint64 r = 0;
        for (const QString& t : tablasContables) {
            const QString d = t.startsWith("bancos") ? "bdc_debito" : "tdc_debito";
            const QString k = t.startsWith("bancos") ? "bdc_credito" : "tdc_credito";
            r += prueba::MontoConsulta(c(), "select sum(coalesce(" + d + ", 0) - coalesce(" + k + ", 0)) from " +
                                                t + " where cat_codigo in ('" + cuentas.join("', '") + "')");
        }
        return r;
    }
    // Each tie-out worked on the documents' own accounting lines, before any journal: what the
    // control accounts' lines hold less what the subledger says, in cents. The row prints each
    // change with the document that made it, so a failing tie-out names its documents.
    QMap<QString, qint64> derivas(const QMap<QString, double>& tasas, qint64 banco100, qint64 pesos200)
    {
        QMap<QString, qint64> r;
        r["receivables TC (1102 + 1107)"] = lineas({"1102", "1107"}) - abiertoCxc({"TC"});
        r["receivables TD (1104 + 1105)"] = lineas({"1104", "1105"}) - abiertoCxc({"TD"});
        r["receivables TN (1199)"] = lineas({"1199"}) - abiertoCxc({"TN"});
        r["payables TS (2101)"] = -lineas({"2101"}) - abiertoCxp("TS", tasas);
        r["payables TB (2102)"] = -lineas({"2102"}) - abiertoCxp("TB", tasas);
        r["bank 100 (1101)"] = lineas({"1101"}) - banco100;
        r["bank 200 (1112 + 1113)"] = lineas({"1112", "1113"}) - pesos200;
        for (const QString& cuenta : {QString("1301"), QString("1300")}) {
            const Existencias x = existencias(cuenta);
            r["inventory " + cuenta] = lineas({cuenta}) - x.valor - x.descuentos;
        }
        return r;
    }
};
QUIMBO_EN_MOTORES(CuadreLibrosMes);

// What the month keeps of a document it wrote, to pay, return or settle it later.
struct Venta {
    QString tdo;
    qint64 numero = 0;
    QString clt;
};
struct Compra {
    QString tdo;
    qint64 numero = 0;
    QString sup;
    QString tsu;
    QString mon;
    double tasa = 1;
    QList<LineaSorteada> ls;
    QStringList arts;
    bool devuelta = false;
    bool inclusivo = false;  // the supplier's costs hold the tax
};

// The row. Per seed one month of drawn documents, each written through the writer its window
// calls and posted, on dates over the whole month (its first and last day among them):
// credit and cash invoices of the three customers; receipts paying part or all of what a
// customer's invoice owes; payment agreements over a credit invoice, for more or less than it
// owes; collectors' batches paying instalments; receptions in pesos or in dollars at a drawn rate
// from suppliers of both types, one time in four unposted and posted again; returns of a
// reception's line; charges typed in payables in either currency, notes on them at the charge's
// rate, another one, or in pesos on a dollar charge; deposits into the dollar account; transfers
// from either account paying a supplier's documents, their amount as applied or typed apart, with
// a discount now and then; physical counts of an article. About one document in eight is one a
// window refuses (a receipt paying more than an instalment owes, a count with a negative
// quantity or five decimals, a mass price decrease of 150 %): refused with its text, nothing
// written. Then the month's journal is generated and posted and each control account is tied
// to its subledger, every tie-out checked:
//   receivables: 1102 + 1107 (type TC), 1104 + 1105 (type TD) and the company's 1199 (type TN)
//   against their customers' open rows at their booked rates;
//   payables: 2101 (type TS) and 2102 (type TB) against their suppliers' open rows at their
//   booked rates;
//   banks: 1101 against the peso account's book; 1112 + 1113 against the dollars the account
//   holds at the rate they came in at;
//   inventory: 1301 and 1300 against their articles' stock at its average, plus the purchase
//   discounts the receptions booked apart, within half a ten-thousandth a unit on hand;
//   unearned interest: 2301 against the interest the open instalments still carry.
TEST_P(CuadreLibrosMes, DrawnMonthEveryControlAccountTiesToItsSubledger)
{
    const quint64 kSemilla = 165001;
    const int documentos = prueba::Sorteos(120);
    for (const quint64 semilla : prueba::Semillas(kSemilla)) {
        QList<Venta> ventas;
        QList<Compra> compras;
        QMap<QString, double> tasas;       // "tdo-n" of a payable: the rate it was booked at
        qint64 banco100 = 0;               // the peso account's book, cents
        qint64 dolares200 = 0, pesos200 = 0;  // the dollar account: dollars held and their pesos
        QMap<QString, int> escritos;
        QMap<QString, qint64> deriva = derivas(tasas, banco100, pesos200);
        bool detenido = false;
        for (int documento = 0; documento < documentos && !detenido; ++documento) {
            // Printed before the draw: a crash still names the seed and the document.
            std::fprintf(stderr, "[CuadreLibrosMes] QUIMBO_SEMILLA=%llu document %d\n",
                         static_cast<unsigned long long>(semilla), documento);
            std::fflush(stderr);
            prueba::Sorteo s(semilla, documento);
            const QDate dia = s.dia(hoy);
            fecha_ = dia;
            const bool rechazo = s.rechazo();
            QStringList escritores{"factura", "factura", "recepcion", "cargo", "deposito", "conteo"};
            QList<int> conDeuda;
            for (qsizetype i = 0; i < ventas.size(); ++i)
                if (ventas.at(i).tdo == "FR" &&
                    prueba::MontoConsulta(c(), "select sum(cxc_balance) from transacciones_cxc where"
                                               " tdo_codigo = 'FR' and cxc_codigo = :n",
                                          {{"n", ventas.at(i).numero}}) > 100)
                    conDeuda << int(i);
            // A desk receipt refuses a customer whose type has no account of its own ("Cuenta no
            // encontrada"), while his invoice booked the company's: receipts go to the others.
            QList<int> conCuenta;
            for (int i : std::as_const(conDeuda))
                if (ventas.at(i).clt != "C3") conCuenta << i;
            if (!conDeuda.isEmpty()) escritores << "acuerdo" << "lote";
            if (!conCuenta.isEmpty()) escritores << "recibo" << "recibo";
            QList<int> recibidas;
            for (qsizetype i = 0; i < compras.size(); ++i)
                if (compras.at(i).tdo == "CO" && !compras.at(i).devuelta) recibidas << int(i);
            if (!recibidas.isEmpty()) escritores << "devolucion" << "desactualizar";
            if (!compras.isEmpty()) escritores << "nota" << "pago" << "pago";
            // A refused case is drawn among the writers that have one.
            QStringList rehusables{"conteo", "conteo", "precios"};
            if (!conCuenta.isEmpty()) rehusables << "recibo";
            const QString escritor = rechazo ? s.de(rehusables) : s.de(escritores);
            const auto foto = prueba::fotoDatos(c());
            (*mensajes)->clear();
            s.anotar(QString("%1 on %2").arg(escritor, dia.toString("dd/MM/yyyy")));
            // A refused case: its text, and nothing written.
            const auto rehusado = [&](const QString& esperado, const QString& obtenido) {
                s.anotar("refused: " + esperado);
                EXPECT_EQ(obtenido, esperado) << "QUIMBO_SEMILLA=" << semilla << " document " << documento
                                              << ": " << s.notas().toStdString();
                EXPECT_EQ(prueba::fotoDatos(c()), foto)
                    << "a refused document wrote: QUIMBO_SEMILLA=" << semilla << " document " << documento
                    << ": " << s.notas().toStdString();
                ++escritos["rechazo"];
            };
            // Builds and writes the drawn document; a step that cannot be done fails naming it.
            const auto escribir = [&]() {
                if (escritor == "factura") {
                    const QString clt = s.de(QStringList{"C1", "C2", "C3"});
                    QList<LineaSorteada> ls = s.lineasDeUnaTasa(3);
                    const QString tdo = s.una(3) ? "FC" : "FR";
                    ContextoLineas k;
                    k.credito = tdo == "FR";
                    factura::Factura f = facturaDe(tdo, ls, k);
                    for (factura::Linea& l : f.lineas) {
                        l.art_codigo = "V1";
                        l.lin_codigo = "L3";
                        l.sbl_codigo = "S3";
                        l.unm_codigo = "UND";
                    }
                    f.encabezado.fac_fecha = dia;
                    f.encabezado.clt_codigo = clt;
                    e = estado();
                    if (tdo == "FC") f.formasPago = {factura::FormaPago{1, "EF", f.encabezado.fac_neto}};
                    s.anotar(QString("%1 of %2 %3").arg(tdo, clt, prueba::Texto(ls)));
                    GrabacionFactura g;
                    g.verificarExistencias = k;
                    ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << mensajesTexto().toStdString();
                    db::Transaction t(c());
                    ASSERT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), tdo, f.clave.fac_codigo); }), "");
                    t.commit();
                    if (tdo == "FR") ventas << Venta{tdo, f.clave.fac_codigo, clt};
                } else if (escritor == "recibo") {
                    const Venta& v = ventas.at(s.de(conCuenta));
                    const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
                    const QList<FilaBalance> filas =
                        BalanceRecibo(c(), p, "01", "01", v.clt, dia, false, {}, v.tdo, v.numero);
                    ASSERT_FALSE(filas.isEmpty()) << v.tdo.toStdString() << "-" << v.numero;
                    qint64 ofrecido = 0;
                    for (const FilaBalance& f : filas) ofrecido += EnCentavos(f.pendiente);
                    ReciboAGrabar r;
                    r.tipo = *LeerTipoDocumentoCxc(c(), "01", "RI");
                    r.fecha = dia;
                    r.clt = v.clt;
                    r.cltNombre = "CLIENTE " + v.clt;
                    r.cob = "CO";
                    r.ven = "VE";
                    r.caj = "01";
                    r.turno = "1";
                    r.mon = gs_mon_codigo;
                    if (rechazo) {
                        LineaRecibo l;
                        l.tdo = v.tdo;
                        l.cxc = v.numero;
                        l.pag = filas.first().pag;
                        l.vence = filas.first().vence;
                        l.pendiente = filas.first().pendiente;
                        l.aplicado = DeCentavos(EnCentavos(filas.first().pendiente) + s.entero(1, 5000));
                        r.lineas = {l};
                        r.aplicado = r.neto = l.aplicado;
                        s.anotar(QString("receipt of %1-%2 paying more than it owes").arg(v.tdo).arg(v.numero));
                        EXPECT_FALSE(GrabarRecibo(c(), p, r));
                        const QString texto = TextoSobreaplicado({QString::number(v.numero)});
                        rehusado(texto, mensajesTexto().contains(texto) ? texto : mensajesTexto());
                        return;
                    }
                    const qint64 monto = s.una(2) ? ofrecido : s.entero(1, int(std::min<qint64>(ofrecido, 2000000000)));
                    s.anotar(QString("receipt of %1 on %2-%3 of %4 owing %5")
                                 .arg(DeCentavos(monto), 0, 'f', 2).arg(v.tdo).arg(v.numero).arg(v.clt)
                                 .arg(DeCentavos(ofrecido), 0, 'f', 2));
                    r.lineas = DistribuirPago(DeCentavos(monto), filas, [&](const FilaBalance& f) {
                        return LeerDescuentoAutorizado(c(), "01", "01", v.clt, f.tdo, f.cxc, f.pag);
                    });
                    r.aplicado = TotalAplicado(r.lineas);
                    r.neto = DeCentavos(monto);
                    ASSERT_TRUE(GrabarRecibo(c(), p, r)) << mensajesTexto().toStdString();
                    ASSERT_EQ(ActualizarTransaccionCxc(c(), "RI", r.numero), QString());
                } else if (escritor == "acuerdo") {
                    const Venta& v = ventas.at(s.de(conDeuda));
                    const qint64 debe = prueba::MontoConsulta(
                        c(), "select sum(cxc_balance) from transacciones_cxc where tdo_codigo = :t"
                             " and cxc_codigo = :n",
                        {{"t", v.tdo}, {"n", v.numero}});
                    // For more than it owes (a surcharge) or for less (a part forgiven).
                    const qint64 monto = s.una(2) ? debe + s.entero(1, int(std::min<qint64>(debe, 100000000)))
                                                  : s.entero(std::max<int>(1, int(debe / 2)), int(debe));
                    const int cuotas = s.entero(1, 12);
                    s.anotar(QString("agreement of %1 over %2-%3 of %4 owing %5 in %6")
                                 .arg(DeCentavos(monto), 0, 'f', 2).arg(v.tdo).arg(v.numero).arg(v.clt)
                                 .arg(DeCentavos(debe), 0, 'f', 2).arg(cuotas));
                    CondicionesPlanCxc k;
                    k.principal = DeCentavos(monto);
                    k.cuotas = cuotas;
                    k.fecha = dia;
                    const PlanCxc plan = CalcularPlanCxc(k);
                    FacturaCxcAGrabar d;
                    d.acuerdo = true;
                    d.tdo = "AC";
                    d.fecha = dia;
                    d.clt = v.clt;
                    d.cob = "CO";
                    d.concepto = "ACUERDO";
                    d.tdoReferencia = v.tdo;
                    d.cxcReferencia = v.numero;
                    d.monto = DeCentavos(monto);
                    d.cantidadCuotas = cuotas;
                    d.montoCuotas = plan.cuotas.isEmpty() ? 0 : plan.cuotas.first().monto;
                    int pos = 0;
                    for (const CuotaPlanCxc& q : plan.cuotas) {
                        ++pos;
                        if (EnCentavos(q.monto) > 0) d.cuotas.append({pos, q.numero, q.vence, QString(), q.monto});
                    }
                    const auto r = VerificarFacturaCxc(c(), d);
                    ASSERT_FALSE(r) << r->mensaje.toStdString();
                    ASSERT_TRUE(GrabarFacturaCxc(c(), d)) << mensajesTexto().toStdString();
                    ASSERT_TRUE(ActualizarFacturaCxc(c(), "AC", d.numero)) << mensajesTexto().toStdString();
                } else if (escritor == "lote") {
                    const Venta& v = ventas.at(s.de(conDeuda));
                    db::Query q(c());
                    q.sql("select cxc_item, pag_codigo, cxc_balance from transacciones_cxc")
                        .sql(" where tdo_codigo = :t and cxc_codigo = :n and cxc_balance > 0 order by cxc_item")
                        .bind("t", v.tdo)
                        .bind("n", v.numero)
                        .open();
                    ASSERT_FALSE(q.isEmpty());
                    const qint64 debe = EnCentavos(q.rows().first().dbl("cxc_balance"));
                    LineaLoteCobrador l;
                    l.manual = QString::number(documento + 1);
                    l.clt = v.clt;
                    l.tdo = v.tdo;
                    l.cxc = v.numero;
                    l.pag = q.rows().first().str("pag_codigo");
                    const qint64 aplicado = s.una(2) ? debe : s.entero(1, int(std::min<qint64>(debe, 2000000000)));
                    l.aplicado = DeCentavos(aplicado);
                    l.fpa = "EF";
                    s.anotar(QString("batch paying %1 of %2-%3 of %4 owing %5")
                                 .arg(l.aplicado, 0, 'f', 2).arg(v.tdo).arg(v.numero).arg(v.clt)
                                 .arg(DeCentavos(debe), 0, 'f', 2));
                    LoteCobrador b;
                    b.tdo = "LC";
                    b.fecha = dia;
                    b.cob = "CO";
                    b.cobNombre = "COBRADOR CO";
                    b.concepto = "RUTA";
                    b.caj = "01";
                    b.turno = "1";
                    b.filas = {l};
                    const auto error = VerificarLoteCobrador(c(), b);
                    ASSERT_FALSE(error) << error->mensaje.toStdString();
                    ASSERT_TRUE(GrabarLoteCobrador(c(), b)) << mensajesTexto().toStdString();
                    const QString e2 = prueba::rechazo(
                        [&] { ActualizarLoteCobrador(c(), LeerCuentasLoteCobrador(c()), "LC", b.numero); });
                    ASSERT_EQ(e2, "");
                } else if (escritor == "recepcion") {
                    const QList<LineaSorteada> ls = s.lineas(3);
                    // One time in three from a supplier received from before, in his currency
                    // at another rate: his open credits are taken by the new debt.
                    QList<int> previas;
                    for (int i : std::as_const(recibidas))
                        if (compras.at(i).inclusivo == ls.first().incluido) previas << i;
                    const Compra* previa = !previas.isEmpty() && s.una(3) ? &compras.at(s.de(previas)) : nullptr;
                    const QString tsu = previa ? previa->tsu : s.una(2) ? "TS" : "TB";
                    const QString sup = previa ? previa->sup : proveedorDe(tsu, ls.first().incluido);
                    const double tasa = previa ? (previa->mon == "RD" ? 1 : s.otraTasa(previa->tasa))
                                               : s.una(3) ? s.tasaCambio() : 1;
                    const QString mon = tasa == 1 ? "RD" : "US";
                    QList<Linea> lineas;
                    QStringList arts;
                    for (const LineaSorteada& l : ls) {
                        arts << s.de(QStringList{"A1", "A2", "A3"});
                        lineas << Linea{.art = arts.last(), .cantidad = l.cantidad, .costo = l.precio,
                                        .descuento = l.pdescuento, .gravada = l.tasa != 0,
                                        .tasa = double(l.tasa)};
                    }
                    s.anotar(QString("reception of %1 (%2) %3 at %4: %5")
                                 .arg(sup, tsu, mon).arg(tasa, 0, 'f', 4).arg(prueba::Texto(ls)));
                    bool conNeto = false;
                    for (const LineaSorteada& l : ls) conNeto = conNeto || l.esperado().neto > 0;
                    if (!conNeto) {
                        Recepcion r = recepcion(sup, lineas, tasa, false, 1);
                        EXPECT_FALSE(GrabarRecepcion(c(), r, false));
                        rehusado(kRecepcionSinLineas,
                                 mensajesTexto().contains(kRecepcionSinLineas) ? kRecepcionSinLineas : mensajesTexto());
                        return;
                    }
                    const qint64 numero = recibir(sup, lineas, tasa, false, s.entero(1, 3));
                    ASSERT_GT(numero, 0);
                    ASSERT_EQ(ActualizarCompra(c(), "CO", numero, false), Posteo::Actualizado);
                    tasas[QString("CO-%1").arg(numero)] = tasa;
                    compras << Compra{"CO", numero, sup, tsu, mon, tasa, ls, arts, false, ls.first().incluido};
                } else if (escritor == "desactualizar") {
                    Compra& x = compras[s.de(recibidas)];
                    s.anotar(QString("CO-%1 unposted and posted again").arg(x.numero));
                    // One paid or noted, or already in a journal entry, stays posted.
                    Posteo p = Posteo::Omitido;
                    const QString error =
                        prueba::rechazo([&] { p = DesactualizarCompra(c(), "CO", x.numero); });
                    if (error == kCompraConAplicaciones || error == kCompraEnDiario) {
                        s.anotar("it stays posted: " + error);
                        EXPECT_EQ(prueba::fotoDatos(c()), foto) << "a purchase that stays posted moved";
                        return;
                    }
                    ASSERT_EQ(error, "");
                    ASSERT_EQ(p, Posteo::Actualizado);
                    ASSERT_EQ(ActualizarCompra(c(), "CO", x.numero, false), Posteo::Actualizado);
                    ++escritos["desactualizada"];
                } else if (escritor == "devolucion") {
                    Compra& x = compras[s.de(recibidas)];
                    const QList<LineaCompraDevolvible> devolvibles = LineasCompraDevolvibles(c(), "CO", x.numero);
                    QList<LineaCompraDevolvible> conAlgo;
                    for (const LineaCompraDevolvible& y : devolvibles)
                        if (y.pendiente() > 0) conAlgo << y;
                    if (conAlgo.isEmpty()) return;
                    const LineaCompraDevolvible d = s.de(conAlgo);
                    LineaDevolucionCompra l = LineaDevolucionDeCompra(d);
                    l.cantidad = s.una(2) ? d.pendiente() : std::max(0.001, std::floor(d.pendiente() * 500) / 1000.0);
                    // No more than the warehouse still holds of it (counts and returns took some).
                    const double hay = stock("01", l.art_codigo).first / 10000.0;
                    if (hay < 0.001) return;
                    l.cantidad = std::min(l.cantidad, std::floor(hay * 1000) / 1000.0);
                    CalcularLineaDevolucion(l);
                    s.anotar(QString("return of %1 of line %2 of CO-%3").arg(l.cantidad, 0, 'f', 3).arg(d.item).arg(x.numero));
                    DevolucionCompra dv;
                    dv.tdo_codigo = "DC";
                    dv.fecha = dia;
                    dv.tdo_compra = "CO";
                    dv.numeroCompra = x.numero;
                    dv.sup_codigo = x.sup;
                    dv.alm_codigo = "01";
                    dv.cpa_codigo = "30";
                    dv.lineas = {l};
                    ASSERT_TRUE(GrabarDevolucionCompra(c(), dv)) << mensajesTexto().toStdString();
                    ASSERT_EQ(prueba::rechazo([&] { ActualizarDevolucionCompra(c(), "DC", dv.numero); }), "");
                    tasas[QString("DC-%1").arg(dv.numero)] = x.tasa;
                    ++escritos["devolucion compra"];
                } else if (escritor == "cargo") {
                    const QString tsu = s.una(2) ? "TS" : "TB";
                    const QString sup = proveedorDe(tsu, false);
                    const double tasa = s.una(2) ? s.tasaCambio() : 1;
                    const QString mon = tasa == 1 ? "RD" : "US";
                    // Now and then up to the largest amount a column keeps (in pesos once
                    // converted).
                    const double importe = !s.una(5) ? s.montoAmplio()
                                           : mon == "RD" ? s.montoHastaLimite()
                                                         : DeCentavos(EnCentavos(s.montoHastaLimite()) / 100 + 1);
                    s.anotar(QString("charge of %1 %2 at %3 of %4").arg(importe, 0, 'f', 2).arg(mon).arg(tasa, 0, 'f', 4).arg(sup));
                    TransaccionCxp t = transaccion("CG", sup, importe, mon, tasa);
                    t.fecha = dia;
                    const ResultadoGrabarCxp r = GrabarTransaccionCxp(c(), t);
                    ASSERT_TRUE(r.ok) << r.error.toStdString();
                    ASSERT_EQ(ActualizarDocumentoCxp(c(), "CG", t.numero), PosteoCxp::Actualizado);
                    tasas[QString("CG-%1").arg(t.numero)] = tasa;
                    compras << Compra{"CG", t.numero, sup, tsu, mon, tasa, {}, {}, false, false};
                } else if (escritor == "nota") {
                    const Compra& x = s.de(compras);
                    QList<ReferenciaCxp> abiertas;
                    for (const ReferenciaCxp& r : DocumentosPendientesCxp(c(), x.sup))
                        if (r.tdo_codigo.trimmed() == x.tdo && r.cxp_codigo == x.numero) abiertas << r;
                    if (abiertas.isEmpty()) return;
                    const ReferenciaCxp fila = s.de(abiertas);
                    // In the document's currency at its rate or another; a peso note on a dollar
                    // document one time in three.
                    const bool pesos = x.mon != "RD" && s.una(3);
                    const QString mon = pesos ? "RD" : x.mon;
                    const double tasa = mon == "RD" ? 1 : s.otraTasa(x.tasa);
                    // The line applies an amount of the document's currency; a peso note's net
                    // is what that amount was booked at.
                    const double aplica = s.monto(0.01, fila.balance);
                    const double monto = pesos ? DeCentavos(AlCambio(EnCentavos(aplica), x.tasa)) : aplica;
                    s.anotar(QString("NC of %1 %2 at %3 on %4-%5 %6 owing %7 %8 at %9")
                                 .arg(monto, 0, 'f', 2).arg(mon).arg(tasa, 0, 'f', 4).arg(x.tdo).arg(x.numero)
                                 .arg(fila.pag_codigo).arg(fila.balance, 0, 'f', 2).arg(x.mon).arg(x.tasa, 0, 'f', 4));
                    TransaccionCxp t = transaccion("NC", x.sup, monto, mon, tasa, {{fila, aplica}});
                    t.fecha = dia;
                    const ResultadoGrabarCxp r = GrabarTransaccionCxp(c(), t);
                    ASSERT_TRUE(r.ok) << r.error.toStdString();
                    ASSERT_EQ(ActualizarDocumentoCxp(c(), "NC", t.numero), PosteoCxp::Actualizado);
                    tasas[QString("NC-%1").arg(t.numero)] = tasa;
                    ++escritos[pesos ? "nota en pesos" : "nota"];
                } else if (escritor == "deposito") {
                    const double tasa = s.tasaCambio();
                    const double monto = s.montoAmplio();
                    s.anotar(QString("deposit of US %1 at %2").arg(monto, 0, 'f', 2).arg(tasa, 0, 'f', 4));
                    TransaccionBanco t;
                    t.ban_codigo = "B1";
                    t.cta_numero = "200";
                    t.bat_tipo = "DPT";
                    t.fecha = dia;
                    t.beneficiario = "DEPOSITO";
                    t.concepto = "DEPOSITO";
                    t.mon_codigo = "US";
                    t.mon_tasa = tasa;
                    t.monto = monto;
                    proponer(t, false);
                    GrabadorTransaccionBanco g;
                    ASSERT_TRUE(g.grabar(c(), t)) << g.error().toStdString();
                    ASSERT_TRUE(ActualizarTransaccionBanco(c(), {"B1", "200", "DPT", t.bat_numero}));
                    dolares200 += EnCentavos(monto);
                    pesos200 += AlCambio(EnCentavos(monto), tasa);
                } else if (escritor == "pago") {
                    const Compra& x = s.de(compras);
                    // Dollar documents from the dollar account when it holds enough, else pesos.
                    QList<DocumentoBanco> pendientes;
                    try {
                        for (const DocumentoBanco& d : DocumentosPendientesSuplidor(c(), "01", "01", x.sup, {}, false))
                            if (d.mon_codigo.trimmed() == x.mon) pendientes << d;
                    } catch (const Rechazo&) {
                    }
                    if (pendientes.isEmpty()) return;
                    DocumentoBanco d = s.de(pendientes);
                    const qint64 pendiente = EnCentavos(d.pendiente);
                    const qint64 parte = s.una(2) ? pendiente : EnCentavos(s.monto(0.01, d.pendiente));
                    const qint64 descuento = parte >= 2 && s.una(4) ? s.entero(1, int(std::min<qint64>(parte - 1, 2000000000))) : 0;
                    d.aplicado = DeCentavos(parte - descuento);
                    d.descuento = DeCentavos(descuento);
                    d.balance = DeCentavos(pendiente - parte);
                    const bool dolar = x.mon == "US" && dolares200 >= parte - descuento;
                    const QString cta = dolar ? "200" : "100";
                    // A peso payment by a check of the register one time in two.
                    const bool cheque = !dolar && s.una(2);
                    TransaccionBanco t;
                    t.ban_codigo = "B1";
                    t.cta_numero = cta;
                    t.bat_tipo = cheque ? "CHK" : "TRA";
                    t.fecha = dia;
                    t.beneficiario_codigo = x.sup;
                    t.beneficiario = "SUPLIDOR " + x.sup;
                    t.mon_codigo = dolar ? "US" : "RD";
                    t.mon_tasa = dolar ? s.otraTasa(x.tasa) : 1;
                    t.documentos = {d};
                    // Another document of his taken whole by a discount, nothing applied to it.
                    for (const DocumentoBanco& o : pendientes)
                        if (o.tdo_codigo != d.tdo_codigo || o.cxp_codigo != d.cxp_codigo || o.pag_codigo != d.pag_codigo) {
                            if (!s.una(4)) break;
                            DocumentoBanco y = o;
                            y.aplicado = 0;
                            y.descuento = y.pendiente;
                            y.balance = 0;
                            t.documentos << y;
                            s.anotar(QString("%1-%2 %3 taken whole by a discount of %4")
                                         .arg(y.tdo_codigo.trimmed()).arg(y.cxp_codigo).arg(y.pag_codigo)
                                         .arg(y.descuento, 0, 'f', 2));
                            break;
                        }
                    const qint64 aplicado = EnCentavos(SumaAplicada(t.documentos, t.mon_codigo, t.mon_tasa));
                    // Typed apart from what it applies, in the peso account, now and then: a
                    // refused case.
                    const qint64 monto = dolar ? aplicado : EnCentavos(s.montoTecleado(DeCentavos(aplicado)));
                    t.monto = DeCentavos(monto);
                    s.anotar(QString("%11 from %1 at %2 of %3 applying %4 and %5 off to %6-%7 (%8 at %9, owing %10)")
                                 .arg(cta).arg(t.mon_tasa, 0, 'f', 4).arg(t.monto, 0, 'f', 2)
                                 .arg(d.aplicado, 0, 'f', 2).arg(d.descuento, 0, 'f', 2).arg(d.tdo_codigo.trimmed())
                                 .arg(d.cxp_codigo).arg(x.mon).arg(x.tasa, 0, 'f', 4).arg(d.pendiente, 0, 'f', 2)
                                 .arg(t.bat_tipo));
                    proponer(t, cheque);
                    GrabadorTransaccionBanco g;
                    g.registroCheques = cheque;
                    if (monto != aplicado) {
                        // Paying more or less than the rows apply is no advance: refused.
                        rehusado(kBcoMontoDistintoAplicado, g.grabar(c(), t) ? QString() : g.error());
                        return;
                    }
                    ASSERT_TRUE(g.grabar(c(), t)) << g.error().toStdString();
                    ASSERT_TRUE(ActualizarTransaccionBanco(c(), {"B1", cta, t.bat_tipo, t.bat_numero}));
                    if (dolar) {
                        // Dollars leave at the rate the account carries them at.
                        const qint64 sale = prueba::DividirRedondeando(pesos200 * monto, dolares200);
                        pesos200 -= sale;
                        dolares200 -= monto;
                        ++escritos["pago en dolares"];
                    } else {
                        banco100 -= monto;
                    }
                    ++escritos[descuento ? "pago con descuento" : "pago"];
                } else if (escritor == "precios") {
                    // A mass price decrease of 150 %: refused before anything is written.
                    s.anotar("prices of A1 lowered 150 %");
                    CambioPrecioCosto k;
                    k.modo = ModoCambio::Precios;
                    k.aumentar = false;
                    k.porciento = 150;
                    k.criterio.art = "A1";
                    k.almacenes = {"01"};
                    const QString obtenido = prueba::rechazo([&] {
                        ValidarCambioPrecioCosto(k);
                        ActualizarPrecioCosto(c(), k);
                    });
                    rehusado("El porciento a disminuir debe ser menor que 100.", obtenido);
                } else if (escritor == "conteo") {
                    const QString art = s.de(QStringList{"A1", "A2", "A3"});
                    ConteoFisico k;
                    k.toma = 1;
                    k.fecha = dia;
                    k.alm_codigo = "01";
                    k.selectivo = true;
                    const auto [existe, valor] = stock("01", art);
                    LineaConteo l;
                    l.art_codigo = art;
                    l.cantidad = s.entero(0, 4000) / 1000.0 * std::max<qint64>(1, existe / 10000);
                    l.existencia = existe / 10000.0;
                    if (rechazo) {
                        // A negative quantity, or one with a decimal more than the column keeps.
                        const bool negativa = s.una(2);
                        l.cantidad = negativa ? -1 : 1.23456;
                        k.lineas = {l};
                        s.anotar(QString("count of %1 at %2").arg(art).arg(l.cantidad, 0, 'f', 5));
                        const QString obtenido = prueba::rechazo([&] { GrabarConteoFisico(c(), k); });
                        rehusado(negativa ? QString("Línea 1: Cantidad no valida.")
                                          : (obtenido.startsWith("Línea 1") && obtenido.contains(art) ? obtenido
                                                                                                      : "Línea 1: " + art),
                                 obtenido);
                        return;
                    }
                    k.lineas = {l};
                    s.anotar(QString("count of %1 at %2 (stock %3 worth %4)")
                                 .arg(art).arg(l.cantidad, 0, 'f', 3).arg(existe / 10000.0, 0, 'f', 4)
                                 .arg(DeCentavos(valor), 0, 'f', 2));
                    qint64 numero = 0;
                    ASSERT_EQ(prueba::rechazo([&] { numero = GrabarConteoFisico(c(), k); }), "");
                    ASSERT_EQ(prueba::rechazo([&] { PostearConteosFisicos(c(), {numero}, 1); }), "");
                    ++escritos["conteo"];
                }
            };
            escribir();
            if (HasFatalFailure()) {
                ADD_FAILURE() << "QUIMBO_SEMILLA=" << semilla << ", document " << documento
                              << " could not be written: " << s.notas().toStdString();
                detenido = true;
                break;
            }
            if (!rechazo) ++escritos[escritor];
            const QMap<QString, qint64> ahora = derivas(tasas, banco100, pesos200);
            for (auto it = ahora.cbegin(); it != ahora.cend(); ++it)
                if (it.value() != deriva.value(it.key()))
                    std::fprintf(stderr, "[CuadreLibrosMes] QUIMBO_SEMILLA=%llu document %d moved %s by %s: %s\n",
                                 static_cast<unsigned long long>(semilla), documento,
                                 qPrintable(it.key()),
                                 qPrintable(QString::number(DeCentavos(it.value() - deriva.value(it.key())), 'f', 2)),
                                 s.notas().toUtf8().constData());
            deriva = ahora;
        }
        if (detenido) return;

        generarYMayorizar();
        const QString donde = QString("QUIMBO_SEMILLA=%1, %2 documents: ").arg(semilla).arg(documentos);
        // Receivables: each type's account with its premium; the company's for the type without.
        EXPECT_EQ(mayor("1102") + mayor("1107"), abiertoCxc({"TC"})) << donde.toStdString()
            << "1102 + 1107 (customers of type TC) against their open rows";
        EXPECT_EQ(mayor("1104") + mayor("1105"), abiertoCxc({"TD"})) << donde.toStdString()
            << "1104 + 1105 (customers of type TD) against their open rows";
        EXPECT_EQ(mayor("1199"), abiertoCxc({"TN"})) << donde.toStdString()
            << "1199 (the company's, for type TN without an account) against their open rows";
        // Payables: each supplier type's account.
        EXPECT_EQ(-mayor("2101"), abiertoCxp("TS", tasas)) << donde.toStdString()
            << "2101 (suppliers of type TS) against their open rows at their booked rates";
        EXPECT_EQ(-mayor("2102"), abiertoCxp("TB", tasas)) << donde.toStdString()
            << "2102 (suppliers of type TB) against their open rows at their booked rates";
        // Banks: the peso account against its book; the dollar account with its premium against
        // the dollars it holds at the rate they came in at.
        EXPECT_EQ(mayor("1101"), banco100) << donde.toStdString() << "1101 against the peso account's book";
        EXPECT_EQ(mayor("1112"), dolares200) << donde.toStdString() << "1112 against the dollars account 200 holds";
        EXPECT_EQ(mayor("1112") + mayor("1113"), pesos200) << donde.toStdString()
            << "1112 + 1113 against the pesos account 200's dollars came in at";
        // Inventory: each account against its articles' stock at their averages, plus the purchase
        // discounts its receptions booked apart, within what the four-decimal averages carry.
        for (const QString& cuenta : {QString("1301"), QString("1300")}) {
            const Existencias x = existencias(cuenta);
            // Half a ten-thousandth of a peso a unit on hand, in cents.
            const qint64 holgura = x.unidades / 2000000 + 1;
            EXPECT_LE(std::abs(mayor(cuenta) - x.valor - x.descuentos), holgura)
                << donde.toStdString() << cuenta.toStdString() << " at " << DeCentavos(mayor(cuenta))
                << " against its stock worth " << DeCentavos(x.valor) << " plus purchase discounts "
                << DeCentavos(x.descuentos);
        }
        // Unearned interest against the interest the open instalments still carry.
        EXPECT_EQ(-mayor("2301"),
                  prueba::MontoConsulta(c(), "select sum(coalesce(cxc_interes, 0) - coalesce(cxc_interes_pagado, 0))"
                                             " from transacciones_cxc where cxc_estado <> 'R' and cxc_balance > 0"))
            << donde.toStdString() << "2301 against the interest not yet collected";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList()) << donde.toStdString();
        QStringList resumen;
        for (auto it = escritos.cbegin(); it != escritos.cend(); ++it)
            resumen << QString("%1 %2").arg(it.key()).arg(it.value());
        std::fprintf(stderr, "[CuadreLibrosMes] QUIMBO_SEMILLA=%llu wrote: %s\n",
                     static_cast<unsigned long long>(semilla), resumen.join(", ").toUtf8().constData());
    }
    prueba::VerificarEscritos(c());
}

}  // namespace cuadre_libros_mes
