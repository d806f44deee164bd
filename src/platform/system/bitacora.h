#pragma once

// The program's log: every message Qt's logging carries (the engines' own words on a failed
// statement, start-up warnings) goes to a text file with its date and time, as well as to
// standard error. The file is kept to a bounded size: past it, the file becomes the one older
// copy ("<name>.1", replacing the previous one) and a new file starts.

#include <QString>

namespace sys {

// The log's file name in the base folder's `files` folder.
inline const QString kArchivoBitacora = QStringLiteral("bitacora.log");
// The size at which the log turns over to its older copy, in bytes.
constexpr qint64 kLimiteBitacora = 5 * 1024 * 1024;

// Sends the program's messages to `ruta` (its folder is made when missing), turning over at
// `limite` bytes. Called again, the messages go to the new file. False when the file cannot be
// opened; the messages then still reach standard error.
bool InstalarBitacora(const QString& ruta, qint64 limite = kLimiteBitacora);
// Back to standard error alone.
void QuitarBitacora();
// The file the messages go to; empty without one.
QString RutaBitacora();

}  // namespace sys
