/*
 * Builds fixed-width records and writes them to a file that is replaced whole or not at all. The
 * FixedRecord methods append to one line and return the record, so the order of the calls is the
 * order of the fields; number and amount both end in zeros. TextFileWriter sends lines to a
 * QSaveFile, and close() puts the result in place of the target. errno is cleared before each file
 * operation and copied right after it, because later calls may change it before motivoEscritura
 * looks at it.
 */
#include "platform/office/fixedtext.h"

#include <cerrno>
#include <cmath>

#include "platform/office/ansi.h"
#include "platform/report/format.h"

namespace office {

namespace {

// Why a file could not be written, in the user's words: the system's reason (errno right after
// the failure) when it is one a user can act on, else the kind of failure Qt reports.
QString motivoEscritura(const QFileDevice& f, int codigo)
{
    // A codigo of 0, when no system call set a reason, falls through to Qt's own error.
    switch (codigo) {
        case ENOSPC:
        case EDQUOT: return QStringLiteral("el disco está lleno");
        case EACCES:
        case EPERM: return QStringLiteral("no tiene permiso para escribir en esa carpeta");
        case EFBIG: return QStringLiteral("el archivo excede el tamaño permitido");
        case EROFS: return QStringLiteral("el disco es de solo lectura");
        case ENOENT:
        case ENOTDIR: return QStringLiteral("la carpeta no existe");
        default: break;
    }
    switch (f.error()) {
        case QFileDevice::PermissionsError:
            return QStringLiteral("no tiene permiso para escribir en esa carpeta");
        case QFileDevice::ResourceError: return QStringLiteral("no hay espacio o recursos disponibles");
        case QFileDevice::OpenError: return QStringLiteral("no se pudo abrir");
        default: return QStringLiteral("el sistema no permitió escribirlo");
    }
}

}  // namespace

QString fitText(const QString& value, int width, FieldAlign align, QChar fill)
{
    if (width <= 0) return {};
    if (value.size() >= width) return value.left(width);
    const auto free = width - value.size();
    switch (align) {
        case FieldAlign::Right:
            return QString(free, fill) + value;
        case FieldAlign::Center: {
            // Centring "AB" in 5 leaves 3 free: one blank goes before and two after.
            const auto before = free / 2;
            return QString(before, fill) + value + QString(free - before, fill);
        }
        case FieldAlign::Left:
            break;
    }
    return value + QString(free, fill);
}

FixedRecord& FixedRecord::text(const QString& value, int width, FieldAlign align, QChar fill)
{
    line_ += fitText(value, width, align, fill);
    return *this;
}

FixedRecord& FixedRecord::zeros(const QString& digits, int width)
{
    // An empty text becomes all zeros, and "-45" in 6 becomes "-00045". The width must hold the
    // longest value, as fitText keeps the first digits: "12345" in 3 gives "123".
    QString v = digits.trimmed();
    if (v.startsWith('-')) {
        // The sign leads, the zeros go between it and the digits.
        line_ += '-' + fitText(v.mid(1), width - 1, FieldAlign::Right, QLatin1Char('0'));
        return *this;
    }
    line_ += fitText(v, width, FieldAlign::Right, QLatin1Char('0'));
    return *this;
}

FixedRecord& FixedRecord::number(qint64 value, int width)
{
    return zeros(QString::number(value), width);
}

FixedRecord& FixedRecord::amount(double value, int width, int decimals, bool withPoint)
{
    // Rounded half away from zero as the amounts are shown.
    const double p = std::pow(10.0, decimals);
    // The outer round drops the binary remainder of the product. For 1234.5 with two decimals
    // scaled is 123450, s is "1234.50", then "123450" without the point, and width 10 gives
    // "0000123450".
    const double scaled = std::round(report::roundHalfAway(value, decimals) * p);
    QString s = QString::number(std::fabs(scaled) / p, 'f', decimals);
    if (!withPoint) s.remove('.');
    // The sign is added by hand so that an amount that rounds to zero, such as -0.001, has none.
    if (value < 0 && scaled != 0.0) s.prepend('-');
    return zeros(s, width);
}

FixedRecord& FixedRecord::date(const QDate& value, const QString& format)
{
    const QString s = value.isValid() ? value.toString(format) : QString();
    // A two-digit month and day give the widest numeric form: "d/M/yyyy" takes 10, so 5/3/2024
    // gets two blanks after it.
    const int width = static_cast<int>(QDate(2000, 12, 31).toString(format).size());
    line_ += fitText(s, width);
    return *this;
}

FixedRecord& FixedRecord::raw(const QString& value)
{
    line_ += value;
    return *this;
}

TextFileWriter::TextFileWriter(const QString& path)
    : path_(path), file_(std::make_unique<QSaveFile>(path))
{
    errno = 0;
    if (!file_->open(QIODevice::WriteOnly)) {
        const int codigo = errno;
        throw Error(QStringLiteral("No se pudo crear el archivo ") + path + QStringLiteral(": ") +
                    motivoEscritura(*file_, codigo) + QStringLiteral("."));
    }
}

TextFileWriter::~TextFileWriter()
{
    // file_ is still set when close() was not called, for example as an exception unwinds; the
    // target then stays as it was.
    if (file_) file_->cancelWriting();
}

void TextFileWriter::writeLine(const QString& line)
{
    if (!file_)
        throw Error(QStringLiteral("El archivo ") + path_ + QStringLiteral(" ya está cerrado."));
    QByteArray bytes = toWindows1252(line);
    bytes.append("\r\n", 2);
    errno = 0;
    if (file_->write(bytes) != bytes.size()) {
        const int codigo = errno;
        throw Error(QStringLiteral("No se pudo escribir el archivo ") + path_ +
                    QStringLiteral(": ") + motivoEscritura(*file_, codigo) + QStringLiteral("."));
    }
}

void TextFileWriter::close()
{
    if (!file_) return;
    errno = 0;
    // Buffered bytes may reach the disk only here, so a full disk can show up now although each
    // write succeeded.
    const bool ok = file_->commit();
    const int codigo = errno;
    const QString why = ok ? QString() : motivoEscritura(*file_, codigo);
    // The reason is taken first because it needs the file. Resetting before the throw leaves the
    // writer closed after a failure too.
    file_.reset();
    if (!ok)
        throw Error(QStringLiteral("No se pudo escribir el archivo ") + path_ +
                    QStringLiteral(": ") + why + QStringLiteral("."));
}

void TextFileWriter::writeLines(const QString& path, const QStringList& lines)
{
    TextFileWriter w(path);
    for (const QString& l : lines) w.writeLine(l);
    w.close();
}

}  // namespace office
