/*
 * Puts invoices into the database tables row by row, runs the real posting over them and reads
 * back what it left. Control goes from SetUp, which fills the master data, through factura(),
 * which spreads one Factura value over header, line, accounting, plan and advance rows, to
 * postear(), which calls ActualizarFactura inside a transaction. The readers then query the tables
 * again, so a test compares stored results. The rows and the gs_ globals both carry company and
 * location 01, and the two have to stay in step. The unnamed namespace gives each source that
 * includes the header its own copy.
 */
#pragma once

// The posting fixture: a company set up for invoice posting, the builder of an invoice with its
// lines, plan and advances, and readers of stock, receivables and balances.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

#include "core/context/globals.h"
#include "invoicing/conduces_reglas.h"
#include "invoicing/posteofactura.h"
#include "platform/db/query.h"
#include "receivables/cxcfactura.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

// The defaults fit article A1 as SetUp creates it, so a test names just the fields that matter to
// it.
struct LineaFac {
    QString art = "A1";
    double cantidad = 1;
    QString alm = "01";
    QString unm = "UND";
    // Cost of one unit of unm, not of one base unit: factura() stores cantidad * costo as the line
    // total, so 2 CAJ at 120 cost 240.
    double costo = 10;
    QString despacho = "N";
};

// The amounts go to facturas_desglose as given and nothing here checks that they add up. A new
// plan has to be balanced by hand against Factura::neto, as in 200 + 30 + 50 + 720 = 1000.
struct Plan {
    // factura() copies this type and the number below into the plan row but creates no receivable
    // for them; a test that needs that document has to insert it.
    QString cxcTdo;
    qint64 cxc = 0;
    double anticipo = 0;
    double inicial = 0;
    double noPagado = 0;
    // A date that a plan leaves out is a default QDate, which is null and invalid, not some early
    // day.
    QDate venceNoPagado;
    double completivo = 0;
    QDate venceCompletivo;
    double restante = 0;
    int cuotas = 0;
    int gracia = 0;
    // Stored beside cuotas and restante without being derived from them, so the three must be
    // changed together: 12 instalments of 60 for 720, or 3 of 300 for 900.
    double montoCuotas = 0;
    QDate primeraCuota;
    int diaPago = 0;
};

// A financed invoice of 1000: 200 paid at once, 30 of the initial left for later, 50 to complete
// it, and 720 in twelve instalments of 60 from 5 February.
const Plan kPlanConInicial{.cxcTdo = "IN",
                           .cxc = 9,
                           .inicial = 200,
                           .noPagado = 30,
                           .venceNoPagado = QDate(2024, 1, 25),
                           .completivo = 50,
                           .venceCompletivo = QDate(2024, 1, 30),
                           .restante = 720,
                           .cuotas = 12,
                           .montoCuotas = 60,
                           .primeraCuota = QDate(2024, 2, 5),
                           .diaPago = 5};
// A financed invoice of 1000 with 100 of advances and 900 in three instalments of 300.
const Plan kPlanConAnticipo{.anticipo = 100,
                            .restante = 900,
                            .cuotas = 3,
                            .montoCuotas = 300,
                            .primeraCuota = QDate(2024, 2, 15),
                            .diaPago = 15};

// numero is the document number within type AN. Give each advance in a test a different one,
// because factura() inserts its receivable row anew each time.
struct Anticipo {
    qint64 numero = 0;
    double monto = 0;
};

// A plain Factura{} is a pending FC invoice of 1000 for customer C1 with one line and neither plan
// nor advances.
struct Factura {
    QString tdo = "FC";
    qint64 fac = 1;
    QString clt = "C1";
    QString cpa = "30";
    // Independent of the lines: it fills both fac_neto and fac_subtotal, while only the cost is
    // added up from lineas.
    double neto = 1000;
    QDate fecha = QDate(2024, 1, 15);
    // The double braces make a list of one default line, not an empty list; a test that wants no
    // lines has to pass {}.
    QList<LineaFac> lineas = {{}};
    // Without a value no facturas_desglose row is written at all, which differs from a plan whose
    // amounts are zero.
    std::optional<Plan> plan;
    QList<Anticipo> anticipos;  // advance documents of type AN applied to the invoice
    QVariantHash encabezado;    // further header columns
    // Goes to the header and to each line, but not to the accounting rows, which factura() always
    // writes as "P".
    QString estado = "P";
};

// A test calls factura() first, then postear(), then the readers. factura() is not wrapped in
// postear()'s transaction, so the invoice itself does not depend on whether the posting is
// committed.
class PosteoDeFactura : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        // The base set-up comes first because everything after it writes through c().
        prueba::BaseDatos::SetUp();
        // These are globals that outlive a test, so they are set again before each one. They must
        // match the literals "01" that factura() writes, or the posting would work under another
        // company or location than the rows.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_mon_codigo = "RD$";
        // The same code appears in par_tdo_codigo_conduces and as a document type created below;
        // the three have to be changed together.
        gs_tdo_codigo_conduces = "CD";
        prueba::insertarFila(c(), "parametros_fac",
                             {{"cia_codigo", "01"},
                              {"par_tdo_iniciales", "in"},
                              {"par_controlar_existencia_pos", "S"},
                              {"par_tdo_codigo_conduces", "CD"}});
        prueba::reemplazarFila(
            c(), "parametros_cxc", {"cia_codigo"},
            {{"cia_codigo", "01"}, {"par_cob_codigo", "CO"}, {"tdo_nc", "NC"}, {"tdo_nd", "ND"}});
        // FF is the type for the financed plans: the update that follows turns on both its
        // receivable flag and its promissory note flag.
        prueba::tipoDocumento(c(), {.tdo = "FF", .tipo = "FT", .entradaSalida = "S"});
        ejecutar(
            "update tipos_documentos set tdo_afecta_cxc = 'S', tdo_afecta_pagares = 'S'"
            " where tdo_codigo = 'FF'");
        // FR stays the plain credit invoice, without promissory notes.
        ejecutar("update tipos_documentos set tdo_afecta_pagares = 'N' where tdo_codigo = 'FR'");
        // None of these moves stock. NC and ND are the types that parametros_cxc names above, and
        // AN is the one under which factura() stores advances.
        for (const char* t : {"IN", "NC", "ND", "AN"})
            prueba::tipoDocumento(c(), {.tdo = t, .tipo = "RI", .afectaExistencia = "N"});
        prueba::tipoDocumento(c(), {.tdo = "CD", .tipo = "CD", .entradaSalida = "S"});
        prueba::tipoDocumento(c(), {.tdo = "CT", .tipo = "CT", .afectaExistencia = "N"});
        // CO is the code that par_cob_codigo names above, with a term of 0 days; "30" is the
        // default condition of Factura.
        for (const auto& [cpa, dias] : {std::pair{"30", 30}, std::pair{"CO", 0}})
            prueba::insertarFila(c(), "condiciones_pago",
                                 {{"cia_codigo", "01"}, {"cpa_codigo", cpa}, {"cpa_dias", dias}});
        prueba::cliente(c(), "C1");
        prueba::cliente(c(), "C2");
        // Ties C2 to C1, so that a test can bill one customer and look at the balance of both.
        ejecutar("update clientes set clt_referencia = 'C1' where clt_codigo = 'C2'");
        prueba::almacen(c(), "02");
        // One CAJ is 12 base units, so a line of 2 CAJ stands for 24 of the 100 in stock. Both
        // warehouses start equal, which makes a movement in the wrong one show up in existencia().
        prueba::articulo(c(), {.art = "A1",
                               .existencias = {{"01", 100}, {"02", 100}},
                               .costo = 10,
                               .conversiones = {{"CAJ", 12}}});
        // The cost differs from that of A1, so a mix-up of the two components changes the totals:
        // one KIT comes to 2 x 10 + 3 x 20 = 80.
        prueba::articulo(c(),
                         {.art = "A2", .existencias = {{"01", 100}, {"02", 100}}, .costo = 20});
        // A kit of 2 A1 and 3 A2 that keeps no stock of its own.
        prueba::articulo(c(), {.art = "KIT"});
        ejecutar(
            "update articulos set art_ind_ensamblado = 'S', art_controla_existencia = 'N'"
            " where art_codigo = 'KIT'");
        for (const auto& [comp, cantidad] : {std::pair{"A1", 2.0}, std::pair{"A2", 3.0}})
            prueba::insertarFila(c(), "articulos_ensamblados",
                                 {{"cia_codigo", "01"},
                                  {"tpi_codigo", "01"},
                                  {"art_codigo", "KIT"},
                                  {"art_codigo_componente", comp},
                                  {"art_cantidad", cantidad}});
    }

    // Inserts the rows directly, without the checks of an invoicing screen, so a test can also
    // build an invoice that the posting has to refuse.
    void factura(const Factura& f)
    {
        // fac_costo is a placeholder here, because the sum is known only after the lines have been
        // walked.
        QVariantHash h{{"cia_codigo", "01"},  {"loc_codigo", "01"},     {"tdo_codigo", f.tdo},
                       {"fac_codigo", f.fac}, {"fac_fecha", f.fecha},   {"clt_codigo", f.clt},
                       {"cpa_codigo", f.cpa}, {"fac_neto", f.neto},     {"fac_subtotal", f.neto},
                       {"fac_costo", 0.0},    {"fac_estado", f.estado}, {"mon_codigo", "RD$"},
                       {"mon_tasa", 1.0},     {"caj_codigo", "01"},     {"ven_codigo", "V1"}};
        double costo = 0;
        int item = 0;
        // Items are numbered from 1 in list order, so the position in lineas tells which dfa_item
        // a test will find.
        for (const LineaFac& l : f.lineas) {
            ++item;
            costo += l.cantidad * l.costo;
            prueba::insertarFila(c(), "facturas_detalle",
                                 {{"cia_codigo", "01"},
                                  {"loc_codigo", "01"},
                                  {"tdo_codigo", f.tdo},
                                  {"fac_codigo", f.fac},
                                  {"dfa_item", item},
                                  {"dfa_fecha", f.fecha},
                                  {"alm_codigo", l.alm},
                                  {"tpi_codigo", "01"},
                                  {"art_codigo", l.art},
                                  {"unm_codigo", l.unm},
                                  {"dfa_cantidad", l.cantidad},
                                  {"dfa_costo_unitario", l.costo},
                                  {"dfa_costo_total", l.cantidad * l.costo},
                                  {"art_despacho_conduce", l.despacho},
                                  {"dfa_estado", f.estado}});
        }
        h.insert("fac_costo", costo);
        // Runs last, after fac_costo is set, because insert replaces a value already under the
        // same key: encabezado can override any header column. The line rows are already written
        // and keep the values of f.
        for (auto it = f.encabezado.begin(); it != f.encabezado.end(); ++it)
            h.insert(it.key(), it.value());
        prueba::insertarFila(c(), "facturas", h);
        // Two rows, so that a posting which changes the state of just the first can be noticed.
        for (int k = 1; k <= 2; ++k)
            prueba::insertarFila(c(), "facturas_detalle_contable",
                                 {{"cia_codigo", "01"},
                                  {"loc_codigo", "01"},
                                  {"tdo_codigo", f.tdo},
                                  {"fac_codigo", f.fac},
                                  {"tdc_item", k},
                                  {"tdc_estado", "P"}});
        if (f.plan) {
            const Plan& p = *f.plan;
            // fac_neto comes from the invoice, not from the plan, and des_estado is "A" even while
            // the invoice is pending.
            prueba::insertarFila(c(), "facturas_desglose",
                                 {{"cia_codigo", "01"},
                                  {"loc_codigo", "01"},
                                  {"tdo_codigo", f.tdo},
                                  {"fac_codigo", f.fac},
                                  {"cxc_tdo_codigo", p.cxcTdo},
                                  {"cxc_codigo", p.cxc},
                                  {"fac_anticipo", p.anticipo},
                                  {"fac_inicial", p.inicial},
                                  {"fac_inicial_no_pagado", p.noPagado},
                                  {"fac_vence_inicial_npag", p.venceNoPagado},
                                  {"fac_completivo_inicial", p.completivo},
                                  {"fac_vence_completivo", p.venceCompletivo},
                                  {"fac_restante", p.restante},
                                  {"fac_cuotas", p.cuotas},
                                  {"fac_gracia", p.gracia},
                                  {"fac_monto_cuotas", p.montoCuotas},
                                  {"fac_vence_pcuota", p.primeraCuota},
                                  {"fac_dia_pago", p.diaPago},
                                  {"fac_neto", f.neto},
                                  {"des_estado", "A"}});
        }
        for (const Anticipo& a : f.anticipos) {
            // The advance starts wholly unused: original and balance are both a.monto and nothing
            // is paid.
            prueba::insertarFila(c(), "transacciones_cxc",
                                 {{"cia_codigo", "01"},
                                  {"loc_codigo", "01"},
                                  {"tdo_codigo", "AN"},
                                  {"cxc_codigo", a.numero},
                                  {"cxc_item", 1},
                                  {"clt_codigo", f.clt},
                                  {"cxc_monto_original", a.monto},
                                  {"cxc_monto_pagado", 0.0},
                                  {"cxc_balance", a.monto},
                                  {"cxc_estado", "A"}});
            // Links the advance to this invoice through the two reference columns. It stays in
            // state "P" until something processes it, while the advance document itself is already
            // "A".
            prueba::insertarFila(c(), "anticipo_aplicado",
                                 {{"cia_codigo", "01"},
                                  {"loc_codigo", "01"},
                                  {"tdo_codigo", "AN"},
                                  {"cxc_codigo", a.numero},
                                  {"tdo_codigo_referencia", f.tdo},
                                  {"cxc_codigo_referencia", f.fac},
                                  {"ana_estado", "P"},
                                  {"clt_codigo", f.clt},
                                  {"ana_monto", a.monto}});
        }
    }

    // Returns the refusal's text, or an empty string when the posting went through.
    QString postear(const QString& tdo, qint64 fac)
    {
        db::Transaction t(c());
        const QString r = prueba::rechazo([&] { ActualizarFactura(c(), tdo, fac); });
        // The commit depends on the empty text; after a refusal the transaction ends uncommitted,
        // so a test can check that nothing stayed behind.
        if (r.isEmpty()) t.commit();
        return r;
    }

    double existencia(const QString& art, const QString& alm = "01")
    {
        // Filters by article and warehouse but not by company, which is enough while SetUp creates
        // its stock under a single one.
        db::Query q(c());
        q.sql("select ara_existencia from articulos_almacen where art_codigo = :art")
            .sql("   and alm_codigo = :alm")
            .bind("art", art)
            .bind("alm", alm)
            .open();
        return q.dbl("ara_existencia");
    }

    // The receivable rows and applications, one text each, in key order.
    QStringList cxc()
    {
        QStringList r;
        db::Query q(c());
        q.sql("select * from transacciones_cxc")
            .sql(" order by cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item")
            .open();
        // Amounts read paid/original/balance, so an unused advance of 100 shows 0/100/100. Each
        // arg call fills the lowest markers still open, so the calls must keep the order of the
        // format. A missing due date or payment day prints as "-", which keeps null apart from a
        // stored value.
        for (const db::Row& f : q.rows())
            r << QString("%1/%2 %3-%4-%5 '%6' %7 %8/%9/%10 %11 d%12")
                     .arg(f.str("cia_codigo"), f.str("loc_codigo"), f.str("tdo_codigo"))
                     .arg(f.integer("cxc_codigo"))
                     .arg(f.integer("cxc_item"))
                     .arg(f.str("pag_codigo"), f.str("clt_codigo"))
                     .arg(f.dbl("cxc_monto_pagado"))
                     .arg(f.dbl("cxc_monto_original"))
                     .arg(f.dbl("cxc_balance"))
                     .arg(f.isNull("cxc_fecha_vence")
                              ? QString("-")
                              : f.date("cxc_fecha_vence").toString("yyyy-MM-dd"))
                     .arg(f.isNull("cxc_dia_pago") ? QString("-") : f.str("cxc_dia_pago"));
        db::Query a(c());
        a.sql("select * from transacciones_cxc_detalle")
            .sql(" order by cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, dcc_item")
            .open();
        // Applications follow all the receivable rows in the same list; the ">" tells them apart
        // and points from the applied document to the one it refers to.
        for (const db::Row& f : a.rows())
            r << QString("%1-%2-%3 > %4-%5 '%6' %7")
                     .arg(f.str("tdo_codigo"))
                     .arg(f.integer("cxc_codigo"))
                     .arg(f.integer("dcc_item"))
                     .arg(f.str("tdo_codigo_referencia"))
                     .arg(f.integer("cxc_codigo_referencia"))
                     .arg(f.str("pag_codigo_referencia"))
                     .arg(f.dbl("dcc_monto"));
        return r;
    }

    double balance(const QString& clt)
    {
        db::Query q(c());
        // Reads the balance stored on the customer, not a sum of the receivables, so a test can
        // set the two against each other.
        q.sql("select clt_balance from clientes where clt_codigo = :clt").bind("clt", clt).open();
        return q.dbl("clt_balance");
    }
};

}  // namespace
