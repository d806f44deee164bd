// The invoice screen built and wired: its constructors, layout, grid and creation. It sits above
// the screen's other files (it connects their handlers and fills the actions' store); none of them
// calls back into it.
#include "invoicing/screens/uprofacturas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTextStream>
#include <QToolButton>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/context/puertopvta.h"
#include "core/screens/uframesolicitudreimpresion.h"
#include "core/screens/umenuprincipal.h"
#include "fiscal/impresorafiscal.h"
#include "invoicing/screens/pantallafactura.h"
#include "invoicing/screens/udatoscliente.h"
#include "invoicing/screens/uframeanticipos.h"
#include "invoicing/screens/uframeprefacturas.h"
#include "invoicing/screens/uimpresionfactura.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

namespace {

using pantallafactura::kMonto;

// The invoice screen built last and still alive, or null. The constructor sets it and the
// destructor clears it, so code that needs the open invoice can reach it without being handed a
// pointer.
TFProFacturas* g_abierta = nullptr;

}  // namespace

// Returns null when no invoice screen is open, so a caller tests the result before using it, as
// the customer-data callback below does.
TFProFacturas* TFProFacturas::FProFacturas()
{
    return g_abierta;
}

// Filled once, at the first call: the screen's own handling, then the prints. The handlers read
// the same store; a screen's construction calls this first, so the store is filled before any
// handler can run.
AccionesFactura& TFProFacturas::acciones()
{
    AccionesFactura& a = accionesRegistradas();
    // The comma expression in a static initializer runs once in the life of the program. The
    // defaults are assigned to the whole store first and the print actions are connected after,
    // because the assignment replaces everything the store held and would wipe out handlers
    // connected earlier.
    static const bool llenas = (a = AccionesFacturaPredeterminadas(), ConectarImpresionFactura(a), true);
    (void)llenas;
    return a;
}

TFProFacturas::TFProFacturas(QWidget* parent)
    : TFProFacturas("FProFacturas", "Registro de Facturas", FormaImpresion::Factura, parent)
{
}

// The steps run in a fixed order: the actions' store, the pointer to the open screen, the widgets
// in construir, and then FormCreate, which fills those widgets and the state. The name given here
// also starts formaActiva_, and the print form is what the fiscal printer is later created with.
TFProFacturas::TFProFacturas(const QString& nombre, const QString& titulo, FormaImpresion forma,
                             QWidget* parent)
    : TFormaDocumento(nombre, titulo, parent), formaActiva_(nombre), formaImpresion_(forma)
{
    acciones();
    g_abierta = this;
    // The customer-data dialog opens with the open invoice's buyer.
    TFDatosCliente::datosAbiertos() = []() -> std::optional<DatosClienteAbierto> {
        // The screen is looked up at each call instead of being captured, so the callback stays
        // valid after this window is destroyed: it then finds no open invoice and answers with
        // nothing.
        const TFProFacturas* f = FProFacturas();
        if (!f) return std::nullopt;
        return DatosClienteAbierto{f->editcliente->text(),    f->estado.gs_clt_apodo,
                                   f->estado.gs_clt_telefono, f->estado.gs_clt_cedula,
                                   f->estado.gs_clt_direccion, f->estado.gs_clt_descripcion};
    };
    // FormCreate writes straight into the fields, buttons and frames made here, so the two calls
    // can't be swapped.
    construir();
    FormCreate();
    // Connected after FormCreate, so the activation handler works on a screen whose fields and
    // state already have their starting values.
    connect(this, &ui::ChildWindow::activated, this, [this] { ui::guarded([this] { FormActivate(); }); });
    connect(this, &ui::ChildWindow::closing, this, [this] { FormClose(); });
    resize(1000, 640);
}

TFProFacturas::~TFProFacturas()
{
    // A screen built after this one has already put itself in the pointer. Clearing it without the
    // test would make that newer screen unreachable while it is still open.
    if (g_abierta == this) g_abierta = nullptr;
}


// ---- Layout ----

void TFProFacturas::construir()
{
    auto* panel = cabecera();
    auto* g = new QGridLayout(panel);
    g->setContentsMargins(0, 0, 0, 0);
    // The header is two independent columns: document data on the left, customer and terms on the
    // right. Each has its own ui::Fields, so a field added to one doesn't shift the rows of the
    // other.
    auto* izquierda = new QWidget(panel);
    auto* derecha = new QWidget(panel);  // AdvPanel1: customer to copies
    g->addWidget(izquierda, 0, 0);
    g->addWidget(derecha, 0, 1);

    ui::Fields f(izquierda);
    agregarTipoNumero(f, "Tipo", "Número", "editfac_codigo");
    editTdo_codigo->setToolTip("Tipo de Factura.");
    // Both names point to the same widget, the number field of the base form. The reference
    // loaders read an empty number here as a new invoice, so text put in either name changes what
    // they allow.
    editfac_codigo = editNumero;
    editfac_codigo->setToolTip("Número de Factura.");
    edittrs = f.beside("edittrs", {.readOnly = true, .width = 70});
    edittrs->setToolTip("Trs");
    editfac_fecha = f.date("Fecha", "editfac_fecha", {.hint = "Fecha de la Factura."});
    edittdo_codigo_referencia =
        f.edit("Referencia", "edittdo_codigo_referencia",
               {.lookup = true, .upper = true, .hint = "Referencia.", .width = 60});
    editdocumentoreferencia = f.beside("editdocumentoreferencia", {.readOnly = true, .width = 160});
    // Leaving this field, not the type field beside it, starts the loading of the reference. The
    // loader needs both, and does nothing while either is blank.
    editfac_codigo_referencia =
        f.beside("editfac_codigo_referencia", {.hint = "Numero de Referencia.", .width = 80});
    editfac_concepto = f.edit("Concepto", "editfac_concepto",
                              {.hint = "Comentario en la factura.", .maxLength = 255});
    editnumero_solicitud_credito = f.edit("No. Solicitud ", "editnumero_solicitud_credito", {.width = 90});
    btn1 = f.button("...", "btn1", "Solicitudes de Creditos Pendientes");
    editdfa_comentario = f.edit("Comentario", "editdfa_comentario",
                                {.hint = "Comentario en la factura.", .maxLength = 255});
    f.stretch();

    ui::Fields d(derecha);
    editclt_codigo = d.edit("Cliente", "editclt_codigo",
                            {.lookup = true, .upper = true, .hint = "Código del Cliente.", .width = 90});
    editcliente = d.beside("editcliente", {.upper = true, .width = 240});
    btnDatosCliente = d.button("...", "btnDatosCliente", "Datos del Cliente.");
    editclt_rnc = d.edit("R.N.C:", "editclt_rnc", {.readOnly = true, .width = 120});
    editven_codigo = d.edit("Vendedor", "editven_codigo",
                            {.lookup = true, .upper = true, .hint = "Código del Vendedor.", .width = 60});
    editvendedor = d.beside("editvendedor", {.readOnly = true, .width = 240});
    editcpa_codigo = d.edit("Condición", "editcpa_codigo",
                            {.lookup = true, .upper = true, .hint = "Condición de pago.", .width = 60});
    editcondicionpago = d.beside("editcondicionpago", {.readOnly = true, .width = 240});
    editcaj_codigo = d.edit("Caja", "editcaj_codigo", {.lookup = true, .upper = true, .width = 60});
    editmon_codigo = d.edit("Moneda", "editmon_codigo", {.lookup = true, .upper = true, .width = 60});
    editmon_codigo->setText(gs_mon_codigo);  // before anything can take the focus to the lines
    editmon_tasa = d.beside("editmon_tasa", {.width = 90, .right = true});
    editmon_tasa->setToolTip("Tasa");
    // The company's own currency goes at a rate of 1: the lines may take the focus before the
    // window's activation reads the rate, and they ask for one.
    if (!gs_mon_codigo.trimmed().isEmpty()) editmon_tasa->setText(num::formatearTasa(1.0));
    editncf_codigo = d.edit("NCF", "editncf_codigo",
                            {.lookup = true, .upper = true, .readOnly = true, .width = 110});
    editncf_secuencia = d.beside("editncf_secuencia", {.readOnly = true, .width = 90});
    // Disabled as well as read-only, so it can't take the focus; the sequence shown here is
    // written by code.
    editncf_secuencia->setEnabled(false);
    editcopias = d.edit("Copias", "editcopias", {.lookup = true, .width = 40});
    auto* tipoPrecio = new QWidget(derecha);
    auto* tl = new QHBoxLayout(tipoPrecio);
    tl->setContentsMargins(0, 0, 0, 0);
    rbPorMayor = new QRadioButton("Por Mayor", tipoPrecio);
    rbPorMayor->setObjectName("rbPorMayor");
    rbDetalle = new QRadioButton("Detalle", tipoPrecio);
    rbDetalle->setObjectName("rbDetalle");
    // The group ties the two buttons together so that one choice excludes the other, and gives
    // them the ids 0 for wholesale and 1 for retail. Retail is checked from the start, so there is
    // no moment without a price type.
    auto* grupo = new QButtonGroup(tipoPrecio);
    grupo->addButton(rbPorMayor, 0);
    grupo->addButton(rbDetalle, 1);
    rbDetalle->setChecked(true);
    tl->addWidget(rbPorMayor);
    tl->addWidget(rbDetalle);
    d.label("Precio");
    d.add(tipoPrecio, 2);
    d.stretch();

    // The exits are wired once both columns are complete, because a handler may read or fill
    // fields of either one.
    ui::onExit(editfac_fecha, [this] { editfac_fechaExit(); });
    ui::onExit(editclt_codigo, [this] { editclt_codigoExit(); });
    ui::onExit(editven_codigo, [this] { editven_codigoExit(); });
    ui::onExit(editcpa_codigo, [this] { editcpa_codigoExit(); });
    ui::onExit(editcaj_codigo, [this] { editcaj_codigoExit(); });
    ui::onExit(editmon_codigo, [this] { editmon_codigoExit(); });
    ui::onExit(editmon_tasa, [this] { editmon_tasaExit(); });
    ui::onExit(editncf_codigo, [this] { editncf_codigoExit(); });
    // What is typed or looked up in the field is the user's choice, and stays; what the screen
    // puts there itself is not (ponerTipoNcf).
    connect(editncf_codigo, &QLineEdit::textChanged, this, [this](const QString& t) {
        // The signal is textChanged because a lookup writes the field by code, which textEdited
        // would not report. That signal also fires for the screen's own writes, so tipoNcfPropio_
        // has to be set around those or they would be taken as the user's choice.
        if (!tipoNcfPropio_) ncfElegido_ = t.trimmed();
    });
    ui::onExit(editdfa_comentario, [this] { editdfa_comentarioExit(); });
    // The action is taken from the store when the field is left, not when it is wired, so a
    // handler replaced in the store later is the one that runs. The other accion(...) connections
    // work the same way.
    ui::onExit(editfac_codigo_referencia, [this] { accion(acciones().referencia); });
    ui::onExit(editnumero_solicitud_credito, [this] { accion(acciones().solicitud); });
    connect(btnDatosCliente, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnDatosClienteClick(); }); });
    connect(btn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { accion(acciones().solicitudes); }); });

    // Has to come before the footer is laid out: it creates frameAnticipos, which is added to the
    // footer's layout further down.
    construirGrid();

    // Labels under the grid.
    auto* p = new QHBoxLayout(pie());
    p->setContentsMargins(0, 0, 0, 0);
    // Takes the member pointer by reference, so the new label is stored in the member itself. The
    // object name lets the label be found by name among the form's children.
    auto etiqueta = [&](QLabel*& l, const QString& nombre) {
        l = new QLabel(pie());
        l->setObjectName(nombre);
        p->addWidget(l);
    };
    etiqueta(lblotroprecio, "lblotroprecio");
    etiqueta(lblCosto, "lblCosto");
    etiqueta(lblExistencia, "lblExistencia");
    etiqueta(lblConversion, "lblConversion");
    lblConversion->setVisible(false);
    p->addStretch();
    // The order-number panel stays hidden until "Ordenes" toggles it. Merging pro-formas also
    // writes into memOrden without opening the panel, so the text can be filled while nothing of
    // it is visible.
    pnlOrden = new QWidget(pie());
    pnlOrden->setObjectName("pnlOrden");
    auto* po = new QHBoxLayout(pnlOrden);
    po->setContentsMargins(0, 0, 0, 0);
    po->addWidget(new QLabel("No. Orden", pnlOrden));
    memOrden = new QPlainTextEdit(pnlOrden);
    memOrden->setObjectName("memOrden");
    memOrden->setFixedHeight(48);
    po->addWidget(memOrden);
    auto* ordenAceptar = new QPushButton("Aceptar", pnlOrden);
    ordenAceptar->setObjectName("btnOrdenAceptar");
    auto* ordenCancelar = new QPushButton("Cancelar", pnlOrden);
    ordenCancelar->setObjectName("btnOrdenCancelar");
    ordenCancelar->setToolTip("Borra Orden(es)");
    po->addWidget(ordenAceptar);
    po->addWidget(ordenCancelar);
    pnlOrden->setVisible(false);
    p->addWidget(pnlOrden);
    // Accepting only hides the panel: the text stays in memOrden for later use. Cancelling, below,
    // erases the text before hiding.
    connect(ordenAceptar, &QPushButton::clicked, pnlOrden, &QWidget::hide);
    connect(ordenCancelar, &QPushButton::clicked, this, [this] {
        memOrden->clear();
        pnlOrden->hide();
    });
    chkVistaPrevia = new QCheckBox("V.P.", pie());
    chkVistaPrevia->setObjectName("chkVistaPrevia");
    chkVistaPrevia->setToolTip("Vista Previa");
    p->addWidget(chkVistaPrevia);
    // Adding the frame to this layout makes the footer its parent, although it was created with
    // the screen as parent.
    p->addWidget(frameAnticipos);

    definirTotales({"Total Items", "Monto Bruto", "Monto Descuento", "Sub Total", "Monto Impuesto",
                    "Monto Neto"},
                   1);

    btnGrabar->setText("Grabar(F3)");
    btnGrabar->setToolTip("Grabar la factura.");
    btnImprimir->setText("Factura(F4)");
    btnImprimir->setToolTip("Imprime la factura.");
    btnLimpiar->setText("Limpiar(F9)");
    btnLimpiar->setToolTip("Limpiar la pantalla.");
    // Drops whatever this button already ran on this object, otherwise one click would run that
    // and the confirmed clearing as well. It must stay before the connect that follows, since it
    // would remove that connection too.
    disconnect(btnLimpiar, &QPushButton::clicked, this, nullptr);
    connect(btnLimpiar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { limpiarSiSeConfirma(); }); });
    btnDesglose = agregarBoton("Desglose", "btnDesglose", "Hacer desglose de pagos.");
    btnAnticipo = agregarBoton("Anticipo", "btnAnticipo");
    btnRecibo = agregarBoton("Recibo", "btnRecibo", "Imprime el recibo de pago.");
    btnPagare = agregarBoton("Pagare", "btnPagare", "Imprime los pagareses.");
    BitBtn1 = agregarBoton("Venta C.", "BitBtn1", "Imprime venta condicional");
    btnOrden = agregarBoton("Ordenes", "btnOrden");
    btnPrefacturas = agregarBoton("***", "btnPrefacturas", "Seleccione mas de una prefactura");
    btnCancelarIF = agregarBoton("Can IF", "btnCancelarIF", "Cancelar Comprobante");
    // Both buttons start disabled: a blank invoice has no payment to break down and no advance to
    // apply.
    btnDesglose->setEnabled(false);
    btnAnticipo->setEnabled(false);
    // The handler is captured by value because the parameter is gone when conectar returns, long
    // before the first click. Each handler runs inside ui::guarded, so a refusal thrown by an
    // action, such as a Rechazo, doesn't escape into Qt's event loop.
    auto conectar = [this](QPushButton* b, std::function<void()> manejador) {
        connect(b, &QPushButton::clicked, this, [manejador] { ui::guarded(manejador); });
    };
    conectar(btnDesglose, [this] { btnDesgloseClick(); });
    conectar(btnAnticipo, [this] { accion(acciones().anticipo); });
    conectar(btnRecibo, [this] { accion(acciones().recibo); });
    conectar(btnPagare, [this] { accion(acciones().pagare); });
    conectar(BitBtn1, [this] { accion(acciones().ventaCondicional); });
    // A toggle: a second click hides the panel and keeps what was typed, as "Aceptar" does.
    conectar(btnOrden, [this] { pnlOrden->setVisible(!pnlOrden->isVisible()); });
    conectar(btnPrefacturas, [this] { accion(acciones().prefacturas); });
    conectar(btnCancelarIF, [this] { accion(acciones().cancelarComprobante); });
    // The captions promise the keys anywhere on the screen, the grid included.
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    // The key answers while the focus is on this screen or on one of its children, so another
    // window open in the same main window doesn't save this invoice.
    f3->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f3, &QShortcut::activated, this, [this] {
        // The key obeys the same limits as the button: when saving is hidden or disabled, F3 does
        // nothing and the focus stays where it was.
        if (!btnGrabar->isVisible() || !btnGrabar->isEnabled()) return;
        // As a click on the button does, the focus goes to it first: a cell still being edited
        // is taken into the line and the totals before the save reads them.
        btnGrabar->setFocus(Qt::MouseFocusReason);
        // Tested a second time because moving the focus runs the exit handlers of the field just
        // left, and these may have hidden or disabled the button.
        if (btnGrabar->isVisible() && btnGrabar->isEnabled()) btnGrabar->click();
    });
}

void TFProFacturas::construirGrid()
{
    using C = ColumnaDocumento;
    // The order of this list fixes the column numbers, so it has to agree with the cAlm, cArt,
    // cCantidad, cPrecio and cRetiro constants used to read and write cells. Inserting a column in
    // the middle shifts all those after it. The twelve captioned columns come first; the loop
    // below pads the list up to kColumnas with untitled ones of width -1, so that cells with
    // higher numbers exist too.
    QList<ColumnaDocumento> cols = {
        {"Alm", C::Codigo, 40, {}, false, "alm_codigo"},
        {"Artículo", C::Codigo, 100, {}, false, "art_codigo"},
        {"Descripción del Artículo", C::Texto, 230, {}, true},
        {"Referencia", C::Texto, 90, {}, true},
        {"Serie", C::Texto, 80},
        {"UNM", C::Codigo, 45, {}, true, "unm_codigo"},
        {"Cantidad", C::Cantidad, 70},
        {"Precio", C::Monto, 85, kMonto},
        {"%Des", C::Monto, 50, "#,0.00"},
        {"Impuesto", C::Monto, 80, kMonto, true},
        {"Total", C::Monto, 95, kMonto, true},
        {"RETIRO", C::Texto, 50, {}, true},
    };
    while (cols.size() < kColumnas) cols.append({QString(), C::Texto, -1, {}, true});
    definirColumnas(cols);
    // Enter stops only at the columns the user normally types in: warehouse, article, quantity,
    // price and discount. The serial number is left out of this path.
    sgDetalle->setEnterColumns({cAlm, cArt, cCantidad, cPrecio, cPDescuento});
    // The result of filaTerminada goes back to the grid, as does that of borrarFila for a
    // deletion, so the return values of both are part of the contract with the grid.
    sgDetalle->onRowDone = [this](int row) { return filaTerminada(row); };
    sgDetalle->onDeleteRow = [this](int row) { return borrarFila(row); };
    sgDetalle->verticalHeader()->setDefaultSectionSize(19);
    sgDetalle->setMinimumHeight(189);
    // The screen's eventFilter sees the grid's events before the grid does and can keep them from
    // it.
    sgDetalle->installEventFilter(this);
    connect(sgDetalle, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { celdaEntrada(row, col); });
    connect(sgDetalle, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        // Works in one direction: "N" becomes "S", while a blank cell or one already at "S" is
        // left alone. A second double click doesn't undo the first.
        if (col == cRetiro && sgDetalle->cells(cRetiro, row).trimmed() == "N")
            sgDetalle->setCells(cRetiro, row, "S");
    });

    // Advances applied, shown by "Anticipo"; the frame checks each document against the
    // invoice's customer.
    frameAnticipos = new TFrameAnticipos(this);
    // Read each time the frame asks, so advances are checked against the customer typed at that
    // moment and not the one present when the screen was built.
    frameAnticipos->clienteFactura = [this] { return editclt_codigo->text().trimmed(); };
    sgAnticipo = frameAnticipos->sgAnticipo;

    // Shares the grid's parent because mostrarPrefacturas places it with the grid's own geometry,
    // and those coordinates are only right under the same parent.
    Frameprefacturas1 = new TFrameprefacturas(sgDetalle->parentWidget());
    // The picker's "Aceptar" is handled from here: cargarPrefacturas calls the picker's own
    // btn1Click first and then reads the picks.
    connect(Frameprefacturas1->btn1, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { accion(acciones().prefacturasElegidas); }); });

    // Not in the layout: it lies over the header when shown, and hides itself on "Enviar" and
    // "Cancelar".
    FrameSolicitudReImpresion1 = new TFrameSolicitudReImpresion(this);
    // A child widget doesn't paint a background by default, so without this the header's fields
    // would show through. No layout sizes it either, hence the explicit resize.
    FrameSolicitudReImpresion1->setAutoFillBackground(true);
    FrameSolicitudReImpresion1->resize(FrameSolicitudReImpresion1->sizeHint());
    FrameSolicitudReImpresion1->hide();
}

// ---- Life cycle ----

void TFProFacturas::leerArchivosLocales()
{
    // File names are appended directly to this path, so it must already end in a separator.
    const QString ruta = gs_ruta;
    // The default height stands when the file is missing or its first line is not a whole number.
    // For the price setting below, only the existence of the file counts; its content isn't read.
    estado.gi_alto_pagare = 13;
    estado.gb_cambiar_precio = QFile::exists(ruta + "cambiarprecio.txt");
    // Each file is read on its own, with its own defaults: a bad promissory-note height sends
    // the receipt to the first port, as it always did, but leaves the other settings readable.
    QFile pagare(ruta + "pagarenotarialconfig.txt");
    // Set only when the file opens and its first line can't be read as a whole number. A missing
    // file is not an error, while an empty one is.
    bool alturaMala = false;
    if (pagare.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&pagare);
        bool ok = false;
        // The whole trimmed line must be a number: "15" gives a height of 15, but "15 cm" fails,
        // so the height stays at 13 and the receipt port becomes LPT1 even if the port file names
        // another.
        const int alto = in.readLine().trimmed().toInt(&ok);
        if (ok)
            estado.gi_alto_pagare = alto;
        else
            alturaMala = true;
    }
    const ConfiguracionPuertoPvta p = LeerArchivoPuertoPvta(LectorPuertoPvta::Factura);
    // The condition is the bad height or the empty port, taken together, and either one selects
    // LPT1.
    estado.gs_puerto_pvta = alturaMala || p.puerto_pvta.isEmpty() ? QStringLiteral("LPT1") : p.puerto_pvta;
    estado.gs_copias = p.copias.isEmpty() ? QStringLiteral("0") : p.copias;
    estado.gs_impresora_id = p.id_impresora;
}

// Gives the new screen its starting state: permissions, company and location settings, printer,
// date and empty totals. It runs once, from the constructor. The local files are read before the
// copies field is filled from them, and the fiscal printer is opened before the cancel button is
// enabled or disabled.
void TFProFacturas::FormCreate()
{
    // The templates live in the base folder, wherever the program was started from.
    btnPagare->setEnabled(QFile::exists(gs_ruta + "files/pagare notarial.rtf") ||
                          QFile::exists(gs_ruta + "files/pagare notarial con garante.rtf"));
    estado.gb_tdo_afecta_costo = true;
    // The invoice in hand belongs to this company and location: no switching while it is open,
    // except where hardware stores work so.
    if (FMenuPrincipal && gs_cia_tipo_empresa.trimmed().toUpper() != "FERRETERIA" &&
        FMenuPrincipal->spCiaLoc->isEnabled()) {
        FMenuPrincipal->spCiaLoc->setEnabled(false);
        // Remembers that this screen did the disabling. If the selector was already disabled by
        // something else, the mark stays off, so this screen has no claim to release it.
        bloqueoCiaLoc_ = true;
    }
    db::Query cia(Conexion(), "select cia_ncf_cialoc from companias where cia_codigo = :cia");
    cia.bind("cia", gs_cia_codigo).open();
    const QString cialoc = cia.isEmpty() ? QString() : cia.rows().first().str("cia_ncf_cialoc").trimmed();
    // A missing company row and a blank value both count as "L". Only "C" turns on numbering by
    // company.
    estado.gb_fac_ncf_por_compania = (cialoc.isEmpty() ? QStringLiteral("L") : cialoc) == "C";
    leerArchivosLocales();
    estado.gb_impresora_fiscal_abierta = false;
    estado.gb_tdo_ind_ncf = true;
    if (gs_loc_tipo_impresion.trimmed().toUpper() == "FISCAL") {
        impresora_ = std::make_unique<ImpresoraFiscal>(formaImpresion_);
        // The flag holds the result of opening, not the mere presence of a printer object: if
        // opening fails, impresora_ exists but the flag is false, and "Can IF" is disabled just
        // below.
        estado.gb_impresora_fiscal_abierta = impresora_->AbrirImpresoraFiscal(gs_loc_tipo_impresion);
    }
    btnCancelarIF->setEnabled(estado.gb_impresora_fiscal_abierta);
    const db::Row cxc = AbrirParametrosModulo("CXC");
    // Approval is required only for an explicit "S". No parameter row, no such column or any other
    // value means not required. importarSolicitud passes this flag on with the rules for a credit
    // application.
    estado.gb_requiere_aprobar_scr = !cxc.isEmpty() && cxc.has("requiere_aprobar_scr") &&
                                     cxc.str("requiere_aprobar_scr").trimmed() == "S";
    FrameSolicitudReImpresion1->move(0, 0);
    gs_cld_codigo = "FT";
    db::Row loc;
    // The row comes back through the pointer. If it is still empty afterwards, the location's
    // indicator is taken as false.
    BuscarLocalidad(gs_loc_codigo, true, &loc);
    estado.gb_fac_loc_indicador = !loc.isEmpty() && loc.str("loc_indicador").trimmed() == "S";
    estado.gs_loc_codigo_factura = gs_loc_codigo;
    estado.gb_utiliza_conduces = estado.gb_autorizar_precio = estado.gb_precio_editado = false;

    if (gs_usr_codigo.trimmed().isEmpty()) {
        estado.gs_usr_modifica_precio = estado.gs_usr_borra_item = "S";
    } else {
        // Denied until the user's row says otherwise, so a code with no row in usuarios keeps both
        // at "N" and gets no cash register of its own.
        estado.gs_usr_modifica_precio = estado.gs_usr_borra_item = "N";
        db::Query u(Conexion(), "select usr_modifica_precio, usr_borra_item, caj_codigo from usuarios "
                                "where usr_codigo = :u");
        u.bind("u", gs_usr_codigo.trimmed()).open();
        if (!u.isEmpty()) {
            const db::Row r = u.rows().first();
            estado.gs_usr_modifica_precio = r.str("usr_modifica_precio").trimmed();
            estado.gs_usr_borra_item = r.str("usr_borra_item").trimmed();
            estado.gs_usr_caj_codigo = r.str("caj_codigo").trimmed();
        }
    }
    // Uses the date from ObtenerFechaServidor instead of this computer's clock, so that
    // workstations agree on the invoice date.
    editfac_fecha->setText(ObtenerFechaServidor());
    estado.limpiarCliente();
    // This is a global shared with other screens, so a customer left there by one of them has to
    // be cleared along with this invoice's own state.
    gs_clt_codigo.clear();
    estado.gs_aplicar_defecto = "S";
    // Depends on leerArchivosLocales having run: before that, gs_copias has neither the configured
    // number nor its default of "0".
    editcopias->setText(estado.gs_copias);
    escribirTotales({});
}
