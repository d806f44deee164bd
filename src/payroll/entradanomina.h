#pragma once

// The journal entry of a posted pay period: the period's posted payroll lines of one payroll type
// and location that no entry or payment has taken, summarised as salary by the departments'
// salary accounts, the other transaction types by their accounts (deductions of receivable
// types by the departments' receivable accounts), a balancing credit on the payroll type's
// account, and the employer's shares of those lines as expense against liability (as the bank
// debit books them for the lines it takes instead). It is a source of the ledger's generation:
// staging, printing, numbering and the entry itself are the generation's, and the lines
// summarised are marked in nominas and nomina_historico so that neither a second entry nor a
// payment takes them again.

#include <QDate>
#include <QString>

#include "ledger/generacion.h"

namespace db {
class Connection;
}

inline const QString kFaltaTipoNominaEntrada = QStringLiteral("Debe especificar un tipo de Nómina!");
inline const QString kFaltaPeriodoEntrada = QStringLiteral("Debe especificar un periodo!");
inline const QString kPeriodoNoActualizadoEntrada =
    QStringLiteral("Este periodo de nóminas no ha sido actualizado!");
inline const QString kPeriodoFiscalNoDefinidoNomina =
    QStringLiteral("Periodo fiscal no definido. Por favor verifíque!");
inline const QString kPeriodoFiscalCerradoNomina =
    QStringLiteral("Este periodo fiscal esta cerrado. Por favor verifíque.");
inline const QString kFaltaLocalidadEntrada = QStringLiteral("Debe especificar una localidad.");
inline const QString kEntradaNominaGenerada =
    QStringLiteral("Entrada Generada Satisfactoriamente. Por favor verifique.");
inline const QString kEntradaNominaFallo =
    QStringLiteral("No se puede genera la entrada debido al siguiente mensaje: ");

// What the entry is made of: the pay period, its dates, the fiscal period around it and the
// accounts the balancing line and the salary lines use.
struct EntradaNomina {
    QString tno_codigo;
    int nom_ano = 0;  // as typed: finds the pay period
    int nom_periodo = 0;
    QString loc_codigo;
    QString cdi_codigo;
    QDate inicio;
    QDate fin;
    QString estadoNomina;  // "A" posted
    int anoLineas = 0;  // the year of the period's first day: the lines' nom_ano
    bool fiscalEncontrado = false;
    int pfi_ano = 0;    // the fiscal period containing the whole pay period
    int dpf_codigo = 0;
    QString estadoFiscal;  // "C" when closed for the company or at the entry's location
    QString tno_cat_codigo;
    QString tno_cat_descripcion;
    QString ttr_sueldo;  // the type of role "1"

    // The generation's criterion: fiscal year and period, the period's dates, the location.
    CriterioGeneracion criterio() const;
    // "Nóminas: Tipo 'QUIN' Período 1 desde e el: 01/01/2025  Hasta el: 15/01/2025"
    QString concepto() const;
};

// The pay period of the type (the location's own row first, else any location's) and the fiscal period
// around it. Throws Rechazo with the user's text for a blank type or period and a period not
// found; a period not posted, no fiscal period around it or a closed one are returned as found:
// the screen warns, the preview and the entry refuse.
EntradaNomina PrepararEntradaNomina(db::Connection& c, const QString& tno_codigo, int nom_ano,
                                    int nom_periodo, const QString& loc_codigo,
                                    const QString& cdi_codigo);

// The source over the posted, free payroll lines of the entry.
class OrigenNomina : public OrigenGeneracion {
  public:
    explicit OrigenNomina(EntradaNomina e) : e_(std::move(e)) {}
    QString concepto() const override { return e_.concepto(); }
    void verificar(db::Connection& c, const CriterioGeneracion& k) const override;
    ResumenGeneracion resumir(db::Connection& c, const CriterioGeneracion& k) const override;
    void marcar(db::Connection& c, const ResumenGeneracion& r, const QString& cdi_codigo,
                qint64 dig_codigo) const override;
    QString mensajeFallo(const QString& texto) const override { return kEntradaNominaFallo + texto; }
    QList<FilaGeneracion> agrupar(const QList<LineaResumida>& lineas) const override;
    const EntradaNomina& entrada() const { return e_; }

  private:
    EntradaNomina e_;
};

// "&Buscar": the preview rows (salary, other types, balancing line, the employer's shares);
// location required, the fiscal period open; nothing free: Rechazo("No se encontraron
// registros."); a share with an amount and no account: Rechazo(kFaltaCuentaAporteNomina).
ResumenGeneracion ResumirEntradaNomina(db::Connection& c, const OrigenNomina& o);
// "&Generar": the entry of exactly the lines of the preview, numbered by the location's counter
// of the journal code; returns its number. Throws db::Error (Rechazo) with the reason.
qint64 GenerarEntradaNomina(db::Connection& c, const OrigenNomina& o, const ResumenGeneracion& r);
