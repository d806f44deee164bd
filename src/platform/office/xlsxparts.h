#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace office {

class ZipArchive;

// Parts of an xlsx package that both reading and template filling need.
namespace xlsx {

struct SheetRef {
    QString name;
    QString path;  // entry in the archive, "xl/worksheets/sheet1.xml"
};

QList<SheetRef> sheets(const ZipArchive& zip);     // in workbook order
QStringList sharedStrings(const ZipArchive& zip);  // empty when the part is absent
QSet<int> dateStyles(const ZipArchive& zip);       // cellXfs indexes that show dates
bool uses1904(const ZipArchive& zip);
// Splits "AB12" into 0-based column and row; false when it is no cell reference.
bool splitRef(const QString& ref, int* col, int* row);

}  // namespace xlsx
}  // namespace office
