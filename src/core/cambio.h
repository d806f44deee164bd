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
#include <optional>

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

// Application lines of a document (a note) on others of its own or another currency. Each line is
// typed in the currency of the document it applies to and taken into the applying one's at the
// rate that document was booked at: US$ 1.70 of a dollar document booked at 58.7325 is worth
// RD$ 99.85 to a peso note, and RD$ 5,873.25 settles the whole of it with no difference. A
// document of the company's currency is at 1, one of no currency (blank) is taken as the applying
// one's, at its rate; any other without a rate has no value here.
//
//   cambio::Aplicaciones a("RD", 1, "RD");
//   a.Aplicar("CO-9", "US", 58.7325, 100.00, 1.70);  // {99.85, 99.85}
class Aplicaciones {
public:
    // What one line moves: the pesos its document's booking moves by (Liberar) and the same in the
    // applying document's currency, unrounded (a sum is rounded once). Below 0 where it raises it.
    struct Valor {
        double pesos = 0;
        double enMoneda = 0;
    };
    // moneda and tasa: the applying document's currency (blank: the company's) and rate; base: the
    // company's currency.
    Aplicaciones(const QString& moneda, double tasa, const QString& base);
    // A part of the document keyed `documento` (its parts follow on from each other), in its
    // currency `monedaDocumento` booked at `tasaDocumento`, owing `pendiente` over all its
    // instalments before the first part: above 0 settles it, below 0 raises it. nullopt: a
    // document of another currency with no rate.
    std::optional<Valor> Aplicar(const QString& documento, const QString& monedaDocumento,
                                 double tasaDocumento, double pendiente, double parte);

private:
    SaldosDocumentos saldos_;
    QString moneda_;
    QString base_;
    double tasa_ = 1;
};

// Why a document's line is refused where the document has no rate to take it at:
// "El documento CG-5 no tiene la tasa a la que se registró."
QString TextoDocumentoSinTasa(const QString& tdo, qint64 numero);

// An amount of one currency in another: into the company's currency at its own rate, to the cent
// (what it was booked at), and out of it at the other's, unrounded (a sum is rounded once shown).
double Convertir(double monto, double tasaOrigen, double tasaDestino);

// The exchange difference of a settlement: the pesos what is settled was booked at less the pesos
// that settle it, to the cent. Above 0 a debt settled for less (or a credit collected for more)
// than its booking.
double Diferencia(double pesosRegistrados, double pesosLiquidados);

}  // namespace cambio
