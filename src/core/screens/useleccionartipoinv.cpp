/*
 * Lets the user pick the working inventory type from a modal list, applying the pick as the
 * current row moves. The constructor and showEvent both call FormActivate, which refills the grid
 * around gs_tpi_codigo; row changes go through dbgTiposInventarioCellClick to
 * ElegirTipoInventario. Both paths catch db::Error and show its text.
 */
#include "core/screens/useleccionartipoinv.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/context/globals.h"
#include "core/context/seguridad.h"
#include "core/screens/tablaseleccion.h"
#include "platform/db/error.h"
#include "platform/ui/messages.h"

TFSeleccionarTipoInv::TFSeleccionarTipoInv(QWidget* parent) : QDialog(parent)
{
    setObjectName("FSeleccionarTipoInv");
    setWindowTitle("Seleccion Tipo Inventario");
    setModal(true);

    dbgTiposInventario = seleccion::crearTabla("dbgTiposInventario", this);
    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    btnCancelar = new QPushButton("Cancelar", this);
    btnCancelar->setObjectName("btnCancelar");

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnOK);
    botones->addWidget(btnCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(dbgTiposInventario, 1);
    todo->addLayout(botones);
    resize(420, 300);

    // The signal also fires when the row changes by keyboard. It carries four numbers; the lambda
    // takes just the first, the new row.
    connect(dbgTiposInventario, &QTableWidget::currentCellChanged, this,
            [this](int fila) { dbgTiposInventarioCellClick(fila); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    FormActivate();
}

void TFSeleccionarTipoInv::showEvent(QShowEvent* e)
{
    // The shared instance lives through company changes: show the current company's types.
    FormActivate();
    QDialog::showEvent(e);
}

void TFSeleccionarTipoInv::FormActivate()
{
    try {
        const QString tpi = seleccion::llenar(dbgTiposInventario, TiposInventarioOfrecidos(),
                                              "tpi_codigo", "tpi_descripcion", gs_tpi_codigo);
        // If the working type is "02" but llenar answers "01", the working type becomes "01", so
        // the two agree. An empty answer changes nothing.
        if (!tpi.isEmpty() && tpi != gs_tpi_codigo) ElegirTipoInventario(tpi);
    } catch (const db::Error& e) {
        ui::mostrarError(e.text());
    }
}

void TFSeleccionarTipoInv::dbgTiposInventarioCellClick(int fila)
{
    const QString tpi = seleccion::codigo(dbgTiposInventario, fila);
    // Qt reports row -1 when no cell is current; an empty code keeps the working type.
    if (tpi.isEmpty()) return;
    try {
        ElegirTipoInventario(tpi);
    } catch (const db::Error& e) {
        ui::mostrarError(e.text());
    }
}
