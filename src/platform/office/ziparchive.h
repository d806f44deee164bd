#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct zip;

namespace office {

// A zip archive through libzip: the container of xlsx workbooks.
class ZipArchive {
  public:
    enum class Mode { Read, Modify };
    ZipArchive(const QString& path, Mode mode);  // throws Error
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool has(const QString& name) const;
    QByteArray read(const QString& name) const;  // throws Error when missing
    QStringList names() const;
    // Replaces or adds an entry; written when the archive is closed.
    void put(const QString& name, const QByteArray& data);
    void remove(const QString& name);
    void close();  // throws Error

  private:
    QString path_;
    zip* za_ = nullptr;
    QList<QByteArray> pending_;  // buffers libzip reads when it writes the archive
};

}  // namespace office
