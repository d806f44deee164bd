// Rules the point-of-sale window relies on for units, approvals, the header and the financing
// plan, without the window.
#include <gtest/gtest.h>

#include "core/context/globals.h"
#include "invoicing/factura_prueba.h"
#include "invoicing/financiamiento.h"
#include "platform/db/query.h"
#include "pos/ventapos.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/puntoventa_prueba.h"

namespace {

using pvta::AprobacionPrecioPvta;
using pvta::CalcularLineaPvta;
using pvta::ContadoPvta;
using pvta::DesbloquearDescuentoPvta;
using pvta::DescuentoLineaPvta;
using pvta::GrabarVentaPvta;
using pvta::kSinConversionUnidad;
using pvta::kSinDerechoPrecio;
using pvta::LeerContadoPvta;
using pvta::LineaPvta;
using pvta::PedirSupervisorPvta;
using pvta::RecalcularPvta;
using pvta::RecalculoPvta;
using pvta::RechazoPvta;
using pvta::SumarTotalesPvta;
using pvta::TeclaLineaPvta;
using pvta::VentaPvta;
using pvta::VerificarCajaPvta;
using pvta::VerificarDesglosePvta;

// A workstation over the invoice company: A3 costs 10 a unit and comes in boxes of 12, A4 may
// not change its price, A5 is generic; FF is a financed credit type.
class ReglasPuntoVenta : public prueba::FacturaBase {
  protected:
    // The order of the updates matters: the statement without a where clause gives every article
    // the same flags, and the next two then make A4 and A5 the exceptions. Run the other way
    // round, it would put A4 back to 'S' and A5 back to 'N'.
    void SetUp() override
    {
        FacturaBase::SetUp();
        // A fatal failure inside the base SetUp only returns from that function, so without this
        // check the inserts below would go on over a half-built fixture.
        if (HasFatalFailure()) return;
        prueba::puestoVenta(c(), {.usuario = "CAJERO"});
        prueba::articulo(c(), {.art = "A3", .descripcion = "TORNILLOS", .precio = 20,
                               .existencias = {{"01", 500}}, .costo = 10,
                               .conversiones = {{"CAJ", 12}}});
        prueba::articulo(c(), {.art = "A4", .descripcion = "PRECIO FIJO", .precio = 50});
        prueba::articulo(c(), {.art = "A5", .descripcion = "GENERICO", .precio = 0});
        ejecutar("update articulos set art_ind_facturable = 'S', art_aplica_descuento = 'S',"
                 " art_porciento_itbis = 18, art_modificar_precio = 'S', art_ind_generico = 'N'");
        ejecutar("update articulos set art_modificar_precio = 'N' where art_codigo = 'A4'");
        ejecutar("update articulos set art_ind_generico = 'S' where art_codigo = 'A5'");
        ejecutar("update clientes set clt_paga_itbis = 'S'");
        prueba::tipoFinanciado(c(), "FF", prueba::kTipoNCF);
        prueba::cuentasVentaPvta(c());
        k.almacen = "01";
        k.cpa_codigo = "CO";
        k.controlarExistencia = true;
        k.costoUtilizado = "P";
        // The same tax settings serve both ways: venta() calculates the lines with them, and the
        // save receives them inside k.
        k.itbis = {false, true, "01", "S"};
    }

    // Fills only the inputs of a line. Tax, net and cost are left for CalcularLineaPvta or
    // RecalcularPvta, so a test that skips both sees no calculated amounts.
    static LineaPvta linea(const QString& art, double cantidad, double precio, const QString& unm)
    {
        LineaPvta l;
        l.art_codigo = art;
        l.descripcion = art;
        l.cantidad = cantidad;
        l.precio = precio;
        l.unm_codigo = unm;
        l.indImpuesto = "S";
        l.porcientoItbis = 18;
        l.lin_codigo = "L1";
        l.sbl_codigo = "S1";
        return l;
    }

    // Builds a sale ready to save, but without a financing plan. The lines come by value, so they
    // can be calculated in place without touching the caller's list.
    VentaPvta venta(const QString& tdo, QList<LineaPvta> lineas)
    {
        VentaPvta v;
        v.tdo_codigo = tdo;
        v.fecha = QDate(2026, 3, 2);
        v.clt_codigo = "C1";
        v.cliente = "JUAN";
        v.ven_codigo = "VE";
        v.caj_codigo = "01";
        v.caj_turno = "1";
        v.ncf_codigo = prueba::kTipoNCF;
        // Must run before the lines are copied into the sale and added up; otherwise both the
        // stored lines and the totals would lack the calculated amounts.
        for (LineaPvta& l : lineas) CalcularLineaPvta(l, k.itbis);
        v.lineas = lineas;
        v.totales = SumarTotalesPvta(v.lineas);
        return v;
    }

    // Googletest builds a new fixture object for each test, so a test may change these settings
    // without affecting the next one.
    pvta::ContextoGrabacion k;
};
QUIMBO_EN_MOTORES(ReglasPuntoVenta);

TEST_P(ReglasPuntoVenta, RecalculationCostsTheLineUnitAndEmptiesAUnitWithoutConversion)
{
    struct Caso {
        const char* nombre;
        QString unidad;
        double costo;
        QString queda;
        bool sinConversion;
    };
    // Cost follows the unit of the line: 10 for one unit, 10 x 12 = 120 for a box. An empty unit
    // is costed as a single unit and is not reported, while PAQ, which A3 has no conversion for,
    // loses its unit and costs 0.
    const Caso casos[] = {
        {"the article's unit", "UND", 10, "UND", false},
        {"a box of 12", "CAJ", 120, "CAJ", false},
        {"no unit", "", 10, "", false},
        {"a unit without conversion", "PAQ", 0, "", true},
    };
    for (const Caso& x : casos) {
        SCOPED_TRACE(x.nombre);
        // Only the first row changes between cases. The A2 row adds nothing to the expected cost,
        // so the total is twice the cost of A3, 240 for the box.
        QList<LineaPvta> filas{linea("A3", 2, 240, x.unidad), linea("A2", 3, 100, "UND")};
        const RecalculoPvta r = RecalcularPvta(c(), filas, k.itbis, 0, true, "01", "P");
        EXPECT_DOUBLE_EQ(filas[0].costo, x.costo);
        EXPECT_EQ(filas[0].unm_codigo, x.queda);
        // Rows are reported by their index from zero, so a bad first line gives {0}, not 1.
        EXPECT_EQ(r.sinConversion, x.sinConversion ? QList<int>{0} : QList<int>{});
        // The totals are the lines' sums.
        EXPECT_DOUBLE_EQ(r.totales.bruto, 2 * 240 + 3 * 100);
        EXPECT_NEAR(r.totales.impuesto, filas[0].impuesto + filas[1].impuesto, 0.005);
        EXPECT_NEAR(r.totales.neto, filas[0].neto + filas[1].neto, 0.005);
        EXPECT_NEAR(r.totales.costo, 2 * x.costo, 1e-9);
    }
    // Without stock control the cost is not worked out here, nor is the unit judged.
    QList<LineaPvta> filas{linea("A3", 1, 240, "PAQ")};
    // The same article and unit gave {0} above, where the fifth argument was true.
    EXPECT_TRUE(RecalcularPvta(c(), filas, k.itbis, 0, false, "01", "P").sinConversion.isEmpty());
}

TEST_P(ReglasPuntoVenta, ASaleWithALineWithoutConversionIsNotSaved)
{
    VentaPvta v = venta("FC", {linea("A3", 1, 240, "PAQ")});
    // The refusal comes back in the result, with the control to focus, and the text goes through
    // the message recorder. The count of invoices then proves that nothing was stored before the
    // line was rejected.
    const pvta::ResultadoGrabacion r = GrabarVentaPvta(c(), v, k);
    EXPECT_FALSE(r.grabada);
    EXPECT_EQ(r.foco, "sgDetalle");
    EXPECT_EQ((*mensajes)->last(), kSinConversionUnidad);
    EXPECT_EQ(contar("facturas"), 0);

    VentaPvta w = venta("FC", {linea("A3", 1, 240, "CAJ")});
    ASSERT_TRUE(GrabarVentaPvta(c(), w, k).grabada) << (*mensajes)->texts().join("\n").toStdString();
    // The helper never sets a cost, so the 120 stored here comes from the save itself: 10 a unit
    // times the 12 in a box.
    EXPECT_EQ(contar("facturas_detalle", "art_codigo = 'A3' and unm_codigo = 'CAJ' and "
                                         "dfa_costo_unitario = 120"),
              1);
}

TEST_P(ReglasPuntoVenta, PriceKeysAskASupervisorOnceUntilTheSaleIsCleared)
{
    // pasa: the key goes on; descarta: dropped; rehusa: the approval failed.
    struct Paso {
        int col;
        const char* resultado;
    };
    struct Caso {
        const char* nombre;
        QString derecho;      // the user's usr_modifica_precio
        QString articulo;
        int supervisor;       // 0 cancels, 1 approves without the right, 2 with it
        QList<Paso> pasos;
        int dialogos;
    };
    // The first price key passes without asking and the second opens the dialog. An approval is
    // remembered, so four keys cost one dialog. A refusal is not: with an approver who lacks the
    // right, the second and third keys both ask and both fail, two dialogs in all. Column 3 is the
    // price; 8 and 9 are dropped without asking anybody.
    const Caso casos[] = {
        {"user with the right", "S", "A3", 2, {{3, "pasa"}, {3, "pasa"}, {3, "pasa"}}, 0},
        {"approved once", "N", "A3", 2, {{3, "pasa"}, {3, "pasa"}, {3, "pasa"}, {3, "pasa"}}, 1},
        {"approver without the right", "N", "A3", 1, {{3, "pasa"}, {3, "rehusa"}, {3, "rehusa"}}, 2},
        {"cancelled", "N", "A3", 0, {{3, "pasa"}, {3, "rehusa"}}, 1},
        {"generic article", "N", "A5", 0, {{3, "pasa"}, {3, "pasa"}}, 0},
        {"price that may not change", "S", "A4", 2, {{3, "descarta"}, {3, "descarta"}}, 0},
        {"tax and net columns", "N", "A3", 0, {{8, "descarta"}, {9, "descarta"}, {0, "pasa"}}, 0},
    };
    // Set to true so that the check after the keys can tell whether an approval altered the
    // cashier's own flag.
    gb_usr_cajero = true;
    for (const Caso& x : casos) {
        SCOPED_TRACE(x.nombre);
        int dialogos = 0;
        // An empty row stands for a dialog closed without a supervisor. The row is prepared
        // beforehand, so the callback only counts and returns it.
        const db::Row aprobador = x.supervisor == 0 ? db::Row()
                                  : prueba::supervisorVenta(c(), "SUPER", x.supervisor == 2);
        const PedirSupervisorPvta pedir = [&] {
            ++dialogos;
            return aprobador;
        };
        // The memory of the approval lives in this object, not in TeclaLineaPvta. A new one for
        // each case keeps an earlier approval from leaking into the next.
        AprobacionPrecioPvta a;
        for (const Paso& p : x.pasos) {
            QString r;
            try {
                // Three outcomes are told apart: true lets the key through, false drops it
                // silently, and an exception means that the approval was asked for and failed.
                r = TeclaLineaPvta(c(), p.col, x.articulo, x.derecho, a, pedir) ? "pasa" : "descarta";
            } catch (const RechazoPvta& e) {
                EXPECT_EQ(e.text(), kSinDerechoPrecio);
                r = "rehusa";
            }
            EXPECT_EQ(r, p.resultado) << "column " << p.col;
        }
        EXPECT_EQ(dialogos, x.dialogos);
        // The cashier stays who he was.
        EXPECT_EQ(gs_usr_codigo, "CAJERO");
        EXPECT_TRUE(gb_usr_cajero);
        EXPECT_EQ(gs_cia_codigo, "01");
        EXPECT_EQ(gs_loc_codigo, "01");
    }
    // Cleared, the sale asks again: first key arms, second asks.
    AprobacionPrecioPvta a;
    int dialogos = 0;
    const db::Row aprobador = prueba::supervisorVenta(c(), "SUPER", true);
    const PedirSupervisorPvta pedir = [&] {
        ++dialogos;
        return aprobador;
    };
    TeclaLineaPvta(c(), 3, "A3", "N", a, pedir);
    TeclaLineaPvta(c(), 3, "A3", "N", a, pedir);
    // Resetting the object is what clearing the sale amounts to here. Two pairs of keys then give
    // two dialogs; without the reset the first approval would still hold and the count would stay
    // at 1.
    a = {};
    TeclaLineaPvta(c(), 3, "A3", "N", a, pedir);
    TeclaLineaPvta(c(), 3, "A3", "N", a, pedir);
    EXPECT_EQ(dialogos, 2);
}

TEST_P(ReglasPuntoVenta, LineDiscountOpensOnlyForASupervisorWithThePriceRight)
{
    struct Caso {
        const char* nombre;
        bool clienteAplica;
        int supervisor;  // 0 cancels, 1 without the right, 2 with it
        DescuentoLineaPvta resultado;
        int dialogos;
    };
    // A customer without discounts gets no dialog at all, even with a qualified supervisor at
    // hand, so that flag is looked at first. Cancelling differs from refusing: it yields
    // SinCambio, not Rehusado.
    const Caso casos[] = {
        {"approved", true, 2, DescuentoLineaPvta::Abierto, 1},
        {"approver without the right", true, 1, DescuentoLineaPvta::Rehusado, 1},
        {"cancelled", true, 0, DescuentoLineaPvta::SinCambio, 1},
        {"customer without discounts", false, 2, DescuentoLineaPvta::SinCambio, 0},
    };
    for (const Caso& x : casos) {
        SCOPED_TRACE(x.nombre);
        int dialogos = 0;
        const db::Row aprobador = x.supervisor == 0 ? db::Row()
                                  : prueba::supervisorVenta(c(), "SUPER", x.supervisor == 2);
        EXPECT_EQ(DesbloquearDescuentoPvta(x.clienteAplica, [&] {
                      ++dialogos;
                      return aprobador;
                  }),
                  x.resultado);
        EXPECT_EQ(dialogos, x.dialogos);
        EXPECT_EQ(gs_usr_codigo, "CAJERO");
    }
}

TEST_P(ReglasPuntoVenta, DeskTypeAndWalkInBuyerOfAnInvoice)
{
    prueba::puestoVenta(c(), {.caja = "02", .tdoCaja = "FD"});
    // Starts with a value no desk has, so the test notices if it is left unwritten. The second
    // desk must also replace the FD of the first with an empty text.
    QString tipo = "X";
    EXPECT_EQ(VerificarCajaPvta(c(), "02", false, &tipo), "1");
    EXPECT_EQ(tipo, "FD");
    EXPECT_EQ(VerificarCajaPvta(c(), "01", false, &tipo), "1");
    EXPECT_EQ(tipo, "");

    prueba::insertarFila(c(), "facturas_clientes_contado",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FC"},
                          {"fac_codigo", 12}, {"clt_codigo", "CONT"},
                          {"clt_nombres", "PEDRO DE PASO"}, {"clt_cedula", "00112345678"},
                          {"clt_telefono", "809-555-0102"}, {"clt_apodo", "PEDRITO"}});
    // The row was stored under "FC" and is read with "fc", so the lookup must accept either case.
    // This local k hides the fixture's member of the same name.
    const std::optional<ContadoPvta> k = LeerContadoPvta(c(), "fc", 12);
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(k->nombre, "PEDRO DE PASO");
    EXPECT_EQ(k->cedula, "00112345678");
    EXPECT_EQ(k->telefono, "809-555-0102");
    EXPECT_EQ(k->apodo, "PEDRITO");
    // A number without a row gives no value at all, not a buyer with empty fields.
    EXPECT_FALSE(LeerContadoPvta(c(), "FC", 13).has_value());
}

TEST_P(ReglasPuntoVenta, AFinancedSaleNeedsItsPlanAndSavesIt)
{
    struct Caso {
        const char* nombre;
        QDate fecha;
        double neto;
        QString mensaje;
    };
    // Zero and negative amounts share one message, since neither leaves anything to finance. The
    // undated case carries a valid 100, so only its date can be the reason.
    const Caso casos[] = {
        {"no date", QDate(), 100, "Debe especificar una fecha.!"},
        {"nothing to finance", QDate(2026, 3, 2), 0, "No existe ningun monto a ser desglosado.!"},
        {"a refund", QDate(2026, 3, 2), -5, "No existe ningun monto a ser desglosado.!"},
        {"ready", QDate(2026, 3, 2), 100, ""},
    };
    for (const Caso& x : casos) {
        SCOPED_TRACE(x.nombre);
        // Stays empty when nothing is thrown, which is what the "ready" case expects.
        QString mensaje;
        try {
            VerificarDesglosePvta(x.fecha, x.neto);
        } catch (const RechazoPvta& e) {
            mensaje = e.text();
        }
        EXPECT_EQ(mensaje, x.mensaje);
    }

    // The sale is complete except for its plan, so the refusal can only come from the financed
    // type FF.
    VentaPvta v = venta("FF", {linea("A3", 1, 300, "UND")});
    EXPECT_FALSE(GrabarVentaPvta(c(), v, k).grabada);
    EXPECT_TRUE((*mensajes)->contains("Debe definir el desglose.!"))
        << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(contar("facturas"), 0);

    // The whole net amount is financed in three instalments, the first due one month after the
    // sale of 2 March, on the same day 2 that is given as the payment day.
    factura::PlanFinanciamiento p;
    p.fac_restante = v.totales.neto;
    p.fac_cuotas = 3;
    p.fac_monto_cuotas = MontoCuotaPlan(p.fac_restante, 3);
    p.fac_vence_pcuota = QDate(2026, 4, 2);
    p.fac_dia_pago = 2;
    // The sale refused above is the one saved now, with only the plan added.
    v.plan = p;
    ASSERT_TRUE(GrabarVentaPvta(c(), v, k).grabada) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(contar("facturas_desglose", "tdo_codigo = 'FF' and fac_cuotas = 3 and fac_dia_pago = 2"),
              1);
    // Reads without a filter, so it relies on this sale's plan being the only one in the table.
    db::Query q(c(), "select fac_restante, fac_monto_cuotas from facturas_desglose");
    q.open();
    EXPECT_NEAR(q.dbl("fac_restante"), v.totales.neto, 0.005);
    EXPECT_NEAR(q.dbl("fac_monto_cuotas"), p.fac_monto_cuotas, 0.005);
}

}  // namespace
