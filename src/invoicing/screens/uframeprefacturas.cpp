/*
 * Lets the user search pro-formas, tick some of them and hand the ticked ones to the invoice form.
 * The criteria panel feeds BuscarPrefacturas(), whose rows are kept in filas_ and copied to the
 * table in the same order; row r of one is row r of the other, which is how a tick leads back to
 * its record. The ticks themselves exist only as "S" or "N" in the "Sel." column. btn1Click()
 * turns them into keys, order numbers and the global condition gs_prefactura, which stay available
 * after the list is emptied.
 */
#include "invoicing/screens/uframeprefacturas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

namespace {

// Makes a cell that can be selected but not edited, so typing can't alter a tick. The table takes
// ownership once the item is set.
QTableWidgetItem* celda(const QString& texto, bool derecha = false)
{
    auto* i = new QTableWidgetItem(texto);
    i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (derecha) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

}  // namespace

TFrameprefacturas::TFrameprefacturas(QWidget* parent) : QWidget(parent)
{
    setObjectName("Frameprefacturas1");
    setAutoFillBackground(true);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);

    auto* pnl1 = new QWidget(this);
    pnl1->setObjectName("pnl1");
    auto* h = new QHBoxLayout(pnl1);
    h->setContentsMargins(0, 0, 0, 0);
    btnfiltrar = new QPushButton("Filtrar", pnl1);
    btnfiltrar->setObjectName("btnfiltrar");
    btnfiltrar->setToolTip("Criterio de Busqueda");
    auto* titulo = new QLabel("PreFacturas", pnl1);
    titulo->setAlignment(Qt::AlignCenter);
    btncerrar = new QPushButton("X", pnl1);
    btncerrar->setObjectName("btncerrar");
    h->addWidget(btnfiltrar);
    h->addWidget(titulo, 1);
    h->addWidget(btncerrar);
    v->addWidget(pnl1);

    pnlcriterio = new QGroupBox("Criterio de Busqueda", this);
    pnlcriterio->setObjectName("pnlcriterio");
    ui::Fields f(pnlcriterio);
    edtfechaInicio = f.date("Fecha Inicio", "edtfechaInicio");
    edtfechafin = f.date("Fecha Fin", "edtfechafin");
    editClt_Codigo = f.edit("Cliente", "editClt_Codigo",
                            {.lookup = true, .upper = true, .hint = "Código del Cliente."});
    editCliente = f.beside("editCliente", {.readOnly = true});
    editTdo_codigo = f.edit("Documento", "editTdo_codigo",
                            {.lookup = true, .upper = true, .hint = "Tipo de Factura."});
    editDocumento = f.beside("editDocumento", {.readOnly = true});
    f.label("Estado");
    cbbestado = new QComboBox(pnlcriterio);
    cbbestado->setObjectName("cbbestado");
    // The initial of each state becomes the search value in btnaceptarClick(), so changing a
    // caption here can change what is searched.
    cbbestado->addItems({"Todos", "Pendientes", "Actualizados", "Nulos"});
    cbbestado->setCurrentIndex(1);
    f.add(cbbestado);
    chkfacturadas = f.check("Facturadas", "chkfacturadas");
    chkfacturadas->setChecked(true);
    chknofacturadas = f.check("No Facturadas", "chknofacturadas");
    chknofacturadas->setChecked(true);
    btnaceptar = f.button("Aceptar", "btnaceptar");
    btncerrarcriterio = f.button("Cerrar", "btncerrarcriterio");
    v->addWidget(pnlcriterio);

    DBAdvGrid1 = new QTableWidget(0, 10, this);
    DBAdvGrid1->setObjectName("DBAdvGrid1");
    // The titles follow the order of the Columna enum, which addresses the cells everywhere else;
    // both must change together.
    DBAdvGrid1->setHorizontalHeaderLabels(
        {"", "Sel.", "Tipo", "Fecha", "Numero", "Nombre", "Monto ", "No. Orden", "Facturada", "Estado"});
    DBAdvGrid1->verticalHeader()->hide();
    DBAdvGrid1->setColumnWidth(cInd, 12);
    DBAdvGrid1->setColumnWidth(cSel, 36);
    DBAdvGrid1->horizontalHeader()->setSectionResizeMode(cNombre, QHeaderView::Stretch);
    v->addWidget(DBAdvGrid1, 1);

    // Never shown: it only holds the order numbers that btn1Click() collects.
    memoOrden = new QPlainTextEdit(this);
    memoOrden->setObjectName("memoOrden");
    memoOrden->hide();
    btn1 = new QPushButton("Aceptar", this);
    btn1->setObjectName("btn1");
    v->addWidget(btn1, 0, Qt::AlignRight);

    connect(btnaceptar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnaceptarClick(); }); });
    connect(btncerrarcriterio, &QPushButton::clicked, this, [this] { btncerrarcriterioClick(); });
    connect(btnfiltrar, &QPushButton::clicked, this, [this] { btnfiltrarClick(); });
    connect(btncerrar, &QPushButton::clicked, this, [this] { btncerrarClick(); });
    ui::onExit(editClt_Codigo, [this] { editClt_CodigoExit(); });
    ui::onExit(editTdo_codigo, [this] { editTdo_codigoExit(); });
    // A click on "Sel." ticks the row, another one clears it.
    connect(DBAdvGrid1, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if (col == cSel) marcar(row, DBAdvGrid1->item(row, cSel)->text() != "S");
    });
    // Starts hidden; the host decides when to show it.
    hide();
}

void TFrameprefacturas::editClt_CodigoExit()
{
    // An emptied code clears the name without a lookup.
    const QString clt = editClt_Codigo->text().trimmed();
    editCliente->setText(clt.isEmpty() ? QString() : BuscarCliente(clt));
}

void TFrameprefacturas::editTdo_codigoExit()
{
    const QString tdo = editTdo_codigo->text().trimmed();
    editDocumento->setText(tdo.isEmpty() ? QString() : BuscarTipoDocumento(tdo));
}

void TFrameprefacturas::btnaceptarClick()
{
    // With both boxes clear nothing could match, so both are ticked again, visibly, and the search
    // covers invoiced and pending ones alike.
    if (!chkfacturadas->isChecked() && !chknofacturadas->isChecked()) {
        chkfacturadas->setChecked(true);
        chknofacturadas->setChecked(true);
    }
    referencias::CriterioPrefacturas k;
    k.desde = edtfechaInicio->date();
    k.hasta = edtfechafin->date();
    k.clt_codigo = editClt_Codigo->text();
    k.tdo_codigo = editTdo_codigo->text();
    k.estado = cbbestado->currentIndex() == 0 ? QString() : cbbestado->currentText().left(1);
    k.facturadas = chkfacturadas->isChecked();
    k.noFacturadas = chknofacturadas->isChecked();
    filas_ = referencias::BuscarPrefacturas(fdatamodulo->principal(), k);

    // Going through 0 rows drops the items and selection of the previous search before the new
    // rows are made.
    DBAdvGrid1->setRowCount(0);
    DBAdvGrid1->setRowCount(static_cast<int>(filas_.size()));
    for (int r = 0; r < filas_.size(); ++r) {
        const db::Row& p = filas_.at(r);
        DBAdvGrid1->setItem(r, cInd, celda({}));
        // Every search starts unticked; ticks from an earlier one are not carried over.
        DBAdvGrid1->setItem(r, cSel, celda("N"));
        DBAdvGrid1->setItem(r, cTipo, celda(p.str("tdo_codigo").trimmed()));
        DBAdvGrid1->setItem(r, cFecha, celda(p.date("prf_fecha").toString("dd/MM/yyyy")));
        DBAdvGrid1->setItem(r, cNumero, celda(p.str("prf_codigo"), true));
        DBAdvGrid1->setItem(r, cNombre, celda(p.str("clt_nombres").trimmed()));
        DBAdvGrid1->setItem(r, cMonto, celda(num::formatear(p.dbl("prf_neto"), "#,###,##0.00"), true));
        DBAdvGrid1->setItem(r, cOrden, celda(p.str("prf_orden").trimmed()));
        // Only "S", in either case and with spaces around it, counts as invoiced; a blank or any
        // other value shows "N".
        const QString facturada = p.str("prf_indicador_facturada").trimmed().toUpper() == "S" ? "S" : "N";
        DBAdvGrid1->setItem(r, cFacturada, celda(facturada));
        DBAdvGrid1->setItem(r, cEstado, celda(p.str("prf_estado").trimmed()));
    }
    // Reached only when the search succeeds; if it throws, the criteria stay open to be corrected.
    pnlcriterio->hide();
}

void TFrameprefacturas::marcar(int row, bool si)
{
    // Rows outside the table are ignored. Within it the "Sel." item exists, because
    // btnaceptarClick() fills every cell of each row it adds.
    if (row < 0 || row >= DBAdvGrid1->rowCount()) return;
    DBAdvGrid1->item(row, cSel)->setText(si ? "S" : "N");
}

void TFrameprefacturas::btn1Click()
{
    // The results of an earlier pick are cleared first, so calling this twice doesn't add the same
    // pro-formas again.
    gs_prefactura.clear();
    memoOrden->clear();
    picks_.clear();
    QStringList ordenes;
    // Both bounds are checked because r indexes the table and filas_ alike.
    for (int r = 0; r < filas_.size() && r < DBAdvGrid1->rowCount(); ++r) {
        if (DBAdvGrid1->item(r, cSel)->text().trimmed().toUpper() != "S") continue;
        const db::Row& p = filas_.at(r);
        // Every ticked row adds a line, even without an order number: orders "A1", blank and "B2"
        // give three lines, the middle one empty, in step with picks_.
        ordenes << p.str("prf_orden").trimmed();
        picks_ << referencias::ClavePrefactura{p.str("tdo_codigo").trimmed(), p.integer("prf_codigo")};
    }
    memoOrden->setPlainText(ordenes.join('\n'));
    gs_prefactura = referencias::CondicionPrefacturas(picks_);
}

void TFrameprefacturas::btnfiltrarClick()
{
    pnlcriterio->setVisible(!pnlcriterio->isVisible());
    if (pnlcriterio->isVisible()) {
        // Reopening the criteria discards the list and its ticks, so they must be collected with
        // btn1Click() before this.
        filas_.clear();
        DBAdvGrid1->setRowCount(0);
    }
}

void TFrameprefacturas::btncerrarcriterioClick()
{
    // Closes the panel without searching; the criteria keep their values for the next time.
    pnlcriterio->hide();
}

void TFrameprefacturas::btncerrarClick()
{
    // Only the list is emptied. picks_, gs_prefactura and memoOrden keep the last pick, so the
    // host can still read them after closing.
    filas_.clear();
    DBAdvGrid1->setRowCount(0);
    hide();
}
