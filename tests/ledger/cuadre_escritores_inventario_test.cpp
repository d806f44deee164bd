// The writers' table, stock side (see ledger/cuadre_escritores.h): inventory entries and outputs
// typed into their window, transfers with the entry they leave at the receiving location, and
// delivery notes of posted invoices. Quantities are drawn in thousandths and typed in drawn units;
// each row checks the document's quantity against what the stock moved, at the stock's four
// decimals, and the money against figures worked here in whole cents.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/motorexistencias.h"
#include "inventory/posteoinventario.h"
#include "inventory/screens/uproajustesinventario.h"
#include "inventory/screens/uproentradaincaute.h"
#include "inventory/transferencias_reglas.h"
#include "invoicing/conduces_generacion.h"
#include "invoicing/desactualizacionfactura.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/posteofactura.h"
#include "ledger/cuadre_escritores.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "support/datos.h"
#include "support/pantalla.h"
#include "support/puntoventa_prueba.h"
#include "support/rechazo.h"

namespace {

using prueba::DividirRedondeando;
using prueba::EnCentavos;
using prueba::EnDiezmilesimas;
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

// What the stock side of every row shares: the stock of a row at four decimals, the accounting
// lines of an inventory document by account, and the document window in hand.
class StockBase {
  protected:
    // Types into a header field and leaves it, its message shown as the window shows it.
    static void teclear(QLineEdit* e, const QString& texto, const std::function<void()>& salida)
    {
        e->setText(texto);
        ui::guarded(salida);
    }
    QPointer<QWidget> pantalla;
    static qint64 existencia(db::Connection& c, const QString& alm, const QString& art)
    {
        db::Query q(c);
        q.sql("select coalesce(ara_existencia, 0) as x from articulos_almacen")
            .sql(" where cia_codigo = '01' and tpi_codigo = '01' and alm_codigo = :alm")
            .sql("   and art_codigo = :art")
            .bind("alm", alm)
            .bind("art", art)
            .open();
        return q.isEmpty() ? 0 : EnDiezmilesimas(q.dbl("x"));
    }
    // "account debit/credit" of the document's accounting lines, in cents, by account.
    static QMap<QString, QPair<qint64, qint64>> contables(db::Connection& c, const QString& loc,
                                                          const QString& tdo, qint64 tri)
    {
        db::Query q(c);
        q.sql("select cat_codigo, tdc_debito, tdc_credito from transacciones_inv_contable")
            .sql(" where cia_codigo = '01' and loc_codigo = :loc and tdo_codigo = :tdo")
            .sql("   and tri_codigo = :tri")
            .bind("loc", loc)
            .bind("tdo", tdo)
            .bind("tri", tri)
            .open();
        QMap<QString, QPair<qint64, qint64>> r;
        for (const db::Row& x : q.rows()) {
            auto& m = r[x.str("cat_codigo").trimmed()];
            m.first += EnCentavos(x.dbl("tdc_debito"));
            m.second += EnCentavos(x.dbl("tdc_credito"));
        }
        return r;
    }
    // The quantities of the document's lines in ten-thousandths, in item order.
    static QList<qint64> cantidades(db::Connection& c, const QString& loc, const QString& tdo,
                                    qint64 tri)
    {
        db::Query q(c);
        q.sql("select dti_cantidad from transacciones_inv_detalle")
            .sql(" where cia_codigo = '01' and loc_codigo = :loc and tdo_codigo = :tdo")
            .sql("   and tri_codigo = :tri order by dti_item")
            .bind("loc", loc)
            .bind("tdo", tdo)
            .bind("tri", tri)
            .open();
        QList<qint64> r;
        for (const db::Row& x : q.rows()) r << EnDiezmilesimas(x.dbl("dti_cantidad"));
        return r;
    }
};

// ---------------------------------------------------------------- entries, outputs, transfers

// Articles A1 (subline S1, account 1301) and A2 (S2, 1302) with their stock in warehouse 01 and
// every unit the draws use; A3 with a small stock for refused outputs. The concept AJ books on
// 4101; entries EN and outputs SA keep accounting lines; the transfer TR (account 1190) sends
// from 01 to warehouse 02 of location 02, whose entry type is TE; dollars "US".
class CuadreInventario : public prueba::BaseDatos, protected StockBase {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        if (HasFatalFailure()) return;
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo.clear();
        gs_costo_utilizado = "P";
        registrarVentanas();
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
        prueba::localidad(c(), "02", "01", "02");
        prueba::almacen(c(), "02", "01", "02");
        prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 100000}, {"02", 0}}, .costo = 10});
        prueba::articulo(c(), {.art = "A2", .sbl = "S2", .existencias = {{"01", 100000}, {"02", 0}},
                               .costo = 10});
        prueba::articulo(c(), {.art = "A3", .existencias = {{"01", 0.5}}, .costo = 10});
        ejecutar("update articulos set art_controla_existencia = 'S'");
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
        prueba::cerrarVentana(pantalla);
        BaseDatos::TearDown();
    }
    QString mensajesTexto() const { return (*mensajes)->texts().join("\n"); }

    // The entry or output window, fresh.
    Tfproajustesinventario& ventana(bool salida)
    {
        if (salida) return prueba::abrirVentana<Tfprosalidasinventario>(pantalla);
        return prueba::abrirVentana<Tfproajustesinventario>(pantalla);
    }

    // A drawn line of an inventory document: the article, the line drawn (quantity, unit's
    // factor, cost) and its amount in cents as the window works it out (cost to the cent).
    struct Linea {
        QString art;
        LineaSorteada l;
        qint64 costo = 0;    // cents
        qint64 importe = 0;  // cents
        QString texto() const
        {
            return art + " " + QString::number(l.cantidad, 'f', 3) + " " +
                   prueba::UnidadDeFactor(l.factor) + " at " + QString::number(l.precio, 'f', 3);
        }
    };
    static QList<Linea> lineas(prueba::Sorteo& s, int hasta)
    {
        QList<Linea> r;
        for (int i = 0, n = s.entero(1, hasta); i < n; ++i) {
            Linea x{s.una(2) ? "A1" : "A2", s.lineaEnUnidad(false)};
            x.costo = EnCentavos(x.l.precio);
            if (x.costo == 0) x.costo = 1, x.l.precio = 0.01;
            x.importe = importeLinea(x.l.cantidad, x.costo);
            r << x;
        }
        return r;
    }
    static QString texto(const QList<Linea>& ls)
    {
        QStringList t;
        for (const Linea& x : ls) t << x.texto();
        return t.join(" | ");
    }
    // What the lines of each article move, in ten-thousandths of its base unit.
    static QMap<QString, qint64> porArticulo(const QList<Linea>& ls)
    {
        QMap<QString, qint64> r;
        for (const Linea& x : ls) r[x.art] += x.l.baseDiezmilesimas();
        return r;
    }
    QMap<QString, qint64> stock(const QString& alm)
    {
        return {{"A1", existencia(c(), alm, "A1")}, {"A2", existencia(c(), alm, "A2")}};
    }
};
QUIMBO_EN_MOTORES(CuadreInventario);

// The row: entries and outputs typed into their window (article, drawn unit, quantity in
// thousandths, cost), in pesos or one time in three in dollars at a drawn rate, saved and
// posted. The stored lines hold what was typed; the accounting lines are each line's amount at the
// rate to the cent, per inventory account, and the concept's line their sum; the posting moves
// each article's stock by the lines' base quantities exactly. A quantity with a fourth decimal,
// or an output above the stock, is refused in the grid and nothing is written.
TEST_P(CuadreInventario, DrawnEntriesAndOutputsTypedSavedAndPosted)
{
    prueba::Recorrer(52920, 8, [&](prueba::Sorteo& s) {
        const bool salida = s.una(2);
        const bool dolares = s.una(3);
        const double tasa = dolares ? s.tasaCambio() : 1;
        const QList<Linea> ls = lineas(s, 3);
        s.anotar(QString(salida ? "output" : "entry") +
                 (dolares ? QString(" in US at %1").arg(tasa, 0, 'f', 4) : QString()) + ": " +
                 texto(ls));
        Tfproajustesinventario& p = ventana(salida);
        teclear(p.editTdo_codigo, salida ? "SA" : "EN", [&] { p.editTdo_codigoExit(); });
        teclear(p.editalm_codigo, "01", [&] { p.editalm_codigoExit(); });
        teclear(p.editcdc_codigo, "AJ", [&] { p.editcdc_codigoExit(); });
        if (dolares) {
            teclear(p.editmon_codigo, "US", [&] { p.editmon_codigoExit(); });
            p.editmon_tasa->setText(QString::number(tasa, 'f', 4));
        }
        using V = Tfproajustesinventario;
        const qint64 documentos = contar("transacciones_inv");
        const qint64 filas = contar("transacciones_inv_detalle");
        if (s.rechazo()) {
            // What the grid refuses: a fourth decimal, or an output above the stock.
            const bool cuarto = !salida || s.una(2);
            s.anotar(cuarto ? "a quantity of 1.2345 typed" : "an output of 1 from 0.5 typed");
            p.sgDetalle->reset(0);
            ASSERT_TRUE(p.sgDetalle->enterText(V::cProducto, 0, cuarto ? "A1" : "A3"));
            (*mensajes)->clear();
            EXPECT_FALSE(p.sgDetalle->enterText(V::cCantidad, 0, cuarto ? "1.2345" : "1"));
            EXPECT_EQ((*mensajes)->texts().value(0),
                      cuarto ? num::kCantidadDecimales : QString("Cantidad mayor que existencia."));
            EXPECT_NE(p.sgDetalle->cells(V::cCantidad, 0), cuarto ? "1.2345" : "1");
            EXPECT_EQ(contar("transacciones_inv"), documentos);
            EXPECT_EQ(contar("transacciones_inv_detalle"), filas);
            return;
        }
        p.sgDetalle->reset(0);
        for (int r = 0; r < ls.size(); ++r) {
            const Linea& x = ls.at(r);
            if (r >= p.sgDetalle->rowCount()) p.sgDetalle->setRowCount(r + 1);
            ASSERT_TRUE(p.sgDetalle->enterText(V::cProducto, r, x.art)) << mensajesTexto().toStdString();
            ASSERT_TRUE(p.sgDetalle->enterText(V::cUnm, r, prueba::UnidadDeFactor(x.l.factor)))
                << mensajesTexto().toStdString();
            ASSERT_TRUE(p.sgDetalle->enterText(V::cCantidad, r, QString::number(x.l.cantidad, 'f', 3)))
                << mensajesTexto().toStdString();
            ASSERT_TRUE(p.sgDetalle->enterText(V::cCosto, r, QString::number(x.l.precio, 'f', 3)))
                << mensajesTexto().toStdString();
            EXPECT_EQ(EnCentavos(num::leer(p.sgDetalle->cells(V::cImporte, r))), x.importe)
                << "the amount the window shows, line " << r + 1;
        }
        (*mensajes)->clear();
        p.btnGrabar->click();
        ASSERT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.") << mensajesTexto().toStdString();
        const qint64 n = p.edittri_codigo->text().toLongLong();
        const QString tdo = salida ? "SA" : "EN";

        // What was typed is stored: the quantities and each line's amount.
        QList<qint64> tecleadas;
        for (const Linea& x : ls) tecleadas << milesimas(x.l.cantidad) * 10;
        EXPECT_EQ(cantidades(c(), "01", tdo, n), tecleadas) << "the stored quantities";
        EXPECT_EQ(prueba::MontoConsulta(c(),
                                        "select sum(dti_costo_neto) from transacciones_inv_detalle"
                                        " where tdo_codigo = :t and tri_codigo = :n",
                                        {{"t", tdo}, {"n", n}}),
                  [&] {
                      qint64 t = 0;
                      for (const Linea& x : ls) t += x.importe;
                      return t;
                  }())
            << "the stored amounts";
        // In pesos: each line's amount at the rate, per inventory account; the concept the sum.
        QMap<QString, QPair<qint64, qint64>> esperado;
        qint64 total = 0;
        for (const Linea& x : ls) {
            const qint64 pesos = aTasa(x.importe, tasa);
            auto& m = esperado[x.art == "A1" ? "1301" : "1302"];
            (salida ? m.second : m.first) += pesos;
            total += pesos;
        }
        auto& concepto = esperado["4101"];
        (salida ? concepto.first : concepto.second) += total;
        EXPECT_EQ(contables(c(), "01", tdo, n), esperado) << "the accounting lines in pesos";

        // Posted: each article's stock moves by its lines' base quantities, to the ten-thousandth.
        const QMap<QString, qint64> antes = stock("01");
        ASSERT_EQ(prueba::rechazo([&] { ActualizarMovimiento(c(), tdo, n); }), "");
        const QMap<QString, qint64> mueve = porArticulo(ls);
        for (const QString& art : {QString("A1"), QString("A2")})
            EXPECT_EQ(existencia(c(), "01", art) - antes.value(art),
                      (salida ? -1 : 1) * mueve.value(art))
                << "the stock of " << art.toStdString();
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
        EXPECT_EQ(prueba::FueraDeEscala(c()), QStringList());
    });
    prueba::VerificarEscritos(c());
}

// The row: transfers of drawn lines (drawn units, quantities in thousandths) from warehouse 01 to
// warehouse 02 of location 02, posted, and the entry they leave there posted at that location:
// the stock leaves 01 and reaches 02 by the lines' base quantities exactly, and the entry's
// accounting lines mirror the transfer's. One time in eight the transfer asks for more than the
// stock holds: its posting is refused, nothing moves and no entry is left; a pending transfer
// rejected moves nothing either.
TEST_P(CuadreInventario, DrawnTransfersPostedAtBothEnds)
{
    prueba::Recorrer(52921, 8, [&](prueba::Sorteo& s) {
        QList<Linea> ls = lineas(s, 3);
        const bool excede = s.rechazo();
        if (excede) ls.first().art = "A3";  // 0.5 in stock, each line at least 0.001 x 0.001
        const bool rechazada = !excede && s.una(6);
        if (excede) ls.first().l.cantidad = 1, ls.first().l.factor = 1;
        s.anotar(QString(excede ? "over the stock: " : rechazada ? "rejected: " : "") + texto(ls));
        Transferencia t;
        t.tdo_codigo = "TR";
        t.fecha = QDate(2026, 5, 4);
        t.alm_codigo = "01";
        t.loc_destino = "02";
        t.alm_destino = "02";
        t.tdo_codigo_entrada = "TE";
        t.mtr_codigo = "M1";
        t.cho_codigo = "C1";
        for (const Linea& x : ls)
            t.lineas << LineaTransferencia{.art_codigo = x.art,
                                           .cantidad = x.l.cantidad,
                                           .costo = prueba::DeCentavos(x.costo),
                                           .unm_codigo = prueba::UnidadDeFactor(x.l.factor)};
        ASSERT_TRUE(GrabarTransferencia(c(), t)) << mensajesTexto().toStdString();
        QList<qint64> tecleadas;
        for (const Linea& x : ls) tecleadas << milesimas(x.l.cantidad) * 10;
        EXPECT_EQ(cantidades(c(), "01", "TR", t.numero), tecleadas) << "the stored quantities";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());

        const QMap<QString, qint64> salen = stock("01"), llegan = stock("02");
        const qint64 entradas = contar("transacciones_inv", "tdo_codigo = 'TE'");
        if (excede || rechazada) {
            if (excede)
                EXPECT_EQ(prueba::rechazo([&] { ActualizarMovimiento(c(), "TR", t.numero); }),
                          kExistenciaInsuficiente);
            else
                EXPECT_EQ(RechazarMovimientos(c(), {{"TR", t.numero}}), 1);
            EXPECT_EQ(stock("01"), salen);
            EXPECT_EQ(stock("02"), llegan);
            EXPECT_EQ(existencia(c(), "01", "A3"), 5000);
            EXPECT_EQ(contar("transacciones_inv", "tdo_codigo = 'TE'"), entradas);
            return;
        }
        ASSERT_EQ(prueba::rechazo([&] { ActualizarMovimiento(c(), "TR", t.numero); }), "");
        const QMap<QString, qint64> mueve = porArticulo(ls);
        for (const QString& art : {QString("A1"), QString("A2")})
            EXPECT_EQ(salen.value(art) - existencia(c(), "01", art), mueve.value(art))
                << "what left 01 of " << art.toStdString();
        db::Query e(c(), "select tri_codigo from transacciones_inv where tdo_codigo = 'TE'"
                         " and loc_codigo = '02' and tri_referencia = :ref");
        e.bind("ref", QString("TR-" + QString::number(t.numero))).open();
        ASSERT_FALSE(e.isEmpty()) << "the entry left at location 02";
        const qint64 entrada = e.integer("tri_codigo");
        EXPECT_EQ(cantidades(c(), "02", "TE", entrada), tecleadas) << "the entry's quantities";
        QMap<QString, QPair<qint64, qint64>> espejo;
        const QMap<QString, QPair<qint64, qint64>> enviadas = contables(c(), "01", "TR", t.numero);
        for (auto it = enviadas.cbegin(); it != enviadas.cend(); ++it)
            espejo[it.key()] = {it.value().second, it.value().first};
        EXPECT_EQ(contables(c(), "02", "TE", entrada), espejo) << "the entry's accounting lines";

        gs_loc_codigo = "02";
        const QString error = prueba::rechazo([&] { ActualizarMovimiento(c(), "TE", entrada); });
        gs_loc_codigo = "01";
        ASSERT_EQ(error, "");
        for (const QString& art : {QString("A1"), QString("A2")})
            EXPECT_EQ(existencia(c(), "02", art) - llegan.value(art), mueve.value(art))
                << "what reached 02 of " << art.toStdString();
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    prueba::VerificarEscritos(c());
}

// An entry of 0.090 at 880.49 a unit, in dollars at 58.7325: its line is 79.24 and the ledger is
// booked in pesos, 79.24 x 58.7325 = 4,653.96, on the inventory account and the concept's.
TEST_P(CuadreInventario, AForeignCurrencyEntryIsBookedInPesos)
{
    AjusteInventario a;
    a.tdo_codigo = "EN";
    a.fecha = QDate(2026, 4, 30);
    a.alm_codigo = "01";
    a.mon_codigo = "US";
    a.tasa = 58.7325;
    a.cdc_codigo = "AJ";
    a.autorizada = "S";
    a.lineas = {{"A1", "UND", 0.090, 880.49, 79.24}};
    ASSERT_TRUE(GrabarAjusteInventario(c(), a, false)) << mensajesTexto().toStdString();
    const QMap<QString, QPair<qint64, qint64>> esperado{{"1301", {465396, 0}},
                                                        {"4101", {0, 465396}}};
    EXPECT_EQ(contables(c(), "01", "EN", a.numero), esperado);
    const qint64 antes = existencia(c(), "01", "A1");
    ASSERT_EQ(prueba::rechazo([&] { ActualizarMovimiento(c(), "EN", a.numero); }), "");
    EXPECT_EQ(existencia(c(), "01", "A1") - antes, 900) << "0.0900 more";
    prueba::VerificarEscritos(c());
}

// Sixteen lines of one ounce into a stock kept in pounds (an ounce is 0.0625 lb): exactly one
// pound more, and sixteen outputs of an ounce take it back to where it was.
TEST_P(CuadreInventario, SixteenOuncesMakeOnePound)
{
    prueba::articulo(c(), {.art = "CLAVO", .unm = "LB", .existencias = {{"01", 0}},
                           .conversiones = {{"OZ", 0.0625}}});
    const qint64 antes = existencia(c(), "01", "CLAVO");
    for (const char* tdo : {"EN", "SA"}) {
        AjusteInventario a;
        a.tdo_codigo = tdo;
        a.fecha = QDate(2026, 4, 30);
        a.alm_codigo = "01";
        a.mon_codigo = gs_mon_codigo;
        a.cdc_codigo = "AJ";
        a.autorizada = "S";
        for (int i = 0; i < 16; ++i) a.lineas << LineaAjuste{"CLAVO", "OZ", 1, 16, 16};
        ASSERT_TRUE(GrabarAjusteInventario(c(), a, false)) << mensajesTexto().toStdString();
        ASSERT_EQ(prueba::rechazo([&] { ActualizarMovimiento(c(), tdo, a.numero); }), "");
        EXPECT_EQ(existencia(c(), "01", "CLAVO") - antes, QString(tdo) == "EN" ? 10000 : 0)
            << tdo << ": 1.0000 lb in, then out again";
    }
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- delivery notes

// Credit invoices whose lines wait for delivery by note (the notes move the stock), with the
// note type CD, a truck and a driver.
class CuadreConduces : public prueba::Cuadre, protected StockBase {
  protected:
    void SetUp() override
    {
        Cuadre::SetUp();
        if (HasFatalFailure()) return;
        prueba::UnidadesSorteadas(c());
        prueba::tipoDocumento(c(), {.tdo = "CD", .tipo = "CD", .entradaSalida = "S"});
        ejecutar("update parametros_fac set par_tdo_codigo_conduces = 'CD',"
                 " par_conduce_informativo = 'N', par_sf_conduce = 'N'");
        ejecutar("update articulos_almacen set ara_existencia = 100000");
        ejecutar("update formas_pago set cat_codigo = '1101' where fpa_codigo = 'EF'");
        prueba::requisitosPosteoPvta(c());
        prueba::insertarFila(c(), "medios_transporte",
                             {{"cia_codigo", "01"}, {"mtr_codigo", "T1"}, {"mtr_descripcion", "CAMION"}});
        prueba::insertarFila(c(), "choferes",
                             {{"cia_codigo", "01"}, {"cho_codigo", "CH1"}, {"cho_nombres", "PEDRO"}});
        gs_tdo_codigo_conduces = "CD";
    }
    // A note of the given quantity of each line (item -> quantity); its number.
    qint64 entregar(qint64 fac, const QMap<int, double>& cantidades)
    {
        FacturaPorEntregar f = CargarFacturaPorEntregar(c(), "FR", fac);
        for (LineaPorEntregar& l : f.lineas) {
            l.marcada = cantidades.contains(l.item);
            l.cantidad = cantidades.value(l.item);
        }
        NotaEntrega n{.factura = f, .mtr = "T1", .cho = "CH1", .usuario = "ANA",
                      .ahora = QDateTime(QDate(2026, 3, 3), QTime(9, 0))};
        db::Transaction t(c());
        const qint64 numero = GenerarConduce(c(), n);
        t.commit();
        return numero;
    }
    // pending/delivered of each invoice line, in thousandths.
    QMap<int, QPair<qint64, qint64>> pendientes(qint64 fac)
    {
        db::Query q(c(), "select dfa_item, dfa_pendientes, dfa_entregadas from facturas_detalle"
                         " where tdo_codigo = 'FR' and fac_codigo = :n");
        q.bind("n", fac).open();
        QMap<int, QPair<qint64, qint64>> r;
        for (const db::Row& x : q.rows())
            r[x.toInt("dfa_item")] = {milesimas(x.dbl("dfa_pendientes")),
                                      milesimas(x.dbl("dfa_entregadas"))};
        return r;
    }
};
QUIMBO_EN_MOTORES(CuadreConduces);

// The row: a credit invoice of drawn lines (drawn units, quantities in thousandths) delivered by
// notes, each line in one to three drawn parts (1 as 0.700 + 0.200 + 0.100): after each note the
// pending and delivered quantities of every line add up to what was invoiced, none below zero,
// and the stock moved by the note's base quantities; once every part went, no line is offered
// again. One time in eight a note asks for a thousandth more than is pending: refused, nothing
// written.
TEST_P(CuadreConduces, DrawnInvoicesDeliveredInParts)
{
    prueba::Recorrer(52922, 6, [&](prueba::Sorteo& s) {
        QList<LineaSorteada> ls;
        for (int i = 0, n = s.entero(1, 3); i < n; ++i) ls << s.lineaEnUnidad(false);
        ContextoLineas k;
        k.credito = true;
        factura::Factura f = facturaDe("FR", ls, k);
        for (qsizetype i = 0; i < ls.size(); ++i) {
            f.lineas[i].art_despacho_conduce = "S";
            f.lineas[i].unm_codigo = prueba::UnidadDeFactor(ls.at(i).factor);
            f.lineas[i].factor_unidad = ls.at(i).factor;
        }
        QList<QList<double>> partes;
        QStringList anotado;
        for (const LineaSorteada& l : ls) {
            partes << s.partirCantidad(l.cantidad, s.entero(1, 3));
            QStringList t;
            for (double p : partes.last()) t << QString::number(p, 'f', 3);
            anotado << t.join(" + ");
        }
        s.anotar("FR " + prueba::Texto(ls) + ", delivered as [" + anotado.join("] [") + "]");
        e = estado();
        ASSERT_TRUE(facturarYPostear(f, k));
        const qint64 fac = f.clave.fac_codigo;
        const qint64 antes = existencia(c(), "01", "A2");
        EXPECT_EQ(existencia(c(), "01", "A2"), antes) << "the posting leaves the goods to the notes";

        if (s.rechazo()) {
            const qint64 notas = contar("conduces");
            EXPECT_EQ(prueba::rechazo([&] { entregar(fac, {{1, ls.first().cantidad + 0.001}}); }),
                      kCantidadNoValida);
            EXPECT_EQ(contar("conduces"), notas);
            EXPECT_EQ(existencia(c(), "01", "A2"), antes);
        }
        qint64 movido = 0;
        for (int vez = 0; vez < 3; ++vez) {
            QMap<int, double> nota;
            qint64 base = 0;
            for (qsizetype i = 0; i < ls.size(); ++i)
                if (vez < partes.at(i).size()) {
                    nota[int(i) + 1] = partes.at(i).at(vez);
                    LineaSorteada parte = ls.at(i);
                    parte.cantidad = partes.at(i).at(vez);
                    base += parte.baseDiezmilesimas();
                }
            if (nota.isEmpty()) break;
            SCOPED_TRACE(vez + 1);
            ASSERT_EQ(prueba::rechazo([&] { entregar(fac, nota); }), "");
            movido += base;
            EXPECT_EQ(antes - existencia(c(), "01", "A2"), movido) << "the stock the notes took";
            const QMap<int, QPair<qint64, qint64>> quedan = pendientes(fac);
            for (auto [item, pe] : quedan.asKeyValueRange()) {
                EXPECT_GE(pe.first, 0) << "line " << item;
                EXPECT_EQ(pe.first + pe.second, milesimas(ls.at(item - 1).cantidad)) << "line " << item;
            }
        }
        const QMap<int, QPair<qint64, qint64>> quedan = pendientes(fac);
        for (auto [item, pe] : quedan.asKeyValueRange())
            EXPECT_EQ(pe.first, 0) << "line " << item << " delivered in full";
        EXPECT_EQ(prueba::rechazo([&] { CargarFacturaPorEntregar(c(), "FR", fac); }),
                  kConducesSinRegistros)
            << "nothing is offered again";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    prueba::VerificarEscritos(c());
}

// One unit delivered as 0.70 + 0.20 + 0.10 is delivered: nothing is pending and the line is not
// offered again.
TEST_P(CuadreConduces, OneUnitInThreeNotesFinishes)
{
    ContextoLineas k;
    k.credito = true;
    factura::Factura f = facturaDe("FR", {LineaSorteada{.cantidad = 1, .precio = 10.10}}, k);
    f.lineas.first().art_despacho_conduce = "S";
    e = estado();
    GrabacionFactura g;
    g.verificarExistencias = k;
    ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << mensajesTexto().toStdString();
    {
        db::Transaction t(c());
        ASSERT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), "FR", f.clave.fac_codigo); }), "");
        t.commit();
    }
    for (double parte : {0.70, 0.20, 0.10})
        ASSERT_EQ(prueba::rechazo([&] { entregar(f.clave.fac_codigo, {{1, parte}}); }), "");
    EXPECT_EQ(pendientes(f.clave.fac_codigo).value(1), (QPair<qint64, qint64>{0, 1000}));
    EXPECT_EQ(prueba::rechazo([&] { CargarFacturaPorEntregar(c(), "FR", f.clave.fac_codigo); }),
              kConducesSinRegistros);
    EXPECT_EQ(qint64(100000) * 10000 - existencia(c(), "01", "A2"), 10000);
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- seizure entries

// Credit invoices of the invoice company whose goods are seized back into warehouse 01 with the
// seizure entry type EI (its accounting lines kept): A1 on sub-line S1 (inventory 1301), A2 on S2
// (1302), the seizure concept IC on 4109; a second customer C2.
class CuadreIncaute : public prueba::Cuadre, protected StockBase {
  protected:
    void SetUp() override
    {
        Cuadre::SetUp();
        if (HasFatalFailure()) return;
        registrarVentanas();
        gs_costo_utilizado = "P";
        prueba::UnidadesSorteadas(c());
        prueba::requisitosPosteoPvta(c());
        prueba::lineaSubLinea(c(), {.lin = "L1", .sbl = "S2"});
        ejecutar("update articulos set sbl_codigo = 'S2' where art_codigo = 'A2'");
        ejecutar("update sublineas set cat_inventario = '1301' where sbl_codigo = 'S1'");
        ejecutar("update sublineas set cat_inventario = '1302' where sbl_codigo = 'S2'");
        ejecutar("update articulos set art_controla_existencia = 'S'");
        ejecutar("update articulos_almacen set ara_existencia = 100000");
        prueba::insertarFila(c(), "conceptos_debitos_creditos",
                             {{"cia_codigo", "01"}, {"cdc_codigo", "IC"}, {"cat_codigo", "4109"},
                              {"cdc_descripcion", "INCAUTACION"}});
        prueba::tipoDocumento(c(), {.tdo = "EI", .tipo = "AJ", .entradaSalida = "E", .secuencia = 70});
        ejecutar("update tipos_documentos set tdo_ediario_banco = 'E', tdo_autorizar_imprimir = 'N'"
                 " where tdo_codigo = 'EI'");
        prueba::clienteCompleto(c(), {.clt = "C2", .tcl = "TC"});
        (*mensajes)->setFallback(true);
    }
    void TearDown() override
    {
        prueba::cerrarVentana(pantalla);
        Cuadre::TearDown();
    }
    TfproEntradaIncaute& ventana() { return prueba::abrirVentana<TfproEntradaIncaute>(pantalla); }
    // What a seizure must leave as it was: the receivables, the customers' balances, the invoices.
    QStringList deudas()
    {
        QStringList r = prueba::Saldos(c(), "transacciones_cxc",
                                       {"tdo_codigo", "cxc_codigo", "cxc_item"}, {"cxc_balance"});
        r << prueba::Saldos(c(), "clientes", {"clt_codigo"}, {"clt_balance"});
        r << prueba::Saldos(c(), "facturas", {"tdo_codigo", "fac_codigo"}, {"fac_neto"},
                            "fac_estado = 'A'");
        return r;
    }
    QMap<QString, qint64> stock()
    {
        return {{"A1", existencia(c(), "01", "A1")}, {"A2", existencia(c(), "01", "A2")}};
    }
};
QUIMBO_EN_MOTORES(CuadreIncaute);

// The row: a credit invoice of one to three drawn lines of A1 and A2 in drawn units, each with a
// drawn unit cost of four decimals, saved and posted for customer C1; its goods seized back
// through the seizure window: customer, invoice and warehouse typed, the invoice's lines loaded,
// each line kept as loaded, lowered to a drawn quantity of thousandths (its cost kept or a drawn
// one typed), or taken out with 0. Saved and posted. The document keeps the invoice, its lines
// what was kept or typed, each line's amount its quantity at its cost to the cent (as loaded,
// the invoice's own line cost); its accounting lines book each inventory account with its lines'
// amounts and credit the concept with their sum; the posting brings each article's stock back by
// its lines' base quantities; the receivables, the customers' balances and the invoice stay as
// they were. One time in eight the invoice is typed with another customer: refused with the
// window's text, no line loaded, nothing written.
TEST_P(CuadreIncaute, DrawnSeizuresOfPostedCreditInvoices)
{
    using V = TfproEntradaIncaute;
    int bajadas = 0, fuera = 0, rechazadas = 0;
    prueba::Recorrer(52923, 8, [&](prueba::Sorteo& s) {
        QList<LineaSorteada> ls;
        QStringList articulos;
        QList<double> costos;
        for (int i = 0, n = s.entero(1, 3); i < n; ++i) {
            ls << s.lineaEnUnidad(false);
            articulos << (s.una(2) ? "A1" : "A2");
            costos << s.entero(1, 9999999) / 10000.0;
        }
        ContextoLineas k;
        k.credito = true;
        factura::Factura f = facturaDe("FR", ls, k);
        for (qsizetype i = 0; i < ls.size(); ++i) {
            f.lineas[i].art_codigo = articulos.at(i);
            f.lineas[i].dfa_costo_unitario = costos.at(i);
        }
        QStringList anotado;
        for (qsizetype i = 0; i < ls.size(); ++i)
            anotado << articulos.at(i) + " " + ls.at(i).texto() +
                           QString(", cost %1").arg(costos.at(i), 0, 'f', 4);
        s.anotar("FR of " + anotado.join(" | "));
        e = estado();
        ASSERT_TRUE(facturarYPostear(f, k));
        const qint64 fac = f.clave.fac_codigo;
        // What the invoice stored of each line: the window loads it.
        db::Query q(c(), "select art_codigo, unm_codigo, dfa_cantidad, dfa_costo_unitario,"
                         " dfa_costo_total from facturas_detalle where tdo_codigo = 'FR'"
                         " and fac_codigo = :n order by dfa_item");
        q.bind("n", fac).open();
        const QList<db::Row> vendidas = q.rows();
        ASSERT_EQ(vendidas.size(), ls.size());

        V& p = ventana();
        teclear(p.editTdo_codigo, "EI", [&] { p.editTdo_codigoExit(); });
        teclear(p.editalm_codigo, "01", [&] { p.editalm_codigoExit(); });
        teclear(p.editcdc_codigo, "IC", [&] { p.editcdc_codigoExit(); });
        // One document in eight, and at least one of a run's first four.
        const bool otro = s.rechazo() || (s.documento() == 3 && rechazadas == 0);
        teclear(p.editclt_codigo, otro ? "C2" : "C1", [&] { p.editclt_codigoExit(); });
        teclear(p.edi2tdo_codigo, "FR", [&] { p.edi2tdo_codigoExit(); });
        const qint64 documentos = contar("transacciones_inv");
        const qint64 filas = contar("transacciones_inv_detalle");
        (*mensajes)->clear();
        teclear(p.editfac_codigo, QString::number(fac), [&] { p.editfac_codigoExit(); });
        if (otro) {
            ++rechazadas;
            s.anotar("typed with customer C2");
            EXPECT_EQ((*mensajes)->last(),
                      "STOP!!! Factura no existe o no pertenece al cliente seleccionado.");
            EXPECT_TRUE(p.sgDetalle->cells(V::cProducto, 0).trimmed().isEmpty()) << "no line loaded";
            EXPECT_EQ(contar("transacciones_inv"), documentos);
            EXPECT_EQ(contar("transacciones_inv_detalle"), filas);
            return;
        }
        ASSERT_EQ(p.sgDetalle->cells(V::cProducto, 0).trimmed(), articulos.first())
            << mensajesTexto().toStdString();

        // Each line kept, lowered (its cost kept or typed) or taken out.
        struct Incautada {
            QString art;
            double factor = 1;
            qint64 milesimas = 0;   // quantity in the line's unit
            qint64 importe = 0;     // cents
        };
        QList<Incautada> incautadas;
        QStringList hecho;
        for (qsizetype i = 0; i < vendidas.size(); ++i) {
            const db::Row& v = vendidas.at(i);
            const int r = int(i);
            const qint64 vendido = std::llround(v.dbl("dfa_cantidad") * 1000);
            const int forma = s.entero(0, 3);
            Incautada x{v.str("art_codigo").trimmed(), ls.at(i).factor, vendido,
                        EnCentavos(v.dbl("dfa_costo_total"))};
            // A line taken out while another is seized (a seizure of nothing is no entry).
            const bool otraSeQueda = !incautadas.isEmpty() || i + 1 < vendidas.size();
            if (forma == 3 && otraSeQueda) {
                ++fuera;
                ASSERT_TRUE(p.sgDetalle->enterText(V::cCantidad, r, "0")) << mensajesTexto().toStdString();
                hecho << QString("line %1 out").arg(i + 1);
                continue;
            }
            if (forma >= 1 && vendido > 1) {
                ++bajadas;
                x.milesimas = s.entero(1, int(vendido - 1));
                ASSERT_TRUE(p.sgDetalle->enterText(V::cCantidad, r,
                                                   QString::number(x.milesimas / 1000.0, 'f', 3)))
                    << mensajesTexto().toStdString();
                qint64 costo = EnCentavos(v.dbl("dfa_costo_unitario"));
                if (forma == 2) {
                    costo = EnCentavos(s.monto(0.01, 9999.99));
                    ASSERT_TRUE(p.sgDetalle->enterText(V::cCosto, r, QString::number(prueba::DeCentavos(costo), 'f', 2)))
                        << mensajesTexto().toStdString();
                }
                x.importe = importeLinea(x.milesimas / 1000.0, costo);
                hecho << QString("line %1: %2 at %3")
                             .arg(i + 1)
                             .arg(x.milesimas / 1000.0, 0, 'f', 3)
                             .arg(prueba::DeCentavos(costo), 0, 'f', 2);
            } else {
                hecho << QString("line %1 kept").arg(i + 1);
            }
            EXPECT_EQ(EnCentavos(num::leer(p.sgDetalle->cells(V::cImporte, r))), x.importe)
                << "the amount the window shows, line " << i + 1;
            incautadas << x;
        }
        s.anotar("seized: " + hecho.join(", "));
        const QStringList antes = deudas();
        const QMap<QString, qint64> stockAntes = stock();
        (*mensajes)->clear();
        p.btnGrabar->click();
        ASSERT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.") << mensajesTexto().toStdString();
        const qint64 n = p.edittri_codigo->text().toLongLong();
        EXPECT_EQ(contar("transacciones_inv",
                         QString("tdo_codigo = 'EI' and tri_codigo = %1 and clt_codigo = 'C1'"
                                 " and tdo_codigo_entrada = 'FR' and tri_codigo_entrada = %2"
                                 " and tri_referencia = 'FR-%2' and tri_estado = 'P'")
                             .arg(n)
                             .arg(fac)),
                  1)
            << "the entry tied to its invoice";
        QList<qint64> guardar;
        qint64 total = 0;
        QMap<QString, QPair<qint64, qint64>> esperado;
        QMap<QString, qint64> vuelve;
        for (const Incautada& x : incautadas) {
            guardar << x.milesimas * 10;
            total += x.importe;
            esperado[x.art == "A1" ? "1301" : "1302"].first += x.importe;
            vuelve[x.art] += DividirRedondeando(x.milesimas * std::llround(x.factor * 10000), 1000);
        }
        esperado["4109"].second = total;
        EXPECT_EQ(cantidades(c(), "01", "EI", n), guardar) << "the stored quantities";
        EXPECT_EQ(prueba::MontoConsulta(c(), "select sum(dti_costo_neto) from transacciones_inv_detalle"
                                             " where tdo_codigo = 'EI' and tri_codigo = :n",
                                        {{"n", n}}),
                  total)
            << "the stored amounts";
        EXPECT_EQ(StockBase::contables(c(), "01", "EI", n), esperado) << "the accounting lines";
        ASSERT_EQ(prueba::rechazo([&] { ActualizarMovimiento(c(), "EI", n); }), "");
        for (const QString& art : {QString("A1"), QString("A2")})
            EXPECT_EQ(existencia(c(), "01", art) - stockAntes.value(art), vuelve.value(art))
                << "the stock of " << art.toStdString() << " brought back";
        EXPECT_EQ(deudas(), antes) << "the receivable side stays as it was";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    if (prueba::Sorteos(8) >= 8) {
        EXPECT_GT(bajadas, 0);
        EXPECT_GT(rechazadas, 0);
    }
    prueba::VerificarEscritos(c());
}

// Fixed: a line sold in its unit is seized back in it. A credit invoice of 2 dozens of A2 (a
// dozen is 12 units) at a cost of 120.00 the dozen, seized whole: the window loads 2 in X12 at
// 120.00, the entry stores them and books 240.00, and its posting brings back 24 units, not 2.
TEST_P(CuadreIncaute, ALineSoldInDozensComesBackInDozens)
{
    using V = TfproEntradaIncaute;
    ContextoLineas k;
    k.credito = true;
    factura::Factura f = facturaDe("FR", {LineaSorteada{.cantidad = 2, .factor = 12, .precio = 250, .tasa = 0}}, k);
    f.lineas.first().dfa_costo_unitario = 120;
    e = estado();
    ASSERT_TRUE(facturarYPostear(f, k));
    V& p = ventana();
    teclear(p.editTdo_codigo, "EI", [&] { p.editTdo_codigoExit(); });
    teclear(p.editalm_codigo, "01", [&] { p.editalm_codigoExit(); });
    teclear(p.editcdc_codigo, "IC", [&] { p.editcdc_codigoExit(); });
    teclear(p.editclt_codigo, "C1", [&] { p.editclt_codigoExit(); });
    teclear(p.edi2tdo_codigo, "FR", [&] { p.edi2tdo_codigoExit(); });
    teclear(p.editfac_codigo, QString::number(f.clave.fac_codigo), [&] { p.editfac_codigoExit(); });
    EXPECT_EQ(p.sgDetalle->cells(V::cUnm, 0), "X12");
    EXPECT_EQ(p.sgDetalle->cells(V::cCosto, 0), "120.00");
    EXPECT_EQ(p.sgDetalle->cells(V::cImporte, 0), "240.00");
    const qint64 antes = existencia(c(), "01", "A2");
    (*mensajes)->clear();
    p.btnGrabar->click();
    ASSERT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.") << mensajesTexto().toStdString();
    const qint64 n = p.edittri_codigo->text().toLongLong();
    const QMap<QString, QPair<qint64, qint64>> esperado{{"1302", {24000, 0}}, {"4109", {0, 24000}}};
    EXPECT_EQ(StockBase::contables(c(), "01", "EI", n), esperado);
    ASSERT_EQ(prueba::rechazo([&] { ActualizarMovimiento(c(), "EI", n); }), "");
    EXPECT_EQ(existencia(c(), "01", "A2") - antes, 240000) << "24 units back";
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- the figures

// Sales and entries of awkward quantities on the invoice company with a workstation at the till:
// what each document holds is what the stock moves, and an unposting gives back exactly that.
class CuadreCantidades : public prueba::Cuadre, protected StockBase {
  protected:
    void SetUp() override
    {
        Cuadre::SetUp();
        if (HasFatalFailure()) return;
        prueba::puestoVenta(c(), {});
        prueba::cuentasVentaPvta(c());
        ejecutar("update articulos set art_ind_facturable = 'S', art_ind_impuesto = 'N'");
        ejecutar("update formas_pago set cat_codigo = '1101' where fpa_codigo = 'EF'");
        (*mensajes)->setFallback(true);
    }
    void stockA2(double cantidad)
    {
        ejecutar("update articulos_almacen set ara_existencia = :x where art_codigo = 'A2'",
                 {{"x", cantidad}});
    }
    // A cash invoice of A2 at 10.00, exempt, saved and posted; its number.
    qint64 facturar(double cantidad)
    {
        ContextoLineas k;
        factura::Factura f =
            facturaDe("FC", {LineaSorteada{.cantidad = cantidad, .precio = 10, .tasa = 0}}, k);
        f.formasPago = {factura::FormaPago{1, "EF", f.encabezado.fac_neto}};
        return facturaPosteadaDe(f, k);
    }
};
QUIMBO_EN_MOTORES(CuadreCantidades);

// Eight cash sales of 0.125 from a stock of 100 leave 99.
TEST_P(CuadreCantidades, EightSalesOfAnEighthLeaveNinetyNine)
{
    stockA2(100);
    for (int i = 0; i < 8; ++i) ASSERT_GT(facturar(0.125), 0);
    EXPECT_EQ(existencia(c(), "01", "A2"), 990000);
    prueba::VerificarEscritos(c());
}

// From a stock of 10.00 three sales at the till of 0.005 take 0.015; a sale of 1.125 at 10.00 is
// charged 11.25, keeps 1.125 and takes 1.125; its unposting gives back exactly that.
TEST_P(CuadreCantidades, TillSalesOfThousandthsAndAnUnpostingThatGivesBack)
{
    stockA2(10);
    for (int i = 0; i < 3; ++i) {
        prueba::VentaPvtaPrueba v{
            .lineas = {{.art = "A2", .cantidad = 0.005, .precio = 10, .costo = 1, .itbis = 0}}};
        ASSERT_TRUE(prueba::grabarVentaPvta(c(), v).grabada) << mensajesTexto().toStdString();
    }
    EXPECT_EQ(existencia(c(), "01", "A2"), 99850) << "9.985 after the till's sales";

    const qint64 n = facturar(1.125);
    ASSERT_GT(n, 0);
    db::Query q(c(), "select dfa_cantidad, dfa_neto from facturas_detalle"
                     " where tdo_codigo = 'FC' and fac_codigo = :n");
    q.bind("n", n).open();
    EXPECT_EQ(EnDiezmilesimas(q.dbl("dfa_cantidad")), 11250) << "the line keeps 1.125";
    EXPECT_EQ(EnCentavos(q.dbl("dfa_neto")), 1125) << "charged 11.25";
    EXPECT_EQ(num::formatearCantidad(q.dbl("dfa_cantidad")), "1.125") << "shown as kept";
    EXPECT_EQ(existencia(c(), "01", "A2"), 88600) << "8.86 after the sale";
    ASSERT_EQ(prueba::rechazo([&] { DesactualizarFactura(c(), "FC", n, "PRUEBA"); }), "");
    EXPECT_EQ(existencia(c(), "01", "A2"), 99850) << "the unposting gives back 1.125";
    prueba::VerificarEscritos(c());
}

// An entry of 3.247 at 12.35 is kept at 3.247, booked at 40.10 (3.247 x 12.35 = 40.10045) and
// raises the stock by 3.247.
TEST_P(CuadreCantidades, AnEntryOfThousandthsIsKeptBookedAndStockedAsTyped)
{
    prueba::insertarFila(c(), "conceptos_debitos_creditos",
                         {{"cia_codigo", "01"}, {"cdc_codigo", "AJ"}, {"cat_codigo", "4101"}});
    ejecutar("update tipos_documentos set tdo_ediario_banco = 'E' where tdo_codigo = 'EN'");
    AjusteInventario a;
    a.tdo_codigo = "EN";
    a.fecha = QDate(2026, 4, 30);
    a.alm_codigo = "01";
    a.mon_codigo = "RD";
    a.cdc_codigo = "AJ";
    a.autorizada = "S";
    a.lineas = {{"A2", "UND", 3.247, 12.35, 40.10}};
    ASSERT_TRUE(GrabarAjusteInventario(c(), a, false)) << mensajesTexto().toStdString();
    EXPECT_EQ(cantidades(c(), "01", "EN", a.numero), QList<qint64>{32470});
    EXPECT_EQ(prueba::MontoConsulta(c(), "select sum(tdc_debito) from transacciones_inv_contable"
                                         " where tdo_codigo = 'EN' and tri_codigo = :n",
                                    {{"n", a.numero}}),
              4010);
    const qint64 antes = existencia(c(), "01", "A2");
    ASSERT_EQ(prueba::rechazo([&] { ActualizarMovimiento(c(), "EN", a.numero); }), "");
    EXPECT_EQ(existencia(c(), "01", "A2") - antes, 32470);
    prueba::VerificarEscritos(c());
}

}  // namespace
