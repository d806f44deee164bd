/*
 * Checks when a posted purchase may be returned to pending. Receptions are saved and posted
 * through the purchasing functions, a journal entry is generated for March, and each purchase is
 * then unposted. One already taken into an entry, or flagged as such, must be refused with its
 * state and supplier debt intact; one outside the entry goes back to pending and loses its debt.
 */
#include <gtest/gtest.h>

#include "core/context/globals.h"
#include "ledger/generacion.h"
#include "ledger/mayor_fixture.h"
#include "platform/db/query.h"
#include "purchasing/posteocompras.h"
#include "purchasing/recepcion_reglas.h"
#include "support/rechazo.h"

namespace {

// The ledger's chart and March 2025 open, a purchase type that writes its accounting lines
// (inventory 1101, supplier 2101) and article A1.
class DesactualizacionCompraDiario : public prueba::Mayor {
  protected:
    void SetUp() override
    {
        Mayor::SetUp();
        gs_tpi_codigo = "01";
        gb_loc_ind_ncf = false;
        gb_loc_no_adm = true;
        gs_loc_tipo_impresion.clear();
        prueba::tipoDocumento(c(), {.tdo = "CO", .tipo = "CO", .afectaCxp = "S"});
        ejecutar("update tipos_documentos set tdo_ediario_banco = 'E' where tdo_codigo = 'CO'");
        prueba::insertarFila(c(), "condiciones_pago",
                             {{"cia_codigo", "01"}, {"cpa_codigo", "30"}, {"cpa_dias", 30}});
        prueba::suplidor(c(), "S1");
        ejecutar("update suplidores set cat_codigo = '2101', sup_ind_itbis = 'N'");
        prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 0}}});
        ejecutar("update parametros_con set cat_inventario = '1101', inventario_periodico = 'N'");
    }
    void TearDown() override
    {
        gs_tpi_codigo.clear();
        Mayor::TearDown();
    }
    // A reception of 7 x 143.29 of the date, saved and posted; its number.
    qint64 recepcion(const QDate& fecha)
    {
        Recepcion r;
        r.tdo_codigo = "CO";
        r.fecha = fecha;
        r.fechaRecepcion = fecha;
        r.referencia = "F-" + fecha.toString("MMdd");
        // The last two characters are the day of the month: 5 March gives B0100000005. Dates with
        // the same day in different months would share a number, so the callers use different
        // days.
        r.ncf = "B01000000" + fecha.toString("MMdd").right(2);
        r.sup_codigo = "S1";
        r.alm_codigo = "01";
        r.cpa_codigo = "30";
        r.mon_codigo = "RD";
        LineaRecepcion l;
        l.art_codigo = "A1";
        l.cantidad = 7;
        l.costo = 143.29;
        l.indImpuesto = "N";
        // Works out the amounts before the line is copied into the reception: 7 x 143.29 =
        // 1003.03, untaxed, which is the debt looked for later.
        CalcularLineaRecepcion(l, {});
        r.lineas = {l};
        EXPECT_TRUE(GrabarRecepcion(c(), r, false)) << (*mensajes)->last().toStdString();
        EXPECT_EQ(ActualizarCompra(c(), "CO", r.numero, false), Posteo::Actualizado);
        return r.numero;
    }
    QString estado(qint64 tri)
    {
        db::Query q(c());
        q.sql("select tri_estado from transacciones_inv")
            .sql(" where tdo_codigo = 'CO' and tri_codigo = :t")
            .bind("t", tri)
            .open();
        return q.str("tri_estado").trimmed();
    }
};
QUIMBO_EN_MOTORES(DesactualizacionCompraDiario);

// A purchase whose lines a journal entry summarised stays posted: pending again it could be saved
// at another amount while the ledger keeps the old one.
TEST_P(DesactualizacionCompraDiario, APurchaseInAJournalEntryIsNotUnposted)
{
    // Only this date lies within the criterion's range of 1 to 31 March; the two April purchases
    // stay out of the generated entry.
    const qint64 enDiario = recepcion(QDate(2025, 3, 5));
    const qint64 libre = recepcion(QDate(2025, 4, 2));
    const qint64 marcada = recepcion(QDate(2025, 4, 3));
    CriterioGeneracion k;
    k.cdi_codigo = "DG";
    k.pfi_ano = 2025;
    k.dpf_codigo = 3;
    k.desde = QDate(2025, 3, 1);
    k.hasta = QDate(2025, 3, 31);
    ASSERT_GT(GenerarEntradaContable(c(), OrigenInventario(), k,
                                     ResumirLineasContables(c(), OrigenInventario(), k)),
              0);
    // Proves that the setup took effect: both accounting lines of the March purchase, inventory
    // and supplier, are marked as taken.
    ASSERT_EQ(contar("transacciones_inv_contable",
                     "tri_codigo = " + QString::number(enDiario) + " and tdc_estado = 'G'"),
              2);
    // A flag left by an earlier system without a line taken counts as well.
    ejecutar("update transacciones_inv set tri_entrada_generada = 'S' where tri_codigo = :t",
             {{"t", marcada}});

    struct Caso {
        const char* nombre;
        qint64 tri;
        QString rechazo;
    };
    for (const Caso& c0 : {Caso{"in the entry", enDiario, kCompraEnDiario},
                           Caso{"flagged", marcada, kCompraEnDiario},
                           Caso{"not in an entry", libre, QString()}}) {
        SCOPED_TRACE(c0.nombre);
        const QString doc = "cxp_codigo = " + QString::number(c0.tri);
        ASSERT_EQ(
            contar("transacciones_cxp", doc + " and abs(cxp_monto_original - 1003.03) < 0.001"), 1);
        // An empty refusal means the purchase may be unposted. The other branch also checks state
        // and debt after the refusal, since a partial undo would leave ledger and payables
        // disagreeing.
        if (c0.rechazo.isEmpty()) {
            EXPECT_EQ(DesactualizarCompra(c(), "CO", c0.tri), Posteo::Actualizado);
            EXPECT_EQ(estado(c0.tri), "P");
            EXPECT_EQ(contar("transacciones_cxp", doc), 0);
        } else {
            EXPECT_EQ(prueba::rechazo([&] { DesactualizarCompra(c(), "CO", c0.tri); }),
                      c0.rechazo);
            EXPECT_EQ(estado(c0.tri), "A");
            EXPECT_EQ(contar("transacciones_cxp", doc), 1);
        }
    }
}

}  // namespace
