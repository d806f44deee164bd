/*
 * Checks how fiscal receipt numbers (NCF) are split, how a sale's type is chosen, and how numbers
 * are drawn, warned about and refused on a test database. The first fixture starts its counters
 * from different numbers, so a drawn value shows which table moved; its helpers switch the company
 * and location modes, snapshot the counters and turn a refusal into comparable text. Tests set the
 * modes first, then draw, then compare counters. Several loops wrap their cases in a transaction
 * and roll it back so that draws do not carry over. Two further fixtures cover the starting data
 * of a new database and the upgrade of an older primary key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "fiscal/ncf.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

// Both constants stand for NCF types here, not finished numbers. A draw appends eight digits to
// the eleven characters, so this type with its counter moved to 401 gives B020000000100000401.
const QString kConsumo = "B0200000001";  // no credit-fiscal
const QString kCredito = "B0100000001";  // credit-fiscal

// Company "01" with location "01" issuing NCF, invoice type "FC" (kind FT) and return type "DV"
// taking NCF, both NCF types, and every counter level of both types holding its own range of
// numbers, so the number drawn tells which counter gave it.
class NCF : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the statements below would run on a database that was not prepared.
        if (HasFatalFailure()) return;
        // These two updates reach the locations and document types that the base fixture already
        // created. Location 02 does not exist yet at this point, which is why its own flag is set
        // after it is inserted.
        ejecutar("update localidades set loc_ind_ncf = 'S' where cia_codigo = '01'");
        ejecutar("update tipos_documentos set tdo_ind_ncf = 'S' where cia_codigo = '01'");
        prueba::localidad(c(), "02");
        // Location 02 prints as FISCAL by default; the use-check test turns it to ADM to tell
        // invoices of fiscal locations from those of administrative ones.
        ejecutar(
            "update localidades set loc_ind_ncf = 'S', loc_tipo_impresion = 'FISCAL'"
            " where cia_codigo = '01' and loc_codigo = '02'");
        for (const QString& tipo : {kConsumo, kCredito}) {
            // The type row starts in state A and without an ncf_secuencia. Tests rely on both: a
            // draw turns the state to I, and AsignarNCF fills the number while SiguienteNCFClase
            // leaves it blank.
            prueba::insertarFila(c(), "comprobantes_fiscales",
                                 {{"cia_codigo", "01"},
                                  {"ncf_codigo", tipo},
                                  {"ncf_descripcion", QString("TIPO " + tipo)},
                                  {"ncf_ind_credito_fiscal", tipo == kCredito ? "S" : "N"},
                                  {"ncf_estado", "A"}});
            for (const char* clase : {"FT", "NC", "GM"}) {
                // The digit keeps the classes apart inside one table. At company level FT starts
                // at 00000400, NC at 00005400 and GM at 00007400, so a first draw of 00007401 can
                // have come from GM alone.
                const QString base = QString(clase) == "FT"   ? "0"
                                     : QString(clase) == "NC" ? "5"
                                                              : "7";
                // The final number is the largest that eight digits can hold, so neither the range
                // limit nor the low-range warning plays a part until a test narrows it.
                prueba::insertarFila(c(), "clases_documentos",
                                     {{"cia_codigo", "01"},
                                      {"cld_codigo", clase},
                                      {"cld_descripcion", clase},
                                      {"ncf_codigo", tipo},
                                      {"ncf_secuencia", QString("0000" + base + "400")},
                                      {"ncf_secuencia_final", 99999999},
                                      {"cld_estado", "A"}});
                // Location counters end in the location code: FT starts at 00000201 for location
                // 01 and at 00000202 for location 02. A first FT draw at location 01 therefore
                // gives 00000202.
                for (const char* loc : {"01", "02"})
                    prueba::insertarFila(c(), "clases_documentos_localidad",
                                         {{"cia_codigo", "01"},
                                          {"cld_codigo", clase},
                                          {"loc_codigo", loc},
                                          {"ncf_codigo", tipo},
                                          {"ncf_secuencia", QString("0000" + base + "2" + loc)},
                                          {"ncf_secuencia_final", 99999999},
                                          {"cdl_estado", "A"}});
            }
        }
    }

    // The document-type counters carry one NCF type each; the tests pick it.
    void tipoDeDocumentos(const QString& ncf)
    {
        // Document types of the company all start at 300, so a first draw from this table gives
        // 00000301. One call replaces the NCF type on every such row, which means a test works
        // with one type at a time here.
        ejecutar(
            "update tipos_documentos set ncf_codigo = :ncf, ncf_secuencia = '00000300'"
            " where cia_codigo = '01'",
            {{"ncf", ncf}});
        // The per-location counters of the document types start at 100, below the other levels, so
        // 00000101 identifies them.
        ejecutar(
            "update secuencia_documentos_loc set ncf_codigo = :ncf, ncf_secuencia = "
            "'00000100' where cia_codigo = '01'",
            {{"ncf", ncf}});
    }

    // Sets the two company switches that steer AsignarNCF. In the decision table "L" selects
    // location counters and "C" company ones unless the location's print mode overrides it; "D"
    // selects the document type's counter and "C" the class's.
    void empresa(const QString& cialoc, const QString& tipoSecuencia)
    {
        ejecutar(
            "update companias set cia_ncf_cialoc = :l, cia_ncf_tiposecuencia = :d"
            " where cia_codigo = '01'",
            {{"l", cialoc}, {"d", tipoSecuencia}});
    }

    // The mode is stored exactly as given, blanks and case included, so that tests can pass " adm
    // " and see it treated as ADM.
    void impresion(const QString& modo, const QString& loc = "01")
    {
        ejecutar(
            "update localidades set loc_tipo_impresion = :m"
            " where cia_codigo = '01' and loc_codigo = :loc",
            {{"m", modo}, {"loc", loc}});
    }

    // Every counter's number and state, to see that nothing moved.
    QStringList contadores()
    {
        QStringList filas;
        // The columns beside each table name identify its rows and include the state, so a
        // snapshot reveals a change of state as well as a change of number. The final number of a
        // range is not part of it.
        const QList<QPair<QString, QString>> tablas = {
            {"secuencia_documentos_loc", "tdo_codigo, loc_codigo, ncf_codigo, sdl_estado"},
            {"tipos_documentos", "tdo_codigo, ncf_codigo, tdo_estado"},
            {"clases_documentos", "cld_codigo, ncf_codigo, cld_estado"},
            {"clases_documentos_localidad", "cld_codigo, loc_codigo, ncf_codigo, cdl_estado"},
            {"comprobantes_fiscales", "ncf_codigo, ncf_estado"}};
        for (const auto& [tabla, columnas] : tablas) {
            db::Query q(c());
            // Ordering by the identifying columns gives two snapshots the same row order, so the
            // lists can be compared directly without sorting them.
            q.sql("select " + columnas + ", ncf_secuencia from " + tabla + " order by " + columnas)
                .open();
            for (const db::Row& r : q.rows()) {
                QStringList v;
                for (const QString& col : q.columnNames()) v << r.str(col);
                // The table name goes in front because the rows of all five tables end up in a
                // single list, and a failed comparison then says which table moved.
                filas << tabla + ":" + v.join("|");
            }
        }
        return filas;
    }

    QString valor(const QString& sql, const QVariantHash& p = {})
    {
        db::Query q(c());
        q.sql(sql);
        for (auto it = p.begin(); it != p.end(); ++it) q.bind(it.key(), it.value());
        q.open();
        // A missing row gives a marker text instead of an empty string, so an assertion can tell
        // "no such row" from "the row holds a blank".
        return q.isEmpty() ? QString("<sin fila>")
                           : q.row().value(q.columnNames().first()).toString();
    }

    // The text of the refusal, or the NCF.
    QString asignar(const QString& loc, const QString& tdo, const QString& ncf,
                    const QString& modulo = "FAC", const QString& cliente = {})
    {
        // Refusals come back with a leading "!" and an NCF without it, while an empty string means
        // that the document takes no NCF. The three outcomes thus fit in one comparison.
        // Exceptions that are not a Rechazo pass through and fail the test.
        try {
            return AsignarNCF(c(), loc, tdo, ncf, modulo, cliente);
        } catch (const Rechazo& e) {
            return "!" + e.text();
        }
    }

    // Stores an invoice that already carries an NCF, so that the use check of a class draw has
    // something to find. The caller passes the number because it is part of what identifies the
    // invoice.
    void factura(const QString& loc, qint64 numero, const QString& ncf)
    {
        prueba::insertarFila(c(), "facturas",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", loc},
                              {"tdo_codigo", "FC"},
                              {"fac_codigo", numero},
                              {"fac_estado", "P"},
                              {"fac_ncf", ncf}});
    }
};
QUIMBO_EN_MOTORES(NCF);

const QString kSinLocalidadDocumento =
    "!Comprobante no encontrado en la localidad para el documento seleccionado.";
const QString kSinClase = "!Comprobante no encontrado en la clase del documento seleccionado.";
const QString kSinDocumento = "!Comprobante no encontrado para el documento seleccionado.";

// Every line of the decision table: which counter gives the number and, with that counter
// missing, which refusal comes instead with nothing written.
// An NCF is its type followed by 8 digits, whatever the type's length.
TEST(PartesNCF, TypeSequenceAndKindDigits)
{
    // Each case gives the full NCF and the three parts expected from it: type, eight-digit
    // sequence and the last two digits of the type.
    struct Caso {
        const char* ncf;
        const char* tipo;
        const char* secuencia;
        const char* digitos;
    };
    // The split is made from the right. A010010010200000007 loses its last eight characters,
    // 00000007, and leaves the type A0100100102, whose last two digits are 02. Surrounding blanks
    // are dropped first, and a text of just eight digits has no room for a type, so all of its
    // parts come out empty.
    for (const Caso& k : {Caso{"B0200000001", "B02", "00000001", "02"},
                          Caso{"B1400000123", "B14", "00000123", "14"},
                          Caso{"00000000B0100000501", "00000000B01", "00000501", "01"},
                          Caso{"A010010010200000007", "A0100100102", "00000007", "02"},
                          Caso{" B0100000009 ", "B01", "00000009", "01"},
                          Caso{"", "", "", ""},
                          Caso{"00000001", "", "", ""}}) {
        EXPECT_EQ(TipoDeNCF(k.ncf), k.tipo) << k.ncf;
        EXPECT_EQ(SecuenciaNCF(k.ncf), k.secuencia) << k.ncf;
        // The digits are taken from the type and not from the whole NCF, so this also checks that
        // the two functions can be chained.
        EXPECT_EQ(DigitosTipoNCF(TipoDeNCF(k.ncf)), k.digitos) << k.ncf;
    }
}

// A sale's NCF type: typed on the document, else the customer's own, else its customer type's,
// else the document type's; what is typed is never replaced. Only a "02" type is a consumer's.
TEST(EleccionTipoNcf, TypedThenCustomersOwnThenItsTypeThenTheDocuments)
{
    // The four members of o are filled in order of precedence: typed on the document, the
    // customer's own, the customer type's, the document type's.
    struct Caso {
        const char* nombre;
        OrigenesTipoNcf o;
        const char* elegido;
    };
    // Each row adds or removes one source to show which one wins. The last row holds blanks in the
    // first three places and " B02 " in the fourth: blank sources are passed over and the chosen
    // one is returned trimmed.
    const Caso casos[] = {
        {"nothing", {}, ""},
        {"document type only", {{}, {}, {}, "B02"}, "B02"},
        {"customer type over the document's", {{}, {}, "B14", "B02"}, "B14"},
        {"customer's own over its type's", {{}, "B01", "B14", "B02"}, "B01"},
        {"customer's own, no type", {{}, "B01", {}, "B02"}, "B01"},
        {"typed over everything", {"B15", "B01", "B14", "B02"}, "B15"},
        {"typed consumer over the customer's credit-fiscal", {"B02", "B01", {}, "B02"}, "B02"},
        {"blanks are nothing", {"  ", " ", "", " B02 "}, "B02"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        EXPECT_EQ(ElegirTipoNcf(k.o), k.elegido);
    }
    // The longer form 00000000B02 counts as a consumer type too, since its last two digits decide
    // and not its length. An empty type is not a consumer's.
    for (const auto& [tipo, consumidor] :
         {std::pair{"B02", true}, std::pair{"00000000B02", true}, std::pair{"B01", false},
          std::pair{"B14", false}, std::pair{"", false}})
        EXPECT_EQ(EsTipoConsumidorFinal(tipo), consumidor) << tipo;
}

// Runs each combination twice, once with the counter in place and once with it missing, so the
// table proves both the choice of counter and the refusal that belongs to it.
TEST_P(NCF, DecisionTableChoosesTheCounter)
{
    // The first four fields are the inputs of the decision and the last three its outcome. The
    // tabla field is also used to build the update that hides the expected counter.
    struct Caso {
        const char* cialoc;
        const char* modo;
        bool credito;
        const char* tipoSecuencia;
        const char* tabla;      // the counter expected
        const char* siguiente;  // the number it gives
        QString faltante;       // the refusal when it is missing
    };
    // Two questions are answered separately. The location level is used when the company says "L",
    // or when the location prints as ADM and the type is not credit-fiscal; otherwise the company
    // level is used. Then "D" takes the document type's counter and other values the class's. For
    // example C, ADM, credit-fiscal, D misses both location conditions and draws 00000301 from
    // tipos_documentos.
    const Caso casos[] = {
        {"L", "NOFISCAL", false, "D", "secuencia_documentos_loc", "00000101",
         kSinLocalidadDocumento},
        {"L", "ADM", true, "C", "clases_documentos_localidad", "00000202", kSinClase},
        {"C", "ADM", false, "D", "secuencia_documentos_loc", "00000101", kSinLocalidadDocumento},
        {"C", " adm ", false, "C", "clases_documentos_localidad", "00000202", kSinClase},
        {"C", "NOFISCAL", false, "D", "tipos_documentos", "00000301", kSinDocumento},
        {"", "FISCAL", true, "", "clases_documentos", "00000401", kSinClase},
        {"C", "ADM", true, "D", "tipos_documentos", "00000301", kSinDocumento},
        {"X", "Adm", true, "C", "clases_documentos", "00000401", kSinClase},
    };
    for (const Caso& k : casos) {
        for (const bool falta : {false, true}) {
            SCOPED_TRACE(std::string(k.cialoc) + "/" + k.modo + "/" + k.tipoSecuencia +
                         (k.credito ? "/credito" : "") + (falta ? "/falta" : ""));
            // Covers the mode changes as well as the draw, so each pass starts from the numbers
            // that SetUp left.
            db::Transaction t(c());
            const QString tipo = k.credito ? kCredito : kConsumo;
            tipoDeDocumentos(tipo);
            empresa(k.cialoc, k.tipoSecuencia);
            impresion(k.modo);
            // The counter row is there, but for another type.
            if (falta)
                ejecutar(QString("update ") + k.tabla +
                             " set ncf_codigo = 'OTRO' where ncf_codigo = :ncf",
                         {{"ncf", tipo}});
            // Taken after the counter was renamed to OTRO, because that update is part of the
            // preparation and must not count as a movement.
            const QStringList antes = contadores();
            // The document type is FC, so a class draw here means class FT. The expected numbers
            // 00000202 and 00000401 follow from that.
            const QString r = asignar("01", "FC", tipo);
            if (falta) {
                // With the wanted counter hidden the draw must refuse and not fall back to a
                // counter of another level, although the other tables still have rows for this
                // type.
                EXPECT_EQ(r, k.faltante);
                EXPECT_EQ(contadores(), antes);
            } else {
                EXPECT_EQ(r, tipo + k.siguiente);
                // The mirror holds the same number; both are marked in use.
                EXPECT_EQ(valor("select ncf_secuencia || ncf_estado from comprobantes_fiscales"
                                " where ncf_codigo = :n",
                                {{"n", tipo}}),
                          QString(k.siguiente) + "I");
            }
            // Undoes the draw, the modes and the OTRO rename together; a leftover rename would
            // make the following cases miss their counter.
            t.rollback();
        }
    }
}

TEST_P(NCF, DrawsFromTheCounterAndMirrorsIt)
{
    empresa("C", "C");
    // Sets an arbitrary 41 in place of the fixture's 400, so the expected 00000042 shows that the
    // stored number is read and increased by one, with the zeros padded back to eight digits.
    ejecutar(
        "update clases_documentos set ncf_secuencia = '00000041'"
        " where cld_codigo = 'FT' and ncf_codigo = :n",
        {{"n", kConsumo}});
    EXPECT_EQ(asignar("01", "FC", kConsumo), kConsumo + "00000042");
    EXPECT_EQ(valor("select ncf_secuencia || cld_estado from clases_documentos"
                    " where cld_codigo = 'FT' and ncf_codigo = :n",
                    {{"n", kConsumo}}),
              "00000042I");
    EXPECT_EQ(valor("select ncf_secuencia || ncf_estado from comprobantes_fiscales"
                    " where ncf_codigo = :n",
                    {{"n", kConsumo}}),
              "00000042I");

    // A return counts as class NC; a blank counter reads as 0.
    ejecutar("update clases_documentos set ncf_secuencia = '' where cld_codigo = 'NC'");
    EXPECT_EQ(asignar("01", "DV", kConsumo), kConsumo + "00000001");
    // The second draw shows that the blank counter was really written as 00000001 the first time,
    // and not just treated as zero when read.
    EXPECT_EQ(asignar("01", "DV", kConsumo), kConsumo + "00000002");

    // A class counter gives numbers up to its "Secuencia Final", a return's as a sale's.
    ejecutar(
        "update clases_documentos set ncf_secuencia_final = 43, ncf_secuencia = '00000042'"
        " where cld_codigo = 'FT' and ncf_codigo = :n",
        {{"n", kConsumo}});
    // The return class stands at 2 after the draws above, so a final number of 2 leaves it nothing
    // to give.
    ejecutar("update clases_documentos set ncf_secuencia_final = 2 where cld_codigo = 'NC'");
    // The final number itself can still be issued: the counter stands at 42, the range ends at 43,
    // and 43 goes out.
    EXPECT_EQ(asignar("01", "FC", kConsumo), kConsumo + "00000043");
    QStringList antes = contadores();
    // The next number would be 44, beyond the final 43, so the draw is refused and the counter
    // must stay at 43.
    EXPECT_EQ(asignar("01", "FC", kConsumo), "!STOP!!! Secuencia de NCF AGOTADA.");
    EXPECT_EQ(asignar("01", "DV", kConsumo), "!STOP!!! Secuencia de NCF AGOTADA.");
    EXPECT_EQ(contadores(), antes);

    // A document type's own counter has no range: only the eight digits bound it.
    empresa("C", "D");
    // The company now draws by document type, so this counter needs the tested type; the class
    // range of 43 used above no longer applies.
    tipoDeDocumentos(kConsumo);
    ejecutar("update tipos_documentos set ncf_secuencia = '99999998' where tdo_codigo = 'FC'");
    // 99999999 is still valid because it fits the eight digits. The next increase would need a
    // ninth digit, and it is refused with the same text as a spent range.
    EXPECT_EQ(asignar("01", "FC", kConsumo), kConsumo + "99999999");
    antes = contadores();
    EXPECT_EQ(asignar("01", "FC", kConsumo), "!STOP!!! Secuencia de NCF AGOTADA.");
    EXPECT_EQ(contadores(), antes);
}

// A class counter without a range ("Secuencia Final" 0, or blank as a row made on the screen
// leaves it) was never given one: every class draw refuses it so, naming the NCF type, the class
// and where the range is set, and writes nothing. The last numbers' warning says how many are
// left, from the sales' draw and the returns' alike.
TEST_P(NCF, ACounterWithoutRangeIsRefusedAndTheLastNumbersAreCounted)
{
    empresa("C", "C");
    const QString sinRango =
        "La secuencia de NCF %1 de la clase %2 %3 no tiene rango: indique su \"Secuencia "
        "Final\" en \"Parametrización > Clases de Documentos\".";
    // The second value is a null integer, which binds as SQL null. Both a zero and a null final
    // number must be read as "no range", and not as a range that ends at zero.
    for (const QVariant& fin : {QVariant(0), QVariant(QMetaType::fromType<int>())}) {
        SCOPED_TRACE(fin.isNull() ? "blank" : "0");
        // The return's counter is spoiled at company level and the sale's at location level, so
        // one pass covers both levels and both ways of drawing.
        ejecutar("update clases_documentos set ncf_secuencia_final = :f where cld_codigo = 'NC'",
                 {{"f", fin}});
        ejecutar("update clases_documentos_localidad set ncf_secuencia_final = :f"
                 " where cld_codigo = 'FT' and loc_codigo = '01'",
                 {{"f", fin}});
        const QStringList antes = contadores();
        EXPECT_EQ(asignar("01", "DV", kConsumo),
                  "!" + sinRango.arg(kConsumo, "NC", QString::fromUtf8("de la compañía")));
        // This draw names its level itself, so it reads the location counter although the company
        // is set to number company-wide.
        const NCFClase venta = SiguienteNCFClase(c(), "FT", kConsumo, NivelContadorNCF::Localidad,
                                                 "01", UsoNCF::Ninguno);
        // The agotado flag is set whenever no number can be given, and the other two flags say
        // why. Code that just needs to know whether it got a number can test agotado alone.
        EXPECT_TRUE(venta.agotado);
        EXPECT_TRUE(venta.sinRango);
        EXPECT_FALSE(venta.faltante);
        // Calling rechazo directly gives the plain text; the leading "!" in the check above comes
        // from the asignar helper.
        EXPECT_EQ(venta.rechazo(), sinRango.arg(kConsumo, "FT", "en la localidad 01"));
        EXPECT_EQ(contadores(), antes);
    }

    struct Caso {
        int contador, final;
        QString advertencia;
    };
    const QString aviso = "Advertencia de NCF!!! %1 de NCF " + kConsumo +
                          ". Comuníquese al DPTO de contabilidad para resolver esta situación.";
    // What is left is counted after the draw: from 489 the number 490 goes out and 499 - 490
    // leaves 9. The warning starts at ten left, so 488 still warns, while 487 leaves 11 and stays
    // silent. A remainder of one takes the singular wording.
    const Caso casos[] = {{489, 499, aviso.arg("Quedan 9 números")},
                          {497, 499, aviso.arg("Queda 1 número")},
                          {498, 499, aviso.arg("Quedan 0 números")},
                          {488, 499, aviso.arg("Quedan 10 números")},
                          {487, 499, ""}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.contador);
        ejecutar("update clases_documentos set ncf_secuencia_final = :f, ncf_secuencia = :s"
                 " where cld_codigo = 'NC' and ncf_codigo = :n",
                 {{"f", k.final},
                  {"s", QString("%1").arg(k.contador, 8, 10, QChar('0'))},
                  {"n", kConsumo}});
        // The marker shows whether the draw writes to the pointer at all. In the silent case the
        // expected value is an empty string, so a draw that left the variable untouched would
        // fail.
        QString advertencia = "<sin llamar>";
        EXPECT_EQ(AsignarNCF(c(), "01", "DV", kConsumo, "FAC", {}, &advertencia),
                  kConsumo + QString("%1").arg(k.contador + 1, 8, 10, QChar('0')));
        EXPECT_EQ(advertencia, k.advertencia);
    }
}

// With the company numbering company-wide, the administrative print mode moves consumer types
// alone to the location's counter: 201 becomes 202 there, while the credit-fiscal type goes from
// 400 to 401 at company level.
TEST_P(NCF, AdministrativeLocationOfACompanyNumberedCompanyWide)
{
    empresa("C", "C");
    impresion(" adm ");
    EXPECT_EQ(asignar("01", "FC", kConsumo), kConsumo + "00000202");
    EXPECT_EQ(asignar("01", "FC", kCredito), kCredito + "00000401");
}

// Refusals and documents without NCF: the result, and no counter moved.
TEST_P(NCF, RefusalsAndDocumentsWithoutNCFLeaveEveryCounter)
{
    empresa("C", "C");
    // The esperado field follows the convention of asignar: empty for a document without NCF, and
    // a text with "!" for a refusal.
    struct Caso {
        const char* nombre;
        QString preparar;  // a statement run first, or empty
        QString loc, tdo, ncf, modulo, cliente;
        QString esperado;
    };
    // The cases also fix the order of the checks. An unknown document type is refused even where
    // the location issues no NCF, and a blank NCF type is accepted when the document type takes
    // none but refused when it does. The last case leaves the location's GM rows in place, so it
    // shows that a company-level draw does not turn to them.
    const Caso casos[] = {
        {"localidad sin NCF",
         "update localidades set loc_ind_ncf = 'N' where loc_codigo = '01'",
         "01",
         "FC",
         kConsumo,
         "FAC",
         {},
         ""},
        {"localidad sin NCF, banco",
         "update localidades set loc_ind_ncf = 'N' where loc_codigo = '01'",
         "01",
         "",
         kConsumo,
         "BCO",
         {},
         ""},
        {"tipo sin NCF",
         "update tipos_documentos set tdo_ind_ncf = 'N' where tdo_codigo = 'FC'",
         "01",
         "FC",
         kConsumo,
         "FAC",
         {},
         ""},
        {"tipo desconocido en localidad sin NCF",
         "update localidades set loc_ind_ncf = 'N' where loc_codigo = '01'",
         "01",
         "ZZ",
         kConsumo,
         "FAC",
         {},
         "!Error buscando Compañía/Localidad."},
        {"localidad desconocida",
         {},
         "99",
         "FC",
         kConsumo,
         "FAC",
         {},
         "!Error buscando Compañía/Localidad."},
        {"tipo NCF desconocido",
         {},
         "01",
         "FC",
         "B9900000001",
         "FAC",
         {},
         "!Comprobante Fiscal no encontrado."},
        {"tipo del cliente desconocido",
         {},
         "01",
         "FC",
         kConsumo,
         "FAC",
         "B9900000001",
         "!Comprobante Fiscal no encontrado."},
        {"tipo en blanco, tipo de documento sin NCF",
         "update tipos_documentos set tdo_ind_ncf = 'N' where tdo_codigo = 'FC'",
         "01",
         "FC",
         "",
         "FAC",
         {},
         ""},
        {"tipo en blanco, tipo de documento con NCF",
         {},
         "01",
         "FC",
         "",
         "FAC",
         {},
         "!Comprobante Fiscal no encontrado."},
        {"clase de banco faltante",
         "delete from clases_documentos where cld_codigo = 'GM'",
         "01",
         "",
         kConsumo,
         "BCO",
         {},
         kSinClase},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        db::Transaction t(c());
        if (!k.preparar.isEmpty()) ejecutar(k.preparar);
        // The snapshot follows the preparing statement, since deleting the GM class changes the
        // list by itself.
        const QStringList antes = contadores();
        EXPECT_EQ(asignar(k.loc, k.tdo, k.ncf, k.modulo, k.cliente), k.esperado);
        EXPECT_EQ(contadores(), antes);
        t.rollback();
    }
}

TEST_P(NCF, CustomerTypeDecidesTheCreditFiscalFlag)
{
    empresa("C", "C");
    // The administrative mode is needed for this test: with it, the credit-fiscal flag alone
    // decides between the company's counter and the location's.
    impresion("ADM");
    // The document's type is a consumer one, the customer's a credit-fiscal one: company counter.
    EXPECT_EQ(asignar("01", "FC", kConsumo, "FAC", kCredito), kConsumo + "00000401");
    // The reverse pair draws from the location. In both cases the NCF keeps the type of the
    // document; the customer's type influences the choice of counter and does not appear in the
    // number.
    EXPECT_EQ(asignar("01", "FC", kCredito, "FAC", kConsumo), kCredito + "00000202");
}

TEST_P(NCF, BankDocumentsUseTheMinorExpenseClass)
{
    // Neither the document type nor the sequence kind plays a part.
    empresa("L", "D");
    // Module BCO goes to class GM even though the company says "D", and "L" still chooses the
    // level: 7201 becomes 7202 at the location, and below 7400 becomes 7401 for the company.
    EXPECT_EQ(asignar("01", "", kConsumo, "BCO"), kConsumo + "00007202");
    empresa("C", "D");
    // A document type that does not exist is accepted here, whereas module FAC refuses one. Bank
    // draws do not look the type up.
    EXPECT_EQ(asignar("01", "NOEXISTE", kConsumo, "BCO"), kConsumo + "00007401");
}

TEST_P(NCF, RollbackGivesTheNumberBack)
{
    empresa("C", "C");
    const QStringList antes = contadores();
    {
        // The transaction is left without a commit, and leaving the block must undo both draws,
        // including the states and the mirrored number in comprobantes_fiscales.
        db::Transaction t(c());
        EXPECT_EQ(asignar("01", "FC", kConsumo), kConsumo + "00000401");
        // Draws from a second counter in the same transaction, so the final comparison covers both
        // class tables and both functions.
        const NCFClase r = SiguienteNCFClase(c(), "FT", kConsumo, NivelContadorNCF::Localidad, "01",
                                             UsoNCF::Ninguno);
        EXPECT_EQ(r.ncf, kConsumo + "00000202");
        // The save fails after drawing: the unit of work rolls back.
    }
    EXPECT_EQ(contadores(), antes);
}

// ---------------------------------------------------------------- class counters

TEST_P(NCF, ClassCounterRangeAndUseCheck)
{
    // The print modes of the two locations decide which stored invoices the use check looks at, so
    // they are set before the loop and outside the transactions that are rolled back.
    impresion("FISCAL");
    impresion("ADM", "02");
    // One case describes the counter before the draw, the level, class and type asked for, the use
    // check, a number that may already be taken, and the outcome.
    struct Caso {
        const char* nombre;
        int contador;
        int final;
        NivelContadorNCF nivel;
        QString clase;
        QString tipo;
        UsoNCF uso;
        // A number already stored: (table, location, sequence), or none.
        const char* tablaUsada;
        QString locUsada;
        int usado;
        int esperado;  // 0: refused
        bool advertencia;
        int contadorDespues;
    };
    using N = NivelContadorNCF;
    // The first cases test the range and the rest the use check. A counter at 99 would give 100;
    // when a document covered by the check already holds 100, the draw passes over it and gives
    // 101. FacturasFiscales ignores the invoice of the administrative location 02, FacturasTodas
    // counts it, DesembolsosCaja looks at cash disbursements, and Ninguno looks at nothing.
    const Caso casos[] = {
        {"90 de 100",
         90,
         100,
         N::Compania,
         "FT",
         kConsumo,
         UsoNCF::Ninguno,
         nullptr,
         {},
         0,
         91,
         true,
         91},
        {"89 de 100",
         89,
         100,
         N::Compania,
         "FT",
         kConsumo,
         UsoNCF::Ninguno,
         nullptr,
         {},
         0,
         90,
         true,
         90},
        {"88 de 100",
         88,
         100,
         N::Compania,
         "FT",
         kConsumo,
         UsoNCF::Ninguno,
         nullptr,
         {},
         0,
         89,
         false,
         89},
        {"100 de 100",
         100,
         100,
         N::Localidad,
         "FT",
         kConsumo,
         UsoNCF::Ninguno,
         nullptr,
         {},
         0,
         0,
         true,
         100},
        {"usado en la misma localidad fiscal", 99, 200, N::Localidad, "FT", kConsumo,
         UsoNCF::FacturasFiscales, "facturas", "01", 100, 101, false, 101},
        {"usado en localidad adm, sin comprobacion", 99, 200, N::Localidad, "FT", kConsumo,
         UsoNCF::Ninguno, "facturas", "02", 100, 100, false, 100},
        {"usado en localidad adm, solo fiscales", 99, 200, N::Compania, "FT", kConsumo,
         UsoNCF::FacturasFiscales, "facturas", "02", 100, 100, false, 100},
        {"credito fiscal usado en otra localidad", 99, 200, N::Compania, "FT", kCredito,
         UsoNCF::FacturasTodas, "facturas", "02", 100, 101, false, 101},
        {"GM usado en un desembolso de otra localidad", 99, 200, N::Localidad, "GM", kConsumo,
         UsoNCF::DesembolsosCaja, "desembolsos_caja", "02", 100, 101, false, 101},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const bool local = k.nivel == N::Localidad;
        const QString tabla = local ? "clases_documentos_localidad" : "clases_documentos";
        // Both class tables share these key columns, and the location table needs the location as
        // well. Without it the update and the checks would touch location 02's row too.
        const QString donde = " where cia_codigo = '01' and cld_codigo = :cld and ncf_codigo = :n" +
                              QString(local ? " and loc_codigo = '01'" : "");
        // Holds just the names that the condition uses, so it also serves the later selects; the
        // update adds its two new values to a copy.
        const QVariantHash clave{{"cld", k.clase}, {"n", k.tipo}};
        QVariantHash fijar = clave;
        fijar["s"] = QString("%1").arg(k.contador, 8, 10, QChar('0'));
        fijar["f"] = k.final;
        // Runs before the transaction opens, so this starting number survives the rollback and the
        // last assertion of the loop can compare against it.
        ejecutar("update " + tabla + " set ncf_secuencia = :s, ncf_secuencia_final = :f" + donde,
                 fijar);

        db::Transaction t(c());
        if (k.tablaUsada) {
            // The taken number is written in the same form as a drawn one, type plus eight padded
            // digits, because the use check has to recognise it as the candidate.
            const QString ncf = k.tipo + QString("%1").arg(k.usado, 8, 10, QChar('0'));
            if (QString(k.tablaUsada) == "facturas") {
                factura(k.locUsada, 1, ncf);
            } else {
                prueba::insertarFila(c(), "desembolsos_caja",
                                     {{"cia_codigo", "01"},
                                      {"loc_codigo", k.locUsada},
                                      {"caj_codigo", "01"},
                                      {"tdo_codigo", "RI"},
                                      {"dec_codigo", 1},
                                      {"dec_ncf", ncf}});
            }
        }
        const NCFClase r = SiguienteNCFClase(c(), k.clase, k.tipo, k.nivel, "01", k.uso);
        if (k.esperado == 0) {
            EXPECT_TRUE(r.agotado);
            EXPECT_TRUE(r.ncf.isEmpty());
            EXPECT_EQ(r.rechazo(), "STOP!!! Secuencia de NCF AGOTADA.");
            EXPECT_TRUE(r.advertencia().isEmpty());
        } else {
            EXPECT_FALSE(r.agotado);
            EXPECT_EQ(r.ncf, k.tipo + QString("%1").arg(k.esperado, 8, 10, QChar('0')));
            EXPECT_EQ(r.porAgotar, k.advertencia);
            EXPECT_TRUE(r.rechazo().isEmpty());
            // The remainder is counted from the number given, not from the old counter. When 100
            // is skipped and 101 goes out of 200, there are 99 left and not 100.
            const qint64 quedan = k.final - k.esperado;
            EXPECT_EQ(r.quedan, quedan);
            EXPECT_EQ(r.advertencia(),
                      k.advertencia ? "Advertencia de NCF!!! Quedan " + QString::number(quedan) +
                                          " números de NCF " + k.tipo +
                                          ". Comuníquese al DPTO de contabilidad para resolver "
                                          "esta situación."
                                    : QString());
        }
        // After a skip the counter stands at the number really given, so the next draw goes on
        // from 101 and does not test the taken number again.
        EXPECT_EQ(valor("select ncf_secuencia from " + tabla + donde, clave).toInt(),
                  k.contadorDespues);
        // A draw marks the counter started and its type in use, so neither can be retyped or
        // deleted any more; a refused one writes nothing. The type's own number stays.
        const QString estado = local ? "cdl_estado" : "cld_estado";
        EXPECT_EQ(valor("select " + estado + " from " + tabla + donde, clave),
                  k.esperado == 0 ? "A" : "I");
        // State and number are joined, so a result of just "I" proves that the type's own number
        // is still blank. This is where SiguienteNCFClase differs from AsignarNCF, which copies
        // the number there.
        EXPECT_EQ(valor("select ncf_estado || coalesce(ncf_secuencia, '') from comprobantes_fiscales"
                        " where ncf_codigo = :n",
                        {{"n", k.tipo}}),
                  QString(k.esperado == 0 ? "A" : "I"));
        t.rollback();
        // Checks that the draw took part in the caller's transaction: once it is rolled back the
        // counter shows the starting number again.
        EXPECT_EQ(valor("select ncf_secuencia from " + tabla + donde, clave).toInt(), k.contador);
    }
}

// A counter that does not exist is said to be missing, by its class, NCF type and level, and
// where to make it; a spent one keeps the authority's word.
TEST_P(NCF, AMissingClassCounterIsNamedNotSpent)
{
    // No counter has this type, so the lookup finds no row. The missing counter is reported in the
    // result and not thrown, unlike the refusals of AsignarNCF.
    const NCFClase compania = SiguienteNCFClase(c(), "FT", "B0999999999",
                                                NivelContadorNCF::Compania, "01", UsoNCF::Ninguno);
    EXPECT_TRUE(compania.agotado);
    EXPECT_TRUE(compania.faltante);
    EXPECT_EQ(compania.rechazo(),
              "No hay secuencia de NCF B0999999999 para la clase FT de la compañía. Regístrela "
              "en \"Clases de Documentos\" (\"NCF:Secuencia\" y \"Secuencia Final\").");
    const NCFClase localidad = SiguienteNCFClase(c(), "FT", "B0999999999",
                                                 NivelContadorNCF::Localidad, "01", UsoNCF::Ninguno);
    // The beginning of the text is enough here, because the company case above already compares
    // the whole message; the part that changes is the naming of the location.
    EXPECT_TRUE(localidad.rechazo().startsWith(
        "No hay secuencia de NCF B0999999999 para la clase FT en la localidad 01."));

    // This row is not one of those inserted by SetUp, which use the eleven-character types; it
    // belongs to the data the base fixture starts with. Counter and final number are both 7, so
    // the range is spent.
    ejecutar("update clases_documentos set ncf_secuencia_final = 7, ncf_secuencia = '00000007'"
             " where cld_codigo = 'FT' and ncf_codigo = 'B02'");
    const NCFClase agotado =
        SiguienteNCFClase(c(), "FT", "B02", NivelContadorNCF::Compania, "01", UsoNCF::Ninguno);
    EXPECT_TRUE(agotado.agotado);
    // A row that exists but is used up must not be reported as missing, or the user would be told
    // to register a counter that is already there.
    EXPECT_FALSE(agotado.faltante);
    EXPECT_EQ(agotado.rechazo(), "STOP!!! Secuencia de NCF AGOTADA.");
}

// Workstations drawing from one counter at once, each on its own connection and in its own
// save: every number goes out once and none is skipped, through both draws.
TEST_P(NCF, ConcurrentDrawsNeverShareOrSkipANumber)
{
    // With this mode AsignarNCF draws from the company's class counter, while the second draw in
    // each thread uses the location's. The two counters are both put at zero, so both lists can be
    // checked against the same sequence.
    empresa("C", "C");
    ejecutar(
        "update clases_documentos set ncf_secuencia = '00000000'"
        " where cld_codigo = 'FT' and ncf_codigo = :n",
        {{"n", kConsumo}});
    ejecutar(
        "update clases_documentos_localidad set ncf_secuencia = '00000000',"
        " ncf_secuencia_final = 100000 where cld_codigo = 'FT' and ncf_codigo = :n"
        " and loc_codigo = '01'",
        {{"n", kConsumo}});
    constexpr int kEstaciones = 4;
    constexpr int kDocumentos = 20;
    // Copied out before the threads start, so that each one can open a connection of its own
    // without using the fixture's.
    const db::ConnectionParams params = c().params();
    // Guards the lists, which all threads append to. It plays no part in the draws, so it does not
    // hide a fault in how they are serialised.
    std::mutex m;
    QStringList asignados, clases, errores;
    std::vector<std::thread> hilos;
    for (int i = 0; i < kEstaciones; ++i) {
        hilos.emplace_back([&, i] {
            try {
                // The thread number makes the connection name unique, and the connection is
                // created, used and destroyed inside the same thread.
                db::Connection cx(QString("estacion_ncf_%1").arg(i));
                cx.open(params);
                for (int n = 0; n < kDocumentos; ++n) {
                    // Both draws and the insert form one save. The transaction ends with each
                    // document, so other threads can draw between two documents of the same
                    // station.
                    db::Transaction t(cx);
                    const QString a = AsignarNCF(cx, "01", "FC", kConsumo, "FAC", {});
                    const NCFClase k =
                        SiguienteNCFClase(cx, "FT", kConsumo, NivelContadorNCF::Localidad, "01",
                                          UsoNCF::FacturasFiscales);
                    db::Query q(cx);
                    q.sql("insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo,")
                        .sql("  fac_ncf) values ('01', '01', 'FC', :n, :ncf)")
                        .bind("n", i * 1000 + n)
                        .bind("ncf", k.ncf)
                        .exec();
                    t.commit();
                    // The numbers are recorded after the commit, so the lists hold just those that
                    // were really issued. The lock lasts to the end of this pass and is not held
                    // during the next draw.
                    std::lock_guard<std::mutex> l(m);
                    asignados << a;
                    clases << k.ncf;
                }
            } catch (const db::Error& e) {
                std::lock_guard<std::mutex> l(m);
                // Errors are collected and asserted after the join, on the main thread, with their
                // texts put together in one message.
                errores << e.text();
            }
        });
    }
    for (auto& h : hilos) h.join();
    // Stops here on a failed thread, since its missing numbers would otherwise look like gaps in
    // the sequence.
    ASSERT_TRUE(errores.isEmpty()) << errores.join("; ").toStdString();
    const int total = kEstaciones * kDocumentos;
    for (QStringList* lista : {&asignados, &clases}) {
        // Threads finish in an arbitrary order, so the numbers are sorted first. Sorting as text
        // is enough because they share one type and have zero-padded digits.
        lista->sort();
        ASSERT_EQ(lista->size(), total);
        // Four stations with twenty documents each must give exactly 00000001 to 00000080.
        // Comparing position by position catches a duplicate and a gap alike.
        for (int k = 0; k < total; ++k)
            ASSERT_EQ(lista->at(k), kConsumo + QString("%1").arg(k + 1, 8, 10, QChar('0')));
    }
}

}  // namespace

namespace {

// A database as the program makes it on its first start.
class BaseNuevaNCF : public prueba::BaseDatos {};
QUIMBO_EN_MOTORES(BaseNuevaNCF);

TEST_P(BaseNuevaNCF, LocationOneSellsAndBuysWithFiscalReceipts)
{
    gs_cia_codigo = "01";
    EXPECT_EQ(contar("localidades", "loc_codigo = '01' and loc_ind_ncf = 'S'"), 1);
    struct Caso {
        const char* tdo;
        const char* ncf;  // blank: the type issues none
    };
    // Expects a blank type to go with the flag N, and a named one with S. A type left on a
    // document that issues none, or the flag without its type, would fail.
    for (const Caso& k : {Caso{"FC", "B02"}, Caso{"FR", "B02"}, Caso{"DV", "B04"},
                          Caso{"CO", "B11"}, Caso{"EN", ""}, Caso{"OC", ""}, Caso{"RI", ""}}) {
        const QString ncf = QString::fromLatin1(k.ncf);
        EXPECT_EQ(contar("tipos_documentos",
                         "tdo_codigo = '" + QString(k.tdo) + "' and tdo_ind_ncf = '" +
                             (ncf.isEmpty() ? "N" : "S") + "' and coalesce(ncf_codigo, '') = '" +
                             ncf + "'"),
                  1)
            << k.tdo;
        if (!ncf.isEmpty()) {
            EXPECT_EQ(contar("comprobantes_fiscales", "ncf_codigo = '" + ncf + "'"), 1) << k.ncf;
        }
    }
    // A sale draws from the location's counters, an informal supplier's purchase and the credit
    // note of a sale's return from the company's: each its own first number.
    db::Transaction t(c());
    // The two sale types have separate counters at the location, so drawing B02 does not move B01
    // and both give 1 as their first number.
    EXPECT_EQ(SiguienteNCFClase(c(), "FT", "B02", NivelContadorNCF::Localidad, "01", UsoNCF::Ninguno)
                  .ncf,
              "B0200000001");
    EXPECT_EQ(SiguienteNCFClase(c(), "FT", "B01", NivelContadorNCF::Localidad, "01", UsoNCF::Ninguno)
                  .ncf,
              "B0100000001");
    // The module is empty on purpose: the document type CO is enough to lead to its counter. The
    // second draw gives 2, which shows that the starting range has room and that the first draw
    // was stored.
    EXPECT_EQ(AsignarNCF(c(), "01", "CO", "B11", {}, {}), "B1100000001");
    EXPECT_EQ(AsignarNCF(c(), "01", "CO", "B11", {}, {}), "B1100000002");
    EXPECT_EQ(AsignarNCF(c(), "01", "DV", "B04", "FAC", {}), "B0400000001");
}

// Whichever way the company draws its NCF ("Comprobantes Fiscales por" company or location,
// counters by class or by document type) and however the location prints, every starting type
// that issues NCF finds its counter; each class is on "Clases de Documentos", where its location
// counters are reached; and the selling types do what a shop expects of them.
TEST_P(BaseNuevaNCF, EveryStartingTypeFindsItsCounterWhicheverWayTheCompanyNumbers)
{
    gs_cia_codigo = "01";
    struct Tipo {
        const char* tdo;
        const char* ncf;
        const char* clase;
    };
    // Ties each document type to its NCF type and to the class whose counter it uses when the
    // company numbers by class. Several document types share a class, so FC, FR and TK expect the
    // same row.
    const Tipo tipos[] = {{"FC", "B02", "FT"}, {"FR", "B02", "FT"}, {"TK", "B02", "FT"},
                          {"DVE", "B04", "NC"}, {"DV", "B04", "NC"}, {"NCR", "B04", "NC"},
                          {"CO", "B11", "CO"}};
    for (const Tipo& t : tipos) {
        EXPECT_EQ(contar("clases_documentos", QString("cld_codigo = '%1' and ncf_codigo = '%2'")
                                                  .arg(t.clase, t.ncf)),
                  1)
            << t.tdo;
        // The same type also needs a counter of its own at location 01, which is used when the
        // company numbers by document type at location level.
        EXPECT_EQ(contar("secuencia_documentos_loc",
                         QString("tdo_codigo = '%1' and loc_codigo = '01' and ncf_codigo = '%2'")
                             .arg(t.tdo, t.ncf)),
                  1)
            << t.tdo;
    }
    // Twelve combinations of level, counter kind and print mode, so that each path of the decision
    // is walked with the starting data.
    for (const char* cialoc : {"C", "L"})
        for (const char* secuencia : {"C", "D"})
            for (const char* impresion : {"NOFISCAL", "FISCAL", "ADM"}) {
                // The modes are written before the transaction and stay after its rollback. This
                // does no harm because each pass sets all three again.
                ejecutar("update companias set cia_ncf_cialoc = :l, cia_ncf_tiposecuencia = :s",
                         {{"l", cialoc}, {"s", secuencia}});
                ejecutar("update localidades set loc_tipo_impresion = :i", {{"i", impresion}});
                const QString caso = QString("%1/%2/%3").arg(cialoc, secuencia, impresion);
                // Keeps the draws of one combination from using up numbers in the next.
                db::Transaction tr(c());
                for (const Tipo& t : tipos) {
                    QString ncf;
                    // After a refusal the variable stays empty, so the prefix check below fails as
                    // well and reports the same combination and type.
                    EXPECT_NO_THROW(ncf = AsignarNCF(c(), "01", t.tdo, t.ncf, "FAC", {}))
                        << caso.toStdString() << " " << t.tdo;
                    EXPECT_TRUE(ncf.startsWith(t.ncf)) << caso.toStdString() << " " << t.tdo;
                }
                // Sales draw from the class "FT" at either level, as the sale's print decides.
                for (const auto nivel : {NivelContadorNCF::Compania, NivelContadorNCF::Localidad})
                    for (const char* ncf : {"B01", "B02"}) {
                        // Asks for each level directly, whatever the modes say, and includes B01,
                        // which none of the document types above carries but a customer may call
                        // for.
                        const NCFClase n =
                            SiguienteNCFClase(c(), "FT", ncf, nivel, "01", UsoNCF::Ninguno);
                        EXPECT_FALSE(n.agotado) << caso.toStdString() << " " << ncf;
                    }
                tr.rollback();
            }

    // Cash sales, returns and receipts enter the desk's count; the credit invoice is financed
    // with promissory notes; the returns print before they are posted and post on print.
    struct Marcas {
        const char* tdo;
        const char* tipo;
        const char* cxc;
        const char* caja;
        const char* pagares;
    };
    // The columns are the document kind and the flags for receivables, cash count and promissory
    // notes. FR reads S, N, S: it enters receivables, stays out of the cash count and is financed
    // with notes, while FC is N, S, N.
    for (const Marcas& m : {Marcas{"FC", "FT", "N", "S", "N"}, Marcas{"TK", "FT", "N", "S", "N"},
                            Marcas{"FR", "FT", "S", "N", "S"}, Marcas{"DVE", "DV", "N", "S", "N"},
                            Marcas{"DV", "DV", "S", "N", "N"}, Marcas{"RI", "RI", "S", "S", "N"},
                            Marcas{"COT", "CV", "N", "N", "N"}, Marcas{"PED", "PE", "N", "N", "N"}}) {
        EXPECT_EQ(contar("tipos_documentos",
                         QString("tdo_codigo = '%1' and tdo_tipo = '%2' and tdo_afecta_cxc = '%3'"
                                 " and tdo_ind_cuadre_caja = '%4' and tdo_afecta_pagares = '%5'")
                             .arg(m.tdo, m.tipo, m.cxc, m.caja, m.pagares)),
                  1)
            << m.tdo;
        EXPECT_EQ(contar("secuencia_documentos_loc",
                         QString("tdo_codigo = '%1' and loc_codigo = '01'").arg(m.tdo)),
                  1)
            << m.tdo;
    }
    // The two are DVE and DV, the types of kind DV in the table above. The count would also fail
    // if another return type were added with the same flags.
    EXPECT_EQ(contar("tipos_documentos", "tdo_tipo = 'DV' and tdo_autorizar = 'S'"
                                         " and tdo_autorizar_imprimir = 'N'"),
              2);
    // The cash payment form the desk counts as cash, printed as cash on a fiscal receipt.
    EXPECT_EQ(contar("formas_pago", "fpa_codigo = 'EF' and fpa_tipo_impresion_fiscal = '1'"), 1);
}

class ClaveClases : public prueba::BaseDatos {
  protected:
    // Set in the constructor so that it is in place before SetUp runs. The test then builds its
    // old tables itself with reemplazarBase and calls crearDatos when it is ready.
    ClaveClases() { esquemaDesdeCero = true; }
};
QUIMBO_EN_MOTORES(ClaveClases);

// A database made when the company counters were keyed on the class alone: on start the table
// takes the type into its key, keeps every row and column, and then holds a second "FT" counter
// of another type.
TEST_P(ClaveClases, OlderKeyIsUpgradedKeepingTheRows)
{
    // The old table has its key on company and class, lacks the final number of the range, and has
    // an additional column, cld_nota, whose content must survive. The GM row has a null NCF type,
    // a case the upgrade has to handle because the type becomes part of the key.
    reemplazarBase({
        "create table companias (cia_codigo varchar(4) not null primary key, "
        "cia_descripcion varchar(60), mon_codigo varchar(4))",
        "insert into companias values ('01', 'VIEJA', 'RD$')",
        "create table clases_documentos (cia_codigo varchar(4) not null, "
        "cld_codigo varchar(4) not null, cld_descripcion varchar(60), ncf_codigo varchar(11), "
        "ncf_secuencia varchar(8), cld_estado varchar(1), cld_nota varchar(20), "
        "primary key (cia_codigo, cld_codigo))",
        "insert into clases_documentos values ('01', 'FT', 'FACTURAS', 'B0100000001', "
        "'00000041', 'I', 'NOTA'), ('01', 'GM', 'GASTOS', null, '00000007', 'A', null)",
    });
    crearDatos();
    // The upgrade must go through without telling the user anything; the last message is printed
    // if it does not.
    EXPECT_TRUE((*mensajes)->log().empty()) << (*mensajes)->last().toStdString();

    db::Query q(c());
    q.sql("select cld_codigo, cld_descripcion, ncf_codigo, ncf_secuencia, cld_estado, cld_nota")
        .sql("  from clases_documentos order by cld_codigo")
        .open();
    QStringList filas;
    for (const db::Row& r : q.rows())
        filas << QStringList{r.str("cld_codigo"),    r.str("cld_descripcion"), r.str("ncf_codigo"),
                             r.str("ncf_secuencia"), r.str("cld_estado"),      r.str("cld_nota")}
                     .join("|");
    // The FT row keeps its number 41 and its state I, so a counter already in use does not start
    // over. GM had no type and no note, and both are expected to read as empty text.
    EXPECT_EQ(filas,
              QStringList({"FT|FACTURAS|B0100000001|00000041|I|NOTA", "GM|GASTOS||00000007|A|"}));

    // This insert proves two things at once: the key now allows a second FT row with another type,
    // and the column for the final number has been added.
    ejecutar(
        "insert into clases_documentos (cia_codigo, cld_codigo, ncf_codigo, ncf_secuencia,"
        " ncf_secuencia_final) values ('01', 'FT', 'B0200000001', '00000000', 500)");
    EXPECT_EQ(contar("clases_documentos", "cld_codigo = 'FT'"), 2);
    // The same class and type again must be rejected, which shows that the new key is enforced and
    // that the old one was not simply dropped.
    EXPECT_THROW(ejecutar("insert into clases_documentos (cia_codigo, cld_codigo, ncf_codigo)"
                          " values ('01', 'FT', 'B0200000001')"),
                 db::Error);

    // A later start finds the key in place and changes nothing.
    crearDatos();
    // Two FT rows and one GM row: the second run neither repeats the upgrade on the rows nor adds
    // starting classes to them.
    EXPECT_EQ(contar("clases_documentos"), 3);
}

}  // namespace
