/*
 * Prepares the globals and tables that the pro-forma rules read and supplies a ready two-line
 * pro-forma. SetUp keeps a fixed order: the base database first, then the globals, then types,
 * articles, customers and parameters, with the broad updates after the inserts they modify.
 * dosLineas touches no database: it fills in what a user would type and lets RecalcularPrefactura
 * work out the rest, so its totals follow the tax globals in force when it is called.
 */
#pragma once

// A company set up for pro-formas: cash type "PF" and credit type "PC" (kind "PF", last number
// 10), quotation type "CT", a cash condition "CO" and a 30-day one "CR", seller "V1", the
// parameters' cash customer "CONT" and a customer "C1" who pays tax, and two articles in
// warehouse 01: "A1" taxed (price 118, 5 in stock at cost 50) and "A2" untaxed (price 100, 10 at
// cost 40). Typed prices include the tax.

#include "core/context/globals.h"
#include "invoicing_variants/prefacturas_reglas.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace prueba {

class PrefacturaBase : public BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        // A fatal failure in the base ends just that function, so without this check the
        // statements below would run on a database that was not prepared.
        if (HasFatalFailure()) return;
        // These globals belong to the process and outlive a test, so they are assigned or cleared
        // here whatever the previous test left in them.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_alm_default = "01";
        gs_usr_codigo.clear();
        gs_costo_utilizado = "P";
        gr_cia_itbis = 18;
        gb_loc_ind_ncf = true;
        gb_dgii_disponible = false;
        gs_tdo_codigo_doc.clear();
        gi_numero_doc = 0;
        gs_mon_codigo_prefactura.clear();
        // Takes the currency from the base data; first() needs at least one row in monedas.
        db::Query m(c(), "select mon_codigo from monedas");
        m.open();
        gs_mon_codigo = m.rows().first().str("mon_codigo").trimmed();

        // With the sequence at 10, the first pro-forma saved in either type gets number 11.
        for (const char* t : {"PF", "PC"})
            tipoDocumento(c(), {.tdo = t, .tipo = "PF", .entradaSalida = "S", .secuencia = 10});
        // This mark is what sets the credit type apart from the cash one, and the tests rely on it
        // for PC keeping no walk-in buyer.
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo = 'PC'");
        tipoDocumento(c(), {.tdo = "CT", .tipo = "CV", .secuencia = 0});
        ejecutar("update almacenes set alm_ind_facturable = 'S' where alm_codigo = '01'");
        // The guard lets the statement run whether or not the base data already hold the link.
        ejecutar(
            "insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) "
            "select '01', '01', '01' where not exists (select 1 from almacen_localidad "
            "where cia_codigo = '01' and alm_codigo = '01' and loc_codigo = '01')");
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
        // Has no condition and so taxes all the articles; the update that exempts A2 must come
        // after it.
        ejecutar(
            "update articulos set art_ind_impuesto = 'S', art_controla_existencia = 'S', "
            "art_ind_precio_unm = 'N', art_modificar_precio = 'S', art_porciento_itbis = 18");
        ejecutar("update articulos set art_ind_impuesto = 'N' where art_codigo = 'A2'");
        cliente(c(), "C1", "ANA");
        cliente(c(), "CONT", "CONTADO");
        // Runs once both customers exist, since it has no condition and gives CONT the same
        // settings as C1.
        ejecutar(
            "update clientes set clt_estado = 'A', clt_paga_itbis = 'S', clt_aplica_oferta = 'S', "
            "clt_direccion = 'CALLE 1', clt_telefono = '809-555-0101'");
        insertarFila(c(), "condiciones_pago",
                     {{"cia_codigo", "01"},
                      {"cpa_codigo", "CO"},
                      {"cpa_descripcion", "CONTADO"},
                      {"cpa_dias", 0}});
        insertarFila(c(), "condiciones_pago",
                     {{"cia_codigo", "01"},
                      {"cpa_codigo", "CR"},
                      {"cpa_descripcion", "CREDITO"},
                      {"cpa_dias", 30}});
        insertarFila(c(), "vendedores",
                     {{"cia_codigo", "01"}, {"ven_codigo", "V1"}, {"ven_nombre", "PEDRO"}});
        // Any row the company already has is removed first, so the rules read these parameters and
        // no others.
        ejecutar("delete from parametros_fac where cia_codigo = '01'");
        insertarFila(c(), "parametros_fac",
                     {{"cia_codigo", "01"},
                      {"tdo_prefactura", "PF"},
                      {"par_clt_codigo", "CONT"},
                      {"par_cpa_codigo", "CO"},
                      {"par_transparentar_itbis", "S"},
                      {"par_porciento_interes", 2},
                      {"par_controlar_existencia_pos", "S"}});
    }

  public:
    // A pro-forma of two lines as the screen hands it to the save: 2 of A1 at 118 (tax inside)
    // and 1 of A2 at 100.
    static prefactura::Prefactura dosLineas(const QString& tdo = "PF")
    {
        // prf_codigo is left unset, which makes the first save take a new number.
        prefactura::Prefactura p;
        p.tdo_codigo = tdo;
        p.e.prf_fecha = QDate(2026, 3, 2);
        p.e.clt_codigo = "C1";
        p.e.nombre_cliente = "ANA";
        p.e.ven_codigo = "V1";
        p.e.cpa_codigo = "CO";
        p.e.alm_codigo = "01";
        p.e.mon_codigo = "RD$";
        p.e.mon_tasa = 1;
        p.contado.telefono = "809-555-0101";
        auto linea = [](const char* art, const char* desc, double cant, double precio, double costo,
                        const char* gravado) {
            prefactura::Linea x;
            x.l.art_codigo = art;
            x.l.art_descripcion = desc;
            x.l.unm_codigo = "UND";
            x.l.dfa_cantidad = cant;
            x.l.dfa_precio_itbis = precio;
            x.l.dfa_costo_unitario = costo;
            x.l.art_ind_impuesto = gravado;
            return x;
        };
        p.lineas = {linea("A1", "CLAVO", 2, 118, 50, "S"),
                    linea("A2", "MARTILLO", 1, 100, 40, "N")};
        prefactura::ContextoPrefactura k;
        k.transparentarItbis = true;
        // Works on the lines in place and returns their sums. At a rate of 18, A1 gives 118 / 1.18
        // = 100 a unit, so 200 gross and 36 tax; A2 adds 100 without tax. That makes 300 gross, 36
        // tax and 336 net.
        const TotalesFactura t = prefactura::RecalcularPrefactura(k, p.lineas);
        p.e.prf_bruto = t.bruto;
        p.e.prf_descuento = t.descuento;
        p.e.prf_subtotal = t.subtotal;
        p.e.prf_impuesto = t.impuesto;
        p.e.prf_neto = t.neto;
        return p;
    }
};

}  // namespace prueba
