/*
 * Prepares a database, the program's globals and sample objects for tests that save invoices, and
 * offers helpers that read back rows and counters. SetUp runs before each test and leaves a fresh
 * screen state in e; a test can take the invoice from facturaContado, alter it, and compare what
 * was stored through the reading helpers. The codes tie the parts together: the sample invoice
 * names the customer, articles and NCF type that SetUp inserts, so a code changed in one place has
 * to change in the other.
 */
#pragma once

// A company set up for invoices: document types of every kind the save tells apart, the
// ledger, receivables and invoicing parameters with one account per purpose, a customer with
// its type and an advance receipt of 1000 (RC 7), two payment forms (cash without account, card
// with surcharge and tax), NCF types with a location counter at 500, and an invoice of two lines
// that its tests change as they need.
//
//   type  kind                        flags
//   FC    cash                         cash desk, NCF, accounting lines
//   FD    cash with payment breakdown  cash desk, NCF, accounting lines
//   FR    credit                       NCF, accounting lines
//   FP    credit with financing plan   cash desk, NCF, accounting lines

#include <QStringList>

#include "core/context/globals.h"
#include "invoicing/estadofactura.h"
#include "invoicing/factura.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace prueba {

inline const QString kTipoNCF = QStringLiteral("B0200000001");
inline const QString kTipoCredito = QStringLiteral("B0100000001");

class FacturaBase : public BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so without this
        // check the inserts below would go on with a database that may not be ready.
        if (HasFatalFailure()) return;
        // Globals outlive a test, so even the empty and false ones are written again here;
        // otherwise a value changed by one test would reach the next.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_mon_codigo = "RD";
        gs_tpi_codigo = "01";
        gs_loc_tipo_impresion = "adm";
        gb_loc_ind_ncf = true;
        gs_base_itbis_tarjeta.clear();
        gb_sf_conduce = false;
        gb_modo_consulta = false;
        gb_ind_backorder = false;

        struct T {
            const char* tdo;
            const char* cxc;
            const char* pagares;
            const char* desglose;
            const char* cuadre;
        };
        // The starting data's two invoice types are made again with the flags below.
        ejecutar("delete from tipos_documentos where tdo_codigo in ('FC', 'FR')");
        // The counters are removed along with the types, so that the 40 given below is the counter
        // FC and FR start from.
        ejecutar("delete from secuencia_documentos_loc where tdo_codigo in ('FC', 'FR')");
        // The flags follow the order of T: receivables, financing plan, payment breakdown, cash
        // desk. FP, for instance, is S, S, N, S: it affects receivables and the plan, has no
        // breakdown and counts for the cash desk.
        for (const T& t : {T{"FC", "N", "N", "N", "S"}, T{"FD", "N", "N", "S", "S"},
                           T{"FR", "S", "N", "N", "N"}, T{"FP", "S", "S", "N", "S"}}) {
            tipoDocumento(c(), {.tdo = t.tdo, .tipo = "FT", .entradaSalida = "S", .secuencia = 40});
            // The call above is not given these columns, so they are set afterwards. The NCF flag
            // and account 4101 are the same for the four types; only the bound values differ.
            ejecutar(
                "update tipos_documentos set tdo_afecta_cxc = :cxc, tdo_afecta_pagares = :p,"
                " tdo_presentar_desglose = :d, tdo_ind_cuadre_caja = :cc, tdo_ind_ncf = 'S',"
                " tdo_ediario_banco = 'E', cat_codigo = '4101' where tdo_codigo = :t",
                {{"cxc", t.cxc},
                 {"p", t.pagares},
                 {"d", t.desglose},
                 {"cc", t.cuadre},
                 {"t", t.tdo}});
        }
        tipoDocumento(c(), {.tdo = "IN", .tipo = "IN", .secuencia = 8});
        // The advance receipt's type: an invoicing credit, as advances are.
        tipoDocumento(c(), {.tdo = "RC", .tipo = "FT", .secuencia = 0, .debitoCredito = "C"});
        ejecutar("update tipos_documentos set cat_codigo = '2105' where tdo_codigo = 'RC'");

        for (const char* t : {"parametros_fac", "parametros_con", "parametros_cxc"})
            ejecutar(QString("delete from ") + t);
        insertarFila(c(), "parametros_fac",
                     {{"cia_codigo", "01"},
                      {"par_fpa_codigo", "EF"},
                      {"par_clt_codigo", "CONT"},
                      {"par_tdo_iniciales", "IN"},
                      {"par_facturar_pvta", "N"}});
        reemplazarFila(c(), "parametros_cxc", {"cia_codigo"},
                       {{"cia_codigo", "01"}, {"tdo_recibos_cr", "RC"}});
        // Each purpose has its own account number, so an account found in an invoice's accounting
        // lines tells which parameter it came from.
        insertarFila(c(), "parametros_con",
                     {{"cia_codigo", "01"},
                      {"cat_cxc_clientes", "1199"},
                      {"cat_efectivo", "1101"},
                      {"cat_itbis_tarjeta", "2202"},
                      {"cat_cargo_tarjeta", "2203"},
                      {"cat_descto_ventas", "4102"},
                      {"cat_costo_ventas_credito", "5101"},
                      {"cat_costo_ventas_contado", "5102"},
                      {"cat_itbis_retenido", "2201"},
                      {"cat_inventario", "1301"}});

        clienteCompleto(c(), {.clt = "C1", .tcl = "TC"});
        cliente(c(), "CONT", "CONTADO");
        // The account belongs to the customer type, not to C1 itself, and differs from the 1199 in
        // parametros_con, so a test can tell which of the two was used.
        ejecutar("update tipos_clientes set cat_codigo = '1102' where tcl_codigo = 'TC'");
        prueba::formaPago(c(), {{"cia_codigo", "01"}, {"fpa_codigo", "EF"}, {"fpa_descripcion", "EFECTIVO"}});
        prueba::formaPago(c(), {{"cia_codigo", "01"},
                      {"fpa_codigo", "TJ"},
                      {"fpa_descripcion", "TARJETA"},
                      {"fpa_porciento_cargo", 5},
                      {"fpa_porciento_itbis", 18},
                      {"cat_codigo", "1103"}});

        ejecutar("update localidades set loc_ind_ncf = 'S' where cia_codigo = '01'");
        for (const QString& tipo : {kTipoNCF, kTipoCredito}) {
            insertarFila(c(), "comprobantes_fiscales",
                         {{"cia_codigo", "01"},
                          {"ncf_codigo", tipo},
                          {"ncf_descripcion", "TIPO"},
                          {"ncf_ind_credito_fiscal", tipo == kTipoCredito ? "S" : "N"}});
            // The counter is text of eight digits, so its leading zeros are part of the value.
            // Both types start at 00000500, each in its own row.
            insertarFila(c(), "clases_documentos_localidad",
                         {{"cia_codigo", "01"},
                          {"cld_codigo", "FT"},
                          {"loc_codigo", "01"},
                          {"ncf_codigo", tipo},
                          {"ncf_secuencia", "00000500"},
                          {"ncf_secuencia_final", 99999999}});
        }
        // The advance receipt the invoices apply: the save reads its balance again.
        insertarFila(c(), "transacciones_cxc",
                     {{"cia_codigo", "01"},
                      {"loc_codigo", "01"},
                      {"tdo_codigo", "RC"},
                      {"cxc_codigo", 7},
                      {"cxc_item", 1},
                      {"clt_codigo", "C1"},
                      {"cxc_monto_original", 1000},
                      {"cxc_balance", 1000},
                      {"cxc_estado", "A"}});
        // The sample invoice asks for 2 of A1 with 1 in stock and for 1 of A2 with 9, so it holds
        // one line that stock cannot cover and one that it can.
        articulo(c(), {.art = "A1", .descripcion = "MARTILLO", .existencias = {{"01", 1}}});
        articulo(c(), {.art = "A2", .descripcion = "CLAVOS", .existencias = {{"01", 9}}});
        e = estado();
    }

    // The screen's state for a cash invoice typed for a walk-in buyer.
    static EstadoFactura estado()
    {
        EstadoFactura e;
        e.gs_loc_codigo_factura = "01";
        e.gs_clt_apodo = "EL COMPRADOR";
        e.gs_clt_cedula = "00112345678";
        e.gs_clt_telefono = "809-555-0101";
        e.gs_ccd_turno = "1";
        e.gr_clt_comision = 1.5;
        return e;
    }

    // Two lines, 440 gross less 20 discount plus 52 tax: 472 to pay, 250 of cost.
    static factura::Factura facturaContado()
    {
        factura::Factura f;
        f.clave.tdo_codigo = "FC";
        factura::Encabezado& h = f.encabezado;
        h.fac_fecha = QDate(2026, 3, 2);
        h.clt_codigo = "C1";
        h.clt_nombres = "COMPRADOR DE PASO";
        h.ven_codigo = "VE";
        h.cpa_codigo = "CO";
        h.caj_codigo = "01";
        h.mon_codigo = "RD";
        h.mon_tasa = 1;
        h.ncf_codigo = kTipoNCF;
        // The totals are typed in, not computed. Gross is 2 x 120 + 1 x 200 = 440, tax 38 + 14 =
        // 52, net 254 + 218 = 472 and cost 2 x 75 + 1 x 100 = 250, so a test that changes a line
        // has to change them too.
        h.fac_bruto = 440;
        h.fac_descuento = 20;
        h.fac_subtotal = 420;
        h.fac_impuesto = 52;
        h.fac_neto = 472;
        h.fac_costo = 250;
        factura::Linea a;
        a.alm_codigo = "01";
        a.art_codigo = "A1";
        a.unm_codigo = "UND";
        a.dfa_cantidad = 2;
        a.dfa_precio = a.dfa_precio_itbis = 120;
        a.dfa_pdescuento = 10;
        a.dfa_impuesto = 38;
        a.dfa_neto = 254;
        a.dfa_costo_unitario = 75;
        a.ven_comision = 2;
        a.art_despacho_conduce = "x";
        a.lin_codigo = "L1";
        a.sbl_codigo = "S1";
        // Copying a carries over the warehouse, unit, lin_codigo and sbl_codigo, so what differs
        // must be set again, including the discount, which would otherwise stay at 10.
        factura::Linea b = a;
        b.art_codigo = "A2";
        b.dfa_cantidad = 1;
        b.dfa_precio = b.dfa_precio_itbis = 200;
        b.dfa_pdescuento = 0;
        b.dfa_impuesto = 14;
        b.dfa_neto = 218;
        b.dfa_costo_unitario = 100;
        b.ven_comision = 3;
        b.art_despacho_conduce = "s";
        b.dfa_comentario = "ENTREGA EN OBRA";
        f.lineas = {a, b};
        return f;
    }

    // "item:col1:col2..." for each row, in item order.
    QStringList filas(const QString& tabla, const QString& item, const QStringList& cols,
                      const QString& donde = "1 = 1")
    {
        // The names and the condition become part of the query text, so a text value in donde must
        // arrive already quoted, as contables does. Sorting by item matters because rows have no
        // order of their own and a comparison of the list depends on it.
        db::Query q(c(), "select * from " + tabla + " where " + donde + " order by " + item);
        q.open();
        QStringList out;
        for (const db::Row& r : q.rows()) {
            QStringList v{r.str(item)};
            for (const QString& col : cols) v << r.str(col);
            out << v.join(':');
        }
        return out;
    }

    // The invoice's accounting lines as "item:account:debit:credit".
    QStringList contables(qint64 numero, const QString& tdo = "FC")
    {
        // Company and location are not in the condition, so invoices with the same type and number
        // in two locations would come back mixed.
        return filas("facturas_detalle_contable", "tdc_item",
                     {"cat_codigo", "tdc_debito", "tdc_credito"},
                     "tdo_codigo = '" + tdo + "' and fac_codigo = " + QString::number(numero));
    }

    qint64 contadorDocumento(const QString& tdo)
    {
        db::Query q(c(),
                    "select tdo_secuencia from secuencia_documentos_loc "
                    "where cia_codigo = '01' and loc_codigo = '01' and tdo_codigo = :t");
        q.bind("t", tdo).open();
        return q.integer("tdo_secuencia");
    }

    // Returned as text to keep the leading zeros; straight after SetUp it is 00000500 for both
    // types.
    QString contadorNCF(const QString& tipo = kTipoNCF)
    {
        db::Query q(c(),
                    "select ncf_secuencia from clases_documentos_localidad "
                    "where cld_codigo = 'FT' and loc_codigo = '01' and ncf_codigo = :n");
        q.bind("n", tipo).open();
        return q.str("ncf_secuencia");
    }

    EstadoFactura e;
};

}  // namespace prueba
