#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include "platform/devices/fiscal/epson.h"
#include "platform/devices/fiscal/simulada.h"
#include "support/fixture.h"

namespace {

using namespace devices::fiscal;

class ImpresoraFiscalSimulada : public prueba::Carpeta {
  protected:
    QString carpetaImpresora() const { return ruta() + "files/IMP1/"; }

    // One command as the drivers build it: the command and extension bytes, then text fields.
    static bool enviar(EpsonHost& h, std::initializer_list<int> comando,
                       std::initializer_list<int> extension, const QStringList& textos = {})
    {
        return enviar(h, campoBytes(comando), campoBytes(extension), textos);
    }
    static bool enviar(EpsonHost& h, const QByteArray& comando, const QByteArray& extension,
                       const QStringList& textos = {})
    {
        h.AddDataField(comando);
        h.AddDataField(extension);
        for (const QString& t : textos) h.AddDataField(campoTexto(t));
        h.SendCommand();
        return EsperarLista(h, 1000) == Espera::Lista;
    }

    // An invoice of two lines paid in cash and card, as the invoice form sends it.
    static void recibo(EpsonHost& h)
    {
        h.CommPort = 0;
        h.BaudRate = 3;
        h.ProtocolType = 1;
        ASSERT_TRUE(h.OpenPort());
        const QStringList vacios(9, QString());
        enviar(h, {0x0A, 0x01}, {'A', 'B'},
               {"CLIENTE", "", "", "", "B0100000042", "101010101", "", ""});
        enviar(h, {0x0A, 0x02}, {0, 0},
               vacios + QStringList{"MARTILLO ñ", "2000", "15000", "1800"});
        enviar(h, {0x0A, 0x02}, {0, 0}, vacios + QStringList{"CLAVOS", "1500", "333", "0"});
        enviar(h, {0x0A, 0x03}, {0, 0});
        enviar(h, {0x0A, 0x05}, {0, 0}, {"1", "20000", "", "", ""});
        enviar(h, {0x0A, 0x05}, {0, 0}, {"3", "10500", "", "", ""});
        enviar(h, {0x0A, 0x12}, {0, 0}, {"GRACIAS POR SU COMPRA"});
        enviar(h, {0x0A, 0x06}, {0, 1}, QStringList(6, QString()));
    }

    // The golden file's lines; with QUIMBO_REESCRIBIR_GOLDEN set, the file is written from
    // what the printer produced instead (then read the diff before committing it).
    static QStringList golden(const QString& nombre, const QStringList& actual)
    {
        QFile f(QStringLiteral(QUIMBO_DATOS_PRUEBA) + "/" + nombre);
        if (qEnvironmentVariableIsSet("QUIMBO_REESCRIBIR_GOLDEN") &&
            f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write((actual.join('\n') + '\n').toUtf8());
            return actual;
        }
        if (!f.open(QIODevice::ReadOnly)) return {"<sin archivo " + nombre + ">"};
        QStringList l = QString::fromUtf8(f.readAll()).split('\n');
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    }
};

TEST_F(ImpresoraFiscalSimulada, EpsonReceiptTranscriptAndJournalMatchTheGoldenFiles)
{
    ImpresoraSimulada imp(carpetaImpresora());
    EpsonSimulada h(imp);
    recibo(h);
    EXPECT_EQ(imp.transcripcion(), golden("epson_recibo_transcripcion.txt", imp.transcripcion()));
    EXPECT_EQ(imp.diario(), golden("epson_recibo_diario.txt", imp.diario()));
    EXPECT_EQ(imp.numero(), 1);
    EXPECT_EQ(imp.totales().value("ventas"), 30500);
    EXPECT_EQ(imp.totales().value("ventas_tasa_1800"), 30000);
    EXPECT_EQ(imp.totales().value("pagos_3"), 10500);
}

TEST_F(ImpresoraFiscalSimulada, NumbersAndTotalsSurviveARestartAndZClosesTheDay)
{
    {
        ImpresoraSimulada imp(carpetaImpresora());
        EpsonSimulada h(imp);
        recibo(h);
        recibo(h);
    }
    ImpresoraSimulada imp(carpetaImpresora());
    EXPECT_EQ(imp.numero(), 2);
    EXPECT_EQ(imp.totales().value("ventas"), 61000);
    EXPECT_EQ(imp.totales().value("documentos_fiscales"), 2);

    EpsonSimulada h(imp);
    ASSERT_TRUE(h.OpenPort());
    ASSERT_TRUE(enviar(h, {0x08, 0x05}, {0, 0}));  // X: a reading, nothing reset
    EXPECT_EQ(imp.totales().value("ventas"), 61000);
    ASSERT_TRUE(enviar(h, {0x08, 0x01}, {0, 1}));  // Z
    EXPECT_FALSE(h.rechazado());
    EXPECT_EQ(imp.contadorZ(), 1);
    EXPECT_TRUE(imp.totales().isEmpty());
    EXPECT_TRUE(imp.ultimaLecturaZ().contains("ventas=61000"));

    ImpresoraSimulada otra(carpetaImpresora());
    EXPECT_EQ(otra.contadorZ(), 1);
    EXPECT_TRUE(otra.totales().isEmpty());
    EXPECT_EQ(otra.numero(), 2);
    EXPECT_EQ(otra.diario().filter("CIERRE Z 1").size(), 1);
    EXPECT_EQ(otra.diario().filter("LECTURA 08 05").size(), 1);
}

// What a driver sees of each command that does not fit: refused, and the number stays.
TEST_F(ImpresoraFiscalSimulada, CommandsThatDoNotFitTheDocumentAreRefused)
{
    ImpresoraSimulada imp(carpetaImpresora());
    EpsonSimulada h(imp);
    ASSERT_TRUE(h.OpenPort());
    const QStringList item = QStringList(9, QString()) + QStringList{"X", "1000", "100", "1800"};
    struct Caso {
        const char* nombre;
        QByteArray comando;
        QByteArray extension;
        QStringList campos;
    };
    const Caso casos[] = {
        {"item sin documento", campoBytes({0x0A, 0x02}), campoBytes({0, 0}), item},
        {"cierre sin documento", campoBytes({0x0A, 0x06}), campoBytes({0, 1}),
         QStringList(6, QString())},
        {"apertura con campos de menos", campoBytes({0x0A, 0x01}), campoBytes({0, 0}), {"A"}},
        {"linea no fiscal sin documento", campoBytes({0x0E, 0x02}), campoBytes({0, 0}), {"HOLA"}},
        {"comando desconocido", campoBytes({0x0B, 0x01}), campoBytes({0, 0}), {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        enviar(h, k.comando, k.extension, k.campos);
        EXPECT_TRUE(h.rechazado());
        EXPECT_EQ(imp.numero(), 0);
    }
    // A Z with a receipt open is refused too.
    enviar(h, {0x0A, 0x01}, {0, 0}, QStringList(8, QString()));
    EXPECT_FALSE(h.rechazado());
    enviar(h, {0x08, 0x01}, {0, 0});
    EXPECT_TRUE(h.rechazado());
    EXPECT_EQ(imp.contadorZ(), 0);
}

TEST_F(ImpresoraFiscalSimulada, FaultModesThroughTheEpsonContract)
{
    {
        ImpresoraSimulada imp(carpetaImpresora() + "a");
        imp.fallas.puertoNoAbre = true;
        EpsonSimulada h(imp);
        EXPECT_FALSE(h.OpenPort());
    }
    {
        ImpresoraSimulada imp(carpetaImpresora() + "b");
        imp.fallas.nuncaLista = true;
        EpsonSimulada h(imp);
        ASSERT_TRUE(h.OpenPort());
        QElapsedTimer reloj;
        reloj.start();
        EXPECT_EQ(EsperarLista(h, 60), Espera::TiempoAgotado);
        EXPECT_GE(reloj.elapsed(), 50);
        EXPECT_LT(reloj.elapsed(), 2000);
    }
    {
        ImpresoraSimulada imp(carpetaImpresora() + "c");
        imp.fallas.numeroSinCambio = true;
        EpsonSimulada h(imp);
        recibo(h);
        EXPECT_EQ(imp.numero(), 0);
        enviar(h, {0x0A, 0x30}, {0, 0});
        EXPECT_EQ(h.GetExtraField(1), QByteArray("00000000"));
    }
    {
        ImpresoraSimulada imp(carpetaImpresora() + "d");
        imp.fallas.numeroEnBlanco = true;
        EpsonSimulada h(imp);
        recibo(h);
        EXPECT_EQ(imp.numero(), 1);
        enviar(h, {0x0A, 0x30}, {0, 0});
        EXPECT_TRUE(h.GetExtraField(1).isEmpty());
    }
}

}  // namespace
