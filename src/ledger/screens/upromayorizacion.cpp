/*
 * Runs the ledger's posting processes from three screens: posting a selection of journal entries,
 * reversing the posting of a single entry, and recalculating a whole period. Each one collects its
 * criteria, asks for confirmation twice and hands the work to a process function together with a
 * callback that moves the progress bar. They end alike: the bar is completed on success and set
 * back to zero on failure. A Rechazo is passed on to the ui::guarded wrapper of the click, while a
 * database error is shown by the screen itself. The two period-based screens also report how far
 * the run got before the error.
 */
#include "ledger/screens/upromayorizacion.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "ledger/diario.h"
#include "ledger/screens/formasproceso.h"
#include "ledger/mayorizacion.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

using namespace mayor;

namespace {

// Both screens keep the location filters under the same names.
template <class Pantalla>
void tomarFiltros(Pantalla* p, const FiltrosLocalidad& f)
{
    // A template, because the two screens have no common base that declares these fields. Only
    // pointers are copied, so the structure passed in may be a temporary that ends with the call.
    p->editdiv_codigo = f.div_codigo;
    p->editdivision = f.division;
    p->editglo_codigo = f.glo_codigo;
    p->editgrupolocalidad = f.grupolocalidad;
    p->editloc_codigo = f.loc_codigo;
    p->editLocalidad = f.localidad;
}

// What a failed posting run shows: the error, then how far it got.
void mostrarFalloMayorizacion(const db::Error& e, const AvanceMayorizacion& avance)
{
    // Shows three messages in a row. The last joins the line count and the account the run had
    // reached: 12 lines and account 1101 read "12 Cuenta No.: 1101".
    ui::mostrarError("Proceso cancelado debido al siguiente error:");
    ui::mostrarError(e.text());
    ui::mostrarError(QString::number(avance.lineas) + " Cuenta No.: " + avance.cuenta);
}

}  // namespace

TFProMayorisarEntradasDiario::TFProMayorisarEntradasDiario(QWidget* parent)
    : ui::ChildWindow("FProMayorisarEntradasDiario", parent)
{
    setWindowTitle("Mayorizar Entradas de Diario");
    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    // The helper returns the code field and hands back the name field through the pointer
    // argument; the lambda supplies the journal name for a typed code.
    editCdi_codigo = codigoConNombre(f, "Código Diario", "editCdi_codigo", "editCodigodiario",
                                     &editCodigodiario,
                                     [](const QString& c) { return BuscarCodigoDiario(c, true); });
    editDig_codigod = f.edit("Número de Entrada", "editDig_codigod", {.width = 90});
    editdig_codigoh = f.beside("editdig_codigoh", {.width = 90});
    fechasPeriodo(f, panel, editDig_fechad, editdig_fechah);
    editpfi_ano = f.edit("Año", "editpfi_ano", {.width = 60});
    editdpf_codigo = f.edit("Periodo", "editdpf_codigo", {.width = 40});
    tomarFiltros(this, filtrosLocalidad(f));
    Gauge1 = nuevoGauge(this);
    auto* l = new QVBoxLayout(this);
    l->addWidget(panel);
    l->addWidget(Gauge1);
    // botonera also creates the two buttons and sets the members passed to it, so this line has to
    // come before the connections below, which would otherwise use null pointers.
    l->addLayout(botonera(this, BtnProcesar, btnLimpiar));
    // Copies the first number into the second, so posting one entry takes a single number: typing
    // 150 gives the range 150 to 150. For a wider range the second field is changed afterwards,
    // and leaving the first one again overwrites it. An empty first number leaves the second
    // alone.
    ui::onExit(editDig_codigod, [this] {
        if (!editDig_codigod->text().trimmed().isEmpty())
            editdig_codigoh->setText(editDig_codigod->text().trimmed());
    });
    ui::onExit(editdpf_codigo, [this] { editdpf_codigoExit(); });
    connect(BtnProcesar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { BtnProcesarClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    resize(520, 340);
}

TFProMayorisarEntradasDiario::~TFProMayorisarEntradasDiario()
{
    // The handlers registered in the constructor capture this, so they go before the base
    // destructors delete the fields they are attached to.
    ui::dropExitHandlers(this);
}

void TFProMayorisarEntradasDiario::btnLimpiarClick()
{
    // The search goes through all nested children, so it also reaches the names beside the codes
    // and the location filters. A line edit added to the screen later is cleared without any
    // change here.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    Gauge1->setValue(0);
    editCdi_codigo->setFocus();
}

void TFProMayorisarEntradasDiario::editdpf_codigoExit()
{
    mostrarFechasPeriodo(editpfi_ano, editdpf_codigo, editDig_fechad, editdig_fechah);
}

// The period is demanded before the questions, so the user does not confirm a run that cannot
// start. The filters are passed on as typed, and the dates of the range are taken from the two
// date fields, not from the year and period.
void TFProMayorisarEntradasDiario::BtnProcesarClick()
{
    exigirPeriodo(editpfi_ano, editdpf_codigo, editDig_fechad, editdig_fechah);
    // Enter on the second question goes on, as at every other posting screen.
    if (!ui::confirmarDosVeces("Desea Mayorizar las Entradas de Diario Seleccionadas ?",
                               "Está Seguro(a) ?", true, ui::kConfirmacion, true))
        return;
    CriterioMayorizacion k;
    k.fechaDesde = editDig_fechad->date();
    k.fechaHasta = editdig_fechah->date();
    k.cdi_codigo = editCdi_codigo->text();
    // An empty number field becomes 0 in the criteria, because toLongLong returns 0 when there is
    // nothing to convert.
    k.desde = editDig_codigod->text().trimmed().toLongLong();
    k.hasta = editdig_codigoh->text().trimmed().toLongLong();
    k.div_codigo = editdiv_codigo->text();
    k.glo_codigo = editglo_codigo->text();
    k.loc_codigo = editloc_codigo->text();
    // Declared outside the try block so that the error handler can still read how far the run had
    // got.
    AvanceMayorizacion avance;
    try {
        MayorizarEntradas(Conexion(), k, &avance, avanceEn(Gauge1));
    } catch (const Rechazo&) {
        // The bar goes back to zero before the rejection is passed on, or it would keep showing
        // the progress of a run that did not finish.
        Gauge1->setValue(0);
        throw;
    } catch (const db::Error& e) {
        Gauge1->setValue(0);
        mostrarFalloMayorizacion(e, avance);
        return;
    }
    completarGauge(Gauge1);
    ui::informar("Proceso terminado satisfactoriamente.");
}

// Has no period or location filters: this screen works on exactly one entry, named by its journal
// code and number.
TFProDesMayorisarEntradasDiario::TFProDesMayorisarEntradasDiario(QWidget* parent)
    : ui::ChildWindow("FProDesMayorisarEntradasDiario", parent)
{
    setWindowTitle("DesMayorizar Entradas de Diario");
    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    editCdi_codigo = codigoConNombre(f, "Código Diario", "editCdi_codigo", "editCodigodiario",
                                     &editCodigodiario,
                                     [](const QString& c) { return BuscarCodigoDiario(c, true); });
    editDig_codigod = f.edit("Número Entrada", "editDig_codigod", {.width = 90});
    Gauge1 = nuevoGauge(this);
    auto* l = new QVBoxLayout(this);
    l->addWidget(panel);
    l->addWidget(Gauge1);
    l->addLayout(botonera(this, BtnProcesar, btnLimpiar));
    connect(BtnProcesar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { BtnProcesarClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    resize(480, 180);
}

TFProDesMayorisarEntradasDiario::~TFProDesMayorisarEntradasDiario()
{
    ui::dropExitHandlers(this);
}

void TFProDesMayorisarEntradasDiario::btnLimpiarClick()
{
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    Gauge1->setValue(0);
    editCdi_codigo->setFocus();
}

// Both the code and the number are required, unlike on the posting screen, where this code lets
// either stay empty. The focus moves to the missing field before the rejection is raised.
void TFProDesMayorisarEntradasDiario::BtnProcesarClick()
{
    if (editCdi_codigo->text().trimmed().isEmpty()) {
        editCdi_codigo->setFocus();
        throw Rechazo(kFaltaCodigoDiario);
    }
    if (editDig_codigod->text().trimmed().isEmpty()) {
        editDig_codigod->setFocus();
        throw Rechazo("Debe especificar un número de entrada.");
    }
    if (!ui::confirmarDosVeces("Desea DesMayorizar la Entrada de Diario Seleccionada ?",
                               "Está Seguro(a) ?"))
        return;
    try {
        DesmayorizarEntrada(Conexion(), editCdi_codigo->text(),
                            editDig_codigod->text().trimmed().toLongLong(), avanceEn(Gauge1));
    } catch (const Rechazo&) {
        Gauge1->setValue(0);
        throw;
    } catch (const db::Error& e) {
        Gauge1->setValue(0);
        // An error without text skips the first box, and the user gets only the cancellation
        // message.
        if (!e.text().isEmpty()) ui::mostrarError(e.text());
        ui::mostrarError("Proceso cancelado.");
        return;
    }
    completarGauge(Gauge1);
    ui::informar("Proceso terminado satisfactoriamente.");
}

// Uses the same fields as the posting screen, but only the year, the period and its dates can be
// used; the entry range and the location filters are shown disabled.
Tfprorecalcularperiodo::Tfprorecalcularperiodo(QWidget* parent)
    : ui::ChildWindow("fprorecalcularperiodo", parent)
{
    setWindowTitle("Recalcular Período");
    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    editpfi_ano = f.edit("Año", "editpfi_ano", {.width = 60});
    editdpf_codigo = f.edit("Periodo", "editdpf_codigo", {.width = 40});
    fechasPeriodo(f, panel, editDig_fechad, editdig_fechah);
    editDig_codigod = f.edit("Número de Entrada  Desde", "editDig_codigod", {.width = 90});
    editdig_codigoh = f.edit("Hasta", "editdig_codigoh", {.width = 90});
    tomarFiltros(this, filtrosLocalidad(f));
    // The whole period is re-posted: a range or a location would leave entries out of balances
    // that were cleared.
    for (QLineEdit* e : {editDig_codigod, editdig_codigoh, editdiv_codigo, editdivision,
                         editglo_codigo, editgrupolocalidad, editloc_codigo, editLocalidad})
        e->setEnabled(false);
    Gauge1 = nuevoGauge(this);
    auto* l = new QVBoxLayout(this);
    l->addWidget(panel);
    l->addWidget(Gauge1);
    l->addLayout(botonera(this, BtnProcesar, btnLimpiar));
    ui::onExit(editdpf_codigo, [this] { editdpf_codigoExit(); });
    connect(BtnProcesar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { BtnProcesarClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    resize(520, 340);
}

Tfprorecalcularperiodo::~Tfprorecalcularperiodo()
{
    ui::dropExitHandlers(this);
}

void Tfprorecalcularperiodo::btnLimpiarClick()
{
    // Disabled fields are cleared as well, since the search does not look at whether a field is
    // enabled.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    Gauge1->setValue(0);
    editpfi_ano->setFocus();
}

void Tfprorecalcularperiodo::editdpf_codigoExit()
{
    // Emptied before the lookup, so that the dates of a period chosen earlier do not remain beside
    // a new one for which no dates are set.
    editDig_fechad->clear();
    editdig_fechah->clear();
    mostrarFechasPeriodo(editpfi_ano, editdpf_codigo, editDig_fechad, editdig_fechah);
}

// Follows the same course as posting a selection, but only the year and the period reach the
// process. The dates serve the check in exigirPeriodo and are not passed on.
void Tfprorecalcularperiodo::BtnProcesarClick()
{
    exigirPeriodo(editpfi_ano, editdpf_codigo, editDig_fechad, editdig_fechah);
    // Enter on the second question goes on, as at every other posting screen.
    if (!ui::confirmarDosVeces("Desea Mayorizar las Entradas de Diario Seleccionadas ?",
                               "Está Seguro(a) ?", true, ui::kConfirmacion, true))
        return;
    // Filled in by the run and read by the database error handler, so it has to outlive the try
    // block.
    AvanceMayorizacion avance;
    try {
        RecalcularPeriodo(Conexion(), editpfi_ano->text().toInt(), editdpf_codigo->text().toInt(),
                          &avance, avanceEn(Gauge1));
    } catch (const Rechazo&) {
        Gauge1->setValue(0);
        throw;
    } catch (const db::Error& e) {
        Gauge1->setValue(0);
        mostrarFalloMayorizacion(e, avance);
        return;
    }
    completarGauge(Gauge1);
    ui::informar("Proceso terminado satisfactoriamente.");
}
