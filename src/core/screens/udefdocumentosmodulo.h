#pragma once

#include <QList>
#include <QString>

#include "core/screens/formamaestra.h"
#include "core/tiposdocumentos_reglas.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace ui {
class CodeCombo;
class FieldBinder;
class Fields;
}  // namespace ui

// A check box of a module screen's "Documentos" tab and the values it stores.
struct CasillaTipoDocumento {
    QString titulo;
    QString columna;
    QString marcado = "S";
    QString desmarcado = "N";
};

// What the four module screens that define document types share: the "Documentos" tab with the
// plain-language selector, the counters tab and the module's parameter tab. The screen lists
// only its module's types, sets kind and fixed flags from the selector, refuses duplicate codes
// and protects types that already have documents.
class TFDefDocumentosModulo : public TFormaMaestra {
    Q_OBJECT
  public:
    ModuloDocumentos modulo() const { return modulo_; }

    // Whether the row of the types dataset is one this screen lists.
    bool filaDelModulo(int fila) const;

    // Handlers.
    void cbTipoExit();
    void cbTipoSeleccion(int indice);
    void dbedittdo_codigoExit();
    void btnBuscaDocumentoClick();
    void edittdo_codigoExit();
    void editcat_codigoExit();
    void pcDocumentosChange(int tab);

    db::TableDataset* tbl_tipos_documentos = nullptr;
    db::TableDataset* tblsecuencia_documentos_loc = nullptr;
    db::TableDataset* tblParametros = nullptr;

    QTabWidget* pcDocumentos = nullptr;
    QWidget* pnlTipo = nullptr;  // the type's controls; hidden while no type is shown
    QLineEdit* dbedittdo_codigo = nullptr;
    QLineEdit* dbedittdo_descripcion = nullptr;
    QComboBox* cbTipo = nullptr;  // the selector: a plain list, not bound
    QLineEdit* editcat_codigo = nullptr;
    QLineEdit* editcat_descripcion = nullptr;
    QLineEdit* editncf_codigo = nullptr;
    ui::CodeCombo* cbtdo_formato_impresion = nullptr;
    QPlainTextEdit* memotdo_msg_pie_pagina = nullptr;
    QPushButton* btnBuscaDocumento = nullptr;
    QLineEdit* edittdo_codigo = nullptr;  // the search's code, hidden until asked for
    QLineEdit* edittdo_codigo_secuencia = nullptr;
    ui::DataGrid* dbgSecuencias = nullptr;
    QList<QCheckBox*> casillas;

    // The kind and flags the selector implies, written into the row just before it is posted.
    QString tdo_tipo;
    QString tdo_debito_credito;
    QString tdo_entrada_salida;
    QString tdo_afecta_cxc;

  protected:
    TFDefDocumentosModulo(ModuloDocumentos m, const QString& nombreForma, const QString& titulo,
                          const QString& tablaParametros, QWidget* parent);

    // Builds the tabs; the module's constructor calls it once its own declarations are done.
    void construir(const QList<CasillaTipoDocumento>& casillasTipo);

    // The module's own controls of the "Documentos" tab, after the shared ones.
    virtual void controlesModulo(ui::Fields& f, ui::FieldBinder* b);
    // The "Parámetros" tab over tblParametros.
    virtual QWidget* crearTabParametros(ui::FieldBinder* b) = 0;
    // A type was shown (names beside codes of the module's own controls).
    virtual void tipoMostrado() {}
    // The selector's entry was chosen while the row is in hand.
    virtual void entradaElegida(const EntradaTipoDocumento& e);

  private:
    void declararTipos();
    QWidget* crearTabDocumentos(const QList<CasillaTipoDocumento>& casillasTipo);
    QWidget* crearTabSecuencias();
    void acomodarAlModulo();
    void mostrarTipo(bool hay);
    ClaseTipoDocumento claseActual() const;
    EntradaTipoDocumento entradaPrivada() const;

    ModuloDocumentos modulo_;
    int ultimaFila_ = -1;
};
