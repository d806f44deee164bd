#include "core/sqlfiscal.h"

namespace sqlfiscal {

namespace {

QString Limpio(const QString& numero)
{
    return "replace(replace(trim(coalesce(" + numero + ", '')), '-', ''), ' ', '')";
}

QString EsPasaporte(const QString& numero)
{
    const QString t = "trim(coalesce(" + numero + ", ''))";
    // A list, not a range: how a range of characters compares depends on the server's collation.
    return "(" + t + " <> '' and substr(" + t +
           ", 1, 1) not in ('0', '1', '2', '3', '4', '5', '6', '7', '8', '9'))";
}

}  // namespace

QString Tasa(const QString& columna)
{
    return "(case when coalesce(" + columna + ", 0) = 0 then 1 else " + columna + " end)";
}

QString Centavos(const QString& monto, const QString& tasa)
{
    // Cents and ten-thousandths are whole numbers once rounded (the columns keep two and four
    // decimals), so their product is exact and the division rounds it as amounts are rounded.
    const QString p = "(cast(round(coalesce(" + monto + ", 0) * 100) as bigint) * cast(round(" +
                      tasa + " * 10000) as bigint))";
    return "(case when " + p + " < 0 then -((5000 - " + p + ") / 10000) else (" + p +
           " + 5000) / 10000 end)";
}

QString Pesos(const QString& centavos)
{
    return "(" + centavos + ") / 100.0";
}

QStringList MayorTomaResto(const QString& total, const QStringList& partes, bool soloRedondeo)
{
    const QString diferencia = "(" + total + " - " + partes.join(" - ") + ")";
    const QString cabe = soloRedondeo ? " and abs" + diferencia + " <= " +
                                            QString::number(partes.size())
                                      : QString();
    QStringList r;
    for (qsizetype i = 0; i < partes.size(); ++i) {
        // Part i is the largest when no earlier part is as large and no later one larger.
        QStringList condiciones;
        for (qsizetype j = 0; j < partes.size(); ++j) {
            if (j == i) continue;
            condiciones << partes[i] + (j < i ? " > " : " >= ") + partes[j];
        }
        QStringList otras;
        for (qsizetype j = 0; j < partes.size(); ++j)
            if (j != i) otras << partes[j];
        const QString resto = "(" + total + (otras.isEmpty() ? QString() : " - " + otras.join(" - ")) + ")";
        if (condiciones.isEmpty() && cabe.isEmpty()) {
            r << resto;
            continue;
        }
        if (condiciones.isEmpty()) condiciones << "1 = 1";
        r << "(case when " + condiciones.join(" and ") + cabe + " then " + resto + " else " +
                 partes[i] + " end)";
    }
    return r;
}

QString Identificacion(const QString& numero)
{
    return "(case when " + EsPasaporte(numero) + " then trim(" + numero + ") else " +
           Limpio(numero) + " end)";
}

QString TipoIdentificacion(const QString& numero)
{
    return "(case when " + EsPasaporte(numero) + " then '3' when length(" + Limpio(numero) +
           ") = 9 then '1' when length(" + Limpio(numero) + ") = 11 then '2' else '' end)";
}

}  // namespace sqlfiscal
