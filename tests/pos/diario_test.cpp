/*
 * Follows cash-disbursement accounting lines from search to ledger entry, first through the
 * functions called directly and then through the entry screen, and checks the accounting detail
 * report printed from the same tables. The fixture seeds the same four documents before each test,
 * and each test runs once per database engine. A search returns the summed lines, that list is
 * handed to staging or generation, and generation marks the source lines so that a later search
 * passes over them.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "core/context/globals.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/stringgrid.h"
#include "pos/diariodesembolsos.h"
#include "pos/reports/ucajrepdetallecontable.h"
#include "pos/screens/uproentradadesembolsos.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/informe.h"
#include "support/rechazo.h"

namespace {

// Desk C1, May 2026 (period 5 of 2026): account 6101 debited 500.00 in documents 1 and 2 and
// credited 200.00 in document 3; document 4 is annulled.
class DiarioDesembolsos : public prueba::BaseDatos {
protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        // The screens are built without arguments, so the company and location of the seeded rows
        // are set here as globals.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        prueba::insertarFila(c(), "codigos_diario",
                             {{"cia_codigo", "01"}, {"cdi_codigo", "CP"}, {"cdi_descripcion", "CAJA"}});
        // Period 5 is the only one seeded: the screen test relies on period 7 being undefined and
        // on this row's end date.
        prueba::insertarFila(c(), "periodo_fiscal_localidad",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"pfi_codigo", 1},
                              {"pfi_ano", 2026}, {"dpf_codigo", 5},
                              {"dpf_fecha_inicio", QDate(2026, 5, 1)}, {"dpf_fecha_fin", QDate(2026, 5, 31)},
                              {"dpf_estado", "A"}});
        for (const char* cat : {"6101", "1101"})
            prueba::insertarFila(c(), "catalogo_cuentas",
                                 {{"cia_codigo", "01"}, {"cat_codigo", cat},
                                  {"cat_descripcion", QString(QString("CUENTA ") + cat)}, {"cat_tipo", "D"}});
        // Each document balances. Without document 4, account 1101 mirrors 6101 with 200 debited
        // and 1000 credited, so both sides total 1200. The 900 of document 4 is used nowhere else,
        // so it would show up if it were let in.
        documento(1, "A", {{"6101", 500, 0}, {"1101", 0, 500}});
        documento(2, "P", {{"6101", 500, 0}, {"1101", 0, 500}});
        documento(3, "A", {{"1101", 200, 0}, {"6101", 0, 200}});
        documento(4, "R", {{"6101", 900, 0}, {"1101", 0, 900}});
    }

    struct Linea {
        const char* cat;
        double debito, credito;
    };

    // Writes the header and its lines with the same state, and the lines start as not yet
    // generated. The number doubles as the day of May 2026, so it must stay within 1 to 31 for the
    // date to be valid and fall inside the period. Tests also call it midway to add a document
    // after a search.
    void documento(int numero, const QString& estado, const QList<Linea>& lineas)
    {
        prueba::insertarFila(c(), "desembolsos_caja",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "C1"},
                              {"tdo_codigo", "SC"}, {"dec_codigo", numero},
                              {"dec_fecha", QDate(2026, 5, numero)}, {"dec_beneficiario", "JUAN"},
                              {"dec_estado", estado}});
        int item = 0;
        for (const Linea& l : lineas)
            prueba::insertarFila(c(), "desembolsos_caja_dcontable",
                                 {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "C1"},
                                  {"tdo_codigo", "SC"}, {"dec_codigo", numero}, {"dcd_item", ++item},
                                  {"cat_codigo", l.cat}, {"dec_fecha", QDate(2026, 5, numero)},
                                  {"dec_debito", l.debito}, {"dec_credito", l.credito},
                                  {"dec_entrada_generada", "N"}, {"dec_estado", estado}});
    }

    EntradaDesembolsos entrada()
    {
        // The values are positional, so their order must match the fields of EntradaDesembolsos.
        return {"01", "01", "C1", "CP", 2026, 5, QDate(2026, 5, 1), QDate(2026, 5, 31)};
    }
};

// The two sides of an account are summed apart and never netted; annulled documents stay out;
// a generated entry takes the lines, so a second search finds none.
TEST_P(DiarioDesembolsos, SumaPorCuentaYLado)
{
    const QList<LineaDiario> l = LineasDiarioDesembolsos(c(), entrada());
    // Stops the test here if the count differs, because the checks below index the list up to 3.
    // The lines come ordered by account, with the debit side before the credit side.
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[0].cat_codigo, "1101");
    EXPECT_DOUBLE_EQ(l[0].debito, 200);
    EXPECT_DOUBLE_EQ(l[1].credito, 1000);
    EXPECT_EQ(l[2].cat_codigo, "6101");
    EXPECT_DOUBLE_EQ(l[2].debito, 1000);
    EXPECT_DOUBLE_EQ(l[3].credito, 200);
    EXPECT_EQ(l[2].cat_descripcion, "CUENTA 6101");

    PrepararEntradaDiario(c(), entrada(), l);
    PrepararEntradaDiario(c(), entrada(), l);  // staged again: replaced
    EXPECT_EQ(contar("entradas_diario"), 4);
    EXPECT_EQ(EntradaDiarioPreparada(c(), entrada()).size(), 4);

    const qint64 numero = GenerarEntradaDiario(c(), entrada(), l);
    EXPECT_GT(numero, 0);
    EXPECT_EQ(contar("diario_general", "dig_total_debito = 1200 and dig_total_credito = 1200 and dig_estado = 'P'"), 1);
    EXPECT_EQ(contar("diario_general_detalle", "dgd_estado = 'P'"), 4);
    // Two lines each from documents 1, 2 and 3; the two of annulled document 4 stay unmarked.
    EXPECT_EQ(contar("desembolsos_caja_dcontable", "dec_entrada_generada = 'S'"), 6);
    EXPECT_TRUE(LineasDiarioDesembolsos(c(), entrada()).isEmpty());
}

// The entry sums and marks the same lines. A disbursement saved at another workstation between
// the search and the generation would be marked without being summed, and never reach the
// ledger: the generation is refused and asks for a new search; lines another entry took since
// refuse it as the common generation does. Searched again, the entry takes the new lines, and
// the lines it marks add up to its totals.
TEST_P(DiarioDesembolsos, GeneraSoloLoQueSuma)
{
    struct Caso {
        const char* nombre;
        std::function<void()> cambio;
        QString rechazo;
    };
    // The cases run in order on the same data with no reset between them. After both, document 5
    // exists and document 1 belongs to another entry, and the final generation depends on that.
    const Caso casos[] = {
        {"a disbursement saved since",
         [&] { documento(5, "A", {{"6101", 123.45, 0}, {"1101", 0, 123.45}}); },
         kLineasCambiaronDesembolsos},
        {"lines taken by another entry",
         [&] {
             ejecutar("update desembolsos_caja_dcontable set dec_estado = 'G',"
                      " dec_entrada_generada = 'S', cdi_codigo = 'OT', dig_codigo = 77"
                      " where dec_codigo = 1");
         },
         kLineasYaGeneradas},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Searching again for each case leaves that case's change as the only difference between
        // the list and the table.
        const QList<LineaDiario> buscadas = LineasDiarioDesembolsos(c(), entrada());
        k.cambio();
        // Taken after the change, so that equality below proves the refused generation wrote
        // nothing itself.
        const auto antes = prueba::fotoDatos(c());
        EXPECT_EQ(prueba::rechazo([&] { GenerarEntradaDiario(c(), entrada(), buscadas); }), k.rechazo);
        EXPECT_EQ(prueba::fotoDatos(c()), antes);
    }
    const qint64 numero = GenerarEntradaDiario(c(), entrada(), LineasDiarioDesembolsos(c(), entrada()));
    db::Query h(c(), "select dig_total_debito, dig_total_credito from diario_general where dig_codigo = :n");
    h.bind("n", numero).open();
    // Documents 2, 3 and 5: 500.00 + 200.00 + 123.45 debited.
    EXPECT_DOUBLE_EQ(h.dbl("dig_total_debito"), 823.45);
    // Adds up the lines through the entry number stamped on them, independently of the list passed
    // in. Document 1 carries journal OT, so six lines remain: two each from documents 2, 3 and 5.
    db::Query m(c(), "select sum(dec_debito) as d, sum(dec_credito) as h, count(*) as n"
                     " from desembolsos_caja_dcontable where cdi_codigo = 'CP' and dig_codigo = :n");
    m.bind("n", numero).open();
    EXPECT_DOUBLE_EQ(m.dbl("d"), h.dbl("dig_total_debito"));
    EXPECT_DOUBLE_EQ(m.dbl("h"), h.dbl("dig_total_credito"));
    EXPECT_EQ(m.integer("n"), 6);
    EXPECT_TRUE(LineasDiarioDesembolsos(c(), entrada()).isEmpty());
}

TEST_P(DiarioDesembolsos, PantallaDeEntrada)
{
    // This row must exist before the screen is built, since the journal code is expected right
    // after construction.
    prueba::insertarFila(c(), "parametros_con", {{"cia_codigo", "01"}, {"cdi_codigo_cxc", "CP"}});
    TFProEntradaDesembolsos w;
    int impresos = 0;
    // Counts the report instead of showing it; it has to be set before the print click.
    w.presentar = [&](report::Report&) { ++impresos; };
    EXPECT_EQ(w.editCDI_CODIGO->text(), "CP");
    EXPECT_FALSE(w.btnGrabar->isEnabled());
    w.editPFI_ANO->setText("2026");
    w.editPER_NUMERO->setText("7");
    // Setting the text does not leave the field, so the exit handler is called by hand.
    w.editPER_NUMEROExit();
    EXPECT_EQ((*mensajes)->last(), "Periodo no definido. Por favor verifique.");
    w.editPER_NUMERO->setText("5");
    w.editPER_NUMEROExit();
    EXPECT_EQ(w.editfechah->date(), QDate(2026, 5, 31));
    w.editcaj_codigo->setText("C1");
    w.btnBuscarClick();
    EXPECT_EQ(w.sgDetalle->cells(3, 1), "1,000.00");
    EXPECT_EQ(w.lblTotalDebito->text(), "1,200.00");
    w.btnGrabarClick();
    EXPECT_EQ(contar("entradas_diario"), 4);
    w.btnImprimirClick();
    EXPECT_EQ(impresos, 1);
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    // The two affirmative answers are queued beforehand because the click runs to its end within
    // this call.
    w.btnGenerarClick();
    EXPECT_EQ((*mensajes)->last(), "Entrada Generada Satisfactoriamente. Por favor verifique.");
    EXPECT_FALSE(w.btnGenerar->isEnabled());
    EXPECT_EQ(contar("diario_general"), 1);
    w.btnBuscarClick();
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.");
}

TEST_P(DiarioDesembolsos, ReporteDetalleContable)
{
    TFCajRepDetalleContable w;
    int presentados = 0;
    w.presentar = [&](report::Report&) { ++presentados; };
    w.editbat_fechah->setDate(QDate(2026, 5, 31));
    w.btnImprimir->click();
    ASSERT_EQ(presentados, 1);
    const report::Document d = w.ppReporte()->generate();
    QStringList textos;
    // The list's contains compares whole texts, so the leading space in the date label matters,
    // and "900.00" would not match inside a longer amount.
    for (int p = 0; p < d.pageCount(); ++p) textos << d.texts(p);
    EXPECT_TRUE(textos.contains(" Hasta Fecha : 31/05/2026")) << textos.join("|").toStdString();
    EXPECT_TRUE(textos.contains("TOTAL GENERAL"));
    EXPECT_TRUE(textos.contains("1,200.00"));   // annulled document 4 left out
    EXPECT_FALSE(textos.contains("900.00"));
}

// The accounting detail, whole and for one account range, prints what it printed when its rows
// were read whole: the texts of each page, hashed, pinned from that reading.
TEST_P(DiarioDesembolsos, DetalleContableSeImprimeComoAntes)
{
    // Uses one account on both sides of a document, with cents: 333.33 + 10.10 = 343.43.
    documento(5, "P", {{"6101", 333.33, 0}, {"1101", 10.1, 0}, {"1101", 0, 343.43}});
    ejecutar("update desembolsos_caja set dec_concepto = 'GASTOS MENORES', dec_beneficiario = 'ANA'"
             " where dec_codigo in (2, 5)");
    struct Caso {
        const char* cuentaDesde;
        const char* esperada;
    } casos[] = {{"", "50a99a462e5b07ee"}, {"6101", "4396c8bc8f37bdab"}};
    for (const Caso& k : casos) {
        // A new screen for each case keeps one case's filters out of the next.
        TFCajRepDetalleContable w;
        std::string huella;
        QString texto;
        // Fills both variables during the click; if no report is presented, the hash stays empty
        // and the comparison fails.
        w.presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
        w.edidcat_codigo->setText(k.cuentaDesde);
        w.editbat_fechah->setDate(QDate(2026, 5, 31));
        w.btnImprimir->click();
        // A hash does not tell what changed, so a failure also prints the text read from the
        // report.
        EXPECT_EQ(huella, k.esperada) << k.cuentaDesde << ": " << texto.toStdString();
    }
}

// Without this instantiation the parameterized tests above would have no engine to run on.
INSTANTIATE_TEST_SUITE_P(Motores, DiarioDesembolsos, testing::ValuesIn(prueba::motores()),
                         prueba::nombreMotor);

}  // namespace
