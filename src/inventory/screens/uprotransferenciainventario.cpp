/*
 * Runs the screen that moves stock from a warehouse of this location to one of another location,
 * under an exit type and a matching entry type. Lines are typed, or pulled from a purchase or a
 * requisition, and a stored transfer can be reloaded by type and number. A typed quantity is
 * checked against the origin warehouse and priced from it, so the origin must be set first. The id
 * of a pulled requisition is held in aRequisicionid until saving. Saving verifies the header
 * before it gathers the lines, and printing works from the stored rows, not from the screen.
 */
#include "inventory/screens/uprotransferenciainventario.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/lookups/busquedas.h"
#include "core/screens/busquedasedit.h"
#include "core/screens/consultas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/documents/existencias.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/articulos_reglas.h"
#include "inventory/screens/framerequisiciones.h"
#include "inventory/motorexistencias.h"
#include "inventory/reports/reporteajustes.h"
#include "platform/report/report.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

namespace {

// Fills a list with the company's codes and names, in the order the database gives them. A
// database without the table leaves the list empty.
void llenarLista(ui::CodeCombo* lista, const QString& sql)
{
    lista->clear();
    try {
        // The statement passed in must name its columns codigo and nombre and contain the
        // parameter :cia; both callers do this with aliases.
        db::Query q(Conexion(), sql);
        q.bind("cia", gs_cia_codigo).open();
        for (const db::Row& r : q.rows()) lista->addEntry(r.str("codigo").trimmed(), r.str("nombre"));
    } catch (const db::Error& e) {
        qWarning("Lista de la transferencia no disponible: %s", qPrintable(e.text()));
    }
    // Adding entries may select one, so the selection is removed and the user has to choose.
    lista->setCurrentIndex(-1);
}

}  // namespace

TFProTransferenciaInventario::TFProTransferenciaInventario(QWidget* parent)
    : TFormaDocumento("FProTransferenciaInventario", "Transferencias de Inventario", parent)
{
    construir();
    // The default types must be read before limpiar runs below, because limpiar copies them into
    // the two type edits. With no parameters for the module they keep their initial values.
    const db::Row par = AbrirParametrosModulo("INV");
    if (!par.isEmpty()) {
        aTdoEntrada = par.str("tdo_entrada_transferencia").trimmed();
        aTdoSalida = par.str("tdo_salida_transferencia").trimmed();
    }
    // A printing failure is shown here as a message, so it does not escape from the button's
    // click.
    presentar = [this](report::Report& r) {
        try {
            r.print(this);
        } catch (const report::Error& e) {
            ui::mostrarError(e.text());
        }
    };
    llenarLista(cbchofer, "select cho_codigo as codigo, cho_nombres as nombre from choferes"
                          " where cia_codigo = :cia");
    llenarLista(cbTransporte, "select mtr_codigo as codigo, mtr_descripcion as nombre"
                              " from medios_transporte where cia_codigo = :cia");
    // Looked up once per screen and kept as "S" or "N"; edittri_codigoExit uses it to decide
    // whether a printed transfer may be changed.
    ls_mod_imp = PuedeModificarImpreso(Conexion(), gs_usr_codigo) ? "S" : "N";
    limpiar();
    connect(this, &ui::ChildWindow::closing, this, [] { gs_forma_activa.clear(); });
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
    resize(860, 560);
    Framerequisicionesinventario1 = new TFramerequisicionesinventario(this);
    Framerequisicionesinventario1->hide();
    connect(Framerequisicionesinventario1, &TFramerequisicionesinventario::elegida, this,
            [this](const db::Row& r) {
                ui::guarded([&] { Framerequisicionesinventario1DBAdvGrid1DblClick(r); });
            });
    connect(btnfiltrar, &QPushButton::clicked, this, [this] { btnfiltrarClick(); });
}

TFProTransferenciaInventario::~TFProTransferenciaInventario()
{
    // The exit handlers hold this pointer and must be gone before the screen is.
    ui::dropExitHandlers(this);
}

void TFProTransferenciaInventario::construir()
{
    ui::Fields f(cabecera());
    agregarTipoNumero(f, "Tipo Documento", "Número", "edittri_codigo");
    edittri_codigo = editNumero;
    edittri_fecha = f.date("Fecha", "edittri_fecha");
    edittri_referencia = f.edit("Referencia", "edittri_referencia", {.maxLength = 20});
    edittri_concepto = f.edit("Concepto", "edittri_concepto", {.maxLength = 200});
    editalm_codigo = f.edit("Almacén Origen", "editalm_codigo", {.lookup = true, .upper = true, .width = 60});
    editalm_descripcion = f.beside("editalm_descripcion", {.readOnly = true, .width = 250});
    edidloc_codigo = f.edit("Localidad Destino", "edidloc_codigo", {.lookup = true, .upper = true, .width = 60});
    editloc_descripcion = f.beside("editloc_descripcion", {.readOnly = true, .width = 250});
    editalm_codigo_destino = f.edit("Almacén Destino", "editalm_codigo_destino",
                                    {.lookup = true, .upper = true, .width = 60});
    editalm_descripcion_destino = f.beside("editalm_descripcion_destino", {.readOnly = true, .width = 250});
    edittdo_codigo_entrada = f.edit("Tipo Entrada", "edittdo_codigo_entrada",
                                    {.lookup = true, .upper = true, .width = 60});
    edittdo_descripcion_entrada = f.beside("edittdo_descripcion_entrada", {.readOnly = true, .width = 250});
    edictdo_codigo = f.edit("Documento Origen", "edictdo_codigo", {.lookup = true, .upper = true, .width = 60});
    edictdo_descripcion = f.beside("edictdo_descripcion", {.readOnly = true, .width = 250});
    editnumero_compra = f.edit("Número Origen", "editnumero_compra", {.width = 90});
    btnfiltrar = new QPushButton("...", cabecera());
    btnfiltrar->setObjectName("btnfiltrar");
    btnfiltrar->setToolTip("Buscar requisiciones");
    f.add(btnfiltrar);
    cbTransporte = f.combo("Transporte", "cbTransporte", {});
    cbchofer = f.combo("Chofer", "cbchofer", {});

    ui::onExit(edittri_fecha, [this] { edittri_fechaExit(); });
    ui::onExit(editalm_codigo, [this] { editalm_codigoExit(); });
    ui::onExit(edidloc_codigo, [this] { edidloc_codigoExit(); });
    ui::onExit(editalm_codigo_destino, [this] { editalm_codigo_destinoExit(); });
    ui::onExit(edittdo_codigo_entrada, [this] { edittdo_codigo_entradaExit(); });
    ui::onExit(edictdo_codigo, [this] { edictdo_codigoExit(); });
    ui::onExit(editnumero_compra, [this] { editnumero_compraExit(); });

    using C = ColumnaDocumento;
    // The column constants such as cCodigo, cCantidad and cUnm index this list, so its order and
    // theirs must change together.
    definirColumnas({{"Código", C::Codigo, 90, {}, false, "art_codigo"},
                     {"Descripción", C::Texto, 260, {}, true},
                     {"Referencia", C::Texto, 100, {}, true},
                     {"Cantidad", C::Cantidad, 80},
                     {"Costo", C::Monto, 100, report::kMascaraMonto, true},
                     {"Total", C::Monto, 110, report::kMascaraMonto, true},
                     {"UNM", C::Texto, -1, {}, true}});
    // Costo, Total and UNM are left out because the user does not type them: cantidadExit computes
    // the first two, and the unit arrives with lines loaded by llenarGrid.
    sgDetalle->setEnterColumns({cCodigo, cDescripcion, cReferencia, cCantidad});
    sgDetalle->onRowDone = [this](int row) { return filaTerminada(row); };
}

void TFProTransferenciaInventario::FormActivate()
{
    // The shared type lookup offers transfer types only while this screen is the active one.
    gs_forma_activa = "FProTransferenciaInventario";
    edittri_fecha->setDate(QDate::currentDate());
    // limpiar writes only codes into the edits. The descriptions, the tooltip and the state of the
    // Save button come from the exit methods, so they are run by hand. Each has its own guard so
    // that a rejected field does not keep the next from being checked.
    ui::guarded([this] { editTdo_codigoExit(); });
    ui::guarded([this] { edittdo_codigo_entradaExit(); });
    if (!editalm_codigo->text().trimmed().isEmpty()) ui::guarded([this] { editalm_codigoExit(); });
}

void TFProTransferenciaInventario::limpiar()
{
    TFormaDocumento::limpiar();
    // The link to a pulled requisition must be dropped with the rest, or the next transfer would
    // be saved as coming from it.
    aRequisicionid = 0;
    editTdo_codigo->setText(aTdoSalida);
    edittdo_codigo_entrada->setText(aTdoEntrada);
    editalm_codigo->setText(gs_alm_default);
    cbTransporte->setCurrentIndex(-1);
    cbchofer->setCurrentIndex(-1);
    edittri_fecha->setDate(QDate::currentDate());
}

void TFProTransferenciaInventario::btnLimpiarClick()
{
    // Restores the defaults and then repeats the lookups that fill in their descriptions. The
    // focus is set last because a rejected default may have moved it.
    limpiar();
    ui::guarded([this] { editTdo_codigoExit(); });
    ui::guarded([this] { edittdo_codigo_entradaExit(); });
    ui::guarded([this] { editalm_codigoExit(); });
    editTdo_codigo->setFocus();
}

// ---- Header fields ----

void TFProTransferenciaInventario::editTdo_codigoExit()
{
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        editdocumento->clear();
        return;
    }
    db::Row tipo;
    editdocumento->setText(BuscarTipoDocumentoEdit(editTdo_codigo, &tipo));
    if (tipo.isEmpty()) return;
    // The tooltip keeps tdo_afecta_costo for btnImprimirClick, which passes it to the report as a
    // yes or no.
    editTdo_codigo->setToolTip(tipo.str("tdo_afecta_costo").trimmed());
    if (tipo.str("tdo_tipo").trimmed() != "TR")
        EnfocarYRechazar(editTdo_codigo, "Este documento no es de tipo transferencia.");
    // A transfer type of the entry side is not rejected, so its documents can still be looked up,
    // but Save is switched off while it is selected.
    if (tipo.str("tdo_entrada_salida").trimmed() != "S") {
        btnGrabar->setEnabled(false);
        ui::informar("Este documento debe ser de salida, por tanto no puede ser modificado");
        return;
    }
    // Undoes the switch-off above once a valid exit type is entered.
    btnGrabar->setEnabled(true);
}

void TFProTransferenciaInventario::edittdo_codigo_entradaExit()
{
    if (edittdo_codigo_entrada->text().trimmed().isEmpty()) {
        edittdo_descripcion_entrada->clear();
        return;
    }
    db::Row tipo;
    edittdo_descripcion_entrada->setText(BuscarTipoDocumentoEdit(edittdo_codigo_entrada, &tipo));
    if (tipo.isEmpty()) return;
    if (tipo.str("tdo_tipo").trimmed() != "TR")
        EnfocarYRechazar(edittdo_codigo_entrada, "Este documento no es de tipo transferencia.");
    // The direction is strict on this side: a transfer type that is not "E" is rejected, whereas
    // editTdo_codigoExit merely disables saving for the wrong direction.
    if (tipo.str("tdo_entrada_salida").trimmed() != "E")
        EnfocarYRechazar(edittdo_codigo_entrada, "Este documento debe ser de Entrada.");
}

void TFProTransferenciaInventario::edictdo_codigoExit()
{
    edictdo_descripcion->clear();
    if (edictdo_codigo->text().trimmed().isEmpty()) return;
    db::Row tipo;
    edictdo_descripcion->setText(BuscarTipoDocumentoEdit(edictdo_codigo, &tipo));
    // The tooltip carries tdo_tipo to editnumero_compraExit, which uses it to choose between a
    // purchase and a requisition. An unknown type leaves it empty.
    edictdo_codigo->setToolTip(tipo.isEmpty() ? QString() : tipo.str("tdo_tipo").trimmed());
}

void TFProTransferenciaInventario::editalm_codigoExit()
{
    if (editalm_codigo->text().trimmed().isEmpty()) return;
    editalm_descripcion->setText(BuscarAlmacenEdit(editalm_codigo, true));
    // Finding the warehouse is not enough: goods may leave only from one that is valid for the
    // current location. The description is already on screen when this check refuses it.
    if (!ValidarAlmacenLocalidad(editalm_codigo->text().trimmed(), gs_loc_codigo))
        EnfocarYRechazar(editalm_codigo, "Este almacén no es válido para la localidad actual.");
}

void TFProTransferenciaInventario::edidloc_codigoExit()
{
    editloc_descripcion->clear();
    const QString loc = edidloc_codigo->text().trimmed();
    if (loc.isEmpty()) return;
    // The destination is another location: the user's location access does not apply.
    gb_validar_acceso = false;
    editloc_descripcion->setText(BuscarLocalidad(loc, true));
    gb_validar_acceso = true;
    // The default warehouse is proposed only for a new transfer. With a number on screen,
    // edittri_codigoExit is loading a stored one, whose own destination must not be replaced.
    if (!edittri_codigo->text().trimmed().isEmpty()) return;
    const QString defecto = AlmacenDefaultLocalidad(Conexion(), loc);
    // A default equal to the origin is not proposed, because the check called below would reject
    // it at once.
    if (!defecto.isEmpty() && defecto != editalm_codigo->text().trimmed()) {
        editalm_codigo_destino->setText(defecto);
        editalm_codigo_destinoExit();
    }
}

void TFProTransferenciaInventario::editalm_codigo_destinoExit()
{
    editalm_descripcion_destino->clear();
    const QString alm = editalm_codigo_destino->text().trimmed();
    if (alm.isEmpty()) return;
    // Tested before any lookup, since a transfer within one warehouse would move nothing.
    if (alm == editalm_codigo->text().trimmed())
        EnfocarYRechazar(editalm_codigo_destino, "Este almacén debe ser diferente al almacén origen.");
    editalm_descripcion_destino->setText(BuscarAlmacenEdit(editalm_codigo_destino, false));
    // An empty message means the destination is accepted. The check takes the destination location
    // as well, so that field should be filled before this one.
    const QString mensaje =
        VerificarAlmacenDestino(editalm_codigo->text(), alm, edidloc_codigo->text());
    if (!mensaje.isEmpty()) EnfocarYRechazar(editalm_codigo_destino, mensaje);
}

void TFProTransferenciaInventario::edittri_fechaExit()
{
    // A blank date may be left behind here; the check made when saving deals with it.
    if (!edittri_fecha->isBlank() && !edittri_fecha->date().isValid())
        EnfocarYRechazar(edittri_fecha, "Fecha no válida.");
}

// ---- Grid ----

bool TFProTransferenciaInventario::celdaExit(int col, int row)
{
    switch (col) {
    case cCodigo:
        return articuloExit(row);
    case cCantidad:
        return cantidadExit(row);
    default:
        return true;
    }
}

bool TFProTransferenciaInventario::articuloExit(int row)
{
    const QString codigo = sgDetalle->cells(cCodigo, row).trimmed();
    if (codigo.isEmpty()) return true;
    db::Row art = LeerArticulo(Conexion(), codigo);
    if (art.isEmpty()) {
        // An unknown code becomes the search text, handed over in shared globals. The choice is
        // expected in the same cell when the search returns, so the product is read again from
        // there. If that also fails, the result is false with no further message.
        gs_texto_buscar = codigo;
        gs_campo_grid = "art_codigo";
        ConsultarControlActivo(sgDetalle);
        gs_texto_buscar.clear();
        art = LeerArticulo(Conexion(), sgDetalle->cells(cCodigo, row).trimmed());
        if (art.isEmpty()) return false;
    }
    if (art.str("art_controla_existencia").trimmed() != "S")
        throw Rechazo("Este articulo o producto no controla existencia.");
    if (art.str("art_estado").trimmed() != "A") {
        // The cell is emptied before the rejection so that a product in another state does not
        // remain in the row.
        sgDetalle->setCells(cCodigo, row, QString());
        throw Rechazo("STOP!!! Este artículo no puede ser usado debido a su STATUS.");
    }
    // The reference is joined to the description with two spaces: "Tornillo" and "R-10" give
    // "Tornillo  R-10". The reference also has its own column.
    sgDetalle->setCells(cDescripcion, row,
                        art.str("art_descripcion").trimmed() + "  " + art.str("art_referencia").trimmed());
    sgDetalle->setCells(cReferencia, row, art.str("art_referencia"));
    return true;
}

bool TFProTransferenciaInventario::cantidadExit(int row)
{
    const QString codigo = sgDetalle->cells(cCodigo, row).trimmed();
    const double cantidad = numero(cCantidad, row);
    // Zero and negative quantities are not refused at this point; filaTerminada does that when the
    // row is finished.
    if (codigo.isEmpty() || cantidad < 0) return true;
    const std::optional<db::Row> stock =
        LeerArticuloAlmacen(Conexion(), codigo, editalm_codigo->text().trimmed());
    // No record for this product in the origin warehouse means there is neither stock to compare
    // nor a cost to take.
    if (!stock) {
        sgDetalle->setCurrentCell(row, cCantidad);
        throw Rechazo("Artículo no encontrado en el almacén origen.");
    }
    // The stock is counted in base units; a line in boxes needs the units they hold.
    const db::Row art = LeerArticulo(Conexion(), codigo);
    // The factor turns the line's unit into the product's base unit. With boxes of 12, a quantity
    // of 3 needs 36 units, so a stock of 30 refuses it and one of 40 accepts it. The margin of
    // 1e-9 lets through a quantity that equals the stock despite floating-point error.
    const double factor = FactorConversionLinea(Conexion(), sgDetalle->cells(cUnm, row),
                                                art.str("unm_codigo"));
    if (cantidad * factor > stock->dbl("ara_existencia") + 1e-9) {
        sgDetalle->setCurrentCell(row, cCantidad);
        throw Rechazo("La existencia es menor a esta cantidad.");
    }
    // The warehouse cost is per base unit, so it is scaled to the line's unit: 2.50 a unit with
    // boxes of 12 is 30.00 a box, and 3 boxes total 90.00.
    const double costo = CostoSegunMetodo(*stock) * factor;
    escribirNumero(cCosto, row, costo);
    escribirNumero(cTotal, row, num::redondearMonto(cantidad * costo));
    return true;
}

// Called by the grid through onRowDone; a throw here means the row is not complete.
bool TFProTransferenciaInventario::filaTerminada(int row)
{
    if (sgDetalle->cells(cCodigo, row).trimmed().isEmpty())
        throw Rechazo("Debe especificar un articulo");
    if (!(numero(cCantidad, row) > 0)) throw Rechazo("Debe especificar una cantidad.");
    return true;
}

// Replaces the whole detail, so callers must be sure that nothing typed is lost. Purchases,
// requisitions and stored transfers all come through here, and the cost and amount are those of
// the line itself, not figures worked out again from the warehouse.
void TFProTransferenciaInventario::llenarGrid(const QList<LineaTransferencia>& lineas)
{
    sgDetalle->reset(0);
    int r = 0;
    for (const LineaTransferencia& l : lineas) {
        if (r >= sgDetalle->rowCount()) sgDetalle->setRowCount(r + 1);
        sgDetalle->setCells(cCodigo, r, l.art_codigo);
        sgDetalle->setCells(cDescripcion, r, l.art_descripcion);
        sgDetalle->setCells(cReferencia, r, l.art_referencia);
        sgDetalle->setCells(cCantidad, r, num::formatearCantidad(l.cantidad));
        escribirNumero(cCosto, r, l.costo);
        escribirNumero(cTotal, r, l.importe());
        sgDetalle->setCells(cUnm, r, l.unm_codigo);
        ++r;
    }
    sgDetalle->ensureEntryRow();
}

// ---- Reference documents ----

void TFProTransferenciaInventario::editnumero_compraExit()
{
    const QString texto = editnumero_compra->text().trimmed();
    if (texto.isEmpty()) return;
    // Loading a document replaces the detail, so lines already entered have to be removed by the
    // user first.
    if (!filasConDatos().isEmpty()) {
        editnumero_compra->setFocus();
        ui::informar("Antes de continuar, el detalle debe esta en blanco.");
        return;
    }
    // Only "CO" leads to a purchase. Any other type, or none, is searched as a requisition of the
    // current company and location.
    if (edictdo_codigo->toolTip() == "CO")
        GetCompra(edictdo_codigo->text().trimmed(), texto.toLongLong());
    else
        GetRequisicion(gs_cia_codigo, gs_loc_codigo, texto.toLongLong(),
                       edictdo_codigo->text().trimmed());
}

void TFProTransferenciaInventario::GetCompra(const QString& tdo, qint64 numero)
{
    const QList<LineaTransferencia> lineas = LineasCompraTransferencia(Conexion(), tdo, numero);
    // The grid is left untouched when there are no lines to bring.
    if (lineas.isEmpty()) {
        editnumero_compra->setFocus();
        ui::informar("Compra no encontrada o no está actualizada. Por favor, verifique y trate "
                     "nuevamente.");
        return;
    }
    llenarGrid(lineas);
}

void TFProTransferenciaInventario::GetRequisicion(const QString& cia, const QString& loc,
                                                  qint64 numero, const QString& tdo)
{
    const RequisicionTransferencia r = LineasRequisicionTransferencia(
        Conexion(), cia, loc, tdo, numero, editalm_codigo->text());
    // A message means the requisition cannot be used, and neither the grid nor aRequisicionid
    // changes. The origin warehouse takes part in the search, so the focus goes there if it is
    // blank.
    if (!r.mensaje.isEmpty()) {
        editnumero_compra->clear();
        ui::informar(r.mensaje);
        if (editalm_codigo->text().trimmed().isEmpty()) editalm_codigo->setFocus();
        return;
    }
    // Kept until btnGrabarClick copies it into the transfer, which ties the saved document to this
    // requisition.
    aRequisicionid = r.requisicionid;
    llenarGrid(r.lineas);
}

void TFProTransferenciaInventario::btnfiltrarClick()
{
    Framerequisicionesinventario1->mostrar();
}

void TFProTransferenciaInventario::Framerequisicionesinventario1btncerrarClick()
{
    Framerequisicionesinventario1->btncerrarClick();
}

// Takes the requisition chosen in the search list. The origin warehouse is written before
// GetRequisicion, which reads it from the edit. Company and location come from the chosen row, so
// it may belong to another location, unlike a number typed by hand.
void TFProTransferenciaInventario::Framerequisicionesinventario1DBAdvGrid1DblClick(const db::Row& req)
{
    Framerequisicionesinventario1btncerrarClick();
    edictdo_codigo->setText(req.str("tdo_codigo").trimmed());
    ui::guarded([this] { edictdo_codigoExit(); });
    editnumero_compra->setText(QString::number(req.integer("rem_codigo")));
    editalm_codigo->setText(req.str("alm_codigo").trimmed());
    ui::guarded([this] { editalm_codigoExit(); });
    // Only the grid is rebuilt: the header fields stay as typed.
    GetRequisicion(req.str("cia_codigo").trimmed(), req.str("loc_codigo").trimmed(),
                   req.integer("rem_codigo"), req.str("tdo_codigo").trimmed());
}

// ---- Stored document ----

void TFProTransferenciaInventario::edittri_codigoExit()
{
    const QString texto = edittri_codigo->text().trimmed();
    // Without a number this is a new transfer, so Save is made available again in case an earlier
    // document had disabled it.
    if (texto.isEmpty()) {
        btnGrabar->setEnabled(true);
        return;
    }
    const QList<db::Row> filas =
        LeerTransaccionInventario(Conexion(), editTdo_codigo->text().trimmed(), texto.toLongLong());
    // Everything below reads filas.first(), so an empty result must not get past this rejection.
    if (filas.isEmpty()) EnfocarYRechazar(edittri_codigo, kTransaccionNoEncontrada);
    const db::Row& h = filas.first();
    // The stored state is applied only if the document is still open to change: a printed transfer
    // depends on the right read into ls_mod_imp.
    if (permitirModificarImpreso(h.str("tri_ind_impresa").trimmed() == "S", ls_mod_imp == "S"))
        aplicarEstado(h.str("tri_estado"));

    edittri_fecha->setDate(h.date("tri_fecha"));
    edittri_referencia->setText(h.str("tri_referencia"));
    edittri_concepto->setText(h.str("tri_concepto"));
    editalm_codigo->setText(h.str("alm_codigo").trimmed());
    ui::guarded([this] { editalm_codigoExit(); });
    // Both destination codes are written before either is checked, because the warehouse is
    // verified against the location. The checks are guarded so that a stored value no longer
    // accepted does not stop the rest from loading.
    editalm_codigo_destino->setText(h.str("alm_destino").trimmed());
    edidloc_codigo->setText(h.str("loc_destino").trimmed());
    ui::guarded([this] { edidloc_codigoExit(); });
    ui::guarded([this] { editalm_codigo_destinoExit(); });
    edittdo_codigo_entrada->setText(h.str("tdo_codigo_entrada").trimmed());
    ui::guarded([this] { edittdo_codigo_entradaExit(); });
    edictdo_codigo->setText(h.str("tdo_codigo_origen").trimmed());
    ui::guarded([this] { edictdo_codigoExit(); });
    // A stored zero means no source document and is shown as blank; saving turns the blank back
    // into 0.
    editnumero_compra->setText(h.integer("tri_codigo_origen") > 0
                                   ? QString::number(h.integer("tri_codigo_origen"))
                                   : QString());
    aRequisicionid = h.integer("requisicionid");

    QList<LineaTransferencia> lineas;
    for (const db::Row& l : filas) {
        // A row without an item brings only the header, so a transfer with no lines still loads
        // with an empty detail.
        if (l.isNull("dti_item")) continue;
        lineas << LineaTransferencia{l.str("art_codigo").trimmed(), l.str("art_descripcion"),
                                     l.str("art_referencia"), l.dbl("dti_cantidad"),
                                     l.dbl("dti_costo_unitario"), l.str("unm_codigo").trimmed()};
    }
    llenarGrid(lineas);
}

void TFProTransferenciaInventario::btnGrabarClick()
{
    // The header is verified before the lines are collected, so VerificarTransferencia receives a
    // transfer whose line list is still empty.
    Transferencia t;
    t.tdo_codigo = editTdo_codigo->text().trimmed();
    t.numero = edittri_codigo->text().trimmed().toLongLong();
    t.fecha = edittri_fecha->date();
    t.referencia = edittri_referencia->text();
    t.concepto = edittri_concepto->text();
    t.alm_codigo = editalm_codigo->text().trimmed();
    t.loc_destino = edidloc_codigo->text().trimmed();
    t.alm_destino = editalm_codigo_destino->text().trimmed();
    t.tdo_codigo_entrada = edittdo_codigo_entrada->text().trimmed();
    t.tdo_codigo_origen = edictdo_codigo->text().trimmed();
    t.tri_codigo_origen = editnumero_compra->text().trimmed().toLongLong();
    t.requisicionid = aRequisicionid;
    t.mtr_codigo = cbTransporte->code();
    t.cho_codigo = cbchofer->code();

    const QString falta = VerificarTransferencia(t);
    if (!falta.isEmpty()) {
        // The verification returns only a text, so this chain finds the field to focus by
        // repeating the tests. Its order should follow the order of that check, or the focus and
        // the message would point to different fields. With both warehouses blank, for example,
        // the origin is focused first.
        QWidget* foco = editTdo_codigo;
        if (t.tdo_codigo.isEmpty()) foco = editTdo_codigo;
        else if (t.tdo_codigo_entrada.isEmpty()) foco = edittdo_codigo_entrada;
        else if (!t.fecha.isValid()) foco = edittri_fecha;
        else if (t.alm_codigo.isEmpty()) foco = editalm_codigo;
        else if (t.loc_destino.isEmpty()) foco = edidloc_codigo;
        else if (t.alm_destino.isEmpty()) foco = editalm_codigo_destino;
        else if (t.mtr_codigo.isEmpty()) foco = cbTransporte;
        else foco = cbchofer;
        EnfocarYRechazar(foco, falta);
    }
    // The description and reference are passed empty; the product is identified by its code. The
    // initialiser is positional, so a change in the members of LineaTransferencia must be
    // reflected here.
    for (int r : filasConDatos())
        t.lineas << LineaTransferencia{sgDetalle->cells(cCodigo, r).trimmed(), {}, {},
                                       numero(cCantidad, r), numero(cCosto, r),
                                       sgDetalle->cells(cUnm, r).trimmed()};
    // On a false result the number stays as it was and documentoGrabado is not emitted. Otherwise
    // the number is read from t.
    if (!GrabarTransferencia(Conexion(), t)) return;
    edittri_codigo->setText(QString::number(t.numero));
    ui::informar("Proceso terminado satisfactoriamente.");
    Q_EMIT documentoGrabado(t.numero);
}

void TFProTransferenciaInventario::btnImprimirClick()
{
    const QString tdo = editTdo_codigo->text().trimmed();
    const qint64 numero = edittri_codigo->text().trimmed().toLongLong();
    if (tdo.isEmpty()) {
        ui::informar("Debe especificar un tipo de documento.");
        editTdo_codigo->setFocus();
        return;
    }
    // A blank or unreadable number converts to 0, so this one test covers those cases and negative
    // numbers.
    if (numero <= 0) {
        ui::informar("Debe especificar un número de transacción.");
        edittri_codigo->setFocus();
        return;
    }
    const QList<db::Row> filas = LeerTransferenciaImpresion(Conexion(), tdo, numero);
    if (filas.isEmpty()) {
        ui::informar(kTransaccionNoEncontrada);
        return;
    }
    const db::Row& h = filas.first();
    // A type that demands authorization prints only in state "A"; other types print in any state.
    if (h.flag("tdo_autorizar_imprimir") && h.str("tri_estado").trimmed() != "A") {
        ui::informar("Esta transferencia no puede se impresa porque no ha sido actualizada.");
        return;
    }
    const bool subrayado = !ObtenerTituloReporte(gs_loc_codigo).isEmpty() && gb_loc_indicador_rep;
    // The two names are, in order, the user who posted the transfer and the one printing it now.
    // The type's cost flag arrives through the tooltip set in editTdo_codigoExit.
    std::unique_ptr<report::Report> r = CrearReporteTransferencia(
        filas, subrayado, editTdo_codigo->toolTip() == "S",
        ObtenerNombreUsuario(h.str("usr_codigo_actualiza").trimmed()),
        ObtenerNombreUsuario(gs_usr_codigo));
    r->setPreviewMaximized(true);
    // Sent to a printer, the transfer is marked printed: changing it then needs the right.
    r->onAfterPrint([tdo, numero](report::Device d) {
        // Output to any other device leaves the transfer unmarked. The type and number are
        // captured by value, so the mark goes to the document that was printed even if the edits
        // change meanwhile.
        if (d != report::Device::Printer) return;
        try {
            MarcarTransaccionImpresa(Conexion(), tdo, numero);
        } catch (const db::Error& e) {
            // The paper is already out by now, so a failure to record it is reported and not
            // thrown.
            ui::mostrarError("Error al grabar el estado de la transaccion: " + e.text());
        }
    });
    if (presentar) presentar(*r);
}
