/*
 * Reads the rows behind an invoice header's fields and decides whether each value is accepted,
 * throwing Rechazo with the user's text when it is not. The Leer functions for type and customer
 * report a missing row through an empty result, while the Verificar functions turn a failed rule
 * into a refusal. VerificarClienteFactura joins both kinds: it loads the customer, then applies
 * its checks in a fixed order, and the first that fails decides the message. Most lookups depend
 * on the global working company, and some on the location, so these must be set beforehand.
 */
#include "invoicing/encabezado_reglas.h"

#include <QDate>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/identificacion.h"
#include "core/movimientoscaja.h"
#include "core/context/parametros.h"
#include "invoicing/anticipos.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

// A column absent from the row counts as not marked. Case and surrounding blanks are ignored, so "
// s " is a yes.
bool EsS(const db::Row& r, const QString& col)
{
    return r.has(col) && r.str(col).trimmed().toUpper() == "S";
}

// Opens the query, so the parameters must be bound before the call. No result gives an empty Row,
// which callers test with isEmpty(); rows after the first are ignored.
db::Row Primera(db::Query& q)
{
    q.open();
    return q.isEmpty() ? db::Row() : q.rows().first();
}

// With SalvoFerreteria, "ferreteria " gives false, while "MUEBLERIA" or a blank type gives true.
// SoloFerreteria gives the reverse, and Nunca falls through to false.
bool rehusaPendientes(FacturasPendientes regla, const QString& tipoEmpresa)
{
    const bool ferreteria = tipoEmpresa.trimmed().toUpper() == "FERRETERIA";
    switch (regla) {
    case FacturasPendientes::SalvoFerreteria:
        return !ferreteria;
    case FacturasPendientes::SoloFerreteria:
        return ferreteria;
    case FacturasPendientes::Nunca:
        break;
    }
    return false;
}

}  // namespace

TipoFactura LeerTipoFactura(db::Connection& c, const QString& tdo_codigo)
{
    TipoFactura t;
    t.tdo_codigo = tdo_codigo.trimmed();
    db::Query q(c, "select * from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo");
    q.bind("cia", gs_cia_codigo).bind("tdo", t.tdo_codigo);
    const db::Row r = Primera(q);
    // A type that is not found still carries its trimmed code, with existe false and tdo_tipo
    // empty, which VerificarTipoFactura then refuses.
    if (r.isEmpty()) return t;
    t.existe = true;
    t.descripcion = r.str("tdo_descripcion");
    t.tdo_tipo = r.str("tdo_tipo").trimmed().toUpper();
    t.tdo_debito_credito = r.str("tdo_debito_credito").trimmed().toUpper();
    t.credito = EsS(r, "tdo_afecta_cxc");
    // Kept as text in capitals, not reduced to a flag, so values other than "S" stay
    // distinguishable.
    t.afectaExistencia = r.str("tdo_afecta_existencia").trimmed().toUpper();
    t.indNcf = EsS(r, "tdo_ind_ncf");
    t.afectaCosto = EsS(r, "tdo_afecta_costo");
    t.afectaPagares = EsS(r, "tdo_afecta_pagares");
    t.modificarFecha = EsS(r, "tdo_modificar_fecha");
    t.requiereScr = EsS(r, "tdo_requiere_scr");
    t.presentarDesglose = EsS(r, "tdo_presentar_desglose");
    t.ncf_codigo = r.str("ncf_codigo").trimmed();
    t.autorizar = r.str("tdo_autorizar").trimmed();
    return t;
}

void VerificarTipoFactura(const TipoFactura& t)
{
    // A type that does not exist has no kind: it is no invoice type either.
    if (t.tdo_tipo != "FT") throw Rechazo(kNoEsTipoFactura);
    if (t.tdo_debito_credito != "D") throw Rechazo(kTipoNoValido);
}

void VerificarCondicionTipo(bool credito, int cpa_dias)
{
    // Credit with 30 days and cash with 0 pass; credit with 0 and cash with 30 are refused.
    // Negative days count as none.
    if (credito ? cpa_dias <= 0 : cpa_dias > 0) throw Rechazo(kCondicionNoValida);
}

void VerificarFechaFactura(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return;
    // The parse also checks the calendar, so 31/02/2024 is refused.
    if (!QDate::fromString(t, "dd/MM/yyyy").isValid()) throw Rechazo(kFechaNoValida);
}

bool ClienteCompleto(db::Connection& c, const QString& clt_codigo)
{
    // One record in each table is enough, and the first table without any ends the search. Table
    // names cannot be bound as parameters, so they come from this fixed list.
    for (const char* tabla : {"referencias_clientes", "fiadores_clientes", "clientes_trabajos"}) {
        db::Query q(c, QString("select count(*) as n from %1 where cia_codigo = :cia and "
                               "clt_codigo = :clt")
                           .arg(QString::fromLatin1(tabla)));
        q.bind("cia", gs_cia_codigo).bind("clt", clt_codigo.trimmed()).open();
        if (q.rows().first().integer("n") == 0) return false;
    }
    return true;
}

// The order by settles which invoice is "first": by type, then by number. Number 50 of type "A"
// comes before number 3 of type "B".
std::optional<qint64> FacturaPendienteCliente(db::Connection& c, const QString& clt_codigo)
{
    db::Query q(c);
    q.sql("select fac_codigo from facturas")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and clt_codigo = :clt")
        .sql("   and fac_estado = 'P'")
        .sql(" order by tdo_codigo, fac_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("clt", clt_codigo.trimmed());
    const db::Row r = Primera(q);
    if (r.isEmpty()) return std::nullopt;
    return r.integer("fac_codigo");
}

bool HayAnticiposDisponibles(db::Connection& c, const QString& clt_codigo)
{
    return HayAnticiposCliente(c, gs_loc_codigo, clt_codigo);
}

ClienteFactura LeerClienteFactura(db::Connection& c, const QString& clt_codigo)
{
    ClienteFactura out;
    const QString clt = clt_codigo.trimmed();
    if (clt.isEmpty()) return out;
    db::Query q(c, "select * from clientes where cia_codigo = :cia and clt_codigo = :clt");
    q.bind("cia", gs_cia_codigo).bind("clt", clt);
    out.fila = Primera(q);
    if (out.fila.isEmpty()) return out;
    // The outer trim removes the joining space when either name is blank.
    out.nombre = QString(out.fila.str("clt_nombres").trimmed() + " " +
                         out.fila.str("clt_apellidos").trimmed())
                     .trimmed();

    // A blank group or customer type, or one whose row is missing, leaves its field empty and
    // refuses nothing. The customer's own NCF code and that of the type are returned separately,
    // so the caller chooses between them.
    const QString grupo = out.fila.str("cgr_codigo").trimmed();
    if (!grupo.isEmpty()) {
        db::Query g(c, "select cgr_indicador_relacionado from clientes_grupos "
                       "where cia_codigo = :cia and cgr_codigo = :cgr");
        g.bind("cia", gs_cia_codigo).bind("cgr", grupo);
        const db::Row rg = Primera(g);
        if (!rg.isEmpty()) out.relacionado = rg.str("cgr_indicador_relacionado").trimmed();
    }
    out.ncfCliente = out.fila.str("ncf_codigo").trimmed();
    const QString tipoCliente = out.fila.str("tcl_codigo").trimmed();
    if (!tipoCliente.isEmpty()) {
        db::Query t(c, "select ncf_codigo from tipos_clientes "
                       "where cia_codigo = :cia and tcl_codigo = :tcl");
        t.bind("cia", gs_cia_codigo).bind("tcl", tipoCliente);
        const db::Row rt = Primera(t);
        if (!rt.isEmpty()) out.ncfTipoCliente = rt.str("ncf_codigo").trimmed();
    }
    out.anticiposDisponibles = HayAnticiposDisponibles(c, clt);
    return out;
}

void VerificarClienteFactura(db::Connection& c, const ContextoCliente& k, ClienteFactura& out)
{
    // Clears the previous customer first, so a refusal before the read below leaves nothing of it
    // in out.
    out = ClienteFactura();
    const QString clt = k.clt_codigo.trimmed();
    // Comes before the blank test, so emptying the field is also refused while an advance is
    // applied to another code.
    if (k.hayAnticiposAplicados && clt != k.clienteAnterior.trimmed())
        throw Rechazo(kAnticipoOtroCliente);
    if (clt.isEmpty()) return;
    // Filled before the remaining checks, because out must already hold the name if one of them
    // throws.
    out = LeerClienteFactura(c, clt);

    if (k.locIndicador && k.tipoCredito && !k.tdo_codigo.trimmed().isEmpty()) {
        if (!k.clienteDefecto.trimmed().isEmpty() && k.clienteDefecto.trimmed() == clt)
            throw Rechazo(kClienteDefectoCredito);
        if ((k.incompletoTodoTipo || k.tipoEmpresa.trimmed().toUpper() == "MUEBLERIA") &&
            !ClienteCompleto(c, clt))
            throw Rechazo(kClienteIncompleto);
    }
    if (out.fila.isEmpty()) throw Rechazo(kClienteNoEncontrado);

    // The status description is read only to complete the message; without a status row the text
    // ends at its colon.
    if (out.fila.str("clt_estado").trimmed() != "A") {
        db::Query s(c, "select stc_descripcion from status_clientes "
                       "where cia_codigo = :cia and stc_codigo = :stc");
        s.bind("cia", gs_cia_codigo).bind("stc", out.fila.str("stc_codigo").trimmed());
        const db::Row rs = Primera(s);
        throw Rechazo(kClienteStatus + (rs.isEmpty() ? QString() : rs.str("stc_descripcion")));
    }

    // A customer with an invoice still pending here gets no new one; recalling an invoice that
    // already has its number is not refused, nor is the location's default customer (one
    // pending walk-in sale would otherwise stop every counter sale).
    if (rehusaPendientes(k.facturasPendientes, k.tipoEmpresa) && clt != k.clienteDefecto.trimmed()) {
        const std::optional<qint64> pendiente = FacturaPendienteCliente(c, clt);
        // With invoice 120 pending, a blank number field is refused, while a typed "120" or "95"
        // passes.
        if (pendiente && QString::number(*pendiente) != k.fac_codigo.trimmed() &&
            k.fac_codigo.trimmed().isEmpty())
            throw Rechazo(kFacturasPendientes);
    }
}

db::Row LeerCondicionPago(db::Connection& c, const QString& cpa_codigo)
{
    db::Query q(c, "select * from condiciones_pago where cia_codigo = :cia and cpa_codigo = :cpa");
    q.bind("cia", gs_cia_codigo).bind("cpa", cpa_codigo.trimmed());
    const db::Row r = Primera(q);
    // Refusing here means that a returned row is never empty, unlike the result of
    // LeerClienteFactura.
    if (r.isEmpty()) throw Rechazo(kCondicionNoEncontrada);
    return r;
}

QString VerificarCaja(db::Connection& c, const QString& caj_codigo, bool facturaNueva)
{
    const std::optional<Caja> caja = LeerCaja(c, gs_cia_codigo, gs_loc_codigo, caj_codigo);
    const QString rechazo = ValidarCajaDocumento(caja, facturaNueva);
    if (!rechazo.isEmpty()) throw Rechazo(rechazo);
    // Reading the optional relies on ValidarCajaDocumento having returned a refusal text when no
    // cash desk was found.
    return caja->caj_turno;
}

void VerificarMoneda(db::Connection& c, const QString& mon_codigo)
{
    // Currencies are looked up by code alone, without the company filter the other lookups use.
    db::Query q(c, "select mon_codigo from monedas where mon_codigo = :m");
    q.bind("m", mon_codigo.trimmed()).open();
    if (q.isEmpty()) throw Rechazo(kMonedaNoExiste);
}

double TasaMonedaDocumento(db::Connection& c, const QString& mon_codigo, const QString& fecha)
{
    const QString mon = mon_codigo.trimmed();
    // Runs before the comparison, so even the company's own currency must exist in monedas.
    VerificarMoneda(c, mon);
    return mon == gs_mon_codigo.trimmed() ? 1.0 : ObtenerTasaConversion(mon, gs_mon_codigo, fecha);
}

QString VerificarTipoNcf(db::Connection& c, const QString& ncf_codigo)
{
    const QString ncf = ncf_codigo.trimmed();
    // An existing type with a blank mark also returns empty text, so the caller cannot tell it
    // from a blank code.
    if (ncf.isEmpty()) return {};
    db::Query q(c, "select ncf_ind_credito_fiscal from comprobantes_fiscales "
                   "where cia_codigo = :cia and ncf_codigo = :ncf");
    q.bind("cia", gs_cia_codigo).bind("ncf", ncf);
    const db::Row r = Primera(q);
    if (r.isEmpty()) throw Rechazo(kNcfNoEncontrado);
    return r.str("ncf_ind_credito_fiscal").trimmed();
}

QString TextoConversion(const QString& mon_codigo, const QString& monedaBase, double neto,
                        double tasa)
{
    // Written as !(tasa > 0) so that a NaN rate is caught along with zero and negative ones before
    // the division. A net of 5900 at rate 59 reads "100.00" after the currency code.
    if (mon_codigo.trimmed() == monedaBase.trimmed() || !(tasa > 0)) return {};
    return mon_codigo.trimmed() + ": " + num::formatear(neto / tasa, "###,###,##0.00");
}

CedulaContado VerificarCedulaContado(
    const QString& numero, bool registroDisponible,
    const std::function<bool(const QString& numero, QString* nombre)>& consultar)
{
    CedulaContado r;
    if (numero.trimmed().isEmpty()) return r;
    // The format is checked even when no register is available; only the lookup below is optional.
    if (!CedulaValida(numero)) throw Rechazo(kRncNoValido);
    // A passport is in no taxpayer register.
    if (!registroDisponible || !consultar || EsPasaporte(numero)) return r;
    const QString limpio = SinGuiones(numero);
    // A number missing from the register is reported through the state, not thrown, so the caller
    // can ask whether to continue. The lookup receives the number without dashes and writes the
    // name straight into the result.
    r.estado = consultar(limpio, &r.nombre) ? CedulaContado::Registrada : CedulaContado::NoRegistrada;
    return r;
}
