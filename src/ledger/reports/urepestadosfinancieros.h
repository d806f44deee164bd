#pragma once

// The financial statements of a period ("Mayor General" > "Reportes"): the income statement and
// the balance sheet in the preview, and the same two written as text files ("Estados Tipo
// Texto"). One form serves the four; each class sets its statement and its output.

#include <functional>

#include "core/reports/ureportecriterios.h"
#include "ledger/diario.h"
#include "ledger/estadosfinancieros.h"

class QCheckBox;
class QLineEdit;

// Leaving the year or the period of a ledger report: with both typed, the working company's
// period dates, or "Periodo no encontradao." leaving the dates as they were.
void LlenarFechasPeriodo(QLineEdit* ano, QLineEdit* periodo, QLineEdit* inicio, QLineEdit* fin);
// The period a print needs: year and period required (the focus goes to the blank one), then
// the working company's period.
PeriodoContable PeriodoRequerido(QLineEdit* ano, QLineEdit* periodo);

class TFormaEstadoFinanciero : public TFRepCriterios {
    Q_OBJECT
  public:
    // The text file's path, asked of the user with `propuesto` offered; empty cancels. Tests
    // replace it.
    std::function<QString(const QString& propuesto)> elegirArchivo;

    QLineEdit* editpfi_ano = nullptr;
    QLineEdit* editdpf_codigo = nullptr;
    QLineEdit* editfechainicio = nullptr;
    QLineEdit* editfechafin = nullptr;
    QCheckBox* cbAnterior = nullptr;
    QCheckBox* cbAcumulados = nullptr;
    QLineEdit* editcat_nivel = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editLocalidad = nullptr;
    QLineEdit* editdiv_codigo = nullptr;
    QLineEdit* editdivision = nullptr;
    QLineEdit* editglo_codigo = nullptr;
    QLineEdit* editgrupolocalidad = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmoneda = nullptr;
    QLineEdit* editmon_tasa = nullptr;

    void editdpf_codigoExit();
    void editmon_codigoTasaExit();

    // The statement of the last run.
    const EstadoFinanciero& estado() const { return estado_; }

  protected:
    TFormaEstadoFinanciero(const QString& formName, const QString& caption, TipoEstado tipo,
                           bool texto, QWidget* parent);
    std::unique_ptr<report::Report> generarReporte() override;

  private:
    void FormActivate();
    std::unique_ptr<report::Report> reporte(const QList<FilaEstado>& filas,
                                            const QString& compania, const QString& titulo,
                                            const QString& rotulo, const QString& fechaFin,
                                            const QString& cuentaUtilidad) const;
    void escribirArchivo(const QString& compania, const QString& fechaFin,
                         const QString& cuentaUtilidad, int nivel);

    TipoEstado tipo_;
    bool texto_;
    EstadoFinanciero estado_;
};

// "Estado de Resultados".
class TFRepEstadoResultadosDivisiones : public TFormaEstadoFinanciero {
    Q_OBJECT
  public:
    explicit TFRepEstadoResultadosDivisiones(QWidget* parent = nullptr);
};

// "Estado de Situación".
class TFRepEstadoSituacion : public TFormaEstadoFinanciero {
    Q_OBJECT
  public:
    explicit TFRepEstadoSituacion(QWidget* parent = nullptr);
};

// "Estado de Resultados" as a text file.
class TFRepEstadoResultadosDivisionesTexto : public TFormaEstadoFinanciero {
    Q_OBJECT
  public:
    explicit TFRepEstadoResultadosDivisionesTexto(QWidget* parent = nullptr);
};

// "Estado de Situación" as a text file.
class TFRepEstadoSituacionTexto : public TFormaEstadoFinanciero {
    Q_OBJECT
  public:
    explicit TFRepEstadoSituacionTexto(QWidget* parent = nullptr);
};
