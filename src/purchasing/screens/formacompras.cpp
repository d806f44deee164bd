/*
 * Gives the purchasing screens their shared header, their checks as each field is left, and the
 * passage of stored documents into the grid and back out. An exit handler refuses a value by
 * moving the focus and throwing Rechazo. For orders, leaving the supplier sets two tax flags,
 * condiciones turns them into calculation conditions, and recalcularFila writes the resulting tax
 * and net into the row. ordenDePantalla later collects the header and those displayed amounts into
 * one order. Screens must create the shared edits before calling conectarCabecera.
 */
#include "purchasing/screens/formacompras.h"

#include <QHBoxLayout>
#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/screens/consultas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/documents/existencias.h"
#include "core/context/globals.h"
#include "inventory/articulos_reglas.h"
#include "platform/db/limites.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"

namespace {

// Only the single letter counts, whatever its case or surrounding blanks: " s " is true, while
// "SI" and an empty flag are false.
bool esSCompras(const QString& s)
{
    return s.trimmed().toUpper() == "S";
}

}  // namespace

// ---- Header shared by requests, orders and their authorisation ----

TFormaCompras::TFormaCompras(const QString& nombreForma, const QString& titulo,
                             const ReglasCompras& reglas, QWidget* parent)
    : TFormaDocumento(nombreForma, titulo, parent), reglas_(reglas)
{
}

std::pair<QWidget*, QWidget*> TFormaCompras::columnasCabecera()
{
    // The layout is installed on the header panel itself, and a widget takes only one layout, so
    // this may be called once per screen. The two columns come back without layouts of their own.
    auto* panel = cabecera();
    auto* l = new QHBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    auto* izquierda = new QWidget(panel);
    auto* derecha = new QWidget(panel);
    l->addWidget(izquierda);
    l->addWidget(derecha);
    return {izquierda, derecha};
}

void TFormaCompras::agregarDocumento(ui::Fields& f, const QString& tituloFecha)
{
    agregarTipoNumero(f, "Tipo Documento", "Número", "edittri_codigo");
    // edittri_codigo is a second name for the base's editNumero, not a second widget, and is
    // assigned only after this call has set the fields up. Code using either name acts on the same
    // edit.
    edittri_codigo = editNumero;
    editTdo_codigo->setMaxLength(4);
    edittri_fecha = f.date(tituloFecha, "edittri_fecha");
    edittri_concepto = f.edit("Concepto", "edittri_concepto", {.maxLength = 200});
}

void TFormaCompras::conectarCabecera()
{
    // The edit pointers are read at this moment, so a field created later would not get its
    // handler.
    ui::onExit(edittri_fecha, [this] { edittri_fechaExit(); });
    ui::onExit(editsup_codigo, [this] { editsup_codigoExit(); });
    ui::onExit(editalm_codigo, [this] { editalm_codigoExit(); });
    ui::onExit(edi2tdo_codigo, [this] { edi2tdo_codigoExit(); });
}

// A blank type is accepted with its description cleared. Otherwise the type must exist and its
// tdo_tipo must equal the screen's claseTipo, compared in upper case.
void TFormaCompras::editTdo_codigoExit()
{
    const QString tdo = editTdo_codigo->text().trimmed();
    editdocumento->clear();
    if (tdo.isEmpty()) return;
    db::Row fila;
    editdocumento->setText(BuscarTipoDocumentoEdit(tdo, &fila));
    // Screens that set tipoDesconocidoPasa stop here for an unknown type. On the others it falls
    // into the next test and gets the same refusal as a type of another kind.
    if (fila.isEmpty() && reglas_.tipoDesconocidoPasa) return;
    if (fila.isEmpty() || fila.str("tdo_tipo").trimmed().toUpper() != reglas_.claseTipo) {
        editTdo_codigo->setFocus();
        throw Rechazo(reglas_.mensajeTipo);
    }
}

void TFormaCompras::edittri_fechaExit()
{
    // Only a date that was typed and is invalid is refused; a blank one passes, so a screen that
    // requires a date has to check that itself.
    if (!edittri_fecha->isBlank() && !edittri_fecha->date().isValid()) {
        edittri_fecha->setFocus();
        throw Rechazo(ordenes::kFechaNoValida);
    }
}

// For a nonblank code suplidorLeido runs twice: first with an empty row, which resets the
// conditions, then with the row the lookup filled. An override must therefore accept an empty row
// and must not treat each call as a supplier found.
void TFormaCompras::editsup_codigoExit()
{
    editSuplidor->clear();
    // A supplier that is not found leaves none of the previous one's conditions behind.
    suplidorLeido({});
    const QString sup = editsup_codigo->text().trimmed();
    if (sup.isEmpty()) return;
    db::Row fila;
    editSuplidor->setText(BuscarSuplidorEdit(
        sup, [this] { editsup_codigo->setFocus(); }, &fila));
    suplidorLeido(fila);
}

void TFormaCompras::editalm_codigoExit()
{
    editAlmacen->clear();
    const QString alm = editalm_codigo->text().trimmed();
    if (alm.isEmpty()) return;
    editAlmacen->setText(BuscarAlmacenEdit(alm, reglas_.almacenDeLocalidad,
                                           [this] { editalm_codigo->setFocus(); }));
    // This second check applies only to screens limited to the working location; it refuses a
    // warehouse that ValidarAlmacenLocalidad does not accept for gs_loc_codigo.
    if (reglas_.almacenDeLocalidad && !ValidarAlmacenLocalidad(alm, gs_loc_codigo)) {
        editalm_codigo->setFocus();
        throw Rechazo(ordenes::kAlmacenNoValido);
    }
}

void TFormaCompras::edi2tdo_codigoExit()
{
    const QString tdo = edi2tdo_codigo->text().trimmed();
    if (tdo.isEmpty()) return;
    // The result has two kinds of failure: no value at all is reported as a type not found, while
    // a value that is empty is reported as a type not valid for this reference.
    const auto tipo = ordenes::TipoDeClase(Conexion(), tdo, reglas_.claseReferencia);
    if (!tipo || tipo->isEmpty()) {
        edi2tdo_codigo->setFocus();
        throw Rechazo(tipo ? ordenes::kTipoRefNoValido : ordenes::kTipoRefNoEncontrado);
    }
}

// `leer` runs only for a number above zero that fits the column, so 0 or -5 never reaches the
// database. The list returned is never empty, and callers may take its first row without checking.
QList<db::Row> TFormaCompras::leerPorNumero(QLineEdit* numero, QWidget* foco,
                                            const std::function<QList<db::Row>(qint64)>& leer)
{
    // A number no document column can hold is one that is not there.
    qint64 n = 0;
    const bool ok = db::wholeNumberForColumn({}, QStringLiteral("tri_codigo"),
                                             numero->text().trimmed(), &n);
    const QList<db::Row> filas = ok && n > 0 ? leer(n) : QList<db::Row>();
    if (filas.isEmpty()) {
        foco->setFocus();
        throw Rechazo(ordenes::kNoEncontrada);
    }
    return filas;
}

// The grid row advances only when a line is written, so skipped rows leave no gaps: items 1, null,
// 2 land in grid rows 0 and 1. A document whose only row has a null item ends up with no lines,
// just the entry row.
void TFormaCompras::llenarLineas(const QList<db::Row>& filas, const QString& campoItem,
                                 const std::function<void(const db::Row&, int)>& escribir)
{
    sgDetalle->reset(0);
    int r = 0;
    for (const db::Row& l : filas) {
        if (l.isNull(campoItem)) continue;
        sgDetalle->setRowCount(r + 1);
        escribir(l, r);
        ++r;
    }
    sgDetalle->ensureEntryRow();
}

bool TFormaCompras::leerArticuloCelda(int col, int row, db::Row& art)
{
    // Cleared first so that a blank cell returns true with an empty `art`; callers have to test
    // `art` as well as the result.
    art = {};
    QString codigo = sgDetalle->cells(col, row).trimmed();
    if (codigo.isEmpty()) return true;
    art = LeerArticulo(Conexion(), codigo);
    if (!art.isEmpty()) return true;
    // The lookup takes its search text and field from these globals, so they must be set before it
    // opens. The text is cleared afterwards so the next lookup does not start from this code.
    gs_texto_buscar = codigo;
    gs_campo_grid = "art_codigo";
    ConsultarControlActivo(sgDetalle);
    gs_texto_buscar.clear();
    // The cell is read again because the lookup may have changed it. If nothing was chosen the
    // unknown code is still there, the second read finds no article, and the result is false.
    codigo = sgDetalle->cells(col, row).trimmed();
    art = LeerArticulo(Conexion(), codigo);
    return !art.isEmpty();
}

// The type is checked before the number, so with both blank the user is sent to the type first.
// The rows returned are never empty.
QList<db::Row> TFormaCompras::leerParaImprimir(
    const std::function<QList<db::Row>(const QString&, qint64)>& leer)
{
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        editTdo_codigo->setFocus();
        throw Rechazo(ordenes::kFaltaTipoImprimir);
    }
    const QString texto = edittri_codigo->text().trimmed();
    if (texto.isEmpty()) {
        edittri_codigo->setFocus();
        throw Rechazo(ordenes::kFaltaNumeroImprimir);
    }
    qint64 n = 0;
    const QList<db::Row> filas =
        db::wholeNumberForColumn({}, QStringLiteral("tri_codigo"), texto, &n)
            ? leer(editTdo_codigo->text().trimmed(), n)
            : QList<db::Row>();
    if (filas.isEmpty()) throw Rechazo(ordenes::kNoEncontrada);
    return filas;
}

// ---- Purchase orders ----

TFormaOrdenCompraBase::TFormaOrdenCompraBase(const QString& nombreForma, const QString& titulo,
                                             const ReglasCompras& reglas,
                                             const ColumnasOrden& columnas,
                                             bool sinArticuloGravado, QWidget* parent)
    : TFormaCompras(nombreForma, titulo, reglas, parent),
      col_(columnas),
      sinArticuloGravado_(sinArticuloGravado)
{
}

void TFormaOrdenCompraBase::conectarCabecera()
{
    // This method hides the base's instead of overriding it, so the shared exits are connected
    // only because of this call. The payment condition and reference number edits must also exist
    // by now.
    TFormaCompras::conectarCabecera();
    ui::onExit(editcpa_codigo, [this] { editcpa_codigoExit(); });
    ui::onExit(editord_codigo, [this] { editord_codigoExit(); });
}

void TFormaOrdenCompraBase::agregarSuplidorAlmacenCondicion(ui::Fields& f)
{
    // The length limits of 10, 4 and 4 match the widths the liquidation header gives the supplier,
    // warehouse and payment condition codes.
    editsup_codigo = f.edit("Suplidor", "editsup_codigo",
                            {.lookup = true, .upper = true, .width = 90, .maxLength = 10});
    editSuplidor = f.beside("editSuplidor", {.readOnly = true, .width = 260});
    editalm_codigo = f.edit("Almacén", "editalm_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editAlmacen = f.beside("editAlmacen", {.readOnly = true, .width = 260});
    editcpa_codigo = f.edit("Condición Pago", "editcpa_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editCondicionPago = f.beside("editCondicionPago", {.readOnly = true, .width = 260});
}

void TFormaOrdenCompraBase::suplidorLeido(const db::Row& fila)
{
    if (fila.isEmpty()) {
        limpiarSuplidor();
        return;
    }
    // Anything other than "S" is stored as "N", so a supplier with both flags blank gives "N" and
    // "N". That differs from having no supplier, where limpiarSuplidor leaves "S" and "N".
    ls_ind_itbis = esSCompras(fila.str("sup_ind_itbis")) ? "S" : "N";
    ls_transparentar = esSCompras(fila.str("sup_transparentar_itbis")) ? "S" : "N";
}

void TFormaOrdenCompraBase::limpiarSuplidor()
{
    // Without a supplier, lines are calculated as for one subject to ITBIS whose prices do not
    // include it.
    ls_ind_itbis = "S";
    ls_transparentar = "N";
}

void TFormaOrdenCompraBase::editcpa_codigoExit()
{
    editCondicionPago->clear();
    const QString cpa = editcpa_codigo->text().trimmed();
    if (cpa.isEmpty()) return;
    editCondicionPago->setText(
        BuscarCondicionPagoEdit(cpa, [this] { editcpa_codigo->setFocus(); }));
}

void TFormaOrdenCompraBase::editord_codigoExit()
{
    const QString tdo = edi2tdo_codigo->text().trimmed();
    // The type and the number are both needed to find a request; with either blank the order
    // simply has no request to load.
    if (editord_codigo->text().trimmed().isEmpty() || tdo.isEmpty()) return;
    const QList<db::Row> filas = leerPorNumero(editord_codigo, editord_codigo, [&](qint64 n) {
        return ordenes::LeerSolicitudCotizacion(Conexion(), tdo, n);
    });
    const db::Row& h = filas.first();
    // Checked before any field is written, so a rejected request leaves the header and the grid as
    // they were.
    if (h.str("tri_estado").trimmed().toUpper() == "R") {
        editord_codigo->setFocus();
        throw Rechazo(ordenes::kRechazada);
    }
    edittri_fecha->setDate(h.date("tri_fecha"));
    edittri_concepto->setText(h.str("tri_concepto"));
    editsup_codigo->setText(h.str("sup_codigo").trimmed());
    // Setting the text does not fire the field's exit, so the exit is run by hand to fill the name
    // and the tax flags. It comes before the lines are loaded, so the flags are already this
    // supplier's when solicitudCargada runs.
    ui::guarded([this] { editsup_codigoExit(); });
    editalm_codigo->setText(h.str("alm_codigo").trimmed());
    ui::guarded([this] { editalm_codigoExit(); });
    // Only article, description and quantity are taken from the request. The amounts are left to
    // solicitudCargada, which is called once every line is in place.
    llenarLineas(filas, "dti_item", [this](const db::Row& l, int r) {
        sgDetalle->setCells(col_.articulo, r, l.str("art_codigo").trimmed());
        sgDetalle->setCells(col_.descripcion, r, l.str("art_descripcion").trimmed());
        escribirNumero(col_.cantidad, r, l.dbl("dti_cantidad"));
    });
    solicitudCargada();
}

// Built anew on each call from the current flags and rate. A change of supplier therefore affects
// the next calculation, while rows already shown keep their amounts until recalcularFila runs on
// them.
ordenes::CondicionesOrden TFormaOrdenCompraBase::condiciones() const
{
    ordenes::CondicionesOrden k;
    k.tasaItbis = gr_cia_itbis;
    k.suplidorItbis = ls_ind_itbis == "S";
    k.preciosIncluyen = ls_transparentar == "S";
    k.sinArticuloGravado = sinArticuloGravado_;
    return k;
}

void TFormaOrdenCompraBase::exigirSuplidor()
{
    if (editsup_codigo->text().trimmed().isEmpty()) {
        editsup_codigo->setFocus();
        throw Rechazo(ordenes::kFaltaSuplidor);
    }
}

void TFormaOrdenCompraBase::recalcularFila(int row)
{
    bool vacia = true;
    // The loop relies on the typed columns being contiguous from articulo to descuento. A row with
    // all of them blank is left alone, so the entry row does not fill with zero amounts.
    for (int c = col_.articulo; c <= col_.descuento; ++c)
        if (!sgDetalle->cells(c, row).trimmed().isEmpty()) vacia = false;
    if (vacia) return;
    // A blank quantity or discount stays blank; only a typed one is rewritten with its mask.
    if (!sgDetalle->cells(col_.cantidad, row).trimmed().isEmpty())
        escribirNumero(col_.cantidad, row, numero(col_.cantidad, row));
    if (!sgDetalle->cells(col_.descuento, row).trimmed().isEmpty())
        escribirNumero(col_.descuento, row, numero(col_.descuento, row));
    ordenes::LineaOrden l = linea(row);
    ordenes::CalcularMontosOrden(l, condiciones());
    escribirNumero(col_.itbis, row, l.itbis);
    escribirNumero(col_.importe, row, l.neto);
}

void TFormaOrdenCompraBase::mostrarCabeceraOrden(const db::Row& h)
{
    edittri_fecha->setDate(h.date("tri_fecha"));
    edittri_concepto->setText(h.str("tri_concepto"));
    editsup_codigo->setText(h.str("sup_codigo").trimmed());
    // The exits are run by hand to show the names and set the tax flags of the stored supplier.
    ui::guarded([this] { editsup_codigoExit(); });
    editcpa_codigo->setText(h.str("cpa_codigo").trimmed());
    ui::guarded([this] { editcpa_codigoExit(); });
    editalm_codigo->setText(h.str("alm_codigo").trimmed());
    ui::guarded([this] { editalm_codigoExit(); });
    // The reference is only displayed and its exit is not run, because editord_codigoExit would
    // replace the order's header fields and lines with those of the request.
    edi2tdo_codigo->setText(h.str("tdo_codigo_orden").trimmed());
    // A null number is shown as a blank field, which editord_codigoExit takes as no request.
    editord_codigo->setText(h.isNull("ord_codigo") ? QString() : h.str("ord_codigo").trimmed());
}

ordenes::OrdenCompra TFormaOrdenCompraBase::ordenDePantalla() const
{
    ordenes::OrdenCompra o;
    o.tdo_codigo = editTdo_codigo->text().trimmed();
    // Blank or unreadable text converts to 0, here and for ord_codigo below, so 0 stands for no
    // number in the order returned.
    o.numero = edittri_codigo->text().trimmed().toLongLong();
    o.fecha = edittri_fecha->date();
    o.concepto = edittri_concepto->text();
    o.alm_codigo = editalm_codigo->text().trimmed();
    o.sup_codigo = editsup_codigo->text().trimmed();
    o.cpa_codigo = editcpa_codigo->text().trimmed();
    o.tdo_codigo_orden = edi2tdo_codigo->text().trimmed();
    o.ord_codigo = editord_codigo->text().trimmed().toLongLong();
    // Every grid row is copied, including a blank entry row, so whoever uses the order has to
    // expect empty lines.
    for (int r = 0; r < sgDetalle->rowCount(); ++r) {
        ordenes::LineaOrden l = linea(r);
        // Must run before the two assignments that follow, since it sets the tax and net that they
        // replace with the displayed values.
        ordenes::CalcularMontosOrden(l, condiciones());
        // What the grid shows is what is saved.
        l.itbis = numero(col_.itbis, r);
        l.neto = numero(col_.importe, r);
        o.lineas << l;
    }
    return o;
}
