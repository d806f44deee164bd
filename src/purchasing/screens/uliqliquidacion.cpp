/*
 * Handles import liquidations from entry to printing, in two grid formats served by one class.
 * Cells are addressed by a logical column that col and logicaDeColumna translate to and from the
 * grid position, so both formats share the code. Leaving a cost or tax cell reads the row into a
 * line structure, has the liqimp functions compute it, writes it back and refreshes the totals.
 * The fields and cells are themselves the working data: each calculation and the save read them
 * again. ld_factor_ passes from one line calculation to the next until the screen is cleared.
 */
#include "purchasing/screens/uliqliquidacion.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/textos.h"
#include "inventory/articulos_reglas.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/reports/liquidacion_impresion.h"
#include "purchasing/ordenes_reglas.h"
#include "purchasing/recepcion_reglas.h"
#include "platform/report/format.h"
#include "platform/ui/numeros.h"

namespace {

const QString kFormaLiq = QStringLiteral("Fliqliquidacion");
// The second format's "Factor" cell, shown and never read.
constexpr int kColFactorLiq2 = 8;
const QString kFaltaArticuloLiq = QStringLiteral("Debe especificar un artículo.!");
const QString kFaltaCantidadLiq = QStringLiteral("Debe especificar una cantidad.!");
const QString kFaltaCostoLiq = QStringLiteral("Debe especificar un costo.!");
const QString kSinConversionLiq =
    QStringLiteral("No ha definido las conversiones de unidades de medidas.!");
const QString kFaltaSuplidorFilaLiq =
    QStringLiteral("Debe especificar un suplidor. Por favor Verifíque.!");
const QString kErrorSuplidorLiq = QStringLiteral("Error buscando el suplidor.!");
const QString kOrdenNoEncontradaLiq = QStringLiteral("Transacción no encontrada. Por favor verifíque.!");
const QString kOrdenRechazadaLiq = QStringLiteral("Esta transacción está Rechazada.!");
const QString kOrdenActualizadaLiq = QStringLiteral("Esta transacción ha sido actualizada.!");
const QString kFaltaTipoImprimirLiq =
    QStringLiteral("Debe especificar un tipo de documento. Por favor verifíque.!");
const QString kFaltaNumeroImprimirLiq =
    QStringLiteral("Debe especificar un número de transacción. Por favor verifíque.!");
const QString kNoEncontradaImprimirLiq =
    QStringLiteral("Liquidación no encontrada. Por favor verifíque.!");

double leerLiq(const QLineEdit* e)
{
    return ConvertirTextoANumero(e->text());
}

// A number cell written as a plain number with all its digits.
QString planoLiq(double v)
{
    // Fifteen significant digits keep more than an amount mask would, yet drop the binary residue:
    // 1234.5 gives "1234.5" and the sum 0.1 + 0.2 gives "0.3". From 1e15 upwards this form
    // switches to an exponent.
    return QString::number(v, 'g', 15);
}

}  // namespace

// One static function is shared by both formats, so replacing it through the returned reference
// changes how either of them shows its report.
std::function<void(report::Report&, QWidget*)>& TFLiqLiquidacion::mostrarReporte()
{
    static std::function<void(report::Report&, QWidget*)> f = [](report::Report& r, QWidget* w) {
        r.print(w);
    };
    return f;
}

TFLiqLiquidacion::TFLiqLiquidacion(QWidget* parent) : TFLiqLiquidacion(false, parent) {}

// The format arrives as an argument because the grid is built in this constructor, where a virtual
// call would not reach a derived class. formato2_ is set before the body runs and is not changed
// afterwards.
TFLiqLiquidacion::TFLiqLiquidacion(bool formato2, QWidget* parent)
    : TFormaCompras(kFormaLiq, "Liquidación de Mercancías.",
                    {.claseTipo = "CO", .mensajeTipo = liqimp::kLiqNoPermiteRecepciones},
                    parent),
      formato2_(formato2)
{
    const auto [izquierda, derecha] = columnasCabecera();
    ui::Fields f(izquierda);
    agregarTipoNumero(f, "Tipo Documento", "Número", "editliq_numero");
    // editliq_numero and edittri_codigo both point at the number field that was just created, so
    // reading or clearing one affects the other.
    editliq_numero = editNumero;
    edittri_codigo = editNumero;
    // The type is not typed here. It comes from the inventory parameters in activar and
    // btnLimpiarClick.
    editTdo_codigo->setReadOnly(true);
    editTdo_codigo->setMaxLength(4);
    editliq_fecha = f.date("Fecha", "editliq_fecha");
    editliq_numero_orden = f.edit("No. de Orden", "editliq_numero_orden", {.width = 90, .right = true});
    // The field is created only in the second format. recepcionTipoLiq reads it without a check,
    // so it may be called only when formato2_ is true.
    if (formato2_) {
        // The reception the order number names is of this type.
        editliq_tdo_recepcion = f.beside("editliq_tdo_recepcion",
                                         {.lookup = true, .upper = true, .width = 50, .maxLength = 4});
        editliq_tdo_recepcion->setToolTip("Tipo de la recepción");
    }
    editliq_numero_importacion =
        f.edit("No. Importación", "editliq_numero_importacion", {.width = 150, .maxLength = 30});
    editliq_numero_factura =
        f.edit("No. Factura", "editliq_numero_factura", {.width = 150, .maxLength = 30});
    editliq_fecha_factura = f.date("Fecha Factura", "editliq_fecha_factura");
    // Read-only for the user. It starts at today and is replaced by the stored date when a
    // liquidation is loaded.
    editliq_fecha_vence = f.date("Fecha Vence", "editliq_fecha_vence", {.readOnly = true});
    editliq_fecha_recibido = f.date("Fecha Recibido", "editliq_fecha_recibido");
    editLiq_Datos_Transporte = f.edit("Datos Transporte", "editLiq_Datos_Transporte",
                                      {.upper = true, .maxLength = 50});
    editalm_codigo = f.edit("Almacén", "editalm_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editAlmacen = f.beside("editAlmacen", {.readOnly = true, .width = 220});
    editcpa_codigo = f.edit("Condición Pago", "editcpa_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editsup_codigo = f.edit("Suplidor", "editsup_codigo",
                            {.lookup = true, .upper = true, .width = 90, .maxLength = 10});
    editSuplidor = f.beside("editSuplidor", {.readOnly = true, .width = 220});
    f.stretch();

    ui::Fields d(derecha);
    auto monto = [&](const QString& titulo, const QString& nombre) {
        return d.edit(titulo, nombre, {.width = 110, .maxLength = 18, .right = true});
    };
    editmon_tasa = monto("Tasa", "editmon_tasa");
    editliq_costo_fob = monto("FOB US$", "editliq_costo_fob");
    editliq_costo_flete = monto("Flete US$", "editliq_costo_flete");
    editliq_otro_costo = monto("Otros Gastos US$", "editliq_otro_costo");
    editliq_gasto_ley = monto("Servicio Aduanero RD$", "editliq_gasto_ley");
    editliq_gastos_aduana = monto("Gastos Aduana RD$", "editliq_gastos_aduana");
    editliq_otros_gastos = monto("Otros Gastos RD$", "editliq_otros_gastos");
    editliq_seguro = monto("Seguro RD$", "editliq_seguro");
    editliq_gastos_financieros = monto("Gastos Financieros RD$", "editliq_gastos_financieros");
    d.label("Porcentaje de veneficio");
    editliq_otro_precio = monto("Precio PM", "editliq_otro_precio");
    editliq_precio = monto("Precio al Detalle", "editliq_precio");
    d.stretch();

    using C = ColumnaDocumento;
    // The columns follow the order of the logical columns that the rest of the code uses. The
    // fourth one holds a serial in the second format and a unit in the first, and both are
    // addressed as cUnidad.
    QList<ColumnaDocumento> columnas = {
        {"It.", C::Texto, 30, {}, true},
        {"Artículo", C::Codigo, 90, {}, false, "art_codigo"},
        {"Descripción del Artículo", C::Texto, 220, {}, true},
        formato2_ ? ColumnaDocumento{"Serie", C::Texto, 90} : ColumnaDocumento{"Unidad", C::Codigo, 55},
        {"Cantidad", C::Cantidad, 80, report::kMascaraMonto},
        {"FOB", C::Monto, 90, report::kMascaraCosto},
        {"Impuesto U.", C::Monto, 80, report::kMascaraMonto}};
    // The second format's two dimension cells are for the user's eyes only.
    if (formato2_)
        columnas << ColumnaDocumento{"Dim/Peso", C::Texto, 60}
                 << ColumnaDocumento{"Factor", C::Texto, 60, {}, true};
    // From the supplier on, the second format lies two places further right because of the two
    // cells added above. col makes up for that shift.
    columnas << ColumnaDocumento{"Suplidor", C::Codigo, 70, {}, false, "sup_codigo"}
             << ColumnaDocumento{"Costo U", C::Monto, 90, {}, true}
             << ColumnaDocumento{"P. PM.", C::Monto, 85, report::kMascaraMonto}
             << ColumnaDocumento{"P. Det.", C::Monto, 85, report::kMascaraMonto};
    // The remaining columns are created with width -1, which keeps them out of sight. They hold
    // the figures of the line that linea reads back for the next calculation and for saving. The
    // second format stops earlier because it has no dimension columns.
    const int ultimaOculta = formato2_ ? cSerieAutomatica : cBaseFlete;
    for (int i = cCostoCf; i <= ultimaOculta; ++i)
        columnas << ColumnaDocumento{QString(), C::Texto, -1, {}, true};
    definirColumnas(columnas);
    sgDetalle->setRightAligned(col(cItem));
    sgDetalle->setRightAligned(col(cTotalFob));
    QList<int> enter;
    // The loop runs over grid positions, so its upper bound is translated with col. The article
    // comes before the shift and has the same position in both formats.
    for (int c = cArticulo; c <= col(cPrecioDet); ++c) enter << c;
    sgDetalle->setEnterColumns(enter);
    sgDetalle->onRowDone = [this](int row) { return filaTerminada(row); };
    // An article whose serials are numbered automatically takes no typed serial.
    sgDetalle->onCanEdit = [this](int c, int row) {
        // Editing is refused only when all four conditions meet: second format, serial column, an
        // article with serials, and automatic numbering. With the flags "S" and "N" the serial can
        // still be typed.
        return !formato2_ || c != col(cUnidad) || celdaLiq(cIndSerial, row) != "S" ||
               celdaLiq(cSerieAutomatica, row) != "S";
    };
    // A line's supplier is shown in the header when the line is picked.
    connect(sgDetalle, &QTableWidget::cellClicked, this, [this](int row, int c) {
        // The global keeps the database field of the cell clicked. It is written only for the
        // article and supplier columns.
        if (c == col(cArticulo)) gs_campo_grid = "art_codigo";
        if (c == col(cSuplidor)) gs_campo_grid = "sup_codigo";
        const QString sup = celdaLiq(cSuplidor, row).trimmed();
        if (sup.isEmpty()) return;
        ui::guarded([&] {
            editsup_codigo->setText(sup);
            editSuplidor->setText(BuscarSuplidor(sup));
        });
    });

    // The totals under the grid; the computed ones are read-only.
    auto* p = pie();
    auto* lp = new QGridLayout(p);
    lp->setContentsMargins(0, 0, 0, 0);
    int n = 0;
    // Adds one labelled field and advances n, which places it. Computed fields are read-only and
    // take no focus, so the keyboard passes over them.
    auto total = [&](const QString& titulo, const QString& nombre, bool tecleado) {
        auto* e = new QLineEdit(p);
        e->setObjectName(nombre);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(110);
        e->setMaxLength(18);
        if (!tecleado) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        auto* etiqueta = new QLabel(titulo, p);
        etiqueta->setObjectName("lbl" + nombre);
        // Five fields share a band, and a band takes two layout rows, the label above its field.
        // The seventh field has n = 6, so its label goes to row 2, column 1 and the field to row
        // 3, column 1.
        lp->addWidget(etiqueta, n / 5 * 2, n % 5);
        lp->addWidget(e, n / 5 * 2 + 1, n % 5);
        ++n;
        return e;
    };
    editsubtotal = total("Sub-Total FOB US$", "editsubtotal", false);
    editliq_costo_cf = total("Costo y Flete US$", "editliq_costo_cf", false);
    edittotalus = total("Total US$", "edittotalus", false);
    editliq_subtotal = total("SubTotal RD$", "editliq_subtotal", false);
    editliq_impuestos_aduanales = total("Imp. Aduana RD$", "editliq_impuestos_aduanales", true);
    editliq_total = total("Total en RD$", "editliq_total", false);
    editliq_factor_cf = total("Factor CF", "editliq_factor_cf", false);
    editliq_factor_fob = total("Factor FOB", "editliq_factor_fob", false);
    editliq_itbis = total("Total Itbis", "editliq_itbis", true);
    chbPrecios = new QCheckBox("Precios en Imp.", p);
    chbPrecios->setObjectName("chbPrecios");
    // Nine totals have been placed by now, so n is 9 and the check box lands in row 3, column 4,
    // the last place of the second band.
    lp->addWidget(chbPrecios, n / 5 * 2 + 1, n % 5);
    // The first format prints no prices; the second carries no ITBIS and recomputes on demand.
    chbPrecios->setVisible(formato2_);
    chbPrecios->setChecked(formato2_);
    if (formato2_) {
        // The field is hidden and not left out, because loading and saving use it in both formats.
        // Its label is found by the "lbl" name that total gave it.
        editliq_itbis->hide();
        if (auto* e = p->findChild<QLabel*>("lbleditliq_itbis")) e->hide();
        btnRecalcular = agregarBoton("Recalcular", "btnRecalcular",
                                     "Hacer nuevamente el calculo de la liquidación.");
        connect(btnRecalcular, &QPushButton::clicked, this,
                [this] { ui::guarded([this] { btnRecalcularClick(); }); });
    }

    ui::onExit(editsup_codigo, [this] { editsup_codigoExit(); });
    ui::onExit(editalm_codigo, [this] { editalm_codigoExit(); });
    ui::onExit(editcpa_codigo, [this] { editcpa_codigoExit(); });
    ui::onExit(editliq_numero_orden, [this] { editliq_numero_ordenExit(); });
    ui::onExit(editliq_otro_precio, [this] { editliq_otro_precioExit(); });
    ui::onExit(editliq_precio, [this] { editliq_precioExit(); });
    // The field is formatted first and the totals computed next. montos reads the text back, so
    // the totals rest on the amount as it is shown.
    for (QLineEdit* e : {editliq_costo_fob, editliq_costo_flete, editliq_otro_costo,
                         editliq_otros_gastos, editliq_gasto_ley, editliq_gastos_aduana,
                         editliq_seguro, editliq_gastos_financieros})
        ui::onExit(e, [this, e] {
            e->setText(num::formatearMonto(leerLiq(e)));
            calcularTotales();
        });
    ui::onExit(editmon_tasa,
               [this] { editmon_tasa->setText(num::formatearTasa(leerLiq(editmon_tasa))); });
    ui::onExit(editliq_impuestos_aduanales, [this] {
        editliq_impuestos_aduanales->setText(num::formatearMonto(leerLiq(editliq_impuestos_aduanales)));
    });
    ui::onExit(editliq_itbis,
               [this] { editliq_itbis->setText(num::formatear(leerLiq(editliq_itbis), "#,0.00")); });

    // The order type is read once and kept in ls_tdo_orden_, which the first format uses to find a
    // purchase order by its number. If the parameter is absent the member stays as it was.
    const db::Row par = AbrirParametrosModulo("INV");
    if (par.has("par_tdo_orden_compra")) ls_tdo_orden_ = par.str("par_tdo_orden_compra").trimmed();
    ld_factor_ = 0;
    const QDate hoy = QDate::currentDate();
    editliq_fecha->setDate(hoy);
    editliq_fecha_recibido->setDate(hoy);
    editliq_fecha_vence->setDate(hoy);

    connect(this, &ui::ChildWindow::activated, this,
            [this] { ui::guarded([this] { activar(); }); });
    connect(this, &ui::ChildWindow::closing, this, [] { gs_forma_activa.clear(); });
    resize(1200, 720);
}

// Runs on each activation. It numbers a lone blank line, and it fills in the date and the default
// type only while the liquidation number is empty.
void TFLiqLiquidacion::activar()
{
    gs_forma_activa = kFormaLiq;
    // Hides the working columns again from the landed cost onwards, with the start translated for
    // the format in use.
    for (int c = col(cCostoCf); c < sgDetalle->columnCount(); ++c) sgDetalle->setColWidth(c, -1);
    if (sgDetalle->rowCount() == 1 && celdaLiq(cItem, 0).isEmpty())
        ponerLiq(cItem, 0, "1");
    // Today and the default type go into a new liquidation only; a loaded one keeps its own.
    if (!editliq_numero->text().trimmed().isEmpty()) return;
    editliq_fecha->setDate(QDate::currentDate());
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        const db::Row par = AbrirParametrosModulo("INV");
        if (par.has("par_tdo_liquidacion"))
            editTdo_codigo->setText(par.str("par_tdo_liquidacion").trimmed());
        // Setting the text does not run the exit handler, so it is called by hand to have the
        // default type looked up.
        tipoExit();
    }
}

// ---- Header ----

void TFLiqLiquidacion::editTdo_codigoExit()
{
    // Checks the type and sets the supplier field to suit it. The tooltip is emptied first and
    // filled on the last line, so a refused type leaves none behind.
    editTdo_codigo->setToolTip(QString());
    const QString tdo = editTdo_codigo->text().trimmed();
    if (tdo.isEmpty()) {
        editdocumento->clear();
        return;
    }
    db::Row fila;
    editdocumento->setText(BuscarTipoDocumentoEdit(tdo, &fila));
    // A type that was not found leaves the row empty and is refused with the same message as one
    // that is no entry.
    if (fila.isEmpty() || fila.str("tdo_entrada_salida").trimmed().toUpper() != "E") {
        editTdo_codigo->setFocus();
        throw Rechazo(liqimp::kLiqNoEsEntrada);
    }
    const QString clase = fila.str("tdo_tipo").trimmed().toUpper();
    // Class "CO" lets the supplier be typed. Class "TR" is accepted too, but the supplier is
    // emptied and locked. For any other class the supplier is emptied and locked as well, and the
    // type is then refused.
    const bool compra = clase == "CO";
    editsup_codigo->setReadOnly(!compra);
    editsup_codigo->setFocusPolicy(compra ? Qt::StrongFocus : Qt::NoFocus);
    editsup_codigo->setStyleSheet(compra ? QStringLiteral("background-color: #FFFFEC;")
                                         : QStringLiteral("background-color: palette(button);"));
    if (!compra) {
        editsup_codigo->clear();
        editSuplidor->clear();
        if (clase != "TR") {
            editTdo_codigo->setFocus();
            throw Rechazo(liqimp::kLiqNoPermiteRecepciones);
        }
    }
    editTdo_codigo->setToolTip(fila.str("tdo_ediario_banco").trimmed());
}

// A blank condition brings just a message and returns, while a code the company does not have
// throws. btnGrabarClick calls this as well, so there only the unknown code stops the save.
void TFLiqLiquidacion::editcpa_codigoExit()
{
    const QString cpa = editcpa_codigo->text().trimmed();
    if (cpa.isEmpty()) {
        ui::informar(liqimp::kLiqFaltaCondicion);
        return;
    }
    db::Query q(Conexion());
    q.sql("select cpa_codigo from condiciones_pago where cia_codigo = :cia and cpa_codigo = :cpa")
        .bind("cia", gs_cia_codigo)
        .bind("cpa", cpa)
        .open();
    if (q.isEmpty()) {
        editcpa_codigo->setFocus();
        throw Rechazo(liqimp::kLiqCondicionNoEncontrada);
    }
}

void TFLiqLiquidacion::editliq_otro_precioExit()
{
    margenExit(editliq_otro_precio, liqimp::kLiqMargenPmNoValido);
}

void TFLiqLiquidacion::editliq_precioExit()
{
    margenExit(editliq_precio, liqimp::kLiqMargenDetNoValido);
}

// A blank margin and one of 0 are accepted; a negative one is refused and the focus goes back to
// its field.
void TFLiqLiquidacion::margenExit(QLineEdit* e, const QString& mensaje)
{
    if (e->text().trimmed().isEmpty()) return;
    if (leerLiq(e) < 0) {
        e->setFocus();
        throw Rechazo(mensaje);
    }
}

// Gathers the header amounts anew on each call, so nothing can go stale between calculations. The
// two fields named after prices hold profit percentages and go into the margins.
liqimp::MontosLiquidacion TFLiqLiquidacion::montos() const
{
    liqimp::MontosLiquidacion m;
    m.fob = leerLiq(editliq_costo_fob);
    m.flete = leerLiq(editliq_costo_flete);
    m.otroCosto = leerLiq(editliq_otro_costo);
    m.tasa = leerLiq(editmon_tasa);
    m.gastoLey = leerLiq(editliq_gasto_ley);
    m.gastosAduana = leerLiq(editliq_gastos_aduana);
    m.otrosGastos = leerLiq(editliq_otros_gastos);
    m.seguro = leerLiq(editliq_seguro);
    m.gastosFinancieros = leerLiq(editliq_gastos_financieros);
    m.impuestos = leerLiq(editliq_impuestos_aduanales);
    m.margenPm = leerLiq(editliq_otro_precio);
    m.margenDetalle = leerLiq(editliq_precio);
    return m;
}

// Each grid row is passed, a blank entry row included. The lines are only read here, so the cells
// of the grid do not change.
void TFLiqLiquidacion::calcularTotales()
{
    QList<liqimp::LineaLiquidacion> lineas;
    for (int r = 0; r < sgDetalle->rowCount(); ++r) lineas << linea(r);
    const liqimp::TotalesLiquidacion t =
        formato2_ ? liqimp::CalcularTotalesLiquidacion2(montos(), lineas)
                  : liqimp::CalcularTotalesLiquidacion(montos(), lineas);
    mostrarTotales(t);
}

// Used after a change of a line or of the header and after a full recalculation. btnGrabarClick
// reads five of these fields back, so the figures stored have the digits shown here.
void TFLiqLiquidacion::mostrarTotales(const liqimp::TotalesLiquidacion& t)
{
    editsubtotal->setText(num::formatearMonto(t.subtotalFob));
    editliq_costo_cf->setText(num::formatearMonto(t.costoCf));
    edittotalus->setText(num::formatearMonto(t.totalUs));
    editliq_subtotal->setText(num::formatearMonto(t.subtotal));
    editliq_total->setText(num::formatearMonto(t.total));
    editliq_factor_fob->setText(num::formatearMonto(t.factorFob));
    editliq_factor_cf->setText(num::formatearMonto(t.factorCf));
}

// ---- Lines ----

liqimp::LineaLiquidacion TFLiqLiquidacion::linea(int row) const
{
    // In the second format the dimension columns have no place in the grid, so celdaLiq gives
    // empty text for them.
    auto celda = [&](int c) { return celdaLiq(c, row).trimmed(); };
    auto n = [&](int c) { return ConvertirTextoANumero(celdaLiq(c, row)); };
    liqimp::LineaLiquidacion l;
    l.art_codigo = celda(cArticulo);
    // One column serves both formats, so just one of the two codes is filled and the other keeps
    // its default.
    if (formato2_)
        l.sar_codigo = celda(cUnidad);
    else
        l.unm_codigo = celda(cUnidad);
    l.sup_codigo = celda(cSuplidor);
    l.cantidad = n(cCantidad);
    l.costoFob = n(cFob);
    l.impuestoUnitario = n(cImpuestoU);
    l.costoUnitario = n(cCostoU);
    l.otroPrecio = n(cPrecioPm);
    l.precio = n(cPrecioDet);
    l.costoCf = n(cCostoCf);
    l.impuestos = n(cImpuestos);
    l.total = n(cTotal);
    l.costoFlete = n(cFlete);
    l.otroCosto = n(cOtroCosto);
    l.subtotal = n(cSubtotal);
    l.otrosGastos = n(cOtrosGastos);
    l.gastosAduana = n(cGastosAduana);
    l.seguro = n(cSeguro);
    l.gastosFinancieros = n(cGastosFinancieros);
    l.totalUs = n(cTotalUs);
    l.totalFob = n(cTotalFob);
    l.factorDimension = n(cFactorDimension);
    l.cantidadConversion = n(cCantidadConversion);
    l.baseFlete = celda(cBaseFlete);
    return l;
}

// Puts a computed line back into its cells, the hidden ones included. linea reads them again for
// the next step, so a figure left out here would enter that step with its old value.
void TFLiqLiquidacion::escribirLinea(int row, const liqimp::LineaLiquidacion& l)
{
    auto monto = [&](int c, double v) { ponerLiq(c, row, num::formatearMonto(v)); };
    ponerLiq(cFob, row, num::formatear(l.costoFob, report::kMascaraCosto));
    monto(cCostoU, l.costoUnitario);
    // A computed price of 0 does not wipe out a price already in the cell: "150.00" stays as it
    // is. An empty cell does take the 0, and any other result replaces the old price. The retail
    // price below follows the same rule.
    if (celdaLiq(cPrecioPm, row).trimmed().isEmpty() || l.otroPrecio != 0)
        monto(cPrecioPm, l.otroPrecio);
    if (celdaLiq(cPrecioDet, row).trimmed().isEmpty() || l.precio != 0)
        monto(cPrecioDet, l.precio);
    monto(cCostoCf, l.costoCf);
    // Kept with its digits and without a mask, because the next calculation starts from this cell.
    ponerLiq(cImpuestos, row, planoLiq(l.impuestos));
    monto(cTotal, l.total);
    monto(cFlete, l.costoFlete);
    monto(cOtroCosto, l.otroCosto);
    monto(cSubtotal, l.subtotal);
    monto(cOtrosGastos, l.otrosGastos);
    monto(cGastosAduana, l.gastosAduana);
    monto(cSeguro, l.seguro);
    monto(cGastosFinancieros, l.gastosFinancieros);
    monto(cTotalUs, l.totalUs);
    // An article with a dimension factor shows its FOB total with the cost mask, and the others
    // with the amount mask.
    ponerLiq(cTotalFob, row,
                        l.factorDimension > 0 ? num::formatear(l.totalFob, report::kMascaraCosto)
                                              : num::formatearMonto(l.totalFob));
    // Without a dimension factor the cell is left alone, so the conversion found by unidadExit
    // survives the calculation.
    if (l.factorDimension > 0)
        ponerLiq(cCantidadConversion, row, planoLiq(l.cantidadConversion));
}

// celda tells the calculation which cell was left. l is changed in place, and ld_factor_ goes by
// pointer so that its value carries over from one line to the next.
void TFLiqLiquidacion::calcularLinea(int row, liqimp::CeldaLiquidacion celda)
{
    liqimp::LineaLiquidacion l = linea(row);
    const liqimp::ResultadoLineaLiq r =
        formato2_ ? liqimp::CalcularLineaLiquidacion2(l, montos(), celda, &ld_factor_)
                  : liqimp::CalcularLineaLiquidacion(l, montos(), celda, &ld_factor_);
    // The line cannot be computed without the FOB cost of the header. The focus goes there, and
    // the cells of the line stay as they were.
    if (r == liqimp::ResultadoLineaLiq::SinCostoFob) {
        editliq_costo_fob->setFocus();
        ui::informar(liqimp::kLiqFaltaCostoFob);
        return;
    }
    if (r != liqimp::ResultadoLineaLiq::Calculada) return;
    // The line has to be written before the totals are computed, since calcularTotales reads the
    // grid again.
    escribirLinea(row, l);
    calcularTotales();
}

// Works on the logical column, so one switch serves both formats. The two display cells of the
// second format translate to -1 and fall to the default branch.
bool TFLiqLiquidacion::celdaExit(int c, int row)
{
    switch (logicaDeColumna(c)) {
        case cArticulo:
            return articuloExit(row);
        case cUnidad:
            // The second format's serial is taken as typed.
            if (!formato2_) unidadExit(row);
            break;
        // A change of quantity updates the quantity, the tax of the line and the totals. The other
        // costs of the line are computed when its FOB or unit tax cell is left.
        case cCantidad: {
            liqimp::LineaLiquidacion l = linea(row);
            liqimp::CalcularCantidadLiquidacion(l);
            ponerLiq(cCantidad, row, num::formatearMonto(l.cantidad));
            ponerLiq(cImpuestos, row, planoLiq(l.impuestos));
            calcularTotales();
            break;
        }
        case cFob:
            calcularLinea(row, liqimp::CeldaLiquidacion::Fob);
            break;
        case cImpuestoU:
            calcularLinea(row, liqimp::CeldaLiquidacion::ImpuestoUnitario);
            break;
        case cSuplidor:
            suplidorFilaExit(row);
            break;
        default:
            break;
    }
    return true;
}

// Copies the data of the article into the line, including hidden flags that other steps rely on:
// the two serial flags decide in onCanEdit whether a serial may be typed. A refused cell returns
// false, and an empty article leaves the line untouched.
bool TFLiqLiquidacion::articuloExit(int row)
{
    db::Row art;
    if (!leerArticuloCelda(col(cArticulo), row, art)) return false;
    if (art.isEmpty()) return true;
    ponerLiq(cDescripcion, row, art.str("art_descripcion").trimmed());
    ponerLiq(cIndSerial, row, art.str("art_ind_serial").trimmed());
    ponerLiq(cSerieAutomatica, row, art.str("art_serie_automatica").trimmed());
    // In the second format this write has no effect, because ponerLiq ignores a column that does
    // not exist there.
    ponerLiq(cFactorDimension, row,
                        num::formatear(art.dbl("art_factor_dimension"), report::kMascaraCosto));
    ponerLiq(cBaseFlete, row, art.str("art_base_flete_liquidacion").trimmed());
    // The factor cell is addressed by its grid position because it has no logical column. It is
    // filled only when the freight base of the article is "D", and a factor above 0 already in the
    // cell is kept.
    if (formato2_ && art.str("art_base_flete_liquidacion").trimmed().toUpper() == "D" &&
        !(ConvertirTextoANumero(sgDetalle->cells(kColFactorLiq2, row)) > 0))
        sgDetalle->setCells(kColFactorLiq2, row,
                            num::formatear(art.dbl("art_factor_dimension"), "#,##0.0000"));
    // The supplier of the header is only a default, so one already given on the line stays.
    if (celdaLiq(cSuplidor, row).trimmed().isEmpty())
        ponerLiq(cSuplidor, row, editsup_codigo->text().trimmed());
    return true;
}

// Finds how the typed unit converts to the base unit of the article. A blank unit, or the base
// unit in upper or lower case, counts as 1 without a query. celdaExit calls this in the first
// format only, as the same column holds a serial in the second.
void TFLiqLiquidacion::unidadExit(int row)
{
    const QString unidad = celdaLiq(cUnidad, row).trimmed();
    const db::Row art = LeerArticulo(Conexion(), celdaLiq(cArticulo, row).trimmed());
    const QString base = art.isEmpty() ? QString() : art.str("unm_codigo").trimmed();
    if (unidad.isEmpty() || unidad.compare(base, Qt::CaseInsensitive) == 0) {
        ponerLiq(cCantidadConversion, row, "1");
        return;
    }
    db::Query q(Conexion());
    q.sql("select unm_cantidad from unidades_medidas_conversion")
        .sql(" where unm_codigo = :u and unm_codigo_base = :b")
        .bind("u", unidad)
        .bind("b", base)
        .open();
    // With no conversion on file the unit and its factor are both emptied, so that no factor of an
    // earlier unit remains. This is a message and not a throw, so the cell can still be left.
    if (q.isEmpty()) {
        ponerLiq(cCantidadConversion, row, QString());
        ponerLiq(cUnidad, row, QString());
        ui::informar(kSinConversionLiq);
        return;
    }
    ponerLiq(cCantidadConversion, row, planoLiq(q.dbl("unm_cantidad")));
}

// A supplier is required on the line. Once found it is copied into the header too, so the header
// holds the supplier accepted last, and that is the one btnGrabarClick saves for the document.
void TFLiqLiquidacion::suplidorFilaExit(int row)
{
    const QString sup = celdaLiq(cSuplidor, row).trimmed();
    if (sup.isEmpty()) throw Rechazo(kFaltaSuplidorFilaLiq);
    editSuplidor->clear();
    const QString nombre = BuscarSuplidor(sup);
    if (nombre.isEmpty()) throw Rechazo(kErrorSuplidorLiq);
    editSuplidor->setText(nombre);
    editsup_codigo->setText(sup);
}

// Checks a finished line in the order article, quantity, cost, and throws at the first one
// missing. A quantity or cost of 0 counts as missing.
bool TFLiqLiquidacion::filaTerminada(int row)
{
    if (celdaLiq(cArticulo, row).trimmed().isEmpty()) throw Rechazo(kFaltaArticuloLiq);
    if (!(ConvertirTextoANumero(celdaLiq(cCantidad, row)) > 0))
        throw Rechazo(kFaltaCantidadLiq);
    if (!(ConvertirTextoANumero(celdaLiq(cFob, row)) > 0)) throw Rechazo(kFaltaCostoLiq);
    // The tax may be left out; a value that is not above 0 becomes "0.00".
    if (!(ConvertirTextoANumero(celdaLiq(cImpuestos, row)) > 0))
        ponerLiq(cImpuestos, row, "0.00");
    // Finishing the last line opens the next. With a single row, row is 0, the count becomes 2 and
    // the new line gets item "2". Finishing an earlier line adds nothing.
    if (row + 1 >= sgDetalle->rowCount()) {
        sgDetalle->setRowCount(row + 2);
        ponerLiq(cItem, row + 1, QString::number(sgDetalle->rowCount()));
    }
    return true;
}

// ---- Purchase order and stored liquidation ----

void TFLiqLiquidacion::editliq_numero_ordenExit()
{
    const QString texto = editliq_numero_orden->text().trimmed();
    if (texto.isEmpty()) return;
    // Text that is no number, or a number of 0 or less, skips the query and ends in the same
    // refusal as an order that does not exist.
    bool ok = false;
    const qint64 n = texto.toLongLong(&ok);
    // The second format takes the goods of a reception of the type typed beside the number.
    QList<db::Row> filas;
    if (ok && n > 0)
        filas = formato2_ ? recepcionTipoLiq(n)
                          : ordenes::LeerOrdenCompra(Conexion(), ls_tdo_orden_, n);
    // A document whose first row has a null dti_item has no lines to bring in, so it is refused as
    // not found.
    if (filas.isEmpty() || filas.first().isNull("dti_item")) {
        editliq_numero_orden->setFocus();
        throw Rechazo(kOrdenNoEncontradaLiq);
    }
    const db::Row& h = filas.first();
    const QString estado = h.str("tri_estado").trimmed().toUpper();
    // A rejected or already posted document is still shown in full, but saving is turned off
    // before its data is copied.
    if (estado == "R") {
        ui::informar(kOrdenRechazadaLiq);
        btnGrabar->setEnabled(false);
    } else if (estado == "A") {
        ui::informar(kOrdenActualizadaLiq);
        btnGrabar->setEnabled(false);
    }
    editsup_codigo->setText(h.str("sup_codigo").trimmed());
    // The exit handler is called by hand to fill in the name, and guarded keeps a refusal from
    // stopping the rest of the copy.
    ui::guarded([this] { editsup_codigoExit(); });
    editcpa_codigo->setText(h.str("cpa_codigo").trimmed());
    editalm_codigo->setText(h.str("alm_codigo").trimmed());
    ui::guarded([this] { editalm_codigoExit(); });
    // The order's lines as stored; their landed cost comes when their cells are left.
    llenarLineas(filas, "dti_item", [this](const db::Row& l, int r) {
        ponerLiq(cArticulo, r, l.str("art_codigo").trimmed());
        // The description stored with the line wins over the one of the article, and it is looked
        // for only when the query returned that column.
        const QString propia =
            l.has("art_descripcion_articulo") ? l.str("art_descripcion_articulo").trimmed() : QString();
        ponerLiq(cDescripcion, r, propia.isEmpty() ? l.str("art_descripcion").trimmed() : propia);
        // The stored figures go in without a mask, so the later calculation starts from them with
        // their digits intact.
        ponerLiq(cCantidad, r, planoLiq(l.dbl("dti_cantidad")));
        ponerLiq(cFob, r, planoLiq(l.dbl("dti_costo_unitario")));
        ponerLiq(cImpuestos, r, planoLiq(l.dbl("dti_monto_itbis")));
        ponerLiq(cTotalFob, r, planoLiq(l.dbl("dti_costo_neto")));
    });
}

void TFLiqLiquidacion::editliq_numeroExit()
{
    const QString texto = editliq_numero->text().trimmed();
    if (texto.isEmpty()) {
        // In the second format only "Limpiar" lets a closed liquidation's screen save again.
        if (!formato2_) btnGrabar->setEnabled(true);
        return;
    }
    // Text that does not give a positive number yields an empty list without a query and is
    // refused as not found.
    bool ok = false;
    const qint64 n = texto.toLongLong(&ok);
    const QList<db::Row> filas =
        ok && n > 0 ? liqimp::LeerLiquidacion(Conexion(), editTdo_codigo->text(), n)
                    : QList<db::Row>();
    if (filas.isEmpty()) {
        editliq_numero->setFocus();
        throw Rechazo(liqimp::kLiqNoEncontrada);
    }
    const db::Row& h = filas.first();
    const QString estado = h.str("liq_estado").trimmed().toUpper();
    // Both closed states turn saving off, yet the liquidation is loaded and can still be printed.
    if (estado == "A") {
        ui::informar(liqimp::kLiqActualizada);
        btnGrabar->setEnabled(false);
    } else if (estado == "R") {
        ui::informar(liqimp::kLiqRechazada);
        btnGrabar->setEnabled(false);
    }
    editliq_fecha->setDate(h.date("liq_fecha"));
    editliq_numero_factura->setText(h.str("liq_numero_factura").trimmed());
    editliq_fecha_factura->setDate(h.date("liq_fecha_factura"));
    editliq_fecha_vence->setDate(h.date("liq_fecha_vence"));
    editliq_numero_importacion->setText(h.str("liq_numero_importacion").trimmed());
    editliq_fecha_recibido->setDate(h.date("liq_fecha_recibido"));
    editLiq_Datos_Transporte->setText(h.str("liq_datos_transporte").trimmed());
    editcpa_codigo->setText(h.str("cpa_codigo").trimmed());
    editalm_codigo->setText(h.str("alm_codigo").trimmed());
    ui::guarded([this] { editalm_codigoExit(); });
    editsup_codigo->setText(h.str("sup_codigo").trimmed());
    editSuplidor->setText(h.str("sup_nombre").trimmed());
    const QString m2 = QStringLiteral("###,##0.00");
    // The header shows the stored figures and nothing is recomputed, so a loaded liquidation
    // appears as it was saved. The pairing of field and column is the whole mapping, so a new
    // amount needs its entry here.
    for (const auto& [e, c] : QList<QPair<QLineEdit*, QString>>{
             {editmon_tasa, "mon_tasa"},
             {editliq_costo_fob, "liq_costo_fob"},
             {editliq_costo_flete, "liq_costo_flete"},
             {editliq_otro_costo, "liq_otro_costo"},
             {editliq_gasto_ley, "liq_gasto_ley"},
             {editliq_gastos_aduana, "liq_gastos_aduana"},
             {editliq_otros_gastos, "liq_otros_gastos"},
             {editliq_seguro, "liq_seguro"},
             {editliq_gastos_financieros, "liq_gastos_financieros"},
             {editliq_otro_precio, "liq_otro_precio"},
             {editliq_precio, "liq_precio"},
             {editliq_costo_cf, "liq_costo_cf"},
             {editliq_subtotal, "liq_subtotal"},
             {editliq_impuestos_aduanales, "liq_impuestos_aduanales"},
             {editliq_total, "liq_total"},
             {editliq_factor_cf, "liq_factor_cf"},
             {editliq_factor_fob, "liq_factor_fob"},
             {editliq_itbis, "liq_itbis"}})
        e->setText(num::formatear(h.dbl(c), m2));
    // This total is built from two stored amounts: 1,000 of cost and freight plus 50 of other
    // costs shows 1,050.
    edittotalus->setText(num::formatearMonto(h.dbl("liq_costo_cf") + h.dbl("liq_otro_costo")));

    // The old lines are removed first, so a shorter liquidation leaves none of them below its own.
    sgDetalle->reset(0);
    int r = 0;
    double fob = 0;
    for (const db::Row& l : filas) {
        sgDetalle->setRowCount(r + 1);
        auto monto = [&](int c, const char* campo) {
            ponerLiq(c, r, num::formatearMonto(l.dbl(QString::fromLatin1(campo))));
        };
        ponerLiq(cItem, r, QString::number(r + 1));
        ponerLiq(cArticulo, r, l.str("art_codigo").trimmed());
        ponerLiq(cDescripcion, r, l.str("art_descripcion").trimmed());
        ponerLiq(cUnidad, r, l.str(formato2_ ? "sar_codigo" : "unm_codigo").trimmed());
        monto(cCantidad, "lid_cantidad");
        ponerLiq(cFob, r, num::formatear(l.dbl("lid_costo_fob"), report::kMascaraCosto));
        monto(cTotalFob, "lid_total_fob");
        monto(cFlete, "lid_costo_flete");
        monto(cCostoCf, "lid_costo_cf");
        monto(cOtroCosto, "lid_otro_costo");
        monto(cTotalUs, "lid_total_us");
        monto(cSubtotal, "lid_subtotal");
        monto(cImpuestos, "lid_impuestos_aduanales");
        monto(cImpuestoU, "lid_imp_adu_unitario");
        monto(cOtrosGastos, "lid_otros_gastos");
        monto(cTotal, "lid_total");
        monto(cCostoU, "lid_costo_unitario");
        monto(cPrecioPm, "lid_otro_precio");
        monto(cPrecioDet, "lid_precio");
        monto(cGastosAduana, "lid_gastos_aduana");
        monto(cSeguro, "lid_seguro");
        monto(cGastosFinancieros, "lid_gastos_financieros");
        ponerLiq(cSuplidor, r, l.str("lid_sup_codigo").trimmed());
        // Rounding at each step keeps binary residue from building up over many lines. The FOB
        // subtotal shown comes from this sum of the lines.
        fob = num::redondear(fob + l.dbl("lid_total_fob"), 2);
        ++r;
    }
    // Adds a blank line for further entry: three stored lines give four rows, and the last has
    // item "4".
    sgDetalle->setRowCount(r + 1);
    ponerLiq(cItem, r, QString::number(r + 1));
    editsubtotal->setText(num::formatearMonto(fob));
}

// ---- Buttons ----

void TFLiqLiquidacion::btnGrabarClick()
{
    // Stops at the first missing field with the focus on it, so the calls below set the order in
    // which the user is asked.
    auto exigir = [](QWidget* w, bool vacio, const QString& mensaje) {
        if (!vacio) return;
        w->setFocus();
        throw Rechazo(mensaje);
    };
    exigir(editTdo_codigo, editTdo_codigo->text().trimmed().isEmpty(), liqimp::kLiqFaltaTipo);
    exigir(editalm_codigo, editalm_codigo->text().trimmed().isEmpty(), liqimp::kLiqFaltaAlmacen);
    exigir(editsup_codigo, editsup_codigo->text().trimmed().isEmpty(), liqimp::kLiqFaltaSuplidor);
    exigir(editliq_numero_factura, editliq_numero_factura->text().trimmed().isEmpty(),
           liqimp::kLiqFaltaFactura);
    editcpa_codigoExit();
    // The second format recomputes everything before the fields are collected, so its lines and
    // totals agree with the header as last typed.
    if (formato2_) btnRecalcularClick();

    liqimp::Liquidacion l;
    l.formato2 = formato2_;
    l.tdo_codigo = editTdo_codigo->text().trimmed();
    const QString numero = editliq_numero->text().trimmed();
    // A blank number leaves l.numero at its default. One that was typed has to be a positive
    // number, otherwise nothing is saved.
    if (!numero.isEmpty()) {
        bool ok = false;
        l.numero = numero.toLongLong(&ok);
        if (!ok || l.numero <= 0) {
            editliq_numero->setFocus();
            throw Rechazo(liqimp::kLiqNoEncontrada);
        }
    }
    l.cpa_codigo = editcpa_codigo->text().trimmed();
    l.fecha = editliq_fecha->date();
    l.fechaFactura = editliq_fecha_factura->date();
    l.fechaVence = editliq_fecha_vence->date();
    l.fechaRecibido = editliq_fecha_recibido->date();
    l.numeroFactura = editliq_numero_factura->text().trimmed();
    l.numeroImportacion = editliq_numero_importacion->text().trimmed();
    l.alm_codigo = editalm_codigo->text().trimmed();
    l.sup_codigo = editsup_codigo->text().trimmed();
    l.datosTransporte = editLiq_Datos_Transporte->text();
    l.montos = montos();
    // The totals are taken from the fields under the grid and are not computed again here, so
    // those fields have to be up to date by now.
    l.totales.costoCf = leerLiq(editliq_costo_cf);
    l.totales.subtotal = leerLiq(editliq_subtotal);
    l.totales.total = leerLiq(editliq_total);
    l.totales.factorFob = leerLiq(editliq_factor_fob);
    l.totales.factorCf = leerLiq(editliq_factor_cf);
    l.itbis = leerLiq(editliq_itbis);
    // Each row is passed on, the blank entry line included, so the saving function receives lines
    // without an article too.
    for (int r = 0; r < sgDetalle->rowCount(); ++r) l.lineas << linea(r);
    // A false result leaves the screen as it is, with no message or signal from here. The number
    // is read from l afterwards, so one assigned during the save is shown.
    if (!liqimp::GrabarLiquidacion(Conexion(), l)) return;
    if (formato2_) editliq_numero->setText(QString::number(l.numero));
    editliq_numero->setText(QString::number(l.numero));
    ui::informar(liqimp::kLiqGrabada);
    Q_EMIT documentoGrabado(l.numero);
}

void TFLiqLiquidacion::btnLimpiarClick()
{
    limpiar();
    sgDetalle->reset(0);
    ponerLiq(cItem, 0, "1");
    // Otherwise the factor left by the previous liquidation would enter the first line calculation
    // of the next one.
    ld_factor_ = 0;
    editliq_fecha->setDate(QDate::currentDate());
    editTdo_codigo->setFocus();
    const db::Row par = AbrirParametrosModulo("INV");
    if (par.has("par_tdo_liquidacion"))
        editTdo_codigo->setText(par.str("par_tdo_liquidacion").trimmed());
    // Comes last, once the default type is in place, so that its description and the supplier
    // field follow that type.
    tipoExit();
}

void TFLiqLiquidacion::btnImprimirClick()
{
    // Only the type and number are needed, because the liquidation is read again from the
    // database. Changes not yet saved do not appear on paper.
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        editTdo_codigo->setFocus();
        throw Rechazo(kFaltaTipoImprimirLiq);
    }
    const QString texto = editliq_numero->text().trimmed();
    if (texto.isEmpty()) {
        editliq_numero->setFocus();
        throw Rechazo(kFaltaNumeroImprimirLiq);
    }
    bool ok = false;
    const qint64 n = texto.toLongLong(&ok);
    const QList<db::Row> filas =
        ok && n > 0 ? liqimp::LeerLiquidacion(Conexion(), editTdo_codigo->text(), n)
                    : QList<db::Row>();
    if (filas.isEmpty()) throw Rechazo(kNoEncontradaImprimirLiq);
    // The price columns print while "Precios en Imp." is ticked (the second format's own).
    const auto r = CrearReporteLiquidacion(filas, chbPrecios->isChecked());
    // Nothing is shown when no report was built or when the function that shows it is empty.
    if (r && mostrarReporte()) mostrarReporte()(*r, this);
}

// ---- Columns of the two formats ----

int TFLiqLiquidacion::col(int columnaLogica) const
{
    // Translates a logical column into its grid position. In the first format the two are the
    // same.
    if (!formato2_) return columnaLogica;
    // The second format has "Dim/Peso" and "Factor" before the supplier and no dimension data.
    if (columnaLogica >= cFactorDimension) return -1;
    // The supplier is logical column 7 and stands at position 9 in the second format, behind the
    // two added cells. Columns before it do not move.
    return columnaLogica >= cSuplidor ? columnaLogica + 2 : columnaLogica;
}

// The inverse of col: in the second format position 9 gives back 7, while 7 and 8, the two cells
// without a logical column, give -1. The two methods must change together.
int TFLiqLiquidacion::logicaDeColumna(int columna) const
{
    if (!formato2_ || columna < cSuplidor) return columna;
    if (columna < cSuplidor + 2) return -1;
    return columna - 2;
}

// A column that the format does not have reads as empty text, so callers need no check of the
// format.
QString TFLiqLiquidacion::celdaLiq(int columnaLogica, int row) const
{
    const int c = col(columnaLogica);
    return c < 0 ? QString() : sgDetalle->cells(c, row);
}

// A write to a column that the format does not have is dropped, which lets the same code fill both
// grids.
void TFLiqLiquidacion::ponerLiq(int columnaLogica, int row, const QString& texto)
{
    const int c = col(columnaLogica);
    if (c >= 0) sgDetalle->setCells(c, row, texto);
}

// A blank type, an unknown one and one whose class is not "CO" all give an empty list, which
// editliq_numero_ordenExit turns into its not found message. The lookup is made for the row it
// fills; the description it returns is not used.
QList<db::Row> TFLiqLiquidacion::recepcionTipoLiq(qint64 numero)
{
    const QString tdo = editliq_tdo_recepcion->text().trimmed();
    if (tdo.isEmpty()) return {};
    db::Row tipo;
    BuscarTipoDocumentoEdit(tdo, &tipo);
    if (tipo.isEmpty() || tipo.str("tdo_tipo").trimmed().toUpper() != "CO") return {};
    return LeerRecepcion(Conexion(), tdo, numero);
}

// Recomputes all the lines together from the current header, where calcularLinea handles one at a
// time. It runs from its button and before each save of the second format.
void TFLiqLiquidacion::btnRecalcularClick()
{
    for (QLineEdit* e : {editliq_costo_flete, editliq_otro_costo, editliq_otros_gastos})
        e->setText(num::formatearMonto(leerLiq(e)));
    QList<liqimp::LineaLiquidacion> lineas;
    for (int r = 0; r < sgDetalle->rowCount(); ++r) lineas << linea(r);
    // The lines are changed in place, so the loop below writes computed figures back to the rows
    // they were read from, index by index.
    const liqimp::TotalesLiquidacion t = liqimp::RecalcularLiquidacion2(montos(), lineas);
    // Rows without an article are passed over, so the blank entry line does not fill up with
    // zeros.
    for (int r = 0; r < lineas.size(); ++r)
        if (!lineas.at(r).art_codigo.isEmpty()) {
            escribirLinea(r, lineas.at(r));
            // Follows escribirLinea on purpose, so that the FOB total ends up with the amount mask
            // whichever one was used there.
            ponerLiq(cTotalFob, r, num::formatearMonto(lineas.at(r).totalFob));
        }
    mostrarTotales(t);
}

// Differs from its base only in the flag, which selects the second format throughout the shared
// code.
TFLiqLiquidacion2::TFLiqLiquidacion2(QWidget* parent) : TFLiqLiquidacion(true, parent) {}
