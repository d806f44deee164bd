/*
 * Runs the window that gathers the accounting lines of one cash desk over a period and turns them
 * into a journal entry. Data flows in one direction: the fields become an EntradaDesembolsos, the
 * search fills the grid with its lines, and saving and generating read those lines back from the
 * grid text. The steps are kept in order by enabling buttons: searching unlocks Grabar, and a
 * successful save unlocks Imprimir and Generar. Printing reads the prepared entry through the
 * database connection instead of the grid.
 */
#include "pos/screens/uproentradadesembolsos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "core/context/parametros.h"
#include "core/textos.h"
#include "core/screens/uformas.h"
#include "ledger/maestros_mayor.h"
#include "platform/db/error.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "platform/ui/numeros.h"

TFProEntradaDesembolsos::TFProEntradaDesembolsos(QWidget* parent)
    : ui::ChildWindow("FProEntradaDesembolsos", parent)
{
    setWindowTitle("Entrada de Diario de Desembolsos de Caja");
    auto* datos = new QWidget(this);
    ui::Fields f(datos);
    editPFI_ANO = f.edit("Año", "editPFI_ANO", {.width = 60});
    editPER_NUMERO = f.edit("Período", "editPER_NUMERO", {.width = 40});
    editCDI_CODIGO = f.edit("Código Diario", "editCDI_CODIGO", {.lookup = true, .upper = true, .width = 60});
    editcdi_descripcion = f.beside("editcdi_descripcion", {.readOnly = true, .width = 220});
    editfechad = f.date("Desde", "editfechad", {.readOnly = true, .width = 100});
    editfechah = f.date("Hasta", "editfechah", {.readOnly = true, .width = 100});
    editcaj_codigo = f.edit("Caja", "editcaj_codigo", {.lookup = true, .upper = true, .width = 60});
    editcaja = f.beside("editcaja", {.readOnly = true, .width = 220});

    sgDetalle = new ui::StringGrid(this);
    sgDetalle->setObjectName("sgDetalle");
    sgDetalle->setColumnCount(4);
    sgDetalle->setRowCount(1);
    sgDetalle->setCaptions({"Cuenta", "Descripción", "Débito", "Crédito"});
    // The widths add up to 620, under the window width of 700 set further down.
    const int anchos[] = {120, 260, 120, 120};
    for (int i = 0; i < 4; ++i) {
        sgDetalle->setColWidth(i, anchos[i]);
        // All four columns are read-only because the grid text is the source for saving and
        // generating, so the user must not be able to type over it.
        sgDetalle->setReadOnlyColumn(i);
    }
    sgDetalle->setRightAligned(2);
    sgDetalle->setRightAligned(3);
    lblTotalDebito = new QLabel("0.00", this);
    lblTotalDebito->setObjectName("lblTotalDebito");
    lblTotalCredito = new QLabel("0.00", this);
    lblTotalCredito->setObjectName("lblTotalCredito");
    auto* totales = new QHBoxLayout;
    totales->addStretch(1);
    totales->addWidget(new QLabel("Totales ------->", this));
    totales->addWidget(lblTotalDebito);
    totales->addSpacing(30);
    totales->addWidget(lblTotalCredito);

    auto boton = [this](const QString& t, const QString& n) {
        auto* b = new QPushButton(t, this);
        b->setObjectName(n);
        return b;
    };
    btnBuscar = boton("&Buscar", "btnBuscar");
    btnGrabar = boton("&Grabar", "btnGrabar");
    btnGenerar = boton("&Generar", "btnGenerar");
    btnImprimir = boton("Imprimir", "btnImprimir");
    btnLimpiar = boton("&Limpiar", "btnLimpiar");
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    for (QPushButton* b : {btnBuscar, btnGrabar, btnGenerar, btnImprimir, btnLimpiar}) botones->addWidget(b);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(datos);
    todo->addWidget(sgDetalle, 1);
    todo->addLayout(totales);
    todo->addLayout(botones);
    resize(700, 520);

    // Default way to show a finished report; the member is public, so a caller can replace it
    // after construction.
    presentar = [](report::Report& r) { MaximizarVistaPrevia(r); };
    ui::onExit(editPER_NUMERO, [this] { editPER_NUMEROExit(); });
    ui::onExit(editCDI_CODIGO, [this] { editCDI_CODIGOExit(); });
    ui::onExit(editcaj_codigo, [this] { editcaj_codigoExit(); });
    // Each click runs its handler inside ui::guarded. Handlers such as btnImprimirClick and
    // btnGenerarClick report problems by throwing db::Error, so a new button should be connected
    // through here too.
    auto conectar = [this](QPushButton* b, void (TFProEntradaDesembolsos::*h)()) {
        connect(b, &QPushButton::clicked, this, [this, h] { ui::guarded([this, h] { (this->*h)(); }); });
    };
    conectar(btnBuscar, &TFProEntradaDesembolsos::btnBuscarClick);
    conectar(btnGrabar, &TFProEntradaDesembolsos::btnGrabarClick);
    conectar(btnGenerar, &TFProEntradaDesembolsos::btnGenerarClick);
    conectar(btnImprimir, &TFProEntradaDesembolsos::btnImprimirClick);
    conectar(btnLimpiar, &TFProEntradaDesembolsos::btnLimpiarClick);
    // Comes last because it uses the buttons, the grid, the labels and the journal field, which
    // must all exist by then.
    ui::guarded([this] { btnLimpiarClick(); });
}

TFProEntradaDesembolsos::~TFProEntradaDesembolsos()
{
    // Called while the members of this class still exist, since the exit handlers capture this and
    // use the fields.
    disconnectHandlers();
}

// Takes a fresh snapshot of the fields on each call, so searching, saving, printing and generating
// all use what is on screen at that moment. Company and location come from the session globals. A
// year or period that is blank or not a number becomes 0, because toInt returns 0 on failure.
EntradaDesembolsos TFProEntradaDesembolsos::entrada() const
{
    EntradaDesembolsos e;
    e.cia_codigo = gs_cia_codigo;
    e.loc_codigo = gs_loc_codigo;
    e.caj_codigo = editcaj_codigo->text().trimmed();
    e.cdi_codigo = editCDI_CODIGO->text().trimmed();
    e.pfi_ano = editPFI_ANO->text().trimmed().toInt();
    e.dpf_codigo = editPER_NUMERO->text().trimmed().toInt();
    e.desde = editfechad->date();
    e.hasta = editfechah->date();
    return e;
}

// Rebuilds the lines from the displayed text, so the amounts are those shown after formatting, not
// the doubles the search returned. Column order matters here: 0 account, 1 description, 2 debit, 3
// credit, as btnBuscarClick writes them.
QList<LineaDiario> TFProEntradaDesembolsos::lineasGrid() const
{
    QList<LineaDiario> r;
    for (int i = 0; i < sgDetalle->rowCount(); ++i) {
        // The empty row after the last line is no line of the entry.
        if (sgDetalle->cells(0, i).trimmed().isEmpty()) continue;
        r << LineaDiario{.cat_codigo = sgDetalle->cells(0, i).trimmed(),
                         .debito = ConvertirTextoANumero(sgDetalle->cells(2, i)),
                         .credito = ConvertirTextoANumero(sgDetalle->cells(3, i)),
                         .cat_descripcion = sgDetalle->cells(1, i)};
    }
    return r;
}

// Looks up the period of the typed year and number for the current location and copies its start
// and end into the read-only date fields, which entrada() later uses as the range. A blank number
// changes nothing.
void TFProEntradaDesembolsos::editPER_NUMEROExit()
{
    if (editPER_NUMERO->text().trimmed().isEmpty()) return;
    const auto p = PeriodoLocalidad(Conexion(), gs_loc_codigo, editPFI_ANO->text().trimmed().toInt(),
                                    editPER_NUMERO->text().trimmed().toInt());
    if (!p) {
        ui::advertir("Periodo no definido. Por favor verifique.");
        editPER_NUMERO->setFocus();
        return;
    }
    editfechad->setDate(p->inicio);
    editfechah->setDate(p->fin);
    // Enabled first and switched off again only for state "C", so going from a closed period to
    // another one makes the search available again.
    btnBuscar->setEnabled(true);
    if (p->estado == "C") {
        ui::advertir("Este periodo esta cerrado. Por favor verifique.");
        btnBuscar->setEnabled(false);
    }
}

void TFProEntradaDesembolsos::editCDI_CODIGOExit()
{
    // Cleared before the lookup so that a blank code does not keep the description of the previous
    // one.
    editcdi_descripcion->clear();
    if (!editCDI_CODIGO->text().trimmed().isEmpty())
        editcdi_descripcion->setText(BuscarCodigoDiario(editCDI_CODIGO->text().trimmed(), true));
}

void TFProEntradaDesembolsos::editcaj_codigoExit()
{
    editcaja->clear();
    if (editcaj_codigo->text().trimmed().isEmpty()) return;
    const auto caja = LeerCaja(Conexion(), gs_cia_codigo, gs_loc_codigo, editcaj_codigo->text());
    // An unknown desk gives no message here; its name just stays blank.
    if (caja) editcaja->setText(caja->caj_descripcion);
}

void TFProEntradaDesembolsos::btnBuscarClick()
{
    if (editcaj_codigo->text().trimmed().isEmpty()) {
        ui::advertir("Debe especificar una caja.");
        editcaj_codigo->setFocus();
        return;
    }
    // The date check catches a period number that was typed but has not yet been resolved to a
    // date range by editPER_NUMEROExit.
    if (editPER_NUMERO->text().trimmed().isEmpty() || !editfechad->date().isValid()) {
        ui::advertir("Debe especificar un Periodo. Por favor verifique.");
        editPER_NUMERO->setFocus();
        return;
    }
    const QList<LineaDiario> lineas = LineasDiarioDesembolsos(Conexion(), entrada());
    // Emptied before the result is checked, so a search without records does not leave the lines
    // of an earlier one on screen.
    InicializarGrid(sgDetalle, 0);
    if (lineas.isEmpty()) {
        ui::advertir("No se encontraron registros.");
        return;
    }
    double debito = 0, credito = 0;
    // One row more than there are lines: 3 lines give 4 rows, and the blank last one is skipped by
    // lineasGrid().
    sgDetalle->setRowCount(static_cast<int>(lineas.size()) + 1);
    for (int i = 0; i < lineas.size(); ++i) {
        const LineaDiario& l = lineas[i];
        sgDetalle->setCells(0, i, l.cat_codigo);
        sgDetalle->setCells(1, i, l.cat_descripcion);
        // A side without an amount stays blank instead of showing a zero.
        if (l.debito > 0) sgDetalle->setCells(2, i, num::formatearMonto(l.debito));
        if (l.credito > 0) sgDetalle->setCells(3, i, num::formatearMonto(l.credito));
        debito += l.debito;
        credito += l.credito;
    }
    // Sums of doubles pick up tiny binary errors (0.1 + 0.2 is slightly more than 0.3), so the
    // totals are rounded once, after adding, before they are formatted.
    lblTotalDebito->setText(num::formatearMonto(num::redondearMonto(debito)));
    lblTotalCredito->setText(num::formatearMonto(num::redondearMonto(credito)));
    btnGrabar->setEnabled(true);
}

// Hands the header and the grid lines to PrepararEntradaDiario. On a db::Error the detail goes to
// the log, the user sees a general message, and the early return keeps Imprimir and Generar from
// being enabled.
void TFProEntradaDesembolsos::btnGrabarClick()
{
    try {
        PrepararEntradaDiario(Conexion(), entrada(), lineasGrid());
    } catch (const db::Error& e) {
        qWarning("entrada de diario de caja: %s", qPrintable(e.text()));
        ui::mostrarError("Error al grabar registro. Por favor verifique.");
        return;
    }
    btnImprimir->setEnabled(true);
    btnGenerar->setEnabled(true);
}

void TFProEntradaDesembolsos::btnImprimirClick()
{
    const EntradaDesembolsos e = entrada();
    const QList<LineaDiario> lineas = EntradaDiarioPreparada(Conexion(), e);
    // Thrown before any report is built, so the previous one in reporte_ stays as it was.
    if (lineas.isEmpty()) throw db::Error("No se encontraron registros. Por favor verifique.");
    auto r = std::make_unique<report::Report>("rptEntradaDiario");
    r->setDocumentName("Entrada de Diario");
    r->page().letter().setMargins(10);
    // Read after the paper size and margins are set, since the right-hand columns are placed by
    // counting back from this width.
    const double ancho = r->page().bodyWidth();
    report::Band& h = r->pageHeader();
    h.setHeight(32);
    h.label(BuscarCompania(gs_cia_codigo), "lblCompania").at(0, 0).size(ancho, 6).alignCenter().bold();
    h.label("Entrada de Diario", "lblTitulo").at(0, 6).size(ancho, 6).alignCenter().bold();
    h.label("Fecha:").at(0, 13).size(14, 5);
    h.system(report::SystemValue::PrintDate).at(14, 13).size(30, 5);
    h.label("Hora:").at(50, 13).size(12, 5);
    h.system(report::SystemValue::PrintTime).at(62, 13).size(30, 5);
    h.label("Pag.:").at(ancho - 30, 13).size(12, 5);
    h.system(report::SystemValue::PageNumber).at(ancho - 18, 13).size(18, 5);
    h.label("Codigo Diario: " + e.cdi_codigo + " " + editcdi_descripcion->text()).at(0, 18).size(110, 5);
    h.label("Ano: " + QString::number(e.pfi_ano) + "   Mes: " + QString::number(e.dpf_codigo)).at(120, 18).size(70, 5);
    h.label("CUENTA").at(0, 25).size(35, 5).bold();
    h.label("DESCRIPCION").at(36, 25).size(90, 5).bold();
    h.label("DEBITO").at(ancho - 70, 25).size(35, 5).alignRight().bold();
    h.label("CREDITO").at(ancho - 35, 25).size(35, 5).alignRight().bold();
    // The lines are placed by hand in the title band, each 5 below the last. With 3 lines y ends
    // at 15, the totals go at 16 and the band height becomes 23, which is why the height is set
    // only after the loop.
    report::Band& t = r->title();
    double y = 0, debito = 0, credito = 0;
    for (const LineaDiario& l : lineas) {
        t.label(l.cat_codigo).at(0, y).size(35, 5);
        t.label(l.cat_descripcion).at(36, y).size(90, 5);
        t.label(num::formatearMonto(l.debito)).at(ancho - 70, y).size(35, 5).alignRight();
        t.label(num::formatearMonto(l.credito)).at(ancho - 35, y).size(35, 5).alignRight();
        debito += l.debito;
        credito += l.credito;
        y += 5;
    }
    t.label(num::formatearMonto(debito), "lblTotalDebito").at(ancho - 70, y + 1).size(35, 5).alignRight().bold();
    t.label(num::formatearMonto(credito), "lblTotalCredito").at(ancho - 35, y + 1).size(35, 5).alignRight().bold();
    t.setHeight(y + 8);
    // The window takes ownership before showing the report, so it stays alive after this method
    // returns. The report held before is destroyed here, and pointers to it from ppReporte()
    // become invalid.
    reporte_ = std::move(r);
    reporte_->setPreviewMaximized(true);
    // Calling an empty std::function would throw, so a caller may clear presentar to build the
    // report without showing it.
    if (presentar) presentar(*reporte_);
}

void TFProEntradaDesembolsos::btnGenerarClick()
{
    const QList<QPair<QLineEdit*, QString>> requeridos = {
        {editPFI_ANO, "El <AÑO> no puede estar en blanco. Por favor verifique."},
        {editPER_NUMERO, "El <PERIODO> no puede estar en blanco. Por favor verifique."},
        {editCDI_CODIGO, "El <CODIGO DE DIARIO> no puede estar en blanco. Por favor verifique."}};
    // Stops at the first blank field in list order, moving the focus there before throwing so the
    // user lands on the field the message names.
    for (const auto& [e, texto] : requeridos) {
        if (e->text().trimmed().isEmpty()) {
            e->setFocus();
            throw db::Error(texto);
        }
    }
    if (!ui::confirmarDosVeces("Desea generar esta entrada de diario ?", "Esta seguro(a) ?")) return;
    try {
        GenerarEntradaDiario(Conexion(), entrada(), lineasGrid());
        ui::informar("Entrada Generada Satisfactoriamente. Por favor verifique.");
    } catch (const db::Error& e) {
        qWarning("generacion de entrada de caja: %s", qPrintable(e.text()));
        ui::mostrarError("Proceso cancelado debido al siguiente mensaje: " + e.text());
    }
    // Reached after success and after a db::Error alike. Generating again therefore takes a new
    // search, which enables Grabar, and then a new save.
    btnGrabar->setEnabled(false);
    btnImprimir->setEnabled(false);
    btnGenerar->setEnabled(false);
}

// Returns the buttons, grid and totals to their starting state and reloads the default journal
// code. The year, period, dates and desk are left as they are.
void TFProEntradaDesembolsos::btnLimpiarClick()
{
    btnBuscar->setEnabled(true);
    btnGrabar->setEnabled(false);
    btnImprimir->setEnabled(false);
    btnGenerar->setEnabled(false);
    InicializarGrid(sgDetalle, 0);
    lblTotalDebito->setText("0.00");
    lblTotalCredito->setText("0.00");
    const db::Row p = AbrirParametrosModulo("CNT");
    if (p.isEmpty()) {
        ui::advertir(ConPantallaParametrosContables(kSinParametrosContables));
        // Without the accounting parameters there is no default journal, so the search is blocked,
        // and with it the later steps that depend on it.
        btnBuscar->setEnabled(false);
        return;
    }
    editCDI_CODIGO->setText(p.str("cdi_codigo_cxc").trimmed());
    // Called by hand because setText does not move the focus, so the exit handler that fills in
    // the description would not run.
    editCDI_CODIGOExit();
}
