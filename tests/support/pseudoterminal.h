#pragma once

// A pseudo-terminal pair standing for a serial printer: the program writes to the slave side
// by its path, the test reads what arrived on the master side and the line settings the
// program left on the slave.

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>
#include <QByteArray>
#include <QString>
#include <cerrno>

namespace prueba {

class Pseudoterminal {
  public:
    Pseudoterminal()
    {
        maestro_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (maestro_ < 0 || ::grantpt(maestro_) != 0 || ::unlockpt(maestro_) != 0) return;
        const char* nombre = ::ptsname(maestro_);
        if (!nombre) return;
        ruta_ = QString::fromLocal8Bit(nombre);
        // Held open so the settings the program leaves stay for the test to read.
        esclavo_ = ::open(nombre, O_RDWR | O_NOCTTY);
        ::fcntl(maestro_, F_SETFL, ::fcntl(maestro_, F_GETFL) | O_NONBLOCK);
    }
    ~Pseudoterminal()
    {
        if (esclavo_ >= 0) ::close(esclavo_);
        if (maestro_ >= 0) ::close(maestro_);
    }
    Pseudoterminal(const Pseudoterminal&) = delete;
    Pseudoterminal& operator=(const Pseudoterminal&) = delete;

    bool valido() const { return esclavo_ >= 0; }
    const QString& ruta() const { return ruta_; }
    // Everything that arrived since the last call.
    QByteArray leer()
    {
        QByteArray r;
        char b[4096];
        for (;;) {
            const ssize_t n = ::read(maestro_, b, sizeof b);
            if (n > 0) {
                r.append(b, n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            break;
        }
        return r;
    }
    termios ajustes() const
    {
        termios t{};
        ::tcgetattr(esclavo_, &t);
        return t;
    }

  private:
    int maestro_ = -1;
    int esclavo_ = -1;
    QString ruta_;
};

}  // namespace prueba
