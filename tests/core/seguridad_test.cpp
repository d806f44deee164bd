/*
 * Exercises password hashing, log-in refusals, the company, location and inventory type a session
 * starts with, the menu options of a user's groups, and the values loaded for activation. The
 * database tests write rows through c(), call the function under test and compare its result,
 * often together with the gs_, gb_ and gr_ globals it fills. Those globals outlive a single call,
 * so several tests first give them a known or opposite value, and rows must be in place before the
 * function that reads them runs. The last two tests work without a database fixture.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "core/context/configuracion.h"
#include "core/context/globals.h"
#include "core/menu/menuprincipal_reglas.h"
#include "core/context/seguridad.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "usuarios_prueba.h"

namespace {

using prueba::crearUsuario;
using prueba::insertar;

// ---------------------------------------------------------------- password hashes

TEST(ClavesUsuario, StoredAsSaltedSlowHashThatOnlyTheSamePasswordMatches)
{
    // The same password is hashed twice so the results can be compared. A fresh salt makes them
    // differ, so equal passwords cannot be found by comparing stored text: each stored hash has to
    // go through VerificarClave.
    const QString h1 = GenerarHashClave("CLAVE1");
    const QString h2 = GenerarHashClave("CLAVE1");
    // The argon2 text form carries its cost settings and salt after this prefix, which is why
    // VerificarClave needs nothing but the typed password and the stored text.
    EXPECT_TRUE(h1.startsWith("$argon2id$")) << h1.toStdString();
    EXPECT_LE(h1.size(), 128);  // usr_password is varchar(128)
    EXPECT_NE(h1, h2);          // salted
    EXPECT_FALSE(h1.contains("CLAVE1"));
    EXPECT_TRUE(VerificarClave("CLAVE1", h1));
    EXPECT_TRUE(VerificarClave("CLAVE1", h2));
    EXPECT_FALSE(VerificarClave("clave1", h1));
    EXPECT_FALSE(VerificarClave("CLAVE2", h1));
    // Nothing but a hash ever matches: no empty password, no readable or scrambled value.
    EXPECT_FALSE(VerificarClave("", ""));
    EXPECT_FALSE(VerificarClave("CLAVE1", "CLAVE1"));
    EXPECT_FALSE(VerificarClave("CLAVE1", EncriptarTexto("CLAVE1")));
    // This value is longer than the 128 characters of the column and has no hash structure. The
    // expected answer is a plain false, the same as for a wrong password.
    EXPECT_FALSE(VerificarClave("CLAVE1", QString(300, 'x')));
}

// ---------------------------------------------------------------- log-in

class Acceso : public prueba::BaseDatos {
  protected:
    // The base set-up goes first because the next step already works through c(). Removing the
    // initial users matters most to UsuariosConClave, which is compared with a complete list: one
    // more active user with the same password would change it.
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        prueba::sinUsuariosIniciales(c());  // these tests make their own users
    }
};
QUIMBO_EN_MOTORES(Acceso);

TEST_P(Acceso, RefusalTableCountsAttemptsAndDeniesTheFifth)
{
    crearUsuario(c(), "ANA", 1, "SECRETA");
    crearUsuario(c(), "INA", 2, "SECRETA", {{"usr_estado", "I"}});
    const QString invalido = "Nombre de usuario o clave de acceso Inválido";
    using E = ValidadorAcceso::Estado;
    // One log-in attempt with all that is expected after it. The field intentos is the running
    // total of the validator, not a count for that user, so moving or removing a row shifts the
    // totals of the rows below.
    struct Paso {
        const char* usuario;
        const char* clave;
        E estado;
        QString mensaje;
        int intentos;
        bool noEncontrado;
    };
    // The count climbs across different users: NADIE makes it 1, ANA 2, INA 3, then ANA 4 and 5.
    // An attempt without a user name is turned away before it is counted, so the total stays at 0.
    // The wrong password that brings it to 5 gives Negado where the earlier ones gave Rechazado.
    const Paso pasos[] = {
        {"", "SECRETA", E::Rechazado, "Debe especificar el usuario", 0, false},
        {"  ", "SECRETA", E::Rechazado, "Debe especificar el usuario", 0, false},
        {"NADIE", "SECRETA", E::Rechazado, invalido, 1, true},
        {"ANA", "MALA", E::Rechazado, invalido, 2, false},
        // The right password of an inactive user: refused as inactive, and it still counts.
        {"INA", "SECRETA", E::Rechazado,
         "Error... Este usuario ha sido inactivado, consulte con el administrador", 3, false},
        {"ANA", "secreta", E::Rechazado, invalido, 4, false},
        {"ANA", "OTRA", E::Negado, "Acceso Negado ... ", 5, false},
    };
    // One validator serves the whole table because it holds the attempt count. Built inside the
    // loop it would start from 0 at each row and the last one would never reach Negado.
    ValidadorAcceso v(c());
    for (const Paso& p : pasos) {
        (*mensajes)->clear();
        const auto r = v.Aceptar(p.usuario, p.clave);
        EXPECT_EQ(r.estado, p.estado) << p.usuario << "/" << p.clave;
        EXPECT_EQ(r.mensaje, p.mensaje) << p.usuario;
        EXPECT_EQ(v.intentos(), p.intentos) << p.usuario;
        // The message list is emptied at the top of each pass, so this sees just what the current
        // step raised. The reply in r.mensaje is the same for an unknown user as for a wrong
        // password; the separate notice is what tells NADIE apart.
        EXPECT_EQ((*mensajes)->contains("Usuario no encontrado."), p.noEncontrado) << p.usuario;
        // A refusal carries an empty row, even for INA, whose password was right. Callers can read
        // user fields only after Aceptado.
        EXPECT_TRUE(r.usuario.isEmpty());
    }
    EXPECT_TRUE(gs_usr_codigo.isEmpty());  // checking never logs anybody in
}

TEST_P(Acceso, RightPasswordIsAcceptedEvenAtTheFifthAttempt)
{
    crearUsuario(c(), "ANA", 1, "SECRETA", {{"usr_modificar_imprimir", "S"}});
    ValidadorAcceso v(c());
    // Four failures bring the count to 4, so the next call is the fifth. A wrong password there is
    // denied, as the table test shows, yet the right one is accepted: the password is judged
    // before the limit is applied.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(v.Aceptar("ANA", "MALA").estado, ValidadorAcceso::Estado::Rechazado);
    const auto r = v.Aceptar("ANA", "SECRETA");
    // ASSERT rather than EXPECT, because the lines below read fields of r.usuario, which has none
    // unless the attempt was accepted.
    ASSERT_EQ(r.estado, ValidadorAcceso::Estado::Aceptado);
    EXPECT_EQ(r.usuario.str("usr_codigo"), "ANA");
    EXPECT_EQ(r.usuario.str("usr_modificar_imprimir"), "S");
    EXPECT_TRUE(v.UsuarioExiste("ANA"));
    // User codes match by exact case, and this must hold also on a database whose default text
    // comparison ignores case.
    EXPECT_FALSE(v.UsuarioExiste("ana"));
}

TEST_P(Acceso, LogInIsAskedOnlyWhereTheModuleHasGroupsForTheCompany)
{
    EXPECT_FALSE(RequiereAcceso(c(), "ODX", "01"));
    insertar(c(), "usuarios_grupo",
             {{"cia_codigo", "01"}, {"mod_codigo", "FAC"}, {"usr_codigo", "ANA"}});
    insertar(c(), "usuarios_grupo",
             {{"cia_codigo", "02"}, {"mod_codigo", "ODX"}, {"usr_codigo", "ANA"}});
    // Still false with two rows present: FAC/01 matches only the company and ODX/02 only the
    // module. Both must match in the same usuarios_grupo row, as they do for ODX/02 in the next
    // check.
    EXPECT_FALSE(RequiereAcceso(c(), "ODX", "01"));
    EXPECT_TRUE(RequiereAcceso(c(), "ODX", "02"));
}

TEST_P(Acceso, PasswordAloneFindsEveryActiveUserWithIt)
{
    prueba::identificacionRapida(c());
    crearUsuario(c(), "ANA", 1, "1234", {{"usr_estado", "I"}});
    crearUsuario(c(), "CARLA", 2, "1234");
    crearUsuario(c(), "BETO", 3, "1234");
    crearUsuario(c(), "DIEGO", 4, "999");
    // Several people may share a password, so the answer is a list. ANA has 1234 too but is
    // inactive and drops out. CARLA was created before BETO, yet BETO comes first: the order is by
    // user code, not by creation.
    EXPECT_EQ(UsuariosConClave(c(), "1234"), (QStringList{"BETO", "CARLA"}));
    EXPECT_EQ(UsuariosConClave(c(), "999"), (QStringList{"DIEGO"}));
    EXPECT_EQ(UsuariosConClave(c(), "0"), QStringList());
    EXPECT_EQ(UsuariosConClave(c(), ""), QStringList());
}

// ---------------------------------------------------------------- the session's user group

class Sesion : public prueba::BaseDatos {
  protected:
    // Completes a grid of two companies with locations 01 and 02 each, and two inventory types.
    // Company 01 and its first location and type are not created here; the tests count on the base
    // set-up for them. The default filters are reset as well, so that a restriction left by an
    // earlier log-in cannot narrow the lists offered here.
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        prueba::sinUsuariosIniciales(c());  // these tests make their own users
        ReiniciarFiltrosDefecto();
        prueba::crearCompania(c(), "02", "SEGUNDA");
        prueba::crearLocalidad(c(), "01", "02", "NORTE");
        prueba::crearLocalidad(c(), "02", "01", "CENTRO");
        prueba::crearLocalidad(c(), "02", "02", "ESTE");
        prueba::crearTipoInventario(c(), "01", "02", "REPUESTOS");
        prueba::crearTipoInventario(c(), "02", "01", "GENERAL DOS");
    }
    // The filters set by a log-in live outside the fixture object and would survive it. Left in
    // place, a default company of 01 would hide company 02 from a later test.
    void TearDown() override
    {
        ReiniciarFiltrosDefecto();
        prueba::BaseDatos::TearDown();
    }
    // Reduces rows to one column and keeps their order, so comparing the result with a QStringList
    // checks the sorting as well as the content.
    static QStringList codigos(const QList<db::Row>& filas, const QString& columna)
    {
        QStringList out;
        for (const db::Row& r : filas) out << r.str(columna);
        return out;
    }
};
QUIMBO_EN_MOTORES(Sesion);

TEST_P(Sesion, WithoutDefaultsTheUsersFirstCompanyAndLocationAreTaken)
{
    // The S and N values of these columns come back as booleans in the globals, except
    // usr_ver_costo, which decides the mask for costs: S gives a normal number format, N gives an
    // asterisk.
    crearUsuario(c(), "PEDRO", 1, "X",
                 {{"usr_ind_administrador", "S"},
                  {"usr_ind_cajero", "N"},
                  {"indicador_seguimiento", "S"},
                  {"usr_ver_costo", "S"}});
    prueba::enlazarCompania(c(), "PEDRO", "02");
    // Location 02 is linked before 01, yet 01 becomes the working location and heads the list. The
    // first one is therefore the lowest code, not the earliest link.
    prueba::enlazarLocalidad(c(), "PEDRO", "02", "02");
    prueba::enlazarLocalidad(c(), "PEDRO", "02", "01");
    // The globals checked below are filled by this one call, so the user's row and links have to
    // be stored before it.
    IniciarSesionUsuario(LeerUsuario(c(), "PEDRO"));

    EXPECT_EQ(gs_usr_codigo, "PEDRO");
    EXPECT_TRUE(gb_usr_administrador);
    EXPECT_FALSE(gb_usr_cajero);
    EXPECT_TRUE(gb_indicador_seguimiento);
    EXPECT_EQ(gs_formato_costo, "#,0.00");
    // Company 01 exists too, but PEDRO is linked only to 02, so the filter holds 02 alone and the
    // session starts there.
    EXPECT_EQ(gs_filtro_companias, QStringList{"02"});
    EXPECT_EQ(gs_cia_codigo, "02");
    EXPECT_EQ(gs_loc_codigo, "01");
    EXPECT_EQ(gs_loc_descripcion, "CENTRO");
    EXPECT_EQ(gs_lista_localidades, (QStringList{"01", "02"}));
    EXPECT_EQ(codigos(CompaniasOfrecidas(), "cia_codigo"), QStringList{"02"});
    EXPECT_EQ(codigos(LocalidadesOfrecidas(), "loc_codigo"), (QStringList{"01", "02"}));
}

// The locations a user may work with: his own in the company; with nobody logged in (log-in
// off) every location of the company, so screens scoped by them are never empty.
TEST_P(Sesion, TheUsersLocationsAreHisOwnOrEveryLocationWithoutAUser)
{
    crearUsuario(c(), "PEDRO", 1, "X");
    prueba::enlazarLocalidad(c(), "PEDRO", "02", "02");
    // A user made of spaces counts as nobody logged in and gets both locations. Once a real user
    // is given, a missing link means no access: PEDRO is linked to 02/02 only, so company 01 gives
    // him an empty list, not the full one.
    const struct {
        const char* cia;
        const char* usr;
        QStringList esperadas;
    } casos[] = {
        {"01", "", {"01", "02"}},
        {"02", "  ", {"01", "02"}},
        {"02", "PEDRO", {"02"}},
        {"01", "PEDRO", {}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(QString("%1/%2").arg(k.cia, k.usr).toStdString());
        EXPECT_EQ(codigos(LocalidadesUsuario(c(), k.cia, k.usr), "loc_codigo"), k.esperadas);
        // The same answer by the second route, which stores it in a global. The list must be
        // replaced, not added to: the third case leaves 02 there and the fourth expects nothing.
        CargarFiltroLocalidadesUsuario(k.cia, k.usr);
        EXPECT_EQ(gs_lista_localidades, k.esperadas);
    }
}

TEST_P(Sesion, DefaultsRestrictTheFirstChoiceUntilLifted)
{
    crearUsuario(c(), "PEDRO", 1, "X",
                 {{"cia_defecto", "01"},
                  {"loc_defecto", "02"},
                  {"tpi_defecto", "02"},
                  {"usr_ver_costo", "N"},
                  {"usr_ind_cajero", "S"}});
    prueba::enlazarCompania(c(), "PEDRO", "01");
    prueba::enlazarCompania(c(), "PEDRO", "02");
    prueba::enlazarLocalidad(c(), "PEDRO", "01", "01");
    prueba::enlazarLocalidad(c(), "PEDRO", "01", "02");
    prueba::enlazarLocalidad(c(), "PEDRO", "02", "01");
    // A normal number mask is set beforehand, so the asterisk expected for gs_formato_costo cannot
    // be mistaken for it.
    gs_formato_numero = "#,0.00";
    IniciarSesionUsuario(LeerUsuario(c(), "PEDRO"));

    EXPECT_TRUE(gb_usr_cajero);
    EXPECT_EQ(gs_formato_costo, "*");
    EXPECT_EQ(gs_cia_codigo, "01");
    EXPECT_EQ(codigos(CompaniasOfrecidas(), "cia_codigo"), QStringList{"01"});
    // Both locations of company 01 are linked, so without loc_defecto the lowest code, 01, would
    // be taken. The default picks 02 and also cuts the offer to that one entry.
    EXPECT_EQ(gs_loc_codigo, "02");
    EXPECT_EQ(codigos(LocalidadesOfrecidas(), "loc_codigo"), QStringList{"02"});
    EXPECT_EQ(gs_tpi_codigo, "02");
    EXPECT_EQ(codigos(TiposInventarioOfrecidos(), "tpi_codigo"), QStringList{"02"});
    // The default narrows what is offered first, not what the user may work with: this list keeps
    // both of his locations in the company.
    EXPECT_EQ(gs_lista_localidades, (QStringList{"01", "02"}));

    // Lifting the defaults widens both offers from one entry to two, with no second log-in in
    // between.
    QuitarFiltroCompaniaDefecto();
    QuitarFiltroTipoInventarioDefecto();
    EXPECT_EQ(codigos(CompaniasOfrecidas(), "cia_codigo"), (QStringList{"01", "02"}));
    EXPECT_EQ(codigos(TiposInventarioOfrecidos(), "tpi_codigo"), (QStringList{"01", "02"}));
    // The working context stays where the first choice left it.
    EXPECT_EQ(gs_cia_codigo, "01");
    EXPECT_EQ(gs_tpi_codigo, "02");
}

TEST_P(Sesion, DefaultLocationWithoutDefaultCompanyFiltersByCodeAlone)
{
    // The code 02 exists in both companies, so it does not identify a location by itself. The
    // company is settled first, as the lowest code 01, and the default then selects 02 within it.
    crearUsuario(c(), "PEDRO", 1, "X", {{"loc_defecto", "02"}});
    prueba::enlazarLocalidad(c(), "PEDRO", "01", "01");
    prueba::enlazarLocalidad(c(), "PEDRO", "01", "02");
    prueba::enlazarLocalidad(c(), "PEDRO", "02", "01");
    prueba::enlazarLocalidad(c(), "PEDRO", "02", "02");
    IniciarSesionUsuario(LeerUsuario(c(), "PEDRO"));

    EXPECT_TRUE(gs_filtro_companias.isEmpty());  // no company links: every company
    EXPECT_EQ(codigos(CompaniasOfrecidas(), "cia_codigo"), (QStringList{"01", "02"}));
    EXPECT_EQ(gs_cia_codigo, "01");
    EXPECT_EQ(gs_loc_codigo, "02");
    EXPECT_EQ(codigos(LocalidadesOfrecidas(), "loc_codigo"), QStringList{"02"});

    // Choosing another company offers that company's locations.
    ElegirCompania("02");
    EXPECT_EQ(gs_cia_codigo, "02");
    // The default location 02 narrowed the offer to one entry before; after an explicit choice of
    // company it no longer does.
    EXPECT_EQ(codigos(LocalidadesOfrecidas(), "loc_codigo"), (QStringList{"01", "02"}));
    ElegirLocalidad("02");
    // Location 02 is NORTE in company 01 and ESTE in company 02, so the description shows that the
    // newly chosen company was used for the lookup.
    EXPECT_EQ(gs_loc_descripcion, "ESTE");
    EXPECT_TRUE(TieneAccesoLocalidad(c(), "02", "PEDRO", "02"));
    EXPECT_FALSE(TieneAccesoLocalidad(c(), "02", "PEDRO", "03"));
}

TEST_P(Sesion, ExternalCodesOfTheLocation)
{
    // A null pointer in the first three fields stands for a NULL column, which differs from a text
    // of blanks. The esperado fields and tresD are what the globals must hold after loading.
    struct Caso {
        const char* cia_ext;
        const char* loc_ext;
        const char* clt_ext;
        const char* esperadoCia;
        const char* esperadoLoc;
        const char* esperadoClt;
        bool tresD;
    };
    // NULL and blanks are treated alike: the third case has a location code of two spaces and
    // falls back to 01, while its company code 05 is kept. The flag tresD stays on just in the two
    // cases that have an external customer code.
    const Caso casos[] = {
        {"05", "07", "C-1", "05", "07", "C-1", true},
        {nullptr, nullptr, nullptr, "01", "01", "", false},
        {"05", "  ", nullptr, "05", "01", "", false},
        {" ", "07", "C-2", "01", "07", "C-2", true},
    };
    for (const Caso& k : casos) {
        ejecutar(
            "update localidades set cia_codigo_externa = :c, loc_codigo_externa = :l,"
            " clt_codigo_externo = :t where cia_codigo = '01' and loc_codigo = '01'",
            {{"c", k.cia_ext ? QVariant(k.cia_ext) : QVariant()},
             {"l", k.loc_ext ? QVariant(k.loc_ext) : QVariant()},
             {"t", k.clt_ext ? QVariant(k.clt_ext) : QVariant()}});
        // The current company and location supply the fallback for missing external codes, so they
        // are set before the load.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        // The flag is turned on before each load, so a false afterwards shows that the load itself
        // switched it off.
        gb_ind_tres_d = true;
        CargarCodigosExternos("01");
        EXPECT_EQ(gs_cia_codigo_externa, k.esperadoCia) << k.esperadoCia;
        EXPECT_EQ(gs_loc_codigo_externa, k.esperadoLoc) << k.esperadoLoc;
        EXPECT_EQ(gs_clt_codigo_externo, k.esperadoClt);
        EXPECT_EQ(gb_ind_tres_d, k.tresD);
    }
    // An unknown location: the current company and location.
    gb_ind_tres_d = true;
    // The fallback is the current location 01, not the 99 that was asked for. The last case left
    // 07 in gs_loc_codigo_externa, so this also shows that old codes are overwritten.
    CargarCodigosExternos("99");
    EXPECT_EQ(gs_cia_codigo_externa, "01");
    EXPECT_EQ(gs_loc_codigo_externa, "01");
    EXPECT_FALSE(gb_ind_tres_d);
}

TEST_P(Sesion, MenuOptionsOfTheUsersGroup)
{
    // The numbers 7 and 8 matter: the member lists given to crearGrupo below name users by number,
    // not by code.
    crearUsuario(c(), "PEDRO", 7, "X");
    crearUsuario(c(), "LUIS", 8, "X", {{"usr_estado", "I"}});
    // No groups for the company and module: the menu is left alone.
    EXPECT_FALSE(OpcionesMenuUsuario(c(), "01", "ODX", "PEDRO").has_value());

    prueba::crearGrupo(c(), 10, "02", {{"Paises1", "N"}}, {7});  // another company's group
    EXPECT_FALSE(OpcionesMenuUsuario(c(), "01", "ODX", "PEDRO").has_value());
    // Groups 3 and 4 both contain PEDRO and disagree on Paises1. The merge goes option by option:
    // Paises1 comes from group 3, while Salir1, which only group 4 has, is still taken.
    prueba::crearGrupo(c(), 3, "01", {{"Paises1", "S"}, {"Monedas1", "N"}, {"N1", "S"}}, {7, 8});
    prueba::crearGrupo(c(), 4, "01", {{"Paises1", "N"}, {"Salir1", "S"}}, {7});

    // Not linked to the company yet: nothing matches.
    auto o = OpcionesMenuUsuario(c(), "01", "ODX", "PEDRO");
    // Two results must be kept apart. No value means the company and module have no groups; a
    // value with an empty map means groups exist but none applies to this user.
    ASSERT_TRUE(o.has_value());
    EXPECT_TRUE(o->isEmpty());

    prueba::enlazarCompania(c(), "PEDRO", "01");
    prueba::enlazarCompania(c(), "LUIS", "01");
    o = OpcionesMenuUsuario(c(), "01", "ODX", "PEDRO");
    ASSERT_TRUE(o.has_value());
    EXPECT_TRUE(o->value("Paises1"));  // the lower group number wins
    // The second argument is what value() returns for a missing key. With true there, a false
    // result proves that the option is present and denied, not merely absent.
    EXPECT_FALSE(o->value("Monedas1", true));
    EXPECT_TRUE(o->value("N1"));
    EXPECT_TRUE(o->value("Salir1"));
    EXPECT_FALSE(o->contains("paises1"));  // names match exactly

    // An inactive user gets nothing.
    o = OpcionesMenuUsuario(c(), "01", "ODX", "LUIS");
    // LUIS belongs to group 3 and is linked to company 01, so his inactive state is the one thing
    // that empties the map.
    ASSERT_TRUE(o.has_value());
    EXPECT_TRUE(o->isEmpty());

    // Profiles know their company by its code, a number or not.
    prueba::crearCompania(c(), "A1", "LETRAS");
    EXPECT_FALSE(OpcionesMenuUsuario(c(), "A1", "ODX", "PEDRO").has_value());
    prueba::crearGrupo(c(), 20, "A1", {{"Paises1", "N"}, {"Monedas1", "S"}}, {7});
    prueba::enlazarCompania(c(), "PEDRO", "A1");
    o = OpcionesMenuUsuario(c(), "A1", "ODX", "PEDRO");
    ASSERT_TRUE(o.has_value());
    EXPECT_FALSE(o->value("Paises1", true));
    EXPECT_TRUE(o->value("Monedas1"));
    EXPECT_FALSE(o->contains("Salir1"));  // the groups of company 01 do not count here
}

// ---------------------------------------------------------------- activation duties

class Activacion : public prueba::BaseDatos {};
QUIMBO_EN_MOTORES(Activacion);

TEST_P(Activacion, LateChargeParametersComeFromTheLocationsOwnDivision)
{
    prueba::crearCompania(c(), "02", "SEGUNDA");
    // Both companies have a division D1, with 9.0 and 9 here against 4.5 and 10 in company 01. A
    // lookup by division code alone could return this row, which was inserted first.
    insertar(c(), "divisiones",
             {{"cia_codigo", "02"},
              {"div_codigo", "D1"},
              {"div_porciento_mora", 9.0},
              {"div_diasgracia_mora", 9}});
    insertar(c(), "divisiones",
             {{"cia_codigo", "01"},
              {"div_codigo", "D1"},
              {"div_porciento_mora", 4.5},
              {"div_diasgracia_mora", 10}});
    ejecutar("update localidades set div_codigo = 'D1' where cia_codigo = '01'");
    // Created after the update on purpose of the check: the update gives D1 to the locations
    // company 01 has at that moment, so this one stays without a division. In the opposite order
    // the zeros expected below would be 4.5 and 10.
    prueba::crearLocalidad(c(), "01", "02", "SIN DIVISION");

    CargarParametrosMora("01", "01");
    EXPECT_NEAR(gr_div_porciento_mora, 4.5, 0.005);
    EXPECT_EQ(gr_div_diasgracia_mora, 10);
    // The globals still hold 4.5 and 10 from the first call, so the zeros show that a location
    // without a division clears them.
    CargarParametrosMora("01", "02");
    EXPECT_EQ(gr_div_porciento_mora, 0);
    EXPECT_EQ(gr_div_diasgracia_mora, 0);
}

TEST_P(Activacion, CustomerNotesFallingDueOnTheDay)
{
    const QDate hoy(2024, 5, 14);
    auto nota = [this](const QString& cia, int n, const QDateTime& fecha, const QString& estado) {
        insertar(c(), "nota_cliente",
                 {{"cia_codigo", cia},
                  {"clt_codigo", "C1"},
                  {"ncl_codigo", n},
                  {"ncl_fecha_relacion", fecha},
                  {"ncl_estado", estado}});
    };
    gs_cia_codigo = "01";
    // Each of these three notes misses one condition: the first falls at midnight of the next day,
    // which is already outside the day, the second has state C, and the third belongs to company
    // 02.
    nota("01", 1, QDateTime(hoy.addDays(1), QTime(0, 0)), "A");
    nota("01", 2, QDateTime(hoy, QTime(9, 0)), "C");
    nota("02", 3, QDateTime(hoy, QTime(9, 0)), "A");
    EXPECT_FALSE(HayNotasClientesDelDia(hoy));
    EXPECT_FALSE(gb_notas_pendientes);
    // A note at 15:30 must count, so the match has to cover the whole day and not just its
    // midnight.
    nota("01", 4, QDateTime(hoy, QTime(15, 30)), "A");
    EXPECT_TRUE(HayNotasClientesDelDia(hoy));
    EXPECT_TRUE(gb_notas_pendientes);
    EXPECT_FALSE(HayNotasClientesDelDia(hoy.addDays(-1)));
}

TEST_P(Activacion, LateChargesAreDueAfterTheCompanysDateWhenBatchChargesAreOn)
{
    const QDate hoy(2024, 5, 14);
    gs_cia_codigo = "01";
    struct Caso {
        QVariant fechaMora;
        const char* batch;  // null: no parameter row
        bool esperado;
    };
    // The date must lie strictly before the given day: with 14 May, 13 May is due while 14 and 15
    // May are not. The batch setting is needed as well, and having no parameter row works like N.
    const Caso casos[] = {
        {QDateTime(hoy.addDays(-1), QTime(0, 0)), "S", true},
        {QDateTime(hoy, QTime(0, 0)), "S", false},
        {QDateTime(hoy.addDays(1), QTime(0, 0)), "S", false},
        {QDateTime(hoy.addDays(-1), QTime(0, 0)), "N", false},
        {QDateTime(hoy.addDays(-1), QTime(0, 0)), nullptr, false},
        {QVariant(), "S", true},  // never set: long past
    };
    for (const Caso& k : casos) {
        ejecutar("delete from parametros_cxc");
        if (k.batch)
            insertar(c(), "parametros_cxc",
                     {{"cia_codigo", "01"}, {"generar_cargos_batch", k.batch}});
        ejecutar("update companias set cia_fecha_mora = :f where cia_codigo = '01'",
                 {{"f", k.fechaMora}});
        // Set to the opposite of the expected result, so the check on the global passes only if
        // CargosPorGenerar writes it in both outcomes.
        gb_generar_cargos = !k.esperado;
        EXPECT_EQ(CargosPorGenerar(hoy), k.esperado) << k.fechaMora.toString().toStdString();
        EXPECT_EQ(gb_generar_cargos, k.esperado);
    }
}

TEST_P(Activacion, InvoicingParametersAreCachedWithTheExternalCodes)
{
    gs_cia_codigo = "01";
    gs_loc_codigo = "01";
    CargarParametrosFacturacion();  // no row: everything off
    EXPECT_FALSE(gb_facturar_pvta);
    EXPECT_EQ(gs_base_itbis_tarjeta, "Neto");
    EXPECT_EQ(gs_cia_codigo_externa, "01");
    EXPECT_EQ(gs_loc_codigo_externa, "01");

    insertar(c(), "parametros_fac",
             {{"cia_codigo", "01"},
              {"par_facturar_pvta", "S"},
              {"par_ind_backorder", "S"},
              {"par_sf_conduce", "N"},
              {"par_ind_tres_d", "S"},
              {"transparentar_interes_factura", "S"},
              {"par_tdo_codigo_conduces", "CD"},
              {"par_autorizar_inicial_futurista", "S"},
              {"par_base_itbis_tarjeta", " Bruto "}});
    ejecutar(
        "update localidades set cia_codigo_externa = '09', loc_codigo_externa = '08',"
        " clt_codigo_externo = 'EXT' where cia_codigo = '01' and loc_codigo = '01'");
    CargarParametrosFacturacion();
    EXPECT_TRUE(gb_facturar_pvta);
    EXPECT_TRUE(gb_ind_backorder);
    EXPECT_FALSE(gb_sf_conduce);
    // Needs more than par_ind_tres_d: loading the external codes turns the flag off for a location
    // without a customer code, so the EXT stored above is what lets it stay on.
    EXPECT_TRUE(gb_ind_tres_d);
    EXPECT_TRUE(gb_transparentar_interes);
    EXPECT_TRUE(gb_autorizar_inicial_futurista);
    EXPECT_EQ(gs_tdo_codigo_conduces, "CD");
    // The stored " Bruto " is trimmed and lower-cased, while the default used without a row keeps
    // its capital, so code reading this global meets both "Neto" and "bruto".
    EXPECT_EQ(gs_base_itbis_tarjeta, "bruto");
    EXPECT_EQ(gs_cia_codigo_externa, "09");
    EXPECT_EQ(gs_loc_codigo_externa, "08");
    EXPECT_EQ(gs_clt_codigo_externo, "EXT");
}

TEST(VentanasActivacion, WhatEachActivationOpens)
{
    struct Caso {
        bool cajero, pvta, cargos, notas;
        const char* formaActiva;
        QStringList esperado;
    };
    const QStringList pvta{"Tffondopuntoventa", "TFProPuntoVenta"};
    // The point of sale needs both cajero and pvta, and then it comes alone: the second case has
    // charges and notes pending too and opens neither. With only one of the two, charges and notes
    // are opened, charges first.
    const Caso casos[] = {
        {false, false, false, false, "", {}},
        {true, true, true, true, "FMENUPRINCIPAL", pvta},
        {true, true, false, false, "FProPuntoVenta", {}},  // the point of sale is in front
        {true, false, true, false, "", {"TFproGeneracionCargo"}},
        {false, true, false, true, "", {"TFConCuentasporCobrarAvanzada"}},
        {false, false, true, true, "", {"TFproGeneracionCargo", "TFConCuentasporCobrarAvanzada"}},
    };
    for (const Caso& k : casos) {
        gb_usr_cajero = k.cajero;
        gb_facturar_pvta = k.pvta;
        gb_generar_cargos = k.cargos;
        gb_notas_pendientes = k.notas;
        gs_forma_activa = k.formaActiva;
        EXPECT_EQ(VentanasActivacion(), k.esperado) << k.cajero << k.pvta << k.cargos << k.notas;
    }
    // There is no fixture to clean up after this test, and the flags of the last case would
    // otherwise reach whichever test runs next.
    ReiniciarContexto();
}

TEST(TextosTipoEmpresa, CaptionsByCompanyType)
{
    const auto f = TextosPorTipoEmpresa("ferreteria");
    EXPECT_TRUE(f.btninicial.isEmpty());
    EXPECT_EQ(f.btn6, "Retiros");
    EXPECT_EQ(f.btn7, "Impr. Retiros");
    EXPECT_TRUE(f.conducesVisibles);
    const auto t = TextosPorTipoEmpresa("TORVENLA");
    EXPECT_EQ(t.btninicial, "Prepago");
    EXPECT_FALSE(t.conducesVisibles);
    const auto o = TextosPorTipoEmpresa("");
    EXPECT_EQ(o.btn6, "Conduces");
    EXPECT_EQ(o.btn7, "Impr. Conduces");
    // The sizes are asserted before indexing, because QList::at() requires a valid position and
    // the checks below go up to index 6. Each entry pairs a menu item's name with its caption.
    ASSERT_EQ(f.menu.size(), 7);
    ASSERT_EQ(o.menu.size(), 7);
    EXPECT_EQ(f.menu.at(0), (QPair<QString, QString>{"Conduces1", "Retiro de Mercancía"}));
    EXPECT_EQ(t.menu.at(4),
              (QPair<QString, QString>{"InicializacindeRetiros1", "Inicialización de Despacho"}));
    EXPECT_EQ(o.menu.at(6), (QPair<QString, QString>{"EntregadeRetiros1", "Entrega de Conduce"}));
}

}  // namespace
