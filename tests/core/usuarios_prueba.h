#pragma once

// Small builders for the security tests: users, their links and option groups.

#include <sodium.h>

#include <QVariantHash>

#include "core/context/seguridad.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace prueba {

// A hash in the stored format, made with the cheapest limits so tests stay quick; verifying
// reads the limits from the hash itself.
inline QString hashRapido(const QString& clave)
{
    static QHash<QString, QString> hechos;
    if (auto it = hechos.constFind(clave); it != hechos.constEnd()) return *it;
    if (sodium_init() < 0) return {};
    const QByteArray t = clave.toUtf8();
    char h[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(h, t.constData(), static_cast<unsigned long long>(t.size()),
                          crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN) != 0)
        return {};
    return hechos[clave] = QString::fromLatin1(h);
}

inline void insertar(db::Connection& c, const QString& tabla, const QVariantHash& valores)
{
    QStringList columnas, parametros;
    db::Query q(c);
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        columnas << it.key();
        parametros << ":" + it.key();
        q.bind(it.key(), it.value());
    }
    q.sql("insert into " + tabla + " (" + columnas.join(", ") + ")")
        .sql(" values (" + parametros.join(", ") + ")")
        .exec();
}

// A user with the password (stored hashed) and any further columns.
inline void crearUsuario(db::Connection& c, const QString& codigo, int usuarioid,
                         const QString& clave, QVariantHash extra = {})
{
    extra.insert("usr_codigo", codigo);
    extra.insert("usuarioid", usuarioid);
    extra.insert("usr_nombre", codigo);
    if (!extra.contains("usr_password")) extra.insert("usr_password", hashRapido(clave));
    if (!extra.contains("usr_estado")) extra.insert("usr_estado", "A");
    insertar(c, "usuarios", extra);
}

// The database's identification hashes made with the cheapest limits, so tests stay quick.
inline void identificacionRapida(db::Connection& c)
{
    if (sodium_init() < 0) return;
    QByteArray sal(crypto_pwhash_SALTBYTES, Qt::Uninitialized);
    randombytes_buf(sal.data(), static_cast<size_t>(sal.size()));
    insertar(c, "parametros_seguridad",
             {{"par_codigo", 1},
              {"par_sal_identificacion", QString::fromLatin1(sal.toBase64())},
              {"par_ops_identificacion", static_cast<qint64>(crypto_pwhash_OPSLIMIT_MIN)},
              {"par_mem_identificacion", static_cast<qint64>(crypto_pwhash_MEMLIMIT_MIN)}});
}

// A user as the program stores one today: the password's hash and its identification hash
// (identificacionRapida first).
inline void crearUsuarioIdentificable(db::Connection& c, const QString& codigo, int usuarioid,
                                      const QString& clave, QVariantHash extra = {})
{
    extra.insert("usr_clave_identificacion",
                 HashIdentificacion(clave, LeerParametrosIdentificacion(c)));
    crearUsuario(c, codigo, usuarioid, clave, extra);
}

inline void enlazarCompania(db::Connection& c, const QString& usr, const QString& cia)
{
    insertar(c, "usuario_compania", {{"usr_codigo", usr}, {"cia_codigo", cia}});
}

inline void enlazarLocalidad(db::Connection& c, const QString& usr, const QString& cia,
                             const QString& loc)
{
    insertar(c, "usuarios_localidades",
             {{"usr_codigo", usr}, {"cia_codigo", cia}, {"loc_codigo", loc}, {"ulo_estado", "A"}});
}

// Switches the log-in on for the company.
inline void activarAcceso(db::Connection& c, const QString& cia, const QString& usr)
{
    insertar(
        c, "usuarios_grupo",
        {{"cia_codigo", cia}, {"mod_codigo", "ODX"}, {"usr_codigo", usr}, {"gru_codigo", "ADM"}});
}

// An option group of the company with its visible ("S") and hidden ("N") items and its users,
// as the profile screen writes it: the company's code, and its number when the code is one.
inline void crearGrupo(db::Connection& c, int id, const QString& cia,
                       const QList<QPair<QString, QString>>& opciones, const QList<int>& usuarios)
{
    QVariantHash fila{{"id_grupo_opciones", id},
                      {"cia_codigo", cia},
                      {"modulo", "ODX"},
                      {"codigo", QString("G%1").arg(id)},
                      {"descripcion", QString("GRUPO %1").arg(id)}};
    bool numero = false;
    const int companiaid = cia.toInt(&numero);
    if (numero) fila.insert("companiaid", companiaid);
    insertar(c, "grupo_opciones", fila);
    for (const auto& [opcion, visible] : opciones)
        insertar(c, "grupo_opciones_detalle",
                 {{"id_grupo_opciones", id}, {"id_opcion", opcion}, {"opcion_visible", visible}});
    for (int u : usuarios)
        insertar(c, "grupo_opciones_usuario", {{"id_grupo_opciones", id}, {"usuarioid", u}});
}

inline void crearCompania(db::Connection& c, const QString& cia, const QString& descripcion)
{
    insertar(c, "companias",
             {{"cia_codigo", cia},
              {"cia_descripcion", descripcion},
              {"mon_codigo", "RD$"},
              {"cia_itbis", 18.0}});
}

inline void crearLocalidad(db::Connection& c, const QString& cia, const QString& loc,
                           const QString& descripcion, QVariantHash extra = {})
{
    extra.insert("cia_codigo", cia);
    extra.insert("loc_codigo", loc);
    extra.insert("loc_descripcion", descripcion);
    insertar(c, "localidades", extra);
}

inline void crearTipoInventario(db::Connection& c, const QString& cia, const QString& tpi,
                                const QString& descripcion)
{
    insertar(c, "tipos_inventario",
             {{"cia_codigo", cia},
              {"tpi_codigo", tpi},
              {"tpi_descripcion", descripcion},
              {"tpi_estado", "A"}});
}

}  // namespace prueba
