/*
 * Filters bank transactions by type, dates, bank, account and beneficiary, lists the matches in
 * the upper grid, and shows the accounting lines and totals of the selected one below.
 * btnBuscarClick gathers the criteria and keeps the result in lista_, whose order matches the
 * upper grid row for row. Moving the cell cursor runs filaActual, which loads the full transaction
 * by its key; a double-click hands that key to the form that opens it. Exit handlers turn codes
 * into names, the bank before the account, since an account is looked up within its bank.
 */
#include "banks/screens/ubcocontransacciones.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "banks/bancos_reglas.h"
#include "banks/transaccionbanco.h"
#include "banks/screens/uproregistrartransaccionesbancos.h"
#include "banks/screens/uproregistrocheque.h"
#include "core/screens/abrirformulario.h"
#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

namespace {

QLineEdit* totalConsulta(const QString& nombre)
{
    auto* e = new QLineEdit("0.00");
    e->setObjectName(nombre);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    QFont f = e->font();
    f.setBold(true);
    e->setFont(f);
    e->setFixedWidth(130);
    return e;
}

}  // namespace

TFBcoConTransacciones::TFBcoConTransacciones(QWidget* parent)
    : ui::ChildWindow("FBcoConTransacciones", parent)
{
    setWindowTitle("Consulta de Transacciones de Bancos");
    auto* criterio = new QWidget;
    ui::Fields f(criterio);
    const ui::EditOptions nombre{.readOnly = true, .width = 250};
    cbbat_tipo = f.combo("Tipo Transacción", "cbbat_tipo", {});
    cbbat_tipo->addEntry(kBatCheque, "Cheque");
    cbbat_tipo->addEntry(kBatDeposito, "Depósito");
    cbbat_tipo->addEntry(kBatDebito, "Débito");
    cbbat_tipo->addEntry(kBatCredito, "Crédito");
    editbat_fechad = f.date("Fecha Desde", "editbat_fechad", {.width = 100});
    editbat_fechah = f.date("Hasta", "editbat_fechah", {.width = 100});
    editban_codigo = f.edit("Banco", "editban_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editbanco = f.beside("editbanco", nombre);
    editcta_numero = f.edit("No. Cuenta", "editcta_numero",
                            {.lookup = true, .upper = true, .width = 120, .maxLength = 15});
    editcta_descripcion = f.beside("editcta_descripcion", nombre);
    editsup_codigo = f.edit("Beneficiario", "editsup_codigo",
                            {.lookup = true, .upper = true, .width = 100, .maxLength = 10});
    editSuplidor = f.beside("editSuplidor", {.width = 300, .maxLength = 100});
    btnBuscar = f.button("Buscar", "btnBuscar");
    btnLimpiar = new QPushButton("Limpiar");
    btnLimpiar->setObjectName("btnLimpiar");
    f.add(btnLimpiar);

    DBAdvGrid1 = new ui::StringGrid;
    DBAdvGrid1->setObjectName("DBAdvGrid1");
    DBAdvGrid1->setColumnCount(6);
    DBAdvGrid1->setRowCount(0);
    DBAdvGrid1->setCaptions({"TIPO", "NUMERO", "FECHA", "BENEFICIARIO", "MONTO", "CONCEPTO"});
    DBAdvGrid1->setRightAligned(1);
    DBAdvGrid1->setRightAligned(4);
    DBAdvGrid1->setColWidth(3, 240);
    DBAdvGrid1->setColWidth(5, 300);
    DBAdvGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBAdvGrid2 = new ui::StringGrid;
    DBAdvGrid2->setObjectName("DBAdvGrid2");
    DBAdvGrid2->setColumnCount(4);
    DBAdvGrid2->setRowCount(0);
    DBAdvGrid2->setCaptions({"CODIGO CUENTA", "DESCRIPCION DE LA CUENTA", "DEBITO", "CREDITO"});
    DBAdvGrid2->setRightAligned(2);
    DBAdvGrid2->setRightAligned(3);
    DBAdvGrid2->setColWidth(1, 300);
    DBAdvGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    editdebito = totalConsulta("editdebito");
    editcredito = totalConsulta("editcredito");
    editDiferencia = totalConsulta("editDiferencia");
    editDiferencia->hide();
    auto* totales = new QHBoxLayout;
    totales->addStretch();
    totales->addWidget(editDiferencia);
    totales->addWidget(editdebito);
    totales->addWidget(editcredito);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(criterio);
    l->addWidget(DBAdvGrid1, 2);
    l->addWidget(DBAdvGrid2, 1);
    l->addLayout(totales);
    resize(900, 566);

    ui::onExit(cbbat_tipo, [this] { cbbat_tipoExit(); });
    // Qt emits activated only for a choice made by the user, so a pick reaches bat_tipo at once
    // instead of waiting for the focus to leave the box.
    connect(cbbat_tipo, qOverload<int>(&QComboBox::activated), this, [this] { cbbat_tipoExit(); });
    ui::onExit(editban_codigo, [this] { editban_codigoExit(); });
    ui::onExit(editcta_numero, [this] { editcta_numeroExit(); });
    ui::onExit(editsup_codigo, [this] { editsup_codigoExit(); });
    connect(btnBuscar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnBuscarClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnLimpiarClick(); }); });
    connect(DBAdvGrid1, &QTableWidget::currentCellChanged, this,
            [this] { ui::guarded([this] { filaActual(); }); });
    connect(DBAdvGrid1, &QTableWidget::cellDoubleClicked, this,
            [this] { ui::guarded([this] { DBAdvGrid1DblClick(); }); });
    // Shares the upper grid's handler, which reads the upper grid's row: a double-click on an
    // accounting line opens the transaction it belongs to.
    connect(DBAdvGrid2, &QTableWidget::cellDoubleClicked, this,
            [this] { ui::guarded([this] { DBAdvGrid1DblClick(); }); });
    abrir();
}

db::Connection& TFBcoConTransacciones::c() const
{
    return fdatamodulo->principal();
}

// Runs at the end of the constructor, once the widgets exist, and again from Limpiar. The
// location's default bank and account are used if it has them, and today is both ends of the date
// range.
void TFBcoConTransacciones::abrir()
{
    cbbat_tipo->setCurrentIndex(0);
    editdebito->setText("0.00");
    editcredito->setText("0.00");
    editDiferencia->setText("0.00");
    if (fdatamodulo) {
        const DefectosLocalidadBanco d =
            LeerDefectosLocalidadBanco(c(), gs_cia_codigo, gs_loc_codigo);
        if (d.existe) {
            editban_codigo->setText(d.ban_codigo);
            // setText does not move the focus, so the exit handler is called by hand to fill the
            // name and gs_ban_codigo. The account follows because its lookup reads the bank box.
            ui::guarded([this] { editban_codigoExit(); });
            editcta_numero->setText(d.cta_numero);
            ui::guarded([this] { editcta_numeroExit(); });
        }
    }
    editbat_fechad->setDate(QDate::currentDate());
    editbat_fechah->setDate(QDate::currentDate());
}

void TFBcoConTransacciones::cbbat_tipoExit()
{
    if (cbbat_tipo->currentIndex() >= 0) bat_tipo = cbbat_tipo->code();
}

// The global takes the text as typed, blank included, while the lookup gets it trimmed.
void TFBcoConTransacciones::editban_codigoExit()
{
    editbanco->clear();
    gs_ban_codigo = editban_codigo->text();
    if (!gs_ban_codigo.trimmed().isEmpty())
        editbanco->setText(BuscarBanco(gs_ban_codigo.trimmed()));
}

void TFBcoConTransacciones::editcta_numeroExit()
{
    editcta_descripcion->clear();
    const QString cta = editcta_numero->text().trimmed();
    if (!cta.isEmpty())
        editcta_descripcion->setText(BuscarCuentaBanco(editban_codigo->text().trimmed(), cta));
}

// The name box can also be typed in, and its text is a criterion of its own. Leaving the code box
// clears it even when the code is empty, so a name typed by hand has to come after.
void TFBcoConTransacciones::editsup_codigoExit()
{
    editSuplidor->clear();
    const QString sup = editsup_codigo->text().trimmed();
    if (!sup.isEmpty())
        editSuplidor->setText(BuscarSuplidorEdit(sup, [this] { editsup_codigo->setFocus(); }));
}

void TFBcoConTransacciones::btnBuscarClick()
{
    CriteriosConsultaBancos k;
    k.bat_tipo = bat_tipo;
    k.ban_codigo = editban_codigo->text();
    k.cta_numero = editcta_numero->text();
    k.sup_codigo = editsup_codigo->text();
    k.beneficiario = editSuplidor->text();
    k.fechaDesde = editbat_fechad->text();
    k.fechaHasta = editbat_fechah->text();
    try {
        // lista_ changes only if the query succeeds; when it throws, the old list still matches
        // the old rows.
        lista_ = ConsultarTransaccionesBanco(c(), k);
    } catch (const RechazoCampoBanco& e) {
        (e.campo() == "ban_codigo" ? editban_codigo : editcta_numero)->setFocus();
        // The focus is now on the bank box for ban_codigo and on the account box for any other
        // field; the exception goes on to the ui::guarded call around the click.
        throw;
    }
    // Going through zero rows discards the old cells and the current row. From here grid row r
    // stands for lista_[r], so sorting the grid alone would load and open the wrong transaction.
    DBAdvGrid1->setRowCount(0);
    DBAdvGrid1->setRowCount(lista_.size());
    int r = 0;
    for (const TransaccionConsultada& t : lista_) {
        DBAdvGrid1->setCells(0, r, t.bat_tipo);
        DBAdvGrid1->setCells(1, r, QString::number(t.bat_numero));
        DBAdvGrid1->setCells(2, r, t.fecha.toString("dd/MM/yyyy"));
        DBAdvGrid1->setCells(3, r, t.beneficiario);
        DBAdvGrid1->setCells(4, r, num::formatear(t.monto, report::kMascaraMonto));
        DBAdvGrid1->setCells(5, r, t.concepto);
        ++r;
    }
    if (lista_.isEmpty()) {
        filaActual();
        ui::informar(QStringLiteral("No se encontraron registros."));
        return;
    }
    DBAdvGrid1->setCurrentCell(0, 0);
    filaActual();
}

// Blanks the lower half before anything can return or throw, so the lines of one transaction are
// not left under another.
void TFBcoConTransacciones::filaActual()
{
    DBAdvGrid2->setRowCount(0);
    editdebito->setText("0.00");
    editcredito->setText("0.00");
    editDiferencia->hide();
    const int r = DBAdvGrid1->currentRow();
    // During a refill the grid and lista_ can differ in length, so the row is tested against the
    // list as well as for -1.
    if (r < 0 || r >= lista_.size()) return;
    const TransaccionConsultada& t = lista_[r];
    const auto x = CargarTransaccionBanco(c(), gs_cia_codigo, t.ban_codigo, t.cta_numero,
                                          t.bat_tipo, t.bat_numero);
    if (!x) return;
    DBAdvGrid2->setRowCount(x->contables.size());
    int i = 0;
    for (const LineaContableBanco& l : x->contables) {
        DBAdvGrid2->setCells(0, i, l.cat_codigo);
        DBAdvGrid2->setCells(1, i, l.cat_descripcion);
        DBAdvGrid2->setCells(2, i, num::formatear(l.debito, "#,0.00"));
        DBAdvGrid2->setCells(3, i, num::formatear(l.credito, "#,0.00"));
        ++i;
    }
    // Totals are whole hundredths, which keeps the comparison with zero exact. Debits of 150000
    // and credits of 149950 give 1500.00 and 1499.50, and dif is 50, so the hidden box appears
    // with 0.50 in blue; with the sides swapped it shows the negative in red.
    const TotalesContables tot = TotalizarLineas(x->contables);
    editdebito->setText(num::formatear(tot.debito / 100.0, "#,0.00"));
    editcredito->setText(num::formatear(tot.credito / 100.0, "#,0.00"));
    const qint64 dif = tot.debito - tot.credito;
    if (dif != 0) {
        QPalette p = editDiferencia->palette();
        p.setColor(QPalette::Text, dif > 0 ? Qt::blue : Qt::red);
        editDiferencia->setPalette(p);
        editDiferencia->setText(num::formatear(dif / 100.0, "#,0.00"));
        editDiferencia->show();
    }
}

// The globals receive the key before a form opens. The check type is tested first, so a check goes
// to its own form whatever its number; other types open by key if the number is above zero. With
// no row in range, k keeps its initial values and those go through the same tests.
void TFBcoConTransacciones::DBAdvGrid1DblClick()
{
    const int r = DBAdvGrid1->currentRow();
    ClaveTransaccionBanco k;
    if (r >= 0 && r < lista_.size())
        k = {lista_[r].ban_codigo, lista_[r].cta_numero, lista_[r].bat_tipo, lista_[r].bat_numero};
    gs_ban_codigo = k.ban_codigo;
    gs_cta_numero = k.cta_numero;
    gs_bat_tipo = k.bat_tipo;
    gi_bat_numero = k.bat_numero;
    if (k.bat_tipo == kBatCheque)
        AbrirChequeMDI(k);
    else if (k.bat_numero > 0)
        AbrirTransaccionBancoMDI(k);
    else
        AbrirFormularioMDI("TFProRegistrarTransaccionesBancos");
}

void TFBcoConTransacciones::btnLimpiarClick()
{
    abrir();
    // The list is emptied before the rows go: if the grid signals a cell change while shrinking,
    // filaActual finds no row in range and loads nothing.
    lista_.clear();
    DBAdvGrid1->setRowCount(0);
}

// Closing is never refused; the hook serves to blank the bank, account and number held in globals.
bool TFBcoConTransacciones::canClose()
{
    gs_ban_codigo.clear();
    gs_cta_numero.clear();
    gi_bat_numero = 0;
    return true;
}
