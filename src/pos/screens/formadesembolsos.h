#pragma once

#include <QList>

#include "platform/ui/childwindow.h"
#include "pos/desembolsos_lista.h"

class QLineEdit;
class QPushButton;
namespace ui {
class DateEdit;
class StringGrid;
}  // namespace ui

// Base of the screens that act on the pending cash entries and disbursements of a desk: the
// search by desk, numbers and dates, a grid whose rows are marked "#" by a double click, and the
// action button of the screen.
class TFormaListaDesembolsos : public ui::ChildWindow {
    Q_OBJECT
  public:
    TFormaListaDesembolsos(const QString& formName, const QString& titulo, const QString& accion,
                           bool conTipo, QWidget* parent = nullptr);
    ~TFormaListaDesembolsos() override;

    QLineEdit* editcaj_codigo = nullptr;
    QLineEdit* editcaja = nullptr;
    QLineEdit* editdec_codigod = nullptr;
    QLineEdit* editdec_codigoh = nullptr;
    ui::DateEdit* editdec_fechad = nullptr;
    ui::DateEdit* editdec_fechah = nullptr;
    ui::StringGrid* sgDetalle = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* btnLimpiar = nullptr;
    QPushButton* btnAccion = nullptr;

    void editcaj_codigoExit();
    void btnBuscarClick();
    void btnLimpiarClick();
    // Toggles the mark of a row, as a double click does.
    void marcar(int row);
    // The marked documents, from the last row to the first.
    QList<DocumentoDesembolso> marcados() const;

  protected:
    virtual void accion() = 0;

  private:
    void fechasDeHoy();
    bool conTipo_;
    QList<DocumentoDesembolso> filas_;
};
