/*
 * Runs a sales return from the invoice it refers to until it is saved, recalled and printed.
 * Naming the return type and then the invoice loads the invoice into factura_ and its lines into a
 * selection panel; the accepted lines go to sgDetalle, where each quantity is checked against
 * factura_. The grids hold the lines as text, and linea turns a row into numbers whenever they are
 * needed. The return type must come before the invoice type, because it sets bAfectaCXC, which the
 * invoice type has to match. cargarLimites renews the limits after an invoice is read, a return is
 * saved or one is recalled.
 */
#include "invoicing/screens/uprodevoluciones.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/documents/procesos.h"
#include "core/context/seguridad.h"
#include "invoicing/reports/reportedevoluciones.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

namespace {

// A unit price shown with the decimals the invoice priced it with (three, up to four), so the
// return works it out at that price.
const QString kMascaraPrecioDevolucion = QStringLiteral("#,0.00##");

// Moves the focus before throwing, as nothing after the throw runs. Callers depend on it not
// returning: the code after a call takes the condition as met.
[[noreturn]] void foco(QWidget* w, const QString& mensaje)
{
    w->setFocus();
    throw Rechazo(mensaje);
}

}  // namespace

// The handlers are created on the first call and shared by all windows of this class through the
// reference. A member may be empty, so callers test each one before they call it.
TFProDevoluciones::NotaCreditoFiscal& TFProDevoluciones::notaCreditoFiscal()
{
    static NotaCreditoFiscal n = NotaCreditoFiscalImpresora();
    return n;
}

TFProDevoluciones::TFProDevoluciones(QWidget* parent)
    : TFormaDocumento("FProDevoluciones", "Devoluciones de Ventas", parent)
{
    // The widgets come first: the lines below use btnCancelarIF, and limpiar writes to nearly all
    // the others.
    construir();
    CargarCodigosExternos(gs_loc_codigo);
    gs_cld_codigo = "NC";
    const db::Row par = AbrirParametrosModulo("FAC");
    // Without a parameters row the settings become empty strings, and since the later test is for
    // "S", no delivery note is then required.
    gs_utiliza_conduces = par.isEmpty() ? QString() : par.str("par_utiliza_conduces").trimmed();
    gs_par_fpa_codigo = par.isEmpty() ? QString() : par.str("par_fpa_codigo").trimmed();
    const NotaCreditoFiscal& fiscal = notaCreditoFiscal();
    // An empty handler counts as no fiscal printer, which hides the cancel button and sends
    // printing to the ordinary report.
    gbImpresionFiscal = fiscal.disponible && fiscal.disponible(*this);
    btnCancelarIF->setVisible(gbImpresionFiscal);
    limpiar();
    resize(900, 600);
}

void TFProDevoluciones::construir()
{
    ui::Fields f(cabecera());
    agregarTipoNumero(f, "Tipo Documento", "Devolución No.", "editdev_codigo");
    // A second name for the number edit of the base form, not another widget.
    editdev_codigo = editNumero;
    editdev_fecha = f.date("Fecha", "editdev_fecha");
    edittdo_codigo_referencia =
        f.edit("Factura", "edittdo_codigo_referencia", {.lookup = true, .upper = true, .width = 60});
    editfac_codigo_referencia = f.beside("editfac_codigo_referencia", {.width = 90, .right = true});
    editdocumentoreferencia = f.beside("editdocumentoreferencia", {.readOnly = true, .width = 200});
    editfac_fecha = f.edit("Fecha Factura", "editfac_fecha", {.readOnly = true, .width = 90});
    editfac_ncf = f.beside("editfac_ncf", {.readOnly = true, .width = 160});
    editclt_codigo = f.edit("Cliente", "editclt_codigo", {.readOnly = true, .width = 90});
    editcliente = f.beside("editcliente", {.readOnly = true, .width = 250});
    editrnc = f.beside("editrnc", {.readOnly = true, .width = 110});
    editdireccion = f.edit("Dirección", "editdireccion", {.readOnly = true, .width = 250});
    edittelefono = f.beside("edittelefono", {.readOnly = true, .width = 110});
    editven_codigo = f.edit("Vendedor", "editven_codigo", {.readOnly = true, .width = 60});
    editvendedor = f.beside("editvendedor", {.readOnly = true, .width = 200});
    editcpa_codigo = f.edit("Condición", "editcpa_codigo", {.readOnly = true, .width = 60});
    editcondicionpago = f.beside("editcondicionpago", {.readOnly = true, .width = 200});
    editalm_codigo = f.edit("Almacén", "editalm_codigo", {.readOnly = true, .width = 60});
    editAlmacen = f.beside("editAlmacen", {.readOnly = true, .width = 200});
    editdev_concepto = f.edit("Concepto", "editdev_concepto", {.maxLength = 255});
    Editfpa_codigo = f.edit("Forma Pago", "Editfpa_codigo", {.lookup = true, .upper = true, .width = 60});
    Editformapago = f.beside("Editformapago", {.readOnly = true, .width = 200});
    editcaj_codigo = f.edit("Caja", "editcaj_codigo", {.lookup = true, .upper = true, .width = 60});
    editCaja = f.beside("editCaja", {.readOnly = true, .width = 200});
    editncf_codigo = f.edit("NCF", "editncf_codigo", {.lookup = true, .readOnly = true, .width = 160});
    editcopias = f.beside("editcopias", {.lookup = true, .width = 40, .right = true});

    // Tab passes over what the user cannot type in.
    for (QLineEdit* e : cabecera()->findChildren<QLineEdit*>())
        if (e->isReadOnly()) e->setFocusPolicy(Qt::ClickFocus);

    ui::onExit(editdev_fecha, [this] { editdev_fechaExit(); });
    ui::onExit(edittdo_codigo_referencia, [this] { edittdo_codigo_referenciaExit(); });
    ui::onExit(editfac_codigo_referencia, [this] { editfac_codigo_referenciaExit(); });
    ui::onExit(Editfpa_codigo, [this] { Editfpa_codigoExit(); });
    ui::onExit(editcaj_codigo, [this] { editcaj_codigoExit(); });

    using C = ColumnaDocumento;
    // The order must match the column indexes used with sgDetalle. The last six columns have no
    // title because they carry data the user does not type, such as the cost, the taxed flag, the
    // tax percentage and the invoice item.
    definirColumnas({{"Alm.", C::Codigo, 45, {}, true},
                     {"Artículo", C::Codigo, 90, {}, true, "art_codigo"},
                     {"Descripción del Artículo", C::Texto, 230, {}, true},
                     {"Unidad Medida", C::Codigo, 60, {}, true, "unm_codigo"},
                     {"Cantidad", C::Cantidad, 70, "###,##0.00"},
                     {"Precio", C::Monto, 85, "#,###,##0.00", true},
                     {"%Des", C::Monto, 50, "#,0.00", true},
                     {"Impuesto", C::Monto, 75, "###,##0.00", true},
                     {"Total", C::Monto, 90, "#,###,##0.00", true},
                     {"", C::Texto, -1, {}, true},
                     {"", C::Texto, -1, {}, true},
                     {"", C::Texto, -1, {}, true},
                     {"", C::Texto, -1, {}, true},
                     {"", C::Texto, -1, {}, true},
                     {"", C::Texto, -1, {}, true}});
    // The quantity is the only column that the user changes, so Enter stops only there.
    sgDetalle->setEnterColumns({cCantidad});
    sgDetalle->onRowDone = [this](int row) { return filaTerminada(row); };
    // Ctrl+Delete takes a line out; the totals follow.
    connect(sgDetalle->model(), &QAbstractItemModel::rowsRemoved, this, [this] { totalizar(); });

    // Totals under the lines.
    auto* totales = new QWidget(this);
    totales->setObjectName("HeaderControl3");
    auto* lt = new QHBoxLayout(totales);
    lt->setContentsMargins(0, 0, 0, 0);
    // The position is the meaning of each total throughout the code: 0 items, 1 gross, 2 discount,
    // 3 subtotal, 4 tax, 5 net, 6 cost. Inserting a label in the middle would shift them all.
    const QStringList rotulos = {"Total Items", "Monto Bruto", "Monto Descuento", "Sub Total",
                                 "Monto Impuesto", "Monto Neto", ""};
    for (int i = 0; i < rotulos.size(); ++i) {
        auto* caja = new QVBoxLayout;
        caja->addWidget(new QLabel(rotulos[i], totales));
        auto* e = new QLineEdit(totales);
        e->setObjectName("HeaderControl3_" + QString::number(i));
        e->setReadOnly(true);
        if (i < 6) e->setAlignment(Qt::AlignRight);
        if (i == 6) e->setVisible(false);  // the cost is kept, not shown
        caja->addWidget(e);
        lt->addLayout(caja);
        HeaderControl3 << e;
    }

    // Selection of the invoice's lines.
    pnldetalle = new QWidget(this);
    pnldetalle->setObjectName("pnldetalle");
    auto* lp = new QVBoxLayout(pnldetalle);
    lp->addWidget(new QLabel("Seleccion de Producto(s)", pnldetalle));
    sgFactura = new ui::StringGrid(pnldetalle);
    sgFactura->setObjectName("sgFactura");
    // These are the fifteen columns of sgDetalle with the selection mark in front, so a shared
    // column is one place further right here.
    sgFactura->setColumnCount(16);
    sgFactura->setCaptions({"Sel.", "Alm.", "Artículo", "Descripción del Artículo", "Unidad Med.",
                            "Cantidad", "Precio", "%Des", "Impuesto", "Total", "", "", "", "", "",
                            ""});
    const QList<int> anchos = {30, 45, 90, 230, 60, 70, 80, 50, 70, 90, -1, -1, -1, -1, -1, -1};
    for (int c = 0; c < anchos.size(); ++c) {
        sgFactura->setColWidth(c, anchos[c]);
        sgFactura->setReadOnlyColumn(c);
        sgFactura->setRightAligned(c, c >= fCantidad && c <= fTotal);
    }
    sgFactura->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgFactura->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(sgFactura, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { sgFacturaDblClick(row); });
    lp->addWidget(sgFactura, 1);
    auto* bp = new QHBoxLayout;
    // The pointer is taken by reference so that the member itself receives the button. The action
    // is copied into the connection because the parameter is gone by the time of the click.
    auto boton = [&](QPushButton*& b, const QString& texto, const QString& nombre,
                     std::function<void()> accion) {
        b = new QPushButton(texto, pnldetalle);
        b->setObjectName(nombre);
        bp->addWidget(b);
        connect(b, &QPushButton::clicked, this, [accion] { ui::guarded(accion); });
    };
    boton(btnseleccion, "Seleccionar Todo", "btnseleccion", [this] { btnseleccionClick(); });
    bp->addStretch();
    boton(BitBtn2, "Aceptar", "BitBtn2", [this] { BitBtn2Click(); });
    boton(BitBtn3, "Cancelar", "BitBtn3", [this] { BitBtn3Click(); });
    lp->addLayout(bp);
    pnldetalle->setVisible(false);

    // The base lays out header, lines and buttons; the panel goes over the lines and the totals
    // under them.
    auto* l = qobject_cast<QVBoxLayout*>(layout());
    // The panel takes the place of the lines and pushes them down by one, hence the 2 for the
    // totals. With the lines at 1, the panel goes to 1, the lines move to 2 and the totals go to
    // 3.
    const int posGrid = l->indexOf(sgDetalle);
    l->insertWidget(posGrid, pnldetalle, 1);
    l->insertWidget(posGrid + 2, totales);

    btnCancelarIF = new QPushButton("Can IF", this);
    btnCancelarIF->setObjectName("btnCancelarIF");
    btnCancelarIF->setToolTip("Cancelar Comprobante");
    btnCancelarIF->setVisible(false);
    // Expects the row of buttons to be the last item of the layout; if that item is not a
    // QHBoxLayout, the button is not placed in any row.
    if (auto* botones = qobject_cast<QHBoxLayout*>(l->itemAt(l->count() - 1)->layout()))
        botones->insertWidget(3, btnCancelarIF);
    connect(btnCancelarIF, &QPushButton::clicked, this, [this] {
        ui::guarded([this] {
            // The handler is looked up at the time of the click, so one set after the window was
            // built is used.
            if (notaCreditoFiscal().cancelar) notaCreditoFiscal().cancelar(*this);
        });
    });
}

// ---- Clearing ----

void TFProDevoluciones::referenciaEditable(bool editable)
{
    // The invoice can be named only while the return is new. When locked, the edits lose the focus
    // altogether, unlike the fixed read-only ones, which still accept it by a click.
    for (QLineEdit* e : {edittdo_codigo_referencia, editfac_codigo_referencia}) {
        e->setReadOnly(!editable);
        e->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
        // Pale yellow while the invoice may still be named.
        e->setStyleSheet(editable ? "QLineEdit { background-color: #FFFFEC; }" : QString());
    }
}

void TFProDevoluciones::limpiar()
{
    // The base clears first, so the server date and the zeros written below are what remains on
    // screen.
    TFormaDocumento::limpiar();
    referenciaEditable(true);
    gr_fac_neto = 0;
    gr_balance_factura = 0;
    bAfectaCXC = false;
    // With no invoice lines kept, disponible gives 0, so the limits of the previous invoice cannot
    // apply to the next return.
    factura_ = {};
    editdev_fecha->setDate(FechaServidor());
    editcopias->setText("0");
    for (int i = 1; i < 6; ++i) HeaderControl3[i]->setText(num::formatear(0, report::kMascaraMonto));
    HeaderControl3[6]->setText("0");
    sgFactura->reset(0);
    pnldetalle->setVisible(false);
    btnseleccion->setText("Seleccionar Todo");
}

void TFProDevoluciones::btnLimpiarClick()
{
    limpiar();
}

// ---- Header ----

void TFProDevoluciones::editTdo_codigoExit()
{
    // Loads what depends on the return type: the receivables flag, whether the date may change,
    // whether a cash desk is required and the class of the fiscal number. btnGrabarClick runs it
    // again before it checks anything.
    const QString tdo = editTdo_codigo->text().trimmed();
    if (tdo.isEmpty()) {
        editdocumento->clear();
        return;
    }
    db::Row fila;
    editdocumento->setText(BuscarTipoDocumentoEdit(editTdo_codigo, &fila));
    // A type that was not found answers every field with an empty string, so the flags come out
    // false and the type check below refuses it.
    const auto tipo = [&fila](const QString& campo) {
        return fila.isEmpty() ? QString() : fila.str(campo).trimmed();
    };
    lbTdoNcf = tipo("tdo_ind_ncf") == "S";
    // edittdo_codigo_referenciaExit and the save depend on this flag, so it is set before the
    // checks that may throw.
    bAfectaCXC = tipo("tdo_afecta_cxc") == "S";
    // A type that does not exist is no return type either.
    if (tipo("tdo_tipo") != "DV") foco(editTdo_codigo, kTipoNoDevolucion);
    editdev_fecha->setReadOnly(tipo("tdo_modificar_fecha") != "S");
    gs_ind_cuadre_caja = tipo("tdo_ind_cuadre_caja") == "S" ? "S" : "N";
    // The class of the credit note's number; a saved return shows the number it received.
    if (editdev_codigo->text().trimmed().isEmpty()) {
        // The class of the type fills only an empty field, and only when the branch uses fiscal
        // numbers. The class of the sequence is written afterwards and replaces it, so when both
        // exist the sequence wins.
        const QString clase = tipo("ncf_codigo");
        if (!clase.isEmpty() && gb_loc_ind_ncf && editncf_codigo->text().trimmed().isEmpty())
            editncf_codigo->setText(clase);
        const QString deLaSecuencia = ClaseNCFSecuencia(Conexion(), gs_loc_codigo, tdo);
        if (!deLaSecuencia.isEmpty()) editncf_codigo->setText(deLaSecuencia);
    }
    // The invoice type may have been accepted under another return type, so it is checked again
    // with the new flag.
    if (!edittdo_codigo_referencia->text().trimmed().isEmpty()) edittdo_codigo_referenciaExit();
}

// Shows the name of the invoice type and requires its receivables flag to equal that of the return
// type. It uses bAfectaCXC as editTdo_codigoExit left it.
void TFProDevoluciones::edittdo_codigo_referenciaExit()
{
    if (edittdo_codigo_referencia->text().trimmed().isEmpty()) {
        editdocumentoreferencia->clear();
        return;
    }
    db::Row tipo;
    editdocumentoreferencia->setText(BuscarTipoDocumentoEdit(edittdo_codigo_referencia, &tipo));
    // A credit invoice comes back through a type that affects receivables, a cash one through
    // one that does not.
    const bool afecta = !tipo.isEmpty() && tipo.str("tdo_afecta_cxc").trimmed() == "S";
    if (afecta != bAfectaCXC)
        foco(edittdo_codigo_referencia, kTipoFacturaNoValido);
}

// Brings the named invoice to the screen and opens the selection panel. It does nothing while the
// type or number is blank, or when the return already has a number, since a recalled return has
// its own lines.
void TFProDevoluciones::editfac_codigo_referenciaExit()
{
    const QString tdo = edittdo_codigo_referencia->text().trimmed();
    const QString numero = editfac_codigo_referencia->text().trimmed();
    if (tdo.isEmpty() || numero.isEmpty() || !editdev_codigo->text().trimmed().isEmpty()) return;
    const QString limpie = "Antes de llamar una factura debe limpiar la pantalla: ";
    // A second invoice is not loaded over the first: customer, net total and detail must be empty.
    // One row in the detail is allowed because that is the empty entry row.
    if (!editclt_codigo->text().trimmed().isEmpty()) throw Rechazo(limpie + "Cliente");
    if (num::leer(HeaderControl3[5]->text()) > 0) throw Rechazo(limpie + "Total");
    if (sgDetalle->rowCount() > 1) throw Rechazo(limpie + "Detalle");
    const qint64 fac = numero.toLongLong();
    // Asked only when the module works with delivery notes, and before the invoice is read, so a
    // refusal leaves the rest of the screen untouched.
    if (gs_utiliza_conduces == "S" && !TieneConduce(Conexion(), tdo, fac))
        foco(editfac_codigo_referencia,
             "Antes de hacer una devolucion de ventas, debe generar el conduce correspondiente.");

    FacturaDevolucion f;
    try {
        f = LeerFacturaDevolucion(Conexion(), tdo, fac, editdev_fecha->date());
    } catch (const Rechazo& e) {
        // An invoice that is too old cannot be used, so its number is erased; after another
        // refusal the number stays for the user to correct. Both cases return the focus and pass
        // the same exception on.
        if (e.text() == kFacturaMas30Dias) editfac_codigo_referencia->clear();
        editfac_codigo_referencia->setFocus();
        throw;
    }
    const db::Row& h = f.encabezado;
    editfac_ncf->setText(h.str("fac_ncf"));
    editfac_fecha->setText(h.date("fac_fecha").toString("dd/MM/yyyy"));
    editclt_codigo->setText(h.str("clt_codigo").trimmed());
    // Each lookup has its own ui::guarded call, so a failing one is handled apart from the rest.
    // The customer lookup also reads the invoice type and number, which are already on screen
    // here.
    ui::guarded([this] { editclt_codigoExit(); });
    editven_codigo->setText(h.str("ven_codigo").trimmed());
    ui::guarded([this] { editven_codigoExit(); });
    editcpa_codigo->setText(h.str("cpa_codigo").trimmed());
    ui::guarded([this] { editcpa_codigoExit(); });
    // The header warehouse is that of the first invoice line. An invoice without lines leaves it
    // blank, and btnGrabarClick refuses a blank warehouse.
    editalm_codigo->setText(f.lineas.isEmpty() ? QString() : f.lineas.first().alm_codigo);
    ui::guarded([this] { editalm_codigoExit(); });
    editdev_concepto->setText(h.str("fac_concepto"));

    HeaderControl3[1]->setText(num::formatear(h.dbl("fac_bruto"), report::kMascaraMonto));
    HeaderControl3[2]->setText(num::formatear(h.dbl("fac_descuento"), report::kMascaraMonto));
    HeaderControl3[3]->setText(num::formatear(h.dbl("fac_subtotal"), report::kMascaraMonto));
    HeaderControl3[4]->setText(num::formatear(h.dbl("fac_impuesto"), report::kMascaraMonto));
    HeaderControl3[5]->setText(num::formatear(h.dbl("fac_neto"), report::kMascaraMonto));
    HeaderControl3[6]->setText(QString::number(h.dbl("fac_costo")));
    // The limits must be in place before any line reaches sgDetalle, because lineaFactura and
    // disponible look them up in factura_.
    cargarLimites(f);

    sgDetalle->reset(0);
    pnldetalle->setVisible(true);
    sgFactura->reset(0);
    int r = 0;
    for (const LineaFacturaDevolucion& l : f.lineas) {
        // The grid grows only when the row to be written does not exist yet, as a reset may leave
        // a row that can be used.
        if (r >= sgFactura->rowCount()) sgFactura->setRowCount(r + 1);
        sgFactura->setCells(fAlm, r, l.alm_codigo);
        sgFactura->setCells(fArticulo, r, l.art_codigo);
        sgFactura->setCells(fDescripcion, r, l.art_descripcion);
        sgFactura->setCells(fUnidad, r, l.unm_codigo);
        // Offers what the line still lets return, not the quantity that was invoiced.
        sgFactura->setCells(fCantidad, r, num::formatearCantidad(l.disponible()));
        // A price of 12.3456 keeps its four decimals here, so 100 units give 1,234.56; cut to
        // 12.35 they would give 1,235.00.
        sgFactura->setCells(fPrecio, r, num::formatear(l.precio, kMascaraPrecioDevolucion));
        sgFactura->setCells(fDescuento, r, num::formatear(l.pdescuento, "#,0.00"));
        sgFactura->setCells(fImpuesto, r, num::formatear(l.impuesto, "#,0.00"));
        sgFactura->setCells(fTotal, r, num::formatear(l.neto, "#,0.00"));
        sgFactura->setCells(fCosto, r, QString::number(l.costo_unitario));
        // Stored as the letter that calcularLinea compares with when it decides whether the line
        // is taxed.
        sgFactura->setCells(fGravado, r, l.gravada ? "S" : "N");
        sgFactura->setCells(fPorcientoItbis, r, QString::number(l.porciento_itbis));
        // The item number tells apart two invoice lines with the same article and warehouse;
        // lineaFactura searches by it.
        sgFactura->setCells(fItem, r, QString::number(l.dfa_item));
        ++r;
    }
    sgFactura->setRowCount(r + 1);  // the empty row the selection never marks
    btnseleccion->setText("Seleccionar Todo");
}

// Replaces the invoice, its net and its balance together so that they always belong to the same
// reading. Pointers obtained from lineaFactura or lineaDeReferencia before this call are no longer
// valid after it.
void TFProDevoluciones::cargarLimites(const FacturaDevolucion& f)
{
    factura_ = f;
    gr_fac_neto = f.neto;
    gr_balance_factura = f.balance;
}

// Checks the age of the invoice again when the date of the return changes, since an invoice
// accepted for one date may be too old for a later one.
void TFProDevoluciones::editdev_fechaExit()
{
    if (editdev_fecha->isBlank()) return;
    if (!editdev_fecha->date().isValid()) foco(editdev_fecha, "Fecha no válida.");
    // Reads the date back in the same format in which the invoice load wrote it. With no invoice
    // on screen the result is an invalid date.
    const QDate fac = QDate::fromString(editfac_fecha->text().trimmed(), "dd/MM/yyyy");
    try {
        VerificarAntiguedadFactura(fac, editdev_fecha->date());
    } catch (const Rechazo&) {
        // The invoice number is what no longer fits, so it is erased and takes the focus, and the
        // refusal goes on to the caller.
        editfac_codigo_referencia->clear();
        editfac_codigo_referencia->setFocus();
        throw;
    }
}

void TFProDevoluciones::editalm_codigoExit()
{
    // The name is emptied before the lookup, so if the code is blank or the lookup throws, no name
    // of another warehouse remains.
    editAlmacen->clear();
    if (editalm_codigo->text().trimmed().isEmpty()) return;
    editAlmacen->setText(BuscarAlmacenEdit(editalm_codigo, true));
}

// Fills the customer data from the catalogue and leaves blank what has no record. A blank code
// changes nothing.
void TFProDevoluciones::editclt_codigoExit()
{
    const QString clt = editclt_codigo->text().trimmed();
    if (clt.isEmpty()) return;
    db::Row fila;
    editcliente->setText(BuscarCliente(clt, &fila).trimmed());
    editdireccion->setText(fila.isEmpty() ? QString() : fila.str("clt_direccion"));
    edittelefono->setText(fila.isEmpty() ? QString() : fila.str("clt_telefono"));
    editrnc->setText(fila.isEmpty() ? QString() : fila.str("clt_rnc"));
    gs_clt_paga_itbis = fila.isEmpty() ? QString() : fila.str("clt_paga_itbis").trimmed();
    // A walk-in customer's invoice names the buyer itself.
    const QString tdo = edittdo_codigo_referencia->text().trimmed();
    const qint64 fac = editfac_codigo_referencia->text().trimmed().toLongLong();
    if (tdo.isEmpty() || fac <= 0) return;
    // This comes after the catalogue name so that it can replace it, and only when the invoice
    // gives a name. A number that is not numeric reads as 0 and has already ended the method.
    const QString contado = NombreClienteContado(Conexion(), tdo, fac);
    if (!contado.isEmpty()) editcliente->setText(contado);
}

void TFProDevoluciones::editven_codigoExit()
{
    editvendedor->clear();
    if (editven_codigo->text().trimmed().isEmpty()) return;
    editvendedor->setText(BuscarVendedor(editven_codigo->text().trimmed()));
}

void TFProDevoluciones::editcpa_codigoExit()
{
    editcondicionpago->clear();
    if (editcpa_codigo->text().trimmed().isEmpty()) return;
    editcondicionpago->setText(BuscarCondicionPagoEdit(editcpa_codigo));
}

void TFProDevoluciones::Editfpa_codigoExit()
{
    Editformapago->clear();
    if (Editfpa_codigo->text().trimmed().isEmpty()) return;
    Editformapago->setText(BuscarFormaPago(Editfpa_codigo->text().trimmed(), true));
}

void TFProDevoluciones::editcaj_codigoExit()
{
    // The shift is emptied first, so that after a blank or refused desk a save cannot use the
    // shift of the desk chosen before.
    gs_ccd_turno.clear();
    editCaja->clear();
    const QString caj = editcaj_codigo->text().trimmed();
    if (caj.isEmpty()) return;
    db::Row caja;
    BuscarCaja(caj, &caja);
    if (caja.isEmpty()) foco(editcaj_codigo, "Caja no encontrada.");
    // A closed desk is refused only for a return that has no number yet; one already saved may
    // show a desk that has closed since.
    if (caja.str("caj_estado").trimmed() != "A" && editdev_codigo->text().trimmed().isEmpty())
        foco(editcaj_codigo, "Esta caja no esta abierta.");
    // btnGrabarClick takes the shift from this global, so a desk must pass through here for the
    // return to carry it.
    gs_ccd_turno = caja.str("caj_turno");
    // The desk's name, as a recalled return shows it; the shift is kept for the refund.
    editCaja->setText(caja.str("caj_descripcion").trimmed());
}

// ---- Selection panel ----

void TFProDevoluciones::sgFacturaDblClick(int row)
{
    // Ignores the last row, which is the empty one added after the invoice lines.
    if (row < 0 || row >= sgFactura->rowCount() - 1) return;
    sgFactura->setCells(fSel, row, sgFactura->cells(fSel, row).isEmpty() ? "#" : QString());
}

void TFProDevoluciones::btnseleccionClick()
{
    // The caption of the button is its state: the text tells whether the next click marks or
    // unmarks. Loading an invoice and clearing write it back, and a changed wording must be
    // changed in each of those places.
    const bool marcar = btnseleccion->text() == "Seleccionar Todo";
    for (int r = 0; r < sgFactura->rowCount() - 1; ++r)
        sgFactura->setCells(fSel, r, marcar ? "#" : QString());
    btnseleccion->setText(marcar ? "Quitar Seleccion" : "Seleccionar Todo");
}

// Builds the detail from the marked lines. It starts from an empty grid, so accepting again
// discards the quantities typed before.
void TFProDevoluciones::BitBtn2Click()
{
    sgDetalle->reset(0);
    int destino = 0;
    for (int r = 0; r < sgFactura->rowCount() - 1; ++r) {
        if (sgFactura->cells(fSel, r) != "#") continue;
        if (destino >= sgDetalle->rowCount()) sgDetalle->setRowCount(destino + 1);
        // The detail has no selection column, so each column moves one to the left: the quantity
        // goes from column 5 to column 4.
        for (int c = fAlm; c <= fTotal; ++c) sgDetalle->setCells(c - 1, destino, sgFactura->cells(c, r));
        // The columns after the total are copied by name, one at a time, because the loop ends at
        // fTotal.
        sgDetalle->setCells(cCosto, destino, sgFactura->cells(fCosto, r));
        // The line keeps whether the invoice charged ITBIS on it.
        sgDetalle->setCells(cGravado, destino, sgFactura->cells(fGravado, r));
        sgDetalle->setCells(cPorcientoItbis, destino, sgFactura->cells(fPorcientoItbis, r));
        // And the invoice line it returns, so what it takes is counted on that line.
        sgDetalle->setCells(cItem, destino, sgFactura->cells(fItem, r));
        ++destino;
    }
    // Adds the empty row at the end; the totals are then worked out from the new lines.
    sgDetalle->ensureEntryRow();
    totalizar();
    pnldetalle->setVisible(false);
}

void TFProDevoluciones::BitBtn3Click()
{
    // Closes the panel without touching the detail; the marks stay as they were.
    pnldetalle->setVisible(false);
}

// ---- Lines ----

LineaDevolucion TFProDevoluciones::linea(int row) const
{
    // Reads the row from the grid each time, as the cells are the only place where the edited
    // lines are kept.
    LineaDevolucion l;
    l.alm_codigo = sgDetalle->cells(cAlm, row).trimmed();
    l.art_codigo = sgDetalle->cells(cArticulo, row).trimmed();
    l.unm_codigo = sgDetalle->cells(cUnidad, row).trimmed();
    l.cantidad = numero(cCantidad, row);
    l.precio = numero(cPrecio, row);
    l.pdescuento = numero(cDescuento, row);
    l.impuesto = numero(cImpuesto, row);
    l.neto = numero(cTotal, row);
    l.costo_unitario = numero(cCosto, row);
    l.porciento_itbis = numero(cPorcientoItbis, row);
    const LineaFacturaDevolucion* lf = lineaFactura(row);
    // The item number is given only when lineaFactura confirms it, and is 0 otherwise. A row whose
    // article or warehouse no longer agrees is therefore not counted on that invoice line.
    l.dfa_item = lf ? lf->dfa_item : 0;
    return l;
}

// Finds the invoice line that a row was taken from, by item number, and accepts it only if article
// and warehouse agree without regard to case. The result points into factura_, so it lasts until
// factura_ is replaced; null means that the row has no confirmed line.
const LineaFacturaDevolucion* TFProDevoluciones::lineaFactura(int row) const
{
    const qint64 item = sgDetalle->cells(cItem, row).trimmed().toLongLong();
    if (item <= 0) return nullptr;
    for (const LineaFacturaDevolucion& lf : factura_.lineas)
        if (lf.dfa_item == item)
            return lf.art_codigo.compare(sgDetalle->cells(cArticulo, row).trimmed(), Qt::CaseInsensitive) == 0 &&
                           lf.alm_codigo.compare(sgDetalle->cells(cAlm, row).trimmed(), Qt::CaseInsensitive) == 0
                       ? &lf
                       : nullptr;
    return nullptr;
}

// Prefers the row's own invoice line and otherwise takes the first with the same article and
// warehouse. That guess serves only for discount, taxed flag and included tax; the limits per line
// use lineaFactura, which does not guess.
const LineaFacturaDevolucion* TFProDevoluciones::lineaDeReferencia(int row) const
{
    if (const LineaFacturaDevolucion* propia = lineaFactura(row)) return propia;
    const QString alm = sgDetalle->cells(cAlm, row).trimmed();
    const QString art = sgDetalle->cells(cArticulo, row).trimmed();
    for (const LineaFacturaDevolucion& lf : factura_.lineas)
        if (lf.alm_codigo.compare(alm, Qt::CaseInsensitive) == 0 &&
            lf.art_codigo.compare(art, Qt::CaseInsensitive) == 0)
            return &lf;
    return nullptr;
}

// Adds up what all invoice lines of one article and warehouse still let return: lines with 3 and 2
// left give 5. An article that is not on the invoice, or no invoice at all, gives 0.
double TFProDevoluciones::disponible(const QString& alm, const QString& art) const
{
    double total = 0;
    for (const LineaFacturaDevolucion& l : factura_.lineas)
        if (l.alm_codigo.compare(alm, Qt::CaseInsensitive) == 0 &&
            l.art_codigo.compare(art, Qt::CaseInsensitive) == 0)
            total += l.disponible();
    return total;
}

// Works out the tax and total of one row from its quantity, price, discount and tax percentage,
// and writes back only those two cells.
void TFProDevoluciones::calcularLinea(int row)
{
    const LineaDevolucion l = linea(row);
    // A line whose invoice price held the tax is returned at that price the same way.
    const LineaFacturaDevolucion* lf = lineaDeReferencia(row);
    // Without a reference line the price is taken as not including the tax.
    const bool incluido = lf && lf->incluido;
    const ImportesLinea i = CalcularLineaDevolucion(l.cantidad, l.precio, l.pdescuento,
                                                    l.porciento_itbis,
                                                    sgDetalle->cells(cGravado, row).trimmed() == "S",
                                                    incluido);
    // The empty entry row also comes through here from Recalcular, and it must stay empty instead
    // of showing zeros.
    if (l.art_codigo.isEmpty()) return;
    sgDetalle->setCells(cImpuesto, row, num::formatear(i.impuesto, "###,##0.00"));
    sgDetalle->setCells(cTotal, row, num::formatear(i.neto, "#,###,##0.00"));
}

// Reads every row again and writes the seven totals. It replaces whatever they showed, so code
// that wants stored amounts on screen must write them after this call.
void TFProDevoluciones::totalizar()
{
    QList<LineaDevolucion> lineas;
    for (int r = 0; r < sgDetalle->rowCount(); ++r) lineas << linea(r);
    const TotalesDevolucion t = TotalizarDevolucion(lineas);
    HeaderControl3[0]->setText(num::formatear(t.items, "###,###,##0"));
    HeaderControl3[1]->setText(num::formatear(t.bruto, report::kMascaraMonto));
    HeaderControl3[2]->setText(num::formatear(t.descuento, report::kMascaraMonto));
    HeaderControl3[3]->setText(num::formatear(t.subtotal, report::kMascaraMonto));
    HeaderControl3[4]->setText(num::formatear(t.impuesto, report::kMascaraMonto));
    HeaderControl3[5]->setText(num::formatear(t.neto, report::kMascaraMonto));
    HeaderControl3[6]->setText(QString::number(t.costo));
}

void TFProDevoluciones::Recalcular()
{
    // The lines go first because the totals are added up from the cells that calcularLinea writes.
    for (int r = 0; r < sgDetalle->rowCount(); ++r) calcularLinea(r);
    totalizar();
}

// Checks a typed quantity twice, against its own invoice line and against all lines of the
// article, then recalculates and compares the net with the invoice balance. Other columns and rows
// without an article pass unchecked.
bool TFProDevoluciones::celdaExit(int col, int row)
{
    if (col != cCantidad) return true;
    const QString art = sgDetalle->cells(cArticulo, row).trimmed();
    if (art.isEmpty()) return true;
    const QString alm = sgDetalle->cells(cAlm, row).trimmed();
    // The lines taken from one invoice line draw on what that line still lets return.
    if (const LineaFacturaDevolucion* lf = lineaFactura(row)) {
        double deLinea = 0;
        // Several rows may come from one invoice line, so their quantities are added before
        // comparing. Comparing pointers is enough, as both point into factura_.
        for (int r = 0; r < sgDetalle->rowCount(); ++r)
            if (lineaFactura(r) == lf) deLinea += numero(cCantidad, r);
        // The small margin absorbs rounding in doubles: 0.1 plus 0.2 gives slightly more than 0.3,
        // and without it would be refused against a limit of 0.3.
        if (deLinea > lf->disponible() + 1e-9)
            throw Rechazo(TextoCantidadMayorDisponible(art, lf->disponible()));
    }
    // Every line of the same article and warehouse draws on what the invoice still lets return.
    double pedido = 0;
    // This sum also covers rows with no confirmed invoice line. With lines that let return 3 and
    // 2, a row of 4 from the first fails the check above although 4 is within the total of 5.
    for (int r = 0; r < sgDetalle->rowCount(); ++r)
        if (sgDetalle->cells(cArticulo, r).trimmed().compare(art, Qt::CaseInsensitive) == 0 &&
            sgDetalle->cells(cAlm, r).trimmed().compare(alm, Qt::CaseInsensitive) == 0)
            pedido += numero(cCantidad, r);
    const double queda = disponible(alm, art);
    if (pedido > queda + 1e-9) throw Rechazo(TextoCantidadMayorDisponible(art, queda));
    // Recalculated before the balance check, because that check reads the net total from the
    // screen. If it throws, the line and the totals already show the new amounts.
    calcularLinea(row);
    totalizar();
    // Applies only to returns that affect receivables, with a margin of 0.1 for rounding: against
    // a balance of 100.00, a net of 100.05 passes and one of 100.20 is refused.
    if (bAfectaCXC && num::leer(HeaderControl3[5]->text()) - gr_balance_factura > 0.1)
        throw Rechazo("El monto es mayor al balance de la factura.");
    return true;
}

bool TFProDevoluciones::filaTerminada(int row)
{
    if (sgDetalle->cells(cArticulo, row).trimmed().isEmpty()) throw Rechazo("Debe especificar un articulo");
    // Written as a negated comparison so that a value that is not a number is refused as well as
    // zero and negative ones.
    if (!(numero(cCantidad, row) > 0)) throw Rechazo("Debe especificar una cantidad.");
    if (!(numero(cPrecio, row) > 0)) throw Rechazo("Debe especificar un precio.");
    return true;
}

// ---- Save and recall ----

void TFProDevoluciones::btnGrabarClick()
{
    // Loads the flags of the type again, since the checks below depend on bAfectaCXC and
    // gs_ind_cuadre_caja. A blank type only returns from there, so it is checked next.
    editTdo_codigoExit();
    if (editTdo_codigo->text().trimmed().isEmpty())
        foco(editTdo_codigo, "Debe especificar un tipo de documento");
    if (!editdev_fecha->date().isValid()) foco(editdev_fecha, "Debe especificar una fecha.");
    // The warehouse is read-only and comes from the invoice, so the focus goes to the document
    // type instead.
    if (editalm_codigo->text().trimmed().isEmpty())
        foco(editTdo_codigo, "Debe especificar un almacén");
    // A credit return credits the receivable and asks for no payment form.
    if (Editfpa_codigo->text().trimmed().isEmpty() && !bAfectaCXC)
        foco(Editfpa_codigo, "Debe especificar una forma de pago");
    if (editdev_concepto->text().trimmed().isEmpty())
        foco(editdev_concepto,
             "STOP!!! Antes de continuar, debe digitar el concepto para esta devolución.");
    // The desk is required only when the return type takes part in the cash count.
    if (gs_ind_cuadre_caja == "S" && editcaj_codigo->text().trimmed().isEmpty())
        foco(editcaj_codigo, "Debe especificar una caja.!");

    DevolucionVenta d;
    d.tdo_codigo = editTdo_codigo->text().trimmed();
    // A blank number reads as 0, which is how a return that has not been saved reaches
    // GrabarDevolucionVenta.
    d.numero = editdev_codigo->text().trimmed().toLongLong();
    d.fecha = editdev_fecha->date();
    d.tdo_factura = edittdo_codigo_referencia->text().trimmed();
    d.factura = editfac_codigo_referencia->text().trimmed().toLongLong();
    d.clt_codigo = editclt_codigo->text().trimmed();
    d.ven_codigo = editven_codigo->text().trimmed();
    d.cpa_codigo = editcpa_codigo->text().trimmed();
    d.alm_codigo = editalm_codigo->text().trimmed();
    d.concepto = editdev_concepto->text();
    d.fpa_codigo = Editfpa_codigo->text().trimmed();
    d.caj_codigo = editcaj_codigo->text().trimmed();
    d.ncf_codigo = editncf_codigo->text().trimmed();
    d.ccd_turno = gs_ccd_turno;
    // Rows without an article are left out, so the entry row at the end does not become a line of
    // the return.
    for (int r : filasConDatos()) {
        const LineaDevolucion l = linea(r);
        if (!l.art_codigo.isEmpty()) d.lineas << l;
    }
    // A false result ends here with the screen as it was and no message of success. After a save,
    // the number and the fiscal number are read back from d.
    if (!GrabarDevolucionVenta(Conexion(), d)) return;
    editdev_codigo->setText(QString::number(d.numero));
    if (!d.ncf.isEmpty()) editncf_codigo->setText(d.ncf);
    // What this return now holds no longer counts as available to another one.
    ui::guarded([this, &d] {
        cargarLimites(LeerFacturaDevolucion(Conexion(), d.tdo_factura, d.factura, d.fecha,
                                            d.tdo_codigo, d.numero));
    });
    // The return is already saved here. Reading the limits again had its own guarded call, so a
    // failure there is kept apart from the save.
    ui::informar("Proceso terminado satisfactoriamente.");
    Q_EMIT documentoGrabado(d.numero);
}

// Recalls a saved return: header, lines, limits of its invoice and finally the stored totals. An
// empty number means a new return, so the invoice may be named again.
void TFProDevoluciones::editdev_codigoExit()
{
    const QString texto = editdev_codigo->text().trimmed();
    if (texto.isEmpty()) {
        referenciaEditable(true);
        return;
    }
    const QString tdo = editTdo_codigo->text().trimmed();
    const QList<db::Row> filas = LeerDevolucionVenta(Conexion(), tdo, texto.toLongLong());
    if (filas.isEmpty()) foco(editdev_codigo, kDevolucionNoEncontrada);
    const db::Row& h = filas.first();
    aplicarEstado(h.str("dev_estado"), {{"A", "Esta Devolución está actualizada."},
                                        {"R", "Esta Devolución está Rechazada."}});
    // Locked before the invoice is shown, because a saved return keeps the invoice it was made
    // for.
    referenciaEditable(false);
    edittdo_codigo_referencia->setText(h.str("tdo_codigo_referencia").trimmed());
    ui::guarded([this] { edittdo_codigo_referenciaExit(); });
    // A return without an invoice shows a blank, not a zero.
    editfac_codigo_referencia->setText(h.isNull("fac_codigo_referencia") ? QString()
                                                                         : h.str("fac_codigo_referencia"));
    editdev_fecha->setDate(h.date("dev_fecha"));
    editclt_codigo->setText(h.str("clt_codigo").trimmed());
    ui::guarded([this] { editclt_codigoExit(); });
    editven_codigo->setText(h.str("ven_codigo").trimmed());
    ui::guarded([this] { editven_codigoExit(); });
    editcpa_codigo->setText(h.str("cpa_codigo").trimmed());
    ui::guarded([this] { editcpa_codigoExit(); });
    editalm_codigo->setText(h.str("alm_codigo").trimmed());
    ui::guarded([this] { editalm_codigoExit(); });
    editdev_concepto->setText(h.str("dev_concepto"));
    editncf_codigo->setText(h.str("dev_ncf"));
    Editfpa_codigo->setText(h.str("fpa_codigo").trimmed());
    ui::guarded([this] { Editfpa_codigoExit(); });
    editcaj_codigo->clear();
    editCaja->clear();
    // The name is looked up directly instead of through editcaj_codigoExit, so recalling a return
    // does not require an open desk and does not change the shift in gs_ccd_turno.
    if (gs_ind_cuadre_caja == "S") {
        editcaj_codigo->setText(h.str("caj_codigo").trimmed());
        if (!editcaj_codigo->text().isEmpty()) editCaja->setText(BuscarCaja(editcaj_codigo->text()));
    }

    sgDetalle->reset(0);
    int r = 0;
    for (const db::Row& l : filas) {
        // A row without an item number carries only the header, so it adds no line.
        if (l.isNull("dde_item")) continue;
        if (r >= sgDetalle->rowCount()) sgDetalle->setRowCount(r + 1);
        sgDetalle->setCells(cAlm, r, l.str("alm_codigo_detalle").trimmed());
        sgDetalle->setCells(cArticulo, r, l.str("art_codigo").trimmed());
        sgDetalle->setCells(cDescripcion, r, l.str("art_descripcion").trimmed());
        sgDetalle->setCells(cUnidad, r, l.str("unm_codigo").trimmed());
        sgDetalle->setCells(cCantidad, r, num::formatearCantidad(l.dbl("dde_cantidad")));
        sgDetalle->setCells(cPrecio, r, num::formatear(l.dbl("dde_precio"), kMascaraPrecioDevolucion));
        sgDetalle->setCells(cImpuesto, r, num::formatear(l.dbl("dde_impuesto"), "###,##0.00"));
        sgDetalle->setCells(cTotal, r, num::formatear(l.dbl("dde_neto"), "#,###,##0.00"));
        sgDetalle->setCells(cCosto, r, QString::number(l.dbl("dde_costo_unitario")));
        sgDetalle->setCells(cPorcientoItbis, r, QString::number(l.dbl("dde_porciento_itbis")));
        // Without an invoice item the cell stays blank, and lineaFactura then gives null for the
        // row.
        sgDetalle->setCells(cItem, r, l.isNull("dfa_item") ? QString() : l.str("dfa_item"));
        ++r;
    }
    sgDetalle->ensureEntryRow();

    // The limits come back with the return: its invoice's lines, without what this return holds.
    factura_ = {};
    // The limits are emptied before the invoice is read, so if there is none or the reading fails,
    // those of the previous document do not remain.
    gr_fac_neto = 0;
    gr_balance_factura = 0;
    const QString tdoFac = h.str("tdo_codigo_referencia").trimmed();
    const qint64 fac = h.integer("fac_codigo_referencia");
    if (!tdoFac.isEmpty() && fac > 0) {
        ui::guarded([&] {
            // The type and number of this return are passed along so that its own quantities do
            // not count against it when it is edited.
            cargarLimites(LeerFacturaDevolucion(Conexion(), tdoFac, fac, h.date("dev_fecha"), tdo,
                                                texto.toLongLong()));
        });
        // The lines' discount and taxed flag come from the invoice line they were taken from
        // (for lines saved before the return kept it, the first of their article).
        for (int i = 0; i < r; ++i) {
            if (const LineaFacturaDevolucion* lf = lineaDeReferencia(i)) {
                // This needs the limits just loaded, as lineaDeReferencia searches in factura_.
                // The loop ends at r and so leaves out the entry row.
                sgDetalle->setCells(cDescuento, i, num::formatear(lf->pdescuento, "#,0.00"));
                sgDetalle->setCells(cGravado, i, lf->gravada ? "S" : "N");
            }
        }
    }
    // Gives the item count, which has no stored value here. The other six totals are then replaced
    // by the saved ones, so this call has to come first.
    totalizar();
    // The stored amounts are what the return holds.
    HeaderControl3[1]->setText(num::formatear(h.dbl("dev_bruto"), report::kMascaraMonto));
    HeaderControl3[2]->setText(num::formatear(h.dbl("dev_descuento"), report::kMascaraMonto));
    HeaderControl3[3]->setText(num::formatear(h.dbl("dev_subtotal"), report::kMascaraMonto));
    HeaderControl3[4]->setText(num::formatear(h.dbl("dev_impuesto"), report::kMascaraMonto));
    HeaderControl3[5]->setText(num::formatear(h.dbl("dev_neto"), report::kMascaraMonto));
    HeaderControl3[6]->setText(QString::number(h.dbl("dev_costo")));
}

// ---- Printing ----

std::unique_ptr<report::Report> TFProDevoluciones::crearReporte()
{
    const QString tdo = editTdo_codigo->text().trimmed();
    const qint64 numero = editdev_codigo->text().trimmed().toLongLong();
    // A blank or zero number does not reach the query; it gives an empty list and ends in the same
    // refusal as a return with no rows.
    const QList<db::Row> filas =
        numero > 0 ? LineasImpresionDevolucion(Conexion(), tdo, numero) : QList<db::Row>();
    if (filas.isEmpty()) throw Rechazo(kSinRegistros);
    const db::Row& h = filas.first();
    // The report names the user who added the return, not the one who prints it.
    const QString usuario = ObtenerNombreUsuario(h.str("usr_codigo_add").trimmed());
    return CrearReporteDevolucion(filas, editcliente->text(), usuario);
}

// Prints a saved return, posting it first if its type asks for that. The rows are read from the
// database, so changes on screen that were not saved are not printed.
void TFProDevoluciones::btnImprimirClick()
{
    const QString tdo = editTdo_codigo->text().trimmed();
    const qint64 numero = editdev_codigo->text().trimmed().toLongLong();
    QList<db::Row> filas =
        numero > 0 ? LineasImpresionDevolucion(Conexion(), tdo, numero) : QList<db::Row>();
    if (filas.isEmpty()) throw Rechazo(kSinRegistros);
    const db::Row& h = filas.first();
    const bool pendiente = h.str("dev_estado").trimmed() == "P";
    // This refusal comes before the posting step, so a pending return whose type has both settings
    // is refused and not posted from here.
    if (pendiente && h.str("tdo_autorizar_imprimir").trimmed() == "S")
        throw Rechazo("STOP!!! Antes de Imprimir esta devolución, debe ser actualizada.");
    // ActualizacionDevolucionVenta gives a handler that may be empty, so it is tested before it is
    // called; without it the return is printed still pending.
    if (pendiente && h.str("tdo_autorizar").trimmed() == "S" && ActualizacionDevolucionVenta())
        ActualizacionDevolucionVenta()(Conexion(), tdo, numero);

    const NotaCreditoFiscal& fiscal = notaCreditoFiscal();
    // The fiscal route needs all three: a printer found when the window opened, a print handler
    // and a branch set to FISCAL. If one is missing, the ordinary report is used.
    if (gbImpresionFiscal && fiscal.imprimir &&
        gs_loc_tipo_impresion.trimmed().toUpper() == "FISCAL") {
        fiscal.imprimir(*this, filas);
    } else {
        std::unique_ptr<report::Report> r = CrearReporteDevolucion(
            filas, editcliente->text(), ObtenerNombreUsuario(h.str("usr_codigo_add").trimmed()));
        try {
            r->print(this);
        } catch (const report::Error& e) {
            // Returning here skips the record below, so an ordinary print that failed is not noted
            // as done.
            ui::mostrarError(e.text());
            return;
        }
    }
    // Both routes arrive here, so a fiscal print is recorded in the same way as an ordinary one.
    RegistrarProcesoEjecutado("impresion", tdo, QString::number(numero), QString(), false);
}
