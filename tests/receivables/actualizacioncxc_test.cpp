/*
 * Drives the screen that posts or rejects pending receivables documents and checks the outcome in
 * the database. SetUp stores a customer, an invoice in two instalments and three NC notes in state
 * P. A test lists the notes with buscar, marks grid rows with marcar, clicks the post or reject
 * button, and then compares the messages, the rows left in the grid and the stored states, amounts
 * and balances. Marks go by zero-based row, so they have to be set after buscar has filled the
 * grid.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "core/screens/ventanas.h"
#include "support/cxc_prueba.h"
#include "platform/db/query.h"
#include "platform/ui/stringgrid.h"
#include "receivables/actualizacioncxc.h"
#include "receivables/screens/ucxcproactualizaciondocumentos.h"
#include "support/datos.h"
#include "support/pantalla.h"

namespace {

using prueba::Aplicacion;

// Customer C1 owes instalments 01 and 02 of FT 1 (500.00 each); notes NC 1, 2 and 3 wait to be
// posted, the second applying more than instalment 02 owes.
class ActualizacionCxc : public prueba::PantallaConNavegador {
protected:
    void SetUp() override
    {
        PantallaConNavegador::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        // Globals outlive a single test in the same process, so a form name left by an earlier one
        // is dropped before a screen is opened.
        gs_forma_activa.clear();
        registrarVentanas();
        prueba::tiposCxc(c());
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where cia_codigo = '01'");
        prueba::clienteCompleto(c(), {.clt = "C1"});
        prueba::cuota(c(), {.item = 1, .pag = "01", .balance = 500});
        prueba::cuota(c(), {.item = 2, .pag = "02", .balance = 500});
        // NC 1 and NC 3 both apply to instalment 01, and 100 + 50 stays well under its 500, so
        // neither can fail for its amount.
        prueba::documentoCxc(c(), {.tdo = "NC", .cxc = 1, .lineas = {{.pag = "01", .monto = 100}}});
        prueba::documentoCxc(c(), {.tdo = "NC", .cxc = 2, .lineas = {{.pag = "02", .monto = 600}}});
        prueba::documentoCxc(c(), {.tdo = "NC", .cxc = 3, .lineas = {{.pag = "01", .monto = 50}}});
    }
    TFCxcproActualizacionDocumentos& buscar()
    {
        auto& p = abrir<TFCxcproActualizacionDocumentos>();
        p.btnBuscar->click();
        return p;
    }
    // Joins mark, type and number, so a marked row reads "#NC1" and an unmarked one "NC1". Rows
    // with no type are skipped, which keeps blank grid rows out of the comparison.
    QStringList lista(const TFCxcproActualizacionDocumentos& p)
    {
        QStringList out;
        for (int f = 0; f < p.sgTransacciones->rowCount(); ++f)
            if (!p.sgTransacciones->cells(1, f).isEmpty())
                out << p.sgTransacciones->cells(0, f) + p.sgTransacciones->cells(1, f) +
                           p.sgTransacciones->cells(2, f);
        return out;
    }
    // The column name is used both in the select and to fetch the result, so pass a plain column,
    // not an expression. Trimming removes the padding that fixed-width character columns can bring
    // back.
    QString estado(const QString& tabla, const QString& columna, const QString& condicion)
    {
        db::Query q(c());
        q.sql("select " + columna + " from " + tabla + " where " + condicion).open();
        return q.str(columna).trimmed();
    }
    double monto(const QString& tabla, const QString& columna, const QString& condicion)
    {
        db::Query q(c());
        q.sql("select " + columna + " from " + tabla + " where " + condicion).open();
        return q.dbl(columna);
    }
    QString estadoCxc(qint64 cxc, const QString& tdo = "NC")
    {
        return estado("transacciones_cxc", "cxc_estado",
                      QString("tdo_codigo = '%1' and cxc_codigo = %2").arg(tdo).arg(cxc));
    }
    // Writes the mark straight into column 0. The numbers are positions in the list as it stands
    // now; once a run removes rows, the same number can mean another document.
    void marcar(TFCxcproActualizacionDocumentos& p, QList<int> filas)
    {
        for (int f : filas) p.sgTransacciones->setCells(0, f, "#");
    }
};

TEST_P(ActualizacionCxc, NothingMarkedChangesNothing)
{
    auto& p = buscar();
    EXPECT_EQ(lista(p), (QStringList{"NC1", "NC2", "NC3"}));
    // Messages are cleared on each pass, so the count of three belongs to one click and not to
    // both buttons together.
    for (QPushButton* b : {p.btnActualizar, p.btnRechazar}) {
        (*mensajes)->clear();
        (*mensajes)->setFallback(true);
        b->click();
        const QStringList t = (*mensajes)->texts();
        ASSERT_EQ(t.size(), 3);
        EXPECT_EQ(t.at(1), "Esta seguro(a) ?");
        EXPECT_EQ(t.at(2), "Proceso Terminado Satisfactoriamente.");
    }
    for (qint64 n : {1, 2, 3}) EXPECT_EQ(estadoCxc(n), "P");
    EXPECT_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 500);
}

// The run goes from the last marked row up: the third is posted and committed, the second is
// reported and rolled back, and the first stays pending and marked.
TEST_P(ActualizacionCxc, OverApplicationStopsTheRunAtThatDocument)
{
    auto& p = buscar();
    marcar(p, {0, 1, 2});
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnActualizar->click();
    const QStringList t = (*mensajes)->texts();
    ASSERT_EQ(t.size(), 4) << t.join(" | ").toStdString();
    EXPECT_TRUE(t.at(2).startsWith("El monto aplicado es mayor que el balance pendiente")) << t.at(2).toStdString();
    EXPECT_EQ(t.at(3), "Proceso Cancelado debido al siguiente error: ");
    // NC 3 was committed on its own, so the rollback of NC 2 cannot undo it: instalment 01 goes
    // from 500 to 450. Had the run gone on to NC 1, it would stand at 350.
    EXPECT_EQ(estadoCxc(3), "A");
    EXPECT_EQ(estadoCxc(2), "P");
    EXPECT_EQ(estadoCxc(1), "P");
    EXPECT_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 450);
    EXPECT_EQ(prueba::balanceCxc(c(), "FT", 1, 2), 500);
    // The posted note leaves the grid, while the failed one and the one not reached keep their
    // marks.
    EXPECT_EQ(lista(p), (QStringList{"#NC1", "#NC2"}));
    EXPECT_EQ(estado("proceso_ejecutado", "comentario",
                     "proceso = 'Actualizacion' and tdo_codigo = 'NC' and numero = 3"),
              "De fecha: 10/06/2026\r\rCliente: (C1) JUAN\r\rMonto: RD$50.00");
}

TEST_P(ActualizacionCxc, RejectionMovesNoBalanceAndRejectsWhatHangsOnTheDocument)
{
    // Gives NC 2 a cash movement under the same company, location, type and number, so its
    // rejection has a till line to reject as well.
    EscribirMovimientosCaja(c(), {"01", "01", "NC", 2},
                            {{.ccd_item = 1, .caj_codigo = "01", .fpa_codigo = "EFE",
                              .usr_codigo = "ANA", .trs_fecha = QDate(2026, 6, 10),
                              .trs_monto = 600, .mon_codigo = "RD", .ccd_turno = "1"}});
    // An invoice header and one line share type NC and number 3 with the third note; rejecting
    // that note must carry both to state R.
    prueba::insertarFila(c(), "facturas_cxc", {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                               {"tdo_codigo", "NC"}, {"fcc_codigo", 3},
                                               {"clt_codigo", "C1"}, {"fcc_estado", "P"}});
    prueba::insertarFila(c(), "facturas_cxc_detalle",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "NC"},
                          {"fcc_codigo", 3}, {"fcd_cuota_numero", 1}, {"fcd_estado", "P"}});
    // The amount is far above the 500 owed on instalment 02, yet rejection accepts it because
    // nothing is applied. It is stored before buscar, so it takes row 3 of the list.
    prueba::documentoCxc(c(), {.tdo = "NC", .cxc = 7, .lineas = {{.pag = "02", .monto = 1234.57}}});
    auto& p = buscar();
    marcar(p, {1, 2, 3});
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnRechazar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    EXPECT_EQ(lista(p), (QStringList{"NC1"}));
    // The log keeps the amount the document had.
    EXPECT_EQ(estado("proceso_ejecutado", "comentario",
                     "proceso = 'Anulacion' and tdo_codigo = 'NC' and numero = 7"),
              "De fecha: 10/06/2026\r\rCliente: (C1) JUAN\r\rMonto: RD$1234.57");
    // Rejection sets header and line amounts to zero, which is why the amount has to reach the log
    // before they are cleared.
    for (qint64 n : {2, 3, 7}) {
        EXPECT_EQ(estadoCxc(n), "R");
        const QString doc = QString("tdo_codigo = 'NC' and cxc_codigo = %1").arg(n);
        EXPECT_EQ(monto("transacciones_cxc", "cxc_monto_original", doc), 0);
        EXPECT_EQ(estado("transacciones_cxc_detalle", "dcc_estado", doc), "R");
        EXPECT_EQ(monto("transacciones_cxc_detalle", "dcc_monto", doc), 0);
    }
    EXPECT_EQ(estadoCxc(1), "P");
    EXPECT_EQ(estado("cuadre_caja_detalle", "ccd_estado", "tdo_codigo = 'NC' and trs_numero = 2"), "R");
    EXPECT_EQ(estado("facturas_cxc", "fcc_estado", "fcc_codigo = 3"), "R");
    EXPECT_EQ(estado("facturas_cxc_detalle", "fcd_estado", "fcc_codigo = 3"), "R");
    EXPECT_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 500);
}

// Another workstation posts NC 3 after the list was built: it is neither posted again nor
// rejected, and the user is told.
TEST_P(ActualizacionCxc, DocumentPostedElsewhereIsLeftAlone)
{
    auto& p = buscar();
    // Only the header state and the instalment balance are changed by hand. The line of NC 3 stays
    // at P, and the final checks expect to find it that way.
    ejecutar("update transacciones_cxc set cxc_estado = 'A' where tdo_codigo = 'NC' and cxc_codigo = 3");
    ejecutar("update transacciones_cxc set cxc_balance = 450 where tdo_codigo = 'FT' and pag_codigo = '01'");
    marcar(p, {2});
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnActualizar->click();
    EXPECT_TRUE((*mensajes)->last().startsWith("Proceso Cancelado debido al siguiente error: "));
    // Applying the 50 a second time would bring the balance down to 400.
    EXPECT_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 450);

    // Row 1 is NC 2, still pending, and row 2 is NC 3, already posted. Posting cancels on such a
    // document, but rejection names it, leaves it out and still rejects the other.
    marcar(p, {1, 2});
    (*mensajes)->clear();
    p.btnRechazar->click();
    EXPECT_TRUE((*mensajes)->contains(kNoPendientesCxc + "NC-3"));
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    EXPECT_EQ(estadoCxc(3), "A");
    EXPECT_EQ(monto("transacciones_cxc", "cxc_monto_original", "tdo_codigo = 'NC' and cxc_codigo = 3"), 50);
    EXPECT_EQ(estado("transacciones_cxc_detalle", "dcc_estado", "tdo_codigo = 'NC' and cxc_codigo = 3"), "P");
    EXPECT_EQ(estadoCxc(2), "R");
}

// TEST_P bodies run only for a fixture that is instantiated with parameters, so without this line
// none of the cases above would run.
QUIMBO_EN_MOTORES(ActualizacionCxc);

}  // namespace
