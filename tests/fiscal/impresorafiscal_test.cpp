#include <gtest/gtest.h>

#include "core/context/globals.h"
#include "fiscal/impresorafiscal.h"
#include "fiscal/nif.h"
#include "platform/devices/fiscal/dascom.h"
#include "platform/devices/fiscal/epson.h"
#include "platform/devices/fiscal/fabrica.h"
#include "support/fixture.h"

namespace {

using devices::fiscal::campoBytes;
using devices::fiscal::campoTexto;
using devices::fiscal::EpsonHost;
using devices::fiscal::ImpresoraCompartida;

class ImpresoraDeVentana : public prueba::Carpeta {
  protected:
    void SetUp() override
    {
        prueba::Carpeta::SetUp();
        // The starting workstation: id CAJA1 with an Epson on COM1. Tests that need another model
        // write the file again before opening.
        escribir("puertopvta.txt", {"LPT1", "", "", "0", "CAJA1", "EPSON", "COM1"});
    }
    // A non-fiscal document: enough to move the printer's number.
    static void documento(EpsonHost& h)
    {
        // Three commands make one document. Each gets two byte fields and is sent on its own; only
        // the second carries a text, and only the third ends its extension in 1.
        for (int orden : {0x01, 0x02, 0x06}) {
            h.AddDataField(campoBytes({0x0E, orden}));
            h.AddDataField(campoBytes({0, orden == 0x06 ? 1 : 0}));
            if (orden == 0x02) h.AddDataField(campoTexto("COPIA"));
            h.SendCommand();
        }
    }
};

TEST_F(ImpresoraDeVentana, WindowsShareTheWorkstationsPrinter)
{
    // Two objects stand for two open windows, with different forms but the same workstation.
    ImpresoraFiscal a(FormaImpresion::Factura), b(FormaImpresion::Devoluciones);
    EXPECT_FALSE(a.AbrirImpresoraFiscal("NOFISCAL"));
    EXPECT_FALSE(a.gbImpresionFiscal);
    // The same object was refused just before for NOFISCAL. A refusal does not prevent a later
    // opening, and the mode is accepted in lower case and with blanks around it.
    ASSERT_TRUE(a.AbrirImpresoraFiscal(" fiscal "));
    ASSERT_TRUE(b.AbrirImpresoraFiscal("FISCAL"));
    ASSERT_NE(a.epson(), nullptr);
    EXPECT_EQ(a.epson()->CommPort, 0);
    EXPECT_EQ(a.epson()->BaudRate, 3);
    EXPECT_EQ(a.epson()->ProtocolType, 1);

    // One document through each window. Both then read 2, not 1, because the number belongs to the
    // printer and not to the window's object.
    documento(*a.epson());
    documento(*b.epson());
    EXPECT_EQ(GetUltimoNIF(*a.epson(), a.esperaMs()), "00000002");
    EXPECT_EQ(GetUltimoNIF(*b.epson(), b.esperaMs()), "00000002");
    EXPECT_EQ(ImpresoraCompartida(gs_ruta, "CAJA1")->numero(), 2);
}

TEST_F(ImpresoraDeVentana, DeviceSettingsAndFaults)
{
    escribir("files/impresora_fiscal.ini", {"[epson]", "espera_ms=250"});
    {
        // The port does not open: no fiscal path.
        auto imp = ImpresoraCompartida(gs_ruta, "CAJA1");
        // Set on the shared printer before opening, since the opening is what must fail. The
        // window's object then has no Epson host, but the wait of 250 from the settings is known
        // all the same.
        imp->fallas.puertoNoAbre = true;
        ImpresoraFiscal v(FormaImpresion::Factura);
        EXPECT_FALSE(v.AbrirImpresoraFiscal("FISCAL"));
        EXPECT_EQ(v.epson(), nullptr);
        EXPECT_EQ(v.esperaMs(), 250);
        imp->fallas.puertoNoAbre = false;
        // Never ready: the number cannot be asked, and the wait ends.
        imp->fallas.nuncaLista = true;
        // The port opens even though the printer is never ready. Only the question for the number
        // fails: it ends with no value once the wait is over.
        ASSERT_TRUE(v.AbrirImpresoraFiscal("FISCAL"));
        EXPECT_FALSE(GetUltimoNIF(*v.epson(), v.esperaMs()).has_value());
        imp->fallas.nuncaLista = false;
    }
    // A transport this build does not have.
    escribir("files/impresora_fiscal.ini", {"[epson]", "transporte=serie"});
    // A new object, made after the settings were rewritten with the other transport.
    ImpresoraFiscal v(FormaImpresion::Factura);
    EXPECT_FALSE(v.AbrirImpresoraFiscal("FISCAL"));

    // The "_mv" form and a STAR printer: no fiscal path, and a message naming the model.
    escribir("puertopvta.txt", {"LPT1", "", "", "0", "CAJA1", "STAR", "COM1"});
    ImpresoraFiscal mv(FormaImpresion::FacturaMv);
    EXPECT_FALSE(mv.AbrirImpresoraFiscal("FISCAL"));
    EXPECT_TRUE(mv.aviso().contains("STAR"));
}

// How each family's printer opens for an invoice window, with the faults a window meets.
TEST_F(ImpresoraDeVentana, StarAndDascomOpenAsTheirFamiliesDo)
{
    struct Caso {
        const char* nombre;
        const char* modelo;
        const char* transporte;  // of the family's device settings
        bool puertoNoAbre;
        bool abre;
        const char* aviso;
        const char* transcripcion;  // the printer's transcript after opening
    };
    // STAR closes its port again as soon as it has opened, whereas DASCOM keeps it open and gets
    // the port name as written. When the port fails, STAR gives no notice and DASCOM does. With
    // the transport "ninguna" the opening fails before anything reaches the printer, so the
    // transcript stays empty.
    const Caso casos[] = {
        {"STAR abre y cierra el puerto", "STAR", "simulada", false, true, "",
         "AbrirPuerto(1) = 0|CerrarPuerto() = 0"},
        {"STAR sin puerto", "STAR", "simulada", true, false, "", "AbrirPuerto(1) = 1"},
        {"DASCOM abre su puerto", "DASCOM", "simulada", false, true, "",
         "OpenFpctrl(\"COM3\") = true"},
        {"DASCOM sin puerto", "DASCOM", "simulada", true, false,
         "Puerto fiscal DASCOM NO ABIERTO!!!", "OpenFpctrl(\"COM3\") = false"},
        {"DASCOM sin libreria", "DASCOM", "ninguna", false, false, "", ""},
    };
    int n = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // A new id for each row gives it a printer of its own, with an empty transcript and no
        // faults from earlier rows.
        const QString id = "IMP" + QString::number(++n);
        escribir("puertopvta.txt", {"LPT1", "", "", "0", id, k.modelo, "COM3"});
        // Both sections get the transport of the row; the model in puertopvta.txt decides which
        // one matters.
        escribir("files/impresora_fiscal.ini", {"[star]", QString("transporte=") + k.transporte,
                                                "[dascom]", QString("transporte=") + k.transporte});
        auto imp = ImpresoraCompartida(gs_ruta, id);
        imp->fallas.puertoNoAbre = k.puertoNoAbre;
        ImpresoraFiscal v(FormaImpresion::Factura);
        EXPECT_EQ(v.AbrirImpresoraFiscal("FISCAL"), k.abre);
        EXPECT_EQ(v.gbImpresionFiscal, k.abre);
        EXPECT_EQ(v.aviso(), k.aviso);
        EXPECT_EQ(imp->transcripcion().join('|'), k.transcripcion);
    }
}

TEST_F(ImpresoraDeVentana, ClosingADascomWindowClosesThePortAndSaysWhenItCannot)
{
    escribir("puertopvta.txt", {"LPT1", "", "", "0", "D1", "DASCOM", "COM2"});
    auto imp = ImpresoraCompartida(gs_ruta, "D1");
    {
        ImpresoraFiscal v(FormaImpresion::Factura);
        ASSERT_TRUE(v.AbrirImpresoraFiscal("FISCAL"));
        ASSERT_NE(v.dascom(), nullptr);
        // Closing is an explicit call here, so the notice can still be read from the object
        // afterwards.
        v.Cerrar();
        EXPECT_EQ(v.aviso(), "");
        EXPECT_EQ(imp->transcripcion().last(), "CloseFpctrl() = true");
    }
    {
        // A library that lacks CloseFpctrl cannot close its port.
        ImpresoraFiscal v(FormaImpresion::Factura);
        ASSERT_TRUE(v.AbrirImpresoraFiscal("FISCAL"));
        // CloseFpctrl is a replaceable function. It is swapped after the opening, when dascom() is
        // available, so only the closing fails.
        v.dascom()->CloseFpctrl = [] { return false; };
        v.Cerrar();
        EXPECT_EQ(v.aviso(), "Puerto Fiscal DASCOM NO CERRADO");
    }
}

}  // namespace
