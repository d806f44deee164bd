#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "core/context/globals.h"
#include "fiscal/copiafactura.h"
#include "fiscal/facturaimpresion.h"
#include "fiscal/impresorafiscal.h"
#include "fiscal/recibos.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "platform/devices/fiscal/dascom.h"
#include "platform/devices/fiscal/fabrica.h"
#include "platform/devices/fiscal/simulada.h"
#include "platform/devices/fiscal/vmax.h"
#include "support/datos.h"
#include "support/factura_prueba.h"
#include "support/fixture.h"
#include "support/golden.h"
#include "support/sorteo.h"

namespace {

using devices::fiscal::BibliotecaDascomSimulada;
using devices::fiscal::campoBytes;
using devices::fiscal::EpsonSimulada;
using devices::fiscal::FallasSimuladas;
using devices::fiscal::ImpresoraCompartida;
using devices::fiscal::ImpresoraSimulada;
using devices::fiscal::VmaxSimulada;

// An Epson face that runs a step of the test when a given command goes out, as another
// workstation or a fault would.
class EpsonConPaso : public EpsonSimulada {
  public:
    using EpsonSimulada::EpsonSimulada;
    int comando = -1;  // second byte of a 0A command
    std::function<void()> paso;
    void AddDataField(const QByteArray& campo) override
    {
        if (campos_++ == 0) actual_ = campo;
        EpsonSimulada::AddDataField(campo);
    }
    void SendCommand() override
    {
        EpsonSimulada::SendCommand();
        if (paso && actual_.size() == 2 && actual_.at(0) == 0x0A && actual_.at(1) == comando)
            paso();
        campos_ = 0;
    }

  private:
    int campos_ = 0;
    QByteArray actual_;
};

class Recibos : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        prueba::simboloMoneda(c(), "RD", "RD$");
        ctx = {"01", "01", "CAJERO1", 18, true};
    }

    std::shared_ptr<ImpresoraSimulada> impresora(const QString& id = "IMP1")
    {
        auto imp = std::make_shared<ImpresoraSimulada>(ruta() + "files/sim/" + id + "/");
        imp->relojFijo = QDateTime(QDate(2026, 3, 7), QTime(10, 0));
        return imp;
    }

    FacturaImpresion leer(qint64 fac, const QString& tdo = "FQ")
    {
        auto f = LeerFacturaImpresion(c(), "01", "01", tdo, fac);
        EXPECT_TRUE(f.has_value());
        return f.value_or(FacturaImpresion{});
    }

    ResultadoRecibo epson(ImpresoraSimulada& imp, qint64 fac, const VarianteFactura& var = {},
                          const QString& id = "IMP1")
    {
        EpsonSimulada h(imp);
        h.CommPort = 0;
        h.BaudRate = 3;
        h.ProtocolType = 1;
        h.OpenPort();
        const FacturaImpresion f = leer(fac);
        return PuntoVenta_if(c(), h, 300, id, f, VentanaDeFactura(f), ctx, var);
    }

    // What the printer was told (without the ready polls) and what it printed.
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

    QString impresa(qint64 fac)
    {
        db::Query q(c());
        q.sql("select fac_ind_impresa from facturas where tdo_codigo = 'FQ' and fac_codigo = :f")
            .bind("f", fac)
            .open();
        return q.str("fac_ind_impresa");
    }
    QStringList nifs()
    {
        db::Query q(c());
        q.sql("select fac_codigo, ncf, nif, id_impresora from nif_factura order by fac_codigo")
            .open();
        QStringList r;
        for (const db::Row& x : q.rows())
            r << QStringList{x.str("fac_codigo"), x.str("ncf"), "[" + x.str("nif") + "]",
                             x.str("id_impresora")}
                     .join('|');
        return r;
    }
    QStringList procesos()
    {
        db::Query q(c());
        q.sql("select proceso, tdo_codigo, numero, comentario from proceso_ejecutado")
            .sql(" where proceso = 'errorimpresionfiscal' order by fecha")
            .open();
        QStringList r;
        for (const db::Row& x : q.rows())
            r << QStringList{x.str("tdo_codigo"), x.str("numero"), x.str("comentario")}.join('|');
        return r;
    }

    ui::RecordingMessages& m() { return **mensajes; }

    ContextoImpresion ctx;
};
// The Dascom and Star printers and the windows' own printing.
class RecibosDascomStar : public Recibos {};
QUIMBO_EN_MOTORES(Recibos);
QUIMBO_EN_MOTORES(RecibosDascomStar);

using prueba::ContadoFactura;
using prueba::LineaFactura;
using prueba::PagoFactura;

QString comentario(int lineas)
{
    QStringList l;
    for (int i = 1; i <= lineas; ++i) l << "COMENTARIO " + QString::number(i);
    return l.join("\r\n");
}

// Epson receipts, one golden transcript and journal per case.
TEST_P(Recibos, EpsonReceiptsMatchTheirGoldenFiles)
{
    QStringList pie40;
    for (int i = 1; i <= 40; ++i) pie40 << "PIE " + QString::number(i);
    struct Caso {
        const char* archivo;
        prueba::Factura factura;
    };
    const Caso casos[] = {
        {"epson_descripciones_descuento_exento.txt",
         {.fac = 1,
          .rnc = "101-01010-1",
          .cedula = "001-1234567-8",
          .lineas = {{.art = "A21", .descripcion = "DESCRIPCION DE 21 CAR"},
                     {.art = "A22", .descripcion = "DESCRIPCION DE 22 CARS"},
                     {.art = "A3",
                      .cantidad = 2,
                      .precio = 59,
                      .descuento = 10,
                      .comentario = comentario(8)},
                     {.art = "EX", .descripcion = "EXENTO", .precio = 50, .tasa = 0}},
          .pagos = {{.monto = 200}, {.fpa = "TJ", .monto = 194, .tipoFiscal = "3"}},
          .recibido = 394}},
        {"epson_tres_unidades_pago_completo.txt",
         {.fac = 2,
          .lineas = {{.cantidad = 3, .precio = 33.33, .neto = 100.0}},
          .pagos = {{.monto = 100}}}},
        {"epson_tres_unidades_pago_corto.txt",
         {.fac = 3,
          .lineas = {{.cantidad = 3, .precio = 33.33, .neto = 100.0}},
          .pagos = {{.monto = 99.97}, {.fpa = "TJ", .monto = 0.01, .tipoFiscal = "3"}}}},
        {"epson_sin_pagos_pie_40.txt", {.fac = 4, .pie = pie40.join("\r\n")}},
        {"epson_contado_sin_cedula.txt",
         {.fac = 5,
          .rnc = "130-45678-9",
          .pagos = {{.monto = 118}},
          .contado =
              ContadoFactura{.nombres = "UN NOMBRE DE COMPRADOR QUE PASA DE 34 CARACTERES"}}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.archivo);
        // Each case on a printer and a document type of its own, so the goldens stay apart.
        prueba::Factura datos = k.factura;
        datos.tdo = "FQ";
        prueba::factura(c(), datos);
        auto imp = impresora(QString::number(datos.fac));
        const ResultadoRecibo r = epson(*imp, datos.fac, {}, "IMP" + QString::number(datos.fac));
        EXPECT_TRUE(r.impresa);
        EXPECT_EQ(r.nif, "00000001");
        EXPECT_EQ(salida(*imp), golden(k.archivo, salida(*imp)));
        EXPECT_EQ(impresa(datos.fac), "S");
    }
    EXPECT_EQ(nifs().size(), 5);
    EXPECT_TRUE(m().texts().isEmpty()) << m().texts().join('\n').toStdString();
}

// The receipt adds up to the stored sale: a line whose unit price of two decimals would not
// multiply back to it (2 lb at 100.715, 201.43) goes by its quantity at 100.71 (201.42) and the
// cent left as a rounding item, so the printer's total, payments and change are the sale's; a
// long description is cut at a word; the cashier is who saved the sale.
TEST_P(Recibos, EpsonReceiptAddsUpToTheStoredSale)
{
    prueba::factura(c(), {.fac = 11,
                          .lineas = {{.art = "AB", .descripcion = "ABONO 15-15-15 SACO 50 LB",
                                      .cantidad = 2, .precio = 100.715, .neto = 201.43},
                                     {.art = "A2", .cantidad = 3, .precio = 177, .neto = 531.00}},
                          .pagos = {{.monto = 732.43}},
                          .recibido = 750,
                          .devuelto = 17.57});
    ejecutar("update facturas set usr_codigo_add = 'MARIA' where fac_codigo = 11");
    auto imp = impresora("AD");
    const ResultadoRecibo r = epson(*imp, 11, {}, "IMPAD");
    ASSERT_TRUE(r.impresa) << m().texts().join('\n').toStdString();
    const QStringList diario = imp->diario();
    // The journal prints what was sent: the description's first part above the item, the
    // rounding item after it.
    const qsizetype item = diario.indexOf("2.000 x 100.71 50 LB ITBIS 18.00% 201.42");
    ASSERT_GE(item, 1) << diario.join('\n').toStdString();
    EXPECT_EQ(diario.at(item - 1), "ABONO 15-15-15 SACO");
    EXPECT_EQ(diario.value(item + 1), "1.000 x 0.01 AJUSTE REDONDEO ITBIS 18.00% 0.01");
    EXPECT_TRUE(diario.contains("3.000 x 177.00 ARTICULO ITBIS 18.00% 531.00"));
    EXPECT_TRUE(diario.contains("TOTAL 732.43"));
    EXPECT_TRUE(diario.contains("PAGO 1 732.43"));
    EXPECT_TRUE(diario.contains("Caja: C1  Cajero: MARIA"));
    const QStringList sentido = imp->transcripcion();
    EXPECT_TRUE(sentido.contains("AddDataField(\"ABONO 15-15-15 SACO\")"));
    EXPECT_TRUE(sentido.contains("AddDataField(\"AJUSTE REDONDEO\")"));
    // The paper adds up: the printed lines make the total, the payment less it the change.
    double lineas = 0;
    for (const QString& x : diario) {
        const QRegularExpressionMatch mm =
            QRegularExpression("^([0-9.]+) x ([0-9.]+) .* ([0-9.]+)$").match(x);
        if (mm.hasMatch()) lineas += mm.captured(3).toDouble();
    }
    EXPECT_NEAR(lineas, 732.43, 0.001);
}

// A weighed line, 12.375 lb at 85.35 before its 18 % tax (1,056.21 and 190.12, stored 1,246.33):
// the printer takes it by the pounds sold at a price of two decimals with its tax, 100.71
// (12.375 x 100.71 = 1,246.29), and the 0.04 the cents leave go as an item of their own at the
// same rate, so the receipt's total at that rate is the sale's, 1,246.33, and the tax the
// printer takes out of it the line's 190.12 (1,246.33 x 18 / 118 = 190.118).
TEST_P(Recibos, WeighedLineGoesByTheQuantitySold)
{
    prueba::factura(c(), {.fac = 12,
                          .lineas = {{.art = "P1", .descripcion = "QUESO DE HOJA", .cantidad = 12.375,
                                      .precio = 85.35, .unm = "LB", .sinItbis = true}},
                          .pagos = {{.monto = 1246.33}},
                          .recibido = 1300,
                          .devuelto = 53.67});
    db::Query q(c());
    q.sql("select dfa_neto, dfa_impuesto from facturas_detalle where fac_codigo = 12").open();
    ASSERT_NEAR(q.dbl("dfa_neto"), 1246.33, 0.001);
    ASSERT_NEAR(q.dbl("dfa_impuesto"), 190.12, 0.001);
    auto imp = impresora("PESO");
    ASSERT_TRUE(epson(*imp, 12, {}, "IMPPESO").impresa) << m().texts().join('\n').toStdString();
    const QStringList diario = imp->diario();
    const QString texto = diario.join('\n');
    EXPECT_TRUE(diario.contains("12.375 x 100.71 QUESO DE HOJA ITBIS 18.00% 1246.29"))
        << texto.toStdString();
    EXPECT_FALSE(texto.contains("1.000 x 1246.33")) << texto.toStdString();
    EXPECT_TRUE(diario.contains("1.000 x 0.04 AJUSTE REDONDEO ITBIS 18.00% 0.04"))
        << texto.toStdString();
    EXPECT_TRUE(diario.contains("TOTAL 1246.33")) << texto.toStdString();
    EXPECT_TRUE(diario.contains("PAGO 1 1246.33")) << texto.toStdString();
}

// The printer's journal prints what the printer received, for drawn sales: each item's
// description whole (on the two lines the receipt splits it into), its discount, its quantity
// with three decimals and unit price, and for a line whose price of two decimals would not
// multiply back to it the cents left as a rounding item after it; and at the head of
// every receipt the company's RNC, which the printer is programmed with when a window opens it.
// The items add up to the stored sale.
TEST_P(Recibos, TheJournalPrintsWhatThePrinterReceived)
{
    ejecutar("update companias set cia_rnc = '101-01234-5' where cia_codigo = '01'");
    {
        QFile f(gs_ruta + "puertopvta.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("LPT1\r\n\r\n\r\n0\r\nJRN\r\nEPSON\r\nCOM1\r\n");
    }
    ImpresoraFiscal v(FormaImpresion::Factura);
    ASSERT_TRUE(v.AbrirImpresoraFiscal("FISCAL"));
    const auto imp = ImpresoraCompartida(gs_ruta, "JRN");
    EXPECT_EQ(imp->ajustes.rnc, "101012345");
    const QStringList descripciones = {"ABONO 15-15-15 SACO 50 LB", "CLAVO DE 3 PULGADAS LIBRA",
                                       "CEMENTO", "TUBO PVC 1/2 PULGADA X 19 PIES SCH 40"};
    qint64 fac = 100;
    prueba::Recorrer(52941, 6, [&](prueba::Sorteo& s) {
        ++fac;
        QList<prueba::LineaFactura> lineas;
        QStringList anotado;
        for (int i = 0, n = s.entero(1, 4); i < n; ++i) {
            prueba::LineaFactura l;
            l.art = "J" + QString::number(i);
            l.descripcion = s.de(descripciones);
            l.cantidad = s.cantidad();
            l.precio = s.monto(1, 5000);
            const qint64 bruto = prueba::EnCentavos(l.cantidad * l.precio);
            l.descuento = bruto >= 4 && s.una(2)
                              ? prueba::DeCentavos(s.entero(1, int(std::min<qint64>(bruto / 2, 100000))))
                              : 0;
            lineas << l;
            anotado << QString("%1 x %2 less %3 %4")
                           .arg(l.cantidad, 0, 'f', 3)
                           .arg(l.precio, 0, 'f', 2)
                           .arg(l.descuento, 0, 'f', 2)
                           .arg(l.descripcion);
        }
        s.anotar(anotado.join("; "));
        double total = 0;
        for (const prueba::LineaFactura& l : lineas)
            total += num::redondearMonto(l.cantidad * l.precio - l.descuento);
        prueba::factura(c(), {.fac = fac, .lineas = lineas,
                              .pagos = {{.monto = num::redondearMonto(total)}}});
        const qsizetype antes = imp->diario().size();
        const FacturaImpresion f = leer(fac);
        ASSERT_TRUE(PuntoVenta_if(c(), *v.epson(), v.esperaMs(), "JRN", f, VentanaDeFactura(f), ctx)
                        .impresa)
            << m().texts().join('\n').toStdString();
        const QStringList diario = imp->diario().mid(antes);
        const QString texto = diario.join('\n');
        ASSERT_GE(diario.size(), 2);
        EXPECT_EQ(diario.at(1), "RNC: 101012345");

        // Each stored line, in order, as its quantity, price and discount were stored.
        db::Query q(c());
        q.sql("select dfa_cantidad, dfa_neto, dfa_descuento from facturas_detalle")
            .sql(" where tdo_codigo = 'FQ' and fac_codigo = :f order by dfa_item")
            .bind("f", fac)
            .open();
        qsizetype desde = 0;
        qint64 sumados = 0;
        for (int i = 0; i < q.rows().size(); ++i) {
            const db::Row r = q.rows().at(i);
            const qint64 neto = prueba::EnCentavos(r.dbl("dfa_neto"));
            const qint64 milesimas = std::llround(r.dbl("dfa_cantidad") * 1000);
            const qint64 descuento = prueba::EnCentavos(r.dbl("dfa_descuento"));
            // The unit price a printer of two decimals takes, and whether it multiplies back.
            const qint64 precio = prueba::DividirRedondeando(neto * 1000, milesimas);
            const bool entero = prueba::DividirRedondeando(milesimas * precio, 1000) == neto;
            const auto cantidad = [](qint64 m) -> QString {
                return QString::number(m / 1000) + "." + QString::number(m % 1000).rightJustified(3, '0');
            };
            const auto pesos = [](qint64 c) -> QString {
                return QString::number(c / 100) + "." + QString::number(c % 100).rightJustified(2, '0');
            };
            // A line that does not multiply back goes by its quantity at the highest price whose
            // product stays within it, and what is left as a rounding item right after; one
            // unit at the line only when no price of a cent a unit fits.
            qint64 bajo = precio;
            while (bajo > 0 && prueba::DividirRedondeando(milesimas * bajo, 1000) > neto) --bajo;
            const bool unidad = !entero && bajo == 0;
            const qint64 resto =
                entero || unidad ? 0 : neto - prueba::DividirRedondeando(milesimas * bajo, 1000);
            const QString item = entero  ? QString(cantidad(milesimas) + " x " + pesos(precio))
                                 : unidad ? QString("1.000 x " + pesos(neto))
                                          : QString(cantidad(milesimas) + " x " + pesos(bajo));
            const qsizetype linea = diario.indexOf(
                QRegularExpression("^" + QRegularExpression::escape(item) + " .*$"), desde);
            ASSERT_GE(linea, 0) << "line " << i + 1 << ": " << item.toStdString() << "\n"
                                << texto.toStdString();
            // What is printed above the item, down to the previous item.
            const QString encima = diario.mid(desde, linea - desde).join(' ') + " " +
                                   diario.at(linea);
            const QString descripcion = lineas.at(i).descripcion;
            for (const QString& palabra : descripcion.split(' '))
                EXPECT_TRUE(encima.contains(palabra)) << palabra.toStdString() << " of line "
                                                      << i + 1 << "\n" << texto.toStdString();
            if (descuento > 0) {
                EXPECT_TRUE(encima.contains("Descto.  " + pesos(descuento)))
                    << "line " << i + 1 << "\n" << texto.toStdString();
            }
            if (resto > 0) {
                EXPECT_TRUE(diario.value(linea + 1).startsWith("1.000 x " + pesos(resto) +
                                                               " AJUSTE REDONDEO ITBIS "))
                    << "line " << i + 1 << "\n" << texto.toStdString();
            }
            if (unidad) {
                // Its quantity as stored (thousandths only when it has them) and its exact unit
                // price: the stored net over it, in thousandths of a peso.
                const qint64 exacto = prueba::DividirRedondeando(neto * 10000, milesimas);
                const QString enteros = QString::number(exacto / 1000);
                QString miles;
                for (qsizetype k = 0; k < enteros.size(); ++k) {
                    if (k > 0 && (enteros.size() - k) % 3 == 0) miles += ',';
                    miles += enteros.at(k);
                }
                const QString detalle =
                    QString::number(milesimas / 1000) + "." +
                    (milesimas % 10 ? QString::number(milesimas % 1000).rightJustified(3, '0')
                                    : QString::number(milesimas % 1000 / 10).rightJustified(2, '0')) +
                    " x " + miles + "." + QString::number(exacto % 1000).rightJustified(3, '0');
                EXPECT_TRUE(encima.contains(detalle))
                    << "line " << i + 1 << ": " << detalle.toStdString() << "\n"
                    << texto.toStdString();
            }
            sumados += neto;
            desde = linea + (resto > 0 ? 2 : 1);
        }
        EXPECT_TRUE(diario.contains("TOTAL " + QString::number(sumados / 100) + "." +
                                    QString::number(sumados % 100).rightJustified(2, '0')))
            << texto.toStdString();
    });
}

// A new database prints the starting NCF types at once: their equivalences are there. A copy
// count that has none says which row to fill and on which screen; nothing is printed.
TEST_P(Recibos, StartingEquivalencesPrintAndAMissingOneNamesItsScreen)
{
    prueba::factura(c(), {.fac = 12, .ncfTipo = "B02", .ncf = "B0200000007",
                          .pagos = {{.monto = 118}}, .equivalencia = std::nullopt});
    auto imp = impresora("EQ");
    EXPECT_TRUE(epson(*imp, 12, {}, "IMPEQ").impresa) << m().texts().join('\n').toStdString();
    const QStringList t = imp->transcripcion();
    const qsizetype abrir = t.indexOf("AddDataField(0A 01)");
    ASSERT_GE(abrir, 0);
    EXPECT_EQ(t.value(abrir + 1), "AddDataField(00 00)");

    prueba::factura(c(), {.fac = 13, .ncfTipo = "B02", .ncf = "B0200000008",
                          .pagos = {{.monto = 118}}, .equivalencia = std::nullopt});
    EpsonSimulada h(*imp);
    h.OpenPort();
    const FacturaImpresion f = leer(13);
    VentanaFactura v = VentanaDeFactura(f);
    v.copias = "2";
    EXPECT_FALSE(PuntoVenta_if(c(), h, 300, "IMPEQ", f, v, ctx).impresa);
    EXPECT_EQ(m().last(),
              "El NCF no es valido en relacion a la cantidad de copias!!!\nRegistre el "
              "comprobante B02 con 2 copia(s) en \"Equivalencia Impresión Fiscal\" antes de "
              "imprimir.");
}

// An invoice already recorded gets its non-fiscal copy, never a second fiscal receipt.
TEST_P(Recibos, EpsonPrintsARecordedInvoiceAsItsNonFiscalCopy)
{
    prueba::factura(c(), {.fac = 9,
                          .rnc = "101010101",
                          .direccion = "AV. PRINCIPAL 1",
                          .telefono = "809-555-0000",
                          .pie = "GRACIAS POR SU COMPRA",
                          .encabezados = "S",
                          .lineas = {{.cantidad = 2, .precio = 118, .descuento = 10}},
                          .pagos = {{.monto = 226}},
                          .recibido = 300,
                          .devuelto = 74});
    ejecutar("update companias set cia_descripcion = 'FERRETERIA EL CLAVO', cia_rnc = '101000001'");
    auto imp = impresora();
    ASSERT_TRUE(epson(*imp, 9).impresa);
    EXPECT_EQ(imp->numero(), 1);
    const QStringList antes = imp->diario();

    EXPECT_FALSE(epson(*imp, 9).impresa);
    EXPECT_EQ(imp->numero(), 2);  // the copy takes a number of its own, the NCF none
    EXPECT_EQ(imp->totales().value("documentos_fiscales"), 1);
    EXPECT_EQ(imp->totales().value("no_fiscales"), 1);
    const QStringList copia = imp->diario().mid(antes.size());
    EXPECT_EQ(copia, golden("epson_copia.txt", copia));
    EXPECT_EQ(nifs(), QStringList{"9|00000000B0200000001|[00000001]|IMP1"});
}

// The non-fiscal copy's layout, row by row where it bends.
TEST_P(Recibos, NonFiscalCopyLayoutEdges)
{
    prueba::factura(c(),
                    {.fac = 1,
                     .rnc = "101010101",
                     .encabezados = "S",
                     .lineas = {{.art = "D30", .descripcion = QString(30, 'X'), .precio = 11.8},
                                {.art = "D33", .descripcion = QString(33, 'Y')},
                                {.art = "Q", .cantidad = 1234.5, .precio = 1, .tasa = 0}}});
    prueba::factura(c(), {.tdo = "FN",
                          .fac = 2,
                          .clt = "C2",
                          .ncfTipo = "",
                          .ncf = "",
                          .pie = QString(70, 'P'),
                          .indNcf = "N"});
    ejecutar("update localidades set loc_direccion = :d", {{"d", QString(67, 'D')}});
    const FacturaImpresion f1 = leer(1), f2 = leer(2, "FN");
    QString error;
    const QStringList a = LineasCopiaFactura(f1, VentanaDeFactura(f1), ctx, false, error).value();
    const QStringList b = LineasCopiaFactura(f2, VentanaDeFactura(f2), ctx, false, error).value();
    const QString M(13, ' ');
    // The address of 67 takes three lines.
    EXPECT_EQ(a.at(2), M + QString(33, 'D'));
    EXPECT_EQ(a.at(3), M + QString(33, 'D'));
    EXPECT_EQ(a.at(4), M + QString(16, ' ') + "D" + QString(16, ' '));
    EXPECT_TRUE(a.contains(M + QString(30, 'X') + " (I")) << a.join('\n').toStdString();
    EXPECT_TRUE(a.contains(M + QString(33, 'Y')));
    // A quantity wider than its column is printed whole, the price moved over.
    EXPECT_TRUE(a.contains(M + "1,234.50 " + QString(5, ' ') + "1.00 " + QString(3, ' ') + "1,234.50"))
        << a.join('\n').toStdString();
    EXPECT_TRUE(a.contains(M + "RNC...: 101010101"));
    EXPECT_TRUE(a.contains(M + "      Forma de Pago"));
    // Without NCF: the customer but neither NCF lines nor the id; the footer of 70 in 33, 33, 4.
    EXPECT_TRUE(b.contains(M + "Cliente: CLIENTE DE PRUEBA"));
    EXPECT_FALSE(b.join('\n').contains("NCF...:"));
    EXPECT_FALSE(b.join('\n').contains("RNC...:"));
    EXPECT_EQ(b.mid(b.size() - 4, 3),
              (QStringList{M + QString(33, 'P'), M + QString(33, 'P'), M + "PPPP"}));

    // A discount of 10.00 on 2 units, on the STAR copy: no margin.
    prueba::factura(c(), {.fac = 3, .lineas = {{.cantidad = 2, .precio = 118, .descuento = 10}}});
    const FacturaImpresion f3 = leer(3);
    const QStringList s = LineasCopiaFactura(f3, VentanaDeFactura(f3), ctx, true, error).value();
    EXPECT_TRUE(s.contains("Descuento       -5.00      -10.00")) << s.join('\n').toStdString();
    EXPECT_TRUE(s.contains("  Valor Pagado: " + QString(8, ' ') + "0.00"));
    EXPECT_TRUE(s.contains("Valor Devuelto: " + QString(8, ' ') + "0.00"));
}

// What each fault leaves: the message, the printer and the invoice.
TEST_P(Recibos, EpsonFaultsLeaveTheInvoiceAsTheyShould)
{
    struct Caso {
        const char* nombre;
        QString id = "IMP1";
        bool sinEquivalencia = false;
        bool cantidadCero = false;
        FallasSimuladas fallas;
        QString nifPrevio;  // the printer's recorded number before
        QString mensaje;    // part of the text shown; empty: none
        bool enviado;       // anything reached the printer
        QString marcada;
        QStringList filas;
    };
    FallasSimuladas nuncaLista, sinCambio, enBlanco;
    nuncaLista.nuncaLista = true;
    sinCambio.numeroSinCambio = true;
    enBlanco.numeroEnBlanco = true;
    const Caso casos[] = {
        {.nombre = "sin id",
         .id = " ",
         .mensaje = recibos::kIdVacio,
         .enviado = false,
         .marcada = "N"},
        {.nombre = "sin equivalencia",
         .sinEquivalencia = true,
         .mensaje = recibos::kSinEquivalencia,
         .enviado = false,
         .marcada = "N"},
        {.nombre = "cantidad cero",
         .cantidadCero = true,
         .mensaje = "La línea 1 (A1) tiene cantidad 0",
         .enviado = false,
         .marcada = "N"},
        {.nombre = "nunca lista",
         .fallas = nuncaLista,
         .mensaje = recibos::kNoResponde,
         .enviado = false,
         .marcada = "N"},
        {.nombre = "numero sin cambio",
         .fallas = sinCambio,
         .nifPrevio = "00000000",
         .mensaje = recibos::kNoConfirmado,
         .enviado = true,
         .marcada = "N"},
        {.nombre = "numero en blanco tras uno",
         .fallas = enBlanco,
         .nifPrevio = "00000041",
         .enviado = true,
         .marcada = "S",
         .filas = {"7|00000000B0200000001|[]|IMP1"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("delete from facturas_detalle");
        ejecutar("delete from facturas_formas_pago");
        ejecutar("delete from facturas");
        ejecutar("delete from nif_factura");
        ejecutar("delete from ultimo_nif");
        ejecutar("delete from equivalencia_impresion_fiscal");
        if (!k.nifPrevio.isEmpty())
            ejecutar("insert into ultimo_nif (id_impresora, nif) values ('IMP1', :n)",
                     {{"n", k.nifPrevio}});
        prueba::Factura datos{.fac = 7, .pagos = {{.monto = 118}}};
        if (k.sinEquivalencia) datos.equivalencia.reset();
        if (k.cantidadCero) datos.lineas = {LineaFactura{.cantidad = 0, .neto = 0.0}};
        prueba::factura(c(), datos);
        auto imp = impresora(k.nombre);
        imp->fallas = k.fallas;
        m().clear();
        const ResultadoRecibo r = epson(*imp, 7, {}, k.id);
        EXPECT_EQ(r.impresa, k.marcada == "S");
        if (k.mensaje.isEmpty())
            EXPECT_TRUE(m().texts().isEmpty()) << m().last().toStdString();
        else
            EXPECT_TRUE(m().contains(k.mensaje)) << m().last().toStdString();
        EXPECT_EQ(imp->transcripcion().filter("SendCommand").isEmpty(), !k.enviado);
        EXPECT_EQ(impresa(7), k.marcada);
        EXPECT_EQ(nifs(), k.filas);
    }
}

// Another workstation records the invoice while this one prints it: the receipt is out, and
// the message says with which number, so nobody prints it again.
TEST_P(Recibos, AFailedRecordingNamesThePrintersNumber)
{
    prueba::factura(c(), {.fac = 3, .pagos = {{.monto = 118}}});
    auto imp = impresora();
    EpsonConPaso h(*imp);
    h.OpenPort();
    h.comando = 0x06;
    h.paso = [this] {
        ejecutar(
            "insert into nif_factura (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, ncf, "
            "nif, id_impresora) values ('01', '01', 'FQ', 3, 'X', 'Y', 'OTRA')");
    };
    const FacturaImpresion f = leer(3);
    EXPECT_FALSE(PuntoVenta_if(c(), h, 300, "IMP1", f, VentanaDeFactura(f), ctx).impresa);
    EXPECT_TRUE(m().contains("con el número de impresora 00000001 y no quedó registrado"))
        << m().last().toStdString();
    EXPECT_EQ(impresa(3), "N");
    EXPECT_TRUE(imp->diario().contains("DOCUMENTO 00000001"));
}

TEST_P(Recibos, EpsonCancelThenANewReceiptAndTheInterestForm)
{
    prueba::factura(c(), {.fac = 4,
                          .lineas = {{.descripcion = "UNA DESCRIPCION DE TREINTA CAR"}},
                          .pagos = {{.monto = 118}}});
    auto imp = impresora();
    {
        // A receipt left open half way, then "Can IF".
        EpsonSimulada h(*imp);
        h.OpenPort();
        for (const QByteArray& f : {campoBytes({0x0A, 0x01}), campoBytes({0x41, 0x42})})
            h.AddDataField(f);
        for (int i = 0; i < 8; ++i) h.AddDataField({});
        h.SendCommand();
        ASSERT_EQ(imp->documento(), ImpresoraSimulada::Documento::Fiscal);
        CancelarIFEpson(h);
        EXPECT_EQ(imp->documento(), ImpresoraSimulada::Documento::Ninguno);
        const QStringList t = imp->transcripcion();
        EXPECT_EQ(t.mid(t.size() - 6),
                  (QStringList{"State = 1", "AddDataField(0A 07)", "AddDataField(00 00)",
                               "SendCommand() = ok", "ClosePort()", "OpenPort(0,3,1) = true"}));
    }
    // The interest form's "Can IF" goes through its receipt: one 0A 07, no database change.
    const auto antes = prueba::fotoDatos(c());
    EXPECT_FALSE(epson(*imp, 4, {.interes = true, .cancelar = true}).impresa);
    EXPECT_EQ(imp->transcripcion().filter("AddDataField(0A 07)").size(), 2);
    EXPECT_EQ(prueba::fotoDatos(c()), antes);

    // The next print makes a whole new receipt; the interest form cuts descriptions at 21.
    const ResultadoRecibo r = epson(*imp, 4, {.interes = true});
    EXPECT_TRUE(r.impresa);
    EXPECT_TRUE(imp->diario().join('\n').contains("UNA DESCRIPCION DE TR ITBIS"))
        << imp->diario().join('\n').toStdString();
    EXPECT_FALSE(imp->diario().join('\n').contains("EINTA CAR"));
}

// The point of sale's receipt: the NCF expiry after the footer, one charge, and the copy of a
// recorded invoice in its own layout, paged every 60 counted lines.
TEST_P(Recibos, PointOfSaleReceiptAndItsCopy)
{
    const VarianteFactura pvta{.puntoVenta = true, .venceNcf = "31/12/2026"};
    prueba::factura(c(), {.fac = 1,
                          .pie = "GRACIAS",
                          .lineas = {{.cantidad = 2, .precio = 118, .cargo = 10}},
                          .pagos = {{.monto = 246}}});
    auto imp = impresora();
    // No printer id: refused before anything reaches the printer.
    EXPECT_FALSE(epson(*imp, 1, pvta, " ").impresa);
    EXPECT_EQ(m().last(), recibos::kIdVacio);
    EXPECT_TRUE(imp->transcripcion().filter("SendCommand").isEmpty());

    const ResultadoRecibo r = epson(*imp, 1, pvta);
    ASSERT_TRUE(r.impresa);
    const QStringList t = salida(*imp);
    EXPECT_EQ(t, golden("epson_punto_venta.txt", t));
    const QString diario = imp->diario().join('\n');
    EXPECT_LT(diario.indexOf("GRACIAS"), diario.indexOf("VENCE NCF: 31/12/2026"));
    EXPECT_LT(diario.indexOf("VENCE NCF: 31/12/2026"), diario.indexOf("No. Factura: FQ-1"));
    EXPECT_EQ(t.filter("Total cargo").size(), 1);  // the charge goes once, as the surcharge

    // Without an expiry date there is no line; the invoice form's receipt prints the division's
    // when it has one.
    prueba::factura(c(), {.fac = 2, .pagos = {{.monto = 118}}});
    ASSERT_TRUE(epson(*imp, 2, {.puntoVenta = true}).impresa);
    EXPECT_EQ(imp->diario().join('\n').count("VENCE NCF:"), 1);
    ejecutar("update divisiones set div_vence_ncf = :d where cia_codigo = '01'",
             {{"d", QDate(2027, 6, 30)}});
    prueba::factura(c(), {.fac = 9, .pie = "GRACIAS", .pagos = {{.monto = 118}}});
    ASSERT_TRUE(epson(*imp, 9).impresa);
    const QString factura = imp->diario().join('\n');
    EXPECT_EQ(factura.count("VENCE NCF:"), 2);
    EXPECT_LT(factura.indexOf("VENCE NCF: 30/06/2027"), factura.indexOf("No. Factura: FQ-9"));
    ejecutar("update divisiones set div_vence_ncf = null where cia_codigo = '01'");

    // Recorded already: the copy, and the print goes on normally. Thirty lines fill the first
    // page (counter 60); the totals go on a second document that repeats the header.
    QList<LineaFactura> treinta;
    for (int i = 1; i <= 30; ++i) treinta << LineaFactura{.art = "A" + QString::number(i)};
    prueba::factura(c(), {.fac = 3, .encabezados = "S", .lineas = treinta, .pagos = {{.monto = 3540}}});
    ejecutar("insert into nif_factura (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, ncf, nif,"
             " id_impresora) values ('01', '01', 'FQ', 3, 'X', '00000009', 'IMP1')");
    const qint64 documentos = imp->totales().value("no_fiscales");
    const QStringList antes = imp->diario();
    m().clear();
    EXPECT_FALSE(epson(*imp, 3, pvta).impresa);
    EXPECT_TRUE(m().texts().isEmpty()) << m().texts().join('\n').toStdString();
    EXPECT_EQ(imp->totales().value("no_fiscales"), documentos + 2);
    const QString copia = imp->diario().mid(antes.size()).join('\n');
    EXPECT_EQ(copia.count("***CONTINUA EN LA STE PAGINA***"), 1);
    EXPECT_EQ(copia.count("Numero: 01FQ-3"), 2);
    EXPECT_TRUE(copia.contains("VENCE NCF: 31/12/2026"));
    EXPECT_TRUE(copia.contains("Hora..: "));
    EXPECT_LT(copia.indexOf("***CONTINUA"), copia.indexOf("Sub Total"));

    // A blank new number is recorded too: the next print is the copy.
    prueba::factura(c(), {.fac = 4, .pagos = {{.monto = 118}}});
    imp->fallas.numeroEnBlanco = true;
    EXPECT_TRUE(epson(*imp, 4, pvta).impresa);
    imp->fallas.numeroEnBlanco = false;
    EXPECT_TRUE(nifs().contains("4|00000000B0200000001|[]|IMP1")) << nifs().join('\n').toStdString();
}

// The copy's pages: each invoice line counts 2, 3 with a discount, each closing line 1.
TEST_P(Recibos, PointOfSaleCopyPages)
{
    QList<LineaFactura> lineas;
    for (int i = 1; i <= 20; ++i) lineas << LineaFactura{.art = "D" + QString::number(i), .descuento = 1};
    prueba::factura(c(), {.fac = 5, .lineas = lineas});
    const FacturaImpresion f = leer(5);
    QString error;
    const auto p = PaginasCopiaPuntoVenta(f, VentanaDeFactura(f), ctx,
                                          {"31/12/2026", QTime(9, 5, 7)}, error);
    ASSERT_TRUE(p.has_value()) << error.toStdString();
    ASSERT_EQ(p->size(), 2);
    const QString M(13, ' ');
    EXPECT_EQ(p->at(0).last(), kContinuaCopiaPvta);
    EXPECT_TRUE(p->at(0).contains(M + "Hora..: 09:05:07"));
    EXPECT_TRUE(p->at(0).contains(M + "Numero: 01FQ-5"));
    // Twenty lines with discounts count 60: the first page holds them all, the second the rest.
    EXPECT_EQ(p->at(0).filter("Descuento ").size(), 20);
    EXPECT_EQ(p->at(1).filter("Descuento ").size(), 0);
    EXPECT_TRUE(p->at(1).join('\n').contains("Articulo(s): ***20***"));
    // Prices with tax and line nets.
    EXPECT_EQ(p->at(0).filter("118.00").size(), 20) << p->at(0).join('\n').toStdString();
}

// ---------------------------------------------------------------- DASCOM

TEST_P(RecibosDascomStar, DascomReceiptsMatchTheirGoldenFiles)
{
    struct Caso {
        const char* archivo;
        prueba::Factura factura;
        VarianteFactura variante;
    };
    const Caso casos[] = {
        {"dascom_credito_fiscal.txt",
         {.fac = 1,
          .cedula = "001-1234567-8",
          .telefono = "809-555-1234",
          .ncfTipo = "00000000B01",
          .ncf = "00000000B0100000012",
          .lineas = {{.art = "M1", .descripcion = "MARTILLO", .cantidad = 2.5, .precio = 1180},
                     {.art = "EX", .descripcion = "EXENTO", .precio = 10, .tasa = 0}}},
         {}},
        {"dascom_consumidor_contado.txt",
         {.fac = 2,
          .rnc = "130-45678-9",
          .ncf = "00000000B0200000012",
          .contado = ContadoFactura{.nombres = "COMPRADOR", .direccion = "CALLE 2"}},
         {}},
        {"dascom_sin_b_mv.txt",
         {.fac = 3, .ncfTipo = "A0100100101", .ncf = "A010010010100000001"},
         {.precioSinItbis = true}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.archivo);
        prueba::factura(c(), k.factura);
        auto imp = impresora(k.archivo);
        auto b = BibliotecaDascomSimulada(imp);
        ASSERT_TRUE(b->OpenFpctrl("COM1"));
        const FacturaImpresion f = leer(k.factura.fac);
        const ResultadoRecibo r =
            PuntoVenta_ifdascom(c(), b.get(), "IMP1", f, VentanaDeFactura(f), ctx, k.variante);
        EXPECT_TRUE(r.impresa);
        EXPECT_EQ(r.nif, "00000001");
        EXPECT_EQ(salida(*imp), golden(k.archivo, salida(*imp)));
    }
    EXPECT_EQ(nifs().size(), 3);

    // A second print of a recorded invoice is refused: the family has no copy.
    auto imp = impresora("dascom_credito_fiscal.txt");
    auto b = BibliotecaDascomSimulada(imp);
    b->OpenFpctrl("COM1");
    const FacturaImpresion f = leer(1);
    EXPECT_FALSE(PuntoVenta_ifdascom(c(), b.get(), "IMP1", f, VentanaDeFactura(f), ctx).impresa);
    EXPECT_TRUE(m().contains("ya tiene su comprobante fiscal impreso"));
    EXPECT_EQ(imp->numero(), 1);
}

// The single-promissory-note invoice sends DASCOM items at the line's price without tax, with the
// quantity as is; the document kind follows the NCF: "/1" for a tax-credit "B01", "/0" else.
TEST_P(RecibosDascomStar, DascomItemsAtThePriceWithoutTaxAndTheKindByNcf)
{
    struct Caso {
        const char* nombre;
        QString ncf;
        VarianteFactura variante;
        QString clase;
        QString item;
    };
    const VarianteFactura mv{.precioSinItbis = true, .comentariosTexto = true};
    const Caso casos[] = {
        {"B01, without tax", "00000000B0100000012", mv, "/1", "0000125000" "00000200|M1|UND|"},
        {"B02, without tax", "00000000B0200000012", mv, "/0", "0000125000" "00000200|M1|UND|"},
        {"B02, base form: with tax", "00000000B0200000013", {}, "/0", "0000147500" "00000200|M1|UND|"},
    };
    qint64 fac = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        prueba::factura(c(), {.fac = ++fac,
                              .ncfTipo = k.ncf.left(11),
                              .ncf = k.ncf,
                              .lineas = {{.art = "M1", .descripcion = "MARTILLO", .cantidad = 2,
                                          .precio = 1475}}});
        auto imp = impresora("mv" + QString::number(fac));
        auto b = BibliotecaDascomSimulada(imp);
        ASSERT_TRUE(b->OpenFpctrl("COM1"));
        const FacturaImpresion f = leer(fac);
        ASSERT_DOUBLE_EQ(f.lineas.value(0).dfa_precio, 1250);
        EXPECT_TRUE(PuntoVenta_ifdascom(c(), b.get(), "IMP1", f, VentanaDeFactura(f), ctx, k.variante)
                        .impresa);
        const QStringList enviados = imp->transcripcion().filter("SendCmd");
        EXPECT_EQ(enviados.filter("SendCmd(\"" + k.clase + "\")").size(), 1) << enviados.join('\n').toStdString();
        EXPECT_EQ(enviados.filter(k.item).size(), 1) << enviados.join('\n').toStdString();
    }
}

TEST_P(RecibosDascomStar, DascomFaults)
{
    prueba::factura(c(), {.fac = 1,
                          .lineas = {{.art = "A1"}, {.art = "A2"}, {.art = "A3"}},
                          .pagos = {{.monto = 354}}});
    prueba::factura(c(), {.fac = 2, .lineas = {{.art = "CARO", .precio = 100000000}}});
    const FacturaImpresion f1 = leer(1), f2 = leer(2);
    auto imp = impresora();

    // The library is missing.
    EXPECT_FALSE(PuntoVenta_ifdascom(c(), nullptr, "IMP1", f1, VentanaDeFactura(f1), ctx).impresa);
    EXPECT_EQ(m().last(), recibos::kSinLibreriaDascom);

    // A price wider than its field is refused before anything is sent.
    auto b = BibliotecaDascomSimulada(imp);
    b->OpenFpctrl("COM1");
    EXPECT_FALSE(PuntoVenta_ifdascom(c(), b.get(), "IMP1", f2, VentanaDeFactura(f2), ctx).impresa);
    EXPECT_TRUE(m().contains("línea 1 (CARO) no cabe")) << m().last().toStdString();
    EXPECT_TRUE(imp->transcripcion().filter("SendCmd").isEmpty());

    // SendCmd refuses at the second item: nothing more is sent, the invoice stays unprinted.
    imp->fallas.sendCmdFalsoDesde = 9;  // seven header commands, then the items
    EXPECT_FALSE(PuntoVenta_ifdascom(c(), b.get(), "IMP1", f1, VentanaDeFactura(f1), ctx).impresa);
    EXPECT_TRUE(m().contains("rechazó el comando \"\"0000011800")) << m().last().toStdString();
    EXPECT_TRUE(m().last().contains("Status: 1, Error: 3"));
    EXPECT_EQ(imp->transcripcion().filter("SendCmd").size(), 9);
    EXPECT_EQ(impresa(1), "N");
    EXPECT_TRUE(nifs().isEmpty());
}

TEST_P(RecibosDascomStar, DascomPrinterIdComesFromStatusRecordS5)
{
    auto imp = impresora();
    imp->ajustes.rnc = "130456789AB";
    imp->ajustes.serial = "Z12345";
    auto b = BibliotecaDascomSimulada(imp);
    b->OpenFpctrl("COM1");
    EXPECT_EQ(GetIDImpresoraDascom(*b), "ABZ123");
    imp->fallas.entradasAusentes = {"UploadStatusDin"};
    EXPECT_EQ(GetIDImpresoraDascom(*BibliotecaDascomSimulada(imp)), "");
}

// ---------------------------------------------------------------- STAR

TEST(ReglasStar, DocumentTypeAndDescriptionPieces)
{
    struct Tipo {
        const char* ncf;
        const char* id;
        int tipo;
    };
    for (const Tipo& t : {Tipo{"00000000B01", "", 1},
                          {"00000000B02", "1", 0},
                          {"00000000B15", "", 1},
                          {"00000000B14", "101", 5},
                          {"00000000B14", " ", 4},
                          {"00000000B16", "", 0},
                          // The series in use write the type in 3 characters.
                          {"B01", "", 1},
                          {"B02", "", 0},
                          {"B14", "", 4},
                          {"B14", "40212345678", 5}})
        EXPECT_EQ(TipoComprobanteStar(t.ncf, t.id), t.tipo) << t.ncf << " " << t.id;

    struct Partes {
        int largo;
        QStringList piezas;  // sDescripcion3, 2, 1, sDescripcion
    };
    QString d;
    for (int i = 0; i < 80; ++i) d += QChar('A' + i / 20);  // 20 A, 20 B, 20 C, 20 D
    const Partes casos[] = {
        {20, {"", "", "", QString(20, 'A')}},
        {21, {"", "", QString(20, 'A'), "B"}},
        {61, {QString(20, 'A'), QString(20, 'B'), QString(20, 'C'), "D"}},
        {80, {QString(20, 'A'), QString(20, 'B'), QString(20, 'C'), QString(20, 'D')}},
    };
    for (const Partes& p : casos)
        EXPECT_EQ(PartirDescripcionStar(d.left(p.largo)), p.piezas) << p.largo;
    EXPECT_EQ(CaracterTasaDascom(LineaFacturaImpresion{}), '"');
}

TEST_P(RecibosDascomStar, StarReceiptsMatchTheirGoldenFiles)
{
    struct Caso {
        const char* archivo;
        prueba::Factura factura;
    };
    const Caso casos[] = {
        {"star_dos_pagos.txt",
         {.fac = 1,
          .rnc = "130-45678-9",
          .cedula = "001-1234567-8",
          .ncfTipo = "00000000B01",
          .ncf = "00000000B0100000020",
          .lineas = {{.art = "DS",
                      .descripcion = "DESTORNILLADOR PLANO DE 3/8",
                      .cantidad = 1.5,
                      .precio = 236}},
          .pagos = {{.monto = 200},
                    {.fpa = "TJ", .monto = 154, .tipoFiscal = "3", .descripcion = "TARJETA"}}}},
        {"star_especial_sin_id.txt",
         {.fac = 2,
          .ncfTipo = "00000000B14",
          .ncf = "00000000B1400000001",
          .lineas = {{.art = "G", .precio = 118, .tasaArticulo = 16},
                     {.art = "E", .precio = 50, .tasa = 0}},
          .pagos = {{.monto = 168}}}},
        {"star_especial_con_id.txt",
         {.fac = 3,
          .rnc = "130456789",
          .ncfTipo = "00000000B14",
          .ncf = "00000000B1400000002",
          .pagos = {{.monto = 118}}}},
        {"star_contado_sin_cedula.txt",
         {.fac = 4,
          .rnc = "130456789",
          .pagos = {{.monto = 118}},
          .contado = ContadoFactura{.nombres = "CONTADO", .cedula = ""}}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.archivo);
        prueba::factura(c(), k.factura);
        auto imp = impresora(k.archivo);
        VmaxSimulada v(imp);
        const FacturaImpresion f = leer(k.factura.fac);
        const ResultadoRecibo r = puntoVenta_ifStar(c(), v, "IMP1", f, VentanaDeFactura(f), ctx);
        EXPECT_TRUE(r.impresa);
        EXPECT_EQ(salida(*imp), golden(k.archivo, salida(*imp)));
    }
    EXPECT_EQ(nifs().size(), 4);
    EXPECT_TRUE(m().texts().isEmpty()) << m().texts().join('\n').toStdString();

    // A recorded invoice: only the STAR copy.
    auto imp = impresora("star_dos_pagos.txt");
    VmaxSimulada v(imp);
    const qsizetype hasta = imp->diario().size();
    const FacturaImpresion f = leer(1);
    EXPECT_FALSE(puntoVenta_ifStar(c(), v, "IMP1", f, VentanaDeFactura(f), ctx).impresa);
    const QStringList copia = imp->diario().mid(hasta);
    EXPECT_EQ(copia, golden("star_copia.txt", copia));
}

// The DASCOM and STAR receipts total the invoice: each item carries the line's price with its
// tax and after its discount, whether the company types prices with or without ITBIS.
TEST_P(RecibosDascomStar, DascomAndStarReceiptsTotalTheInvoice)
{
    struct Caso {
        const char* nombre;
        prueba::LineaFactura linea;
        const char* item;  // the item's line in the journal
        double neto, impuesto;
    };
    const Caso casos[] = {
        {"precio sin ITBIS",
         {.precio = 200, .sinItbis = true},
         "1.000 x 236.00 A1 ARTICULO ITBIS 18.00% 236.00",
         236,
         36},
        {"precio con ITBIS",
         {.precio = 236},
         "1.000 x 236.00 A1 ARTICULO ITBIS 18.00% 236.00",
         236,
         36},
        {"descuento del 10 %",
         {.cantidad = 2, .precio = 100, .descuento = 20, .sinItbis = true},
         "2.000 x 106.20 A1 ARTICULO ITBIS 18.00% 212.40",
         212.40,
         32.40},
        {"cliente exento",
         {.precio = 200, .tasa = 0, .sinItbis = true},
         "1.000 x 200.00 A1 ARTICULO ITBIS 18.00% 200.00",
         200,
         0},
    };
    // What the printer kept of the document: its item line, its total and its tax.
    auto leido = [](const ImpresoraSimulada& imp) {
        qint64 impuesto = 0;
        for (auto it = imp.totales().cbegin(); it != imp.totales().cend(); ++it)
            if (it.key().startsWith("impuesto_")) impuesto += it.value();
        return std::tuple{imp.diario().filter(" x ").value(0),
                          imp.diario().filter(QRegularExpression("^TOTAL ")).value(0),
                          impuesto / 100.0};
    };
    qint64 fac = 0;
    for (const Caso& k : casos) {
        for (const QString familia : {"dascom", "star"}) {
            SCOPED_TRACE(QString(familia + " " + k.nombre).toStdString());
            prueba::factura(c(), {.fac = ++fac, .lineas = {k.linea}, .pagos = {{.monto = k.neto}}});
            const FacturaImpresion f = leer(fac);
            ASSERT_NEAR(f.fac_neto, k.neto, 0.001);
            auto imp = impresora(QString("total%1").arg(fac));
            ResultadoRecibo r;
            QString item = k.item;
            if (familia == "dascom") {
                auto b = BibliotecaDascomSimulada(imp);
                ASSERT_TRUE(b->OpenFpctrl("COM1"));
                r = PuntoVenta_ifdascom(c(), b.get(), "IMP1", f, VentanaDeFactura(f), ctx);
            } else {
                VmaxSimulada v(imp);
                r = puntoVenta_ifStar(c(), v, "IMP1", f, VentanaDeFactura(f), ctx);
                item.replace("A1 ARTICULO", "ARTICULO");
                // STAR sends the line's own rate; DASCOM the printer's one rate.
                if (k.impuesto == 0) item.replace("18.00%", "0.00%");
            }
            EXPECT_TRUE(r.impresa);
            const auto [linea, total, impuesto] = leido(*imp);
            EXPECT_EQ(linea, item);
            EXPECT_EQ(total, QString("TOTAL %1").arg(f.fac_neto, 0, 'f', 2));
            // Every line of a DASCOM receipt goes at the rate the printer keeps under '"', so
            // an exempt customer's tax is the printer's own reckoning.
            if (familia == "star" || k.impuesto > 0) {
                EXPECT_NEAR(impuesto, k.impuesto, 0.001);
            }
        }
    }
    EXPECT_TRUE(m().texts().isEmpty()) << m().texts().join('\n').toStdString();

    // A line of quantity 0 has no unit price: refused before anything is sent.
    prueba::factura(c(), {.fac = 99, .lineas = {{.cantidad = 0}}});
    const FacturaImpresion f = leer(99);
    auto imp = impresora("cero");
    auto b = BibliotecaDascomSimulada(imp);
    b->OpenFpctrl("COM1");
    EXPECT_FALSE(PuntoVenta_ifdascom(c(), b.get(), "IMP1", f, VentanaDeFactura(f), ctx).impresa);
    VmaxSimulada v(imp);
    EXPECT_FALSE(puntoVenta_ifStar(c(), v, "IMP1", f, VentanaDeFactura(f), ctx).impresa);
    EXPECT_EQ(m().texts().filter("tiene cantidad 0").size(), 2);
    EXPECT_EQ(imp->transcripcion().filter(QRegularExpression("^(SendCmd|AbrirPuerto)")).size(), 0);
}

TEST_P(RecibosDascomStar, StarFaultsAreLoggedAndShown)
{
    prueba::factura(c(), {.fac = 5, .pagos = {{.monto = 118}}});
    const FacturaImpresion f = leer(5);
    auto imp = impresora();
    VmaxSimulada v(imp);

    imp->fallas.vmaxMetodo = "AbrirCFC";
    imp->fallas.vmaxCodigo = 7;
    EXPECT_FALSE(puntoVenta_ifStar(c(), v, "IMP1", f, VentanaDeFactura(f), ctx).impresa);
    EXPECT_EQ(procesos(), QStringList{"FQ|5|Enviando encabezado (Error:7)"});
    EXPECT_TRUE(m().contains("Enviando encabezado (Error:7)"));
    EXPECT_EQ(impresa(5), "N");
    imp->fallas.vmaxMetodo.clear();

    // "Can IF" with nothing open.
    ejecutar("delete from proceso_ejecutado");
    m().clear();
    CancelarIFStar(c(), v, "FQ");
    EXPECT_EQ(procesos(), QStringList{"FQ|0|No hay NIF por cancelar (Error:3)"});
    EXPECT_EQ(m().texts(), QStringList{recibos::kNoHayNif});

    // A blank number after a closed receipt: printed and recorded with the blank number.
    imp->fallas.numeroEnBlanco = true;
    const ResultadoRecibo r = puntoVenta_ifStar(c(), v, "IMP1", f, VentanaDeFactura(f), ctx);
    EXPECT_TRUE(r.impresa);
    EXPECT_EQ(impresa(5), "S");
    EXPECT_EQ(nifs(), QStringList{"5|00000000B0200000001|[]|IMP1"});
}

// The hand tests of a STAR printer print their fixed samples.
TEST_P(RecibosDascomStar, StarSamplePrints)
{
    auto imp = impresora();
    VmaxSimulada v(imp);
    EXPECT_EQ(MuestraFiscalStar(v), "00000001");
    MuestraNoFiscalStar(v);
    const QStringList d = imp->diario();
    EXPECT_TRUE(d.contains("1.000 x 1.99 Descripcion ITBIS 18.00% 1.99"))
        << d.join('\n').toStdString();
    EXPECT_TRUE(d.contains("Comentario 3"));
    EXPECT_EQ(
        d.mid(d.indexOf("DOCUMENTO NO FISCAL") + 1, 9),
        (QStringList{"Encabezado", "", "--", "Detalle", "--", "item 1", "item 2", "--", "Total"}));
    EXPECT_EQ(imp->numero(), 2);
}

// A window prints and cancels through its printer whatever the family; the interest form's
// "Can IF" on a recorded invoice prints its copy and cancels nothing.
TEST_P(RecibosDascomStar, AWindowPrintsAndCancelsOnItsFamily)
{
    struct Caso {
        const char* modelo;
        FormaImpresion forma;
        QString cancelado;  // what "Can IF" leaves in the transcript's last line
        QString mensaje;    // what it says
    };
    const Caso casos[] = {
        {"EPSON", FormaImpresion::Factura, "OpenPort(0,3,1) = true", ""},
        {"STAR", FormaImpresion::Factura, "CancelarCF() = 2", recibos::kNoHayNif},
        {"DASCOM", FormaImpresion::Factura, "UploadStatusDin", ""},
    };
    qint64 fac = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.modelo);
        const QString id = QString("V") + k.modelo;
        escribir("puertopvta.txt", {"LPT1", "", "", "0", id, k.modelo, "COM1"});
        prueba::factura(c(), {.fac = ++fac, .pagos = {{.monto = 118}}});
        ImpresoraFiscal ventana(k.forma);
        ASSERT_TRUE(ventana.AbrirImpresoraFiscal("FISCAL"));
        const FacturaImpresion f = leer(fac);
        const ResultadoRecibo r = ventana.ImprimirFactura(c(), f, VentanaDeFactura(f), ctx);
        EXPECT_TRUE(r.impresa);
        EXPECT_EQ(r.nif, "00000001");
        m().clear();
        ventana.CancelarIF(c(), "FQ");
        const QStringList t = ImpresoraCompartida(ruta(), id)->transcripcion();
        EXPECT_TRUE(t.last().startsWith(k.cancelado)) << t.last().toStdString();
        EXPECT_EQ(m().texts().join('|'), k.mensaje);
    }

    escribir("puertopvta.txt", {"LPT1", "", "", "0", "VEPSON"});
    ImpresoraFiscal interes(FormaImpresion::FacturaInteres);
    ASSERT_TRUE(interes.AbrirImpresoraFiscal("FISCAL"));
    const FacturaImpresion f = leer(1);
    const qsizetype antes = ImpresoraCompartida(ruta(), "VEPSON")->transcripcion().size();
    interes.ImprimirFactura(c(), f, VentanaDeFactura(f), ctx, {.interes = true, .cancelar = true});
    const QStringList t = ImpresoraCompartida(ruta(), "VEPSON")->transcripcion().mid(antes);
    EXPECT_TRUE(t.filter("AddDataField(0A 07)").isEmpty());
    EXPECT_EQ(t.filter("AddDataField(0E 01)").size(), 1);
}

}  // namespace
