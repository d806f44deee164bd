// The credit limit of a credit invoice counts the customer's credit invoices saved and not yet
// posted, and holds when two workstations save at the same moment.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "invoicing/factura_prueba.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/limitecredito.h"
#include "platform/db/query.h"
#include "support/puntoventa_prueba.h"
#include "support/rechazo.h"

namespace {

// Customer C1 owes 1,000.00 on a posted credit invoice (FR 1 at location 02); the invoices below
// are his credit invoices of one exempt line of A1.
class LimiteCredito : public prueba::FacturaBase {
  protected:
    void SetUp() override
    {
        FacturaBase::SetUp();
        if (HasFatalFailure()) return;
        ejecutar("update articulos_almacen set ara_existencia = 1000");
        prueba::requisitosPosteoPvta(c());
        prueba::insertarFila(c(), "transacciones_cxc",
                             {{"cia_codigo", "01"}, {"loc_codigo", "02"}, {"tdo_codigo", "FR"},
                              {"cxc_codigo", 1}, {"cxc_item", 1}, {"clt_codigo", "C1"},
                              {"cxc_monto_original", 1000}, {"cxc_balance", 1000},
                              {"cxc_estado", "A"}});
        (*mensajes)->setFallback(true);
    }
    void limite(double monto)
    {
        ejecutar("update clientes set clt_limite_credito = :l where clt_codigo = 'C1'", {{"l", monto}});
    }
    // A credit invoice of `neto` (FR, or FP financed with its initial payment).
    static factura::Factura credito(double neto, const QString& tdo = "FR")
    {
        factura::Factura f = facturaContado();
        f.clave.tdo_codigo = tdo;
        f.lineas.resize(1);
        factura::Linea& l = f.lineas.first();
        l.dfa_cantidad = 1;
        l.dfa_precio = l.dfa_precio_itbis = neto;
        l.dfa_pdescuento = 0;
        l.dfa_impuesto = 0;
        l.dfa_neto = neto;
        l.dfa_costo_unitario = 10;
        factura::Encabezado& h = f.encabezado;
        h.fac_bruto = h.fac_subtotal = h.fac_neto = neto;
        h.fac_descuento = h.fac_impuesto = 0;
        h.fac_costo = 10;
        return f;
    }
    bool guardar(factura::Factura& f, double inicial = 0)
    {
        EstadoFactura es = estado();
        if (f.clave.tdo_codigo == "FP") {
            es.gr_fac_inicial = inicial;
            es.gs_fpa_codigo_inicial = "EF";
            es.gr_fac_restante = f.encabezado.fac_neto - inicial;
            es.gi_fac_cuotas = 3;
            es.gi_fac_dia_pago = 2;
            es.gs_fac_vence_pcuota = "02/04/2026";
        }
        GrabacionFactura g;
        (*mensajes)->clear();
        return GuardarFactura(c(), f, es, g);
    }
};
QUIMBO_EN_MOTORES(LimiteCredito);

// Each case with the debt of 1,000.00 and one credit invoice saved and not posted before the one
// in hand. A refusal shows the limit's message and writes nothing.
TEST_P(LimiteCredito, PendingCreditInvoicesCount)
{
    struct Caso {
        const char* nombre;
        double limite;
        QString tdoPendiente;
        double pendiente;
        double inicial;  // of the pending one, financed
        double nueva;
        bool pasa;
    };
    const Caso casos[] = {
        // The case that two pending invoices of 900.00 both passed: 2,800.00 owed or pending.
        {"a second invoice of 900.00 past 2,200.00", 2200, "FR", 900, 0, 900, false},
        {"the limit reached exactly", 2800, "FR", 900, 0, 900, true},
        {"a cent past it", 2799.99, "FR", 900, 0, 900, false},
        // A financed invoice will owe its net less the initial payment: 900.00 - 300.10.
        {"financed, within", 2499.90, "FP", 900, 300.10, 900, true},
        {"financed, a cent past", 2499.89, "FP", 900, 300.10, 900, false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        db::Transaction t(c());  // each case from the fixture's rows
        limite(0);
        factura::Factura p = credito(k.pendiente, k.tdoPendiente);
        ASSERT_TRUE(guardar(p, k.inicial)) << (*mensajes)->texts().join("\n").toStdString();
        limite(k.limite);
        factura::Factura f = credito(k.nueva);
        const auto antes = prueba::fotoDatos(c());
        EXPECT_EQ(guardar(f), k.pasa) << (*mensajes)->texts().join("\n").toStdString();
        if (!k.pasa) {
            EXPECT_EQ((*mensajes)->last(), kLimiteCreditoExcedido);
            EXPECT_EQ(prueba::fotoDatos(c()), antes);
        }
    }
}

// The invoice being saved again is not counted among the pending ones, and a rejected debt owes
// nothing.
TEST_P(LimiteCredito, ThePendingInvoiceInHandAndRejectedDebtDoNotCount)
{
    limite(1900);
    factura::Factura f = credito(900);
    ASSERT_TRUE(guardar(f)) << (*mensajes)->texts().join("\n").toStdString();
    f.encabezado.fac_concepto = "OTRA VEZ";
    EXPECT_TRUE(guardar(f)) << (*mensajes)->texts().join("\n").toStdString();

    prueba::insertarFila(c(), "transacciones_cxc",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FR"},
                          {"cxc_codigo", 9}, {"cxc_item", 1}, {"clt_codigo", "C1"},
                          {"cxc_monto_original", 5000}, {"cxc_balance", 5000},
                          {"cxc_estado", "R"}});
    limite(2000.01);
    factura::Factura g = credito(0.01);
    EXPECT_TRUE(guardar(g)) << (*mensajes)->texts().join("\n").toStdString();
}

// Two workstations save a credit invoice of 900.00 each for the customer who owes 1,000.00 under
// a limit of 2,200.00, both past the checks before either writes: the second waits for the
// first's lock on the customer, then counts the first as pending and is refused.
TEST_P(LimiteCredito, TwoWorkstationsCannotBothPassTheLimit)
{
    limite(2200);
    const db::ConnectionParams params = c().params();
    std::mutex m;
    std::condition_variable cv;
    int verificadas = 0;
    bool guardadas[2] = {false, false};
    QStringList textos;
    std::vector<std::thread> hilos;
    for (int i = 0; i < 2; ++i)
        hilos.emplace_back([&, i] {
            db::Connection x(QString("limite_%1").arg(i));
            x.open(params);
            factura::Factura f = credito(900);
            EstadoFactura es = estado();
            GrabacionFactura g;
            g.trasPasoDocumento = [&](GrabadorDocumento::Paso p) {
                if (p != GrabadorDocumento::Paso::Verificar) return;
                std::unique_lock<std::mutex> l(m);
                ++verificadas;
                cv.notify_all();
                cv.wait_for(l, std::chrono::seconds(10), [&] { return verificadas == 2; });
            };
            const bool ok = GuardarFactura(x, f, es, g);
            std::lock_guard<std::mutex> l(m);
            guardadas[i] = ok;
        });
    for (std::thread& h : hilos) h.join();
    EXPECT_EQ(verificadas, 2) << "both passed the checks before writing";
    EXPECT_NE(guardadas[0], guardadas[1]);
    EXPECT_EQ(contar("facturas", "clt_codigo = 'C1'"), 1);
    EXPECT_TRUE((*mensajes)->texts().join("\n").contains(kLimiteCreditoExcedido))
        << (*mensajes)->texts().join("\n").toStdString();
}

}  // namespace
