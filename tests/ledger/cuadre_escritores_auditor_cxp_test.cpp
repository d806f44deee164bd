// The writers' table, the auditor's row (see ledger/cuadre_escritores.h), its payables side: the suppliers'
// account holds what the open payable rows owe.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <cmath>
#include <functional>
#include <tuple>

#include "banks/posteobancos.h"
#include "banks/transaccionbanco.h"
#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/motorexistencias.h"
#include "inventory/posteoinventario.h"
#include "inventory/screens/uproajustesinventario.h"
#include "inventory/transferencias_reglas.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/posteofactura.h"
#include "ledger/cuadre_escritores.h"
#include "ledger/cuadre_invariantes.h"
#include "ledger/cuadre_recepcion.h"
#include "ledger/generacioncomun.h"
#include "ledger/mayor_fixture.h"
#include "ledger/mayorizacion.h"
#include "payables/facturascxp.h"
#include "payables/posteotransaccionescxp.h"
#include "payables/transaccionescxp.h"
#include "platform/db/limites.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/devolucion_reglas.h"
#include "purchasing/posteocompras.h"
#include "purchasing/posteofacturascxp.h"
#include "support/bancos_prueba.h"
#include "support/datos.h"
#include "support/puntoventa_prueba.h"
#include "support/rechazo.h"
#include "support/sorteo.h"
#include "ledger/cuadre_libro.h"
#include "ledger/cuadre_auditor_cxp.h"

// A namespace of its own: the table's files are compiled together in batches.
namespace cuadre_auditor_cxp {

using cuadre_libro::ConLibro;
using prueba::DeCentavos;
using prueba::AlCambio;
using prueba::EnCentavos;
using prueba::LineaSorteada;

QUIMBO_EN_MOTORES(CuadreAuditorCxp);

// The row: a month of one to three drawn receptions in pesos, each from a supplier of its own
// whose costs hold the tax or not, in one to three instalments, saved as the window saves them and
// posted; one time in two a drawn line of one of them returned whole as the return window
// proposes it (a line discounted whole gives back 0.00), saved and posted. The month's journal
// generated and posted. The suppliers' account (2101) holds what the receptions' nets less the returned lines' nets add up to, worked
// here from the drawn lines; the open payable rows owe the same. One time in eight a reception the
// window refuses (a negative quantity): refused, nothing written.
TEST_P(CuadreAuditorCxp, DrawnReceptionsOwedAsTheLedgerHoldsThem)
{
    const QStringList articulos{"A1", "A2", "A3"};
    qint64 debe = 0;  // cents owed, worked from the drawn lines
    prueba::Recorrer(52942, 5, [&](prueba::Sorteo& s) {
        struct Recibida {
            qint64 numero;
            QString sup;
            QList<LineaSorteada> ls;
        };
        QList<Recibida> recibidas;
        for (int i = 0, n = s.entero(1, 3); i < n; ++i) {
            const QList<LineaSorteada> ls = s.lineas(3);
            const QString sup = suplidorNuevo(ls.first().incluido);
            const int cuotas = s.entero(1, 3);
            QList<Linea> lineas;
            for (const LineaSorteada& l : ls)
                lineas << Linea{.art = s.de(articulos),
                                .cantidad = l.cantidad,
                                .costo = l.precio,
                                .descuento = l.pdescuento,
                                .gravada = l.tasa != 0,
                                .tasa = double(l.tasa)};
            s.anotar(QString("%1 %2 in %3")
                         .arg(ls.first().incluido ? "tax inside" : "tax on top", prueba::Texto(ls))
                         .arg(cuotas));
            if (s.rechazo()) {
                QList<Linea> malas = lineas;
                malas[0].cantidad = -malas[0].cantidad;
                const QString esperado =
                    QString("La línea 1 (%1) tiene una cantidad negativa.").arg(malas[0].art);
                s.anotar("refused: " + esperado);
                Recepcion r = recepcion(sup, malas, 1, false, cuotas);
                const qint64 antes = filas();
                (*mensajes)->clear();
                EXPECT_FALSE(GrabarRecepcion(c(), r, false));
                EXPECT_TRUE(mensajesTexto().contains(esperado)) << mensajesTexto().toStdString();
                EXPECT_EQ(filas(), antes) << "a refused reception writes nothing";
                continue;
            }
            const qint64 numero = recibir(sup, lineas, 1, false, cuotas);
            ASSERT_GT(numero, 0);
            ASSERT_EQ(ActualizarCompra(c(), "CO", numero, false), Posteo::Actualizado);
            debe += prueba::Totales(ls).neto;
            recibidas.append({numero, sup, ls});
        }
        if (!recibidas.isEmpty() && s.una(2)) {
            const Recibida& x = recibidas.at(s.entero(0, int(recibidas.size()) - 1));
            // Every drawn line is stored, one discounted whole too (its goods came in), in order.
            const int item = s.entero(0, int(x.ls.size()) - 1);
            const QList<LineaCompraDevolvible> devolvibles =
                LineasCompraDevolvibles(c(), "CO", x.numero);
            const LineaCompraDevolvible* d =
                item < devolvibles.size() ? &devolvibles.at(item) : nullptr;
            ASSERT_NE(d, nullptr);
            s.anotar(QString("line %1 of CO-%2 returned whole").arg(item + 1).arg(x.numero));
            LineaDevolucionCompra l = LineaDevolucionDeCompra(*d);
            l.cantidad = d->pendiente();
            CalcularLineaDevolucion(l);
            DevolucionCompra dv = devolucion(x.numero, x.sup, hoy, l);
            ASSERT_TRUE(GrabarDevolucionCompra(c(), dv)) << mensajesTexto().toStdString();
            ASSERT_EQ(ActualizarDevolucionCompra(c(), "DC", dv.numero), Posteo::Actualizado);
            debe -= x.ls.at(item).esperado().neto;
        }
        generarYMayorizar();
        EXPECT_EQ(-mayor("2101"), debe) << "the suppliers' account";
        EXPECT_EQ(abierto(), debe) << "the open payable rows";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    // The seed draws receptions: something is owed and the ledger holds it.
    EXPECT_GT(debe, 0);
    EXPECT_GT(contar("transacciones_cxp"), 0);
    prueba::VerificarEscritos(c());
}

// A purchase unposted and then annulled: its 2 units were the last the warehouse held, worth
// 38.79 at the average while the purchase brought in 66.66, so its unposting booked 27.87 on the
// cost of sales (ledger/cuadre_escritores_compras_test.cpp). The goods that left in between were
// costed with the purchase in their average: that difference stays a fact when the purchase's
// own amounts leave the books with it. Only the first purchase came in, 3 x 10.10 = 30.30,
// owed; all of it left, so the stock and its account hold nothing and what the goods that left
// cost adds up to 30.30 (58.17 booked by the output, 27.87 back). The company's cost updates
// are AK documents.
TEST_P(CuadreAuditorCxp, AnUnpostedPurchaseAnnulledLeavesTheAccountWithTheStock)
{
    prueba::tipoDocumento(c(), {.tdo = "AK", .secuencia = 0});
    prueba::siFalta(c(), "parametros_inv", {{"cia_codigo", "01"}});
    ejecutar("update parametros_inv set par_tdo_ajuste_costos = 'AK' where cia_codigo = '01'");
    const qint64 segunda = dosComprasYUnaSalida();
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(prueba::rechazo([&] { DesactualizarCompra(c(), "CO", segunda); }), "");
    ASSERT_EQ(AnularCompras(c(), {{"CO", segunda}}), 1);
    generarYMayorizar();

    EXPECT_EQ(prueba::Existencia(c(), "01", "A3").cantidad, 0);
    EXPECT_EQ(prueba::Existencia(c(), "01", "A3").valor, 0);
    EXPECT_EQ(mayor("1300"), 0) << "30.30 - 58.17 + 27.87";
    EXPECT_EQ(mayor("5101") + mayor("5103"), 3030) << "what the goods that left cost";
    EXPECT_EQ(mayor("2101"), -3030) << "the first purchase alone is owed";
    EXPECT_EQ(prueba::Descuadres(c()), QStringList());
}

// ---------------------------------------------------------------- documents typed in payables,
// supplier payments, dollars and partial returns

QUIMBO_EN_MOTORES(CuadreAuditorCxpPagos);

// The row: a month of drawn documents of new suppliers, each written through the writer its
// window calls and posted: receptions in pesos or in dollars at a drawn rate of four decimals;
// charges typed in payables in either currency; supplier invoices typed in payables with their
// ITBIS, other charges and ISR withheld, in instalments; debit and credit notes on one or two open
// rows of a supplier in one currency, at the documents' rate or another drawn one, one time in
// three unposted and posted again; a drawn quantity of a drawn reception line returned (the whole
// line one time in three); a transfer or a check of the register paying one to three of a
// supplier's documents in pesos or in dollars, each whole or in part, one time in four with a
// purchase discount, one time in three reversed and posted again; one time in three from a
// transaction in the other currency (a peso one paying dollar documents, now and then a dollar
// one at a drawn rate paying peso documents), its amount as the documents propose it or another
// one drawn; the dollars paid from the dollar account, into which drawn amounts are deposited at
// drawn rates now and then. The month's journal generated and posted. Worked here in cents from
// what was typed, as an accountant books it: what the suppliers' account holds in pesos (each
// document at the rate it was booked at until it is settled: a note, a payment or a discount
// takes off what the part it settles was booked at), what the open rows owe in each currency,
// what the bank accounts paid (the dollar account at face value, its premium account what the
// dollars it holds were carried in at above it, which a payment takes out with them), the
// exchange differences (what a settled part was booked at less what settled it) and each payment
// document. One time in eight a document its window refuses (a note applying more than its net,
// a payment of more than a document owes, a dollar charge whose lines were proposed before its
// rate, a supplier invoice whose instalments miss its net; and a reception whose every line is
// discounted whole whenever one is drawn): refused with the window's text, nothing written.
TEST_P(CuadreAuditorCxpPagos, DrawnPayablesPaidAndReturnedOwedAsTheLedgerHoldsThem)
{
    const QStringList articulos{"A1", "A2", "A3"};
    qint64 libro = 0;             // the suppliers' account, in peso cents
    QMap<QString, qint64> debe;   // the open rows, in each currency's cents
    qint64 banco = 0, cambio = 0;  // the peso account's ledger account and the exchange differences
    qint64 dolaresCuenta = 0, primaCuenta = 0;  // the dollar account: its dollars at face value, their premium
    QMap<QString, double> tasaDe;   // each document's rate, as it was booked
    int pagos = 0, pagosDolares = 0, pagosCruzados = 0, pagosCruzadosEnDolares = 0, descuentos = 0, parciales = 0, dolares = 0,
        rechazados = 0;
    prueba::Recorrer(52950, 6, [&](prueba::Sorteo& s) {
        struct Doc {
            QString tdo;
            qint64 numero = 0;
            QString sup;
            QString mon;
            double tasa = 1;
            QList<LineaSorteada> ls;
        };
        QList<Doc> docs;
        const int rechazo = s.rechazo() ? s.entero(1, 4) : 0;
        const auto rehusar = [&](const QString& esperado, const std::function<QString()>& intento) {
            ++rechazados;
            s.anotar("refused: " + esperado);
            const qint64 antes = escritas();
            (*mensajes)->clear();
            EXPECT_EQ(intento(), esperado);
            EXPECT_EQ(escritas(), antes) << "a refused document writes nothing";
        };
        const auto moneda = [&](prueba::Sorteo& x) {
            return x.una(3) ? std::pair<QString, double>{"US", x.tasaCambio()}
                            : std::pair<QString, double>{"RD", 1.0};
        };

        // Receptions.
        for (int i = 0, n = s.entero(1, 2); i < n; ++i) {
            const QList<LineaSorteada> ls = s.lineas(3);
            const QString sup = proveedor(ls.first().incluido);
            const std::pair<QString, double> m = moneda(s);
            const QString mon = m.first;
            const double tasa = m.second;
            const int cuotas = s.entero(1, 3);
            QList<Linea> lineas;
            for (const LineaSorteada& l : ls)
                lineas << Linea{.art = s.de(articulos),
                                .cantidad = l.cantidad,
                                .costo = l.precio,
                                .descuento = l.pdescuento,
                                .gravada = l.tasa != 0,
                                .tasa = double(l.tasa)};
            s.anotar(QString("reception %1 %2 at %3 in %4")
                         .arg(ls.first().incluido ? "tax inside" : "tax on top", prueba::Texto(ls))
                         .arg(tasa, 0, 'f', 4)
                         .arg(cuotas));
            bool conNeto = false;
            for (const LineaSorteada& l : ls) conNeto = conNeto || l.esperado().neto > 0;
            if (!conNeto) {
                // Every line's discount takes its whole amount: the window refuses it.
                rehusar(kRecepcionSinLineas, [&] {
                    Recepcion r = recepcion(sup, lineas, tasa, false, cuotas);
                    EXPECT_FALSE(GrabarRecepcion(c(), r, false));
                    return mensajesTexto().contains(kRecepcionSinLineas) ? kRecepcionSinLineas
                                                                          : mensajesTexto();
                });
                continue;
            }
            const qint64 numero = recibir(sup, lineas, tasa, false, cuotas);
            ASSERT_GT(numero, 0);
            ASSERT_EQ(ActualizarCompra(c(), "CO", numero, false), Posteo::Actualizado);
            const qint64 total = prueba::Totales(ls).neto;
            libro += AlCambio(total, tasa);
            debe[mon] += total;
            if (mon != "RD") ++dolares;
            docs.append({"CO", numero, sup, mon, tasa, ls});
            tasaDe[QString("CO-%1").arg(numero)] = tasa;
        }

        // Charges typed in payables.
        for (int i = 0, n = s.entero(0, 2); i < n; ++i) {
            const QString sup = s.una(2) && !docs.isEmpty()
                                    ? docs.at(s.entero(0, int(docs.size()) - 1)).sup
                                    : proveedor(false);
            const std::pair<QString, double> m = moneda(s);
            const QString mon = m.first;
            const double tasa = m.second;
            const double importe = s.montoAmplio();
            s.anotar(QString("charge of %1 %2 at %3").arg(importe, 0, 'f', 2).arg(mon).arg(tasa, 0, 'f', 4));
            if (rechazo == 3 && mon != "RD") {
                // Its lines proposed before the rate was typed: the supplier's line holds the
                // dollars as pesos.
                rehusar(MensajeLineaSuplidorCxp(prueba::DeCentavos(EnCentavos(importe)),
                                                prueba::DeCentavos(AlCambio(EnCentavos(importe), tasa))),
                        [&] {
                            TransaccionCxp t = transaccion("CG", sup, importe, mon, tasa);
                            const auto tipo = LeerTipoTransaccionCxp(c(), "CG");
                            t.contables = ProponerContablesCxp(*tipo, "2101", CuentaItbisPagado(c()),
                                                               importe, t.itbis, 1);
                            return GrabarTransaccionCxp(c(), t).error;
                        });
            }
            TransaccionCxp t = transaccion("CG", sup, importe, mon, tasa);
            const ResultadoGrabarCxp r = GrabarTransaccionCxp(c(), t);
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            ASSERT_EQ(ActualizarDocumentoCxp(c(), "CG", t.numero), PosteoCxp::Actualizado);
            libro += AlCambio(EnCentavos(importe), tasa);
            debe[mon] += EnCentavos(importe);
            if (mon != "RD") ++dolares;
            docs.append({"CG", t.numero, sup, mon, tasa, {}});
            tasaDe[QString("CG-%1").arg(t.numero)] = tasa;
        }

        // Supplier invoices typed in payables, in pesos: a drawn gross, its ITBIS at a drawn rate,
        // one time in three other charges and one in four 10 % of ISR withheld, in one to three
        // instalments; the accounting lines as the user types them, the supplier credited with
        // what is owed.
        for (int i = 0, n = s.entero(0, 1); i < n; ++i) {
            const QString sup = s.una(2) && !docs.isEmpty()
                                    ? docs.at(s.entero(0, int(docs.size()) - 1)).sup
                                    : proveedor(false);
            const ImportesFactura k = importesFactura(s);
            const qint64 bruto = k.bruto, itbis = k.itbis, otros = k.otros, isr = k.isr;
            const qint64 neto = k.neto();
            FacturaCxp f = facturaSuplidor(sup, hoy, QString("FG-%1").arg(++tecleados_), k);
            f.cantidadCuotas = s.entero(1, 3);
            f.cuotas = GenerarCuotasFacturaCxp(f.montos.neto(), f.cantidadCuotas, f.fecha);
            if (f.cuotas.isEmpty()) {
                // A net too small for an instalment of a cent each: the window proposes none,
                // and the save refuses instalments that do not make the net.
                s.anotar(QString("a net of %1 in %2 instalments")
                             .arg(f.montos.neto(), 0, 'f', 2)
                             .arg(f.cantidadCuotas));
                rehusar("La sumatoria de las cuotas es diferente del monto.",
                        [&] { return GrabarFacturaCxp(c(), f).error; });
                continue;
            }
            f.montoCuotas = f.cuotas.first().monto;
            f.contables = contablesFactura(k, "2101");
            s.anotar(QString("invoice of %1 + ITBIS %2 + other %3 - ISR %4 in %5")
                         .arg(prueba::DeCentavos(bruto), 0, 'f', 2)
                         .arg(prueba::DeCentavos(itbis), 0, 'f', 2)
                         .arg(prueba::DeCentavos(otros), 0, 'f', 2)
                         .arg(prueba::DeCentavos(isr), 0, 'f', 2)
                         .arg(f.cantidadCuotas));
            if (rechazo == 4) {
                // An instalment typed a few cents over: they no longer add up to the net.
                rehusar("La sumatoria de las cuotas es diferente del monto.", [&] {
                    FacturaCxp mala = f;
                    mala.cuotas.last().monto =
                        prueba::DeCentavos(EnCentavos(mala.cuotas.last().monto) + s.entero(1, 99));
                    return GrabarFacturaCxp(c(), mala).error;
                });
            }
            const ResultadoGrabarFcp r = GrabarFacturaCxp(c(), f);
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            ASSERT_EQ(ActualizarFacturaCxp(c(), "FG", f.numero), PosteoCxp::Actualizado);
            libro += neto;
            debe["RD"] += neto;
            docs.append({"FG", f.numero, sup, "RD", 1, {}});
            tasaDe[QString("FG-%1").arg(f.numero)] = 1;
        }

        // Debit and credit notes of a supplier on one or two of his open rows in one currency,
        // its net what the lines apply, at the documents' rate or another drawn one.
        for (int i = 0, n = s.entero(0, 2); i < n && !docs.isEmpty(); ++i) {
            const Doc& d = docs.at(s.entero(0, int(docs.size()) - 1));
            QList<ReferenciaCxp> abiertas;
            for (const ReferenciaCxp& r : DocumentosPendientesCxp(c(), d.sup))
                for (const Doc& y : docs)
                    if (r.tdo_codigo.trimmed() == y.tdo && r.cxp_codigo == y.numero && y.mon == d.mon)
                        abiertas << r;
            if (abiertas.isEmpty()) continue;
            const bool credito = s.una(2);
            const QString tdo = credito ? "NC" : "ND";
            const double tasa = d.mon == "RD" ? 1.0 : s.una(2) ? d.tasa : s.tasaCambio();
            QList<std::pair<ReferenciaCxp, double>> aplicar;
            qint64 neto = 0;
            // What the suppliers' account moves by: what each row was booked at before the note
            // less what it is worth after, at its own rate.
            qint64 registrado = 0;
            QStringList texto;
            for (int k = 0, m = s.entero(1, std::min(2, int(abiertas.size()))); k < m; ++k) {
                const ReferenciaCxp fila = abiertas.takeAt(s.entero(0, int(abiertas.size()) - 1));
                const double monto = credito ? s.monto(0.01, fila.balance) : s.montoAmplio();
                aplicar.append({fila, monto});
                neto += EnCentavos(monto);
                const double tasaFila =
                    tasaDe.value(QString("%1-%2").arg(fila.tdo_codigo.trimmed()).arg(fila.cxp_codigo), 1);
                const qint64 antes = EnCentavos(fila.balance);
                const qint64 despues = credito ? antes - EnCentavos(monto) : antes + EnCentavos(monto);
                registrado += AlCambio(antes, tasaFila) - AlCambio(despues, tasaFila);
                texto << QString("%1 on %2-%3 %4 (owing %5)")
                             .arg(monto, 0, 'f', 2)
                             .arg(fila.tdo_codigo.trimmed())
                             .arg(fila.cxp_codigo)
                             .arg(fila.pag_codigo)
                             .arg(fila.balance, 0, 'f', 2);
            }
            s.anotar(QString("%1 in %2 at %3: %4")
                         .arg(tdo, d.mon)
                         .arg(tasa, 0, 'f', 4)
                         .arg(texto.join(", ")));
            if (rechazo == 1) {
                // Applied above the net typed: a line of more than the net, which the grid
                // refuses, or lines that each fit but pass it together.
                const bool unaLinea = aplicar.size() == 1 || s.una(2);
                const qint64 menos = neto >= 2 ? s.entero(1, int(std::min<qint64>(5000, neto - 1))) : 0;
                const bool cabe = !unaLinea && EnCentavos(aplicar.first().second) <= neto - menos &&
                                  EnCentavos(aplicar.last().second) <= neto - menos;
                if (menos > 0 && (unaLinea || cabe))
                    rehusar(unaLinea ? kCxpMontoAplicadoNoValido
                                     : kCxpAplicadoMayorNeto, [&] {
                        TransaccionCxp t = transaccion(tdo, d.sup, prueba::DeCentavos(neto - menos),
                                                       d.mon, tasa, unaLinea ? aplicar.mid(0, 1) : aplicar);
                        if (unaLinea) {
                            t.lineas[0].monto = prueba::DeCentavos(neto - menos + s.entero(1, 5000));
                            t.aplicado = t.lineas[0].monto;
                        }
                        return GrabarTransaccionCxp(c(), t).error;
                    });
            }
            TransaccionCxp t = transaccion(tdo, d.sup, prueba::DeCentavos(neto), d.mon, tasa, aplicar);
            const ResultadoGrabarCxp r = GrabarTransaccionCxp(c(), t);
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            const QStringList antes = saldosCxp();
            ASSERT_EQ(ActualizarDocumentoCxp(c(), tdo, t.numero), PosteoCxp::Actualizado);
            if (s.una(3)) {
                s.anotar("unposted and posted again");
                ASSERT_EQ(DesactualizarDocumentoCxp(c(), tdo, t.numero), PosteoCxp::Actualizado);
                EXPECT_EQ(saldosCxp(), antes) << "what unposting the note gives back";
                ASSERT_EQ(ActualizarDocumentoCxp(c(), tdo, t.numero), PosteoCxp::Actualizado);
            }
            // The note's own account takes its net at its rate; the exchange difference what the
            // rows were booked at differs from it.
            libro -= registrado;
            cambio += credito ? AlCambio(neto, tasa) - registrado : -registrado - AlCambio(neto, tasa);
            debe[d.mon] += credito ? -neto : neto;
        }

        // A drawn quantity of a drawn reception line given back, as the return window proposes
        // the purchase's lines.
        QList<Doc> recibidas;
        for (const Doc& d : docs)
            if (d.tdo == "CO") recibidas << d;
        if (!recibidas.isEmpty() && s.una(2)) {
            const Doc& x = s.de(recibidas);
            // Every drawn line is stored, one discounted whole too, in order.
            const int item = s.entero(0, int(x.ls.size()) - 1);
            const prueba::ImporteEsperado comprada = x.ls.at(item).esperado();
            const QList<LineaCompraDevolvible> devolvibles = LineasCompraDevolvibles(c(), "CO", x.numero);
            const LineaCompraDevolvible* d =
                item < devolvibles.size() ? &devolvibles.at(item) : nullptr;
            ASSERT_NE(d, nullptr);
            // Bought and left, in thousandths of the quantity as stored; a part in the steps the
            // quantity column keeps.
            const qint64 comprado = std::llround(d->cantidad * 1000);
            const qint64 pendiente = std::llround(d->pendiente() * 1000);
            const int escala = db::columnLimits("transacciones_inv_detalle", "dti_cantidad").scale;
            const qint64 paso = escala >= 3 ? 1 : qint64(std::pow(10, 3 - std::max(escala, 0)));
            const bool entera = pendiente < 2 * paso || s.una(3);
            const qint64 cantidad = entera ? pendiente : paso * s.entero(1, int(pendiente / paso - 1));
            const qint64 devuelto =
                entera ? comprada.neto : prueba::DividirRedondeando(comprada.neto * cantidad, comprado);
            if (!entera) ++parciales;
            s.anotar(QString("line %1 of CO-%2: %3 of %4 returned, net %5")
                         .arg(item + 1)
                         .arg(x.numero)
                         .arg(cantidad / 1000.0, 0, 'f', 3)
                         .arg(d->cantidad, 0, 'f', 3)
                         .arg(prueba::DeCentavos(devuelto), 0, 'f', 2));
            LineaDevolucionCompra l = LineaDevolucionDeCompra(*d);
            l.cantidad = cantidad / 1000.0;
            CalcularLineaDevolucion(l);
            DevolucionCompra dv = devolucion(x.numero, x.sup, hoy, l);
            ASSERT_TRUE(GrabarDevolucionCompra(c(), dv)) << mensajesTexto().toStdString();
            EXPECT_EQ(EnCentavos(neto("DC", dv.numero)), devuelto) << "the return's net";
            ASSERT_EQ(ActualizarDevolucionCompra(c(), "DC", dv.numero), Posteo::Actualizado);
            libro -= AlCambio(devuelto, x.tasa);
            debe[x.mon] -= devuelto;
        }

        // Now and then dollars deposited into the dollar account at a drawn rate: it holds them at
        // face value, its premium account what they came in at above it.
        if (s.una(2)) {
            TransaccionBanco t;
            t.ban_codigo = "B1";
            t.cta_numero = "200";
            t.bat_tipo = "DPT";
            t.fecha = hoy;
            t.beneficiario = "DEPOSITO";
            t.monto = s.montoAmplio();
            t.mon_codigo = "US";
            t.mon_tasa = s.tasaCambio();
            s.anotar(QString("deposit of %1 US at %2").arg(t.monto, 0, 'f', 2).arg(t.mon_tasa, 0, 'f', 4));
            proponer(t, false);
            GrabadorTransaccionBanco g;
            ASSERT_TRUE(g.grabar(c(), t)) << g.error().toStdString();
            ASSERT_TRUE(ActualizarTransaccionBanco(c(), {"B1", "200", "DPT", t.bat_numero}));
            const qint64 monto = EnCentavos(t.monto);
            dolaresCuenta += monto;
            primaCuenta += AlCambio(monto, t.mon_tasa) - monto;
        }

        // A supplier's documents in one currency paid from the bank: in pesos from the peso
        // account, or in dollars from the dollar account at the documents' rate or another drawn
        // one; one time in three from a transaction in the other currency: a peso transaction
        // paying dollar documents, one time in four of those a dollar transaction at a drawn rate
        // paying peso documents, its amount as the documents propose it or another one drawn.
        const bool cruzado = s.una(3);
        const QString monDocs = cruzado ? (s.una(4) ? "RD" : "US") : (s.una(3) ? "US" : "RD");
        const QString monPago = !cruzado ? monDocs : monDocs == "US" ? "RD" : "US";
        QStringList deudores;
        for (const Doc& d : docs)
            if (d.mon == monDocs && !deudores.contains(d.sup)) deudores << d.sup;
        if (!deudores.isEmpty() && !s.una(4)) {
            const QString sup = s.de(deudores);
            const bool cheque = s.una(2);
            QList<DocumentoBanco> pendientes;
            double tasaDocs = 1;
            try {
                for (const DocumentoBanco& d :
                     DocumentosPendientesSuplidor(c(), "01", "01", sup, {}, cheque))
                    if (d.mon_codigo.trimmed() == monDocs) pendientes << d;
            } catch (const Rechazo&) {
                // Notes settled everything he was owed.
            }
            for (const Doc& d : docs)
                if (d.sup == sup && d.mon == monDocs) tasaDocs = d.tasa;
            if (!pendientes.isEmpty()) {
                const double tasa = monPago == "RD"    ? 1.0
                                    : cruzado || !s.una(2) ? s.tasaCambio()
                                                           : tasaDocs;
                const qint64 tasa4 = std::llround(tasa * 10000);
                const bool enDolares = monPago != "RD";
                TransaccionBanco t;
                t.ban_codigo = "B1";
                t.cta_numero = enDolares ? "200" : "100";
                t.bat_tipo = cheque ? "CHK" : "TRA";
                t.fecha = hoy;
                t.beneficiario_codigo = sup;
                t.beneficiario = "SUPLIDOR " + sup;
                t.mon_codigo = monPago;
                t.mon_tasa = tasa;
                // In the documents' cents: what they settle and what the bank applies; in peso
                // cents: what each document was booked at for the part it settles, and for its
                // discount.
                qint64 salda = 0, aplicado = 0, saldadoPesos = 0, descuentoPesos = 0;
                QStringList texto;
                for (int i = 0, n = s.entero(1, std::min(3, int(pendientes.size()))); i < n; ++i) {
                    DocumentoBanco d = pendientes.takeAt(s.entero(0, int(pendientes.size()) - 1));
                    const qint64 pendiente = EnCentavos(d.pendiente);
                    const qint64 parte = s.una(3) ? pendiente : EnCentavos(s.monto(0.01, d.pendiente));
                    const qint64 descuento =
                        parte >= 2 && s.una(4) ? EnCentavos(s.monto(0.01, prueba::DeCentavos(parte - 1))) : 0;
                    if (descuento) ++descuentos;
                    d.aplicado = prueba::DeCentavos(parte - descuento);
                    d.descuento = prueba::DeCentavos(descuento);
                    d.balance = prueba::DeCentavos(pendiente - parte);
                    t.documentos << d;
                    salda += parte;
                    aplicado += parte - descuento;
                    const double tasaDoc = tasaDe.value(QString("%1-%2").arg(d.tdo_codigo.trimmed()).arg(d.cxp_codigo), 1);
                    saldadoPesos += AlCambio(pendiente, tasaDoc) - AlCambio(pendiente - parte, tasaDoc);
                    descuentoPesos += AlCambio(descuento, tasaDoc);
                    texto << QString("%1-%2 %3: %4 and %5 off %6 (%7 at %8)")
                                 .arg(d.tdo_codigo)
                                 .arg(d.cxp_codigo)
                                 .arg(d.pag_codigo)
                                 .arg(d.aplicado, 0, 'f', 2)
                                 .arg(d.descuento, 0, 'f', 2)
                                 .arg(d.pendiente, 0, 'f', 2)
                                 .arg(monDocs)
                                 .arg(tasaDoc, 0, 'f', 4);
                }
                // What the documents apply in the transaction's currency ("Aplicado"): their own
                // amount, or in pesos what it was booked at, or in dollars those pesos at the
                // transaction's rate.
                const qint64 aplicadoPesos = saldadoPesos - descuentoPesos;
                const qint64 propuesto = !cruzado          ? aplicado
                                         : monPago == "RD" ? aplicadoPesos
                                                           : prueba::DividirRedondeando(aplicadoPesos * 10000, tasa4);
                EXPECT_EQ(EnCentavos(SumaAplicada(t.documentos, monPago, tasa)), propuesto)
                    << "\"Aplicado\" in the transaction's currency";
                const qint64 monto =
                    cruzado && s.una(2) ? EnCentavos(s.monto(0.01, prueba::DeCentavos(propuesto) * 1.1 + 1))
                                        : propuesto;
                if (cruzado) ++pagosCruzados;
                if (cruzado && monPago != "RD") ++pagosCruzadosEnDolares;
                t.monto = prueba::DeCentavos(monto);
                s.anotar(QString("%1 of %2 in %3 at %4 of %5 (proposed %6): %7; the dollar account holds %8 and %9")
                             .arg(t.bat_tipo, sup, monPago)
                             .arg(tasa, 0, 'f', 4)
                             .arg(t.monto, 0, 'f', 2)
                             .arg(prueba::DeCentavos(propuesto), 0, 'f', 2)
                             .arg(texto.join(", "))
                             .arg(prueba::DeCentavos(dolaresCuenta), 0, 'f', 2)
                             .arg(prueba::DeCentavos(primaCuenta), 0, 'f', 2));
                GrabadorTransaccionBanco g;
                g.registroCheques = cheque;
                if (rechazo == 2) {
                    // The first document applied a drawn amount above what it owes.
                    rehusar(kBcoAplicadoMayor, [&] {
                        TransaccionBanco mala = t;
                        DocumentoBanco& d = mala.documentos[0];
                        d.aplicado = prueba::DeCentavos(EnCentavos(d.pendiente) + s.entero(1, 5000));
                        d.descuento = 0;
                        mala.monto = SumaAplicada(mala.documentos, monPago, tasa);
                        proponer(mala, cheque);
                        g.grabar(c(), mala);
                        return g.error();
                    });
                }
                proponer(t, cheque);
                ASSERT_TRUE(g.grabar(c(), t)) << g.error().toStdString();
                const ClaveTransaccionBanco k{"B1", t.cta_numero, t.bat_tipo, t.bat_numero};
                const QStringList antes = saldosCxp();
                ASSERT_TRUE(ActualizarTransaccionBanco(c(), k));
                if (s.una(3)) {
                    s.anotar("reversed and posted again");
                    ASSERT_TRUE(DesactualizarTransaccionBanco(c(), k));
                    EXPECT_EQ(saldosCxp(), antes) << "what reversing the payment gives back";
                    ASSERT_TRUE(ActualizarTransaccionBanco(c(), k));
                }
                EXPECT_EQ(prueba::MontoConsulta(
                              c(), "select sum(cxp_monto_original) from transacciones_cxp"
                                   " where tdo_codigo = 'PG' and cxp_estado = 'A' and bat_tipo = :t"
                                   " and bat_numero = :n and cta_numero = :c and mon_codigo = :m",
                              {{"t", t.bat_tipo}, {"n", t.bat_numero}, {"c", t.cta_numero}, {"m", monPago}}),
                          propuesto)
                    << "the payment document, in the transaction's currency";
                ++pagos;
                if (monPago != "RD") ++pagosDolares;
                // The pesos the money paid is worth: the peso account's own; the dollar account's
                // at the rate it carries its dollars at (their premium over them), or at the day's
                // rate when it holds none.
                const auto alCambioLlevado = [&](qint64 m) {
                    return dolaresCuenta > 0 ? m + prueba::DividirRedondeando(m * primaCuenta, dolaresCuenta)
                                       : AlCambio(m, tasa);
                };
                const qint64 pagadoPesos = enDolares ? alCambioLlevado(monto) : monto;
                // The supplier's line is what the documents were booked at for what they settle;
                // the exchange difference what the part applied was booked at less what the money
                // paid for it is worth.
                libro -= saldadoPesos;
                cambio += pagadoPesos - aplicadoPesos;
                if (enDolares) {
                    dolaresCuenta -= monto;
                    primaCuenta -= pagadoPesos - monto;
                } else {
                    banco -= monto;
                }
                debe[monDocs] -= salda;
            }
        }

        generarYMayorizar();
        EXPECT_EQ(-mayor("2101"), libro) << "the suppliers' account, in pesos";
        EXPECT_EQ(mayor("1101"), banco) << "the peso account: what the transactions paid";
        EXPECT_EQ(mayor("1112"), dolaresCuenta) << "the dollar account, at face value";
        EXPECT_EQ(mayor("1113"), primaCuenta) << "its premium";
        EXPECT_EQ(mayor("4201"), cambio) << "the exchange differences";
        for (const QString& mon : {QString("RD"), QString("US")})
            EXPECT_EQ(abiertoEn(mon), debe.value(mon)) << "the open payable rows in " << mon.toStdString();
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    // The seed draws what the row is for.
    if (prueba::Sorteos(6) >= 6) {
        EXPECT_GT(pagos, 0);
        EXPECT_GT(dolares, 0);
    }
    if (prueba::Sorteos(6) >= 30) {
        EXPECT_GT(pagosDolares, 0);
        EXPECT_GT(pagosCruzados, 0);
        EXPECT_GT(descuentos, 0);
        EXPECT_GT(parciales, 0);
        EXPECT_GT(rechazados, 0);
    }
    if (prueba::Sorteos(6) >= 100) {
        EXPECT_GT(pagosCruzadosEnDolares, 0);
    }
    prueba::VerificarEscritos(c());
}

// Fixed: a transaction pays documents of another currency at the rate they were booked at. A
// dollar charge of USD 100.10 booked at 58.7325 (RD$5,879.12 in the suppliers' account) paid whole
// by a peso transfer of RD$5,900.00, and by a peso check of the register of RD$5,850.00; a peso
// charge of RD$1,000.00 paid by a dollar transfer at 58.7325 from the dollar account, which applies
// USD 17.03 (1,000.00 / 58.7325 = 17.0263, to the cent) while the suppliers' account is debited
// with the 1,000.00 the charge was booked at; the dollars paid, held by none, are worth 1,000.21 at
// the day's rate (17.03 at face value, 983.18 of premium). Each time the supplier's line carries
// what the document booked, the bank what was paid, the exchange difference the rest; the
// suppliers' account and the open rows clear.
TEST_P(CuadreAuditorCxpPagos, DocumentsOfAnotherCurrencyPaidAtTheirOwnRate)
{
    struct Caso {
        const char* nombre;
        QString monDoc;
        double tasaDoc, importe;
        QString tipo, monPago, cta;
        double tasaPago, monto;
        qint64 aplicado;  // "Aplicado", in the transaction's cents
        QList<std::tuple<QString, qint64, qint64>> lineas;
    };
    // The payment document payables keep holds, in the transaction's currency, what the
    // documents settle: "Aplicado".
    const QList<Caso> casos = {
        {"peso transfer of a dollar charge", "US", 58.7325, 100.10, "TRA", "RD", "100", 1, 5900.00,
         587912, {{"2101", 587912, 0}, {"4201", 2088, 0}, {"1101", 0, 590000}}},
        {"peso check of a dollar charge", "US", 58.7325, 100.10, "CHK", "RD", "100", 1, 5850.00,
         587912, {{"2101", 587912, 0}, {"4201", 0, 2912}, {"1101", 0, 585000}}},
        {"dollar transfer of a peso charge", "RD", 1, 1000.00, "TRA", "US", "200", 58.7325, 17.03,
         1703, {{"2101", 100000, 0}, {"4201", 21, 0}, {"1112", 0, 1703}, {"1113", 0, 98318}}},
    };
    qint64 banco = 0, cambio = 0;
    for (const Caso& k : casos) {
        const QString sup = proveedor(false);
        TransaccionCxp cargo = transaccion("CG", sup, k.importe, k.monDoc, k.tasaDoc);
        ASSERT_TRUE(GrabarTransaccionCxp(c(), cargo).ok) << k.nombre;
        ASSERT_EQ(ActualizarDocumentoCxp(c(), "CG", cargo.numero), PosteoCxp::Actualizado);
        const bool cheque = k.tipo == "CHK";
        TransaccionBanco t;
        t.ban_codigo = "B1";
        t.cta_numero = k.cta;
        t.bat_tipo = k.tipo;
        t.fecha = hoy;
        t.beneficiario_codigo = sup;
        t.beneficiario = "SUPLIDOR " + sup;
        t.mon_codigo = k.monPago;
        t.mon_tasa = k.tasaPago;
        t.documentos = DocumentosPendientesSuplidor(c(), "01", "01", sup, {}, cheque);
        ASSERT_EQ(t.documentos.size(), 1) << k.nombre;
        EXPECT_EQ(EnCentavos(SumaAplicada(t.documentos, k.monPago, k.tasaPago)), k.aplicado) << k.nombre;
        t.monto = k.monto;
        proponer(t, cheque);
        QList<std::tuple<QString, qint64, qint64>> lineas;
        for (const LineaContableBanco& l : t.contables)
            if (!l.vacia()) lineas.append({l.cat_codigo, EnCentavos(l.debito), EnCentavos(l.credito)});
        EXPECT_EQ(lineas, k.lineas) << k.nombre;
        GrabadorTransaccionBanco g;
        g.registroCheques = cheque;
        ASSERT_TRUE(g.grabar(c(), t)) << k.nombre << ": " << g.error().toStdString();
        ASSERT_TRUE(ActualizarTransaccionBanco(c(), {"B1", k.cta, t.bat_tipo, t.bat_numero}));
        EXPECT_EQ(prueba::Saldos(c(), "transacciones_cxp", {"tdo_codigo", "mon_codigo"},
                                 {"cxp_monto_original"},
                                 QString("tdo_codigo = 'PG' and bat_tipo = '%1' and bat_numero = %2"
                                         " and cta_numero = '%3'")
                                     .arg(t.bat_tipo)
                                     .arg(t.bat_numero)
                                     .arg(k.cta)),
                  QStringList{QString("transacciones_cxp PG-%1 cxp_monto_original %2")
                                  .arg(k.monPago)
                                  .arg(DeCentavos(k.aplicado), 0, 'f', 2)})
            << k.nombre << ": the payment document";
        // Loaded again, the document keeps the rate its payable was booked at.
        const auto cargada = CargarTransaccionBanco(c(), "01", "B1", k.cta, t.bat_tipo, t.bat_numero);
        ASSERT_TRUE(cargada);
        EXPECT_EQ(EnCentavos(SumaAplicada(cargada->documentos, k.monPago, k.tasaPago)), k.aplicado)
            << k.nombre << ", loaded";
        for (const auto& [cat, debito, credito] : k.lineas) {
            if (cat == "4201") cambio += debito - credito;
            if (cat == "1101") banco += debito - credito;
        }
    }
    generarYMayorizar();
    EXPECT_EQ(mayor("2101"), 0) << "the suppliers' account clears";
    EXPECT_EQ(abiertoEn("US"), 0);
    EXPECT_EQ(abiertoEn("RD"), 0);
    EXPECT_EQ(mayor("1101"), banco);
    EXPECT_EQ(mayor("1112"), -1703);
    EXPECT_EQ(mayor("4201"), cambio);
    EXPECT_EQ(banco, -590000 - 585000);
}

// Fixed: a dollar document whose payable holds no rate cannot be taken into a peso transaction:
// refused with the rate's text, nothing written.
TEST_P(CuadreAuditorCxpPagos, ADocumentOfAnotherCurrencyWithoutRateIsRefused)
{
    const QString sup = proveedor(false);
    TransaccionCxp cargo = transaccion("CG", sup, 100.10, "US", 58.7325);
    ASSERT_TRUE(GrabarTransaccionCxp(c(), cargo).ok);
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "CG", cargo.numero), PosteoCxp::Actualizado);
    ejecutar("update transacciones_cxp set mon_tasa = 0 where tdo_codigo = 'CG' and cxp_codigo = :n",
             {{"n", cargo.numero}});
    TransaccionBanco t;
    t.ban_codigo = "B1";
    t.cta_numero = "100";
    t.bat_tipo = "TRA";
    t.fecha = hoy;
    t.beneficiario_codigo = sup;
    t.beneficiario = "SUPLIDOR " + sup;
    t.mon_codigo = "RD";
    t.mon_tasa = 1;
    t.documentos = DocumentosPendientesSuplidor(c(), "01", "01", sup, {});
    ASSERT_EQ(t.documentos.size(), 1);
    EXPECT_EQ(prueba::rechazo([&] { SumaAplicada(t.documentos, "RD", 1); }), kBcoFaltaTasa);
    // The lines as a user could type them: the save refuses the document all the same.
    t.monto = 5900.00;
    t.contables = {{"01", "2101", {}, {}, {}, 5900.00, 0}, {"01", "1101", {}, {}, {}, 0, 5900.00}};
    const qint64 antes = escritas();
    GrabadorTransaccionBanco g;
    EXPECT_FALSE(g.grabar(c(), t));
    EXPECT_EQ(g.error(), kBcoFaltaTasa);
    EXPECT_EQ(escritas(), antes);
}

// Fixed: a note applies its net and no more. The grid refuses a line above the net; the save did
// not, nor lines that each fit but pass it together, and the ledger then booked the net while the
// rows moved by the lines. Each refused with nothing written; the note whose lines make its net
// is saved, posted, and the suppliers' account holds what the rows owe.
TEST_P(CuadreAuditorCxpPagos, ANoteAppliesItsNetAndNoMore)
{
    const QString sup = proveedor(false);
    TransaccionCxp cargo = transaccion("CG", sup, 1000.00, "RD", 1);
    ASSERT_TRUE(GrabarTransaccionCxp(c(), cargo).ok);
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "CG", cargo.numero), PosteoCxp::Actualizado);
    TransaccionCxp otro = transaccion("CG", sup, 250.00, "RD", 1);
    ASSERT_TRUE(GrabarTransaccionCxp(c(), otro).ok);
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "CG", otro.numero), PosteoCxp::Actualizado);
    QList<ReferenciaCxp> filas;
    for (const ReferenciaCxp& r : DocumentosPendientesCxp(c(), sup)) filas << r;
    ASSERT_EQ(filas.size(), 2);
    struct Caso {
        const char* tdo;
        double neto;
        QList<double> lineas;
        QString error;  // empty: saved
    };
    for (const Caso& k : {Caso{"ND", 85.61, {85.62}, kCxpMontoAplicadoNoValido},
                          Caso{"NC", 100.00, {60.00, 40.01}, kCxpAplicadoMayorNeto},
                          Caso{"NC", 100.00, {110.00, -10.00}, kCxpMontoAplicadoNoValido},
                          Caso{"NC", 100.00, {60.00, 40.00}, {}},
                          Caso{"ND", 85.61, {85.61}, {}}}) {
        QList<std::pair<ReferenciaCxp, double>> aplicar;
        for (qsizetype i = 0; i < k.lineas.size(); ++i) aplicar.append({filas.at(i), k.lineas.at(i)});
        TransaccionCxp t = transaccion(k.tdo, sup, k.neto, "RD", 1, aplicar);
        const qint64 antes = escritas();
        const ResultadoGrabarCxp r = GrabarTransaccionCxp(c(), t);
        EXPECT_EQ(r.error, k.error) << k.tdo << " of " << k.neto;
        if (!k.error.isEmpty()) {
            EXPECT_EQ(escritas(), antes) << "a refused note writes nothing";
            continue;
        }
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(ActualizarDocumentoCxp(c(), k.tdo, t.numero), PosteoCxp::Actualizado);
    }
    generarYMayorizar();
    // 1,250.00 owed, 100.00 credited, 85.61 charged again.
    EXPECT_EQ(abiertoEn("RD"), 123561);
    EXPECT_EQ(-mayor("2101"), 123561);
}

// Fixed: a note applied to a document of another currency takes, in its own currency, what the
// document was booked at. A charge of USD 100.00 at 58.7325 (5,873.25 owed in 2101): a peso
// credit note of RD$ 100.00 applying USD 100.00 is refused as applying more than its net, nothing
// written; one of RD$ 99.85 applying USD 1.70 is saved and posted; one of RD$ 5,773.40 applying
// the USD 98.30 left settles the charge with no difference. The charge owes 0.00 and 2101 holds
// nothing. A charge whose rate was lost cannot be taken: refused naming it.
TEST_P(CuadreAuditorCxpPagos, APesoNoteTakesADollarChargeAtItsBookedRate)
{
    const QString sup = proveedor(false);
    TransaccionCxp cargo = transaccion("CG", sup, 100.00, "US", 58.7325);
    ASSERT_TRUE(GrabarTransaccionCxp(c(), cargo).ok);
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "CG", cargo.numero), PosteoCxp::Actualizado);
    const auto fila = [&] { return DocumentosPendientesCxp(c(), sup).value(0); };
    {
        TransaccionCxp t = transaccion("NC", sup, 100.00, "RD", 1, {{fila(), 100.00}});
        const qint64 antes = escritas();
        EXPECT_EQ(GrabarTransaccionCxp(c(), t).error, kCxpMontoAplicadoNoValido);
        EXPECT_EQ(escritas(), antes);
    }
    for (const auto& [neto, aplicado] : {std::pair{99.85, 1.70}, std::pair{5773.40, 98.30}}) {
        TransaccionCxp t = transaccion("NC", sup, neto, "RD", 1, {{fila(), aplicado}});
        const ResultadoGrabarCxp r = GrabarTransaccionCxp(c(), t);
        ASSERT_TRUE(r.ok) << neto << ": " << r.error.toStdString();
        ASSERT_EQ(ActualizarDocumentoCxp(c(), "NC", t.numero), PosteoCxp::Actualizado);
    }
    EXPECT_EQ(abiertoEn("US"), 0) << "the charge is paid";
    generarYMayorizar();
    EXPECT_EQ(mayor("2101"), 0) << "the suppliers' account owes nothing";
    EXPECT_EQ(mayor("4201"), 0) << "no exchange difference";

    TransaccionCxp otro = transaccion("CG", sup, 10.00, "US", 58.7325);
    ASSERT_TRUE(GrabarTransaccionCxp(c(), otro).ok);
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "CG", otro.numero), PosteoCxp::Actualizado);
    ejecutar("update transacciones_cxp set mon_tasa = 0 where tdo_codigo = 'CG' and cxp_codigo = :n",
             {{"n", otro.numero}});
    TransaccionCxp t = transaccion("NC", sup, 587.33, "RD", 1, {{fila(), 10.00}});
    const QString error = GrabarTransaccionCxp(c(), t).error;
    EXPECT_TRUE(error.contains(QString("CG-%1").arg(otro.numero))) << error.toStdString();
}

// Fixed: what settles a document at another rate books the difference. A charge of USD 100.00
// booked at 58.7325 (5,873.25) settled by a dollar credit note of USD 100.00 at 60.0000: the
// supplier's line is the 5,873.25 it was booked at, the note's own account takes 6,000.00, the
// exchange difference the 126.75 lost; 2101 holds nothing. Without the exchange-difference
// account the save refuses, naming where it is set.
TEST_P(CuadreAuditorCxpPagos, ADollarNoteAtAnotherRateBooksTheExchangeDifference)
{
    const QString sup = proveedor(false);
    TransaccionCxp cargo = transaccion("CG", sup, 100.00, "US", 58.7325);
    ASSERT_TRUE(GrabarTransaccionCxp(c(), cargo).ok);
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "CG", cargo.numero), PosteoCxp::Actualizado);
    const ReferenciaCxp fila = DocumentosPendientesCxp(c(), sup).value(0);
    ejecutar("update parametros_con set cat_diferencia_prima = ''");
    {
        TransaccionCxp t = transaccion("NC", sup, 100.00, "US", 60.0, {{fila, 100.00}});
        const qint64 antes = escritas();
        const QString error = GrabarTransaccionCxp(c(), t).error;
        EXPECT_TRUE(error.contains("AyF > Mayor General > Definición > Parámetros")) << error.toStdString();
        EXPECT_EQ(escritas(), antes);
    }
    ejecutar("update parametros_con set cat_diferencia_prima = '4201'");
    TransaccionCxp t = transaccion("NC", sup, 100.00, "US", 60.0, {{fila, 100.00}});
    const ResultadoGrabarCxp r = GrabarTransaccionCxp(c(), t);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "NC", t.numero), PosteoCxp::Actualizado);
    EXPECT_EQ(abiertoEn("US"), 0);
    generarYMayorizar();
    EXPECT_EQ(mayor("2101"), 0) << "the suppliers' account owes nothing";
    EXPECT_EQ(mayor("5102"), -600000) << "the note at its own rate";
    EXPECT_EQ(mayor("4201"), 12675) << "the exchange difference";
}

// Fixed: a credit taken at another rate books the difference in the posting that takes it. A
// purchase of USD 100.00 at 58.7325 paid by a dollar note at its rate, then returned whole: the
// return leaves a credit of USD 100.00 booked at 5,873.25. A purchase of USD 100.00 at 60.0000
// (6,000.00) takes it at its posting: both owe 0.00, and the posting books the 126.75 the credit
// was worth less than the debt it took, so 2101 holds nothing and the exchange differences 126.75
// gained.
TEST_P(CuadreAuditorCxpPagos, AnOpenCreditTakenAtAnotherRateBooksTheDifference)
{
    const QString sup = proveedor(false);
    const QList<Linea> cien{Linea{.art = "A1", .cantidad = 1, .costo = 100, .gravada = false, .tasa = 0}};
    const qint64 primera = recibir(sup, cien, 58.7325);
    ASSERT_GT(primera, 0);
    ASSERT_EQ(ActualizarCompra(c(), "CO", primera, false), Posteo::Actualizado);
    TransaccionCxp nota = transaccion("NC", sup, 100.00, "US", 58.7325,
                                      {{DocumentosPendientesCxp(c(), sup).value(0), 100.00}});
    ASSERT_TRUE(GrabarTransaccionCxp(c(), nota).ok);
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "NC", nota.numero), PosteoCxp::Actualizado);
    const QList<LineaCompraDevolvible> devolvibles = LineasCompraDevolvibles(c(), "CO", primera);
    ASSERT_EQ(devolvibles.size(), 1);
    LineaDevolucionCompra l = LineaDevolucionDeCompra(devolvibles.first());
    l.cantidad = devolvibles.first().pendiente();
    CalcularLineaDevolucion(l);
    DevolucionCompra dv = devolucion(primera, sup, hoy, l);
    ASSERT_TRUE(GrabarDevolucionCompra(c(), dv)) << mensajesTexto().toStdString();
    ASSERT_EQ(ActualizarDevolucionCompra(c(), "DC", dv.numero), Posteo::Actualizado);
    EXPECT_EQ(abiertoEn("US"), -10000) << "the return's credit, open";
    const qint64 segunda = recibir(sup, cien, 60.0);
    ASSERT_GT(segunda, 0);
    ASSERT_EQ(ActualizarCompra(c(), "CO", segunda, false), Posteo::Actualizado);
    EXPECT_EQ(abiertoEn("US"), 0) << "the credit taken by the new purchase";
    generarYMayorizar();
    EXPECT_EQ(mayor("2101"), 0) << "the suppliers' account owes nothing";
    EXPECT_EQ(mayor("4201"), -12675) << "the exchange difference";
}

// A dollar debt settled in two parts at two rates releases, part by part, exactly what it was
// booked at. A charge of USD 100.00 at 58.7325 (5,873.25): a dollar credit note of USD 33.33 at
// 60.0000 (1,999.80), then a dollar transfer of USD 66.67 at 62.0000 out of the dollar account,
// which holds the USD 66.67 deposited at 57.1111 (3,807.60). The charge owes 0.00, 2101 holds
// nothing, the dollar account and its premium are empty, and the exchange differences hold the
// 5,873.25 - 1,999.80 - 3,807.60 = 65.85 gained.
TEST_P(CuadreAuditorCxpPagos, ADollarDebtPaidInTwoPartsAtTwoRatesLeavesNothingOwed)
{
    ejecutar("update parametros_con set cat_efectivo = '1001'");
    cuentaAlCatalogo("1001");
    const QString sup = proveedor(false);
    TransaccionCxp cargo = transaccion("CG", sup, 100.00, "US", 58.7325);
    ASSERT_TRUE(GrabarTransaccionCxp(c(), cargo).ok);
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "CG", cargo.numero), PosteoCxp::Actualizado);
    TransaccionCxp nota = transaccion("NC", sup, 33.33, "US", 60.0,
                                      {{DocumentosPendientesCxp(c(), sup).value(0), 33.33}});
    const ResultadoGrabarCxp r = GrabarTransaccionCxp(c(), nota);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "NC", nota.numero), PosteoCxp::Actualizado);
    EXPECT_EQ(abiertoEn("US"), 6667);

    for (const QString tipo : {"DPT", "TRA"}) {
        TransaccionBanco t;
        t.ban_codigo = "B1";
        t.cta_numero = "200";
        t.bat_tipo = tipo;
        t.fecha = hoy;
        t.mon_codigo = "US";
        t.monto = 66.67;
        if (tipo == "DPT") {
            t.beneficiario = "DEPOSITO";
            t.mon_tasa = 57.1111;
        } else {
            t.beneficiario_codigo = sup;
            t.beneficiario = "SUPLIDOR " + sup;
            t.mon_tasa = 62.0;
            t.documentos = DocumentosPendientesSuplidor(c(), "01", "01", sup, {}, false);
            ASSERT_EQ(t.documentos.size(), 1);
        }
        proponer(t, false);
        GrabadorTransaccionBanco g;
        ASSERT_TRUE(g.grabar(c(), t)) << tipo.toStdString() << ": " << g.error().toStdString();
        ASSERT_TRUE(ActualizarTransaccionBanco(c(), {"B1", "200", tipo, t.bat_numero}));
    }
    EXPECT_EQ(abiertoEn("US"), 0) << "the charge is paid";
    generarYMayorizar();
    EXPECT_EQ(mayor("2101"), 0) << "the suppliers' account owes nothing";
    EXPECT_EQ(mayor("1112"), 0) << "the dollars paid out";
    EXPECT_EQ(mayor("1113"), 0) << "their premium with them";
    EXPECT_EQ(mayor("4201"), -6585) << "the exchange differences";
}

// ---------------------------------------------------------------- the stock of receptions

// The auditor's payables company as its stock sees it: drawn units (prueba::UnidadesSorteadas),
// articles of their own per document on the two inventory accounts, 1301 (sub-line L1/S1) and
// the company's 1300 (L2/S2), purchase discounts on 4103.
class CuadreAuditorCompras : public CuadreAuditorCxp {
  protected:
    void SetUp() override
    {
        CuadreAuditorCxp::SetUp();
        if (HasFatalFailure()) return;
        prueba::UnidadesSorteadas(c());
    }
    // The stock row of an article in warehouse 01: its quantity in ten-thousandths and what it
    // is worth, its quantity at its average, in cents, worked from the four-decimal columns as
    // integers.
    std::pair<qint64, qint64> existencia(const QString& art)
    {
        db::Query q(c());
        q.sql("select coalesce(ara_existencia, 0) as x, coalesce(ara_costo_promedio, 0) as p")
            .sql("  from articulos_almacen where cia_codigo = '01' and tpi_codigo = '01'")
            .sql("   and alm_codigo = '01' and art_codigo = :art")
            .bind("art", art)
            .open();
        if (q.isEmpty()) return {0, 0};
        const qint64 x = prueba::EnDiezmilesimas(q.dbl("x"));
        const qint64 p = prueba::EnDiezmilesimas(q.dbl("p"));
        return {x, prueba::DividirRedondeando(x * p, 1000000)};
    }
    // A reception from S1 of one untaxed line of the article, at the rate, saved and posted.
    qint64 recibida(const QString& art, double cantidad, double costo, double tasa = 1)
    {
        const qint64 n =
            recibir("S1", {{.art = art, .cantidad = cantidad, .costo = costo, .gravada = false}}, tasa);
        EXPECT_EQ(ActualizarCompra(c(), "CO", n, false), Posteo::Actualizado);
        return n;
    }
    QString estadoCompra(qint64 n)
    {
        db::Query q(c(), "select tri_estado from transacciones_inv where tdo_codigo = 'CO'"
                         " and tri_codigo = :n");
        q.bind("n", n).open();
        return q.str("tri_estado").trimmed();
    }
};
QUIMBO_EN_MOTORES(CuadreAuditorCompras);

// A quantity typed in a unit, in ten-thousandths of the base unit: quantity x factor to four
// decimals, worked in whole numbers.
qint64 enBase(double cantidad, double factor)
{
    return prueba::DividirRedondeando(std::llround(cantidad * 1000) * std::llround(factor * 10000),
                                      1000);
}

// The row: a month of receptions posted, unposted, posted again and returned. Each document draws
// two articles of its own, one on each inventory account, and one to three receptions in pesos
// or, one in three, in dollars at a drawn rate, each from a supplier of its own whose costs hold
// the tax or not, of one to three lines of those articles or of the months before (drawn units,
// quantities in thousandths, costs of three decimals, discounts, taxes, one line in four with
// free goods besides), saved as the window saves them and posted. Then up to four drawn steps
// over them: a posted reception unposted (refused, naming the article, when the stock no longer
// holds what it brought in, or when a return was applied to its debt), a pending one posted again
// (one time in two saved again first with its quantities drawn anew), or a posted line returned
// whole or in part as the return window proposes it (its posting refused, naming the article,
// when the stock no longer holds it). The month's journal generated and posted. Worked here apart
// in ten-thousandths: every article's stock. Then what an auditor checks: the inventory accounts
// together hold what the stock is worth plus the purchase discounts booked on 4103, within what
// the averages' four decimals carry; the suppliers' account holds the nets of the documents
// posted, each at its rate.
TEST_P(CuadreAuditorCompras, DrawnReceptionsUnpostedPostedAgainAndReturnedAtTheirValue)
{
    struct Art {
        QString codigo;
        qint64 stock = 0;    // ten-thousandths
        qint64 holgura = 0;  // cents the average's decimals may carry off the books
    };
    QList<Art> articulos;
    struct Recibida {
        Recepcion r;
        QList<double> factores;
        QList<int> arts;  // into articulos, by line
        bool devuelta = false;
    };
    QList<Recibida> recibidas;
    int mes = 0, desactualizadas = 0, reposteadas = 0, devueltas = 0, negadas = 0;
    qint64 debe = 0;  // cents owed to the suppliers: the posted documents' nets at their rates
    // What the document's lines bring into stock, by article.
    auto bases = [&](const Recibida& x) {
        QMap<int, qint64> b;
        for (int i = 0; i < x.r.lineas.size(); ++i)
            b[x.arts.at(i)] += enBase(x.r.lineas.at(i).cantidad, x.factores.at(i)) +
                               enBase(x.r.lineas.at(i).bonificada, x.factores.at(i));
        return b;
    };
    auto entra = [&](const Recibida& x, int signo) {
        debe += signo * AlCambio(EnCentavos(neto("CO", x.r.numero)), x.r.tasa);
        const QMap<int, qint64> b = bases(x);
        for (auto it = b.cbegin(); it != b.cend(); ++it) {
            Art& a = articulos[it.key()];
            a.stock += signo * it.value();
            a.holgura += cuadre_libro::HolguraPromedio(a.stock) + 1;
        }
    };
    prueba::Recorrer(52944, 6, [&](prueba::Sorteo& s) {
        cuadre_libro::Anunciar(s);
        ++mes;
        QList<int> propios;
        for (const auto& [lin, sbl] : {std::pair{"L1", "S1"}, std::pair{"L2", "S2"}}) {
            const QString art = QString("R%1%2").arg(mes).arg(sbl);
            prueba::articulo(c(), {.art = art, .lin = lin, .sbl = sbl, .existencias = {{"01", 0}}});
            propios << int(articulos.size());
            articulos << Art{art};
        }
        const int desde = int(recibidas.size());
        for (int i = 0, n = s.entero(1, 3); i < n; ++i) {
            const QList<LineaSorteada> ls = s.lineas(3);
            const QString sup = suplidorNuevo(ls.first().incluido);
            const double tasa = s.una(3) ? s.tasaCambio() : 1;
            Recibida x;
            QList<Linea> lineas;
            for (const LineaSorteada& l : ls) {
                x.arts << (s.una(4) ? s.entero(0, int(articulos.size()) - 1) : propios.at(s.entero(0, 1)));
                lineas << Linea{.art = articulos.at(x.arts.last()).codigo,
                                .cantidad = l.cantidad,
                                .costo = l.precio,
                                .descuento = l.pdescuento,
                                .gravada = l.tasa != 0,
                                .tasa = double(l.tasa)};
            }
            x.r = recepcion(sup, lineas, tasa, false, s.entero(1, 3));
            QStringList t;
            for (int k = 0; k < x.r.lineas.size(); ++k) {
                LineaRecepcion& l = x.r.lineas[k];
                x.factores << s.factor();
                l.unm_codigo = prueba::UnidadDeFactor(x.factores.last());
                if (s.una(4)) l.bonificada = s.entero(1, 20000) / 1000.0;
                t << QString("%1 %2 %3%4 at %5 less %6%")
                         .arg(l.art_codigo)
                         .arg(l.cantidad, 0, 'f', 3)
                         .arg(l.unm_codigo)
                         .arg(l.bonificada > 0 ? QString(" + %1 free").arg(l.bonificada, 0, 'f', 3) : QString())
                         .arg(l.costo, 0, 'f', 3)
                         .arg(l.descuento);
            }
            s.anotar(QString("CO%1 %2%3: %4")
                         .arg(recibidas.size() + 1)
                         .arg(ls.first().incluido ? "tax inside" : "tax on top")
                         .arg(tasa == 1 ? QString() : QString(" in US at %1").arg(tasa, 0, 'f', 4))
                         .arg(t.join(" | ")));
            ASSERT_TRUE(GrabarRecepcion(c(), x.r, false)) << mensajesTexto().toStdString();
            ASSERT_EQ(prueba::rechazo([&] { ActualizarCompra(c(), "CO", x.r.numero, false); }), "");
            entra(x, 1);
            recibidas << x;
        }

        for (int paso = 0, n = s.entero(0, 4); paso < n; ++paso) {
            const int i = s.entero(desde, int(recibidas.size()) - 1);
            Recibida& x = recibidas[i];
            const qint64 numero = x.r.numero;
            if (estadoCompra(numero) == "P") {
                if (s.una(2)) {
                    for (int k = 0; k < x.r.lineas.size(); ++k) {
                        LineaRecepcion& l = x.r.lineas[k];
                        l.cantidad = s.cantidad();
                        CalcularLineaRecepcion(l, {.tipoNcf = true, .inclusivo = x.r.itbisIncluido});
                    }
                    s.anotar(QString("CO-%1 saved again with %2").arg(numero).arg([&] {
                        QStringList q;
                        for (const LineaRecepcion& l : x.r.lineas) q << QString::number(l.cantidad, 'f', 3);
                        return q.join(", ");
                    }()));
                    ASSERT_TRUE(GrabarRecepcion(c(), x.r, false)) << mensajesTexto().toStdString();
                } else {
                    s.anotar(QString("CO-%1 posted again").arg(numero));
                }
                ASSERT_EQ(prueba::rechazo([&] { ActualizarCompra(c(), "CO", numero, false); }), "");
                entra(x, 1);
                ++reposteadas;
                continue;
            }
            if (s.una(2)) {
                s.anotar(QString("CO-%1 unposted").arg(numero));
                const QMap<int, qint64> b = bases(x);
                QString corto;
                for (auto it = b.cbegin(); it != b.cend(); ++it)
                    if (corto.isEmpty() && articulos.at(it.key()).stock < it.value())
                        corto = articulos.at(it.key()).codigo;
                const auto foto = prueba::fotoDatos(c());
                const QString error =
                    prueba::rechazo([&] { DesactualizarCompra(c(), "CO", numero); });
                if (x.devuelta) {
                    EXPECT_EQ(error, kCompraConAplicaciones);
                } else if (!corto.isEmpty()) {
                    EXPECT_TRUE(error.contains(corto)) << "the refusal names " << corto.toStdString()
                                                       << ": " << error.toStdString();
                } else {
                    EXPECT_EQ(error, "");
                }
                if (!error.isEmpty()) {
                    EXPECT_EQ(prueba::fotoDatos(c()), foto) << "a refused unposting writes nothing";
                    ++negadas;
                    continue;
                }
                entra(x, -1);
                EXPECT_EQ(estadoCompra(numero), "P");
                EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'CO' and cxp_codigo = " +
                                                          QString::number(numero)),
                          0)
                    << "the unposted purchase's debt";
                ++desactualizadas;
                continue;
            }
            // A line back, whole or in part, as the window proposes it.
            const QList<LineaCompraDevolvible> devolvibles = LineasCompraDevolvibles(c(), "CO", numero);
            const int item = s.entero(0, int(devolvibles.size()) - 1);
            const LineaCompraDevolvible& d = devolvibles.at(item);
            const qint64 pendiente = std::llround(d.pendiente() * 1000);
            if (pendiente <= 0) continue;
            const qint64 cantidad = s.una(2) ? pendiente : s.entero(1, int(pendiente));
            LineaDevolucionCompra l = LineaDevolucionDeCompra(d);
            l.cantidad = cantidad / 1000.0;
            CalcularLineaDevolucion(l);
            const int a = x.arts.at(d.item - 1);
            const qint64 base = enBase(l.cantidad, x.factores.at(d.item - 1));
            s.anotar(QString("line %1 of CO-%2: %3 returned").arg(d.item).arg(numero).arg(l.cantidad, 0, 'f', 3));
            const qint64 dv = grabarDevolucion(numero, x.r.sup_codigo, l, hoy);
            ASSERT_GT(dv, 0);
            const auto foto = prueba::fotoDatos(c());
            const QString error =
                prueba::rechazo([&] { ActualizarDevolucionCompra(c(), "DC", dv); });
            if (articulos.at(a).stock < base) {
                EXPECT_TRUE(error.contains(articulos.at(a).codigo))
                    << "the refusal names " << articulos.at(a).codigo.toStdString() << ": "
                    << error.toStdString();
                EXPECT_EQ(prueba::fotoDatos(c()), foto) << "a refused return writes nothing";
                AnularDevolucionesCompra(c(), {{"DC", dv}});
                ++negadas;
                continue;
            }
            ASSERT_EQ(error, "");
            debe -= AlCambio(EnCentavos(neto("DC", dv)), x.r.tasa);
            Art& y = articulos[a];
            y.stock -= base;
            y.holgura += cuadre_libro::HolguraPromedio(y.stock) + 1;
            x.devuelta = true;
            ++devueltas;
        }

        generarYMayorizar();

        qint64 valor = 0, holgura = 0;
        for (const Art& a : articulos) {
            const auto [cantidad, vale] = existencia(a.codigo);
            EXPECT_EQ(cantidad, a.stock) << "the stock of " << a.codigo.toStdString();
            valor += vale;
            holgura += a.holgura;
        }
        // The discounts were booked apart, on 4103: the goods' worth is what the inventory
        // accounts hold less them.
        const qint64 libro = mayor("1300") + mayor("1301") + mayor("4103");
        EXPECT_LE(std::abs(valor - libro), holgura)
            << "the stock's value " << DeCentavos(valor) << " against the inventory accounts' "
            << DeCentavos(libro) << " (1300 " << DeCentavos(mayor("1300")) << ", 1301 "
            << DeCentavos(mayor("1301")) << ", discounts " << DeCentavos(mayor("4103")) << ")";
        EXPECT_EQ(-mayor("2101"), debe) << "the suppliers' account: the posted documents' nets";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    EXPECT_GT(desactualizadas, 0);
    EXPECT_GT(reposteadas, 0);
    EXPECT_GT(devueltas, 0);
    prueba::VerificarEscritos(c());
}

// Receptions of 10 x 100.00 and 10 x 200.00 of R (stock 3,000.00, the inventory account
// 3,000.00): unposting the second takes out the 2,000.00 it brought in, leaving 10 at 100.00;
// posted again, 20 at 150.00, worth the 3,000.00 the account holds, as one posting. With 50 of
// 101 units gone at their average (1 x 1,000.00 and 100 x 1.00 received, 555.45 left), unposting
// the first would take out more than the stock is worth, and with one unit left the second more
// units than there are: each refused naming the article, nothing written.
TEST_P(CuadreAuditorCompras, APurchaseUnpostedTakesOutTheValueItBroughtIn)
{
    prueba::articulo(c(), {.art = "R", .existencias = {{"01", 0}}});
    recibida("R", 10, 100);
    const qint64 n2 = recibida("R", 10, 200);
    ASSERT_EQ(DesactualizarCompra(c(), "CO", n2), Posteo::Actualizado);
    EXPECT_EQ(existencia("R"), (std::pair<qint64, qint64>{100000, 100000}));
    ASSERT_EQ(ActualizarCompra(c(), "CO", n2, false), Posteo::Actualizado);
    EXPECT_EQ(existencia("R"), (std::pair<qint64, qint64>{200000, 300000}));
    generarYMayorizar();
    EXPECT_EQ(mayor("1301"), 300000);

    prueba::articulo(c(), {.art = "Q", .existencias = {{"01", 0}}});
    const qint64 n3 = recibida("Q", 1, 1000);
    const qint64 n4 = recibida("Q", 100, 1);
    ejecutar("update articulos_almacen set ara_existencia = 51 where art_codigo = 'Q'");
    auto foto = prueba::fotoDatos(c());
    EXPECT_EQ(prueba::rechazo([&] { DesactualizarCompra(c(), "CO", n3); }),
              "El valor que sale es mayor que el valor en existencia para el artículo: 'Q'");
    EXPECT_EQ(prueba::fotoDatos(c()), foto);
    ejecutar("update articulos_almacen set ara_existencia = 1 where art_codigo = 'Q'");
    foto = prueba::fotoDatos(c());
    EXPECT_EQ(prueba::rechazo([&] { DesactualizarCompra(c(), "CO", n4); }),
              "La cantidad es mayor que la existencia para el artículo: 'Q'");
    EXPECT_EQ(prueba::fotoDatos(c()), foto);
}

// Receptions of 10 x 100.00 and 10 x 300.00 of R (20 at 200.00), the first returned whole: the
// return takes out the 1,000.00 it books, not 10 at the average; 10 at 300.00 stay, worth the
// 3,000.00 the account holds. A reception of 1,000 x 1.23456 in dollars at 58.7325 books
// 1,234.56 x 58.7325 = 72,508.80 on the inventory account and puts as much into stock (not
// 1,000 x 1.2346 x 58.7325 = 72,511.10). A return that would take out more than the stock holds
// is refused naming the article, nothing written.
TEST_P(CuadreAuditorCompras, AReturnTakesOutWhatItCostAndReceptionsBringInWhatTheyBook)
{
    prueba::articulo(c(), {.art = "R", .existencias = {{"01", 0}}});
    const qint64 n1 = recibida("R", 10, 100);
    const qint64 n2 = recibida("R", 10, 300);
    // The purchase's line back whole, as the window proposes it.
    auto devolver = [&](qint64 compra) {
        const LineaCompraDevolvible d = LineasCompraDevolvibles(c(), "CO", compra).value(0);
        LineaDevolucionCompra l = LineaDevolucionDeCompra(d);
        l.cantidad = d.pendiente();
        CalcularLineaDevolucion(l);
        return grabarDevolucion(compra, "S1", l, hoy);
    };
    ASSERT_EQ(ActualizarDevolucionCompra(c(), "DC", devolver(n1)), Posteo::Actualizado);
    EXPECT_EQ(existencia("R"), (std::pair<qint64, qint64>{100000, 300000}));

    prueba::articulo(c(), {.art = "D", .existencias = {{"01", 0}}});
    recibida("D", 1000, 1.23456, 58.7325);
    EXPECT_EQ(existencia("D"), (std::pair<qint64, qint64>{10000000, 7250880}));

    generarYMayorizar();
    EXPECT_EQ(mayor("1301"), 300000 + 7250880);

    // 5 of R gone at their average: the second purchase's 10 cannot all go back.
    ejecutar("update articulos_almacen set ara_existencia = 5 where art_codigo = 'R'");
    const qint64 dv = devolver(n2);
    const auto foto = prueba::fotoDatos(c());
    EXPECT_EQ(prueba::rechazo([&] { ActualizarDevolucionCompra(c(), "DC", dv); }),
              "La cantidad es mayor que la existencia para el artículo: 'R'");
    EXPECT_EQ(prueba::fotoDatos(c()), foto);
}

}  // namespace cuadre_auditor_cxp
