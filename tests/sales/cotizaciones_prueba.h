#pragma once

// A company set up for quotations: quotation type "CT" (kind "CV", last number 10) and a type
// "PE" of another kind, a cash condition "CO", sellers "V1" and "V2", the parameters' customer
// "CONT" and a customer "C1" who pays tax and "C2" who does not, and two articles in warehouse 01:
// "A1" taxed (price 118, wholesale price 100, average cost 50) and "A2" untaxed (price 100,
// average cost 40). Typed prices include the tax; the location issues fiscal receipts.

#include "core/context/globals.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace prueba {

class CotizacionBase : public BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        if (HasFatalFailure()) return;
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo.clear();
        gs_costo_utilizado = "P";
        gr_cia_itbis = 18;
        gb_loc_ind_ncf = true;
        gb_modo_consulta = false;
        gs_tdo_codigo_doc.clear();
        gi_numero_doc = 0;
        db::Query m(c(), "select mon_codigo from monedas");
        m.open();
        gs_mon_codigo = m.rows().first().str("mon_codigo").trimmed();

        tipoDocumento(c(), {.tdo = "CT", .tipo = "CV", .secuencia = 10});
        tipoDocumento(c(), {.tdo = "PE", .tipo = "PE", .secuencia = 0});
        articulo(c(), {.art = "A1",
                       .descripcion = "CLAVO",
                       .precio = 118,
                       .existencias = {{"01", 5}},
                       .costo = 50});
        articulo(c(), {.art = "A2",
                       .descripcion = "MARTILLO",
                       .precio = 100,
                       .existencias = {{"01", 10}},
                       .costo = 40});
        ejecutar("update articulos set art_ind_impuesto = 'S', art_otro_precio = 100");
        ejecutar("update articulos set art_ind_impuesto = 'N' where art_codigo = 'A2'");
        cliente(c(), "C1", "ANA");
        cliente(c(), "C2", "LUIS");
        cliente(c(), "CONT", "CONTADO");
        ejecutar(
            "update clientes set clt_estado = 'A', clt_paga_itbis = 'S', "
            "clt_direccion = 'CALLE 1', clt_telefono = '809-555-0101'");
        ejecutar("update clientes set clt_paga_itbis = 'N' where clt_codigo = 'C2'");
        insertarFila(c(), "condiciones_pago",
                     {{"cia_codigo", "01"},
                      {"cpa_codigo", "CO"},
                      {"cpa_descripcion", "CONTADO"},
                      {"cpa_dias", 0}});
        for (const auto& [ven, nombre] : {std::pair{"V1", "PEDRO"}, std::pair{"V2", "ROSA"}})
            insertarFila(c(), "vendedores",
                         {{"cia_codigo", "01"}, {"ven_codigo", ven}, {"ven_nombre", nombre}});
        ejecutar("delete from parametros_fac where cia_codigo = '01'");
        insertarFila(c(), "parametros_fac",
                     {{"cia_codigo", "01"},
                      {"par_clt_codigo", "CONT"},
                      {"par_ven_codigo", "V1"},
                      {"par_cpa_codigo", "CO"},
                      {"par_alm_codigo", "01"},
                      {"par_transparentar_itbis", "S"}});
    }
};

}  // namespace prueba
