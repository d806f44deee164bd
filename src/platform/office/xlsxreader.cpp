/*
 * Turns the first worksheet of an xlsx file into rows of typed values and gives access to them by
 * position. The shared strings, date styles and date base are loaded before the cells, because a
 * cell holds just a number whose meaning depends on them. Rows grow as values arrive, so they may
 * differ in length, and cell() answers a missing position with the same invalid value as an empty
 * cell.
 */
#include <QDateTime>
#include <QXmlStreamReader>
#include <cmath>

#include "platform/office/xlsx.h"
#include "platform/office/xlsxparts.h"
#include "platform/office/ziparchive.h"

namespace office {

int SheetData::columnCount() const
{
    qsizetype n = 0;
    for (const QVariantList& r : rows) n = std::max(n, r.size());
    return static_cast<int>(n);
}

QVariant SheetData::cell(int row, int col) const
{
    if (row < 0 || row >= rows.size() || col < 0) return {};
    const QVariantList& r = rows[row];
    return col < r.size() ? r[col] : QVariant();
}

QString SheetData::text(int row, int col) const
{
    const QVariant v = cell(row, col);
    switch (v.typeId()) {
        case QMetaType::Double:
            // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3.
            return QString::number(v.toDouble(), 'g', 15);
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case QMetaType::QDateTime:
            return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("VERDADERO") : QStringLiteral("FALSO");
        default:
            return v.toString();
    }
}

namespace {

// In the 1900 system serial 61 is 1 March 1900, counted from 30 December 1899. Serials below that
// need one day more: 1 becomes 1 January 1900. The fraction is the time of day, so 45292.75 is 1
// January 2024 at 18:00.
QVariant serialToDate(double serial, bool base1904)
{
    // Day 60 of the 1900 system is the 29th of February 1900 that never was.
    const QDate epoch = base1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    double days = std::floor(serial);
    if (!base1904 && serial < 61) days += 1;
    const QDate d = epoch.addDays(static_cast<qint64>(days));
    const double frac = serial - std::floor(serial);
    const int ms = static_cast<int>(std::llround(frac * 86400000.0));
    // A value at midnight comes back as a plain QDate.
    if (ms == 0) return d;
    // Rounding can reach a full day, as with a fraction of 0.9999999999. QTime would wrap to 00:00
    // of the same day, so the date moves on instead.
    if (ms >= 86400000) return d.addDays(1);
    return QDateTime(d, QTime(0, 0).addMSecs(ms));
}

}  // namespace

SheetData readFirstSheet(const QString& path)
{
    ZipArchive zip(path, ZipArchive::Mode::Read);
    const QList<xlsx::SheetRef> list = xlsx::sheets(zip);
    if (list.isEmpty())
        throw Error(QStringLiteral("El libro ") + path + QStringLiteral(" no tiene hojas."));
    const QStringList strings = xlsx::sharedStrings(zip);
    const QSet<int> dates = xlsx::dateStyles(zip);
    const bool base1904 = xlsx::uses1904(zip);

    SheetData out;
    out.name = list.first().name;
    QXmlStreamReader x(zip.read(list.first().path));
    int rowIndex = -1;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == QLatin1String("row")) {
            bool ok = false;
            const int r = x.attributes().value(QLatin1String("r")).toInt(&ok);
            // A row without a number follows the one before it.
            rowIndex = ok ? r - 1 : rowIndex + 1;
            continue;
        }
        if (x.name() != QLatin1String("c")) continue;
        const auto a = x.attributes();
        int col = 0, row = rowIndex;
        // The cell's own reference, when valid, sets both column and row, over the number of the
        // row element.
        if (!xlsx::splitRef(a.value(QLatin1String("r")).toString(), &col, &row)) {
            col = rowIndex >= 0 && rowIndex < out.rows.size()
                      ? static_cast<int>(out.rows[rowIndex].size())
                      : 0;
            row = std::max(rowIndex, 0);
        }
        const QString type = a.value(QLatin1String("t")).toString();
        // A missing style reads as 0, the first entry of cellXfs.
        const int style = a.value(QLatin1String("s")).toInt();
        QString v, inl;
        bool hasInline = false;
        // Runs to the end of the cell. Formula text is passed over, so a formula cell yields its
        // stored result.
        while (!x.atEnd()) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::EndElement && x.name() == QLatin1String("c")) break;
            if (t != QXmlStreamReader::StartElement) continue;
            if (x.name() == QLatin1String("v")) {
                v = x.readElementText();
            } else if (x.name() == QLatin1String("t")) {
                inl += x.readElementText();
                hasInline = true;
            }
        }
        QVariant value;
        if (type == QLatin1String("s")) {
            const int i = v.toInt();
            // An index outside the table leaves the cell empty.
            if (i >= 0 && i < strings.size()) value = strings[i];
        } else if (type == QLatin1String("inlineStr") || hasInline) {
            value = inl;
        } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
            // Formula texts and error codes such as "#N/A" are kept as text.
            value = v;
        } else if (type == QLatin1String("b")) {
            value = v.trimmed() == QLatin1String("1");
        } else if (!v.isEmpty()) {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (!ok)
                value = v;
            else if (dates.contains(style))
                value = serialToDate(d, base1904);
            else
                value = d;
        }
        // Cells with formatting but no value must not lengthen the sheet.
        if (!value.isValid()) continue;
        while (out.rows.size() <= row) out.rows.append(QVariantList());
        // Padding lets cells come in any order. A lone value in C5 gives four empty rows, then one
        // with two invalid cells before it.
        QVariantList& r = out.rows[row];
        while (r.size() <= col) r.append(QVariant());
        r[col] = value;
    }
    if (x.hasError())
        throw Error(QStringLiteral("El libro ") + path + QStringLiteral(" no es válido: ") +
                    x.errorString());
    return out;
}

}  // namespace office
