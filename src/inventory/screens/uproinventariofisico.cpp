/*
 * Records a physical stock count: a header with warehouse, optional filters and the number of the
 * toma, and a grid of counted articles. The exit handlers of the header fields look up names and
 * reject bad values by throwing Rechazo, usually after moving the focus to the field to correct.
 * Leaving a grid cell goes through celdaExit, which fills the row from the article and its stock
 * in the warehouse, so warehouse and toma must be entered before the first article. Leaving the
 * toma field with a count number present loads that count instead. Saving gathers header and rows
 * into a ConteoFisico and passes it to GrabarConteoFisico.
 */
#include "inventory/screens/uproinventariofisico.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <cmath>

#include "core/lookups/busquedas.h"
#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/documents/existencias.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/articulos_reglas.h"
#include "inventory/conteo_reglas.h"
#include "inventory/motorexistencias.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

TFProInventarioFisico::TFProInventarioFisico(QWidget* parent)
    : TFormaDocumento("FProInventarioFisico", "Registro de Inventario Físico", parent)
{
    ui::Fields f(cabecera());
    editcon_codigo = f.edit("Número de Conteo", "editcon_codigo", {.width = 100});
    editcon_fecha = f.date("Fecha", "editcon_fecha", {.width = 100});
    editcon_toma = f.edit("Número de Toma", "editcon_toma", {.width = 40, .maxLength = 1});
    editcon_observacion = f.edit("Observación", "editcon_observacion", {.maxLength = 200});
    editalm_codigo =
        f.edit("Almacén", "editalm_codigo", {.lookup = true, .upper = true, .width = 60});
    editAlmacen = f.beside("editAlmacen", {.readOnly = true, .width = 250});
    editlin_codigo =
        f.edit("Línea", "editlin_codigo", {.lookup = true, .upper = true, .width = 60});
    editlinea = f.beside("editlinea", {.readOnly = true, .width = 250});
    editsbl_codigo =
        f.edit("Sublínea", "editsbl_codigo", {.lookup = true, .upper = true, .width = 60});
    editsublinea = f.beside("editsublinea", {.readOnly = true, .width = 250});
    editmar_codigo =
        f.edit("Marca", "editmar_codigo", {.lookup = true, .upper = true, .width = 60});
    editmarca = f.beside("editmarca", {.readOnly = true, .width = 250});
    cbcon_tipo = f.check("Inventario Selectivo", "cbcon_tipo");
    cbSE = f.check("Sumar a Existencia", "cbSE");
    cblector = f.check("Usar Lector", "cblector");
    edittotalitems =
        f.edit("Total Items", "edittotalitems", {.readOnly = true, .width = 80, .right = true});
    editCantidad =
        f.edit("Total Cantidad", "editCantidad", {.readOnly = true, .width = 120, .right = true});
    lblTotal = f.label("Total");
    lblTotal->setObjectName("lblTotal");
    pbProgreso = new QProgressBar;
    pbProgreso->setObjectName("pbProgreso");
    f.wide(pbProgreso);

    ui::onExit(editalm_codigo, [this] { editalm_codigoExit(); });
    ui::onExit(editlin_codigo, [this] { editlin_codigoExit(); });
    ui::onExit(editsbl_codigo, [this] { editsbl_codigoExit(); });
    ui::onExit(editmar_codigo, [this] { editmar_codigoExit(); });
    ui::onExit(editcon_toma, [this] { editcon_tomaExit(); });

    using C = ColumnaDocumento;
    // The order here must match the column constants used as indexes all through the class. Serial
    // and Existencia are not typed by the user: the first decides whether a series is checked, the
    // second is saved with the line.
    definirColumnas({{"Artículo", C::Codigo, 90, {}, false, "art_codigo"},
                     {"Descripción del Artículo", C::Texto, 260, {}, true},
                     {"Serie", C::Texto, 90},
                     {"UNM", C::Codigo, 50, {}, false, "unm_codigo"},
                     {"Cantidad", C::Cantidad, 80, report::kMascaraMonto},
                     {"Costo Unitario", C::Monto, 100, report::kMascaraMonto},
                     {"Total", C::Monto, 110, report::kMascaraMonto, true},
                     {"Serial", C::Texto, -1, {}, true},
                     {"Existencia", C::Texto, -1, {}, true}});
    sgDetalle->setEnterColumns({cArticulo, cUnm, cCantidad, cCosto});
    // The check box is read each time a row ends, so the scanner can be switched on or off in the
    // middle of a count.
    sgDetalle->onRowDone = [this](int row) {
        return cblector->isChecked() ? finLector(row) : filaTerminada(row);
    };
    // A scanner ends each code with Enter: with it on, the walk is the article column alone and
    // the end of the row decides what the key does.
    connect(cblector, &QCheckBox::toggled, this, [this](bool on) {
        sgDetalle->setEnterColumns(on ? QList<int>{cArticulo}
                                      : QList<int>{cArticulo, cUnm, cCantidad, cCosto});
    });
    // Must come after the widgets and columns are created, since limpiar writes to them. Called
    // from a constructor, it runs this class's version even if a derived class overrides it.
    limpiar();
    resize(860, 560);
}

void TFProInventarioFisico::limpiar()
{
    TFormaDocumento::limpiar();
    editCantidad->clear();
    lblTotal->setText("0.00");
    pbProgreso->reset();
    editcon_codigo->setFocus();
}

void TFProInventarioFisico::editalm_codigoExit()
{
    // The old name is cleared first, so it does not stay beside a code that is now empty or fails
    // its lookup. The other lookup fields do the same.
    editAlmacen->clear();
    if (editalm_codigo->text().trimmed().isEmpty()) return;
    editAlmacen->setText(BuscarAlmacenEdit(editalm_codigo, true));
    if (!ValidarAlmacenLocalidad(editalm_codigo->text().trimmed(), gs_loc_codigo)) {
        editalm_codigo->setFocus();
        throw Rechazo("Este almacén no es válido para la localidad actual.");
    }
}

void TFProInventarioFisico::editlin_codigoExit()
{
    editlinea->clear();
    // The global is written even when the field is empty, so it does not keep the line chosen
    // before.
    gs_lin_codigo = editlin_codigo->text().trimmed();
    if (!gs_lin_codigo.isEmpty()) editlinea->setText(BuscarLinea(gs_lin_codigo));
}

void TFProInventarioFisico::editsbl_codigoExit()
{
    editsublinea->clear();
    if (editsbl_codigo->text().trimmed().isEmpty()) return;
    // A subline is looked up by the pair of line and subline codes, so it cannot be resolved
    // without a line.
    if (editlin_codigo->text().trimmed().isEmpty()) {
        editlin_codigo->setFocus();
        throw Rechazo("Debe especificar una linea.");
    }
    editsublinea->setText(
        BuscarSubLinea(editlin_codigo->text().trimmed(), editsbl_codigo->text().trimmed()));
}

void TFProInventarioFisico::editmar_codigoExit()
{
    editmarca->clear();
    if (!editmar_codigo->text().trimmed().isEmpty())
        editmarca->setText(BuscarMarca(editmar_codigo->text().trimmed()));
}

// Sends each cell to the check for its column; empty article, series and unit cells pass
// unchecked. The series is checked only when the row's Serial cell holds "S", which articuloExit
// puts there, so the article has to be resolved first. Quantity and cost only refresh the totals
// here; their ranges are checked in filaTerminada.
bool TFProInventarioFisico::celdaExit(int col, int row)
{
    const QString texto = sgDetalle->cells(col, row).trimmed();
    if (col == cArticulo && !texto.isEmpty()) return articuloExit(row);
    if (col == cSerie && !texto.isEmpty() && sgDetalle->cells(cSerial, row) == "S")
        return serieExit(row);
    if (col == cUnm && !texto.isEmpty()) {
        const QString base =
            LeerArticulo(Conexion(), sgDetalle->cells(cArticulo, row).trimmed()).str("unm_codigo");
        // The factor itself is not used: the call only proves that the unit converts to the
        // article's base unit. A database error raised by it clears the unit and becomes a
        // Rechazo.
        try {
            FactorConversionLinea(Conexion(), texto, base);
        } catch (const db::Error&) {
            sgDetalle->setCells(cUnm, row, QString());
            throw Rechazo("Conversion no definida para esta unidad.");
        }
    }
    if (col == cCantidad || col == cCosto) recalcularTotales();
    return true;
}

// Turns what was typed or scanned into an article code and fills the rest of the row from it. An
// unknown code and an article without stock control are rejected with the same message. An article
// whose art_estado is not "A" also has its cell cleared. A unit already in the row is kept, so
// coming back to the cell does not undo the user's choice.
bool TFProInventarioFisico::articuloExit(int row)
{
    if (editalm_codigo->text().trimmed().isEmpty()) {
        editalm_codigo->setFocus();
        throw Rechazo("Digite un almacén");
    }
    if (editcon_toma->text().trimmed().isEmpty()) {
        editcon_toma->setFocus();
        throw Rechazo("Digite un número de toma");
    }
    // A barcode or a serial number stands for its article.
    const QString art = ResolverArticuloConteo(Conexion(), sgDetalle->cells(cArticulo, row));
    const db::Row a = art.isEmpty() ? db::Row() : LeerArticulo(Conexion(), art);
    if (a.isEmpty() || a.str("art_controla_existencia") != "S")
        throw Rechazo("Este articulo o producto no controla existencia.");
    if (a.str("art_estado") != "A") {
        sgDetalle->setCells(cArticulo, row, QString());
        throw Rechazo("STOP!!! Este artículo no puede ser usado debido a su STATUS.");
    }
    sgDetalle->setCells(cArticulo, row, art);
    sgDetalle->setCells(cDescripcion, row,
                        a.str("art_descripcion") + " " + a.str("art_referencia"));
    sgDetalle->setCells(cSerial, row, a.str("art_ind_serial"));
    if (sgDetalle->cells(cUnm, row).trimmed().isEmpty())
        sgDetalle->setCells(cUnm, row, a.str("unm_codigo"));
    const QList<std::pair<QLineEdit*, QString>> filtros = {{editlin_codigo, "lin_codigo"},
                                                           {editsbl_codigo, "sbl_codigo"},
                                                           {editmar_codigo, "mar_codigo"}};
    const QStringList avisos = {"Este articulo no pertenece a la linea seleccionada.",
                                "Este articulo no pertenece a la sublinea seleccionada.",
                                "Este articulo no pertenece a la marca seleccionada."};
    // The header filters only warn; the article stays in the count. The two lists are paired by
    // index and the loop stops at the first mismatch, so with line "01" and an article of line
    // "02" only the line message appears, even if the brand differs too.
    for (int i = 0; i < filtros.size(); ++i) {
        const QString v = filtros[i].first->text().trimmed();
        if (!v.isEmpty() && a.str(filtros[i].second).trimmed() != v) {
            ui::informar(avisos[i]);
            break;
        }
    }
    // For an article with serials, stock and cost depend on the series, so serieExit fills them.
    // For the others, the cost comes from the warehouse record only if the row has none above
    // zero, which keeps a cost the user typed. With no record in this warehouse the stock is left
    // blank and the cost untouched.
    if (a.str("art_ind_serial") != "S") {
        const std::optional<db::Row> fila =
            LeerArticuloAlmacen(Conexion(), art, editalm_codigo->text().trimmed());
        sgDetalle->setCells(cExistencia, row,
                            fila ? QString::number(fila->dbl("ara_existencia")) : QString());
        if (fila && !(numero(cCosto, row) > 0))
            escribirNumero(cCosto, row, CostoSegunMetodo(*fila));
    }
    return true;
}

// Relies on the article cell already holding the resolved code. When the series is not found, the
// user's answer is the result, and neither stock nor cost is changed.
bool TFProInventarioFisico::serieExit(int row)
{
    const std::optional<db::Row> fila =
        LeerSerialAlmacen(Conexion(), sgDetalle->cells(cArticulo, row),
                          editalm_codigo->text(), sgDetalle->cells(cSerie, row));
    if (!fila)
        // A serial found on the shelf but not in the books may still be counted.
        return ui::preguntar("Esta serie no existe en su inventario. Desea Continuar?");
    sgDetalle->setCells(cExistencia, row, QString::number(fila->dbl("ara_existencia")));
    if (!(numero(cCosto, row) > 0)) escribirNumero(cCosto, row, CostoSegunMetodo(*fila));
    return true;
}

bool TFProInventarioFisico::finLector(int row)
{
    const int col = sgDetalle->col();
    // Enter in the cost column checks the line as always; elsewhere but the article it does
    // nothing.
    if (col == cCosto) return filaTerminada(row);
    // Returning false for an empty article cell keeps a stray Enter from being counted as a scan.
    if (col != cArticulo || sgDetalle->cells(cArticulo, row).trimmed().isEmpty()) return false;
    // The article was resolved on leaving its cell: one unit per scan, and the same article
    // scanned again is a line of its own.
    escribirNumero(cCantidad, row, 1);
    recalcularTotales();
    edittotalitems->setText(FormatearNumero(filasConDatos().size(), "#,##0"));
    return true;
}

// Checks a finished row in the order article, quantity, cost. Zero is a valid quantity, meaning
// that nothing was found on the shelf, but the cost must be above zero: 0 units at 12.50 pass, 5
// units at 0 do not.
bool TFProInventarioFisico::filaTerminada(int row)
{
    if (sgDetalle->cells(cArticulo, row).trimmed().isEmpty()) {
        sgDetalle->setCurrent(cArticulo, row);
        throw Rechazo("Debe especificar un articulo");
    }
    if (numero(cCantidad, row) < 0) throw Rechazo("Cantidad no valida.");
    if (!(numero(cCosto, row) > 0)) throw Rechazo("Debe especificar un costo.");
    edittotalitems->setText(FormatearNumero(filasConDatos().size(), "#,##0"));
    return true;
}

// Line totals are written first because the grand total is summed from that column. With 3 units
// at 10.50 and 2 at 4.00 the lines become 31.50 and 8.00, the total shows 39.50 and the quantity
// 5.
void TFProInventarioFisico::recalcularTotales()
{
    for (int row : filasConDatos())
        escribirNumero(cTotal, row, numero(cCantidad, row) * numero(cCosto, row));
    lblTotal->setText(FormatearNumero(totalColumna(cTotal), "###,###,##0.00"));
    editCantidad->setText(num::formatearCantidad(totalColumna(cCantidad)));
}

// Loads an existing count when the toma field is left. A blank or non-numeric count number
// converts to 0, which means there is nothing to load, and the method returns with the screen
// untouched. Otherwise the toma must be 1 to 3, since it selects the quantity column to read.
void TFProInventarioFisico::editcon_tomaExit()
{
    const qint64 num = editcon_codigo->text().trimmed().toLongLong();
    const int toma = editcon_toma->text().trimmed().toInt();
    // Enabled again on every pass, because a closed count loaded earlier may have left the button
    // disabled.
    btnGrabar->setEnabled(true);
    if (num <= 0 || editcon_toma->text().trimmed().isEmpty()) return;
    if (toma < 1 || toma > 3) {
        editcon_toma->setFocus();
        throw Rechazo("Numero de toma no valida.");
    }
    const QList<db::Row> filas = LeerConteoFisico(Conexion(), num);
    if (filas.isEmpty()) {
        editcon_codigo->setFocus();
        throw Rechazo(kConteoNoEncontrado);
    }
    // The header fields are read from the first row only; the rows that follow serve for their
    // lines.
    const db::Row& k = filas.first();
    editcon_fecha->setDate(k.date("con_fecha"));
    cbcon_tipo->setChecked(k.str("con_tipo") == "S");
    cbSE->setChecked(k.str("con_sumar_existencia") == "S");
    editcon_observacion->setText(k.str("con_observacion"));
    editalm_codigo->setText(k.str("alm_codigo"));
    editlin_codigo->setText(k.str("lin_codigo"));
    editsbl_codigo->setText(k.str("sbl_codigo"));
    editmar_codigo->setText(k.str("mar_codigo"));
    editAlmacen->setText(BuscarAlmacen(k.str("alm_codigo"), false));
    // Shrinking to one row does not empty that row, so its cells are cleared by hand; otherwise a
    // count without lines would still show the old first article.
    sgDetalle->setRowCount(1);
    for (int c = 0; c < sgDetalle->columnCount(); ++c) sgDetalle->setCells(c, 0, QString());
    int row = 0;
    for (const db::Row& l : filas) {
        // A row without dco_item carries the header but no line, and must not become a grid row.
        if (l.isNull("dco_item")) continue;
        // Keeps one blank row below the line being written: after 3 lines the grid has 4 rows.
        sgDetalle->setRowCount(row + 2);
        sgDetalle->setCells(cArticulo, row, l.str("art_codigo"));
        sgDetalle->setCells(cDescripcion, row,
                            l.str("art_descripcion") + " " + l.str("art_referencia"));
        sgDetalle->setCells(cSerie, row, l.str("sar_codigo"));
        sgDetalle->setCells(cUnm, row, l.str("unm_codigo"));
        // The toma number completes the column name: toma 2 reads dco_toma2.
        escribirNumero(cCantidad, row, l.dbl("dco_toma" + QString::number(toma)));
        escribirNumero(cCosto, row, l.dbl("ara_costo"));
        escribirNumero(cTotal, row, l.dbl("ara_costo_total"));
        sgDetalle->setCells(cSerial, row, l.str("art_ind_serial"));
        sgDetalle->setCells(cExistencia, row, QString::number(l.dbl("ara_existencia")));
        ++row;
    }
    // Recomputes the line totals from the quantity of the chosen toma, replacing the stored
    // ara_costo_total written in the loop.
    recalcularTotales();
    edittotalitems->setText(FormatearNumero(row, "#,##0"));
    // A count in state "A" or "R" is closed: it can be looked at, but saving stays disabled until
    // this method runs again with another count or toma.
    if (k.str("con_estado") == "A" || k.str("con_estado") == "R") {
        btnGrabar->setEnabled(false);
        ui::informar(k.str("con_estado") == "A" ? "Este Conteo fue actualizado."
                                                : "Este Conteo fue Rechazado.");
    }
}

// Toma, date and warehouse are required, and each check throws before anything is saved. The
// number may be blank and then goes as 0. The filters are optional and are passed on as they
// stand, empty or not.
void TFProInventarioFisico::btnGrabarClick()
{
    ConteoFisico k;
    k.toma = editcon_toma->text().trimmed().toInt();
    if (editcon_toma->text().trimmed().isEmpty()) {
        editcon_toma->setFocus();
        throw Rechazo("Debe especificar una toma");
    }
    k.fecha = editcon_fecha->date();
    if (!k.fecha.isValid()) {
        editcon_fecha->setFocus();
        throw Rechazo("Debe especificar una fecha.");
    }
    k.alm_codigo = editalm_codigo->text().trimmed();
    if (k.alm_codigo.isEmpty()) {
        editalm_codigo->setFocus();
        throw Rechazo("Debe especificar un almacén.");
    }
    k.numero = editcon_codigo->text().trimmed().toLongLong();
    k.observacion = editcon_observacion->text();
    k.lin_codigo = editlin_codigo->text().trimmed();
    k.sbl_codigo = editsbl_codigo->text().trimmed();
    k.mar_codigo = editmar_codigo->text().trimmed();
    k.selectivo = cbcon_tipo->isChecked();
    k.sumarExistencia = cbSE->isChecked();
    // Only rows with data are taken, so the blank entry row at the end does not become a line.
    for (int row : filasConDatos())
        k.lineas.append({.art_codigo = sgDetalle->cells(cArticulo, row).trimmed(),
                         .unm_codigo = sgDetalle->cells(cUnm, row).trimmed(),
                         .sar_codigo = sgDetalle->cells(cSerie, row).trimmed(),
                         .cantidad = numero(cCantidad, row),
                         .costo = numero(cCosto, row),
                         .existencia = numero(cExistencia, row)});
    // QProgressBar shows a busy animation when its minimum and maximum are both 0, so a count
    // without lines gets the range 0 to 1.
    pbProgreso->setRange(0, std::max<int>(1, k.lineas.size()));
    try {
        GrabarConteoFisico(Conexion(), k, [this](int hechas, int) {
            pbProgreso->setValue(hechas);
            return true;
        });
    } catch (const db::Error& e) {
        // The bar is reset on failure too, and the screen keeps its contents so the user can try
        // again.
        pbProgreso->reset();
        ui::mostrarError("Proceso Cancelado debido al siguiente mensaje: " + e.text());
        return;
    }
    pbProgreso->reset();
    // The number is read back from the structure after saving, so the field shows whatever number
    // it holds by then, and leaving the toma field later loads that same count.
    editcon_codigo->setText(QString::number(k.numero));
    ui::informar("Proceso terminado satisfactoriamente.");
}
