/*
 * Collects printer output as a list of parts, each a text line or raw bytes, and encodes it only
 * when asked. The builder calls append to parts_ and return the stream, so the order of the chain
 * is the order sent. bytes() encodes text and adds line ends, while text() gives a readable form.
 * send() opens a port and hands it to writeTo(), which repeats the same bytes for each copy.
 */
#include "platform/devices/commandstream.h"

#include <QRegularExpression>

#include "platform/devices/port.h"
#include "platform/office/ansi.h"

namespace devices {

QString padText(QChar fill, const QString& text, int mode, int width)
{
    const int length = static_cast<int>(text.size());
    if (length >= width) return text.left(width);
    const int missing = width - length;
    // Modes 1 to 4 get the whole missing fill, the others half of it, rounded down. Four
    // characters in a width of 10 get 6 fills in mode 1, 3 on each side in mode 0, and 3 in all in
    // mode 5, which leaves 7 characters.
    const int count = (mode >= 1 && mode <= 4) ? missing : missing / 2;
    const QString pad(count, fill);
    switch (mode) {
        case 0:
            return pad + text + pad;
        case 1:
        case 5:
            return pad + text;
        case 2:
        case 6:
            return text + pad;
        default:
            return {};
    }
}

namespace {

int modeOf(Align a)
{
    switch (a) {
        case Align::Left:
            return 2;
        case Align::Center:
            return 0;
        case Align::Right:
            return 1;
    }
    return 2;
}

// A centred text one short of its width (odd difference) still fills its column.
QString field(QChar fill, const QString& text, Align a, int width)
{
    // For "abc" in a width of 6, centring gives 5 characters and leftJustified adds the last fill
    // on the right, so the next column keeps its place.
    return padText(fill, text, modeOf(a), width).leftJustified(width, fill, true);
}

}  // namespace

CommandStream& CommandStream::line(const QString& text)
{
    parts_.append({false, text, {}});
    return *this;
}

CommandStream& CommandStream::lineIf(bool condition, const QString& text)
{
    return condition ? line(text) : *this;
}

CommandStream& CommandStream::left(const QString& text, QChar fill)
{
    return line(padText(fill, text, 2, width_));
}

CommandStream& CommandStream::center(const QString& text, QChar fill)
{
    // Does not go through field(), so an odd difference leaves the line one short: 7 characters in
    // 40 columns give 16 + 7 + 16 = 39.
    return line(padText(fill, text, 0, width_));
}

CommandStream& CommandStream::right(const QString& text, QChar fill)
{
    return line(padText(fill, text, 1, width_));
}

QString CommandStream::columns(const QList<Column>& fields)
{
    QString s;
    for (const Column& c : fields) s += field(QLatin1Char(' '), c.text, c.align, c.width);
    return s;
}

CommandStream& CommandStream::row(const QList<Column>& fields)
{
    return line(columns(fields));
}

QStringList CommandStream::wrap(const QString& text, int width)
{
    QStringList out;
    if (text.isEmpty()) return out;
    // CR LF stands first in the pattern so that it counts as one break; taken as CR and then LF it
    // would add a blank line.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (lines.last().isEmpty()) lines.removeLast();
    for (QString l : std::as_const(lines)) {
        if (width <= 0 || l.size() <= width) {
            out << l;
            continue;
        }
        while (l.size() > width) {
            // The search starts at index width, so a space just after a full line counts: "hello
            // world" at width 5 breaks at index 5 into "hello" and "world". A space at index 0 is
            // no break, as nothing stands before it.
            const qsizetype space = l.lastIndexOf(QLatin1Char(' '), width);
            qsizetype rest = width;
            if (space > 0) {
                QString head = l.left(space);
                while (head.endsWith(QLatin1Char(' '))) head.chop(1);
                out << head;
                rest = space + 1;
            } else {
                out << l.left(width);
            }
            l = l.mid(rest);
            while (l.startsWith(QLatin1Char(' '))) l.remove(0, 1);
        }
        if (!l.isEmpty()) out << l;
    }
    return out;
}

QString CommandStream::quote(const QString& data)
{
    QString s;
    s.reserve(data.size() + 2);
    s += QLatin1Char('"');
    for (QChar ch : data) {
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\\'))
            s += QLatin1Char('\\');
        else if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            ch = QLatin1Char(' ');
        s += ch;
    }
    s += QLatin1Char('"');
    return s;
}

CommandStream& CommandStream::quoted(const QString& head, const QString& data)
{
    return line(head + quote(data));
}

CommandStream& CommandStream::raw(const QByteArray& bytes)
{
    parts_.append({true, {}, bytes});
    return *this;
}

CommandStream& CommandStream::feed(int lines)
{
    if (lines <= 0) return *this;
    // ESC d n feeds n lines at most 255 at a time.
    while (lines > 0) {
        const int n = lines > 255 ? 255 : lines;
        // The literal is split because "d" is a hex digit and would otherwise be read as part of
        // the \x1b escape.
        raw(QByteArray("\x1b"
                       "d") +
            char(n));
        lines -= n;
    }
    return *this;
}

CommandStream& CommandStream::cut()
{
    return raw(
        QByteArray("\x1d"
                   "V\x01"));
}

CommandStream& CommandStream::openDrawer()
{
    // The length is given because the sequence holds a zero byte, where a length taken from the
    // literal would stop.
    return raw(
        QByteArray("\x1b"
                   "p\x00\x19\xfa",
                   5));
}

CommandStream& CommandStream::controlLine(const QByteArray& bytes)
{
    return raw(bytes + QByteArray("\r\n", 2));
}

CommandStream& CommandStream::append(const CommandStream& other, int times)
{
    // The copy keeps the source fixed when a stream is appended to itself: with times 2 it ends
    // three times as long, not four.
    const QList<Part> copy = other.parts_;
    for (int i = 0; i < times; ++i) parts_ += copy;
    return *this;
}

QByteArray CommandStream::bytes() const
{
    QByteArray out;
    for (const Part& p : parts_) {
        if (p.isRaw) {
            out += p.bytes;
        } else {
            out += office::toWindows1252(p.text);
            out += "\r\n";
        }
    }
    return out;
}

QString CommandStream::text() const
{
    QString out;
    for (const Part& p : parts_) {
        if (p.isRaw) {
            out += QString::fromLatin1(p.bytes);
        } else {
            out += p.text;
            out += QLatin1Char('\n');
        }
    }
    return out;
}

void CommandStream::writeTo(PortWriter& port, int copies) const
{
    const QByteArray b = bytes();
    for (int i = 0; i < copies; ++i) port.writeRaw(b);
}

void CommandStream::send(const QString& portName, int copies) const
{
    PortWriter port(portName);
    writeTo(port, copies);
    port.close();
}

}  // namespace devices
