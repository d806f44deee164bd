/*
 * Edits a settings file as a list of text lines, parsed again on each lookup rather than turned
 * into a map. The constructor loads the lines, find() gives a section's range, findKey() a line in
 * it, and the public methods read or change that line. Changes stay in memory until save() writes
 * the whole list.
 */
#include "platform/system/inifile.h"

#include "platform/system/system.h"

namespace sys {

namespace {

bool esCabecera(const QString& linea, QString* nombre = nullptr)
{
    const QString l = linea.trimmed();
    if (l.size() < 2 || !l.startsWith('[') || !l.endsWith(']')) return false;
    if (nombre) *nombre = l.mid(1, l.size() - 2).trimmed();
    return true;
}

// The key of a "key=value" line; empty for comments, headers and other lines.
QString claveDe(const QString& linea)
{
    const QString l = linea.trimmed();
    const int igual = l.indexOf('=');
    // An equals sign at the start leaves no key, so such a line is skipped. The first one splits
    // the line: "a=b=c" has key a and value b=c.
    if (igual <= 0 || l.startsWith(';')) return {};
    return l.left(igual).trimmed();
}

QString valorDe(const QString& linea)
{
    return linea.mid(linea.indexOf('=') + 1).trimmed();
}

}  // namespace

IniFile::IniFile(const QString& path) : path_(path), lines_(readLines(path)) {}

IniFile::Rango IniFile::find(const QString& section) const
{
    Rango r;
    QString nombre;
    for (int i = 0; i < lines_.size(); ++i) {
        if (!esCabecera(lines_[i], &nombre)) continue;
        // The next header of whatever name closes the section, so a second section with the same
        // name is not looked at.
        if (r.header >= 0) {
            r.end = i;
            return r;
        }
        if (nombre.compare(section, Qt::CaseInsensitive) == 0) r.header = i;
    }
    r.end = static_cast<int>(lines_.size());
    return r;
}

int IniFile::findKey(const Rango& r, const QString& key) const
{
    if (r.header < 0) return -1;
    for (int i = r.header + 1; i < r.end; ++i)
        if (claveDe(lines_[i]).compare(key, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    return findKey(find(section), key) >= 0;
}

QString IniFile::value(const QString& section, const QString& key, const QString& def) const
{
    const int i = findKey(find(section), key);
    return i < 0 ? def : valorDe(lines_[i]);
}

QHash<QString, QString> IniFile::section(const QString& section) const
{
    QHash<QString, QString> valores;
    const Rango r = find(section);
    if (r.header < 0) return valores;
    for (int i = r.header + 1; i < r.end; ++i) {
        const QString clave = claveDe(lines_[i]).toLower();
        if (!clave.isEmpty() && !valores.contains(clave)) valores.insert(clave, valorDe(lines_[i]));
    }
    return valores;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    Rango r = find(section);
    if (r.header < 0) {
        lines_ << "[" + section + "]";
        // The new header is the last line: in a file that had 4 lines the range is {4, 5}, and the
        // key goes in at 5.
        r = {static_cast<int>(lines_.size()) - 1, static_cast<int>(lines_.size())};
    }
    if (const int i = findKey(r, key); i >= 0) {
        lines_[i] = claveDe(lines_[i]) + "=" + value;
        return;
    }
    // After the section's last non-blank line, so a blank line before the next section stays.
    int donde = r.end;
    while (donde > r.header + 1 && lines_[donde - 1].trimmed().isEmpty()) --donde;
    lines_.insert(donde, key + "=" + value);
}

void IniFile::remove(const QString& section, const QString& key)
{
    const Rango r = find(section);
    // Runs backwards so that a removal does not shift lines still to be checked, and takes out
    // repeated keys too; otherwise value() would find the next one.
    for (int i = r.end - 1; r.header >= 0 && i > r.header; --i)
        if (claveDe(lines_[i]).compare(key, Qt::CaseInsensitive) == 0) lines_.removeAt(i);
}

bool IniFile::save()
{
    error_.clear();
    if (writeLines(path_, lines_)) return true;
    error_ = QStringLiteral("No se pudo escribir el archivo %1.").arg(path_);
    return false;
}

}  // namespace sys
