#pragma once

#include "banks/solicitudcheques.h"
#include "core/screens/uproactualizacionbase.h"

class QLabel;
class QLineEdit;
namespace ui {
class DateEdit;
}

// "Aprobar o Rechazar Solicitudes de Cheques": lists the pending check requests of one bank
// account; "Actualizar" approves the marked ones into pending checks, each in a transaction of
// its own and in list order, "Rechazar" rejects them. The rules are in solicitudcheques.h.
class TFproAprobarSolicitudesCheques : public TFproActualizacionBase {
    Q_OBJECT
  public:
    explicit TFproAprobarSolicitudesCheques(QWidget* parent = nullptr);

    QLineEdit* editban_codigo = nullptr;
    QLineEdit* editbanco = nullptr;
    QLineEdit* editcta_numero = nullptr;
    QLineEdit* editcta_descripcion = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editbat_beneficiario = nullptr;
    QLineEdit* editbat_numerod = nullptr;
    QLineEdit* editbat_numeroh = nullptr;
    ui::DateEdit* editbat_fechad = nullptr;
    ui::DateEdit* editbat_fechah = nullptr;
    QLabel* lblTotal = nullptr;

    void editban_codigoExit();
    void editcta_numeroExit();
    void btnLimpiarClick();
    // The request the request screen handed over: bank, account and both number bounds, and
    // the search at once.
    void abrirSolicitud(const ClaveSolicitudCheque& k);
    // The sum of "Monto Neto" over the marked rows.
    void recalcularTotal();

  protected:
    QList<db::Row> leerPendientes() override;
    QStringList celdasDocumento(const db::Row& fila) override;
    QStringList celdasDetalle(const db::Row& fila) override;
    void dobleClicLista() override;
    void trasBuscar() override;
    void limpiarBusqueda() override { btnLimpiarClick(); }
    bool actualizarDocumento(const QString& tdo, qint64 tri, QString* articulo) override;
    void rechazarDocumentos(const QList<QPair<QString, qint64>>& documentos) override;

  private:
    // The account the list was read from: approval and rejection act on it, whatever the
    // edits say now.
    QString banLista_;
    QString ctaLista_;
    bool traspaso_ = false;
};

// Opens the approval screen on a request (the request screen's "Aprobar").
void AbrirAprobacionSolicitudMDI(const ClaveSolicitudCheque& k);
