/*
 * Works out accounting amounts in whole cents and makes the debits and credits of a detail agree.
 * Sums and comparisons run on qint64 cents, while lines and callers hold doubles, so Centavos and
 * Monto sit at each crossing. A writer splits an amount with Resto or Repartir, lets Cuadrar or
 * Asignar move a small difference onto one line through tomar, then calls Exigir, which throws
 * Rechazo if a difference remains. No state is kept between calls.
 */
#include "core/cuadrecontable.h"

#include <QHash>
#include <QStringList>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "core/context/errores.h"
#include "platform/ui/numeros.h"

namespace cuadre {

namespace {

int columna(const CamposFila& fila, const QString& nombre)
{
    for (int i = 0; i < fila.size(); ++i)
        if (fila.at(i).first.compare(nombre, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// A missing column counts as zero, so lines carrying only a debit or only a credit can be added up
// alike.
double valor(const CamposFila& fila, const QString& nombre)
{
    const int i = columna(fila, nombre);
    return i < 0 ? 0.0 : fila.at(i).second.toDouble();
}

}  // namespace

qint64 Centavos(double monto)
{
    // The product can fall just under the whole number (0.29 * 100 gives 28.999...), so it is
    // rounded, not truncated.
    return std::llround(num::redondearMonto(monto) * 100.0);
}

double Monto(qint64 centavos)
{
    return double(centavos) / 100.0;
}

double Resto(double total, std::initializer_list<double> partes)
{
    qint64 resto = Centavos(total);
    for (const double p : partes) resto -= Centavos(p);
    return Monto(resto);
}

QList<double> Repartir(double total, const QList<double>& pesos)
{
    QList<double> partes;
    if (pesos.isEmpty()) return partes;
    double suma = 0;
    for (const double p : pesos) suma += p;
    qsizetype mayor = 0;
    qint64 resto = Centavos(total);
    for (qsizetype i = 0; i < pesos.size(); ++i) {
        // Weights that add up to zero would divide by zero; every share is then 0 and the whole
        // total stays in resto.
        const qint64 parte = suma != 0 ? Centavos(total * pesos.at(i) / suma) : 0;
        partes << Monto(parte);
        resto -= parte;
        if (std::abs(pesos.at(i)) > std::abs(pesos.at(mayor))) mayor = i;
    }
    // Sharing 100.00 by weights 1, 1, 1 gives 33.33 three times and leaves one cent; on a tie the
    // first share takes it, becoming 33.34.
    partes[mayor] = Monto(Centavos(partes.at(mayor)) + resto);
    return partes;
}

Suma Sumar(const QList<CamposFila>& filas, const Columnas& c)
{
    Suma s;
    for (const CamposFila& f : filas) {
        s.debitos += Centavos(valor(f, c.debito));
        s.creditos += Centavos(valor(f, c.credito));
    }
    return s;
}

// Returns -1 when there are no lines or all amounts are zero, which Cuadrar and Asignar ignore.
// The first line wins a tie.
qsizetype LineaMayor(const QList<CamposFila>& filas, const Columnas& c)
{
    qsizetype mayor = -1;
    double monto = 0;
    for (qsizetype i = 0; i < filas.size(); ++i) {
        const double m =
            std::abs(valor(filas.at(i), c.debito)) + std::abs(valor(filas.at(i), c.credito));
        if (m > monto) {
            monto = m;
            mayor = i;
        }
    }
    return mayor;
}

namespace {

// The line takes the difference (debits less credits, in cents) on its own side, keeping its
// sign; a line that would change sign takes nothing.
void tomar(CamposFila& f, qint64 diferencia, const Columnas& c)
{
    const int d = columna(f, c.debito);
    const int h = columna(f, c.credito);
    const qint64 debito = d < 0 ? 0 : Centavos(f.at(d).second.toDouble());
    const qint64 credito = h < 0 ? 0 : Centavos(f.at(h).second.toDouble());
    const auto mismoSigno = [](qint64 antes, qint64 despues) {
        return antes > 0 ? despues >= 0 : despues <= 0;
    };
    // Lowering a debit or raising a credit by the difference closes the same gap. With a
    // difference of 1, a debit of 100.00 becomes 99.99, or a credit of 3.33 becomes 3.34.
    if (debito != 0 && mismoSigno(debito, debito - diferencia))
        f[d].second = Monto(debito - diferencia);
    else if (credito != 0 && mismoSigno(credito, credito + diferencia))
        f[h].second = Monto(credito + diferencia);
}

}  // namespace

void Cuadrar(QList<CamposFila>& filas, qsizetype resto, const Columnas& c)
{
    // The exact amounts first: only lines that balance before rounding are evened out.
    double exacta = 0;
    // Must run before the loop below overwrites the amounts with rounded ones.
    for (const CamposFila& f : filas) exacta += valor(f, c.debito) - valor(f, c.credito);
    for (CamposFila& f : filas)
        for (const QString& n : {c.debito, c.credito})
            if (const int i = columna(f, n); i >= 0)
                f[i].second = Monto(Centavos(f.at(i).second.toDouble()));
    // The lines stay rounded even when nothing is moved.
    if (resto < 0 || resto >= filas.size() || !num::esCero(exacta)) return;
    const qint64 diferencia = Sumar(filas, c).diferencia();
    // Half a cent per line is the limit: four lines may differ by 2 cents, not 3.
    if (diferencia == 0 || 2 * std::llabs(diferencia) > filas.size()) return;
    tomar(filas[resto], diferencia, c);
}

void Asignar(QList<CamposFila>& filas, qsizetype linea, qint64 hasta, const Columnas& c)
{
    if (linea < 0 || linea >= filas.size()) return;
    // tomar may still decline the difference, so Exigir is needed afterwards.
    const qint64 diferencia = Sumar(filas, c).diferencia();
    if (diferencia == 0 || std::llabs(diferencia) > hasta) return;
    tomar(filas[linea], diferencia, c);
}

void Exigir(const Suma& s, const QString& mensaje)
{
    if (!s.cuadra()) throw Rechazo(mensaje);
}

namespace {

// The location of the first lines that do not balance, in their order; nullopt when every
// location balances (the whole lines, as location "", when c names no location column).
std::optional<QString> LocalidadDescuadrada(const QList<CamposFila>& filas, const Columnas& c)
{
    if (c.localidad.isEmpty()) {
        if (Sumar(filas, c).cuadra()) return std::nullopt;
        return QString();
    }
    QStringList orden;
    QHash<QString, Suma> sumas;
    for (const CamposFila& f : filas) {
        const int i = columna(f, c.localidad);
        const QString loc = i < 0 ? QString() : f.at(i).second.toString().trimmed();
        // Tested before sumas[loc], which inserts the key; orden keeps the order of first
        // appearance, which QHash does not.
        if (!sumas.contains(loc)) orden << loc;
        Suma& s = sumas[loc];
        s.debitos += Centavos(valor(f, c.debito));
        s.creditos += Centavos(valor(f, c.credito));
    }
    for (const QString& loc : orden)
        if (!sumas.value(loc).cuadra()) return loc;
    return std::nullopt;
}

}  // namespace

void Exigir(const QList<CamposFila>& filas, const QString& mensaje, const Columnas& c)
{
    const auto loc = LocalidadDescuadrada(filas, c);
    if (!loc) return;
    throw Rechazo(loc->isEmpty() ? mensaje : mensaje + " Localidad: " + *loc);
}

}  // namespace cuadre
