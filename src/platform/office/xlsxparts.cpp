/*
 * Reads the parts of an xlsx package that give meaning to the numbers inside its cells, and
 * converts between cell references and 0-based positions. The functions keep no state and each
 * opens its own stream, so they can be called in any order. Shared strings and date styles are
 * returned by position, because cells refer to both by index. A package without the shared strings
 * or styles part gives an empty result, while the workbook part is read without asking whether it
 * is there.
 */
#include "platform/office/xlsxparts.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "platform/office/xlsx.h"
#include "platform/office/ziparchive.h"

namespace office {

// Letters work as a base 26 without a zero, hence the 1 taken off before each division. For column
// 27, c is 28: 27 % 26 gives "B", then c becomes 1 and gives "A", so "AB".
QString columnName(int col)
{
    QString s;
    for (int c = col + 1; c > 0; c = (c - 1) / 26) s.prepend(QChar('A' + (c - 1) % 26));
    return s;
}

// The inverse of columnName: "AB" is 1 * 26 + 2 = 28, less 1 is 27. Lower case is accepted; an
// empty string or a character outside A to Z gives -1.
int columnIndex(const QString& letters)
{
    int n = 0;
    for (QChar ch : letters) {
        const char16_t u = ch.toUpper().unicode();
        if (u < 'A' || u > 'Z') return -1;
        n = n * 26 + (u - 'A' + 1);
    }
    return n - 1;
}

namespace xlsx {

// "AB12" gives column 27 and row 11. References with "$", without digits or with row 0 are
// refused. The outputs count only when the result is true: a letter such as "Ñ" passes isLetter
// but leaves -1 in col, which the last line turns into false.
bool splitRef(const QString& ref, int* col, int* row)
{
    int i = 0;
    while (i < ref.size() && ref[i].isLetter()) ++i;
    if (i == 0 || i == ref.size()) return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1) return false;
    *col = columnIndex(ref.left(i));
    *row = r - 1;
    return *col >= 0;
}

// The workbook part gives names and order, the relationships part gives the paths; the two are
// joined by relationship id.
QList<SheetRef> sheets(const ZipArchive& zip)
{
    // Relationship ids to targets.
    QHash<QString, QString> targets;
    {
        QXmlStreamReader x(zip.read(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!x.atEnd()) {
            if (x.readNext() == QXmlStreamReader::StartElement &&
                x.name() == QLatin1String("Relationship")) {
                const auto a = x.attributes();
                targets.insert(a.value(QLatin1String("Id")).toString(),
                               a.value(QLatin1String("Target")).toString());
            }
        }
    }
    QList<SheetRef> out;
    QXmlStreamReader x(zip.read(QStringLiteral("xl/workbook.xml")));
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != QLatin1String("sheet"))
            continue;
        QString id;
        // Compared by local name because the attribute carries a namespace prefix, usually "r:id".
        for (const QXmlStreamAttribute& a : x.attributes())
            if (a.name() == QLatin1String("id")) id = a.value().toString();
        QString target = targets.value(id);
        if (target.isEmpty()) continue;
        // Targets are relative to the xl folder unless they start with a slash: both
        // "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" end as
        // "xl/worksheets/sheet1.xml".
        if (target.startsWith('/'))
            target = target.mid(1);
        else
            target = QStringLiteral("xl/") + target;
        out.append({x.attributes().value(QLatin1String("name")).toString(), target});
    }
    if (x.hasError())
        throw Error(QStringLiteral("El libro no es válido (workbook.xml): ") + x.errorString());
    return out;
}

QStringList sharedStrings(const ZipArchive& zip)
{
    QStringList out;
    if (!zip.has(QStringLiteral("xl/sharedStrings.xml"))) return out;
    QXmlStreamReader x(zip.read(QStringLiteral("xl/sharedStrings.xml")));
    QString cur;
    // Phonetic runs hold their own text elements, a reading aid that must not be mixed into the
    // string. The other text runs of an item are joined, so "Total " in bold and "general" in
    // plain type give "Total general".
    int depthInPhonetic = 0;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (x.name() == QLatin1String("si"))
                cur.clear();
            else if (x.name() == QLatin1String("rPh"))
                ++depthInPhonetic;
            else if (x.name() == QLatin1String("t") && depthInPhonetic == 0)
                cur += x.readElementText();
        } else if (t == QXmlStreamReader::EndElement) {
            // Empty items are added as well; skipping one would move the index of all that follow.
            if (x.name() == QLatin1String("si"))
                out << cur;
            else if (x.name() == QLatin1String("rPh"))
                --depthInPhonetic;
        }
    }
    if (x.hasError())
        throw Error(QStringLiteral("El libro no es válido (sharedStrings.xml): ") +
                    x.errorString());
    return out;
}

namespace {
// Without the removal, the "d" of [Red] would make a date of "[Red]0.00". In what is left, one
// day, month, year, hour or second letter is enough.
bool isDateFormatCode(QString code)
{
    // Quoted text, bracketed parts ([Red], [$-409]) and escaped characters say nothing of dates.
    code.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]|\\\\.")));
    return code.contains(QRegularExpression(QStringLiteral("[dDmMyYhHsS]")));
}
// Formats built into Excel are known by number alone; dateStyles asks here only when the styles
// part defines no code for the id.
bool isBuiltinDate(int id)
{
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) ||
           (id >= 50 && id <= 58);
}
}  // namespace

QSet<int> dateStyles(const ZipArchive& zip)
{
    QSet<int> out;
    if (!zip.has(QStringLiteral("xl/styles.xml"))) return out;
    QXmlStreamReader x(zip.read(QStringLiteral("xl/styles.xml")));
    QHash<int, QString> custom;
    bool inXfs = false;
    int index = 0;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            const auto a = x.attributes();
            if (x.name() == QLatin1String("numFmt")) {
                custom.insert(a.value(QLatin1String("numFmtId")).toInt(),
                              a.value(QLatin1String("formatCode")).toString());
            } else if (x.name() == QLatin1String("cellXfs")) {
                // Other lists in the part hold xf elements too, but a cell's style number counts
                // those of cellXfs. The custom formats come earlier in the part, so they are known
                // by now.
                inXfs = true;
                index = 0;
            } else if (inXfs && x.name() == QLatin1String("xf")) {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                const bool date =
                    custom.contains(id) ? isDateFormatCode(custom.value(id)) : isBuiltinDate(id);
                if (date) out.insert(index);
                // Counted for styles that are not dates too, since the index is the position in
                // the list.
                ++index;
            }
        } else if (t == QXmlStreamReader::EndElement && x.name() == QLatin1String("cellXfs")) {
            inXfs = false;
        }
    }
    return out;
}

bool uses1904(const ZipArchive& zip)
{
    QXmlStreamReader x(zip.read(QStringLiteral("xl/workbook.xml")));
    while (!x.atEnd()) {
        if (x.readNext() == QXmlStreamReader::StartElement &&
            x.name() == QLatin1String("workbookPr")) {
            // A missing attribute reads as an empty string and so means the 1900 system.
            const QString v = x.attributes().value(QLatin1String("date1904")).toString();
            return v == QLatin1String("1") ||
                   v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        }
    }
    return false;
}

}  // namespace xlsx
}  // namespace office
