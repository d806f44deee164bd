#pragma once

#include "platform/ui/ventanamaestra.h"

// Base of the core's and the modules' master-data screens: ui::MasterWindow on the data
// module's connection, with the current company's filter and the active-form name.
//
//   TFDefVendedores::TFDefVendedores() : TFormaMaestra("FdefVendedores", "Vendedores")
//   {
//       auto* t = tablaCompania("vendedores", {"cia_codigo", "ven_codigo"});
//       t->setDefault("ven_estado", "A");
//       t->field("ven_codigo", db::FieldKind::Text, 4).asUpper();
//       t->field("ven_comision", db::FieldKind::Number);
//       auto* g = addGrid(t, "DBGrid1", {{"ven_codigo", "Código", 60}, ...});
//       ...
//   }
class TFormaMaestra : public ui::MasterWindow {
    Q_OBJECT
  public:
    TFormaMaestra(const QString& nombreForma, const QString& titulo, QWidget* parent = nullptr);

  protected:
    // A table of the database, opened when the screen is first shown.
    db::TableDataset* tabla(const QString& nombre, const QStringList& clave);
    // The same, only the rows of the current company (cia_codigo = gs_cia_codigo, taken when
    // the screen is created); new rows take the company.
    db::TableDataset* tablaCompania(const QString& nombre, const QStringList& clave);
    // gs_forma_activa holds this name while the screen is the one in use, and is cleared when
    // it closes.
    void setFormaActiva(const QString& nombre) { formaActiva_ = nombre; }

  private:
    QString formaActiva_;
};
