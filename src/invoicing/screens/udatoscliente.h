#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;

// "Datos del Cliente": the name, nickname, telephone, identity or tax number, address and
// description of a buyer without a customer record, or the data printed on an invoice. Opens with
// what the open invoice shows; the caller reads the six edits after "Aceptar". One instance per
// use.
// The buyer's data of the invoice open now, as the dialog opens with them.
struct DatosClienteAbierto {
    QString nombres, apodo, telefono, cedula, direccion, descripcion;
};

class TFDatosCliente : public QDialog {
    Q_OBJECT
  public:
    // A blank caption keeps "Datos del Cliente".
    explicit TFDatosCliente(QWidget* parent = nullptr, const QString& titulo = QString());

    QLineEdit* editclt_nombres = nullptr;
    QLineEdit* editclt_apodo = nullptr;
    QLineEdit* editclt_telefono = nullptr;
    QLineEdit* editclt_cedula = nullptr;
    QLineEdit* editclt_direccion = nullptr;
    QLineEdit* editclt_descripcion = nullptr;

    // Checks the number as it is left; throws to keep the focus there.
    void editclt_cedulaExit();
    // "Aceptar": the number is checked once more, the focus may never have left it.
    void accept() override;

    // Set by the invoice form: the data of the invoice open now; nullopt while none is open.
    static std::function<std::optional<DatosClienteAbierto>()>& datosAbiertos();

  private:
    void FormActivate();
    QString verificada_;  // the number that last passed, not asked about twice
};
