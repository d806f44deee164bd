/*
 * Declares a form that keeps one master dataset and two details, along with the controls that show
 * them. The private builders create the controls once, during construction; before that the
 * pointers are null.
 */
#pragma once

#include <QList>

#include "core/screens/formamaestra.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace ui {
class CodeCombo;
}

// "Definición de Tipos de Documentos": every column of every document type of the company,
// with the type's counters per location and its users.
class TFDefTiposDocumentos : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFDefTiposDocumentos(QWidget* parent = nullptr);

    void editcat_codigoExit();
    void editncf_codigoExit();
    void pcTiposChange(int tab);

    // The first dataset is the master; the counters and the users are linked to its current row.
    db::TableDataset* tbl_tipos_documentos = nullptr;
    db::TableDataset* tblsecuencia_documentos_loc = nullptr;
    db::TableDataset* tblusuarios_tipos_documentos = nullptr;

    QTabWidget* pcTipos = nullptr;
    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* edittdo_descripcion = nullptr;
    ui::CodeCombo* cbtdo_tipo = nullptr;
    ui::CodeCombo* cbtdo_debito_credito = nullptr;
    ui::CodeCombo* cbtdo_entrada_salida = nullptr;
    ui::CodeCombo* cbtdo_ediario_banco = nullptr;
    ui::CodeCombo* cbtdo_formato_impresion = nullptr;
    QLineEdit* editcat_codigo = nullptr;
    QLineEdit* editcat_descripcion = nullptr;
    QLineEdit* editncf_codigo = nullptr;
    QLineEdit* edittdo_formato = nullptr;
    QPlainTextEdit* memotdo_msg_pie_pagina = nullptr;
    QPlainTextEdit* memotdo_comentario = nullptr;
    // Holds the flag check boxes in the order in which they were laid out; each one's object name
    // is "chk" followed by its column.
    QList<QCheckBox*> casillas;
    ui::DataGrid* dbgSecuencias = nullptr;
    ui::DataGrid* dbgUsuarios = nullptr;

  private:
    // Each builder returns a page without a parent, which the tab widget takes over when it is
    // added.
    QWidget* crearTabGenerales();
    QWidget* crearTabSecuencias();
    QWidget* crearTabUsuarios();
};
