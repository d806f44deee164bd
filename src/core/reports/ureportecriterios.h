#pragma once

// Base of the report screens: criteria laid out with the field helpers, option groups (order,
// summary or detail), "Imprimir" and "Limpiar", and the generated report shown in a maximised
// preview. A screen adds its criteria in its constructor and builds its report in
// generarReporte(); tests replace `presentar` to receive the report instead of a window.
//
// Also the parts every listing shares: the standard page header (company, date, time, page,
// title, extra lines, column titles) and detail lines laid out from a table of columns.

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/ui/campos.h"
#include "platform/ui/childwindow.h"

class CriteriosReporte;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace report {
class Band;
class Data;
class Element;
class Report;
}  // namespace report

// One column of a listing: its title in the page header and its value in the detail line.
struct ColumnaReporte {
    QString titulo;   // a "\n" splits it over two lines
    QString campo;    // column of the data; empty leaves the place blank
    double ancho;     // millimetres
    QString formato;  // display format of numbers ("#,0.00"); empty for text
};

// The page header of a listing.
struct EncabezadoReporte {
    QString compania;  // the company line (ObtenerTituloReporte)
    bool destacado = false;  // the location's title flag: title underlined as well as bold
    QString titulo;
    QStringList lineas;  // lines under the title (currency, tax, period); named lblLinea1...
    QList<ColumnaReporte> columnas;
    bool hora = true;  // "Hora:" beside "Fecha:"
};

// The current location's lines of a header: its name, and with `completa` its address, phone
// and fax.
QStringList LineasLocalidad(bool completa);

// Lays the page header out on the report's page-header band.
void ArmarEncabezado(report::Report& r, const EncabezadoReporte& e);
// A letter-size report with the header laid out, named after its title; the caller adds the rest.
std::unique_ptr<report::Report> ListadoCarta(const QString& nombre, const EncabezadoReporte& e);
// A letter-size list: the header, one detail line of the columns per row of the data.
std::unique_ptr<report::Report> ReporteListado(const QString& nombre, const EncabezadoReporte& e,
                                               const report::Data& datos);
// Detail fields of the columns on a band, left to right; numbers align right.
void ArmarColumnas(report::Band& b, const QList<ColumnaReporte>& columnas);
// Left edge and width of the column showing `campo` (totals go under their column).
double PosicionColumna(const QList<ColumnaReporte>& columnas, const QString& campo);
double AnchoColumna(const QList<ColumnaReporte>& columnas, const QString& campo);
// Runs a report's query and keeps its rows as the report's table, each as the engine hands it
// over (no other copy of the result is made); with none, throws db::Error with `sinFilas`.
report::Data DatosReporte(CriteriosReporte& q, const QString& sinFilas);
// A sum of the column under it on a footer band, reset with the group (empty: the report).
report::Element& TotalColumna(report::Band& b, const QList<ColumnaReporte>& columnas,
                              const QString& campo, const QString& formato,
                              const QString& grupo = {});

class TFRepCriterios : public ui::ChildWindow {
    Q_OBJECT
  public:
    TFRepCriterios(const QString& formName, const QString& caption, QWidget* parent = nullptr);
    ~TFRepCriterios() override;

    void btnImprimirClick();
    // Empties the criteria and puts the presets back; a screen may clear less.
    virtual void btnLimpiarClick();

    // The report of the last print; null before the first.
    report::Report* ppReporte() const { return reporte_.get(); }
    // Shows the report: the maximised preview. Tests look at the report instead.
    std::function<void(report::Report&)> presentar;

    // A group of choices (radio buttons) under the criteria, with the one chosen at start and
    // after "Limpiar". The group box is named `nombre`; its buttons rb + the item's text.
    // With `columnas` above 0 the buttons wrap after that many (a long list stays narrow).
    QGroupBox* opciones(const QString& nombre, const QString& titulo, const QStringList& items,
                        int inicial = 0, int columnas = 0);
    // The chosen item of a group; -1 for an unknown group or none chosen. An item that is not
    // in the group (-1) leaves nothing chosen.
    int opcion(const QString& nombre) const;
    void setOpcion(const QString& nombre, int item);

    // Leaving the currency criterion (criterioMoneda): its name and symbol, or for an unknown
    // code "Esta moneda no existe.!" with the focus back on it.
    void editmon_codigoExit();

    QPushButton* btnImprimir = nullptr;
    QPushButton* btnLimpiar = nullptr;

  protected:
    // The criteria's rows.
    ui::Fields& campos() { return *campos_; }
    // Lays the report out from the criteria; throws db::Error with the user's message when
    // there is nothing to print.
    virtual std::unique_ptr<report::Report> generarReporte() = 0;
    // A button of the screen's own beside "Imprimir" and "Limpiar".
    QPushButton* boton(const QString& texto, const QString& nombre);
    // The screen's presets (dates, location, division ...), put back by "Limpiar" after the
    // edits are emptied, the choice groups and check boxes returned to their defaults. A screen
    // applies them itself where it starts with them.
    virtual void valoresIniciales() {}
    // "Limpiar" runs each time the screen becomes the active window.
    void limpiarAlActivar();
    // The standard page header for this screen: company line and title style of the current
    // location.
    EncabezadoReporte encabezado(const QString& titulo) const;
    // A typed date criterion: blank is no bound; a text that is no date stops the print
    // (with `nombre`, naming the field in the message).
    static QDate fechaCriterio(const ui::DateEdit* e);
    static QDate fechaCriterio(const ui::DateEdit* e, const QString& nombre);
    // A date the print cannot go without: as above, and a blank one stops the print with
    // `mensaje`, the cursor on the field.
    static QDate fechaRequerida(ui::DateEdit* e, const QString& nombre, const QString& mensaje);
    // The period line of a listing, "Desde el<sep>date  Hasta el<sep>date", each bound only when
    // typed.
    static QString lineaPeriodo(const ui::DateEdit* desde, const ui::DateEdit* hasta,
                                const QString& separador);

    // A code criterion (upper case, lookup key) and, with `nombre`, its read-only name beside it,
    // looked up as the code is left and emptied with a blank code.
    QLineEdit* codigoCriterio(const QString& titulo, const QString& objeto, int ancho = 60);
    QLineEdit* codigoCriterio(const QString& titulo, const QString& objeto, QLineEdit*& nombre,
                              const QString& objetoNombre,
                              std::function<QString(const QString&)> buscar, int ancho = 60,
                              int anchoNombre = 260);
    // The location criterion: a location the user may not see takes the focus back.
    QLineEdit* criterioLocalidad(QLineEdit*& nombre);
    // Puts the working location and its name in a location criterion.
    static void localidadDeTrabajo(QLineEdit* codigo, QLineEdit* nombre);
    // "Cliente" (editclt_codigo) with its name beside it (editcliente): the customer's name while
    // a code is typed; without a code the name stays editable, a buyer's name to look for.
    QLineEdit* criterioClienteNombre(QLineEdit*& nombre);
    // The province (editpro_codigo, titled `tituloProvincia`) and "Sector" (editsec_codigo), each
    // with its name beside it (editprovincia, editsector). The province typed filters the sector
    // look-up dialog; with `sectorConProvincia` a sector is named only under a typed province.
    void criterioProvinciaSector(const QString& tituloProvincia, QLineEdit*& provincia,
                                 QLineEdit*& nombreProvincia, QLineEdit*& sector,
                                 QLineEdit*& nombreSector, bool sectorConProvincia = false);
    // The currency criterion "Moneda" (editmon_codigo) with its read-only name and symbol
    // beside it, filled as it is left (editmon_codigoExit).
    QLineEdit* criterioMoneda(QLineEdit*& descripcion, const QString& objetoDescripcion,
                              QLineEdit*& simbolo, const QString& objetoSimbolo);
    // The code of the currency criterion, trimmed: spaces alone are no currency.
    QString monedaCriterio() const;
    // A check box of the criteria, ticked at start when `marcada`; "Limpiar" puts that back.
    QCheckBox* casilla(const QString& titulo, const QString& objeto, bool marcada);
    // The same, beside the last control of the row in hand instead of on a row of its own.
    QCheckBox* casillaAlLado(const QString& titulo, const QString& objeto, bool marcada);

    // The head of a document listing: "Tipo Documento" with the type's name, the number range
    // edit<numero>d/h and the date range edit<fecha>d/h.
    void criteriosDocumento(const QString& numero, const QString& fecha, QLineEdit*& tipo,
                            QLineEdit*& nombreTipo, QLineEdit*& numeroDesde,
                            QLineEdit*& numeroHasta, ui::DateEdit*& fechaDesde,
                            ui::DateEdit*& fechaHasta,
                            const QString& objetoNombreTipo = "edittdo_descripcion");

  private:
    std::unique_ptr<ui::Fields> campos_;
    QHBoxLayout* filaOpciones_ = nullptr;
    QHBoxLayout* filaBotones_ = nullptr;
    struct Grupo {
        QButtonGroup* botones;
        int inicial;
    };
    QHash<QString, Grupo> grupos_;
    QList<QPair<QCheckBox*, bool>> casillas_;
    QLineEdit* moneda_ = nullptr;
    QLineEdit* monedaDescripcion_ = nullptr;
    QLineEdit* monedaSimbolo_ = nullptr;
    std::unique_ptr<report::Report> reporte_;
};
