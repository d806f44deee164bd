/*
 * Checks the rules behind the collection letters: which instalments count as overdue, when a
 * letter may be printed, what text fills the RTF template and which template path is accepted. The
 * database cases insert rows into transacciones_cxc through cuotas() and read them back with
 * LeerCuotasFactura, so the calculations work on real result rows. The path cases use plain
 * strings and need no fixture.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "core/context/globals.h"
#include "customers/cartas_reglas.h"
#include "platform/db/connection.h"
#include "platform/office/plantillartf.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

using prueba::rechazo;

class Cartas : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
    }
    // The instalments of invoice FA-7: (due date, balance).
    QList<db::Row> cuotas(const QList<QPair<QDate, double>>& filas)
    {
        // Rows of an earlier case would add to the balances, and the item numbers start again at
        // 1, so the table is emptied on entry.
        c().execRaw("delete from transacciones_cxc");
        int item = 0;
        for (const auto& [vence, balance] : filas)
            prueba::insertarFila(c(), "transacciones_cxc", {{"cia_codigo", "01"},
                                                            {"loc_codigo", "01"},
                                                            {"tdo_codigo", "FA"},
                                                            {"cxc_codigo", 7},
                                                            {"cxc_item", ++item},
                                                            {"clt_codigo", "C1"},
                                                            {"cxc_fecha_vence", vence},
                                                            {"cxc_balance", balance}});
        return LeerCuotasFactura(c(), "FA", 7);
    }
};

TEST_P(Cartas, OverdueInstalmentsAndThePendingBalance)
{
    const QDate carta(2026, 6, 15);
    const QDate antes(2026, 5, 1);
    const QDate despues(2026, 7, 1);
    // The limit for an overdue instalment applies to its own balance, the limit for printing to
    // the sum. Three instalments of 0.30 give no overdue amount, since none passes 0.50, yet their
    // 0.90 together stops a letter marked "N". A single 0.50 leaves that letter printable, and a
    // mark of "S" prints whatever the balance.
    const struct {
        const char* caso;
        QList<QPair<QDate, double>> filas;
        double vencido;
        int cuotasVencidas;
        bool imprimeMarcadaN;
    } casos[] = {
        {"all due later", {{despues, 500}, {despues.addMonths(1), 500}}, 0, 0, false},
        {"0.50 left, past due", {{antes, 0.50}, {despues, 0}}, 0, 0, true},
        {"0.51 left, past due", {{antes, 0.51}}, 0.51, 1, false},
        {"three of 0.30", {{antes, 0.30}, {antes, 0.30}, {antes, 0.30}}, 0, 0, false},
        {"one overdue of two", {{antes, 1000}, {despues, 1000}}, 1000, 1, false},
    };
    for (const auto& k : casos) {
        const VencidoCarta v = CalcularVencidoCarta(cuotas(k.filas), carta);
        EXPECT_NEAR(v.vencido, k.vencido, 0.001) << k.caso;
        EXPECT_EQ(v.cuotasVencidas, k.cuotasVencidas) << k.caso;
        EXPECT_EQ(PuedeImprimirCarta(v.balance, "N"), k.imprimeMarcadaN) << k.caso;
        EXPECT_TRUE(PuedeImprimirCarta(v.balance, "S")) << k.caso;
    }
}

TEST_P(Cartas, LetterFilledFromTheVariables)
{
    const QString articulos = TextoArticulosCarta(
        {{.cantidad = 2, .descripcion = "NEVERA", .precio = 1500}, {1, "ESTUFA", 800}});
    // The bullet of the second line carries three leading blanks and a lone dot closes the list;
    // with no articles there is no dot either.
    EXPECT_EQ(articulos, "* 2 - NEVERA - 1,500.00\r\n   * 1 - ESTUFA - 800.00\r\n.");
    EXPECT_EQ(TextoArticulosCarta({}), QString());

    DatosCarta d;
    d.montoFacturado = "3,800.00";
    d.fecha = QDate(2026, 3, 5);
    d.vencido = {.balance = 1200, .vencido = 1200, .cuotasVencidas = 2};
    d.articulos = "* 1 - SILLA - 10.00\r\n.";
    d.comentario = "Gracias.\r\n";
    d.primeraCuota = cuotas({{QDate(2026, 1, 1), 600}}).first();
    const QList<QPair<QString, QString>> variables = {{"@dia", "dia"},
                                                      {"@mes", "mes"},
                                                      {"@cliente", "clt_codigo"},
                                                      {"@nada", ""},
                                                      {"@vencido", "montovencido"},
                                                      {"@cuotas", "cuotasvencidas"}};
    // Names that begin alike must not be cut short: @diaenletras gives CINCO, not 05 followed by
    // "enletras", and @cuotasvencidas gives 2 although @cuotas is defined too. A variable with a
    // blank column, @nada, stays in the text as typed, and the line break of the comment becomes
    // \par.
    const QByteArray carta = office::llenarPlantillaRtf(
        "@dia (@diaenletras) de @mesenletras/@mes; @cliente debe @montovencido en @cuotasvencidas "
        "cuotas. @nada @descripcionadicional",
        ValoresCarta(variables, d));
    EXPECT_EQ(carta.toStdString(),
              "05 (CINCO) de Marzo/03; C1 debe 1,200.00 en 2 cuotas. @nada Gracias.\\par ");

    // A variable naming no column of the instalments stops the letter.
    EXPECT_FALSE(rechazo([&] { ValoresCarta({{"@x", "no_existe"}}, d); }).isEmpty());
}

TEST(CartasPlantillas, StoredLocationsResolveInsideTheTemplatesFolder)
{
    const QString carpeta = "/datos/template";
    // An absolute location from another machine keeps just its file name, while a relative one
    // keeps its subfolder. In cartas/../../x.rtf the first step up returns to the template folder
    // and the second leaves it, so it is refused; a blank location is refused as well.
    const struct {
        QString ubicacion;
        QString ruta;  // empty: refused
    } casos[] = {
        {"C:\\belmoro\\template\\carta cobro.rtf", "/datos/template/carta cobro.rtf"},
        {"/otra/maquina/garantia.rtf", "/datos/template/garantia.rtf"},
        {"cartas/aviso.rtf", "/datos/template/cartas/aviso.rtf"},
        {"../secretos.rtf", ""},
        {"cartas/../../x.rtf", ""},
        {"", ""},
    };
    for (const auto& k : casos) {
        QString ruta;
        const QString error = rechazo([&] { ruta = ResolverPlantillaCarta(k.ubicacion, carpeta); });
        if (k.ruta.isEmpty())
            EXPECT_EQ(error, kPlantillaFueraDeCarpeta) << k.ubicacion.toStdString();
        else
            EXPECT_EQ(ruta, k.ruta) << k.ubicacion.toStdString();
    }
}

QUIMBO_EN_MOTORES(Cartas);

}  // namespace
