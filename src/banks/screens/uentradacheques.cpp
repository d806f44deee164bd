/*
 * Builds a bank journal entry in steps that the buttons unlock one after another. btnBuscarClick
 * sums the transactions that match the fields into resumen_ and keeps their source in origen_;
 * btnGrabarClick writes the summary rows to staging; after that btnImprimirClick prints the staged
 * rows and btnGenerarClick writes the entry from origen_ and resumen_. The exit handlers fill
 * names, dates and the rate, and refuse bad input by throwing Rechazo. While the window is open
 * the company and location selector of the main menu stays disabled, and bloqueoCiaLoc_ records
 * whether this window disabled it.
 */
#include "banks/screens/uentradacheques.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "banks/transaccionbanco.h"
#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/screens/umenuprincipal.h"
#include "ledger/reports/reportesmayor.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

TFEntradaCheques::TFEntradaCheques(QWidget* parent) : ui::ChildWindow("FEntradaCheques", parent)
{
    setWindowTitle("Entrada de Diario de Cheques");
    auto* cabecera = new QWidget(this);
    ui::Fields f(cabecera);
    editPfi_ano = f.edit("Ano Fiscal", "editPfi_ano", {.width = 60, .maxLength = 4});
    editper_numero = f.edit("Periodo", "editper_numero", {.width = 40, .maxLength = 2});
    editCDI_CODIGO = f.edit("Código Diario", "editCDI_CODIGO", {.readOnly = true, .width = 60});
    edidbat_fecha = f.date("Desde Fecha", "edidbat_fecha");
    edihbat_fecha = f.date("Hasta Fecha", "edihbat_fecha");
    editban_codigo = f.edit("Banco", "editban_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editbanco = f.beside("editbanco", {.readOnly = true, .width = 250});
    editcta_numero = f.edit("Cuenta No.", "editcta_numero",
                            {.lookup = true, .upper = true, .width = 120, .maxLength = 15});
    cbbat_tipo = f.combo("Tipo Trs.", "cbbat_tipo", {});
    for (const TipoEntradaCheques& t : TiposEntradaCheques()) cbbat_tipo->addEntry(t.bat_tipo, t.texto);
    // A combo box selects its first entry as soon as one is added, so the selection is taken away
    // again: the user has to choose a type, and until then seleccion() returns an empty one.
    cbbat_tipo->setCurrentIndex(-1);
    editmon_codigo = f.edit("Moneda", "editmon_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editmon_tasa = f.edit("Tasa Promedio", "editmon_tasa", {.width = 80, .maxLength = 12});

    sgDetalle = new ui::StringGrid(this);
    sgDetalle->setObjectName("sgDetalle");
    sgDetalle->setColumnCount(5);
    sgDetalle->setCaptions({"Cuenta", "Descripción", "Centro", "Débito", "Crédito"});
    const int anchos[] = {90, 260, 70, 110, 110};
    for (int i = 0; i < 5; ++i) {
        sgDetalle->setColWidth(i, anchos[i]);
        // Every column is read-only because the grid only displays resumen_; Grabar and Generar
        // work from resumen_, so text typed into a cell would never reach them.
        sgDetalle->setReadOnlyColumn(i);
    }
    sgDetalle->setRightAligned(3);
    sgDetalle->setRightAligned(4);
    sgDetalle->reset(0);

    auto* totales = new QHBoxLayout;
    totales->addStretch();
    totales->addWidget(new QLabel("Totales", this));
    lblDebito = new QLabel("0.00", this);
    lblDebito->setObjectName("lblDebito");
    lblCredito = new QLabel("0.00", this);
    lblCredito->setObjectName("lblCredito");
    for (QLabel* l : {lblDebito, lblCredito}) {
        l->setMinimumWidth(110);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totales->addWidget(l);
    }

    auto* botones = new QHBoxLayout;
    // Takes the member pointer by reference, so one call creates the button, stores it in its
    // field and adds it to the row.
    auto boton = [&](QPushButton*& b, const QString& texto, const QString& nombre) {
        b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        botones->addWidget(b);
    };
    boton(btnBuscar, "&Buscar Datos", "btnBuscar");
    boton(btnGrabar, "&Grabar", "btnGrabar");
    boton(btnGenerar, "&Generar", "btnGenerar");
    boton(btnImprimir, "Imprimir", "btnImprimir");
    boton(btnLimpiar, "&Limpiar Pantalla", "btnLimpiar");
    botones->addStretch();
    // The later steps start locked: Grabar opens after a search, Imprimir and Generar after a
    // successful Grabar.
    for (QPushButton* b : {btnGrabar, btnGenerar, btnImprimir}) b->setEnabled(false);
    // The handlers throw Rechazo for refused input, and Qt does not support exceptions that pass
    // through its signal delivery, so each call runs inside ui::guarded.
    connect(btnBuscar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnBuscarClick(); }); });
    connect(btnGrabar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnGrabarClick(); }); });
    connect(btnGenerar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnGenerarClick(); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnImprimirClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnLimpiarClick(); }); });
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // clearing the combo in code does not run cbbat_tipoChange.
    connect(cbbat_tipo, qOverload<int>(&QComboBox::activated), this,
            [this] { ui::guarded([this] { cbbat_tipoChange(); }); });
    ui::onExit(editPfi_ano, [this] { editban_codigoExit(); });
    ui::onExit(editper_numero, [this] { editPER_NUMEROExit(); });
    ui::onExit(editban_codigo, [this] { editban_codigoExit(); });
    ui::onExit(editcta_numero, [this] { editcta_numeroExit(); });
    ui::onExit(editmon_codigo, [this] { editmon_codigoExit(); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(cabecera);
    l->addWidget(sgDetalle, 1);
    l->addLayout(totales);
    l->addLayout(botones);
    resize(720, 520);

    editmon_tasa->setText("1.00");
    // The entry belongs to this company and location: no switching while it is open.
    if (FMenuPrincipal && FMenuPrincipal->spCiaLoc->isEnabled()) {
        // The flag is set only when this window did the disabling. If the selector was already
        // disabled, somebody else holds it and this window must not enable it on closing.
        FMenuPrincipal->spCiaLoc->setEnabled(false);
        bloqueoCiaLoc_ = true;
    }
    connect(this, &ui::ChildWindow::activated, this, [this] { ui::guarded([this] { FormActivate(); }); });
    connect(this, &ui::ChildWindow::closing, this, [this] {
        if (FMenuPrincipal && bloqueoCiaLoc_) FMenuPrincipal->spCiaLoc->setEnabled(true);
        // Cleared after the release so that the destructor does not enable the selector a second
        // time, when another window may have disabled it in the meantime.
        bloqueoCiaLoc_ = false;
    });
    // c() dereferences fdatamodulo, so without a data module the defaults are not read.
    if (fdatamodulo) ui::guarded([this] { cuentasDeLocalidad(); });
}

TFEntradaCheques::~TFEntradaCheques()
{
    // Covers a window destroyed without the closing signal; after a normal close the flag is
    // already false.
    if (FMenuPrincipal && bloqueoCiaLoc_) FMenuPrincipal->spCiaLoc->setEnabled(true);
    // The handlers capture this, and the child fields are deleted later, by the base destructor,
    // so the handlers have to go while the object is still whole.
    ui::dropExitHandlers(this);
}

db::Connection& TFEntradaCheques::c() const
{
    return fdatamodulo->principal();
}

void TFEntradaCheques::FormActivate()
{
    // Takes the lock again on activation if the selector has been enabled since, for example by
    // another window that closed.
    if (FMenuPrincipal && FMenuPrincipal->spCiaLoc->isEnabled()) {
        FMenuPrincipal->spCiaLoc->setEnabled(false);
        bloqueoCiaLoc_ = true;
    }
    cuentasDeLocalidad();
}

void TFEntradaCheques::cuentasDeLocalidad()
{
    // A bank already on screen is kept, so activating the window again never overwrites what the
    // user typed.
    if (!editban_codigo->text().trimmed().isEmpty()) return;
    const DefectosLocalidadBanco d = LeerDefectosLocalidadBanco(c(), gs_cia_codigo, gs_loc_codigo);
    if (!d.existe) return;
    editban_codigo->setText(d.ban_codigo);
    // Setting the text from code moves no focus, so the exit handler is called by hand to fill the
    // bank name and gs_ban_codigo before the account is checked against that bank.
    editban_codigoExit();
    editcta_numero->setText(d.cta_numero);
    editcta_numeroExit();
}

CriterioGeneracion TFEntradaCheques::criterio() const
{
    CriterioGeneracion k;
    // toInt() gives 0 for empty or non-numeric text, which is why btnBuscarClick treats a year or
    // period of 0 or less as not entered.
    k.pfi_ano = editPfi_ano->text().trimmed().toInt();
    k.dpf_codigo = editper_numero->text().trimmed().toInt();
    k.cdi_codigo = editCDI_CODIGO->text().trimmed();
    k.desde = edidbat_fecha->date();
    k.hasta = edihbat_fecha->date();
    return k;
}

SeleccionCheques TFEntradaCheques::seleccion() const
{
    SeleccionCheques s;
    s.ban_codigo = editban_codigo->text().trimmed();
    s.cta_numero = editcta_numero->text().trimmed();
    // With nothing selected the index is -1 and the type stays empty, instead of asking the combo
    // for the code of no entry.
    s.bat_tipo = cbbat_tipo->currentIndex() >= 0 ? cbbat_tipo->code() : QString();
    bool ok = false;
    s.tasa = num::leer(editmon_tasa->text(), &ok);
    // A rate that cannot be read becomes 0, so text such as "abc" never passes as a valid rate.
    if (!ok) s.tasa = 0;
    return s;
}

void TFEntradaCheques::editban_codigoExit()
{
    editbanco->clear();
    // gs_ban_codigo is shared with other screens and is set even when the field is empty, so that
    // it follows what this screen shows.
    gs_ban_codigo = editban_codigo->text();
    if (!gs_ban_codigo.trimmed().isEmpty())
        editbanco->setText(BuscarBanco(gs_ban_codigo.trimmed()));
}

void TFEntradaCheques::editcta_numeroExit()
{
    const QString cta = editcta_numero->text().trimmed();
    if (cta.isEmpty()) return;
    BuscarCuentaBanco(editban_codigo->text().trimmed(), cta);
    if (CuentaBancoDeOtraLocalidad(c(), editban_codigo->text(), cta)) {
        // The focus goes back to the account before the throw, since nothing after the throw runs.
        editcta_numero->setFocus();
        throw Rechazo(kChqCuentaOtraLocalidad);
    }
}

void TFEntradaCheques::cbbat_tipoChange()
{
    if (cbbat_tipo->currentIndex() < 0) return;
    editCDI_CODIGO->setText(CodigoDiarioEntradaCheques(c(), cbbat_tipo->code()));
}

void TFEntradaCheques::editPER_NUMEROExit()
{
    if (editPfi_ano->text().trimmed().isEmpty()) {
        editPfi_ano->setFocus();
        throw Rechazo("Debe especificar un ano fiscal");
    }
    if (editper_numero->text().trimmed().isEmpty()) return;
    const auto p = PeriodoCompania(c(), editPfi_ano->text().trimmed().toInt(),
                                   editper_numero->text().trimmed().toInt());
    if (!p) {
        // An undefined period locks the search; leaving the field again with a defined, open
        // period unlocks it.
        btnBuscar->setEnabled(false);
        throw Rechazo(kChqPeriodoNoDefinido);
    }
    btnBuscar->setEnabled(true);
    // The dates are filled before the closed check, so a closed period still shows its range while
    // its search stays locked.
    edidbat_fecha->setDate(p->inicio);
    edihbat_fecha->setDate(p->fin);
    if (PeriodoCerradoGeneracion(c(), *p, gs_loc_codigo)) {
        btnBuscar->setEnabled(false);
        throw Rechazo(kPeriodoCerradoGeneracion);
    }
}

void TFEntradaCheques::editmon_codigoExit()
{
    const QString moneda = editmon_codigo->text().trimmed();
    if (moneda.isEmpty()) {
        // No currency means no conversion, hence a rate of one.
        editmon_tasa->setText("1.00");
        return;
    }
    const QDate hasta = edihbat_fecha->date();
    // The rate is asked for as of the end date of the range; with no valid end date an empty text
    // is passed in its place.
    const double tasa = ObtenerTasaConversion(
        moneda, gs_mon_codigo, hasta.isValid() ? hasta.toString("dd/MM/yyyy") : QString());
    editmon_tasa->setText(num::formatearTasa(tasa));
}

void TFEntradaCheques::limpiarDetalle()
{
    sgDetalle->reset(0);
    lblDebito->setText("0.00");
    lblCredito->setText("0.00");
    // The summary is emptied together with the grid and the totals, so the screen and the data
    // behind it stay in step.
    resumen_ = {};
}

void TFEntradaCheques::btnLimpiarClick()
{
    limpiarDetalle();
    // Without a source btnGenerarClick returns at once, so a cleared screen cannot generate the
    // previous entry.
    origen_.reset();
    for (QPushButton* b : {btnGrabar, btnGenerar, btnImprimir}) b->setEnabled(false);
    cbbat_tipo->setCurrentIndex(-1);
    editCDI_CODIGO->clear();
    btnBuscar->setEnabled(true);
    // Bank and account are not cleared above, so the defaults of the location are filled in only
    // if the bank is empty.
    cuentasDeLocalidad();
}

void TFEntradaCheques::btnBuscarClick()
{
    limpiarDetalle();
    const CriterioGeneracion k = criterio();
    if (k.pfi_ano <= 0) editPfi_ano->setFocus();
    else if (k.dpf_codigo <= 0) editper_numero->setFocus();
    else if (editban_codigo->text().trimmed().isEmpty()) editban_codigo->setFocus();
    else if (!k.desde.isValid()) edidbat_fecha->setFocus();
    else if (!k.hasta.isValid()) edihbat_fecha->setFocus();
    auto origen = std::make_unique<OrigenCheques>(seleccion());
    // This first source serves to read the summary. The currency comes out of the summary and the
    // rate out of the currency, so the final source can be built only after these steps.
    resumen_ = ResumirEntradaCheques(c(), *origen, k);
    editmon_codigo->setText(MonedaEntradaCheques(c(), resumen_));
    editmon_codigoExit();
    // The rate the entry converts by is the one shown after the currency was read.
    SeleccionCheques s = seleccion();
    origen_ = std::make_unique<OrigenCheques>(s);
    // One search per round: Limpiar, or leaving the period field with an open period, makes the
    // button available again.
    btnBuscar->setEnabled(false);

    const QList<FilaGeneracion>& filas = resumen_.filas;
    sgDetalle->setRowCount(static_cast<int>(filas.size()));
    double debito = 0;
    double credito = 0;
    for (int r = 0; r < filas.size(); ++r) {
        const FilaGeneracion& f = filas[r];
        sgDetalle->setCells(0, r, f.cat_codigo);
        sgDetalle->setCells(1, r, f.cat_descripcion);
        // With debit 0 and credit 150 the debit cell stays empty and the credit cell shows 150;
        // with both at 0 both cells are formatted, so the row does not look blank.
        sgDetalle->setCells(2, r, f.cco_codigo);
        // A credit row of a group that has both sides leaves its debit cell empty, and so on.
        sgDetalle->setCells(3, r, f.debito > 0 || f.credito == 0 ? num::formatear(f.debito, report::kMascaraMonto) : QString());
        sgDetalle->setCells(4, r, f.credito > 0 || f.debito == 0 ? num::formatear(f.credito, report::kMascaraMonto) : QString());
        debito += f.debito;
        credito += f.credito;
    }
    lblDebito->setText(num::formatear(debito, report::kMascaraMonto));
    lblCredito->setText(num::formatear(credito, report::kMascaraMonto));
    btnGrabar->setEnabled(true);
}

void TFEntradaCheques::btnGrabarClick()
{
    try {
        GrabarEntradasStaging(c(), criterio(), resumen_.filas);
    } catch (const db::Error& e) {
        // The database text goes to the log and the user sees a general message. The early return
        // means a failed write does not unlock Imprimir and Generar.
        qWarning("entradas_diario: %s", qPrintable(e.text()));
        ui::mostrarError("Error al grabar registro. Por favor verifique.");
        return;
    }
    btnImprimir->setEnabled(true);
    btnGenerar->setEnabled(true);
}

void TFEntradaCheques::btnGenerarClick()
{
    if (!origen_) return;
    if (!ui::confirmarDosVeces("Desea Generar esta entrada de diario?",
                               "Esta seguro(a) de Generar esta entrada de diario?"))
        return;
    // Disabled before the work starts, so a second click cannot write the entry twice. It stays
    // disabled after a failure too, until Grabar succeeds again.
    btnGenerar->setEnabled(false);
    try {
        GenerarEntradaContable(c(), *origen_, criterio(), resumen_);
    } catch (const db::Error& e) {
        qWarning("entrada de bancos: %s", qPrintable(e.text()));
        // The source words the failure message, so the text fits the kind of entry being
        // generated.
        ui::mostrarError(origen_->mensajeFallo(e.text()));
        return;
    }
    ui::informar(kChqEntradaGenerada);
}

void TFEntradaCheques::btnImprimirClick()
{
    // Prints the rows read back from staging rather than the grid, so the report shows what was
    // stored for the criteria now on screen.
    const QList<db::Row> lineas = LineasImpresionStaging(c(), criterio());
    if (lineas.isEmpty()) throw Rechazo("No se encontraron registros. Por favor verifique.");
    std::unique_ptr<report::Report> r = CrearReporteStagingDiario(lineas);
    r->setPreviewMaximized(true);
    try {
        r->print(this);
    } catch (const report::Error& e) {
        ui::mostrarError(e.text());
    }
}
