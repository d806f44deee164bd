// The reception screen built and wired: its constructors, fields, grid, buttons and keys. It
// sits above the screen's other files and connects their handlers; none of them calls back into
// it.
#include "purchasing/screens/uprorecepcioncompras.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/context/datamodulo.h"
#include "core/screens/busquedasedit.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/screens/umenuprincipal.h"
#include "inventory/ajustes_reglas.h"
#include "platform/report/format.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/screens/uprorecepcioncompras_celdas.h"

using recepcion_celdas::esS;

namespace {

// Hides a field with the caption at the start of its row.
void ocultarFila(QWidget* campo)
{
    // The field is hidden before the layout is looked at, so it disappears even when its parent
    // has no grid and no caption can be found.
    campo->hide();
    auto* g = qobject_cast<QGridLayout*>(campo->parentWidget() ? campo->parentWidget()->layout()
                                                               : nullptr);
    // The -1 stands both for a parent without a grid layout and for a field the grid does not hold
    // directly; in either case the return below leaves the captions as they are.
    const int i = g ? g->indexOf(campo) : -1;
    if (i < 0) return;
    int fila = 0, col = 0, filas = 0, cols = 0;
    // Only the row matters here. The caption is taken from column 0, so for a field placed beside
    // another one it is the row's first caption that goes, and the other fields of that row stay
    // visible unless they are hidden too.
    g->getItemPosition(i, &fila, &col, &filas, &cols);
    if (QLayoutItem* it = g->itemAtPosition(fila, 0))
        if (auto* l = qobject_cast<QLabel*>(it->widget())) l->hide();
}

}  // namespace

// The common set-up runs in the body, once the base form exists. This constructor does not touch
// antigua_, which keeps the initial value from its declaration.
TFProRecepcionComprasII::TFProRecepcionComprasII(QWidget* parent)
    : TFormaDocumento("FProRecepcionComprasII", "Recepción de Compras", parent)
{
    iniciar();
}

// The tag parameter carries no data; it only selects this constructor. antigua_ is set in the
// initializer list because iniciar() reads it from its first step to choose columns, captions and
// buttons.
TFProRecepcionComprasII::TFProRecepcionComprasII(FormaAntigua, QWidget* parent)
    : TFormaDocumento("FProRecepcionInventario", "Recepción de Compras", parent), antigua_(true)
{
    iniciar();
}

// Adds nothing of its own: the tag passed to the base makes it build the older layout, so the two
// screens share all their handlers.
TFProRecepcionInventario::TFProRecepcionInventario(QWidget* parent)
    : TFProRecepcionComprasII(FormaAntigua{}, parent)
{
}

// Undoes only a lock this window took itself. The menu pointer is tested first because the main
// window may already be gone when this one is destroyed.
TFProRecepcionComprasII::~TFProRecepcionComprasII()
{
    if (FMenuPrincipal && bloqueoCiaLoc_) FMenuPrincipal->spCiaLoc->setEnabled(true);
}

// The order matters: the column maps must be filled before construir(), which reads inverso_ to
// assemble the older grid; the parameters come after the fields, since they enable or disable two
// of them; and limpiar() comes last, when all of that is in place.
void TFProRecepcionComprasII::iniciar()
{
    // The rest of the screen names columns by the c constants, while the older grid holds fewer of
    // them in another order. mapa_ goes from constant to grid position and inverso_ back:
    // cCantidad is the fourth entry, so mapa_ gives 3 for it and inverso_ gives cCantidad for 3.
    // The newer form leaves both maps empty.
    if (antigua_) {
        // The older grid's columns, in its order.
        const int columnas[] = {cArticulo,  cDescripcion,   cUnm,        cCantidad,
                                cDescuento, cCosto,         cItbis,      cImporte,
                                cBruto,     cMontoDescuento, cMontoItbis, cIndImpuesto,
                                cIndSerial, cSerieAutomatica, cCostoUnitario, cPorcientoItbis};
        // The 16 is the length of the array above and also the bound of the loop in construir()
        // that picks the older columns; a column added or removed must change all three.
        for (int i = 0; i < 16; ++i) {
            mapa_.insert(columnas[i], i);
            inverso_.insert(i, columnas[i]);
        }
    }
    construir();
    construirPaneles();
    ls_mod_imp = PuedeModificarImpreso(Conexion(), gs_usr_codigo) ? "S" : "N";
    const db::Row par = AbrirParametrosModulo("INV");
    // A missing parameter row counts as "no" for both flags. The older form does not read them and
    // keeps their initial values.
    if (!antigua_) {
        lbCtrlMargen = !par.isEmpty() && esS(par.str("par_ind_inventario_proceso"));
        validarTotales_ = !par.isEmpty() && esS(par.str("par_ind_validar_total_compra"));
    }
    // The two amounts can be typed only when the company validates purchase totals.
    editSubtotal->setEnabled(validarTotales_);
    editItbis->setEnabled(validarTotales_);
    // The reception in hand belongs to this company and location: no switching while the
    // current screen is open (the older form leaves the switch alone).
    if (!antigua_ && FMenuPrincipal && FMenuPrincipal->spCiaLoc->isEnabled()) {
        // Only a window that finds the switch enabled disables it and sets the flag. One opened
        // while the switch is already disabled leaves the flag alone, so closing it does not
        // release a lock it never took.
        FMenuPrincipal->spCiaLoc->setEnabled(false);
        bloqueoCiaLoc_ = true;
    }
    connect(this, &ui::ChildWindow::activated, this, [this] { activar(); });
    connect(this, &ui::ChildWindow::closing, this, [this] { cerrar(); });
    limpiar();
    resize(1000, 610);
}

// The order of the calls is the order on screen: a plain field call starts a captioned row and a
// "beside" call continues it. Both forms create the same fields under the same names and differ in
// captions and in which rows are hidden, so handlers can use any of these pointers in either form.
void TFProRecepcionComprasII::construir()
{
    ui::Fields f(cabecera());
    agregarTipoNumero(f, "Tipo Documento", antigua_ ? "Número" : "Número Trs.", "edittri_codigo");
    // Two names for one widget: the number field is created by the base class, and this pointer
    // lets the screen's own code call it by its column name.
    edittri_codigo = editNumero;
    // Related fields share a row: the whole form fits a 1366x768 window with "Grabar" in sight.
    edittri_fecha = f.date("Fecha", "edittri_fecha");
    edittri_fecha_recepcion =
        f.dateBeside(antigua_ ? "Recepción" : "Fecha Recepción", "edittri_fecha_recepcion");
    edittri_fecha_vence =
        f.dateBeside(antigua_ ? "Vence" : "Fecha Vence", "edittri_fecha_vence");
    edittri_referencia =
        f.edit("No. Factura", "edittri_referencia", {.width = 160, .maxLength = 20});
    edittri_ncf = f.editBeside("NCF", "edittri_ncf",
                               {.lookup = true, .upper = true, .width = 170, .maxLength = 19});
    edittdo_codigo_orden = f.edit(antigua_ ? "Documento Referencia" : "Tipo Orden",
                                  "edittdo_codigo_orden",
                                  {.lookup = true, .upper = true, .width = 60});
    editDocumentoOrden = f.beside("editDocumentoOrden", {.readOnly = true, .width = 200});
    editord_codigo =
        f.edit(antigua_ ? "Número" : "No. Orden", "editord_codigo", {.width = 90, .maxLength = 10});
    editord_fecha =
        f.dateBeside(antigua_ ? "Fecha " : "Fecha Orden", "editord_fecha", {.readOnly = true});
    editsup_codigo =
        f.edit("Suplidor", "editsup_codigo", {.lookup = true, .upper = true, .width = 90});
    editSuplidor = f.beside("editSuplidor", {.readOnly = true, .width = 280});
    editalm_codigo =
        f.edit("Almacén", "editalm_codigo", {.lookup = true, .upper = true, .width = 60});
    editalmacen = f.beside("editalmacen", {.readOnly = true, .width = 250});
    editcpa_codigo = f.edit(antigua_ ? "Condición" : "Condición Pago", "editcpa_codigo",
                            {.lookup = true, .upper = true, .width = 60});
    editmon_codigo = f.edit("Moneda", "editmon_codigo", {.lookup = true, .upper = true, .width = 60});
    editmon_tasa = f.editBeside(antigua_ ? "Tasa" : "Tasa Cambio", "editmon_tasa",
                                {.width = 90, .maxLength = 15, .right = true});
    edittri_margen_venta =
        f.edit("Margen", "edittri_margen_venta", {.width = 90, .maxLength = 10, .right = true});
    mmoConcepto = f.edit("Concepto", "mmoConcepto", {.maxLength = 200});
    editcuotas = f.edit(antigua_ ? "Cantidad Cuotas" : "Cuotas", "editcuotas",
                        {.width = 60, .maxLength = 4, .right = true});
    editMontoCuotas = f.beside("editMontoCuotas", {.readOnly = true, .width = 120, .right = true});
    editSubtotal = f.edit("Subtotal", "editSubtotal", {.width = 110, .maxLength = 18, .right = true});
    editItbis = f.beside("editItbis", {.hint = "ITBIS", .width = 110, .maxLength = 18, .right = true});
    edittotal = f.beside("edittotal", {.readOnly = true, .width = 110, .right = true});
    // The margin is kept (loaded and saved back) but shown only in the older form; the older
    // form has no amounts to validate.
    if (!antigua_) ocultarFila(edittri_margen_venta);
    // The three amounts share one row, so each pass hides its own field and finds the same caption
    // again; hiding that twice does no harm.
    if (antigua_)
        for (QLineEdit* e : {editSubtotal, editItbis, edittotal}) ocultarFila(e);

    ui::onExit(editsup_codigo, [this] { editsup_codigoExit(); });
    ui::onExit(edittri_referencia, [this] { edittri_referenciaExit(); });
    ui::onExit(edittri_ncf, [this] { edittri_ncfExit(); });
    ui::onExit(editalm_codigo, [this] { editalm_codigoExit(); });
    ui::onExit(editcpa_codigo, [this] { editcpa_codigoExit(); });
    // A new date moves the due date the condition gives.
    ui::onExit(edittri_fecha, [this] {
        // Leaving the field without changing the date does nothing; otherwise merely tabbing
        // through it would run the payment condition's handler again. The new date is remembered
        // even when no condition is typed yet.
        if (edittri_fecha->date() == fechaVista_) return;
        fechaVista_ = edittri_fecha->date();
        if (!editcpa_codigo->text().trimmed().isEmpty()) editcpa_codigoExit();
    });
    ui::onExit(editmon_codigo, [this] { editmon_codigoExit(); });
    ui::onExit(editord_codigo, [this] { editord_codigoExit(); });
    ui::onExit(edittdo_codigo_orden, [this] {
        // The description is cleared before the lookup, so an emptied code does not keep the name
        // of the previous document type beside it.
        editDocumentoOrden->clear();
        if (!edittdo_codigo_orden->text().trimmed().isEmpty())
            editDocumentoOrden->setText(BuscarTipoDocumentoEdit(edittdo_codigo_orden));
    });
    ui::onExit(edittri_margen_venta, [this] {
        // A blank margin stays blank instead of turning into 0.00; a typed 12.5 is shown as 12.50.
        if (!edittri_margen_venta->text().trimmed().isEmpty())
            edittri_margen_venta->setText(
                num::formatear(num::leer(edittri_margen_venta->text()), "##0.00"));
    });
    ui::onExit(editcuotas, [this] { mostrarMontoCuota(); });
    // The lambda copies the pointer e, since the loop variable is gone by the time the field is
    // left. The field is reformatted first and the total is then added up from both texts: 1000
    // and 180 give 1,180.00.
    for (QLineEdit* e : {editSubtotal, editItbis})
        ui::onExit(e, [this, e] {
            e->setText(num::formatear(num::leer(e->text()), "#,0.00"));
            edittotal->setText(num::formatear(
                num::leer(editSubtotal->text()) + num::leer(editItbis->text()), "#,0.00"));
        });

    using C = ColumnaDocumento;
    // The position of each entry must equal its c constant, because the newer grid uses the
    // constants as column numbers and the older one picks entries with todas.at(). The untitled
    // columns at the end hold places for further constants, so none may be dropped or moved on its
    // own.
    const QList<ColumnaDocumento> todas{{"Art. Sup.", C::Codigo, 70},
                                        {"Artículo", C::Codigo, 90, {}, false, "art_codigo"},
                                        {"Descripción del Producto", C::Texto, 220, {}, true},
                                        {"UNM", C::Codigo, 45, {}, false, "unm_codigo"},
                                        {"Cantidad", C::Cantidad, 70},
                                        {"C Bon.", C::Cantidad, 55},
                                        {"Descto", C::Monto, 55, "#,0.0000"},
                                        {"Costo U", C::Monto, 90, report::kMascaraCosto},
                                        {"Itbis", C::Monto, 80, report::kMascaraMonto, true},
                                        {"Importe", C::Monto, 100, report::kMascaraMonto, true},
                                        {"Margen", C::Monto, 60, "#,0.00"},
                                        {"P. Actual", C::Monto, 80, report::kMascaraMonto, true},
                                        {"P. Sugerido", C::Monto, 80, report::kMascaraMonto},
                                        {"", C::Texto, -1, {}, true},
                                        {"", C::Texto, -1, {}, true},
                                        {"", C::Texto, -1, {}, true},
                                        {"", C::Texto, -1, {}, true},
                                        {"", C::Texto, -1, {}, true},
                                        {"", C::Texto, -1, {}, true},
                                        {"", C::Texto, -1, {}, true},
                                        {"", C::Texto, -1, {}, true},
                                        {"", C::Texto, -1, {}, true},
                                        {"", C::Texto, -1, {}, true},
                                        {"", C::Texto, -1, {}, true}};
    if (antigua_) {
        QList<ColumnaDocumento> propias;
        // Takes the older form's columns out of the full list in their mapped order. Position 0 is
        // the article, which is why the new title below goes to propias[0].
        for (int i = 0; i < 16; ++i) propias << todas.at(inverso_.value(i));
        propias[0].titulo = "Producto";
        definirColumnas(propias);
        // These are positions in the older grid, not c constants: article, unit, quantity,
        // discount and cost. The description at 1 is skipped because it is read-only.
        sgDetalle->setEnterColumns({0, 2, 3, 4, 5});
    } else {
        definirColumnas(todas);
        // Here grid position and constant are the same, so the constants are passed directly. The
        // computed tax, the amount and the current price are left out, being read-only.
        sgDetalle->setEnterColumns({cArtSup, cArticulo, cUnm, cCantidad, cBonificada, cDescuento,
                                    cCosto, cMargen, cPrecioSugerido});
    }
    // What filaTerminada returns goes back to the grid, which asks it when a row is done.
    sgDetalle->onRowDone = [this](int row) { return filaTerminada(row); };
    // Sends the grid's events through eventFilter() below, where F3 and F4 are handled.
    sgDetalle->installEventFilter(this);
    definirTotales({"Total Bruto", "Descuento", "Sub Total", "Impuesto", "Valor Neto"});

    if (antigua_) {
        btnGrabar->setText("Grabar (F3)");
        btnImprimir->setText("Imprimir (F4)");
        btnLimpiar->setText("Limpiar (F5)");
    }
    btn1 = agregarBoton("Compras", "btn1");
    btn2 = agregarBoton(antigua_ ? "Exportar" : "Importar", "btn2");
    connect(btn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { btn1Click(); }); });
    // The click only opens the panel, above the other widgets and with the cursor in its first
    // code. panelExport is read at the click and not while connecting, so it need not exist yet
    // when construir() runs.
    connect(btn2, &QPushButton::clicked, this, [this] {
        panelExport->move(36, 101);
        panelExport->show();
        panelExport->raise();
        editfac_codigo->setFocus();
    });
    // In the older form these two buttons are not created, so code shared by both forms must not
    // use btn3 or btn5 without testing which form it is in.
    if (!antigua_) {
        btn5 = agregarBoton("Cal. Sugerido", "btn5");
        btn3 = agregarBoton("Precio actual", "btn3");
        connect(btn5, &QPushButton::clicked, this, [this] { ui::guarded([this] { btn5Click(); }); });
        connect(btn3, &QPushButton::clicked, this, [this] { ui::guarded([this] { btn3Click(); }); });
    }
}

// Handles only events delivered to the grid itself, and acts when the key is released, so one
// press held down does not start the action before it is let go.
bool TFProRecepcionComprasII::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == sgDetalle && evento->type() == QEvent::KeyRelease) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_F3) {
            // Saves only where the button would: shown and enabled.
            if (btnGrabar->isVisible() && btnGrabar->isEnabled()) {
                // Focus leaves the grid before the save starts, as it would with a click on the
                // button, so the save does not begin with the cursor still in the grid.
                btnGrabar->setFocus(Qt::MouseFocusReason);
                ui::guarded([this] { btnGrabarClick(); });
            }
            // The key is consumed even when the button is hidden or disabled, so a refused F3 is
            // not passed on to the base form.
            return true;
        }
        if (tecla == Qt::Key_F4) {
            // Prints in inquiry mode too, where the button is hidden.
            ui::guarded([this] { btnImprimirClick(); });
            return true;
        }
    }
    // Other keys and other events still reach the base form, which may have its own use for them.
    return TFormaDocumento::eventFilter(objeto, evento);
}
