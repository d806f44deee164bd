#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>

#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "inventory/movimientos_reglas.h"
#include "inventory/reports/repmovimientos.h"
#include "inventory/screens/uprocierreinventario.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

// Warehouse 01 holds A1 (base unit UND, boxes CJ of 12) under inventory types 01 and 02, and
// has this posted history of type 01, which leaves the 68 units in stock:
//   01/03 EN 1   5 CJ in   (60)      15/03 SA 7   1 out
//   10/03 SA 2  10 out               20/03 EN 3   2 CJ in (24)
//   25/03 SA 4   4 out               26/03 TR 8   1 out to warehouse 02
// A pending entry (EN 5, 50 units) and a rejected transfer (TR 9) moved nothing. Type 02 has 7
// units after one exit of 1 on 22/03 (SA 6). Warehouse 02 holds A2.
class Movimientos : public prueba::BaseDatos {
protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo = "ANA";
        prueba::almacen(c(), "02");
        prueba::almacen(c(), "03");
        prueba::lineaSubLinea(c(), {});
        prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO", .existencias = {{"01", 68}},
                               .costo = 2, .conversiones = {{"CJ", 12}}});
        prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO", .existencias = {{"01", 7}}, .tpi = "02"});
        prueba::articulo(c(), {.art = "A2", .descripcion = "TORNILLO", .existencias = {{"02", 3}}});
        mov("EN", 1, {2026, 3, 1}, 5, "CJ");
        mov("SA", 2, {2026, 3, 10}, 10);
        mov("SA", 7, {2026, 3, 15}, 1);
        mov("EN", 3, {2026, 3, 20}, 2, "CJ");
        mov("EN", 5, {2026, 3, 21}, 50, {}, "P");
        mov("SA", 6, {2026, 3, 22}, 1, {}, "A", "02");
        mov("SA", 4, {2026, 3, 25}, 4);
        mov("TR", 8, {2026, 3, 26}, 1, {}, "A", "01", "02");
        mov("TR", 9, {2026, 3, 27}, 3, {}, "R", "01", "02");
    }
    void TearDown() override
    {
        for (QPointer<QWidget>& w : pantallas)
            if (w) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BaseDatos::TearDown();
    }

    void mov(const QString& tdo, qint64 tri, QDate fecha, double cantidad, const QString& unm = {},
             const QString& estado = "A", const QString& tpi = "01", const QString& destino = {})
    {
        prueba::DocumentoInventario d;
        d.tdo = tdo;
        d.tri = tri;
        d.estado = estado;
        prueba::LineaInventario l;
        l.cantidad = cantidad;
        l.costo = 2;
        l.unm = unm;
        d.lineas = {l};
        d.encabezado = {{"tri_fecha", fecha},
                        {"alm_destino", destino},
                        {"tri_referencia", QString("REF" + QString::number(tri))}};
        prueba::documentoInventario(c(), d);
        ejecutar("update transacciones_inv_detalle set dti_fecha = :f, tpi_codigo = :tpi,"
                 " alm_destino = :d where tdo_codigo = :tdo and tri_codigo = :tri",
                 {{"f", fecha}, {"tpi", tpi}, {"d", destino}, {"tdo", tdo}, {"tri", tri}});
    }
    double cierre(const QString& alm, const QString& tpi, QDate fecha)
    {
        db::Query q(c(), "select ara_existencia from articulos_almacen_historico where alm_codigo = :alm"
                         " and tpi_codigo = :tpi and art_codigo = 'A1' and fecha_cierre = :f");
        q.bind("alm", alm).bind("tpi", tpi).bind("f", fecha).open();
        return q.isEmpty() ? -1 : q.dbl("ara_existencia");
    }
    double existencia()
    {
        db::Query q(c(), "select ara_existencia from articulos_almacen where alm_codigo = '01'"
                         " and tpi_codigo = '01' and art_codigo = 'A1'");
        q.open();
        return q.dbl("ara_existencia");
    }
    static QStringList kardex(const QList<db::Row>& filas)
    {
        QStringList out;
        for (const db::Row& r : filas)
            out << QString("%1%2 %3/%4 =%5")
                       .arg(r.str("tdo_codigo").trimmed())
                       .arg(r.integer("tri_codigo"))
                       .arg(r.dbl("dti_entrada"))
                       .arg(r.dbl("dti_salida"))
                       .arg(r.dbl("balance"));
        return out;
    }

    QList<QPointer<QWidget>> pantallas;
};
QUIMBO_EN_MOTORES(Movimientos);

// Back-dated, the closing takes out what came in after the cut-off day and adds back what went
// out, in base units, of its own inventory type and posted documents only; the cut-off day's own
// movements stay in. Dated today it copies the stock.
TEST_P(Movimientos, ClosingIsBackDatedInBaseUnitsPerInventoryType)
{
    const QDate corte(2026, 3, 15);
    EXPECT_EQ(CerrarInventario(c(), "01", corte, QDate(2026, 12, 14)), 2);
    EXPECT_DOUBLE_EQ(cierre("01", "01", corte), 49);  // 60 - 10 - 1
    EXPECT_DOUBLE_EQ(cierre("01", "02", corte), 8);   // 7 + the exit of the 22nd
    db::Query h(c(), "select * from articulos_almacen_historico where tpi_codigo = '01'");
    h.open();
    EXPECT_EQ(h.str("usr_codigo"), "ANA");
    EXPECT_DOUBLE_EQ(h.dbl("ara_costo_promedio"), 2);
    EXPECT_EQ(h.row().date("fecha_proceso"), QDate::currentDate());

    const QDate hoy(2026, 12, 14);
    EXPECT_EQ(CerrarInventario(c(), "01", hoy, hoy), 2);
    EXPECT_DOUBLE_EQ(cierre("01", "01", hoy), 68);
}

TEST_P(Movimientos, SecondClosingOfTheSameDateOrAnEmptyWarehouseIsRefused)
{
    const QDate corte(2026, 3, 15), hoy(2026, 12, 14);
    ASSERT_EQ(CerrarInventario(c(), "01", corte, hoy), 2);
    struct Caso {
        const char* alm;
        QString mensaje;
    } casos[] = {{"01", kCierreDuplicado}, {"03", "No se encontraron registros."}};
    for (const Caso& k : casos) {
        try {
            CerrarInventario(c(), k.alm, corte, hoy);
            ADD_FAILURE() << k.alm;
        } catch (const db::Error& e) {
            EXPECT_EQ(e.text(), k.mensaje) << k.alm;
        }
    }
    EXPECT_EQ(contar("articulos_almacen_historico"), 2);
    // The same date for another warehouse is its own closing.
    EXPECT_EQ(CerrarInventario(c(), "02", corte, hoy), 1);

    // A cancel leaves nothing.
    EXPECT_THROW(CerrarInventario(c(), "01", QDate(2026, 3, 20), hoy, [](int, int) { return false; }),
                 db::Error);
    EXPECT_EQ(contar("articulos_almacen_historico"), 3);
}

// The kardex of posted lines balances to the stock; with a closing it starts from the last one
// before the period, and without one before it from 0.
TEST_P(Movimientos, KardexBalancesWithAndWithoutClosing)
{
    FiltroMovimientos f;
    f.art = "A1";
    f.alm = "01";
    // The type-02 exit of the 22nd belongs to another stock row and stays out.
    const QList<db::Row> todo = MovimientosArticulos(c(), f);
    EXPECT_EQ(kardex(todo), QStringList({"EN1 60/0 =60", "SA2 0/10 =50", "SA7 0/1 =49",
                                         "EN3 24/0 =73", "SA4 0/4 =69", "TR8 0/1 =68"}));
    EXPECT_DOUBLE_EQ(todo.last().dbl("existencia_actual"), 68);
    EXPECT_EQ(todo.last().str("cliente_suplidor"), "Enviado al almacén (02) ALMACEN 02");
    EXPECT_EQ(todo.first().str("cliente_suplidor"), "REF1");

    ASSERT_EQ(CerrarInventario(c(), "01", QDate(2026, 3, 15), QDate(2026, 12, 14)), 2);
    f.considerarCierre = true;
    f.desdeFecha = QDate(2026, 3, 16);
    const QList<db::Row> desdeCierre = MovimientosArticulos(c(), f);
    EXPECT_EQ(kardex(desdeCierre), QStringList({"EN3 24/0 =73", "SA4 0/4 =69", "TR8 0/1 =68"}));
    EXPECT_DOUBLE_EQ(desdeCierre.first().dbl("balance_inicial"), 49);
    EXPECT_EQ(desdeCierre.first().str("rotulo_balance"), "Balance al 15/03/2026");

    f.desdeFecha = QDate(2026, 3, 1);
    const QList<db::Row> sinCierre = MovimientosArticulos(c(), f);
    EXPECT_DOUBLE_EQ(sinCierre.first().dbl("balance_inicial"), 0);
    EXPECT_EQ(sinCierre.first().str("rotulo_balance"), "Balance al 01/03/2026");
    EXPECT_DOUBLE_EQ(sinCierre.last().dbl("balance"), 68);
}

// The stock is rewritten from a listing only when it holds the article's whole history; a partial
// listing is refused and leaves the stock alone.
TEST_P(Movimientos, StockRewriteNeedsTheWholeHistory)
{
    ejecutar("update articulos_almacen set ara_existencia = 5 where tpi_codigo = '01' and alm_codigo = '01'");
    struct Caso {
        const char* nombre;
        std::function<void(FiltroMovimientos&)> filtro;
    } parciales[] = {
        {"tipo", [](FiltroMovimientos& f) { f.tdo = "EN"; }},
        {"numero", [](FiltroMovimientos& f) { f.desdeNumero = "2"; }},
        {"localidad", [](FiltroMovimientos& f) { f.loc = "01"; }},
        {"fecha inicial", [](FiltroMovimientos& f) { f.desdeFecha = QDate(2026, 3, 2); }},
        {"fecha final pasada", [](FiltroMovimientos& f) { f.hastaFecha = QDate(2026, 3, 24); }},
        {"desde el cierre", [](FiltroMovimientos& f) { f.considerarCierre = true; }},
    };
    for (const Caso& k : parciales) {
        FiltroMovimientos f;
        f.art = "A1";
        k.filtro(f);
        EXPECT_THROW(ReescribirExistencias(c(), f, MovimientosArticulos(c(), f)), db::Error) << k.nombre;
        EXPECT_DOUBLE_EQ(existencia(), 5) << k.nombre;
    }
    FiltroMovimientos f;
    f.art = "A1";
    EXPECT_EQ(ReescribirExistencias(c(), f, MovimientosArticulos(c(), f)), 1);
    EXPECT_DOUBLE_EQ(existencia(), 68);
}

TEST_P(Movimientos, ReportScreensPrintTheirRows)
{
    // Transfers: every state, or the rejected ones alone ("Nulas").
    auto* t = new TFRepTransferencias;
    pantallas << t;
    t->presentar = [](report::Report&) {};
    t->edittdo_codigo->setText("TR");
    t->edidalm_codigo->setText("02");
    t->btnImprimirClick();
    ASSERT_NE(t->ppReporte(), nullptr);
    EXPECT_EQ(t->ppReporte()->data().rowCount(), 2);
    QStringList texto = t->ppReporte()->generate(report::Device::Pdf).texts(0);
    for (const char* s : {"Reporte de Transferencias entre almacenes", "Origen", "Destino",
                          "Fin del Reporte ----->", "8.00"})  // 1 x 2 + 3 x 2
        EXPECT_TRUE(texto.contains(s)) << s;
    t->setOpcion("rgStatus", 3);
    t->btnImprimirClick();
    EXPECT_EQ(t->ppReporte()->data().rowCount(), 1);
    t->edidalm_codigo->setText("03");
    EXPECT_THROW(t->btnImprimirClick(), db::Error);

    // Movements, in full and summarised, from the closing.
    ASSERT_EQ(CerrarInventario(c(), "01", QDate(2026, 3, 15), QDate(2026, 12, 14)), 2);
    auto* m = new TfRepMovimientos;
    pantallas << m;
    m->presentar = [](report::Report&) {};
    m->editart_codigo->setText("A1");
    m->editalm_codigo->setText("01");
    m->Editdiv_codigo->clear();
    m->edittri_fechad->setDate(QDate(2026, 3, 16));
    m->chkCierre->setChecked(true);
    for (bool resumido : {false, true}) {
        m->chkResumido->setChecked(resumido);
        m->btnImprimirClick();
        ASSERT_NE(m->ppReporte(), nullptr);
        texto = m->ppReporte()->generate(report::Device::Pdf).texts(0);
        for (const char* s : {"MOVIMIENTOS DE PRODUCTOS", "Balance al 15/03/2026", "Mas B.I.", "49.00"})
            EXPECT_TRUE(texto.contains(s)) << s << " resumido " << resumido;
    }
    // With the workstation's switch on, a partial listing is printed but rewrites nothing.
    m->gIndActExistencia = true;
    ejecutar("update articulos_almacen set ara_existencia = 5 where tpi_codigo = '01' and alm_codigo = '01'");
    m->btnImprimirClick();
    EXPECT_TRUE((*mensajes)->last().startsWith("La existencia solo se puede actualizar"));
    EXPECT_DOUBLE_EQ(existencia(), 5);
}

TEST_P(Movimientos, ClosingScreenAsksTwiceAndRefusesBlanks)
{
    Tfprocierreinventario p;
    ui::guarded([&] { p.btnCerrarClick(); });
    EXPECT_EQ((*mensajes)->last(), "Debe especficar un almacen");
    p.editalm_codigo->setText("01");
    ui::guarded([&] { p.btnCerrarClick(); });
    EXPECT_EQ((*mensajes)->last(), "Debe especficar una fecha de cierre");
    p.editfecha->setDate(QDate(2026, 3, 15));
    (*mensajes)->answer(true);
    (*mensajes)->answer(false);
    ui::guarded([&] { p.btnCerrarClick(); });
    EXPECT_EQ(contar("articulos_almacen_historico"), 0);
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    ui::guarded([&] { p.btnCerrarClick(); });
    EXPECT_EQ((*mensajes)->last(), "Proceso de cierre terminado satisfactoriamente.");
    EXPECT_EQ(contar("articulos_almacen_historico"), 2);
    EXPECT_EQ(p.pbGauge->value(), 2);
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    ui::guarded([&] { p.btnCerrarClick(); });
    EXPECT_EQ((*mensajes)->last(), kCierreDuplicado);
}

}  // namespace
