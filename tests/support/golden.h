#pragma once

// Golden files of the printing and batch-process tests: the expected lines of a case, kept in a
// folder of the test sources. With QUIMBO_REESCRIBIR_GOLDEN set, the file is written from what
// the test produced instead (read the diff before committing it).

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace prueba {

QStringList golden(const QString& carpeta, const QString& nombre, const QStringList& actual);

// The rows a select gives, one line each of "column=value" in the select's order: numbers with
// six decimals, dates and times in ISO form (a date alone without its midnight), null as "-".
// The same data reads the same on both engines.
QStringList filasComoTexto(db::Connection& c, const QString& sql);

}  // namespace prueba
