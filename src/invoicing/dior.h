#pragma once

// The related-party operations workbook (DIOR): sales to related customers read from viewdior,
// line by line ("Detallado") or one row per company, customer and article ("Resumido").

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

#include "core/lookups/criterios.h"
#include "fiscal/librofiscal.h"

struct FiltroDIOR {
    QString cia;
    QDate desde, hasta;   // invalid: no bound
    QString localidades;  // one code per line; empty: every location
    bool detallado = false;
};

// Rejected invoices never count. Ordered by company, customer name and article description.
std::unique_ptr<CriteriosReporte> ConsultaDIOR(db::Connection& c, const FiltroDIOR& f);
// The workbook's columns: 20 for the summary, 23 with the document of each line.
QList<ColumnaLibro> ColumnasDIOR(bool detallado);
// documentos/"DIOR [DETALLADO ]" + company in capitals + " yyyy-mm.xlsx".
QString ArchivoDIOR(const QString& compania, const QDate& hasta, bool detallado);
