// Every writer of accounting lines driven with amounts whose cents do not divide evenly (10.10 at
// 5 %, 1,000.00 in 3, a rate of 58.25): each suite runs its writer's rows of the table on both
// engines, then, on SQLite, a seeded run of a few hundred random amounts with cents. After each,
// every accounting detail written balances to the cent and no numeric column holds more decimals
// than its scale.
#include <gtest/gtest.h>

#include <QMap>
#include <QRandomGenerator>
#include <cmath>

#include "banks/entradacheques.h"
#include "banks/transaccionbanco.h"
#include "core/cuadrecontable.h"
#include "core/cuotasplan.h"
#include "core/context/globals.h"
#include "core/schema.h"
#include "invoicing/factura_prueba.h"
#include "invoicing/grabarfactura.h"
#include "invoicing_variants/screens/uprofacturas_mv.h"
#include "invoicing_variants/screens/uprofacturasmtr.h"
#include "ledger/generacion.h"
#include "ledger/lineascontables.h"
#include "ledger/mayor_fixture.h"
#include "ledger/mayorizacion.h"
#include "payables/facturascxp.h"
#include "payables/transaccionescxp.h"
#include "payroll/actualizacionnomina.h"
#include "payroll/chequesnomina.h"
#include "payroll/generacionnomina.h"
#include "payroll/mayor_nomina.h"
#include "payroll/netonomina.h"
#include "platform/db/dialect.h"
#include "platform/db/limites.h"
#include "platform/db/query.h"
#include "pos/ventapos.h"
#include "purchasing/devolucion_reglas.h"
#include "purchasing/posteocompras.h"
#include "purchasing/recepcion_reglas.h"
#include "receivables/recibo_reglas.h"
#include "support/bancos_prueba.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/nomina_prueba.h"
#include "support/puntoventa_prueba.h"
#include "support/rechazo.h"

namespace {

using factura::Factura;
using factura::FormaPago;

// An accounting-line table: its document columns and its debit and credit columns.
struct TablaCuadre {
    QString tabla;
    QStringList documento;
    QString debito = QStringLiteral("tdc_debito");
    QString credito = QStringLiteral("tdc_credito");
};

// The registry's tables, and the ones of check requests and supplier invoices, kept apart
// until an approval or a posting copies them into the registry's.
QList<TablaCuadre> tablasCuadre()
{
    QList<TablaCuadre> t;
    for (const TablaLineasContables& r : TablasLineasContables()) {
        TablaCuadre x{r.tabla, r.documento};
        if (r.tabla == "bancos_detalle_contable")
            x.debito = "bdc_debito", x.credito = "bdc_credito";
        if (r.tabla == "desembolsos_caja_dcontable")
            x.debito = "dec_debito", x.credito = "dec_credito";
        t << x;
    }
    t << TablaCuadre{"solicitud_cheques_det_contable",
                     {"cia_codigo", "ban_codigo", "cta_numero", "bat_tipo", "bat_numero"},
                     "bdc_debito",
                     "bdc_credito"};
    t << TablaCuadre{"factura_cxp_detalle_contable",
                     {"cia_codigo", "loc_codigo", "tdo_codigo", "cxp_codigo"}};
    return t;
}

// "table doc: debits/credits" of every document whose stored lines differ in cents.
QStringList descuadres(db::Connection& c)
{
    QStringList out;
    for (const TablaCuadre& t : tablasCuadre()) {
        db::Query q(c, "select " + t.documento.join(", ") + ", " + t.debito + " as d, " +
                           t.credito + " as h from " + t.tabla);
        q.open();
        QMap<QString, cuadre::Suma> sumas;
        for (const db::Row& r : q.rows()) {
            QStringList clave;
            for (const QString& col : t.documento) clave << r.str(col).trimmed();
            cuadre::Suma& s = sumas[clave.join('-')];
            s.debitos += cuadre::Centavos(r.dbl("d"));
            s.creditos += cuadre::Centavos(r.dbl("h"));
        }
        for (auto it = sumas.cbegin(); it != sumas.cend(); ++it)
            if (!it->cuadra())
                out << t.tabla + " " + it.key() + ": " + QString::number(it->debitos) + "/" +
                           QString::number(it->creditos);
    }
    return out;
}

// "table.column" of every numeric column of the schema holding a value with more decimals than
// its scale. SQLite keeps what it is given, so this is where a value that skipped its column's
// rounding shows.
QStringList fueraDeEscala(db::Connection& c)
{
    QStringList out;
    for (const schema::Tabla& t : prueba::registroPrograma().tablas())
        for (const schema::Columna& col : t.columnas()) {
            const int escala = db::columnLimits(t.nombre(), col.nombre).scale;
            if (escala < 0) continue;
            const QString x = col.nombre + " * " + QString::number(std::pow(10.0, escala), 'f', 0);
            db::Query q(c, "select count(*) as n from " + t.nombre() + " where " + col.nombre +
                               " is not null and abs(" + x + " - round(" + x + ")) > 0.000001");
            q.open();
            if (q.integer("n") > 0) out << t.nombre() + "." + col.nombre;
        }
    return out;
}

// What every writer's rows end with: no unbalanced detail anywhere and, on SQLite, no amount
// beyond its column's decimals.
void verificarEscritos(db::Connection& c)
{
    EXPECT_EQ(descuadres(c), QStringList());
    if (c.dialect().isSqlite()) {
        EXPECT_EQ(fueraDeEscala(c), QStringList());
    }
}

// An amount with cents between the bounds.
double monto(QRandomGenerator& g, double desde, double hasta)
{
    return cuadre::Monto(qint64(desde * 100) + g.bounded(qint64((hasta - desde) * 100)));
}

// The writers that start from the invoice company (accounts of every purpose, customer, payment
// forms cash and card at 5 % + 18 %).
class Cuadre : public prueba::FacturaBase {
  protected:
    bool sqlite() const { return GetParam() == db::Engine::Sqlite; }
    QString mensajesTexto() const { return (*mensajes)->texts().join("\n"); }
};

// ---------------------------------------------------------------- point of sale

// Sales at the point of sale through pvta::GrabarVentaPvta, posted at once: every figure of the
// sale, from what the till offered to what the ledger booked, is the one worked out by hand.
class CuadreVentaPvta : public Cuadre {
  protected:
    void SetUp() override
    {
        Cuadre::SetUp();
        if (HasFatalFailure()) return;
        prueba::puestoVenta(c(), {});
        ejecutar("update articulos set art_ind_facturable = 'S', art_aplica_descuento = 'S'");
        ejecutar("update clientes set clt_paga_itbis = 'S'");
        prueba::cuentasVentaPvta(c());
        ejecutar("update sublineas set cat_ingreso = '4105'");
        (*mensajes)->setFallback(true);
    }

    // A sum of the sale's rows in one table.
    double suma(const QString& expresion, const QString& tabla, const QString& numero,
                const prueba::VentaPvtaPrueba& v)
    {
        db::Query q(c());
        q.sql("select coalesce(sum(" + expresion + "), 0) as s from " + tabla)
            .sql(" where tdo_codigo = :t and " + numero + " = :n")
            .bind("t", v.tdo)
            .bind("n", v.venta.fac_codigo)
            .open();
        return q.dbl("s");
    }

    // Saves the sale; nothing when it is refused.
    bool vender(prueba::VentaPvtaPrueba& v)
    {
        if (prueba::grabarVentaPvta(c(), v).grabada) return true;
        ADD_FAILURE() << mensajesTexto().toStdString();
        return false;
    }

    // The sale's stored header, its lines, its payments, its desk rows and the cash line of its
    // accounting detail all hold the net.
    void mismoNeto(const prueba::VentaPvtaPrueba& v, double neto)
    {
        const QString n = "fac_codigo";
        EXPECT_DOUBLE_EQ(suma("fac_neto", "facturas", n, v), neto) << "the header";
        EXPECT_DOUBLE_EQ(suma("dfa_neto", "facturas_detalle", n, v), neto) << "the lines";
        EXPECT_DOUBLE_EQ(suma("fpa_monto", "facturas_formas_pago", n, v), neto) << "paid";
        EXPECT_DOUBLE_EQ(suma("trs_monto", "cuadre_caja_detalle", "trs_numero", v), neto)
            << "the desk";
        db::Query q(c());
        q.sql("select tdc_debito from facturas_detalle_contable")
            .sql(" where tdo_codigo = :t and fac_codigo = :n and tdc_item = 1")
            .bind("t", v.tdo)
            .bind("n", v.venta.fac_codigo)
            .open();
        EXPECT_DOUBLE_EQ(q.dbl("tdc_debito"), neto) << "the ledger's cash line";
    }

    // "gross/discount/subtotal/tax/net" of each stored line, in item order.
    QStringList lineas(const prueba::VentaPvtaPrueba& v)
    {
        db::Query q(c());
        q.sql("select dfa_bruto, dfa_descuento, dfa_subtotal, dfa_impuesto, dfa_neto")
            .sql("  from facturas_detalle where tdo_codigo = :t and fac_codigo = :n")
            .sql(" order by dfa_item")
            .bind("t", v.tdo)
            .bind("n", v.venta.fac_codigo)
            .open();
        QStringList out;
        for (const db::Row& r : q.rows()) {
            QStringList m;
            for (const char* col : {"dfa_bruto", "dfa_descuento", "dfa_subtotal", "dfa_impuesto",
                                    "dfa_neto"})
                m << QString::number(r.dbl(col), 'f', 2);
            out << m.join('/');
        }
        return out;
    }
};
QUIMBO_EN_MOTORES(CuadreVentaPvta);

TEST_P(CuadreVentaPvta, WhatTheTillOffersIsStoredPaidCountedAndBooked)
{
    using L = prueba::LineaVentaPrueba;
    struct Caso {
        const char* nombre;
        prueba::VentaPvtaPrueba venta;
        QStringList lineas;  // each stored line, worked out by hand
        double neto;
    };
    const QList<Caso> casos = {
        // 10.10 less 0.51 (5 % of 10.10 is 0.505) is 9.59, taxed 1.73 (18 % of 9.59 is 1.7262).
        {"one line 10.10, 5 % off, ITBIS 18 %",
         {.lineas = {L{.art = "A2", .precio = 10.10, .pdescuento = 5, .costo = 5}}},
         {"10.10/0.51/9.59/1.73/11.32"},
         11.32},
        // 341.40 less 25.61 (7.5 % is 25.605) is 315.79, taxed 56.84 (56.8422).
        {"4 x 85.35, 7.5 % off, ITBIS 18 %",
         {.lineas = {L{.art = "A2", .cantidad = 4, .precio = 85.35, .pdescuento = 7.5,
                       .costo = 40}}},
         {"341.40/25.61/315.79/56.84/372.63"},
         372.63},
        // The shown price holds the tax: 12.95 less 1.30 (1.295) is 11.65, of which 18/118 is
        // the tax (1.7771), the rest before it.
        {"three lines 12.95 with tax, 10 % off",
         {.lineas = {L{.art = "A2", .precio = 12.95, .pdescuento = 10, .costo = 7},
                     L{.art = "A2", .precio = 12.95, .pdescuento = 10, .costo = 7},
                     L{.art = "A1", .precio = 12.95, .pdescuento = 10, .costo = 7}},
          .transparentarItbis = true},
         {"12.95/1.30/9.87/1.78/11.65", "12.95/1.30/9.87/1.78/11.65",
          "12.95/1.30/9.87/1.78/11.65"},
         34.95},
    };
    for (Caso k : casos) {
        SCOPED_TRACE(k.nombre);
        if (!vender(k.venta)) continue;
        EXPECT_DOUBLE_EQ(k.venta.venta.totales.neto, k.neto) << "what the till offered";
        EXPECT_EQ(lineas(k.venta), k.lineas);
        mismoNeto(k.venta, k.neto);
    }
    verificarEscritos(c());
}

TEST_P(CuadreVentaPvta, RandomSalesBalance)
{
    if (!sqlite()) GTEST_SKIP() << "the seeded run is SQLite's";
    QRandomGenerator g(11801);
    for (int vez = 0; vez < 250; ++vez) {
        prueba::VentaPvtaPrueba v;
        v.transparentarItbis = g.bounded(2) == 1;
        const int n = 1 + g.bounded(4);
        for (int i = 0; i < n; ++i)
            v.lineas << prueba::LineaVentaPrueba{.art = g.bounded(2) ? "A1" : "A2",
                                                 .cantidad = double(1 + g.bounded(5)),
                                                 .precio = monto(g, 0.5, 900),
                                                 .pdescuento = double(g.bounded(4) * 5),
                                                 .costo = monto(g, 0.1, 300),
                                                 .itbis = g.bounded(4) ? 18.0 : 0.0};
        if (vender(v)) mismoNeto(v, v.venta.totales.neto);
        if (HasFailure()) break;
    }
    verificarEscritos(c());
}

// Sales with an advance, paid partly in dollars: the desk holds each row's currency, the advance
// taken off the pesos first and only then off the dollars, and the ledger's cash is what the desk
// holds at the rows' rates, the advance's account the advance.
TEST_P(CuadreVentaPvta, RandomSalesWithAnAdvanceAndDollarsKeepTheDeskAndTheLedgerTogether)
{
    if (!sqlite()) GTEST_SKIP() << "the seeded run is SQLite's";
    ejecutar("update parametros_con set cat_diferencia_redondeo = '6999'");
    // Not posted at save: the rows of the save are what is compared. The advance receipt is
    // large enough for every sale.
    ejecutar("update tipos_documentos set tdo_autorizar = 'S' where tdo_codigo = 'FD'");
    ejecutar("update transacciones_cxc set cxc_monto_original = 9000000, cxc_balance = 9000000"
             " where tdo_codigo = 'RC' and cxc_codigo = 7");
    QRandomGenerator g(11809);
    for (int vez = 0; vez < 150; ++vez) {
        const double neto = monto(g, 50, 2000);
        const double tasa = monto(g, 40, 70);
        const double anticipo = monto(g, 0.01, neto - 0.01);
        const double dolares = monto(g, 0.01, neto / tasa);
        const double pesos = cuadre::Resto(neto, {dolares * tasa});
        if (pesos < 0) continue;
        factura::AnticipoAplicado a;
        a.tdo_codigo = "RC";
        a.cxc_codigo = 7;
        a.ana_monto = anticipo;
        a.cxc_pendiente = anticipo;
        prueba::VentaPvtaPrueba v{
            .tdo = "FD",  // a type with a payment breakdown: each row keeps its currency
            .lineas = {{.art = "A2", .precio = neto, .costo = 1, .itbis = 0}},
            .pagos = {{.fpa = "EF", .monto = dolares, .mon = "US$", .tasa = tasa},
                      {.fpa = "EF", .monto = pesos, .mon = gs_mon_codigo}},
            .anticipos = {a}};
        if (!vender(v)) break;
        SCOPED_TRACE(QString("%1 less %2, US$ %3 at %4 and %5")
                         .arg(neto).arg(anticipo).arg(dolares).arg(tasa).arg(pesos)
                         .toStdString());
        db::Query caja(c());
        caja.sql("select mon_codigo, trs_monto from cuadre_caja_detalle")
            .sql(" where tdo_codigo = :t and trs_numero = :n order by ccd_item")
            .bind("t", v.tdo)
            .bind("n", v.venta.fac_codigo)
            .open();
        qint64 enCaja = 0, enPesos = 0;
        for (const db::Row& r : caja.rows()) {
            const bool us = r.str("mon_codigo").trimmed() == "US$";
            EXPECT_GE(r.dbl("trs_monto"), 0);
            EXPECT_LE(r.dbl("trs_monto"), us ? dolares : pesos);
            enCaja += cuadre::Centavos(r.dbl("trs_monto") * (us ? tasa : 1));
            if (!us) enPesos += cuadre::Centavos(r.dbl("trs_monto"));
        }
        // The pesos go first: the dollars are touched only once the pesos are used up.
        EXPECT_EQ(enPesos, std::max<qint64>(cuadre::Centavos(pesos) - cuadre::Centavos(anticipo), 0));
        auto debito = [&](const char* cuenta) {
            db::Query q(c());
            q.sql("select coalesce(sum(tdc_debito), 0) as s from facturas_detalle_contable")
                .sql(" where tdo_codigo = :t and fac_codigo = :n and cat_codigo = :cat")
                .bind("t", v.tdo)
                .bind("n", v.venta.fac_codigo)
                .bind("cat", QString(cuenta))
                .open();
            return cuadre::Centavos(q.dbl("s"));
        };
        EXPECT_EQ(debito("1101"), enCaja) << "the ledger's cash and the desk";
        EXPECT_EQ(debito("2105"), cuadre::Centavos(anticipo)) << "the advance";
        if (HasFailure()) break;
    }
    verificarEscritos(c());
}

// ---------------------------------------------------------------- invoice, card initial payment

// A credit invoice with a financing plan whose initial payment is made by card (5 % surcharge,
// 18 % card ITBIS): surcharge and tax are shares of the initial, the initial line the rest.
class CuadreInicialTarjeta : public Cuadre {
  protected:
    // Saves the FP invoice and returns the three debits of its initial payment.
    QList<double> grabar(double inicial)
    {
        Factura f = facturaContado();
        f.clave.tdo_codigo = "FP";
        e = estado();
        e.gr_fac_inicial = inicial;
        e.gs_fpa_codigo_inicial = "TJ";
        e.gr_fac_restante = 472 - inicial;
        e.gi_fac_cuotas = 3;
        e.gr_fac_monto_cuotas = cuadre::Parte((472 - inicial) / 3);
        (*mensajes)->setFallback(true);
        GrabacionFactura g;
        if (!GrabarFactura(c(), f, e, g)) {
            ADD_FAILURE() << mensajesTexto().toStdString();
            return {};
        }
        db::Query q(c());
        q.sql("select cat_codigo, tdc_debito from facturas_detalle_contable")
            .sql(" where tdo_codigo = 'FP' and fac_codigo = :n")
            .sql("   and cat_codigo in ('1103', '2202', '2203') order by tdc_item")
            .bind("n", f.clave.fac_codigo)
            .open();
        QList<double> r;
        for (const db::Row& x : q.rows()) r << x.dbl("tdc_debito");
        return r;
    }
};
QUIMBO_EN_MOTORES(CuadreInicialTarjeta);

TEST_P(CuadreInicialTarjeta, TheThreeLinesAddUpToTheInitial)
{
    struct Caso {
        double inicial;
        QList<double> lineas;  // initial's account, card ITBIS, surcharge
    };
    // 100.50: 5.025 and 18.09 each rounded would make 100.51.
    for (const Caso& k : {Caso{100.50, {77.38, 18.09, 5.03}}, Caso{33.35, {25.68, 6.00, 1.67}}}) {
        SCOPED_TRACE(k.inicial);
        const QList<double> lineas = grabar(k.inicial);
        EXPECT_EQ(lineas, k.lineas);
        qint64 suma = 0;
        for (double l : lineas) suma += cuadre::Centavos(l);
        EXPECT_EQ(suma, cuadre::Centavos(k.inicial));
    }
    verificarEscritos(c());
}

TEST_P(CuadreInicialTarjeta, RandomInitialPaymentsBalance)
{
    if (!sqlite()) GTEST_SKIP() << "the seeded run is SQLite's";
    QRandomGenerator g(11802);
    for (int vez = 0; vez < 250; ++vez) {
        const double inicial = monto(g, 0.01, 471);
        qint64 suma = 0;
        for (double l : grabar(inicial)) suma += cuadre::Centavos(l);
        ASSERT_EQ(suma, cuadre::Centavos(inicial)) << inicial;
    }
    verificarEscritos(c());
}

// ---------------------------------------------------------------- purchase reception and return

// Receptions of supplier S1 (prices without ITBIS) and S2 (prices with it) into two inventory
// accounts, 1301 (sub-line L1/S1: A1, A2) and the company's 1300 (L2/S2: A3); a return type DC.
// The supplier line must be the document's net at its rate and the detail balance.
class CuadreRecepcion : public Cuadre {
  protected:
    void SetUp() override
    {
        Cuadre::SetUp();
        if (HasFatalFailure()) return;
        gb_loc_ind_ncf = false;
        gb_loc_no_adm = true;
        gs_loc_tipo_impresion.clear();
        prueba::tipoDocumento(c(), {.tdo = "CO", .tipo = "CO", .afectaCxp = "S"});
        prueba::tipoDocumento(c(), {.tdo = "DC",
                                    .tipo = "DC",
                                    .entradaSalida = "S",
                                    .afectaCxp = "S",
                                    .debitoCredito = "C"});
        ejecutar(
            "update tipos_documentos set tdo_ediario_banco = 'E', cat_codigo = '2199'"
            " where tdo_codigo in ('CO', 'DC')");
        prueba::siFalta(c(), "condiciones_pago", {{"cia_codigo", "01"}, {"cpa_codigo", "30"}},
                        {{"cpa_dias", 30}});
        for (const char* sup : {"S1", "S2"})
            prueba::insertarFila(c(), "suplidores",
                                 {{"cia_codigo", "01"},
                                  {"sup_codigo", sup},
                                  {"sup_nombre", sup},
                                  {"cat_codigo", "2101"},
                                  {"sup_ind_itbis", "S"},
                                  {"sup_transparentar_itbis", QString(sup) == "S2" ? "S" : "N"},
                                  {"sup_ind_informal", "N"},
                                  {"sup_estado", "A"}});
        prueba::articulo(c(), {.art = "A3", .lin = "L2", .sbl = "S2", .existencias = {{"01", 0}}});
        ejecutar("update sublineas set cat_inventario = '1301' where lin_codigo = 'L1'");
        ejecutar(
            "update parametros_con set cat_inventario = '1300', cat_itbis_pagado = '1401',"
            " cat_descuento_compras = '4103', inventario_periodico = 'N'");
        (*mensajes)->setFallback(true);
    }

    struct Linea {
        QString art = "A1";
        double cantidad = 1;
        double costo = 0;
        double descuento = 0;
        bool gravada = true;
    };
    // Saves a reception of the supplier at the rate and checks its supplier line; its number.
    qint64 recibir(const QString& sup, const QList<Linea>& lineas, double tasa = 1,
                   bool antigua = false, int cuotas = 1)
    {
        Recepcion r;
        r.tdo_codigo = "CO";
        r.fecha = r.fechaRecepcion = QDate(2026, 3, 2);
        ++recibidas_;
        r.referencia = "F-" + QString::number(recibidas_);
        r.ncf = QString("B01%1").arg(recibidas_, 8, 10, QChar('0'));
        r.sup_codigo = sup;
        r.alm_codigo = "01";
        r.cpa_codigo = "30";
        r.mon_codigo = tasa == 1 ? "RD" : "US";
        r.tasa = tasa;
        r.cuotas = cuotas;
        r.antigua = antigua;
        for (const Linea& x : lineas) {
            LineaRecepcion l;
            l.art_codigo = x.art;
            l.cantidad = x.cantidad;
            l.costo = x.costo;
            l.descuento = x.descuento;
            l.indImpuesto = x.gravada ? "S" : "N";
            l.porcientoItbis = 18;
            CalcularLineaRecepcion(l, {.tipoNcf = true, .inclusivo = sup == "S2"});
            r.lineas << l;
        }
        if (!GrabarRecepcion(c(), r, false)) {
            ADD_FAILURE() << mensajesTexto().toStdString();
            return 0;
        }
        EXPECT_EQ(lineaSuplidor("CO", r.numero), cuadre::Centavos(neto("CO", r.numero) * tasa));
        return r.numero;
    }
    double neto(const QString& tdo, qint64 n)
    {
        db::Query q(c(),
                    "select tri_costo_neto from transacciones_inv where tdo_codigo = :t"
                    " and tri_codigo = :n");
        q.bind("t", tdo).bind("n", n).open();
        return q.dbl("tri_costo_neto");
    }
    // The supplier's line, in cents: a credit of the reception, a debit of the return.
    qint64 lineaSuplidor(const QString& tdo, qint64 n)
    {
        db::Query q(c(),
                    "select tdc_debito + tdc_credito as m from transacciones_inv_contable"
                    " where tdo_codigo = :t and tri_codigo = :n and cat_codigo = '2101'");
        q.bind("t", tdo).bind("n", n).open();
        return q.isEmpty() ? -1 : cuadre::Centavos(q.dbl("m"));
    }
    // "account debit credit" of the document's lines.
    QStringList lineas(const QString& tdo, qint64 n)
    {
        db::Query q(c(),
                    "select cat_codigo, tdc_debito, tdc_credito from transacciones_inv_contable"
                    " where tdo_codigo = :t and tri_codigo = :n order by tdc_item");
        q.bind("t", tdo).bind("n", n).open();
        QStringList out;
        for (const db::Row& r : q.rows())
            out << r.str("cat_codigo").trimmed() + " " +
                       QString::number(r.dbl("tdc_debito"), 'f', 2) + " " +
                       QString::number(r.dbl("tdc_credito"), 'f', 2);
        return out;
    }
    int recibidas_ = 0;
};
QUIMBO_EN_MOTORES(CuadreRecepcion);

TEST_P(CuadreRecepcion, TheSupplierLineIsTheNetAndTheDetailBalances)
{
    // 1 x 10.1240 at 18 %: 10.12 + 1.82 against 11.94, where unrounded costs gave 11.95.
    const qint64 una = recibir("S1", {{.cantidad = 1, .costo = 10.1240}});
    EXPECT_EQ(lineas("CO", una),
              QStringList({"1301 10.12 0.00", "1401 1.82 0.00", "2101 0.00 11.94"}));
    // The older form: the same lines.
    const qint64 antigua = recibir("S1", {{.cantidad = 1, .costo = 10.1240}}, 1, true);
    EXPECT_EQ(lineas("CO", antigua), lineas("CO", una));
    // 7 x 3.3333 with ITBIS inside, in two inventory accounts, at 1 and at 58.25.
    for (double tasa : {1.0, 58.25}) {
        SCOPED_TRACE(tasa);
        recibir("S2",
                {{.art = "A1", .cantidad = 7, .costo = 3.3333},
                 {.art = "A3", .cantidad = 7, .costo = 3.3333, .descuento = 5}},
                tasa);
    }

    // The return of the first reception, once it is posted.
    ASSERT_EQ(ActualizarCompra(c(), "CO", una, false), Posteo::Actualizado);
    DevolucionCompra d;
    d.tdo_codigo = "DC";
    d.fecha = QDate(2026, 3, 5);
    d.tdo_compra = "CO";
    d.numeroCompra = una;
    d.sup_codigo = "S1";
    d.alm_codigo = "01";
    d.cpa_codigo = "30";
    LineaDevolucionCompra l;
    l.art_codigo = "A1";
    l.cantidad = 1;
    l.costo = 10.1240;
    l.tasaItbis = gr_cia_itbis;
    CalcularLineaDevolucion(l);
    d.lineas = {l};
    ASSERT_TRUE(GrabarDevolucionCompra(c(), d)) << mensajesTexto().toStdString();
    EXPECT_EQ(lineaSuplidor("DC", d.numero), cuadre::Centavos(neto("DC", d.numero)));
    EXPECT_EQ(lineaSuplidor("DC", d.numero), 1194);
    verificarEscritos(c());
}

// The payable of a purchase of 1,000.00 (and one of 1,003.31 with its ITBIS) in 3 instalments:
// in cents, the last taking the rest, the same on both engines.
TEST_P(CuadreRecepcion, ThePurchasesInstalmentsAddUpExactly)
{
    struct Caso {
        QList<Linea> lineas;
        QList<double> montos, itbis;
    };
    const QList<Caso> casos = {
        {{{.cantidad = 1, .costo = 1000, .gravada = false}}, {333.33, 333.33, 333.34}, {0, 0, 0}},
        {{{.cantidad = 3, .costo = 283.42}}, {334.44, 334.44, 334.43}, {51.02, 51.02, 51.01}},
    };
    for (const Caso& k : casos) {
        const qint64 n = recibir("S1", k.lineas, 1, false, 3);
        ASSERT_EQ(ActualizarCompra(c(), "CO", n, false), Posteo::Actualizado);
        db::Query q(c(),
                    "select cxp_monto_original, cxp_balance, cxp_itbis from transacciones_cxp"
                    " where tdo_codigo = 'CO' and cxp_codigo = :n order by cxp_item");
        q.bind("n", n).open();
        QList<double> montos, itbis;
        for (const db::Row& r : q.rows()) {
            montos << r.dbl("cxp_monto_original");
            itbis << r.dbl("cxp_itbis");
            EXPECT_DOUBLE_EQ(r.dbl("cxp_balance"), r.dbl("cxp_monto_original"));
        }
        EXPECT_EQ(montos, k.montos);
        EXPECT_EQ(itbis, k.itbis);
    }
    verificarEscritos(c());
}

TEST_P(CuadreRecepcion, RandomReceptionsBalance)
{
    if (!sqlite()) GTEST_SKIP() << "the seeded run is SQLite's";
    QRandomGenerator g(11803);
    const QStringList articulos{"A1", "A2", "A3"};
    for (int vez = 0; vez < 200; ++vez) {
        QList<Linea> ls;
        const int n = 1 + g.bounded(4);
        for (int i = 0; i < n; ++i)
            ls << Linea{.art = articulos.at(g.bounded(3)),
                        .cantidad = double(1 + g.bounded(12)),
                        .costo = cuadre::Monto(1 + g.bounded(500000)) / 100.0,  // 4 decimals
                        .descuento = double(g.bounded(3) * 5)};
        recibir(g.bounded(2) ? "S1" : "S2", ls, g.bounded(2) ? 1 : monto(g, 40, 70),
                g.bounded(4) == 0);
        if (HasFailure()) break;
    }
    verificarEscritos(c());
}

// ---------------------------------------------------------------- invoices by income account

// Cash sales of the single-promissory-note and transport forms, whose accounting lines debit
// each payment: a payment in dollars is money at its own rate, and a difference the breakdown
// accepted goes to the rounding-difference account, not to the money lines.
class CuadreContadoPorIngreso : public Cuadre {
  protected:
    void SetUp() override
    {
        Cuadre::SetUp();
        if (HasFatalFailure()) return;
        ejecutar("update parametros_con set cat_diferencia_redondeo = '6999'");
        ejecutar("update sublineas set cat_ingreso = '4110'");
        ejecutar("update formas_pago set cat_codigo = '1101' where fpa_codigo = 'EF'");
        ejecutar("update tipos_clientes set cat_codigo_prima = '1105'");
        prueba::insertarFila(c(), "formas_pago",
                             {{"cia_codigo", "01"},
                              {"fpa_codigo", "DL"},
                              {"fpa_descripcion", "DOLARES"},
                              {"cat_codigo", "1106"}});
        prueba::insertarFila(c(), "medios_transporte",
                             {{"cia_codigo", "01"},
                              {"mtr_codigo", "T1"},
                              {"mtr_descripcion", "VOLTEO"},
                              {"clt_codigo", "C1"}});
        (*mensajes)->setFallback(true);
    }
    // Saves the 472.00 cash invoice (FD) paid as given, by the form's save.
    bool grabar(const QList<FormaPago>& pagos, bool transporte, Factura* guardada = nullptr)
    {
        Factura f = facturaContado();
        f.clave.tdo_codigo = "FD";
        f.formasPago = pagos;
        for (factura::Linea& l : f.lineas) l.ven_codigo = "VE";  // the single-note form's line seller
        if (transporte) f.encabezado.mtr_codigo = "T1";
        e = estado();
        GrabacionFactura g;
        if (transporte)
            OpcionesGrabacionMTR(g);
        else
            OpcionesGrabacionMv(g);
        const bool ok = GrabarFactura(c(), f, e, g);
        if (guardada) *guardada = f;
        return ok;
    }
    static FormaPago dolares(double monto, double tasa)
    {
        FormaPago p{2, "DL", monto};
        p.mon_codigo = "US";
        p.mon_tasa = tasa;
        return p;
    }
};
QUIMBO_EN_MOTORES(CuadreContadoPorIngreso);

TEST_P(CuadreContadoPorIngreso, PaymentsAtTheirOwnRateAndTheAcceptedDifferenceAreSaved)
{
    struct Caso {
        const char* nombre;
        QList<FormaPago> pagos;
        QStringList dinero;  // the payment and rounding lines, "account debit credit"
    };
    const QList<Caso> casos = {
        {"182.00 and US$ 5.00 at 58",
         {FormaPago{1, "EF", 182}, dolares(5, 58)},
         {"1101 182.00 0.00", "1106 290.00 0.00"}},
        {"0.10 short", {FormaPago{1, "EF", 471.90}}, {"1101 471.90 0.00", "6999 0.10 0.00"}},
        // 471.825 converted is 471.83: the desk got a cent more than the sale.
        {"US$ 8.10 at 58.25 and the rest in pesos",
         {FormaPago{1, "EF", 0.18}, dolares(8.10, 58.25)},
         {"1101 0.18 0.00", "1106 471.83 0.00", "6999 0.00 0.01"}},
    };
    for (bool transporte : {false, true})
        for (const Caso& k : casos) {
            SCOPED_TRACE(QString(QString(k.nombre) + (transporte ? " (transporte)" : " (_mv)"))
                             .toStdString());
            Factura f;
            ASSERT_TRUE(grabar(k.pagos, transporte, &f)) << mensajesTexto().toStdString();
            db::Query q(c(),
                        "select cat_codigo, tdc_debito, tdc_credito from facturas_detalle_contable"
                        " where tdo_codigo = 'FD' and fac_codigo = :n"
                        "   and cat_codigo in ('1101', '1106', '6999') order by tdc_item");
            q.bind("n", f.clave.fac_codigo).open();
            QStringList dinero;
            for (const db::Row& r : q.rows())
                dinero << r.str("cat_codigo").trimmed() + " " +
                              QString::number(r.dbl("tdc_debito"), 'f', 2) + " " +
                              QString::number(r.dbl("tdc_credito"), 'f', 2);
            EXPECT_EQ(dinero, k.dinero);
        }
    // A difference the breakdown never accepts is refused, nothing written.
    const qint64 facturas = contar("facturas");
    EXPECT_FALSE(grabar({FormaPago{1, "EF", 471}}, false));
    EXPECT_TRUE(mensajesTexto().contains("No se puede generar el desglose contable."));
    EXPECT_EQ(contar("facturas"), facturas);
    verificarEscritos(c());
}

TEST_P(CuadreContadoPorIngreso, RandomPaymentsInTwoCurrenciesBalance)
{
    if (!sqlite()) GTEST_SKIP() << "the seeded run is SQLite's";
    QRandomGenerator g(11804);
    for (int vez = 0; vez < 200; ++vez) {
        const double tasa = monto(g, 40, 70);
        const double dolaresPagados = monto(g, 0.01, 8);
        // The pesos make up the rest, off by what the breakdown lets pass.
        const double pesos = cuadre::Parte(472 - dolaresPagados * tasa + monto(g, 0, 0.38) - 0.19);
        if (pesos <= 0) continue;
        ASSERT_TRUE(
            grabar({FormaPago{1, "EF", pesos}, dolares(dolaresPagados, tasa)}, g.bounded(2)))
            << mensajesTexto().toStdString();
    }
    verificarEscritos(c());
}

// ---------------------------------------------------------------- bank journal at a rate

// The ledger's small chart and 2025 calendar with bank B1 account 100 in dollars on 1101,
// converted at the rate typed when its entry is made; deposits go to the journal code "DDPT".
class CuadreEntradaBancos : public prueba::Mayor {
  protected:
    void SetUp() override
    {
        Mayor::SetUp();
        if (HasFatalFailure()) return;
        gs_mon_codigo = "RD$";
        prueba::banco(c(), {.mon = "US"});
        ejecutar("update bancos_cuentas set cta_conversion_tasa = 'S'");
        prueba::parametrosBanco(c(), {});
        ejecutar("update parametros_bco set cdi_depositos = 'DDPT'");
        prueba::insertarFila(c(), "codigos_diario",
                             {{"cia_codigo", "01"},
                              {"cdi_codigo", "DDPT"},
                              {"cdi_descripcion", "DEPOSITOS"},
                              {"cdi_ultimo_numero", 0}});
    }
    bool sqlite() const { return GetParam() == db::Engine::Sqlite; }

    // A posted deposit of the day: each debit on an account of its own, the credit on 1101.
    void deposito(qint64 n, const QDate& fecha, const QList<double>& debitos, double credito)
    {
        const QStringList cuentas{"6101", "2101", "3101", "4101"};
        QList<prueba::LineaBancoPrueba> lineas;
        for (qsizetype i = 0; i < debitos.size(); ++i)
            lineas << prueba::LineaBancoPrueba{
                .cat = cuentas.at(i % cuentas.size()), .debito = debitos[i], .estado = "A"};
        lineas << prueba::LineaBancoPrueba{.cat = "1101", .credito = credito, .estado = "A"};
        prueba::transaccionBanco(c(), {.tipo = "DPT",
                                       .numero = n,
                                       .monto = credito,
                                       .estado = "A",
                                       .fecha = fecha,
                                       .lineas = lineas});
    }
    // Enters the day's deposits at the rate and returns the entry's debits and credits.
    cuadre::Suma entrada(const QDate& dia, double tasa)
    {
        OrigenCheques o({.ban_codigo = "B1", .cta_numero = "100", .bat_tipo = "DPT", .tasa = tasa});
        CriterioGeneracion k;
        k.pfi_ano = dia.year();
        k.dpf_codigo = dia.month();
        k.cdi_codigo = "DDPT";
        k.desde = k.hasta = dia;
        const qint64 n = GenerarEntradaContable(c(), o, k, ResumirEntradaCheques(c(), o, k));
        db::Query q(c(),
                    "select dgd_debito, dgd_credito from diario_general_detalle"
                    " where cdi_codigo = 'DDPT' and dig_codigo = :n");
        q.bind("n", n).open();
        cuadre::Suma s;
        for (const db::Row& r : q.rows()) {
            s.debitos += cuadre::Centavos(r.dbl("dgd_debito"));
            s.creditos += cuadre::Centavos(r.dbl("dgd_credito"));
        }
        return s;
    }
};
QUIMBO_EN_MOTORES(CuadreEntradaBancos);

TEST_P(CuadreEntradaBancos, ConvertedAtTheRateTheEntryBalancesAndPosts)
{
    // 100.01 + 200.01 + 300.01 against 600.03 at 58.25: rounded line by line, 34,951.74
    // against 34,951.75.
    deposito(1, QDate(2025, 3, 10), {100.01, 200.01, 300.01}, 600.03);
    const cuadre::Suma s = entrada(QDate(2025, 3, 10), 58.25);
    EXPECT_TRUE(s.cuadra()) << s.debitos << " " << s.creditos;
    EXPECT_EQ(s.debitos, 3495174);  // 5,825.58 + 11,650.58 + 17,475.58; the bank line takes it
    CriterioMayorizacion m;
    m.fechaDesde = QDate(2025, 3, 1);
    m.fechaHasta = QDate(2025, 3, 31);
    EXPECT_EQ(MayorizarEntradas(c(), m), 4);
    verificarEscritos(c());
}

TEST_P(CuadreEntradaBancos, RandomDepositsAtRandomRatesBalance)
{
    if (!sqlite()) GTEST_SKIP() << "the seeded run is SQLite's";
    QRandomGenerator g(11805);
    QDate dia(2025, 1, 1);
    for (int vez = 0; vez < 200; ++vez, dia = dia.addDays(1)) {
        QList<double> debitos;
        qint64 total = 0;
        for (int i = 0, n = 1 + g.bounded(4); i < n; ++i) {
            debitos << monto(g, 0.01, 5000);
            total += cuadre::Centavos(debitos.last());
        }
        deposito(vez + 1, dia, debitos, cuadre::Monto(total));
        const cuadre::Suma s = entrada(dia, monto(g, 1, 90));
        ASSERT_TRUE(s.cuadra()) << vez << ": " << s.debitos << " " << s.creditos;
    }
    // A posting run takes one period: month by month, every entry is accepted.
    for (QDate mes(2025, 1, 1); mes < dia; mes = mes.addMonths(1)) {
        CriterioMayorizacion m;
        m.fechaDesde = mes;
        m.fechaHasta = mes.addMonths(1).addDays(-1);
        EXPECT_GT(MayorizarEntradas(c(), m), 0) << mes.month();
    }
    verificarEscritos(c());
}

// ---------------------------------------------------------------- bank entry

class CuadreTransaccionBanco : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ADMIN";
        gs_mon_codigo = "RD$";
        prueba::banco(c(), {.dpt = 4});
        prueba::parametrosBanco(c(), {});
        for (const char* cat : {"1101", "2101", "6101"}) prueba::cuentaContable(c(), cat);
    }
};
QUIMBO_EN_MOTORES(CuadreTransaccionBanco);

TEST_P(CuadreTransaccionBanco, ALineWithAnAmountAndNoAccountIsRefused)
{
    // 500.00 D / (no account) 100.00 C / 400.00 C would be stored as 500 against 400.
    TransaccionBanco t;
    t.ban_codigo = "B1";
    t.cta_numero = "100";
    t.bat_tipo = "DPT";
    t.fecha = QDate(2026, 3, 20);
    t.beneficiario = "DEPOSITO";
    t.monto = 500;
    t.mon_codigo = "RD$";
    t.mon_tasa = 1;
    LineaContableBanco banco, sinCuenta, otra;
    banco.loc_codigo = sinCuenta.loc_codigo = otra.loc_codigo = "01";
    banco.cat_codigo = "1101";
    banco.debito = 500;
    sinCuenta.credito = 100;
    otra.cat_codigo = "2101";
    otra.credito = 400;
    t.contables = {banco, sinCuenta, otra};
    GrabadorTransaccionBanco g;
    EXPECT_FALSE(g.grabar(c(), t));
    EXPECT_EQ(g.error(), kBcoCuentaNoCatalogo);
    EXPECT_EQ(contar("bancos_transacciones"), 0);
    EXPECT_EQ(contar("bancos_detalle_contable"), 0);

    // The same lines with the account placed are saved, balanced.
    t.contables[1].cat_codigo = "6101";
    EXPECT_TRUE(g.grabar(c(), t)) << g.error().toStdString();
    verificarEscritos(c());

    // A deposit in dollars on an account without a premium account: no line without one.
    EntradaPropuesta e;
    e.monto = 100.10;
    e.bat_tipo = "DPT";
    e.hayCuenta = true;
    e.monedaExtranjera = true;
    e.tasa = 58.25;
    e.catBanco = "1101";
    e.catDiferencia = "4201";
    e.catEfectivo = "1001";
    e.loc_codigo = "01";
    const PropuestaContable p = ProponerLineasContables(e, {});
    for (const LineaContableBanco& l : p.lineas) EXPECT_FALSE(l.cat_codigo.trimmed().isEmpty());
    EXPECT_EQ(p.aviso, kBcoPrimaSinCuenta);
    EXPECT_EQ(TotalizarLineas(p.lineas).debito, TotalizarLineas(p.lineas).credito);
    // With the premium account the pair is proposed and balances.
    e.catPrimaCuenta = "1102";
    const PropuestaContable q = ProponerLineasContables(e, {});
    EXPECT_TRUE(q.aviso.isEmpty());
    EXPECT_EQ(q.lineas.size(), p.lineas.size() + 2);
    EXPECT_EQ(TotalizarLineas(q.lineas).debito, TotalizarLineas(q.lineas).credito);
}

// ---------------------------------------------------------------- payroll cheque requests

// The basic payroll (AFP and SFS 3 %, income tax by brackets) with its ledger accounts, the bank
// account BP/100 on the payroll's account 2101 and the request counter; employees paid by cheque
// are generated, posted and paid by requests per employee (period 1) and per payroll (period 2).
class CuadreChequesNomina : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ADMIN";
        prueba::nominaBasica(c());
        prueba::mayorNomina(c());
        prueba::insertarFila(c(), "bancos",
                             {{"cia_codigo", "01"},
                              {"ban_codigo", "BP"},
                              {"ban_descripcion", "BANCO"},
                              {"ban_estado", "A"}});
        prueba::insertarFila(c(), "bancos_cuentas",
                             {{"cia_codigo", "01"},
                              {"ban_codigo", "BP"},
                              {"cta_numero", "100"},
                              {"cta_descripcion", "NOMINA"},
                              {"cat_codigo", "2101"}});
        prueba::insertarFila(
            c(), "secuencias",
            {{"cia_codigo", "01"}, {"sec_codigo", "SCK"}, {"sec_ultimo", 0}, {"sec_estado", "A"}});
        (*mensajes)->setFallback(true);
    }
    bool sqlite() const { return GetParam() == db::Engine::Sqlite; }

    void empleados(const QList<double>& sueldos, int desde = 1)
    {
        for (qsizetype i = 0; i < sueldos.size(); ++i) {
            const QString emp = QString("M%1").arg(desde + i, 3, 10, QChar('0'));
            prueba::empleado(
                c(), {.emp = emp, .cedula = "002-" + emp, .sueldo = sueldos[i], .pagoCheque = "S"});
        }
    }
    // Generates and posts the fortnight, then writes its requests; their numbers.
    QList<qint64> pagar(int periodo, bool porEmpleado)
    {
        EXPECT_TRUE(GenerarNomina(c(), {.tno_codigo = "QUIN", .ano = 2025, .periodo = periodo}));
        EXPECT_TRUE(ActualizarNomina(c(), {.cia_codigo = "01",
                                           .tno_codigo = "QUIN",
                                           .ano = 2025,
                                           .anoLineas = 2025,
                                           .periodo = periodo,
                                           .usr_codigo = "ADMIN"}));
        const PeriodoChequesNomina p = PrepararChequesNomina(c(), "QUIN", 2025, periodo, "01", "N");
        const VistaChequesNomina v = BuscarChequesNomina(c(), p, porEmpleado);
        // Each employee's net is the sum of his lines as stored.
        for (const ChequeEmpleadoNomina& e : v.empleados) {
            db::Query q(c());
            q.sql("select n.nom_monto, t.ttr_origen from nomina_historico n")
                .sql("  join tipos_transacciones t")
                .sql("    on t.cia_codigo = n.cia_codigo and t.ttr_codigo = n.ttr_codigo")
                .sql(
                    " where n.emp_codigo = :e and n.nom_periodo = :p and t.ttr_afecta_nomina = 'S'")
                .bind("e", e.emp_codigo)
                .bind("p", periodo)
                .open();
            qint64 neto = 0;
            for (const db::Row& r : q.rows()) {
                // Every line is stored in cents.
                EXPECT_NEAR(r.dbl("nom_monto") * 100, std::round(r.dbl("nom_monto") * 100), 1e-6);
                neto += cuadre::Centavos(NetoLineaNomina(r.str("ttr_origen"), r.dbl("nom_monto")));
            }
            EXPECT_EQ(cuadre::Centavos(e.neto), neto) << e.emp_codigo.toStdString();
        }
        try {
            return GenerarChequesNomina(c(), p, v, porEmpleado);
        } catch (const db::Error& x) {
            ADD_FAILURE() << x.text().toStdString();
        }
        return {};
    }
};
QUIMBO_EN_MOTORES(CuadreChequesNomina);

TEST_P(CuadreChequesNomina, RequestsOfTheNetAreWrittenAndBalance)
{
    // Fortnights of 45,678.91, 31,234.57 and 60,606.06 a month: 1 or 2 cents off line by line
    // before the lines were stored in cents.
    empleados({45678.91, 31234.57, 60606.06});
    EXPECT_EQ(pagar(1, true).size(), 3);
    EXPECT_EQ(pagar(2, false).size(), 1);
    EXPECT_EQ(contar("solicitud_cheques"), 4);
    verificarEscritos(c());
}

TEST_P(CuadreChequesNomina, RandomSalariesBalance)
{
    if (!sqlite()) GTEST_SKIP() << "the seeded run is SQLite's";
    QRandomGenerator g(11806);
    QList<double> sueldos;
    for (int i = 0; i < 150; ++i) sueldos << monto(g, 10000, 250000);
    empleados(sueldos);
    EXPECT_EQ(pagar(1, true).size(), sueldos.size());
    EXPECT_EQ(pagar(2, false).size(), 1);
    verificarEscritos(c());
}

// ---------------------------------------------------------------- payable instalments

// A supplier invoice of 100.00 in 3 and a reclassification of 150.00 in 7: in cents, the last
// instalment taking the rest (the purchase's are CuadreRecepcion's).
TEST(CuadreCuotas, SupplierInvoiceAndReclassificationInstalmentsAddUpExactly)
{
    QList<double> factura;
    for (const CuotaFacturaCxp& k : GenerarCuotasFacturaCxp(100, 3, QDate(2026, 3, 1)))
        factura << k.monto;
    EXPECT_EQ(factura, QList<double>({33.33, 33.33, 33.34}));
    QList<double> reclasificacion;
    for (const CuotaReclasificacionCxp& k :
         CuotasReclasificacionCxp("F-1", QDate(2026, 3, 1), 150, 7))
        reclasificacion << k.monto;
    EXPECT_EQ(reclasificacion, QList<double>({21.43, 21.43, 21.43, 21.43, 21.43, 21.43, 21.42}));
    QRandomGenerator g(11807);
    for (int vez = 0; vez < 500; ++vez) {
        const double neto = monto(g, 1, 100000);
        const int n = 1 + g.bounded(24);
        qint64 suma = 0, sumaRec = 0;
        for (const CuotaFacturaCxp& k : GenerarCuotasFacturaCxp(neto, n, QDate(2026, 3, 1)))
            suma += cuadre::Centavos(k.monto);
        for (const CuotaReclasificacionCxp& k :
             CuotasReclasificacionCxp("F", QDate(2026, 3, 1), neto, n))
            sumaRec += cuadre::Centavos(k.monto);
        ASSERT_EQ(suma, cuadre::Centavos(neto)) << neto << " / " << n;
        ASSERT_EQ(sumaRec, cuadre::Centavos(neto)) << neto << " / " << n;
    }
}


// Financed instalments split into capital and interest: the interest is the lines' financing
// interest at most what is financed, spread like the instalments; every instalment's parts lie
// between 0 and the instalment and add up to it, and the parts of all add up to what is
// financed and to that interest.
TEST(CuadreCuotas, InstalmentPartsStayWithinTheInstalmentAndAddUp)
{
    QRandomGenerator g(11810);
    for (int vez = 0; vez < 500; ++vez) {
        const double financiado = monto(g, 1, 50000);
        // Interest up to 60 % of what is financed, or beyond all of it (then all is interest).
        const double interesLineas = g.bounded(4) == 0 ? monto(g, financiado, 2 * financiado)
                                                       : monto(g, 0, 0.6 * financiado);
        const int n = 1 + g.bounded(36);
        const double interes = InteresFinanciado(interesLineas, financiado);
        const QList<double> cuotas = MontosCuotas(financiado, n);
        const PartesCuota regular = PartesCuotaRegular(interes, n, cuotas.first());
        qint64 capitales = 0, intereses = 0;
        for (int k = 1; k <= n; ++k) {
            const double cuota = cuotas.at(k - 1);
            const PartesCuota p = k == n ? PartesUltimaCuota(interes, n, regular.interes, cuota)
                                         : regular;
            ASSERT_GE(p.capital, 0) << financiado << " " << interesLineas << " / " << n;
            ASSERT_GE(p.interes, 0) << financiado << " " << interesLineas << " / " << n;
            ASSERT_EQ(cuadre::Centavos(p.capital) + cuadre::Centavos(p.interes),
                      cuadre::Centavos(cuota));
            capitales += cuadre::Centavos(p.capital);
            intereses += cuadre::Centavos(p.interes);
        }
        ASSERT_EQ(capitales + intereses, cuadre::Centavos(financiado));
        ASSERT_EQ(intereses, std::min(cuadre::Centavos(interesLineas), cuadre::Centavos(financiado)))
            << financiado << " " << interesLineas << " / " << n;
    }
}

// Receipts spread over instalments with grants of any size: no line takes (applied plus
// discount) more than its instalment owes, no charge discount is more than the charge, and what
// is collected is the amount or what was owed after the grants.
TEST(CuadreRecibos, RandomGrantsNeverApplyMoreThanIsOwed)
{
    QRandomGenerator g(11811);
    for (int vez = 0; vez < 500; ++vez) {
        QList<FilaBalance> filas;
        QHash<QString, DescuentoAutorizado> concedidos;
        qint64 debido = 0;
        const int n = 1 + g.bounded(5);
        for (int i = 0; i < n; ++i) {
            const QString pag = QString("%1").arg(i + 1, 2, 10, QChar('0'));
            const double pendiente = monto(g, 0.01, 900);
            const double mora = g.bounded(2) ? monto(g, 0.01, 60) : 0.0;
            filas << FilaBalance{"FT", 1, pag, QDate(2026, 1, 1).addMonths(i), pendiente, mora, "", "RD"};
            const DescuentoAutorizado d{g.bounded(2) ? monto(g, 0.01, 1000) : 0.0,
                                        g.bounded(2) ? monto(g, 0.01, 80) : 0.0};
            concedidos.insert(pag, d);
            debido += std::max<qint64>(cuadre::Centavos(pendiente) - cuadre::Centavos(d.capital), 0) +
                      std::max<qint64>(cuadre::Centavos(mora) - cuadre::Centavos(d.cargo), 0);
        }
        const double pagado = monto(g, 0.01, 5000);
        const QList<LineaRecibo> lineas = DistribuirPago(
            pagado, filas, [&](const FilaBalance& f) { return concedidos.value(f.pag); });
        for (const LineaRecibo& l : lineas) {
            ASSERT_LE(cuadre::Centavos(l.aplicado) + cuadre::Centavos(l.descuento),
                      cuadre::Centavos(l.pendiente)) << pagado << " " << l.pag.toStdString();
            ASSERT_LE(cuadre::Centavos(l.descuentoMora), cuadre::Centavos(l.mora));
            ASSERT_LE(cuadre::Centavos(l.moraCobrada) + cuadre::Centavos(l.descuentoMora),
                      cuadre::Centavos(l.mora));
            ASSERT_GE(l.balanceActual, 0);
        }
        ASSERT_EQ(cuadre::Centavos(TotalAplicado(lineas)),
                  std::min(cuadre::Centavos(pagado), debido)) << pagado;
    }
}

}  // namespace
