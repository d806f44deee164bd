/*
 * Exercises the checks that accept or refuse what is typed in an invoice header, against rows
 * inserted before each database test. The two larger tests are tables: an entry pairs a call or
 * its context with the refusal text expected, and rechazo turns the outcome of the call into that
 * text, empty when nothing was refused. Several entries can depend on one inserted row, so
 * changing a row can move more than one result.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "invoicing/encabezado_reglas.h"
#include "platform/db/connection.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

using prueba::rechazo;

class EncabezadoFactura : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        // The checks are called without a company or location, so these globals carry the same 01
        // as the rows inserted below.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        prueba::clienteCompleto(c(), {.clt = "C1"});
        // Without references, guarantor or job records.
        prueba::clienteCompleto(c(), {.clt = "C2", .referencias = {}, .trabajos = {}});
        prueba::clienteCompleto(c(), {.clt = "INACT", .stc = "SU", .condicion = "Inactivo"});
        // The expected refusal is kClienteStatus followed by this description, so the text is
        // fixed here instead of relying on what clienteCompleto writes.
        ejecutar("update status_clientes set stc_descripcion = 'SUSPENDIDO' where stc_codigo = 'SU'");
        ejecutar("update clientes set clt_estado = 'I' where clt_codigo = 'INACT'");
        prueba::clienteCompleto(c(), {.clt = "CONTADO"});
        prueba::clienteCompleto(c(), {.clt = "DEUDOR"});
        // Number 15 is the pending invoice behind the DEUDOR entries. The entry for an invoice
        // with a number uses 20, so it is not accepted merely for being this same invoice.
        prueba::insertarFila(c(), "facturas",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FT"},
                              {"fac_codigo", 15}, {"clt_codigo", "DEUDOR"}, {"fac_estado", "P"}});
        // FZ and NZ share the kind FT and differ in debit or credit, while EZ has another kind.
        // That separates the two refusals: EZ gives kNoEsTipoFactura and NZ gives kTipoNoValido.
        prueba::tipoDocumento(c(), {.tdo = "FZ", .tipo = "FT", .debitoCredito = "D"});
        prueba::tipoDocumento(c(), {.tdo = "NZ", .tipo = "FT", .debitoCredito = "C"});
        prueba::tipoDocumento(c(), {.tdo = "EZ", .tipo = "AJ"});
        prueba::insertarFila(c(), "caja", {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                           {"caj_codigo", "C1"}, {"caj_estado", "A"},
                                           {"caj_turno", "T1"}});
        prueba::insertarFila(c(), "caja", {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                           {"caj_codigo", "C2"}, {"caj_estado", "C"},
                                           {"caj_turno", "T2"}});
        prueba::insertarFila(c(), "comprobantes_fiscales",
                             {{"cia_codigo", "01"}, {"ncf_codigo", "B0100000001"},
                              {"ncf_ind_credito_fiscal", "S"}});
    }
};
QUIMBO_EN_MOTORES(EncabezadoFactura);

// The customer exit as one table: who, on which invoice, and what the user is told.
TEST_P(EncabezadoFactura, CustomerExit)
{
    struct Caso {
        const char* nombre;
        ContextoCliente k;
        QString rechazo;
    };
    // The variants below start from this credit context or from one derived from it, except
    // conAnticipo, and change only what their entry is about.
    const ContextoCliente credito{.tdo_codigo = "FT", .tipoCredito = true, .locIndicador = true,
                                  .clienteDefecto = "CONTADO"};
    // The context is taken by value, so filling in the customer leaves the shared one unchanged
    // for the next entry.
    auto con = [](ContextoCliente k, const QString& clt) {
        k.clt_codigo = clt;
        return k;
    };
    ContextoCliente mueble = credito;
    mueble.tipoEmpresa = "MUEBLERIA";
    ContextoCliente sinIndicador = credito;
    sinIndicador.locIndicador = false;
    ContextoCliente recuperada = credito;
    recuperada.fac_codigo = "20";
    ContextoCliente ferreteria = credito;
    ferreteria.tipoEmpresa = "FERRETERIA";
    ContextoCliente conAnticipo{.clienteAnterior = "C1", .hayAnticiposAplicados = true};
    ContextoCliente nunca = credito;
    nunca.facturasPendientes = FacturasPendientes::Nunca;
    ContextoCliente soloFerreteria = credito;
    soloFerreteria.facturasPendientes = FacturasPendientes::SoloFerreteria;
    ContextoCliente soloEnFerreteria = ferreteria;
    soloEnFerreteria.facturasPendientes = FacturasPendientes::SoloFerreteria;
    // Starts from the context that refuses DEUDOR for its pending invoice, so that being the
    // default customer is what has to lift the refusal. tipoCredito is turned off because a
    // default customer on a credit invoice is refused with kClienteDefectoCredito, as the CONTADO
    // entry shows.
    ContextoCliente deudorDefecto = soloEnFerreteria;
    deudorDefecto.clienteDefecto = "DEUDOR";
    deudorDefecto.tipoCredito = false;

    const Caso casos[] = {
        {"active customer", con(credito, "C1"), {}},
        {"unknown code", con(credito, "NOEXISTE"), kClienteNoEncontrado},
        {"status other than A", con(credito, "INACT"), kClienteStatus + "SUSPENDIDO"},
        {"cash customer on a credit invoice", con(credito, "CONTADO"), kClienteDefectoCredito},
        {"cash customer where the location does not check",
         con(sinIndicador, "CONTADO"), {}},
        {"incomplete customer, furniture company", con(mueble, "C2"), kClienteIncompleto},
        {"incomplete customer, other company", con(credito, "C2"), {}},
        {"pending invoice, new invoice", con(credito, "DEUDOR"), kFacturasPendientes},
        {"pending invoice, invoice with number", con(recuperada, "DEUDOR"), {}},
        {"pending invoice, hardware store", con(ferreteria, "DEUDOR"), {}},
        {"pending invoice, never refused", con(nunca, "DEUDOR"), {}},
        {"pending invoice, refused only in hardware stores, other company", con(soloFerreteria, "DEUDOR"), {}},
        {"pending invoice, refused only in hardware stores, hardware store", con(soloEnFerreteria, "DEUDOR"),
         kFacturasPendientes},
        {"pending invoice of the location's default customer", con(deudorDefecto, "DEUDOR"), {}},
        {"advances applied, same customer", con(conAnticipo, "C1"), {}},
        {"advances applied, other customer", con(conAnticipo, "C2"), kAnticipoOtroCliente},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ClienteFactura out;
        EXPECT_EQ(rechazo([&] { VerificarClienteFactura(c(), k.k, out); }), k.rechazo);
    }

    // A refused customer still shows its name.
    ClienteFactura out;
    // The name must be filled in before the refusal leaves the function, because out is what the
    // caller still has to show then.
    EXPECT_FALSE(rechazo([&] { VerificarClienteFactura(c(), con(credito, "INACT"), out); }).isEmpty());
    EXPECT_EQ(out.nombre, "JUAN PEREZ");
}

// The other header fields: document type, condition, date, cash desk, currency and NCF type.
TEST_P(EncabezadoFactura, OtherFieldExits)
{
    struct Caso {
        const char* nombre;
        std::function<void()> salida;
        QString rechazo;
    };
    // VerificarCondicionTipo accepts 0 days with a cash type and 30 with a credit type, so the
    // four combinations are listed. The dates are day/month/year: 31/02/2026 has the right form
    // but no such day exists, and a blank one is let through.
    const Caso casos[] = {
        {"invoice type", [&] { VerificarTipoFactura(LeerTipoFactura(c(), "FZ")); }, {}},
        {"adjustment type", [&] { VerificarTipoFactura(LeerTipoFactura(c(), "EZ")); },
         kNoEsTipoFactura},
        {"credit note of kind FT", [&] { VerificarTipoFactura(LeerTipoFactura(c(), "NZ")); },
         kTipoNoValido},
        {"unknown type", [&] { VerificarTipoFactura(LeerTipoFactura(c(), "ZZ")); },
         kNoEsTipoFactura},
        {"credit type, cash condition", [] { VerificarCondicionTipo(true, 0); }, kCondicionNoValida},
        {"credit type, 30 days", [] { VerificarCondicionTipo(true, 30); }, {}},
        {"cash type, 30 days", [] { VerificarCondicionTipo(false, 30); }, kCondicionNoValida},
        {"cash type, cash condition", [] { VerificarCondicionTipo(false, 0); }, {}},
        {"valid date", [] { VerificarFechaFactura("28/02/2026"); }, {}},
        {"no such day", [] { VerificarFechaFactura("31/02/2026"); }, kFechaNoValida},
        {"blank date", [] { VerificarFechaFactura("  "); }, {}},
        {"open cash desk", [&] { VerificarCaja(c(), "C1", true); }, {}},
        {"closed cash desk, new invoice", [&] { VerificarCaja(c(), "C2", true); }, kCajaNoAbierta},
        {"closed cash desk, invoice with number", [&] { VerificarCaja(c(), "C2", false); }, {}},
        {"unknown cash desk", [&] { VerificarCaja(c(), "C9", true); }, kCajaNoEncontrada},
        {"unknown currency", [&] { VerificarMoneda(c(), "ZZZ"); }, kMonedaNoExiste},
        {"unknown NCF type", [&] { VerificarTipoNcf(c(), "B9900000001"); }, kNcfNoEncontrado},
        {"blank NCF type", [&] { VerificarTipoNcf(c(), ""); }, {}},
        {"unknown condition", [&] { LeerCondicionPago(c(), "ZZ"); }, kCondicionNoEncontrada},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        EXPECT_EQ(rechazo(k.salida), k.rechazo);
    }
    // The table above ignores what these functions return. A closed desk still gives its caj_turno
    // when the invoice is not new, and the NCF check gives the ncf_ind_credito_fiscal of its row.
    EXPECT_EQ(VerificarCaja(c(), "C2", false), "T2");
    EXPECT_EQ(VerificarTipoNcf(c(), "B0100000001"), "S");
}

// The advances button follows the customer's open credit documents of an invoice kind at this
// location only.
TEST_P(EncabezadoFactura, AdvancesAvailableAtThisLocation)
{
    prueba::tipoDocumento(c(), {.tdo = "AZ", .tipo = "FT", .debitoCredito = "C"});
    auto anticipo = [&](const QString& loc, double balance) {
        // Kept across calls so that each row gets its own cxc_codigo.
        static int n = 0;
        prueba::insertarFila(c(), "transacciones_cxc",
                             {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", "AZ"},
                              {"cxc_codigo", ++n}, {"cxc_item", 1}, {"clt_codigo", "C1"},
                              {"cxc_balance", balance}, {"cxc_estado", "A"}});
    };
    // Neither row counts: the first is at this location with nothing left, the second has 500 left
    // at location 02. Adding 500 at 01 is then the single change that turns the answer.
    anticipo("01", 0);
    anticipo("02", 500);
    EXPECT_FALSE(HayAnticiposDisponibles(c(), "C1"));
    anticipo("01", 500);
    EXPECT_TRUE(HayAnticiposDisponibles(c(), "C1"));
}

TEST(ConversionFactura, LabelOnlyForAnotherCurrency)
{
    // 5825 in RD$ at a rate of 58.25 is 5825 / 58.25 = 100.00 in US$. With the same currency, or
    // with a rate of 0 that could not be divided by, the text is empty.
    EXPECT_EQ(TextoConversion("US$", "RD$", 5825, 58.25), "US$: 100.00");
    EXPECT_EQ(TextoConversion("RD$", "RD$", 5825, 58.25), "");
    EXPECT_EQ(TextoConversion("US$", "RD$", 5825, 0), "");
}

}  // namespace
