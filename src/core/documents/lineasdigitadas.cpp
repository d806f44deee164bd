#include "core/documents/lineasdigitadas.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <cmath>
#include <unordered_map>
#include <vector>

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

// What one column bounds: a text's width, a whole number's range, a decimal amount's whole
// digits.
struct Cota {
    int ancho = 0;
    bool entera = false;
    double minimo = 0;
    double maximo = 0;
    bool acotada = false;  // |x| must stay below tope
    double tope = 0;
    int escala = -1;       // the column's decimals, -1 when it declares none
};

// A column's bounds as any column and as the rule's quantity or price, which count decimals
// where their column declares none.
struct CotasColumna {
    Cota comun;
    Cota nombrada;
};

CotasColumna calcularCotas(const QString& tabla, const QString& col)
{
    const db::ColumnLimits l = db::columnLimits(tabla, col);
    Cota k;
    k.ancho = l.width;
    k.escala = l.scale;
    k.entera = l.whole;
    k.minimo = double(l.minimum);
    k.maximo = double(l.maximum);
    CotasColumna c{k, k};
    for (Cota* x : {&c.comun, &c.nombrada}) {
        if (l.whole || (l.scale < 0 && x == &c.comun)) continue;
        const int decimales = l.scale >= 0 ? l.scale : kDecimalesCantidadPrecio;
        int enteros = kDigitosSignificativos - decimales;
        if (l.precision > 0) enteros = std::min(enteros, l.precision - decimales);
        x->acotada = true;
        x->tope = std::pow(10.0, enteros);
    }
    return c;
}

// Every save asks for the same few dozen columns: each thread keeps their bounds, by table,
// across documents, until a table or a column is declared since. Node-based maps: bounds handed
// out stay where they are while others are added.
using CotasTabla = std::unordered_map<QString, CotasColumna>;
using CotasTablas = std::unordered_map<QString, CotasTabla>;

// The bounds kept, dropped first when anything was declared since they were worked out; taken
// once per check, so nothing drops them while it runs.
CotasTablas& cotasVigentes()
{
    thread_local db::KeptFromColumnLimits<CotasTablas> memoria;
    return memoria.current();
}

// What the columns of one table bound, for one document's check.
class Limites {
  public:
    Limites(const QString& tabla, const ReglasLineasDigitadas& r, CotasTablas& vigentes)
        : tabla_(tabla), r_(r), cotas_(vigentes[tabla])
    {
    }

    // The refusal of the value written to the column, empty when it fits.
    QString verificar(const QString& col, const QVariant& v) { return verificar(col, cota(col), v); }
    QString verificar(const QString& col, const Cota& k, const QVariant& v) const
    {
        if (v.isNull()) return {};
        const int tipo = v.typeId();
        if (tipo == QMetaType::QString) {
            // Read in place: a document's hundreds of values need no copy each.
            const qsizetype largo = static_cast<const QString*>(v.constData())->size();
            if (k.ancho > 0 && largo > k.ancho)
                return "El campo " + campo(col, r_) + " admite hasta " + QString::number(k.ancho) +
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
        const double x = tipo == QMetaType::Double ? *static_cast<const double*>(v.constData())
                                                   : v.toDouble();
        bool fuera = false;
        if (k.entera)
            fuera = !std::isfinite(x) || x < k.minimo || x > k.maximo;
        else if (k.acotada)
            fuera = !std::isfinite(x) || std::abs(x) >= k.tope;
        if (fuera) return "El campo " + campo(col, r_) + " está fuera del rango permitido.";
        return {};
    }

    const Cota& cota(const QString& col)
    {
        auto it = cotas_.find(col);
        if (it == cotas_.end()) it = cotas_.emplace(col, calcularCotas(tabla_, col)).first;
        return col == r_.cantidad || col == r_.precio ? it->second.nombrada : it->second.comun;
    }

  private:
    const QString& tabla_;
    const ReglasLineasDigitadas& r_;
    CotasTabla& cotas_;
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

// The read of the lines' articles and warehouses that exist in their masters, one statement
// whatever the number of lines, sent as openLater sends it; null when the lines name none.
std::unique_ptr<db::Query> enviarMaestros(db::Connection& c, const QString& cia,
                                          const QList<CamposFila>& lineas,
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
    if (articulos.isEmpty() && almacenes.isEmpty()) return nullptr;
    articulos = rellenar(articulos);
    almacenes = rellenar(almacenes);
    QStringList partes;
    auto q = std::make_unique<db::Query>(c);
    auto lista = [&q](const QString& prefijo, const QStringList& codigos) {
        QStringList nombres;
        for (qsizetype i = 0; i < codigos.size(); ++i) {
            const QString n = prefijo + QString::number(i);
            nombres << ":" + n;
            q->bind(n, codigos.at(i));
        }
        return nombres.join(", ");
    };
    if (!articulos.isEmpty())
        partes << "select 'A' as clase, tpi_codigo as tipo, art_codigo as codigo from articulos"
                  " where cia_codigo = :cia and art_codigo in (" + lista("a", articulos) + ")";
    if (!almacenes.isEmpty())
        partes << "select 'W' as clase, '' as tipo, alm_codigo as codigo from almacenes"
                  " where cia_codigo = :cia and alm_codigo in (" + lista("w", almacenes) + ")";
    q->sql(partes.join(" union all ")).bind("cia", cia).openLater();
    return q;
}

Maestros maestrosDe(const db::Query* q)
{
    Maestros m;
    if (!q) return m;
    for (const db::Row& x : q->rows()) {
        if (x.str("clase") == "A")
            m.articulos.insert(x.str("tipo").trimmed() + "|" + x.str("codigo").trimmed());
        else
            m.almacenes.insert(x.str("codigo").trimmed());
    }
    return m;
}

// The quantity's refusal for a column of escala decimals (see DecimalesCantidad).
QString decimalesDe(int escala, double cantidad, int linea, const QString& articulo)
{
    if (escala < 0 || !std::isfinite(cantidad)) return {};
    const double escalada = cantidad * std::pow(10.0, escala);
    // What a double carries beyond the typed digits is no decimal of the user's.
    const double ruido = std::max(1e-6, std::abs(escalada) * 1e-14);
    if (std::abs(escalada - std::round(escalada)) <= ruido) return {};
    const QString de = articulo.trimmed().isEmpty() ? QString() : " del artículo " + articulo.trimmed();
    return lineaTexto(linea) + "La cantidad" + de + " admite hasta " + palabrasDecimales(escala) + ".";
}

// Where the columns of the first line sit: the lines a save builds name the same columns in the
// same order, so a line laid out alike has each column's bounds and place found once.
struct Disposicion {
    const CamposFila* modelo = nullptr;
    std::vector<const Cota*> cotas;
    qsizetype articulo = -1, tipo = -1, cantidad = -1, precio = -1, descuento = -1;
    qsizetype almacenes[2] = {-1, -1};

    Disposicion(const QList<CamposFila>& lineas, const ReglasLineasDigitadas& r, Limites& detalle)
    {
        if (lineas.isEmpty()) return;
        modelo = &lineas.first();
        const auto lugar = [this](const QString& col) -> qsizetype {
            if (col.isEmpty()) return -1;
            for (qsizetype i = 0; i < modelo->size(); ++i)
                if (modelo->at(i).first == col) return i;
            return -1;
        };
        articulo = lugar(r.articulo);
        tipo = lugar(r.tipoInventario);
        almacenes[0] = lugar(r.almacen);
        almacenes[1] = lugar(r.almacenDestino);
        cantidad = lugar(r.cantidad);
        precio = lugar(r.precio);
        descuento = lugar(r.descuento);
        cotas.reserve(size_t(modelo->size()));
        for (const auto& [col, v] : *modelo) cotas.push_back(&detalle.cota(col));
    }

    bool comoModelo(const CamposFila& l) const
    {
        if (!modelo || l.size() != modelo->size()) return false;
        for (qsizetype i = 0; i < l.size(); ++i)
            if (l.at(i).first != modelo->at(i).first) return false;
        return true;
    }
};

const QVariant kSinValor;

void comprobarLineas(const TablasDocumento& t, const CamposFila& encabezado,
                     const QList<CamposFila>& lineas, const ReglasLineasDigitadas& r,
                     const Maestros& m)
{
    // The header: its date, then every value against its column.
    if (!r.fecha.isEmpty()) {
        const QVariant f = valor(encabezado, r.fecha);
        if (!fechaDe(f).isValid()) rehusarLinea(0, QStringLiteral("Debe especificar una fecha.!"));
    }
    CotasTablas& vigentes = cotasVigentes();
    // Its figures after the lines: a total beyond its column comes from a line's typed figure,
    // which is what the user must mend.
    Limites cabecera(t.encabezado, r, vigentes);
    for (const auto& [col, v] : encabezado) {
        if (esNumero(v)) continue;
        const QString falta = cabecera.verificar(col, v);
        if (!falta.isEmpty()) rehusarLinea(0, falta);
    }

    Limites detalle(t.detalle, r, vigentes);
    const Disposicion disp(lineas, r, detalle);
    const int escalaCantidad = r.cantidad.isEmpty() ? -1 : detalle.cota(r.cantidad).escala;
    const QString tpiDefecto = gs_tpi_codigo.trimmed();
    const QString* almacenes[2] = {&r.almacen, &r.almacenDestino};
    int lugar = 0;
    for (const CamposFila& l : lineas) {
        const int n = lugar < r.numerosLinea.size() ? r.numerosLinea.at(lugar) : lugar + 1;
        ++lugar;
        const bool igual = disp.comoModelo(l);
        // A column's value: by its place in a line laid out as the first, else by its name.
        const auto en = [&](qsizetype i, const QString& col) -> const QVariant& {
            if (igual) return i >= 0 ? l.at(i).second : kSinValor;
            if (col.isEmpty()) return kSinValor;
            for (const auto& campo : l)
                if (campo.first == col) return campo.second;
            return kSinValor;
        };
        const QString art =
            r.articulo.isEmpty() ? QString() : en(disp.articulo, r.articulo).toString().trimmed();
        if (!r.articulo.isEmpty()) {
            if (art.isEmpty() && !r.articuloOpcional)
                rehusarLinea(n, QStringLiteral("Debe especificar un artículo.!"));
            QString tpi = en(disp.tipo, r.tipoInventario).toString().trimmed();
            if (tpi.isEmpty()) tpi = tpiDefecto;
            if (!art.isEmpty() && !m.articulos.contains(tpi + "|" + art))
                rehusarLinea(n, "El artículo " + art + " no existe.");
        }
        for (int a = 0; a < 2; ++a) {
            const QString& col = *almacenes[a];
            if (col.isEmpty()) continue;
            const QString alm = en(disp.almacenes[a], col).toString().trimmed();
            if (alm.isEmpty()) rehusarLinea(n, QStringLiteral("Debe especificar un almacen.!"));
            if (!m.almacenes.contains(alm)) rehusarLinea(n, "El almacén " + alm + " no existe.");
        }
        if (!r.cantidad.isEmpty()) {
            const double x = en(disp.cantidad, r.cantidad).toDouble();
            if (!(x > 0)) rehusarLinea(n, QStringLiteral("Debe especificar una cantidad.!"));
            const QString decimales = decimalesDe(escalaCantidad, x, n, art);
            if (!decimales.isEmpty()) throw Rechazo(decimales);
        }
        if (!r.precio.isEmpty()) {
            const double x = en(disp.precio, r.precio).toDouble();
            if (x < 0 || std::isnan(x)) rehusarLinea(n, QStringLiteral("Debe especificar un precio.!"));
        }
        if (!r.descuento.isEmpty()) {
            const double x = en(disp.descuento, r.descuento).toDouble();
            if (!(x >= 0 && x <= 100))
                rehusarLinea(n, QStringLiteral("El descuento debe estar entre 0 y 100."));
        }
        // The typed figures first, so a price beyond its range is named before the amounts
        // worked out from it.
        for (const QString* col : {&r.cantidad, &r.precio}) {
            if (col->isEmpty()) continue;
            const QVariant& v = en(col == &r.cantidad ? disp.cantidad : disp.precio, *col);
            const QString falta = detalle.verificar(*col, v);
            if (!falta.isEmpty()) rehusarLinea(n, falta);
        }
        if (igual) {
            // Quantity and price were checked just above.
            for (qsizetype i = 0; i < l.size(); ++i) {
                if (i == disp.cantidad || i == disp.precio) continue;
                const QString falta = detalle.verificar(l.at(i).first, *disp.cotas[size_t(i)],
                                                        l.at(i).second);
                if (!falta.isEmpty()) rehusarLinea(n, falta);
            }
        } else {
            for (const auto& [col, v] : l) {
                const QString falta = detalle.verificar(col, v);
                if (!falta.isEmpty()) rehusarLinea(n, falta);
            }
        }
    }
    for (const auto& [col, v] : encabezado) {
        if (!esNumero(v)) continue;
        const QString falta = cabecera.verificar(col, v);
        if (!falta.isEmpty()) rehusarLinea(0, falta);
    }
}

}  // namespace

struct LineasDigitadasEnviadas::Datos {
    db::Connection& c;
    const TablasDocumento& t;
    ReglasLineasDigitadas r;
    CamposFila encabezado;
    QList<CamposFila> lineas;
    std::unique_ptr<db::Query> maestros;
};

LineasDigitadasEnviadas::LineasDigitadasEnviadas(db::Connection& c, const TablasDocumento& t,
                                                 const DocumentoAGrabar& d,
                                                 const ReglasLineasDigitadas& r)
    : d_(new Datos{c, t, r, d.encabezado + d.encabezadoAlCrear, d.lineas, {}})
{
    d_->maestros = enviarMaestros(c, d.cia_codigo.isEmpty() ? gs_cia_codigo : d.cia_codigo,
                                  d_->lineas, d_->r);
}

LineasDigitadasEnviadas::~LineasDigitadasEnviadas() = default;

void LineasDigitadasEnviadas::comprobar()
{
    if (d_->maestros && !d_->maestros->columns()) d_->c.flushPending();
    comprobarLineas(d_->t, d_->encabezado, d_->lineas, d_->r, maestrosDe(d_->maestros.get()));
}

void LineasDigitadasEnviadas::comprobarTrasFalla()
{
    if (d_->maestros && !d_->maestros->columns()) d_->c.flushPending(false);
    // Unanswered, the read failed with the rest: the failure already met is the one to tell.
    if (d_->maestros && !d_->maestros->columns()) return;
    comprobarLineas(d_->t, d_->encabezado, d_->lineas, d_->r, maestrosDe(d_->maestros.get()));
}

void VerificarLineasDigitadas(db::Connection& c, const TablasDocumento& t, const DocumentoAGrabar& d,
                              const ReglasLineasDigitadas& r)
{
    LineasDigitadasEnviadas(c, t, d, r).comprobar();
}

QString DecimalesCantidad(const QString& tabla, const QString& columna, double cantidad, int linea,
                          const QString& articulo)
{
    return decimalesDe(db::columnLimits(tabla, columna).scale, cantidad, linea, articulo);
}
