/*
 * Turns a pay period into a journal entry in three gated steps: search and summarise, store the
 * summary in staging, then generate the entry. Each step enables the button of the next, and a new
 * search turns the later ones off again. origen_ and resumen_ carry the searched data through
 * saving and generation, which don't read the fields again. Printing stands apart: it prepares its
 * own data from the current fields and reports the rows found in staging.
 */
#include "payroll/screens/uprogenerarentrada.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "ledger/reports/reportesmayor.h"
#include "payroll/entradanomina.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

namespace {

// These fields only display looked-up values, so they take no focus from Tab or the mouse. The
// pointer comes back to let the call wrap the creation.
QLineEdit* soloLectura(QLineEdit* e)
{
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

}  // namespace

TFproGenerarEntrada::TFproGenerarEntrada(QWidget* parent)
    : ui::ChildWindow("FproGenerarEntrada", parent)
{
    setWindowTitle("Generar Entrada de Diario");
    presentar = [this](report::Report& r) {
        r.setPreviewMaximized(true);
        MaximizarVistaPrevia(r);
        // btnImprimirClick hands its report to this callable. The maximised flag is read back from
        // the report rather than passed as true, so a change made by MaximizarVistaPrevia would
        // still count.
        report::Preview::run(r, r.previewMaximized(), this);
    };
    auto* cabecera = new QWidget(this);
    ui::Fields f(cabecera);
    edittno_codigo = f.edit("Tipo Nómina", "edittno_codigo",
                            {.lookup = true, .upper = true, .width = 70, .maxLength = 4});
    editTipoNomina = soloLectura(f.beside("editTipoNomina", {.readOnly = true, .width = 250}));
    editnom_ano = f.edit("Año", "editnom_ano", {.width = 70, .maxLength = 4});
    // Restricts typing to a plausible year but doesn't force one; an empty field reaches preparar
    // as 0.
    editnom_ano->setValidator(new QIntValidator(1900, 9999, editnom_ano));
    editnom_periodo = f.edit("Periodo", "editnom_periodo", {.width = 70, .maxLength = 3});
    editnom_periodo->setValidator(new QIntValidator(0, 999, editnom_periodo));
    editnom_fecha_inicio = soloLectura(
        f.edit("Fecha Inicio", "editnom_fecha_inicio", {.readOnly = true, .width = 100}));
    f.label("Fecha Fin");
    editnom_fecha_fin = soloLectura(f.beside("editnom_fecha_fin", {.readOnly = true, .width = 100}));
    editloc_codigo = f.edit("Localidad", "editloc_codigo",
                            {.lookup = true, .upper = true, .width = 70, .maxLength = 4});
    editLocalidad = soloLectura(f.beside("editLocalidad", {.readOnly = true, .width = 250}));
    editCdi_codigo = f.edit("Código Diario", "editCdi_codigo",
                            {.lookup = true, .upper = true, .width = 70, .maxLength = 4});
    editCdi_codigo->setProperty("DataField", "CDI_CODIGO");
    editCdiDescripcion =
        soloLectura(f.beside("editCdiDescripcion", {.readOnly = true, .width = 250}));

    sgDetalle = new ui::StringGrid(this);
    sgDetalle->setObjectName("sgDetalle");
    sgDetalle->setColumnCount(4);
    sgDetalle->setCaptions({"Cuenta", "Descripcion", "Debito", "Credito"});
    const int anchos[] = {72, 249, 74, 74};
    for (int c = 0; c < 4; ++c) {
        // The account column, for example, gets 72 + 20 = 92 pixels. The loop bound, the array and
        // the column count set above must stay at the same number.
        sgDetalle->setColWidth(c, anchos[c] + 20);
        sgDetalle->setReadOnlyColumn(c);
    }
    sgDetalle->setRightAligned(2);
    sgDetalle->setRightAligned(3);
    sgDetalle->reset(0);

    auto* totales = new QHBoxLayout;
    totales->addStretch();
    totales->addWidget(new QLabel("Totales", this));
    lblDebito = new QLabel("0.00", this);
    lblDebito->setObjectName("lblDebito");
    lblCredito = new QLabel("0.00", this);
    lblCredito->setObjectName("lblCredito");
    for (QLabel* l : {lblDebito, lblCredito}) {
        // Matches the amount columns above, 74 + 20.
        l->setMinimumWidth(94);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totales->addWidget(l);
    }
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName("Gauge1");
    Gauge1->setValue(0);

    auto* botones = new QHBoxLayout;
    auto boton = [&](QPushButton*& b, const QString& texto, const QString& nombre,
                     void (TFproGenerarEntrada::*accion)()) {
        b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        botones->addWidget(b);
        // The connection lives on after the constructor, so the slot holds copies of this and the
        // method pointer and no reference to the locals. Several handlers stop by throwing
        // Rechazo, hence the call through ui::guarded.
        connect(b, &QPushButton::clicked, this, [this, accion] {
            ui::guarded([this, accion] { (this->*accion)(); });
        });
    };
    boton(btnBuscar, "&Buscar", "btnBuscar", &TFproGenerarEntrada::btnBuscarClick);
    boton(btnGrabar, "&Grabar", "btnGrabar", &TFproGenerarEntrada::btnGrabarClick);
    boton(btnGenerar, "&Generar", "btnGenerar", &TFproGenerarEntrada::btnGenerarClick);
    boton(btnLimpiar, "Limpiar", "btnLimpiar", &TFproGenerarEntrada::btnLimpiarClick);
    boton(btnImprimir, "Imprimir", "btnImprimir", &TFproGenerarEntrada::btnImprimirClick);
    botones->addStretch();

    ui::onExit(edittno_codigo, [this] { edittno_codigoExit(); });
    ui::onExit(editnom_periodo, [this] { editnom_periodoExit(); });
    ui::onExit(editloc_codigo, [this] {
        editLocalidad->clear();
        const QString loc = editloc_codigo->text().trimmed();
        if (!loc.isEmpty()) editLocalidad->setText(BuscarLocalidad(loc, true));
    });
    ui::onExit(editCdi_codigo, [this] {
        // The description is emptied before the lookup, so an empty or unknown code never keeps
        // the previous text.
        editCdiDescripcion->clear();
        const QString cdi = editCdi_codigo->text().trimmed();
        if (!cdi.isEmpty()) editCdiDescripcion->setText(BuscarCodigoDiario(cdi, true));
    });
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(cabecera);
    l->addWidget(sgDetalle, 1);
    l->addLayout(totales);
    l->addWidget(Gauge1);
    l->addLayout(botones);
    resize(560, 474);
    // Runs last because it touches the progress bar, the buttons and the totals, all of which must
    // exist.
    btnLimpiarClick();
}

TFproGenerarEntrada::~TFproGenerarEntrada()
{
    // The handlers capture this object, so they are dropped while its fields still exist and not
    // left to fire during destruction.
    ui::dropExitHandlers(this);
}

void TFproGenerarEntrada::FormActivate()
{
    // Informs at each activation without a company; it doesn't stop the user from going on.
    if (gs_cia_codigo.trimmed().isEmpty())
        ui::informar("No ha seleccionado ninguna compañía. Por favor verifíque.");
}

void TFproGenerarEntrada::edittno_codigoExit()
{
    editTipoNomina->clear();
    const QString tno = edittno_codigo->text().trimmed();
    if (!tno.isEmpty()) editTipoNomina->setText(BuscarTipoNomina(tno));
}

// Builds a new origin from the fields at each call and gives ownership to the caller.
// btnBuscarClick keeps its copy in origen_, while the period check and printing let theirs go at
// the end. Rechazo passes through to the caller.
std::unique_ptr<OrigenNomina> TFproGenerarEntrada::preparar() const
{
    return std::make_unique<OrigenNomina>(PrepararEntradaNomina(
        Conexion(), edittno_codigo->text(), editnom_ano->text().trimmed().toInt(),
        editnom_periodo->text().trimmed().toInt(), editloc_codigo->text(), editCdi_codigo->text()));
}

// Beyond showing the dates, this decides whether a search is allowed. The checks run in order:
// payroll state, fiscal period found, fiscal period closed. Each problem gets its own message, and
// the dates stay visible even when a check fails, since they are set first.
void TFproGenerarEntrada::editnom_periodoExit()
{
    editnom_fecha_inicio->clear();
    editnom_fecha_fin->clear();
    std::unique_ptr<OrigenNomina> o;
    try {
        o = preparar();
    } catch (const Rechazo& e) {
        ui::informar(e.text());
        // When preparation is rejected, focus goes to the payroll type if that is missing, and
        // otherwise back to the period.
        if (edittno_codigo->text().trimmed().isEmpty()) edittno_codigo->setFocus();
        else editnom_periodo->setFocus();
        return;
    }
    // A reference into the object that o owns, so it is valid only while o lives; here that is
    // until the method ends.
    const EntradaNomina& e = o->entrada();
    editnom_fecha_inicio->setText(e.inicio.toString("dd/MM/yyyy"));
    editnom_fecha_fin->setText(e.fin.toString("dd/MM/yyyy"));
    if (e.estadoNomina != "A") {
        ui::informar(kPeriodoNoActualizadoEntrada);
        editnom_periodo->setFocus();
        return;
    }
    // Tested before estadoFiscal, because a state is worth reading only once the fiscal period has
    // been found.
    if (!e.fiscalEncontrado) {
        ui::informar(kPeriodoFiscalNoDefinidoNomina);
        editnom_periodo->setFocus();
        return;
    }
    // btnBuscarClick turns Buscar off after a successful search and btnLimpiarClick leaves it
    // alone, so passing through the period field is what makes another search possible.
    btnBuscar->setEnabled(true);
    // A closed period turns Buscar off but doesn't pull focus back, unlike the two checks above.
    if (e.estadoFiscal == "C") {
        ui::informar(kPeriodoFiscalCerradoNomina);
        btnBuscar->setEnabled(false);
    }
}

void TFproGenerarEntrada::btnBuscarClick()
{
    lblDebito->setText("0.00");
    lblCredito->setText("0.00");
    sgDetalle->reset(0);
    // Origin and summary are dropped before the checks, and Grabar and Generar go off with them. A
    // search that fails therefore leaves no earlier data that could be saved or generated.
    origen_.reset();
    resumen_ = {};
    btnGrabar->setEnabled(false);
    btnGenerar->setEnabled(false);
    if (edittno_codigo->text().trimmed().isEmpty()) {
        // The focus call has to precede the throw, which ends the method.
        edittno_codigo->setFocus();
        throw Rechazo("Debe especificar un tipo de nomina");
    }
    if (editnom_periodo->text().trimmed().isEmpty()) {
        editnom_periodo->setFocus();
        throw Rechazo("Debe especificar un periodo");
    }
    if (editloc_codigo->text().trimmed().isEmpty()) {
        editloc_codigo->setFocus();
        throw Rechazo(kFaltaLocalidadEntrada);
    }
    std::unique_ptr<OrigenNomina> o = preparar();
    resumen_ = ResumirEntradaNomina(Conexion(), *o);
    // Kept only once the summary has succeeded, so a non-null origen_ means that resumen_ belongs
    // to it.
    origen_ = std::move(o);
    const QList<FilaGeneracion>& filas = resumen_.filas;
    sgDetalle->setRowCount(static_cast<int>(filas.size()));
    double debito = 0;
    double credito = 0;
    for (int r = 0; r < filas.size(); ++r) {
        const FilaGeneracion& f = filas[r];
        sgDetalle->setCells(0, r, f.cat_codigo);
        sgDetalle->setCells(1, r, f.cat_descripcion);
        // Zero amounts are formatted like the others, so each row has a figure in both columns.
        sgDetalle->setCells(2, r, num::formatear(f.debito, report::kMascaraMonto));
        sgDetalle->setCells(3, r, num::formatear(f.credito, report::kMascaraMonto));
        // Totals are summed from the raw values, not from the formatted cells, so rounding by the
        // mask can't build up in them.
        debito += f.debito;
        credito += f.credito;
    }
    lblDebito->setText(num::formatear(debito, report::kMascaraMonto));
    lblCredito->setText(num::formatear(credito, report::kMascaraMonto));
    Gauge1->show();
    // Only Grabar is opened here. Generar stays off until the rows have been stored.
    btnGrabar->setEnabled(true);
    btnBuscar->setEnabled(false);
}

void TFproGenerarEntrada::btnGrabarClick()
{
    if (!origen_) return;
    try {
        // The criteria come from origen_ and not from the fields, so the stored rows match the
        // preview even if the user has typed something else since.
        GrabarEntradasStaging(Conexion(), origen_->entrada().criterio(),
                              resumen_.filas);
    } catch (const db::Error& e) {
        // The database text goes to the log, while the user sees a general message. Returning here
        // keeps Generar disabled.
        qWarning("entradas_diario: %s", qPrintable(e.text()));
        ui::mostrarError("Error al grabar registro. Por favor verifíque!");
        return;
    }
    btnGenerar->setEnabled(true);
}

void TFproGenerarEntrada::btnGenerarClick()
{
    if (!origen_) return;
    // Refusing either question ends the method with the buttons unchanged, so the entry can still
    // be generated later.
    if (!ui::confirmarDosVeces("Desea Generar esta entrada de diario?",
                               "Esta seguro(a) de Generar esta entrada de diario?"))
        return;
    // Switched off before the work starts and not switched on again after a failure. Grabar stays
    // enabled in that case, and a successful save opens Generar again.
    btnGenerar->setEnabled(false);
    try {
        GenerarEntradaNomina(Conexion(), *origen_, resumen_);
    } catch (const db::Error& e) {
        // The message is composed by origen_, which is still held at this point; only database
        // errors are handled here, and anything else goes on to ui::guarded.
        ui::mostrarError(origen_->mensajeFallo(e.text()));
        return;
    }
    // Both steps are now closed for this preview, so neither saving nor generating can be repeated
    // without a new search.
    btnGrabar->setEnabled(false);
    ui::informar(kEntradaNominaGenerada);
}

// Works without a previous search, as it uses the current fields and leaves origen_ and resumen_
// untouched.
void TFproGenerarEntrada::btnImprimirClick()
{
    std::unique_ptr<OrigenNomina> o = preparar();
    const QList<db::Row> lineas =
        LineasImpresionStaging(Conexion(), o->entrada().criterio());
    // Thrown before any report is built, so the user gets a message instead of an empty preview.
    if (lineas.isEmpty()) throw Rechazo("No se encontraron registros. Por favor verifíque.");
    std::unique_ptr<report::Report> r = CrearReporteStagingDiario(lineas);
    try {
        // r still owns the report while it is shown, so it must outlive this call; it is released
        // when the method ends.
        presentar(*r);
    } catch (const report::Error& e) {
        ui::mostrarError(e.text());
    }
}

void TFproGenerarEntrada::btnLimpiarClick()
{
    // The bar stays hidden until a successful search shows it again. origen_ and resumen_ are not
    // dropped here; with Grabar and Generar off they can't be written, and the next search
    // replaces them.
    Gauge1->hide();
    btnGenerar->setEnabled(false);
    btnGrabar->setEnabled(false);
    lblDebito->setText("0.00");
    lblCredito->setText("0.00");
}
