// The credit-bureau workbooks on disk: their names, the grid layout and the filled templates.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/db/error.h"
#include "platform/office/xlsx.h"
#include "receivables/buro_reglas.h"

namespace {

// The folder is created on the first request and mkpath also succeeds when it is already there, so
// a name can be asked for repeatedly. The workbook itself is not created here.
QString EnDocumentos(const QString& carpetaBase, const QString& nombre)
{
    QDir base(carpetaBase);
    base.mkpath("documentos");
    return base.filePath("documentos/" + nombre);
}

QString Encabezado(const QDate& corte)
{
    // A cut-off of 5 March 2024 gives "DESDE EL 05/03/2024".
    return "DESDE EL " + corte.toString("dd/MM/yyyy");
}

// A template kept in the older format, turned into an xlsx the template filler reads (values
// only: the older file's formatting is not carried over).
QString ConvertirPlantillaXls(const QString& xls, const QString& carpeta)
{
    const office::SheetData d = office::readXlsFirstSheet(xls);
    office::Workbook libro;
    office::Workbook::Sheet& hoja = libro.addSheet("Hoja1");
    // Values keep their row and column, so the filler finds them where the older template had
    // them; cells without a value are left unwritten.
    for (int r = 0; r < d.rowCount(); ++r)
        for (int col = 0; col < d.rows[r].size(); ++col)
            if (d.rows[r][col].isValid()) hoja.write(r, col, d.rows[r][col]);
    // The copy lives in the caller's folder and has to be used before that folder is removed.
    const QString xlsx = QDir(carpeta).filePath("plantilla.xlsx");
    libro.save(xlsx);
    return xlsx;
}

}  // namespace

QString ArchivoBuroGrid(const QString& carpetaBase, const QDate& corte)
{
    // A cut-off of 31 January 2024 gives burocredito_20240131.xlsx; asking again for the same date
    // gives the same path.
    return EnDocumentos(carpetaBase, "burocredito_" + corte.toString("yyyyMMdd") + ".xlsx");
}

QString ArchivoDataCredito(const QString& carpetaBase, const QDate& corte)
{
    return EnDocumentos(carpetaBase, "DataCredito" + corte.toString("yyyyMMdd") + ".xlsx");
}

QString ArchivoEquivalencia(const QString& carpetaBase, const QDate& corte)
{
    return EnDocumentos(carpetaBase, "equivalencia" + corte.toString("yyyyMMdd") + ".xlsx");
}

void EscribirLibroGrid(const QString& archivo, const QList<QStringList>& filas)
{
    office::Workbook libro;
    // The shift of one row below puts filas[0] on the second row of the sheet. Empty texts leave
    // their cell unwritten.
    office::Workbook::Sheet& hoja = libro.addSheet("Hoja1");
    // The first row stays empty: the bureau's layout keeps it for its column titles.
    for (int r = 0; r < filas.size(); ++r)
        for (int col = 0; col < filas[r].size(); ++col)
            if (!filas[r][col].isEmpty()) hoja.writeText(r + 1, col, filas[r][col]);
    try {
        libro.save(archivo);
    } catch (const office::Error& e) {
        // The library's error leaves as db::Error with the path in its text, so a caller that
        // handles db::Error needs no second handler for workbooks.
        throw db::Error("No se pudo escribir el libro " + archivo + ": " + e.text());
    }
}

void EscribirLibroDatos(const QString& carpetaBase, const QString& plantilla,
                        const QString& archivo, const QDate& corte, const QStringList& columnas,
                        const QList<QVariantList>& filas)
{
    // The choice goes from the xlsx template to the xls one, where that format is supported, and
    // last to a workbook built from nothing.
    const QDir plantillas(QDir(carpetaBase).filePath("template"));
    const QString xlsx = plantillas.filePath(plantilla + ".xlsx");
    const QString xls = plantillas.filePath(plantilla + ".xls");
    try {
        const office::TemplateRows datos{columnas, filas};
        const QVariantHash valores{{"fecha", Encabezado(corte)}};
        if (QFileInfo::exists(xlsx)) {
            office::fillTemplate(xlsx, archivo, valores, datos);
            return;
        }
        if (QFileInfo::exists(xls) && office::xlsSupported()) {
            // The folder and the converted template inside it are deleted when tmp goes out of
            // scope, so the filling has to finish within this block.
            QTemporaryDir tmp;
            if (!tmp.isValid()) throw office::Error("no se pudo preparar una carpeta temporal");
            office::fillTemplate(ConvertirPlantillaXls(xls, tmp.path()), archivo, valores, datos);
            return;
        }
        // No template: the heading, the column names and one row per record.
        office::Workbook libro;
        office::Workbook::Sheet& hoja = libro.addSheet("Hoja1");
        hoja.writeHeading(0, 0, Encabezado(corte));
        const office::CellFormat monto = office::CellFormat::number("#,##0.00");
        QList<office::CellFormat> formatos;
        // Formats come from the first record alone: a column whose first value is a double takes
        // the amount format in the whole table. Without records the list stays empty.
        if (!filas.isEmpty())
            for (const QVariant& v : filas.first())
                formatos << (v.typeId() == QMetaType::Double ? monto : office::CellFormat{});
        // The heading is on row index 0 and the table starts at 2, which leaves one blank row
        // between them.
        hoja.writeTable(2, 0, columnas, filas, formatos);
        libro.save(archivo);
    } catch (const office::Error& e) {
        throw db::Error("No se pudo escribir el libro " + archivo + ": " + e.text());
    }
}
