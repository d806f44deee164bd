/*
 * Loads a stored purchase order so that it can be corrected, authorized, cancelled or printed.
 * Leaving the number field reads the order, decides from its state which buttons stay enabled, and
 * fills the header and lines. Line edits pass through celdaExit, which checks the cell and
 * recalculates the row; some columns carry values the user does not type, such as the net cost and
 * the original line number. Authorizing and cancelling share ejecutarAccion, while saving sends
 * the screen's order and then reloads it. The three actions first need a type, a number and a
 * warehouse.
 */
#include "purchasing/screens/uproautorizacionordenescompra.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "core/lookups/busquedas.h"
#include "core/screens/consultas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/itbis.h"
#include "inventory/articulos_reglas.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/reports/ordenes_impresion.h"
#include "platform/report/format.h"

namespace {

// This differs from the window name given to the base class. It is what gs_forma_activa holds
// while the window is active.
const QString kFormaAutorizacion = QStringLiteral("FProOrdenesCompras");

// Blanks and case are ignored, so " s " counts as authorized; a blank or any other value does not.
bool esSAutorizacion(const QString& s)
{
    return s.trimmed().toUpper() == "S";
}

}  // namespace

// Returns a reference to one function shared by all windows of this class, so assigning to it
// changes how reports are shown everywhere. The default prints with the given widget as parent.
std::function<void(report::Report&, QWidget*)>& TFProAutorizacionOrdenesCompras::mostrarReporte()
{
    static std::function<void(report::Report&, QWidget*)> f = [](report::Report& r, QWidget* w) {
        r.print(w);
    };
    return f;
}

TFProAutorizacionOrdenesCompras::TFProAutorizacionOrdenesCompras(QWidget* parent)
    : TFormaOrdenCompraBase("FProAutorizacionOrdenesCompras",
                            "Autorizacion/Anulación de Ordenes de Compra",
                            {.claseTipo = "OC",
                             .mensajeTipo = ordenes::kNoEsOrdenAutorizacion,
                             .almacenDeLocalidad = false,
                             // Requests are saved with types of kind "SC".
                             .claseReferencia = "SC"},
                            {cArticulo, cDescripcion, cCantidad, cDescuento, cItbis, cImporte},
                            // Here a line without an article carries no ITBIS.
                            false, parent)
{
    const auto [izquierda, derecha] = columnasCabecera();
    ui::Fields f(izquierda);
    agregarDocumento(f, "Fecha Orden");
    edi2tdo_codigo = f.edit("Requisición: Tipo", "edi2tdo_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editord_codigo = f.edit("Número", "editord_codigo", {.width = 90, .right = true});
    f.stretch();

    ui::Fields d(derecha);
    agregarSuplidorAlmacenCondicion(d);
    d.stretch();

    conectarCabecera();

    using C = ColumnaDocumento;
    // Cells are read and written by column constant, so the order of this list must agree with
    // those constants. The four untitled columns at the end carry the taxable flag, the net cost,
    // the typed cost and the original line number.
    definirColumnas({{"Artículo", C::Codigo, 100, {}, false, "art_codigo"},
                     {"Descripción del Artículo", C::Texto, 280, {}, true},
                     {"Cantidad", C::Cantidad, 85, report::kMascaraMonto},
                     {"Unidad", C::Codigo, 60, {}, false, "unm_codigo"},
                     {"Costo Unit.", C::Monto, 100, report::kMascaraCosto},
                     {"Descuento", C::Monto, 80, report::kMascaraMonto},
                     {"Itbis", C::Monto, 90, report::kMascaraMonto, true},
                     {"Importe", C::Monto, 100, report::kMascaraMonto, true},
                     {QString(), C::Texto, -1, {}, true},
                     {QString(), C::Monto, -1, {}, true},
                     {QString(), C::Monto, -1, {}, true},
                     {QString(), C::Texto, -1, {}, true}});
    // Description, ITBIS and amount are left out because the user does not type them.
    sgDetalle->setEnterColumns({cArticulo, cCantidad, cUnidad, cCosto, cDescuento});
    sgDetalle->onRowDone = [this](int row) { return filaTerminada(row); };

    btnGrabar->setText("Grabar Cambios");
    btnAutorizar = agregarBoton("Autorizar Orden", "btnAutorizar");
    btnCancelar = agregarBoton("Cancelar Orden", "btnCancelar");
    connect(btnAutorizar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnAutorizarClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnCancelarClick(); }); });

    connect(this, &ui::ChildWindow::activated, this,
            [this] { ui::guarded([this] { activar(); }); });
    // Without this the global would go on naming this form after the window has closed.
    connect(this, &ui::ChildWindow::closing, this, [] { gs_forma_activa.clear(); });
    edittri_fecha->setDate(QDate::currentDate());
    resize(1000, 600);
}

void TFProAutorizacionOrdenesCompras::activar()
{
    gs_forma_activa = kFormaAutorizacion;
    // Today goes into an empty date only: a loaded order keeps its own.
    if (edittri_fecha->isBlank()) edittri_fecha->setDate(QDate::currentDate());
}

void TFProAutorizacionOrdenesCompras::habilitarAcciones(bool grabar, bool autorizar,
                                                        bool cancelar)
{
    btnGrabar->setEnabled(grabar);
    btnAutorizar->setEnabled(autorizar);
    btnCancelar->setEnabled(cancelar);
}

// ---- Stored order ----

void TFProAutorizacionOrdenesCompras::edittri_codigoExit()
{
    const QString texto = edittri_codigo->text().trimmed();
    if (texto.isEmpty()) return;
    // The order comes as one row per line with the header repeated in each, which is why the first
    // row is enough for the header and the same list fills the grid.
    const QList<db::Row> filas = leerPorNumero(edittri_codigo, edittri_codigo, [this](qint64 n) {
        return ordenes::LeerOrdenCompra(Conexion(), editTdo_codigo->text().trimmed(), n);
    });
    const db::Row& h = filas.first();
    const QString estado = h.str("tri_estado").trimmed().toUpper();
    // Everything starts enabled and each state only takes away. Posted ("A") blocks saving,
    // authorized blocks saving and authorizing, and rejected ("R") blocks all three. An order both
    // posted and authorized shows both messages and keeps only Cancel.
    bool grabar = true, autorizar = true, cancelar = true;
    if (estado == "A") {
        ui::informar(ordenes::kActualizada);
        grabar = false;
    }
    if (esSAutorizacion(h.str("tri_ind_autorizada"))) {
        ui::informar(ordenes::kAutorizada);
        grabar = autorizar = false;
    }
    if (estado == "R") {
        ui::informar(ordenes::kRechazada);
        grabar = autorizar = cancelar = false;
    }
    // In query mode the buttons are left as they are, whatever the state of the order.
    if (!modoConsulta()) habilitarAcciones(grabar, autorizar, cancelar);

    mostrarCabeceraOrden(h);

    llenarLineas(filas, "dti_item", [this](const db::Row& l, int r) {
        sgDetalle->setCells(cArticulo, r, l.str("art_codigo").trimmed());
        // A line whose article is gone shows the description it was saved with.
        sgDetalle->setCells(cDescripcion, r,
                            l.isNull("art_descripcion_articulo")
                                ? l.str("art_descripcion").trimmed()
                                : l.str("art_descripcion_articulo").trimmed());
        escribirNumero(cCantidad, r, l.dbl("dti_cantidad"));
        sgDetalle->setCells(cUnidad, r, l.str("unm_codigo").trimmed());
        escribirNumero(cCosto, r, l.dbl("dti_costo_unitario"));
        escribirNumero(cDescuento, r, l.dbl("dti_descuento"));
        escribirNumero(cItbis, r, l.dbl("dti_monto_itbis"));
        escribirNumero(cImporte, r, l.dbl("dti_costo_neto"));
        // The flag comes from the article. If the article no longer supplies it, the stored tax
        // decides: an ITBIS of 18.00 gives "S", and 0 gives "N".
        sgDetalle->setCells(cGravado, r,
                            l.isNull("art_ind_impuesto")
                                ? QString(l.dbl("dti_monto_itbis") > 0 ? "S" : "N")
                                : l.str("art_ind_impuesto").trimmed().toUpper());
        // Kept with 15 significant digits, since the visible cost cell is formatted by a mask and
        // costoExit later compares the two.
        sgDetalle->setCells(cCostoNeto, r, QString::number(l.dbl("dti_costo_unitario"), 'g', 15));
        // An order stored without a typed cost falls back to its unit cost, so the column holds a
        // usable figure.
        const double digitado = l.dbl("dti_costo_digitado");
        sgDetalle->setCells(cCostoDigitado, r,
                            QString::number(digitado > 0 ? digitado : l.dbl("dti_costo_unitario"),
                                            'g', 15));
        sgDetalle->setCells(cItemOriginal, r, QString::number(l.integer("dti_item")));
    });
}

// ---- Lines ----

ordenes::LineaOrden TFProAutorizacionOrdenesCompras::linea(int row) const
{
    // Gathers one grid row into a LineaOrden. A line added by hand has a blank original number,
    // which toInt turns into 0; loaded lines keep their dti_item.
    auto celda = [&](int c) { return sgDetalle->cells(c, row).trimmed(); };
    ordenes::LineaOrden l;
    l.art_codigo = celda(cArticulo);
    l.art_descripcion = celda(cDescripcion);
    l.unm_codigo = celda(cUnidad);
    l.gravado = celda(cGravado).toUpper();
    l.cantidad = numero(cCantidad, row);
    l.costoUnitario = numero(cCosto, row);
    l.costoDigitado = numero(cCostoDigitado, row);
    // Written as a negation so that NaN is caught along with zero and negative values.
    if (!(l.costoDigitado > 0)) l.costoDigitado = l.costoUnitario;
    l.descuento = numero(cDescuento, row);
    l.itemOriginal = celda(cItemOriginal).toInt();
    return l;
}

// Runs when a cell is left. A supplier is demanded first, whatever the column; then come the
// checks of that column, and the row is recalculated only if they pass. Returning false from the
// article check skips the recalculation.
bool TFProAutorizacionOrdenesCompras::celdaExit(int col, int row)
{
    exigirSuplidor();
    switch (col) {
        case cArticulo:
            if (!articuloExit(row)) return false;
            break;
        case cUnidad:
            ordenes::VerificarUnidadOrden(Conexion(), sgDetalle->cells(cArticulo, row),
                                          sgDetalle->cells(cUnidad, row));
            break;
        case cCosto:
            costoExit(row);
            break;
        default:
            break;
    }
    recalcularFila(row);
    return true;
}

// Three outcomes: a failed lookup returns false and refuses the cell, an empty row returns true
// and leaves the line untouched, and an article found replaces the description and the taxable
// flag.
bool TFProAutorizacionOrdenesCompras::articuloExit(int row)
{
    db::Row art;
    if (!leerArticuloCelda(cArticulo, row, art)) return false;
    if (art.isEmpty()) return true;
    sgDetalle->setCells(cDescripcion, row, art.str("art_descripcion").trimmed());
    sgDetalle->setCells(cGravado, row, art.str("art_ind_impuesto").trimmed().toUpper());
    return true;
}

void TFProAutorizacionOrdenesCompras::costoExit(int row)
{
    // Turns a newly typed cost into the net unit cost. A blank or zero cost is left alone here and
    // is refused later by filaTerminada.
    const double mostrado = numero(cCosto, row);
    if (!(mostrado > 0)) return;
    // Leaving the cell again without retyping it keeps the net cost already derived.
    if (num::redondear(mostrado, 4) == num::redondear(numero(cCostoNeto, row), 4)) return;
    ordenes::LineaOrden l = linea(row);
    l.costoDigitado = mostrado;
    ordenes::CalcularLineaOrden(l, condiciones());
    // Both figures must be stored for the next exit. If a typed 118 became a net 100, the cell
    // shows 100 and cCostoNeto holds 100, so leaving it again matches to four decimals and returns
    // early. Without that, 100 would be taken as a new typed cost and reduced again.
    sgDetalle->setCells(cCostoDigitado, row, QString::number(mostrado, 'g', 15));
    sgDetalle->setCells(cCostoNeto, row, QString::number(l.costoUnitario, 'g', 15));
    escribirNumero(cCosto, row, l.costoUnitario);
}

// A row needs an article, a quantity above zero and a cost above zero, checked in that order.
// Failure is a Rechazo with its own message, not a false result.
bool TFProAutorizacionOrdenesCompras::filaTerminada(int row)
{
    if (sgDetalle->cells(cArticulo, row).trimmed().isEmpty())
        throw Rechazo(ordenes::kFaltaArticulo);
    if (!(numero(cCantidad, row) > 0)) throw Rechazo(ordenes::kFaltaCantidad);
    if (!(numero(cCosto, row) > 0)) throw Rechazo(ordenes::kFaltaCosto);
    return true;
}

// ---- Actions ----

qint64 TFProAutorizacionOrdenesCompras::verificarAccion()
{
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        editTdo_codigo->setFocus();
        throw Rechazo(ordenes::kFaltaTipo);
    }
    // toLongLong gives 0 for text that is not a number, so blank, "abc" and negative numbers are
    // all refused by the same test.
    const qint64 numeroOrden = edittri_codigo->text().trimmed().toLongLong();
    if (numeroOrden <= 0) {
        edittri_codigo->setFocus();
        throw Rechazo(ordenes::kFaltaNumeroOrden);
    }
    if (editalm_codigo->text().trimmed().isEmpty()) {
        editalm_codigo->setFocus();
        throw Rechazo(ordenes::kFaltaAlmacen);
    }
    return numeroOrden;
}

// Common path of authorizing and cancelling: check the fields, ask, run the action, then set the
// buttons. cancelarDespues says whether Cancel stays enabled after success, and
// cancelarTrasRechazo decides the same from the refusal's text.
void TFProAutorizacionOrdenesCompras::ejecutarAccion(
    const QString& pregunta, const std::function<void(qint64)>& accion, bool cancelarDespues,
    const std::function<bool(const QString&)>& cancelarTrasRechazo)
{
    const qint64 numeroOrden = verificarAccion();
    if (!ui::preguntar(pregunta, false)) return;
    try {
        accion(numeroOrden);
    } catch (const Rechazo& e) {
        // Cancelled, posted or gone meanwhile: its state is what the user needs to know.
        ui::informar(e.text());
        habilitarAcciones(false, false, cancelarTrasRechazo(e.text()));
        return;
    } catch (const db::Error& e) {
        // A database error leaves the buttons as they were, so the user can try again; a refusal
        // above does change them.
        ui::mostrarError(ordenes::kCanceladoAutorizacion + e.text());
        return;
    }
    habilitarAcciones(false, false, cancelarDespues);
    ui::informar(ordenes::kTerminadoAutorizacion);
}

void TFProAutorizacionOrdenesCompras::btnAutorizarClick()
{
    // An authorized order can still be cancelled, hence the true after success.
    ejecutarAccion(
        ordenes::kDeseaAutorizar,
        [this](qint64 n) { ordenes::AutorizarOrdenCompra(Conexion(), editTdo_codigo->text(), n); },
        true,
        [](const QString& estado) {
            // The refusal is recognized by comparing its text with these constants, so
            // AutorizarOrdenCompra must throw them unaltered. With any other refusal, such as an
            // order already authorized, Cancel stays enabled.
            return estado != ordenes::kRechazada && estado != ordenes::kNoEncontrada;
        });
}

void TFProAutorizacionOrdenesCompras::btnCancelarClick()
{
    // Nothing more can be done with a cancelled order, so all three buttons go off after success
    // and after a refusal alike.
    ejecutarAccion(
        ordenes::kDeseaCancelar,
        [this](qint64 n) { ordenes::CancelarOrdenCompra(Conexion(), editTdo_codigo->text(), n); },
        false, [](const QString&) { return false; });
}

void TFProAutorizacionOrdenesCompras::btnGrabarClick()
{
    const qint64 numeroOrden = verificarAccion();
    // The order is built from the screen, then marked as changes only and given the checked
    // number, so an existing order is updated.
    ordenes::OrdenCompra o = ordenDePantalla();
    o.soloCambios = true;
    o.numero = numeroOrden;
    // A false result ends here with the screen untouched: no reload, no message and no signal.
    if (!ordenes::GrabarOrdenCompra(Conexion(), o)) return;
    // The lines as now stored, renumbered.
    edittri_codigoExit();
    ui::informar(ordenes::kGrabado);
    // Emitted last, once the screen already shows the stored order.
    Q_EMIT documentoGrabado(o.numero);
}

void TFProAutorizacionOrdenesCompras::btnLimpiarClick()
{
    limpiar();
    sgDetalle->ensureEntryRow();
    // The previous order may have disabled buttons, so they are enabled for the next one. With the
    // number empty, verificarAccion still refuses any action.
    habilitarAcciones(true, true, true);
    limpiarSuplidor();
    edittri_fecha->setDate(QDate::currentDate());
    editTdo_codigo->setFocus();
}

void TFProAutorizacionOrdenesCompras::btnImprimirClick()
{
    const QList<db::Row> filas = leerParaImprimir([](const QString& tdo, qint64 n) {
        return ordenes::LeerOrdenReporte(Conexion(), tdo, n);
    });
    // Only authorized orders are printed. The flag is taken from the rows just read, not from what
    // the screen shows.
    if (!esSAutorizacion(filas.first().str("tri_ind_autorizada"))) throw Rechazo(ordenes::kAntesDeImprimir);
    // The name printed is that of the user in usr_codigo_add, not of whoever is printing.
    const auto r = CrearReporteOrdenAutorizada(
        filas, ObtenerNombreUsuario(filas.first().str("usr_codigo_add").trimmed()));
    // Either the report or the display function may be empty, and then nothing is shown.
    if (r && mostrarReporte()) mostrarReporte()(*r, this);
}
