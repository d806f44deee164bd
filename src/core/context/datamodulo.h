#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QVariant>
#include <functional>
#include <utility>
#include <memory>
#include <optional>

#include "platform/db/row.h"

namespace db {
class Connection;
class Error;
struct ConnectionParams;
}

namespace schema {
class Registro;
}

// The data module: the database connections and the datasets that keep the working context in
// step with the selected company, location and inventory type. One instance, fdatamodulo,
// created before everything else and freed last.
// The key values of a keyed lookup by parameter name. Lookups run on every field a user
// leaves: a short list kept on the stack costs far less to build than a hash.
using ClavesBusqueda = QVarLengthArray<std::pair<const char*, QVariant>, 4>;

class Tfdatamodulo {
    // Declared first: the two layer names below refer to it.
    std::unique_ptr<db::Connection> principal_;

public:
    Tfdatamodulo();
    ~Tfdatamodulo();
    Tfdatamodulo(const Tfdatamodulo&) = delete;
    Tfdatamodulo& operator=(const Tfdatamodulo&) = delete;

    // When the structural check of a SQLite file (db::checkIntegrity) runs: before anything else
    // reads it, or later (RevisarDanioPendiente), as the program does once its main window has
    // painted. A schema that must be upgraded, or a new database's starting data, still has the
    // file checked before either is written.
    enum class RevisionDanio { AlAbrir, Diferida };
    // Creation: start values, base folder, connections, schema, companies and locations.
    // registro: the declared tables (the program passes schema::Registro::global()). False when
    // the program cannot go on: the reason has been shown once and the connection is closed.
    bool DataModuleCreate(const schema::Registro& registro,
                          RevisionDanio revision = RevisionDanio::AlAbrir);
    // The part of the creation after connecting: checks the file for damage and for writing,
    // upgrades the schema and sets the working context from the first company. False as above.
    bool PrepararBaseDatos(const schema::Registro& registro,
                           RevisionDanio revision = RevisionDanio::AlAbrir);
    // True while the damage check the creation left for later has not run.
    bool RevisionDanioPendiente() const { return danioPendiente_; }
    // Runs that check, once. False when the file is damaged or cannot be read: the reason has been
    // shown once and the connection is closed, as the creation itself would have done.
    bool RevisarDanioPendiente();
    // (Re)connects every connection from the connection files; reports failures itself.
    void ConfigurarConexiones();
    // Reads "quimbossl.txt" into the connection globals, applying the server rule.
    static void LeerArchivoConexion();
    // Creates missing tables, views and columns, then the starting data of a new database. The
    // catalogue is read and compared only when the declarations or the database's schema
    // changed since the last full check (schema::EsquemaAlDia). antesDeEscribir, when given, runs
    // before the first statement that would write.
    void ActualizarEsquema(const schema::Registro& registro,
                           const std::function<void()>& antesDeEscribir = {});

    // The two access layers of the original design are one connection here, so one save is
    // one transaction.
    db::Connection& principal() { return *principal_; }
    db::Connection& puntoventa;
    db::Connection& AdoPuntoVenta;
    // Attached documents; connects on first use. Throws db::Error when it cannot.
    db::Connection& dbDocumentos();
    // Taxpayer register; open only when "dgii.txt" exists and its connection is configured.
    db::Connection& DBConnectionDGII() { return *dgii_; }
    // Notification queue; null when not configured. Connects on first use.
    db::Connection* dbhelpdesk();
    void CerrarConexiones();

    // Engine log-in parameters: "USER NAME", "PASSWORD" and "DATABASE NAME" lines, from
    // "login.pwd" when it exists, else from the connection file.
    QStringList puntoventaLogin() const;

    // While a start is under way (Arranque alive), the companies, the user's locations of a
    // company and a company's inventory types are read once and handed out again: the start asks
    // for them from several places, each a round trip. Outside it every call reads them.
    class Arranque {
    public:
        explicit Arranque(Tfdatamodulo& datos) : datos_(datos) { ++datos_.arranque_; }
        ~Arranque() { terminar(); }
        Arranque(const Arranque&) = delete;
        Arranque& operator=(const Arranque&) = delete;
        // The start is over: what it kept is dropped.
        void terminar();

    private:
        Tfdatamodulo& datos_;
        bool terminado_ = false;
    };

    // Working-context datasets.
    QList<db::Row> qry_companias() const;
    QList<db::Row> qryLocalidades() const;  // the user's locations of the current company
    // A user's locations of a company (LocalidadesUsuario), kept as qryLocalidades keeps them.
    QList<db::Row> LocalidadesDeUsuario(const QString& cia_codigo, const QString& usr_codigo) const;
    QList<db::Row> qry_tipos_inventario() const;
    // Selecting a row sets the working context exactly as scrolling the shared dataset does.
    void SeleccionarCompania(const QString& cia_codigo);
    void SeleccionarLocalidad(const QString& loc_codigo);
    void SeleccionarTipoInventario(const QString& tpi_codigo);
    static void AplicarCompania(const db::Row& companias);
    static void AplicarLocalidad(const db::Row& localidades);  // empty row: no location
    static void AplicarTipoInventario(const db::Row& tipos_inventario);

    bool HayGruposUsuarios();

    // Keyed lookups by dataset name ("qryCliente"): every column of the row whose key columns
    // equal the parameters; an empty row when none. qryLocalidad and qryAlmacenes check the
    // user's access and throw Rechazo with the message when it is refused.
    db::Row Buscar(const QString& dataset, const ClavesBusqueda& parametros);
    static QStringList DatasetsConClave();

    // Base-folder rule: the program folder when it holds the connection file, else the fixed one.
    static QString RutaBase(const QString& carpetaPrograma);
    // Connection the files describe, as ConfigurarConexiones builds it: the local SQLite file
    // only when neither "quimbossl.txt" nor "belmoro.txt" is there. Throws db::Error, also for a
    // connection file without its template.
    db::ConnectionParams ParametrosConexion(const QString& sufijoBase = {}) const;

private:
    // Shows the reason the database cannot be worked on (damage its own message, other failures
    // mensaje with the engine's words in the log), closes the connection and returns false.
    bool rechazarBase(const QString& mensaje, const db::Error& e);
    // The database as the messages name it: the file on SQLite, the connection on PostgreSQL.
    QString nombreBase() const;
    QString mensajeLectura() const;

    // The full check: the catalogue read and every missing table, column, view and index made.
    void actualizarEsquemaCompleto(const schema::Registro& registro);
    void ValidarAccesoLocalidad(const QString& loc_codigo);
    void ValidarAccesoAlmacen(const QString& alm_codigo);

    std::unique_ptr<db::Connection> documentos_;
    std::unique_ptr<db::Connection> dgii_;
    std::unique_ptr<db::Connection> helpdesk_;
    bool danioPendiente_ = false;
    // What a start read, by what it was read for (Arranque).
    struct LeidasEnArranque {
        std::optional<QList<db::Row>> companias;
        QHash<QString, QList<db::Row>> localidades;  // by company and user
        QHash<QString, QList<db::Row>> tipos;        // by company
    };
    int arranque_ = 0;
    mutable LeidasEnArranque leidas_;
};

inline Tfdatamodulo* fdatamodulo = nullptr;

// The data module's connection, which screens and the rules they call read and write through.
// Throws db::Error when no database is open.
db::Connection& Conexion();
