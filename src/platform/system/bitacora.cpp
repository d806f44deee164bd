/*
 * Appends Qt's log messages to a text file, each line stamped with time and level, and passes them
 * on to the handler that was there before. InstalarBitacora() opens the file and puts escribir()
 * in Qt's message chain; QuitarBitacora() closes it and restores the previous handler. Both share
 * one static Bitacora, whose mutex guards the file while threads log.
 */
#include "platform/system/bitacora.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <cstdio>

namespace sys {

namespace {

struct Bitacora {
    QMutex mutex;
    QFile archivo;
    qint64 limite = kLimiteBitacora;
    QtMessageHandler anterior = nullptr;
    bool instalada = false;
};

Bitacora& bitacora()
{
    static Bitacora b;
    return b;
}

const char* nivel(QtMsgType tipo)
{
    switch (tipo) {
        case QtDebugMsg:
            return "depuración";
        case QtInfoMsg:
            return "información";
        case QtWarningMsg:
            return "aviso";
        case QtCriticalMsg:
            return "error";
        case QtFatalMsg:
            return "fatal";
    }
    return "";
}

// The full file becomes the older copy and a new one starts.
void rotar(Bitacora& b)
{
    const QString ruta = b.archivo.fileName();
    b.archivo.close();
    const QString vieja = ruta + ".1";
    // QFile::rename() does not overwrite, so the old copy has to go first; the log is closed
    // before that because an open file cannot be renamed on every platform.
    QFile::remove(vieja);
    QFile::rename(ruta, vieja);
    b.archivo.setFileName(ruta);
    b.archivo.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

void escribir(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensaje)
{
    Bitacora& b = bitacora();
    {
        QMutexLocker l(&b.mutex);
        if (b.archivo.isOpen()) {
            QString linea = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss.zzz") + " " +
                            QString::fromUtf8(nivel(tipo));
            if (contexto.category && qstrcmp(contexto.category, "default") != 0)
                linea += " " + QString::fromUtf8(contexto.category);
            linea += ": " + mensaje + "\n";
            const QByteArray bytes = linea.toUtf8();
            // An empty file is not turned over, even for a message longer than the limit. With a
            // limit of 100, a file of 90 bytes and a line of 20 rotate first, as 110 exceeds it.
            if (b.archivo.size() > 0 && b.archivo.size() + bytes.size() > b.limite) rotar(b);
            if (b.archivo.isOpen()) {
                b.archivo.write(bytes);
                b.archivo.flush();
            }
        }
    }
    // Standard error keeps its messages, through Qt's own output.
    if (b.anterior)
        b.anterior(tipo, contexto, mensaje);
    else
        std::fprintf(stderr, "%s\n", mensaje.toLocal8Bit().constData());
}

}  // namespace

bool InstalarBitacora(const QString& ruta, qint64 limite)
{
    Bitacora& b = bitacora();
    bool abierta = false;
    {
        QMutexLocker l(&b.mutex);
        b.archivo.close();
        b.limite = limite > 0 ? limite : kLimiteBitacora;
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        b.archivo.setFileName(ruta);
        abierta = b.archivo.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
        // Installing twice would return escribir() itself as the previous handler, and it would
        // then call itself without end.
        if (!b.instalada) {
            b.anterior = qInstallMessageHandler(escribir);
            b.instalada = true;
        }
    }
    // Outside the lock: this warning comes back through escribir(), which takes the same mutex.
    if (!abierta) qWarning().noquote() << "No se pudo abrir la bitácora" << ruta;
    return abierta;
}

void QuitarBitacora()
{
    Bitacora& b = bitacora();
    QMutexLocker l(&b.mutex);
    b.archivo.close();
    if (b.instalada) {
        qInstallMessageHandler(b.anterior);
        b.anterior = nullptr;
        b.instalada = false;
    }
}

QString RutaBitacora()
{
    Bitacora& b = bitacora();
    QMutexLocker l(&b.mutex);
    return b.archivo.isOpen() ? b.archivo.fileName() : QString();
}

}  // namespace sys
