/*
 * Saves, reloads and posts payables documents (charges CG, credit notes NC, payments PA) through
 * direct calls and reads the tables back to see what was stored. Each test takes a valid document
 * from the fixture's cargo or nota, changes the fields it is about, hands it to grabar, and
 * compares the result, the recorded messages and the rows. The document is an output too: a
 * successful save leaves its number and NCF in it, and a failed one must leave it as it came.
 * Loading and posting work on stored rows, so a test saves first and calls LeerTransaccionCxp or
 * ActualizarDocumentoCxp after.
 */
#include <gtest/gtest.h>

#include "core/context/errores.h"
#include "core/movimientoscaja.h"
#include "payables/cxp_reglas.h"
#include "payables/posteotransaccionescxp.h"
#include "fixture_transacciones.h"
#include "platform/ui/numeros.h"

namespace {

// Adds helpers that read the tables back, so that the assertions look at what was stored and not
// at the object the save was given.
class GrabarCxp : public prueba::BaseTransaccionesCxp {
  protected:
    // Returns one header row of the document. The emptiness check keeps row() from being called on
    // a result without rows; a document that is not there comes back as a blank Row.
    db::Row cabecera(const QString& tdo, qint64 n)
    {
        db::Query q(c());
        q.sql("select * from transacciones_cxp where tdo_codigo = :tdo and cxp_codigo = :n")
            .bind("tdo", tdo)
            .bind("n", n)
            .open();
        return q.isEmpty() ? db::Row() : q.row();
    }
    // Flattens the application lines into one text in item order, each as item:invoice=amount, for
    // example "1:1=300.00 2:2=200.00". One comparison then covers the count, the numbering, the
    // invoices and the amounts; a document without lines gives an empty string.
    QString lineas(const QString& tdo, qint64 n)
    {
        db::Query q(c());
        // The order by is needed: SQL promises no row order without it, and the joined text
        // depends on that order.
        q.sql("select dcp_item, cxp_codigo_referencia, dcp_monto from transacciones_cxp_detalle")
            .sql(" where tdo_codigo = :tdo and cxp_codigo = :n order by dcp_item")
            .bind("tdo", tdo)
            .bind("n", n)
            .open();
        QStringList r;
        for (const db::Row& f : q.rows())
            r << f.str("dcp_item") + ":" + f.str("cxp_codigo_referencia") + "=" +
                     num::formatear(f.dbl("dcp_monto"), "0.00");
        return r.join(" ");
    }
    // Every row the saves of this screen write, of every table.
    qint64 filasEscritas()
    {
        // The headers are counted by type because the invoices from deudas live in the same table
        // as type CO. The other tables are counted whole, so a test that expects 0 must not have
        // stored anything in them before.
        return contar("transacciones_cxp", "tdo_codigo in ('CG', 'NC', 'PA')") +
               contar("transacciones_cxp_detalle") + contar("transacciones_cxp_det_contable") +
               contar("transacciones_cxp_rec") + contar("transacciones_cxp_desglose") +
               contar("cuadre_caja_detalle");
    }
    // Reads the number counter of the type: 0 while no number has been taken, 1 after the first
    // save, and still 1 when that same document is saved again.
    qint64 secuencia(const QString& tdo)
    {
        db::Query q(c());
        q.sql("select tdo_secuencia from secuencia_documentos_loc where tdo_codigo = :tdo")
            .bind("tdo", tdo)
            .open();
        return q.integer("tdo_secuencia");
    }
};
QUIMBO_EN_MOTORES(GrabarCxp);

// A charge is one header row, item 1, that owes its whole amount: nothing paid, no invoice
// modified and no application lines.
TEST_P(GrabarCxp, CargoUnaFilaConBalanceIgualAlMonto)
{
    TransaccionCxp t = cargo();
    // The blank entry in the middle must be skipped without leaving a gap in the numbering: two
    // rows are stored, and FLETE, third in this list, becomes item 2.
    t.desglose = {{"PIEZA", 2, 500, 1000}, {"", 0, 0, 0}, {"FLETE", 1, 180, 180}};
    const ResultadoGrabarCxp r = grabar(t);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The save puts the number it took into the document it was given.
    EXPECT_EQ(t.numero, 1);
    EXPECT_EQ((*mensajes)->texts(), QStringList());
    EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'CG'"), 1);
    const db::Row h = cabecera("CG", 1);
    EXPECT_EQ(h.integer("cxp_item"), 1);
    EXPECT_DOUBLE_EQ(h.dbl("cxp_monto_original"), 1180);
    EXPECT_DOUBLE_EQ(h.dbl("cxp_balance"), 1180);
    EXPECT_DOUBLE_EQ(h.dbl("cxp_monto_pagado"), 0);
    EXPECT_DOUBLE_EQ(h.dbl("cxp_itbis"), 180);
    EXPECT_EQ(h.str("cxp_estado"), "P");
    // The fixture's charge is dated 5 March 2026 and falls due 30 days later.
    EXPECT_EQ(h.date("cxp_fecha_vence"), QDate(2026, 4, 4));
    EXPECT_EQ(h.str("ncf_modificado"), "");
    EXPECT_EQ(contar("transacciones_cxp_detalle"), 0);
    // The accounting lines start pending, as the header does; posting is a later step.
    EXPECT_EQ(contar("transacciones_cxp_det_contable", "tdc_estado = 'P'"), 3);
    EXPECT_EQ(contar("transacciones_cxp_desglose"), 2);
    EXPECT_EQ(contar("transacciones_cxp_desglose", "tcd_item = 2 and tcd_descripcion = 'FLETE'"), 1);
}

// The checks before the save, in their order, each refusing with nothing written.
TEST_P(GrabarCxp, VerificacionesEnOrden)
{
    // The cases that turn the charge into a note apply to this invoice.
    deudas(1);
    // cambiar spoils a charge that would otherwise be saved; mensaje and campo are the refusal
    // expected and the field it must point to.
    struct Caso {
        const char* nombre;
        std::function<void(TransaccionCxp&)> cambiar;
        QString mensaje;
        CampoTransaccionCxp campo;
    };
    using C = CampoTransaccionCxp;
    // Several cases break two things at once, the second being one that a later check looks at:
    // "sin tipo" also clears the date, and the message about the type must win. That is what pins
    // the order, so a new check needs a case in its own place. In the net case the note asks for
    // 600 while its single line applies 150.
    const QList<Caso> casos = {
        {"sin tipo", [](TransaccionCxp& t) { t.tdo_codigo.clear(); t.fecha = {}; },
         "Debe especificar un tipo de documento.", C::Tipo},
        {"sin fecha", [](TransaccionCxp& t) { t.fecha = {}; t.sup_codigo.clear(); },
         "Debe especificar una fecha.", C::Fecha},
        {"sin suplidor", [](TransaccionCxp& t) { t.sup_codigo.clear(); },
         "Debe especificar un suplidor.", C::Suplidor},
        {"cargo sin vence", [](TransaccionCxp& t) { t.vence = {}; t.referencia.clear(); },
         "Debe especificar una fecha de vencimiento.", C::Vence},
        {"cargo sin referencia", [](TransaccionCxp& t) { t.referencia.clear(); },
         "Debe especificar una referencia.", C::Referencia},
        {"sin moneda", [](TransaccionCxp& t) { t.mon_codigo.clear(); t.mon_tasa = 0; },
         "Debe especificar una moneda.", C::Moneda},
        {"tasa 0", [](TransaccionCxp& t) { t.mon_tasa = 0; }, "Debe especificar una tasa.", C::Tasa},
        {"pago sin caja", [](TransaccionCxp& t) { t.tdo_codigo = "PA"; t.caj_codigo.clear(); },
         "Debe especificar una caja.", C::Caja},
        {"neto sobre lo aplicado",
         [](TransaccionCxp& t) { t.tdo_codigo = "NC"; t.neto = 600; t.lineas = {{"CO", 1, {}, {}, 150, 150, 0, {}}}; },
         "Verifique el balance pendiente en el neto a aplicar.", C::Neto},
        {"nada aplicado", [](TransaccionCxp& t) { t.neto = 0; t.aplicado = 0; },
         "Debe afectar por lo menos una factura.", C::Lineas},
        {"monto sin número",
         [](TransaccionCxp& t) { t.tdo_codigo = "NC"; t.neto = 10; t.lineas = {{"CO", 0, {}, {}, 0, 10, 0, {}}}; },
         "Debe especificar un numero.", C::Lineas},
        // The supplier's receipt, already on a purchase of the supplier.
        {"ncf del suplidor ya registrado", [](TransaccionCxp& t) { t.ncf = "b0100000077"; },
         "STOP!!! El NCF B0100000077 de este suplidor ya está registrado en CO No. 9 de "
         "Compras. Por favor verifique.",
         C::Suplidor},
    };
    // A purchase of S1 that already holds the NCF of the last case. The case types it in lower
    // case and is still caught, with the message showing it in capitals, so the match does not
    // depend on case.
    prueba::insertarFila(c(), "transacciones_inv",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "CO"},
                          {"tri_codigo", 9}, {"sup_codigo", "S1"}, {"tri_ncf", "B0100000077"},
                          {"tri_estado", "A"}});
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        (*mensajes)->clear();
        // A fresh charge each time, so that one case's damage does not carry over to the next.
        TransaccionCxp t = cargo();
        k.cambiar(t);
        const ResultadoGrabarCxp r = grabar(t);
        EXPECT_FALSE(r.ok);
        // Asserted and not just expected, because the next two lines dereference it.
        ASSERT_TRUE(r.rechazo);
        EXPECT_EQ(r.rechazo->mensaje, k.mensaje);
        EXPECT_EQ(r.rechazo->campo, k.campo);
        EXPECT_EQ((*mensajes)->texts(), QStringList{k.mensaje});
        // Nothing is cleaned between cases, so a row left behind by one of them would show here.
        EXPECT_EQ(filasEscritas(), 0);
        EXPECT_EQ(secuencia("CG"), 0);
    }
    // The type now asks for an NCF but names no receipt to take it from, so the save stops with an
    // error. It is done after the loop because it changes what happens to the charges that follow.
    ejecutar("update tipos_documentos set tdo_ind_ncf = 'S', ncf_codigo = null"
             " where tdo_codigo = 'CG'");
    TransaccionCxp t = cargo();
    EXPECT_EQ(grabar(t).error, "Error buscando el NCF.");
}

// Saves a note over two invoices, loads it, takes one line away and saves it again: the stored
// lines must end up as the document has them, not added to the old ones.
TEST_P(GrabarCxp, NotaDeCreditoConDosLineasYSuReGrabacion)
{
    deudas(2);
    // The amounts go to invoices 1 and 2 in that order, and the second argument is the net, here
    // their sum.
    TransaccionCxp t = nota({300, 200}, 500);
    ASSERT_TRUE(grabar(t).ok);
    const db::Row h = cabecera("NC", t.numero);
    EXPECT_DOUBLE_EQ(h.dbl("cxp_monto_original"), 500);
    // A note is the reverse of a charge: its whole amount counts as paid and its own balance is 0.
    EXPECT_DOUBLE_EQ(h.dbl("cxp_monto_pagado"), 500);
    EXPECT_DOUBLE_EQ(h.dbl("cxp_balance"), 0);
    // Two invoices are applied, but the header names the receipt of just one, that of invoice 1.
    EXPECT_EQ(h.str("ncf_modificado"), "NCF-1");
    EXPECT_EQ(lineas("NC", t.numero), "1:1=300.00 2:2=200.00");
    EXPECT_EQ(contar("transacciones_cxp_detalle", "dcp_estado = 'P' and cxp_referencia = 'REF-2'"), 1);

    // Loaded again, its second line removed: item 1 alone stays.
    auto g = LeerTransaccionCxp(c(), "NC", t.numero);
    ASSERT_TRUE(g);
    // Still pending and not rejected, so it may be changed.
    EXPECT_TRUE(g->modificable());
    TransaccionCxp u = g->t;
    EXPECT_EQ(u.lineas.size(), 2);
    EXPECT_DOUBLE_EQ(u.neto, 500);
    // Lines, net and accounting lines are changed together because the save compares them with one
    // another; after this all three say 300.
    u.lineas.removeLast();
    u.neto = 300;
    u.contables = {{"S", {}, 300, 0}, {"T", {}, 0, 300}};
    ASSERT_TRUE(grabar(u).ok);
    EXPECT_EQ(u.numero, t.numero);
    EXPECT_EQ(lineas("NC", t.numero), "1:1=300.00");
    EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'NC'"), 1);
    EXPECT_DOUBLE_EQ(cabecera("NC", t.numero).dbl("cxp_monto_original"), 300);
    // Still 1: a document that already has a number is saved under it and takes no other.
    EXPECT_EQ(secuencia("NC"), 1);
}

// Accounting lines: balanced to the cent or nothing is written; none with a zero debit sum, and
// then the stored ones go.
TEST_P(GrabarCxp, DetalleContable)
{
    TransaccionCxp t = cargo(1000);
    // Debits of 1,000.00 against credits of 999.99: a single cent is enough to refuse. The
    // document keeps number 0, so the same object can be corrected and saved as new just below.
    t.contables = {{"E", {}, 1000, 0}, {"S", {}, 0, 999.99}};
    EXPECT_FALSE(grabar(t).ok);
    EXPECT_EQ(filasEscritas(), 0);
    EXPECT_EQ(t.numero, 0);

    // One account may appear on several lines, here 600 + 400 against 1,000, and only the first of
    // them carries a cost centre.
    t.contables = {{"E", "CC1", 600, 0}, {"E", {}, 400, 0}, {"S", {}, 0, 1000}};
    ASSERT_TRUE(grabar(t).ok);
    EXPECT_EQ(contar("transacciones_cxp_det_contable", "cco_codigo = 'CC1'"), 1);
    // Saved again under the number it now has: the debits add up to 0, so the three stored lines
    // are deleted and nothing takes their place.
    t.contables = {{"E", {}, 0, 0}};
    ASSERT_TRUE(grabar(t).ok);
    EXPECT_EQ(contar("transacciones_cxp_det_contable"), 0);
}

// Posting on save: the note ends posted and the invoices lowered; a posting that fails stores
// nothing, and neither the number nor the NCF is consumed.
TEST_P(GrabarCxp, ActualizarAlGrabar)
{
    deudas(2);
    // This flag makes the save post the note as well; the updates that follow make the type take
    // an NCF from its own sequence.
    ejecutar("update tipos_documentos set tdo_autorizar = 'S' where tdo_codigo = 'NC'");
    ejecutar("update localidades set loc_ind_ncf = 'S', loc_tipo_impresion = 'FISCAL'"
             " where cia_codigo = '01'");
    ejecutar("update companias set cia_ncf_tiposecuencia = 'D', cia_ncf_cialoc = 'C'"
             " where cia_codigo = '01'");
    prueba::insertarFila(c(), "comprobantes_fiscales",
                         {{"cia_codigo", "01"}, {"ncf_codigo", "B0400000000"},
                          {"ncf_descripcion", "NOTAS"}, {"ncf_estado", "A"}});
    ejecutar("update tipos_documentos set tdo_ind_ncf = 'S', ncf_codigo = 'B0400000000',"
             " ncf_secuencia = '00000300' where tdo_codigo = 'NC'");

    // The second invoice holds less than the note applies: the posting refuses it.
    ejecutar("update transacciones_cxp set cxp_balance = 100 where cxp_codigo = 2");
    // 100 fits in invoice 1, but 150 is more than the 100 left on invoice 2. Invoice 1 must still
    // read 150 afterwards, although its own line would have fitted: the note is posted whole or
    // not at all.
    TransaccionCxp mala = nota({100, 150}, 250);
    const ResultadoGrabarCxp r = grabar(mala);
    EXPECT_FALSE(r.ok);
    // The text is the fixed cancellation notice followed by the cause, so just its start is
    // compared.
    EXPECT_TRUE((*mensajes)->last().startsWith(kCxpProcesoCancelado)) << (*mensajes)->last().toStdString();
    // The object in memory is left as it came too, without number or NCF, so that it can be
    // corrected and saved again.
    EXPECT_EQ(mala.numero, 0);
    EXPECT_EQ(mala.ncf, "");
    EXPECT_EQ(filasEscritas(), 0);
    EXPECT_EQ(secuencia("NC"), 0);
    // The NCF sequence is kept in the row of the document type, which filasEscritas does not look
    // at, so it is read apart.
    db::Query q(c());
    q.sql("select ncf_secuencia from tipos_documentos where tdo_codigo = 'NC'").open();
    EXPECT_EQ(q.str("ncf_secuencia"), "00000300");
    EXPECT_DOUBLE_EQ(balance("CO", 1), 150);

    // 100 of the 150 on invoice 1 and 50 of the 100 on invoice 2, which leaves 50 on each.
    TransaccionCxp t = nota({100, 50}, 150);
    const ResultadoGrabarCxp ok = grabar(t);
    ASSERT_TRUE(ok.ok) << ok.error.toStdString();
    EXPECT_TRUE(ok.actualizado);
    EXPECT_EQ(t.numero, 1);
    // The stored sequence was 00000300; the next one, 00000301, is appended to the type's
    // ncf_codigo.
    EXPECT_EQ(t.ncf, "B040000000000000301");
    EXPECT_EQ(cabecera("NC", 1).str("cxp_ncf"), "B040000000000000301");
    EXPECT_EQ(estado("NC", 1), "A/A");
    EXPECT_DOUBLE_EQ(balance("CO", 1), 50);
    EXPECT_DOUBLE_EQ(balance("CO", 2), 50);
}

// A payment from a cash desk writes its one movement, item 1, in the document's currency, and
// keeps it one row across saves.
TEST_P(GrabarCxp, MovimientoDeCajaUnaVez)
{
    deudas(1);
    prueba::siFalta(c(), "monedas", {{"mon_codigo", "US$"}}, {{"mon_descripcion", "DOLAR"}});
    TransaccionCxp t = nota({100}, 100, "PA");
    t.caj_codigo = "C1";
    t.mon_codigo = "US$";
    t.mon_tasa = 58;
    // Its lines in pesos, at the rate.
    t.contables = ProponerContablesCxp(*LeerTipoTransaccionCxp(c(), "PA"), "S",
                                       CuentaItbisPagado(c()), 100, 0, 58);
    // Saved twice on purpose. The second call finds the movement already there and must rewrite
    // item 1, not add an item 2.
    ASSERT_TRUE(grabar(t).ok);
    ASSERT_TRUE(grabar(t).ok);
    const QList<MovimientoCaja> m = LeerMovimientosCaja(c(), {"01", "01", "PA", t.numero});
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0].ccd_item, 1);
    EXPECT_EQ(m[0].caj_codigo, "C1");
    // The movement is in what the desk hands out, 100 dollars, and not in the 5,800 pesos (100 x
    // 58) of the accounting lines.
    EXPECT_DOUBLE_EQ(m[0].trs_monto, 100);
    EXPECT_EQ(m[0].mon_codigo, "US$");
    EXPECT_EQ(m[0].fpa_codigo, "EFE");
    EXPECT_EQ(m[0].ccd_turno, "1");
    EXPECT_EQ(m[0].cliente_suplidor_beneficiario, "SUPLIDOR");
    // Counts the whole table, so a stray movement stored under another key would be noticed as
    // well.
    EXPECT_EQ(contar("cuadre_caja_detalle"), 1);
}

// A failure at any step of the save leaves nothing of the document and no number taken; a
// loaded document that fails to save keeps its own number.
// A charge of US$ 1,234.57 at 58.7325 owes the supplier 72,509.38 pesos: lines proposed before
// the rate was typed (the supplier credited 1,234.57) are refused with both figures and nothing
// is written; proposed at the rate, the supplier's line is 72,509.38 and the detail balances.
TEST_P(GrabarCxp, LaLineaDelSuplidorEsElNetoALaTasa)
{
    // tasaPropuesta is the rate given to the proposal alone; the document's own rate is 58.7325 in
    // both cases.
    struct Caso {
        const char* nombre;
        double tasaPropuesta;
        bool ok;
    };
    for (const Caso& k : {Caso{"proposed at 1", 1, false}, Caso{"at the rate", 58.7325, true}}) {
        SCOPED_TRACE(k.nombre);
        TransaccionCxp t = cargo(1234.57);
        t.mon_codigo = "US$";
        t.mon_tasa = 58.7325;
        t.contables = ProponerContablesCxp(*LeerTipoTransaccionCxp(c(), "CG"), "S",
                                           CuentaItbisPagado(c()), 1234.57, t.itbis,
                                           k.tasaPropuesta);
        // Taken right before the save, so that the comparison does not depend on what the table
        // already holds.
        const qint64 antes = contar("transacciones_cxp") + contar("transacciones_cxp_det_contable");
        const ResultadoGrabarCxp r = grabar(t);
        EXPECT_EQ(r.ok, k.ok);
        if (!k.ok) {
            // Lines proposed at 1 balance among themselves, so the debit and credit check would
            // let them through. It is the comparison of the supplier's line with the net at the
            // rate that stops them.
            EXPECT_EQ(r.error, "La línea del suplidor en el detalle contable (1,234.57) difiere"
                               " del neto a la tasa (72,509.38).");
            ASSERT_TRUE(r.rechazo);
            EXPECT_EQ(r.rechazo->campo, CampoTransaccionCxp::Contables);
            EXPECT_EQ(contar("transacciones_cxp") + contar("transacciones_cxp_det_contable"),
                      antes);
            continue;
        }
        EXPECT_EQ(contar("transacciones_cxp_det_contable",
                         "cat_codigo = 'S' and tdc_credito = 72509.38 and tdc_debito = 0"),
                  1);
        // Sums the whole table, which works because the refused case before it wrote nothing. The
        // totals are compared as whole cents, so a floating point remainder cannot decide the
        // result.
        db::Query q(c(), "select sum(tdc_debito) as d, sum(tdc_credito) as k"
                         "  from transacciones_cxp_det_contable");
        q.open();
        EXPECT_EQ(num::centavos(q.dbl("d")), 7250938);
        EXPECT_EQ(num::centavos(q.dbl("k")), 7250938);
    }
}

// US$ 100.00 at 58.7325 in two instalments of 50.00 was booked once, 5,873.25. A peso note's
// lines release it part by part over the whole document: both halves 5,873.25 (each alone would
// be 2,936.63), the first half alone 2,936.62, leaving the 50.00 still owed worth 2,936.63.
TEST_P(GrabarCxp, DocumentoEnDolaresEnCuotasSeLiberaPorDocumento)
{
    prueba::deudaCxp(c(), {.tdo = "CO", .cxp = 9, .cuotas = 2, .monto = 50});
    ejecutar("update transacciones_cxp set mon_codigo = 'US', mon_tasa = 58.7325"
             " where tdo_codigo = 'CO' and cxp_codigo = 9");
    // cuotas are the instalments one note releases together, and centavos what they are worth in
    // pesos, in cents.
    struct Caso {
        QStringList cuotas;
        qint64 centavos;
    };
    // Each half is 50 x 58.7325 = 2,936.625, which cannot be split evenly in cents. Rounding both
    // up would release 2 x 2,936.63 = 5,873.26, one cent more than was booked; so the first is
    // worth what the rest leaves, 5,873.25 - 2,936.63 = 2,936.62.
    for (const Caso& k : {Caso{{"01", "02"}, 587325}, Caso{{"01"}, 293662}}) {
        SCOPED_TRACE(k.cuotas.join(",").toStdString());
        // Starts without lines so that each one can be given its instalment number by hand.
        TransaccionCxp t = nota({}, 0);
        for (const QString& pag : k.cuotas) {
            AplicacionTransaccionCxp a;
            a.tdo_referencia = "CO";
            a.cxp_referencia = 9;
            a.pag_referencia = pag;
            a.monto = 50;
            t.lineas.append(a);
        }
        // Nothing is saved in this test; the valuation is asked for directly.
        EXPECT_EQ(num::centavos(ValorarAplicacionesCxp(c(), t).pesos), k.centavos);
    }
}

// Makes the save fail at each of its steps, first with a new document and then with one already
// stored, and checks that the database and the document both go back to where they were.
TEST_P(GrabarCxp, FallaEnCadaPasoNoDejaNada)
{
    deudas(1);
    using P = GrabadorDocumento::Paso;
    // grabar calls the function it is given at each step, and throwing from it plays the part of a
    // database error at that point. A step added to the save needs its place in this list.
    for (P fallo : {P::Verificar, P::Preparar, P::Numero, P::Encabezado, P::Lineas,
                    P::Dependientes, P::Contables}) {
        SCOPED_TRACE(static_cast<int>(fallo));
        // The payment carries a cash desk, instalments and a breakdown besides its line, so that
        // the optional tables also have something that could be left behind.
        TransaccionCxp t = nota({100}, 100, "PA");
        t.caj_codigo = "C1";
        t.cantidadCuotas = 2;
        t.reclasificacion = CuotasReclasificacionCxp("F", t.fecha, 100, 2);
        t.desglose = {{"X", 1, 100, 100}};
        const ResultadoGrabarCxp r = grabar(t, [fallo](P p) {
            if (p == fallo) throw db::Error("FALLA");
        });
        EXPECT_FALSE(r.ok);
        // The exception does not reach the caller: the save turns it into a failed result and a
        // message made of the fixed notice and the error's own text.
        EXPECT_EQ((*mensajes)->last(), kCxpProcesoCancelado + "FALLA");
        EXPECT_EQ(t.numero, 0);
        EXPECT_EQ(filasEscritas(), 0);
        // Whichever step failed, the counter reads 0, so a failed save leaves no gap in the
        // numbering.
        EXPECT_EQ(secuencia("PA"), 0);
    }

    // Now a stored document, changed from 100 to 60. The failed attempt must leave the old line in
    // the table and the number in the object, and the same object must then save without being
    // loaded again.
    TransaccionCxp t = nota({100}, 100);
    ASSERT_TRUE(grabar(t).ok);
    const qint64 n = t.numero;
    t.lineas[0].monto = 60;
    t.neto = 60;
    t.contables = {{"S", {}, 60, 0}, {"T", {}, 0, 60}};
    EXPECT_FALSE(grabar(t, [](P p) { if (p == P::Lineas) throw db::Error("FALLA"); }).ok);
    EXPECT_EQ(t.numero, n);
    EXPECT_EQ(lineas("NC", n), "1:1=100.00");
    ASSERT_TRUE(grabar(t).ok);
    EXPECT_EQ(t.numero, n);
    EXPECT_EQ(lineas("NC", n), "1:1=60.00");
}

// With automatic numbering off, the number has to come with the document, and 0 counts as missing.
TEST_P(GrabarCxp, SecuenciaManualYReclasificacion)
{
    deudas(1);
    ejecutar("update tipos_documentos set tdo_secuencia_auto = 'N' where tdo_codigo = 'NC'");
    TransaccionCxp t = nota({150}, 150);
    const ResultadoGrabarCxp r = grabar(t);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "Debe especificar un número de transacción.");
    EXPECT_EQ(filasEscritas(), 0);

    t.numero = 77;
    t.referencia = "F-7";
    t.cantidadCuotas = 3;
    // 150 in 3 instalments gives the 50 each counted below.
    t.reclasificacion = CuotasReclasificacionCxp("F-7", t.fecha, 150, 3);
    ASSERT_TRUE(grabar(t).ok);
    EXPECT_EQ(contar("transacciones_cxp_rec", "cxp_codigo = 77 and tcr_monto_cuota = 50"), 3);
    // With the count left empty the stored instalments stay as they are.
    t.cantidadCuotas = 0;
    // The list is emptied along with the count; it is the count of 0 that tells the save to leave
    // the stored instalments alone.
    t.reclasificacion.clear();
    ASSERT_TRUE(grabar(t).ok);
    EXPECT_EQ(contar("transacciones_cxp_rec"), 3);
    // A count above 0 replaces the stored set: the three rows become one.
    t.cantidadCuotas = 1;
    t.reclasificacion = CuotasReclasificacionCxp("F-7", t.fecha, 150, 1);
    ASSERT_TRUE(grabar(t).ok);
    EXPECT_EQ(contar("transacciones_cxp_rec"), 1);
}

// Loading: the locks of a stored document.
TEST_P(GrabarCxp, CargoActualizadoSeCorrigeHastaQueSeLeAplica)
{
    TransaccionCxp t = cargo(500);
    ASSERT_TRUE(grabar(t).ok);
    // The posting is called by hand, apart from the save.
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "CG", t.numero), PosteoCxp::Actualizado);
    auto g = LeerTransaccionCxp(c(), "CG", t.numero);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->estado, "A");
    // Posted, but its balance is still the full 500, so it can still be corrected.
    EXPECT_TRUE(g->modificable());
    EXPECT_DOUBLE_EQ(g->t.neto, 500);
    EXPECT_EQ(g->t.contables.size(), 3);

    // A balance of 490 on an amount of 500 means that 10 has been applied, and that locks the
    // charge.
    ejecutar("update transacciones_cxp set cxp_balance = 490 where tdo_codigo = 'CG'");
    EXPECT_FALSE(LeerTransaccionCxp(c(), "CG", t.numero)->modificable());

    // The balance is put back in the same update, so that the generated entry is the one reason
    // left for the lock. The next update clears the entry in the same way, to try the rejected
    // state alone.
    ejecutar("update transacciones_cxp set cxp_balance = 500, cxp_entrada_generada = 'S'"
             " where tdo_codigo = 'CG'");
    EXPECT_FALSE(LeerTransaccionCxp(c(), "CG", t.numero)->modificable());
    ejecutar("update transacciones_cxp set cxp_entrada_generada = 'N', cxp_estado = 'R'"
             " where tdo_codigo = 'CG'");
    EXPECT_FALSE(LeerTransaccionCxp(c(), "CG", t.numero)->modificable());
    // A number that is not stored gives an empty result, not an exception.
    EXPECT_FALSE(LeerTransaccionCxp(c(), "CG", t.numero + 1));

    // A document in instalments is not one this screen wrote: saving it would overwrite them all.
    prueba::deudaCxp(c(), {.tdo = "CG", .cxp = 7, .cuotas = 2});
    TransaccionCxp u = cargo(500);
    u.numero = 7;
    EXPECT_FALSE(grabar(u).ok);
    EXPECT_EQ((*mensajes)->last(), kCxpNoSePuedeActualizar);
    // Both instalments still hold the 150 they were created with.
    EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'CG' and cxp_codigo = 7 and cxp_balance = 150"), 2);
}

// A rejected document keeps header and lines; only its accounting lines are written again.
TEST_P(GrabarCxp, RechazadoSoloReescribeContables)
{
    deudas(1);
    TransaccionCxp t = nota({100}, 100);
    ASSERT_TRUE(grabar(t).ok);
    ejecutar("update transacciones_cxp set cxp_estado = 'R' where tdo_codigo = 'NC'");
    TransaccionCxp u = LeerTransaccionCxp(c(), "NC", t.numero)->t;
    // Lines, net and accounting are all changed to 40, and the save reports success. Even so the
    // stored line stays at 100.00, and just the accounting shows the 40.
    u.lineas[0].monto = 40;
    u.neto = 40;
    u.contables = {{"S", {}, 40, 0}, {"C", {}, 0, 40}};
    ASSERT_TRUE(grabar(u).ok);
    EXPECT_EQ(lineas("NC", t.numero), "1:1=100.00");
    EXPECT_EQ(cabecera("NC", t.numero).str("cxp_estado"), "R");
    EXPECT_EQ(contar("transacciones_cxp_det_contable", "cat_codigo = 'C' and tdc_credito = 40"), 1);
}

}  // namespace
