#include <QApplication>
#include <QScreen>
#include <cstdio>

#include "core/datamodulo.h"
#include "core/dialogoscompartidos.h"
#include "core/esquemas.h"
#include "core/globals.h"
#include "core/schema.h"
#include "core/umenuprincipal.h"
#include "core/ventanas.h"
#include "platform/ui/keyfilter.h"
#include "platform/ui/messageboxes.h"

namespace {

bool hayPantalla()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

}  // namespace

// Start-up order: the data module, the main window (whose creation logs the user in and makes
// the selections), the shared dialogs other modules use without creating them, then the
// message loop.
int main(int argc, char** argv)
{
    if (!hayPantalla()) {
        std::fprintf(stderr,
                     "quimbo: no hay una pantalla gráfica (DISPLAY no está definido).\n"
                     "Inicie el programa dentro de una sesión gráfica, o bajo Xvfb:\n"
                     "    xvfb-run -a %s\n",
                     argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("quimbo");
    QApplication::setApplicationVersion(QUIMBO_VERSION);
    ui::setMessages(std::make_shared<ui::MessageBoxes>());
    ui::KeyFilter::install();

    registrarEsquemas(schema::Registro::global());
    registrarVentanas();
    Tfdatamodulo datos;
    fdatamodulo = &datos;
    // Without a database it can work on the program cannot go on; the reason has been shown
    // once already.
    if (!datos.DataModuleCreate(schema::Registro::global())) return 1;

    TFMenuPrincipal ventana;
    if (!ventana.FormCreate()) return 0;
    CrearDialogosCompartidos(&ventana);

    // Sized to the screen as well, for desktops that do not maximise by themselves.
    if (const QScreen* pantalla = ventana.screen())
        ventana.setGeometry(pantalla->availableGeometry());
    ventana.showMaximized();
    return app.exec();
}
