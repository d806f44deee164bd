#pragma once

// Queries of the ledger listings (journal codes, chart of accounts, financial indicators) and the
// amounts of the indicator analysis. Each takes the screen's criteria as typed (blank takes no
// part, codes compare as text) and is restricted to the working company.

#include <QList>
#include <QString>
#include <memory>

#include "core/lookups/criterios.h"

namespace db {
class Connection;
}

// Journal codes within the bounds, by code, with the company's name.
std::unique_ptr<CriteriosReporte> ConsultaCodigosDiario(db::Connection& c, const QString& desde,
                                                        const QString& hasta);

// Accounts within the bounds; clase is the position of the chosen "Clase de Cuentas" entry
// among ClasesCuenta() (0 "Activos" ... 7 "Creditos"), any other value every class. Ordered by
// code, or by description when porDescripcion. With the company's name, address and phone.
std::unique_ptr<CriteriosReporte> ConsultaCatalogoCuentas(db::Connection& c, const QString& desde,
                                                          const QString& hasta, int clase,
                                                          bool porDescripcion);

// Indicators with their group (every column of both) and the company's name, indicator codes
// within the bounds, only the group ifg_codigo when given; by group and indicator.
std::unique_ptr<CriteriosReporte> ConsultaIndicadoresFinancieros(db::Connection& c,
                                                                 const QString& desde,
                                                                 const QString& hasta,
                                                                 const QString& ifg_codigo = {});

// "Variación%" of the analysis: |(periodo - anterior) / anterior x 100| over the amounts rounded
// to cents, "###,##0.00"; with the previous amount 0, "100.00" when the period amount is above 0
// and "0.00" otherwise.
QString VariacionIndicador(double periodo, double anterior);

struct CriterioAnalisisIndicadores {
    QString ifg_codigo;  // blank: every group
    QString loc_codigo;  // blank: the company's balances
    int pfi_ano = 0;
    int dpf_codigo = 0;
    bool anterior = true;   // "Período Anterior" and its variation worked out
    bool acumulado = true;  // "Acumulados" worked out
};

// One printed line of the analysis. Amounts are the evaluator's texts ("###,###,##0.00"); all
// blank for an indicator without formula, the previous one and the variation blank unless
// asked, the accumulated one blank unless asked.
struct LineaAnalisisIndicador {
    QString ifg_codigo;
    QString ifg_descripcion;
    QString ifi_codigo;
    QString ifi_descripcion;
    bool negrita = false;
    QString tipoLinea;  // "S" single rule under the amounts, "D" double, other none
    QString periodo;    // movement of the period
    QString anterior;   // balance at the end of the previous month
    QString variacion;
    QString acumulado;  // closing balance of the period
};

// The lines of the analysis; none when no indicator matches.
QList<LineaAnalisisIndicador> AnalisisIndicadoresFinancieros(db::Connection& c,
                                                             const CriterioAnalisisIndicadores& k);
