/*
 * Supplies the expected lines of a test and turns query results into lines that can be compared
 * with them. In rewrite mode golden() stores the actual lines and returns them, so the comparison
 * passes; otherwise it reads the file.
 */
#include "support/golden.h"

#include <QFile>
#include <QRegularExpression>

#include "platform/db/query.h"

namespace prueba {

QStringList golden(const QString& carpeta, const QString& nombre, const QStringList& actual)
{
    QFile f(carpeta + "/" + nombre);
    if (qEnvironmentVariableIsSet("QUIMBO_REESCRIBIR_GOLDEN") &&
        f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write((actual.join('\n') + '\n').toUtf8());
        return actual;
    }
    // A missing file gives one marker line, so the comparison fails and shows the name.
    if (!f.open(QIODevice::ReadOnly)) return {"<sin archivo " + nombre + ">"};
    QStringList l = QString::fromUtf8(f.readAll()).split('\n');
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

QStringList filasComoTexto(db::Connection& c, const QString& sql)
{
    // SQLite has no date type and gives dates as text; the pattern picks out 2026-03-07 and
    // 2026-03-07 10:30:00 for the same formatting as real dates.
    static const QRegularExpression kFecha(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([ T]|$)"));
    const auto texto = [](const QVariant& v) -> QString {
        if (v.isNull()) return QStringLiteral("-");
        switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Double:
            case QMetaType::Float:
                // An integer 3 and a double 3 both read 3.000000, whichever the engine returns.
                return QString::number(v.toDouble(), 'f', 6);
            case QMetaType::QDate:
            case QMetaType::QDateTime:
                break;
            default:
                if (!kFecha.match(v.toString()).hasMatch()) return v.toString();
        }
        const QDateTime t = db::variantToDateTime(v);
        return t.time() == QTime(0, 0) ? t.date().toString(Qt::ISODate)
                                       : t.toString(Qt::ISODate);
    };
    db::Query q(c, sql);
    q.open();
    QStringList filas;
    for (const db::Row& r : q.rows()) {
        const QStringList columnas = r.columnNames();
        QStringList valores;
        for (const QString& col : columnas) valores << col.toLower() + "=" + texto(r.value(col));
        filas << valores.join(' ');
    }
    return filas;
}

}  // namespace prueba
