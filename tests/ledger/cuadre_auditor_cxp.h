#pragma once

// The auditor's payables company of the writers' table (see ledger/cuadre_escritores.h): the
// reception company with a ledger, the payables window's types and a bank account paying
// suppliers; shared by the auditor's payables row and the books' month.

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "banks/posteobancos.h"
#include "banks/transaccionbanco.h"
#include "core/context/globals.h"
#include "ledger/cuadre_libro.h"
#include "ledger/cuadre_recepcion.h"
#include "payables/facturascxp.h"
#include "payables/posteotransaccionescxp.h"
#include "payables/transaccionescxp.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "support/bancos_prueba.h"
#include "support/datos.h"
#include "support/rechazo.h"
#include "support/sorteo.h"

namespace cuadre_auditor_cxp {

using cuadre_libro::ConLibro;

// The reception company (ledger/cuadre_recepcion.h) with a ledger: receptions made today, the
// accounting lines of the inventory documents in the chart. The suppliers' account is 2101.
class CuadreAuditorCxp : public ConLibro<cuadre_compras::CuadreRecepcion> {
  protected:
    void SetUp() override
    {
        CuadreRecepcion::SetUp();
        if (HasFatalFailure()) return;
        prepararLibro();
        fecha_ = hoy;
        tablasContables = {"transacciones_inv_contable"};
    }
    // What the open payable rows owe the suppliers, in cents: the documents that owe less the
    // open credits (the returns' balances).
    qint64 abierto()
    {
        return prueba::MontoConsulta(
            c(), "select sum(case when t.tdo_debito_credito = 'C' then -x.cxp_balance"
                 " else x.cxp_balance end) from transacciones_cxp x"
                 " join tipos_documentos t on t.cia_codigo = x.cia_codigo"
                 " and t.tdo_codigo = x.tdo_codigo where x.cxp_estado <> 'R'");
    }
};

using prueba::AlCambio;

// The auditor's company with the payables window's types (charge CG and debit note ND on the
// expense account 5101, credit note NC on 5102) and bank B1 with account 100 in pesos (1101) and
// account 200 in dollars (1112, its premium account 1113) that pay suppliers by transfer or check
// of the register, its purchase discounts on 4103, exchange differences on 4201 and the payment
// documents of type PG; every supplier of type TS, whose account is 2101 as its own.
class CuadreAuditorCxpPagos : public CuadreAuditorCxp {
  protected:
    void SetUp() override
    {
        CuadreAuditorCxp::SetUp();
        if (HasFatalFailure()) return;
        for (const auto& [tdo, tipo, dc] : {std::tuple{"CG", "CO", "D"}, std::tuple{"ND", "ND", "D"},
                                            std::tuple{"NC", "NC", "C"}, std::tuple{"PG", "PA", "C"}})
            prueba::tipoDocumento(c(), {.tdo = tdo,
                                        .tipo = tipo,
                                        .afectaExistencia = "N",
                                        .afectaCxp = "S",
                                        .debitoCredito = dc});
        prueba::tipoDocumento(c(), {.tdo = "FG", .tipo = "CO", .afectaExistencia = "N", .afectaCxp = "S"});
        ejecutar("update tipos_documentos set tdo_ediario_banco = 'E' where tdo_codigo = 'FG'");
        ejecutar("update tipos_documentos set cat_codigo = '5101' where tdo_codigo in ('CG', 'ND')");
        ejecutar("update tipos_documentos set cat_codigo = '5102' where tdo_codigo = 'NC'");
        // A peso account has no premium: none shared with a customer type's account.
        prueba::banco(c(), {.chk = 0, .tra = 0, .catPrima = "", .mon = "RD"});
        prueba::banco(c(), {.cta = "200", .descripcionCuenta = "CUENTA EN DOLARES", .chk = 0,
                            .dpt = 0, .tra = 0, .cat = "1112", .catPrima = "1113", .mon = "US"});
        ejecutar("update bancos_cuentas set cta_chk_automaticos = 'S'");
        prueba::parametrosBanco(c(), {.catDescuento = "4103"});
        ejecutar("update parametros_bco set tdo_pago_cheques = 'PG', tdo_pago_debito = 'PG',"
                 " tdo_avance_suplidor = 'PG'");
        prueba::siFalta(c(), "tipos_suplidores", {{"cia_codigo", "01"}, {"tsu_codigo", "TS"}},
                        {{"tsu_descripcion", "SUPLIDORES"}, {"cat_codigo", "2101"}});
        ejecutar("update suplidores set tsu_codigo = 'TS'");
        tablasContables = {"transacciones_inv_contable", "transacciones_cxp_det_contable",
                           "bancos_detalle_contable"};
        // The accounts a supplier invoice's typed lines name.
        for (const char* cat : {"5101", "1401", "2106", "2101"}) cuentaAlCatalogo(cat);
    }
    QString proveedor(bool inclusivo)
    {
        const QString sup = suplidorNuevo(inclusivo);
        ejecutar("update suplidores set tsu_codigo = 'TS' where sup_codigo = :s", {{"s", sup}});
        return sup;
    }
    // A supplier invoice's amounts, in cents, drawn: a gross, its ITBIS at a drawn rate, one time
    // in three other charges and one in four 10 % of ISR withheld.
    struct ImportesFactura {
        qint64 bruto = 0, itbis = 0, otros = 0, isr = 0;
        qint64 neto() const { return bruto + itbis + otros - isr; }
    };
    static ImportesFactura importesFactura(prueba::Sorteo& s)
    {
        ImportesFactura k;
        k.bruto = prueba::EnCentavos(s.montoAmplio());
        k.itbis = prueba::DividirRedondeando(k.bruto * s.tasaItbis(), 100);
        k.otros = s.una(3) ? prueba::EnCentavos(s.monto(0.01, 500)) : 0;
        k.isr = s.una(4) ? prueba::DividirRedondeando(k.bruto * 10, 100) : 0;
        return k;
    }
    // The supplier invoice FG of those amounts as its window takes it, without instalments or
    // lines yet.
    static FacturaCxp facturaSuplidor(const QString& sup, const QDate& fecha, const QString& referencia,
                                      const ImportesFactura& k)
    {
        FacturaCxp f;
        f.tdo_codigo = "FG";
        f.fecha = fecha;
        f.sup_codigo = sup;
        f.cpa_codigo = "30";
        f.referencia = referencia;
        f.concepto = "SERVICIOS";
        f.montos = {prueba::DeCentavos(k.bruto), prueba::DeCentavos(k.itbis), 0,
                    prueba::DeCentavos(k.otros), 0, prueba::DeCentavos(k.isr)};
        return f;
    }
    // Its accounting lines as the user types them: the expense on 5101, the ITBIS on 1401, the
    // ISR withheld on 2106 and what is owed credited to the supplier's account.
    static QList<ContableFacturaCxp> contablesFactura(const ImportesFactura& k, const QString& cuenta)
    {
        QList<ContableFacturaCxp> r{{"01", "5101", {}, prueba::DeCentavos(k.bruto + k.otros), 0}};
        if (k.itbis) r << ContableFacturaCxp{"01", "1401", {}, prueba::DeCentavos(k.itbis), 0};
        if (k.isr) r << ContableFacturaCxp{"01", "2106", {}, 0, prueba::DeCentavos(k.isr)};
        r << ContableFacturaCxp{"01", cuenta, {}, 0, prueba::DeCentavos(k.neto())};
        return r;
    }
    // The month's journal with the banks' lines too.
    void generarYMayorizar()
    {
        cuentasAlCatalogo();
        CriterioGeneracionComun k;
        k.ano = QString::number(hoy.year());
        k.mes = hoy.month();
        k.modulos = {0, 1, 2, 3};
        k.localidades = {"01"};
        ResultadoGeneracionComun r;
        EXPECT_EQ(prueba::rechazo([&] { GenerarEntradasComunes(c(), k, r); }), "");
        for (const GrupoNoGenerado& x : r.noGenerados)
            EXPECT_EQ(x.motivo, MotivoNoGenerado::SinLineas) << TextoGrupoNoGenerado(x).toStdString();
        ConLibro::generarYMayorizar();
    }
    // The payment as the bank window takes it: the lines proposed when its accounting tab is
    // opened, then the discount line.
    void proponer(TransaccionBanco& t, bool registro)
    {
        t.contables = ProponerLineasContables(EntradaPropuestaDe(c(), t, registro), {}).lineas;
    }
    // What the open payable rows of the currency owe, in its cents (credits' balances less).
    qint64 abiertoEn(const QString& mon)
    {
        return prueba::MontoConsulta(
            c(), "select sum(case when t.tdo_debito_credito = 'C' then -x.cxp_balance"
                 " else x.cxp_balance end) from transacciones_cxp x"
                 " join tipos_documentos t on t.cia_codigo = x.cia_codigo"
                 " and t.tdo_codigo = x.tdo_codigo where x.cxp_estado <> 'R'"
                 " and x.mon_codigo = :m",
                 {{"m", mon}});
    }
    // Every payable row's balance and amount paid, annulled rows left out.
    QStringList saldosCxp()
    {
        return prueba::Saldos(c(), "transacciones_cxp", {"tdo_codigo", "cxp_codigo", "cxp_item"},
                              {"cxp_balance", "cxp_monto_pagado"}, "cxp_estado <> 'R'");
    }
    // Every row the payables and the banks write: a refused save writes none.
    qint64 escritas()
    {
        return filas() + prueba::MontoConsulta(
                             c(), "select (select count(*) from transacciones_cxp_detalle)"
                                  " + (select count(*) from transacciones_cxp_det_contable)"
                                  " + (select count(*) from bancos_transacciones)"
                                  " + (select count(*) from bancos_transacciones_detalle)"
                                  " + (select count(*) from bancos_detalle_contable)"
                                  " + (select count(*) from facturas_cxp)"
                                  " + (select count(*) from facturas_cxp_detalle)"
                                  " + (select count(*) from factura_cxp_detalle_contable) as n");
    }
};

}  // namespace cuadre_auditor_cxp
