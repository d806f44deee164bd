/*
 * Checks that document, journal and named counters hand out consecutive numbers, refuse blank or
 * missing ones, and take numbers back when a save is rolled back. Tests set a counter directly in
 * its table, call the numbering functions, then read the table again, so the returned number and
 * the stored one are verified separately. Most calls use the current connection implicitly; the
 * concurrency test passes one explicitly because each thread opens its own. Messages accumulate in
 * the fixture's recorder, so tests clear it between cases that compare the whole list.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <algorithm>
#include <functional>
#include <mutex>
#include <thread>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/documents/numeracion.h"
#include "platform/db/query.h"
#include "support/fixture.h"

namespace {

class Numeracion : public prueba::BaseDatos {
  protected:
    // Reads the counter with plain SQL instead of the functions under test, so a wrong result and
    // a wrong write cannot hide each other. The company is fixed to 01.
    qint64 contador(const QString& tdo, const QString& loc = "01")
    {
        db::Query q(c());
        q.sql("select tdo_secuencia from secuencia_documentos_loc")
            .sql(" where cia_codigo = '01' and loc_codigo = :loc and tdo_codigo = :tdo")
            .bind("loc", loc)
            .bind("tdo", tdo)
            .open();
        return q.integer("tdo_secuencia");
    }
    // This is an update, so the counter row must already exist. A location without one needs an
    // insert first, as the next test does for location 02.
    void fijarContador(const QString& tdo, qint64 valor, const QString& loc = "01")
    {
        ejecutar(
            "update secuencia_documentos_loc set tdo_secuencia = :v"
            " where cia_codigo = '01' and loc_codigo = :loc and tdo_codigo = :tdo",
            {{"v", valor}, {"loc", loc}, {"tdo", tdo}});
    }
    // Occupies a number in location 01 without moving the counter, which lets a test put invoices
    // ahead of it.
    void factura(const QString& tdo, qint64 numero)
    {
        ejecutar(
            "insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado)"
            " values ('01', '01', :tdo, :n, 'P')",
            {{"tdo", tdo}, {"n", numero}});
    }
};
QUIMBO_EN_MOTORES(Numeracion);

TEST_P(Numeracion, DocumentNumberIsCounterPlusOneAndConsumed)
{
    // The counter stores the last number issued, not the next: 41 returns 42 and leaves 42 stored.
    fijarContador("FC", 41);
    EXPECT_EQ(SiguienteNumeroDocumento("FC"), 42);
    EXPECT_EQ(contador("FC"), 42);

    // Another location's counter, named or blank for the current one.
    ejecutar(
        "insert into localidades (cia_codigo, loc_codigo, loc_descripcion)"
        " values ('01', '02', 'SUCURSAL')");
    // Starting at 7 makes the two rows distinguishable: 8 can only come from location 02, and 43
    // only from 01.
    ejecutar(
        "insert into secuencia_documentos_loc (cia_codigo, tdo_codigo, loc_codigo,"
        " tdo_secuencia) values ('01', 'FC', '02', 7)");
    // The spaces around the location must be trimmed before the lookup, or the row would not be
    // found.
    EXPECT_EQ(IncrementarSecuenciaDocumento("FC", " 02 "), 8);
    EXPECT_EQ(IncrementarSecuenciaDocumento("FC", ""), 43);
    EXPECT_EQ(contador("FC", "02"), 8);
    EXPECT_EQ(contador("FC"), 43);
}

TEST_P(Numeracion, PreviewSkipsNumbersTakenByInvoices)
{
    fijarContador("FC", 41);
    // With the counter at 41 and both 42 and 43 in use, the preview has to step over two numbers
    // to reach 44.
    factura("FC", 42);
    factura("FC", 43);
    EXPECT_EQ(ConsultarSiguienteNumero("FC"), 44);
    // Previewing does write: the counter moves up to 43, the last number taken, while 44 stays
    // unreserved.
    EXPECT_EQ(contador("FC"), 43);
    // A free number is shown, not consumed.
    EXPECT_EQ(ConsultarSiguienteNumero("FC"), 44);
    EXPECT_EQ(contador("FC"), 43);
}

TEST_P(Numeracion, JournalNumbersStartAtOnePerLocationAndCode)
{
    const qint64 antes = contar("codigos_diario_localidad");  // the new database's own
    // No row is prepared beforehand; the first request for a location and code creates it and
    // returns 1.
    EXPECT_EQ(SiguienteSecuenciaDiario("CXC"), 1);
    // A blank location means the current one, so this continues the CXC row of location 01.
    EXPECT_EQ(SiguienteSecuenciaDiario("CXC", "  "), 2);
    EXPECT_EQ(SiguienteSecuenciaDiario("CXC", "02"), 1);
    EXPECT_EQ(SiguienteSecuenciaDiario("INV"), 1);
    // Four calls make three rows: CXC in 01, CXC in 02 and INV in 01.
    EXPECT_EQ(contar("codigos_diario_localidad"), antes + 3);
    // The row keeps the location's name for the journal-code screen.
    db::Query q(c(),
                "select loc_descripcion from codigos_diario_localidad"
                " where loc_codigo = '01' and cdi_codigo = 'CXC'");
    q.open();
    EXPECT_EQ(q.str("loc_descripcion"), "PRINCIPAL");
}

TEST_P(Numeracion, NamedCountersAreCreatedOnlyWhenAllowed)
{
    // The flag matters only while the counter is missing. Once CRM exists, passing false still
    // advances it, from 2 to 3.
    EXPECT_EQ(SiguienteSecuencia("CRM", true), 1);
    EXPECT_EQ(SiguienteSecuencia("CRM", true), 2);
    EXPECT_EQ(SiguienteSecuencia("CRM", false), 3);

    try {
        SiguienteSecuencia("CLT", false);
        FAIL() << "a missing counter must stop the caller";
    } catch (const Rechazo& e) {
        // The exception carries no text because the explanation has already gone out as a message,
        // so a caller that catches it has nothing left to show.
        EXPECT_TRUE(e.text().isEmpty());
    }
    EXPECT_EQ((*mensajes)->last(), "Error buscando la secuencia: CLT");
    // A refused request must not leave a new counter row behind.
    EXPECT_EQ(contar("secuencias", "sec_codigo = 'CLT'"), 0);
}

TEST_P(Numeracion, BlankTypeOrCodeIsRefusedBeforeAnyDatabaseAccess)
{
    struct Caso {
        const char* nombre;
        std::function<void()> llamar;
        const char* texto;
    };
    const Caso casos[] = {
        {"siguiente", [] { SiguienteNumeroDocumento("  "); }, "Tipo de documento no valido."},
        {"incrementar", [] { IncrementarSecuenciaDocumento("", "01"); },
         "Tipo de documento no valido."},
        {"consultar", [] { ConsultarSiguienteNumero(" "); }, "Tipo de documento no valido."},
        {"diario", [] { SiguienteSecuenciaDiario(" "); }, "Código de diario no válido."},
    };
    for (const Caso& caso : casos) {
        // An unchanged statement count proves the refusal came before any SQL ran on this
        // connection.
        const qint64 antes = c().statementCount();
        try {
            caso.llamar();
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would return from
            // the test.
            ADD_FAILURE() << caso.nombre;
        } catch (const db::Error& e) {
            EXPECT_EQ(e.text(), caso.texto) << caso.nombre;
        }
        EXPECT_EQ(c().statementCount(), antes) << caso.nombre;
    }
}

TEST_P(Numeracion, MissingDocumentCounterStopsTheSave)
{
    // Every refusal names the type, the location and the tab where the counter is made.
    const QString sinContador =
        "Secuencia de documento no encontrada. El tipo 'ZZ' no tiene secuencia en la localidad "
        "'01': agréguela en la pestaña \"Secuencia de Documentos por Localidad\" de su tipo de "
        "documento.";
    try {
        SiguienteNumeroDocumento("ZZ");
        FAIL();
    } catch (const db::Error& e) {
        // This function both shows the message and throws it as text; the increment below shows it
        // and throws an empty refusal.
        EXPECT_EQ(e.text(), sinContador);
    }
    EXPECT_EQ((*mensajes)->last(), sinContador);

    (*mensajes)->clear();
    try {
        IncrementarSecuenciaDocumento("ZZ");
        FAIL();
    } catch (const Rechazo& e) {
        EXPECT_TRUE(e.text().isEmpty());
    }
    EXPECT_EQ((*mensajes)->texts(), QStringList{sinContador});

    // Another location is named as such.
    (*mensajes)->clear();
    try {
        // FC has a counter in location 01 but none in 07, so the lookup must not fall back to the
        // current location.
        IncrementarSecuenciaDocumento("FC", "07");
        FAIL();
    } catch (const Rechazo&) {
    }
    EXPECT_EQ((*mensajes)->texts(),
              QStringList{"Secuencia de documento no encontrada. El tipo 'FC' no tiene secuencia "
                          "en la localidad '07': agréguela en la pestaña \"Secuencia de "
                          "Documentos por Localidad\" de su tipo de documento."});

    (*mensajes)->clear();
    try {
        // The preview reports only through the exception, which is why the message list must stay
        // empty.
        ConsultarSiguienteNumero("ZZ");
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), sinContador);
    }
    EXPECT_TRUE((*mensajes)->texts().isEmpty());
}

TEST_P(Numeracion, RolledBackSaveGivesItsNumbersBack)
{
    fijarContador("FC", 10);
    const qint64 antes = contar("codigos_diario_localidad");  // the new database's own
    {
        // The block ends without a commit, so leaving it rolls back all three draws.
        db::Transaction t(c());
        EXPECT_EQ(SiguienteNumeroDocumento("FC"), 11);
        EXPECT_EQ(SiguienteSecuenciaDiario("FAC"), 1);
        EXPECT_EQ(SiguienteSecuencia("ART", true), 1);
    }
    EXPECT_EQ(contador("FC"), 10);
    EXPECT_EQ(contar("codigos_diario_localidad"), antes);
    // Rollback also removes rows created by the draw, not just increments on existing ones.
    EXPECT_EQ(contar("secuencias"), 0);
    db::Transaction t(c());
    EXPECT_EQ(SiguienteNumeroDocumento("FC"), 11);
    t.commit();
}

// Workstations draw from the same counters at once, each on its own connection and in its own
// save: every number is handed out exactly once and none is skipped.
TEST_P(Numeracion, ConcurrentWorkstationsNeverShareOrSkipANumber)
{
    constexpr int kEstaciones = 4;
    constexpr int kDocumentos = 25;
    const db::ConnectionParams params = c().params();

    // Guards the three result lists and the error list, which all threads append to.
    std::mutex m;
    QList<qint64> documentos, diarios, contadores;
    QStringList errores;
    std::vector<std::thread> hilos;
    for (int i = 0; i < kEstaciones; ++i) {
        // The index is captured by value because the loop changes it while threads start. The rest
        // is captured by reference, which holds because the threads are joined before these locals
        // end.
        hilos.emplace_back([&, i] {
            try {
                db::Connection cx(QString("estacion_%1").arg(i));
                cx.open(params);
                for (int n = 0; n < kDocumentos; ++n) {
                    db::Transaction t(cx);
                    // Every thread draws in the same order, so saves that hold counter locks do
                    // not wait on each other in a circle.
                    const qint64 doc = SiguienteNumeroDocumento(cx, "FC");
                    const qint64 dia = SiguienteSecuenciaDiario(cx, "NUE");
                    const qint64 sec = SiguienteSecuencia(cx, "SCK", true);
                    // The rest of the save, holding the counters while it writes.
                    db::Query q(cx);
                    q.sql("insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo)")
                        .sql(" values ('01', '01', 'FC', :n)")
                        .bind("n", doc)
                        .exec();
                    t.commit();
                    // Numbers are recorded only after the commit, so the lists hold committed
                    // saves alone and no thread keeps the mutex while waiting on the database.
                    std::lock_guard<std::mutex> l(m);
                    documentos << doc;
                    diarios << dia;
                    contadores << sec;
                }
            } catch (const db::Error& e) {
                // An exception escaping a thread would end the process, so its text is kept for
                // the main thread to assert on.
                std::lock_guard<std::mutex> l(m);
                errores << e.text();
            }
        });
    }
    for (auto& h : hilos) h.join();
    ASSERT_TRUE(errores.isEmpty()) << errores.join("; ").toStdString();

    const int total = kEstaciones * kDocumentos;
    for (QList<qint64>* lista : {&documentos, &diarios, &contadores}) {
        std::sort(lista->begin(), lista->end());
        ASSERT_EQ(lista->size(), total);
        // Four stations with 25 documents each must give exactly 1 to 100 once sorted; a duplicate
        // or a gap shows at the first index where the value is not k + 1.
        for (int k = 0; k < total; ++k) ASSERT_EQ(lista->at(k), k + 1);
    }
    EXPECT_EQ(contador("FC"), total);
    EXPECT_EQ(contar("facturas"), total);
}

}  // namespace
