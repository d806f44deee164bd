/*
 * Searches articles by code, description, reference or barcode and lets the user pick one. Typing,
 * changing the search mode and leaving the text box all lead to query, which fills the main list
 * and records in ultima_ what it searched for, so that leaving the box does not repeat it. A
 * double-click shows the article's stock per warehouse in a panel over the dialog. The text box is
 * seeded from gs_texto_buscar, which is emptied on closing; resultado gives the chosen row.
 */
#include "core/screens/uconsultararticulos.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QFrame>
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
#include "core/context/globals.h"
#include "core/screens/modelofilas.h"
#include "platform/db/connection.h"
#include "platform/ui/messages.h"

namespace {

// The position of each text is also the id of its radio button, and modo and setModo rely on those
// ids. Reordering the texts means changing both.
const char* const kModos[] = {"Codigo", "Descripción", "Referencia", "Código Barra"};

void prepararGrilla(QTableView* t)
{
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
}

}  // namespace

TFConsultarArticulos::TFConsultarArticulos(QWidget* parent) : QDialog(parent)
{
    setObjectName("FConsultarArticulos");
    setWindowTitle("Consulta de Productos");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    rgBusqueda = new QGroupBox("Búsqueda por", this);
    rgBusqueda->setObjectName("rgBusqueda");
    grupoBusqueda = new QButtonGroup(this);
    auto* radios = new QGridLayout(rgBusqueda);
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(kModos[i], rgBusqueda);
        grupoBusqueda->addButton(r, i);
        // Four per row, so ids 0 to 3 all fall in row 0, columns 0 to 3. A fifth would start row
        // 1.
        radios->addWidget(r, i / 4, i % 4);
    }
    lbldato = new QLabel("Digite la Descripción", this);
    lbldato->setObjectName("lbldato");
    editdato = new QLineEdit(this);
    editdato->setObjectName("editdato");
    editdato->setToolTip("Escriba la descripción o parte de lo que desea consultar.");
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName("DBGrid1");
    btnCancelar = new QPushButton("Cancelar", this);
    btnCancelar->setObjectName("btnCancelar");
    btnAceptar = new QPushButton("Aceptar", this);
    btnAceptar->setObjectName("btnAceptar");
    btnAceptar->setDefault(true);

    qryBuscar = new ModeloFilas({{"art_codigo", "Código"},
                                 {"art_descripcion", "Descripción"},
                                 {"art_referencia", "Referencia"},
                                 {"art_empaque", "Empaque"},
                                 {"art_precio", "Precio", true},
                                 {"ara_existencia", "Existencia", true}},
                                this);
    qryBuscar->setAlFallar([](const QString& t) { ui::mostrarError(t); });
    DBGrid1->setModel(qryBuscar);
    prepararGrilla(DBGrid1);
    DBGrid1->setColumnWidth(0, 110);
    DBGrid1->setColumnWidth(1, 300);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnCancelar);
    botones->addWidget(btnAceptar);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(rgBusqueda);
    principal->addWidget(lbldato);
    principal->addWidget(editdato);
    principal->addWidget(DBGrid1, 1);
    principal->addLayout(botones);
    resize(860, 480);

    // The stock per warehouse floats over the top left of the dialog until closed.
    pnlAlmacenes = new QFrame(this);
    pnlAlmacenes->setObjectName("pnlAlmacenes");
    pnlAlmacenes->setFrameShape(QFrame::Panel);
    pnlAlmacenes->setFrameShadow(QFrame::Raised);
    pnlAlmacenes->setAutoFillBackground(true);
    auto* titulo = new QLabel("Existencia por Almacenes", pnlAlmacenes);
    btn1 = new QPushButton("Cerrar", pnlAlmacenes);
    btn1->setObjectName("btn1");
    // Buttons in a QDialog are auto-default unless told otherwise; this keeps Enter from pressing
    // "Cerrar" just because it has the focus.
    btn1->setAutoDefault(false);
    dbgrd1 = new QTableView(pnlAlmacenes);
    dbgrd1->setObjectName("dbgrd1");
    qryExistencia = new ModeloFilas({{"art_codigo", "Código"},
                                     {"art_descripcion", "Descripción Artículo"},
                                     {"art_referencia", "Referencia"},
                                     {"alm_codigo", "Cod. Alm."},
                                     {"alm_descripcion", "Descripción Almacén"},
                                     {"ara_existencia", "Existencia", true}},
                                    this);
    dbgrd1->setModel(qryExistencia);
    prepararGrilla(dbgrd1);
    for (const auto& [columna, ancho] :
         {std::pair{0, 90}, {1, 210}, {2, 90}, {3, 70}, {4, 170}, {5, 90}})
        dbgrd1->setColumnWidth(columna, ancho);
    auto* cabeza = new QHBoxLayout;
    cabeza->addWidget(titulo, 1);
    cabeza->addWidget(btn1);
    auto* panel = new QVBoxLayout(pnlAlmacenes);
    panel->addLayout(cabeza);
    panel->addWidget(dbgrd1, 1);
    pnlAlmacenes->hide();

    tecleo_ = new QTimer(this);
    // Each start on a running timer begins the 150 ms again, so a burst of typing causes one
    // search after the last key.
    tecleo_->setSingleShot(true);
    tecleo_->setInterval(150);

    setTabOrder(editdato, DBGrid1);
    setTabOrder(DBGrid1, btnCancelar);
    setTabOrder(btnCancelar, btnAceptar);

    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn1, &QPushButton::clicked, this, &TFConsultarArticulos::btn1Click);
    // idClicked answers to the user's clicks and not to setChecked. FormCreate can therefore set
    // the first mode without searching, while setModo has to call rgBusquedaClick itself.
    connect(grupoBusqueda, &QButtonGroup::idClicked, this, [this] { rgBusquedaClick(); });
    // Unlike Aceptar, a double-click here does not close the dialog: it opens the stock panel for
    // the row.
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFConsultarArticulos::DBGrid1DblClick);
    // Upper-case input; the list follows the typing once the user pauses.
    connect(editdato, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            // setText sends the cursor to the end, so its place is kept and put back. Typing "c"
            // in the middle of "AB" gives "AcB" with the cursor at 2; it becomes "ACB" with the
            // cursor still at 2. setText does not emit textEdited, so this handler is not entered
            // again.
            const int cursor = editdato->cursorPosition();
            editdato->setText(t.toUpper());
            editdato->setCursorPosition(cursor);
        }
        tecleo_->start();
    });
    connect(tecleo_, &QTimer::timeout, this, &TFConsultarArticulos::query);
    editdato->installEventFilter(this);
    DBGrid1->installEventFilter(this);

    // Last, since it sets the panel, the radio buttons and the text box created above.
    FormCreate();
}

void TFConsultarArticulos::FormCreate()
{
    pnlAlmacenes->setGeometry(0, 0, 760, 260);
    // Description is the starting mode. It is set before the first showing, whose query reads it.
    grupoBusqueda->button(1)->setChecked(true);
    // The box takes upper case only, the seed too.
    if (!gs_texto_buscar.trimmed().isEmpty()) editdato->setText(gs_texto_buscar.toUpper());
}

void TFConsultarArticulos::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    // The first search waits for the first showing; later showings only centre the dialog again.
    if (!activado_) FormActivate();
}

void TFConsultarArticulos::FormActivate()
{
    activado_ = true;
    // Runs even with an empty text box, so the dialog opens with whatever that search returns.
    query();
    editdato->setFocus();
}

// Translates the checked button into a search mode. Description is the default case, which also
// covers checkedId returning -1 when no button is checked.
BusquedaArticulo TFConsultarArticulos::modo() const
{
    switch (grupoBusqueda->checkedId()) {
        case 0:
            return BusquedaArticulo::Codigo;
        case 2:
            return BusquedaArticulo::Referencia;
        case 3:
            return BusquedaArticulo::CodigoBarra;
        default:
            return BusquedaArticulo::Descripcion;
    }
}

void TFConsultarArticulos::setModo(BusquedaArticulo m)
{
    // Uses the enumerator's value as button id, so the values of BusquedaArticulo must follow the
    // order of kModos.
    grupoBusqueda->button(static_cast<int>(m))->setChecked(true);
    rgBusquedaClick();
}

void TFConsultarArticulos::query()
{
    // A search started by another route makes the waiting one needless; without this stop the same
    // search could run twice.
    tecleo_->stop();
    const BusquedaArticulo m = modo();
    const QString texto = editdato->text();
    // Mode and text form one key: mode value 1 with the text TORNILLO gives "1|TORNILLO". A change
    // in either makes the key differ in editdatoExit.
    ultima_ = QString::number(static_cast<int>(m)) + "|" + texto;
    if (!fdatamodulo) return;
    db::Connection& c = fdatamodulo->principal();
    try {
        // Mode and text are copied into the loader, so each stretch of rows it fetches belongs to
        // this search, whatever the user types next. The connection is held by reference and must
        // stay alive while the loader is used.
        qryBuscar->cargar([&c, m, texto](int desde, int cuantas) {
            return BuscarArticulosConsulta(c, m, texto, desde, cuantas);
        });
    } catch (const db::Error& e) {
        // A built key contains "|", so it cannot equal an empty one. Clearing it makes the next
        // exit from the box try the search again.
        ultima_.clear();
        ui::mostrarError(e.text());
    }
    if (qryBuscar->cantidad() > 0) DBGrid1->selectRow(0);
}

void TFConsultarArticulos::rgBusquedaClick()
{
    const int i = grupoBusqueda->checkedId();
    // No button checked gives -1, which must not be used as an index into kModos.
    if (i < 0) return;
    lbldato->setText(QString(i == 0 ? "Digite el " : "Digite la ") + kModos[i]);
    // Puts the cursor back in the text box, then searches the same text in the new mode without
    // waiting for the timer.
    editdato->setFocus();
    query();
}

void TFConsultarArticulos::editdatoExit()
{
    // Catches what the timer has not searched yet: moving to the list within 150 ms of the last
    // key still brings it up to date. When mode and text match the last search, nothing runs.
    const QString actual = QString::number(static_cast<int>(modo())) + "|" + editdato->text();
    if (actual != ultima_) query();
}

// Enter on the list goes to Aceptar and does not close the dialog, so a further key press
// confirms.
void TFConsultarArticulos::DBGrid1KeyDown()
{
    btnAceptar->setFocus();
}

void TFConsultarArticulos::DBGrid1DblClick()
{
    const db::Row r = resultado();
    if (r.isEmpty() || !fdatamodulo) return;
    try {
        // The stock is loaded before the panel appears. If the query fails, the error is shown and
        // the panel stays as it was, hidden or still showing the previous article.
        qryExistencia->asignar(
            ExistenciaArticuloAlmacenes(fdatamodulo->principal(), r.str("art_codigo")));
    } catch (const db::Error& e) {
        ui::mostrarError(e.text());
        return;
    }
    pnlAlmacenes->show();
    // Raised above its sibling controls, since it shares their area.
    pnlAlmacenes->raise();
}

void TFConsultarArticulos::btn1Click()
{
    pnlAlmacenes->hide();
}

bool TFConsultarArticulos::eventFilter(QObject* o, QEvent* e)
{
    if (o == editdato && e->type() == QEvent::FocusOut) {
        // Switching to another window or opening a popup such as the context menu also takes the
        // focus, but the user has not finished with the box, so no search is due.
        const auto razon = static_cast<QFocusEvent*>(e)->reason();
        // Leaving for Cancel closes the dialog: nothing to search.
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason &&
            QApplication::focusWidget() != btnCancelar)
            editdatoExit();
    }
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            DBGrid1KeyDown();
            // Consumed so that the dialog does not also take the Enter and press its default
            // button.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFConsultarArticulos::done(int r)
{
    // The timer is stopped first, so no search starts after the dialog has closed. Accept and
    // reject both pass through here.
    tecleo_->stop();
    FormClose();
    QDialog::done(r);
}

void TFConsultarArticulos::FormClose()
{
    // Leaves no seed behind, so the next lookup does not open with this one's text.
    gs_texto_buscar.clear();
}

// Serves both the caller and DBGrid1DblClick. Without a current cell it takes the first row; with
// an empty list it gives an empty row, which DBGrid1DblClick tests before asking for stock.
db::Row TFConsultarArticulos::resultado() const
{
    if (qryBuscar->cantidad() == 0) return {};
    const QModelIndex i = DBGrid1->currentIndex();
    return qryBuscar->fila(i.isValid() ? i.row() : 0);
}
