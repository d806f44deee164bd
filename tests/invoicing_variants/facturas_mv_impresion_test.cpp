// The single-promissory-note invoice's prints: its notarial note at letter height whatever the
// workstation's note height says.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "../invoicing/factura_prueba.h"
#include "core/globals.h"
#include "core/ventanas.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/reportesfactura.h"
#include "invoicing/uimpresionfactura.h"
#include "invoicing_variants/uprofacturas_mv.h"
#include "platform/report/report.h"

namespace {

using namespace factura;
using F = TFProFacturas_mv;

class ImpresionFacturaMv : public prueba::FacturaBase {
  protected:
    void SetUp() override
    {
        FacturaBase::SetUp();
        if (HasFatalFailure()) return;
        registrarVentanas();
        gs_ruta = ruta();
        // The accounts its save's accounting lines by income account need.
        ejecutar("update sublineas set cat_ingreso = '4110' where sbl_codigo = 'S1'");
        ejecutar("update formas_pago set cat_codigo = '1101' where fpa_codigo = 'EF'");
        gs_tdo_codigo_doc.clear();
        gi_numero_doc = 0;
        presentacion = PresentacionFactura();
        PresentacionFactura() = [this](report::Report& r, bool, QWidget*) {
            impresos << (r.name() == "rptDocumento" ? r.documentName() : r.name());
            altos << r.page().paperHeight;
        };
    }
    void TearDown() override
    {
        PresentacionFactura() = presentacion;
        if (pantalla) {
            pantalla->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        FacturaBase::TearDown();
    }
    qint64 grabar()
    {
        Factura f = facturaContado();
        f.lineas[0].ven_codigo = "V1";
        f.lineas[1].ven_codigo = "V1";
        GrabacionFactura g;
        OpcionesGrabacionMv(g);
        (*mensajes)->setFallback(true);
        EXPECT_TRUE(GrabarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();
        return f.clave.fac_codigo;
    }
    void escribir(const QString& nombre, const QByteArray& texto)
    {
        QDir().mkpath(QFileInfo(ruta() + nombre).absolutePath());
        QFile f(ruta() + nombre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }

    PresentarReporteFactura presentacion;
    QStringList impresos;
    QList<double> altos;
    QPointer<QWidget> pantalla;
};
QUIMBO_EN_MOTORES(ImpresionFacturaMv);

TEST_P(ImpresionFacturaMv, NotarialNoteAtLetterHeight)
{
    const qint64 n = grabar();
    ASSERT_GT(n, 0);
    escribir("files/pagare notarial.rtf", "{\\rtf1 Pagare de la factura @numerofactura \\par}");
    for (const QByteArray& config : {QByteArray(), QByteArray("9\n"), QByteArray("14\n")}) {
        SCOPED_TRACE(config.isEmpty() ? "without the settings file" : config.trimmed().constData());
        QFile::remove(ruta() + "pagarenotarialconfig.txt");
        if (!config.isEmpty()) escribir("pagarenotarialconfig.txt", config);
        impresos.clear();
        altos.clear();
        auto* w = qobject_cast<F*>(CrearVentana("TFProFacturas_mv"));
        ASSERT_NE(w, nullptr);
        pantalla = w;
        w->show();
        QApplication::setActiveWindow(w);
        Q_EMIT w->activated();
        QApplication::processEvents();
        w->editTdo_codigo->setText("FC");
        w->editfac_codigo->setText(QString::number(n));
        EXPECT_TRUE(w->btnPagare->isEnabled());
        w->btnPagare->click();
        ASSERT_EQ(impresos.size(), 1) << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_NEAR(altos.first(), 279.4, 0.01);
        EXPECT_EQ(w->estado.gs_archivo_pagare,
                  ruta() + "documentos/pagare notarialFC-" + QString::number(n) + ".rtf");
        pantalla->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
