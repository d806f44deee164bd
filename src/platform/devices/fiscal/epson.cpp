#include "platform/devices/fiscal/epson.h"

#include <QDeadlineTimer>
#include <QThread>
#include <stdexcept>

#include "platform/office/ansi.h"

namespace devices::fiscal {

QByteArray campoBytes(std::initializer_list<int> valores)
{
    QByteArray campo;
    for (int v : valores) {
        // A value outside one byte cannot go out as it stands; it is a fault of the caller.
        if (v < 0 || v > 255) throw std::out_of_range("campo de impresora fuera de 0-255");
        campo.append(static_cast<char>(v));
    }
    return campo;
}

QByteArray campoTexto(const QString& texto)
{
    return office::toWindows1252(texto);
}

Espera EsperarLista(EpsonHost& h, int timeoutMs)
{
    QDeadlineTimer limite(timeoutMs);
    for (;;) {
        if (h.State() == 1) return Espera::Lista;
        if (limite.hasExpired()) return Espera::TiempoAgotado;
        QThread::msleep(5);
    }
}

}  // namespace devices::fiscal
