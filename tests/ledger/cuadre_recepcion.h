#pragma once

// The purchase reception company of the writers' table (see ledger/cuadre_escritores.h):
// suppliers, articles and accounts, and the reception saved as its window saves it; shared by the
// purchasing rows and the auditor's payables side.

#include <gtest/gtest.h>

#include <QSet>
#include <utility>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/cuadrecontable.h"
#include "ledger/cuadre_escritores.h"
#include "payables/transaccionescxp.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "purchasing/devolucion_reglas.h"
#include "purchasing/recepcion_reglas.h"
#include "support/datos.h"

namespace cuadre_compras {

using prueba::Cuadre;
using prueba::EnCentavos;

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
        double tasa = 18;
    };
    // The reception of the supplier at the rate as its window saves it: each line worked out by
    // the line rule, the supplier's tax flags deciding.
    Recepcion recepcion(const QString& sup, const QList<Linea>& lineas, double tasa = 1,
                        bool antigua = false, int cuotas = 1)
    {
        Recepcion r;
        r.tdo_codigo = "CO";
        r.fecha = r.fechaRecepcion = fecha_;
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
        r.itbisIncluido = inclusivos_.contains(sup);
        for (const Linea& x : lineas) {
            LineaRecepcion l;
            l.art_codigo = x.art;
            l.cantidad = x.cantidad;
            l.costo = x.costo;
            l.descuento = x.descuento;
            l.indImpuesto = x.gravada ? "S" : "N";
            l.porcientoItbis = x.tasa;
            CalcularLineaRecepcion(l, {.tipoNcf = true, .inclusivo = r.itbisIncluido});
            r.lineas << l;
        }
        return r;
    }
    // A return "DC" of the purchase "CO" n of the supplier, dated, with its line, as the return
    // window saves it.
    static DevolucionCompra devolucion(qint64 n, const QString& sup, const QDate& fecha,
                                       const LineaDevolucionCompra& linea)
    {
        DevolucionCompra dv;
        dv.tdo_codigo = "DC";
        dv.fecha = fecha;
        dv.tdo_compra = "CO";
        dv.numeroCompra = n;
        dv.sup_codigo = sup;
        dv.alm_codigo = "01";
        dv.cpa_codigo = "30";
        dv.lineas = {linea};
        return dv;
    }
    // Saves a reception of the supplier at the rate and checks its supplier line; its number.
    qint64 recibir(const QString& sup, const QList<Linea>& lineas, double tasa = 1,
                   bool antigua = false, int cuotas = 1)
    {
        Recepcion r = recepcion(sup, lineas, tasa, antigua, cuotas);
        if (!GrabarRecepcion(c(), r, false)) {
            ADD_FAILURE() << mensajesTexto().toStdString();
            return 0;
        }
        EXPECT_EQ(lineaSuplidor("CO", r.numero), cuadre::Centavos(neto("CO", r.numero) * tasa));
        return r.numero;
    }
    // A supplier of its own for a drawn document (its debts and credits are the document's
    // alone), whose costs hold the tax or not.
    QString suplidorNuevo(bool inclusivo)
    {
        const QString sup = QString("P%1").arg(++suplidores_);
        prueba::insertarFila(c(), "suplidores",
                             {{"cia_codigo", "01"},
                              {"sup_codigo", sup},
                              {"sup_nombre", sup},
                              {"cat_codigo", "2101"},
                              {"sup_ind_itbis", "S"},
                              {"sup_transparentar_itbis", inclusivo ? "S" : "N"},
                              {"sup_ind_informal", "N"},
                              {"sup_estado", "A"}});
        if (inclusivo) inclusivos_.insert(sup);
        return sup;
    }
    // The return of the line against the posted purchase of the supplier, saved pending on the
    // day: its number, 0 when refused.
    qint64 grabarDevolucion(qint64 compra, const QString& sup, const LineaDevolucionCompra& l,
                            const QDate& fecha)
    {
        DevolucionCompra dv = devolucion(compra, sup, fecha, l);
        if (!GrabarDevolucionCompra(c(), dv)) {
            ADD_FAILURE() << mensajesTexto().toStdString();
            return 0;
        }
        return dv.numero;
    }
    double neto(const QString& tdo, qint64 n)
    {
        db::Query q(c(),
                    "select tri_costo_neto from transacciones_inv where tdo_codigo = :t"
                    " and tri_codigo = :n");
        q.bind("t", tdo).bind("n", n).open();
        return q.dbl("tri_costo_neto");
    }
    // The supplier's line, in cents: a credit of the reception, a debit of the return, on the
    // supplier's own account.
    qint64 lineaSuplidor(const QString& tdo, qint64 n)
    {
        db::Query q(c(),
                    "select l.tdc_debito + l.tdc_credito as m from transacciones_inv_contable l"
                    " join transacciones_inv t on t.cia_codigo = l.cia_codigo and t.loc_codigo = l.loc_codigo"
                    " and t.tdo_codigo = l.tdo_codigo and t.tri_codigo = l.tri_codigo"
                    " join suplidores s on s.cia_codigo = t.cia_codigo and s.sup_codigo = t.sup_codigo"
                    " where l.tdo_codigo = :t and l.tri_codigo = :n and l.cat_codigo = s.cat_codigo");
        q.bind("t", tdo).bind("n", n).open();
        return q.isEmpty() ? -1 : cuadre::Centavos(q.dbl("m"));
    }
    // What the stock documents' accounting lines hold on an account, debits less credits, in
    // cents.
    qint64 cuentaInventario(const QString& cat);
    // 3 of A3 at 10.10 and 2 at 33.33 on a second purchase, then 3 out: the second's number.
    qint64 dosComprasYUnaSalida();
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
    // What posting a purchase moves: stock and cost of the articles, and the payables.
    QStringList saldos()
    {
        QStringList s = prueba::Saldos(c(), "articulos_almacen", {"alm_codigo", "art_codigo"},
                                       {"ara_existencia"});
        s.append(prueba::Saldos(c(), "transacciones_cxp", {"tdo_codigo", "cxp_codigo", "cxp_item"},
                                {"cxp_balance"}));
        return s;
    }
    // The rows of the inventory documents and of the payables: a refused save writes none.
    qint64 filas()
    {
        return prueba::MontoConsulta(
            c(),
            "select (select count(*) from transacciones_inv) + (select count(*) from"
            " transacciones_inv_detalle) + (select count(*) from transacciones_inv_contable)"
            " + (select count(*) from transacciones_cxp) as n");
    }
    // The payable rows of a document: "item balance paid" as stored, each at its column's scale
    // (the stored figure equals its cents exactly).
    QList<std::pair<qint64, qint64>> filasCxp(const QString& tdo, qint64 n)
    {
        db::Query q(c(),
                    "select cxp_balance, cxp_monto_pagado from transacciones_cxp"
                    " where tdo_codigo = :t and cxp_codigo = :n order by cxp_item");
        q.bind("t", tdo).bind("n", n).open();
        QList<std::pair<qint64, qint64>> r;
        for (const db::Row& f : q.rows()) {
            const double b = f.dbl("cxp_balance"), p = f.dbl("cxp_monto_pagado");
            EXPECT_EQ(b, prueba::DeCentavos(EnCentavos(b)))
                << tdo.toStdString() << "-" << n << " balance beyond its scale";
            EXPECT_EQ(p, prueba::DeCentavos(EnCentavos(p)))
                << tdo.toStdString() << "-" << n << " amount paid beyond its scale";
            r.append({EnCentavos(b), EnCentavos(p)});
        }
        return r;
    }
    qint64 balanceCxp(const QString& tdo, qint64 n)
    {
        qint64 t = 0;
        for (const auto& [b, p] : filasCxp(tdo, n)) t += b;
        return t;
    }
    // A document of the payables window as it holds it once its net was left: a charge's ITBIS
    // worked from the net, the lines proposed at the rate; a note's amounts applied to the rows.
    TransaccionCxp transaccion(const QString& tdo, const QString& sup, double neto,
                               const QString& mon, double tasa,
                               const QList<std::pair<ReferenciaCxp, double>>& aplicar = {})
    {
        TransaccionCxp t;
        t.tdo_codigo = tdo;
        t.fecha = fecha_;
        t.vence = fecha_.addDays(30);
        t.sup_codigo = sup;
        t.referencia = QString("%1-%2").arg(tdo).arg(++tecleados_);
        t.concepto = "SERVICIOS";
        t.mon_codigo = mon;
        t.mon_tasa = tasa;
        t.neto = neto;
        const auto tipo = LeerTipoTransaccionCxp(c(), tdo);
        const auto s = LeerSuplidorTransaccionCxp(c(), sup);
        if (tipo->cargo()) {
            t.aplicado = neto;
            const ItbisTransaccionCxp i = CalcularItbisTransaccionCxp(*tipo, *s, neto, gr_cia_itbis);
            t.itbis = i.itbis;
            t.itbis_retenido = i.retenido ? i.itbis : 0;
        }
        for (const auto& [fila, monto] : aplicar) {
            AplicacionTransaccionCxp a;
            a.tdo_referencia = fila.tdo_codigo;
            a.cxp_referencia = fila.cxp_codigo;
            a.pag_referencia = fila.pag_codigo;
            a.referencia = fila.referencia;
            a.ncf = fila.ncf;
            a.pendiente = fila.balance;
            a.monto = monto;
            a.balance_actual =
                num::redondearMonto(tipo->credito() ? fila.balance - monto : fila.balance + monto);
            t.lineas << a;
            t.aplicado += monto;
        }
        // A document the lines cannot value proposes nothing: its save refuses it.
        try {
            t.contables = ProponerContablesTransaccionCxp(c(), t);
        } catch (const Rechazo&) {
        }
        return t;
    }

    // The day receptions and payables documents are made on.
    QDate fecha_{2026, 3, 2};
    int tecleados_ = 0;  // payables documents typed, for their references
    int recibidas_ = 0;
    int suplidores_ = 0;
    QSet<QString> inclusivos_{"S2"};
};

}  // namespace cuadre_compras
