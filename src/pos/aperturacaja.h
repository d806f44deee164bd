#pragma once

// Opening and closing a cash desk: the opening puts the float of each currency on the desk for a
// cashier and a shift, the closing shows what the desk took since and closes it with its
// movements. Each runs in one transaction; a refusal or a failure leaves every row as it was.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "pos/consultascaja.h"

namespace db {
class Connection;
}

// Non-blank location codes of a list typed one per line.
QStringList LocalidadesDeLista(const QString& lista);
// The division of a location; blank when it has none.
QString DivisionDeLocalidad(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo);
// Whether the location exists in the company and belongs to the division.
bool LocalidadEnDivision(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo,
                         const QString& div_codigo);

// The division's name; nullopt when the company has no such division.
std::optional<QString> NombreDivision(db::Connection& c, const QString& cia_codigo,
                                      const QString& div_codigo);
bool ExisteMoneda(db::Connection& c, const QString& mon_codigo);
bool ExisteUsuario(db::Connection& c, const QString& usr_codigo);
// Whether the user may work at the location (usuarios_localidades).
bool UsuarioConAccesoLocalidad(db::Connection& c, const QString& usr_codigo,
                               const QString& cia_codigo, const QString& loc_codigo);

// Whether the cashier has a cuadre_caja_moneda row still open (any desk).
bool UsuarioConCajaAbierta(db::Connection& c, const QString& usr_codigo);

struct MontoMoneda {
    QString mon_codigo;
    double monto = 0;
};

struct AperturaCaja {
    QString cia_codigo;
    QString div_codigo;
    QString loc_codigo;          // typed location; blank: every location of the division
    QString loc_trabajo;         // working location, for the opening rows when none is typed
    QString usr_codigo;          // cashier
    QString caj_codigo;
    QDate fecha;                 // server date
    QString hora;                // "hh:mm"
    QString turno;               // shift code (CodigoTurno)
    QList<MontoMoneda> monedas;  // rows with a blank currency are skipped
};

// Refusal of an opening with the same company, division, cashier, desk, shift, first currency
// and date as an existing one; empty when there is none.
QString ValidarAperturaRepetida(db::Connection& c, const AperturaCaja& a);

inline const QString kCajaNoCerrada = QStringLiteral("Esta caja no está cerrada!!!");
// A float, a count of pieces or an amount of the desk below 0.
inline const QString kMontoNegativoCaja = QStringLiteral("El monto no puede ser negativo.");

// The opening's refusal when a currency's float is below 0; empty when none is.
QString ValidarMontosApertura(const AperturaCaja& a);

// Inserts the opening rows, opens the desk (in the typed location, or in the working location
// and every location of the division) with the shift code and records the desk on the cashier. A desk no longer closed
// when the save reaches it (another workstation opened it meanwhile) is refused with Rechazo
// kCajaNoCerrada, a float below 0 with Rechazo kMontoNegativoCaja, and nothing is written.
// Throws db::Error.
void AbrirCaja(db::Connection& c, const AperturaCaja& a);

// The newest opening of a desk in the location, whatever its state and whatever division it
// was opened under: the location's division may have been given or changed since.
struct UltimaApertura {
    QString usr_codigo;
    QString mon_codigo;
    QDate fecha;
    QString hora;
    QString turno;
    double balance_inicial = 0;
};
std::optional<UltimaApertura> LeerUltimaApertura(db::Connection& c, const QString& cia_codigo,
                                                 const QString& loc_codigo,
                                                 const QString& caj_codigo);

// Income and outgoings of one currency since the opening, from the active movements of the
// desk, whoever recorded them (the turn's money is the drawer's), signed as the reconciliation signs them (SignoRecuento): money in as
// income, refunds, notes and disbursements as outgoings; other kinds do not count. The part of
// their net taken in other forms than cash (cards, cheques) is kept apart, as the
// reconciliation keeps it, so the cash to count is the float and the rest.
struct ResumenMoneda {
    QString mon_codigo;
    double ingresos = 0;
    double egresos = 0;
    double otrasFormas = 0;
};
// Empty when the desk has no active movement.
QList<ResumenMoneda> ResumenMovimientosActivos(db::Connection& c, const QString& cia_codigo,
                                               const QString& loc_codigo,
                                               const QString& caj_codigo);

struct CierreCaja {
    QString cia_codigo;
    QString div_codigo;
    QString loc_codigo;   // typed location; blank: the desk closes in every location of the division
    QString loc_trabajo;  // working location: the movements and openings closed when none is typed
    QString usr_codigo;   // cashier of the opening
    QString caj_codigo;
};

// Closes the desk, its movements whoever recorded them (rejected ones stay "R") and the openings, and
// blanks the cashier's desk. Throws db::Error.
void CerrarCaja(db::Connection& c, const CierreCaja& k);
