/*
 * Collects a year, a month, an optional bank and account, and the ticked module groups and
 * locations, then runs one generation over them and reports the outcome. btn1Click checks the
 * fields, takes one snapshot through criterio(), passes it to GenerarEntradasComunes and lets
 * mostrarGrupo paint the last group handled, even when the run fails. Groups that gave no entry
 * are listed in a panel that stays hidden until there is something to say. The exit handlers look
 * up the bank and its account, and the bank code is also copied to the global gs_ban_codigo.
 */
#include "ledger/screens/ugeneracioncomun.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/seguridad.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

namespace {

// The tick boxes come from ui::addCheckItem, not from here; every item needs them, because
// criterio() reads its choice from checkState().
QListWidget* listaMarcable(QWidget* parent, const QString& nombre)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(nombre);
    return l;
}

}  // namespace

TFGeneracionEntradaDiarioComun::TFGeneracionEntradaDiarioComun(QWidget* parent)
    : ui::ChildWindow("FGeneracionEntradaDiarioComun", parent)
{
    setWindowTitle("Generación de Entrada(s) de diario");
    auto* cabecera = new QWidget(this);
    ui::Fields f(cabecera);
    editano = f.edit("Año", "editano", {.width = 60, .maxLength = 4});
    cbbMes = new QComboBox(cabecera);
    cbbMes->setObjectName("cbbMes");
    cbbMes->addItems({"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto",
                      "Septiembre", "Octubre", "Noviembre", "Diciembre"});
    // Index -1 means no month chosen; btn1Click refuses it, so the user must pick a month rather
    // than inherit Enero.
    cbbMes->setCurrentIndex(-1);
    f.label("Mes");
    f.add(cbbMes);
    editban_codigo = f.edit("Banco", "editban_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editbanco = f.beside("editbanco", {.readOnly = true, .width = 240});
    editcta_numero =
        f.edit("Cuenta", "editcta_numero", {.lookup = true, .width = 140, .maxLength = 20});

    chklstModulo = listaMarcable(this, "chklstModulo");
    chklstModulo->setFlow(QListView::TopToBottom);
    chklstModulo->setWrapping(true);
    chklstModulo->setResizeMode(QListView::Adjust);
    // Rows are added in the order of ModulosGeneracionComun() and criterio() returns the row
    // numbers of the ticked ones, so sorting or filtering this list would select the wrong
    // modules.
    for (int i = 0; i < ModulosGeneracionComun().size(); ++i)
        ui::addCheckItem(chklstModulo, ModulosGeneracionComun()[i], QString::number(i));
    chklstModulo->setMinimumHeight(130);

    chklstlocalidad = listaMarcable(this, "chklstlocalidad");
    // Here the location code travels as the item's data, because the visible text also carries the
    // description; criterio() reads it back through Qt::UserRole.
    for (const db::Row& r : LocalidadesUsuario())
        ui::addCheckItem(chklstlocalidad,
                        r.str("loc_codigo").trimmed() + " - " + r.str("loc_descripcion").trimmed(),
                        r.str("loc_codigo").trimmed());

    auto* listas = new QHBoxLayout;
    listas->addWidget(chklstModulo, 3);
    listas->addWidget(chklstlocalidad, 1);

    sgDetalle = new ui::StringGrid(this);
    sgDetalle->setObjectName("sgDetalle");
    sgDetalle->setColumnCount(5);
    sgDetalle->setCaptions({"Loc", "Cuenta", "Descripción", "Débito", "Crédito"});
    const int anchos[] = {37, 99, 239, 79, 74};
    for (int c = 0; c < 5; ++c) {
        sgDetalle->setColWidth(c, anchos[c]);
        sgDetalle->setReadOnlyColumn(c);
    }
    sgDetalle->setRightAligned(3);
    sgDetalle->setRightAligned(4);
    sgDetalle->reset(0);

    auto* totales = new QHBoxLayout;
    totales->addStretch();
    totales->addWidget(new QLabel("Totales", this));
    // Takes the member pointer by reference, so the call both creates the box and fills editdebito
    // or editcredito.
    auto total = [&](QLineEdit*& e, const QString& nombre) {
        e = new QLineEdit("0.00", this);
        e->setObjectName(nombre);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(110);
        totales->addWidget(e);
    };
    total(editdebito, "editdebito");
    total(editcredito, "editcredito");

    auto* botones = new QHBoxLayout;
    btn1 = new QPushButton("Generar", this);
    btn1->setObjectName("btn1");
    btn2 = new QPushButton("Limpiar", this);
    btn2->setObjectName("btn2");
    botones->addWidget(btn1);
    botones->addWidget(btn2);
    botones->addStretch();
    // btn1Click reports refusals by throwing, and an exception must not escape into Qt's event
    // loop, hence the ui::guarded wrapper around the slot.
    connect(btn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { btn1Click(); }); });
    connect(btn2, &QPushButton::clicked, this, [this] { ui::guarded([this] { btn2Click(); }); });

    panelENG = new QWidget(this);
    panelENG->setObjectName("panelENG");
    auto* pl = new QVBoxLayout(panelENG);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(new QLabel("Entrada no Generadas", panelENG));
    memoENG = new QPlainTextEdit(panelENG);
    memoENG->setObjectName("memoENG");
    memoENG->setReadOnly(true);
    memoENG->setMaximumHeight(90);
    pl->addWidget(memoENG);
    panelENG->hide();

    ui::onExit(editban_codigo, [this] { editban_codigoExit(); });
    ui::onExit(editcta_numero, [this] { editcta_numeroExit(); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(cabecera);
    l->addLayout(listas);
    l->addWidget(sgDetalle, 1);
    l->addLayout(totales);
    l->addWidget(panelENG);
    l->addLayout(botones);
    resize(640, 600);
}

// The exit handlers capture this and use its fields. They are dropped here because the base
// destructor deletes the child widgets only after this body, when a late focus change could still
// call them.
TFGeneracionEntradaDiarioComun::~TFGeneracionEntradaDiarioComun()
{
    ui::dropExitHandlers(this);
}

CriterioGeneracionComun TFGeneracionEntradaDiarioComun::criterio() const
{
    CriterioGeneracionComun k;
    k.ano = editano->text().trimmed();
    // The combo counts from 0 and the criterion from 1: Marzo is index 2 and gives 3. With nothing
    // chosen, -1 gives 0, which btn1Click has already refused.
    k.mes = cbbMes->currentIndex() + 1;
    for (int i = 0; i < chklstModulo->count(); ++i)
        if (chklstModulo->item(i)->checkState() == Qt::Checked) k.modulos << i;
    for (int i = 0; i < chklstlocalidad->count(); ++i)
        if (chklstlocalidad->item(i)->checkState() == Qt::Checked)
            k.localidades << chklstlocalidad->item(i)->data(Qt::UserRole).toString();
    k.ban_codigo = editban_codigo->text().trimmed();
    k.cta_numero = editcta_numero->text().trimmed();
    return k;
}

// Replaces whatever the grid showed with one group. The totals are taken from the summary itself,
// not added up from the rows.
void TFGeneracionEntradaDiarioComun::mostrarGrupo(const ResumenGrupoComun& r)
{
    sgDetalle->reset(0);
    // One row more than the lines: three lines give four rows, with 0 to 2 filled and the last
    // left blank.
    sgDetalle->setRowCount(static_cast<int>(r.filas.size()) + 1);
    for (int i = 0; i < r.filas.size(); ++i) {
        const FilaComun& f = r.filas[i];
        sgDetalle->setCells(0, i, f.loc_codigo);
        sgDetalle->setCells(1, i, f.cat_codigo);
        sgDetalle->setCells(2, i, f.cat_descripcion);
        sgDetalle->setCells(3, i, num::formatear(f.debito, report::kMascaraMonto));
        sgDetalle->setCells(4, i, num::formatear(f.credito, report::kMascaraMonto));
    }
    editdebito->setText(num::formatear(r.debito, report::kMascaraMonto));
    editcredito->setText(num::formatear(r.credito, report::kMascaraMonto));
}

void TFGeneracionEntradaDiarioComun::btn1Click()
{
    // The notes of the previous run go first, so a click refused by the checks below does not
    // leave an old list on screen.
    panelENG->hide();
    memoENG->clear();
    if (editano->text().trimmed().isEmpty()) {
        editano->setFocus();
        throw Rechazo("Debe especificar un año.");
    }
    if (cbbMes->currentIndex() < 0) {
        cbbMes->setFocus();
        throw Rechazo("Debe especificar un mes.");
    }
    const CriterioGeneracionComun k = criterio();
    // Nothing ticked would end in an empty run reported as done.
    if (k.localidades.isEmpty()) {
        chklstlocalidad->setFocus();
        throw Rechazo(kGeneracionComunSinLocalidad);
    }
    if (k.modulos.isEmpty()) {
        chklstModulo->setFocus();
        throw Rechazo(kGeneracionComunSinModulo);
    }
    // Declared outside the try because the handlers read r.ultimo: whatever the run had filled in
    // before failing is still shown.
    ResultadoGeneracionComun r;
    try {
        GenerarEntradasComunes(Conexion(), k, r);
    } catch (const Rechazo&) {
        // A refusal is rethrown with its own text for the guarded wrapper to deal with; a database
        // error is logged and shown here instead.
        mostrarGrupo(r.ultimo);
        throw;
    } catch (const db::Error& e) {
        qWarning("generacion comun: %s", qPrintable(e.text()));
        mostrarGrupo(r.ultimo);
        ui::mostrarError("Proceso cancelado debido al siguiente mensaje: " + e.text());
        return;
    }
    mostrarGrupo(r.ultimo);
    // The plain success message needs at least one entry and no group left out. Three entries and
    // one group left out show only the panel with one line; no entries and two groups left out
    // show the panel and the no-records message; nothing at all shows just that message.
    if (r.noGenerados.isEmpty() && !r.entradas.isEmpty()) {
        ui::informar(kGeneracionComunTerminada);
        return;
    }
    QStringList lineas;
    for (const GrupoNoGenerado& g : r.noGenerados) lineas << TextoGrupoNoGenerado(g);
    memoENG->setPlainText(lineas.join("\n"));
    panelENG->setVisible(!lineas.isEmpty());
    if (r.entradas.isEmpty()) ui::informar(kGeneracionComunSinRegistros);
}

// Puts the month back to -1 and the year to blank, so btn1Click asks for both again before another
// run.
void TFGeneracionEntradaDiarioComun::btn2Click()
{
    editano->clear();
    cbbMes->setCurrentIndex(-1);
    editdebito->setText("0.00");
    editcredito->setText("0.00");
    for (QListWidget* l : {chklstModulo, chklstlocalidad})
        for (int i = 0; i < l->count(); ++i) l->item(i)->setCheckState(Qt::Unchecked);
    sgDetalle->reset(0);
}

void TFGeneracionEntradaDiarioComun::editban_codigoExit()
{
    editbanco->clear();
    // Set before the lookup and also when the field is blank, so the global follows the field and
    // does not keep the previous bank.
    gs_ban_codigo = editban_codigo->text().trimmed();
    if (!editban_codigo->text().trimmed().isEmpty())
        editbanco->setText(BuscarBanco(editban_codigo->text().trimmed()));
}

void TFGeneracionEntradaDiarioComun::editcta_numeroExit()
{
    // A blank account is accepted, since the account is optional; a filled one needs a bank,
    // because BuscarCuentaBanco searches by both codes.
    if (editcta_numero->text().trimmed().isEmpty()) return;
    if (editban_codigo->text().trimmed().isEmpty()) {
        ui::informar("Debe especificar un banco.");
        editban_codigo->setFocus();
        return;
    }
    db::Row fila;
    BuscarCuentaBanco(editban_codigo->text().trimmed(), editcta_numero->text().trimmed(), &fila);
    // An empty row means the account was not found for that bank, so the cursor goes back to the
    // field.
    if (fila.isEmpty()) editcta_numero->setFocus();
}
