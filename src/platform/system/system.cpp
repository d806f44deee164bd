/*
 * Gathers machine, user and folder names, text file access and console input in free functions
 * that keep no state between calls. Folder results pass through withSlash, so a file name can be
 * appended directly. Files move as whole lists of lines.
 */
#include "platform/system/system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>
#include <QTextStream>
#include <cstdio>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace sys {

QString withSlash(const QString& folder)
{
    // An empty folder stays empty, since adding a slash would turn it into the root.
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
    // Last resort: the final part of the home path, so /home/ana gives ana.
    if (name.isEmpty()) name = QFileInfo(QDir::homePath()).fileName();
    return name;
}

QString programFolder()
{
    // applicationDirPath needs the application object; until one exists the current folder stands
    // in.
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
    // The stream buffers its text, which must reach the file before commit replaces the old
    // content.
    out.flush();
    return f.commit();
}

bool stdinIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

bool readConsoleLine(const QString& prompt, bool hidden, QString& line)
{
    const bool terminal = stdinIsTerminal();
    if (terminal) {
        std::fputs(prompt.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
    }
    termios before{};
    // True only when tcgetattr has filled before, so the restore after the loop puts back real
    // settings.
    const bool quiet = terminal && hidden && tcgetattr(STDIN_FILENO, &before) == 0;
    if (quiet) {
        termios noEcho = before;
        noEcho.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &noEcho);
    }
    std::string bytes;
    int ch = 0;
    bool any = false;
    while ((ch = std::getchar()) != EOF) {
        // Set ahead of the line-end test: a blank line returns true with empty text, while input
        // that ends at once returns false.
        any = true;
        if (ch == '\n') break;
        bytes.push_back(static_cast<char>(ch));
    }
    if (quiet) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
        std::fputs("\n", stderr);
    }
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    line = QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return any;
}

}  // namespace sys
