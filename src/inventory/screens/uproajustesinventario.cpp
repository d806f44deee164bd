/*
 * Enters, reloads, saves and prints inventory adjustments, with one class serving both entries and
 * outputs. The flag salida_ sets the direction: it decides which document types are accepted,
 * whether stock is checked and whether transit can apply. Header fields and grid cells are checked
 * as the user leaves them, and a Rechazo is thrown when a value is refused. btnGrabarClick then
 * copies the screen into an AjusteInventario, which GrabarAjusteInventario stores. Printing reads
 * the stored transaction again, so a document has to be saved before it can be printed.
 */
#include "inventory/screens/uproajustesinventario.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/screens/busquedasedit.h"
#include "core/screens/consultas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/documents/existencias.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/context/parametros.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/articulos_reglas.h"
#include "inventory/motorexistencias.h"
#include "inventory/reports/reporteajustes.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

Tfproajustesinventario::Tfproajustesinventario(QWidget* parent)
    : Tfproajustesinventario("FProAjustesInventario", "Entradas de Inventario", false, parent)
{
}

// Differs from the entry screen only in name, title and the true passed as salida_.
Tfprosalidasinventario::Tfprosalidasinventario(QWidget* parent)
    : Tfproajustesinventario("fprosalidasinventario", "Salidas de Inventario", true, parent)
{
}

Tfproajustesinventario::Tfproajustesinventario(const QString& nombreForma, const QString& titulo,
                                               bool salida, QWidget* parent)
    : TFormaDocumento(nombreForma, titulo, parent), salida_(salida)
{
    // The widgets must exist before limpiar writes the defaults into them.
    construir();
    // Read once when the screen opens; edittri_codigoExit uses it to decide on documents already
    // printed.
    ls_mod_imp = PuedeModificarImpreso(Conexion(), gs_usr_codigo) ? "S" : "N";
    const db::Row par = AbrirParametrosModulo("INV");
    // Without a parameter row this stays empty, and btnGrabarClick then treats transit as switched
    // off.
    ls_est = par.isEmpty() ? QString() : par.str("par_ind_es_transito").trimmed();
    limpiar();
    resize(820, 520);
}

void Tfproajustesinventario::construir()
{
    ui::Fields f(cabecera());
    agregarTipoNumero(f, "Tipo Documento", "Número", "edittri_codigo");
    // A second name for the number field that agregarTipoNumero has just created in the base, so
    // this has to follow that call.
    edittri_codigo = editNumero;
    edittri_fecha = f.date("Fecha Ajuste", "edittri_fecha");
    edittri_referencia = f.edit("Referencia", "edittri_referencia", {.maxLength = 20});
    edittri_concepto = f.edit("Concepto", "edittri_concepto", {.maxLength = 200});
    editalm_codigo = f.edit("Almacén", "editalm_codigo", {.lookup = true, .upper = true, .width = 60});
    editalm_descripcion = f.beside("editalm_descripcion", {.readOnly = true, .width = 250});
    editmon_codigo = f.edit("Moneda", "editmon_codigo", {.lookup = true, .upper = true, .width = 60});
    editmon_tasa = f.edit("Tasa", "editmon_tasa", {.lookup = true, .width = 90, .right = true});
    editcdc_codigo = f.edit("Concepto DC", "editcdc_codigo", {.lookup = true, .upper = true, .width = 60});
    editcdc_descripcion = f.beside("editcdc_descripcion", {.readOnly = true, .width = 250});
    editsup_codigo = f.edit("Suplidor", "editsup_codigo", {.lookup = true, .upper = true, .width = 90});
    editsup_nombre = f.beside("editsup_nombre", {.readOnly = true, .width = 250});

    ui::onExit(edittri_fecha, [this] { edittri_fechaExit(); });
    ui::onExit(editalm_codigo, [this] { editalm_codigoExit(); });
    ui::onExit(editmon_codigo, [this] { editmon_codigoExit(); });
    ui::onExit(editcdc_codigo, [this] { editcdc_codigoExit(); });
    ui::onExit(editsup_codigo, [this] { editsup_codigoExit(); });

    using C = ColumnaDocumento;
    // The order must follow the constants cProducto to cExistencia, which the cell handlers use to
    // address the grid.
    definirColumnas({{"Producto", C::Codigo, 90, {}, false, "art_codigo"},
                     {"Descripción del Producto", C::Texto, 260, {}, true},
                     {"UNM", C::Codigo, 50, {}, false, "unm_codigo"},
                     {"Cantidad", C::Cantidad, 80},
                     {"Costo", C::Monto, 100, report::kMascaraMonto},
                     {"Importe", C::Monto, 110, report::kMascaraMonto, true},
                     {"Serial", C::Texto, -1, {}, true},
                     {"Existencia", C::Texto, -1, {}, true}});
    // The amount is not a stop for the Enter key, because cantidadExit and unidadExit calculate
    // it.
    sgDetalle->setEnterColumns({cProducto, cDescripcion, cUnm, cCantidad, cCosto});
    sgDetalle->onRowDone = [this](int row) { return filaTerminada(row); };
}

void Tfproajustesinventario::limpiar()
{
    // The base clears first, so that the defaults below remain: the installation's own currency at
    // a rate of 1.00 and today's date.
    TFormaDocumento::limpiar();
    editmon_codigo->setText(gs_mon_codigo);
    editmon_tasa->setText("1.00");
    edittri_fecha->setDate(QDate::currentDate());
    ls_tdo_autorizar = "N";
}

void Tfproajustesinventario::btnLimpiarClick()
{
    limpiar();
}

// Accepts a type only if the user may use it, its class is "AJ" and its direction suits the
// screen. Each refusal returns the focus to the field before throwing.
void Tfproajustesinventario::editTdo_codigoExit()
{
    // Reset before the checks, so a refused type cannot keep the authorisation value of the one
    // accepted before.
    ls_tdo_autorizar = "N";
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        editdocumento->clear();
        return;
    }
    db::Row tipo;
    editdocumento->setText(BuscarTipoDocumentoEdit(editTdo_codigo, &tipo));
    if (!ValidarTipoDocumentoUsuario(editTdo_codigo->text().trimmed(), gs_usr_codigo)) {
        editTdo_codigo->setFocus();
        throw Rechazo("STOP!!! Acceso no permitido. Por favor, revise y trate nuevamente.");
    }
    if (tipo.isEmpty()) return;
    if (tipo.str("tdo_tipo").trimmed() != "AJ") {
        editTdo_codigo->setFocus();
        throw Rechazo("Este documento no es de tipo ajuste.");
    }
    // The entry screen takes types marked "E", the output screen those marked "S".
    const QString direccion = salida_ ? "S" : "E";
    if (tipo.str("tdo_entrada_salida").trimmed() != direccion) {
        editTdo_codigo->setFocus();
        throw Rechazo(salida_ ? "Este documento debe ser de [Salida]"
                              : "Este documento debe ser de [Entrada]");
    }
    // The value is inverted: a type with "S" in tdo_autorizar_imprimir gives "N", meaning not yet
    // authorised, and any other gives "S". btnGrabarClick stores it with the document and
    // crearReporte tests the stored value.
    ls_tdo_autorizar = tipo.str("tdo_autorizar_imprimir").trimmed() == "S" ? "N" : "S";
}

void Tfproajustesinventario::edittri_fechaExit()
{
    // A blank date passes; only text that does not form a date is refused.
    if (!edittri_fecha->isBlank() && !edittri_fecha->date().isValid()) {
        edittri_fecha->setFocus();
        throw Rechazo("Fecha no válida.");
    }
}

void Tfproajustesinventario::editalm_codigoExit()
{
    if (editalm_codigo->text().trimmed().isEmpty()) return;
    editalm_descripcion->setText(BuscarAlmacenEdit(editalm_codigo, true));
    // Knowing the warehouse is not enough: it must also belong to the location the user is working
    // in.
    if (!ValidarAlmacenLocalidad(editalm_codigo->text().trimmed(), gs_loc_codigo)) {
        editalm_codigo->setFocus();
        throw Rechazo("Este almacén no es válido para la localidad actual.");
    }
}

void Tfproajustesinventario::editmon_codigoExit()
{
    const QString mon = editmon_codigo->text().trimmed();
    if (mon.isEmpty()) return;
    db::Query q(Conexion(), "select mon_codigo from monedas where mon_codigo = :m");
    q.bind("m", mon).open();
    if (q.isEmpty()) {
        editmon_codigo->setFocus();
        throw Rechazo("Esta moneda no existe.");
    }
    // The rate converts the chosen currency to the installation's own at the document's date, and
    // it replaces whatever was in the rate field.
    editmon_tasa->setText(
        num::formatearTasa(ObtenerTasaConversion(mon, gs_mon_codigo, edittri_fecha->text())));
}

void Tfproajustesinventario::editcdc_codigoExit()
{
    editcdc_descripcion->clear();
    if (editcdc_codigo->text().trimmed().isEmpty()) return;
    editcdc_descripcion->setText(BuscarConceptoDebitoCredito(editcdc_codigo->text().trimmed()));
}

void Tfproajustesinventario::editsup_codigoExit()
{
    editsup_nombre->clear();
    if (editsup_codigo->text().trimmed().isEmpty()) return;
    editsup_nombre->setText(BuscarSuplidorEdit(editsup_codigo));
    // An empty name is taken as "not found", so the lookup needs no separate result.
    if (editsup_nombre->text().isEmpty()) {
        editsup_codigo->setFocus();
        throw Rechazo("Suplidor no encontrado.");
    }
}

// ---- Grid ----

bool Tfproajustesinventario::celdaExit(int col, int row)
{
    // Quantity and cost share a handler because the amount depends on both. Columns without a case
    // are accepted as they are.
    switch (col) {
    case cProducto:
        return articuloExit(row);
    case cUnm:
        return unidadExit(row);
    case cCantidad:
    case cCosto:
        return cantidadExit(row);
    default:
        return true;
    }
}

// Reads the article, refuses those that cannot be adjusted, then fills in description, unit and
// cost. A blank code is accepted here; filaTerminada refuses it when the row is finished.
bool Tfproajustesinventario::articuloExit(int row)
{
    const QString codigo = sgDetalle->cells(cProducto, row).trimmed();
    if (codigo.isEmpty()) return true;
    db::Row art = LeerArticulo(Conexion(), codigo);
    if (art.isEmpty()) {
        // Not found: the lookup opens with the text typed, and the chosen code is read.
        gs_texto_buscar = codigo;
        gs_campo_grid = "art_codigo";
        // The search text and field name travel in globals, and the choice comes back in the
        // product cell, which is read again below. The text is cleared afterwards so it does not
        // seed a later search. If there is still no article, the method returns false without a
        // message.
        ConsultarControlActivo(sgDetalle);
        gs_texto_buscar.clear();
        art = LeerArticulo(Conexion(), sgDetalle->cells(cProducto, row).trimmed());
        if (art.isEmpty()) return false;
    }
    if (art.str("art_controla_existencia").trimmed() != "S")
        throw Rechazo("Este articulo o producto no controla existencia.");
    // Only state "A" is usable. The code is removed from the cell before the refusal.
    if (art.str("art_estado").trimmed() != "A") {
        sgDetalle->setCells(cProducto, row, QString());
        throw Rechazo("STOP!!! Este artículo no puede ser usado debido a su STATUS.");
    }
    const QString alm = editalm_codigo->text().trimmed();
    db::Row stock;
    if (!alm.isEmpty()) {
        // An output needs an existing stock row in the warehouse. An entry may go on without one,
        // and the row is created further down.
        stock = LeerArticuloAlmacen(Conexion(), art.str("art_codigo"), alm).value_or(db::Row());
        if (stock.isEmpty() && salida_)
            throw Rechazo("Este artículo no existe en el almacén seleccionado.");
    }
    sgDetalle->setCells(cDescripcion, row,
                        art.str("art_descripcion").trimmed() + " " + art.str("art_referencia").trimmed());
    sgDetalle->setCells(cSerial, row, art.str("art_ind_serial"));
    // Holds the article's stock-control flag, not a quantity.
    sgDetalle->setCells(cExistencia, row, art.str("art_controla_existencia"));
    // A unit already in the row is kept; only an empty cell receives the article's base unit.
    if (sgDetalle->cells(cUnm, row).trimmed().isEmpty())
        sgDetalle->setCells(cUnm, row, art.str("unm_codigo"));
    // Without a warehouse there is no stock row to take a cost from, so the cost cell is left
    // alone. The cost offered here is per base unit; unidadExit converts it for another unit.
    if (!alm.isEmpty()) {
        // A first line of the article in the warehouse leaves its empty stock row behind.
        if (stock.isEmpty())
            CrearArticuloAlmacen(Conexion(), alm, art.str("art_codigo"));
        else
            escribirNumero(cCosto, row, CostoSegunMetodo(stock));
    }
    return true;
}

// Checks that the unit exists and can be converted to the article's base unit, then offers the
// cost again for that unit.
bool Tfproajustesinventario::unidadExit(int row)
{
    const QString unm = sgDetalle->cells(cUnm, row).trimmed();
    if (unm.isEmpty()) return true;
    db::Query u(Conexion(), "select unm_codigo from unidades_medidas where unm_codigo = :u");
    u.bind("u", unm).open();
    if (u.isEmpty()) {
        sgDetalle->setCells(cUnm, row, QString());
        throw Rechazo("Unidad de medida no encontrada.");
    }
    const db::Row art = LeerArticulo(Conexion(), sgDetalle->cells(cProducto, row).trimmed());
    const QString base = art.isEmpty() ? QString() : art.str("unm_codigo").trimmed();
    // The base unit needs no conversion row, and an unknown article has no base to compare with,
    // so both skip this check.
    if (!base.isEmpty() && base != unm) {
        db::Query c(Conexion());
        c.sql("select 1 as hay from unidades_medidas_conversion")
            .sql(" where unm_codigo = :u and unm_codigo_base = :b")
            .bind("u", unm)
            .bind("b", base)
            .open();
        if (c.isEmpty()) {
            sgDetalle->setCells(cUnm, row, QString());
            throw Rechazo("Conversion no definida para esta unidad.");
        }
    }
    // The cost offered is the stock's, per base unit: a line typed in another unit is offered
    // what that unit holds of it, or a box of 24 would go out at the cost of one.
    const QString alm = editalm_codigo->text().trimmed();
    if (!alm.isEmpty() && !base.isEmpty()) {
        const auto stock = LeerArticuloAlmacen(Conexion(), art.str("art_codigo"), alm);
        if (stock && !stock->isEmpty()) {
            // With a stock cost of 10.00 and a factor of 24, the line is offered 240.00. This
            // replaces any cost already in the row.
            const double costo =
                num::redondearMonto(CostoSegunMetodo(*stock) * FactorConversion(Conexion(), unm, base));
            escribirNumero(cCosto, row, costo);
            // The amount must follow the new cost at once, since leaving the unit cell does not
            // run cantidadExit: 3 units at 240.00 become 720.00.
            const QString cantidad = sgDetalle->cells(cCantidad, row).trimmed();
            if (!cantidad.isEmpty())
                escribirNumero(cImporte, row, num::redondearMonto(num::leer(cantidad) * costo));
        }
    }
    return true;
}

bool Tfproajustesinventario::cantidadExit(int row)
{
    const QString cantidad = sgDetalle->cells(cCantidad, row).trimmed();
    if (cantidad.isEmpty()) return true;
    // This handler also runs on leaving the cost, so the column is tested to compare stock only
    // when the quantity itself is left.
    if (salida_ && sgDetalle->col() == cCantidad) {
        const db::Row stock = LeerArticuloAlmacen(Conexion(), sgDetalle->cells(cProducto, row),
                                                  editalm_codigo->text())
                                  .value_or(db::Row());
        // The stock is kept in the base unit: the quantity typed is compared in it.
        const db::Row art = LeerArticulo(Conexion(), sgDetalle->cells(cProducto, row).trimmed());
        const QString unm = sgDetalle->cells(cUnm, row).trimmed();
        const QString base = art.isEmpty() ? QString() : art.str("unm_codigo").trimmed();
        // Without a unit or a base the quantity is taken as already in base units.
        const double factor =
            unm.isEmpty() || base.isEmpty() ? 1 : FactorConversion(Conexion(), unm, base);
        // Two boxes of 24 count as 48, so a stock of 40 refuses them and empties the cell. A
        // factor of zero or less is replaced by 1. The comparison needs a stock row; articuloExit
        // already refuses an output without one when a warehouse is given.
        if (!stock.isEmpty() &&
            stock.dbl("ara_existencia") < CantidadEnBase(num::leer(cantidad), factor > 0 ? factor : 1)) {
            sgDetalle->setCells(cCantidad, row, QString());
            throw Rechazo("Cantidad mayor que existencia.");
        }
    }
    // Cost and amount are kept at two decimals as shown; the quantity stays as typed.
    const double costo = num::redondearMonto(numero(cCosto, row));
    // The amount uses the rounded cost, so it agrees with the figures on screen: 3 at 10.456
    // becomes 10.46 and 31.38, not 31.37.
    escribirNumero(cCosto, row, costo);
    escribirNumero(cImporte, row, num::redondearMonto(num::leer(cantidad) * costo));
    return true;
}

// Checks a row as a whole when it is finished; the cell handlers let blanks pass so the user can
// move about freely. Zero and negative quantities are refused as well.
bool Tfproajustesinventario::filaTerminada(int row)
{
    if (sgDetalle->cells(cProducto, row).trimmed().isEmpty())
        throw Rechazo("Debe especificar un producto");
    if (!(numero(cCantidad, row) > 0)) throw Rechazo("Debe especificar una cantidad.");
    return true;
}

// ---- Stored document ----

void Tfproajustesinventario::edittri_codigoExit()
{
    // A blank number stands for a new document, so saving is enabled. Otherwise the stored
    // document replaces header and grid, or the number is refused if nothing is found.
    const QString texto = edittri_codigo->text().trimmed();
    if (texto.isEmpty()) {
        btnGrabar->setEnabled(true);
        return;
    }
    const QList<db::Row> filas =
        LeerTransaccionInventario(Conexion(), editTdo_codigo->text().trimmed(), texto.toLongLong());
    if (filas.isEmpty()) {
        edittri_codigo->setFocus();
        throw Rechazo(kTransaccionNoEncontrada);
    }
    // The header fields are repeated in the rows, so the first row is enough for them; the loop
    // below uses the whole list for the lines.
    const db::Row& h = filas.first();
    // The stored state is applied only if the base agrees to the change, given whether the
    // document was printed and whether this user may modify printed ones.
    if (permitirModificarImpreso(h.str("tri_ind_impresa").trimmed() == "S", ls_mod_imp == "S"))
        aplicarEstado(h.str("tri_estado"));

    edittri_fecha->setDate(h.date("tri_fecha"));
    edittri_referencia->setText(h.str("tri_referencia"));
    edittri_concepto->setText(h.str("tri_concepto"));
    editalm_codigo->setText(h.str("alm_codigo"));
    editmon_codigo->setText(h.str("mon_codigo"));
    editcdc_codigo->setText(h.str("cdc_codigo"));
    editsup_codigo->setText(h.str("sup_codigo"));
    // Each lookup has its own guarded call, so a stored code that is refused today does not keep
    // the rest of the document from loading.
    ui::guarded([this] { editalm_codigoExit(); });
    ui::guarded([this] { editcdc_codigoExit(); });
    ui::guarded([this] { editsup_codigoExit(); });
    // The stored rate is shown. editmon_codigoExit is not called here, because it would replace
    // that rate with one looked up again.
    editmon_tasa->setText(num::formatearTasa(h.dbl("mon_tasa")));
    cargarCabecera(h);

    sgDetalle->reset(0);
    int r = 0;
    for (const db::Row& l : filas) {
        // A row with a null dti_item brings header data but no line. r advances only for real
        // lines, so the grid gets no gaps.
        if (l.isNull("dti_item")) continue;
        if (r >= sgDetalle->rowCount()) sgDetalle->setRowCount(r + 1);
        sgDetalle->setCells(cProducto, r, l.str("art_codigo"));
        sgDetalle->setCells(cDescripcion, r,
                            l.str("art_descripcion").trimmed() + " " + l.str("art_referencia").trimmed());
        sgDetalle->setCells(cUnm, r, l.str("unm_codigo"));
        sgDetalle->setCells(cCantidad, r, num::formatearCantidad(l.dbl("dti_cantidad")));
        // Cost and amount are shown as stored, not calculated again from the current stock cost.
        escribirNumero(cCosto, r, l.dbl("dti_costo_unitario"));
        escribirNumero(cImporte, r, l.dbl("dti_costo_neto"));
        ++r;
    }
    sgDetalle->ensureEntryRow();
}

void Tfproajustesinventario::btnGrabarClick()
{
    // Sets the focus and throws, so the checks below run in order and the first missing value ends
    // the save.
    auto falta = [](QLineEdit* e, const QString& mensaje) {
        e->setFocus();
        throw Rechazo(mensaje);
    };
    if (editTdo_codigo->text().trimmed().isEmpty())
        falta(editTdo_codigo, "Debe especificar un tipo de documento");
    if (editalm_codigo->text().trimmed().isEmpty())
        falta(editalm_codigo, "Debe especificar un almacén");
    if (editmon_codigo->text().trimmed().isEmpty())
        falta(editmon_codigo, "Debe especificar una moneda.");
    // The focus goes to the currency and not to the rate, since leaving the currency looks the
    // rate up again.
    if (!(num::leer(editmon_tasa->text()) > 0))
        falta(editmon_codigo, "Debe especificar una tasa.");
    if (editcdc_codigo->text().trimmed().isEmpty())
        falta(editcdc_codigo, menu::ConPantalla("Debe especificar un Concepto DC",
                                                "TFdefConceptosDebitosCreditos"));

    AjusteInventario a;
    a.tdo_codigo = editTdo_codigo->text().trimmed();
    // A blank number converts to 0, which marks the document as new; the number shown after saving
    // is read back from this same field.
    a.numero = edittri_codigo->text().trimmed().toLongLong();
    a.fecha = edittri_fecha->date();
    a.referencia = edittri_referencia->text();
    a.concepto = edittri_concepto->text();
    a.alm_codigo = editalm_codigo->text().trimmed();
    a.mon_codigo = editmon_codigo->text().trimmed();
    a.tasa = num::leer(editmon_tasa->text());
    a.cdc_codigo = editcdc_codigo->text().trimmed();
    a.sup_codigo = editsup_codigo->text().trimmed();
    a.autorizada = ls_tdo_autorizar;
    a.aprobadoPor = aprobadoPor();
    for (int r : filasConDatos()) {
        // A row without a quantity is not saved.
        if (sgDetalle->cells(cCantidad, r).trimmed().isEmpty() || numero(cCantidad, r) == 0) continue;
        LineaAjuste l;
        l.art_codigo = sgDetalle->cells(cProducto, r).trimmed();
        l.unm_codigo = sgDetalle->cells(cUnm, r).trimmed();
        l.cantidad = numero(cCantidad, r);
        l.costo = numero(cCosto, r);
        l.importe = numero(cImporte, r);
        a.lineas << l;
    }
    // Called once the header and lines are complete, as the last step that can change the document
    // before it is written.
    completarAjuste(a);
    // Transit is requested only for outputs, and only when the module parameter is "S". A false
    // result leaves the screen as it is, with no message here and no signal.
    if (!GrabarAjusteInventario(Conexion(), a, salida_ && ls_est == "S")) return;
    // The number goes on screen before the message and the signal, so whoever receives
    // documentoGrabado finds it already in the field.
    edittri_codigo->setText(QString::number(a.numero));
    ui::informar("Proceso terminado satisfactoriamente.");
    Q_EMIT documentoGrabado(a.numero);
}

// Builds the report from the stored lines, not from the grid, so changes not yet saved do not
// appear on paper.
std::unique_ptr<report::Report> Tfproajustesinventario::crearReporte()
{
    const QString tdo = editTdo_codigo->text().trimmed();
    const QString numero = edittri_codigo->text().trimmed();
    if (tdo.isEmpty()) {
        editTdo_codigo->setFocus();
        throw Rechazo("Debe especificar un tipo de documento.");
    }
    if (numero.isEmpty()) {
        edittri_codigo->setFocus();
        throw Rechazo("Debe especificar un número de transacción.");
    }
    // Both conditions are needed: the location has a report title and its indicator is on.
    const bool subrayado = !ObtenerTituloReporte(gs_loc_codigo).isEmpty() && gb_loc_indicador_rep;
    const QList<db::Row> lineas = LineasImpresionInventario(Conexion(), tdo, numero.toLongLong());
    if (lineas.isEmpty()) throw Rechazo(kTransaccionNoEncontrada);
    const db::Row& h = lineas.first();
    // Refused only when both tests fail: a document with "N" in the indicator still prints if its
    // state is "A", and one with "S" prints in any state.
    if (h.str("tri_ind_autorizada").trimmed() != "S" && h.str("tri_estado").trimmed() != "A") {
        edittri_codigo->setFocus();
        throw Rechazo("Esta Transacción no ha sido autorizada.");
    }
    return CrearReporteAjusteInventario(lineas, subrayado, windowTitle());
}

void Tfproajustesinventario::btnImprimirClick()
{
    // Outside the try block below, so a Rechazo for a missing or unauthorised document goes to the
    // caller and nothing is printed.
    std::unique_ptr<report::Report> r = crearReporte();
    const QString tdo = editTdo_codigo->text().trimmed();
    const qint64 numero = edittri_codigo->text().trimmed().toLongLong();
    // Type and number are captured by value, so the mark goes to the document being printed even
    // if the fields change meanwhile.
    r->onAfterPrint([tdo, numero](report::Device d) {
        // Only output to a real printer marks the transaction as printed; the other devices leave
        // it unchanged.
        if (d != report::Device::Printer) return;
        // The error is dealt with inside the callback because the printing has already taken place
        // and only the mark failed.
        try {
            MarcarTransaccionImpresa(Conexion(), tdo, numero);
        } catch (const db::Error&) {
            ui::mostrarError("Error al grabar el estado de la transaccion.");
        }
    });
    r->setPreviewMaximized(true);
    try {
        r->print(this);
    } catch (const report::Error& e) {
        ui::mostrarError(e.text());
    }
}
