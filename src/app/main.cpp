#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QStatusBar>
#include <cstdio>

#include "core/datamodulo.h"
#include "core/esquemas.h"
#include "core/globals.h"
#include "core/schema.h"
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
    datos.DataModuleCreate(schema::Registro::global());
    gs_version = "V" + QString(QUIMBO_VERSION);

    QMainWindow ventana;
    ventana.setObjectName("FMenuPrincipal");
    auto* area = new QMdiArea(&ventana);
    ventana.setCentralWidget(area);
    ventana.setWindowTitle("[ " + gs_loc_descripcion + " ]");
    ventana.statusBar()->addWidget(new QLabel(gs_cia_descripcion));
    ventana.statusBar()->addWidget(new QLabel(gs_loc_descripcion));
    ventana.statusBar()->addWidget(new QLabel(gs_tpi_codigo));
    ventana.statusBar()->addPermanentWidget(new QLabel(gs_version));
    ventana.resize(1024, 700);
    ventana.showMaximized();
    return app.exec();
}
