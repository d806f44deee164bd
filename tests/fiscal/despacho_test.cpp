/*
 * Three decisions made before printing are checked with tables of cases: what each reader takes
 * from puertopvta.txt, how an invoice gets printed, and which fiscal printer family a form may
 * open. The reader tests write the file in the fixture's folder, call the reader and compare both
 * its result and the globals gs_impresora_fiscal and gs_puerto_fiscal. The two decision tests need
 * no folder, since their inputs are passed as plain values. A new rule is normally covered by
 * adding a row, whose name SCOPED_TRACE then shows when the row fails.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/context/globals.h"
#include "core/context/puertopvta.h"
#include "fiscal/despacho.h"
#include "support/fixture.h"

namespace {

class PuertoPvta : public prueba::Carpeta {};

// One row per file and reader: the five fields and the fiscal globals the reader leaves.
TEST_F(PuertoPvta, ReadersOfTheSettingsFile)
{
    using L = LectorPuertoPvta;
    const QStringList siete = {"COM9", "x", "y", "2", "CAJA1", "DASCOM ", "COM4"};
    struct Caso {
        const char* nombre;
        int lineas;  // -1: no file; -2: unreadable
        L lector;
        QString esperado;  // puerto|copias|id|modelo|puerto fiscal
        QString globales;  // modelo|puerto, or "-" when left as they were
    };
    const Caso casos[] = {
        {"factura sin archivo", -1, L::Factura, "LPT1|0||EPSON|COM1", "EPSON|COM1"},
        {"factura cinco lineas", 5, L::Factura, "COM9|2|CAJA1||", "|"},
        {"factura siete lineas", 7, L::Factura, "COM9|2|CAJA1|DASCOM |COM4", "DASCOM |COM4"},
        {"factura ilegible", -2, L::Factura, "LPT1|0||EPSON|COM1", "EPSON|COM1"},
        {"devoluciones sin archivo", -1, L::Devoluciones, "LPT1|0||EPSON|COM1", "EPSON|COM1"},
        {"devoluciones cinco lineas", 5, L::Devoluciones, "LPT1|0|CAJA1|EPSON|COM1", "EPSON|COM1"},
        {"devoluciones seis lineas", 6, L::Devoluciones, "LPT1|0|CAJA1|DASCOM |COM1",
         "DASCOM |COM1"},
        {"devoluciones ilegible", -2, L::Devoluciones, "LPT1|0||EPSON|COM1", "EPSON|COM1"},
        {"jornada cinco lineas", 5, L::JornadaFiscal, "LPT1|0|CAJA1|EPSON|COM1", "EPSON|COM1"},
        {"jornada siete lineas", 7, L::JornadaFiscal, "LPT1|0|CAJA1|DASCOM |COM4", "DASCOM |COM4"},
        {"interes sin archivo", -1, L::FacturaInteres, "LPT1|0||EPSON|COM1", "-"},
        {"interes siete lineas", 7, L::FacturaInteres, "COM9|2|CAJA1|EPSON|COM1", "-"},
        {"interes ilegible", -2, L::FacturaInteres, "LPT1|0||EPSON|COM1", "-"},
        {"recibo sin archivo", -1, L::ReciboCobro, "lpt1|0||EPSON|COM1", "-"},
        {"recibo cinco lineas", 5, L::ReciboCobro, "COM9|0||EPSON|COM1", "-"},
        {"punto de venta siete lineas", 7, L::PuntoVenta, "COM9|2|CAJA1|DASCOM |COM4",
         "DASCOM |COM4"},
    };
    const QString archivo = ruta() + "puertopvta.txt";
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // The previous row may have left a plain file or a folder under this name, and each needs
        // its own removal: QFile::remove does not delete a folder. Without the second call the row
        // after "factura ilegible" would still find the folder.
        QFile::remove(archivo);
        QDir(archivo).removeRecursively();
        if (k.lineas >= 0) escribir("puertopvta.txt", siete.mid(0, k.lineas));
        // A folder in the file's place cannot be read as a file.
        if (k.lineas == -2) QDir().mkpath(archivo);
        // Marker values that no reader produces. They tell a reader that leaves the globals alone
        // from one that stores the defaults EPSON and COM1.
        gs_impresora_fiscal = "X";
        gs_puerto_fiscal = "Y";
        const ConfiguracionPuertoPvta r = LeerArchivoPuertoPvta(k.lector);
        EXPECT_EQ(QStringList({r.puerto_pvta, r.copias, r.id_impresora, r.impresora_fiscal,
                               r.puerto_fiscal})
                      .join("|"),
                  k.esperado);
        EXPECT_EQ(gs_impresora_fiscal + "|" + gs_puerto_fiscal,
                  k.globales == "-" ? QString("X|Y") : k.globales);
    }
}

// The point of sale reads its own folder, then line 1 again from the fixed folder.
TEST_F(PuertoPvta, PointOfSaleTakesLineOneFromTheFixedFolder)
{
    // A second folder below the fixture's one. gs_ruta is pointed at it, while escribir keeps
    // writing to the fixture's folder, so the two copies of the file can differ.
    const QString propia = ruta() + "estacion/";
    QDir().mkpath(propia);
    const QString antes = gs_ruta;
    gs_ruta = propia;
    QFile f(propia + "puertopvta.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Written by hand because escribir would put it in the other folder. The lines end in CR and
    // LF, and the values expected below carry neither.
    f.write("COM9\r\n\r\n\r\n1\r\nCAJA1\r\nEPSON\r\nCOM2\r\n");
    f.close();

    QString aviso;
    ConfiguracionPuertoPvta r = LeerArchivoPuertoPvta(LectorPuertoPvta::PuntoVenta, &aviso);
    // The fixed folder has no file yet, so the notice is given, but the port read from the own
    // folder stands.
    EXPECT_EQ(aviso, "Puerto de impresion no definido.");
    EXPECT_EQ(r.puerto_pvta, "COM9");
    EXPECT_EQ(r.copias, "1");

    // The fixed file has one line only. The port changes from COM9 to LPT2, whereas the id still
    // comes from the own folder.
    escribir("puertopvta.txt", {"LPT2"});
    r = LeerArchivoPuertoPvta(LectorPuertoPvta::PuntoVenta, &aviso);
    // The variable still held the notice of the first call, so this also proves that a successful
    // read empties it.
    EXPECT_TRUE(aviso.isEmpty());
    EXPECT_EQ(r.puerto_pvta, "LPT2");
    EXPECT_EQ(r.id_impresora, "CAJA1");
    gs_ruta = antes;
}

// The fiscal form needs a fiscal location, the FISCAL mode, no preview and a net amount other than
// 0. With the amount at 0 nothing is printed, and a preview goes to pages.
TEST(DespachoImpresion, InvoicePrintDecision)
{
    using F = DecisionImpresion::Forma;
    // Each row fills every field, but familia counts only for the fiscal form and veces only for
    // the text receipt. In the other rows they are fillers.
    struct Caso {
        const char* nombre;
        DatosImpresionFactura d;
        F forma;
        FamiliaFiscal familia;
        int veces;
    };
    // The values go into DatosImpresionFactura by position. Several neighbours are texts, so two
    // swapped arguments would still compile and quietly test something else.
    auto datos = [](bool fiscal, const char* modo, bool vp, double neto, const char* modelo,
                    const char* formatoImpresion, const char* formato, const char* copias) {
        return DatosImpresionFactura{fiscal,           modo,    vp,    neto, modelo,
                                     formatoImpresion, formato, copias};
    };
    // The mode is compared without regard to case or outer blanks, but the model must match
    // exactly: "DASCOM " and "star" both fall to Epson. The copies are added to the original, so
    // "2" prints 3 times and a blank prints once. Without the fiscal path, print format P with
    // format P gives the point-of-sale report, and with T or blank the text receipt.
    const Caso casos[] = {
        {"fiscal epson", datos(true, "FISCAL", false, 100, "EPSON", "P", "T", "0"), F::Fiscal,
         FamiliaFiscal::Epson, 1},
        {"fiscal modo con blancos", datos(true, " fiscal ", false, 100, "DASCOM", "", "", ""),
         F::Fiscal, FamiliaFiscal::Dascom, 1},
        {"fiscal star", datos(true, "FISCAL", false, 1, "STAR", "", "", ""), F::Fiscal,
         FamiliaFiscal::Star, 1},
        {"modelo con blanco es epson", datos(true, "FISCAL", false, 1, "DASCOM ", "", "", ""),
         F::Fiscal, FamiliaFiscal::Epson, 1},
        {"modelo en minusculas es epson", datos(true, "FISCAL", false, 1, "star", "", "", ""),
         F::Fiscal, FamiliaFiscal::Epson, 1},
        {"neto 0 en localidad fiscal", datos(true, "FISCAL", false, 0, "EPSON", "P", "T", "0"),
         F::Nada, FamiliaFiscal::Epson, 1},
        {"vista previa en localidad fiscal",
         datos(true, "FISCAL", true, 100, "EPSON", "N", "", "0"), F::Paginas, FamiliaFiscal::Epson,
         1},
        {"sin impresora fiscal", datos(false, "FISCAL", false, 100, "EPSON", "P", "P", "0"),
         F::ReportePvta, FamiliaFiscal::Epson, 1},
        {"copias 2, recibo de texto", datos(false, "NOFISCAL", false, 100, "", "P", "T", "2"),
         F::TextoRecibo, FamiliaFiscal::Epson, 3},
        {"copias en blanco", datos(false, "NOFISCAL", false, 100, "", "P", "", " "), F::TextoRecibo,
         FamiliaFiscal::Epson, 1},
        {"formato P con vista previa", datos(false, "NOFISCAL", true, 100, "", "P", "P", "0"),
         F::Paginas, FamiliaFiscal::Epson, 1},
        {"formato de paginas", datos(false, "ADM", false, 100, "", "F", "P", "0"), F::Paginas,
         FamiliaFiscal::Epson, 1},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const DecisionImpresion r = DecidirImpresionFactura(k.d);
        EXPECT_EQ(r.forma, k.forma);
        if (k.forma == F::Fiscal) {
            EXPECT_EQ(r.familia, k.familia);
        }
        if (k.forma == F::TextoRecibo) {
            EXPECT_EQ(r.veces, k.veces);
        }
    }
}

}  // namespace

namespace {

// Which printer each form opens, by model and location print mode.
TEST(DespachoImpresion, FormsOpenTheirFamily)
{
    using F = FormaImpresion;
    // The family is compared only where a printer is opened; aviso says whether a notice is
    // expected.
    struct Caso {
        const char* nombre;
        F forma;
        const char* modelo;
        const char* modo;
        bool abrir;
        FamiliaFiscal familia;
        bool aviso;
    };
    // The same model has different outcomes by form. STAR opens for Factura and Devoluciones but
    // is refused with a notice for FacturaMv and PuntoVenta. DASCOM makes FacturaInteres open
    // Epson, while PuntoVenta opens nothing and gives no notice.
    const Caso casos[] = {
        {"localidad no fiscal", F::Factura, "EPSON", "NOFISCAL", false, FamiliaFiscal::Epson,
         false},
        {"factura dascom", F::Factura, "DASCOM", " fiscal ", true, FamiliaFiscal::Dascom, false},
        {"factura star", F::Factura, "STAR", "FISCAL", true, FamiliaFiscal::Star, false},
        {"devoluciones star", F::Devoluciones, "STAR", "FISCAL", true, FamiliaFiscal::Star, false},
        {"_mv star: sin impresion fiscal", F::FacturaMv, "STAR", "FISCAL", false,
         FamiliaFiscal::Star, true},
        {"_mv dascom", F::FacturaMv, "DASCOM", "FISCAL", true, FamiliaFiscal::Dascom, false},
        {"interes con dascom abre epson", F::FacturaInteres, "DASCOM", "FISCAL", true,
         FamiliaFiscal::Epson, false},
        {"punto de venta star: sin impresion fiscal", F::PuntoVenta, "STAR", "FISCAL", false,
         FamiliaFiscal::Star, true},
        {"punto de venta epson", F::PuntoVenta, "EPSON", "FISCAL", true, FamiliaFiscal::Epson,
         false},
        {"punto de venta dascom no abre", F::PuntoVenta, "DASCOM", "FISCAL", false,
         FamiliaFiscal::Epson, false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const AperturaFiscal r = DecidirAperturaFiscal(k.forma, k.modelo, k.modo);
        EXPECT_EQ(r.abrir, k.abrir);
        if (r.abrir) {
            EXPECT_EQ(r.familia, k.familia);
        }
        EXPECT_EQ(!r.aviso.isEmpty(), k.aviso);
        // The notice has to name the model, so that the user can tell which printer setting was
        // refused.
        if (k.aviso) {
            EXPECT_TRUE(r.aviso.contains(k.modelo));
        }
    }
}

}  // namespace
