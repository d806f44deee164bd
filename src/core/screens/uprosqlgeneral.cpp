/*
 * Lets the user type SQL and either see its rows or run it. Opening fills one of two stacked
 * grids: a read-only copy of the result, or a grid bound to a live dataset that can be edited.
 * emulacion_ holds that dataset and is the state that the buttons, activation and closing share,
 * and cerrarEmulacion has to release it before another is made. Reading the text, logging and
 * execution are left to the sqlgeneral functions, which work on the main connection and receive
 * confirmar where they may need an answer.
 */
#include "core/screens/uprosqlgeneral.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/database/sqlgeneral.h"
#include "platform/db/connection.h"
#include "platform/ui/campos.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/messages.h"
#include "platform/ui/navegador.h"

namespace {

// Handed over as a callback, so the database functions can put a question without knowing this
// window.
bool confirmar(const QString& pregunta)
{
    return ui::preguntar(pregunta, false);
}

// Refusals as warnings, the database's messages as errors.
void mostrar(const db::Error& e)
{
    // An error without text ends the action with no box at all.
    if (e.text().isEmpty()) return;
    if (dynamic_cast<const Rechazo*>(&e))
        ui::advertir(e.text());
    else
        ui::mostrarError(e.text());
}

}  // namespace

TFProSQLGeneral::TFProSQLGeneral(QWidget* parent) : ui::ChildWindow("FProSQLGeneral", parent)
{
    setWindowTitle("SQL General");
    MemoSQL = new QPlainTextEdit(this);
    MemoSQL->setObjectName("MemoSQL");
    QFont fija("Monospace");
    // If the named family is not installed, the hint makes Qt look for another typewriter-style
    // font.
    fija.setStyleHint(QFont::TypeWriter);
    MemoSQL->setFont(fija);
    chkEmulacion = new QCheckBox("Emulacion Tabla", this);
    chkEmulacion->setObjectName("chkEmulacion");
    chkEmulacion->setToolTip("Emulacion Tabla");
    btnAbrir = new QPushButton("Abrir", this);
    btnAbrir->setObjectName("btnAbrir");
    btnEjecutar = new QPushButton("Ejecutar", this);
    btnEjecutar->setObjectName("btnEjecutar");
    btnLimpiar = new QPushButton("Limpiar", this);
    btnLimpiar->setObjectName("btnLimpiar");
    connect(btnAbrir, &QPushButton::clicked, this, [this] { btnAbrirClick(); });
    connect(btnEjecutar, &QPushButton::clicked, this, [this] { btnEjecutarClick(); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });

    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridTabla = new ui::DataGrid(this);
    DBGridTabla->setObjectName("DBGridTabla");
    pnlResultado = new QStackedWidget(this);
    pnlResultado->addWidget(DBGrid1);
    pnlResultado->addWidget(DBGridTabla);

    auto* botones = new QHBoxLayout;
    botones->addWidget(chkEmulacion);
    botones->addStretch();
    botones->addWidget(btnAbrir);
    botones->addWidget(btnEjecutar);
    botones->addWidget(btnLimpiar);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(MemoSQL, 1);
    l->addLayout(botones);
    l->addWidget(pnlResultado, 2);
    resize(820, 560);

    // The navigator is shared, so it is pointed back at this screen's table whenever the window
    // becomes active.
    connect(this, &ui::ChildWindow::activated, this, [this] { adjuntarNavegador(); });
    connect(this, &ui::ChildWindow::closing, this, [this] { cerrarEmulacion(); });
}

TFProSQLGeneral::~TFProSQLGeneral()
{
    cerrarEmulacion();
}

void TFProSQLGeneral::adjuntarNavegador()
{
    if (ui::Navegador* n = ui::Navegador::principal(); n && emulacion_) n->attach(emulacion_);
}

// Can run more than once, as on closing and again in the destructor: deleting the dataset turns
// the QPointer null, and the next call returns at once. The navigator and the grid let go of the
// dataset first, so neither is left with a deleted object.
void TFProSQLGeneral::cerrarEmulacion()
{
    if (!emulacion_) return;
    if (ui::Navegador* n = ui::Navegador::principal()) n->detach(emulacion_);
    DBGridTabla->setDataset(nullptr, {});
    emulacion_->close();
    delete emulacion_.data();
}

void TFProSQLGeneral::btnAbrirClick()
{
    const QString texto = MemoSQL->toPlainText();
    db::Connection& c = fdatamodulo->principal();
    try {
        // A pending edit is settled before the old table is closed. If this throws a db::Error,
        // the table, its grid and the edit are not torn down.
        if (emulacion_ && emulacion_->isEditing()) emulacion_->checkBrowseMode();
        cerrarEmulacion();
        DBGrid1->clear();
        // clear() keeps the row and column counts, so they are set to zero separately.
        DBGrid1->setRowCount(0);
        DBGrid1->setColumnCount(0);
        if (chkEmulacion->isChecked()) {
            const TablaEmulacion t = TablaEmulacionSql(c, texto);
            // Reached only once a table has been found for the text; if TablaEmulacionSql throws,
            // this entry is not written.
            RegistrarSentenciaSql(c, texto, "Emulacion Tabla");
            auto* ds = new db::TableDataset(c, t.tabla, t.clave, this);
            PrepararEmulacionTabla(*ds, confirmar);
            // Stored before open(), so if opening fails the next cerrarEmulacion still finds the
            // dataset and frees it.
            emulacion_ = ds;
            ds->open();
            QList<ui::GridColumn> columnas;
            for (const QString& nombre : ds->columns())
                columnas.append({.field = nombre, .caption = nombre});
            DBGridTabla->setDataset(ds, columnas);
            pnlResultado->setCurrentWidget(DBGridTabla);
            adjuntarNavegador();
            return;
        }
        const ResultadoSql r = AbrirSqlGeneral(c, texto);
        DBGrid1->setColumnCount(static_cast<int>(r.columnas.size()));
        // The column count has to be set first, because Qt ignores labels past the last column.
        DBGrid1->setHorizontalHeaderLabels(r.columnas);
        DBGrid1->setRowCount(static_cast<int>(r.filas.size()));
        // Values are copied as text, so the grid keeps no link to the query; setItem gives each
        // item to the table, which deletes it.
        for (int i = 0; i < r.filas.size(); ++i)
            for (int j = 0; j < r.columnas.size(); ++j)
                DBGrid1->setItem(i, j,
                                 new QTableWidgetItem(r.filas[i].values().value(j).toString()));
        DBGrid1->resizeColumnsToContents();
        pnlResultado->setCurrentWidget(DBGrid1);
    } catch (const db::Error& e) {
        mostrar(e);
    }
}

// Neither grid is refilled afterwards, so rows already on show stay as they were read until the
// next opening.
void TFProSQLGeneral::btnEjecutarClick()
{
    try {
        EjecutarSqlGeneral(fdatamodulo->principal(), MemoSQL->toPlainText(), confirmar);
    } catch (const db::Error& e) {
        mostrar(e);
    }
}

void TFProSQLGeneral::btnLimpiarClick()
{
    ui::guarded([this] {
        // Clearing drops an unfinished edit, while opening passes it through checkBrowseMode.
        if (emulacion_ && emulacion_->isEditing()) emulacion_->cancel();
    });
    cerrarEmulacion();
    MemoSQL->clear();
    DBGrid1->clear();
    DBGrid1->setRowCount(0);
    DBGrid1->setColumnCount(0);
    pnlResultado->setCurrentWidget(DBGrid1);
}
