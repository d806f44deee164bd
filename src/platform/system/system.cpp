#include "platform/system/system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>
#include <QTextStream>

namespace sys {

QString withSlash(const QString& folder)
{
    if (folder.isEmpty()) return folder;
    return folder.endsWith('/') ? folder : folder + '/';
}

QString workstationName()
{
    return QSysInfo::machineHostName();
}

QString userName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty()) name = qEnvironmentVariable("LOGNAME");
    if (name.isEmpty()) name = QFileInfo(QDir::homePath()).fileName();
    return name;
}

QString programFolder()
{
    if (QCoreApplication::instance()) return withSlash(QCoreApplication::applicationDirPath());
    return withSlash(QDir::currentPath());
}

QString fixedBaseFolder()
{
    const QString env = qEnvironmentVariable("BELMORO_HOME");
    if (!env.isEmpty()) return withSlash(QDir(env).absolutePath());
    return withSlash(QDir::home().filePath("belmoro"));
}

bool fileExists(const QString& path)
{
    return QFileInfo(path).isFile();
}

QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QStringList out;
    QTextStream in(&f);
    while (!in.atEnd()) out << in.readLine();
    return out;
}

bool writeLines(const QString& path, const QStringList& lines)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    QTextStream out(&f);
    for (const QString& l : lines) out << l << '\n';
    out.flush();
    return f.commit();
}

}  // namespace sys
