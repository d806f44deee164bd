/*
 * Lets the user search pro-formas, look at the lines of one and hand the chosen row to the host.
 * The constructor builds the filters, the list and a detail panel that takes the list's place. A
 * search packs the filters into a Criterio, keeps the rows it gets in filas_ and paints them into
 * gridDatos in the same order. A row number of the grid is therefore also an index into filas_,
 * and both filaActual and the double-click depend on that.
 */
#include "invoicing_variants/screens/uframebusquedaprefacturas.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

namespace {

// The column count comes from the titles, so their order has to match the Columna or
// ColumnaDetalle enum that later addresses the cells. Cells are read-only and a click takes one
// whole row, which makes currentRow() the row in hand.
QTableWidget* grilla(const QString& nombre, const QStringList& titulos, QWidget* padre)
{
    auto* g = new QTableWidget(0, static_cast<int>(titulos.size()), padre);
    g->setObjectName(nombre);
    g->setHorizontalHeaderLabels(titulos);
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

// The row must already exist, so callers set the row count first. The grid takes ownership of the
// item and deletes the one it replaces, which lets a refill write over old cells.
void poner(QTableWidget* g, int fila, int col, const QString& texto, bool derecha = false)
{
    auto* i = new QTableWidgetItem(texto);
    if (derecha) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->setItem(fila, col, i);
}

}  // namespace

Tfframeprefacturas::Tfframeprefacturas(QWidget* parent) : QWidget(parent)
{
    setObjectName("fraprefacturas");
    setAutoFillBackground(true);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);

    auto* criterio = new QWidget(this);
    ui::Fields f(criterio);
    editclt_codigo = f.edit("Cliente", "editclt_codigo", {.lookup = true, .upper = true, .width = 100});
    editCliente = f.beside("editCliente");
    edittdo_codigo = f.edit("Tipo Documento", "edittdo_codigo", {.lookup = true, .upper = true, .width = 60});
    editDocumento = f.beside("editDocumento", {.readOnly = true});
    editfac_fechad = f.date("Desde Fecha", "editfac_fechad", {.width = 100});
    editfac_fechah = f.date("Hasta Fecha", "editfac_fechah", {.width = 100});
    rgEstado = new QGroupBox("Status", criterio);
    rgEstado->setObjectName("rgEstado");
    estados = new QButtonGroup(rgEstado);
    auto* h = new QHBoxLayout(rgEstado);
    int id = 0;
    // The buttons get ids 0 to 3 in the order of the labels. criterio() casts the checked id
    // straight to Estado, so a label moved or inserted here has to agree with the values of that
    // enum.
    for (const char* texto : {"Todas", "Pendientes", "Facturadas", "Anuladas"}) {
        auto* r = new QRadioButton(texto, rgEstado);
        estados->addButton(r, id++);
        h->addWidget(r);
    }
    estados->button(static_cast<int>(consultaprefacturas::Estado::Pendientes))->setChecked(true);
    f.label(QString());
    f.add(rgEstado, 2);
    btnbuscar = f.button("Buscar", "btnbuscar");
    btncerrar = new QPushButton("Cerrar", criterio);
    btncerrar->setObjectName("btncerrar");
    f.add(btncerrar);
    v->addWidget(criterio);

    gridDatos = grilla("gridDatos", {"Fecha", "Tipo", "Número", "Cliente", "Vendedor", "Total", "Estado"}, this);
    gridDatos->setToolTip("Doble click para ver artículo(s)");
    gridDatos->horizontalHeader()->setSectionResizeMode(cCliente, QHeaderView::Stretch);
    v->addWidget(gridDatos, 1);

    pnlDetalle = new QGroupBox("Detalle de la prefactura", this);
    pnlDetalle->setObjectName("pnlDetalle");
    auto* d = new QVBoxLayout(pnlDetalle);
    gridDetalle = grilla("gridDetalle", {"Producto", "Descripción", "Referencia", "Cantidad", "Precio"}, pnlDetalle);
    gridDetalle->horizontalHeader()->setSectionResizeMode(dDescripcion, QHeaderView::Stretch);
    btnCerrarDetalle = new QPushButton("Cerrar detalle", pnlDetalle);
    btnCerrarDetalle->setObjectName("btnCerrarDetalle");
    d->addWidget(gridDetalle, 1);
    d->addWidget(btnCerrarDetalle, 0, Qt::AlignRight);
    // Starts hidden because it shares its place with gridDatos: a double-click shows one and hides
    // the other.
    pnlDetalle->hide();
    v->addWidget(pnlDetalle, 1);

    btnAceptar = new QPushButton("Aceptar", this);
    btnAceptar->setObjectName("btnAceptar");
    v->addWidget(btnAceptar, 0, Qt::AlignRight);

    // Both ends of the range start at today, so a search with untouched dates asks for today's
    // pro-formas.
    editfac_fechad->setDate(QDate::currentDate());
    editfac_fechah->setDate(QDate::currentDate());

    connect(btnbuscar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnbuscarClick(); }); });
    connect(btncerrar, &QPushButton::clicked, this, [this] { btncerrarClick(); });
    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(btnCerrarDetalle, &QPushButton::clicked, this, [this] { btnCerrarDetalleClick(); });
    connect(gridDatos, &QTableWidget::cellDoubleClicked, this,
            [this](int fila, int) { ui::guarded([this, fila] { gridDatosDblClick(fila); }); });
    ui::onExit(edittdo_codigo, [this] { edittdo_codigoExit(); });
    // An explicit hide keeps the panel out of sight when its parent is shown; the host has to show
    // it itself.
    hide();
}

consultaprefacturas::Criterio Tfframeprefacturas::criterio() const
{
    consultaprefacturas::Criterio k;
    k.desde = editfac_fechad->date();
    k.hasta = editfac_fechah->date();
    // checkedId() is -1 when no button is checked; max turns that into 0, the id of "Todas", so
    // the cast never receives a negative value.
    k.estado = static_cast<consultaprefacturas::Estado>(std::max(0, estados->checkedId()));
    k.clt_codigo = editclt_codigo->text().trimmed();
    // Unlike the document description, the customer name can be typed over, so it travels as a
    // criterion of its own beside the code.
    k.nombre = editCliente->text().trimmed();
    k.tdo_codigo = edittdo_codigo->text().trimmed();
    return k;
}

// An empty code clears the description without a lookup, so the text of an earlier type does not
// linger.
void Tfframeprefacturas::edittdo_codigoExit()
{
    const QString tdo = edittdo_codigo->text().trimmed();
    editDocumento->setText(tdo.isEmpty() ? QString() : BuscarTipoDocumento(tdo));
}

void Tfframeprefacturas::btnbuscarClick()
{
    // An open detail keeps gridDatos hidden, so it is closed first; otherwise the new results
    // would land in a list nobody sees.
    btnCerrarDetalleClick();
    filas_ = consultaprefacturas::Buscar(fdatamodulo->principal(), criterio());
    // filas_ is replaced and the grid emptied before the check for no results, so a search that
    // finds nothing leaves both empty and in step.
    gridDatos->setRowCount(0);
    if (filas_.isEmpty()) {
        ui::informar(consultaprefacturas::kSinPrefacturas);
        return;
    }
    gridDatos->setRowCount(static_cast<int>(filas_.size()));
    for (int r = 0; r < filas_.size(); ++r) {
        const db::Row& p = filas_.at(r);
        poner(gridDatos, r, cFecha, p.date("prf_fecha").toString("dd/MM/yyyy"));
        poner(gridDatos, r, cTipo, p.str("tdo_codigo").trimmed());
        poner(gridDatos, r, cNumero, p.str("prf_codigo"), true);
        poner(gridDatos, r, cCliente, p.str("clt_nombres").trimmed());
        poner(gridDatos, r, cVendedor, p.str("ven_nombre").trimmed());
        poner(gridDatos, r, cTotal, num::formatear(p.dbl("prf_neto"), "###,###,##0.00"), true);
        poner(gridDatos, r, cEstado, p.str("prf_estado").trimmed());
    }
    // Puts the first row in hand, so "Aceptar" works without a click. At least one row exists by
    // this point.
    gridDatos->setCurrentCell(0, cFecha);
}

// Reads the key from filas_ rather than from the cells, since the location has no column in the
// grid. With three rows found, indexes 0 to 2 succeed; -1, meaning no current row, or 3 returns
// false and leaves the outputs untouched. The three pointers must be valid.
bool Tfframeprefacturas::filaActual(QString* loc, QString* tdo, qint64* numero) const
{
    const int fila = gridDatos->currentRow();
    if (fila < 0 || fila >= filas_.size()) return false;
    const db::Row& p = filas_.at(fila);
    *loc = p.str("loc_codigo").trimmed();
    *tdo = p.str("tdo_codigo").trimmed();
    *numero = p.integer("prf_codigo");
    return true;
}

// Forgets the results as well as hiding, so filaActual returns false afterwards. aceptada() is not
// emitted.
void Tfframeprefacturas::btncerrarClick()
{
    filas_.clear();
    gridDatos->setRowCount(0);
    btnCerrarDetalleClick();
    hide();
}

// Keeps filas_ and the current row, because the host reads them through filaActual while handling
// the signal. The signal goes out even with no row in hand, so the host must check what filaActual
// returns.
void Tfframeprefacturas::btnAceptarClick()
{
    hide();
    Q_EMIT aceptada();
}

void Tfframeprefacturas::gridDatosDblClick(int fila)
{
    if (fila < 0 || fila >= filas_.size()) return;
    const db::Row& p = filas_.at(fila);
    // The lines are queried again on each double-click, by the location, type and number of the
    // stored row.
    const QList<db::Row> lineas = consultaprefacturas::Lineas(
        fdatamodulo->principal(), p.str("loc_codigo").trimmed(), p.str("tdo_codigo").trimmed(),
        p.integer("prf_codigo"));
    gridDetalle->setRowCount(static_cast<int>(lineas.size()));
    for (int r = 0; r < lineas.size(); ++r) {
        const db::Row& l = lineas.at(r);
        poner(gridDetalle, r, dProducto, l.str("art_codigo").trimmed());
        poner(gridDetalle, r, dDescripcion, l.str("art_descripcion").trimmed());
        poner(gridDetalle, r, dReferencia, l.str("art_referencia").trimmed());
        poner(gridDetalle, r, dCantidad, num::formatear(l.dbl("dpf_cantidad"), "#,##0.00"), true);
        poner(gridDetalle, r, dPrecio, num::formatear(l.dbl("dpf_precio"), "###,###,##0.00"), true);
    }
    // Hiding the list does not change its current row, so "Aceptar" still refers to the same
    // pro-forma while the detail is open.
    gridDatos->hide();
    pnlDetalle->show();
}

// Undoes the swap made by the double-click. It does no harm when the detail is already closed,
// which is why searching and closing call it unconditionally.
void Tfframeprefacturas::btnCerrarDetalleClick()
{
    pnlDetalle->hide();
    gridDatos->show();
}
