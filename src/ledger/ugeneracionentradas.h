#pragma once

#include "ledger/generacion.h"
#include "platform/ui/childwindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class DateEdit;
class StringGrid;
}  // namespace ui

// "Entrada de Diario": summarises the accounting lines of the posted documents of one module in
// a period ("Buscar"), stages them for printing ("Grabar") and writes the journal entry
// ("Generar"). The inventory screen and the invoice screen differ only in their source.
class TFormaGeneracionEntrada : public ui::ChildWindow {
    Q_OBJECT
  public:
    TFormaGeneracionEntrada(const QString& nombreForma, const QString& titulo,
                            OrigenGeneracion origen, QWidget* parent);
    ~TFormaGeneracionEntrada() override;

    QLineEdit* editPFI_ANO = nullptr;
    QLineEdit* editPER_NUMERO = nullptr;
    QLineEdit* editCDI_CODIGO = nullptr;
    QLineEdit* editCdiDescripcion = nullptr;
    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    ui::DateEdit* editfechad = nullptr;
    ui::DateEdit* editfechah = nullptr;
    ui::StringGrid* sgDetalle = nullptr;
    QLabel* lblDebito = nullptr;
    QLabel* lblCredito = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* btnGenerar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnLimpiar = nullptr;

    void btnLimpiarClick();
    void editPER_NUMEROExit();
    void btnBuscarClick();
    void btnGrabarClick();
    void btnGenerarClick();
    void btnImprimirClick();

  private:
    CriterioGeneracion criterio() const;
    OrigenGeneracion origen_;
    QList<FilaGeneracion> filas_;
};

class TFProEntradaDiario : public TFormaGeneracionEntrada {
    Q_OBJECT
  public:
    explicit TFProEntradaDiario(QWidget* parent = nullptr);
};

class TFFacProEntradaDiario : public TFormaGeneracionEntrada {
    Q_OBJECT
  public:
    explicit TFFacProEntradaDiario(QWidget* parent = nullptr);
};
