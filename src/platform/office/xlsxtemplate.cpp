// Filling an xlsx template in place of the original spreadsheet templates: the worksheet XML is
// rewritten as text, copying untouched parts byte for byte so every format of the template stays.
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "platform/db/query.h"
#include "platform/office/xlsx.h"
#include "platform/office/xlsxparts.h"
#include "platform/office/ziparchive.h"

namespace office {

// The column names come from the first row and values are matched to them by position, so all rows
// need the same column order. An empty list gives no names either, which is enough: emitBlock then
// writes no rows and looks up no field.
TemplateRows TemplateRows::fromRows(const QList<db::Row>& rows)
{
    TemplateRows t;
    if (rows.isEmpty()) return t;
    t.columns = rows.first().columnNames();
    for (const db::Row& r : rows) t.rows.append(r.values());
    return t;
}

namespace {

// Compiled once and shared. The name may not contain angle brackets, so "<#a><#b>" is two fields
// and not one long one.
const QRegularExpression& fieldPattern()
{
    static const QRegularExpression re(QStringLiteral("<#([^<>]+)>"));
    return re;
}

// The stream reader hands over attributes and text already decoded, so they must be encoded again
// when written. Quotes are included because the result also goes inside attributes.
QString escapeXml(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (QChar ch : s) {
        switch (ch.unicode()) {
            case '&':
                out += QLatin1String("&amp;");
                break;
            case '<':
                out += QLatin1String("&lt;");
                break;
            case '>':
                out += QLatin1String("&gt;");
                break;
            case '"':
                out += QLatin1String("&quot;");
                break;
            default:
                out += ch;
        }
    }
    return out;
}

// A cell in two forms: the raw XML, copied back when the cell has no fields, and the decoded
// parts, in which fields are looked for.
struct CellXml {
    QXmlStreamAttributes attrs;
    QString inner;  // raw XML between the tags
    // The t attribute, the text of the v element, and the joined texts of the t elements.
    QString type, v, inl;
    int col = 0;
};

// A template row held apart from the output, because a repeating one is written several times with
// different numbers.
struct RowXml {
    QXmlStreamAttributes attrs;
    int r = 0;  // 1-based
    QList<CellXml> cells;
    bool repeats = false;
};

// Rewrites one worksheet. process() copies the XML outside the rows, reads each row with readRow
// and writes it through emitRow, holding repeating rows in block_ until emitBlock can write them
// once per data row. Use a new object for each worksheet, since the row shifts belong to one
// sheet. It keeps references to the data rows and the shared strings, which must outlive it.
class Filler {
  public:
    Filler(const QVariantHash& values, const TemplateRows& rows, const QStringList& strings,
           bool base1904)
        : rows_(rows), strings_(strings), base1904_(base1904)
    {
        // Names are kept in lower case, as lookup() asks for them, so "<#Cliente>" finds
        // "cliente". Two names that differ only in case become one entry.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            values_.insert(it.key().toLower(), it.value());
        for (int i = 0; i < rows.columns.size(); ++i) columns_.insert(rows.columns[i].toLower(), i);
    }

    QString process(const QString& xml);
    bool shifted() const { return shifted_; }

  private:
    // Only shared and inline strings can hold fields. For numbers, formula results and other types
    // the text is empty, which makes emitRow copy them as they are.
    QString cellText(const CellXml& c) const
    {
        if (c.type == QLatin1String("s")) {
            const int i = c.v.toInt();
            return i >= 0 && i < strings_.size() ? strings_[i] : QString();
        }
        if (c.type == QLatin1String("inlineStr")) return c.inl;
        return {};
    }
    QVariant lookup(const QString& field, int dataRow) const;
    QString asText(const QVariant& v) const;
    void emitRow(QString& out, const RowXml& row, int newR, int dataRow) const;
    void emitBlock(QString& out);
    int newRowOf(int orig) const;
    RowXml readRow(QXmlStreamReader& x, const QString& xml, qint64& prev);

    QHash<QString, QVariant> values_;
    QHash<QString, int> columns_;
    const TemplateRows& rows_;
    const QStringList& strings_;
    bool base1904_;
    // Rows added so far by the blocks already written; negative when blocks without data have
    // taken rows away.
    int shift_ = 0;
    // Number of the last row read, from which a row without its own number is counted.
    int lastRow_ = 0;
    // Consecutive repeating rows waiting to be written.
    QList<RowXml> block_;
    QList<QPair<int, int>> segments_;  // last original row of a block, shift after it
    bool shifted_ = false;
};

// With a point in the name, what follows the first one is the column: "<#Datos.Monto>" reads
// "monto" of the given data row. Without one, the name is looked up among the single values. An
// unknown name throws, so a misspelt field does not pass as an empty cell.
QVariant Filler::lookup(const QString& field, int dataRow) const
{
    const QString f = field.trimmed().toLower();
    const auto dot = f.indexOf('.');
    if (dot >= 0) {
        const QString col = f.mid(dot + 1);
        const auto it = columns_.find(col);
        if (it == columns_.end())
            throw Error(QStringLiteral("La plantilla usa el campo desconocido <#") + field + '>');
        // A data row out of range, or shorter than the column list, gives an empty value and not
        // an error.
        if (dataRow < 0 || dataRow >= rows_.rows.size()) return {};
        const QVariantList& r = rows_.rows[dataRow];
        return *it < r.size() ? r[*it] : QVariant();
    }
    const auto it = values_.find(f);
    if (it == values_.end())
        throw Error(QStringLiteral("La plantilla usa el campo desconocido <#") + field + '>');
    return *it;
}

// For fields mixed with other text, where the value's type cannot be kept: "Total: <#monto>" with
// 1250.5 becomes "Total: 1250.5". Empty values add nothing.
QString Filler::asText(const QVariant& v) const
{
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return QString::number(v.toDouble(), 'g', 15);
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case QMetaType::QDateTime:
            return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        default:
            return v.toString();
    }
}

// Writes the row under number newR, rebuilding the references of its cells to match, since row and
// cells must agree. dataRow is the data row for fields with a point, or -1 for a row that does not
// repeat.
void Filler::emitRow(QString& out, const RowXml& row, int newR, int dataRow) const
{
    out += QLatin1String("<row");
    bool hasR = false;
    for (const QXmlStreamAttribute& a : row.attrs) {
        if (a.qualifiedName() == QLatin1String("r")) {
            out += QStringLiteral(" r=\"") + QString::number(newR) + '"';
            hasR = true;
        } else {
            out += ' ' + a.qualifiedName().toString() + QStringLiteral("=\"") +
                   escapeXml(a.value().toString()) + '"';
        }
    }
    if (!hasR) out += QStringLiteral(" r=\"") + QString::number(newR) + '"';
    out += '>';
    for (const CellXml& c : row.cells) {
        const QString ref = columnName(c.col) + QString::number(newR);
        const QString text = cellText(c);
        const bool fields = text.contains(QLatin1String("<#"));
        QString attrs;
        for (const QXmlStreamAttribute& a : c.attrs) {
            const auto n = a.qualifiedName();
            // The reference has just been written. The old type goes too when there are fields,
            // because the value decides the new one; the style attribute stays, and with it the
            // cell's format.
            if (n == QLatin1String("r") || (fields && n == QLatin1String("t"))) continue;
            attrs +=
                ' ' + n.toString() + QStringLiteral("=\"") + escapeXml(a.value().toString()) + '"';
        }
        out += QStringLiteral("<c r=\"") + ref + '"' + attrs;
        // Raw content is copied back, formulas included.
        if (!fields) {
            out +=
                c.inner.isEmpty() ? QStringLiteral("/>") : '>' + c.inner + QStringLiteral("</c>");
            continue;
        }
        // The value keeps its type only if the first field covers the whole text. "<#monto>" can
        // give a number, but " <#monto>" with a leading space gives text.
        const QRegularExpressionMatch whole = fieldPattern().match(text);
        QVariant value;
        if (whole.hasMatch() && whole.capturedStart() == 0 &&
            whole.capturedLength() == text.size()) {
            value = lookup(whole.captured(1), dataRow);
        } else {
            QString s;
            qsizetype pos = 0;
            // Joins the literal pieces between the fields with the values as text; the last piece
            // is added after the loop.
            auto it = fieldPattern().globalMatch(text);
            while (it.hasNext()) {
                const auto m = it.next();
                s +=
                    text.mid(pos, m.capturedStart() - pos) + asText(lookup(m.captured(1), dataRow));
                pos = m.capturedEnd();
            }
            value = QString(s + text.mid(pos));
        }
        // The opening tag is still unclosed here, so that each case can add its own type
        // attribute. Numbers and dates add none, as a cell without one is numeric.
        switch (value.typeId()) {
            case QMetaType::Double:
            case QMetaType::Float:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                // Seventeen significant digits bring back exactly the same double when read.
                out += QStringLiteral("><v>") + QString::number(value.toDouble(), 'g', 17) +
                       QStringLiteral("</v></c>");
                break;
            case QMetaType::Bool:
                out += QStringLiteral(" t=\"b\"><v>") + (value.toBool() ? '1' : '0') +
                       QStringLiteral("</v></c>");
                break;
            case QMetaType::QDate:
            case QMetaType::QDateTime: {
                // The reverse of reading: 1 January 2024 at 18:00 becomes 45292.75 in the 1900
                // system. It shows as a date through the style of the template's cell.
                const QDateTime dt = value.typeId() == QMetaType::QDate
                                         ? QDateTime(value.toDate(), QTime(0, 0))
                                         : value.toDateTime();
                // Must follow the base of the template's workbook; the two lie 1462 days apart.
                const QDate epoch = base1904_ ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
                const double serial = static_cast<double>(epoch.daysTo(dt.date())) +
                                      dt.time().msecsSinceStartOfDay() / 86400000.0;
                out += QStringLiteral("><v>") + QString::number(serial, 'g', 17) +
                       QStringLiteral("</v></c>");
                break;
            }
            default:
                // A null value leaves an empty cell that keeps its style. Text goes inside the
                // cell itself, so the shared strings part needs no change, and its outer spaces
                // are preserved.
                if (!value.isValid() || value.isNull())
                    out += QStringLiteral("/>");
                else
                    out += QStringLiteral(" t=\"inlineStr\"><is><t xml:space=\"preserve\">") +
                           escapeXml(value.toString()) + QStringLiteral("</t></is></c>");
        }
    }
    out += QLatin1String("</row>");
}

// Writes the waiting rows once for each data row, all the rows of the block for one before those
// of the next. With rows 5 and 6 waiting, no shift yet and three data rows, it writes rows 5 to 10
// and the shift becomes 4, so row 7 lands on 11. With no data rows nothing is written and the
// shift is -2: row 7 moves up to 5.
void Filler::emitBlock(QString& out)
{
    if (block_.isEmpty()) return;
    const int n = static_cast<int>(rows_.rows.size());
    const int len = static_cast<int>(block_.size());
    const int start = block_.first().r;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < len; ++k) emitRow(out, block_[k], start + shift_ + i * len + k, i);
    shift_ += (n - 1) * len;
    if (n != 1) shifted_ = true;
    // Stores the total shift after this block, not the block's own share; newRowOf relies on that.
    segments_.append({block_.last().r, shift_});
    block_.clear();
}

// Segments are in sheet order and hold running totals, so the last one ending above the row gives
// its shift. After a block ending at row 6 with a shift of 4, row 7 gives 11, while row 6 is not
// moved by its own block.
int Filler::newRowOf(int orig) const
{
    int s = 0;
    for (const auto& seg : segments_)
        if (orig > seg.first) s = seg.second;
    return orig + s;
}

// Called with the reader on the row's start tag, and leaves it just past the end tag, where
// process() resumes copying.
RowXml Filler::readRow(QXmlStreamReader& x, const QString& xml, qint64& prev)
{
    RowXml row;
    row.attrs = x.attributes();
    bool ok = false;
    row.r = row.attrs.value(QLatin1String("r")).toInt(&ok);
    if (!ok) row.r = lastRow_ + 1;
    lastRow_ = row.r;
    int seq = 0;
    while (!x.atEnd()) {
        prev = x.characterOffset();
        const auto t = x.readNext();
        if (t == QXmlStreamReader::EndElement && x.name() == QLatin1String("row")) break;
        if (t != QXmlStreamReader::StartElement || x.name() != QLatin1String("c")) continue;
        CellXml c;
        c.attrs = x.attributes();
        c.type = c.attrs.value(QLatin1String("t")).toString();
        int col = 0, r = 0;
        // A cell without a valid reference takes the column after the previous cell.
        c.col = xlsx::splitRef(c.attrs.value(QLatin1String("r")).toString(), &col, &r) ? col : seq;
        seq = c.col + 1;
        const qint64 innerStart = x.characterOffset();
        qint64 innerEnd = innerStart;
        while (!x.atEnd()) {
            // The offset before reading a token is where that token starts, so at the end tag prev
            // marks the end of the cell's content. For a cell without content both offsets are
            // equal and inner is empty.
            prev = x.characterOffset();
            const auto u = x.readNext();
            if (u == QXmlStreamReader::EndElement && x.name() == QLatin1String("c")) {
                innerEnd = prev;
                break;
            }
            if (u != QXmlStreamReader::StartElement) continue;
            if (x.name() == QLatin1String("v"))
                c.v = x.readElementText();
            else if (x.name() == QLatin1String("t"))
                c.inl += x.readElementText();
        }
        c.inner = xml.mid(innerStart, innerEnd - innerStart);
        const QString text = cellText(c);
        // One field with a point makes the whole row repeat, including its cells with fixed text
        // or single values.
        if (text.contains(QLatin1String("<#"))) {
            auto it = fieldPattern().globalMatch(text);
            while (it.hasNext())
                if (it.next().captured(1).contains('.')) row.repeats = true;
        }
        row.cells.append(c);
    }
    return row;
}

// copied marks how far the input has been dealt with, and prev where the current token starts.
// Each replaced element follows the same steps: copy the text up to prev, write the new form, then
// set copied past the old one. Skipping the last step would write the element twice.
QString Filler::process(const QString& xml)
{
    QXmlStreamReader x(xml);
    QString out;
    out.reserve(xml.size() * 2);
    qint64 copied = 0, prev = 0;
    bool inData = false;
    while (!x.atEnd()) {
        prev = x.characterOffset();
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement && x.name() == QLatin1String("sheetData")) {
            inData = true;
        } else if (t == QXmlStreamReader::EndElement && x.name() == QLatin1String("sheetData")) {
            // A block that reaches the last row is still waiting here and must go out before the
            // closing tag, which is copied later because copied stops in front of it.
            out += xml.mid(copied, prev - copied);
            copied = prev;
            emitBlock(out);
            inData = false;
        } else if (t == QXmlStreamReader::StartElement && inData &&
                   x.name() == QLatin1String("row")) {
            out += xml.mid(copied, prev - copied);
            RowXml row = readRow(x, xml, prev);
            copied = x.characterOffset();
            if (row.repeats) {
                // A gap in the numbers ends the block: rows 5 and 6 repeat together, rows 5 and 7
                // one after the other.
                if (!block_.isEmpty() && block_.last().r + 1 != row.r) emitBlock(out);
                block_.append(row);
            } else {
                // The waiting block goes first, since it sets the shift used on the next line.
                emitBlock(out);
                emitRow(out, row, row.r + shift_, -1);
            }
        } else if (t == QXmlStreamReader::StartElement && x.name() == QLatin1String("dimension")) {
            // The used range changes with the rows; Excel works it out again.
            out += xml.mid(copied, prev - copied);
            x.skipCurrentElement();
            copied = x.characterOffset();
        } else if (t == QXmlStreamReader::StartElement && x.name() == QLatin1String("mergeCell")) {
            // Merged ranges come after the rows in a worksheet, so all the segments are known. In
            // the example of emitBlock, "A7:C7" becomes "A11:C11".
            out += xml.mid(copied, prev - copied);
            const QStringList ends =
                x.attributes().value(QLatin1String("ref")).toString().split(':');
            QStringList moved;
            for (const QString& e : ends) {
                int col = 0, r = 0;
                moved << (xlsx::splitRef(e, &col, &r)
                              ? columnName(col) + QString::number(newRowOf(r + 1))
                              : e);
            }
            out += QStringLiteral("<mergeCell ref=\"") + moved.join(':') + QStringLiteral("\"/>");
            x.skipCurrentElement();
            copied = x.characterOffset();
        }
    }
    if (x.hasError()) throw Error(QStringLiteral("La plantilla no es válida: ") + x.errorString());
    out += xml.mid(copied);
    return out;
}

// Removes the self-closing tags of that element that mention calcChain. The pattern cannot cross a
// ">", so it stays within a single tag.
QByteArray withoutCalcChain(const QByteArray& xml, const QString& element)
{
    QString s = QString::fromUtf8(xml);
    s.remove(QRegularExpression(QStringLiteral("<") + element +
                                QStringLiteral("[^>]*calcChain[^>]*/>")));
    return s.toUtf8();
}

}  // namespace

void fillTemplate(const QString& templatePath, const QString& outputPath,
                  const QVariantHash& values, const TemplateRows& rows)
{
    if (!QFile::exists(templatePath))
        throw Error(QStringLiteral("No se encontró la plantilla ") + templatePath);
    // All worksheets are filled in memory first: an unknown field or invalid template throws
    // before an existing output file is touched. The inner scope ends the use of the template
    // archive before the file is copied.
    QList<QPair<QString, QByteArray>> parts;
    bool shifted = false;
    {
        ZipArchive in(templatePath, ZipArchive::Mode::Read);
        const QStringList strings = xlsx::sharedStrings(in);
        const bool base1904 = xlsx::uses1904(in);
        for (const xlsx::SheetRef& s : xlsx::sheets(in)) {
            Filler f(values, rows, strings, base1904);
            parts.append({s.path, f.process(QString::fromUtf8(in.read(s.path))).toUtf8()});
            shifted = shifted || f.shifted();
        }
    }
    // QFile::copy does not overwrite. The output path must differ from the template's, which is
    // still to be copied.
    QFile::remove(outputPath);
    if (!QFile::copy(templatePath, outputPath))
        throw Error(QStringLiteral("No se pudo crear el libro ") + outputPath);
    // The copy takes over the template's permissions, and a read-only template would give a file
    // that cannot be modified.
    QFile(outputPath).setPermissions(QFile(outputPath).permissions() | QFileDevice::WriteOwner);
    try {
        ZipArchive out(outputPath, ZipArchive::Mode::Modify);
        for (const auto& p : parts) out.put(p.first, p.second);
        // Moved formulas make the calculation chain stale; Excel rebuilds it when it is absent.
        if (shifted && out.has(QStringLiteral("xl/calcChain.xml"))) {
            // The part, its content type and its relationship go together; otherwise the package
            // would name an entry that is not there.
            out.remove(QStringLiteral("xl/calcChain.xml"));
            out.put(QStringLiteral("[Content_Types].xml"),
                    withoutCalcChain(out.read(QStringLiteral("[Content_Types].xml")),
                                     QStringLiteral("Override")));
            out.put(QStringLiteral("xl/_rels/workbook.xml.rels"),
                    withoutCalcChain(out.read(QStringLiteral("xl/_rels/workbook.xml.rels")),
                                     QStringLiteral("Relationship")));
        }
        // Closed inside the try, so that an error thrown while closing also removes the file.
        out.close();
    } catch (...) {
        // No half-filled workbook is left behind; the caller still gets the original error.
        QFile::remove(outputPath);
        throw;
    }
}

}  // namespace office
