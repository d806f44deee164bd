/*
 * Implements a screen that previews cheque requests for a pay period and writes them after a
 * double confirmation. One base class serves two modes, set at construction: a single list of
 * accounting lines for the whole payroll, or a list of employees with each one's lines on a second
 * tab. Searching turns the fields into a period and a preview, kept in periodo_ and vista_; the
 * grids are filled from them and generation passes them on. Generation therefore does nothing
 * until a search has succeeded.
 */
#include "payroll/screens/uprogenerarcheque.h"

#include <algorithm>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/screens/abrirformulario.h"
#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

namespace {

// The field drops out of the tab order and ignores clicks, as it only displays what a lookup
// found. Returning the pointer lets the call wrap the field's creation.
QLineEdit* soloLecturaCheque(QLineEdit* e)
{
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Builds a read-only grid that starts without rows. Column count follows titulos, while widths and
// locking follow anchos, so both lists need one entry per column; derecha holds the zero-based
// columns that are right-aligned, such as {2, 3} for the debit and credit amounts.
ui::StringGrid* rejillaCheque(QWidget* padre, const QString& nombre, const QStringList& titulos,
                             const QList<int>& anchos, const QList<int>& derecha)
{
    auto* g = new ui::StringGrid(padre);
    g->setObjectName(nombre);
    g->setColumnCount(static_cast<int>(titulos.size()));
    g->setCaptions(titulos);
    for (int c = 0; c < anchos.size(); ++c) {
        g->setColWidth(c, anchos[c] + 20);
        g->setReadOnlyColumn(c);
    }
    for (int c : derecha) g->setRightAligned(c);
    g->reset(0);
    return g;
}

// The screen's height, its frame inside the main window following.
void alturaCheque(QWidget* w, int alto)
{
    // Never below what the screen's fields need.
    alto = std::max(alto, w->minimumSizeHint().height());
    // The height asked for is that of the content, so the frame's own share is added. If the
    // subwindow is 30 taller than the screen, a target of 454 makes it 484.
    if (QMdiSubWindow* sub = SubventanaDe(w)) {
        // The frame resizes the screen with it, within the screen's minimum.
        sub->resize(sub->width(), alto + sub->height() - w->height());
    } else {
        w->resize(w->width(), alto);
    }
}

}  // namespace

// porEmpleado decides which widgets exist. PageControl1, sgEmpleados and editemp_nombre are
// created only when it is true and stay null otherwise, so shared methods must test the flag or
// the pointer before using them.
TFproChequesNominaBase::TFproChequesNominaBase(const QString& nombre, bool porEmpleado,
                                               QWidget* parent)
    : ui::ChildWindow(nombre, parent), porEmpleado_(porEmpleado)
{
    setWindowTitle("Generar Cheque por Nomina");
    auto* cabecera = new QWidget(this);
    ui::Fields f(cabecera);
    edittno_codigo = f.edit("Tipo Nómina", "edittno_codigo",
                            {.lookup = true, .upper = true, .width = 70, .maxLength = 4});
    editTipoNomina = soloLecturaCheque(f.beside("editTipoNomina", {.readOnly = true, .width = 250}));
    editnom_ano = f.edit("Año", "editnom_ano", {.width = 70, .maxLength = 4});
    // An empty field is still possible with the validator in place; preparar then passes 0 as the
    // year.
    editnom_ano->setValidator(new QIntValidator(1900, 9999, editnom_ano));
    editnom_periodo = f.edit("Periodo", "editnom_periodo", {.width = 70, .maxLength = 3});
    editnom_periodo->setValidator(new QIntValidator(0, 999, editnom_periodo));
    editnom_fecha_inicio = soloLecturaCheque(
        f.edit("Fecha Inicio", "editnom_fecha_inicio", {.readOnly = true, .width = 100}));
    f.label("Fecha Fin");
    editnom_fecha_fin =
        soloLecturaCheque(f.beside("editnom_fecha_fin", {.readOnly = true, .width = 100}));
    editloc_codigo = f.edit("Localidad", "editloc_codigo",
                            {.lookup = true, .upper = true, .width = 70, .maxLength = 4});
    editLocalidad = soloLecturaCheque(f.beside("editLocalidad", {.readOnly = true, .width = 250}));
    auto* grupo = new QGroupBox(cabecera);
    grupo->setObjectName("rgtipo");
    auto* gl = new QHBoxLayout(grupo);
    rbNormal = new QRadioButton("Normal", grupo);
    rbRegalia = new QRadioButton("Regalia", grupo);
    // One button has to start checked: the two share a parent, which makes them exclusive, and
    // preparar treats anything but a checked rbRegalia as "N".
    rbNormal->setChecked(true);
    gl->addWidget(rbNormal);
    gl->addWidget(rbRegalia);
    f.wide(grupo);

    sgDetalle = rejillaCheque(this, "sgDetalle", {"Cuenta", "Descripcion", "Debito", "Credito"},
                              {72, 249, 74, 74}, {2, 3});
    auto* totales = new QHBoxLayout;
    totales->addStretch();
    totales->addWidget(new QLabel("Totales", this));
    lblDebito = new QLabel("0.00", this);
    lblDebito->setObjectName("lblDebito");
    lblCredito = new QLabel("0.00", this);
    lblCredito->setObjectName("lblCredito");
    for (QLabel* l : {lblDebito, lblCredito}) {
        l->setMinimumWidth(94);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totales->addWidget(l);
    }
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName("Gauge1");
    Gauge1->setValue(0);

    auto* botones = new QHBoxLayout;
    auto boton = [&](QPushButton*& b, const QString& texto, const QString& nombreBoton,
                     void (TFproChequesNominaBase::*accion)()) {
        b = new QPushButton(texto, this);
        b->setObjectName(nombreBoton);
        botones->addWidget(b);
        // Only this and the method pointer are captured, by value, since the local layout pointer
        // and the reference b end with the constructor. The handlers signal missing data by
        // throwing Rechazo, so they are called through ui::guarded.
        connect(b, &QPushButton::clicked, this, [this, accion] {
            ui::guarded([this, accion] { (this->*accion)(); });
        });
    };
    boton(btnBuscar, "&Buscar", "btnBuscar", &TFproChequesNominaBase::btnBuscarClick);
    boton(btnGenerar, "&Generar", "btnGenerar", &TFproChequesNominaBase::btnGenerarClick);
    boton(btnLimpiar, "Limpiar", "btnLimpiar", &TFproChequesNominaBase::btnLimpiarClick);
    botones->addStretch();

    ui::onExit(edittno_codigo, [this] { edittno_codigoExit(); });
    ui::onExit(editnom_periodo, [this] { editnom_periodoExit(); });
    ui::onExit(editloc_codigo, [this] {
        // Emptied before the lookup, so an old description can't remain next to a new or deleted
        // code.
        editLocalidad->clear();
        const QString loc = editloc_codigo->text().trimmed();
        if (!loc.isEmpty()) editLocalidad->setText(BuscarLocalidad(loc, true));
    });
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(cabecera);
    // Gathers the accounting lines and their totals in one widget, so the same block can serve as
    // a tab page or sit directly in the main layout. Adding sgDetalle and the total labels to its
    // layout moves them under this widget as children.
    auto* detalle = new QWidget(this);
    auto* dl = new QVBoxLayout(detalle);
    dl->setContentsMargins(0, 0, 0, 0);
    if (porEmpleado_) {
        editemp_nombre = soloLecturaCheque(new QLineEdit(detalle));
        editemp_nombre->setObjectName("editemp_nombre");
        editemp_nombre->setReadOnly(true);
        dl->addWidget(editemp_nombre);
    }
    dl->addWidget(sgDetalle, 1);
    dl->addLayout(totales);
    if (porEmpleado_) {
        PageControl1 = new QTabWidget(this);
        PageControl1->setObjectName("PageControl1");
        sgEmpleados = rejillaCheque(this, "sgEmpleados", {"Código", "Nombre", "Monto Cheque"},
                                    {97, 289, 84}, {2});
        // Whole rows are selected because a row stands for one cheque, and PageControl1Change
        // takes the current row as the employee to detail.
        sgEmpleados->setSelectionBehavior(QAbstractItemView::SelectRows);
        PageControl1->addTab(sgEmpleados, "Empleado(s)");
        PageControl1->addTab(detalle, "Detalle Cheque");
        // Connected after the tabs are added: the first addTab already changes the current index,
        // and that signal would otherwise run the handler during construction.
        connect(PageControl1, &QTabWidget::currentChanged, this,
                [this] { ui::guarded([this] { PageControl1Change(); }); });
        l->addWidget(PageControl1, 1);
    } else {
        l->addWidget(detalle, 1);
    }
    l->addWidget(Gauge1);
    l->addLayout(botones);
    resize(560, porEmpleado_ ? 454 : 474);
    // Needs all widgets in place. In per-employee mode it also shrinks the window just sized to
    // 454; the whole-payroll mode keeps its 474.
    btnLimpiarClick();
}

TFproChequesNominaBase::~TFproChequesNominaBase()
{
    // Their lambdas use this object and its fields, so they have to go before the child widgets
    // are destroyed.
    ui::dropExitHandlers(this);
}

void TFproChequesNominaBase::FormActivate()
{
    // A reminder only; nothing on the screen is blocked by it.
    if (gs_cia_codigo.trimmed().isEmpty())
        ui::informar("No ha seleccionado ninguna compañía. Por favor verifique.");
}

void TFproChequesNominaBase::edittno_codigoExit()
{
    editTipoNomina->clear();
    const QString tno = edittno_codigo->text().trimmed();
    if (!tno.isEmpty()) editTipoNomina->setText(BuscarTipoNomina(tno));
}

// Builds the period from the current fields on every call. The last argument selects the kind of
// lines: "R" when rbRegalia is checked, "N" otherwise. Rechazo from the call is left to the
// caller.
PeriodoChequesNomina TFproChequesNominaBase::preparar() const
{
    return PrepararChequesNomina(Conexion(), edittno_codigo->text(),
                                 editnom_ano->text().trimmed().toInt(),
                                 editnom_periodo->text().trimmed().toInt(), editloc_codigo->text(),
                                 rbRegalia->isChecked() ? "R" : "N");
}

// Looks up the period only to show its dates and keeps nothing for the search. Both dates are
// cleared first, so a rejected period leaves them blank instead of showing those of the previous
// one.
void TFproChequesNominaBase::editnom_periodoExit()
{
    editnom_fecha_inicio->clear();
    editnom_fecha_fin->clear();
    if (editnom_periodo->text().trimmed().isEmpty()) return;
    // Checked before preparar, so that the message names the missing payroll type and focus goes
    // there and not back to the period.
    if (edittno_codigo->text().trimmed().isEmpty()) {
        ui::informar("Debe especificar un tipo de Nomina.");
        edittno_codigo->setFocus();
        return;
    }
    try {
        const PeriodoChequesNomina p = preparar();
        editnom_fecha_inicio->setText(p.inicio.toString("dd/MM/yyyy"));
        editnom_fecha_fin->setText(p.fin.toString("dd/MM/yyyy"));
    } catch (const Rechazo& e) {
        ui::informar(e.text());
        editnom_periodo->setFocus();
    }
}

// Replaces the grid's content and sums the totals from the same lines. A debit of 1000 with
// credits of 600 and 400 gives 1000 on both sides. An empty list leaves no rows and zero totals,
// which is how other methods use it to clear the detail.
void TFproChequesNominaBase::mostrarLineas(const QList<LineaChequeNomina>& lineas)
{
    sgDetalle->reset(0);
    sgDetalle->setRowCount(static_cast<int>(lineas.size()));
    double debito = 0;
    double credito = 0;
    for (int r = 0; r < lineas.size(); ++r) {
        const LineaChequeNomina& x = lineas[r];
        sgDetalle->setCells(0, r, x.cat_codigo);
        sgDetalle->setCells(1, r, x.descripcion);
        sgDetalle->setCells(2, r, x.debito != 0 ? num::formatear(x.debito, report::kMascaraMonto) : "");
        sgDetalle->setCells(3, r,
                            x.credito != 0 ? num::formatear(x.credito, report::kMascaraMonto) : "");
        debito += x.debito;
        credito += x.credito;
    }
    lblDebito->setText(num::formatear(debito, report::kMascaraMonto));
    lblCredito->setText(num::formatear(credito, report::kMascaraMonto));
}

void TFproChequesNominaBase::btnBuscarClick()
{
    // Discarding the earlier result first means that any throw below leaves nothing for
    // btnGenerarClick to write.
    periodo_.reset();
    vista_ = {};
    mostrarLineas({});
    // Null in the whole-payroll mode, where there is no employee grid.
    if (sgEmpleados) sgEmpleados->reset(0);
    if (edittno_codigo->text().trimmed().isEmpty()) {
        edittno_codigo->setFocus();
        throw Rechazo(kChqNomFaltaTipo);
    }
    if (editnom_periodo->text().trimmed().isEmpty()) {
        editnom_periodo->setFocus();
        throw Rechazo(kChqNomFaltaPeriodo);
    }
    auto p = std::make_unique<PeriodoChequesNomina>(preparar());
    // periodo_ is set only after this succeeds, so a non-null period implies that vista_ was
    // filled from it.
    vista_ = BuscarChequesNomina(Conexion(), *p, porEmpleado_);
    periodo_ = std::move(p);
    Gauge1->show();
    if (porEmpleado_) {
        sgEmpleados->setRowCount(static_cast<int>(vista_.empleados.size()));
        for (int r = 0; r < vista_.empleados.size(); ++r) {
            // Row r shows vista_.empleados[r]. PageControl1Change relies on this match, so the
            // grid's order must not drift from the list's.
            const ChequeEmpleadoNomina& e = vista_.empleados[r];
            sgEmpleados->setCells(0, r, e.emp_codigo);
            sgEmpleados->setCells(1, r, e.nombre);
            sgEmpleados->setCells(2, r, num::formatear(e.neto, report::kMascaraMonto));
        }
        // If the detail tab was open, this change of index runs PageControl1Change, which clears
        // the previous employee's lines.
        PageControl1->setCurrentIndex(0);
        alturaCheque(this, 454);
    } else {
        mostrarLineas(vista_.lineas);
    }
    btnGenerar->setEnabled(true);
    btnBuscar->setEnabled(false);
}

// Fills the detail tab on demand from the preview already in memory, without another query. Both
// fields are cleared first, so returning to the employee tab or having no valid row leaves the
// detail empty.
void TFproChequesNominaBase::PageControl1Change()
{
    if (!PageControl1) return;
    mostrarLineas({});
    editemp_nombre->clear();
    if (PageControl1->currentIndex() != 1) return;
    const int r = sgEmpleados->row();
    // Covers an empty grid or no current row; without it the list would be indexed out of range.
    if (r < 0 || r >= vista_.empleados.size()) return;
    editemp_nombre->setText(vista_.empleados[r].nombre);
    mostrarLineas(vista_.empleados[r].lineas);
}

void TFproChequesNominaBase::btnGenerarClick()
{
    // Without a successful search there is nothing to write, so the method ends before asking for
    // confirmation.
    if (!periodo_) return;
    if (!ui::confirmarDosVeces("Desea <Generar la Solicitud de Cheque> para esta nomina ?",
                               "Esta seguro(a) de <Generar la Solicitud de Cheque> para esta nomina ?"))
        return;
    // Only an emptied field stops the process here. The data written comes from periodo_ and
    // vista_, whatever number the field now holds.
    if (editnom_periodo->text().trimmed().isEmpty()) {
        editnom_periodo->setFocus();
        throw Rechazo(kChqNomFaltaPeriodoGenerar);
    }
    Gauge1->setValue(0);
    try {
        GenerarChequesNomina(Conexion(), *periodo_, vista_, porEmpleado_);
    } catch (const Rechazo& e) {
        ui::informar(e.text());
        // Returning here, or after a database error, leaves Generar enabled, so the preview can be
        // tried again.
        return;
    } catch (const db::Error& e) {
        ui::mostrarError(kChqNomFallo + e.text());
        return;
    }
    Gauge1->setValue(100);
    // Prevents a second writing of the same requests. Buscar is still off since the search, so the
    // next round starts with Limpiar.
    btnGenerar->setEnabled(false);
    ui::informar(kChqNomConcluido);
    // The names in sinCheque come from the preview and are reported separately after the success
    // message, and only when there are some.
    if (!vista_.sinCheque.isEmpty())
        ui::informar(kChqNomSinCheque + vista_.sinCheque.join(", "));
}

// Also sets the initial state at the end of construction. Only the per-employee screen folds to
// 151, which alturaCheque raises to what the fields need; its next search restores 454.
void TFproChequesNominaBase::btnLimpiarClick()
{
    Gauge1->hide();
    btnGenerar->setEnabled(false);
    btnBuscar->setEnabled(true);
    lblDebito->setText("0.00");
    lblCredito->setText("0.00");
    if (porEmpleado_) alturaCheque(this, 151);
}
