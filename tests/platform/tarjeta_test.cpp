/*
 * Runs the card exchange end to end against a simulated program started as a real process, and
 * checks how each run ended, which arguments arrived and what the result file holds. Everything
 * passes through INI files in a temporary folder: the fixture writes the workstation settings, the
 * simulator reads its own settings and records its arguments, and the exchange reads the answer
 * back. Settings must therefore be on disk before an Intercambio is built from them. The amount
 * conversion is checked alone, without the folder.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <functional>

#include "platform/devices/tarjeta.h"
#include "platform/system/inifile.h"
#include "platform/system/system.h"

namespace {

using devices::tarjeta::ClavesVoucher;
using devices::tarjeta::Configuracion;
using devices::tarjeta::EnCentesimos;
using devices::tarjeta::Estado;
using devices::tarjeta::Intercambio;
using devices::tarjeta::LeerConfiguracion;
using devices::tarjeta::Operacion;
using devices::tarjeta::Resultado;

// A fixed base folder of the test's own (the simulated program answers there) with the
// workstation's card settings.
class IntercambioTarjeta : public ::testing::Test {
  public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Set before any run: the simulator is a separate process that inherits this variable and
        // finds its base folder through it, so its answers land in the folder the test reads.
        qputenv("BELMORO_HOME", dir.path().toUtf8());
        carpeta = sys::withSlash(dir.path());
        sys::IniFile v(carpeta + "files/verifon.ini");
        v.setValue("VERIFON", "verifon", "VX520");
        v.setValue("VERIFON", "terminalid", "T0042");
        v.setValue("VERIFON", "programa", QStringLiteral(QUIMBO_TARJETA_SIMULADA));
        // In seconds; LeerConfiguracion turns 20 into an esperaMs of 20000.
        v.setValue("VERIFON", "espera", "20");
        ASSERT_TRUE(v.save());
    }
    // The temporary folder goes with the fixture, so the variable must not outlive it and point
    // later tests at a deleted path.
    void TearDown() override { qunsetenv("BELMORO_HOME"); }

    void simulador(const QString& clave, const QString& valor)
    {
        sys::IniFile s(carpeta + "files/tarjeta_simulada.ini");
        s.setValue("SIMULADOR", clave, valor);
        // A failed assertion here leaves only this helper; the calling test carries on, marked as
        // failed.
        ASSERT_TRUE(s.save());
    }
    // The simulator stores its arguments as soon as it starts, before its delay, so the fallback
    // text means it never ran, provided the file was removed beforehand.
    QString argumentos() const
    {
        return sys::IniFile(carpeta + "files/tarjeta_simulada.ini")
            .value("SIMULADOR", "argumentos", "(no arrancó)");
    }
    Intercambio intercambio() const { return Intercambio(LeerConfiguracion(carpeta, carpeta)); }

    QTemporaryDir dir;
    QString carpeta;
};

TEST(Tarjeta, AmountsGoInHundredthsWithoutSeparators)
{
    // The computed amounts carry binary fractions: 381.36 * 1250 / 2500 is 190.68 and must give
    // 19068, and 0.1 + 0.2 lies slightly above 0.3 yet must give 30.
    const std::pair<double, const char*> casos[] = {
        {1250.00, "125000"}, {381.36 * 1250 / 2500, "19068"}, {0.1 + 0.2, "30"}, {0, "0"}};
    for (const auto& [monto, texto] : casos) EXPECT_EQ(EnCentesimos(monto), texto) << monto;
}

TEST_F(IntercambioTarjeta, SettingsComeFromTheWorkstationFile)
{
    // The first folder supplies the settings and the second receives the results; different values
    // here show that the two are not mixed up.
    Configuracion c = LeerConfiguracion(carpeta, "/fija");
    EXPECT_EQ(c.programa, QStringLiteral(QUIMBO_TARJETA_SIMULADA));
    EXPECT_EQ(c.esperaMs, 20000);
    EXPECT_EQ(c.carpetaResultados, "/fija/files/");
    EXPECT_EQ(Intercambio(c).archivoResultado(Operacion::Venta),
              "/fija/files/ProcessNormalSale.ini");
    // With no settings file the defaults apply: a program named cardnet inside the first folder
    // and a wait of 180000 ms.
    QTemporaryDir vacia;
    c = LeerConfiguracion(vacia.path(), "/fija");
    EXPECT_EQ(c.programa, sys::withSlash(vacia.path()) + "cardnet");
    EXPECT_EQ(c.esperaMs, 180000);
}

// One row per operation and answer of the simulated program: how the run ended, what it was
// given, and what the result file holds afterwards.
TEST_F(IntercambioTarjeta, RunsTheProgramAndReadsItsAnswer)
{
    struct Caso {
        const char* nombre;
        std::function<void(IntercambioTarjeta&)> preparar;
        Operacion op;
        std::function<Resultado(Intercambio&)> ejecutar;
        Estado estado;
        QString argumentos;  // as the program got them
        QHash<QString, QString> respuesta;  // keys checked in the result file
    };
    const auto nada = [](IntercambioTarjeta&) {};
    // A decline or a failed annulment still ends as Terminado, since the outcome is in the file
    // and not in estado. In the declined sale, 500 matches an entry of "100,500", so the
    // authorization number comes back empty.
    const Caso casos[] = {
        {"venta aprobada", nada, Operacion::Venta,
         [](Intercambio& x) { return x.venta("125000", "19068"); }, Estado::Terminado,
         "processnormalsale|125000|19068|000|0001",
         {{"transaction_authorizationnumber", "AP125000"}, {"amount", "125000"}, {"tax", "19068"},
          {"terminalid", "T0042"}, {"verifon", "VX520"}, {"signature", "null"},
          {"transaction_datatime", "09/03/2026 10:15:30 AM"}, {"fpa_codigo", "TC"}}},
        {"venta rechazada", [](IntercambioTarjeta& t) { t.simulador("rechazar", "100,500"); },
         Operacion::Venta, [](Intercambio& x) { return x.venta("500", "76"); },
         Estado::Terminado, "processnormalsale|500|76|000|0001",
         {{"transaction_authorizationnumber", ""}, {"amount", "500"}, {"status", "declined"}}},
        {"devolución", nada, Operacion::Devolucion,
         [](Intercambio& x) { return x.devolucion("11800", "1800"); }, Estado::Terminado,
         "ProcessReturn|11800|1800|000|0001",
         {{"transaction_authorizationnumber", "AP11800"}, {"amount", "11800"}, {"fpa_codigo", "TC"}}},
        {"anulación", nada, Operacion::Anulacion,
         [](Intercambio& x) { return x.anulacion("3", "245"); }, Estado::Terminado,
         "ProcessAnnulment|3|245|000|0", {{"status", "successful"}}},
        {"anulación fallida", [](IntercambioTarjeta& t) { t.simulador("anulacion", "failed"); },
         Operacion::Anulacion, [](Intercambio& x) { return x.anulacion("3", "245"); },
         Estado::Terminado, "ProcessAnnulment|3|245|000|0", {{"status", "failed"}}},
        {"cierre", nada, Operacion::Cierre, [](Intercambio& x) { return x.cierre(); },
         Estado::Terminado, "ProcessClose|000|000|0", {{"status", "successful"}}},
        {"programa ausente",
         [](IntercambioTarjeta& t) {
             sys::IniFile v(t.carpeta + "files/verifon.ini");
             // This stays in verifon.ini for the cases below, so any case that needs the program
             // to run must stand above this one. The later cases expect ArgumentoInvalido even
             // though the program is absent, so arguments have to be checked first.
             v.setValue("VERIFON", "programa", t.carpeta + "no-existe");
             ASSERT_TRUE(v.save());
         },
         Operacion::Cierre, [](Intercambio& x) { return x.cierre(); }, Estado::ProgramaAusente,
         "(no arrancó)", {}},
        {"host con espacio", nada, Operacion::Anulacion,
         [](Intercambio& x) { return x.anulacion("3 4", "245"); }, Estado::ArgumentoInvalido,
         "(no arrancó)", {}},
        {"referencia con punto y coma", nada, Operacion::Anulacion,
         [](Intercambio& x) { return x.anulacion("3", "245;rm"); }, Estado::ArgumentoInvalido,
         "(no arrancó)", {}},
        {"monto con separadores", nada, Operacion::Venta,
         [](Intercambio& x) { return x.venta("1,250.00", "0"); }, Estado::ArgumentoInvalido,
         "(no arrancó)", {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Drops the previous case's simulator settings and recorded arguments; otherwise a run
        // that never starts would show the old ones.
        QFile::remove(carpeta + "files/tarjeta_simulada.ini");
        k.preparar(*this);
        // Built after preparar, because the settings are read at this point.
        Intercambio x = intercambio();
        ASSERT_TRUE(x.borrarClaves(k.op));
        const Resultado r = k.ejecutar(x);
        EXPECT_EQ(r.estado, k.estado) << r.mensaje.toStdString();
        EXPECT_EQ(r.mensaje.isEmpty(), k.estado == Estado::Terminado);
        EXPECT_EQ(argumentos(), k.argumentos);
        // The simulator never writes fpa_codigo; it is added after the run, as a separate step,
        // and must be read back along with the answer.
        if (k.respuesta.contains("fpa_codigo")) {
            ASSERT_TRUE(x.escribirFormaPago(k.op, "TC"));
        }
        const QHash<QString, QString> leido = x.leer(k.op);
        // The fallback tells a missing key from one present but empty, which the declined sale
        // expects.
        for (auto it = k.respuesta.begin(); it != k.respuesta.end(); ++it)
            EXPECT_EQ(leido.value(it.key(), "(falta)"), it.value()) << it.key().toStdString();
        // Holds for the declined sale too: every voucher key is present, even when its value is
        // empty.
        if (k.op == Operacion::Venta && k.estado == Estado::Terminado) {
            for (const QString& clave : ClavesVoucher())
                EXPECT_TRUE(leido.contains(clave)) << clave.toStdString();
        }
    }
}

// Before a run the previous answer goes, except the payment form; the closing file keeps its
// keys. A later decline never shows the earlier approval.
TEST_F(IntercambioTarjeta, ClearingTheAnswerKeepsThePaymentForm)
{
    Intercambio x = intercambio();
    ASSERT_EQ(x.venta("125000", "19068").estado, Estado::Terminado);
    ASSERT_TRUE(x.escribirFormaPago(Operacion::Venta, "TC"));
    ASSERT_TRUE(x.borrarClaves(Operacion::Venta));
    // Comparing the whole table shows that nothing but the payment form survived.
    EXPECT_EQ(x.leer(Operacion::Venta), (QHash<QString, QString>{{"fpa_codigo", "TC"}}));

    ASSERT_EQ(x.anulacion("3", "245").estado, Estado::Terminado);
    ASSERT_TRUE(x.borrarClaves(Operacion::Anulacion));
    EXPECT_FALSE(x.leer(Operacion::Anulacion).contains("status"));

    ASSERT_EQ(x.cierre().estado, Estado::Terminado);
    ASSERT_TRUE(x.borrarClaves(Operacion::Cierre));
    EXPECT_EQ(x.leer(Operacion::Cierre).value("status"), "successful");
}

// A program that never ends is stopped once the wait is over, and the run says so.
TEST_F(IntercambioTarjeta, AProgramThatNeverEndsIsStoppedWithinTheWait)
{
    simulador("esperams", "60000");
    Configuracion c = LeerConfiguracion(carpeta, carpeta);
    // Far below the simulator's 60 s delay, so the run can only end by the timeout. The 10 s limit
    // below leaves room for stopping the process while still proving that the delay was cut short.
    c.esperaMs = 500;
    Intercambio x(c);
    QElapsedTimer t;
    t.start();
    const Resultado r = x.cierre();
    EXPECT_EQ(r.estado, Estado::TiempoAgotado);
    EXPECT_TRUE(r.mensaje.contains("no terminó")) << r.mensaje.toStdString();
    EXPECT_LT(t.elapsed(), 10000);
    // The simulator writes its status only after the delay, so a stopped run leaves none.
    EXPECT_FALSE(x.leer(Operacion::Cierre).contains("status"));
}

}  // namespace
