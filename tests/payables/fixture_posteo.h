#pragma once

#include "fixture_cxp.h"

namespace prueba {

// The payable types of BaseCxp and "RC", a reclassification (credit), with "CG" as the
// purchases type of the payables parameters.
class BasePosteoCxp : public BaseCxp {
  protected:
    void SetUp() override
    {
        BaseCxp::SetUp();
        tipoDocumento(c(), {.tdo = "RC", .tipo = "RC", .afectaExistencia = "N", .afectaCxp = "S",
                            .debitoCredito = "C"});
        ejecutar("update tipos_documentos set tdo_ind_reclasificacion = 'S'"
                 " where tdo_codigo = 'RC'");
        siFalta(c(), "parametros_cxp", {{"cia_codigo", "01"}});
        ejecutar("update parametros_cxp set tdo_compras = 'CG' where cia_codigo = '01'");
    }
};

// A pending reclassification "RC" n of S1 in the currency and rate: it settles the debt "CO" n
// (150.00) and asks for one instalment per amount, numbered "1", "2" ..., dated 05/03/2026 and
// due a month apart, invoice "FR-<item>" and NCF "NCF-R<item>".
inline void reclasificacionCxp(db::Connection& c, qint64 n, const QList<double>& cuotas,
                               const QString& mon = "RD$", double tasa = 1)
{
    deudaCxp(c, {.cxp = n});
    notaCxp(c, {.tdo = "RC", .cxp = n, .lineas = {{.cxp = n, .monto = 150}}});
    db::Query q(c);
    q.sql("update transacciones_cxp set mon_codigo = :mon, mon_tasa = :tasa")
        .sql(" where tdo_codigo = 'RC' and cxp_codigo = :n")
        .bind("mon", mon)
        .bind("tasa", tasa)
        .bind("n", n)
        .exec();
    int item = 0;
    for (double monto : cuotas) {
        ++item;
        insertarFila(c, "transacciones_cxp_rec",
                     {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RC"},
                      {"cxp_codigo", n}, {"tcr_item", item},
                      {"tcr_factura", QString("FR-%1").arg(item)},
                      {"tcr_fecha", QDate(2026, 3, 5)}, {"tcr_numero_cuota", QString::number(item)},
                      {"tcr_fecha_vence", QDate(2026, 3, 5).addMonths(item)},
                      {"tcr_monto_cuota", monto}, {"tcr_ncf", QString("NCF-R%1").arg(item)},
                      {"tcr_estado", "P"}});
    }
}

// Accounting lines of a document, in the state.
inline void contablesCxp(db::Connection& c, const QString& tdo, qint64 n, const QString& estado)
{
    for (int item : {1, 2})
        insertarFila(c, "transacciones_cxp_det_contable",
                     {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", tdo},
                      {"cxp_codigo", n}, {"tdc_item", item}, {"cat_codigo", "E"},
                      {"tdc_debito", item == 1 ? 100.0 : 0.0},
                      {"tdc_credito", item == 1 ? 0.0 : 100.0}, {"tdc_estado", estado}});
}

}  // namespace prueba
