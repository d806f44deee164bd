#include "core/documents/lineasdigitadas.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <cmath>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/documents/documento.h"
#include "platform/db/connection.h"
#include "platform/db/limites.h"
#include "platform/db/query.h"

namespace {

const QDate kFechaMinima(1900, 1, 1);
const QDate kFechaMaxima(2100, 12, 31);
// Significant digits a double keeps exactly: an amount of two decimals stays below 10^13.
constexpr int kDigitosSignificativos = 15;
// Decimals a typed quantity or price keeps where its column declares none (a unit cost, a
// quantity in the base unit).
constexpr int kDecimalesCantidadPrecio = 4;

QString palabrasDecimales(int n)
{
    switch (n) {
        case 0: return QStringLiteral("ningún decimal");
        case 1: return QStringLiteral("un decimal");
        case 2: return QStringLiteral("dos decimales");
        case 3: return QStringLiteral("tres decimales");
        case 4: return QStringLiteral("cuatro decimales");
        default: return QString::number(n) + " decimales";
    }
}

QString lineaTexto(int linea)
{
    return linea > 0 ? QString("Línea %1: ").arg(linea) : QString();
}

[[noreturn]] void rehusarLinea(int linea, const QString& texto)
{
    throw Rechazo(lineaTexto(linea) + texto);
}

// The field as a user reads it: the rule's own name for the columns it names, else the column's
// name without its table prefix ("tri_concepto": "Concepto"), with the column after it.
QString campo(const QString& col, const ReglasLineasDigitadas& r)
{
    QString titulo;
    if (col == r.cantidad) titulo = QStringLiteral("Cantidad");
    else if (col == r.precio) titulo = QStringLiteral("Precio");
    else if (col == r.descuento) titulo = QStringLiteral("Descuento");
    else if (col == r.articulo) titulo = QStringLiteral("Artículo");
    else if (col == r.almacen) titulo = QStringLiteral("Almacén");
    else if (col == r.almacenDestino) titulo = QStringLiteral("Almacén destino");
    else if (col == r.fecha) titulo = QStringLiteral("Fecha");
    else {
        QStringList partes = col.split('_', Qt::SkipEmptyParts);
        if (partes.size() > 1) partes.removeFirst();
        titulo = partes.join(' ');
        if (!titulo.isEmpty()) titulo[0] = titulo[0].toUpper();
    }
    return titulo + " (" + col + ")";
}

bool esNumero(const QVariant& v)
{
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}

bool esFecha(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

QDate fechaDe(const QVariant& v)
{
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

// What the columns of one table bound, read once per document.
class Limites {
  public:
    Limites(QString tabla, const ReglasLineasDigitadas& r) : tabla_(std::move(tabla)), r_(r) {}

    // The refusal of the value written to the column, empty when it fits.
    QString verificar(const QString& col, const QVariant& v)
    {
        if (v.isNull()) return {};
        const db::ColumnLimits& l = limites(col);
        if (v.typeId() == QMetaType::QString) {
            if (l.width > 0 && v.toString().size() > l.width)
                return "El campo " + campo(col, r_) + " admite hasta " + QString::number(l.width) +
                       " caracteres.";
            return {};
        }
        if (esFecha(v)) {
            const QDate f = fechaDe(v);
            if (f.isValid() && (f < kFechaMinima || f > kFechaMaxima))
                return "La fecha " + f.toString("dd/MM/yyyy") +
                       " está fuera del rango permitido (1900 a 2100).";
            return {};
        }
        if (!esNumero(v)) return {};
        const double x = v.toDouble();
        const bool nombrada = col == r_.cantidad || col == r_.precio;
        bool fuera = false;
        if (l.whole) {
            fuera = !std::isfinite(x) || x < double(l.minimum) || x > double(l.maximum);
        } else if (l.scale >= 0 || nombrada) {
            const int decimales = l.scale >= 0 ? l.scale : kDecimalesCantidadPrecio;
            int enteros = kDigitosSignificativos - decimales;
            if (l.precision > 0) enteros = std::min(enteros, l.precision - decimales);
            fuera = !std::isfinite(x) || std::abs(x) >= std::pow(10.0, enteros);
        }
        if (fuera) return "El campo " + campo(col, r_) + " está fuera del rango permitido.";
        return {};
    }

  private:
    const db::ColumnLimits& limites(const QString& col)
    {
        auto it = leidos_.find(col);
        if (it == leidos_.end()) it = leidos_.insert(col, db::columnLimits(tabla_, col));
        return *it;
    }

    QString tabla_;
    const ReglasLineasDigitadas& r_;
    QHash<QString, db::ColumnLimits> leidos_;
};

QVariant valor(const CamposFila& fila, const QString& col)
{
    if (col.isEmpty()) return {};
    for (const auto& [nombre, v] : fila)
        if (nombre == col) return v;
    return {};
}

QString codigo(const CamposFila& fila, const QString& col)
{
    return valor(fila, col).toString().trimmed();
}

// The codes the statement asks for, repeated up to a power of two so that documents of a few
// sizes share the same prepared statement.
QStringList rellenar(QStringList codigos)
{
    if (codigos.isEmpty()) return codigos;
    qsizetype n = 1;
    while (n < codigos.size()) n *= 2;
    while (codigos.size() < n) codigos << codigos.last();
    return codigos;
}

struct Maestros {
    QSet<QString> articulos;  // "type|article"
    QSet<QString> almacenes;
};

// The articles and warehouses of the lines that exist in their masters, in one statement.
Maestros leerMaestros(db::Connection& c, const QString& cia, const QList<CamposFila>& lineas,
                      const ReglasLineasDigitadas& r)
{
    QStringList articulos, almacenes;
    for (const CamposFila& l : lineas) {
        const QString art = codigo(l, r.articulo);
        if (!art.isEmpty() && !articulos.contains(art)) articulos << art;
        for (const QString& col : {r.almacen, r.almacenDestino}) {
            const QString alm = codigo(l, col);
            if (!alm.isEmpty() && !almacenes.contains(alm)) almacenes << alm;
        }
    }
    Maestros m;
    if (articulos.isEmpty() && almacenes.isEmpty()) return m;
    articulos = rellenar(articulos);
    almacenes = rellenar(almacenes);
    QStringList partes;
    db::Query q(c);
    auto lista = [&q](const QString& prefijo, const QStringList& codigos) {
        QStringList nombres;
        for (qsizetype i = 0; i < codigos.size(); ++i) {
            const QString n = prefijo + QString::number(i);
            nombres << ":" + n;
            q.bind(n, codigos.at(i));
        }
        return nombres.join(", ");
    };
    if (!articulos.isEmpty())
        partes << "select 'A' as clase, tpi_codigo as tipo, art_codigo as codigo from articulos"
                  " where cia_codigo = :cia and art_codigo in (" + lista("a", articulos) + ")";
    if (!almacenes.isEmpty())
        partes << "select 'W' as clase, '' as tipo, alm_codigo as codigo from almacenes"
                  " where cia_codigo = :cia and alm_codigo in (" + lista("w", almacenes) + ")";
    q.sql(partes.join(" union all ")).bind("cia", cia).open();
    for (const db::Row& x : q.rows()) {
        if (x.str("clase") == "A")
            m.articulos.insert(x.str("tipo").trimmed() + "|" + x.str("codigo").trimmed());
        else
            m.almacenes.insert(x.str("codigo").trimmed());
    }
    return m;
}

}  // namespace

void VerificarLineasDigitadas(db::Connection& c, const TablasDocumento& t, const DocumentoAGrabar& d,
                              const ReglasLineasDigitadas& r)
{
    // The header: its date, then every value against its column.
    const CamposFila encabezado = d.encabezado + d.encabezadoAlCrear;
    if (!r.fecha.isEmpty()) {
        const QVariant f = valor(encabezado, r.fecha);
        if (!fechaDe(f).isValid()) rehusarLinea(0, QStringLiteral("Debe especificar una fecha.!"));
    }
    // Its figures after the lines: a total beyond its column comes from a line's typed figure,
    // which is what the user must mend.
    Limites cabecera(t.encabezado, r);
    for (const auto& [col, v] : encabezado) {
        if (esNumero(v)) continue;
        const QString falta = cabecera.verificar(col, v);
        if (!falta.isEmpty()) rehusarLinea(0, falta);
    }

    const Maestros m = leerMaestros(c, d.cia_codigo.isEmpty() ? gs_cia_codigo : d.cia_codigo,
                                    d.lineas, r);
    Limites detalle(t.detalle, r);
    int lugar = 0;
    for (const CamposFila& l : d.lineas) {
        const int n = lugar < r.numerosLinea.size() ? r.numerosLinea.at(lugar) : lugar + 1;
        ++lugar;
        if (!r.articulo.isEmpty()) {
            const QString art = codigo(l, r.articulo);
            if (art.isEmpty() && !r.articuloOpcional)
                rehusarLinea(n, QStringLiteral("Debe especificar un artículo.!"));
            QString tpi = codigo(l, r.tipoInventario);
            if (tpi.isEmpty()) tpi = gs_tpi_codigo.trimmed();
            if (!art.isEmpty() && !m.articulos.contains(tpi + "|" + art))
                rehusarLinea(n, "El artículo " + art + " no existe.");
        }
        for (const QString& col : {r.almacen, r.almacenDestino}) {
            if (col.isEmpty()) continue;
            const QString alm = codigo(l, col);
            if (alm.isEmpty()) rehusarLinea(n, QStringLiteral("Debe especificar un almacen.!"));
            if (!m.almacenes.contains(alm)) rehusarLinea(n, "El almacén " + alm + " no existe.");
        }
        if (!r.cantidad.isEmpty()) {
            const double x = valor(l, r.cantidad).toDouble();
            if (!(x > 0)) rehusarLinea(n, QStringLiteral("Debe especificar una cantidad.!"));
            const QString decimales =
                DecimalesCantidad(t.detalle, r.cantidad, x, n, codigo(l, r.articulo));
            if (!decimales.isEmpty()) throw Rechazo(decimales);
        }
        if (!r.precio.isEmpty()) {
            const double x = valor(l, r.precio).toDouble();
            if (x < 0 || std::isnan(x)) rehusarLinea(n, QStringLiteral("Debe especificar un precio.!"));
        }
        if (!r.descuento.isEmpty()) {
            const double x = valor(l, r.descuento).toDouble();
            if (!(x >= 0 && x <= 100))
                rehusarLinea(n, QStringLiteral("El descuento debe estar entre 0 y 100."));
        }
        // The typed figures first, so a price beyond its range is named before the amounts
        // worked out from it.
        for (const QString& col : {r.cantidad, r.precio}) {
            if (col.isEmpty()) continue;
            const QString falta = detalle.verificar(col, valor(l, col));
            if (!falta.isEmpty()) rehusarLinea(n, falta);
        }
        for (const auto& [col, v] : l) {
            const QString falta = detalle.verificar(col, v);
            if (!falta.isEmpty()) rehusarLinea(n, falta);
        }
    }
    for (const auto& [col, v] : encabezado) {
        if (!esNumero(v)) continue;
        const QString falta = cabecera.verificar(col, v);
        if (!falta.isEmpty()) rehusarLinea(0, falta);
    }
}

QString DecimalesCantidad(const QString& tabla, const QString& columna, double cantidad, int linea,
                          const QString& articulo)
{
    const int escala = db::columnLimits(tabla, columna).scale;
    if (escala < 0 || !std::isfinite(cantidad)) return {};
    const double escalada = cantidad * std::pow(10.0, escala);
    // What a double carries beyond the typed digits is no decimal of the user's.
    const double ruido = std::max(1e-6, std::abs(escalada) * 1e-14);
    if (std::abs(escalada - std::round(escalada)) <= ruido) return {};
    const QString de = articulo.trimmed().isEmpty() ? QString() : " del artículo " + articulo.trimmed();
    return lineaTexto(linea) + "La cantidad" + de + " admite hasta " + palabrasDecimales(escala) + ".";
}
