#include "support/sorteo.h"

#include "support/datos.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

void PrintTo(const QString& texto, std::ostream* os)
{
    *os << '"' << texto.toStdString() << '"';
}

namespace prueba {

QList<quint64> Semillas(quint64 fija)
{
    QList<quint64> s{fija};
    bool ok = false;
    const quint64 otra = qEnvironmentVariable("QUIMBO_SEMILLA").trimmed().toULongLong(&ok);
    if (ok && otra != fija) s << otra;
    return s;
}

int Sorteos(int propios)
{
    bool ok = false;
    const int n = qEnvironmentVariable("QUIMBO_SORTEOS").trimmed().toInt(&ok);
    return ok && n > 0 ? n : propios;
}

qint64 DividirRedondeando(qint64 numerador, qint64 denominador)
{
    if (denominador < 0) numerador = -numerador, denominador = -denominador;
    const qint64 mitad = denominador / 2;
    const bool par = denominador % 2 == 0;
    const qint64 a = numerador < 0 ? -numerador : numerador;
    qint64 q = a / denominador;
    const qint64 r = a % denominador;
    // A remainder of exactly half goes away from zero.
    if (r > mitad || (par && r == mitad)) ++q;
    return numerador < 0 ? -q : q;
}

qint64 EnCentavos(double monto)
{
    // Through the text of 15 significant digits, so 1.005 is 1.005 and not 1.00499999...
    const double limpio = QString::number(monto * 100.0, 'g', 15).toDouble();
    return qint64(std::floor(std::abs(limpio) + 0.5)) * (limpio < 0 ? -1 : 1);
}

double DeCentavos(qint64 centavos)
{
    return double(centavos) / 100.0;
}

namespace {

qint64 milesimas(double x)
{
    return std::llround(x * 1000.0);
}

qint64 diezmilesimas(double x)
{
    return std::llround(x * 10000.0);
}

QString dosDecimales(qint64 centavos)
{
    return QString::number(DeCentavos(centavos), 'f', 2);
}

}  // namespace

qint64 ImporteEsperado::descuentoSinItbis() const
{
    // A price that held the tax: the discount held it too.
    const bool conItbis = impuesto != 0 && bruto - descuento == neto;
    if (!conItbis || descuento == 0 || neto == 0) return descuento;
    return DividirRedondeando(descuento * subtotal, neto);
}

qint64 ImporteEsperado::brutoSinItbis() const
{
    return subtotal + descuentoSinItbis();
}

QString ImporteEsperado::texto() const
{
    return QStringList{dosDecimales(bruto), dosDecimales(descuento), dosDecimales(subtotal),
                       dosDecimales(impuesto), dosDecimales(neto)}
        .join('/');
}

ImporteEsperado& ImporteEsperado::operator+=(const ImporteEsperado& o)
{
    bruto += o.bruto;
    descuento += o.descuento;
    subtotal += o.subtotal;
    impuesto += o.impuesto;
    neto += o.neto;
    return *this;
}

ImporteEsperado LineaSorteada::esperado() const
{
    ImporteEsperado e;
    // Thousandths of the quantity times ten-thousandths of the price (a unit cost keeps four
    // decimals): to the cent.
    e.bruto = DividirRedondeando(milesimas(cantidad) * diezmilesimas(precio), 100000);
    e.descuento = DividirRedondeando(e.bruto * std::llround(pdescuento * 100), 10000);
    if (incluido && tasa != 0) {
        e.neto = e.bruto - e.descuento;
        e.impuesto = DividirRedondeando(e.neto * tasa, 100 + tasa);
        e.subtotal = e.neto - e.impuesto;
    } else {
        e.subtotal = e.bruto - e.descuento;
        e.impuesto = DividirRedondeando(e.subtotal * tasa, 100);
        e.neto = e.subtotal + e.impuesto;
    }
    return e;
}

qint64 LineaSorteada::baseDiezmilesimas() const
{
    return DividirRedondeando(milesimas(cantidad) * diezmilesimas(factor), 1000);
}

QString LineaSorteada::texto() const
{
    return QString("%1%2 x %3%4, %5 % off, ITBIS %6 %")
        .arg(QString::number(cantidad, 'f', 3),
             factor == 1 ? QString() : " (x " + QString::number(factor, 'f', 4) + ")",
             QString::number(precio, 'f', 4), incluido ? " with tax" : "",
             QString::number(pdescuento, 'f', 2))
        .arg(tasa);
}

QString Texto(const QList<LineaSorteada>& lineas)
{
    QStringList t;
    for (const LineaSorteada& l : lineas) t << l.texto();
    return "lines [" + t.join(" | ") + "]";
}

QString Texto(const QList<double>& montos)
{
    QStringList t;
    for (double m : montos) t << QString::number(m, 'f', 2);
    return t.join(", ");
}

ImporteEsperado Totales(const QList<LineaSorteada>& lineas)
{
    ImporteEsperado t;
    for (const LineaSorteada& l : lineas) {
        ImporteEsperado e = l.esperado();
        e.descuento = e.descuentoSinItbis();
        e.bruto = e.subtotal + e.descuento;
        t += e;
    }
    return t;
}

Sorteo::Sorteo(quint64 semilla, int documento) : semilla_(semilla), documento_(documento)
{
    const quint32 s[] = {quint32(semilla), quint32(semilla >> 32), quint32(documento)};
    g_ = QRandomGenerator(s, 3);
}

int Sorteo::entero(int desde, int hasta)
{
    return desde + int(g_.bounded(quint32(hasta - desde + 1)));
}

bool Sorteo::una(int de)
{
    return entero(1, de) == 1;
}

namespace {

// A whole number of units from `desde` up to ten times it, less one (a magnitude).
qint64 magnitud(QRandomGenerator& g, qint64 desde)
{
    const qint64 hasta = desde * 10 - 1;
    return desde + qint64(g.bounded(quint64(hasta - desde + 1)));
}

}  // namespace

double Sorteo::precio()
{
    // One magnitude in six, in thousandths: 0.001-0.999, 1-9.999, ..., 10,000-99,999.999.
    const int m = entero(0, 5);
    if (m == 0) return double(entero(1, 999)) / 1000.0;
    qint64 desde = 1000;
    for (int i = 1; i < m; ++i) desde *= 10;
    return double(magnitud(g_, desde)) / 1000.0;
}

double Sorteo::cantidad()
{
    switch (entero(0, 2)) {
        case 0:
            return entero(1, 12);
        case 1:
            return entero(1, 40) / 4.0;  // quarters
        default:
            return entero(1, 60000) / 1000.0;  // thousandths, as weighed goods are typed
    }
}

double Sorteo::factor()
{
    if (una(2)) return 1;
    return de(QList<double>{12, 24, 0.0625, 0.4536, 2.2046, 0.3333, 0.001});
}

double Sorteo::cantidadEntera(int hasta)
{
    return entero(1, hasta);
}

double Sorteo::pdescuento()
{
    if (una(3)) return 0;
    if (una(6)) return entero(1, 10000) / 100.0;
    return entero(0, 30) / 2.0;
}

double Sorteo::pdescuentoGlobal()
{
    if (una(2)) return 0;
    return una(4) ? entero(1, 10000) / 100.0 : entero(1, 2000) / 100.0;
}

int Sorteo::tasaItbis()
{
    return de(QList<int>{0, 16, 18, 18});
}

double Sorteo::tasaCambio()
{
    return entero(400000, 700000) / 10000.0;
}

int Sorteo::cuotas()
{
    return entero(2, 36);
}

double Sorteo::monto(double desde, double hasta)
{
    const qint64 a = EnCentavos(desde), b = EnCentavos(hasta);
    return DeCentavos(a + qint64(g_.bounded(quint64(b - a + 1))));
}

double Sorteo::montoAmplio()
{
    // One magnitude in six, in cents: 0.01-0.99, 1.00-9.99, ..., 100,000.00-999,999.99.
    const int m = entero(0, 5);
    if (m == 0) return DeCentavos(entero(1, 99));
    qint64 desde = 100;
    for (int i = 1; i < m; ++i) desde *= 10;
    return DeCentavos(magnitud(g_, desde));
}

qint64 Sorteo::holgura()
{
    return una(3) ? 0 : entero(-20, 20);
}

LineaSorteada Sorteo::linea(bool incluido)
{
    LineaSorteada l;
    l.cantidad = cantidad();
    l.precio = precio();
    l.pdescuento = pdescuento();
    l.tasa = tasaItbis();
    l.incluido = incluido;
    return l;
}

LineaSorteada Sorteo::linea()
{
    return linea(una(2));
}

QList<LineaSorteada> Sorteo::lineas(int hasta)
{
    const bool incluido = una(2);
    QList<LineaSorteada> ls;
    for (int i = 0, n = entero(1, hasta); i < n; ++i) ls << linea(incluido);
    return ls;
}

QList<LineaSorteada> Sorteo::lineasDeUnaTasa(int hasta)
{
    QList<LineaSorteada> ls = lineas(hasta);
    const int tasa = una(2) ? 16 : 18;
    for (LineaSorteada& l : ls) l.tasa = una(4) ? 0 : tasa;
    return ls;
}

QList<double> Sorteo::partir(double monto, int partes)
{
    const qint64 total = EnCentavos(monto);
    QList<qint64> cortes;
    for (int i = 1; i < partes; ++i) cortes << qint64(g_.bounded(quint64(total + 1)));
    std::sort(cortes.begin(), cortes.end());
    QList<double> r;
    qint64 antes = 0;
    for (qint64 x : cortes) r << DeCentavos(x - antes), antes = x;
    r << DeCentavos(total - antes);
    return r;
}

void Anunciar(const Sorteo& sorteo)
{
    const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
    // Written straight to the unbuffered stream: a crash in the document still leaves it.
    std::fprintf(stderr, "[ sorteo   ] %s.%s QUIMBO_SEMILLA=%llu document %d\n",
                 t ? t->test_suite_name() : "", t ? t->name() : "",
                 static_cast<unsigned long long>(sorteo.semilla()), sorteo.documento());
    std::fflush(stderr);
}

void Recorrer(quint64 semilla, int documentos, const std::function<void(Sorteo&)>& documento)
{
    const testing::TestResult* resultado =
        testing::UnitTest::GetInstance()->current_test_info()->result();
    auto fallos = [&] {
        int n = 0;
        for (int i = 0; i < resultado->total_part_count(); ++i)
            if (resultado->GetTestPartResult(i).failed()) ++n;
        return n;
    };
    const int n = Sorteos(documentos);
    for (const quint64 s : Semillas(semilla))
        for (int i = 0; i < n; ++i) {
            const int antes = fallos();
            Sorteo sorteo(s, i);
            Anunciar(sorteo);
            documento(sorteo);
            if (fallos() > antes) {
                ADD_FAILURE() << "QUIMBO_SEMILLA=" << s << ", document " << i << ": "
                              << sorteo.notas().toStdString();
                return;
            }
        }
}

// ---- stock quantities ----

LineaSorteada Sorteo::lineaEnUnidad(bool incluido)
{
    LineaSorteada l = linea(incluido);
    l.factor = factor();
    return l;
}

QList<double> Sorteo::partirCantidad(double cantidad, int partes)
{
    const qint64 total = milesimas(cantidad);
    partes = int(std::clamp<qint64>(partes, 1, total));
    // Cuts at distinct thousandths strictly inside the quantity.
    QList<qint64> cortes;
    while (cortes.size() < partes - 1) {
        const qint64 x = 1 + qint64(g_.bounded(quint64(total - 1)));
        if (!cortes.contains(x)) cortes << x;
    }
    std::sort(cortes.begin(), cortes.end());
    QList<double> r;
    qint64 antes = 0;
    for (qint64 x : cortes) r << double(x - antes) / 1000.0, antes = x;
    r << double(total - antes) / 1000.0;
    return r;
}

qint64 EnDiezmilesimas(double cantidad)
{
    const double limpio = QString::number(cantidad * 10000.0, 'g', 15).toDouble();
    return qint64(std::floor(std::abs(limpio) + 0.5)) * (limpio < 0 ? -1 : 1);
}

QString UnidadDeFactor(double factor)
{
    return factor == 1 ? QStringLiteral("UND") : "X" + QString::number(factor, 'f', 4).remove(
                                                           QRegularExpression("\\.?0+$"));
}

void UnidadesSorteadas(db::Connection& c)
{
    siFalta(c, "unidades_medidas", {{"unm_codigo", "UND"}}, {{"unm_descripcion", "UNIDAD"}});
    for (double f : {12.0, 24.0, 0.0625, 0.4536, 2.2046, 0.3333, 0.001}) {
        const QString u = UnidadDeFactor(f);
        siFalta(c, "unidades_medidas", {{"unm_codigo", u}}, {{"unm_descripcion", u}});
        siFalta(c, "unidades_medidas_conversion", {{"unm_codigo", u}, {"unm_codigo_base", "UND"}},
                {{"unm_cantidad", f}});
    }
}

}  // namespace prueba
