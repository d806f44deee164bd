/*
 * Collects workbook content in memory and writes it out through libxlsxwriter in a single pass. A
 * sheet only stores cells: position, value, an as-text flag and an index into that sheet's list of
 * distinct formats. Nothing reaches the disk until save, which walks the sheets in the order they
 * were added, converts their formats, picks each cell's type from its value and then puts a
 * finished temporary file in the target's place. save leaves the sheets unchanged and builds a
 * fresh library workbook on each call.
 */
#include <xlsxwriter.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/office/xlsx.h"

namespace office {

// Returns the position of an equal format in formats_, adding it when absent, so cells store a
// small index instead of a full format. The list must already hold an entry on the first call,
// because lastFormat_ is used as an index before any search. Positions never shift, since this
// method only appends; stored cells depend on that.
int Workbook::Sheet::formatIndex(const CellFormat& format)
{
    // Cells come in runs of the same column's format: the last one found is tried first.
    if (formats_[size_t(lastFormat_)] == format) return lastFormat_;
    for (size_t i = 0; i < formats_.size(); ++i)
        if (formats_[i] == format) return lastFormat_ = int(i);
    formats_.push_back(format);
    return lastFormat_ = int(formats_.size() - 1);
}

// The false flag lets save choose the cell type from the variant's own type, so a QDate becomes a
// date cell and a double a number.
void Workbook::Sheet::write(int row, int col, const QVariant& value, const CellFormat& format)
{
    cells_.push_back({row, col, value, false, formatIndex(format)});
}

// The true flag makes save write a string cell whatever the text looks like: "00123" keeps its
// zeros.
void Workbook::Sheet::writeText(int row, int col, const QString& text, const CellFormat& format)
{
    cells_.push_back({row, col, QVariant(text), true, formatIndex(format)});
}

void Workbook::Sheet::writeNumber(int row, int col, double value, const CellFormat& format)
{
    cells_.push_back({row, col, QVariant(value), false, formatIndex(format)});
}

void Workbook::Sheet::writeHeading(int row, int col, const QString& text)
{
    writeText(row, col, text, CellFormat::heading());
}

void Workbook::Sheet::setColumnWidth(int col, double width)
{
    widths_.insert(col, width);
}

// Returns the first row below the table, so blocks can be stacked. With two headings at row 2 and
// three data rows, the headings take row 2, the data rows 3 to 5, and the result is 6; without
// headings the data starts at row 2 and the result is 5. Columns beyond the end of `formats` get
// the default format, and rows may differ in length.
int Workbook::Sheet::writeTable(int row, int col, const QStringList& headings,
                                const QList<QVariantList>& rows, const QList<CellFormat>& formats)
{
    for (int c = 0; c < headings.size(); ++c) writeHeading(row, col + c, headings[c]);
    int r = row + (headings.isEmpty() ? 0 : 1);
    for (const QVariantList& values : rows) {
        for (int c = 0; c < values.size(); ++c)
            write(r, col + c, values[c], c < formats.size() ? formats[c] : CellFormat());
        ++r;
    }
    return r;
}

Workbook::Sheet& Workbook::addSheet(const QString& name)
{
    // Excel's limits on sheet names: 31 characters, none of []:*?/\ .
    QString n = name;
    for (QChar bad : {'[', ']', ':', '*', '?', '/', '\\'}) n.replace(bad, '_');
    // The cut comes before the empty check, and the replacements are one for one, so "1/2" becomes
    // "1_2". An empty name on the third sheet becomes "Hoja3".
    n = n.left(31);
    if (n.isEmpty()) n = QStringLiteral("Hoja") + QString::number(sheets_.size() + 1);
    // Each sheet has its own allocation, so references returned earlier stay valid when the vector
    // grows.
    sheets_.push_back(std::make_unique<Sheet>(n));
    return *sheets_.back();
}

namespace {

// Turns cell formats into library formats, one per distinct format across all sheets. The workbook
// owns the pointers, so they must not be used after workbook_close.
struct Formats {
    lxw_workbook* wb;
    QList<QPair<CellFormat, lxw_format*>> made;

    lxw_format* get(const CellFormat& f)
    {
        // The library takes a null format as its default, so plain cells need no format object.
        if (f == CellFormat()) return nullptr;
        for (const auto& p : made)
            if (p.first == f) return p.second;
        lxw_format* x = workbook_add_format(wb);
        if (!f.numberFormat.isEmpty())
            format_set_num_format(x, f.numberFormat.toUtf8().constData());
        if (f.bold) format_set_bold(x);
        if (f.italic) format_set_italic(x);
        if (f.border) format_set_border(x, LXW_BORDER_THIN);
        if (f.wrap) format_set_text_wrap(x);
        switch (f.align) {
            case CellAlign::Left:
                format_set_align(x, LXW_ALIGN_LEFT);
                break;
            case CellAlign::Center:
                format_set_align(x, LXW_ALIGN_CENTER);
                break;
            case CellAlign::Right:
                format_set_align(x, LXW_ALIGN_RIGHT);
                break;
            case CellAlign::General:
                break;
        }
        // Zero means no fill. A background colour shows only with a pattern set, hence the solid
        // one.
        if (f.fill != 0) {
            format_set_pattern(x, LXW_PATTERN_SOLID);
            format_set_bg_color(x, f.fill);
        }
        made.append({f, x});
        return x;
    }
};

lxw_datetime toLxw(const QDateTime& dt)
{
    lxw_datetime d;
    d.year = dt.date().year();
    d.month = dt.date().month();
    d.day = dt.date().day();
    d.hour = dt.time().hour();
    d.min = dt.time().minute();
    // Milliseconds become a fraction of the second: 30 s and 250 ms give 30.25.
    d.sec = dt.time().second() + dt.time().msec() / 1000.0;
    return d;
}

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Throws Error on failure, after removing the temporary file. The first error is kept while later
// cells are still attempted, and nothing replaces the target unless every step succeeded.
void Workbook::save(const QString& path) const
{
    // libxlsxwriter writes beside the target; a failure leaves no half-written workbook.
    const QString tmp = path + QStringLiteral(".tmp");
    QFile::remove(tmp);
    const QByteArray native = QFile::encodeName(tmp);
    lxw_workbook* wb = workbook_new(native.constData());
    if (!wb) throw Error(QStringLiteral("No se pudo crear el libro ") + path);
    Formats formats{wb, {}};
    lxw_error err = LXW_NO_ERROR;
    std::vector<const Sheet*> list;
    for (const auto& s : sheets_) list.push_back(s.get());
    Sheet blank(QStringLiteral("Hoja1"));
    // A workbook needs at least one sheet, so an empty one gets a local blank sheet; sheets_
    // itself is not touched.
    if (list.empty()) list.push_back(&blank);
    for (const Sheet* s : list) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, s->name().toUtf8().constData());
        // The library refuses a repeated sheet name, for instance two long names that became equal
        // when cut. The break leaves only the loop, so workbook_close still runs and frees the
        // workbook.
        if (!ws) {
            err = LXW_ERROR_SHEETNAME_ALREADY_USED;
            break;
        }
        for (auto it = s->widths().cbegin(); it != s->widths().cend(); ++it)
            worksheet_set_column(ws, static_cast<lxw_col_t>(it.key()),
                                 static_cast<lxw_col_t>(it.key()), it.value(), nullptr);
        // The sheet's formats made once, not looked up per cell.
        std::vector<lxw_format*> hechos;
        // Kept in the same order as the sheet's formats, so a cell's format index works on both
        // lists.
        hechos.reserve(s->formats().size());
        for (const CellFormat& f : s->formats()) hechos.push_back(formats.get(f));
        for (const Sheet::Cell& c : s->cells()) {
            const auto r = static_cast<lxw_row_t>(c.row);
            const auto col = static_cast<lxw_col_t>(c.col);
            const QVariant& v = c.value;
            const CellFormat& formato = s->formats()[size_t(c.format)];
            lxw_format* const hecho = hechos[size_t(c.format)];
            lxw_error e = LXW_NO_ERROR;
            if (!v.isValid() || v.isNull()) {
                // An empty cell is written only to carry a format such as a border or fill; with
                // index 0 it is skipped.
                if (c.format != 0) e = worksheet_write_blank(ws, r, col, hecho);
            } else if (c.asText || v.typeId() == QMetaType::QString) {
                e = worksheet_write_string(ws, r, col, v.toString().toUtf8().constData(), hecho);
            } else if (v.typeId() == QMetaType::Bool) {
                e = worksheet_write_boolean(ws, r, col, v.toBool(), hecho);
            } else if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
                // A copy, because a date without a number format would show as a plain serial
                // number. The default pattern is added here, and the changed format goes through
                // formats.get since `hechos` does not hold it. A date-time at exactly midnight
                // shows as a date only.
                CellFormat f = formato;
                const QDateTime dt = v.typeId() == QMetaType::QDate
                                         ? QDateTime(v.toDate(), QTime(0, 0))
                                         : v.toDateTime();
                if (f.numberFormat.isEmpty())
                    f.numberFormat = dt.time() == QTime(0, 0)
                                         ? QStringLiteral("dd/mm/yyyy")
                                         : QStringLiteral("dd/mm/yyyy hh:mm:ss");
                lxw_datetime d = toLxw(dt);
                e = worksheet_write_datetime(ws, r, col, &d, formats.get(f));
            } else if (isNumber(v)) {
                e = worksheet_write_number(ws, r, col, v.toDouble(), hecho);
            } else {
                e = worksheet_write_string(ws, r, col, v.toString().toUtf8().constData(), hecho);
            }
            if (e != LXW_NO_ERROR && err == LXW_NO_ERROR) err = e;
        }
    }
    // Closing is what writes the file, so its result counts as much as those of the cells.
    const lxw_error closed = workbook_close(wb);
    if (err == LXW_NO_ERROR) err = closed;
    if (err != LXW_NO_ERROR) {
        QFile::remove(tmp);
        throw Error(QStringLiteral("No se pudo escribir el libro ") + path + QStringLiteral(": ") +
                    QString::fromUtf8(lxw_strerror(err)));
    }
    // QFile::rename does not overwrite an existing file, so the target has to go first.
    QFile::remove(path);
    if (!QFile::rename(tmp, path)) {
        QFile::remove(tmp);
        throw Error(QStringLiteral("No se pudo escribir el libro ") + path);
    }
}

}  // namespace office
