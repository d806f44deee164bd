/*
 * Draws random sale lines, amounts, rates and days from a seed and works out in whole units the
 * figures they should come to. Recorrer drives a check: for each seed from Semillas it makes one
 * Sorteo per document, announces it, hands it to the caller's function and stops at the first
 * document that adds a failure. All draws of a document come from the one generator its Sorteo
 * holds, so their number and order are part of what a seed means: a draw added, dropped or moved
 * changes the later values of that document, but of no other. Typed doubles are rounded to
 * integers on the way in, and sums and shares are then taken on those integers.
 */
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
    // An unset or unreadable variable leaves ok false, and a seed equal to the fixed one is
    // dropped so that its documents don't run twice.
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
    // Zero, a negative number or text that is no number falls back to the caller's count.
    return ok && n > 0 ? n : propios;
}

// Divides the magnitudes and puts the sign back at the end, so both signs round alike: -7 / 2
// gives q = 3, r = 1, which is exactly half, hence -4. The denominator must not be zero.
qint64 DividirRedondeando(qint64 numerador, qint64 denominador)
{
    if (denominador < 0) numerador = -numerador, denominador = -denominador;
    const qint64 mitad = denominador / 2;
    // With an odd denominator no remainder is exactly half, and mitad is already cut down: for 4 /
    // 3 both r and mitad are 1, yet the result must stay 1.
    const bool par = denominador % 2 == 0;
    const qint64 a = numerador < 0 ? -numerador : numerador;
    qint64 q = a / denominador;
    const qint64 r = a % denominador;
    // A remainder of exactly half goes away from zero.
    if (r > mitad || (par && r == mitad)) ++q;
    return numerador < 0 ? -q : q;
}

qint64 AlCambio(qint64 centavos, double tasa)
{
    // The rate's whole part and its ten-thousandths apart: an amount near what a column keeps
    // times a rate passes 64 bits.
    const qint64 t = std::llround(tasa * 10000);
    // Only the fractional part needs rounding, as the whole part gives exact cents. 123.45 at
    // 58.7325: 12345 x 58 = 716010, and 12345 x 7325 / 10000 = 9042.71, rounded to 9043, add up to
    // 725053 cents.
    return centavos * (t / 10000) + DividirRedondeando(centavos * (t % 10000), 10000);
}

qint64 EnCentavos(double monto)
{
    // Through the text of 15 significant digits, so 1.005 is 1.005 and not 1.00499999...
    const double limpio = QString::number(monto * 100.0, 'g', 15).toDouble();
    // The half is added to the magnitude and the sign restored after, so -1.005 gives -101 just as
    // 1.005 gives 101.
    return qint64(std::floor(std::abs(limpio) + 0.5)) * (limpio < 0 ? -1 : 1);
}

double DeCentavos(qint64 centavos)
{
    return double(centavos) / 100.0;
}

namespace {

// Rounds instead of truncating because most decimals have no exact double, and a product a hair
// below the whole number would lose a unit.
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

// Tells whether the price held the tax from the figures alone. With 118.00 gross, 11.80 off and 18
// % inside, net is 106.20 and subtotal 90.00, so the discount before tax is 1180 x 9000 / 10620 =
// 1000 cents.
qint64 ImporteEsperado::descuentoSinItbis() const
{
    // A price that held the tax: the discount held it too.
    const bool conItbis = impuesto != 0 && bruto - descuento == neto;
    // Without tax in the price the discount is already before tax; the check on neto also keeps
    // the division below from a zero denominator.
    if (!conItbis || descuento == 0 || neto == 0) return descuento;
    return DividirRedondeando(descuento * subtotal, neto);
}

// In the 118.00 example this gives 90.00 + 10.00 = 100.00; for a line priced without tax it comes
// back to bruto itself.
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
    // decimals): to the cent. A price near its column's limit times a quantity passes 64 bits,
    // so the price is taken apart: whole tens of pesos, exact, and the rest rounded.
    {
        // Thousandths times ten-thousandths count ten-millionths of a peso, so 100000 of them make
        // a cent.
        const qint64 q = milesimas(cantidad), p = diezmilesimas(precio);
        const qint64 signo = (q < 0) != (p < 0) ? -1 : 1;
        const qint64 qa = q < 0 ? -q : q, pa = p < 0 ? -p : p;
        // Ten pesos times a thousandth is exactly one cent, so alto needs no rounding. 2.5 x
        // 12.345: qa = 2500, pa = 123450, alto = 1, bajo = 23450, giving 2500 + 586 = 3086 cents.
        const qint64 alto = pa / 100000, bajo = pa % 100000;
        e.bruto = signo * (qa * alto + DividirRedondeando(qa * bajo, 100000));
    }
    // The percentage is taken in hundredths of a point, hence the 10000: 7.5 % of 3086 is 3086 x
    // 750 / 10000 = 231.45, so 231.
    e.descuento = DividirRedondeando(e.bruto * std::llround(pdescuento * 100), 10000);
    if (incluido && tasa != 0) {
        e.neto = e.bruto - e.descuento;
        e.impuesto = DividirRedondeando(e.neto * tasa, 100 + tasa);
        // Taken by subtraction, not rounded on its own, so subtotal + impuesto is exactly neto.
        // From 2855 with 18 % inside: tax 436, subtotal 2419.
        e.subtotal = e.neto - e.impuesto;
    } else {
        e.subtotal = e.bruto - e.descuento;
        // Here the tax goes on top: 2855 at 18 % gives 513.9, so 514, and a net of 3369. A rate of
        // 0 also comes this way and leaves neto equal to subtotal.
        e.impuesto = DividirRedondeando(e.subtotal * tasa, 100);
        e.neto = e.subtotal + e.impuesto;
    }
    return e;
}

qint64 LineaSorteada::baseDiezmilesimas() const
{
    // The product is in ten-millionths, and 1000 brings it to ten-thousandths: 1.250 x 0.0625 is
    // 1250 x 625 / 1000 = 781.25, so 781 (0.0781).
    return DividirRedondeando(milesimas(cantidad) * diezmilesimas(factor), 1000);
}

QString LineaSorteada::texto() const
{
    // The five texts go in with one call, and the integer rate in a second one that takes the
    // lowest marker left, %6.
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
        // Converted line by line before adding, because the test for tax in the price only means
        // something on a single line's figures. The gross is then rebuilt so that bruto -
        // descuento is subtotal in each line and in the sum.
        e.descuento = e.descuentoSinItbis();
        e.bruto = e.subtotal + e.descuento;
        t += e;
    }
    return t;
}

Sorteo::Sorteo(quint64 semilla, int documento) : semilla_(semilla), documento_(documento)
{
    // The document's place is part of the seed material, so document 7 is the same however many
    // documents are run.
    const quint32 s[] = {quint32(semilla), quint32(semilla >> 32), quint32(documento)};
    g_ = QRandomGenerator(s, 3);
}

int Sorteo::entero(int desde, int hasta)
{
    // bounded() leaves its limit out, hence the + 1. hasta must not be below desde.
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
    // The 64-bit form is needed: the largest magnitudes span far more than 32 bits.
    return desde + qint64(g.bounded(quint64(hasta - desde + 1)));
}

}  // namespace

double Sorteo::precio()
{
    // One magnitude in six, in thousandths: 0.001-0.999, 1-9.999, ..., 10,000-99,999.999.
    const int m = entero(0, 5);
    if (m == 0) return double(entero(1, 999)) / 1000.0;
    // m = 1 keeps 1000 (1.000) and m = 5 reaches 10,000,000 (10,000.000). Choosing the magnitude
    // first keeps small prices common; an even draw over the whole range would be above 10,000
    // nine times in ten.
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
    // UnidadesSorteadas repeats these values; one added only here would have no unit made for it.
    return de(QList<double>{12, 24, 0.0625, 0.4536, 2.2046, 0.3333, 0.001});
}

double Sorteo::cantidadEntera(int hasta)
{
    return entero(1, hasta);
}

double Sorteo::pdescuento()
{
    if (una(3)) return 0;
    if (una(6)) {
        // The whole line one time in five of these: one draw, as many as before.
        const int x = entero(1, 12500);
        return x > 10000 ? 100.0 : x / 100.0;
    }
    return entero(0, 30) / 2.0;
}

double Sorteo::pdescuentoGlobal()
{
    if (una(2)) return 0;
    // One in four of these goes up to 100 %, the others stay at 20 % or less.
    return una(4) ? entero(1, 10000) / 100.0 : entero(1, 2000) / 100.0;
}

int Sorteo::tasaItbis()
{
    // 18 is listed twice so that it comes up half the time, and 0 and 16 a quarter each.
    return de(QList<int>{0, 16, 18, 18});
}

double Sorteo::tasaCambio()
{
    return entero(400000, 700000) / 10000.0;
}

double Sorteo::tasaOUno()
{
    return una(4) ? 1.0 : tasaCambio();
}

double Sorteo::otraTasa(double tasa)
{
    if (una(4)) return tasa;
    double otra = tasaCambio();
    while (otra == tasa) otra = tasaCambio();
    return otra;
}

QDate Sorteo::dia(const QDate& mes)
{
    // Only the year and month of mes count. Working from the first day by offset handles every
    // month length, leap February included.
    const QDate primero(mes.year(), mes.month(), 1);
    const int dias = primero.daysInMonth();
    switch (entero(0, 4)) {
        case 0:
            return primero;
        case 1:
            return primero.addDays(dias - 1);
        default:
            return primero.addDays(entero(0, dias - 1));
    }
}

QDate Sorteo::diaBorde(int ano)
{
    switch (entero(0, 3)) {
        case 0:
            return QDate(ano, 1, 1);
        case 1:
            return QDate(ano, 12, 31);
        case 2:
            return QDate(ano, entero(1, 12), 1);
        default: {
            const QDate m(ano, entero(1, 12), 1);
            return m.addDays(m.daysInMonth() - 1);
        }
    }
}

double Sorteo::precioHastaLimite()
{
    // One magnitude in twelve, in thousandths: 0.001-0.999 up to 10^10-99,999,999,999.999.
    const int m = entero(0, 11);
    if (m == 0) return double(entero(1, 999)) / 1000.0;
    qint64 desde = 1000;
    for (int i = 1; i < m; ++i) desde *= 10;
    return double(magnitud(g_, desde)) / 1000.0;
}

double Sorteo::montoHastaLimite()
{
    // One magnitude in fourteen, in cents: 0.01-0.99 up to 10^12-9,999,999,999,999.99.
    const int m = entero(0, 13);
    if (m == 0) return DeCentavos(entero(1, 99));
    qint64 desde = 100;
    for (int i = 1; i < m; ++i) desde *= 10;
    return DeCentavos(magnitud(g_, desde));
}

double Sorteo::montoTecleado(double aplicado)
{
    const qint64 a = EnCentavos(aplicado);
    switch (entero(0, 5)) {
        case 0:
        case 1:
        case 2:
            return aplicado;
        case 3:
            // Something smaller exists only from two cents up, and the cap keeps the limit within
            // the int that entero takes.
            return a > 1 ? DeCentavos(entero(1, int(std::min<qint64>(a - 1, 2000000000)))) : aplicado;
        case 4:
            return DeCentavos(a + entero(1, 100000));
        // Goes to the next multiple of 1,000.00 strictly above: 1,234.56 gives 2,000.00, and an
        // exact 2,000.00 gives 3,000.00.
        default:
            // The round figure above it a user types and lets the rest be an advance.
            return DeCentavos((a / 100000 + 1) * 100000);
    }
}

int Sorteo::cuotas()
{
    return entero(2, 36);
}

double Sorteo::monto(double desde, double hasta)
{
    // hasta must not be below desde, as the width of the range is turned into an unsigned number.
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
    // The order of these draws is fixed by the seeds already written down. factor stays at 1 here.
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
    // The count is drawn once, in the initialiser; in the condition it would be drawn again on
    // each pass.
    for (int i = 0, n = entero(1, hasta); i < n; ++i) ls << linea(incluido);
    return ls;
}

QList<LineaSorteada> Sorteo::lineasDeUnaTasa(int hasta)
{
    QList<LineaSorteada> ls = lineas(hasta);
    const int tasa = una(2) ? 16 : 18;
    // Replaces the rate each line drew for itself; those draws are still spent.
    for (LineaSorteada& l : ls) l.tasa = una(4) ? 0 : tasa;
    return ls;
}

QList<double> Sorteo::partir(double monto, int partes)
{
    // Cuts the amount at random cents and takes the gaps: 10.00 in three with cuts 700 and 250
    // gives 2.50, 4.50 and 3.00. Cuts may coincide or fall on an end, so a share can be 0.00. The
    // amount must not be negative.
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
    // Null when no test is running, hence the empty names below.
    const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
    // Written straight to the unbuffered stream: a crash in the document still leaves it.
    std::fprintf(stderr, "[ sorteo   ] %s.%s QUIMBO_SEMILLA=%llu document %d\n",
                 t ? t->test_suite_name() : "", t ? t->name() : "",
                 static_cast<unsigned long long>(sorteo.semilla()), sorteo.documento());
    std::fflush(stderr);
}

void Recorrer(quint64 semilla, int documentos, const std::function<void(Sorteo&)>& documento)
{
    // Must be called from inside a running test, as the current test is used without a check.
    const testing::TestResult* resultado =
        testing::UnitTest::GetInstance()->current_test_info()->result();
    // Counts failures instead of relying on a return value: a fatal assertion only leaves the
    // caller's function, and a plain one doesn't even do that.
    auto fallos = [&] {
        int n = 0;
        for (int i = 0; i < resultado->total_part_count(); ++i)
            if (resultado->GetTestPartResult(i).failed()) ++n;
        return n;
    };
    const int n = Sorteos(documentos);
    for (const quint64 s : Semillas(semilla))
        for (int i = 0; i < n; ++i) {
            // Failures recorded earlier in the same test must not be blamed on this document.
            const int antes = fallos();
            Sorteo sorteo(s, i);
            Anunciar(sorteo);
            documento(sorteo);
            if (fallos() > antes) {
                ADD_FAILURE() << "QUIMBO_SEMILLA=" << s << ", document " << i << ": "
                              << sorteo.notas().toStdString();
                // Leaves both loops, so the seeds still to come are not run either.
                return;
            }
        }
}

// ---- stock quantities ----

LineaSorteada Sorteo::lineaEnUnidad(bool incluido)
{
    LineaSorteada l = linea(incluido);
    // Drawn last, so the rest of the line is what linea(incluido) would have drawn.
    l.factor = factor();
    return l;
}

QList<double> Sorteo::partirCantidad(double cantidad, int partes)
{
    const qint64 total = milesimas(cantidad);
    // There can't be more parts than thousandths: 0.002 asked in 5 parts comes in 2. The quantity
    // must be at least 0.001, or the clamp's bounds cross.
    partes = int(std::clamp<qint64>(partes, 1, total));
    // Cuts at distinct thousandths strictly inside the quantity.
    QList<qint64> cortes;
    // Ends because the clamp leaves at least partes - 1 different places to cut. A repeated cut
    // would make a part of zero, so it is drawn again.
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
    // The same cleaning as in EnCentavos, so a half that binary holds slightly low still rounds
    // away from zero.
    const double limpio = QString::number(cantidad * 10000.0, 'g', 15).toDouble();
    return qint64(std::floor(std::abs(limpio) + 0.5)) * (limpio < 0 ? -1 : 1);
}

QString UnidadDeFactor(double factor)
{
    // Four decimals are written and the tail of zeros cut, with the point when nothing follows it:
    // 12.0000 gives X12 and 0.0010 gives X0.001.
    return factor == 1 ? QStringLiteral("UND") : "X" + QString::number(factor, 'f', 4).remove(
                                                           QRegularExpression("\\.?0+$"));
}

void UnidadesSorteadas(db::Connection& c)
{
    siFalta(c, "unidades_medidas", {{"unm_codigo", "UND"}}, {{"unm_descripcion", "UNIDAD"}});
    // The same values as in Sorteo::factor, less the 1, whose unit is UND itself. Each unit is
    // handled before the conversion that names it.
    for (double f : {12.0, 24.0, 0.0625, 0.4536, 2.2046, 0.3333, 0.001}) {
        const QString u = UnidadDeFactor(f);
        siFalta(c, "unidades_medidas", {{"unm_codigo", u}}, {{"unm_descripcion", u}});
        siFalta(c, "unidades_medidas_conversion", {{"unm_codigo", u}, {"unm_codigo_base", "UND"}},
                {{"unm_cantidad", f}});
    }
}

}  // namespace prueba
