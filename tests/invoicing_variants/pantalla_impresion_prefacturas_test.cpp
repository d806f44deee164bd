/*
 * Prints and authorises a saved pro-forma through its screen, then checks what that leaves in the
 * database and in the window. The fixture saves the document, hands its number over through two
 * globals and activates the screen, so each test starts with it already loaded. Two tests press
 * the print button, once with enough stock and once without; the third calls the hook that
 * authorises on saving. The failing cases compare a snapshot of the data from before and after, so
 * a partial write would show.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>

#include "core/context/errores.h"
#include "invoicing_variants/prefacturas_autorizacion.h"
#include "invoicing_variants/screens/uproprefacturas.h"
#include "platform/report/report.h"
#include "prefacturas_prueba.h"

namespace {

using P = TfproPrefacturas;

// The pro-forma screen with a saved two-line pro-forma handed over to it (2 of A1, 1 of A2, net
// 336.00), its type authorising and booking the cash desk at printing, straight to a printer
// that writes a PDF file.
class PantallaImpresionPrefacturas : public prueba::PrefacturaBase {
  protected:
    void SetUp() override
    {
        PrefacturaBase::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before the database is used.
        if (HasFatalFailure()) return;
        ejecutar(
            "update tipos_documentos set tdo_autorizar_imprimir = 'S', tdo_ind_cuadre_caja = 'S',"
            " tdo_vista_previa = 'N' where tdo_codigo = 'PF'");
        pf = dosLineas();
        ASSERT_TRUE(prefactura::GrabarPrefactura(c(), pf));
        pdf = ruta() + "prefactura.pdf";
        report::setPrinterChooser([this](QPrinter& p, QWidget*) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            return true;
        });
        // Set before the window is activated, because activation is what loads the handed-over
        // number.
        gs_tdo_codigo_doc = "PF";
        gi_numero_doc = pf.prf_codigo;
        auto* w = new P;
        pantalla = w;
        w->show();
        QApplication::setActiveWindow(w);
        Q_EMIT w->activated();
        QApplication::processEvents();
        // Filled in directly, without editcaj_codigoExit, which refuses a cash desk it cannot
        // find.
        w->editcaj_codigo->setText("01");
        w->gs_caj_turno = "1";
        (*mensajes)->clear();
    }
    void TearDown() override
    {
        // The chooser captures this fixture, so it must not outlive it.
        report::setPrinterChooser({});
        if (pantalla) {
            pantalla->close();
            // Runs the pending deletions now, so the window is gone before the base fixture is
            // torn down.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        gs_forma_activa.clear();
        PrefacturaBase::TearDown();
    }

    double existencia(const QString& art)
    {
        db::Query q(c(),
                    "select ara_existencia from articulos_almacen where art_codigo = :art"
                    " and alm_codigo = '01'");
        q.bind("art", art).open();
        return q.dbl("ara_existencia");
    }

    P& p() { return *pantalla; }

    prefactura::Prefactura pf;
    QString pdf;
    QPointer<P> pantalla;
};
QUIMBO_EN_MOTORES(PantallaImpresionPrefacturas);

TEST_P(PantallaImpresionPrefacturas, ImprimirAutorizaYCierraLaGrabacion)
{
    // Stops here if the hand-over did not load, as printing would then prove nothing.
    ASSERT_EQ(p().editPrf_Codigo->text(), QString::number(pf.prf_codigo));
    p().btnImprimir->click();
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    // Two of A1 come off a stock of 5, and one of A2 off 10.
    EXPECT_DOUBLE_EQ(existencia("A1"), 3);
    EXPECT_DOUBLE_EQ(existencia("A2"), 9);
    db::Query q(c(),
                "select trs_monto, caj_codigo from cuadre_caja_detalle where tdo_codigo = 'PF'");
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_DOUBLE_EQ(q.dbl("trs_monto"), 336);
    EXPECT_FALSE(p().btnGrabar->isEnabled());
    EXPECT_FALSE(p().btngrabarlimpiar->isEnabled());
    EXPECT_EQ(p().ls_estado_documento, "A");
}

TEST_P(PantallaImpresionPrefacturas, ImprimirSinExistenciaNoCambiaNada)
{
    // One in stock against the two on the line.
    ejecutar("update articulos_almacen set ara_existencia = 1 where art_codigo = 'A1'");
    const bool grabar = p().btnGrabar->isEnabled();
    // Taken after the stock update, so that change does not count as a difference.
    const auto antes = prueba::fotoDatos(c());
    p().btnImprimir->click();
    // Compares the whole list, so the order matters and an extra message fails too.
    EXPECT_EQ((*mensajes)->texts(),
              QStringList({kPrfExistenciaInsuficiente + "A1", kPrfCanceladoImprimir}));
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_EQ(prueba::fotoDatos(c()), antes);
    EXPECT_EQ(p().btnGrabar->isEnabled(), grabar);
}

// A type that authorises as it saves: the screen runs the authorisation right after the save.
TEST_P(PantallaImpresionPrefacturas, AutorizarAlGrabar)
{
    ASSERT_TRUE(P::acciones().autorizarAlGrabar);
    ejecutar("update articulos_almacen set ara_existencia = 1 where art_codigo = 'A1'");
    const auto antes = prueba::fotoDatos(c());
    // Short of stock: the own message first, then the save's cancellation with no reason.
    try {
        P::acciones().autorizarAlGrabar(p());
        ADD_FAILURE() << "authorised";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.text().isEmpty());
    }
    EXPECT_EQ((*mensajes)->texts(), QStringList({kPrfExistenciaInsuficiente + "A1"}));
    EXPECT_EQ(prueba::fotoDatos(c()), antes);

    // The refused attempt left the screen usable: the same document now authorises, and 5 less 2
    // leaves 3.
    ejecutar("update articulos_almacen set ara_existencia = 5 where art_codigo = 'A1'");
    P::acciones().autorizarAlGrabar(p());
    EXPECT_DOUBLE_EQ(existencia("A1"), 3);
    EXPECT_EQ(contar("cuadre_caja_detalle"), 0);  // the cash desk is booked only at printing
    EXPECT_EQ(p().ls_estado_documento, "A");
    EXPECT_FALSE(p().btnGrabar->isEnabled());
}

}  // namespace
