#pragma once

#include "fixture_cxp.h"
#include "payables/transaccionescxp.h"

namespace prueba {

// The payable types of BaseCxp with accounts and their flags for the transaction screen:
// "CG" (kind "CO", debit) and "ND" with account E, "NC" with account T, "PA" a payment from a
// cash desk; ITBIS rate 18, ITBIS-paid account I, supplier S1 with ITBIS and account S, an open
// cash desk "C1" with shift "1".
class BaseTransaccionesCxp : public BaseCxp {
  protected:
    void SetUp() override
    {
        BaseCxp::SetUp();
        gr_cia_itbis = 18;
        gs_mon_codigo = "RD$";
        for (const char* cat : {"E", "I", "S", "T", "C"})
            insertarFila(c(), "catalogo_cuentas",
                         {{"cia_codigo", "01"}, {"cat_codigo", cat},
                          {"cat_descripcion", QString(QString("CUENTA ") + cat)}, {"cat_tipo", "D"}});
        insertarFila(c(), "catalogo_cuentas",
                     {{"cia_codigo", "01"}, {"cat_codigo", "G"}, {"cat_descripcion", "GRUPO"},
                      {"cat_tipo", "G"}});
        insertarFila(c(), "centros_costos",
                     {{"cia_codigo", "01"}, {"cco_codigo", "CC1"}, {"cco_descripcion", "CENTRO"}});
        siFalta(c(), "parametros_con", {{"cia_codigo", "01"}});
        ejecutar("update parametros_con set cat_itbis_pagado = 'I' where cia_codigo = '01'");
        ejecutar("update tipos_documentos set cat_codigo = 'E' where tdo_codigo in ('CG', 'ND')");
        ejecutar("update tipos_documentos set cat_codigo = 'T' where tdo_codigo in ('NC', 'PA')");
        ejecutar("update tipos_documentos set tdo_ind_cuadre_caja = 'S' where tdo_codigo = 'PA'");
        ejecutar("update suplidores set sup_ind_itbis = 'S', cat_codigo = 'S'"
                 " where sup_codigo = 'S1'");
        siFalta(c(), "parametros_fac", {{"cia_codigo", "01"}});
        ejecutar("update parametros_fac set par_fpa_codigo = 'EFE' where cia_codigo = '01'");
        insertarFila(c(), "caja",
                     {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "C1"},
                      {"caj_descripcion", "CAJA"}, {"caj_turno", "1"}, {"caj_estado", "A"}});
    }

    // A charge of the net to S1 as the screen holds it after the net was left.
    TransaccionCxp cargo(double neto = 1180, const QString& sup = "S1")
    {
        TransaccionCxp t;
        t.tdo_codigo = "CG";
        t.fecha = QDate(2026, 3, 5);
        t.vence = t.fecha.addDays(30);
        t.sup_codigo = sup;
        t.referencia = "F-100";
        t.concepto = "SERVICIOS";
        t.mon_codigo = "RD$";
        t.mon_tasa = 1;
        t.neto = neto;
        t.aplicado = neto;
        const auto tipo = LeerTipoTransaccionCxp(c(), t.tdo_codigo);
        const auto s = LeerSuplidorTransaccionCxp(c(), sup);
        const ItbisTransaccionCxp i = CalcularItbisTransaccionCxp(*tipo, *s, neto, gr_cia_itbis);
        t.itbis = i.itbis;
        t.itbis_retenido = i.retenido ? i.itbis : 0;
        t.contables = ProponerContablesCxp(*tipo, s->cat_codigo, CuentaItbisPagado(c()), neto,
                                           t.itbis);
        return t;
    }
    // A note of type tdo applying the amounts to the documents "CO" 1, 2 ... of S1.
    TransaccionCxp nota(const QList<double>& montos, double neto, const QString& tdo = "NC")
    {
        TransaccionCxp t;
        t.tdo_codigo = tdo;
        t.fecha = QDate(2026, 3, 10);
        t.sup_codigo = "S1";
        t.mon_codigo = "RD$";
        t.mon_tasa = 1;
        t.neto = neto;
        qint64 n = 0;
        for (double m : montos) {
            const auto r = LeerDocumentoReferenciaCxp(c(), "CO", ++n, "S1");
            AplicacionTransaccionCxp a;
            a.tdo_referencia = "CO";
            a.cxp_referencia = n;
            if (r) {
                a.referencia = r->referencia;
                a.pendiente = r->balance;
                a.ncf = r->ncf;
            }
            a.monto = m;
            a.balance_actual = a.pendiente - m;
            t.lineas.append(a);
        }
        const auto tipo = LeerTipoTransaccionCxp(c(), tdo);
        t.contables = ProponerContablesCxp(*tipo, "S", CuentaItbisPagado(c()), neto, 0);
        return t;
    }
    // Saves as the screen does; the number drawn is left in t.
    ResultadoGrabarCxp grabar(TransaccionCxp& t,
                              const std::function<void(GrabadorDocumento::Paso)>& paso = {})
    {
        return GrabarTransaccionCxp(c(), t, paso);
    }
    // Debts "CO" 1 .. n of S1 of 150.00 each, with NCFs "NCF-1" ...
    void deudas(int n)
    {
        for (int i = 1; i <= n; ++i) {
            deudaCxp(c(), {.cxp = i});
            ejecutar("update transacciones_cxp set cxp_ncf = :ncf, cxp_referencia = :ref"
                     " where tdo_codigo = 'CO' and cxp_codigo = :n",
                     {{"ncf", QString("NCF-%1").arg(i)}, {"ref", QString("REF-%1").arg(i)},
                      {"n", i}});
        }
    }
};

}  // namespace prueba
