/*
 * Takes the accounting lines of one source from search to journal entry. Leaving the period field
 * fills the date range, Buscar summarises the lines into resumen_, Grabar stages those rows, and
 * Generar writes the entry from the same resumen_. The buttons enforce the order: a search enables
 * Grabar, and a successful Grabar enables Imprimir and Generar. criterio() rereads the fields at
 * each step, whereas resumen_ holds the last search until it is cleared. The subclasses at the end
 * supply only a form name, a title and a source.
 */
#include "ledger/screens/ugeneracionentradas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "ledger/maestros_mayor.h"
#include "ledger/mayorizacion.h"
#include "ledger/reports/reportesmayor.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

namespace {

QString falta(const QString& campo)
{
    return "El <" + campo + "> no puede estar en blanco. Por favor verifique.";
}

}  // namespace

// origen_ is a reference member, so the source passed in is not copied and must outlive the
// window.
TFormaGeneracionEntrada::TFormaGeneracionEntrada(const QString& nombreForma,
                                                 const QString& titulo,
                                                 const OrigenGeneracion& origen,
                                                 QWidget* parent)
    : ui::ChildWindow(nombreForma, parent), origen_(origen)
{
    setWindowTitle(titulo);
    auto* cabecera = new QWidget(this);
    ui::Fields f(cabecera);
    editPFI_ANO = f.edit("Año", "editPFI_ANO", {.width = 60});
    editPER_NUMERO = f.edit("Periodo", "editPER_NUMERO", {.width = 40});
    editCDI_CODIGO = f.edit("Código Diario", "editCDI_CODIGO",
                            {.lookup = true, .upper = true, .width = 60});
    editCDI_CODIGO->setProperty("DataField", "CDI_CODIGO");
    editCdiDescripcion = f.beside("editCdiDescripcion", {.readOnly = true, .width = 240});
    edittdo_codigo = f.edit("Documento", "edittdo_codigo", {.lookup = true, .upper = true, .width = 60});
    editDocumento = f.beside("editDocumento", {.readOnly = true, .width = 240});
    editfechad = f.date("Desde", "editfechad");
    // Built by hand rather than with f.date so that the end date follows the start date without a
    // label of its own.
    editfechah = new ui::DateEdit(cabecera);
    editfechah->setObjectName("editfechah");
    f.add(editfechah);

    sgDetalle = new ui::StringGrid(this);
    sgDetalle->setObjectName("sgDetalle");
    sgDetalle->setColumnCount(4);
    sgDetalle->setCaptions({"Cuenta", "Descripción", "Débito", "Crédito"});
    const int anchos[] = {90, 260, 100, 100};
    for (int c = 0; c < 4; ++c) {
        sgDetalle->setColWidth(c, anchos[c]);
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
        l->setMinimumWidth(100);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totales->addWidget(l);
    }

    auto* botones = new QHBoxLayout;
    // The pointer is taken by reference so that each call sets the member; the loop and the
    // connections below need all five buttons to exist already.
    auto boton = [&](QPushButton*& b, const QString& texto, const QString& nombre) {
        b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        botones->addWidget(b);
    };
    boton(btnBuscar, "&Buscar", "btnBuscar");
    boton(btnGrabar, "&Grabar", "btnGrabar");
    boton(btnGenerar, "&Generar", "btnGenerar");
    boton(btnImprimir, "Imprimir", "btnImprimir");
    boton(btnLimpiar, "&Limpiar", "btnLimpiar");
    botones->addStretch();
    // These three act on a summary or on staged rows, and a new window has neither.
    for (QPushButton* b : {btnGrabar, btnGenerar, btnImprimir}) b->setEnabled(false);
    connect(btnBuscar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnBuscarClick(); }); });
    connect(btnGrabar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnGrabarClick(); }); });
    connect(btnGenerar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnGenerarClick(); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnImprimirClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnLimpiarClick(); }); });
    ui::onExit(editPER_NUMERO, [this] { editPER_NUMEROExit(); });
    ui::onExit(editCDI_CODIGO, [this] {
        // Cleared before the lookup, so a blank or changed code does not keep the old description
        // beside it.
        editCdiDescripcion->clear();
        if (!editCDI_CODIGO->text().trimmed().isEmpty())
            editCdiDescripcion->setText(BuscarCodigoDiario(editCDI_CODIGO->text().trimmed(), true));
    });
    ui::onExit(edittdo_codigo, [this] { edittdo_codigoExit(); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(cabecera);
    l->addWidget(sgDetalle, 1);
    l->addLayout(totales);
    l->addLayout(botones);
    resize(640, 480);
}

// The exit handlers use this window's fields, so they are removed before the base destructor
// starts deleting the child widgets.
TFormaGeneracionEntrada::~TFormaGeneracionEntrada()
{
    ui::dropExitHandlers(this);
}

CriterioGeneracion TFormaGeneracionEntrada::criterio() const
{
    CriterioGeneracion k;
    // toInt() gives 3 for "03" and 0 for blank or non-numeric text, so a bad year or period
    // arrives as 0 instead of raising an error here.
    k.pfi_ano = editPFI_ANO->text().trimmed().toInt();
    k.dpf_codigo = editPER_NUMERO->text().trimmed().toInt();
    k.cdi_codigo = editCDI_CODIGO->text().trimmed();
    k.tdo_codigo = edittdo_codigo->text().trimmed();
    k.desde = editfechad->date();
    k.hasta = editfechah->date();
    return k;
}

// Brings the window back to its starting state: the default journal code from the company's ledger
// parameters, today's year and month, and no summary.
void TFormaGeneracionEntrada::btnLimpiarClick()
{
    btnBuscar->setEnabled(true);
    for (QPushButton* b : {btnGrabar, btnGenerar, btnImprimir}) b->setEnabled(false);
    // The column is the source's own constant, never typed by a user.
    const QString columna = origen_.columnaCodigoDiario();
    db::Query q(Conexion());
    // A column name cannot be a bound parameter, so it is joined into the text; the company code
    // is a value and is bound.
    q.sql("select " + columna + " from parametros_con where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    // Without a parameters row there is no default journal code; the rest of the reset still runs,
    // so the old totals and rows go away too.
    if (q.isEmpty()) {
        ui::informar(ConPantallaParametrosContables(kSinParametrosContables));
        btnBuscar->setEnabled(false);
    } else {
        editCDI_CODIGO->setText(q.str(columna).trimmed());
        editCdiDescripcion->setText(BuscarCodigoDiario(editCDI_CODIGO->text(), false));
    }
    const QDate hoy = QDate::currentDate();
    editPFI_ANO->setText(hoy.toString("yyyy"));
    // The current month serves as the default period number, for instance "03" in March. Focus
    // then goes to this field so that leaving it runs editPER_NUMEROExit, which fills the dates.
    editPER_NUMERO->setText(hoy.toString("MM"));
    editPER_NUMERO->setFocus();
    lblDebito->setText("0.00");
    lblCredito->setText("0.00");
    sgDetalle->reset(0);
    // Dropped along with the grid, so the held summary does not outlive the rows the user could
    // see.
    resumen_ = {};
}

// Turns year and period number into a date range. A blank number is let through; an undefined
// period sends the cursor back and leaves the dates as they were.
void TFormaGeneracionEntrada::editPER_NUMEROExit()
{
    if (editPER_NUMERO->text().trimmed().isEmpty()) return;
    const auto p = PeriodoCompania(Conexion(), editPFI_ANO->text().trimmed().toInt(),
                                   editPER_NUMERO->text().trimmed().toInt());
    if (!p) {
        ui::informar("Periodo no definido. Por favor verifique.");
        editPER_NUMERO->setFocus();
        return;
    }
    // Both dates are overwritten each time the field is left, so a range narrowed by hand returns
    // to the full period.
    editfechad->setDate(p->inicio);
    editfechah->setDate(p->fin);
    // Enabled before the check because an earlier closed period may have switched it off; closure
    // is tested for the current location, so the same period can be open in another.
    btnBuscar->setEnabled(true);
    if (PeriodoCerradoGeneracion(Conexion(), *p, gs_loc_codigo)) {
        ui::informar(kPeriodoCerradoGeneracion);
        btnBuscar->setEnabled(false);
    }
}

// Shows the document type's description and lets the source judge the whole criterion, not just
// the type.
void TFormaGeneracionEntrada::edittdo_codigoExit()
{
    editDocumento->clear();
    if (edittdo_codigo->text().trimmed().isEmpty()) return;
    editDocumento->setText(BuscarTipoDocumento(edittdo_codigo->text().trimmed()));
    try {
        origen_.verificar(Conexion(), criterio());
    } catch (const Rechazo& e) {
        ui::informar(e.text());
        edittdo_codigo->setFocus();
    }
}

// Clears totals, grid and summary before querying, so a search that throws leaves nothing of the
// previous one on screen or in resumen_.
void TFormaGeneracionEntrada::btnBuscarClick()
{
    lblDebito->setText("0.00");
    lblCredito->setText("0.00");
    sgDetalle->reset(0);
    resumen_ = {};
    if (editCDI_CODIGO->text().trimmed().isEmpty()) editCDI_CODIGO->setFocus();
    else if (editPER_NUMERO->text().trimmed().isEmpty()) editPER_NUMERO->setFocus();
    resumen_ = ResumirLineasContables(Conexion(), origen_, criterio());
    const QList<FilaGeneracion>& filas = resumen_.filas;
    sgDetalle->setRowCount(static_cast<int>(filas.size()));
    // The totals add the numeric amounts, not the formatted cells. Rows with debits of 100 and 50
    // and one with a credit of 150 give 150 on each side.
    double debito = 0;
    double credito = 0;
    for (int r = 0; r < filas.size(); ++r) {
        const FilaGeneracion& f = filas[r];
        sgDetalle->setCells(0, r, f.cat_codigo);
        sgDetalle->setCells(1, r, f.cat_descripcion);
        sgDetalle->setCells(2, r, num::formatear(f.debito, report::kMascaraMonto));
        sgDetalle->setCells(3, r, num::formatear(f.credito, report::kMascaraMonto));
        debito += f.debito;
        credito += f.credito;
    }
    lblDebito->setText(num::formatear(debito, report::kMascaraMonto));
    lblCredito->setText(num::formatear(credito, report::kMascaraMonto));
    btnGrabar->setEnabled(true);
}

void TFormaGeneracionEntrada::btnGrabarClick()
{
    try {
        // Stages the rows of the last search, not a fresh query, so what is saved is what the grid
        // shows.
        GrabarEntradasStaging(Conexion(), criterio(), resumen_.filas);
    } catch (const db::Error& e) {
        // The database's own text goes to the log and the user gets a general message; the early
        // return keeps this attempt from enabling Imprimir and Generar.
        qWarning("entradas_diario: %s", qPrintable(e.text()));
        ui::mostrarError("Error al grabar registro. Por favor verifique.");
        return;
    }
    btnImprimir->setEnabled(true);
    btnGenerar->setEnabled(true);
}

void TFormaGeneracionEntrada::btnGenerarClick()
{
    const QList<QPair<QLineEdit*, QString>> requeridos = {
        {editPFI_ANO, "AÑO"}, {editPER_NUMERO, "PERIODO"}, {editCDI_CODIGO, "CODIGO DE DIARIO"}};
    // Stops at the first blank field: with a year but no period, the cursor goes to the period and
    // the refusal names PERIODO.
    for (const auto& [campo, nombre] : requeridos) {
        if (campo->text().trimmed().isEmpty()) {
            campo->setFocus();
            throw Rechazo(falta(nombre));
        }
    }
    if (!ui::confirmarDosVeces("Desea generar esta entrada de diario ?", "Esta seguro(a) ?"))
        return;
    // Switched off before writing, so a second click cannot generate the same summary again. They
    // stay off after a failure as well: the way back is Buscar, which enables Grabar, and then
    // Grabar, which enables the other two.
    for (QPushButton* b : {btnGrabar, btnGenerar, btnImprimir}) b->setEnabled(false);
    try {
        GenerarEntradaContable(Conexion(), origen_, criterio(), resumen_);
    } catch (const Rechazo&) {
        throw;  // the refusal's own text: a closed period, a depreciation to calculate again
    } catch (const db::Error& e) {
        qWarning("generacion de entrada: %s", qPrintable(e.text()));
        // The source words the failure, since each one can explain a database error in its own
        // terms.
        ui::mostrarError(origen_.mensajeFallo(e.text()));
        return;
    }
    ui::informar("Entrada Generada Satisfactoriamente. Por favor verifique.");
}

void TFormaGeneracionEntrada::btnImprimirClick()
{
    // The lines are read through the connection rather than from resumen_, so the report does not
    // depend on the grid's contents.
    const QList<db::Row> lineas = LineasImpresionStaging(Conexion(), criterio());
    if (lineas.isEmpty()) throw Rechazo("No se encontraron registros. Por favor verifique.");
    std::unique_ptr<report::Report> r = CrearReporteStagingDiario(lineas);
    r->setPreviewMaximized(true);
    // Printing errors are shown here; the refusal for an empty result is thrown outside this block
    // and goes to the guarded wrapper.
    try {
        r->print(this);
    } catch (const report::Error& e) {
        ui::mostrarError(e.text());
    }
}

TFProEntradaDiario::TFProEntradaDiario(QWidget* parent)
    : TFormaGeneracionEntrada("FProEntradaDiario", "Entrada de Diario",
                              OrigenInventario(), parent)
{
}

TFFacProEntradaDiario::TFFacProEntradaDiario(QWidget* parent)
    : TFormaGeneracionEntrada("FFacProEntradaDiario", "Entrada de Diario Facturación.",
                              OrigenFacturacion(), parent)
{
}

TfFacEntradaDiarioDevoluciones::TfFacEntradaDiarioDevoluciones(QWidget* parent)
    : TFormaGeneracionEntrada("fFacEntradaDiarioDevoluciones", "Entrada de Diario Devoluciones Ventas",
                              OrigenDevoluciones(), parent)
{
}

// Shares its window title with TFProEntradaDiario, so the form name is what tells the two apart.
TFCxcProEntradaDiario::TFCxcProEntradaDiario(QWidget* parent)
    : TFormaGeneracionEntrada("FCxcProEntradaDiario", "Entrada de Diario", OrigenCuentasCobrar(),
                              parent)
{
}
