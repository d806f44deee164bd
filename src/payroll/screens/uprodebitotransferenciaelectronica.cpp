/*
 * Drives a two-stage payment screen: a search builds a preview of accounting lines, and a
 * confirmed second step writes it as one debit. Leaving the criteria fields fills in descriptions
 * and dates, and each search turns the same fields into a period through preparar. periodo_ and
 * vista_ hold the result of the last successful search, and generation works from them instead of
 * reading the fields again, so searching must come first. Clearing drops that pair and folds the
 * window back to its criteria.
 */
#include "payroll/screens/uprodebitotransferenciaelectronica.h"

#include <algorithm>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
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

// With NoFocus neither Tab nor a click lands on these display-only fields, so the keyboard moves
// straight between the criteria. The argument is returned so that the call can wrap the expression
// that creates the field.
QLineEdit* soloLecturaDebito(QLineEdit* e)
{
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// The screen's height, its frame inside the main window following.
void alturaDebito(QWidget* w, int alto)
{
    // Never below what the screen's fields need.
    alto = std::max(alto, w->minimumSizeHint().height());
    // A subwindow is taller than its content by its frame, so the current difference is added
    // back. With a frame of 500, a content of 470 and a target of 460, the frame becomes 460 + 500
    // - 470 = 490, which leaves 460 for the content.
    if (QMdiSubWindow* sub = SubventanaDe(w)) {
        // The frame resizes the screen with it, within the screen's minimum.
        sub->resize(sub->width(), alto + sub->height() - w->height());
    } else {
        // Without a subwindow around it the widget takes the height directly, and its width stays
        // as it is.
        w->resize(w->width(), alto);
    }
}

}  // namespace

TFproDebitoTransferenciaElectronica::TFproDebitoTransferenciaElectronica(QWidget* parent)
    : ui::ChildWindow("FproDebitoTransferenciaElectronica", parent)
{
    setWindowTitle("Débito por Transferencia Electrónica al Banco");
    auto* cabecera = new QWidget(this);
    ui::Fields f(cabecera);
    edittno_codigo = f.edit("Tipo Nómina", "edittno_codigo",
                            {.lookup = true, .upper = true, .width = 70, .maxLength = 4});
    editTipoNomina = soloLecturaDebito(f.beside("editTipoNomina", {.readOnly = true, .width = 250}));
    editnom_ano = f.edit("Año", "editnom_ano", {.width = 70, .maxLength = 4});
    // The validator limits what can be typed, but the field may still be left empty, and preparar
    // then reads it as 0. The field is the validator's parent and deletes it.
    editnom_ano->setValidator(new QIntValidator(1900, 9999, editnom_ano));
    editnom_periodo = f.edit("Periodo", "editnom_periodo", {.width = 70, .maxLength = 3});
    editnom_periodo->setValidator(new QIntValidator(0, 999, editnom_periodo));
    editnom_fecha_inicio = soloLecturaDebito(
        f.edit("Fecha Inicio", "editnom_fecha_inicio", {.readOnly = true, .width = 100}));
    f.label("Fecha Fin");
    editnom_fecha_fin =
        soloLecturaDebito(f.beside("editnom_fecha_fin", {.readOnly = true, .width = 100}));
    editloc_codigo = f.edit("Localidad", "editloc_codigo",
                            {.lookup = true, .upper = true, .width = 70, .maxLength = 4});
    editLocalidad = soloLecturaDebito(f.beside("editLocalidad", {.readOnly = true, .width = 250}));

    sgDetalle = new ui::StringGrid(this);
    sgDetalle->setObjectName("sgDetalle");
    sgDetalle->setColumnCount(4);
    sgDetalle->setCaptions({"Cuenta", "Descripcion", "Debito", "Credito"});
    const QList<int> anchos = {72, 249, 74, 74};
    for (int c = 0; c < anchos.size(); ++c) {
        // Each width gets 20 extra pixels, so the first column is 72 + 20 = 92 wide. The loop also
        // locks the column, because the grid is a preview and generation never reads values back
        // from it.
        sgDetalle->setColWidth(c, anchos[c] + 20);
        sgDetalle->setReadOnlyColumn(c);
    }
    sgDetalle->setRightAligned(2);
    sgDetalle->setRightAligned(3);
    sgDetalle->reset(0);

    // The totals live in a widget of their own, not in a bare layout, so that the row can be
    // hidden and shown with a single call.
    filaTotales_ = new QWidget(this);
    auto* totales = new QHBoxLayout(filaTotales_);
    totales->setContentsMargins(0, 0, 0, 0);
    totales->addStretch();
    totales->addWidget(new QLabel("Totales", filaTotales_));
    lblDebito = new QLabel("0.00", filaTotales_);
    lblDebito->setObjectName("lblDebito");
    lblCredito = new QLabel("0.00", filaTotales_);
    lblCredito->setObjectName("lblCredito");
    for (QLabel* l : {lblDebito, lblCredito}) {
        // 94 equals the width of an amount column (74 + 20), which keeps each total as wide as the
        // figures it sums.
        l->setMinimumWidth(94);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totales->addWidget(l);
    }
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName("Gauge1");
    Gauge1->setValue(0);

    auto* botones = new QHBoxLayout;
    auto boton = [&](QPushButton*& b, const QString& texto, const QString& nombre,
                     void (TFproDebitoTransferenciaElectronica::*accion)()) {
        b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        botones->addWidget(b);
        // The slot outlives the constructor, so it captures only this and the method pointer by
        // value; botones and b are references to things it must not hold. btnBuscarClick and
        // btnGenerarClick throw Rechazo to stop, which is why the call goes through ui::guarded.
        connect(b, &QPushButton::clicked, this, [this, accion] {
            ui::guarded([this, accion] { (this->*accion)(); });
        });
    };
    boton(btnBuscar, "&Buscar", "btnBuscar", &TFproDebitoTransferenciaElectronica::btnBuscarClick);
    boton(btnGenerar, "&Generar", "btnGenerar",
          &TFproDebitoTransferenciaElectronica::btnGenerarClick);
    boton(btnLimpiar, "Limpiar", "btnLimpiar",
          &TFproDebitoTransferenciaElectronica::btnLimpiarClick);
    botones->addStretch();

    ui::onExit(edittno_codigo, [this] { edittno_codigoExit(); });
    ui::onExit(editnom_periodo, [this] { editnom_periodoExit(); });
    ui::onExit(editloc_codigo, [this] { editloc_codigoExit(); });
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(cabecera);
    l->addWidget(sgDetalle, 1);
    l->addWidget(filaTotales_);
    l->addWidget(Gauge1);
    l->addLayout(botones);
    resize(560, 460);
    // Must stay last: it hides, disables and resets widgets that have to exist by now, and its
    // resize depends on the finished layout.
    btnLimpiarClick();
}

TFproDebitoTransferenciaElectronica::~TFproDebitoTransferenciaElectronica()
{
    // The exit handlers call methods on this object. They are removed here, before the base class
    // destroys the child fields, so that a focus change during teardown can't run one on a
    // half-destroyed screen.
    ui::dropExitHandlers(this);
}

void TFproDebitoTransferenciaElectronica::FormActivate()
{
    // This only informs. The screen stays usable, and the message returns at each activation while
    // no company code is set.
    if (gs_cia_codigo.trimmed().isEmpty())
        ui::informar("No ha seleccionado ninguna compañía. Por favor verifique.");
}

void TFproDebitoTransferenciaElectronica::edittno_codigoExit()
{
    // Clearing first keeps the previous description from standing beside a new code when the field
    // is empty or the lookup fails.
    editTipoNomina->clear();
    const QString tno = edittno_codigo->text().trimmed();
    if (!tno.isEmpty()) editTipoNomina->setText(BuscarTipoNomina(tno));
}

void TFproDebitoTransferenciaElectronica::editloc_codigoExit()
{
    editLocalidad->clear();
    const QString loc = editloc_codigo->text().trimmed();
    if (!loc.isEmpty()) editLocalidad->setText(BuscarLocalidad(loc, true));
}

// Reads the fields anew at each call, so the result reflects what is on the screen at that moment.
// toInt gives 0 for an empty year or period. A combination that can't be prepared is reported by
// throwing Rechazo, which editnom_periodoExit catches and btnBuscarClick lets through.
PeriodoChequesNomina TFproDebitoTransferenciaElectronica::preparar() const
{
    return PrepararChequesNomina(Conexion(), edittno_codigo->text(),
                                 editnom_ano->text().trimmed().toInt(),
                                 editnom_periodo->text().trimmed().toInt(), editloc_codigo->text(),
                                 QString());  // the debit pays both kinds of lines
}

// Shows the period's dates as soon as its number is entered. The prepared period is used only for
// those dates and then dropped; btnBuscarClick prepares its own.
void TFproDebitoTransferenciaElectronica::editnom_periodoExit()
{
    editnom_fecha_inicio->clear();
    editnom_fecha_fin->clear();
    // An empty period is passed over in silence, so the user can move through the field before
    // filling it in.
    if (editnom_periodo->text().trimmed().isEmpty()) return;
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
        // Shown here rather than rethrown, because this runs as an exit handler and not through
        // the guarded button slots. Focus returns to the period so it can be corrected.
        ui::informar(e.text());
        editnom_periodo->setFocus();
    }
}

void TFproDebitoTransferenciaElectronica::btnBuscarClick()
{
    // The old preview goes before any check. If a check or the query then throws, periodo_ stays
    // null and btnGenerarClick has nothing to write.
    periodo_.reset();
    vista_ = {};
    sgDetalle->reset(0);
    if (edittno_codigo->text().trimmed().isEmpty()) {
        // Focus is set before the throw, since nothing after it runs; the cursor then already
        // waits in the missing field.
        edittno_codigo->setFocus();
        throw Rechazo(kChqNomFaltaTipo);
    }
    if (editnom_periodo->text().trimmed().isEmpty()) {
        editnom_periodo->setFocus();
        throw Rechazo(kChqNomFaltaPeriodo);
    }
    if (editloc_codigo->text().trimmed().isEmpty()) {
        editloc_codigo->setFocus();
        throw Rechazo(kDebNomFaltaLocalidad);
    }
    auto p = std::make_unique<PeriodoChequesNomina>(preparar());
    // The period stays in a local until the query has succeeded. Moving it into periodo_ earlier
    // would let a failed search leave a period with no matching preview.
    vista_ = BuscarDebitoNomina(Conexion(), *p);
    periodo_ = std::move(p);
    Gauge1->setValue(0);
    Gauge1->show();
    sgDetalle->show();
    filaTotales_->show();
    sgDetalle->setRowCount(static_cast<int>(vista_.lineas.size()));
    for (int r = 0; r < vista_.lineas.size(); ++r) {
        const LineaChequeNomina& x = vista_.lineas[r];
        sgDetalle->setCells(0, r, x.cat_codigo);
        sgDetalle->setCells(1, r, x.descripcion);
        // A zero amount is left blank, so a line with debit 1500 and credit 0 shows a figure in
        // the debit column only.
        sgDetalle->setCells(2, r, x.debito != 0 ? num::formatear(x.debito, report::kMascaraMonto) : "");
        sgDetalle->setCells(3, r,
                            x.credito != 0 ? num::formatear(x.credito, report::kMascaraMonto) : "");
    }
    // The totals come ready in vista_; they are not added up from the rows here.
    lblDebito->setText(num::formatear(vista_.debito, report::kMascaraMonto));
    lblCredito->setText(num::formatear(vista_.credito, report::kMascaraMonto));
    // Comes after the show calls, because a layout counts only visible widgets in the minimum
    // height that alturaDebito respects.
    alturaDebito(this, 460);
    btnGenerar->setEnabled(true);
    // A second search needs Limpiar first, which discards this preview and enables Buscar again.
    btnBuscar->setEnabled(false);
}

void TFproDebitoTransferenciaElectronica::btnGenerarClick()
{
    if (!periodo_) return;
    if (!ui::confirmarDosVeces(
            "Desea <Generar el Débito por Transferencia Electrónica> para esta nómina ?",
            "Esta seguro(a) de <Generar el Débito por Transferencia Electrónica> para esta nómina ?"))
        return;
    // Checked again because the field stays editable after the search. Only emptiness matters
    // here: the period written is the one in periodo_, not the number now on the screen.
    if (editnom_periodo->text().trimmed().isEmpty()) {
        editnom_periodo->setFocus();
        throw Rechazo(kChqNomFaltaPeriodoGenerar);
    }
    try {
        GenerarDebitoNomina(Conexion(), *periodo_, vista_);
    } catch (const Rechazo& e) {
        Gauge1->setValue(0);
        ui::informar(e.text());
        return;
    } catch (const db::Error& e) {
        // On either failure the bar returns to 0 and the method ends before the buttons are
        // disabled, so the same preview can be tried again.
        Gauge1->setValue(0);
        ui::mostrarError(kChqNomFallo + e.text());
        return;
    }
    Gauge1->setValue(100);
    btnGenerar->setEnabled(false);
    // Limpiar is turned off as well, since it would enable Buscar again. With all three buttons
    // off, this window can't write the same debit twice.
    btnLimpiar->setEnabled(false);
    btnBuscar->setEnabled(false);
    ui::informar(kDebNomConcluidoSinArchivo);
}

void TFproDebitoTransferenciaElectronica::btnLimpiarClick()
{
    // Period and preview are dropped together because btnGenerarClick uses them as a pair. The
    // constructor also calls this method to set the idle state.
    periodo_.reset();
    vista_ = {};
    sgDetalle->reset(0);
    // Idle, the screen shows its criteria only; the preview grows it.
    Gauge1->hide();
    sgDetalle->hide();
    filaTotales_->hide();
    btnGenerar->setEnabled(false);
    btnBuscar->setEnabled(true);
    lblDebito->setText("0.00");
    lblCredito->setText("0.00");
    // 151 is a wish, not a fixed height: alturaDebito raises it to the minimum the visible fields
    // need.
    alturaDebito(this, 151);
}
