#include "invoicing/desactualizacionfactura.h"

#include <cmath>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/documents/procesos.h"
#include "core/context/seguridad.h"
#include "core/saldoscliente.h"
#include "inventory/contableinventario.h"
#include "inventory/motorexistencias.h"
#include "invoicing/contablefactura.h"
#include "invoicing/posteofactura.h"
#include "ledger/lineascontables.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "receivables/procesoscxc.h"

namespace {

QString mayusDesactualizacion(const QString& s)
{
    return s.trimmed().toUpper();
}

// The invoice of the working company and location; empty when there is none.
db::Row leerFactura(db::Connection& c, const QString& tdo, qint64 fac, bool bloquear)
{
    db::Query q(c);
    q.sql("select * from facturas")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and fac_codigo = :fac");
    if (bloquear) q.sql(c.dialect().forUpdate());
    q.bind("cia", gs_cia_codigo).bind("loc", gs_loc_codigo).bind("tdo", tdo).bind("fac", fac);
    q.open();
    return q.isEmpty() ? db::Row() : q.row();
}

void comprobarFecha(db::Connection& c, const db::Row& f)
{
    if (UsuarioAdministrador(c)) return;
    if (MomentoServidor(c).date() > f.date("fac_fecha")) throw RechazoProceso(kDesFechaAnterior);
}

// Statements over the rows keyed by the invoice in the working company and location.
db::Query& porFacturaDesactualizada(db::Query& q, const QString& columnaNumero, const QString& tdo, qint64 fac)
{
    q.sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and " + columnaNumero + " = :fac")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("fac", fac);
    return q;
}

// Whatever has been collected on the invoice's instalments, wherever they are kept, shows as a
// balance below the original amount; a difference of a peso or less is rounding.
void comprobarCobros(db::Connection& c, const QString& tdo, qint64 fac,
                     const CodigosExternos& dueno)
{
    db::Query q(c);
    q.sql("select coalesce(sum(cxc_monto_original), 0) as original,")
        .sql("       coalesce(sum(cxc_balance), 0) as balance")
        .sql("  from transacciones_cxc")
        .sql(" where ((cia_codigo = :cia and loc_codigo = :loc)")
        .sql("        or (cia_codigo = :ciad and loc_codigo = :locd))")
        .sql("   and tdo_codigo = :tdo and cxc_codigo = :fac")
        .sql("   and coalesce(pag_codigo, '') <> 'INI'")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("ciad", dueno.cia)
        .bind("locd", dueno.loc)
        .bind("tdo", tdo)
        .bind("fac", fac)
        .open();
    if (std::abs(q.dbl("original") - q.dbl("balance")) > 1)
        throw RechazoProceso(kDesBalanceDiferente);
}

// Advances consumed at posting went into credit and debit notes numbered afresh; they cannot be
// told apart from the customer's other notes, so such an invoice is not unposted.
void comprobarAnticipos(db::Connection& c, const QString& tdo, qint64 fac)
{
    db::Query a(c);
    a.sql("select count(*) as n from anticipo_aplicado")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo_referencia = :tdo and cxc_codigo_referencia = :fac")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("fac", fac)
        .open();
    db::Query p(c);
    p.sql("select coalesce(sum(fac_anticipo), 0) as anticipo from facturas_desglose");
    porFacturaDesactualizada(p, "fac_codigo", tdo, fac).open();
    if (a.toInt("n") > 0 || p.dbl("anticipo") > 0) throw RechazoProceso(kDesConAnticipos);
}

// The stock the invoice's inventory transaction took (components for an assembled article, as
// the posting moved them) comes back, in the posting's lock order, worth what the posting issued
// it at: the ledger takes back the cost the invoice booked, whatever the average did since, and
// what the posting booked beside it for goods that left at another worth (a row's last units)
// goes with it.
void devolverExistencia(db::Connection& c, const db::Row& f, const QString& tdo, qint64 fac)
{
    db::Query t(c);
    t.sql("select tdo_entrada_salida from tipos_documentos")
        .sql(" where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo)
        .open();
    const QString contrario = mayusDesactualizacion(t.isEmpty() ? QString() : t.str("tdo_entrada_salida")) == "E"
                                  ? QStringLiteral("S")
                                  : QStringLiteral("E");
    db::Query q(c);
    q.sql("select alm_codigo, art_codigo, dti_item, coalesce(dti_cantidad, 0) as dti_cantidad,")
        .sql("       coalesce(dti_costo_total, 0) as dti_costo_total")
        .sql("  from transacciones_inv_detalle");
    porFacturaDesactualizada(q, "tri_codigo", tdo, fac).sql(" order by alm_codigo, art_codigo, dti_item").open();
    const QHash<QString, double> diferencias =
        DiferenciasSalidaAsentadas(c, {gs_cia_codigo, gs_loc_codigo, tdo, fac});
    // The posting stored each line's cost in the invoice's currency.
    const double tasa = TasaFactura(f.str("mon_codigo"), f.dbl("mon_tasa"));
    for (const db::Row& l : q.rows()) {
        const MovimientoVenta m{.alm = l.str("alm_codigo").trimmed(),
                                .art = l.str("art_codigo"),
                                .movimiento = contrario,
                                .ado = true,
                                .cantidad = l.dbl("dti_cantidad"),
                                .controlar = false};
        const double salio =
            CostoLineaEnPesos(l.dbl("dti_costo_total"), tasa) +
            diferencias.value(ReferenciaDiferenciaFactura(tdo, fac, l.integer("dti_item")), 0.0);
        if (!MoverExistenciaVentaValorada(c, m, salio))
            MoverExistenciaVenta(c, m);
    }
}

QString comentario(db::Connection& c, const db::Row& f, const QString& causa)
{
    db::Query q(c);
    q.sql("select clt_nombres from clientes where cia_codigo = :cia and clt_codigo = :clt")
        .bind("cia", gs_cia_codigo)
        .bind("clt", f.str("clt_codigo").trimmed())
        .open();
    const QString nombre = q.isEmpty() ? QString() : q.str("clt_nombres").trimmed();
    const QString cr = QStringLiteral("\r\r");
    return "De fecha: " + f.date("fac_fecha").toString("dd/MM/yyyy") + cr + "Cliente: (" +
           f.str("clt_codigo").trimmed() + ") " + nombre + cr +
           "Monto: RD$" + QString::number(f.dbl("fac_neto"), 'f', 2) + cr + "CAUSA: " + causa +
           cr;
}

}  // namespace

bool PuedeDesactualizarNoActualizada(db::Connection& c)
{
    if (!AccesoEnVigor()) return true;
    const auto opciones = OpcionesMenuUsuario(c, gs_cia_codigo, gs_modulo, gs_usr_codigo);
    if (opciones) return opciones->value(kOpcionDesactualizarNoActualizada, false);
    return UsuarioAdministrador(c);
}

void ComprobarFechaDesactualizacion(db::Connection& c, const QString& tdo_codigo,
                                    qint64 fac_codigo)
{
    const db::Row f = leerFactura(c, tdo_codigo.trimmed(), fac_codigo, false);
    if (f.isEmpty()) throw RechazoProceso(kDesFacturaNoEncontrada);
    comprobarFecha(c, f);
}

void DesactualizarFactura(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo,
                          const QString& causa)
{
    const QString tdo = tdo_codigo.trimmed();
    const qint64 fac = fac_codigo;
    if (causa.trimmed().isEmpty()) throw RechazoProceso(kDesSinCausa);

    db::Transaction t(c);
    const db::Row f = leerFactura(c, tdo, fac, true);
    if (f.isEmpty()) throw RechazoProceso(kDesFacturaNoEncontrada);
    const QString estado = mayusDesactualizacion(f.str("fac_estado"));
    const bool actualizada = estado == "A";
    // A pending invoice may hold leftovers under its key for a user with the right; an annulled
    // one is never brought back to life.
    if (!actualizada && (estado != "P" || !PuedeDesactualizarNoActualizada(c)))
        throw RechazoProceso(kDesNoActualizada);
    comprobarFecha(c, f);
    // Once a journal entry has summarised its lines the ledger keeps the sale: unposted, its
    // receivable and stock would come back while the ledger still holds them.
    const ClaveDocumento clave{.cia_codigo = gs_cia_codigo, .loc_codigo = gs_loc_codigo, .tdo_codigo = tdo,
                               .numero = fac};
    if (DocumentoConLineaTomada(c, kTablaContableFacturas, clave) ||
        DocumentoConLineaTomada(c, "transacciones_cxc_contable", clave) ||
        DocumentoConLineaTomada(c, "transacciones_inv_contable", clave))
        throw RechazoProceso(kCxcDocumentoEnDiario);

    db::Query p(c);
    p.sql("select par_sf_conduce from parametros_fac where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    const bool sfConduce = !p.isEmpty() && mayusDesactualizacion(p.str("par_sf_conduce")) == "S";
    db::Query n(c);
    n.sql("select count(*) as n from conduces")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo_factura = :tdo and fac_numero = :fac")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("fac", fac)
        .open();
    const bool conConduces = n.toInt("n") > 0;
    if (conConduces && !sfConduce) throw RechazoProceso(kDesConConduces);

    const CodigosExternos dueno = LeerCodigosExternos(c, gs_loc_codigo, true);
    comprobarCobros(c, tdo, fac, dueno);

    if (actualizada) comprobarAnticipos(c, tdo, fac);
    // The customer whose rows go: the one a credit invoice's receivable was charged to (its
    // reference customer when it has one); a cash invoice left none open.
    const QString clienteCxc = CargoClienteFactura(c, tdo, fac).clt;
    const QStringList clientes = clienteCxc.isEmpty() ? QStringList() : QStringList{clienteCxc};

    devolverExistencia(c, f, tdo, fac);

    // The receivable's accounting lines go with it: left behind they would wait for the ledger
    // as the lines of a receivable that no longer exists. Posting again writes them again.
    for (const auto& [cia, loc] :
         {std::pair{gs_cia_codigo, gs_loc_codigo}, std::pair{dueno.cia, dueno.loc}}) {
        for (const char* tabla : {"transacciones_cxc", "transacciones_cxc_contable"}) {
            db::Query d(c);
            d.sql(QString("delete from ") + tabla)
                .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
                .sql("   and cxc_codigo = :fac")
                .bind("cia", cia)
                .bind("loc", loc)
                .bind("tdo", tdo)
                .bind("fac", fac)
                .exec();
        }
    }
    ActualizarSaldosClientes(c, gs_cia_codigo, clientes);
    if (!dueno.cia.isEmpty() && dueno.cia != gs_cia_codigo)
        ActualizarSaldosClientes(c, dueno.cia, clientes);
    for (const char* tabla : {"transacciones_inv_contable", "transacciones_inv_detalle", "transacciones_inv"}) {
        db::Query d(c);
        d.sql(QString("delete from ") + tabla);
        porFacturaDesactualizada(d, "tri_codigo", tdo, fac).exec();
    }
    if (conConduces) {
        db::Query d(c);
        d.sql("delete from conduces")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc")
            .sql("   and tdo_codigo_factura = :tdo and fac_numero = :fac")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", tdo)
            .bind("fac", fac)
            .exec();
    }
    for (const auto& [tabla, columna] :
         {std::pair{"facturas", "fac_estado"}, std::pair{"facturas_detalle", "dfa_estado"},
          std::pair{"facturas_detalle_contable", "tdc_estado"}}) {
        db::Query u(c);
        u.sql(QString("update ") + tabla + " set " + columna + " = 'P'");
        porFacturaDesactualizada(u, "fac_codigo", tdo, fac).exec();
    }

    RegistrarProcesoEjecutado(c, "DesActualizacion", tdo, QString::number(fac),
                              comentario(c, f, causa), true);
    t.commit();
}
