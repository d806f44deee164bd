// Promissory notes and the financing contract filled from an invoice with a financing plan.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/context/globals.h"
#include "customers/cartas_reglas.h"
#include "invoicing/impresionfactura.h"
#include "invoicing/pagares.h"
#include "platform/db/query.h"
#include "platform/office/plantillartf.h"
#include "support/datos.h"
#include "support/factura_prueba.h"
#include "support/fixture.h"
#include "support/golden.h"
#include "support/rechazo.h"

namespace {

// Every placeholder of the notes, one per paragraph, each followed by "|" so that the blank it
// takes along shows.
const QStringList kMarcadores = {
    "@codeudor ", "@cedulacodeudor ", "@telefonocodeudor ", "@direccioncodeudor ",
    "@telefonocliente ", "@identificacion ", "@estadocivil ", "@estadocivilcodeudor ",
    "@prefijo", "@division ", "@rnclocalidad ", "@numerofactura ", "@fechafactura ",
    "@diafacturaenletras ", "@diafactura ", "@mesfactura ", "@mesfacturaenletras ",
    "@a\\'f1ofactura ", "@CLIENTE ", "@cedulacliente ", "@direccioncliente ", "@nacionalidad ",
    "@cuotas ", "@cuotasenletras ", "@venceprimeracuota ", "@diaprimeracuota ",
    "@mesletraprimeracuota ", "@a\\'f1oprimeracuota ", "@a\\'f1ovencefactura ",
    "@diavencefactura ", "@mesletravencefactura ", "@restanteenletras ", "@restante ",
    "@montoenletras ", "@monto ", "@montocuotasenletras ", "@montocuotas ",
    "@descripcioninicial ", "@descripcioncompletivoinicial ", "@fechavence ", "@codigoclt ",
    "@articulos ", "@balance ", "@montopagado "};

// Builds the smallest RTF document that holds the given texts, one paragraph each. The texts go in
// raw, so a marker has to arrive already written as RTF: "@a\\'f1ofactura " reaches the file as
// @a\'f1ofactura, where \'f1 is the escape for ñ.
QByteArray plantilla(const QStringList& marcadores)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n";
    for (const QString& m : marcadores) rtf += m.toLatin1() + "|\\par\n";
    return rtf + "}\n";
}

// Leaves one financed invoice, FR 7 of customer C1, ready for each test. Tests write their own
// templates with guardar(), run a routine and read the copy back with leer(). Templates go under
// ruta() while the routines get gs_ruta, so both have to name the same folder.
class Pagares : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        // The braces in "ESTUFA {GAS}" would open and close an RTF group if copied unescaped, and
        // the 1.5 shows how a fractional quantity prints.
        prueba::factura(c(), {.tdo = "FR", .fac = 7,
                              .lineas = {{.art = "A1", .descripcion = "NEVERA", .cantidad = 2, .precio = 9000},
                                         {.art = "A2", .descripcion = "ESTUFA {GAS}", .cantidad = 1.5, .precio = 2000}}});
        // This and the updates below change rows that must already exist, so they come after the
        // invoice is inserted; an update that matches no row changes nothing and raises no error.
        ejecutar("update facturas_detalle set tpi_codigo = '01'");
        ejecutar("update clientes set clt_nombres = :n, clt_apellidos = :a, clt_sexo = 'M',"
                 " clt_estado_civil = 'Soltero', clt_cedula = '00112345678', pai_codigo = 'PX'"
                 " where clt_codigo = 'C1'",
                 {{"n", QStringLiteral("José")}, {"a", QStringLiteral("Peña {Hijo}")}});
        // The nationality is reached through the customer's pai_codigo, so this code must match
        // the 'PX' set above.
        prueba::insertarFila(c(), "paises", {{"pai_codigo", "PX"}, {"pai_gentilicio", "dominicano"}});
        // The backslash is RTF's own control character: left unescaped, "\B" would be read as a
        // control word and vanish from the address.
        ejecutar("update facturas set clt_direccion = :d, clt_telefono = '809-555-0101'",
                 {{"d", QStringLiteral("Calle 5 #3\\B, Santiago")}});
        ejecutar("update localidades set loc_rnc = '130000001' where loc_codigo = '01'");
        // The figures agree with each other: 12 instalments of 1,500.50 make the 18,006 still
        // owed. The dates all differ, so a marker filled from the wrong column shows in the
        // output.
        prueba::insertarFila(c(), "facturas_desglose",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FR"},
                              {"fac_codigo", 7}, {"fac_inicial", 2000}, {"fac_anticipo", 500},
                              {"fac_completivo_inicial", 300}, {"fac_vence_completivo", QDate(2026, 3, 21)},
                              {"fac_cuotas", 12}, {"fac_monto_cuotas", 1500.5}, {"fac_restante", 18006},
                              {"fac_fecha_vence", QDate(2027, 3, 7)}, {"fac_vence_pcuota", QDate(2026, 4, 7)}});
        // The invoice's receivable with its open balance.
        prueba::insertarFila(c(), "transacciones_cxc",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FR"},
                              {"cxc_codigo", 7}, {"cxc_item", 1}, {"clt_codigo", "C1"},
                              {"cxc_monto_original", 15000}, {"cxc_balance", 15000}, {"cxc_estado", "A"}});
        guarante("00198765432");
    }

    // Replaces whatever guarantor there was, so a test can call it again to switch. Only the
    // cédula varies, because that is what decides whether the notes count the guarantor.
    void guarante(const QString& cedula)
    {
        ejecutar("delete from fiadores_clientes");
        prueba::insertarFila(c(), "fiadores_clientes",
                             {{"cia_codigo", "01"}, {"clt_codigo", "C1"},
                              {"fcl_nombre", QStringLiteral("Ana María Núñez")}, {"fcl_cedula", cedula},
                              {"fcl_telefono", "829-555-0202"}, {"fcl_direccion", "Av. Duarte 10"},
                              {"fcl_estado_civil", "casada"}});
    }

    void guardar(const QString& archivo, const QByteArray& contenido)
    {
        // Opening a file for writing does not create its folders, so they are made first.
        QDir().mkpath(QFileInfo(ruta() + archivo).absolutePath());
        QFile f(ruta() + archivo);
        // ASSERT_TRUE returns from the function it stands in, which must therefore be void. A
        // failure here ends guardar() and is reported, but does not by itself end the calling
        // test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }

    // A file that cannot be opened gives the same empty bytes as an empty one.
    static QByteArray leer(const QString& archivo)
    {
        QFile f(archivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};


TEST_P(Pagares, NotaConGaranteContraGolden)
{
    guardar("files/pagare notarial con garante.rtf", plantilla(kMarcadores));
    // This local hides the fixture's ruta() for the rest of the test; guardar() is a member and
    // still sees the function.
    const QString ruta = GenerarPagareNotarial(c(), "FR", 7, {}, gs_ruta);
    EXPECT_EQ(ruta, QDir(gs_ruta).filePath("documentos/pagare notarialFR-7.rtf"));
    // Latin-1 maps each byte to one character, so nothing is lost before comparing. Trimming drops
    // the last newline, which would otherwise add an empty line to the list.
    const QStringList actual = QString::fromLatin1(leer(ruta)).trimmed().split('\n');
    EXPECT_EQ(actual, prueba::golden(QStringLiteral(QUIMBO_DATOS_PRUEBA), "pagare_notarial.rtf", actual));
    // Accents and braces of the data are RTF escapes: the document reads back as typed.
    const QString texto = office::rtfATexto(leer(ruta));
    // The "|" directly after the name proves that the marker took its trailing blank with it.
    EXPECT_TRUE(texto.contains(QStringLiteral("José Peña {Hijo}|"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Calle 5 #3\\B, Santiago|")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Ana María Núñez|")));
    EXPECT_TRUE(texto.contains(QStringLiteral("1.5  ESTUFA {GAS} ")));
}

TEST_P(Pagares, PalabrasDelCliente)
{
    // "@prefijo" carries no blank of its own, so the one after it stays and separates the words:
    // "EL SR." + " " + "soltero".
    guardar("files/pagare notarial con garante.rtf",
            plantilla({"@prefijo @estadocivil ", "@cedulacliente ", "@fechafactura "}));
    struct Caso {
        const char* nombre;
        QString sexo, estadoCivil, cedula;
        bool solicitudConPlantilla;
        QString esperado;
    };
    // Sex and marital status are matched whatever their case or outer blanks: "m" gives EL SR. and
    // " soltero" gives soltero. The status is then worded for the sex, so "Casado" with no sex
    // prints casada, and an empty status counts as married. The eleven digits print as a cédula,
    // RD4455 as a passport.
    const QList<Caso> casos = {
        {"hombre soltero", "m", " soltero", "00112345678", false,
         "EL SR. soltero|\ncédula de identidad y electoral No. 00112345678|\n07/03/2026|\n"},
        {"sin sexo es femenino", "", "Casado", "00112345678", false,
         "LA SRA. casada|\ncédula de identidad y electoral No. 00112345678|\n07/03/2026|\n"},
        {"mujer soltera con pasaporte", "F", "S", "RD4455", false,
         "LA SRA. soltera|\nPasaporte No. RD4455|\n07/03/2026|\n"},
        {"fecha de la solicitud con su plantilla", "M", "", "00112345678", true,
         "EL SR. casado|\ncédula de identidad y electoral No. 00112345678|\n15/01/2026|\n"},
    };
    // The application is found by clt_codigo, which here holds the number the invoice keeps in
    // numero_solicitud_credito, not the customer's C1.
    prueba::insertarFila(c(), "solicitud_credito",
                         {{"cia_codigo", "01"}, {"clt_codigo", "55"}, {"clt_fecha_ingreso", QDate(2026, 1, 15)}});
    ejecutar("update facturas set numero_solicitud_credito = '55'");
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("update clientes set clt_sexo = :s, clt_estado_civil = :e, clt_cedula = :c",
                 {{"s", k.sexo}, {"e", k.estadoCivil}, {"c", k.cedula}});
        // Removed before each case, or the template saved by an earlier one would still switch the
        // date.
        QFile::remove(ruta() + "files/pagare notarial scr.rtf");
        // Its presence is what counts: the body is empty, yet the expected text still comes from
        // the template with guarantor.
        if (k.solicitudConPlantilla) guardar("files/pagare notarial scr.rtf", "{\\rtf1 }");
        EXPECT_EQ(office::rtfATexto(leer(ImprimirPagare(c(), "FR", 7, {}, gs_ruta))), k.esperado);
    }
}

// The invoice (07/03/2026) and its credit application (15/01/2026) are dated apart, so the
// date shows which one each routine read.
TEST_P(Pagares, FechaDeLaSolicitudSoloConSuPlantilla)
{
    guardar("files/pagare notarial con garante.rtf", plantilla({"@fechafactura ", "@diafactura ", "@mesfactura "}));
    prueba::insertarFila(c(), "solicitud_credito",
                         {{"cia_codigo", "01"}, {"clt_codigo", "55"}, {"clt_fecha_ingreso", QDate(2026, 1, 15)}});
    struct Caso {
        const char* nombre;
        bool plantillaSolicitud;
        QString solicitud;
        QString esperado;
    };
    const QString deSolicitud = QStringLiteral("15/01/2026|\n15|\nEnero|\n");
    const QString deFactura = QStringLiteral("07/03/2026|\n07|\nMarzo|\n");
    // Both conditions are needed for the application's date: its template on disk and a number
    // that finds a row. The padded " 55 " still finds it; "" and "99" fall back to the invoice's
    // date.
    const QList<Caso> casos = {
        {"solicitud con su plantilla", true, " 55 ", deSolicitud},
        {"solicitud sin su plantilla", false, "55", deFactura},
        {"sin solicitud", true, "", deFactura},
        {"solicitud que no existe", true, "99", deFactura},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("update facturas set numero_solicitud_credito = :s", {{"s", k.solicitud}});
        QFile::remove(ruta() + "files/pagare notarial scr.rtf");
        if (k.plantillaSolicitud) guardar("files/pagare notarial scr.rtf", "{\\rtf1 }");
        EXPECT_EQ(office::rtfATexto(leer(ImprimirPagare(c(), "FR", 7, {}, gs_ruta))), k.esperado);
        EXPECT_EQ(office::rtfATexto(leer(GenerarPagareNotarial(c(), "FR", 7, {}, gs_ruta))), k.esperado);
    }
}

TEST_P(Pagares, PlantillaYMarcadoresSegunRutina)
{
    // The opening words SIN, CON and VC tell from the output which template was used.
    guardar("files/pagare notarial.rtf", plantilla({"SIN @codeudor ", "@division ", "@cuotasenletras "}));
    guardar("files/pagare notarial con garante.rtf", plantilla({"CON @codeudor "}));
    guardar("files/venta condicional con garante.rtf", plantilla({"VC @cliente "}));
    ejecutar("update divisiones set descripcion = 'NORTE'");
    // A guarantor without a cédula does not count: the note without guarantor is used.
    guarante(" ");
    // ImprimirPagare leaves @division and @cuotasenletras as written, while GenerarPagareNotarial
    // below fills them, 12 becoming DOCE. The guarantor's name stays blank too, although the row
    // has one.
    EXPECT_EQ(office::rtfATexto(leer(ImprimirPagare(c(), "FR", 7, {}, gs_ruta))),
              "SIN |\n@division |\n@cuotasenletras |\n");
    const QString comun = office::rtfATexto(leer(GenerarPagareNotarial(c(), "FR", 7, {}, gs_ruta)));
    EXPECT_TRUE(comun.startsWith("SIN |\n")) << comun.toStdString();
    EXPECT_TRUE(comun.contains("DOCE")) << comun.toStdString();
    EXPECT_FALSE(comun.contains("@")) << comun.toStdString();
    guarante("00198765432");
    EXPECT_EQ(office::rtfATexto(leer(ImprimirPagare(c(), "FR", 7, {}, gs_ruta))),
              QStringLiteral("CON Ana María Núñez|\n"));
    // A named document: its own template and copy, the same data.
    const QString vc = ImprimirPagare(c(), "FR", 7, kDocumentoVentaCondicional, gs_ruta);
    // A named document puts a blank before the type, unlike the plain note's "pagare
    // notarialFR-7.rtf".
    EXPECT_EQ(QFileInfo(vc).fileName(), "venta condicional FR-7.rtf");
    EXPECT_EQ(office::rtfATexto(leer(vc)), QStringLiteral("VC José Peña {Hijo}|\n"));
    // No template: an empty document, as the application's note does.
    QFile::remove(ruta() + "files/venta condicional con garante.rtf");
    EXPECT_TRUE(leer(ImprimirPagare(c(), "FR", 7, kDocumentoVentaCondicional, gs_ruta)).isEmpty());
}

TEST_P(Pagares, ContratoDeFinanciamiento)
{
    // The contract's markers take no trailing blank, so each one touches its "|".
    guardar("files/contrato de financiamiento.rtf",
            plantilla({"@nombrecliente", "@cedulacodeudor", "@montoinicial", "@montocuota",
                       "@montorestante", "@cuotas", "@fechavence", "@rnclocalidad"}));
    // The contract takes any guarantor, with or without a cédula.
    guarante("");
    const QString ruta = GenerarContratoFinanciamiento(c(), "FR", 7, gs_ruta);
    EXPECT_EQ(QFileInfo(ruta).fileName(), "contrato de financiamiento FR-7.rtf");
    // @montoinicial adds the initial payment and the advance, 2,000 + 500 = 2,500.00; the 300 of
    // fac_completivo_inicial stays out. The empty second line is the guarantor's blank cédula.
    EXPECT_EQ(office::rtfATexto(leer(ruta)),
              QStringLiteral("José Peña {Hijo}|\n|\n2,500.00|\n1,500.50|\n18,006.00|\n12|\n07/03/2027|\n130000001|\n"));
}

TEST_P(Pagares, Rechazos)
{
    using Rutina = std::function<QString(const QString&, qint64)>;
    // The lambdas give the three routines one signature, since the contract takes no document
    // name, so every refusal below runs against each of them.
    const QList<QPair<const char*, Rutina>> rutinas = {
        {"pagare", [&](const QString& t, qint64 n) { return ImprimirPagare(c(), t, n, {}, gs_ruta); }},
        {"comun", [&](const QString& t, qint64 n) { return GenerarPagareNotarial(c(), t, n, {}, gs_ruta); }},
        {"contrato", [&](const QString& t, qint64 n) { return GenerarContratoFinanciamiento(c(), t, n, gs_ruta); }},
    };
    struct Caso {
        QString tdo;
        qint64 fac;
        QString mensaje;
    };
    // No template is saved in this test, so these refusals cannot depend on one. No invoice has
    // the type "../FR" either, yet the folder message is expected, so the path has to be refused
    // before the invoice is reported missing.
    const QList<Caso> casos = {
        {" ", 7, kImpresionSinTipo},
        {"FR", 0, kImpresionSinNumero},
        {"FR", 8, kImpresionNoEncontrada},
        {"../FR", 7, kPlantillaFueraDeCarpeta},
    };
    for (const auto& [nombre, rutina] : rutinas) {
        for (const Caso& k : casos) {
            SCOPED_TRACE(std::string(nombre) + " " + k.tdo.toStdString());
            EXPECT_EQ(prueba::rechazo([&] { rutina(k.tdo, k.fac); }), k.mensaje);
        }
        // A refused print must leave no copy behind. A folder that was never created also lists as
        // empty.
        EXPECT_TRUE(QDir(ruta() + "documentos").entryList(QDir::Files).isEmpty()) << nombre;
    }
    EXPECT_EQ(prueba::rechazo([&] { ImprimirPagare(c(), "FR", 7, "../../otro", gs_ruta); }),
              kPlantillaFueraDeCarpeta);
    // A copy that cannot be written stops the print with the document's path.
    for (const char* copia : {"pagare notarialFR-7.rtf", "contrato de financiamiento FR-7.rtf"})
        QDir().mkpath(ruta() + "documentos/" + copia + "/ocupado");
    // A folder now stands where each copy would go, and "ocupado" inside keeps it from being
    // removed as an empty one. Two names cover the three routines because both notes write the
    // same file.
    for (const auto& [nombre, rutina] : rutinas)
        EXPECT_TRUE(prueba::rechazo([&] { rutina("FR", 7); }).startsWith("No se pudo escribir el documento "))
            << nombre;
}

// Runs every test above once for each engine that motores() returns.
INSTANTIATE_TEST_SUITE_P(Motores, Pagares, testing::ValuesIn(prueba::motores()), prueba::nombreMotor);

}  // namespace
