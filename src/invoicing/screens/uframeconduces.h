#pragma once

// The search criteria of delivery notes and the list of notes they find, shared by the inquiry
// and the dispatch stage screens; and the inquiry itself.

#include <QList>
#include <QWidget>

#include "invoicing/conduces_consulta.h"
#include "platform/db/row.h"
#include "platform/ui/childwindow.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
namespace ui {
class DateEdit;
class StringGrid;
}  // namespace ui

class TFramefiltroconduce : public QWidget {
    Q_OBJECT
  public:
    explicit TFramefiltroconduce(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* edittdo_descripcion = nullptr;
    QLineEdit* editfactura = nullptr;
    ui::DateEdit* Editdfechafactura = nullptr;
    ui::DateEdit* Edithfechafactura = nullptr;
    QLineEdit* Editconduce = nullptr;
    ui::DateEdit* Editdfechaconduce = nullptr;
    ui::DateEdit* Edithfechaconduce = nullptr;
    QLineEdit* editcliente = nullptr;
    QGroupBox* rgEstado = nullptr;
    QCheckBox* cbpendientes = nullptr;
    QPushButton* btnMas = nullptr;
    QWidget* pnlFechas = nullptr;
    QComboBox* cbTipoFecha = nullptr;
    ui::DateEdit* editdfecha = nullptr;
    ui::DateEdit* edithfecha = nullptr;
    QPushButton* btnCerrar = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnEnviar = nullptr;
    QPushButton* btnEntregar = nullptr;

    // The criteria as typed; a date that is no date stops with a message naming it.
    FiltroListaConduces filtro() const;
    FiltroListaConduces::Estado estado() const;
    void setEstado(FiltroListaConduces::Estado e);
    // A stage screen lists only what it still has to do.
    void fijarEstado(FiltroListaConduces::Estado e);

  private:
    QButtonGroup* estados_ = nullptr;
};

class TFrameconduces : public QWidget {
    Q_OBJECT
  public:
    explicit TFrameconduces(QWidget* parent = nullptr);

    TFramefiltroconduce* filtro = nullptr;
    ui::StringGrid* sgConduces = nullptr;
    QWidget* pnlFacturas = nullptr;
    ui::StringGrid* sgFacturas = nullptr;
    ui::StringGrid* sgLineasFactura = nullptr;

    // The invoice criteria first: a list of invoices to choose from; else the notes.
    void btnBuscarClick();
    // The chosen invoice's lines and notes.
    void sgFacturasClick();
    // Back from the invoices to the criteria.
    void ocultarFacturas();
    // The note of the current row; 0 when the list is empty.
    qint64 conduceActual() const;
    const QList<db::Row>& conduces() const { return conduces_; }

  Q_SIGNALS:
    // The current note changed (a click, a new list).
    void conduceElegido();

  private:
    void mostrarConduces(const QList<db::Row>& filas);

    QList<db::Row> conduces_;
    QList<db::Row> facturas_;
    bool aFiltroFactura = false;
};

// "Consulta de Conduces": where every note stands, one note's stage data and lines, and the
// sending or delivery screen for the chosen note.
class TfConsultadeconduces : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TfConsultadeconduces(QWidget* parent = nullptr);
    ~TfConsultadeconduces() override;

    TFrameconduces* Frameconduces = nullptr;
    QGroupBox* pnlDetalle = nullptr;
    ui::StringGrid* sgLineas = nullptr;
    // Read-only stage data of the current note, by the summary's column.
    QList<QPair<QString, QLineEdit*>> detalle;

    void btnBuscarClick();
    void cargarDetalle();
    void abrirEtapa(const QString& clase);
};
