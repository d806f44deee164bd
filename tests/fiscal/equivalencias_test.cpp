/*
 * The screen that maintains equivalencia_impresion_fiscal is driven through its navigator, and the
 * lookup that reads the table is checked against rows saved by the screen or inserted directly. A
 * row gives two byte codes, chr1 and chr2, for a receipt type, a number of copies and an optional
 * reference type. The fixture provides two receipt types; filas() reads the table itself, so a
 * test sees what was stored and not what the screen shows.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "fiscal/screens/ufequivalenciasimpresionfiscal.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "support/datos.h"
#include "support/pantalla.h"

namespace {

using ui::Navegador;

class Equivalencias : public prueba::PantallaConNavegador {
  protected:
    // A fatal failure inside a called function returns from that function only. HasFatalFailure is
    // therefore asked after each preparation step, or the inserts would go on over a half-prepared
    // database.
    void SetUp() override
    {
        prueba::PantallaConNavegador::SetUp();
        if (HasFatalFailure()) return;
        // Its own fiscal receipt types and counters.
        prueba::sinComprobantesIniciales(c());
        if (HasFatalFailure()) return;
        // B04 is the type whose rows are edited; B01 serves as the reference of some of them.
        for (const char* tipo : {"B0100000001", "B0400000001"})
            prueba::insertarFila(c(), "comprobantes_fiscales",
                                 {{"cia_codigo", "01"},
                                  {"ncf_codigo", tipo},
                                  {"ncf_descripcion", QString(QString("TIPO ") + tipo)}});
    }
    // One text per row, in a fixed order so that lists can be compared. A null reference would
    // show as <null>, so an expected text such as "B0400000001|0|65|66|" also requires that a
    // blank reference is stored as an empty text.
    QStringList filas()
    {
        db::Query q(c());
        q.sql("select ncf_codigo, cantidad_copia, chr1, chr2,")
            .sql("  case when ncf_codigo_referencia is null then '<null>'")
            .sql("       else ncf_codigo_referencia end as ref")
            .sql("  from equivalencia_impresion_fiscal")
            .sql(" order by ncf_codigo, cantidad_copia, ref")
            .open();
        QStringList r;
        for (const db::Row& f : q.rows())
            r << QStringList{f.str("ncf_codigo"), f.str("cantidad_copia"), f.str("chr1"),
                             f.str("chr2"), f.str("ref")}
                     .join("|");
        return r;
    }
};
QUIMBO_EN_MOTORES(Equivalencias);

// Rows typed on the screen: saved, edited and deleted through the navigator, with the refusals
// of a duplicate and of a code that does not fit in one byte; then the lookup on what was saved.
TEST_P(Equivalencias, ScreenMaintainsTheRowsOfTheSelectedType)
{
    auto& p = abrir<Tfequivalenciasimpresionfiscal>();
    ASSERT_TRUE(p.openDatasets());
    // The navigator acts on the equivalences, not on the list of types. The type is chosen by
    // moving the other dataset.
    EXPECT_EQ(nav->dataset(), p.qryEquivalencias);
    EXPECT_EQ(p.qryComprobantes->count(), 2);
    p.qryComprobantes->moveTo(1);  // B04
    EXPECT_EQ(p.qryComprobantes->str("ncf_codigo"), "B0400000001");

    // Inserts and saves one row. It never sets ncf_codigo: that comes from the type selected on
    // the screen. A null ref leaves the reference field untouched, while an empty one writes a
    // blank to it; the return value tells whether the save went through.
    auto nueva = [&](int copias, int chr1, int chr2, const QString& ref) {
        if (!nav->pulsar(Navegador::Insertar)) return false;
        auto* t = p.qryEquivalencias;
        t->setValue("cantidad_copia", copias);
        t->setValue("chr1", chr1);
        t->setValue("chr2", chr2);
        if (!ref.isNull()) t->setValue("ncf_codigo_referencia", ref);
        return nav->pulsar(Navegador::Grabar);
    };
    ASSERT_TRUE(nueva(0, 65, 66, QString()));
    ASSERT_TRUE(nueva(1, 67, 68, QString()));
    // Same copies as the row before, yet no duplicate, because the reference is part of the key.
    ASSERT_TRUE(nueva(1, 69, 70, "B0100000001"));
    EXPECT_EQ(filas(), QStringList({"B0400000001|0|65|66|", "B0400000001|1|67|68|",
                                    "B0400000001|1|69|70|B0100000001"}));

    // A duplicate and a code of 300 are refused with their messages and nothing written.
    nueva(1, 71, 72, "");
    // The refused row had its reference set to "", the saved one had it left untouched. Both count
    // as no reference, so different codes do not make the row new.
    EXPECT_EQ((*mensajes)->last(),
              "Ya existe una equivalencia para este comprobante, cantidad "
              "de copias y NCF Referencia.");
    // The refused row is still being inserted. It is dropped here before the next insertion
    // begins.
    nav->pulsar(Navegador::Cancelar);
    nueva(2, 300, 66, "");
    EXPECT_EQ((*mensajes)->last(), "Los decimales deben estar entre 0 y 255.");
    nav->pulsar(Navegador::Cancelar);
    EXPECT_EQ(filas().size(), 3);

    // Edit the row of 0 copies, then delete it.
    for (int i = 0; i < p.qryEquivalencias->count(); ++i) {
        // The row is found by its value, as the screen's order is not taken for granted. The loop
        // stops with the cursor on it, and both the edit and the delete act on that current row.
        p.qryEquivalencias->moveTo(i);
        if (p.qryEquivalencias->integer("cantidad_copia") == 0) break;
    }
    ASSERT_TRUE(nav->pulsar(Navegador::Editar));
    p.qryEquivalencias->setValue("chr2", 90);
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    EXPECT_EQ(filas().first(), "B0400000001|0|65|90|");
    (*mensajes)->answer(true);
    // The answer queued just before is for the confirmation that the delete asks.
    ASSERT_TRUE(nav->pulsar(Navegador::Borrar));
    EXPECT_EQ(filas(), QStringList({"B0400000001|1|67|68|", "B0400000001|1|69|70|B0100000001"}));

    // The lookup on the saved rows.
    struct Caso {
        int copias;
        const char* ref;
        int chr1;  // -1: none
    };
    // The rows left both have 1 copy, one blank and one with B01 as reference. Asking for B02
    // finds nothing: there is no fall back to the blank row. The 0 copies row was deleted above.
    for (const Caso& k : {Caso{1, "", 67}, Caso{0, "", -1}, Caso{1, "B0100000001", 69},
                          Caso{1, "B0200000001", -1}, Caso{2, "", -1}}) {
        // -1 can stand for no result because the codes run from 0 to 255.
        const auto e = ObtenerEquivalenciaImpresionFiscal(c(), "B0400000001", k.copias, k.ref);
        EXPECT_EQ(e ? e->chr1 : -1, k.chr1) << k.copias << " " << k.ref;
    }
}

// Rows saved without reference match only lookups without one; copy counts match exactly.
TEST_P(Equivalencias, LookupWithoutReferenceTakesOnlyBlankRows)
{
    // Inserts without the screen. chr2 is chr1 plus one, so the last check would notice a pair
    // that was not taken from one row.
    auto fila = [this](int copias, int c1, const QString& ref) {
        prueba::insertarFila(c(), "equivalencia_impresion_fiscal",
                             {{"cia_codigo", "01"},
                              {"ncf_codigo", "B0400000001"},
                              {"cantidad_copia", copias},
                              {"chr1", c1},
                              {"chr2", c1 + 1},
                              {"ncf_codigo_referencia", ref}});
    };
    fila(0, 10, "");
    fila(1, 20, "");
    fila(1, 30, "B0100000001");
    struct Caso {
        int copias;
        QString ref;
        int chr1;
    };
    for (const Caso& k : {Caso{0, "", 10}, Caso{1, "", 20}, Caso{1, "B0100000001", 30},
                          Caso{0, "B0100000001", -1}, Caso{1, "B0300000001", -1}}) {
        const auto e = ObtenerEquivalenciaImpresionFiscal(c(), "B0400000001", k.copias, k.ref);
        EXPECT_EQ(e ? e->chr1 : -1, k.chr1) << k.copias << " " << k.ref.toStdString();
        EXPECT_EQ(e ? e->chr2 : -1, k.chr1 < 0 ? -1 : k.chr1 + 1);
    }
}

// The menu item "Equivalencia Impresión Fiscal" opens the screen by its class name.
TEST_P(Equivalencias, MenuItemFindsTheScreen)
{
    // The classes must be registered before a window can be created by name.
    registrarVentanas();
    ASSERT_TRUE(VentanaRegistrada("Tfequivalenciasimpresionfiscal"));
    std::unique_ptr<ui::ChildWindow> w(CrearVentana("Tfequivalenciasimpresionfiscal"));
    auto* p = qobject_cast<Tfequivalenciasimpresionfiscal*>(w.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle(), "Equivalencias Impresion Fiscal");
}

}  // namespace
