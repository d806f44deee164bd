/*
 * Builds the two queries behind the physical count: one that reviews what was counted, and one
 * that lists the articles for a count sheet. Each function assembles a CriteriosReporte limited to
 * the current company and hands its ownership to the caller without opening it. The fragments are
 * added in the order in which the SQL text needs them.
 */
#include "inventory/revisionconteo_reglas.h"

#include "core/context/errores.h"
#include "core/context/globals.h"

std::unique_ptr<CriteriosReporte> ConsultaRevisionConteo(db::Connection& c,
                                                         const CriterioRevisionConteo& k)
{
    // This check has to come first because the number becomes part of a column name, which cannot
    // be bound as a parameter: 2 gives d.dco_toma2.
    if (k.toma < 1 || k.toma > 3) throw Rechazo("Numero de toma no valida.");
    const QString cantidad = "d.dco_toma" + QString::number(k.toma);
    auto q = std::make_unique<CriteriosReporte>(c, "con.cia_codigo", gs_cia_codigo);
    q->select("select con.con_codigo, con.con_toma, con.con_fecha, con.con_observacion,")
        .select("       d.art_codigo, d.sar_codigo, d.ara_costo, d.ara_costo_total,")
        .select("       coalesce(" + cantidad + ", 0) as cantidad, art.art_descripcion,")
        .select("       art.art_referencia")
        .from("conteo_fisico con"
              " join companias cia on cia.cia_codigo = con.cia_codigo"
              " join localidades loc on loc.cia_codigo = con.cia_codigo"
              " and loc.loc_codigo = con.loc_codigo"
              " join conteo_fisico_detalle d on d.cia_codigo = con.cia_codigo"
              " and d.loc_codigo = con.loc_codigo and d.con_codigo = con.con_codigo"
              " left join articulos art on art.cia_codigo = d.cia_codigo"
              " and art.tpi_codigo = d.tpi_codigo and art.art_codigo = d.art_codigo")
        .where("con.loc_codigo = :loc")
        .bind("loc", gs_loc_codigo)
        .rangoNumeros("con.con_codigo", k.numero, k.numero)
        .where("con.con_toma = :toma")
        .bind("toma", k.toma)
        .rangoFechas("con.con_fecha", k.fecha, k.fecha)
        .igual("con.alm_codigo", k.alm)
        .igual("d.art_codigo", k.art)
        .igual("art.lin_codigo", k.lin)
        .igual("art.sbl_codigo", k.sbl)
        .igual("art.mar_codigo", k.mar)
        .orden(k.porDescripcion ? "con.con_codigo, art.art_descripcion, d.dco_item"
                                : "con.con_codigo, d.art_codigo, d.dco_item");
    return q;
}

std::unique_ptr<CriteriosReporte> ConsultaHojaConteo(db::Connection& c, const CriterioHojaConteo& k)
{
    auto q = std::make_unique<CriteriosReporte>(c, "art.cia_codigo", gs_cia_codigo);
    q->select("select art.tpi_codigo, art.art_codigo, art.art_descripcion, art.art_referencia,")
        .select("       art.art_ruta_foto, tpi.tpi_descripcion");
    // conExistencia must switch this column and the articulos_almacen source below together, since
    // the column refers to its alias. The fragment begins with a comma because it continues the
    // list above.
    if (k.conExistencia) q->select("       , ara.ara_existencia as existencia_actual");
    q->from("companias cia")
        .from("articulos art"
              " left join tipos_inventario tpi on tpi.cia_codigo = art.cia_codigo"
              " and tpi.tpi_codigo = art.tpi_codigo");
    // Restricts the sheet to articles with stock above zero in the given warehouse, so one with 0
    // there is left out. Without conExistencia, k.alm is not used.
    if (k.conExistencia)
        q->from("articulos_almacen ara")
            .where("ara.cia_codigo = art.cia_codigo and ara.tpi_codigo = art.tpi_codigo"
                   " and ara.art_codigo = art.art_codigo and ara.ara_existencia > 0")
            .where("ara.alm_codigo = :alm")
            .bind("alm", k.alm.trimmed());
    // Companies and articles are added as separate sources, and this condition is what ties them
    // together; without it each article would pair with each company.
    q->where("cia.cia_codigo = art.cia_codigo").igual("art.tpi_codigo", k.tpi);
    // An exact code takes precedence, and the description is then ignored.
    if (!k.art.trimmed().isEmpty())
        q->igual("art.art_codigo", k.art);
    else
        q->contiene("articulos", "art", "art_descripcion", k.descripcion);
    q->igual("art.lin_codigo", k.lin)
        .igual("art.sbl_codigo", k.sbl)
        .igual("art.mar_codigo", k.mar)
        .orden(k.porCodigo ? "art.tpi_codigo, art.art_codigo" : "art.tpi_codigo, art.art_descripcion");
    return q;
}
