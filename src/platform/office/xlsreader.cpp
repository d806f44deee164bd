// Workbooks in the older binary format (.xls), read through libfreexl when the build has it.
#include <QDate>
#include <QDateTime>
#include <QFile>

#include "platform/office/xlsx.h"

#ifdef QUIMBO_FREEXL
#include <freexl.h>
#endif

namespace office {

bool xlsSupported()
{
#ifdef QUIMBO_FREEXL
    return true;
#else
    return false;
#endif
}

// The extension alone picks the reader, whatever its case: "datos.XLS" goes to the binary reader,
// while "datos.xlsx" does not end in ".xls" and goes to readFirstSheet.
SheetData readWorkbookFirstSheet(const QString& path)
{
    if (!path.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive)) return readFirstSheet(path);
    // Tested here, before readXlsFirstSheet can throw its own general error, so that the user is
    // told to save the file as .xlsx.
    if (!xlsSupported())
        throw Error(QStringLiteral("Este formato de archivo no puede leerse. Guárdelo como .xlsx."));
    return readXlsFirstSheet(path);
}

SheetData readXlsFirstSheet(const QString& path)
{
#ifdef QUIMBO_FREEXL
    if (!QFile::exists(path)) throw Error("No se encontró el archivo " + path + ".");
    const void* h = nullptr;
    const QByteArray nombre = QFile::encodeName(path);
    // Holds a reference to h, not a copy: h is still null at this point and gets its value from
    // freexl_open. The destructor then closes the workbook on return and on each throw below.
    struct Cierre {
        const void*& h;
        ~Cierre()
        {
            if (h) freexl_close(h);
        }
    } cierre{h};
    // Worksheet 0 is selected only once the open has succeeded; either failure gives the same
    // error.
    if (freexl_open(nombre.constData(), &h) != FREEXL_OK ||
        freexl_select_active_worksheet(h, 0) != FREEXL_OK)
        throw Error("No se pudo leer el libro " + path + ".");
    unsigned int filas = 0;
    unsigned short columnas = 0;
    if (freexl_worksheet_dimensions(h, &filas, &columnas) != FREEXL_OK)
        throw Error("No se pudo leer el libro " + path + ".");
    SheetData d;
    for (unsigned int r = 0; r < filas; ++r) {
        QVariantList fila;
        for (unsigned short col = 0; col < columnas; ++col) {
            FreeXL_CellValue v;
            QVariant x;
            if (freexl_get_cell_value(h, r, col, &v) == FREEXL_OK) {
                switch (v.type) {
                    case FREEXL_CELL_INT:
                        // Integers become doubles, the one number type SheetData promises and
                        // SheetData::text formats.
                        x = static_cast<double>(v.value.int_value);
                        break;
                    case FREEXL_CELL_DOUBLE:
                        x = v.value.double_value;
                        break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                        x = QString::fromUtf8(v.value.text_value);
                        break;
                    case FREEXL_CELL_DATE:
                        x = QDate::fromString(QString::fromLatin1(v.value.text_value), Qt::ISODate);
                        break;
                    case FREEXL_CELL_DATETIME:
                        x = QDateTime::fromString(QString::fromLatin1(v.value.text_value),
                                                  "yyyy-MM-dd HH:mm:ss");
                        break;
                    case FREEXL_CELL_TIME:
                        x = QString::fromLatin1(v.value.text_value);
                        break;
                    default:
                        break;
                }
            }
            // Empty and unreadable cells are added as invalid values, so that the place in the
            // list stays the column number. Only those at the end go: 5, empty, 7, empty becomes
            // three entries.
            fila << x;
        }
        while (!fila.isEmpty() && !fila.last().isValid()) fila.removeLast();
        // Blank rows between filled ones stay as empty lists, which keeps the row numbers true;
        // those at the end are dropped after the loop.
        d.rows << fila;
    }
    while (!d.rows.isEmpty() && d.rows.last().isEmpty()) d.rows.removeLast();
    return d;
#else
    throw Error("Este equipo no lee libros .xls: " + path + ".");
#endif
}

}  // namespace office
