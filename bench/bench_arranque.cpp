// Start-up: the program from its launch to the first paint of its main window, beside a bare Qt
// main window with the same menus, a separate program linked with Qt alone (arranque_vacio)
// launched the same way; both offscreen, each start a process of
// its own, on SQLite and (QUIMBO_PG_DSN set, as scripts/pg-cluster does) on PostgreSQL. On
// PostgreSQL also beside the bare window that first opens one connection to the same server
// through Qt's driver and runs one statement (arranque_vacio_conexion), as the program's start
// does before anything of its own.
//
//   build/bench/bench_arranque [--arranques=N]                      # SQLite
//   scripts/pg-cluster build/bench/bench_arranque [--arranques=N]   # and PostgreSQL
//
// N starts of each kind (15 when not given; a bare number is read the same way). Other options,
// such as those scripts/bench passes to every benchmark (--benchmark_repetitions=5), are not
// this program's and are ignored.
// The database is made by a first start that is not counted; every counted start finds it up to
// date, as a workstation does on any day but the first. The two kinds of start alternate, so the
// machine's load weighs on both alike; the medians are compared.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/context/datamodulo.h"
#include "core/screens/dialogoscompartidos.h"
#include "core/database/esquemas.h"
#include "core/context/globals.h"
#include "core/schema.h"
#include "core/screens/umenuprincipal.h"
#include "core/screens/ventanas.h"
#include "platform/db/connection.h"
#include "platform/system/system.h"
#include "platform/ui/aplicacion.h"
#include "platform/ui/keyfilter.h"
#include "platform/ui/messages.h"

namespace {

constexpr const char* kHijo = "--hijo";
constexpr const char* kPintado = "pintado";

// Says on standard output that the window painted once, then ends the process.
class AlPintar : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !hecho_) {
            hecho_ = true;
            std::printf("%s\n", kPintado);
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(o, e);
    }

  private:
    bool hecho_ = false;
};

// The menu bar as lines "depth<TAB>kind<TAB>text<TAB>shortcut", kind "m" for a submenu (its
// entries follow one level deeper), "-" for a separator, "a" for an entry.
void escribirMenus(const QList<QAction*>& acciones, int nivel, QTextStream& s)
{
    for (QAction* a : acciones) {
        const QString clase = a->menu() ? "m" : a->isSeparator() ? "-" : "a";
        s << nivel << '\t' << clase << '\t' << a->text() << '\t' << a->shortcut().toString()
          << '\n';
        if (a->menu()) escribirMenus(a->menu()->actions(), nivel + 1, s);
    }
}

void mostrar(QWidget& w)
{
    if (const QScreen* pantalla = w.screen()) w.setGeometry(pantalla->availableGeometry());
    w.showMaximized();
}

// One start of the program as its main() does it, to the first paint; menus, when given, receives
// the main window's menus.
int hijoPrograma(int argc, char** argv, const QString& menus)
{
    ui::Aplicacion app(argc, argv);
    auto mensajes = std::make_shared<ui::RecordingMessages>();
    ui::setMessages(mensajes);
    ui::KeyFilter::install();
    registrarEsquemas(schema::Registro::global());
    registrarVentanas();
    Tfdatamodulo datos;
    fdatamodulo = &datos;
    Tfdatamodulo::Arranque arranque(datos);
    if (!datos.DataModuleCreate(schema::Registro::global(),
                                Tfdatamodulo::RevisionDanio::Diferida)) {
        std::fprintf(stderr, "arranque: %s\n", qPrintable(mensajes->texts().join(" | ")));
        return 1;
    }
    TFMenuPrincipal ventana;
    if (!ventana.FormCreate()) {
        std::fprintf(stderr, "arranque: %s\n", qPrintable(mensajes->texts().join(" | ")));
        return 1;
    }
    arranque.terminar();
    CrearDialogosCompartidosTrasPintar(&ventana);
    if (!menus.isEmpty()) {
        QFile f(menus);
        if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
            QTextStream s(&f);
            escribirMenus(ventana.menuBar()->actions(), 0, s);
        }
    }
    AlPintar pintar;
    ventana.installEventFilter(&pintar);
    mostrar(ventana);
    const int r = app.exec();
    fdatamodulo = nullptr;
    return r;
}

// Milliseconds from launching the child to its first paint; negative when it failed.
double arrancar(const QString& programa, const QStringList& argumentos,
                const QProcessEnvironment& entorno)
{
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer reloj;
    reloj.start();
    p.start(programa, argumentos);
    QByteArray salida;
    double ms = -1;
    while (p.waitForReadyRead(120000)) {
        salida += p.readAllStandardOutput();
        if (salida.contains(kPintado)) {
            ms = double(reloj.nsecsElapsed()) / 1e6;
            break;
        }
    }
    // The time is taken; the child's own way out (which may ask about open work) is not measured.
    p.kill();
    p.waitForFinished(10000);
    return ms;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A base folder for the engine: SQLite's file in it, or a PostgreSQL schema of its own named in
// its belmoro.txt (dropped at the end).
struct Base {
    QTemporaryDir carpeta;
    QString esquemaPg;

    explicit Base(bool postgres)
    {
        if (!postgres) return;
        const auto p =
            db::ConnectionParams::parsePostgresDsn(qEnvironmentVariable("QUIMBO_PG_DSN"));
        esquemaPg = QString("arranque_%1").arg(QRandomGenerator::global()->generate() % 1000000);
        db::Connection admin("bench_admin");
        admin.open(p);
        admin.execRaw("create schema " + esquemaPg);
        sys::writeLines(sys::withSlash(carpeta.path()) + "belmoro.txt",
                        {QString("QPSQL;host=%1;port=%2;dbname=%3;user=%4;password=%5;schema=%6")
                             .arg(p.host)
                             .arg(p.port)
                             .arg(p.database, p.user, p.password, esquemaPg)});
    }
    ~Base()
    {
        if (esquemaPg.isEmpty()) return;
        db::Connection admin("bench_admin");
        admin.open(db::ConnectionParams::parsePostgresDsn(qEnvironmentVariable("QUIMBO_PG_DSN")));
        admin.execRaw("drop schema " + esquemaPg + " cascade");
    }
};

int medir(int argc, char** argv, int veces)
{
    QCoreApplication app(argc, argv);
    const QString yo = QCoreApplication::applicationFilePath();
    // The bare side is a separate program beside this one, linked with Qt alone.
    const QString vacio = QCoreApplication::applicationDirPath() + "/arranque_vacio";
    // On PostgreSQL, also beside the bare window that opens one connection first.
    const QString vacioConexion =
        QCoreApplication::applicationDirPath() + "/arranque_vacio_conexion";
    std::vector<bool> motores{false};
    if (!qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN")) motores.push_back(true);

    std::printf("%-12s %8s %14s %14s %16s %18s %22s\n", "motor", "arranques", "desnudo ms",
                "quimbo ms", "desnudo/quimbo", "desnudo+conexión ms", "desnudo+conexión/quimbo");
    int fallos = 0;
    for (const bool postgres : motores) {
        Base base(postgres);
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert("BELMORO_HOME", base.carpeta.path());
        entorno.insert("QT_QPA_PLATFORM", "offscreen");
        const QString menus = sys::withSlash(base.carpeta.path()) + "menus.txt";
        // The first start makes the database and writes the menus down; not counted.
        if (arrancar(yo, {kHijo, "programa", menus}, entorno) < 0) {
            std::fprintf(stderr, "arranque: el primer arranque no llegó a pintar la ventana\n");
            ++fallos;
            continue;
        }
        // A workstation's program closes its database when it ends, folding the write-ahead log
        // into the file. The first start was killed after its paint instead: its log is folded in
        // here, or every counted start would read the whole of it again.
        if (!postgres) {
            db::ConnectionParams p;
            p.engine = db::Engine::Sqlite;
            p.database = sys::withSlash(base.carpeta.path()) + "default.db";
            db::Connection cierre("bench_cierre");
            cierre.open(p);
            cierre.execRaw("pragma wal_checkpoint(truncate)");
        }
        QStringList conexion{menus};
        if (postgres) {
            const auto p =
                db::ConnectionParams::parsePostgresDsn(qEnvironmentVariable("QUIMBO_PG_DSN"));
            conexion << p.host << QString::number(p.port) << p.database << p.user << p.password;
        }
        std::vector<double> programa, desnudo, conConexion;
        for (int i = 0; i < veces; ++i) {
            const double d = arrancar(vacio, {menus}, entorno);
            const double c = postgres ? arrancar(vacioConexion, conexion, entorno) : 0;
            const double q = arrancar(yo, {kHijo, "programa"}, entorno);
            if (d < 0 || c < 0 || q < 0) {
                ++fallos;
                continue;
            }
            desnudo.push_back(d);
            conConexion.push_back(c);
            programa.push_back(q);
        }
        const double md = mediana(desnudo), mq = mediana(programa), mc = mediana(conConexion);
        std::printf("%-12s %8zu %14.1f %14.1f %16.2f", postgres ? "PostgreSQL" : "SQLite",
                    programa.size(), md, mq, mq > 0 ? md / mq : 0.0);
        if (postgres)
            std::printf(" %18.1f %22.2f", mc, mq > 0 ? mc / mq : 0.0);
        std::printf("\n");
    }
    return fallos == 0 ? 0 : 1;
}

}  // namespace

// The number of starts: "--arranques=N" or a bare number; anything else is left alone. A
// number that does not read as a positive count stops the run rather than measuring one start.
int arranquesPedidos(int argc, char** argv)
{
    int veces = 15;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        QString valor;
        if (a.startsWith("--arranques=")) valor = a.mid(12);
        else if (!a.isEmpty() && a.at(0).isDigit()) valor = a;
        else continue;
        bool ok = false;
        veces = valor.toInt(&ok);
        if (!ok || veces < 1) {
            std::fprintf(stderr, "arranque: número de arranques no válido: %s\n", argv[i]);
            return -1;
        }
    }
    return veces;
}

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], kHijo) == 0) {
        const QString menus = argc >= 4 ? QString::fromLocal8Bit(argv[3]) : QString();
        return hijoPrograma(argc, argv, menus);
    }
    const int veces = arranquesPedidos(argc, argv);
    if (veces < 1) return 2;
    std::printf("%d arranques de cada clase\n", veces);
    return medir(argc, argv, veces);
}
