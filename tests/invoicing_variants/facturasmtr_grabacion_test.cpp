/*
 * Saves transport invoices, which carry a truck, and checks what is written, what is refused and
 * what remains after a failure. The fixture prepares accounts and a truck; outside the concurrent
 * test, an invoice starts from transporte(), is adjusted and goes through grabar(), which uses the
 * shared state e and options g. The save puts the number and the NCF back into the invoice, and
 * the tests compare them and the stored rows with the counters. opciones() has to run before a
 * case sets options of its own, because it replaces g whole. The concurrent test leaves e and g
 * alone and gives each thread its own connection, state and options.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>
#include <optional>

#include "../invoicing/factura_prueba.h"
#include "core/context/globals.h"
#include "invoicing/anticipos.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/lineas_reglas.h"
#include "invoicing/recuperarfactura.h"
#include "invoicing_variants/screens/uprofacturasmtr.h"
#include "platform/db/query.h"
#include "support/datos.h"

namespace {

// The transport invoice save: the invoice save with the truck, the company's NCF counter, the
// stock check last and accounting lines by income account.
class GrabacionFacturaMTR : public prueba::FacturaBase {
  protected:
    void SetUp() override
    {
        FacturaBase::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the updates below would run on a half-prepared fixture.
        if (HasFatalFailure()) return;
        // These three accounts appear in the expected accounting lines: 4110 takes the income,
        // 1101 the cash payment and 1105 the premium of an invoice in another currency.
        ejecutar("update sublineas set cat_ingreso = '4110' where sbl_codigo = 'S1'");
        ejecutar("update formas_pago set cat_codigo = '1101' where fpa_codigo = 'EF'");
        ejecutar("update tipos_clientes set cat_codigo_prima = '1105' where tcl_codigo = 'TC'");
        // The invoices of transporte() name this truck, so its code has to stay "T1" in both
        // places.
        prueba::insertarFila(c(), "medios_transporte",
                             {{"cia_codigo", "01"}, {"mtr_codigo", "T1"}, {"mtr_descripcion", "VOLTEO"},
                              {"mtr_capacidad", "12.5"}, {"clt_codigo", "C1"}});
        opciones();
    }

    // Starts from an empty GrabacionFactura so that hooks, the stock context and the NCF warning
    // of an earlier case do not reach the next one. Anything a case sets in g has to come after
    // this call.
    void opciones()
    {
        g = GrabacionFactura{};
        OpcionesGrabacionMTR(g);
    }

    // Static and free of fixture state, which lets the threads of the concurrent test call it too.
    static factura::Factura transporte()
    {
        factura::Factura f = facturaContado();
        f.encabezado.mtr_codigo = "T1";
        return f;
    }

    // The invoice is taken by reference because the save fills in its number and NCF, which the
    // tests read afterwards. A refused save returns false and leaves its reason in the messages.
    bool grabar(factura::Factura& f)
    {
        (*mensajes)->setFallback(true);
        return GrabarFactura(c(), f, e, g);
    }

    // Adds up both sides of the stored lines and allows less than half a cent between them, enough
    // for floating-point noise but not for a missing cent. It compares sums alone, so callers
    // check separately which lines exist.
    void cuadra(const factura::Factura& f)
    {
        db::Query s(c(),
                    "select sum(tdc_debito) as d, sum(tdc_credito) as h "
                    "from facturas_detalle_contable where tdo_codigo = :t and fac_codigo = :n");
        s.bind("t", f.clave.tdo_codigo).bind("n", f.clave.fac_codigo).open();
        EXPECT_NEAR(s.dbl("d"), s.dbl("h"), 0.005);
    }

    // Reads the last number drawn from the company's counter, as opposed to contadorNCF(), which
    // the tests use for the location's. Without a counter row it gives a null string, which
    // matches no expected number.
    QString contadorNCFCompania()
    {
        db::Query q(c(), "select ncf_secuencia from clases_documentos where cld_codigo = 'FT' and ncf_codigo = :n");
        q.bind("n", prueba::kTipoNCF).open();
        return q.isEmpty() ? QString() : q.str("ncf_secuencia");
    }

    // Options of the next save, and also where the save leaves its NCF warning.
    GrabacionFactura g;
};
QUIMBO_EN_MOTORES(GrabacionFacturaMTR);

// The truck is stored with the invoice and comes back with it; dispatch marks decide what is
// delivered now and what waits for a delivery note; the NCF is drawn in the same save.
TEST_P(GrabacionFacturaMTR, TruckDeliveryAndNcfInOneSave)
{
    factura::Factura f = transporte();
    ASSERT_TRUE(grabar(f)) << (*mensajes)->texts().join("\n").toStdString();
    // The first invoice gets number 41, and the location's counter goes from 500 to 501. Each
    // expected string is the key column followed by the requested columns, joined by colons.
    EXPECT_EQ(filas("facturas", "fac_codigo", {"mtr_codigo", "fac_ncf", "fac_estado"}),
              QStringList({"41:T1:" + prueba::kTipoNCF + "00000501:P"}));
    EXPECT_EQ(filas("facturas_detalle", "dfa_item",
                    {"art_despacho_conduce", "dfa_pendientes", "dfa_entregar", "dfa_entregadas"}),
              QStringList({"1:N:0:0:2", "2:S:1:0:0"}));
    EXPECT_EQ(contadorNCF(), "00000501");

    // Read into a fresh invoice and a fresh state, so the truck and the NCF can only come from the
    // tables.
    factura::Factura leida;
    EstadoFactura le;
    ASSERT_EQ(RecuperarFactura(c(), "FC", 41, leida, le), Recuperacion::Cargada);
    EXPECT_EQ(leida.encabezado.mtr_codigo, "T1");
    EXPECT_EQ(leida.encabezado.fac_ncf, prueba::kTipoNCF + "00000501");

    // Saved again, the invoice keeps its NCF and draws none; the truck can be taken off.
    leida.encabezado.mtr_codigo.clear();
    e.gs_loc_codigo_factura = gs_loc_codigo;
    ASSERT_TRUE(grabar(leida)) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(filas("facturas", "fac_codigo", {"mtr_codigo", "fac_ncf"}),
              QStringList({"41::" + prueba::kTipoNCF + "00000501"}));
    // Still 501: a second draw would have moved the counter to 502 even if the invoice kept its
    // old NCF.
    EXPECT_EQ(contadorNCF(), "00000501");
}

// A company that numbers NCF company-wide draws from the company's counter at any location,
// fiscal printer or not; the warning when few numbers are left, and the refusal of an exhausted
// range that writes nothing.
TEST_P(GrabacionFacturaMTR, NcfFromTheCompanyCounter)
{
    ejecutar("update companias set cia_ncf_cialoc = 'C' where cia_codigo = '01'");
    // The setting is put both in the company's row and in the state handed to the save, since e
    // was already built when the row changed.
    e.gb_fac_ncf_por_compania = true;
    ejecutar("delete from clases_documentos where cld_codigo = 'FT'");
    // The counter stores the last number drawn, not the next one: from 89 the save draws 90. The
    // final number, 100, can itself still be drawn.
    prueba::insertarFila(c(), "clases_documentos",
                         {{"cia_codigo", "01"}, {"cld_codigo", "FT"}, {"ncf_codigo", prueba::kTipoNCF},
                          {"ncf_secuencia", "00000089"}, {"ncf_secuencia_final", 100}});
    struct Caso {
        const char* nombre;
        const char* ultimo;
        QString ncf;  // empty: refused
        bool advertencia;
    };
    // The warning depends on what is left after the draw. From 89 the save draws 90 and leaves 100
    // - 90 = 10, which warns; from 88 it draws 89 and leaves 11, which does not. At 100 the last
    // number is already used and the save is refused.
    const Caso casos[] = {
        {"ten left", "00000089", prueba::kTipoNCF + "00000090", true},
        {"eleven left", "00000088", prueba::kTipoNCF + "00000089", false},
        {"exhausted", "00000100", "", false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Rows that belong to an invoice go before the invoice itself. The tables have to be empty
        // because the refused case expects a count of zero invoices.
        ejecutar("delete from facturas_detalle_contable");
        ejecutar("delete from facturas_formas_pago");
        ejecutar("delete from cuadre_caja_detalle");
        ejecutar("delete from facturas_clientes_contado");
        ejecutar("delete from facturas_detalle");
        ejecutar("delete from facturas");
        ejecutar("update clases_documentos set ncf_secuencia = :s", {{"s", k.ultimo}});
        // Also clears advertenciaNCF: a warning left by the first case would make the second one
        // fail.
        opciones();
        factura::Factura f = transporte();
        const qint64 numero = contadorDocumento("FC");
        (*mensajes)->clear();
        EXPECT_EQ(grabar(f), !k.ncf.isEmpty());
        EXPECT_EQ(contadorNCF(), "00000500") << "the location's counter is not touched";
        if (k.ncf.isEmpty()) {
            EXPECT_TRUE((*mensajes)->texts().join("\n").contains("STOP!!! Secuencia de NCF AGOTADA."));
            EXPECT_EQ(contar("facturas"), 0);
            // The document number must not be used up either, and the invoice in memory keeps
            // number 0, so it still counts as unsaved.
            EXPECT_EQ(contadorDocumento("FC"), numero);
            EXPECT_EQ(contadorNCFCompania(), k.ultimo);
            EXPECT_EQ(f.clave.fac_codigo, 0);
        } else {
            EXPECT_EQ(filas("facturas", "fac_codigo", {"fac_ncf"}),
                      QStringList({QString::number(f.clave.fac_codigo) + ":" + k.ncf}));
            // The NCF is the type followed by eight digits, and those eight digits are what the
            // counter stores.
            EXPECT_EQ(contadorNCFCompania(), k.ncf.right(8));
            EXPECT_EQ(g.advertenciaNCF.isEmpty(), !k.advertencia);
        }
    }

    // The invoice screen's own save keeps the location's counter at an "adm" location.
    ejecutar("update clases_documentos set ncf_secuencia = '00000010', ncf_secuencia_final = 99999999");
    // Plain options, without OpcionesGrabacionMTR, while e still has the company-wide flag on. The
    // options alone therefore make the difference: the location's counter moves from 500 to 501
    // and the company's stays at 10.
    GrabacionFactura base;
    factura::Factura b = transporte();
    (*mensajes)->setFallback(true);
    ASSERT_TRUE(GrabarFactura(c(), b, e, base)) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(contadorNCF(), "00000501");
    EXPECT_EQ(contadorNCFCompania(), "00000010");
}

// Last of the checks, with the screen's line context: an article short of stock or a unit
// without its conversion refuses the save and writes nothing; a line left for a delivery note
// does not count against stock.
TEST_P(GrabacionFacturaMTR, StockAndUnitChecksWriteNothing)
{
    // With stock affected and no backorder, a line that asks for more than there is has to be
    // refused.
    ContextoLineas k;
    k.afectaExistencia = "S";
    k.costoUtilizado = "P";
    k.backorder = false;
    k.verificarInteres = false;
    k.itbis.tasa = 18;
    ejecutar("update articulos set art_controla_existencia = 'S'");
    // The unit exists in its table but gets no conversion for the article, so the refusal is about
    // the conversion and not about an unknown unit.
    prueba::insertarFila(c(), "unidades_medidas", {{"unm_codigo", "CAJ"}, {"unm_descripcion", "CAJA"}});
    struct Caso {
        const char* nombre;
        std::function<void(factura::Factura&)> preparar;
        // Text expected in the messages; empty when the save has to succeed.
        QString rechazo;
    };
    const Caso casos[] = {
        {"two of A1 with one in stock", [](factura::Factura&) {}, kSinExistenciaLista + "A1"},
        {"A1 by delivery note", [](factura::Factura& f) { f.lineas[0].art_despacho_conduce = "S"; },
         ""},
        {"a unit without conversion",
         [](factura::Factura& f) {
             f.lineas[0].dfa_cantidad = 1;
             f.lineas[1].unm_codigo = "CAJ";
         },
         kSinConversiones},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ejecutar("delete from facturas_detalle_contable");
        ejecutar("delete from facturas_formas_pago");
        ejecutar("delete from cuadre_caja_detalle");
        ejecutar("delete from facturas_clientes_contado");
        ejecutar("delete from facturas_detalle");
        ejecutar("delete from facturas");
        opciones();
        // Set after opciones(), which would otherwise discard it; this is what hands the screen's
        // line context to the save's stock check.
        g.verificarExistencias = k;
        factura::Factura f = transporte();
        // The lines as the screen shows them under this context: 2 x 120 less 10 % and
        // 1 x 200, both at 18 %.
        f.lineas[0].dfa_impuesto = 38.88;
        f.lineas[0].dfa_neto = 254.88;
        f.lineas[1].dfa_impuesto = 36;
        f.lineas[1].dfa_neto = 236;
        // Totals of the two lines: 240 + 200 = 440 gross, less 24 is 416, plus 38.88 + 36 = 74.88
        // tax gives 490.88. They have to move together with the line amounts above.
        f.encabezado.fac_bruto = 440;
        f.encabezado.fac_descuento = 24;
        f.encabezado.fac_subtotal = 416;
        f.encabezado.fac_impuesto = 74.88;
        f.encabezado.fac_neto = 490.88;
        // Runs last so that the case's change stands on top of the common amounts.
        caso.preparar(f);
        const qint64 numero = contadorDocumento("FC");
        const QString ncf = contadorNCF();
        (*mensajes)->clear();
        EXPECT_EQ(grabar(f), caso.rechazo.isEmpty()) << (*mensajes)->texts().join("\n").toStdString();
        if (!caso.rechazo.isEmpty()) {
            EXPECT_TRUE((*mensajes)->contains(caso.rechazo)) << (*mensajes)->texts().join("\n").toStdString();
            EXPECT_EQ(contar("facturas"), 0);
            // A refusal gives back both numbers: neither the document counter nor the NCF counter
            // may have moved.
            EXPECT_EQ(contadorDocumento("FC"), numero);
            EXPECT_EQ(contadorNCF(), ncf);
        }
    }
}

// Accounting lines by income account, each set balanced: one debit per payment form (card with
// its charge and tax), the receivable with its premium only in another currency.
TEST_P(GrabacionFacturaMTR, AccountingLinesBalance)
{
    struct Caso {
        const char* nombre;
        std::function<void(factura::Factura&)> preparar;
        QStringList lineas;  // item:account:debit:credit
    };
    // Each set adds up on both sides. In the first, 472 + 250 + 24 = 746 against 52 + 444 + 250 =
    // 746. The card of 100 splits into 3 of charge, 0.54 of tax and the remaining 96.46. At rate 2
    // the receivable keeps its 472 and the premium line adds another 472, together 944 = 472 x 2,
    // while the other amounts double.
    const Caso casos[] = {
        {"credit in the base currency",
         [](factura::Factura& f) { f.clave.tdo_codigo = "FR"; },
         {"1:1102:472:0", "2:5101:250:0", "3:4102:24:0", "4:2201:0:52", "5:4110:0:444",
          "6:1301:0:250"}},
        {"cash and card",
         [](factura::Factura& f) {
             f.clave.tdo_codigo = "FD";
             f.formasPago = {factura::FormaPago{1, "EF", 372},
                             factura::FormaPago{2, "TJ", 100, 3, 0, 0.54}};
         },
         {"1:1101:372:0", "2:1103:96.46:0", "3:2203:3:0", "4:2202:0.54:0", "5:5102:250:0",
          "6:4102:24:0", "7:2201:0:52", "8:4110:0:444", "9:1301:0:250"}},
        {"credit at rate 2",
         [](factura::Factura& f) {
             f.clave.tdo_codigo = "FR";
             f.encabezado.mon_codigo = "US";
             f.encabezado.mon_tasa = 2;
         },
         {"1:1102:472:0", "2:1105:472:0", "3:5101:500:0", "4:4102:48:0", "5:2201:0:104",
          "6:4110:0:888", "7:1301:0:500"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        factura::Factura f = transporte();
        // A fresh state for each case, taken before preparar, so nothing the previous save left in
        // e affects the next lines.
        e = estado();
        caso.preparar(f);
        ASSERT_TRUE(grabar(f)) << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_EQ(contables(f.clave.fac_codigo, f.clave.tdo_codigo), caso.lineas);
        cuadra(f);
    }
}

// A failure at any step of the transport save leaves the database as it was: no invoice, no
// number, no NCF, no receipt number and no accounting line.
TEST_P(GrabacionFacturaMTR, FailureAtAnyStepLeavesNothing)
{
    using P = GrabadorDocumento::Paso;
    using Fp = PasoFactura;
    // Exactly one of the two steps is set in each row, because the save reports its steps through
    // two separate hooks.
    struct Paso {
        const char* nombre;
        std::optional<P> documento;
        std::optional<Fp> factura;
    };
    const Paso pasos[] = {
        {"encabezado", P::Encabezado, {}},     {"lineas", P::Lineas, {}},
        {"plan", {}, Fp::Plan},                {"formas de pago", {}, Fp::FormasPago},
        {"cuadre de caja", {}, Fp::CuadreCaja}, {"ncf", {}, Fp::NCF},
        {"contables", P::Contables, {}},
    };
    // The down payment and the rest make up the net, 72 + 400 = 472, in two instalments. Financing
    // data is needed for the plan step to have something to write.
    e.gr_fac_inicial = 72;
    e.gs_fpa_codigo_inicial = "EF";
    e.gr_fac_restante = 400;
    e.gi_fac_cuotas = 2;
    for (const Paso& paso : pasos) {
        SCOPED_TRACE(paso.nombre);
        factura::Factura f = transporte();
        f.clave.tdo_codigo = "FP";
        // Taken before the hooks are set and compared after the failure, so it covers counters as
        // well as rows.
        const auto antes = prueba::fotoDatos(c());
        opciones();
        // An empty optional equals no step, so the hook that does not belong to the case never
        // throws. Both hooks hold paso by reference and must not outlive this pass of the loop,
        // which is why g is rebuilt before it is used again.
        g.trasPaso = [&](Fp p) {
            if (paso.factura == p) throw db::Error("FALLA INYECTADA");
        };
        g.trasPasoDocumento = [&](P p) {
            if (paso.documento == p) throw db::Error("FALLA INYECTADA");
        };
        (*mensajes)->clear();
        EXPECT_FALSE(grabar(f));
        // The thrown error must not escape from the save: it comes back as false plus a message
        // that carries its text.
        EXPECT_EQ((*mensajes)->last(), kCanceladoFactura + "FALLA INYECTADA");
        // An open transaction would hide the failure here and would swallow the work of the next
        // save on this connection.
        EXPECT_FALSE(c().inTransaction());
        EXPECT_EQ(prueba::fotoDatos(c()), antes);
    }
    // Without a failure the same invoice is written whole, its accounting lines included.
    opciones();
    factura::Factura f = transporte();
    f.clave.tdo_codigo = "FP";
    ASSERT_TRUE(grabar(f)) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_FALSE(contables(f.clave.fac_codigo, "FP").isEmpty());
    cuadra(f);
}

// Advances applied, checked again inside the save: up to the document's balance and the
// invoice's net, one document listed twice counted once against its balance. A refusal writes
// nothing.
TEST_P(GrabacionFacturaMTR, AdvancesCheckedInsideTheSave)
{
    // Gives document RC 8 a stored balance of 100, the limit for the first three cases.
    prueba::insertarFila(c(), "transacciones_cxc",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RC"}, {"cxc_codigo", 8},
                          {"cxc_item", 1}, {"clt_codigo", "C1"}, {"cxc_monto_original", 100},
                          {"cxc_balance", 100}, {"cxc_estado", "A"}});
    auto fila = [](const char* tdo, qint64 num, double monto, double pendiente) {
        return factura::AnticipoAplicado{"01", tdo, num, monto, pendiente};
    };
    struct Caso {
        const char* nombre;
        QList<factura::AnticipoAplicado> filas;
        QString rechazo;  // empty: saved
    };
    // Twice 60 is 120: each row fits the balance of 100 and the sum is below the net of 472, so
    // only adding up rows of the same document can refuse it. The last two cases have 1000
    // available, so the net is the limit: 472 passes and 472.01 does not.
    const Caso casos[] = {
        {"the exact balance", {fila("RC", 8, 100, 100)}, ""},
        {"a cent above it", {fila("RC", 8, 100.01, 100)}, kAnticipoMayorQueBalance},
        {"the same document twice past its balance", {fila("RC", 8, 60, 100), fila("RC", 8, 60, 100)},
         kAnticipoMayorQueBalance},
        {"the whole net", {fila("RC", 7, 472, 1000)}, ""},
        {"above the net", {fila("RC", 7, 472.01, 1000)}, kAnticiposMayorQueFactura},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Keeps the count of zero after a refusal meaningful. Invoices are not deleted between
        // cases, so their count is compared with the one read just before the save.
        ejecutar("delete from anticipo_aplicado");
        opciones();
        factura::Factura f = transporte();
        f.anticipos = k.filas;
        const qint64 facturas = contar("facturas");
        const qint64 numero = contadorDocumento("FC");
        (*mensajes)->clear();
        EXPECT_EQ(grabar(f), k.rechazo.isEmpty()) << (*mensajes)->texts().join("\n").toStdString();
        if (k.rechazo.isEmpty()) {
            EXPECT_EQ(contar("anticipo_aplicado", "cxc_codigo_referencia = " + QString::number(f.clave.fac_codigo)),
                      k.filas.size());
        } else {
            EXPECT_TRUE((*mensajes)->texts().join("\n").contains(k.rechazo))
                << (*mensajes)->texts().join("\n").toStdString();
            EXPECT_EQ(contar("facturas"), facturas);
            EXPECT_EQ(contar("anticipo_aplicado"), 0);
            EXPECT_EQ(contadorDocumento("FC"), numero);
        }
    }
}

// Workstations saving transport invoices at the same moment, each on its own connection: every
// invoice gets its own number and its own NCF from the company's counter, without gaps, and its
// accounting lines.
TEST_P(GrabacionFacturaMTR, ConcurrentSavesGetDistinctNumbersAndNcfs)
{
    constexpr int kEstaciones = 8;
    constexpr int kFacturas = 3;
    ejecutar("delete from clases_documentos where cld_codigo = 'FT'");
    prueba::insertarFila(c(), "clases_documentos",
                         {{"cia_codigo", "01"}, {"cld_codigo", "FT"}, {"ncf_codigo", prueba::kTipoNCF},
                          {"ncf_secuencia", "00000700"}, {"ncf_secuencia_final", 99999999}});
    // Copied before the threads start, so that none of them has to touch the fixture's connection.
    const db::ConnectionParams params = c().params();
    // Guards the three result lists, the only data the threads write in common.
    std::mutex m;
    QList<qint64> numeros;
    QStringList ncfs, errores;
    std::vector<std::thread> hilos;
    for (int i = 0; i < kEstaciones; ++i) {
        // The index is captured by value because the loop changes i while the threads are running.
        hilos.emplace_back([&, i] {
            try {
                // Created, opened and used inside its own thread, under a name that no other
                // thread uses.
                db::Connection cx(QString("estacion_transporte_%1").arg(i));
                cx.open(params);
                for (int n = 0; n < kFacturas; ++n) {
                    factura::Factura f = transporte();
                    f.clave.tdo_codigo = "FR";
                    EstadoFactura es = estado();
                    es.gb_fac_ncf_por_compania = true;
                    GrabacionFactura gr;
                    OpcionesGrabacionMTR(gr);
                    const bool ok = GuardarFactura(cx, f, es, gr);
                    // Locked only after the save has finished. Taking it earlier would put the
                    // saves in a queue and the test would no longer exercise concurrent draws.
                    std::lock_guard<std::mutex> l(m);
                    if (!ok) errores << "estacion " + QString::number(i) + " no grabó";
                    numeros << f.clave.fac_codigo;
                    ncfs << f.encabezado.fac_ncf;
                }
            } catch (const db::Error& e) {
                // An exception leaving a thread function would end the whole program, so the error
                // is kept as text and judged after the join. The station that failed saves no
                // further invoices.
                std::lock_guard<std::mutex> l(m);
                errores << e.text();
            }
        });
    }
    // Once all threads have ended, the lists can be read without the mutex.
    for (auto& h : hilos) h.join();
    ASSERT_TRUE(errores.isEmpty()) << errores.join("; ").toStdString();
    // The order in which stations finish is arbitrary. Sorting the NCFs as text is the same as
    // sorting them by number, since they share the prefix and are padded to eight digits.
    std::sort(numeros.begin(), numeros.end());
    ncfs.sort();
    const int total = kEstaciones * kFacturas;
    ASSERT_EQ(numeros.size(), total);
    for (int k = 0; k < total; ++k) {
        // After sorting, the 24 numbers have to be exactly 41 to 64 and the NCFs 701 to 724; a
        // duplicate or a gap shifts the values and breaks the comparison.
        EXPECT_EQ(numeros.at(k), 41 + k);
        EXPECT_EQ(ncfs.at(k), prueba::kTipoNCF + QString("%1").arg(701 + k, 8, 10, QChar('0')));
    }
    EXPECT_EQ(contar("facturas", "mtr_codigo = 'T1'"), total);
    // Six lines per invoice, as in the base-currency credit case of AccountingLinesBalance: 24 x 6
    // = 144.
    EXPECT_EQ(contar("facturas_detalle_contable"), total * 6);
    EXPECT_EQ(contadorNCF(), "00000500") << "the location's counter is not touched";
}

}  // namespace
