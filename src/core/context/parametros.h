#pragma once

// Shared reference values of the current company: the database server's date and time (documents
// are dated with the server's clock, not the workstation's), each module's parameter row, currency
// rates and the company line of report headers.

#include <QDate>
#include <QDateTime>
#include <QString>

#include "platform/db/row.h"

namespace db {
class Connection;
}

// Server date as "dd/mm/yyyy" and time as "hh:mm:ss", read through the engine's dialect.
QString ObtenerFechaServidor();
QString ObtenerHoraServidor();
QDate FechaServidor();
// The server's date and time on the given connection (postings on a connection of their own).
QDateTime MomentoServidor(db::Connection& c);

// Parameter table of a module code ("INV", "FAC", "CXC", "CNT"/"CON", "CXP", "BCO", "NOM",
// "ACF", "INM", "CAJ"; compared exactly); empty for any other code.
QString TablaParametrosModulo(const QString& modulo);

// The module's parameter row of the current company; an empty row when the company has none.
// An unknown module code throws db::Error.
db::Row AbrirParametrosModulo(const QString& modulo);

// Rate of one unit of moneda in base on the date ("dd/mm/yyyy"; blank = the workstation's
// today): the latest rate on or before it. The direct pair sets gs_operador_tasa to "*"; when only
// the inverse pair exists it is used with "/". Neither: the message "Conversion de Moneda no
// encontrada. Por favor verifique.", 0 and an empty operator. A text that is not a date throws.
double ObtenerTasaConversion(const QString& moneda, const QString& base, const QString& fecha);

// Company line of report headers for the location; sets gb_loc_indicador_rep to the location's
// "Imprimir Compañía" setting (loc_indicador "S"). An unknown location gives an empty title.
QString ObtenerTituloReporte(const QString& loc_codigo);

// Reads a date as typed in the screens: "dd/mm/yyyy", "d/m/yyyy" or its digits alone
// ("31122026", "311226" for this century), as the date fields take it; throws db::Error when it
// is not a date.
QDate FechaDeTexto(const QString& texto);
