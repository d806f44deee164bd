/*
 * Offers a search panel for inventory requisitions: dates, state, company, location and warehouse
 * become criteria, and the rows found are kept in filas_ and painted into a table. Table row r
 * stands for filas_[r], and both the double click, which emits elegida, and seleccionada rely on
 * that match. The location and warehouse lists depend on the company chosen. The panel can float
 * over a parent screen, through mostrar and btncerrarClick, or fill the small window at the end,
 * which closes when cerrado is emitted.
 */
#include "inventory/screens/framerequisiciones.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/context/datamodulo.h"
#include "inventory/requisiciones_reglas.h"
#include "platform/db/error.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"

namespace {

struct ColumnaLista {
    const char* titulo;
    const char* campo;
};
// The order here is the column order; headings and cells both walk this array, so a new column
// needs just an entry naming a field the search returns.
const ColumnaLista kColumnas[] = {{"Localidad Origen", "loc_descripcion"},
                                  {"Solicitado a", "alm_descripcion"},
                                  {"Fecha", "rem_fecha"},
                                  {"Numero", "rem_codigo"},
                                  {"Concepto", "rem_concepto"},
                                  {"Estado", "rem_estado"}};

void llenar(ui::CodeCombo* lista, const QList<QPair<QString, QString>>& entradas)
{
    lista->clear();
    for (const auto& [codigo, nombre] : entradas) lista->addEntry(codigo, nombre);
    // A combo box selects its first entry when filled from empty; removing that selection keeps
    // the entry from passing for a choice of the user.
    lista->setCurrentIndex(-1);
}

}  // namespace

TFramerequisicionesinventario::TFramerequisicionesinventario(QWidget* parent) : QFrame(parent)
{
    setObjectName("Framerequisicionesinventario1");
    setFrameShape(QFrame::Panel);
    setAutoFillBackground(true);
    auto* v = new QVBoxLayout(this);

    auto* titulo = new QHBoxLayout;
    auto* lbl = new QLabel("Requisiciones de Inventario", this);
    QFont f = lbl->font();
    f.setBold(true);
    lbl->setFont(f);
    btnfiltrar = new QPushButton("Filtrar", this);
    btnfiltrar->setObjectName("btnfiltrar");
    btncerrar = new QPushButton("X", this);
    btncerrar->setObjectName("btncerrar");
    titulo->addWidget(lbl, 1);
    titulo->addWidget(btnfiltrar);
    titulo->addWidget(btncerrar);
    v->addLayout(titulo);

    pnlCriterio = new QGroupBox("Criterio de Busqueda", this);
    pnlCriterio->setObjectName("pnlCriterio");
    ui::Fields c(pnlCriterio);
    edtfechaInicio = c.date("Fecha Inicio", "edtfechaInicio");
    edtfechafin = c.date("Fecha Fin", "edtfechafin");
    cbbestado = c.combo("Estado", "cbbestado", {});
    cbbestado->addEntry("T", "Todos");
    cbbestado->addEntry("P", "Pendientes");
    cbbestado->addEntry("A", "Actualizados");
    cbbestado->addEntry("N", "Nulos");
    // Pending is the starting state. "T" is not a state to search for: btnaceptarClick leaves the
    // state criterion unset for it.
    cbbestado->setCode("P");
    dblcompania = c.combo("Compañía", "dblcompania", {});
    dblLocalidad = c.combo("Localidad", "dblLocalidad", {});
    dblAlmacen = c.combo("Almacén", "dblAlmacen", {});
    btnaceptar = c.button("Aceptar", "btnaceptar");
    btncerrarCriterio = new QPushButton("Cerrar", pnlCriterio);
    btncerrarCriterio->setObjectName("btncerrarCriterio");
    c.add(btncerrarCriterio);
    btn1 = new QPushButton("Limpiar", pnlCriterio);
    btn1->setObjectName("btn1");
    c.add(btn1);
    pnlCriterio->hide();
    v->addWidget(pnlCriterio);

    DBAdvGrid1 = new QTableWidget(0, int(std::size(kColumnas)), this);
    DBAdvGrid1->setObjectName("DBAdvGrid1");
    QStringList titulos;
    for (const ColumnaLista& col : kColumnas) titulos << QString::fromUtf8(col.titulo);
    DBAdvGrid1->setHorizontalHeaderLabels(titulos);
    DBAdvGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBAdvGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBAdvGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBAdvGrid1->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(DBAdvGrid1, 1);

    // A month back by default: the usual span of pending requests.
    edtfechafin->setDate(QDate::currentDate());
    edtfechaInicio->setDate(QDate::currentDate().addMonths(-1));

    connect(btnfiltrar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnfiltrarClick(); }); });
    connect(btnaceptar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnaceptarClick(); }); });
    connect(btncerrarCriterio, &QPushButton::clicked, this, [this] { btncerrarCriterioClick(); });
    connect(btncerrar, &QPushButton::clicked, this, [this] { btncerrarClick(); });
    connect(btn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { btn1Click(); }); });
    // activated fires on a user's choice and not when llenar changes the index, so refilling the
    // companies does not run the dependent queries.
    connect(dblcompania, qOverload<int>(&QComboBox::activated), this,
            [this] { ui::guarded([this] { dblcompaniaExit(); }); });
    connect(DBAdvGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 0 && row < filas_.size()) Q_EMIT elegida(filas_.at(row));
    });
    resize(760, 420);
}

void TFramerequisicionesinventario::btnfiltrarClick()
{
    // Loaded at the first opening and kept afterwards, so hiding and showing the panel preserves
    // the company chosen.
    if (dblcompania->count() == 0)
        llenar(dblcompania, ListaBusquedaRequisiciones(fdatamodulo->principal(), "companias"));
    pnlCriterio->setVisible(!pnlCriterio->isVisible());
}

void TFramerequisicionesinventario::dblcompaniaExit()
{
    // Both lists are refilled with nothing selected, since a location or warehouse of the former
    // company would not fit the new one.
    const QString cia = dblcompania->code();
    llenar(dblLocalidad, ListaBusquedaRequisiciones(fdatamodulo->principal(), "localidades", cia));
    llenar(dblAlmacen, ListaBusquedaRequisiciones(fdatamodulo->principal(), "almacenes", cia));
}

void TFramerequisicionesinventario::btn1Click()
{
    // Reloading drops the chosen company; the two lists that hang from it are emptied until
    // another is picked. Dates and state stay as they were.
    llenar(dblcompania, ListaBusquedaRequisiciones(fdatamodulo->principal(), "companias"));
    dblLocalidad->clear();
    dblAlmacen->clear();
}

void TFramerequisicionesinventario::btnaceptarClick()
{
    CriterioRequisiciones k;
    k.desde = edtfechaInicio->date();
    k.hasta = edtfechafin->date();
    // Checked before the query, so a bad date leaves the previous results in place.
    if (!k.desde.isValid() || !k.hasta.isValid()) throw db::Error("Fecha no válida.");
    k.cia = dblcompania->code();
    k.loc = dblLocalidad->code();
    k.alm = dblAlmacen->code();
    const QString estado = cbbestado->code();
    if (estado != "T") k.estado = estado;
    filas_ = BuscarRequisiciones(fdatamodulo->principal(), k);

    // Shrinking deletes surplus rows; setItem further down takes ownership of its item and deletes
    // the one it replaces, so repeated searches do not pile up.
    DBAdvGrid1->setRowCount(int(filas_.size()));
    for (int r = 0; r < filas_.size(); ++r)
        for (int c = 0; c < int(std::size(kColumnas)); ++c) {
            const QString campo = QString::fromLatin1(kColumnas[c].campo);
            // Dates are shown day first, 5 March 2024 as 05/03/2024; an invalid one gives empty
            // text.
            const QString texto = campo == "rem_fecha"
                                      ? filas_[r].date(campo).toString("dd/MM/yyyy")
                                      : filas_[r].str(campo).trimmed();
            DBAdvGrid1->setItem(r, c, new QTableWidgetItem(texto));
        }
    if (!filas_.isEmpty()) DBAdvGrid1->selectRow(0);
    pnlCriterio->hide();
}

void TFramerequisicionesinventario::btncerrarCriterioClick()
{
    pnlCriterio->hide();
}

void TFramerequisicionesinventario::mostrar()
{
    if (QWidget* pantalla = parentWidget()) {
        // The size is noted while still hidden: a second call with the panel open would otherwise
        // record the enlarged size. At 760 by 420 the parent becomes 770 by 430.
        if (isHidden()) tamanoPantalla_ = pantalla->size();
        pantalla->resize(width() + 10, height() + 10);
    }
    move(2, 2);
    show();
    raise();
}

void TFramerequisicionesinventario::btncerrarClick()
{
    hide();
    // tamanoPantalla_ is valid once mostrar has noted a size; a parent for which mostrar was not
    // called keeps its size.
    if (QWidget* pantalla = parentWidget(); pantalla && tamanoPantalla_.isValid())
        pantalla->resize(tamanoPantalla_);
    Q_EMIT cerrado();
}

db::Row TFramerequisicionesinventario::seleccionada() const
{
    // currentRow is -1 when there is no current cell, which yields an empty row.
    const int r = DBAdvGrid1->currentRow();
    return r >= 0 && r < filas_.size() ? filas_.at(r) : db::Row();
}

Tfconsultaquisicionesinventario::Tfconsultaquisicionesinventario(QWidget* parent)
    : ui::ChildWindow("fconsultaquisicionesinventario", parent)
{
    setWindowTitle("Consulta de Requisiciones de Inventario");
    auto* v = new QVBoxLayout(this);
    Framerequisicionesinventario1 = new TFramerequisicionesinventario(this);
    v->addWidget(Framerequisicionesinventario1);
    connect(Framerequisicionesinventario1, &TFramerequisicionesinventario::cerrado, this,
            [this] { close(); });
    resize(780, 440);
}
