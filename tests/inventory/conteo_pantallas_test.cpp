#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "inventory/conteo_reglas.h"
#include "inventory/screens/uproactualizarinvfisico.h"
#include "inventory/screens/uproinventariofisico.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

class PantallaConteo : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo.clear();
        gs_costo_utilizado = "P";
        registrarVentanas();
        prueba::articulo(
            c(), {.art = "A1", .barra = "7460001", .existencias = {{"01", 10}}, .costo = 3});
        ejecutar("update articulos set art_controla_existencia = 'S'");
    }
    void TearDown() override
    {
        if (pantalla) {
            pantalla->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        BaseDatos::TearDown();
    }
    TFProInventarioFisico& abrir()
    {
        auto* w = new TFProInventarioFisico;
        pantalla = w;
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        return *w;
    }
    // The posting screen with the count's take 1 searched.
    TFProActualizarInvFisico& listarConteo(qint64 n)
    {
        if (pantalla) {
            pantalla->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        gs_forma_activa.clear();
        auto* w = new TFProActualizarInvFisico;
        pantalla = w;
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        w->editcon_codigo->setText(QString::number(n));
        w->editcon_toma->setText("1");
        w->btnBuscar->click();
        return *w;
    }
    static void escribir(QLineEdit* e, const QString& texto, const std::function<void()>& salida)
    {
        e->setText(texto);
        ui::guarded(salida);
    }
    QPointer<QWidget> pantalla;
};
QUIMBO_EN_MOTORES(PantallaConteo);

TEST_P(PantallaConteo, PantallasAbrenDesdeElMenu)
{
    QStringList enMenu;
    for (const menu::Item& i : menu::Items())
        if (i.clase) enMenu << QString::fromLatin1(i.clase);
    for (const QString clase : {"TFProInventarioFisico", "TFProActualizarInvFisico"}) {
        SCOPED_TRACE(clase.toStdString());
        EXPECT_TRUE(enMenu.contains(clase));
        QPointer<ui::ChildWindow> w = CrearVentana(clase);
        ASSERT_TRUE(w);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A scanned barcode becomes the article with its stock and cost; saved, the take is recalled.
TEST_P(PantallaConteo, CodigoDeBarraGrabadoYRecuperado)
{
    auto& p = abrir();
    using P = TFProInventarioFisico;
    // The article needs the warehouse and the take first.
    p.sgDetalle->reset(0);
    EXPECT_FALSE(p.sgDetalle->enterText(P::cArticulo, 0, "7460001"));
    EXPECT_EQ((*mensajes)->last(), "Digite un almacén");

    p.editcon_fecha->setDate(QDate(2026, 3, 10));
    escribir(p.editcon_toma, "1", [&] { p.editcon_tomaExit(); });
    escribir(p.editalm_codigo, "01", [&] { p.editalm_codigoExit(); });
    EXPECT_TRUE(p.sgDetalle->enterText(P::cArticulo, 0, "7460001"));
    EXPECT_EQ(p.sgDetalle->cells(P::cArticulo, 0), "A1");
    EXPECT_EQ(p.sgDetalle->cells(P::cExistencia, 0), "10");
    EXPECT_EQ(p.sgDetalle->cells(P::cCosto, 0), "3.00");
    EXPECT_TRUE(p.sgDetalle->enterText(P::cCantidad, 0, "4"));
    EXPECT_EQ(p.sgDetalle->cells(P::cTotal, 0), "12.00");

    p.btnGrabar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    EXPECT_EQ(p.editcon_codigo->text(), "1");
    p.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto& q = abrir();
    q.editcon_codigo->setText("1");
    escribir(q.editcon_toma, "1", [&] { q.editcon_tomaExit(); });
    EXPECT_EQ(q.sgDetalle->cells(P::cArticulo, 0), "A1");
    EXPECT_EQ(q.sgDetalle->cells(P::cCantidad, 0), "4.00");
    EXPECT_EQ(q.editalm_codigo->text(), "01");
    EXPECT_TRUE(q.btnGrabar->isEnabled());
}

// With the scanner on, Enter after a code ends the line with one unit and waits for the next
// scan: the same article scanned twice is two lines; Enter elsewhere but in the cost column does
// nothing; a code that names no article keeps the cursor on it. Off, Enter walks the columns.
TEST_P(PantallaConteo, LectorHaceUnaLineaDeUnaUnidadPorLectura)
{
    auto& p = abrir();
    using P = TFProInventarioFisico;
    p.editcon_fecha->setDate(QDate(2026, 3, 10));
    escribir(p.editcon_toma, "1", [&] { p.editcon_tomaExit(); });
    escribir(p.editalm_codigo, "01", [&] { p.editalm_codigoExit(); });
    p.cblector->setChecked(true);
    ui::StringGrid& g = *p.sgDetalle;
    for (int fila : {0, 1}) {
        SCOPED_TRACE(fila);
        ASSERT_TRUE(g.setCurrent(P::cArticulo, fila));
        g.setCells(P::cArticulo, fila, "7460001");
        g.pressEnter();
        EXPECT_EQ(g.cells(P::cArticulo, fila), "A1");
        EXPECT_EQ(g.cells(P::cCantidad, fila), "1.00");
        EXPECT_EQ(g.cells(P::cTotal, fila), "3.00");
        EXPECT_EQ(g.col(), P::cArticulo);
        EXPECT_EQ(g.row(), fila + 1);
    }
    EXPECT_EQ(p.edittotalitems->text(), "2");
    EXPECT_EQ(p.editCantidad->text(), "2.00");
    EXPECT_EQ(p.lblTotal->text(), "6.00");

    // A code that is no article: the message, and the cursor stays for the next try.
    g.setCells(P::cArticulo, 2, "ZZ");
    g.pressEnter();
    EXPECT_EQ((*mensajes)->last(), "Este articulo o producto no controla existencia.");
    EXPECT_EQ(g.row(), 2);
    EXPECT_EQ(g.col(), P::cArticulo);
    EXPECT_TRUE(g.cells(P::cCantidad, 2).isEmpty());
    g.setCells(P::cArticulo, 2, QString());

    // Enter in the quantity column does nothing with the scanner on.
    ASSERT_TRUE(g.setCurrent(P::cCantidad, 0));
    g.pressEnter();
    EXPECT_EQ(g.col(), P::cCantidad);
    EXPECT_EQ(g.row(), 0);

    // Off, Enter after the code moves on along the line and leaves the quantity to be typed.
    p.cblector->setChecked(false);
    ASSERT_TRUE(g.setCurrent(P::cArticulo, 2));
    g.setCells(P::cArticulo, 2, "A1");
    g.pressEnter();
    EXPECT_EQ(g.row(), 2);
    EXPECT_EQ(g.col(), P::cUnm);
    EXPECT_TRUE(g.cells(P::cCantidad, 2).isEmpty());
}

// A serial in stock brings its own stock and cost; one that is not asks whether to go on, and No
// keeps the cursor on the serial.
TEST_P(PantallaConteo, SerieFueraDeInventarioPreguntaAntesDeSeguir)
{
    prueba::articulo(c(), {.art = "S1", .descripcion = "NEVERA"});
    ejecutar("update articulos set art_controla_existencia = 'S', art_ind_serial = 'S'"
             " where art_codigo = 'S1'");
    prueba::insertarFila(c(), "seriales_almacen",
                         {{"cia_codigo", "01"}, {"alm_codigo", "01"}, {"tpi_codigo", "01"},
                          {"art_codigo", "S1"}, {"sar_codigo", "SN-1"}, {"ara_existencia", 1},
                          {"ara_costo_promedio", 50}, {"ara_ultimo_costo", 40},
                          {"ara_costo_estandar", 30}});
    auto& p = abrir();
    using P = TFProInventarioFisico;
    p.editcon_fecha->setDate(QDate(2026, 3, 10));
    escribir(p.editcon_toma, "1", [&] { p.editcon_tomaExit(); });
    escribir(p.editalm_codigo, "01", [&] { p.editalm_codigoExit(); });
    ui::StringGrid& g = *p.sgDetalle;

    ASSERT_TRUE(g.enterText(P::cArticulo, 0, "S1"));
    EXPECT_EQ(g.cells(P::cSerial, 0), "S");
    EXPECT_TRUE(g.enterText(P::cSerie, 0, "SN-1"));
    EXPECT_EQ(g.cells(P::cExistencia, 0), "1");
    EXPECT_EQ(g.cells(P::cCosto, 0), "50.00");  // average cost, the company's method
    EXPECT_FALSE((*mensajes)->contains("Esta serie no existe"));

    const QString pregunta = "Esta serie no existe en su inventario. Desea Continuar?";
    ASSERT_TRUE(g.enterText(P::cArticulo, 1, "S1"));
    (*mensajes)->answer(false);
    EXPECT_FALSE(g.enterText(P::cSerie, 1, "SN-X"));
    EXPECT_EQ((*mensajes)->last(), pregunta);
    EXPECT_EQ(g.col(), P::cSerie);
    EXPECT_TRUE(g.cells(P::cExistencia, 1).isEmpty());
    (*mensajes)->answer(true);
    EXPECT_TRUE(g.enterText(P::cSerie, 1, "SN-X"));

    // A serial typed for an article without serials asks nothing.
    (*mensajes)->clear();
    ASSERT_TRUE(g.enterText(P::cArticulo, 2, "A1"));
    EXPECT_TRUE(g.enterText(P::cSerie, 2, "SN-X"));
    EXPECT_FALSE((*mensajes)->contains("Esta serie no existe"));
}

// Rejecting counts asks and answers in the counts' own words; No leaves them pending, and a count
// gone meanwhile stops the whole rejection.
TEST_P(PantallaConteo, RechazoDeConteosConSusPropiosTextos)
{
    ConteoFisico k;
    k.toma = 1;
    k.fecha = QDate(2026, 3, 10);
    k.alm_codigo = "01";
    k.lineas = {{.art_codigo = "A1", .cantidad = 2, .costo = 3}};
    const qint64 n = GrabarConteoFisico(c(), k);

    TFProActualizarInvFisico* w = &listarConteo(n);
    ASSERT_EQ(w->sgTransacciones->cells(2, 0), QString::number(n));
    w->cbSeleccionar->click();
    ASSERT_EQ(w->sgTransacciones->cells(0, 0), "#");
    auto estado = [&] {
        db::Query q(c(), "select con_estado from conteo_fisico where con_codigo = :n");
        q.bind("n", n).open();
        return q.str("con_estado");
    };
    const QString desea = "Desea RECHAZAR el o los conteos fisicos seleccionados ?";
    const QString seguro = "Está seguro(a) de RECHAZAR el o los conteos fisicos seleccionados ?";

    (*mensajes)->answer(true);
    (*mensajes)->answer(false);
    w->btnRechazar->click();
    EXPECT_TRUE((*mensajes)->texts().contains(desea));
    EXPECT_TRUE((*mensajes)->texts().contains(seguro));
    EXPECT_EQ(estado(), "P");

    // Gone meanwhile: the count's message after the counts' own opening, nothing changed.
    ejecutar("update conteo_fisico set con_estado = 'A' where con_codigo = :n", {{"n", n}});
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    w->btnRechazar->click();
    EXPECT_EQ((*mensajes)->last(),
              "Proceso cancelado debido al siguiente mensaje: " + kConteoNoActualizable);
    EXPECT_EQ(w->sgTransacciones->cells(0, 0), "#");

    ejecutar("update conteo_fisico set con_estado = 'P' where con_codigo = :n", {{"n", n}});
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    w->btnRechazar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso completado satisfactoriamente.");
    EXPECT_EQ(estado(), "R");
}

// Posting counts asks the counts' own questions under the emphatic caption; a general count shows
// its warning panel instead, whose "No" posts nothing and whose "Si" posts without asking; counts
// need their own parameters and not the cost method.
TEST_P(PantallaConteo, PosteoDeConteosPreguntasYAdvertencia)
{
    const QStringList preguntas = {"Desea actualizar el inventario físico ?",
                                   "Está seguro(a) de actualizar el inventario físico ?"};
    const QString terminado = "Proceso Terminado Satisfactoriamente.";
    enum class Accion { Actualizar, No, Si };
    struct Caso {
        const char* nombre;
        bool selectivo;
        QString costo;       // gs_costo_utilizado
        QString parametros;  // "sin fila", "sin tipos" or empty when set
        QList<Accion> acciones;
        QStringList preguntas;
        QStringList despues;
        bool panel;  // the warning panel shows at the end
        QString estado;
    } casos[] = {
        {"selectivo", true, "P", "", {Accion::Actualizar}, preguntas, {terminado}, false, "A"},
        {"costo en blanco", true, "", "", {Accion::Actualizar}, preguntas, {terminado}, false, "A"},
        {"general: panel", false, "P", "", {Accion::Actualizar}, {}, {}, true, "P"},
        {"general: No", false, "P", "", {Accion::Actualizar, Accion::No}, {}, {}, false, "P"},
        {"general: Si", false, "P", "", {Accion::Actualizar, Accion::Si}, {}, {terminado}, false,
         "A"},
        {"sin parametros", true, "P", "sin fila", {Accion::Actualizar}, {},
         {"Debe definir los parámetros de inventario."}, false, "P"},
        {"sin tipos", true, "P", "sin tipos", {Accion::Actualizar}, {},
         {"Antes Debe crear los parametros de documentos para entrada y salida de inventario "
          "fisico."},
         false, "P"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("delete from parametros_inv");
        if (k.parametros != "sin fila")
            prueba::insertarFila(c(), "parametros_inv",
                                 {{"cia_codigo", "01"},
                                  {"par_tdo_entrada_fisico", k.parametros.isEmpty() ? "EN" : ""},
                                  {"par_tdo_salida_fisico", k.parametros.isEmpty() ? "SA" : ""}});
        gs_costo_utilizado = k.costo;
        ConteoFisico conteo;
        conteo.toma = 1;
        conteo.fecha = QDate(2026, 3, 10);
        conteo.alm_codigo = "01";
        conteo.selectivo = k.selectivo;
        conteo.lineas = {{.art_codigo = "A1", .cantidad = 2, .costo = 3}};
        const qint64 n = GrabarConteoFisico(c(), conteo);

        TFProActualizarInvFisico* w = &listarConteo(n);
        ASSERT_EQ(w->sgTransacciones->cells(2, 0), QString::number(n));
        w->sgTransacciones->setCells(0, 0, "#");

        (*mensajes)->clear();
        (*mensajes)->setFallback(true);
        for (Accion a : k.acciones) {
            if (a == Accion::Actualizar) {
                w->btnActualizar->click();
                if (!k.selectivo && k.parametros.isEmpty()) {
                    EXPECT_TRUE(w->pnlAdvertencia->isVisible());
                    EXPECT_EQ(QApplication::focusWidget(), w->btnsalir);
                    EXPECT_EQ(w->mmAdvertencia->toPlainText().split('\n').size(), 7);
                }
            } else {
                (a == Accion::Si ? w->btnaceptar : w->btnsalir)->click();
            }
        }
        QStringList hechas, despues;
        for (const auto& e : (*mensajes)->log()) {
            if (e.kind == ui::Messages::Kind::Question) {
                hechas << e.text;
                EXPECT_EQ(e.caption, "Confirmación !!!");
            } else {
                despues << e.text;
            }
        }
        EXPECT_EQ(hechas, k.preguntas);
        EXPECT_EQ(despues, k.despues);
        EXPECT_EQ(w->pnlAdvertencia->isVisible(), k.panel);
        db::Query q(c(), "select con_estado from conteo_fisico where con_codigo = :n");
        q.bind("n", n).open();
        EXPECT_EQ(q.str("con_estado"), k.estado);
    }
}

}  // namespace
