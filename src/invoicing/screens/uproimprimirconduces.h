#pragma once

#include "platform/ui/childwindow.h"

class QLineEdit;
class QPushButton;
class TFrameSolicitudReImpresion;

// "Impresión de Conduces" ("Impresión de Retiros" for hardware stores): prints the notes of one
// invoice, or one note by its number. The first print marks a note printed; any later print is
// a reprint and goes through an authorised request.
class TFproImprimirConduces : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFproImprimirConduces(QWidget* parent = nullptr);
    ~TFproImprimirConduces() override;

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* edittdo_descripcion = nullptr;
    QLineEdit* editfad_codigod = nullptr;
    QLineEdit* editcon_numero = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* btnLimpiar = nullptr;
    TFrameSolicitudReImpresion* frameSolicitud = nullptr;

    void FormActivate();
    void edittdo_codigoExit();
    void btnBuscarClick();
    void btnLimpiarClick();
};
