/*
 * Builds a list of articles in a grid and hands their codes to GenerarCodigosBarra, which gives
 * them bar codes. Rows get in either by typing a code, which is looked up on leaving the cell, or
 * through the search for articles without a bar code. The grid is the only store of the list, and
 * its last row is kept as the blank line for the next article. Finishing a row, searching and
 * clearing all restore that last row, because generation skips it without looking at its contents.
 */
#include "inventory/screens/uprogenerarcodigosbarra.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "inventory/screens/articulogrid.h"
#include "inventory/codigosbarra_reglas.h"
#include "platform/db/error.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"

TFProGenerarCodigosBarra::TFProGenerarCodigosBarra(QWidget* parent)
    : ui::ChildWindow("FProGenerarCodigosBarra", parent)
{
    setWindowTitle("Generar Códigos de Barra");
    sgDetalle = new ui::StringGrid(this);
    sgDetalle->setObjectName("sgDetalle");
    sgDetalle->setColumnCount(4);
    sgDetalle->setRowCount(1);
    sgDetalle->setFixedCols(1);
    sgDetalle->setCaptions({"Item", "Código Artículo", "Descripción del Artículo", "Referencia"});
    const int anchos[] = {40, 130, 320, 130};
    for (int i = 0; i < 4; ++i) sgDetalle->setColWidth(i, anchos[i]);
    sgDetalle->setRightAligned(cItem);
    sgDetalle->setReadOnlyColumn(cDescripcion);
    sgDetalle->setReadOnlyColumn(cReferencia);
    sgDetalle->setLookupField(cCodigo, "art_codigo");
    sgDetalle->setEnterColumns({cCodigo});
    sgDetalle->renumberOnDelete = true;
    // Both handlers answer with a bool: false marks a cell or row that did not pass its check,
    // after the user has been told why.
    sgDetalle->onCellLeave = [this](int col, int row) { return sgDetalleSelectCell(col, row); };
    sgDetalle->onRowDone = [this](int row) { return sgDetalleRowDone(row); };
    sgDetalle->setCells(cItem, 0, "1");

    cbExternos = new QCheckBox("Códigos Externos", this);
    cbExternos->setObjectName("cbExternos");
    cbExternos->setToolTip("Genera los códigos de barra externos.!");
    btnBuscar = new QPushButton("Buscar", this);
    btnBuscar->setObjectName("btnBuscar");
    btnBuscar->setToolTip("Busca los artículos que no tienen el código de barra generado.!");
    btnLimpiar = new QPushButton("Limpiar", this);
    btnLimpiar->setObjectName("btnLimpiar");
    btnGenerar = new QPushButton("Generar", this);
    btnGenerar->setObjectName("btnGenerar");
    btnGenerar->setToolTip(
        "Genera el codigo de barra para cada articulo incluido en la pantalla.!");

    auto* botones = new QHBoxLayout;
    botones->addWidget(cbExternos);
    botones->addStretch(1);
    for (QPushButton* b : {btnBuscar, btnLimpiar, btnGenerar}) botones->addWidget(b);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(sgDetalle, 1);
    todo->addLayout(botones);
    resize(680, 440);

    // The search lets database errors out, so it runs inside ui::guarded; btnGenerarClick catches
    // db::Error itself.
    connect(btnBuscar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnBuscarClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    connect(btnGenerar, &QPushButton::clicked, this, [this] { btnGenerarClick(); });
}

TFProGenerarCodigosBarra::~TFProGenerarCodigosBarra()
{
    // Child widgets are destroyed later, by the QWidget base, when this class's part of the object
    // is already gone. Handlers that captured this must not run by then.
    disconnectHandlers();
}

// Only the code column is checked, and an empty code passes so that the user can leave the blank
// last line. The code is written back in upper case before the lookup, because ArticuloDeCeldaGrid
// is given the cell and not the text. An article that already has a bar code is refused, though
// its description and reference stay in the row.
bool TFProGenerarCodigosBarra::sgDetalleSelectCell(int col, int row)
{
    if (col != cCodigo) return true;
    const QString codigo = sgDetalle->cells(cCodigo, row).trimmed().toUpper();
    if (codigo.isEmpty()) return true;
    sgDetalle->setCells(cCodigo, row, codigo);
    const db::Row art = ArticuloDeCeldaGrid(sgDetalle, cCodigo, row);
    sgDetalle->setCells(cDescripcion, row, art.str("art_descripcion"));
    sgDetalle->setCells(cReferencia, row, art.str("art_referencia"));
    if (!art.isEmpty() && !art.str("art_codigo_barra").trimmed().isEmpty()) {
        ui::advertir(
            "Este Artículo ya tiene Código de Barra generado. Por favor Verifíque en el "
            "maestro.!");
        return false;
    }
    return true;
}

bool TFProGenerarCodigosBarra::sgDetalleRowDone(int row)
{
    if (sgDetalle->cells(cCodigo, row).trimmed().isEmpty()) {
        ui::advertir("Debe especificar un articulo.!");
        return false;
    }
    // Only the last row opens a new one; finishing an earlier row again adds nothing. Finishing
    // row 0 of a one-row grid sets the row count to 2 and numbers row 1 as "2".
    if (row == sgDetalle->rowCount() - 1) {
        sgDetalle->setRowCount(row + 2);
        sgDetalle->setCells(cItem, row + 1, QString::number(row + 2));
    }
    return true;
}

void TFProGenerarCodigosBarra::btnBuscarClick()
{
    // The query runs before the grid is emptied, so if it throws the list on screen is still
    // there.
    const QList<db::Row> filas = ArticulosSinCodigoBarra(fdatamodulo->principal());
    InicializarGrid(sgDetalle, 1);
    if (filas.isEmpty()) {
        sgDetalle->setCells(cItem, 0, "1");
        ui::informar("No se encontraron Artículos sin código de barra generado.!");
        return;
    }
    // One row more than the articles found: 3 results give 4 rows, with the last one numbered "4"
    // after the loop and left blank.
    sgDetalle->setRowCount(static_cast<int>(filas.size()) + 1);
    int row = 0;
    for (const db::Row& r : filas) {
        sgDetalle->setCells(cItem, row, QString::number(row + 1));
        sgDetalle->setCells(cCodigo, row, r.str("art_codigo").trimmed());
        sgDetalle->setCells(cDescripcion, row, r.str("art_descripcion"));
        sgDetalle->setCells(cReferencia, row, r.str("art_referencia"));
        ++row;
    }
    sgDetalle->setCells(cItem, row, QString::number(row + 1));
}

void TFProGenerarCodigosBarra::btnLimpiarClick()
{
    InicializarGrid(sgDetalle, 1);
    sgDetalle->setCells(cItem, 0, "1");
    sgDetalle->setFocus();
}

void TFProGenerarCodigosBarra::btnGenerarClick()
{
    // The second question is asked only after a yes to the first; a no to either ends here with
    // nothing generated.
    if (!ui::preguntar("Desea Generar Códigos a los Artículos seleccionados ?", true,
                       ui::kConfirmacionEnfatica) ||
        !ui::preguntar("Está seguro(a) ?", true, ui::kConfirmacionEnfatica)) {
        ui::informar(ui::kProcesoCancelado);
        return;
    }
    // The last row is the one for the next article: it is not coded.
    QStringList codigos;
    for (int row = 0; row < sgDetalle->rowCount() - 1; ++row) {
        const QString codigo = sgDetalle->cells(cCodigo, row).trimmed().toUpper();
        sgDetalle->setCells(cCodigo, row, codigo);
        codigos << codigo;
    }
    try {
        GenerarCodigosBarra(fdatamodulo->principal(), codigos, cbExternos->isChecked());
    } catch (const db::Error& e) {
        // This one error is shown alone. For the others the text, if there is one, is followed by
        // the notice that the process was cancelled. The grid is left as it was, so the user can
        // correct it and try again.
        if (e.text() == kSinCodigoVerificador) {
            ui::mostrarError(e.text());
            return;
        }
        if (!e.text().isEmpty()) ui::mostrarError(e.text());
        ui::mostrarError(ui::kProcesoCancelado);
        return;
    }
    ui::informar("Proceso Terminado satisfactoriamente.!");
}
