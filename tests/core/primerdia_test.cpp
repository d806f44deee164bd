// A new database's first day: what its starting data carries for the first sale, the screens the
// refusals of a missing master name, and the log-in a shop turns on from the users screen.
#include <gtest/gtest.h>

#include <QCheckBox>

#include "core/context/globals.h"
#include "core/context/seguridad.h"
#include "core/menu/menu.h"
#include "core/screens/udefusuarios.h"
#include "core/usuarios_reglas.h"
#include "pantallas_prueba.h"
#include "platform/db/query.h"
#include "support/fixture.h"
#include "support/rechazo.h"
#include "usuarios_prueba.h"

namespace {

class PrimerDia : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        if (HasFatalFailure()) return;
        gs_modulo = kModuloAplicacion;
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo.clear();
        gb_sesion_iniciada = false;
    }
    void TearDown() override
    {
        gb_sesion_iniciada = false;
        gs_usr_codigo.clear();
        prueba::BaseDatos::TearDown();
    }
    // The refusal of turning the log-in on with the user, empty when it is turned on.
    QString activar(const QString& usr)
    {
        return prueba::rechazo([&] { ActivarAccesoSistema(c(), "01", "01", usr); });
    }
};
QUIMBO_EN_MOTORES(PrimerDia);

TEST(RutaMenu, NamesTheScreenFromTheMenuBarDown)
{
    const QPair<const char*, const char*> casos[] = {
        {"TFSeguridad", "Parametrización > Usuarios"},
        {"TFopeLineas", "Inventario y Compras > Inventario > Definición > Lineas y Sub Lineas"},
        {"TFdefTiposClientes", "Clientes y Solicitudes de Credito > Clientes > Tipos de Clientes"},
        {"TFProAbrircaja", "Caja > Procesos > Apertura de Caja"},
        {"TFProPuntoVenta", "Facturación > Procesos > Punto Venta"},
        {"NoHayTal", ""},
    };
    for (const auto& [clase, ruta] : casos) EXPECT_EQ(menu::Ruta(clase), QString(ruta)) << clase;
    EXPECT_EQ(menu::ConPantalla("Debe especificar un Concepto DC", "TFdefConceptosDebitosCreditos"),
              "Debe especificar un Concepto DC. Se define en «Parametrización > Conceptos de "
              "Créditos y Débitos».");
    EXPECT_EQ(menu::ConPantalla("Falta.", "NoHayTal"), "Falta.");
}

// What the first sale reads and no shop sets otherwise is there: a customer type and status, a
// line and sub-line, the adjustments' concept, the receipts' type, the sales types booking
// nothing, the two profiles and the administrator with its rows.
TEST_P(PrimerDia, StartingDataCarriesWhatTheFirstSaleReads)
{
    const QPair<const char*, const char*> filas[] = {
        {"tipos_clientes", "tcl_codigo = '01' and tcl_estado = 'A'"},
        {"status_clientes", "stc_codigo = '01' and stc_condicion = 'Activo'"},
        {"lineas", "lin_codigo = '01'"},
        {"sublineas", "lin_codigo = '01' and sbl_codigo = '01'"},
        {"conceptos_debitos_creditos", "cdc_codigo = '01' and cdc_estado = 'A'"},
        {"parametros_cxc", "tdo_ri = 'RI' and cargo_base_ultimo_pago = 'N' and par_cargos_auto = 'N'"},
        {"grupo_opciones", "id_grupo_opciones = 1 and descripcion = 'ADMINISTRADOR' and modulo = 'ODX'"},
        {"grupo_opciones", "id_grupo_opciones = 2 and descripcion = 'CAJERO' and cia_codigo = '01'"},
        {"usuarios", "usr_codigo = 'ADMIN' and usr_ind_administrador = 'S' and usr_estado = 'A'"
                     " and usr_password is null"},
        {"usuario_compania", "usr_codigo = 'ADMIN' and cia_codigo = '01' and id_grupo_opciones = 1"},
        {"grupo_opciones_usuario", "id_grupo_opciones = 1 and usuarioid = 1"},
        {"usuarios_localidades", "usr_codigo = 'ADMIN' and loc_codigo = '01'"},
        {"usuarios_almacenes", "usr_codigo = 'ADMIN' and alm_codigo = '01'"},
    };
    for (const auto& [tabla, condicion] : filas)
        EXPECT_EQ(contar(tabla, condicion), 1) << tabla << ": " << condicion;
    // The sales types show "Ninguno" under "Exportar A".
    EXPECT_EQ(contar("tipos_documentos", "tdo_codigo in ('FC', 'FR', 'TK', 'DVE', 'DV', 'COT', 'PED')"
                                         " and tdo_ediario_banco = 'N'"),
              7);
    // Nobody logs in until the shop turns it on.
    EXPECT_FALSE(AccesoSistemaActivo(c(), "01"));

    // The administrator sees every entry of the menu; a cashier the desk's and nothing of the
    // parameters.
    const qint64 entradas = static_cast<qint64>(OpcionesMenuPrograma().size());
    EXPECT_EQ(contar("grupo_opciones_detalle", "id_grupo_opciones = 1 and opcion_visible = 'S'"), entradas);
    EXPECT_EQ(contar("grupo_opciones_detalle", "id_grupo_opciones = 2"), entradas);
    const QSet<QString> cajero = OpcionesVisiblesPerfil(c(), 2);
    for (const char* o : {"Procesos1", "Procesos3", "mniPuntoVenta1", "Caja1", "Procesos5",
                          "AperturadeCaja1", "CierredeCaja1", "Transacciones2", "Reportes8",
                          "CuadredeCaja1", "mniCambiarConstrasea1", "Salir1"})
        EXPECT_TRUE(cajero.contains(o)) << o;
    for (const char* o : {"Definicin1", "Seguridad1", "Facturas1", "Cajas1", "Financieros1"})
        EXPECT_FALSE(cajero.contains(o)) << o;
}

// The log-in is turned on only with a user who can enter and reach the users screen again, and
// each refusal names the tab where what is missing is set.
TEST_P(PrimerDia, LogInTurnsOnOnlyWithAnAdministratorWhoCanEnter)
{
    prueba::crearUsuario(c(), "ROSA", 5, "CLAVE", {{"usr_ind_administrador", "N"}});
    prueba::crearUsuario(c(), "JUAN", 6, "CLAVE",
                         {{"usr_ind_administrador", "S"}, {"usr_estado", "I"}});
    prueba::crearUsuario(c(), "LUIS", 7, "CLAVE", {{"usr_ind_administrador", "S"}});
    prueba::insertar(c(), "usuario_compania",
                     {{"usr_codigo", "LUIS"}, {"cia_codigo", "01"}, {"id_grupo_opciones", 2}});
    prueba::insertar(c(), "grupo_opciones_usuario", {{"id_grupo_opciones", 2}, {"usuarioid", 7}});
    prueba::insertar(c(), "usuarios_localidades",
                     {{"usr_codigo", "LUIS"}, {"cia_codigo", "01"}, {"loc_codigo", "01"}});
    struct Caso {
        const char* usuario;
        const char* rechazo;
    };
    const Caso casos[] = {
        {"", "STOP!!! Seleccione el usuario administrador que entrará primero."},
        {"ROSA",
         "STOP!!! El acceso se activa con un usuario administrador: marque «Permiso de "
         "Administrador» de ROSA en «Parametrización > Usuarios», pestaña «Datos por Defecto»."},
        {"JUAN",
         "STOP!!! El usuario JUAN está inactivo: actívelo en «Parametrización > Usuarios», pestaña "
         "«Usuarios»."},
        // The starting administrator has no password yet.
        {"ADMIN",
         "STOP!!! El usuario ADMIN no tiene contraseña: márquele «Cambiar Password» y escríbala "
         "dos veces en «Parametrización > Usuarios», pestaña «Usuarios»."},
        // A cashier's profile would hide the users screen from the one who must turn it off.
        {"LUIS",
         "STOP!!! El perfil de LUIS en la compañía 01 no muestra «Parametrización > Usuarios»: "
         "asígnele un perfil que la muestre en «Parametrización > Usuarios», pestaña «Compañía(s)» "
         "(los perfiles se definen en «Parametrización > Perfiles de Usuarios»)."},
    };
    for (const Caso& k : casos) {
        EXPECT_EQ(activar(k.usuario), QString(k.rechazo)) << k.usuario;
        EXPECT_FALSE(AccesoSistemaActivo(c(), "01")) << k.usuario;
    }
    // Given a password, the starting administrator turns it on; without its location it could
    // not have.
    GuardarClavesUsuario(c(), "ADMIN", {prueba::hashRapido("SECRETA"), QString()});
    ejecutar("delete from usuarios_localidades where usr_codigo = 'ADMIN'");
    EXPECT_EQ(activar("ADMIN"),
              "STOP!!! El usuario ADMIN no tiene acceso a la localidad 01: agréguela en "
              "«Parametrización > Usuarios», pestaña «Localidad/Almacenes».");
    prueba::insertar(c(), "usuarios_localidades",
                     {{"usr_codigo", "ADMIN"}, {"cia_codigo", "01"}, {"loc_codigo", "01"}});
    EXPECT_EQ(activar("admin"), QString());
    EXPECT_TRUE(AccesoSistemaActivo(c(), "01"));
    EXPECT_TRUE(RequiereAcceso(c(), kModuloAplicacion, "01"));
    EXPECT_EQ(contar("usuarios_grupo", "usr_codigo = 'ADMIN' and gru_codigo = 'ADMIN'"), 1);
    // Turned on twice it stays one row.
    EXPECT_EQ(activar("ADMIN"), QString());
    EXPECT_EQ(contar("usuarios_grupo"), 1);
    // Once in force, a user who is no administrator turns it neither off nor on.
    gb_sesion_iniciada = true;
    gs_usr_codigo = "ROSA";
    EXPECT_EQ(prueba::rechazo([&] { DesactivarAccesoSistema(c(), "01"); }), kMensajeSoloAdministrador);
    EXPECT_EQ(activar("ADMIN"), kMensajeSoloAdministrador);
    EXPECT_TRUE(AccesoSistemaActivo(c(), "01"));
    // The administrator turns it off: the program starts without asking.
    gs_usr_codigo = "ADMIN";
    DesactivarAccesoSistema(c(), "01");
    EXPECT_FALSE(RequiereAcceso(c(), kModuloAplicacion, "01"));
}

// The users screen turns it on and off with its box, asking first and logging what it did.
TEST_P(PrimerDia, UsersScreenBoxTurnsTheLogInOnAndOff)
{
    GuardarClavesUsuario(c(), "ADMIN", {prueba::hashRapido("SECRETA"), QString()});
    ui::ScopedRecorder mensajes;
    auto& w = prueba::abrir<TFSeguridad>();
    ASSERT_TRUE(w.chkAccesoSistema);
    EXPECT_FALSE(w.chkAccesoSistema->isChecked());
    ASSERT_TRUE(w.qryUsuarios->count() >= 1);
    for (int i = 0; i < w.qryUsuarios->count(); ++i)
        if (w.qryUsuarios->valueAt(i, "usr_codigo").toString() == "ADMIN") w.qryUsuarios->moveTo(i);
    ASSERT_EQ(w.qryUsuarios->str("usr_codigo"), "ADMIN");

    // A No leaves it off.
    mensajes->answer(false);
    w.chkAccesoSistema->click();
    EXPECT_FALSE(w.chkAccesoSistema->isChecked());
    EXPECT_FALSE(AccesoSistemaActivo(c(), "01"));

    mensajes->answer(true);
    w.chkAccesoSistema->click();
    EXPECT_TRUE(w.chkAccesoSistema->isChecked()) << mensajes->last().toStdString();
    EXPECT_TRUE(AccesoSistemaActivo(c(), "01"));
    EXPECT_EQ(mensajes->last(), "Acceso activado: al iniciar, el programa pedirá usuario y "
                                "contraseña en la compañía 01.");
    EXPECT_EQ(contar("proceso_ejecutado",
                     "comentario like '%acceso al sistema activado en la compañía 01%'"),
              1);

    mensajes->answer(true);
    w.chkAccesoSistema->click();
    EXPECT_FALSE(w.chkAccesoSistema->isChecked());
    EXPECT_FALSE(AccesoSistemaActivo(c(), "01"));
    prueba::cerrar(w);
}

}  // namespace
