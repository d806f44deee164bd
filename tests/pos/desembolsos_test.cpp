/*
 * Checks how a single cash disbursement is proposed, validated, numbered, saved and printed. Two
 * plain tests cover the pure rules for lines, types and RNC; the rest run on a fixture database
 * for each engine and go through GrabarDesembolso, either directly or from the screen. A save
 * touches the header, the accounting lines, the cash-count row and the number sequences, so the
 * refusal tests also look at what is stored afterwards. A document is saved as new while its
 * dec_codigo is 0; to save it again, the number returned by the first save has to be put back into
 * it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/stringgrid.h"
#include "pos/desembolsos.h"
#include "pos/desembolsos_lista.h"
#include "pos/screens/uprodesembolsoscaja.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "core/movimientoscaja.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

// The type decides which account comes first. RI and OI debit the desk's account and then credit
// the concept's; NC, DV and DC debit the concept's and then credit the desk's. A missing second
// account shortens the list to one line, while a missing first account leaves an empty row in its
// place.
TEST(Desembolsos, LineasPropuestasPorTipo)
{
    struct Caso {
        const char* tipo;
        const char* caja;
        const char* concepto;
        QList<QPair<QString, double>> lineas;  // account and signed amount (+ debit, - credit)
    } casos[] = {
        {"RI", "1101", "4101", {{"1101", 1150}, {"4101", -1150}}},
        {"OI", "1101", "", {{"1101", 1150}}},
        {"NC", "1101", "6101", {{"6101", 1150}, {"1101", -1150}}},
        {"DV", "", "6101", {{"6101", 1150}}},
        // Without the first account the second still goes to the second row.
        {"DC", "1101", "", {{"", 0}, {"1101", -1150}}},
    };
    for (const Caso& k : casos) {
        const QList<LineaDesembolso> l = LineasPropuestas(k.tipo, k.caja, k.concepto, 1150);
        ASSERT_EQ(l.size(), k.lineas.size()) << k.tipo;
        // Items count from 1 and follow the row, so an empty first row still uses up item 1.
        for (int i = 0; i < l.size(); ++i) {
            EXPECT_EQ(l[i].dcd_item, i + 1) << k.tipo;
            EXPECT_EQ(l[i].cat_codigo, k.lineas[i].first) << k.tipo;
            // Debit less credit folds both columns into one signed figure: a credit of 1150 reads
            // as -1150.
            EXPECT_DOUBLE_EQ(l[i].debito - l[i].credito, k.lineas[i].second) << k.tipo;
        }
    }
    // An amount of zero proposes no lines, even with both accounts known.
    EXPECT_TRUE(LineasPropuestas("RI", "1101", "4101", 0).isEmpty());
}

TEST(Desembolsos, TiposYRnc)
{
    // afectaCaja starts out true so that the first two refusals can come from the type alone. It
    // is switched off later, on a type already accepted.
    TipoDesembolso t{.tdo_tipo = "RE", .afectaCaja = true};
    EXPECT_EQ(ValidarTipoDesembolso(t), "Tipo  no Valido. Por favor verifíque.");
    t.tdo_tipo = "FT";
    EXPECT_EQ(ValidarTipoDesembolso(t), "Tipo  no Valido. Por favor verifíque.");
    t.tdo_tipo = "DC";
    EXPECT_EQ(ValidarTipoDesembolso(t), "");
    t.afectaCaja = false;
    EXPECT_EQ(ValidarTipoDesembolso(t), "Documento debe afectar caja. Por favor verifíque.");

    // Hyphens and spaces are dropped and the digits counted: 9 and 11 are accepted, while the 10
    // of the last case give an empty result.
    EXPECT_EQ(RncDesembolso("1-01-12345-6"), "101123456");
    EXPECT_EQ(RncDesembolso(" 001-1234567-8 "), "00112345678");
    EXPECT_EQ(RncDesembolso("1234567890"), "");
}

// Desk C1 with shift "104"; "SC" is a petty-cash outflow without NCF type, "GM" one with the
// minor-expense type B13.
class GrabarDesembolsos : public prueba::BaseDatos {
protected:
    // Builds what a save looks up: the document types, the NCF range and the desk. The desk is
    // stored without an accounting account, and the tests that need one set it themselves.
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        // The sequence holds the last number used, so the first document saved of either type is
        // number 11.
        for (const char* tdo : {"SC", "GM"}) {
            prueba::tipoDocumento(c(), {.tdo = tdo, .tipo = "NC", .secuencia = 10});
            ejecutar("update tipos_documentos set tdo_ind_cuadre_caja = 'S' where tdo_codigo = :t",
                     {{"t", tdo}});
        }
        ejecutar("update tipos_documentos set tdo_ind_ncf = 'S', ncf_codigo = 'B1300000000'"
                 " where tdo_codigo = 'GM'");
        prueba::insertarFila(c(), "comprobantes_fiscales",
                             {{"cia_codigo", "01"}, {"ncf_codigo", "B1300000000"},
                              {"ncf_descripcion", "GASTOS MENORES"}});
        // The NCF range works the same way: 489 is the last one used, so the next candidate is
        // 490, and 499 closes the range.
        prueba::insertarFila(c(), "clases_documentos_localidad",
                             {{"cia_codigo", "01"}, {"cld_codigo", "GM"}, {"loc_codigo", "01"},
                              {"ncf_codigo", "B1300000000"}, {"ncf_secuencia", "00000489"},
                              {"ncf_secuencia_final", 499}, {"cdl_estado", "A"}});
        prueba::insertarFila(c(), "caja",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "C1"},
                              {"caj_descripcion", "CAJA UNO"}, {"caj_estado", "A"}, {"caj_turno", "104"}});
    }

    // A valid new document that tests alter one field at a time. The figures agree throughout:
    // 1000 + 150 gives the total of 1150, and the lines debit and credit 1150.
    Desembolso documento(const QString& tdo)
    {
        Desembolso d;
        d.cia_codigo = "01";
        d.loc_codigo = "01";
        d.caj_codigo = "C1";
        d.tdo_codigo = tdo;
        d.dec_fecha = QDate(2026, 5, 4);
        d.dec_beneficiario = "JUAN PEREZ";
        d.cdc_codigo = "01";
        d.dec_concepto = "COMBUSTIBLE";
        d.dec_subtotal = 1000;
        d.dec_itbis = 150;
        d.dec_monto = 1150;
        d.fpa_codigo = "EF";
        d.caj_turno = "104";
        // The items are 1 and 3, with a gap, so that a save which renumbered the lines would be
        // noticed.
        d.lineas = {{1, "6101", {}, {}, 1150, 0}, {3, "1101", {}, {}, 0, 1150}};
        return d;
    }

    // The first value says whether the location issues NCFs; the tests pass an empty one for a
    // location that does not.
    ContextoNCF contexto() { return {"NOFISCAL", false}; }
};

TEST_P(GrabarDesembolsos, SinNcfEscribeMovimientoDeCaja)
{
    const ResultadoDesembolso r = GrabarDesembolso(c(), documento("SC"), "ANA", "RD$", contexto());
    EXPECT_EQ(r.numero, 11);
    EXPECT_EQ(r.ncf, "");
    const auto d = LeerDesembolso(c(), "01", "01", "SC", "C1", 11);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->dec_estado, "P");
    EXPECT_EQ(d->caj_turno, "104");
    ASSERT_EQ(d->lineas.size(), 2);
    // The second line comes back as item 3, the number it was given, and not as its position.
    EXPECT_EQ(d->lineas[1].dcd_item, 3);
    const QList<MovimientoCaja> m = LeerMovimientosCaja(c(), {"01", "01", "SC", 11});
    // One cash movement for the document's total, carrying the desk's shift and the beneficiary.
    ASSERT_EQ(m.size(), 1);
    EXPECT_DOUBLE_EQ(m[0].trs_monto, 1150);
    EXPECT_EQ(m[0].ccd_turno, "104");
    EXPECT_EQ(m[0].cliente_suplidor_beneficiario, "JUAN PEREZ");

    // Saved again with lines 1 and 2: line 3 goes.
    Desembolso otra = *d;
    // The copy carries number 11 from the load, so this save replaces the lines of that document
    // and does not create a second header.
    otra.lineas = {{1, "6101", {}, {}, 1150, 0}, {2, "1101", {}, {}, 0, 1150}};
    GrabarDesembolso(c(), otra, "ANA", "RD$", contexto());
    EXPECT_EQ(contar("desembolsos_caja_dcontable"), 2);
    EXPECT_EQ(contar("desembolsos_caja_dcontable", "dcd_item = 3"), 0);
    EXPECT_EQ(contar("desembolsos_caja"), 1);

    // Once posted, only the lines are written again.
    PostearDesembolsoImpreso(c(), otra);
    otra.dec_estado = "A";
    // The changed name makes a rewritten header visible: JUAN PEREZ must still be stored after the
    // save.
    otra.dec_beneficiario = "OTRO";
    GrabarDesembolso(c(), otra, "ANA", "RD$", contexto());
    const auto posteado = LeerDesembolso(c(), "01", "01", "SC", "C1", 11);
    EXPECT_EQ(posteado->dec_estado, "A");
    EXPECT_EQ(posteado->dec_beneficiario, "JUAN PEREZ");
}

// A loaded document saved again, as stored: annulled or with lines already in a journal entry
// it is refused and nothing moves; posted and not yet entered, only its lines are written again.
TEST_P(GrabarDesembolsos, GrabarDeNuevoSegunLoGuardado)
{
    // The last column tells the outcomes apart. When the save is accepted the line is written anew
    // and ends as "P/N", although the header stays posted; when it is refused the line keeps the
    // state and mark set up for the case.
    struct Caso {
        const char* nombre;
        const char* estado;      // stored dec_estado
        const char* generadas;   // stored dec_entrada_generada of the lines
        QString rechazo;         // empty: saved
        QString lineas;          // dec_estado/dec_entrada_generada of line 1 afterwards
    } casos[] = {
        {"posteado y generado", "A", "S", kDesembolsoActualizado, "A/S"},
        {"posteado sin generar", "A", "N", "", "P/N"},
        {"nulo", "R", "N", kDesembolsoNulo, "R/N"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // The tables are emptied so that the counts below see this case's document alone. The
        // number sequence is not reset, so each case gets a higher number and has to use r.numero.
        ejecutar("delete from desembolsos_caja");
        ejecutar("delete from desembolsos_caja_dcontable");
        ejecutar("delete from cuadre_caja_detalle");
        const ResultadoDesembolso r = GrabarDesembolso(c(), documento("SC"), "ANA", "RD$", contexto());
        // One set of values serves the three updates, and each statement uses the names it needs.
        const QVariantHash n{{"n", r.numero}, {"e", k.estado}, {"g", k.generadas}};
        ejecutar("update desembolsos_caja set dec_estado = :e where dec_codigo = :n", n);
        ejecutar("update desembolsos_caja_dcontable set dec_estado = :e,"
                 " dec_entrada_generada = :g where dec_codigo = :n", n);
        ejecutar("update cuadre_caja_detalle set trs_estado = :e where trs_numero = :n", n);

        // Loading after the updates gives the save a document that agrees with what is stored. The
        // two edits then act as markers: account 6102 shows whether the lines were written, and
        // OTRO whether the header was. The amounts do not change, so a difference in figures
        // cannot be the reason for a refusal.
        auto d = LeerDesembolso(c(), "01", "01", "SC", "C1", r.numero);
        ASSERT_TRUE(d);
        d->dec_beneficiario = "OTRO";
        d->lineas = {{1, "6102", {}, {}, 1150, 0}, {3, "1101", {}, {}, 0, 1150}};
        if (k.rechazo.isEmpty()) {
            EXPECT_NO_THROW(GrabarDesembolso(c(), *d, "ANA", "RD$", contexto()));
            EXPECT_EQ(contar("desembolsos_caja_dcontable", "dcd_item = 1 and cat_codigo = '6102'"), 1);
        } else {
            // An exception of another type is not caught here and fails the test, so the kind of
            // refusal is checked along with its text.
            try {
                GrabarDesembolso(c(), *d, "ANA", "RD$", contexto());
                ADD_FAILURE() << "grabado";
            } catch (const Rechazo& e) {
                EXPECT_EQ(e.text(), k.rechazo);
            }
            EXPECT_EQ(contar("desembolsos_caja_dcontable", "cat_codigo = '6102'"), 0);
        }
        db::Query l(c(), "select dec_estado, dec_entrada_generada from desembolsos_caja_dcontable"
                         " where dcd_item = 1");
        l.open();
        // Trimmed because a fixed-width column can come back padded with blanks.
        EXPECT_EQ(l.str("dec_estado").trimmed() + "/" + l.str("dec_entrada_generada").trimmed(),
                  k.lineas);
        // Header and cash row as they were.
        const auto despues = LeerDesembolso(c(), "01", "01", "SC", "C1", r.numero);
        EXPECT_EQ(despues->dec_estado, k.estado);
        EXPECT_EQ(despues->dec_beneficiario, "JUAN PEREZ");
        EXPECT_EQ(contar("cuadre_caja_detalle", "trs_monto = 1150 and trs_estado = '" +
                                                    QString(k.estado) + "'"),
                  1);
    }
}

// Desk C1 books on 1101: the lines on it move what the desk row holds. 118.00 saved and
// authorised, saved again with 150.00 on both sides, is refused naming both figures, and so is
// its total changed; a withholding lowers both the desk row and the desk's line; a pending
// document whose desk line differs from its total is refused too. Nothing is written then.
TEST_P(GrabarDesembolsos, TheDeskAccountMovesWhatTheDeskRowHolds)
{
    // Giving the desk an account is what allows its lines to be compared with the desk row; the
    // fixture's desk has none.
    ejecutar("update caja set cat_codigo = '1101' where caj_codigo = 'C1'");
    // Every stored row of the documents, their lines and the desk.
    auto guardado = [&](qint64) {
        // The number passed in is not used: the three tables are read whole, so a change to
        // another document would show as well.
        QStringList s;
        for (const char* t : {"desembolsos_caja", "desembolsos_caja_dcontable", "cuadre_caja_detalle"}) {
            db::Query q(c(), QString("select * from ") + t);
            q.open();
            QStringList filas;
            for (const db::Row& r : q.rows()) {
                QStringList v;
                for (const QVariant& x : r.values()) v << x.toString();
                filas << v.join('|');
            }
            // Without an "order by" the engine may return rows in any order; sorting their texts
            // makes two readings comparable.
            filas.sort();
            s << filas;
        }
        return s;
    };
    Desembolso d = documento("SC");
    d.dec_subtotal = 100;
    d.dec_itbis = 18;
    d.dec_monto = 118;
    d.lineas = {{1, "6101", {}, {}, 118, 0}, {2, "1101", {}, {}, 0, 118}};
    const ResultadoDesembolso r = GrabarDesembolso(c(), d, "ANA", "RD$", contexto());
    AutorizarDesembolsos(c(), "01", "01", "C1", {{"SC", r.numero}});
    // d was built by hand, so the number and the posted state are copied in. Otherwise the saves
    // below would create new documents.
    d.dec_codigo = r.numero;
    d.dec_estado = "A";
    // Puts the two sides of the rule next to each other: the sum of the cash rows, and credits
    // less debits on 1101. Both halves must read the same. It filters by number and not by type,
    // which is enough while the documents saved here are all "SC".
    auto cajaYCuenta = [&](qint64 n) {
        db::Query q(c(), "select (select sum(trs_monto) from cuadre_caja_detalle where trs_numero = :n) as caja,"
                         " (select sum(dec_credito - dec_debito) from desembolsos_caja_dcontable"
                         "   where dec_codigo = :n and cat_codigo = '1101') as cuenta");
        q.bind("n", n).open();
        return QString("%1/%2").arg(q.dbl("caja"), 0, 'f', 2).arg(q.dbl("cuenta"), 0, 'f', 2);
    };
    ASSERT_EQ(cajaYCuenta(r.numero), "118.00/118.00");

    // The first case balances at 150 but its desk line no longer matches the 118 in the cash
    // count. In the second, total and lines agree at 150, so it takes the stored figures to refuse
    // it. The third spreads the debit as 100 + 18 and still credits the desk 118, so it is
    // accepted.
    struct Caso {
        const char* nombre;
        double monto;                   // the header's total as saved again
        QList<LineaDesembolso> lineas;
        QStringList nombra;             // the figures the refusal names; empty: accepted
    } casos[] = {
        {"150.00 on both sides", 118, {{1, "6101", {}, {}, 150, 0}, {2, "1101", {}, {}, 0, 150}}, {"150.00", "118.00"}},
        {"its total changed to 150.00", 150, {{1, "6101", {}, {}, 150, 0}, {2, "1101", {}, {}, 0, 150}},
         {kDesembolsoActualizado}},
        {"the expense split", 118,
         {{1, "6101", {}, {}, 100, 0}, {2, "1101", {}, {}, 0, 118}, {3, "6102", {}, {}, 18, 0}}, {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Each case starts again from d, so a change made for one does not reach the next.
        Desembolso x = d;
        x.dec_monto = k.monto;
        x.lineas = k.lineas;
        const QStringList antes = guardado(r.numero);
        // The helper gives back the text of the refusal, or an empty string when the save went
        // through.
        const QString rechazo = prueba::rechazo([&] { GrabarDesembolso(c(), x, "ANA", "RD$", contexto()); });
        if (k.nombra.isEmpty()) {
            EXPECT_EQ(rechazo, "");
        } else {
            for (const QString& t : k.nombra) EXPECT_TRUE(rechazo.contains(t)) << rechazo.toStdString();
            EXPECT_EQ(guardado(r.numero), antes) << "nothing written";
        }
        // Checked after accepted and refused saves alike: 118.00 has to hold on both sides either
        // way.
        EXPECT_EQ(cajaYCuenta(r.numero), "118.00/118.00");
    }

    // 100.00 + 18.00 of ITBIS, 18.00 withheld: 100.00 leaves the desk and its account.
    Desembolso w = documento("SC");
    w.dec_subtotal = 100;
    w.dec_itbis = 18;
    w.dec_otros_impuestos = -18;
    w.dec_monto = 100;
    // The debit of 118 is covered by 18 on 2301 and 100 on the desk's account, so the desk line
    // equals the total of 100 + 18 - 18.
    w.lineas = {{1, "6101", {}, {}, 118, 0}, {2, "2301", {}, {}, 0, 18}, {3, "1101", {}, {}, 0, 100}};
    const ResultadoDesembolso rw = GrabarDesembolso(c(), w, "ANA", "RD$", contexto());
    EXPECT_EQ(cajaYCuenta(rw.numero), "100.00/100.00");
    // The same document crediting the desk its total before the withholding is refused.
    w.dec_codigo = 0;
    // These lines balance at 118, so the balance check cannot stop them. The refusal has to come
    // from the desk line of 118.00 against the total of 100.00.
    w.lineas = {{1, "6101", {}, {}, 118, 0}, {3, "1101", {}, {}, 0, 118}};
    // Earlier documents are already stored, so the count is compared with its value before the
    // attempt and not with zero.
    const int documentos = contar("desembolsos_caja");
    const QString rechazo = prueba::rechazo([&] { GrabarDesembolso(c(), w, "ANA", "RD$", contexto()); });
    EXPECT_TRUE(rechazo.contains("118.00") && rechazo.contains("100.00")) << rechazo.toStdString();
    EXPECT_EQ(contar("desembolsos_caja"), documentos);
}

// Whatever the desk: a desk that does not exist is refused naming it at the first save (found:
// desk ZZ got a desk row), and a posted or authorised document saved again keeps its total and
// what its lines move (found: on desk 03, which books on no account, 118.00 authorised and saved
// again with lines of 150.00 kept a desk row of 118.00 and credited the cash account 150.00).
// Nothing is written then.
TEST_P(GrabarDesembolsos, ADeskMustExistAndAPostedDocumentKeepsItsFigures)
{
    // No account is stored for this desk, so there is no desk line to compare. The rule that a
    // posted document keeps its figures has to hold by itself.
    prueba::insertarFila(c(), "caja",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "03"},
                          {"caj_descripcion", "CAJA TRES"}, {"caj_estado", "A"}, {"caj_turno", "104"}});
    Desembolso d = documento("SC");
    d.caj_codigo = "03";
    d.dec_subtotal = 100;
    d.dec_itbis = 18;
    d.dec_monto = 118;
    d.lineas = {{1, "6101", {}, {}, 118, 0}, {2, "1101", {}, {}, 0, 118}};
    const ResultadoDesembolso r = GrabarDesembolso(c(), d, "ANA", "RD$", contexto());
    AutorizarDesembolsos(c(), "01", "01", "03", {{"SC", r.numero}});
    d.dec_codigo = r.numero;
    d.dec_estado = "A";

    // Each case edits a copy of the authorised document. The ZZ case also clears the number and
    // goes back to "P", which makes it a first save; the others keep the number and so meet the
    // stored document.
    struct Caso {
        const char* nombre;
        std::function<void(Desembolso&)> cambio;
        QString mensaje;  // empty: saved
    } casos[] = {
        {"desk ZZ, new", [](Desembolso& x) { x.caj_codigo = "ZZ"; x.dec_codigo = 0; x.dec_estado = "P"; },
         "Caja no encontrada: ZZ"},
        {"150.00 on both sides of 118.00 authorised",
         [](Desembolso& x) { x.lineas = {{1, "6101", {}, {}, 150, 0}, {2, "1101", {}, {}, 0, 150}}; },
         kDesembolsoActualizado},
        {"its total changed to 150.00",
         [](Desembolso& x) {
             // Total and lines agree with each other at 150, so the document looks consistent and
             // differs just from what was authorised.
             x.dec_monto = 150;
             x.lineas = {{1, "6101", {}, {}, 150, 0}, {2, "1101", {}, {}, 0, 150}};
         },
         kDesembolsoActualizado},
        {"the expense split, the same 118.00",
         [](Desembolso& x) {
             // The expense changes accounts, 100 + 18, but the credit on 1101 stays at 118, so the
             // figures are kept and the save is accepted.
             x.lineas = {{1, "6101", {}, {}, 100, 0}, {2, "1101", {}, {}, 0, 118}, {3, "6102", {}, {}, 18, 0}};
         },
         {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        Desembolso x = d;
        k.cambio(x);
        // The snapshot is taken again for each case because an accepted one changes the data.
        const auto antes = prueba::fotoDatos(c());
        const QString rechazo = prueba::rechazo([&] { GrabarDesembolso(c(), x, "ANA", "RD$", contexto()); });
        EXPECT_EQ(rechazo, k.mensaje);
        if (!k.mensaje.isEmpty()) {
            EXPECT_EQ(prueba::fotoDatos(c()), antes) << "wrote";
        }
    }
    EXPECT_EQ(contar("cuadre_caja_detalle", "caj_codigo = 'ZZ'"), 0);
    EXPECT_EQ(contar("cuadre_caja_detalle", "caj_codigo = '03' and trs_monto = 118"), 1);
    // The accepted split replaced the lines, and a single credit of 118 on 1101 remains: the
    // earlier line was not left beside the new one.
    EXPECT_EQ(contar("desembolsos_caja_dcontable", "cat_codigo = '1101' and dec_credito = 118"), 1);
}

// The beneficiary proposed for an RNC: the taxpayer register's name, else the one last
// recorded with that RNC; nothing while the register is not available.
TEST_P(GrabarDesembolsos, BeneficiarioPorRegistroDeContribuyentes)
{
    // Leaves a stored payout to JUAN PEREZ; the RNC is then written straight into the table, to
    // serve as the name last recorded.
    GrabarDesembolso(c(), documento("SC"), "ANA", "RD$", contexto());
    ejecutar("update desembolsos_caja set dec_rnc = '101123456'");
    gb_dgii_disponible = false;
    // The name is on record for this RNC and still nothing is proposed: without the register the
    // fallback is not used either.
    EXPECT_EQ(BeneficiarioDesembolso(c(), "101123456"), "");

    // The register is a separate SQLite file whichever engine the test runs on. It is filled
    // through a connection of its own, which is closed before the application's connection opens
    // the same file.
    db::Connection prep("prueba_dgii_desembolsos");
    prep.open(db::ConnectionParams::parse("QSQLITE;database=" + ruta() + "dgii.db"));
    prep.execRaw("create table identificacion (identificacion varchar(11), descripcion varchar(100))");
    prep.execRaw("insert into identificacion values ('101000001', 'FERRETERIA EL PASO SRL')");
    prep.close();
    datos->DBConnectionDGII().open(db::ConnectionParams::parse("QSQLITE;database=" + ruta() + "dgii.db"));
    gb_dgii_disponible = true;
    // One RNC for each outcome: found in the register, found just in an earlier payout, and found
    // in neither, which gives an empty name.
    struct Caso {
        const char* rnc;
        QString beneficiario;
    } casos[] = {{"101000001", "FERRETERIA EL PASO SRL"},
                 {"101123456", "JUAN PEREZ"},
                 {"999999999", ""}};
    for (const Caso& k : casos) EXPECT_EQ(BeneficiarioDesembolso(c(), k.rnc), k.beneficiario) << k.rnc;
    // The flag is global and outlives the test, so it is put back for those that follow.
    gb_dgii_disponible = false;
}

// The range stands at 489, so 490 comes next, but another document holds it and the save moves on
// to 491. That document belongs to location 02, which shows that the check is not limited to the
// location being saved.
TEST_P(GrabarDesembolsos, GastoMenorTomaSuNcf)
{
    // An NCF already stored in another disbursement is skipped.
    prueba::insertarFila(c(), "desembolsos_caja",
                         {{"cia_codigo", "01"}, {"loc_codigo", "02"}, {"caj_codigo", "C1"},
                          {"tdo_codigo", "GM"}, {"dec_codigo", 1}, {"dec_ncf", "B130000000000000490"},
                          {"dec_estado", "A"}});
    const ResultadoDesembolso r = GrabarDesembolso(c(), documento("GM"), "ANA", "RD$", contexto());
    EXPECT_EQ(r.ncf, "B130000000000000491");
    // The warning comes with a completed save; it is information for the caller and not a refusal.
    EXPECT_FALSE(r.advertencia.isEmpty());
    // The document leaves no row in the cash count, although its type is marked 'S' for it just as
    // "SC" is.
    EXPECT_EQ(contar("cuadre_caja_detalle"), 0);
    EXPECT_EQ(contar("desembolsos_caja", "dec_ncf = 'B130000000000000491'"), 1);

    // A location that issues no NCF leaves the number empty.
    const ResultadoDesembolso sin = GrabarDesembolso(c(), documento("GM"), "ANA", "RD$", {"", false});
    EXPECT_EQ(sin.ncf, "");
}

// With the last used number equal to the final one, 499, no NCF is left to give. The refusal has
// to undo the whole save, including the document number: the sequence must still read 10, or a
// number would be lost at each attempt.
TEST_P(GrabarDesembolsos, RangoAgotadoNoGrabaNada)
{
    ejecutar("update clases_documentos_localidad set ncf_secuencia = '00000499'");
    try {
        GrabarDesembolso(c(), documento("GM"), "ANA", "RD$", contexto());
        FAIL() << "se grabó con el rango agotado";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), "STOP!!! Secuencia de NCF AGOTADA.");
    }
    EXPECT_EQ(contar("desembolsos_caja"), 0);
    EXPECT_EQ(contar("desembolsos_caja_dcontable"), 0);
    EXPECT_EQ(contar("secuencia_documentos_loc", "tdo_codigo = 'GM' and tdo_secuencia = 10"), 1);
}

// A supplier's receipt typed on a disbursement is one document: the same RNC's NCF already on a
// payables charge, or on another disbursement, is refused naming it, with nothing written; the
// document saved again keeps its own.
TEST_P(GrabarDesembolsos, UnNcfDelSuplidorYaRegistradoNoSeGrabaDeNuevo)
{
    prueba::suplidor(c(), "S1", "FERRETERIA");
    // The supplier's RNC is stored with hyphens while the document below carries bare digits; the
    // two have to be recognised as the same.
    ejecutar("update suplidores set sup_rnc = '131-98765-4' where sup_codigo = 'S1'");
    prueba::insertarFila(c(), "transacciones_cxp",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "CG"},
                          {"cxp_codigo", 5}, {"cxp_item", 1}, {"sup_codigo", "S1"},
                          {"cxp_ncf", "B0100000077"}, {"cxp_estado", "A"}});
    Desembolso d = documento("SC");
    d.dec_rnc = "131987654";
    d.dec_ncf = "B0100000077";
    // Returns the error text, or an empty string when the document was saved, so an accepted call
    // leaves a row behind.
    const auto rechazo = [&](const Desembolso& x) {
        try {
            GrabarDesembolso(c(), x, "ANA", "RD$", contexto());
        } catch (const db::Error& e) {
            return e.text();
        }
        return QString();
    };
    EXPECT_EQ(rechazo(d), "STOP!!! El NCF B0100000077 de este suplidor ya está registrado en CG No. "
                          "5 de Cuentas por Pagar. Por favor verifique.");
    EXPECT_EQ(contar("desembolsos_caja"), 0);
    d.dec_ncf = "B0100000078";
    const ResultadoDesembolso r = GrabarDesembolso(c(), d, "ANA", "RD$", contexto());
    // With its number set, the document is recognised as the holder of the NCF. Left at 0 it would
    // be refused as a duplicate of itself.
    d.dec_codigo = r.numero;
    EXPECT_EQ(rechazo(d), "") << "the document saved again";
    Desembolso otro = documento("SC");
    // The reverse of the supplier's case: hyphens on the new document, bare digits on the stored
    // one.
    otro.dec_rnc = "131-98765-4";
    otro.dec_ncf = "B0100000078";
    EXPECT_EQ(rechazo(otro), "STOP!!! El NCF B0100000078 de este suplidor ya está registrado en SC "
                             "No. " + QString::number(r.numero) + " de Caja. Por favor verifique.");
    EXPECT_EQ(contar("desembolsos_caja"), 1);
}

// Lines that do not balance to the cent, or carry an amount without an account (which would not
// be written), are refused below the screen too, and nothing is written.
TEST_P(GrabarDesembolsos, LineasDescuadradasNoGrabanNada)
{
    // The first case is one cent apart. The second adds up, 1000 + 150 against 1150, but its 150
    // has no account; that line would not be written, and the stored lines would be 1000 against
    // 1150.
    const QList<QList<LineaDesembolso>> casos = {
        {{1, "6101", {}, {}, 1150.01, 0}, {2, "1101", {}, {}, 0, 1150}},
        {{1, "6101", {}, {}, 1000, 0}, {2, "", {}, {}, 150, 0}, {3, "1101", {}, {}, 0, 1150}},
    };
    for (const QList<LineaDesembolso>& lineas : casos) {
        Desembolso d = documento("SC");
        d.lineas = lineas;
        try {
            GrabarDesembolso(c(), d, "ANA", "RD$", contexto());
            ADD_FAILURE() << "se grabó descuadrado";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.text(), kDesembolsoNoBalanceado);
        }
    }
    EXPECT_EQ(contar("desembolsos_caja"), 0);
    EXPECT_EQ(contar("desembolsos_caja_dcontable"), 0);
}

// The screen proposes the lines of a receipt of income from the desk's and the concept's
// accounts, refuses unbalanced lines, saves, and printing posts the pending document.
TEST_P(GrabarDesembolsos, PantallaRegistraEImprime)
{
    // As "RI" the type debits the desk's account first, which fixes the order of the two proposed
    // lines checked below.
    ejecutar("update tipos_documentos set tdo_tipo = 'RI' where tdo_codigo = 'SC'");
    ejecutar("update caja set cat_codigo = '1101', caj_ultimo_desembolso = 0 where caj_codigo = 'C1'");
    // 1101 and 4101 are detail accounts and can take lines; "4" is a group and is there to be
    // refused in the grid.
    for (const auto& [cat, tipo] : QList<QPair<QString, QString>>{{"1101", "D"}, {"4101", "D"}, {"4", "G"}})
        prueba::insertarFila(c(), "catalogo_cuentas",
                             {{"cia_codigo", "01"}, {"cat_codigo", cat},
                              {"cat_descripcion", QString("CUENTA " + cat)}, {"cat_tipo", tipo}});
    prueba::insertarFila(c(), "desembolsos_conceptos",
                         {{"cia_codigo", "01"}, {"cdc_codigo", "01"},
                          {"cdc_descripcion", "COBRO VARIOS"}, {"cat_codigo", "4101"}});
    prueba::formaPago(c(), {{"cia_codigo", "01"}, {"fpa_codigo", "EF"}, {"fpa_descripcion", "EFECTIVO"}});

    TFProDesembolsosCaja w;
    int impresos = 0;
    // Counts the reports handed over by the screen and keeps them from being shown.
    w.presentar = [&](report::Report&) { ++impresos; };
    // Setting a field's text does not run its checks, so the test calls the matching Exit method
    // after each one, as leaving the field would.
    w.edittdo_codigo->setText("FR");
    try {
        w.edittdo_codigoExit();
        ADD_FAILURE() << "un tipo que no afecta caja fue aceptado";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), "Documento debe afectar caja. Por favor verifíque.");
    }
    // Type, desk and concept are filled in before the amount because the proposed lines are built
    // from all three when the amount field is left.
    w.edittdo_codigo->setText("SC");
    w.edittdo_codigoExit();
    w.editcaj_codigo->setText("C1");
    w.editcaj_codigoExit();
    w.editdec_beneficiario->setText("JUAN PEREZ");
    w.editrnc->setText("1-01-12345-6");
    w.editrncExit();
    EXPECT_EQ(w.editrnc->text(), "101123456");
    w.editcde_codigo->setText("01");
    w.editcde_codigoExit();
    EXPECT_EQ(w.editdec_concepto->text(), "COBRO VARIOS");
    w.editsubtotal->setText("1000");
    w.editItbis->setText("150");
    // CalTotal adds 1000 and 150 into the total; leaving the amount field then fills the grid.
    w.CalTotal();
    w.editdec_montoExit();
    // Column 0 is the account, 3 the debit and 4 the credit. Row 0 debits the desk's account and
    // row 1 credits the concept's.
    EXPECT_EQ(w.sgDetalleContable->cells(0, 0), "1101");
    EXPECT_EQ(w.sgDetalleContable->cells(3, 0), "1,150.00");
    EXPECT_EQ(w.sgDetalleContable->cells(0, 1), "4101");
    EXPECT_EQ(w.sgDetalleContable->cells(4, 1), "1,150.00");
    w.editfpa_codigo->setText("EF");
    w.editfpa_codigoExit();

    // A group account is refused in the grid; one cent off is refused at saving.
    EXPECT_FALSE(w.sgDetalleContable->enterText(0, 2, "4"));
    EXPECT_EQ((*mensajes)->last(), "Esta Cuenta no es tipo detalle.");
    // The refused account is cleared from row 2, so that the next refusal is about the balance
    // alone.
    w.sgDetalleContable->setCells(0, 2, "");
    // 1,150.00 against 1,149.99: one cent is enough to stop the save before a header is written.
    w.sgDetalleContable->setCells(4, 1, "1,149.99");
    w.btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), "Debitos y Creditos no balanceados.");
    EXPECT_EQ(contar("desembolsos_caja"), 0);
    w.sgDetalleContable->setCells(4, 1, "1,150.00");
    w.btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.!");
    // The screen takes over the number given by the save, and printing afterwards works on that
    // document.
    EXPECT_EQ(w.editdec_codigo->text(), "11");
    EXPECT_EQ(contar("desembolsos_caja_dcontable", "dec_codigo = 11"), 2);
    EXPECT_EQ(contar("cuadre_caja_detalle", "tdo_codigo = 'SC' and trs_monto = 1150"), 1);

    w.btnImprimirClick();
    EXPECT_EQ(impresos, 1);
    EXPECT_EQ(w.estado(), "A");
    // Printing has posted the document, so the screen no longer lets it be saved.
    EXPECT_FALSE(w.btnGrabar->isEnabled());
    EXPECT_EQ(contar("desembolsos_caja", "dec_estado = 'A'"), 1);
}

// Applies to the fixture's tests; the two plain tests at the top use no database and run once.
INSTANTIATE_TEST_SUITE_P(Motores, GrabarDesembolsos, testing::ValuesIn(prueba::motores()),
                         prueba::nombreMotor);

}  // namespace
