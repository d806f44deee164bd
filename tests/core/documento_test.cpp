/*
 * Checks how GrabadorDocumento stores a document: its number, header, detail lines, dependent
 * rows, accounting lines and log entry, all or nothing. The fixture creates three small tables,
 * builds documents in memory and reads the results back with plain queries. The tests steer the
 * saver through its hooks, which run inside the save and see the rows written up to that moment. A
 * document without a number is new and takes the next one from the counter; grabar writes it back
 * into the document, so saving the same object again is a re-save.
 */
#include <gtest/gtest.h>

#include "core/documents/documento.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/query.h"
#include "support/fixture.h"

namespace {

// Pairs each table with the column that numbers its rows: the document number for the header, the
// item for the detail and the accounting lines. The names must match the tables created in SetUp.
const TablasDocumento kTablas{"prueba_doc", "doc_codigo", "prueba_doc_detalle", "ddo_item",
                              "prueba_doc_contable", "cdo_item"};

class GrabarDocumento : public prueba::BaseDatos {
protected:
    // The base SetUp has to run first, since it provides the connection on which the tables are
    // created.
    void SetUp() override
    {
        BaseDatos::SetUp();
        // The three tables begin with the same four key columns, which tie the lines to their
        // header. The query helper in the failure test relies on this order when it sorts by
        // column position.
        const QString clave = "cia_codigo varchar(4) not null, loc_codigo varchar(4) not null, "
                              "tdo_codigo varchar(4) not null, doc_codigo integer not null, ";
        c().execRaw("create table prueba_doc (" + clave +
                    "doc_estado varchar(1), doc_nota varchar(60), doc_fecha timestamp, "
                    "usr_codigo_add varchar(20), fecha_add timestamp, hora_add varchar(10), "
                    "usr_codigo_mod varchar(20), fecha_mod timestamp, hora_mod varchar(10), "
                    "primary key (cia_codigo, loc_codigo, tdo_codigo, doc_codigo))");
        // ddo_posteo is a column that the documents of these tests never fill, which lets them see
        // what a re-save does with values written by others.
        c().execRaw("create table prueba_doc_detalle (" + clave +
                    "ddo_item integer not null, art_codigo varchar(20), ddo_cantidad float, "
                    "ddo_posteo varchar(1), "
                    "primary key (cia_codigo, loc_codigo, tdo_codigo, doc_codigo, ddo_item))");
        c().execRaw("create table prueba_doc_contable (" + clave +
                    "cdo_item integer not null, cat_codigo varchar(20), cdo_debito numeric(18,2), "
                    "primary key (cia_codigo, loc_codigo, tdo_codigo, doc_codigo, cdo_item))");
        // The saver records this user in the header's audit columns.
        gs_usr_codigo = "ANA";
    }

    // Returns the last number given out for type EN in location 01, so the next new document
    // normally gets this value plus one.
    qint64 contador()
    {
        db::Query q(c(), "select tdo_secuencia from secuencia_documentos_loc "
                         "where cia_codigo = '01' and loc_codigo = '01' and tdo_codigo = 'EN'");
        q.open();
        return q.integer("tdo_secuencia");
    }

    // The number is left unset, which makes the document new until a test assigns one. Line i has
    // article Ai and quantity i times 1.5, so three lines carry 1.5, 3 and 4.5.
    static DocumentoAGrabar documento(int lineas, const QString& nota = "PRIMERA")
    {
        DocumentoAGrabar d;
        d.tdo_codigo = "EN";
        d.encabezado = {{"doc_estado", "P"}, {"doc_nota", nota}, {"doc_fecha", QDate(2026, 3, 2)}};
        for (int i = 1; i <= lineas; ++i)
            d.lineas << CamposFila{{"art_codigo", QString("A%1").arg(i)},
                                   {"ddo_cantidad", i * 1.5}};
        d.proceso = "GRABAR PRUEBA";
        return d;
    }

    // Accounting lines: one per line of the document as it is stored at that moment.
    static std::optional<QList<CamposFila>> contablesDeLineas(db::Connection& c,
                                                              const ClaveDocumento& k)
    {
        // Reads the lines from the table and not from the document in memory, so the result is
        // right only if the accounting step runs after the lines are written, within the same
        // transaction.
        db::Query q(c, "select art_codigo, ddo_cantidad from prueba_doc_detalle "
                       "where tdo_codigo = :t and doc_codigo = :n order by ddo_item");
        q.bind("t", k.tdo_codigo).bind("n", k.numero).open();
        QList<CamposFila> out;
        for (const db::Row& r : q.rows())
            out << CamposFila{{"cat_codigo", r.str("art_codigo")},
                              {"cdo_debito", r.dbl("ddo_cantidad")}};
        return out;
    }

    // Gives each row as item:value in order of document and item. The column goes into the SQL as
    // it is, so a caller may pass an expression such as coalesce.
    QStringList lineas(const QString& tabla, const QString& item, const QString& col)
    {
        db::Query q(c(), "select " + item + " as item, " + col + " as v from " + tabla +
                             " order by doc_codigo, " + item);
        q.open();
        QStringList out;
        for (const db::Row& r : q.rows()) out << r.str("item") + ":" + r.str("v");
        return out;
    }
};
QUIMBO_EN_MOTORES(GrabarDocumento);

TEST_P(GrabarDocumento, ResaveRewritesLinesFromItemOneAndDeletesTheSurplus)
{
    // A counter of 6 makes 7 the number expected for the first document.
    ejecutar("update secuencia_documentos_loc set tdo_secuencia = 6 where tdo_codigo = 'EN'");
    GrabadorDocumento g(kTablas);
    g.contables = contablesDeLineas;

    DocumentoAGrabar d = documento(3);
    ASSERT_TRUE(g.grabar(c(), d)) << g.error().toStdString();
    EXPECT_EQ(d.numero, 7);
    EXPECT_EQ(contador(), 7);
    EXPECT_EQ(lineas("prueba_doc_detalle", "ddo_item", "art_codigo"),
              QStringList({"1:A1", "2:A2", "3:A3"}));
    EXPECT_EQ(lineas("prueba_doc_contable", "cdo_item", "cat_codigo"),
              QStringList({"1:A1", "2:A2", "3:A3"}));
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'GRABAR PRUEBA'"), 1);

    // A column the save does not write (set by posting, say) survives a re-save of its line.
    ejecutar("update prueba_doc_detalle set ddo_posteo = 'X' where ddo_item = 1");

    // Saved again under its number with fewer, changed lines; the counter stays.
    DocumentoAGrabar otra = documento(0, "SEGUNDA");
    // The number is what marks this as a re-save; with none, a second document would be created.
    otra.numero = 7;
    otra.lineas = {CamposFila{{"art_codigo", "B1"}, {"ddo_cantidad", 2.0}},
                   CamposFila{{"art_codigo", "B2"}, {"ddo_cantidad", 4.0}}};
    ASSERT_TRUE(g.grabar(c(), otra)) << g.error().toStdString();
    EXPECT_EQ(contador(), 7);
    EXPECT_EQ(lineas("prueba_doc_detalle", "ddo_item", "art_codigo"),
              QStringList({"1:B1", "2:B2"}));
    EXPECT_EQ(lineas("prueba_doc_detalle", "ddo_item", "coalesce(ddo_posteo, '-')"),
              QStringList({"1:X", "2:-"}));
    EXPECT_EQ(lineas("prueba_doc_contable", "cdo_item", "cat_codigo"),
              QStringList({"1:B1", "2:B2"}));
    db::Query h(c(), "select * from prueba_doc");
    h.open();
    ASSERT_EQ(h.recordCount(), 1);
    EXPECT_EQ(h.str("doc_nota"), "SEGUNDA");
    EXPECT_EQ(h.str("usr_codigo_add"), "ANA");
    // The modification columns are filled by the re-save, next to the creation user.
    EXPECT_EQ(h.str("usr_codigo_mod"), "ANA");
    EXPECT_EQ(h.date("fecha_mod"), QDate::currentDate());

    // Accounting lines left alone when the builder says so; all lines removed when none remain.
    g.contables = [](db::Connection&, const ClaveDocumento&) {
        // An optional without a value means leave the stored accounting lines as they are, whereas
        // an empty list would mean that there should be none.
        return std::optional<QList<CamposFila>>();
    };
    DocumentoAGrabar vacia = documento(0, "TERCERA");
    vacia.numero = 7;
    ASSERT_TRUE(g.grabar(c(), vacia));
    EXPECT_EQ(contar("prueba_doc_detalle"), 0);
    // The two lines of the second save remain although the detail is now empty, because the
    // builder declined to answer.
    EXPECT_EQ(contar("prueba_doc_contable"), 2);
}

// Columns a later step owns (a printed flag, a state) are set when the document is created and
// left alone by a re-save; the dependent rows' step is told which of the two it is.
TEST_P(GrabarDocumento, CreationColumnsAreWrittenOnceAndDependentsKnowTheResave)
{
    GrabadorDocumento g(kTablas);
    QList<bool> resaves;
    g.despuesDeLineas = [&](db::Connection& cx, const ClaveDocumento& k, bool existente) {
        resaves << existente;
        // Counts on the connection handed to the hook, so it sees the uncommitted lines of the
        // save in progress.
        db::Query q(cx, "select count(*) as n from prueba_doc_detalle where doc_codigo = :n");
        q.bind("n", k.numero).open();
        EXPECT_EQ(q.integer("n"), 1) << "the lines are written before the dependent rows";
    };
    DocumentoAGrabar d = documento(1);
    // The state is taken out of the ordinary header columns, as those are written on every save
    // and would overwrite what a later step had set.
    d.encabezado.removeIf([](const auto& campo) { return campo.first == "doc_estado"; });
    d.encabezadoAlCrear = {{"doc_estado", "N"}};
    ASSERT_TRUE(g.grabar(c(), d)) << g.error().toStdString();
    EXPECT_EQ(contar("prueba_doc", "doc_estado = 'N'"), 1);

    ejecutar("update prueba_doc set doc_estado = 'S'");
    // The same object is saved again. It received its number in the first save, so this time the
    // document counts as existing and the N must not return.
    ASSERT_TRUE(g.grabar(c(), d)) << g.error().toStdString();
    EXPECT_EQ(contar("prueba_doc", "doc_estado = 'S'"), 1);
    EXPECT_EQ(resaves, QList<bool>({false, true}));
}

TEST_P(GrabarDocumento, LinesGoInBatchesWhateverTheirNumber)
{
    GrabadorDocumento g(kTablas);
    // Two full statements and a last one of 7 lines, so both the repeated size and the remainder
    // are covered.
    const int muchas = GrabadorDocumento::kFilasPorSentencia * 2 + 7;
    DocumentoAGrabar d = documento(muchas);
    const qint64 antes = c().statementCount();
    ASSERT_TRUE(g.grabar(c(), d)) << g.error().toStdString();
    // The limit covers the whole save, including number, header and log. One statement per line
    // would pass it long before the end.
    EXPECT_LT(c().statementCount() - antes, 20);
    EXPECT_EQ(contar("prueba_doc_detalle"), muchas);
    // The last line falls in the incomplete batch, where a mistake in the item numbering would
    // show.
    EXPECT_EQ(contar("prueba_doc_detalle", "ddo_item = " + QString::number(muchas) +
                                               " and art_codigo = 'A" + QString::number(muchas) +
                                               "'"),
              1);

    // One more line than a full batch, so the rewrite crosses the boundary and the surplus to
    // delete is itself larger than one batch.
    d.lineas = d.lineas.mid(0, GrabadorDocumento::kFilasPorSentencia + 1);
    ASSERT_TRUE(g.grabar(c(), d));
    EXPECT_EQ(contar("prueba_doc_detalle"), GrabadorDocumento::kFilasPorSentencia + 1);
}

// The lines' statements are built before the number is drawn: lines whose columns differ are
// refused with no number consumed. A header step that completes the lines after the number
// (numeroLibreAlInsertar off) still has its values written.
TEST_P(GrabarDocumento, LinesAreCheckedBeforeTheNumberAndCompletedByTheHeaderStep)
{
    GrabadorDocumento g(kTablas);
    g.numeroLibreAlInsertar = true;
    DocumentoAGrabar dispares = documento(2);
    // The second line lacks the quantity. Lines share a statement with one list of columns, so
    // they cannot differ in them.
    dispares.lineas[1] = CamposFila{{"art_codigo", "B2"}};
    const qint64 antes = contador();
    (*mensajes)->clear();
    EXPECT_FALSE(g.grabar(c(), dispares));
    EXPECT_EQ((*mensajes)->last(), "Proceso Cancelado debido al siguiente mensaje: "
                                   "Las líneas del documento no tienen las mismas columnas.");
    // Drawing the number first and then failing would be harmless only if the counter were rolled
    // back; here the refusal comes before it is touched.
    EXPECT_EQ(contador(), antes);
    EXPECT_EQ(contar("prueba_doc"), 0);

    GrabadorDocumento completa(kTablas);
    DocumentoAGrabar d = documento(2);
    // The hook receives the number and changes the lines of the document being saved, which it
    // holds by reference. Statements built earlier must therefore still take in these values.
    completa.completarEncabezado = [&d](db::Connection&, const ClaveDocumento& k, bool,
                                        CamposFila&) {
        // Position 0 is the article, because documento puts that field first in each line.
        for (CamposFila& f : d.lineas) f[0].second = QString("N" + QString::number(k.numero));
    };
    ASSERT_TRUE(completa.grabar(c(), d)) << completa.error().toStdString();
    const QString n = "N" + QString::number(d.numero);
    EXPECT_EQ(lineas("prueba_doc_detalle", "ddo_item", "art_codigo"),
              QStringList({"1:" + n, "2:" + n}));
}

// Both ways of finding a free number (read before the header, or the header's own insert drawn
// with the counter) skip the numbers taken, keep a typed number and refuse a missing counter
// with nothing written.
TEST_P(GrabarDocumento, NumberSkipsNumbersTakenAndTypedNumberIsKept)
{
    for (const bool alInsertar : {false, true}) {
        SCOPED_TRACE(alInsertar ? "checked by the header's insert" : "checked before");
        ejecutar("update secuencia_documentos_loc set tdo_secuencia = 0 "
                 "where cia_codigo = '01' and loc_codigo = '01' and tdo_codigo = 'EN'");
        // Numbers 1 and 2 are taken for type EN. Number 3 is used only by type SA, so it is free
        // for EN: from a counter of 0 the search goes past 1 and 2 and stops at 3.
        ejecutar("insert into prueba_doc (cia_codigo, loc_codigo, tdo_codigo, doc_codigo) "
                 "values ('01', '01', 'EN', 1), ('01', '01', 'EN', 2), ('01', '01', 'SA', 3)");
        GrabadorDocumento g(kTablas);
        g.numeroLibreAlInsertar = alInsertar;
        DocumentoAGrabar d = documento(1);
        ASSERT_TRUE(g.grabar(c(), d)) << g.error().toStdString();
        EXPECT_EQ(d.numero, 3);
        EXPECT_EQ(contar("prueba_doc", "doc_codigo = 3 and tdo_codigo = 'EN' and "
                                       "doc_nota = 'PRIMERA' and usr_codigo_add = 'ANA'"),
                  1);

        DocumentoAGrabar tecleado = documento(1);
        // A typed number with no stored document creates it under that number, and the counter
        // does not move to 50.
        tecleado.numero = 50;
        ASSERT_TRUE(g.grabar(c(), tecleado));
        EXPECT_EQ(tecleado.numero, 50);
        EXPECT_EQ(contador(), 3);
        EXPECT_EQ(contar("prueba_doc", "doc_codigo = 50"), 1);

        DocumentoAGrabar sinContador = documento(1);
        // No counter exists for this type, so the save has to be refused with a message that tells
        // the user where to add one.
        sinContador.tdo_codigo = "XX";
        const auto foto = prueba::fotoDatos(c());
        (*mensajes)->clear();
        EXPECT_FALSE(g.grabar(c(), sinContador));
        EXPECT_EQ((*mensajes)->last(),
                  "Proceso Cancelado debido al siguiente mensaje: "
                  "Secuencia de documento no encontrada. El tipo 'XX' no tiene secuencia en la "
                  "localidad '01': agréguela en la pestaña \"Secuencia de Documentos por "
                  "Localidad\" de su tipo de documento.");
        EXPECT_EQ(prueba::fotoDatos(c()), foto);
        EXPECT_FALSE(c().inTransaction());
        // The second round inserts the same keys again and would fail on the primary key if these
        // rows stayed.
        c().execRaw("delete from prueba_doc");
        c().execRaw("delete from prueba_doc_detalle");
    }
}

TEST_P(GrabarDocumento, RefusalOfAStoredDocumentChangesNothing)
{
    GrabadorDocumento g(kTablas);
    DocumentoAGrabar d = documento(2);
    ASSERT_TRUE(g.grabar(c(), d));
    ejecutar("update prueba_doc set doc_estado = 'A'");

    // The hook gets the header as stored, not the one being saved. The new document says P, so
    // judging by it would let the change through.
    g.alModificar = [](const db::Row& r) {
        if (r.str("doc_estado") != "P")
            throw Rechazo("Esta transacción no puede ser modificada debido a su estado.");
    };
    DocumentoAGrabar otra = documento(1, "OTRA");
    otra.numero = d.numero;
    (*mensajes)->clear();
    EXPECT_FALSE(g.grabar(c(), otra));
    EXPECT_EQ((*mensajes)->last(),
              "Proceso Cancelado debido al siguiente mensaje: "
              "Esta transacción no puede ser modificada debido a su estado.");
    // The re-save had a single line; two show that the refusal came before any line was touched.
    EXPECT_EQ(contar("prueba_doc_detalle"), 2);
    EXPECT_EQ(contar("prueba_doc", "doc_nota = 'PRIMERA'"), 1);
}

// A failure at any step, on a new document or on a re-save, leaves the database as it was: no
// row, no log entry, no number consumed.
TEST_P(GrabarDocumento, FailureAtAnyStepLeavesNothingBehind)
{
    using P = GrabadorDocumento::Paso;
    // The list is written out by hand, so a step added to Paso has to be added here to be covered.
    const P pasos[] = {P::Verificar,    P::Preparar,  P::Numero,  P::Encabezado,
                       P::Lineas,       P::Dependientes, P::Contables, P::Bitacora};
    for (const bool resave : {false, true}) {
        for (const P paso : pasos) {
            SCOPED_TRACE(std::string(resave ? "re-save" : "new") + " step " +
                         std::to_string(static_cast<int>(paso)));
            GrabadorDocumento g(kTablas);
            g.contables = contablesDeLineas;
            // Touches the header again from the dependents' step, which gives the rollback one
            // more change to undo.
            g.despuesDeLineas = [](db::Connection& cx, const ClaveDocumento& k, bool) {
                db::Query q(cx, "update prueba_doc set doc_estado = 'D' where doc_codigo = :n");
                q.bind("n", k.numero).exec();
            };
            // Zero stays for a new document; in the re-save round it becomes the number of a
            // document stored before the fault is set up.
            qint64 numero = 0;
            if (resave) {
                DocumentoAGrabar primero = documento(3);
                ASSERT_TRUE(g.grabar(c(), primero));
                numero = primero.numero;
            }
            // Taken after the first save, so in the re-save round the stored document is part of
            // what must remain.
            const auto foto = prueba::fotoDatos(c());
            // Turns a table into one text per row, so rows can be compared whole, including the
            // state and audit columns.
            const auto tabla = [&](const QString& t) {
                db::Query q(c(), "select * from " + t + " order by 1, 2, 3, 4");
                q.open();
                QStringList filas;
                for (const db::Row& r : q.rows()) {
                    QStringList v;
                    for (const QString& col : q.columnNames()) v << r.str(col);
                    filas << v.join("|");
                }
                return filas;
            };
            const QStringList antes[] = {tabla("prueba_doc"), tabla("prueba_doc_detalle"),
                                         tabla("prueba_doc_contable")};
            const qint64 contadorAntes = contador();

            // The saver calls this after each step with the step's name, so the exception arrives
            // when that step's work is already done and has to be undone.
            g.trasPaso = [paso](P p) {
                if (p == paso) throw db::Error("FALLA INYECTADA");
            };
            DocumentoAGrabar d = documento(2, "CAMBIADA");
            d.numero = numero;
            (*mensajes)->clear();
            EXPECT_FALSE(g.grabar(c(), d));
            EXPECT_EQ(g.error(), "FALLA INYECTADA");
            EXPECT_EQ((*mensajes)->last(),
                      "Proceso Cancelado debido al siguiente mensaje: FALLA INYECTADA");
            // A transaction left open would hold its locks and swallow the next save on this
            // connection.
            EXPECT_FALSE(c().inTransaction());
            EXPECT_EQ(contador(), contadorAntes);
            EXPECT_EQ(tabla("prueba_doc"), antes[0]);
            EXPECT_EQ(tabla("prueba_doc_detalle"), antes[1]);
            EXPECT_EQ(tabla("prueba_doc_contable"), antes[2]);
            EXPECT_EQ(prueba::fotoDatos(c()), foto);

            // The next save works and takes the number the failed one did not consume.
            g.trasPaso = nullptr;
            // The same saver is used again, which shows that a failure leaves no state in it that
            // would spoil the following save.
            DocumentoAGrabar despues = documento(1);
            ASSERT_TRUE(g.grabar(c(), despues));
            EXPECT_EQ(despues.numero, contadorAntes + 1);
            // Only the tables are emptied. The counter keeps rising from one round to the next,
            // which is why the expectations compare with the value read beforehand.
            c().execRaw("delete from prueba_doc");
            c().execRaw("delete from prueba_doc_detalle");
            c().execRaw("delete from prueba_doc_contable");
        }
    }
}

// The writes after the header do not wait for the server's answer on PostgreSQL: one the server
// refuses fails the save with the same message as a write that waits, at whatever statement
// reads it, and leaves nothing behind.
TEST_P(GrabarDocumento, RefusedWriteAfterTheNumberFailsTheSaveAsAnyWriteDoes)
{
    // Inserts item 1 of a document that already has it, so the primary key refuses the row. The
    // query is returned ready to run, and each caller chooses whether to wait for the answer.
    const auto duplicada = [](db::Connection& cx, const ClaveDocumento& k) {
        db::Query q(cx, "insert into prueba_doc_detalle (cia_codigo, loc_codigo, tdo_codigo, "
                        "doc_codigo, ddo_item, art_codigo) values ('01', '01', 'EN', :n, 1, 'X')");
        return std::move(q.bind("n", k.numero));
    };
    QString esperado;
    {
        // The transaction is never committed, so leaving the block undoes the trial rows.
        // PostgreSQL also needs this after an error, as it accepts no further statement until the
        // transaction ends.
        db::Transaction t(c());
        ejecutar("insert into prueba_doc_detalle (cia_codigo, loc_codigo, tdo_codigo, doc_codigo, "
                 "ddo_item) values ('01', '01', 'EN', 1, 1)");
        try {
            // Run in the waiting form to learn the engine's own words for this error, which the
            // delayed form must reproduce.
            duplicada(c(), ClaveDocumento{"01", "01", "EN", 1}).exec();
        } catch (const db::Error& e) {
            esperado = e.text();
        }
    }
    ASSERT_FALSE(esperado.isEmpty());

    const qint64 antes = contador();
    // With the accounting step, its select is the next statement to wait for an answer and so
    // meets the error. Without it, nothing reads the answer before the commit.
    for (const bool conContables : {false, true}) {
        SCOPED_TRACE(conContables ? "read by the accounting step" : "read by the commit");
        GrabadorDocumento g(kTablas);
        if (conContables) g.contables = contablesDeLineas;
        bool hookTermino = false;
        g.despuesDeLineas = [&](db::Connection& cx, const ClaveDocumento& k, bool) {
            // send() may return before the server has answered, unlike exec().
            duplicada(cx, k).send();
            hookTermino = true;
        };
        DocumentoAGrabar d = documento(3);
        (*mensajes)->clear();
        EXPECT_FALSE(g.grabar(c(), d));
        EXPECT_EQ(g.error(), esperado);
        // On PostgreSQL the hook runs to its end because the refusal arrives later. On the other
        // engines the insert fails at once and the line after it is not reached.
        EXPECT_EQ(hookTermino, GetParam() == db::Engine::Postgres);
        EXPECT_FALSE(c().inTransaction());
        EXPECT_EQ(contador(), antes);
        EXPECT_EQ(contar("prueba_doc"), 0);
        EXPECT_EQ(contar("prueba_doc_detalle"), 0);
        EXPECT_EQ(contar("prueba_doc_contable"), 0);
    }
    GrabadorDocumento g(kTablas);
    DocumentoAGrabar d = documento(2);
    ASSERT_TRUE(g.grabar(c(), d)) << g.error().toStdString();
    // The connection works normally after the failures, and the number is the one that neither of
    // them used up.
    EXPECT_EQ(d.numero, antes + 1);
    EXPECT_EQ(contar("prueba_doc_detalle"), 2);
}

}  // namespace
