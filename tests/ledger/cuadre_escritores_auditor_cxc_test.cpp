// The writers' table, the auditor's row (see ledger/cuadre_escritores.h), its receivables side: the customers'
// account holds what the open receivable rows and the customers' balances owe.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMap>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/motorexistencias.h"
#include "inventory/posteoinventario.h"
#include "inventory/screens/uproajustesinventario.h"
#include "inventory/transferencias_reglas.h"
#include "invoicing/devoluciones_reglas.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/posteodevolucion.h"
#include "invoicing/posteofactura.h"
#include "invoicing_variants/facturasti_reglas.h"
#include "ledger/cuadre_escritores.h"
#include "ledger/cuadre_invariantes.h"
#include "ledger/cuadre_recepcion.h"
#include "ledger/cuadre_ventas.h"
#include "ledger/generacioncomun.h"
#include "ledger/mayor_fixture.h"
#include "ledger/mayorizacion.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/devolucion_reglas.h"
#include "pos/ventapos.h"
#include "purchasing/posteocompras.h"
#include "receivables/contablerecibo.h"
#include "receivables/descuentos_reglas.h"
#include "receivables/facturascxc.h"
#include "receivables/grabarrecibo.h"
#include "receivables/posteocxc.h"
#include "receivables/recibo_reglas.h"
#include "receivables/transaccionescxc.h"
#include "support/datos.h"
#include "support/puntoventa_prueba.h"
#include "support/rechazo.h"
#include "support/sorteo.h"
#include "ledger/cuadre_libro.h"

// A namespace of its own: the table's files are compiled together in batches.
namespace cuadre_auditor_cxc {

using cuadre_libro::ConLibro;
using prueba::DeCentavos;
using prueba::EnCentavos;
using prueba::LineaSorteada;

// The invoice company with a ledger. The advance receipt the invoice fixture leaves (a
// receivable row no ledger line stands for) is taken out: the month starts with nothing owed.
class CuadreAuditorCxc : public ConLibro<prueba::Cuadre> {
  protected:
    // The invoice of the drawn lines, dated today, saved as its window saves it and posted; its
    // number, 0 when refused.
    qint64 facturaPosteada(const QString& tdo, const QList<LineaSorteada>& ls, ContextoLineas& k)
    {
        factura::Factura f = facturaDe(tdo, ls, k);
        f.encabezado.fac_fecha = hoy;
        return facturaPosteadaDe(f, k);
    }
    void SetUp() override
    {
        Cuadre::SetUp();
        if (HasFatalFailure()) return;
        ejecutar("update articulos_almacen set ara_existencia = 100000");
        ejecutar("update formas_pago set cat_codigo = '1101' where fpa_codigo = 'EF'");
        prueba::requisitosPosteoPvta(c());
        prueba::UnidadesSorteadas(c());
        ejecutar("delete from transacciones_cxc");
        ejecutar("update clientes set clt_balance = 0");
        prepararLibro();
        ejecutar("update parametros_con set inventario_periodico = 'S'");
        (*mensajes)->setFallback(true);
    }
};
QUIMBO_EN_MOTORES(CuadreAuditorCxc);

// The row: a month of one to three drawn invoices, cash or credit (lines of drawn units,
// quantities in thousandths, prices of three decimals, line discounts, with or without the tax in
// the price), saved and posted; the month's journal generated and posted. The customers'
// receivable account (1102, their type's) holds what the credit invoices' nets add up to, worked
// here from the drawn lines; the open receivable rows owe the same, and so do the customers'
// balances.
TEST_P(CuadreAuditorCxc, DrawnInvoicesOwedAsTheLedgerHoldsThem)
{
    qint64 debe = 0;  // cents owed, worked from the drawn lines
    prueba::Recorrer(52941, 6, [&](prueba::Sorteo& s) {
        QStringList texto;
        for (int i = 0, n = s.entero(1, 3); i < n; ++i) {
            QList<LineaSorteada> ls = s.lineasDeUnaTasa(4);
            for (LineaSorteada& l : ls) l.factor = s.factor();
            const qint64 neto = prueba::Totales(ls).neto;
            const QString tdo = s.una(2) ? "FC" : "FR";
            ContextoLineas k;
            k.credito = tdo != "FC";
            factura::Factura f = facturaDe(tdo, ls, k);
            f.encabezado.fac_fecha = hoy;
            e = estado();
            if (tdo == "FC") f.formasPago = {factura::FormaPago{1, "EF", f.encabezado.fac_neto}};
            texto << tdo + " " + prueba::Texto(ls);
            s.anotar(texto.last());
            EXPECT_EQ(EnCentavos(f.encabezado.fac_neto), neto) << "what the window offered";
            GrabacionFactura g;
            g.verificarExistencias = k;
            ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << mensajesTexto().toStdString();
            {
                db::Transaction t(c());
                ASSERT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), tdo, f.clave.fac_codigo); }), "");
                t.commit();
            }
            if (tdo == "FR") debe += neto;
        }
        generarYMayorizar();
        const qint64 abierto = prueba::MontoConsulta(
            c(), "select sum(case when t.tdo_debito_credito = 'C' then -x.cxc_balance"
                 " else x.cxc_balance end) from transacciones_cxc x"
                 " join tipos_documentos t on t.cia_codigo = x.cia_codigo"
                 " and t.tdo_codigo = x.tdo_codigo"
                 " where x.clt_codigo = 'C1' and x.cxc_estado <> 'R'");
        EXPECT_EQ(mayor("1102"), debe) << "the receivable account";
        EXPECT_EQ(abierto, debe) << "the open receivable rows";
        EXPECT_EQ(prueba::MontoConsulta(c(), "select clt_balance from clientes where clt_codigo = 'C1'"),
                  debe)
            << "the customer's balance";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    // The seed draws credit invoices: something is owed and the ledger holds it.
    EXPECT_GT(debe, 0);
    EXPECT_GT(contar("transacciones_cxc"), 0);
    prueba::VerificarEscritos(c());
}

}  // namespace cuadre_auditor_cxc

namespace cuadre_auditor_cxc {

// The month widened to every writer of what customers owe: the invoice company above with the
// till (articles taxed 0, 16 and 18 % and one that takes no discount, sales booked by sub-line),
// returns of credit sales (DV, credited to what is owed) and of cash sales (DC, refunded at the
// desk), and receipts RI entering the desk in cash, each booking its own accounting lines.
class CuadreAuditorCxcMes : public CuadreAuditorCxc {
  protected:
    void SetUp() override
    {
        CuadreAuditorCxc::SetUp();
        if (HasFatalFailure()) return;
        prueba::puestoVenta(c(), {});
        gs_usr_codigo = "ANA";
        ejecutar("update articulos set art_ind_facturable = 'S', art_aplica_descuento = 'S'");
        ejecutar("update clientes set clt_paga_itbis = 'S'");
        prueba::cuentasVentaPvta(c());
        ejecutar("update sublineas set cat_ingreso = '4105'");
        for (const char* art : {"T0", "T16", "T18", "N18"})
            prueba::articulo(c(), {.art = art, .descripcion = QString("ARTICULO %1").arg(art),
                                   .precio = 1, .existencias = {{"01", 100000000}}});
        ejecutar("update articulos set art_ind_facturable = 'S', art_aplica_descuento = 'S',"
                 " art_ind_impuesto = 'S', art_porciento_itbis = 18, art_controla_existencia = 'N'"
                 " where art_codigo in ('T16', 'T18', 'N18')");
        ejecutar("update articulos set art_porciento_itbis = 16 where art_codigo = 'T16'");
        ejecutar("update articulos set art_aplica_descuento = 'N' where art_codigo = 'N18'");
        ejecutar("update articulos set art_ind_facturable = 'S', art_aplica_descuento = 'S',"
                 " art_ind_impuesto = 'N', art_porciento_itbis = 0, art_controla_existencia = 'N'"
                 " where art_codigo = 'T0'");

        cuadre_ventas::TiposDevolucion(c());
        ejecutar("delete from tipos_documentos where tdo_codigo = 'RI'");
        ejecutar("delete from secuencia_documentos_loc where tdo_codigo = 'RI'");
        prueba::tipoDocumento(c(), {.tdo = "RI", .tipo = "RI", .debitoCredito = "C"});
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S', tdo_ediario_banco = 'E',"
                 " tdo_presentar_desglose = 'N', tdo_ind_cuadre_caja = 'S', cat_codigo = '1101'"
                 " where tdo_codigo = 'RI'");
        ejecutar("update parametros_cxc set par_cob_codigo = 'CO', tdo_ri = 'RI'");
        // A receipt books only on accounts of the chart.
        for (const char* cat : {"1101", "1102", "4102"}) cuentaAlCatalogo(cat);
        tablasContables << "transacciones_cxc_contable" << "transacciones_inv_contable";
    }

    // A posted sale of C1, as the row keeps it: its lines as sold (the till's discount in
    // place), what each line has left to return in thousandths, and in cents its net, its
    // initial payment, what its returns gave back and what its instalments still owe.
    struct Vendida {
        QString tdo;
        qint64 numero = 0;
        bool credito = false;
        QList<LineaSorteada> lineas;
        QList<qint64> quedan;
        qint64 neto = 0;
        qint64 inicial = 0;
        qint64 debe = 0;
    };

    // The line as the till's article entry makes it from what was typed.
    pvta::LineaPvta entrar(const QString& art, const LineaSorteada& l, double global,
                           const pvta::CondicionesPvta& itbis, const QList<pvta::LineaPvta>& otras)
    {
        pvta::ContextoEntrada k;
        k.fecha = hoy;
        k.clt_codigo = "C1";
        k.modificaPrecio = true;
        k.alm_codigo = "01";
        k.descuentoGlobal = global;
        k.itbis = itbis;
        return pvta::EntradaArticulo(c(), {art, l.cantidad, l.precio, l.pdescuento}, k, otras);
    }

    static QString formato(qint64 centavos) { return cuadre_ventas::Formato(centavos); }
};
QUIMBO_EN_MOTORES(CuadreAuditorCxcMes);

}  // namespace cuadre_auditor_cxc

namespace cuadre_auditor_cxc {

// The row: months of two to five drawn documents of customer C1 each: invoices cash,
// credit or financed (a plan with an initial payment, its interest in the prices one time in
// two; of those not financed one in eight given away whole at 100 % and one in eight with a line
// given free), sales at the till in cash or on credit typed through its article entry with a global
// discount, returns of any of them whole or in part, and receipts paying a credit sale's
// instalments whole or in part, with a grant typed on the grants' grid one time in three; each
// saved and posted as its window does. The month's journal is generated and posted; the
// receivable account holds what the row worked out is owed, from what was typed, and so do the
// open receivable rows and the customer's balance. About one document in eight is one the
// window refuses (a code the till does not know, a return of more than is left, a receipt
// paying an instalment more than it owes), refused with its text and nothing written; a return
// the window refuses by its own rules (more than the sale still owes, a financed sale's return
// below its initial payment, a sale with nothing left to return) is expected refused too.
TEST_P(CuadreAuditorCxcMes, DrawnSalesReturnsAndReceiptsOwedAsTheLedgerHoldsThem)
{
    qint64 debe = 0;
    QList<Vendida> vendidas;
    QMap<QString, int> escritos;
    const QDate vencePrimera(hoy.addMonths(1).year(), hoy.addMonths(1).month(), 2);
    prueba::Recorrer(52960, 8, [&](prueba::Sorteo& s) {
        // The goods given away are drawn apart, so the rest of the month is drawn as before.
        prueba::Sorteo regalos(s.semilla() + 7919, s.documento());
        for (int documento = 0, n = s.entero(2, 5); documento < n; ++documento) {
            QList<int> devolvibles;
            for (qsizetype i = 0; i < vendidas.size(); ++i)
                for (qint64 q : vendidas.at(i).quedan)
                    if (q > 0) {
                        devolvibles << int(i);
                        break;
                    }
            QList<int> conDeuda;
            for (qsizetype i = 0; i < vendidas.size(); ++i)
                if (vendidas.at(i).debe > 5) conDeuda << int(i);
            QStringList escritores{"factura", "pvta"};
            if (!devolvibles.isEmpty()) escritores << "devolucion";
            if (!conDeuda.isEmpty()) escritores << "recibo";
            const QString escritor = s.de(escritores);
            const bool rechazo = escritor != "factura" && s.rechazo();
            const auto foto = prueba::fotoDatos(c());
            (*mensajes)->clear();

            if (escritor == "factura") {
                QList<LineaSorteada> ls = s.lineasDeUnaTasa(3);
                for (LineaSorteada& l : ls) l.factor = s.factor();
                const qint64 antesDeInteres = prueba::Totales(ls).neto;
                const QString tdo = antesDeInteres >= 1000 && s.una(3) ? "FP" : s.una(2) ? "FR" : "FC";
                const bool ti = tdo == "FP" && s.una(2);
                const qint64 inicial = tdo == "FP" && !s.una(3) ? s.entero(1, int(antesDeInteres / 2)) : 0;
                const int cuotas = s.cuotas();
                const double interes = ti ? s.entero(1, 20) / 2.0 : 0;
                // Goods given away, on sales not financed: one in eight all of it at 100 % (a sale
                // of 0.00), one in eight one of its lines.
                if (tdo != "FP" && regalos.una(4)) {
                    const bool todas = regalos.una(2);
                    const int gratis = regalos.entero(0, int(ls.size()) - 1);
                    for (qsizetype i = 0; i < ls.size(); ++i)
                        if (todas || i == gratis) ls[i].pdescuento = 100;
                    ++escritos[todas ? "regalada" : "linea regalada"];
                }
                const cuadre_ventas::Financiacion fi =
                    ti ? cuadre_ventas::Financiar(ls, inicial, interes, cuotas) : cuadre_ventas::Financiacion{};
                const qint64 neto = prueba::Totales(ls).neto;
                s.anotar(QString("%1 %2%3").arg(tdo, prueba::Texto(ls),
                                                tdo != "FP" ? QString()
                                                            : QString(", initial %1 in %2, interest %3 %")
                                                                  .arg(DeCentavos(inicial), 0, 'f', 2)
                                                                  .arg(cuotas)
                                                                  .arg(interes)));
                ContextoLineas k;
                k.credito = tdo != "FC";
                k.interesEnPrecio = ti;
                factura::Factura f = facturaDe(tdo, ls, k);
                f.encabezado.fac_fecha = hoy;
                if (ti)
                    for (qsizetype i = 0; i < f.lineas.size(); ++i) {
                        f.lineas[i].dfa_precio_sin_interes = fi.sinInteres.at(i).precio;
                        f.lineas[i].dfa_proporcion_inicial = fi.precios.at(i).inicialUnidad;
                    }
                e = estado();
                if (tdo == "FC") f.formasPago = {factura::FormaPago{1, "EF", f.encabezado.fac_neto}};
                if (tdo == "FP") cuadre_ventas::EstadoPlan(e, ti, interes, cuotas, inicial, neto, vencePrimera, 2);
                EXPECT_EQ(EnCentavos(f.encabezado.fac_neto), neto) << "what the window offered";
                GrabacionFactura g;
                g.verificarExistencias = k;
                ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << mensajesTexto().toStdString();
                {
                    db::Transaction t(c());
                    ASSERT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), tdo, f.clave.fac_codigo); }), "");
                    t.commit();
                }
                if (tdo == "FP") ++escritos[ti ? "plan con interes" : "plan"];
                Vendida v{tdo, f.clave.fac_codigo, tdo != "FC", ls, {}, neto, inicial, 0};
                for (const LineaSorteada& l : ls) v.quedan << std::llround(l.cantidad * 1000);
                if (v.credito) v.debe = neto - inicial;
                debe += v.debe;
                vendidas << v;
            } else if (escritor == "pvta") {
                const QString tdo = s.una(2) ? "FR" : "FC";
                QList<LineaSorteada> ls = s.lineas(3);
                const double global = s.pdescuentoGlobal();
                QStringList articulos;
                for (LineaSorteada& l : ls) {
                    articulos << (l.tasa == 0 ? "T0" : s.una(5) ? "N18" : l.tasa == 16 ? "T16" : "T18");
                    if (articulos.last() == "N18") l.tasa = 18;
                }
                s.anotar(QString("till %1 %2 on %3, global %4 %%5")
                             .arg(tdo, prueba::Texto(ls), articulos.join(", "))
                             .arg(global)
                             .arg(rechazo ? ", its last code unknown" : ""));
                pvta::CondicionesPvta itbis;
                itbis.transparentarItbis = ls.first().incluido;
                itbis.locIndNcf = true;
                itbis.sufijoNcf = prueba::kTipoNCF.right(2);
                itbis.cltPagaItbis = "S";
                pvta::VentaPvta v;
                v.tdo_codigo = tdo;
                v.fecha = hoy;
                v.clt_codigo = "C1";
                v.cliente = "JUAN";
                v.ven_codigo = "VE";
                v.caj_codigo = "01";
                v.caj_turno = "1";
                v.ncf_codigo = prueba::kTipoNCF;
                bool rehusada = false;
                for (qsizetype i = 0; i < ls.size() && !rehusada; ++i) {
                    const QString codigo = rechazo && i + 1 == ls.size() ? QString("NOEXISTE") : articulos.at(i);
                    try {
                        v.lineas << entrar(codigo, ls.at(i), global, itbis, v.lineas);
                    } catch (const pvta::RechazoPvta& x) {
                        EXPECT_TRUE(rechazo) << x.text().toStdString();
                        EXPECT_EQ(x.text(), pvta::kCodigoNoEncontradoPvta);
                        rehusada = true;
                    }
                }
                if (rehusada) {
                    EXPECT_EQ(prueba::fotoDatos(c()), foto) << "an unknown code wrote";
                    ++escritos["rechazo"];
                    continue;
                }
                ASSERT_FALSE(rechazo) << "an unknown code entered";
                pvta::ContextoGrabacion k;
                k.almacen = "01";
                k.cpa_codigo = "CO";
                k.itbis = itbis;
                k.descuentoGlobal = global;
                v.totales = pvta::RecalcularPvta(c(), v.lineas, itbis, global, false, "01", "").totales;
                for (qsizetype i = 0; i < ls.size(); ++i) {
                    if (articulos.at(i) == "N18") ls[i].pdescuento = 0;
                    else if (global > 0) ls[i].pdescuento = global;
                }
                const qint64 neto = prueba::Totales(ls).neto;
                EXPECT_EQ(EnCentavos(v.totales.neto), neto) << "what the till offered";
                const pvta::ResultadoGrabacion r = pvta::GrabarVentaPvta(c(), v, k);
                ASSERT_TRUE(r.grabada) << mensajesTexto().toStdString();
                ASSERT_TRUE(r.posteada) << mensajesTexto().toStdString();
                if (tdo == "FR") ++escritos["pvta credito"];
                Vendida x{tdo, v.fac_codigo, tdo == "FR", ls, {}, neto, 0, 0};
                for (const LineaSorteada& l : ls) x.quedan << std::llround(l.cantidad * 1000);
                if (x.credito) x.debe = neto;
                debe += x.debe;
                vendidas << x;
            } else if (escritor == "devolucion") {
                // A refused return goes to a line returned whole before where a sale has one.
                QList<int> conDevuelta;
                for (int i : std::as_const(devolvibles))
                    if (vendidas.at(i).quedan.contains(0)) conDevuelta << i;
                Vendida& fa = vendidas[s.de(rechazo && !conDevuelta.isEmpty() && !s.una(3) ? conDevuelta
                                                                                         : devolvibles)];
                const FacturaDevolucion fd = LeerFacturaDevolucion(c(), fa.tdo, fa.numero, hoy);
                ASSERT_EQ(fd.lineas.size(), fa.lineas.size());
                DevolucionVenta d = cuadre_ventas::Devolucion(fa.credito ? "DV" : "DC", fa.tdo, fa.numero, "C1", hoy);
                QList<LineaSorteada> esperadas;
                QList<qint64> tomadas(fa.lineas.size(), 0);
                QStringList anotado;
                // The refused case: one line asks more than it has left on the invoice, often a
                // line returned whole before.
                const int demas = rechazo ? [&] {
                    QList<int> vacias, todas;
                    for (qsizetype i = 0; i < fa.quedan.size(); ++i) {
                        todas << int(i);
                        if (fa.quedan.at(i) == 0) vacias << int(i);
                    }
                    return s.de(!vacias.isEmpty() && !s.una(3) ? vacias : todas);
                }()
                                          : -1;
                // What the window offers of each line is what the row has left of that line,
                // whichever lines of its article other returns took.
                QList<qint64> ofrecido;
                for (const LineaFacturaDevolucion& lf : fd.lineas) ofrecido << std::llround(lf.disponible() * 1000);
                EXPECT_EQ(ofrecido, fa.quedan) << "what the window offers of each line";
                qsizetype ultima = -1;  // the last line with something left: one comes back at least
                for (qsizetype i = 0; i < fa.lineas.size(); ++i)
                    if (fa.quedan.at(i) > 0) ultima = i;
                for (qsizetype i = 0; i < fa.lineas.size(); ++i) {
                    const LineaFacturaDevolucion& lf = fd.lineas.at(i);
                    const qint64 queda = fa.quedan.at(i);
                    qint64 q = 0;
                    if (i == demas) {
                        q = queda + s.entero(1, 1000);
                    } else if (queda > 0 && demas < 0) {
                        const int forma = s.entero(0, 2);
                        if (forma == 0 || (i == ultima && esperadas.isEmpty())) q = queda;
                        else if (forma == 1 && queda > 1) q = s.entero(1, int(queda - 1));
                    }
                    if (!q) continue;
                    const LineaDevolucion l = cuadre_ventas::LineaDevuelta(lf, q);
                    d.lineas << l;
                    LineaSorteada r = fa.lineas.at(i);
                    r.cantidad = l.cantidad;
                    esperadas << r;
                    tomadas[i] = q;
                    anotado << QString("line %1: %2").arg(i + 1).arg(l.cantidad, 0, 'f', 3);
                }
                ASSERT_FALSE(esperadas.isEmpty());
                const qint64 neto = prueba::Totales(esperadas).neto;
                s.anotar(QString("return of %1-%2, %3, %4")
                             .arg(fa.tdo).arg(fa.numero).arg(anotado.join(", ")).arg(DeCentavos(neto), 0, 'f', 2));
                // What the window refuses, in the order it looks.
                QString rehusa;
                // Returned before: no line of the sale has anything left, whatever money its
                // returns gave back (a sale of 0.00, goods given free).
                if (std::all_of(fa.quedan.cbegin(), fa.quedan.cend(), [](qint64 q) { return q == 0; })) {
                    rehusa = kFacturaDevuelta;
                } else if (demas >= 0) {
                    rehusa = "La cantidad a devolver del artículo " + fd.lineas.at(demas).art_codigo +
                             " es mayor que la disponible en la factura: " +
                             formato(prueba::DividirRedondeando(fa.quedan.at(demas), 10));
                } else if (fa.credito && neto - (fa.debe + fa.inicial) > 10) {
                    rehusa = "STOP!!! Monto es mayor que el balance de la factura: " + formato(fa.debe + fa.inicial);
                } else if (fa.inicial > 0 && neto < fa.inicial) {
                    rehusa = "STOP. El monto del inicial es mayor que el total de la devolución!!!";
                }
                if (!rehusa.isEmpty()) {
                    s.anotar("refused: " + rehusa);
                    EXPECT_FALSE(GrabarDevolucionVenta(c(), d)) << "refused: " << rehusa.toStdString();
                    EXPECT_TRUE(mensajesTexto().endsWith(rehusa)) << mensajesTexto().toStdString();
                    EXPECT_EQ(prueba::fotoDatos(c()), foto) << "a refused return wrote";
                    ++escritos["rechazo"];
                    continue;
                }
                ASSERT_TRUE(GrabarDevolucionVenta(c(), d)) << mensajesTexto().toStdString();
                {
                    db::Transaction t(c());
                    ASSERT_EQ(prueba::rechazo([&] { ActualizarDevolucionVenta(c(), d.tdo_codigo, d.numero); }), "");
                    t.commit();
                }
                EXPECT_EQ(EnCentavos(TotalizarDevolucion(d.lineas).neto), neto) << "what the window offered";
                ++escritos[fa.credito ? "devolucion credito" : "devolucion contado"];
                for (qsizetype i = 0; i < fa.quedan.size(); ++i) fa.quedan[i] -= tomadas.at(i);
                if (fa.credito) {
                    // The credit settles what the sale owes; the rest stays in the customer's
                    // favour: what is owed falls by the whole return.
                    fa.debe -= std::min(fa.debe, neto);
                    debe -= neto;
                }
            } else {
                Vendida& fa = vendidas[s.de(conDeuda)];
                const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
                const QList<FilaBalance> filas =
                    BalanceRecibo(c(), p, "01", "01", "C1", hoy, false, {}, fa.tdo, fa.numero);
                ASSERT_FALSE(filas.isEmpty()) << fa.tdo.toStdString() << "-" << fa.numero;
                qint64 ofrecido = 0;
                for (const FilaBalance& f : filas) ofrecido += EnCentavos(f.pendiente);
                ReciboAGrabar r = cuadre_ventas::Recibo(c(), "C1", "JUAN PEREZ", hoy);
                if (rechazo) {
                    // An instalment paid more than it owes, however it was filled: refused.
                    cuadre_ventas::Sobreaplicar(r, fa.tdo, fa.numero, filas.first(), s.entero(1, 5000));
                    const LineaRecibo& l = r.lineas.first();
                    s.anotar(QString("receipt of %1-%2 paying %3 more than its instalment %4 owes")
                                 .arg(fa.tdo).arg(fa.numero).arg(l.aplicado - l.pendiente, 0, 'f', 2).arg(l.pag));
                    EXPECT_FALSE(GrabarRecibo(c(), p, r));
                    EXPECT_EQ(mensajesTexto().count(TextoSobreaplicado({QString::number(fa.numero)})), 1)
                        << mensajesTexto().toStdString();
                    EXPECT_EQ(prueba::fotoDatos(c()), foto) << "a refused receipt wrote";
                    ++escritos["rechazo"];
                    continue;
                }
                // The grant on the first instalment the money reaches: below what it owes, or
                // above it when there is more to pay.
                const qint64 primera = EnCentavos(filas.first().pendiente);
                qint64 concedido = 0;
                if (s.una(3) && primera > 1) {
                    concedido = filas.size() > 1 && s.una(3) ? primera + s.entero(1, 100000)
                                                              : s.entero(1, int(primera - 1));
                    db::TableDataset t(c(), "transacciones_cxc_descuento",
                                       {"cia_codigo", "loc_codigo", "clt_codigo", "tcd_item"});
                    t.setFilter("cia_codigo", "01");
                    t.setFilter("loc_codigo", "01");
                    t.setFilter("clt_codigo", "C1");
                    AplicarReglasDescuentos(t);
                    t.open();
                    t.append();
                    t.setValue("tdo_codigo", fa.tdo);
                    t.setValue("cxc_codigo", fa.numero);
                    t.setValue("pag_codigo", filas.first().pag);
                    t.setValue("tcd_monto_descuento", DeCentavos(concedido));
                    t.setValue("tcd_descuento_cargo", 0.0);
                    ASSERT_EQ(prueba::rechazo([&] { t.post(); }), "");
                }
                const qint64 rebaja = std::min(concedido, primera);
                const qint64 tope = ofrecido - rebaja;
                ASSERT_GT(tope, 0);
                const qint64 monto = s.una(2) ? tope : s.entero(1, int(tope));
                s.anotar(QString("receipt of %1 on %2-%3 owing %4, granted %5")
                             .arg(DeCentavos(monto), 0, 'f', 2).arg(fa.tdo).arg(fa.numero)
                             .arg(DeCentavos(ofrecido), 0, 'f', 2).arg(DeCentavos(concedido), 0, 'f', 2));
                cuadre_ventas::Pagar(c(), r, monto, filas);
                ASSERT_TRUE(GrabarRecibo(c(), p, r)) << mensajesTexto().toStdString();
                EXPECT_EQ(ActualizarTransaccionCxc(c(), "RI", r.numero), QString());
                EXPECT_EQ(prueba::Caja(c(), "RI", r.numero), (QMap<QString, qint64>{{gs_mon_codigo, monto}}))
                    << "the desk";
                if (rebaja) ++escritos["concedido"];
                fa.debe -= monto + rebaja;
                debe -= monto + rebaja;
            }
            ++escritos[escritor];
        }

        generarYMayorizar();
        const qint64 abierto = prueba::MontoConsulta(
            c(), "select sum(case when t.tdo_debito_credito = 'C' then -x.cxc_balance"
                 " else x.cxc_balance end) from transacciones_cxc x"
                 " join tipos_documentos t on t.cia_codigo = x.cia_codigo"
                 " and t.tdo_codigo = x.tdo_codigo"
                 " where x.clt_codigo = 'C1' and x.cxc_estado <> 'R'");
        EXPECT_EQ(mayor("1102"), debe) << "the receivable account";
        EXPECT_EQ(abierto, debe) << "the open receivable rows";
        EXPECT_EQ(prueba::MontoConsulta(c(), "select clt_balance from clientes where clt_codigo = 'C1'"), debe)
            << "the customer's balance";
        qint64 porVenta = 0;
        for (const Vendida& v : vendidas) porVenta += v.debe;
        EXPECT_EQ(prueba::MontoConsulta(c(), "select sum(cxc_balance) from transacciones_cxc"
                                             " where clt_codigo = 'C1' and tdo_codigo in ('FR', 'FP')"
                                             " and cxc_estado <> 'R'"),
                  porVenta)
            << "what the sales still owe";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    // The seeds reach every writer and refusal of the row.
    if (prueba::Sorteos(8) >= 8) {
        for (const char* w : {"factura", "pvta", "pvta credito", "plan con interes", "devolucion credito",
                              "devolucion contado", "recibo", "concedido", "rechazo"})
            EXPECT_GT(escritos.value(w), 0) << w;
    }
    prueba::VerificarEscritos(c());
}

}  // namespace cuadre_auditor_cxc

namespace cuadre_auditor_cxc {

// The case found: a credit sale of 3 x 10.10 taxed 18 % (35.75) posted, one unit of it returned
// (11.92) and posted, the month's journal generated and posted. The return takes the 11.92 off
// the account the sale put it on, the customer type's: the receivable account holds the 23.83
// still owed, as the open rows and the customer's balance do (it held 35.75, the return's credit
// gone to the company's general receivable account).
TEST_P(CuadreAuditorCxcMes, ACreditReturnTakesBackWhatItsSaleBookedOnTheCustomersAccount)
{
    const LineaSorteada l{.cantidad = 3, .precio = 10.10, .tasa = 18};
    ContextoLineas k;
    k.credito = true;
    const qint64 fr = facturaPosteada("FR", {l}, k);
    ASSERT_GT(fr, 0);
    const FacturaDevolucion fd = LeerFacturaDevolucion(c(), "FR", fr, hoy);
    ASSERT_EQ(fd.lineas.size(), 1);
    const LineaFacturaDevolucion& lf = fd.lineas.first();
    const ImportesLinea x = CalcularLineaDevolucion(1, lf.precio, lf.pdescuento, lf.porciento_itbis,
                                                    lf.gravada, lf.incluido);
    DevolucionVenta d{.tdo_codigo = "DV", .fecha = hoy, .tdo_factura = "FR",
                      .factura = fr, .clt_codigo = "C1", .ven_codigo = "VE",
                      .cpa_codigo = "CO", .alm_codigo = "01", .concepto = "DEVOLUCION",
                      .fpa_codigo = "EF", .caj_codigo = "01", .ccd_turno = "1"};
    d.lineas << LineaDevolucion{.alm_codigo = lf.alm_codigo, .art_codigo = lf.art_codigo,
                                .unm_codigo = lf.unm_codigo, .cantidad = 1, .precio = lf.precio,
                                .pdescuento = lf.pdescuento, .impuesto = x.impuesto, .neto = x.neto,
                                .porciento_itbis = lf.porciento_itbis};
    ASSERT_TRUE(GrabarDevolucionVenta(c(), d)) << mensajesTexto().toStdString();
    {
        db::Transaction t(c());
        ASSERT_EQ(prueba::rechazo([&] { ActualizarDevolucionVenta(c(), "DV", d.numero); }), "");
        t.commit();
    }
    EXPECT_EQ(prueba::MontoConsulta(c(), "select sum(tdc_credito) from facturas_detalle_contable"
                                         " where tdo_codigo = 'DV' and fac_codigo = :n and cat_codigo = '1102'",
                                    {{"n", d.numero}}),
              1192)
        << "the return's receivable line";
    generarYMayorizar();
    EXPECT_EQ(mayor("1102"), 2383) << "the receivable account";
    EXPECT_EQ(prueba::MontoConsulta(c(), "select clt_balance from clientes where clt_codigo = 'C1'"), 2383)
        << "the customer's balance";
    EXPECT_EQ(prueba::Descuadres(c()), QStringList());
}

}  // namespace cuadre_auditor_cxc

namespace cuadre_auditor_cxc {

// The case found: a credit sale of 2 x 505.05 (1,010.10, one row, no instalments) with 10.10
// granted on it on the grants' grid; a receipt of 333.33 spread as its window spreads it. The
// grant goes with the money, as the documents grid would give it: the sale owes 666.67, and the
// receivable account, the open rows and the customer's balance say so (the grant was left out,
// 676.77).
TEST_P(CuadreAuditorCxcMes, AGrantOnASaleWithoutInstalmentsGoesWithTheReceipt)
{
    const LineaSorteada l{.cantidad = 2, .precio = 505.05, .tasa = 0};
    ContextoLineas k;
    k.credito = true;
    const qint64 fr = facturaPosteada("FR", {l}, k);
    ASSERT_GT(fr, 0);
    db::TableDataset t(c(), "transacciones_cxc_descuento",
                       {"cia_codigo", "loc_codigo", "clt_codigo", "tcd_item"});
    t.setFilter("cia_codigo", "01");
    t.setFilter("loc_codigo", "01");
    t.setFilter("clt_codigo", "C1");
    AplicarReglasDescuentos(t);
    t.open();
    t.append();
    t.setValue("tdo_codigo", "FR");
    t.setValue("cxc_codigo", fr);
    t.setValue("tcd_monto_descuento", 10.10);
    t.setValue("tcd_descuento_cargo", 0.0);
    ASSERT_EQ(prueba::rechazo([&] { t.post(); }), "");

    const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    const QList<FilaBalance> filas = BalanceRecibo(c(), p, "01", "01", "C1", hoy, false, {}, "FR", fr);
    ASSERT_EQ(filas.size(), 1);
    ReciboAGrabar r = cuadre_ventas::Recibo(c(), "C1", "JUAN PEREZ", hoy);
    cuadre_ventas::Pagar(c(), r, 33333, filas);
    ASSERT_TRUE(GrabarRecibo(c(), p, r)) << mensajesTexto().toStdString();
    EXPECT_EQ(ActualizarTransaccionCxc(c(), "RI", r.numero), QString());
    EXPECT_EQ(prueba::MontoConsulta(c(), "select dcc_descuento from transacciones_cxc_detalle"
                                         " where tdo_codigo = 'RI' and cxc_codigo = :n",
                                    {{"n", r.numero}}),
              1010)
        << "the receipt's grant";
    generarYMayorizar();
    EXPECT_EQ(mayor("1102"), 66667) << "the receivable account";
    EXPECT_EQ(prueba::MontoConsulta(c(), "select sum(cxc_balance) from transacciones_cxc"
                                         " where tdo_codigo = 'FR' and cxc_codigo = :n",
                                    {{"n", fr}}),
              66667)
        << "what the sale owes";
    EXPECT_EQ(prueba::MontoConsulta(c(), "select clt_balance from clientes where clt_codigo = 'C1'"), 66667)
        << "the customer's balance";
    EXPECT_EQ(prueba::Descuadres(c()), QStringList());
}

}  // namespace cuadre_auditor_cxc

namespace cuadre_auditor_cxc {

// The case found: a cash sale of two lines of one article at different prices, 2 x 10.10
// (23.84) and 3 x 33.33 (117.99), taxed 18 %, paid 141.83; its second line returned whole and
// refunded at the desk. The window then offers the first line whole and the second nothing (it
// offered the second again, at its own price, and the first less); a second return of the second
// line is refused and writes nothing, so the desk refunds 117.99 once; a return of the first line
// whole is taken. Each invoice line carries what was returned of it, 2 and 3, and the desk and the
// cash account give back what was paid, no more.
TEST_P(CuadreAuditorCxcMes, ALaterLineOfAnArticleIsReturnedOnceFromItsOwnLine)
{
    ContextoLineas k;
    factura::Factura f = facturaDe("FC", {LineaSorteada{.cantidad = 2, .precio = 10.10, .tasa = 18},
                                          LineaSorteada{.cantidad = 3, .precio = 33.33, .tasa = 18}},
                                   k);
    f.encabezado.fac_fecha = hoy;
    f.formasPago = {factura::FormaPago{1, "EF", f.encabezado.fac_neto}};
    e = estado();
    GrabacionFactura g;
    g.verificarExistencias = k;
    ASSERT_EQ(EnCentavos(f.encabezado.fac_neto), 14183);
    ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << mensajesTexto().toStdString();
    {
        db::Transaction t(c());
        ASSERT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), "FC", f.clave.fac_codigo); }), "");
        t.commit();
    }
    auto ofrecido = [&] {
        QList<qint64> out;
        for (const LineaFacturaDevolucion& l : LeerFacturaDevolucion(c(), "FC", f.clave.fac_codigo, hoy).lineas)
            out << std::llround(l.disponible() * 1000);
        return out;
    };
    // A return of one invoice line, whole, as the window takes it from the selection.
    auto devolver = [&](int linea, double cantidad) {
        const LineaFacturaDevolucion lf = LeerFacturaDevolucion(c(), "FC", f.clave.fac_codigo, hoy).lineas.at(linea);
        const ImportesLinea x = CalcularLineaDevolucion(cantidad, lf.precio, lf.pdescuento, lf.porciento_itbis,
                                                        lf.gravada, lf.incluido);
        DevolucionVenta d{.tdo_codigo = "DC", .fecha = hoy, .tdo_factura = "FC",
                          .factura = f.clave.fac_codigo, .clt_codigo = "C1", .ven_codigo = "VE",
                          .cpa_codigo = "CO", .alm_codigo = "01", .concepto = "DEVOLUCION",
                          .fpa_codigo = "EF", .caj_codigo = "01", .ccd_turno = "1"};
        d.lineas << LineaDevolucion{.dfa_item = lf.dfa_item, .alm_codigo = lf.alm_codigo,
                                    .art_codigo = lf.art_codigo, .unm_codigo = lf.unm_codigo,
                                    .cantidad = cantidad, .precio = lf.precio,
                                    .pdescuento = lf.pdescuento, .impuesto = x.impuesto,
                                    .neto = x.neto, .porciento_itbis = lf.porciento_itbis};
        return d;
    };
    auto grabarYPostear = [&](DevolucionVenta& d) {
        ASSERT_TRUE(GrabarDevolucionVenta(c(), d)) << mensajesTexto().toStdString();
        db::Transaction t(c());
        ASSERT_EQ(prueba::rechazo([&] { ActualizarDevolucionVenta(c(), "DC", d.numero); }), "");
        t.commit();
    };
    EXPECT_EQ(ofrecido(), (QList<qint64>{2000, 3000}));

    DevolucionVenta segunda = devolver(1, 3);
    grabarYPostear(segunda);
    if (HasFatalFailure()) return;
    EXPECT_EQ(prueba::Caja(c(), "DC", segunda.numero), (QMap<QString, qint64>{{gs_mon_codigo, 11799}}));
    EXPECT_EQ(ofrecido(), (QList<qint64>{2000, 0})) << "what the window offers of each line";

    (*mensajes)->clear();
    const auto foto = prueba::fotoDatos(c());
    DevolucionVenta otraVez = devolver(1, 3);
    EXPECT_FALSE(GrabarDevolucionVenta(c(), otraVez));
    EXPECT_TRUE(mensajesTexto().endsWith(
        "La cantidad a devolver del artículo A2 es mayor que la disponible en la factura: 0.00"))
        << mensajesTexto().toStdString();
    EXPECT_EQ(prueba::fotoDatos(c()), foto) << "a refused return wrote";

    DevolucionVenta primera = devolver(0, 2);
    grabarYPostear(primera);
    if (HasFatalFailure()) return;
    EXPECT_EQ(prueba::Caja(c(), "DC", primera.numero), (QMap<QString, qint64>{{gs_mon_codigo, 2384}}));
    EXPECT_EQ(ofrecido(), (QList<qint64>{0, 0}));
    EXPECT_EQ(prueba::MontoConsulta(c(), "select sum(trs_monto) from cuadre_caja_detalle where tdo_codigo = 'DC'"),
              14183)
        << "the desk refunds what was paid";
    db::Query q(c());
    q.sql("select dfa_item, dfa_cantidad_devuelta from facturas_detalle")
        .sql(" where tdo_codigo = 'FC' and fac_codigo = :n order by dfa_item")
        .bind("n", f.clave.fac_codigo)
        .open();
    QList<qint64> devueltas;
    for (const db::Row& r : q.rows()) devueltas << std::llround(r.dbl("dfa_cantidad_devuelta") * 1000);
    EXPECT_EQ(devueltas, (QList<qint64>{2000, 3000})) << "what each invoice line carries as returned";

    generarYMayorizar();
    EXPECT_EQ(mayor("1101"), 0) << "the cash account: the sale's cash given back once";
    EXPECT_EQ(prueba::Descuadres(c()), QStringList());
}

}  // namespace cuadre_auditor_cxc

namespace cuadre_auditor_cxc {

// Payment agreements over credit invoices of the invoice company (C1's type books on 1102, the
// company's receivable 1199, sales discounts 4102): the agreement type AC books its own lines,
// its credit note NA; unearned interest on 2106, earned on 4106.
class CuadreAuditorAcuerdos : public CuadreAuditorCxc {
  protected:
    void SetUp() override
    {
        CuadreAuditorCxc::SetUp();
        if (HasFatalFailure()) return;
        prueba::tipoDocumento(c(), {.tdo = "AC", .tipo = "FT", .secuencia = 0});
        prueba::tipoDocumento(c(), {.tdo = "NA", .tipo = "NC", .secuencia = 0, .debitoCredito = "C"});
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S', tdo_ediario_banco = 'E'"
                 " where tdo_codigo in ('AC', 'NA')");
        ejecutar("update parametros_cxc set tdo_acuerdo_pago = 'AC', tdo_nc = 'NA'");
        ejecutar("update parametros_con set cat_intereses_nopercibidos = '2106',"
                 " cat_intereses_percibidos = '4106'");
        tablasContables << "transacciones_cxc_contable";
        financiera = gb_loc_financiera;
    }
    void TearDown() override
    {
        gb_loc_financiera = financiera;
        CuadreAuditorCxc::TearDown();
    }
    // A credit invoice FR of one untaxed line of the amount, posted: its number.
    qint64 facturaCredito(qint64 centavos)
    {
        LineaSorteada l;
        l.cantidad = 1;
        l.precio = DeCentavos(centavos);
        l.pdescuento = 0;
        l.tasa = 0;
        ContextoLineas k;
        k.credito = true;
        return facturaPosteada("FR", {l}, k);
    }
    // The agreement over the invoice: the amount agreed, the initial payment and the instalments
    // typed, each in cents; saved pending, its number.
    qint64 acuerdo(qint64 factura, qint64 monto, qint64 inicial, const QList<qint64>& cuotas)
    {
        FacturaCxcAGrabar d;
        d.acuerdo = true;
        d.tdo = "AC";
        d.fecha = hoy;
        d.clt = "C1";
        d.concepto = "ACUERDO";
        d.tdoReferencia = "FR";
        d.cxcReferencia = factura;
        d.monto = DeCentavos(monto);
        d.inicial = DeCentavos(inicial);
        d.cantidadCuotas = int(cuotas.size());
        d.montoCuotas = DeCentavos(cuotas.value(0));
        for (int i = 0; i < cuotas.size(); ++i)
            d.cuotas.append({i + 1, QString::number(i + 1), hoy.addMonths(i + 1), QString(),
                             DeCentavos(cuotas.at(i))});
        if (!GrabarFacturaCxc(c(), d)) {
            ADD_FAILURE() << mensajesTexto().toStdString();
            return 0;
        }
        return d.numero;
    }
    // "account debit credit" of a receivable document's accounting lines.
    QStringList lineasCxc(const QString& tdo, qint64 n)
    {
        db::Query q(c(), "select cat_codigo, tdc_debito, tdc_credito from transacciones_cxc_contable"
                         " where tdo_codigo = :t and cxc_codigo = :n order by tdc_item");
        q.bind("t", tdo).bind("n", n).open();
        QStringList r;
        for (const db::Row& x : q.rows())
            r << QString("%1 %2 %3")
                     .arg(x.str("cat_codigo").trimmed())
                     .arg(x.dbl("tdc_debito"), 0, 'f', 2)
                     .arg(x.dbl("tdc_credito"), 0, 'f', 2);
        return r;
    }
    // "amount capital interest" of the agreement's posted instalments.
    QStringList cuotasCxc(qint64 n)
    {
        db::Query q(c(), "select cxc_monto_original, cxc_capital, cxc_interes from transacciones_cxc"
                         " where tdo_codigo = 'AC' and cxc_codigo = :n order by cxc_item");
        q.bind("n", n).open();
        QStringList r;
        for (const db::Row& x : q.rows())
            r << QString("%1 %2 %3")
                     .arg(x.dbl("cxc_monto_original"), 0, 'f', 2)
                     .arg(x.dbl("cxc_capital"), 0, 'f', 2)
                     .arg(x.dbl("cxc_interes"), 0, 'f', 2);
        return r;
    }
    bool financiera = false;
};
QUIMBO_EN_MOTORES(CuadreAuditorAcuerdos);

// An invoice of 1,000.00 and an agreement of 1,333.33 in three over it, at a financing location:
// the 333.33 the customer now owes besides is interest not yet earned, debited to the customer's
// receivable (1102) and credited to 2106; each instalment carries its capital and interest,
// 333.33 + 111.11, 333.33 + 111.11 and 333.34 + 111.11 (the capital of the instalments up to
// each one is their share 1,000.00 / 1,333.33 of what they add up to, to the cent), so a receipt
// of the first moves its 111.11 to earned interest. Elsewhere an agreement of 1,200.00 in two
// over another 1,000.00 earns its 200.00 at once (4106). One of 1,000.00 less an initial 100.00,
// in three of 300.00, forgives the 100.00 its instalments leave out: debited to sales discounts
// (4102), credited to the receivable. An agreement above the invoice with no unearned-interest
// account is refused naming where it is set, and writes nothing. After the month's journal the
// receivable account holds what the open rows owe.
TEST_P(CuadreAuditorAcuerdos, AgreementsBookWhatTheyAddOrForgive)
{
    gb_loc_financiera = true;
    const qint64 f1 = facturaCredito(100000);
    const qint64 a1 = acuerdo(f1, 133333, 0, {44444, 44444, 44445});
    ASSERT_TRUE(ActualizarFacturaCxc(c(), "AC", a1));
    EXPECT_EQ(lineasCxc("AC", a1), (QStringList{"1102 333.33 0.00", "2106 0.00 333.33"}));
    EXPECT_EQ(cuotasCxc(a1), (QStringList{"444.44 333.33 111.11", "444.44 333.33 111.11",
                                          "444.45 333.34 111.11"}));
    EXPECT_DOUBLE_EQ(InteresCuotaRecibo(c(), QString(), 0, "AC", a1, "1", 444.44, 444.44), 111.11)
        << "the interest a receipt of the first instalment moves";

    gb_loc_financiera = false;
    const qint64 f2 = facturaCredito(100000);
    const qint64 a2 = acuerdo(f2, 120000, 0, {60000, 60000});
    ASSERT_TRUE(ActualizarFacturaCxc(c(), "AC", a2));
    EXPECT_EQ(lineasCxc("AC", a2), (QStringList{"1102 200.00 0.00", "4106 0.00 200.00"}));

    const qint64 f3 = facturaCredito(100000);
    const qint64 a3 = acuerdo(f3, 100000, 10000, {30000, 30000, 30000});
    ASSERT_TRUE(ActualizarFacturaCxc(c(), "AC", a3));
    EXPECT_EQ(lineasCxc("AC", a3), (QStringList{"4102 100.00 0.00", "1102 0.00 100.00"}));
    EXPECT_EQ(cuotasCxc(a3), (QStringList{"300.00 300.00 0.00", "300.00 300.00 0.00",
                                          "300.00 300.00 0.00"}));

    gb_loc_financiera = true;
    ejecutar("update parametros_con set cat_intereses_nopercibidos = ''");
    const qint64 f4 = facturaCredito(100000);
    const qint64 a4 = acuerdo(f4, 110000, 0, {110000});
    const auto foto = prueba::fotoDatos(c());
    const QString error = prueba::rechazo([&] { ActualizarFacturaCxc(c(), "AC", a4); });
    EXPECT_EQ(error, "Falta la cuenta «Intereses no percibidos» en los parámetros de contabilidad."
                     " Se define en «Administrativos y Financieros > Mayor General > Definición >"
                     " Parámetros».");
    EXPECT_EQ(prueba::fotoDatos(c()), foto) << "a refused posting writes nothing";

    generarYMayorizar();
    // 1,333.33 + 1,200.00 + 900.00 in agreements, and the last invoice still owed whole.
    EXPECT_EQ(mayor("1102"), 443333) << "the receivable account";
    EXPECT_EQ(prueba::MontoConsulta(c(), "select sum(cxc_balance) from transacciones_cxc"
                                         " where tdo_codigo in ('FR', 'AC') and cxc_estado = 'A'"),
              443333)
        << "the open rows";
    EXPECT_EQ(mayor("1199"), 0) << "the company's receivable, for types without one";
    EXPECT_EQ(mayor("2106"), -33333) << "the unearned interest";
    EXPECT_EQ(mayor("4106"), -20000) << "the earned interest";
    EXPECT_EQ(prueba::Descuadres(c()), QStringList());
}

}  // namespace cuadre_auditor_cxc
