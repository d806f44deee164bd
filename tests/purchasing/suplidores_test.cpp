/*
 * Drives the supplier and supplier type datasets through append, edit, post and remove, and
 * compares each refusal with the expected message, an empty string meaning that nothing was
 * refused. The fixture sets the company globals and seeds a small chart of accounts; a test then
 * opens one dataset, with the master rules attached, and works on its current record. Results are
 * read back from the tables, so what was stored is checked as well as what the dataset shows. Both
 * kinds of dataset live in the same fixture member, so opening one closes the use of the other.
 */
#include <gtest/gtest.h>

#include "core/context/globals.h"
#include "core/identificacion.h"
#include "core/maestros.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "purchasing/suplidores_reglas.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

using prueba::rechazo;

class Suplidores : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        // The base goes first because the rows below are inserted through its connection.
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo.clear();
        gb_cia_contabilidad = false;
        // One account for each outcome of the payable account check: 2101 is a detail liability,
        // 2100 has the liability class but is not detail, and 1101 is detail but of class 1. 6101
        // serves as the expense account.
        for (const auto& [cat, clase, tipo] :
             QList<std::tuple<QString, QString, QString>>{{"2101", "2", "D"},
                                                          {"2100", "2", "G"},
                                                          {"1101", "1", "D"},
                                                          {"6101", "6", "D"}})
            prueba::insertarFila(c(), "catalogo_cuentas",
                                 {{"cia_codigo", "01"},
                                  {"cat_codigo", cat},
                                  {"cat_descripcion", QString("CUENTA " + cat)},
                                  {"cat_clase", clase},
                                  {"cat_tipo", tipo}});
    }
    void TearDown() override
    {
        // The dataset was built on the fixture's connection, so it is released before the base
        // tears down.
        t.reset();
        gb_cia_contabilidad = false;
        prueba::BaseDatos::TearDown();
    }
    // Gives company 01 a supplier counter whose last number used is ultimo. A test that doesn't
    // call this has no counter, and a new supplier then starts with an empty code that must be
    // typed.
    void contador(qint64 ultimo)
    {
        prueba::insertarFila(c(), "secuencias",
                             {{"cia_codigo", "01"}, {"sec_codigo", "SUP"}, {"sec_ultimo", ultimo}});
    }
    // Opens the suppliers of company 01 with the given rights; the default ones let the tests
    // append and edit. The filter and the rules are in place before the open. Each call replaces
    // the dataset, so a reference returned earlier is no longer valid.
    db::TableDataset& suplidores(DerechosSuplidor derechos = {})
    {
        t = std::make_unique<db::TableDataset>(c(), "suplidores",
                                               QStringList{"cia_codigo", "sup_codigo"});
        t->setFilter("cia_codigo", "01");
        AplicarReglasMaestro(*t);
        AplicarReglasSuplidor(*t, {derechos, {}});
        t->open();
        return *t;
    }
    db::TableDataset& tipos()
    {
        t = std::make_unique<db::TableDataset>(c(), "tipos_suplidores",
                                               QStringList{"cia_codigo", "tsu_codigo"});
        t->setFilter("cia_codigo", "01");
        AplicarReglasMaestro(*t);
        t->open();
        return *t;
    }
    // Reads one column straight from the table, past the dataset. The marker for a missing row
    // keeps it apart from a column that is stored empty. The column name is joined into the SQL
    // because only values can be bound.
    QString columna(const QString& sup, const QString& col)
    {
        db::Query q(c());
        q.sql("select " + col + " from suplidores where cia_codigo = '01' and sup_codigo = :s")
            .bind("s", sup)
            .open();
        return q.isEmpty() ? QString("<ninguno>") : q.str(col).trimmed();
    }
    // Owns the only open dataset; suplidores() and tipos() both overwrite it.
    std::unique_ptr<db::TableDataset> t;
};
QUIMBO_EN_MOTORES(Suplidores);

TEST_P(Suplidores, CountedCodesAreConsecutiveTakenAtSaveAndARefusedSaveTakesNone)
{
    contador(7);
    db::TableDataset& d = suplidores();
    d.append();
    // Defaults of a new supplier, and the next code shown only.
    EXPECT_EQ(d.str("sup_codigo"), "8");
    EXPECT_EQ(d.str("sup_estado"), "A");
    EXPECT_EQ(d.str("sup_transparentar_itbis"), "N");
    EXPECT_EQ(d.str("sup_ind_informal"), "N");
    EXPECT_EQ(d.str("sup_ind_itbis"), "S");
    EXPECT_EQ(d.value("sup_dias_entregar").toInt(), 0);
    // Typed in lower case on purpose: the stored name is expected in capitals.
    d.setValue("sup_nombre", "ferreteria uno");
    // An informal supplier without withholding is refused, and the counter stays.
    d.setValue("sup_ind_informal", "S");
    EXPECT_EQ(rechazo([&] { d.post(); }), kFaltaRetencion);
    EXPECT_EQ(contar("suplidores"), 0);
    // The refused post left the new record in insertion, so it is corrected and posted again
    // without another append.
    d.setValue("sup_retencion", 10.0);
    ASSERT_EQ(rechazo([&] { d.post(); }), QString());
    // Still 8, from a counter at 7: had the refused save taken a number, this would be 9.
    EXPECT_EQ(d.str("sup_codigo"), "8");
    EXPECT_EQ(columna("8", "id"), "8");
    EXPECT_EQ(columna("8", "sup_nombre"), "FERRETERIA UNO");
    EXPECT_EQ(contar("proceso_ejecutado",
                     "proceso = 'creando' and tdo_codigo = 'suplidor' and numero = 8"),
              1);

    d.append();
    d.setValue("sup_nombre", "SEGUNDO");
    ASSERT_EQ(rechazo([&] { d.post(); }), QString());
    EXPECT_EQ(columna("9", "id"), "9");

    // The record just posted is still the current one, so this edits supplier 9.
    d.edit();
    d.setValue("sup_contacto", "PEDRO");
    ASSERT_EQ(rechazo([&] { d.post(); }), QString());
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'editando' and tdo_codigo = 'suplidor'"), 1);
}

TEST_P(Suplidores, TypedCodesMustBeWholeNumbersAndUnique)
{
    db::TableDataset& d = suplidores();
    struct Caso {
        QString codigo;
        QString rechazo;
    };
    // The order matters: the first 125 is saved, and the second is refused because of it. That
    // leaves one row at the end.
    for (const Caso& k : {Caso{"", kCodigoSuplidorNoNumerico}, Caso{"AB1", kCodigoSuplidorNoNumerico},
                          Caso{"125", ""}, Caso{"125", kCodigoExiste}}) {
        SCOPED_TRACE(k.codigo.toStdString());
        d.append();
        EXPECT_EQ(d.str("sup_codigo"), "");
        d.setValue("sup_codigo", k.codigo);
        d.setValue("sup_nombre", "X");
        EXPECT_EQ(rechazo([&] { d.post(); }), k.rechazo);
        // A refused post leaves the record open, and it must be dropped before the next append.
        if (d.isEditing()) d.cancel();
    }
    EXPECT_EQ(columna("125", "id"), "125");
    EXPECT_EQ(contar("suplidores"), 1);
}

TEST_P(Suplidores, RncAndWithholdingAreCheckedAtSave)
{
    db::TableDataset& d = suplidores();
    struct Caso {
        QString rnc;
        QString informal;
        QVariant retencion;
        QString rechazo;
    };
    int n = 0;
    // Without hyphens the first two numbers have 9 and 11 digits and pass, while 123-4567 has 7
    // and is refused. An empty one is accepted. For an informal supplier, a withholding of zero is
    // refused just like a missing one.
    for (const Caso& k : {Caso{"1-01-00001-2", "N", {}, ""},
                          Caso{"001-0000001-1", "N", {}, ""},
                          Caso{"", "N", {}, ""},
                          Caso{"123-4567", "N", {}, kRncNoValido},
                          Caso{"", "S", 0.0, kFaltaRetencion},
                          Caso{"", "S", {}, kFaltaRetencion},
                          Caso{"", "S", 2.0, ""}}) {
        SCOPED_TRACE(QString(k.rnc + "/" + k.informal).toStdString());
        d.append();
        // A fresh code per case keeps the duplicate check from hiding the refusal under test.
        d.setValue("sup_codigo", QString::number(++n));
        d.setValue("sup_rnc", k.rnc);
        d.setValue("sup_ind_informal", k.informal);
        d.setValue("sup_retencion", k.retencion);
        EXPECT_EQ(rechazo([&] { d.post(); }), k.rechazo);
        if (d.isEditing()) d.cancel();
    }
}

TEST_P(Suplidores, EachRightAllowsOnlyItsOwnOperation)
{
    prueba::suplidor(c(), "1", "UNO");
    struct Caso {
        DerechosSuplidor derechos;
        QString crear, modificar, borrar;
    };
    // The case that may delete has to be last, since the others need supplier 1 to try the edit
    // on.
    for (const Caso& k :
         {Caso{{false, false, false}, kNoCreaSuplidor, kNoModificaSuplidor, kNoBorraSuplidor},
          Caso{{true, false, false}, "", kNoModificaSuplidor, kNoBorraSuplidor},
          Caso{{false, true, false}, kNoCreaSuplidor, "", kNoBorraSuplidor},
          Caso{{false, false, true}, kNoCreaSuplidor, kNoModificaSuplidor, ""}}) {
        db::TableDataset& d = suplidores(k.derechos);
        EXPECT_EQ(rechazo([&] { d.append(); }), k.crear);
        // An allowed append is dropped unsaved, so that the edit falls on supplier 1 and no extra
        // row is left for the final count.
        if (d.isEditing()) d.cancel();
        EXPECT_EQ(rechazo([&] { d.edit(); }), k.modificar);
        if (d.isEditing()) d.cancel();
        // The delete is tried last: when allowed the supplier is gone.
        EXPECT_EQ(rechazo([&] { d.remove(); }), k.borrar);
    }
    EXPECT_EQ(contar("suplidores"), 0);

    // The user's columns give the rights; nobody logged in may do everything.
    prueba::insertarFila(c(), "usuarios",
                         {{"usr_codigo", "ANA"},
                          {"usr_estado", "A"},
                          {"usr_crea_suplidor", "S"},
                          {"usr_modifica_suplidor", "N"},
                          {"usr_borra_suplidor", "N"}});
    const DerechosSuplidor ana = LeerDerechosSuplidor(c(), "ANA");
    EXPECT_TRUE(ana.crear);
    EXPECT_FALSE(ana.modificar);
    EXPECT_FALSE(ana.borrar);
    const DerechosSuplidor nadie = LeerDerechosSuplidor(c(), "");
    EXPECT_TRUE(nadie.crear && nadie.modificar && nadie.borrar);
}

TEST_P(Suplidores, TheTypeGivesItsAccountsOnlyWhileEditingAndASupplierInUseStays)
{
    prueba::insertarFila(c(), "tipos_suplidores",
                         {{"cia_codigo", "01"},
                          {"tsu_codigo", "LOC"},
                          {"tsu_descripcion", "LOCALES"},
                          {"cat_codigo", "2101"},
                          {"cat_gasto", "6101"}});
    prueba::suplidor(c(), "1", "UNO");
    db::TableDataset& d = suplidores();
    // While browsing, the description is returned but the accounts of the record stay untouched.
    EXPECT_EQ(AplicarTipoSuplidor(d, "LOC"), "LOCALES");
    EXPECT_EQ(d.str("cat_codigo"), "");
    d.edit();
    EXPECT_EQ(AplicarTipoSuplidor(d, "LOC"), "LOCALES");
    EXPECT_EQ(d.str("cat_codigo"), "2101");
    EXPECT_EQ(d.str("cat_gasto"), "6101");
    d.setValue("tsu_codigo", "LOC");
    ASSERT_EQ(rechazo([&] { d.post(); }), QString());
    // The names are looked up from the codes now in the record: LOC, 2101 and 6101.
    const DescripcionesSuplidor n = LeerDescripcionesSuplidor(c(), d.record());
    EXPECT_EQ(n.tipo, "LOCALES");
    EXPECT_EQ(n.cuentaPasivo, "CUENTA 2101");
    EXPECT_EQ(n.cuentaGasto, "CUENTA 6101");

    // Its purchases keep the supplier, and its suppliers keep the type.
    prueba::documentoInventario(c(), {.tdo = "CO", .encabezado = {{"sup_codigo", "1"}}});
    EXPECT_EQ(rechazo([&] { d.remove(); }), kCodigoEnUso);
    EXPECT_EQ(contar("suplidores"), 1);
    // This replaces the supplier dataset, so d must not be used from here on. The type opened is
    // LOC, which supplier 1 has held since the save above.
    db::TableDataset& ti = tipos();
    EXPECT_EQ(rechazo([&] { ti.remove(); }), kCodigoEnUso);
}

TEST_P(Suplidores, TheTypesPayableAccountIsADetailLiability)
{
    struct Caso {
        QString cuenta;
        bool contabilidad;
        QString rechazo;
    };
    int n = 0;
    // 2100 fails for not being detail, 1101 for its class and 9999 for not existing. An empty
    // account is refused only when the company keeps accounting.
    for (const Caso& k : {Caso{"2101", true, ""}, Caso{"2100", false, kCuentaNoDetalle},
                          Caso{"1101", false, kCuentaNoPasivo}, Caso{"9999", false, kCuentaNoEncontrada},
                          Caso{"", false, ""}, Caso{"", true, kFaltaCuenta}}) {
        SCOPED_TRACE(QString(k.cuenta + (k.contabilidad ? "/contabilidad" : "")).toStdString());
        gb_cia_contabilidad = k.contabilidad;
        db::TableDataset& d = tipos();
        d.append();
        EXPECT_EQ(d.str("tsu_ind_relacionado"), "N");
        EXPECT_EQ(d.str("tsu_estado"), "A");
        d.setValue("tsu_codigo", QString("T" + QString::number(++n)));
        d.setValue("cat_codigo", k.cuenta);
        EXPECT_EQ(rechazo([&] { d.post(); }), k.rechazo);
        if (d.isEditing()) d.cancel();
    }
    // The two saved are T1, with 2101, and T5, with no account and accounting off.
    EXPECT_EQ(contar("tipos_suplidores"), 2);
}

}  // namespace
