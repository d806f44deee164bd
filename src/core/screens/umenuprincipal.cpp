/*
 * Builds the main window and steers the session. The constructor makes the tool bar, the shortcut
 * panels, the status bar and the menu; FormCreate then handles the log-in and the choice of
 * company and inventory type, and returns false when the program must not start. Later, each
 * activation reloads parameters and opens the screens that are due. Activation and the start-up
 * dialogs pass through revisarDanio, so a pending file check comes before them. The session lives
 * in globals, among which gb_cerrando_aplicacion stops further work once closing has begun.
 */
#include "core/screens/umenuprincipal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/screens/abrirformulario.h"
#include "core/screens/actualizador_ui.h"
#include "core/screens/consultaprincipal.h"
#include "core/screens/consultas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/menu/menuprincipal_reglas.h"
#include "core/context/parametros.h"
#include "core/screens/permisosmenu.h"
#include "core/context/seguridad.h"
#include "core/screens/upassword.h"
#include "core/screens/useleccionarcompania.h"
#include "core/screens/useleccionartipoinv.h"
#include "core/menu/variantes.h"
#include "core/screens/ventanas.h"
#include "platform/db/connection.h"
#include "platform/db/tabledataset.h"
#include "platform/system/system.h"
#include "platform/ui/keyfilter.h"
#include "platform/ui/messages.h"
#include "platform/ui/navegador.h"

namespace {

const QColor kCeleste(166, 202, 240);  // the frame's sky blue

// An empty text makes an icon-only button, and SP_CustomBase is the value callers pass for no
// icon.
QToolButton* botonBarra(QToolBar* barra, const QString& nombre, const QString& texto,
                        const QString& hint, QStyle::StandardPixmap icono)
{
    auto* b = new QToolButton(barra);
    b->setObjectName(nombre);
    b->setText(texto);
    b->setToolTip(hint);
    if (icono != QStyle::SP_CustomBase) b->setIcon(barra->style()->standardIcon(icono));
    b->setToolButtonStyle(texto.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    barra->addWidget(b);
    return b;
}

// Holds the data module's pending damage check until the main window's first paint is done, or
// runs it at once when the user's first input, anywhere in the program, comes earlier: that input
// waits for it, and is dropped when the file is refused.
class RevisionTrasPintar : public QObject {
  public:
    // The window is the parent, so this object cannot outlive the pointer it compares paint events
    // with.
    RevisionTrasPintar(QWidget* ventana, std::function<bool()> revisar)
        : QObject(ventana), ventana_(ventana), revisar_(std::move(revisar))
    {
        // Installed on the application, the filter sees the events of every widget in this thread,
        // including dialogs opened before the main window is painted.
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Deletion is deferred, so the object can still be called after its work is done; it must
        // then let events through.
        if (hecha_) return false;
        switch (e->type()) {
            case QEvent::Paint:
                // Queued so that the check, which can open a message box, runs after the paint has
                // been delivered and not inside it. Several paints may queue several calls; hecha_
                // turns the later ones into nothing.
                if (o == ventana_)
                    QMetaObject::invokeMethod(this, [this] { revisar(); }, Qt::QueuedConnection);
                return false;
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TabletPress:
            case QEvent::Close:
                // Returning true swallows the event: input goes on to its widget after a check
                // that passes and is dropped after one that fails.
                return !revisar();
            default:
                return false;
        }
    }

  private:
    bool revisar()
    {
        if (hecha_) return true;
        // Set before the check runs, since a message box has its own event loop and could lead
        // back here.
        hecha_ = true;
        // Gone before the check, whose message box takes input of its own.
        qApp->removeEventFilter(this);
        // Deferred, because this call may come from the object's own eventFilter.
        deleteLater();
        return revisar_();
    }

    QWidget* ventana_;
    std::function<bool()> revisar_;
    bool hecha_ = false;
};

}  // namespace

// ---------------------------------------------------------------- desktop notice

TAvisoEscritorio::TAvisoEscritorio(const QString& texto, int duracionMs, QWidget* parent)
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setFrameShape(QFrame::Box);
    setStyleSheet("TAvisoEscritorio { background: #fff8c4; border: 1px solid #8a7a2a; }");
    etiqueta_ = new QLabel(texto, this);
    etiqueta_->setCursor(Qt::PointingHandCursor);
    QFont f = etiqueta_->font();
    f.setBold(true);
    etiqueta_->setFont(f);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(14, 10, 14, 10);
    l->addWidget(etiqueta_);
    // Single shot, so each expiry decides anew: with 600 ms, a notice under the mouse gets another
    // 600 ms, and goes at the first expiry after the mouse has left.
    reloj_ = new QTimer(this);
    reloj_->setSingleShot(true);
    reloj_->setInterval(duracionMs);
    // The notice stays while the mouse rests on it, so its text can be clicked.
    connect(reloj_, &QTimer::timeout, this, [this] {
        if (underMouse())
            reloj_->start();
        else
            hide();
    });
}

QString TAvisoEscritorio::texto() const
{
    return etiqueta_->text();
}

void TAvisoEscritorio::Execute()
{
    // The position below depends on height(), so the size has to be settled first.
    adjustSize();
    // The place is taken from the active window, else from the parent, else from the screen when
    // neither gives a usable rectangle.
    const QWidget* activa = QApplication::activeWindow();
    if (!activa) activa = parentWidget();
    QRect zona = activa ? activa->frameGeometry() : QRect();
    if (zona.isEmpty() && screen()) zona = screen()->availableGeometry();
    // Bottom left corner with a margin of 8: in a window 700 high at the top of the screen,
    // bottom() is 699, so a notice 40 high goes to 651.
    move(zona.left() + 8, zona.bottom() - height() - 8);
    show();
    raise();
    reloj_->start();
}

// The label ignores presses on plain text, so a click on the words arrives here through its
// parent.
void TAvisoEscritorio::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        // Hidden before the signal, so the notice is gone when the connected handler opens its
        // screen.
        hide();
        Q_EMIT messageClick();
    }
    QFrame::mousePressEvent(e);
}

// ---------------------------------------------------------------- main window

void TFMenuPrincipal::setConsulta(std::function<void(QWidget*)> f)
{
    // Replaces the lookup function shared with the lookup button; an empty one makes spBuscarClick
    // do nothing.
    ConsultaVentanaPrincipal() = std::move(f);
}

TFMenuPrincipal::TFMenuPrincipal(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("FMenuPrincipal");
    setWindowTitle("QUIMBO");

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName("mdiArea");
    mdiArea->setBackground(kCeleste);
    crearBarra();
    crearPaneles();
    auto* centro = new QWidget(this);
    auto* fila = new QHBoxLayout(centro);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    fila->addWidget(mdiArea, 1);
    fila->addWidget(pnlAccesosOperaciones);
    fila->addWidget(pnlAccesosFinanzas);
    setCentralWidget(centro);
    // Lets eventFilter see the area's resizes, which is when the background picture has to be
    // scaled again.
    mdiArea->installEventFilter(this);

    statusBar()->setObjectName("StatusBar1");
    const int anchos[4] = {150, 250, 400, 50};
    for (int i = 0; i < 4; ++i) {
        panelesEstado_[i] = new QLabel(this);
        panelesEstado_[i]->setObjectName(QString("StatusBar1Panel%1").arg(i));
        panelesEstado_[i]->setMinimumWidth(anchos[i]);
        panelesEstado_[i]->setFrameShape(QFrame::StyledPanel);
        // Only the last panel stretches; the others keep to their own widths.
        statusBar()->addWidget(panelesEstado_[i], i == 3 ? 1 : 0);
    }

    JvDesktopAlert1 = new TAvisoEscritorio("VER NOTAS DEL CLIENTE", 600, this);
    JvDesktopAlert1->setObjectName("JvDesktopAlert1");
    connect(JvDesktopAlert1, &TAvisoEscritorio::messageClick, this,
            [this] { JvDesktopAlert1MessageClick(); });
    memopvta = new QPlainTextEdit(this);
    memopvta->setObjectName("memopvta");
    memopvta->hide();

    menuBar()->setObjectName("MainMenu1");
    QFont negrita = menuBar()->font();
    negrita.setBold(true);
    menuBar()->setFont(negrita);
    FMenuPrincipal = this;
    // The lookup key falls back on this button when installed without one.
    BotonBuscarVentanaPrincipal() = []() -> QWidget* {
        // Tested at each call, because the destructor clears the global pointer while this
        // function stays installed.
        return FMenuPrincipal ? FMenuPrincipal->spBuscar : nullptr;
    };
    EstablecerAreaMDI(mdiArea);
    ConstruirMenuPrincipal(menuBar());
    // Needs both the menu just built and the accesos_ list that crearPaneles filled.
    habilitarAccesos();
    resize(1024, 700);
}

TFMenuPrincipal::~TFMenuPrincipal()
{
    // Cleared only if it is still this window's tool bar, so that another window's registration is
    // not undone.
    if (ui::Navegador::principal() == gbl_Toolbar) ui::Navegador::setPrincipal(nullptr);
    if (ui::KeyFilter* filtro = ui::KeyFilter::instance()) {
        // Both hooks capture this window and the filter can outlive it, so they must be emptied
        // here.
        filtro->setLookupHook({});
        filtro->setHelpHook({});
    }
    if (FMenuPrincipal == this) FMenuPrincipal = nullptr;
}

void TFMenuPrincipal::crearBarra()
{
    Panel1 = addToolBar("Panel1");
    Panel1->setObjectName("Panel1");
    Panel1->setMovable(false);
    Panel1->setFloatable(false);
    Panel1->setIconSize(QSize(22, 22));

    spBuscar = botonBarra(Panel1, "spBuscar", {}, "Buscar", QStyle::SP_FileDialogContentsView);
    // Starts disabled, as do the two selection buttons below; those are enabled once it is known
    // that there is more than one option to choose from.
    spBuscar->setEnabled(false);
    connect(spBuscar, &QToolButton::clicked, this, [this] { spBuscarClick(); });
    Btn_Salir =
        botonBarra(Panel1, "Btn_Salir", {}, "Salir (Ctrl F4)", QStyle::SP_DialogCloseButton);
    connect(Btn_Salir, &QToolButton::clicked, this, [this] { Btn_SalirClick(); });
    spTipoInv = botonBarra(Panel1, "spTipoInv", {}, "Tipo Inventario", QStyle::SP_DirIcon);
    spTipoInv->setEnabled(false);
    connect(spTipoInv, &QToolButton::clicked, this, [this] { spTipoInvClick(); });
    spCiaLoc = botonBarra(Panel1, "spCiaLoc", {}, "Companias/Localidades", QStyle::SP_ComputerIcon);
    spCiaLoc->setEnabled(false);
    connect(spCiaLoc, &QToolButton::clicked, this, [this] { spCiaLocClick(); });
    sbReconnect =
        botonBarra(Panel1, "sbReconnect", "Reconectar", "ReConnect", QStyle::SP_BrowserReload);
    connect(sbReconnect, &QToolButton::clicked, this, [this] { sbReconnectClick(); });
    sbDownload = botonBarra(Panel1, "sbDownload", {}, "Descargar quimbo", QStyle::SP_ArrowDown);
    connect(sbDownload, &QToolButton::clicked, this, [this] { sbDownloadClick(); });
    Panel1->addSeparator();

    gbl_Toolbar = new ui::Navegador(Panel1);
    Panel1->addWidget(gbl_Toolbar);
    ui::Navegador::setPrincipal(gbl_Toolbar);

    // An expanding blank widget pushes whatever is added after it to the right edge.
    auto* espacio = new QWidget(Panel1);
    espacio->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    Panel1->addWidget(espacio);
    sbversion = botonBarra(Panel1, "sbversion", "V13.4", "Versión", QStyle::SP_CustomBase);
    // A tool bar controls its widgets through their actions, so the action is hidden and not the
    // button. The hidden button still matters: FormCreate takes gs_version from its text.
    Panel1->actions().last()->setVisible(false);
    sbrelease =
        botonBarra(Panel1, "sbrelease", "V13.4.2024.05.14", "Versión", QStyle::SP_CustomBase);
    sbrelease->setEnabled(false);
    auto* marca = new QLabel("  QUIMBO  ", Panel1);
    marca->setObjectName("imgLogo");
    marca->setStyleSheet("color: #1d4f91; font-weight: bold; font-size: 15px;");
    Panel1->addWidget(marca);
}

QFrame* TFMenuPrincipal::crearPanel(const QString& nombre)
{
    auto* p = new QFrame(this);
    p->setObjectName(nombre);
    p->setFrameShape(QFrame::StyledPanel);
    p->setFixedWidth(118);
    // Callers cast this layout back to QVBoxLayout, so its type must not change without them.
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(4, 4, 4, 4);
    l->setSpacing(2);
    auto* titulo = new QLabel("Accesos", p);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet("font-weight: bold; background: #1d4f91; color: white; padding: 3px;");
    l->addWidget(titulo);
    return p;
}

// The class plays two parts. Without an action, the click opens that class; with one, the action
// runs and the class only decides whether the button is enabled. With an empty class the button is
// not entered in accesos_, and habilitarAccesos leaves it alone unless the caller adds an entry of
// its own.
QToolButton* TFMenuPrincipal::botonPanel(QFrame* panel, const QString& nombre, const QString& texto,
                                         const QString& clase, std::function<void()> accion)
{
    auto* b = new QToolButton(panel);
    b->setObjectName(nombre);
    b->setText(texto);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(26);
    static_cast<QVBoxLayout*>(panel->layout())->addWidget(b);
    if (!accion) accion = [this, clase] { AbrirVentana(clase); };
    // Exceptions must not travel through Qt's event loop, so a database error ends here as a
    // message.
    connect(b, &QToolButton::clicked, this, [accion] {
        try {
            accion();
        } catch (const db::Error& e) {
            ui::mostrarError(e.text());
        }
    });
    if (!clase.isEmpty()) accesos_.append({b, QStringList{clase}});
    return b;
}

void TFMenuPrincipal::crearPaneles()
{
    pnlAccesosOperaciones = crearPanel("pnlAccesosOperaciones");
    QFrame* op = pnlAccesosOperaciones;
    botonPanel(op, "AdvToolButton1", "Clientes", "TFdefClientes");
    botonPanel(op, "AdvToolButton2", "Sol. Crédito", "TFdefsolicitudcredito");
    botonPanel(op, "btn2", "Recibo Ingreso", "TFProTransacciones");
    // Opens the same class as "btn2", but through btnInicialClick, which sets the document type
    // first.
    botonPanel(op, "btninicial", "Recibo Inicial", "TFProTransacciones",
               [this] { btnInicialClick(); });
    // This button can lead to one of several invoice screens, so its entry lists all the variants
    // and one that can be reached is enough to enable it.
    accesos_.append(
        {botonPanel(op, "btn4", "Facturas", {}, [] { AbrirFacturas(); }), VariantesFactura()});
    botonPanel(op, "btn6", "Conduces", "TFproGeneracionConduces");
    botonPanel(op, "btn7", "Impr. Conduces", "TFproImprimirConduces");
    botonPanel(op, "btn5", "Notas Clientes", "TFDefNotasClientes");
    botonPanel(op, "btn24", "Reporte Notas", "TFRepNotasClientes");
    botonPanel(op, "btn12", "Consulta CXC", "TFConCuentasporCobrarAvanzada");
    botonPanel(op, "btn25", "Cotizaciones", "TFFacProCotizaciones");
    // No menu item opens the follow-up statistics: they go with the customer notes they count.
    accesos_.append({botonPanel(op, "btn31", "Seguimiento", {},
                                [this] { AbrirVentana("TfReporteestadisticasseguimiento"); }),
                     {"TFDefNotasClientes", "TFRepNotasClientes"}});
    botonPanel(op, "btn32", "Pre-Recibos", "TFProreciboscola");
    accesos_.append({botonPanel(op, "btn9", "Pre-Facturas", {}, [] { AbrirPreFacturas(); }),
                     VariantesPreFactura()});
    static_cast<QVBoxLayout*>(op->layout())->addStretch(1);
    botonPanel(op, "btn10", "Ocultar", {}, [this] { pnlAccesosOperaciones->hide(); });

    pnlAccesosFinanzas = crearPanel("pnlAccesosFinanzas");
    QFrame* fi = pnlAccesosFinanzas;
    // Kept in a member because habilitarAccesos treats it apart. The notice is created after the
    // panels, which works because the lambda reads JvDesktopAlert1 only when clicked.
    btnAlerta_ = botonPanel(fi, "btn26", "Show Alert", {}, [this] { JvDesktopAlert1->Execute(); });
    botonPanel(fi, "btn29", "Artículos", "TFOpeArticulos");
    botonPanel(fi, "btn28", "A. Saldo CXP", "TFCxpRepAntiguedadSaldosCxp");
    botonPanel(fi, "btn14", "Suplidores", "TFopesuplidores");
    botonPanel(fi, "btn16", "Orden Compra", "TFProOrdenesCompras");
    botonPanel(fi, "btn27", "A. Saldo CXC", "TFRepAntiguedadSaldos");
    botonPanel(fi, "btn15", "Compras", "TFProRecepcionComprasII");
    botonPanel(fi, "btn20", "Desemb. Caja", "TFProDesembolsosCaja");
    botonPanel(fi, "btn23", "Trans. CXP", "TFCxpProRegistrarTransacciones");
    botonPanel(fi, "btn30", "Dev. Inicial", "Tfproregistronotasdebitocredito",
               [] { AbrirDevolucionInicial(); });
    botonPanel(fi, "btn21", "Gastos", "TFProFacturascxp");
    botonPanel(fi, "btn18", "NC,ND Cliente", "Tfproregistronotasdebitocredito");
    botonPanel(fi, "btn17", "Cheques", "TFProRegistroCheque");
    botonPanel(fi, "btn19", "Depositos", "TFProRegistrarTransaccionesBancos");
    static_cast<QVBoxLayout*>(fi->layout())->addStretch(1);
    botonPanel(fi, "btn22", "Ocultar", {}, [this] { pnlAccesosFinanzas->hide(); });
}

void TFMenuPrincipal::habilitarAccesos()
{
    // A button opens no screen the user's menu keeps from them; a screen no item opens checks
    // itself.
    const QHash<QString, bool> alcanzadas = ClasesAlcanzadasMenu(menuBar());
    // One usable class enables the button. A class counts when it is registered and the menu does
    // not hide it; a class absent from the hash gives true, since no menu item governs it. The
    // keys are in lower case, hence toLower().
    for (const auto& [boton, clases] : std::as_const(accesos_)) {
        bool alguna = false;
        for (const QString& c : clases)
            alguna = alguna || (VentanaRegistrada(c) && alcanzadas.value(c.toLower(), true));
        boton->setEnabled(alguna);
    }
    // The alert is the panel's own, but clicked it opens the customer notes: not for a user whose
    // menu hides them.
    if (btnAlerta_)
        btnAlerta_->setEnabled(alcanzadas.value(QStringLiteral("tfdefnotasclientes"), true));
}

// ---------------------------------------------------------------- creation

bool TFMenuPrincipal::FormCreate()
{
    db::Connection& c = fdatamodulo->principal();
    gs_version = sbversion->text();
    gb_pvta_abierto = false;
    gs_ruta_exe = sys::programFolder();
    CargarNombreEquipo();
    gb_notas_pendientes = false;
    gi_cxc_codigo = 0;
    gb_cerrando_aplicacion = false;

    ui::KeyFilter* filtro = ui::KeyFilter::install();
    filtro->setEnabled(true);
    // The widget passed by the filter is ignored: spBuscarClick finds the control itself, so key
    // and button behave alike.
    filtro->setLookupHook([this](QWidget*) { spBuscarClick(); });
    filtro->setHelpHook([this](QWidget*) {
        // Cashiers get no help window.
        if (!gb_usr_cajero) AbrirVentana("TFAyuda");
    });
    gb_generar_cargos = false;
    gs_modulo = kModuloAplicacion;
    ReiniciarFiltrosDefecto();
    // No pointer is kept: the window owns the object, and it deletes itself once the check has
    // run.
    if (fdatamodulo->RevisionDanioPendiente())
        new RevisionTrasPintar(this, [this] { return revisarDanio(); });

    // Failing to read the server's date is shown but does not stop the start, unlike a failure in
    // the log-in below.
    try {
        gs_fecha_sistema = ObtenerFechaServidor();
    } catch (const db::Error& e) {
        ui::mostrarError(e.text());
    }

    // The log-in is asked only where the module has user groups for the first company. When
    // that cannot be told, the program does not run without one.
    try {
        if (RequiereAcceso(c, gs_modulo, gs_cia_codigo)) {
            TFPassWord acceso(TFPassWord::Modo::Inicio, this);
            // Rejected covers both a cancelled log-in and a file refused by the check; in either
            // case the program does not start.
            if (MostrarDialogo(acceso) != QDialog::Accepted) return false;
            // spCiaLocClick reads this later to decide whether to apply the user's permissions
            // again.
            gb_sesion_iniciada = true;
        }
    } catch (const db::Error& e) {
        ui::mostrarError(e.text());
        return false;
    }

    // From here a database error is shown and the window still opens, with whatever had been set
    // up by then. Only a refused file ends the start.
    try {
        if (gb_indicador_seguimiento) HayNotasClientesDelDia(FechaServidor());

        // A default company settles the choice, so no question is asked.
        if (!gs_cia_defecto.trimmed().isEmpty()) {
            aplicarPermisos();
        } else if (CompaniasOfrecidas().size() > 1 || LocalidadesOfrecidas().size() > 1) {
            spCiaLoc->setEnabled(true);
            TFSeleccionarCompania seleccion(this);
            const int respuesta = MostrarDialogo(seleccion);
            // A refused file also comes back as Rejected. This test tells it from a user who
            // cancelled, who keeps the program but with the menu options hidden.
            if (baseRechazada_) return false;
            if (respuesta == QDialog::Accepted)
                aplicarPermisos();
            else
                ocultarMenu();
        } else {
            aplicarPermisos();
        }
        // Comes after the choice above, because it depends on the company then in force.
        CargarFiltroLocalidadesUsuario(gs_cia_codigo, gs_usr_codigo);

        // Without a user row, as can happen when no log-in was asked, the panels and the cost
        // format stay as they were.
        const db::Row usuario = LeerUsuario(c, gs_usr_codigo);
        if (!usuario.isEmpty()) {
            pnlAccesosFinanzas->setVisible(usuario.str("usr_accesos_finanzas") == "S");
            pnlAccesosOperaciones->setVisible(usuario.str("usr_accesos_operaciones") == "S");
            AplicarFormatoCosto(usuario);
        }

        elegirTipoInventario();
        // Choosing the inventory type may have opened a dialog, and with it run the check.
        if (baseRechazada_) return false;
        MostrarContexto();
        InstalarConsultas(spBuscar);

        // The user's defaults restrict the first choice only.
        if (!gs_cia_defecto.trimmed().isEmpty()) QuitarFiltroCompaniaDefecto();
        if (!gs_tpi_defecto.trimmed().isEmpty()) QuitarFiltroTipoInventarioDefecto();
        // Has to follow the removal of the default filters, since the lists offered can be longer
        // without them.
        actualizarBotonesSeleccion();

        CargosPorGenerar(QDate::currentDate());
        CambiaLabelTipoEmpresa();
    } catch (const db::Error& e) {
        ui::mostrarError(e.text());
    }
    // The permissions may have changed the menu since the constructor enabled the buttons, so they
    // are worked out again, even after an error.
    habilitarAccesos();
    return true;
}

// True means work may go on: nothing was pending, or the check passed. After a refusal it stays
// false for the rest of the run.
bool TFMenuPrincipal::revisarDanio()
{
    // Later calls do not run the check or show its message a second time.
    if (baseRechazada_) return false;
    if (!fdatamodulo || fdatamodulo->RevisarDanioPendiente()) return true;
    // The reason has been shown and the connection closed.
    baseRechazada_ = true;
    // Makes FormActivate return at once and closeEvent accept without asking.
    gb_cerrando_aplicacion = true;
    if (ui::KeyFilter* filtro = ui::KeyFilter::instance()) filtro->setEnabled(false);
    hide();
    // Before the message loop runs the start itself ends (FormCreate returns false).
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(1);
    return false;
}

void TFMenuPrincipal::aplicarPermisos()
{
    // With no user code there are no permissions to apply, and the menu stays as it is.
    if (!gs_usr_codigo.trimmed().isEmpty()) AplicarPermisosMenu(gs_usr_codigo, menuBar());
}

void TFMenuPrincipal::ocultarMenu()
{
    OcultarOpcionesMenu(menuBar());
}

void TFMenuPrincipal::elegirTipoInventario()
{
    const QList<db::Row> tipos = TiposInventarioOfrecidos();
    if (tipos.size() < 2) {
        spTipoInv->setEnabled(false);
        // Nothing to choose: a single type is taken without asking, and with none the code becomes
        // empty.
        gs_tpi_codigo = tipos.isEmpty() ? QString() : tipos.first().str("tpi_codigo");
        return;
    }
    spTipoInv->setEnabled(true);
    TFSeleccionarTipoInv seleccion(this);
    MostrarDialogo(seleccion);
}

void TFMenuPrincipal::actualizarBotonesSeleccion()
{
    // The same condition that leads FormCreate to ask for a company, so the button is enabled just
    // when there is a real choice.
    spCiaLoc->setEnabled(CompaniasOfrecidas().size() > 1 || LocalidadesOfrecidas().size() > 1);
    spTipoInv->setEnabled(TiposInventarioOfrecidos().size() > 1);
}

QString TFMenuPrincipal::descripcionTipoInventario() const
{
    for (const db::Row& r : TiposInventarioOfrecidos()) {
        if (r.str("tpi_codigo") == gs_tpi_codigo) return r.str("tpi_descripcion");
    }
    // A code that is not among the types offered leaves the status panel blank.
    return {};
}

void TFMenuPrincipal::MostrarContexto()
{
    setWindowTitle("[ " + gs_loc_descripcion + " ]");
    panelesEstado_[0]->setText(gs_usr_codigo);
    // The month is written in Spanish whatever the system's language, as in 05-marzo-2024.
    panelesEstado_[1]->setText(
        QLocale(QLocale::Spanish).toString(QDate::currentDate(), "dd-MMMM-yyyy"));
    panelesEstado_[2]->setText(gs_loc_descripcion);
    panelesEstado_[3]->setText(descripcionTipoInventario());
}

QString TFMenuPrincipal::textoPanel(int panel) const
{
    // An index outside 0 to 3 gives an empty text.
    return panel >= 0 && panel < 4 ? panelesEstado_[panel]->text() : QString();
}

// Adapts captions to the company type. An empty text in the table means the present caption stays.
void TFMenuPrincipal::CambiaLabelTipoEmpresa()
{
    const TextosTipoEmpresa t = TextosPorTipoEmpresa(gs_cia_tipo_empresa);
    // The buttons are found by object name and used without a null test, so these names must match
    // those given in crearPaneles.
    auto* inicial = findChild<QToolButton*>("btninicial");
    auto* b6 = findChild<QToolButton*>("btn6");
    auto* b7 = findChild<QToolButton*>("btn7");
    if (!t.btninicial.isEmpty()) inicial->setText(t.btninicial);
    b6->setVisible(t.conducesVisibles);
    b7->setVisible(t.conducesVisibles);
    if (!t.btn6.isEmpty()) b6->setText(t.btn6);
    if (!t.btn7.isEmpty()) b7->setText(t.btn7);
    // Menu options that do not exist are passed over.
    for (const auto& [nombre, titulo] : t.menu) {
        if (QAction* a = BuscarOpcionMenu(menuBar(), nombre)) a->setText(titulo);
    }
}

// ---------------------------------------------------------------- activation

bool TFMenuPrincipal::event(QEvent* e)
{
    // Run after the activation is delivered, so opening screens does not nest in it.
    if (e->type() == QEvent::WindowActivate && !activacionPendiente_) {
        // Several activations before the timer fires are served by one FormActivate.
        activacionPendiente_ = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before the call, so an activation that happens during FormActivate is still
            // served afterwards.
            activacionPendiente_ = false;
            FormActivate();
        });
    }
    return QMainWindow::event(e);
}

// Each resize scales the original fondo_ and not the last scaled copy, so repeated resizing does
// not blur the picture.
bool TFMenuPrincipal::eventFilter(QObject* watched, QEvent* e)
{
    // The location's picture fills the area, stretched.
    if (watched == mdiArea && e->type() == QEvent::Resize && !fondo_.isNull())
        mdiArea->setBackground(fondo_.scaled(mdiArea->viewport()->size(), Qt::IgnoreAspectRatio,
                                             Qt::SmoothTransformation));
    return QMainWindow::eventFilter(watched, e);
}

void TFMenuPrincipal::FormActivate()
{
    // Closing has released the connections; no screen opens on a file not checked yet.
    if (gb_cerrando_aplicacion || !revisarDanio()) return;
    try {
        CargarParametrosMora(gs_cia_codigo, gs_loc_codigo);
        cargarFondo();
        const QList<db::Row> tipos = TiposInventarioOfrecidos();
        if (!tipos.isEmpty()) {
            spTipoInv->setEnabled(tipos.size() > 1);
            panelesEstado_[3]->setText(descripcionTipoInventario());
        }
        CargarParametrosFacturacion();
        // The point of sale has its own way of opening, and its background form is left out here
        // because the block below shows it as a top-level window.
        for (const QString& clase : VentanasActivacion()) {
            if (clase == "TFProPuntoVenta")
                AbrirVentanaPuntoVenta();
            else if (clase != "Tffondopuntoventa")
                AbrirVentana(clase);
        }
        if (gb_pvta_abierto) {
            // Looks through the existing top-level windows by object name, ignoring case; if there
            // is no such form, nothing happens.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName().compare("Ffondopuntoventa", Qt::CaseInsensitive) == 0)
                    w->show();
            }
        }
        habilitarAccesos();
        // After a pass without errors the memory is emptied, so the same failure is shown again if
        // it returns later.
        ultimoErrorActivacion_.clear();
    } catch (const db::Error& e) {
        // Closing the message activates the window again: the same failure is shown once.
        if (e.text() != ultimoErrorActivacion_) {
            // Noted before the message is shown, because the message itself brings on the next
            // activation.
            ultimoErrorActivacion_ = e.text();
            ui::mostrarError(e.text());
        }
    }
}

void TFMenuPrincipal::cargarFondo()
{
    const QString archivo = gs_loc_template.trimmed();
    // Runs at each activation, so a picture already loaded is not read from disk again.
    if (archivo == fondoCargado_) return;
    if (archivo.isEmpty()) {
        fondo_ = QPixmap();
        fondoCargado_.clear();
        mdiArea->setBackground(kCeleste);
        return;
    }
    QPixmap imagen(archivo);
    if (imagen.isNull()) {
        // A missing picture is reported once, not at every activation.
        if (fondoFallido_ != archivo) {
            fondoFallido_ = archivo;
            ui::mostrarError("No se puede cargar la imagen de fondo " + archivo);
        }
        // The previous picture stays and fondoCargado_ is not changed, so the next activation
        // tries the file again, without a second message.
        return;
    }
    fondo_ = imagen;
    fondoCargado_ = archivo;
    mdiArea->setBackground(fondo_.scaled(mdiArea->viewport()->size(), Qt::IgnoreAspectRatio,
                                         Qt::SmoothTransformation));
}

// ---------------------------------------------------------------- tool bar

void TFMenuPrincipal::spBuscarClick()
{
    if (!ConsultaVentanaPrincipal()) return;
    // The control recorded as active comes first; the widget with the focus is used only when
    // there is none.
    QWidget* control = qobject_cast<QWidget*>(go_control_activo.data());
    ConsultaVentanaPrincipal()(control ? control : QApplication::focusWidget());
}

void TFMenuPrincipal::sbDownloadClick()
{
    // Hands over CerrarAplicacion as the way to end the program, a path that does not ask the
    // question in closeEvent.
    actualizador::DescargarQuimbo(this, [this] { CerrarAplicacion(); });
}

void TFMenuPrincipal::sbReconnectClick()
{
    fdatamodulo->ConfigurarConexiones();
}

void TFMenuPrincipal::Btn_SalirClick()
{
    CerrarFormularioActivo();
}

void TFMenuPrincipal::CerrarFormularioActivo()
{
    CerrarFormularioActivoMDI();
}

void TFMenuPrincipal::spCiaLocClick()
{
    try {
        {
            // The inner block destroys this dialog before the inventory type is asked for.
            TFSeleccionarCompania seleccion(this);
            if (MostrarDialogo(seleccion) == QDialog::Accepted) {
                // Permissions are applied again only where there was a log-in; without one, the
                // menu is not restricted by user.
                if (!gs_usr_codigo.trimmed().isEmpty() && gb_sesion_iniciada) aplicarPermisos();
                CargarFiltroLocalidadesUsuario(gs_cia_codigo, gs_usr_codigo);
                MostrarContexto();
                InstalarConsultas(spBuscar);
                // Done at once, so the new location's picture does not wait for the next
                // activation.
                cargarFondo();
            } else {
                // Cancelling has the same effect as at the start: the menu options are hidden.
                ocultarMenu();
            }
        }
        // Asked after either answer, since the types on offer are read afresh.
        elegirTipoInventario();
        panelesEstado_[3]->setText(descripcionTipoInventario());
    } catch (const db::Error& e) {
        ui::mostrarError(e.text());
    }
}

void TFMenuPrincipal::spTipoInvClick()
{
    try {
        TFSeleccionarTipoInv seleccion(this);
        MostrarDialogo(seleccion);
        // The check made before the dialog can refuse the file and close the connection, and the
        // description has to be read from the types on offer.
        if (!gb_cerrando_aplicacion) panelesEstado_[3]->setText(descripcionTipoInventario());
    } catch (const db::Error& e) {
        ui::mostrarError(e.text());
    }
}

void TFMenuPrincipal::btnInicialClick()
{
    // Set before the screen opens, so that it is already in place when the screen starts.
    gs_tdo_codigo_doc = TdoRecibosIniciales();
    AbrirVentana("TFProTransacciones");
}

void TFMenuPrincipal::JvDesktopAlert1MessageClick()
{
    AbrirVentana("TFDefNotasClientes");
}

// Callers cannot tell a refused file from a cancelled dialog by the result; where that matters
// they test baseRechazada_ afterwards.
int TFMenuPrincipal::MostrarDialogo(QDialog& dialogo)
{
    // Nothing is asked of the user on a file not checked yet.
    if (!revisarDanio()) return QDialog::Rejected;
    return dialogo.exec();
}

void TFMenuPrincipal::AbrirVentana(const QString& clase)
{
    // A class that is not registered is passed over without a message, which lets panels and
    // activation name screens that may be absent.
    if (VentanaRegistrada(clase)) AbrirFormularioMDI(clase);
}

void TFMenuPrincipal::AbrirVentanaPuntoVenta()
{
    if (VentanaRegistrada("TFProPuntoVenta")) AbrirPuntoVenta(true);
}

// ---------------------------------------------------------------- closing

void TFMenuPrincipal::closeEvent(QCloseEvent* e)
{
    // Closing has been decided elsewhere, so there is no question and no second shutdown.
    if (gb_cerrando_aplicacion) {
        e->accept();
        return;
    }
    // The question comes first: answering no leaves every screen open, because cerrarVentanasHijas
    // is then not called.
    if (ui::preguntar("¿Realmente desea cerrar la aplicación?", false) && cerrarVentanasHijas()) {
        CerrarAplicacion();
        e->accept();
    } else {
        gb_cerrando_aplicacion = false;
        e->ignore();
    }
}

bool TFMenuPrincipal::cerrarVentanasHijas()
{
    // Each screen closes as if the user closed it, while the connections are still open: what
    // is being edited is posted, and a refusal (shown) keeps that screen and the program open.
    QList<QPointer<QMdiSubWindow>> abiertas;
    // Closing one screen can destroy others, so the list holds guarded pointers, and those that
    // have become null are skipped.
    for (QMdiSubWindow* sub : mdiArea->subWindowList()) abiertas << sub;
    bool todas = true;
    // A refusal does not stop the loop: the remaining screens are still asked to close, and only
    // the result tells that one stayed.
    for (const QPointer<QMdiSubWindow>& sub : abiertas)
        if (sub && !sub->close()) todas = false;
    return todas;
}

void TFMenuPrincipal::CerrarAplicacion()
{
    // Set before anything is released, so an activation or close event arriving during the
    // shutdown neither uses the connections nor asks the user.
    gb_cerrando_aplicacion = true;
    if (ui::KeyFilter* filtro = ui::KeyFilter::instance()) filtro->setEnabled(false);
    JvDesktopAlert1->hide();
    // Any screens must have posted their edits by now, which is why closeEvent closes them before
    // calling this.
    if (fdatamodulo) fdatamodulo->CerrarConexiones();
    QCoreApplication::quit();
}
