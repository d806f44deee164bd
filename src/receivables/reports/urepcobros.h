#pragma once

// The collection report screens: aging by collector and the collectors' visit lists, the
// collection officers' commission, the credit portfolio, the aging across companies (a
// workbook), the aging of collections, settled customers, customers without payments, overdue
// instalments by instalment code and by days, receipts by payment form, applied advances and
// receipts across companies (a workbook). The preview they open offers its own print, export
// and e-mail actions.

#include "receivables/cobros_reportes.h"
#include "receivables/reports/ureportescxc.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
namespace ui {
class DateEdit;
}  // namespace ui

class TFRepAntiguedadSaldosCobradores : public TFRepCriteriosCxc {
    Q_OBJECT
  public:
    explicit TFRepAntiguedadSaldosCobradores(QWidget* parent = nullptr);
    ui::DateEdit* editcxc_fecha_corte = nullptr;
    QPlainTextEdit* mmoLocalidad = nullptr;
    QPlainTextEdit* mmoCobrador = nullptr;
    QLineEdit* editstc_codigo = nullptr;
    QLineEdit* editstatus = nullptr;
    QLineEdit* editcgr_codigo = nullptr;
    QLineEdit* editgrupo = nullptr;
    QCheckBox* cbnovencido = nullptr;
    QCheckBox* cbCargos = nullptr;
    QDate hoy;  // the workstation's today; tests move it

    // Today's date in the cut-off; the customer emptied.
    void btnLimpiarClick() override;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

// The visit list by collector and payment day; with `porSector` by province and sector too.
class TFRepcxccobrador2 : public TFRepCriteriosCxc {
    Q_OBJECT
  public:
    explicit TFRepcxccobrador2(QWidget* parent = nullptr)
        : TFRepcxccobrador2("FRepcxccobrador2", "CxC por Cobrador(grande)", false, parent)
    {
    }
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editcobrador = nullptr;
    ui::DateEdit* editcxc_fecha_corte = nullptr;
    QLineEdit* editpro_codigo = nullptr;
    QLineEdit* editprovincia = nullptr;
    QLineEdit* editsec_codigo = nullptr;
    QLineEdit* editsector = nullptr;
    QCheckBox* cbgrupos = nullptr;

    // "Fecha Fin" to today, the collector emptied; also each time the window comes back.
    void btnLimpiarClick() override;

  protected:
    TFRepcxccobrador2(const QString& formName, const QString& caption, bool porSector,
                      QWidget* parent);
    std::unique_ptr<report::Report> generarReporte() override;

  private:
    bool porSector_ = false;
};

class TFReprelacioncobradoresmensualsector : public TFRepcxccobrador2 {
    Q_OBJECT
  public:
    explicit TFReprelacioncobradoresmensualsector(QWidget* parent = nullptr);
};

class TFRepComisionOficial : public TFRepCriteriosCxc {
    Q_OBJECT
  public:
    explicit TFRepComisionOficial(QWidget* parent = nullptr);
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editcobrador = nullptr;
    QLineEdit* editofc_codigo = nullptr;
    QLineEdit* editoficial = nullptr;
    QCheckBox* cbItbis = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};

class TfReporteCarteraCredito : public TFRepCriteriosCxc {
    Q_OBJECT
  public:
    explicit TfReporteCarteraCredito(QWidget* parent = nullptr);
    ui::DateEdit* editcxc_fecha_corte = nullptr;
    QPlainTextEdit* mmoLocalidad = nullptr;
    QPlainTextEdit* mmoCobrador = nullptr;
    QLineEdit* editstc_codigo = nullptr;
    QLineEdit* editstatus = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmoneda = nullptr;
    QLineEdit* editcgr_codigo = nullptr;
    QLineEdit* editgrupo = nullptr;

    // Both memos emptied and the cut-off to today.
    void btnLimpiarClick() override;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

class TFRepAntiguedadSaldosMultiCompanias : public TFRepCriteriosCxc {
    Q_OBJECT
  public:
    explicit TFRepAntiguedadSaldosMultiCompanias(QWidget* parent = nullptr);
    ui::DateEdit* editcxc_fecha_corte = nullptr;
    QLineEdit* editcia_codigo = nullptr;
    QLineEdit* editcompania = nullptr;
    QPlainTextEdit* mmoLocalidad = nullptr;
    QLineEdit* editstc_codigo = nullptr;
    QLineEdit* editstatus = nullptr;
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editcobrador = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmoneda = nullptr;
    QLineEdit* editcgr_codigo = nullptr;
    QLineEdit* editgrupo = nullptr;

    // The cut-off to today, the customer emptied.
    void btnLimpiarClick() override;
    // The workbook of the last run; empty before one and after a run that wrote nothing.
    const QString& archivo() const { return archivo_; }

  protected:
    std::unique_ptr<report::Report> generarReporte() override;

  private:
    QString archivo_;
};

class TFRepAntiguedaddeloscobros : public TFRepCriteriosCxc {
    Q_OBJECT
  public:
    explicit TFRepAntiguedaddeloscobros(QWidget* parent = nullptr);
    QPlainTextEdit* mmoLocalidad = nullptr;
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editcobrador = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmoneda = nullptr;
    QLineEdit* editcgr_codigo = nullptr;
    QLineEdit* editgrupo = nullptr;
    QCheckBox* cbGestion = nullptr;
    QLineEdit* editusr_codigo = nullptr;

    // The button leaves the criteria as they are.
    void btnLimpiarClick() override {}

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

class TFRepClientesSaldados : public TFRepCriteriosCxc {
    Q_OBJECT
  public:
    explicit TFRepClientesSaldados(QWidget* parent = nullptr);
    ui::DateEdit* edtfechaInicio = nullptr;
    ui::DateEdit* editcxc_fecha_corte = nullptr;
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editcobrador = nullptr;
    QLineEdit* editpro_codigo = nullptr;
    QLineEdit* editprovincia = nullptr;
    QLineEdit* editsec_codigo = nullptr;
    QLineEdit* editsector = nullptr;

    // The end date to today, the customer emptied.
    void btnLimpiarClick() override;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

class TFRepClientessinpagos : public TFRepCriteriosCxc {
    Q_OBJECT
  public:
    explicit TFRepClientessinpagos(QWidget* parent = nullptr);
    QLineEdit* editdiv_codigo = nullptr;
    QLineEdit* editdivision = nullptr;
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editcobrador = nullptr;
    QDate hoy;  // the server's date; tests move it

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

// The overdue instalments by instalment code (`porDia` false) or by days overdue.
class TFRepcxcPagare : public TFRepCriteriosCxc {
    Q_OBJECT
  public:
    explicit TFRepcxcPagare(QWidget* parent = nullptr)
        : TFRepcxcPagare("FRepcxcPagare", "Cuentas por Cobrar por Pagaré", false, parent)
    {
    }
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editcobrador = nullptr;
    ui::DateEdit* editcxc_fecha_corte = nullptr;
    QLineEdit* editdesde = nullptr;  // editdpag_codigo or editddia
    QLineEdit* edithasta = nullptr;  // edithpag_codigo or edithdia
    QCheckBox* cbCantidad = nullptr;
    QCheckBox* cbExcluir = nullptr;

    // The cut-off to today and the collector emptied; also each time the window comes back.
    void btnLimpiarClick() override;

  protected:
    TFRepcxcPagare(const QString& formName, const QString& caption, bool porDia, QWidget* parent);
    std::unique_ptr<report::Report> generarReporte() override;

  private:
    bool porDia_ = false;
};

class TFRepcxcDia : public TFRepcxcPagare {
    Q_OBJECT
  public:
    explicit TFRepcxcDia(QWidget* parent = nullptr);
};

class Tfreptransaccionescxcformaspago : public TFRepCriteriosCxc {
    Q_OBJECT
  public:
    explicit Tfreptransaccionescxcformaspago(QWidget* parent = nullptr);
    QPlainTextEdit* memoLocalidad = nullptr;
    QLineEdit* editfpa_codigo = nullptr;
    QLineEdit* editformapago = nullptr;
    QLineEdit* edi2tdo_codigo = nullptr;
    QLineEdit* editdocumento2 = nullptr;
    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QLineEdit* editreferencia = nullptr;

    void btnLimpiarClick() override {}

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

class Tfrepanticiposaplicados : public TFRepCriteriosCxc {
    Q_OBJECT
  public:
    explicit Tfrepanticiposaplicados(QWidget* parent = nullptr);
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmoneda = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

class TFCxcRepTransaccionesIntercompanias : public TFRepCriteriosCxc {
    Q_OBJECT
  public:
    explicit TFCxcRepTransaccionesIntercompanias(QWidget* parent = nullptr);
    QLineEdit* editcia_codigo = nullptr;
    QLineEdit* editcompania = nullptr;
    QPlainTextEdit* mmoLocalidad = nullptr;

    const QString& archivo() const { return archivo_; }

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;

  private:
    QString archivo_;
};
