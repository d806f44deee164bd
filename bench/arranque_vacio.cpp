// The bare side of bench_arranque: a program of its own that links Qt alone, so its start loads
// none of ours. It builds a main window with the menus written down by the program's first start
// (lines "depth<TAB>kind<TAB>text<TAB>shortcut"; kind "m" a submenu whose entries follow one level
// deeper, "-" a separator, "a" an entry), shows it maximised and, at its first paint, prints
// "pintado" and ends.
//
//   arranque_vacio menus.txt
//
// Built as arranque_vacio_conexion, it first opens one PostgreSQL connection through Qt's
// driver, as the program opens its own, with the parameters "host port database user password"
// given after the menus, and runs one statement on it.
//
//   arranque_vacio_conexion menus.txt host port database user password
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTextStream>
#ifdef QUIMBO_VACIO_CONEXION
#include <QSqlDatabase>
#include <QSqlQuery>
#endif
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class PintadoVacio : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !hecho_) {
            hecho_ = true;
            std::printf("pintado\n");
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(o, e);
    }

  private:
    bool hecho_ = false;
};

void leerMenusVacio(QMenuBar* barra, const QString& archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    QTextStream s(&f);
    std::vector<QMenu*> abiertos;  // the menu taking the entries of each depth; none at 0
    while (!s.atEnd()) {
        const QStringList partes = s.readLine().split('\t');
        if (partes.size() < 4) continue;
        const size_t nivel = static_cast<size_t>(std::max(0, partes[0].toInt()));
        QMenu* dentro = nivel == 0 ? nullptr : nivel < abiertos.size() ? abiertos[nivel] : nullptr;
        if (nivel > 0 && !dentro) continue;
        abiertos.resize(nivel + 2, nullptr);
        if (partes[1] == "m") {
            abiertos[nivel + 1] = dentro ? dentro->addMenu(partes[2]) : barra->addMenu(partes[2]);
        } else if (partes[1] == "-") {
            if (dentro) dentro->addSeparator();
        } else {
            QAction* a = dentro ? dentro->addAction(partes[2]) : barra->addAction(partes[2]);
            if (!partes[3].isEmpty()) a->setShortcut(QKeySequence(partes[3]));
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
#ifdef QUIMBO_VACIO_CONEXION
    if (argc < 7) return 2;
    QSqlDatabase bd = QSqlDatabase::addDatabase("QPSQL");
    bd.setHostName(QString::fromLocal8Bit(argv[2]));
    bd.setPort(QString::fromLocal8Bit(argv[3]).toInt());
    bd.setDatabaseName(QString::fromLocal8Bit(argv[4]));
    bd.setUserName(QString::fromLocal8Bit(argv[5]));
    bd.setPassword(QString::fromLocal8Bit(argv[6]));
    if (!bd.open()) {
        std::fprintf(stderr, "arranque_vacio_conexion: sin conexión\n");
        return 1;
    }
    QSqlQuery q(bd);
    if (!q.exec("select 1")) return 1;
#endif
    QMainWindow ventana;
    if (argc >= 2) leerMenusVacio(ventana.menuBar(), QString::fromLocal8Bit(argv[1]));
    PintadoVacio pintar;
    ventana.installEventFilter(&pintar);
    if (const QScreen* pantalla = ventana.screen()) ventana.setGeometry(pantalla->availableGeometry());
    ventana.showMaximized();
    return app.exec();
}
