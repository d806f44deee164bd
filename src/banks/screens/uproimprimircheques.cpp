/*
 * Finds checks of one bank account by number, date and payee, lists them, shows the accounting
 * lines of the current one and prints those ticked. The bank and account fields on the first tab
 * feed the search, the detail and the printing. The grid itself is the working list: a tick is "#"
 * in its first column, and check numbers are read back from its cells. A search fills that grid,
 * the current row then drives the detail tab, and printing removes from it the checks reported as
 * printed.
 */
#include "banks/screens/uproimprimircheques.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "banks/transaccionbanco.h"
#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

namespace {

// Column indexes of sgCheques, counted from 0. The order must match the captions and the column
// count of 6 set in the constructor, since the cells are written and read back through these
// names.
enum ColCheque { kChqMarca, kChqBanco, kChqNumero, kChqFecha, kChqBeneficiario, kChqMonto };

}  // namespace

// Builds the three tabs, then connects the handlers. The order of the tabs matters: btnBuscarClick
// switches to pages 0 and 1 by number, and the currentChanged handler takes 2 as the accounting
// detail.
TFproImprimirCheques::TFproImprimirCheques(QWidget* parent)
    : ui::ChildWindow("FproImprimirCheques", parent)
{
    setWindowTitle("Imprimir Cheques");
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName("PageControl1");

    auto* tsCriterio = new QWidget;
    tsCriterio->setObjectName("tsCriterio");
    ui::Fields f(tsCriterio);
    // The name fields are read-only because the exit handlers fill them from the codes beside
    // them.
    const ui::EditOptions nombre{.readOnly = true, .width = 250};
    editban_codigo = f.edit("Banco", "editban_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editbanco = f.beside("editbanco", nombre);
    editcta_numero = f.edit("No. Cuenta", "editcta_numero",
                            {.lookup = true, .upper = true, .width = 120, .maxLength = 15});
    editcta_descripcion = f.beside("editcta_descripcion", nombre);
    editsup_codigo = f.edit("Beneficiario", "editsup_codigo",
                            {.lookup = true, .upper = true, .width = 100, .maxLength = 10});
    editbat_beneficiario = f.beside("editbat_beneficiario", {.width = 300, .maxLength = 100});
    editbat_fechad = f.date("Desde Fecha", "editbat_fechad", {.width = 100});
    editbat_fechah = f.date("Hasta Fecha", "editbat_fechah", {.width = 100});
    editbat_numerod = f.edit("Desde Número", "editbat_numerod",
                             {.width = 100, .maxLength = 9, .right = true});
    editbat_numeroh = f.edit("Hasta Número", "editbat_numeroh",
                             {.width = 100, .maxLength = 9, .right = true});
    cbReImprimir = f.check("ReImprimir", "cbReImprimir");
    btnBuscar = f.button("Buscar", "btnBuscar");
    btnLimpiar = new QPushButton("Limpiar");
    btnLimpiar->setObjectName("btnLimpiar");
    f.add(btnLimpiar);
    f.stretch();
    PageControl1->addTab(tsCriterio, "Criterio de Busqueda");

    auto* tsCheques = new QWidget;
    tsCheques->setObjectName("tsCheques");
    sgCheques = new ui::StringGrid;
    sgCheques->setObjectName("sgCheques");
    sgCheques->setColumnCount(6);
    sgCheques->setRowCount(1);
    sgCheques->setCaptions({"S", "Banco", "Numero", "Fecha", "Beneficiario", "Monto"});
    sgCheques->setRightAligned(kChqNumero);
    sgCheques->setRightAligned(kChqMonto);
    sgCheques->setColWidth(kChqBeneficiario, 300);
    // Cells can't be typed into, so a tick changes only through the handlers and the check numbers
    // stay as the search wrote them. Detail and printing depend on that, as they parse the number
    // from the cell.
    sgCheques->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cbTodo = new QCheckBox("Todo");
    cbTodo->setObjectName("cbTodo");
    cbDescripcionCuenta = new QCheckBox("Incluir Detalle Desglozado");
    cbDescripcionCuenta->setObjectName("cbDescripcionCuenta");
    cbVistaPrevia = new QCheckBox("Hacer Vista Previa");
    cbVistaPrevia->setObjectName("cbVistaPrevia");
    cbVistaPrevia->setChecked(true);
    btnImprimir = new QPushButton("Imprimir");
    btnImprimir->setObjectName("btnImprimir");
    auto* lc = new QVBoxLayout(tsCheques);
    lc->addWidget(sgCheques, 1);
    auto* pie = new QHBoxLayout;
    pie->addWidget(cbTodo);
    pie->addWidget(cbDescripcionCuenta);
    pie->addWidget(cbVistaPrevia);
    pie->addStretch();
    pie->addWidget(btnImprimir);
    lc->addLayout(pie);
    PageControl1->addTab(tsCheques, "Cheques");

    auto* tsDetalle = new QWidget;
    tsDetalle->setObjectName("tsDetalleContable");
    grdDetalle = new ui::StringGrid;
    grdDetalle->setObjectName("grdDetalle");
    grdDetalle->setColumnCount(6);
    grdDetalle->setRowCount(1);
    // These columns have no enum; sgChequesExit fills them by the plain numbers 0 to 5, so a
    // change of order must be made in both places.
    grdDetalle->setCaptions({"Banco", "Numero", "Cuenta", "Descripcion ", "Debito", "Credito"});
    grdDetalle->setRightAligned(1);
    grdDetalle->setRightAligned(4);
    grdDetalle->setRightAligned(5);
    grdDetalle->setColWidth(3, 260);
    grdDetalle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lblDebito = new QLabel("0.00");
    lblDebito->setObjectName("lblDebito");
    lblCredito = new QLabel("0.00");
    lblCredito->setObjectName("lblCredito");
    auto* ld = new QVBoxLayout(tsDetalle);
    ld->addWidget(grdDetalle, 1);
    auto* tot = new QHBoxLayout;
    tot->addStretch();
    tot->addWidget(new QLabel("Totales"));
    tot->addWidget(lblDebito);
    tot->addSpacing(30);
    tot->addWidget(lblCredito);
    ld->addLayout(tot);
    PageControl1->addTab(tsDetalle, "Detalle Contable");

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(PageControl1, 1);
    resize(820, 560);

    ui::onExit(editban_codigo, [this] { editban_codigoExit(); });
    ui::onExit(editcta_numero, [this] { editcta_numeroExit(); });
    ui::onExit(sgCheques, [this] { sgChequesExit(); });
    connect(sgCheques, &QTableWidget::cellDoubleClicked, this, [this] { sgChequesDblClick(); });
    // The clicked signal comes only from the user's action, not from setChecked, so btnBuscarClick
    // can untick this box without running cbTodoClick over the grid.
    connect(cbTodo, &QCheckBox::clicked, this, [this] { cbTodoClick(); });
    connect(btnBuscar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnBuscarClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnImprimirClick(); }); });
    // Opening the detail tab reloads it for the current check, so it is filled even when the grid
    // never had the focus to lose.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 2) ui::guarded([this] { sgChequesExit(); });
    });
    connect(this, &ui::ChildWindow::activated, this, [this] { ui::guarded([this] { FormActivate(); }); });
}

// Every query of this screen goes through the data module's main connection. fdatamodulo must
// already exist when a handler runs, as the pointer is used without a test.
db::Connection& TFproImprimirCheques::c() const
{
    return fdatamodulo->principal();
}

// Puts the location's default bank and account in the fields, replacing what they hold, and runs
// both exit handlers to fetch the names. Without defaults the fields are left as they are. The
// bank goes first because the account is looked up under it.
void TFproImprimirCheques::FormActivate()
{
    const DefectosLocalidadBanco d = LeerDefectosLocalidadBanco(c(), gs_cia_codigo, gs_loc_codigo);
    if (!d.existe) return;
    editban_codigo->setText(d.ban_codigo);
    editcta_numero->setText(d.cta_numero);
    ui::guarded([this] { editban_codigoExit(); });
    ui::guarded([this] { editcta_numeroExit(); });
}

// Clearing the name first keeps the old bank's name from standing beside a new code if the lookup
// fails. The trimmed code also goes to the global gs_ban_codigo, even when it is empty.
void TFproImprimirCheques::editban_codigoExit()
{
    editbanco->clear();
    gs_ban_codigo = editban_codigo->text().trimmed();
    if (!gs_ban_codigo.isEmpty()) editbanco->setText(BuscarBanco(gs_ban_codigo));
}

// The account is searched within the bank now in editban_codigo, so the description is right only
// for that pair. A blank account just clears the description.
void TFproImprimirCheques::editcta_numeroExit()
{
    editcta_descripcion->clear();
    const QString cta = editcta_numero->text().trimmed();
    if (cta.isEmpty()) return;
    editcta_descripcion->setText(BuscarCuentaBanco(editban_codigo->text().trimmed(), cta));
}

// Runs the search with the criteria as typed and refills the grid. The old list is cleared only
// after the search returns, so a refused search leaves the earlier list and its ticks in place.
void TFproImprimirCheques::btnBuscarClick()
{
    CriteriosImpresionCheques k;
    k.ban_codigo = editban_codigo->text();
    k.cta_numero = editcta_numero->text();
    k.sup_codigo = editsup_codigo->text();
    k.beneficiario = editbat_beneficiario->text();
    k.numeroDesde = editbat_numerod->text();
    k.numeroHasta = editbat_numeroh->text();
    k.fechaDesde = editbat_fechad->text();
    k.fechaHasta = editbat_fechah->text();
    k.reimprimir = cbReImprimir->isChecked();
    QList<ChequeListado> lista;
    try {
        lista = BuscarChequesImpresion(c(), k);
    } catch (const RechazoCampoBanco& e) {
        // The criteria tab comes to the front first so the user can see the field that takes the
        // focus. A refusal on any field other than ban_codigo points to the account. The exception
        // goes on to the ui::guarded around the button's handler.
        PageControl1->setCurrentIndex(0);
        (e.campo() == "ban_codigo" ? editban_codigo : editcta_numero)->setFocus();
        throw;
    }
    InicializarGrid(sgCheques, 0);
    cbTodo->setChecked(false);
    // With no matches the user stays on the current tab and only gets the notice.
    if (lista.isEmpty()) {
        ui::informar(kBcoSinRegistros);
        return;
    }
    PageControl1->setCurrentIndex(1);
    sgCheques->setRowCount(lista.size());
    int r = 0;
    for (const ChequeListado& x : lista) {
        sgCheques->setCells(kChqMarca, r, QString());
        sgCheques->setCells(kChqBanco, r, x.ban_codigo);
        // Written as plain digits, without separators, because toLongLong must parse this cell
        // again for the detail and the printing.
        sgCheques->setCells(kChqNumero, r, QString::number(x.bat_numero));
        sgCheques->setCells(kChqFecha, r, x.fecha.toString("dd/MM/yyyy"));
        sgCheques->setCells(kChqBeneficiario, r, x.beneficiario);
        sgCheques->setCells(kChqMonto, r, num::formatear(x.monto, report::kMascaraMonto));
        ++r;
    }
    // Makes the first check current, so the detail tab has a row to work from before the user
    // picks one.
    sgCheques->setCurrent(kChqBanco, 0);
}

// Flips the tick of the current row: blank becomes "#", and "#" becomes blank. A row without a
// check number, such as the one an empty grid keeps, can't be ticked.
void TFproImprimirCheques::sgChequesDblClick()
{
    const int r = sgCheques->currentRow();
    if (r < 0 || sgCheques->cells(kChqNumero, r).trimmed().isEmpty()) return;
    sgCheques->setCells(kChqMarca, r, sgCheques->cells(kChqMarca, r) == "#" ? QString() : "#");
}

// Gives every row that has a check number the state of the box, overwriting ticks set one by one.
void TFproImprimirCheques::cbTodoClick()
{
    const QString marca = cbTodo->isChecked() ? QStringLiteral("#") : QString();
    for (int r = 0; r < sgCheques->rowCount(); ++r)
        if (!sgCheques->cells(kChqNumero, r).trimmed().isEmpty())
            sgCheques->setCells(kChqMarca, r, marca);
}

// Rebuilds the accounting detail for the current check. The old lines and totals are reset before
// any test, so with no check selected the tab shows an empty row and zeros instead of the previous
// check's lines.
void TFproImprimirCheques::sgChequesExit()
{
    grdDetalle->clearContents();
    grdDetalle->setRowCount(1);
    lblDebito->setText("0.00");
    lblCredito->setText("0.00");
    const int r = sgCheques->currentRow();
    if (r < 0) return;
    // A blank or unreadable cell converts to 0, so the test below covers both the empty row and a
    // missing number.
    const qint64 numero = sgCheques->cells(kChqNumero, r).trimmed().toLongLong();
    if (numero <= 0) return;
    const QList<LineaContableBanco> lineas = DetalleContableChequeSinBanco(
        c(), editban_codigo->text(), editcta_numero->text(), numero);
    // At least one row is kept, even when the check has no accounting lines.
    grdDetalle->setRowCount(std::max<int>(1, lineas.size()));
    double debito = 0, credito = 0;
    int i = 0;
    for (const LineaContableBanco& l : lineas) {
        grdDetalle->setCells(0, i, editban_codigo->text().trimmed());
        grdDetalle->setCells(1, i, QString::number(numero));
        grdDetalle->setCells(2, i, l.cat_codigo);
        grdDetalle->setCells(3, i, l.cat_descripcion);
        grdDetalle->setCells(4, i, num::formatear(l.debito, report::kMascaraMonto));
        grdDetalle->setCells(5, i, num::formatear(l.credito, report::kMascaraMonto));
        debito += l.debito;
        credito += l.credito;
        // The totals are rewritten after each line, so the last pass leaves the final sums. Debit
        // lines of 1000 and 180 with a credit of 1180 end with 1180 in both labels. With no lines
        // the zeros set above remain.
        lblDebito->setText(num::formatear(debito, report::kMascaraMonto));
        lblCredito->setText(num::formatear(credito, report::kMascaraMonto));
        ++i;
    }
}

// Collects the ticked numbers, prints them and drops the printed rows. Rows are removed from the
// last one up, so a removal never shifts a row still to be tested: with rows 2 and 3 printed,
// taking out 3 leaves 2 in its place, while going down would move 3 into 2 and skip it.
void TFproImprimirCheques::btnImprimirClick()
{
    QList<qint64> marcados;
    for (int r = 0; r < sgCheques->rowCount(); ++r)
        if (sgCheques->cells(kChqMarca, r) == "#")
            marcados << sgCheques->cells(kChqNumero, r).trimmed().toLongLong();
    // The account must exist for the current company before anything is printed. If it doesn't,
    // the method ends here and the ticks are kept.
    if (!LeerCuentaBanco(c(), gs_cia_codigo, editban_codigo->text(), editcta_numero->text())) {
        ui::mostrarError(kBcoCuentaBancoNoEncontrada);
        btnImprimir->setFocus();
        return;
    }
    // The result can hold fewer numbers than were asked for; only the checks it names leave the
    // grid.
    const QList<qint64> impresos =
        ImprimirChequesCorrida(c(), editban_codigo->text(), editcta_numero->text(), marcados,
                               cbDescripcionCuenta->isChecked(), cbVistaPrevia->isChecked(),
                               presentar);
    // The printed checks leave the list; the others stay ticked for another run.
    for (int r = sgCheques->rowCount() - 1; r >= 0; --r)
        if (sgCheques->cells(kChqMarca, r) == "#" &&
            impresos.contains(sgCheques->cells(kChqNumero, r).trimmed().toLongLong()))
            EliminarFilaGrid(sgCheques, r, false);
}

// The order counts: the general clearing goes first, then the preview box gets back its initial
// tick and the default bank and account are loaded again. Done earlier, both would be exposed to
// the clearing.
void TFproImprimirCheques::btnLimpiarClick()
{
    LimpiarControles(this);
    InicializarGrid(sgCheques, 0);
    cbVistaPrevia->setChecked(true);
    ui::guarded([this] { FormActivate(); });
}
