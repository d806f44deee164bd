#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace sys {

// A small settings file of "[section]" headers and "key=value" lines. Section and key names are
// matched without regard to letter case; values are plain text, trimmed. Writing keeps every
// other line as it was: a key already present keeps its place (and its spelling), a new key goes
// after the last key of its section, a new section at the end of the file. Lines starting with
// ';' are comments.
class IniFile {
  public:
    // Reads the file; a missing or unreadable file reads as empty.
    explicit IniFile(const QString& path);

    const QString& path() const { return path_; }
    bool contains(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& def = {}) const;
    // Every key of the section, in lower case, with its value; the first of repeated keys wins.
    QHash<QString, QString> section(const QString& section) const;

    void setValue(const QString& section, const QString& key, const QString& value);
    void remove(const QString& section, const QString& key);

    // Writes the lines back (through a temporary file); false when it could not, with the reason
    // in errorText().
    bool save();
    const QString& errorText() const { return error_; }

  private:
    // Index of the section's header line and one past its last line; header -1 when missing.
    struct Rango {
        int header = -1;
        int end = 0;
    };
    Rango find(const QString& section) const;
    int findKey(const Rango& r, const QString& key) const;

    QString path_;
    QStringList lines_;
    QString error_;
};

}  // namespace sys
