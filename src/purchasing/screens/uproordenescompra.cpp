/*
 * Runs the entry screen for purchase orders: header and lines are typed or loaded, priced, saved
 * and printed. Leaving a cell goes through celdaExit, which checks it, fills in what follows from
 * it, and recalculates the row and the totals. linea() turns a grid row into the structure the
 * order rules work on, with hidden columns supplying the tax flag, the derived net cost and the
 * stored item. Loading an order shows its stored amounts and closes it for saving once it is
 * posted, authorised or cancelled. The article last shown by mostrarCostos is remembered and
 * decides whether a product exit reads the warehouse's costs again.
 */
#include "purchasing/screens/uproordenescompra.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/lookups/busquedas.h"
#include "core/screens/consultas.h"
#include "core/context/datamodulo.h"
#include "core/screens/documentotraspasado.h"
#include "core/context/errores.h"
#include "core/documents/existencias.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "inventory/articulos_reglas.h"
#include "inventory/motorexistencias.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/reports/ordenes_impresion.h"
#include "platform/report/format.h"

namespace {

// One constant serves both as the form name given to the base and as the value of gs_forma_activa,
// so the two cannot drift apart.
const QString kFormaOrden = QStringLiteral("FProOrdenesCompras");

// Stored flags are compared without padding or case: "s " counts as yes, while a blank or any
// other value counts as no.
bool esSOrden(const QString& s)
{
    return s.trimmed().toUpper() == "S";
}

// Returns the bytes of a user's signature, or an empty array when the user is blank, has no
// signature path or the file cannot be opened. The content is read into memory and the file closed
// before the path is released, so the report does not depend on the file afterwards. The release
// also happens when opening failed.
QByteArray firma(const QString& usr_codigo)
{
    if (usr_codigo.trimmed().isEmpty()) return {};
    const QString ruta = ObtenerFirmaDigitalUsuario(usr_codigo.trimmed());
    if (ruta.isEmpty()) return {};
    QByteArray datos;
    QFile f(ruta);
    if (f.open(QIODevice::ReadOnly)) datos = f.readAll();
    f.close();
    LiberarFirmaDigitalUsuario(ruta);
    return datos;
}

}  // namespace

// Returns a reference to one shared function, so assigning to the result changes how orders are
// shown for every instance. An empty function makes btnImprimirClick skip the display.
std::function<void(report::Report&, QWidget*)>& TFProOrdenesCompras::mostrarReporte()
{
    static std::function<void(report::Report&, QWidget*)> f = [](report::Report& r, QWidget* w) {
        r.print(w);
    };
    return f;
}

// The column list tells the shared order base where this screen keeps the cells the base works
// with, since each order screen has its own layout. Moving a column means changing the constants,
// not this list alone.
TFProOrdenesCompras::TFProOrdenesCompras(QWidget* parent)
    : TFormaOrdenCompraBase(kFormaOrden, "Ordenes de Compra",
                            {.claseTipo = "OC", .mensajeTipo = ordenes::kNoEsOrden,
                             .claseReferencia = "SC"},
                            {cProducto, cDescripcion, cCantidad, cDescuento, cItbis, cImporte},
                            true, parent)
{
    const auto [izquierda, derecha] = columnasCabecera();
    ui::Fields f(izquierda);
    agregarDocumento(f, "Fecha Orden");
    agregarSuplidorAlmacenCondicion(f);
    f.stretch();

    ui::Fields d(derecha);
    edi2tdo_codigo = d.edit("Cotización: Tipo", "edi2tdo_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editord_codigo = d.edit("No. Cotización", "editord_codigo", {.width = 90, .right = true});
    editmon_codigo = d.edit("Moneda", "editmon_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editmon_tasa = d.beside("editmon_tasa", {.hint = "Tasa", .width = 90, .right = true});
    edittri_fecha_recepcion =
        d.date("Fecha Recepción", "edittri_fecha_recepcion", {.readOnly = true});
    edittri_fecha_cancelacion =
        d.date("Fecha Cancelación", "edittri_fecha_cancelacion", {.readOnly = true});
    edittri_fecha_estimada_entrega =
        d.date("Fecha Estimada Entrega", "edittri_fecha_estimada_entrega");
    cbOtraDescripcion = d.check("Otra descripción", "cbOtraDescripcion");
    cbOtraDescripcion->setToolTip("Imprimir la otra descripcion de los productos");
    d.stretch();

    // Connected after both halves of the header are built, because the fields must exist before
    // their exits can be wired.
    conectarCabecera();
    ui::onExit(editmon_codigo, [this] { editmon_codigoExit(); });

    using C = ColumnaDocumento;
    // The entries must keep the order of the column constants, as cells are addressed by index.
    // The untitled columns of width -1 hold the row's working values, such as the tax flag, the
    // net cost and the warehouse costs.
    definirColumnas({{"Producto", C::Codigo, 100, {}, false, "art_codigo"},
                     {"Descripción del Producto", C::Texto, 260},
                     {"C. Costo", C::Codigo, 60, {}, false, "cco_codigo"},
                     {"Cant.", C::Cantidad, 80, report::kMascaraMonto},
                     {"UNM", C::Codigo, 50, {}, false, "unm_codigo"},
                     {"Costo Unit.", C::Monto, 95, report::kMascaraCosto},
                     {"%Desc.", C::Monto, 70, report::kMascaraCosto},
                     {"Itbis", C::Monto, 85, report::kMascaraMonto, true},
                     {"Importe", C::Monto, 100, report::kMascaraMonto, true},
                     {QString(), C::Texto, -1, {}, true},
                     {QString(), C::Monto, -1, report::kMascaraCosto, true},
                     {QString(), C::Monto, -1, {}, true},
                     {QString(), C::Monto, -1, {}, true},
                     // The stored item a loaded line came from.
                     {QString(), C::Texto, -1, {}, true}});
    // The description is among the stops because it can be edited here; tax and amount are left
    // out because they are calculated.
    sgDetalle->setEnterColumns(
        {cProducto, cDescripcion, cCentro, cCantidad, cUnidad, cCosto, cDescuento});
    sgDetalle->onRowDone = [this](int row) { return filaTerminada(row); };
    // Moving to another row refreshes the cost boxes and also records that row's article, which
    // articuloExit later compares with the code in the cell.
    connect(sgDetalle, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { mostrarCostos(row); });

    auto* p = pie();
    auto* lp = new QHBoxLayout(p);
    lp->setContentsMargins(0, 0, 0, 0);
    // Builds a read-only box that takes no focus, so moving through the screen by keyboard does
    // not stop at it.
    auto solo = [&](const QString& titulo, const QString& nombre) {
        lp->addWidget(new QLabel(titulo, p));
        auto* e = new QLineEdit(p);
        e->setObjectName(nombre);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setFixedWidth(100);
        e->setAlignment(Qt::AlignRight);
        lp->addWidget(e);
        return e;
    };
    editcostopromedio = solo("Costo Promedio", "editcostopromedio");
    editultimocosto = solo("Ultimo Costo", "editultimocosto");
    lp->addStretch();
    auto etiqueta = [&](const QString& titulo, const QString& nombre) {
        lp->addWidget(new QLabel(titulo, p));
        auto* e = new QLabel(p);
        e->setObjectName(nombre);
        e->setMinimumWidth(110);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setFrameShape(QFrame::StyledPanel);
        lp->addWidget(e);
        return e;
    };
    lblTotal = etiqueta("Total:", "lblTotal");
    lblItbis = etiqueta("Itbis:", "lblItbis");
    lblneto = etiqueta("Neto:", "lblneto");
    // Needs the three labels created just above, since it writes to each of them.
    limpiarTotales();

    // The handler runs inside a Qt signal, where an exception must not escape, so errors raised by
    // activar() are caught by the guard.
    connect(this, &ui::ChildWindow::activated, this,
            [this] { ui::guarded([this] { activar(); }); });
    connect(this, &ui::ChildWindow::closing, this, [this] { cerrar(); });
    edittri_fecha->setDate(QDate::currentDate());
    resize(1100, 610);
}

// Runs each time the window is activated, not just at opening. Each default is therefore written
// only into a blank field, or into an order without a number, so that coming back from another
// window does not undo what was typed.
void TFProOrdenesCompras::activar()
{
    gs_forma_activa = kFormaOrden;
    // Today's date goes into a new order only; a loaded one keeps its own.
    if (edittri_codigo->text().trimmed().isEmpty()) edittri_fecha->setDate(QDate::currentDate());
    if (editmon_codigo->text().trimmed().isEmpty()) {
        // The currency exit looks up the rate for the order's date, so the date has to be set
        // before this point.
        editmon_codigo->setText(gs_mon_codigo);
        ui::guarded([this] { editmon_codigoExit(); });
    }
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        // The default order type comes from the inventory parameters. If the row or the column is
        // missing, the type simply stays blank.
        const db::Row par = AbrirParametrosModulo("INV");
        if (!par.isEmpty() && par.has("par_tdo_orden_compra"))
            editTdo_codigo->setText(par.str("par_tdo_orden_compra").trimmed());
        ui::guarded([this] { editTdo_codigoExit(); });
    }
    // Comes last so that a document handed over from another screen opens on top of the defaults
    // instead of being overwritten by them.
    AbrirDocumentoTraspasado(*this);
}

void TFProOrdenesCompras::cerrar()
{
    OlvidarDocumentoTraspasado();
}

// ---- Header exits ----

void TFProOrdenesCompras::suplidorLeido(const db::Row& fila)
{
    // The base handles the supplier first; the rest deals with delivery time. An empty row means
    // no supplier, which resets the days to 0 and leaves the estimated date alone.
    TFormaOrdenCompraBase::suplidorLeido(fila);
    if (fila.isEmpty()) {
        li_dias_entrega = 0;
        return;
    }
    // A supplier without delivery days delivers the day of the order.
    li_dias_entrega = fila.isNull("sup_dias_entregar") ? 0 : fila.toInt("sup_dias_entregar");
    // Without a valid order date there is nothing to count from, so the estimate stays as it is.
    // An order of the 10th from a supplier with 5 delivery days is estimated for the 15th.
    if (edittri_fecha->date().isValid())
        edittri_fecha_estimada_entrega->setDate(edittri_fecha->date().addDays(li_dias_entrega));
}

// Checks the currency and fills in its rate towards the company's currency for the order's date. A
// blank code is accepted here and leaves the rate untouched; btnGrabarClick is where a missing
// currency is refused. The comparison with the own currency ignores case, so no rate is looked up
// for it.
void TFProOrdenesCompras::editmon_codigoExit()
{
    const QString mon = editmon_codigo->text().trimmed();
    if (mon.isEmpty()) return;
    db::Query q(Conexion(), "select mon_codigo from monedas where mon_codigo = :mon");
    q.bind("mon", mon).open();
    if (q.isEmpty()) {
        editmon_codigo->setFocus();
        throw Rechazo(ordenes::kMonedaNoExiste);
    }
    // The company's own currency is worth 1 of itself without a stored rate.
    const double tasa =
        mon.compare(gs_mon_codigo.trimmed(), Qt::CaseInsensitive) == 0
            ? 1.0
            : ObtenerTasaConversion(mon, gs_mon_codigo, edittri_fecha->text().trimmed());
    editmon_tasa->setText(num::formatearTasa(tasa));
}

// ---- Lines ----

ordenes::LineaOrden TFProOrdenesCompras::linea(int row) const
{
    auto celda = [&](int c) { return sgDetalle->cells(c, row).trimmed(); };
    ordenes::LineaOrden l;
    l.art_codigo = celda(cProducto);
    l.art_descripcion = celda(cDescripcion);
    l.cco_codigo = celda(cCentro);
    l.unm_codigo = celda(cUnidad);
    // A row without a tax flag counts as taxed.
    l.gravado = celda(cGravado).isEmpty() ? QStringLiteral("S") : celda(cGravado).toUpper();
    l.cantidad = numero(cCantidad, row);
    // Two costs travel side by side: the one typed, from the visible cell, and the net one last
    // derived from it, read from the hidden cell two lines below.
    l.costoDigitado = numero(cCosto, row);
    l.descuento = numero(cDescuento, row);
    l.costoUnitario = numero(cCostoNeto, row);
    // A blank cell gives 0, which marks a line that did not come from a stored item.
    l.itemOriginal = celda(cItemOriginal).toInt();
    return l;
}

// No cell is accepted before the header has a supplier. A refused article is the one case that
// returns false, and it skips the recalculation; other refusals leave by exception. Accepted cells
// all end in the same recalculation of row and totals, even in columns without a check of their
// own.
bool TFProOrdenesCompras::celdaExit(int col, int row)
{
    exigirSuplidor();
    switch (col) {
        case cProducto:
            if (!articuloExit(row)) return false;
            break;
        case cCentro: {
            // A blank cost centre is allowed; only a code that is present and not found is
            // refused.
            const QString cco = sgDetalle->cells(cCentro, row).trimmed();
            if (!cco.isEmpty() && BuscarCentroCosto(cco).isEmpty())
                throw Rechazo(ordenes::kCentroNoEncontrado);
            break;
        }
        case cUnidad:
            unidadExit(row);
            break;
        // The net cost is derived from the typed one under the header's conditions and stored at
        // once, so the next linea() call, made by the totals below among others, reads a net cost
        // matching the new entry.
        case cCosto: {
            ordenes::LineaOrden l = linea(row);
            ordenes::CalcularLineaOrden(l, condiciones());
            escribirNumero(cCostoNeto, row, l.costoUnitario);
            break;
        }
        default:
            break;
    }
    recalcularFila(row);
    calcularTotales();
    return true;
}

bool TFProOrdenesCompras::articuloExit(int row)
{
    db::Row art;
    if (!leerArticuloCelda(cProducto, row, art)) return false;
    // An accepted cell without an article has nothing to fill in, so the row is left as it stands.
    if (art.isEmpty()) return true;
    const QString codigo = sgDetalle->cells(cProducto, row).trimmed();
    // The check box selects which of the article's descriptions is copied. Unticked, name and
    // reference are joined: "Tornillo" and "A-12" give "Tornillo A-12". The trailing space left by
    // a blank reference is trimmed by linea().
    sgDetalle->setCells(
        cDescripcion, row,
        cbOtraDescripcion->isChecked()
            ? art.str("art_otr_descripcion").trimmed()
            : art.str("art_descripcion").trimmed() + " " + art.str("art_referencia").trimmed());
    // Only a blank unit is filled, so one typed or loaded earlier survives when the product cell
    // is left again.
    if (sgDetalle->cells(cUnidad, row).trimmed().isEmpty())
        sgDetalle->setCells(cUnidad, row, art.str("unm_codigo").trimmed());
    // A standard cost above zero is written first; the last cost from the warehouse replaces it if
    // the lookup further down runs and finds a record.
    if (art.dbl("art_costo_estandar") > 0)
        sgDetalle->setCells(cCosto, row, num::formatear(art.dbl("art_costo_estandar"), report::kMascaraCosto));
    sgDetalle->setCells(cGravado, row, art.str("art_ind_impuesto").trimmed().toUpper());
    // Asked on a new order only: a saved one was already asked when its lines were typed.
    if (edittri_codigo->text().trimmed().isEmpty() &&
        ordenes::CantidadPendienteOrdenes(Conexion(), codigo) > 0 &&
        !ui::preguntar(ordenes::kPendientes, false)) {
        // The user declined to order an article that is still pending on other orders. Code and
        // description leave the row, and the false result keeps celdaExit from recalculating it.
        sgDetalle->setCells(cProducto, row, QString());
        sgDetalle->setCells(cDescripcion, row, QString());
        return false;
    }
    // A line costed before for the article in hand keeps its cost.
    if (!(numero(cCostoNeto, row) > 0 && codigo == ls_articulo_clic)) {
        // The header's warehouse decides which stock record is read. An article without a record
        // there leaves the cost cells as they are.
        const std::optional<db::Row> stock =
            LeerArticuloAlmacen(Conexion(), codigo, editalm_codigo->text().trimmed());
        if (stock) {
            sgDetalle->setCells(cCosto, row,
                                num::formatear(stock->dbl("ara_ultimo_costo"), "#,0.00"));
            // The hidden costs keep up to 15 significant digits, so a value such as 12.345678 is
            // not cut to two decimals until mostrarCostos formats it for display.
            sgDetalle->setCells(cCostoPromedio, row,
                                QString::number(stock->dbl("ara_costo_promedio"), 'g', 15));
            sgDetalle->setCells(cUltimoCosto, row,
                                QString::number(stock->dbl("ara_ultimo_costo"), 'g', 15));
        }
    }
    // Called after the hidden costs are written so that the boxes show the new ones. It also
    // records this article, so leaving the same product again on a row with a net cost does not
    // read the stock record anew.
    mostrarCostos(row);
    return true;
}

void TFProOrdenesCompras::unidadExit(int row)
{
    // A refused unit is blanked before the exception goes on, so the row does not keep a unit that
    // failed the check. Exceptions other than Rechazo pass through with the cell unchanged.
    try {
        ordenes::VerificarUnidadOrden(Conexion(), sgDetalle->cells(cProducto, row),
                                      sgDetalle->cells(cUnidad, row));
    } catch (const Rechazo&) {
        sgDetalle->setCells(cUnidad, row, QString());
        throw;
    }
}

void TFProOrdenesCompras::calcularTotales()
{
    QList<ordenes::LineaOrden> lineas;
    for (int r : filasConDatos()) {
        ordenes::LineaOrden l = linea(r);
        // Calculates the line's amounts, after which tax and net amount are replaced by the values
        // in the cells. The totals thus add up the tax and amounts the rows show, including those
        // loaded from a stored order.
        ordenes::CalcularMontosOrden(l, condiciones());
        l.itbis = numero(cItbis, r);
        l.neto = numero(cImporte, r);
        lineas << l;
    }
    const ordenes::TotalesOrden t = ordenes::SumarOrden(lineas);
    lblTotal->setText(num::formatear(t.total(), report::kMascaraMonto));
    lblItbis->setText(num::formatear(t.itbis, report::kMascaraMonto));
    // The net label is the total plus the tax: 1,000.00 and 180.00 show as 1,180.00.
    lblneto->setText(num::formatear(t.total() + t.itbis, report::kMascaraMonto));
}

void TFProOrdenesCompras::limpiarTotales()
{
    for (QLabel* l : {lblTotal, lblItbis, lblneto}) l->setText(num::formatear(0, report::kMascaraMonto));
}

void TFProOrdenesCompras::mostrarCostos(int row)
{
    // Qt reports row -1 when no cell is current, for instance after the rows are removed, so the
    // index is checked before any cell is read.
    if (row < 0 || row >= sgDetalle->rowCount()) return;
    ls_articulo_clic = sgDetalle->cells(cProducto, row).trimmed();
    editcostopromedio->setText(num::formatear(numero(cCostoPromedio, row), "#,0.00"));
    editultimocosto->setText(num::formatear(numero(cUltimoCosto, row), "#,0.00"));
}

bool TFProOrdenesCompras::filaTerminada(int row)
{
    // Quantity is the one thing demanded when a row is finished; a cost of zero does not stop it
    // at this point.
    if (!(numero(cCantidad, row) > 0)) throw Rechazo(ordenes::kFaltaCantidad);
    return true;
}

void TFProOrdenesCompras::llenarSuplidor(const QString& sup_codigo)
{
    editsup_codigo->setText(sup_codigo.trimmed());
    // Setting the text in code does not move the focus, so the exit is called directly to look up
    // the supplier and apply its data as if it had been typed.
    editsup_codigoExit();
}

// Enters a line cell by cell as a user would and returns false at the first cell refused. The
// order matters: the product exit may write a cost of its own, so the caller's cost goes in last
// and prevails. The supplier must be set beforehand, because celdaExit demands one.
bool TFProOrdenesCompras::agregarLinea(const QString& art_codigo, double cantidad, double costo)
{
    // The last row is reused when it is empty, as the entry row normally is; otherwise a new one
    // is added, so existing lines are not overwritten.
    int row = sgDetalle->rowCount() - 1;
    if (row < 0 || !sgDetalle->isRowEmpty(row)) {
        sgDetalle->setRowCount(sgDetalle->rowCount() + 1);
        row = sgDetalle->rowCount() - 1;
    }
    if (!sgDetalle->enterText(cProducto, row, art_codigo)) return false;
    if (!sgDetalle->enterText(cCantidad, row, num::formatear(cantidad, report::kMascaraMonto))) return false;
    if (!sgDetalle->enterText(cCosto, row, num::formatear(costo, report::kMascaraCosto))) return false;
    sgDetalle->ensureEntryRow();
    return true;
}

// ---- Stored order ----

void TFProOrdenesCompras::edittri_codigoExit()
{
    const QString texto = edittri_codigo->text().trimmed();
    if (texto.isEmpty()) {
        // A blank number means a new order, so saving is allowed again after a closed order had
        // disabled it, except when the screen is only being consulted.
        if (!modoConsulta()) btnGrabar->setEnabled(true);
        return;
    }
    const QList<db::Row> filas = leerPorNumero(edittri_codigo, edittri_codigo, [this](qint64 n) {
        return ordenes::LeerOrdenCompra(Conexion(), editTdo_codigo->text().trimmed(), n);
    });
    const db::Row& h = filas.first();
    // The three checks are independent: an order that is both posted and authorised shows both
    // messages. Any one of them is enough to disable saving, while the order is still loaded for
    // viewing and printing.
    bool abierta = true;
    const QString estado = h.str("tri_estado").trimmed().toUpper();
    if (estado == "A") {
        ui::informar(ordenes::kOrdenActualizada);
        abierta = false;
    }
    if (esSOrden(h.str("tri_ind_autorizada"))) {
        ui::informar(ordenes::kOrdenAutorizada);
        abierta = false;
    }
    if (estado == "R") {
        ui::informar(ordenes::kOrdenAnulada);
        abierta = false;
    }
    btnGrabar->setEnabled(abierta && !modoConsulta());

    mostrarCabeceraOrden(h);
    // The stored estimated date stands over the one the supplier's days give.
    if (!h.isNull("tri_fecha_estimada_entrega"))
        edittri_fecha_estimada_entrega->setDate(h.date("tri_fecha_estimada_entrega"));
    // Currency and rate are taken from the stored order without calling the currency exit, which
    // would replace the rate agreed at the time with one looked up now.
    editmon_codigo->setText(h.str("mon_codigo").trimmed());
    editmon_tasa->setText(num::formatearTasa(h.dbl("mon_tasa")));
    edittri_fecha_recepcion->setDate(h.date("tri_fecha_recepcion"));
    edittri_fecha_cancelacion->setDate(h.date("tri_fecha_cancelacion"));
    // The totals shown are the stored ones of the header; calcularTotales takes over once a cell
    // is edited.
    lblTotal->setText(num::formatear(h.dbl("tri_costo_bruto"), report::kMascaraMonto));
    lblItbis->setText(num::formatear(h.dbl("tri_total_itbis"), report::kMascaraMonto));
    lblneto->setText(num::formatear(h.dbl("tri_costo_neto"), report::kMascaraMonto));

    llenarLineas(filas, "dti_item", [this](const db::Row& l, int r) {
        sgDetalle->setCells(cProducto, r, l.str("art_codigo").trimmed());
        sgDetalle->setCells(cDescripcion, r, l.str("art_descripcion").trimmed());
        sgDetalle->setCells(cCentro, r, l.str("cco_codigo").trimmed());
        escribirNumero(cCantidad, r, l.dbl("dti_cantidad"));
        sgDetalle->setCells(cUnidad, r, l.str("unm_codigo").trimmed());
        sgDetalle->setCells(cCosto, r, num::formatear(l.dbl("dti_costo_digitado"), report::kMascaraCosto));
        escribirNumero(cDescuento, r, l.dbl("dti_descuento"));
        escribirNumero(cItbis, r, l.dbl("dti_monto_itbis"));
        escribirNumero(cImporte, r, l.dbl("dti_costo_neto"));
        // The stored line's tax decides the flag, not the article's present setting: a tax of
        // 18.00 gives "S" and a tax of 0 gives "N".
        sgDetalle->setCells(cGravado, r, l.dbl("dti_monto_itbis") > 0 ? "S" : "N");
        // The stored net cost goes to the hidden cell while the cost as typed goes to the visible
        // one, so both are available before anything is edited.
        escribirNumero(cCostoNeto, r, l.dbl("dti_costo_unitario"));
        sgDetalle->setCells(cItemOriginal, r, QString::number(l.integer("dti_item")));
    });
}

void TFProOrdenesCompras::btnGrabarClick()
{
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        editTdo_codigo->setFocus();
        throw Rechazo(ordenes::kFaltaTipo);
    }
    if (editalm_codigo->text().trimmed().isEmpty()) {
        editalm_codigo->setFocus();
        throw Rechazo(ordenes::kFaltaAlmacen);
    }
    if (editmon_codigo->text().trimmed().isEmpty()) {
        editmon_codigo->setFocus();
        throw Rechazo(ordenes::kFaltaMoneda);
    }
    // The shared base gathers what the order screens have in common; the estimated date, currency
    // and rate belong to this screen and are added here.
    ordenes::OrdenCompra o = ordenDePantalla();
    o.fechaEstimada = edittri_fecha_estimada_entrega->date();
    o.mon_codigo = editmon_codigo->text().trimmed();
    o.tasa = num::leer(editmon_tasa->text());
    // Lines without a description are not saved. The renumbering below uses the same test, and the
    // two must stay alike or the grid would point at the wrong stored items.
    o.lineas.removeIf([](const ordenes::LineaOrden& l) { return l.art_descripcion.isEmpty(); });
    if (!ordenes::GrabarOrdenCompra(Conexion(), o)) return;
    edittri_codigo->setText(QString::number(o.numero));
    // The saved lines are now the stored items 1..n.
    int item = 0;
    // Numbers only the rows that have a description. If rows 0 and 2 have one and row 1 is blank,
    // they become items 1 and 2 and row 1 is left alone, so a second save can relate each row to
    // its stored line.
    for (int r = 0; r < sgDetalle->rowCount(); ++r)
        if (!sgDetalle->cells(cDescripcion, r).trimmed().isEmpty())
            sgDetalle->setCells(cItemOriginal, r, QString::number(++item));
    ui::informar(ordenes::kGrabado);
    Q_EMIT documentoGrabado(o.numero);
}

void TFProOrdenesCompras::btnLimpiarClick()
{
    limpiar();
    sgDetalle->ensureEntryRow();
    // The date is set before the currency exit runs, because the rate is looked up for that date.
    edittri_fecha->setDate(QDate::currentDate());
    editmon_codigo->setText(gs_mon_codigo);
    ui::guarded([this] { editmon_codigoExit(); });
    limpiarTotales();
    limpiarSuplidor();
    // Resets the delivery days so that those of the previous supplier do not carry over into the
    // new order.
    li_dias_entrega = 0;
    editTdo_codigo->setFocus();
}

void TFProOrdenesCompras::btnImprimirClick()
{
    ObtenerTituloReporte(gs_loc_codigo);
    const bool subrayado = gb_loc_indicador_rep;
    // Printing works from the stored order read here, so changes on the screen that were not saved
    // are not printed.
    const QList<db::Row> filas = leerParaImprimir([](const QString& tdo, qint64 n) {
        return ordenes::LeerOrdenReporte(Conexion(), tdo, n);
    });
    const db::Row& h = filas.first();
    // Authorisation is demanded only if the document type asks for it. With the type's flag at
    // "S", an order whose own flag is blank is refused; with the type's flag at "N", the same
    // order prints.
    if (esSOrden(h.str("tdo_autorizar_imprimir")) && !esSOrden(h.str("tri_ind_autorizada"))) {
        edittri_codigo->setFocus();
        throw Rechazo(ordenes::kNoAutorizada);
    }
    OpcionesOrdenCompra o;
    o.tituloSubrayado = subrayado;
    o.realizadoPor = ObtenerNombreUsuario(h.str("usr_codigo_add").trimmed());
    if (esSOrden(h.str("tdo_ind_logo"))) {
        const QString logo = RutaLogoCompras(h.str("loc_logo"), gs_ruta);
        // The logo path is passed on only if the file exists, so a missing image leaves the option
        // at its default and the order still prints.
        if (!logo.isEmpty() && QFileInfo::exists(logo)) o.logo = logo;
    }
    o.firmaCreador = firma(h.str("usr_codigo_add"));
    // An order with no authorising user has a blank code here, for which firma() returns an empty
    // signature.
    o.firmaAutorizador = firma(h.str("usr_codigo_autoriza"));
    const auto r = CrearReporteOrdenCompra(filas, o);
    if (r && mostrarReporte()) mostrarReporte()(*r, this);
}
