// The point-of-sale window built: its constructor, its fields, grids and buttons, and the
// handlers they are wired to. Above the window's other files: it calls them, they never
// call back into it.

#include "pos/screens/upropuntoventa.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QPointer>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/identificacion.h"
#include "core/screens/abrirformulario.h"
#include "core/context/datamodulo.h"
#include "core/screens/formadocumento.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/documents/numeracion.h"
#include "core/context/puertopvta.h"
#include "core/textos.h"
#include "core/screens/uframesolicitudreimpresion.h"
#include "core/screens/umenuprincipal.h"
#include "fiscal/impresorafiscal.h"
#include "inventory/articulos_reglas.h"
#include "invoicing/anticipos.h"
#include "invoicing/desglosepagos.h"
#include "invoicing/posteofactura.h"
#include "invoicing/screens/uprofacturasdesglose.h"
#include "platform/db/query.h"
#include "platform/system/system.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "pos/tarjetapvta.h"
#include "platform/report/format.h"
#include "pos/screens/upropuntoventa_celdas.h"

using pvta::LineaPvta;
using pvta::RechazoPvta;

// Builds the window and then readies it for the first sale. crear() has to come first, because the
// later steps enable, disable and write into the widgets it makes. After it come the working date,
// the company and division settings, the ticket port, the fiscal printer and the user's data. The
// invoice date is written last, from the same global date that was settled near the start.
TFProPuntoVenta::TFProPuntoVenta(QWidget* parent) : ui::ChildWindow("FProPuntoVenta", parent)
{
    setWindowTitle("Punto de Venta");
    crear();

    db::Connection& c = Conexion();
    // The working date is shared by the whole program as dd/MM/yyyy text. A date already set is
    // kept, even if it is not today's; today is used only when the global is still empty.
    gs_fecha_sistema = gs_fecha_sistema.isEmpty()
                           ? QDate::currentDate().toString("dd/MM/yyyy")
                           : gs_fecha_sistema;
    db::Query cia(c, "select cia_ncf_cialoc from companias where cia_codigo = :cia");
    cia.bind("cia", gs_cia_codigo).open();
    // True only when the company row exists and its trimmed value is exactly "C". A missing
    // company or any other value leaves the flag false.
    ncfPorCompania_ = !cia.isEmpty() && cia.str("cia_ncf_cialoc").trimmed() == "C";
    db::Query div(c);
    // The setting belongs to the division, while the session knows only company and location, so
    // the query goes through the location to find its division. The join matches the company as
    // well as the division code, so a division of another company with the same code is not picked
    // up.
    div.sql("select d.controlar_existencia_pos from localidades l")
        .sql("  join divisiones d on d.cia_codigo = l.cia_codigo and d.div_codigo = l.div_codigo")
        .sql(" where l.cia_codigo = :cia and l.loc_codigo = :loc")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo);
    try {
        div.open();
        controlarExistencia_ = !div.isEmpty() && si(div.str("controlar_existencia_pos"));
    } catch (const db::Error&) {
        // A failed query has the same result as a location without a division: the flag is false
        // and the window still opens.
        controlarExistencia_ = false;
    }
    // The number field is for those who are not cashiers; so are desk and seller.
    editfac_codigo->setEnabled(!gb_usr_cajero);
    editcaj_codigo->setEnabled(!gb_usr_cajero);
    editven_codigo->setEnabled(!gb_usr_cajero);
    gb_pvta_abierto = true;

    QString aviso;
    // The reader reports trouble through aviso. When it holds text, puertoTicket_ stays empty
    // whatever the file gave, the user sees the message, and the construction goes on without a
    // ticket port.
    const ConfiguracionPuertoPvta puertos =
        LeerArchivoPuertoPvta(LectorPuertoPvta::PuntoVenta, &aviso);
    puertoTicket_ = aviso.isEmpty() ? puertos.puerto_pvta : QString();
    if (!aviso.isEmpty()) ui::advertir(aviso);
    abrirImpresoraFiscal();
    llenarVerifon();
    archivos_ = pvta::LeerArchivosPvta(sys::fixedBaseFolder());
    leerUsuario();
    bloquearPrecio();
    bloquearDescuento();
    editfac_fecha->setText(gs_fecha_sistema);
}

TFProPuntoVenta::~TFProPuntoVenta()
{
    // Qt deletes the child widgets in the base class destructor, after the members of this class
    // are gone. Filters and handlers are therefore dropped here, while the object is still whole,
    // so that a late focus change in a child does not run code that uses those members. Removing a
    // filter from a child that never had one does nothing.
    for (QObject* o : findChildren<QObject*>()) o->removeEventFilter(this);
    disconnectHandlers();
}

// Lays the window out from top to bottom and wires it at the end. The payment, advances, held
// sales, price and reprint panels are ordinary rows of the main layout that start hidden, so
// showing one pushes it into the window instead of opening a dialog. The signals are connected
// after the widgets are built, so setting their first texts and columns calls none of the handlers
// below.
void TFProPuntoVenta::crear()
{
    auto* raiz = new QVBoxLayout(this);
    // Header
    auto* cab = new QGridLayout;
    editTdo_codigo = campo(this, "editTdo_codigo");
    editTdo_codigo->setToolTip("Tipo de Factura.");
    editdocumento = campo(this, "editdocumento", true);
    edittrs = campo(this, "edittrs", true);
    edittrs->hide();
    editclt_codigo = campo(this, "editclt_codigo");
    editcliente = campo(this, "editcliente");
    editven_codigo = campo(this, "editven_codigo");
    editvendedor = campo(this, "editvendedor", true);
    editcaj_codigo = campo(this, "editcaj_codigo");
    editncf_codigo = campo(this, "editncf_codigo", true);
    editncf_codigo->hide();
    editrnc = campo(this, "editrnc");
    lbrnc = new QLabel("RNC", this);
    editfac_fecha = campo(this, "editfac_fecha", true);
    editfac_codigo = campo(this, "editfac_codigo");
    editncf_secuencia = campo(this, "editncf_secuencia", true);
    Button1 = boton(this, "Button1", "NCF");
    cbTarjeta = new QCheckBox("Tarjeta", this);
    cbTarjeta->setObjectName("cbTarjeta");
    int col = 0;
    // Puts a title in row 0 and its field in row 1, and moves col on for the next call. A second
    // widget takes the following column without a title. "Tipo" thus fills columns 0 and 1,
    // "Cliente" fills 2 and 3, and the tax number that follows starts at 4.
    auto par = [&](const QString& titulo, QWidget* w, QWidget* w2 = nullptr) {
        cab->addWidget(new QLabel(titulo, this), 0, col);
        cab->addWidget(w, 1, col++);
        if (w2) cab->addWidget(w2, 1, col++);
    };
    par("Tipo", editTdo_codigo, editdocumento);
    par("Cliente", editclt_codigo, editcliente);
    // editrnc and editncf_codigo are placed in the same cell, column 4, so only one of them may be
    // visible at a time. col moves on only after the second one. The label above them is shared
    // too, which is why Button1 changes its text when it swaps the fields.
    cab->addWidget(lbrnc, 0, col);
    cab->addWidget(editrnc, 1, col);
    cab->addWidget(editncf_codigo, 1, col++);
    cab->addWidget(Button1, 1, col++);
    par("Vendedor", editven_codigo, editvendedor);
    par("Caja", editcaj_codigo);
    par("Fecha", editfac_fecha);
    par("Factura", editfac_codigo, editncf_secuencia);
    cab->addWidget(cbTarjeta, 1, col++);
    raiz->addLayout(cab);

    // Entry row
    auto* ent = new QHBoxLayout;
    editart_codigo = campo(this, "editart_codigo");
    editcantidad = campo(this, "editcantidad");
    editprecio = campo(this, "editprecio");
    editdescuento = campo(this, "editdescuento", true);
    // Tab skips the discount: the field takes the focus from a mouse click, or from code, as F7
    // does in eventFilter.
    editdescuento->setFocusPolicy(Qt::ClickFocus);
    editprecioneto = campo(this, "editprecioneto", true);
    editsubtotal = campo(this, "editsubtotal", true);
    editdfa_comentario = campo(this, "editdfa_comentario");
    btn1 = boton(this, "btn1", "...");
    for (auto [t, w] : {std::pair{"Código", editart_codigo}, {"Cantidad", editcantidad},
                        {"Precio", editprecio}, {"Desc.%", editdescuento},
                        {"Precio Neto", editprecioneto}, {"Sub-Total", editsubtotal},
                        {"Comentario", editdfa_comentario}}) {
        ent->addWidget(new QLabel(t, this));
        ent->addWidget(w);
        // The "..." button goes in straight after the discount field, so it stands beside it
        // rather than at the end of the row.
        if (w == editdescuento) ent->addWidget(btn1);
    }
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setFixedSize(120, 48);
    Image1->setScaledContents(true);
    ent->addWidget(Image1);
    raiz->addLayout(ent);

    sgDetalle = tabla(this, "sgDetalle",
                      {"Código", "Descripción", "Cantidad", "Precio", "Desc.%", "", "", "", "",
                       "", "", "", "", "", "", "", "", "", "", "", "", "", ""});
    sgDetalle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgDetalle->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid has 23 columns, 0 to 22. Of those from 5 on, only 8, 9 and 20 stay visible: 8 and 9
    // get their titles just below, and 20 is shown with an empty one. Code that reads or writes
    // cells by number depends on these positions, so a new column cannot simply be put in the
    // middle.
    for (int i = 5; i <= 22; ++i) sgDetalle->setColumnHidden(i, i != 8 && i != 9 && i != 20);
    sgDetalle->setHorizontalHeaderItem(8, new QTableWidgetItem("Impuesto"));
    sgDetalle->setHorizontalHeaderItem(9, new QTableWidgetItem("Total"));
    sgDetalle->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    raiz->addWidget(sgDetalle, 1);

    // Totals
    auto* tot = new QGridLayout;
    const QStringList titulos{"Total Items", "Monto Bruto", "Monto Descuento",
                              "Sub Total",   "Monto Impuesto", "Monto Neto"};
    // A label's place in HeaderControl3 is the place of its title in titulos: 0 is "Total Items"
    // and 5 is "Monto Neto". The object name carries the same number, so reordering the titles
    // changes both.
    for (int i = 0; i < titulos.size(); ++i) {
        tot->addWidget(new QLabel(titulos.at(i), this), 0, i);
        auto* l = new QLabel("0.00", this);
        l->setObjectName("HeaderControl3_" + QString::number(i));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tot->addWidget(l, 1, i);
        HeaderControl3 << l;
    }
    edittotal = campo(this, "edittotal", true);
    QFont grande = edittotal->font();
    grande.setPointSize(grande.pointSize() * 2);
    grande.setBold(true);
    edittotal->setFont(grande);
    edittotal->setAlignment(Qt::AlignRight);
    editcantidadproductos = campo(this, "editcantidadproductos", true);
    tot->addWidget(new QLabel("TOTAL $", this), 0, 6);
    tot->addWidget(edittotal, 1, 6);
    tot->addWidget(new QLabel("Productos", this), 0, 7);
    tot->addWidget(editcantidadproductos, 1, 7);
    raiz->addLayout(tot);

    // Buttons
    auto* bot = new QHBoxLayout;
    btnGrabar = boton(this, "btnGrabar", "Grabar(F3)");
    btnImprimir = boton(this, "btnImprimir", "Imprimir(F4)");
    btnLimpiar = boton(this, "btnLimpiar", "Limpiar");
    btnHold = boton(this, "btnHold", "Hold");
    btnBorrar = boton(this, "btnBorrar", "Borra Item");
    btnBorrar->setEnabled(false);
    btndescto = boton(this, "btndescto", "Descto Global");
    btnAnticipo = boton(this, "btnAnticipo", "Anticipo");
    btnAnticipo->setEnabled(false);
    btnDesglose = boton(this, "btnDesglose", "Desglose");
    btnDesglose->setEnabled(false);
    BitBtn8 = boton(this, "BitBtn8", "Quitar Descto");
    BitBtn5 = boton(this, "BitBtn5", "Cerrar");
    BitBtn6 = boton(this, "BitBtn6", "...");
    BitBtn6->setToolTip("ReImprimir");
    BitBtn1 = boton(this, "BitBtn1", "FT/RC");
    BitBtn1->setToolTip("Imprime Factura y Recibo de Inicial.");
    btnRecibo = boton(this, "btnRecibo", "Recibo");
    btnRecibo->setToolTip("Imprime el Recibo de Inicial.");
    btnRecibo->setEnabled(false);
    btnPagare = boton(this, "btnPagare", "Pagare");
    panelDescto = new QFrame(this);
    panelDescto->setObjectName("panelDescto");
    auto* pd = new QHBoxLayout(panelDescto);
    editdescuentogbl = campo(panelDescto, "editdescuentogbl");
    pd->addWidget(new QLabel("Descto(%)", panelDescto));
    pd->addWidget(editdescuentogbl);
    panelDescto->hide();
    // This list sets the order on screen, which differs from the order of creation. panelDescto
    // comes right after btndescto because the two trade places: the button hides itself when the
    // panel with the percentage is shown.
    for (QWidget* w : std::initializer_list<QWidget*>{btnGrabar, btnImprimir, btnLimpiar, btnHold,
                                                      btnBorrar, btndescto, panelDescto,
                                                      btnAnticipo, btnDesglose, BitBtn8,
                                                      BitBtn6, BitBtn1, btnRecibo, btnPagare,
                                                      BitBtn5})
        bot->addWidget(w);
    raiz->addLayout(bot);

    // Payment panel
    panelfpa = new QFrame(this);
    panelfpa->setObjectName("panelfpa");
    panelfpa->setFrameShape(QFrame::Box);
    auto* pf = new QGridLayout(panelfpa);
    pf->addWidget(new QLabel("Forma de Pago", panelfpa), 0, 0, 1, 4);
    sgDesglose = tabla(panelfpa, "sgDesglose",
                       {"Codigo", "Descripcion", "Monto", "Moneda", "Tasa", "No. Aprobación", ""});
    sgDesglose->setColumnHidden(kPagoCargo, true);
    pf->addWidget(sgDesglose, 1, 0, 1, 4);
    EditMontoFactura = campo(panelfpa, "EditMontoFactura", true);
    editValorPagado = campo(panelfpa, "editValorPagado");
    EditDevuelta = campo(panelfpa, "EditDevuelta", true);
    editpendiente = campo(panelfpa, "editpendiente", true);
    // Rows 0 and 1 hold the heading and the payment grid, so the fields start at row 2. The four
    // of them take rows 2 to 5, which leaves f at 6 for the two buttons.
    int f = 2;
    for (auto [t, w] : {std::pair{"Monto Factura", EditMontoFactura}, {"Recibido", editValorPagado},
                        {"Devuelto", EditDevuelta}, {"Pendiente", editpendiente}}) {
        pf->addWidget(new QLabel(t, panelfpa), f, 0);
        pf->addWidget(w, f++, 1);
    }
    btnAceptar = new QPushButton("Aceptar", panelfpa);
    btnAceptar->setObjectName("btnAceptar");
    BitBtn2 = new QPushButton("Cancelar", panelfpa);
    BitBtn2->setObjectName("BitBtn2");
    pf->addWidget(btnAceptar, f, 0);
    pf->addWidget(BitBtn2, f, 1);
    panelfpa->hide();
    raiz->addWidget(panelfpa);

    // Advances panel
    pnlanticipo = new QFrame(this);
    pnlanticipo->setObjectName("pnlanticipo");
    auto* pa = new QVBoxLayout(pnlanticipo);
    pa->addWidget(new QLabel("Aplicar Anticipo(s) a factura", pnlanticipo));
    sgAnticipo = tabla(pnlanticipo, "sgAnticipo", {"Tipo", "Numero", "Monto", ""});
    sgAnticipo->setColumnHidden(3, true);
    pa->addWidget(sgAnticipo);
    auto* pie = new QHBoxLayout;
    pie->addWidget(new QLabel("Total Aplicado", pnlanticipo));
    lblTotalAnticipo = new QLabel("0.00", pnlanticipo);
    lblTotalAnticipo->setObjectName("hcanticipot");
    lblTotalAnticipo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pie->addWidget(lblTotalAnticipo);
    pa->addLayout(pie);
    pnlanticipo->hide();
    raiz->addWidget(pnlanticipo);

    // Held sales
    panelHold = new QFrame(this);
    panelHold->setObjectName("panelHold");
    auto* ph = new QVBoxLayout(panelHold);
    dbg1 = tabla(panelHold, "dbg1", {"Fecha", "Tipo Docmto", "No Factura", "Cliente", "Monto Factura"});
    dbg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbg1->setSelectionBehavior(QAbstractItemView::SelectRows);
    btn2 = new QPushButton("Cerrar", panelHold);
    btn2->setObjectName("btn2");
    ph->addWidget(new QLabel("Facturas en Hold (Espera)", panelHold));
    ph->addWidget(dbg1);
    ph->addWidget(btn2);
    panelHold->hide();
    raiz->addWidget(panelHold);

    // Price inquiry
    panelprecio = new QFrame(this);
    panelprecio->setObjectName("panelprecio");
    auto* pp = new QHBoxLayout(panelprecio);
    pp->addWidget(new QLabel("Consulta de Precio por Producto", panelprecio));
    edipart_codigo = campo(panelprecio, "edipart_codigo");
    editarticulop = campo(panelprecio, "editarticulop", true);
    editpreciop = campo(panelprecio, "editpreciop", true);
    editpreciopm = campo(panelprecio, "editpreciopm", true);
    pp->addWidget(edipart_codigo);
    pp->addWidget(editarticulop);
    pp->addWidget(editpreciop);
    pp->addWidget(new QLabel("PM/OF", panelprecio));
    pp->addWidget(editpreciopm);
    panelprecio->hide();
    raiz->addWidget(panelprecio);

    // Reprint panel, opened by "..." after a supervisor's approval.
    PanelReImpresion = new QFrame(this);
    PanelReImpresion->setObjectName("PanelReImpresion");
    PanelReImpresion->setFrameShape(QFrame::Box);
    auto* prv = new QVBoxLayout(PanelReImpresion);
    auto* pr = new QHBoxLayout;
    prv->addLayout(pr);
    editfac_codigo2 = campo(PanelReImpresion, "editfac_codigo2");
    Editmonto = campo(PanelReImpresion, "Editmonto", true);
    BitBtn7 = new QPushButton("ReImprimir", PanelReImpresion);
    BitBtn7->setObjectName("BitBtn7");
    btncancelreimpresion = new QPushButton("Cancelar", PanelReImpresion);
    btncancelreimpresion->setObjectName("btncancelreimpresion");
    btnRefresh = new QPushButton("Refresh", PanelReImpresion);
    btnRefresh->setObjectName("btnRefresh");
    pr->addWidget(new QLabel("Factura", PanelReImpresion));
    pr->addWidget(editfac_codigo2);
    pr->addWidget(new QLabel("Monto", PanelReImpresion));
    pr->addWidget(Editmonto);
    pr->addWidget(BitBtn7);
    pr->addWidget(btncancelreimpresion);
    pr->addWidget(btnRefresh);
    PanelReImpresion->hide();
    raiz->addWidget(PanelReImpresion);
    FrameSolicitudReImpresion1 = new TFrameSolicitudReImpresion(this);
    FrameSolicitudReImpresion1->setObjectName("FrameSolicitudReImpresion1");
    FrameSolicitudReImpresion1->hide();
    raiz->addWidget(FrameSolicitudReImpresion1);
    crearTarjeta();

    // Handlers
    for (QLineEdit* e : {editTdo_codigo, editclt_codigo, editven_codigo, editcaj_codigo,
                         editrnc, editncf_codigo, editart_codigo, editcantidad, editprecio,
                         editdescuento, editdescuentogbl, editValorPagado, edipart_codigo,
                         editdfa_comentario})
        e->installEventFilter(this);
    // eventFilter gets the keys of a widget only if the filter is installed on it. The grid needs
    // it for its own keys, such as F7, F8 and Ctrl+Delete; a new field that should answer to F3,
    // F4 or F7 must be registered in the same way.
    sgDetalle->installEventFilter(this);
    // Leaving a header field completes it.
    ui::onExit(editTdo_codigo, [this] { editTdo_codigoExit(); });
    ui::onExit(editclt_codigo, [this] { editclt_codigoExit(); });
    ui::onExit(editven_codigo, [this] { editven_codigoExit(); });
    ui::onExit(editcaj_codigo, [this] { editcaj_codigoExit(); });
    ui::onExit(editrnc, [this] { editrncExit(); });
    ui::onExit(editncf_codigo, [this] { editncf_codigoExit(); });
    seguirTipoNcfElegido();
    ui::onExit(edipart_codigo, [this] { edipart_codigoExit(); });
    ui::onExit(editfac_codigo, [this] { editfac_codigoExit(); });
    ui::onExit(editfac_fecha, [this] { editfac_fechaExit(); });
    ui::onExit(editdescuentogbl, [this] {
        // The percentage is applied only while its panel is on screen, so an exit that arrives
        // once the panel is hidden does nothing. The invoice number of the reprint panel has the
        // same test.
        if (panelDescto->isVisible()) editdescuentogblExit();
    });
    ui::setUpperCase(editTdo_codigo);
    // Enter in the entry row and the payment fields is theirs, not the move to the next field.
    for (QLineEdit* e : {editart_codigo, editcantidad, editprecio, editdescuento, editValorPagado,
                         editdescuentogbl, edipart_codigo})
        e->setProperty("enterKeepsKey", true);
    // Leaving the code by any way rings the article up, except on a move back (F7).
    ui::onExit(editart_codigo, [this] {
        // F7 sets retroceder_ before it moves the focus, so the flag is already up when this exit
        // runs. It comes down when one of the entry fields next gets the focus. A disabled field
        // or a blank code rings nothing up.
        if (!retroceder_ && editart_codigo->isEnabled() &&
            !editart_codigo->text().trimmed().isEmpty())
            editart_codigoExit();
    });
    sgDesglose->installEventFilter(this);
    sgAnticipo->installEventFilter(this);
    connect(btnGrabar, &QPushButton::clicked, this, [this] { btnGrabarClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    connect(btnHold, &QPushButton::clicked, this, [this] { btnHoldClick(); });
    connect(btnBorrar, &QPushButton::clicked, this, [this] { btnBorrarClick(); });
    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { BitBtn8Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { close(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(btnRecibo, &QPushButton::clicked, this, [this] { btnReciboClick(); });
    connect(btnPagare, &QPushButton::clicked, this, [this] { btnPagareClick(); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { BitBtn7Click(); });
    connect(btncancelreimpresion, &QPushButton::clicked, this, [this] { btncancelreimpresionClick(); });
    connect(btnRefresh, &QPushButton::clicked, this, [this] { btnRefreshClick(); });
    ui::onExit(editfac_codigo2, [this] {
        if (PanelReImpresion->isVisible()) editfac_codigo2Exit();
    });
    connect(btn2, &QPushButton::clicked, this, [this] { panelHold->hide(); });
    connect(Button1, &QPushButton::clicked, this, [this] {
        lbrnc->setText("NCF");
        editrnc->hide();
        // The field was built read-only and hidden, so it has to be opened for typing as well as
        // shown. editrnc is hidden first because both stand in the same cell of the header.
        editncf_codigo->setReadOnly(false);
        editncf_codigo->show();
        editncf_codigo->setFocus();
    });
    connect(btnAnticipo, &QPushButton::clicked, this, [this] {
        pnlanticipo->show();
        // An empty grid has no cell to type in, so it gets a first row. When the panel is opened
        // again, the advances already entered are kept.
        if (sgAnticipo->rowCount() == 0) sgAnticipo->setRowCount(1);
        sgAnticipo->setFocus();
    });
    connect(btnDesglose, &QPushButton::clicked, this, [this] { btnDesgloseClick(); });
    connect(btn1, &QPushButton::clicked, this, [this] { btn1Click(); });
    connect(this, &ui::ChildWindow::activated, this, [this] { mostrarLogo(); });
    connect(btndescto, &QPushButton::clicked, this, [this] {
        const db::Row s = TFormaDocumento::pedirSupervisor() ? TFormaDocumento::pedirSupervisor()()
                                                             : db::Row();
        // If no supervisor callback is set, s is an empty row. The handler then ends with nothing
        // changed, and the discount button stays where it was.
        if (s.isEmpty()) return;
        if (!si(s.str("usr_modifica_precio"))) {
            ui::advertir(pvta::kSinDerechoDescuento);
            return;
        }
        // The limit is that of the supervisor who approved, not that of the user at the desk. It
        // travels as a property of the field and is set before the field gets the focus, so it is
        // already in place when a percentage is typed.
        editdescuentogbl->setProperty("ls_descuento_maximo", s.dbl("usr_descuento_venta"));
        btndescto->hide();
        panelDescto->show();
        editdescuentogbl->setFocus();
    });
    connect(cbTarjeta, &QCheckBox::clicked, this, [this] { cbTarjetaClick(); });
    connect(sgDetalle, &QTableWidget::cellClicked, this, [this](int r, int) { seleccionarLinea(r); });
    // cellChanged is emitted for changes made by code as well as for typed ones. A handler that
    // writes into its own grid is therefore called again for the cell it wrote, unless the signals
    // are blocked meanwhile. The same holds for the advances grid.
    connect(sgDesglose, &QTableWidget::cellChanged, this,
            [this](int r, int c) { pagoCeldaCambiada(r, c); });
    connect(sgAnticipo, &QTableWidget::cellChanged, this,
            [this](int r, int c) { anticipoCeldaCambiada(r, c); });
    connect(dbg1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        // Columns 1 and 2 of dbg1 are the document type and the invoice number, which together
        // identify the held sale. Changing the column order of that grid means changing these
        // indexes. Text that is not a whole number would give 0.
        RecuperarRetenida(celda(dbg1, r, 1), celda(dbg1, r, 2).toLongLong());
    });
    mostrarLineas();
    mostrarTotales(pvta::SumarTotalesPvta(lineas_));
}

// ---------------------------------------------------------------- what the window dispatches

void TFProPuntoVenta::btnAceptarClick()
{
    // The grid must be complete and match the invoice, and enough must have been received.
    for (int r = 0; r < sgDesglose->rowCount(); ++r) {
        // A row fails when it has an amount but no payment form: 500.00 with a blank code stops
        // here, with the cursor placed on that amount. A row without an amount passes, so the
        // empty row at the end of the grid does no harm.
        if (ConvertirTextoANumero(celda(sgDesglose, r, kPagoMonto)) > 0 &&
            celda(sgDesglose, r, kPagoForma).trimmed().isEmpty()) {
            ui::advertir(kDesgloseNoCuadra);
            sgDesglose->setCurrentCell(r, kPagoMonto);
            sgDesglose->setFocus();
            return;
        }
    }
    // Dollars beyond the ticket are money handed over for change, given back in pesos.
    const std::optional<qint64> cambio = cambioEnGrid();
    // cambioEnGrid() gives no value when the grid cannot be accepted; otherwise it gives the
    // change in cents. With a net of 1000.00 and 12500 cents of change, the received field is
    // rewritten as 1125.00. With 0 the amount already in the field stands.
    if (!cambio) {
        ui::advertir(kDesgloseNoCuadra);
        sgDesglose->setFocus();
        return;
    }
    // What was handed over is in the grid: received and change follow it.
    if (*cambio > 0)
        editValorPagado->setText(
            num::formatear(totales_.neto + double(*cambio) / 100.0, report::kMascaraMonto));
    // The amount is read back from the field, so a figure typed by the cashier and one just
    // written from the grid go through the same check and give the same change. An empty error
    // text means it was accepted; otherwise the panel stays open for a correction.
    const double recibido = ConvertirTextoANumero(editValorPagado->text());
    const QString error = ValidarMontoRecibido(recibido, totales_.neto, false);
    if (!error.isEmpty()) {
        ui::advertir(error);
        editValorPagado->setFocus();
        return;
    }
    // The change follows what was received even when the field was left by Tab or the mouse,
    // which do not run its Enter: the sale stores, and its ticket prints, what the desk pays out.
    EditDevuelta->setText(
        num::formatear(MontoDevuelta(recibido, totales_.neto), report::kMascaraMonto));
    // The panel and its flag are put down before the sale goes on, since the handler called next
    // is the same one the button runs. imprimirSolicitado_ remembers whether the payment was asked
    // for by printing or by saving, and so decides which of the two is run.
    panelfpa->hide();
    mostrarPago_ = false;
    if (imprimirSolicitado_)
        btnImprimirClick();
    else
        btnGrabarClick();
}

// Handles the keys of the registered widgets before the widgets see them: true uses the key up,
// false lets it through. The order of the tests matters, because the first match wins. Keys with a
// special meaning in one field come before their general meaning, and whatever is left at the end
// is treated as Enter.
bool TFProPuntoVenta::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn &&
        (o == editart_codigo || o == editcantidad || o == editprecio || o == editdescuento)) {
        // Getting the focus in an entry field ends a move back. The result is false so that the
        // field still receives its own focus event.
        retroceder_ = false;
        return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const bool ctrl = k->modifiers().testFlag(Qt::ControlModifier);
    // F8, Ctrl+F9 and Ctrl+F12 are tied to the article code and the detail grid, so clearing the
    // sale or opening the drawer cannot happen from the middle of a quantity or a price. F8 also
    // works in the field of the price inquiry.
    const bool enEntrada = o == editart_codigo || o == sgDetalle;
    // F4 prints (and first takes the payment) from anywhere in the line entry, not only from the
    // article code: the cashier is often still in the quantity when the sale is done.
    const bool enLinea = enEntrada || o == editcantidad || o == editprecio || o == editdescuento;
    // With the print button hidden, or in consultation mode, F4 goes to dlgImprimirClick() instead
    // of the button's handler. isHidden() asks about the button itself, so a parent that is not
    // showing does not count.
    if (k->key() == Qt::Key_F4 && enLinea) {
        if (btnImprimir->isHidden() || gb_modo_consulta)
            dlgImprimirClick();
        else
            btnImprimirClick();
        return true;
    }
    if (k->key() == Qt::Key_F2 && o == editart_codigo && inicialesPvta_) {
        reciboInicial();
        return true;
    }
    // This test must stay ahead of the general F3 below, or asking for a customer's advances from
    // the article code would save the sale instead.
    if (k->key() == Qt::Key_F3 && o == editart_codigo && inicialesPvta_) {
        getAnticipoCliente();
        pnlanticipo->show();
        return true;
    }
    // F3 is the key the save button shows (but for the advances above).
    if (k->key() == Qt::Key_F3) {
        // F3 obeys the state of the button: if it is disabled or hidden nothing is saved. The key
        // is used up all the same, so it never reaches the field.
        if (btnGrabar->isEnabled() && !btnGrabar->isHidden()) btnGrabarClick();
        return true;
    }
    if (k->key() == Qt::Key_F7) {
        // The flag goes up before setFocus(), because the exit of the field being left runs during
        // that call. The moves form a ring: discount, price, quantity, code, detail grid, and from
        // the grid back to the discount.
        retroceder_ = true;
        if (o == editart_codigo) sgDetalle->setFocus();
        else if (o == editcantidad) editart_codigo->setFocus();
        else if (o == editprecio) editcantidad->setFocus();
        else if (o == editdescuento) editprecio->setFocus();
        else if (o == sgDetalle) editdescuento->setFocus();
        return true;
    }
    if (k->key() == Qt::Key_F8 && (enEntrada || o == edipart_codigo)) {
        // F8 opens and closes the inquiry. It closes from the inquiry field, or from the article
        // code while the panel is showing; from the detail grid it always shows the panel and
        // moves the focus into it.
        if (o == edipart_codigo || (o == editart_codigo && panelprecio->isVisible())) {
            edipart_codigo->clear();
            panelprecio->hide();
            editart_codigo->setFocus();
        } else {
            panelprecio->show();
            edipart_codigo->setFocus();
        }
        return true;
    }
    if (k->key() == Qt::Key_F9 && ctrl && enEntrada) {
        btnLimpiarClick();
        return true;
    }
    if (k->key() == Qt::Key_F12 && ctrl && enEntrada) {
        abrirGaveta();
        return true;
    }
    if (k->key() == Qt::Key_Delete && ctrl && o == sgDetalle) {
        // A click selects the line through cellClicked, but the arrow keys only move the current
        // row. The line is therefore selected here first, so that the delete handler works on the
        // row where the cursor is.
        seleccionarLinea(sgDetalle->currentRow());
        btnBorrarClick();
        return true;
    }
    if (k->key() == Qt::Key_Delete && ctrl && o == sgDesglose) {
        // currentRow() is -1 when there is no current cell, and then nothing is removed. Taking
        // out a row does not emit cellChanged, so the pending amount has to be refreshed by hand:
        // with a net of 1000.00 and 600.00 still broken down, it shows 400.00.
        if (sgDesglose->currentRow() >= 0) sgDesglose->removeRow(sgDesglose->currentRow());
        editpendiente->setText(num::formatear(totales_.neto - montoDesglosado(), report::kMascaraMonto));
        return true;
    }
    // The grid edits no cell: a typed key only counts for the price approval.
    if (o == sgDetalle && !k->text().isEmpty() && k->text().at(0).isPrint() && !ctrl) {
        // Arrow keys carry no printable text, so they still move through the lines. Printable keys
        // are used up here, which also keeps the table from jumping to a row by its built-in
        // search.
        sgDetalleKeyPress();
        return true;
    }
    if (k->key() == Qt::Key_Escape && o == sgAnticipo) {
        pnlanticipo->hide();
        return true;
    }
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    // From here on only Enter matters, from the main keyboard or the numeric pad. Other keys go on
    // to the widget untouched.
    if (!enter) return false;
    if (o == sgDesglose || o == sgAnticipo) {
        auto* grid = static_cast<QTableWidget*>(o);
        const auto cerrarFila = [this, grid] {
            if (grid == sgDesglose)
                sgDesgloseEnter();
            else
                sgAnticipoEnter();
        };
        // Enter in a cell being edited reaches the grid before the edit is stored: the row is
        // judged once the cell holds it.
        QWidget* foco = QApplication::focusWidget();
        // A cell editor is a descendant of the grid and holds the focus while it is open, which is
        // how an unfinished edit is recognised. The zero timer runs the check after this key event
        // is over, and having this window as its context cancels the call if the window is
        // destroyed first.
        if (foco && foco != grid && grid->isAncestorOf(foco))
            QTimer::singleShot(0, this, cerrarFila);
        else
            cerrarFila();
        return true;
    }
    if (o == editart_codigo || o == editcantidad) {
        // Enter on an empty entry row does nothing. If a quantity is already there, a blank code
        // still goes on to editart_codigoExit(), and Enter in the quantity always does.
        if (o == editart_codigo && editcantidad->text().trimmed().isEmpty() &&
            editart_codigo->text().trimmed().isEmpty())
            return true;
        editart_codigoExit();
        return true;
    }
    if ((o == editprecio || o == editdescuento) && ConvertirTextoANumero(static_cast<QLineEdit*>(o)->text()) > 0) {
        // When an existing line is being edited, its own code is put back from lineas_ before the
        // line is processed, so a changed or emptied code field cannot turn the edit into another
        // article. A price or discount of zero does not get this far: Enter then falls through to
        // the end.
        if (filaEditada_ >= 0) editart_codigo->setText(lineas_.value(filaEditada_).art_codigo);
        editart_codigoExit();
        return true;
    }
    if (o == editValorPagado) {
        editValorPagadoExit();
        return true;
    }
    if (o == editdescuentogbl) {
        editdescuentogblExit();
        return true;
    }
    if (o == edipart_codigo) {
        edipart_codigoExit();
        return true;
    }
    if (o == editTdo_codigo || o == editclt_codigo || o == editven_codigo || o == editcaj_codigo ||
        o == editrnc || o == editncf_codigo) {
        // Moving the focus is enough to complete a header field, because the exit handlers wired
        // in crear() run when it is left. Calling them here as well would run them twice.
        focusNextChild();
        return true;
    }
    return false;
}
