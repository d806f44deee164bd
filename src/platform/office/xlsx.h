#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/office/error.h"

namespace db {
class Row;
}

// Excel workbooks (xlsx): written through libxlsxwriter; read with libzip and Qt's XML stream
// reader (never QuaZip: its bundled zip functions clash with libxlsxwriter's in one process).
namespace office {

enum class CellAlign { General, Left, Center, Right };

struct CellFormat {
    QString numberFormat;  // Excel number format: "#,##0.00", "dd/mm/yyyy", "@" text
    bool bold = false;
    bool italic = false;
    bool border = false;
    bool wrap = false;
    CellAlign align = CellAlign::General;
    quint32 fill = 0;  // background as 0xRRGGBB; 0 for none
    bool operator==(const CellFormat&) const = default;

    static CellFormat number(const QString& f) { return CellFormat{f}; }
    static CellFormat heading() { return CellFormat{{}, true}; }
};

// A workbook built in memory and written at save().
class Workbook {
  public:
    class Sheet {
      public:
        explicit Sheet(const QString& name) : name_(name) {}
        const QString& name() const { return name_; }
        // Numbers as numbers, dates as dates ("dd/mm/yyyy" unless formatted), booleans,
        // and everything else as text: "00123" stays text.
        void write(int row, int col, const QVariant& value, const CellFormat& format = {});
        void writeText(int row, int col, const QString& text, const CellFormat& format = {});
        void writeNumber(int row, int col, double value, const CellFormat& format = {});
        void writeHeading(int row, int col, const QString& text);
        // Width in characters of the default font.
        void setColumnWidth(int col, double width);
        // Headings in one row and the rows under them; formats per column (may be shorter).
        // Returns the row after the last one written.
        int writeTable(int row, int col, const QStringList& headings,
                       const QList<QVariantList>& rows, const QList<CellFormat>& formats = {});

        // Room for that many more cells, when the caller knows how many it writes.
        void reserve(qsizetype cells) { cells_.reserve(cells_.size() + size_t(cells)); }

        struct Cell {
            int row, col;
            QVariant value;
            bool asText;
            int format;  // the sheet's formats()[format]
        };
        const std::vector<Cell>& cells() const { return cells_; }
        const std::vector<CellFormat>& formats() const { return formats_; }
        const QHash<int, double>& widths() const { return widths_; }

      private:
        // Each cell keeps its format's place among the sheet's few distinct formats, so that a
        // large sheet neither copies nor compares a format per cell.
        int formatIndex(const CellFormat& format);

        QString name_;
        std::vector<Cell> cells_;
        std::vector<CellFormat> formats_{CellFormat()};
        int lastFormat_ = 0;
        QHash<int, double> widths_;
    };

    Sheet& addSheet(const QString& name = {});
    Sheet& sheet(int i) { return *sheets_[i]; }
    int sheetCount() const { return static_cast<int>(sheets_.size()); }
    // Writes the file, replacing an existing one; throws Error.
    void save(const QString& path) const;

  private:
    std::vector<std::unique_ptr<Sheet>> sheets_;
};

// The cells of a worksheet: text, numbers (double), booleans, dates (QDate, or QDateTime when
// the value has a time), empty cells invalid. Rows and columns from 0.
struct SheetData {
    QString name;
    QList<QVariantList> rows;
    int rowCount() const { return static_cast<int>(rows.size()); }
    int columnCount() const;
    QVariant cell(int row, int col) const;
    QString text(int row, int col) const;  // numbers in general format, dates dd/mm/yyyy
};

// Reads the first worksheet of an xlsx file; throws Error.
SheetData readFirstSheet(const QString& path);
// The older binary format (.xls): values only, no formatting. Whether this build reads it;
// without it readXlsFirstSheet throws Error.
bool xlsSupported();
SheetData readXlsFirstSheet(const QString& path);
// The first worksheet of a workbook the user chose: an .xls file in the older format (refused,
// saying to save it as .xlsx, where the build cannot read it), any other as xlsx. The one reader
// of every import screen. Throws Error.
SheetData readWorkbookFirstSheet(const QString& path);

// The rows that fill the repeated rows of a template.
struct TemplateRows {
    QStringList columns;
    QList<QVariantList> rows;
    static TemplateRows fromRows(const QList<db::Row>& rows);
};

// Fills an xlsx template into a new workbook, keeping its formatting: in every worksheet
// "<#name>" is replaced by the named value, and rows holding "<#set.column>" fields (any name
// before the point) repeat together once per row, the rows below moving down. A cell that holds
// exactly one field gets the value's type (a number stays a number). Formulas are copied as they
// stand (their references do not move). Replaces the output file; throws Error, also for a
// field the values do not name.
void fillTemplate(const QString& templatePath, const QString& outputPath,
                  const QVariantHash& values, const TemplateRows& rows = {});

// Column letters of a 0-based column ("A", "Z", "AA") and back.
QString columnName(int col);
int columnIndex(const QString& letters);

}  // namespace office
