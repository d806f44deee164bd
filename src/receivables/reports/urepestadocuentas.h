#pragma once

// "Reporte de Estado de Cuentas": each customer's receivable invoices by instalment with the
// lines applied to them, the running balances and the balance at the cut-off, optionally with
// the late interest at that date; one customer per page run.

#include "receivables/reports/ureportescxc.h"

class QCheckBox;

class TFcxcrepestadocuentas : public TFRepCriteriosCxc {
    Q_OBJECT
  public:
    explicit TFcxcrepestadocuentas(QWidget* parent = nullptr);

    // The customer handed over by another screen (the advanced inquiry): it becomes the customer
    // criterion with its name. Taken once; nothing global is left behind.
    void recibirCliente(const QString& clt);

    QCheckBox* cbpendiente = nullptr;
    QCheckBox* cbMora = nullptr;
    // The workstation's today (a blank "Hasta Fecha" is taken as today); tests move it.
    QDate hoy;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

class QProgressBar;

// "Reporte de Estado de Cuentas por Factura": each invoice with the documents applied to it and
// the running balance, by collector (page numbers restart) and customer.
class TfcxcRepEstadocuentasFactura : public TFRepCriteriosCxc {
    Q_OBJECT
  public:
    explicit TfcxcRepEstadocuentasFactura(QWidget* parent = nullptr);
    void recibirCliente(const QString& clt);

    QLineEdit* editcgr_codigo = nullptr;
    QLineEdit* editcgr_descripcion = nullptr;
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editcob_nombre = nullptr;
    QLineEdit* editpro_codigo = nullptr;
    QLineEdit* editprovincia = nullptr;
    QLineEdit* editsec_codigo = nullptr;
    QLineEdit* editsector = nullptr;
    QLineEdit* edittcl_codigo = nullptr;
    QLineEdit* edittcl_descripcion = nullptr;
    QLineEdit* editstc_codigo = nullptr;
    QLineEdit* editstc_descripcion = nullptr;
    QCheckBox* cbpendiente = nullptr;
    QProgressBar* pbProgreso = nullptr;
    QDate hoy;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

// "Cuentas por cobrar: Balance por Cliente": the open debit rows per collector and customer with
// the overdue split at the cut-off ("Detalle"), or the balance per collector ("Resumen").
class TFRepcxcbalancecliente : public TFRepCriteriosCxc {
    Q_OBJECT
  public:
    explicit TFRepcxcbalancecliente(QWidget* parent = nullptr);
    void btnLimpiarClick() override;

    ui::DateEdit* editdfecha = nullptr;
    ui::DateEdit* editcxc_fecha_corte = nullptr;
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editcob_nombre = nullptr;
    QLineEdit* editcgr_codigo = nullptr;
    QLineEdit* editcgr_descripcion = nullptr;
    QLineEdit* editpro_codigo = nullptr;
    QLineEdit* editprovincia = nullptr;
    QLineEdit* editsec_codigo = nullptr;
    QLineEdit* editsector = nullptr;
    QCheckBox* cbNoVencido = nullptr;
    QCheckBox* chkProductos = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
