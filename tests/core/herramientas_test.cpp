// Help texts, database backup and the free SQL tool.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <algorithm>

#include "core/screens/abrirformulario.h"
#include "core/menu/ayuda.h"
#include "core/context/configuracion.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "core/database/respaldo.h"
#include "core/schema.h"
#include "core/context/seguridad.h"
#include "core/database/sqlgeneral.h"
#include "core/screens/uayuda.h"
#include "core/screens/ubackup.h"
#include "core/screens/udefayuda.h"
#include "core/screens/ventanas.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "usuarios_prueba.h"

namespace {

// A file standing for an earlier backup.
bool escribirAnterior(const QString& archivo)
{
    // Success needs both the open and a full write of the eight bytes of "anterior"; a short write
    // returns false. The file is closed when f goes out of scope, so a caller can replace or
    // reread it at once.
    QFile f(archivo);
    return f.open(QIODevice::WriteOnly) && f.write("anterior") == 8;
}

// ---------------------------------------------------------------- help

class Ayuda : public prueba::BaseDatos {};
QUIMBO_EN_MOTORES(Ayuda);

// The key of the help row comes from gs_forma_activa through ClaveAyuda. Three situations are
// walked through: a row with text, a row without text and no row at all. A separate viewer is
// built for each one, after the global has been set.
TEST_P(Ayuda, ViewerShowsTheTextOfTheScreenInFrontOrSaysThereIsNone)
{
    // A blank name stands for the main menu, and other names are matched in upper case, so
    // "FDefMonedas" looks for the row FDEFMONEDAS.
    EXPECT_EQ(ClaveAyuda("  "), "FMENUPRINCIPAL");
    EXPECT_EQ(ClaveAyuda("FDefMonedas"), "FDEFMONEDAS");
    ejecutar(
        "insert into ayuda (ayuda_nombre, ayuda_descripcion, ayuda_detalle)"
        " values ('FMENUPRINCIPAL', 'Menú Principal', 'Elija una opción del menú.')");

    // With no active screen recorded, the viewer must fall back on the main menu's row inserted
    // above.
    gs_forma_activa.clear();
    {
        TFAyuda visor;
        EXPECT_EQ(visor.clave(), "FMENUPRINCIPAL");
        EXPECT_EQ(visor.windowTitle(), "Menú Principal");
        EXPECT_EQ(visor.memoAyuda->toPlainText(), "Elija una opción del menú.");
    }
    // A screen the opener recorded but nobody documented.
    ejecutar(
        "insert into ayuda (ayuda_nombre, ayuda_descripcion) values"
        " ('FDEFMONEDAS', 'Definicion de Monedas')");
    gs_forma_activa = "FDefMonedas";
    {
        TFAyuda visor;
        EXPECT_EQ(visor.clave(), "FDEFMONEDAS");
        // The row exists but its ayuda_detalle is null: the title still comes from
        // ayuda_descripcion, and just the body is replaced by the standard notice.
        EXPECT_EQ(visor.windowTitle(), "Definicion de Monedas");
        EXPECT_EQ(visor.memoAyuda->toPlainText(), kAyudaNoDisponible);
    }
    // No row has this key, so both the title and the body fall back on their general texts, and
    // printing answers with a message.
    gs_forma_activa = "FDefNada";
    TFAyuda visor;
    EXPECT_EQ(visor.windowTitle(), kTituloAyudaGeneral);
    EXPECT_EQ(visor.memoAyuda->toPlainText(), kAyudaNoDisponible);
    visor.btnImprimirClick();
    EXPECT_EQ((*mensajes)->last(), kAyudaNoEncontrada);
}

// The code field decides which row is being edited. The exit handlers are called directly, because
// setting a field's text from code moves no focus and so would not trigger them.
TEST_P(Ayuda, EditorEditsTheRowOfAKnownScreenAndNeverDeletesOne)
{
    ejecutar(
        "insert into ayuda (ayuda_nombre, ayuda_descripcion) values"
        " ('FDEFMONEDAS', 'Definicion de Monedas')");
    ejecutar(
        "insert into ayuda (ayuda_nombre, ayuda_descripcion) values"
        " ('FDEFPAISES', 'Definición de Paises')");
    TfdefAyuda editor;
    ASSERT_TRUE(editor.openDatasets());
    db::TableDataset* t = editor.qryAyuda;
    t->append();
    // A new help row starts active before anything has been typed.
    EXPECT_EQ(t->str("ayuda_estado"), "A");

    // A code that has its row: the new row goes and that row is edited.
    editor.editayuda_nombre->setText("fdefpaises");
    // Leaving the field with "fdefpaises" finds the stored FDEFPAISES whatever the case typed. The
    // dataset switches from the fresh insert to an edit of that row; otherwise posting would try
    // to add the same code twice.
    editor.editayuda_nombreExit();
    EXPECT_EQ(t->state(), db::TableDataset::State::Edit);
    EXPECT_EQ(t->str("ayuda_nombre"), "FDEFPAISES");
    t->setValue("ayuda_detalle", "Los países y su moneda.");
    t->post();
    // Still the two rows inserted by SQL: the row begun by append() was dropped and not saved
    // beside them.
    EXPECT_EQ(contar("ayuda"), 2);
    EXPECT_EQ(LeerAyuda(c(), "FDefPaises").str("ayuda_detalle"), "Los países y su moneda.");

    // A code without one starts it.
    editor.editayuda_nombre->setText("FDEFVENDEDORES");
    editor.editayuda_nombreExit();
    // No row exists for this code, so the dataset is in Insert and the post raises the count from
    // 2 to 3.
    EXPECT_EQ(t->state(), db::TableDataset::State::Insert);
    t->setValue("ayuda_descripcion", "Vendedores");
    t->post();
    EXPECT_EQ(contar("ayuda"), 3);

    // Deleting must throw. If remove() returned normally, FAIL() would record the failure and
    // leave the test; the count after the block confirms that the refusal came before the row was
    // lost.
    try {
        t->remove();
        FAIL() << "deleted";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), kAyudaNoSeBorra);
    }
    EXPECT_EQ(contar("ayuda"), 3);

    // The search field behaves differently from the code field: an unknown name gives a message
    // and starts no row, while a known one moves the dataset to its row.
    editor.findayuda_nombre->setText("NOEXISTE");
    editor.findayuda_nombreExit();
    EXPECT_EQ((*mensajes)->last(), kPantallaNoEncontrada);
    editor.findayuda_nombre->setText("FDEFMONEDAS");
    editor.findayuda_nombreExit();
    EXPECT_EQ(t->str("ayuda_nombre"), "FDEFMONEDAS");
}

// ---------------------------------------------------------------- backup

class Respaldo : public prueba::BaseDatos {
  protected:
    using Foto = QMap<QString, QStringList>;
    // A snapshot is a map of string lists, so two databases, even on different connections, are
    // compared with a single ==.
    static Foto foto(db::Connection& conexion) { return prueba::fotoDatos(conexion); }

    // Fills in values that a careless copy could distort: accented letters, a leap day, a decimal
    // rate, a line break and single quotes. The text is bound as a parameter, so its quotes need
    // no escaping in the SQL.
    void datos()
    {
        ejecutar(
            "insert into monedas (mon_codigo, mon_descripcion, mon_simbolo)"
            " values ('USD', 'DÓLAR', 'US$')");
        ejecutar(
            "insert into monedas_conversion (mon_codigo, mon_codigo_base, fecha, mon_tasa)"
            " values ('USD', 'RD$', :fecha, 58.75)",
            {{"fecha", QDate(2024, 2, 29)}});
        ejecutar("insert into ayuda (ayuda_nombre, ayuda_detalle) values ('X', :texto)",
                 {{"texto", "línea 1\nlínea 2 'con comillas'"}});
    }
};
QUIMBO_EN_MOTORES(Respaldo);

// Follows the backup screen through its states: an empty name gets a proposal, a No leaves the
// disk untouched, a Yes writes the file, and "Limpiar" makes the screen ready again.
TEST_P(Respaldo, DatabaseFileNamesTheBackupAndTheFirstAcceptOnlyProposesIt)
{
    DatosBaseDatos d = LeerArchivoBaseDatos();
    EXPECT_EQ(d.nombre, "quimbo");
    EXPECT_EQ(d.carpeta, gs_ruta + "backup");
    EXPECT_EQ(gs_nombre_bd, "quimbo");
    // The first entry is the database name and the second the backup folder, here already ending
    // in a slash, which must not be doubled in the proposed path.
    escribir("database.txt", {"contable", "/srv/respaldos/"});
    d = LeerArchivoBaseDatos();
    EXPECT_EQ(d.nombre, "contable");
    // The name is the folder, the database name, the time as year to second with leading zeros,
    // and ".bak": 14 May 2024 at 9:05:07 gives 20240514090507.
    EXPECT_EQ(ProponerArchivoRespaldo(d, QDateTime(QDate(2024, 5, 14), QTime(9, 5, 7))),
              "/srv/respaldos/contable20240514090507.bak");

    // An empty folder entry falls back on the backup folder under gs_ruta, as the proposed name
    // shows below.
    escribir("database.txt", {"prueba", ""});
    TFBackup pantalla;
    // The name box is still empty at the first click, so the click fills it in and makes no file.
    // The name is kept in propuesto because the later clicks act on that same proposal.
    pantalla.btnAceptarClick();
    const QString propuesto = pantalla.editNombre->text();
    EXPECT_TRUE(propuesto.startsWith(gs_ruta + "backup/prueba"));
    EXPECT_FALSE(QFile::exists(propuesto));

    // A No makes nothing; a Yes makes the copy and disables "Aceptar" until "Limpiar".
    (*mensajes)->answer(false);
    // The box now holds a name, so this click reaches the question, which was set to be answered
    // with No.
    pantalla.btnAceptarClick();
    EXPECT_FALSE(QFile::exists(propuesto));
    (*mensajes)->answer(true);
    pantalla.btnAceptarClick();
    EXPECT_TRUE(QFile::exists(propuesto)) << (*mensajes)->last().toStdString();
    EXPECT_EQ((*mensajes)->last(),
              "Backup terminado satisfactoriamente. Por favor, revise el archivo: " + propuesto);
    // The disabled button keeps a second click from repeating the finished copy. "Limpiar" enables
    // it again and empties the name.
    EXPECT_FALSE(pantalla.btnAceptar->isEnabled());
    pantalla.btnLimpiarClick();
    EXPECT_TRUE(pantalla.btnAceptar->isEnabled());
    EXPECT_TRUE(pantalla.editNombre->text().isEmpty());
}

// The check is a full round trip: snapshot, back up, bring the copy back and compare. How it comes
// back depends on the engine, since the SQLite backup is itself a database to open and the
// PostgreSQL one has to go through pg_restore.
TEST_P(Respaldo, BackupRestoresToAnEqualDatabase)
{
    datos();
    // Taken before the backup, because the PostgreSQL path later drops the schema and there would
    // be nothing left to compare with.
    const Foto original = foto(c());
    const QString archivo = ruta() + "copias/quimbo.bak";

    if (GetParam() == db::Engine::Sqlite) {
        // An earlier file of that name is replaced whole.
        QDir().mkpath(ruta() + "copias");
        ASSERT_TRUE(escribirAnterior(archivo));
        RespaldarBaseDatos(c(), archivo);
        // A connection under its own name lets the copy be opened while the tested database stays
        // open on c().
        db::Connection copia("prueba_copia");
        copia.open(db::ConnectionParams::parse("QSQLITE;database=" + archivo));
        EXPECT_EQ(foto(copia), original);
        copia.close();
        return;
    }

    const auto p = prueba::parametrosPostgres();
    // QProcess::execute returns a negative number when the program cannot be started and the exit
    // code otherwise, so one comparison with 0 covers both an absent and a failing pg_dump. The
    // test is then skipped, not failed.
    if (QProcess::execute(ProgramaPgDump(), {"--version"}) != 0) GTEST_SKIP() << "sin pg_dump";
    // Unlike the SQLite branch, nothing here has created the "copias" folder, so the backup itself
    // has to make it.
    RespaldarBaseDatos(c(), archivo);
    ASSERT_TRUE(QFile::exists(archivo));
    // Restoring means: the schema gone, then rebuilt from the file alone.
    c().execRaw("drop schema " + esquemaPg + " cascade");
    QProcess restaurar;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // The password travels in the environment of the child process, because --no-password forbids
    // a prompt that would leave the test waiting for input.
    if (!p.password.isEmpty()) entorno.insert("PGPASSWORD", p.password);
    restaurar.setProcessEnvironment(entorno);
    QStringList argumentos{"--no-password", "--dbname=" + basePg, archivo};
    // Host, port and user are passed just when they are set, so that pg_restore otherwise uses its
    // own defaults. They are prepended to keep the file as the last argument.
    if (!p.host.isEmpty()) argumentos.prepend("--host=" + p.host);
    if (p.port > 0) argumentos.prepend("--port=" + QString::number(p.port));
    if (!p.user.isEmpty()) argumentos.prepend("--username=" + p.user);
    restaurar.start("pg_restore", argumentos);
    // Waits up to two minutes. The result is also false when pg_restore could not be started, so
    // the exit code below is read after a real run.
    ASSERT_TRUE(restaurar.waitForFinished(120000));
    ASSERT_EQ(restaurar.exitCode(), 0) << restaurar.readAllStandardError().toStdString();
    EXPECT_EQ(foto(c()), original);
}

// Uses two ways to fail: a target folder that cannot be created, on both engines, and a dump
// program that does not exist, on PostgreSQL.
TEST_P(Respaldo, AFailedBackupLeavesTheEarlierFileAlone)
{
    const QString archivo = ruta() + "quimbo.bak";
    ASSERT_TRUE(escribirAnterior(archivo));
    // Points the backup at a program that is not there. This has to be set before the calls below,
    // which are expected to fail because of it.
    if (GetParam() == db::Engine::Postgres) config::fijar("respaldo/pg_dump", "/no/existe/pg_dump");
    // A plain file takes the place where a folder would be needed, so "archivo/sub" cannot be
    // created.
    const QString bloqueo = ruta() + "archivo";
    ASSERT_TRUE(escribirAnterior(bloqueo));
    // A folder that cannot be made (a file is in its way).
    EXPECT_THROW(RespaldarBaseDatos(c(), bloqueo + "/sub/quimbo.bak"), db::Error);
    if (GetParam() == db::Engine::Postgres) {
        EXPECT_THROW(RespaldarBaseDatos(c(), archivo), db::Error);
        QFile f(archivo);
        // The earlier backup must still hold its own bytes and no ".tmp" file may remain beside
        // it: a failed dump may neither replace the good copy nor leave half of one.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("anterior"));
        EXPECT_FALSE(QFile::exists(archivo + ".tmp"));
    }
}

// ---------------------------------------------------------------- free SQL tool

class SqlGeneral : public prueba::BaseDatos {
  protected:
    // The base set-up has to run first, since c() is used right after it. The session globals then
    // describe an administrator, and tests that need another user overwrite them.
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        prueba::sinUsuariosIniciales(c());  // these tests make their own users
        gb_usr_administrador = true;
        gs_usr_codigo = "ADMIN";
    }
    // Counts the log rows of this tool alone, so entries logged by other processes do not disturb
    // the expected numbers.
    qint64 registros() { return contar("proceso_ejecutado", "proceso = 'sqlgeneral'"); }
};
QUIMBO_EN_MOTORES(SqlGeneral);

// Works on text alone and needs no database, hence a plain TEST that is not repeated for each
// engine.
TEST(AnalisisSql, ClassifiesStatementsIgnoringQuotesAndComments)
{
    struct Caso {
        const char* texto;
        int sentencias;
        bool soloLectura;
        bool transaccion;
        // The table name is expected just for a bare "select * from" one table; a filter, a column
        // list or another form leaves it empty.
        const char* tabla;
    };
    // The first word does not settle the kind: a "with" can hide a delete, "select into" creates a
    // table, "explain analyze" runs its statement and nextval advances a sequence, so none of
    // these is read-only. Semicolons inside quotes, comments or $$ do not split statements, and a
    // text with nothing but a comment and a semicolon counts as 0 statements.
    const Caso casos[] = {
        {"select * from monedas", 1, true, false, "monedas"},
        {"SELECT * FROM monedas;", 1, true, false, "monedas"},
        {"select * from monedas where mon_codigo = 'x'", 1, true, false, ""},
        {"select count(*) from monedas -- ; delete from monedas", 1, true, false, ""},
        {"select ';delete from x' as t", 1, true, false, ""},
        {"/* update */ select 1", 1, true, false, ""},
        {"select $$; drop table x$$", 1, true, false, ""},
        {"  with t as (select 1) select * from t", 1, true, false, ""},
        {"update monedas set mon_simbolo = 'x'", 1, false, false, ""},
        {"with t as (delete from monedas returning *) select * from t", 1, false, false, ""},
        {"select * into copia from monedas", 1, false, false, ""},
        {"explain analyze delete from monedas", 1, false, false, ""},
        {"select nextval('s')", 1, false, false, ""},
        {"select 1; delete from monedas", 2, false, false, ""},
        {"begin", 1, false, true, ""},
        {"select 1; commit", 2, false, true, ""},
        {"  -- nada\n ; ", 0, false, false, ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.texto);
        const AnalisisSql a = AnalizarSql(caso.texto);
        EXPECT_EQ(a.sentencias, caso.sentencias);
        EXPECT_EQ(a.soloLectura, caso.soloLectura);
        EXPECT_EQ(a.transaccion, caso.transaccion);
        EXPECT_EQ(a.tabla, QString(caso.tabla));
    }
}

// Runs the tool's three entry points under several users, then checks what "Abrir" accepts. The
// log count is followed throughout, because it tells a statement that was run from one that was
// refused beforehand.
TEST_P(SqlGeneral, OnlyAdministratorsWhileALogInIsInForceAndEveryStatementIsLogged)
{
    prueba::crearUsuario(c(), "ADMIN", 1, "X", {{"usr_ind_administrador", "S"}});
    prueba::crearUsuario(c(), "CAJA", 2, "X", {{"usr_ind_administrador", "N"}});
    // Has the administrator mark but an inactive state, so the mark alone must not open the tool.
    prueba::crearUsuario(c(), "EXADMIN", 3, "X",
                         {{"usr_ind_administrador", "S"}, {"usr_estado", "I"}});
    struct Caso {
        bool sesion;
        const char* usuario;
        bool permitido;
    };
    const Caso casos[] = {
        {false, "", true},  // no log-in in force: the one user has every right
        {true, "ADMIN", true},
        {true, "CAJA", false},
        {true, "EXADMIN", false},
        {true, "", false},
    };
    // The running total of log rows expected so far. A refused user adds nothing to it.
    qint64 escritos = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.usuario) + (k.sesion ? " con sesion" : " sin sesion"));
        gb_sesion_iniciada = k.sesion;
        gs_usr_codigo = k.usuario;
        // True just for a Rechazo with the administrators' text. A Rechazo for another reason
        // gives false, and an exception of another type escapes and fails the test, so neither
        // passes for the expected refusal.
        auto rechazado = [](const std::function<void()>& paso) {
            try {
                paso();
            } catch (const Rechazo& e) {
                return e.text() == kSqlSoloAdministradores;
            }
            return false;
        };
        EXPECT_EQ(rechazado([&] { AbrirSqlGeneral(c(), "select * from monedas"); }),
                  !k.permitido);
        EXPECT_EQ(rechazado([&] {
                      // Sets the symbol to itself: it counts as a statement that changes data, and
                      // is logged, without altering what later checks see.
                      EjecutarSqlGeneral(c(), "update monedas set mon_simbolo = mon_simbolo",
                                         [](const QString&) { return true; });
                  }),
                  !k.permitido);
        EXPECT_EQ(rechazado([&] { TablaEmulacionSql(c(), "select * from monedas"); }),
                  !k.permitido);
        if (k.permitido) {
            // Two of the three calls are logged, AbrirSqlGeneral and EjecutarSqlGeneral.
            // TablaEmulacionSql just examines the statement and adds no row.
            escritos += 2;
            // Each run is logged under whoever ran it (nobody, where no log-in is in force).
            EXPECT_EQ(contar("proceso_ejecutado",
                             QString("coalesce(usr_codigo, '') = '%1'").arg(k.usuario)),
                      2);
        }
        EXPECT_EQ(registros(), escritos);
    }
    EXPECT_EQ(contar("monedas"), 1);

    gb_sesion_iniciada = true;
    gs_usr_codigo = "ADMIN";
    // Starts the log afresh so that the counts below refer to "Abrir" alone.
    ejecutar("delete from proceso_ejecutado");
    const ResultadoSql r = AbrirSqlGeneral(c(), "select mon_codigo, mon_descripcion from monedas");
    ASSERT_EQ(r.filas.size(), 1);
    EXPECT_EQ(r.columnas, QStringList({"mon_codigo", "mon_descripcion"}));
    EXPECT_EQ(r.filas[0].str("mon_codigo"), "RD$");
    EXPECT_EQ(registros(), 1);

    // "Abrir" never keeps a change, and a statement without rows is refused there.
    EXPECT_THROW(AbrirSqlGeneral(c(), "update monedas set mon_simbolo = 'X'"), db::Error);
    EXPECT_EQ(contar("monedas", "mon_simbolo = 'X'"), 0);
    EXPECT_THROW(AbrirSqlGeneral(c(), "select 1; delete from monedas"), Rechazo);
    EXPECT_THROW(AbrirSqlGeneral(c(), "commit"), Rechazo);
    EXPECT_EQ(contar("monedas"), 1);
    // The select and the failed update make two. The double statement and the commit were turned
    // away before running and left no row.
    EXPECT_EQ(registros(), 2);
}

// With no log-in in force the tool is open to whoever sits at it. Adding a user to a group is
// enough to make RequiereAcceso turn from false to true, and that very statement must be found in
// the log.
TEST_P(SqlGeneral, WhereNoLogInIsInForceTheToolSwitchesOneOn)
{
    gb_sesion_iniciada = false;
    gs_usr_codigo.clear();
    EXPECT_FALSE(RequiereAcceso(c(), "ODX", "01"));
    // The result is the number of rows affected, here the one inserted.
    EXPECT_EQ(EjecutarSqlGeneral(c(),
                                 "insert into usuarios_grupo (cia_codigo, mod_codigo, usr_codigo,"
                                 " gru_codigo) values ('01', 'ODX', 'ADMIN', 'ADM')",
                                 [](const QString&) { return true; }),
              1);
    EXPECT_TRUE(RequiereAcceso(c(), "ODX", "01"));
    EXPECT_EQ(contar("proceso_ejecutado",
                     "proceso = 'sqlgeneral' and comentario like 'insert into usuarios_grupo%'"),
              1);
}

TEST_P(SqlGeneral, StatementsThatChangeDataRunOnlyAfterAYes)
{
    QStringList preguntas;
    // Builds a callback with a fixed answer. The answer is captured by value, since it must
    // outlive this call, while the questions are collected in the shared list by reference.
    auto responder = [&](bool si) {
        return [&, si](const QString& p) {
            preguntas << p;
            return si;
        };
    };
    const QString sql = "update monedas set mon_simbolo = 'X' where mon_codigo = 'RD$'";
    // A No gives -1, which cannot be mistaken for a statement that ran and affected 0 rows.
    EXPECT_EQ(EjecutarSqlGeneral(c(), sql, responder(false)), -1);
    EXPECT_EQ(contar("monedas", "mon_simbolo = 'X'"), 0);
    EXPECT_EQ(preguntas, QStringList{kSqlPreguntaModifica});

    EXPECT_EQ(EjecutarSqlGeneral(c(), sql, responder(true)), 1);
    EXPECT_EQ(contar("monedas", "mon_simbolo = 'X'"), 1);
    // One row, though the statement was submitted twice: the run that was declined is not logged.
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'sqlgeneral' and tdo_codigo = 'SQL'"), 1);

    // A plain query asks nothing and keeps nothing.
    preguntas.clear();
    // The callback would answer No, so a question asked here by mistake would show up in the list.
    EXPECT_NO_THROW(EjecutarSqlGeneral(c(), "select * from monedas", responder(false)));
    EXPECT_TRUE(preguntas.isEmpty());

    // A failing statement is rolled back, logged with its error, and reported.
    EXPECT_THROW(EjecutarSqlGeneral(c(), "update no_existe set x = 1", responder(true)), db::Error);
    // The confirmed update, the plain select and the failed update make three; the declined one is
    // not among them.
    EXPECT_EQ(registros(), 3);
    // The log comment begins with the statement itself, so the failed one is found by its opening
    // words, and the error text is looked for further on in the same field.
    db::Query q(c(), "select comentario from proceso_ejecutado where comentario like :p");
    q.bind("p", "update no_existe%").open();
    ASSERT_FALSE(q.isEmpty());
    EXPECT_TRUE(q.str("comentario").contains("ERROR: "));
}

// First the statement is turned into a table and its key, then an ordinary dataset on that table
// is given the question. A No must stop the post and a Yes must let it through.
TEST_P(SqlGeneral, TableEmulationEditsOneSystemTableAskingBeforeEachChange)
{
    const TablaEmulacion t = TablaEmulacionSql(c(), "select * from monedas");
    EXPECT_EQ(t.tabla, "monedas");
    EXPECT_EQ(t.clave, QStringList{"mon_codigo"});
    // A filter, an unknown table and a column list are refused, and so is a whole-table select on
    // autorizacion_reimpresion.
    for (const char* malo :
         {"select * from monedas where mon_codigo = 'x'", "select * from no_existe",
          "select mon_codigo from monedas", "select * from autorizacion_reimpresion"})
        EXPECT_THROW(TablaEmulacionSql(c(), malo), Rechazo) << malo;

    db::TableDataset ds(c(), t.tabla, t.clave);
    // The callback captures this flag by reference, so changing it later changes the answer
    // without preparing the dataset again.
    bool si = false;
    PrepararEmulacionTabla(ds, [&](const QString&) { return si; });
    ds.open();
    ds.setValue("mon_simbolo", "RD");
    EXPECT_THROW(ds.post(), db::Error);
    // The refused post leaves the change pending. Cancelling drops it, so that the second attempt
    // starts from the stored row.
    ds.cancel();
    EXPECT_EQ(contar("monedas", "mon_simbolo = 'RD'"), 0);
    si = true;
    ds.setValue("mon_simbolo", "RD");
    ds.post();
    EXPECT_EQ(contar("monedas", "mon_simbolo = 'RD'"), 1);
    // One log row for the accepted change; neither the refused one nor the examination of the
    // statement adds another.
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'sqlgeneral'"), 1);
}

// ---------------------------------------------------------------- the menu opens them all

class MenuPantallas : public prueba::BaseDatos {};
QUIMBO_EN_MOTORES(MenuPantallas);

// Pairs the menu item names with the class of the window each must open. The class is read from
// the window's meta-object, so a screen registered under the wrong name is noticed.
TEST_P(MenuPantallas, EveryScreenOpensFromItsMenuItem)
{
    // Has to come before the first opening, because screens are looked up by class name.
    registrarVentanas();
    QMainWindow ventana;
    auto* area = new QMdiArea;
    // The main window takes ownership of the area, which is why it is created with new and not
    // deleted here.
    ventana.setCentralWidget(area);
    ventana.resize(1000, 700);
    ventana.show();
    EstablecerAreaMDI(area);
    const QList<QPair<QString, QString>> opciones = {
        {"mniAutorizacindeReImpresin1", "TFAutorizacionReImpresionTransacciones"},
        {"ComprobantesFiscales1", "TFdefComprobantesFiscales"},
        {"ClasesdeDocumentos1", "TFdefClasesDocumentos"},
        {"Monedas1", "TFDefMonedas"},
        {"mniVendedores3", "Tfgrupovendedores"},
        {"Vendedores1", "TFdefVendedores"},
        {"CondicionesPago1", "TFdefCondicionesPago"},
        {"Cobradores1", "TFdefCobradores"},
        {"OficialesSupervisoresdeCobros1", "TFdefoficialescobros"},
        {"FormasdePago1", "TFdefFormasPago"},
        {"ProvinciasPueblos1", "TFDefProvinciasSectores"},
        {"ConceptosdeCrditosyDbitos1", "TFdefConceptosDebitosCreditos"},
        {"ClasificaciondeCostosyGastos1", "TFdefClasificacionCostosGastos"},
        {"mniConceptosdeAnulacin1", "Tfdefconceptosanulacion"},
        {"Verificadores1", "TFVerificadores"},
        {"mniOtrasSecuencias1", "TFdefotrassecuencias"},
        {"Ayuda1", "TfdefAyuda"},
        {"SQLGeneral1", "TFProSQLGeneral"},
        {"Backup1", "TFBackup"},
    };
    for (const auto& [opcion, clase] : opciones) {
        SCOPED_TRACE(opcion.toStdString());
        ASSERT_TRUE(EjecutarOpcionMenu(opcion));
        QMdiSubWindow* sub = area->activeSubWindow();
        // Both pointers are asserted because the line that reads the class name dereferences the
        // window and would crash on null.
        ASSERT_NE(sub, nullptr);
        ASSERT_NE(VentanaDeSubventana(sub), nullptr);
        EXPECT_EQ(QString(VentanaDeSubventana(sub)->metaObject()->className()), clase);
    }
    // An empty message log shows that no screen complained while opening; if one did, its last
    // message is printed.
    EXPECT_TRUE((*mensajes)->log().empty()) << (*mensajes)->last().toStdString();

    // F1 opens the viewer over the screen in front.
    ASSERT_NE(AbrirFormularioMDI("TFAyuda"), nullptr);
    auto* visor = qobject_cast<TFAyuda*>(VentanaDeSubventana(area->activeSubWindow()));
    ASSERT_NE(visor, nullptr);
    // Backup1 is the last item of the list, so its screen is the one in front when help opens.
    // Reordering the list changes the key expected here.
    EXPECT_EQ(visor->clave(), "FBACKUP");
    area->closeAllSubWindows();
    // The area dies with the local main window at the end of the test, so the shared pointer to it
    // is cleared first; later tests would otherwise open screens in a destroyed area.
    EstablecerAreaMDI(nullptr);
}

}  // namespace
