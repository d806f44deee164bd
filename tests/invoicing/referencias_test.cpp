/*
 * Checks how an invoice is filled from other documents: a quotation, a pro-forma or a customer
 * order, several pro-formas merged into one, or an approved credit application. The fixture stores
 * the source documents, and each test loads them into an invoice and examines the result or the
 * error text. Refusals must leave the invoice in hand untouched. The last test covers the search
 * for pro-formas and the frame on which they are ticked, whose selection is handed on through a
 * global filter text and a list of keys.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

#include "core/context/globals.h"
#include "invoicing/referencias_reglas.h"
#include "invoicing/screens/uframeprefacturas.h"
#include "platform/ui/campos.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

using referencias::CargarReferencia;
using referencias::FusionarPrefacturas;

// Quotations under "ZC" (kind "CV"), pro-formas under "ZP"; articles A1 (taxed) and A2.
class Referencias : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_alm_default = "01";
        prueba::tipoDocumento(c(), {.tdo = "ZC", .tipo = "CV", .entradaSalida = "S"});
        prueba::tipoDocumento(c(), {.tdo = "ZP", .tipo = "ZP", .entradaSalida = "S"});
        // Inserted only when missing, so the set-up works whether or not the seller is already
        // there; a second row with the same key would be refused. The payment term below is
        // handled the same way.
        ejecutar("insert into vendedores (cia_codigo, ven_codigo) select '01', 'VE' where not exists "
                 "(select 1 from vendedores where cia_codigo = '01' and ven_codigo = 'VE')");
        ejecutar("insert into condiciones_pago (cia_codigo, cpa_codigo) select '01', 'CR' where not "
                 "exists (select 1 from condiciones_pago where cia_codigo = '01' and cpa_codigo = 'CR')");
        prueba::articulo(c(), {.art = "A1", .descripcion = "ARROZ"});
        prueba::articulo(c(), {.art = "A2", .descripcion = "HABICHUELA"});
    }

    // Stores a quotation with one line for each pair of article and warehouse. An empty warehouse
    // is written as NULL. The header amounts are fixed and match a single line: 3 x 100 = 300,
    // plus 54 of tax, makes 354. They are not adjusted when there are more lines or none.
    void cotizacion(qint64 num, const QString& estado, QList<QPair<QString, QString>> lineas)
    {
        prueba::insertarFila(c(), "cotizaciones",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "ZC"},
                              {"cot_codigo", num}, {"clt_codigo", "C1"}, {"clt_nombres", "JUAN"},
                              {"ven_codigo", "VE"}, {"cpa_codigo", "CR"},
                              {"cot_concepto", "COTIZADO"}, {"cot_bruto", 300.0},
                              {"cot_impuesto", 54.0}, {"cot_neto", 354.0},
                              {"cot_costo_total", 120.0}, {"cot_estado", estado}});
        int item = 0;
        for (const auto& [art, alm] : lineas)
            prueba::insertarFila(c(), "cotizaciones_detalle",
                                 {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "ZC"},
                                  {"cot_codigo", num}, {"dco_item", ++item},
                                  {"alm_codigo", alm.isEmpty() ? QVariant() : QVariant(alm)},
                                  {"art_codigo", art}, {"unm_codigo", "UND"},
                                  {"dco_cantidad", 3.0}, {"dco_precio", 100.0},
                                  {"dco_precio_itbis", 118.0}, {"dco_impuesto", 54.0},
                                  {"dco_neto", 354.0}, {"lin_codigo", "L1"}, {"sbl_codigo", "S1"}});
    }

    // The defaults let a test write {} for a line whose content does not matter: one unit of A1 at
    // 100 from warehouse 01.
    struct LineaPf {
        QString art = "A1";
        double cantidad = 1;
        double precio = 100;
        QString alm = "01";
    };
    // Stores a pro-forma, by default in state "P" and not invoiced. The header always says 500
    // whatever the lines add up to, so a total computed from the lines can be told from a copied
    // one. The minimum price is 110 on each line, and an empty warehouse becomes NULL.
    void prefactura(qint64 num, const QList<LineaPf>& lineas, const QString& estado = "P",
                    const QString& facturada = "N", const QString& orden = {})
    {
        prueba::insertarFila(c(), "prefacturas",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "ZP"},
                              {"prf_codigo", num}, {"clt_codigo", "C1"}, {"ven_codigo", "VE"},
                              {"cpa_codigo", "CR"}, {"nombre_cliente", "JUAN PF"},
                              {"rnc_cliente", "101000001"}, {"prf_concepto", "PREFACTURADO"},
                              {"prf_bruto", 500.0}, {"prf_impuesto", 0.0}, {"prf_neto", 500.0},
                              {"prf_orden", orden}, {"prf_estado", estado},
                              {"prf_indicador_facturada", facturada}});
        // Incremented inside the insert, so items run from 1 in the order given.
        int item = 0;
        for (const LineaPf& l : lineas)
            prueba::insertarFila(c(), "prefacturas_detalle",
                                 {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "ZP"},
                                  {"prf_codigo", num}, {"dpf_item", ++item},
                                  {"alm_codigo", l.alm.isEmpty() ? QVariant() : QVariant(l.alm)},
                                  {"art_codigo", l.art}, {"unm_codigo", "UND"},
                                  {"dpf_cantidad", l.cantidad}, {"dpf_precio", l.precio},
                                  {"dpf_precio_itbis", l.precio},
                                  {"dpf_impuesto", 0.0}, {"dpf_neto", l.cantidad * l.precio},
                                  {"dpf_precio_minimo", 110.0}, {"lin_codigo", "L1"},
                                  {"sbl_codigo", "S1"}});
    }
};

// A quotation carries its customer, concept and amounts into the invoice, which also records the
// type and number it came from. A line without a warehouse takes the default one set in the
// fixture.
TEST_P(Referencias, UnaCotizacionLlenaEncabezadoYLineasConElAlmacenPorDefecto)
{
    cotizacion(7, "P", {{"A1", "02"}, {"A2", ""}});
    // The same number under the pro-forma type is another document.
    prefactura(7, {{.art = "A2", .cantidad = 9}});

    factura::Factura f;
    ASSERT_TRUE(CargarReferencia(c(), "ZC", 7, f).ok());
    EXPECT_EQ(f.encabezado.clt_codigo, "C1");
    EXPECT_EQ(f.encabezado.fac_concepto, "COTIZADO");
    EXPECT_DOUBLE_EQ(f.encabezado.fac_neto, 354.0);
    EXPECT_EQ(f.encabezado.tdo_codigo_referencia, "ZC");
    EXPECT_EQ(f.encabezado.fac_codigo_referencia, 7);
    ASSERT_EQ(f.lineas.size(), 2);
    EXPECT_EQ(f.lineas[0].alm_codigo, "02");
    EXPECT_EQ(f.lineas[1].alm_codigo, "01") << "a quotation line without warehouse";
    EXPECT_EQ(f.lineas[1].art_descripcion, "HABICHUELA");
    EXPECT_DOUBLE_EQ(f.lineas[0].dfa_precio_itbis, 118.0);

    // The document type decides where the number is looked up: number 7 under "ZP" brings the
    // pro-forma's single line of 9 units, not the quotation's two lines.
    factura::Factura p;
    ASSERT_TRUE(CargarReferencia(c(), "ZP", 7, p).ok());
    ASSERT_EQ(p.lineas.size(), 1);
    EXPECT_DOUBLE_EQ(p.lineas[0].dfa_cantidad, 9);
}

// The customer's name comes from the pro-forma itself, while the tax id is returned in the result.
// Lines are marked against the stored minimum price of 110: 100 is below it and gives "S", 120 is
// not and gives "N".
TEST_P(Referencias, UnaPrefacturaTraeSusDatosYLaMarcaDePrecioMinimo)
{
    prefactura(3, {{.art = "A1", .cantidad = 2, .precio = 100, .alm = ""},
                   {.art = "A2", .cantidad = 1, .precio = 120}});
    factura::Factura f;
    const referencias::Carga r = CargarReferencia(c(), "ZP", 3, f);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.rnc, "101000001");
    EXPECT_EQ(f.encabezado.clt_nombres, "JUAN PF");
    ASSERT_EQ(f.lineas.size(), 2);
    // Unlike a quotation line, a pro-forma line with no warehouse does not receive the default
    // one.
    EXPECT_EQ(f.lineas[0].alm_codigo, "") << "a pro-forma line without warehouse stays without";
    EXPECT_EQ(f.lineas[0].dfa_debajo_precio_minimo, "S");
    EXPECT_EQ(f.lineas[1].dfa_debajo_precio_minimo, "N");
    EXPECT_DOUBLE_EQ(f.lineas[0].dfa_bruto, 200.0);
}

// Each refusal leaves the invoice in hand as it was.
TEST_P(Referencias, RechazosDejanLaFacturaIntacta)
{
    // Numbers 1 and 2 cover the states that are refused, "R" as rejected and "A" as already
    // invoiced. Number 3 has an acceptable state but no lines and is reported as not found, the
    // same answer as for a missing document.
    cotizacion(1, "R", {{"A1", "01"}});
    cotizacion(2, "A", {{"A1", "01"}});
    cotizacion(3, "P", {});  // no lines
    // The double braces mean one line with default values, so the refusal can only come from the
    // state. A single pair would mean no lines.
    prefactura(1, {{}}, "R");
    prefactura(2, {{}}, "A");
    // The only line names an article that does not exist, which counts as having no lines to load.
    prefactura(3, {{.art = "NOEXISTE"}});
    // Customer orders under "ZE" (kind "PE"): rejected, already invoiced, without lines.
    prueba::tipoDocumento(c(), {.tdo = "ZE", .tipo = "PE", .entradaSalida = "S"});
    for (const auto& [num, estado] : QList<QPair<int, QString>>{{1, "R"}, {2, "A"}, {3, "P"}}) {
        prueba::insertarFila(c(), "pedidos",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "ZE"},
                              {"ped_codigo", num}, {"clt_codigo", "C1"}, {"ven_codigo", "VE"},
                              {"cpa_codigo", "CR"}, {"ped_estado", estado}});
        // Order 3 gets a header only, to be refused for its lack of lines.
        if (num == 3) continue;
        prueba::insertarFila(c(), "pedidos_detalle",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "ZE"},
                              {"ped_codigo", num}, {"dpe_item", 1}, {"art_codigo", "A1"},
                              {"unm_codigo", "UND"}, {"dpe_cantidad", 1.0}, {"dpe_precio", 10.1}});
    }
    struct Caso {
        QString tdo;
        qint64 num;
        QString error;
    };
    const QList<Caso> casos = {
        {"ZC", 1, referencias::kCotizacionRechazada}, {"ZC", 2, referencias::kCotizacionFacturada},
        {"ZC", 3, referencias::kNoEncontrada},        {"ZC", 99, referencias::kNoEncontrada},
        {"ZP", 1, referencias::kPrefacturaRechazada}, {"ZP", 2, referencias::kPrefacturaFacturada},
        {"ZP", 3, referencias::kNoEncontrada},
        {"ZE", 1, referencias::kPedidoRechazado},     {"ZE", 2, referencias::kPedidoActualizado},
        {"ZE", 3, referencias::kNoEncontrada},        {"ZE", 99, referencias::kNoEncontrada},
    };
    for (const Caso& k : casos) {
        factura::Factura f;
        // Marker values that a refused load must not replace: a customer code and one blank line.
        f.encabezado.clt_codigo = "ANTES";
        f.lineas = {factura::Linea{}};
        EXPECT_EQ(CargarReferencia(c(), k.tdo, k.num, f).error, k.error) << k.tdo.toStdString() << k.num;
        EXPECT_EQ(f.encabezado.clt_codigo, "ANTES");
        EXPECT_EQ(f.lineas.size(), 1);
    }
}

// Lines are merged when article and price both agree. A1 at 100 occurs with 2 and 3 units and
// becomes 5, while A1 at 90 stays apart. Pro-forma 17 is skipped because it is already invoiced,
// even though it was asked for and its state is "P".
TEST_P(Referencias, PrefacturasFusionadasSumanPorArticuloYPrecio)
{
    prefactura(12, {{.art = "A1", .cantidad = 2, .precio = 100}, {.art = "A2", .cantidad = 1}},
               "P", "N", "OC-1");
    prefactura(15, {{.art = "A1", .cantidad = 3, .precio = 100}}, "P", "N", "OC-2");
    prefactura(16, {{.art = "A1", .cantidad = 4, .precio = 90}});
    prefactura(17, {{.art = "A2", .cantidad = 50}}, "P", "S");  // already invoiced

    factura::Factura f;
    const referencias::Carga r = FusionarPrefacturas(c(), {{"ZP", 12}, {"ZP", 15}, {"ZP", 16}, {"ZP", 17}}, f);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(f.lineas.size(), 3);
    struct Esperada {
        QString art;
        double cantidad, precio, neto;
    };
    // The merged lines come ordered by article and then by price, so the 90 line precedes the 100
    // line although its pro-forma was listed later.
    const QList<Esperada> esperadas = {{"A1", 4, 90, 360}, {"A1", 5, 100, 500}, {"A2", 1, 100, 100}};
    for (int i = 0; i < esperadas.size(); ++i) {
        EXPECT_EQ(f.lineas[i].art_codigo, esperadas[i].art) << i;
        EXPECT_DOUBLE_EQ(f.lineas[i].dfa_cantidad, esperadas[i].cantidad) << i;
        EXPECT_DOUBLE_EQ(f.lineas[i].dfa_precio, esperadas[i].precio) << i;
        EXPECT_DOUBLE_EQ(f.lineas[i].dfa_neto, esperadas[i].neto) << i;
        // Items are numbered afresh from 1, since the source documents each have an item 1 of
        // their own.
        EXPECT_EQ(f.lineas[i].dfa_item, i + 1);
    }
    // The total is the sum of the merged lines, 360 + 500 + 100 = 960; the stored headers would
    // have given 500 for each document.
    EXPECT_DOUBLE_EQ(f.encabezado.fac_bruto, 960.0);
    EXPECT_DOUBLE_EQ(f.encabezado.fac_neto, 960.0);
    // The order numbers are joined by line breaks. Pro-forma 16 has none and adds no blank line.
    EXPECT_EQ(f.encabezado.fac_orden, "OC-1\nOC-2");
    EXPECT_EQ(f.encabezado.clt_codigo, "C1");
    // An invoice made from several documents has no single origin, so the reference stays empty.
    EXPECT_TRUE(f.encabezado.tdo_codigo_referencia.isEmpty());

    factura::Factura vacia;
    // When the only document requested is already invoiced nothing remains to merge, and that is
    // an error and not an empty invoice.
    EXPECT_EQ(FusionarPrefacturas(c(), {{"ZP", 17}}, vacia).error, referencias::kNoEncontrada);
    EXPECT_TRUE(vacia.lineas.isEmpty());
}

// Stores a credit application with one line of 2 units of A1 at 118. In these tables clt_codigo
// holds the number of the application, and the customer is in codigo_cliente; the two are easily
// confused.
void solicitud(db::Connection& c, const QString& num, const QString& cliente, const QString& estado,
               const QString& facturada = "N")
{
    prueba::insertarFila(c, "solicitud_credito",
                         {{"cia_codigo", "01"}, {"clt_codigo", num}, {"codigo_cliente", cliente},
                          {"clt_estado", estado}, {"clt_ind_facturada", facturada},
                          {"clt_limite_credito", 5000.0}, {"cuotas", 12}});
    prueba::insertarFila(c, "solicitud_credito_articulo",
                         {{"cia_codigo", "01"}, {"clt_codigo", num}, {"alm_codigo", "01"},
                          {"tpi_codigo", "01"}, {"art_codigo", "A1"}, {"art_cantidad", 2.0},
                          {"art_precio", 118.0}});
}

// The application's price includes the tax, so the import takes it out: 118 / 1.18 = 100 per unit,
// and 2 units give 200 plus 36 of tax, 236 in all.
TEST_P(Referencias, SolicitudDeCreditoTransparentaElItbisDeSusPrecios)
{
    solicitud(c(), "900", "C1", "A");
    referencias::ReglasSolicitud k{.ncfLocalidad = true, .ncfTipo = true, .clientePagaItbis = true,
                                   .transparentarItbis = true, .itbis = 18};
    factura::Factura f;
    // The customer has to be on the invoice before the import, which refuses an empty one and
    // compares it with the customer of the application.
    f.encabezado.clt_codigo = "C1";
    const referencias::Carga r = referencias::ImportarSolicitudCredito(c(), "900", k, f);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // The credit limit and the number of instalments are returned in the result, for the caller to
    // use.
    EXPECT_DOUBLE_EQ(r.monto, 5000.0);
    EXPECT_EQ(r.cuotas, 12);
    ASSERT_EQ(f.lineas.size(), 1);
    // Compared with a tolerance because the price results from a division and need not be exactly
    // 100.
    EXPECT_NEAR(f.lineas[0].dfa_precio, 100.0, 1e-9);
    EXPECT_DOUBLE_EQ(f.lineas[0].dfa_impuesto, 36.0);
    EXPECT_DOUBLE_EQ(f.lineas[0].dfa_neto, 236.0);
    EXPECT_DOUBLE_EQ(f.encabezado.fac_neto, 236.0);
    EXPECT_EQ(f.encabezado.numero_solicitud_credito, "900");

    // A customer who pays no ITBIS is charged the price as it stands, untaxed.
    k.clientePagaItbis = false;
    factura::Factura g;
    g.encabezado.clt_codigo = "C1";
    ASSERT_TRUE(referencias::ImportarSolicitudCredito(c(), "900", k, g).ok());
    // The price stays at 118 and the tax is zero, so the net is again 236, although it is made up
    // differently.
    EXPECT_DOUBLE_EQ(g.lineas[0].dfa_precio, 118.0);
    EXPECT_DOUBLE_EQ(g.lineas[0].dfa_neto, 236.0);
    EXPECT_DOUBLE_EQ(g.lineas[0].dfa_impuesto, 0.0);
}

// The reasons for refusing an application, and one case that is accepted. Whether a pending one
// may be invoiced depends on the requiereAprobacion rule, which is why 903 appears twice with
// different outcomes.
TEST_P(Referencias, SolicitudesQueNoSePuedenFacturar)
{
    // Application 901 belongs to another customer and the rest to C1. States "A", "N" and "P" are
    // approved, void and pending; 904 is approved but already invoiced.
    solicitud(c(), "901", "C2", "A");
    solicitud(c(), "902", "C1", "N");
    solicitud(c(), "903", "C1", "P");
    solicitud(c(), "904", "C1", "A", "S");
    struct Caso {
        QString num, cliente;
        bool aprobacion;
        QString error;
    };
    // In the first case 901 does exist, so the answer shows that a missing customer is reported
    // before the application is examined.
    const QList<Caso> casos = {
        {"901", "", false, referencias::kSinCliente},
        {"999", "C1", false, referencias::kSolicitudNoExiste},
        {"901", "C1", false, referencias::kSolicitudOtroCliente},
        {"902", "C1", false, referencias::kSolicitudCreditoAnulada},
        {"903", "C1", true, referencias::kSolicitudPendiente},
        {"903", "C1", false, QString()},  // pending is fine when approval is not required
        {"904", "C1", false, referencias::kSolicitudFacturada},
    };
    for (const Caso& k : casos) {
        factura::Factura f;
        f.encabezado.clt_codigo = k.cliente;
        f.lineas = {factura::Linea{}};
        // Only the approval rule is given here; the other rules keep their defaults.
        const referencias::Carga r = referencias::ImportarSolicitudCredito(
            c(), k.num, {.requiereAprobacion = k.aprobacion}, f);
        EXPECT_EQ(r.error, k.error) << k.num.toStdString();
        // The blank line must still be the only one after a refusal. The accepted case replaces
        // it, so it is not checked.
        if (!k.error.isEmpty()) {
            EXPECT_EQ(f.lineas.size(), 1) << k.num.toStdString();
        }
    }
}

// First the search is tried with one criterion after another, then the frame is driven as a user
// would, from the search to the accepted selection.
TEST_P(Referencias, ElSelectorBuscaPorCriteriosYEntregaLoMarcado)
{
    prefactura(12, {{}}, "P", "N", "OC-1");
    prefactura(15, {{}}, "P", "N", "OC-2");
    prefactura(16, {{}}, "A", "S");
    prefactura(17, {{}}, "N");
    prefactura(18, {{}}, "R");
    ejecutar("update prefacturas set prf_fecha = '2026-03-10 09:00:00'");
    // Number 15 gets the latest date and an evening hour. It therefore sorts after 16 when ordered
    // by date, and it would be lost if the upper limit were taken as the midnight at which 31
    // March begins.
    ejecutar("update prefacturas set prf_fecha = '2026-03-31 18:30:00' where prf_codigo = 15");
    ejecutar("update prefacturas set clt_codigo = 'C2' where prf_codigo = 16");

    // A set of criteria and the numbers it must return, in that order, since the lists are
    // compared element by element.
    struct Caso {
        const char* nombre;
        referencias::CriterioPrefacturas k;
        QList<qint64> numeros;
    };
    // An empty state means all states except "R" and "N", so void documents appear only when asked
    // for by name. The two invoiced switches start on, and turning one off leaves only the other
    // kind. The entry with quotes expects no rows, which it would not get if the text became part
    // of the query.
    const Caso casos[] = {
        {"pending only, as the picker starts", {}, {12, 15}},
        {"all hides rejected and void, by date", {.estado = ""}, {12, 16, 15}},
        {"void only", {.estado = "N"}, {17}},
        {"invoiced only", {.estado = "", .noFacturadas = false}, {16}},
        {"not invoiced only", {.estado = "", .facturadas = false}, {12, 15}},
        {"the last day counts whole", {.desde = QDate(2026, 3, 11), .hasta = QDate(2026, 3, 31)}, {15}},
        {"by customer", {.clt_codigo = "C2", .estado = ""}, {16}},
        {"by type", {.tdo_codigo = "ZC", .estado = ""}, {}},
        {"a quote in a code is just a code", {.clt_codigo = "C1' or '1'='1", .estado = ""}, {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        QList<qint64> numeros;
        for (const db::Row& r : referencias::BuscarPrefacturas(c(), k.k)) numeros << r.integer("prf_codigo");
        EXPECT_EQ(numeros, k.numeros);
    }

    // The frame: neither box ticked searches as both; ticked rows become the invoice's pick.
    TFrameprefacturas f;
    // The first state entry stands for all states here: the search below returns three rows, among
    // them number 16 in state "A".
    f.cbbestado->setCurrentIndex(0);
    f.chkfacturadas->setChecked(false);
    f.chknofacturadas->setChecked(false);
    f.btnaceptarClick();
    EXPECT_TRUE(f.chkfacturadas->isChecked() && f.chknofacturadas->isChecked());
    EXPECT_FALSE(f.pnlcriterio->isVisible());
    ASSERT_EQ(f.DBAdvGrid1->rowCount(), 3);
    EXPECT_EQ(f.DBAdvGrid1->item(0, TFrameprefacturas::cNombre)->text(), "JUAN PF");
    // The rows follow the date order 12, 16, 15, so row 1 is the one already invoiced.
    EXPECT_EQ(f.DBAdvGrid1->item(1, TFrameprefacturas::cFacturada)->text(), "S");

    // Accepting with nothing ticked leaves both the filter text and the list of picks empty.
    f.btn1Click();
    EXPECT_TRUE(gs_prefactura.isEmpty());
    EXPECT_TRUE(f.picks().isEmpty());

    // Rows 0 and 2 are numbers 12 and 15. Row 1 between them stays unticked and must not appear in
    // the selection.
    f.marcar(0, true);
    f.marcar(2, true);
    f.btn1Click();
    // The selection is passed on in three forms: a condition on the number for use in a query, the
    // order numbers one per line, and keys that hold the type as well.
    EXPECT_EQ(gs_prefactura, " prf_codigo in (12,15)");
    EXPECT_EQ(f.memoOrden->toPlainText(), "OC-1\nOC-2");
    EXPECT_EQ(f.picks(), (QList<referencias::ClavePrefactura>{{"ZP", 12}, {"ZP", 15}}));
    // The filter text is a global, so it is emptied for whatever runs next.
    gs_prefactura.clear();
}

QUIMBO_EN_MOTORES(Referencias);

}  // namespace
