#pragma once

// The payroll's definition screens ("Nomina" > "Definición"): parameters, income-tax brackets,
// health plans, positions, the fixed roles and the organisation, each on the working company's
// rows and edited through the shared navigator.

#include "core/screens/formamaestra.h"

class QCheckBox;
class QLineEdit;
class QTabWidget;
namespace ui {
class CodeCombo;
}

// Shows "No ha seleccionado ninguna compañía..." each time the screen becomes active while no
// company is chosen, and leaves its rows read-only.
void AvisarSinCompaniaNomina(TFormaMaestra* w, const QList<db::TableDataset*>& tablas);

// "Definición", page "Parámetros de Nómina".
class TFParametrosNom : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFParametrosNom(QWidget* parent = nullptr);

    db::TableDataset* tblparametros_nom = nullptr;
    ui::CodeCombo* cbSecuenciaEmpleados = nullptr;
    ui::CodeCombo* cbRegaliaUltimoSueldo = nullptr;
    ui::CodeCombo* cbRegaliaMenor = nullptr;
    QCheckBox* chkJornada = nullptr;
    QCheckBox* chkChequeEmpleados = nullptr;
    QCheckBox* chkPagoHoras = nullptr;
};

// "Escalas Impuesto Sobre la Renta".
class TFDefEscalasISR : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFDefEscalasISR(QWidget* parent = nullptr);
    db::TableDataset* tblescalas_isr = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};

// "Codigos o Categorias Seguro Medico".
class TFDefTablaSeguroMedico : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFDefTablaSeguroMedico(QWidget* parent = nullptr);
    db::TableDataset* tbltabla_seguro_medico = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};

// "Posiciones".
class TFDefPosiciones : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFDefPosiciones(QWidget* parent = nullptr);
    db::TableDataset* tblposiciones = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};

// "Equivalencias Transacciones": the fixed roles; only their transaction type is typed.
class TFDefEquivalenciasTransacciones : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFDefEquivalenciasTransacciones(QWidget* parent = nullptr);
    db::TableDataset* tblEQUIVALENCIAS_TRANSACCIONES = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};

// "Divisiones": areas, their departments and the departments' sections.
class TFDefDivisiones : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFDefDivisiones(QWidget* parent = nullptr);
    db::TableDataset* tblareas = nullptr;
    db::TableDataset* tbldepartamentos = nullptr;
    db::TableDataset* tblsecciones = nullptr;
    QTabWidget* PageControl1 = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
    ui::DataGrid* DBGrid2 = nullptr;
    ui::DataGrid* DBGrid3 = nullptr;
};
