#pragma once

#include "invoicing/conduces_reglas.h"
#include "platform/ui/childwindow.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TFrameconduces;
namespace ui {
class CodeCombo;
class DateEdit;
class StringGrid;
}  // namespace ui

// The dispatch stage screens of a delivery note: initiation (goods prepared), sending (goods
// leave with a transport and a driver) and delivery (goods received). Each loads the lines of a
// note not yet at its stage and stamps them all at once.
class TFEtapaConduce : public ui::ChildWindow {
    Q_OBJECT
  public:
    TFEtapaConduce(EtapaConduce etapa, QWidget* parent = nullptr);
    ~TFEtapaConduce() override;

    enum Columna { kMarca = 0, kAlmacen, kCodigo, kDescripcion, kReferencia, kSerie, kCantidad,
                   kItem = 9, kColumnas = 11 };

    QLineEdit* editConduce = nullptr;
    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* edittdo_descripcion = nullptr;
    QLineEdit* editfac_numero = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editcliente = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalmacen = nullptr;
    ui::CodeCombo* cbmtr_codigo = nullptr;
    ui::CodeCombo* cbcho_codigo = nullptr;
    QPlainTextEdit* mmocomentario = nullptr;  // not on the delivery screen
    QLineEdit* editentregadoa = nullptr;      // delivery only, like the three below
    QLineEdit* Editdireccion = nullptr;
    ui::DateEdit* editfechaentrega = nullptr;
    QLineEdit* Edithoraentrega = nullptr;
    ui::StringGrid* sgTransacciones = nullptr;
    QPushButton* btnEtapa = nullptr;
    QPushButton* btnLimpiar = nullptr;
    QPushButton* SpeedButton1 = nullptr;  // the note list, to pick the note from
    TFrameconduces* Frameconduces = nullptr;

    EtapaConduce etapa() const { return etapa_; }

    void FormActivate();
    void editConduceExit();
    void btnBuscarClick();
    void btnEtapaClick();
    void btnLimpiarClick();
    void SpeedButton1Click();
    // Hides the note list; with elegir, loads the note of its current row.
    void cerrarBusqueda(bool elegir);

  private:
    EtapaConduce etapa_;
    int aWidth = 0;
    int aHeigth = 0;
    qint64 numero_ = 0;
};

class TFInicializaciondeconduces : public TFEtapaConduce {
    Q_OBJECT
  public:
    explicit TFInicializaciondeconduces(QWidget* parent = nullptr)
        : TFEtapaConduce(EtapaConduce::Iniciado, parent)
    {
    }
};

class TFEnviodeconduces : public TFEtapaConduce {
    Q_OBJECT
  public:
    explicit TFEnviodeconduces(QWidget* parent = nullptr)
        : TFEtapaConduce(EtapaConduce::Enviado, parent)
    {
    }
};

class TFEntregadeconduces : public TFEtapaConduce {
    Q_OBJECT
  public:
    explicit TFEntregadeconduces(QWidget* parent = nullptr)
        : TFEtapaConduce(EtapaConduce::Entregado, parent)
    {
    }
};
