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

// "Entrada de Diario": summarises the free accounting lines of one source in a period
// ("Buscar"), stages them for printing ("Grabar") and writes the journal entry of exactly those
// lines ("Generar"). The inventory, invoice and sales-return screens differ only in their source.
class TFormaGeneracionEntrada : public ui::ChildWindow {
    Q_OBJECT
  public:
    TFormaGeneracionEntrada(const QString& nombreForma, const QString& titulo,
                            const OrigenGeneracion& origen, QWidget* parent);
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
    void edittdo_codigoExit();
    void btnBuscarClick();
    void btnGrabarClick();
    void btnGenerarClick();
    void btnImprimirClick();

  private:
    CriterioGeneracion criterio() const;
    const OrigenGeneracion& origen_;
    ResumenGeneracion resumen_;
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

// "Entrada de Diario Devoluciones Ventas": the posted sales returns of the location.
class TfFacEntradaDiarioDevoluciones : public TFormaGeneracionEntrada {
    Q_OBJECT
  public:
    explicit TfFacEntradaDiarioDevoluciones(QWidget* parent = nullptr);
};

// "Entrada de Diario" of the receivables: the posted receivable documents of the location whose
// types go to the journal. Offered by no menu: the common generation takes these lines too.
class TFCxcProEntradaDiario : public TFormaGeneracionEntrada {
    Q_OBJECT
  public:
    explicit TFCxcProEntradaDiario(QWidget* parent = nullptr);
};
