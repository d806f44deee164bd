/*
 * Checks the label and bar-code rules without their screens. Costs are rounded and turned into
 * letters, those letters go into the label data, and the data with the options gives a command
 * stream that is compared with golden files or with chosen lines. Further tests read the settings
 * files from a folder and run bar-code generation against a database, where a run either codes its
 * articles and moves the counter or changes nothing. Most tests are tables of cases run in a loop,
 * so a case that needs a clean state sets it up inside the loop.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/context/globals.h"
#include "inventory/articulos_reglas.h"
#include "inventory/codigosbarra_reglas.h"
#include "inventory/etiquetas_reglas.h"
#include "platform/db/error.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

// ---- Cost letters ----

TEST(CostoLetras, EachDigitBecomesItsLetterOfTheKeyWord)
{
    struct Caso {
        const char* texto;
        const char* clave;
        const char* esperado;
    };
    // A digit takes the letter at its own place, with 0 in tenth place: 1250 takes letters 1, 2, 5
    // and 10 of the key, giving A, B, E and J.
    const Caso casos[] = {
        {"1250", "ABCDEFGHIJ", "ABEJ"},  // 0 is the tenth letter
        {"1250", "ABCDEFGHI", "ABE"},    // no tenth letter: the 0 gives nothing
        {"110", "MURCIELAGO", "MMO"},
        {"12.5", "MURCIELAGO", "MU.I"},  // the point stays between the letters
        {"987", "ABCDEFGHIJ", "IHG"},
        {"", "ABCDEFGHIJ", ""},
        {"75", "ABC", ""},  // positions beyond a short key word give nothing
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CodificarCostoLetras(c.texto, c.clave).toStdString(), c.esperado) << c.texto;
    // Only digits and the point are accepted. A sign or a thousands comma throws, so a caller must
    // pass the number unformatted.
    EXPECT_THROW(CodificarCostoLetras("-15", "ABCDEFGHIJ"), db::Error);
    EXPECT_THROW(CodificarCostoLetras("1,250", "ABCDEFGHIJ"), db::Error);
}

TEST(CostoLetras, CostIsRoundedToUnitsAtEachStep)
{
    struct Caso {
        const char* metodo;
        double ultimo, promedio;
        bool itbis;
        double markup;
        const char* esperado;
    };
    // Halves go up, so 900.5 gives 901. With both tax and markup, 100 becomes 118, the markup adds
    // 11.8, and 129.8 is rounded to 130.
    const Caso casos[] = {
        {"U", 1250.40, 900, false, 0, "1250"}, {"P", 1250.40, 900.5, false, 0, "901"},
        {"X", 1250.40, 900, false, 0, "0"},  // no known method: nothing to code
        {"U", 100, 0, true, 0, "118"},       // 18 % tax
        {"U", 100, 0, true, 10, "130"},      // 118 and then 10 % of it, 129.8
        {"U", 99.6, 0, false, 10, "110"},    // 100 first, then the markup
        {"U", 100, 0, false, -5, "100"},     // a markup below zero is left out
    };
    // The rate of 18 is passed in each case but counts only where itbis is true.
    for (const Caso& c : casos)
        EXPECT_EQ(CostoEtiqueta(c.metodo, c.ultimo, c.promedio, c.itbis, 18, c.markup),
                  QString(c.esperado))
            << c.metodo << " " << c.ultimo;
    // The product label's cost takes no tax and is not rounded to units: 12.5 keeps its decimals,
    // and the point then passes through the letter coding.
    EXPECT_EQ(CostoEtiquetaProducto(100, 10), "110");
    EXPECT_EQ(CostoEtiquetaProducto(12.5, 0), "12.5");
}

// ---- Label commands ----

DatosEtiqueta datosMuestra(int cantidad = 3)
{
    // One sample serves the golden files and the line tests, so a changed value here changes the
    // expected text of both.
    DatosEtiqueta d;
    d.compania = "FERRETERIA EL PROGRESO";
    // 52 characters, a quote among them: two description lines, and data that must be escaped.
    d.descripcion = "MARTILLO DE CARPINTERO 16 OZ MANGO \"FIBRA\" DE VIDRIO";
    // The trailing blank is deliberate data: the size 4 label must print "MC-16" without it.
    d.referencia = "MC-16 ";
    d.codigoBarra = "7460001234567";
    // The combined cost label takes the first two and last two characters of this code, FE and 23,
    // when there are no cost letters.
    d.codigo = "FE00123";
    // One decimal is given so that the two-decimal output shows: 1250.40 plain, RD$ 1,250.40 with
    // the symbol, ABEJ.DJ in letters.
    d.precio = 1250.4;
    d.palabraClave = "ABCDEFGHIJ";
    // Must come after palabraClave is set, since it codes with that key. The result is ABEJ.
    d.costoLetras = CodificarCostoLetras("1250", d.palabraClave);
    d.cantidad = cantidad;
    return d;
}

QString oro(const QString& nombre)
{
    // QUIMBO_ETIQUETAS_ORO has to be a string literal defined by the build, because QStringLiteral
    // and the joining of literals happen at compile time.
    return QStringLiteral(QUIMBO_ETIQUETAS_ORO) + "/" + nombre + ".txt";
}

// Golden command files, one per size and layout. QUIMBO_ACTUALIZAR_ORO=1 rewrites them.
TEST(ComandosEtiqueta, EachSizeWritesItsGoldenCommands)
{
    struct Caso {
        const char* archivo;
        int tamano;
        QString header;
        bool segundaLinea;
    };
    // The number that starts each file name is the label size. Size 10, the graphic one, has no
    // golden file because it produces no commands; it is checked after the loop.
    const Caso casos[] = {
        {"0_pequenas", kPequenas, {}, true},
        {"1_medianas", kMedianas, {}, true},
        {"2_grandes", kGrandes, {}, true},
        {"2_grandes_header", kGrandes, "OFERTA", true},
        {"2_grandes_header_una_linea", kGrandes, "OFERTA", false},
        {"3_horizontal", kHorizontal, {}, true},
        {"4_2_1-4x1_1-4", kDosYCuarto, {}, true},
        {"5_2x1", kDosPorUno, {}, true},
        {"6_costo_comb", kCostoComb, {}, true},
        {"7_gondola", kGondola, {}, true},
        {"7_gondola_header", kGondola, "OFERTA", true},
        {"7_gondola_header_una_linea", kGondola, "OFERTA", false},
        {"8_pequenas_sin_cb", kPequenasSinCB, {}, true},
        {"9_2x1_con_precio", kDosPorUnoPrecio, {}, true},
        {"11_2_1-4x1_1-4_comb", kDosYCuartoComb, {}, true},
    };
    // Only the presence of the variable counts, so even a value of 0 switches rewriting on. In
    // that mode no golden text is compared, and the changed files must be read before they are
    // kept.
    const bool actualizar = qEnvironmentVariableIsSet("QUIMBO_ACTUALIZAR_ORO");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.archivo);
        OpcionesEtiqueta o;
        o.tamano = c.tamano;
        o.precio = true;
        o.costo = true;
        o.header = c.header;
        o.segundaLinea = c.segundaLinea;
        o.simboloMoneda = "RD$";
        const QString texto = ComandosEtiqueta(datosMuestra(), o).text();
        QFile f(oro(c.archivo));
        if (actualizar) {
            // Opening for writing empties the old file. A failure here ends the whole test, so the
            // sizes after it keep their old files.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(texto.toUtf8());
            continue;
        }
        // A missing golden file is a failure; it is not created unless rewriting was asked for.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << oro(c.archivo).toStdString();
        EXPECT_EQ(texto, QString::fromUtf8(f.readAll()));
    }
    OpcionesEtiqueta grafica;
    grafica.tamano = kGrafica;
    // An empty stream tells the caller that this size has to go through the report instead.
    EXPECT_TRUE(ComandosEtiqueta(datosMuestra(), grafica).isEmpty());
}

// The lines of a stream that start with the head.
QStringList lineasCon(const devices::CommandStream& s, const QString& cabeza)
{
    // The stream's text ends its lines with a bare LF, unlike the CR LF found in a port file, so
    // the split leaves no stray character on the lines. No match gives an empty list, which a case
    // can expect.
    QStringList r;
    for (const QString& l : s.text().split('\n'))
        if (l.startsWith(cabeza)) r << l;
    return r;
}

TEST(ComandosEtiqueta, OptionsAndShortDescriptionsChangeTheLines)
{
    struct Caso {
        const char* nombre;
        int tamano;
        bool precio, costo, precioLetras;
        QString descripcion;
        QString costoLetras;
        const char* cabeza;    // the lines looked at
        QStringList esperado;  // all of them, in order
    };
    // It fits on the first description line, which holds 25 characters, so there is nothing left
    // for a second one.
    const QString corta = "TORNILLO 1/4 X 2 PUL";  // 20 characters
    // In the first case the description is cut into characters 1 to 25 and 26 to 50, and the last
    // two of the 52 are lost. The cut comes before the escaping: the 25 characters of the second
    // line include two quotes and take 27 in the command. The price stands at column 025, where
    // the cost would be, because the cost is off.
    const Caso casos[] = {
        {"price alone takes the cost's place",
         kPequenas,
         true,
         false,
         false,
         {},
         "ABEJ",
         "A",
         {"A025,005,0,1,1,1,N,\"FERRETERIA EL PROGRESO\"",
          "A025,020,0,1,1,1,N,\"MARTILLO DE CARPINTERO 16\"",
          "A025,035,0,1,1,1,N,\" OZ MANGO \\\"FIBRA\\\" DE VIDR\"",
          "A025,050,0,1,2,1,N,\"P:1250.40\""}},
        {"short description leaves out D2",
         kPequenas,
         false,
         true,
         false,
         corta,
         "ABEJ",
         "A",
         {"A025,005,0,1,1,1,N,\"FERRETERIA EL PROGRESO\"",
          "A025,020,0,1,1,1,N,\"TORNILLO 1/4 X 2 PUL\"", "A025,050,0,1,2,1,N,\"C:ABEJ\""}},
        {"short description keeps D2 on size 6",
         kCostoComb,
         false,
         true,
         false,
         corta,
         "ABEJ",
         "A000,040",
         {"A000,040,0,2,1,1,N,\"\""}},
        {"price in letters",
         kDosYCuarto,
         true,
         false,
         true,
         {},
         "",
         "A150",
         {"A150,095,0,1,1,3,N,\"P:ABEJ.DJ\""}},
        {"no warehouse: combined cost is prefix and suffix",
         kCostoComb,
         false,
         true,
         false,
         {},
         "",
         "A180",
         {"A180,120,0,2,1,2,N,\"FE23\""}},
        {"no warehouse on size 3 with cost letters",
         kHorizontal,
         false,
         true,
         false,
         {},
         "",
         "A100",
         {"A100,020,1,1,5,2,N,\"\""}},
        {"size 3 without cost letters shows the price",
         kHorizontal,
         false,
         false,
         false,
         {},
         "",
         "A100",
         {"A100,020,1,1,5,2,N,\"RD$ 1,250.40\""}},
        {"no cost letters on the large label",
         kGrandes,
         false,
         true,
         false,
         {},
         "",
         "A000,210",
         {}},
        {"size 4 without D2 prints the reference",
         kDosYCuarto,
         false,
         false,
         false,
         corta,
         "",
         "A000,055",
         {"A000,055,0,1,1,3,N,\"MC-16\""}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        DatosEtiqueta d = datosMuestra(1);
        // An empty description in the table means the sample's own.
        if (!c.descripcion.isEmpty()) d.descripcion = c.descripcion;
        // The letters are always replaced, so an empty text stands for a label without a coded
        // cost, as when no warehouse is chosen.
        d.costoLetras = c.costoLetras;
        OpcionesEtiqueta o;
        o.tamano = c.tamano;
        o.precio = c.precio;
        o.costo = c.costo;
        o.precioLetras = c.precioLetras;
        o.simboloMoneda = "RD$";
        // The lines are joined before comparing, so a missing, extra or misplaced line fails, and
        // an empty expectation means that no such line may exist.
        EXPECT_EQ(lineasCon(ComandosEtiqueta(d, o), c.cabeza).join('\n').toStdString(),
                  c.esperado.join('\n').toStdString());
    }
}

TEST(ComandosEtiqueta, QuantityDecidesThePrintLineOrTheRepeatedBlock)
{
    OpcionesEtiqueta o;
    o.tamano = kPequenas;
    // The small label is sent once and the printer is told the number of copies, here 1500.
    EXPECT_EQ(lineasCon(ComandosEtiqueta(datosMuestra(1500), o), "P"), QStringList{"P1500"});
    o.tamano = kMedianas;
    // On the medium label the print line stays at P1 for a quantity of 7, so the quantity cannot
    // be read from its commands.
    EXPECT_EQ(lineasCon(ComandosEtiqueta(datosMuestra(7), o), "P"), QStringList{"P1"});
    // These sizes repeat the whole block for each label, setup line and closing FK included, so a
    // quantity of 3 gives three of each and three P1 lines.
    for (int t : {int(kCostoComb), int(kDosPorUnoPrecio)}) {
        o.tamano = t;
        const devices::CommandStream s = ComandosEtiqueta(datosMuestra(3), o);
        EXPECT_EQ(lineasCon(s, "P"), QStringList({"P1", "P1", "P1"}));
        EXPECT_EQ(lineasCon(s, "q288").size(), 3);
        EXPECT_EQ(lineasCon(s, "FK").size(), 3);
    }
}

TEST(EtiquetaCompletiva, SixLinesWithTheDotMatrixControls)
{
    // The literal below is split after \x0f because the A of ALM would otherwise be taken as
    // another hexadecimal digit of the escape.
    const QString con =
        EtiquetaCompletiva("01", "NO inventario", "TAPA", "FE00123", "OLLA 5 LT").text();
    EXPECT_EQ(con, QString("\x0f"
                           "ALM (01) ETIQUETA COMPLETIVA [NO inventario]\x12\n"
                           "\n"
                           "\x1bW1\x0fTAPA\x1bW0 de codigo: FE00123\n"
                           "OLLA 5 LT\x12\n"
                           "\n"
                           "\n"));
    // A comment of blanks counts as none, and the brackets go with it.
    const QString sin = EtiquetaCompletiva("01", "  ", "TAPA", "FE00123", "OLLA 5 LT").text();
    EXPECT_TRUE(
        sin.startsWith("\x0f"
                       "ALM (01) ETIQUETA COMPLETIVA\x12\n"));
}

// ---- Settings files ----

class ConfiguracionEtiqueta : public prueba::Carpeta {};

TEST_F(ConfiguracionEtiqueta, SettingsFilesVariants)
{
    // The strings are the expected port and label output, and segunda tells whether the second
    // description line is printed. The parameter is the label output used when puertocb.txt is
    // absent.
    struct Caso {
        const char* nombre;
        QStringList puertocb;  // empty: no file
        QStringList header;    // empty: no file
        const char* parametro;
        const char* puerto;
        const char* salida;
        bool segunda;
        int tamano;
        bool precio, letras, costo, itbis, error;
        const char* textoHeader;
    };
    // In these cases N or n as label output turns the second line off, and the tax option follows
    // the cost. A blank line keeps the default, except for the label output: there the blank
    // replaces even a parameter of N, so the second line stays on. A bad size stops the reading at
    // that line, leaving port and output read and the rest at their defaults. With five lines the
    // values read remain, but the error keeps the header from being taken.
    const Caso casos[] = {
        {"no files",
         {},
         {},
         "",
         "LPT1",
         "LPT1",
         true,
         kGrandes,
         false,
         false,
         true,
         true,
         false,
         ""},
        {"parameter N, no files",
         {},
         {},
         "N",
         "LPT1",
         "N",
         false,
         kGrandes,
         false,
         false,
         true,
         true,
         false,
         ""},
        {"all six lines",
         {"/tmp/zebra.txt", "n", "0", "S", "s", "n"},
         {"OFERTA", "resto"},
         "S",
         "/tmp/zebra.txt",
         "n",
         false,
         kPequenas,
         true,
         true,
         false,
         false,
         false,
         "OFERTA"},
        {"blank lines keep the defaults",
         {"COM2", "", "", "", "", ""},
         {""},
         "N",
         "COM2",
         "",
         true,
         kGrandes,
         false,
         false,
         true,
         true,
         false,
         ""},
        {"five lines: error, the first five stay",
         {"COM2", "S", "7", "s", "s"},
         {"OFERTA"},
         "",
         "COM2",
         "S",
         true,
         kGondola,
         true,
         true,
         true,
         true,
         true,
         ""},
        {"size that is not a number",
         {"COM2", "S", "x", "s", "s", "s"},
         {},
         "",
         "COM2",
         "S",
         true,
         kGrandes,
         false,
         false,
         true,
         true,
         true,
         ""},
        {"size out of range",
         {"COM2", "S", "12", "s", "s", "s"},
         {},
         "",
         "COM2",
         "S",
         true,
         kGrandes,
         false,
         false,
         true,
         true,
         true,
         ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The folder is shared by the cases, so files left by the previous one would be read by a
        // case that expects none.
        QFile::remove(ruta() + "puertocb.txt");
        QFile::remove(ruta() + "headerlabel.txt");
        if (!c.puertocb.isEmpty()) escribir("puertocb.txt", c.puertocb);
        if (!c.header.isEmpty()) escribir("headerlabel.txt", c.header);
        // A faulty file does not throw; it is reported in cfg.error beside the values obtained so
        // far.
        const ConfiguracionEtiquetas cfg = LeerConfiguracionEtiquetas(c.parametro);
        EXPECT_EQ(cfg.puerto, QString(c.puerto));
        EXPECT_EQ(cfg.salidaLabel, QString(c.salida));
        EXPECT_EQ(cfg.segundaLinea, c.segunda);
        EXPECT_EQ(cfg.tamano, c.tamano);
        EXPECT_EQ(cfg.precio, c.precio);
        EXPECT_EQ(cfg.precioLetras, c.letras);
        EXPECT_EQ(cfg.costo, c.costo);
        EXPECT_EQ(cfg.sumarItbis, c.itbis);
        // Checked along with the values because a faulty file still returns a usable port and
        // output.
        EXPECT_EQ(cfg.error, c.error);
        EXPECT_EQ(cfg.header, QString(c.textoHeader));
    }
}

// ---- Data of the label screens and bar-code generation ----

class CodigosBarra : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        // The functions under test receive no company argument, so the company and inventory type
        // are set through these globals before they run.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
    }
    // The builder gives an article its own code as bar code unless told one; here an article
    // told none has none.
    void nuevo(const prueba::Articulo& a)
    {
        // The article is inserted first and its bar code set to null afterwards, since the builder
        // would fill an empty one with the article code.
        prueba::articulo(c(), a);
        if (a.barra.isEmpty())
            ejecutar("update articulos set art_codigo_barra = null where art_codigo = :a",
                     {{"a", a.art}});
    }
    void prefijo(const QString& p)
    {
        // An empty or zero prefix can be stored too; the refusal comes when codes are generated.
        ejecutar("update parametros_inv set par_codigo_verificador = :p where cia_codigo = '01'",
                 {{"p", p}});
    }
    void contador(qint64 n)
    {
        // The old row is deleted first so that a test can call this again. The value is the last
        // number used, so 41 makes 42 the next.
        ejecutar("delete from secuencias where cia_codigo = '01' and sec_codigo = 'CBE'");
        prueba::insertarFila(c(), "secuencias",
                             {{"cia_codigo", "01"}, {"sec_codigo", "CBE"}, {"sec_ultimo", n}});
    }
    QString barra(const QString& art)
    {
        // Gives the bar code and the new-code mark joined by a bar. Nulls read as empty, so an
        // article without a code gives "|", while "?" means there is no such article.
        db::Query q(c());
        q.sql("select art_codigo_barra, art_codigo_barra_nuevo from articulos")
            .sql(" where cia_codigo = '01' and art_codigo = :a")
            .bind("a", art)
            .open();
        if (q.isEmpty()) return "?";
        return q.str("art_codigo_barra") + "|" + q.str("art_codigo_barra_nuevo");
    }
    qint64 ultimo()
    {
        // Expects the counter row to exist; the tests call it only after contador().
        db::Query q(c());
        q.sql("select sec_ultimo from secuencias where cia_codigo = '01' and sec_codigo = 'CBE'")
            .open();
        return q.integer("sec_ultimo");
    }
};
QUIMBO_EN_MOTORES(CodigosBarra);

TEST(CodigoBarraExterno, CounterIsFilledToFourDigitsAndRefusedBeyond)
{
    // The prefix is followed by exactly four digits. 9999 is the last number that fits, and 10000
    // is refused rather than making a longer code.
    EXPECT_EQ(CodigoBarraExterno("746", 42), "7460042");
    EXPECT_EQ(CodigoBarraExterno("746", 1), "7460001");
    EXPECT_EQ(CodigoBarraExterno("746", 9999), "7469999");
    EXPECT_THROW(CodigoBarraExterno("746", 10000), db::Error);
}

TEST_P(CodigosBarra, ExternalCodesTakeTheNextNumbersAndSkipCodedArticles)
{
    prefijo("746");
    contador(41);
    for (const char* a : {"A1", "A2", "A3"}) nuevo({.art = a});
    nuevo({.art = "A4", .barra = "999"});
    // The order of the list decides the numbers. A4 already has a code, so it is passed over
    // without using one up: A1, A2 and A3 get 42, 43 and 44. The lower-case a1 still finds A1.
    GenerarCodigosBarra(c(), {"a1", "A4", "A2", "A3"}, true);
    EXPECT_EQ(barra("A1"), "7460042|S");
    EXPECT_EQ(barra("A2"), "7460043|S");
    EXPECT_EQ(barra("A3"), "7460044|S");
    // The existing code stays and the mark remains empty, as this run did not code the article.
    EXPECT_EQ(barra("A4"), "999|");
    EXPECT_EQ(ultimo(), 44);
}

TEST_P(CodigosBarra, InternalCodesAreTheArticleCode)
{
    nuevo({.art = "000123"});
    // With false the article code is copied as it stands, leading zeros kept, and the article gets
    // the same S mark as with external codes.
    GenerarCodigosBarra(c(), {"000123"}, false);
    EXPECT_EQ(barra("000123"), "000123|S");
}

TEST_P(CodigosBarra, AFailingRunWritesNothing)
{
    struct Caso {
        const char* nombre;
        QString prefijo;
        qint64 contador;  // -1: no counter
        QStringList codigos;
        QString mensaje;
    };
    // Several cases fail only at the second article, when the first could already have its code.
    // From 9998, A1 would get 9999 and A2 would need 10000. From 4, A1 would get 7460005 and A2
    // 7460006, which B9 holds.
    const Caso casos[] = {
        {"missing article", "746", 41, {"A1", "NOEXISTE"}, kArticuloNoEncontradoCB},
        {"no prefix", "", 41, {"A1"}, kSinCodigoVerificador},
        {"prefix not above zero", "0", 41, {"A1"}, kSinCodigoVerificador},
        {"no counter", "746", -1, {"A1"}, kSinSecuenciaCodigosBarra},
        {"counter past four digits", "746", 9998, {"A1", "A2"}, kSecuenciaCodigosBarraAgotada},
        {"code already given", "746", 4, {"A1", "A2"}, kCodigoBarraExiste + "B9"},
    };
    // The inventory type has to exist before B9 is created in it. B9 is of another type than A1
    // and A2, which shows that a code must be unique across types.
    prueba::tipoInventario(c(), "02");
    for (const char* a : {"A1", "A2"}) nuevo({.art = a});
    nuevo({.art = "B9", .barra = "7460006", .tpi = "02"});
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Prefix and counter are set again for each case, so none depends on what the one before
        // left behind.
        prefijo(k.prefijo);
        if (k.contador < 0)
            ejecutar("delete from secuencias where sec_codigo = 'CBE'");
        else
            contador(k.contador);
        try {
            GenerarCodigosBarra(c(), k.codigos, true);
            // Reached only if nothing was thrown; without it a run that wrongly succeeds could
            // pass unnoticed here.
            ADD_FAILURE() << "sin rechazo";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.text(), k.mensaje);
        }
        // A1 is in each list and comes first, so an empty code here shows that the work done
        // before the failure was undone.
        EXPECT_EQ(barra("A1"), "|");
        // The case without a counter has no row to read.
        if (k.contador >= 0) {
            EXPECT_EQ(ultimo(), k.contador);
        }
    }
}

TEST_P(CodigosBarra, SearchListsActiveArticlesOfTheCompanyWithoutCode)
{
    // Company 02 must exist before E1 can belong to it.
    prueba::compania(c(), "02");
    // C1 is created before A1 so that the expected order shows sorting by code and not by
    // insertion. B1 is left out as inactive, D1 for having a code and E1 for its company.
    nuevo({.art = "C1"});
    nuevo({.art = "A1"});
    nuevo({.art = "B1", .estado = "I"});
    nuevo({.art = "D1", .barra = "555"});
    nuevo({.art = "E1", .cia = "02"});
    QStringList codigos;
    for (const db::Row& r : ArticulosSinCodigoBarra(c())) codigos << r.str("art_codigo");
    EXPECT_EQ(codigos, QStringList({"A1", "C1"}));
}

TEST_P(CodigosBarra, TypedCodeBarcodeOrSerialFindsTheArticle)
{
    prueba::articulo(c(), {.art = "A1", .barra = "7460001"});
    // The serial belongs to A1, so typing it must lead to the article's code and not return the
    // serial.
    prueba::insertarFila(c(), "articulo_serie",
                         {{"cia_codigo", "01"},
                          {"tpi_codigo", "01"},
                          {"art_codigo", "A1"},
                          {"ser_codigo", "SN-77"}});
    // Code and serial are found whatever the case typed, and the result has the stored spelling.
    // An unknown text gives an empty string and no exception, so callers must test for it.
    EXPECT_EQ(ResolverCodigoArticulo(c(), "a1"), "A1");
    EXPECT_EQ(ResolverCodigoArticulo(c(), "7460001"), "A1");
    EXPECT_EQ(ResolverCodigoArticulo(c(), "sn-77"), "A1");
    EXPECT_EQ(ResolverCodigoArticulo(c(), "NADA"), "");
}

}  // namespace
