/*
 * Checks the monthly generation of journal entries from the accounting lines of invoicing,
 * receivables, payables, inventory, cash desk and banks. The usual path is to insert documents
 * with their lines, run GenerarEntradasComunes for March 2025, then read back the result, the
 * journal tables and the marks left on lines and headers. Lines are grouped by location and entry
 * code; a group that balances becomes one entry, and one that does not is returned with its
 * difference. Since a run marks what it took, the order of inserts and runs within a test matters.
 * The invoice screen's and the cash desk's own generations are run over the same lines too, and
 * the larger tests compare every row with a kept text.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "ledger/generacion.h"
#include "ledger/generacioncomun.h"
#include "ledger/lineascontables.h"
#include "ledger/mayor_fixture.h"
#include "ledger/mayorizacion.h"
#include "pos/diariodesembolsos.h"
#include "support/golden.h"
#include "support/rechazo.h"

namespace {

using Lineas = prueba::LineasDocumento;

// Items of the module list.
constexpr int kFacturasSuplidores = 4;
// These numbers go into the criterion's list of modules, and several of them can feed one entry
// code: 4, 5 and 6 end in ECXP, while 7 gives EFAC, 8 ECXC, 11 EINV, 14 ECAJ and 0 EBCO. Items
// without a constant here appear in the tests as bare numbers.
constexpr int kFacturas = 7;
constexpr int kRecibos = 8;
constexpr int kCompras = 11;
constexpr int kAjustes = 12;
constexpr int kCaja = 14;
// Choosing this item alone yields neither an entry nor a reported group, which
// NothingChosenWritesNothing relies on.
constexpr int kActivosFijos = 15;

// Adds to the base fixture what the tests here share: bank transactions, a dump of the tables a
// generation touches, and ready criteria for the common and the invoice generation. Both criteria
// cover March 2025, so the two generations compete for the same lines.
class GeneracionComun : public prueba::Mayor {
  protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the period and type rows below are written
        // through the connection it provides.
        prueba::Mayor::SetUp();
        // Location 02 gets its periods here because the criteria of many tests name it; a location
        // without an open period stops the run with an error instead of being skipped.
        periodos("02", 2025);
        // A supplier invoice type: payables, no stock.
        prueba::insertarFila(c(), "tipos_documentos",
                             {{"cia_codigo", "01"},
                              {"tdo_codigo", "FS"},
                              {"tdo_descripcion", "FACTURA SUPLIDOR"},
                              {"tdo_tipo", "CO"},
                              {"tdo_debito_credito", "C"},
                              {"tdo_afecta_cxp", "S"},
                              {"tdo_afecta_existencia", "N"}});
    }

    // A bank transaction of the account (bank "B1", account "100") with its accounting lines.
    void transaccionBanco(const QString& tipo, qint64 numero, const QDate& fecha,
                          const Lineas& lineas, const QString& loc = "01",
                          const QString& estado = "A", const QString& moneda = "DOP")
    {
        // The header takes the state and currency passed in, while the lines below are stored as
        // "A" whatever the header's state. A pending transaction therefore differs from a posted
        // one only in its header. The location is kept on the lines alone, and any currency other
        // than DOP gets the rate 58.7325.
        prueba::insertarFila(c(), "bancos_transacciones",
                             {{"cia_codigo", "01"}, {"ban_codigo", "B1"}, {"cta_numero", "100"},
                              {"bat_tipo", tipo}, {"bat_numero", numero}, {"bat_fecha", fecha},
                              {"bat_estado", estado}, {"mon_codigo", moneda},
                              {"mon_tasa", moneda == "DOP" ? 1.0 : 58.7325}});
        // Items are numbered from 1 in the order of the list, since ++item runs before the value
        // is stored; three lines get items 1, 2 and 3.
        int item = 0;
        for (const auto& [cuenta, debito, credito] : lineas)
            prueba::insertarFila(c(), "bancos_detalle_contable",
                                 {{"cia_codigo", "01"}, {"ban_codigo", "B1"}, {"cta_numero", "100"},
                                  {"bat_tipo", tipo}, {"bat_numero", numero}, {"bat_item", ++item},
                                  {"loc_codigo", loc}, {"bat_fecha", fecha}, {"cat_codigo", cuenta},
                                  {"bdc_debito", debito}, {"bdc_credito", credito},
                                  {"bdc_estado", "A"}});
    }

    // Every row a generation writes or marks, one table after another.
    QStringList filasGeneracion()
    {
        // The letters in tipos pair off with the columns by position, so a column added to or
        // taken from a list needs the same change in its letters. For diario_general there are 12
        // columns and 12 letters, with "d" falling on dig_fecha and "m" on the two totals.
        struct Tabla {
            QString nombre, columnas, tipos;
        };
        // The order of tables and columns is part of the kept texts: moving an entry changes the
        // output of both tests that call this method, even when the generated rows are the same.
        const QList<Tabla> tablas = {
            {"diario_general",
             "loc_codigo, cdi_codigo, dig_codigo, dig_fecha, pfi_ano, dpf_codigo, dig_concepto,"
             " dig_total_debito, dig_total_credito, dig_estado, dig_indicador_auxiliar,"
             " usr_codigo_add",
             "ttndnntmmttt"},
            {"diario_general_detalle",
             "loc_codigo, cdi_codigo, dig_codigo, dgd_item, dgd_fecha, pfi_ano, dpf_codigo,"
             " cat_codigo, cco_codigo, dgd_debito, dgd_credito, dgd_estado",
             "ttnndnnttmmt"},
            {"codigos_diario", "cdi_codigo, cdi_descripcion, cdi_estado", "ttt"},
            {"codigos_diario_localidad", "loc_codigo, cdi_codigo, cdl_secuencia, loc_descripcion",
             "ttnt"},
            {"bancos_detalle_contable",
             "loc_codigo, bat_tipo, bat_numero, bat_item, bdc_estado, bdc_entrada_generada,"
             " cdi_codigo, dig_codigo",
             "ttnntttn"},
            {"facturas_detalle_contable",
             "loc_codigo, tdo_codigo, fac_codigo, tdc_item, tdc_estado, cdi_codigo, dig_codigo",
             "ttnnttn"},
            {"transacciones_cxc_contable",
             "loc_codigo, tdo_codigo, cxc_codigo, tdc_item, tdc_estado, cdi_codigo, dig_codigo",
             "ttnnttn"},
            {"transacciones_inv_contable",
             "loc_codigo, tdo_codigo, tri_codigo, tdc_item, tdc_estado, cdi_codigo, dig_codigo",
             "ttnnttn"},
            {"transacciones_cxp_det_contable",
             "loc_codigo, tdo_codigo, cxp_codigo, tdc_item, tdc_estado, cdi_codigo, dig_codigo",
             "ttnnttn"},
            {"desembolsos_caja_dcontable",
             "loc_codigo, caj_codigo, tdo_codigo, dec_codigo, dcd_item, dec_estado, cdi_codigo,"
             " dig_codigo, dec_entrada_generada",
             "tttnnttnt"},
            {"bancos_transacciones", "bat_tipo, bat_numero, bat_entrada_generada", "tnt"},
            {"facturas", "loc_codigo, tdo_codigo, fac_codigo, fac_entrada_generada", "ttnt"},
            {"devoluciones_ventas", "loc_codigo, tdo_codigo, dev_codigo, dev_entrada_generada",
             "ttnt"},
            {"transacciones_cxc",
             "loc_codigo, tdo_codigo, cxc_codigo, cxc_item, cxc_entrada_generada", "ttnnt"},
            {"transacciones_inv", "loc_codigo, tdo_codigo, tri_codigo, tri_entrada_generada",
             "ttnt"},
            {"transacciones_cxp", "loc_codigo, tdo_codigo, cxp_codigo, cxp_entrada_generada",
             "ttnt"},
            {"desembolsos_caja", "loc_codigo, caj_codigo, tdo_codigo, dec_codigo, dec_estado",
             "tttnt"},
        };
        // Rows of all tables go into one flat list, which callers append after the lines
        // describing each run's result.
        QStringList filas;
        for (const Tabla& t : tablas)
            filas << filasTexto(t.nombre, "select " + t.columnas + " from " + t.nombre, t.tipos);
        return filas;
    }

    CriterioGeneracionComun marzo(const QList<int>& modulos,
                                  const QStringList& localidades = {"01"}) const
    {
        // Bank and account stay at their defaults; a test that wants one account sets them on the
        // returned copy. Passing an empty list of modules or locations is allowed and selects
        // nothing.
        CriterioGeneracionComun k;
        k.ano = "2025";
        k.mes = 3;
        k.modulos = modulos;
        k.localidades = localidades;
        return k;
    }

    ResultadoGeneracionComun generar(const CriterioGeneracionComun& k)
    {
        // The result is local, so when the generation throws, the entries already recorded in it
        // are lost to the caller. A test that needs them after a failure calls
        // GenerarEntradasComunes directly with its own result object.
        ResultadoGeneracionComun r;
        GenerarEntradasComunes(c(), k, r);
        return r;
    }

    CriterioGeneracion criterioFacturas() const
    {
        // The invoice screen's criterion names the journal code itself, "DG", whereas the common
        // generation uses a code per group such as "EFAC". That difference lets a test tell from a
        // line's code which of the two took it.
        CriterioGeneracion k;
        k.cdi_codigo = "DG";
        k.pfi_ano = 2025;
        k.dpf_codigo = 3;
        k.desde = QDate(2025, 3, 1);
        k.hasta = QDate(2025, 3, 31);
        return k;
    }
};
// The tests are parameterised by database engine, and GetParam() gives the engine in use; the
// concurrent test at the end reads it to skip the engine that serves one workstation.
QUIMBO_EN_MOTORES(GeneracionComun);

TEST_P(GeneracionComun, TheViewHasOneRowPerLineOfEveryModuleWithItsColumns)
{
    const QDate d(2025, 3, 10);
    documento("FAC", "FC", 1, d, {{"1101", 5, 0}, {"4101", 0, 5}});
    documento("DEV", "DV", 1, d, {{"4101", 2, 0}});
    documento("INV", "EN", 1, d, {{"1101", 3, 0}});
    documento("CXC", "RI", 1, d, {{"1101", 4, 0}});
    documento("CXP", "FS", 1, d, {{"2101", 0, 6}});
    documento("CAJ", "SA", 1, d, {{"6101", 7, 0}});
    // Only the invoice header is marked; its lines are left as they were inserted. The two FC rows
    // are still expected with state "G", so the view must derive a line's state from its
    // document's mark as well as from the line. The return DV, in the same module, keeps "A".
    ejecutar("update facturas set fac_entrada_generada = 'S'");

    db::Query q(c());
    q.sql("select modulo, cia_codigo, loc_codigo, cat_codigo, cat_descripcion, debito, credito,")
        .sql("       fecha, estado, trs_estado, tdo_codigo, tdo_descripcion, numero, item,")
        .sql("       caj_codigo, afecta_cxc, afecta_cxp, ban_codigo, cta_numero, bat_tipo,")
        .sql("       tipo_documento, concepto")
        .sql("  from viewdetalle_contable_auxiliar order by modulo, tdo_codigo, item")
        .open();
    // Seven rows come from two invoice lines and one line from each of the other five documents. A
    // return has no module of its own: it is listed under "FAC". The assertion stops the test here
    // because the loop below steps through the rows without checking for the end.
    ASSERT_EQ(q.recordCount(), 7);
    // modulo, tdo, item, estado, caj_codigo, afecta_cxc, afecta_cxp
    const QList<QStringList> esperadas = {
        {"CAJ", "SA", "1", "A", "C1", "N", "N"}, {"CXC", "RI", "1", "A", "", "S", "N"},
        {"CXP", "FS", "1", "A", "", "", "S"},    {"FAC", "DV", "1", "A", "", "S", "N"},
        {"FAC", "FC", "1", "G", "", "N", "N"},   {"FAC", "FC", "2", "G", "", "N", "N"},
        {"INV", "EN", "1", "A", "", "N", "N"}};
    // The query and the list advance together, so the expected rows must be in the order of the
    // query's sort: module, then type, then item. That puts FAC/DV before FAC/FC, although the
    // invoice was inserted first.
    for (const QStringList& e : esperadas) {
        const db::Row r = q.row();
        const std::string caso = QString(e[0] + "/" + e[1] + "/" + e[2]).toStdString();
        EXPECT_EQ(r.str("modulo").trimmed(), e[0]);
        EXPECT_EQ(r.str("tdo_codigo").trimmed(), e[1]) << caso;
        EXPECT_EQ(QString::number(r.integer("item")), e[2]) << caso;
        EXPECT_EQ(r.str("estado").trimmed(), e[3]) << caso;
        // Outside the cash desk the column must hold an empty text and not null, which the trimmed
        // comparison on the next line might not tell apart.
        EXPECT_FALSE(r.isNull("caj_codigo")) << caso;
        EXPECT_EQ(r.str("caj_codigo").trimmed(), e[4]) << caso;
        EXPECT_EQ(r.str("afecta_cxc").trimmed(), e[5]) << caso;
        EXPECT_EQ(r.str("afecta_cxp").trimmed(), e[6]) << caso;
        EXPECT_EQ(r.str("trs_estado").trimmed(), "A") << caso;
        EXPECT_EQ(r.date("fecha"), d) << caso;
        EXPECT_EQ(r.str("cia_codigo").trimmed(), "01");
        EXPECT_EQ(r.str("tipo_documento"), r.str("tdo_descripcion"));
        EXPECT_FALSE(r.str("cat_descripcion").isEmpty());
        EXPECT_TRUE(r.isNull("ban_codigo"));
        q.next();
    }
}

TEST_P(GeneracionComun, OneAccountsSidesAreNotNettedAndTheEntryPostsAndIsNotSummedTwice)
{
    // Invoices 1 and 2 use the same two accounts on opposite sides. Netted, 1101 would show a
    // single debit of 300; the entry must instead keep 500 and 200 apart. Invoice 2 falls on the
    // last day of March to check that the range includes it, invoice 3 is one day too late, and
    // invoice 4 is in state "P".
    documento("FAC", "FC", 1, QDate(2025, 3, 5), {{"1101", 500, 0}, {"4101", 0, 500}});
    documento("FAC", "FC", 2, QDate(2025, 3, 31), {{"4101", 200, 0}, {"1101", 0, 200}});
    documento("FAC", "FC", 3, QDate(2025, 4, 1), {{"1101", 1, 0}, {"4101", 0, 1}});
    documento("FAC", "FC", 4, QDate(2025, 3, 6), {{"1101", 9, 0}, {"4101", 0, 9}}, "01", "P");
    // The journal code must be missing beforehand, so that the check after the run proves the
    // generation created it, with the code itself as description.
    ASSERT_EQ(contar("codigos_diario", "cdi_codigo = 'EFAC'"), 0);

    const ResultadoGeneracionComun r = generar(marzo({kFacturas}));
    EXPECT_TRUE(r.noGenerados.isEmpty());
    ASSERT_EQ(r.entradas.size(), 1);
    EXPECT_EQ(r.entradas[0].dig_codigo, 1);
    EXPECT_EQ(contar("codigos_diario", "cdi_codigo = 'EFAC' and cdi_descripcion = 'EFAC'"), 1);
    const auto e = LeerEntradaDiario(c(), "01", "EFAC", 1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->concepto, "Generada desde el módulo de FACTURACION");
    // The entry carries the last day of the month, not the date of any particular document.
    EXPECT_EQ(e->fecha, QDate(2025, 3, 31));
    EXPECT_EQ(e->dpf_codigo, 3);
    // Debit lines come first and credit lines after them, each part in order of account. Both
    // sides add up to 700: 500 + 200 against 200 + 500.
    const QList<std::tuple<QString, double, double>> lineas = {
        {"1101", 500, 0}, {"4101", 200, 0}, {"1101", 0, 200}, {"4101", 0, 500}};
    ASSERT_EQ(e->lineas.size(), lineas.size());
    for (int i = 0; i < lineas.size(); ++i) {
        EXPECT_EQ(e->lineas[i].cat_codigo, std::get<0>(lineas[i])) << i;
        EXPECT_DOUBLE_EQ(e->lineas[i].debito, std::get<1>(lineas[i])) << i;
        EXPECT_DOUBLE_EQ(e->lineas[i].credito, std::get<2>(lineas[i])) << i;
    }
    EXPECT_EQ(contar("diario_general", "dig_indicador_auxiliar = 'S'"), 1);
    // A line without a cost centre stores an empty text; a null would not match this condition and
    // the count would fall below 4.
    EXPECT_EQ(contar("diario_general_detalle", "cco_codigo = ''"), 4);
    // Four lines and two headers are marked: those of invoices 1 and 2. The lines carry the
    // entry's code and number, which is the link from a document back to its entry.
    EXPECT_EQ(contar("facturas_detalle_contable",
                     "tdc_estado = 'G' and cdi_codigo = 'EFAC' and dig_codigo = 1"),
              4);
    EXPECT_EQ(contar("facturas", "fac_entrada_generada = 'S'"), 2);

    // Run again: nothing left, the group is reported empty; then posting takes the entry.
    const ResultadoGeneracionComun otra = generar(marzo({kFacturas}));
    EXPECT_TRUE(otra.entradas.isEmpty());
    ASSERT_EQ(otra.noGenerados.size(), 1);
    EXPECT_EQ(otra.noGenerados[0].cdi_codigo, "EFAC");
    // Posting is run over the same month to show that the generated entry is accepted like any
    // other; the value returned counts detail lines, not entries.
    CriterioMayorizacion m;
    m.fechaDesde = QDate(2025, 3, 1);
    m.fechaHasta = QDate(2025, 3, 31);
    EXPECT_EQ(MayorizarEntradas(c(), m), 4);  // the entry's lines
}

TEST_P(GeneracionComun, TheCommonAndTheInvoiceGenerationNeverTakeTheSameLines)
{
    // Each order is tried on a fresh invoice. Lines are deleted before their headers, and the
    // journal entries of the first pass stay, which does no harm because only the lines' state
    // decides what is left to take.
    for (const bool comunPrimero : {true, false}) {
        SCOPED_TRACE(comunPrimero);
        ejecutar("delete from facturas_detalle_contable");
        ejecutar("delete from facturas");
        documento("FAC", "FC", 1, QDate(2025, 3, 5), {{"1101", 50, 0}, {"4101", 0, 50}});
        if (comunPrimero) {
            EXPECT_EQ(generar(marzo({kFacturas})).entradas.size(), 1);
            // With the common run first, the invoice screen already fails at its search, the first
            // of its two steps, with the text for "no records". In the other order the common run
            // raises nothing and just returns no entries.
            EXPECT_EQ(prueba::rechazo([&] {
                          ResumirLineasContables(c(), OrigenFacturacion(), criterioFacturas());
                      }),
                      kSinRegistrosMayor);
        } else {
            // The invoice generation works in two steps: the search returns a summary, and writing
            // the entry takes that summary back. Passing it on unchanged matters, because the
            // writing step can refuse lines that were taken in between.
            const ResumenGeneracion b =
                ResumirLineasContables(c(), OrigenFacturacion(), criterioFacturas());
            GenerarEntradaContable(c(), OrigenFacturacion(), criterioFacturas(), b);
            EXPECT_TRUE(generar(marzo({kFacturas})).entradas.isEmpty());
        }
    }
    // An invoice of a kind the common screen does not take: the invoice screen marks its lines.
    ejecutar("update tipos_documentos set tdo_tipo = 'ND' where tdo_codigo = 'FR'");
    documento("FAC", "FR", 7, QDate(2025, 3, 8), {{"1101", 3, 0}, {"4101", 0, 3}});
    const ResumenGeneracion b =
        ResumirLineasContables(c(), OrigenFacturacion(), criterioFacturas());
    GenerarEntradaContable(c(), OrigenFacturacion(), criterioFacturas(), b);
    EXPECT_EQ(contar("facturas_detalle_contable", "tdo_codigo = 'FR' and tdc_estado = 'G'"), 2);
    // Receipts are ticked as well, to show that the lines marked by the invoice screen do not
    // reappear in the receivables group.
    const ResultadoGeneracionComun r = generar(marzo({kFacturas, kRecibos}));
    EXPECT_TRUE(r.entradas.isEmpty());
}

TEST_P(GeneracionComun, UnbalancedGroupsAreNotWrittenAndAreListedWithTheirDifference)
{
    // The differences are debits minus credits, so the sign tells which side is larger: 10.01 - 10
    // = 0.01 for payables, 50.80 - 50 = 0.80 for invoicing and 20 - 21.60 = -1.60 for inventory.
    documento("CXP", "FS", 1, QDate(2025, 3, 5), {{"6101", 10.01, 0}, {"2101", 0, 10}});
    documento("FAC", "FC", 1, QDate(2025, 3, 5), {{"1101", 50.80, 0}, {"4101", 0, 50}});
    documento("INV", "CO", 1, QDate(2025, 3, 5), {{"1101", 20, 0}, {"2101", 0, 21.60}});
    const ResultadoGeneracionComun r =
        generar(marzo({kFacturasSuplidores, kFacturas, kCompras}, {"01", "02"}));
    EXPECT_TRUE(r.entradas.isEmpty());
    EXPECT_EQ(contar("diario_general"), 0);
    EXPECT_EQ(contar("facturas_detalle_contable", "tdc_estado = 'G'"), 0);
    // location, code, difference: location 02 has nothing in any group
    const QList<std::tuple<QString, QString, double>> esperados = {
        {"01", "ECXP", 0.01}, {"01", "EFAC", 0.80}, {"01", "EINV", -1.60},
        {"02", "ECXP", 0},    {"02", "EFAC", 0},    {"02", "EINV", 0}};
    ASSERT_EQ(r.noGenerados.size(), esperados.size());
    for (int i = 0; i < esperados.size(); ++i) {
        EXPECT_EQ(r.noGenerados[i].loc_codigo, std::get<0>(esperados[i])) << i;
        EXPECT_EQ(r.noGenerados[i].cdi_codigo, std::get<1>(esperados[i])) << i;
        EXPECT_NEAR(r.noGenerados[i].diferencia, std::get<2>(esperados[i]), 0.001) << i;
    }
}

// Amounts near the ledger's limit: one account holds 8,954,012,097,434.66 and four others small
// sums, against one credit of their total, 8,954,034,025,808.78. Added up in pesos the debits
// came to .79 and the group was refused as unbalanced by 0.01; added in cents they balance.
TEST_P(GeneracionComun, DebitsAndCreditsNearTheLimitAddUpToTheCent)
{
    // A double near 8.95 million million moves in steps of about 0.002, so each addition in pesos
    // can be off by about a thousandth and several of them can tip the last cent. The five debits
    // come to 8,954,034,025,808.78 exactly when added as whole cents.
    transaccionBanco("CHK", 1, QDate(2025, 3, 5),
                     {{"1101", 8954012097434.66, 0}, {"2101", 6348693.28, 0},
                      {"4101", 5731252.99, 0}, {"6101", 71296.30, 0}, {"6102", 9777131.55, 0},
                      {"2102", 0, 8954034025808.78}});
    const ResultadoGeneracionComun r = generar(marzo({0}));
    // Each refused group is printed with its reason before the assertion below ends the test;
    // otherwise a failure would show only that no entry was made.
    for (const GrupoNoGenerado& x : r.noGenerados)
        ADD_FAILURE() << TextoGrupoNoGenerado(x).toStdString();
    ASSERT_EQ(r.entradas.size(), 1);
    db::Query q(c());
    q.sql("select dig_total_debito, dig_total_credito from diario_general").open();
    ASSERT_EQ(q.recordCount(), 1);
    // The totals are compared as whole cents. The value has 15 digits and stays below 2^53, so a
    // double holds it exactly after rounding.
    EXPECT_EQ(qRound64(q.dbl("dig_total_debito") * 100), 895403402580878LL);
    EXPECT_EQ(qRound64(q.dbl("dig_total_credito") * 100), 895403402580878LL);
}

TEST_P(GeneracionComun, PayablesTypesAreGeneratedWhateverTheirStockFlag)
{
    // As the type screens store it: a supplier invoice type of "Inventario y Compras" is ticked
    // as moving stock, a payables charge type carries no flag at all.
    prueba::insertarFila(c(), "tipos_documentos",
                         {{"cia_codigo", "01"},
                          {"tdo_codigo", "FX"},
                          {"tdo_descripcion", "FACTURA SUPLIDOR"},
                          {"tdo_tipo", "CO"},
                          {"tdo_debito_credito", "D"},
                          {"tdo_afecta_cxp", "S"},
                          {"tdo_afecta_existencia", "S"}});
    prueba::insertarFila(c(), "tipos_documentos",
                         {{"cia_codigo", "01"},
                          {"tdo_codigo", "NDX"},
                          {"tdo_descripcion", "NOTA DEBITO SUPLIDOR"},
                          {"tdo_tipo", "ND"},
                          {"tdo_debito_credito", "D"},
                          {"tdo_afecta_cxp", "S"}});
    // Two payables types that differ in their stock flag, one "S" and one with no value, must land
    // in one ECXP entry: 28,492.10 + 10.10 = 28,502.20 on each side, with four lines marked.
    documento("CXP", "FX", 1, QDate(2025, 3, 5), {{"6101", 28492.10, 0}, {"2101", 0, 28492.10}});
    documento("CXP", "NDX", 1, QDate(2025, 3, 6), {{"6101", 10.10, 0}, {"2101", 0, 10.10}});
    const ResultadoGeneracionComun r = generar(marzo({kFacturasSuplidores, 5}, {"01", "02"}));
    ASSERT_EQ(r.entradas.size(), 1);
    EXPECT_EQ(r.entradas[0].cdi_codigo, "ECXP");
    EXPECT_EQ(contar("transacciones_cxp_det_contable", "tdc_estado = 'G'"), 4);
    db::Query q(c());
    q.sql("select dig_total_debito, dig_total_credito from diario_general")
        .sql(" where cdi_codigo = 'ECXP'")
        .open();
    EXPECT_NEAR(q.dbl("dig_total_debito"), 28502.20, 0.001);
    EXPECT_NEAR(q.dbl("dig_total_credito"), 28502.20, 0.001);
    // A group left out says why.
    ASSERT_EQ(r.noGenerados.size(), 1);
    EXPECT_EQ(TextoGrupoNoGenerado(r.noGenerados[0]),
              "02 - ECXP no generada: no hay líneas contables sin generar de documentos "
              "actualizados en el mes.");
    // The earlier lines are already marked, so this invoice alone makes up the next run: 10.11 -
    // 10.10 gives the difference of 0.01 that the text must show.
    documento("CXP", "FX", 2, QDate(2025, 3, 7), {{"6101", 10.11, 0}, {"2101", 0, 10.10}});
    const ResultadoGeneracionComun d = generar(marzo({kFacturasSuplidores}));
    ASSERT_EQ(d.noGenerados.size(), 1);
    EXPECT_EQ(TextoGrupoNoGenerado(d.noGenerados[0]),
              "01 - ECXP no generada: débitos y créditos no cuadran (diferencia 0.01).");
}

// A purchase returns' type as the purchasing types screen stores it (kind DC, a credit that
// affects payables and stock), which the payables window takes too: a payables document of it
// moves the payable, so its lines go with the suppliers' credit notes; the same type's purchase
// return posted from purchasing keeps its lines in inventory's table, taken there once.
TEST_P(GeneracionComun, APayablesDocumentOfAPurchaseReturnsTypeGoesWithTheCreditNotes)
{
    prueba::insertarFila(c(), "tipos_documentos",
                         {{"cia_codigo", "01"},
                          {"tdo_codigo", "DVS"},
                          {"tdo_descripcion", "DEVOLUCION SUPLIDOR"},
                          {"tdo_tipo", "DC"},
                          {"tdo_debito_credito", "C"},
                          {"tdo_entrada_salida", "S"},
                          {"tdo_afecta_cxp", "S"},
                          {"tdo_afecta_existencia", "S"}});
    // The two documents share a type but differ in amount, 1,010.10 in payables and 333.33 in
    // inventory, so a total shows at once which of them an entry took.
    documento("CXP", "DVS", 1, QDate(2025, 3, 10), {{"2101", 1010.10, 0}, {"5112", 0, 1010.10}});
    documento("INV", "DVS", 2, QDate(2025, 3, 11), {{"2101", 333.33, 0}, {"1301", 0, 333.33}});
    // An entry's debits, in cents.
    const auto total = [&](const QString& cdi) {
        db::Query q(c());
        q.sql("select coalesce(sum(dig_total_debito), 0) as t from diario_general")
            .sql(" where cdi_codigo = :c")
            .bind("c", cdi)
            .open();
        return std::llround(q.dbl("t") * 100);
    };
    // Charges and debit notes leave it.
    generar(marzo({kFacturasSuplidores, 5}));
    EXPECT_EQ(total("ECXP"), 0);
    generar(marzo({6}));
    EXPECT_EQ(total("ECXP"), 101010);
    EXPECT_EQ(contar("transacciones_cxp_det_contable", "tdc_estado = 'G'"), 2);
    EXPECT_EQ(contar("transacciones_inv_contable", "tdc_estado = 'G'"), 0);
    generar(marzo({kCompras}));
    EXPECT_EQ(total("EINV"), 33333);
    // Repeating the ECXP check after the inventory run shows that the payables lines were not
    // added a second time.
    EXPECT_EQ(total("ECXP"), 101010);
}

TEST_P(GeneracionComun, NothingChosenWritesNothing)
{
    documento("FAC", "FC", 1, QDate(2025, 3, 5), {{"1101", 5, 0}, {"4101", 0, 5}});
    // The four cases are no module, no location, and two items that produce no group. The result
    // must hold no refused groups either, unlike a chosen group that is merely empty, which is
    // reported.
    const QList<CriterioGeneracionComun> casos = {marzo({}), marzo({kFacturas}, {}),
                                                  marzo({kActivosFijos}), marzo({16})};
    for (const CriterioGeneracionComun& k : casos) {
        const ResultadoGeneracionComun r = generar(k);
        EXPECT_TRUE(r.entradas.isEmpty());
        EXPECT_TRUE(r.noGenerados.isEmpty());
    }
    EXPECT_EQ(contar("diario_general"), 0);
}

TEST_P(GeneracionComun, YearMonthAndPeriodAreRequired)
{
    // Each case changes one field of a fresh copy of a valid criterion, so the message can only
    // come from that field. The last case gives an account without its bank. Messages are compared
    // in full.
    CriterioGeneracionComun k = marzo({kFacturas});
    const QList<std::pair<std::function<void(CriterioGeneracionComun&)>, QString>> casos = {
        {[](CriterioGeneracionComun& x) { x.ano.clear(); }, "Debe especificar un año."},
        {[](CriterioGeneracionComun& x) { x.mes = 0; }, "Debe especificar un mes."},
        {[](CriterioGeneracionComun& x) { x.ano = "2031"; }, "Periodo no encontradao."},
        {[](CriterioGeneracionComun& x) { x.cta_numero = "100"; }, "Debe especificar un banco."},
    };
    for (const auto& [cambio, mensaje] : casos) {
        CriterioGeneracionComun x = k;
        cambio(x);
        EXPECT_EQ(prueba::rechazo([&] { generar(x); }), mensaje);
    }
}

TEST_P(GeneracionComun, ALocationWithoutAnOpenPeriodStopsTheRunLeavingEarlierEntries)
{
    // Both locations hold a document with the same type and number, 1, so the checks below must
    // filter by location to tell them apart.
    documento("INV", "EN", 1, QDate(2025, 3, 5), {{"1101", 20, 0}, {"2101", 0, 20}});
    documento("INV", "EN", 1, QDate(2025, 3, 5), {{"1101", 30, 0}, {"2101", 0, 30}}, "02");
    ejecutar(
        "update periodo_fiscal_localidad set dpf_estado = 'C'"
        " where loc_codigo = '02' and dpf_codigo = 3");
    // The function is called directly with a result declared outside the lambda, because that
    // object must outlive the exception: it is filled as the run goes on and still names the entry
    // of location 01.
    ResultadoGeneracionComun r;
    EXPECT_EQ(prueba::rechazo([&] {
                  GenerarEntradasComunes(c(), marzo({kAjustes}, {"01", "02"}), r);
              }),
              kPeriodoLocalidadNoEncontrado);
    ASSERT_EQ(r.entradas.size(), 1);
    EXPECT_EQ(r.entradas[0].loc_codigo, "01");
    // The entry of location 01 stays in the database after the failure, whereas location 02 must
    // show no trace at all: no marked line, no marked header and no row for its journal numbering.
    EXPECT_EQ(contar("diario_general"), 1);
    EXPECT_EQ(contar("transacciones_inv_contable", "tdc_estado = 'G' and loc_codigo = '02'"), 0);
    EXPECT_EQ(contar("transacciones_inv", "tri_entrada_generada = 'S' and loc_codigo = '02'"), 0);
    EXPECT_EQ(contar("codigos_diario_localidad", "loc_codigo = '02'"), 0);
}

TEST_P(GeneracionComun, CashDeskAndReceivableGroupsTakeTheirOwnLinesOnly)
{
    documento("CAJ", "SA", 1, QDate(2025, 3, 5), {{"6101", 15, 0}, {"1101", 0, 15}});
    documento("CXC", "RI", 1, QDate(2025, 3, 5), {{"1101", 25, 0}, {"4101", 0, 25}});
    const ResultadoGeneracionComun r = generar(marzo({kRecibos, kCaja}));
    ASSERT_EQ(r.entradas.size(), 2);
    // Entries come in the order of the module list, receivables (8) before the cash desk (14), not
    // in alphabetical order of their codes, which would put ECAJ first.
    EXPECT_EQ(r.entradas[0].cdi_codigo, "ECXC");
    EXPECT_EQ(r.entradas[1].cdi_codigo, "ECAJ");
    // Cash desk lines carry the generated mark in a column of their own besides state, code and
    // number, so all four are checked. For receivables the mark is on the document header.
    EXPECT_EQ(contar("desembolsos_caja_dcontable",
                     "dec_estado = 'G' and dec_entrada_generada = 'S' and cdi_codigo = 'ECAJ'"),
              2);
    EXPECT_EQ(contar("transacciones_cxc_contable", "tdc_estado = 'G' and cdi_codigo = 'ECXC'"), 2);
    EXPECT_EQ(contar("transacciones_cxc", "cxc_entrada_generada = 'S'"), 1);
    EXPECT_DOUBLE_EQ(LeerEntradaDiario(c(), "01", "ECAJ", 1)->totalDebito, 15);
}

TEST_P(GeneracionComun, TheCashDeskEntryAndTheCommonGenerationNeverTakeTheSameLines)
{
    // The fields are filled by position: company, location, desk, journal code, year, period and
    // the two dates. The range matches the month that marzo() selects, so both generations look at
    // the same disbursements.
    const EntradaDesembolsos e{
        "01", "01", "C1", "DG", 2025, 3, QDate(2025, 3, 1), QDate(2025, 3, 31)};
    documento("CAJ", "SA", 1, QDate(2025, 3, 5), {{"6101", 15, 0}, {"1101", 0, 15}});
    const qint64 n = GenerarEntradaDiario(c(), e, LineasDiarioDesembolsos(c(), e));
    EXPECT_EQ(contar("desembolsos_caja_dcontable",
                     "dec_estado = 'G' and dec_entrada_generada = 'S' and cdi_codigo = 'DG'"
                     " and dig_codigo = " +
                         QString::number(n)),
              2);
    EXPECT_TRUE(generar(marzo({kCaja})).entradas.isEmpty());

    // A second disbursement tests the opposite order: the common generation takes it, and the cash
    // desk's own search must then find nothing.
    documento("CAJ", "SA", 2, QDate(2025, 3, 6), {{"6101", 4, 0}, {"1101", 0, 4}});
    EXPECT_EQ(generar(marzo({kCaja})).entradas.size(), 1);
    EXPECT_TRUE(LineasDiarioDesembolsos(c(), e).isEmpty());
}

// A seeded month over five groups and two locations (a line already taken, a document of April
// and one not posted, a return, an unbalanced group, amounts that split unevenly), generated,
// then generated again after one more invoice, gives exactly the rows kept in
// oro/generacioncomun_filas.txt.
TEST_P(GeneracionComun, ASeededMonthGeneratesTheKnownRows)
{
    const QDate d(2025, 3, 5);
    documento("FAC", "FC", 1, d, {{"1101", 10.10, 0}, {"4101", 0, 10.10}});
    // The three debits are 1,000 split so that the last part carries the odd cent: 333.33 + 333.33
    // + 333.34.
    documento("FAC", "FC", 2, QDate(2025, 3, 31),
              {{"1101", 333.33, 0}, {"1101", 333.33, 0}, {"1101", 333.34, 0}, {"4101", 0, 1000}});
    documento("FAC", "FC", 3, QDate(2025, 4, 1), {{"1101", 1, 0}, {"4101", 0, 1}});
    documento("FAC", "FC", 4, d, {{"1101", 9, 0}, {"4101", 0, 9}}, "01", "P");
    // Item 1 is marked below as taken by another entry, "DG" 99. The two items left, a credit and
    // a debit of 58.25, balance between themselves, so the rest of the invoice does not upset the
    // group.
    documento("FAC", "FC", 5, d, {{"1101", 58.25, 0}, {"4101", 0, 58.25}, {"1101", 58.25, 0}});
    ejecutar("update facturas_detalle_contable set tdc_estado = 'G', cdi_codigo = 'DG',"
             " dig_codigo = 99 where fac_codigo = 5 and tdc_item = 1");
    documento("DEV", "DV", 1, d, {{"4101", 2.50, 0}, {"1101", 0, 2.50}});
    documento("CXC", "RI", 1, d, {{"1101", 58.25, 0}, {"4101", 0, 58.25}});
    documento("CXC", "RI", 2, d, {{"1101", 3.37, 0}, {"1101", 3.37, 0}, {"1101", 3.37, 0},
                                  {"4101", 0, 10.11}}, "02");
    documento("INV", "CO", 1, d, {{"1101", 20, 0}, {"2101", 0, 20}});
    documento("INV", "CO", 1, d, {{"1101", 0.01, 0}, {"2101", 0, 0.01}}, "02");
    // Payables are off by 0.01 on purpose. The second run meets the same group again, because a
    // refused group leaves its lines unmarked.
    documento("CXP", "FS", 1, d, {{"6101", 10.01, 0}, {"2101", 0, 10}});
    documento("CAJ", "SA", 1, d, {{"6101", 15.15, 0}, {"1101", 0, 15.15}});
    const CriterioGeneracionComun k =
        marzo({kFacturasSuplidores, kFacturas, kRecibos, kCompras, kCaja}, {"01", "02"});

    QStringList filas;
    // Records a run as text: first the entries with their numbers, then the refused groups with
    // the difference to two decimals. The step's name heads each block, so the two runs can be
    // told apart in the kept text.
    const auto resultado = [&filas](const QString& paso, const ResultadoGeneracionComun& r) {
        filas << "# " + paso + " resultado";
        for (const EntradaComun& e : r.entradas)
            filas << e.loc_codigo + "|" + e.cdi_codigo + "|" + QString::number(e.dig_codigo);
        for (const GrupoNoGenerado& g : r.noGenerados)
            filas << g.loc_codigo + "|" + g.cdi_codigo + "|" + QString::number(g.diferencia, 'f', 2);
    };
    resultado("primera", generar(k));
    // This invoice is added after everything that balanced has been marked, so the second
    // invoicing entry should hold 7.77 and nothing from the first run.
    documento("FAC", "FC", 6, QDate(2025, 3, 20), {{"1101", 7.77, 0}, {"4101", 0, 7.77}});
    resultado("segunda", generar(k));

    struct Tabla {
        QString nombre, columnas, tipos;
    };
    // This list is separate from filasGeneracion(): it has no bank tables and no cash desk
    // headers. A change to one list does not reach the other, and each is tied to its own kept
    // text.
    const QList<Tabla> tablas = {
        {"diario_general",
         "loc_codigo, cdi_codigo, dig_codigo, dig_fecha, pfi_ano, dpf_codigo, dig_concepto,"
         " dig_total_debito, dig_total_credito, dig_estado, dig_indicador_auxiliar, usr_codigo_add",
         "ttndnntmmttt"},
        {"diario_general_detalle",
         "loc_codigo, cdi_codigo, dig_codigo, dgd_item, dgd_fecha, pfi_ano, dpf_codigo,"
         " cat_codigo, cco_codigo, dgd_debito, dgd_credito, dgd_estado",
         "ttnndnnttmmt"},
        {"codigos_diario", "cdi_codigo, cdi_descripcion, cdi_estado", "ttt"},
        {"codigos_diario_localidad", "loc_codigo, cdi_codigo, cdl_secuencia, loc_descripcion",
         "ttnt"},
        {"facturas_detalle_contable",
         "loc_codigo, tdo_codigo, fac_codigo, tdc_item, tdc_estado, cdi_codigo, dig_codigo",
         "ttnnttn"},
        {"transacciones_cxc_contable",
         "loc_codigo, tdo_codigo, cxc_codigo, tdc_item, tdc_estado, cdi_codigo, dig_codigo",
         "ttnnttn"},
        {"transacciones_inv_contable",
         "loc_codigo, tdo_codigo, tri_codigo, tdc_item, tdc_estado, cdi_codigo, dig_codigo",
         "ttnnttn"},
        {"transacciones_cxp_det_contable",
         "loc_codigo, tdo_codigo, cxp_codigo, tdc_item, tdc_estado, cdi_codigo, dig_codigo",
         "ttnnttn"},
        {"desembolsos_caja_dcontable",
         "loc_codigo, caj_codigo, tdo_codigo, dec_codigo, dcd_item, dec_estado, cdi_codigo,"
         " dig_codigo, dec_entrada_generada",
         "tttnnttnt"},
        {"facturas", "loc_codigo, tdo_codigo, fac_codigo, fac_entrada_generada", "ttnt"},
        {"devoluciones_ventas", "loc_codigo, tdo_codigo, dev_codigo, dev_entrada_generada", "ttnt"},
        {"transacciones_cxc", "loc_codigo, tdo_codigo, cxc_codigo, cxc_item, cxc_entrada_generada",
         "ttnnt"},
        {"transacciones_inv", "loc_codigo, tdo_codigo, tri_codigo, tri_entrada_generada", "ttnt"},
        {"transacciones_cxp", "loc_codigo, tdo_codigo, cxp_codigo, cxp_entrada_generada", "ttnt"},
    };
    for (const Tabla& t : tablas)
        filas << filasTexto(t.nombre, "select " + t.columnas + " from " + t.nombre, t.tipos);
    const QStringList esperadas =
        prueba::golden(QStringLiteral(QUIMBO_ESTADOS_ORO), "generacioncomun_filas.txt", filas);
    // Joining the rows into one standard string lets the test framework print a line-by-line
    // difference when they do not match.
    EXPECT_EQ(filas.join('\n').toStdString(), esperadas.join('\n').toStdString());
}

// Every group at three locations, with the lines each group leaves out (another kind, a type
// that does not touch receivables, an annulled or taken line, a document not posted, of another
// month or a bank type not ticked), documents in two currencies, a line without a state and
// groups that do not balance, generated three times with documents saved in between: the result
// of each run, the grid of its last group and every row written or marked are those kept in
// oro/generacioncomun_identidad.txt.
TEST_P(GeneracionComun, AMixedMonthOfEveryGroupWritesTheKnownRows)
{
    periodos("03", 2025);
    // After the code come the kind and the debit or credit side, then three flags: affects
    // receivables, payables and stock. ZRN, ZPX and ZAN are the same kinds as ZRI, ZPF and ZAJ but
    // with the flag that matters to their group set to "N".
    tipo("ZFD", "FT", "D", "N", "N", "N");
    tipo("ZDV", "DV", "C", "N", "N", "N");
    tipo("ZFC", "FT", "C", "S", "N", "N");
    tipo("ZRI", "RI", "C", "S", "N", "N");
    tipo("ZRN", "RI", "C", "N", "N", "N");
    tipo("ZND", "ND", "D", "S", "N", "N");
    tipo("ZNC", "NC", "C", "S", "N", "N");
    tipo("ZCO", "CO", "D", "N", "N", "S");
    tipo("ZAJ", "AJ", "D", "N", "N", "S");
    tipo("ZTR", "TR", "D", "N", "N", "S");
    tipo("ZAN", "AJ", "D", "N", "N", "N");
    tipo("ZPF", "CO", "C", "N", "S", "N");
    tipo("ZPN", "NC", "D", "N", "S", "N");
    tipo("ZPX", "CO", "C", "N", "N", "N");
    tipo("ZCA", "SA", "D", "N", "N", "N");

    const QDate d(2025, 3, 5);
    // Banks: cheques and deposits ticked, a bank credit and debit left out.
    transaccionBanco("CHK", 1, d, {{"6101", 587.33, 0}, {"1101", 0, 587.33}}, "01", "A", "USD");
    // The deposit splits its 1,000 over three credits, 333.33 twice and 333.34 once, and is dated
    // on the last day of the month.
    transaccionBanco("DPT", 2, QDate(2025, 3, 31), {{"1101", 1000, 0}, {"4101", 0, 333.33},
                                                    {"4101", 0, 333.33}, {"4101", 0, 333.34}});
    transaccionBanco("TRA", 3, d, {{"2101", 10.10, 0}, {"1101", 0, 10.10}}, "02");
    transaccionBanco("CRE", 4, d, {{"1101", 5, 0}, {"4101", 0, 5}});
    transaccionBanco("DEB", 5, d, {{"6101", 6, 0}, {"1101", 0, 6}});
    transaccionBanco("CHK", 6, d, {{"6101", 7, 0}, {"1101", 0, 7}}, "01", "P");
    transaccionBanco("CHK", 7, QDate(2025, 2, 28), {{"6101", 8, 0}, {"1101", 0, 8}});
    // Invoicing: invoices in two currencies, a return, a taken invoice, an annulled line.
    documento("FAC", "ZFD", 1, d, {{"1101", 10.10, 0}, {"4101", 0, 10.10}});
    documento("FAC", "ZFD", 2, d, {{"1101", 587.33, 0}, {"4101", 0, 587.33}});
    ejecutar("update facturas set mon_codigo = 'USD', mon_tasa = 58.7325 where fac_codigo = 2");
    documento("FAC", "ZFD", 3, d, {{"1101", 44, 0}, {"4101", 0, 44}});
    // Only the header is marked here, not the lines, so this covers the case where a document's
    // own mark is what keeps its lines out.
    ejecutar("update facturas set fac_entrada_generada = 'S' where fac_codigo = 3");
    documento("FAC", "ZFD", 4, d, {{"1101", 12.12, 0}, {"4101", 0, 12.12}, {"6101", 99, 0}});
    // Item 3 is a debit of 99 with nothing against it. With that line annulled, the other two
    // balance at 12.12; if it were taken, the whole invoicing group of location 01 would be off by
    // 99.
    ejecutar("update facturas_detalle_contable set tdc_estado = 'R'"
             " where fac_codigo = 4 and tdc_item = 3");
    documento("DEV", "ZDV", 1, d, {{"4101", 2.50, 0}, {"1101", 0, 2.50}}, "02");
    documento("FAC", "ZFD", 5, d, {{"1101", 0.80, 0}}, "03");  // off by 0.80
    // Receivables: receipts, a credit invoice, a debit note not ticked, a type off receivables,
    // a line without a state.
    documento("CXC", "ZRI", 1, d, {{"1101", 3.37, 0}, {"1101", 3.37, 0}, {"1101", 3.37, 0},
                                   {"4101", 0, 10.11}});
    // The receipt balances only with all three debits: 3 x 3.37 = 10.11. Leaving out the line
    // without a state would put the group off by 3.37, so the result shows how such a line is
    // treated.
    ejecutar("update transacciones_cxc_contable set tdc_estado = null"
             " where cxc_codigo = 1 and tdc_item = 2");
    documento("CXC", "ZFC", 1, d, {{"4101", 20, 0}, {"1101", 0, 20}});
    documento("CXC", "ZND", 1, d, {{"1101", 30, 0}, {"4101", 0, 30}});
    documento("CXC", "ZRN", 1, d, {{"1101", 40, 0}, {"4101", 0, 40}});
    documento("CXC", "ZNC", 1, d, {{"4101", 1.11, 0}, {"1101", 0, 1.11}}, "02");
    // Inventory: purchases, adjustments and a transfer; one adjustment type moves no stock; the
    // location 03 does not balance.
    documento("INV", "ZCO", 1, d, {{"1101", 20, 0}, {"2101", 0, 20}});
    documento("INV", "ZAJ", 1, d, {{"6101", 1.01, 0}, {"1101", 0, 1.01}});
    documento("INV", "ZTR", 1, d, {{"1101", 2, 0}, {"1101", 0, 2}});
    documento("INV", "ZAN", 1, d, {{"6101", 50, 0}, {"1101", 0, 50}});
    documento("INV", "ZCO", 2, d, {{"1101", 20, 0}, {"2101", 0, 21.60}}, "03");
    // Payables: the location 02 is off by a cent; a type that does not touch payables.
    documento("CXP", "ZPF", 1, d, {{"6101", 28492.10, 0}, {"2101", 0, 28492.10}});
    documento("CXP", "ZPN", 1, d, {{"2101", 10.10, 0}, {"6101", 0, 10.10}});
    documento("CXP", "ZPX", 1, d, {{"6101", 70, 0}, {"2101", 0, 70}});
    documento("CXP", "ZPF", 2, d, {{"6101", 10.01, 0}, {"2101", 0, 10}}, "02");
    ejecutar("update transacciones_cxp set mon_codigo = 'USD', mon_tasa = 58.7325"
             " where cxp_codigo = 1 and tdo_codigo = 'ZPF'");
    // Cash desk.
    documento("CAJ", "ZCA", 1, d, {{"6101", 15.15, 0}, {"1101", 0, 15.15}});
    documento("CAJ", "ZCA", 2, d, {{"6101", 4, 0}, {"1101", 0, 4}}, "03");

    // Items 2, 3, 5 and 9 are left out, so their documents must stay unmarked while others of the
    // same module are taken.
    CriterioGeneracionComun k = marzo({0, 1, kFacturasSuplidores, 6, kFacturas, kRecibos, 10,
                                       kCompras, kAjustes, 13, kCaja},
                                      {"01", "02", "03"});
    QStringList filas;
    // Besides entries and refused groups, this writes the reason as its number and the grid kept
    // in r.ultimo with its totals. Renumbering the reasons would therefore change the kept text.
    const auto resultado = [&filas](const QString& paso, const ResultadoGeneracionComun& r) {
        filas << "# " + paso + " resultado";
        for (const EntradaComun& e : r.entradas)
            filas << e.loc_codigo + "|" + e.cdi_codigo + "|" + QString::number(e.dig_codigo);
        for (const GrupoNoGenerado& g : r.noGenerados)
            filas << g.loc_codigo + "|" + g.cdi_codigo + "|" +
                         QString::number(g.diferencia, 'f', 2) + "|" +
                         QString::number(static_cast<int>(g.motivo));
        filas << "# " + paso + " rejilla";
        for (const FilaComun& f : r.ultimo.filas)
            filas << f.loc_codigo + "|" + f.cat_codigo + "|" + f.cat_descripcion + "|" +
                         QString::number(f.debito, 'f', 2) + "|" +
                         QString::number(f.credito, 'f', 2);
        filas << QString::number(r.ultimo.debito, 'f', 2) + "|" +
                     QString::number(r.ultimo.credito, 'f', 2);
    };
    resultado("primera", generar(k));
    documento("FAC", "ZFD", 6, QDate(2025, 3, 20), {{"1101", 7.77, 0}, {"4101", 0, 7.77}});
    // A credit of 0.80 offsets the debit of 0.80 that made invoicing at location 03 fail in the
    // first run, so the second run finds that group balanced.
    documento("FAC", "ZFD", 7, QDate(2025, 3, 20), {{"4101", 0.80, 0}}, "03");
    transaccionBanco("DPT", 8, QDate(2025, 3, 21), {{"1101", 9.99, 0}, {"4101", 0, 9.99}}, "03");
    // This cent goes to location 01, while the surplus of 0.01 is at location 02. Locations are
    // balanced separately, so it does not mend the other one; here it stands alone at -0.01.
    documento("CXP", "ZPF", 2, d, {{"2101", 0, 0.01}}, "01");
    resultado("segunda", generar(k));
    // Another bank chosen: the bank group takes nothing of the bank "B1".
    k.ban_codigo = "B2";
    // The cheque belongs to bank "B1" and is inserted after the filter was set to "B2", so it must
    // still be unmarked in the rows dumped below.
    transaccionBanco("CHK", 9, d, {{"6101", 1, 0}, {"1101", 0, 1}});
    resultado("tercera", generar(k));
    // The tables are dumped once, after the third run, so they show the combined effect of all
    // three; the blocks written above tell the runs apart.
    filas << filasGeneracion();
    const QStringList esperadas =
        prueba::golden(QStringLiteral(QUIMBO_ESTADOS_ORO), "generacioncomun_identidad.txt", filas);
    EXPECT_EQ(filas.join('\n').toStdString(), esperadas.join('\n').toStdString());
}

// Which lines a group takes follows each line's document as the auxiliary view shows it: a line
// without its document, a document without a state or not posted, an invoice number held both
// by an invoice and by a return, receivable and payable documents whose first instalment speaks
// for them, a cash line with an empty desk, bank lines of another account. Each doubtful line
// carries its own power of two in cents on one side, so a group's difference names exactly the
// lines it took; the groups are then balanced by what they took and written. The differences
// and every row are those kept in oro/generacioncomun_encabezados.txt.
TEST_P(GeneracionComun, EachGroupTakesTheLinesItsDocumentsAllow)
{
    periodos("03", 2025);
    tipo("ZFD", "FT", "D", "N", "N", "N");
    tipo("ZDV", "DV", "C", "N", "N", "N");
    tipo("ZRI", "RI", "C", "S", "N", "N");
    tipo("ZCO", "CO", "D", "N", "N", "S");
    tipo("ZPF", "CO", "C", "N", "S", "N");
    tipo("ZCA", "SA", "D", "N", "N", "N");
    const QDate d(2025, 3, 5);
    // One line alone, of its document's key, with no header written.
    const auto sola = [this](const QString& tabla, QVariantHash clave, const QString& pre,
                             const QString& item, const QString& cuenta, double debito,
                             double credito) {
        clave.insert("cia_codigo", "01");
        clave.insert(item, 1);
        clave.insert("cat_codigo", cuenta);
        clave.insert(pre + "_debito", debito);
        clave.insert(pre + "_credito", credito);
        prueba::insertarFila(c(), tabla, clave);
    };
    const auto lineaFac = [&](qint64 n, const QString& tdo, double debito) {
        sola("facturas_detalle_contable",
             {{"loc_codigo", "01"}, {"tdo_codigo", tdo}, {"fac_codigo", n}, {"tdc_fecha", d},
              {"tdc_estado", "A"}},
             "tdc", "tdc_item", "1101", debito, 0);
    };
    // Invoicing: a base invoice, then the doubtful ones at 0.01, 0.02, ...
    documento("FAC", "ZFD", 1, d, {{"1101", 100, 0}, {"4101", 0, 100}});
    lineaFac(90, "ZFD", 0.01);                                    // no document
    documento("FAC", "ZFD", 91, d, {{"1101", 0.02, 0}});          // no state
    ejecutar("update facturas set fac_estado = null where fac_codigo = 91");
    documento("FAC", "ZFD", 92, d, {{"1101", 0.04, 0}}, "01", "P");  // pending invoice,
    prueba::insertarFila(c(), "devoluciones_ventas",                 // posted return alike
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "ZFD"},
                          {"dev_codigo", 92}, {"dev_fecha", d}, {"dev_estado", "A"}});
    documento("FAC", "ZFD", 93, d, {{"1101", 0.08, 0}});  // invoice without state, return posted
    ejecutar("update facturas set fac_estado = null where fac_codigo = 93");
    prueba::insertarFila(c(), "devoluciones_ventas",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "ZFD"},
                          {"dev_codigo", 93}, {"dev_fecha", d}, {"dev_estado", "A"}});
    documento("DEV", "ZDV", 94, d, {{"1101", 0.16, 0}});
    documento("DEV", "ZDV", 95, d, {{"1101", 0.32, 0}}, "01", "P");
    documento("FAC", "ZFD", 96, d, {{"1101", 0.64, 0}}, "01", "R");
    // Receivables: the first instalment speaks for the document.
    documento("CXC", "ZRI", 1, d, {{"1101", 100, 0}, {"4101", 0, 100}});
    // Adds a further header row to a document, with its own item and state and no accounting line.
    // The prefix forms the column names, so one helper serves receivables and payables.
    const auto cuota = [this](const QString& tabla, const QString& pre, const QString& tdo,
                              qint64 n, int item, const QString& estado) {
        prueba::insertarFila(c(), tabla,
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", tdo},
                              {pre + "_codigo", n}, {pre + "_item", item},
                              {pre + "_fecha", QDate(2025, 3, 5)}, {pre + "_estado", estado}});
    };
    // Documents 90 and 91 are mirror images: in 90 a posted document gets a pending second
    // instalment, in 91 a pending one gets a posted second. Whether 0.01 or 0.02 is in the
    // difference shows which instalment decided.
    documento("CXC", "ZRI", 90, d, {{"1101", 0.01, 0}});
    cuota("transacciones_cxc", "cxc", "ZRI", 90, 2, "P");
    documento("CXC", "ZRI", 91, d, {{"1101", 0.02, 0}}, "01", "P");
    cuota("transacciones_cxc", "cxc", "ZRI", 91, 2, "A");
    sola("transacciones_cxc_contable",
         {{"loc_codigo", "01"}, {"tdo_codigo", "ZRI"}, {"cxc_codigo", 92}, {"tdc_fecha", d},
          {"tdc_estado", "A"}},
         "tdc", "tdc_item", "1101", 0.04, 0);
    // Document 93 has instalments 2 and 3 but no number 1, so the first one is the lowest present
    // and not the one numbered 1. Its line is added on its own because documento() would write a
    // header of its own.
    cuota("transacciones_cxc", "cxc", "ZRI", 93, 2, "A");
    cuota("transacciones_cxc", "cxc", "ZRI", 93, 3, "P");
    sola("transacciones_cxc_contable",
         {{"loc_codigo", "01"}, {"tdo_codigo", "ZRI"}, {"cxc_codigo", 93}, {"tdc_fecha", d},
          {"tdc_estado", "A"}},
         "tdc", "tdc_item", "1101", 0.08, 0);
    // Payables, the same way.
    documento("CXP", "ZPF", 1, d, {{"6101", 100, 0}, {"2101", 0, 100}});
    documento("CXP", "ZPF", 90, d, {{"6101", 0.01, 0}});
    cuota("transacciones_cxp", "cxp", "ZPF", 90, 2, "P");
    documento("CXP", "ZPF", 91, d, {{"6101", 0.02, 0}}, "01", "P");
    cuota("transacciones_cxp", "cxp", "ZPF", 91, 2, "A");
    sola("transacciones_cxp_det_contable",
         {{"loc_codigo", "01"}, {"tdo_codigo", "ZPF"}, {"cxp_codigo", 92}, {"tdc_fecha", d},
          {"tdc_estado", "A"}},
         "tdc", "tdc_item", "6101", 0.04, 0);
    // Inventory.
    documento("INV", "ZCO", 1, d, {{"1101", 100, 0}, {"2101", 0, 100}});
    sola("transacciones_inv_contable",
         {{"loc_codigo", "01"}, {"tdo_codigo", "ZCO"}, {"tri_codigo", 90}, {"tdc_fecha", d},
          {"tdc_estado", "A"}},
         "tdc", "tdc_item", "1101", 0.01, 0);
    documento("INV", "ZCO", 91, d, {{"1101", 0.02, 0}});
    ejecutar("update transacciones_inv set tri_estado = null where tri_codigo = 91");
    documento("INV", "ZCO", 92, d, {{"1101", 0.04, 0}});
    // Cash desk: a desk of its own, then an empty desk, a line alone, a pending disbursement.
    documento("CAJ", "ZCA", 1, d, {{"6101", 100, 0}, {"1101", 0, 100}});
    // The header and the line below both store an empty text as desk, so they should be matched
    // like any other desk. The line numbered 91 after them names desk "C1" but has no header.
    prueba::insertarFila(c(), "desembolsos_caja",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", ""},
                          {"tdo_codigo", "ZCA"}, {"dec_codigo", 90}, {"dec_fecha", d},
                          {"dec_estado", "A"}});
    sola("desembolsos_caja_dcontable",
         {{"loc_codigo", "01"}, {"caj_codigo", ""}, {"tdo_codigo", "ZCA"}, {"dec_codigo", 90},
          {"dec_fecha", d}, {"dec_estado", "A"}},
         "dec", "dcd_item", "6101", 0.01, 0);
    sola("desembolsos_caja_dcontable",
         {{"loc_codigo", "01"}, {"caj_codigo", "C1"}, {"tdo_codigo", "ZCA"}, {"dec_codigo", 91},
          {"dec_fecha", d}, {"dec_estado", "A"}},
         "dec", "dcd_item", "6101", 0.02, 0);
    documento("CAJ", "ZCA", 92, d, {{"6101", 0.04, 0}}, "01", "P");
    // Banks: the account "100" of "B1", a line alone, and the account "200".
    transaccionBanco("CHK", 1, d, {{"6101", 100, 0}, {"1101", 0, 100}});
    const auto lineaBanco = [&](const QString& cta, qint64 n, double debito) {
        sola("bancos_detalle_contable",
             {{"ban_codigo", "B1"}, {"cta_numero", cta}, {"bat_tipo", "CHK"}, {"bat_numero", n},
              {"loc_codigo", "01"}, {"bat_fecha", d}, {"bdc_estado", "A"}},
             "bdc", "bat_item", "6101", debito, 0);
    };
    lineaBanco("100", 90, 0.01);
    prueba::insertarFila(c(), "bancos_transacciones",
                         {{"cia_codigo", "01"}, {"ban_codigo", "B1"}, {"cta_numero", "200"},
                          {"bat_tipo", "CHK"}, {"bat_numero", 91}, {"bat_fecha", d},
                          {"bat_estado", "A"}, {"mon_codigo", "DOP"}, {"mon_tasa", 1.0}});
    lineaBanco("200", 91, 0.02);
    // Transaction 91 exists only under account "200". Matching lines by bank, type and number
    // without the account would wrongly lend its header to this line, and 0.04 would appear in the
    // difference.
    lineaBanco("100", 91, 0.04);  // the number of the other account's transaction

    QStringList filas;
    const auto resultado = [&filas](const QString& paso, const ResultadoGeneracionComun& r) {
        filas << "# " + paso + " resultado";
        for (const EntradaComun& e : r.entradas)
            filas << e.loc_codigo + "|" + e.cdi_codigo + "|" + QString::number(e.dig_codigo);
        for (const GrupoNoGenerado& g : r.noGenerados)
            filas << g.loc_codigo + "|" + g.cdi_codigo + "|" +
                         QString::number(g.diferencia, 'f', 2) + "|" +
                         QString::number(static_cast<int>(g.motivo));
    };
    CriterioGeneracionComun k =
        marzo({0, kFacturasSuplidores, kFacturas, kRecibos, kCompras, kCaja});
    // Nothing balances: each difference names the lines taken.
    const ResultadoGeneracionComun primera = generar(k);
    resultado("primera", primera);
    // The account "200" alone, then the bank and account named.
    k.modulos = {0};
    k.ban_codigo = "B1";
    k.cta_numero = "200";
    resultado("cuenta 200", generar(k));
    k.cta_numero = "100";
    resultado("cuenta 100", generar(k));
    // Each group balanced by what it took, then written.
    static const QHash<QString, QString> kModulo = {{"EFAC", "FAC"}, {"ECXC", "CXC"},
                                                    {"ECXP", "CXP"}, {"EINV", "INV"},
                                                    {"ECAJ", "CAJ"}, {"EBCO", "BCO"}};
    static const QHash<QString, QString> kTipo = {{"EFAC", "ZFD"}, {"ECXC", "ZRI"},
                                                  {"ECXP", "ZPF"}, {"EINV", "ZCO"},
                                                  {"ECAJ", "ZCA"}, {"EBCO", "CHK"}};
    // Every doubtful line is a debit, so the difference is placed as a credit on the account those
    // debits used: 6101 for payables, cash desk and banks, 1101 for the rest. The new document has
    // number 50, which no earlier one uses.
    for (const GrupoNoGenerado& g : primera.noGenerados) {
        const QString cdi = g.cdi_codigo.trimmed();
        const QString cuenta = cdi == "ECXP" || cdi == "ECAJ" || cdi == "EBCO" ? "6101" : "1101";
        if (cdi == "EBCO")
            transaccionBanco("CHK", 50, d, {{cuenta, 0, g.diferencia}});
        else
            documento(kModulo.value(cdi), kTipo.value(cdi), 50, d, {{cuenta, 0, g.diferencia}});
    }
    // The criterion is built anew to drop the bank and account set above; with them still in place
    // the bank group would be limited to account "100".
    k = marzo({0, kFacturasSuplidores, kFacturas, kRecibos, kCompras, kCaja});
    resultado("cuadrada", generar(k));
    filas << filasGeneracion();
    const QStringList esperadas = prueba::golden(QStringLiteral(QUIMBO_ESTADOS_ORO),
                                                 "generacioncomun_encabezados.txt", filas);
    EXPECT_EQ(filas.join('\n').toStdString(), esperadas.join('\n').toStdString());
}

// Two workstations generate the month at once while a third saves invoices and a fourth runs
// the invoice screen's generation over the same lines. Every entry holds exactly the lines it
// marked, no line is in two entries, a line saved meanwhile is left for the next run, and the
// entries' numbers follow each other.
TEST_P(GeneracionComun, GenerationsRunningAtOnceSumExactlyTheLinesTheyMark)
{
    if (GetParam() != db::Engine::Postgres) GTEST_SKIP() << "one workstation on SQLite";
    constexpr int kIniciales = 120;
    constexpr int kNuevas = 120;
    for (int n = 1; n <= kIniciales; ++n)
        documento("FAC", "FC", n, QDate(2025, 3, 1 + n % 28),
                  {{"1101", 10.10 + n, 0}, {"4101", 0, 10.10 + n}});
    // The journal code exists already: its first creation is not what races here.
    prueba::insertarFila(c(), "codigos_diario",
                         {{"cia_codigo", "01"}, {"cdi_codigo", "EFAC"}, {"cdi_descripcion", "EFAC"},
                          {"cdi_estado", "A"}});
    // The numbering starts at 0, so the first entry gets number 1. The last check of the test
    // depends on that start.
    prueba::insertarFila(c(), "codigos_diario_localidad",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"cdi_codigo", "EFAC"},
                          {"cdl_secuencia", 0}, {"loc_descripcion", "01"}});
    const db::ConnectionParams params = c().params();
    // The saving thread clears this flag when it is done, and the three generating threads loop
    // until then. It is atomic because one thread writes it while others read it.
    std::atomic<bool> guardando{true};
    // One slot per thread: 0 and 1 for the common generations, 2 for saving and 3 for the invoice
    // screen. No thread touches another's slot and the texts are read after the joins, so no lock
    // is needed.
    QString errores[4];
    auto comun = [&](int i) {
        // Each thread opens a connection under its own name and with the fixture's parameters; the
        // fixture's connection is left alone until the threads have ended.
        db::Connection otra("comun" + QString::number(i));
        otra.open(params);
        while (guardando && errores[i].isEmpty()) {
            const QString e = prueba::rechazo([&] {
                ResultadoGeneracionComun r;
                GenerarEntradasComunes(otra, marzo({kFacturas}), r);
            });
            // The invoice screen marks the lines it found in another order: the engine may roll
            // either back whole as a deadlock's victim.
            if (e != db::databaseFailureText()) errores[i] = e;
        }
    };
    auto guardar = [&] {
        db::Connection otra("guardar");
        otra.open(params);
        errores[2] = prueba::rechazo([&] {
            for (int n = kIniciales + 1; n <= kIniciales + kNuevas; ++n) {
                // Header and both lines are saved in one transaction, so a generation running
                // meanwhile sees the invoice whole or not at all. Seeing only the debit of 0.37 x
                // n would leave the group out of balance.
                db::Transaction t(otra);
                db::Query h(otra);
                h.sql("insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo,")
                    .sql("  fac_fecha, fac_estado) values ('01', '01', 'FC', :n, :f, 'A')")
                    .bind("n", n)
                    .bind("f", QDate(2025, 3, 1 + n % 28))
                    .exec();
                for (int item = 1; item <= 2; ++item) {
                    db::Query l(otra);
                    l.sql("insert into facturas_detalle_contable (cia_codigo, loc_codigo,")
                        .sql("  tdo_codigo, fac_codigo, tdc_item, tdc_fecha, cat_codigo,")
                        .sql("  tdc_debito, tdc_credito, tdc_estado)")
                        .sql("values ('01', '01', 'FC', :n, :item, :f, :cat, :d, :c, 'A')")
                        .bind("n", n)
                        .bind("item", item)
                        .bind("f", QDate(2025, 3, 1 + n % 28))
                        .bind("cat", item == 1 ? "1101" : "4101")
                        .bind("d", item == 1 ? 0.37 * n : 0.0)
                        .bind("c", item == 2 ? 0.37 * n : 0.0)
                        .exec();
                }
                t.commit();
            }
        });
        // The flag is cleared outside the guarded call, so it is reached even when saving is
        // refused; otherwise the other threads would loop for ever and the joins would not return.
        guardando = false;
    };
    auto facturas = [&] {
        db::Connection otra("facturas");
        otra.open(params);
        while (guardando) {
            const QString e = prueba::rechazo([&] {
                const ResumenGeneracion b =
                    ResumirLineasContables(otra, OrigenFacturacion(), criterioFacturas());
                GenerarEntradaContable(otra, OrigenFacturacion(), criterioFacturas(), b);
            });
            // Lines the common generation took between the search and the entry refuse it.
            if (!e.isEmpty() && e != kLineasYaGeneradas && e != kSinRegistrosMayor &&
                e != db::databaseFailureText())
                errores[3] = e;
        }
    };
    std::thread a(comun, 0), b(comun, 1), g(guardar), f(facturas);
    a.join();
    b.join();
    g.join();
    f.join();
    for (const QString& e : errores) EXPECT_EQ(e, QString());
    // One more run with no rivals picks up what was saved after the last loop ended. Only then can
    // all 240 invoices and their 480 lines be expected as marked.
    generar(marzo({kFacturas}));
    EXPECT_EQ(contar("facturas_detalle_contable", "tdc_estado <> 'G'"), 0);
    EXPECT_EQ(contar("facturas", "fac_entrada_generada = 'S'"), kIniciales + kNuevas);

    // Each entry against the lines that carry its code and number, to the cent.
    db::Query q(c());
    // For each entry the query counts and sums the invoice lines carrying its code and number, and
    // also sums its own detail lines. Entries of both codes, "EFAC" and "DG", are covered, since
    // either generation may have taken a line.
    q.sql("select h.cdi_codigo, h.dig_codigo, h.dig_total_debito, h.dig_total_credito,")
        .sql("       (select count(*) from facturas_detalle_contable l")
        .sql("         where l.cdi_codigo = h.cdi_codigo and l.dig_codigo = h.dig_codigo) as n,")
        .sql("       (select sum(l.tdc_debito) from facturas_detalle_contable l")
        .sql("         where l.cdi_codigo = h.cdi_codigo and l.dig_codigo = h.dig_codigo) as d,")
        .sql("       (select sum(l.tdc_credito) from facturas_detalle_contable l")
        .sql("         where l.cdi_codigo = h.cdi_codigo and l.dig_codigo = h.dig_codigo) as c,")
        .sql("       (select sum(x.dgd_debito) from diario_general_detalle x")
        .sql("         where x.cdi_codigo = h.cdi_codigo and x.dig_codigo = h.dig_codigo) as dd")
        .sql("  from diario_general h order by h.cdi_codigo, h.dig_codigo")
        .open();
    qint64 lineas = 0;
    qint64 debitos = 0;
    QList<qint64> numeros;
    for (const db::Row& r : q.rows()) {
        const QString entrada = r.str("cdi_codigo") + " " + QString::number(r.integer("dig_codigo"));
        EXPECT_GT(r.integer("n"), 0) << entrada.toStdString();
        // The line sums are compared with the header as whole cents, so tiny differences from
        // adding doubles do not count. The detail sum is checked too, which shows that header,
        // detail and marked lines agree.
        EXPECT_EQ(qRound64(r.dbl("d") * 100), qRound64(r.dbl("dig_total_debito") * 100))
            << entrada.toStdString();
        EXPECT_EQ(qRound64(r.dbl("c") * 100), qRound64(r.dbl("dig_total_credito") * 100))
            << entrada.toStdString();
        EXPECT_EQ(qRound64(r.dbl("dd") * 100), qRound64(r.dbl("dig_total_debito") * 100))
            << entrada.toStdString();
        lineas += r.integer("n");
        debitos += qRound64(r.dbl("dig_total_debito") * 100);
        if (r.str("cdi_codigo").trimmed() == "EFAC") numeros << r.integer("dig_codigo");
    }
    // Two lines for each of 240 invoices make 480. As a line can carry just one code and number,
    // this total also shows that every mark points to an entry that exists.
    EXPECT_EQ(lineas, 2 * (kIniciales + kNuevas));
    db::Query t(c(), "select sum(tdc_debito) as d from facturas_detalle_contable");
    t.open();
    // The entries' debits must equal the debits of all lines. A line summed into two entries but
    // marked by only one would make this side larger.
    EXPECT_EQ(debitos, qRound64(t.dbl("d") * 100));
    ASSERT_FALSE(numeros.isEmpty());
    // The numbers were read in ascending order, so if they start at 1 and none repeats, the last
    // equals their count. With five entries ending in 6, one number would have been used up
    // without an entry.
    EXPECT_EQ(numeros.last(), numeros.size());
}

}  // namespace
