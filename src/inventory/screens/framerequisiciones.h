#pragma once

// The requisition search: a title bar with its close and filter buttons, the criteria (dates,
// state, company, location, warehouse) and the list of requisitions they find. Embedded in the
// requisition screen, in the transfer screen (a double click picks one) and in its own inquiry
// window.

#include <QFrame>
#include <QList>
#include <QSize>

#include "platform/db/row.h"
#include "platform/ui/childwindow.h"

class QGroupBox;
class QPushButton;
class QTableWidget;

namespace ui {
class CodeCombo;
class DateEdit;
}  // namespace ui

class TFramerequisicionesinventario : public QFrame {
    Q_OBJECT
  public:
    explicit TFramerequisicionesinventario(QWidget* parent = nullptr);

    QPushButton* btncerrar = nullptr;
    QPushButton* btnfiltrar = nullptr;
    QGroupBox* pnlCriterio = nullptr;
    ui::DateEdit* edtfechaInicio = nullptr;
    ui::DateEdit* edtfechafin = nullptr;
    ui::CodeCombo* cbbestado = nullptr;
    ui::CodeCombo* dblcompania = nullptr;
    ui::CodeCombo* dblLocalidad = nullptr;
    ui::CodeCombo* dblAlmacen = nullptr;
    QPushButton* btnaceptar = nullptr;
    QPushButton* btncerrarCriterio = nullptr;
    QPushButton* btn1 = nullptr;
    QTableWidget* DBAdvGrid1 = nullptr;

    void btnfiltrarClick();
    void btnaceptarClick();
    void btncerrarCriterioClick();
    void btncerrarClick();
    void btn1Click();
    void dblcompaniaExit();

    // Embedded in a screen: grows the screen to the search's size and shows the search over it;
    // closing the search hides it and gives the screen its size back.
    void mostrar();

    // The rows listed, and the one selected (empty when none).
    const QList<db::Row>& qryrequisiciones() const { return filas_; }
    db::Row seleccionada() const;

  Q_SIGNALS:
    void cerrado();
    void elegida(const db::Row& requisicion);

  private:
    QList<db::Row> filas_;
    QSize tamanoPantalla_;
};

// "Consulta de Requisiciones de Inventario": the search alone.
class Tfconsultaquisicionesinventario : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit Tfconsultaquisicionesinventario(QWidget* parent = nullptr);
    TFramerequisicionesinventario* Framerequisicionesinventario1 = nullptr;
};
