#pragma once

// What a report shows, as the tests compare it.

#include <QCryptographicHash>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <string>
#include <utility>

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

// A short hash of a text that pins what a report printed or a workbook holds.
inline std::string huellaTexto(const QString& t)
{
    return QCryptographicHash::hash(t.toUtf8(), QCryptographicHash::Sha1).toHex().left(16).toStdString();
}

// What a report prints, pinned: printed at a fixed moment, its texts joined, with a short hash of
// them to compare with the hash the report gave before a change (the texts show what moved).
inline std::pair<std::string, QString> huellaPdf(report::Report& r)
{
    r.setPrintDateTime(QDateTime(QDate(2026, 3, 9), QTime(10, 30)));
    const QString t = textosPdf(r).join('|');
    return {huellaTexto(t), t};
}

// The text printed next after a caption (texts read top to bottom and left to right): the value
// beside it; empty when the caption is not printed. A bare figure searched on a whole page may
// be any other field.
inline QString trasEtiqueta(const QStringList& textos, const QString& etiqueta)
{
    const qsizetype i = textos.indexOf(etiqueta);
    return i >= 0 && i + 1 < textos.size() ? textos.at(i + 1) : QString();
}

}  // namespace prueba
