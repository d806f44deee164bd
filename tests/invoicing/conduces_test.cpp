/*
 * Checks how delivery notes issue stock and how their stages are stamped. The fixture seeds one
 * company's parameters and three articles, and the tests write rows straight into conduces.
 * Inventory tests go through afectar, which keeps the changes only when there was no refusal, then
 * read stock and transactions back. The stage test calls SellarEtapaConduce directly with a fixed
 * clock and compares the stamped rows.
 */
#include <gtest/gtest.h>

#include "core/context/globals.h"
#include "invoicing/conduces_reglas.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

// Articles differ by purpose: A1 has a box unit, A2 only its base unit, and SRV keeps no stock.
// Both stocked articles start at 50 in warehouse 01, which the expected balances count from.
class Conduces : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        // The base set-up comes first because the rows below are inserted through its connection.
        prueba::BaseDatos::SetUp();
        // AfectaInventario receives only a note number, so the rest of the key has to agree with
        // what linea writes: company 01, location 01, type CD.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_tdo_codigo_conduces = "CD";
        prueba::tipoDocumento(c(), {.tdo = "CD", .tipo = "CD", .entradaSalida = "S"});
        // The informative and deliver-on-invoicing parameters are left out here; a test that
        // depends on them sets both itself.
        prueba::insertarFila(c(), "parametros_fac",
                             {{"cia_codigo", "01"},
                              {"par_tdo_codigo_conduces", "CD"},
                              {"par_controlar_existencia_pos", "S"}});
        // One CAJ is 12 base units, so a line of 2 CAJ must take 24 from stock.
        prueba::articulo(c(),
                         {.art = "A1", .existencias = {{"01", 50}}, .conversiones = {{"CAJ", 12}}});
        prueba::articulo(c(), {.art = "A2", .existencias = {{"01", 50}}});
        prueba::articulo(c(), {.art = "SRV"});
        ejecutar("update articulos set art_controla_existencia = 'N' where art_codigo = 'SRV'");
    }
    // Adds one line to a note, with no stage stamped yet. Lines sharing numero form one note. The
    // fixed date lets a test tell the note's own date from the day the test runs.
    void linea(qint64 numero, int item, const QString& art, double cantidad,
               const QString& unm = "UND")
    {
        prueba::insertarFila(c(), "conduces",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", "CD"},
                              {"con_numero", numero},
                              {"con_item", item},
                              {"tdo_codigo_factura", "FC"},
                              {"fac_numero", 1},
                              {"con_fecha", QDate(2024, 3, 5)},
                              {"alm_codigo", "01"},
                              {"tpi_codigo", "01"},
                              {"art_codigo", art},
                              {"unm_codigo", unm},
                              {"con_cantidad", cantidad},
                              {"con_estado", "A"},
                              {"con_ind_iniciado", "N"},
                              {"con_ind_enviado", "N"},
                              {"con_ind_entregado", "N"}});
    }
    // Filters by article alone, which is enough because A1 and A2 each have a single warehouse
    // row; a second warehouse would make the result ambiguous.
    double existencia(const QString& art)
    {
        db::Query q(c());
        q.sql("select ara_existencia from articulos_almacen where art_codigo = :art")
            .bind("art", art)
            .open();
        return q.dbl("ara_existencia");
    }
    // Returns the refusal text, or an empty string on success. After a refusal the transaction
    // goes out of scope uncommitted, and RechazoNoDejaNada depends on that undoing partial work.
    QString afectar(qint64 numero, int* lineas = nullptr)
    {
        db::Transaction t(c());
        const QString r = prueba::rechazo([&] {
            const int n = AfectaInventario(c(), numero);
            // Reached only if AfectaInventario returns, so after a refusal the caller's initial
            // value stays.
            if (lineas) *lineas = n;
        });
        if (r.isEmpty()) t.commit();
        return r;
    }
};

// A note issues its stocked lines in base units, one inventory line each, two lines of one
// article twice; the article that keeps no stock is left out.
TEST_P(Conduces, AfectaInventarioEnUnidadesBase)
{
    linea(7, 1, "A2", 3);
    linea(7, 2, "A1", 2, "CAJ");
    linea(7, 3, "SRV", 1);
    linea(7, 4, "A2", 4);
    int lineas = 0;
    ASSERT_EQ(afectar(7, &lineas), "");
    EXPECT_EQ(lineas, 3);
    // 50 - 2 x 12 = 26 for A1, and 50 - 3 - 4 = 43 for A2.
    EXPECT_NEAR(existencia("A1"), 26, 1e-9);
    EXPECT_NEAR(existencia("A2"), 43, 1e-9);

    db::Query h(c());
    h.sql("select tri_fecha, alm_codigo, tri_costo_neto, tri_estado from transacciones_inv")
        .sql(" where tdo_codigo = 'CD' and tri_codigo = 7")
        .open();
    // The four note lines share a single transaction header, which carries the note's date.
    ASSERT_EQ(h.recordCount(), 1);
    EXPECT_EQ(h.date("tri_fecha"), QDate(2024, 3, 5));
    EXPECT_EQ(h.str("tri_estado"), "A");
    EXPECT_DOUBLE_EQ(h.dbl("tri_costo_neto"), 0);

    db::Query d(c());
    d.sql("select dti_item, art_codigo, unm_codigo, dti_cantidad from transacciones_inv_detalle")
        .sql(" where tdo_codigo = 'CD' and tri_codigo = 7 order by dti_item")
        .open();
    QStringList filas;
    for (const db::Row& r : d.rows())
        filas << QString("%1 %2 %3 %4")
                     .arg(r.integer("dti_item"))
                     .arg(r.str("art_codigo"), r.str("unm_codigo"))
                     .arg(r.dbl("dti_cantidad"));
    EXPECT_EQ(filas, QStringList({"1 A1 UND 24", "2 A2 UND 3", "3 A2 UND 4"}));
}

// Where notes move no stock (informative notes, or every line delivered with the invoice, whose
// posting issues it), and where nothing of the note moves stock, nothing is written.
TEST_P(Conduces, SinEfectoEnExistencia)
{
    struct Caso {
        const char* nombre;
        const char* informativo;
        const char* alFacturar;
        const char* tipoAfecta;
        int lineas;
    };
    // Each note has one line of one unit, so lineas serves as the expected line count, the units
    // taken from stock and the number of headers.
    const Caso casos[] = {
        {"conduces que mueven existencia", "N", "N", "S", 1},
        {"conduces informativos", "S", "N", "S", 0},
        {"conduce al facturar", "N", "S", "S", 0},
        {"tipo que no afecta existencia", "N", "N", "N", 0},
    };
    qint64 numero = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Both parameters are written for each case, so none inherits a setting from the one
        // before.
        ejecutar("update parametros_fac set par_conduce_informativo = :i, par_sf_conduce = :f",
                 {{"i", k.informativo}, {"f", k.alFacturar}});
        ejecutar("update tipos_documentos set tdo_afecta_existencia = :a where tdo_codigo = 'CD'",
                 {{"a", k.tipoAfecta}});
        // A fresh number per case keeps the header count below from finding an earlier case's
        // transaction.
        linea(++numero, 1, "A2", 1);
        const double antes = existencia("A2");
        // Starting at -1 tells a call that returned 0 from one that never returned.
        int lineas = -1;
        ASSERT_EQ(afectar(numero, &lineas), "");
        EXPECT_EQ(lineas, k.lineas);
        EXPECT_NEAR(existencia("A2"), antes - k.lineas, 1e-9);
        EXPECT_EQ(contar("transacciones_inv",
                         QString("tdo_codigo = 'CD' and tri_codigo = %1").arg(numero)),
                  k.lineas);
    }
    // After four cases this note is number 5, the number written out in the count below, so adding
    // a case means changing it there too.
    linea(++numero, 1, "SRV", 1);
    EXPECT_EQ(afectar(numero), "");
    EXPECT_EQ(contar("transacciones_inv", "tdo_codigo = 'CD' and tri_codigo = 5"), 0);
}

// A note the stock does not cover is refused and leaves neither stock change nor transaction.
TEST_P(Conduces, RechazoNoDejaNada)
{
    linea(3, 1, "A1", 10);
    linea(3, 2, "A2", 60);
    EXPECT_EQ(afectar(3), "La cantidad es mayor que la existencia para el artículo: 'A2'");
    EXPECT_NEAR(existencia("A1"), 50, 1e-9);
    EXPECT_EQ(contar("transacciones_inv"), 0);
    EXPECT_EQ(contar("transacciones_inv_detalle"), 0);

    // A1 has a conversion for CAJ but none for PAQ, so the refusal comes from the unit, although
    // one unit would be in stock.
    linea(4, 1, "A1", 1, "PAQ");
    EXPECT_EQ(afectar(4), kConversionesNoDefinidas);
}

// Stamping a later stage stamps the earlier ones still open; stamped lines are not stamped again.
TEST_P(Conduces, Etapas)
{
    linea(9, 1, "A1", 1);
    linea(9, 2, "A2", 1);
    ejecutar(
        "update conduces set con_ind_iniciado = 'S', con_fecha_iniciado = :f,"
        " con_hora_iniciado = '08:00:00', usr_iniciado_por = 'LUIS' where con_item = 2",
        {{"f", QDate(2024, 3, 5)}});
    const QDateTime ahora(QDate(2024, 3, 6), QTime(10, 15, 30));

    EXPECT_EQ(SellarEtapaConduce(c(), {.numero = 9,
                                       .etapa = EtapaConduce::Enviado,
                                       .usuario = "ANA",
                                       .ahora = ahora,
                                       .mtr = "T1"}),
              2);
    // Both lines are already sent, so nothing is stamped; the checks below still find ANA as the
    // sender, not PEDRO.
    EXPECT_EQ(
        SellarEtapaConduce(
            c(), {.numero = 9, .etapa = EtapaConduce::Enviado, .usuario = "PEDRO", .ahora = ahora}),
        0);
    // Item 1 limits the delivery to that line. Its date and hour are given apart from ahora, and
    // the row must keep these, with the hour as typed.
    EXPECT_EQ(SellarEtapaConduce(c(), {.numero = 9,
                                       .etapa = EtapaConduce::Entregado,
                                       .usuario = "ANA",
                                       .ahora = ahora,
                                       .fechaEntrega = QDate(2024, 3, 7),
                                       .horaEntrega = "3:30 pm",
                                       .entregadoA = "MARIA",
                                       .item = 1}),
              1);

    db::Query q(c());
    q.sql("select * from conduces where con_numero = 9 order by con_item").open();
    const QList<db::Row> filas = q.rows();
    ASSERT_EQ(filas.size(), 2);
    // Line 1 went through every stage now; line 2 keeps the initiation it had.
    EXPECT_EQ(filas[0].str("usr_iniciado_por"), "ANA");
    EXPECT_EQ(filas[0].str("con_hora_iniciado"), "10:15:30");
    EXPECT_EQ(filas[1].str("usr_iniciado_por"), "LUIS");
    EXPECT_EQ(filas[1].str("con_hora_iniciado"), "08:00:00");
    for (const db::Row& r : filas) {
        EXPECT_EQ(r.str("con_ind_enviado"), "S");
        EXPECT_EQ(r.str("usr_enviado_por"), "ANA");
        EXPECT_EQ(r.date("con_fecha_enviado"), QDate(2024, 3, 6));
        EXPECT_EQ(r.str("mtr_codigo"), "T1");
    }
    EXPECT_EQ(filas[0].str("con_ind_entregado"), "S");
    EXPECT_EQ(filas[0].date("con_fecha_entregado"), QDate(2024, 3, 7));
    EXPECT_EQ(filas[0].str("con_hora_entregado"), "3:30 pm");
    EXPECT_EQ(filas[0].str("con_entregado_a"), "MARIA");
    EXPECT_EQ(filas[1].str("con_ind_entregado"), "N");
}

QUIMBO_EN_MOTORES(Conduces);

}  // namespace
