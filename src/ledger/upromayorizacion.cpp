/*
 * Runs the windows that post journal entries to the balances and take one entry back out. Each
 * constructor lays out the fields and ties leaving a field or clicking a button to the window's
 * methods. On Procesar the input is checked, the user confirms twice, and the work goes to
 * MayorizarEntradas or DesmayorizarEntrada, which get a callback that moves the progress bar. A
 * refused input travels as a thrown Rechazo up to ui::guarded, while a database error is shown
 * here and ends the run.
 */
#include "ledger/upromayorizacion.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/busquedas.h"
#include "core/datamodulo.h"
#include "core/errores.h"
#include "core/globals.h"
#include "ledger/diario.h"
#include "ledger/mayorizacion.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

namespace {

// Asks the data module for its main connection on each call instead of keeping a reference, so
// fdatamodulo has to exist before a window looks up a period or processes entries.
db::Connection& conexion()
{
    return fdatamodulo->principal();
}

// A code with its name in a read-only edit beside it, refreshed when the code is left.
QLineEdit* codigoConNombre(ui::Fields& f, const QString& titulo, const QString& nombre,
                           const QString& nombreDescripcion, QLineEdit** descripcion,
                           std::function<QString(const QString&)> buscar)
{
    // Both edits are created through f, so they land on the caller's panel; the code edit is
    // returned and the name edit comes back through descripcion.
    QLineEdit* e = f.edit(titulo, nombre, {.lookup = true, .upper = true, .width = 60});
    QLineEdit* d = f.beside(nombreDescripcion, {.readOnly = true, .width = 240});
    *descripcion = d;
    // The handler outlives this function, so it captures the two pointers and the lookup by value;
    // capturing by reference would leave it reading dead locals.
    ui::onExit(e, [e, d, buscar] {
        // Cleared before the lookup, so a blanked code doesn't keep the previous name beside it.
        d->clear();
        const QString codigo = e->text().trimmed();
        if (!codigo.isEmpty()) d->setText(buscar(codigo));
    });
    return e;
}

// Builds the progress callback for the posting calls. It holds a bare pointer, so the bar must
// live as long as the returned function is in use.
std::function<void(int, int)> avanceEn(QProgressBar* g)
{
    return [g](int hechas, int total) {
        // The maximum goes first because QProgressBar ignores a value outside its range: with the
        // default maximum of 100, entry 180 of 250 wouldn't show.
        g->setMaximum(total);
        g->setValue(hechas);
        // The work runs inside the click handler, so without this call the bar wouldn't repaint
        // until the handler returned.
        QApplication::processEvents();
    };
}

// Creates the two buttons and stores them through the reference parameters, so the caller's
// members are set only once this has run; constructors connect the clicks afterwards. The layout
// has no parent until the caller adds it to its own.
QHBoxLayout* botonera(QWidget* w, QPushButton*& procesar, QPushButton*& limpiar)
{
    auto* h = new QHBoxLayout;
    procesar = new QPushButton("Procesar", w);
    procesar->setObjectName("BtnProcesar");
    limpiar = new QPushButton("Limpiar", w);
    limpiar->setObjectName("btnLimpiar");
    h->addStretch();
    h->addWidget(procesar);
    h->addWidget(limpiar);
    return h;
}

}  // namespace

TFProMayorisarEntradasDiario::TFProMayorisarEntradasDiario(QWidget* parent)
    : ui::ChildWindow("FProMayorisarEntradasDiario", parent)
{
    setWindowTitle("Mayorizar Entradas de Diario");
    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    editCdi_codigo = codigoConNombre(f, "Código Diario", "editCdi_codigo", "editCodigodiario",
                                     &editCodigodiario,
                                     [](const QString& c) { return BuscarCodigoDiario(c, true); });
    editDig_codigod = f.edit("Número de Entrada", "editDig_codigod", {.width = 90});
    editdig_codigoh = f.beside("editdig_codigoh", {.width = 90});
    // Both dates are read-only: they are filled by editdpf_codigoExit from the chosen period, not
    // typed.
    editDig_fechad = f.date("Fecha de Entrada", "editDig_fechad", {.readOnly = true});
    editdig_fechah = new ui::DateEdit(panel);
    editdig_fechah->setObjectName("editdig_fechah");
    editdig_fechah->setReadOnly(true);
    f.add(editdig_fechah);
    editpfi_ano = f.edit("Año", "editpfi_ano", {.width = 60});
    editdpf_codigo = f.edit("Periodo", "editdpf_codigo", {.width = 40});
    editdiv_codigo = codigoConNombre(f, "División", "editdiv_codigo", "editdivision", &editdivision,
                                     [](const QString& c) { return BuscarDivision(c); });
    editglo_codigo =
        codigoConNombre(f, "Grupo Localidad", "editglo_codigo", "editgrupolocalidad",
                        &editgrupolocalidad, [](const QString& c) { return BuscarGrupoLocalidad(c); });
    editloc_codigo = codigoConNombre(f, "Localidad", "editloc_codigo", "editLocalidad",
                                     &editLocalidad,
                                     [](const QString& c) { return BuscarLocalidad(c, true); });
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName("Gauge1");
    Gauge1->setValue(0);
    auto* l = new QVBoxLayout(this);
    l->addWidget(panel);
    l->addWidget(Gauge1);
    l->addLayout(botonera(this, BtnProcesar, btnLimpiar));
    // Leaving the first number copies it into the second, so typing 120 selects just entry 120.
    // For a range such as 120 to 150, the upper number is typed afterwards, since leaving the
    // first field again overwrites it.
    ui::onExit(editDig_codigod, [this] {
        if (!editDig_codigod->text().trimmed().isEmpty())
            editdig_codigoh->setText(editDig_codigod->text().trimmed());
    });
    ui::onExit(editdpf_codigo, [this] { editdpf_codigoExit(); });
    // BtnProcesarClick refuses input by throwing, and Qt doesn't support exceptions escaping a
    // slot, so the click goes through ui::guarded.
    connect(BtnProcesar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { BtnProcesarClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    resize(520, 340);
}

TFProMayorisarEntradasDiario::~TFProMayorisarEntradasDiario()
{
    // The exit handlers hold raw pointers to this window and its edits. They are dropped here,
    // while those edits still exist: Qt deletes the child widgets later, in the base destructor.
    ui::dropExitHandlers(this);
}

void TFProMayorisarEntradasDiario::btnLimpiarClick()
{
    // The search is recursive, so it reaches the edits inside the panel, the read-only names among
    // them.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    Gauge1->setValue(0);
    editCdi_codigo->setFocus();
}

// Turns year and period into the date range that BtnProcesarClick requires. Nothing is looked up
// until both are filled in, so the year has to be there when the period is left.
void TFProMayorisarEntradasDiario::editdpf_codigoExit()
{
    if (editpfi_ano->text().trimmed().isEmpty() || editdpf_codigo->text().trimmed().isEmpty())
        return;
    // The period is the one of the session's location, gs_loc_codigo, not of the location typed as
    // a filter in this window.
    const auto p = PeriodoLocalidad(conexion(), gs_loc_codigo, editpfi_ano->text().toInt(),
                                    editdpf_codigo->text().toInt());
    if (!p) {
        ui::mostrarError("Periodo no encontradao.");
        return;
    }
    editDig_fechad->setDate(p->inicio);
    editdig_fechah->setDate(p->fin);
}

void TFProMayorisarEntradasDiario::BtnProcesarClick()
{
    // Checked in this order, and the first blank field gets the focus and its message. The dates
    // are listed although nobody types them: they are blank when no period has been resolved.
    const QList<QPair<QWidget*, QString>> requeridos = {
        {editpfi_ano, "Debe especificar un año."},
        {editdpf_codigo, "Debe especificar un periodo."},
        {editDig_fechad, "Debe especificar una fecha de inicio."},
        {editdig_fechah, "Debe especificar una fecha fin."}};
    for (const auto& [campo, mensaje] : requeridos) {
        // The cast is unchecked, so whatever is added to the list must really be a QLineEdit or
        // derive from it.
        if (static_cast<QLineEdit*>(campo)->text().trimmed().isEmpty()) {
            campo->setFocus();
            throw Rechazo(mensaje);
        }
    }
    if (!ui::confirmarDosVeces("Desea Mayorizar las Entradas de Diario Seleccionadas ?",
                               "Está Seguro(a) ?"))
        return;
    CriterioMayorizacion k;
    k.fechaDesde = editDig_fechad->date();
    k.fechaHasta = editdig_fechah->date();
    k.cdi_codigo = editCdi_codigo->text();
    // toLongLong gives 0 for a blank number, so an unfilled range reaches MayorizarEntradas as 0
    // and 0.
    k.desde = editDig_codigod->text().trimmed().toLongLong();
    k.hasta = editdig_codigoh->text().trimmed().toLongLong();
    k.div_codigo = editdiv_codigo->text();
    k.glo_codigo = editglo_codigo->text();
    k.loc_codigo = editloc_codigo->text();
    // Declared outside the try so that the handler below can still read how far the posting got.
    AvanceMayorizacion avance;
    try {
        MayorizarEntradas(conexion(), k, &avance, avanceEn(Gauge1));
    } catch (const Rechazo&) {
        // Only the bar is reset here; the refusal goes on to ui::guarded, and the closing message
        // is skipped.
        Gauge1->setValue(0);
        throw;
    } catch (const db::Error& e) {
        Gauge1->setValue(0);
        ui::mostrarError("Proceso cancelado debido al siguiente error:");
        ui::mostrarError(e.text());
        // Tells the user where it stopped: 37 lines and account 1101 would read "37 Cuenta No.:
        // 1101".
        ui::mostrarError(QString::number(avance.lineas) + " Cuenta No.: " + avance.cuenta);
        return;
    }
    Gauge1->setValue(0);
    ui::informar("Proceso terminado satisfactoriamente.");
}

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
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName("Gauge1");
    Gauge1->setValue(0);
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

// Takes out exactly one entry, named by journal code and number, so both are mandatory here,
// unlike in the posting window where they are optional filters.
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
        DesmayorizarEntrada(conexion(), editCdi_codigo->text(),
                            editDig_codigod->text().trimmed().toLongLong(), avanceEn(Gauge1));
    } catch (const Rechazo&) {
        Gauge1->setValue(0);
        throw;
    } catch (const db::Error& e) {
        Gauge1->setValue(0);
        // An error without text would open an empty box, so then only the cancellation message
        // appears.
        if (!e.text().isEmpty()) ui::mostrarError(e.text());
        ui::mostrarError("Proceso cancelado.");
        return;
    }
    Gauge1->setValue(0);
    ui::informar("Proceso terminado satisfactoriamente.");
}
