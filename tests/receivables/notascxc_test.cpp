/*
 * Follows customer credit and debit notes from single calculations to the window that enters them.
 * The first tests need no database: they check totals, limits, balances and proposed accounting
 * lines on values built by hand. The NotasCxc fixture then stores a customer with two instalments
 * and an advance, and its tests build a note, save it with GrabarNotaCxc, post it with
 * ActualizarTransaccionCxc where the save does not, and compare instalments, accounting lines,
 * cash lines and log. The last tests drive the form through its fields, and later ones add
 * documents in another currency. Session globals are shared by these steps, so the fixture sets
 * them before a test and clears several after it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>

#include "core/screens/abrirformulario.h"
#include "core/screens/formadocumento.h"
#include "core/context/globals.h"
#include "core/documents/numeracion.h"
#include "core/screens/uframesolicitudreimpresion.h"
#include "core/screens/ventanas.h"
#include "support/cxc_prueba.h"
#include "payables/screens/griddetallecontable.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "receivables/notascxc.h"
#include "receivables/posteocxc.h"
#include "receivables/procesoscxc.h"
#include "receivables/screens/uproregistronotas.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

// The amounts come in the order applied, pending, charge, discount, and the tables below pass them
// as bare numbers: 100, 500, 10, 5 applies 100.00 of 500.00 pending, with a charge of 10.00 and a
// discount of 5.00. Amounts left out are zero, and other fields keep their defaults.
LineaNotaCxc lineaNota(const QString& tdo, qint64 cxc, const QString& pag, double aplicado = 0,
                       double pendiente = 0, double cargo = 0, double descuento = 0)
{
    LineaNotaCxc l;
    l.tdo = tdo;
    l.cxc = cxc;
    l.pag = pag;
    l.aplicado = aplicado;
    l.pendiente = pendiente;
    l.cargo = cargo;
    l.descuento = descuento;
    return l;
}

using prueba::textoContable;

TEST(NotasCxcGrid, AppliedTotalsDuplicatesAndTheCreditLimit)
{
    // A charge collected with a discount: applied + charge − discount.
    EXPECT_DOUBLE_EQ(AplicadoNotaCxc({lineaNota("FT", 1, "01", 100, 500, 10, 5)}), 105);
    // Without a charge the discount is not subtracted: the line still counts 100.00. The rule
    // works line by line, so the next check adds 105.00 and a plain 200.00.
    EXPECT_DOUBLE_EQ(AplicadoNotaCxc({lineaNota("FT", 1, "01", 100, 500, 0, 5)}), 100);
    EXPECT_DOUBLE_EQ(AplicadoNotaCxc({lineaNota("FT", 1, "01", 100, 500, 10, 5), lineaNota("FT", 1, "02", 200)}), 305);

    struct Dup {
        const char* nombre;
        QList<LineaNotaCxc> lineas;
        bool esperado;
    };
    // A duplicate needs the same type, number and instalment together. Blank rows are left out of
    // the comparison, since a grid usually ends with one, and the instalment is compared trimmed,
    // so " 01 " equals "01".
    const Dup dups[] = {
        {"two blank rows", {LineaNotaCxc{}, LineaNotaCxc{}}, false},
        {"same instalment of two documents", {lineaNota("FT", 1, "01"), lineaNota("FT", 2, "01")}, false},
        {"same number and instalment of two types", {lineaNota("FT", 1, "01"), lineaNota("AF", 1, "01")}, false},
        {"the same instalment twice", {lineaNota("FT", 1, "01"), LineaNotaCxc{}, lineaNota("FT", 1, " 01 ")}, true},
    };
    for (const Dup& d : dups) EXPECT_EQ(HayDuplicadoNotaCxc(d.lineas), d.esperado) << d.nombre;

    const QString mayor = "Este valor es mayor el balance pendiente.";
    struct Ap {
        bool credito;
        double neto;
        LineaNotaCxc l;
        QString esperado;
    };
    // On a credit note the excess may reach 0.01: 100.01 passes on 100.00 and 100.02 does not. A
    // charge makes room, so 105.00 with a charge of 5.00 fits in 100.00, while 100.00 plus a
    // discount of 1.00 needs 101.00 and is refused. A debit note has no such limit. A net of zero
    // is refused even when the line itself would fit.
    const Ap aps[] = {
        {true, 500, lineaNota("FT", 1, "01", 100.01, 100), QString()},
        {true, 500, lineaNota("FT", 1, "01", 100.02, 100), mayor},
        {true, 500, lineaNota("FT", 1, "01", 105, 100, 5), QString()},  // the charge counts
        {true, 500, lineaNota("FT", 1, "01", 100, 100, 0, 1), mayor},   // and the discount takes
        {false, 500, lineaNota("FT", 1, "01", 900, 100), QString()},    // a debit note raises
        {true, 0, lineaNota("FT", 1, "01", 10, 100), "Debe especificar un neto a aplicar."},
    };
    for (const Ap& a : aps) EXPECT_EQ(ValidarAplicadoLineaNotaCxc(a.credito, a.neto, a.l), a.esperado);

    // deRegla gives a type from its code and side, without a database. A credit note takes the
    // applied amount and a discount that has no charge: 100 - 60 - 10 = 30. With a charge of 5 the
    // discount falls on the charge, leaving 100 - 60 = 40. A debit note adds both and takes the
    // discount off: 100 + 60 + 5 - 10 = 155. With nothing applied the balance stays at 100.
    EXPECT_DOUBLE_EQ(BalanceActualNotaCxc(TipoDocumentoCxc::deRegla("NC", true), lineaNota("FT", 1, "01", 60, 100, 0, 10)), 30);
    EXPECT_DOUBLE_EQ(BalanceActualNotaCxc(TipoDocumentoCxc::deRegla("NC", true), lineaNota("FT", 1, "01", 60, 100, 5, 10)), 40);
    EXPECT_DOUBLE_EQ(BalanceActualNotaCxc(TipoDocumentoCxc::deRegla("ND", false), lineaNota("FT", 1, "01", 60, 100)), 160);
    EXPECT_DOUBLE_EQ(BalanceActualNotaCxc(TipoDocumentoCxc::deRegla("ND", false), lineaNota("FT", 1, "01", 60, 100, 5, 10)), 155);
    EXPECT_DOUBLE_EQ(BalanceActualNotaCxc(TipoDocumentoCxc::deRegla("NC", true), lineaNota("FT", 1, "01", 0, 100)), 100);
}

TEST(NotasCxcContable, WorkedNotes)
{
    // The accounts are short words instead of codes, so that an expected line such as "MORA 0.00
    // 100.00" tells which role was booked.
    CuentasRecibo k;
    k.efectivo = "EFE";
    k.cargoMora = "MORA";
    k.descuento = "DESC";
    k.cxcTipoCliente = "CXC";
    k.tipoDocumento = "TIPO";
    k.primaTipoCliente = "PRIMA";
    k.diferencia = "DIF";
    // Two variants of the same accounts. Without the type's own account no line at all is
    // proposed, not half an entry. Without the customer type's account the company's customers'
    // account takes its place.
    CuentasRecibo sinCuenta = k;
    sinCuenta.tipoDocumento.clear();
    CuentasRecibo sinCuentaCliente = k;
    sinCuentaCliente.cxcTipoCliente.clear();
    sinCuentaCliente.cxcClientes = "CLIENTES";
    // The values go into the struct by position, so the parameters must follow the order of its
    // fields. Most are doubles, and a swapped pair would compile and change the expected entry.
    auto d = [](const char* tipo, bool credito, double neto, double a = 0, double desc = 0, double cargo = 0,
                bool f = false, double descCargo = 0, double perdonado = 0) {
        return DatosContablesDocumentoCxc{tipo, credito, neto, a, desc, cargo, f, descCargo, perdonado};
    };
    // A note in dollars applying all its net, at its rate, its rows moving by `registrado` pesos.
    auto dolar = [&](const char* tipo, bool credito, double neto, double tasa, double registrado) {
        DatosContablesDocumentoCxc r = d(tipo, credito, neto, neto);
        // The rate and the pesos moved are set by name after the common part. The cases in pesos
        // do not touch them and run on the defaults.
        r.tasa = tasa;
        r.registrado = registrado;
        return r;
    };
    struct Caso {
        const char* nombre;
        CuentasRecibo k;
        DatosContablesDocumentoCxc d;
        QStringList esperado;
    };
    // A credit note debits the type's account with its net and credits what the net was made of:
    // 900.00 to the customer and 100.00 of charge make 1,000.00. A discount without a charge is
    // debited and also settles debt, so 1,000.00 with 50.00 off credits the customer 1,050.00. A
    // debit note turns the sides round. In the return of an initial payment, cash takes the
    // customer's place.
    const Caso casos[] = {
        {"1,000.00 to an invoice", k, d("NC", true, 1000, 1000), {"TIPO 1000.00 0.00", "CXC 0.00 1000.00"}},
        {"900.00 with a charge of 100.00", k, d("NC", true, 1000, 900, 0, 100),
         {"TIPO 1000.00 0.00", "CXC 0.00 900.00", "MORA 0.00 100.00"}},
        {"1,000.00 with a discount of 50.00", k, d("NC", true, 1000, 1000, 50),
         {"TIPO 1000.00 0.00", "DESC 50.00 0.00", "CXC 0.00 1050.00"}},
        {"initial payment returned to an advance", k, d("NC", true, 300, 300, 0, 0, true),
         {"TIPO 300.00 0.00", "EFE 0.00 300.00"}},
        {"debit note of 250.00", k, d("ND", false, 250, 250), {"CXC 250.00 0.00", "TIPO 0.00 250.00"}},
        {"advance entered on the form", k, d("FT", true, 80), {"EFE 80.00 0.00", "TIPO 0.00 80.00"}},
        // Applied 100.00 with a charge of 10.00 of which 5.00 is forgiven, and 200.00 with a
        // discount of 20.00: the receivable takes 100.00 + 220.00, the discount 20.00, the
        // charge income 5.00; the entry balances.
        {"charge 10 forgiven 5 and a discount of 20", k, d("NC", true, 305, 300, 25, 10, false, 5, 5),
         {"TIPO 305.00 0.00", "DESC 20.00 0.00", "CXC 0.00 320.00", "MORA 0.00 5.00"}},
        {"type without an account", sinCuenta, d("NC", true, 1000, 1000), {}},
        {"net of zero", k, d("NC", true, 0, 0), {}},
        // A customer type with no account of its own: the company's customers' account, where
        // his sale booked the receivable.
        {"debit note, customer type without an account", sinCuentaCliente, d("ND", false, 250, 250),
         {"CLIENTES 250.00 0.00", "TIPO 0.00 250.00"}},
        {"credit note, customer type without an account", sinCuentaCliente, d("NC", true, 250, 250),
         {"TIPO 250.00 0.00", "CLIENTES 0.00 250.00"}},
        // US$ 33.33 at 60.0000 = 1,999.80 on a US$ 100.00 debt booked at 58.7325, which it takes
        // from 5,873.25 to 66.67 x 58.7325 = 3,915.70: it releases 1,957.55, 33.33 of it the face
        // and 1,924.22 premium; 1,999.80 - 1,957.55 = 42.25 is an exchange difference.
        {"credit note in dollars at another rate", k, dolar("NC", true, 33.33, 60, 1957.55),
         {"TIPO 1999.80 0.00", "CXC 0.00 33.33", "PRIMA 0.00 1924.22", "DIF 0.00 42.25"}},
        // US$ 10.10 at 60.0000 = 606.00 raising that debt to 110.10 x 58.7325 = 6,466.45, by
        // 593.20 (10.10 face, 583.10 premium): 12.80 less than the note's pesos.
        {"debit note in dollars at another rate", k, dolar("ND", false, 10.10, 60, 593.20),
         {"CXC 10.10 0.00", "PRIMA 583.10 0.00", "TIPO 0.00 606.00", "DIF 12.80 0.00"}},
        // At par on a debt at par: no premium and no difference line of 0.00.
        {"dollars at par", k, dolar("NC", true, 100, 1, 100), {"TIPO 100.00 0.00", "CXC 0.00 100.00"}},
    };
    // The comparison covers the order of the lines as well as their amounts, because the lists
    // must be equal item by item.
    for (const Caso& c : casos) EXPECT_EQ(textoContable(ProponerContableDocumentoCxc(c.k, c.d)), c.esperado) << c.nombre;
}

// Company 01, location 01, customer C1 (type TC, account 1201) owing FT 1 instalments 01
// (600.00, due 1 May) and 02 (700.00, due 1 July), with an advance AF 5 of 215.40 in his favour.
// NC (credit) and ND (debit) have their own entry on account 4301 and wait for the posting
// screen; cash desk 01 is open.
class NotasCxc : public prueba::BaseDatos {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since what follows writes through its connection.
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_mon_codigo = "DOP";
        gs_version = "13";
        // These globals can be left over from a window opened by an earlier test. A type code
        // still in them could start the next form with a preset type.
        gs_tdo_codigo_doc.clear();
        gi_numero_doc = 0;
        gb_loc_ind_ncf = false;
        prueba::tiposCxc(c());
        // The types start from the same settings, and a test changes just the one it is about.
        // With tdo_autorizar at S a saved note stays pending until it is posted separately; tests
        // that want the save to post switch it to N.
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S', tdo_ediario_banco = 'E',"
                 " cat_codigo = '4301', tdo_autorizar = 'S', tdo_ind_cuadre_caja = 'N',"
                 " tdo_autorizar_imprimir = 'N', tdo_formato_impresion = 'C'"
                 " where tdo_codigo in ('FT', 'RI', 'OI', 'ND', 'NC', 'CD')");
        ejecutar("update tipos_documentos set tdo_afecta_pagares = 'S' where tdo_codigo = 'FT'");
        prueba::clienteCompleto(c(), {.clt = "C1"});
        // C2 has no documents. It is there for the check that a document type is not in use for
        // the customer.
        prueba::clienteCompleto(c(), {.clt = "C2", .nombres = "ANA"});
        ejecutar("update tipos_clientes set cat_codigo = '1201' where tcl_codigo = 'TC'");
        prueba::siFalta(c(), "parametros_con", {{"cia_codigo", "01"}}, {});
        // In the entries expected below, charges collected land on 4101 and discounts on 4201. Two
        // different accounts keep the two apart in one note.
        ejecutar("update parametros_con set cat_efectivo = '1101', cat_otros_ingresos = '4101',"
                 " cat_descto_ventas = '4201' where cia_codigo = '01'");
        for (const char* cat : {"1101", "1201", "4101", "4201", "4301"})
            prueba::insertarFila(c(), "catalogo_cuentas",
                                 {{"cia_codigo", "01"}, {"cat_codigo", cat},
                                  {"cat_descripcion", QString("CUENTA %1").arg(cat)}, {"cat_tipo", "D"}});
        prueba::insertarFila(c(), "caja", {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "01"},
                                           {"caj_descripcion", "CAJA UNO"}, {"caj_estado", "A"}, {"caj_turno", "3"}});
        // Desk 02 is closed, the counterpart of the open desk 01, so that the form's desk check
        // has something to refuse.
        prueba::insertarFila(c(), "caja", {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "02"},
                                           {"caj_descripcion", "CAJA DOS"}, {"caj_estado", "C"}, {"caj_turno", "1"}});
        // Instalment 01 falls due before 02. The distribution fills them in that order, and a
        // credit note may not touch 02 while 01 is open.
        prueba::cuota(c(), {.item = 1, .pag = "01", .balance = 600, .vence = QDate(2026, 5, 1)});
        prueba::cuota(c(), {.item = 2, .pag = "02", .balance = 700, .vence = QDate(2026, 7, 1)});
        // The advance has the same kind as an invoice, FT, and differs by its credit side. The
        // lists therefore have to look at the side to keep it out of what the customer owes.
        prueba::tipoDocumento(c(), {.tdo = "AF", .tipo = "FT", .debitoCredito = "C"});
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo = 'AF'");
        prueba::cuota(c(), {.tdo = "AF", .cxc = 5, .balance = 215.40, .vence = QDate(2026, 4, 1)});
        prueba::simboloMoneda(c(), "DOP", "RD$");
        prueba::siFalta(c(), "monedas", {{"mon_codigo", "US"}}, {{"mon_descripcion", "DOLAR"}});
    }
    void TearDown() override
    {
        // Repeats the clearing of SetUp and also switches off the financing company flag. One test
        // ends with that flag on, and the next would inherit it.
        gs_tdo_codigo_doc.clear();
        gi_numero_doc = 0;
        gb_loc_ind_ncf = false;
        gb_cia_financiera = false;
        BaseDatos::TearDown();
    }
    // The result is dereferenced without a check, so the code must be one that the fixture or the
    // test has created. The type is read anew on each call and shows the updates made before it.
    TipoDocumentoCxc tipo(const QString& tdo) { return *LeerTipoDocumentoCxc(c(), "01", tdo); }
    // A note of customer C1 dated 10 June, in pesos.
    NotaCxcAGrabar nota(const QString& tdo, double neto, QList<LineaNotaCxc> lineas = {})
    {
        // The type is copied into the note here, so settings have to be changed before this call.
        // The number keeps its default, and the save puts the real one into the same object. Desk
        // and cash fields stay empty as well.
        NotaCxcAGrabar d;
        d.tipo = tipo(tdo);
        d.fecha = QDate(2026, 6, 10);
        d.clt = "C1";
        d.cltNombre = "JUAN PEREZ";
        d.cob = "CO";
        d.ven = "VE";
        d.concepto = "PRUEBA";
        d.mon = "DOP";
        d.tasa = 1;
        d.neto = neto;
        d.lineas = lineas;
        return d;
    }
    // Returns one row of the result. The query gives no warning about further matches, so callers
    // narrow it to a single row or use an aggregate.
    db::Row fila(const QString& sql)
    {
        db::Query q(c());
        q.sql(sql).open();
        return q.row();
    }
    // Each string holds item, instalment, amount, charge, interest and NCF. The order by item
    // makes the comparison independent of how the rows are stored.
    QStringList lineasGuardadas(const QString& tdo, qint64 cxc)
    {
        db::Query q(c());
        q.sql("select dcc_item, pag_codigo_referencia, dcc_monto, dcc_cargo, dcc_interes_pagado, fac_ncf")
            .sql("  from transacciones_cxc_detalle where tdo_codigo = :tdo and cxc_codigo = :cxc order by dcc_item")
            .bind("tdo", tdo)
            .bind("cxc", cxc)
            .open();
        QStringList r;
        for (const db::Row& f : q.rows())
            r << QString("%1 %2 %3 %4 %5 %6")
                     .arg(f.integer("dcc_item"))
                     .arg(f.str("pag_codigo_referencia").trimmed())
                     .arg(f.dbl("dcc_monto"), 0, 'f', 2)
                     .arg(f.dbl("dcc_cargo"), 0, 'f', 2)
                     .arg(f.dbl("dcc_interes_pagado"), 0, 'f', 2)
                     .arg(f.str("fac_ncf").trimmed());
        return r;
    }
};

TEST_P(NotasCxc, BalanceListAndDistribution)
{
    // What other pending documents apply counts: a pending credit of 100.00 elsewhere on 02.
    prueba::documentoCxc(c(), {.tdo = "NC", .cxc = 50, .lineas = {{.pag = "02", .monto = 100}}});
    // The list to pick from holds both sides: the advance too.
    QList<LineaNotaCxc> lista = ListaBalanceNotaCxc(c(), "C1", "NC", 0, true, {});
    // The advance comes first with 215.40, then 01 with its 600.00. Instalment 02 also shows
    // 600.00, but for another reason: 700.00 less the 100.00 that the pending NC 50 applies. The
    // assert stops the test before a shorter list is indexed.
    ASSERT_EQ(lista.size(), 3);
    EXPECT_EQ(lista[0].tdo, "AF");
    EXPECT_DOUBLE_EQ(lista[0].pendiente, 215.40);
    EXPECT_DOUBLE_EQ(lista[1].pendiente, 600);
    EXPECT_DOUBLE_EQ(lista[2].pendiente, 600);
    // The note's own saved lines are not counted twice; its grid rows are.
    EXPECT_DOUBLE_EQ(ListaBalanceNotaCxc(c(), "C1", "NC", 50, true, {})[2].pendiente, 700);
    // The row already in the grid takes its amount and its discount from the same instalment: 600
    // - 550 - 10 = 40.
    lista = ListaBalanceNotaCxc(c(), "C1", "NC", 0, true, {lineaNota("FT", 1, "01", 550, 600, 0, 10)});
    ASSERT_EQ(lista.size(), 3);
    EXPECT_DOUBLE_EQ(lista[1].pendiente, 40);
    // The pending note goes with its header and its lines, so that 02 has its whole 700.00 open
    // for the distribution below.
    ejecutar("delete from transacciones_cxc where tdo_codigo = 'NC'");
    ejecutar("delete from transacciones_cxc_detalle where tdo_codigo = 'NC'");

    // The distribution spreads over what the customer owes only.
    lista = ListaDistribucionNotaCxc(c(), "C1", "NC", 0, true);
    ASSERT_EQ(lista.size(), 2);
    // The amount fills the rows in turn: 600.00 settles 01 and the remaining 400.00 leaves 300.00
    // of 02.
    QList<LineaNotaCxc> r = DistribuirNotaCxc(lista, 1000, true);
    ASSERT_EQ(r.size(), 2);
    EXPECT_DOUBLE_EQ(r[0].aplicado, 600);
    EXPECT_DOUBLE_EQ(r[0].balanceActual, 0);
    EXPECT_DOUBLE_EQ(r[1].aplicado, 400);
    EXPECT_DOUBLE_EQ(r[1].balanceActual, 300);
    r = DistribuirNotaCxc(ListaDistribucionNotaCxc(c(), "C1", "ND", 0, false), 1000, false);
    ASSERT_EQ(r.size(), 2);
    // A debit note is spread with the same shares, 600.00 and 400.00, but they are added: 600 +
    // 600 = 1,200 and 700 + 400 = 1,100.
    EXPECT_DOUBLE_EQ(r[0].balanceActual, 1200);
    EXPECT_DOUBLE_EQ(r[1].balanceActual, 1100);
    // More than everything open leaves the rest pending.
    EXPECT_DOUBLE_EQ(AplicadoNotaCxc(DistribuirNotaCxc(lista, 2000, true)), 1300);
}

// Each note posted after its lines were spread automatically (or, for the advance, picked by
// hand), on instalments of 333.33: only the return of an initial payment takes the advance.
TEST_P(NotasCxc, DistributedNotesSettleDebtsAndOnlyAReturnTakesTheAdvance)
{
    // DI has the kind and side of an ordinary credit note. It becomes the return type through the
    // parameter set below, which is the thing that must send its distribution to the advance.
    prueba::tipoDocumento(c(), {.tdo = "DI", .tipo = "NC", .debitoCredito = "C"});
    ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S', tdo_autorizar = 'S' where tdo_codigo = 'DI'");
    prueba::siFalta(c(), "parametros_fac", {{"cia_codigo", "01"}}, {});
    ejecutar("update parametros_fac set tdo_devolucion_inicial = 'DI' where cia_codigo = '01'");
    struct Caso {
        const char* nombre;
        QString tdo;
        double monto;
        bool anticipoAMano;
        double cuota01, cuota02, anticipo;
    };
    // The last three figures are the balances of 01, 02 and the advance after posting. The credit
    // note leaves 333.33 - 123.45 = 209.88, the debit note raises 01 to 456.78, and the return
    // takes 215.40 - 50.25 = 165.15 from the advance. A plain credit note reaches the same 165.15
    // if the advance was picked by hand: just the automatic spread keeps away from it.
    const Caso casos[] = {
        {"credit note", "NC", 123.45, false, 209.88, 333.33, 215.40},
        {"debit note", "ND", 123.45, false, 456.78, 333.33, 215.40},
        {"return of an initial payment", "DI", 50.25, false, 333.33, 333.33, 165.15},
        {"credit note on the advance picked by hand", "NC", 50.25, true, 333.33, 333.33, 165.15},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Every case posts its note and none is undone, so the balances are put back before each
        // one. The first update covers both instalments of FT 1.
        ejecutar("update transacciones_cxc set cxc_balance = 333.33 where tdo_codigo = 'FT'");
        ejecutar("update transacciones_cxc set cxc_balance = 215.40 where tdo_codigo = 'AF'");
        const TipoDocumentoCxc t = tipo(k.tdo);
        QList<LineaNotaCxc> lineas;
        if (k.anticipoAMano) {
            // The line is taken by value because the applied amount is written into it before it
            // joins the note.
            for (LineaNotaCxc l : ListaBalanceNotaCxc(c(), "C1", k.tdo, 0, t.credito, {}))
                if (l.tdo == "AF") {
                    l.aplicado = k.monto;
                    lineas << l;
                }
        } else {
            lineas = DistribuirNotaCxc(ListaDistribucionNotaCxc(c(), "C1", k.tdo, 0, t.credito), k.monto, t.credito);
        }
        // Each amount is smaller than the first row it can go to, so one line must hold it all.
        // Two lines would mean that the spread began with the wrong row.
        ASSERT_EQ(lineas.size(), 1);
        NotaCxcAGrabar d = nota(k.tdo, k.monto, lineas);
        // A failed save returns false and leaves its reason as the last message, which is why that
        // message is printed here. On success d.numero holds the number that the posting needs.
        ASSERT_TRUE(GrabarNotaCxc(c(), d, false)) << (*mensajes)->last().toStdString();
        EXPECT_TRUE(ActualizarTransaccionCxc(c(), k.tdo, d.numero).isEmpty());
        EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), k.cuota01);
        EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 2), k.cuota02);
        EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "AF", 5, 1), k.anticipo);
    }
}

// A credit note's charge is kept apart from what it settles: at a financing company as at any
// other, the instalment moves by the amount applied. A debit note charges its charge to the
// instalment with the amount, as its entry charges the customer. Unposting moves back the same.
TEST_P(NotasCxc, ChargeOnANoteSettlesNothingAtAnyCompany)
{
    struct Caso {
        const char* nombre;
        QString tdo;
        double aplicado, cargo, despues;
    };
    // The last figure is the balance after posting, from 500.00. The credit note takes just the
    // applied amount, 500 - 123.45 = 376.55. The debit note adds the charge as well, 500 + 123.45
    // + 6.78 = 630.23. A credit note with nothing but a charge leaves the instalment alone.
    const Caso casos[] = {
        {"credit note", "NC", 123.45, 6.78, 376.55},
        {"debit note", "ND", 123.45, 6.78, 630.23},
        {"charge only", "NC", 0, 6.78, 500},
    };
    // The expected figures do not depend on the flag, so the same cases run under both values.
    for (bool financiera : {true, false}) {
        gb_cia_financiera = financiera;
        for (const Caso& k : casos) {
            SCOPED_TRACE(std::string(k.nombre) + (financiera ? ", financing company" : ""));
            ejecutar("update transacciones_cxc set cxc_balance = 500 where tdo_codigo = 'FT' and pag_codigo = '01'");
            const QList<LineaNotaCxc> lineas{lineaNota("FT", 1, "01", k.aplicado, 500, k.cargo)};
            // The net is taken from the lines, 123.45 + 6.78 = 130.23, so that net and lines agree
            // and the save has no reason to refuse.
            NotaCxcAGrabar d = nota(k.tdo, AplicadoNotaCxc(lineas), lineas);
            ASSERT_TRUE(GrabarNotaCxc(c(), d, false)) << (*mensajes)->last().toStdString();
            const QString doc = QString("tdo_codigo = '%1' and cxc_codigo = %2").arg(k.tdo).arg(d.numero);
            // The charge must be in its own column, with interest and capital null. A value in the
            // interest column changes what posting moves, as note 90 shows further down.
            EXPECT_EQ(contar("transacciones_cxc_detalle", doc + " and dcc_cargo = 6.78 and dcc_interes_pagado is null"
                                                                " and dcc_capital_pagado is null"),
                      1);
            EXPECT_TRUE(ActualizarTransaccionCxc(c(), k.tdo, d.numero).isEmpty());
            EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), k.despues);
            // Unposting reports success as a bool, while posting gives back a text that is empty
            // when it went well. The instalment must return to exactly 500.00.
            EXPECT_TRUE(DesactualizarTransaccionCxc(c(), k.tdo, d.numero));
            EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 500);
        }
    }

    // A line stored before with the charge as interest: unposted by what its posting moved, and
    // a new save of the pending note empties the column.
    gb_cia_financiera = true;
    // This line goes straight into the tables, because GrabarNotaCxc would leave the interest
    // empty. Here the posting moves the instalment by the 6.78 of interest and not by the 123.45
    // applied: 500 - 6.78 = 493.22. Unposting has to give back that same 6.78.
    prueba::documentoCxc(c(), {.tdo = "NC", .cxc = 90, .lineas = {{.pag = "01", .monto = 123.45, .cargo = 6.78,
                                                                    .interes = 6.78}}});
    EXPECT_TRUE(ActualizarTransaccionCxc(c(), "NC", 90).isEmpty());
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 493.22);
    EXPECT_TRUE(DesactualizarTransaccionCxc(c(), "NC", 90));
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 500);
    const QList<LineaNotaCxc> lineas{lineaNota("FT", 1, "01", 123.45, 500, 6.78)};
    NotaCxcAGrabar d = nota("NC", AplicadoNotaCxc(lineas), lineas);
    // A number that already exists makes the save rewrite that note instead of creating another.
    d.numero = 90;
    ASSERT_TRUE(GrabarNotaCxc(c(), d, false)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(contar("transacciones_cxc_detalle", "tdo_codigo = 'NC' and cxc_codigo = 90 and dcc_interes_pagado is null"), 1);
}

TEST_P(NotasCxc, CellChecks)
{
    // The two types fail for different reasons: DV does affect receivables but is of a kind that a
    // note cannot take, while XX is of kind FT and does not affect them.
    prueba::tipoDocumento(c(), {.tdo = "DV", .tipo = "DV", .debitoCredito = "C"});
    prueba::tipoDocumento(c(), {.tdo = "XX", .tipo = "FT", .debitoCredito = "D"});
    ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo = 'DV'");
    // The code is accepted in lower case.
    EXPECT_EQ(ValidarTipoLineaNotaCxc(c(), "ft", "C1", true), QString());
    EXPECT_EQ(ValidarTipoLineaNotaCxc(c(), "DV", "C1", true), "Documento no válido. Por favor verifique.");
    EXPECT_EQ(ValidarTipoLineaNotaCxc(c(), "XX", "C1", true), "Este documento no afecta CXC. Por favor verifique.");
    EXPECT_EQ(ValidarTipoLineaNotaCxc(c(), "ZZ", "C1", true), "Documento no encontrado. Por favor verifique.");
    // FT is a good type, but C2 has no document of it. With the last argument false, as two lines
    // below, the customer is not looked at and the same type passes.
    EXPECT_EQ(ValidarTipoLineaNotaCxc(c(), "FT", "C2", true),
              "Documento no definido para este cliente. Por favor verifique.");
    EXPECT_EQ(ValidarTipoLineaNotaCxc(c(), "FT", "C2", false), QString());
    // Without a type the number cannot be looked up, so that is refused first. FT 2 does not exist
    // yet at this point; it is inserted further down, so this check has to stay before it.
    EXPECT_EQ(ValidarNumeroLineaNotaCxc(c(), "", "1", "C1"), "Debe especificar un tipo de documento.");
    EXPECT_EQ(ValidarNumeroLineaNotaCxc(c(), "FT", "2", "C1"),
              "Transacción no definida para este cliente. Por favor verifique.");

    // Instalments: 01 due in May must be settled before 02 on a credit note.
    const TipoDocumentoCxc nc = tipo("NC");
    const TipoDocumentoCxc nd = tipo("ND");
    // Receives the instalment found by the check. It is read after the accepted call for the debit
    // note, which must have put the 700.00 of instalment 02 in it.
    PagareNotaCxc p;
    const QString antes = "Antes debe afectar el pagare anterior.";
    EXPECT_EQ(ValidarPagareLineaNotaCxc(c(), nc, 0, lineaNota("FT", 1, ""), {}, p), "Debe especificar un pagaré");
    EXPECT_EQ(ValidarPagareLineaNotaCxc(c(), nc, 0, lineaNota("FT", 1, "09"), {}, p), "Pagaré no encontrado.");
    EXPECT_EQ(ValidarPagareLineaNotaCxc(c(), nc, 0, lineaNota("FT", 1, "02"), {}, p), antes);
    // A debit note settles nothing, so the order of the instalments does not bind it and 02 passes
    // with 01 still open.
    EXPECT_EQ(ValidarPagareLineaNotaCxc(c(), nd, 0, lineaNota("FT", 1, "02"), {}, p), QString());
    EXPECT_DOUBLE_EQ(p.balance, 700);
    // Covered by another row of the same document, not by the same instalment of another one.
    prueba::cuota(c(), {.cxc = 2, .item = 1, .pag = "01", .balance = 600, .vence = QDate(2026, 5, 1)});
    // FT 2 also has an instalment 01, and the grid row settles it in full. It must not count for
    // FT 1, so the check has to compare the document and not just the instalment.
    EXPECT_EQ(ValidarPagareLineaNotaCxc(c(), nc, 0, lineaNota("FT", 1, "02"), {lineaNota("FT", 2, "01", 600)}, p),
              antes);
    // The same 600.00 on FT 1 itself covers instalment 01, so 02 becomes available within the same
    // note before anything is saved.
    EXPECT_EQ(ValidarPagareLineaNotaCxc(c(), nc, 0, lineaNota("FT", 1, "02"), {lineaNota("FT", 1, "01", 600)}, p),
              QString());
    struct Caso {
        double abierto;
        QString esperado;
    };
    // The remainder that still blocks the next instalment starts above 0.05: with 0.06 open 01
    // must be settled first, with 0.05 it counts as settled.
    for (const Caso& k : {Caso{0.06, antes}, Caso{0.05, QString()}}) {
        ejecutar("update transacciones_cxc set cxc_balance = :b where tdo_codigo = 'FT' and cxc_codigo = 1"
                 " and pag_codigo = '01'",
                 {{"b", k.abierto}});
        EXPECT_EQ(ValidarPagareLineaNotaCxc(c(), nc, 0, lineaNota("FT", 1, "02"), {}, p), k.esperado) << k.abierto;
    }
    // A pending credit elsewhere takes what 02 has open.
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 7, .lineas = {{.pag = "02", .monto = 700}}});
    EXPECT_EQ(ValidarPagareLineaNotaCxc(c(), nc, 0, lineaNota("FT", 1, "02"), {}, p),
              "Este pagaré no tiene balance pendiente.");
}

TEST_P(NotasCxc, SaveChecksInOrder)
{
    struct Caso {
        const char* nombre;
        std::function<void(NotaCxcAGrabar&)> cambio;
        QString esperado;
    };
    // The desk is demanded of types that take part in the cash count, so this comes before nota()
    // reads the type. Without it the desk case would get no refusal.
    ejecutar("update tipos_documentos set tdo_ind_cuadre_caja = 'S' where tdo_codigo = 'NC'");
    // Each case spoils one field, and together they fix the order. Clearing both collector and
    // seller must name the collector. The seller case has no desk either and still names the
    // seller. The NCF case fills in the desk, since otherwise the desk would be refused first.
    const Caso cabecera[] = {
        {"seller", [](NotaCxcAGrabar& d) { d.ven.clear(); }, "Debe especificar un vendedor."},
        {"collector before seller", [](NotaCxcAGrabar& d) { d.cob.clear(); d.ven.clear(); }, "Debe especificar un cobrador."},
        {"cash desk", [](NotaCxcAGrabar& d) { d.caj.clear(); }, "Debe especificar una caja."},
        {"NCF", [](NotaCxcAGrabar& d) { d.caj = "01"; d.ncfActivo = true; }, "Debe especificar un NCF"},
    };
    for (const Caso& k : cabecera) {
        NotaCxcAGrabar d = nota("NC", 500);
        k.cambio(d);
        const auto r = VerificarCabeceraNotaCxc(d, true);
        EXPECT_EQ(r ? r->mensaje : QString(), k.esperado) << k.nombre;
    }
    // Each change starts from a note that is right, 500.00 on instalment 01. The duplicate case
    // splits it into two rows of 250.00 so that the sum still agrees and the repeated instalment
    // is what gets refused. The manual number case turns automatic numbering off while the note
    // has no number.
    const Caso montos[] = {
        {"400 against 500", [](NotaCxcAGrabar& d) { d.lineas = {lineaNota("FT", 1, "01", 400, 600)}; },
         "Verifique el balance pendiente en el neto a aplicar."},
        {"nothing applied", [](NotaCxcAGrabar& d) { d.neto = 0; d.lineas.clear(); },
         "Debe afectar por lo menos una factura."},
        {"rate", [](NotaCxcAGrabar& d) { d.tasa = 0; }, "Debe especificar una moneda."},
        {"duplicates", [](NotaCxcAGrabar& d) {
             d.lineas = {lineaNota("FT", 1, "01", 250, 600), lineaNota("FT", 1, "01", 250, 600)};
         }, kNotaCxcDuplicada},
        {"manual number", [](NotaCxcAGrabar& d) { d.tipo.secuenciaAuto = false; }, "Debe especificar un número de transacción."},
    };
    for (const Caso& k : montos) {
        NotaCxcAGrabar d = nota("NC", 500, {lineaNota("FT", 1, "01", 500, 600)});
        k.cambio(d);
        const auto r = VerificarMontosNotaCxc(c(), d);
        EXPECT_EQ(r ? r->mensaje : QString(), k.esperado) << k.nombre;
    }
}

TEST_P(NotasCxc, SaveWritesLinesTrimsThemAndLogs)
{
    // The months run from October to December, after the due dates of 01 and 02, so the five
    // instalments stay in order.
    for (int i = 3; i <= 5; ++i)
        prueba::cuota(c(), {.item = i, .pag = QString("0%1").arg(i), .balance = 100, .vence = QDate(2026, 7 + i, 1)});
    ejecutar("insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_ncf)"
             " values ('01', '01', 'FT', 1, 'B0100000007')");
    QList<LineaNotaCxc> cinco;
    for (int i = 1; i <= 5; ++i) {
        LineaNotaCxc l = lineaNota("FT", 1, QString("0%1").arg(i), 10, 100);
        l.ncf = "B0100000007";
        cinco << l;
    }
    cinco[1].cargo = 5;  // a charge: collected, settles nothing
    // This row goes in the middle of the others, to show that dropping it leaves no gap: the
    // stored items still run from 1 to 5. It names instalment 09, which was not created.
    LineaNotaCxc soloDescuento = lineaNota("FT", 1, "09", 0, 100, 0, 7);
    cinco.insert(2, soloDescuento);  // a discount alone writes no line
    // Five lines of 10.00 and the charge of 5.00 make the net of 55.00. The row with just a
    // discount adds nothing.
    NotaCxcAGrabar d = nota("NC", 55, cinco);
    // Charge and discounts on one note: the proposal would not balance, the user types the lines.
    d.contables = {{"4301", {}, {}, 55, 0}, {"1201", {}, {}, 0, 55}};
    ASSERT_TRUE(GrabarNotaCxc(c(), d, false)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(lineasGuardadas("NC", d.numero),
              (QStringList{"1 01 10.00 0.00 0.00 B0100000007", "2 02 10.00 5.00 0.00 B0100000007",
                           "3 03 10.00 0.00 0.00 B0100000007", "4 04 10.00 0.00 0.00 B0100000007",
                           "5 05 10.00 0.00 0.00 B0100000007"}));
    // The type waits for authorization, so the header stays pending and unprinted. Its original
    // amount is the net, charge included.
    const db::Row h = fila("select * from transacciones_cxc where tdo_codigo = 'NC'");
    EXPECT_EQ(h.str("cxc_estado").trimmed(), "P");
    EXPECT_EQ(h.str("cxc_ind_impresa").trimmed(), "N");
    EXPECT_EQ(h.str("ven_codigo").trimmed(), "VE");
    EXPECT_DOUBLE_EQ(h.dbl("cxc_monto_original"), 55);
    EXPECT_EQ(h.str("usr_codigo_add").trimmed(), "ANA");
    EXPECT_EQ(contar("transacciones_cxc_contable", "tdo_codigo = 'NC'"), 2);
    EXPECT_EQ(contar("cuadre_caja_detalle", "tdo_codigo = 'NC'"), 0);  // the type counts no cash
    // The log tells a first save, insertando, from a later one, modificando, and a credit note
    // asks for a notification.
    const db::Row log = fila("select * from proceso_ejecutado where tdo_codigo = 'NC'");
    EXPECT_EQ(log.str("proceso"), "insertando");
    EXPECT_EQ(log.str("enviar_notificacion"), "S");
    EXPECT_TRUE(log.str("comentario").startsWith("Cliente: C1 JUAN PEREZ\r\rMonto: 55.00\r\rConcepto: PRUEBA"));

    // Saved again with three lines: items 4 and 5 go, the accounting lines stay as typed.
    d.lineas = cinco.mid(0, 4);
    // The first four rows are 01, 02 with its charge, the discount alone and 03. Their net is 10 +
    // 10 + 5 + 10 = 35, and three of them are stored.
    d.neto = 35;
    d.contables = {{"4301", {}, {}, 35, 0}, {"1201", {}, {}, 0, 35}};
    ASSERT_TRUE(GrabarNotaCxc(c(), d, false)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(lineasGuardadas("NC", d.numero).size(), 3);
    EXPECT_EQ(fila("select count(*) as n from proceso_ejecutado where proceso = 'modificando'").integer("n"), 1);

    // A debit note asks for no notification.
    NotaCxcAGrabar nd = nota("ND", 10, {lineaNota("FT", 1, "01", 10, 600)});
    ASSERT_TRUE(GrabarNotaCxc(c(), nd, false));
    EXPECT_TRUE(fila("select enviar_notificacion from proceso_ejecutado where tdo_codigo = 'ND'")
                    .str("enviar_notificacion").trimmed().isEmpty());
}

TEST_P(NotasCxc, CashLineNumbersAndPostingInOneTransaction)
{
    // The two types behave differently here: NC is posted by the save itself, while ND takes its
    // number from the user and stays pending.
    ejecutar("update tipos_documentos set tdo_ind_cuadre_caja = 'S', tdo_autorizar = 'N' where tdo_codigo = 'NC'");
    ejecutar("update tipos_documentos set tdo_ind_cuadre_caja = 'S', tdo_secuencia_auto = 'N' where tdo_codigo = 'ND'");
    ejecutar("update companias set cia_ncf_tiposecuencia = 'D', cia_ncf_cialoc = 'C' where cia_codigo = '01'");
    ejecutar("update localidades set loc_ind_ncf = 'S', loc_tipo_impresion = 'FISCAL' where cia_codigo = '01'");
    prueba::sinComprobantesIniciales(c());
    prueba::insertarFila(c(), "comprobantes_fiscales",
                         {{"cia_codigo", "01"}, {"ncf_codigo", "B04"}, {"ncf_descripcion", "NOTAS"},
                          {"ncf_ind_credito_fiscal", "N"}, {"ncf_estado", "A"}});
    // The stored sequence is the last number used, so the next NCF ends in 11.
    ejecutar("update tipos_documentos set tdo_ind_ncf = 'S', ncf_codigo = 'B04', ncf_secuencia = '00000010'"
             " where tdo_codigo = 'NC'");

    // A posting that fails (the note names a row that does not exist) leaves nothing: no note,
    // no number, no NCF.
    NotaCxcAGrabar mala = nota("NC", 100, {lineaNota("FT", 9, "01", 100, 100)});
    // FT 9 does not exist, so the failure comes from the posting, after the note and its cash line
    // have been prepared. The NCF field holds just the code B04 at this point; a successful save
    // replaces it with the full number.
    mala.caj = "01";
    mala.ncfActivo = true;
    mala.ncf = "B04";
    // Save, cash line, numbering and posting stand or fall together. After the failure both tables
    // have to be empty and the sequence must still read 10.
    EXPECT_FALSE(GrabarNotaCxc(c(), mala, true));
    EXPECT_TRUE((*mensajes)->last().startsWith(kNotaCxcCancelada)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'NC'"), 0);
    EXPECT_EQ(contar("cuadre_caja_detalle"), 0);
    EXPECT_EQ(fila("select ncf_secuencia from tipos_documentos where tdo_codigo = 'NC'").str("ncf_secuencia"),
              "00000010");
    // Asks for the number that comes next without using it up. The successful save below has to
    // get exactly this one.
    const qint64 antes = ConsultarSiguienteNumero(c(), "NC", "transacciones_cxc", "cxc_codigo");

    // A dollar note posted at save, with its NCF drawn once. Its line takes RD$ 100.00 off the
    // peso invoice: US$ 1.71 at 58.50 (1.7094), the 0.04 over on the exchange difference.
    ejecutar("update parametros_con set cat_diferencia_prima = '4101' where cia_codigo = '01'");
    NotaCxcAGrabar d = nota("NC", 1.71, {lineaNota("FT", 1, "01", 100, 600)});
    d.caj = "01";
    d.turno = "3";
    d.fpa = "EFE";
    d.mon = "US";
    d.tasa = 58.5;
    d.ncfActivo = true;
    d.ncf = "B04";
    ASSERT_TRUE(GrabarNotaCxc(c(), d, true)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(d.numero, antes);
    EXPECT_TRUE(d.actualizado);
    // The NCF is the code B04 followed by the eight digits of the next sequence, 00000011. The
    // caller's object receives it, and the header stores the same text in both columns.
    EXPECT_EQ(d.ncf, "B0400000011");
    const db::Row h = fila("select * from transacciones_cxc where tdo_codigo = 'NC'");
    EXPECT_EQ(h.str("cxc_estado").trimmed(), "A");
    EXPECT_EQ(h.str("cxc_ncf").trimmed(), "B0400000011");
    EXPECT_EQ(h.str("ncf_codigo").trimmed(), "B0400000011");
    // The line is in the invoice's pesos, so the instalment loses 100.00, from 600.00 to 500.00,
    // and not the 1.71 of the note.
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 500);
    const db::Row caja = fila("select * from cuadre_caja_detalle where tdo_codigo = 'NC'");
    EXPECT_EQ(caja.str("mon_codigo").trimmed(), "US");
    EXPECT_DOUBLE_EQ(caja.dbl("mon_tasa"), 58.5);
    // The desk received dollars, so the cash line keeps the note's currency, its rate and 1.71
    // instead of the value in pesos.
    EXPECT_DOUBLE_EQ(caja.dbl("trs_monto"), 1.71);
    EXPECT_EQ(caja.str("ccd_turno").trimmed(), "3");

    // A second save of the posted note: the posting refuses, nothing changes, one cash line.
    d.estado = "A";
    // Posting a second time has to fail without side effects: no second cash line, and no further
    // NCF drawn for a note that already has one.
    EXPECT_FALSE(GrabarNotaCxc(c(), d, true));
    EXPECT_EQ(contar("cuadre_caja_detalle", "tdo_codigo = 'NC'"), 1);
    EXPECT_EQ(fila("select ncf_secuencia from tipos_documentos where tdo_codigo = 'NC'").str("ncf_secuencia"),
              "00000011");

    // A pending dollar note saved twice keeps one cash line in dollars (RD$ 40.00 is US$ 0.68).
    NotaCxcAGrabar nd = nota("ND", 0.68, {lineaNota("FT", 1, "02", 40, 700)});
    nd.numero = 77;  // manual numbering: a number that does not exist creates the note
    nd.caj = "01";
    nd.mon = "US";
    nd.tasa = 58.5;
    // The first save creates note 77; the second finds it and changes it. Its cash line must be
    // replaced and not added, or the desk would count the same dollars twice.
    ASSERT_TRUE(GrabarNotaCxc(c(), nd, true)) << (*mensajes)->last().toStdString();
    nd.concepto = "CAMBIADA";
    ASSERT_TRUE(GrabarNotaCxc(c(), nd, true)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(contar("cuadre_caja_detalle", "tdo_codigo = 'ND' and trs_numero = 77 and mon_codigo = 'US'"), 1);
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'ND' and cxc_codigo = 77"), 1);
    EXPECT_EQ(fila("select cxc_concepto from transacciones_cxc where tdo_codigo = 'ND'").str("cxc_concepto").trimmed(),
              "CAMBIADA");
    // ND was given no NCF settings, so it must stay without a number although the location issues
    // them.
    EXPECT_TRUE(fila("select cxc_ncf from transacciones_cxc where tdo_codigo = 'ND'").str("cxc_ncf").trimmed().isEmpty());
}

TEST_P(NotasCxc, PostedNoteRewritesOnlyItsAccountingLines)
{
    NotaCxcAGrabar d = nota("NC", 100, {lineaNota("FT", 1, "01", 100, 600)});
    ASSERT_TRUE(GrabarNotaCxc(c(), d, false));
    // The state is changed directly, without posting, since the test is about what a save may
    // write on a posted note and not about balances.
    ejecutar("update transacciones_cxc set cxc_estado = 'A' where tdo_codigo = 'NC'");
    auto leida = LeerNotaCxc(c(), "NC", d.numero);
    ASSERT_TRUE(leida.has_value());
    NotaCxcAGrabar e = leida->nota;
    EXPECT_EQ(e.estado, "A");
    // This change is made to be ignored. The save of a posted note returns true, writes the new
    // accounting lines and leaves the stored concept as it was.
    e.concepto = "NO SE GUARDA";
    e.contables = {{"4301", {}, {}, 100, 0}, {"1101", {}, {}, 0, 100}};
    ASSERT_TRUE(GrabarNotaCxc(c(), e, false)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(fila("select cat_codigo from transacciones_cxc_contable where tdo_codigo = 'NC' and tdc_item = 2")
                  .str("cat_codigo").trimmed(), "1101");
    EXPECT_EQ(fila("select cxc_concepto from transacciones_cxc where tdo_codigo = 'NC'").str("cxc_concepto").trimmed(),
              "PRUEBA");
    // Without its own entry a type keeps no lines and the save writes none.
    ejecutar("update tipos_documentos set tdo_ediario_banco = 'B' where tdo_codigo = 'ND'");
    // With B instead of E the type has no entry of its own. The proposal is then empty, and the
    // save below must not write lines either.
    EXPECT_TRUE(ProponerContableNotaCxc(c(), tipo("ND"), "C1", 50, {lineaNota("FT", 1, "01", 50)}).isEmpty());
    NotaCxcAGrabar nd = nota("ND", 50, {lineaNota("FT", 1, "01", 50, 600)});
    ASSERT_TRUE(GrabarNotaCxc(c(), nd, false));
    EXPECT_EQ(contar("transacciones_cxc_contable", "tdo_codigo = 'ND'"), 0);
    // The proposal from the database: customer type and the type's own account.
    EXPECT_EQ(textoContable(ProponerContableNotaCxc(c(), tipo("NC"), "C1", 100, {lineaNota("FT", 1, "01", 100)})),
              (QStringList{"4301 100.00 0.00", "1201 0.00 100.00"}));
}


// A credit note of 1,234.57 over four instalments: a late charge of 6.78 collected on the first,
// 7.5 % off the third (25.00 of 333.33). Its proposed entry balances, the receivable is credited
// with what posting takes off the instalments, and the cash of the desk is not involved. A note
// whose lines apply more than its net is refused by its writer, whoever calls it.
TEST_P(NotasCxc, ChargeAndDiscountOnOneNoteBalanceLineByLine)
{
    prueba::cuota(c(), {.item = 3, .pag = "03", .balance = 333.33, .vence = QDate(2026, 8, 1)});
    prueba::cuota(c(), {.item = 4, .pag = "04", .balance = 300, .vence = QDate(2026, 9, 1)});
    // The lines add up to 306.78 + 400.00 + 308.33 + 219.46 = 1,234.57. The charge counts in the
    // first, and the 25.00 off the third is not subtracted because that line has no charge.
    const QList<LineaNotaCxc> lineas = {lineaNota("FT", 1, "01", 300, 600, 6.78),
                                        lineaNota("FT", 1, "02", 400, 700),
                                        lineaNota("FT", 1, "03", 308.33, 333.33, 0, 25),
                                        lineaNota("FT", 1, "04", 219.46, 300)};
    ASSERT_DOUBLE_EQ(AplicadoNotaCxc(lineas), 1234.57);
    // Adds up the four instalments of FT 1. It is called before the save and after the posting,
    // and the difference is what the note took off.
    auto saldo = [&] {
        return fila("select sum(cxc_balance) as s from transacciones_cxc where tdo_codigo = 'FT'"
                    " and cxc_codigo = 1").dbl("s");
    };
    const double antes = saldo();
    NotaCxcAGrabar d = nota("NC", 1234.57, lineas);
    ASSERT_TRUE(GrabarNotaCxc(c(), d, false)) << (*mensajes)->last().toStdString();
    // The customer is credited 300 + 400 + 333.33 + 219.46 = 1,252.79, since the discount settles
    // debt as well. With the charge of 6.78 the credits make 1,259.57, the same as 1,234.57 +
    // 25.00 on the debit side.
    EXPECT_EQ(textoContable(d.contables),
              (QStringList{"4301 1234.57 0.00", "4201 25.00 0.00", "1201 0.00 1252.79",
                           "4101 0.00 6.78"}));
    const db::Row s = fila("select sum(tdc_debito) as d, sum(tdc_credito) as h,"
                           " sum(case when cat_codigo = '1201' then tdc_credito else 0 end) as cxc"
                           " from transacciones_cxc_contable where tdo_codigo = 'NC'");
    EXPECT_DOUBLE_EQ(s.dbl("d"), s.dbl("h"));
    EXPECT_EQ(ActualizarTransaccionCxc(c(), "NC", d.numero), QString());
    // The ledger and the instalments are compared with a small tolerance because the balances are
    // subtracted as doubles.
    EXPECT_NEAR(antes - saldo(), s.dbl("cxc"), 0.001);

    // Applied 1,234.57 on a net of 1,200.00: refused before anything is written.
    const int notas = contar("transacciones_cxc", "tdo_codigo = 'NC'");
    // The lines are the same and just the net is lower, so 34.57 more is applied than the note is
    // worth. The writer puts its own heading before the reason, while the check used by the form
    // gives the reason alone.
    NotaCxcAGrabar mas = nota("NC", 1200, lineas);
    EXPECT_FALSE(GrabarNotaCxc(c(), mas, false));
    EXPECT_EQ((*mensajes)->last(), kNotaCxcCancelada + "El monto aplicado es mayor al neto a aplicar.");
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'NC'"), notas);
    EXPECT_EQ(VerificarMontosNotaCxc(c(), mas)->mensaje, kAplicadoMayorNeto);
}

// A debit note (and a bounced cheque, posted the same way) raises the instalment by what its
// entry charges the customer's account, which is also the balance after its window shows; a
// discount without a charge is no part of the note. Unposting brings the instalment back.
TEST_P(NotasCxc, DebitNoteRaisesTheInstalmentByWhatItsEntryCharges)
{
    struct Caso {
        const char* nombre;
        QString tdo;
        double aplicado, cargo, descuento, despues;
    };
    // The last figure is the instalment after posting, from 600.00. A discount without a charge is
    // ignored: 700.00. With a charge it lowers the increase: 600 + 100 + 10.10 - 3.33 = 706.77.
    // The cheque adds its charge: 600 + 333.33 + 25 = 958.33.
    const Caso casos[] = {
        {"debit note of 100.00 with 10.00 off", "ND", 100, 0, 10, 700},
        {"debit note with a charge and a discount", "ND", 100, 10.10, 3.33, 706.77},
        {"bounced cheque with a charge", "CD", 333.33, 25, 0, 958.33},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("update transacciones_cxc set cxc_balance = 600 where tdo_codigo = 'FT' and pag_codigo = '01'");
        LineaNotaCxc l = lineaNota("FT", 1, "01", k.aplicado, 600, k.cargo, k.descuento);
        // This is the figure the window shows before anything is stored. It is held against the
        // balance left by the posting further down, so the two calculations cannot drift apart
        // unnoticed.
        l.balanceActual = BalanceActualNotaCxc(tipo(k.tdo), l);
        EXPECT_DOUBLE_EQ(l.balanceActual, k.despues) << "the window's balance after";
        NotaCxcAGrabar d = nota(k.tdo, AplicadoNotaCxc({l}), {l});
        ASSERT_TRUE(GrabarNotaCxc(c(), d, false)) << (*mensajes)->last().toStdString();
        // Reads just the customer's account. The rest of the entry is left out, because the
        // instalment has to follow this one line.
        const double cxc = fila(QString("select sum(tdc_debito) as d from transacciones_cxc_contable"
                                        " where tdo_codigo = '%1' and cxc_codigo = %2 and cat_codigo = '1201'")
                                    .arg(k.tdo)
                                    .arg(d.numero))
                               .dbl("d");
        EXPECT_TRUE(ActualizarTransaccionCxc(c(), k.tdo, d.numero).isEmpty());
        EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), k.despues);
        EXPECT_NEAR(prueba::balanceCxc(c(), "FT", 1, 1) - 600, cxc, 0.001) << "instalment against the ledger";
        EXPECT_TRUE(DesactualizarTransaccionCxc(c(), k.tdo, d.numero));
        EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 600);
    }
}

// A credit note lowers the instalment by what its entry credits the customer's account, which is
// also the balance after its window shows: on a line with a charge, the discount is taken off the
// charge and the instalment loses the applied amount alone. The entry balances and unposting
// brings the instalment back.
TEST_P(NotasCxc, CreditNoteLowersTheInstalmentByWhatItsEntryCredits)
{
    struct Caso {
        const char* nombre;
        double aplicado, cargo, descuento, despues;
    };
    // The last figure is the instalment after posting, from 600.00. A discount alone adds to what
    // is settled: 600 - 103.33 = 496.67. If the line has a charge, the discount stays with the
    // charge even when it is larger: 6.67 against 1.01 still leaves 600 - 333.33 = 266.67.
    const Caso casos[] = {
        {"credit note with a charge and a discount", 100, 10.10, 3.33, 500},
        {"credit note with a discount alone", 100, 0, 3.33, 496.67},
        {"credit note with a charge alone", 100, 10.10, 0, 500},
        {"credit note with a discount above its charge", 333.33, 1.01, 6.67, 266.67},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("update transacciones_cxc set cxc_balance = 600 where tdo_codigo = 'FT' and pag_codigo = '01'");
        LineaNotaCxc l = lineaNota("FT", 1, "01", k.aplicado, 600, k.cargo, k.descuento);
        // Taken before the save, so that the fall in the customer's whole balance can be compared
        // with the entry as well as the fall of the single instalment.
        const double cliente = BalancePendienteCxc(c(), "C1");
        l.balanceActual = BalanceActualNotaCxc(tipo("NC"), l);
        EXPECT_DOUBLE_EQ(l.balanceActual, k.despues) << "the window's balance after";
        NotaCxcAGrabar d = nota("NC", AplicadoNotaCxc({l}), {l});
        ASSERT_TRUE(GrabarNotaCxc(c(), d, false)) << (*mensajes)->last().toStdString();
        const db::Row s = fila(QString("select sum(tdc_debito) as d, sum(tdc_credito) as h,"
                                       " sum(case when cat_codigo = '1201' then tdc_credito else 0 end) as cxc"
                                       " from transacciones_cxc_contable where tdo_codigo = 'NC' and cxc_codigo = %1")
                                   .arg(d.numero));
        EXPECT_NEAR(s.dbl("d"), s.dbl("h"), 0.001) << "the entry balances";
        EXPECT_TRUE(ActualizarTransaccionCxc(c(), "NC", d.numero).isEmpty());
        EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), k.despues);
        EXPECT_NEAR(600 - prueba::balanceCxc(c(), "FT", 1, 1), s.dbl("cxc"), 0.001) << "instalment against the ledger";
        EXPECT_NEAR(cliente - BalancePendienteCxc(c(), "C1"), s.dbl("cxc"), 0.001) << "the customer's balance";
        // Besides checking the way back, this leaves no posted note behind for the next case,
        // which measures the customer's balance again.
        EXPECT_TRUE(DesactualizarTransaccionCxc(c(), "NC", d.numero));
        EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 600);
    }
}

// The form opened from its two menu items: "Devolución de Inicial" with the parameter empty is
// the plain form; with it set, the type is fixed and the caption is the type's description.
TEST_P(NotasCxc, FormOpensFromItsMenuItemsInBothModes)
{
    // The windows have to be registered, and the area and the menu in place, before a menu item
    // can open a form.
    registrarVentanas();
    QMainWindow ventana;
    auto* area = new QMdiArea;
    ventana.setCentralWidget(area);
    ventana.show();
    EstablecerAreaMDI(area);
    ConstruirMenuPrincipal(ventana.menuBar());
    // Triggers the menu action by its object name, lets pending events run so that the window can
    // appear, and looks for the form in the area. It gives null if the action does not exist or no
    // form was opened, so callers assert on it first.
    auto elegir = [&](const char* nombre) -> Tfproregistronotasdebitocredito* {
        QAction* a = ventana.menuBar()->findChild<QAction*>(nombre);
        if (!a) return nullptr;
        a->trigger();
        QApplication::processEvents();
        for (QMdiSubWindow* sub : area->subWindowList())
            if (auto* f = sub->findChild<Tfproregistronotasdebitocredito*>()) return f;
        return nullptr;
    };
    // Closing a window leaves its deletion to a later event. Sending those events now destroys it
    // at once; otherwise the next search could find the old form. A form pointer obtained before
    // this call must not be used after it.
    auto cerrar = [&] {
        area->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    prueba::siFalta(c(), "parametros_fac", {{"cia_codigo", "01"}}, {});
    // With the parameter null there is no type to fix, so the same menu item has to give the plain
    // form with an editable type.
    ejecutar("update parametros_fac set tdo_devolucion_inicial = null, par_fpa_codigo = 'EFE'");
    Tfproregistronotasdebitocredito* p = elegir("mniDevolucindeInicial1");
    ASSERT_NE(p, nullptr) << (*mensajes)->texts().join(" | ").toStdString();
    EXPECT_FALSE(p->modoPreajustado());
    EXPECT_EQ(p->windowTitle(), "Registro de Notas de Debitos y Creditos");
    EXPECT_FALSE(p->edittdo_codigo->isReadOnly());
    cerrar();

    prueba::tipoDocumento(c(), {.tdo = "DI", .tipo = "NC", .debitoCredito = "C"});
    ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S', tdo_descripcion = 'DEVOLUCION DE INICIAL'"
             " where tdo_codigo = 'DI'");
    // Set while no form is open, so that the window opened next finds the type when it starts.
    ejecutar("update parametros_fac set tdo_devolucion_inicial = 'DI'");
    p = elegir("mniDevolucindeInicial1");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->modoPreajustado());
    EXPECT_EQ(p->windowTitle(), "DEVOLUCION DE INICIAL");
    EXPECT_EQ(p->edittdo_codigo->text(), "DI");
    EXPECT_TRUE(p->edittdo_codigo->isReadOnly());
    EXPECT_EQ(p->editdocumento->text(), "DEVOLUCION DE INICIAL");
    // "Limpiar" keeps the preset type.
    p->btnLimpiar->click();
    EXPECT_EQ(p->edittdo_codigo->text(), "DI");
    cerrar();
    // No type code may stay in the global once the window is gone: the plain menu item opened next
    // must not come up in preset mode.
    EXPECT_TRUE(gs_tdo_codigo_doc.isEmpty());

    p = elegir("RegistrodeNotasdeDbitosyCrditos1");
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->modoPreajustado());
    // A typed type survives coming back to the form.
    p->edittdo_codigo->setText("ND");
    p->edittdo_codigoExit();
    // The signal is emitted by hand to stand for coming back to the window. Its handler must not
    // wipe what the user has typed.
    Q_EMIT p->activated();
    EXPECT_EQ(p->edittdo_codigo->text(), "ND");
    EXPECT_EQ(p->editdocumento->text().isEmpty(), false);
    cerrar();
    // The area belongs to the local main window and is destroyed with it, so the global reference
    // to it is dropped first.
    EstablecerAreaMDI(nullptr);
}

TEST_P(NotasCxc, FormHeaderChecks)
{
    Tfproregistronotasdebitocredito p;
    p.show();
    // A type of another kind is warned about and stays.
    p.edittdo_codigo->setText("FT");
    (*mensajes)->clear();
    // Setting a text from code does not count as leaving the field, so the tests call the exit
    // handlers themselves.
    p.edittdo_codigoExit();
    EXPECT_EQ((*mensajes)->last(), "Tipo de Documento no valido.");
    EXPECT_EQ(p.edittdo_codigo->text(), "FT");
    p.edittdo_codigo->setText("XX");
    // guarded gives false when the handler breaks off. FT above was merely warned about and
    // stayed, while a code that does not exist stops the handler.
    EXPECT_FALSE(ui::guarded([&] { p.edittdo_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), "Documento no válido. Por favor verifique.");
    p.edittdo_codigo->setText("NC");
    p.edittdo_codigoExit();
    EXPECT_EQ(p.edittrs->text(), "1");
    EXPECT_TRUE(p.editcxc_fecha->isReadOnly());

    // A pending receipt of the customer stops a new note, not the note whose number is shown.
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 5, .lineas = {{.pag = "01", .monto = 10}}});
    p.editclt_codigo->setText("C1");
    EXPECT_FALSE(ui::guarded([&] { p.editclt_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), "STOP!!! Este cliente tiene transacciones pendientes en esta localidad.");
    p.editcxc_codigo->setText("5");
    // With a number in the field the note counts as an existing one, so the pending receipt no
    // longer stops it and the customer's name and collector are filled in.
    EXPECT_TRUE(ui::guarded([&] { p.editclt_codigoExit(); }));
    EXPECT_EQ(p.editclt_nombre->text(), "JUAN PEREZ");
    EXPECT_EQ(p.editcob_codigo->text(), "CO");
    EXPECT_FALSE(p.btnNotas->isEnabled());

    // A closed desk: refused for a new note, accepted on a loaded one.
    p.editcaj_codigo->setText("02");
    // Number 5 is still in the field, so the closed desk is accepted. Clearing the number makes
    // the same desk a new note's desk, and it is refused.
    EXPECT_TRUE(ui::guarded([&] { p.editcaj_codigoExit(); }));
    p.editcxc_codigo->clear();
    EXPECT_FALSE(ui::guarded([&] { p.editcaj_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), "Esta caja no esta abierta.");
    p.editcaj_codigo->setText("99");
    EXPECT_FALSE(ui::guarded([&] { p.editcaj_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), "Caja no encontrada.");
    p.close();
}

TEST_P(NotasCxc, FormLoadsSavesAndLocksNotes)
{
    // Four digits make the grid show the thousands separator, which is checked below as
    // "1,000.00". Instalments 03 and 04 are added afterwards and keep their 100.00.
    ejecutar("update transacciones_cxc set cxc_balance = 1000 where tdo_codigo = 'FT'");
    for (int i = 3; i <= 4; ++i)
        prueba::cuota(c(), {.item = i, .pag = QString("0%1").arg(i), .balance = 100, .vence = QDate(2026, 7 + i, 1)});
    NotaCxcAGrabar d = nota("NC", 30, {lineaNota("FT", 1, "01", 10, 1000), lineaNota("FT", 1, "02", 10, 1000),
                                       lineaNota("FT", 1, "03", 10, 100)});
    ASSERT_TRUE(GrabarNotaCxc(c(), d, false));
    // ANA may neither change a printed note nor reprint one. The last case of the table below
    // depends on it.
    prueba::insertarFila(c(), "usuarios", {{"usr_codigo", "ANA"}, {"usr_nombre", "ANA CAJERA"},
                                           {"usr_modificar_imprimir", "N"}, {"usr_reimprimir_cxc", "N"}});
    Tfproregistronotasdebitocredito p;
    p.show();
    Q_EMIT p.activated();
    p.edittdo_codigo->setText("NC");
    p.edittdo_codigoExit();
    p.editcxc_codigo->setText(QString::number(d.numero));
    p.editcxc_codigoExit();
    // Three stored lines and one blank row at the end for further entry.
    EXPECT_EQ(p.sgDetalle->rowCount(), 4);
    EXPECT_EQ(p.sgDetalle->cells(Tfproregistronotasdebitocredito::cPagare, 2), "03");
    EXPECT_TRUE(p.sgDetalle->cells(0, 3).isEmpty());
    // The note being edited already applies 10.00 to this instalment. Its own line is not
    // subtracted from what is pending, or saving the note again would find less room than it had.
    EXPECT_EQ(p.sgDetalle->cells(Tfproregistronotasdebitocredito::cPendiente, 0), "1,000.00");
    EXPECT_EQ(p.editNetoAplicar->text(), "30.00");
    EXPECT_EQ(p.editaplicado->text(), "30.00");
    EXPECT_EQ(p.editven_codigo->text(), "VE");
    EXPECT_EQ(p.detalleContable->lineas().size(), 2);
    EXPECT_TRUE(p.btnGrabar->isEnabled());

    // Saved again from the form (the pending note's own lines do not take its room).
    (*mensajes)->clear();
    p.btnGrabarClick();
    EXPECT_TRUE((*mensajes)->contains(kNotaCxcTerminada)) << (*mensajes)->texts().join(" | ").toStdString();
    // After a successful save the button is off, so a second click cannot store the same note
    // again.
    EXPECT_FALSE(p.btnGrabar->isEnabled());

    struct Caso {
        const char* nombre;
        const char* sql;
        QString mensaje;
        bool grabar;
    };
    // The four cases differ in whether saving stays possible. A posted note can still be saved
    // while its entry has not been generated, because its accounting lines may be corrected until
    // then. The others are locked, each with its own message.
    const Caso casos[] = {
        {"posted, entry generated", "cxc_estado = 'A', cxc_entrada_generada = 'S'", kTransaccionActualizada, false},
        {"posted, no entry yet", "cxc_estado = 'A', cxc_entrada_generada = 'N'", kTransaccionActualizada, true},
        {"rejected", "cxc_estado = 'R', cxc_entrada_generada = 'N'", kTransaccionRechazada, false},
        {"printed, user without the right", "cxc_estado = 'P', cxc_ind_impresa = 'S'",
         "Usted no tiene acceso a modificar esta transaccion", false},
    };
    for (const Caso& k : casos) {
        // The state changes behind the open form. Calling the exit handler of the number field
        // loads the note again, and the form has to adjust its button.
        ejecutar(QString("update transacciones_cxc set %1 where tdo_codigo = 'NC'").arg(k.sql));
        (*mensajes)->clear();
        p.editcxc_codigoExit();
        EXPECT_EQ((*mensajes)->last(), k.mensaje) << k.nombre;
        EXPECT_EQ(p.btnGrabar->isEnabled(), k.grabar) << k.nombre;
    }
    p.close();
}

TEST_P(NotasCxc, FormDistributesSavesWithNcfPostsAndPrints)
{
    ejecutar("update companias set cia_ncf_tiposecuencia = 'D', cia_ncf_cialoc = 'C' where cia_codigo = '01'");
    ejecutar("update localidades set loc_ind_ncf = 'S', loc_tipo_impresion = 'FISCAL' where cia_codigo = '01'");
    prueba::sinComprobantesIniciales(c());
    prueba::insertarFila(c(), "comprobantes_fiscales",
                         {{"cia_codigo", "01"}, {"ncf_codigo", "B04"}, {"ncf_descripcion", "NOTAS"},
                          {"ncf_ind_credito_fiscal", "N"}, {"ncf_estado", "A"}});
    // With tdo_autorizar at N the save also posts, so after a single click the note has its NCF,
    // is active and has moved the instalments.
    ejecutar("update tipos_documentos set tdo_ind_ncf = 'S', ncf_codigo = 'B04', ncf_secuencia = '00000010',"
             " tdo_autorizar = 'N' where tdo_codigo = 'NC'");
    // SetUp leaves this flag off, and it has to be on before the type is entered for the form to
    // propose the NCF code.
    gb_loc_ind_ncf = true;
    Tfproregistronotasdebitocredito p;
    p.show();
    p.edittdo_codigo->setText("NC");
    p.edittdo_codigoExit();
    EXPECT_EQ(p.editncf_codigo->text(), "B04");
    p.editclt_codigo->setText("C1");
    p.editclt_codigoExit();
    p.editven_codigo->setText("VE");
    p.editven_codigoExit();
    p.editNetoAplicar->setText("1000");
    (*mensajes)->answer(true);
    // Leaving the net offers the automatic distribution, and the answer prepared above accepts it.
    // The 1,000.00 settles the 600.00 of 01 and puts 400.00 on 02, which keeps 300.00.
    p.editNetoAplicarExit();
    EXPECT_EQ(p.sgDetalle->cells(Tfproregistronotasdebitocredito::cAplicado, 1), "400.00");
    EXPECT_EQ(p.sgDetalle->cells(Tfproregistronotasdebitocredito::cBalance, 1), "300.00");
    EXPECT_EQ(p.editaplicado->text(), "1,000.00");
    EXPECT_EQ(p.editpendienteaplicar->text(), "0.00");
    (*mensajes)->clear();
    // A second distribution with lines in the grid gives the message and leaves them alone instead
    // of writing over them.
    p.distribuirpago(1000);
    EXPECT_EQ((*mensajes)->last(), kNotaCxcDetalleNoVacio);
    EXPECT_FALSE(p.hayDuplicado());

    (*mensajes)->clear();
    p.btnGrabarClick();
    EXPECT_TRUE((*mensajes)->contains(kNotaCxcTerminada)) << (*mensajes)->texts().join(" | ").toStdString();
    // The field held the code B04 and now shows the number drawn by the save, so the user sees
    // what the printed note will carry.
    EXPECT_EQ(p.editncf_codigo->text(), "B0400000011");
    EXPECT_EQ(p.detalleContable->lineas().size(), 2);
    EXPECT_EQ(fila("select cxc_estado from transacciones_cxc where tdo_codigo = 'NC'").str("cxc_estado").trimmed(), "A");
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 2), 300);

    QStringList textos;
    // The presenter below holds this variable by reference, so changing it later turns the same
    // form's preview into a print without setting the presenter again.
    report::Device dispositivo = report::Device::Screen;
    // Takes the place of the preview window: the report is generated and its texts are gathered
    // page by page for the checks. Generating it also matters in itself, because that is where a
    // printer output leaves its mark on the note.
    p.presentar = [&](report::Report& r) {
        const report::Document doc = r.generate(dispositivo);
        for (int i = 0; i < doc.pageCount(); ++i) textos << doc.texts(i);
    };
    p.btnImprimirClick();
    const QString todo = textos.join(" | ");
    for (const QString& t : {QString("NCF: B0400000011"), QString("Balance Pendiente:"), QString("Cajero(a)"),
                             QString("400.00"), QString("01/07/2026")})
        EXPECT_TRUE(todo.contains(t)) << t.toStdString() << " in " << todo.toStdString();
    EXPECT_FALSE(todo.contains("Reimpresion"));
    // A preview marks nothing; a printer does.
    EXPECT_EQ(fila("select cxc_ind_impresa from transacciones_cxc where tdo_codigo = 'NC'").str("cxc_ind_impresa").trimmed(), "N");
    // The same click with a printer as the target must set the printed flag, on which the reprint
    // rules below depend.
    dispositivo = report::Device::Printer;
    p.btnImprimirClick();
    EXPECT_EQ(fila("select cxc_ind_impresa from transacciones_cxc where tdo_codigo = 'NC'").str("cxc_ind_impresa").trimmed(), "S");

    // Printed before: the reprint waits for an approval, which serves once.
    textos.clear();
    // The note is now marked as printed, so nothing is presented and the request panel appears in
    // its place.
    p.btnImprimirClick();
    EXPECT_TRUE(textos.isEmpty());
    EXPECT_TRUE(p.FrameSolicitudReImpresion1->isVisible());
    // An approval that is granted and not yet used. The next print consumes it, so the click after
    // that has to come back with no text again.
    prueba::insertarFila(c(), "autorizacion_reimpresion",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "NC"},
                          {"numero_transaccion", p.editcxc_codigo->text().toLongLong()}, {"solicitado_por", "ANA"},
                          {"indicador_autorizada", "S"}, {"indicador_impresa", "N"}});
    p.btnImprimirClick();
    EXPECT_TRUE(textos.join(" | ").contains("ReImpresa por: ANA")) << textos.join(" | ").toStdString();
    textos.clear();
    p.btnImprimirClick();
    EXPECT_TRUE(textos.isEmpty());
    EXPECT_EQ(gs_usr_codigo, "ANA");
    p.close();
}

TEST_P(NotasCxc, PrintingRules)
{
    // SetUp has this at N. With S a note can be printed only after it was posted, and the form
    // offers to ask for approval instead.
    ejecutar("update tipos_documentos set tdo_autorizar_imprimir = 'S' where tdo_codigo = 'NC'");
    NotaCxcAGrabar d = nota("NC", 100, {lineaNota("FT", 1, "01", 100, 600)});
    ASSERT_TRUE(GrabarNotaCxc(c(), d, false));
    Tfproregistronotasdebitocredito p;
    p.show();
    // Counting is enough here: the test asks whether a print takes place, not what is on it.
    int impresos = 0;
    p.presentar = [&](report::Report&) { ++impresos; };
    p.edittdo_codigo->setText("NC");
    p.edittdo_codigoExit();
    p.editcxc_codigo->setText(QString::number(d.numero));
    p.editcxc_codigoExit();
    (*mensajes)->clear();
    (*mensajes)->answer(true);
    // The answer prepared above accepts sending the request. Nothing is printed, and the request
    // is left in the process log with the notification flag on.
    p.btnImprimirClick();
    EXPECT_EQ(impresos, 0);
    EXPECT_TRUE((*mensajes)->contains("STOP!!! Antes de imprimir, debe actualizar esta transacción."));
    EXPECT_EQ((*mensajes)->last(), "Solicitud enviada correctamente.");
    const db::Row log = fila("select * from proceso_ejecutado where proceso = 'solicitudautorizacion'");
    EXPECT_EQ(log.str("enviar_notificacion"), "S");
    EXPECT_TRUE(log.str("comentario").startsWith("Enviada por [ANA]."));
    // The amount in the company's currency, whatever it is called.
    EXPECT_TRUE(log.str("comentario").contains("\r\rMonto: RD$100.00\r\r"))
        << log.str("comentario").toStdString();
    // Posted, it prints.
    ejecutar("update transacciones_cxc set cxc_estado = 'A' where tdo_codigo = 'NC'");
    // The form was not loaded again after the update, so the print has to look at the stored state
    // and not at the one it loaded.
    p.btnImprimirClick();
    EXPECT_EQ(impresos, 1);

    // The customer's pending balance: small remainders print as 0.
    ejecutar("update transacciones_cxc set cxc_balance = 0 where tdo_codigo = 'FT'");
    // Below 500.00 the balance prints as 0, and from 500.00 on as it stands. The advance still has
    // its 215.40 open and is not taken off the figure.
    ejecutar("update transacciones_cxc set cxc_balance = 499.99 where tdo_codigo = 'FT' and pag_codigo = '01'");
    EXPECT_DOUBLE_EQ(BalancePendienteNotaCxc(c(), "C1"), 0);
    ejecutar("update transacciones_cxc set cxc_balance = 500 where tdo_codigo = 'FT' and pag_codigo = '01'");
    EXPECT_DOUBLE_EQ(BalancePendienteNotaCxc(c(), "C1"), 500);
    prueba::documentoCxc(c(), {.tdo = "ND", .cxc = 8, .lineas = {{.pag = "01", .monto = 40}}});
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 9, .lineas = {{.pag = "01", .monto = 20, .descuento = 5}}});
    // Pending documents count as well: 500 + 40 of the debit note - 20 of the receipt - 5 of its
    // discount = 515.
    EXPECT_DOUBLE_EQ(BalancePendienteNotaCxc(c(), "C1"), 515);

    // Paper by the note's own type.
    for (const auto& [formato, alto] : {std::pair<const char*, double>{"M", 139.7}, {"C", 279.4}, {"P", 279.4}}) {
        // The format belongs to the type, so the note is read again after each change. M gives a
        // page half as high as C and P.
        ejecutar(QString("update tipos_documentos set tdo_formato_impresion = '%1' where tdo_codigo = 'NC'").arg(formato));
        const auto r = CrearReporteNotaCxc(LeerNotaCxcImprimir(c(), "NC", d.numero, true), true, {});
        EXPECT_DOUBLE_EQ(r->page().paperHeight, alto) << formato;
    }
    // With its fiscal number the note carries the company's RNC; without one, none.
    ejecutar("update companias set cia_rnc = '131000771'");
    // Reads the note and builds the report on every call, so the NCF changes made between the
    // calls show up in the text.
    auto textoNota = [&] {
        const report::Document doc =
            CrearReporteNotaCxc(LeerNotaCxcImprimir(c(), "NC", d.numero, true), true, {})
                ->generate(report::Device::Pdf);
        return doc.texts(0).join("|");
    };
    ejecutar("update transacciones_cxc set cxc_ncf = null where tdo_codigo = 'NC'");
    EXPECT_FALSE(textoNota().contains("RNC: 131000771"));
    ejecutar("update transacciones_cxc set cxc_ncf = 'B0400000007' where tdo_codigo = 'NC'");
    EXPECT_TRUE(textoNota().contains("RNC: 131000771")) << textoNota().toStdString();
    p.close();
}

// An income document entered on the form prints the summary; a reprint needs the right or a
// supervisor who has it, and the session user stays.
TEST_P(NotasCxc, SummaryReprintNeedsTheRightOrASupervisor)
{
    // This document has no lines to apply and consists of its net alone. The due date is set to
    // its own date.
    NotaCxcAGrabar d = nota("OI", 80);
    d.vence = d.fecha;
    ASSERT_TRUE(GrabarNotaCxc(c(), d, false)) << (*mensajes)->last().toStdString();
    ejecutar("update transacciones_cxc set cxc_ind_impresa = 'S' where tdo_codigo = 'OI'");
    // Of the three users just SUP may reprint. ANA is the one in session, and OTRO serves to show
    // that a supervisor without the right does not help.
    prueba::insertarFila(c(), "usuarios", {{"usr_codigo", "ANA"}, {"usr_nombre", "ANA CAJERA"},
                                           {"usr_reimprimir_cxc", "N"}});
    prueba::insertarFila(c(), "usuarios", {{"usr_codigo", "SUP"}, {"usr_nombre", "EL SUPERVISOR"},
                                           {"usr_reimprimir_cxc", "S"}});
    prueba::insertarFila(c(), "usuarios", {{"usr_codigo", "OTRO"}, {"usr_nombre", "OTRO"},
                                           {"usr_reimprimir_cxc", "N"}});
    Tfproregistronotasdebitocredito p;
    p.show();
    QStringList textos;
    p.presentar = [&](report::Report& r) {
        const report::Document doc = r.generate(report::Device::Pdf);
        for (int i = 0; i < doc.pageCount(); ++i) textos << doc.texts(i);
    };
    p.edittdo_codigo->setText("OI");
    p.edittdo_codigoExit();
    p.editcxc_codigo->setText(QString::number(d.numero));
    // The supervisor prompt is a shared function that a test can replace. The previous one is kept
    // and put back at the end, because the replacement refers to local variables that are gone
    // once the test returns.
    auto anterior = TFormaDocumento::pedirSupervisor();
    QString quien = "OTRO";
    // Stands for the login window and returns the row of the user named in quien. That name is
    // held by reference, so changing it switches the supervisor for the next click.
    TFormaDocumento::pedirSupervisor() = [&] {
        db::Query q(c());
        q.sql("select * from usuarios where usr_codigo = :u").bind("u", quien).open();
        return q.row();
    };
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), "Este usuario no puede reimprimir documentos.");
    EXPECT_TRUE(textos.isEmpty());
    quien = "SUP";
    // The same click succeeds with SUP. The print names the supervisor who allowed it, while the
    // session user must still be ANA.
    p.btnImprimirClick();
    const QString todo = textos.join(" | ");
    EXPECT_TRUE(todo.contains("ReImpresa por: EL SUPERVISOR")) << todo.toStdString();
    EXPECT_TRUE(todo.contains("Monto: 80.00")) << todo.toStdString();
    EXPECT_EQ(gs_usr_codigo, "ANA");
    TFormaDocumento::pedirSupervisor() = anterior;
    p.close();
}

// A peso credit note on a dollar invoice types its line in dollars: RD$ 100.00 is no part of a
// US$ 100.00 invoice booked at 58.7325 (RD$ 5,873.25) it could take whole, and US$ 1.70 of it
// is worth RD$ 99.85 (US$ 98.30 left is 5,773.40), released from the customer's account (its
// face) and its premium.
TEST_P(NotasCxc, PesoNoteOnADollarInvoiceTakesItAtItsBookedRate)
{
    prueba::insertarFila(c(), "catalogo_cuentas",
                         {{"cia_codigo", "01"}, {"cat_codigo", "1202"}, {"cat_descripcion", "PRIMA"}, {"cat_tipo", "D"}});
    // The premium gets an account of its own, 1202. That way the face value in dollars and the
    // rest of its worth in pesos appear as two lines of the entry.
    ejecutar("update tipos_clientes set cat_codigo_prima = '1202' where tcl_codigo = 'TC'");
    prueba::cuota(c(), {.cxc = 3, .pag = "01", .balance = 100});
    // The helper creates the instalment with a balance of 100, and this turns that figure into
    // dollars at the rate of the booking.
    ejecutar("update transacciones_cxc set mon_codigo = 'US', mon_tasa = 58.7325 where tdo_codigo = 'FT' and cxc_codigo = 3");

    // Both figures read 100, but the line is in dollars and worth 5,873.25 pesos against a net of
    // 100.00.
    NotaCxcAGrabar toda = nota("NC", 100, {lineaNota("FT", 3, "01", 100, 100)});
    // If the save did accept the note, posting it would show the damage in the balance, so the
    // check holds whichever step refuses.
    if (GrabarNotaCxc(c(), toda, false)) ActualizarTransaccionCxc(c(), "NC", toda.numero);
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 3, 1), 100) << "RD$ 100.00 took US$ 100.00 off FT-3";

    NotaCxcAGrabar d = nota("NC", 99.85, {lineaNota("FT", 3, "01", 1.70, 100)});
    ASSERT_TRUE(GrabarNotaCxc(c(), d, false)) << (*mensajes)->last().toStdString();
    // The 99.85 is split into the face of 1.70 on the customer's account and 98.15 on the premium.
    // The note is in pesos at the booked value, so no exchange difference appears.
    EXPECT_EQ(textoContable(LeerContableDocumentoCxc(c(), "NC", d.numero)),
              (QStringList{"4301 99.85 0.00", "1201 0.00 1.70", "1202 0.00 98.15"}));
    EXPECT_EQ(ActualizarTransaccionCxc(c(), "NC", d.numero), QString());
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 3, 1), 98.30);
}

// A note on a document of another currency: each line typed in the document's currency, taken
// into the note's at the rate the document was booked at, the customer's account and its
// premium released at that booking and what is left between them and the note's pesos on the
// exchange difference. Figures: US$ 100.00 booked at 58.7325 is RD$ 5,873.25; US$ 98.30 left
// is 5,773.40 (5,773.4048), so US$ 1.70 releases 99.85; US$ 101.70 is 5,973.10 (5,973.0953),
// so raising it by 1.70 books 99.85 too.
TEST_P(NotasCxc, NoteOnADocumentOfAnotherCurrencyMovesItAtItsBookedRate)
{
    for (const char* cat : {"1202", "4102"})
        prueba::insertarFila(c(), "catalogo_cuentas",
                             {{"cia_codigo", "01"}, {"cat_codigo", cat},
                              {"cat_descripcion", QString("CUENTA %1").arg(cat)}, {"cat_tipo", "D"}});
    ejecutar("update tipos_clientes set cat_codigo_prima = '1202' where tcl_codigo = 'TC'");
    // The exchange difference has its own account, 4102, so that it cannot be confused with the
    // charges on 4101.
    ejecutar("update parametros_con set cat_diferencia_prima = '4102' where cia_codigo = '01'");
    // FT 3: US$ 100.00 booked at 58.7325. FT 4: RD$ 6,000.00.
    prueba::cuota(c(), {.cxc = 3, .pag = "01", .balance = 100});
    ejecutar("update transacciones_cxc set mon_codigo = 'US', mon_tasa = 58.7325 where tdo_codigo = 'FT' and cxc_codigo = 3");
    prueba::cuota(c(), {.cxc = 4, .pag = "01", .balance = 6000});
    ejecutar("update transacciones_cxc set mon_codigo = 'DOP', mon_tasa = 1 where tdo_codigo = 'FT' and cxc_codigo = 4");

    struct Caso {
        const char* nombre;
        const char* tdo;
        QString mon;
        double tasa;
        double neto;
        LineaNotaCxc linea;
        QStringList contables;
        double balance;  // of the row named, after posting
    };
    // Settling the invoice releases 5,873.25 as 100.00 of face and 5,773.25 of premium. Raising it
    // by US$ 1.70 books 1.70 and 98.15. In the third case the debt is in pesos, so it has no
    // premium: the note is worth 16.67 x 60 = 1,000.20, the invoice takes 1,000.00 and the 0.20
    // left goes to the exchange difference.
    const Caso casos[] = {
        {"a peso credit note settling the whole dollar invoice", "NC", "DOP", 1, 5873.25,
         lineaNota("FT", 3, "01", 100, 100), {"4301 5873.25 0.00", "1201 0.00 100.00", "1202 0.00 5773.25"}, 0},
        {"a peso debit note raising it by US$ 1.70", "ND", "DOP", 1, 99.85, lineaNota("FT", 3, "01", 1.70, 100),
         {"1201 1.70 0.00", "1202 98.15 0.00", "4301 0.00 99.85"}, 101.70},
        // RD$ 1,000.00 at 60.0000 is US$ 16.6667: a note of US$ 16.67, worth 1,000.20.
        {"a dollar credit note taking RD$ 1,000.00", "NC", "US", 60, 16.67, lineaNota("FT", 4, "01", 1000, 6000),
         {"4301 1000.20 0.00", "1201 0.00 1000.00", "4102 0.00 0.20"}, 5000},
    };
    for (const Caso& k : casos) {
        // The first case leaves FT 3 at zero, and the second would have nothing to raise from 100
        // without this.
        ejecutar("update transacciones_cxc set cxc_balance = 100 where tdo_codigo = 'FT' and cxc_codigo = 3");
        ejecutar("update transacciones_cxc set cxc_balance = 6000 where tdo_codigo = 'FT' and cxc_codigo = 4");
        NotaCxcAGrabar d = nota(k.tdo, k.neto, {k.linea});
        d.mon = k.mon;
        d.tasa = k.tasa;
        // The variant that gets the connection can look up the currency and rate of the documents
        // and gives the total in the note's currency: 100 on FT 3 counts as 5,873.25. The one with
        // just the lines adds the figures as typed.
        EXPECT_DOUBLE_EQ(AplicadoNotaCxc(c(), d), k.neto) << k.nombre;
        EXPECT_FALSE(VerificarMontosNotaCxc(c(), d)) << k.nombre;
        ASSERT_TRUE(GrabarNotaCxc(c(), d, false)) << k.nombre << (*mensajes)->last().toStdString();
        EXPECT_EQ(textoContable(LeerContableDocumentoCxc(c(), k.tdo, d.numero)), k.contables) << k.nombre;
        // The header keeps the net in the note's own currency, so the dollar note stores 16.67 and
        // not its value in pesos.
        EXPECT_DOUBLE_EQ(fila(QString("select cxc_monto_original from transacciones_cxc where tdo_codigo = '%1'"
                                      " and cxc_codigo = %2").arg(k.tdo).arg(d.numero)).dbl("cxc_monto_original"),
                         k.neto) << k.nombre;
        EXPECT_EQ(ActualizarTransaccionCxc(c(), k.tdo, d.numero), QString()) << k.nombre;
        EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", k.linea.cxc, 1), k.balance) << k.nombre;
    }

    // What the line takes is worth what the net says, or the note is refused; a document of another
    // currency without its rate, a charge or a discount on such a line, and an advance of another
    // currency given back are refused before anything is written.
    prueba::cuota(c(), {.cxc = 6, .pag = "01", .balance = 100});
    ejecutar("update transacciones_cxc set mon_codigo = 'US', mon_tasa = 0 where tdo_codigo = 'FT' and cxc_codigo = 6");
    // The advance becomes a dollar document as well. It serves for the refusal of a peso note that
    // gives it back.
    ejecutar("update transacciones_cxc set mon_codigo = 'US', mon_tasa = 58.7325 where tdo_codigo = 'AF'");
    struct Rechazado {
        const char* nombre;
        double neto;
        LineaNotaCxc linea;
        QString esperado;
    };
    // The first two sit on either side of the right figure. US$ 1.70 is worth 99.85, so a net of
    // 100.00 has 0.15 left over. US$ 1.71 leaves 98.29 x 58.7325 = 5,772.82, so it takes 100.43
    // and goes above a net of 99.85.
    const Rechazado rechazados[] = {
        {"RD$ 100.00 for US$ 1.70", 100, lineaNota("FT", 3, "01", 1.70, 100),
         "Verifique el balance pendiente en el neto a aplicar."},
        {"US$ 1.71 is worth 100.43", 99.85, lineaNota("FT", 3, "01", 1.71, 100), kAplicadoMayorNeto},
        {"no rate", 1, lineaNota("FT", 6, "01", 1, 100), "El documento FT-6 no tiene la tasa a la que se registró."},
        {"a discount", 99.85, lineaNota("FT", 3, "01", 1.70, 100, 0, 0.10),
         "El documento FT-3 está en US: desde una nota en otra moneda se le aplica solo un monto, sin cargo ni descuento."},
        {"an advance", 10, lineaNota("AF", 5, "", 10, 215.40),
         "El documento AF-5 está en US: aplíquelo con una nota en US."},
    };
    const int notas = contar("transacciones_cxc", "tdo_codigo = 'NC'");
    for (const Rechazado& k : rechazados) {
        const NotaCxcAGrabar d = nota("NC", k.neto, {k.linea});
        const auto r = VerificarMontosNotaCxc(c(), d);
        EXPECT_EQ(r ? r->mensaje : QString(), k.esperado) << k.nombre;
    }
    // The save itself must refuse these three too, with the same reason after its heading. They
    // are picked by position, so a case added to the table above has to go at the end.
    for (const Rechazado& k : {rechazados[2], rechazados[3], rechazados[4]}) {
        NotaCxcAGrabar d = nota("NC", k.neto, {k.linea});
        EXPECT_FALSE(GrabarNotaCxc(c(), d, false)) << k.nombre;
        EXPECT_EQ((*mensajes)->last(), kNotaCxcCancelada + k.esperado) << k.nombre;
    }
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'NC'"), notas);

    // The automatic distribution spreads the net as it stands: over the rows of the note's currency.
    QStringList pesos, dolares;
    for (const LineaNotaCxc& l : ListaDistribucionNotaCxc(c(), "C1", "NC", 0, true, "DOP")) pesos << QString::number(l.cxc);
    for (const LineaNotaCxc& l : ListaDistribucionNotaCxc(c(), "C1", "NC", 0, true, "US")) dolares << QString::number(l.cxc);
    // FT 1 appears twice, once per instalment. AF 5 is now in dollars and is still missing from
    // the dollar list, because the credit note's distribution leaves advances out.
    EXPECT_EQ(pesos, (QStringList{"1", "1", "4"}));
    EXPECT_EQ(dolares, (QStringList{"3", "6"}));
}

// The window: its distribution spreads a peso net over the peso rows alone, and a line typed on
// the dollar invoice saves at the invoice's booked rate.
TEST_P(NotasCxc, FormTakesALineOfAnotherCurrencyAtItsBookedRate)
{
    prueba::insertarFila(c(), "catalogo_cuentas",
                         {{"cia_codigo", "01"}, {"cat_codigo", "1202"}, {"cat_descripcion", "PRIMA"}, {"cat_tipo", "D"}});
    ejecutar("update tipos_clientes set cat_codigo_prima = '1202' where tcl_codigo = 'TC'");
    ejecutar("update tipos_documentos set tdo_autorizar = 'N' where tdo_codigo = 'NC'");
    prueba::cuota(c(), {.cxc = 3, .pag = "01", .balance = 100});
    ejecutar("update transacciones_cxc set mon_codigo = 'US', mon_tasa = 58.7325 where tdo_codigo = 'FT' and cxc_codigo = 3");
    using F = Tfproregistronotasdebitocredito;
    // Follows the order in which a user fills the header: type, customer, seller, each with its
    // exit handler, so that the form loads what hangs on each field.
    auto abrir = [](F& p) {
        p.show();
        p.edittdo_codigo->setText("NC");
        p.edittdo_codigoExit();
        p.editclt_codigo->setText("C1");
        p.editclt_codigoExit();
        p.editven_codigo->setText("VE");
        p.editven_codigoExit();
    };
    {
        F p;
        abrir(p);
        // More than the 1,300.00 open in pesos. The 700.00 left over must stay pending and not
        // spill onto the dollar invoice.
        p.editNetoAplicar->setText("2000");
        (*mensajes)->answer(true);
        p.editNetoAplicarExit();
        EXPECT_EQ(p.editaplicado->text(), "1,300.00");
        QStringList numeros;
        for (const LineaNotaCxc& l : p.lineas()) numeros << QString::number(l.cxc) + "/" + l.pag;
        EXPECT_EQ(numeros, (QStringList{"1/01", "1/02"}));
        p.close();
    }
    F p;
    abrir(p);
    p.sgDetalle->setRowCount(2);
    // The values follow the order of the grid's columns, from the type to the balance after:
    // 100.00 pending, 1.70 applied and 98.30 left, in the invoice's dollars. Setting cells from
    // code runs no exit handler, so the save has to judge the line by itself.
    const QStringList celdas{"FT", "3", "01", "01/05/2026", "100.00", "0.00", "0.00", "1.70", "98.30"};
    for (int col = 0; col < celdas.size(); ++col) p.sgDetalle->setCells(col, 0, celdas.at(col));
    // The exit handler of the net is not called this time, so no distribution is offered and the
    // typed line remains.
    p.editNetoAplicar->setText("99.85");
    (*mensajes)->clear();
    p.btnGrabarClick();
    EXPECT_TRUE((*mensajes)->contains(kNotaCxcTerminada)) << (*mensajes)->texts().join(" | ").toStdString();
    const qint64 numero = p.editcxc_codigo->text().toLongLong();
    EXPECT_EQ(textoContable(LeerContableDocumentoCxc(c(), "NC", numero)),
              (QStringList{"4301 99.85 0.00", "1201 0.00 1.70", "1202 0.00 98.15"}));
    // With tdo_autorizar at N the save has already posted the note, so the invoice is down to
    // 98.30 without a separate call.
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 3, 1), 98.30);
    p.close();
}

// Sets the NotasCxc tests running. The two suites at the top use plain TEST, need no database and
// run without it.
QUIMBO_EN_MOTORES(NotasCxc);

}  // namespace
