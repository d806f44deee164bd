#pragma once

// "Consulta cuentas por pagar": the open purchase debts by supplier with their age and four
// totals, across the companies the user may work in; a double-click shows the documents of the
// supplier in a panel above the list. Writes nothing.

#include <QList>

#include "payables/consulta_cxp.h"
#include "platform/db/row.h"
#include "platform/ui/childwindow.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;

namespace ui {
class DateEdit;
}

class Tfconsultacuentasporpagar : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit Tfconsultacuentasporpagar(QWidget* parent = nullptr);
    ~Tfconsultacuentasporpagar() override;

    QWidget* panelFiltro = nullptr;
    QLineEdit* editcia_codigo = nullptr;
    QLineEdit* editCompania = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editsuplidor = nullptr;
    QLineEdit* editfactura = nullptr;
    QRadioButton* rbFechaFT = nullptr;
    QRadioButton* rbFechaVence = nullptr;
    ui::DateEdit* editFechaInicio = nullptr;
    ui::DateEdit* editFechaFin = nullptr;
    QLineEdit* editDesdeDia = nullptr;
    QLineEdit* edithastaDia = nullptr;
    QPushButton* btn1 = nullptr;
    QLineEdit* Edittotalcxp = nullptr;
    QLineEdit* Edittotalnovencido = nullptr;
    QLineEdit* Edittotal130 = nullptr;
    QLineEdit* Edittotalmas30 = nullptr;
    QTableWidget* DBAdvGrid1 = nullptr;
    QWidget* Paneldetalle = nullptr;
    QLineEdit* DBEdit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QTableWidget* DBAdvGrid2 = nullptr;

    void editcia_codigoExit();
    void editloc_codigoExit();
    void editsup_codigoExit();
    // "Buscar": the totals and the supplier list.
    void btn1Click();
    // The documents of the supplier of the list's current row.
    void DBAdvGrid1DblClick();
    void BitBtn1Click();

    const QList<db::Row>& suplidores() const { return suplidores_; }
    const QList<db::Row>& documentos() const { return documentos_; }

  private:
    FiltroConsultaCxp filtro() const;

    QList<db::Row> suplidores_;
    QList<db::Row> documentos_;
};
