/*
 * Drives the label and bar-code screens as a user would, against a database, and checks what comes
 * out at the far end: bytes written to a port, a report handed to a preview hook, messages shown
 * or codes stored. The fixture sets the company globals and one stocked article, and a file in a
 * temporary folder takes the printer's place. The print screen has its puertocb.txt settings once
 * constructed, so a test writes that file before creating the screen. Preview hooks and port
 * aliases outlive a screen, so the fixture clears them after each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

#include "core/context/globals.h"
#include "inventory/screens/uinvetiquetacompletivo.h"
#include "inventory/screens/uinvetiquetasproductos.h"
#include "inventory/screens/uprogenerarcodigosbarra.h"
#include "inventory/reports/urepimpresionetiquetas.h"
#include "platform/devices/port.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/stringgrid.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

// A file that cannot be opened gives "?", which keeps "nothing was written" apart from an empty
// file. Latin-1 turns each byte into one character, so printer control bytes such as 0x0f compare
// exactly.
QString leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("?");
}

class PantallasEtiquetas : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        // The base class goes first because the update and the article below need its database.
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_cia_descripcion = "FERRETERIA EL PROGRESO";
        // "U" selects the last cost, here the 100 given to A1, as the base of the coded cost.
        gs_costo_utilizado = "U";
        gr_cia_itbis = 18;
        gs_mon_codigo = "RD";
        // The key word gives the digits 1 to 9 and then 0 their letters, so 1 is M, 8 is A and 0
        // is O. The prefix 746 starts the external bar codes.
        ejecutar(
            "update parametros_inv set par_palabra_clave = 'MURCIELAGO',"
            " par_codigo_verificador = '746' where cia_codigo = '01'");
        prueba::articulo(c(), {.art = "A1",
                               .descripcion = "MARTILLO 16 OZ",
                               .precio = 350,
                               .barra = "7460001",
                               .existencias = {{"01", 20}},
                               .costo = 100});
        (*mensajes)->setFallback(true);
        salida = dir.filePath("etiquetas.txt");
    }
    void TearDown() override
    {
        // The hooks are static and the tests' lambdas capture locals by reference; a hook left set
        // would point at dead variables in the next test.
        TFRepImpresionEtiquetas::setMostrarReporte({});
        TFInvEtiquetasProductos::setMostrarReporte({});
        devices::clearPortAliases();
        prueba::BaseDatos::TearDown();
    }
    // puertocb.txt sending the labels to the test's file, with the size and the three options.
    void puertocb(const QString& puerto, const QString& tamano, const QString& precio,
                  const QString& costo)
    {
        // The order of the lines is fixed: port, label output, size, price, price in letters,
        // cost. Six are needed, since a shorter file counts as an error.
        escribir("puertocb.txt", {puerto, "S", tamano, precio, "n", costo});
    }
    QTemporaryDir dir;
    // Only a print creates this file, so its absence shows that nothing went to the port.
    QString salida;
};
QUIMBO_EN_MOTORES(PantallasEtiquetas);

TEST_P(PantallasEtiquetas, LabelsOfTheListedRowsGoToTheFilePort)
{
    puertocb(salida, "0", "s", "s");
    TFRepImpresionEtiquetas w;
    EXPECT_EQ(w.tamano(), 0);
    // puertocb.txt has no line for the tax, so the tax box must follow the cost box. The 118
    // expected below depends on it.
    EXPECT_FALSE(w.cbSumarItbisCosto->isChecked() != w.cbCosto->isChecked());
    // The warehouse supplies the stock that fills the quantity, and without one no cost is printed
    // on the label.
    w.editalm_codigo->setText("01");
    ASSERT_TRUE(w.sgDetalle->enterText(TFRepImpresionEtiquetas::cCodigo, 0, "7460001"));
    // The bar code typed is replaced by the article's code, and the quantity by the stock.
    EXPECT_EQ(w.sgDetalle->cells(TFRepImpresionEtiquetas::cCodigo, 0), "A1");
    EXPECT_EQ(w.sgDetalle->cells(TFRepImpresionEtiquetas::cCantidad, 0), "20");
    // This 3 overrides the proposed 20 and comes back as the P3 line of the commands.
    w.sgDetalle->setCells(TFRepImpresionEtiquetas::cCantidad, 0, "3");
    w.btnimprimirClick();
    // With a warehouse chosen, the question about printing without a cost does not come up, which
    // leaves a single message.
    EXPECT_TRUE((*mensajes)->log().size() == 1) << (*mensajes)->last().toStdString();
    // Last cost 100, tax 18 %: 118 in the letters of MURCIELAGO.
    EXPECT_EQ(leer(salida).toStdString(),
              std::string("q288\r\nQ156,20\r\nN\r\nZT\r\nD13\r\n"
                          "A025,005,0,1,1,1,N,\"FERRETERIA EL PROGRESO\"\r\n"
                          "A025,020,0,1,1,1,N,\"MARTILLO 16 OZ\"\r\n"
                          "A025,050,0,1,2,1,N,\"C:MMA\"\r\n"
                          "A150,050,0,1,2,1,N,\"P:350.00\"\r\n"
                          "B025,065,0,1,2,3,045,B,\"7460001\"\r\n"
                          "P3\r\nFK\"*\"\r\n"));
}

TEST_P(PantallasEtiquetas, FailuresOfAPrintAreShownNeverSilent)
{
    struct Caso {
        const char* nombre;
        QString puerto;
        QString codigo;
        QStringList mensajes;
    };
    // The order matters: the second case deletes A1, which the first still needs.
    const Caso casos[] = {
        {"port that cannot be opened",
         dir.filePath("no/existe/x.txt"),
         "A1",
         {"Impresion cancelada debido al siguiente error: "}},
        {"article gone since it was listed",
         salida,
         "A1",
         {"Artículo no encontrado. Por favor verifíque.!",
          "Impresion cancelada debido al siguiente error: "}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Cost is switched on but no warehouse is entered, so the screen also asks whether to go
        // on without it; that question is filtered out below.
        puertocb(k.puerto, "2", "n", "s");
        TFRepImpresionEtiquetas w;
        ASSERT_TRUE(w.sgDetalle->enterText(TFRepImpresionEtiquetas::cCodigo, 0, k.codigo));
        w.sgDetalle->setCells(TFRepImpresionEtiquetas::cCantidad, 0, "2");
        // The article is deleted only after the grid has accepted it, so the failure arises while
        // printing and not while typing.
        if (QString(k.nombre).startsWith("article")) {
            ejecutar("delete from articulos_almacen where art_codigo = 'A1'");
            ejecutar("delete from articulos where art_codigo = 'A1'");
        }
        (*mensajes)->clear();
        w.btnimprimirClick();
        QStringList vistos = (*mensajes)->texts();
        // Questions are dropped so that only failure messages are compared. They are matched by
        // their start, because the error text that follows is not fixed here.
        vistos.removeAll(
            "No ha seleccionado ningún almacén por lo que no se imprimirá ningun costo en la "
            "etiqueta. Desea Continuar de todos modos?");
        vistos.removeAll("Desea imprimir estas etiquetas ?");
        // Must be an ASSERT: the loop below uses the index of one list on the other.
        ASSERT_EQ(vistos.size(), k.mensajes.size()) << vistos.join(" | ").toStdString();
        for (int i = 0; i < vistos.size(); ++i) EXPECT_TRUE(vistos[i].startsWith(k.mensajes[i]));
    }
    TFRepImpresionEtiquetas w;
    (*mensajes)->clear();
    EXPECT_FALSE(w.sgDetalle->enterText(TFRepImpresionEtiquetas::cCodigo, 0, "NADA"));
    EXPECT_EQ((*mensajes)->last(),
              "Producto no encontrado. Por favor, verifique y trate nuevamente.");
}

TEST_P(PantallasEtiquetas, GraphicLabelGoesToThePreviewWithItsBarcode)
{
    puertocb(salida, "10", "n", "n");
    TFRepImpresionEtiquetas w;
    EXPECT_EQ(w.tamano(), 10);
    ASSERT_TRUE(w.sgDetalle->enterText(TFRepImpresionEtiquetas::cCodigo, 0, "A1"));
    w.sgDetalle->setCells(TFRepImpresionEtiquetas::cCantidad, 0, "1");
    QStringList textos;
    int barras = 0;
    // Set before the click, because the report is passed to the hook during the print. A failed
    // ASSERT in the lambda leaves only the lambda; textos then stays empty and the checks after
    // the click fail too.
    TFRepImpresionEtiquetas::setMostrarReporte([&](report::Report& r) {
        const report::Document d = r.generate();
        ASSERT_EQ(d.pages.size(), 1);
        textos = d.texts(0);
        barras = static_cast<int>(d.find(0, "bcCodigoBarra").size());
    });
    w.btnimprimirClick();
    EXPECT_TRUE(textos.contains("FERRETERIA EL PROGRESO")) << textos.join("|").toStdString();
    EXPECT_TRUE(textos.contains("MARTILLO 16 OZ"));
    EXPECT_GE(barras, 1);
    // The graphic size goes to the report alone, so the configured port file is never created.
    EXPECT_FALSE(QFile::exists(salida));
}

TEST_P(PantallasEtiquetas, ProductLabelCodesTheWarehouseCostWithTheMarkup)
{
    ejecutar(
        "update articulos set art_markup_vendedor = 10,"
        " art_descripcion = 'JUEGO DE LLAVES MIXTAS CROMO VANADIO 12 PIEZAS' where art_codigo = "
        "'A1'");
    // Warehouse 02 exists but holds no stock of A1, so the second case fails on the article and
    // not on the warehouse.
    prueba::almacen(c(), "02");
    TFInvEtiquetasProductos w;
    QStringList textos;
    int copias = 0;
    TFInvEtiquetasProductos::setMostrarReporte([&](report::Report& r) {
        textos = r.generate().texts(0);
        copias = r.copies();
    });
    struct Caso {
        const char* alm;
        const char* cantidad;
        const char* mensaje;  // empty: printed
    };
    // Only the last case prints, so textos and copias hold its values after the loop.
    const Caso casos[] = {
        {"", "1", "Debe especificar un almacen."},
        {"02", "1", "Articulo no encontrado."},  // no stock row there
        {"01", "0", "Cantidad no valida."},
        {"01", "4", ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.alm);
        w.editalm_codigo->setText(k.alm);
        // Setting the text from code does not move the focus, so the exit handlers are called by
        // hand, warehouse before article.
        w.editalm_codigoExit();
        w.editArt_Codigo->setText("A1");
        w.editArt_CodigoExit();
        w.editCantidad->setText(k.cantidad);
        (*mensajes)->clear();
        w.btnImprimirClick();
        EXPECT_EQ((*mensajes)->last(), QString(k.mensaje));
    }
    // The quantity reaches the report as its number of copies.
    EXPECT_EQ(copias, 4);
    // 100 plus 10 %: 110; the second description line holds characters 26 to 50.
    EXPECT_TRUE(textos.contains("MMO")) << textos.join("|").toStdString();
    EXPECT_TRUE(textos.contains("OMO VANADIO 12 PIEZAS"));
}

TEST_P(PantallasEtiquetas, CompletiveLabelsRepeatPerQuantityAndSkipRowsWithoutArticle)
{
    // The alias sends what the screen writes to LPT1 into the test's file.
    devices::setPortAlias("LPT1", salida);
    prueba::articulo(c(), {.art = "T1", .descripcion = "TAPA"});
    TFInvEtiquetaCompletivo w;
    w.editalm_codigo->setText("01");
    using C = TFInvEtiquetaCompletivo;
    ASSERT_TRUE(w.sgDetalle->enterText(C::cCompletivo, 0, "t1"));
    w.sgDetalle->setCells(C::cCantidad, 0, "2");
    ASSERT_TRUE(w.sgDetalle->enterText(C::cCodigo, 0, "A1"));
    w.sgDetalle->setCells(C::cComentario, 0, "NO inventario");
    w.sgDetalle->setRowCount(2);
    // This row has a completive and a quantity but no article, so its 5 labels must not appear:
    // the file holds 2 labels, not 7.
    w.sgDetalle->setCells(C::cCompletivo, 1, "T1");
    w.sgDetalle->setCells(C::cCantidad, 1, "5");
    w.btnimprimirClick();
    // The literal is split after \x0f because the A of ALM is a hexadecimal digit and would
    // otherwise be read as part of the escape.
    const QString una = QString(
        "\x0f"
        "ALM (01) ETIQUETA COMPLETIVA [NO inventario]\x12\r\n\r\n"
        "\x1bW1\x0fTAPA\x1bW0 de codigo: A1\r\nMARTILLO 16 OZ\x12\r\n\r\n\r\n");
    EXPECT_EQ(leer(salida), una + una);

    // The folder does not exist, so opening the port fails and the screen must say so.
    devices::setPortAlias("LPT1", dir.filePath("no/existe/lpt1"));
    (*mensajes)->clear();
    w.btnimprimirClick();
    EXPECT_EQ((*mensajes)->last(),
              "Ha ocurrido un error al tratar de imprimir las etiquetas de productos. Verifíque "
              "que la impresora este preparada.!");
}

TEST_P(PantallasEtiquetas, GenerationScreenCodesTheListedArticlesButNotTheEntryRow)
{
    for (const char* a : {"B1", "B2", "B3"}) {
        prueba::articulo(c(), {.art = a});
        // The builder uses the article code as bar code by default; the search lists only articles
        // with none.
        ejecutar("update articulos set art_codigo_barra = null where art_codigo = :a", {{"a", a}});
    }
    prueba::insertarFila(c(), "secuencias",
                         {{"cia_codigo", "01"}, {"sec_codigo", "CBE"}, {"sec_ultimo", 41}});
    TFProGenerarCodigosBarra w;
    w.btnBuscarClick();
    // Three articles found plus the empty entry row at the end. A1 has a bar code and is not
    // listed.
    ASSERT_EQ(w.sgDetalle->rowCount(), 4);
    EXPECT_EQ(w.sgDetalle->cells(TFProGenerarCodigosBarra::cItem, 3), "4");
    // A code typed on the entry row and not confirmed is not coded.
    w.sgDetalle->setCells(TFProGenerarCodigosBarra::cCodigo, 2, "");
    // Removing B3's row moves the entry row up to index 2, where B3 is then typed without being
    // confirmed.
    w.sgDetalle->removeGridRow(2, true);
    w.sgDetalle->setCells(TFProGenerarCodigosBarra::cCodigo, 2, "B3");
    w.cbExternos->setChecked(true);
    w.btnGenerarClick();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado satisfactoriamente.!");
    db::Query q(c());
    q.sql(
         "select art_codigo, art_codigo_barra from articulos where art_codigo like 'B%'"
         " order by art_codigo")
        .open();
    QStringList r;
    for (const db::Row& f : q.rows()) r << f.str("art_codigo") + "=" + f.str("art_codigo_barra");
    // The counter stood at 41, so B1 gets 746 and 0042 and B2 the next number. B3 keeps its null,
    // read here as empty text.
    EXPECT_EQ(r, QStringList({"B1=7460042", "B2=7460043", "B3="}));
}

}  // namespace
