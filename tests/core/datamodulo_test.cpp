/*
 * Exercises the program's start-up: the scrambled connection and login files, the template that
 * turns them into connection parameters, the choice of company, location and inventory type, and
 * the upgrade of older databases. The file tests write text files into the fixture's folder, load
 * them into the gs_ globals with Tfdatamodulo::LeerArchivoConexion and then ask a data module for
 * its parameters, so the load must come before the question. The database tests change rows or
 * tables directly, run the selection or start-up code, and compare globals or catalogue contents.
 * Globals and settings are shared by the steps of a test, so the order of its lines matters.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "core/database/actualizacion.h"
#include "core/context/archivosconexion.h"
#include "core/context/configuracion.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/schema.h"
#include "platform/db/query.h"
#include "platform/system/system.h"
#include "support/fixture.h"

namespace {

// The connection file as the program writes it: server, instance, database, user, password.
void escribirConexion(const QString& ruta, const conexion::DatosConexion& datos)
{
    // The name is joined without a separator, so ruta must already end in a slash, as the
    // fixture's ruta() does.
    conexion::EscribirArchivoConexion(ruta + "quimbossl.txt", datos);
}

// ---------------------------------------------------------------- files and scrambling

class ArchivosConexion : public prueba::Carpeta {};

// Two folders compete here: a temporary one playing the program folder and the fixture's own,
// which the environment variable names. The first wins as soon as the connection file exists in
// it.
TEST_F(ArchivosConexion, BaseFolderIsProgramFolderOnlyWithTheConnectionFile)
{
    QTemporaryDir programa;
    const QString carpetaPrograma = programa.path();
    EXPECT_EQ(Tfdatamodulo::RutaBase(carpetaPrograma), ruta());  // BELMORO_HOME
    // The content is not a usable connection file; its presence alone decides which folder is the
    // base.
    ASSERT_TRUE(sys::writeLines(carpetaPrograma + "/quimbossl.txt", {"x"}));
    EXPECT_EQ(Tfdatamodulo::RutaBase(carpetaPrograma), carpetaPrograma + "/");

    // With the variable gone the fixed folder falls back to one under the user's home. This comes
    // last because the first expectation of the test depends on the variable.
    qunsetenv("BELMORO_HOME");
    EXPECT_EQ(sys::fixedBaseFolder(), QDir::home().filePath("belmoro") + "/");
}

TEST_F(ArchivosConexion, ScramblingIsItsOwnInverse)
{
    // The cases cover an empty text, plain letters, accented letters with spaces and punctuation,
    // and a backslash as found in server names with an instance.
    for (const QString& t : {QString(), QString("quimbo"), QString("Contraseña #1 é"),
                             QString("sa\\SQLEXPRESS")}) {
        const QString e = EncriptarTexto(t);
        EXPECT_EQ(e.size(), t.size());
        EXPECT_EQ(DesencriptarTexto(e), t);
        // An empty text scrambles to an empty text, so only the other cases can be expected to
        // change.
        if (!t.isEmpty()) {
            EXPECT_NE(e, t);
        }
        // Scrambled values live one per line in text files.
        EXPECT_FALSE(e.contains('\n') || e.contains('\r'));
    }
    // The same text is scrambled before and after the setting changes, which shows that the key is
    // taken from the settings on use and not fixed at start. A value written under one key must
    // therefore be read under the same key.
    const QString antes = EncriptarTexto("abc");
    config::fijar("seguridad/clave_xor", "33");
    EXPECT_NE(EncriptarTexto("abc"), antes);
    EXPECT_EQ(DesencriptarTexto(EncriptarTexto("abc")), "abc");
}

// What a workstation of the installation writes: the Windows-1252 bytes, each XOR the key.
QByteArray revuelto(const QByteArray& cp1252, int clave = config::kClaveXorPredeterminada)
{
    // Works on raw bytes so the expected files do not depend on the code under test. XOR with the
    // same key twice gives the starting byte back: with clave 33, 'a' (0x61) becomes 0x40, and
    // 0x40 becomes 0x61 again.
    QByteArray out = cp1252;
    // Where char is signed, an accented byte such as 0xE9 would widen to a negative int; the cast
    // keeps the value between 0 and 255 before the XOR.
    for (char& b : out) b = static_cast<char>(static_cast<unsigned char>(b) ^ clave);
    return out;
}

// Checks the format from both sides. First the program writes and reads its own files under
// different keys, then it reads files whose bytes are put together here, so a mistake made equally
// by writer and reader would still show.
TEST_F(ArchivosConexion, ConnectionFilesAreWindows1252BytesScrambledAndRoundTrip)
{
    const QString archivo = ruta() + "quimbossl.txt";
    const QString login = ruta() + "login.pwd";
    struct Caso {
        const char* nombre;
        int clave;  // the installation's scrambling constant
        conexion::DatosConexion datos;
    };
    // The accented cases include the euro sign, which Windows-1252 holds at 0x80 and Latin-1 does
    // not have, so they tell the two code pages apart. The empty instance must survive as an empty
    // line, or the values after it would move up one place.
    const Caso casos[] = {
        {"ascii", config::kClaveXorPredeterminada,
         {"srv01", "SQLEXPRESS", "empresa", "sa", "0123456789"}},
        {"acentos", config::kClaveXorPredeterminada,
         {"servidor-año", "", "Compañía", "José Peña", "Ñandú€ü ¿8?"}},
        {"otra clave", 33, {"srv", "5433", "Almacén", "ana", "clave€ñ"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Set before both the write and the read, because both take the key from the settings.
        config::fijar("seguridad/clave_xor", QString::number(k.clave));
        conexion::EscribirArchivoConexion(archivo, k.datos);
        const conexion::DatosConexion leido = conexion::LeerArchivoConexion(archivo);
        EXPECT_EQ(leido.servidor, k.datos.servidor);
        EXPECT_EQ(leido.instancia, k.datos.instancia);
        EXPECT_EQ(leido.base, k.datos.base);
        EXPECT_EQ(leido.usuario, k.datos.usuario);
        EXPECT_EQ(leido.clave, k.datos.clave);

        // Five CR LF lines, one byte per character.
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Also shows that no scrambled value brought in a line break of its own.
        EXPECT_EQ(bytes.count("\r\n"), 5);
        // The 10 is five line ends of two bytes. For the first case the values take 5 + 10 + 7 + 2
        // + 10 = 34 bytes, so the file has 44. An encoding with two bytes for an accented letter
        // would make the second case too long.
        EXPECT_EQ(bytes.size(), k.datos.servidor.size() + k.datos.instancia.size() +
                                    k.datos.base.size() + k.datos.usuario.size() +
                                    k.datos.clave.size() + 10);

        // The login file exists beforehand with a server line, an old user and no password.
        // Writing credentials must replace the user in its place, add the password line and leave
        // the server line untouched.
        escribir("login.pwd", {"SERVER NAME=srv", "USER NAME=x"});
        conexion::EscribirArchivoLogin(login, k.datos.usuario, k.datos.clave);
        EXPECT_EQ(conexion::LeerArchivoLogin(login),
                  QStringList({"SERVER NAME=srv", "USER NAME=" + k.datos.usuario,
                               "PASSWORD=" + k.datos.clave}));
    }
    // The hand-made files below use the default key through revuelto, so the last case's key must
    // not stay in force.
    config::fijar("seguridad/clave_xor", QString::number(config::kClaveXorPredeterminada));

    // Files made by hand on a workstation, in its code page.
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The string is split after \xed because a hexadecimal escape takes in every hex digit that
    // follows, and the letter a is one. The second line is an empty instance.
    f.write(revuelto("srv01") + "\r\n" + revuelto("") + "\r\n" + revuelto("Compa\xf1\xed" "a") +
            "\r\n" + revuelto("Jos\xe9") + "\r\n" + revuelto("a\xf1o2024\x80") + "\r\n");
    // Closing flushes the bytes to disk; the reader opens the file on its own and would otherwise
    // find it empty or cut short.
    f.close();
    // This form takes no path: it finds the file in the base folder and fills the globals, unlike
    // the conexion function above, which returns a structure.
    Tfdatamodulo::LeerArchivoConexion();
    // With the instance line empty, the server stands alone with no backslash added.
    EXPECT_EQ(gs_servidor_bd, "srv01");
    EXPECT_EQ(gs_base_datos, "Compañía");
    EXPECT_EQ(gs_usuario_bd, "José");
    EXPECT_EQ(gs_clave_bd, "año2024€");

    QFile g(login);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    // Only the user and password values are scrambled. The server name is plain Windows-1252 text,
    // so the reader has to treat the lines differently according to their name.
    g.write("SERVER NAME=Almac\xe9n\r\nUSER NAME=" + revuelto("Pe\xf1" "a") + "\r\nPASSWORD=" +
            revuelto("\xd1o\xf1o 99") + "\r\n");
    g.close();
    Tfdatamodulo datos;
    const QStringList lista = datos.puntoventaLogin();
    EXPECT_TRUE(lista.contains("SERVER NAME=Almacén"));
    EXPECT_TRUE(lista.contains("USER NAME=Peña"));
    EXPECT_TRUE(lista.contains("PASSWORD=Ñoño 99"));
    // The file has no database line; the name comes from the global loaded from the connection
    // file a few lines above.
    EXPECT_TRUE(lista.contains("DATABASE NAME=Compañía"));
}

// A value that cannot be stored must be refused before the file is touched. Otherwise a rejected
// password would leave the workstation with a truncated file and no way to connect.
TEST_F(ArchivosConexion, ValuesTheFileCannotHoldAreRefusedAndTheFileKept)
{
    const QString archivo = ruta() + "quimbossl.txt";
    // A good file is put in place first, so that keeping it can be told apart from never having
    // written one.
    conexion::EscribirArchivoConexion(archivo, {"srv", "", "empresa", "ana", "buena"});
    struct Caso {
        const char* nombre;
        QString clave;
    };
    // The first value has a character with no Windows-1252 byte. The second fits the code page but
    // depends on the key: under the default one its last byte turns into a carriage return, while
    // under 33 it would become 0x8B and cause no line break.
    const Caso casos[] = {
        {"fuera del juego de caracteres", QString::fromUtf8("clave\xe4\xb8\xad")},
        {"se vuelve fin de linea", QString::fromUtf8("1\xc2\xaa")},  // "1ª": 0xAA ^ 0xA7 is CR
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        EXPECT_THROW(conexion::EscribirArchivoConexion(archivo, {"srv", "", "empresa", "ana", k.clave}),
                     Rechazo);
        EXPECT_THROW(conexion::EscribirArchivoLogin(ruta() + "login.pwd", "ana", k.clave), Rechazo);
        // Reading the old password back shows that the refusal came before any writing.
        EXPECT_EQ(conexion::LeerArchivoConexion(archivo).clave, "buena");
        // No login file existed, so the refusal must not leave even an empty one behind.
        EXPECT_FALSE(QFile::exists(ruta() + "login.pwd"));
    }
}

// Covers how the server and instance lines combine into the server name, and which names are
// replaced by a default host.
TEST_F(ArchivosConexion, ServerRuleAndInstanceLine)
{
    struct Caso {
        const char* servidor;
        const char* instancia;
        const char* esperado;
    };
    // A blank instance counts as none. The reserved server name is matched without regard to
    // letter case or surrounding spaces, and it wins over the instance: the fourth case gives
    // plain localhost, not localhost\SQLEXPRESS.
    const Caso casos[] = {
        {"srv01", "", "srv01"},
        {"srv01", "  ", "srv01"},
        {"srv01", "SQLEXPRESS", "srv01\\SQLEXPRESS"},
        {"  QuImBo ", "SQLEXPRESS", "localhost"},
        {"quimbo", "", "localhost"},
    };
    for (const Caso& c : casos) {
        escribirConexion(ruta(), {c.servidor, c.instancia, "empresa", "ana", "s3cr3t"});
        Tfdatamodulo::LeerArchivoConexion();
        EXPECT_EQ(gs_servidor_bd, QString(c.esperado)) << c.servidor << "/" << c.instancia;
        EXPECT_EQ(gs_base_datos, "empresa");
        EXPECT_EQ(gs_usuario_bd, "ana");
        EXPECT_EQ(gs_clave_bd, "s3cr3t");
    }
    // The publisher's own address and its default host are settings.
    config::fijar("conexion/servidor_publicador", "datos.ejemplo.do");
    config::fijar("conexion/host_predeterminado", "10.0.0.5");
    // Differs from the setting in letter case and carries an instance, so the expected address
    // shows that the match ignores case and that the instance is dropped here too.
    escribirConexion(ruta(), {"Datos.Ejemplo.DO", "x", "e", "u", "p"});
    Tfdatamodulo::LeerArchivoConexion();
    EXPECT_EQ(gs_servidor_bd, "10.0.0.5");

    // Without the file the database is "default" and the rest keeps its values.
    QFile::remove(ruta() + "quimbossl.txt");
    // A marker value: if loading without a file cleared the user, or set it to something else, the
    // last expectation would notice.
    gs_usuario_bd = "sigue";
    Tfdatamodulo::LeerArchivoConexion();
    EXPECT_EQ(gs_base_datos, "default");
    EXPECT_EQ(gs_usuario_bd, "sigue");
}

// Follows the parameters through three sources: no connection file, a connection file poured into
// a template, and a login file whose credentials come before those of the connection file.
TEST_F(ArchivosConexion, TemplateFillsEachFieldAndLoginFileOverridesCredentials)
{
    Tfdatamodulo datos;
    // This database name stands for an installation without a connection file and leads to a local
    // SQLite file in the base folder.
    gs_base_datos = "default";
    auto p = datos.ParametrosConexion();
    EXPECT_EQ(p.engine, db::Engine::Sqlite);
    EXPECT_EQ(p.database, ruta() + "default.db");

    // An instance made of digits is used as the port, as the 5433 expected below shows. The
    // password holds the template's separators and a placeholder name on purpose.
    escribirConexion(ruta(), {"srv01", "5433", "empresa", "ana", "a;b=c@database"});
    Tfdatamodulo::LeerArchivoConexion();
    escribir("belmoro.txt", {"QPSQL;host=@servername;dbname=@database;user=@username;"
                             "password=@password"});
    // The values must be put in after the template is split into fields. Filling the text first
    // would let the semicolon in the password end its field and b=c start another.
    p = datos.ParametrosConexion();
    EXPECT_EQ(p.engine, db::Engine::Postgres);
    EXPECT_EQ(p.host, "srv01");
    EXPECT_EQ(p.port, 5433);
    EXPECT_EQ(p.database, "empresa");
    EXPECT_EQ(p.user, "ana");
    EXPECT_EQ(p.password, "a;b=c@database");  // a password cannot rewrite the connection
    // The argument is a suffix for the database name, which gives the name of a companion database
    // with the same connection data.
    EXPECT_EQ(datos.ParametrosConexion("_documento").database, "empresa_documento");

    // The file starts without a user line, so writing the credentials has to add one as well as
    // replace the password.
    escribir("login.pwd", {"SERVER NAME=x", "PASSWORD=vieja"});
    conexion::EscribirArchivoLogin(ruta() + "login.pwd", "motor", "clave2");
    // The list joins the lines of the file with the database name from the globals; the server
    // name stays the file's own and is not replaced by srv01.
    const QStringList login = datos.puntoventaLogin();
    EXPECT_TRUE(login.contains("USER NAME=motor"));
    EXPECT_TRUE(login.contains("PASSWORD=clave2"));
    EXPECT_TRUE(login.contains("DATABASE NAME=empresa"));
    EXPECT_TRUE(login.contains("SERVER NAME=x"));
    // The connection file still says ana, so these values can only come from the login file.
    p = datos.ParametrosConexion();
    EXPECT_EQ(p.user, "motor");
    EXPECT_EQ(p.password, "clave2");

    // The same data module answers differently once the file is gone, so the login file is
    // consulted on each call and its credentials are not remembered.
    QFile::remove(ruta() + "login.pwd");
    EXPECT_TRUE(datos.puntoventaLogin().contains("USER NAME=ana"));
}

// Values are put into the template in a single pass. Text that came from a value must not be
// searched for placeholders again, whatever order the fields have.
TEST_F(ArchivosConexion, ValuesHoldingPlaceholderNamesGoAsTyped)
{
    struct Caso {
        const char* servidor;
        const char* base;
        const char* usuario;
        const char* clave;
    };
    // Replacing one name after another would turn the first password into Clana9. The other rows
    // put placeholder names in the server, database and user too, including a doubled at sign, so
    // that no order of replacement could pass by luck.
    const Caso casos[] = {
        {"srv01", "empresa", "ana", "Cl@username9"},
        {"srv01", "empresa", "@password", "@servername@database"},
        {"@username", "@password", "x@database", "@@username@"},
        {"srv01", "emp@servername", "ana", "@password"},
    };
    Tfdatamodulo datos;
    escribir("belmoro.txt", {"QPSQL;host=@servername;dbname=@database;user=@username;"
                             "password=@password"});
    for (const Caso& k : casos) {
        escribirConexion(ruta(), {k.servidor, "", k.base, k.usuario, k.clave});
        Tfdatamodulo::LeerArchivoConexion();
        const auto p = datos.ParametrosConexion();
        EXPECT_EQ(p.host, QString(k.servidor)) << k.clave;
        EXPECT_EQ(p.database, QString(k.base)) << k.clave;
        EXPECT_EQ(p.user, QString(k.usuario)) << k.clave;
        EXPECT_EQ(p.password, QString(k.clave)) << k.clave;
        // The suffix goes after the finished name, even when that name looks like a placeholder.
        EXPECT_EQ(datos.ParametrosConexion("_documento").database, QString(k.base) + "_documento");
    }
    // Text around a placeholder stays, and a template may name one twice.
    escribir("belmoro.txt", {"QPSQL;host=db-@servername.lan;dbname=@database;"
                             "user=@username;password=@password-@username"});
    // The host becomes db- plus s1 plus .lan. The password joins both values with the template's
    // hyphen, and the placeholder names inside them stay as text.
    escribirConexion(ruta(), {"s1", "", "b", "u@password", "p@username"});
    Tfdatamodulo::LeerArchivoConexion();
    const auto p = datos.ParametrosConexion();
    EXPECT_EQ(p.host, "db-s1.lan");
    EXPECT_EQ(p.password, "p@username-u@password");
}

// A connection that cannot be opened produces a message instead of an exception leaving
// ConfigurarConexiones, so the remaining connections still get their turn.
TEST_F(ArchivosConexion, FailedConnectionsAreReportedAndStartUpGoesOn)
{
    Tfdatamodulo datos;
    // SQLite creates a missing file but not a missing folder, so this path fails on opening.
    escribir("belmoro.txt", {"QSQLITE;database=/no/existe/carpeta/x.db"});
    // A template that exists but is blank is also reported, separately from the failure of the
    // main connection.
    escribir("dgii.txt", {""});
    datos.ConfigurarConexiones();
    EXPECT_FALSE(datos.principal().isOpen());
    // The reason in the user's words; the engine's own goes to the log.
    EXPECT_TRUE((*mensajes)->contains(
        "No se puede refrescar la conexion (belmoro.txt) debido al siguiente mensaje: No se pudo "
        "abrir la base de datos /no/existe/carpeta/x.db. Revise que su carpeta exista"));
    EXPECT_TRUE((*mensajes)->contains(
        "No se puede refrescar la conexion (dgii.txt) debido al siguiente mensaje: "));
    // Code that uses the optional connections has to look at this flag, or at the pointer for the
    // help desk, because start-up goes on without them.
    EXPECT_FALSE(gb_dgii_disponible);
    EXPECT_EQ(datos.dbhelpdesk(), nullptr);
}

// A connection file says that the installation works against a server. If its template cannot be
// used, start-up has to stop; opening the local file instead would have the user working on an
// empty database without noticing.
TEST_F(ArchivosConexion, ConnectionFileWithoutItsTemplateEndsStartUpWithoutALocalDatabase)
{
    struct Caso {
        const char* nombre;
        bool plantillaVacia;  // false: no template file at all
        const char* motivo;
    };
    // The reason is only the start of the text after the common heading, enough to tell an absent
    // file from one that is there but holds nothing.
    const Caso casos[] = {
        {"sin plantilla", false, "No se encuentra el archivo "},
        {"plantilla vacia", true, "El archivo "},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        QFile::remove(ruta() + "belmoro.txt");
        // Spaces alone count as an empty template.
        if (k.plantillaVacia) escribir("belmoro.txt", {"  "});
        escribirConexion(ruta(), {"srv01", "", "empresa", "ana", "s3cr3t"});
        (*mensajes)->clear();
        Tfdatamodulo datos;
        // False tells the caller that start-up ended here; no exception reaches it.
        EXPECT_FALSE(datos.DataModuleCreate(prueba::registroPrograma()));
        EXPECT_FALSE(datos.principal().isOpen());
        // One message and no more: the steps after the failure must not add their own. Stopping
        // the test here also keeps last() from being asked of an empty log.
        ASSERT_EQ((*mensajes)->log().size(), 1u);
        EXPECT_TRUE((*mensajes)->last().startsWith(
            QString("No se puede refrescar la conexion (belmoro.txt) debido al siguiente "
                    "mensaje: ") +
            k.motivo))
            << (*mensajes)->last().toStdString();
        EXPECT_TRUE((*mensajes)->last().contains(QDir::toNativeSeparators(ruta() + "belmoro.txt")));
        // Looks at the disk because SQLite leaves a file behind as soon as it creates a database,
        // even if the connection was closed afterwards.
        EXPECT_TRUE(QDir(ruta()).entryList({"*.db"}, QDir::Files).isEmpty());
    }
}

// ---------------------------------------------------------------- working context

class Contexto : public prueba::BaseDatos {
protected:
    // A first start on an empty database is what these tests look at.
    Contexto() { esquemaDesdeCero = true; }
    // The tax rate, currency and receipt mode differ from those of the starting company, so a
    // global that a selection forgot to refresh shows up as an old value.
    void agregarCompania(const QString& cia, const QString& tipo)
    {
        ejecutar("insert into companias (cia_codigo, cia_descripcion, cia_tipo_empresa, "
                 "cia_itbis, mon_codigo, cia_ind_contabilidad, cia_ind_financiera, "
                 "cia_ncf_cialoc, cia_secuencia_clt) values (:c, :d, :t, 16, 'US$', 'S', 'S', "
                 "'L', 'M')",
                 {{"c", cia}, {"d", QString("CIA " + cia)}, {"t", tipo}});
    }
    // The warehouse is the location code with an A in front, 20 giving A20, which tells the two
    // apart in the globals. The template is null so the tests can see that it arrives as an empty
    // text.
    void agregarLocalidad(const QString& cia, const QString& loc, const QString& impresion)
    {
        ejecutar("insert into localidades (cia_codigo, loc_codigo, loc_descripcion, alm_default, "
                 "loc_tipo_impresion, loc_indicador, loc_tipo_financiera, loc_ind_ncf, "
                 "loc_template) values (:c, :l, :d, :a, :i, 'S', 'S', 'S', null)",
                 {{"c", cia}, {"l", loc}, {"d", QString("LOC " + loc)}, {"a", QString("A" + loc)}, {"i", impresion}});
    }
};
// Supplies the engines that the TEST_P bodies take as their parameter. GoogleTest runs such bodies
// only for suites that are instantiated, so a new fixture of this kind needs a line of its own.
QUIMBO_EN_MOTORES(Contexto);

TEST_P(Contexto, FreshDatabaseStartsOnItsOnlyCompanyLocationAndType)
{
    // Nothing is selected by the test: these values are what the first start leaves in the globals
    // after creating its data.
    EXPECT_EQ(gs_cia_codigo, "01");
    EXPECT_EQ(gs_loc_codigo, "01");
    EXPECT_EQ(gs_tpi_codigo, "01");
    EXPECT_EQ(gs_alm_default, "01");
    EXPECT_EQ(gs_mon_codigo, "RD$");
    EXPECT_DOUBLE_EQ(gr_cia_itbis, 18);
    EXPECT_EQ(gs_costo_utilizado, "P");
    EXPECT_EQ(gs_formato_numero, "#,0.00");
    EXPECT_EQ(gs_formato_costo, "*");
    EXPECT_TRUE(gb_ncf_por_compania);
    EXPECT_FALSE(gb_sesion_iniciada);
    EXPECT_TRUE((*mensajes)->log().empty()) << (*mensajes)->last().toStdString();
    // A second start changes nothing and adds no second company.
    crearDatos();
    EXPECT_EQ(contar("companias"), 1);
    // Equal counts mean one counter per document type in the single location; a start that
    // repeated its inserts would break the balance.
    EXPECT_EQ(contar("tipos_documentos"), contar("secuencia_documentos_loc"));
}

// Selecting a company cascades: it loads the company's own data, then its first location, its
// first inventory type and its costing method. Selecting a location or type later changes only
// that group.
TEST_P(Contexto, SelectingACompanySetsCompanyLocationAndTypeGroups)
{
    agregarCompania("02", "ferreteria");
    agregarLocalidad("02", "20", "adm");
    agregarLocalidad("02", "21", "FISCAL");
    // B is inserted before A, so expecting A shows that the first type is chosen by code and not
    // by the order of insertion.
    ejecutar("insert into tipos_inventario (cia_codigo, tpi_codigo) values ('02', 'B'), "
             "('02', 'A')");
    ejecutar("insert into parametros_inv (cia_codigo, par_costo_utilizado) values ('02', 'U')");

    fdatamodulo->SeleccionarCompania("02");
    EXPECT_EQ(gs_cia_codigo, "02");
    EXPECT_EQ(gs_cia_descripcion, "CIA 02");
    // Stored in small letters and kept in capitals, so comparisons elsewhere can use one spelling.
    EXPECT_EQ(gs_cia_tipo_empresa, "FERRETERIA");
    EXPECT_TRUE(gb_cia_contabilidad);
    EXPECT_TRUE(gb_cia_financiera);
    // The company has L in this column, which turns the flag off; the starting company has it on,
    // so this also proves that the flag was reloaded.
    EXPECT_FALSE(gb_ncf_por_compania);
    EXPECT_EQ(gs_cia_secuencia_clt, "M");
    EXPECT_DOUBLE_EQ(gr_cia_itbis, 16);
    EXPECT_EQ(gs_mon_codigo, "US$");
    EXPECT_EQ(gs_loc_codigo, "20");  // first location of the company
    EXPECT_EQ(gs_alm_default, "A20");
    EXPECT_FALSE(gb_loc_no_adm);     // "adm" in any letter case
    EXPECT_TRUE(gb_loc_ind_ncf);
    EXPECT_TRUE(gb_loc_financiera);
    EXPECT_TRUE(gb_loc_indicador);
    // The column is null in the database and becomes an empty text.
    EXPECT_EQ(gs_loc_template, "");
    EXPECT_EQ(gs_tpi_codigo, "A");
    EXPECT_EQ(gs_costo_utilizado, "U");

    // The location is looked up within the company already selected, so the company has to be
    // chosen first.
    fdatamodulo->SeleccionarLocalidad("21");
    EXPECT_EQ(gs_loc_codigo, "21");
    EXPECT_EQ(gs_loc_tipo_impresion, "FISCAL");
    EXPECT_TRUE(gb_loc_no_adm);
    fdatamodulo->SeleccionarTipoInventario("B");
    EXPECT_EQ(gs_tpi_codigo, "B");

    // A company without locations empties the location group; without parameters, no method.
    agregarCompania("03", "");
    // Company 02 and its location 21 are still loaded here. Whatever company 03 lacks must be
    // emptied, or its documents would be made with another company's location and warehouse.
    fdatamodulo->SeleccionarCompania("03");
    EXPECT_EQ(gs_cia_codigo, "03");
    EXPECT_EQ(gs_loc_codigo, "");
    EXPECT_EQ(gs_alm_default, "");
    EXPECT_EQ(gs_loc_tipo_impresion, "");
    // An empty print type is not ADM, so this flag ends up on while the other location flags go
    // off.
    EXPECT_TRUE(gb_loc_no_adm);
    EXPECT_FALSE(gb_loc_ind_ncf);
    EXPECT_FALSE(gb_loc_financiera);
    EXPECT_EQ(gs_costo_utilizado, "");
    EXPECT_EQ(gs_tpi_codigo, "B");  // no type in the company: the last one stays
}

// The user code works as a filter: with one set, only locations linked to that user in
// usuarios_localidades are listed; with none set, all the company's locations are.
TEST_P(Contexto, LoggedInUserSeesOnlyLinkedLocations)
{
    agregarLocalidad("01", "02", "NOFISCAL");
    agregarLocalidad("01", "03", "NOFISCAL");
    gs_usr_codigo = "ANA";
    // A user without links gets an empty list, not the full one.
    EXPECT_TRUE(fdatamodulo->qryLocalidades().isEmpty());
    ejecutar("insert into usuarios_localidades (usr_codigo, cia_codigo, loc_codigo) "
             "values ('ANA', '01', '03')");
    // Locations 01 and 02 sort earlier but are not linked, so the first location for this user is
    // 03.
    fdatamodulo->SeleccionarCompania("01");
    EXPECT_EQ(gs_loc_codigo, "03");
    ASSERT_EQ(fdatamodulo->qryLocalidades().size(), 1);
    gs_usr_codigo.clear();
    // The starting location 01 and the two added above.
    EXPECT_EQ(fdatamodulo->qryLocalidades().size(), 3);
}

// Goes through the conditions of an access check one at a time: the company must have user groups,
// a user must be logged in, the check must not have been skipped, and no link may exist.
TEST_P(Contexto, AccessChecksApplyOnlyWhenTheCompanyHasUserGroups)
{
    agregarLocalidad("01", "02", "NOFISCAL");
    gs_usr_codigo = "ANA";
    const ClavesBusqueda loc{{"cia_codigo", "01"}, {"loc_codigo", "02"}};
    const ClavesBusqueda alm{{"cia_codigo", "01"}, {"alm_codigo", "01"}};
    EXPECT_FALSE(fdatamodulo->HayGruposUsuarios());
    // The user has no link to location 02, yet the lookup works because the company has no groups
    // at this point.
    EXPECT_EQ(fdatamodulo->Buscar("qryLocalidad", loc).str("loc_descripcion"), "LOC 02");

    ejecutar("insert into usuarios_grupo (cia_codigo, mod_codigo, usr_codigo) "
             "values ('01', 'ODX', 'ANA')");
    EXPECT_TRUE(fdatamodulo->HayGruposUsuarios());
    // The exception is caught by hand because its text matters, not only its type. FAIL covers the
    // case where nothing is thrown and the catch would never run.
    try {
        fdatamodulo->Buscar("qryLocalidad", loc);
        FAIL() << "access not checked";
    } catch (const Rechazo& e) {
        EXPECT_EQ(e.text(), "Usted no tiene acceso a esta Localidad. Por favor verifique. Se asigna en «Parametrización > Usuarios», pestaña «Localidad/Almacenes».");
    }
    try {
        fdatamodulo->Buscar("qryAlmacenes", alm);
        FAIL() << "access not checked";
    } catch (const Rechazo& e) {
        EXPECT_EQ(e.text(), "Usted no tiene acceso a este Almacen. Por favor verifique. Se asigna en «Parametrización > Usuarios», pestaña «Localidad/Almacenes».");
    }
    // A caller may skip one check; the next one applies again.
    gb_validar_acceso = false;
    // The lookup itself turns the flag back on, so a caller has to clear it right before the one
    // lookup it wants to exempt; a lookup in between would use up the exemption.
    EXPECT_NO_THROW(fdatamodulo->Buscar("qryLocalidad", loc));
    EXPECT_TRUE(gb_validar_acceso);
    EXPECT_THROW(fdatamodulo->Buscar("qryLocalidad", loc), Rechazo);

    ejecutar("insert into usuarios_localidades (usr_codigo, cia_codigo, loc_codigo) "
             "values ('ANA', '01', '02')");
    ejecutar("insert into usuarios_almacenes (usr_codigo, cia_codigo, alm_codigo) "
             "values ('ANA', '01', '01')");
    EXPECT_NO_THROW(fdatamodulo->Buscar("qryLocalidad", loc));
    EXPECT_EQ(fdatamodulo->Buscar("qryAlmacenes", alm).str("alm_codigo"), "01");

    // Nobody logged in: no check.
    gs_usr_codigo.clear();
    // The links are deleted so that the lookup can pass only because there is no user; the company
    // still has its groups.
    ejecutar("delete from usuarios_localidades");
    EXPECT_NO_THROW(fdatamodulo->Buscar("qryLocalidad", loc));
}

// Callers pass parameters by name, and these tests fix which names each lookup expects and how it
// answers an unknown record, an unknown lookup and an incomplete key.
TEST_P(Contexto, KeyedLookupsBindTheirKeys)
{
    ejecutar("insert into provincias_pueblos (cia_codigo, pro_codigo, pro_descripcion) "
             "values ('01', 'SD', 'SANTO DOMINGO')");
    // The company travels under the parameter name loc_codigo.
    const db::Row r = fdatamodulo->Buscar("qryProvinciaPueblo",
                                          {{"loc_codigo", "01"}, {"pro_codigo", "SD"}});
    EXPECT_EQ(r.str("pro_descripcion"), "SANTO DOMINGO");
    // A key that matches nothing gives an empty row and no exception, so callers must test for it.
    EXPECT_TRUE(fdatamodulo->Buscar("qryProvinciaPueblo", {{"loc_codigo", "01"}, {"pro_codigo", "X"}})
                    .isEmpty());
    // The name of the lookup is accepted in capitals as well.
    EXPECT_EQ(fdatamodulo->Buscar("QRYTIPOS_DOCUMENTOS", {{"cia_codigo", "01"}, {"tdo_codigo", "FC"}})
                  .str("tdo_tipo"),
              "FT");
    // A wrong lookup name is an error and not an empty row, so a typing mistake cannot pass for a
    // record that does not exist.
    EXPECT_THROW(fdatamodulo->Buscar("qryNoExiste", {}), db::Error);
    // Only the company is given. The key left out must raise an error for the same reason.
    EXPECT_THROW(fdatamodulo->Buscar("qryCliente", {{"cia_codigo", "01"}}), db::Error);
}

// ---------------------------------------------------------------- schema upgrade

class Actualizacion : public prueba::BaseDatos {
protected:
    // Set in the constructor because GoogleTest constructs the fixture before it calls SetUp,
    // where the database is prepared.
    Actualizacion() { esquemaDesdeCero = true; }
    // Asks the database's own catalogue through the dialect, so it does not rely on the code under
    // test. The column is put in small letters first, but the table name goes as given.
    bool existe(const QString& tabla, const QString& columna)
    {
        db::Query q(c(), c().dialect().columnExistsSql());
        q.bind("table", tabla).bind("column", columna.toLower()).open();
        return !q.isEmpty();
    }
};
// Databases left by older versions of the program.
class ActualizacionDesdeVersiones : public Actualizacion {};
QUIMBO_EN_MOTORES(Actualizacion);
QUIMBO_EN_MOTORES(ActualizacionDesdeVersiones);

TEST_P(Actualizacion, FreshDatabaseHasEveryColumnAndUpToDateOneOnlyChecks)
{
    // A sample of columns from different tables, each reported by name if it is absent.
    for (const auto& [t, col] : std::vector<std::pair<QString, QString>>{
             {"divisiones", "div_vence_ncf"},
             {"facturas", "clt_descripcion"},
             {"status_buro_credito", "hasta_dias"},
             {"articulos", "art_margen_minimo_pormayor"},
             {"parametro_caja", "par_dia_turno"}})
        EXPECT_TRUE(existe(t, col)) << t.toStdString() << "." << col.toStdString();

    // An up-to-date database costs one catalogue read, however long the list.
    const qint64 antes = c().statementCount();
    ActualizarColumnas(c());
    // A check per column would make every start slower as the list grows, above all over a
    // network.
    EXPECT_EQ(c().statementCount() - antes, 1);
}

// A column created with capitals must be recognised. Otherwise the upgrade would try to add it
// again, and the database would refuse or end up with two columns that differ only in case.
TEST_P(Actualizacion, ColumnMatchIgnoresLetterCase)
{
    // The quotes make PostgreSQL keep the capitals; without them it would fold the names to small
    // letters and there would be nothing to test.
    c().execRaw("create table prueba_mayus (\"CIA_CODIGO\" varchar(4), \"MI_COLUMNA\" varchar(1))");
    const qint64 antes = c().statementCount();
    CrearColumnaSiNoExiste(c(), "prueba_mayus", "Mi_Columna", "varchar(1)");
    // The one statement is the look at the catalogue; an added column would have made it two.
    EXPECT_EQ(c().statementCount() - antes, 1);
    CrearColumnaSiNoExiste(c(), "prueba_mayus", "otra", "int");
    EXPECT_TRUE(existe("prueba_mayus", "OTRA"));
}

TEST_P(Actualizacion, MissingTableIsCreatedThenExtended)
{
    // Simulates a database older than the whole table and not just some of its columns.
    c().execRaw("drop table parametro_caja");
    ActualizarColumnas(c());
    EXPECT_TRUE(existe("parametro_caja", "cia_codigo"));
    EXPECT_TRUE(existe("parametro_caja", "par_show_ftcredito"));
    EXPECT_TRUE(existe("parametro_caja", "par_dia_turno"));
    // The upgrade creates structure only; no parameter row is made up for the company.
    EXPECT_EQ(contar("parametro_caja"), 0);
}

// Some new columns need a value in the rows that already exist. The test takes the columns away
// from filled tables, so the upgrade has to add them and then run the updates that go with them.
TEST_P(Actualizacion, AddedColumnsRunTheirFollowUpUpdates)
{
    // The row has to exist before the column returns, since the follow-up update only reaches rows
    // that are there.
    ejecutar("insert into parametros_fac (cia_codigo) values ('01')");
    c().execRaw("alter table parametros_fac drop column par_base_itbis_tarjeta");
    ejecutar("delete from parametros_cxc");  // in place of the new database's row
    // The two companies have their larger values in different columns, so the result shows how
    // each value is picked.
    ejecutar("insert into parametros_cxc (cia_codigo, par_cargos, par_cargos_gracia) "
             "values ('01', 3.5, 10), ('02', 5, 7)");
    ejecutar("insert into divisiones (cia_codigo, div_codigo) values ('01', 'D1')");
    c().execRaw("alter table divisiones drop column div_porciento_mora");
    c().execRaw("alter table divisiones drop column div_diasgracia_mora");

    ActualizarColumnas(c());
    db::Query q(c(), "select par_base_itbis_tarjeta from parametros_fac");
    q.open();
    EXPECT_EQ(q.str("par_base_itbis_tarjeta"), "Neto");
    db::Query d(c(), "select div_porciento_mora, div_diasgracia_mora from divisiones");
    d.open();
    // Each value is the largest of its column over all companies: 5 out of 3.5 and 5, and 10 out
    // of 10 and 7. The division belongs to company 01, whose own charge is 3.5, so this is not a
    // match by company.
    EXPECT_DOUBLE_EQ(d.dbl("div_porciento_mora"), 5);
    EXPECT_EQ(d.integer("div_diasgracia_mora"), 10);
}

TEST_P(ActualizacionDesdeVersiones, OldDatabaseGetsTheUpgradeValuesWhicheverStepAddsTheColumns)
{
    // The tables as they were before the column upgrade, with their data.
    reemplazarBase({
        "create table companias (cia_codigo varchar(4) not null primary key, "
        "cia_descripcion varchar(60), mon_codigo varchar(4))",
        "insert into companias values ('01', 'VIEJA', 'RD$')",
        "create table divisiones (cia_codigo varchar(4) not null, div_codigo varchar(4) not null, "
        "descripcion varchar(50), primary key (cia_codigo, div_codigo))",
        "insert into divisiones values ('01', 'N', 'NORTE'), ('01', 'S', 'SUR'), "
        "('02', 'E', 'ESTE')",
        "create table parametros_cxc (cia_codigo varchar(4) not null primary key, "
        "par_cargos numeric(18,2), par_cargos_gracia integer)",
        "insert into parametros_cxc values ('01', 3.5, 12), ('02', 5, 7)",
        "create table parametros_fac (cia_codigo varchar(4) not null primary key, "
        "par_itbis float)",
        "insert into parametros_fac values ('01', 18)",
        "create table parametro_caja (cia_codigo varchar(4) not null primary key)",
        "insert into parametro_caja values ('01')",
    });
    // A full start both completes the declared tables and runs the column upgrade. Whichever of
    // them adds a column first, the follow-up values must still be set.
    crearDatos();
    EXPECT_TRUE((*mensajes)->log().empty()) << (*mensajes)->last().toStdString();
    EXPECT_EQ(contar("companias"), 1);  // an old database gets no starting data
    EXPECT_EQ(gs_cia_codigo, "01");

    db::Query d(c(), "select div_codigo, descripcion, div_porciento_mora, div_diasgracia_mora "
                     "from divisiones order by div_codigo");
    d.open();
    // Without this the loop below would pass on an empty table.
    ASSERT_EQ(d.recordCount(), 3);
    for (; !d.eof(); d.next()) {
        SCOPED_TRACE(d.str("div_codigo").toStdString());
        // Data the shop already had must come through the upgrade unchanged.
        EXPECT_FALSE(d.str("descripcion").isEmpty());
        EXPECT_DOUBLE_EQ(d.dbl("div_porciento_mora"), 5);
        // The larger of 12 and 7, while the 5 above comes from the other company.
        EXPECT_EQ(d.integer("div_diasgracia_mora"), 12);
    }
    db::Query f(c(), "select par_base_itbis_tarjeta, par_itbis from parametros_fac");
    f.open();
    EXPECT_EQ(f.str("par_base_itbis_tarjeta"), "Neto");
    EXPECT_DOUBLE_EQ(f.dbl("par_itbis"), 18);
    db::Query k(c(), "select par_show_ftcredito, par_dia_turno from parametro_caja");
    k.open();
    // Rows that existed before the columns get these starting values instead of null.
    EXPECT_EQ(k.str("par_show_ftcredito"), "S");
    EXPECT_EQ(k.str("par_dia_turno"), "N");

    // The values were set once: a later start leaves what the user changed since.
    ejecutar("update divisiones set div_porciento_mora = 1 where div_codigo = 'N'");
    crearDatos();
    // A start that ran the follow-up updates again would put the 5 back and leave a count of 0.
    EXPECT_EQ(contar("divisiones", "div_porciento_mora = 1"), 1);
}

TEST_P(ActualizacionDesdeVersiones, PurchaseFlagLeavesTheLabelPortColumnForItsOwn)
{
    // Before the split the check box and the port choice wrote the same column.
    reemplazarBase({
        "create table companias (cia_codigo varchar(4) not null primary key, "
        "cia_descripcion varchar(60), mon_codigo varchar(4))",
        "insert into companias values ('01', 'VIEJA', 'RD$')",
        "create table parametros_inv (cia_codigo varchar(4) not null primary key, "
        "par_costo_utilizado varchar(1), par_puerto_salida_label varchar(10))",
        "insert into parametros_inv values ('01', 'P', 'S'), ('02', 'P', 'n '), "
        "('03', 'P', '2'), ('04', 'P', null), ('05', 'P', 'LPT2')",
    });
    crearDatos();
    EXPECT_TRUE((*mensajes)->log().empty()) << (*mensajes)->last().toStdString();

    // A null QVariant stands for a column expected to be null, which is not the same as an empty
    // text.
    struct Caso {
        const char* cia;
        QVariant puerto;  // the label output stays as it was
        QVariant compras;
    };
    // Only a yes or no answer is taken as the flag: S is copied, and 'n ' is trimmed and put in
    // capitals. Values such as 2 or LPT2 are ports, so the flag stays null for them.
    const Caso casos[] = {
        {"01", "S", "S"},
        {"02", "n ", "N"},
        {"03", "2", QVariant()},
        {"04", QVariant(), QVariant()},
        {"05", "LPT2", QVariant()},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.cia);
        db::Query q(c(), "select par_puerto_salida_label, par_compras_todos_almacenes "
                         "from parametros_inv where cia_codigo = :cia");
        q.bind("cia", k.cia).open();
        ASSERT_FALSE(q.isEmpty());
        // Null and empty both read as an empty text through str(), so nullness is compared
        // separately.
        EXPECT_EQ(q.value("par_puerto_salida_label").isNull(), k.puerto.isNull());
        EXPECT_EQ(q.str("par_puerto_salida_label"), k.puerto.toString());
        EXPECT_EQ(q.value("par_compras_todos_almacenes").isNull(), k.compras.isNull());
        EXPECT_EQ(q.str("par_compras_todos_almacenes"), k.compras.toString());
    }

    // Once moved, the flag is the user's: a later start leaves it alone.
    ejecutar("update parametros_inv set par_compras_todos_almacenes = 'N' where cia_codigo = '01'");
    crearDatos();
    // Company 02 got its N from the upgrade and company 01 from the update above. Its port column
    // still holds S, so a second copy would turn the flag back and leave only one.
    EXPECT_EQ(contar("parametros_inv", "par_compras_todos_almacenes = 'N'"), 2);
}

// The inventory parameters of an older version gain the concept counts book their differences
// on, empty until the shop sets it.
TEST_P(ActualizacionDesdeVersiones, InventoryParametersGainTheCountConcept)
{
    reemplazarBase({
        "create table companias (cia_codigo varchar(4) not null primary key, "
        "cia_descripcion varchar(60), mon_codigo varchar(4))",
        "insert into companias values ('01', 'VIEJA', 'RD$')",
        "create table parametros_inv (cia_codigo varchar(4) not null primary key, "
        "par_costo_utilizado varchar(1))",
        "insert into parametros_inv values ('01', 'P')",
    });
    crearDatos();
    // The column must be there after an ordinary start, with no separate step by the user.
    EXPECT_TRUE(existe("parametros_inv", "cdc_codigo_fisico"));
    EXPECT_EQ(contar("parametros_inv", "cdc_codigo_fisico is null"), 1);
}

TEST_P(ActualizacionDesdeVersiones, TablesMadeByTheUpgradeGainTheirDeclaredColumnsLater)
{
    // The upgrade may create a table with only the company column before its module declares
    // it; the next start completes it.
    c().execRaw("drop table tipos_inventario");
    c().execRaw("create table tipos_inventario (CIA_CODIGO VARCHAR(4))");
    // The table exists, so creating it only when absent would leave it with its single column. The
    // start has to compare the columns as well and add the ones declared since.
    crearDatos();
    EXPECT_TRUE(existe("tipos_inventario", "tpi_codigo"));
    EXPECT_TRUE(existe("tipos_inventario", "tpi_descripcion"));
}

// ---------------------------------------------------------------- test databases

class PlantillaPruebas : public prueba::BaseDatos {
protected:
    // Tables with their columns, indexes and views, one per line, sorted.
    std::string catalogo()
    {
        // Builds a text that can be compared as a whole, so a table, column, index or view present
        // on one side only shows up as a line of difference.
        QStringList l;
        const auto columnas = schema::ColumnasExistentes(c());
        for (auto it = columnas.cbegin(); it != columnas.cend(); ++it)
            for (const QString& col : it.value()) l << it.key() + "." + col;
        db::Query q(c(), c().dialect().indexNamesSql());
        q.open();
        // Index names are put in small letters so that letter case alone does not count as a
        // difference.
        for (; !q.eof(); q.next()) l << "indice " + q.str("nombre").toLower();
        // Counting the rows makes the database run each view, so one that exists but refers to a
        // column no longer there fails here.
        for (const schema::Vista& v : prueba::registroPrograma().vistas())
            l << "vista " + v.nombre + " " + QString::number(contar(v.nombre));
        // The catalogue gives no useful order, and two equal schemas built in different steps may
        // list their parts differently.
        l.sort();
        return l.join('\n').toStdString();
    }
};
QUIMBO_EN_MOTORES(PlantillaPruebas);

// Database tests start on a copy of a database built once; the copy must be what a first start
// on an empty database leaves, or tests would pass on a schema the program no longer builds.
TEST_P(PlantillaPruebas, ACopyHoldsWhatAFirstStartOnAnEmptyDatabaseBuilds)
{
    // Taken first, because reemplazarBase discards the database the fixture prepared.
    const std::string copia = catalogo();
    const auto datosCopia = prueba::fotoDatos(c());
    // Called without statements it leaves an empty database, which the start on the next line then
    // fills.
    reemplazarBase();
    crearDatos();
    EXPECT_EQ(catalogo(), copia);
    EXPECT_EQ(prueba::fotoDatos(c()), datosCopia);
    // Two empty databases would also be equal; this makes sure that the comparison had data in it.
    EXPECT_GT(contar("companias"), 0);
}

}  // namespace
