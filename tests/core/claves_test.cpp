// Passwords of an older installation (stored scrambled) and the identification by password alone.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "core/context/configuracion.h"
#include "core/context/globals.h"
#include "core/context/seguridad.h"
#include "core/screens/upassword.h"
#include "core/usuarios_reglas.h"
#include "platform/office/ansi.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "usuarios_prueba.h"

namespace {

using prueba::crearUsuario;
using prueba::crearUsuarioIdentificable;
using prueba::insertar;

TEST(ClavesEncriptadas, AScrambledValueMatchesOnlyItsOwnPassword)
{
    const QString letras = EncriptarTexto("CLAVE");
    const QString digitos = EncriptarTexto("CAJA12");
    // Digits scrambled fall on 0x80-0x9F: moved into a Unicode database they read as the
    // workstation code page's characters.
    const QString movida = office::fromWindows1252(digitos.toLatin1());
    ASSERT_NE(movida, digitos);
    struct Caso {
        const char* nombre;
        QString clave;
        QString almacenado;
        bool coincide;
    };
    const Caso casos[] = {
        {"letras", "CLAVE", letras, true},
        {"columna de ancho fijo", "CLAVE", letras + "   ", true},
        {"digitos como se escribieron", "CAJA12", digitos, true},
        {"digitos movidos a Unicode", "CAJA12", movida, true},
        {"otra clave", "CLAVO", letras, false},
        {"minusculas", "clave", letras, false},
        {"clave vacia", "", "", false},
        {"valor legible", "CLAVE", "CLAVE", false},
        {"un hash nunca", "CLAVE", prueba::hashRapido("CLAVE"), false},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(ClaveEncriptadaCoincide(k.clave, k.almacenado), k.coincide) << k.nombre;
    EXPECT_TRUE(EsHashClave(prueba::hashRapido("CLAVE")));
    EXPECT_FALSE(EsHashClave(letras));
}

// ---------------------------------------------------------------- an older installation

class ClavesAnteriores : public prueba::BaseDatos {
  protected:
    // The users table of an older installation, made by hand: a narrow password column holding
    // the scrambled form, none of the columns added since. Then the program starts on it.
    void instalacionAnterior(const QList<QPair<QString, QString>>& usuarios)
    {
        c().execRaw("drop table usuarios");
        c().execRaw(
            "create table usuarios (usr_codigo varchar(15) not null primary key,"
            " usuarioid integer, cia_codigo varchar(4), usr_nombre varchar(60),"
            " usr_password varchar(20), usr_estado varchar(1), usr_ind_administrador varchar(1),"
            " cia_defecto varchar(4), loc_defecto varchar(4), tpi_defecto varchar(4))");
        int id = 0;
        for (const auto& [usr, almacenado] : usuarios) {
            ++id;
            insertar(c(), "usuarios",
                     {{"usr_codigo", usr},
                      {"usuarioid", id},
                      {"usr_nombre", usr},
                      {"usr_password", almacenado},
                      {"usr_estado", usr == "INES" ? "I" : "A"}});
        }
        crearDatos();
        prueba::identificacionRapida(c());
    }
    QString guardada(const QString& usr) { return LeerUsuario(c(), usr).str("usr_password"); }
    QString identificacion(const QString& usr)
    {
        return LeerUsuario(c(), usr).str("usr_clave_identificacion");
    }
};
// A scrambled password at the log-in: the hashing takes seconds.
class ClavesAnterioresIngreso : public ClavesAnteriores {};
QUIMBO_EN_MOTORES(ClavesAnteriores);
QUIMBO_EN_MOTORES(ClavesAnterioresIngreso);

TEST_P(ClavesAnterioresIngreso, AScrambledPasswordLogsInOnceAndIsAHashFromThen)
{
    const QString digitos = EncriptarTexto("CAJA12");
    instalacionAnterior({{"ANA", EncriptarTexto("CLAVE")},
                         {"BETO", office::fromWindows1252(digitos.toLatin1())},
                         {"CARLA", digitos},
                         {"INES", EncriptarTexto("INES1")},
                         {"VACIO", ""}});
    using E = ValidadorAcceso::Estado;
    struct Paso {
        const char* usuario;
        const char* clave;
        E estado;
        bool hash;  // the stored value is a hash afterwards
    };
    const Paso pasos[] = {
        {"ANA", "CLAVO", E::Rechazado, false},  // a wrong password changes nothing
        {"ANA", "CLAVE", E::Aceptado, true},
        {"ANA", "CLAVE", E::Aceptado, true},  // the hash now
        {"BETO", "CAJA12", E::Aceptado, true},
        {"CARLA", "CAJA12", E::Aceptado, true},
        // Refused for being inactive, but the right password no longer stays scrambled.
        {"INES", "INES1", E::Rechazado, true},
        {"VACIO", "", E::Rechazado, false},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(std::string(p.usuario) + "/" + p.clave);
        const QString antes = guardada(p.usuario);
        ValidadorAcceso v(c());
        const auto r = v.Aceptar(p.usuario, p.clave);
        EXPECT_EQ(r.estado, p.estado) << r.mensaje.toStdString();
        const QString despues = guardada(p.usuario);
        EXPECT_EQ(EsHashClave(despues), p.hash);
        if (!p.hash) {
            EXPECT_EQ(despues, antes);
            continue;
        }
        EXPECT_TRUE(VerificarClave(p.clave, despues));
        EXPECT_EQ(identificacion(p.usuario),
                  HashIdentificacion(p.clave, LeerParametrosIdentificacion(c())));
    }
    // No scrambled password is left among those that logged in, and none comes back.
    EXPECT_EQ(contar("usuarios", "usr_password not like '$argon2%'"), 1);

    // The password change accepts the scrambled form too and stores hashes only.
    ejecutar("update usuarios set usr_password = :p where usr_codigo = 'ANA'",
             {{"p", EncriptarTexto("CLAVE")}});
    const auto r = CambiarClaveUsuario(c(), "ANA", {"CLAVE", "NUEVA1", "NUEVA1", {}});
    ASSERT_TRUE(r.aceptado) << r.mensaje.toStdString();
    EXPECT_TRUE(VerificarClave("NUEVA1", guardada("ANA")));
    EXPECT_EQ(identificacion("ANA"),
              HashIdentificacion("NUEVA1", LeerParametrosIdentificacion(c())));
}

TEST_P(ClavesAnteriores, AScrambledPasswordIdentifiesAloneAndIsMigrated)
{
    instalacionAnterior({{"ANA", EncriptarTexto("1111")}, {"BETO", EncriptarTexto("2222")}});
    EXPECT_EQ(UsuariosConClave(c(), "2222"), QStringList{"BETO"});
    EXPECT_TRUE(VerificarClave("2222", guardada("BETO")));
    EXPECT_FALSE(identificacion("BETO").isEmpty());
    EXPECT_EQ(guardada("ANA"), EncriptarTexto("1111"));
    // From then on the identification hash finds it.
    EXPECT_EQ(UsuariosConClave(c(), "2222"), QStringList{"BETO"});
}

// ---------------------------------------------------------------- identification by password

class Identificacion : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        prueba::sinUsuariosIniciales(c());  // these tests make their own users
        prueba::identificacionRapida(c());
    }
    void TearDown() override
    {
        gs_forma_activa.clear();
        prueba::BaseDatos::TearDown();
    }
};
QUIMBO_EN_MOTORES(Identificacion);

TEST_P(Identificacion, OneSlowHashFindsTheUserAndSharedPasswordsListEveryOne)
{
    crearUsuarioIdentificable(c(), "ANA", 1, "1111");
    crearUsuarioIdentificable(c(), "BETO", 2, "2222");
    crearUsuarioIdentificable(c(), "CARLA", 3, "2222");
    crearUsuarioIdentificable(c(), "DIEGO", 4, "3333", {{"usr_estado", "I"}});
    for (int i = 1; i <= 20; ++i)
        crearUsuarioIdentificable(c(), QString("U%1").arg(i, 2, 10, QChar('0')), 10 + i,
                                  QString("90%1").arg(i, 2, 10, QChar('0')));
    // Stored before the identification hash existed, and by an older installation.
    crearUsuario(c(), "ELSA", 5, "4444");
    crearUsuario(c(), "FELIX", 6, "", {{"usr_password", EncriptarTexto("5555")}});

    struct Caso {
        const char* clave;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"1111", {"ANA"}},   {"2222", {"BETO", "CARLA"}}, {"3333", {}}, {"4444", {"ELSA"}},
        {"5555", {"FELIX"}}, {"9020", {"U20"}},           {"0000", {}}, {"", {}},
    };
    for (const Caso& k : casos) EXPECT_EQ(UsuariosConClave(c(), k.clave), k.esperado) << k.clave;
    EXPECT_EQ(contar("usuarios", "usr_clave_identificacion is null"), 0);
    EXPECT_TRUE(VerificarClave("5555", LeerUsuario(c(), "FELIX").str("usr_password")));

    // Whatever the number of users: one hash finds the candidates, one per candidate verifies.
    struct Costo {
        const char* clave;
        qint64 hashes;
    };
    for (const Costo& k : {Costo{"9007", 2}, Costo{"2222", 3}, Costo{"0000", 1}}) {
        const qint64 antes = HashesLentosCalculados();
        UsuariosConClave(c(), k.clave);
        EXPECT_EQ(HashesLentosCalculados() - antes, k.hashes) << k.clave;
    }
}

TEST_P(Identificacion, PointOfSaleLogInAsksTheNameWhenThePasswordIsShared)
{
    crearUsuarioIdentificable(c(), "ANA", 1, "1111");
    crearUsuarioIdentificable(c(), "BETO", 2, "2222");
    crearUsuarioIdentificable(c(), "CARLA", 3, "2222");
    struct Caso {
        const char* forma;
        const char* clave;
        const char* usuario;  // what the name box holds afterwards
        bool aviso;           // the shared-password message
    };
    const Caso casos[] = {
        {"FPROPUNTOVENTA", "1111", "ANA", false},
        {"FProPuntoVenta", "2222", "", true},
        {"FPROPUNTOVENTA", "9999", "", false},
        {"FMENUPRINCIPAL", "1111", "", false},  // elsewhere the name is always typed
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.forma) + "/" + k.clave);
        gs_forma_activa = k.forma;
        (*mensajes)->clear();
        TFPassWord d(TFPassWord::Modo::Supervisor);
        d.Password->setText(k.clave);
        d.PasswordExit();
        EXPECT_EQ(d.UserName->text(), k.usuario);
        EXPECT_EQ(d.btnAceptar->isEnabled(), !QString(k.usuario).isEmpty());
        EXPECT_EQ((*mensajes)->contains(kClaveCompartida), k.aviso);
    }

    // With the name typed the shared password lets the right user in.
    gs_forma_activa = "FPROPUNTOVENTA";
    TFPassWord d(TFPassWord::Modo::Supervisor);
    d.UserName->setText("CARLA");
    d.UserNameExit();
    d.Password->setText("2222");
    d.PasswordExit();
    d.btnAceptarClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.usuarioAprobado(), "CARLA");
}

}  // namespace
