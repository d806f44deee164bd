#pragma once

// The Epson family's host control as the printing forms use it: the connection settings, a
// command built field by field and sent whole, the ready state and the answer fields. The
// transport behind it (the simulated printer today) frames and delivers the commands.
//
// Fields are bytes: the command and extension fields may hold any value 0-255, text fields go
// out in Windows-1252.

#include <QByteArray>
#include <QString>
#include <initializer_list>

namespace devices::fiscal {

class EpsonHost {
  public:
    virtual ~EpsonHost() = default;

    // Connection settings, set before every OpenPort (the forms pass 0, 3 and 1).
    int CommPort = 0;
    int BaudRate = 0;
    int ProtocolType = 0;

    virtual bool OpenPort() = 0;
    virtual void ClosePort() = 0;
    // One field of the next command, in order; fields accumulate until SendCommand.
    virtual void AddDataField(const QByteArray& campo) = 0;
    // Sends the accumulated fields as one command; the list starts empty again.
    virtual void SendCommand() = 0;
    // 1 when the printer is ready for the next command or its answer can be read.
    virtual int State() = 0;
    // Answer field numero (from 1) of the last command; empty when it has none.
    virtual QByteArray GetExtraField(int numero) = 0;
};

// A field of raw byte values, each 0-255 (command and extension fields).
QByteArray campoBytes(std::initializer_list<int> valores);
// A text field in Windows-1252; characters the code page lacks become "?".
QByteArray campoTexto(const QString& texto);

enum class Espera { Lista, TiempoAgotado };

// Waits until State reads 1, asking again every few milliseconds; gives up after timeoutMs.
Espera EsperarLista(EpsonHost& h, int timeoutMs);

}  // namespace devices::fiscal
