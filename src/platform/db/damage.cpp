#include "platform/db/damage.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

#include "platform/db/connection.h"

namespace db {

namespace {

constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

}  // namespace

bool isDamage(const QSqlError& e)
{
    bool numero = false;
    const int codigo = e.nativeErrorCode().toInt(&numero);
    if (numero) {
        // Extended result codes keep the primary code in their low byte.
        const int primario = codigo & 0xff;
        if (primario == kSqliteCorrupt || primario == kSqliteNotADatabase) return true;
    }
    // Drivers that do not pass the code on still pass the engine's own words.
    const QString t = e.databaseText().toLower();
    return t.contains("database disk image is malformed") || t.contains("file is not a database");
}

QString damageMessage(const QString& file)
{
    return "El archivo de la base de datos " + file +
           " está dañado. No siga trabajando con él: restaure la última copia de seguridad "
           "(backup) buena.";
}

void checkIntegrity(Connection& c, bool full)
{
    if (!c.dialect().isSqlite()) return;
    if (!c.isOpen()) throw Error("La conexión a la base de datos no está abierta");
    QSqlQuery q(c.handle());
    q.setForwardOnly(true);
    c.countStatement();
    // One finding is enough to refuse the file; the first ones go to the log.
    if (!q.exec(full ? "pragma integrity_check(10)" : "pragma quick_check(10)")) {
        c.checkDamage(q.lastError());
        throw Error(q.lastError().text());
    }
    QStringList hallazgos;
    while (q.next()) {
        const QString linea = q.value(0).toString();
        if (linea.compare("ok", Qt::CaseInsensitive) != 0) hallazgos << linea;
    }
    if (hallazgos.isEmpty()) return;
    qWarning().noquote() << "Base de datos dañada:" << c.params().database << hallazgos.join("; ");
    throw DamageError(c.params().database);
}

}  // namespace db
