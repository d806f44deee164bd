/*
 * Opens the program's database connections and sets the global state a session starts from.
 * DataModuleCreate fixes gs_ruta first, because the connection files are looked up there;
 * ConfigurarConexiones then has LeerArchivoConexion fill the connection globals, which
 * ParametrosConexion merges with the template and the login list. The main connection and, where
 * dgii.txt exists, the DGII one are opened at start, while documents and helpdesk wait for their
 * first use. Paths are joined by plain concatenation, so gs_ruta must end in a separator.
 */
#include "core/datamodulo.h"

#include <QDir>

#include "core/actualizacion.h"
#include "core/configuracion.h"
#include "core/errores.h"
#include "core/globals.h"
#include "core/schema.h"
#include "platform/system/system.h"
#include "platform/ui/messages.h"

namespace {

// Fills the placeholders of a template-form connection in each field separately, so a value
// with a separator in it cannot change the rest of the connection.
QString rellenar(QString v, const QString& servidor, const QString& base, const QString& clave,
                 const QString& usuario)
{
    v.replace("@servername", servidor);
    v.replace("@database", base);
    v.replace("@password", clave);
    v.replace("@username", usuario);
    return v;
}

}  // namespace

// puntoventa and AdoPuntoVenta are initialised from *principal_, so principal_ has to stay
// declared ahead of them in the class: members are built in declaration order, whatever this list
// says.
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
    // Only the registered instance clears the global, so destroying one module leaves another's
    // pointer alone.
    if (fdatamodulo == this) fdatamodulo = nullptr;
}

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

void Tfdatamodulo::DataModuleCreate(const schema::Registro& registro)
{
    ReiniciarContexto();
    gb_loc_no_adm = true;
    gb_loc_financiera = false;
    gs_formato_numero = "#,0.00";
    gs_formato_costo = "*";
    gb_ind_backorder = false;
    gb_facturar_pvta = false;

    gs_ruta = RutaBase(sys::programFolder());
    QDir().mkpath(gs_ruta);
    for (const char* sub : {"files", "documentos", "template"}) QDir(gs_ruta).mkpath(sub);

    CerrarConexiones();
    gb_cerrar_fondo_pvta = false;
    gs_loc_codigo_pvta.clear();
    gb_ind_tres_d = false;
    gs_cia_codigo_externa.clear();
    gs_loc_codigo_externa.clear();
    gs_clt_codigo_externo.clear();
    gr_monto_inicial = 0;
    gr_monto_pendiente = 0;
    gb_validar_acceso = true;
    gb_transparentar_interes = false;
    gs_cld_codigo.clear();
    gb_usr_administrador = false;
    gb_indicador_seguimiento = false;
    gb_loc_indicador_rep = false;

    ConfigurarConexiones();
    // ConfigurarConexiones shows a failed open itself and returns normally, so isOpen is the sign
    // of it here. The schema update and the queries below need this connection.
    if (!principal_->isOpen()) return;

    try {
        ActualizarEsquema(registro);
    } catch (const db::Error& e) {
        ui::mostrarError(e.text());
        return;
    }

    gb_sesion_iniciada = false;
    go_opciones_menu.clear();
    gs_driver_bd = principal_->dialect().isSqlite() ? "SQLITE" : "POSTGRESQL";

    try {
        // The first company is taken even when there are several, but a location or an inventory
        // type only when it is the sole one: with 2 companies, 1 location and 3 types,
        // gs_tpi_codigo is not set here.
        const auto companias = qry_companias();
        if (!companias.isEmpty()) SeleccionarCompania(companias.first().str("cia_codigo"));
        const auto localidades = qryLocalidades();
        if (localidades.size() == 1) AplicarLocalidad(localidades.first());
        const auto tipos = qry_tipos_inventario();
        if (tipos.size() == 1) gs_tpi_codigo = tipos.first().str("tpi_codigo");
    } catch (const db::Error& e) {
        ui::mostrarError(e.text());
    }
}

db::ConnectionParams Tfdatamodulo::ParametrosConexion(const QString& sufijoBase) const
{
    const QString base = gs_base_datos + sufijoBase;
    const QStringList plantilla = sys::readLines(gs_ruta + "belmoro.txt");
    db::ConnectionParams p;
    // With no template, or a blank first line, the database is a SQLite file in gs_ruta: base
    // "default" with suffix "_documento" gives default_documento.db.
    if (plantilla.isEmpty() || plantilla.first().trimmed().isEmpty()) {
        p.engine = db::Engine::Sqlite;
        p.database = gs_ruta + base + ".db";
        return p;
    }
    p = db::ConnectionParams::parse(plantilla.first().trimmed());

    QString servidor = gs_servidor_bd;
    QString usuario = gs_usuario_bd;
    QString clave = gs_clave_bd;
    const QStringList login = puntoventaLogin();
    for (const QString& l : login) {
        // Works because puntoventaLogin rewrites these entries in exactly this form; 10 and 9 are
        // the lengths of the two prefixes. What is found here overrides the globals.
        if (l.startsWith("USER NAME=")) usuario = l.mid(10);
        if (l.startsWith("PASSWORD=")) clave = l.mid(9);
    }
    // "server\instance": on this server kind a numeric instance is the port.
    QString puerto;
    // For "srv\5433" the host becomes srv and the port 5433. For "srv\ventas" the host is again
    // srv, but the rest is no number, so the port from the template stays.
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
    // Tested after the placeholders are filled, when the final path is known; a relative one lands
    // under gs_ruta instead of depending on the working directory.
    if (p.engine == db::Engine::Sqlite && QDir::isRelativePath(p.database))
        p.database = gs_ruta + p.database;
    return p;
}

void Tfdatamodulo::LeerArchivoConexion()
{
    const QString archivo = gs_ruta + "quimbossl.txt";
    if (sys::fileExists(archivo)) {
        const QStringList l = sys::readLines(archivo);
        // Each line is decrypted on its own, and a line missing from a short file reads as empty
        // instead of going out of range.
        auto linea = [&](int i) { return i < l.size() ? DesencriptarTexto(l.at(i)) : QString(); };
        gs_servidor_bd = linea(0);
        gs_instancia_bd = linea(1);
        const QString servidor = gs_servidor_bd.trimmed().toLower();
        const QString publicador = config::valor("conexion/servidor_publicador").trimmed().toLower();
        // Without the test for an empty publicador, an empty setting would match an empty server
        // line. On a match the instance is dropped; otherwise "srv" and "ventas" join as
        // "srv\ventas", which ParametrosConexion splits again.
        if (servidor == "quimbo" || (!publicador.isEmpty() && servidor == publicador))
            gs_servidor_bd = config::valor("conexion/host_predeterminado", "localhost");
        else if (!gs_instancia_bd.trimmed().isEmpty())
            gs_servidor_bd = gs_servidor_bd + "\\" + gs_instancia_bd;
        gs_base_datos = linea(2);
        gs_usuario_bd = linea(3);
        gs_clave_bd = linea(4);
    } else {
        gs_base_datos = "default";
    }
}

void Tfdatamodulo::ConfigurarConexiones()
{
    LeerArchivoConexion();
    const bool conPlantilla = sys::fileExists(gs_ruta + "belmoro.txt");
    try {
        const db::ConnectionParams p = ParametrosConexion();
        gs_cadena_conexion =
            conPlantilla ? sys::readLines(gs_ruta + "belmoro.txt").value(0).trimmed() : QString();
        // Closed so that the next dbDocumentos call opens it again with the settings just read.
        documentos_->close();
        principal_->open(p);
    } catch (const db::Error& e) {
        ui::mostrarError(
            (conPlantilla
                 ? QString("No se puede refrescar la conexion (belmoro.txt) debido al siguiente "
                           "mensaje: ")
                 : QString("No se puede refrescar la conexion(BDE) debido al siguiente mensaje: ")) +
            e.text());
    }

    gb_dgii_disponible = true;
    // dgii.txt works only as a switch: its contents are not read here, and the connection text
    // comes from the configuration. A blank text, a failed open and an absent file all leave
    // gb_dgii_disponible false, the last without a message.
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

// Returns null when no connection text is configured, so callers must test for it; the module
// keeps ownership of the connection.
db::Connection* Tfdatamodulo::dbhelpdesk()
{
    if (helpdesk_->isOpen()) return helpdesk_.get();
    const QString cadena = config::valor("helpdesk/conexion");
    if (cadena.trimmed().isEmpty()) return nullptr;
    helpdesk_->open(db::ConnectionParams::parse(cadena));
    return helpdesk_.get();
}

QStringList Tfdatamodulo::puntoventaLogin() const
{
    QString archivo = gs_ruta + "login.pwd";
    if (!sys::fileExists(archivo)) archivo = sys::fixedBaseFolder() + "login.pwd";
    QStringList lista;
    QString usuario = gs_usuario_bd;
    QString clave = gs_clave_bd;
    if (sys::fileExists(archivo)) {
        lista = sys::readLines(archivo);
        for (const QString& l : lista) {
            // Split at the first '=', so further '=' signs in an encrypted value stay part of it.
            const int eq = l.indexOf('=');
            if (eq < 0) continue;
            const QString nombre = l.left(eq).trimmed().toUpper();
            if (nombre == "USER NAME") usuario = DesencriptarTexto(l.mid(eq + 1));
            if (nombre == "PASSWORD") clave = DesencriptarTexto(l.mid(eq + 1));
        }
    }
    // Replaces the first entry of that name or appends one, so the list holds all three names even
    // when no login.pwd was found. "password = x" in the file becomes "PASSWORD=" plus the
    // decrypted value.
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
    fijar("DATABASE NAME", gs_base_datos);
    return lista;
}
