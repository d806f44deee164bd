/*
 * Builds and drives the screen where a bank transaction, or a check when cheque_ is set, is typed,
 * loaded, saved and printed. Leaving a field runs its Exit method, which looks up the code and
 * fills what depends on it; a bank must be present before a number can be loaded.
 * editbat_montoExit turns the header and document rows into proposed accounting lines, remembered
 * in propuestas_. Control also runs back: a change in those lines makes totalesContables rewrite
 * the amount, unless llenandoContables_ is set. transaccion gathers the screen for proposing and
 * saving, mostrar does the reverse, and lb_adicionar tells a new transaction from a stored one.
 */
#include "banks/screens/uproregistrartransaccionesbancos.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

#include "banks/bancos_reglas.h"
#include "banks/reports/reptransacciones.h"
#include "core/screens/abrirformulario.h"
#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

namespace {

// Column positions in sgDetalleContable. Their order has to match the captions given in the
// constructor, and the seven values its column count.
enum ColCont { cLoc, cCuenta, cDescripcion, cCentro, cFicha, cDebito, cCredito };

double leer(const QString& t)
{
    return num::leer(t);
}

}  // namespace

TFProRegistrarTransaccionesBancos::TFProRegistrarTransaccionesBancos(QWidget* parent)
    : TFProRegistrarTransaccionesBancos("FProRegistrarTransaccionesBancos", false, parent)
{
}

TFProRegistrarTransaccionesBancos::~TFProRegistrarTransaccionesBancos() = default;

// Builds the form for both screens. cheque_ is set in the initializer list because the body
// already reads it for the title, the type list, the columns of sgBalance and the starting type.
TFProRegistrarTransaccionesBancos::TFProRegistrarTransaccionesBancos(const QString& formName,
                                                                     bool registroCheques,
                                                                     QWidget* parent)
    : ui::ChildWindow(formName, parent), cheque_(registroCheques)
{
    setWindowTitle(cheque_ ? "Registro de Cheques" : "Registro de Transacciones de Bancos");

    auto* cabecera = new QWidget;
    ui::Fields f(cabecera);
    const ui::EditOptions codigo{.lookup = true, .upper = true, .width = 70};
    const ui::EditOptions nombre{.readOnly = true, .width = 240};
    cbbat_tipo = f.combo("Tipo", "cbbat_tipo", {});
    // The first entry is the type that pays documents in this screen, a check or a transfer, so
    // conDocumentos is true for the type the form starts with.
    cbbat_tipo->addEntry(cheque_ ? kBatCheque : kBatTransferencia,
                         cheque_ ? "Cheque" : "Transferencia");
    cbbat_tipo->addEntry("DPT", "Depósito");
    cbbat_tipo->addEntry("DEB", "Débito");
    cbbat_tipo->addEntry("CRE", "Crédito");
    editban_codigo = f.edit("Banco", "editban_codigo", {.lookup = true, .upper = true, .width = 70,
                                                       .maxLength = 4});
    editbanco = f.beside("editbanco", nombre);
    editcta_numero = f.edit("Cuenta", "editcta_numero",
                            {.lookup = true, .upper = true, .width = 120, .maxLength = 15});
    editcta_descripcion = f.beside("editcta_descripcion", nombre);
    editbat_numero = f.edit("Número", "editbat_numero", {.width = 90, .maxLength = 9, .right = true});
    // Nine digits at most, in step with maxLength: 999999999 still fits the int that QIntValidator
    // works with, while ten digits might not.
    editbat_numero->setValidator(new QIntValidator(0, 999999999, editbat_numero));
    editsol_numero = f.beside("editsol_numero", {.readOnly = true, .width = 80});
    editbat_fecha = f.date("Fecha", "editbat_fecha", {.width = 100});
    editbat_fecha_vence = f.date("Fecha Vence", "editbat_fecha_vence", {.width = 100});
    editsup_codigo = f.edit("Beneficiario", "editsup_codigo",
                            {.lookup = true, .upper = true, .width = 90, .maxLength = 10});
    editbat_beneficiario = f.beside("editbat_beneficiario", {.width = 260, .maxLength = 100});
    cbbat_afecta_nomina = new QCheckBox("Nomina");
    cbbat_afecta_nomina->setObjectName("cbbat_afecta_nomina");
    f.add(cbbat_afecta_nomina);
    cbbat_avance_suplidor = new QCheckBox("Avance");
    cbbat_avance_suplidor->setObjectName("cbbat_avance_suplidor");
    f.add(cbbat_avance_suplidor);
    editbat_concepto = f.memo("Concepto", "editbat_concepto", 44);
    editcdc_codigo = f.edit("Concepto Deb/Cre", "editcdc_codigo",
                            {.lookup = true, .upper = true, .width = 70, .maxLength = 4});
    editconcepto = f.beside("editconcepto", nombre);
    editmon_codigo = f.edit("Moneda", "editmon_codigo", {.lookup = true, .upper = true, .width = 70,
                                                         .maxLength = 4});
    editmon_tasa = f.beside("editmon_tasa", {.width = 80, .right = true});
    editbat_numero_formulario = f.edit("Formulario", "editbat_numero_formulario",
                                       {.width = 90, .maxLength = 9, .right = true});
    editbat_numero_formulario->setValidator(
        new QIntValidator(0, 999999999, editbat_numero_formulario));
    editccg_codigo = f.edit("Clase Gasto", "editccg_codigo", {.lookup = true, .upper = true,
                                                              .width = 70, .maxLength = 4});
    editclasegasto = f.beside("editclasegasto", nombre);
    editncf_codigo = f.edit("NCF", "editncf_codigo", {.lookup = true, .upper = true, .width = 170,
                                                      .maxLength = 19});
    // The field takes an NCF type and, once the transaction is saved, shows the NCF it was given:
    // it holds what the transaction's NCF column holds, not the width of a type's code.
    editncf_codigo->setProperty("DataTable", "bancos_transacciones");
    editncf_codigo->setProperty("DataField", "bat_ncf");
    editncf_codigo->setMaxLength(19);
    editbat_monto = f.edit("Monto", "editbat_monto", {.width = 120, .right = true});
    editaplicado = f.edit("Aplicado", "editaplicado", {.readOnly = true, .width = 120, .right = true});
    editpendienteaplicar = f.beside("editpendienteaplicar",
                                    {.readOnly = true, .width = 120, .right = true});
    f.layout()->setColumnStretch(3, 1);
    (void)codigo;

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName("PageControl1");
    auto* tabDocs = new QWidget;
    sgDetalle = new ui::StringGrid;
    sgDetalle->setObjectName("sgDetalle");
    // Two hidden columns: the document's currency and the rate it was booked at.
    sgDetalle->setColumnCount(12);
    // One blank row to type in. mostrar keeps the same habit by asking for one row more than there
    // are documents.
    sgDetalle->setRowCount(1);
    sgDetalle->setCaptions({"Localidad", "Tipo", "Número", "# Cuota", "Fecha Vence", "Referencia",
                            "Pendiente", "Aplicado", "Descto", "Balance", "", ""});
    for (int col : {dNumero, dCuota, dPendiente, dAplicado, dDescto, dBalance})
        sgDetalle->setRightAligned(col);
    for (int col : {dVence, dPendiente, dBalance}) sgDetalle->setReadOnlyColumn(col);
    for (int col : {dMoneda, dTasa}) {
        sgDetalle->setColWidth(col, -1);
        sgDetalle->hideColumn(col);
    }
    sgDetalle->setEnterColumns({dLoc, dTipo, dNumero, dCuota, dRef, dAplicado, dDescto});
    sgDetalle->setEntryRow(true);
    sgDetalle->onCellLeave = [this](int col, int row) { return sgDetalleSelectCell(col, row); };
    btnBalance = new QPushButton("Balance");
    btnBalance->setObjectName("btnBalance");
    sgBalance = new ui::StringGrid;
    sgBalance->setObjectName("sgBalance");
    sgBalance->setColumnCount(cheque_ ? 9 : 8);
    sgBalance->setToolTip("Haga Doble Click para seleccionar o Retornar");
    // This grid is a pick list: its cells cannot be edited, and a double click is what acts on a
    // row.
    sgBalance->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Column 7 is what a double click proposes as applied: the whole pending balance.
    sgBalance->setCaptions({"Localidad", "Tipo", "Número", "# Cuota", "Fecha Vence", "Referencia",
                            "Pendiente", "A Aplicar"});
    if (cheque_) {
        // The running total of what the listed documents owe.
        sgBalance->setCaptions({"Localidad", "Tipo", "Número", "# Cuota", "Fecha Vence",
                                "Referencia", "Pendiente", "A Aplicar", "Acumulado"});
        for (int col : {2, 3, 6, 7, 8}) sgBalance->setRightAligned(col);
    }
    // Both grids share the page. The pick list starts hidden, and btnLimpiarClick returns to this
    // same arrangement.
    sgBalance->hide();
    connect(sgBalance, &QTableWidget::cellDoubleClicked, this, [this] { sgBalanceDblClick(); });
    auto* ld = new QVBoxLayout(tabDocs);
    auto* lb = new QHBoxLayout;
    lb->addWidget(btnBalance);
    lb->addStretch();
    ld->addLayout(lb);
    ld->addWidget(sgDetalle, 1);
    ld->addWidget(sgBalance, 1);
    // This becomes page 0 and the accounting page becomes 1. enfocar and PageControl1Change use
    // those positions as plain numbers, so the order of the two addTab calls must hold.
    PageControl1->addTab(tabDocs, "Documentos");

    auto* tabCont = new QWidget;
    sgDetalleContable = new ui::StringGrid;
    sgDetalleContable->setObjectName("sgDetalleContable");
    sgDetalleContable->setColumnCount(7);
    sgDetalleContable->setRowCount(1);
    sgDetalleContable->setCaptions({"Localidad", "Cuenta", "Descripción", "Cento Costo", "Ficha",
                                    "Débito", "Crédito"});
    sgDetalleContable->setRightAligned(cDebito);
    sgDetalleContable->setRightAligned(cCredito);
    sgDetalleContable->setReadOnlyColumn(cDescripcion);
    sgDetalleContable->setColWidth(cDescripcion, 220);
    sgDetalleContable->setLookupField(cCuenta, "cat_codigo");
    sgDetalleContable->setLookupField(cCentro, "cco_codigo");
    sgDetalleContable->setLookupField(cFicha, "mtr_codigo");
    sgDetalleContable->setEntryRow(true);
    sgDetalleContable->onCellLeave = [this](int col, int row) {
        return sgDetalleContableSelectCell(col, row);
    };
    // Runs when a line is finished; returning false refuses it. The checks come first, so a
    // refused line is neither reformatted nor given a locality.
    sgDetalleContable->onRowDone = [this](int row) {
        const double d = leer(sgDetalleContable->cells(cDebito, row));
        const double k = leer(sgDetalleContable->cells(cCredito, row));
        // Exactly one side must carry an amount. Debit 500 and credit 0 compare true with false
        // and pass; 500 and 200 compare true with true, and 0 and 0 false with false, so both of
        // those are refused.
        if ((d != 0) == (k != 0)) {
            ui::mostrarError(kBcoDebitoOCredito);
            return false;
        }
        sgDetalleContable->setCells(cDebito, row, num::formatearMonto(d, report::kMascaraMonto));
        sgDetalleContable->setCells(cCredito, row, num::formatearMonto(k, report::kMascaraMonto));
        // A blank locality takes the session's. It is filled after the amount check because
        // contables() counts a row holding just a locality as a line.
        if (sgDetalleContable->cells(cLoc, row).trimmed().isEmpty())
            sgDetalleContable->setCells(cLoc, row, gs_loc_codigo);
        // Has to run before the warning below: it clears avisoAmbosLados_ once the bank account is
        // no longer on both sides, so the warning can be given again if the situation returns.
        totalesContables();
        // Said once the line is done, not while a cell is still being typed.
        if (!avisoAmbosLados_ &&
            MontoLineasCuentaBanco(contables(), cuenta_.cat_codigo).ambosLados) {
            avisoAmbosLados_ = true;
            ui::informar(kBcoCuentaBancoAmbosLados);
        }
        return true;
    };
    // cellChanged also fires when code writes a cell, not just on typing, which is why code that
    // fills this grid sets llenandoContables_. Removing a row does not fire cellChanged, hence the
    // separate connection to rowsRemoved.
    connect(sgDetalleContable, &QTableWidget::cellChanged, this, [this] { totalesContables(); });
    connect(sgDetalleContable->model(), &QAbstractItemModel::rowsRemoved, this,
            [this] { totalesContables(); });
    lblDebito = new QLabel("0.00");
    lblDebito->setObjectName("lblDebito");
    lblCredito = new QLabel("0.00");
    lblCredito->setObjectName("lblCredito");
    lblPendiente = new QLabel("0.00");
    lblPendiente->setObjectName("lblPendiente");
    auto* lc = new QVBoxLayout(tabCont);
    lc->addWidget(sgDetalleContable, 1);
    auto* tot = new QHBoxLayout;
    tot->addWidget(new QLabel("Pendiente Aplicar"));
    tot->addWidget(lblPendiente);
    tot->addStretch();
    tot->addWidget(lblDebito);
    tot->addSpacing(30);
    tot->addWidget(lblCredito);
    lc->addLayout(tot);
    PageControl1->addTab(tabCont, "Detalle Contable");

    btnGrabar = new QPushButton("Grabar");
    btnGrabar->setObjectName("btnGrabar");
    btnLimpiar = new QPushButton("Limpiar");
    btnLimpiar->setObjectName("btnLimpiar");
    BtnImprimir = new QPushButton("Imprimir");
    BtnImprimir->setObjectName("BtnImprimir");
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnGrabar);
    botones->addWidget(btnLimpiar);
    botones->addWidget(BtnImprimir);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(cabecera);
    l->addWidget(PageControl1, 1);
    l->addLayout(botones);
    resize(860, 720);

    // A1: today's date, a new transaction.
    editbat_fecha->setDate(QDate::currentDate());
    cbbat_tipo->setCode(cheque_ ? kBatCheque : kBatTransferencia);
    // In the check screen the type is fixed, so bat_tipo cannot move away from a check through
    // this combo.
    cbbat_tipo->setEnabled(!cheque_);

    ui::onExit(cbbat_tipo, [this] { cbbat_tipoExit(); });
    ui::onExit(editban_codigo, [this] { editban_codigoExit(); });
    ui::onExit(editcta_numero, [this] { editcta_numeroExit(); });
    ui::onExit(editbat_numero, [this] { editbat_numeroExit(); });
    ui::onExit(editbat_fecha, [this] { editbat_fechaExit(); });
    ui::onExit(editsup_codigo, [this] { editsup_codigoExit(); });
    ui::onExit(editcdc_codigo, [this] { editcdc_codigoExit(); });
    ui::onExit(editmon_codigo, [this] { editmon_codigoExit(); });
    ui::onExit(editccg_codigo, [this] { editccg_codigoExit(); });
    ui::onExit(editbat_monto, [this] { editbat_montoExit(); });
    // textEdited fires for typing and not for setText, so the amounts written by mostrar,
    // editbat_montoExit or totalesContables do not count as typed.
    connect(editbat_monto, &QLineEdit::textEdited, this, [this] { montoTecleado_ = true; });
    // activated answers a choice made by the user, not setCode. Code that changes the type must
    // therefore set bat_tipo itself or call cbbat_tipoExit.
    connect(cbbat_tipo, qOverload<int>(&QComboBox::activated), this, [this] { cbbat_tipoExit(); });
    connect(cbbat_afecta_nomina, &QCheckBox::clicked, this, [this] { cbbat_afecta_nominaClick(); });
    // Focus separates the user's typing from text the code puts in: a deposit's default concept,
    // written while the focus is elsewhere, leaves indconcepto as it was.
    connect(editbat_concepto, &QPlainTextEdit::textChanged, this, [this] {
        if (editbat_concepto->hasFocus()) indconcepto = false;
    });
    connect(btnBalance, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnBalanceClick(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    connect(btnGrabar, &QPushButton::clicked, this, [this] { btnGrabarClick(); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
    // The defaults are read on the first activation rather than here; activado_ keeps later
    // activations from reading them again.
    connect(this, &ui::ChildWindow::activated, this, [this] {
        if (!activado_) ui::guarded([this] { FormActivate(); });
    });
    // The type was chosen before the signals were connected, and setCode would not fire activated
    // anyway, so bat_tipo and the enabled state of the document controls are set up by this call.
    cbbat_tipoExit();
}

db::Connection& TFProRegistrarTransaccionesBancos::c() const
{
    return fdatamodulo->principal();
}

double TFProRegistrarTransaccionesBancos::numero(QLineEdit* e) const
{
    return leer(e->text());
}

// Takes the column name reported by a failed save or print and moves the focus to its widget. A
// name not listed here leaves the focus where it is.
void TFProRegistrarTransaccionesBancos::enfocar(const QString& campo)
{
    QWidget* w = nullptr;
    if (campo == "ban_codigo") w = editban_codigo;
    else if (campo == "cta_numero") w = editcta_numero;
    else if (campo == "bat_fecha") w = editbat_fecha;
    else if (campo == "bat_monto") w = editbat_monto;
    else if (campo == "bat_numero") w = editbat_numero;
    else if (campo == "mon_codigo") w = editmon_codigo;
    else if (campo == "mon_tasa") w = editmon_tasa;
    else if (campo == "bat_concepto") w = editbat_concepto;
    else if (campo == "documentos") {
        // The page has to be in front before its grid can take the focus.
        PageControl1->setCurrentIndex(0);
        w = sgDetalle;
    } else if (campo == "contables") {
        // Switching to this page also runs PageControl1Change, so lines still as proposed are
        // refreshed before the user sees them.
        PageControl1->setCurrentIndex(1);
        w = sgDetalleContable;
    }
    if (w) w->setFocus();
}

void TFProRegistrarTransaccionesBancos::FormActivate()
{
    // Set before anything is read, so a failure below does not make each later activation try
    // again.
    activado_ = true;
    parametros_ = LeerParametrosBanco(c(), gs_cia_codigo);
    if (!parametros_.existe) return;
    const DefectosLocalidadBanco d = LeerDefectosLocalidadBanco(c(), gs_cia_codigo, gs_loc_codigo);
    if (!d.existe) return;
    // Kept before the test on the bank: the deposit concept is needed even when a bank is already
    // on screen and the default bank and account are not applied.
    conceptoDeposito_ = d.concepto;
    if (!editban_codigo->text().trimmed().isEmpty()) return;
    editban_codigo->setText(d.ban_codigo);
    editcta_numero->setText(d.cta_numero);
    if (!editban_codigo->text().isEmpty()) ui::guarded([this] { editban_codigoExit(); });
    if (!editcta_numero->text().isEmpty()) ui::guarded([this] { editcta_numeroExit(); });
}

// Loads a given transaction as if its key had been typed: the fields are filled first, then the
// exits run in the order bank, account, number, since the last one reads what the others hold.
void TFProRegistrarTransaccionesBancos::abrirTransaccion(const ClaveTransaccionBanco& k)
{
    // Activation is forced first so that its defaults cannot arrive after the key; when the
    // window's own activation comes, activado_ is already true and it does nothing.
    if (!activado_) ui::guarded([this] { FormActivate(); });
    bat_tipo = k.bat_tipo.trimmed().toUpper();
    // The combo follows the type except for checks and for types to which ColumnaContadorBanco
    // gives no column. The load reads bat_tipo and not the combo, so such a type is still the one
    // searched for.
    if (!ColumnaContadorBanco(bat_tipo).isEmpty() && bat_tipo != kBatCheque)
        cbbat_tipo->setCode(bat_tipo);
    editban_codigo->setText(k.ban_codigo.trimmed());
    editcta_numero->setText(k.cta_numero.trimmed());
    editbat_numero->setText(QString::number(k.bat_numero));
    ui::guarded([this] { editban_codigoExit(); });
    ui::guarded([this] { editcta_numeroExit(); });
    ui::guarded([this] { editbat_numeroExit(); });
}

// Puts the type-dependent controls in their restrictive state first, then opens those the chosen
// type needs. Nothing is left over from the previous type, whichever way the user moves between
// them.
void TFProRegistrarTransaccionesBancos::cbbat_tipoExit()
{
    editbat_fecha_vence->setReadOnly(true);
    editbat_fecha_vence->setFocusPolicy(Qt::NoFocus);
    sgDetalle->setEnabled(false);
    btnBalance->setEnabled(false);
    editcdc_codigo->setReadOnly(false);
    if (cbbat_tipo->code().isEmpty()) {
        cbbat_tipo->setCurrentIndex(0);
        cbbat_tipo->setFocus();
    }
    // Must come before conDocumentos(), which decides from bat_tipo and not from the combo.
    bat_tipo = cbbat_tipo->code();
    if (conDocumentos()) {
        editbat_fecha_vence->setReadOnly(false);
        editbat_fecha_vence->setFocusPolicy(Qt::StrongFocus);
        sgDetalle->setEnabled(true);
        btnBalance->setEnabled(true);
        editcdc_codigo->setReadOnly(true);
    } else if (bat_tipo == kBatDeposito) {
        editcdc_codigo->setReadOnly(true);
        // Proposed for new deposits alone; a stored one keeps its own concept. During construction
        // conceptoDeposito_ is still empty, so nothing is written then.
        if (lb_adicionar && !conceptoDeposito_.isEmpty())
            editbat_concepto->setPlainText(conceptoDeposito_);
    }
}

void TFProRegistrarTransaccionesBancos::editban_codigoExit()
{
    // Name and form number go before the empty test, so blanking the bank leaves neither of them
    // behind.
    editbanco->clear();
    editbat_numero_formulario->clear();
    gs_ban_codigo = editban_codigo->text().trimmed();
    if (gs_ban_codigo.isEmpty()) return;
    editbanco->setText(BuscarBanco(gs_ban_codigo));
    if (lb_adicionar && conDocumentos()) {
        // With "B" the form number depends on the bank alone, so it can be proposed now with a
        // blank account. With "C" it needs the account too, and editcta_numeroExit proposes it.
        if (SecuenciaFormularioBanco(c(), gs_cia_codigo, gs_ban_codigo) == "B")
            if (const auto n = ProponerNumeroFormulario(c(), gs_cia_codigo, gs_ban_codigo, {}))
                editbat_numero_formulario->setText(QString::number(*n));
    }
}

// Reads the account of the bank on screen into cuenta_, which totalesContables later uses to find
// the bank's own lines. From it come the currency, the automatic numbering and, for some banks,
// the form number.
void TFProRegistrarTransaccionesBancos::editcta_numeroExit()
{
    editcta_descripcion->clear();
    const QString cta = editcta_numero->text().trimmed();
    if (!cta.isEmpty()) {
        if (editban_codigo->text().trimmed().isEmpty()) {
            editban_codigo->setFocus();
            throw db::Error(kBcoFaltaBanco);
        }
        const auto k = LeerCuentaBanco(c(), gs_cia_codigo, editban_codigo->text(), cta);
        if (!k) {
            ui::mostrarError(QStringLiteral("Banco no encontrado. Por favor verifique."));
        } else {
            // An account with no locality can be used from any; otherwise it must equal the
            // session's. The test stands before cuenta_ is replaced, so a refused account does not
            // become the current one.
            if (!k->loc_codigo.isEmpty() && k->loc_codigo != gs_loc_codigo.trimmed()) {
                editcta_numero->setFocus();
                throw db::Error(kBcoCuentaOtraLocalidad);
            }
            cuenta_ = *k;
            editcta_descripcion->setText(k->cta_descripcion);
            // The account's currency is a default for a transaction without a number. When
            // abrirTransaccion has already written the number, the currency is left for mostrar to
            // fill from the stored transaction.
            if (editbat_numero->text().trimmed().isEmpty() && !k->mon_codigo.isEmpty()) {
                editmon_codigo->setText(k->mon_codigo);
                ui::guarded([this] { editmon_codigoExit(); });
            }
            // Checks follow the account's own setting; the other types are taken as automatically
            // numbered.
            bat_automatica = cheque_ ? k->cta_chk_automaticos : QStringLiteral("S");
            if (lb_adicionar && conDocumentos()) {
                if (SecuenciaFormularioBanco(c(), gs_cia_codigo, editban_codigo->text()) == "C")
                    if (const auto n = ProponerNumeroFormulario(c(), gs_cia_codigo,
                                                                editban_codigo->text().trimmed(), cta))
                        editbat_numero_formulario->setText(QString::number(*n));
            }
        }
    }
    // A deposit with no beneficiary takes the account's description. This runs after the lookup,
    // which is what fills that description.
    if (bat_tipo == kBatDeposito && editbat_beneficiario->text().trimmed().isEmpty())
        editbat_beneficiario->setText(editcta_descripcion->text());
}

void TFProRegistrarTransaccionesBancos::editbat_numeroExit()
{
    const QString texto = editbat_numero->text().trimmed();
    if (texto.isEmpty()) return;
    if (editban_codigo->text().trimmed().isEmpty()) {
        editban_codigo->setFocus();
        throw db::Error(QStringLiteral("Debe especificar un banco. Por favor verifique."));
    }
    const auto t = CargarTransaccionBanco(c(), gs_cia_codigo, editban_codigo->text(),
                                          editcta_numero->text(), bat_tipo, texto.toLongLong());
    if (!t) {
        // An unknown number means the screen holds a new transaction from here on. What was typed
        // stays, and with automatic numbering the focus returns to the number.
        lb_adicionar = true;
        ui::mostrarError(kBcoNoEncontrada);
        if (bat_automatica == "S") editbat_numero->setFocus();
        return;
    }
    mostrar(*t);
}

// Fills the whole screen from a loaded transaction. lb_adicionar is turned off early because the
// proposals for new transactions depend on it, and propuestas_ is emptied so lines proposed for
// the previous transaction are not compared with these.
void TFProRegistrarTransaccionesBancos::mostrar(const TransaccionBanco& t)
{
    sgDetalle->reset(0);
    sgDetalle->setRowCount(1);
    sgDetalleContable->reset(0);
    sgDetalleContable->setRowCount(1);
    lb_adicionar = false;
    montoTecleado_ = false;
    propuestas_.clear();
    // Enabled first because the transaction shown before may have turned it off. State "R" or an
    // entry already generated turns it off again; state "A" by itself just informs.
    btnGrabar->setEnabled(true);
    ls_estado = t.estado;
    if (t.estado == "A") ui::informar(kBcoActualizada);
    if (t.estado == "R") {
        btnGrabar->setEnabled(false);
        ui::informar(kBcoRechazada);
    } else if (t.entradaGenerada) {
        btnGrabar->setEnabled(false);
        ui::informar(kBcoPasadaMayor);
    }
    cbbat_afecta_nomina->setChecked(t.nomina);
    gs_bat_afecta_nomina = t.nomina ? "S" : "N";
    cbbat_avance_suplidor->setChecked(t.avance);
    editbat_numero_formulario->setText(t.numero_formulario ? QString::number(t.numero_formulario)
                                                           : QString());
    editsup_codigo->setText(t.beneficiario_codigo);
    editbat_beneficiario->setText(t.beneficiario);
    editbat_fecha->setDate(t.fecha);
    editbat_fecha_vence->setDate(t.fecha_vence);
    editsol_numero->setText(t.sol_numero ? QString::number(t.sol_numero) : QString());
    // Written after the accounting grid was emptied, since removing its lines can recalculate the
    // amount. The later fill goes through ponerContables, which holds that back, so the stored
    // amount remains.
    editbat_monto->setText(num::formatearMonto(t.monto));
    editcdc_codigo->setText(t.cdc_codigo);
    // Besides the name, this loads cat_debito_credito_, which the new proposal further down puts
    // in e.catConcepto.
    ui::guarded([this] { editcdc_codigoExit(); });
    editbat_concepto->setPlainText(t.concepto);
    // The currency's exit is deliberately not run here: it would replace the stored rate with the
    // one for the date. The rate is taken from the transaction on the next line.
    editmon_codigo->setText(t.mon_codigo);
    editmon_tasa->setText(num::formatearTasa(t.mon_tasa));
    editccg_codigo->setText(t.ccg_codigo);
    ui::guarded([this] { editccg_codigoExit(); });
    editncf_codigo->setText(t.ncf);
    // Set after the concept's text, because a text change while that memo has the focus would turn
    // the flag off.
    indconcepto = t.indconcepto;

    int r = 0;
    // Three documents give four rows: 0 to 2 are filled and row 3 stays blank for entry.
    sgDetalle->setRowCount(t.documentos.size() + 1);
    for (const DocumentoBanco& d : t.documentos) {
        sgDetalle->setCells(dLoc, r, d.loc_codigo);
        sgDetalle->setCells(dTipo, r, d.tdo_codigo);
        sgDetalle->setCells(dNumero, r, QString::number(d.cxp_codigo));
        sgDetalle->setCells(dCuota, r, d.pag_codigo);
        sgDetalle->setCells(dRef, r, d.referencia);
        sgDetalle->setCells(dPendiente, r, num::formatearMonto(d.pendiente));
        sgDetalle->setCells(dAplicado, r, num::formatearMonto(d.aplicado));
        sgDetalle->setCells(dDescto, r, num::formatearMonto(d.descuento));
        sgDetalle->setCells(dBalance, r, num::formatearMonto(d.balance));
        monedaEnFila(d, r);
        ++r;
    }
    ponerContables(t.contables);
    totalesDocumentos();
    // A transaction to post whose lines do not carry what its rows settle (saved before they
    // kept the rows' figures) has its lines proposed again from its rows.
    if (t.estado == "P" && !t.entradaGenerada && conDocumentos() && !t.nomina)
        ui::guarded([&] {
            const ValorDocumentosBanco v =
                ValorarDocumentosBanco(t.documentos, t.mon_codigo, t.mon_tasa);
            if (VerificarLineasDocumentosBanco(
                    v, t.contables, CuentasSuplidorBanco(c(), gs_cia_codigo, t.beneficiario_codigo),
                    parametros_.catDescuentoCompras)
                    .isEmpty())
                return;
            EntradaPropuesta e = EntradaPropuestaDe(c(), t, cheque_);
            e.catConcepto = cat_debito_credito_;
            const PropuestaContable p = ProponerLineasContables(e, {});
            ponerContables(p.lineas);
            // Remembered as proposed, so these lines keep following the documents until the user
            // changes one.
            propuestas_ = p.lineas;
            ui::informar(kBcoLineasPropuestasDeNuevo);
        });
    alMostrar(t);
}

// Warns about a closed period and returns to the date, but throws nothing, so a caller such as
// btnGrabarClick carries on after it.
void TFProRegistrarTransaccionesBancos::editbat_fechaExit()
{
    if (FechaEnPeriodoCerrado(c(), gs_cia_codigo, gs_loc_codigo, editbat_fecha->date())) {
        ui::advertir(kBcoPeriodoCerrado);
        editbat_fecha->setFocus();
    }
}

void TFProRegistrarTransaccionesBancos::editsup_codigoExit()
{
    const QString codigo = editsup_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    // The same field holds an employee's code when the payroll box is ticked and a supplier's
    // otherwise. In both cases a name already typed is replaced only when the search gives one.
    if (cbbat_afecta_nomina->isChecked()) {
        const QString n = BuscarEmpleado(codigo);
        if (!n.isEmpty()) editbat_beneficiario->setText(n);
    } else {
        const QString n = BuscarSuplidorEdit(codigo, [this] { editsup_codigo->setFocus(); });
        if (!n.isEmpty()) editbat_beneficiario->setText(n);
    }
}

// clicked does not fire for setChecked, so mostrar and btnLimpiarClick, which tick or untick the
// box from code, set this global themselves.
void TFProRegistrarTransaccionesBancos::cbbat_afecta_nominaClick()
{
    gs_bat_afecta_nomina = cbbat_afecta_nomina->isChecked() ? "S" : "N";
}

void TFProRegistrarTransaccionesBancos::editcdc_codigoExit()
{
    editconcepto->clear();
    // Cleared before the lookup so that a blank concept cannot leave the previous concept's
    // account to enter the next proposal.
    cat_debito_credito_.clear();
    const QString codigo = editcdc_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    db::Row fila;
    editconcepto->setText(BuscarConceptoDebitoCredito(codigo, &fila));
    cat_debito_credito_ = fila.str("cat_codigo").trimmed();
}

// Sets the rate that goes with the currency. It depends on the transaction's date, so the date
// must be in place first; a blank currency leaves the rate untouched.
void TFProRegistrarTransaccionesBancos::editmon_codigoExit()
{
    const QString codigo = editmon_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    if (BuscarMoneda(codigo).isEmpty()) {
        editmon_codigo->setFocus();
        throw db::Error(kBcoMonedaNoDefinida);
    }
    // The base currency converts at 1; other currencies take the day's rate.
    const double tasa = codigo == gs_mon_codigo.trimmed()
                            ? 1.0
                            : ObtenerTasaConversion(codigo, gs_mon_codigo, editbat_fecha->text());
    editmon_tasa->setText(num::formatearTasa(tasa));
}

void TFProRegistrarTransaccionesBancos::editccg_codigoExit()
{
    editclasegasto->clear();
    const QString codigo = editccg_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    editclasegasto->setText(BuscarClasificacionCostosGastos(codigo));
}

// Proposes the accounting lines for the amount. It is also run on entering the accounting page and
// by reproponer, so it must give a sound result when repeated without any change.
void TFProRegistrarTransaccionesBancos::editbat_montoExit()
{
    // The parameters, the account and the rows as they stand; the concept and whether the
    // transaction pays documents as the screen holds them.
    EntradaPropuesta e = EntradaPropuestaDe(c(), transaccion(), cheque_);
    e.hayCuenta = !editcta_numero->text().trimmed().isEmpty();
    e.catConcepto = cat_debito_credito_;
    // Deposits, debits and credits settle no documents here, so no supplier account may enter
    // their lines.
    if (!conDocumentos()) e.catSuplidor.clear();
    editbat_monto->setText(num::formatearMonto(num::redondearMonto(e.monto)));
    // Lines still as proposed follow the documents applied since; typed ones stand.
    const QList<LineaContableBanco> enPantalla = contables();
    // An empty list asks for a fresh proposal; the lines on screen are passed instead once they
    // differ from propuestas_, so that the user's work is taken into account.
    const PropuestaContable p = ProponerLineasContables(
        e, LineasPropuestasSinCambio(enPantalla, propuestas_) ? QList<LineaContableBanco>()
                                                               : enPantalla);
    editaplicado->setText(num::formatearMonto(p.aplicado));
    editpendienteaplicar->setText(num::formatearMonto(p.pendienteAplicar));
    // Once documents are applied, the boxes show what they take, as when they were picked.
    if (conDocumentos()) totalesDocumentos();
    if (p.propuesta) {
        ponerContables(p.lineas);
        propuestas_ = p.lineas;
        // Has to follow ponerContables, whose call to totalesContables writes this same label with
        // the difference between debits and credits.
        lblPendiente->setText(num::formatearMonto(p.pendienteContable));
    }
}

// Reads the grid back into lines. Blank rows, such as the entry row at the end, are dropped; a row
// with just a locality is kept, so later checks see it.
QList<LineaContableBanco> TFProRegistrarTransaccionesBancos::contables() const
{
    QList<LineaContableBanco> r;
    for (int row = 0; row < sgDetalleContable->rowCount(); ++row) {
        LineaContableBanco l;
        l.loc_codigo = sgDetalleContable->cells(cLoc, row).trimmed();
        l.cat_codigo = sgDetalleContable->cells(cCuenta, row).trimmed();
        l.cat_descripcion = sgDetalleContable->cells(cDescripcion, row);
        l.cco_codigo = sgDetalleContable->cells(cCentro, row).trimmed();
        l.mtr_codigo = sgDetalleContable->cells(cFicha, row).trimmed();
        l.debito = leer(sgDetalleContable->cells(cDebito, row));
        l.credito = leer(sgDetalleContable->cells(cCredito, row));
        if (l.vacia() && l.loc_codigo.isEmpty()) continue;
        r << l;
    }
    return r;
}

void TFProRegistrarTransaccionesBancos::ponerContables(const QList<LineaContableBanco>& lineas)
{
    // While this is set, totalesContables refreshes the totals but leaves the amount alone;
    // otherwise the first line written could change it with the rest still missing. The rollback
    // restores the earlier value on leaving, also when the account name lookup throws.
    const QScopedValueRollback<bool> llenando(llenandoContables_, true);
    sgDetalleContable->reset(0);
    sgDetalleContable->setRowCount(lineas.size() + 1);
    int r = 0;
    for (const LineaContableBanco& l : lineas) {
        QString nombre = l.cat_descripcion;
        // Lines without a description, as a proposal may give them, have the name read from the
        // chart of accounts.
        if (nombre.isEmpty() && !l.cat_codigo.isEmpty())
            nombre = NombreCuentaContableBanco(c(), gs_cia_codigo, l.cat_codigo);
        sgDetalleContable->setCells(cLoc, r, l.loc_codigo);
        sgDetalleContable->setCells(cCuenta, r, l.cat_codigo);
        sgDetalleContable->setCells(cDescripcion, r, nombre);
        sgDetalleContable->setCells(cCentro, r, l.cco_codigo);
        sgDetalleContable->setCells(cFicha, r, l.mtr_codigo);
        sgDetalleContable->setCells(cDebito, r, num::formatearMonto(l.debito, report::kMascaraMonto));
        sgDetalleContable->setCells(cCredito, r, num::formatearMonto(l.credito, report::kMascaraMonto));
        ++r;
    }
    totalesContables();
}

// Recalculates the totals after a change in the lines and, when the user and not a fill caused it,
// carries the bank account's movement to the amount.
void TFProRegistrarTransaccionesBancos::totalesContables()
{
    const QList<LineaContableBanco> lineas = contables();
    const TotalesContables t = TotalizarLineas(lineas);
    // The totals come in cents. Debits of 150000 and credits of 120000 show as 1,500.00 and
    // 1,200.00, with 300.00 pending; the absolute value gives the same figure whichever side is
    // larger.
    lblDebito->setText(num::formatearMonto(t.debito / 100.0, report::kMascaraMonto));
    lblCredito->setText(num::formatearMonto(t.credito / 100.0, report::kMascaraMonto));
    lblPendiente->setText(num::formatearMonto(std::abs(t.debito - t.credito) / 100.0));
    // The amount is what the lines move on the bank account, so the account and the ledger
    // agree; without such a line, or with that account on both sides, the typed amount stands.
    if (llenandoContables_) return;
    const MontoCuentaBanco m = MontoLineasCuentaBanco(lineas, cuenta_.cat_codigo);
    // m.monto is empty when the lines give no single figure for the bank account, and then the
    // field is not touched.
    if (m.monto)
        editbat_monto->setText(num::formatearMonto(*m.monto, QStringLiteral("###,###,##0.00")));
    if (!m.ambosLados) avisoAmbosLados_ = false;
}

// Checks the code in the cell being left and hands the outcome to the grid. A blank cell passes,
// and a failed account check leaves the old description because the cell is written after the
// check returns.
bool TFProRegistrarTransaccionesBancos::sgDetalleContableSelectCell(int col, int row)
{
    return ui::guarded([&] {
        const QString texto = sgDetalleContable->cells(col, row).trimmed();
        if (texto.isEmpty()) return;
        if (col == cCuenta)
            sgDetalleContable->setCells(cDescripcion, row,
                                        VerificarCuentaLinea(c(), gs_cia_codigo, texto));
        else if (col == cCentro)
            VerificarCentroCostoLinea(c(), gs_cia_codigo, texto);
        else if (col == cFicha)
            VerificarFichaLinea(c(), gs_cia_codigo, texto);
    });
}

void TFProRegistrarTransaccionesBancos::PageControl1Change()
{
    // Only the accounting page needs this; going back to the documents changes nothing.
    if (PageControl1->currentIndex() != 1) return;
    // The lines follow the rows (their discounts included) while they are still as proposed.
    ui::guarded([this] { editbat_montoExit(); });
    // The totals keep showing what the documents apply.
    totalesDocumentos();
}

// Refreshes an existing proposal. With a zero amount or no lines it does nothing, so it does not
// start a proposal the user has not reached yet.
void TFProRegistrarTransaccionesBancos::reproponer()
{
    if (!numero(editbat_monto) || contables().isEmpty()) return;
    editbat_montoExit();
}

// A snapshot of the screen as it stands, without validation. The type comes from bat_tipo and the
// state from ls_estado, so both must be current before this is called.
TransaccionBanco TFProRegistrarTransaccionesBancos::transaccion() const
{
    TransaccionBanco t;
    t.cia_codigo = gs_cia_codigo;
    t.ban_codigo = editban_codigo->text().trimmed();
    t.cta_numero = editcta_numero->text().trimmed();
    t.bat_tipo = bat_tipo;
    t.bat_numero = editbat_numero->text().trimmed().toLongLong();
    t.numero_formulario = editbat_numero_formulario->text().trimmed().toLongLong();
    t.fecha = editbat_fecha->date();
    t.fecha_vence = editbat_fecha_vence->date();
    t.beneficiario_codigo = editsup_codigo->text().trimmed();
    t.nomina = cbbat_afecta_nomina->isChecked();
    t.avance = cbbat_avance_suplidor->isChecked();
    t.beneficiario = editbat_beneficiario->text();
    t.monto = numero(editbat_monto);
    t.mon_codigo = editmon_codigo->text().trimmed();
    t.mon_tasa = numero(editmon_tasa);
    t.concepto = editbat_concepto->toPlainText();
    t.cdc_codigo = editcdc_codigo->text().trimmed();
    t.ccg_codigo = editccg_codigo->text().trimmed();
    t.ncf = editncf_codigo->text().trimmed();
    if (cheque_) {
        // A new check holds the NCF type, which its save turns into the NCF.
        t.ncf_codigo = lb_adicionar ? t.ncf.left(11) : QString();
        if (lb_adicionar) t.ncf.clear();
    }
    t.sol_numero = editsol_numero->text().trimmed().toLongLong();
    t.indconcepto = indconcepto;
    t.documentos = documentos();
    t.contables = contables();
    t.estado = ls_estado;
    return t;
}

void TFProRegistrarTransaccionesBancos::btnGrabarClick()
{
    // Repeats the closed period warning at saving time. It does not stop the save; the result of
    // grabar decides that.
    editbat_fechaExit();
    TransaccionBanco t = transaccion();
    GrabadorTransaccionBanco g;
    g.registroCheques = cheque_;
    if (cheque_) g.automatica = bat_automatica;
    // t is passed to be completed: after a successful save the number, concept, beneficiary and
    // NCF are copied from it back to the screen. On failure the screen keeps what was typed.
    if (!g.grabar(c(), t)) {
        if (g.numeroTomado() || t.bat_numero == 0) {
            if (bat_automatica == "S" && editbat_numero->text().trimmed().isEmpty())
                editbat_numero->clear();
        }
        enfocar(g.campoError());
        return;
    }
    editbat_numero->setText(QString::number(t.bat_numero));
    editbat_concepto->setPlainText(t.concepto);
    editbat_beneficiario->setText(t.beneficiario);
    if (cheque_) {
        editncf_codigo->setText(t.ncf);
        // Still tells whether this save created the check, which is why lb_adicionar is turned off
        // further down and not before.
        if (lb_adicionar)
            editbat_numero_formulario->setText(
                t.numero_formulario ? QString::number(t.numero_formulario) : QString());
        alMostrar(t);
    }
    ls_estado = t.estado;
    lb_adicionar = false;
    ui::informar(kBcoTerminado);
}

// Starts a new transaction but keeps the type, the bank and the account, so several can be entered
// in a row.
void TFProRegistrarTransaccionesBancos::btnLimpiarClick()
{
    ls_estado = "P";
    // Set before the exits below run, because they propose a form number and the deposit concept
    // for new transactions alone.
    lb_adicionar = true;
    indconcepto = true;
    montoTecleado_ = false;
    propuestas_.clear();
    lblDebito->setText("0.00");
    lblCredito->setText("0.00");
    lblPendiente->setText("0.00");
    // Saved because the loop below empties every line edit in the form, these two included.
    const QString ban = editban_codigo->text();
    const QString cta = editcta_numero->text();
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        // The edit inside a combo belongs to the combo; clearing it would wipe the text of the
        // chosen type.
        if (e->parent() && qobject_cast<QComboBox*>(e->parent())) continue;
        e->clear();
    }
    editbat_concepto->clear();
    sgDetalle->reset(0);
    sgDetalle->setRowCount(1);
    {
        // Emptied line by line, the grid would put the old bank line's amount back.
        const QScopedValueRollback<bool> llenando(llenandoContables_, true);
        sgDetalleContable->reset(0);
        sgDetalleContable->setRowCount(1);
    }
    sgBalance->hide();
    sgDetalle->show();
    // Today's date goes in before the account's exit runs: that exit may load the currency, whose
    // rate is looked up for this date.
    editbat_fecha->setDate(QDate::currentDate());
    cbbat_afecta_nomina->setChecked(false);
    cbbat_avance_suplidor->setChecked(false);
    gs_bat_afecta_nomina = "N";
    editban_codigo->setText(ban);
    editcta_numero->setText(cta);
    ui::guarded([this] { editban_codigoExit(); });
    ui::guarded([this] { editcta_numeroExit(); });
    // Comes after the concept was cleared, so a new deposit gets its default concept back.
    cbbat_tipoExit();
    // mostrar may have disabled saving for the transaction that was on screen.
    btnGrabar->setEnabled(true);
    editbat_numero->setFocus();
    alLimpiar();
}

void TFProRegistrarTransaccionesBancos::BtnImprimirClick()
{
    imprimir();
}

// True for types that settle documents. A check counts in the check screen alone: one opened by
// abrirTransaccion in the general screen is shown without the document controls' logic.
bool TFProRegistrarTransaccionesBancos::conDocumentos() const
{
    return bat_tipo == kBatTransferencia || (cheque_ && bat_tipo == kBatCheque);
}

// Prints by the key on screen. When printing is refused, campo comes back with the field at fault
// and the focus goes there.
void TFProRegistrarTransaccionesBancos::imprimir()
{
    QString campo;
    if (!ImprimirTransaccionBanco(c(), editban_codigo->text(), editcta_numero->text(),
                                  editbat_numero->text(), bat_tipo, &campo))
        enfocar(campo);
}

// Never refuses to close. It empties the shared globals that identify a transaction, so the next
// screen to read them does not start from this one's.
bool TFProRegistrarTransaccionesBancos::canClose()
{
    gs_ban_codigo.clear();
    gs_cta_numero.clear();
    gs_bat_tipo.clear();
    gi_bat_numero = 0;
    return true;
}

void AbrirTransaccionBancoMDI(const ClaveTransaccionBanco& k)
{
    auto* w = qobject_cast<TFProRegistrarTransaccionesBancos*>(
        AbrirFormularioMDI("TFProRegistrarTransaccionesBancos"));
    // The cast gives null when the form did not open or is of another class, and then nothing is
    // loaded.
    if (w) w->abrirTransaccion(k);
}
