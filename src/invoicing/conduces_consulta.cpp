/*
 * Runs read-only searches over invoices and delivery notes. The two list searches build their
 * conditions from the filter through CriteriosReporte, and the other three fetch by exact key. An
 * invoice row from the first search carries the location, type and number that the
 * notes-of-invoice and lines-of-invoice queries take as arguments. Company always comes from
 * gs_cia_codigo, but just the note list and the note lines are tied to the working location.
 */
#include "invoicing/conduces_consulta.h"

#include "core/lookups/criterios.h"
#include "core/context/globals.h"
#include "platform/db/query.h"

// soloPendientes is left out because it is true by default and would make a blank filter count as
// a search by invoice.
bool FiltroListaConduces::porFactura() const
{
    return !tdo.trimmed().isEmpty() || !cliente.trimmed().isEmpty() ||
           !factura.trimmed().isEmpty() || desdeFactura.isValid() || hastaFactura.isValid();
}

QList<db::Row> FacturasParaConduces(db::Connection& c, const FiltroListaConduces& f)
{
    CriteriosReporte q(c, "f.cia_codigo", gs_cia_codigo);
    // The exists test keeps one row per invoice, where a join would repeat an invoice with three
    // pending lines three times. A remainder under 0.0005 counts as delivered. The typed number is
    // passed as both ends of its range, so it selects that number alone.
    q.select("select f.cia_codigo, f.loc_codigo, f.tdo_codigo, f.fac_codigo, f.fac_fecha,\n"
             "       f.clt_codigo, f.nombre_completo, f.fac_estado")
        .from("viewfacturas f")
        .whereSi(f.soloPendientes,
                 "exists (select 1 from facturas_detalle d where d.cia_codigo = f.cia_codigo\n"
                 "   and d.loc_codigo = f.loc_codigo and d.tdo_codigo = f.tdo_codigo\n"
                 "   and d.fac_codigo = f.fac_codigo and d.dfa_pendientes >= 0.0005)")
        .igual("f.tdo_codigo", f.tdo)
        .contiene("viewfacturas", "f", "nombre_completo", f.cliente)
        .rangoNumeros("f.fac_codigo", f.factura, f.factura)
        .rangoFechas("f.fac_fecha", f.desdeFactura, f.hastaFactura)
        .where("f.fac_delivery = 'S'")
        .orden("f.cia_codigo, f.loc_codigo, f.tdo_codigo, f.fac_codigo");
    return q.abrir().rows();
}

// The filter is taken by value so that the default dates can be filled in without changing the
// caller's copy.
QList<db::Row> ResumenConduces(db::Connection& c, FiltroListaConduces f)
{
    if (!f.desdeFactura.isValid() && !f.hastaFactura.isValid() && !f.desdeConduce.isValid() &&
        !f.hastaConduce.isValid())
        f.desdeConduce = f.hastaConduce = QDate::currentDate();
    static const char* const kEstados[][2] = {{nullptr, nullptr},
                                              {"ind_iniciado", "S"},
                                              {"ind_enviado", "S"},
                                              {"ind_entregado", "S"},
                                              {"ind_iniciado", "N"},
                                              {"ind_enviado", "N"},
                                              {"ind_entregado", "N"}};
    CriteriosReporte q(c, "r.cia_codigo", gs_cia_codigo);
    q.select("select r.*")
        .from("viewconduce_resumen r")
        .where("r.loc_codigo = :loc")
        .bind("loc", gs_loc_codigo)
        .igual("r.tdo_factura", f.tdo)
        .rangoNumeros("r.numero_factura", f.factura, f.factura)
        .contiene("viewconduce_resumen", "r", "nombre_cliente", f.cliente)
        .rangoFechas("r.fecha_factura", f.desdeFactura, f.hastaFactura)
        .rangoNumeros("r.con_numero", f.conduce, f.conduce)
        .rangoFechas("r.fecha_conduce", f.desdeConduce, f.hastaConduce)
        .rangoFechas(f.porEntrega ? "r.con_fecha_entregado" : "r.fecha_envio", f.desde, f.hasta);
    // A value outside the enum's range adds no condition, which also keeps the index within the
    // table.
    if (f.estado > FiltroListaConduces::Todos && f.estado <= FiltroListaConduces::NoEntregados)
        q.igual(QString("r.") + kEstados[f.estado][0], kEstados[f.estado][1]);
    q.orden("r.fecha_conduce, r.con_numero");
    return q.abrir().rows();
}

// The location is a parameter because the invoice list covers the whole company, so the chosen
// invoice may belong to another location.
QList<db::Row> ConducesDeFactura(db::Connection& c, const QString& loc, const QString& tdo,
                                 qint64 fac)
{
    db::Query q(c);
    q.sql("select * from viewconduce_resumen")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_factura = :tdo and numero_factura = :fac")
        .sql(" order by con_numero")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc)
        .bind("tdo", tdo)
        .bind("fac", fac);
    return q.open().rows();
}

// Fully delivered lines are listed too, and the left join keeps a line whose article is not on
// file, with an empty description.
QList<db::Row> LineasDeFactura(db::Connection& c, const QString& loc, const QString& tdo,
                               qint64 fac)
{
    db::Query q(c);
    q.sql("select dfa.dfa_item, dfa.alm_codigo, dfa.art_codigo, art.art_descripcion,")
        .sql("       dfa.dfa_cantidad, dfa.dfa_entregadas, dfa.dfa_pendientes")
        .sql("  from facturas_detalle dfa")
        .sql("  left join articulos art on art.cia_codigo = dfa.cia_codigo")
        .sql("   and art.tpi_codigo = dfa.tpi_codigo and art.art_codigo = dfa.art_codigo")
        .sql(" where dfa.cia_codigo = :cia and dfa.loc_codigo = :loc")
        .sql("   and dfa.tdo_codigo = :tdo and dfa.fac_codigo = :fac")
        .sql(" order by dfa.dfa_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc)
        .bind("tdo", tdo)
        .bind("fac", fac);
    return q.open().rows();
}

QList<db::Row> LineasDeConduce(db::Connection& c, qint64 con_numero)
{
    db::Query q(c);
    q.sql("select * from viewconduces")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and con_numero = :num")
        .sql(" order by tdo_codigo, con_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("num", con_numero);
    return q.open().rows();
}
