#pragma once

// The journal entry of bank transactions: the accounting lines of the working location on the
// posted transactions of one bank, account and type in a period, summarised per account and
// cost centre. A source of the ledger's generation: staging, numbering and the entry itself are
// the generation's; the entry's amounts are converted by the average rate when the bank account
// converts ("S"), the staging lines keep the amounts as summarised.

#include <QString>

#include "ledger/generacion.h"

namespace db {
class Connection;
}

inline const QString kChqConceptoEntrada = QStringLiteral("GENERADO DESDE El MODULO DE BANCOS");
inline const QString kChqFaltaAno = QStringLiteral("Debe especificar un ano fiscal.");
inline const QString kChqFaltaPeriodo = QStringLiteral("Debe especificar un periodo.");
inline const QString kChqFaltaDiario = QStringLiteral("Debe definir un codigo de diario.");
inline const QString kChqFaltaInicio = QStringLiteral("Debe especificar una fecha de inicio.");
inline const QString kChqFaltaFin = QStringLiteral("Debe especificar una fecha de fin.");
inline const QString kChqPeriodoNoDefinido =
    QStringLiteral("Este periodo no ha sido definido. Por favor verifique.");
inline const QString kChqCuentaOtraLocalidad =
    QStringLiteral("Esta cuenta no pertenece a esta localidad. Por favor verifíque.!");
inline const QString kChqEntradaGenerada =
    QStringLiteral("Entrada Generada Satisfactoriamente. Por favor verifique.");
inline const QString kChqFalloGeneracion =
    QStringLiteral("Proceso cancelado debido al siguiente mensaje: ");

// The items of the type box with their transaction type and the parametros_bco column of
// their journal code.
struct TipoEntradaCheques {
    QString texto;
    QString bat_tipo;
    QString columnaDiario;
};
const QList<TipoEntradaCheques>& TiposEntradaCheques();
// The company's journal code of the type ("CHK", "DPT", "DEB", "CRE"); empty without one.
QString CodigoDiarioEntradaCheques(db::Connection& c, const QString& bat_tipo);

// What selects the transactions besides the period.
struct SeleccionCheques {
    QString ban_codigo;
    QString cta_numero;  // matched as typed, also when blank
    QString bat_tipo;    // blank: every type
    double tasa = 1;     // the average rate shown
};

class OrigenCheques : public OrigenGeneracion {
  public:
    explicit OrigenCheques(SeleccionCheques s) : s_(std::move(s)) {}
    QString concepto() const override { return kChqConceptoEntrada; }
    // Bank and dates required; the account, when it names one of another location, refused.
    void verificar(db::Connection& c, const CriterioGeneracion& k) const override;
    ResumenGeneracion resumir(db::Connection& c, const CriterioGeneracion& k) const override;
    QString mensajeFallo(const QString& texto) const override { return kChqFalloGeneracion + texto; }
    // The rate when the account converts ("S"), else 1.
    double factorMontos(db::Connection& c, const CriterioGeneracion& k) const override;
    const SeleccionCheques& seleccion() const { return s_; }

  private:
    SeleccionCheques s_;
};

// The account is of another location (its loc_codigo set and not the working one).
bool CuentaBancoDeOtraLocalidad(db::Connection& c, const QString& ban_codigo,
                                const QString& cta_numero);
// The greatest currency of the transactions the summary holds; empty without any.
QString MonedaEntradaCheques(db::Connection& c, const ResumenGeneracion& r);

// "&Buscar Datos": year, period, journal code, bank and dates required in that order, the
// period defined and open; nothing free: Rechazo("No se encontraron registros.").
ResumenGeneracion ResumirEntradaCheques(db::Connection& c, const OrigenCheques& o,
                                        const CriterioGeneracion& k);
