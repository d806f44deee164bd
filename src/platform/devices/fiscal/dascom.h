#pragma once

// The DASCOM family's printer library as the forms and the console call it: entry points looked
// up by name, any of which may be missing (an empty function), and the status and error
// integers every call of one holder fills. Texts are 8-bit (Windows-1252).

#include <QByteArray>
#include <functional>

namespace devices::fiscal {

struct DascomBiblioteca {
    // Filled by every call that takes them; shared by the calls of this holder.
    int status = 0;
    int error = 0;

    std::function<bool(const QByteArray& puerto)> OpenFpctrl;
    std::function<bool()> CloseFpctrl;
    // true: a printer answers (the console asks).
    std::function<bool()> CheckFprinter;
    std::function<void(int& status, int& error)> ReadFpStatus;
    // One command; true when it was sent.
    std::function<bool(int& status, int& error, const QByteArray& comando)> SendCmd;
    // Fills buffer with the fixed-width status record "S1" to "S5".
    std::function<void(int& status, int& error, const QByteArray& pedido, QByteArray& buffer)>
        UploadStatusDin;
    // Fills buffer with part "U0Z01" to "U0Z04" of the last Z report.
    std::function<void(int& status, int& error, const QByteArray& pedido, QByteArray& buffer)>
        UploadReportDin;
};

}  // namespace devices::fiscal
