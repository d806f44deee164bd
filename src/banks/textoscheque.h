#pragma once

// The texts a check prints, each a pure rule of its data: amounts with their protection
// asterisks, the amount in words, the date written by names, in boxes or on one line, the payee,
// the stub and the accounting lines. The check layouts only say where each of them goes.

#include <QDate>
#include <QList>
#include <QString>

#include "banks/transaccionbanco.h"

// "###,###,##0.00".
QString MontoChequePlano(double monto);
// "***" + plain + "***".
QString MontoChequeEstrellas(double monto);
// The plain amount centred in 14 characters between asterisks. An amount longer than that
// prints whole and without asterisks: a cut amount on a check would be a wrong amount.
QString MontoChequeCentrado(double monto);
// The amount in words with the currency ending ("QUINIENTOS PESOS CON 00/100").
QString LetrasCheque(double monto);
// n asterisks each side of the text.
QString EnmarcarCheque(const QString& texto, int asteriscos);
// The text centred between asterisks in its own length plus `extra` characters.
QString RellenarCheque(const QString& texto, int extra);

struct FechaChequePartes {
    QString dia;
    QString mes;
    QString ano;
};
// Day without leading zero, month name in capitals, four-digit year.
FechaChequePartes FechaChequeNombres(const QDate& fecha);
// The eight digits ddmmyyyy in three boxes, two blanks between digits, with the wider gaps of
// the layout code ("32E", "30E", "31E", "23N").
FechaChequePartes FechaChequeCasillas(const QDate& fecha, const QString& codigo);
// The eight digits on one line, with the gaps of the layout code ("XQV", "VELNAX", "VELNOX").
QString FechaChequeLinea(const QDate& fecha, const QString& codigo);
// "5 de MARZO del 2024".
QString FechaChequeTexto(const QDate& fecha);
// "03 05 2024".
QString FechaChequeMesDiaAno(const QDate& fecha);
// The last two digits of the year.
QString AnoChequeDosDigitos(const QDate& fecha);
// The date a layout prints: the due date when it prints the due date first and there is one.
QDate FechaChequeImpresa(const QDate& fecha, const QDate& vence, bool vencePrimero);
// The payee: as stored (0 asterisks, not trimmed) or trimmed between n asterisks.
QString BeneficiarioCheque(const QString& nombre, int asteriscos);
// The first `maximo` characters of the trimmed concept.
QString ConceptoChequeCorto(const QString& concepto, int maximo);
// The check number centred in 12 characters filled with "*".
QString NumeroChequeCentrado(qint64 numero);

// One printed accounting line of a check.
struct LineaCheque {
    QString codigo;
    QString descripcion;
    QString auxiliar;
    QString debito;
    QString credito;
    bool operator==(const LineaCheque&) const = default;
};
// One line per accounting line: location + " - " + account, description, debit, credit.
QList<LineaCheque> LineasChequePorFila(const QList<LineaContableBanco>& lineas);
// Consecutive lines of one account merged (an account that returns starts a new line); without
// a location in the code. With a payee and P > 0 the payables line follows the first line.
QList<LineaCheque> LineasChequePorCuenta(const QList<LineaContableBanco>& lineas,
                                         const QString& suplidor = {}, double pagado = 0);
// Height in millimetres of an accounting-lines memo: lines x 0.1771 in; the printing run leaves
// one line more.
double AltoMemoCheque(int lineas, bool corrida);
