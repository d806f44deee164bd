/*
 * Checks the rules that the master-data screens enforce when rows are added, changed, renamed or
 * deleted. A test builds a screen, opens its datasets and works on them directly, without going
 * through the widgets. A refusal arrives as an exception, which a helper turns into text to
 * compare with the expected constant, and the tables are then counted to see what was really
 * stored. Detail datasets follow the current row of their master, so moving the master decides
 * which rows the next steps touch. A refused post leaves its change pending until it is corrected
 * or cancelled.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "core/screens/udefclasesdocumentos.h"
#include "core/screens/udefclasificacioncostosgastos.h"
#include "core/screens/udefcobradores.h"
#include "core/screens/udefcomprobantesfiscales.h"
#include "core/screens/udefconceptosanulacion.h"
#include "core/screens/udefconceptosdebitoscreditos.h"
#include "core/screens/udefcondicionespago.h"
#include "core/screens/udefformaspago.h"
#include "core/screens/udefmonedas.h"
#include "core/screens/udefoficialescobros.h"
#include "core/screens/udefotrassecuencias.h"
#include "core/screens/udefprovinciassectores.h"
#include "core/screens/udefvendedores.h"
#include "core/screens/ugrupovendedores.h"
#include "core/screens/uverificadores.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

class Maestros : public prueba::BaseDatos {
  protected:
    // The refusal a step throws; empty when it went through.
    static QString refusal(const std::function<void()>& paso)
    {
        // Just db::Error and types derived from it are turned into text; anything else escapes and
        // fails the test. An error with an empty text becomes "(silencio)", since an empty result
        // means that the step succeeded.
        try {
            paso();
        } catch (const db::Error& e) {
            return e.text().isEmpty() ? QString("(silencio)") : e.text();
        }
        return {};
    }

    static void llenar(db::TableDataset* t, const QVariantHash& valores)
    {
        // A QVariantHash has no fixed order, so a row given this way must not depend on one column
        // being set before another.
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            t->setValue(it.key(), it.value());
    }
};
QUIMBO_EN_MOTORES(Maestros);

// One row per screen: a valid new row, the column whose absence is refused, and a row of another
// table that puts the code in use (empty when nothing refers to the master).
struct CasoMaestro {
    const char* nombre;
    // Returns a new screen that the caller owns; the loop puts it in a unique_ptr, which destroys
    // it before the next case.
    std::function<TFormaMaestra*()> crear;
    // Must be the table of the screen's first dataset, which the loop takes as the master.
    QString tabla;
    // Has to include the last column of the key, because the loop later looks the row up by that
    // value.
    QVariantHash fila;
    // Cannot be the code column itself: the loop removes this field and then puts a new code in,
    // which would fill the gap again.
    QString requerido;
    QString usoSql;
};

// Takes each master through the same life: a first post, a repeated code, a missing field, and
// then a deletion and a renaming while another table refers to the code.
TEST_P(Maestros, EachMasterRefusesDuplicatesMissingFieldsAndDeletingACodeInUse)
{
    // The cases share one database, so the rows that put codes in use have keys of their own, such
    // as clients C1 to C4. They are inserted by SQL, which bypasses the checks of the screens that
    // own those tables and lets them stay incomplete.
    const QList<CasoMaestro> casos = {
        {"comprobantes",
         [] { return new TFdefComprobantesFiscales; },
         "comprobantes_fiscales",
         {{"ncf_codigo", "B0100000001"}, {"ncf_descripcion", "CREDITO FISCAL"}},
         "ncf_descripcion",
         "insert into clases_documentos (cia_codigo, cld_codigo, ncf_codigo)"
         " values ('01', 'FT', 'B0100000001')"},
        {"clases",
         [] { return new TFdefClasesDocumentos; },
         "clases_documentos",
         {{"cld_codigo", "CL"}, {"cld_descripcion", "FACTURAS"}},
         "cld_descripcion",
         "insert into clases_documentos_localidad (cia_codigo, cld_codigo, loc_codigo, ncf_codigo)"
         " values ('01', 'CL', '01', 'B0100000001')"},
        {"monedas",
         [] { return new TFDefMonedas; },
         "monedas",
         {{"mon_codigo", "EUR"}, {"mon_descripcion", "EURO"}},
         "mon_descripcion",
         "insert into paises (pai_codigo, pai_descripcion, mon_codigo) values ('ES', 'ESPAÑA', "
         "'EUR')"},
        {"grupos",
         [] { return new Tfgrupovendedores; },
         "grupo_vendedor",
         {{"gve_codigo", "G1"}, {"gve_descripcion", "ZONA NORTE"}},
         "gve_descripcion",
         "insert into vendedores (cia_codigo, ven_codigo, ven_nombre, gve_codigo)"
         " values ('01', 'V9', 'ANA', 'G1')"},
        {"vendedores",
         [] { return new TFdefVendedores; },
         "vendedores",
         {{"ven_codigo", "V1"}, {"ven_nombre", "JUAN"}},
         "ven_nombre",
         "insert into clientes (cia_codigo, clt_codigo, ven_codigo) values ('01', 'C1', 'V1')"},
        {"condiciones",
         [] { return new TFdefCondicionesPago; },
         "condiciones_pago",
         {{"cpa_codigo", "30"}, {"cpa_descripcion", "30 DIAS"}, {"cpa_dias", 30}},
         "cpa_descripcion",
         "insert into clientes (cia_codigo, clt_codigo, cpa_codigo) values ('01', 'C2', '30')"},
        {"cobradores",
         [] { return new TFdefCobradores; },
         "cobradores",
         {{"cob_codigo", "K1"}, {"cob_nombre", "PEDRO"}},
         "cob_nombre",
         "insert into clientes (cia_codigo, clt_codigo, cob_codigo) values ('01', 'C3', 'K1')"},
        {"oficiales",
         [] { return new TFdefoficialescobros; },
         "oficial_cobro",
         {{"ofc_codigo", "O1"}, {"ofc_nombre", "LUIS"}},
         "ofc_nombre",
         "insert into cobradores (cia_codigo, cob_codigo, cob_nombre, ofc_codigo)"
         " values ('01', 'K9', 'ROSA', 'O1')"},
        {"formas",
         [] { return new TFdefFormasPago; },
         "formas_pago",
         {{"fpa_codigo", "CK"}, {"fpa_descripcion", "CHEQUE"}, {"mon_codigo", "RD$"}},
         "fpa_descripcion",
         {}},
        {"provincias",
         [] { return new TFDefProvinciasSectores; },
         "provincias_pueblos",
         {{"pro_codigo", "SD"}, {"pro_descripcion", "SANTO DOMINGO"}},
         "pro_descripcion",
         "insert into sectores (cia_codigo, pro_codigo, sec_codigo, sec_descripcion)"
         " values ('01', 'SD', '1', 'NACO')"},
        {"conceptos",
         [] { return new TFdefConceptosDebitosCreditos; },
         "conceptos_debitos_creditos",
         {{"cdc_codigo", "D1"}, {"cdc_descripcion", "AJUSTE"}},
         "cdc_descripcion",
         "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, "
         "cdc_codigo)"
         " values ('01', '01', 'EN', 1, 'D1')"},
        {"clasificacion",
         [] { return new TFdefClasificacionCostosGastos; },
         "clasificacion_costos_gastos",
         {{"ccg_codigo", "CG"}, {"ccg_descripcion", "GASTOS"}},
         "ccg_descripcion",
         "insert into tipos_documentos (cia_codigo, tdo_codigo, ccg_codigo)"
         " values ('01', 'ZZ', 'CG')"},
        {"anulacion",
         [] { return new Tfdefconceptosanulacion; },
         "concepto_anulacion",
         {{"can_codigo", "A1"}, {"can_descripcion", "ERROR DE DIGITACION"}},
         "can_descripcion",
         {}},
        {"verificadores",
         [] { return new TFVerificadores; },
         "verificador_cliente",
         {{"ver_codigo", "R1"}, {"ver_nombre", "MARTA"}},
         "ver_nombre",
         "insert into clientes (cia_codigo, clt_codigo, ver_codigo) values ('01', 'C4', 'R1')"},
    };

    for (const CasoMaestro& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        std::unique_ptr<TFormaMaestra> pantalla(caso.crear());
        ASSERT_TRUE(pantalla->openDatasets());
        // The datasets belong to the screen, so this pointer is valid just as long as pantalla
        // lives.
        db::TableDataset* t = pantalla->datasets().first();
        ASSERT_EQ(t->table(), caso.tabla);
        // Some tables already have rows in a new database, so the counts are compared with this
        // starting figure.
        const qint64 antes = contar(caso.tabla);

        t->append();
        llenar(t, caso.fila);
        ASSERT_EQ(refusal([&] { t->post(); }), QString());
        ASSERT_EQ(contar(caso.tabla), antes + 1);

        // The same code again.
        t->append();
        llenar(t, caso.fila);
        // The very same row is posted again, so the code alone must be enough for the refusal. The
        // cancel that follows drops the pending row before the next append.
        EXPECT_EQ(refusal([&] { t->post(); }), kCodigoExiste);
        t->cancel();

        // A required field left empty.
        QVariantHash sinCampo = caso.fila;
        // Takes the required field out and replaces the code with one not used before, so that the
        // refusal can come from the empty field and not from a duplicate.
        sinCampo.remove(caso.requerido);
        sinCampo.insert(t->key().last(), "ZZ9");
        t->append();
        llenar(t, sinCampo);
        EXPECT_TRUE(refusal([&] { t->post(); }).contains("debe tener un valor"));
        t->cancel();
        // One more than at the start: of the three posts, just the first was stored.
        EXPECT_EQ(contar(caso.tabla), antes + 1);

        // With nothing referring to the master, the in-use checks below do not apply.
        if (caso.usoSql.isEmpty()) continue;
        ejecutar(caso.usoSql);
        // The last key column is the code the user types; a column such as the company may come
        // before it in the key.
        const QString clave = caso.fila.value(t->key().last()).toString();
        // The cancelled inserts may have left the cursor elsewhere, and deleting the wrong row
        // would not be refused, so the row is searched for by its code.
        for (int i = 0; i < t->count(); ++i)
            if (t->valueAt(i, t->key().last()).toString() == clave) t->moveTo(i);
        EXPECT_EQ(refusal([&] { t->remove(); }), kCodigoEnUso);
        EXPECT_EQ(contar(caso.tabla), antes + 1);
        // Renaming it would orphan the rows that use it.
        t->setValue(t->key().last(), "NUEVO");
        // Changing the code is refused with a message of its own, different from the one for
        // deleting.
        EXPECT_EQ(refusal([&] { t->post(); }), kCodigoEnUsoCambio);
        t->cancel();
    }
}

// A receipt type is free to change while its state is the initial "A". Once it is marked "I", both
// editing and deleting are refused with the same message.
TEST_P(Maestros, FiscalReceiptTypeStartsUnusedAndOnceUsedCannotBeChangedOrDeleted)
{
    // The screens list only the rows this test makes.
    prueba::sinComprobantesIniciales(c());
    TFdefComprobantesFiscales pantalla;
    ASSERT_TRUE(pantalla.openDatasets());
    db::TableDataset* t = pantalla.qryComprobantes;
    // The defaults are checked before anything is typed: a sequence of eight zeros, no fiscal
    // credit, active, and the company in use.
    t->append();
    EXPECT_EQ(t->str("ncf_secuencia"), "00000000");
    EXPECT_EQ(t->str("ncf_ind_credito_fiscal"), "N");
    EXPECT_EQ(t->str("ncf_estado"), "A");
    EXPECT_EQ(t->str("cia_codigo"), "01");
    // setText takes the value as typed text, so the lower-case b is stored as B.
    t->setText("ncf_codigo", "b0100000001");
    t->setValue("ncf_descripcion", "CREDITO FISCAL");
    t->post();
    EXPECT_EQ(t->str("ncf_codigo"), "B0100000001");

    // Marks the row as used directly in the table, as if numbers had been issued elsewhere.
    // Without the refresh the dataset would still hold the old state and allow the change.
    ejecutar("update comprobantes_fiscales set ncf_estado = 'I', ncf_secuencia = '00000010'");
    t->refresh();
    // The refusal comes with the first change and not at the post, so the dataset never enters
    // edit and there is nothing to cancel.
    EXPECT_EQ(refusal([&] { t->setValue("ncf_descripcion", "OTRA"); }), kNcfIniciado);
    EXPECT_FALSE(t->isEditing());
    EXPECT_EQ(refusal([&] { t->remove(); }), kNcfIniciado);
    EXPECT_EQ(contar("comprobantes_fiscales", "ncf_descripcion = 'CREDITO FISCAL'"), 1);
}

// Compares an unused class, FT, with one that has issued numbers, NC, and then repeats the checks
// on the counters by location. What is locked is the prefix and the deletion, not the whole row.
TEST_P(Maestros, ACounterThatIssuedNumbersKeepsItsFiscalPrefix)
{
    // The screens list only the rows this test makes.
    prueba::sinComprobantesIniciales(c());
    ejecutar(
        "insert into clases_documentos (cia_codigo, cld_codigo, cld_descripcion, ncf_codigo,"
        " ncf_secuencia, cld_estado) values ('01', 'FT', 'FACTURAS', 'B0100000001',"
        " '00000000', 'A')");
    ejecutar(
        "insert into clases_documentos (cia_codigo, cld_codigo, cld_descripcion, ncf_codigo,"
        " ncf_secuencia, cld_estado) values ('01', 'NC', 'NOTAS', 'B0400000001',"
        " '00000007', 'I')");
    // NC gets its counter at location 01 and FT at 02, so the location code shows which class the
    // detail rows belong to.
    ejecutar(
        "insert into clases_documentos_localidad (cia_codigo, cld_codigo, loc_codigo,"
        " ncf_codigo, ncf_secuencia, ncf_secuencia_final, cdl_estado)"
        " values ('01', 'NC', '01', 'B0400000001', '00000003', 500, 'I')");
    ejecutar(
        "insert into clases_documentos_localidad (cia_codigo, cld_codigo, loc_codigo,"
        " ncf_codigo, ncf_secuencia_final) values ('01', 'FT', '02', 'B0100000001', 100)");

    TFdefClasesDocumentos pantalla;
    ASSERT_TRUE(pantalla.openDatasets());
    db::TableDataset* clases = pantalla.qryClases;
    db::TableDataset* locales = pantalla.qryClasesLocalidad;
    ASSERT_EQ(clases->count(), 2);

    // FT is first (by code): unused, its prefix may change.
    ASSERT_EQ(clases->str("cld_codigo"), "FT");
    // Opening the screen has already placed the detail on the first class: one counter, the one of
    // FT.
    ASSERT_EQ(locales->count(), 1);
    EXPECT_EQ(locales->str("loc_codigo"), "02");
    clases->setValue("ncf_codigo", "B0200000001");
    EXPECT_EQ(refusal([&] { clases->post(); }), QString());

    // NC has issued numbers: the prefix stays, the sequence and names may be corrected.
    clases->moveTo(1);
    ASSERT_EQ(clases->str("cld_codigo"), "NC");
    ASSERT_EQ(locales->count(), 1);
    EXPECT_EQ(locales->str("loc_codigo"), "01");
    clases->setValue("ncf_codigo", "B0200000001");
    EXPECT_EQ(refusal([&] { clases->post(); }), kSecuenciaNcfIniciada);
    // Drops the refused prefix; if it stayed pending, the next post would carry it along and be
    // refused again.
    clases->cancel();
    EXPECT_EQ(contar("clases_documentos", "cld_codigo = 'NC' and ncf_codigo = 'B0400000001'"), 1);
    // The same row accepts a new sequence and description, which shows that the earlier refusal
    // was about the prefix alone.
    clases->setValue("ncf_secuencia", "00000009");
    clases->setValue("cld_descripcion", "NOTAS DE CREDITO");
    EXPECT_EQ(refusal([&] { clases->post(); }), QString());
    EXPECT_EQ(refusal([&] { clases->remove(); }), kSecuenciaNcfIniciadaBorrar);

    // The same holds for a location counter, whose fiscal type is part of its key.
    locales->setValue("ncf_codigo", "B0200000001");
    EXPECT_EQ(refusal([&] { locales->post(); }), kSecuenciaNcfIniciada);
    locales->cancel();
    locales->setValue("ncf_secuencia_final", 900);
    EXPECT_EQ(refusal([&] { locales->post(); }), QString());
    // Deleting an issued location counter is refused even though its final number could be changed
    // just before.
    EXPECT_EQ(refusal([&] { locales->remove(); }), kSecuenciaNcfIniciadaBorrar);
    EXPECT_EQ(contar("clases_documentos_localidad", "ncf_secuencia_final = 900"), 1);

    // New location counters take the selected class and start at zero.
    locales->append();
    EXPECT_EQ(locales->str("cld_codigo"), "NC");
    EXPECT_EQ(locales->integer("ncf_secuencia_final"), 0);
    locales->cancel();
    // Adding a counter for the selected class must leave this global empty; the class code reaches
    // the new row without it.
    EXPECT_TRUE(gs_cld_codigo.isEmpty());
}

// The lock depends on the state column and not on the sequence. Six classes, each with one
// location counter, combine states and sequences so that the two cannot be confused.
TEST_P(Maestros, OnlyACounterMarkedIssuedIsLockedNotOneGivenItsStartByHand)
{
    // The screens list only the rows this test makes.
    prueba::sinComprobantesIniciales(c());
    // The starting number the authority granted is typed by hand: it issues nothing.
    struct Caso {
        const char* cld;
        // A QVariant, because one case needs a real null and not an empty text.
        QVariant estado;  // cld_estado and cdl_estado
        const char* secuencia;
        bool bloqueado;
    };
    // C2 has reached 150 and is free, while C6 is at zero and locked by a lower-case "i". A null
    // and an empty state, C3 and C4, count as not issued.
    const Caso casos[] = {
        {"C1", "A", "00000000", false},
        {"C2", "A", "00000150", false},
        {"C3", QVariant(QMetaType(QMetaType::QString)), "00000150", false},
        {"C4", "", "00000150", false},
        {"C5", "I", "00000007", true},
        {"C6", "i", "00000000", true},
    };
    for (const Caso& k : casos) {
        ejecutar(
            "insert into clases_documentos (cia_codigo, cld_codigo, cld_descripcion, ncf_codigo,"
            " ncf_secuencia, cld_estado) values ('01', :cld, 'CLASE', 'B0100000001', :sec, :est)",
            {{"cld", k.cld}, {"sec", k.secuencia}, {"est", k.estado}});
        ejecutar(
            "insert into clases_documentos_localidad (cia_codigo, cld_codigo, loc_codigo,"
            " ncf_codigo, ncf_secuencia, ncf_secuencia_final, cdl_estado)"
            " values ('01', :cld, '01', 'B0100000001', :sec, 500, :est)",
            {{"cld", k.cld}, {"sec", k.secuencia}, {"est", k.estado}});
    }

    TFdefClasesDocumentos pantalla;
    ASSERT_TRUE(pantalla.openDatasets());
    db::TableDataset* clases = pantalla.qryClases;
    db::TableDataset* locales = pantalla.qryClasesLocalidad;
    // The rows are expected in order of code, so the index in the array is also the row in the
    // dataset; the code is checked again inside the loop.
    ASSERT_EQ(clases->count(), static_cast<int>(std::size(casos)));
    for (int i = 0; i < static_cast<int>(std::size(casos)); ++i) {
        const Caso& k = casos[i];
        SCOPED_TRACE(k.cld);
        clases->moveTo(i);
        ASSERT_EQ(clases->str("cld_codigo"), k.cld);
        ASSERT_EQ(locales->count(), 1);
        // An empty text stands for no refusal, so the same comparisons serve for free and locked
        // rows.
        const QString cambio = k.bloqueado ? kSecuenciaNcfIniciada : QString();
        const QString borrado = k.bloqueado ? kSecuenciaNcfIniciadaBorrar : QString();

        // The sequence and the final number may always be corrected.
        locales->setValue("ncf_secuencia_final", 900);
        EXPECT_EQ(refusal([&] { locales->post(); }), QString());
        locales->setValue("ncf_codigo", "B0200000001");
        EXPECT_EQ(refusal([&] { locales->post(); }), cambio);
        // For a free counter the post went through and nothing is pending; for a locked one the
        // refused change has to be dropped before the deletion is tried.
        if (locales->isEditing()) locales->cancel();
        // Goes through for the free counters, so the detail of C1 to C4 is empty from here on.
        EXPECT_EQ(refusal([&] { locales->remove(); }), borrado);

        clases->setValue("ncf_secuencia", "00000300");
        // The sequence is posted apart from the prefix, so that it is stored for locked classes
        // too.
        EXPECT_EQ(refusal([&] { clases->post(); }), QString());
        clases->setValue("ncf_codigo", "B0200000001");
        EXPECT_EQ(refusal([&] { clases->post(); }), cambio);
        if (clases->isEditing()) clases->cancel();
    }
    // Six location counters less the four deleted leave those of C5 and C6. The new prefix reached
    // the four free classes, C1 to C4, and the new sequence all six.
    EXPECT_EQ(contar("clases_documentos_localidad"), 2);
    EXPECT_EQ(contar("clases_documentos", "ncf_codigo = 'B0200000001'"), 4);
    EXPECT_EQ(contar("clases_documentos", "ncf_secuencia = '00000300'"), 6);

    // A class given its start by hand goes; an issued one stays.
    clases->moveTo(1);
    // Row 1 is C2. With it gone the rows are C1, C3, C4, C5 and C6, which is why C5 is found at
    // row 3 below.
    EXPECT_EQ(refusal([&] { clases->remove(); }), QString());
    clases->moveTo(3);
    ASSERT_EQ(clases->str("cld_codigo"), "C5");
    EXPECT_EQ(refusal([&] { clases->remove(); }), kSecuenciaNcfIniciadaBorrar);
}

// A rate is identified by its currency, its base currency and its date. The test covers the order
// of the list, the refusal of duplicates and what happens to rates when a currency is deleted.
TEST_P(Maestros, RatesFollowTheirCurrencyAndOnePerPairAndDate)
{
    ejecutar("insert into monedas (mon_codigo, mon_descripcion) values ('USD', 'DOLAR')");
    const QDate dia(2024, 1, 15);
    // Inserted out of order on purpose of the check below: the list must show EUR on the 15th, RD$
    // on the 15th and RD$ on the 16th.
    for (const auto& [base, fecha] :
         QList<QPair<QString, QDate>>{{"RD$", dia.addDays(1)}, {"EUR", dia}, {"RD$", dia}}) {
        ejecutar(
            "insert into monedas_conversion (mon_codigo, mon_codigo_base, fecha, mon_tasa)"
            " values ('USD', :base, :fecha, 58.5)",
            {{"base", base}, {"fecha", fecha}});
    }
    // A rate with USD as its base and not as its own currency. It must not appear among the rates
    // of USD, and later it is what prevents deleting USD.
    ejecutar(
        "insert into monedas_conversion (mon_codigo, mon_codigo_base, fecha, mon_tasa)"
        " values ('RD$', 'USD', :fecha, 0.017)",
        {{"fecha", dia}});

    TFDefMonedas pantalla;
    ASSERT_TRUE(pantalla.openDatasets());
    db::TableDataset* monedas = pantalla.qryMonedas;
    db::TableDataset* tasas = pantalla.qryMonedasConversion;
    for (int i = 0; i < monedas->count(); ++i)
        if (monedas->valueAt(i, "mon_codigo").toString() == "USD") monedas->moveTo(i);
    // Three and not four: the peso rate belongs to RD$.
    ASSERT_EQ(tasas->count(), 3);
    EXPECT_EQ(tasas->valueAt(0, "mon_codigo_base").toString(), "EUR");
    EXPECT_EQ(tasas->date("fecha"), dia);
    tasas->moveTo(1);
    EXPECT_EQ(tasas->date("fecha"), dia);
    tasas->moveTo(2);
    EXPECT_EQ(tasas->date("fecha"), dia.addDays(1));

    tasas->append();
    // The new rate takes its currency from the selected master row, so just the base, the date and
    // the rate are entered.
    EXPECT_EQ(tasas->str("mon_codigo"), "USD");
    // Typed dates are read as day, month and year. With "rd$" stored in upper case, this repeats
    // the rate of RD$ on the 15th.
    tasas->setText("fecha", "15/01/2024");
    tasas->setText("mon_codigo_base", "rd$");
    tasas->setText("mon_tasa", "60");
    EXPECT_EQ(refusal([&] { tasas->post(); }), kTasaExiste);
    tasas->setText("fecha", "16/01/2024");
    // The 16th is taken as well, and the 17th is free. The same pending row is corrected and
    // posted again without a cancel in between.
    EXPECT_EQ(refusal([&] { tasas->post(); }), kTasaExiste);
    tasas->setText("fecha", "17/01/2024");
    EXPECT_EQ(refusal([&] { tasas->post(); }), QString());
    // A rate's own value changes without touching its key.
    tasas->setText("mon_tasa", "61.25");
    // The duplicate check must not find the row being edited and take it for another one.
    EXPECT_EQ(refusal([&] { tasas->post(); }), QString());

    // USD is the base of a peso rate, so it stays; EUR only has rates of its own, which go with it.
    EXPECT_EQ(refusal([&] { monedas->remove(); }), kCodigoEnUso);
    ejecutar("insert into monedas (mon_codigo, mon_descripcion) values ('JPY', 'YEN')");
    ejecutar(
        "insert into monedas_conversion (mon_codigo, mon_codigo_base, fecha, mon_tasa)"
        " values ('JPY', 'RD$', :fecha, 0.4)",
        {{"fecha", dia}});
    // JPY was inserted by SQL, so the dataset has to be read again before the row can be found.
    monedas->refresh();
    for (int i = 0; i < monedas->count(); ++i)
        if (monedas->valueAt(i, "mon_codigo").toString() == "JPY") monedas->moveTo(i);
    EXPECT_EQ(refusal([&] { monedas->remove(); }), QString());
    // Its rate was deleted along with the currency; otherwise it would be left pointing to a
    // currency that no longer exists.
    EXPECT_EQ(contar("monedas_conversion", "mon_codigo = 'JPY'"), 0);
}

// What a payment form needs depends on two globals, whether the company keeps accounts and which
// currency is its own, and on the currency of the form.
TEST_P(Maestros, PaymentFormNeedsACurrencyAndItsAccountsWhenTheCompanyKeepsAccounts)
{
    struct Caso {
        bool contabilidad;
        QString moneda, cuenta, prima, esperado;
    };
    // The currency is needed even without accounting. With accounting, a form in RD$ needs one
    // account, and a form in USD needs a second one, cat_codigo_prima.
    const QList<Caso> casos = {
        {false, "", "", "", kFaltaMoneda},
        {false, "USD", "", "", {}},
        {true, "RD$", "", "", kFaltaCuenta},
        {true, "RD$", "1101", "", {}},
        {true, "USD", "1101", "", kFaltaCuentaPrima},
        {true, "USD", "1101", "4105", {}},
    };
    // The flag is global and outlives the test, so its value is kept here and put back after the
    // loop.
    const bool antes = gb_cia_contabilidad;
    TFdefFormasPago pantalla;
    ASSERT_TRUE(pantalla.openDatasets());
    db::TableDataset* t = pantalla.qryFormasPago;
    int n = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(n);
        gb_cia_contabilidad = caso.contabilidad;
        gs_mon_codigo = "RD$";
        t->append();
        EXPECT_EQ(t->str("fpa_afecta_cxc"), "N");
        EXPECT_EQ(t->str("fpa_estado"), "A");
        // A new code in each round, so that no refusal can come from a duplicate.
        t->setValue("fpa_codigo", QString("F%1").arg(n++));
        t->setValue("fpa_descripcion", "FORMA");
        t->setValue("mon_codigo", caso.moneda);
        t->setValue("cat_codigo", caso.cuenta);
        t->setValue("cat_codigo_prima", caso.prima);
        EXPECT_EQ(refusal([&] { t->post(); }), caso.esperado);
        // Drops the row after a refusal. After an accepted post the stored row is kept, as the
        // final count confirms.
        t->cancel();
    }
    gb_cia_contabilidad = antes;
    // The three accepted, beside the cash form a new database starts with.
    EXPECT_EQ(contar("formas_pago", "fpa_codigo <> 'EF'"), 3);
}

// An account is looked up in the chart of the company in use and must be of type "D"; the concept
// may also go without one.
TEST_P(Maestros, DebitCreditConceptAccountMustBeADetailAccountOfTheChart)
{
    ejecutar(
        "insert into catalogo_cuentas (cia_codigo, cat_codigo, cat_tipo) values"
        " ('01', '11', 'G')");
    ejecutar(
        "insert into catalogo_cuentas (cia_codigo, cat_codigo, cat_tipo) values"
        " ('01', '1101', 'D')");
    // The account exists, but in company 02, so for company 01 it must count as not found, exactly
    // like 8888, which exists nowhere.
    ejecutar(
        "insert into catalogo_cuentas (cia_codigo, cat_codigo, cat_tipo) values"
        " ('02', '9999', 'D')");
    const QList<QPair<QString, QString>> casos = {{"11", kCuentaNoDetalle},
                                                  {"9999", kCuentaNoEncontrada},
                                                  {"8888", kCuentaNoEncontrada},
                                                  {"  ", {}},
                                                  {"1101", {}}};
    TFdefConceptosDebitosCreditos pantalla;
    ASSERT_TRUE(pantalla.openDatasets());
    db::TableDataset* t = pantalla.qryConceptos;
    int n = 0;
    for (const auto& [cuenta, esperado] : casos) {
        SCOPED_TRACE(cuenta.toStdString());
        t->append();
        EXPECT_EQ(t->str("cdc_estado"), "A");
        // The C at the start sets these concepts apart from the one the database begins with,
        // which the counts at the end rely on.
        t->setValue("cdc_codigo", QString("C%1").arg(n++));
        t->setValue("cdc_descripcion", "CONCEPTO");
        t->setValue("cat_codigo", cuenta);
        EXPECT_EQ(refusal([&] { t->post(); }), esperado);
        t->cancel();
    }
    // The blank account and the detail account were kept; the new database's own stays.
    EXPECT_EQ(contar("conceptos_debitos_creditos", "cdc_codigo like 'C%'"), 2);
    EXPECT_EQ(contar("conceptos_debitos_creditos"), 3);
}

// A counter's last number can be corrected, but its code is fixed after the first post and the row
// cannot be deleted.
TEST_P(Maestros, CountersAreNeverDeletedStartAtZeroAndKeepTheirCode)
{
    TFdefotrassecuencias pantalla;
    ASSERT_TRUE(pantalla.openDatasets());
    db::TableDataset* t = pantalla.qrySecuencias;
    const qint64 antes = contar("secuencias");
    t->append();
    EXPECT_EQ(t->integer("sec_ultimo"), 0);
    EXPECT_EQ(t->str("sec_estado"), "A");
    t->setText("sec_codigo", "zzz");
    t->post();
    // The code typed as "zzz" is stored in upper case, and the SQL condition further down looks
    // for it that way.
    EXPECT_EQ(t->str("sec_codigo"), "ZZZ");

    t->setText("sec_ultimo", "25");
    EXPECT_EQ(refusal([&] { t->post(); }), QString());
    EXPECT_EQ(contar("secuencias", "sec_codigo = 'ZZZ' and sec_ultimo = 25"), 1);
    t->setValue("sec_codigo", "ZZY");
    EXPECT_EQ(refusal([&] { t->post(); }), kCodigoSecuenciaFijo);
    // The refused code must be dropped first, so that the deletion is tried on the stored row.
    t->cancel();
    EXPECT_EQ(refusal([&] { t->remove(); }), kSinBorrarSecuencias);
    EXPECT_EQ(contar("secuencias"), antes + 1);
}

TEST_P(Maestros, ProvincesAndSectorsRecordTheLocationAndSectorsFollowTheirProvince)
{
    // Set before the screen is built; the rows made below must carry this location although no
    // step assigns it.
    gs_loc_codigo = "07";
    TFDefProvinciasSectores pantalla;
    ASSERT_TRUE(pantalla.openDatasets());
    db::TableDataset* provincias = pantalla.qryProvincias;
    db::TableDataset* sectores = pantalla.qrySectores;
    // Both provinces get a sector with code "1". That is no duplicate, because the province is
    // part of what identifies a sector.
    for (const char* codigo : {"SD", "ST"}) {
        provincias->append();
        provincias->setValue("pro_codigo", codigo);
        provincias->setValue("pro_descripcion", codigo);
        provincias->post();
        // Comes after the province has been posted, since the new sector takes the code of the
        // current province row.
        sectores->append();
        sectores->setValue("sec_codigo", "1");
        sectores->setValue("sec_descripcion", QString(QString("CENTRO ") + codigo));
        sectores->post();
    }
    EXPECT_EQ(contar("provincias_pueblos", "loc_codigo = '07'"), 2);
    EXPECT_EQ(contar("sectores", "loc_codigo = '07'"), 2);
    // SD comes before ST, and going back to it must reload the detail: one sector, the one of SD,
    // though ST was the last one entered.
    provincias->first();
    ASSERT_EQ(sectores->count(), 1);
    EXPECT_EQ(sectores->str("sec_descripcion"), "CENTRO SD");
    EXPECT_EQ(refusal([&] { provincias->remove(); }), kCodigoEnUso);
}

// The scales belong to the seller, so they do not count as a use that blocks the deletion, unlike
// a client that refers to the seller. They are deleted with it.
TEST_P(Maestros, DeletingASellerTakesItsScalesAlong)
{
    TFdefVendedores pantalla;
    ASSERT_TRUE(pantalla.openDatasets());
    db::TableDataset* vendedores = pantalla.qryVendedores;
    db::TableDataset* escalas = pantalla.qryEscalas;
    vendedores->append();
    vendedores->setValue("ven_codigo", "V1");
    vendedores->setValue("ven_nombre", "JUAN");
    vendedores->post();
    EXPECT_EQ(vendedores->str("ven_estado"), "A");
    // Makes two scales, 0 to 9999.99 and 10000 to 19999.99, that differ in their starting amount.
    for (double desde : {0.0, 10000.0}) {
        escalas->append();
        escalas->setValue("vev_desde", desde);
        escalas->setValue("vev_hasta", desde + 9999.99);
        escalas->setText("vev_cargo", "1.5");
        escalas->post();
    }
    escalas->first();
    // Moving the first scale to 10000 gives it the starting amount of the second, and that is
    // refused as a repeated code.
    escalas->setValue("vev_desde", 10000.0);
    EXPECT_EQ(refusal([&] { escalas->post(); }), kCodigoExiste);
    escalas->cancel();
    // The charge is not part of the key, so changing it on the same scale goes through once the
    // refused amount has been cancelled.
    escalas->setText("vev_cargo", "2");
    EXPECT_EQ(refusal([&] { escalas->post(); }), QString());
    EXPECT_EQ(contar("vendedor_escala_venta", "ven_codigo = 'V1'"), 2);

    EXPECT_EQ(refusal([&] { vendedores->remove(); }), QString());
    EXPECT_EQ(contar("vendedor_escala_venta"), 0);
}

}  // namespace
