#pragma once

#include "core/screens/formamaestra.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The help texts of the screens ("Ayuda del Sistema", menu "Documentador"). A screen's code is
// chosen with the lookup key: a code that already has a text is edited, any other starts one.
class TfdefAyuda : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TfdefAyuda(QWidget* parent = nullptr);

    void editayuda_nombreExit();
    void btnBuscarClick();
    void findayuda_nombreExit();

    db::TableDataset* qryAyuda = nullptr;
    QLineEdit* findayuda_nombre = nullptr;  // the search box "Buscar" shows
    QLineEdit* editayuda_nombre = nullptr;
    QLineEdit* editayuda_descripcion = nullptr;
    QPlainTextEdit* memoAYUDA_DETALLE = nullptr;
    QPushButton* btnBuscar = nullptr;

  private:
    // Moves to the row of the code, reading the table again when another workstation added it;
    // false when there is none.
    bool ubicar(const QString& codigo);
};
