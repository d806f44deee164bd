/*
 * Tests the context functions that read server time, module parameters, currency symbols, exchange
 * rates and report titles, and then the log of executed processes. Several of these functions
 * answer through globals as well as their return value, so tests preset those globals and check
 * them after the call. In the log tests, a call writes a main row on the company connection and,
 * when notification applies, a second copy through a separate queue connection. That copy depends
 * on the program version, the division's recipient and the configured connection, and the later
 * tests remove these one at a time.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/context/configuracion.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/documents/procesos.h"
#include "core/schema.h"
#include "core/simbolomoneda.h"
#include "platform/db/query.h"
#include "support/fixture.h"

namespace {

// ---------------------------------------------------------------- server date, parameters

class Parametros : public prueba::BaseDatos {};
QUIMBO_EN_MOTORES(Parametros);

TEST_P(Parametros, ServerDateAndTimeHaveTheirFixedShapes)
{
    const QString fecha = ObtenerFechaServidor();
    EXPECT_TRUE(QRegularExpression("^\\d{2}/\\d{2}/\\d{4}$").match(fecha).hasMatch())
        << fecha.toStdString();
    const QDate d = QDate::fromString(fecha, "dd/MM/yyyy");
    ASSERT_TRUE(d.isValid());
    // One day of tolerance covers a server and workstation on either side of midnight.
    EXPECT_LE(qAbs(d.daysTo(QDate::currentDate())), 1);
    const QString hora = ObtenerHoraServidor();
    EXPECT_TRUE(QRegularExpression("^\\d{2}:\\d{2}:\\d{2}$").match(hora).hasMatch())
        << hora.toStdString();
}

TEST_P(Parametros, EveryModuleCodeOpensItsRowOfTheCurrentCompany)
{
    // CNT and CON are two codes for the same table, parametros_con, as the rows inserted below
    // confirm.
    for (const char* codigo :
         {"INV", "FAC", "CXC", "CNT", "CON", "CXP", "BCO", "NOM", "ACF", "INM", "CAJ"}) {
        EXPECT_NO_THROW(AbrirParametrosModulo(codigo)) << codigo;
    }
    EXPECT_EQ(AbrirParametrosModulo("INV").str("par_costo_utilizado"), "P");
    // A company without a parameter row gets an empty row back, not an exception; only an unknown
    // code throws.
    EXPECT_TRUE(AbrirParametrosModulo("CXP").isEmpty());

    ejecutar("insert into parametros_con (cia_codigo, cat_utilidad) values ('01', '3101')");
    // Company 02's row is a decoy: reading 9999 would mean the company filter was lost.
    ejecutar("insert into parametros_con (cia_codigo, cat_utilidad) values ('02', '9999')");
    EXPECT_EQ(AbrirParametrosModulo("CNT").str("cat_utilidad"), "3101");
    EXPECT_EQ(AbrirParametrosModulo("CON").str("cat_utilidad"), "3101");

    // Codes are compared exactly; anything else never reaches the statement.
    for (const char* codigo : {"cnt", "XYZ", "parametros_inv", ""}) {
        EXPECT_THROW(AbrirParametrosModulo(codigo), db::Error) << codigo;
    }
}

// An amount's currency prints as its master's symbol, else as its code alone: never the code
// with "$" glued on.
TEST_P(Parametros, CurrenciesPrintTheirSymbolOrTheirCode)
{
    ejecutar("insert into monedas (mon_codigo, mon_descripcion, mon_simbolo) values ('DOP', 'PESO', 'RD$')");
    ejecutar("insert into monedas (mon_codigo, mon_descripcion, mon_simbolo) values ('EUR', 'EURO', '')");
    // Covers each path: a symbol found, a code trimmed before the lookup, a master with a blank
    // symbol, a code with no master, and a blank code that prints as nothing.
    struct Caso {
        const char* codigo;
        const char* impreso;
    } casos[] = {{"DOP", "RD$"}, {" DOP ", "RD$"}, {"EUR", "EUR"}, {"XX", "XX"}, {"", ""}};
    for (const Caso& k : casos) EXPECT_EQ(SimboloMoneda(k.codigo), k.impreso) << k.codigo;
}

TEST_P(Parametros, RatesTakeTheLatestOnOrBeforeTheDateDirectThenInverse)
{
    // Stores one rate for a currency pair from a given date; the pair's direction matters to the
    // lookups below.
    auto tasa = [this](const char* mon, const char* base, const QDate& fecha, double valor) {
        ejecutar(
            "insert into monedas_conversion (mon_codigo, mon_codigo_base, fecha, mon_tasa)"
            " values (:mon, :base, :fecha, :tasa)",
            {{"mon", mon}, {"base", base}, {"fecha", fecha}, {"tasa", valor}});
    };
    tasa("USD", "RD$", QDate(2024, 3, 1), 58.0);
    tasa("USD", "RD$", QDate(2024, 3, 15), 59.0);
    // Only the RD$ to EUR direction is stored, so asking for EUR to RD$ has to go through the
    // inverse pair.
    tasa("RD$", "EUR", QDate(2024, 3, 1), 0.017);
    tasa("RD$", "EUR", QDate(2024, 3, 15), 0.0169);

    struct Caso {
        const char* mon;
        const char* base;
        const char* fecha;
        double tasa;
        const char* operador;
    };
    // An inverse match returns the stored rate untouched with "/" as operator, so EUR to RD$ on
    // 20/03 gives 0.0169 and not 1 / 0.0169. For the direct pair, 10/03 lies between the two
    // stored dates and takes 58.0, while 15/03 itself already takes 59.0.
    const Caso casos[] = {
        {"USD", "RD$", "10/03/2024", 58.0, "*"},
        {"USD", "RD$", "15/03/2024", 59.0, "*"},
        {"USD", "RD$", "20/03/2024", 59.0, "*"},
        // Before the first direct rate the inverse pair is tried, and there is none.
        {"USD", "RD$", "28/02/2024", 0.0, ""},
        {"RD$", "USD", "20/03/2024", 59.0, "/"},
        {"EUR", "RD$", "20/03/2024", 0.0169, "/"},
        {"EUR", "RD$", "05/03/2024", 0.017, "/"},
        {"JPY", "RD$", "20/03/2024", 0.0, ""},
        // The base currency against itself is 1, with no rate stored.
        {"RD$", "RD$", "28/02/2024", 1.0, "*"},
        {"rd$", "RD$", "", 1.0, "*"},
    };
    for (const Caso& k : casos) {
        (*mensajes)->clear();
        // The marker "?" shows that the function sets the operator on every path, including the
        // empty one for a missing rate.
        gs_operador_tasa = "?";
        EXPECT_NEAR(ObtenerTasaConversion(k.mon, k.base, k.fecha), k.tasa, 1e-9)
            << k.mon << k.base << k.fecha;
        EXPECT_EQ(gs_operador_tasa, k.operador) << k.mon << k.base << k.fecha;
        // An empty operator marks the cases without a rate; the message must appear in those and
        // stay absent from the others.
        const bool sinTasa = QString(k.operador).isEmpty();
        EXPECT_EQ((*mensajes)->contains("Conversion de Moneda no encontrada. Por favor verifique."),
                  sinTasa);
    }
    // A blank date is today; a text that is no date is an error.
    EXPECT_NEAR(ObtenerTasaConversion("USD", "RD$", ""), 59.0, 1e-9);
    // The text has the right shape but names no real day, and it must be refused rather than moved
    // into March.
    EXPECT_THROW(ObtenerTasaConversion("USD", "RD$", "31/02/2024"), db::Error);
}

TEST_P(Parametros, ReportTitleIsTheCompanyAndTheLocationDecidesItsEmphasis)
{
    // Besides returning the title, the call sets gb_loc_indicador_rep from the location's
    // loc_indicador.
    EXPECT_EQ(ObtenerTituloReporte("01"), "MI EMPRESA");
    EXPECT_TRUE(gb_loc_indicador_rep);
    ejecutar("update localidades set loc_indicador = 'N'");
    EXPECT_EQ(ObtenerTituloReporte("01"), "MI EMPRESA");
    EXPECT_FALSE(gb_loc_indicador_rep);
    // Set to true first so that the false below can only come from this call, not from the
    // previous one. An unknown company gives a blank title and a cleared flag.
    gb_loc_indicador_rep = true;
    EXPECT_EQ(ObtenerTituloReporte("99"), "");
    EXPECT_FALSE(gb_loc_indicador_rep);
}

// ---------------------------------------------------------------- process log

class Procesos : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        // The base setup runs first so that it cannot overwrite the fixed values below, which the
        // tests expect to find in the logged rows.
        prueba::BaseDatos::SetUp();
        gs_usr_codigo = "ana";
        gs_nombre_equipo = "CAJA1";
        gs_ip_equipo = "10.0.0.5";
        // Notification marks rows only from version 13 on, so the default must be above that
        // limit.
        gs_version = "V13.4";
    }
    QList<db::Row> filas(db::Connection& cx, const QString& tabla)
    {
        db::Query q(cx, "select * from " + tabla + " order by numero");
        q.open();
        return q.rows();
    }
    // A division with recipients for location 01, and a notification database of its own
    // holding the log table (or lacking it).
    void prepararNotificacion(bool conTabla, const QString& destinatario = "jefe@empresa.do")
    {
        // Recipients belong to the division, and a location reaches them only through its
        // div_codigo; both this row and the update below are needed.
        ejecutar(
            "insert into divisiones (cia_codigo, div_codigo, descripcion,"
            " usr_recibe_notificacion, email_cc) values ('01', 'D1', 'NORTE', :para, :cc)",
            {{"para", destinatario}, {"cc", "copia@empresa.do"}});
        ejecutar("update localidades set div_codigo = 'D1' where loc_codigo = '01'");
        // The queue is a SQLite file of its own, whichever engine the company database runs on.
        const QString archivo = ruta() + "helpdesk.db";
        config::fijar("helpdesk/conexion", "QSQLITE;database=" + archivo);
        if (conTabla) {
            db::Connection hd("prueba_helpdesk");
            hd.open(db::ConnectionParams::parse("QSQLITE;database=" + archivo));
            // The table is built from the registered definition of proceso_ejecutado, so the queue
            // has the same columns as the main log.
            hd.execRaw(
                schema::SqlCrearTabla(hd, *schema::Registro::global().buscar("proceso_ejecutado")));
        }
    }
    static void verificarCopia(const QList<db::Row>& copia)
    {
        // The fatal check protects the indexing below, but it returns only from this helper, not
        // from the calling test.
        ASSERT_EQ(copia.size(), 1);
        EXPECT_EQ(copia[0].str("proceso"), "DesActualizacion");
        EXPECT_EQ(copia[0].integer("numero"), 9);
        // The copy's comment is the caller's text behind a prefix with the user and the division's
        // description, NORTE, separated by two carriage returns.
        EXPECT_EQ(copia[0].str("comentario"),
                  "Enviado por [ana] en la sucursal [NORTE] \r\rMonto: RD$100.00");
        EXPECT_EQ(copia[0].str("enviar_a"), "jefe@empresa.do");
        EXPECT_EQ(copia[0].str("enviar_a_cc"), "copia@empresa.do");
        EXPECT_EQ(copia[0].str("enviar_a_cco"), "");
        // S with N means marked for notification and not yet sent.
        EXPECT_EQ(copia[0].str("enviar_notificacion"), "S");
        EXPECT_EQ(copia[0].str("notificacion_enviada"), "N");
        // The copy carries the workstation's clock.
        EXPECT_EQ(copia[0].date("fecha"), QDate::currentDate());
    }
    // The notification connection leads to the company database itself.
    void notificarEnLaMismaBase()
    {
        // A queue connection that is already open would keep leading to the earlier file, so it is
        // closed before the setting changes.
        if (db::Connection* hd = datos->dbhelpdesk()) hd->close();
        const db::ConnectionParams p = c().params();
        // SQLite needs only the file path. PostgreSQL also needs the schema, or the second
        // connection could look for the log table elsewhere.
        config::fijar("helpdesk/conexion",
                      p.engine == db::Engine::Sqlite
                          ? QString("QSQLITE;database=%1").arg(p.database)
                          : QString("QPSQL;host=%1;port=%2;dbname=%3;user=%4;password=%5;"
                                    "schema=%6")
                                .arg(p.host)
                                .arg(p.port)
                                .arg(p.database, p.user, p.password, p.schema));
    }
};
QUIMBO_EN_MOTORES(Procesos);

TEST_P(Procesos, EachCallWritesOneRowWithTheWorkingContext)
{
    RegistrarProcesoEjecutado("insertando", "FC", "15", "Cliente: 001", false);
    // The same process, type and number again adds a second row; the log never merges repeated
    // calls.
    RegistrarProcesoEjecutado("insertando", "FC", "15", "", false);
    const auto r = filas(c(), "proceso_ejecutado");
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].str("proceso"), "insertando");
    EXPECT_EQ(r[0].str("cia_codigo"), "01");
    EXPECT_EQ(r[0].str("loc_codigo"), "01");
    EXPECT_EQ(r[0].str("tdo_codigo"), "FC");
    EXPECT_EQ(r[0].integer("numero"), 15);
    EXPECT_EQ(r[0].str("usr_codigo"), "ana");
    EXPECT_EQ(r[0].str("nombre_equipo"), "CAJA1");
    EXPECT_EQ(r[0].str("ip_equipo"), "10.0.0.5");
    EXPECT_EQ(r[0].str("comentario"), "Cliente: 001");
    // The main row takes the server's date, unlike the queued copy, which uses the workstation's.
    EXPECT_EQ(r[0].date("fecha"), QDate::fromString(ObtenerFechaServidor(), "dd/MM/yyyy"));
    EXPECT_EQ(r[0].str("hora").size(), 8);
    // With notification off and no record images pending, these columns stay null instead of
    // holding empty text.
    for (const char* vacia :
         {"enviar_notificacion", "notificacion_enviada", "before_edit", "after_post"}) {
        EXPECT_TRUE(r[0].isNull(vacia)) << vacia;
    }
}

TEST_P(Procesos, RowBelongsToTheCallersSaveAndBadNumbersWriteNothing)
{
    {
        db::Transaction t(c());
        // The row is visible inside the transaction and gone after it, so the function writes
        // within the caller's save and does not commit by itself.
        RegistrarProcesoEjecutado("actualizacion", "EN", "3", "", false);
        EXPECT_EQ(contar("proceso_ejecutado"), 1);
    }
    EXPECT_EQ(contar("proceso_ejecutado"), 0);

    gs_before_edit = "x";
    // A number with trailing letters is refused whole; reading "3a" as 3 would log the wrong
    // document.
    EXPECT_THROW(RegistrarProcesoEjecutado("actualizacion", "EN", "3a", "", false), db::Error);
    EXPECT_EQ(contar("proceso_ejecutado"), 0);
}

TEST_P(Procesos, RecordImagesTravelWithTheRowAndTheGlobalsEmpty)
{
    ejecutar(
        "insert into monedas_conversion (mon_codigo, mon_codigo_base, fecha, mon_tasa)"
        " values ('USD', 'RD$', :f, 58.5)",
        {{"f", QDate(2024, 3, 1)}});
    db::Query q(c(), "select mon_codigo, fecha, mon_tasa, mon_operador from monedas_conversion");
    q.open();
    // Fields follow the order of the select, dates print as day/month/year, and a column without a
    // value still shows its name.
    gs_before_edit = ConvertirRegistroATexto(q.row());
    EXPECT_EQ(gs_before_edit,
              "mon_codigo : USD | fecha : 01/03/2024 | mon_tasa : 58.5 | mon_operador : ");
    gs_after_post = ConvertirRegistroATexto({{"art_codigo", "A1"}, {"art_precio", "10.00"}});
    EXPECT_EQ(gs_after_post, "art_codigo : A1 | art_precio : 10.00");
    gs_accion = "modificando";

    // gs_accion is both the argument and one of the globals this call empties, so its value must
    // reach the row before the clearing.
    RegistrarProcesoEjecutado(gs_accion, "art", "1", "", false);
    const auto r = filas(c(), "proceso_ejecutado");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].str("proceso"), "modificando");
    EXPECT_EQ(r[0].str("before_edit"),
              "mon_codigo : USD | fecha : 01/03/2024 | mon_tasa : 58.5 | mon_operador : ");
    EXPECT_EQ(r[0].str("after_post"), "art_codigo : A1 | art_precio : 10.00");
    // Emptying the globals keeps one record's images from being attached to the next logged
    // process.
    EXPECT_TRUE(gs_before_edit.isEmpty());
    EXPECT_TRUE(gs_after_post.isEmpty());
    EXPECT_TRUE(gs_accion.isEmpty());
}

TEST_P(Procesos, NotificationQueuesACopyForTheDivisionsRecipients)
{
    prepararNotificacion(true);
    // The copy goes to the notification database's proceso_ejecutado, where the mail sender
    // reads it: a database of its own, or the company database itself.
    for (const bool misma : {false, true}) {
        // The second pass reuses the same division and recipients and only redirects the queue
        // connection.
        SCOPED_TRACE(misma ? "misma base" : "base propia");
        if (misma) {
            notificarEnLaMismaBase();
            // Removes the main row of the first pass, so the counts below start again from zero.
            ejecutar("delete from proceso_ejecutado");
        }
        RegistrarProcesoEjecutado("DesActualizacion", "FC", "9", "Monto: RD$100.00", true);

        // enviar_a tells the two rows apart: it is null in the main row and holds the recipient in
        // the copy. Once both share a table, nothing else here separates them.
        db::Query q(c(), "select * from proceso_ejecutado where enviar_a is null");
        q.open();
        const auto principal = q.rows();
        ASSERT_EQ(principal.size(), 1);
        EXPECT_EQ(principal[0].str("enviar_notificacion"), "S");
        EXPECT_EQ(principal[0].str("notificacion_enviada"), "N");

        db::Connection* hd = datos->dbhelpdesk();
        ASSERT_NE(hd, nullptr);
        db::Query cola(*hd, "select * from proceso_ejecutado where enviar_a is not null");
        cola.open();
        verificarCopia(cola.rows());
        // In a shared database the main row and its copy add up to 2; with a separate queue only
        // the main row is counted here.
        EXPECT_EQ(contar("proceso_ejecutado"), misma ? 2 : 1);
    }
}

TEST_P(Procesos, NoRecipientOrOldVersionOrFailingQueueLeaveOnlyTheMainRow)
{
    // The queue database lacks its table: the insert fails there and the save goes on.
    prepararNotificacion(false);
    {
        db::Transaction t(c());
        // The failed insert happens on the queue connection, so the caller's transaction stays
        // usable and its commit still keeps the main row.
        EXPECT_NO_THROW(RegistrarProcesoEjecutado("anulacion", "FC", "1", "", true));
        t.commit();
    }
    EXPECT_EQ(contar("proceso_ejecutado", "notificacion_enviada = 'N'"), 1);

    // Before version 13 nothing is marked.
    gs_version = "V12.9";
    RegistrarProcesoEjecutado("anulacion", "FC", "2", "", true);
    // Notification was requested here too, so the null column comes from the version alone.
    EXPECT_EQ(contar("proceso_ejecutado", "numero = 2 and enviar_notificacion is null"), 1);

    // A division without recipient: the row is marked, nobody is queued.
    gs_version = "V13.4";
    // Marking the main row does not depend on having a recipient; only the copy does.
    ejecutar("update divisiones set usr_recibe_notificacion = null");
    RegistrarProcesoEjecutado("anulacion", "FC", "3", "", true);
    EXPECT_EQ(contar("proceso_ejecutado", "numero = 3 and enviar_notificacion = 'S'"), 1);
}

TEST_P(Procesos, NotificationWithoutQueueConnectionIsSkipped)
{
    ejecutar(
        "insert into divisiones (cia_codigo, div_codigo, descripcion,"
        " usr_recibe_notificacion) values ('01', 'D1', 'NORTE', 'jefe@empresa.do')");
    // The location has a division with a recipient, so the absent queue connection is the only
    // thing left to stop the copy.
    ejecutar("update localidades set div_codigo = 'D1'");
    RegistrarProcesoEjecutado("anulacion", "FC", "4", "", true);
    EXPECT_EQ(contar("proceso_ejecutado", "enviar_notificacion = 'S'"), 1);
    EXPECT_EQ(datos->dbhelpdesk(), nullptr);
}

// Rows are built in memory, so this test needs neither the fixture nor a database.
TEST(ImagenRegistro, FieldsShowTheirDisplayText)
{
    // Names and values are matched by position, so this list and the values below must keep the
    // same order and length.
    auto columnas = std::make_shared<db::Columns>(
        QStringList{"codigo", "fecha", "momento", "texto_fecha", "monto", "nulo", "foto"});
    // Covers each kind of display: a date and time keeps its time, text holding a date at midnight
    // prints as the date alone, a null leaves the value blank, and binary data becomes "(BLOB)"
    // instead of raw bytes.
    const db::Row fila(
        columnas, {QVariant("A-1"), QVariant(QDate(2024, 1, 5)),
                   QVariant(QDateTime(QDate(2024, 1, 5), QTime(14, 3, 9))),
                   QVariant("2024-01-05 00:00:00"), QVariant(1234.5),
                   QVariant(QMetaType(QMetaType::QString)), QVariant(QByteArray("\x01\x02", 2))});
    EXPECT_EQ(ConvertirRegistroATexto(fila),
              "codigo : A-1 | fecha : 05/01/2024 | momento : 05/01/2024 14:03:09 | "
              "texto_fecha : 05/01/2024 | monto : 1234.5 | nulo :  | foto : (BLOB)");
    // A row without columns gives empty text, with no stray separator.
    EXPECT_EQ(ConvertirRegistroATexto(db::Row()), "");
}

}  // namespace
