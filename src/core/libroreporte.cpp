/*
 * Writes a report's values and rows to a workbook, by filling the template when its file exists
 * and otherwise by building a sheet with caption lines above a table. Errors of the workbook
 * library leave as db::Error, so callers catch them like a database failure.
 */
#include "core/libroreporte.h"

#include <QFileInfo>
#include <QMetaType>
#include <QVariantHash>

#include "platform/db/error.h"
#include "platform/office/error.h"
#include "platform/office/xlsx.h"

void EscribirLibroReporte(const QString& plantilla, const QString& salida, const QList<VariableLibro>& variables,
                          const QList<db::Row>& filas, const QList<ColumnaLibroReporte>& columnas, const QString& hoja)
{
    try {
        // On this path the template governs the layout: columnas and hoja go unused.
        if (QFileInfo::exists(plantilla)) {
            QVariantHash valores;
            for (const VariableLibro& v : variables) valores.insert(v.nombre, v.valor);
            office::fillTemplate(plantilla, salida, valores, office::TemplateRows::fromRows(filas));
            return;
        }
        office::Workbook libro;
        office::Workbook::Sheet& h = libro.addSheet(hoja);
        int fila = 0;
        for (const VariableLibro& v : variables) h.writeText(fila++, 0, v.rotulo + v.valor, office::CellFormat::heading());
        QStringList titulos;
        QList<office::CellFormat> formatos;
        for (const ColumnaLibroReporte& c : columnas) {
            titulos << c.titulo;
            formatos << (c.formato.isEmpty() ? office::CellFormat{} : office::CellFormat::number(c.formato));
        }
        QList<QVariantList> datos;
        datos.reserve(filas.size());
        for (const db::Row& r : filas) {
            QVariantList v;
            for (const ColumnaLibroReporte& c : columnas) {
                const QVariant x = r.value(c.campo);
                // The "dd" format is tested before the value's own type, so such a column goes
                // through r.date whatever it holds.
                if (c.formato.startsWith("dd"))
                    v << QVariant(r.date(c.campo));
                else if (x.typeId() == QMetaType::QString)
                    v << QVariant(x.toString().trimmed());
                else if (x.typeId() == QMetaType::QDateTime)
                    v << QVariant(x.toDateTime().date());
                else
                    v << x;
            }
            datos << v;
        }
        // fila already stands just past the last caption, so + 1 leaves a blank row: two variables
        // fill rows 0 and 1, and the table starts at row 3.
        h.writeTable(fila + 1, 0, titulos, datos, formatos);
        libro.save(salida);
    } catch (const office::Error& e) {
        throw db::Error(e.text());
    }
}
