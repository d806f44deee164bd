#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

class QIODevice;

// Raw text and printer commands for receipt and label printers. A port name as the settings
// files write it ("LPT1", "COM2", "\\servidor\etiquetas", "192.168.1.50:9100", a file name) maps
// to a device path, a raw print queue, a printer's TCP port, or a file. Text goes out in
// Windows-1252 with CR LF line ends, as the devices expect.
namespace devices {

class Error : public std::runtime_error {
  public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

  private:
    QString text_;
};

// Line settings of a serial port: speed, data bits, parity ('N', 'E' or 'O'), stop bits and
// flow control.
struct SerialSettings {
    enum class Flow { None, XonXoff, RtsCts };
    int baud = 9600;
    int dataBits = 8;
    char parity = 'N';
    int stopBits = 1;
    Flow flow = Flow::None;
    bool operator==(const SerialSettings&) const = default;
};

// Reads "9600,8,N,1,ninguno" (speed, data bits, parity, stop bits, flow control: ninguno,
// xonxoff or rtscts); parts left out keep their defaults. Throws Error naming what is wrong.
SerialSettings parseSerialSettings(const QString& text);

struct PortTarget {
    enum class Kind { Device, Queue, Network, File };
    Kind kind = Kind::File;
    QString name;  // as the settings give it
    // A COMn name, directly or through its alias: the line is set up with the settings of that
    // name when the device is a terminal line.
    QString serialName;
    QString path;  // device or file
    QString queue;
    QString host;
    quint16 port = 9100;
};

// How a port name is reached:
//   LPTn, PRN (LPT1), COMn, USBnnn       /dev/lp(n-1), /dev/ttyS(n-1), /dev/usb/lp(n-1)
//   \\host\queue, //host/queue, CUPS:q   the local raw print queue of that name
//   host:port, IP:host:port, IP_a.b.c.d  that printer's TCP port (9100 when not given)
//   anything else                        a file ("c:\belmoro\" is the fixed base folder)
// An alias from the settings is followed first. Throws Error on a name that cannot be used.
PortTarget resolvePort(const QString& name);
// The port name of the local print queue the system knows by that name ("CUPS:" + name): a
// printer's name is never taken for a file.
QString queuePortName(const QString& queue);

// Aliases an installation sets for its ports ("LPT1" -> "/dev/usb/lp0" or "192.168.1.9:9100").
void setPortAlias(const QString& name, const QString& target);
void clearPortAliases();  // and the serial line settings
// Reads the aliases of the [puertos] group of an ini file (LPT1=/dev/usb/lp0) and the line
// settings of its [serie] group (COM1=9600,8,N,1,ninguno); a setting that cannot be read is
// logged and left out.
void loadPortAliases(const QString& iniPath);
// The line settings of a serial port name (9600 8N1 without flow control unless set).
void setSerialSettings(const QString& name, const SerialSettings& settings);
SerialSettings serialSettings(const QString& name);
// The program that takes raw jobs for a print queue; "lp" unless changed.
void setQueueProgram(const QString& program);
// Seconds to wait for a network printer to answer; 5 unless changed.
void setNetworkTimeout(int seconds);

// Output to one port, opened for writing (created or replaced for a file) and closed at the end.
// Queue jobs are sent when closed; devices, files and network printers take the bytes as they
// are written. A serial line is put in raw mode with its settings, so the bytes reach the
// printer unchanged.
class PortWriter {
  public:
    explicit PortWriter(const QString& portName);  // throws Error
    ~PortWriter();
    PortWriter(const PortWriter&) = delete;
    PortWriter& operator=(const PortWriter&) = delete;

    const PortTarget& target() const { return target_; }
    void writeLine(const QString& line);  // the text and CR LF
    void write(const QString& text);
    void writeRaw(const QByteArray& bytes);
    void close();  // throws Error

  private:
    PortTarget target_;
    std::unique_ptr<QIODevice> device_;
    QByteArray queued_;
    bool closed_ = false;
};

// Writes the lines to the port in one go; throws Error.
void sendToPort(const QString& portName, const QStringList& lines);

}  // namespace devices
