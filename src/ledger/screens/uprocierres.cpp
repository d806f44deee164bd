/*
 * Lets the user close a month, close the fiscal year or reopen a closed period; the work on the
 * data is done by the functions of ledger/cierres. Both close screens share a base form that reads
 * the closing parameters, checks the period when its field is left and asks twice before running.
 * The base calls two virtual methods, one to check the period and show its dates and one to run
 * the close. Refusals travel as Rechazo and database failures as db::Error, and the two are
 * reported differently. The reopening screen follows the same steps without that base.
 */
#include "ledger/screens/uprocierres.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "ledger/cierres.h"
#include "ledger/screens/formasproceso.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

TFormaCierreMayor::TFormaCierreMayor(const QString& nombreForma, const QString& titulo,
                                     QWidget* parent)
    : ui::ChildWindow(nombreForma, parent)
{
    // The connected lambdas run after construction, so the pure virtual methods they lead to
    // resolve to the concrete screen. A direct call to verificarPeriodo or cerrar from this
    // constructor would not.
    setWindowTitle(titulo);
    campos_ = new QWidget(this);
    ui::Fields f(campos_);
    editpfi_ano = f.edit("Año", "editpfi_ano", {.width = 60});
    editdpf_codigo = f.edit("Periodo", "editdpf_codigo", {.width = 40});
    editfechainicio = f.date("Fecha Inicio", "editfechainicio", {.readOnly = true});
    editfechafin = f.date("Fecha Fin", "editfechafin", {.readOnly = true});
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName("Gauge1");
    Gauge1->setVisible(false);
    auto* botones = new QHBoxLayout;
    btnCerrar = new QPushButton("Cerrar", this);
    btnCerrar->setObjectName("btnCerrar");
    btnLimpiar = new QPushButton("Limpiar", this);
    btnLimpiar->setObjectName("btnLimpiar");
    botones->addStretch();
    botones->addWidget(btnCerrar);
    botones->addWidget(btnLimpiar);
    auto* l = new QVBoxLayout(this);
    l->addWidget(campos_);
    l->addWidget(Gauge1);
    l->addLayout(botones);
    ui::onExit(editdpf_codigo, [this] { editdpf_codigoExit(); });
    // btnCerrarClick reports a missing field or a refusal by throwing, and an exception must not
    // escape into Qt's event loop, hence ui::guarded around it.
    connect(btnCerrar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnCerrarClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    resize(460, 240);
}

TFormaCierreMayor::~TFormaCierreMayor()
{
    // The handlers capture this. They go while the form's members still exist, because the child
    // widgets are destroyed later, in the QWidget destructor.
    ui::dropExitHandlers(this);
}

void TFormaCierreMayor::showEvent(QShowEvent* e)
{
    ui::ChildWindow::showEvent(e);
    // Qt sends a show event each time the window is shown again, and a second FormActivate would
    // wipe what the user typed. The flag is set before the call, so a show event that arrives
    // while its message is open does not start it again.
    if (!activada_) {
        activada_ = true;
        FormActivate();
    }
}

void TFormaCierreMayor::FormActivate()
{
    btnLimpiarClick();
    btnCerrar->setEnabled(true);
    // A missing parameter is announced and disables btnCerrar, but the screen stays open.
    // editdpf_codigoExit reads the parameters again, so the button can come back once they are
    // completed.
    const ParametrosCierre p = LeerParametrosCierre(Conexion());
    const QString falta = FaltaParametroCierre(p);
    if (!falta.isEmpty()) {
        ui::informar(falta);
        btnCerrar->setEnabled(false);
    }
    gs_cdi_cierre = p.cat_utilidad;
    cdi_codigo = p.cdi_cierre;
}

void TFormaCierreMayor::btnLimpiarClick()
{
    // findChildren searches the whole widget tree, so line edits that a derived screen adds, such
    // as division and location, are emptied without being named here.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    Gauge1->setValue(0);
    editpfi_ano->setFocus();
}

// Leaving an empty period changes nothing. Otherwise the button state is worked out afresh from
// the parameters and the old dates are blanked before the check, so a refused period shows no
// dates.
void TFormaCierreMayor::editdpf_codigoExit()
{
    if (editdpf_codigo->text().trimmed().isEmpty()) return;
    const ParametrosCierre p = LeerParametrosCierre(Conexion());
    btnCerrar->setEnabled(FaltaParametroCierre(p).isEmpty());
    editfechainicio->clear();
    editfechafin->clear();
    // With the fiscal period configured, a blank year just ends the check quietly. Without it the
    // check goes on with year 0, which is what toInt gives for blank text, so that a refusal can
    // be shown.
    if (editpfi_ano->text().trimmed().isEmpty() && p.pfi_codigo > 0) return;
    try {
        verificarPeriodo(editpfi_ano->text().toInt(), editdpf_codigo->text().toInt());
    } catch (const Rechazo& r) {
        ui::informar(r.text());
        // A refusal for missing parameters leaves the button as set above from
        // FaltaParametroCierre; other refusals disable it. The one for a period that is not the
        // fiscal year end also sends the focus back to the period.
        if (r.text() != kSinParametrosCierre) btnCerrar->setEnabled(false);
        if (r.text() == kNoEsFinFiscal) editdpf_codigo->setFocus();
    }
}

void TFormaCierreMayor::btnCerrarClick()
{
    // The parameters are read again at the click, as they may have changed since the screen
    // opened.
    if (LeerParametrosCierre(Conexion()).pfi_codigo <= 0) throw Rechazo(kSinParametrosCierre);
    if (editpfi_ano->text().trimmed().isEmpty()) {
        editpfi_ano->setFocus();
        throw Rechazo("Debe especificar un ano.");
    }
    if (editdpf_codigo->text().trimmed().isEmpty()) {
        editdpf_codigo->setFocus();
        throw Rechazo("Debe especificar un periodo.");
    }
    // Runs before the questions, so a derived screen that throws here stops the close without
    // having asked anything.
    antesDePreguntar();
    if (!ui::confirmarDosVeces("Desea Cerrar el Periodo especificado ?", "Está Seguro(a) ?"))
        return;
    Gauge1->setVisible(true);
    // A Rechazo is passed on unchanged to the ui::guarded call around the click, while a database
    // error is shown here with the cancellation text. Both paths hide the gauge first, as it must
    // not stay visible after a failed close.
    try {
        cerrar(editpfi_ano->text().toInt(), editdpf_codigo->text().toInt());
    } catch (const Rechazo&) {
        Gauge1->setVisible(false);
        throw;
    } catch (const db::Error& e) {
        Gauge1->setVisible(false);
        ui::mostrarError("Proceso cancelado debido al siguiente mensaje: " + e.text());
        return;
    }
    Gauge1->setValue(0);
    Gauge1->setVisible(false);
    ui::informar("Proceso terminado satisfactoriamente.");
}

// ---- Monthly close ----

TFProCierrePeriodos::TFProCierrePeriodos(QWidget* parent)
    : TFormaCierreMayor("FProCierrePeriodos", "Cierre de Periodo", parent)
{
    // Continues on the grid that the base constructor laid out in campos(), so these rows join the
    // year and period. The cast holds only while that layout is a QGridLayout.
    ui::Fields f(static_cast<QGridLayout*>(campos()->layout()), campos());
    editdiv_codigo = f.edit("División", "editdiv_codigo", {.lookup = true, .upper = true, .width = 60});
    editdivision = f.beside("editdivision", {.readOnly = true, .width = 240});
    editloc_codigo = f.edit("Localidad", "editloc_codigo", {.lookup = true, .upper = true, .width = 60});
    editLocalidad = f.beside("editLocalidad", {.readOnly = true, .width = 240});
    ui::onExit(editdiv_codigo, [this] {
        // Emptied before the lookup, so erasing the code also removes the name of the former
        // division.
        editdivision->clear();
        if (!editdiv_codigo->text().trimmed().isEmpty())
            editdivision->setText(BuscarDivision(editdiv_codigo->text().trimmed()));
    });
    ui::onExit(editloc_codigo, [this] {
        editLocalidad->clear();
        if (!editloc_codigo->text().trimmed().isEmpty())
            editLocalidad->setText(BuscarLocalidad(editloc_codigo->text().trimmed(), true));
    });
}

void TFProCierrePeriodos::verificarPeriodo(int ano, int periodo)
{
    // A refusal thrown here skips both setDate calls, and editdpf_codigoExit, which blanked the
    // dates beforehand, reports it.
    const PeriodoCierre p = VerificarPeriodoMensual(Conexion(), ano, periodo);
    editfechainicio->setDate(p.inicio);
    editfechafin->setDate(p.fin);
}

void TFProCierrePeriodos::cerrar(int ano, int periodo)
{
    CierreMensual(Conexion(), ano, periodo, editdiv_codigo->text(), editloc_codigo->text(),
                  [this](int hechas, int total) {
                      // The maximum goes first because QProgressBar ignores a value outside its
                      // range: with a maximum of 100 and a total of 250, setValue(150) would be
                      // lost. The close occupies the interface thread, so processEvents is what
                      // lets the gauge repaint.
                      Gauge1->setMaximum(total);
                      Gauge1->setValue(hechas);
                      QApplication::processEvents();
                  });
}

// ---- Year close ----

TFProCierrePeriodoFiscal::TFProCierrePeriodoFiscal(QWidget* parent)
    : TFormaCierreMayor("FProCierrePeriodoFiscal", "Cierre de Periodo Fiscal", parent)
{
}

void TFProCierrePeriodoFiscal::verificarPeriodo(int ano, int periodo)
{
    // Tested before any database access. Period 11, for example, is refused at once, and the base
    // then disables btnCerrar and returns the focus to the period.
    if (periodo != 12) throw Rechazo(kNoEsFinFiscal);
    if (LeerParametrosCierre(Conexion()).pfi_codigo <= 0)
        throw Rechazo("Debe definir el periodo fiscal en los parametros.");
    const PeriodoCierre p = VerificarPeriodoAnual(Conexion(), ano, periodo);
    editfechainicio->setDate(p.inicio);
    editfechafin->setDate(p.fin);
}

void TFProCierrePeriodoFiscal::cerrar(int ano, int periodo)
{
    // No division or location is passed, unlike in the monthly close.
    CierreAnoFiscal(Conexion(), ano, periodo, [this](int hechas, int total) {
        Gauge1->setMaximum(total);
        Gauge1->setValue(hechas);
        QApplication::processEvents();
    });
}

// ---- Reopening ----

TFProAperturaPeriodo::TFProAperturaPeriodo(QWidget* parent)
    : ui::ChildWindow("FProAperturaPeriodo", parent)
{
    setWindowTitle("Apertura de Período");
    lbllocalidad = new QLabel(this);
    lbllocalidad->setObjectName("lbllocalidad");
    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    editpfi_ano = f.edit("Año", "editpfi_ano", {.width = 60});
    editdpf_codigo = f.edit("Periodo", "editdpf_codigo", {.width = 40});
    mayor::fechasPeriodo(f, panel, editDig_fechad, editdig_fechah);
    Gauge1 = mayor::nuevoGauge(this);
    // botonera creates the two buttons and stores them in the members, so it has to come before
    // the connect calls below.
    auto* botones = mayor::botonera(this, BtnProcesar, btnLimpiar);
    auto* l = new QVBoxLayout(this);
    l->addWidget(lbllocalidad);
    l->addWidget(panel);
    l->addWidget(Gauge1);
    l->addLayout(botones);
    ui::onExit(editdpf_codigo, [this] { editdpf_codigoExit(); });
    connect(BtnProcesar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { BtnProcesarClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    resize(460, 220);
}

TFProAperturaPeriodo::~TFProAperturaPeriodo()
{
    ui::dropExitHandlers(this);
}

void TFProAperturaPeriodo::showEvent(QShowEvent* e)
{
    ui::ChildWindow::showEvent(e);
    if (!activada_) {
        activada_ = true;
        FormActivate();
    }
}

void TFProAperturaPeriodo::FormActivate()
{
    btnLimpiarClick();
}

void TFProAperturaPeriodo::btnLimpiarClick()
{
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    // The label is not a line edit and escapes the loop above. Looking the name up again keeps it
    // in step with the current gs_loc_codigo.
    lbllocalidad->setText(BuscarLocalidad(gs_loc_codigo, true));
    Gauge1->setValue(0);
    // A refused period may have disabled the button, and clearing the fields removes the reason
    // for it.
    BtnProcesar->setEnabled(true);
    editpfi_ano->setFocus();
}

void TFProAperturaPeriodo::editdpf_codigoExit()
{
    // Starts from an enabled button and blank dates, so the result of the previous period does not
    // linger. The period is checked only when both year and period are filled, and a refusal
    // disables the button until the field is left again or the form is cleared.
    BtnProcesar->setEnabled(true);
    editDig_fechad->clear();
    editdig_fechah->clear();
    if (editpfi_ano->text().trimmed().isEmpty() || editdpf_codigo->text().trimmed().isEmpty())
        return;
    try {
        const PeriodoCierre p = VerificarPeriodoApertura(Conexion(), editpfi_ano->text().toInt(),
                                                         editdpf_codigo->text().toInt());
        editDig_fechad->setDate(p.inicio);
        editdig_fechah->setDate(p.fin);
    } catch (const Rechazo& r) {
        BtnProcesar->setEnabled(false);
        ui::informar(r.text());
    }
}

void TFProAperturaPeriodo::BtnProcesarClick()
{
    // Comes before the two questions, so the user is not asked to confirm an incomplete period.
    mayor::exigirPeriodo(editpfi_ano, editdpf_codigo, editDig_fechad, editdig_fechah);
    if (!ui::confirmarDosVeces("Desea abrir este período nuevamente ?",
                               "Está Seguro(a) de abrir este periodo nuevamente ?"))
        return;
    try {
        ReabrirPeriodo(Conexion(), editpfi_ano->text().toInt(), editdpf_codigo->text().toInt());
    } catch (const Rechazo&) {
        throw;
    } catch (const db::Error& e) {
        ui::mostrarError("Proceso cancelado debido al siguiente mensaje: " + e.text());
        return;
    }
    // ReabrirPeriodo takes no progress callback, so the gauge does not advance here and is merely
    // left at zero.
    Gauge1->setValue(0);
    ui::informar("Proceso terminado satisfactoriamente.");
}
