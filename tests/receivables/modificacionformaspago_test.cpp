#include <gtest/gtest.h>

#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "support/cxc_prueba.h"
#include "platform/db/query.h"
#include "receivables/modificacionformaspago.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

// Receipt RI 1 of customer C1 for 1,000.00 pesos, paid in cash (EF) at desk 01 on shift 1; the
// desk is now on shift 2. The card (TC) carries a 3 % surcharge; card ITBIS is 18 %.
class CambioFormasPago : public prueba::BaseDatos {
protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_mon_codigo = "RD";
        prueba::tiposCxc(c());
        ejecutar("update tipos_documentos set tdo_ind_cuadre_caja = 'S' where tdo_codigo = 'RI'");
        prueba::clienteCompleto(c(), {.clt = "C1"});
        prueba::insertarFila(c(), "caja", {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                           {"caj_codigo", "01"}, {"caj_descripcion", "CAJA"},
                                           {"caj_estado", "A"}, {"caj_turno", "2"}});
        for (const char* fpa : {"EF", "TC", "CK"})
            prueba::insertarFila(c(), "formas_pago",
                                 {{"cia_codigo", "01"}, {"fpa_codigo", fpa},
                                  {"fpa_descripcion", QString("FORMA %1").arg(fpa)},
                                  {"fpa_aplicar_cargo", QString(fpa) == "TC" ? "S" : "N"},
                                  {"fpa_porciento_cargo", QString(fpa) == "TC" ? 3 : 5},
                                  {"fpa_estado", "A"}});
        prueba::siFalta(c(), "parametros_fac", {{"cia_codigo", "01"}}, {});
        ejecutar("update parametros_fac set par_itbis_tarjeta = 18 where cia_codigo = '01'");
        prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 1, .lineas = {{.pag = "01", .monto = 1000}}});
        ejecutar("update transacciones_cxc set caj_codigo = '01', mon_codigo = 'RD', mon_tasa = 1"
                 " where tdo_codigo = 'RI'");
        pagos({{"EF", 1000}});
    }
    // Stored payment lines and their cash lines, as the receipt's save leaves them.
    void pagos(const QList<QPair<QString, double>>& lineas)
    {
        ejecutar("delete from transacciones_cxc_formas_pago");
        QList<MovimientoCaja> m;
        int item = 0;
        for (const auto& [fpa, monto] : lineas) {
            ++item;
            prueba::insertarFila(c(), "transacciones_cxc_formas_pago",
                                 {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RI"},
                                  {"cxc_codigo", 1}, {"fpa_item", item}, {"fpa_codigo", fpa},
                                  {"fpa_monto", monto}, {"mon_codigo", "RD"}, {"mon_tasa", 1},
                                  {"fpa_numero_tarjeta", item == 1 ? "4321" : ""}, {"fpa_estado", "P"}});
            m << MovimientoCaja{.ccd_item = item, .caj_codigo = "01", .fpa_codigo = fpa,
                                .usr_codigo = "LUIS", .trs_fecha = QDate(2026, 6, 10),
                                .trs_monto = monto, .mon_codigo = "RD", .ccd_turno = "1"};
        }
        EscribirMovimientosCaja(c(), {"01", "01", "RI", 1}, m);
    }
    static FormaPagoRecibo fila(const QString& fpa, double monto, const QString& mon = "RD", double tasa = 1)
    {
        FormaPagoRecibo f;
        f.fpa = fpa;
        f.monto = monto;
        f.mon = mon;
        f.tasa = tasa;
        return f;
    }
    QStringList lineas(const QString& tabla, const QString& columnas, const QString& item)
    {
        db::Query q(c());
        q.sql("select " + columnas + " from " + tabla + " where tdo_codigo = 'RI' order by " + item).open();
        QStringList r;
        for (const db::Row& f : q.rows()) {
            QStringList v;
            for (const QString& col : columnas.split(", "))
                v << (col.contains("monto") ? QString::number(f.dbl(col), 'f', 2) : f.str(col).trimmed());
            r << v.join(" ");
        }
        return r;
    }
};

TEST_P(CambioFormasPago, CashSplitIntoCashAndCardRewritesBothTables)
{
    GrabarCambioFormasPago(c(), "RI", 1, {fila("ef", 400), {}, fila("TC", 600)});
    EXPECT_EQ(lineas("transacciones_cxc_formas_pago",
                     "fpa_item, fpa_codigo, fpa_monto, fpa_monto_cargo, fpa_monto_itbis, fpa_numero_tarjeta, fpa_estado",
                     "fpa_item"),
              (QStringList{"1 EF 400.00 0.00 0.00 4321 P", "2 TC 600.00 18.00 108.00  P"}));
    EXPECT_EQ(lineas("cuadre_caja_detalle", "ccd_item, fpa_codigo, trs_monto, usr_codigo, ccd_turno, ccd_estado",
                     "ccd_item"),
              (QStringList{"1 EF 400.00 LUIS 1 A", "2 TC 600.00 ANA 2 A"}));
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'modificacionfpafi' and numero = 1"), 1);
}

TEST_P(CambioFormasPago, FewerRowsDeleteTheSurplusItems)
{
    pagos({{"EF", 500}, {"CK", 300}, {"TC", 200}});
    GrabarCambioFormasPago(c(), "RI", 1, {fila("EF", 1000)});
    EXPECT_EQ(lineas("transacciones_cxc_formas_pago", "fpa_item, fpa_codigo", "fpa_item"), (QStringList{"1 EF"}));
    EXPECT_EQ(lineas("cuadre_caja_detalle", "ccd_item, fpa_codigo, trs_monto", "ccd_item"),
              (QStringList{"1 EF 1000.00"}));
}

TEST_P(CambioFormasPago, SurchargeAndItbisOnTheWholeAmount)
{
    FormaPagoRecibo tc = fila("TC", 1000);
    CargosFormaPagoModificada(c(), tc);
    EXPECT_DOUBLE_EQ(tc.montoCargo, 30);
    EXPECT_DOUBLE_EQ(tc.montoItbis, 180);
    EXPECT_DOUBLE_EQ(tc.porcientoItbis, 18);
    FormaPagoRecibo ck = fila("CK", 1000);  // a surcharge percent, but the form applies none
    CargosFormaPagoModificada(c(), ck);
    EXPECT_DOUBLE_EQ(ck.montoCargo, 0);
    EXPECT_DOUBLE_EQ(ck.montoItbis, 0);
}

TEST_P(CambioFormasPago, RefusalsWriteNothing)
{
    struct Caso {
        const char* nombre;
        QString preparar;
        QList<FormaPagoRecibo> filas;
        QString mensaje;
    };
    const Caso casos[] = {
        {"0.15 off is accepted", {}, {fila("EF", 999.85)}, {}},
        {"0.25 off is refused", {}, {fila("EF", 999.75)}, kDesgloseDistintoRecibo},
        {"a dollar row at 58.50 counts in pesos", {}, {fila("EF", 415), fila("TC", 10, "US", 58.5)}, {}},
        {"row without amount", {}, {fila("EF", 1000), fila("TC", 0)}, "Debe especificar una Monto."},
        {"row without currency", {}, {fila("EF", 1000, "")}, "Debe especificar una moneda."},
        {"rejected receipt", "update transacciones_cxc set cxc_estado = 'R'", {fila("EF", 1000)},
         kReciboRechazadoFormas},
        {"receipt of a closed count", "update cuadre_caja_detalle set ccd_estado = 'C'",
         {fila("EF", 1000)}, kReciboCuadreCerrado},
    };
    for (const Caso& k : casos) {
        pagos({{"EF", 1000}});
        ejecutar("update transacciones_cxc set cxc_estado = 'P'");
        if (!k.preparar.isEmpty()) ejecutar(k.preparar);
        const auto antes = prueba::fotoDatos(c());
        EXPECT_EQ(prueba::rechazo([&] { GrabarCambioFormasPago(c(), "RI", 1, k.filas); }), k.mensaje)
            << k.nombre;
        if (!k.mensaje.isEmpty()) {
            EXPECT_EQ(prueba::fotoDatos(c()), antes) << k.nombre;
        }
    }
    EXPECT_EQ(prueba::rechazo([&] { GrabarCambioFormasPago(c(), "RI", 7, {fila("EF", 1000)}); }),
              kReciboNoEncontrado);
}

TEST_P(CambioFormasPago, LoadsOnlyLinesInUse)
{
    pagos({{"EF", 500}, {"TC", 500}});
    ejecutar("update transacciones_cxc_formas_pago set fpa_estado = 'N' where fpa_item = 2");
    const auto r = LeerReciboFormasPago(c(), "RI", 1);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->filas.size(), 1);
    EXPECT_EQ(r->filas[0].descripcion, "FORMA EF");
    EXPECT_DOUBLE_EQ(r->monto, 1000);
    EXPECT_EQ(r->cliente, "JUAN PEREZ");
    ejecutar("update transacciones_cxc_formas_pago set fpa_estado = 'R'");
    EXPECT_EQ(prueba::rechazo([&] { LeerReciboFormasPago(c(), "RI", 1); }), kReciboSinFormasPago);
}

QUIMBO_EN_MOTORES(CambioFormasPago);

}  // namespace
