#pragma once

#include "platform/db/row.h"
#include "platform/ui/childwindow.h"

class QLineEdit;
class QPushButton;
class QTabWidget;
namespace ui {
class DateEdit;
class StringGrid;
}  // namespace ui

// The open pro-formas of the working location on two tabs: the search criteria ("Criterio de
// Busqueda") and the list found ("PreFacturas"), with the screen's own action on the row in
// hand, the search again, and "Imprimir", which hands the pro-forma to the pro-forma screen.
// The invoice generation and the pro-forma annulment are built on it.
class TFproListaPrefacturas : public ui::ChildWindow {
    Q_OBJECT
  public:
    ~TFproListaPrefacturas() override;

    // List columns.
    enum Columna { cMarca, cTipo, cNumero, cFecha, cConcepto, cCliente, cNombre, cMonto, kColumnas };

    QTabWidget* pcPrincipal = nullptr;
    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    QLineEdit* editfac_codigod = nullptr;
    QLineEdit* editfac_codigoh = nullptr;
    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editCliente = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* btnLimpiar = nullptr;
    ui::StringGrid* sgTransacciones = nullptr;
    QPushButton* btnAccion = nullptr;   // the screen's action, above the list
    QPushButton* btnAccion2 = nullptr;  // and below it
    QPushButton* btnBuscar2 = nullptr;
    QPushButton* btnBuscar3 = nullptr;
    QPushButton* btnImprimir = nullptr;

    void edittdo_codigoExit();
    void btnBuscarClick();
    void btnLimpiarClick();
    void btnImprimirClick();
    // Type and number of the list row in hand; false when the row holds none.
    bool filaActual(QString* tdo, qint64* numero) const;

  protected:
    TFproListaPrefacturas(const QString& nombreForma, const QString& titulo, const QString& accion,
                          const QString& nombreAccion, QWidget* parent);

    // Runs before each search with its dates (the generation closes invoiced pro-formas here).
    virtual void antesDeBuscar(const QDate& desde, const QDate& hasta);
    virtual void accion() = 0;
    // "Imprimir" takes the row off the list (the generation) or leaves it (the annulment).
    bool quitarAlImprimir = true;

  private:
    void mostrarTab(int tab);
};
