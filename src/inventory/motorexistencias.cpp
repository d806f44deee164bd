#include "inventory/motorexistencias.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/context/globals.h"
#include "inventory/articulos_reglas.h"
#include "platform/db/escalas.h"
#include "platform/db/limites.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

// Stock quantities are kept with four decimals: a stock within half a ten-thousandth of zero is
// zero.
constexpr double kToleranciaCantidad = 0.00005;

void bindFila(db::Query& q, const QString& cia, const QString& alm, const QString& tpi,
              const QString& art)
{
    q.bind("cia", cia).bind("alm", alm).bind("tpi", tpi).bind("art", art);
}

// The average cost the engine works out from the row, rounded in the statement to the
// column's decimals: SQLite would keep 9.3333333333333339 where PostgreSQL keeps 9.3333.
QString promedioRedondeado(const QString& tabla, const QString& expresion)
{
    return db::roundedToScale(tabla, "ara_costo_promedio", expresion);
}

const char* const kWhereFila =
    " where cia_codigo = :cia and alm_codigo = :alm and tpi_codigo = :tpi and art_codigo = :art";

// Creates the stock row when it is missing; a row made meanwhile by another workstation wins.
void crearFilaSiFalta(db::Connection& c, const QString& tabla, const QString& cia,
                      const QString& alm, const QString& tpi, const QString& art, double costo,
                      const QString& sar = {})
{
    const bool serial = !sar.isNull();
    db::Query q(c);
    q.sql("insert into " + tabla + " (cia_codigo, alm_codigo, tpi_codigo, art_codigo,")
        .sql(serial ? "  sar_codigo," : "")
        .sql("  ara_entradas_transito, ara_salidas_transito, ara_existencia,")
        .sql("  ara_costo_estandar, ara_costo_promedio, ara_ultimo_costo)")
        .sql("values (:cia, :alm, :tpi, :art,")
        .sql(serial ? "  :sar," : "")
        .sql("  0, 0, 0, :costo, :costo, :costo)")
        .sql("on conflict (cia_codigo, alm_codigo, tpi_codigo, art_codigo" +
             QString(serial ? ", sar_codigo" : "") + ") do nothing")
        .bind("costo", costo);
    if (serial) q.bind("sar", sar);
    bindFila(q, cia, alm, tpi, art);
    q.exec();
}

// One statement: the new stock and costs are worked out by the database from the locked row,
// which gives back the stock it left; none when the row is missing.
std::optional<double> actualizarFila(db::Connection& c, const QString& tabla,
                                     const MovimientoExistencia& m, const QString& sar = {})
{
    const bool costos = m.signo > 0 && m.afectaCosto;
    // The value the entry adds, the units it is spread over and, for a stock that starts from
    // it, the average it leaves. A value covers every unit it brings, free ones too.
    const double valor = m.valor.value_or(m.cantidad * m.costo);
    const double unidades = m.valor ? m.cantidad + m.bonificada : m.cantidad;
    const double solo = m.valor && unidades > 0 ? *m.valor / unidades : m.costo;
    db::Query q(c);
    q.sql("update " + tabla + " set");
    if (m.signo < 0 && m.valor) {
        // What stays is worth what the stock was worth less what leaves; nothing left keeps its
        // average.
        q.sql("  ara_costo_promedio = " +
              promedioRedondeado(tabla,
                       "case when coalesce(ara_existencia, 0) - :cantidad > :tolerancia"
                       "  then case when coalesce(ara_existencia, 0) * coalesce(ara_costo_promedio, 0)"
                       "                 - :valor > 0"
                       "    then (coalesce(ara_existencia, 0) * coalesce(ara_costo_promedio, 0)"
                       "          - :valor) / (coalesce(ara_existencia, 0) - :cantidad)"
                       "    else 0 end"
                       "  else coalesce(ara_costo_promedio, 0) end") +
              ",")
            .bind("valor", valor)
            .bind("tolerancia", kToleranciaCantidad);
    } else if (costos && m.promedioAbsoluto) {
        // No stock before and nothing that carries cost: the entry's cost.
        q.sql("  ara_costo_promedio = " +
              promedioRedondeado(tabla,
                       "case when abs(coalesce(ara_existencia, 0)) + :cantidad > 0"
                       "  then (abs(coalesce(ara_existencia, 0)) * coalesce(ara_costo_promedio, 0)"
                       "        + :valor) / (abs(coalesce(ara_existencia, 0)) + :cantidad)"
                       "  else :solo end") +
              ",")
            .bind("valor", valor).bind("solo", solo);
        // Goods that came at no cost leave the last cost paid as it was.
        if (m.costo > 0 && m.fijaUltimoCosto) q.sql("  ara_ultimo_costo = :costo,").bind("costo", m.costo);
    } else if (costos && m.promedioComoGuardado && m.existenciaPrevia) {
        // Averaged from another row read before the entry: worked out here.
        const double x0 = *m.existenciaPrevia;
        const double peso = m.pesoPromedio.value_or(m.cantidad);
        const double divisor = x0 + peso;
        const double promedio = std::abs(divisor) > 1e-9
                                    ? (x0 * m.promedioPrevio.value_or(0) + peso * m.costo) / divisor
                                    : m.costo;
        q.sql("  ara_costo_promedio = :promedio,").bind("promedio", promedio);
        if (m.fijaUltimoCosto) q.sql("  ara_ultimo_costo = :costo,").bind("costo", m.costo);
    } else if (costos && m.promedioComoGuardado) {
        // A stock before that cancels the entry out leaves no weight: the entry's cost.
        q.sql("  ara_costo_promedio = " +
              promedioRedondeado(tabla,
                       "case when coalesce(ara_existencia, 0) + :cantidad <> 0"
                       "  then (coalesce(ara_existencia, 0) * coalesce(ara_costo_promedio, 0)"
                       "        + :valor) / (coalesce(ara_existencia, 0) + :cantidad)"
                       "  else :solo end") +
              ",")
            .bind("valor", valor).bind("solo", solo);
        if (m.fijaUltimoCosto) q.sql("  ara_ultimo_costo = :costo,").bind("costo", m.costo);
    } else if (costos) {
        // Stock held at no value weighs in at none: pricing it at the entry's cost would add to
        // the stock a value no document booked.
        q.sql("  ara_costo_promedio = " +
              promedioRedondeado(tabla,
                       "case when coalesce(ara_existencia, 0) > 0"
                       "  then (ara_existencia * (case when coalesce(ara_costo_promedio, 0) > 0"
                       "             then ara_costo_promedio else 0 end)"
                       "        + :valor) / (ara_existencia + :cantidad)"
                       "  else :solo end") +
              ",")
            .bind("valor", valor).bind("solo", solo);
        if (m.fijaUltimoCosto) q.sql("  ara_ultimo_costo = :costo,").bind("costo", m.costo);
    }
    if (m.atenderBackorder && m.signo > 0) {
        // The back order takes the entry first; both columns from the row as it stood.
        q.sql("  ara_existencia = " +
              db::roundedToScale(tabla, "ara_existencia",
                                 "coalesce(ara_existencia, 0) + case"
                                 "  when coalesce(ara_backorder, 0) <= 0 then :cambio"
                                 "  when :cambio >= ara_backorder then :cambio - ara_backorder"
                                 "  else 0 end") +
              ",")
            .sql("  ara_backorder = " +
                 db::roundedToScale(tabla, "ara_backorder",
                                    "case when coalesce(ara_backorder, 0) <= 0 then ara_backorder"
                                    "  when :cambio >= ara_backorder then 0"
                                    "  else ara_backorder - :cambio end"));
    } else {
        q.sql("  " + db::movedByScaled(tabla, "ara_existencia", "+ :cambio"));
    }
    q.sql(kWhereFila)
        .bind("cantidad", m.signo < 0 && m.valor ? m.cantidad + m.bonificada : unidades)
        .bind("cambio", m.signo * (m.cantidad + m.bonificada));
    if (!sar.isNull()) q.sql("   and sar_codigo = :sar").bind("sar", sar);
    q.sql(" returning coalesce(ara_existencia, 0) as existencia");
    bindFila(q, m.cia, m.alm, m.tpi, m.art);
    q.open();
    if (q.isEmpty()) return std::nullopt;
    return q.dbl("existencia");
}

// The row is updated, or created at zero and updated when missing; the stock it left. The
// quantities move at the stock's scale, whatever the caller multiplied: a posting and its undoing
// move the same figure.
double moverFila(db::Connection& c, const QString& tabla, MovimientoExistencia m,
                 const QString& sar = {})
{
    m.cantidad = num::redondearExistencia(m.cantidad);
    m.bonificada = num::redondearExistencia(m.bonificada);
    if (const auto queda = actualizarFila(c, tabla, m, sar)) return *queda;
    crearFilaSiFalta(c, tabla, m.cia, m.alm, m.tpi, m.art, m.costo, sar);
    return actualizarFila(c, tabla, m, sar).value_or(0);
}

}  // namespace

double FactorConversionLinea(db::Connection& c, const QString& unm_linea,
                             const QString& unm_base)
{
    if (unm_linea.trimmed().isEmpty()) return 1;
    const double f = FactorConversion(c, unm_linea, unm_base);
    // A factor of zero would make every quantity vanish and every unit cost infinite.
    if (f <= 0) throw ErrorMovimiento(kConversionNoDefinida);
    return f;
}

namespace {

// An exit at a value: the row, locked until the caller commits, must hold the units that leave
// and, when some stay, be worth at least what leaves (within what its average's decimals carry).
// An exit that empties the row takes what is there, whatever it is worth: the value that leaves is
// then the row's whole value (its stock at its average, to the cent), given back so the caller
// books it; otherwise the value given. An exit at the average is given its value here.
double verificarSalidaValorada(db::Connection& c, MovimientoExistencia& m)
{
    db::Query q(c);
    q.sql("select coalesce(ara_existencia, 0) as x, coalesce(ara_costo_promedio, 0) as a")
        .sql("  from articulos_almacen")
        .sql(kWhereFila)
        .sql(c.dialect().forUpdate());
    bindFila(q, m.cia, m.alm, m.tpi, m.art);
    q.open();
    const double x = q.isEmpty() ? 0 : q.dbl("x");
    const double a = q.isEmpty() ? 0 : q.dbl("a");
    const double sale = num::redondearExistencia(m.cantidad) + num::redondearExistencia(m.bonificada);
    if (x - sale < -kToleranciaCantidad)
        throw ErrorMovimiento(kExistenciaArticulo.arg(m.art.trimmed()));
    const bool quedan = x - sale > kToleranciaCantidad;
    // At the average the units take their share of the row's value, which it always holds.
    if (!m.valor)
        m.valor = num::redondearMonto(sale * a);
    else if (quedan && x * a - *m.valor < -(std::abs(x) * kToleranciaCantidad + 0.005)) {
        if (!m.promedioSiNoAlcanza) throw ErrorMovimiento(kValorExistenciaArticulo.arg(m.art.trimmed()));
        m.valor = num::redondearMonto(sale * a);
    }
    return quedan ? num::redondearMonto(*m.valor) : num::redondearMonto(x * a);
}

}  // namespace

double AplicarMovimiento(db::Connection& c, const MovimientoExistencia& movimiento)
{
    MovimientoExistencia m = movimiento;
    const double sale =
        m.signo < 0 && (m.valor || m.alPromedio) ? verificarSalidaValorada(c, m) : 0.0;
    // What the exit left, as the row this transaction holds locked gave it back.
    const double queda = moverFila(c, "articulos_almacen", m);
    if (m.signo < 0 && m.validarSalida && queda < -kToleranciaCantidad)
        throw ErrorMovimiento(kExistenciaInsuficiente);
    return sale;
}

void AplicarMovimientoEnsamblado(db::Connection& c, const MovimientoExistencia& m)
{
    db::Query q(c);
    q.sql("select art_codigo_componente, coalesce(art_cantidad, 0) as art_cantidad,")
        .sql("       coalesce(art_costo, 0) as art_costo")
        .sql("  from articulos_ensamblados")
        .sql(" where cia_codigo = :cia and tpi_codigo = :tpi and art_codigo = :art")
        .sql(" order by art_codigo_componente")
        .bind("cia", m.cia)
        .bind("tpi", m.tpi)
        .bind("art", m.art)
        .open();
    if (q.isEmpty()) {
        AplicarMovimiento(c, m);
        return;
    }
    for (const db::Row& r : q.rows()) {
        MovimientoExistencia comp = m;
        comp.art = r.str("art_codigo_componente");
        comp.cantidad = m.cantidad * r.dbl("art_cantidad");
        comp.bonificada = m.bonificada * r.dbl("art_cantidad");
        // The assembled article's cost is not the component's: components keep their costs,
        // or take their own cost of the assembly when asked; its value is none of theirs.
        comp.afectaCosto = false;
        comp.valor.reset();
        if (m.costoComponentes) {
            comp.costo = r.dbl("art_costo");
            comp.afectaCosto = m.signo > 0 && comp.costo > 0;
        }
        AplicarMovimiento(c, comp);
    }
}

void MoverSerial(db::Connection& c, const MovimientoExistencia& m, const QString& sar_codigo)
{
    const QString tabla = "seriales_almacen";
    const QString sar = sar_codigo.trimmed();
    const double queda = moverFila(c, tabla, m, sar);
    if (m.signo < 0 && queda < -kToleranciaCantidad)
        throw ErrorMovimiento("El serial " + sar + " del articulo " + m.art +
                              " no esta en existencia.");
}

void LiberarTransito(db::Connection& c, const QString& cia, const QString& alm,
                     const QString& tpi, const QString& art, double cantidad, bool salida)
{
    const QString col = salida ? "ara_salidas_transito" : "ara_entradas_transito";
    db::Query q(c);
    q.sql("update articulos_almacen")
        .sql("   set " + col + " = " +
             db::roundedToScale("articulos_almacen", col,
                                "case when coalesce(" + col + ", 0) > :cantidad then " + col +
                                    " - :cantidad else 0 end"))
        .sql(kWhereFila)
        .bind("cantidad", cantidad);
    bindFila(q, cia, alm, tpi, art);
    q.exec();
}

void FijarCosto(db::Connection& c, const QString& cia, const QString& alm, const QString& tpi,
                const QString& art, double costo, bool soloCrear)
{
    if (!soloCrear) {
        db::Query q(c);
        q.sql("update articulos_almacen")
            .sql("   set ara_ultimo_costo = :costo, ara_costo_promedio = :costo")
            .sql(kWhereFila)
            .bind("costo", costo);
        bindFila(q, cia, alm, tpi, art);
        if (q.exec() > 0) return;
    }
    crearFilaSiFalta(c, "articulos_almacen", cia, alm, tpi, art, costo);
}

std::optional<db::Row> LeerArticuloAlmacen(db::Connection& c, const QString& art_codigo,
                                           const QString& alm_codigo)
{
    db::Query q(c);
    q.sql("select * from articulos_almacen")
        .sql(" where cia_codigo = :cia and tpi_codigo = :tpi and art_codigo = :art")
        .sql("   and alm_codigo = :alm")
        .bind("cia", gs_cia_codigo)
        .bind("tpi", gs_tpi_codigo)
        .bind("art", art_codigo.trimmed())
        .bind("alm", alm_codigo.trimmed())
        .open();
    if (q.isEmpty()) return std::nullopt;
    return q.row();
}

// ---------------------------------------------------------------- sales postings

bool ControlaExistenciaVentas(db::Connection& c)
{
    db::Query q(c);
    q.sql("select par_controlar_existencia_pos from parametros_fac where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    return !q.isEmpty() && q.str("par_controlar_existencia_pos").trimmed().toUpper() == "S";
}

namespace {

// Gives back the stock the row left; none when the article has no row in the warehouse.
std::optional<double> moverFilaVenta(db::Connection& c, const QString& art, const QString& alm,
                                     double cambio)
{
    db::Query q(c);
    // Every right-hand side sees the row as it was before this statement.
    q.sql("update articulos_almacen")
        .sql("   set " + db::movedByScaled("articulos_almacen", "ara_existencia", "+ :cambio") +
             ",")
        .sql("       ara_fecha_fin_existencia = case")
        .sql("         when coalesce(ara_existencia, 0) + :cambio <= :tolerancia then :hoy")
        .sql("         else ara_fecha_fin_existencia end,")
        .sql("       ara_backorder = case when ara_backorder > 0 then ara_backorder else 0 end")
        .sql(kWhereFila)
        .sql(" returning coalesce(ara_existencia, 0) as existencia")
        .bind("cambio", cambio)
        .bind("tolerancia", kToleranciaCantidad)
        .bind("hoy", QDate::currentDate());
    bindFila(q, gs_cia_codigo, alm, gs_tpi_codigo, art);
    q.open();
    if (q.isEmpty()) return std::nullopt;
    return q.dbl("existencia");
}

const QString kSinFilaVenta = QStringLiteral("Artículo: '%1' no encontrado en el almacén: '%2'");

// What the movement left, as the row this transaction now holds locked gave it back. An exit
// ("S") and any other movement that goes below zero have their own wording.
void validarQuedaVenta(const MovimientoVenta& m, const QString& art, std::optional<double> queda)
{
    if (m.controlar && queda.value_or(0) < -kToleranciaCantidad)
        throw ErrorMovimiento(
            (m.movimiento == "S"
                 ? kExistenciaArticulo.arg(art)
                 : QString("La cantidad es mayor que la existencia para el articulo: '") + art + "'"));
}

// A row missing in the warehouse: refused, or (invoice layer, stock not controlled) created at
// zero and moved.
std::optional<double> moverFilaFaltanteVenta(db::Connection& c, const MovimientoVenta& m,
                                             const QString& art, double cambio)
{
    if (!m.ado || m.controlar) throw ErrorMovimiento(kSinFilaVenta.arg(art, m.alm));
    crearFilaSiFalta(c, "articulos_almacen", gs_cia_codigo, m.alm, gs_tpi_codigo, art, 0);
    return moverFilaVenta(c, art, m.alm, cambio);
}

double cambioVenta(const MovimientoVenta& m, double cantidad)
{
    return (m.movimiento == "E" ? 1 : -1) * cantidad;
}

// One stock row a sales posting moves: the line it comes from, the article (the line's or a
// component's) and the signed change.
struct FilaVenta {
    const MovimientoVenta* m = nullptr;
    QString art;
    double cambio = 0;
};

// The row moved on its own statement, and checked.
void moverFilaVentaSola(db::Connection& c, const FilaVenta& f)
{
    std::optional<double> queda = moverFilaVenta(c, f.art, f.m->alm, f.cambio);
    if (!queda) queda = moverFilaFaltanteVenta(c, *f.m, f.art, f.cambio);
    validarQuedaVenta(*f.m, f.art, queda);
}

// A stock row's key among those a posting moves.
QString claveFilaVenta(const QString& alm, const QString& art)
{
    return alm + '\x01' + art;
}

// Rows per statement of the set path: parameters and statement text stay small.
constexpr qsizetype kFilasVentaPorSentencia = 100;

// Moves the rows (each stock row once) with one statement per hundred, sent without waiting for
// their answers where the connection sends so; leerFilasVenta gives back the stock each row left
// once they are read, by claveFilaVenta (a row missing in the warehouse is not in the answer).
// The set expressions are moverFilaVenta's. On PostgreSQL the rows are locked by the ordered
// sub-select in the order given (its LockRows node runs above the sort and below the join, so
// no row is updated before it is locked in that order), the order of the line-by-line path.
std::vector<std::unique_ptr<db::Query>> enviarFilasVenta(db::Connection& c,
                                                         const QList<FilaVenta>& filas)
{
    const bool pg = c.dialect().isPostgres();
    // As moverFilaVenta's statement binds them: the change added to the stock is rounded to the
    // column's decimals (a placeholder written to a column is), the one in the date's condition
    // is not.
    const int decimales = db::columnLimits("articulos_almacen", "ara_existencia").scale;
    std::vector<std::unique_ptr<db::Query>> enviadas;
    for (qsizetype desde = 0; desde < filas.size(); desde += kFilasVentaPorSentencia) {
        const qsizetype hasta = std::min(filas.size(), desde + kFilasVentaPorSentencia);
        enviadas.push_back(std::make_unique<db::Query>(c));
        db::Query& q = *enviadas.back();
        QStringList valores;
        for (qsizetype i = desde; i < hasta; ++i) {
            const FilaVenta& f = filas.at(i);
            const QString n = QString::number(i - desde);
            // Typed on PostgreSQL so the join compares codes as text through the key. Bound by
            // position: the rows' values are the only "?" of the text, in this order.
            valores << (pg ? QString("(" + n + ", cast(? as varchar), cast(? as varchar),"
                                               " cast(? as numeric), cast(? as numeric))")
                           : QString("(" + n + ", ?, ?, ?, ?)"));
            q.bindNext(f.m->alm)
                .bindNext(f.art)
                .bindNext(decimales < 0 ? f.cambio : num::redondear(f.cambio, decimales))
                .bindNext(f.cambio);
        }
        q.sql("update articulos_almacen")
            .sql("   set " +
                 db::movedByScaled("articulos_almacen", "ara_existencia", "+ s.cambio") + ",")
            .sql("       ara_fecha_fin_existencia = case")
            .sql("         when coalesce(ara_existencia, 0) + s.exacto <= :tolerancia then :hoy")
            .sql("         else ara_fecha_fin_existencia end,")
            .sql("       ara_backorder = case when ara_backorder > 0 then ara_backorder")
            .sql("         else 0 end");
        if (pg)
            q.sql("  from (select x.alm_codigo as alm, x.art_codigo as art,")
                .sql("               v.column4 as cambio, v.column5 as exacto")
                .sql("          from articulos_almacen x")
                .sql("          join (values " + valores.join(", ") + ") v")
                .sql("            on x.cia_codigo = :cia and x.tpi_codigo = :tpi")
                .sql("           and x.alm_codigo = v.column2 and x.art_codigo = v.column3")
                .sql("         order by v.column1 for update of x) s");
        else
            q.sql("  from (select column2 as alm, column3 as art,")
                .sql("               column4 as cambio, column5 as exacto")
                .sql("          from (values " + valores.join(", ") + ")) s");
        q.sql(" where cia_codigo = :cia and tpi_codigo = :tpi")
            .sql("   and alm_codigo = s.alm and art_codigo = s.art")
            .sql(" returning alm_codigo, art_codigo, coalesce(ara_existencia, 0) as existencia")
            .bind("cia", gs_cia_codigo)
            .bind("tpi", gs_tpi_codigo)
            .bind("tolerancia", kToleranciaCantidad)
            .bind("hoy", QDate::currentDate());
        q.openLater();
    }
    return enviadas;
}

QHash<QString, double> leerFilasVenta(db::Connection& c,
                                      const std::vector<std::unique_ptr<db::Query>>& enviadas)
{
    c.flushPending();
    QHash<QString, double> quedan;
    for (const auto& q : enviadas)
        for (const db::Row& r : q->rows())
            quedan.insert(claveFilaVenta(r.value("alm_codigo").toString(),
                                         r.value("art_codigo").toString()),
                          r.dbl("existencia"));
    return quedan;
}

// ":a0, :a1, ..." bound to the codes, for an "in" list (another prefix for a second list).
QString listaCodigos(db::Query& q, const QStringList& codigos, const QString& prefijo = "a")
{
    QStringList marcas;
    marcas.reserve(codigos.size());
    for (qsizetype i = 0; i < codigos.size(); ++i) {
        const QString n = prefijo + QString::number(i);
        marcas << ":" + n;
        q.bind(n, codigos.at(i));
    }
    return marcas.join(", ");
}

struct Componente {
    QString art;
    double cantidad = 0;
};

}  // namespace

void MoverExistenciaVenta(db::Connection& c, const MovimientoVenta& m)
{
    MoverExistenciasVenta(c, {m});
}

void MoverExistenciasVenta(db::Connection& c, const QList<MovimientoVenta>& movimientos)
{
    if (const std::function<void()> comprobar = EnviarExistenciasVenta(c, movimientos)) comprobar();
}

std::function<void()> EnviarExistenciasVenta(db::Connection& c,
                                             const QList<MovimientoVenta>& lista)
{
    // Kept with the check, which runs after the caller's next statements.
    const auto movimientos = std::make_shared<const QList<MovimientoVenta>>(lista);
    // The articles' assembly flags the caller did not give, read at once for all of them.
    QHash<QString, bool> ensamblado;
    QStringList sinDato;
    for (const MovimientoVenta& m : *movimientos) {
        const QString art = m.art.trimmed();
        if (m.ensamblado)
            ensamblado.insert(art, *m.ensamblado);
        else if (!sinDato.contains(art))
            sinDato << art;
    }
    if (!sinDato.isEmpty()) {
        db::Query a(c);
        a.sql("select art_codigo, art_ind_ensamblado from articulos")
            .sql(" where cia_codigo = :cia and tpi_codigo = :tpi")
            .sql("   and art_codigo in (" + listaCodigos(a, sinDato) + ")")
            .bind("cia", gs_cia_codigo)
            .bind("tpi", gs_tpi_codigo)
            .open();
        for (const db::Row& r : a.rows())
            ensamblado.insert(r.str("art_codigo").trimmed(),
                              r.str("art_ind_ensamblado").trimmed().toUpper() == "S");
    }

    // The components of every assembled article, at once.
    QStringList armados;
    for (auto it = ensamblado.cbegin(); it != ensamblado.cend(); ++it)
        if (it.value()) armados << it.key();
    QHash<QString, QList<Componente>> componentes;
    if (!armados.isEmpty()) {
        armados.sort();
        db::Query q(c);
        q.sql("select art_codigo, art_codigo_componente,")
            .sql("       coalesce(art_cantidad, 0) as art_cantidad")
            .sql("  from articulos_ensamblados")
            .sql(" where cia_codigo = :cia and tpi_codigo = :tpi")
            .sql("   and art_codigo in (" + listaCodigos(q, armados) + ")")
            .sql(" order by art_codigo, art_codigo_componente")
            .bind("cia", gs_cia_codigo)
            .bind("tpi", gs_tpi_codigo)
            .open();
        for (const db::Row& r : q.rows())
            componentes[r.str("art_codigo").trimmed()]
                << Componente{r.str("art_codigo_componente"), r.dbl("art_cantidad")};
    }

    // The stock rows in line order, components in place of their assembled article, up to the
    // first line refused while expanding.
    QList<FilaVenta> filas;
    QSet<QString> claves;
    bool repetida = false;
    QString rechazo;
    for (const MovimientoVenta& m : *movimientos) {
        const QString art = m.art.trimmed();
        const auto flag = ensamblado.constFind(art);
        if (flag == ensamblado.cend()) {
            rechazo = "Articulo no encontrado en el maestro: '" + art + "'";
            break;
        }
        QList<Componente> partes;
        if (flag.value()) {
            partes = componentes.value(art);
            if (partes.isEmpty()) {
                rechazo = "El Articulo no tiene componentes: '" + art + "'";
                break;
            }
        } else {
            partes << Componente{art, 1};
        }
        for (const Componente& p : partes) {
            filas << FilaVenta{&m, p.art, cambioVenta(m, CantidadEnBase(m.cantidad, p.cantidad))};
            const QString clave = claveFilaVenta(m.alm, p.art);
            if (claves.contains(clave)) repetida = true;
            claves.insert(clave);
        }
    }

    // Several lines, each stock row once: one statement moves them all, then each row is checked
    // in line order and raises what it would have raised moved on its own (the caller rolls back).
    if (rechazo.isEmpty() && !repetida && movimientos->size() > 1) {
        auto enviadas = std::make_shared<std::vector<std::unique_ptr<db::Query>>>(
            enviarFilasVenta(c, filas));
        return [&c, movimientos, filas, enviadas] {
            const QHash<QString, double> quedan = leerFilasVenta(c, *enviadas);
            for (const FilaVenta& f : filas) {
                const auto queda = quedan.constFind(claveFilaVenta(f.m->alm, f.art));
                validarQuedaVenta(*f.m, f.art,
                                  queda != quedan.cend()
                                      ? std::optional<double>(*queda)
                                      : moverFilaFaltanteVenta(c, *f.m, f.art, f.cambio));
            }
        };
    }

    // Otherwise row by row: a row moved twice (the same article on two lines, a component
    // shared) has each line's end-of-stock date and check see the lines before it, and each
    // refusal comes at its own line, after the lines before it moved.
    for (const FilaVenta& f : filas) moverFilaVentaSola(c, f);
    if (!rechazo.isEmpty()) throw ErrorMovimiento(rechazo);
    return {};
}

namespace {

// The statement reading the stock and average of the sales rows (working company and inventory
// type) of the articles in the warehouses (each pair's), locked until the caller commits when
// bloquear.
db::Query& consultaFilasValoradas(db::Query& q, const QList<std::pair<QString, QString>>& pares,
                                  bool bloquear)
{
    QStringList almacenes, articulos;
    for (const auto& [alm, art] : pares) {
        if (!almacenes.contains(alm.trimmed())) almacenes << alm.trimmed();
        if (!articulos.contains(art.trimmed())) articulos << art.trimmed();
    }
    q.sql("select alm_codigo, art_codigo, coalesce(ara_existencia, 0) as x,")
        .sql("       coalesce(ara_costo_promedio, 0) as a")
        .sql("  from articulos_almacen")
        .sql(" where cia_codigo = :cia and tpi_codigo = :tpi")
        .sql("   and alm_codigo in (" + listaCodigos(q, almacenes, "w") + ")")
        .sql("   and art_codigo in (" + listaCodigos(q, articulos) + ")")
        .sql(" order by alm_codigo, art_codigo");
    if (bloquear) q.sql(q.connection().dialect().forUpdate());
    return q.bind("cia", gs_cia_codigo).bind("tpi", gs_tpi_codigo);
}

// Its answer: the stock and average by claveFilaVenta.
QHash<QString, std::pair<double, double>> filasValoradas(const db::Query& q)
{
    QHash<QString, std::pair<double, double>> filas;
    for (const db::Row& r : q.rows())
        filas.insert(claveFilaVenta(r.str("alm_codigo").trimmed(), r.str("art_codigo").trimmed()),
                     {r.dbl("x"), r.dbl("a")});
    return filas;
}

QList<std::pair<QString, QString>> paresVenta(const QList<MovimientoVenta>& ms)
{
    QList<std::pair<QString, QString>> pares;
    for (const MovimientoVenta& m : ms) pares << std::pair{m.alm, m.art};
    return pares;
}

// The stock and average of the movements' rows, by claveFilaVenta; locked until the caller
// commits when bloquear.
QHash<QString, std::pair<double, double>> leerFilasValoradas(db::Connection& c,
                                                             const QList<MovimientoVenta>& ms,
                                                             bool bloquear)
{
    db::Query q(c);
    consultaFilasValoradas(q, paresVenta(ms), bloquear).open();
    return filasValoradas(q);
}

// Whether a movement's value (pesos, to the cent) is not what its quantity takes at its row's
// average: its goods then move at the value, or leave something else that the caller books. An
// assembled article's components, and a row not found, move by quantity whatever it is.
bool difiereDelPromedio(const MovimientoVenta& m, double valor,
                        const QHash<QString, std::pair<double, double>>& filas)
{
    const auto fila = filas.constFind(claveFilaVenta(m.alm.trimmed(), m.art.trimmed()));
    return fila != filas.cend() && !m.ensamblado.value_or(false) &&
           num::centavos(num::redondearMonto(valor)) !=
               num::centavos(num::redondearExistencia(m.cantidad) * fila->second);
}

// Whether a sale's goods move at their value over a row holding x at the average a: the value
// differs, to the cent, from what the quantity takes at the average, and the row does not hold
// less than nothing (an entry) or keeps units worth at least the value after it (an exit).
bool alValor(const MovimientoVenta& m, double valor, double x, double a)
{
    const double q = num::redondearExistencia(m.cantidad);
    if (!(q > 0) || num::centavos(valor) == num::centavos(q * a)) return false;
    if (m.movimiento == "E") return x >= -kToleranciaCantidad;
    return x - q > kToleranciaCantidad && num::centavos(x * a) >= num::centavos(valor);
}

// The stock and average of a sale's row, locked until the caller commits: none for an assembled
// article (its components move at their own averages), no quantity, or no row in the warehouse.
std::optional<std::pair<double, double>> filaVentaBloqueada(db::Connection& c,
                                                            const MovimientoVenta& m)
{
    const QString art = m.art.trimmed();
    bool ensamblado = m.ensamblado.value_or(false);
    if (!m.ensamblado) {
        db::Query a(c);
        a.sql("select art_ind_ensamblado from articulos")
            .sql(" where cia_codigo = :cia and tpi_codigo = :tpi and art_codigo = :art")
            .bind("cia", gs_cia_codigo)
            .bind("tpi", gs_tpi_codigo)
            .bind("art", art)
            .open();
        ensamblado = !a.isEmpty() && a.str("art_ind_ensamblado").trimmed().toUpper() == "S";
    }
    if (ensamblado || !(m.cantidad > 0)) return std::nullopt;
    const auto filas = leerFilasValoradas(c, {m}, true);
    const auto fila = filas.constFind(claveFilaVenta(m.alm.trimmed(), art));
    if (fila == filas.cend()) return std::nullopt;
    return *fila;
}

// The goods at the value v (pesos, to the cent), alValor having said they move so.
void moverVentaAlValor(db::Connection& c, const MovimientoVenta& m, double v)
{
    const double q = num::redondearExistencia(m.cantidad);
    const bool entrada = m.movimiento == "E";
    AplicarMovimiento(c, {.cia = gs_cia_codigo,
                          .alm = m.alm,
                          .tpi = gs_tpi_codigo,
                          .art = m.art.trimmed(),
                          .signo = entrada ? 1 : -1,
                          .cantidad = q,
                          .costo = v / q,
                          .valor = v,
                          .afectaCosto = entrada,
                          .fijaUltimoCosto = false,
                          .validarSalida = m.controlar});
}

}  // namespace

bool MoverExistenciaVentaValorada(db::Connection& c, const MovimientoVenta& m, double valor)
{
    const auto fila = filaVentaBloqueada(c, m);
    const double v = num::redondearMonto(valor);
    if (!fila || !alValor(m, v, fila->first, fila->second)) return false;
    moverVentaAlValor(c, m, v);
    return true;
}

std::optional<double> SacarExistenciaVentaValorada(db::Connection& c, const MovimientoVenta& m,
                                                   double valor)
{
    const auto fila = filaVentaBloqueada(c, m);
    const double v = num::redondearMonto(valor);
    if (fila && alValor(m, v, fila->first, fila->second)) {
        moverVentaAlValor(c, m, v);
        return v;
    }
    MoverExistenciaVenta(c, m);
    if (!fila || m.movimiento == "E") return std::nullopt;
    const auto [x, a] = *fila;
    const double q = num::redondearExistencia(m.cantidad);
    // A row that lacked the units went below zero by quantity: what it lost is not the goods'.
    if (x - q < -kToleranciaCantidad) return std::nullopt;
    return num::redondearMonto(x - q > kToleranciaCantidad ? q * a : x * a);
}

QList<std::optional<double>> MoverExistenciasVentaValoradas(
    db::Connection& c, const QList<MovimientoVenta>& movimientos, const QList<double>& valores)
{
    // A first look, unlocked, only picks the path: each line moving on its own reads its row
    // again, locked.
    bool aparte = false;
    QList<std::optional<double>> salieron;
    if (!movimientos.isEmpty()) {
        const auto filas = leerFilasValoradas(c, movimientos, false);
        for (qsizetype i = 0; i < movimientos.size(); ++i) {
            const MovimientoVenta& m = movimientos.at(i);
            const bool conFila = !m.ensamblado.value_or(false) &&
                                 filas.contains(claveFilaVenta(m.alm.trimmed(), m.art.trimmed()));
            aparte = aparte || difiereDelPromedio(m, valores.value(i), filas);
            salieron << (conFila ? std::optional<double>(num::redondearMonto(valores.value(i)))
                                 : std::nullopt);
        }
    }
    if (!aparte) {
        MoverExistenciasVenta(c, movimientos);
        return salieron;
    }
    for (qsizetype i = 0; i < movimientos.size(); ++i)
        salieron[i] = SacarExistenciaVentaValorada(c, movimientos.at(i), valores.value(i));
    return salieron;
}

std::unique_ptr<db::Query> EnviarLecturaFilasVenta(
    db::Connection& c, const QList<std::pair<QString, QString>>& almacenArticulo)
{
    if (almacenArticulo.isEmpty()) return {};
    auto q = std::make_unique<db::Query>(c);
    consultaFilasValoradas(*q, almacenArticulo, false).openLater();
    return q;
}

bool SalenPorCantidad(const QList<MovimientoVenta>& movimientos, const QList<double>& valores,
                      const db::Query* filas)
{
    const auto leidas = filas ? filasValoradas(*filas) : QHash<QString, std::pair<double, double>>();
    for (qsizetype i = 0; i < movimientos.size(); ++i)
        if (difiereDelPromedio(movimientos.at(i), valores.value(i), leidas)) return false;
    return true;
}

void ActualizarExistenciaArticulo(db::Connection& c, const QString& alm_codigo,
                                  const QString& art_codigo, const QString& movimiento, bool ado,
                                  double cantidad)
{
    gb_controlar_existencia_pos = ControlaExistenciaVentas(c);
    MoverExistenciaVenta(c, {.alm = alm_codigo.trimmed(),
                             .art = art_codigo,
                             .movimiento = movimiento,
                             .ado = ado,
                             .cantidad = cantidad,
                             .controlar = gb_controlar_existencia_pos});
}
