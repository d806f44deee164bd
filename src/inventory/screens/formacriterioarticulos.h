#pragma once

#include "inventory/precios_reglas.h"
#include "platform/ui/childwindow.h"

class QLineEdit;
namespace ui {
class Fields;
}

// What the screens that change many articles at once share: the rows "Artículo", "Almacén",
// "Linea", "SubLinea" and "Marca", each code showing its description when left, and the
// criteria they make.
class TFormaCriterioArticulos : public ui::ChildWindow {
    Q_OBJECT
  public:
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editart_descripcion = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalm_descripcion = nullptr;
    QLineEdit* editlin_codigo = nullptr;
    QLineEdit* editlin_descripcion = nullptr;
    QLineEdit* editsbl_codigo = nullptr;
    QLineEdit* editsbl_descripcion = nullptr;
    QLineEdit* editmar_codigo = nullptr;
    QLineEdit* editmar_descripcion = nullptr;

    void editart_codigoExit();
    void editalm_codigoExit();
    // Also keeps the line in gs_lin_codigo for the sub-line lookup.
    void editlin_codigoExit();
    void editsbl_codigoExit();
    void editmar_codigoExit();

  protected:
    TFormaCriterioArticulos(const QString& nombreForma, const QString& titulo, QWidget* parent);
    ~TFormaCriterioArticulos() override;
    // The five rows, into the fields.
    void crearCriterio(ui::Fields& f);
    CriterioArticulos criterio() const;
};
