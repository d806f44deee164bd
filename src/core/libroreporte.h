#pragma once

// A report written as a workbook: the installation's template filled with the report's values and
// rows when it has one, else the same data on a plain sheet, so a missing template never loses the
// report.

#include <QList>
#include <QString>

#include "platform/db/row.h"

// A value of the template ("<#nombre>"); the plain sheet shows it as a line, after its caption.
struct VariableLibro {
    QString nombre, rotulo, valor;
};
// A column of the plain sheet.
struct ColumnaLibroReporte {
    QString titulo, campo;
    QString formato;  // number format ("#,##0.00"), a date format ("dd/mm/yyyy") for dates; empty for text
};

// Writes the workbook `salida` (replaced); throws db::Error with the file's message.
void EscribirLibroReporte(const QString& plantilla, const QString& salida, const QList<VariableLibro>& variables,
                          const QList<db::Row>& filas, const QList<ColumnaLibroReporte>& columnas,
                          const QString& hoja);
