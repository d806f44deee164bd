#include "fiscal/ncf.h"

#include "core/context/errores.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace {

const QString kTipoNoEncontrado = "Comprobante Fiscal no encontrado.";
const QString kSinCompaniaLocalidad = "Error buscando Compañía/Localidad.";
const QString kSinLocalidadDocumento =
    "Comprobante no encontrado en la localidad para el documento seleccionado.";
const QString kSinClase = "Comprobante no encontrado en la clase del documento seleccionado.";
const QString kSinDocumento = "Comprobante no encontrado para el documento seleccionado.";
const QString kAgotado = "STOP!!! Secuencia de NCF AGOTADA.";

// A document type's own counter has no range of its own: it stops where eight digits end.
constexpr qint64 kMayorSecuencia = 99999999;

// The counter's last number; a blank one reads as 0.
const QString kSecuencia = "cast(coalesce(nullif(trim(ncf_secuencia), ''), '0') as integer)";

// The integer expression as eight digits, left-filled with "0"; spelled the same on both
// engines.
QString ochoDigitos(const QString& expr)
{
    const QString texto = "cast(" + expr + " as varchar(8))";
    return "substr('00000000' || " + texto + ", length(" + texto + ") + 1)";
}

// One counter row: its table, key values and state column (empty when the draw leaves it).
struct Contador {
    QString tabla;
    QList<QPair<QString, QString>> clave;
    QString estado;
};

Contador contadorClase(const QString& cld_codigo, const QString& ncf_codigo,
                       const QString& loc_codigo, bool porLocalidad)
{
    if (porLocalidad)
        return {"clases_documentos_localidad",
                {{"cia_codigo", gs_cia_codigo},
                 {"loc_codigo", loc_codigo},
                 {"cld_codigo", cld_codigo},
                 {"ncf_codigo", ncf_codigo}},
                "cdl_estado"};
    return {"clases_documentos",
            {{"cia_codigo", gs_cia_codigo}, {"cld_codigo", cld_codigo}, {"ncf_codigo", ncf_codigo}},
            "cld_estado"};
}

// The counter's key as a where clause, its values bound under prefijo + the column's name.
QString filtro(db::Query& q, const Contador& k, const QString& prefijo = {})
{
    QString sql;
    bool primera = true;
    for (const auto& [columna, valor] : k.clave) {
        sql += (primera ? " where " : "   and ") + columna + " = :" + prefijo + columna;
        q.bind(prefijo + columna, valor);
        primera = false;
    }
    return sql;
}

void filtrar(db::Query& q, const Contador& k)
{
    q.sql(filtro(q, k));
}

// Why a class draw took nothing: the counter is missing, or has no range (else it is spent).
void sinNumero(db::Connection& c, const Contador& k, NCFClase& r)
{
    r.agotado = true;
    db::Query f(c);
    f.sql("select coalesce(ncf_secuencia_final, 0) as fin from " + k.tabla);
    filtrar(f, k);
    f.open();
    r.faltante = f.isEmpty();
    r.sinRango = !r.faltante && f.integer("fin") <= 0;
}

// The number drawn within the range's end fin.
void tomado(NCFClase& r, const QString& secuencia, qint64 fin)
{
    r.quedan = fin - secuencia.toLongLong();
    r.porAgotar = r.quedan <= kAvisoNumerosNCF;
    r.ncf = r.ncf_codigo + secuencia;
}

// The update that takes the counter's next number while its range has room for it (and
// condicion, SQL, holds), marking it started, and returns it with the range's end; a blank end of
// range is none, as a row made on the counter screens leaves it.
QString tomaDeClase(db::Query& q, const Contador& k, const QString& prefijo,
                    const QString& condicion = {})
{
    return "update " + k.tabla + " set ncf_secuencia = " + ochoDigitos(kSecuencia + " + 1") +
           ", " + k.estado + " = 'I'" + filtro(q, k, prefijo) +
           "   and coalesce(ncf_secuencia_final, 0) > 0"
           "   and coalesce(ncf_secuencia_final, 0) - (" + kSecuencia + " + 1) >= 0" +
           (condicion.isEmpty() ? QString() : "   and " + condicion) +
           " returning ncf_secuencia, coalesce(ncf_secuencia_final, 0) as fin";
}

// A class draw's answer before anything is taken: which counter it draws on.
NCFClase claseDe(const QString& cld_codigo, const QString& ncf_codigo, NivelContadorNCF nivel,
                 const QString& loc_codigo)
{
    NCFClase r;
    r.clase = cld_codigo;
    r.ncf_codigo = ncf_codigo;
    r.loc_codigo = loc_codigo;
    r.nivel = nivel;
    return r;
}

bool existe(db::Connection& c, const Contador& k)
{
    db::Query q(c);
    q.sql("select 1 as hay from " + k.tabla);
    filtrar(q, k);
    q.open();
    return !q.isEmpty();
}

// Whether the NCF type exists; its credit-fiscal flag through credito.
bool buscarTipo(db::Connection& c, const QString& ncf_codigo, bool* credito)
{
    db::Query q(c);
    q.sql("select ncf_ind_credito_fiscal from comprobantes_fiscales")
        .sql(" where cia_codigo = :cia_codigo and ncf_codigo = :ncf_codigo")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("ncf_codigo", ncf_codigo)
        .open();
    if (q.isEmpty()) return false;
    if (credito) *credito = q.str("ncf_ind_credito_fiscal") == "S";
    return true;
}

}  // namespace

QString SecuenciaNCF(const QString& ncf)
{
    const QString t = ncf.trimmed();
    return t.size() > 8 ? t.right(8) : QString();
}

QString TipoDeNCF(const QString& ncf)
{
    const QString t = ncf.trimmed();
    return t.size() > 8 ? t.left(t.size() - 8) : QString();
}

QString DigitosTipoNCF(const QString& ncf_codigo)
{
    const QString t = ncf_codigo.trimmed();
    return t.size() >= 2 ? t.right(2) : QString();
}

QString ElegirTipoNcf(const OrigenesTipoNcf& o)
{
    for (const QString* t : {&o.tecleado, &o.cliente, &o.tipoCliente, &o.tipoDocumento})
        if (!t->trimmed().isEmpty()) return t->trimmed();
    return {};
}

bool EsTipoConsumidorFinal(const QString& ncf_codigo)
{
    return DigitosTipoNCF(ncf_codigo) == QLatin1String("02");
}

QString NCFClase::rechazo() const
{
    if (!agotado) return {};
    const QString nivelTexto = nivel == NivelContadorNCF::Localidad
                                   ? "en la localidad " + loc_codigo.trimmed()
                                   : QStringLiteral("de la compañía");
    if (sinRango)
        return "La secuencia de NCF " + ncf_codigo.trimmed() + " de la clase " + clase.trimmed() +
               " " + nivelTexto +
               " no tiene rango: indique su \"Secuencia Final\" en \"Parametrización > Clases de "
               "Documentos\".";
    if (!faltante) return kAgotado;
    return "No hay secuencia de NCF " + ncf_codigo.trimmed() + " para la clase " +
           clase.trimmed() + " " + nivelTexto +
           ". Regístrela en \"Clases de Documentos\" (\"NCF:Secuencia\" y \"Secuencia Final\").";
}

QString NCFClase::advertencia() const
{
    if (agotado || !porAgotar) return {};
    const QString cuantos = quedan == 1 ? QStringLiteral("Queda 1 número")
                                        : "Quedan " + QString::number(quedan) + " números";
    return "Advertencia de NCF!!! " + cuantos + " de NCF " + ncf_codigo.trimmed() +
           ". Comuníquese al DPTO de contabilidad para resolver esta situación.";
}

namespace {

// The comprobantes_fiscales row of the type gets the last number issued and is marked in use.
void reflejarEnTipo(db::Connection& c, const QString& ncf_codigo, const QString& secuencia)
{
    db::Query espejo(c);
    espejo.sql("update comprobantes_fiscales")
        .sql("   set ncf_secuencia = :ncf_secuencia, ncf_estado = 'I'")
        .sql(" where cia_codigo = :cia_codigo and ncf_codigo = :ncf_codigo")
        .bind("ncf_secuencia", secuencia)
        .bind("cia_codigo", gs_cia_codigo)
        .bind("ncf_codigo", ncf_codigo)
        .exec();
}

// A document type's own counter (secuencia_documentos_loc or tipos_documentos): read and
// advanced in one statement, the row staying locked until the save ends; no number past eight
// nines. Empty when nothing was taken.
QString tomarNumeroDocumento(db::Connection& c, const Contador& k)
{
    db::Query u(c);
    u.sql("update " + k.tabla)
        .sql("   set ncf_secuencia = " + ochoDigitos(kSecuencia + " + 1") + ",")
        .sql("       " + k.estado + " = 'I'");
    filtrar(u, k);
    u.sql("   and " + kSecuencia + " < :mayor")
        .sql(" returning ncf_secuencia")
        .bind("mayor", kMayorSecuencia)
        .open();
    return u.isEmpty() ? QString() : u.str("ncf_secuencia");
}

}  // namespace

QString AsignarNCF(db::Connection& c, const QString& loc_codigo, const QString& tdo_codigo,
                   const QString& ncf_codigo, const QString& modulo,
                   const QString& ncf_codigo_cliente, QString* advertencia)
{
    if (advertencia) advertencia->clear();
    // A blank type has no row to decide by; it is refused once the location and the document
    // type say an NCF is wanted at all.
    const bool tipoEnBlanco = ncf_codigo.trimmed().isEmpty();
    bool credito = false;
    if (!ncf_codigo_cliente.trimmed().isEmpty()) {
        if (!buscarTipo(c, ncf_codigo_cliente, &credito)) throw Rechazo(kTipoNoEncontrado);
        if (!tipoEnBlanco && !buscarTipo(c, ncf_codigo, nullptr)) throw Rechazo(kTipoNoEncontrado);
    } else if (!tipoEnBlanco && !buscarTipo(c, ncf_codigo, &credito)) {
        throw Rechazo(kTipoNoEncontrado);
    }

    const bool banco = modulo == "BCO";
    db::Query q(c);
    q.sql("select cia.cia_ncf_tiposecuencia, cia.cia_ncf_cialoc, loc.loc_ind_ncf,")
        .sql("       loc.loc_tipo_impresion" +
             QString(banco ? "" : ", tdo.tdo_tipo, tdo.tdo_ind_ncf"))
        .sql("  from companias cia")
        .sql("  join localidades loc on loc.cia_codigo = cia.cia_codigo");
    if (!banco)
        q.sql("  join tipos_documentos tdo on tdo.cia_codigo = cia.cia_codigo")
            .sql("   and tdo.tdo_codigo = :tdo_codigo")
            .bind("tdo_codigo", tdo_codigo);
    q.sql(" where cia.cia_codigo = :cia_codigo and loc.loc_codigo = :loc_codigo")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("loc_codigo", loc_codigo)
        .open();

    const bool porLocalidad = !q.isEmpty() && q.str("cia_ncf_cialoc") == "L";
    // A class counter (clase not empty, at the level nivel) or a document type's own (k).
    QString clase;
    NivelContadorNCF nivel = NivelContadorNCF::Compania;
    Contador k;
    QString mensajeFalta = kSinClase;
    if (banco) {
        if (!q.isEmpty() && q.str("loc_ind_ncf") == "N") return {};
        clase = QStringLiteral("GM");
        nivel = porLocalidad ? NivelContadorNCF::Localidad : NivelContadorNCF::Compania;
    } else {
        QString tipo = q.isEmpty() ? QString() : q.str("tdo_tipo");
        if (tipo == "DV") tipo = "NC";
        if (tipo.trimmed().isEmpty()) throw Rechazo(kSinCompaniaLocalidad);
        if (q.str("loc_ind_ncf") == "N" || q.str("tdo_ind_ncf") == "N") return {};

        const bool administrativa = q.str("loc_tipo_impresion").trimmed().toUpper() == "ADM";
        const bool deLocalidad = porLocalidad || (administrativa && !credito);
        const bool porDocumento = q.str("cia_ncf_tiposecuencia") == "D";
        if (porDocumento && deLocalidad) {
            k = {"secuencia_documentos_loc",
                 {{"cia_codigo", gs_cia_codigo},
                  {"loc_codigo", loc_codigo},
                  {"tdo_codigo", tdo_codigo},
                  {"ncf_codigo", ncf_codigo}},
                 "sdl_estado"};
            mensajeFalta = kSinLocalidadDocumento;
        } else if (porDocumento) {
            k = {"tipos_documentos",
                 {{"cia_codigo", gs_cia_codigo},
                  {"tdo_codigo", tdo_codigo},
                  {"ncf_codigo", ncf_codigo}},
                 "tdo_estado"};
            mensajeFalta = kSinDocumento;
        } else {
            clase = tipo;
            nivel = deLocalidad ? NivelContadorNCF::Localidad : NivelContadorNCF::Compania;
        }
    }
    if (tipoEnBlanco) throw Rechazo(kTipoNoEncontrado);

    QString secuencia;
    if (!clase.isEmpty()) {
        const NCFClase n = TomarNumeroClase(c, clase, ncf_codigo, nivel, loc_codigo);
        if (n.agotado) throw Rechazo(n.faltante ? mensajeFalta : n.rechazo());
        if (advertencia) *advertencia = n.advertencia();
        secuencia = SecuenciaNCF(n.ncf);
    } else {
        secuencia = tomarNumeroDocumento(c, k);
        if (secuencia.isEmpty()) throw Rechazo(existe(c, k) ? kAgotado : mensajeFalta);
    }
    reflejarEnTipo(c, ncf_codigo, secuencia);
    return ncf_codigo + secuencia;
}

NCFClase TomarNumeroClase(db::Connection& c, const QString& cld_codigo, const QString& ncf_codigo,
                          NivelContadorNCF nivel, const QString& loc_codigo)
{
    const Contador k =
        contadorClase(cld_codigo, ncf_codigo, loc_codigo, nivel == NivelContadorNCF::Localidad);
    NCFClase r = claseDe(cld_codigo, ncf_codigo, nivel, loc_codigo);
    // The row stays locked until the save ends.
    db::Query u(c);
    u.sql(tomaDeClase(u, k, {})).open();
    if (u.isEmpty()) {
        sinNumero(c, k, r);
        return r;
    }
    tomado(r, u.str("ncf_secuencia"), u.integer("fin"));
    // The type is in use from its first number on; once marked, the update finds no row to
    // hold, so concurrent draws of other counters of the type do not wait on it.
    db::Query tipo(c);
    tipo.sql("update comprobantes_fiscales set ncf_estado = 'I'")
        .sql(" where cia_codigo = :cia_codigo and ncf_codigo = :ncf_codigo")
        .sql("   and coalesce(ncf_estado, '') <> 'I'")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("ncf_codigo", ncf_codigo)
        .exec();
    return r;
}

TomaClaseEnSentencia PrepararTomaClase(db::Query& q, const QString& cld_codigo,
                                       const QString& ncf_codigo, NivelContadorNCF nivel,
                                       const QString& loc_codigo, const QString& nombre,
                                       const QString& condicion)
{
    const Contador k =
        contadorClase(cld_codigo, ncf_codigo, loc_codigo, nivel == NivelContadorNCF::Localidad);
    const QString p = nombre + "_";
    q.bind(p + "cia", gs_cia_codigo).bind(p + "tipo", ncf_codigo);
    TomaClaseEnSentencia t;
    t.fuente = nombre;
    t.ctes = nombre + " as (" + tomaDeClase(q, k, p, condicion) + "),\n" + nombre +
             "_tipo as (update comprobantes_fiscales set ncf_estado = 'I'"
             " where cia_codigo = :" + p + "cia and ncf_codigo = :" + p + "tipo"
             "   and coalesce(ncf_estado, '') <> 'I' and exists (select 1 from " + nombre + "))";
    t.ncf = ":" + p + "tipo || " + nombre + ".ncf_secuencia";
    t.devueltas = {"(select ncf_secuencia from " + nombre + ") as " + p + "secuencia",
                   "(select fin from " + nombre + ") as " + p + "fin"};
    return t;
}

NCFClase LeerTomaClase(db::Connection& c, const db::Query& respuesta, const QString& cld_codigo,
                       const QString& ncf_codigo, NivelContadorNCF nivel,
                       const QString& loc_codigo, const QString& nombre)
{
    NCFClase r = claseDe(cld_codigo, ncf_codigo, nivel, loc_codigo);
    const QString p = nombre + "_";
    if (respuesta.isEmpty() || respuesta.isNull(p + "secuencia")) {
        sinNumero(c,
                  contadorClase(cld_codigo, ncf_codigo, loc_codigo,
                                nivel == NivelContadorNCF::Localidad),
                  r);
        return r;
    }
    tomado(r, respuesta.str(p + "secuencia"), respuesta.integer(p + "fin"));
    return r;
}

NCFClase SiguienteNCFClase(db::Connection& c, const QString& cld_codigo, const QString& ncf_codigo,
                           NivelContadorNCF nivel, const QString& loc_codigo, UsoNCF uso)
{
    for (;;) {
        NCFClase r = TomarNumeroClase(c, cld_codigo, ncf_codigo, nivel, loc_codigo);
        if (r.agotado) return r;
        bool usado = false;
        switch (uso) {
            case UsoNCF::Ninguno:
                break;
            case UsoNCF::FacturasTodas:
                usado = ExisteNCFUtilizado(c, gs_cia_codigo, r.ncf, "facturas", "fac_ncf", false);
                break;
            case UsoNCF::FacturasFiscales:
                usado = ExisteNCFUtilizado(c, gs_cia_codigo, r.ncf, "facturas", "fac_ncf", true);
                break;
            case UsoNCF::DesembolsosCaja:
                usado = ExisteNCFUtilizado(c, gs_cia_codigo, r.ncf, "desembolsos_caja", "dec_ncf",
                                           false);
                break;
        }
        if (!usado) return r;
    }
}
