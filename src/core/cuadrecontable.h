#pragma once

// Accounting details to the cent: the one rule of every writer of accounting lines.
//
// A detail is built in cents. Where several lines are shares of one amount (a card surcharge and
// its tax out of an initial payment, a tax out of a price, amounts converted at a rate, a
// payroll's deductions out of its gross), every share is rounded to the cent and one line, the
// rest, takes what the others leave, so the shares add up to the amount exactly. Before it
// writes, inside its transaction, every writer checks that its debits equal its credits in cents
// and refuses with its own message otherwise: a difference left then is a fault of the program,
// and a detail that does not balance would only be refused later by the ledger's posting, where
// it holds back a whole period.
//
//   const double cargo = cuadre::Parte(inicial * pc / 100);
//   const double itbis = cuadre::Parte(inicial * pi / 100);
//   const double resto = cuadre::Resto(inicial, {cargo, itbis});
//   ...
//   cuadre::Exigir(filas, kDescuadre);

#include <QList>
#include <QString>
#include <initializer_list>

#include "core/documents/documento.h"

// The writers' text for accounting lines that cannot be built, or do not balance.
inline const QString kSinDesgloseContable =
    QStringLiteral("No se puede generar el desglose contable.");

namespace cuadre {

// An amount in whole cents, half away from zero (num::redondearMonto's rule).
qint64 Centavos(double monto);
double Monto(qint64 centavos);
// A share of an amount, to the cent.
inline double Parte(double monto)
{
    return Monto(Centavos(monto));
}
// What the rest line takes: the total to the cent less every share to the cent.
double Resto(double total, std::initializer_list<double> partes);
// The total shared out in proportion to the weights: every share to the cent and the largest
// one the rest, so the shares add up to the total exactly. Without any weight the first share
// takes it all; no weights, no shares.
QList<double> Repartir(double total, const QList<double>& pesos);

// The debit and credit columns of an accounting-line table, and the column naming each line's
// location when its lines carry one (a supplier invoice's loc_destino): a detail balances in
// every location on its own, as the ledger's generation takes each location apart.
struct Columnas {
    QString debito = QStringLiteral("tdc_debito");
    QString credito = QStringLiteral("tdc_credito");
    QString localidad;  // empty: the document's location only
};

struct Suma {
    qint64 debitos = 0;   // cents
    qint64 creditos = 0;  // cents
    qint64 diferencia() const { return debitos - creditos; }
    bool cuadra() const { return debitos == creditos; }
};
// Each line's amounts to the cent, added up.
Suma Sumar(const QList<CamposFila>& filas, const Columnas& c = {});

// Rounds every amount of the lines to the cent and gives the line `resto` what rounding left, on
// its own side (a debit line takes a surplus of credits, a credit line one of debits), so that
// lines whose exact amounts balance (amounts converted at a rate, shares of a sum) balance to the
// cent. Only a rounding difference moves: one larger than half a cent per line is left for
// Exigir to refuse. A resto outside the lines, or a line without amount, moves nothing.
void Cuadrar(QList<CamposFila>& filas, qsizetype resto, const Columnas& c = {});
// Gives the line a difference of debits and credits that the document itself accepted (a payment
// breakdown's tolerance), up to hasta cents, on the line's own side; a larger one stays.
void Asignar(QList<CamposFila>& filas, qsizetype linea, qint64 hasta, const Columnas& c = {});
// The line Cuadrar gives the rest to when a writer names none: the largest amount.
qsizetype LineaMayor(const QList<CamposFila>& filas, const Columnas& c = {});

// Refuses (Rechazo with the writer's own message) unless debits equal credits in cents; with a
// location column, in each location, the first that does not balance named after the message
// (" Localidad: 02").
void Exigir(const QList<CamposFila>& filas, const QString& mensaje, const Columnas& c = {});
void Exigir(const Suma& s, const QString& mensaje);

}  // namespace cuadre
