#pragma once

#include "core/screens/ulistadocumentosbase.h"

class TFormaDocumento;

// Base of the document inquiries: the search, list and detail tabs of TFListaDocumentosBase; a
// double-click or Enter on a listed document opens it read-only in its own screen (claseDocumento)
// through AbrirDocumentoMDI. "Limpiar" empties the criteria and the lists.
class TFConsultaDocumentosBase : public TFListaDocumentosBase {
    Q_OBJECT
  public:
    TFConsultaDocumentosBase(const QString& nombreForma, const QString& titulo,
                             const QString& claseDocumento, QWidget* parent = nullptr);

    // Opens the document of the current list row; null for an empty row.
    TFormaDocumento* abrirDocumentoActual();

  protected:
    void dobleClicLista() override { abrirDocumentoActual(); }
    void limpiarBusqueda() override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    QString claseDocumento_;
};
