/*
 * Turns the text files of the base folder and the configuration into connection parameters, and
 * opens, hands out and closes the program's database connections. ConfigurarConexiones loads the
 * connection globals first, and ParametrosConexion then combines them with the template and the
 * log-in lines. The main and taxpayer connections are opened there, while the documents and
 * helpdesk ones wait for their first use. The base folder, gs_ruta, has to be set before any of
 * this, since the file paths are built on it.
 */
#include "core/context/datamodulo.h"

#include <QDir>
#include <QtDebug>
#include <utility>

#include "core/database/actualizacion.h"
#include "core/context/archivosconexion.h"
#include "core/context/configuracion.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/schema.h"
#include "platform/db/damage.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/system/system.h"
#include "platform/ui/messages.h"

namespace {

// Fills the placeholders of a template-form connection in each field separately, so a value
// with a separator in it cannot change the rest of the connection. One pass over the template:
// a filled value is never searched again, so a password such as "Cl@username9" goes as typed.
QString rellenar(const QString& v, const QString& servidor, const QString& base,
                 const QString& clave, const QString& usuario)
{
    const std::pair<QLatin1StringView, const QString&> marcas[] = {
        {QLatin1StringView("@servername"), servidor},
        {QLatin1StringView("@database"), base},
        {QLatin1StringView("@password"), clave},
        {QLatin1StringView("@username"), usuario},
    };
    QString out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size();) {
        bool lleno = false;
        if (v.at(i) == '@') {
            // With base "ventas", "x@database" gives "xventas": the marker's 9 characters are
            // skipped in one step. An "@" that starts no marker is copied as it is.
            for (const auto& [marca, valor] : marcas) {
                if (QStringView(v).mid(i).startsWith(marca)) {
                    out += valor;
                    i += marca.size();
                    lleno = true;
                    break;
                }
            }
        }
        if (!lleno) out += v.at(i++);
    }
    return out;
}

}  // namespace

Tfdatamodulo::Tfdatamodulo()
    : principal_(std::make_unique<db::Connection>("puntoventa")),
      puntoventa(*principal_),
      AdoPuntoVenta(*principal_),
      documentos_(std::make_unique<db::Connection>("dbDocumentos")),
      dgii_(std::make_unique<db::Connection>("DBConnectionDGII")),
      helpdesk_(std::make_unique<db::Connection>("dbhelpdesk"))
{
}

Tfdatamodulo::~Tfdatamodulo()
{
    CerrarConexiones();
    // Cleared only when it points here, so destroying another instance leaves the one in use
    // reachable.
    if (fdatamodulo == this) fdatamodulo = nullptr;
}

// Closes the connections but keeps their objects, so the references puntoventa and AdoPuntoVenta
// stay valid and each one can be opened again.
void Tfdatamodulo::CerrarConexiones()
{
    helpdesk_->close();
    principal_->close();
    dgii_->close();
    documentos_->close();
}

QString Tfdatamodulo::RutaBase(const QString& carpetaPrograma)
{
    const QString ruta = sys::withSlash(carpetaPrograma);
    if (!ruta.isEmpty() && sys::fileExists(ruta + "quimbossl.txt")) return ruta;
    return sys::fixedBaseFolder();
}

QString Tfdatamodulo::nombreBase() const
{
    const db::Connection& c = *principal_;
    return c.dialect().isSqlite() ? c.params().database : c.params().describe();
}

QString Tfdatamodulo::mensajeLectura() const
{
    return "No se pudo leer la base de datos " + nombreBase() +
           ". El programa no puede continuar.";
}

bool Tfdatamodulo::rechazarBase(const QString& mensaje, const db::Error& e)
{
    db::Connection& c = *principal_;
    // The connection is about to close, so a check still waiting must not run on it later.
    danioPendiente_ = false;
    if (dynamic_cast<const db::DamageError*>(&e)) {
        ui::mostrarError(e.text());
    } else {
        qWarning().noquote() << "Preparación de la base de datos:" << c.params().describe()
                             << e.text();
        ui::mostrarError(mensaje);
    }
    c.close();
    // The fixed result lets a caller report and leave in one statement.
    return false;
}

bool Tfdatamodulo::RevisarDanioPendiente()
{
    if (!danioPendiente_) return true;
    // Cleared before the check, so it runs once even when it throws.
    danioPendiente_ = false;
    try {
        db::checkIntegrity(*principal_);
    } catch (const db::Error& e) {
        return rechazarBase(mensajeLectura(), e);
    }
    return true;
}

db::ConnectionParams Tfdatamodulo::ParametrosConexion(const QString& sufijoBase) const
{
    // The suffix selects a sibling database: "ventas" with "_documento" becomes
    // "ventas_documento".
    const QString base = gs_base_datos + sufijoBase;
    const QStringList plantilla = sys::readLines(gs_ruta + "belmoro.txt");
    db::ConnectionParams p;
    if (plantilla.isEmpty() || plantilla.first().trimmed().isEmpty()) {
        // The connection file names a shared server: a local database in its place would let
        // this workstation work on data of its own without anyone noticing.
        if (sys::fileExists(gs_ruta + "quimbossl.txt")) {
            const QString archivo = QDir::toNativeSeparators(gs_ruta + "belmoro.txt");
            throw db::Error(sys::fileExists(gs_ruta + "belmoro.txt")
                                ? QString("El archivo " + archivo + " está vacío.")
                                : QString("No se encuentra el archivo " + archivo + "."));
        }
        p.engine = db::Engine::Sqlite;
        // With no connection file LeerArchivoConexion sets the base to "default", so the main
        // database is "default.db" in the base folder.
        p.database = gs_ruta + base + ".db";
        return p;
    }
    p = db::ConnectionParams::parse(plantilla.first().trimmed());

    QString servidor = gs_servidor_bd;
    QString usuario = gs_usuario_bd;
    QString clave = gs_clave_bd;
    // The log-in lines win over the globals. puntoventaLogin writes these keys in exactly this
    // form, so the prefixes match, and 10 and 9 are their lengths.
    const QStringList login = puntoventaLogin();
    for (const QString& l : login) {
        if (l.startsWith("USER NAME=")) usuario = l.mid(10);
        if (l.startsWith("PASSWORD=")) clave = l.mid(9);
    }
    // "server\instance": on this server kind a numeric instance is the port.
    QString puerto;
    // "srv1\5433" gives host "srv1" and port 5433. With "srv1\ventas" the text after the bar is
    // not a number, so it is dropped and the port from the template stays.
    if (const int barra = servidor.indexOf('\\'); barra >= 0) {
        puerto = servidor.mid(barra + 1).trimmed();
        servidor = servidor.left(barra).trimmed();
    }
    p.host = rellenar(p.host, servidor, base, clave, usuario);
    p.database = rellenar(p.database, servidor, base, clave, usuario);
    p.user = rellenar(p.user, servidor, base, clave, usuario);
    p.password = rellenar(p.password, servidor, base, clave, usuario);
    bool numerico = false;
    const int n = puerto.toInt(&numerico);
    if (numerico && n > 0) p.port = n;
    // A relative file name is tied to the base folder, not to the directory the process was
    // started from.
    if (p.engine == db::Engine::Sqlite && QDir::isRelativePath(p.database))
        p.database = gs_ruta + p.database;
    return p;
}

void Tfdatamodulo::LeerArchivoConexion()
{
    const QString archivo = gs_ruta + "quimbossl.txt";
    if (sys::fileExists(archivo)) {
        const conexion::DatosConexion d = conexion::LeerArchivoConexion(archivo);
        gs_servidor_bd = d.servidor;
        gs_instancia_bd = d.instancia;
        const QString servidor = gs_servidor_bd.trimmed().toLower();
        const QString publicador = config::valor("conexion/servidor_publicador").trimmed().toLower();
        // The server named here is replaced by the configured host, and its instance is not
        // appended. The empty test keeps a missing setting from matching an empty server name.
        // Otherwise the instance is joined with a backslash, which ParametrosConexion splits off
        // again.
        if (servidor == "quimbo" || (!publicador.isEmpty() && servidor == publicador))
            gs_servidor_bd = config::valor("conexion/host_predeterminado", "localhost");
        else if (!gs_instancia_bd.trimmed().isEmpty())
            gs_servidor_bd = gs_servidor_bd + "\\" + gs_instancia_bd;
        gs_base_datos = d.base;
        gs_usuario_bd = d.usuario;
        gs_clave_bd = d.clave;
    } else {
        gs_base_datos = "default";
    }
}

void Tfdatamodulo::ConfigurarConexiones()
{
    // Must come first: ParametrosConexion reads the globals this fills.
    LeerArchivoConexion();
    const bool conPlantilla = sys::fileExists(gs_ruta + "belmoro.txt") ||
                              sys::fileExists(gs_ruta + "quimbossl.txt");
    try {
        const db::ConnectionParams p = ParametrosConexion();
        // Keeps the template line as written, with its markers unfilled.
        gs_cadena_conexion =
            conPlantilla ? sys::readLines(gs_ruta + "belmoro.txt").value(0).trimmed() : QString();
        // Closed so that its next use connects with the new parameters. When ParametrosConexion
        // throws, this line is not reached and the open connections are left alone.
        documentos_->close();
        principal_->open(p);
    } catch (const db::Error& e) {
        // The failure is shown and not passed on, so a caller has to test whether the main
        // connection is open, as DataModuleCreate does.
        ui::mostrarError(
            (conPlantilla
                 ? QString("No se puede refrescar la conexion (belmoro.txt) debido al siguiente "
                           "mensaje: ")
                 : QString("No se puede refrescar la conexion(BDE) debido al siguiente mensaje: ")) +
            e.text());
    }

    // Assumed available until the file turns out to be missing or the connection fails. An empty
    // setting is thrown as an error to share the same message.
    gb_dgii_disponible = true;
    if (sys::fileExists(gs_ruta + "dgii.txt")) {
        try {
            const QString cadena = config::valor("dgii/conexion");
            if (cadena.trimmed().isEmpty())
                throw db::Error("la conexión del registro de contribuyentes no está configurada");
            dgii_->open(db::ConnectionParams::parse(cadena));
        } catch (const db::Error& e) {
            gb_dgii_disponible = false;
            ui::mostrarError(
                "No se puede refrescar la conexion (dgii.txt) debido al siguiente mensaje: " +
                e.text());
        }
    } else {
        gb_dgii_disponible = false;
    }
    gs_nombre_bd = gs_base_datos;
}

db::Connection& Tfdatamodulo::dbDocumentos()
{
    if (!documentos_->isOpen()) documentos_->open(ParametrosConexion("_documento"));
    return *documentos_;
}

db::Connection* Tfdatamodulo::dbhelpdesk()
{
    if (helpdesk_->isOpen()) return helpdesk_.get();
    const QString cadena = config::valor("helpdesk/conexion");
    // Null means not configured, and callers must test for it. A connection that fails is not
    // caught here.
    if (cadena.trimmed().isEmpty()) return nullptr;
    helpdesk_->open(db::ConnectionParams::parse(cadena));
    return helpdesk_.get();
}

QStringList Tfdatamodulo::puntoventaLogin() const
{
    QString archivo = gs_ruta + "login.pwd";
    // The file in the base folder comes first, and the fixed folder is only the fallback.
    if (!sys::fileExists(archivo)) archivo = sys::fixedBaseFolder() + "login.pwd";
    QStringList lista;
    // The globals are the defaults; a line in the file replaces them.
    QString usuario = gs_usuario_bd;
    QString clave = gs_clave_bd;
    if (sys::fileExists(archivo)) {
        lista = conexion::LeerArchivoLogin(archivo);
        for (const QString& l : lista) {
            if (l.startsWith("USER NAME=")) usuario = l.mid(10);
            if (l.startsWith("PASSWORD=")) clave = l.mid(9);
        }
    }
    // Finds the key whatever its case or outer spaces and rewrites the line as "KEY=value", or
    // appends it when absent. The result therefore holds the three keys even when there is no
    // file.
    auto fijar = [&lista](const QString& nombre, const QString& valor) {
        for (QString& l : lista) {
            if (l.section('=', 0, 0).trimmed().toUpper() == nombre) {
                l = nombre + "=" + valor;
                return;
            }
        }
        lista << nombre + "=" + valor;
    };
    fijar("USER NAME", usuario);
    fijar("PASSWORD", clave);
    // The database name comes from the global, whatever the log-in file says.
    fijar("DATABASE NAME", gs_base_datos);
    return lista;
}

db::Connection& Conexion()
{
    // Without a data module the caller gets an error it can catch and show instead of a null
    // dereference.
    if (!fdatamodulo) throw db::Error("La conexión a la base de datos no está abierta");
    return fdatamodulo->principal();
}
