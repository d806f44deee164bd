#pragma once

#include <functional>

#include "core/screens/formamaestra.h"
#include "customers/clientes_reglas.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class Tframedocumentos;
namespace report {
class Report;
}
namespace ui {
class CodeCombo;
class CodigoDescripcion;
}  // namespace ui

// "Clientes": one customer of the working company at a time (found by code), with its personal
// and commercial references, guarantor, spouse and employment records on pages, its attached
// documents and its printed sheet. Record actions go through the shared navigator; the rules
// live in clientes_reglas.
class TFdefClientes : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFdefClientes(QWidget* parent = nullptr);
    ~TFdefClientes() override;

    // Shows the customer of that code; whether it exists.
    bool getCliente(const QString& clt_codigo);

    db::TableDataset* qryClientes = nullptr;
    db::TableDataset* qryReferencias = nullptr;
    db::TableDataset* qryComerciales = nullptr;
    db::TableDataset* qryFiadores = nullptr;
    db::TableDataset* qryTrabajos = nullptr;
    db::TableDataset* qryConyuge = nullptr;

    QWidget* pnlCliente = nullptr;
    QTabWidget* pcClientes = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editBuscar = nullptr;
    QPushButton* btnBuscar = nullptr;
    QLineEdit* editclt_nombres = nullptr;
    QLineEdit* editclt_apellidos = nullptr;
    QLineEdit* editclt_cedula = nullptr;
    QLineEdit* editclt_rnc = nullptr;
    ui::CodigoDescripcion* localidad = nullptr;
    ui::CodigoDescripcion* provincia = nullptr;
    ui::CodigoDescripcion* sector = nullptr;
    ui::CodigoDescripcion* tipoCliente = nullptr;
    ui::CodigoDescripcion* vendedor = nullptr;
    ui::CodigoDescripcion* cobrador = nullptr;
    ui::CodigoDescripcion* grupo = nullptr;
    ui::CodigoDescripcion* verificador = nullptr;
    ui::CodigoDescripcion* condicionPago = nullptr;
    ui::CodigoDescripcion* status = nullptr;
    ui::CodigoDescripcion* clienteReferencia = nullptr;
    ui::CodeCombo* cmbPais = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnSolicitud = nullptr;
    QPushButton* btnDocumentos = nullptr;
    QCheckBox* chkAutorizacion = nullptr;
    ui::DataGrid* dbgReferencias = nullptr;
    ui::DataGrid* dbgComerciales = nullptr;
    ui::DataGrid* dbgTrabajos = nullptr;
    Tframedocumentos* frameDocumentos = nullptr;

    // What shows the printed sheet (the preview; tests keep the report instead).
    std::function<void(report::Report&)> presentar;

    void editBuscarExit();
    void editclt_rncExit();
    void editclt_cedulaExit();
    void editstc_codigoExit();
    void btnSolicitudClick();
    void btnDocumentosClick();
    void btnImprimirClick();
    void pcClientesChange(int tab);

  private:
    QWidget* crearCabecera();
    QWidget* crearGenerales();
    QWidget* crearOtras();
    QWidget* crearCodeudor();
    QWidget* crearConyuge();
    void crearHijos();
    void clienteMostrado();
    void estadoCambiado();
    void activar();
    bool hayCliente() const;
    QString codigoActual() const;
    QString codigoGuardado() const;

    DerechosCliente derechos_;
    QString modo_;
};
