#include "core/screens/abrirformulario.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "core/context/datamodulo.h"
#include "core/menu/formularios.h"
#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/menu/variantes.h"
#include "core/screens/ventanas.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/ui/activacion.h"
#include "platform/ui/childwindow.h"
#include "platform/ui/messages.h"

namespace {

QPointer<QMdiArea> g_area;

// The class a child window was created for; the opener finds open windows by it, since a
// screen's C++ class name need not be its registered name.
constexpr const char* kPropiedadClase = "quimboClase";
// Index of the menu item an action or submenu stands for.
constexpr const char* kPropiedadItem = "quimboItem";

// Locks the main window's painting while windows are created and moved.
class BloqueoPintura {
  public:
    explicit BloqueoPintura(QWidget* w) : w_(w), antes_(w && w->updatesEnabled()) {
        if (w_) w_->setUpdatesEnabled(false);
    }
    ~BloqueoPintura() {
        if (w_) w_->setUpdatesEnabled(antes_);
    }
    BloqueoPintura(const BloqueoPintura&) = delete;
    BloqueoPintura& operator=(const BloqueoPintura&) = delete;

  private:
    QPointer<QWidget> w_;
    bool antes_;
};

// A screen larger than the main window's work area, shown scrolled inside a frame that fits the
// area. Closing the frame asks the screen.
class MarcoDesplazable : public QScrollArea {
  public:
    explicit MarcoDesplazable(ui::ChildWindow* w) : ventana_(w) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setWidget(w);
        setWindowTitle(w->windowTitle());
        connect(w, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    }
    ui::ChildWindow* ventana() const { return ventana_; }

  protected:
    void closeEvent(QCloseEvent* e) override {
        if (ventana_ && !ventana_->close()) {
            e->ignore();
            return;
        }
        QScrollArea::closeEvent(e);
    }

  private:
    QPointer<ui::ChildWindow> ventana_;
};

// Never larger than the work area: a screen that does not fit scrolls inside it at its design
// size instead of being squeezed or running off the area.
void ajustarAlArea(QMdiSubWindow* sub, ui::ChildWindow* w) {
    const QSize area = g_area->viewport()->size();
    const QSize deseado = sub->sizeHint();
    if (area.isEmpty() || (deseado.width() <= area.width() && deseado.height() <= area.height()))
        return;
    const QSize marco = deseado - w->sizeHint();
    const QSize diseno = w->sizeHint();
    sub->setWidget(nullptr);
    w->setMinimumSize(diseno);
    auto* desplazable = new MarcoDesplazable(w);
    sub->setWidget(desplazable);
    const int barra = desplazable->verticalScrollBar()->sizeHint().width();
    sub->resize(std::min(diseno.width() + marco.width() + barra, area.width()),
                std::min(diseno.height() + marco.height() + barra, area.height()));
}

QMdiSubWindow* subventanaAbierta(const QString& clase) {
    for (QMdiSubWindow* sub : g_area->subWindowList()) {
        QWidget* w = VentanaDeSubventana(sub);
        if (w && w->property(kPropiedadClase).toString().compare(clase, Qt::CaseInsensitive) == 0)
            return sub;
    }
    return nullptr;
}

// Each new window one title bar further down and to the right of the last free spot, so none
// hides another; back to the top left when the next step would leave the work area.
void ubicarEnCascada(QMdiSubWindow* nueva) {
    const QSize area = g_area->viewport()->size();
    const QSize tamano = nueva->testAttribute(Qt::WA_Resized) ? nueva->size() : nueva->sizeHint();
    const int paso =
        std::max(nueva->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, nueva), 16);
    const int pasos = std::max(0, std::min((area.width() - tamano.width()) / paso,
                                           (area.height() - tamano.height()) / paso));
    QList<QPoint> ocupados;
    for (QMdiSubWindow* sub : g_area->subWindowList())
        if (sub != nueva && sub->isVisible()) ocupados << sub->pos();
    for (int k = 0; k <= pasos; ++k) {
        if (!ocupados.contains(QPoint(k * paso, k * paso))) {
            nueva->move(k * paso, k * paso);
            return;
        }
    }
    const int k = static_cast<int>(ocupados.size()) % (pasos + 1);
    nueva->move(k * paso, k * paso);
}

// Screens being put in the area: the opener activates them itself once they are in place.
int g_abriendo = 0;

class Abriendo {
  public:
    Abriendo() { ++g_abriendo; }
    ~Abriendo() { --g_abriendo; }
    Abriendo(const Abriendo&) = delete;
    Abriendo& operator=(const Abriendo&) = delete;
};

// Makes the screen of sub the active one and every other screen of the area inactive. A screen
// learns of its activation here, from the area, whatever the window system reports: a window
// opened from another child window gets no activation event from it on every platform, and a
// scrolled screen is not the sub-window's own widget and sees none at all.
void activarSubventana(QMdiSubWindow* sub) {
    if (!g_area) return;
    for (QMdiSubWindow* otra : g_area->subWindowList())
        if (otra != sub)
            ui::desactivarPantalla(VentanaDeSubventana(otra));
    ui::activarPantalla(VentanaDeSubventana(sub));
}

QMdiSubWindow* agregarAlArea(ui::ChildWindow* w, const QString& clase) {
    w->setProperty(kPropiedadClase, clase);
    QMdiSubWindow* sub = g_area->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The user going to another window of the area and back; none active (the focus went outside
    // the area) changes nothing.
    QObject::connect(g_area, &QMdiArea::subWindowActivated, w, [sub](QMdiSubWindow* activa) {
        // Windows closing one after another as the program ends come to the front only to go.
        if (activa == sub && !g_abriendo && !gb_cerrando_aplicacion) activarSubventana(sub);
    });
    // A screen that closes itself (its exit button) takes its sub-window along instead of
    // leaving an empty frame. Closing an already closing widget returns at once, so this does
    // not loop when the sub-window's own close asked the screen.
    QObject::connect(w, &ui::ChildWindow::closing, sub, [sub] { sub->close(); });
    return sub;
}

// The system's colour for screens: silver, unless the screen was designed white.
void aplicarColor(ui::ChildWindow* w) {
    if (w->palette().color(QPalette::Window) == QColor(Qt::white)) return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    // The style's greyed text is about as light as silver: a disabled choice or box would show
    // no label at all. Dark grey keeps it readable and still greyed.
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, QColor(0x70, 0x70, 0x70));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void abrirRegistrada(const QString& clase) {
    if (FormularioDisponible(clase)) AbrirFormularioMDI(clase);
}

bool disponible(const menu::Item& item) {
    if (item.accion == menu::Accion::CerrarActivo) return true;
    const QStringList clases = menu::ClasesPosibles(item);
    if (clases.isEmpty()) return true;  // headers and items without a handler
    for (const QString& c : clases)
        if (VentanaRegistrada(c)) return true;
    return false;
}

void aplicarPreajuste(menu::Preajuste p) {
    switch (p) {
        case menu::Preajuste::Ninguno:
            break;
        case menu::Preajuste::ModoFacturas:
            gs_modo_fac_dev = "F";
            break;
        case menu::Preajuste::ModoDevoluciones:
            gs_modo_fac_dev = "D";
            break;
        case menu::Preajuste::CuadreDesdeMenu:
            gs_modo_cuadre.clear();
            break;
        case menu::Preajuste::DevolucionInicial:
            gs_tdo_codigo_doc = TipoDocumentoDevolucionInicial(Conexion(), gs_cia_codigo);
            break;
    }
}

void ejecutar(const menu::Item& item) {
    using menu::Accion;
    switch (item.accion) {
        case Accion::Encabezado:
        case Accion::Separador:
        case Accion::SinAccion:
            return;
        case Accion::Abrir:
            aplicarPreajuste(item.preajuste);
            abrirRegistrada(item.claseTexto());
            return;
        case Accion::AbrirGuardado: {
            const QString rechazo =
                RechazoFormaActiva(gs_forma_activa, TituloVentanaAbierta(gs_forma_activa));
            if (!rechazo.isEmpty()) {
                ui::advertir(rechazo);
                return;
            }
            abrirRegistrada(item.claseTexto());
            return;
        }
        case Accion::CrearDirecto:
            CrearFormularioMDI(item.claseTexto());
            return;
        case Accion::SelectorFactura:
            AbrirFacturas();
            return;
        case Accion::SelectorPreFactura:
            AbrirPreFacturas();
            return;
        case Accion::SelectorComisionVendedores:
            abrirRegistrada(ElegirClaseComisionVendedores(Conexion()));
            return;
        case Accion::SelectorChequesNomina:
            abrirRegistrada(ElegirClaseChequesNomina(Conexion()));
            return;
        case Accion::SelectorLiquidacion:
            abrirRegistrada(ElegirClaseLiquidacion(Conexion()));
            return;
        case Accion::SelectorJornadaFiscal:
            abrirRegistrada(ElegirClaseJornadaFiscal());
            return;
        case Accion::PuntoVenta:
            AbrirPuntoVenta();
            return;
        case Accion::CerrarActivo:
            CerrarFormularioActivoMDI();
            return;
    }
}

// Menu handlers run from the event loop: errors end here, shown as the default handling would.
void ejecutarMostrandoErrores(const menu::Item& item) {
    try {
        ejecutar(item);
    } catch (const db::Error& e) {
        ui::mostrarError(e.text());
    } catch (const std::exception& e) {
        ui::mostrarError(QString::fromLocal8Bit(e.what()));
    }
}

void actualizarAcciones(const QList<QAction*>& acciones) {
    const auto& items = menu::Items();
    for (QAction* a : acciones) {
        bool ok = false;
        const int i = a->property(kPropiedadItem).toInt(&ok);
        if (!ok || i < 0 || i >= static_cast<int>(items.size())) continue;
        if (a->menu()) continue;  // submenus stay usable
        a->setEnabled(disponible(items[static_cast<size_t>(i)]));
    }
}

QAction* crearAccion(QWidget* padre, const menu::Item& item, int indice) {
    QAction* a = nullptr;
    if (auto* m = qobject_cast<QMenu*>(padre)) {
        a = m->addAction(item.tituloTexto());
    } else {
        a = static_cast<QMenuBar*>(padre)->addAction(item.tituloTexto());
    }
    a->setObjectName(item.nombreTexto());
    a->setProperty(kPropiedadItem, indice);
    a->setEnabled(disponible(item));
    const menu::Item* p = &item;
    QObject::connect(a, &QAction::triggered, a, [p] { ejecutarMostrandoErrores(*p); });
    return a;
}

}  // namespace

ui::ChildWindow* VentanaDeSubventana(QMdiSubWindow* sub) {
    if (!sub) return nullptr;
    if (auto* marco = dynamic_cast<MarcoDesplazable*>(sub->widget())) return marco->ventana();
    return qobject_cast<ui::ChildWindow*>(sub->widget());
}

QMdiSubWindow* SubventanaDe(const QWidget* w) {
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) return sub;
    return nullptr;
}

void EstablecerAreaMDI(QMdiArea* area) {
    g_area = area;
}

QMdiArea* AreaMDI() {
    return g_area;
}

ui::ChildWindow* AbrirFormularioMDI(const QString& clase) {
    if (!g_area || !VentanaRegistrada(clase)) return nullptr;
    ui::ChildWindow* w = nullptr;
    QPointer<QMdiSubWindow> activa;  // a screen may close itself as it opens
    {
        BloqueoPintura bloqueo(g_area->window());
        const Abriendo abriendo;
        if (QMdiSubWindow* abierta = subventanaAbierta(clase)) {
            activa = abierta;
            w = VentanaDeSubventana(abierta);
            abierta->showNormal();
            g_area->setActiveSubWindow(abierta);
        } else {
            // A screen that reads the name while it is created sees the main window's.
            if (g_area->subWindowList().isEmpty()) gs_forma_activa = "FMENUPRINCIPAL";
            w = CrearVentana(clase);
            if (!w) return nullptr;
            aplicarColor(w);
            QMdiSubWindow* sub = activa = agregarAlArea(w, clase);
            ajustarAlArea(sub, w);
            const QString nombre = w->objectName();
            if (nombre.compare("FAyuda", Qt::CaseInsensitive) != 0 &&
                nombre.compare("fmensage", Qt::CaseInsensitive) != 0)
                ubicarEnCascada(sub);
            w->show();
            sub->show();  // a scrolled screen's frame does not show with the screen
            g_area->setActiveSubWindow(sub);
        }
        gs_forma_activa = w->objectName();
    }
    // Once it is in place and painted: its activation may ask the user something, and may
    // close the screen.
    const QPointer<ui::ChildWindow> viva = w;
    if (activa) activarSubventana(activa);
    if (!viva) return nullptr;
    if (fdatamodulo)
        RegistrarFormularioAyuda(fdatamodulo->AdoPuntoVenta, w->objectName(), w->windowTitle());
    return w;
}

ui::ChildWindow* CrearFormularioMDI(const QString& clase) {
    if (!g_area) return nullptr;
    ui::ChildWindow* w = CrearVentana(clase);
    if (!w) return nullptr;
    QPointer<QMdiSubWindow> sub = agregarAlArea(w, clase);
    {
        const Abriendo abriendo;
        w->show();
        g_area->setActiveSubWindow(sub);
    }
    if (sub) activarSubventana(sub);
    return w;
}

ui::ChildWindow* MostrarFormularioMDI(ui::ChildWindow* w) {
    if (!w) return nullptr;
    if (!g_area) {
        w->show();
        return w;
    }
    aplicarColor(w);
    QPointer<QMdiSubWindow> sub = agregarAlArea(w, w->metaObject()->className());
    {
        const Abriendo abriendo;
        ajustarAlArea(sub, w);
        ubicarEnCascada(sub);
        w->show();
        sub->show();
        g_area->setActiveSubWindow(sub);
    }
    gs_forma_activa = w->objectName();
    if (sub) activarSubventana(sub);
    return w;
}

void ConstruirMenuPrincipal(QMenuBar* barra) {
    const auto& items = menu::Items();
    QFont negrita = barra->font();
    negrita.setBold(true);
    // The submenu open at each level while the rows are walked.
    QList<QWidget*> padres{barra};
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const menu::Item& item = items[static_cast<size_t>(i)];
        padres.resize(item.nivel + 1);
        QWidget* padre = padres.at(item.nivel);
        auto* menuPadre = qobject_cast<QMenu*>(padre);
        switch (menu::TipoDe(item)) {
            case menu::Tipo::Encabezado: {
                auto* m = new QMenu(item.tituloTexto(), padre);
                m->setObjectName(item.nombreTexto());
                m->setFont(negrita);
                m->menuAction()->setObjectName(item.nombreTexto());
                m->menuAction()->setProperty(kPropiedadItem, i);
                if (menuPadre) {
                    menuPadre->addMenu(m);
                } else {
                    barra->addMenu(m);
                }
                QObject::connect(m, &QMenu::aboutToShow, m,
                                 [m] { actualizarAcciones(m->actions()); });
                padres.append(m);
                break;
            }
            case menu::Tipo::Separador: {
                // Separators carry names too: the option groups show or hide them one by one.
                QAction* a = menuPadre ? menuPadre->addSeparator() : barra->addSeparator();
                a->setObjectName(item.nombreTexto());
                a->setProperty(kPropiedadItem, i);
                break;
            }
            case menu::Tipo::Accion:
            case menu::Tipo::SinAccion:
                crearAccion(padre, item, i);
                break;
        }
    }
}

void ActualizarDisponibilidadMenu(QMenuBar* barra) {
    actualizarAcciones(barra->findChildren<QAction*>());
}

QHash<QString, bool> ClasesAlcanzadasMenu(QMenuBar* barra) {
    QHash<QString, bool> r;
    if (!barra) return r;
    const auto& items = menu::Items();
    for (QAction* a : barra->findChildren<QAction*>()) {
        bool ok = false;
        const int i = a->property(kPropiedadItem).toInt(&ok);
        if (!ok || i < 0 || i >= static_cast<int>(items.size()) || a->menu()) continue;
        const QStringList clases = menu::ClasesPosibles(items[static_cast<size_t>(i)]);
        if (clases.isEmpty()) continue;
        // Hidden by a right, or under a menu that is.
        bool visible = a->isVisible();
        for (QObject* p = a->parent(); visible && p && p != barra; p = p->parent())
            if (auto* m = qobject_cast<QMenu*>(p)) visible = m->menuAction()->isVisible();
        for (const QString& clase : clases) {
            bool& alcanzada = r[clase.toLower()];
            alcanzada = alcanzada || visible;
        }
    }
    return r;
}

bool EjecutarOpcionMenu(const QString& nombre) {
    const menu::Item* item = menu::BuscarItem(nombre);
    if (!item) return false;
    ejecutarMostrandoErrores(*item);
    return true;
}

void AbrirFacturas() {
    abrirRegistrada(ElegirClaseFactura(Conexion()));
}

void AbrirPreFacturas() {
    abrirRegistrada(ElegirClasePreFactura(Conexion()));
}

namespace {

// While the point of sale is open it is the cashier's whole workstation: it fills the main
// window without a frame, and the menu, the shortcut panels and the windows open before it are
// put away until it closes. Windows it opens itself (a receipt, the financing plan) show above it.
void puestoDeVenta(QMdiSubWindow* sub, ui::ChildWindow* w) {
    QList<QPointer<QWidget>> guardados;
    for (QMdiSubWindow* otra : g_area->subWindowList()) {
        if (otra == sub || !otra->isVisible()) continue;
        otra->hide();
        guardados << otra;
    }
    if (auto* principal = qobject_cast<QMainWindow*>(g_area->window())) {
        if (QMenuBar* barra = principal->menuBar(); barra && barra->isVisible()) {
            barra->hide();
            guardados << barra;
        }
        for (const char* nombre : {"pnlAccesosOperaciones", "pnlAccesosFinanzas"}) {
            auto* panel = principal->findChild<QWidget*>(nombre);
            if (panel && panel->isVisible()) {
                panel->hide();
                guardados << panel;
            }
        }
    }
    sub->setWindowFlags(Qt::FramelessWindowHint);
    sub->showMaximized();
    QObject::connect(w, &QObject::destroyed, g_area, [guardados] {
        for (const QPointer<QWidget>& g : guardados)
            if (g) g->show();
    });
}

}  // namespace

void AbrirPuntoVenta(bool porActivacion) {
    gb_cerrar_fondo_pvta = false;
    if (g_area) {
        if (QMdiSubWindow* abierta = subventanaAbierta("TFProPuntoVenta")) {
            // The main window's activation leaves a window the point of sale opened on top.
            QMdiSubWindow* activa = g_area->activeSubWindow();
            if (porActivacion && activa && activa != abierta && activa->isVisible()) return;
            abierta->showMaximized();
            g_area->setActiveSubWindow(abierta);
            gs_forma_activa = VentanaDeSubventana(abierta)->objectName();
            return;
        }
    }
    ui::ChildWindow* w = CrearFormularioMDI("TFProPuntoVenta");
    if (!w) {
        ui::informar("La pantalla TFProPuntoVenta no está disponible en esta versión del sistema.");
        return;
    }
    if (QMdiSubWindow* sub = SubventanaDe(w)) puestoDeVenta(sub, w);
    gs_forma_activa = w->objectName();
}

void AbrirDevolucionInicial() {
    aplicarPreajuste(menu::Preajuste::DevolucionInicial);
    abrirRegistrada("Tfproregistronotasdebitocredito");
}

void CerrarFormularioActivoMDI() {
    if (!g_area) return;
    const auto abiertas = g_area->subWindowList(QMdiArea::ActivationHistoryOrder);
    if (abiertas.isEmpty()) {
        g_area->window()->close();  // the main window asks whether to leave
        return;
    }
    // The current window stays known while the main window itself is not the active one.
    QMdiSubWindow* sub = g_area->currentSubWindow();
    (sub ? sub : abiertas.last())->close();
}

bool FormularioDisponible(const QString& clase) {
    if (VentanaRegistrada(clase)) return true;
    ui::informar("La pantalla " + clase + " no está disponible en esta versión del sistema.");
    return false;
}
