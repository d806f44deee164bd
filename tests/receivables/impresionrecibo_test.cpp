#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>

#include "core/globals.h"
#include "core/ventanas.h"
#include "core/uframesolicitudreimpresion.h"
#include "datoscxc.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/devices/commandstream.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "receivables/impresionrecibo.h"
#include "receivables/uprotransacciones.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

db::Row Fila(const QVariantHash& v)
{
    QStringList nombres;
    QVariantList valores;
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        nombres << it.key();
        valores << it.value();
    }
    return db::Row(std::make_shared<db::Columns>(nombres), valores);
}

TEST(TicketRecibo, LinesOfPaymentDiscountFooterAndTotals)
{
    TicketRecibo t;
    const QString pie100 = QString(40, 'a') + QString(40, 'b') + QString(20, 'c');
    t.filas = {Fila({{"tdo_imprimir_cia", "S"}, {"cia_descripcion", "EMPRESA"},
                     {"loc_direccion", "CALLE 1"}, {"loc_telefono", "809"},
                     {"tdo_descripcion", "RECIBO"}, {"cxc_codigo", 7},
                     {"cxc_fecha", QDate(2026, 6, 10)}, {"clt_codigo", "C1"},
                     {"clt_nombres", "JUAN"}, {"clt_apellidos", "PEREZ"},
                     {"clt_cedula", "00112345678"}, {"clt_rnc", ""},
                     {"clt_direccion", "CALLE 2"}, {"clt_telefono", "8095551234"}, {"cxc_monto_original", 1500.0},
                     {"tdo_codigo_referencia", "FT"}, {"cxc_codigo_referencia", 1234},
                     {"pag_codigo_referencia", "01"}, {"dcc_monto", 1500.0},
                     {"dcc_descuento", 20.0}, {"dcc_cargo", 5.0}, {"tdo_msg_pie_pagina", pie100}})};
    t.moneda = "RD";
    t.usuario = "ANA";
    t.hora = QTime(9, 30);
    t.cuotas = [](const QString&, qint64) { return QString("12"); };
    const QStringList l = TicketReciboCobro(t).text().split(QRegularExpression("\r?\n"));
    EXPECT_TRUE(l.contains("FT        1234        01\\12    1,500.00"));
    EXPECT_TRUE(l.contains(QString(13, ' ') + "Descto: 20.00    Mora: 5.00"));
    EXPECT_TRUE(l.contains("Total descuento: RD$20.00"));
    EXPECT_TRUE(l.contains("Total Pagado: RD$1,500.00"));
    EXPECT_TRUE(l.contains("Cedula/RNC...: 00112345678"));
    EXPECT_TRUE(l.contains("Fecha.: 10/06/2026   09:30"));
    EXPECT_FALSE(l.join("\n").contains("Total Pendiente"));
    const int i = static_cast<int>(l.indexOf(QString(40, 'a')));
    ASSERT_GE(i, 0);
    EXPECT_EQ(l[i + 1], QString(40, 'b'));
    EXPECT_EQ(l[i + 2], QString(20, 'c'));

    t.balanceTotal = true;
    t.balanceFacturas = 100;
    t.moraPendiente = 10;
    const QString conBalance = TicketReciboCobro(t).text();
    EXPECT_TRUE(conBalance.contains("Cargo por mora: RD$10.00"));
    EXPECT_TRUE(conBalance.contains("Total Pendiente: RD$110.00"));
}

using R = TFProTransacciones;

class ImpresionRecibos : public prueba::BaseDatos {
protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_mon_codigo = "RD";
        registrarVentanas();
        prueba::tiposCxc(c());
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S', tdo_afecta_pagares = 'S'"
                 " where tdo_codigo in ('FT', 'RI')");
        ejecutar("update tipos_documentos set tdo_formato_impresion = 'P' where tdo_codigo = 'RI'");
        prueba::clienteCompleto(c(), {.clt = "C1"});
        prueba::cuota(c(), {.pag = "01", .balance = 500, .vence = QDate(2026, 5, 1)});
        prueba::documentoCxc(c(), {.cxc = 3, .lineas = {{.pag = "01", .monto = 200}}});
        ejecutar("update transacciones_cxc set cxc_autorizada = 'S', cob_codigo = 'CO',"
                 " mon_codigo = 'RD', cxc_ind_impresa = 'N' where tdo_codigo = 'RI'");
    }
    void TearDown() override
    {
        for (QPointer<QWidget>& w : pantallas)
            if (w) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BaseDatos::TearDown();
    }
    R& abrir()
    {
        auto* w = new R;
        pantallas << w;
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        w->enviarTicket = [this](const devices::CommandStream& s, const QString& puerto) {
            tickets << s.text();
            puertos << puerto;
        };
        w->presentar = [this](report::Report&) { ++reportes; };
        return *w;
    }
    QList<QPointer<QWidget>> pantallas;
    QStringList tickets;
    QStringList puertos;
    int reportes = 0;
};

// A pending receipt whose type prints on the point-of-sale printer: posted, the ticket written
// to the port, marked printed; a second print needs an authorised reprint request.
TEST_P(ImpresionRecibos, TicketPostsMarksAndAsksForReprint)
{
    R& p = abrir();
    p.edittdo_codigo->setText("RI");
    ui::guarded([&] { p.edittdo_codigoExit(); });
    p.editcxc_codigo->setText("3");
    ui::guarded([&] { p.editcxc_codigoExit(); });
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    ASSERT_EQ(tickets.size(), 1);
    EXPECT_EQ(puertos.first(), "lpt1");
    EXPECT_TRUE(tickets.first().contains("Total Pagado: RD$200.00"));
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'RI' and cxc_estado = 'A' and "
                                          "cxc_ind_impresa = 'S'"),
              1);
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1), 300);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'impresion'"), 1);

    p.edittdo_codigo->setText("RI");
    ui::guarded([&] { p.edittdo_codigoExit(); });
    p.editcxc_codigo->setText("3");
    ui::guarded([&] { p.editcxc_codigoExit(); });
    ui::guarded([&] { p.btnImprimirClick(); });
    EXPECT_EQ(tickets.size(), 1);
    EXPECT_FALSE(p.FrameSolicitudReImpresion1->isHidden());
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1), 300);

    // With "Vista previa" the detailed receipt is shown instead, and a preview marks nothing.
    ejecutar("update transacciones_cxc set cxc_ind_impresa = 'N' where tdo_codigo = 'RI'");
    p.edittdo_codigo->setText("RI");
    ui::guarded([&] { p.edittdo_codigoExit(); });
    p.editcxc_codigo->setText("3");
    ui::guarded([&] { p.editcxc_codigoExit(); });
    p.cbvistaprevia->setChecked(true);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ(reportes, 1);
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'RI' and cxc_ind_impresa = 'S'"), 0);
}

// A receipt number beyond what its column holds is answered as one that does not exist, on both
// engines, with nothing of the engine's reaching the user.
TEST_P(ImpresionRecibos, NumberBeyondItsColumnIsNotFound)
{
    R& p = abrir();
    p.edittdo_codigo->setText("RI");
    ui::guarded([&] { p.edittdo_codigoExit(); });
    (*mensajes)->clear();
    p.editcxc_codigo->setText("12345678901234");
    EXPECT_EQ(prueba::rechazo([&] { p.editcxc_codigoExit(); }),
              "Recibo no encontrado. Verifique si ha especificado correctamente el tipo de "
              "documento y el número e inténtelo nuevamente.");
    EXPECT_FALSE((*mensajes)->contains(db::databaseFailureText()));
    EXPECT_FALSE(c().inTransaction());
}

TEST_P(ImpresionRecibos, UnauthorisedReceiptIsNotPrinted)
{
    ejecutar("update transacciones_cxc set cxc_autorizada = 'N' where tdo_codigo = 'RI'");
    R& p = abrir();
    p.edittdo_codigo->setText("RI");
    ui::guarded([&] { p.edittdo_codigoExit(); });
    p.editcxc_codigo->setText("3");
    ui::guarded([&] { p.editcxc_codigoExit(); });
    ui::guarded([&] { p.btnImprimirClick(); });
    EXPECT_EQ((*mensajes)->last(),
              "STOP!!! Esta transacción debe ser autorizada para poder ser impresa.");
    EXPECT_TRUE(tickets.isEmpty());
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1), 500);
}

QUIMBO_EN_MOTORES(ImpresionRecibos);

}  // namespace
