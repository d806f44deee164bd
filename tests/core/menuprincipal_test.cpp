/*
 * Drives the application's shell against a database: menu rights, the log-in dialog, the company
 * and location dialog, and the main window that chains them together. The fixtures derive from
 * prueba::BaseDatos; a test seeds rows, calls the forms' handlers directly and then checks
 * widgets, recorded messages and the gs_ and gb_ globals. Those globals carry the user, company
 * and location from the dialogs to the window, so what one test leaves in them can change the
 * next. The main-window tests run no modal dialog: a subclass answers each by script and records
 * the screens that would have opened.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "core/context/globals.h"
#include "core/menu/variantes.h"
#include "core/screens/permisosmenu.h"
#include "core/context/seguridad.h"
#include "core/screens/umenuprincipal.h"
#include "core/screens/upassword.h"
#include "core/screens/useleccionarcompania.h"
#include "core/screens/ventanas.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "usuarios_prueba.h"

namespace {

using prueba::crearUsuario;
using prueba::insertar;

// ---------------------------------------------------------------- menu rights over a small tree

// &Archivo (Archivo1): Abrir1, separator N1, submenu Reportes1 (Rep1, Rep2)
// Ayuda1: Acerca1
// Salir1
struct MenuPrueba {
    // Owns the menus and actions built on it; the pointers in items are borrowed and last only as
    // long as the bar.
    QMenuBar barra;
    // Keyed by option name. For a submenu the value is its menuAction(), since that is the action
    // whose visibility the rights switch.
    QHash<QString, QAction*> items;

    MenuPrueba()
    {
        QMenu* archivo = barra.addMenu("&Archivo");
        // The name sits on the QMenu, not on its action, so finding this option by name means
        // looking through the action to its menu.
        archivo->setObjectName("Archivo1");
        agregar(archivo->addAction("&Abrir"), "Abrir1");
        // The separator has a name and takes a position of its own: it is 0.1, which puts the
        // submenu after it at 0.2.
        agregar(archivo->addSeparator(), "N1");
        QMenu* reportes = archivo->addMenu("Re&portes");
        reportes->setObjectName("Reportes1");
        agregar(reportes->addAction("Rep 1"), "Rep1");
        // A doubled ampersand is Qt's escape for a literal one, so the listing must give "Rep & 2"
        // while the single mnemonic marks in the other captions disappear.
        agregar(reportes->addAction("Rep && 2"), "Rep2");
        QMenu* ayuda = barra.addMenu("Ayuda");
        ayuda->menuAction()->setObjectName("Ayuda1");  // named on the action this time
        agregar(ayuda->addAction("Acerca de"), "Acerca1");
        agregar(barra.addAction("Sa&lir"), "Salir1");
        // Submenus are entered by hand because agregar() would also write the name on the action,
        // and the two ways of naming a menu would no longer be told apart.
        items.insert("Archivo1", archivo->menuAction());
        items.insert("Reportes1", reportes->menuAction());
        items.insert("Ayuda1", ayuda->menuAction());
    }
    void agregar(QAction* a, const QString& nombre)
    {
        a->setObjectName(nombre);
        items.insert(nombre, a);
    }
    // Reports each action's own flag, not whether it can be reached: a visible item under a hidden
    // submenu is still listed. The result is sorted because QHash has no fixed order, so expected
    // lists must be alphabetical.
    QStringList visibles() const
    {
        QStringList out;
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            if (it.value()->isVisible()) out << it.key();
        out.sort();
        return out;
    }
};

class PermisosMenu : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        prueba::sinUsuariosIniciales(c());  // these tests make their own users
        // The option list is global and outlives a test, so it is emptied before the first
        // listing.
        go_opciones_menu.clear();
        // Groups are looked up by module and company, so both must be set before any rights are
        // applied.
        gs_modulo = "ODX";
        gs_cia_codigo = "01";
    }
};
QUIMBO_EN_MOTORES(PermisosMenu);

TEST_P(PermisosMenu, ListingGivesPathsAndCaptionsDepthFirst)
{
    MenuPrueba m;
    ListarOpcionesMenu(&m.barra);
    // Paths are zero-based positions joined by dots: "0.2.1" is the first menu, its third entry
    // (the separator counts), then that submenu's second item. A parent comes before its children.
    const QStringList esperado = {"0[Archivo]S",    "0.0[Abrir]S",     "0.1[]S",
                                  "0.2[Reportes]S", "0.2.0[Rep 1]S",   "0.2.1[Rep & 2]S",
                                  "1[Ayuda]S",      "1.0[Acerca de]S", "2[Salir]S"};
    EXPECT_EQ(go_opciones_menu, esperado);
    // The second argument is appended as the last component: Rep2 sits at 0.2.1, so "x" gives
    // "0.2.1.x".
    EXPECT_EQ(RutaOpcionMenu(m.items["Rep2"], "x"), "0.2.1.x");
    EXPECT_EQ(RutaOpcionMenu(m.items["Salir1"], "x"), "2.x");
    EXPECT_EQ(NombreOpcionMenu(m.items["Archivo1"]), "Archivo1");  // the submenu's name
    EXPECT_EQ(BuscarOpcionMenu(&m.barra, "Rep2"), m.items["Rep2"]);
    // The search is case-sensitive and yields a null pointer when nothing matches.
    EXPECT_EQ(BuscarOpcionMenu(&m.barra, "rep2"), nullptr);

    // Listing from a submenu's item gives only its children, yet their paths still start at the
    // bar instead of restarting at 0.
    go_opciones_menu.clear();
    ListarOpcionesMenu(m.items["Reportes1"]);
    EXPECT_EQ(go_opciones_menu, (QStringList{"0.2.0[Rep 1]S", "0.2.1[Rep & 2]S"}));
}

TEST_P(PermisosMenu, HidingLeavesOnlyItemsTaggedNinetyNine)
{
    MenuPrueba m;
    // An item tagged 99 is exempt from hiding. Its parent Ayuda1 is hidden all the same, so only
    // the item's own flag survives.
    m.items["Acerca1"]->setProperty("Tag", 99);
    OcultarOpcionesMenu(&m.barra);
    EXPECT_EQ(m.visibles(), QStringList{"Acerca1"});
    OcultarOpcionesMenu(&m.barra);  // again: the list does not pile up
    // Nine is every action of the tree once: three on the bar, three under Archivo1 with the
    // separator included, two under Reportes1 and one under Ayuda1.
    EXPECT_EQ(go_opciones_menu.size(), 9);
}

TEST_P(PermisosMenu, GroupRowsDecideEachItemAndMissingRowsHide)
{
    MenuPrueba m;
    // The 7 is the user's number, and the {7} given to crearGrupo below must match it, because
    // group membership goes by number and not by user code.
    crearUsuario(c(), "PEDRO", 7, "X");
    prueba::enlazarCompania(c(), "PEDRO", "01");

    // No group for the company and module: the menu keeps its designed visibility.
    AplicarPermisosMenu("PEDRO", &m.barra);
    EXPECT_EQ(m.visibles().size(), m.items.size());

    // Rep1 and Rep2 are granted although Reportes1 above them is not, which shows that each row
    // sets only its own item's flag.
    prueba::crearGrupo(c(), 1, "01",
                       {{"Archivo1", "S"},
                        {"Abrir1", "S"},
                        {"Reportes1", "N"},
                        {"Rep1", "S"},
                        {"Rep2", "S"},
                        {"Ayuda1", "S"},
                        {"Salir1", "S"}},
                       {7});
    AplicarPermisosMenu("PEDRO", &m.barra);
    // The separator and Acerca1 have no row; Reportes1 says "N" and hides its whole submenu.
    EXPECT_EQ(m.visibles(),
              (QStringList{"Abrir1", "Archivo1", "Ayuda1", "Rep1", "Rep2", "Salir1"}));
    EXPECT_FALSE(m.items["Reportes1"]->isVisible());

    // A user of another company, or none at all, sees nothing, "Salir" included.
    AplicarPermisosMenu("NADIE", &m.barra);
    EXPECT_TRUE(m.visibles().isEmpty());
}

// ---------------------------------------------------------------- log-in dialog

class DialogoAcceso : public prueba::BaseDatos {
  protected:
    // The base set-up runs first because c() needs its database. The users differ in one right
    // each: ANA may see costs, JEFE may approve changes to printed documents, and BETO has
    // neither.
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        prueba::sinUsuariosIniciales(c());  // these tests make their own users
        ReiniciarFiltrosDefecto();
        crearUsuario(c(), "ANA", 1, "SECRETA", {{"usr_ver_costo", "S"}});
        crearUsuario(c(), "JEFE", 2, "MANDO", {{"usr_modificar_imprimir", "S"}});
        crearUsuario(c(), "BETO", 3, "1234");
        // Replaces the real ending of the program by a counter. The callback holds this fixture's
        // address.
        TFPassWord::setTerminarAplicacion([this] { ++terminaciones; });
    }
    void TearDown() override
    {
        // The hook is static, so it must be cleared here; left in place it would point to a
        // destroyed fixture when the next dialog used it.
        TFPassWord::setTerminarAplicacion({});
        ReiniciarFiltrosDefecto();
        prueba::BaseDatos::TearDown();
    }
    // Fills the dialog in the order a person would. setText() does not move the focus, so the exit
    // handlers, which look up the user and check the password field, have to be called by hand.
    static void escribir(TFPassWord& d, const QString& usuario, const QString& clave)
    {
        d.UserName->setText(usuario);
        d.UserNameExit();
        d.Password->setText(clave);
        d.PasswordExit();
    }
    int terminaciones = 0;
};
QUIMBO_EN_MOTORES(DialogoAcceso);

TEST_P(DialogoAcceso, TypingIsUpperCasedAndAcceptStartsDisabled)
{
    TFPassWord d(TFPassWord::Modo::Inicio);
    EXPECT_EQ(d.windowTitle(), "Acceso al Sistema");
    EXPECT_FALSE(d.btnAceptar->isEnabled());
    EXPECT_EQ(d.Password->echoMode(), QLineEdit::Password);
    // Real key events are needed here, since the conversion to capitals is being checked as the
    // user types.
    QTest::keyClicks(d.UserName, "nadie");
    EXPECT_EQ(d.UserName->text(), "NADIE");
    d.UserNameExit();
    // An unknown user is reported on leaving the field, before any password is asked for, and
    // Accept stays disabled.
    EXPECT_TRUE((*mensajes)->contains("Usuario no encontrado."));
    EXPECT_FALSE(d.btnAceptar->isEnabled());

    d.UserName->clear();
    QTest::keyClicks(d.UserName, "ana");
    d.UserNameExit();
    EXPECT_TRUE(d.btnAceptar->isEnabled());
    QTest::keyClicks(d.Password, "secreta");
    EXPECT_EQ(d.Password->text(), "SECRETA");

    d.chkShow->setChecked(true);
    EXPECT_EQ(d.UserName->echoMode(), QLineEdit::Password);
    d.chkShow->setChecked(false);
    EXPECT_EQ(d.UserName->echoMode(), QLineEdit::Normal);

    d.btnAceptarClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(gs_usr_codigo, "ANA");
    // ANA's row has usr_ver_costo "S", so costs take the ordinary number format; with no user
    // logged in the main window leaves this global at "*".
    EXPECT_EQ(gs_formato_costo, gs_formato_numero);
}

TEST_P(DialogoAcceso, RefusalsKeepTheDialogOpenAndTheFifthEndsTheProgram)
{
    TFPassWord d(TFPassWord::Modo::Inicio);
    d.btnAceptarClick();
    EXPECT_EQ((*mensajes)->last(), "Debe especificar el usuario");
    // A blank user is refused before the counter moves, so it does not use up one of the five
    // attempts.
    EXPECT_EQ(d.intentos(), 0);
    for (int i = 1; i <= 4; ++i) {
        escribir(d, "ANA", "MALA");
        d.btnAceptarClick();
        EXPECT_EQ((*mensajes)->last(), "Nombre de usuario o clave de acceso Inválido");
        EXPECT_EQ(d.result(), 0) << i;
    }
    EXPECT_EQ(terminaciones, 0);
    // Fifth refusal, with nothing typed again: the fields still hold the fourth attempt, and the
    // count goes from 4 to the limit.
    d.btnAceptarClick();
    EXPECT_EQ((*mensajes)->last(), "Acceso Negado ... ");
    // QDialog::Rejected is 0, which is also what a dialog not yet answered reports, so this flag
    // and the termination count are what show the refusal was final.
    EXPECT_TRUE(d.accesoNegado());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(terminaciones, 1);
    EXPECT_TRUE(gs_usr_codigo.isEmpty());
}

TEST_P(DialogoAcceso, CancellingTheLogInLeavesNoUser)
{
    // A leftover value is planted so that the empty code afterwards proves cancelling clears it.
    gs_usr_codigo = "RESTO";
    TFPassWord d(TFPassWord::Modo::Inicio);
    d.btnCancelarClick();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(gs_usr_codigo.isEmpty());
}

TEST_P(DialogoAcceso, SupervisorPromptKeepsTheSessionAndNamesWhoApproved)
{
    // A complete session is set up first, because approving as another user must leave the user,
    // company and cashier flag as they were.
    gs_usr_codigo = "ANA";
    gs_cia_codigo = "01";
    gs_loc_codigo = "01";
    gb_usr_cajero = true;
    TFPassWord d;  // supervisor prompt
    escribir(d, "JEFE", "MANDO");
    d.btnAceptarClick();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.usuarioAprobado(), "JEFE");
    // The approver's row stays in the dialog, so a caller can check a right there without making
    // that user the session's user.
    EXPECT_EQ(d.filaUsuario().str("usr_modificar_imprimir"), "S");
    EXPECT_EQ(gs_usr_codigo, "ANA");
    EXPECT_TRUE(gb_usr_cajero);
    EXPECT_EQ(gs_cia_codigo, "01");

    TFPassWord otro;
    // Cancelling the supervisor prompt keeps the current user, whereas cancelling in Modo::Inicio
    // empties it.
    otro.btnCancelarClick();
    EXPECT_EQ(gs_usr_codigo, "ANA");
    EXPECT_TRUE(otro.usuarioAprobado().isEmpty());
}

TEST_P(DialogoAcceso, AtThePointOfSaleThePasswordAloneFindsTheCashier)
{
    // Outside the point of sale a password without a user name identifies nobody, so the name
    // stays blank.
    TFPassWord fuera;
    escribir(fuera, "", "1234");
    EXPECT_TRUE(fuera.UserName->text().isEmpty());

    // The active form's name switches on the search by password, so it must be set before
    // escribir() reaches PasswordExit().
    gs_forma_activa = "FProPuntoVenta";
    TFPassWord d;
    escribir(d, "", "1234");
    EXPECT_EQ(d.UserName->text(), "BETO");
    EXPECT_TRUE(d.btnAceptar->isEnabled());
    d.btnAceptarClick();
    EXPECT_EQ(d.usuarioAprobado(), "BETO");
    // The global is emptied so that later dialogs do not take the password-only path.
    gs_forma_activa.clear();
}

// ---------------------------------------------------------------- company/location dialog

class DialogoCompania : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        prueba::sinUsuariosIniciales(c());  // these tests make their own users
        ReiniciarFiltrosDefecto();
    }
};
QUIMBO_EN_MOTORES(DialogoCompania);

TEST_P(DialogoCompania, ChoosingARowSetsTheContextAtOnceAndAccessIsChecked)
{
    prueba::crearCompania(c(), "02", "SEGUNDA");
    prueba::crearLocalidad(c(), "02", "05", "SUR");
    crearUsuario(c(), "PEDRO", 1, "X");
    // PEDRO is given a location in company "01" only, which makes the second company the refused
    // case.
    prueba::enlazarLocalidad(c(), "PEDRO", "01", "01");
    gs_usr_codigo = "PEDRO";
    fdatamodulo->SeleccionarCompania("01");

    TFSeleccionarCompania d;
    EXPECT_EQ(d.windowTitle(), "Seleccion Compania/Localidad");
    // Both companies are listed, while the locations are limited to those linked to the user: one
    // in the first company, none in the second.
    EXPECT_EQ(d.dbgCompanias->rowCount(), 2);
    EXPECT_EQ(d.dbgLocalidades->rowCount(), 1);
    // Moving the current row is enough to change the global context; OK only checks access and
    // closes.
    d.dbgCompanias->setCurrentCell(1, 0);
    EXPECT_EQ(gs_cia_codigo, "02");
    EXPECT_EQ(gs_cia_descripcion, "SEGUNDA");
    // PEDRO has no location in the second company.
    EXPECT_EQ(d.dbgLocalidades->rowCount(), 0);
    // The location must be emptied along with the change of company, or "01" from the first
    // company would be paired with company "02".
    EXPECT_TRUE(gs_loc_codigo.isEmpty());
    d.btnOKClick();
    EXPECT_EQ((*mensajes)->last(), "Usted no tiene acceso a esta Localidad. Por favor verifique. Se asigna en «Parametrización > Usuarios», pestaña «Localidad/Almacenes».");
    EXPECT_NE(d.result(), QDialog::Accepted);

    // Going back to the first company reloads its one location and makes it current again, so the
    // same dialog can now be accepted.
    d.dbgCompanias->setCurrentCell(0, 0);
    EXPECT_EQ(gs_loc_codigo, "01");
    d.btnOKClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

// ---------------------------------------------------------------- main window

// The main window with its modal dialogs answered by a script and its screen openings recorded.
class VentanaPrueba : public TFMenuPrincipal {
  public:
    // Receives each dialog and returns its result code; left empty, every dialog counts as
    // cancelled.
    std::function<int(QDialog&)> guion;
    QStringList dialogos;
    QStringList abiertas;

  protected:
    // The class name is recorded before the script runs, so dialogos keeps the order in which
    // dialogs were asked for, even those that are then rejected.
    int MostrarDialogo(QDialog& d) override
    {
        dialogos << d.metaObject()->className();
        return guion ? guion(d) : QDialog::Rejected;
    }
    void AbrirVentana(const QString& clase) override { abiertas << clase; }
    // The point of sale opens through its own method; its class name goes into the same list so
    // that the order among all openings is kept.
    void AbrirVentanaPuntoVenta() override { abiertas << "TFProPuntoVenta"; }
};

class MenuPrincipal : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        prueba::sinUsuariosIniciales(c());  // these tests make their own users
        ReiniciarFiltrosDefecto();
        // A refused or cancelled log-in must not end the test process, so termination does nothing
        // here.
        TFPassWord::setTerminarAplicacion([] {});
    }
    void TearDown() override
    {
        TFPassWord::setTerminarAplicacion({});
        ReiniciarFiltrosDefecto();
        // The closing test leaves this flag set, and with it on a later window would skip its work
        // on activation.
        gb_cerrando_aplicacion = false;
        prueba::BaseDatos::TearDown();
    }
    // Answers the log-in with the user and password.
    static std::function<int(QDialog&)> entrar(const QString& usuario, const QString& clave)
    {
        // The strings are captured by value because the script runs later, inside FormCreate().
        // Any dialog other than the log-in is rejected, so an unexpected one shows up in the test
        // instead of being accepted unnoticed.
        return [usuario, clave](QDialog& d) {
            auto* acceso = qobject_cast<TFPassWord*>(&d);
            if (!acceso) return int(QDialog::Rejected);
            acceso->UserName->setText(usuario);
            acceso->UserNameExit();
            acceso->Password->setText(clave);
            acceso->btnAceptarClick();
            return acceso->result();
        };
    }
    // findChildren() descends through the submenus, so hidden items at any depth are counted.
    // Unnamed actions are left out because rights are matched by name.
    static int ocultos(QMenuBar* barra)
    {
        int n = 0;
        for (QAction* a : barra->findChildren<QAction*>())
            if (!a->isVisible() && !NombreOpcionMenu(a).isEmpty()) ++n;
        return n;
    }
};
QUIMBO_EN_MOTORES(MenuPrincipal);

TEST_P(MenuPrincipal, WithoutUserGroupsItRunsWithNoUserAndTheWholeMenu)
{
    // Nobody has been set up with activarAcceso(), so FormCreate() asks for no log-in. The single
    // company, location and inventory type are taken without a dialog either.
    VentanaPrueba w;
    ASSERT_TRUE(w.FormCreate());
    EXPECT_TRUE(w.dialogos.isEmpty());
    EXPECT_TRUE(gs_usr_codigo.isEmpty());
    EXPECT_FALSE(gb_sesion_iniciada);
    EXPECT_EQ(gs_modulo, "ODX");
    EXPECT_EQ(gs_version, "V13.4");
    EXPECT_EQ(gs_fecha_sistema.size(), 10);
    EXPECT_EQ(gs_formato_costo, "*");
    EXPECT_GT(w.menuBar()->actions().size(), 0);
    EXPECT_EQ(ocultos(w.menuBar()), 0);
    EXPECT_EQ(w.windowTitle(), "[ PRINCIPAL ]");
    EXPECT_EQ(w.textoPanel(0), "");
    // Only the year at the end is compared, which keeps the check independent of how the date
    // before it is written.
    EXPECT_TRUE(w.textoPanel(1).endsWith(QString::number(QDate::currentDate().year())));
    EXPECT_EQ(w.textoPanel(2), "PRINCIPAL");
    EXPECT_EQ(w.textoPanel(3), "INVENTARIO GENERAL");
    EXPECT_EQ(gs_tpi_codigo, "01");
    EXPECT_FALSE(w.pnlAccesosOperaciones->isHidden());
    EXPECT_FALSE(w.pnlAccesosFinanzas->isHidden());
    // With one location and one inventory type there is nothing to switch to, so these buttons are
    // off; tests that add a second one expect them on.
    EXPECT_FALSE(w.spCiaLoc->isEnabled());
    EXPECT_FALSE(w.spTipoInv->isEnabled());
    EXPECT_FALSE(w.spBuscar->isEnabled());
    EXPECT_EQ(FMenuPrincipal, &w);
    EXPECT_NE(w.findChild<QWidget*>("gbl_Toolbar"), nullptr);
    // Shortcut buttons whose screens are not built are disabled; the panel's own are not.
    auto* clientes = w.findChild<QToolButton*>("AdvToolButton1");
    ASSERT_NE(clientes, nullptr);
    EXPECT_EQ(clientes->text(), "Clientes");
    // Compared with the registry and not with a fixed value, because registrations last for the
    // whole process and another test may already have added this screen.
    EXPECT_EQ(clientes->isEnabled(), VentanaRegistrada("TFdefClientes"));
    EXPECT_TRUE(w.findChild<QToolButton*>("btn10")->isEnabled());
    EXPECT_TRUE(w.findChild<QToolButton*>("btn26")->isEnabled());
    w.findChild<QToolButton*>("btn10")->click();
    EXPECT_TRUE(w.pnlAccesosOperaciones->isHidden());
    // The notes button only raises the alert. The screen opens when the alert itself is clicked,
    // which also hides it.
    w.findChild<QToolButton*>("btn26")->click();
    EXPECT_TRUE(w.JvDesktopAlert1->isVisible());
    EXPECT_EQ(w.JvDesktopAlert1->texto(), "VER NOTAS DEL CLIENTE");
    QTest::mouseClick(w.JvDesktopAlert1, Qt::LeftButton);
    EXPECT_FALSE(w.JvDesktopAlert1->isVisible());
    EXPECT_EQ(w.abiertas, QStringList{"TFDefNotasClientes"});
}

TEST_P(MenuPrincipal, LogInAppliesRightsPanelsAndCaption)
{
    crearUsuario(c(), "ANA", 5, "SECRETA",
                 {{"usr_accesos_operaciones", "S"}, {"usr_accesos_finanzas", "N"}});
    prueba::enlazarCompania(c(), "ANA", "01");
    prueba::enlazarLocalidad(c(), "ANA", "01", "01");
    // This is what makes FormCreate() ask for the log-in; without it the window starts with no
    // user.
    prueba::activarAcceso(c(), "01", "ANA");
    // The group reaches ANA through her number 5. Salir1 has no row on purpose: a missing row
    // hides an item just as "N" does, which is checked at the end.
    prueba::crearGrupo(c(), 1, "01", {{"Definicin1", "S"}, {"Paises1", "S"}, {"Monedas1", "N"}},
                       {5});

    VentanaPrueba w;
    w.guion = entrar("ANA", "SECRETA");
    ASSERT_TRUE(w.FormCreate());
    EXPECT_EQ(w.dialogos, QStringList{"TFPassWord"});
    EXPECT_TRUE(gb_sesion_iniciada);
    EXPECT_EQ(gs_usr_codigo, "ANA");
    EXPECT_EQ(w.textoPanel(0), "ANA");
    EXPECT_EQ(gs_lista_localidades, QStringList{"01"});
    EXPECT_FALSE(w.pnlAccesosOperaciones->isHidden());
    EXPECT_TRUE(w.pnlAccesosFinanzas->isHidden());
    QAction* paises = BuscarOpcionMenu(w.menuBar(), "Paises1");
    ASSERT_NE(paises, nullptr);
    EXPECT_TRUE(paises->isVisible());
    EXPECT_FALSE(BuscarOpcionMenu(w.menuBar(), "Monedas1")->isVisible());
    EXPECT_FALSE(BuscarOpcionMenu(w.menuBar(), "Salir1")->isVisible());
}

// A shortcut button opens only what the user's menu lets them reach: with the customers' item
// hidden by their option group (or the menu above it), the panel's "Clientes" stays disabled.
TEST_P(MenuPrincipal, ShortcutButtonsFollowTheUsersMenuRights)
{
    // The button needs a registered screen besides the menu right, otherwise it would be disabled
    // in every case. An empty child window is enough, since the test never opens it.
    if (!VentanaRegistrada("TFdefClientes"))
        RegistrarVentana("TFdefClientes", [] { return new ui::ChildWindow("TFdefClientes"); });
    crearUsuario(c(), "ANA", 5, "SECRETA", {{"usr_accesos_operaciones", "S"}});
    prueba::enlazarCompania(c(), "ANA", "01");
    prueba::enlazarLocalidad(c(), "ANA", "01", "01");
    prueba::activarAcceso(c(), "01", "ANA");
    struct Caso {
        const char* nombre;
        QList<QPair<QString, QString>> opciones;
        bool habilitado;
    };
    // In the last case Clientes1 itself says "S" but Clientes3 above it says "N": the button must
    // be off, so the check has to climb the menus and not stop at the item.
    const QList<Caso> casos{
        {"item and its menus shown", {{"ClientesySolicitudesdeCredito1", "S"}, {"Clientes3", "S"}, {"Clientes1", "S"}}, true},
        {"item hidden", {{"ClientesySolicitudesdeCredito1", "S"}, {"Clientes3", "S"}, {"Clientes1", "N"}}, false},
        {"menu above it hidden", {{"ClientesySolicitudesdeCredito1", "S"}, {"Clientes3", "N"}, {"Clientes1", "S"}}, false},
    };
    int grupo = 1;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // The previous case's group must go, or its rows would still apply to user 5. The
        // dependent tables are emptied before grupo_opciones itself.
        for (const char* t : {"grupo_opciones_usuario", "grupo_opciones_detalle", "grupo_opciones"})
            ejecutar(QString("delete from %1").arg(t));
        prueba::crearGrupo(c(), grupo++, "01", k.opciones, {5});
        // A new window for each case, because FormCreate() is where the rights reach the buttons.
        VentanaPrueba w;
        w.guion = entrar("ANA", "SECRETA");
        ASSERT_TRUE(w.FormCreate());
        auto* clientes = w.findChild<QToolButton*>("AdvToolButton1");
        ASSERT_NE(clientes, nullptr);
        EXPECT_EQ(clientes->isEnabled(), k.habilitado);
    }
}

// The shortcut panels as a new database's cashier (profile CAJERO) and its administrator see
// them once logged in: the cashier's enabled buttons are those whose screens her menu shows
// (the receipts), none that opens a screen no menu item opens (the follow-up statistics, the
// customer-notes alert); the administrator has every one.
class PanelesPerfilesIniciales : public MenuPrincipal {
  protected:
    // Calls the base set-up directly and skips MenuPrincipal's, which removes the initial users
    // and profiles this test is about. The inherited TearDown() still applies.
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();  // the users and profiles a new database starts with
        ReiniciarFiltrosDefecto();
        TFPassWord::setTerminarAplicacion([] {});
    }
};
QUIMBO_EN_MOTORES(PanelesPerfilesIniciales);

TEST_P(PanelesPerfilesIniciales, EachUserHasEnabledOnlyTheShortcutsTheirMenuShows)
{
    // The panels' screens, built (a stand-in where this program has not registered one yet).
    QStringList clases{"TFdefClientes", "TFdefsolicitudcredito", "TFProTransacciones",
                       "TFproGeneracionConduces", "TFproImprimirConduces", "TFDefNotasClientes",
                       "TFRepNotasClientes", "TFConCuentasporCobrarAvanzada",
                       "TFFacProCotizaciones", "TfReporteestadisticasseguimiento",
                       "TFProreciboscola", "TFOpeArticulos", "TFCxpRepAntiguedadSaldosCxp",
                       "TFopesuplidores", "TFProOrdenesCompras", "TFRepAntiguedadSaldos",
                       "TFProRecepcionComprasII", "TFProDesembolsosCaja",
                       "TFCxpProRegistrarTransacciones", "Tfproregistronotasdebitocredito",
                       "TFProFacturascxp", "TFProRegistroCheque",
                       "TFProRegistrarTransaccionesBancos"};
    clases << VariantesFactura() << VariantesPreFactura();
    // A button whose screen is not registered is disabled for everybody, which would hide the
    // difference between the two users' rights.
    for (const QString& clase : clases)
        if (!VentanaRegistrada(clase))
            RegistrarVentana(clase, [clase] { return new ui::ChildWindow(clase); });
    // ADMIN comes with the new database, so only the password is replaced by a known one.
    ejecutar("update usuarios set usr_password = :p where usr_codigo = 'ADMIN'",
             {{"p", prueba::hashRapido("JEFE1")}});
    crearUsuario(c(), "MARIA", 2, "CAJA1",
                 {{"usr_ind_cajero", "S"}, {"caj_codigo", "01"}, {"cia_codigo", "01"},
                  {"usr_accesos_operaciones", "S"}, {"usr_accesos_finanzas", "S"}});
    // The group has to be linked twice: here for the company by user code, and in the next insert
    // by user number. Both name group 2, the cashier's initial profile, and usuarioid 2 is the
    // number given to MARIA above.
    insertar(c(), "usuario_compania",
             {{"usr_codigo", "MARIA"}, {"cia_codigo", "01"}, {"id_grupo_opciones", 2}});
    insertar(c(), "grupo_opciones_usuario", {{"id_grupo_opciones", 2}, {"usuarioid", 2}});
    prueba::enlazarLocalidad(c(), "MARIA", "01", "01");
    prueba::activarAcceso(c(), "01", "ADMIN");
    struct Caso {
        const char* usuario;
        const char* clave;
        QStringList habilitados;  // empty: every button
    } casos[] = {{"MARIA", "CAJA1", {"btn2", "btninicial"}}, {"ADMIN", "JEFE1", {}}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.usuario);
        VentanaPrueba w;
        w.guion = entrar(k.usuario, k.clave);
        ASSERT_TRUE(w.FormCreate());
        ASSERT_EQ(gs_usr_codigo, k.usuario);
        QStringList habilitados, todos;
        for (QWidget* panel : {static_cast<QWidget*>(w.pnlAccesosOperaciones),
                               static_cast<QWidget*>(w.pnlAccesosFinanzas)})
            for (QToolButton* b : panel->findChildren<QToolButton*>()) {
                // The panels' own hide buttons open no screen and depend on no right, so they are
                // kept out of both lists.
                if (b->text() == "Ocultar") continue;
                todos << b->objectName();
                if (b->isEnabled()) habilitados << b->objectName();
            }
        // findChildren() follows the widget tree, so both lists are sorted; a case's expected
        // names must be written in that order too, as "btn2" before "btninicial".
        habilitados.sort();
        todos.sort();
        // An empty expected list stands for all the buttons, so a user with none enabled cannot be
        // described by it. Joining the names makes a failure show the whole list.
        EXPECT_EQ(habilitados.join(' ').toStdString(),
                  (k.habilitados.isEmpty() ? todos : k.habilitados).join(' ').toStdString());
    }
}

TEST_P(MenuPrincipal, CancelledLogInEndsTheProgram)
{
    crearUsuario(c(), "ANA", 5, "SECRETA");
    prueba::activarAcceso(c(), "01", "ANA");
    // No script is set, so the log-in is rejected and FormCreate() returns false, the caller's
    // sign not to go on.
    VentanaPrueba w;
    EXPECT_FALSE(w.FormCreate());
    EXPECT_EQ(w.dialogos, QStringList{"TFPassWord"});
    EXPECT_TRUE(gs_usr_codigo.isEmpty());
}

TEST_P(MenuPrincipal, CancellingTheCompanyChoiceHidesTheWholeMenu)
{
    // A second location and a second inventory type give each dialog a real choice; with one of
    // each neither would appear.
    prueba::crearLocalidad(c(), "01", "02", "NORTE");
    prueba::crearTipoInventario(c(), "01", "02", "REPUESTOS");
    VentanaPrueba w;
    // Only the company dialog is cancelled. The inventory type is still asked for afterwards, and
    // accepting it does not bring the menu back.
    w.guion = [](QDialog& d) {
        return qobject_cast<TFSeleccionarCompania*>(&d) ? int(QDialog::Rejected)
                                                        : int(QDialog::Accepted);
    };
    ASSERT_TRUE(w.FormCreate());
    EXPECT_EQ(w.dialogos, (QStringList{"TFSeleccionarCompania", "TFSeleccionarTipoInv"}));
    // Checking the bar's own entries is enough, since nothing below a hidden one can be reached.
    for (QAction* a : w.menuBar()->actions())
        EXPECT_FALSE(a->isVisible()) << NombreOpcionMenu(a).toStdString();
    EXPECT_TRUE(w.spCiaLoc->isEnabled());
    EXPECT_TRUE(w.spTipoInv->isEnabled());
    // The tool bar still closes: the exit button reaches the closing question.
    (*mensajes)->answer(false);
    w.Btn_SalirClick();
    EXPECT_EQ((*mensajes)->last(), "¿Realmente desea cerrar la aplicación?");
}

TEST_P(MenuPrincipal, DefaultCompanyGoesWithoutChoiceAndIsLiftedAfterwards)
{
    prueba::crearCompania(c(), "02", "SEGUNDA");
    prueba::crearLocalidad(c(), "02", "01", "CENTRO");
    // Two companies exist, so a choice would normally be asked for; the defaults in the user's row
    // answer it.
    crearUsuario(c(), "ANA", 5, "SECRETA", {{"cia_defecto", "02"}, {"loc_defecto", "01"}});
    prueba::enlazarLocalidad(c(), "ANA", "02", "01");
    prueba::activarAcceso(c(), "01", "ANA");

    VentanaPrueba w;
    w.guion = entrar("ANA", "SECRETA");
    ASSERT_TRUE(w.FormCreate());
    EXPECT_EQ(w.dialogos, QStringList{"TFPassWord"});
    EXPECT_EQ(gs_cia_codigo, "02");
    EXPECT_EQ(w.windowTitle(), "[ CENTRO ]");
    // The filter narrows the choice to the default company only while starting. Left active, it
    // would keep the user from changing company later.
    EXPECT_FALSE(FiltroCompaniaDefectoActivo());
    EXPECT_TRUE(w.spCiaLoc->isEnabled());  // both companies may be chosen now
}

TEST_P(MenuPrincipal, ActivationOpensLateChargesAndTheInquiryWhenDue)
{
    // A date far in the past makes the late charges due on whatever day the test runs.
    ejecutar("update companias set cia_fecha_mora = :f",
             {{"f", QDateTime(QDate(2000, 1, 1), QTime(0, 0))}});
    ejecutar("update parametros_cxc set generar_cargos_batch = 'S', tdo_recibos_cr = 'RI'"
             " where cia_codigo = '01'");
    insertar(c(), "divisiones",
             {{"cia_codigo", "01"}, {"div_codigo", "D1"}, {"div_porciento_mora", 3.0}});
    // The rate is reached through the location: its division is D1, whose 3.0 per cent must end up
    // in gr_div_porciento_mora.
    ejecutar("update localidades set div_codigo = 'D1'");
    crearUsuario(c(), "ANA", 5, "SECRETA", {{"indicador_seguimiento", "S"}});
    prueba::activarAcceso(c(), "01", "ANA");
    prueba::enlazarLocalidad(c(), "ANA", "01", "01");
    // The inquiry is due because the note is active, its follow-up date is now, and the user has
    // indicador_seguimiento "S".
    insertar(c(), "nota_cliente",
             {{"cia_codigo", "01"},
              {"clt_codigo", "C1"},
              {"ncl_codigo", 1},
              {"ncl_estado", "A"},
              {"ncl_fecha_relacion", QDateTime::currentDateTime()}});

    VentanaPrueba w;
    w.guion = entrar("ANA", "SECRETA");
    ASSERT_TRUE(w.FormCreate());
    EXPECT_TRUE(gb_generar_cargos);
    EXPECT_TRUE(gb_notas_pendientes);
    // Called by hand because the window is never shown. Late charges open first, then the inquiry.
    w.FormActivate();
    EXPECT_EQ(w.abiertas, (QStringList{"TFproGeneracionCargo", "TFConCuentasporCobrarAvanzada"}));
    EXPECT_NEAR(gr_div_porciento_mora, 3.0, 0.005);
    // Each activation brings them back while they are due.
    w.FormActivate();
    EXPECT_EQ(w.abiertas.size(), 4);

    w.abiertas.clear();
    w.btnInicialClick();
    // The receipt type comes from tdo_recibos_cr, set to "RI" above, and must be in the global by
    // the time the transactions screen opens.
    EXPECT_EQ(gs_tdo_codigo_doc, "RI");
    EXPECT_EQ(w.abiertas, QStringList{"TFProTransacciones"});
}

TEST_P(MenuPrincipal, CashierOfAPointOfSaleCompanyGetsThePointOfSale)
{
    // Both conditions are needed: the company invoices at the point of sale and the user is a
    // cashier.
    insertar(c(), "parametros_fac", {{"cia_codigo", "01"}, {"par_facturar_pvta", "S"}});
    crearUsuario(c(), "CAJA", 5, "1", {{"usr_ind_cajero", "S"}});
    prueba::activarAcceso(c(), "01", "CAJA");
    prueba::enlazarLocalidad(c(), "CAJA", "01", "01");
    VentanaPrueba w;
    w.guion = entrar("CAJA", "1");
    ASSERT_TRUE(w.FormCreate());
    w.FormActivate();
    EXPECT_EQ(w.abiertas, QStringList{"TFProPuntoVenta"});
    // With the point of sale already the active form, another activation must not open it twice,
    // so the count stays at 1.
    gs_forma_activa = "FPROPUNTOVENTA";
    w.FormActivate();
    EXPECT_EQ(w.abiertas.size(), 1);
    gs_forma_activa.clear();
}

TEST_P(MenuPrincipal, HelpKeyOpensHelpExceptForCashiers)
{
    VentanaPrueba w;
    ASSERT_TRUE(w.FormCreate());
    auto* campo = new QLineEdit(w.pnlAccesosFinanzas);
    w.show();
    // Without an active window Qt gives no widget the focus, and both the F1 key and the lookup
    // depend on it.
    QApplication::setActiveWindow(&w);
    campo->setFocus();
    // Some platforms never grant the focus; the test is then skipped, as a failure would say
    // nothing about the window.
    if (QApplication::focusWidget() != campo) GTEST_SKIP() << "no focus on this platform";
    QTest::keyClick(campo, Qt::Key_F1);
    EXPECT_EQ(w.abiertas, QStringList{"TFAyuda"});
    gb_usr_cajero = true;
    QTest::keyClick(campo, Qt::Key_F1);
    EXPECT_EQ(w.abiertas, QStringList{"TFAyuda"});
    // The lookup button asks the lookup installed by its module, for the focused control.
    QWidget* consultado = nullptr;
    // The lookup is a static hook, and this one refers to a local variable, so it must be removed
    // before the test returns.
    TFMenuPrincipal::setConsulta([&consultado](QWidget* w2) { consultado = w2; });
    w.spBuscarClick();
    EXPECT_EQ(consultado, campo);
    TFMenuPrincipal::setConsulta({});
}

TEST_P(MenuPrincipal, CaptionsFollowTheCompanyType)
{
    ejecutar("update companias set cia_tipo_empresa = 'FERRETERIA'");
    // The company type is read when the company is selected, so selecting it again after the
    // update brings the new value into the globals before the window is built.
    fdatamodulo->SeleccionarCompania("01");
    VentanaPrueba w;
    ASSERT_TRUE(w.FormCreate());
    EXPECT_EQ(w.findChild<QToolButton*>("btn6")->text(), "Retiros");
    EXPECT_EQ(w.findChild<QToolButton*>("btn7")->text(), "Impr. Retiros");
    QAction* conduces = BuscarOpcionMenu(w.menuBar(), "Conduces1");
    ASSERT_NE(conduces, nullptr);
    EXPECT_EQ(conduces->text(), "Retiro de Mercancía");

    // This time the global is changed on a living window, so the captions have to be recomputed by
    // an explicit call.
    gs_cia_tipo_empresa = "TORVENLA";
    w.CambiaLabelTipoEmpresa();
    EXPECT_EQ(w.findChild<QToolButton*>("btninicial")->text(), "Prepago");
    EXPECT_TRUE(w.findChild<QToolButton*>("btn6")->isHidden());
    EXPECT_TRUE(w.findChild<QToolButton*>("btn7")->isHidden());
}

TEST_P(MenuPrincipal, ClosingAsksFirstAndNoKeepsTheWindow)
{
    VentanaPrueba w;
    ASSERT_TRUE(w.FormCreate());
    w.show();
    (*mensajes)->answer(false);
    // close() returns false when the close event is refused, so answering no must leave both the
    // window and the closing flag untouched.
    EXPECT_FALSE(w.close());
    EXPECT_EQ((*mensajes)->last(), "¿Realmente desea cerrar la aplicación?");
    EXPECT_FALSE(gb_cerrando_aplicacion);
    EXPECT_TRUE(w.isVisible());

    (*mensajes)->answer(true);
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(gb_cerrando_aplicacion);
    // Accepting also closes the main database connection, which is why later activations must stop
    // early.
    EXPECT_FALSE(fdatamodulo->principal().isOpen());
    // Once closing, activations do no database work.
    const size_t mostrados = (*mensajes)->log().size();
    w.FormActivate();
    // The message count is compared because work on the closed connection would surface as a new
    // error message.
    EXPECT_EQ((*mensajes)->log().size(), mostrados);
}

TEST_P(MenuPrincipal, AMissingBackgroundPictureIsReportedOnce)
{
    VentanaPrueba w;
    ASSERT_TRUE(w.FormCreate());
    // The file is never created, so loading the background is bound to fail.
    gs_loc_template = ruta() + "no_existe.jpg";
    w.FormActivate();
    w.FormActivate();  // closing the message activates the window again
    // The failure has to be remembered: dismissing the message activates the window again, and
    // without that memory message and activation would follow each other endlessly.
    EXPECT_EQ((*mensajes)->texts().filter("no_existe.jpg").size(), 1);
}

}  // namespace
