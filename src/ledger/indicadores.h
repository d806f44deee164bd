#pragma once

// The period check the ledger's other screens share and the financial indicators: a formula
// over the account balances of a period, each account term written between single quotes.
// Terms may carry a prefix inside the quotes: "IA:" opening of the year (period 1), "FA:" end
// of the year, "IP:" opening of the period, "FP:" end of the period ('IA:1101').
//
// The formula is evaluated here, not by the database: only numbers, + - * /, parentheses and
// blanks are taken, so a formula can never run anything on the server.

#include <QString>
#include <optional>

namespace db {
class Connection;
}

inline const QString kIndicadorNoEncontrado =
    QStringLiteral("Indicador Financiero no encontrado.. Por favor verifique.");
inline const QString kGrupoIndicadorNoEncontrado =
    QStringLiteral("Grupo de indicador no encontrado.");
inline const QString kPeriodoNoEncontrado = QStringLiteral("Periodo no encontradao.");

// Refuses a year and period the working company has not defined (kPeriodoNoEncontrado); does
// nothing when either is blank. Another company's calendar never answers for it. Callers that
// need the period's dates read them with PeriodoCompania (ledger/generacion.h).
void ValidarPeriodoFiscal(db::Connection& c, const QString& pfi_ano, const QString& dpf_codigo);

// What a plain (unprefixed) term reads: the closing balance unless a flag says otherwise; a later
// flag overrides an earlier one. soloRepetir alone makes each plain term repeat the one before.
struct OpcionesIndicador {
    // The balance at the end of the previous month: the previous period's closing balance at the
    // same level, or period 1's opening balance.
    bool mesAnterior = false;
    bool balanceAnterior = false;
    bool movimiento = false;
    bool soloRepetir = false;
};

// The formula's value formatted "###,###,##0.00"; "0.00" when it cannot be evaluated (division
// by zero, a malformed expression). A blank location reads the company balances.
QString CalcularIndicadorFinanciero(db::Connection& c, const QString& loc_codigo,
                                    const QString& formula, int pfi_ano, int dpf_codigo,
                                    const OpcionesIndicador& o = {});

// The indicator's name; none shows kIndicadorNoEncontrado and gives an empty name.
QString BuscarIndicadorFinanciero(db::Connection& c, const QString& ifi_codigo);

// The working company's indicator group's description, or none.
std::optional<QString> DescripcionGrupoIndicador(db::Connection& c, const QString& ifg_codigo);
