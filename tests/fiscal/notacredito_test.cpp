/*
 * Prints credit notes for saved returns through the Epson, DASCOM and STAR paths and checks what
 * reached the printer and what was recorded. Each test saves an invoice with its return, loads it,
 * takes the window's defaults and hands both to one of the print functions. The three families
 * drive the same kind of simulated printer, which keeps a transcript, a journal and totals to
 * compare. The database carries state from one note to the next: nif_factura marks a note as
 * printed, and ultimo_nif holds the number the printer must move away from.
 */
#include <gtest/gtest.h>

#include "fiscal/notacredito.h"
#include "fiscal/recibos.h"
#include "platform/db/query.h"
#include "platform/devices/fiscal/dascom.h"
#include "platform/devices/fiscal/epson.h"
#include "platform/devices/fiscal/simulada.h"
#include "platform/devices/fiscal/vmax.h"
#include "support/datos.h"
#include "support/factura_prueba.h"
#include "support/fixture.h"
#include "support/golden.h"

namespace {

using devices::fiscal::BibliotecaDascomSimulada;
using devices::fiscal::EpsonSimulada;
using devices::fiscal::FallasSimuladas;
using devices::fiscal::ImpresoraSimulada;
using devices::fiscal::VmaxSimulada;

// The defaults agree with each other: 2 units at 100 are 200, 18 percent tax adds 36, and the net
// is 236. A test that changes one figure has to change the others too.
struct LineaDev {
    QString art = "A1";
    double cantidad = 2;
    double precio = 100;  // without tax
    // For the whole line with tax, not for one unit.
    double neto = 236;
    double tasa = 18;
};

// A saved return of the invoice fac (made with it), as the returns window saves it.
struct Devolucion {
    qint64 dev = 1;
    qint64 fac = 1;
    QString facturaNcfTipo = "00000000B01";
    QString facturaNcf = "00000000B0100000005";
    QString ncf = "00000000B0400000001";
    QString fpa = "EF";
    std::optional<prueba::ContadoFactura> contado;
    // One default line, so devolucion({}) already gives a complete return with a net of 236.
    QList<LineaDev> lineas{LineaDev{}};
};

// Rows stay in place for the whole test body, since nothing here rolls back between notes. A test
// that prints the same return again, or on a new printer, must clear nif_factura or ultimo_nif
// itself.
class NotasCredito : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        prueba::simboloMoneda(c(), "RD", "RD$");
        ctx = {"01", "01", "CAJERO1", 18, true};
    }

    void devolucion(const Devolucion& d)
    {
        // The invoice is 2 units at 118 with tax, 236 in all, whatever d.lineas holds. It matches
        // the default return line, which states the same sale as 100 without tax.
        prueba::factura(c(), {.fac = d.fac,
                              .ncfTipo = d.facturaNcfTipo,
                              .ncf = d.facturaNcf,
                              .lineas = {{.cantidad = 2, .precio = 118}},
                              .pagos = {{.monto = 236}},
                              .contado = d.contado});
        // The return's type, its NCF type and its equivalences, made again when a case removed
        // them.
        siFalta("tipos_documentos", "tdo_codigo = 'DV'",
                {{"cia_codigo", "01"}, {"tdo_codigo", "DV"}, {"tdo_descripcion", "DEVOLUCION"},
                 {"tdo_tipo", "DV"}, {"tdo_ind_ncf", "S"}, {"tdo_ind_encabezados", "N"},
                 {"tdo_estado", "A"}});
        // siFalta leaves an existing row as it is, so the flag is set here for a DV type that was
        // already there.
        ejecutar("update tipos_documentos set tdo_ind_ncf = 'S' where tdo_codigo = 'DV'");
        siFalta("comprobantes_fiscales", "ncf_codigo = '00000000B04'",
                {{"cia_codigo", "01"}, {"ncf_codigo", "00000000B04"},
                 {"ncf_descripcion", "NOTA DE CREDITO"}, {"ncf_estado", "A"}});
        // The reference decides the codes: one row per type of the returned invoice.
        for (auto [ref, chr1, chr2] :
             {std::tuple{"00000000B01", 67, 68}, std::tuple{"00000000B02", 69, 70}})
            siFalta("equivalencia_impresion_fiscal",
                    QString("ncf_codigo = '00000000B04' and ncf_codigo_referencia = '%1'").arg(ref),
                    {{"cia_codigo", "01"}, {"ncf_codigo", "00000000B04"}, {"cantidad_copia", 0},
                     {"ncf_codigo_referencia", ref}, {"chr1", chr1}, {"chr2", chr2}});
        double neto = 0;
        int item = 0;
        // The tax of a line is its net less price by quantity: 236 - 200 = 36. Items are numbered
        // from 1.
        for (const LineaDev& l : d.lineas) {
            neto += l.neto;
            prueba::insertarFila(
                c(), "devoluciones_ventas_detalle",
                {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "DV"},
                 {"dev_codigo", d.dev}, {"dde_item", ++item}, {"art_codigo", l.art},
                 {"unm_codigo", "UND"}, {"dde_cantidad", l.cantidad}, {"dde_precio", l.precio},
                 {"dde_bruto", l.precio * l.cantidad}, {"dde_descuento", 0},
                 {"dde_impuesto", l.neto - l.precio * l.cantidad},
                 {"dde_porciento_itbis", l.tasa}, {"dde_neto", l.neto}, {"dde_estado", "A"}});
        }
        // The header is worked back from the sum of the line nets: 236 / 1.18 = 200 gross and 36
        // tax. The rate is fixed here, so lines with a tasa other than 18 would not agree with
        // their header.
        prueba::insertarFila(
            c(), "devoluciones_ventas",
            {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "DV"},
             {"dev_codigo", d.dev}, {"tdo_codigo_referencia", "FQ"},
             {"fac_codigo_referencia", d.fac}, {"dev_fecha", QDate(2026, 3, 9)},
             {"clt_codigo", "C1"}, {"ven_codigo", "V1"}, {"cpa_codigo", "CO"},
             {"caj_codigo", "C1"}, {"dev_bruto", neto / 1.18}, {"dev_descuento", 0},
             {"dev_impuesto", neto - neto / 1.18}, {"dev_neto", neto}, {"dev_estado", "A"},
             {"ncf_codigo", "00000000B04"}, {"dev_ncf", d.ncf}, {"fpa_codigo", d.fpa}});
    }

    // Lets devolucion() run several times in one test without duplicating the shared rows, and
    // restores those a fault case deleted. The table and the condition go into the SQL as plain
    // text, so pass only literals written in the tests.
    void siFalta(const QString& tabla, const QString& donde, const QVariantHash& fila)
    {
        db::Query q(c());
        q.sql("select count(*) as n from " + tabla + " where " + donde).open();
        if (q.integer("n") == 0) prueba::insertarFila(c(), tabla, fila);
    }

    // A return that is not found fails the test but still yields an empty value, because the
    // ASSERT macros can't be used in a function that returns something.
    DevolucionImpresion leer(qint64 dev)
    {
        auto d = LeerDevolucionImpresion(c(), "01", "01", "DV", dev);
        EXPECT_TRUE(d.has_value());
        return d.value_or(DevolucionImpresion{});
    }

    // Each id gets a folder of its own, so printers with different ids keep their files apart. The
    // fixed clock keeps the printed date and time the same from run to run.
    std::shared_ptr<ImpresoraSimulada> impresora(const QString& id)
    {
        auto imp = std::make_shared<ImpresoraSimulada>(ruta() + "files/sim/" + id + "/");
        imp->relojFijo = QDateTime(QDate(2026, 3, 9), QTime(10, 0));
        return imp;
    }
    // The State lines are dropped because their number depends on how often the printer is polled,
    // not on what is printed. The journal follows the transcript after a separator, so one golden
    // file covers both.
    static QStringList salida(const ImpresoraSimulada& imp)
    {
        QStringList l;
        for (const QString& t : imp.transcripcion())
            if (!t.startsWith("State = ")) l << t;
        return l << "--- diario" << imp.diario();
    }
    static QStringList golden(const QString& nombre, const QStringList& actual)
    {
        return prueba::golden(QStringLiteral(QUIMBO_DATOS_PRUEBA), nombre, actual);
    }
    // The number stands in brackets so that a blank one, or spaces around it, shows in the
    // comparison.
    QStringList nifs()
    {
        db::Query q(c());
        q.sql("select tdo_codigo, fac_codigo, ncf, nif from nif_factura order by fac_codigo")
            .open();
        QStringList r;
        for (const db::Row& x : q.rows())
            r << QStringList{x.str("tdo_codigo"), x.str("fac_codigo"), x.str("ncf"),
                             "[" + x.str("nif") + "]"}
                     .join('|');
        return r;
    }
    ui::RecordingMessages& m() { return **mensajes; }

    ContextoImpresion ctx;
};
QUIMBO_EN_MOTORES(NotasCredito);

// Forty characters with the spaces counted.
const QString kNombre40 = QStringLiteral("UN NOMBRE DE CLIENTE CON CUARENTA LETRAS");

// The return as the notes read it: the return's own figures, the returned invoice's NCF and
// walk-in buyer, and the window's defaults.
TEST_P(NotasCredito, LoaderReadsTheReturnAndItsInvoice)
{
    devolucion({.contado = prueba::ContadoFactura{.nombres = "COMPRADOR", .cedula = "001"}});
    const DevolucionImpresion d = leer(1);
    // Two fields with the same name: d.f.fac_ncf is the note's own NCF, while d.fac_ncf is that of
    // the returned invoice.
    EXPECT_EQ(d.f.fac_ncf, "00000000B0400000001");
    EXPECT_EQ(d.fac_ncf, "00000000B0100000005");
    EXPECT_EQ(d.f.ncf_descripcion.value_or("-"), "NOTA DE CREDITO");
    ASSERT_TRUE(d.f.contado);
    EXPECT_EQ(d.f.contado->clt_cedula, "001");
    // The return holds only a payment code and its net; the loader turns them into a single
    // payment, here EF for 236.
    ASSERT_EQ(d.f.pagos.size(), 1);
    EXPECT_EQ(d.f.pagos.first().fpa_descripcion, "EFECTIVO");
    EXPECT_DOUBLE_EQ(d.f.pagos.first().fpa_monto, 236);
    const VentanaDevolucion v = VentanaDeDevolucion(d);
    EXPECT_EQ(v.copias, "0");
    // Not the return's own date, which devolucion() sets to 9 March 2026.
    EXPECT_EQ(v.fac_fecha, "07/03/2026");
    EXPECT_EQ(v.fac_codigo_referencia, "1");
    EXPECT_FALSE(LeerDevolucionImpresion(c(), "01", "01", "DV", 99).has_value());
}

// One golden transcript and journal per family and case, recorded under the return.
TEST_P(NotasCredito, NotesMatchTheirGoldenFiles)
{
    struct Caso {
        const char* nombre;
        Devolucion devolucion;
        QString cliente;
        QString copias;
    };
    const Caso casos[] = {
        {"credito_fiscal", {.dev = 1, .fac = 1}, kNombre40, "9"},
        {"consumidor",
         {.dev = 2,
          .fac = 2,
          .facturaNcfTipo = "00000000B02",
          .facturaNcf = "00000000B0200000007",
          .ncf = "00000000B0400000002",
          .contado = prueba::ContadoFactura{.nombres = "COMPRADOR", .cedula = "001-0000001-1",
                                            .direccion = "CALLE 2", .telefono = "809"}},
         "CLIENTE DE PRUEBA",
         ""},
    };
    for (const Caso& k : casos) devolucion(k.devolucion);
    for (const char* familia : {"epson", "dascom", "star"}) {
        // The same two returns are printed by each family. A row left by the previous family would
        // make them count as already printed.
        ejecutar("delete from nif_factura");
        for (const Caso& k : casos) {
            // Each note on a new printer of its own.
            ejecutar("delete from ultimo_nif");
            const QString archivo = QString("%1_nc_%2.txt").arg(familia, k.nombre);
            SCOPED_TRACE(archivo.toStdString());
            const DevolucionImpresion d = leer(k.devolucion.dev);
            // Built anew for each note, because the print functions write back into it, as the
            // check on copias shows.
            VentanaDevolucion v = VentanaDeDevolucion(d);
            v.cliente = k.cliente;
            v.copias = k.copias;
            auto imp = impresora(archivo);
            bool ok = false;
            // The Epson port and the DASCOM library are opened here, before the note; the STAR
            // call needs no such step.
            if (QString(familia) == "epson") {
                EpsonSimulada h(*imp);
                h.OpenPort();
                ok = NotaCreditoEpson(c(), h, 300, "IMP1", d, v, ctx);
            } else if (QString(familia) == "dascom") {
                auto b = BibliotecaDascomSimulada(imp);
                ASSERT_TRUE(b->OpenFpctrl("COM1"));
                ok = NotaCreditoDascom(c(), b.get(), "IMP1", d, v, ctx);
            } else {
                VmaxSimulada vm(imp);
                ok = NotaCreditoStar(c(), vm, "IMP1", d, v, ctx);
            }
            EXPECT_TRUE(ok);
            // Epson and DASCOM put 9 and blank back as "0"; STAR only the blank.
            const bool star = QString(familia) == "star";
            EXPECT_EQ(v.copias, star && k.copias == "9" ? "9" : "0");
            EXPECT_EQ(salida(*imp), golden(archivo, salida(*imp)));
        }
        // Both notes end in 00000001 because each had a printer of its own that started counting
        // afresh.
        EXPECT_EQ(nifs(), (QStringList{"DV|1|00000000B0400000001|[00000001]",
                                       "DV|2|00000000B0400000002|[00000001]"}));
    }
    EXPECT_TRUE(m().texts().isEmpty()) << m().texts().join('\n').toStdString();
}

// A return of 2 units with a net of 236.00 is credited at 118.00 a unit on every family, so
// each note totals the return's net.
TEST_P(NotasCredito, EveryFamilyCreditsTheReturnsNet)
{
    devolucion({});
    const DevolucionImpresion d = leer(1);
    ASSERT_NEAR(d.f.fac_neto, 236, 0.001);
    // The amounts travel without a decimal point: 236 / 2 = 118.00 goes out as 11800. The DASCOM
    // and STAR texts also carry the 2 units as 200, and STAR the 18 percent as 1800. The price
    // without tax would show as 10000 and match none of them.
    const struct {
        const char* familia;
        const char* precio;  // how the unit price reaches the printer
    } casos[] = {
        {"epson", "AddDataField(\"11800\")"},
        {"dascom", "SendCmd(\"\"000001180000000200|A1|UND|ARTICULO\")"},
        {"star",
         "ItemCF(0,\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"ARTICULO\",200,11800,1800)"}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.familia);
        ejecutar("delete from nif_factura");
        // Each family prints on a new printer that answers 00000001 again. With the number of the
        // previous family still stored for IMP1, the answer would look unmoved and the note would
        // not be confirmed.
        ejecutar("delete from ultimo_nif");
        VentanaDevolucion v = VentanaDeDevolucion(d);
        auto imp = impresora(QString("neto_") + k.familia);
        if (QString(k.familia) == "epson") {
            EpsonSimulada h(*imp);
            h.OpenPort();
            EXPECT_TRUE(NotaCreditoEpson(c(), h, 300, "IMP1", d, v, ctx));
        } else if (QString(k.familia) == "dascom") {
            auto b = BibliotecaDascomSimulada(imp);
            ASSERT_TRUE(b->OpenFpctrl("COM1"));
            EXPECT_TRUE(NotaCreditoDascom(c(), b.get(), "IMP1", d, v, ctx));
        } else {
            VmaxSimulada vm(imp);
            EXPECT_TRUE(NotaCreditoStar(c(), vm, "IMP1", d, v, ctx));
        }
        // Exactly one match: the line is sent once, and no second command repeats its price.
        EXPECT_EQ(imp->transcripcion().filter(k.precio).size(), 1)
            << imp->transcripcion().join('\n').toStdString();
        EXPECT_TRUE(imp->diario().contains("TOTAL 236.00"))
            << imp->diario().join('\n').toStdString();
        // The totals are kept in cents, so 23600 is 236.00.
        EXPECT_EQ(imp->totales().value("notas_credito"), 23600);
    }
}

// A recorded note: STAR prints its non-fiscal copy, Epson and DASCOM refuse; neither prints
// the NCF a second time.
TEST_P(NotasCredito, ARecordedNoteIsNeverPrintedFiscallyAgain)
{
    devolucion({});
    const DevolucionImpresion d = leer(1);
    VentanaDevolucion v = VentanaDeDevolucion(d);
    // One printer serves the three families in turn, so its totals show whether any of them
    // printed a second fiscal note.
    auto imp = impresora("repetida");
    {
        VmaxSimulada vm(imp);
        ASSERT_TRUE(NotaCreditoStar(c(), vm, "IMP1", d, v, ctx));
        // Marks the end of the first note in the journal, so that mid() below leaves only what the
        // second call printed.
        const int antes = static_cast<int>(imp->diario().size());
        // The result is false even though paper comes out: it tells whether a fiscal note was
        // made, and the copy is counted under no_fiscales.
        EXPECT_FALSE(NotaCreditoStar(c(), vm, "IMP1", d, v, ctx));
        EXPECT_EQ(imp->totales().value("notas"), 1);
        EXPECT_EQ(imp->totales().value("no_fiscales"), 1);
        const QStringList copia = imp->diario().mid(antes);
        EXPECT_EQ(copia, golden("star_nc_copia.txt", copia));
    }
    EpsonSimulada h(*imp);
    h.OpenPort();
    EXPECT_FALSE(NotaCreditoEpson(c(), h, 300, "IMP1", d, v, ctx));
    auto b = BibliotecaDascomSimulada(imp);
    ASSERT_TRUE(b->OpenFpctrl("COM1"));
    EXPECT_FALSE(NotaCreditoDascom(c(), b.get(), "IMP1", d, v, ctx));
    // Two equal messages, one from Epson and one from DASCOM. STAR prints its copy without any
    // message.
    EXPECT_EQ(m().texts(), QStringList(2, kNotaYaImpresa.arg("DV").arg(1)));
    EXPECT_EQ(imp->totales().value("notas"), 1);
    EXPECT_EQ(nifs().size(), 1);
}

// The Epson port stays open between notes of the same window: the second one prints too.
TEST_P(NotasCredito, EpsonPrintsASecondNoteOnTheSameOpenPort)
{
    devolucion({.dev = 1, .fac = 1});
    devolucion({.dev = 2, .fac = 2, .ncf = "00000000B0400000002"});
    auto imp = impresora("dos");
    EpsonSimulada h(*imp);
    h.OpenPort();
    // ultimo_nif is not cleared here, unlike in the tests that change printers: the second note
    // must move the number from 00000001 to 00000002.
    for (qint64 dev : {1, 2}) {
        const DevolucionImpresion d = leer(dev);
        VentanaDevolucion v = VentanaDeDevolucion(d);
        EXPECT_TRUE(NotaCreditoEpson(c(), h, 300, "IMP1", d, v, ctx)) << dev;
    }
    EXPECT_EQ(nifs(), (QStringList{"DV|1|00000000B0400000001|[00000001]",
                                   "DV|2|00000000B0400000002|[00000002]"}));
}

// Faults: the message, whether anything reached the printer, and nothing recorded.
TEST_P(NotasCredito, FaultsLeaveNothingRecorded)
{
    struct Caso {
        const char* nombre;
        QString familia;
        QString preparar;  // SQL run before the note
        FallasSimuladas fallas;
        QString mensaje;
        // True when the fault shows up only after the note has begun to reach the printer.
        bool enviado;
    };
    FallasSimuladas nuncaLista, sinCambio, rechazo;
    nuncaLista.nuncaLista = true;
    sinCambio.numeroSinCambio = true;
    rechazo.sendCmdFalsoDesde = 9;  // the eighth is the line
    // The cases with false are refused before any part of the note is sent. In the last three the
    // note has started, and it still must not be recorded.
    const Caso casos[] = {
        {"forma de pago ausente", "epson", "update devoluciones_ventas set fpa_codigo = 'XX'",
         {}, "Forma de Pago no encontrada. Por favor verifique.", false},
        {"tipo de NCF ausente", "epson", "delete from comprobantes_fiscales where ncf_codigo = '00000000B04'",
         {}, "Comprobante Fiscal no encontrado.", false},
        {"tipo de NCF ausente", "dascom", "delete from comprobantes_fiscales where ncf_codigo = '00000000B04'",
         {}, "Comprobante Fiscal no encontrado.", false},
        {"sin equivalencia", "epson", "delete from equivalencia_impresion_fiscal", {},
         recibos::kSinEquivalencia, false},
        {"nunca lista", "epson", {}, nuncaLista, recibos::kNoResponde, false},
        {"numero sin cambio", "epson", {}, sinCambio, "no confirmó la nota de crédito", true},
        {"comando rechazado", "dascom", {}, rechazo, "rechazó el comando \"101\"", true},
        {"numero sin cambio", "dascom", {}, sinCambio, "no confirmó la nota de crédito", true},
    };
    int n = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(QString(k.nombre + (" " + k.familia)).toStdString());
        ++n;
        // A new return for each case, saved before its SQL runs. This also brings back the NCF
        // type and the equivalences deleted by earlier cases, and the new return has a valid
        // payment code again.
        devolucion({.dev = n, .fac = n});
        if (!k.preparar.isEmpty()) ejecutar(k.preparar);
        // The printer's number as the last note left it, so that one that does not move is seen.
        ejecutar("delete from ultimo_nif");
        // Without this row the printer would be new to the database, with a blank previous number,
        // and its 00000000 would pass as a number that moved.
        if (k.fallas.numeroSinCambio)
            ejecutar("insert into ultimo_nif (id_impresora, nif) values ('IMP1', '00000000')");
        // Otherwise a message left by an earlier case could satisfy the check, since several cases
        // expect the same text.
        m().clear();
        // leer() expects a value even where the payment form or the NCF type is missing: the
        // loader accepts such a return, and the print function is the one that refuses it.
        const DevolucionImpresion d = leer(n);
        VentanaDevolucion v = VentanaDeDevolucion(d);
        auto imp = impresora(QString::number(n));
        imp->fallas = k.fallas;
        if (k.familia == "epson") {
            EpsonSimulada h(*imp);
            h.OpenPort();
            EXPECT_FALSE(NotaCreditoEpson(c(), h, 300, "IMP1", d, v, ctx));
        } else {
            auto b = BibliotecaDascomSimulada(imp);
            ASSERT_TRUE(b->OpenFpctrl("COM1"));
            EXPECT_FALSE(NotaCreditoDascom(c(), b.get(), "IMP1", d, v, ctx));
        }
        EXPECT_TRUE(m().contains(k.mensaje)) << m().texts().join('\n').toStdString();
        const QStringList t = imp->transcripcion();
        // Only commands of the note count as sent. Polling the state or asking an Epson printer
        // for its last number leaves this false.
        const bool enviado = t.contains("AddDataField(0A 01)") ||
                             std::any_of(t.begin(), t.end(), [](const QString& x) {
                                 return x.startsWith("SendCmd(");
                             });
        EXPECT_EQ(enviado, k.enviado) << t.join('\n').toStdString();
        // Also holds where the printer had already received commands. A row here would make a
        // later attempt count as already printed.
        EXPECT_TRUE(nifs().isEmpty());
    }
}

// The DASCOM note without its library says so and sends nothing.
TEST_P(NotasCredito, DascomWithoutLibraryRefuses)
{
    devolucion({});
    const DevolucionImpresion d = leer(1);
    VentanaDevolucion v = VentanaDeDevolucion(d);
    EXPECT_FALSE(NotaCreditoDascom(c(), nullptr, "IMP1", d, v, ctx));
    // The whole list is compared, so a second message would fail the test as well.
    EXPECT_EQ(m().texts(), QStringList{recibos::kSinLibreriaDascom});
}

}  // namespace
