/*
 * Shows a customer's pending invoices in a grid and keeps the same invoices in filas_, so that a
 * grid row number is also an index into that list. openQuery fills both, and seleccionada maps the
 * current row back to its invoice. Accepting only hides the frame, while cancelling also empties
 * the list and marks it closed. The grid must not be sorted or have rows removed by itself, or the
 * two would no longer match.
 */
#include "receivables/screens/uframefacturascliente.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/ui/numeros.h"

namespace {

// Makes a cell that can be selected but not edited, since the flags replace the default ones. The
// item has no owner until setItem hands it to the table.
QTableWidgetItem* celda(const QString& texto, bool derecha = false)
{
    auto* i = new QTableWidgetItem(texto);
    i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (derecha) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

}  // namespace

TFrameFacturasporCliente::TFrameFacturasporCliente(QWidget* parent) : QWidget(parent)
{
    setObjectName("framefacturas");
    // A child widget does not paint its background by default, and the host's controls would show
    // through.
    setAutoFillBackground(true);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    auto* titulo = new QLabel("FACTURAS PENDIENTES", this);
    titulo->setAlignment(Qt::AlignCenter);
    v->addWidget(titulo);

    // The seven columns and their titles follow the order of the Columna enum, which openQuery
    // uses to place the cells.
    dbg1 = new QTableWidget(0, 7, this);
    dbg1->setObjectName("dbg1");
    dbg1->setHorizontalHeaderLabels({"TIPO FT", "NUMERO FT", "FECHA FT", "FECHA VENCE", "BALANCE",
                                     "MONTO CUOTA", "LOCALIDAD"});
    dbg1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbg1->setSelectionMode(QAbstractItemView::SingleSelection);
    dbg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbg1->verticalHeader()->hide();
    dbg1->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(dbg1, 1);

    auto* botones = new QHBoxLayout;
    buttonAceptar = new QPushButton("Aceptar", this);
    buttonAceptar->setObjectName("buttonAceptar");
    AdvToolButton1 = new QPushButton("Cancelar", this);
    AdvToolButton1->setObjectName("AdvToolButton1");
    botones->addStretch(1);
    botones->addWidget(buttonAceptar);
    botones->addWidget(AdvToolButton1);
    v->addLayout(botones);
    connect(AdvToolButton1, &QPushButton::clicked, this, [this] { AdvToolButton1Click(); });
    // A double click on a row presses "Aceptar", so whatever the host connected to the button
    // serves both ways of choosing. Only "Cancelar" is handled inside the frame.
    connect(dbg1, &QTableWidget::cellDoubleClicked, buttonAceptar, &QPushButton::click);
    resize(620, 220);
}

int TFrameFacturasporCliente::openQuery(const QString& clt)
{
    filas_ = FacturasPendientesCliente(fdatamodulo->principal(), gs_cia_codigo, clt);
    // The location is applied in memory, after reading the invoices of the whole company. It must
    // happen before the grid is filled, because rows are numbered from the reduced list.
    if (soloLocalidad_)
        filas_.removeIf([](const FacturaPendiente& f) { return f.loc_codigo != gs_loc_codigo.trimmed(); });
    abierta_ = true;
    dbg1->setRowCount(static_cast<int>(filas_.size()));
    for (int r = 0; r < filas_.size(); ++r) {
        const FacturaPendiente& f = filas_[r];
        dbg1->setItem(r, cTipo, celda(f.tdo_codigo));
        dbg1->setItem(r, cNumero, celda(QString::number(f.cxc_codigo), true));
        dbg1->setItem(r, cFecha, celda(f.fecha.toString("dd/MM/yyyy")));
        dbg1->setItem(r, cVence, celda(f.fechaVence.toString("dd/MM/yyyy")));
        dbg1->setItem(r, cBalance, celda(num::formatear(f.balance, "#,0.00"), true));
        dbg1->setItem(r, cCuota, celda(num::formatear(f.montoCuota, "#,0.00"), true));
        dbg1->setItem(r, cLocalidad, celda(f.localidad));
    }
    // Starts on the first invoice, so accepting at once, without a click, already has a choice.
    // With an empty list there is no row to make current.
    if (!filas_.isEmpty()) dbg1->setCurrentCell(0, cTipo);
    return static_cast<int>(filas_.size());
}

void TFrameFacturasporCliente::buttonAceptarClick()
{
    hide();
}

void TFrameFacturasporCliente::AdvToolButton1Click()
{
    filas_.clear();
    abierta_ = false;
    dbg1->setRowCount(0);
    hide();
}

std::optional<FacturaPendiente> TFrameFacturasporCliente::seleccionada() const
{
    const int r = dbg1->currentRow();
    // currentRow is -1 when no cell is current; the other two tests cover a cancelled list and a
    // row beyond the invoices held.
    if (!abierta_ || r < 0 || r >= filas_.size()) return std::nullopt;
    return filas_[r];
}
