/*
 * Writes selected rows to a one-sheet workbook under the given headings, and makes a text usable
 * in a file name. EscribirLibroFiscal looks up each column's position, converts every cell by its
 * column's tipo and saves at the end, so an error before that writes no workbook.
 */
#include "fiscal/librofiscal.h"

#include "platform/db/row.h"
#include "platform/office/xlsx.h"
#include "platform/ui/numeros.h"

void EscribirLibroFiscal(const QString& salida, const QString& hoja,
                         const QList<ColumnaLibro>& columnas, const QList<db::Row>& filas)
{
    office::Workbook libro;
    office::Workbook::Sheet& h = libro.addSheet(hoja);
    const office::CellFormat monto = office::CellFormat::number("#,0.00");
    for (int j = 0; j < columnas.size(); ++j) h.writeHeading(0, j, columnas[j].titulo);
    h.reserve(filas.size() * columnas.size());
    // Each column's place in the rows once, not per cell.
    QList<int> lugares;
    // Without rows there is no first row to ask; lugares stays empty and the file holds only the
    // headings.
    if (!filas.isEmpty())
        for (const ColumnaLibro& c : columnas) lugares << filas.first().indexOf(c.campo);
    int i = 1;
    for (const db::Row& r : filas) {
        for (int j = 0; j < columnas.size(); ++j) {
            const int k = lugares[j];
            switch (columnas[j].tipo) {
            case ColumnaLibro::Numero:
                // Amounts to the cent, as declared, whatever the view hands over.
                h.writeNumber(i, j, num::redondearMonto(r.dbl(k)), monto);
                break;
            case ColumnaLibro::Fecha:
                h.writeText(i, j, r.date(k).toString(u"dd/MM/yyyy"));
                break;
            case ColumnaLibro::Texto:
                h.writeText(i, j, r.str(k).trimmed());
                break;
            }
        }
        ++i;
    }
    libro.save(salida);
}

QString ParteNombreArchivo(const QString& texto)
{
    QString t = texto.trimmed();
    // Control characters are replaced too: " 01/2024 " becomes "01_2024", and a blank text stays
    // empty.
    for (QChar& ch : t)
        if (ch.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(ch)) ch = '_';
    return t;
}
