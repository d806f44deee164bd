#include <gtest/gtest.h>

#include <functional>

#include "core/context/globals.h"
#include "invoicing/anulacionventas.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

const QDate kHoy(2024, 3, 10);

class AnulacionVentas : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        prueba::insertarFila(c(), "parametros_fac",
                             {{"cia_codigo", "01"},
                              {"tdo_recibo_devolucion", "RD"},
                              {"par_ven_codigo", "V1"},
                              {"par_fpa_codigo", "EF"}});
        prueba::reemplazarFila(c(), "parametros_cxc", {"cia_codigo"},
                             {{"cia_codigo", "01"}, {"par_cob_codigo", "CO"}});
        prueba::tipoDocumento(c(), {.tdo = "FC", .tipo = "FT", .entradaSalida = "S"});
        prueba::tipoDocumento(c(), {.tdo = "DV", .tipo = "DV", .entradaSalida = "E"});
        prueba::tipoDocumento(c(), {.tdo = "RI", .tipo = "RI", .afectaExistencia = "N"});
        prueba::tipoDocumento(
            c(), {.tdo = "RD", .tipo = "RI", .secuencia = 40, .afectaExistencia = "N"});
    }

    // A pending invoice of the given date, with an initial payment RI-55 of `inicial` received
    // at the cash desk and an advance of 300 applied, and a cash line of its own.
    void factura(qint64 fac, const QDate& fecha, double inicial, const QString& estado = "P")
    {
        prueba::insertarFila(c(), "facturas",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", "FC"},
                              {"fac_codigo", fac},
                              {"fac_fecha", fecha},
                              {"clt_codigo", "C1"},
                              {"clt_nombres", "JUAN"},
                              {"caj_codigo", "01"},
                              {"mon_codigo", "RD$"},
                              {"fac_estado", estado}});
        prueba::insertarFila(c(), "facturas_detalle",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", "FC"},
                              {"fac_codigo", fac},
                              {"dfa_item", 1},
                              {"art_codigo", "A1"},
                              {"dfa_estado", estado}});
        lineasComunes("FC", fac, estado);
        if (inicial <= 0) return;
        prueba::insertarFila(c(), "facturas_desglose",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", "FC"},
                              {"fac_codigo", fac},
                              {"cxc_tdo_codigo", "RI"},
                              {"cxc_codigo", 55},
                              {"fac_inicial", inicial},
                              {"fac_anticipo", 300.0}});
        prueba::insertarFila(c(), "transacciones_cxc",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", "RI"},
                              {"cxc_codigo", 55},
                              {"cxc_item", 1},
                              {"clt_codigo", "C1"},
                              {"cxc_monto_original", inicial},
                              {"cxc_estado", "A"}});
        prueba::insertarFila(c(), "cuadre_caja_detalle",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", "RI"},
                              {"trs_numero", 55},
                              {"ccd_item", 1},
                              {"trs_monto", inicial},
                              {"ccd_estado", "A"}});
    }

    void devolucion(qint64 dev, const QString& estado = "P")
    {
        prueba::insertarFila(c(), "devoluciones_ventas",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", "DV"},
                              {"dev_codigo", dev},
                              {"dev_estado", estado}});
        prueba::insertarFila(c(), "devoluciones_ventas_detalle",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", "DV"},
                              {"dev_codigo", dev},
                              {"dde_item", 1},
                              {"dde_estado", estado}});
        lineasComunes("DV", dev, estado);
    }

    void lineasComunes(const QString& tdo, qint64 n, const QString& estado)
    {
        prueba::insertarFila(c(), "facturas_detalle_contable",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", tdo},
                              {"fac_codigo", n},
                              {"tdc_item", 1},
                              {"tdc_estado", estado}});
        prueba::insertarFila(c(), "cuadre_caja_detalle",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", tdo},
                              {"trs_numero", n},
                              {"ccd_item", 1},
                              {"ccd_estado", "A"}});
    }

    QString anular(const QString& tdo, qint64 n)
    {
        db::Transaction t(c());
        const QString e = prueba::rechazo([&] { AnularDocumentoVenta(c(), tdo, n, "C1", kHoy); });
        if (e.isEmpty()) t.commit();
        return e;
    }

    // States of the document family and of the initial payment, and what was credited.
    QStringList efecto()
    {
        QStringList r;
        auto leer = [&](const QString& sql, const std::function<QString(const db::Row&)>& texto) {
            db::Query q(c(), sql);
            q.open();
            for (const db::Row& f : q.rows()) r << texto(f);
        };
        leer("select * from facturas", [](const db::Row& f) -> QString {
            return "fac " + f.str("fac_estado") + " " + f.str("can_codigo").trimmed();
        });
        leer("select * from facturas_detalle",
             [](const db::Row& f) -> QString { return "dfa " + f.str("dfa_estado"); });
        leer("select * from devoluciones_ventas",
             [](const db::Row& f) -> QString { return "dev " + f.str("dev_estado"); });
        leer("select * from devoluciones_ventas_detalle",
             [](const db::Row& f) -> QString { return "dde " + f.str("dde_estado"); });
        leer("select * from facturas_detalle_contable", [](const db::Row& f) -> QString {
            return "tdc " + f.str("tdo_codigo").trimmed() + " " + f.str("tdc_estado");
        });
        leer("select * from cuadre_caja_detalle order by tdo_codigo, trs_numero",
             [](const db::Row& f) -> QString {
                 return QString("caja %1-%2 %3 %4")
                     .arg(f.str("tdo_codigo").trimmed())
                     .arg(f.integer("trs_numero"))
                     .arg(f.str("ccd_estado"))
                     .arg(f.dbl("trs_monto"));
             });
        leer("select * from transacciones_cxc order by tdo_codigo, cxc_codigo",
             [](const db::Row& f) -> QString {
                 return QString("cxc %1-%2 %3 %4 %5")
                     .arg(f.str("tdo_codigo").trimmed())
                     .arg(f.integer("cxc_codigo"))
                     .arg(f.str("cxc_estado"))
                     .arg(f.dbl("cxc_balance"))
                     .arg(f.str("cxc_referencia").trimmed());
             });
        return r;
    }
};

// Each kind of annulment by every row it leaves.
TEST_P(AnulacionVentas, EfectoPorClase)
{
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        QString tdo;
        QStringList esperado;
    };
    const QList<Caso> casos = {
        {"devolucion pendiente",
         [&] { devolucion(7); },
         "DV",
         {"dev R", "dde R", "tdc DV R", "caja DV-7 R 0"}},
        {"factura sin inicial",
         [&] { factura(1, kHoy, 0); },
         "FC",
         {"fac R C1", "dfa R", "tdc FC R", "caja FC-1 R 0"}},
        // The initial payment is voided with its cash line; only the 200 received come back,
        // never the advance, which was not consumed.
        {"factura del dia con inicial",
         [&] { factura(1, kHoy, 200); },
         "FC",
         {"fac R C1", "dfa R", "tdc FC R", "caja FC-1 R 0", "caja RD-41 A 200", "caja RI-55 R 200",
          "cxc RD-41 A 200 FC-1", "cxc RI-55 R 0 "}},
        {"factura de otro dia con inicial",
         [&] { factura(1, kHoy.addDays(-1), 200); },
         "FC",
         {"fac R C1", "dfa R", "tdc FC R", "caja FC-1 R 0", "caja RI-55 A 200",
          "cxc RD-41 A 200 FC-1", "cxc RI-55 A 0 "}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        for (const char* t :
             {"facturas", "facturas_detalle", "facturas_desglose", "devoluciones_ventas",
              "devoluciones_ventas_detalle", "facturas_detalle_contable", "cuadre_caja_detalle",
              "transacciones_cxc"})
            ejecutar(QString("delete from ") + t);
        ejecutar("update secuencia_documentos_loc set tdo_secuencia = 40 where tdo_codigo = 'RD'");
        k.preparar();
        ASSERT_EQ(anular(k.tdo, k.tdo == "DV" ? 7 : 1), "");
        EXPECT_EQ(efecto(), k.esperado);
    }
}

// Posted, annulled or missing documents are refused and nothing is left after the rollback.
TEST_P(AnulacionVentas, SoloPendientes)
{
    factura(1, kHoy, 200, "A");
    factura(2, kHoy, 0, "R");
    devolucion(7, "A");
    for (const auto& [tdo, n] : {std::pair{"FC", 1}, std::pair{"FC", 2}, std::pair{"FC", 9},
                                 std::pair{"DV", 7}, std::pair{"DV", 9}}) {
        SCOPED_TRACE(QString("%1-%2").arg(tdo).arg(n).toStdString());
        const auto antes = prueba::fotoDatos(c());
        EXPECT_EQ(anular(tdo, n), kDocumentoNoAnulable);
        EXPECT_EQ(prueba::fotoDatos(c()), antes);
    }
}

// Without the type of the advance credit an invoice that took an initial payment is not
// annulled: its money would be credited under no document type.
TEST_P(AnulacionVentas, SinTipoDeCreditoNoAnula)
{
    factura(1, kHoy, 200);
    ejecutar("update parametros_fac set tdo_recibo_devolucion = null");
    const auto antes = prueba::fotoDatos(c());
    EXPECT_EQ(anular("FC", 1), kSinTipoReciboDevolucion);
    EXPECT_EQ(prueba::fotoDatos(c()), antes);
}

QUIMBO_EN_MOTORES(AnulacionVentas);

}  // namespace
