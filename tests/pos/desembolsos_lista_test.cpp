/*
 * Runs the batch side of petty-cash payouts, posting, annulling and the printed review, once for
 * each database engine that prueba::motores() returns. The fixture stores four documents, each as
 * a header, an accounting line and a cash-count row. The tests then work through the screens or
 * call AutorizarDesembolsos, AnularDesembolsos and RevisionDesembolsos directly. Most outcomes are
 * checked by counting rows per state, because a payout's state is kept in all three tables and
 * they have to move together. Dialog answers are queued before the click that raises the dialogs.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "core/context/globals.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/stringgrid.h"
#include "pos/desembolsos_lista.h"
#include "pos/screens/uproautorizardesembolsos.h"
#include "pos/screens/uprorevisardesembolsoscaja.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/informe.h"

namespace {

// Desk C1: "SC" 5 and "XC" 5 pending (same number, two types), "SC" 6 posted, "SC" 7 annulled.
class ListaDesembolsos : public prueba::BaseDatos {
protected:
    // One fixed day for the fixture's rows, so a search from dia to dia covers them whatever the
    // current date is.
    const QDate dia{2026, 5, 4};

    // The base class goes first because the inserts below need its connection. The two globals
    // have to be set before a screen is built: the tests give the screens a desk and dates but no
    // company or location.
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        prueba::insertarFila(c(), "caja",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "C1"},
                              {"caj_descripcion", "CAJA UNO"}, {"caj_estado", "A"},
                              {"caj_ultimo_desembolso", 0}});
        // The two pending documents differ in how a missing receipt is stored, NULL here and an
        // empty string on the next one. The receipt filter has to treat both as having none.
        documento("SC", 5, "P", QVariant());
        documento("XC", 5, "P", "");
        documento("SC", 6, "A", "B130000000000000001");
        documento("SC", 7, "R", QVariant());
    }

    // Writes one document across its three tables. The amount is 100 times the number, so 5 is
    // worth 500.00 and 6 is worth 600.00. The cash row goes in with ccd_estado "A" whatever the
    // document's state, and trs_estado is left unset, so a later trs_estado of 'A' or 'R' was
    // written by the code under test or by the test itself.
    void documento(const QString& tdo, int numero, const QString& estado, const QVariant& ncf)
    {
        prueba::insertarFila(c(), "desembolsos_caja",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "C1"},
                              {"tdo_codigo", tdo}, {"dec_codigo", numero}, {"dec_fecha", dia},
                              {"dec_beneficiario", QString("BENEFICIARIO %1").arg(numero)},
                              {"dec_concepto", "GASTOS"}, {"dec_monto", 100.0 * numero},
                              {"dec_estado", estado}, {"dec_ncf", ncf}});
        prueba::insertarFila(c(), "desembolsos_caja_dcontable",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "C1"},
                              {"tdo_codigo", tdo}, {"dec_codigo", numero}, {"dcd_item", 1},
                              {"cat_codigo", "1101"}, {"dec_estado", estado}});
        prueba::insertarFila(c(), "cuadre_caja_detalle",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", tdo},
                              {"trs_numero", numero}, {"ccd_item", 1}, {"caj_codigo", "C1"},
                              {"trs_fecha", dia}, {"trs_monto", 100.0 * numero},
                              {"ccd_estado", "A"}});
    }
};

// Only the marked document is posted, even when another type has the same number; annulling
// takes its movement out of the cash count.
TEST_P(ListaDesembolsos, AutorizarYAnularLosMarcados)
{
    TFproAutorizarDesembolsos w;
    w.editcaj_codigo->setText("C1");
    w.editdec_fechad->setDate(dia);
    w.editdec_fechah->setDate(dia);
    w.btnBuscarClick();
    // SC 5 and XC 5 are the rows found; 6 and 7 are no longer pending and are not offered.
    ASSERT_EQ(w.sgDetalle->rowCount(), 2);
    EXPECT_EQ(w.sgDetalle->cells(2, 0), "5");
    w.marcar(0);
    ASSERT_EQ(w.marcados().size(), 1);
    // Row 0 may be either of the two types, so the type is taken from the marked row before the
    // click and used in the check of the accounting line.
    const QString tipoMarcado = w.marcados().first().tdo_codigo;
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    w.btnAccion->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    // A count of 1 carries the point: matching on the number alone would have posted both
    // documents and given 2.
    EXPECT_EQ(contar("desembolsos_caja", "dec_codigo = 5 and dec_estado = 'A'"), 1);
    EXPECT_EQ(contar("desembolsos_caja_dcontable",
                     "dec_codigo = 5 and dec_estado = 'A' and tdo_codigo = '" + tipoMarcado + "'"), 1);
    EXPECT_EQ(contar("cuadre_caja_detalle", "trs_numero = 5 and trs_estado = 'A'"), 1);

    TFproAnularDesembolsos a;
    a.editcaj_codigo->setText("C1");
    a.editdec_fechad->setDate(dia);
    a.editdec_fechah->setDate(dia);
    a.btnBuscarClick();
    // The annulment lists pending documents, so the one row left is the other number 5. Neither
    // the one just posted nor SC 6 appears.
    ASSERT_EQ(a.sgDetalle->rowCount(), 1);
    a.marcar(0);
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    a.btnAccion->click();
    EXPECT_EQ(contar("desembolsos_caja", "dec_codigo = 5 and dec_estado = 'R'"), 1);
    EXPECT_EQ(contar("cuadre_caja_detalle", "trs_numero = 5 and ccd_estado = 'R' and trs_estado = 'R'"), 1);
    // With nothing pending left, a new search has to clear the old row and its mark, otherwise the
    // annulled document could be sent through again.
    a.btnBuscarClick();
    EXPECT_EQ(a.marcados().size(), 0);
    EXPECT_TRUE(a.sgDetalle->cells(2, 0).isEmpty());
}

// A document changed at another workstation after the list was read keeps its state: the
// annulled one stays annulled with its cash row, a posted one is not annulled, and the rest of
// the batch goes on.
TEST_P(ListaDesembolsos, SoloCambianLosQueSiguenPendientes)
{
    // These direct updates play the other workstation, and the batch passed below plays the list
    // read before the change.
    ejecutar("update desembolsos_caja set dec_estado = 'R' where tdo_codigo = 'XC'");
    ejecutar("update desembolsos_caja_dcontable set dec_estado = 'R' where tdo_codigo = 'XC'");
    ejecutar("update cuadre_caja_detalle set ccd_estado = 'R', trs_estado = 'R'"
             " where tdo_codigo = 'XC'");
    // XC 5 goes first on purpose: the skipped document must not stop SC 5 behind it from being
    // posted.
    AutorizarDesembolsos(c(), "01", "01", "C1", {{"XC", 5}, {"SC", 5}});
    EXPECT_EQ(contar("desembolsos_caja", "tdo_codigo = 'XC' and dec_estado = 'R'"), 1);
    EXPECT_EQ(contar("desembolsos_caja_dcontable", "tdo_codigo = 'XC' and dec_estado = 'R'"), 1);
    EXPECT_EQ(contar("cuadre_caja_detalle",
                     "tdo_codigo = 'XC' and ccd_estado = 'R' and trs_estado = 'R'"), 1);
    EXPECT_EQ(contar("desembolsos_caja", "tdo_codigo = 'SC' and dec_codigo = 5 and dec_estado = 'A'"), 1);
    EXPECT_EQ(contar("cuadre_caja_detalle",
                     "tdo_codigo = 'SC' and trs_numero = 5 and trs_estado = 'A'"), 1);

    // An already posted document is passed over without an error, unlike one in the journal, which
    // makes the call throw.
    AnularDesembolsos(c(), "01", "01", "C1", {{"SC", 6}});
    EXPECT_EQ(contar("desembolsos_caja", "dec_codigo = 6 and dec_estado = 'A'"), 1);
    EXPECT_EQ(contar("cuadre_caja_detalle", "trs_numero = 6 and ccd_estado = 'A'"), 1);
}

// A payout already in a journal entry (SC 17) stays in the cash count: the annulment does not
// offer it and refuses a batch that names it, whole; the authorisation posts it and its lines
// keep the entry's mark.
TEST_P(ListaDesembolsos, UnDesembolsoEnElDiarioNoSeAnula)
{
    // Both headers are pending. What sets 17 apart is on its accounting lines, state "G" and
    // dec_entrada_generada "S", so a check of the header alone would let it be annulled.
    for (const auto& [numero, monto] : {std::pair{17, 1234.57}, std::pair{18, 86.45}}) {
        prueba::insertarFila(c(), "desembolsos_caja",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "C1"},
                              {"tdo_codigo", "SC"}, {"dec_codigo", numero}, {"dec_fecha", dia},
                              {"dec_beneficiario", "FERRETERIA"}, {"dec_monto", monto},
                              {"dec_estado", "P"}});
        // Two balanced lines: item 1 debits 6101 and item 2 credits 1101 with the same amount.
        for (int item = 1; item <= 2; ++item)
            prueba::insertarFila(c(), "desembolsos_caja_dcontable",
                                 {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "C1"},
                                  {"tdo_codigo", "SC"}, {"dec_codigo", numero}, {"dcd_item", item},
                                  {"cat_codigo", item == 1 ? "6101" : "1101"},
                                  {"dec_debito", item == 1 ? monto : 0.0},
                                  {"dec_credito", item == 1 ? 0.0 : monto},
                                  {"dec_estado", numero == 17 ? "G" : "P"},
                                  {"dec_entrada_generada", numero == 17 ? "S" : "N"}});
        prueba::insertarFila(c(), "cuadre_caja_detalle",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "SC"},
                              {"trs_numero", numero}, {"ccd_item", 1}, {"caj_codigo", "C1"},
                              {"trs_fecha", dia}, {"trs_monto", monto}, {"ccd_estado", "A"}});
    }
    TFproAnularDesembolsos a;
    a.editcaj_codigo->setText("C1");
    a.editdec_fechad->setDate(dia);
    a.editdec_fechah->setDate(dia);
    a.btnBuscarClick();
    // In this grid columns 2 and 3 hold the type and the number, while the authorisation grid has
    // the number in column 2. SC 5 and XC 5 are pending as well, so the checks look for membership
    // and not for a row count.
    QStringList ofrecidos;
    for (int r = 0; r < a.sgDetalle->rowCount(); ++r)
        ofrecidos << a.sgDetalle->cells(2, r) + "-" + a.sgDetalle->cells(3, r);
    EXPECT_TRUE(ofrecidos.contains("SC-18")) << ofrecidos.join(",").toStdString();
    EXPECT_FALSE(ofrecidos.contains("SC-17")) << ofrecidos.join(",").toStdString();

    // Both given to the annulment: refused whole, nothing changes.
    const auto antes = prueba::fotoDatos(c());
    // SC 18 comes before SC 17, so a batch annulled document by document would already have
    // changed 18 when it reached the refusal. The snapshot comparison catches such a partial
    // write.
    try {
        AnularDesembolsos(c(), "01", "01", "C1", {{"SC", 18}, {"SC", 17}});
        ADD_FAILURE() << "annulled a payout already in the ledger";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), "Este desembolso esta Actualizado.");
    }
    EXPECT_EQ(prueba::fotoDatos(c()), antes);

    // The same SC 18 goes through on its own, which shows that SC 17 was the cause of the refusal.
    AnularDesembolsos(c(), "01", "01", "C1", {{"SC", 18}});
    EXPECT_EQ(contar("desembolsos_caja", "dec_codigo = 18 and dec_estado = 'R'"), 1);
    EXPECT_EQ(contar("cuadre_caja_detalle", "trs_numero = 18 and ccd_estado = 'R'"), 1);

    AutorizarDesembolsos(c(), "01", "01", "C1", {{"SC", 17}});
    EXPECT_EQ(contar("desembolsos_caja", "dec_codigo = 17 and dec_estado = 'A'"), 1);
    // Posting moves the header to "A" but leaves both lines at "G"; overwriting them would lose
    // the sign that they are in an entry.
    EXPECT_EQ(contar("desembolsos_caja_dcontable", "dec_codigo = 17 and dec_estado = 'G'"), 2);
    EXPECT_EQ(contar("cuadre_caja_detalle", "trs_numero = 17 and ccd_estado = 'A' and trs_estado = 'A'"), 1);
}

// Pins the meaning of the filter codes. State 0 leaves out the annulled 7, 1 gives posted, 2
// pending and 3 annulled; receipt 1 asks for an NCF and 2 for none. The lists are compared in
// sequence, so ascending numbers are checked too.
TEST_P(ListaDesembolsos, RevisionPorEstadoYNcf)
{
    struct Caso {
        int estado, comprobantes;
        QList<qint64> numeros;
    } casos[] = {{0, 0, {5, 5, 6}}, {1, 0, {6}}, {2, 0, {5, 5}}, {3, 0, {7}},
                 {0, 1, {6}},       {0, 2, {5, 5}}};
    for (const Caso& k : casos) {
        CriteriosRevision r;
        r.cia_codigo = "01";
        r.loc_codigo = "01";
        r.estado = k.estado;
        r.comprobantes = k.comprobantes;
        QList<qint64> numeros;
        const report::Data filas = RevisionDesembolsos(c(), r);
        for (int i = 0; i < filas.rowCount(); ++i) numeros << filas.value(i, "dec_codigo").toLongLong();
        EXPECT_EQ(numeros, k.numeros) << k.estado << "/" << k.comprobantes;
    }
}

TEST_P(ListaDesembolsos, PantallaDeRevision)
{
    TFproRevisarDesembolsosCaja w;
    int presentados = 0;
    // The screen hands its report to this callback, so the test can count it without a preview
    // window.
    w.presentar = [&](report::Report&) { ++presentados; };
    w.editcaj_codigo->setText("C1");
    w.setOpcion("rgOrden", 1);
    w.btnImprimir->click();
    ASSERT_EQ(presentados, 1);
    const QStringList textos = w.ppReporte()->generate().texts(0);
    EXPECT_TRUE(textos.contains("Estado: Todos"));
    EXPECT_TRUE(textos.contains("Caja: C1"));
    // 500 + 500 + 600: the annulled 700.00 stays out of the total.
    EXPECT_TRUE(textos.contains("1,600.00")) << textos.join("|").toStdString();
    // State 3 alone would find SC 7, so it is the unknown beneficiary that empties the result.
    w.setOpcion("rgEstado", 3);
    w.editbeneficiario->setText("NADIE");
    w.btnImprimir->click();
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.");
}

// The review in each order, with and without a state or receipt filter, prints what it printed
// when every column of the documents was read: the texts of each page, hashed, pinned from that
// reading.
TEST_P(ListaDesembolsos, LaRevisionSeImprimeComoAntes)
{
    // The two documents numbered 5 on different days, so that every order is a whole order.
    ejecutar("update desembolsos_caja set dec_monto = 333.33, dec_concepto = 'PASAJES',"
             " dec_fecha = :dia where dec_codigo = 5 and tdo_codigo = 'XC'", {{"dia", dia.addDays(1)}});
    // Amounts with one and with four decimals bring the rounding of the printed figures into the
    // hash.
    ejecutar("update desembolsos_caja set dec_monto = 10.1 where dec_codigo = 6");
    ejecutar("update desembolsos_caja set dec_monto = 58.7325 where dec_codigo = 7");
    struct Caso {
        int orden, estado, comprobantes;
        const char* esperada;
    } casos[] = {
        {0, 0, 0, "e11b60187b2e9130"}, {1, 0, 0, "ca46c0ece6d34d68"}, {2, 0, 0, "58005261475fe78b"},
        {0, 3, 0, "11801afd076d584e"}, {1, 0, 2, "92a99146487fceef"},
    };
    for (const Caso& k : casos) {
        // A new screen for each case, so no option carries over from the one before.
        TFproRevisarDesembolsosCaja w;
        std::string huella;
        QString texto;
        // The hash is what gets compared; the text is kept to make a mismatch readable in the
        // failure message.
        w.presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
        w.setOpcion("rgOrden", k.orden);
        w.setOpcion("rgEstado", k.estado);
        w.setOpcion("rgComprobantes", k.comprobantes);
        w.btnImprimir->click();
        EXPECT_EQ(huella, k.esperada) << k.orden << k.estado << k.comprobantes << ": " << texto.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, ListaDesembolsos, testing::ValuesIn(prueba::motores()),
                         prueba::nombreMotor);

}  // namespace
