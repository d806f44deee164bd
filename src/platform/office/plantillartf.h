#pragma once

// Documents made from RTF templates (promissory notes, letters, certificates): the template is
// the user's own RTF file, written by any word processor, with "@name" placeholders in its text.
// Filling works on the RTF source, so the template's formatting is kept byte for byte; values
// are escaped for RTF (braces, backslashes, accented letters, line breaks), so data can never
// break the document. Rendering covers the subset of RTF word processors write for such
// documents (paragraphs, bold, italics, underline, alignment, font sizes, code-page and
// Unicode characters); pictures, tables and other destinations are skipped.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace office {

// One placeholder as written in the template ("@cliente ", "@diaenletras") and its value.
using ValoresPlantilla = QList<QPair<QString, QString>>;

// The value as RTF text: 7-bit ASCII, Windows-1252 characters as \'xx, others as \uN?.
QByteArray escaparRtf(const QString& valor);

// The template with every occurrence of every placeholder replaced, in one scan from the start:
// at each position the longest placeholder that matches wins ("@diaenletras" before "@dia"), and
// a value put in is never scanned again. A placeholder matches as typed or with its accented
// letters written as RTF escapes (\'f1 for "ñ"), as word processors save them. Matching is
// exact in case unless sinMayusculas (ASCII letters only); a placeholder split by formatting
// inside the template is not found.
QByteArray llenarPlantillaRtf(const QByteArray& rtf, const ValoresPlantilla& valores,
                              bool sinMayusculas = false);

// The document as HTML for QTextDocument (preview and the report's rich-text band).
QString rtfAHtml(const QByteArray& rtf);
// The document's plain text (paragraphs separated by '\n').
QString rtfATexto(const QByteArray& rtf);

}  // namespace office
