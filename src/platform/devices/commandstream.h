#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Printer command streams: what receipt and label printers are sent, built line by line and
// written to a port in one go. Lines are text (Windows-1252 with CR LF at the end, as the
// devices expect); control sequences (cut, feed, drawer, condensed print) go in as raw bytes,
// either alone or inside a line.
//
//   devices::CommandStream s(40);
//   s.center("FACTURA").line(s.columns({{"Articulo", 28}, {total, 12, Align::Right}}))
//    .lineIf(!nota.isEmpty(), nota).feed(3).cut();
//   s.send(puerto, copias);  // throws devices::Error
namespace devices {

class PortWriter;

// Fixed width, the rules of the system's fill routine: a text at least `width` long is cut to
// its first `width` characters. Otherwise mode 0 centres (fill + text + fill, half the missing
// fill each side, so one short when the difference is odd), modes 1 and 5 right-align
// (fill + text), modes 2 and 6 left-align (text + fill); modes 5 and 6 use half the fill. Any
// other mode gives an empty text.
QString padText(QChar fill, const QString& text, int mode, int width);

enum class Align { Left, Center, Right };

// One field of a row of fixed-width columns.
struct Column {
    QString text;
    int width = 0;
    Align align = Align::Left;
};

// Controls of the forty-column receipt printers: cut (ESC i) and feed (ESC d 0).
inline const QByteArray kReceiptCut(
    "\x1b"
    "i",
    2);
inline const QByteArray kReceiptFeed(
    "\x1b"
    "d\x00",
    3);

class CommandStream {
  public:
    // The width of the fixed-width lines (40 or 33 columns on receipts); 0 for label streams,
    // whose lines have no width.
    explicit CommandStream(int width = 0) : width_(width) {}

    int width() const { return width_; }

    // A line as it stands.
    CommandStream& line(const QString& text = {});
    // The line only when the condition holds (rows a document prints only when they apply).
    CommandStream& lineIf(bool condition, const QString& text);
    // A line padded or cut to the stream's width.
    CommandStream& left(const QString& text, QChar fill = QLatin1Char(' '));
    CommandStream& center(const QString& text, QChar fill = QLatin1Char(' '));
    CommandStream& right(const QString& text, QChar fill = QLatin1Char(' '));
    // One line of fixed-width fields, side by side.
    CommandStream& row(const QList<Column>& fields);
    static QString columns(const QList<Column>& fields);
    // A label-printer command whose data goes between double quotes: head + "\"" + data + "\"".
    // The data are escaped so that no character of an article's text can end or change the
    // command: a quote and a backslash get a backslash before them, and control characters
    // (a line break would start another command) become spaces.
    CommandStream& quoted(const QString& head, const QString& data);
    static QString quote(const QString& data);

    // A text as a memo of `width` columns lays it out: broken at its own line breaks (a final
    // one adds no line), and each longer line at its last space within the width, that space
    // dropped; a word longer than the width is cut at the width. Blank lines stay. A width of 0
    // or less breaks at the line breaks only.
    static QStringList wrap(const QString& text, int width);

    // Control bytes as they are, with no line end.
    CommandStream& raw(const QByteArray& bytes);
    // The usual receipt-printer controls (ESC/POS): paper feed, cut, drawer pulse.
    CommandStream& feed(int lines);
    CommandStream& cut();
    CommandStream& openDrawer();
    // Control bytes on a line of their own (the bytes, then CR LF), as the forty-column receipt
    // printers take their cut and feed (kReceiptCut, kReceiptFeed).
    CommandStream& controlLine(const QByteArray& bytes);

    // Another stream, after what this one holds.
    CommandStream& append(const CommandStream& other, int times = 1);

    bool isEmpty() const { return parts_.isEmpty(); }
    // The bytes the port receives for one copy.
    QByteArray bytes() const;
    // The lines as text (raw bytes read as Latin-1), for logs and checks.
    QString text() const;

    // Writes the stream `copies` times; the caller opens and closes the port.
    void writeTo(PortWriter& port, int copies = 1) const;
    // Opens the port, writes the stream `copies` times and closes it; throws Error when the port
    // cannot be opened or written.
    void send(const QString& portName, int copies = 1) const;

  private:
    struct Part {
        bool isRaw = false;
        QString text;
        QByteArray bytes;
    };
    QList<Part> parts_;
    int width_ = 0;
};

}  // namespace devices
