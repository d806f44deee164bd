/*
 * Seeds a test database with the rows a stored pro-forma depends on and gives tests the means to
 * store one and look at its effects. SetUp fixes the session globals, then creates the document
 * type, seller, customer and articles. A test then calls prefactura to write the header and its
 * lines, takes the matching key from clave and reads stock back with existencia. The header, the
 * lines and the key share company 01, location 01, type PF and default number 15, so these have to
 * change together.
 */
#pragma once

// A database with what a stored pro-forma needs: type PF (an exit that moves stock, authorised
// and booked on the cash desk at printing), seller VE, customer C1, and articles A1 (10 in stock
// at warehouse 01) and A2 (30 in stock; a box CAJ holds 12).

#include <QDate>
#include <QList>

#include "core/documents/documento.h"
#include "core/context/globals.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace prueba {

// Defaults let a test give just the values it is about: {.art = "A1", .cantidad = 2} stores an
// amount of 2 x 100 = 200.00 and a cost of 2 x 60 = 120.00.
struct LineaImpresionPrf {
    QString art;
    double cantidad = 1;
    QString unm = "UND";
    double precio = 100;
    double costo = 60;
    QString alm = "01";
};

class ImpresionPrfBD : public BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo = "ANA";
        tipoDocumento(c(), {.tdo = "PF", .tipo = "PF", .entradaSalida = "S"});
        // The type has to exist before the update that follows, because an update that matches no
        // row changes nothing and the printing flags would stay unset.
        ejecutar(
            "update tipos_documentos set tdo_descripcion = 'PREFACTURA',"
            " tdo_msg_pie_pagina = 'VALIDA POR 15 DIAS', tdo_autorizar_imprimir = 'S',"
            " tdo_ind_cuadre_caja = 'S', tdo_vista_previa = 'N' where tdo_codigo = 'PF'");
        insertarFila(c(), "vendedores",
                     {{"cia_codigo", "01"}, {"ven_codigo", "VE"}, {"ven_nombre", "VENDEDOR UNO"}});
        cliente(c(), "C1", "JUAN");
        articulo(c(), {.art = "A1", .existencias = {{"01", 10}}, .costo = 60});
        articulo(
            c(),
            {.art = "A2", .existencias = {{"01", 30}}, .costo = 60, .conversiones = {{"CAJ", 12}}});
    }

    // Pro-forma PF prf of 07/03/2026, pending and not authorised, with a quotation reference,
    // financing (2,000.00 initial, 3 instalments of 1,500.00) and the lines, items from 1 in the
    // order given; its totals are the lines' amounts.
    void prefactura(const QList<LineaImpresionPrf>& lineas, qint64 prf = 15)
    {
        // The sum is taken first because the header goes in before the lines: 2 x 100 and 1 x 50
        // give 250.00 as gross, subtotal and net, with discount and tax at 0. The header's
        // prf_costo is a fixed 180.00 and does not follow the lines.
        double neto = 0;
        for (const LineaImpresionPrf& l : lineas) neto += l.cantidad * l.precio;
        insertarFila(c(), "prefacturas",
                     {{"cia_codigo", "01"},
                      {"loc_codigo", "01"},
                      {"tdo_codigo", "PF"},
                      {"prf_codigo", prf},
                      {"prf_fecha", QDate(2026, 3, 7)},
                      {"clt_codigo", "C1"},
                      {"nombre_cliente", "JUAN PEREZ"},
                      {"direccion_cliente", "CALLE PRIMERA 12"},
                      {"telefono_cliente", "809-555-0101"},
                      {"ven_codigo", "VE"},
                      {"cpa_codigo", "CO"},
                      {"alm_codigo", "01"},
                      {"prf_concepto", "ENTREGA EN OBRA"},
                      {"tdo_codigo_referencia", "CO"},
                      {"prf_codigo_referencia", 4},
                      {"prf_bruto", neto},
                      {"prf_descuento", 0.0},
                      {"prf_subtotal", neto},
                      {"prf_impuesto", 0.0},
                      {"prf_neto", neto},
                      {"prf_costo", 180.0},
                      {"mon_codigo", "RD"},
                      {"mon_tasa", 1.0},
                      {"prf_estado", "P"},
                      {"prf_indicador_autorizada", "N"},
                      {"prf_inicial", 2000.0},
                      {"prf_cantidad_cuotas", 3},
                      {"prf_monto_cuota", 1500.0}});
        int item = 0;
        // The counter is raised before it is used, so the first line gets item 1. Neither article
        // nor unit is checked against the seeded data here; CAJ has a conversion for A2 but not
        // for A1.
        for (const LineaImpresionPrf& l : lineas)
            insertarFila(c(), "prefacturas_detalle",
                         {{"cia_codigo", "01"},
                          {"loc_codigo", "01"},
                          {"tdo_codigo", "PF"},
                          {"prf_codigo", prf},
                          {"dpf_item", ++item},
                          {"alm_codigo", l.alm},
                          {"tpi_codigo", "01"},
                          {"art_codigo", l.art},
                          {"art_descripcion", QString("DESC " + l.art)},
                          {"art_referencia", QString("REF-" + l.art)},
                          {"unm_codigo", l.unm},
                          {"dpf_cantidad", l.cantidad},
                          {"dpf_precio", l.precio},
                          {"dpf_precio_itbis", l.precio},
                          {"dpf_bruto", l.cantidad * l.precio},
                          {"dpf_neto", l.cantidad * l.precio},
                          {"dpf_costo_unitario", l.costo},
                          {"dpf_costo_total", l.cantidad * l.costo},
                          {"dpf_estado", "P"}});
    }

    double existencia(const QString& art, const QString& alm = "01")
    {
        db::Query q(c(),
                    "select ara_existencia from articulos_almacen where cia_codigo = '01'"
                    " and alm_codigo = :alm and art_codigo = :art");
        q.bind("art", art).bind("alm", alm).open();
        // A missing row gives -999, so a test can tell it from a stock of zero.
        return q.isEmpty() ? -999 : q.dbl("ara_existencia");
    }

    static ClaveDocumento clave(qint64 prf = 15) { return {"01", "01", "PF", prf}; }
};

}  // namespace prueba
