#pragma once

// "Empleados": the company's employees with their dependants, the payroll types they are paid in
// and their receivable account; numbered by the company's rule and guarded by the user's rights.

#include "core/screens/formamaestra.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
namespace ui {
class CodeCombo;
}

class TFDefEmpleados : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFDefEmpleados(QWidget* parent = nullptr);

    db::TableDataset* tblEMPLEADOS = nullptr;
    db::TableDataset* tblDEPENDIENTES = nullptr;
    db::TableDataset* tblTIPOS_NOMINAS = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QLineEdit* DBEdit1 = nullptr;  // code
    QLineEdit* DBEdit5 = nullptr;  // identity number
    QLineEdit* editemp_codigo = nullptr;
    QPushButton* btnBuscar = nullptr;
    QLineEdit* edittno_codigo = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editare_codigo = nullptr;
    QLineEdit* editdep_codigo = nullptr;
    QLineEdit* editsec_codigo = nullptr;
    QLineEdit* editpos_codigo = nullptr;
    QLineEdit* editcat_codigo = nullptr;
    QLineEdit* DBEdit18 = nullptr;  // schedule
    QCheckBox* DBCheckBox6 = nullptr;  // paid by the hour
    QCheckBox* DBCheckBox7 = nullptr;  // overtime
    ui::DataGrid* DBGrid1 = nullptr;
    ui::DataGrid* DBGrid2 = nullptr;

    // The numbering mode read when the screen became active: "A", "M" or "C".
    const QString& modoNumeracion() const { return modo_; }

    void FormActivate();
    void DBEdit5Exit();
    void btnBuscarClick();
    void editemp_codigoExit();
    void PageControl1Change(int tab);

  private:
    void horarioEditable();
    QString modo_ = QStringLiteral("A");
    ui::CodeCombo* tipo_ = nullptr;
};
