#pragma once

// Foreign currency in the company's books: the ledger is in the company's currency, a document in
// another one is carried at the rate it was booked at until it is settled, and what settles it at
// another rate is an exchange difference. Every writer of accounting lines takes its pesos from
// here and never multiplies by a rate itself.
//
//   const double libro = cambio::Pesos(100.10, 58.7325);                 // 5,879.12
//   const double salda = cambio::PesosSaldados(100.00, 40.00, 58.7325);  // 2,349.30
//   const double dif = cambio::Diferencia(salda, cambio::Pesos(40.00, 60.00));

#include <QHash>
#include <QString>

namespace cambio {

// What refuses an exchange difference with nowhere to go: the parameter "Diferencia Prima"
// (cat_diferencia_prima) is not set.
inline const QString kSinCuentaDiferencia = QStringLiteral(
    "Falta la cuenta Diferencia Prima: defínala en AyF > Mayor General > Definición > Parámetros.");

// A foreign amount in the company's currency: amount x rate (the rate it was booked or is
// carried at), rounded once to the cent. A rate that is not above 0 is no rate: the amount as it
// stands, to the cent.
double Pesos(double monto, double tasa);

// What settling part of a row booked at a rate takes off its booked value: the row's value before
// less its value after, each to the cent. Paid in parts, a row releases exactly what it was booked
// at, so the control account always equals its open rows valued at their rates.
double PesosSaldados(double pendiente, double saldado, double tasa);

// Foreign documents settled part after part, each across all its instalments: a document was
// booked once for its whole face, so each part releases what the whole document was worth before
// it less what it is worth after (PesosSaldados on what the whole document owes), never the
// instalment alone. The parts of a document then add up to its booking to the cent, and what stays
// booked is what it still owes at its rate.
//
//   cambio::SaldosDocumentos s;
//   s.Liberar("CO-9", 100.00, 50.00, 58.7325);  // 2,936.62: 5,873.25 less 2,936.63
//   s.Liberar("CO-9", 100.00, 50.00, 58.7325);  // 2,936.63: the rest, the document owing 50.00
class SaldosDocumentos {
public:
    // The pesos a part of the document named `documento` releases. `pendiente` is what the whole
    // document owes before this settlement, read the first time the document is named; later
    // parts follow on from what the earlier ones left. A part below 0 raises what it owes.
    double Liberar(const QString& documento, double pendiente, double parte, double tasa);

private:
    QHash<QString, double> pendientes_;
};

// An amount of one currency in another: into the company's currency at its own rate, to the cent
// (what it was booked at), and out of it at the other's, unrounded (a sum is rounded once shown).
double Convertir(double monto, double tasaOrigen, double tasaDestino);

// The exchange difference of a settlement: the pesos what is settled was booked at less the pesos
// that settle it, to the cent. Above 0 a debt settled for less (or a credit collected for more)
// than its booking.
double Diferencia(double pesosRegistrados, double pesosLiquidados);

}  // namespace cambio
