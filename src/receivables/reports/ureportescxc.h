/*
 * Declares the criteria windows and the base class they share. A window's constructor creates the
 * controls its report needs, and the members here give access to them by name. When a report is
 * asked for, generarReporte turns their contents into a finished report and hands its ownership to
 * the caller. Clearing goes through btnLimpiarClick, which empties the controls and then calls
 * valoresIniciales, so a window with defaults of its own overrides the latter.
 */
#pragma once

// The receivable report screens: receipts applied to documents, collectors' commissions, the
// customer, collector and province lists, the review of receivable invoices, the balance by
// invoice, the transactions review and the amounts owed to customers.

#include "core/reports/ureportecriterios.h"
#include "receivables/reportescxc.h"

// Forward declarations are enough because the members are plain pointers. A source that calls
// anything on these controls has to include their headers itself.
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
namespace ui {
class DateEdit;
}  // namespace ui

// The receivable listings whose "Limpiar" empties the edits and keeps the choices, and that
// run it each time they become the active window.
class TFRepCriteriosCxc : public TFRepCriterios {
    Q_OBJECT
  public:
    // alActivar decides whether the window clears itself on becoming active; the name and caption
    // go on to the general criteria class.
    TFRepCriteriosCxc(const QString& formName, const QString& caption, bool alActivar,
                      QWidget* parent);
    void btnLimpiarClick() override;

    // The document criteria (present only where the screen has them).
    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* edittdo_descripcion = nullptr;
    // Lower and upper end of the number range. Create both or neither, as criterioDocumentos
    // checks only the lower one before reading the two; the date pair has the same rule.
    QLineEdit* editcxc_codigod = nullptr;
    QLineEdit* editcxc_codigoh = nullptr;
    ui::DateEdit* editcxc_fechad = nullptr;
    ui::DateEdit* editcxc_fechah = nullptr;
    // Customer and locality are not created by documentos. Each screen that wants them creates
    // them in its constructor, and while they are null criterioDocumentos skips them.
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editcliente = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;

  protected:
    // Call it from the constructor, before valoresIniciales, or the dates will not exist yet when
    // they are to be set to today.
    void documentos();
    // Reads only the members of this base class. Criteria a screen adds, such as a collector or a
    // group, have to be read in its own generarReporte.
    CriterioDocumentosCxc criterioDocumentos() const;
    // Both dates to today.
    void fechasHoy();
    // A code criterion with its name beside it.
    QLineEdit* codigoNombre(const QString& titulo, const QString& columna, QLineEdit*& nombre,
                            std::function<QString(const QString&)> buscar);
    // "Desde el<sep>date", "  Hasta el<sep>date", each when typed.
    QString periodo(const QString& separador, const QString& entre = "  ") const;
};

class TFCxcRepTransacciones : public TFRepCriteriosCxc {
    Q_OBJECT
  public:
    explicit TFCxcRepTransacciones(QWidget* parent = nullptr);
    QCheckBox* cbSoloIngresos = nullptr;
    QCheckBox* cbBalance = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    // Puts back the working locality and today's dates, both when the window is built and after
    // each clearing.
    void valoresIniciales() override;
};

class TFRepComisionCobradores : public TFRepCriteriosCxc {
    Q_OBJECT
  public:
    explicit TFRepComisionCobradores(QWidget* parent = nullptr);
    // Takes the place of editloc_codigo, which stays null on this screen. Its text goes to the
    // query whole, line breaks included.
    QPlainTextEdit* mmoLocalidad = nullptr;
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editcob_nombre = nullptr;
    QLineEdit* editstc_codigo = nullptr;
    QLineEdit* editstc_descripcion = nullptr;
    QLineEdit* editcgr_codigo = nullptr;
    QLineEdit* editcgr_descripcion = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};

// Has no document criteria and no defaults of its own; it uses the inherited customer edits and
// adds status and group.
class TFCxcRepClientes : public TFRepCriteriosCxc {
    Q_OBJECT
  public:
    explicit TFCxcRepClientes(QWidget* parent = nullptr);
    QLineEdit* editstc_codigo = nullptr;
    QLineEdit* editstc_descripcion = nullptr;
    QLineEdit* editcgr_codigo = nullptr;
    QLineEdit* editcgr_descripcion = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

class TFCxcRepCobradores : public TFRepCriteriosCxc {
    Q_OBJECT
  public:
    explicit TFCxcRepCobradores(QWidget* parent = nullptr);
    // The range has its own edits because the shared members offer one code per criterion and no
    // range of collectors.
    QLineEdit* edidcob_codigo = nullptr;
    QLineEdit* edidcob_nombre = nullptr;
    QLineEdit* edihcob_codigo = nullptr;
    QLineEdit* edihcob_nombre = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

class TFCxcRepProvinciasSectores : public TFRepCriteriosCxc {
    Q_OBJECT
  public:
    explicit TFCxcRepProvinciasSectores(QWidget* parent = nullptr);
    // Province range, lower and upper end, each code with its description beside it.
    QLineEdit* edidpro_codigo = nullptr;
    QLineEdit* edidpro_descripcion = nullptr;
    QLineEdit* edihpro_codigo = nullptr;
    QLineEdit* edihpro_descripcion = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

// Adds no controls of its own, so its criteria live in the inherited members; what sets it apart
// is its report and its initial values.
class TFcxcproRevisionFacturas : public TFRepCriteriosCxc {
    Q_OBJECT
  public:
    explicit TFcxcproRevisionFacturas(QWidget* parent = nullptr);

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};

class TFRepcxcbalanceFactura : public TFRepCriteriosCxc {
    Q_OBJECT
  public:
    explicit TFRepcxcbalanceFactura(QWidget* parent = nullptr);
    ui::DateEdit* editdfecha = nullptr;
    // fechasHoy does not touch this date or editdfecha, as it knows only the inherited pair.
    ui::DateEdit* editcxc_fecha_corte = nullptr;
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editcob_nombre = nullptr;
    QLineEdit* editstc_codigo = nullptr;
    QLineEdit* editstc_descripcion = nullptr;
    QLineEdit* editpro_codigo = nullptr;
    QLineEdit* editprovincia = nullptr;
    QLineEdit* editsec_codigo = nullptr;
    QLineEdit* editsector = nullptr;
    QLineEdit* editcgr_codigo = nullptr;
    QLineEdit* editcgr_descripcion = nullptr;
    // Replaces the shared clearing, so the base version and its call to valoresIniciales run only
    // if this override calls them.
    void btnLimpiarClick() override;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

class TFCxcproRevisarTransacciones : public TFRepCriteriosCxc {
    Q_OBJECT
  public:
    explicit TFCxcproRevisarTransacciones(QWidget* parent = nullptr);
    QCheckBox* cbIncremental = nullptr;
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editcob_nombre = nullptr;
    QLineEdit* editven_codigo = nullptr;
    QLineEdit* editven_nombre = nullptr;
    QLineEdit* editpro_codigo = nullptr;
    QLineEdit* editprovincia = nullptr;
    QLineEdit* editsec_codigo = nullptr;
    QLineEdit* editsector = nullptr;
    QLineEdit* editcgr_codigo = nullptr;
    QLineEdit* editcgr_descripcion = nullptr;
    // criterioDocumentos does not read this memo; its text has to be added to the filter
    // separately.
    QPlainTextEdit* mmoLocalidad = nullptr;
    QCheckBox* cbIncluirNCF = nullptr;
    QCheckBox* cbSoloRecMora = nullptr;
    QCheckBox* cbResumidoLocalidad = nullptr;
    QCheckBox* cbSoloIngresos = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    // Reached through the shared btnLimpiarClick, since this class does not replace the clearing
    // itself.
    void valoresIniciales() override;
};

class TFRepCuentasporPagarClientes : public TFRepCriteriosCxc {
    Q_OBJECT
  public:
    explicit TFRepCuentasporPagarClientes(QWidget* parent = nullptr);
    // Currency is not part of the shared document criterion, so this code has to be read by the
    // screen's own generarReporte.
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmon_descripcion = nullptr;
    QCheckBox* cbBalance = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
