#pragma once

// The fixed-asset processes: the month's depreciation, its journal entry and revaluations.

#include <memory>

#include "core/screens/formamaestra.h"
#include "ledger/screens/ugeneracionentradas.h"
#include "platform/ui/childwindow.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
namespace report {
class Report;
}
namespace ui {
class DateEdit;
}

// "Calculo de Depreciación de Activos": the period's depreciation of the location's assets.
class TFProCalculoDepreciacion : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFProCalculoDepreciacion(QWidget* parent = nullptr);
    ~TFProCalculoDepreciacion() override;

    QLineEdit* editpfi_ano = nullptr;
    QLineEdit* editdpf_codigo = nullptr;
    QLineEdit* editDig_fechad = nullptr;
    QLineEdit* editdig_fechah = nullptr;
    QPushButton* BtnProcesar = nullptr;
    QPushButton* btnLimpiar = nullptr;
    QProgressBar* Gauge1 = nullptr;

    void btnLimpiarClick();
    void editdpf_codigoExit();
    void BtnProcesarClick();
};

// "Entrada de Diario" of the fixed assets: the period's depreciation of the location, one debit
// and one credit per pair of expense and accumulated-depreciation accounts.
class TFAcfProEntradaDiario : public TFormaGeneracionEntrada {
    Q_OBJECT
  public:
    explicit TFAcfProEntradaDiario(QWidget* parent = nullptr);
    // Year and period asked for before the search.
    void buscar();
};

// "ReEvaluación de Activos Fijos": a revaluation is saved pending, then approved (the asset
// takes the "after" values) or rejected; none is ever deleted.
class TFProReevaluacionActivos : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFProReevaluacionActivos(QWidget* parent = nullptr);
    ~TFProReevaluacionActivos() override;

    db::TableDataset* tblReevaluacion = nullptr;
    QLineEdit* DBEdit1 = nullptr;  // number
    QLineEdit* DBEdit3 = nullptr;  // date
    QLineEdit* DBEdit2 = nullptr;  // reason
    QLineEdit* DBEdit4 = nullptr;  // asset
    QLineEdit* editActivo = nullptr;
    QLineEdit* editafr_codigo = nullptr;  // the search
    QLabel* lblEstado = nullptr;
    QPushButton* BtnAprobar = nullptr;
    QPushButton* btnRechazar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnBuscar = nullptr;

    void FormActivate();
    void btnBuscarClick();
    void editafr_codigoExit();
    void DBEdit4Exit();
    void BtnAprobarClick();
    void btnRechazarClick();
    void btnImprimirClick();

    // The print of the last "Imprimir"; tests replace `presentar` to look at it.
    report::Report* ppReporte() const { return reporte_.get(); }
    std::function<void(report::Report&)> presentar;

  private:
    void mostrarEstado();
    std::unique_ptr<report::Report> reporte_;
};
