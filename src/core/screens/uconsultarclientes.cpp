/*
 * Runs a modal customer search in which the text and the chosen mode go through query(), which
 * reads the first page of matches and gives the list model a function to fetch the later ones.
 * Typing, changing the mode, leaving the box and the first show all lead there, and ultima_ keeps
 * the mode and text last loaded so that leaving the box does not load the same list twice. The
 * starting text comes from the global gs_texto_buscar, which is emptied on closing. The list
 * itself survives closing, so a caller can still read resultado() afterwards.
 */
#include "core/screens/uconsultarclientes.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/screens/modelofilas.h"
#include "platform/db/connection.h"
#include "platform/ui/messages.h"

namespace {

// The position here is both the radio button id and the value cast to BusquedaCliente, so the
// order has to stay that of the enum.
const char* const kModosConsultaClientes[] = {"Codigo", "Nombre",    "Apellido", "Telefono",
                              "Cédula", "Dirección", "Codeudor"};

}  // namespace

TFConsultarClientes::TFConsultarClientes(QWidget* parent) : QDialog(parent)
{
    setObjectName("FConsultarClientes");
    setWindowTitle("Consulta de Clientes");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    rgBusqueda = new QGroupBox("Búsqueda por", this);
    rgBusqueda->setObjectName("rgBusqueda");
    grupoBusqueda = new QButtonGroup(this);
    auto* radios = new QGridLayout(rgBusqueda);
    // Four buttons to a row: id 5 goes to row 1, column 1.
    for (int i = 0; i < 7; ++i) {
        auto* r = new QRadioButton(kModosConsultaClientes[i], rgBusqueda);
        grupoBusqueda->addButton(r, i);
        radios->addWidget(r, i / 4, i % 4);
    }
    lbldato = new QLabel("Digite el nombre", this);
    lbldato->setObjectName("lbldato");
    editbuscar = new QLineEdit(this);
    editbuscar->setObjectName("editbuscar");
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName("DBGrid1");
    btnCancelar = new QPushButton("Cancelar", this);
    btnCancelar->setObjectName("btnCancelar");
    btnAceptar = new QPushButton("Aceptar", this);
    btnAceptar->setObjectName("btnAceptar");
    btnAceptar->setDefault(true);

    qryBuscar = new ModeloFilas({{"clt_codigo", "Código"},
                                 {"clt_nombres", "Nombres"},
                                 {"clt_apellidos", "Apellidos"},
                                 {"clt_cedula", "Cédula"},
                                 {"clt_telefono", "Teléfono"},
                                 {"clt_direccion", "Dirección"}},
                                this);
    qryBuscar->setAlFallar([](const QString& t) { ui::mostrarError(t); });
    DBGrid1->setModel(qryBuscar);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(0, 90);
    DBGrid1->setColumnWidth(1, 170);
    DBGrid1->setColumnWidth(2, 170);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnCancelar);
    botones->addWidget(btnAceptar);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(rgBusqueda);
    principal->addWidget(lbldato);
    principal->addWidget(editbuscar);
    principal->addWidget(DBGrid1, 1);
    principal->addLayout(botones);
    resize(860, 480);

    tecleo_ = new QTimer(this);
    // Single shot and restarted by each edit, so the search runs once, 150 ms after the last
    // keystroke.
    tecleo_->setSingleShot(true);
    tecleo_->setInterval(150);

    setTabOrder(editbuscar, DBGrid1);
    setTabOrder(DBGrid1, btnCancelar);
    setTabOrder(btnCancelar, btnAceptar);

    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(DBGrid1, &QTableView::doubleClicked, this, &QDialog::accept);
    connect(grupoBusqueda, &QButtonGroup::idClicked, this, [this] { rgBusquedaClick(); });
    // textEdited reports typing but not setText(), so the preset text from FormCreate() does not
    // start the timer.
    connect(editbuscar, &QLineEdit::textEdited, this, [this] { tecleo_->start(); });
    connect(tecleo_, &QTimer::timeout, this, [this] { query(false); });
    editbuscar->installEventFilter(this);
    DBGrid1->installEventFilter(this);

    FormCreate();
}

void TFConsultarClientes::FormCreate()
{
    // setChecked() does not emit idClicked, so no search runs yet; the label built above already
    // reads "Digite el nombre" to match id 1.
    grupoBusqueda->button(1)->setChecked(true);
    editbuscar->setText(gs_texto_buscar);
}

void TFConsultarClientes::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Subtracting the dialog's own centre turns the screen centre into a top-left corner: on a
    // 1920x1040 area an 860x480 dialog moves to (530, 280).
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    // Only the first show searches; showing the same dialog again keeps its list.
    if (!activado_) FormActivate();
}

void TFConsultarClientes::FormActivate()
{
    activado_ = true;
    editbuscar->setFocus();
    query();
}

BusquedaCliente TFConsultarClientes::modo() const
{
    const int i = grupoBusqueda->checkedId();
    // checkedId() is -1 when no button is checked, and the search then counts as one by name.
    return i < 0 ? BusquedaCliente::Nombre : static_cast<BusquedaCliente>(i);
}

void TFConsultarClientes::setModo(BusquedaCliente m)
{
    // Checking a button from code does not emit idClicked, so the click handler is called by hand.
    grupoBusqueda->button(static_cast<int>(m))->setChecked(true);
    rgBusquedaClick();
}

void TFConsultarClientes::query(bool conAviso)
{
    // A search still waiting on the typing timer would only repeat this one.
    tecleo_->stop();
    const BusquedaCliente m = modo();
    const QString texto = editbuscar->text();
    if (!fdatamodulo) return;
    // This return leaves ultima_ alone, so leaving the box can still run the search that gives the
    // message.
    if (!conAviso && CompaniaConsultaClientes() == "ALL" && texto.trimmed().isEmpty()) return;
    db::Connection& c = fdatamodulo->principal();
    try {
        // The first page is read here, so a refusal comes before the list changes.
        const QList<db::Row> primera = BuscarClientesConsulta(c, m, texto, 0, kFilasPorPagina);
        // Mode and text are captured by value, so later pages belong to this search even if the
        // box has changed since. The connection is captured by reference and must outlive the
        // loaded list. Offset 0 is answered from the page already read.
        qryBuscar->cargar([&c, m, texto, primera](int desde, int cuantas) {
            return desde == 0 ? primera : BuscarClientesConsulta(c, m, texto, desde, cuantas);
        });
        // Set only after a successful load, for example "1|PEREZ"; a refused or failed search is
        // therefore tried again on leaving the box.
        ultima_ = QString::number(static_cast<int>(m)) + "|" + texto;
    } catch (const Rechazo& e) {
        ui::advertir(e.text());
        editbuscar->setFocus();
        return;
    } catch (const db::Error& e) {
        ui::mostrarError(e.text());
        return;
    }
    // With a row selected from the start, Aceptar works without touching the grid.
    if (qryBuscar->cantidad() > 0) DBGrid1->selectRow(0);
}

void TFConsultarClientes::rgBusquedaClick()
{
    const int i = grupoBusqueda->checkedId();
    if (i < 0) return;
    // Ids 0 to 3 take "Digite el " and the later ones "Digite la ": id 4 gives "Digite la Cédula".
    lbldato->setText(QString(i < 4 ? "Digite el " : "Digite la ") + kModosConsultaClientes[i]);
    editbuscar->setFocus();
    query();
}

void TFConsultarClientes::editbuscarExit()
{
    const QString actual = QString::number(static_cast<int>(modo())) + "|" + editbuscar->text();
    if (actual != ultima_) query();
}

bool TFConsultarClientes::eventFilter(QObject* o, QEvent* e)
{
    if (o == editbuscar && e->type() == QEvent::FocusOut) {
        // Switching windows or opening a context menu also takes the focus away, but the user has
        // not finished with the box then. focusWidget() already names the widget that gains the
        // focus.
        const auto razon = static_cast<QFocusEvent*>(e)->reason();
        // Leaving for Cancel closes the dialog: nothing to search.
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason &&
            QApplication::focusWidget() != btnCancelar)
            editbuscarExit();
    }
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Enter moves to Aceptar instead of closing at once; returning true keeps the same
            // keystroke from also pressing the default button.
            btnAceptar->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFConsultarClientes::done(int r)
{
    // Accepting, cancelling and closing the window all pass through done(), so no delayed search
    // can start after any of them.
    tecleo_->stop();
    FormClose();
    QDialog::done(r);
}

void TFConsultarClientes::FormClose()
{
    gs_texto_buscar.clear();
}

db::Row TFConsultarClientes::resultado() const
{
    if (qryBuscar->cantidad() == 0) return {};
    const QModelIndex i = DBGrid1->currentIndex();
    // Without a current cell the first row counts as the highlighted one.
    return qryBuscar->fila(i.isValid() ? i.row() : 0);
}
