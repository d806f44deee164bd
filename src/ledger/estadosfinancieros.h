#pragma once

// The financial statements of a period: the balances of one scope (the company, a location, a
// division or a location group) read with their chart columns, and the statement built from
// them in memory for one run, so two workstations printing at once never see each other's rows.
// The trial balance reads the same sources.

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

inline const QString kSinRegistrosEstado =
    QStringLiteral("No se encontraron registros. Por favor verifique.");
inline const QString kNivelNoValido = QStringLiteral("Nivel no válido.");
inline const QString kSinParametrosEstado = QStringLiteral("Debe definir los parametros.");
// What a statement says when the company has no profit account: the field to fill and the
// screen that holds it.
QString SinCuentaUtilidadEstado();
inline const QString kReporteCancelado = QStringLiteral("Reporte Cancelado.");
inline const QString kDebeAno = QStringLiteral("Debe especificar un año.");
inline const QString kDebePeriodo = QStringLiteral("Debe especificar un periodo.");

// One account's balances of a period in one scope.
struct FilaBalanceEstado {
    QString cat_codigo;
    QString cat_descripcion;
    QString cat_cuenta_control;
    QString cat_tipo;
    QString cat_clase;
    int cat_nivel = 0;
    double acc_balance_anterior = 0;
    double acc_debito = 0;
    double acc_credito = 0;
    double acc_balance_actual = 0;
};

// Where the balances come from: the scope views, or (the text statements) the balance tables
// themselves.
enum class FuenteBalances {
    Compania,        // viewacumulado_cuenta_compania
    Localidad,       // viewacumulados_cuentas_localidad
    Division,        // viewacumulado_cuenta_division
    GrupoLocalidad,  // viewacumulado_cuenta_grupo_localidad
    TablaCompania,   // acumulados_cuentas
    TablaLocalidad,  // acumulados_cuentas_localidad
};

struct AlcanceBalances {
    FuenteBalances fuente = FuenteBalances::Compania;
    QString valor;   // the location, division or group; empty for the company
    QString rotulo;  // "LOCALIDAD: " + name, "DIVISION: " ..., empty for the company
};

// The first filled of location, division and group (codes trimmed); each name is the one shown
// beside its code.
AlcanceBalances ElegirAlcance(const QString& loc_codigo, const QString& localidad,
                              const QString& div_codigo, const QString& division,
                              const QString& glo_codigo, const QString& grupo);
// The company's balances, or the location's when one is given, from the balance tables.
AlcanceBalances AlcanceTablas(const QString& loc_codigo);

// The working company's rows of the scope for the year and period, by account code; with
// nivelMaximo above 0 only the levels up to it.
QList<FilaBalanceEstado> LeerBalances(db::Connection& c, const AlcanceBalances& a, int pfi_ano,
                                int dpf_codigo, int nivelMaximo = 0);

// "Nivel Maximo": blank is 10; anything but a whole number from 1 is refused (kNivelNoValido).
int NivelMaximoEstado(const QString& texto);
// A level bound where blank sets no limit (0).
int NivelLimite(const QString& texto);

enum class TipoEstado { Resultados, Situacion };

// Turns each class's natural balance positive: income statement -1 for "4", +1 for "5" and
// "6"; balance sheet +1 for "1", -1 for any other class.
int FactorSigno(TipoEstado t, const QString& cat_clase);

// Three columns of a statement line.
struct MontosEstado {
    double anterior = 0;
    double periodo = 0;
    double actual = 0;
};

enum class ClaseFilaEstado { Detalle, Encabezado, Total };

// One line of the statement, amounts already turned by the sign factor.
struct FilaEstado {
    int cat_indice = 0;
    ClaseFilaEstado clase = ClaseFilaEstado::Detalle;
    QString cat_codigo;
    QString cat_descripcion;
    QString cat_cuenta_control;
    QString cat_tipo;
    QString cat_clase;
    int cat_nivel = 0;
    double acc_balance_anterior = 0;
    double acc_debito = 0;
    double acc_credito = 0;
    double acc_balance_actual = 0;

    double periodo() const { return acc_debito - acc_credito; }
    // A control account whose three amounts are not all cancelled out prints as a total (bold,
    // "TOTAL " + description); one adding up to zero prints its description without amounts.
    bool imprimeComoTotal() const;
    bool muestraMontos() const;
    // The line's text: indented by level (cat_nivel x 4 + 1 spaces) on paper, plain in the text
    // files; a total "    " + indentation + "TOTAL " + description.
    QString texto(bool sangria) const;
};

struct EstadoFinanciero {
    TipoEstado tipo = TipoEstado::Resultados;
    QList<FilaEstado> filas;    // cat_indice 1, 2, 3 ... in order
    MontosEstado utilidad;      // the period's profit
    MontosEstado pasivoCapital;  // balance sheet: "TOTAL PASIVO Y CAPITAL"
};

// Builds the statement from the scope's rows of every class, in account-code order: each
// account in order (detail accounts with their amounts, any other with zeros), and after the
// last sub-account of a control account its total row from the control account's own source
// row, closing upward to the next row's level and, after the last row, to the top; a control
// account missing from the source ends the closing. The income statement walks classes "4" to
// "6". The profit is over the top-level accounts of classes "4" to "6"; "TOTAL PASIVO Y
// CAPITAL" adds the total rows of every top-level liabilities and capital account to it.
EstadoFinanciero ConstruirEstado(TipoEstado tipo, const QList<FilaBalanceEstado>& fuente);

// The lines printed: up to the level, of the statement's classes ("4" to "6", or up to "3").
QList<FilaEstado> FilasImpresas(const EstadoFinanciero& e, int nivelMaximo);

// What a text statement prints besides its rows.
struct EncabezadoEstadoTexto {
    QString compania;
    QString fechaFin;  // dd/mm/yyyy
    QString cuentaUtilidad;  // the profit account's description
    int nivelMaximo = 10;
    bool anterior = true;  // previous-balance column
    bool actual = true;    // current-balance column
};

// The statement as fixed-column lines: the description, then the visible amount columns
// right-aligned in "###,###,##0.00".
QStringList LineasEstadoTexto(const EstadoFinanciero& e, const EncabezadoEstadoTexto& h);
