// The writers' table, the auditor's row (see ledger/cuadre_escritores.h): a month of documents
// saved and posted as their windows do, its journal generated and posted by the program's own
// common generation and posting, and what an auditor checks first: the inventory accounts hold
// what the stock is worth. The month's figures are worked here in whole cents from what was
// typed, apart from the program: the ledger must hold them to the cent, and the stock's value
// (each stock row's quantity at its average cost) must hold them within what an average kept at
// four decimals can carry. Its receivables side (cuadre_escritores_auditor_cxc_test.cpp) and
// payables side (cuadre_escritores_auditor_cxp_test.cpp) sit beside it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/conteo_reglas.h"
#include "inventory/motorexistencias.h"
#include "inventory/posteoinventario.h"
#include "inventory/precios_reglas.h"
#include "inventory/screens/uproajustesinventario.h"
#include "inventory/transferencias_reglas.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/posteofactura.h"
#include "ledger/cuadre_escritores.h"
#include "ledger/cuadre_invariantes.h"
#include "ledger/cuadre_libro.h"
#include "ledger/cuadre_recepcion.h"
#include "ledger/generacioncomun.h"
#include "ledger/mayor_fixture.h"
#include "ledger/mayorizacion.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/devolucion_reglas.h"
#include "purchasing/posteocompras.h"
#include "support/datos.h"
#include "support/puntoventa_prueba.h"
#include "support/rechazo.h"
#include "support/sorteo.h"

// A namespace of its own: the table's files are compiled together in batches.
namespace cuadre_auditor {

using prueba::DeCentavos;
using prueba::DividirRedondeando;
using prueba::EnCentavos;
using prueba::LineaSorteada;

qint64 milesimas(double x)
{
    return std::llround(x * 1000.0);
}
// A line's amount in cents: thousandths of the quantity times the cost in cents, to the cent.
qint64 importeLinea(double cantidad, qint64 costoCentavos)
{
    return DividirRedondeando(milesimas(cantidad) * costoCentavos, 1000);
}
// An amount in cents at a rate of four decimals, to the cent.
qint64 aTasa(qint64 centavos, double tasa)
{
    return DividirRedondeando(centavos * std::llround(tasa * 10000), 10000);
}

// The ledger's chart with the inventory accounts of two sublines (1301, 1302), the transfers'
// transit account 1190 and the adjustments' concept on 4101; the calendar of the current year at
// locations 01 and 02, since a transfer's entry at the receiving location books on the day it is
// made. Entries EN and outputs SA keep accounting lines; the transfer TR sends from warehouse 01
// to warehouse 02 of location 02, whose entry type is TE; dollars "US".
class CuadreAuditor : public prueba::Mayor {
  protected:
    void SetUp() override
    {
        Mayor::SetUp();
        if (HasFatalFailure()) return;
        gs_usr_codigo.clear();
        gs_tpi_codigo = "01";
        gs_costo_utilizado = "P";
        registrarVentanas();
        hoy = QDate::currentDate();
        ano = hoy.year();
        // The calendar of this year: every day of the month a document may fall on is open.
        ejecutar("delete from periodo_fiscal_localidad");
        ejecutar("delete from periodo_fiscal_detalle");
        ejecutar("update periodo_fiscal set pfi_descripcion = :d, pfi_fecha_inicio = :i,"
                 " pfi_fecha_fin = :f",
                 {{"d", QString::number(ano)}, {"i", QDate(ano, 1, 1)}, {"f", QDate(ano, 12, 31)}});
        prueba::localidad(c(), "02", "01", "02");
        prueba::almacen(c(), "02", "01", "02");
        periodos("01", ano);
        periodos("02", ano);
        cuenta("13", "1", "G", "1");
        cuenta("1301", "13", "D", "1");
        cuenta("1302", "13", "D", "1");
        cuenta("1190", "11", "D", "1");

        db::Query m(c(), "select mon_codigo from monedas");
        m.open();
        gs_mon_codigo = m.isEmpty() ? QString("DOP") : m.rows().first().str("mon_codigo").trimmed();
        if (m.isEmpty()) prueba::insertarFila(c(), "monedas", {{"mon_codigo", "DOP"}});
        prueba::insertarFila(c(), "monedas", {{"mon_codigo", "US"}, {"mon_descripcion", "DOLAR"}});
        prueba::UnidadesSorteadas(c());
        prueba::lineaSubLinea(c(), {.lin = "L1", .sbl = "S1"});
        prueba::lineaSubLinea(c(), {.lin = "L1", .sbl = "S2"});
        ejecutar("update sublineas set cat_inventario = '1301' where sbl_codigo = 'S1'");
        ejecutar("update sublineas set cat_inventario = '1302' where sbl_codigo = 'S2'");
        prueba::insertarFila(c(), "conceptos_debitos_creditos",
                             {{"cia_codigo", "01"}, {"cdc_codigo", "AJ"}, {"cat_codigo", "4101"},
                              {"cdc_descripcion", "AJUSTE"}});
        ejecutar("update tipos_documentos set tdo_ediario_banco = 'E', tdo_autorizar_imprimir = 'N'"
                 " where tdo_codigo in ('EN', 'SA')");
        ejecutar("update tipos_documentos set tdo_ediario_banco = 'E', cat_codigo = '1190'"
                 " where tdo_codigo = 'TR'");
        prueba::tipoDocumento(c(), {.tdo = "TE", .tipo = "TR", .entradaSalida = "E",
                                    .secuencia = 40, .loc = "02"});
        ejecutar("insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) "
                 "select '01', '01', '01' where not exists (select 1 from almacen_localidad "
                 "where cia_codigo = '01' and alm_codigo = '01' and loc_codigo = '01')");
        (*mensajes)->setFallback(true);
    }
    void TearDown() override
    {
        gs_loc_codigo = "01";
        if (pantalla) {
            pantalla->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        Mayor::TearDown();
    }
    QString mensajesTexto() const { return (*mensajes)->texts().join("\n"); }

    // The entry or output window, fresh.
    Tfproajustesinventario& ventana(bool salida)
    {
        if (pantalla) {
            pantalla->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        Tfproajustesinventario* w = salida ? new Tfprosalidasinventario : new Tfproajustesinventario;
        pantalla = w;
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        return *w;
    }
    static void escribir(QLineEdit* e, const QString& texto, const std::function<void()>& salida)
    {
        e->setText(texto);
        ui::guarded(salida);
    }

    // The stock row of an article: its quantity in ten-thousandths and what it is worth, its
    // quantity at its average cost, in cents.
    using Fila = prueba::FilaExistencia;
    Fila fila(const QString& alm, const QString& art) { return prueba::Existencia(c(), alm, art); }
    // An account's balance in the ledger, all periods of the company, in cents.
    qint64 mayor(const QString& cuenta)
    {
        return prueba::MontoConsulta(c(),
                                     "select sum(coalesce(acc_debito, 0) - coalesce(acc_credito, 0))"
                                     "  from acumulados_cuentas where cia_codigo = '01'"
                                     "   and cat_codigo = :c",
                                     {{"c", cuenta}});
    }
    // The month's journal generated for both locations and every module, then posted.
    void generarYMayorizar()
    {
        CriterioGeneracionComun k;
        k.ano = QString::number(ano);
        k.mes = hoy.month();
        k.modulos = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};  // all but banks, fixed assets, payroll
        k.localidades = {"01", "02"};
        ResultadoGeneracionComun r;
        GenerarEntradasComunes(c(), k, r);
        for (const GrupoNoGenerado& x : r.noGenerados)
            EXPECT_EQ(x.motivo, MotivoNoGenerado::SinLineas) << TextoGrupoNoGenerado(x).toStdString();
        CriterioMayorizacion m;
        m.fechaDesde = QDate(ano, hoy.month(), 1);
        m.fechaHasta = m.fechaDesde.addMonths(1).addDays(-1);
        const QString error = prueba::rechazo([&] { MayorizarEntradas(c(), m); });
        EXPECT_TRUE(error.isEmpty() || error == kSinRegistrosMayor) << error.toStdString();
    }

    // An entry EN of warehouse 01 on the adjustments' concept, in the currency at the rate
    // (pesos when none), saved and posted: its number, 0 when refused.
    qint64 entrada(const QDate& fecha, const QList<LineaAjuste>& lineas, const QString& mon = {},
                   double tasa = 1)
    {
        AjusteInventario a;
        a.tdo_codigo = "EN";
        a.fecha = fecha;
        a.alm_codigo = "01";
        a.mon_codigo = mon.isEmpty() ? gs_mon_codigo : mon;
        a.tasa = tasa;
        a.cdc_codigo = "AJ";
        a.autorizada = "S";
        a.lineas = lineas;
        if (!GrabarAjusteInventario(c(), a, false)) {
            ADD_FAILURE() << mensajesTexto().toStdString();
            return 0;
        }
        const QString error = prueba::rechazo([&] { ActualizarMovimiento(c(), "EN", a.numero); });
        EXPECT_EQ(error, "");
        return error.isEmpty() ? a.numero : 0;
    }

    QDate hoy;
    int ano = 0;
    QPointer<QWidget> pantalla;
};
QUIMBO_EN_MOTORES(CuadreAuditor);

// What the test keeps of an article, worked from what was typed: its stock in ten-thousandths of
// the base unit at each warehouse, what the ledger must hold of it in cents, and how far the
// stock's value may stray from it: an average kept at four decimals carries up to half a
// ten-thousandth a unit of the stock it averages, and an output typed at its cost shown in cents
// up to half a cent a unit, besides what a base quantity rounded to four decimals carries.
struct Articulo {
    QString codigo;
    QString cuenta;
    QMap<QString, qint64> stock;  // warehouse: ten-thousandths
    qint64 libro = 0;             // cents the inventory account holds of it
    qint64 holgura = 0;           // cents
    qint64 total() const
    {
        qint64 t = 0;
        for (qint64 x : stock) t += x;
        return t;
    }
    // The average cost a unit of the base at warehouse 01, as the books give it, in pesos.
    double costo() const { return total() > 0 ? DeCentavos(libro) * 10000.0 / total() : 0; }
};

// The cents up to which an average over `diezmilesimas` of stock may carry its value off.
using cuadre_libro::HolguraPromedio;

// The row: a month of drawn inventory documents typed into their windows — one to three entries
// of drawn lines (drawn units, quantities in thousandths, costs from 0.001 to 99,999.999), one
// time in three in dollars at a drawn rate, a line of them in three up to 999.999 at
// 9,999,999.99 (amounts of up to twelve digits in pesos); up to two outputs of what is in stock, at the cost
// the window offers; up to one transfer to warehouse 02 of location 02 at the cost shown, posted
// at both ends — each saved and posted; then the month's journal generated and posted. The
// inventory accounts hold to the cent what the test worked out (each entry's amount at its rate,
// less each output's), the transit account nothing, the concept's account the other side; and
// every article's stock, its quantity at its average, is worth what the ledger holds of it
// within what the average's four decimals carry. One time in eight an output asks for more than
// the stock: the window refuses it and nothing is written.
TEST_P(CuadreAuditor, DrawnMonthOfStockBookedAsItIsWorth)
{
    using V = Tfproajustesinventario;
    QList<Articulo> articulos;
    qint64 concepto = 0;  // cents the concept's account holds
    int mes = 0;
    prueba::Recorrer(52940, 8, [&](prueba::Sorteo& s) {
        ++mes;
        const QDate dia = hoy.addDays(-s.entero(0, hoy.day() - 1));
        // Two articles of the month, one of each subline, with no stock yet.
        QList<int> propios;
        for (const QString& sbl : {QString("S1"), QString("S2")}) {
            const QString art = QString("M%1%2").arg(mes).arg(sbl);
            prueba::articulo(c(), {.art = art, .sbl = sbl, .existencias = {{"01", 0}}});
            ejecutar("update articulos set art_controla_existencia = 'S' where art_codigo = :a",
                     {{"a", art}});
            propios << int(articulos.size());
            articulos << Articulo{art, sbl == "S1" ? "1301" : "1302", {{"01", 0}, {"02", 0}}};
        }
        QStringList texto;

        // Entries.
        for (int e = 0, n = s.entero(1, 3); e < n; ++e) {
            const bool dolares = s.una(3);
            const double tasa = dolares ? s.tasaCambio() : 1;
            Tfproajustesinventario& p = ventana(false);
            p.edittri_fecha->setDate(dia);
            escribir(p.editTdo_codigo, "EN", [&] { p.editTdo_codigoExit(); });
            escribir(p.editalm_codigo, "01", [&] { p.editalm_codigoExit(); });
            escribir(p.editcdc_codigo, "AJ", [&] { p.editcdc_codigoExit(); });
            if (dolares) {
                escribir(p.editmon_codigo, "US", [&] { p.editmon_codigoExit(); });
                p.editmon_tasa->setText(QString::number(tasa, 'f', 4));
            }
            p.sgDetalle->reset(0);
            QStringList t;
            QList<std::tuple<int, LineaSorteada, qint64>> lineas;  // article, line, cents at rate
            for (int r = 0, k = s.entero(1, 3); r < k; ++r) {
                const int a = propios.at(s.entero(0, 1));
                LineaSorteada l = s.lineaEnUnidad(false);
                // A line in three of an entry in dollars reaches the largest amounts the columns
                // keep: up to 999.999 at 9,999,999.99, some 7 x 10^11 in pesos.
                if (dolares && s.una(3)) {
                    l.cantidad = s.entero(1, 999999) / 1000.0;
                    l.precio = s.entero(1, 999999999) / 100.0;
                }
                qint64 costo = EnCentavos(l.precio);
                if (costo == 0) costo = 1, l.precio = 0.01;
                const qint64 importe = importeLinea(l.cantidad, costo);
                t << QString("%1 %2 %3 at %4")
                         .arg(articulos.at(a).codigo)
                         .arg(l.cantidad, 0, 'f', 3)
                         .arg(prueba::UnidadDeFactor(l.factor))
                         .arg(l.precio, 0, 'f', 3);
                if (r >= p.sgDetalle->rowCount()) p.sgDetalle->setRowCount(r + 1);
                ASSERT_TRUE(p.sgDetalle->enterText(V::cProducto, r, articulos.at(a).codigo))
                    << mensajesTexto().toStdString();
                ASSERT_TRUE(p.sgDetalle->enterText(V::cUnm, r, prueba::UnidadDeFactor(l.factor)))
                    << mensajesTexto().toStdString();
                ASSERT_TRUE(p.sgDetalle->enterText(V::cCantidad, r, QString::number(l.cantidad, 'f', 3)))
                    << mensajesTexto().toStdString();
                ASSERT_TRUE(p.sgDetalle->enterText(V::cCosto, r, QString::number(l.precio, 'f', 3)))
                    << mensajesTexto().toStdString();
                EXPECT_EQ(EnCentavos(num::leer(p.sgDetalle->cells(V::cImporte, r))), importe)
                    << "the amount the window shows";
                lineas << std::tuple<int, LineaSorteada, qint64>{a, l, aTasa(importe, tasa)};
            }
            texto << QString("entry%1: %2")
                         .arg(dolares ? QString(" in US at %1").arg(tasa, 0, 'f', 4) : QString())
                         .arg(t.join(" | "));
            s.anotar(texto.last());
            (*mensajes)->clear();
            p.btnGrabar->click();
            ASSERT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.")
                << mensajesTexto().toStdString();
            const qint64 numero = p.edittri_codigo->text().toLongLong();
            ASSERT_EQ(prueba::rechazo([&] { ActualizarMovimiento(c(), "EN", numero); }), "");
            for (const auto& [a, l, pesos] : lineas) {
                Articulo& x = articulos[a];
                x.stock["01"] += l.baseDiezmilesimas();
                x.libro += pesos;
                x.holgura += HolguraPromedio(x.stock["01"]);
                concepto -= pesos;
            }
        }

        // Outputs of what is in stock, at the cost the window offers for the unit typed.
        for (int o = 0, n = s.entero(0, 2); o < n; ++o) {
            Tfproajustesinventario& p = ventana(true);
            p.edittri_fecha->setDate(dia);
            escribir(p.editTdo_codigo, "SA", [&] { p.editTdo_codigoExit(); });
            escribir(p.editalm_codigo, "01", [&] { p.editalm_codigoExit(); });
            escribir(p.editcdc_codigo, "AJ", [&] { p.editcdc_codigoExit(); });
            p.sgDetalle->reset(0);
            const qint64 documentos = contar("transacciones_inv");
            if (s.rechazo()) {
                // More than the stock, in the article's own unit.
                const Articulo& x = articulos.at(propios.at(s.entero(0, 1)));
                const double mas = double(x.stock.value("01") + 10) / 10000.0;
                s.anotar(QString("an output of %1 %2 over its stock").arg(mas, 0, 'f', 3).arg(x.codigo));
                ASSERT_TRUE(p.sgDetalle->enterText(V::cProducto, 0, x.codigo));
                (*mensajes)->clear();
                EXPECT_FALSE(p.sgDetalle->enterText(V::cCantidad, 0, QString::number(mas, 'f', 3)));
                EXPECT_EQ((*mensajes)->texts().value(0), QString("Cantidad mayor que existencia."));
                EXPECT_EQ(contar("transacciones_inv"), documentos);
                continue;
            }
            QStringList t;
            QList<std::tuple<int, LineaSorteada, qint64, qint64>> lineas;  // + base, cents
            QMap<int, qint64> saca;
            for (int r = 0, k = s.entero(1, 2); r < k; ++r) {
                const int a = propios.at(s.entero(0, 1));
                const Articulo& x = articulos.at(a);
                const qint64 queda = x.stock.value("01") - saca.value(a);
                if (queda < 10) continue;  // nothing left of it to take a thousandth of
                LineaSorteada l = s.lineaEnUnidad(false);
                if (l.baseDiezmilesimas() > queda || l.baseDiezmilesimas() == 0) {
                    // What is left, drawn in thousandths of the base unit.
                    l.factor = 1;
                    l.cantidad = s.entero(1, int(std::min<qint64>(queda / 10, 2000000000))) / 1000.0;
                }
                const int fila = int(lineas.size());
                if (fila >= p.sgDetalle->rowCount()) p.sgDetalle->setRowCount(fila + 1);
                ASSERT_TRUE(p.sgDetalle->enterText(V::cProducto, fila, x.codigo))
                    << mensajesTexto().toStdString();
                ASSERT_TRUE(p.sgDetalle->enterText(V::cUnm, fila, prueba::UnidadDeFactor(l.factor)))
                    << mensajesTexto().toStdString();
                ASSERT_TRUE(p.sgDetalle->enterText(V::cCantidad, fila, QString::number(l.cantidad, 'f', 3)))
                    << mensajesTexto().toStdString();
                // The cost offered: the unit's share of the stock's worth, to the cent, within
                // what the average's decimals and the outputs before carry.
                const qint64 ofrecido = EnCentavos(num::leer(p.sgDetalle->cells(V::cCosto, fila)));
                const double unidad = x.costo() * l.factor;
                const qint64 margen = 1 + std::llround(l.factor / 100 + double(x.holgura) * l.factor *
                                                                            10000 / double(x.total()));
                EXPECT_LE(std::abs(ofrecido - EnCentavos(unidad)), margen)
                    << "the cost offered for " << x.codigo.toStdString() << " in "
                    << prueba::UnidadDeFactor(l.factor).toStdString() << ": "
                    << DeCentavos(ofrecido) << " for a stock worth " << unidad << " a unit";
                const qint64 importe = importeLinea(l.cantidad, ofrecido);
                EXPECT_EQ(EnCentavos(num::leer(p.sgDetalle->cells(V::cImporte, fila))), importe)
                    << "the amount the window shows";
                t << QString("%1 %2 %3 at %4")
                         .arg(x.codigo)
                         .arg(l.cantidad, 0, 'f', 3)
                         .arg(prueba::UnidadDeFactor(l.factor))
                         .arg(DeCentavos(ofrecido), 0, 'f', 2);
                saca[a] += l.baseDiezmilesimas();
                lineas << std::tuple<int, LineaSorteada, qint64, qint64>{a, l, l.baseDiezmilesimas(),
                                                                        importe};
            }
            if (lineas.isEmpty()) continue;
            texto << "output: " + t.join(" | ");
            s.anotar(texto.last());
            (*mensajes)->clear();
            p.btnGrabar->click();
            ASSERT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.")
                << mensajesTexto().toStdString();
            const qint64 numero = p.edittri_codigo->text().toLongLong();
            ASSERT_EQ(prueba::rechazo([&] { ActualizarMovimiento(c(), "SA", numero); }), "");
            for (const auto& [a, l, base, importe] : lineas) {
                Articulo& x = articulos[a];
                const double unidad = x.costo();
                x.stock["01"] -= base;
                x.libro -= importe;
                concepto += importe;
                // Half a cent a unit typed, and the base quantity's rounding at the average.
                x.holgura += milesimas(l.cantidad) / 2000 + 1 +
                             std::llround(std::abs(l.cantidad * l.factor * 10000 - base) * unidad / 100);
            }
        }

        // A transfer to warehouse 02, at the cost shown, posted at both ends.
        if (s.una(2)) {
            Transferencia tr;
            tr.tdo_codigo = "TR";
            tr.fecha = dia;
            tr.alm_codigo = "01";
            tr.loc_destino = "02";
            tr.alm_destino = "02";
            tr.tdo_codigo_entrada = "TE";
            tr.mtr_codigo = "M1";
            tr.cho_codigo = "C1";
            QList<std::tuple<int, LineaSorteada, qint64>> lineas;  // article, line, cents
            QStringList t;
            for (int a : propios) {
                const Articulo& x = articulos.at(a);
                const qint64 queda = x.stock.value("01");
                if (queda < 10 || s.una(3)) continue;
                LineaSorteada l = s.lineaEnUnidad(false);
                if (l.baseDiezmilesimas() > queda || l.baseDiezmilesimas() == 0) {
                    l.factor = 1;
                    l.cantidad = s.entero(1, int(std::min<qint64>(queda / 10, 2000000000))) / 1000.0;
                }
                const qint64 costo = EnCentavos(x.costo() * l.factor);
                tr.lineas << LineaTransferencia{.art_codigo = x.codigo,
                                                .cantidad = l.cantidad,
                                                .costo = DeCentavos(costo),
                                                .unm_codigo = prueba::UnidadDeFactor(l.factor)};
                lineas << std::tuple<int, LineaSorteada, qint64>{a, l, importeLinea(l.cantidad, costo)};
                t << QString("%1 %2 %3 at %4")
                         .arg(x.codigo)
                         .arg(l.cantidad, 0, 'f', 3)
                         .arg(prueba::UnidadDeFactor(l.factor))
                         .arg(DeCentavos(costo), 0, 'f', 2);
            }
            if (!lineas.isEmpty()) {
                texto << "transfer: " + t.join(" | ");
                s.anotar(texto.last());
                ASSERT_TRUE(GrabarTransferencia(c(), tr)) << mensajesTexto().toStdString();
                ASSERT_EQ(prueba::rechazo([&] { ActualizarMovimiento(c(), "TR", tr.numero); }), "");
                db::Query e(c(), "select tri_codigo from transacciones_inv where tdo_codigo = 'TE'"
                                 " and loc_codigo = '02' and tri_referencia = :ref");
                e.bind("ref", QString("TR-" + QString::number(tr.numero))).open();
                ASSERT_FALSE(e.isEmpty()) << "the entry left at location 02";
                const qint64 entrada = e.integer("tri_codigo");
                gs_loc_codigo = "02";
                const QString error = prueba::rechazo([&] { ActualizarMovimiento(c(), "TE", entrada); });
                gs_loc_codigo = "01";
                ASSERT_EQ(error, "");
                for (const auto& [a, l, importe] : lineas) {
                    Articulo& x = articulos[a];
                    const double unidad = x.costo();
                    const qint64 base = l.baseDiezmilesimas();
                    x.stock["01"] -= base;
                    x.stock["02"] += base;
                    // What left 01 at its average and what reached 02 at the amount typed.
                    x.holgura += milesimas(l.cantidad) / 2000 + 1 +
                                 std::llround(std::abs(l.cantidad * l.factor * 10000 - base) *
                                              unidad / 100) +
                                 HolguraPromedio(x.stock["02"]);
                }
            }
        }

        generarYMayorizar();

        // What the auditor checks: the inventory accounts hold what the test worked out, to the
        // cent; the stock is worth it, within what the averages carry; transit is empty.
        QMap<QString, qint64> libro, holgura, valor;
        for (const Articulo& x : articulos) {
            libro[x.cuenta] += x.libro;
            holgura[x.cuenta] += x.holgura;
            for (const QString& alm : {QString("01"), QString("02")}) {
                const Fila f = fila(alm, x.codigo);
                EXPECT_EQ(f.cantidad, x.stock.value(alm))
                    << "the stock of " << x.codigo.toStdString() << " at " << alm.toStdString();
                valor[x.cuenta] += f.valor;
            }
        }
        for (const QString& cuenta : {QString("1301"), QString("1302")}) {
            EXPECT_EQ(mayor(cuenta), libro.value(cuenta)) << "the ledger's " << cuenta.toStdString();
            EXPECT_LE(std::abs(valor.value(cuenta) - mayor(cuenta)), holgura.value(cuenta))
                << "the stock's value against the ledger's " << cuenta.toStdString() << ": "
                << DeCentavos(valor.value(cuenta)) << " against " << DeCentavos(mayor(cuenta));
        }
        EXPECT_EQ(mayor("1190"), 0) << "goods in transit";
        EXPECT_EQ(mayor("4101"), concepto) << "the adjustments' concept";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    prueba::VerificarEscritos(c());
}

// An entry of 0.090 at 880.49 a unit, in dollars at 58.7325, into a stock that had none: its line
// is 79.24 and the ledger books 79.24 x 58.7325 = 4,653.96 on the inventory account; the stock
// is worth the same, 0.0900 at 51,710.6667, not 0.090 x 880.49 x 58.7325 = 4,654.20.
TEST_P(CuadreAuditor, AForeignCurrencyEntryAddsToTheStockWhatItBooks)
{
    prueba::articulo(c(), {.art = "D1", .existencias = {{"01", 0}}});
    AjusteInventario a;
    a.tdo_codigo = "EN";
    a.fecha = hoy;
    a.alm_codigo = "01";
    a.mon_codigo = "US";
    a.tasa = 58.7325;
    a.cdc_codigo = "AJ";
    a.autorizada = "S";
    a.lineas = {{"D1", "UND", 0.090, 880.49, 79.24}};
    ASSERT_TRUE(GrabarAjusteInventario(c(), a, false)) << mensajesTexto().toStdString();
    ASSERT_EQ(prueba::rechazo([&] { ActualizarMovimiento(c(), "EN", a.numero); }), "");
    generarYMayorizar();
    EXPECT_EQ(mayor("1301"), 465396);
    const Fila f = fila("01", "D1");
    EXPECT_EQ(f.cantidad, 900);
    EXPECT_EQ(f.valor, 465396) << "the stock's value";
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- physical counts

// The row: a month of counts over stock entered at drawn costs. Each document draws three
// articles of its own over the two sub-lines, one or two entries of them in pesos or dollars
// (drawn units, quantities in thousandths, costs of three decimals), saved and posted; then a
// count of one of the three takes of warehouse 01: selective or general (one in three restricted
// to a sub-line), one in four adding to the stock instead of replacing it, its lines any article
// of the month or of the months before, in drawn units, one in five counted 0, each at a cost
// typed in cents or left to the save's proposal; saved and posted. Then the month's journal,
// generated and posted. Worked here apart: what the count takes out is what the stock of each
// article it replaces was worth (its quantity at its average as the stock rows held it before
// the posting, to the cent), what it puts in is each line's quantity at its cost, to the cent;
// the inventory accounts hold to the cent the entries less what counts took out plus what they
// put in, the concept's account the other side, and every article's stock, its quantity at its
// average, is worth what the ledger holds of it within what the average's four decimals carry.
// The count's documents are dated its day. One time in eight a posting of another take than
// the one saved last is refused and nothing is written.
TEST_P(CuadreAuditor, DrawnCountsBookWhatTheyChange)
{
    ejecutar("update parametros_inv set par_tdo_entrada_fisico = 'EN', par_tdo_salida_fisico = 'SA',"
             " cdc_codigo_fisico = 'AJ'");
    QList<Articulo> articulos;
    qint64 concepto = 0;  // cents the concept's account holds
    int mes = 0, reemplazos = 0, sumas = 0, generales = 0, negados = 0;
    prueba::Recorrer(52943, 8, [&](prueba::Sorteo& s) {
        cuadre_libro::Anunciar(s);
        ++mes;
        const QDate dia = hoy.addDays(-s.entero(0, hoy.day() - 1));
        QList<int> propios;
        for (int i = 0; i < 3; ++i) {
            const QString sbl = i == 1 ? "S2" : "S1";
            const QString art = QString("K%1%2").arg(mes).arg(i);
            prueba::articulo(c(), {.art = art, .sbl = sbl, .existencias = {{"01", 0}}});
            propios << int(articulos.size());
            articulos << Articulo{art, sbl == "S1" ? "1301" : "1302", {{"01", 0}, {"02", 0}}};
        }

        // The stock the count finds.
        for (int e = 0, n = s.entero(1, 2); e < n; ++e) {
            const bool dolares = s.una(3);
            const double tasa = dolares ? s.tasaCambio() : 1;
            QList<LineaAjuste> ajustes;
            QStringList t;
            QList<std::tuple<int, LineaSorteada, qint64>> lineas;  // article, line, cents at rate
            for (int x : propios) {
                if (s.una(4)) continue;
                LineaSorteada l = s.lineaEnUnidad(false);
                qint64 costo = EnCentavos(l.precio);
                if (costo == 0) costo = 1, l.precio = 0.01;
                const qint64 importe = importeLinea(l.cantidad, costo);
                ajustes << LineaAjuste{articulos.at(x).codigo, prueba::UnidadDeFactor(l.factor),
                                       l.cantidad, DeCentavos(costo), DeCentavos(importe)};
                lineas << std::tuple<int, LineaSorteada, qint64>{x, l, aTasa(importe, tasa)};
                t << QString("%1 %2 %3 at %4")
                         .arg(articulos.at(x).codigo)
                         .arg(l.cantidad, 0, 'f', 3)
                         .arg(prueba::UnidadDeFactor(l.factor))
                         .arg(DeCentavos(costo), 0, 'f', 2);
            }
            if (lineas.isEmpty()) continue;
            s.anotar(QString("entry%1: %2")
                         .arg(dolares ? QString(" in US at %1").arg(tasa, 0, 'f', 4) : QString())
                         .arg(t.join(" | ")));
            ASSERT_GT(entrada(dia, ajustes, dolares ? "US" : QString(), tasa), 0);
            for (const auto& [x, l, pesos] : lineas) {
                Articulo& y = articulos[x];
                y.stock["01"] += l.baseDiezmilesimas();
                y.libro += pesos;
                y.holgura += HolguraPromedio(y.stock["01"]);
                concepto -= pesos;
            }
        }

        // The count.
        ConteoFisico k;
        k.toma = s.entero(1, 3);
        k.fecha = dia;
        k.alm_codigo = "01";
        k.selectivo = s.una(2);
        k.sumarExistencia = s.una(4);
        if (!k.selectivo && s.una(3)) {
            k.lin_codigo = "L1";
            k.sbl_codigo = s.una(2) ? "S1" : "S2";
        }
        QList<std::pair<int, LineaSorteada>> contadas;
        for (int i = 0, n = s.entero(1, 4); i < n; ++i) {
            const int x = s.una(3) ? s.entero(0, int(articulos.size()) - 1) : propios.at(s.entero(0, 2));
            LineaSorteada l = s.lineaEnUnidad(false);
            if (s.una(5)) l.cantidad = 0;
            // A cost typed in cents, or none: the save proposes one.
            l.precio = s.una(2) ? 0 : DeCentavos(std::max<qint64>(1, EnCentavos(l.precio)));
            k.lineas << LineaConteo{.art_codigo = articulos.at(x).codigo,
                                    .unm_codigo = prueba::UnidadDeFactor(l.factor),
                                    .cantidad = l.cantidad,
                                    .costo = l.precio};
            contadas << std::pair<int, LineaSorteada>{x, l};
        }
        QStringList t;
        for (const auto& [x, l] : contadas)
            t << QString("%1 %2 %3 at %4")
                     .arg(articulos.at(x).codigo)
                     .arg(l.cantidad, 0, 'f', 3)
                     .arg(prueba::UnidadDeFactor(l.factor))
                     .arg(l.precio, 0, 'f', 2);
        s.anotar(QString("count of take %1 on %2, %3%4%5: %6")
                     .arg(k.toma)
                     .arg(dia.toString("dd/MM/yyyy"))
                     .arg(k.selectivo ? "selective" : "general")
                     .arg(k.sbl_codigo.isEmpty() ? QString() : " of " + k.sbl_codigo)
                     .arg(k.sumarExistencia ? ", added to the stock" : "")
                     .arg(t.join(" | ")));
        qint64 numero = 0;
        ASSERT_EQ(prueba::rechazo([&] { numero = GrabarConteoFisico(c(), k); }), "");
        // The cost each line was saved at, as the count's window shows it again.
        QList<qint64> costos;
        {
            db::Query q(c(), "select ara_costo from conteo_fisico_detalle where con_codigo = :n"
                             " order by dco_item");
            q.bind("n", numero).open();
            for (const db::Row& r : q.rows()) costos << EnCentavos(r.dbl("ara_costo"));
        }
        ASSERT_EQ(costos.size(), contadas.size());

        if (s.rechazo()) {
            const int otra = k.toma % 3 + 1;
            s.anotar(QString("take %1 posted instead").arg(otra));
            const auto foto = prueba::fotoDatos(c());
            EXPECT_EQ(prueba::rechazo([&] {
                          PostearConteosFisicos(c(), {numero}, otra);
                      }),
                      kConteoNoActualizable);
            EXPECT_EQ(prueba::fotoDatos(c()), foto) << "a refused posting writes nothing";
            ++negados;
        }

        // What the count replaces, worth what its stock rows hold before the posting.
        QList<std::pair<int, qint64>> sacadas;  // article, cents
        if (!k.sumarExistencia) {
            for (int x = 0; x < articulos.size(); ++x) {
                const Articulo& y = articulos.at(x);
                const bool contado = std::any_of(contadas.cbegin(), contadas.cend(),
                                                 [&](const auto& p) { return p.first == x; });
                const QString sbl = y.cuenta == "1301" ? "S1" : "S2";
                const bool alcanza = k.selectivo ? contado
                                                 : k.sbl_codigo.isEmpty() || k.sbl_codigo == sbl;
                if (!alcanza || y.stock.value("01") == 0) continue;
                sacadas << std::pair<int, qint64>{x, fila("01", y.codigo).valor};
            }
        }
        ASSERT_EQ(prueba::rechazo([&] { PostearConteosFisicos(c(), {numero}, k.toma); }), "");
        k.sumarExistencia ? ++sumas : ++reemplazos;
        generales += !k.selectivo;
        for (const auto& [x, valor] : sacadas) {
            Articulo& y = articulos[x];
            y.stock["01"] = 0;
            y.libro -= valor;
            y.holgura += 1;  // the half cent the value taken out rounds
            concepto += valor;
        }
        for (int i = 0; i < contadas.size(); ++i) {
            const auto& [x, l] = contadas.at(i);
            Articulo& y = articulos[x];
            const qint64 importe = importeLinea(l.cantidad, costos.at(i));
            y.stock["01"] += l.baseDiezmilesimas();
            y.libro += importe;
            if (l.baseDiezmilesimas() > 0) y.holgura += HolguraPromedio(y.stock["01"]);
            concepto -= importe;
        }
        {
            db::Query q(c(), "select con_estado from conteo_fisico where con_codigo = :n");
            q.bind("n", numero).open();
            EXPECT_EQ(q.str("con_estado").trimmed(), "A");
            db::Query d(c(), "select tri_fecha, dti_fecha from transacciones_inv t"
                             " join transacciones_inv_detalle d on d.cia_codigo = t.cia_codigo"
                             " and d.loc_codigo = t.loc_codigo and d.tdo_codigo = t.tdo_codigo"
                             " and d.tri_codigo = t.tri_codigo where t.tri_referencia = :ref");
            d.bind("ref", QString("Conteo %1 Toma %2").arg(numero).arg(k.toma)).open();
            for (const db::Row& r : d.rows()) {
                EXPECT_EQ(r.date("tri_fecha"), dia) << "the count's documents";
                EXPECT_EQ(r.date("dti_fecha"), dia) << "the count's documents' lines";
            }
        }

        generarYMayorizar();

        QMap<QString, qint64> libro, holgura, valor;
        for (const Articulo& y : articulos) {
            libro[y.cuenta] += y.libro;
            holgura[y.cuenta] += y.holgura;
            const Fila f = fila("01", y.codigo);
            EXPECT_EQ(f.cantidad, y.stock.value("01")) << "the stock of " << y.codigo.toStdString();
            valor[y.cuenta] += f.valor;
        }
        for (const QString& cuenta : {QString("1301"), QString("1302")}) {
            EXPECT_EQ(mayor(cuenta), libro.value(cuenta)) << "the ledger's " << cuenta.toStdString();
            EXPECT_LE(std::abs(valor.value(cuenta) - mayor(cuenta)), holgura.value(cuenta))
                << "the stock's value against the ledger's " << cuenta.toStdString() << ": "
                << DeCentavos(valor.value(cuenta)) << " against " << DeCentavos(mayor(cuenta));
        }
        EXPECT_EQ(mayor("4101"), concepto) << "the counts' and entries' concept";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    EXPECT_GT(reemplazos, 0);
    EXPECT_GT(sumas, 0);
    EXPECT_GT(generales, 0);
    EXPECT_GT(negados, 0);
    prueba::VerificarEscritos(c());
}

// A1 entered as 100 at 12.3457 (1,234.57 on 1301) and counted 1.1249 at that cost, on the first
// of the month: the count's exit takes out the 1,234.57 the stock was worth and its entry puts in
// 1.1249 x 12.3457 = 13.89, both dated the count's day and booked on the count concept's account
// (4101), which keeps the 1,220.68 lost; the inventory account holds 13.89, what the stock is
// now worth. Without the count concept, or with a concept without an account, the posting is
// refused naming where each is set, and nothing is written.
TEST_P(CuadreAuditor, ACountBooksWhatItChanges)
{
    const QDate primero(ano, hoy.month(), 1);
    ejecutar("update parametros_inv set par_tdo_entrada_fisico = 'EN', par_tdo_salida_fisico = 'SA'");
    prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 0}}});
    ASSERT_GT(entrada(primero, {{"A1", "UND", 100, 12.3457, 1234.57}}), 0);
    ConteoFisico k;
    k.toma = 1;
    k.fecha = primero;
    k.alm_codigo = "01";
    k.selectivo = true;
    k.lineas = {{.art_codigo = "A1", .cantidad = 1.1249, .costo = 12.3457}};
    const qint64 n = GrabarConteoFisico(c(), k);

    auto foto = prueba::fotoDatos(c());
    EXPECT_EQ(prueba::rechazo([&] { PostearConteosFisicos(c(), {n}, 1); }),
              "Debe especificar el Concepto DC de las diferencias de inventario físico. Se define "
              "en «Parametrización > Inventario y Compras».");
    EXPECT_EQ(prueba::fotoDatos(c()), foto) << "a refused posting writes nothing";
    EXPECT_EQ(RechazoParametrosConteo(c()),
              "Debe especificar el Concepto DC de las diferencias de inventario físico. Se define "
              "en «Parametrización > Inventario y Compras».");
    prueba::insertarFila(c(), "conceptos_debitos_creditos",
                         {{"cia_codigo", "01"}, {"cdc_codigo", "FI"}, {"cdc_descripcion", "FISICO"}});
    ejecutar("update parametros_inv set cdc_codigo_fisico = 'FI'");
    foto = prueba::fotoDatos(c());
    EXPECT_EQ(prueba::rechazo([&] { PostearConteosFisicos(c(), {n}, 1); }),
              "El Concepto DC FI no tiene cuenta contable. Se define en «Parametrización > "
              "Conceptos de Créditos y Débitos».");
    EXPECT_EQ(prueba::fotoDatos(c()), foto) << "a refused posting writes nothing";

    ejecutar("update parametros_inv set cdc_codigo_fisico = 'AJ'");
    ASSERT_EQ(prueba::rechazo([&] { PostearConteosFisicos(c(), {n}, 1); }), "");
    db::Query d(c(), "select tdo_codigo, tri_fecha, cdc_codigo, tri_costo_neto from transacciones_inv"
                     " where tri_referencia = :r order by tdo_codigo");
    d.bind("r", QString("Conteo %1 Toma 1").arg(n)).open();
    QStringList documentos;
    for (const db::Row& r : d.rows())
        documentos << QString("%1 %2 %3 %4")
                          .arg(r.str("tdo_codigo").trimmed(), r.date("tri_fecha").toString("dd/MM"),
                               r.str("cdc_codigo").trimmed())
                          .arg(r.dbl("tri_costo_neto"), 0, 'f', 2);
    const QString dia = primero.toString("dd/MM");
    EXPECT_EQ(documentos, (QStringList{"EN " + dia + " AJ 13.89", "SA " + dia + " AJ 1234.57"}));
    generarYMayorizar();
    EXPECT_EQ(mayor("1301"), 1389);
    EXPECT_EQ(mayor("4101"), -1389) << "the entry's 1,234.57 less the 1,220.68 the count lost";
    const Fila f = fila("01", "A1");
    EXPECT_EQ(f.cantidad, 11249);
    EXPECT_EQ(f.valor, 1389) << "the stock's value";
}

// An entry of 19.030 at 5.13 into a row that held nothing books 97.62 (19.030 x 5.13 = 97.6239)
// and averages 97.62 / 19.030 = 5.1298, not 5.13: the stock is worth what the account holds.
TEST_P(CuadreAuditor, AnEntryAveragesWhatItBooks)
{
    prueba::articulo(c(), {.art = "E1", .existencias = {{"01", 0}}});
    ASSERT_GT(entrada(hoy, {{"E1", "UND", 19.030, 5.13, 97.62}}), 0);
    db::Query q(c(), "select ara_costo_promedio from articulos_almacen where art_codigo = 'E1'");
    q.open();
    EXPECT_EQ(prueba::EnDiezmilesimas(q.dbl("ara_costo_promedio")), 51298);
    generarYMayorizar();
    EXPECT_EQ(mayor("1301"), 9762);
    EXPECT_EQ(fila("01", "E1").valor, 9762);
}

}  // namespace cuadre_auditor

namespace cuadre_auditor {

// The auditor's company with the mass price and cost update set up: price records "AP" and
// pending cost updates "AC" (an entry kind, so their posting sets the costs), the company's
// inventory account 1301 beside the sublines' own (S1 1301, S2 1302), the cost runs' concept on
// 6101 and a second warehouse 03 at location 01.
class CuadrePrecioCosto : public CuadreAuditor {
  protected:
    void SetUp() override
    {
        CuadreAuditor::SetUp();
        if (HasFatalFailure()) return;
        prueba::tipoDocumento(c(), {.tdo = "AP"});
        prueba::tipoDocumento(c(), {.tdo = "AC"});
        ejecutar("update parametros_inv set par_tdo_ajuste_precios = 'AP',"
                 " par_tdo_ajuste_costos = 'AC' where cia_codigo = '01'");
        ejecutar("update parametros_con set cat_inventario = '1301' where cia_codigo = '01'");
        prueba::almacen(c(), "03");
    }

    // An entry of the lines (article, quantity, cost in cents) into the warehouse, posted.
    void entrada(const QString& alm, const QList<std::tuple<QString, double, qint64>>& lineas)
    {
        AjusteInventario a;
        a.tdo_codigo = "EN";
        a.fecha = hoy;
        a.alm_codigo = alm;
        a.cdc_codigo = "AJ";
        a.autorizada = "S";
        for (const auto& [art, cantidad, costo] : lineas)
            a.lineas << LineaAjuste{art, "UND", cantidad, DeCentavos(costo),
                                    DeCentavos(importeLinea(cantidad, costo))};
        ASSERT_TRUE(GrabarAjusteInventario(c(), a, false)) << mensajesTexto().toStdString();
        ASSERT_EQ(prueba::rechazo([&] { ActualizarMovimiento(c(), "EN", a.numero); }), "");
    }
    // An article's price in cents.
    qint64 precio(const QString& art)
    {
        return prueba::MontoConsulta(c(), "select art_precio from articulos where art_codigo = :a",
                                     {{"a", art}});
    }
    // A stock row's average and last cost, in ten-thousandths.
    QPair<qint64, qint64> costos(const QString& alm, const QString& art)
    {
        db::Query q(c());
        q.sql("select ara_costo_promedio as p, ara_ultimo_costo as u from articulos_almacen")
            .sql(" where cia_codigo = '01' and tpi_codigo = '01' and alm_codigo = :alm")
            .sql("   and art_codigo = :art")
            .bind("alm", alm)
            .bind("art", art)
            .open();
        if (q.isEmpty()) return {-1, -1};
        return {prueba::EnDiezmilesimas(q.dbl("p")), prueba::EnDiezmilesimas(q.dbl("u"))};
    }
};
QUIMBO_EN_MOTORES(CuadrePrecioCosto);

// "account amount" of each account, in pesos.
QString porCuenta(const QMap<QString, qint64>& m)
{
    QStringList l;
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        l << QString("%1 %2").arg(it.key()).arg(DeCentavos(it.value()), 0, 'f', 2);
    return l.join(", ");
}

// An article of the update's row: its account, brand and stock per warehouse as the auditor's
// row keeps them, its price in cents.
struct ArticuloPrecio {
    Articulo a;
    QString marca;
    qint64 precio = 0;
};

// The row: articles of both sublines with stock from posted entries at drawn costs in
// warehouses 01 and 03, each document a run of the update — prices, costs or prices over costs,
// up or down by a percentage of two decimals or to an amount for one article, over one article,
// a brand, a subline or every article, one warehouse or two — and its pending cost documents
// posted; then the month's journal generated and posted. Each new price is worked here to the
// cent and each new cost to the ten-thousandth from what the article held, and the cost
// document's lines and accounting lines from the stock it found: each inventory account moves by
// what its articles' stock changes in value, the concept takes the other side. After posting,
// every stock row holds its new cost, every inventory account what the test booked to it, and
// the stock is worth it within what the averages carry. About one run in eight is refused — a
// decrease of 100 % or more, an amount with no article, a price over costs that would fall below
// 0 — with its text, and nothing is written.
TEST_P(CuadrePrecioCosto, DrawnPriceAndCostUpdatesPostedKeepTheStockAsItIsWorth)
{
    const QStringList almacenes{"01", "03"};
    QList<ArticuloPrecio> articulos;
    QMap<QString, qint64> libro, holgura;  // by inventory account, cents
    qint64 concepto = 0;                   // cents the cost runs' concept holds
    int mes = 0;
    prueba::Recorrer(52943, 10, [&](prueba::Sorteo& s) {
        ++mes;
        const QString marca = QString("B%1").arg(mes);
        // One to three new articles of drawn sublines and prices, stock at drawn costs.
        QList<int> propios;
        for (int k = 0, n = s.entero(1, 3); k < n; ++k) {
            const QString sbl = s.una(2) ? "S1" : "S2";
            const QString art = QString("P%1%2").arg(mes).arg(k);
            const qint64 centavos = s.una(10) ? 0 : std::max<qint64>(1, EnCentavos(s.precio()));
            prueba::articulo(c(), {.art = art, .sbl = sbl, .precio = DeCentavos(centavos),
                                   .existencias = {{"01", 0}, {"03", 0}}});
            ejecutar("update articulos set mar_codigo = :m where art_codigo = :a",
                     {{"m", marca}, {"a", art}});
            propios << int(articulos.size());
            articulos << ArticuloPrecio{{art, sbl == "S1" ? "1301" : "1302", {{"01", 0}, {"03", 0}}},
                                        marca, centavos};
        }
        for (const QString& alm : almacenes) {
            for (int e = 0, n = s.entero(0, 2); e < n; ++e) {
                QList<std::tuple<QString, double, qint64>> lineas;
                QStringList t;
                for (int a : propios) {
                    if (s.una(3)) continue;
                    const double cantidad = s.cantidad();
                    const qint64 costo = std::max<qint64>(1, EnCentavos(s.precio()));
                    lineas << std::tuple<QString, double, qint64>{articulos.at(a).a.codigo, cantidad,
                                                                 costo};
                    t << QString("%1 %2 at %3")
                             .arg(articulos.at(a).a.codigo)
                             .arg(cantidad, 0, 'f', 3)
                             .arg(DeCentavos(costo), 0, 'f', 2);
                }
                if (lineas.isEmpty()) continue;
                s.anotar("entry into " + alm + ": " + t.join(" | "));
                entrada(alm, lineas);
                if (HasFatalFailure()) return;
                for (const auto& [art, cantidad, costo] : lineas)
                    for (ArticuloPrecio& x : articulos)
                        if (x.a.codigo == art) {
                            x.a.stock[alm] += std::llround(cantidad * 10000);
                            libro[x.a.cuenta] += importeLinea(cantidad, costo);
                            holgura[x.a.cuenta] += HolguraPromedio(x.a.stock[alm]);
                        }
            }
        }

        // The run drawn.
        CambioPrecioCosto k;
        k.modo = s.de(QList<ModoCambio>{ModoCambio::Precios, ModoCambio::Costos,
                                        ModoCambio::PreciosSobreCostos});
        k.aumentar = s.una(2);
        qint64 porciento = k.aumentar ? s.entero(1, 30000) : s.entero(1, 9999);  // hundredths
        qint64 monto = 0;                                                        // cents
        if (s.una(4)) {
            monto = std::max<qint64>(1, EnCentavos(s.precio()));
            porciento = s.una(2) ? 0 : porciento;
            k.criterio.art = articulos.at(s.entero(0, int(articulos.size()) - 1)).a.codigo;
        } else {
            switch (s.entero(0, 3)) {
                case 0:
                    k.criterio.art = articulos.at(s.entero(0, int(articulos.size()) - 1)).a.codigo;
                    break;
                case 1:
                    k.criterio.mar = marca;
                    break;
                case 2:
                    k.criterio.sbl = s.una(2) ? "S1" : "S2";
                    k.criterio.lin = "L1";
                    break;
                default:
                    break;  // every article
            }
        }
        k.almacenes = s.de(QList<QStringList>{{"01"}, {"03"}, {"01", "03"}, {"03", "", "01"}});
        if (k.modo == ModoCambio::Costos) k.cat_concepto = "6101";
        QString rechazo;
        if (s.rechazo()) {
            if (s.una(2)) {
                k.aumentar = false;
                porciento = s.entero(10000, 25000);
                rechazo = kPorcientoDisminuir;
            } else {
                monto = std::max<qint64>(1, EnCentavos(s.precio()));
                k.criterio.art.clear();
                rechazo = "STOP!!! Debe especificar un artículo.";
            }
        }
        k.porciento = double(porciento) / 100.0;
        k.monto = DeCentavos(monto);
        const qint64 signo = k.aumentar ? 1 : -1;
        const QStringList listados = [&] {
            QStringList l;
            for (const QString& a : k.almacenes)
                if (!a.isEmpty()) l << a;
            return l;
        }();
        s.anotar(QString("%1 %2 %3 percent or to %4, article '%5' brand '%6' subline '%7', "
                         "warehouses %8")
                     .arg(k.modo == ModoCambio::Precios   ? "prices"
                          : k.modo == ModoCambio::Costos ? "costs"
                                                          : "prices over costs")
                     .arg(k.aumentar ? "up" : "down")
                     .arg(k.porciento, 0, 'f', 2)
                     .arg(k.monto, 0, 'f', 2)
                     .arg(k.criterio.art, k.criterio.mar, k.criterio.sbl)
                     .arg(listados.join(",")));

        // The articles the run selects, in code order, and what each warehouse's row holds.
        QList<int> elegidos;
        for (int i = 0; i < articulos.size(); ++i) {
            const ArticuloPrecio& x = articulos.at(i);
            if (!k.criterio.art.isEmpty() && x.a.codigo != k.criterio.art) continue;
            if (!k.criterio.mar.isEmpty() && x.marca != k.criterio.mar) continue;
            if (!k.criterio.sbl.isEmpty() && (x.a.cuenta == "1301") != (k.criterio.sbl == "S1"))
                continue;
            elegidos << i;
        }
        std::sort(elegidos.begin(), elegidos.end(), [&](int a, int b) {
            return articulos.at(a).a.codigo < articulos.at(b).a.codigo;
        });
        QMap<QString, QMap<QString, QPair<qint64, qint64>>> antes;  // warehouse, article: stock, average
        for (const QString& alm : almacenes)
            for (const ArticuloPrecio& x : articulos)
                antes[alm][x.a.codigo] = {x.a.stock.value(alm), costos(alm, x.a.codigo).first};

        // New prices, to the cent: the price moved by its percentage, or by the percentage of the
        // cost in the first listed warehouse; an amount is the new price.
        QMap<QString, qint64> precios;
        QStringList bajoCero;
        if (rechazo.isEmpty() && k.modo != ModoCambio::Costos)
            for (int i : elegidos) {
                const ArticuloPrecio& x = articulos.at(i);
                qint64 nuevo = monto;
                if (monto == 0 && k.modo == ModoCambio::Precios)
                    nuevo = DividirRedondeando(x.precio * (10000 + signo * porciento), 10000);
                else if (monto == 0) {
                    // Hundred-millionths: the price, and the cost's share (ten-thousandths of a
                    // peso times hundredths of a percent).
                    const qint64 c4 = antes.value(listados.first()).value(x.a.codigo).second;
                    const qint64 exacto = x.precio * 1000000 + signo * c4 * porciento;
                    if (exacto < 0) bajoCero << x.a.codigo;
                    nuevo = DividirRedondeando(exacto, 1000000);
                }
                precios[x.a.codigo] = nuevo;
            }
        if (!bajoCero.isEmpty()) rechazo = "El nuevo precio del artículo %1 sería menor que 0.";

        const auto fotoAntes = prueba::fotoDatos(c());
        const qint64 docsAntes = contar("transacciones_inv", "tdo_codigo in ('AP', 'AC')");
        ResultadoCambio res;
        const QString error = prueba::rechazo([&] {
            ValidarCambioPrecioCosto(k);
            res = ActualizarPrecioCosto(c(), k);
        });
        EXPECT_EQ(gs_loc_codigo, "01") << "the working location after the run";
        if (!rechazo.isEmpty()) {
            if (bajoCero.isEmpty())
                EXPECT_EQ(error, rechazo);
            else
                EXPECT_TRUE(std::any_of(bajoCero.begin(), bajoCero.end(), [&](const QString& a) {
                    return error == rechazo.arg(a);
                })) << error.toStdString() << " for one of " << bajoCero.join(",").toStdString();
            EXPECT_EQ(prueba::fotoDatos(c()), fotoAntes) << "a refused run wrote";
            return;
        }
        if (elegidos.isEmpty()) {
            EXPECT_EQ(error, kSinRegistrosActualizar);
            EXPECT_EQ(prueba::fotoDatos(c()), fotoAntes) << "an empty run wrote";
            return;
        }
        ASSERT_EQ(error, "");

        if (k.modo != ModoCambio::Costos) {
            // One posted record of the articles, prices changed once whatever the warehouses.
            for (ArticuloPrecio& x : articulos) {
                if (precios.contains(x.a.codigo)) x.precio = precios.value(x.a.codigo);
                EXPECT_EQ(precio(x.a.codigo), x.precio) << "the price of " << x.a.codigo.toStdString();
            }
            EXPECT_EQ(contar("transacciones_inv", "tdo_codigo in ('AP', 'AC')"), docsAntes + 1);
            ASSERT_EQ(res.documentos.size(), 1);
            // Over costs the record takes the cost updates' type.
            const QString doc = QString("tdo_codigo = '%1' and tri_codigo = %2")
                                    .arg(k.modo == ModoCambio::Precios ? "AP" : "AC")
                                    .arg(res.documentos.first().second);
            EXPECT_EQ(contar("transacciones_inv", doc + " and tri_estado = 'A'"
                                                        " and tri_lectura_inicial = 0"),
                      1);
            EXPECT_EQ(contar("transacciones_inv_detalle", doc + " and dti_cantidad = 0"),
                      elegidos.size());
            EXPECT_EQ(contar("transacciones_inv_contable", doc), 0);
        } else {
            // One pending document per warehouse listed: each stock row's new cost to the
            // ten-thousandth, and each inventory account moved by what its articles' stock
            // changes in value, to the cent.
            ASSERT_EQ(res.documentos.size(), listados.size());
            for (int d = 0; d < listados.size(); ++d) {
                const QString alm = listados.at(d);
                const qint64 tri = res.documentos.at(d).second;
                EXPECT_EQ(res.documentos.at(d).first, "01");
                const QString doc = QString("tdo_codigo = 'AC' and tri_codigo = %1").arg(tri);
                EXPECT_EQ(contar("transacciones_inv", doc + " and tri_estado = 'P'"
                                                            " and tri_lectura_inicial = 1"
                                                            " and alm_codigo = '" + alm + "'"),
                          1);
                QMap<QString, qint64> nuevos;             // article: ten-thousandths
                QMap<QString, qint64> cambio;             // account: hundred-millionths
                for (int i : elegidos) {
                    const ArticuloPrecio& x = articulos.at(i);
                    const auto [stock, viejo] = antes.value(alm).value(x.a.codigo);
                    const qint64 nuevo =
                        monto > 0 ? monto * 100
                                  : DividirRedondeando(viejo * (10000 + signo * porciento), 10000);
                    nuevos[x.a.codigo] = nuevo;
                    cambio[x.a.cuenta] += stock * (nuevo - viejo);
                }
                db::Query l(c(), "select art_codigo, dti_costo_unitario from"
                                 " transacciones_inv_detalle where " + doc + " order by dti_item");
                l.open();
                QMap<QString, qint64> guardados;
                for (const db::Row& r : l.rows())
                    guardados[r.str("art_codigo").trimmed()] =
                        prueba::EnDiezmilesimas(r.dbl("dti_costo_unitario"));
                EXPECT_EQ(guardados, nuevos) << "the new costs at " << alm.toStdString();
                QMap<QString, qint64> esperado, asiento;  // account: debit - credit, cents
                qint64 total = 0;
                for (auto it = cambio.cbegin(); it != cambio.cend(); ++it) {
                    const qint64 centavos = DividirRedondeando(it.value(), 1000000);
                    if (centavos == 0) continue;
                    esperado[it.key()] = centavos;
                    total += centavos;
                }
                if (total != 0) esperado["6101"] = -total;
                db::Query a(c(), "select cat_codigo, tdc_debito, tdc_credito from"
                                 " transacciones_inv_contable where " + doc);
                a.open();
                for (const db::Row& r : a.rows()) {
                    const qint64 m = EnCentavos(r.dbl("tdc_debito")) - EnCentavos(r.dbl("tdc_credito"));
                    if (m != 0) asiento[r.str("cat_codigo").trimmed()] += m;
                }
                EXPECT_EQ(porCuenta(asiento), porCuenta(esperado))
                    << "the accounting lines at " << alm.toStdString();

                EXPECT_EQ(prueba::rechazo([&] { ActualizarCostos(c(), "AC", tri); }), "");
                for (auto it = nuevos.cbegin(); it != nuevos.cend(); ++it)
                    EXPECT_EQ(costos(alm, it.key()), (QPair<qint64, qint64>{it.value(), it.value()}))
                        << "the costs of " << it.key().toStdString() << " at " << alm.toStdString()
                        << " after posting";
                for (auto it = esperado.cbegin(); it != esperado.cend(); ++it) {
                    if (it.key() == "6101") {
                        concepto += it.value();
                        continue;
                    }
                    libro[it.key()] += it.value();
                    holgura[it.key()] += 1;
                }
            }
        }

        generarYMayorizar();

        // The inventory accounts hold what the test booked, to the cent, and the stock is worth
        // it within what the averages carry; the concept the other side.
        QMap<QString, qint64> valor;
        QMap<QString, qint64> filas;
        for (const ArticuloPrecio& x : articulos)
            for (const QString& alm : almacenes) {
                const Fila f = fila(alm, x.a.codigo);
                EXPECT_EQ(f.cantidad, x.a.stock.value(alm))
                    << "the stock of " << x.a.codigo.toStdString() << " at " << alm.toStdString();
                valor[x.a.cuenta] += f.valor;
                filas[x.a.cuenta] += 1;
            }
        for (const QString& cuenta : {QString("1301"), QString("1302")}) {
            EXPECT_EQ(mayor(cuenta), libro.value(cuenta)) << "the ledger's " << cuenta.toStdString();
            EXPECT_LE(std::abs(valor.value(cuenta) - mayor(cuenta)),
                      holgura.value(cuenta) + filas.value(cuenta))
                << "the stock's value against the ledger's " << cuenta.toStdString() << ": "
                << DeCentavos(valor.value(cuenta)) << " against " << DeCentavos(mayor(cuenta));
        }
        EXPECT_EQ(mayor("6101"), concepto) << "the cost runs' concept";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    prueba::VerificarEscritos(c());
}

// A cost run over both sublines moves each inventory account by what its own articles' stock
// changes in value, the concept taking the sum (found: the run booked every change on the
// company's inventory account 1301 and left 1302 at what the entries brought in). K1 of S1: 3 at
// 10.10 (30.30) up 5 % to 10.605, 31.815 worth 31.82 (+1.52); K2 of S2: 7 at 12.34 (86.38) up
// 5 % to 12.957, 90.699 worth 90.70 (+4.32).
TEST_P(CuadrePrecioCosto, ACostRunBooksEachArticlesOwnInventoryAccount)
{
    prueba::articulo(c(), {.art = "K1", .sbl = "S1", .existencias = {{"01", 0}}});
    prueba::articulo(c(), {.art = "K2", .sbl = "S2", .existencias = {{"01", 0}}});
    entrada("01", {{"K1", 3.0, 1010}, {"K2", 7.0, 1234}});
    if (HasFatalFailure()) return;
    CambioPrecioCosto k;
    k.modo = ModoCambio::Costos;
    k.porciento = 5;
    k.almacenes = {"01"};
    k.cat_concepto = "6101";
    ResultadoCambio res;
    ASSERT_EQ(prueba::rechazo([&] { res = ActualizarPrecioCosto(c(), k); }), "");
    ASSERT_EQ(res.documentos.size(), 1);
    ASSERT_EQ(prueba::rechazo([&] { ActualizarCostos(c(), "AC", res.documentos.first().second); }),
              "");
    EXPECT_EQ(costos("01", "K1"), (QPair<qint64, qint64>{106050, 106050}));
    EXPECT_EQ(costos("01", "K2"), (QPair<qint64, qint64>{129570, 129570}));
    generarYMayorizar();
    EXPECT_EQ(mayor("1301"), 3182);
    EXPECT_EQ(mayor("1302"), 9070);
    EXPECT_EQ(mayor("6101"), -584);
    EXPECT_EQ(fila("01", "K1").valor, 3182);
    EXPECT_EQ(fila("01", "K2").valor, 9070);
    EXPECT_EQ(prueba::Descuadres(c()), QStringList());
}

}  // namespace cuadre_auditor
