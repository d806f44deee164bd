/*
 * Checks that a saved invoice can be recalled into an invoice object and the screen's state, and
 * saved again without altering its details. The tests first store an invoice with GrabarFactura,
 * then call RecuperarFactura and look at its result, the loaded data, the optional mode flags and
 * the messages shown. Global settings such as the location, inquiry mode and back-order switch
 * influence a recall, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include "core/context/globals.h"
#include "factura_prueba.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/recuperarfactura.h"
#include "platform/db/query.h"

namespace {

class RecuperacionDeFactura : public prueba::FacturaBase {
  protected:
    // A credit invoice with a plan, an advance and a comment, saved.
    factura::Factura guardada()
    {
        // The cash sample of the base class is turned into a credit sale by giving it type "FP".
        // Callers use the object as it stands after the save, because they read its number and
        // plan, neither of which is set here.
        factura::Factura f = facturaContado();
        f.clave.tdo_codigo = "FP";
        f.encabezado.fac_concepto = "VENTA A PLAZOS";
        // Two order numbers in one field, separated by a line break, which the round trip has to
        // keep.
        f.encabezado.fac_orden = "12\n15";
        f.encabezado.fac_tipo_precio = "1";
        f.anticipos = {factura::AnticipoAplicado{"01", "RC", 7, 72, 90}};
        // The payment plan is entered in the screen's state and not in the invoice. The figures
        // fit together: 300 remaining after an initial 100, paid in 6 instalments of 50.
        e.gr_fac_inicial = 100;
        e.gs_fpa_codigo_inicial = "EF";
        e.gr_fac_restante = 300;
        e.gi_fac_cuotas = 6;
        e.gr_fac_monto_cuotas = 50;
        e.gi_fac_dia_pago = 15;
        e.gs_fac_vence_pcuota = "02/04/2026";
        e.gs_pro_codigo = "01";
        e.gs_sec_codigo = "005";
        (*mensajes)->setFallback(true);
        GrabacionFactura g;
        EXPECT_TRUE(GrabarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();
        return f;
    }

    // Looks up a seller's name so that the expected text need not repeat seeded data; gives an
    // empty string when the code does not exist.
    QString nombreVendedor(const QString& ven)
    {
        db::Query q(c(), "select ven_nombre from vendedores where ven_codigo = :v");
        q.bind("v", ven).open();
        return q.rows().isEmpty() ? QString() : q.rows().first().str("ven_nombre");
    }
};
QUIMBO_EN_MOTORES(RecuperacionDeFactura);

// What the save stored comes back whole, into the invoice and the screen's state, so that saving
// the recalled invoice again changes nothing but the audit columns.
TEST_P(RecuperacionDeFactura, RecallGivesBackWhatWasSaved)
{
    const factura::Factura f = guardada();
    // A copy taken before the recall, against which the values loaded into a blank state are
    // compared.
    const EstadoFactura antes = e;

    factura::Factura r;
    EstadoFactura estado;
    ModoFactura modo;
    ASSERT_EQ(RecuperarFactura(c(), "FP", f.clave.fac_codigo, r, estado, &modo),
              Recuperacion::Cargada);
    // A successful recall also leaves the number in the global gi_numero_doc.
    EXPECT_EQ(gi_numero_doc, f.clave.fac_codigo);
    EXPECT_TRUE(modo.grabar && modo.desglose && modo.botonesVisibles);

    // The records are compared through ACampos as whole sets of fields, so a difference in one of
    // those fields fails without its own check here.
    EXPECT_EQ(factura::ACampos(r.encabezado), factura::ACampos(f.encabezado));
    ASSERT_EQ(r.lineas.size(), f.lineas.size());
    for (qsizetype i = 0; i < r.lineas.size(); ++i)
        EXPECT_EQ(factura::ACampos(r.lineas.at(i)), factura::ACampos(f.lineas.at(i)))
            << "line " << i;
    // The description gets a check of its own because it comes from the articles table when the
    // invoice is loaded: once the article is deleted, the recall gives an empty one.
    EXPECT_EQ(r.lineas.at(0).art_descripcion, "MARTILLO");
    ASSERT_TRUE(r.plan.has_value());
    EXPECT_EQ(factura::ACampos(*r.plan), factura::ACampos(*f.plan));
    ASSERT_EQ(r.anticipos.size(), 1);
    EXPECT_EQ(factura::ACampos(r.anticipos.at(0)), factura::ACampos(f.anticipos.at(0)));
    ASSERT_EQ(r.formasPago.size(), 1);
    EXPECT_EQ(factura::ACampos(r.formasPago.at(0)), factura::ACampos(f.formasPago.at(0)));
    EXPECT_FALSE(r.clienteContado.has_value());  // a credit invoice has no walk-in buyer

    EXPECT_EQ(estado.gr_fac_inicial, antes.gr_fac_inicial);
    EXPECT_EQ(estado.gr_fac_restante, antes.gr_fac_restante);
    EXPECT_EQ(estado.gi_fac_cuotas, antes.gi_fac_cuotas);
    EXPECT_EQ(estado.gi_fac_dia_pago, antes.gi_fac_dia_pago);
    EXPECT_EQ(estado.gs_fac_vence_pcuota, "02/04/2026");
    EXPECT_EQ(estado.gs_fpa_codigo_inicial, "EF");
    EXPECT_EQ(estado.gs_clt_apodo, "EL COMPRADOR");
    EXPECT_EQ(estado.gs_pro_codigo, "01");
    EXPECT_EQ(estado.gr_clt_comision, 1.5);

    // Snapshot of the tables before the second save. The header table is left out of the
    // comparisons below because its audit columns may change.
    const auto foto = prueba::fotoDatos(c());
    GrabacionFactura g;
    ASSERT_TRUE(GrabarFactura(c(), r, estado, g)) << (*mensajes)->texts().join("\n").toStdString();
    auto despues = prueba::fotoDatos(c());
    EXPECT_EQ(despues["facturas_detalle"], foto["facturas_detalle"]);
    EXPECT_EQ(despues["facturas_desglose"], foto["facturas_desglose"]);
    EXPECT_EQ(despues["anticipo_aplicado"], foto["anticipo_aplicado"]);
    EXPECT_EQ(despues["facturas_formas_pago"], foto["facturas_formas_pago"]);
    EXPECT_EQ(despues["facturas_detalle_contable"], foto["facturas_detalle_contable"]);
    // Saving a recalled invoice must keep its number, so the document sequence may not move.
    EXPECT_EQ(despues["secuencia_documentos_loc"], foto["secuencia_documentos_loc"]);
    EXPECT_EQ(despues["clases_documentos_localidad"], foto["clases_documentos_localidad"]);
}

// Screens that keep a seller per line get each line's seller back, and a second save keeps it;
// the lines' view names it beside the header's seller.
TEST_P(RecuperacionDeFactura, EachLineKeepsItsOwnSeller)
{
    ejecutar("insert into vendedores (cia_codigo, ven_codigo, ven_nombre, ven_comision) "
             "values ('01', 'V2', 'PEDRO SOSA', 4)");
    factura::Factura f = facturaContado();
    f.lineas[0].ven_codigo = "V2";
    f.lineas[1].ven_codigo = "VE";
    (*mensajes)->setFallback(true);
    GrabacionFactura g;
    ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();

    factura::Factura r;
    EstadoFactura estado;
    // The mode argument is left out here; a caller that does not need the flags may omit it.
    ASSERT_EQ(RecuperarFactura(c(), "FC", f.clave.fac_codigo, r, estado), Recuperacion::Cargada);
    ASSERT_EQ(r.lineas.size(), 2);
    EXPECT_EQ(r.lineas.at(0).ven_codigo, "V2");
    EXPECT_EQ(r.lineas.at(1).ven_codigo, "VE");

    GrabacionFactura g2;
    ASSERT_TRUE(GrabarFactura(c(), r, estado, g2)) << (*mensajes)->texts().join("\n").toStdString();
    const QString donde = "fac_codigo = " + QString::number(f.clave.fac_codigo);
    EXPECT_EQ(filas("facturas_detalle", "dfa_item", {"art_codigo", "ven_codigo"}, donde),
              (QStringList{"1:A1:V2", "2:A2:VE"}));
    // The view shows two sellers per row: ven_codigo is the header's, VE on both rows, while the
    // columns ending in _detalle belong to the line.
    EXPECT_EQ(filas("vwfacturas_detalle", "dfa_item",
                    {"ven_codigo", "ven_codigo_detalle", "ven_nombre_detalle"}, donde),
              (QStringList{"1:VE:V2:PEDRO SOSA", "2:VE:VE:" + nombreVendedor("VE")}));
    db::Query v(c(), "select ven_comision_detalle from vwfacturas_detalle where " + donde +
                         " and dfa_item = 1");
    v.open();
    ASSERT_EQ(v.rows().size(), 1);
    // The rate of 4 is the one given to V2 above, which shows that the commission follows the
    // line's seller too.
    EXPECT_DOUBLE_EQ(v.rows().first().dbl("ven_comision_detalle"), 4);
}

// An invoice has to load even when its article, its sellers and its document type are gone, so the
// recall may not depend on finding those rows.
TEST_P(RecuperacionDeFactura, ChangedMastersDoNotHideAnInvoice)
{
    const factura::Factura f = guardada();
    ejecutar("delete from articulos where art_codigo = 'A1'");
    ejecutar("delete from vendedores");
    ejecutar("delete from tipos_documentos where tdo_codigo = 'FP'");
    factura::Factura r;
    // The type is typed in lower case on purpose; it still finds the invoice stored under "FP".
    ASSERT_EQ(RecuperarFactura(c(), "fp", f.clave.fac_codigo, r, e), Recuperacion::Cargada);
    ASSERT_EQ(r.lineas.size(), 2);
    EXPECT_EQ(r.lineas.at(0).art_codigo, "A1");
    // The line keeps its article code but has no description, while the line whose article still
    // exists shows its own.
    EXPECT_EQ(r.lineas.at(0).art_descripcion, "");
    EXPECT_EQ(r.lineas.at(1).art_descripcion, "CLAVOS");
}

// The three ways a recall loads nothing: an unknown number, another location, and an amount
// already on screen. Each must leave the invoice in hand unchanged.
TEST_P(RecuperacionDeFactura, UnknownNumberOtherLocationOrFullScreenLoadNothing)
{
    const factura::Factura f = guardada();
    const QString noEncontrada =
        "La factura 'FP-99' no se encuentra. Asegúrese de que ha digitado correctamente el tipo "
        "de documento y número e inténtelo nuevamente.";

    // The screen holds a concept but no amount. That does not count as a full screen, so the
    // lookup goes ahead and reports that the number was not found.
    factura::Factura r;
    r.encabezado.fac_concepto = "EN PANTALLA";
    (*mensajes)->clear();
    EXPECT_EQ(RecuperarFactura(c(), "FP", 99, r, e), Recuperacion::NoEncontrada);
    EXPECT_EQ((*mensajes)->last(), noEncontrada);
    EXPECT_EQ(r.encabezado.fac_concepto, "EN PANTALLA");
    EXPECT_EQ(gi_numero_doc, 0);

    // Invoices are looked up at the working location only.
    gs_loc_codigo = "02";
    EXPECT_EQ(RecuperarFactura(c(), "FP", f.clave.fac_codigo, r, e), Recuperacion::NoEncontrada);
    // The location goes back first, so that the next refusal can only be due to the amount on
    // screen.
    gs_loc_codigo = "01";

    // An invoice with an amount on screen is never overwritten by a load.
    r.encabezado.fac_neto = 10;
    EXPECT_EQ(RecuperarFactura(c(), "FP", f.clave.fac_codigo, r, e), Recuperacion::PantallaSucia);
    EXPECT_EQ((*mensajes)->last(), kLimpiarAntesDeTraer);
    EXPECT_EQ(r.encabezado.fac_concepto, "EN PANTALLA");
}

// Posted and rejected invoices load for showing and printing but not for saving; inquiry mode
// hides saving and printing whatever the state.
TEST_P(RecuperacionDeFactura, StateAndInquiryModeDecideWhatTheScreenAllows)
{
    // One combination of invoice state and inquiry mode with the message and permissions expected
    // from it; an empty message means that none may be shown.
    struct Caso {
        const char* estado;
        bool consulta;
        QString aviso;
        bool grabar;
        bool visibles;
    };
    // The six rows are the three states crossed with inquiry mode. The permission to save follows
    // the state alone, and the visibility of the buttons follows the mode alone.
    const Caso casos[] = {
        {"P", false, {}, true, true},
        {"A", false, kFacturaActualizada, false, true},
        {"R", false, kFacturaRechazada, false, true},
        {"P", true, {}, true, false},
        {"A", true, kFacturaActualizada, false, false},
        {"R", true, kFacturaRechazada, false, false},
    };
    const factura::Factura f = guardada();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.estado) + (caso.consulta ? " inquiry" : ""));
        ejecutar("update facturas set fac_estado = :e", {{"e", QString(caso.estado)}});
        gb_modo_consulta = caso.consulta;
        // A new invoice in each round is required: one already loaded has an amount, and the
        // recall would answer PantallaSucia.
        factura::Factura r;
        ModoFactura modo;
        (*mensajes)->clear();
        ASSERT_EQ(RecuperarFactura(c(), "FP", f.clave.fac_codigo, r, e, &modo),
                  Recuperacion::Cargada);
        EXPECT_EQ((*mensajes)->texts(),
                  caso.aviso.isEmpty() ? QStringList() : QStringList{caso.aviso});
        EXPECT_EQ(modo.grabar, caso.grabar);
        EXPECT_EQ(modo.desglose, caso.grabar);
        EXPECT_EQ(modo.botonesVisibles, caso.visibles);
        EXPECT_EQ(r.lineas.size(), 2);
    }
    // The switch is global and outlives the loop, so it is turned off again.
    gb_modo_consulta = false;
}

// A line is marked as short of stock only while back orders are enabled. Without the switch even a
// line that exceeds its stock loads with "N".
TEST_P(RecuperacionDeFactura, BackOrderMarksLinesWithoutEnoughStock)
{
    const factura::Factura f = guardada();  // A1: 2 sold, 1 in stock; A2: 1 sold, 9 in stock
    for (const bool backorder : {false, true}) {
        SCOPED_TRACE(backorder);
        gb_ind_backorder = backorder;
        factura::Factura r;
        ASSERT_EQ(RecuperarFactura(c(), "FP", f.clave.fac_codigo, r, e), Recuperacion::Cargada);
        // A1 sells 2 with 1 in stock, so its mark depends on the switch. A2 sells 1 with 9 in
        // stock and stays "N" both times.
        EXPECT_EQ(r.lineas.at(0).dfa_sin_existencia, backorder ? "S" : "N");
        EXPECT_EQ(r.lineas.at(1).dfa_sin_existencia, "N");
    }
    gb_ind_backorder = false;
}

}  // namespace
