/*
 * Reads and changes the entries of a zip file through one libzip handle, opened in the constructor
 * and held until close or destruction. Additions and removals are only queued on the handle; close
 * writes them, and destroying the object without it drops them. The other methods use the handle
 * unchecked, so they must not be called after close.
 */
#include "platform/office/ziparchive.h"

#include <zip.h>

#include <QFile>

#include "platform/office/error.h"

namespace office {

namespace {
QString zipError(zip_t* za)
{
    return za ? QString::fromUtf8(zip_strerror(za)) : QString();
}
}  // namespace

ZipArchive::ZipArchive(const QString& path, Mode mode) : path_(path)
{
    int err = 0;
    const QByteArray native = QFile::encodeName(path);
    // Neither mode passes a create flag, so the file must already exist.
    za_ = zip_open(native.constData(), mode == Mode::Read ? ZIP_RDONLY : 0, &err);
    if (!za_) {
        // A failed open leaves no handle to ask for a message, so the text is built from the error
        // code and copied before the error object is released.
        zip_error_t e;
        zip_error_init_with_code(&e, err);
        const QString why = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        throw Error(QStringLiteral("No se pudo abrir el libro ") + path + QStringLiteral(": ") +
                    why);
    }
}

ZipArchive::~ZipArchive()
{
    // Frees the handle without writing, which also covers unwinding after an exception.
    if (za_) zip_discard(za_);
}

bool ZipArchive::has(const QString& name) const
{
    return zip_name_locate(za_, name.toUtf8().constData(), 0) >= 0;
}

QByteArray ZipArchive::read(const QString& name) const
{
    const QByteArray n = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    // The size sets the buffer length below, so an entry whose size libzip does not report is
    // refused as well.
    if (zip_stat(za_, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        throw Error(QStringLiteral("El libro ") + path_ + QStringLiteral(" no contiene ") + name);
    zip_file_t* f = zip_fopen(za_, n.constData(), 0);
    if (!f)
        throw Error(QStringLiteral("No se pudo leer ") + name + QStringLiteral(": ") +
                    zipError(za_));
    QByteArray data(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    // A short read is an error too, so callers never get a partly filled buffer.
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size)
        throw Error(QStringLiteral("No se pudo leer ") + name + QStringLiteral(" del libro ") +
                    path_);
    return data;
}

QStringList ZipArchive::names() const
{
    QStringList out;
    const zip_int64_t n = zip_get_num_entries(za_, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char* name = zip_get_name(za_, static_cast<zip_uint64_t>(i), 0))
            out << QString::fromUtf8(name);
    return out;
}

void ZipArchive::put(const QString& name, const QByteArray& data)
{
    // libzip does not copy the buffer and reads it only in close, so a shared copy is kept here.
    // The bytes stay in place even when the list grows.
    pending_.append(data);
    const QByteArray& kept = pending_.back();
    zip_source_t* src =
        zip_source_buffer(za_, kept.constData(), static_cast<zip_uint64_t>(kept.size()), 0);
    if (!src)
        throw Error(QStringLiteral("No se pudo escribir ") + name + QStringLiteral(": ") +
                    zipError(za_));
    if (zip_file_add(za_, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) <
        0) {
        // The archive takes ownership of the source only on success; after a failure it must be
        // freed here.
        zip_source_free(src);
        throw Error(QStringLiteral("No se pudo escribir ") + name + QStringLiteral(": ") +
                    zipError(za_));
    }
}

void ZipArchive::remove(const QString& name)
{
    // A name that is not present gives a negative index, and the call does nothing.
    const zip_int64_t i = zip_name_locate(za_, name.toUtf8().constData(), 0);
    if (i >= 0) zip_delete(za_, static_cast<zip_uint64_t>(i));
}

void ZipArchive::close()
{
    // A second call does nothing.
    if (!za_) return;
    if (zip_close(za_) != 0) {
        // The message belongs to the handle, so it is copied before the discard. A failed
        // zip_close leaves the handle open, which is why it must be discarded.
        const QString why = zipError(za_);
        zip_discard(za_);
        za_ = nullptr;
        throw Error(QStringLiteral("No se pudo escribir el libro ") + path_ + QStringLiteral(": ") +
                    why);
    }
    za_ = nullptr;
    // Only now has libzip finished reading the buffers.
    pending_.clear();
}

}  // namespace office
