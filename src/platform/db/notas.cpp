/*
 * Keeps notes as one hash in a dynamic property of the Qt driver object; writing copies the hash,
 * adds the entry and stores it back.
 */
#include "platform/db/notas.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QVariantHash>

#include "platform/db/connection.h"

namespace db {

namespace {

// Kept on the connection's driver object, which lives exactly as long as the connection.
constexpr const char* kPropiedad = "quimbo_notas";

// Null when the connection is closed: reads then find nothing and writes are dropped.
QObject* portador(const Connection& c)
{
    if (!c.isOpen()) return nullptr;
    return c.handle().driver();
}

}  // namespace

QVariant nota(const Connection& c, const QString& clave, int edadMaxima)
{
    const QObject* p = portador(c);
    if (!p) return {};
    const QVariantHash notas = p->property(kPropiedad).toHash();
    const auto i = notas.constFind(clave);
    if (i == notas.cend()) return {};
    const QVariantList v = i.value().toList();
    if (v.size() != 2) return {};
    // With edadMaxima 60, a note written at 1000000 ms is returned through 1060000; qint64 keeps
    // the product from overflowing int past 2147483 seconds.
    if (edadMaxima > 0 &&
        v.at(0).toLongLong() + qint64(edadMaxima) * 1000 < QDateTime::currentMSecsSinceEpoch())
        return {};
    return v.at(1);
}

void anotar(const Connection& c, const QString& clave, const QVariant& valor)
{
    QObject* p = portador(c);
    if (!p) return;
    QVariantHash notas = p->property(kPropiedad).toHash();
    notas.insert(clave, QVariantList{QDateTime::currentMSecsSinceEpoch(), valor});
    p->setProperty(kPropiedad, notas);
}

void olvidarNotas(const Connection& c)
{
    // Setting an invalid QVariant removes the dynamic property, and every note with it.
    if (QObject* p = portador(c)) p->setProperty(kPropiedad, QVariant());
}

}  // namespace db
