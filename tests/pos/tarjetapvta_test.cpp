// The card terminal at the point of sale, against the simulated card program: a card charged
// and its voucher kept at once, bound to the sale by its save, returned, annulled, the batch
// closed with its report, and the vouchers as printed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "core/context/globals.h"
#include "core/textos.h"
#include "invoicing/factura_prueba.h"
#include "platform/db/query.h"
#include "platform/system/inifile.h"
#include "pos/tarjetapvta.h"
#include "pos/screens/upropuntoventa.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/golden.h"
#include "support/puntoventa_prueba.h"

namespace {

using pvta::TerminalTarjetaPvta;

// Turns printed text into lines that compare equal whatever their line ending: "A\r\nB\r\n" gives
// "A" and "B".
QStringList lineasDe(const QString& texto)
{
    QStringList l = texto.split("\n");
    // A final line break makes split() return one extra empty piece. Only that one is dropped, so
    // a blank line that really was printed at the end stays: "A\n\n" gives "A" and an empty line.
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    for (QString& x : l)
        if (x.endsWith('\r')) x.chop(1);
    return l;
}

QStringList golden(const QString& nombre, const QStringList& actual)
{
    // QStringLiteral accepts only a literal, so the build must define QUIMBO_DATOS_PRUEBA as a
    // quoted string.
    return prueba::golden(QStringLiteral(QUIMBO_DATOS_PRUEBA), nombre, actual);
}

// An answer shaped like the card program's. Amounts are whole hundredths without a decimal point,
// and the signature is the word "null" as text, not a missing key. The parameters are the values
// that tests vary or look up later.
QHash<QString, QString> respuesta(const QString& aprobacion, const QString& monto, const QString& itbis,
                                  const QString& referencia, const QString& momento = "09/03/2026 10:15:30 AM")
{
    return {{"transaction_authorizationnumber", aprobacion},
            {"amount", monto},
            {"tax", itbis},
            {"othertaxes", "0"},
            {"host_value", "3"},
            {"mode_description", "CHIP"},
            {"card_product", "VISA"},
            {"card_cardnumber", "************4242"},
            {"card_holdername", "CLIENTE DE PRUEBA"},
            {"transaction_reference", referencia},
            {"transaction_retrievalreference", "000000" + referencia},
            {"transaction_datatime", momento},
            {"terminalid", "T0042"},
            {"signature", "null"}};
}

pvta::VoucherTarjeta voucherPrueba(bool devolucion)
{
    // 12345 and 1883 become 123.45 and 18.83. The answer carries no company or division, so they
    // are filled in by hand with fixed names to keep the printed vouchers identical from run to
    // run.
    pvta::VoucherTarjeta v = pvta::VoucherDeRespuesta(respuesta("123456", "12345", "1883", "245"), devolucion);
    v.cia_descripcion = "FERRETERIA EL CLAVO";
    v.div_descripcion = "DIVISION CENTRAL";
    return v;
}

TEST(TarjetaPuntoVenta, AmountsTravelInHundredthsAndTheTaxShareFollowsThePayment)
{
    struct Caso {
        double pago, total, itbis;
        const char* esperado;
    };
    // The tax is shared in proportion to the payment: 381.36 x 1250 / 2500 = 190.68, sent as
    // 19068. With 33.33 of 100 and a tax of 15.25 the share is 5.08, sent as 508. A total of zero
    // must give "0" instead of dividing by it.
    for (const Caso& k : {Caso{1250, 2500, 381.36, "19068"}, Caso{2500, 2500, 381.36, "38136"},
                          Caso{100, 0, 0, "0"}, Caso{33.33, 100, 15.25, "508"}})
        EXPECT_EQ(pvta::ImpuestoTarjetaCentesimos(k.pago, k.total, k.itbis), k.esperado) << k.pago;
    EXPECT_DOUBLE_EQ(pvta::DeCentesimos("12345"), 123.45);
    // Leading zeros are padding and must not change the value; an empty text reads as zero.
    EXPECT_DOUBLE_EQ(pvta::DeCentesimos("0001883"), 18.83);
    EXPECT_DOUBLE_EQ(pvta::DeCentesimos(""), 0);
    const pvta::VoucherTarjeta v = voucherPrueba(false);
    EXPECT_DOUBLE_EQ(v.total, 123.45);
    EXPECT_DOUBLE_EQ(v.itbis, 18.83);
    // The purchase is the total less its tax: 123.45 - 18.83 = 104.62.
    EXPECT_NEAR(v.compra(), 104.62, 0.001);
    // The text "null" in the answer is what becomes "No requerida".
    EXPECT_EQ(v.firma, "No requerida");
    EXPECT_EQ(v.hora, "Hora:  10:15:30 AM");
    // On a return the AM or PM is cut off but the space before it stays, so the expected text ends
    // in a blank. Trimming it would break this comparison.
    EXPECT_EQ(pvta::VoucherDeRespuesta(respuesta("1", "1", "0", "1"), true).hora, "Hora:  10:15:30 ");
    // An unmasked card number is kept by its last digits.
    QHash<QString, QString> r = respuesta("1", "1", "0", "1");
    r["card_cardnumber"] = "4111111111114242";
    EXPECT_EQ(pvta::VoucherDeRespuesta(r, false).numeroTarjeta, "4242");
}

TEST(TarjetaPuntoVenta, VouchersMatchTheirGoldens)
{
    struct Caso {
        const char* nombre;
        bool devolucion, copia;
        int copias;
    };
    // A sale prints one copy unless the second is asked for, while a return prints two even though
    // the flag is false.
    for (const Caso& k : {Caso{"voucher_venta_una_copia", false, false, 1}, Caso{"voucher_venta_dos_copias", false, true, 2},
                          Caso{"voucher_devolucion", true, false, 2}}) {
        SCOPED_TRACE(k.nombre);
        const pvta::VoucherTarjeta v = voucherPrueba(k.devolucion);
        // Fatal on a mismatch, because the same number drives the loop that builds the copies.
        ASSERT_EQ(pvta::CopiasVoucher(v, k.copia), k.copias);
        QStringList todas;
        // The flag is true for the last copy only, so when there is a single copy it is the
        // customer's.
        for (int i = 0; i < k.copias; ++i) todas += lineasDe(pvta::VoucherTexto(v, i == k.copias - 1).text());
        EXPECT_EQ(todas, golden(QString(k.nombre) + ".txt", todas));
        // No line may pass 40 characters, the width of the ticket; the non-fiscal document below
        // allows 53.
        for (const QString& x : todas) EXPECT_LE(x.size(), 40) << x.toStdString();
        const QString texto = todas.join('\n');
        // The merchant's mark appears only when two copies are printed, since a single copy goes
        // to the customer.
        EXPECT_EQ(texto.contains("*** Comercio ***"), k.copias == 2);
        EXPECT_TRUE(todas.last().isEmpty() || texto.contains("*** Copia cliente ***"));
        // A return signs; a sale whose answer needs no signature says so.
        EXPECT_EQ(todas.contains(RellenarTexto(' ', "Firma", 0, 40)), k.devolucion);
        EXPECT_EQ(texto.contains("-Firma no requerida-"), !k.devolucion);
    }
    // The non-fiscal document: 53 columns, no printer commands, the line before the copy's name
    // sent empty.
    const QStringList dnv = pvta::VoucherNoFiscal(voucherPrueba(false), true);
    EXPECT_EQ(dnv, golden("voucher_venta_nofiscal.txt", dnv));
    for (const QString& x : dnv) EXPECT_LE(x.size(), 53);
    // Exactly one line is empty. A null QString equals an empty one in Qt, so count() finds it.
    EXPECT_EQ(dnv.count(QString()), 1);
}

// ---------------------------------------------------------------- with the database

class TarjetaPvta : public prueba::FacturaBase {
  protected:
    void SetUp() override
    {
        FacturaBase::SetUp();
        if (HasFatalFailure()) return;
        (*mensajes)->setFallback(true);
        // This user is the one expected later as the voucher's cancellation_user.
        gs_usr_codigo = "ANA";
        ejecutar("update companias set cia_descripcion = 'FERRETERIA EL CLAVO'");
        prueba::cuentasVentaPvta(c());
        prueba::siFalta(c(), "condiciones_pago", {{"cia_codigo", "01"}, {"cpa_codigo", "CO"}},
                        {{"cpa_descripcion", "CONTADO"}});
        // Must be written before a test calls terminal(), which reads the configuration at that
        // moment.
        ajustes({{"verifon", "VX520"}, {"terminalid", "T0042"}, {"programa", QUIMBO_TARJETA_SIMULADA},
                 {"espera", "20"}, {"imprimirticket", "S"}, {"aceptadevoluciones", "S"}});
        puerto = ruta() + "voucher.txt";
    }
    // Changes only the keys given; the tests count on the others in the file staying as they were.
    // A terminal already built holds the configuration it read, so a test that changes a setting
    // here has to call terminal() again.
    void ajustes(const QList<std::pair<QString, QString>>& valores)
    {
        sys::IniFile v(ruta() + "files/verifon.ini");
        for (const auto& [k, x] : valores) v.setValue("VERIFON", k, x);
        ASSERT_TRUE(v.save());
    }
    // Tells the simulated card program how to behave. It has its own file, and tests change it
    // between operations without building a new terminal. A value stays in force until another
    // replaces it.
    void simulador(const QString& clave, const QString& valor)
    {
        sys::IniFile s(ruta() + "files/tarjeta_simulada.ini");
        s.setValue("SIMULADOR", clave, valor);
        ASSERT_TRUE(s.save());
    }
    // Returns the arguments the simulated program recorded, or the default text if there are none,
    // which the tests read as proof that it never started.
    QString argumentos()
    {
        return sys::IniFile(ruta() + "files/tarjeta_simulada.ini").value("SIMULADOR", "argumentos", "(no arrancó)");
    }
    // Must be called before an operation that checks whether the program ran, or the arguments of
    // the previous run would pass for new ones.
    void olvidarArgumentos()
    {
        sys::IniFile s(ruta() + "files/tarjeta_simulada.ini");
        s.remove("SIMULADOR", "argumentos");
        ASSERT_TRUE(s.save());
    }
    // Gives each caller its own terminal with the settings read now. Confirmations are answered
    // yes, so no dialog can stop a test, and tickets go to a plain file.
    std::unique_ptr<TerminalTarjetaPvta> terminal()
    {
        auto t = std::make_unique<TerminalTarjetaPvta>(c(), devices::tarjeta::LeerConfiguracion(ruta(), ruta()));
        t->terminal = "T0042";
        t->imprimirTicket = true;
        t->aceptaDevoluciones = true;
        t->salida.puerto = puerto;
        t->confirmar = [](const QString&) { return true; };
        return t;
    }
    // Ordered by id so that the last row is the voucher stored most recently; the return test
    // depends on it.
    QList<db::Row> vouchers()
    {
        db::Query q(c(), "select * from transaccion_tarjeta order by tarjetaid");
        q.open();
        return q.rows();
    }
    db::Row voucher(qint64 id)
    {
        db::Query q(c(), "select * from transaccion_tarjeta where tarjetaid = :id");
        q.bind("id", id).open();
        // An unknown id gives an empty row, since first() on an empty list is not allowed.
        return q.isEmpty() ? db::Row() : q.rows().first();
    }
    // A missing file reads as empty text, so a check for printed words fails normally instead of
    // stopping the test.
    QString impreso()
    {
        QFile f(puerto);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(f.readAll());
    }
    // The file that takes the place of the ticket printer. Tests delete it before an operation so
    // that an old ticket cannot count as a new one.
    QString puerto;
};
QUIMBO_EN_MOTORES(TarjetaPvta);

TEST_P(TarjetaPvta, ACardSaleIsKeptTheMomentItIsApprovedAndPrinted)
{
    // Built once and replaced by some cases, which reach it by reference through their lambdas.
    // The cases therefore share state and must keep their order.
    auto t = terminal();
    struct Caso {
        const char* cuando;
        std::function<void()> preparar;
        const char* tipo;
        bool aprobada;
        QString aviso;       // what the cashier is told, a prefix
        bool arranca;        // the program started
        bool impresa;
    };
    const QString noExiste = ruta() + "no_existe/voucher.txt";
    // Each preparation changes only what differs from the case before. The rejected amount stays
    // set until the next case clears it, and the wait and the delay are put back to 20 and 0
    // before the last one.
    for (const Caso& k : {
             Caso{"aprobada", [] {}, "T", true, {}, true, true},
             Caso{"rechazada", [&] { simulador("rechazar", "125000"); }, "T", false, pvta::kTarjetaNoAutorizada, true,
                  false},
             Caso{"forma de pago que no es tarjeta", [&] { simulador("rechazar", ""); }, "E", false,
                  pvta::kTarjetaFormaPagoInvalida, false, false},
             Caso{"sin terminal", [&] { t->terminal.clear(); }, "T", false, pvta::kTarjetaSinTerminalId, false, false},
             Caso{"programa ausente",
                  [&] {
                      t->terminal = "T0042";
                      ajustes({{"programa", ruta() + "no_existe"}});
                      t = terminal();
                  },
                  "T", false, QStringLiteral("No se encontró el programa"), false, false},
             Caso{"programa que no termina",
                  [&] {
                      // Long enough for the simulator to start and record its arguments on a
                      // loaded machine; it answers far later than that.
                      ajustes({{"programa", QUIMBO_TARJETA_SIMULADA}, {"espera", "3"}});
                      simulador("esperams", "30000");
                      t = terminal();
                  },
                  "T", false, QStringLiteral("El programa de la terminal de tarjetas no terminó"), true, false},
             Caso{"puerto de tickets ausente",
                  [&] {
                      ajustes({{"espera", "20"}});
                      simulador("esperams", "0");
                      t = terminal();
                      t->salida.puerto = noExiste;
                  },
                  "T", true, {}, true, false}}) {
        SCOPED_TRACE(k.cuando);
        k.preparar();
        // Arguments and ticket are cleared after the preparation and before the sale, so whatever
        // is found afterwards belongs to this case.
        olvidarArgumentos();
        QFile::remove(puerto);
        // Earlier approved cases leave their vouchers in the table, so the check compares the
        // growth and not the total.
        const int antes = static_cast<int>(vouchers().size());
        const TerminalTarjetaPvta::Resultado r = t->venta("TC", k.tipo, 1250, 2500, 381.36, false);
        EXPECT_EQ(r.ok, k.aprobada) << r.aviso.toStdString();
        // The table gives only the beginning of the notice, and an empty beginning, used for the
        // approved cases, matches any text.
        EXPECT_TRUE(r.aviso.startsWith(k.aviso)) << r.aviso.toStdString();
        EXPECT_EQ(argumentos() != "(no arrancó)", k.arranca);
        if (k.arranca && k.aprobada) {
            // Amounts go out in hundredths: 1250 becomes 125000, and the tax for half of the 2500
            // sale, 190.68, becomes 19068.
            EXPECT_EQ(argumentos(), "processnormalsale|125000|19068|000|0001");
        }
        // Only an approved charge leaves a row. This includes the case with a missing ticket port:
        // the card has been charged, so the voucher must survive a failed print.
        EXPECT_EQ(static_cast<int>(vouchers().size()) - antes, k.aprobada ? 1 : 0);
        EXPECT_EQ(QFile::exists(puerto), k.impresa);
        if (k.aprobada) {
            EXPECT_EQ(r.aprobacion, "AP125000");
            const db::Row v = voucher(r.tarjetaid);
            EXPECT_EQ(v.str("voucher_status").trimmed(), "activo");
            EXPECT_EQ(v.str("voucher_tipo").trimmed(), "V");
            EXPECT_EQ(v.integer("trs_numero"), 0);  // not yet bound to a sale
            EXPECT_DOUBLE_EQ(v.dbl("amount"), 1250);
            // Stored back in currency units, with only this payment's share of the tax and not the
            // full 381.36.
            EXPECT_DOUBLE_EQ(v.dbl("tax"), 190.68);
            EXPECT_EQ(v.str("fpa_codigo").trimmed(), "TC");
            // A print failure is reported in its own field and leaves ok true, so the caller can
            // warn the cashier without treating the charge as refused.
            EXPECT_EQ(r.errorImpresion.isEmpty(), k.impresa);
        }
        if (k.impresa) {
            EXPECT_TRUE(impreso().contains("APROBACION: AP125000"));
            EXPECT_TRUE(impreso().contains("*** Copia cliente ***"));
        }
    }
}

TEST_P(TarjetaPvta, TheSavedSaleBindsItsVouchersItemByItem)
{
    auto t = terminal();
    ejecutar("update tipos_documentos set tdo_presentar_desglose = 'S', tdo_autorizar = 'S' where tdo_codigo = 'FC'");
    // Two charges made before any sale exists; both wait in the table without a document until the
    // save receives their ids.
    const qint64 uno = t->venta("TC", "T", 10, 20, 0, false).tarjetaid;
    const qint64 dos = t->venta("TC", "T", 12, 20, 0, false).tarjetaid;
    ASSERT_GT(uno, 0);
    ASSERT_GT(dos, uno);
    prueba::VentaPvtaPrueba v;
    v.lineas = {{.art = "A1", .cantidad = 1, .precio = 20}};
    // The position in this list becomes the item number: the first id is item 1, the second item
    // 2. The payment given below is EF, so the binding follows this list and not the payment rows.
    v.vouchers = {uno, dos};
    v.pagos = {{.fpa = "EF", .monto = 20}};
    ASSERT_TRUE(prueba::grabarVentaPvta(c(), v).grabada) << (*mensajes)->texts().join("\n").toStdString();
    const qint64 fac = v.venta.fac_codigo;
    // The voucher points to its invoice in two ways, by type and number and by the internal
    // facturaid, so the id is looked up here for comparison.
    db::Query f(c(), "select facturaid from facturas where tdo_codigo = 'FC' and fac_codigo = :f");
    f.bind("f", fac).open();
    struct Esperado {
        qint64 id;
        QString tdo;
        qint64 numero;
        int item;
        bool conFactura;
    };
    // Reads each voucher afresh but keeps using the facturaid found after the first save. The
    // second call therefore also proves that saving the invoice again does not give it a new id.
    auto revisar = [&](const QList<Esperado>& esperados) {
        for (const Esperado& e : esperados) {
            const db::Row r = voucher(e.id);
            EXPECT_EQ(r.str("tdo_codigo").trimmed(), e.tdo) << e.id;
            EXPECT_EQ(r.integer("trs_numero"), e.numero) << e.id;
            EXPECT_EQ(r.integer("item"), e.item) << e.id;
            EXPECT_EQ(r.integer("transaccionid"), e.conFactura ? f.integer("facturaid") : 0) << e.id;
        }
    };
    revisar({{uno, "FC", fac, 1, true}, {dos, "FC", fac, 2, true}});
    // Saved again with one card: item 1 only; the other charge is set apart, never deleted.
    prueba::VentaPvtaPrueba otra = v;
    // Giving the number makes this a new save of the same invoice instead of a second one.
    otra.numero = fac;
    otra.vouchers = {uno};
    ASSERT_TRUE(prueba::grabarVentaPvta(c(), otra).grabada) << (*mensajes)->texts().join("\n").toStdString();
    // The charge left out loses its type, number, item and invoice id together, which returns it
    // to the state it had before the first save.
    revisar({{uno, "FC", fac, 1, true}, {dos, "", 0, 0, false}});
    EXPECT_EQ(voucher(dos).str("voucher_status").trimmed(), "activo");
}

// A sale whose card charge was approved is not put on hold: the cashier is told to complete it
// or void the charge, nothing is stored and the voucher waits for the sale; completed, the sale
// binds it.
TEST_P(TarjetaPvta, ASaleWithAnApprovedChargeIsNotHeld)
{
    auto t = terminal();
    ejecutar("update tipos_documentos set tdo_presentar_desglose = 'S', tdo_autorizar = 'S' where tdo_codigo = 'FC'");
    const qint64 id = t->venta("TC", "T", 20, 20, 0, false).tarjetaid;
    ASSERT_GT(id, 0);
    prueba::VentaPvtaPrueba v;
    v.lineas = {{.art = "A1", .cantidad = 1, .precio = 20}};
    v.vouchers = {id};
    v.retenida = true;
    // Taken before the attempt, so the check does not depend on which invoices the fixture already
    // holds.
    const qint64 facturas = contar("facturas");
    (*mensajes)->clear();
    EXPECT_FALSE(prueba::grabarVentaPvta(c(), v).grabada);
    EXPECT_EQ((*mensajes)->last(), pvta::kRetenidaConTarjeta);
    EXPECT_EQ(contar("facturas"), facturas);
    // Still zero: the refusal must come before the voucher is tied to any document.
    EXPECT_EQ(voucher(id).integer("trs_numero"), 0);

    // The same sale goes on, no longer held and now with a payment, which shows that the refused
    // attempt did not spoil it or its voucher.
    v.retenida = false;
    v.pagos = {{.fpa = "EF", .monto = 20}};
    ASSERT_TRUE(prueba::grabarVentaPvta(c(), v).grabada) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(voucher(id).integer("trs_numero"), v.venta.fac_codigo);
}

TEST_P(TarjetaPvta, ReturnAndAnnulmentFromTheVoucherSection)
{
    auto t = terminal();
    // All the cases in the table work on this one voucher, in order. The return changes it to
    // "Devuelto", and the two cases after it depend on that.
    const TerminalTarjetaPvta::Resultado venta = t->venta("TC", "T", 1250, 2500, 381.36, false);
    ASSERT_TRUE(venta.ok);
    const QString ap = venta.aprobacion;
    struct Caso {
        const char* cuando;
        std::function<TerminalTarjetaPvta::Resultado()> hacer;
        QString aviso;
        QString estado;  // of the sale's voucher afterwards
        int nuevos;      // voucher rows added
        bool arranca;
    };
    // Missing data, a blank host, an unknown voucher and disabled returns are refused before the
    // program starts. The last argument true asks for a reprint, which is accepted on a returned
    // voucher and adds no row, while a second return is refused with the status in capitals.
    for (const Caso& k : {
             Caso{"sin aprobacion", [&] { return t->devolucion("", "3", "245", "TC", false); },
                  pvta::kTarjetaDigiteAprobacion, "activo", 0, false},
             Caso{"sin host", [&] { return t->anulacion(ap, " ", "245", false); }, pvta::kTarjetaDigiteHost,
                  "activo", 0, false},
             Caso{"host con punto y coma", [&] { return t->anulacion(ap, "3;1", "245", false); },
                  pvta::kTarjetaVoucherNoEncontrado, "activo", 0, false},
             Caso{"devoluciones desactivadas",
                  [&] {
                      // Switched off for this call only; left off, the real return further down
                      // would be refused too.
                      t->aceptaDevoluciones = false;
                      auto r = t->devolucion(ap, "3", "245", "TC", false);
                      t->aceptaDevoluciones = true;
                      return r;
                  },
                  pvta::kTarjetaSinDevoluciones, "activo", 0, false},
             Caso{"anulacion rechazada",
                  [&] {
                      // This stays "failed" during the returns that follow, which succeed all the
                      // same. It is set to "successful" before the annulment at the end.
                      simulador("anulacion", "failed");
                      return t->anulacion(ap, "3", "245", false);
                  },
                  pvta::kTarjetaNoAnulado, "activo", 0, true},
             Caso{"devolucion", [&] { return t->devolucion(ap, "3", "245", "TC", false); }, {}, "Devuelto", 1, true},
             Caso{"devolucion de una devuelta", [&] { return t->devolucion(ap, "3", "245", "TC", false); },
                  "STOP!!! Este Voucher está : [DEVUELTO]", "Devuelto", 0, false},
             Caso{"reimpresion de la devolucion", [&] { return t->devolucion(ap, "3", "245", "TC", true); }, {},
                  "Devuelto", 0, false}}) {
        SCOPED_TRACE(k.cuando);
        olvidarArgumentos();
        QFile::remove(puerto);
        const int antes = static_cast<int>(vouchers().size());
        const TerminalTarjetaPvta::Resultado r = k.hacer();
        // Compared in full, so a successful operation must return an empty notice.
        EXPECT_EQ(r.aviso, k.aviso);
        EXPECT_EQ(voucher(venta.tarjetaid).str("voucher_status").trimmed(), k.estado);
        EXPECT_EQ(static_cast<int>(vouchers().size()) - antes, k.nuevos);
        // Separates a refusal by the terminal's own checks from one by the program: only the
        // rejected annulment and the first return reach it.
        EXPECT_EQ(argumentos() != "(no arrancó)", k.arranca) << argumentos().toStdString();
        if (r.ok) {
            // Each copy replaces the port's file: the customer's copy is the last one.
            EXPECT_TRUE(impreso().contains("DEVOLUCION"));
            EXPECT_TRUE(impreso().contains("*** Copia cliente ***"));
        }
    }
    // The return's own voucher is kept as a return, without a document.
    const db::Row d = vouchers().last();
    // A return is a voucher of its own, of kind "D", and stays active; only the original sale
    // changes its status.
    EXPECT_EQ(d.str("voucher_tipo").trimmed(), "D");
    EXPECT_EQ(d.str("voucher_status").trimmed(), "activo");
    EXPECT_EQ(d.str("tdo_codigo").trimmed(), "");
    EXPECT_EQ(voucher(venta.tarjetaid).str("cancellation_user").trimmed(), "ANA");

    // Another sale annulled: "Anulado" with its stamp, and the log.
    simulador("anulacion", "successful");
    // Needs a new charge because the first voucher is already returned.
    const TerminalTarjetaPvta::Resultado otra = t->venta("TC", "T", 300, 300, 45.76, false);
    ASSERT_TRUE(otra.ok);
    QFile::remove(puerto);
    const TerminalTarjetaPvta::Resultado a = t->anulacion(otra.aprobacion, "3", "245", false);
    EXPECT_TRUE(a.ok) << a.aviso.toStdString();
    // Only the host and the reference travel to the program. The approval number is not among the
    // arguments.
    EXPECT_EQ(argumentos(), "ProcessAnnulment|3|245|000|0");
    const db::Row anulado = voucher(otra.tarjetaid);
    EXPECT_EQ(anulado.str("voucher_status").trimmed(), "Anulado");
    EXPECT_TRUE(anulado.date("cancellation_date").isValid());
    EXPECT_EQ(anulado.str("cancellation_time").trimmed().size(), 8);
    EXPECT_TRUE(impreso().contains("ANULACION"));
    db::Query log(c(), "select count(*) as n from proceso_ejecutado where tdo_codigo = 'VOUC'");
    log.open();
    // Two entries after the whole test, so the charges, the refused attempts and the reprint do
    // not each add one.
    EXPECT_EQ(log.integer("n"), 2);
}

TEST_P(TarjetaPvta, ClosingCountsEachVoucherByItsKindAndPrintsAgainByNumber)
{
    auto t = terminal();
    // The vouchers are stored directly, without running the program, so amounts and times are
    // fixed and the report can be compared with its golden.
    const qint64 venta = pvta::GuardarVoucherTarjeta(c(), respuesta("100001", "10000", "1525", "1", "09/03/2026 08:00:00 AM"), "TC", false);
    const qint64 devuelta = pvta::GuardarVoucherTarjeta(c(), respuesta("100002", "5000", "763", "2", "09/03/2026 09:00:00 AM"), "TC", false);
    pvta::MarcarVoucherTarjeta(c(), devuelta, "Devuelto");
    pvta::GuardarVoucherTarjeta(c(), respuesta("200002", "5000", "763", "3", "09/03/2026 09:30:00 AM"), "TC", true);
    // The return of a sale closed in an earlier batch.
    pvta::GuardarVoucherTarjeta(c(), respuesta("200009", "3000", "458", "4", "09/03/2026 10:00:00 AM"), "TC", true);
    // An annulled sale is stored like the others, but must add nothing to the sales or to the
    // returns below.
    const qint64 anulada = pvta::GuardarVoucherTarjeta(c(), respuesta("100003", "2000", "305", "5", "09/03/2026 11:00:00 AM"), "TC", false);
    pvta::MarcarVoucherTarjeta(c(), anulada, "Anulado");
    // Another terminal's voucher stays out.
    QHash<QString, QString> otro = respuesta("900001", "99900", "0", "6");
    // The fixture's answer always names T0042, so the terminal is replaced before storing.
    otro["terminalid"] = "T0099";
    pvta::GuardarVoucherTarjeta(c(), otro, "TC", false);
    (void)venta;

    pvta::TotalesCierreTarjeta tot;
    // A fixed closing number keeps the report the same in every run; the real closing further down
    // makes its own.
    pvta::CierreTarjeta k{"SUCURSAL CENTRO", "T0042", "20260309120000", "ANA", false};
    // Has to come before the closing, which leaves no open vouchers to list.
    const QStringList l = pvta::LineasCierreTarjeta(pvta::VouchersAbiertosTerminal(c(), "T0042"), k, &tot);
    // Sales are 100 + 50 = 150 with tax 15.25 + 7.63 = 22.88: a sale later returned still counts
    // as a sale. Returns are 50 + 30, shown negative as -80, with tax -(7.63 + 4.58) = -12.21. The
    // annulled 20 is in neither group.
    EXPECT_EQ(tot.ventas, 2);
    EXPECT_NEAR(tot.montoVentas, 150, 0.001);
    EXPECT_NEAR(tot.itbisVentas, 22.88, 0.001);
    EXPECT_EQ(tot.devoluciones, 2);
    EXPECT_NEAR(tot.montoDevoluciones, -80, 0.001);
    EXPECT_NEAR(tot.itbisDevoluciones, -12.21, 0.001);
    EXPECT_EQ(l, golden("cierre_verifon.txt", l));

    // The closing on the terminal, its report on the ticket port, the vouchers closed.
    QString numero;
    // The number goes in empty and comes back filled with 14 characters, by which the closing can
    // be found later.
    const TerminalTarjetaPvta::Resultado r = t->cierre(numero, false, "SUCURSAL CENTRO");
    EXPECT_TRUE(r.ok) << r.aviso.toStdString();
    EXPECT_EQ(r.aviso, pvta::kTarjetaCierreCompletado);
    EXPECT_EQ(argumentos(), "ProcessClose|000|000|0");
    EXPECT_EQ(numero.size(), 14);
    EXPECT_TRUE(impreso().contains("#CIERRE " + numero));
    EXPECT_TRUE(impreso().contains("Ventas:  2"));
    EXPECT_EQ(pvta::VouchersAbiertosTerminal(c(), "T0042").size(), 0);
    EXPECT_EQ(pvta::VouchersAbiertosTerminal(c(), "T0099").size(), 1);
    // All five vouchers of the terminal carry the closing number, including the annulled one that
    // the totals leave out.
    EXPECT_EQ(pvta::VouchersCierreTerminal(c(), "T0042", numero).size(), 5);

    // Nothing left open; a failed closing leaves the vouchers open.
    QString otroNumero;
    EXPECT_EQ(t->cierre(otroNumero, false, "SUCURSAL CENTRO").aviso, pvta::kTarjetaSinVouchersCierre + "T0042");
    // T0099 still has an open voucher, so this attempt gets as far as the program and meets the
    // simulated error.
    t->terminal = "T0099";
    simulador("cierre", "error");
    // cierre() takes a filled number as a request to print that closing again, so it must be empty
    // to try a new one.
    otroNumero.clear();
    EXPECT_EQ(t->cierre(otroNumero, false, "SUCURSAL CENTRO").aviso, pvta::kTarjetaErrorCierre);
    // The voucher is still open after the error, so the closing can be tried again.
    EXPECT_EQ(pvta::VouchersAbiertosTerminal(c(), "T0099").size(), 1);
    t->terminal = "T0042";

    // The closing printed again by its number.
    QFile::remove(puerto);
    QString mismo = numero;
    // The second argument is still false: with a number already given, the closing is printed
    // again and no new one is made. The copy protects the original number, because the argument is
    // passed by reference.
    const TerminalTarjetaPvta::Resultado re = t->cierre(mismo, false, "SUCURSAL CENTRO");
    EXPECT_TRUE(re.ok) << re.aviso.toStdString();
    EXPECT_TRUE(impreso().contains("REIMPRESION #CIERRE " + numero));
    // A number no voucher carries. The message ends with the terminal's id, as it does when there
    // is nothing to close.
    QString ninguno = "19990101000000";
    EXPECT_EQ(t->cierre(ninguno, true, "SUCURSAL CENTRO").aviso, pvta::kTarjetaSinVouchersReimpresion + "T0042");
}

// The window: a terminal button charges the current payment row; "Cancelar" empties what the
// sale holds while the voucher stays stored for the reprint panel to annul; a missing ticket
// port still leaves the approval in the payment row.
TEST_P(TarjetaPvta, TheWindowChargesFromThePaymentPanel)
{
    prueba::puestoVenta(c(), {});
    prueba::siFalta(c(), "verifon", {{"verifon", "VX520"}}, {});
    prueba::siFalta(c(), "formas_pago", {{"cia_codigo", "01"}, {"fpa_codigo", "TC"}},
                    {{"fpa_descripcion", "TARJETA"}, {"fpa_tipo", "T"}});
    gs_alm_default = "01";
    gs_loc_tipo_impresion = "NOFISCAL";
    // Both runs must charge the card; only the ticket port differs, so any difference in the
    // messages comes from printing.
    for (const bool sinPuerto : {false, true}) {
        SCOPED_TRACE(sinPuerto ? "sin puerto" : "con puerto");
        // Written before the window is created in each run. The first entry is the ticket port,
        // and in one run it lies in a folder that does not exist.
        escribir("puertopvta.txt", {sinPuerto ? ruta() + "no_existe/ticket.txt" : puerto, "", "", "0", "CAJA1", "EPSON", "COM1"});
        auto w = std::make_unique<TFProPuntoVenta>();
        w->show();
        ASSERT_FALSE(w->bgverifon->isHidden());
        // The button's name ends in the code of the terminal row added above, VX520.
        QPushButton* boton = w->bgverifon->findChild<QPushButton*>("btnverifon_VX520");
        ASSERT_NE(boton, nullptr);
        w->sgDesglose->setRowCount(2);
        w->sgDesglose->setItem(0, 0, new QTableWidgetItem("TC"));
        // The amount is typed with its thousands separator. The approval AP125000 checked below
        // shows that it was read as 1250 and not cut at the comma.
        w->sgDesglose->setItem(0, 2, new QTableWidgetItem("1,250.00"));
        w->sgDesglose->setCurrentCell(1, 0);  // an empty row: the one above is charged
        (*mensajes)->clear();
        boton->click();
        ASSERT_EQ(w->vouchers().size(), 1) << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_EQ(w->sgDesglose->item(0, 5)->text(), "AP125000");
        // Without a port the cashier must be told something; with one, nothing. The approval was
        // checked first because it has to be in the row either way.
        EXPECT_EQ((*mensajes)->texts().isEmpty(), !sinPuerto) << (*mensajes)->texts().join("\n").toStdString();
        // Kept before cancelling, which empties the window's list and would lose the id.
        const qint64 id = w->vouchers().first();
        w->BitBtn2Click();
        EXPECT_TRUE(w->vouchers().isEmpty());
        EXPECT_EQ(voucher(id).str("voucher_status").trimmed(), "activo");
        EXPECT_EQ(voucher(id).integer("trs_numero"), 0);
    }
}

// The window: with an article rung up and its card charge approved, "Hold" says the sale must be
// completed or its charge voided, and the sale stays in hand, unheld, its voucher with it.
TEST_P(TarjetaPvta, TheWindowDoesNotHoldASaleWithAnApprovedCharge)
{
    prueba::puestoVenta(c(), {});
    prueba::siFalta(c(), "verifon", {{"verifon", "VX520"}}, {});
    prueba::siFalta(c(), "formas_pago", {{"cia_codigo", "01"}, {"fpa_codigo", "TC"}},
                    {{"fpa_descripcion", "TARJETA"}, {"fpa_tipo", "T"}});
    // Applies to every article, so the one rung up below can be invoiced and has a price.
    ejecutar("update articulos set art_ind_facturable = 'S', art_precio = 100");
    gs_alm_default = "01";
    gs_loc_tipo_impresion = "NOFISCAL";
    escribir("puertopvta.txt", {puerto, "", "", "0", "CAJA1", "EPSON", "COM1"});
    auto w = std::make_unique<TFProPuntoVenta>();
    w->show();
    w->editart_codigo->setText("A2");
    // Sent straight to the edit box, which handles it before sendEvent returns. That is why the
    // event may live on the stack; a posted one would have to be allocated.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w->editart_codigo, &enter);
    // Fatal, because without a line the window would hold no article and the hold below would test
    // a different situation.
    ASSERT_EQ(w->lineas().size(), 1) << (*mensajes)->texts().join("\n").toStdString();
    w->sgDesglose->setRowCount(2);
    w->sgDesglose->setItem(0, 0, new QTableWidgetItem("TC"));
    w->sgDesglose->setItem(0, 2, new QTableWidgetItem("1,250.00"));
    // The current row is empty, so the charge is taken from the row above it.
    w->sgDesglose->setCurrentCell(1, 0);
    w->bgverifon->findChild<QPushButton*>("btnverifon_VX520")->click();
    ASSERT_EQ(w->vouchers().size(), 1) << (*mensajes)->texts().join("\n").toStdString();
    (*mensajes)->clear();
    w->btnHoldClick();
    EXPECT_EQ((*mensajes)->last(), pvta::kRetenidaConTarjeta);
    EXPECT_EQ(contar("facturas", "fac_estado = 'H'"), 0);
    // Line and voucher must both still be in the window, so the cashier can go on to complete the
    // sale or void the charge.
    EXPECT_EQ(w->lineas().size(), 1);
    EXPECT_EQ(w->vouchers().size(), 1);
}

}  // namespace
