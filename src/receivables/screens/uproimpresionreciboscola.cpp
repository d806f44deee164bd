/*
 * Shows the queue of pending pre-receipts of the current company and location, and lets the user
 * collect or reject the selected one. btnrefrescarClick loads the rows into filas_ and copies them
 * to the grid in the same order, so a grid row number is also an index into filas_. The two action
 * handlers depend on that match through seleccionada. Collecting hands the document's type and
 * number to the receipt form; rejecting goes through RechazarPreRecibo and then reloads the queue.
 */
#include "receivables/screens/uproimpresionreciboscola.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/context/datamodulo.h"
#include "core/screens/abrirformulario.h"
#include "core/context/globals.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "receivables/colacxc.h"
#include "receivables/screens/uprotransacciones.h"

TFProimpresionreciboscola::TFProimpresionreciboscola(QWidget* parent)
    : ui::ChildWindow("FProimpresionreciboscola", parent)
{
    setWindowTitle("Impresion de Recibos en Cola");
    auto* v = new QVBoxLayout(this);
    DBAdvGrid1 = new ui::StringGrid(this);
    DBAdvGrid1->setObjectName("DBAdvGrid1");
    DBAdvGrid1->setColumnCount(8);
    DBAdvGrid1->setCaptions({"", "Fecha", "Tipo", "Numero", "Codigo", "Nombre(s)", "Apellido(s)",
                             "Monto"});
    DBAdvGrid1->setColWidth(0, 12);
    DBAdvGrid1->setColWidth(5, 150);
    DBAdvGrid1->setColWidth(6, 150);
    // Every column is read-only because the grid is just a view of filas_; nothing typed in it
    // would be read back.
    for (int c = 0; c < 8; ++c) DBAdvGrid1->setReadOnlyColumn(c);
    DBAdvGrid1->setRightAligned(3);
    DBAdvGrid1->setRightAligned(7);
    DBAdvGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBAdvGrid1->reset(0);
    v->addWidget(DBAdvGrid1, 1);
    auto* botones = new QHBoxLayout;
    Button1 = new QPushButton("Cobrar", this);
    Button1->setObjectName("Button1");
    btnrefrescar = new QPushButton("Refrescar", this);
    btnrefrescar->setObjectName("btnrefrescar");
    btnRechazar = new QPushButton("Rechazar", this);
    btnRechazar->setObjectName("btnRechazar");
    botones->addWidget(Button1);
    botones->addWidget(btnrefrescar);
    botones->addWidget(btnRechazar);
    botones->addStretch(1);
    v->addLayout(botones);
    connect(Button1, &QPushButton::clicked, this, [this] { ui::guarded([this] { Button1Click(); }); });
    connect(btnrefrescar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnrefrescarClick(); }); });
    connect(btnRechazar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnRechazarClick(); }); });
    // Reloading on activation brings the queue up to date when the user returns from another
    // window, such as the receipt form opened by "Cobrar".
    connect(this, &ui::ChildWindow::activated, this,
            [this] { ui::guarded([this] { btnrefrescarClick(); }); });
    resize(820, 420);
    btnrefrescarClick();
}

void TFProimpresionreciboscola::btnrefrescarClick()
{
    gi_cxc_codigo = 0;
    // Replacing filas_ invalidates any row pointer obtained earlier from seleccionada.
    filas_ = PreRecibosPendientes(fdatamodulo->principal(), gs_cia_codigo, gs_loc_codigo);
    // The current row is read before the grid is emptied, so that the selection can be put back
    // after loading.
    const int actual = DBAdvGrid1->row();
    DBAdvGrid1->reset(0);
    DBAdvGrid1->setRowCount(static_cast<int>(filas_.size()));
    int row = 0;
    for (const db::Row& f : filas_) {
        DBAdvGrid1->setCells(1, row, f.date("cxc_fecha").toString("dd/MM/yyyy"));
        DBAdvGrid1->setCells(2, row, f.str("tdo_codigo").trimmed());
        DBAdvGrid1->setCells(3, row, QString::number(f.integer("cxc_codigo")));
        DBAdvGrid1->setCells(4, row, f.str("clt_codigo").trimmed());
        DBAdvGrid1->setCells(5, row, f.str("clt_nombres").trimmed());
        DBAdvGrid1->setCells(6, row, f.str("clt_apellidos").trimmed());
        DBAdvGrid1->setCells(7, row, num::formatear(f.dbl("cxc_monto_original"), "###,###,##0.00"));
        ++row;
    }
    // The old position is kept within the new rows: if row 4 was current and 3 rows remain,
    // clamp(4, 0, 2) selects row 2, and -1 for no current row becomes 0. An empty queue is skipped
    // because the upper limit would be -1, below the lower one, which std::clamp does not allow.
    if (!filas_.isEmpty())
        DBAdvGrid1->setCurrent(1, std::clamp(actual, 0, static_cast<int>(filas_.size()) - 1));
}

// Returns a pointer into filas_, valid only until the next refresh, or null when the queue is
// empty or the row lies past its end. With no current row in the grid, the first document counts
// as selected.
const db::Row* TFProimpresionreciboscola::seleccionada() const
{
    if (filas_.isEmpty()) return nullptr;
    const int row = DBAdvGrid1->row() < 0 ? 0 : DBAdvGrid1->row();
    return row < filas_.size() ? &filas_[row] : nullptr;
}

void TFProimpresionreciboscola::Button1Click()
{
    const db::Row* f = seleccionada();
    if (!f) return;
    // The type and number are copied out before the other form opens, since a later activation of
    // this window reloads filas_ and would leave f dangling. If the opened form is not a
    // TFProTransacciones, the cast gives null and nothing is handed over.
    const QString tdo = f->str("tdo_codigo").trimmed();
    const qint64 numero = f->integer("cxc_codigo");
    // The receipt form takes the pre-receipt once, as it is handed; an open form is brought up.
    if (auto* recibo = qobject_cast<TFProTransacciones*>(AbrirFormularioMDI("TFProTransacciones")))
        recibo->tomarPreRecibo(tdo, numero);
}

void TFProimpresionreciboscola::btnRechazarClick()
{
    const db::Row* f = seleccionada();
    if (!f) return;
    // Copied before the questions are asked, so the rejection applies to the document chosen at
    // the click even if the queue is reloaded while a dialog is open.
    const QString tdo = f->str("tdo_codigo").trimmed();
    const qint64 numero = f->integer("cxc_codigo");
    if (!ui::preguntar("Desea rechazar el documento seleccionado?")) return;
    if (!ui::preguntar("Esta seguro(a) de rechazar el documento seleccionado? (CONFIRME SI EL "
                       "CLIENTE REALIZARA EL PAGO)"))
        return;
    // Failure comes back as text, and an empty text means success. The queue is reloaded in both
    // cases, because after a failure the row shown may no longer match the stored one.
    const QString error =
        RechazarPreRecibo(fdatamodulo->principal(), gs_cia_codigo, gs_loc_codigo, tdo, numero);
    if (!error.isEmpty()) {
        ui::mostrarError(error);
        btnrefrescarClick();
        return;
    }
    ui::informar("Documento rechazado satisfactoriamente.");
    btnrefrescarClick();
}
