/*
 * Runs the screen where goods of a posted purchase are given back to the supplier. Leaving the
 * purchase number reads that purchase and fills the grid with what is still pending, while leaving
 * the return's own number loads a stored return instead. Both paths first fill devolvibles_, the
 * map of purchase lines that product changes and linea() consult to tie a row to the line it gives
 * back. Hidden grid columns carry each row's unit, tax rate and purchase item between those steps.
 * Saving turns the rows into lines through linea() and hands them over in one structure; refusals
 * travel as Rechazo exceptions, mostly after the focus has moved to the field at fault.
 */
#include "purchasing/screens/uprodevolucioncompras.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/lookups/busquedas.h"
#include "core/screens/busquedasedit.h"
#include "core/screens/consultas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/documents/existencias.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/articulos_reglas.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/report/report.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/reports/devolucion_impresion.h"
#include "purchasing/recepcion_reglas.h"

// Header fields and grid columns are built before limpiar() is called near the end, because
// limpiar() writes the date and the totals and reads the grid, so those widgets must exist by
// then.
TFProdevolucioncompras::TFProdevolucioncompras(QWidget* parent)
    : TFormaDocumento("FProdevolucioncompras", "Devoluciones de Compras", parent)
{
    ui::Fields f(cabecera());
    agregarTipoNumero(f, "Tipo Documento", "Número", "edittri_codigo");
    // A second name for the base class's number field: both pointers refer to one widget, so a
    // change through either is seen by both.
    edittri_codigo = editNumero;
    edittri_fecha = f.date("Fecha Recepción", "edittri_fecha");
    edittri_referencia = f.edit("Referencia", "edittri_referencia", {.maxLength = 20});
    edittri_concepto = f.edit("Concepto", "edittri_concepto", {.maxLength = 200});
    edittdo_codigo_orden = f.edit("Compra: Tipo Documento", "edittdo_codigo_orden",
                                  {.lookup = true, .upper = true, .width = 60});
    editDocumentoOrden = f.beside("editDocumentoOrden", {.readOnly = true, .width = 220});
    editord_codigo = f.edit("Número", "editord_codigo", {.width = 90});
    editord_fecha = f.date("Fecha", "editord_fecha", {.readOnly = true});
    editsup_codigo =
        f.edit("Suplidor", "editsup_codigo", {.lookup = true, .upper = true, .width = 90});
    editSuplidor = f.beside("editSuplidor", {.readOnly = true, .width = 260});
    editalm_codigo =
        f.edit("Almacén", "editalm_codigo", {.lookup = true, .upper = true, .width = 60});
    editalmacen = f.beside("editalmacen", {.readOnly = true, .width = 220});
    editcpa_codigo =
        f.edit("Condición Pago", "editcpa_codigo", {.lookup = true, .upper = true, .width = 60});
    editCondicion = f.beside("editCondicion", {.readOnly = true, .width = 220});
    editSubTotal = f.edit("SubTotal", "editSubTotal", {.readOnly = true, .width = 110, .right = true});
    editItbis = f.editBeside("Itbis", "editItbis", {.readOnly = true, .width = 110, .right = true});
    editTotal = f.editBeside("Total", "editTotal", {.readOnly = true, .width = 110, .right = true});

    // A blank date passes this check; only text that is present but does not form a valid date is
    // refused, with the focus put back on the field.
    ui::onExit(edittri_fecha, [this] {
        if (!edittri_fecha->isBlank() && !edittri_fecha->date().isValid()) {
            edittri_fecha->setFocus();
            throw Rechazo("Fecha no válida.");
        }
    });
    ui::onExit(edittdo_codigo_orden, [this] { edittdo_codigo_ordenExit(); });
    ui::onExit(editord_codigo, [this] { editord_codigoExit(); });
    // The name is cleared before the lookup, so a code that is refused does not keep the previous
    // supplier's name beside it. The payment terms follow the same pattern.
    ui::onExit(editsup_codigo, [this] {
        editSuplidor->clear();
        if (!editsup_codigo->text().trimmed().isEmpty())
            editSuplidor->setText(BuscarSuplidorEdit(editsup_codigo));
    });
    ui::onExit(editcpa_codigo, [this] {
        editCondicion->clear();
        if (!editcpa_codigo->text().trimmed().isEmpty())
            editCondicion->setText(BuscarCondicionPago(editcpa_codigo->text().trimmed()));
    });
    ui::onExit(editalm_codigo, [this] { editalm_codigoExit(); });

    using C = ColumnaDocumento;
    // The entries must stay in the order of the column enum in the header, since cells are read
    // and written by that index. The five of width -1 hold working data of the row and are not
    // meant for typing.
    definirColumnas({{"Producto", C::Codigo, 90, {}, false, "art_codigo"},
                     {"Descripción del Producto", C::Texto, 260, {}, true},
                     {"Cantidad", C::Cantidad, 80, "#,0.00"},
                     {"Costo Unit.", C::Monto, 100, "#,0.0000"},
                     {"Descuento", C::Monto, 80, "#,0.00"},
                     {"Itbis", C::Monto, 90, "#,0.00", true},
                     {"Importe", C::Monto, 110, "#,0.00", true},
                     {"Unidad", C::Texto, -1, {}, true},
                     {"Tasa", C::Texto, -1, {}, true},
                     {"Incluido", C::Texto, -1, {}, true},
                     {"Articulo Tasa", C::Texto, -1, {}, true},
                     {"Item Compra", C::Texto, -1, {}, true}});
    // Enter stops at the four cells the user fills in; description, tax and amount are derived, so
    // they are passed over.
    sgDetalle->setEnterColumns({cProducto, cCantidad, cCosto, cDescuento});
    // A finished row needs a product, a quantity and a cost, the last two above zero. A failing
    // check leaves by exception, so the handler has no false result: a quantity of 0 or -1 throws
    // before the cost is looked at.
    sgDetalle->onRowDone = [this](int row) {
        if (sgDetalle->cells(cProducto, row).trimmed().isEmpty())
            throw Rechazo("Debe especificar un producto");
        if (!(numero(cCantidad, row) > 0)) throw Rechazo(kSinCantidadLinea);
        if (!(numero(cCosto, row) > 0)) throw Rechazo(kSinCostoLinea);
        return true;
    };
    connect(this, &ui::ChildWindow::activated, this, [this] {
        gs_forma_activa = "FProdevolucioncompras";
        // A return already saved keeps its own date.
        if (edittri_codigo->text().trimmed().isEmpty()) edittri_fecha->setDate(QDate::currentDate());
    });
    connect(this, &ui::ChildWindow::closing, this, [] {
        // The global is cleared only while it still names this form. If another window was
        // activated meanwhile, its name is there and must survive this one closing.
        if (gs_forma_activa == "FProdevolucioncompras") gs_forma_activa.clear();
    });
    limpiar();
    resize(900, 610);
}

// Returns a reference to one function shared by all instances, so assigning to the result replaces
// the handler for the whole program. An empty function is allowed: btnImprimirClick tests it and
// then shows nothing. The default handler reports a report::Error to the user itself, so that
// error does not reach the caller.
std::function<void(report::Report&, QWidget*)>& TFProdevolucioncompras::mostrarReporte()
{
    static std::function<void(report::Report&, QWidget*)> f = [](report::Report& r, QWidget* w) {
        r.setPreviewMaximized(true);
        try {
            r.print(w);
        } catch (const report::Error& e) {
            ui::mostrarError(e.text());
        }
    };
    return f;
}

void TFProdevolucioncompras::abrirDocumento(const ArgumentosDocumento& a)
{
    // The base goes first so that the line below has the last word on whether the print button is
    // visible.
    TFormaDocumento::abrirDocumento(a);
    // Looked at from the inquiry, a return may still be printed.
    btnImprimir->setVisible(true);
}

// Prints the stored return, not the screen: type and number are the only values taken from the
// fields, and the rows are read again from the database. Changes not yet saved therefore do not
// appear on paper.
void TFProdevolucioncompras::btnImprimirClick()
{
    ObtenerTituloReporte(gs_loc_codigo);
    const bool subrayado = gb_loc_indicador_rep;
    const QString tdo = editTdo_codigo->text().trimmed();
    const QString texto = edittri_codigo->text().trimmed();
    if (tdo.isEmpty()) {
        editTdo_codigo->setFocus();
        throw Rechazo("Debe especificar un tipo de documento.");
    }
    if (texto.isEmpty()) {
        edittri_codigo->setFocus();
        throw Rechazo("Debe especificar un número de transacción.");
    }
    bool ok = false;
    const qint64 numero = texto.toLongLong(&ok);
    // Text that is not a whole number skips the query and yields an empty list, so "12a" ends in
    // the same refusal as a number that does not exist.
    const QList<db::Row> filas =
        ok ? LeerDevolucionReporte(Conexion(), tdo, numero) : QList<db::Row>();
    if (filas.isEmpty()) throw Rechazo(kTransaccionNoEncontrada);
    std::unique_ptr<report::Report> r =
        CrearReporteDevolucionCompra(filas, {.tituloSubrayado = subrayado, .usuario = gs_usr_codigo});
    if (mostrarReporte()) mostrarReporte()(*r, this);
}

// The map has to be emptied along with the fields; otherwise products typed next would be matched
// against the lines of the purchase shown before. The totals come last, computed from the rows the
// grid holds by then.
void TFProdevolucioncompras::limpiar()
{
    TFormaDocumento::limpiar();
    devolvibles_.clear();
    edittri_fecha->setDate(QDate::currentDate());
    calcularTotales();
}

void TFProdevolucioncompras::editTdo_codigoExit()
{
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        editdocumento->clear();
        return;
    }
    editdocumento->setText(BuscarTipoDocumentoEdit(editTdo_codigo));
    // A db::Error from the check puts the focus back on the type and is thrown on unchanged, so
    // the caller still gets the original message.
    try {
        ValidarTipoDevolucion(Conexion(), editTdo_codigo->text());
    } catch (const db::Error&) {
        editTdo_codigo->setFocus();
        throw;
    }
}

void TFProdevolucioncompras::edittdo_codigo_ordenExit()
{
    editDocumentoOrden->clear();
    if (edittdo_codigo_orden->text().trimmed().isEmpty()) return;
    db::Row tipo;
    editDocumentoOrden->setText(BuscarTipoDocumentoEdit(edittdo_codigo_orden, &tipo));
    // An empty row means the lookup delivered no type, so there is nothing to check and the exit
    // ends quietly.
    if (tipo.isEmpty()) return;
    // The type must pass two tests, entry movement "E" and class "CO". An entry type of another
    // class passes the first and is stopped by the second, each with its own message.
    if (tipo.str("tdo_entrada_salida").trimmed() != "E") {
        edittdo_codigo_orden->setFocus();
        throw Rechazo("Este documento debe ser de Entrada.");
    }
    if (tipo.str("tdo_tipo").trimmed() != "CO") {
        edittdo_codigo_orden->setFocus();
        throw Rechazo("Este documento debe ser tipo compra.");
    }
}

// Finding the warehouse is not enough: it must also belong to the current location in
// gs_loc_codigo. mostrarCabecera calls this too, so a loaded document's warehouse goes through the
// same test.
void TFProdevolucioncompras::editalm_codigoExit()
{
    editalmacen->clear();
    if (editalm_codigo->text().trimmed().isEmpty()) return;
    editalmacen->setText(BuscarAlmacenEdit(editalm_codigo, true));
    if (!ValidarAlmacenLocalidad(editalm_codigo->text().trimmed(), gs_loc_codigo)) {
        editalm_codigo->setFocus();
        throw Rechazo("Este almacén no es válido para la localidad actual.");
    }
}

// Fills the names from the codes already in the fields, so callers must set the codes first. Each
// lookup is guarded separately: a supplier that cannot be found does not keep the terms, the
// warehouse or the caller's loading of lines from going on.
void TFProdevolucioncompras::mostrarCabecera()
{
    ui::guarded([this] {
        editSuplidor->setText(BuscarSuplidor(editsup_codigo->text().trimmed()));
    });
    ui::guarded([this] {
        editCondicion->clear();
        if (!editcpa_codigo->text().trimmed().isEmpty())
            editCondicion->setText(BuscarCondicionPago(editcpa_codigo->text().trimmed()));
    });
    ui::guarded([this] { editalm_codigoExit(); });
}

// Rebuilds the map for one purchase, keyed by the item of the purchase line. The last two
// arguments name the stored return on the screen; a return being started from a purchase passes an
// empty type and 0.
void TFProdevolucioncompras::cargarDevolvibles(const QString& tdoCompra, qint64 compra,
                                               const QString& tdo, qint64 numero)
{
    devolvibles_.clear();
    for (const LineaCompraDevolvible& x :
         LineasCompraDevolvibles(Conexion(), tdoCompra, compra, tdo, numero))
        devolvibles_.insert(x.item, x);
}

void TFProdevolucioncompras::llenarLineasCompra()
{
    // What each purchase line still has to give back: a line returned in full is not offered.
    sgDetalle->reset(0);
    // Counts grid rows, not purchase lines, and advances only when a line is written, which leaves
    // no gaps. With items 1, 2 and 3 pending 5, 0 and 2, rows 0 and 1 receive items 1 and 3. The
    // map is walked in ascending key order, so the rows follow the purchase's item order.
    int r = 0;
    for (const LineaCompraDevolvible& x : devolvibles_) {
        if (!(x.pendiente() > 0)) continue;
        const LineaDevolucionCompra l = LineaDevolucionDeCompra(x);
        if (r >= sgDetalle->rowCount()) sgDetalle->setRowCount(r + 1);
        sgDetalle->setCells(cProducto, r, l.art_codigo);
        sgDetalle->setCells(cDescripcion, r, x.art_descripcion);
        escribirNumero(cCantidad, r, l.cantidad);
        escribirNumero(cCosto, r, l.costo);
        // Besides the rate this records the article it belongs to. Without that, leaving the
        // product cell untouched would look like a change of article and match the row again.
        ponerTasa(r, l.art_codigo, l);
        sgDetalle->setCells(cDescuento, r, "0");
        escribirNumero(cItbis, r, l.itbis);
        escribirNumero(cImporte, r, l.importe);
        sgDetalle->setCells(cUnidad, r, l.unm_codigo);
        sgDetalle->setCells(cItemCompra, r, QString::number(l.itemCompra));
        ++r;
    }
    sgDetalle->ensureEntryRow();
    calcularTotales();
}

void TFProdevolucioncompras::llenarLineas(const QList<db::Row>& filas, bool devolucion)
{
    sgDetalle->reset(0);
    int r = 0;
    for (const db::Row& l : filas) {
        // Header and line data come in the same rows, so a row with a null item carries no line
        // and must not take up a grid row.
        if (l.isNull("dti_item")) continue;
        if (r >= sgDetalle->rowCount()) sgDetalle->setRowCount(r + 1);
        sgDetalle->setCells(cProducto, r, l.str("art_codigo").trimmed());
        sgDetalle->setCells(cDescripcion, r, l.str("art_descripcion").trimmed());
        escribirNumero(cCantidad, r, l.dbl("dti_cantidad"));
        escribirNumero(cCosto, r, CostoLineaCompraDevuelta(l, devolucion));
        // A returned line is taxed as the purchase line was.
        LineaDevolucionCompra tasa;
        TasaLineaCompraDevuelta(l, tasa);
        ponerTasa(r, l.str("art_codigo").trimmed(), tasa);
        escribirNumero(cDescuento, r, l.dbl("dti_monto_descuento"));
        // Tax, discount and amount are shown as stored and not recalculated here; they change only
        // once a cell from the quantity onwards is left.
        escribirNumero(cItbis, r, l.dbl("dti_monto_itbis"));
        escribirNumero(cImporte, r, l.dbl("dti_costo_neto"));
        sgDetalle->setCells(cUnidad, r, l.str("unm_codigo").trimmed());
        // A missing purchase item stays blank in the grid instead of showing as a number; linea()
        // later reads the blank as 0.
        sgDetalle->setCells(cItemCompra, r,
                            l.isNull("dti_item_compra") ? QString() : l.str("dti_item_compra"));
        ++r;
    }
    sgDetalle->ensureEntryRow();
    calcularTotales();
}

void TFProdevolucioncompras::editord_codigoExit()
{
    // Text that is not a number converts to 0 and is looked up as such. The blank case is handled
    // by the next line, before any query is made.
    const qint64 numero = editord_codigo->text().trimmed().toLongLong();
    if (editord_codigo->text().trimmed().isEmpty()) return;
    const QList<db::Row> filas =
        LeerRecepcion(Conexion(), edittdo_codigo_orden->text().trimmed(), numero);
    if (filas.isEmpty()) {
        editord_codigo->setFocus();
        throw Rechazo(kTransaccionNoEncontrada);
    }
    const db::Row& h = filas.first();
    // Only status "A" leaves the save button as it was. For other statuses the user is warned and
    // the button disabled, but the purchase is still loaded so that it can be looked at.
    const QString estado = h.str("tri_estado").trimmed();
    if (estado == "R") {
        ui::advertir("Esta transacción está Rechazada.");
        btnGrabar->setEnabled(false);
    }
    if (estado != "A") {
        ui::advertir(kCompraNoActualizada);
        btnGrabar->setEnabled(false);
    }
    editord_fecha->setDate(h.date("tri_fecha"));
    editsup_codigo->setText(h.str("sup_codigo").trimmed());
    editcpa_codigo->setText(h.str("cpa_codigo").trimmed());
    editalm_codigo->setText(h.str("alm_codigo").trimmed());
    // Must follow the code fields above, because it reads the codes from the screen.
    mostrarCabecera();
    cargarDevolvibles(edittdo_codigo_orden->text().trimmed(), numero, QString(), 0);
    llenarLineasCompra();
}

void TFProdevolucioncompras::edittri_codigoExit()
{
    const QString texto = edittri_codigo->text().trimmed();
    if (texto.isEmpty()) return;
    const QList<db::Row> filas =
        LeerRecepcion(Conexion(), editTdo_codigo->text().trimmed(), texto.toLongLong());
    if (filas.isEmpty()) {
        edittri_codigo->setFocus();
        throw Rechazo(kTransaccionNoEncontrada);
    }
    const db::Row& h = filas.first();
    aplicarEstado(h.str("tri_estado"));
    edittri_fecha->setDate(h.date("tri_fecha"));
    edittri_referencia->setText(h.str("tri_referencia").trimmed());
    edittri_concepto->setText(h.str("tri_concepto"));
    edittdo_codigo_orden->setText(h.str("tdo_codigo_orden").trimmed());
    // A return without a purchase number shows an empty field instead of a 0 that would look like
    // a real number.
    editord_codigo->setText(h.isNull("ord_codigo") ? QString() : h.str("ord_codigo").trimmed());
    editord_fecha->setDate(h.date("ord_fecha"));
    editsup_codigo->setText(h.str("sup_codigo").trimmed());
    editcpa_codigo->setText(h.str("cpa_codigo").trimmed());
    editalm_codigo->setText(h.str("alm_codigo").trimmed());
    mostrarCabecera();
    // The map must be filled before the lines: llenarLineas ends in calcularTotales, which reads
    // each row through linea(), and that looks up the row's purchase line here. This return's own
    // type and number go along because it is already stored.
    cargarDevolvibles(h.str("tdo_codigo_orden").trimmed(), h.integer("ord_codigo"),
                      editTdo_codigo->text().trimmed(), texto.toLongLong());
    llenarLineas(filas, true);
}

bool TFProdevolucioncompras::celdaExit(int col, int row)
{
    if (col == cProducto) {
        const QString codigo = sgDetalle->cells(cProducto, row).trimmed();
        if (codigo.isEmpty()) return true;
        db::Row art = LeerArticulo(Conexion(), codigo);
        if (art.isEmpty()) {
            // An unknown code opens the search with the typed text as its starting point, passed
            // through globals. The choice comes back through the grid, which is why the cell is
            // read again afterwards, and the search text is cleared so that it does not linger for
            // a later search.
            gs_texto_buscar = codigo;
            gs_campo_grid = "art_codigo";
            ConsultarControlActivo(sgDetalle);
            gs_texto_buscar.clear();
            art = LeerArticulo(Conexion(), sgDetalle->cells(cProducto, row).trimmed());
        }
        sgDetalle->setCells(cDescripcion, row, art.isEmpty() ? QString()
                                                             : art.str("art_descripcion").trimmed());
        // A typed line counts in the article's own unit.
        sgDetalle->setCells(cUnidad, row, art.isEmpty() ? QString() : art.str("unm_codigo").trimmed());
        // Another article typed over a line gives back the purchase's line of that article with
        // something left after the other rows, at its cost and rate.
        const QString tecleado = sgDetalle->cells(cProducto, row).trimmed();
        // Matching runs only when the article differs from the one the row's rate belongs to.
        // Passing through an unchanged product cell therefore keeps a cost typed by hand. Without
        // a loaded purchase there is nothing to match against.
        if (tecleado != sgDetalle->cells(cArticuloTasa, row).trimmed() && !devolvibles_.isEmpty()) {
            // x will point into this list, so the list must stay alive and unchanged until the row
            // has been written.
            const QList<LineaCompraDevolvible> compra = devolvibles_.values();
            // Adds up what the other rows already give back of one purchase item, leaving out the
            // row being edited. If item 2 has 10 pending and another row takes 4, 6 remain and
            // item 2 is chosen; if the others take all 10, the search moves on to the next line of
            // the same article.
            const auto tomado = [&](int item) {
                double t = 0;
                for (int r : filasConDatos())
                    if (r != row && sgDetalle->cells(cItemCompra, r).trimmed().toInt() == item)
                        t += numero(cCantidad, r);
                return t;
            };
            const LineaCompraDevolvible* x = nullptr;
            for (const LineaCompraDevolvible& y : compra)
                if (y.art_codigo == tecleado && y.pendiente() - tomado(y.item) > 0) {
                    x = &y;
                    break;
                }
            // Reached when no line of the article has anything left after the other rows. The
            // refusal below follows only if this second search finds no line either.
            if (!x) x = LineaCompraDeDevolucion(compra, tecleado, 0, 0);
            if (!x) {
                sgDetalle->setCells(cItemCompra, row, QString());
                throw Rechazo(ArticuloFueraDeCompra(row + 1, tecleado,
                                                    edittdo_codigo_orden->text(),
                                                    editord_codigo->text().trimmed().toLongLong()));
            }
            LineaDevolucionCompra l;
            AsignarLineaCompra(l, *x);
            ponerTasa(row, tecleado, l);
            sgDetalle->setCells(cItemCompra, row, QString::number(x->item));
            // The unit of the purchase line, when it has one, replaces the article's own unit set
            // above, since the quantity pending is that of the purchase line.
            if (!x->unm_codigo.isEmpty()) sgDetalle->setCells(cUnidad, row, x->unm_codigo);
            escribirNumero(cCosto, row, x->costo);
        }
        return true;
    }
    // Cells from the quantity onwards can change the amounts, so the row is recalculated and then
    // the totals, which read the fresh cells. Leaving the description affects neither.
    if (col >= cCantidad) {
        LineaDevolucionCompra l = linea(row);
        CalcularLineaDevolucion(l);
        escribirNumero(cItbis, row, l.itbis);
        sgDetalle->setCells(cDescuento, row, "0");
        escribirNumero(cImporte, row, l.importe);
        calcularTotales();
    }
    return true;
}

// Turns a grid row into the line that the rules work on; recalculation, totals and saving all read
// rows through it. Blank cells are valid input: a blank item becomes 0, and a blank inclusion flag
// means the cost does not hold the tax.
LineaDevolucionCompra TFProdevolucioncompras::linea(int row) const
{
    LineaDevolucionCompra l;
    l.art_codigo = sgDetalle->cells(cProducto, row).trimmed();
    l.unm_codigo = sgDetalle->cells(cUnidad, row).trimmed();
    l.cantidad = numero(cCantidad, row);
    l.costo = numero(cCosto, row);
    l.tasaItbis = num::leer(sgDetalle->cells(cTasa, row));
    l.itbisIncluido = sgDetalle->cells(cIncluido, row).trimmed() == "S";
    l.descuento = numero(cDescuento, row);
    l.itbis = numero(cItbis, row);
    l.importe = numero(cImporte, row);
    l.itemCompra = sgDetalle->cells(cItemCompra, row).trimmed().toInt();
    const auto x = devolvibles_.constFind(l.itemCompra);
    // Purchase data is applied only when item and article both agree. A row that still holds an
    // old item but already shows another article is thus not given the wrong line's data.
    if (x != devolvibles_.cend() && x->art_codigo == l.art_codigo) AsignarLineaCompra(l, *x);
    return l;
}

// The three cells are written together because a rate means something only for the article it was
// taken from; celdaExit compares that article with the typed one to detect a change.
void TFProdevolucioncompras::ponerTasa(int row, const QString& articulo,
                                       const LineaDevolucionCompra& l)
{
    sgDetalle->setCells(cTasa, row, QString::number(l.tasaItbis));
    sgDetalle->setCells(cIncluido, row, l.itbisIncluido ? "S" : "");
    sgDetalle->setCells(cArticuloTasa, row, articulo);
}

// Tax and total are summed from the cells, so the header agrees with the rows as shown. The
// subtotal comes from the rule function for each line instead of being taken as total minus tax.
void TFProdevolucioncompras::calcularTotales()
{
    double subtotal = 0, itbis = 0, total = 0;
    for (int r : filasConDatos()) {
        // The amount without tax, as the save stores it (a cost may hold the tax).
        subtotal += MontoSinItbisDevolucion(linea(r));
        itbis += numero(cItbis, r);
        total += numero(cImporte, r);
    }
    editSubTotal->setText(num::formatearMonto(subtotal));
    editItbis->setText(num::formatearMonto(itbis));
    editTotal->setText(num::formatearMonto(total));
}

void TFProdevolucioncompras::btnGrabarClick()
{
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        editTdo_codigo->setFocus();
        throw Rechazo("Debe especificar un tipo de documento");
    }
    if (editalm_codigo->text().trimmed().isEmpty()) {
        editalm_codigo->setFocus();
        throw Rechazo("Debe especificar un almacen");
    }
    if (edittdo_codigo_orden->text().trimmed().isEmpty()) {
        edittdo_codigo_orden->setFocus();
        throw Rechazo(kFaltaTipoCompraDevolucion);
    }
    if (editord_codigo->text().trimmed().isEmpty()) {
        editord_codigo->setFocus();
        throw Rechazo(kFaltaNumeroCompraDevolucion);
    }
    DevolucionCompra d;
    d.tdo_codigo = editTdo_codigo->text().trimmed();
    // A blank number converts to 0. Once the save succeeds, the number in d is written back to the
    // field, so saving again carries that number instead of 0.
    d.numero = edittri_codigo->text().trimmed().toLongLong();
    d.fecha = edittri_fecha->date();
    d.referencia = edittri_referencia->text();
    d.concepto = edittri_concepto->text();
    d.tdo_compra = edittdo_codigo_orden->text().trimmed();
    d.numeroCompra = editord_codigo->text().trimmed().toLongLong();
    d.fechaCompra = editord_fecha->date();
    d.sup_codigo = editsup_codigo->text().trimmed();
    d.alm_codigo = editalm_codigo->text().trimmed();
    d.cpa_codigo = editcpa_codigo->text().trimmed();
    for (int r : filasConDatos()) d.lineas << linea(r);
    // A false result ends the action quietly: the screen keeps its data, no success message
    // appears and documentoGrabado is not emitted.
    if (!GrabarDevolucionCompra(Conexion(), d)) return;
    edittri_codigo->setText(QString::number(d.numero));
    ui::informar("Proceso terminado satisfactoriamente.");
    Q_EMIT documentoGrabado(d.numero);
}
