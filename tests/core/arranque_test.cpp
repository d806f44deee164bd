#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QMouseEvent>
#include <QMdiArea>
#include <QSqlDatabase>
#include <QTest>

#include "core/context/globals.h"
#include "core/database/respaldo.h"
#include "core/schema.h"
#include "core/screens/umenuprincipal.h"
#include "platform/db/damage.h"
#include "platform/db/query.h"
#include "support/fixture.h"

namespace {

// The texts a user may read when start-up stops; never the engine's own words.
void unSoloMensaje(ui::RecordingMessages& m, const QString& comienzo)
{
    ASSERT_EQ(m.log().size(), 1u) << m.texts().join(" | ").toStdString();
    EXPECT_TRUE(m.last().startsWith(comienzo)) << m.last().toStdString();
    for (const char* ingles : {"database", "disk", "full", "space", "readonly", "read-only",
                               "malformed", "transaction", "error"})
        EXPECT_FALSE(m.last().contains(ingles)) << m.last().toStdString();
}

// ---------------------------------------------------------------- start-up, up to date

class ArranqueAlDia : public prueba::BaseDatos {};
QUIMBO_EN_MOTORES(ArranqueAlDia);

// Statements of the schema check of an up-to-date database, on SQLite and on PostgreSQL: what
// the catalogue says of the schema, the record of the last full check, the count of companies.
constexpr qint64 kSentenciasEsquemaAlDia = 3;
// Statements of the full check, with nothing to do: the look at the record that finds it out of
// date (two), the catalogue's reads (four on PostgreSQL; three on SQLite, whose keys come with
// its columns), the views' record, the record of the data corrections made once, the count of
// companies, and on SQLite the full-text tables' list and, for each autonumbered column, the
// check of its counter; then the new record (the catalogue's state, and the delete and the insert
// in a transaction of their own: four).
constexpr qint64 kSentenciasChequeoCompleto[] = {14, 14};
constexpr qint64 kSentenciasPorAutonumeradoSqlite = 6;

// An up-to-date database costs a few statements, whatever the size of the schema: a check that
// reads the catalogue when nothing changed, or that leaves something to do for the next start,
// shows here.
TEST_P(ArranqueAlDia, SchemaCheckOfAnUpToDateDatabaseIsAFewStatements)
{
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        const qint64 antes = c().statementCount();
        datos->ActualizarEsquema(prueba::registroPrograma());
        EXPECT_EQ(c().statementCount() - antes, kSentenciasEsquemaAlDia);
    }
}

// A change of the database's schema made by anything else, or a declaration the database has not
// been checked against, brings the full check back once; it reads the catalogue once, one
// statement per kind, shared by the keys, the tables, the column upgrade, the views and the
// lookup indexes (a step that reads it again, or a table at a time, shows here); what it mends
// is there again, and the next start is cheap again.
TEST_P(ArranqueAlDia, AChangedSchemaOrDeclarationIsCheckedInFullOnce)
{
    qint64 completo = kSentenciasChequeoCompleto[GetParam() == db::Engine::Postgres];
    if (GetParam() == db::Engine::Sqlite)
        for (const schema::Tabla& t : prueba::registroPrograma().tablas())
            for (const schema::Columna& col : t.columnas())
                if (col.autonumerico) completo += kSentenciasPorAutonumeradoSqlite;
    auto sentencias = [this](const schema::Registro& r) {
        const qint64 antes = c().statementCount();
        datos->ActualizarEsquema(r);
        return c().statementCount() - antes;
    };
    auto hayIndice = [this](const QString& nombre) {
        db::Query q(c(), c().dialect().indexNamesSql());
        q.open();
        for (; !q.eof(); q.next())
            if (q.str("nombre").compare(nombre, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    auto hayColumna = [this](const QString& tabla, const QString& columna) {
        return schema::ColumnasExistentes(c()).value(tabla).contains(columna);
    };
    const QString indice = "ix_clientes_cia_codigo_clt_direccion";
    ASSERT_TRUE(hayIndice(indice));
    c().execRaw("drop index " + indice);
    EXPECT_EQ(sentencias(prueba::registroPrograma()), completo + 1);  // the index made again
    EXPECT_TRUE(hayIndice(indice));
    EXPECT_EQ(sentencias(prueba::registroPrograma()), kSentenciasEsquemaAlDia);

    schema::Registro nuevo = prueba::registroPrograma();
    nuevo.tabla("ayuda").col("ayuda_nota_prueba", "varchar(10)");
    ASSERT_FALSE(hayColumna("ayuda", "ayuda_nota_prueba"));
    EXPECT_GT(sentencias(nuevo), completo);
    EXPECT_TRUE(hayColumna("ayuda", "ayuda_nota_prueba"));
    EXPECT_EQ(sentencias(nuevo), kSentenciasEsquemaAlDia);
    // The program's own declarations again: checked in full once, the column left as it is.
    EXPECT_EQ(sentencias(prueba::registroPrograma()), completo);
    EXPECT_EQ(sentencias(prueba::registroPrograma()), kSentenciasEsquemaAlDia);
}

// ---------------------------------------------------------------- start-up that cannot go on

class ArranqueFallido : public prueba::BaseDatos {};
QUIMBO_EN_MOTORES(ArranqueFallido);

TEST_P(ArranqueFallido, ADatabaseThatCannotBeWrittenStopsStartUpWithOneMessage)
{
    // What a read-only file, folder or server account leaves: reads work, the first write fails.
    if (GetParam() == db::Engine::Sqlite) {
        QSqlDatabase h = c().handle();
        h.close();
        h.setConnectOptions("QSQLITE_OPEN_READONLY");
        ASSERT_TRUE(h.open());
    } else {
        c().execRaw("set default_transaction_read_only = on");
    }
    (*mensajes)->clear();
    EXPECT_FALSE(datos->PrepararBaseDatos(prueba::registroPrograma()));
    unSoloMensaje(**mensajes, "No se puede escribir en la base de datos ");
    EXPECT_FALSE(c().isOpen());
}

TEST_P(ArranqueFallido, SchemaFailureAtFirstStartEndsStartUpAndTheNextStartCompletesIt)
{
    reemplazarBase();
    // The disk fills up while the starting data is written.
    schema::Registro registro = prueba::registroPrograma();
    registro.datosIniciales([](db::Connection& c) {
        if (c.dialect().isPostgres())
            throw db::Error("could not extend file \"base/1/2\": No space left on device");
        db::Query q(c, "pragma page_count");
        q.open();
        c.execRaw("pragma max_page_count = " + QString::number(q.integer("page_count")));
        db::Query ins(c, "insert into ayuda (ayuda_nombre, ayuda_detalle) values ('X', :t)");
        ins.bind("t", QString(200000, 'x')).exec();
    });
    datos = std::make_unique<Tfdatamodulo>();
    fdatamodulo = datos.get();
    (*mensajes)->clear();
    EXPECT_FALSE(datos->DataModuleCreate(registro));
    unSoloMensaje(**mensajes, "No se pudo preparar la base de datos ");
    EXPECT_FALSE(datos->principal().isOpen());

    crearDatos();
    EXPECT_EQ(contar("companias"), 1);
    EXPECT_EQ(gs_cia_codigo, "01");
}

// ---------------------------------------------------------------- damaged SQLite files

class ArchivoDaniado : public prueba::Carpeta {
  protected:
    QString archivo() const { return ruta() + "default.db"; }

    // A database made by the program with some data, closed.
    void crearBase()
    {
        Tfdatamodulo d;
        ASSERT_TRUE(d.DataModuleCreate(prueba::registroPrograma()))
            << (*mensajes)->last().toStdString();
        db::Query q(d.principal(), "insert into ayuda (ayuda_nombre, ayuda_detalle) values (:n, :t)");
        for (int i = 0; i < 400; ++i)
            q.bind("n", QString("PANTALLA%1").arg(i)).bind("t", QString(300, QChar('a' + i % 26))).exec();
        (*mensajes)->clear();
    }

    // Random bytes over a few whole pages in the middle of the file (where the catalogue
    // lies) or near its end (rows the start-up never reads), as a failing disk or a stray copy
    // leaves them.
    // `desde`: the first page damaged, counted from 0; -1 for the middle or the end.
    void danarPaginas(const QString& nombre, bool alFinal = false, qint64 desde = -1)
    {
        QFile f(nombre);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 pagina = 4096;
        const qint64 paginas = f.size() / pagina;
        ASSERT_GT(paginas, 20);
        QRandomGenerator azar(14);
        QByteArray basura(4 * pagina, '\0');
        for (char& b : basura) b = static_cast<char>(azar.bounded(256));
        if (desde < 0) desde = alFinal ? paginas - 8 : paginas / 2;
        ASSERT_TRUE(f.seek(desde * pagina));
        ASSERT_EQ(f.write(basura), basura.size());
    }

    enum class Danio { Ninguno, Texto, Cabecera, Medio, Final };

    // The database file afresh, damaged as asked: not a database at all, its header
    // overwritten, or pages of its middle or end.
    void prepararArchivo(Danio danio)
    {
        for (const char* sufijo : {"", "-wal", "-shm"}) QFile::remove(archivo() + sufijo);
        if (danio == Danio::Texto) {
            escribir("default.db", {"Esto no es una base de datos.", "Solo texto."});
            return;
        }
        crearBase();
        if (danio == Danio::Cabecera)
            escribirBytes(0, QByteArray(16, 'X'));
        else if (danio != Danio::Ninguno)
            danarPaginas(archivo(), danio == Danio::Final);
    }

    void escribirBytes(qint64 donde, const QByteArray& bytes)
    {
        QFile f(archivo());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(donde));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QByteArray leer(const QString& nombre)
    {
        QFile f(nombre);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(ArchivoDaniado, StartUpRefusesADamagedFileWithOneMessageNamingIt)
{
    for (const Danio danio : {Danio::Texto, Danio::Cabecera, Danio::Medio, Danio::Final}) {
        SCOPED_TRACE(static_cast<int>(danio));
        prepararArchivo(danio);
        Tfdatamodulo d;
        (*mensajes)->clear();
        EXPECT_FALSE(d.DataModuleCreate(prueba::registroPrograma()));
        ASSERT_EQ((*mensajes)->log().size(), 1u) << (*mensajes)->texts().join(" | ").toStdString();
        EXPECT_TRUE((*mensajes)->last().endsWith(db::damageMessage(archivo())))
            << (*mensajes)->last().toStdString();
        EXPECT_FALSE(d.principal().isOpen());
    }
    EXPECT_TRUE(db::damageMessage("/x/default.db").contains("/x/default.db"));
    EXPECT_TRUE(db::damageMessage("/x/default.db").contains("copia de seguridad"));
}

// The program's start leaves the check for after its first paint: the same files are refused
// with the same one message, by the creation when the start reads the damage, else by the
// check it left, which finds the rest.
TEST_F(ArchivoDaniado, TheDeferredCheckRefusesTheSameFilesWithTheSameMessage)
{
    for (const Danio danio :
         {Danio::Ninguno, Danio::Texto, Danio::Cabecera, Danio::Medio, Danio::Final}) {
        SCOPED_TRACE(static_cast<int>(danio));
        prepararArchivo(danio);
        Tfdatamodulo d;
        (*mensajes)->clear();
        const bool creado =
            d.DataModuleCreate(prueba::registroPrograma(), Tfdatamodulo::RevisionDanio::Diferida);
        if (danio == Danio::Final) {
            // Rows the start never reads: only the check finds them.
            ASSERT_TRUE(creado);
            EXPECT_TRUE((*mensajes)->log().empty());
        }
        EXPECT_EQ(d.RevisionDanioPendiente(), creado);
        const bool revisado = creado && d.RevisarDanioPendiente();
        EXPECT_FALSE(d.RevisionDanioPendiente());
        if (danio == Danio::Ninguno) {
            EXPECT_TRUE(revisado);
            EXPECT_TRUE((*mensajes)->log().empty());
            EXPECT_TRUE(d.principal().isOpen());
            continue;
        }
        EXPECT_FALSE(revisado);
        ASSERT_EQ((*mensajes)->log().size(), 1u) << (*mensajes)->texts().join(" | ").toStdString();
        EXPECT_TRUE((*mensajes)->last().endsWith(db::damageMessage(archivo())))
            << (*mensajes)->last().toStdString();
        EXPECT_FALSE(d.principal().isOpen());
    }
}

// The main window of a start that left the check for later: the user's first input, arriving
// before the check ran, waits for it; on a damaged file that input is dropped, the one message
// shown, the window put away and no screen opens, not even at its activation. On a sound file
// the input goes on and the check is not run again.
TEST_F(ArchivoDaniado, TheUsersFirstInputWaitsForTheDeferredCheck)
{
    class Ventana : public TFMenuPrincipal {
      public:
        QStringList abiertas;
        int clics = 0;

      protected:
        void AbrirVentana(const QString& clase) override { abiertas << clase; }
        void AbrirVentanaPuntoVenta() override { abiertas << "TFProPuntoVenta"; }
        void mousePressEvent(QMouseEvent* e) override
        {
            ++clics;
            TFMenuPrincipal::mousePressEvent(e);
        }
    };
    for (const bool daniado : {false, true}) {
        SCOPED_TRACE(daniado);
        prepararArchivo(daniado ? Danio::Final : Danio::Ninguno);
        Tfdatamodulo d;
        fdatamodulo = &d;
        ASSERT_TRUE(
            d.DataModuleCreate(prueba::registroPrograma(), Tfdatamodulo::RevisionDanio::Diferida));
        {
            Ventana v;
            ASSERT_TRUE(v.FormCreate());
            ASSERT_TRUE(d.RevisionDanioPendiente());
            (*mensajes)->clear();
            QMouseEvent clic(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                             Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&v, &clic);
            EXPECT_FALSE(d.RevisionDanioPendiente());
            EXPECT_EQ(v.clics, daniado ? 0 : 1);
            EXPECT_EQ(d.principal().isOpen(), !daniado);
            EXPECT_EQ((*mensajes)->log().size(), daniado ? 1u : 0u)
                << (*mensajes)->texts().join(" | ").toStdString();
            if (daniado) {
                EXPECT_TRUE((*mensajes)->last().endsWith(db::damageMessage(archivo())))
                    << (*mensajes)->last().toStdString();
                EXPECT_TRUE(v.isHidden());
                v.FormActivate();
                EXPECT_TRUE(v.abiertas.isEmpty());
                EXPECT_TRUE(v.mdiArea->subWindowList().isEmpty());
                EXPECT_EQ((*mensajes)->log().size(), 1u);
            }
            QCoreApplication::sendEvent(&v, &clic);
            EXPECT_EQ(v.clics, daniado ? 1 : 2);
        }
        gb_cerrando_aplicacion = false;
        fdatamodulo = nullptr;
    }
}

// Left for the first paint when nothing comes earlier: it has run once the window has painted.
TEST_F(ArchivoDaniado, TheDeferredCheckRunsOnceTheMainWindowHasPainted)
{
    crearBase();
    Tfdatamodulo d;
    fdatamodulo = &d;
    ASSERT_TRUE(
        d.DataModuleCreate(prueba::registroPrograma(), Tfdatamodulo::RevisionDanio::Diferida));
    {
        TFMenuPrincipal v;
        ASSERT_TRUE(v.FormCreate());
        EXPECT_TRUE(d.RevisionDanioPendiente());
        v.show();
        EXPECT_TRUE(QTest::qWaitFor([&d] { return !d.RevisionDanioPendiente(); }, 5000));
        EXPECT_TRUE(d.principal().isOpen());
    }
    fdatamodulo = nullptr;
}

TEST_F(ArchivoDaniado, WorkOnADamagedFileStopsWithTheDamageMessage)
{
    crearBase();
    // Where a table lies moves as the schema grows: damage the pages from the root of one the
    // loop below reads and writes.
    qint64 raiz = 0;
    {
        db::Connection l("prueba_raiz");
        l.open(db::ConnectionParams::parse("QSQLITE;database=" + archivo()));
        db::Query q(l, "select rootpage from sqlite_master where type = 'table' and name = 'ayuda'");
        q.open();
        ASSERT_FALSE(q.isEmpty());
        raiz = q.integer("rootpage");
        l.close();
    }
    ASSERT_GT(raiz, 1);
    danarPaginas(archivo(), false, raiz - 1);
    // Opened behind the start-up's back, as a file damaged while the program runs is met:
    // whichever statement first reads a damaged page stops with the one message.
    db::Connection c("prueba_daniada");
    QString mensaje;
    try {
        c.open(db::ConnectionParams::parse("QSQLITE;database=" + archivo()));
        // Every table read whole and along its key and each index (the damaged pages may hold
        // any of them, as the schema grows), one help row written per table, numbered: names
        // cut short could repeat and stop the walk on the help table's key, not on the damage.
        int n = 0;
        for (const schema::Tabla& t : prueba::registroPrograma().tablas()) {
            QStringList ordenes;
            if (!t.clave().isEmpty()) ordenes << t.clave().join(", ");
            for (const auto& i : t.indices()) ordenes << i.columnas.join(", ");
            db::Query q(c, "select * from " + t.nombre());
            q.open();
            for (const QString& orden : ordenes) {
                db::Query o(c, "select * from " + t.nombre() + " order by " + orden);
                o.open();
            }
            db::Query ins(c, "insert into ayuda (ayuda_nombre) values (:n)");
            ins.bind("n", QString("N%1").arg(++n)).exec();
        }
    } catch (const db::DamageError& e) {
        mensaje = e.text();
    }
    EXPECT_EQ(mensaje, db::damageMessage(archivo()));
}

TEST_F(ArchivoDaniado, TheStartUpCheckFitsTheStartOfASmallDatabase)
{
    crearBase();
    db::Connection c("prueba_sana");
    c.open(db::ConnectionParams::parse("QSQLITE;database=" + archivo()));
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_NO_THROW(db::checkIntegrity(c));
    EXPECT_LT(reloj.elapsed(), 1000);
}

TEST_F(ArchivoDaniado, BackupNeverReplacesAGoodCopyWithADamagedOne)
{
    crearBase();
    const QString copia = ruta() + "backup/quimbo.bak";
    Tfdatamodulo d;
    ASSERT_TRUE(d.DataModuleCreate(prueba::registroPrograma()));
    RespaldarBaseDatos(d.principal(), copia);
    const QByteArray buena = leer(copia);
    ASSERT_FALSE(buena.isEmpty());

    // The file goes bad under the running program, whose cache may still hold good pages.
    danarPaginas(archivo());
    try {
        RespaldarBaseDatos(d.principal(), copia);
        FAIL() << "a damaged database was copied";
    } catch (const db::DamageError& e) {
        EXPECT_EQ(e.text(), db::damageMessage(archivo()));
    }
    EXPECT_EQ(leer(copia), buena);
    EXPECT_FALSE(QFile::exists(copia + ".tmp"));
}

}  // namespace
