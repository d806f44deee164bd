#pragma once

// What a report shows, as the tests compare it.

#include <QString>
#include <QStringList>

#include "platform/report/document.h"
#include "platform/report/report.h"

namespace prueba {

// The texts of every page of the report made as a PDF, in order, each trimmed.
inline QStringList textosPdf(report::Report& r)
{
    const report::Document d = r.generate(report::Device::Pdf);
    QStringList t;
    for (int p = 0; p < d.pageCount(); ++p)
        for (const QString& x : d.texts(p)) t << x.trimmed();
    return t;
}

}  // namespace prueba
