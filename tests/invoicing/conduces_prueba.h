#pragma once

// A credit invoice FZ 1 at location 01 with goods still to deliver: line 1 five of A1 (stock
// 50), line 2 two of SER, whose dispatch needs a serial (stock 10), line 3 one more of A1, each
// at the 40.00 a unit its stock is held at.
// Notes are written under CD, transport T1 "CAMION", driver CH1 "PEDRO".

#include "core/context/globals.h"
#include "facturas_prueba.h"
#include "platform/db/query.h"
#include "support/datos.h"

namespace prueba {

inline void facturaPorEntregar(db::Connection& c)
{
    gs_cia_codigo = "01";
    gs_loc_codigo = "01";
    gs_tpi_codigo = "01";
    gs_usr_codigo = "ANA";
    gs_tdo_codigo_conduces = "CD";
    auto ejecutar = [&](const QString& sql) { db::Query(c, sql).exec(); };
    tipoDocumento(c, {.tdo = "CD", .tipo = "CD", .entradaSalida = "S"});
    tipoDocumento(c, {.tdo = "FZ", .tipo = "FT", .entradaSalida = "S"});
    tipoDocumento(c, {.tdo = "NZ", .tipo = "NZ"});
    ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo = 'FZ'");
    insertarFila(c, "parametros_fac",
                 {{"cia_codigo", "01"},
                  {"par_tdo_codigo_conduces", "CD"},
                  {"par_conduce_informativo", "N"},
                  {"par_sf_conduce", "N"},
                  {"par_controlar_existencia_pos", "S"}});
    articulo(c, {.art = "A1", .existencias = {{"01", 50}}, .costo = 40});
    articulo(c, {.art = "SER", .existencias = {{"01", 10}}, .costo = 40});
    ejecutar("update articulos set art_control_serie_despacho = 'S' where art_codigo = 'SER'");
    cliente(c, "C1", "MARIA");
    insertarFila(c, "medios_transporte",
                 {{"cia_codigo", "01"}, {"mtr_codigo", "T1"}, {"mtr_descripcion", "CAMION"}});
    insertarFila(c, "choferes",
                 {{"cia_codigo", "01"}, {"cho_codigo", "CH1"}, {"cho_nombres", "PEDRO"}});
    facturaPosteada(c, {.tdo = "FZ",
                        .fac = 1,
                        .lineas = {{.art = "A1", .cantidad = 5},
                                   {.art = "SER", .cantidad = 2},
                                   {.art = "A1", .cantidad = 1}}});
    ejecutar("update facturas_detalle set dfa_pendientes = dfa_cantidad, dfa_entregadas = 0,"
             " dfa_entregar = 0");
}

}  // namespace prueba
