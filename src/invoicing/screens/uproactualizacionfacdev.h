#pragma once

#include "core/screens/uproactualizacionbase.h"

class QLineEdit;
namespace ui {
class DateEdit;
}

// "Actualización de Factura(s)" / "Actualización de Devolucion(es)": posts or annuls the pending
// invoices or sales returns of the working location. The menu entry sets the mode
// (gs_modo_fac_dev "F" or "D"); the kind of the type typed decides what is searched and done.
class TFproActualizacionFacDev : public TFproActualizacionBase {
    Q_OBJECT
  public:
    explicit TFproActualizacionFacDev(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    QLineEdit* editfad_codigod = nullptr;
    QLineEdit* editfad_codigoh = nullptr;
    ui::DateEdit* editFAD_Fechad = nullptr;
    ui::DateEdit* editFAD_fechah = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editAlmacen = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editCliente = nullptr;
    QLineEdit* editcan_codigo = nullptr;
    QLineEdit* editcan_descripcion = nullptr;

    void edittdo_codigoExit();
    void editalm_codigoExit();
    void editclt_codigoExit();
    void editfad_codigodExit();
    void editcan_codigoExit();

  protected:
    QList<db::Row> leerPendientes() override;
    QStringList celdasDocumento(const db::Row& fila) override;
    QStringList celdasDetalle(const db::Row& fila) override;
    bool actualizarDocumento(const QString& tdo, qint64 numero, QString* articulo) override;
    void rechazarDocumentos(const QList<QPair<QString, qint64>>& documentos) override;
    QString verificarActualizacion() override;
    QString verificarRechazo() override;

  private:
    bool esFactura() const;
};
