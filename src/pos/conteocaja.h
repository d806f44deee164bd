#pragma once

// The cash count of a shift and its close: the cashier's banknotes and coins by denomination
// and the declared totals of the other payment forms go onto the shift's opening row, which the
// reconciliation compares with the expected balance; closing a shift closes the desk and the
// shift's movements of one date and currency.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace db {
class Connection;
}

// The denominations of the count, largest first; the count table has one quantity and one total
// column for each ("cantidad_2000", "total_2000", ...).
inline constexpr std::array<int, 11> kDenominacionesCaja = {2000, 1000, 500, 200, 100, 50,
                                                            25,   20,   10,  5,   1};

// The shift: company, division, desk, shift code, start date and currency, with the locations
// typed (empty: any).
struct TurnoCaja {
    QString cia_codigo;
    QString div_codigo;
    QStringList localidades;
    QString caj_codigo;
    QString turno;
    QDate fecha;
    QString mon_codigo;
};

// The newest open opening of the shift (any date); nullopt when none.
struct AperturaAbierta {
    QString usr_codigo;
    QDate fecha;
};
std::optional<AperturaAbierta> BuscarAperturaAbierta(db::Connection& c, const TurnoCaja& t);

// Whether the shift's opening of that date is closed (no opening: not closed).
bool TurnoCerrado(db::Connection& c, const TurnoCaja& t);

struct ConteoCaja {
    QString usr_codigo;  // the cashier (the logged-in user when none was typed)
    QDate fechaFin;
    std::array<double, 11> cantidades{};  // pieces of each denomination
    double efectivo = 0, tarjeta = 0, cheque = 0, transferencia = 0, otros = 0;
    double total = 0;  // as shown on the screen
    double total_us = 0, total_eu = 0;
};

// The count's refusal when a piece's count or an amount is below 0 (kMontoNegativoCaja); empty
// when none is.
QString ValidarConteoCaja(const ConteoCaja& k);

// Replaces the shift's count and writes its totals onto the opening. Throws db::Error ("No se
// encontraron registros." when the shift has no opening to write on); a count ValidarConteoCaja
// refuses throws its Rechazo and writes nothing.
void GrabarConteoCaja(db::Connection& c, const TurnoCaja& t, const ConteoCaja& k);

// The count saved for the shift and cashier; nullopt when none.
std::optional<ConteoCaja> LeerConteoCaja(db::Connection& c, const TurnoCaja& t,
                                         const QString& usr_codigo);

// Closes the shift: the desk in the locations (typed, or every one of the division), the
// movements of the shift, date and currency not rejected (whoever recorded them), the
// cashier's opening rows (usrApertura) and the cashier's desk. Throws db::Error.
void CerrarTurnoCaja(db::Connection& c, const TurnoCaja& t, const QString& usr_codigo,
                     const QString& usrApertura);
