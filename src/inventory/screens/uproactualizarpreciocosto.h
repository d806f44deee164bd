#pragma once

#include <QString>

#include "inventory/screens/formacriterioarticulos.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// "Actualizar Precios y Costos": changes the price of the selected articles, or writes pending
// cost updates per warehouse, by a percentage up or down or to an amount for one article; or
// marks whether the articles may be invoiced below cost.
class TFproActualizarPrecioCosto : public TFormaCriterioArticulos {
    Q_OBJECT
  public:
    explicit TFproActualizarPrecioCosto(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editnumero = nullptr;
    QPlainTextEdit* memalmacen = nullptr;
    QRadioButton* rbPrecios = nullptr;
    QRadioButton* rbCostos = nullptr;
    QRadioButton* rbPreciosSobreCostos = nullptr;
    QRadioButton* rbAumentar = nullptr;
    QRadioButton* rbDisminuir = nullptr;
    QLineEdit* editPorciento = nullptr;
    QLineEdit* editmonto = nullptr;
    QLineEdit* editcdc_codigo = nullptr;
    QLineEdit* editcdc_descripcion = nullptr;
    QCheckBox* chkDebajoCosto = nullptr;
    QRadioButton* rbSi = nullptr;
    QRadioButton* rbNo = nullptr;
    QPushButton* btnLimpiar = nullptr;
    QPushButton* btnActualizar = nullptr;

    void btnLimpiarClick();
    void btnActualizarClick();
    void editcdc_codigoExit();

  private:
    QString cuentaConcepto_;  // ledger account of the concept looked up
};
