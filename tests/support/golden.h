#pragma once

// Golden files of the printing tests: the expected lines of a case, kept in a folder of the
// test sources. With QUIMBO_REESCRIBIR_GOLDEN set, the file is written from what the test
// produced instead (read the diff before committing it).

#include <QString>
#include <QStringList>

namespace prueba {

QStringList golden(const QString& carpeta, const QString& nombre, const QStringList& actual);

}  // namespace prueba
