#pragma once

#include "core/formamaestra.h"
#include "inventory/articulos_reglas.h"

class QLineEdit;
class QTabWidget;
namespace ui {
class CodigoDescripcion;
}

// "Mantenimiento de Artículos y/o Productos (MultiEmpresa)": one article catalogue for every
// company. An article saved here is written, with the same code and values, into every other
// company in the same transaction; new codes come from the installation-wide counter. The
// article's serial numbers are on the tab "Dimensiones". The rules live in articulos_reglas.
class TFOpeArticulosComun : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFOpeArticulosComun(QWidget* parent = nullptr);
    ~TFOpeArticulosComun() override;

    // Loads the article of the company and code (any inventory type); whether it exists.
    bool OpenArticulo(const QString& cia_codigo, const QString& art_codigo);

    db::TableDataset* qryArticulos = nullptr;
    db::TableDataset* qrySeries = nullptr;
    QTabWidget* pcArticulos = nullptr;
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editart_descripcion = nullptr;
    QLineEdit* editsup_nombre = nullptr;
    ui::CodigoDescripcion* linea = nullptr;
    ui::CodigoDescripcion* sublinea = nullptr;
    ui::CodigoDescripcion* marca = nullptr;
    ui::DataGrid* dbgSeries = nullptr;

    void pcArticulosChange(int tab);

  private:
    void articuloMostrado();
    void activar();
    bool codigoEditable() const;
    QWidget* crearGenerales();
    QWidget* crearOtras();
    QString modo_;
    bool mostrando_ = false;
};
