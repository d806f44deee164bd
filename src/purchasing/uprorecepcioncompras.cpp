/*
 * Drives the purchase reception screen, from typing the header and the lines to storing the
 * document or loading a stored one. Leaving a field or a cell runs its check, which looks the code
 * up, fills the related values and refuses bad input by throwing Rechazo. The grid is the store of
 * the lines: linea() reads a row into a LineaRecepcion, recalcular() has the rules compute it and
 * writes the result back, and calcularTotales() sums the rows. The supplier and type rows kept in
 * suplidor_ and tipo_ decide the tax conditions of each computation. The supplier has to be given
 * before the invoice number or NCF, and the warehouse before the first article.
 */
#include "purchasing/uprorecepcioncompras.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/busquedas.h"
#include "core/busquedasedit.h"
#include "core/consultas.h"
#include "core/datamodulo.h"
#include "core/errores.h"
#include "core/existencias.h"
#include "core/funciones.h"
#include "core/globals.h"
#include "core/parametros.h"
#include "core/uformas.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/articulos_reglas.h"
#include "inventory/motorexistencias.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/suplidores_reglas.h"

namespace {

// These formats are for what the user sees; a figure shown with four decimals has lost the rest,
// so amounts needed again in sums also go to hidden columns through exacto().
const QString kCosto = "#,0.0000";
const QString kImporte = "#,###,##0.0000";
const QString kItbis = "###,##0.0000";
const QString kPrecio = "#,0.00";
const QString kTotal = "#,###,##0.0000";

db::Connection& conexion()
{
    return fdatamodulo->principal();
}

// Flags may arrive padded or in lower case, so "s " counts as yes; an empty text counts as no.
bool esS(const QString& s)
{
    return s.trimmed().toUpper() == "S";
}

// Hidden amounts keep every decimal.
QString exacto(double v)
{
    // Fifteen significant digits with no thousands separator: 1234.56789 stays whole, where
    // kImporte would show 1,234.5679 and linea() would then read the rounded figure.
    return QString::number(v, 'g', 15);
}

}  // namespace

TFProRecepcionComprasII::TFProRecepcionComprasII(QWidget* parent)
    : TFormaDocumento("FProRecepcionComprasII", "Recepción de Compras", parent)
{
    // The widgets must exist before the parameters below enable or disable some of them.
    construir();
    ls_mod_imp = PuedeModificarImpreso(conexion(), gs_usr_codigo) ? "S" : "N";
    // Without a parameter row for the module both checks stay off: no margin is demanded and no
    // typed totals are asked for.
    const db::Row par = AbrirParametrosModulo("INV");
    lbCtrlMargen = !par.isEmpty() && esS(par.str("par_ind_inventario_proceso"));
    validarTotales_ = !par.isEmpty() && esS(par.str("par_ind_validar_total_compra"));
    editSubtotal->setEnabled(validarTotales_);
    editItbis->setEnabled(validarTotales_);
    connect(this, &ui::ChildWindow::activated, this, [this] { activar(); });
    // The global is cleared only while it still names this screen, so closing it does not wipe the
    // value of another screen activated since.
    connect(this, &ui::ChildWindow::closing, this, [] {
        if (gs_forma_activa == "FProRecepcionInventario") gs_forma_activa.clear();
    });
    // Comes after the parameters are read, because limpiar() sets the two total fields by
    // validarTotales_.
    limpiar();
    // Printing the reception is not available yet.
    btnImprimir->hide();
    resize(1000, 780);
}

void TFProRecepcionComprasII::construir()
{
    ui::Fields f(cabecera());
    agregarTipoNumero(f, "Tipo Documento", "Número Trs.", "edittri_codigo");
    // A second name for the base's edit, not another widget; it can be taken only once
    // agregarTipoNumero has run.
    edittri_codigo = editNumero;
    edittri_fecha = f.date("Fecha", "edittri_fecha");
    edittri_fecha_recepcion = f.date("Fecha Recepción", "edittri_fecha_recepcion");
    edittri_fecha_vence = f.date("Fecha Vence", "edittri_fecha_vence");
    edittri_referencia = f.edit("No. Factura", "edittri_referencia", {.maxLength = 20});
    edittri_ncf = f.edit("NCF", "edittri_ncf", {.lookup = true, .upper = true, .maxLength = 19});
    edittdo_codigo_orden =
        f.edit("Tipo Orden", "edittdo_codigo_orden", {.lookup = true, .upper = true, .width = 60});
    editDocumentoOrden = f.beside("editDocumentoOrden", {.readOnly = true, .width = 200});
    editord_codigo = f.edit("No. Orden", "editord_codigo", {.width = 90});
    editord_fecha = f.date("Fecha Orden", "editord_fecha", {.readOnly = true});
    editsup_codigo =
        f.edit("Suplidor", "editsup_codigo", {.lookup = true, .upper = true, .width = 90});
    editSuplidor = f.beside("editSuplidor", {.readOnly = true, .width = 280});
    editalm_codigo =
        f.edit("Almacén", "editalm_codigo", {.lookup = true, .upper = true, .width = 60});
    editalmacen = f.beside("editalmacen", {.readOnly = true, .width = 250});
    editcpa_codigo =
        f.edit("Condición Pago", "editcpa_codigo", {.lookup = true, .upper = true, .width = 60});
    editmon_codigo = f.edit("Moneda", "editmon_codigo", {.lookup = true, .upper = true, .width = 60});
    editmon_tasa = f.edit("Tasa Cambio", "editmon_tasa", {.width = 90, .right = true});
    mmoConcepto = f.edit("Concepto", "mmoConcepto", {.maxLength = 200});
    editcuotas = f.edit("Cuotas", "editcuotas", {.width = 60, .right = true});
    editMontoCuotas = f.beside("editMontoCuotas", {.readOnly = true, .width = 120, .right = true});
    editSubtotal = f.edit("Subtotal", "editSubtotal", {.width = 110, .right = true});
    editItbis = f.beside("editItbis", {.hint = "ITBIS", .width = 110, .right = true});
    edittotal = f.beside("edittotal", {.readOnly = true, .width = 110, .right = true});

    ui::onExit(editsup_codigo, [this] { editsup_codigoExit(); });
    ui::onExit(edittri_referencia, [this] { edittri_referenciaExit(); });
    ui::onExit(edittri_ncf, [this] { edittri_ncfExit(); });
    ui::onExit(editalm_codigo, [this] { editalm_codigoExit(); });
    ui::onExit(editcpa_codigo, [this] { editcpa_codigoExit(); });
    ui::onExit(editmon_codigo, [this] { editmon_codigoExit(); });
    // The name is emptied before the lookup, so a code that fails or is blank does not keep the
    // description of the previous order type.
    ui::onExit(edittdo_codigo_orden, [this] {
        editDocumentoOrden->clear();
        if (!edittdo_codigo_orden->text().trimmed().isEmpty())
            editDocumentoOrden->setText(BuscarTipoDocumentoEdit(edittdo_codigo_orden));
    });
    ui::onExit(editcuotas, [this] { mostrarMontoCuota(); });
    // The supplier's own totals, typed from the invoice. Each exit reformats the field and shows
    // the sum: 1000 and 180 give 1,180.00. They are kept apart from the totals computed from the
    // lines.
    for (QLineEdit* e : {editSubtotal, editItbis})
        ui::onExit(e, [this, e] {
            e->setText(num::formatear(num::leer(e->text()), "#,0.00"));
            edittotal->setText(num::formatear(
                num::leer(editSubtotal->text()) + num::leer(editItbis->text()), "#,0.00"));
        });

    using C = ColumnaDocumento;
    // The sequence must agree with the column constants used throughout, since cells are addressed
    // by position. The untitled columns of width -1 carry working values of the line: tax flag and
    // rate, serial flags, unrounded amounts and the article last accepted.
    definirColumnas({{"Art. Sup.", C::Codigo, 70},
                     {"Artículo", C::Codigo, 90, {}, false, "art_codigo"},
                     {"Descripción del Producto", C::Texto, 220, {}, true},
                     {"UNM", C::Codigo, 45, {}, false, "unm_codigo"},
                     {"Cantidad", C::Cantidad, 70, "#,0.00"},
                     {"C Bon.", C::Cantidad, 55, "#,0.00"},
                     {"Descto", C::Cantidad, 55, "#,0.0000"},
                     {"Costo U", C::Monto, 90, kCosto},
                     {"Itbis", C::Monto, 80, kItbis, true},
                     {"Importe", C::Monto, 100, kImporte, true},
                     {"Margen", C::Cantidad, 60, "#,0.00"},
                     {"P. Actual", C::Monto, 80, kPrecio, true},
                     {"P. Sugerido", C::Monto, 80, kPrecio},
                     {"", C::Texto, -1, {}, true},
                     {"", C::Texto, -1, {}, true},
                     {"", C::Texto, -1, {}, true},
                     {"", C::Texto, -1, {}, true},
                     {"", C::Texto, -1, {}, true},
                     {"", C::Texto, -1, {}, true},
                     {"", C::Texto, -1, {}, true},
                     {"", C::Texto, -1, {}, true},
                     {"", C::Texto, -1, {}, true},
                     {"", C::Texto, -1, {}, true}});
    // The columns left out are description, ITBIS, amount and current price, which are read-only
    // and filled by code.
    sgDetalle->setEnterColumns({cArtSup, cArticulo, cUnm, cCantidad, cBonificada, cDescuento,
                                cCosto, cMargen, cPrecioSugerido});
    sgDetalle->onRowDone = [this](int row) { return filaTerminada(row); };
    sgDetalle->onDeleteRow = [this](int) {
        calcularTotales();
        return true;
    };
    // Totals are addressed by position: calcularTotales() writes 0 to 4 in this order, and the
    // instalment amount is taken from position 4, the net value.
    definirTotales({"Total Bruto", "Descuento", "Sub Total", "Impuesto", "Valor Neto"});
}

void TFProRecepcionComprasII::activar()
{
    // Read again at each activation, so a changed parameter reaches an open screen;
    // btnGrabarClick() passes this flag on when storing.
    const db::Row par = AbrirParametrosModulo("INV");
    ls_est = par.isEmpty() ? QString() : par.str("par_ind_es_transito").trimmed();
    // The lookup of the type fields offers the purchase types while this screen is in use.
    gs_forma_activa = "FProRecepcionInventario";
    edittri_fecha->setDate(QDate::currentDate());
    // A currency already in the field is left alone together with its rate. The exit can throw for
    // an unknown currency, hence the guarded call.
    if (editmon_codigo->text().trimmed().isEmpty()) {
        editmon_codigo->setText(gs_mon_codigo);
        ui::guarded([this] { editmon_codigoExit(); });
    }
}

void TFProRecepcionComprasII::limpiar()
{
    // The base clears first; the defaults written below would otherwise be lost.
    TFormaDocumento::limpiar();
    // Emptying both rows keeps the tax conditions of the last document from being applied to the
    // next one.
    tipo_ = {};
    suplidor_ = {};
    editSubtotal->setEnabled(validarTotales_);
    editItbis->setEnabled(validarTotales_);
    editalm_codigo->setText(gs_alm_default);
    edittri_fecha->setDate(QDate::currentDate());
    editmon_codigo->setText(gs_mon_codigo);
    // The currency just set is the one that rates are converted to, so its rate against itself is
    // 1.
    editmon_tasa->setText("1.00");
    // With the rows gone this brings the totals back to zero and, through mostrarMontoCuota(),
    // puts 1 in the empty instalments field.
    calcularTotales();
}

// Built at each call from the supplier and type held at that moment, so a change of either takes
// effect the next time a line goes through recalcular().
CondicionesItbis TFProRecepcionComprasII::condiciones() const
{
    return CondicionesSuplidor(suplidor_, esS(tipo_.str("tdo_ind_ncf")));
}

// ---- Header ----

void TFProRecepcionComprasII::editTdo_codigoExit()
{
    // Emptied first and set again only on the last line, so a type that is blank, unknown or
    // refused leaves no tax flag behind for condiciones().
    tipo_ = {};
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        editdocumento->clear();
        return;
    }
    db::Row tipo;
    editdocumento->setText(BuscarTipoDocumentoEdit(editTdo_codigo, &tipo));
    if (tipo.isEmpty()) return;
    // The type's NCF is only a proposal for a blank field; one already typed is kept.
    if (edittri_ncf->text().trimmed().isEmpty())
        edittri_ncf->setText(tipo.str("ncf_codigo").trimmed());
    // This test only warns and goes on to the next one, while a type other than "CO" ends the exit
    // with a throw.
    if (tipo.str("tdo_entrada_salida").trimmed() != "E") {
        ui::advertir(kNoEsEntrada);
        editTdo_codigo->setFocus();
    }
    if (tipo.str("tdo_tipo").trimmed() != "CO") {
        editTdo_codigo->setFocus();
        throw Rechazo(kNoEsCompra);
    }
    tipo_ = tipo;
}

void TFProRecepcionComprasII::editsup_codigoExit()
{
    // Dropped before the lookup, so that a failed search cannot leave the former supplier's tax
    // conditions in force.
    suplidor_ = {};
    editSuplidor->clear();
    if (editsup_codigo->text().trimmed().isEmpty()) return;
    db::Row sup;
    editSuplidor->setText(BuscarSuplidorEdit(editsup_codigo, &sup));
    suplidor_ = sup;
    // An invoice number typed earlier was checked against the previous supplier, so it has to be
    // checked again for the new one.
    if (!edittri_referencia->text().trimmed().isEmpty()) edittri_referenciaExit();
}

// An invoice number is unique only within its supplier, so without a supplier it is cleared and
// the focus goes there. A number found on another document is cleared before the throw, so the
// refused value does not stay in the field; the message names that document.
void TFProRecepcionComprasII::edittri_referenciaExit()
{
    const QString factura = edittri_referencia->text().trimmed();
    if (factura.isEmpty()) return;
    if (editsup_codigo->text().trimmed().isEmpty()) {
        edittri_referencia->clear();
        editsup_codigo->setFocus();
        throw Rechazo(kFaltaSuplidorRecepcion);
    }
    db::Row otra;
    // The same search serves invoice and NCF: here the NCF argument is left blank, and in
    // edittri_ncfExit() the invoice argument is. A document not yet numbered passes 0.
    if (ExisteFacturaSuplidor(editsup_codigo->text().trimmed(), editTdo_codigo->text().trimmed(),
                              factura, edittri_codigo->text().trimmed().toLongLong(), QString(),
                              &otra)) {
        edittri_referencia->clear();
        edittri_referencia->setFocus();
        throw Rechazo("Esta Factura ya existe para este suplidor: " +
                      otra.str("tdo_codigo").trimmed() + ": " + otra.str("tri_codigo").trimmed());
    }
}

// Follows the invoice exit step by step, with the NCF as the value searched for; a blank NCF is
// accepted here.
void TFProRecepcionComprasII::edittri_ncfExit()
{
    const QString ncf = edittri_ncf->text().trimmed();
    if (ncf.isEmpty()) return;
    if (editsup_codigo->text().trimmed().isEmpty()) {
        edittri_ncf->clear();
        editsup_codigo->setFocus();
        throw Rechazo(kFaltaSuplidorRecepcion);
    }
    db::Row otra;
    if (ExisteFacturaSuplidor(editsup_codigo->text().trimmed(), editTdo_codigo->text().trimmed(),
                              QString(), edittri_codigo->text().trimmed().toLongLong(), ncf,
                              &otra)) {
        edittri_ncf->clear();
        edittri_ncf->setFocus();
        throw Rechazo("Este NCF ya existe para este suplidor: " +
                      otra.str("tdo_codigo").trimmed() + ": " + otra.str("tri_codigo").trimmed());
    }
}

void TFProRecepcionComprasII::editalm_codigoExit()
{
    editalmacen->clear();
    if (editalm_codigo->text().trimmed().isEmpty()) return;
    editalmacen->setText(BuscarAlmacenEdit(editalm_codigo, true));
    // The name is shown before this check, so the user can see which warehouse the current
    // locality refuses.
    if (!ValidarAlmacenLocalidad(editalm_codigo->text().trimmed(), gs_loc_codigo)) {
        editalm_codigo->setFocus();
        throw Rechazo("Este almacén no es válido para la localidad actual.");
    }
}

// The due date counts from the document date, not from the reception date: 1 March with a
// condition of 30 days gives 31 March. With an unknown condition or no valid date, the due date
// stays as it was.
void TFProRecepcionComprasII::editcpa_codigoExit()
{
    if (editcpa_codigo->text().trimmed().isEmpty()) return;
    db::Row cpa;
    BuscarCondicionPago(editcpa_codigo->text().trimmed(), &cpa);
    if (!cpa.isEmpty() && edittri_fecha->date().isValid())
        edittri_fecha_vence->setDate(edittri_fecha->date().addDays(cpa.integer("cpa_dias")));
}

void TFProRecepcionComprasII::editmon_codigoExit()
{
    const QString mon = editmon_codigo->text().trimmed();
    if (mon.isEmpty()) return;
    db::Query q(conexion(), "select mon_codigo from monedas where mon_codigo = :m");
    q.bind("m", mon).open();
    if (q.isEmpty()) {
        editmon_codigo->setFocus();
        throw Rechazo("Esta moneda no existe.");
    }
    // The rate is the one for the document date, shown with two decimals. Saving reads this text
    // back, so a rate of 58.4567 is stored as 58.46.
    editmon_tasa->setText(num::formatear(
        ObtenerTasaConversion(mon, gs_mon_codigo, edittri_fecha->text()), "###,##0.00"));
}

// ---- Lines ----

LineaRecepcion TFProRecepcionComprasII::linea(int row) const
{
    // The result is a copy: changing it does nothing to the grid until the caller writes the cells
    // back, as recalcular() does.
    LineaRecepcion l;
    l.art_codigo_suplidor = sgDetalle->cells(cArtSup, row).trimmed();
    l.art_codigo = sgDetalle->cells(cArticulo, row).trimmed();
    l.unm_codigo = sgDetalle->cells(cUnm, row).trimmed();
    l.cantidad = numero(cCantidad, row);
    l.bonificada = numero(cBonificada, row);
    l.descuento = numero(cDescuento, row);
    l.costo = numero(cCosto, row);
    l.margen = numero(cMargen, row);
    l.precioActual = numero(cPrecioActual, row);
    l.precioSugerido = numero(cPrecioSugerido, row);
    l.indImpuesto = sgDetalle->cells(cIndImpuesto, row).trimmed();
    l.porcientoItbis = numero(cPorcientoItbis, row);
    l.markupCosto = numero(cMarkupCosto, row);
    // The next four amounts come from hidden columns holding the unrounded values, not from the
    // formatted cells.
    l.costoUnitario = numero(cCostoUnitario, row);
    l.total = numero(cBruto, row);
    l.montoDescuento = numero(cMontoDescuento, row);
    l.montoItbis = numero(cMontoItbis, row);
    // The net amount has no hidden counterpart, so it is read from the visible cell with its four
    // decimals.
    l.neto = numero(cImporte, row);
    return l;
}

// Gives the quantity stored for converting the row's unit to the article's base unit. It is 1 when
// the units are the same, when the unit is blank or when the article is unknown.
double TFProRecepcionComprasII::factorUnidad(int row) const
{
    const QString unm = sgDetalle->cells(cUnm, row).trimmed();
    const db::Row art = LeerArticulo(conexion(), sgDetalle->cells(cArticulo, row).trimmed());
    const QString base = art.isEmpty() ? QString() : art.str("unm_codigo").trimmed();
    if (unm.isEmpty() || base.isEmpty() || unm == base) return 1;
    db::Query q(conexion());
    q.sql("select unm_cantidad from unidades_medidas_conversion")
        .sql(" where unm_codigo = :u and unm_codigo_base = :b")
        .bind("u", unm)
        .bind("b", base)
        .open();
    // A missing, zero or negative conversion is refused, and the unit cell is emptied first so the
    // refused unit does not remain in the line.
    if (q.isEmpty() || !(q.dbl("unm_cantidad") > 0)) {
        sgDetalle->setCells(cUnm, row, QString());
        throw Rechazo("Conversion no definida para esta unidad.");
    }
    return q.dbl("unm_cantidad");
}

// Computes the row and writes it back to the grid. With precios true, as when the cost is left,
// margin and suggested price are worked out too; with false they stay as they are.
void TFProRecepcionComprasII::recalcular(int row, bool precios)
{
    LineaRecepcion l = linea(row);
    // Asked for before any amount is written: it can throw, and the row's figures are then still
    // the previous ones.
    const double factor = precios ? factorUnidad(row) : 1;
    CalcularLineaRecepcion(l, condiciones());
    // These cells take the unrounded results, so that later sums do not add up rounded figures;
    // the visible ITBIS and amount are written separately below.
    sgDetalle->setCells(cPorcientoItbis, row, exacto(l.porcientoItbis));
    sgDetalle->setCells(cCostoUnitario, row, exacto(l.costoUnitario));
    sgDetalle->setCells(cBruto, row, exacto(l.total));
    sgDetalle->setCells(cMontoDescuento, row, exacto(l.montoDescuento));
    sgDetalle->setCells(cMontoItbis, row, exacto(l.montoItbis));
    escribirNumero(cItbis, row, l.montoItbis);
    escribirNumero(cImporte, row, l.neto);
    if (precios) {
        // A margin already present wins. Only when there is none is it derived from the current
        // price, and that needs both a price and a unit cost above zero.
        if (!(l.margen > 0) && l.precioActual > 0 && l.costoUnitario > 0) {
            l.margen = MargenDePrecio(l.precioActual, l.costoUnitario);
            escribirNumero(cMargen, row, l.margen);
        }
        // Must follow the margin step, because the suggested price is computed from the line with
        // the margin just set in it.
        escribirNumero(cPrecioSugerido, row, PrecioSugeridoRecepcion(l, factor));
        escribirNumero(cCosto, row, l.costo);
    }
    calcularTotales();
}

bool TFProRecepcionComprasII::celdaExit(int col, int row)
{
    switch (col) {
    case cArtSup: {
        const QString codigo = sgDetalle->cells(cArtSup, row).trimmed();
        // The supplier's own code is translated to ours under the supplier in the header; a blank
        // code leaves the article column untouched.
        if (!codigo.isEmpty())
            sgDetalle->setCells(cArticulo, row,
                                ObtenerArticuloPorCodigoSuplidor(
                                    editsup_codigo->text().trimmed(), codigo));
        return true;
    }
    case cArticulo:
        return articuloExit(row);
    case cUnm:
        return unidadExit(row);
    case cCantidad:
    case cBonificada:
    case cDescuento:
        recalcular(row, false);
        return true;
    case cCosto:
        // A cost of zero computes nothing here; filaTerminada() refuses it when the row is
        // finished.
        if (numero(cCosto, row) > 0) recalcular(row, true);
        return true;
    // Margin and suggested price follow each other: a margin typed here rewrites the price, and a
    // price typed in the next case rewrites the margin.
    case cMargen: {
        const LineaRecepcion l = linea(row);
        escribirNumero(cPrecioSugerido, row, PrecioSugeridoRecepcion(l, factorUnidad(row)));
        return true;
    }
    case cPrecioSugerido: {
        const double precio = numero(cPrecioSugerido, row);
        // A blank or zero price leaves the margin as it was.
        if (precio > 0)
            escribirNumero(cMargen, row, MargenDePrecio(precio, numero(cCosto, row)));
        return true;
    }
    default:
        return true;
    }
}

// Checks the article and fills its line. The header conditions come first, then the search, then
// the article's own restrictions, and only after these are the values written. Returns false when
// no article was found; a refusal throws. A blank cell passes, since a row without an article is
// dealt with in filaTerminada().
bool TFProRecepcionComprasII::articuloExit(int row)
{
    QString codigo = sgDetalle->cells(cArticulo, row).trimmed();
    if (codigo.isEmpty()) return true;
    // The subtotal must be above zero, but the ITBIS only has to be filled in: a typed 0 is
    // accepted, as for a purchase without tax.
    if (validarTotales_) {
        if (!(num::leer(editSubtotal->text()) > 0)) {
            editSubtotal->setFocus();
            throw Rechazo("Antes de continuar, debe digitar un SUBTOTAL para ser validado");
        }
        if (editItbis->text().trimmed().isEmpty()) {
            editItbis->setFocus();
            throw Rechazo("Antes de continuar, debe digitar un ITBIS para ser validado");
        }
    }
    // The stock row is read by article and warehouse, so no cost can be proposed without a
    // warehouse.
    const QString alm = editalm_codigo->text().trimmed();
    if (alm.isEmpty()) {
        editalm_codigo->setFocus();
        throw Rechazo("Debe indicar un almacen.");
    }
    if (ExisteValorRepetidoGrid(sgDetalle, cArticulo, row))
        throw Rechazo("Este producto ya fue digitado en esta transaccion!!!");
    db::Row art = LeerArticulo(conexion(), codigo);
    // A text that is not an article code is tried as a bar code or serial, and failing that opens
    // the lookup with the text as its search.
    if (art.isEmpty()) {
        const QString otro = BuscarArticuloPorBarraOSerie(codigo);
        if (!otro.isEmpty()) {
            sgDetalle->setCells(cArticulo, row, otro);
        } else {
            gs_texto_buscar = codigo;
            gs_campo_grid = "art_codigo";
            ConsultarControlActivo(sgDetalle);
            // The search text is global, so it is emptied once the lookup ends and does not carry
            // over to another search.
            gs_texto_buscar.clear();
        }
        // Either way the found code has been put in the cell, so it is read from there again; if
        // it is still unknown the cell is not accepted.
        codigo = sgDetalle->cells(cArticulo, row).trimmed();
        art = LeerArticulo(conexion(), codigo);
        if (art.isEmpty()) return false;
    }
    if (art.str("art_controla_existencia").trimmed() != "S")
        throw Rechazo("Este articulo o producto no controla existencia por lo tanto no puede ser "
                      "recepcionado.");
    if (art.str("art_estado").trimmed() != "A") {
        sgDetalle->setCells(cArticulo, row, QString());
        throw Rechazo("STOP!!! Este artículo no puede ser usado debido a su STATUS.");
    }
    sgDetalle->setCells(cDescripcion, row,
                        art.str("art_descripcion").trimmed() + "  " +
                            art.str("art_referencia").trimmed());
    sgDetalle->setCells(cUnm, row, art.str("unm_codigo").trimmed());
    sgDetalle->setCells(cIndImpuesto, row, art.str("art_ind_impuesto").trimmed());
    sgDetalle->setCells(cIndSerial, row, art.str("art_ind_serial").trimmed());
    sgDetalle->setCells(cSerieAutomatica, row, art.str("art_serie_automatica").trimmed());
    // A line typed again for the article in hand keeps the margin the user gave it.
    const bool mismo = sgDetalle->cells(cArticuloClic, row).trimmed() == codigo;
    // The current price and the cost markup are kept along with the margin. For a different
    // article, or with no margin above zero, the three are taken from the article.
    if (!(mismo && numero(cMargen, row) > 0)) {
        escribirNumero(cPrecioActual, row, art.dbl("art_precio"));
        sgDetalle->setCells(cMargen, row, num::formatear(art.dbl("art_markup"), "#0.00"));
        sgDetalle->setCells(cMarkupCosto, row, num::formatear(art.dbl("art_markup_costo"), "#0.00"));
    }
    // The article's own rate comes first; the company's applies only when that is not above zero
    // and the article is flagged as taxed. With an own rate of 0, flag "S" and a company rate of
    // 18, the line gets 18; with the flag off it stays at 0.
    double porciento = art.dbl("art_porciento_itbis");
    if (!(porciento > 0) && esS(art.str("art_ind_impuesto"))) porciento = gr_cia_itbis;
    sgDetalle->setCells(cPorcientoItbis, row, exacto(porciento));
    // Written only after the refusals above, so on the next exit it names an article that was
    // accepted in this row.
    sgDetalle->setCells(cArticuloClic, row, codigo);

    const std::optional<db::Row> stock = LeerArticuloAlmacen(conexion(), codigo, alm);
    if (!stock) {
        // The article's first entry in the warehouse: its stock row starts empty.
        CrearArticuloAlmacen(conexion(), alm, codigo);
        // A new stock row has no earlier cost to propose, so the cost cell is left for the user.
        return true;
    }
    // A cost already given for the same article is kept when the cell is left again.
    if (!(mismo && numero(cCosto, row) > 0)) {
        // "U" proposes the last cost and "P" the average one; with another setting the figure
        // already in the cell stays.
        double costo = numero(cCosto, row);
        if (gs_costo_utilizado == "U") costo = stock->dbl("ara_ultimo_costo");
        if (gs_costo_utilizado == "P") costo = stock->dbl("ara_costo_promedio");
        costo = num::redondearMonto(costo);
        // For a supplier whose prices include tax, the stock cost is raised by the line's rate:
        // 100 at 18 percent is proposed as 118.
        if (condiciones().inclusivo) costo = num::redondearMonto(costo * (1 + porciento / 100));
        escribirNumero(cCosto, row, costo);
    }
    // Negative stock is only reported; the article is still accepted.
    if (stock->dbl("ara_existencia") < 0)
        ui::informar("INFORMACION: Este producto tiene existencia negativa por lo que "
                     "recomendamos que haga una revisión física antes de actualizar esta compra.");
    return true;
}

bool TFProRecepcionComprasII::unidadExit(int row)
{
    const QString unm = sgDetalle->cells(cUnm, row).trimmed();
    if (unm.isEmpty()) return true;
    // The unit itself is checked before its conversion, so an unknown unit gets its own message.
    db::Query u(conexion(), "select unm_codigo from unidades_medidas where unm_codigo = :u");
    u.bind("u", unm).open();
    if (u.isEmpty()) {
        sgDetalle->setCells(cUnm, row, QString());
        throw Rechazo("Unidad de medida no encontrada.");
    }
    // Called for its refusal only: it throws when the unit has no conversion to the article's base
    // unit, and the factor is not needed here.
    factorUnidad(row);
    return true;
}

bool TFProRecepcionComprasII::filaTerminada(int row)
{
    const bool hayArticulo = !sgDetalle->cells(cArticulo, row).trimmed().isEmpty();
    // Applies only when the inventory parameter asks for it, and only to a row with an article, so
    // that an empty row gets the message about the missing article instead.
    if (lbCtrlMargen && hayArticulo && !(numero(cMargen, row) > 0))
        throw Rechazo("STOP!!! El margen debe ser mayor que cero.");
    if (!hayArticulo) throw Rechazo(kSinArticuloLinea);
    // A bonus quantity alone is not enough: the purchased quantity must be above zero. Written as
    // a negated comparison, the test refuses zero and negatives alike.
    if (!(numero(cCantidad, row) > 0)) throw Rechazo(kSinCantidadLinea);
    if (!(numero(cCosto, row) > 0)) throw Rechazo(kSinCostoLinea);
    return true;
}

void TFProRecepcionComprasII::calcularTotales()
{
    QList<LineaRecepcion> lineas;
    // Only the rows with data are summed, and stored or computed amounts are taken as they stand,
    // without costing the lines again.
    for (int r : filasConDatos()) lineas << linea(r);
    const TotalesRecepcion t = SumarRecepcion(lineas);
    fijarTotal(0, num::formatear(t.bruto, kTotal));
    fijarTotal(1, num::formatear(t.descuento, kTotal));
    fijarTotal(2, num::formatear(t.subtotal, kTotal));
    fijarTotal(3, num::formatear(t.impuesto, kTotal));
    fijarTotal(4, num::formatear(t.neto, kTotal));
    // Has to come last, as it divides the net value written just above.
    mostrarMontoCuota();
}

// Divides the net value by the number of instalments: 1200 in 3 shows 400.00. A blank count
// becomes 1, and a count of zero or less shows the whole amount, which avoids dividing by zero.
void TFProRecepcionComprasII::mostrarMontoCuota()
{
    if (editcuotas->text().trimmed().isEmpty()) editcuotas->setText("1");
    const double cuotas = num::leer(editcuotas->text());
    editMontoCuotas->setText(
        num::formatear(cuotas > 0 ? totalNumero(4) / cuotas : totalNumero(4), "#,0.00"));
}

// ---- Stored reception ----

void TFProRecepcionComprasII::edittri_codigoExit()
{
    const QString texto = edittri_codigo->text().trimmed();
    // A blank number means a new document, so saving is enabled again in case a document loaded
    // before had disabled it.
    if (texto.isEmpty()) {
        btnGrabar->setEnabled(true);
        return;
    }
    const QList<db::Row> filas =
        LeerRecepcion(conexion(), editTdo_codigo->text().trimmed(), texto.toLongLong());
    if (filas.isEmpty()) {
        edittri_codigo->setFocus();
        throw Rechazo(kTransaccionNoEncontrada);
    }
    // The result has one row per line with the header repeated in each, so the first is enough for
    // the header. It is a reference into filas, which must stay alive and unchanged while h is
    // used.
    const db::Row& h = filas.first();
    // Whether a printed document may be changed depends on the user's permission read in the
    // constructor. The answer decides only whether the stored state is applied; the document is
    // loaded in both cases.
    if (permitirModificarImpreso(esS(h.str("tri_ind_impresa")), ls_mod_imp == "S"))
        aplicarEstado(h.str("tri_estado"));
    // Run before the stored NCF is written: the exit sets tipo_ for the tax conditions and may
    // propose the type's NCF, which the next line then replaces.
    ui::guarded([this] { editTdo_codigoExit(); });
    edittri_ncf->setText(h.str("tri_ncf").trimmed());
    edittri_fecha->setDate(h.date("tri_fecha"));
    edittri_fecha_vence->setDate(h.date("tri_fecha_vence"));
    edittri_fecha_recepcion->setDate(h.date("tri_fecha_recepcion"));
    edittri_referencia->setText(h.str("tri_referencia").trimmed());
    edittdo_codigo_orden->setText(h.str("tdo_codigo_orden").trimmed());
    editord_codigo->setText(h.isNull("ord_codigo") ? QString() : h.str("ord_codigo").trimmed());
    editord_fecha->setDate(h.date("ord_fecha"));
    editsup_codigo->setText(h.str("sup_codigo").trimmed());
    editcpa_codigo->setText(h.str("cpa_codigo").trimmed());
    editalm_codigo->setText(h.str("alm_codigo").trimmed());
    // Looks the supplier up directly instead of running its exit, which would start the duplicate
    // invoice check because the reference is already filled.
    ui::guarded([this] {
        suplidor_ = {};
        editSuplidor->setText(BuscarSuplidor(editsup_codigo->text().trimmed(), &suplidor_));
    });
    ui::guarded([this] { editalm_codigoExit(); });
    editmon_codigo->setText(h.str("mon_codigo").trimmed());
    mmoConcepto->setText(h.str("tri_concepto"));
    // The currency's exit is not run, so the document shows the rate it was stored with and not
    // the one a new lookup would give.
    editmon_tasa->setText(num::formatear(h.dbl("mon_tasa"), "##0.00"));
    editcuotas->setText(QString::number(h.integer("tri_cantidad_cuotas")));

    sgDetalle->reset(0);
    int r = 0;
    for (const db::Row& l : filas) {
        // A document without lines still brings its header row, with no item in it. Since such a
        // row is skipped, r counts the grid rows separately.
        if (l.isNull("dti_item")) continue;
        if (r >= sgDetalle->rowCount()) sgDetalle->setRowCount(r + 1);
        sgDetalle->setCells(cArtSup, r, l.str("art_codigo_suplidor").trimmed());
        sgDetalle->setCells(cArticulo, r, l.str("art_codigo").trimmed());
        // Marks the article as already accepted, so leaving its cell again keeps the stored margin
        // and cost instead of proposing new ones.
        sgDetalle->setCells(cArticuloClic, r, l.str("art_codigo").trimmed());
        sgDetalle->setCells(cDescripcion, r,
                            l.str("art_descripcion").trimmed() + "  " +
                                l.str("art_referencia").trimmed());
        sgDetalle->setCells(cUnm, r, l.str("unm_codigo").trimmed());
        escribirNumero(cCantidad, r, l.dbl("dti_cantidad"));
        escribirNumero(cBonificada, r, l.dbl("dti_cantidad_bonificada"));
        // The visible cost is the stored gross cost, as typed; the computed unit cost goes to its
        // hidden column further down.
        escribirNumero(cCosto, r, l.dbl("dti_costo_bruto"));
        escribirNumero(cDescuento, r, l.dbl("dti_descuento"));
        escribirNumero(cItbis, r, l.dbl("dti_monto_itbis"));
        escribirNumero(cImporte, r, l.dbl("dti_costo_neto"));
        escribirNumero(cMargen, r, l.dbl("art_markup"));
        escribirNumero(cPrecioActual, r, l.dbl("art_precio_actual"));
        escribirNumero(cPrecioSugerido, r, l.dbl("art_precio_sugerido"));
        // The stored amounts are copied, not computed again, so the totals are those of the saved
        // lines even if the article or its tax has changed since.
        sgDetalle->setCells(cMontoItbis, r, exacto(l.dbl("dti_monto_itbis")));
        sgDetalle->setCells(cCostoUnitario, r, exacto(l.dbl("dti_costo_unitario")));
        sgDetalle->setCells(cBruto, r, exacto(l.dbl("dti_costo_total")));
        sgDetalle->setCells(cMontoDescuento, r, exacto(l.dbl("dti_monto_descuento")));
        sgDetalle->setCells(cIndImpuesto, r, l.str("art_ind_impuesto").trimmed());
        sgDetalle->setCells(cMarkupCosto, r, exacto(l.dbl("art_markup_costo")));
        sgDetalle->setCells(cPorcientoItbis, r, exacto(l.dbl("art_porciento_itbis")));
        ++r;
    }
    sgDetalle->ensureEntryRow();
    calcularTotales();
}

void TFProRecepcionComprasII::btnGrabarClick()
{
    // The totals shown are refreshed from the grid first, so the screen agrees with the lines
    // about to be stored.
    calcularTotales();
    Recepcion r;
    r.tdo_codigo = editTdo_codigo->text().trimmed();
    // A blank number converts to 0, which stands for a new document; the order number below
    // behaves the same way.
    r.numero = edittri_codigo->text().trimmed().toLongLong();
    r.fecha = edittri_fecha->date();
    r.fechaRecepcion = edittri_fecha_recepcion->date();
    r.fechaVence = edittri_fecha_vence->date();
    r.referencia = edittri_referencia->text().trimmed();
    r.ncf = edittri_ncf->text().trimmed();
    r.tdo_codigo_orden = edittdo_codigo_orden->text().trimmed();
    r.ord_codigo = editord_codigo->text().trimmed().toLongLong();
    r.ord_fecha = editord_fecha->date();
    r.sup_codigo = editsup_codigo->text().trimmed();
    r.alm_codigo = editalm_codigo->text().trimmed();
    r.cpa_codigo = editcpa_codigo->text().trimmed();
    r.mon_codigo = editmon_codigo->text().trimmed();
    r.tasa = num::leer(editmon_tasa->text());
    // A blank or zero rate becomes 1, so amounts are not multiplied or divided by zero.
    if (!(r.tasa > 0)) r.tasa = 1;
    r.concepto = mmoConcepto->text();
    // The cast drops decimals: 2.7 instalments become 2.
    r.cuotas = static_cast<int>(num::leer(editcuotas->text()));
    // The typed totals travel with the flag that says whether they matter; GrabarRecepcion
    // receives both along with the lines.
    r.validarTotales = validarTotales_;
    r.subtotalDigitado = num::leer(editSubtotal->text());
    r.itbisDigitado = num::leer(editItbis->text());
    r.aprobadoPor = aprobadoPor();
    for (int row : filasConDatos()) r.lineas << linea(row);
    // When nothing was stored the screen stays as it is, with no success message and no signal.
    if (!GrabarRecepcion(conexion(), r, ls_est == "S")) return;
    // After storing, r holds the number and NCF of the saved document, so both are shown from it
    // and a second save refers to the same number.
    edittri_codigo->setText(QString::number(r.numero));
    edittri_ncf->setText(r.ncf);
    // A due date left blank is shown as the reception date, that is, payable on receipt.
    if (!r.fechaVence.isValid()) edittri_fecha_vence->setDate(r.fechaRecepcion);
    ui::informar("Proceso terminado satisfactoriamente.");
    // Sent last, when the fields already show the stored number.
    Q_EMIT documentoGrabado(r.numero);
}
