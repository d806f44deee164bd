#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "core/globals.h"
#include "core/menu.h"
#include "core/ventanas.h"
#include "inventory/uproinventariofisico.h"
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

}  // namespace
