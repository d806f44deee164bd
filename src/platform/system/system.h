#pragma once

#include <QString>
#include <QStringList>

namespace sys {

QString workstationName();  // host name of this machine
QString userName();         // login name of the person at the desk
QString programFolder();    // folder of the running program, with a trailing slash
// The fixed base folder: $BELMORO_HOME when set, otherwise "belmoro" under the home folder;
// always with a trailing slash.
QString fixedBaseFolder();
QString withSlash(const QString& folder);
bool fileExists(const QString& path);
// Lines of a small text file without their line ends; empty when the file cannot be read.
QStringList readLines(const QString& path);
// Replaces the file's content with the lines, written through a temporary file so a crash never
// leaves half a settings file.
bool writeLines(const QString& path, const QStringList& lines);

// One line of standard input without its line end. On a terminal the prompt goes to standard
// error first, and hidden input is not echoed. False at the end of the input.
bool readConsoleLine(const QString& prompt, bool hidden, QString& line);
bool stdinIsTerminal();

}  // namespace sys
