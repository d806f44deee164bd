#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include "core/formadocumento.h"
#include "core/globals.h"
#include "invoicing/factura_prueba.h"
#include "platform/db/query.h"
#include "pos/upropuntoventa.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

// The window over a company whose invoicing parameters name a cash type, the walk-in customer,
// a seller and an open desk.
class PantallaPuntoVenta : public prueba::FacturaBase {
  protected:
    void SetUp() override
    {
        FacturaBase::SetUp();
        if (HasFatalFailure()) return;
        ejecutar("update articulos set art_ind_facturable = 'S', art_aplica_descuento = 'S',"
                 " art_precio = 100");
        ejecutar("update tipos_documentos set tdo_autorizar = 'S', ncf_codigo = :n",
                 {{"n", prueba::kTipoNCF}});
        ejecutar("update parametros_fac set par_tdo_codigo = 'FC', par_cpa_codigo = 'CO',"
                 " par_ven_codigo = 'VE', caj_codigo = '01'");
        prueba::insertarFila(c(), "caja", {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                           {"caj_codigo", "01"}, {"caj_estado", "A"},
                                           {"caj_turno", "1"}});
        gs_alm_default = "01";
        gs_usr_codigo.clear();  // no user: every right
        previo = TFormaDocumento::pedirSupervisor();
        TFormaDocumento::pedirSupervisor() = [this] { return supervisor; };
        w = new TFProPuntoVenta;
        w->show();
    }
    void TearDown() override
    {
        delete w.data();
        TFormaDocumento::pedirSupervisor() = previo;
        FacturaBase::TearDown();
    }
    void tecla(QWidget* destino, int key, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, key, m);
        QApplication::sendEvent(destino, &e);
    }
    void vender(const QString& codigo, const QString& cantidad = {})
    {
        w->editart_codigo->setText(codigo);
        w->editcantidad->setText(cantidad);
        tecla(w->editart_codigo, Qt::Key_Return);
    }

    QPointer<TFProPuntoVenta> w;
    db::Row supervisor;
    std::function<db::Row()> previo;
};
QUIMBO_EN_MOTORES(PantallaPuntoVenta);

TEST_P(PantallaPuntoVenta, OpensWithTheSaleDefaults)
{
    EXPECT_EQ(w->windowTitle(), "Punto de Venta");
    EXPECT_EQ(w->editTdo_codigo->text(), "FC");
    EXPECT_EQ(w->editclt_codigo->text(), "CONT");
    EXPECT_EQ(w->editcliente->text(), "CONTADO");
    EXPECT_EQ(w->editcaj_codigo->text(), "01");
    EXPECT_EQ(w->editncf_codigo->text(), prueba::kTipoNCF);
    EXPECT_TRUE(w->panelfpa->isHidden());
    EXPECT_EQ(w->sgDetalle->rowCount(), 1);  // the entry row
}

TEST_P(PantallaPuntoVenta, RingsUpSavesAndClearsAndWillNotCloseOnAnOpenSale)
{
    vender("A2", "3");
    vender("A1");
    ASSERT_EQ(w->lineas().size(), 2) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(w->edittotal->text(), "400.00");
    EXPECT_EQ(w->editcantidadproductos->text(), "2");
    EXPECT_EQ(w->sgDetalle->rowCount(), 3);
    EXPECT_TRUE(w->editart_codigo->text().isEmpty());

    // Wrong input leaves the grid as it was.
    vender("NOEXISTE");
    EXPECT_EQ((*mensajes)->last(), "Código no encontrado. Por favor, verifique y trate nuevamente.");
    EXPECT_EQ(w->lineas().size(), 2);

    EXPECT_FALSE(w->close());
    EXPECT_EQ((*mensajes)->last(), "STOP!!! Antes de cerrar, debe completar esta transacción.");

    tecla(w->editart_codigo, Qt::Key_F4);  // print: saves, then clears
    EXPECT_EQ(contar("facturas", "fac_neto = 400 and fac_estado = 'P'"), 1)
        << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_TRUE(w->lineas().isEmpty());
    EXPECT_EQ(w->edittotal->text(), "0.00");
    EXPECT_EQ(w->editTdo_codigo->text(), "FC");  // the defaults again
    EXPECT_TRUE(w->close());
}

TEST_P(PantallaPuntoVenta, HoldPutsTheSaleAsideAndTheListBringsItBack)
{
    vender("A2", "2");
    w->btnHoldClick();
    EXPECT_EQ(contar("facturas", "fac_estado = 'H'"), 1) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_TRUE(w->lineas().isEmpty());

    w->btnHoldClick();  // nothing in hand: the list
    ASSERT_FALSE(w->panelHold->isHidden());
    ASSERT_EQ(w->dbg1->rowCount(), 1);
    w->RecuperarRetenida(w->dbg1->item(0, 0)->text(), w->dbg1->item(0, 1)->text().toLongLong());
    ASSERT_EQ(w->lineas().size(), 1);
    EXPECT_EQ(w->edittotal->text(), "200.00");
    EXPECT_TRUE(w->btnGrabar->isEnabled());
}

TEST_P(PantallaPuntoVenta, PaymentPanelOfABreakdownTypeChecksTheAmounts)
{
    ejecutar("update parametros_fac set par_tdo_codigo = 'FD'");
    w->btnLimpiarClick();
    ASSERT_EQ(w->editTdo_codigo->text(), "FD");
    vender("A2");
    w->btnGrabarClick();  // first run: the panel, nothing written
    ASSERT_FALSE(w->panelfpa->isHidden());
    EXPECT_EQ(contar("facturas"), 0);
    EXPECT_EQ(w->EditMontoFactura->text(), "100.00");

    w->editValorPagado->setText("90");
    w->editValorPagadoExit();
    EXPECT_EQ((*mensajes)->last(), "El monto recibido no puede ser menor que el monto de la factura.");
    w->editValorPagado->setText("150");
    w->editValorPagadoExit();
    EXPECT_EQ(w->EditDevuelta->text(), "50.00");

    w->sgDesglose->item(0, 2)->setText("99.75");  // 0.25 short: too much
    w->btnAceptarClick();
    EXPECT_EQ((*mensajes)->last(), "El monto Desglosado debe ser igual al Monto de la Factura.");
    EXPECT_EQ(contar("facturas"), 0);
    w->sgDesglose->item(0, 2)->setText("99.85");  // within the coins' tolerance
    w->btnAceptarClick();
    EXPECT_EQ(contar("facturas_formas_pago", "fpa_monto = 99.85"), 1)
        << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(contar("facturas", "fac_monto_recibido = 150 and fac_monto_devuelto = 50"), 1);
}

TEST_P(PantallaPuntoVenta, KeysAndRightsOfTheEntry)
{
    tecla(w->editart_codigo, Qt::Key_F8);
    EXPECT_FALSE(w->panelprecio->isHidden());
    tecla(w->edipart_codigo, Qt::Key_F8);
    EXPECT_TRUE(w->panelprecio->isHidden());

    vender("A2");
    // The card box cannot be ticked once a line is in.
    w->cbTarjeta->setChecked(true);
    w->cbTarjetaClick();
    EXPECT_FALSE(w->cbTarjeta->isChecked());
    EXPECT_EQ((*mensajes)->last(), "STOP!!! Antes debe inicializar esta factura.");

    // Ctrl+Del on the line removes it; the totals follow.
    w->sgDetalle->setCurrentCell(0, 0);
    tecla(w->sgDetalle, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(w->lineas().isEmpty());
    EXPECT_EQ(w->edittotal->text(), "0.00");
}

}  // namespace
