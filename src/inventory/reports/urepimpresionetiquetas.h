#pragma once

#include <functional>
#include <memory>

#include "inventory/etiquetas_reglas.h"
#include "platform/ui/childwindow.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
namespace report {
class Report;
}
namespace ui {
class DateEdit;
class StringGrid;
}  // namespace ui

// "Impresión de Etiquetas": articles with a number of labels each, listed by hand, from an
// inventory document or from a warehouse's stock, printed in one of twelve label sizes on the
// label printer of the workstation (or, for the graphic size, through the report preview).
class TFRepImpresionEtiquetas : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFRepImpresionEtiquetas(QWidget* parent = nullptr);
    ~TFRepImpresionEtiquetas() override;

    enum Col { cItem, cCodigo, cDescripcion, cReferencia, cBarra, cPrecio, cCantidad, cOtroPrecio };

    QLineEdit* editTdo_codigo = nullptr;
    QLineEdit* editTdo_descripcion = nullptr;
    QLineEdit* editnumero = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalmacen = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editsuplidor = nullptr;
    ui::DateEdit* editFecha = nullptr;
    QLineEdit* editArticulo = nullptr;
    QButtonGroup* rgTamano = nullptr;
    QCheckBox* cbPrecio = nullptr;
    QCheckBox* cbSumarItbisCosto = nullptr;
    QCheckBox* cbPrecioLetras = nullptr;
    QCheckBox* cbCosto = nullptr;
    ui::StringGrid* sgDetalle = nullptr;
    QPushButton* btn1 = nullptr;
    QPushButton* btnLimpiar = nullptr;
    QPushButton* btnimprimir = nullptr;

    // The port or file that receives the commands.
    QString gs_puertocb;
    int tamano() const;
    void setTamano(int indice);

    void editTdo_codigoExit();
    void editnumeroExit();
    void editalm_codigoExit();
    void editsup_codigoExit();
    void btn1Click();
    void btnLimpiarClick();
    void btnimprimirClick();

    // The graphic label of the listed rows; shown in the preview unless a test replaces it.
    std::unique_ptr<report::Report> reporteGrafica();
    static void setMostrarReporte(std::function<void(report::Report&)> mostrar);

  private:
    void FormActivate();
    void FormClose();
    bool sgDetalleSelectCell(int col, int row);
    bool sgDetalleRowDone(int row);
    void llenarArticulo(int row, const db::Row& art);
    void cargarDocumento();
    void cargarAlmacen();
    OpcionesImpresionEtiquetas opciones() const;
    // Rows that take part in a print: (code, number of labels).
    QList<QPair<QString, int>> filasImprimir() const;

    ConfiguracionEtiquetas cfg_;
};
