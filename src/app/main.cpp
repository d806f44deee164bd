#include <QApplication>
#include <QDir>
#include <QScreen>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "core/context/archivosconexion.h"
#include "core/context/datamodulo.h"
#include "core/screens/dialogoscompartidos.h"
#include "core/database/esquemas.h"
#include "core/context/globals.h"
#include "core/schema.h"
#include "core/screens/umenuprincipal.h"
#include "core/screens/ventanas.h"
#include "core/context/errores.h"
#include "platform/db/connection.h"
#include "platform/ui/keyfilter.h"
#include "platform/system/bitacora.h"
#include "platform/system/system.h"
#include "platform/ui/aplicacion.h"
#include "platform/ui/messageboxes.h"

namespace {

bool hayPantalla()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

constexpr const char* kEscribirConexion = "--escribir-conexion";
constexpr const char* kEscribirLogin = "--escribir-login";

void decir(const QString& texto)
{
    std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
}

// The values come from standard input, one per line, or are asked for on the terminal; never
// from the command line, where every user of the machine could read the password.
bool pedir(const QString& pregunta, bool oculto, QString& valor)
{
    if (sys::readConsoleLine(pregunta + ": ", oculto, valor)) return true;
    decir("quimbo: faltan valores en la entrada (" + pregunta + ").");
    return false;
}

bool pedirClave(QString& clave)
{
    if (!pedir("Clave", true, clave)) return false;
    if (!sys::stdinIsTerminal()) return true;
    QString otra;
    if (!pedir("Repita la clave", true, otra)) return false;
    if (otra == clave) return true;
    decir("quimbo: las dos claves no coinciden; no se escribió nada.");
    return false;
}

// Writes "quimbossl.txt" or "login.pwd" in the base folder with the program's scrambling.
int escribirArchivo(const char* opcion)
{
    gs_ruta = Tfdatamodulo::RutaBase(sys::programFolder());
    QString archivo;
    try {
        if (std::strcmp(opcion, kEscribirConexion) == 0) {
            conexion::DatosConexion d;
            if (!pedir("Servidor", false, d.servidor) || !pedir("Instancia", false, d.instancia) ||
                !pedir("Base de datos", false, d.base) || !pedir("Usuario", false, d.usuario) ||
                !pedirClave(d.clave))
                return 1;
            archivo = gs_ruta + "quimbossl.txt";
            conexion::EscribirArchivoConexion(archivo, d);
        } else {
            QString usuario;
            QString clave;
            if (!pedir("Usuario", false, usuario) || !pedirClave(clave)) return 1;
            archivo = gs_ruta + "login.pwd";
            conexion::EscribirArchivoLogin(archivo, usuario, clave);
        }
    } catch (const Rechazo& e) {
        decir("quimbo: " + e.text());
        return 1;
    }
    std::printf("%s\n", ("Se escribió " + QDir::toNativeSeparators(archivo)).toLocal8Bit().constData());
    return 0;
}

}  // namespace

// Start-up order: the data module, the main window (whose creation logs the user in and makes
// the selections), then the message loop; the file's damage check and the shared dialogs other
// modules use without creating them follow the main window's first paint.
int main(int argc, char** argv)
{
    // A file-size limit of the process makes a write fail (and the screen say so) instead of
    // ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc == 2 && (std::strcmp(argv[1], kEscribirConexion) == 0 ||
                      std::strcmp(argv[1], kEscribirLogin) == 0)) {
        QCoreApplication app(argc, argv);
        return escribirArchivo(argv[1]);
    }
    if (!hayPantalla()) {
        std::fprintf(stderr,
                     "quimbo: no hay una pantalla gráfica (DISPLAY no está definido).\n"
                     "Inicie el programa dentro de una sesión gráfica, o bajo Xvfb:\n"
                     "    xvfb-run -a %s\n",
                     argv[0]);
        return 2;
    }
    // An exception escaping a screen's handler is shown, and the program carries on.
    ui::Aplicacion app(argc, argv);
    // The log the failure messages point at, in the base folder's files folder.
    sys::InstalarBitacora(Tfdatamodulo::RutaBase(sys::programFolder()) + "files/" +
                          sys::kArchivoBitacora);
    QApplication::setApplicationName("quimbo");
    QApplication::setApplicationVersion(QUIMBO_VERSION);
    if (!ui::instalarTraduccionesQt())
        qWarning("Sin las traducciones de Qt (qtbase_es): sus diálogos quedan en inglés.");
    ui::setMessages(std::make_shared<ui::MessageBoxes>());
    ui::KeyFilter::install();

    registrarEsquemas(schema::Registro::global());
    registrarVentanas();
    Tfdatamodulo datos;
    fdatamodulo = &datos;
    // The companies, locations and inventory types are read once for the whole start.
    Tfdatamodulo::Arranque arranque(datos);
    // Without a database it can work on the program cannot go on; the reason has been shown
    // once already. The file's damage check, which reads all of it, waits for the main window's
    // first paint (and comes no later than the user's first input or any screen).
    if (!datos.DataModuleCreate(schema::Registro::global(), Tfdatamodulo::RevisionDanio::Diferida))
        return 1;

    TFMenuPrincipal ventana;
    // A database refused while the window was being made has been closed.
    if (!ventana.FormCreate()) return datos.principal().isOpen() ? 0 : 1;
    arranque.terminar();
    CrearDialogosCompartidosTrasPintar(&ventana);

    // Sized to the screen as well, for desktops that do not maximise by themselves.
    if (const QScreen* pantalla = ventana.screen())
        ventana.setGeometry(pantalla->availableGeometry());
    ventana.showMaximized();
    return app.exec();
}
