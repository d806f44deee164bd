/*
 * Shows a modal list of codes and descriptions and lets the user pick one row. Its input comes
 * through globals: gs_consulta_tabla, gs_consulta_codigo and gs_consulta_descripcion say what to
 * list, and gs_texto_buscar seeds the search box, so they must be set before the dialog is built
 * and shown. The first showing runs buscadatos, and so does each edit of the text. After it
 * closes, the caller reads the choice with Codigo or filaActual.
 */
#include "core/screens/uconsultaestandar.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include "core/lookups/consultacampos.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/screens/modelofilas.h"
#include "platform/db/connection.h"
#include "platform/ui/messages.h"

TFConsultaEstandar::TFConsultaEstandar(QWidget* parent) : QDialog(parent)
{
    setObjectName("FConsultaEstandar");
    setWindowTitle("Consulta");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    editbuscar = new QLineEdit(this);
    editbuscar->setObjectName("editbuscar");
    cbBuscarPor = new QComboBox(this);
    cbBuscarPor->setObjectName("cbBuscarPor");
    cbBuscarPor->addItems({"Codigo", "Descripcion"});
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName("DBGrid1");
    btnCancelar = new QPushButton("Cancelar", this);
    btnCancelar->setObjectName("btnCancelar");
    btnAceptar = new QPushButton("Aceptar", this);
    btnAceptar->setObjectName("btnAceptar");
    btnAceptar->setDefault(true);

    qryBuscar = new ModeloFilas({{"codigo", "Código"}, {"descripcion", "Descripción"}}, this);
    // A failing search leaves the list empty, as when it finds nothing.
    qryBuscar->setAlFallar([](const QString&) {});
    DBGrid1->setModel(qryBuscar);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(0, 120);

    auto* busqueda = new QHBoxLayout;
    busqueda->addWidget(editbuscar, 1);
    busqueda->addWidget(new QLabel("Busqueda por", this));
    busqueda->addWidget(cbBuscarPor);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnCancelar);
    botones->addWidget(btnAceptar);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(busqueda);
    principal->addWidget(DBGrid1, 1);
    principal->addLayout(botones);
    resize(560, 420);

    setTabOrder(editbuscar, cbBuscarPor);
    setTabOrder(cbBuscarPor, DBGrid1);
    setTabOrder(DBGrid1, btnCancelar);
    setTabOrder(btnCancelar, btnAceptar);

    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    // textEdited reports typing but not setText, so the seed placed by FormCreate starts no
    // search; FormActivate runs the first one.
    connect(editbuscar, &QLineEdit::textEdited, this, [this] { buscadatos(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, &QDialog::accept);
    cbBuscarPor->installEventFilter(this);
    DBGrid1->installEventFilter(this);

    // Comes last because it writes into editbuscar, which must exist by then.
    FormCreate();
}

void TFConsultaEstandar::FormCreate()
{
    if (!gs_texto_buscar.trimmed().isEmpty()) editbuscar->setText(gs_texto_buscar);
}

void TFConsultaEstandar::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Centres the dialog on the usable part of the primary screen. For an area of 1920 by 1040 at
    // the origin and a dialog of 560 by 420, the centres are (959, 519) and (279, 209), so the top
    // left goes to (680, 310).
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    // A hidden dialog that is shown again is centred again but keeps its search and its list.
    if (!activado_) FormActivate();
}

// Hands the seed over to gs_consulta_campo and empties gs_texto_buscar. The box already has its
// copy from FormCreate, so nothing typed is lost. Index 1 selects "Descripcion" before the search
// reads it, and with no table named the search is skipped.
void TFConsultaEstandar::FormActivate()
{
    activado_ = true;
    gs_consulta_campo = gs_texto_buscar;
    gs_texto_buscar.clear();
    cbBuscarPor->setCurrentIndex(1);
    if (!gs_consulta_tabla.trimmed().isEmpty()) buscadatos();
    editbuscar->setFocus();
}

void TFConsultaEstandar::buscadatos()
{
    BusquedaEstandar b;
    b.consulta = {gs_consulta_tabla, gs_consulta_codigo, gs_consulta_descripcion};
    b.texto = editbuscar->text();
    b.porCodigo = cbBuscarPor->currentIndex() == 0;
    // With no table to consult or no data module the list is emptied, so rows of an earlier search
    // cannot be picked.
    if (b.consulta.vacia() || !fdatamodulo) {
        qryBuscar->vaciar();
        return;
    }
    db::Connection& c = fdatamodulo->principal();
    try {
        // The loader asks for a stretch of rows from a starting position. It holds its own copy of
        // the criteria, so each stretch belongs to the same search even if the box changes; the
        // connection is held by reference and must outlive its use.
        qryBuscar->cargar(
            [&c, b](int desde, int cuantas) { return BuscarDatosConsulta(c, b, desde, cuantas); });
    } catch (const db::Error& e) {
        // The list stays empty; the user can still cancel. A refusal of the search text
        // (control characters pasted with it) is said; the engine's failures are in the log.
        qryBuscar->vaciar();
        if (e.kind() == db::Error::Kind::Message && !e.text().isEmpty()) ui::advertir(e.text());
    }
    // Selecting the first row means Aceptar returns it when the user picks no other.
    if (qryBuscar->cantidad() > 0) {
        DBGrid1->selectRow(0);
        return;
    }
    // A list of document types empty before anything is typed: the form has no type of its kind
    // yet, and the user is told which and where it is made.
    if (b.texto.trimmed().isEmpty() && b.consulta.tabla == QLatin1String("tipos_documentos"))
        if (const QString m = MensajeSinTiposForma(gs_forma_activa); !m.isEmpty()) ui::informar(m);
}

void TFConsultaEstandar::cbBuscarPorExit()
{
    if (cbBuscarPor->currentIndex() == 1) buscadatos();
}

// Enter on the list moves to Aceptar instead of closing, so a further key press is needed to
// confirm.
void TFConsultaEstandar::DBGrid1KeyDown()
{
    btnAceptar->setFocus();
}

bool TFConsultaEstandar::eventFilter(QObject* o, QEvent* e)
{
    if (o == cbBuscarPor && e->type() == QEvent::FocusOut) cbBuscarPorExit();
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            DBGrid1KeyDown();
            // Consumed, because an Enter the table leaves unhandled would reach the dialog and
            // press its default button at once.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// QDialog sends both accept and reject through done, so the cleanup in FormClose runs however the
// user leaves.
void TFConsultaEstandar::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TFConsultaEstandar::FormClose()
{
    gs_texto_buscar.clear();
}

// Falls back to the first row when the table has no current cell, and gives an empty row when the
// list has none. Callers can therefore test isEmpty without looking at the model.
db::Row TFConsultaEstandar::filaActual() const
{
    if (qryBuscar->cantidad() == 0) return {};
    const QModelIndex i = DBGrid1->currentIndex();
    return qryBuscar->fila(i.isValid() ? i.row() : 0);
}

QString TFConsultaEstandar::Codigo() const
{
    const db::Row r = filaActual();
    return r.isEmpty() ? QString() : r.str("codigo");
}
