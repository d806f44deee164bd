// The data module's creation: start values, connections, the database checked for damage and
// for writing, its schema upgraded and the working context set from the first company.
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

bool Tfdatamodulo::DataModuleCreate(const schema::Registro& registro, RevisionDanio revision)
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
    // Without its database the program cannot work; the reason has been shown already.
    if (!principal_->isOpen()) return false;
    return PrepararBaseDatos(registro, revision);
}

namespace {

// A deferred damage check that could not read the file for another reason than damage, carried
// out of the schema upgrade to be reported as the check's own failure.
struct LecturaFallida {
    QString texto;
};

}  // namespace

bool Tfdatamodulo::PrepararBaseDatos(const schema::Registro& registro, RevisionDanio revision)
{
    db::Connection& c = *principal_;
    // Each failure below is shown once and closes the connection: nothing may go on working
    // on a database that is damaged, read-only or only half set up. Damage has its own message;
    // the engine's words go to the log.
    const QString base = nombreBase();

    // The check reads the whole file; deferred, it runs after the first paint, and before any
    // write of this start.
    danioPendiente_ = false;
    if (revision == RevisionDanio::Diferida && c.dialect().isSqlite()) {
        danioPendiente_ = true;
    } else {
        try {
            db::checkIntegrity(c);
        } catch (const db::Error& e) {
            return rechazarBase(mensajeLectura(), e);
        }
    }

    // Read-only files open without complaint and only refuse the first save; find out now.
    try {
        db::Transaction t(c);
        if (c.dialect().isSqlite()) {
            // The header's user version written back as it is: a table made and rolled back
            // would have the engine parse the whole schema again at the next statement.
            db::Query v(c, "pragma user_version");
            v.open();
            c.execRaw("pragma user_version = " + QString::number(v.integer("user_version")));
        } else {
            c.execRaw("create table quimbo_prueba_escritura (x integer)");
        }
        t.rollback();
    } catch (const db::Error& e) {
        const QString revise =
            c.dialect().isSqlite()
                ? QString(". Revise que el archivo y su carpeta permitan escribir y que quede "
                          "espacio en el disco.")
                : QString(". Revise los permisos del usuario en el servidor.");
        return rechazarBase("No se puede escribir en la base de datos " + base + revise +
                                " El programa no puede continuar.",
                            e);
    }

    auto revisarAntesDeEscribir = [this] {
        if (!danioPendiente_) return;
        danioPendiente_ = false;
        try {
            db::checkIntegrity(*principal_);
        } catch (const db::DamageError&) {
            throw;
        } catch (const db::Error& e) {
            throw LecturaFallida{e.text()};
        }
    };
    try {
        ActualizarEsquema(registro, revisarAntesDeEscribir);
    } catch (const LecturaFallida& f) {
        return rechazarBase(mensajeLectura(), db::Error(f.texto));
    } catch (const db::Error& e) {
        const QString revise =
            c.dialect().isSqlite()
                ? QString("revise el espacio libre del disco y los permisos del archivo y de su "
                          "carpeta")
                : QString("revise el espacio libre y los permisos del usuario en el servidor");
        return rechazarBase("No se pudo preparar la base de datos " + base +
                                " para esta versión del programa (" + revise +
                                "). El programa no puede continuar.",
                            e);
    }

    gb_sesion_iniciada = false;
    go_opciones_menu.clear();
    gs_driver_bd = c.dialect().isSqlite() ? "SQLITE" : "POSTGRESQL";

    try {
        const auto companias = qry_companias();
        if (!companias.isEmpty()) SeleccionarCompania(companias.first().str("cia_codigo"));
        const auto localidades = qryLocalidades();
        if (localidades.size() == 1) AplicarLocalidad(localidades.first());
        const auto tipos = qry_tipos_inventario();
        if (tipos.size() == 1) gs_tpi_codigo = tipos.first().str("tpi_codigo");
    } catch (const db::Error& e) {
        return rechazarBase("No se pudieron leer las compañías de la base de datos " + base +
                                ". El programa no puede continuar.",
                            e);
    }
    return true;
}
