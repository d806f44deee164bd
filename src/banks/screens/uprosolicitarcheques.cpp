/*
 * Lets the user enter, load, save and print a request for a cheque drawn on a bank account, with
 * the supplier documents it pays and its accounting lines. Leaving a header field or a grid cell
 * runs a check that looks up names, fills related cells or refuses the value by throwing Rechazo.
 * The widgets themselves hold the request: solicitud() gathers them into one record for proposing
 * lines and saving, and mostrar() spreads a loaded record back over them. Applied amounts feed the
 * totals and, depending on a bank parameter, the cheque amount, which in turn drives the proposed
 * accounting lines. Bank, account and number are also shared with other screens through globals.
 */
#include "banks/screens/uprosolicitarcheques.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "banks/bancos_reglas.h"
#include "banks/reports/repsolicitudcheques.h"
#include "banks/screens/uproaprobarsolicitudescheques.h"
#include "core/screens/abrirformulario.h"
#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

namespace {

// Column order of sgDetalle, which must match its captions. The first ten positions are also those
// of sgBalance, so one constant addresses the same datum in both grids.
enum ColDocSolicitud { sLoc, sTipo, sNumero, sCuota, sVence, sRef, sPendiente, sAplicado, sDescto,
                       sBalance, sNombreLoc, sMoneda, sTasa };
// Column order of sgDetalleContable; kNombreLoc is hidden and only feeds the label above the grid.
enum ColContSolicitud { kLoc, kCuenta, kDescripcion, kCentro, kDebito, kCredito, kNombreLoc };

}  // namespace

// Builds the header, the two tabs and the buttons, then connects the handlers, and reads the
// database last, because filling in the defaults runs handlers that need every widget in place.
TFProSolicitarCheques::TFProSolicitarCheques(QWidget* parent)
    : ui::ChildWindow("FProSolicitarCheques", parent)
{
    setWindowTitle("Registro de Solicitudes de Cheques");

    auto* cabecera = new QWidget;
    ui::Fields f(cabecera);
    const ui::EditOptions nombre{.readOnly = true, .width = 240};
    editban_codigo = f.edit("Banco", "editban_codigo",
                            {.lookup = true, .upper = true, .width = 70, .maxLength = 4});
    editbanco = f.beside("editbanco", nombre);
    editcta_numero = f.edit("No. Cuenta", "editcta_numero",
                            {.lookup = true, .upper = true, .width = 120, .maxLength = 15});
    editcta_descripcion = f.beside("editcta_descripcion", nombre);
    editbat_numero = f.edit("Número", "editbat_numero", {.width = 90, .maxLength = 9, .right = true});
    // The range matches the nine characters the field accepts, and the field owns the validator,
    // which is destroyed with it.
    editbat_numero->setValidator(new QIntValidator(0, 999999999, editbat_numero));
    editbat_fecha = f.date("Fecha", "editbat_fecha", {.width = 100});
    editbat_fecha_vence = f.date("Fecha Vence", "editbat_fecha_vence", {.width = 100});
    editmon_codigo = f.edit("Moneda", "editmon_codigo",
                            {.lookup = true, .upper = true, .width = 70, .maxLength = 4});
    editmon_tasa = f.beside("editmon_tasa", {.lookup = true, .width = 80, .maxLength = 12,
                                             .right = true});
    editchk_numero = f.edit("# Cheque", "editchk_numero", {.width = 90, .maxLength = 9, .right = true});
    editchk_numero->setValidator(new QIntValidator(0, 999999999, editchk_numero));
    editncf_codigo = f.edit("NCF", "editncf_codigo",
                            {.lookup = true, .upper = true, .width = 110, .maxLength = 11});
    editsup_codigo = f.edit("Beneficiario", "editsup_codigo",
                            {.lookup = true, .upper = true, .width = 90, .maxLength = 10});
    editbat_beneficiario = f.beside("editbat_beneficiario", {.width = 300, .maxLength = 100});
    cbbat_afecta_nomina = new QCheckBox("Nomina");
    cbbat_afecta_nomina->setObjectName("cbbat_afecta_nomina");
    f.add(cbbat_afecta_nomina);
    cbbat_avance_suplidor = new QCheckBox("Avance");
    cbbat_avance_suplidor->setObjectName("cbbat_avance_suplidor");
    f.add(cbbat_avance_suplidor);
    editbat_concepto = f.edit("Concepto", "editbat_concepto", {.width = 420, .maxLength = 500});
    editbat_monto = f.edit("Monto", "editbat_monto", {.width = 120, .maxLength = 18, .right = true});
    editaplicado = f.edit("Aplicado", "editaplicado", {.readOnly = true, .width = 120, .right = true});
    editpendienteaplicar = f.edit("Pendiente Aplicar", "editpendienteaplicar",
                                  {.readOnly = true, .width = 120, .right = true});
    cbbformato = new QComboBox;
    cbbformato->setObjectName("cbbformato");
    // The order matters: BtnImprimirClick() takes index 0 as the half page.
    cbbformato->addItems({"Media Pagina", "Pagina Completa"});
    f.label(QString());
    f.add(cbbformato);
    f.layout()->setColumnStretch(3, 1);

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName("PageControl1");
    PageControl1->setStyleSheet("QTabWidget::pane { background: #87ceeb; }");
    auto* tabDocs = new QWidget;
    lblLocalidadDocumento = new QLabel;
    lblLocalidadDocumento->setObjectName("lblLocalidadDocumento");
    sgDetalle = new ui::StringGrid;
    sgDetalle->setObjectName("sgDetalle");
    // Hidden: the location's name, the document's currency and the rate it was booked at.
    sgDetalle->setColumnCount(13);
    sgDetalle->setRowCount(1);
    sgDetalle->setCaptions({"Loc", "Tipo", "Número", "# Cuota", "Fecha Vence", "Referencia",
                            "Pendiente", "Aplicado", "Descto", "Balance Actual", "", "", ""});
    for (int col : {sNumero, sCuota, sPendiente, sAplicado, sDescto, sBalance})
        sgDetalle->setRightAligned(col);
    // These cells are filled from the document found or calculated from the row, so typing in them
    // is blocked.
    for (int col : {sVence, sPendiente, sBalance}) sgDetalle->setReadOnlyColumn(col);
    // Hidden cells still travel with the row: documentos() reads the currency and rate back from
    // them when it converts and saves.
    for (int col : {sNombreLoc, sMoneda, sTasa}) {
        sgDetalle->setColWidth(col, -1);
        sgDetalle->hideColumn(col);
    }
    sgDetalle->setLookupField(sLoc, "loc_codigo");
    // The columns filled by code are left out of this path, so entry goes from one typed cell to
    // the next.
    sgDetalle->setEnterColumns({sLoc, sTipo, sNumero, sCuota, sRef, sAplicado, sDescto});
    sgDetalle->setEntryRow(true);
    // The result is false when the check refused the cell, which lets the grid react to the
    // refusal.
    sgDetalle->onCellLeave = [this](int col, int row) { return sgDetalleSelectCell(col, row); };
    connect(sgDetalle, &QTableWidget::cellClicked, this, [this](int row, int) {
        lblLocalidadDocumento->setText(sgDetalle->cells(sNombreLoc, row));
    });
    btnBalance = new QPushButton("Balance");
    btnBalance->setObjectName("btnBalance");
    btnBalance->setToolTip("Facturas pendientes");
    sgBalance = new ui::StringGrid;
    sgBalance->setObjectName("sgBalance");
    // Same first ten columns as sgDetalle; sgBalanceDblClick() copies cells across by column
    // number and relies on it.
    sgBalance->setColumnCount(10);
    sgBalance->setToolTip("Haga Doble Click para seleccionar o Retornar");
    // With editing off, a double click picks the document instead of opening a cell editor.
    sgBalance->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgBalance->setCaptions({"Loc", "Tipo", "Número", "# Cuota", "Fecha Vence", "Referencia",
                            "Pendiente", "Aplicado", "Descto", "Balance Actual"});
    sgBalance->hide();
    connect(sgBalance, &QTableWidget::cellDoubleClicked, this, [this] { sgBalanceDblClick(); });
    auto* ld = new QVBoxLayout(tabDocs);
    auto* lb = new QHBoxLayout;
    lb->addWidget(btnBalance);
    lb->addWidget(lblLocalidadDocumento, 1);
    ld->addLayout(lb);
    ld->addWidget(sgDetalle, 1);
    // Both grids share this space and only one is shown at a time; btnBalanceClick() and
    // sgBalanceDblClick() swap them.
    ld->addWidget(sgBalance, 1);
    PageControl1->addTab(tabDocs, "Documentos");

    auto* tabCont = new QWidget;
    lblLocalidadContable = new QLabel;
    lblLocalidadContable->setObjectName("lblLocalidadContable");
    sgDetalleContable = new ui::StringGrid;
    sgDetalleContable->setObjectName("sgDetalleContable");
    sgDetalleContable->setColumnCount(7);
    sgDetalleContable->setRowCount(1);
    sgDetalleContable->setCaptions({"Localidad", "Cuenta", "Descripción", "Cento Costo", "Débito",
                                    "Crédito", ""});
    sgDetalleContable->setRightAligned(kDebito);
    sgDetalleContable->setRightAligned(kCredito);
    sgDetalleContable->setReadOnlyColumn(kDescripcion);
    sgDetalleContable->setColWidth(kDescripcion, 220);
    sgDetalleContable->setColWidth(kNombreLoc, -1);
    sgDetalleContable->hideColumn(kNombreLoc);
    sgDetalleContable->setLookupField(kLoc, "loc_codigo");
    sgDetalleContable->setLookupField(kCuenta, "cat_codigo");
    sgDetalleContable->setLookupField(kCentro, "cco_codigo");
    sgDetalleContable->setEntryRow(true);
    sgDetalleContable->onCellLeave = [this](int col, int row) {
        return sgDetalleContableSelectCell(col, row);
    };
    // A finished line must carry a debit or a credit, but not both. With 100 and 0 the two tests
    // differ and the line passes; with 0 and 0, or 100 and 50, they are equal and it is refused.
    sgDetalleContable->onRowDone = [this](int row) {
        const double d = num::leer(sgDetalleContable->cells(kDebito, row));
        const double k = num::leer(sgDetalleContable->cells(kCredito, row));
        if ((d != 0) == (k != 0)) {
            ui::mostrarError(kBcoDebitoOCredito);
            return false;
        }
        sgDetalleContable->setCells(kDebito, row, num::formatearMonto(d, report::kMascaraMonto));
        sgDetalleContable->setCells(kCredito, row, num::formatearMonto(k, report::kMascaraMonto));
        totalesContables();
        return true;
    };
    // Qt emits this signal for cells set by code as well as typed ones. The handler only writes
    // labels, so it cannot trigger itself.
    connect(sgDetalleContable, &QTableWidget::cellChanged, this, [this] { totalesContables(); });
    connect(sgDetalleContable, &QTableWidget::cellClicked, this, [this](int row, int) {
        lblLocalidadContable->setText(sgDetalleContable->cells(kNombreLoc, row));
    });
    lblDebito = new QLabel("0.00");
    lblDebito->setObjectName("lblDebito");
    lblCredito = new QLabel("0.00");
    lblCredito->setObjectName("lblCredito");
    lblPendiente = new QLabel("0.00");
    lblPendiente->setObjectName("lblPendiente");
    auto* lc = new QVBoxLayout(tabCont);
    lc->addWidget(lblLocalidadContable);
    lc->addWidget(sgDetalleContable, 1);
    auto* tot = new QHBoxLayout;
    tot->addWidget(lblPendiente);
    tot->addStretch();
    tot->addWidget(lblDebito);
    tot->addSpacing(30);
    tot->addWidget(lblCredito);
    lc->addLayout(tot);
    PageControl1->addTab(tabCont, "Detalle Contable");

    btnGrabar = new QPushButton("Grabar");
    btnGrabar->setObjectName("btnGrabar");
    BtnImprimir = new QPushButton("Imprimir");
    BtnImprimir->setObjectName("BtnImprimir");
    btnLimpiar = new QPushButton("Limpiar");
    btnLimpiar->setObjectName("btnLimpiar");
    btnAprobar = new QPushButton("Aprobar");
    btnAprobar->setObjectName("btnAprobar");
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    for (QPushButton* b : {btnGrabar, BtnImprimir, btnLimpiar, btnAprobar}) botones->addWidget(b);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(cabecera);
    l->addWidget(PageControl1, 1);
    l->addLayout(botones);
    resize(900, 610);

    // The date has to be set before the defaults are loaded, since the currency step may look up
    // the exchange rate for it.
    editbat_fecha->setDate(QDate::currentDate());

    ui::onExit(editban_codigo, [this] { editban_codigoExit(); });
    ui::onExit(editcta_numero, [this] { editcta_numeroExit(); });
    ui::onExit(editbat_numero, [this] { editbat_numeroExit(); });
    ui::onExit(editmon_codigo, [this] { editmon_codigoExit(); });
    ui::onExit(editsup_codigo, [this] { editsup_codigoExit(); });
    ui::onExit(editchk_numero, [this] { editchk_numeroExit(); });
    ui::onExit(editbat_monto, [this] { editbat_montoExit(); });
    connect(cbbat_afecta_nomina, &QCheckBox::clicked, this, [this] { cbbat_afecta_nominaClick(); });
    // Exceptions must not escape a slot into Qt's event loop, so the database work runs inside
    // guarded().
    connect(btnBalance, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnBalanceClick(); }); });
    connect(btnGrabar, &QPushButton::clicked, this, [this] { btnGrabarClick(); });
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    connect(btnAprobar, &QPushButton::clicked, this, [this] { btnAprobarClick(); });
    connect(this, &ui::ChildWindow::activated, this, [this] { ui::guarded([this] { FormActivate(); }); });

    // Without the data module c() would throw, so the window then opens with no parameters or
    // defaults read.
    if (fdatamodulo) {
        // When this is false, the cheque amount is worked out from the applied documents by
        // montoDeDocumentos(); when true, the typed amount stands.
        validarNeto_ = LeerParametrosBanco(c(), gs_cia_codigo).validarNeto;
        defectosLocalidad();
    }
}

// Throws rather than returning an invalid reference, so callers need no test of their own but must
// run where db::Error is caught.
db::Connection& TFProSolicitarCheques::c() const
{
    if (!fdatamodulo) throw db::Error("La conexión a la base de datos no está abierta");
    return fdatamodulo->principal();
}

// Puts the location's default bank and account in the header. Setting text from code does not
// count as leaving a field, so the exit handlers are called by hand. The bank goes first because
// the account is looked up under the bank code in the field. Each handler is guarded separately,
// so a refused bank does not keep the account from being tried.
void TFProSolicitarCheques::defectosLocalidad()
{
    const DefectosLocalidadBanco d = LeerDefectosLocalidadBanco(c(), gs_cia_codigo, gs_loc_codigo);
    if (!d.existe) return;
    editban_codigo->setText(d.ban_codigo);
    ui::guarded([this] { editban_codigoExit(); });
    editcta_numero->setText(d.cta_numero);
    ui::guarded([this] { editcta_numeroExit(); });
}

// Runs on each activation and at the end of btnLimpiarClick(). Number, beneficiary and amount
// decide together: only when all three are blank are the date and the defaults set again.
void TFProSolicitarCheques::FormActivate()
{
    // A request in hand, or one being typed, keeps its date and account when the window comes
    // back (after a message, another window).
    if (!editbat_numero->text().trimmed().isEmpty() ||
        !editsup_codigo->text().trimmed().isEmpty() || !editbat_monto->text().trimmed().isEmpty())
        return;
    editbat_fecha->setDate(QDate::currentDate());
    defectosLocalidad();
}

// Turns the field name reported by a failed save or print into the widget to correct. A name not
// listed here moves no focus, so a new name reported by those routines needs a branch of its own.
void TFProSolicitarCheques::enfocar(const QString& campo)
{
    QWidget* w = nullptr;
    if (campo == "ban_codigo") w = editban_codigo;
    else if (campo == "cta_numero") w = editcta_numero;
    else if (campo == "bat_fecha") w = editbat_fecha;
    else if (campo == "bat_monto") w = editbat_monto;
    else if (campo == "bat_numero") w = editbat_numero;
    else if (campo == "documentos") {
        // The tab is brought to the front first, because a widget on a hidden page cannot take the
        // focus.
        PageControl1->setCurrentIndex(0);
        w = sgDetalle;
    } else if (campo == "contables") {
        PageControl1->setCurrentIndex(1);
        w = sgDetalleContable;
    }
    if (w) w->setFocus();
}

// Returns the window to a blank request and then reloads the defaults. The order counts:
// FormActivate() does nothing while number, beneficiary or amount still has text.
void TFProSolicitarCheques::btnLimpiarClick()
{
    // The search goes through all nested widgets, so a text field added to the header later is
    // cleared too.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    editbat_fecha_vence->setDate(QDate());
    sgDetalle->reset(0);
    // One blank row is left so that there is somewhere to type the first document.
    sgDetalle->setRowCount(1);
    sgDetalleContable->reset(0);
    sgDetalleContable->setRowCount(1);
    // Otherwise the lines of the next request would be compared with what was proposed for the
    // previous one.
    propuestas_.clear();
    // The window may be cleared while the list of pending documents is open, so the entry grid is
    // brought back.
    sgBalance->hide();
    sgDetalle->show();
    lblDebito->setText("0.00");
    lblCredito->setText("0.00");
    lblPendiente->setText("0.00");
    lblLocalidadDocumento->clear();
    lblLocalidadContable->clear();
    cbbat_afecta_nomina->setChecked(false);
    cbbat_avance_suplidor->setChecked(false);
    // setChecked() does not emit clicked, so cbbat_afecta_nominaClick() does not run and the
    // global has to be set here.
    gs_bat_afecta_nomina = "N";
    btnGrabar->setEnabled(true);
    BtnImprimir->setEnabled(true);
    btnAprobar->setEnabled(true);
    ui::guarded([this] { FormActivate(); });
    editban_codigo->setFocus();
}

// The name is wiped before the lookup, so an empty code does not keep the name of the previous
// bank. The code also goes to the global, even when empty.
void TFProSolicitarCheques::editban_codigoExit()
{
    editbanco->clear();
    gs_ban_codigo = editban_codigo->text().trimmed();
    if (!gs_ban_codigo.isEmpty()) editbanco->setText(BuscarBanco(gs_ban_codigo));
}

// Looks the account up under the bank in the header and shows its description. An account that is
// not found gives a message and leaves the description blank; one belonging to another location
// gets the focus back and is refused with an exception.
void TFProSolicitarCheques::editcta_numeroExit()
{
    editcta_descripcion->clear();
    const QString cta = editcta_numero->text().trimmed();
    if (cta.isEmpty()) return;
    const auto k = LeerCuentaBanco(c(), gs_cia_codigo, editban_codigo->text(), cta);
    if (!k) {
        ui::mostrarError(kSckBancoNoEncontrado);
        return;
    }
    // An account with no location of its own may be used from any of them.
    if (!k->loc_codigo.isEmpty() && k->loc_codigo != gs_loc_codigo.trimmed()) {
        editcta_numero->setFocus();
        throw Rechazo(kBcoCuentaOtraLocalidad);
    }
    editcta_descripcion->setText(k->cta_descripcion);
    // The account's currency is taken only while there is no request number, so a loaded request
    // keeps the currency it was stored with.
    if (editbat_numero->text().trimmed().isEmpty() && !k->mon_codigo.isEmpty()) {
        editmon_codigo->setText(k->mon_codigo);
        ui::guarded([this] { editmon_codigoExit(); });
    }
}

// Checks the currency and fills in the exchange rate when there is none. An empty code is accepted
// here without a check.
void TFProSolicitarCheques::editmon_codigoExit()
{
    const QString codigo = editmon_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    if (BuscarMoneda(codigo).isEmpty()) {
        editmon_codigo->setFocus();
        throw Rechazo(kBcoMonedaNoDefinida);
    }
    // A rate above zero, typed or loaded, is left as it is; only a blank or zero one is filled in.
    if (num::leer(editmon_tasa->text()) > 0) return;
    // The base currency converts at 1; any other uses the rate for the date of the request, so the
    // date matters before this point.
    const double tasa = codigo == gs_mon_codigo.trimmed()
                            ? 1.0
                            : ObtenerTasaConversion(codigo, gs_mon_codigo, editbat_fecha->text());
    editmon_tasa->setText(num::formatearTasa(tasa));
}

// The same field holds an employee code when the payroll box is ticked and a supplier code
// otherwise, so the box decides which lookup runs.
void TFProSolicitarCheques::editsup_codigoExit()
{
    const QString codigo = editsup_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    const QString n = cbbat_afecta_nomina->isChecked()
                          ? BuscarEmpleado(codigo)
                          : BuscarSuplidorEdit(codigo, [this] { editsup_codigo->setFocus(); });
    // When the lookup gives no name, the beneficiary already typed is kept.
    if (!n.isEmpty()) editbat_beneficiario->setText(n);
}

// Answers only to the user's click. Code that changes the box, as mostrar() and btnLimpiarClick()
// do, must set the global as well.
void TFProSolicitarCheques::cbbat_afecta_nominaClick()
{
    gs_bat_afecta_nomina = cbbat_afecta_nomina->isChecked() ? "S" : "N";
}

// Refuses a cheque number already used by another request of the same account. The request's own
// number goes along so that it can be told apart from the others; for a new request it is 0. A
// blank cheque number reads as 0 and is not checked.
void TFProSolicitarCheques::editchk_numeroExit()
{
    const qint64 chk = editchk_numero->text().trimmed().toLongLong();
    if (chk <= 0) return;
    if (ChequeDeOtraSolicitud(c(), editban_codigo->text(), editcta_numero->text(), chk,
                              editbat_numero->text().trimmed().toLongLong())) {
        editchk_numero->setFocus();
        throw Rechazo(kSckChequeOtraSolicitud);
    }
}

// Loads the request identified by bank, account and number. A blank number means a new request, so
// nothing is loaded and what has been typed stays. A missing bank or an unknown number moves the
// focus and throws.
void TFProSolicitarCheques::editbat_numeroExit()
{
    // Enabled before loading because mostrar() turns on the other two buttons but not this one; it
    // only disables it for certain states.
    btnAprobar->setEnabled(true);
    const QString texto = editbat_numero->text().trimmed();
    if (texto.isEmpty()) return;
    if (editban_codigo->text().trimmed().isEmpty()) {
        editban_codigo->setFocus();
        throw Rechazo(QStringLiteral("Debe especificar un banco. Por favor verifique."));
    }
    const auto s = CargarSolicitudCheque(
        c(), {editban_codigo->text().trimmed(), editcta_numero->text().trimmed(), texto.toLongLong()});
    if (!s) {
        editbat_numero->setFocus();
        throw Rechazo(kBcoNoEncontrada);
    }
    mostrar(*s);
}

// Spreads a loaded request over the widgets. The header is filled before the grids because
// totalesDocumentos(), called near the end, reads amount, currency and rate back from the header
// fields.
void TFProSolicitarCheques::mostrar(const SolicitudCheque& s)
{
    // The stored lines were not proposed in this window, so no earlier proposal is kept to compare
    // them with.
    propuestas_.clear();
    btnGrabar->setEnabled(true);
    BtnImprimir->setEnabled(true);
    cbbat_afecta_nomina->setChecked(s.nomina);
    gs_bat_afecta_nomina = s.nomina ? "S" : "N";
    cbbat_avance_suplidor->setChecked(s.avance);
    // Zero stands for no cheque yet and is shown as a blank field.
    editchk_numero->setText(s.chk_numero > 0 ? QString::number(s.chk_numero) : QString());
    editsup_codigo->setText(s.beneficiario_codigo);
    editbat_beneficiario->setText(s.beneficiario);
    editbat_fecha->setDate(s.fecha);
    editbat_fecha_vence->setDate(s.fecha_vence);
    editbat_monto->setText(num::formatearMonto(s.monto));
    editbat_concepto->setText(s.concepto);
    editmon_codigo->setText(s.mon_codigo);
    editmon_tasa->setText(num::formatearTasa(s.mon_tasa));
    editncf_codigo->setText(s.ncf_codigo);

    sgDetalle->reset(0);
    // One row more than the documents, so that another can be typed: three documents give four
    // rows.
    sgDetalle->setRowCount(s.documentos.size() + 1);
    int r = 0;
    for (const DocumentoBanco& d : s.documentos) {
        sgDetalle->setCells(sLoc, r, d.loc_codigo);
        sgDetalle->setCells(sTipo, r, d.tdo_codigo);
        sgDetalle->setCells(sNumero, r, QString::number(d.cxp_codigo));
        sgDetalle->setCells(sCuota, r, d.pag_codigo);
        sgDetalle->setCells(sRef, r, d.referencia);
        // What the document owes before this request, and after it.
        sgDetalle->setCells(sPendiente, r, num::formatearMonto(d.pendiente));
        sgDetalle->setCells(sAplicado, r, num::formatearMonto(d.aplicado));
        sgDetalle->setCells(sDescto, r, num::formatearMonto(d.descuento));
        sgDetalle->setCells(sBalance, r, num::formatearMonto(d.balance));
        monedaEnFila(d, r);
        ++r;
    }
    ponerContables(s.contables);
    totalesDocumentos();

    // The state and the location decide what may still be done with it.
    if (s.estado == "A") {
        // An approved request, like the refused one below, can be neither saved nor sent to
        // approval, but may still be printed. Other states leave the buttons as they were.
        btnAprobar->setEnabled(false);
        btnGrabar->setEnabled(false);
        ui::informar(kSckAprobada);
    } else if (s.estado == "R") {
        btnAprobar->setEnabled(false);
        btnGrabar->setEnabled(false);
        ui::informar(kSckRechazada);
    }
    // Tested apart from the state, so a request can bring up both messages. One from another
    // location can be neither saved nor printed here; one with no location passes.
    if (!s.loc_codigo.isEmpty() && s.loc_codigo != gs_loc_codigo.trimmed()) {
        btnGrabar->setEnabled(false);
        BtnImprimir->setEnabled(false);
        ui::informar(kSckLocalidadNoValida + BuscarLocalidad(s.loc_codigo, false));
    }
}

// Rounds the amount, proposes the accounting lines for it and shows how much the documents leave
// unapplied. It also runs when a document row changes and before saving without lines, so it works
// from the widgets as they stand and not only after the amount was typed. It can throw on a
// database or conversion failure, which is why other methods call it inside guarded().
void TFProSolicitarCheques::editbat_montoExit()
{
    const double monto = num::redondearMonto(num::leer(editbat_monto->text()));
    editbat_monto->setText(num::formatearMonto(monto));
    SolicitudCheque s = solicitud();
    // Uses the rounded value itself instead of the one read back from the formatted text.
    s.monto = monto;
    EntradaPropuestaSolicitud e = EntradaPropuestaSolicitudDe(c(), s);
    e.banco.hayCuenta = !editcta_numero->text().trimmed().isEmpty();
    // Lines still as last proposed follow the rows; lines typed stand.
    const QList<LineaContableBanco> actuales = contables();
    // True while the grid still holds the last proposal untouched, which gives leave to replace
    // it.
    const bool propuestas = LineasPropuestasSinCambio(actuales, propuestas_);
    // An untouched proposal is passed as an empty list, so the new one starts afresh; lines the
    // user changed are passed as they are.
    const QList<LineaContableBanco> p =
        ProponerLineasSolicitud(e, propuestas ? QList<LineaContableBanco>() : actuales);
    // When the user has changed the lines, the new proposal is dropped and the grid stays as
    // typed. Otherwise the grid and the remembered copy are replaced together, so the next
    // comparison starts from what is shown.
    if (propuestas || actuales.isEmpty()) {
        ponerContables(p);
        propuestas_ = p;
    }
    // What the documents apply, in the request's currency.
    const double aplicado = SumaAplicada(s.documentos, s.mon_codigo, s.mon_tasa);
    editaplicado->setText(num::formatearMonto(aplicado, "###,###,##0.00"));
    // With an amount of 1,000.00 and 750.00 applied this shows 250.00; it turns negative when the
    // documents apply more than the cheque.
    editpendienteaplicar->setText(num::formatearMonto(monto - aplicado, "###,###,##0.00"));
}

// Reads the document grid back into records, skipping blank rows such as the one kept for entry.
// The due date is not read back, so vence keeps its initial value in the result.
QList<DocumentoBanco> TFProSolicitarCheques::documentos() const
{
    QList<DocumentoBanco> r;
    for (int row = 0; row < sgDetalle->rowCount(); ++row) {
        if (sgDetalle->isRowEmpty(row)) continue;
        DocumentoBanco d;
        d.loc_codigo = sgDetalle->cells(sLoc, row).trimmed();
        d.tdo_codigo = sgDetalle->cells(sTipo, row).trimmed();
        d.cxp_codigo = sgDetalle->cells(sNumero, row).trimmed().toLongLong();
        d.pag_codigo = sgDetalle->cells(sCuota, row).trimmed();
        d.referencia = sgDetalle->cells(sRef, row).trimmed();
        d.pendiente = num::leer(sgDetalle->cells(sPendiente, row));
        d.aplicado = num::leer(sgDetalle->cells(sAplicado, row));
        d.descuento = num::leer(sgDetalle->cells(sDescto, row));
        d.balance = num::leer(sgDetalle->cells(sBalance, row));
        d.mon_codigo = sgDetalle->cells(sMoneda, row).trimmed();
        d.mon_tasa = sgDetalle->cells(sTasa, row).trimmed().toDouble();
        r << d;
    }
    return r;
}

// Accepts a document into a row only if it can be converted to the request's currency. The
// converted figure is discarded: the call is there for its exception, which stops the row's
// currency and rate from being written.
void TFProSolicitarCheques::documentoEnFila(const DocumentoBanco& d, int row)
{
    CambioDocumento(d, editmon_codigo->text(), num::leer(editmon_tasa->text()));
    monedaEnFila(d, row);
}

// Keeps the document's own currency and rate in the hidden cells, from which documentos() recovers
// them. Twelve significant digits keep a rate such as 58.123456789 whole, where a money format
// could cut it.
void TFProSolicitarCheques::monedaEnFila(const DocumentoBanco& d, int row)
{
    sgDetalle->setCells(sMoneda, row, d.mon_codigo);
    sgDetalle->setCells(sTasa, row, QString::number(d.mon_tasa, 'g', 12));
}

// Reads the accounting grid back into records. A row is skipped only when it is empty and has no
// location either, so a row with just a location still counts as a line.
QList<LineaContableBanco> TFProSolicitarCheques::contables() const
{
    QList<LineaContableBanco> r;
    for (int row = 0; row < sgDetalleContable->rowCount(); ++row) {
        LineaContableBanco l;
        l.loc_codigo = sgDetalleContable->cells(kLoc, row).trimmed();
        l.cat_codigo = sgDetalleContable->cells(kCuenta, row).trimmed();
        l.cat_descripcion = sgDetalleContable->cells(kDescripcion, row);
        l.cco_codigo = sgDetalleContable->cells(kCentro, row).trimmed();
        l.debito = num::leer(sgDetalleContable->cells(kDebito, row));
        l.credito = num::leer(sgDetalleContable->cells(kCredito, row));
        if (l.vacia() && l.loc_codigo.isEmpty()) continue;
        r << l;
    }
    return r;
}

// Replaces the whole accounting grid, with a spare row at the end for entry. It does not touch
// propuestas_: the caller decides whether the lines count as a proposal, as editbat_montoExit()
// does, or not, as mostrar() does.
void TFProSolicitarCheques::ponerContables(const QList<LineaContableBanco>& lineas)
{
    sgDetalleContable->reset(0);
    sgDetalleContable->setRowCount(lineas.size() + 1);
    int r = 0;
    for (const LineaContableBanco& l : lineas) {
        // The account's name is looked up only when the line arrives without one.
        QString nombre = l.cat_descripcion;
        if (nombre.isEmpty() && !l.cat_codigo.isEmpty())
            nombre = NombreCuentaContableBanco(c(), gs_cia_codigo, l.cat_codigo);
        sgDetalleContable->setCells(kLoc, r, l.loc_codigo);
        sgDetalleContable->setCells(kCuenta, r, l.cat_codigo);
        sgDetalleContable->setCells(kDescripcion, r, nombre);
        sgDetalleContable->setCells(kCentro, r, l.cco_codigo);
        sgDetalleContable->setCells(kDebito, r, num::formatearMonto(l.debito, report::kMascaraMonto));
        sgDetalleContable->setCells(kCredito, r, num::formatearMonto(l.credito, report::kMascaraMonto));
        ++r;
    }
    totalesContables();
}

// The totals come in hundredths, hence the division: a debit of 150050 shows as 1,500.50. Against
// a credit of 100000 the pending label shows 500.50, positive when the debits are larger and zero
// when the lines balance.
void TFProSolicitarCheques::totalesContables()
{
    const TotalesContables t = TotalizarLineas(contables());
    lblDebito->setText(num::formatearMonto(t.debito / 100.0, report::kMascaraMonto));
    lblCredito->setText(num::formatearMonto(t.credito / 100.0, report::kMascaraMonto));
    lblPendiente->setText(num::formatearMonto((t.debito - t.credito) / 100.0, report::kMascaraMonto));
}

// Recalculates the applied and pending amounts from the rows on screen. If a document cannot be
// converted, guarded() returns false and the previous figures stay.
void TFProSolicitarCheques::totalesDocumentos()
{
    double aplicado = 0;
    if (!ui::guarded([&] {
            aplicado = SumaAplicada(documentos(), editmon_codigo->text(),
                                    num::leer(editmon_tasa->text()));
        }))
        return;
    editaplicado->setText(num::formatearMonto(aplicado));
    editpendienteaplicar->setText(num::formatearMonto(num::leer(editbat_monto->text()) - aplicado));
}

// Checks the document cell being left and fills what depends on it. A row builds up from left to
// right: location and type are needed to find the number, and all three to find an instalment. A
// refusal is thrown inside guarded(), which makes the method return false.
bool TFProSolicitarCheques::sgDetalleSelectCell(int col, int row)
{
    return ui::guarded([&] {
        const QString sup = editsup_codigo->text().trimmed();
        const QString texto = sgDetalle->cells(col, row).trimmed();
        const QString loc = sgDetalle->cells(sLoc, row).trimmed();
        const QString tdo = sgDetalle->cells(sTipo, row).trimmed();
        const qint64 numero = sgDetalle->cells(sNumero, row).trimmed().toLongLong();
        // Looks the row's document up again, instalment included, so that an amount is accepted
        // only for a document this beneficiary has.
        auto documentoDelBeneficiario = [&] {
            const auto d = BuscarDocumentoSuplidor(c(), gs_cia_codigo, sup, loc, tdo, numero,
                                                   sgDetalle->cells(sCuota, row));
            if (!d) throw Rechazo(kBcoTrsNoDefinida);
            return *d;
        };
        // Finishes a change of applied amount or discount: formats the cell, recalculates the
        // balance, then the totals and the lines. It needs an amount above zero in the header and
        // otherwise sends the focus there.
        auto refrescar = [&](int columna, const QString& mascara) {
            if (!(num::leer(editbat_monto->text()) > 0)) {
                editbat_monto->setFocus();
                throw Rechazo(kBcoFaltaMontoDoc);
            }
            const double pendiente = num::leer(sgDetalle->cells(sPendiente, row));
            const double aplicado = num::leer(sgDetalle->cells(sAplicado, row));
            const double descuento = num::leer(sgDetalle->cells(sDescto, row));
            sgDetalle->setCells(columna, row,
                                num::formatearMonto(num::leer(sgDetalle->cells(columna, row)), mascara));
            // A document owing 1,000.00 with 600.00 applied and 50.00 of discount is left with
            // 350.00.
            sgDetalle->setCells(sBalance, row, num::formatearMonto(pendiente - aplicado - descuento));
            totalesDocumentos();
            // The lines follow the rows while they are still as proposed.
            if (!contables().isEmpty()) editbat_montoExit();
        };
        if (col == sLoc) {
            const QString n = texto.isEmpty() ? QString() : BuscarLocalidad(texto, false);
            sgDetalle->setCells(sNombreLoc, row, n);
            lblLocalidadDocumento->setText(n);
        } else if (col == sTipo && !texto.isEmpty()) {
            // Called for the refusal it can throw; nothing is stored in the row.
            VerificarTipoDocumentoSolicitud(c(), texto);
        } else if (col == sNumero && !texto.isEmpty()) {
            if (loc.isEmpty()) throw Rechazo(kSckFaltaLocalidad);
            if (tdo.isEmpty()) throw Rechazo(kSckFaltaTipoDocumento);
            const auto d = BuscarDocumentoSuplidor(c(), gs_cia_codigo, sup, loc, tdo, numero);
            if (!d) throw Rechazo(kBcoTrsNoDefinida);
            sgDetalle->setCells(sVence, row, d->vence.toString("dd/MM/yyyy"));
            sgDetalle->setCells(sRef, row, d->referencia);
            sgDetalle->setCells(sPendiente, row, num::formatearMonto(d->pendiente));
            // The balance starts equal to what is pending and is recalculated when an applied
            // amount or a discount is left.
            sgDetalle->setCells(sBalance, row, num::formatearMonto(d->pendiente));
            documentoEnFila(*d, row);
        } else if (col == sCuota && !texto.isEmpty()) {
            if (loc.isEmpty()) throw Rechazo(kSckFaltaLocalidad);
            if (tdo.isEmpty()) throw Rechazo(kSckFaltaTipoDocumento);
            if (numero <= 0) throw Rechazo(kBcoFaltaNumeroDoc);
            // The instalment has its own pending amount and due date, which replace those put in
            // the row when the number was entered.
            const DocumentoBanco d = VerificarCuotaSolicitud(c(), loc, tdo, numero, texto);
            sgDetalle->setCells(sPendiente, row, num::formatearMonto(d.pendiente));
            sgDetalle->setCells(sVence, row, d.vence.toString("dd/MM/yyyy"));
            sgDetalle->setCells(sRef, row, d.referencia);
            sgDetalle->setCells(sBalance, row, num::formatearMonto(d.pendiente));
            documentoEnFila(d, row);
        } else if (col == sAplicado && !sgDetalle->isRowEmpty(row)) {
            documentoEnFila(documentoDelBeneficiario(), row);
            // This must come before refrescar(), which refuses a request with no amount. For the
            // first document of a new request the header is still blank, and this step fills it
            // from the amount just applied.
            if (!validarNeto_) montoDeDocumentos();
            refrescar(sAplicado, report::kMascaraMonto);
        } else if (col == sDescto && !sgDetalle->isRowEmpty(row)) {
            // Only the existence of the document matters here; the record returned is not used.
            documentoDelBeneficiario();
            refrescar(sDescto, "##,##0.00");
        }
    });
}

// Lists the supplier's pending documents in place of the entry grid. The rows already entered go
// along with the query. Without a beneficiary there is nothing to list and the grids stay as they
// are.
void TFProSolicitarCheques::btnBalanceClick()
{
    const QString sup = editsup_codigo->text().trimmed();
    if (sup.isEmpty()) return;
    const QList<DocumentoBanco> p = DocumentosPendientesSuplidor(c(), gs_cia_codigo, gs_loc_codigo,
                                                                 sup, documentos());
    // Row n of sgBalance is entry n of this list; sgBalanceDblClick() depends on it, so sorting or
    // filtering the grid alone would pick the wrong document.
    pendientes_ = p;
    sgBalance->clearContents();
    sgBalance->setRowCount(p.size());
    int r = 0;
    for (const DocumentoBanco& d : p) {
        sgBalance->setCells(sLoc, r, d.loc_codigo);
        sgBalance->setCells(sTipo, r, d.tdo_codigo);
        sgBalance->setCells(sNumero, r, QString::number(d.cxp_codigo));
        sgBalance->setCells(sCuota, r, d.pag_codigo);
        sgBalance->setCells(sVence, r, d.vence.toString("dd/MM/yyyy"));
        sgBalance->setCells(sRef, r, d.referencia);
        sgBalance->setCells(sPendiente, r, num::formatearMonto(d.pendiente));
        ++r;
    }
    sgDetalle->hide();
    sgBalance->show();
    sgBalance->setFocus();
}

// Moves the chosen document into the entry grid as fully applied, then returns to that grid with
// the cursor on the applied amount so that it can be lowered.
void TFProSolicitarCheques::sgBalanceDblClick()
{
    const int b = sgBalance->currentRow();
    // The current row is -1 when nothing is selected.
    if (b < 0 || b >= pendientes_.size()) return;
    // A document in another currency needs the rate it was booked at.
    if (!ui::guarded([&] {
            // Tried before any cell is written, so a document that cannot be converted leaves the
            // entry grid untouched and the list open.
            CambioDocumento(pendientes_.at(b), editmon_codigo->text(), num::leer(editmon_tasa->text()));
        }))
        return;
    // Uses the current row if it is blank, then the last one, and otherwise adds a row. With three
    // rows all filled, row goes from 2 to 3 and the count becomes 4, so the document lands in the
    // new last row.
    int row = sgDetalle->currentRow();
    if (row < 0 || !sgDetalle->isRowEmpty(row)) {
        row = sgDetalle->rowCount() - 1;
        if (!sgDetalle->isRowEmpty(row)) sgDetalle->setRowCount(++row + 1);
    }
    for (int col : {sLoc, sTipo, sNumero, sCuota, sVence, sRef, sPendiente})
        sgDetalle->setCells(col, row, sgBalance->cells(col, b));
    // The whole pending amount is applied, which is why the balance below is zero.
    sgDetalle->setCells(sAplicado, row, sgBalance->cells(sPendiente, b));
    sgDetalle->setCells(sBalance, row, num::formatearMonto(0));
    sgDetalle->setCells(sNombreLoc, row, BuscarLocalidad(sgBalance->cells(sLoc, b), false));
    // The hidden currency and rate must be in place before the amounts are added up, since the sum
    // converts each row with them.
    monedaEnFila(pendientes_.at(b), row);
    sgBalance->hide();
    sgDetalle->show();
    sgDetalle->ensureEntryRow();
    sgDetalle->setCurrent(sAplicado, row);
    sgDetalle->setFocus();
    // The amount comes first, because the pending figure and the proposed lines that follow are
    // calculated from it.
    if (!validarNeto_) ui::guarded([this] { montoDeDocumentos(); });
    totalesDocumentos();
    if (!contables().isEmpty()) ui::guarded([this] { editbat_montoExit(); });
}

// Overwrites the header amount with the sum applied less its withholdings. Both callers use it
// only when validarNeto_ is false, so a typed amount is not replaced when the parameter is on.
void TFProSolicitarCheques::montoDeDocumentos()
{
    // The applied amounts in the request's currency, and what is withheld out of them.
    const double suma = SumaAplicada(documentos(), editmon_codigo->text().trimmed(),
                                     num::leer(editmon_tasa->text()));
    editbat_monto->setText(num::formatearMonto(NetoSolicitud(suma, retenciones(suma))));
}

// Works out what is withheld from a supplier's payment, using the supplier's own settings read
// from the database at each call and the company's rate in gr_cia_itbis. A payroll request has no
// withholdings, and the early return also avoids looking up an employee code as a supplier.
RetencionesSolicitud TFProSolicitarCheques::retenciones(double aplicado) const
{
    if (cbbat_afecta_nomina->isChecked()) return {};
    const SuplidorSolicitud s = LeerSuplidorSolicitud(c(), editsup_codigo->text());
    return CalcularRetencionesSolicitud(s.informal, s.conItbis, s.retencion, gr_cia_itbis,
                                        aplicado);
}

// Checks the accounting cell being left. Clearing the location also clears its name, while a blank
// cell in another column is accepted unchecked. The return inside the lambda only ends the check,
// and the method still reports success.
bool TFProSolicitarCheques::sgDetalleContableSelectCell(int col, int row)
{
    return ui::guarded([&] {
        const QString texto = sgDetalleContable->cells(col, row).trimmed();
        if (col == kLoc) {
            const QString n = texto.isEmpty() ? QString() : BuscarLocalidad(texto, false);
            sgDetalleContable->setCells(kNombreLoc, row, n);
            lblLocalidadContable->setText(n);
            return;
        }
        if (texto.isEmpty()) return;
        // The check hands back the account's description, which goes straight into its read-only
        // column; an exception leaves the old description there.
        if (col == kCuenta)
            sgDetalleContable->setCells(kDescripcion, row,
                                        VerificarCuentaLinea(c(), gs_cia_codigo, texto));
        else if (col == kCentro)
            VerificarCentroCostoLinea(c(), gs_cia_codigo, texto);
    });
}

// Takes a snapshot of the header and both grids without checking anything. Blank numbers become 0,
// and a bat_numero of 0 marks a request not yet saved. State and location are not filled in; the
// location is passed separately when saving.
SolicitudCheque TFProSolicitarCheques::solicitud() const
{
    SolicitudCheque s;
    s.ban_codigo = editban_codigo->text().trimmed();
    s.cta_numero = editcta_numero->text().trimmed();
    s.bat_numero = editbat_numero->text().trimmed().toLongLong();
    s.chk_numero = editchk_numero->text().trimmed().toLongLong();
    s.fecha = editbat_fecha->date();
    s.fecha_vence = editbat_fecha_vence->date();
    s.nomina = cbbat_afecta_nomina->isChecked();
    s.avance = cbbat_avance_suplidor->isChecked();
    s.beneficiario_codigo = editsup_codigo->text().trimmed();
    s.beneficiario = editbat_beneficiario->text();
    s.monto = num::leer(editbat_monto->text());
    s.concepto = editbat_concepto->text();
    s.mon_codigo = editmon_codigo->text().trimmed();
    s.mon_tasa = num::leer(editmon_tasa->text());
    s.ncf_codigo = editncf_codigo->text().trimmed();
    s.documentos = documentos();
    s.contables = contables();
    return s;
}

// Saves the request on screen and shows the number it was given. When the save fails, the focus
// goes to the field the saver names.
void TFProSolicitarCheques::btnGrabarClick()
{
    SolicitudCheque s = solicitud();
    // Without lines the amount proposes them first.
    if (s.contables.isEmpty() && !s.ban_codigo.isEmpty() && !s.cta_numero.isEmpty() &&
        s.fecha.isValid() && num::redondearMonto(s.monto) > 0) {
        // The proposal goes into the grid, so the lines have to be read again into s; the rest of
        // the snapshot stays as it was taken.
        ui::guarded([this] { editbat_montoExit(); });
        s.contables = contables();
    }
    GrabadorSolicitudCheque g;
    if (!g.grabar(c(), s, gs_loc_codigo)) {
        // A request that never got a number must not show one after a failed save, or it would
        // look like an existing request.
        if (s.bat_numero == 0) editbat_numero->clear();
        enfocar(g.campoError());
        return;
    }
    // The saver leaves the number in s, so a new request shows its own from here on and a second
    // save refers to the same one.
    editbat_numero->setText(QString::number(s.bat_numero));
    ui::informar(kBcoTerminado);
}

// Prints the request named by the key in the header, not the contents of the grids, so unsaved
// changes are not passed to the report. On failure campo carries the name of the field to correct.
void TFProSolicitarCheques::BtnImprimirClick()
{
    QString campo;
    if (!ImprimirSolicitudCheque(c(), editban_codigo->text(), editcta_numero->text(),
                                 editbat_numero->text(), cbbformato->currentIndex() == 0, &campo,
                                 presentar))
        enfocar(campo);
}

// Opens the approval screen for the key in the header, giving it both as an argument and through
// the globals. Nothing is saved first.
void TFProSolicitarCheques::btnAprobarClick()
{
    gs_ban_codigo = editban_codigo->text().trimmed();
    gs_cta_numero = editcta_numero->text().trimmed();
    gi_bat_numero = editbat_numero->text().trimmed().toLongLong();
    AbrirAprobacionSolicitudMDI({gs_ban_codigo, gs_cta_numero, gi_bat_numero});
}

// Closing is never refused and does not ask about unsaved data. The shared key is emptied so that
// a screen opened later does not pick up this request.
bool TFProSolicitarCheques::canClose()
{
    gs_ban_codigo.clear();
    gs_cta_numero.clear();
    gi_bat_numero = 0;
    return true;
}
