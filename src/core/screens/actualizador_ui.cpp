/*
 * Fetches a file over HTTP while the windows keep repainting, and builds the program's replacement
 * on top of that. DescargarQuimbo is a chain of steps, each able to stop it: questions, settings,
 * zip, signature, verification, script, shutdown. Descargar reports through ResultadoDescarga, so
 * its caller can tell a user's cancel from a failed transfer and read the HTTP status.
 * Verification has to stay ahead of writing and starting the script.
 */
#include "core/screens/actualizador_ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QTimer>

#include "core/menu/actualizador.h"
#include "core/context/configuracion.h"
#include "platform/ui/messages.h"

namespace actualizador {

namespace {

const char* const kMensajeFallo =
    "Oups!!! En estos momentos no podemos hacer la descaga de QUIMBO. Por favor, revise su "
    "conexión a internet o que Chrome este instalado en su equipo.";

// Seconds without a byte before a transfer counts as stalled, inside the overall limit.
constexpr int kInactividadMaxima = 60;

void borrar(const QString& archivo) {
    if (QFile::exists(archivo)) QFile::remove(archivo);
}

}  // namespace

// Blocks its caller in a nested event loop, so other slots of the program can run before it
// returns. The lambdas capture locals by reference, which works because the function waits for the
// transfer to end.
ResultadoDescarga Descargar(const QUrl& url, const QString& archivo, int limiteSegundos,
                            QWidget* padre) {
    ResultadoDescarga r;
    const QString parcial = archivo + ".part";
    QFile salida(parcial);
    if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        r.error = salida.errorString();
        return r;
    }

    QNetworkAccessManager red;
    QNetworkRequest peticion(url);
    // The shorter of the two limits applies: 30 seconds gives 30000 ms, 600 gives 60000 ms.
    peticion.setTransferTimeout(qMin(limiteSegundos, kInactividadMaxima) * 1000);
    QNetworkReply* respuesta = red.get(peticion);

    QEventLoop espera;
    QTimer limite;
    limite.setSingleShot(true);
    // abort() makes the reply emit finished, which ends the wait below. The flag records that the
    // time limit, not the user, caused it.
    QObject::connect(&limite, &QTimer::timeout, respuesta, [&] {
        r.tiempoAgotado = true;
        respuesta->abort();
    });
    // Writes each piece as it arrives, so a large zip is not held in memory.
    QObject::connect(respuesta, &QNetworkReply::readyRead, respuesta,
                     [&] { salida.write(respuesta->readAll()); });
    QObject::connect(respuesta, &QNetworkReply::finished, &espera, &QEventLoop::quit);

    // The parent owns the box and may destroy it while the loop runs; the QPointer then turns
    // null.
    QPointer<QProgressDialog> progreso;
    if (padre) {
        progreso =
            new QProgressDialog("Descargando " + url.fileName() + "...", "Cancelar", 0, 0, padre);
        progreso->setWindowTitle("Descargar quimbo");
        progreso->setWindowModality(Qt::WindowModal);
        progreso->setMinimumDuration(0);
        progreso->show();
        QObject::connect(respuesta, &QNetworkReply::downloadProgress, progreso,
                         [progreso](qint64 recibido, qint64 total) {
                             // An unknown size arrives as -1 and leaves the 0 to 0 range, shown as
                             // a busy bar. Otherwise 50 of 200 bytes gives 25.
                             if (total > 0) {
                                 progreso->setMaximum(100);
                                 progreso->setValue(static_cast<int>(recibido * 100 / total));
                             }
                         });
        QObject::connect(progreso, &QProgressDialog::canceled, respuesta, [&] {
            r.cancelado = true;
            respuesta->abort();
        });
    }

    limite.start(limiteSegundos * 1000);
    // A reply already finished would not emit the signal again, and the loop would have nothing to
    // end it.
    if (!respuesta->isFinished()) espera.exec();
    limite.stop();
    if (progreso) {
        // Cut first, so that a canceled signal during removal cannot mark a finished transfer as
        // cancelled.
        QObject::disconnect(progreso, nullptr, respuesta, nullptr);
        delete progreso;
    }

    // Picks up bytes still buffered; an aborted reply is already closed.
    if (respuesta->isOpen()) salida.write(respuesta->readAll());
    salida.close();
    r.estadoHttp = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (respuesta->error() == QNetworkReply::NoError && !r.tiempoAgotado && !r.cancelado) {
        // QFile::rename does not overwrite, so the old file goes first, and only once the new one
        // is complete.
        borrar(archivo);
        r.ok = QFile::rename(parcial, archivo);
        if (!r.ok) r.error = "No se pudo guardar " + archivo;
    } else {
        r.error = respuesta->errorString();
    }
    respuesta->deleteLater();
    if (!r.ok) borrar(parcial);
    return r;
}

void DescargarQuimbo(QWidget* padre, const std::function<void()>& cerrarAplicacion,
                     const OpcionesDescarga& opciones) {
    if (!ui::preguntar("Desea descargar QUIMBO?", false)) return;
    if (!ui::preguntar("Antes de continuar, asegúrese de guardar todo lo que esté haciendo en el "
                       "sistema y de esa forma evitar perder información valiosa. Desea continuar "
                       "con la descarga de QUIMBO?",
                       false))
        return;

    const QString servidor = config::valor(kClaveServidor).trimmed();
    if (servidor.isEmpty()) {
        ui::advertir(
            "STOP!!! No está configurada la dirección del servidor de actualizaciones (\"" +
            QString(kClaveServidor) + "\" en quimbo.ini).");
        return;
    }
    const QString clave = config::valor(kClavePublica);
    // Without the publisher's key nothing downloaded could be trusted: refuse before fetching.
    if (!ClavePublicaValida(clave)) {
        ui::advertir(MensajeFirma(Firma::SinClave));
        return;
    }
    const Nombres nombres = NombresVersion(VersionActual());
    if (nombres.zip.isEmpty()) {
        ui::mostrarError(kMensajeFallo);
        return;
    }
    // Missing, non-numeric, zero or negative values all fall back to the default.
    bool ok = false;
    int limite = config::valor(kClaveTiempoLimite).toInt(&ok);
    if (!ok || limite <= 0) limite = kTiempoLimitePredeterminado;

    QString carpeta = opciones.carpeta.isEmpty() ? CarpetaDescargas() : opciones.carpeta;
    // File names are appended directly, so the folder must end in a slash, including one passed in
    // opciones.
    if (carpeta.isEmpty()) carpeta = QDir::currentPath() + "/";
    const QString zip = carpeta + nombres.zip;
    const QString firma = ArchivoFirma(zip);
    // Leftovers of an earlier attempt go first, so an old signature cannot end up beside the new
    // zip.
    borrar(zip);
    borrar(firma);
    borrar(carpeta + "extraerquimbo.sh");

    const QString direccion = DireccionDescarga(servidor, nombres.zip);
    const ResultadoDescarga rz = Descargar(QUrl(direccion), zip, limite, padre);
    if (rz.cancelado) return;
    if (!rz.ok) {
        ui::mostrarError(kMensajeFallo);
        return;
    }
    const ResultadoDescarga rf = Descargar(QUrl(ArchivoFirma(direccion)), firma, limite, padre);
    if (rf.cancelado) {
        borrar(zip);
        return;
    }
    // A server that answers but has no signature is a refusal, not a connection problem.
    if (!rf.ok && rf.estadoHttp != 404) {
        borrar(zip);
        ui::mostrarError(kMensajeFallo);
        return;
    }

    // After a 404 there is no signature file on disk, and the result of this check selects the
    // message shown.
    const Firma resultado = VerificarArchivo(zip, firma, clave);
    if (resultado != Firma::Valida) {
        borrar(zip);
        borrar(firma);
        ui::advertir(MensajeFirma(resultado));
        return;
    }

    Guion g;
    g.carpeta = carpeta;
    g.zip = nombres.zip;
    g.programa = nombres.programa;
    g.instalado = opciones.programaInstalado.isEmpty() ? QCoreApplication::applicationFilePath()
                                                       : opciones.programaInstalado;
    // An empty path means there is no script to start, and the && then skips the launch.
    const QString guion = EscribirGuion(g);
    const bool lanzado =
        !guion.isEmpty() &&
        (opciones.lanzarGuion ? opciones.lanzarGuion(guion)
                              : QProcess::startDetached("/bin/sh", {guion}, carpeta));
    if (!lanzado) {
        ui::mostrarError(kMensajeFallo);
        return;
    }
    // The script runs detached and outlives this process, so the program can close now.
    if (cerrarAplicacion) {
        cerrarAplicacion();
    } else {
        QCoreApplication::quit();
    }
}

}  // namespace actualizador
