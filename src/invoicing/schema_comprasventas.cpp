// What was bought and what was sold of each article, line by line: the inventory reports that
// set purchases against sales read it. Declared here because it is the first subsystem that sees
// both the inventory documents and the invoice lines.

#include "core/schema.h"

void EsquemaComprasVentas(schema::Registro& r)
{
    // One row per purchase line (kind "CO") and per invoice line (kind "FT"); annulled or
    // rejected documents bought or sold nothing. `cantidad_devuelta` is what was returned of the
    // line since: an invoice line keeps it itself; a purchase's returns name the purchase in their
    // header, so what they returned of an article goes on the purchase's first line of it (an
    // article on two lines of one purchase is not counted back twice).
    r.vista("viewcompra_venta",
            "select d.cia_codigo, cia.cia_descripcion, d.loc_codigo, d.alm_codigo, d.tdo_codigo,\n"
            "       'CO' as tdo_tipo, d.tri_codigo as numero_trs, h.tri_fecha as fecha_trs,\n"
            "       h.sup_codigo, h.mon_codigo, d.art_codigo, art.art_descripcion,\n"
            "       art.art_referencia, coalesce(d.dti_cantidad, 0) as cantidad,\n"
            "       case when d.dti_item = (select min(p.dti_item)\n"
            "                                 from transacciones_inv_detalle p\n"
            "                                where p.cia_codigo = d.cia_codigo\n"
            "                                  and p.loc_codigo = d.loc_codigo\n"
            "                                  and p.tdo_codigo = d.tdo_codigo\n"
            "                                  and p.tri_codigo = d.tri_codigo\n"
            "                                  and p.art_codigo = d.art_codigo)\n"
            "            then coalesce((select sum(rd.dti_cantidad)\n"
            "                             from transacciones_inv rh\n"
            "                             join transacciones_inv_detalle rd\n"
            "                               on rd.cia_codigo = rh.cia_codigo\n"
            "                              and rd.loc_codigo = rh.loc_codigo\n"
            "                              and rd.tdo_codigo = rh.tdo_codigo\n"
            "                              and rd.tri_codigo = rh.tri_codigo\n"
            "                             join tipos_documentos rt\n"
            "                               on rt.cia_codigo = rh.cia_codigo\n"
            "                              and rt.tdo_codigo = rh.tdo_codigo\n"
            "                            where rh.cia_codigo = h.cia_codigo\n"
            "                              and rh.loc_codigo = h.loc_codigo\n"
            "                              and rh.tdo_codigo_entrada = h.tdo_codigo\n"
            "                              and rh.tri_codigo_entrada = h.tri_codigo\n"
            "                              and rt.tdo_tipo = 'DC'\n"
            "                              and coalesce(rh.tri_estado, '') not in ('N', 'R')\n"
            "                              and rd.art_codigo = d.art_codigo), 0)\n"
            "            else 0 end as cantidad_devuelta\n"
            "  from transacciones_inv_detalle d\n"
            "  join transacciones_inv h\n"
            "    on h.cia_codigo = d.cia_codigo and h.loc_codigo = d.loc_codigo\n"
            "   and h.tdo_codigo = d.tdo_codigo and h.tri_codigo = d.tri_codigo\n"
            "  join tipos_documentos t\n"
            "    on t.cia_codigo = d.cia_codigo and t.tdo_codigo = d.tdo_codigo\n"
            "  left join companias cia on cia.cia_codigo = d.cia_codigo\n"
            "  left join articulos art\n"
            "    on art.cia_codigo = d.cia_codigo and art.tpi_codigo = d.tpi_codigo\n"
            "   and art.art_codigo = d.art_codigo\n"
            " where t.tdo_tipo = 'CO' and coalesce(h.tri_estado, '') not in ('N', 'R')\n"
            "union all\n"
            "select dfa.cia_codigo, cia.cia_descripcion, dfa.loc_codigo, dfa.alm_codigo,\n"
            "       dfa.tdo_codigo, 'FT', dfa.fac_codigo, fac.fac_fecha, null, fac.mon_codigo,\n"
            "       dfa.art_codigo, art.art_descripcion, art.art_referencia,\n"
            "       coalesce(dfa.dfa_cantidad, 0), coalesce(dfa.dfa_cantidad_devuelta, 0)\n"
            "  from facturas_detalle dfa\n"
            "  join facturas fac\n"
            "    on fac.cia_codigo = dfa.cia_codigo and fac.loc_codigo = dfa.loc_codigo\n"
            "   and fac.tdo_codigo = dfa.tdo_codigo and fac.fac_codigo = dfa.fac_codigo\n"
            "  left join companias cia on cia.cia_codigo = dfa.cia_codigo\n"
            "  left join articulos art\n"
            "    on art.cia_codigo = dfa.cia_codigo and art.tpi_codigo = dfa.tpi_codigo\n"
            "   and art.art_codigo = dfa.art_codigo\n"
            " where coalesce(fac.fac_estado, '') not in ('N', 'R')");
}
