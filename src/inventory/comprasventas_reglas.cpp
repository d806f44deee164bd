#include "inventory/comprasventas_reglas.h"

#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

std::unique_ptr<CriteriosReporte> ConsultaArticulosSinMovimientos(db::Connection& c,
                                                                  const FiltroSinMovimientos& f)
{
    auto q = std::make_unique<CriteriosReporte>(c, "ara.cia_codigo", f.cia);
    q->select("select ara.art_codigo, ara.art_descripcion, ara.art_referencia, ara.ara_existencia,")
        .select("       (select max(v.fecha_trs) from viewcompra_venta v")
        .select("         where v.cia_codigo = ara.cia_codigo and v.alm_codigo = ara.alm_codigo")
        .select("           and v.art_codigo = ara.art_codigo and v.tdo_tipo = 'FT')")
        .select("         as fac_fecha")
        .from("viewarticulos_almacen ara")
        // The warehouse always takes part: blank, it finds nothing.
        .where("ara.alm_codigo = :alm_sm")
        .bind("alm_sm", f.alm.trimmed())
        // Movement is a sale of the article out of this warehouse in the period, by a document
        // still standing.
        .where("not exists (select 1 from vwtransacciones_inv_detalle t"
               " where t.cia_codigo = ara.cia_codigo and t.alm_codigo = ara.alm_codigo"
               " and t.art_codigo = ara.art_codigo and t.tdo_tipo = 'FT'"
               " and coalesce(t.tri_estado, '') not in ('N', 'R')"
               " and t.tri_fecha >= :desde_sm and t.tri_fecha < :hasta_sm)")
        .bind("desde_sm", f.desde)
        // Before the next day: a sale stamped with a time on the last day is in the period.
        .bind("hasta_sm", f.hasta.addDays(1))
        .igual("ara.art_codigo", f.art)
        .igual("ara.lin_codigo", f.lin)
        .igual("ara.sbl_codigo", f.sbl)
        .where("ara.ara_existencia > 0")
        .orden("ara.cia_codigo, " +
               QString(f.orden == OrdenReporte::Descripcion  ? "ara.art_descripcion"
                       : f.orden == OrdenReporte::Referencia ? "ara.art_referencia"
                                                             : "ara.art_codigo"));
    return q;
}

int DiasTranscurridos(const QDate& desde, const QDate& hasta)
{
    if (!desde.isValid() || !hasta.isValid()) return 1;
    const qint64 d = desde.daysTo(hasta);
    return d > 0 ? static_cast<int>(d) : 1;
}

Cobertura CoberturaArticulo(double vendida, double existencia, int dias)
{
    Cobertura k;
    const int periodo = dias > 0 ? dias : 1;
    k.existencia = existencia > 0 ? existencia : 0;
    k.ventaDiaria = vendida / periodo;
    if (k.existencia > 0)
        k.dias = k.ventaDiaria > 0 ? k.existencia / k.ventaDiaria : periodo;
    k.porciento = k.dias / periodo * 100.0;
    return k;
}

namespace {

// The criteria the report and the supplier's last purchase share, on the columns of `v` (the
// view's alias, or empty); the document numbers compare `columnaNumero`.
void criteriosComunes(CriteriosReporte& q, const FiltroComprasVentas& f, const QString& v,
                      const QString& columnaNumero)
{
    // Document numbers are whole numbers: anything else is refused, naming it.
    for (const QString& n : {f.desdeNumero, f.hastaNumero}) {
        bool ok = false;
        n.trimmed().toLongLong(&ok);
        if (!n.trimmed().isEmpty() && !ok) throw db::Error(num::textoNoNumerico(n));
    }
    q.igual(v + "loc_codigo", f.loc)
        .igual(v + "tdo_codigo", f.tdo)
        .igual(v + "sup_codigo", f.sup)
        .rangoNumeros(columnaNumero, f.desdeNumero, f.hastaNumero)
        .igual(v + "alm_codigo", f.alm)
        .igual(v + "art_codigo", f.art);
}

}  // namespace

report::Data DatosComprasVentas(db::Connection& c, const FiltroComprasVentas& f)
{
    CriteriosReporte q(c, "v.cia_codigo", f.cia);
    q.select("select v.art_codigo, max(v.art_descripcion) as art_descripcion,")
        .select("       max(v.art_referencia) as art_referencia,")
        .select("       sum(case v.tdo_tipo when 'CO' then v.cantidad - v.cantidad_devuelta")
        .select("           else 0 end) as cantidad_comprada,")
        .select("       sum(case v.tdo_tipo when 'FT' then v.cantidad - v.cantidad_devuelta")
        .select("           else 0 end) as cantidad_vendida")
        .from("viewcompra_venta v");
    criteriosComunes(q, f, "v.", "v.numero_trs");
    q.rangoFechas("v.fecha_trs", f.desde, f.hasta)
        .igual("v.mon_codigo", f.mon)
        .agrupar("v.cia_codigo, v.art_codigo")
        .orden("v.cia_codigo, art_descripcion");
    const int dias = DiasTranscurridos(f.desde, f.hasta);
    db::Query stock(c);
    stock.sql("select coalesce(sum(ara_existencia), 0) as existencia from articulos_almacen")
        .sql(" where cia_codigo = :cia and art_codigo = :art");
    // The location does not narrow the stock: without a warehouse it is every warehouse's.
    if (!f.alm.trimmed().isEmpty()) stock.sql(" and alm_codigo = :alm").bind("alm", f.alm.trimmed());
    report::Data datos({"art_codigo", "art_descripcion", "art_referencia", "cantidad_comprada",
                        "cantidad_vendida", "existencia", "venta_diaria", "cobertura_dias",
                        "cobertura_porciento"});
    // Each article's stock is read as its row comes.
    q.consulta().forEach([&](const db::Cursor& r) {
        stock.bind("cia", f.cia).bind("art", r.str(0)).open();
        const Cobertura k = CoberturaArticulo(r.dbl(4), stock.dbl("existencia"), dias);
        datos.addRow({r.value(0), r.value(1), r.value(2), r.value(3), r.value(4), k.existencia,
                      k.ventaDiaria, k.dias, k.porciento});
    });
    return datos;
}

QDate UltimaCompraSuplidor(db::Connection& c, const FiltroComprasVentas& f)
{
    if (f.sup.trimmed().isEmpty()) return {};
    CriteriosReporte q(c, "cia_codigo", f.cia);
    q.select("select max(tri_fecha) as fecha")
        .from("vwtransacciones_inv_detalle")
        .where("tdo_tipo = 'CO'")
        // An annulled or rejected purchase bought nothing.
        .where("coalesce(tri_estado, '') not in ('N', 'R')");
    criteriosComunes(q, f, QString(), "tri_codigo");
    const db::Query& r = q.abrir();
    return r.isEmpty() || r.isNull("fecha") ? QDate() : r.date("fecha");
}
