#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace actualizador {

struct ResultadoDescarga {
    bool ok = false;
    int estadoHttp = 0;  // 0 when no answer came
    bool cancelado = false;
    bool tiempoAgotado = false;
    QString error;
};

// Downloads url into archivo (through archivo + ".part", renamed when complete) while the event
// loop keeps running, so the windows repaint. Gives up after limiteSegundos. With a parent it
// shows a modal progress box with a cancel button.
ResultadoDescarga Descargar(const QUrl& url, const QString& archivo, int limiteSegundos,
                            QWidget* padre = nullptr);

// Where the update goes; empty members take the defaults.
struct OpcionesDescarga {
    QString carpeta;            // the user's downloads folder
    QString programaInstalado;  // the running program file
    // Starts the script without waiting for it; the default runs it with /bin/sh.
    std::function<bool(const QString& guion)> lanzarGuion;
};

// The download button of the main window ("Descargar quimbo"): asks twice, downloads the zip of
// the current version and its signature from the server of the settings, verifies the signature
// before anything is unpacked, starts the replacement script and then calls cerrarAplicacion.
// Any refusal or failure leaves the program open.
void DescargarQuimbo(QWidget* padre, const std::function<void()>& cerrarAplicacion,
                     const OpcionesDescarga& opciones = {});

}  // namespace actualizador
