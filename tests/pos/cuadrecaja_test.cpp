/*
 * Checks the reconciliation of a cash desk: what the movements say should be there against what
 * the cashier counted. Two plain tests cover the sign of each document type and the verdict; the
 * rest start from one open desk with seven movements and run the calculation, the saved count, the
 * PDF reports and the two screens over it. The figures build on each other: signed movements give
 * the net, the net plus the opening float gives the final balance, and the balance against the
 * count gives the verdict. Most cases add rows to this base, so changing a SetUp amount shifts
 * their expected totals.
 */
#include <gtest/gtest.h>

#include <QPushButton>

#include "core/context/globals.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "pos/conteocaja.h"
#include "pos/cuadrecaja.h"
#include "pos/reports/reportecuadrecaja.h"
#include "pos/reports/urepcuadrecajaturno.h"
#include "pos/reports/urepcuadrecajaturno2.h"
#include "platform/ui/stringgrid.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

// Two signs exist for a document type: one for the desk's count and one for the report that goes
// line by line. They part in two rows of the table: "RE" adds in the count but subtracts in the
// line, and "DE" subtracts in the count but is ignored in the line. "AJ" and a blank type weigh
// nothing in either.
TEST(SignosCuadre, PorTipoDeDocumento)
{
    struct Caso {
        const char* tipo;
        int recuento, linea;
    } casos[] = {{"OI", 1, 1},  {"RI", 1, 1},  {"FT", 1, 1},  {"RE", 1, -1}, {"DV", -1, -1},
                 {"NC", -1, -1}, {"ND", -1, -1}, {"DE", -1, 0}, {"AJ", 0, 0},  {"", 0, 0}};
    for (const Caso& k : casos) {
        EXPECT_EQ(SignoRecuento(k.tipo), k.recuento) << k.tipo;
        EXPECT_EQ(SignoLinea(k.tipo), k.linea) << k.tipo;
    }
}

// The difference comes back as a positive amount and the text tells its direction: 1,620 against
// 1,500 is a shortage of 120, and 1,400.50 against 1,500 a surplus of 99.50. A gap of 0.004 counts
// as balanced and is reported as exactly 0.
TEST(VeredictoCuadre, ContraLoContado)
{
    struct Caso {
        double final, contado;
        QString veredicto;
        double diferencia;
    } casos[] = {{1620, 1500, "FALTANTE: ", 120},
                 {1500, 1500, "CAJA CUADRADA", 0},
                 {1500.004, 1500, "CAJA CUADRADA", 0},
                 {1400.5, 1500, "SOBRANTE: ", 99.5},
                 {250, 0, "FALTANTE: ", 250}};
    for (const Caso& k : casos) {
        // Starting from -1 shows that the function writes the difference even when it is 0.
        double dif = -1;
        EXPECT_EQ(VeredictoCuadre(k.final, k.contado, dif), k.veredicto) << k.final;
        EXPECT_DOUBLE_EQ(dif, k.diferencia) << k.final;
    }
}

// Desk C1 of location 01 (division D1), opened on 4 May with a float of 1,000.00, shift "1".
class CuadreCaja : public prueba::BaseDatos {
protected:
    // Shared by the opening, the movements and the criteria, so that all of them fall inside the
    // same one-day range.
    const QDate dia{2026, 5, 4};

    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        // These variables live outside the fixture, so they are assigned again before each case
        // instead of relying on what an earlier one left.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_mon_codigo = "RD$";
        gs_usr_codigo = "ANA";
        ejecutar("update localidades set div_codigo = 'D1' where loc_codigo = '01'");
        prueba::insertarFila(c(), "caja",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "C1"},
                              {"caj_descripcion", "CAJA UNO"}, {"caj_estado", "A"},
                              {"caj_turno", "1"}, {"caj_ultimo_desembolso", 0}});
        prueba::insertarFila(c(), "usuarios",
                             {{"usr_codigo", "ANA"}, {"usr_nombre", "ANA PEREZ"}, {"cia_codigo", "01"},
                              {"caj_codigo", "C1"}});
        prueba::insertarFila(c(), "cuadre_caja_moneda",
                             {{"cia_codigo", "01"}, {"div_codigo", "D1"}, {"loc_codigo", "01"},
                              {"usr_codigo", "ANA"}, {"caj_codigo", "C1"}, {"mon_codigo", "RD$"},
                              {"cca_fecha_inicio", dia}, {"cca_hora_inicio", "0800"},
                              {"cca_turno", "1"}, {"cca_balance_inicial", 1000},
                              {"cca_total_ingreso", 0}, {"cca_estado", "A"}});
        // Code "XE" stands for type "RE" here, so the expected signs can come from the type alone
        // and not from the code.
        for (const auto& [tdo, tipo] : QList<QPair<QString, QString>>{
                 {"FC", "FT"}, {"RC", "RI"}, {"XE", "RE"}, {"NC", "NC"}, {"DV", "DV"}, {"AJ", "AJ"}})
            prueba::tipoDocumento(c(), {.tdo = tdo, .tipo = tipo});
        // Net of the base movements: 400 + 200 + 100 - 50 - 30 = 620. The "AJ" of 70 is listed but
        // weighs nothing, and the 999 is rejected. Two rows, the receipt of 200 and the return of
        // 30, are already closed, which the closed-only mode depends on.
        movimiento("FC", 1, 400);
        movimiento("RC", 2, 200, "C");
        movimiento("XE", 3, 100);
        movimiento("NC", 4, 50);
        movimiento("DV", 5, 30, "C");
        movimiento("AJ", 6, 70);
        movimiento("FC", 7, 999, "R");
    }

    // Inserts a cash ("EF") movement in the desk, shift and day of the opening made in SetUp; rows
    // with other payment forms, desks or cashiers are inserted by the cases that need them. The
    // item is fixed at 1, so each call takes a new number.
    void movimiento(const QString& tdo, int numero, double monto, const QString& estado = "A")
    {
        prueba::insertarFila(c(), "cuadre_caja_detalle",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", tdo},
                              {"trs_numero", numero}, {"ccd_item", 1}, {"caj_codigo", "C1"},
                              {"fpa_codigo", "EF"}, {"usr_codigo", "ANA"}, {"trs_fecha", dia},
                              {"trs_hora", "0900"}, {"trs_monto", monto}, {"mon_codigo", "RD$"},
                              {"ccd_estado", estado}, {"ccd_turno", "1"}});
    }

    // Selects the whole base desk for one day. Cashier, location list and mode keep their
    // defaults, so the division chooses the locations and both active and closed movements are
    // listed.
    CriteriosCuadre criterios()
    {
        CriteriosCuadre k;
        k.cia_codigo = "01";
        k.div_codigo = "D1";
        k.desde = dia;
        k.hasta = dia;
        k.caj_codigo = "C1";
        k.mon_codigo = "RD$";
        return k;
    }
};

// Without a saved count the counted total is 0 and the difference line says no count was
// saved, rather than a shortage of the whole balance; the rejected movement is left out
// everywhere.
TEST_P(CuadreCaja, SinConteoTodoFaltante)
{
    const ResultadoCuadre r = CalcularCuadre(c(), criterios(), true);
    // Six of the seven rows: the "AJ" stays in the list although it adds nothing to the net.
    ASSERT_EQ(r.movimientos.size(), 6);
    EXPECT_DOUBLE_EQ(r.neto, 620);  // 400 + 200 + 100 - 50 - 30
    const CajaCuadre k = r.cajas.value(ResultadoCuadre::Clave("RD$", "C1"));
    EXPECT_DOUBLE_EQ(k.contado, 0);
    EXPECT_DOUBLE_EQ(k.balanceInicial, 1000);
    // The float of 1,000 plus the net of 620.
    EXPECT_DOUBLE_EQ(k.balanceFinal, 1620);
    EXPECT_EQ(k.veredicto, kSinConteoCuadre);
    EXPECT_DOUBLE_EQ(k.diferencia, 0);
    // The key with a third part splits the net by payment form; all base movements are cash, so
    // this form holds the whole 620.
    EXPECT_DOUBLE_EQ(r.formasPago.value(ResultadoCuadre::Clave("RD$", "C1", "EF")), 620);
}

// From the counting screen only the closed movements are listed, while the desk still counts
// every movement not rejected; a saved count becomes the counted total.
TEST_P(CuadreCaja, ModoCerradasYConteoGuardado)
{
    // The shift has an empty location list, so the division D1 decides where the opening is looked
    // for.
    TurnoCaja t{"01", "D1", {}, "C1", "1", dia, "RD$"};
    ConteoCaja conteo;
    conteo.usr_codigo = "ANA";
    conteo.fechaFin = dia;
    conteo.cantidades[0] = 1;  // 2,000
    conteo.efectivo = 2000;
    // The total differs from the cash of 2,000, and reading it back below shows that it is stored
    // as given and not worked out again from the parts.
    conteo.total = 1600;
    GrabarConteoCaja(c(), t, conteo);
    conteo.total = 1650.5;
    GrabarConteoCaja(c(), t, conteo);  // saved again: replaced, not doubled
    EXPECT_EQ(contar("cuadre_caja_detalle_efectivo"), 1);

    CriteriosCuadre k = criterios();
    // Closed movements only: 200 - 30 = 170. The mode narrows the list and its net, but the desk's
    // balance still comes from all six movements, 1,000 + 620.
    k.modo = "C";
    const ResultadoCuadre r = CalcularCuadre(c(), k, false);
    ASSERT_EQ(r.movimientos.size(), 2);
    EXPECT_DOUBLE_EQ(r.neto, 170);
    const CajaCuadre cc = r.cajas.value(ResultadoCuadre::Clave("RD$", "C1"));
    EXPECT_DOUBLE_EQ(cc.contado, 1650.5);
    EXPECT_DOUBLE_EQ(cc.balanceFinal, 1620);
    EXPECT_EQ(cc.veredicto, "SOBRANTE: ");
    // Counted 1,650.50 less the balance of 1,620.00.
    EXPECT_DOUBLE_EQ(cc.diferencia, 30.5);

    // Reading with the cashier who saved the count returns the second version, pieces and total
    // included.
    const auto leido = LeerConteoCaja(c(), t, "ANA");
    ASSERT_TRUE(leido);
    EXPECT_DOUBLE_EQ(leido->cantidades[0], 1);
    EXPECT_DOUBLE_EQ(leido->total, 1650.5);
}

// The report by document type takes "RE" out line by line and leaves "DE" aside.
TEST_P(CuadreCaja, PorTipoDeDocumento)
{
    const ResultadoCuadreTipo r = CalcularCuadrePorTipo(c(), criterios());
    ASSERT_EQ(r.movimientos.size(), 6);
    const CajaCuadre k = r.cajas.value(ResultadoCuadre::Clave("RD$", "C1"));
    // 400 + 200 - 100 - 50 - 30. Subtracting the "RE" of 100 instead of adding it moves the net by
    // 200, from 620 to 420, and the balance with it.
    EXPECT_DOUBLE_EQ(k.neto, 420);
    EXPECT_DOUBLE_EQ(k.balanceFinal, 1420);
}

// A location list of blank lines counts as empty, so the division decides.
TEST_P(CuadreCaja, ListaDeLocalidades)
{
    CriteriosCuadre k = criterios();
    // Division D1 still matches here, so it is the location list that leaves the movements of 01
    // out.
    k.localidades = {"02"};
    EXPECT_TRUE(CalcularCuadre(c(), k, false).movimientos.isEmpty());
    // With the list empty the division takes over, and no location of this fixture has been put in
    // D9.
    k.localidades = {};
    k.div_codigo = "D9";
    EXPECT_TRUE(CalcularCuadre(c(), k, false).movimientos.isEmpty());
}

// Several desks and currencies in one report (no desk, no currency typed): each desk and
// currency is judged against its own count; a desk without one says no count was saved.
TEST_P(CuadreCaja, CadaCajaContraSuPropioConteo)
{
    // Adds an open desk without any opening row, which is all that C3 gets.
    auto caja = [&](const QString& caj) {
        prueba::insertarFila(c(), "caja",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", caj},
                              {"caj_descripcion", QString("CAJA " + caj)}, {"caj_estado", "A"},
                              {"caj_turno", "1"}, {"caj_ultimo_desembolso", 0}});
    };
    // The last amount goes into the column total, the same one that the saved count is read from,
    // so these desks have a count without going through GrabarConteoCaja.
    auto apertura = [&](const QString& caj, const QString& mon, double inicial, double total,
                        const QString& hora) {
        prueba::insertarFila(c(), "cuadre_caja_moneda",
                             {{"cia_codigo", "01"}, {"div_codigo", "D1"}, {"loc_codigo", "01"},
                              {"usr_codigo", "ANA"}, {"caj_codigo", caj}, {"mon_codigo", mon},
                              {"cca_fecha_inicio", dia}, {"cca_hora_inicio", hora},
                              {"cca_turno", "1"}, {"cca_balance_inicial", inicial},
                              {"cca_total_ingreso", 0}, {"cca_estado", "A"}, {"total", total}});
    };
    // An active cash movement for a chosen desk and currency; movimiento() cannot serve here
    // because it is tied to C1 and RD$.
    auto mov = [&](const QString& caj, const QString& tdo, int numero, double monto,
                   const QString& mon = "RD$") {
        prueba::insertarFila(c(), "cuadre_caja_detalle",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", tdo},
                              {"trs_numero", numero}, {"ccd_item", 1}, {"caj_codigo", caj},
                              {"fpa_codigo", "EF"}, {"usr_codigo", "ANA"}, {"trs_fecha", dia},
                              {"trs_hora", "1000"}, {"trs_monto", monto}, {"mon_codigo", mon},
                              {"ccd_estado", "A"}, {"ccd_turno", "1"}});
    };
    // C1 (setUp: float 1,000.00, net 620.00 with a "RE" of 100.00) counted 500.00, and in US$
    // counted 50.00 against 20.00 taken; C2 counted 700.00 against 300.00; C3 never counted;
    // a "DE" of 40.00 at C2.
    ejecutar("update cuadre_caja_moneda set total = 500 where caj_codigo = 'C1'");
    // The US$ opening of C1 has no float, so its balance is just the 20 taken.
    apertura("C1", "US$", 0, 50, "0801");
    mov("C1", "FC", 20, 20, "US$");
    caja("C2");
    apertura("C2", "RD$", 0, 700, "0800");
    mov("C2", "FC", 21, 300);
    // The type has to be registered before the movement that uses it, since the sign is taken from
    // the type.
    prueba::tipoDocumento(c(), {.tdo = "YD", .tipo = "DE"});
    mov("C2", "YD", 22, 40);
    caja("C3");
    mov("C3", "FC", 23, 50);

    CriteriosCuadre k = criterios();
    // Blank desk and currency mean no filter, so one calculation has to keep four desk and
    // currency pairs apart.
    k.caj_codigo.clear();
    k.mon_codigo.clear();
    const ResultadoCuadre r = CalcularCuadre(c(), k, false);
    const ResultadoCuadreTipo t = CalcularCuadrePorTipo(c(), k);
    // How the rows come out: C1 in RD$ has 1,000 + 620 - 500 = 1,120 short; C1 in US$ has 50 - 20
    // = 30 over; C2 has 300 - 40 = 260, so 700 counted is 440 over. C3 has no count, so its
    // difference is 0 and not 50.
    struct Caso {
        const char* caj;
        const char* mon;
        double neto, contado;
        QString veredicto;
        double diferencia;
        double netoPorTipo;  // line by line: "RE" subtracted, "DE" not counted
    } casos[] = {
        {"C1", "RD$", 620, 500, "FALTANTE: ", 1120, 420},
        {"C1", "US$", 20, 50, "SOBRANTE: ", 30, 20},
        {"C2", "RD$", 260, 700, "SOBRANTE: ", 440, 300},
        {"C3", "RD$", 50, 0, kSinConteoCuadre, 0, 50},
    };
    for (const Caso& e : casos) {
        SCOPED_TRACE(std::string(e.caj) + " " + e.mon);
        const CajaCuadre cc = r.cajas.value(ResultadoCuadre::Clave(e.mon, e.caj));
        EXPECT_DOUBLE_EQ(cc.neto, e.neto);
        EXPECT_DOUBLE_EQ(cc.contado, e.contado);
        EXPECT_EQ(cc.veredicto, e.veredicto);
        EXPECT_DOUBLE_EQ(cc.diferencia, e.diferencia);
        // By type, the same C2 gives 300 because the "DE" is ignored, and C1 gives 420 because the
        // "RE" is subtracted.
        EXPECT_DOUBLE_EQ(t.cajas.value(ResultadoCuadre::Clave(e.mon, e.caj)).neto, e.netoPorTipo);
    }
    // The small report's currency footer: the counts of the desks of the selection added.
    EXPECT_DOUBLE_EQ(r.contadoPorMoneda.value("RD$"), 1200);
    EXPECT_DOUBLE_EQ(r.contadoPorMoneda.value("US$"), 50);
    EXPECT_DOUBLE_EQ(r.neto, 950);  // 620 + 260 + 50 + 20: currencies are not mixed elsewhere

    // In PDF: the small report judges each currency against the desks' counts added (RD$: the
    // floats 1,000.00 and the net 930.00 against 1,200.00), the report by type prints each desk's
    // line-by-line net.
    auto textos = [](report::Report& rp) {
        const report::Document d = rp.generate(report::Device::Pdf);
        QStringList todo;
        for (int p = 0; p < d.pageCount(); ++p) todo << d.texts(p);
        return todo;
    };
    EncabezadoCuadre enc;
    enc.turno = "1";
    const QStringList pequeno = textos(*ReporteCuadrePequeno(r, enc, true));
    // contains() on a string list compares whole entries, so "730.00" must be printed as a text of
    // its own and is not met by "1,930.00". The shortage is 1,930 - 1,200 = 730 in RD$; the
    // surplus of 30 is the US$ one.
    for (const char* x : {"1,930.00", "FALTANTE: ", "730.00", "SOBRANTE: ", "30.00"})
        EXPECT_TRUE(pequeno.contains(x)) << x << "\n" << pequeno.join("|").toStdString();
    const QStringList porTipo = textos(*ReporteCuadrePorTipo(t, enc));
    for (const char* x : {"CAJA: C1", "CAJA: C2", "CAJA: C3", "420.00", "300.00"})
        EXPECT_TRUE(porTipo.contains(x)) << x << "\n" << porTipo.join("|").toStdString();

    // A desk typed: only its own count, whatever the others hold.
    k.caj_codigo = "C2";
    // The same data with one desk chosen: the count in RD$ falls from 1,200 to the 700 of C2.
    const ResultadoCuadre solo = CalcularCuadre(c(), k, false);
    EXPECT_EQ(solo.cajas.size(), 1);
    EXPECT_DOUBLE_EQ(solo.contadoPorMoneda.value("RD$"), 700);
}

// Cards and cheques are in the balance but not in the drawer: the balance to count shows the
// cash (float and the cash form's net) apart from the other forms, in both layouts. Without a
// cash form in the parameters nothing can be told apart and every form stays cash.
TEST_P(CuadreCaja, EfectivoAparteDeTarjetasYOtrasFormas)
{
    // Like movimiento(), but with the payment form open, since telling forms apart is what this
    // case is about.
    auto mov = [&](const QString& tdo, int numero, const QString& fpa, double monto) {
        prueba::insertarFila(c(), "cuadre_caja_detalle",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", tdo},
                              {"trs_numero", numero}, {"ccd_item", 1}, {"caj_codigo", "C1"},
                              {"fpa_codigo", fpa}, {"usr_codigo", "ANA"}, {"trs_fecha", dia},
                              {"trs_hora", "1100"}, {"trs_monto", monto}, {"mon_codigo", "RD$"},
                              {"ccd_estado", "A"}, {"ccd_turno", "1"}});
    };
    mov("FC", 40, "TC", 1234.57);
    mov("RC", 41, "CK", 333.33);
    mov("NC", 42, "TC", 10.10);

    // No row in parametros_fac names the cash form yet, so the cards and the cheque just added are
    // still taken as cash. This calculation has to run before the insert below.
    const CajaCuadre todoEfectivo =
        CalcularCuadre(c(), criterios(), false).cajas.value(ResultadoCuadre::Clave("RD$", "C1"));
    EXPECT_DOUBLE_EQ(todoEfectivo.efectivo, todoEfectivo.balanceFinal);
    EXPECT_DOUBLE_EQ(todoEfectivo.otrasFormas, 0);

    prueba::insertarFila(c(), "parametros_fac", {{"cia_codigo", "01"}, {"par_fpa_codigo", "EF"}});
    const ResultadoCuadre r = CalcularCuadre(c(), criterios(), false);
    const CajaCuadre k = r.cajas.value(ResultadoCuadre::Clave("RD$", "C1"));
    EXPECT_DOUBLE_EQ(k.balanceFinal, 3177.80);  // 1,620.00 + 1,234.57 + 333.33 - 10.10
    EXPECT_DOUBLE_EQ(k.efectivo, 1620);
    // 1,234.57 + 333.33 - 10.10: the credit note paid by card lowers the other forms, not the
    // cash.
    EXPECT_DOUBLE_EQ(k.otrasFormas, 1557.80);
    EXPECT_DOUBLE_EQ(r.otrasPorMoneda.value("RD$"), 1557.80);

    // A cash row stored as "EFE" by an older version is still cash beside "EF".
    mov("RC", 43, "EFE", 101.01);
    const CajaCuadre conAnterior =
        CalcularCuadre(c(), criterios(), false).cajas.value(ResultadoCuadre::Clave("RD$", "C1"));
    EXPECT_DOUBLE_EQ(conAnterior.otrasFormas, 1557.80);
    EXPECT_DOUBLE_EQ(conAnterior.efectivo, 1721.01);
    // The result used for the reports was calculated before row 43 went in, so removing the row
    // brings the table back in step with it.
    ejecutar("delete from cuadre_caja_detalle where trs_numero = 43");

    EncabezadoCuadre enc;
    enc.turno = "1";
    // Both layouts are built from the same result and must print the same three amounts: cash,
    // other forms and the balance that joins them.
    for (const bool grande : {true, false}) {
        SCOPED_TRACE(grande ? "Grande" : "Pequeño");
        const auto rp = grande ? ReporteCuadreGrande(r, enc, true, false)
                               : ReporteCuadrePequeno(r, enc, true);
        const report::Document d = rp->generate(report::Device::Pdf);
        QStringList todo;
        for (int p = 0; p < d.pageCount(); ++p) todo << d.texts(p);
        for (const QString& x : {kEfectivoACuadrar, QString("1,620.00"), kOtrasFormasCuadre,
                                 QString("1,557.80"), QString("3,177.80")})
            EXPECT_TRUE(todo.contains(x)) << x.toStdString() << "\n" << todo.join("|").toStdString();
    }
}

// The large report in PDF: each desk footer with its own verdict, and the credit invoices of
// the desk as a sub-report whose lines "Resumen" leaves out.
TEST_P(CuadreCaja, ReporteGrandeConFacturasACredito)
{
    // The invoices go into facturas and not into cuadre_caja_detalle, so they reach the sub-report
    // without touching the balance of 1,620.
    prueba::tipoDocumento(c(), {.tdo = "FR", .tipo = "FT"});
    ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo = 'FR'");
    // The factor n - 30 gives 250.50 for invoice 31 and 501.00 for invoice 32, so the total is
    // 751.50.
    for (int n : {31, 32})
        prueba::insertarFila(c(), "facturas",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FR"},
                              {"fac_codigo", n}, {"fac_fecha", dia}, {"hora_add", "10:15:00"},
                              {"mon_codigo", "RD$"}, {"mon_tasa", 1}, {"fac_neto", 250.5 * (n - 30)},
                              {"clt_nombres", QString("CLIENTE %1").arg(n)}, {"caj_codigo", "C1"},
                              {"usr_codigo_add", "ANA"}, {"fac_estado", "P"}});
    // A count equal to the balance, 1,000 + 620, so that the footer reads as balanced.
    ejecutar("update cuadre_caja_moneda set total = 1620");
    const ResultadoCuadre r = CalcularCuadre(c(), criterios(), true);
    EncabezadoCuadre e;
    e.rango = "Desde: 04/05/2026    Hasta: 04/05/2026";
    e.turno = "1";
    // Title, notice, number of invoices and total appear in both forms; the customers and the
    // amount of a single invoice appear in the detail but not in the summary.
    for (const bool resumen : {false, true}) {
        SCOPED_TRACE(resumen ? "Resumen" : "Detalle");
        const auto rp = ReporteCuadreGrande(r, e, resumen, true);
        const report::Document d = rp->generate(report::Device::Pdf);
        QStringList todo;
        for (int p = 0; p < d.pageCount(); ++p) todo << d.texts(p);
        for (const char* t : {"CAJA: C1", "CAJA CUADRADA", "FACTURAS A CREDITO",
                              "El monto de las facturas a crédito es informativo, no afecta el "
                              "cuadre de caja!!!",
                              "TOTAL FACTURAS A CREDITO:", "2", "Factura(s)", "751.50"})
            EXPECT_TRUE(todo.contains(t)) << t << "\n" << todo.join("|").toStdString();
        // One check serves both passes: the text has to be present in the detail and absent in the
        // summary.
        for (const char* t : {"CLIENTE 31", "CLIENTE 32", "501.00"})
            EXPECT_EQ(todo.contains(t), !resumen) << t;
    }
}

// Closing without a cashier closes the desk and the movements still active. Two of the base rows
// were closed already and four more join them, which makes six; the rejected one keeps its state.
TEST_P(CuadreCaja, CerrarTurno)
{
    TurnoCaja t{"01", "D1", {}, "C1", "1", dia, "RD$"};
    EXPECT_FALSE(TurnoCerrado(c(), t));
    CerrarTurnoCaja(c(), t, "", "ANA");
    EXPECT_TRUE(TurnoCerrado(c(), t));
    EXPECT_EQ(contar("caja", "caj_estado = 'C'"), 1);
    EXPECT_EQ(contar("cuadre_caja_detalle", "ccd_estado = 'C'"), 6);
    EXPECT_EQ(contar("cuadre_caja_detalle", "ccd_estado = 'R'"), 1);
    // Shift "2" was never opened, so there is no opening row to hold a count and saving must
    // throw.
    EXPECT_THROW(GrabarConteoCaja(c(), {"01", "D1", {}, "C1", "2", dia, "RD$"}, {}), std::exception);
}

// A receipt LUIS took into ANA's open desk, before her first sale, is in her drawer: the shift
// close typed with ANA closes it with hers, and the closing detail (the desk and the cashier its
// screen proposes, closed movements only) lists it with hers, as the desk's closing counts it.
TEST_P(CuadreCaja, OtroUsuarioEnLaCajaDelCajero)
{
    prueba::insertarFila(c(), "cuadre_caja_detalle",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RC"},
                          {"trs_numero", 8}, {"ccd_item", 1}, {"caj_codigo", "C1"},
                          {"fpa_codigo", "EF"}, {"usr_codigo", "LUIS"}, {"trs_fecha", dia},
                          {"trs_hora", "0830"}, {"trs_monto", 125.35}, {"mon_codigo", "RD$"},
                          {"ccd_estado", "A"}, {"ccd_turno", "1"}});
    const TurnoCaja t{"01", "D1", {}, "C1", "1", dia, "RD$"};
    CerrarTurnoCaja(c(), t, "ANA", "ANA");
    // No movement is left active, so the close took in the receipt of LUIS although it was typed
    // with ANA.
    EXPECT_EQ(contar("cuadre_caja_detalle", "ccd_estado = 'A'"), 0);
    EXPECT_EQ(contar("cuadre_caja_detalle", "ccd_estado = 'C' and usr_codigo = 'LUIS'"), 1);

    // Whichever cashier is given, or none, the result has to be the same: the six base movements
    // and the receipt of LUIS, all of the same desk and shift.
    for (const QString cajero : {"ANA", "LUIS", ""}) {
        SCOPED_TRACE(cajero.toStdString());
        CriteriosCuadre k = criterios();
        k.usr_codigo = cajero;
        k.modo = "C";
        const ResultadoCuadre r = CalcularCuadre(c(), k, false);
        // 400.00 + 200.00 + 125.35 + 100.00 - 50.00 - 30.00, the rejected 999.00 left out.
        EXPECT_EQ(r.movimientos.size(), 7);
        EXPECT_DOUBLE_EQ(r.neto, 745.35);
        // The float of 1,000 plus 745.35.
        EXPECT_DOUBLE_EQ(r.cajas.value(ResultadoCuadre::Clave("RD$", "C1")).balanceFinal, 1745.35);
    }

    TFRepCuadreCajaTurno w;
    // Puts the screen in closed-only mode through a variable that outlives this case, which is why
    // it is cleared again at the end.
    gs_modo_cuadre = "C";
    int presentados = 0;
    // A counter takes the place of the presentation step, so nothing is displayed and the report
    // can be read afterwards through ppReporte().
    w.presentar = [&](report::Report&) { ++presentados; };
    w.editfac_fechad->setDate(dia);
    w.editfac_fechah->setDate(dia);
    w.editdiv_codigo->setText("D1");
    w.editusr_codigo->clear();
    w.editcaj_codigo->setText("C1");
    // Setting a text from code does not move the focus, so the exit handler is called by hand
    // after the desk code is in place.
    w.editcaj_codigoExit();
    (*mensajes)->clear();
    w.btnImprimir->click();
    EXPECT_EQ(presentados, 1) << (*mensajes)->texts().join("\n").toStdString();
    const report::Document d = w.ppReporte()->generate();
    QStringList todo;
    for (int p = 0; p < d.pageCount(); ++p) todo << d.texts(p);
    EXPECT_TRUE(todo.contains("1,745.35")) << todo.join("|").toStdString();
    gs_modo_cuadre.clear();
}

TEST_P(CuadreCaja, PantallaImprimeElCuadre)
{
    // Walks the report screen in the order a user would: choose a desk, print, change the format,
    // try criteria that fail, then print again after the close. The counter of presented reports
    // links the steps.
    TFRepCuadreCajaTurno w;
    int presentados = 0;
    w.presentar = [&](report::Report&) { ++presentados; };
    w.editfac_fechad->setDate(dia);
    w.editfac_fechah->setDate(dia);
    w.editdiv_codigo->setText("D1");
    w.editcaj_codigo->setText("C1");
    w.editcaj_codigoExit();
    // Leaving the desk field looks the desk up and fills in its description and the cashier,
    // neither of which was typed.
    EXPECT_EQ(w.editcaja->text(), "CAJA UNO");
    EXPECT_EQ(w.editusr_codigo->text(), "ANA");
    w.btnImprimir->click();
    // Stops the case here when nothing was printed, since the next lines read that report.
    ASSERT_EQ(presentados, 1);
    const report::Document d = w.ppReporte()->generate();
    QStringList todo;
    for (int p = 0; p < d.pageCount(); ++p) todo << d.texts(p);
    for (const char* t : {"CAJA: C1", "SIN CONTEO REGISTRADO", "1,620.00", "FACTURAS A CREDITO", "ANA"})
        EXPECT_TRUE(todo.contains(t)) << t << "\n" << todo.join("|").toStdString();

    // The other format has to print with the same criteria; it is enough that it yields at least
    // one page.
    w.setOpcion("rgFormato", 0);
    w.btnImprimir->click();
    EXPECT_EQ(presentados, 2);
    EXPECT_GT(w.ppReporte()->generate().pageCount(), 0);

    // An unknown desk is reported on leaving the field, before any attempt to print.
    w.editcaj_codigo->setText("C9");
    w.editcaj_codigoExit();
    EXPECT_EQ((*mensajes)->last(), "Caja no encontrada.");
    w.editcaj_codigo->clear();
    // The base data have no US$ movements, so printing ends in a message and no report is
    // presented.
    w.editmon_codigo->setText("US$");
    w.btnImprimir->click();
    EXPECT_EQ((*mensajes)->last(),
              "No se encontraron registros. Por favor verífique los criterios indicados!.");

    // Closed, the desk's reconciliation still prints: that is when it is wanted.
    CerrarTurnoCaja(c(), {"01", "D1", {}, "C1", "1", dia, "RD$"}, "", "ANA");
    (*mensajes)->clear();
    w.editmon_codigo->clear();
    w.editcaj_codigo->setText("C1");
    w.editcaj_codigoExit();
    EXPECT_TRUE((*mensajes)->texts().isEmpty()) << (*mensajes)->texts().join("\n").toStdString();
    // The closed desk still gives its shift, so the screen can select the movements just closed.
    EXPECT_EQ(w.editcaj_turno->text(), "1");
    w.btnImprimir->click();
    // Three and not four: the attempt in US$ did not count.
    EXPECT_EQ(presentados, 3) << (*mensajes)->texts().join("\n").toStdString();
}

// Runs the counting screen from start to close: fill in, save, refuse a bad count, print the
// breakdown, close the shift. The order matters, because once the shift is closed the screen no
// longer saves.
TEST_P(CuadreCaja, PantallaDeConteo)
{
    TFRepCuadreCajaTurno2 w;
    // The desk is there from construction on; shift, cashier and date are checked after
    // activation.
    EXPECT_EQ(w.editcaj_codigo->text(), "C1");
    w.FormActivate();
    EXPECT_EQ(w.editcaj_turno->text(), "1");
    EXPECT_EQ(w.editusr_codigo->text(), "ANA");
    EXPECT_EQ(w.editfac_fechad->date(), dia);
    w.sgEfectivo->setCells(0, 2, "3");  // three of 500
    // Moving from row 2 to row 3 makes the grid leave the edited cell, and the amount of the row
    // is then 3 x 500 = 1,500.
    ASSERT_TRUE(w.sgEfectivo->setCurrent(0, 2));
    ASSERT_TRUE(w.sgEfectivo->setCurrent(0, 3));
    EXPECT_EQ(w.sgEfectivo->cells(2, 2), "1,500");
    w.edittarjeta->setText("100.50");
    w.btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    // Cash of 1,500.00 plus 100.50 by card.
    EXPECT_EQ(w.edittotaldigitado->text(), "1,600.50");
    EXPECT_EQ(contar("cuadre_caja_moneda", "total = 1600.5 and efectivo = 1500"), 1);
    EXPECT_EQ(contar("cuadre_caja_detalle_efectivo", "cantidad_500 = 3 and total_500 = 1500"), 1);

    // A negative count of a piece is refused and the count saved stays.
    w.sgEfectivo->setCells(0, 0, "-3");
    // Row 0 holds the pieces of 2,000; the move to row 1 leaves the cell as before, so the
    // negative count is in place when saving.
    ASSERT_TRUE(w.sgEfectivo->setCurrent(0, 0));
    ASSERT_TRUE(w.sgEfectivo->setCurrent(0, 1));
    w.btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), "El monto no puede ser negativo.");
    EXPECT_EQ(contar("cuadre_caja_moneda", "total = 1600.5 and efectivo = 1500"), 1);
    EXPECT_EQ(contar("cuadre_caja_detalle_efectivo", "cantidad_500 = 3 and cantidad_2000 = 0"), 1);
    // Back to zero, so that the steps that follow work with a valid count again.
    w.sgEfectivo->setCells(0, 0, "0");
    ASSERT_TRUE(w.sgEfectivo->setCurrent(0, 0));
    ASSERT_TRUE(w.sgEfectivo->setCurrent(0, 1));

    int presentados = 0;
    w.presentar = [&](report::Report&) { ++presentados; };
    w.btnImprimirDesgloseClick();
    EXPECT_EQ(presentados, 1);

    (*mensajes)->setFallback(true);
    // The close goes through and the same save button that worked above now answers that the shift
    // is closed.
    w.btnCerrarClick();
    EXPECT_EQ((*mensajes)->last(), "Caja cerrada satisfactoriamente!!!");
    w.btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), "STOP!!! Este turno está cerrado.");
}

// Applies to the CuadreCaja cases; the two plain tests at the top use no database and run once.
INSTANTIATE_TEST_SUITE_P(Motores, CuadreCaja, testing::ValuesIn(prueba::motores()),
                         prueba::nombreMotor);

}  // namespace
