#pragma once

// Closing ledger periods. The monthly close carries every account's closing balance of a month
// into the opening balance of the next period (company level, and location level for the
// locations closed) and marks the month closed there. The year close opens the next fiscal
// year's period 1 with the balance-sheet balances and the year's profit in the profit account,
// writes each location's closing entry (period 13, already posted) and closes period 12 and the
// calendar. Each runs in one transaction: a failure leaves nothing of it.

#include <QDate>
#include <QString>
#include <functional>

namespace db {
class Connection;
}

inline const QString kSinParametrosCierre = QStringLiteral("No se han definido los parametros.");
inline const QString kPeriodoNoValido = QStringLiteral("Periodo no valido");
inline const QString kCerrarAnterior = QStringLiteral("Debe cerrar el periodo anterior.");
inline const QString kPeriodoNoEncontradoCierre = QStringLiteral("Periodo no encontradao.");
inline const QString kPeriodoYaCerrado = QStringLiteral("Este periodo esta cerrado.");
inline const QString kNoEsFinFiscal =
    QStringLiteral("Este periodo no corresponda al fin del periodo fiscal.");
inline const QString kPeriodoNoEnLocalidad =
    QStringLiteral("Periodo no encontrado en la localidad seleccionada.");
inline const QString kPeriodoYaCerradoAno =
    QStringLiteral("Este periodo esta cerrado. Por favor verifique.");
inline const QString kMayorizarAntes =
    QStringLiteral("Antes de cerrar, debe mayorizar todas las entradas de diario.");
inline const QString kSinLocalidadesCierre =
    QStringLiteral("STOP!!! No hay localidades con el criterio especificado.");
inline const QString kFaltaCuentaUtilidad =
    QStringLiteral("Debe definir la cuenta de utilidad en Parametros.");
inline const QString kPeriodoNoCerrado = QStringLiteral("Este periodo no esta cerrado.");
inline const QString kFaltaDiarioCierre =
    QStringLiteral("Debe definir el codigo de diario del cierre en Parametros.");

// The closes' parameters: profit account, closing journal code and calendar of the company.
struct ParametrosCierre {
    QString cat_utilidad;
    QString cdi_cierre;
    int pfi_codigo = 0;
};
ParametrosCierre LeerParametrosCierre(db::Connection& c);
// The first missing parameter's message, empty when both are set.
QString FaltaParametroCierre(const ParametrosCierre& p);

// The period to close at the current location, checked as the close screens check it when it is
// typed: months 1 to 11 for the monthly close, 12 for the year close. Throws the message.
struct PeriodoCierre {
    QDate inicio;
    QDate fin;
};
PeriodoCierre VerificarPeriodoMensual(db::Connection& c, int pfi_ano, int dpf_codigo);
PeriodoCierre VerificarPeriodoAnual(db::Connection& c, int pfi_ano, int dpf_codigo);

// Closes the month for the company's locations (of the division, or the one location, when
// given). Every location closed must have its entries up to the month's end posted and its
// earlier months of the calendar closed.
void CierreMensual(db::Connection& c, int pfi_ano, int dpf_codigo, const QString& div_codigo,
                   const QString& loc_codigo, const std::function<void(int, int)>& progreso = {});

// Closes period 12 of the fiscal year for the whole company. Refused when the calendar or the
// company's period is closed already, or when a location with balances has an earlier month open.
void CierreAnoFiscal(db::Connection& c, int pfi_ano, int dpf_codigo,
                     const std::function<void(int, int)>& progreso = {});

// The closed period of the current location, checked as the reopening screen checks it when it is
// typed: missing or still open is refused. Throws the message.
PeriodoCierre VerificarPeriodoApertura(db::Connection& c, int pfi_ano, int dpf_codigo);

// Reopens the period and every later one (by their dates, whatever their year and number) at
// company level and at every location, with the calendars from the period's own on; the later
// periods lose the openings the closes carried into them, and closing entries of a year whose
// period 12 is reopened are annulled, so closing again carries and closes everything anew. One
// transaction.
void ReabrirPeriodo(db::Connection& c, int pfi_ano, int dpf_codigo);
