#pragma once

// "Registrar Transacciones": the recurring transactions of employees, one transaction type at a
// time; and "Registro de Acumulados por Empleado": payroll lines of one employee typed by hand,
// posted from the start.

#include "core/screens/formamaestra.h"

class QLabel;
class QLineEdit;

class TFproRegistrarTransacciones : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFproRegistrarTransacciones(QWidget* parent = nullptr);

    db::TableDataset* tblTRANSACCIONES_EMPLEADOS = nullptr;
    QLineEdit* editttr_codigo = nullptr;
    QLineEdit* editttr_descripcion = nullptr;
    QLabel* lblIngresodeduccion = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;

    void FormActivate();
    // Returns false when the type was refused (the focus is back on it).
    bool editttr_codigoExit();
};

class TFproAcumuladosEmpleado : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFproAcumuladosEmpleado(QWidget* parent = nullptr);

    db::TableDataset* tblNominas = nullptr;
    QLineEdit* editemp_codigo = nullptr;
    QLineEdit* editempleado = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;

    void FormActivate();
    bool editemp_codigoExit();
};
