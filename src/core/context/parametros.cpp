#include "core/context/parametros.h"

#include <QRegularExpression>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"

namespace {

// The rates of one direction, latest first, on or before the day.
db::Query tasas(const QString& moneda, const QString& base, const QDate& dia)
{
    db::Query q(Conexion());
    // Rates may carry a time of day; everything before the next day belongs to the day.
    q.sql("select mon_tasa")
        .sql("  from monedas_conversion")
        .sql(" where mon_codigo = :mon_codigo")
        .sql("   and mon_codigo_base = :mon_codigo_base")
        .sql("   and fecha < :dia_siguiente")
        .sql(" order by fecha desc")
        .sql(" limit 1")
        .bind("mon_codigo", moneda)
        .bind("mon_codigo_base", base)
        .bind("dia_siguiente", dia.addDays(1))
        .open();
    return q;
}

}  // namespace

QDate FechaServidor()
{
    db::Connection& c = Conexion();
    db::Query q(c, c.dialect().serverDateSql());
    q.open();
    return q.date("fecha");
}

QDateTime MomentoServidor(db::Connection& c)
{
    db::Query q(c, c.dialect().serverDateTimeSql());
    q.open();
    return q.dateTime("momento");
}

QString ObtenerFechaServidor()
{
    return FechaServidor().toString("dd/MM/yyyy");
}

QString ObtenerHoraServidor()
{
    db::Connection& c = Conexion();
    db::Query q(c, c.dialect().serverTimeSql());
    q.open();
    // Only the "hh:mm:ss" part: some engines add fractions of a second.
    return q.str("hora").left(8);
}

QString TablaParametrosModulo(const QString& modulo)
{
    static const QHash<QString, QString> tablas = {
        {"INV", "parametros_inv"}, {"FAC", "parametros_fac"}, {"CXC", "parametros_cxc"},
        {"CNT", "parametros_con"}, {"CON", "parametros_con"}, {"CXP", "parametros_cxp"},
        {"BCO", "parametros_bco"}, {"NOM", "parametros_nom"}, {"ACF", "parametros_acf"},
        {"INM", "parametros_inm"}, {"CAJ", "parametro_caja"},
    };
    return tablas.value(modulo);
}

db::Row AbrirParametrosModulo(const QString& modulo)
{
    // The table name comes from the fixed list above, never from the caller's text.
    const QString tabla = TablaParametrosModulo(modulo);
    if (tabla.isEmpty()) throw db::Error("Módulo de parámetros desconocido: " + modulo);
    db::Query q(Conexion());
    q.sql("select *")
        .sql("  from " + tabla)
        .sql(" where cia_codigo = :cia_codigo")
        .bind("cia_codigo", gs_cia_codigo)
        .open();
    return q.isEmpty() ? db::Row() : q.row();
}

QDate FechaDeTexto(const QString& texto)
{
    const QString t = texto.trimmed();
    QDate d = QDate::fromString(t, "dd/MM/yyyy");
    if (!d.isValid()) d = QDate::fromString(t, "d/M/yyyy");
    // Typed without slashes, as every date field takes it: 31122026, or 311226 in this century.
    static const QRegularExpression soloDigitos(QStringLiteral("^[0-9]+$"));
    if (!d.isValid() && soloDigitos.match(t).hasMatch()) {
        if (t.size() == 8) d = QDate::fromString(t, "ddMMyyyy");
        if (t.size() == 6) d = QDate::fromString(t.left(4) + "20" + t.mid(4), "ddMMyyyy");
    }
    if (!d.isValid()) throw db::Error("'" + texto + "' no es una fecha válida");
    return d;
}

double ObtenerTasaConversion(const QString& moneda, const QString& base, const QString& fecha)
{
    const QDate dia = fecha.trimmed().isEmpty() ? QDate::currentDate() : FechaDeTexto(fecha);
    gs_operador_tasa.clear();
    // A currency against itself needs no rate table.
    if (!moneda.trimmed().isEmpty() &&
        moneda.trimmed().compare(base.trimmed(), Qt::CaseInsensitive) == 0) {
        gs_operador_tasa = "*";
        return 1;
    }

    db::Query directa = tasas(moneda, base, dia);
    if (!directa.isEmpty()) {
        gs_operador_tasa = "*";
        return directa.dbl("mon_tasa");
    }
    db::Query inversa = tasas(base, moneda, dia);
    if (!inversa.isEmpty()) {
        gs_operador_tasa = "/";
        return inversa.dbl("mon_tasa");
    }
    ui::informar("Conversion de Moneda no encontrada. Por favor verifique.");
    return 0;
}

QString ObtenerTituloReporte(const QString& loc_codigo)
{
    db::Query q(Conexion());
    q.sql("select cia.cia_descripcion, loc.loc_indicador")
        .sql("  from companias cia, localidades loc")
        .sql(" where cia.cia_codigo = :cia_codigo")
        .sql("   and loc.cia_codigo = cia.cia_codigo")
        .sql("   and loc.loc_codigo = :loc_codigo")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("loc_codigo", loc_codigo)
        .open();
    if (q.isEmpty()) {
        gb_loc_indicador_rep = false;
        return QString();
    }
    // The indicator shows through the title's font (bold and underlined when set), so the line
    // itself is the company's name.
    gb_loc_indicador_rep = q.str("loc_indicador").trimmed() == "S";
    return q.str("cia_descripcion").trimmed();
}
