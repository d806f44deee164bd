#pragma once

#include <QByteArray>
#include <QString>

namespace office {

// The workstation code page of the files and devices the system writes: Windows-1252.
// Characters it lacks are written as '?'; control characters pass unchanged.
QByteArray toWindows1252(const QString& text);
QString fromWindows1252(const QByteArray& bytes);

}  // namespace office
