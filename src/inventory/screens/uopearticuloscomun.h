#pragma once

#include "inventory/articulos_reglas.h"
#include "inventory/screens/formaarticulo.h"

class QLineEdit;
class QTabWidget;

// "Mantenimiento de Artículos y/o Productos (MultiEmpresa)": one article catalogue for every
// company. An article saved here is written, with the same code and values, into every other
// company in the same transaction; new codes come from the installation-wide counter. The
// article's serial numbers are on the tab "Dimensiones". The rules live in articulos_reglas.
class TFOpeArticulosComun : public TFormaArticulo {
    Q_OBJECT
  public:
    explicit TFOpeArticulosComun(QWidget* parent = nullptr);
    ~TFOpeArticulosComun() override;

    // Loads the article of the company and code (any inventory type); whether it exists.
    bool OpenArticulo(const QString& cia_codigo, const QString& art_codigo);

    db::TableDataset* qrySeries = nullptr;
    QTabWidget* pcArticulos = nullptr;
    QLineEdit* editsup_nombre = nullptr;
    ui::DataGrid* dbgSeries = nullptr;

    void pcArticulosChange(int tab);

  protected:
    bool abrirArticulo(const QString& art_codigo) override;
    bool existeArticulo(const QString& art_codigo) override;
    void articuloMostrado() override;
    void subLineaEncontrada() override;

  private:
    QWidget* crearGenerales();
    QWidget* crearOtras();
};
