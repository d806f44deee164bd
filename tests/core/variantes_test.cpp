/*
 * Checks how company settings, globals and a printer file decide which screen class name is used.
 * The first test feeds values straight to the pure selectors; the others call the Elegir
 * functions, which gather those values from the globals, the printer file or the database. Since
 * the globals outlive a single call, each test sets the ones it depends on before calling a
 * selector.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "core/context/globals.h"
#include "core/menu/variantes.h"
#include "support/fixture.h"

namespace {

TEST(Variantes, EachSelectorPicksTheClassOfItsParameters) {
    struct Caso {
        QString obtenida;
        const char* esperada;
    };
    const Caso casos[] = {
        // Invoice: transport company first, then interest disclosure, then the promissory note.
        {ClaseFactura("TORVENLA", true, true), "TFProFacturasMTR"},
        {ClaseFactura("TORVENLA", false, false), "TFProFacturasMTR"},
        {ClaseFactura("FERRETERIA", true, true), "TFProFacturasTI"},
        {ClaseFactura("", false, true), "TFProFacturas_mv"},
        {ClaseFactura("FERRETERIA", false, false), "TFProFacturas"},
        // Pro-forma: no transport variant.
        {ClasePreFactura(true, true), "TfproPrefacturasti"},
        {ClasePreFactura(false, true), "TfproPrefacturas_mv"},
        {ClasePreFactura(false, false), "TfproPrefacturas"},
        {ClaseComisionVendedores(true), "TFRepComisionVendedores_mv"},
        {ClaseComisionVendedores(false), "TFRepComisionVendedores"},
        {ClaseChequesNomina(true), "TFproGenerarChequeEmpleados"},
        {ClaseChequesNomina(false), "TFproGenerarCheque"},
        {ClaseLiquidacion("2"), "TFLiqLiquidacion2"},
        {ClaseLiquidacion("1"), "TFLiqLiquidacion"},
        {ClaseLiquidacion(""), "TFLiqLiquidacion"},
        {ClaseJornadaFiscal("DASCOM"), "Tfdascom"},
        {ClaseJornadaFiscal("EPSON"), "Tfjornadafiscal"},
        {ClaseJornadaFiscal("STAR"), "Tfjornadafiscal"},
    };
    // The selectors already ran while the table was being built, so this loop only compares text.
    for (const Caso& c : casos) EXPECT_EQ(c.obtenida, c.esperada);
}

class JornadaFiscal : public prueba::Carpeta {};

TEST_F(JornadaFiscal, PrinterFileLinesSixAndSevenChooseModelAndPort) {
    struct Caso {
        int lineas;  // -1: no file
        const char* modelo;
        const char* puerto;
        const char* clase;
    };
    // Each case writes the first n lines: with 6 the file ends at DASCOM and the port falls back
    // to COM1, with 7 COM3 is read too. COM2 on the first line is never expected, so reading the
    // port from there would fail.
    const QStringList archivo = {"COM2", "1", "2", "3", "4", "DASCOM", "COM3"};
    for (const Caso& c :
         {Caso{-1, "EPSON", "COM1", "Tfjornadafiscal"}, Caso{5, "EPSON", "COM1", "Tfjornadafiscal"},
          Caso{6, "DASCOM", "COM1", "Tfdascom"}, Caso{7, "DASCOM", "COM3", "Tfdascom"}}) {
        QFile::remove(ruta() + "puertopvta.txt");
        if (c.lineas >= 0) escribir("puertopvta.txt", archivo.mid(0, c.lineas));
        // X matches no expected value, so the call must write both globals, even when it falls
        // back to EPSON and COM1.
        gs_impresora_fiscal = "X";
        gs_puerto_fiscal = "X";
        // This call has to come first: it fills the two globals checked next.
        EXPECT_EQ(ElegirClaseJornadaFiscal(), c.clase) << c.lineas;
        EXPECT_EQ(gs_impresora_fiscal, c.modelo) << c.lineas;
        EXPECT_EQ(gs_puerto_fiscal, c.puerto) << c.lineas;
    }
}

class VariantesBase : public prueba::BaseDatos {};
QUIMBO_EN_MOTORES(VariantesBase);

TEST_P(VariantesBase, SelectorsReadTheCurrentCompanysRows) {
    const QVariantHash cia{{"cia", gs_cia_codigo}};
    // Neither global may outrank the promissory note here, or the rows inserted below would not
    // show in the invoice class.
    gs_cia_tipo_empresa = "FERRETERIA";
    gb_transparentar_interes = false;
    // A company without parameter rows reads blank: the base forms.
    EXPECT_EQ(ElegirClaseFactura(c()), "TFProFacturas");
    EXPECT_EQ(ElegirClasePreFactura(c()), "TfproPrefacturas");
    EXPECT_EQ(ElegirClaseComisionVendedores(c()), "TFRepComisionVendedores");
    EXPECT_EQ(ElegirClaseChequesNomina(c()), "TFproGenerarCheque");
    EXPECT_EQ(ElegirClaseLiquidacion(c()), "TFLiqLiquidacion");

    // This one S moves three selectors: invoice, pro-forma and sellers' commission.
    ejecutar("insert into parametros_fac (cia_codigo, par_formato_pagare_unico) values (:cia, 'S')",
             cia);
    ejecutar("insert into parametros_nom (cia_codigo, par_cheque_empleados) values (:cia, 'S')",
             cia);
    ejecutar("update companias set cia_formato_liquidacion = '2' where cia_codigo = :cia", cia);
    // Another company's rows say otherwise and are not read.
    ejecutar(
        "insert into parametros_fac (cia_codigo, par_formato_pagare_unico) values ('99', 'N')");

    EXPECT_EQ(ElegirClaseFactura(c()), "TFProFacturas_mv");
    EXPECT_EQ(ElegirClasePreFactura(c()), "TfproPrefacturas_mv");
    EXPECT_EQ(ElegirClaseComisionVendedores(c()), "TFRepComisionVendedores_mv");
    EXPECT_EQ(ElegirClaseChequesNomina(c()), "TFproGenerarChequeEmpleados");
    EXPECT_EQ(ElegirClaseLiquidacion(c()), "TFLiqLiquidacion2");

    // The note row still says S, so these results prove precedence: interest disclosure beats the
    // note, then the transport company beats both.
    gb_transparentar_interes = true;
    EXPECT_EQ(ElegirClaseFactura(c()), "TFProFacturasTI");
    EXPECT_EQ(ElegirClasePreFactura(c()), "TfproPrefacturasti");
    gs_cia_tipo_empresa = "TORVENLA";
    EXPECT_EQ(ElegirClaseFactura(c()), "TFProFacturasMTR");
}

}  // namespace
