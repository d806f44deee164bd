#pragma once

// Letters and other external documents: "Definicion de Documentos Externos" registers the RTF
// templates and the "@" variables; "Impresión de Cartas/Documentos" prints a template filled
// from an invoice, its receivable instalments and its lines. Rules in cartas_reglas.

#include <QList>
#include <functional>

#include "core/screens/formamaestra.h"
#include "platform/db/row.h"
#include "platform/ui/childwindow.h"

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
namespace report {
class Report;
}
namespace ui {
class DataGrid;
class DateEdit;
}  // namespace ui

class Tfdocumentosexternos : public TFormaMaestra {
  public:
    explicit Tfdocumentosexternos(QWidget* parent = nullptr);

    db::TableDataset* tblDocumentos = nullptr;
    db::TableDataset* tblVariables = nullptr;
    ui::DataGrid* gridDocumentos = nullptr;
    ui::DataGrid* gridVariables = nullptr;
    QTabWidget* paginas = nullptr;
};

class TFRepCartas : public ui::ChildWindow {
  public:
    explicit TFRepCartas(QWidget* parent = nullptr);

    void editTdo_codigoExit();
    void editFac_codigoExit();
    void editMontoExit();
    void btnImprimirClick();
    void btnLimpiarClick();

    // Shows the letter (the preview, from which it prints or goes to PDF); tests take it.
    std::function<void(report::Report&)> presentar;

    QLineEdit* editTdo_codigo = nullptr;
    QLineEdit* editTdo_descripcion = nullptr;
    QLineEdit* editFac_codigo = nullptr;
    QLineEdit* editClt_codigo = nullptr;
    QLineEdit* editNombreCliente = nullptr;
    QLineEdit* editMonto = nullptr;
    ui::DateEdit* editFecha = nullptr;
    QButtonGroup* rgDocumentos = nullptr;
    QPlainTextEdit* memoComentario = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnLimpiar = nullptr;

  private:
    QList<db::Row> documentos_;  // read once, when the window opens
    QString gsArticulos;
};
