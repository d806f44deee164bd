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

using pvta::LineaPvta;
using pvta::RechazoPvta;

namespace {

double numeroCampo(const QLineEdit* e)
{
    return ConvertirTextoANumero(e->text());
}

bool si(const QString& s)
{
    return s.trimmed().toUpper() == "S";
}

QLineEdit* campo(QWidget* padre, const QString& nombre, bool soloLectura = false)
{
    auto* e = new QLineEdit(padre);
    e->setObjectName(nombre);
    e->setReadOnly(soloLectura);
    return e;
}

QPushButton* boton(QWidget* padre, const QString& nombre, const QString& texto)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QTableWidget* tabla(QWidget* padre, const QString& nombre, const QStringList& titulos)
{
    auto* t = new QTableWidget(0, static_cast<int>(titulos.size()), padre);
    t->setObjectName(nombre);
    t->setHorizontalHeaderLabels(titulos);
    t->verticalHeader()->hide();
    return t;
}

QString celda(const QTableWidget* t, int fila, int col)
{
    const QTableWidgetItem* i = t->item(fila, col);
    return i ? i->text() : QString();
}

void ponerCelda(QTableWidget* t, int fila, int col, const QString& texto)
{
    if (QTableWidgetItem* i = t->item(fila, col))
        i->setText(texto);
    else
        t->setItem(fila, col, new QTableWidgetItem(texto));
}

// Columns of the payment grid.
enum { kPagoForma, kPagoDescripcion, kPagoMonto, kPagoMoneda, kPagoTasa, kPagoAprobacion, kPagoCargo };

}  // namespace

TFProPuntoVenta::TFProPuntoVenta(QWidget* parent) : ui::ChildWindow("FProPuntoVenta", parent)
{
    setWindowTitle("Punto de Venta");
    crear();

    db::Connection& c = Conexion();
    gs_fecha_sistema = gs_fecha_sistema.isEmpty()
                           ? QDate::currentDate().toString("dd/MM/yyyy")
                           : gs_fecha_sistema;
    db::Query cia(c, "select cia_ncf_cialoc from companias where cia_codigo = :cia");
    cia.bind("cia", gs_cia_codigo).open();
    ncfPorCompania_ = !cia.isEmpty() && cia.str("cia_ncf_cialoc").trimmed() == "C";
    db::Query div(c);
    div.sql("select d.controlar_existencia_pos from localidades l")
        .sql("  join divisiones d on d.cia_codigo = l.cia_codigo and d.div_codigo = l.div_codigo")
        .sql(" where l.cia_codigo = :cia and l.loc_codigo = :loc")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo);
    try {
        div.open();
        controlarExistencia_ = !div.isEmpty() && si(div.str("controlar_existencia_pos"));
    } catch (const db::Error&) {
        controlarExistencia_ = false;
    }
    // The number field is for those who are not cashiers; so are desk and seller.
    editfac_codigo->setEnabled(!gb_usr_cajero);
    editcaj_codigo->setEnabled(!gb_usr_cajero);
    editven_codigo->setEnabled(!gb_usr_cajero);
    gb_pvta_abierto = true;

    QString aviso;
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

void TFProPuntoVenta::bloquearPrecio()
{
    // Without the price right the price is always the proposed one: the edit takes nothing,
    // except while a generic article waits for its price.
    editprecio->setReadOnly(usrModificaPrecio_ != "S");
}

void TFProPuntoVenta::bloquearDescuento()
{
    // A supervisor's unlock of the line discount serves the sale it was given for only. The
    // edit looks as it acts: it takes typing with the price right ("Precio Venta"), and is
    // greyed without it.
    const bool derecho = usrModificaPrecio_ == "S";
    editdescuento->setReadOnly(!derecho);
    editdescuento->setFocusPolicy(Qt::ClickFocus);
    QPalette p = palette();
    if (!derecho) p.setColor(QPalette::Base, palette().color(QPalette::Button));
    editdescuento->setPalette(p);
}

TFProPuntoVenta::~TFProPuntoVenta()
{
    for (QObject* o : findChildren<QObject*>()) o->removeEventFilter(this);
    disconnectHandlers();
}

void TFProPuntoVenta::leerUsuario()
{
    if (gs_usr_codigo.trimmed().isEmpty()) return;  // no user: every right
    usrModificaPrecio_ = usrBorraItem_ = "N";
    db::Query u(Conexion(), "select * from usuarios where usr_codigo = :u");
    u.bind("u", gs_usr_codigo.trimmed()).open();
    if (u.isEmpty()) return;
    usrModificaPrecio_ = si(u.str("usr_modifica_precio")) ? "S" : "N";
    usrBorraItem_ = si(u.str("usr_borra_item")) ? "S" : "N";
    usrCaja_ = u.str("caj_codigo").trimmed();
    usrVendedor_ = u.str("ven_codigo").trimmed();
    tdoDefault_ = u.str("tdo_factura_default").trimmed();
}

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
    auto par = [&](const QString& titulo, QWidget* w, QWidget* w2 = nullptr) {
        cab->addWidget(new QLabel(titulo, this), 0, col);
        cab->addWidget(w, 1, col++);
        if (w2) cab->addWidget(w2, 1, col++);
    };
    par("Tipo", editTdo_codigo, editdocumento);
    par("Cliente", editclt_codigo, editcliente);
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
    for (int i = 5; i <= 22; ++i) sgDetalle->setColumnHidden(i, i != 8 && i != 9 && i != 20);
    sgDetalle->setHorizontalHeaderItem(8, new QTableWidgetItem("Impuesto"));
    sgDetalle->setHorizontalHeaderItem(9, new QTableWidgetItem("Total"));
    sgDetalle->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    raiz->addWidget(sgDetalle, 1);

    // Totals
    auto* tot = new QGridLayout;
    const QStringList titulos{"Total Items", "Monto Bruto", "Monto Descuento",
                              "Sub Total",   "Monto Impuesto", "Monto Neto"};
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
        if (panelDescto->isVisible()) editdescuentogblExit();
    });
    ui::setUpperCase(editTdo_codigo);
    // Enter in the entry row and the payment fields is theirs, not the move to the next field.
    for (QLineEdit* e : {editart_codigo, editcantidad, editprecio, editdescuento, editValorPagado,
                         editdescuentogbl, edipart_codigo})
        e->setProperty("enterKeepsKey", true);
    // Leaving the code by any way rings the article up, except on a move back (F7).
    ui::onExit(editart_codigo, [this] {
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
        editncf_codigo->setReadOnly(false);
        editncf_codigo->show();
        editncf_codigo->setFocus();
    });
    connect(btnAnticipo, &QPushButton::clicked, this, [this] {
        pnlanticipo->show();
        if (sgAnticipo->rowCount() == 0) sgAnticipo->setRowCount(1);
        sgAnticipo->setFocus();
    });
    connect(btnDesglose, &QPushButton::clicked, this, [this] { btnDesgloseClick(); });
    connect(btn1, &QPushButton::clicked, this, [this] { btn1Click(); });
    connect(this, &ui::ChildWindow::activated, this, [this] { mostrarLogo(); });
    connect(btndescto, &QPushButton::clicked, this, [this] {
        const db::Row s = TFormaDocumento::pedirSupervisor() ? TFormaDocumento::pedirSupervisor()()
                                                             : db::Row();
        if (s.isEmpty()) return;
        if (!si(s.str("usr_modifica_precio"))) {
            ui::advertir(pvta::kSinDerechoDescuento);
            return;
        }
        editdescuentogbl->setProperty("ls_descuento_maximo", s.dbl("usr_descuento_venta"));
        btndescto->hide();
        panelDescto->show();
        editdescuentogbl->setFocus();
    });
    connect(cbTarjeta, &QCheckBox::clicked, this, [this] { cbTarjetaClick(); });
    connect(sgDetalle, &QTableWidget::cellClicked, this, [this](int r, int) { seleccionarLinea(r); });
    connect(sgDesglose, &QTableWidget::cellChanged, this,
            [this](int r, int c) { pagoCeldaCambiada(r, c); });
    connect(sgAnticipo, &QTableWidget::cellChanged, this,
            [this](int r, int c) { anticipoCeldaCambiada(r, c); });
    connect(dbg1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        RecuperarRetenida(celda(dbg1, r, 1), celda(dbg1, r, 2).toLongLong());
    });
    mostrarLineas();
    mostrarTotales(pvta::SumarTotalesPvta(lineas_));
}

void TFProPuntoVenta::showEvent(QShowEvent* e)
{
    ui::ChildWindow::showEvent(e);
    // The point of sale takes the whole work area of the main window.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->isMaximized())
        sub->showMaximized();
    mostrarLogo();
    gs_forma_activa = "fpropuntoventa";
    mostrarPago_ = true;
    if (aplicarParametros_) ParametrosDefecto();
    editart_codigo->setFocus();
}

bool TFProPuntoVenta::canClose()
{
    if (totales_.neto > 0) {
        ui::advertir("STOP!!! Antes de cerrar, debe completar esta transacción.");
        return false;
    }
    gb_cerrar_fondo_pvta = true;
    gb_pvta_abierto = false;
    gs_forma_activa.clear();
    return true;
}

// ---------------------------------------------------------------- defaults and header

void TFProPuntoVenta::ParametrosDefecto()
{
    aplicarParametros_ = false;
    editdescuentogbl->clear();
    db::Query p(Conexion(), "select * from parametros_fac where cia_codigo = :cia");
    p.bind("cia", gs_cia_codigo).open();
    if (p.isEmpty()) return;
    modoPvta_ = true;
    transparentarItbis_ = si(p.str("par_transparentar_itbis"));
    inicialesPvta_ = si(p.str("par_iniciales_pvta"));
    cltDefecto_ = p.str("par_clt_codigo").trimmed();
    cpaCodigo_ = p.str("par_cpa_codigo").trimmed();
    fpaDefecto_ = p.str("par_fpa_codigo").trimmed().toUpper();
    tdoDefecto_ = p.str("par_tdo_codigo").trimmed();
    venDefecto_ = p.str("par_ven_codigo").trimmed();
    cajDefecto_ = p.str("caj_codigo").trimmed();
    tdoValorFiscal_ = p.has("tdo_factura_valor_fiscal") ? p.str("tdo_factura_valor_fiscal").trimmed()
                                                        : QString();
    if (almacen_.trimmed().isEmpty()) almacen_ = gs_alm_default.trimmed();
    // A default that is refused leaves its field as it was; the cashier corrects it.
    editTdo_codigo->setText(tdoDefecto_);
    editTdo_codigoExit();
    editclt_codigo->setText(cltDefecto_);
    editclt_codigoExit();
    const bool vendedorPropio = !usrVendedor_.isEmpty();
    editven_codigo->setText(vendedorPropio ? usrVendedor_ : venDefecto_);
    editven_codigo->setReadOnly(vendedorPropio);
    editven_codigoExit();
    const bool cajaPropia = !usrCaja_.isEmpty();
    editcaj_codigo->setText(cajaPropia ? usrCaja_ : cajDefecto_);
    editcaj_codigo->setReadOnly(cajaPropia);
    editcaj_codigoExit();
    // What the save and the posting of every sale need is told now, before the first line,
    // not when the money is in the cashier's hand.
    if (cpaCodigo_.isEmpty()) {
        ui::advertir("Debe especificar una condición de pago!");
    } else {
        const QString falta = FaltaParaPostearFactura(Conexion(), cpaCodigo_, editncf_codigo->text());
        if (!falta.isEmpty()) ui::advertir(falta);
    }
    editart_codigo->setFocus();
}

void TFProPuntoVenta::rechazo(const RechazoPvta& r)
{
    foco_ = r.foco();
    if (!r.text().isEmpty()) ui::advertir(r.text());
    enfocar(r.foco());
}

void TFProPuntoVenta::enfocar(const QString& nombre)
{
    if (nombre.isEmpty()) return;
    if (auto* w = findChild<QWidget*>(nombre)) w->setFocus();
}

bool TFProPuntoVenta::editTdo_codigoExit()
{
    editTdo_codigo->setText(editTdo_codigo->text().toUpper());
    tipoLeido_ = false;
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        editdocumento->clear();
        return true;
    }
    try {
        tipo_ = pvta::LeerTipoPvta(Conexion(), editTdo_codigo->text(), tdoDefault_,
                                   tdoValorFiscal_);
    } catch (const RechazoPvta& r) {
        rechazo(r);
        return false;
    }
    tipoLeido_ = true;
    editdocumento->setText(tipo_.descripcion);
    btnDesglose->setEnabled(tipo_.afectaPagares);
    btnRecibo->setEnabled(tipo_.afectaPagares);
    editcliente->setReadOnly(tipo_.afectaCxc);
    editfac_fecha->setReadOnly(!tipo_.modificarFecha);
    elegirTipoNcf();
    try {
        edittrs->setText(QString::number(ConsultarSiguienteNumero(editTdo_codigo->text().trimmed())));
    } catch (const db::Error&) {
        edittrs->clear();
    }
    return true;
}

bool TFProPuntoVenta::editclt_codigoExit()
{
    const QString codigo = editclt_codigo->text().trimmed();
    cliente_ = pvta::ClientePvta{};
    if (codigo.isEmpty()) {
        mostrarContado();
        return true;
    }
    try {
        cliente_ = pvta::LeerClientePvta(Conexion(), codigo, tipoLeido_ ? &tipo_ : nullptr,
                                         cltDefecto_);
    } catch (const RechazoPvta& r) {
        rechazo(r);
        return false;
    }
    editclt_codigo->setText(cliente_.clt_codigo);
    editcliente->setText(cliente_.nombre);
    if (cliente_.clt_codigo != clienteAnterior_) {
        sgAnticipo->setRowCount(0);
        lblTotalAnticipo->setText("0.00");
    }
    clienteAnterior_ = cliente_.clt_codigo;
    elegirTipoNcf();
    editrnc->setText(cliente_.rnc.isEmpty() ? cliente_.cedula : cliente_.rnc);
    // Until the sale defaults have run, the customer brings its own seller.
    if (!modoPvta_ && editven_codigo->text().trimmed().isEmpty() &&
        !cliente_.ven_codigo.isEmpty()) {
        editven_codigo->setText(cliente_.ven_codigo);
        editven_codigoExit();
    }
    btnAnticipo->setEnabled(cliente_.tieneAnticipos);
    mostrarContado();
    return true;
}

void TFProPuntoVenta::mostrarContado()
{
    const QString numeroCampo = editfac_codigo->text().trimmed();
    if (numeroCampo.isEmpty() || (tipoLeido_ && tipo_.afectaCxc)) return;
    const std::optional<pvta::ContadoPvta> k =
        pvta::LeerContadoPvta(Conexion(), editTdo_codigo->text(), numeroCampo.toLongLong());
    if (!k) return;
    editcliente->setText(k->nombre);
    cliente_.nombre = k->nombre;
    cliente_.telefono = k->telefono;
    cliente_.cedula = k->cedula;
    cliente_.direccion = k->direccion;
    cliente_.descripcion = k->descripcion;
    cliente_.apodo = k->apodo;
}

bool TFProPuntoVenta::editven_codigoExit()
{
    if (editven_codigo->text().trimmed().isEmpty()) {
        editvendedor->clear();
        return true;
    }
    db::Query q(Conexion(), "select ven_nombre from vendedores where cia_codigo = :cia and ven_codigo = :v");
    q.bind("cia", gs_cia_codigo).bind("v", editven_codigo->text().trimmed()).open();
    if (q.isEmpty()) {
        ui::advertir("Vendedor no encontrado. Por favor verifique.");
        editven_codigo->setFocus();
        return false;
    }
    editvendedor->setText(q.str("ven_nombre"));
    return true;
}

bool TFProPuntoVenta::editcaj_codigoExit()
{
    try {
        QString tipoCaja;
        cajTurno_ = pvta::VerificarCajaPvta(Conexion(), editcaj_codigo->text(),
                                            !editfac_codigo->text().trimmed().isEmpty(), &tipoCaja);
        // A desk that sells with its own document type gives it to a sale without one.
        if (!tipoCaja.isEmpty() && editTdo_codigo->text().trimmed().isEmpty()) {
            editTdo_codigo->setText(tipoCaja);
            editTdo_codigoExit();
        }
    } catch (const RechazoPvta& r) {
        cajTurno_.clear();
        if (r.text().startsWith("Esta caja no esta abierta")) editcaj_codigo->clear();
        rechazo(r);
        return false;
    }
    return true;
}

void TFProPuntoVenta::editncf_codigoExit()
{
    lbrnc->setText("RNC");
    editrnc->show();
    editncf_codigo->hide();
}

void TFProPuntoVenta::editrncExit()
{
    const QString t = editrnc->text().trimmed();
    if (t.isEmpty() || t == cliente_.rnc || t == cliente_.cedula) return;
    if (!CedulaValida(t)) {
        ui::advertir("STOP!!! Este RNC no es válido");
        editrnc->setFocus();
        return;
    }
    if (gb_dgii_disponible) {
        db::Row registro;
        if (ConsultarRNCDGII(QString(t).remove('-'), &registro)) {
            cliente_.rnc = cliente_.cedula = t;
            editcliente->setText(registro.str("descripcion"));
            editart_codigo->setFocus();
            return;
        }
        if (!ui::preguntar("RNC no encontrado en DGII. Desea continuar de todos modos?", false)) {
            editrnc->setFocus();
            return;
        }
    }
    if (const auto k = pvta::BuscarClienteRNC(Conexion(), t)) {
        cliente_.rnc = cliente_.cedula = t;
        editclt_codigo->setText(k->clt_codigo);
        editcliente->setText(k->nombre);
        editart_codigo->setFocus();
        return;
    }
    if (!ui::preguntar("RNC no encontrado. Desea crearlo como cliente?", false)) {
        editrnc->setFocus();
        return;
    }
    // The save keeps it for the walk-in buyer.
    cliente_.rnc = cliente_.cedula = t;
    editart_codigo->setFocus();
}

pvta::CondicionesPvta TFProPuntoVenta::condiciones() const
{
    pvta::CondicionesPvta k;
    k.transparentarItbis = transparentarItbis_;
    k.locIndNcf = gb_loc_ind_ncf;
    const QString ncf = editncf_codigo->text().trimmed();
    k.sufijoNcf = ncf.size() >= 2 ? ncf.right(2) : ncf;
    k.cltPagaItbis = cliente_.pagaItbis;
    return k;
}

// ---------------------------------------------------------------- lines

bool TFProPuntoVenta::editart_codigoExit()
{
    foco_.clear();
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        rechazo(RechazoPvta("editTdo_codigo", "Debe especificar un tipo de documento."));
        return false;
    }
    if (editclt_codigo->text().trimmed().isEmpty()) {
        rechazo(RechazoPvta("editclt_codigo", "Digite un cliente"));
        return false;
    }
    if (editcaj_codigo->text().trimmed().isEmpty()) {
        rechazo(RechazoPvta("editcaj_codigo", "Debe especificar una caja."));
        return false;
    }
    if (editart_codigo->text().trimmed().isEmpty()) return false;
    // A quantity keeps up to three decimals, as the sale's lines and the fiscal printer do.
    if (!num::cantidadAdmitida(editcantidad->text())) {
        rechazo(RechazoPvta("editcantidad", num::kCantidadDecimales));
        return false;
    }
    pvta::ContextoEntrada k;
    k.fecha = QDate::fromString(editfac_fecha->text().trimmed(), "dd/MM/yyyy");
    k.clt_codigo = editclt_codigo->text().trimmed();
    k.tarjeta = cbTarjeta->isChecked();
    k.aplicaOferta = cliente_.aplicaOferta;
    k.cajero = gb_usr_cajero;
    k.modificaPrecio = usrModificaPrecio_ == "S";
    k.afectaExistencia = tipo_.afectaExistencia;
    k.controlarExistencia = controlarExistencia_;
    k.alm_codigo = almacen_;
    k.costoUtilizado = gs_costo_utilizado;
    k.descuentoGlobal = numeroCampo(editdescuentogbl);
    k.itbis = condiciones();
    k.pesado = archivos_.pesado;
    pvta::EntradaPvta e;
    e.codigo = editart_codigo->text();
    e.cantidad = numeroCampo(editcantidad);
    e.precio = numeroCampo(editprecio);
    e.pdescuento = numeroCampo(editdescuento);
    QList<LineaPvta> otras = lineas_;
    if (filaEditada_ >= 0 && filaEditada_ < otras.size()) otras.removeAt(filaEditada_);
    LineaPvta l;
    try {
        l = pvta::EntradaArticulo(Conexion(), e, k, otras);
    } catch (const RechazoPvta& r) {
        // A generic article waits for its price, which anyone types.
        if (r.foco() == "editprecio" && r.text().isEmpty()) editprecio->setReadOnly(false);
        rechazo(r);
        return false;
    } catch (const db::Error& x) {
        ui::advertir(x.text());
        return false;
    }
    l.comentario = editdfa_comentario->text();
    if (filaEditada_ >= 0 && filaEditada_ < lineas_.size())
        lineas_[filaEditada_] = l;
    else
        lineas_ << l;
    filaEditada_ = -1;
    btnBorrar->setEnabled(false);
    editart_codigo->setEnabled(true);
    mostrarLineas();
    mostrarTotales(pvta::SumarTotalesPvta(lineas_));
    limpiarEntrada();
    return true;
}

void TFProPuntoVenta::limpiarEntrada()
{
    for (QLineEdit* e : {editart_codigo, editcantidad, editprecio, editdescuento, editprecioneto,
                         editsubtotal, editdfa_comentario})
        e->clear();
    bloquearPrecio();
    editart_codigo->setFocus();
}

void TFProPuntoVenta::mostrarLineas()
{
    llenandoGrid_ = true;
    sgDetalle->setRowCount(static_cast<int>(lineas_.size()) + 1);  // and the entry row
    for (int r = 0; r < sgDetalle->rowCount(); ++r) {
        const LineaPvta l = r < lineas_.size() ? lineas_.at(r) : LineaPvta{};
        const bool v = l.vacia();
        const QStringList celdas{
            l.art_codigo,
            l.descripcion,
            v ? QString() : num::formatearCantidad(l.cantidad),
            v ? QString() : num::formatear(l.precio, "#,0.00"),
            v ? QString() : num::formatear(l.pdescuento, "##0.00"),
            l.sar_codigo,
            l.unm_codigo,
            l.referencia,
            v ? QString() : num::formatear(l.impuesto, "###,##0.00"),
            v ? QString() : num::formatear(l.neto, "###,##0.00"),
            l.controlaExistencia,
            v ? QString() : QString::number(l.existencia),
            v ? QString() : QString::number(l.costo),
            l.indImpuesto,
            QString(),
            v ? QString() : QString::number(l.comision),
            v ? QString() : QString::number(l.precioSinItbis),
            l.lin_codigo,
            l.sbl_codigo,
            l.comentario,
            QString(),
            v ? QString() : QString::number(l.porcientoItbis),
            l.aplicaDescuento};
        for (int c = 0; c < celdas.size(); ++c) {
            ponerCelda(sgDetalle, r, c, celdas.at(c));
            if (c == 2 || c == 3 || c == 4 || c == 8 || c == 9)
                sgDetalle->item(r, c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    llenandoGrid_ = false;
}

void TFProPuntoVenta::mostrarTotales(const pvta::TotalesPvta& t)
{
    totales_ = t;
    totales_.filas = static_cast<int>(lineas_.size()) + 1;
    // The lines sold, not the grid's rows: the entry row holds no item.
    HeaderControl3[0]->setText(num::formatear(t.lineas, "###,###,##0"));
    HeaderControl3[1]->setText(num::formatearMonto(t.bruto));
    HeaderControl3[2]->setText(num::formatearMonto(t.descuento));
    HeaderControl3[3]->setText(num::formatearMonto(t.subtotal));
    HeaderControl3[4]->setText(num::formatearMonto(t.impuesto));
    HeaderControl3[5]->setText(num::formatearMonto(t.neto));
    edittotal->setText(num::formatearMonto(t.neto));
    editcantidadproductos->setText(num::formatear(t.lineas, "###,##0"));
}

void TFProPuntoVenta::seleccionarLinea(int fila)
{
    if (fila < 0 || fila >= lineas_.size()) {
        filaEditada_ = -1;
        btnBorrar->setEnabled(false);
        editart_codigo->setEnabled(true);
        return;
    }
    const LineaPvta& l = lineas_.at(fila);
    filaEditada_ = fila;
    editart_codigo->setText(l.art_codigo);
    editcantidad->setText(num::formatearCantidad(l.cantidad));
    editprecio->setText(num::formatear(l.precio, "#,0.00"));
    editdescuento->setText(num::formatear(l.pdescuento, "##0.00"));
    editdfa_comentario->setText(l.comentario);
    const double unitario = l.precio * l.pdescuento / 100;
    editprecioneto->setText(num::formatear(l.precio - unitario, "#,0.00"));
    editsubtotal->setText(num::formatear((l.precio - unitario) * l.cantidad, "#,0.00"));
    editart_codigo->setEnabled(false);
    btnBorrar->setEnabled(true);
    const db::Row art = LeerArticulo(Conexion(), l.art_codigo.trimmed());
    const bool generico = !art.isEmpty() && si(art.str("art_ind_generico"));
    editprecio->setReadOnly(usrModificaPrecio_ != "S" && !generico);
    editprecio->setFocus();
}

void TFProPuntoVenta::btnBorrarClick()
{
    int fila = filaEditada_ >= 0 ? filaEditada_ : sgDetalle->currentRow();
    if (fila < 0 || fila >= lineas_.size()) return;
    if (usrBorraItem_ != "S") {
        const db::Row s = TFormaDocumento::pedirSupervisor() ? TFormaDocumento::pedirSupervisor()()
                                                             : db::Row();
        if (s.isEmpty()) return;
        if (!si(s.str("usr_borra_item"))) {
            ui::advertir("Usted no puede borrar item.");
            return;
        }
    }
    lineas_.removeAt(fila);
    filaEditada_ = -1;
    btnBorrar->setEnabled(false);
    editart_codigo->setEnabled(true);
    mostrarLineas();
    mostrarTotales(pvta::SumarTotalesPvta(lineas_));
    limpiarEntrada();
}

void TFProPuntoVenta::editdescuentogblExit()
{
    const double v = numeroCampo(editdescuentogbl);
    const double maximo = editdescuentogbl->property("ls_descuento_maximo").toDouble();
    if (v > maximo) {
        ui::advertir("STOP!!! Este descuento no es válido para este usuario.");
        editdescuentogbl->setFocus();
        return;
    }
    btndescto->show();
    panelDescto->hide();
    if (v > 0) recalcular();
}

void TFProPuntoVenta::recalcular()
{
    const pvta::RecalculoPvta r = pvta::RecalcularPvta(
        Conexion(), lineas_, condiciones(), numeroCampo(editdescuentogbl),
        controlarExistencia_ && tipo_.afectaExistencia, almacen_, gs_costo_utilizado);
    mostrarLineas();
    mostrarTotales(r.totales);
    if (!r.sinConversion.isEmpty()) {
        ui::advertir(pvta::kSinConversionUnidad);
        sgDetalle->setCurrentCell(r.sinConversion.first(), 6);
        sgDetalle->setFocus();
    }
}

void TFProPuntoVenta::BitBtn8Click()
{
    if (!ui::preguntar("Desea quitar el descuento a esta factura?", false)) return;
    if (!ui::preguntar("Está seguro(a) de quitar el descuento a esta factura?", false)) return;
    for (LineaPvta& l : lineas_) l.pdescuento = 0;
    editdescuentogbl->setText("0.00");
    recalcular();
}

void TFProPuntoVenta::cbTarjetaClick()
{
    if (cbTarjeta->isChecked() && totales_.neto > 0) {
        cbTarjeta->setChecked(false);
        ui::advertir("STOP!!! Antes debe inicializar esta factura.");
        editart_codigo->setFocus();
        return;
    }
    if (!cbTarjeta->isChecked() && usrBorraItem_ != "S") {
        const db::Row s = TFormaDocumento::pedirSupervisor() ? TFormaDocumento::pedirSupervisor()()
                                                             : db::Row();
        if (s.isEmpty()) {
            cbTarjeta->setChecked(true);
        } else if (!si(s.str("usr_borra_item"))) {
            cbTarjeta->setChecked(true);
            ui::advertir("STOP!!! Usuario no autorizado.");
        }
    }
    editart_codigo->setFocus();
}

void TFProPuntoVenta::edipart_codigoExit()
{
    const QString t = edipart_codigo->text().trimmed();
    if (t.isEmpty()) return;
    pvta::PrecioConsultaPvta p;
    try {
        p = pvta::ConsultarPrecioPvta(Conexion(), t,
                                      QDate::fromString(editfac_fecha->text().trimmed(), "dd/MM/yyyy"),
                                      numeroCampo(editcantidad));
    } catch (const RechazoPvta& r) {
        for (QLineEdit* e : {editarticulop, editpreciop, editpreciopm}) e->clear();
        rechazo(r);
        return;
    }
    edipart_codigo->setText(p.art_codigo);
    editarticulop->setText(p.descripcion);
    editpreciop->setText(num::formatear(p.precio, "#,0.00"));
    editpreciopm->setText(num::formatear(p.otroPrecio, "#,0.00"));
}

void TFProPuntoVenta::abrirGaveta()
{
    if (!lineas_.isEmpty()) return;
    try {
        AbrirGavetaDinero(puertoTicket_);
    } catch (const db::Error& e) {
        ui::advertir(e.text());
    }
}

void TFProPuntoVenta::mostrarLogo()
{
    const QString archivo = QDir(sys::fixedBaseFolder()).filePath("logo.jpg");
    QPixmap logo;
    if (QFileInfo::exists(archivo)) logo.load(archivo);
    if (logo.isNull())
        Image1->clear();
    else
        Image1->setPixmap(logo);
}

void TFProPuntoVenta::btnDesgloseClick()
{
    foco_.clear();
    try {
        pvta::VerificarDesglosePvta(QDate::fromString(editfac_fecha->text().trimmed(), "dd/MM/yyyy"),
                                    totales_.neto);
    } catch (const RechazoPvta& r) {
        rechazo(r);
        return;
    }
    EntradaPlanFinanciamiento in;
    in.neto = totales_.neto;
    in.avance = ConvertirTextoANumero(lblTotalAnticipo->text());
    in.fechaFactura = QDate::fromString(editfac_fecha->text().trimmed(), "dd/MM/yyyy");
    db::Query cpa(Conexion(), "select cpa_dias from condiciones_pago "
                              "where cia_codigo = :cia and cpa_codigo = :cpa");
    cpa.bind("cia", gs_cia_codigo).bind("cpa", cpaCodigo_).open();
    in.diasCondicion = cpa.isEmpty() ? 0 : cpa.toInt("cpa_dias");
    // A plan given already is shown again to be changed.
    if (plan_) {
        in.documentoGrabado = true;
        in.guardado = *plan_;
    }
    QPointer<TFProPuntoVenta> yo(this);
    const int venta = venta_;
    auto* d = new TFProFacturasDesglose(in, [yo, venta](const factura::PlanFinanciamiento& p) {
        if (yo && yo->venta_ == venta) yo->plan_ = p;
    });
    MostrarFormularioMDI(d);
}

void TFProPuntoVenta::btn1Click()
{
    switch (pvta::DesbloquearDescuentoPvta(cliente_.aplicaDescuento,
                                           TFormaDocumento::pedirSupervisor())) {
        case pvta::DescuentoLineaPvta::SinCambio:
            return;
        case pvta::DescuentoLineaPvta::Rehusado: {
            editdescuento->setReadOnly(true);
            editdescuento->setFocusPolicy(Qt::ClickFocus);
            QPalette gris = editdescuento->palette();
            gris.setColor(QPalette::Base, palette().color(QPalette::Button));
            editdescuento->setPalette(gris);
            ui::advertir(pvta::kSinDerechoDescuento);
            return;
        }
        case pvta::DescuentoLineaPvta::Abierto: {
            editdescuento->setReadOnly(false);
            editdescuento->setFocusPolicy(Qt::StrongFocus);
            QPalette verde = editdescuento->palette();
            verde.setColor(QPalette::Base, QColor(0xC0, 0xDC, 0xC0));  // money green
            editdescuento->setPalette(verde);
            editdescuento->setFocus();
            return;
        }
    }
}

bool TFProPuntoVenta::sgDetalleKeyPress()
{
    const int fila = sgDetalle->currentRow();
    const int col = sgDetalle->currentColumn();
    const QString art = fila >= 0 && fila < lineas_.size() ? lineas_.at(fila).art_codigo : QString();
    try {
        return pvta::TeclaLineaPvta(Conexion(), col, art, usrModificaPrecio_, aprobacionPrecio_,
                                    TFormaDocumento::pedirSupervisor());
    } catch (const RechazoPvta& r) {
        rechazo(r);
        return false;
    }
}

void TFProPuntoVenta::reciboInicial()
{
    gs_origen_recibo = "puntoventa";
    if (FMenuPrincipal) FMenuPrincipal->btnInicialClick();
}

// ---------------------------------------------------------------- card terminal

void TFProPuntoVenta::crearTarjeta()
{
    auto* pf = static_cast<QGridLayout*>(panelfpa->layout());
    bgverifon = new QFrame(panelfpa);
    bgverifon->setObjectName("bgverifon");
    new QHBoxLayout(bgverifon);
    cbReimprimir = new QCheckBox("Reimprimir Voucher", panelfpa);
    cbReimprimir->setObjectName("cbReimprimir");
    const int f = pf->rowCount();
    pf->addWidget(bgverifon, f, 0, 1, 3);
    pf->addWidget(cbReimprimir, f, 3);

    auto* prv = static_cast<QVBoxLayout*>(PanelReImpresion->layout());
    auto* v = new QHBoxLayout;
    editaprobacionv = campo(PanelReImpresion, "editaprobacionv");
    edithostv = campo(PanelReImpresion, "edithostv");
    editreferenciav = campo(PanelReImpresion, "editreferenciav");
    editmontov = campo(PanelReImpresion, "editmontov", true);
    edititbisv = campo(PanelReImpresion, "edititbisv", true);
    editnumerocierre = campo(PanelReImpresion, "editnumerocierre");
    cbReimprimir2 = new QCheckBox("ReImprimir", PanelReImpresion);
    cbReimprimir2->setObjectName("cbReimprimir2");
    btnanularv = boton(PanelReImpresion, "btnanularv", "Anular Voucher");
    btndevolverv = boton(PanelReImpresion, "btndevolverv", "Devolver Voucher");
    BitBtn9 = boton(PanelReImpresion, "BitBtn9", QString::fromUtf8("Cerrar Verifón"));
    for (auto [t, w] : {std::pair<const char*, QWidget*>{"No. Aprobación", editaprobacionv},
                        {"Host", edithostv},
                        {"No. Referencia", editreferenciav},
                        {"Monto", editmontov},
                        {"ITBIS", edititbisv}}) {
        v->addWidget(new QLabel(QString::fromUtf8(t), PanelReImpresion));
        v->addWidget(w);
    }
    v->addWidget(cbReimprimir2);
    v->addWidget(btnanularv);
    v->addWidget(btndevolverv);
    v->addWidget(new QLabel("Cierre", PanelReImpresion));
    v->addWidget(editnumerocierre);
    v->addWidget(BitBtn9);
    prv->addLayout(v);
    for (QLineEdit* e : {editaprobacionv, edithostv, editreferenciav})
        connect(e, &QLineEdit::editingFinished, this, [this] { getVoucherExit(); });
    connect(btnanularv, &QPushButton::clicked, this, [this] { btnanularvClick(); });
    connect(btndevolverv, &QPushButton::clicked, this, [this] { btndevolvervClick(); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { BitBtn9Click(); });
}

void TFProPuntoVenta::llenarVerifon()
{
    LeerConfiguracionVerifon();
    terminal_ = std::make_unique<pvta::TerminalTarjetaPvta>(
        Conexion(), devices::tarjeta::LeerConfiguracion(gs_ruta, sys::fixedBaseFolder()));
    terminal_->terminal = gs_terminal_id.trimmed();
    terminal_->imprimirTicket = gb_imprimir_ticket;
    terminal_->imprimirCopia = gb_imprimir_copia;
    terminal_->aceptaDevoluciones = gb_acepta_devoluciones;
    terminal_->confirmar = [](const QString& t) { return ui::preguntar(t, false); };
    terminal_->salida.puerto = puertoTicket_;
    const bool fiscal = puertoFiscalAbierto_ && gs_loc_tipo_impresion.trimmed().toUpper() == "FISCAL";
    terminal_->salida.epson = fiscal && impresoraFiscal_ ? impresoraFiscal_->epson() : nullptr;
    if (impresoraFiscal_) terminal_->salida.esperaMs = impresoraFiscal_->esperaMs();

    for (QPushButton* b : bgverifon->findChildren<QPushButton*>()) delete b;
    if (gs_verifon.trimmed().isEmpty()) {
        bgverifon->hide();
        return;
    }
    bgverifon->show();
    db::Query q(Conexion(), "select verifon from verifon where verifon = :v order by verifon");
    q.bind("v", gs_verifon.trimmed()).open();
    for (const db::Row& r : q.rows()) {
        auto* b = new QPushButton(r.str("verifon").trimmed(), bgverifon);
        b->setObjectName("btnverifon_" + r.str("verifon").trimmed());
        bgverifon->layout()->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this] { bgverifonClick(); });
    }
}

void TFProPuntoVenta::bgverifonClick()
{
    if (!gs_verifon.trimmed().isEmpty() && gs_terminal_id.trimmed().isEmpty()) {
        ui::advertir(pvta::kTarjetaSinTerminalId);
        return;
    }
    int fila = sgDesglose->currentRow();
    if (fila < 0) fila = sgDesglose->rowCount() - 1;
    if (fila > 0 && celda(sgDesglose, fila, kPagoForma).trimmed().isEmpty()) --fila;
    if (fila < 0) return;
    const QString fpa = celda(sgDesglose, fila, kPagoForma).trimmed().toUpper();
    db::Query q(Conexion(), "select fpa_tipo from formas_pago where cia_codigo = :cia and fpa_codigo = :fpa");
    q.bind("cia", gs_cia_codigo).bind("fpa", fpa).open();
    if (q.isEmpty()) {
        ui::advertir(QString::fromUtf8("Forma de pago no existe."));
        return;
    }
    const double monto = ConvertirTextoANumero(celda(sgDesglose, fila, kPagoMonto));
    // The card program answers within the settings' bound; the window waits for it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const pvta::TerminalTarjetaPvta::Resultado r =
        terminal_->venta(fpa, q.str("fpa_tipo"), monto, totales_.neto, totales_.impuesto, cbReimprimir->isChecked());
    QApplication::restoreOverrideCursor();
    if (!r.ok) {
        if (!r.aviso.isEmpty()) ui::advertir(r.aviso);
        return;
    }
    // The approval reaches the payment row and the sale before anything can fail at the printer.
    cbReimprimir->setChecked(false);
    ponerCelda(sgDesglose, fila, kPagoAprobacion, r.aprobacion);
    if (r.tarjetaid > 0 && !vouchers_.contains(r.tarjetaid)) vouchers_ << r.tarjetaid;
    if (!r.aviso.isEmpty()) ui::advertir(r.aviso);
    if (!r.errorImpresion.isEmpty()) ui::mostrarError(r.errorImpresion);
}

void TFProPuntoVenta::getVoucherExit()
{
    editmontov->clear();
    edititbisv->clear();
    const pvta::TerminalTarjetaPvta::Busqueda b =
        terminal_->buscar(editaprobacionv->text(), edithostv->text(), editreferenciav->text(), true);
    btnanularv->setEnabled(true);
    btndevolverv->setEnabled(true);
    if (!b.fila) {
        if (!b.aviso.isEmpty()) ui::advertir(b.aviso);
        return;
    }
    editmontov->setText(num::formatear(b.fila->dbl("amount"), "#,0.00"));
    edititbisv->setText(num::formatear(b.fila->dbl("tax"), "#,0.00"));
    if (!b.aviso.isEmpty()) {
        // The button of the operation that produced the state stays usable for a reprint.
        const QString estado = b.fila->str("voucher_status").trimmed().toLower();
        ui::advertir(b.aviso);
        btndevolverv->setEnabled(estado == "devuelto");
        btnanularv->setEnabled(estado == "anulado");
    }
}

namespace {

QLineEdit* campoVacio(QLineEdit* aprobacion, QLineEdit* host, QLineEdit* referencia)
{
    if (aprobacion->text().trimmed().isEmpty()) return aprobacion;
    if (referencia->text().trimmed().isEmpty()) return referencia;
    if (host->text().trimmed().isEmpty()) return host;
    return nullptr;
}

}  // namespace

void TFProPuntoVenta::btndevolvervClick()
{
    if (!gb_acepta_devoluciones) {
        ui::advertir(pvta::kTarjetaSinDevoluciones);
        return;
    }
    editfac_codigo2->clear();
    Editmonto->clear();
    QLineEdit* vacio = campoVacio(editaprobacionv, edithostv, editreferenciav);
    const int fila = sgDesglose->currentRow();
    const QString fpa = fila >= 0 ? celda(sgDesglose, fila, kPagoForma).trimmed() : QString();
    const pvta::TerminalTarjetaPvta::Resultado r = terminal_->devolucion(
        editaprobacionv->text(), edithostv->text(), editreferenciav->text(), fpa, cbReimprimir2->isChecked());
    if (!r.aviso.isEmpty()) ui::advertir(r.aviso);
    if (vacio) vacio->setFocus();
    if (!r.errorImpresion.isEmpty()) ui::mostrarError(r.errorImpresion);
}

void TFProPuntoVenta::btnanularvClick()
{
    editfac_codigo2->clear();
    Editmonto->clear();
    QLineEdit* vacio = campoVacio(editaprobacionv, edithostv, editreferenciav);
    const pvta::TerminalTarjetaPvta::Resultado r = terminal_->anulacion(
        editaprobacionv->text(), edithostv->text(), editreferenciav->text(), cbReimprimir2->isChecked());
    if (!r.aviso.isEmpty()) ui::advertir(r.aviso);
    if (vacio) vacio->setFocus();
    if (r.ok) cbReimprimir2->setChecked(false);
    if (!r.errorImpresion.isEmpty()) ui::mostrarError(r.errorImpresion);
}

void TFProPuntoVenta::BitBtn9Click()
{
    QString numeroCampo = editnumerocierre->text().trimmed();
    const bool reimprimir = cbReimprimir2->isChecked();
    const pvta::TerminalTarjetaPvta::Resultado r = terminal_->cierre(numeroCampo, reimprimir, gs_loc_descripcion);
    if (!numeroCampo.isEmpty()) {
        editnumerocierre->setText(numeroCampo);
        editnumerocierre->setPlaceholderText(numeroCampo);
    }
    if (r.ok && r.aviso == pvta::kTarjetaCierreCompletado)
        ui::informar(r.aviso);
    else if (!r.aviso.isEmpty())
        ui::advertir(r.aviso);
    if (!r.errorImpresion.isEmpty()) ui::mostrarError(r.errorImpresion);
}
