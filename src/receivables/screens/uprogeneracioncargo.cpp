/*
 * Collects the limits of a late-charge run from the form, runs GenerarCargosCxc and closes the
 * window once the run succeeds. The run starts either from the window's activation, when the
 * global gb_generar_cargos asks for it, or from the "Generar" button; both go through generar. The
 * helpers turn fields into values and stop the run with a Rechazo at the first unusable one.
 * diaPendiente_ carries the day's request from a failed automatic run over to later manual ones.
 */
#include "receivables/screens/uprogeneracioncargo.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "receivables/procesoscxc.h"

namespace {

// A number bound typed in the field; 0 when blank. Throws naming the field otherwise.
qint64 numeroCampoCargos(QLineEdit* e, const QString& campo)
{
    // The text is trimmed first, so " 125 " gives 125, while "12a" and "-3" take the focus to the
    // field and throw. The 12 characters the form allows always fit in a qint64.
    const QString t = e->text().trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok || n < 0) {
        e->setFocus();
        throw Rechazo("El valor de \"" + campo + "\" no es un número válido.");
    }
    return n;
}

// A blank field gives a null QDate, which stands for no date typed, so a caller that needs the
// date must test for blank itself. The focus moves before the throw because the exception carries
// only the text.
QDate fechaCampoCargos(ui::DateEdit* e, const QString& campo)
{
    if (e->isBlank()) return {};
    if (!e->date().isValid()) {
        e->setFocus();
        throw Rechazo("El valor de \"" + campo + "\" no es una fecha válida.");
    }
    return e->date();
}

}  // namespace

TFproGeneracionCargo::TFproGeneracionCargo(QWidget* parent)
    : ui::ChildWindow("FproGeneracionCargo", parent)
{
    setWindowTitle("Generación de Cargos");
    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    edittdo_codigo = f.edit("Tipo Documento", "edittdo_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editDocumento = f.beside("editDocumento", {.readOnly = true, .width = 250});
    editcxc_codigod = f.edit("Desde Número", "editcxc_codigod", {.width = 100, .maxLength = 12});
    editcxc_codigoh = f.edit("Hasta Número", "editcxc_codigoh", {.width = 100, .maxLength = 12});
    editcxc_Fechad = f.date("Desde Fecha", "editcxc_Fechad", {.width = 100});
    editcxc_fechah = f.date("Hasta Fecha", "editcxc_fechah", {.width = 100});
    editclt_codigo = f.edit("Cliente", "editclt_codigo",
                            {.lookup = true, .upper = true, .width = 100, .maxLength = 20});
    editCliente = f.beside("editCliente", {.readOnly = true, .width = 250});
    editloc_codigo = f.edit("Localidad", "editloc_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editlocalidad = f.beside("editlocalidad", {.readOnly = true, .width = 250});
    btnGenerar = f.button("Generar", "btnGenerar");
    btnLimpiar = f.button("Limpiar", "btnLimpiar");
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName("Gauge1");
    Gauge1->setValue(0);
    auto* l = new QVBoxLayout(this);
    l->addWidget(panel);
    l->addWidget(Gauge1);
    resize(520, 320);
    // Only the upper date is filled in, and generar refuses to start without it; the automatic run
    // depends on this default because nobody has typed anything yet.
    editcxc_fechah->setDate(QDate::currentDate());

    // Each of these three handlers clears the description before looking up the new code, so a
    // blank code or a lookup that throws does not leave the previous name beside it.
    ui::onExit(edittdo_codigo, [this] {
        editDocumento->clear();
        if (!edittdo_codigo->text().trimmed().isEmpty())
            editDocumento->setText(BuscarTipoDocumento(edittdo_codigo->text().trimmed()));
    });
    ui::onExit(editclt_codigo, [this] {
        editCliente->clear();
        if (!editclt_codigo->text().trimmed().isEmpty())
            editCliente->setText(BuscarCliente(editclt_codigo->text().trimmed()));
    });
    ui::onExit(editloc_codigo, [this] {
        editlocalidad->clear();
        if (!editloc_codigo->text().trimmed().isEmpty())
            editlocalidad->setText(BuscarLocalidad(editloc_codigo->text().trimmed(), true));
    });
    connect(btnGenerar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnGenerarClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    // Not wrapped in ui::guarded here because FormActivate guards its own call to generar.
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
}

TFproGeneracionCargo::~TFproGeneracionCargo()
{
    ui::dropExitHandlers(this);
}

void TFproGeneracionCargo::FormActivate()
{
    if (!gb_generar_cargos) return;
    // Asked for once: a run that stops early waits for the user's "Generar" instead of starting
    // again at every activation of the main window.
    gb_generar_cargos = false;
    // Set before the run, so that a refusal or a database error leaves the day's request pending.
    diaPendiente_ = true;
    ui::guarded([this] { generar(true); });
}

void TFproGeneracionCargo::btnGenerarClick()
{
    generar(false);
}

void TFproGeneracionCargo::generar(bool automatico)
{
    // Tested here because fechaCampoCargos accepts a blank field and would pass on a null date.
    if (editcxc_fechah->isBlank()) {
        editcxc_fechah->setFocus();
        throw Rechazo(kCargosSinFechaFin);
    }
    CriterioGeneracionCargos k;
    // The fields are read in this order, so with several wrong entries the first one read is the
    // one reported. All of them are read before the bar is reset and the run begins.
    k.fechaHasta = fechaCampoCargos(editcxc_fechah, "Hasta Fecha");
    k.fechaDesde = fechaCampoCargos(editcxc_Fechad, "Desde Fecha");
    k.desde = numeroCampoCargos(editcxc_codigod, "Desde Número");
    k.hasta = numeroCampoCargos(editcxc_codigoh, "Hasta Número");
    k.tdo = edittdo_codigo->text().trimmed();
    k.clt = editclt_codigo->text().trimmed();
    k.loc = editloc_codigo->text().trimmed();
    Gauge1->setValue(0);
    try {
        // The third argument marks the run as the day's one. If the automatic run ends in a
        // database error, diaPendiente_ stays true, and the next "Generar" passes false || true,
        // that is true. With no request pending, a manual run passes false.
        GenerarCargosCxc(fdatamodulo->principal(), k, automatico || diaPendiente_,
                         QDate::currentDate(),
                         [this](int hechas, int total) {
                             Gauge1->setMaximum(total);
                             Gauge1->setValue(hechas);
                             QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                         });
    } catch (const Rechazo&) {
        throw;  // the run's own refusals, before anything was written
    } catch (const db::Error& e) {
        ui::mostrarError("Proceso cancelado debido al siguiente mensaje: " + e.text());
        return;
    }
    // Reached only when the run returned normally; both catch branches leave before it, so the
    // request stays pending and the window stays open for another try.
    diaPendiente_ = false;
    // The close waits for the event loop, so the click or activation handler that led here
    // finishes first. With this as context, Qt drops the call if the window is destroyed before
    // then.
    QTimer::singleShot(0, this, [this] { close(); });
}

void TFproGeneracionCargo::btnLimpiarClick()
{
    // The dates are set after the general clearing, which would otherwise come last and could undo
    // them. Both limits become today, whereas the constructor sets only the upper one.
    // diaPendiente_ is left alone, so clearing the form does not cancel a pending day's run.
    LimpiarControles(this);
    editcxc_Fechad->setDate(QDate::currentDate());
    editcxc_fechah->setDate(QDate::currentDate());
    Gauge1->setValue(0);
}
