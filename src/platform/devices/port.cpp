/*
 * Turns the port names of the settings into a device, a network connection, a print queue or a
 * file, and writes printer data there. Aliases, line settings, the queue program and the timeout
 * live in one process-wide object, so they must be set before the writer that needs them is built.
 * The writer resolves and opens its target on construction; text becomes Windows-1252 bytes and
 * passes through writeRaw. Queue data is gathered in memory and leaves only on close, so a queue
 * failure shows up there and not while writing.
 */
#include "platform/devices/port.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpSocket>

#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "platform/office/ansi.h"
#include "platform/system/system.h"

namespace devices {

namespace {

// Both tables are keyed by the cleaned, upper-cased name, so every lookup has to build its key the
// same way.
struct Settings {
    QHash<QString, QString> aliases;
    QHash<QString, SerialSettings> serial;
    QString queueProgram = QStringLiteral("lp");
    int timeoutSeconds = 5;
};

// A function-local static is built on first use, so it is ready even for callers that run during
// static initialization.
Settings& settings()
{
    static Settings s;
    return s;
}

// Drops the final colon of device names only: "LPT1:" becomes "LPT1", while "CUPS:caja" and "C:"
// keep theirs, which later patterns depend on.
QString cleanName(const QString& name)
{
    QString n = name.trimmed();
    // "LPT1:" and "COM1:" as some settings write them.
    static const QRegularExpression dev(QStringLiteral("^(LPT\\d+|COM\\d+|PRN|USB\\d+):$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (dev.match(n).hasMatch()) n.chop(1);
    return n;
}

// A leading dash is refused because the name becomes an argument of the queue program, which could
// read it as an option. Empty names and names with spaces fail the pattern.
bool validQueue(const QString& q)
{
    static const QRegularExpression ok(QStringLiteral("^[A-Za-z0-9_.@+-]+$"));
    return ok.match(q).hasMatch() && !q.startsWith('-');
}

bool isSerialName(const QString& name)
{
    static const QRegularExpression com(QStringLiteral("^COM\\d+$"),
                                        QRegularExpression::CaseInsensitiveOption);
    return com.match(name).hasMatch();
}

// Tries alias, device, queue and network in that order, and the first match wins. Whatever matches
// none of them is taken as a file path, so a mistyped name ends up as a file and not as an error.
PortTarget resolve(const QString& raw, int depth)
{
    const QString name = cleanName(raw);
    if (name.isEmpty()) throw Error(QStringLiteral("No se ha indicado el puerto de la impresora."));
    const auto alias = settings().aliases.constFind(name.toUpper());
    // The depth limit ends alias loops. After four hops the name is taken literally, so LPT1
    // aliased to itself still resolves to /dev/lp0.
    if (alias != settings().aliases.constEnd() && depth < 4) {
        PortTarget t = resolve(*alias, depth + 1);
        // Each level overwrites the name on the way back, so messages show the one the caller gave
        // and not the alias target.
        t.name = raw.trimmed();
        // The name the workstation uses carries the line settings.
        if (isSerialName(name)) t.serialName = name.toUpper();
        // A name that is not a COM keeps the serial name found deeper: "CAJA" aliased to "COM2"
        // uses the settings of COM2.
        return t;
    }
    PortTarget t;
    t.name = raw.trimmed();
    if (isSerialName(name)) t.serialName = name.toUpper();

    static const QRegularExpression lpt(QStringLiteral("^(LPT|COM|USB)(\\d+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m = lpt.match(name);
    if (m.hasMatch() || name.compare(QStringLiteral("PRN"), Qt::CaseInsensitive) == 0) {
        const QString kind = m.hasMatch() ? m.captured(1).toUpper() : QStringLiteral("LPT");
        // PRN counts as LPT1. A number too large for int converts to 0 and is refused below
        // together with "LPT0".
        const int n = m.hasMatch() ? m.captured(2).toInt() : 1;
        if (n < 1) throw Error(QStringLiteral("Puerto no válido: ") + name);
        // Windows numbers ports from 1 and the Linux devices start at 0, so COM3 becomes
        // /dev/ttyS2 and USB1 becomes /dev/usb/lp0.
        t.kind = PortTarget::Kind::Device;
        if (kind == QLatin1String("LPT"))
            t.path = QStringLiteral("/dev/lp") + QString::number(n - 1);
        else if (kind == QLatin1String("COM"))
            t.path = QStringLiteral("/dev/ttyS") + QString::number(n - 1);
        else
            t.path = QStringLiteral("/dev/usb/lp") + QString::number(n - 1);
        return t;
    }

    // Takes exactly a host and a queue, with either kind of slash. A third segment breaks the
    // match, and the name falls through to the file case.
    static const QRegularExpression share(
        QStringLiteral("^(?:\\\\\\\\|//)([^\\\\/]+)[\\\\/]([^\\\\/]+)$"));
    static const QRegularExpression cups(QStringLiteral("^CUPS:(.+)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    m = share.match(name);
    QRegularExpressionMatch c = cups.match(name);
    if (m.hasMatch() || c.hasMatch()) {
        t.kind = PortTarget::Kind::Queue;
        t.host = m.hasMatch() ? m.captured(1) : QString();
        t.queue = m.hasMatch() ? m.captured(2) : c.captured(1).trimmed();
        // Checked here so that a bad name fails on resolution, before any data is gathered for it.
        if (!validQueue(t.queue))
            throw Error(QStringLiteral("Nombre de cola de impresión no válido: ") + t.queue);
        return t;
    }

    // The host needs at least two characters, which keeps a drive letter such as "C:" from being
    // read as one.
    static const QRegularExpression net(
        QStringLiteral("^(?:(?:IP|TCP):)?([A-Za-z0-9][A-Za-z0-9.-]+):(\\d{1,5})$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ipPort(QStringLiteral("^IP_(\\d{1,3}(?:\\.\\d{1,3}){3})$"),
                                           QRegularExpression::CaseInsensitiveOption);
    m = net.match(name);
    c = ipPort.match(name);
    if (m.hasMatch() || c.hasMatch()) {
        t.kind = PortTarget::Kind::Network;
        t.host = m.hasMatch() ? m.captured(1) : c.captured(1);
        const int port = m.hasMatch() ? m.captured(2).toInt() : 9100;
        // Five digits allow up to 99999, so the range is checked before narrowing; 70000 would
        // otherwise wrap to 4464. Names of the IP_ form carry no port and get 9100.
        if (port < 1 || port > 65535) throw Error(QStringLiteral("Puerto no válido: ") + name);
        t.port = static_cast<quint16>(port);
        return t;
    }

    // A file: Windows paths of the settings files land in the fixed base folder.
    QString path = name;
    static const QRegularExpression base(QStringLiteral("^[A-Za-z]:[\\\\/]belmoro[\\\\/]"),
                                         QRegularExpression::CaseInsensitiveOption);
    // The match includes the separator after the folder, so the remainder is appended directly to
    // the base folder and nothing is inserted between them.
    if (const auto b = base.match(path); b.hasMatch())
        path = sys::fixedBaseFolder() + path.mid(b.capturedLength());
    else if (QRegularExpression(QStringLiteral("^[A-Za-z]:[\\\\/]")).match(path).hasMatch())
        path = path.mid(2);
    // Other drive paths have lost their letter by now: "D:\out\t.txt" ends as "/out/t.txt". A name
    // without a leading slash stays relative to the working directory.
    path.replace('\\', '/');
    t.kind = PortTarget::Kind::File;
    t.path = path;
    return t;
}

}  // namespace

// Builds the form that resolve recognizes as a queue. The name itself is checked only when the
// port is resolved.
QString queuePortName(const QString& queue)
{
    return QStringLiteral("CUPS:") + queue.trimmed();
}

PortTarget resolvePort(const QString& name)
{
    return resolve(name, 0);
}

// Replaces an earlier alias of the same name. The target is stored as text and resolved on each
// use, so aliases may be defined in any order and a bad target throws only when used.
void setPortAlias(const QString& name, const QString& target)
{
    settings().aliases.insert(cleanName(name).toUpper(), target.trimmed());
}

// Drops the line settings as well; the queue program and the timeout keep their values.
void clearPortAliases()
{
    settings().aliases.clear();
    settings().serial.clear();
}

// Adds to what is already set, replacing equal names, and a missing file changes nothing. An
// invalid serial entry is logged and skipped so the remaining ones still load.
void loadPortAliases(const QString& iniPath)
{
    if (!QFileInfo::exists(iniPath)) return;
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("puertos"));
    for (const QString& key : ini.childKeys()) setPortAlias(key, ini.value(key).toString());
    ini.endGroup();
    ini.beginGroup(QStringLiteral("serie"));
    for (const QString& key : ini.childKeys()) {
        // QSettings splits a value with commas into a list.
        const QVariant v = ini.value(key);
        const QString text = v.typeId() == QMetaType::QStringList
                                 ? v.toStringList().join(QLatin1Char(','))
                                 : v.toString();
        try {
            setSerialSettings(key, parseSerialSettings(text));
        } catch (const Error& e) {
            qWarning("%s", qPrintable(e.text()));
        }
    }
    ini.endGroup();
}

// Reads speed, data bits, parity, stop bits and flow, separated by commas. Empty or missing fields
// keep the defaults of SerialSettings: "4800,,E" sets 4800 and even parity, leaves data and stop
// bits at their defaults and uses no flow control.
SerialSettings parseSerialSettings(const QString& text)
{
    SerialSettings s;
    const QStringList p = text.split(',');
    auto bad = [&text](const char* what) {
        return Error(QStringLiteral("Configuración de puerto serie no válida (") +
                     QString::fromUtf8(what) + QStringLiteral("): ") + text);
    };
    // value() gives an empty text past the end of the list, so short settings take the fallback.
    // ok is set first because that path never reaches toInt.
    auto number = [&p](int i, int fallback, bool& ok) {
        ok = true;
        const QString v = p.value(i).trimmed();
        return v.isEmpty() ? fallback : v.toInt(&ok);
    };
    bool ok = false;
    s.baud = number(0, s.baud, ok);
    // Only the sign is checked here. A speed the terminal code doesn't know, such as 12345, parses
    // and is refused when the line is configured.
    if (!ok || s.baud <= 0) throw bad("velocidad");
    s.dataBits = number(1, s.dataBits, ok);
    if (!ok || s.dataBits < 5 || s.dataBits > 8) throw bad("bits de datos");
    const QString parity = p.value(2).trimmed().toUpper();
    if (!parity.isEmpty()) {
        if (parity != "N" && parity != "E" && parity != "O") throw bad("paridad");
        s.parity = parity.at(0).toLatin1();
    }
    s.stopBits = number(3, s.stopBits, ok);
    if (!ok || (s.stopBits != 1 && s.stopBits != 2)) throw bad("bits de parada");
    const QString flow = p.value(4).trimmed().toLower();
    if (flow.isEmpty() || flow == "ninguno")
        s.flow = SerialSettings::Flow::None;
    else if (flow == "xonxoff")
        s.flow = SerialSettings::Flow::XonXoff;
    else if (flow == "rtscts")
        s.flow = SerialSettings::Flow::RtsCts;
    else
        throw bad("control de flujo");
    // Counts fields, not contents, so a comma after the fifth value is already too many.
    if (p.size() > 5) throw bad("demasiados valores");
    return s;
}

void setSerialSettings(const QString& name, const SerialSettings& s)
{
    settings().serial.insert(cleanName(name).toUpper(), s);
}

// A name without settings gets the defaults, so the caller needs no separate test for it.
SerialSettings serialSettings(const QString& name)
{
    return settings().serial.value(cleanName(name).toUpper(), SerialSettings{});
}

void setQueueProgram(const QString& program)
{
    settings().queueProgram = program.isEmpty() ? QStringLiteral("lp") : program;
}

// Zero or a negative value restores 5 seconds, so the waits are never given an unlimited or empty
// time from here.
void setNetworkTimeout(int seconds)
{
    settings().timeoutSeconds = seconds > 0 ? seconds : 5;
}

namespace {

// B0 marks a speed that is not in the list. On a terminal B0 means hang up, so the caller must
// reject it before applying it.
speed_t speedOf(int baud)
{
    switch (baud) {
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        default:
            return B0;
    }
}

// Raw mode (no translation of line ends, no echo) with the port's speed, framing and flow
// control. A name that leads to something other than a terminal line (a file) is left alone.
void configureSerialLine(int fd, const SerialSettings& s, const QString& what)
{
    if (fd < 0 || !::isatty(fd)) return;
    const auto fail = [&what](const QString& why) {
        return Error(QStringLiteral("No se pudo configurar el puerto ") + what +
                     QStringLiteral(": ") + why);
    };
    termios t{};
    // Starts from the line's current attributes and changes only a copy. Nothing takes effect
    // until tcsetattr, so an error before that leaves the line as it was.
    if (::tcgetattr(fd, &t) != 0) throw fail(QString::fromLocal8Bit(::strerror(errno)));
    ::cfmakeraw(&t);
    const speed_t speed = speedOf(s.baud);
    if (speed == B0) throw fail(QStringLiteral("velocidad no admitida ") + QString::number(s.baud));
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    // Cleared first because the size is a multi-bit field: adding CS7 to a leftover CS8 would
    // still give eight bits.
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    // CLOCAL ignores the modem status lines, so a printer cable without carrier detect still
    // works.
    t.c_cflag |= CLOCAL | CREAD;
    switch (s.dataBits) {
        case 5:
            t.c_cflag |= CS5;
            break;
        case 6:
            t.c_cflag |= CS6;
            break;
        case 7:
            t.c_cflag |= CS7;
            break;
        default:
            t.c_cflag |= CS8;
            break;
    }
    if (s.parity == 'E') t.c_cflag |= PARENB;
    // Odd parity needs both flags; PARENB alone means even.
    if (s.parity == 'O') t.c_cflag |= PARENB | PARODD;
    if (s.stopBits == 2) t.c_cflag |= CSTOPB;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (s.flow == SerialSettings::Flow::XonXoff) t.c_iflag |= IXON | IXOFF;
    if (s.flow == SerialSettings::Flow::RtsCts) t.c_cflag |= CRTSCTS;
    if (::tcsetattr(fd, TCSANOW, &t) != 0) throw fail(QString::fromLocal8Bit(::strerror(errno)));
}

}  // namespace

// A failure to open throws from here, so no half-open writer exists and the destructor doesn't
// run. For a queue nothing is opened yet.
PortWriter::PortWriter(const QString& portName) : target_(resolvePort(portName))
{
    const QString what = target_.name;
    switch (target_.kind) {
        case PortTarget::Kind::Device: {
            // Never make a regular file where a device should be.
            auto f = std::make_unique<QFile>(target_.path);
            if (!f->open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Unbuffered))
                throw Error(QStringLiteral("No se pudo abrir el puerto ") + what +
                            QStringLiteral(" (") + target_.path + QStringLiteral("): ") +
                            f->errorString());
            device_ = std::move(f);
            break;
        }
        case PortTarget::Kind::File: {
            auto f = std::make_unique<QFile>(target_.path);
            // Each writer starts the file empty, so output from an earlier one is replaced.
            if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw Error(QStringLiteral("No se pudo abrir el archivo ") + target_.path +
                            QStringLiteral(": ") + f->errorString());
            device_ = std::move(f);
            break;
        }
        case PortTarget::Kind::Network: {
            auto s = std::make_unique<QTcpSocket>();
            s->connectToHost(target_.host, target_.port);
            if (!s->waitForConnected(settings().timeoutSeconds * 1000))
                throw Error(QStringLiteral("No se pudo conectar con la impresora ") + target_.host +
                            ':' + QString::number(target_.port) + QStringLiteral(": ") +
                            s->errorString());
            device_ = std::move(s);
            break;
        }
        case PortTarget::Kind::Queue:
            break;
    }
    // A COM name may be aliased to a network printer or a queue. The cast then gives null and the
    // line settings are skipped.
    if (!target_.serialName.isEmpty())
        if (auto* f = qobject_cast<QFile*>(device_.get()))
            configureSerialLine(f->handle(), serialSettings(target_.serialName), what);
}

// An Error must not leave a destructor, so it is dropped here. A queue writer destroyed without
// close still sends what it has gathered.
PortWriter::~PortWriter()
{
    if (!closed_) {
        try {
            close();
        } catch (const Error&) {
            // Callers that care call close() themselves and see the error.
        }
    }
}

void PortWriter::writeLine(const QString& line)
{
    QByteArray b = office::toWindows1252(line);
    b.append("\r\n", 2);
    writeRaw(b);
}

void PortWriter::write(const QString& text)
{
    writeRaw(office::toWindows1252(text));
}

// Expects bytes already encoded for the printer and adds nothing to them.
void PortWriter::writeRaw(const QByteArray& bytes)
{
    if (closed_)
        throw Error(QStringLiteral("El puerto ") + target_.name +
                    QStringLiteral(" ya está cerrado."));
    if (target_.kind == PortTarget::Kind::Queue) {
        queued_.append(bytes);
        return;
    }
    // A device may accept only part of the data, so the loop goes on from the first byte not yet
    // taken.
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = device_->write(bytes.constData() + done, bytes.size() - done);
        if (n < 0)
            throw Error(QStringLiteral("Error escribiendo en ") + target_.name +
                        QStringLiteral(": ") + device_->errorString());
        done += n;
    }
    // The socket only buffers in write, so wait until its buffer is empty; otherwise a lost
    // connection would go unnoticed here. The timeout applies to each wait, not to the whole
    // transfer.
    if (auto* s = qobject_cast<QTcpSocket*>(device_.get())) {
        while (s->bytesToWrite() > 0)
            if (!s->waitForBytesWritten(settings().timeoutSeconds * 1000))
                throw Error(QStringLiteral("Error escribiendo en ") + target_.name +
                            QStringLiteral(": ") + s->errorString());
    }
}

void PortWriter::close()
{
    if (closed_) return;
    // Set before any work, so after a failed close the destructor doesn't try again and submit the
    // same job twice.
    closed_ = true;
    if (target_.kind == PortTarget::Kind::Queue) {
        // The queue name goes as one argument: no shell ever sees it.
        QProcess lp;
        lp.start(settings().queueProgram, {QStringLiteral("-d"), target_.queue,
                                           QStringLiteral("-o"), QStringLiteral("raw")});
        if (!lp.waitForStarted(settings().timeoutSeconds * 1000))
            throw Error(QStringLiteral("No se pudo enviar a la cola de impresión ") +
                        target_.queue + QStringLiteral(": ") + lp.errorString());
        lp.write(queued_);
        // End of input tells the program that the job is complete; without it, it would keep
        // waiting for more data.
        lp.closeWriteChannel();
        // Success takes all three: finishing within 60 seconds, no crash and exit code 0. This
        // wait is fixed and doesn't follow the configured timeout.
        if (!lp.waitForFinished(60000) || lp.exitStatus() != QProcess::NormalExit ||
            lp.exitCode() != 0) {
            // The program's own error text is preferred; the QProcess text serves when it wrote
            // none.
            const QString why = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
            throw Error(QStringLiteral("No se pudo enviar a la cola de impresión ") +
                        target_.queue + QStringLiteral(": ") +
                        (why.isEmpty() ? lp.errorString() : why));
        }
        queued_.clear();
        return;
    }
    if (auto* s = qobject_cast<QTcpSocket*>(device_.get())) {
        s->disconnectFromHost();
        // The disconnection may already be complete at this point, and waiting is valid only while
        // the socket is still connected or closing.
        if (s->state() != QAbstractSocket::UnconnectedState)
            s->waitForDisconnected(settings().timeoutSeconds * 1000);
    } else if (auto* f = qobject_cast<QFile*>(device_.get())) {
        const bool ok = f->flush();
        // Taken before closing because close() resets the error text.
        const QString why = f->errorString();
        f->close();
        if (!ok)
            throw Error(QStringLiteral("Error escribiendo en ") + target_.name +
                        QStringLiteral(": ") + why);
    }
    device_.reset();
}

// An empty list still opens and closes the port, so a file is emptied and a queue gets a job
// without data. The explicit close lets its errors reach the caller, which the destructor would
// drop.
void sendToPort(const QString& portName, const QStringList& lines)
{
    PortWriter w(portName);
    for (const QString& l : lines) w.writeLine(l);
    w.close();
}

}  // namespace devices
