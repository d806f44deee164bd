#pragma once

// The tax authority's workbooks (606, DIOR): a header row, then one row per selected row.
// Identifiers, NCFs and periods are text cells so their leading zeros stay; amounts are
// numbers shown as "#,0.00".

#include <QList>
#include <QString>

namespace db {
class Row;
}

struct ColumnaLibro {
    enum Tipo { Texto, Numero, Fecha };
    QString campo;
    QString titulo;
    Tipo tipo = Texto;
};

// Throws office::Error when the file cannot be written.
void EscribirLibroFiscal(const QString& salida, const QString& hoja,
                         const QList<ColumnaLibro>& columnas, const QList<db::Row>& filas);

// A text that can stand in a file name: the characters no file system takes become "_".
QString ParteNombreArchivo(const QString& texto);
