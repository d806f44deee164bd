#pragma once

#include "core/screens/uproactualizacionbase.h"
#include "inventory/posteoinventario.h"

class QLineEdit;
namespace ui {
class DateEdit;
}

// "Actualización Compras": posts or annuls the pending purchases of the working company and
// location. The rules live in posteocompras.
class TFproActualizacionCompras : public TFproActualizacionBase {
    Q_OBJECT
  public:
    explicit TFproActualizacionCompras(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    QLineEdit* edittri_codigod = nullptr;
    QLineEdit* edittri_codigoh = nullptr;
    ui::DateEdit* edittri_Fechad = nullptr;
    ui::DateEdit* edittri_fechah = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editAlmacen = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editSuplidor = nullptr;

    void edittdo_codigoExit();

  protected:
    TFproActualizacionCompras(const QString& nombreForma, const QString& titulo,
                              const QString& nombreRegistro, QWidget* parent);
    // The search fields as the posting rules take them.
    CriterioMovimientos criterioPantalla() const;
    QList<db::Row> leerPendientes() override;
    QStringList celdasDocumento(const db::Row& fila) override;
    QStringList celdasDetalle(const db::Row& fila) override;
    bool actualizarDocumento(const QString& tdo, qint64 tri, QString* articulo) override;
    void rechazarDocumentos(const QList<QPair<QString, qint64>>& documentos) override;

    // The rows found, or the stop at a warehouse of another location when none was found.
    QList<db::Row> conAviso(const QList<db::Row>& filas);
    void trasBuscar() override;

    bool tipoCompra_ = true;  // the type field takes purchase types
    QString aviso_;           // why the last search stopped early
};

// "DES-Actualización Compras": takes posted purchases back to pending, one type and number at a
// time.
class TFproDesActualizacionCompras : public TFproActualizacionCompras {
    Q_OBJECT
  public:
    explicit TFproDesActualizacionCompras(QWidget* parent = nullptr);

  protected:
    QList<db::Row> leerPendientes() override;
    bool actualizarDocumento(const QString& tdo, qint64 tri, QString* articulo) override;
    void rechazarDocumentos(const QList<QPair<QString, qint64>>&) override {}

  private:
};

// "Actualización Devoluciones de Compras": posts or annuls the pending purchase returns (the
// rules live in posteocompras).
class TFproActualizacionDevolucionesCompras : public TFproActualizacionCompras {
    Q_OBJECT
  public:
    explicit TFproActualizacionDevolucionesCompras(QWidget* parent = nullptr);

  protected:
    void tipoExit();
    QList<db::Row> leerPendientes() override;
    bool actualizarDocumento(const QString& tdo, qint64 tri, QString* articulo) override;
    void rechazarDocumentos(const QList<QPair<QString, qint64>>& documentos) override;
};
