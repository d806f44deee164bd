#pragma once

// "Reporte de Nómina Electrónica.": the bank's payroll-transfer file of a pay period, or its
// printed summary. It writes nothing to the database.

#include <functional>
#include <memory>

#include "core/reports/ureportecriterios.h"

class QCheckBox;
class QLineEdit;
struct SeleccionNominaElectronica;

// The printed summary: one line per employee with the net, the total and the signatures.
std::unique_ptr<report::Report> ResumenNominaElectronica(const SeleccionNominaElectronica& s,
                                                         const QString& localidad);

class TFrepNominaElectronica : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFrepNominaElectronica(QWidget* parent = nullptr);
    ~TFrepNominaElectronica() override;

    void FormActivate();
    void editnom_periodoExit();
    void editban_codigoExit();
    void editcta_numeroExit();
    void editemp_codigoExit();

    QLineEdit* edittno_codigo = nullptr;
    QLineEdit* editTipoNomina = nullptr;
    QLineEdit* editnom_ano = nullptr;
    QLineEdit* editnom_periodo = nullptr;
    QLineEdit* editnom_fecha_inicio = nullptr;
    QLineEdit* editnom_fecha_fin = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editLocalidad = nullptr;
    QLineEdit* editare_codigo = nullptr;
    QLineEdit* editArea = nullptr;
    QLineEdit* editdep_codigo = nullptr;
    QLineEdit* editDepartamento = nullptr;
    QLineEdit* editsec_codigo = nullptr;
    QLineEdit* editSeccion = nullptr;
    QLineEdit* editpos_codigo = nullptr;
    QLineEdit* editPosicion = nullptr;
    QLineEdit* editTtr_Codigo = nullptr;
    QLineEdit* editTransaccion = nullptr;
    QLineEdit* editemp_codigo = nullptr;
    QLineEdit* editempleado = nullptr;
    QLineEdit* editban_codigo = nullptr;
    QLineEdit* editBanco = nullptr;
    QLineEdit* editcta_numero = nullptr;
    QCheckBox* cbArchivoTexto = nullptr;

    // The file to write, proposed as the documents folder's "Nomina.txt"; empty cancels. Tests
    // replace the save dialog.
    std::function<QString(const QString&)> elegirArchivo;
    // The last file written; empty before the first.
    QString archivoEscrito() const { return archivo_; }

  protected:
    std::unique_ptr<report::Report> generarReporte() override;

  private:
    QString archivo_;
};
