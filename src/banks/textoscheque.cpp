/*
 * Turns the values of one check into the strings its layout prints, keeping nothing between calls.
 * MontoChequePlano is the base of the framed and centred amounts and of the debit and credit
 * columns, so they share one format. The date texts come out empty for an invalid date, and the
 * boxed and one-line forms both space the digits of ddMMyyyy through digitosConEspacios. The
 * accounting lines are built either one for one or merged by account.
 */
#include "banks/textoscheque.h"

#include "core/textos.h"
#include "platform/report/format.h"
#include "platform/ui/numeros.h"

namespace {

// The eight digits with the given gaps between them (7 gaps).
QString digitosConEspacios(const QString& digitos, const QList<int>& gaps)
{
    QString r;
    // Gap i follows digit i. The last digit gets none, and a digit without a listed gap joins the
    // next one.
    for (int i = 0; i < digitos.size(); ++i) {
        r += digitos[i];
        if (i < gaps.size() && i + 1 < digitos.size()) r += QString(gaps[i], ' ');
    }
    return r;
}

}  // namespace

QString MontoChequePlano(double monto)
{
    return num::formatearMonto(monto);
}

QString MontoChequeEstrellas(double monto)
{
    return EnmarcarCheque(MontoChequePlano(monto), 3);
}

QString MontoChequeCentrado(double monto)
{
    const QString plano = MontoChequePlano(monto);
    // 14 characters hold amounts up to 999,999,999.99.
    if (plano.size() > 14) return plano;
    return RellenarTexto('*', plano, 0, 14);
}

QString LetrasCheque(double monto)
{
    return ConvertirMontoALetras(monto, true);
}

QString EnmarcarCheque(const QString& texto, int asteriscos)
{
    const QString a(asteriscos, '*');
    return a + texto + a;
}

QString RellenarCheque(const QString& texto, int extra)
{
    return RellenarTexto('*', texto, 0, texto.size() + extra);
}

FechaChequePartes FechaChequeNombres(const QDate& fecha)
{
    if (!fecha.isValid()) return {};
    return {QString::number(fecha.day()), ObtenerNombreMes(fecha.month()).toUpper(),
            QString::number(fecha.year())};
}

FechaChequePartes FechaChequeCasillas(const QDate& fecha, const QString& codigo)
{
    if (!fecha.isValid()) return {};
    const QString d = fecha.toString("ddMMyyyy");
    // These gaps suit codes not listed below. With "23N", 5 March 2024 gives "0  5", "0   3" and
    // "2   0   2   4".
    int mes = 2;
    QList<int> ano{2, 2, 2};
    if (codigo == "32E" || codigo == "30E") ano = {3, 2, 2};
    else if (codigo == "31E") ano = {3, 3, 2};
    else if (codigo == "23N") {
        mes = 3;
        ano = {3, 3, 3};
    }
    return {digitosConEspacios(d.mid(0, 2), {2}), digitosConEspacios(d.mid(2, 2), {mes}),
            digitosConEspacios(d.mid(4, 4), ano)};
}

QString FechaChequeLinea(const QDate& fecha, const QString& codigo)
{
    if (!fecha.isValid()) return {};
    QList<int> gaps{2, 2, 2, 2, 2, 2, 2};
    // The second and fourth gaps part day from month and month from year: "VELNAX" prints 5 March
    // 2024 as "0  5   0  3   2  0  2  4". Codes not listed keep two blanks throughout.
    if (codigo == "VELNAX") gaps = {2, 3, 2, 3, 2, 2, 2};
    else if (codigo == "VELNOX") gaps = {2, 2, 2, 4, 2, 2, 2};
    return digitosConEspacios(fecha.toString("ddMMyyyy"), gaps);
}

QString FechaChequeTexto(const QDate& fecha)
{
    if (!fecha.isValid()) return {};
    const FechaChequePartes p = FechaChequeNombres(fecha);
    return p.dia + " de " + p.mes + " del " + p.ano;
}

QString FechaChequeMesDiaAno(const QDate& fecha)
{
    return fecha.isValid() ? fecha.toString("MM dd yyyy") : QString();
}

QString AnoChequeDosDigitos(const QDate& fecha)
{
    return fecha.isValid() ? fecha.toString("yyyy").right(2) : QString();
}

QDate FechaChequeImpresa(const QDate& fecha, const QDate& vence, bool vencePrimero)
{
    return vencePrimero && vence.isValid() ? vence : fecha;
}

QString BeneficiarioCheque(const QString& nombre, int asteriscos)
{
    if (asteriscos <= 0) return nombre;
    return EnmarcarCheque(nombre.trimmed(), asteriscos);
}

QString ConceptoChequeCorto(const QString& concepto, int maximo)
{
    // Trimming comes first so that leading blanks do not use up the maximum.
    return concepto.trimmed().left(maximo);
}

QString NumeroChequeCentrado(qint64 numero)
{
    return RellenarTexto('*', QString::number(numero), 0, 12);
}

QList<LineaCheque> LineasChequePorFila(const QList<LineaContableBanco>& lineas)
{
    QList<LineaCheque> r;
    for (const LineaContableBanco& l : lineas)
        r << LineaCheque{l.loc_codigo.trimmed() + " - " + l.cat_codigo.trimmed(),
                         l.cat_descripcion.trimmed(), {}, MontoChequePlano(l.debito),
                         MontoChequePlano(l.credito)};
    return r;
}

QList<LineaCheque> LineasChequePorCuenta(const QList<LineaContableBanco>& lineas,
                                         const QString& suplidor, double pagado)
{
    struct Corrida {
        QString cat, nombre;
        double debito = 0, credito = 0;
    };
    QList<Corrida> corridas;
    for (const LineaContableBanco& l : lineas) {
        const QString cat = l.cat_codigo.trimmed();
        // Only the last run is compared, so accounts A, A, B, A give three lines. Location plays
        // no part, and a run keeps the description of its first line.
        if (corridas.isEmpty() || corridas.last().cat != cat)
            corridas << Corrida{cat, l.cat_descripcion.trimmed()};
        corridas.last().debito += l.debito;
        corridas.last().credito += l.credito;
    }
    // The rounded amount is tested, so a remainder that rounds to zero adds no payee line.
    const bool cxp = !suplidor.trimmed().isEmpty() && num::redondearMonto(pagado) > 0;
    QList<LineaCheque> r;
    for (const Corrida& k : corridas) {
        r << LineaCheque{k.cat, k.nombre, {}, MontoChequePlano(k.debito),
                         MontoChequePlano(k.credito)};
        // The size is 1 only after the first run, so the payee line is added once, and not at all
        // when there are no accounting lines. Its amount goes in auxiliar, apart from debits and
        // credits.
        if (r.size() == 1 && cxp)
            r << LineaCheque{{}, suplidor.trimmed(), FormatearNumero(pagado, "##,###,##0.00"), {},
                             {}};
    }
    return r;
}

double AltoMemoCheque(int lineas, bool corrida)
{
    // The factor 25.4 turns inches into millimetres: 10 lines take about 44.98 mm, or 49.48 with
    // corrida.
    return (lineas + (corrida ? 1 : 0)) * 0.1771 * 25.4;
}
