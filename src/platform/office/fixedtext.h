#pragma once

#include <QDate>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/office/error.h"

namespace office {

enum class FieldAlign { Left, Right, Center };

// A text fitted to a width: padded with the fill character (on the right when left-aligned, on
// the left when right-aligned, on both sides when centred, the odd one on the right) and cut to
// its first characters when longer.
QString fitText(const QString& value, int width, FieldAlign align = FieldAlign::Left,
                QChar fill = QLatin1Char(' '));

// One record of a fixed-layout file (tax, bank and payroll files), built field by field.
class FixedRecord {
  public:
    // Text fitted to the width.
    FixedRecord& text(const QString& value, int width, FieldAlign align = FieldAlign::Left,
                      QChar fill = QLatin1Char(' '));
    // Right-aligned and filled with zeros on the left ("zero-filled"); a minus sign goes first.
    FixedRecord& zeros(const QString& digits, int width);
    FixedRecord& number(qint64 value, int width);
    // An amount with the given decimals (half away from zero), with or without the point
    // ("in cents": 1,234.5 with two decimals and no point is 123450), zero-filled.
    FixedRecord& amount(double value, int width, int decimals = 2, bool withPoint = false);
    // A date in a Qt date format ("yyyyMMdd", "ddMMyyyy"); an empty date writes blanks.
    FixedRecord& date(const QDate& value, const QString& format = QStringLiteral("yyyyMMdd"));
    // Written as it stands: no fill, no cut, so the fields after it move with its length.
    FixedRecord& raw(const QString& value);

    const QString& str() const { return line_; }
    int length() const { return static_cast<int>(line_.size()); }

  private:
    QString line_;
};

// A text file for outside parties or devices: Windows-1252, every line ended by CR LF. The file
// is replaced only when close() succeeds, so a failure never leaves half a file.
class TextFileWriter {
  public:
    explicit TextFileWriter(const QString& path);  // throws Error
    ~TextFileWriter();

    void writeLine(const QString& line);
    void writeLine(const FixedRecord& record) { writeLine(record.str()); }
    void close();  // throws Error

    // Writes the lines as one file; throws Error.
    static void writeLines(const QString& path, const QStringList& lines);

  private:
    QString path_;
    std::unique_ptr<QSaveFile> file_;
};

}  // namespace office
