#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "banks/uprocambiarestadotransaccion.h"
#include "banks/uproactualizartransaccionesbanco.h"
#include "banks/uprorecuperacion.h"
#include "core/ventanas.h"
#include "fixture_posteo.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/navegador.h"
#include "platform/ui/stringgrid.h"

namespace {

class PantallasPosteoBancos : public prueba::BasePosteoBancos {
protected:
    void SetUp() override
    {
        BasePosteoBancos::SetUp();
        gs_forma_activa.clear();
        gi_bat_numero = 0;
        gs_ban_codigo.clear();
        gs_cta_numero.clear();
        registrarVentanas();
        nav = std::make_unique<ui::Navegador>();
        ui::Navegador::setPrincipal(nav.get());
        ejecutar("insert into localidades_parametros (cia_codigo, loc_codigo, ban_codigo,"
                 " cta_numero) values ('01', '01', 'B1', '100')");
    }
    void TearDown() override
    {
        if (pantalla) {
            pantalla->close();
            delete pantalla;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::Navegador::setPrincipal(nullptr);
        nav.reset();
        gs_forma_activa.clear();
        BasePosteoBancos::TearDown();
    }
    template <class T>
    T& abrir()
    {
        auto* w = new T;
        pantalla = w;
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        return *w;
    }
    // Listed rows as type+number, and the marked ones.
    static QStringList lista(const TFproActualizacionBase& p, bool marcadas = false)
    {
        QStringList out;
        for (int f = 0; f < p.sgTransacciones->rowCount(); ++f)
            if (!p.sgTransacciones->cells(1, f).isEmpty() &&
                (!marcadas || p.sgTransacciones->cells(0, f) == "#"))
                out << p.sgTransacciones->cells(1, f) + p.sgTransacciones->cells(2, f);
        return out;
    }
    std::unique_ptr<ui::Navegador> nav;
    QPointer<QWidget> pantalla;
};
QUIMBO_EN_MOTORES(PantallasPosteoBancos);

TEST_P(PantallasPosteoBancos, LasCuatroPantallasSeRegistran)
{
    for (const char* clase : {"TFproActualizarTransaccionesBanco", "Tfprodesactualizartrsbanco",
                              "TFproRecuperacion", "TFproCambiarEstadoTransaccion"})
        EXPECT_TRUE(VentanaRegistrada(clase)) << clase;
}

// Three marked, the middle one fails: the walk posts the last, stops at the failing one with
// its message, and leaves it and the first listed and marked.
TEST_P(PantallasPosteoBancos, PosteaDeAbajoHaciaArribaYSeDetieneEnElFallo)
{
    pago("TRA", 1, {{.tdo = "CO", .cxp = 1, .monto = 100}});
    pago("TRA", 2, {{.tdo = "CO", .cxp = 99, .monto = 100}});
    pago("TRA", 3, {{.tdo = "CO", .cxp = 1, .monto = 300}});
    auto& p = abrir<TFproActualizarTransaccionesBanco>();
    EXPECT_EQ(p.editbanco->text(), "BANCO B1");
    EXPECT_EQ(p.editcta_descripcion->text(), "CUENTA OPERATIVA");
    MarcarTipoBanco(p.rgbat_tipo, "TRA");
    p.btnBuscar->click();
    EXPECT_EQ(lista(p), QStringList({"TRA1", "TRA2", "TRA3"}));
    p.cbSeleccionar->click();
    EXPECT_EQ(lista(p, true).size(), 3);
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnActualizar->click();
    EXPECT_EQ((*mensajes)->texts(),
              QStringList({"¿Desea ACTUALIZAR esta transacción.?",
                           "¿Está seguro(a) de ACTUALIZAR esta transacción.?",
                           "No se puede actualizar el cheque No. 2 debido a que algunas facturas "
                           "incluidas en el cheque no existen o no pertenecen a la localidad actual.",
                           "Proceso Cancelado debido al siguiente mensaje: 'TRA'-2. MSG: "}));
    EXPECT_EQ(estado("TRA", 3), "A");
    EXPECT_EQ(estado("TRA", 2), "P");
    EXPECT_EQ(estado("TRA", 1), "P");
    EXPECT_EQ(lista(p), QStringList({"TRA1", "TRA2"}));
    EXPECT_EQ(lista(p, true), QStringList({"TRA1", "TRA2"}));
    EXPECT_DOUBLE_EQ(balance("CO", 1), 700);
    // Cleared, the box unmarks every row.
    p.cbSeleccionar->click();
    EXPECT_TRUE(lista(p, true).isEmpty());
}

// A check handed over by another screen is listed and marked, and posted only by "Actualizar".
TEST_P(PantallasPosteoBancos, ChequeTraspasadoSeListaSinPostear)
{
    pago("CHK", 7, {{.tdo = "CO", .cxp = 1, .monto = 100}});
    pago("CHK", 8, {{.tdo = "CO", .cxp = 1, .monto = 100}});
    gs_ban_codigo = "B1";
    gs_cta_numero = "100";
    gi_bat_numero = 7;
    auto& p = abrir<TFproActualizarTransaccionesBanco>();
    EXPECT_EQ(lista(p, true), QStringList({"CHK7"}));
    EXPECT_EQ(estado("CHK", 7), "P");
    EXPECT_EQ(gi_bat_numero, 0);
    (*mensajes)->setFallback(true);
    p.btnActualizar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    EXPECT_EQ(estado("CHK", 7), "A");
    EXPECT_EQ(estado("CHK", 8), "P");
}

// Criteria refused before the search, and the rejection's questions.
TEST_P(PantallasPosteoBancos, CriteriosYRechazo)
{
    pago("CHK", 1, {});
    auto& p = abrir<TFproActualizarTransaccionesBanco>();
    p.editcta_numero->clear();
    p.btnBuscar->click();
    EXPECT_EQ((*mensajes)->last(), "Debe especificar una cuenta.");
    p.editcta_numero->setText("100");
    p.editbat_numerod->setText("uno");
    p.btnBuscar->click();
    EXPECT_TRUE((*mensajes)->last().contains("uno"));
    p.editbat_numerod->clear();
    p.btnBuscar->click();
    EXPECT_EQ(lista(p), QStringList({"CHK1"}));
    p.sgTransacciones->setCells(0, 0, "#");
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnRechazar->click();
    EXPECT_EQ((*mensajes)->texts(),
              QStringList({"¿Desea  RECHAZAR esta transacción.?",
                           "¿Está seguro(a) de RECHAZAR esta transacción.?",
                           "Proceso Terminado Satisfactoriamente."}));
    EXPECT_EQ(estado("CHK", 1), "R");

    ejecutar("update bancos_cuentas set loc_codigo = '02'");
    p.editcta_numero->setText("100");
    ui::guarded([&] { p.editcta_numeroExit(); });
    EXPECT_EQ((*mensajes)->last(), "Esta cuenta no pertenece a esta localidad.");
    p.btnLimpiar->click();
    EXPECT_TRUE(p.editcta_numero->text().isEmpty());
    EXPECT_TRUE(lista(p).isEmpty());
}

// The reversal screen lists what may be reversed and gives the payment back.
TEST_P(PantallasPosteoBancos, DesactualizarDevuelveElBalance)
{
    pago("TRA", 1, {{.tdo = "CO", .cxp = 1, .monto = 250}});
    pago("TRA", 2, {}, "A");
    ejecutar("update bancos_detalle_contable set bdc_estado = 'G' where bat_numero = 2");
    ASSERT_TRUE(ActualizarTransaccionBanco(c(), clave("TRA", 1)));
    auto& p = abrir<Tfprodesactualizartrsbanco>();
    EXPECT_EQ(p.btnActualizar->text(), "DesActualizar");
    EXPECT_TRUE(p.btnRechazar->isHidden());
    MarcarTipoBanco(p.rgbat_tipo, "TRA");
    p.btnBuscar->click();
    EXPECT_EQ(lista(p), QStringList({"TRA1"}));
    p.sgTransacciones->setCells(0, 0, "#");
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnActualizar->click();
    EXPECT_EQ((*mensajes)->texts(),
              QStringList({"¿Desea DESACTUALIZAR esta transacción.?",
                           "¿Está seguro(a) de DESACTUALIZAR esta transacción.?",
                           "Proceso Terminado Satisfactoriamente."}));
    EXPECT_DOUBLE_EQ(balance("CO", 1), 1000);
    EXPECT_EQ(estado("TRA", 1), "P");
}

TEST_P(PantallasPosteoBancos, RecuperacionDeUnChequeNulo)
{
    pago("CHK", 1, {}, "N");
    pago("CHK", 2, {}, "A");
    auto& p = abrir<TFproRecuperacion>();
    EXPECT_EQ(p.btnActualizar->text(), "Recurperar");
    p.editbat_numero->setText("2");
    ui::guarded([&] { p.editbat_numeroExit(); });
    EXPECT_EQ((*mensajes)->last(), kBcoNoEstaNula);
    p.editbat_numero->setText("1");
    ui::guarded([&] { p.editbat_numeroExit(); });
    EXPECT_EQ(p.editbat_beneficiario->text(), "BENEFICIARIO");
    EXPECT_EQ(p.editbat_fecha->text(), "15/03/2026");
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnActualizar->click();
    EXPECT_EQ((*mensajes)->texts(),
              QStringList({"¿Desea RECUPERAR este cheque.?",
                           "¿Está seguro(a) de RECUPERAR este cheque.?",
                           "Proceso Terminado Satisfactoriamente."}));
    EXPECT_EQ(estado("CHK", 1), "P");
    // Pressed again, the check is no longer void: refused, nothing changes.
    p.btnActualizar->click();
    EXPECT_EQ((*mensajes)->last(),
              "Proceso Cancelado debito al siguiente mensaje: Esta transacción no está Nula");
}

// The state cell: typed letters normalised; paid back to transit refused inside a closed
// reconciliation, the cell restored; the save keeps a blank paid date.
TEST_P(PantallasPosteoBancos, CambioDeEstadoEnLaGrilla)
{
    pago("CHK", 1, {});
    pago("CHK", 2, {});
    ejecutar("update bancos_transacciones set bat_ind_transito_pagada = 'P' where bat_numero = 1");
    prueba::insertarFila(c(), "bancos_conciliacion", {{"cia_codigo", "01"}, {"ban_codigo", "B1"},
                                                      {"cta_numero", "100"}, {"con_codigo", 1},
                                                      {"con_estado", "C"}});
    prueba::insertarFila(c(), "bancos_conciliacion_detalle",
                         {{"cia_codigo", "01"}, {"ban_codigo", "B1"}, {"cta_numero", "100"},
                          {"con_codigo", 1}, {"bat_tipo", "CHK"}, {"bat_numero", 1}});
    auto& p = abrir<TFproCambiarEstadoTransaccion>();
    p.cbbat_tipo->setCurrentIndex(0);
    p.btnBuscar->click();
    ASSERT_EQ(p.sgDetalle->rowCount(), 2);
    EXPECT_EQ(p.sgDetalle->cells(7, 0), "P");
    p.sgDetalle->setCells(7, 0, "t");
    EXPECT_FALSE(p.estadoSalida(0));
    EXPECT_EQ((*mensajes)->last(), kBcoNoCambiarEstado);
    EXPECT_EQ(p.sgDetalle->cells(7, 0), "P");
    p.sgDetalle->setCells(7, 1, "p");
    EXPECT_TRUE(p.estadoSalida(1));
    EXPECT_EQ(p.sgDetalle->cells(7, 1), "P");
    p.sgDetalle->setCells(7, 1, "x");
    EXPECT_TRUE(p.estadoSalida(1));
    EXPECT_EQ(p.sgDetalle->cells(7, 1), "T");
    p.sgDetalle->setCells(7, 1, "P");
    p.sgDetalle->setCells(5, 1, "02/04/2026");
    (*mensajes)->setFallback(true);
    p.btnGrabar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    EXPECT_EQ(contar("bancos_transacciones", "bat_ind_transito_pagada = 'P'"), 2);
    // A paid date that is not a date cancels the whole save.
    p.sgDetalle->setCells(7, 0, "T");
    p.sgDetalle->setCells(5, 1, "40/04/2026");
    p.btnGrabar->click();
    EXPECT_TRUE((*mensajes)->last().startsWith("Proceso cancelado debido al siguiente mensaje: "));
    EXPECT_EQ(contar("bancos_transacciones", "bat_ind_transito_pagada = 'P'"), 2);
}

}  // namespace
