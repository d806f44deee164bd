/*
 * Drives a DASCOM printer console screen and its record decoder against a simulated printer,
 * checking the text that reaches the log. The fixture writes the port settings, then fetches the
 * printer by its "DC1" code and keeps a handle to it, so a test can make it fail or read its
 * counters while the screen talks to it. Screen tests click buttons by object name and compare the
 * log. The decoder test needs no screen: it passes raw bytes with a record name and checks single
 * fields. The administrator flag is a global, so tests set it before building the screen.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "core/context/globals.h"
#include "fiscal/screens/ufdascom.h"
#include "platform/devices/fiscal/fabrica.h"
#include "platform/devices/fiscal/registros_dascom.h"
#include "support/fixture.h"
#include "support/golden.h"

namespace {

using devices::fiscal::LineasRegistroDascom;

class ConsolaDascom : public prueba::Carpeta {
  protected:
    // The settings file has to exist before the printer is fetched. The clock is fixed because
    // dates and times printed in records would otherwise differ from the golden log on each run.
    void SetUp() override
    {
        prueba::Carpeta::SetUp();
        escribir("puertopvta.txt", {"LPT1", "", "", "0", "DC1", "DASCOM", "COM3"});
        imp = devices::fiscal::ImpresoraCompartida(gs_ruta, "DC1");
        imp->relojFijo = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0));
    }
    // Runs even when a test stops at a failed assertion, so the administrator flag can't leak into
    // the next test. The printer handle is dropped before the base fixture cleans up.
    void TearDown() override
    {
        gb_usr_administrador = false;
        imp.reset();
        prueba::Carpeta::TearDown();
    }
    // ASSERT_NE needs a void function and leaves just this helper, so the calling test carries on
    // after a missing button. click() does nothing on a disabled button.
    static void pulsar(Tfdascom& w, const char* boton)
    {
        QPushButton* b = w.boton(boton);
        ASSERT_NE(b, nullptr) << boton;
        b->click();
    }
    static QStringList lineas(const Tfdascom& w)
    {
        // A log ending in "\r\n" splits into a last empty piece, which is dropped: "a\r\nb\r\n"
        // gives two lines, and an empty log gives an empty list.
        QStringList l = w.textoLog().split("\r\n");
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    }
    std::shared_ptr<devices::fiscal::ImpresoraSimulada> imp;
};

// Every record read from the printer after a sample invoice and a Z closing, field by field:
// the golden log shows each label with the printer's characters at its place.
TEST_F(ConsolaDascom, RecordsFromThePrinterAreLoggedFieldByField)
{
    gb_usr_administrador = true;
    Tfdascom w;
    EXPECT_EQ(w.ePuerto->text(), "COM3");
    pulsar(w, "bAbrir");
    pulsar(w, "bImprimir");
    // Empties the log, so the messages from opening and printing don't count in the comparison
    // with the number of fields below.
    pulsar(w, "Button1");
    for (const char* b : {"bS1", "bS2", "bS3", "bS4", "bS5"}) pulsar(w, b);
    // The closing has to come before the U0Z reads, which expect report 0001, and after S1 to S5,
    // which show the day still open.
    pulsar(w, "Button3");  // "Cierre Z"
    for (const char* b : {"bU0Z01", "bU0Z02", "bU0Z03", "bU0Z04"}) pulsar(w, b);
    const QStringList log = lineas(w);
    EXPECT_EQ(log, prueba::golden(QStringLiteral(QUIMBO_DATOS_PRUEBA),
                                  "dascom_consola_registros.txt", log));
    // One line per field of each record.
    int campos = 0;
    for (const char* r : {"S1", "S2", "S3", "S4", "S5", "U0Z01", "U0Z02", "U0Z03", "U0Z04"})
        campos += devices::fiscal::CamposRegistroDascom(r).size();
    EXPECT_EQ(log.size(), campos);
    EXPECT_TRUE(log.contains("Número de la última transacción fiscal: 00000001"));
    EXPECT_TRUE(log.contains("Número del Reporte Z: 0001"));
}

// Records as the library hands them over, including one shorter than its fields and one
// followed by the zero bytes of the buffer.
TEST(RegistrosDascom, FixedRecordsGiveEachFieldAtItsPlace)
{
    // Offsets here count from 0 and positions from 1: the 13 characters written at offset 151
    // start at position 152, just after the X.
    QByteArray u0z02(197, '0');
    u0z02[150] = 'X';  // position 151 belongs to no field
    u0z02.replace(151, 13, "1234567890123");
    QByteArray u0z04(250, '0');
    u0z04.replace(156, 13, "AAAAAAAAAAAAA");
    // The fifth payment covers offsets 156 to 168 and the sixth starts at 159, so the fifth keeps
    // three A and then shows ten B.
    u0z04.replace(159, 13, "BBBBBBBBBBBBB");  // the sixth starts inside the fifth
    const QByteArray s2 =
        "S2 0000000001180 0000000000180              000002 00000000011800001"
        "1";
    QByteArray s2Buffer = s2 + QByteArray(250 - s2.size(), '\0');
    s2Buffer.replace(s2.size() + 10, 3, "999");  // past the end: not part of the record
    // 4 + 68 + 4 characters: field 6 starts at offset 72 and finds just "1234" before the record
    // ends.
    const QByteArray s1Corto = "S101" + QByteArray(68, '0') + "1234";  // 76 characters

    struct Caso {
        const char* nombre;
        const char* pedido;
        QByteArray registro;
        int campo;  // index in the record's table
        QString linea;
    };
    // U0Z03 is fed the U0Z02 bytes, so the X check in the loop also proves that its fields skip
    // position 151.
    const Caso casos[] = {
        {"U0Z02 cuarto impuesto en 152", "U0Z02", u0z02, 11,
         "Impuesto (4) Facturas Crédito Fiscal: 1234567890123"},
        {"U0Z03 tercer impuesto", "U0Z03", u0z02, 10,
         "Impuesto (3) Notas de Crédito Crédito Fiscal: 0000000000000"},
        {"U0Z04 quinto pago solapado", "U0Z04", u0z04, 12,
         "Total medio de pago (5): AAABBBBBBBBBB"},
        {"U0Z04 sexto pago", "U0Z04", u0z04, 13, "Total medio de pago (6): BBBBBBBBBBBBB"},
        {"S2 total", "S2", s2Buffer, 4, "Total a pagar: 0000000001180"},
        {"S2 tipo de documento", "S2", s2Buffer, 6, "Tipo de documento: 1"},
        {"S1 corto: campo parcial", "S1", s1Corto, 6,
         "Número de la última transacción fiscal: 1234"},
        {"S1 corto: campo ausente", "S1", s1Corto, 7,
         "Cantidad de Transacciones emitidas en el día: "},
        {"S1 corto: ultimo campo", "S1", s1Corto, 15, "Fecha Actual de la Impresora (DDMMAA): "},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const QStringList l = LineasRegistroDascom(k.pedido, k.registro);
        // A short record still yields a line for each field, with an empty value where data is
        // absent. Stopping here on a mismatch also keeps the at() below within range.
        ASSERT_EQ(l.size(), devices::fiscal::CamposRegistroDascom(k.pedido).size());
        EXPECT_EQ(l.at(k.campo), k.linea);
        EXPECT_FALSE(l.join("").contains('X'));
    }
    EXPECT_TRUE(LineasRegistroDascom("S9", "S9").isEmpty());
}

TEST_F(ConsolaDascom, ButtonsLogWhatThePrinterAnswers)
{
    gb_usr_administrador = true;
    Tfdascom w;
    pulsar(w, "bAbrir");
    pulsar(w, "BConexion");
    imp->fallas.nuncaLista = true;  // switched off
    pulsar(w, "BConexion");
    imp->fallas.nuncaLista = false;
    pulsar(w, "bStatus");
    w.eComando->setText("I0Z0");
    pulsar(w, "bEnviar");
    w.eComando->setText("Z9");
    pulsar(w, "bEnviar");
    pulsar(w, "bCerrar");
    pulsar(w, "bCerrar");
    EXPECT_EQ(lineas(w), (QStringList{"Librería cargada", "Puerto abierto", "Impresora conectada",
                                      "Impresora desconectada",
                                      "Estado de la impresora: Status -> 0    Error -> 0",
                                      "Comando enviado", "I0Z0", "Error en envio de comando",
                                      "Puerto Cerrado", "Puerto NO Cerrado"}));
    EXPECT_TRUE(imp->transcripcion().contains("OpenFpctrl(\"COM3\") = true"));

    // "ID Impresora" leaves only the id: 6 characters from position 12 of S5.
    pulsar(w, "bAbrir");
    // The comparison is with the whole log, so this click must also remove the lines that opening
    // has just written.
    pulsar(w, "btn1");
    EXPECT_EQ(w.textoLog(), "00SIM0");
    pulsar(w, "Button1");
    EXPECT_TRUE(w.textoLog().isEmpty());
}

// The free command, the Z closing and the sample documents are for administrators only.
TEST_F(ConsolaDascom, OnlyAnAdministratorChangesThePrintersMemory)
{
    const QStringList restringidos{"bEnviar", "Button3", "bImprimir", "btn2"};
    for (bool admin : {false, true}) {
        SCOPED_TRACE(admin ? "administrador" : "usuario");
        gb_usr_administrador = admin;
        Tfdascom w;
        for (QPushButton* b : w.findChildren<QPushButton*>())
            EXPECT_EQ(b->isEnabled(), admin || !restringidos.contains(b->objectName()))
                << b->objectName().toStdString();
    }
    // Even called while disabled, nothing reaches the printer.
    gb_usr_administrador = false;
    // The loop above left the flag true, so it is lowered before this screen is built. The port is
    // opened so that a closed one can't explain the unchanged counters.
    Tfdascom w;
    pulsar(w, "bAbrir");
    const int antes = imp->contadorZ();
    // Emitting the signal directly reaches the slot even though the button is disabled, which
    // click() would not do, so this exercises the check inside the slot itself.
    Q_EMIT w.boton("Button3")->clicked();
    Q_EMIT w.boton("bImprimir")->clicked();
    EXPECT_EQ(imp->contadorZ(), antes);
    EXPECT_EQ(imp->numero(), 0);
}

TEST_F(ConsolaDascom, WithoutTheLibraryOnlyOpeningSaysSo)
{
    gb_usr_administrador = true;
    // Written before the screen is built, so that it starts with no transport for the printer.
    escribir("files/impresora_fiscal.ini", {"[dascom]", "transporte=ninguna"});
    Tfdascom w;
    EXPECT_TRUE(w.textoLog().isEmpty());
    // As administrator all buttons are enabled, so these clicks do reach their slots and the log
    // stays empty because the slots write nothing.
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->objectName() != "bAbrir") b->click();
    EXPECT_TRUE(w.textoLog().isEmpty());
    pulsar(w, "bAbrir");
    EXPECT_EQ(lineas(w), QStringList{"No se pudo cargar librería"});
}

TEST_F(ConsolaDascom, PortNameFallsBackToCom1)
{
    // Replaces the fixture's file with the same entries but an empty seventh one, the port name.
    escribir("puertopvta.txt", {"LPT1", "", "", "0", "DC1", "DASCOM", ""});
    Tfdascom w;
    EXPECT_EQ(w.ePuerto->text(), "COM1");
}

}  // namespace
