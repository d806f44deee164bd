/*
 * Covers the generation of ledger entries from posted bank transactions. ResumirEntradaCheques
 * groups the lines that match an origin and a period, GrabarEntradasStaging stores the grouped
 * rows, and GenerarEntradaContable writes the journal entry from that same summary and flags the
 * lines it took. The summary has to come first, because the generation is bound to the lines it
 * lists and not to whatever matches later. The tests check the grouping, the order of the
 * refusals, the conversion by rate, and that a closed period leaves the tables untouched.
 */
#include <gtest/gtest.h>

#include <functional>

#include "banks/entradacheques.h"
#include "fixture_bancos.h"
#include "ledger/lineascontables.h"

namespace {

// Returns the text of the db::Error that f raises, or an empty string when f succeeds, so a
// refusal that does not happen shows up as a text mismatch. Exceptions of other types pass through
// and fail the test.
QString rechazoCheques(const std::function<void()>& f)
{
    try {
        f();
    } catch (const db::Error& e) {
        return e.text();
    }
    return {};
}

// Bank B1 account 100; posted transactions of March 2026 with lines of locations 01 and 02;
// the journal codes of parametros_bco; the 2026 calendar (March open).
class EntradaChequesPrueba : public prueba::BaseBancos {
protected:
    void SetUp() override
    {
        BaseBancos::SetUp();
        if (HasFatalFailure()) return;
        for (const char* cat : {"1101", "2101", "6101"}) prueba::cuentaContable(c(), cat);
        ejecutar("update parametros_bco set cdi_codigo = 'DCHK', cdi_depositos = 'DDPT',"
                 " cdi_debitos = 'DDEB', cdi_creditos = 'DCRE'");
        // Only two of the four journals named in the parameters get a row of their own. Looking up
        // the journal of a type needs no more than the parameters.
        for (const char* cdi : {"DCHK", "DDPT"})
            prueba::insertarFila(c(), "codigos_diario",
                                 {{"cia_codigo", "01"}, {"cdi_codigo", cdi},
                                  {"cdi_descripcion", "BANCOS"}, {"cdi_ultimo_numero", 0}});
        prueba::insertarFila(c(), "periodo_fiscal",
                             {{"cia_codigo", "01"}, {"pfi_codigo", 1}, {"pfi_descripcion", "2026"},
                              {"pfi_fecha_inicio", QDate(2026, 1, 1)},
                              {"pfi_fecha_fin", QDate(2026, 12, 31)}, {"pfi_estado", "A"}});
        // Each period ends the day before the first of the next month, which gives the right
        // length without a table: 1 February plus one month less one day is 28 February. All
        // twelve periods start open, and the closed-period test closes the third.
        for (int m = 1; m <= 12; ++m) {
            const QDate inicio(2026, m, 1);
            prueba::insertarFila(c(), "periodo_fiscal_detalle",
                                 {{"cia_codigo", "01"}, {"pfi_codigo", 1}, {"pfi_ano", 2026},
                                  {"dpf_codigo", m}, {"dpf_fecha_inicio", inicio},
                                  {"dpf_fecha_fin", inicio.addMonths(1).addDays(-1)},
                                  {"dpf_estado", "A"}, {"dpf_utilidad", 0},
                                  {"dpf_utilidad_acumulada", 0}, {"dpf_utilidad_anterior", 0}});
        }
        // Two checks (the second with a centre on its expense line), a rejected one, one of
        // April, one still pending and a deposit.
        cheque(1, {{.cat = "6101", .debito = 300}, {.cat = "1101", .credito = 300}});
        cheque(2, {{.cat = "6101", .debito = 200}, {.cat = "1101", .credito = 200}});
        // Only the expense line gets the centre. The bank line of check 2 stays without one and is
        // therefore summed with that of check 1.
        ejecutar("update bancos_detalle_contable set cco_codigo = 'C1'"
                 " where bat_numero = 2 and cat_codigo = '6101'");
        // The odd amount makes a rejected check easy to spot if it ever gets into a total.
        cheque(3, {{.cat = "6101", .debito = 999}, {.cat = "1101", .credito = 999}}, "R");
        cheque(4, {{.cat = "6101", .debito = 50}, {.cat = "1101", .credito = 50}}, "A",
               QDate(2026, 4, 1));
        cheque(5, {{.cat = "6101", .debito = 70}, {.cat = "1101", .credito = 70}}, "P");
        prueba::transaccionBanco(c(), {.tipo = "DPT", .numero = 1, .monto = 10, .estado = "A",
                                       .lineas = {{.cat = "1101", .debito = 10},
                                                  {.cat = "2101", .credito = 10}}});
        // A line of another location on check 1.
        prueba::insertarFila(c(), "bancos_detalle_contable",
                             {{"cia_codigo", "01"}, {"bat_tipo", "CHK"}, {"ban_codigo", "B1"},
                              {"cta_numero", "100"}, {"bat_numero", 1}, {"bat_item", 9},
                              {"loc_codigo", "02"}, {"bat_fecha", QDate(2026, 3, 15)},
                              {"cat_codigo", "6101"}, {"bdc_debito", 5}, {"bdc_credito", 0},
                              {"bdc_estado", "A"}, {"bdc_entrada_generada", "N"}});
    }
    // The lines are taken by value because each is stamped with the state of its transaction. The
    // header amount is a fixed 1: the expected totals in these tests come from the lines alone.
    void cheque(qint64 n, QList<prueba::LineaBancoPrueba> lineas, const QString& estado = "A",
                const QDate& fecha = QDate(2026, 3, 15))
    {
        for (auto& l : lineas) l.estado = estado;
        prueba::transaccionBanco(c(), {.tipo = "CHK", .numero = n, .monto = 1, .estado = estado,
                                       .fecha = fecha, .lineas = lineas});
    }
    // Covers the whole calendar month of the period, so period 3 runs from 1 to 31 March. A period
    // outside 1 to 12 would give invalid dates, which is why the refusal test changes the period
    // after calling this.
    static CriterioGeneracion criterio(const QString& cdi = "DCHK", int periodo = 3)
    {
        CriterioGeneracion k;
        k.pfi_ano = 2026;
        k.dpf_codigo = periodo;
        k.cdi_codigo = cdi;
        k.desde = QDate(2026, periodo, 1);
        k.hasta = QDate(2026, periodo, 1).addMonths(1).addDays(-1);
        return k;
    }
    // Writes each row as account/centre debit-credit, for example "6101/C1 200-0", or "6101/
    // 300-0" when there is no centre.
    static QStringList filas(const QList<FilaGeneracion>& f)
    {
        QStringList r;
        for (const FilaGeneracion& x : f)
            r << x.cat_codigo + "/" + x.cco_codigo + " " + QString::number(x.debito) + "-" +
                     QString::number(x.credito);
        return r;
    }
    // Uses the same format as filas, so the ledger can be compared with a summary. The codes are
    // trimmed in case the column pads them with blanks. There is no where clause: the whole table
    // is read, so earlier entries must be deleted before a new one is compared.
    QStringList diario()
    {
        db::Query q(c());
        q.sql("select cat_codigo, cco_codigo, dgd_debito, dgd_credito from diario_general_detalle")
            .sql(" order by dgd_item")
            .open();
        QStringList r;
        for (const db::Row& f : q.rows())
            r << f.str("cat_codigo").trimmed() + "/" + f.str("cco_codigo").trimmed() + " " +
                     QString::number(f.dbl("dgd_debito")) + "-" +
                     QString::number(f.dbl("dgd_credito"));
        return r;
    }
};
QUIMBO_EN_MOTORES(EntradaChequesPrueba);

TEST_P(EntradaChequesPrueba, ResumenPorCuentaYCentroConLasDosCaras)
{
    // The journal depends on the transaction type: checks use cdi_codigo and credits use
    // cdi_creditos.
    EXPECT_EQ(CodigoDiarioEntradaCheques(c(), "CHK"), "DCHK");
    EXPECT_EQ(CodigoDiarioEntradaCheques(c(), "CRE"), "DCRE");
    OrigenCheques o({.ban_codigo = "B1", .cta_numero = "100", .bat_tipo = "CHK"});
    const ResumenGeneracion r = ResumirEntradaCheques(c(), o, criterio());
    // Posted checks of March of location 01 only; the centre splits the expense account.
    EXPECT_EQ(filas(r.filas).join(" | "), "1101/ 0-500 | 6101/ 300-0 | 6101/C1 200-0");
    // Two lines from each of checks 1 and 2. The line of 5 at location 02 is left out; with it,
    // 6101 without a centre would read 305.
    EXPECT_EQ(r.lineas.size(), 4);

    // Every type, and an account with both sides in one group: two rows.
    OrigenCheques todos({.ban_codigo = "B1", .cta_numero = "100"});
    // The deposit's rows follow those of the checks, and its debit of 10 to 1101 is not netted
    // against their credit of 500: the types are grouped apart.
    EXPECT_EQ(filas(ResumirEntradaCheques(c(), todos, criterio()).filas).join(" | "),
              "1101/ 0-500 | 6101/ 300-0 | 6101/C1 200-0 | 1101/ 10-0 | 2101/ 0-10");
    // This update must run before the next one. Once the 2101 line has been moved to 1101, the
    // same condition would match both lines of the deposit and put a debit on each.
    ejecutar("update bancos_detalle_contable set bdc_debito = 300 where bat_tipo = 'DPT'"
             " and cat_codigo = '1101'");
    ejecutar("update bancos_detalle_contable set cat_codigo = '1101', bdc_credito = 300"
             " where bat_tipo = 'DPT' and cat_codigo = '2101'");
    // Skips the three check rows. Debit and credit of 300 cancel out, yet both must appear instead
    // of disappearing as a zero balance.
    EXPECT_EQ(filas(ResumirEntradaCheques(c(), todos, criterio()).filas).mid(3).join(" | "),
              "1101/ 300-0 | 1101/ 0-300");

    // A blank account finds only transactions with a blank account.
    OrigenCheques sinCuenta({.ban_codigo = "B1", .cta_numero = ""});
    EXPECT_EQ(rechazoCheques([&] { ResumirEntradaCheques(c(), sinCuenta, criterio()); }),
              "No se encontraron registros.");
}

TEST_P(EntradaChequesPrueba, BuscarRechazaEnOrden)
{
    struct Caso {
        int ano, periodo;
        QString cdi, banco;
        bool desde, hasta;
        QString texto;
    };
    // Most cases also lack the fields that are checked later, so the text returned proves which
    // check comes first. The second case, for instance, has no period, journal, bank or dates and
    // must complain about the period. The last case is complete, but the calendar holds only 2026.
    for (const Caso& k : {Caso{0, 3, "DCHK", "B1", true, true, kChqFaltaAno},
                          Caso{2026, 0, "", "", false, false, kChqFaltaPeriodo},
                          Caso{2026, 3, "", "", false, false, kChqFaltaDiario},
                          Caso{2026, 3, "DCHK", "", false, false, kBcoFaltaBanco},
                          Caso{2026, 3, "DCHK", "B1", false, true, kChqFaltaInicio},
                          Caso{2026, 3, "DCHK", "B1", true, false, kChqFaltaFin},
                          Caso{2027, 3, "DCHK", "B1", true, true, kChqPeriodoNoDefinido}}) {
        CriterioGeneracion c0 = criterio();
        c0.pfi_ano = k.ano;
        c0.dpf_codigo = k.periodo;
        c0.cdi_codigo = k.cdi;
        // A default QDate is null, which stands for a date left empty.
        if (!k.desde) c0.desde = QDate();
        if (!k.hasta) c0.hasta = QDate();
        OrigenCheques o({.ban_codigo = k.banco, .cta_numero = "100", .bat_tipo = "CHK"});
        EXPECT_EQ(rechazoCheques([&] { ResumirEntradaCheques(c(), o, c0); }), k.texto);
    }
    // An account of another location is refused; of this location or of any, accepted.
    ejecutar("update bancos_cuentas set loc_codigo = '02'");
    OrigenCheques o({.ban_codigo = "B1", .cta_numero = "100", .bat_tipo = "CHK"});
    EXPECT_EQ(rechazoCheques([&] { ResumirEntradaCheques(c(), o, criterio()); }),
              kChqCuentaOtraLocalidad);
    // The same origin is used again, so the account's location has to be read on each call.
    ejecutar("update bancos_cuentas set loc_codigo = '01'");
    EXPECT_NO_THROW(ResumirEntradaCheques(c(), o, criterio()));
}

TEST_P(EntradaChequesPrueba, GeneraConLaTasaYMarcaLoResumido)
{
    // With conversion "S" the ledger amounts are multiplied by the rate of 58.25: 500 becomes
    // 29125, 300 becomes 17475 and 200 becomes 11650. With "N" the rate is given but has no
    // effect.
    struct Caso {
        QString conversion;
        QStringList diario;
        double total;
    };
    for (const Caso& k :
         {Caso{"N", {"1101/ 0-500", "6101/ 300-0", "6101/C1 200-0"}, 500},
          Caso{"S", {"1101/ 0-29125", "6101/ 17475-0", "6101/C1 11650-0"}, 29125}}) {
        SCOPED_TRACE(k.conversion.toStdString());
        // Each round starts by undoing the one before: the entry detail goes before its header,
        // and the staging rows go too, so that the count of 1 below holds again.
        ejecutar("delete from diario_general_detalle");
        ejecutar("delete from diario_general");
        ejecutar("delete from entradas_diario");
        // Only lines already taken (state G) go back to A, so the rejected and pending ones keep
        // their state. Without this step the second round would find nothing to summarise.
        ejecutar("update bancos_detalle_contable set bdc_estado = 'A', bdc_entrada_generada = 'N',"
                 " cdi_codigo = null, dig_codigo = null where bdc_estado = 'G'");
        ejecutar("update bancos_transacciones set bat_entrada_generada = 'N'");
        ejecutar("update bancos_cuentas set cta_conversion_tasa = :s", {{"s", k.conversion}});
        OrigenCheques o({.ban_codigo = "B1", .cta_numero = "100", .bat_tipo = "CHK",
                         .tasa = 58.25});
        const ResumenGeneracion r = ResumirEntradaCheques(c(), o, criterio());
        // Staging receives the rows before any conversion, so the debit is 200 in both rounds,
        // even when the ledger gets 11650.
        GrabarEntradasStaging(c(), criterio(), r.filas);
        // Staging keeps the amounts as shown, with the centre.
        EXPECT_EQ(contar("entradas_diario", "cat_codigo = '6101' and cco_codigo = 'C1'"
                                            " and ent_debito = 200"),
                  1);
        // Check 5 posted between Buscar and Generar stays out.
        ejecutar("update bancos_transacciones set bat_estado = 'A' where bat_numero = 5");
        ejecutar("update bancos_detalle_contable set bdc_estado = 'A' where bat_numero = 5");
        // The summary made earlier is passed in, which is what keeps check 5 out although it now
        // matches the criteria. The number returned is the one the taken lines must carry in
        // dig_codigo.
        const qint64 n = GenerarEntradaContable(c(), o, criterio(), r);
        EXPECT_EQ(diario(), k.diario);
        db::Query h(c());
        h.sql("select dig_concepto, dig_total_debito, dig_fecha from diario_general").open();
        EXPECT_EQ(h.str("dig_concepto"), kChqConceptoEntrada);
        EXPECT_DOUBLE_EQ(h.dbl("dig_total_debito"), k.total);
        // The entry is dated on the last day of the range, not on the checks' own date of 15
        // March.
        EXPECT_EQ(h.date("dig_fecha"), QDate(2026, 3, 31));
        // Exactly the lines summarised are taken; their transactions flagged.
        EXPECT_EQ(contar("bancos_detalle_contable",
                         QString("bdc_estado = 'G' and bdc_entrada_generada = 'S'"
                                 " and cdi_codigo = 'DCHK' and dig_codigo = %1")
                             .arg(n)),
                  4);
        EXPECT_EQ(contar("bancos_transacciones", "bat_entrada_generada = 'S'"), 1);  // check 2
        EXPECT_EQ(contar("bancos_detalle_contable", "bat_numero = 5 and bdc_estado = 'G'"), 0);
        // Check 5 goes back to pending; otherwise the next round would summarise its 70 as well
        // and credit 1101 with 570.
        ejecutar("update bancos_transacciones set bat_estado = 'P' where bat_numero = 5");
        ejecutar("update bancos_detalle_contable set bdc_estado = 'P' where bat_numero = 5");
    }
    // Check 1 keeps a free line of location 02, so only its lines are flagged; a second Buscar
    // of location 01 finds nothing.
    OrigenCheques o({.ban_codigo = "B1", .cta_numero = "100", .bat_tipo = "CHK"});
    EXPECT_EQ(rechazoCheques([&] { ResumirEntradaCheques(c(), o, criterio()); }),
              "No se encontraron registros.");
    // The entry screen refuses to change a transaction in the ledger.
    TransaccionBanco t = transferencia();
    // The transfer is turned into check 2, the one transaction flagged as generated. grabar
    // reports the refusal through its result and error(), not by throwing.
    t.bat_tipo = "CHK";
    t.bat_numero = 2;
    GrabadorTransaccionBanco g;
    EXPECT_FALSE(g.grabar(c(), t));
    EXPECT_EQ(g.error(), kBcoPasadaMayor);
}

TEST_P(EntradaChequesPrueba, PeriodoCerradoNoEscribeNada)
{
    OrigenCheques o({.ban_codigo = "B1", .cta_numero = "100", .bat_tipo = "CHK"});
    const ResumenGeneracion r = ResumirEntradaCheques(c(), o, criterio());
    // The period is closed after the summary was made, so the generation must check its state
    // again and not rely on the earlier search.
    ejecutar("update periodo_fiscal_detalle set dpf_estado = 'C' where dpf_codigo = 3");
    EXPECT_EQ(rechazoCheques([&] { GenerarEntradaContable(c(), o, criterio(), r); }),
              kPeriodoCerradoGeneracion);
    EXPECT_EQ(contar("diario_general"), 0);
    EXPECT_EQ(contar("bancos_detalle_contable", "bdc_estado = 'G'"), 0);
    // The refusal must not use up a journal number either, or the sequence would have a gap.
    EXPECT_EQ(contar("codigos_diario_localidad", "cdl_secuencia > 0"), 0);
}

}  // namespace
