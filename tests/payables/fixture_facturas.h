#pragma once

#include "fixture_cxp.h"
#include "payables/facturascxp.h"

namespace prueba {

// Supplier invoices: locations "01" and "02", the invoice types "FG" (kind "CO", payables, with
// balanced accounting lines required: "E"), "FS" (kind "CO", payables, lines not required) and
// "FN" (kind "CO", not affecting payables: refused for supplier invoices), the payment
// condition "30", detail accounts E and S, cost centre CC1, and the article A1 held in
// warehouses "01" and "02" at a cost of 10.00.
class BaseFacturasCxp : public BaseCxp {
  protected:
    void SetUp() override
    {
        BaseCxp::SetUp();
        gs_tpi_codigo = "01";
        gs_mon_codigo = "RD$";
        siFalta(c(), "localidades", {{"cia_codigo", "01"}, {"loc_codigo", "02"}},
                {{"loc_descripcion", "LOCALIDAD 02"}, {"loc_estado", "A"}});
        for (const char* t : {"FG", "FS", "FN"})
            tipoDocumento(c(), {.tdo = t, .tipo = "CO", .afectaExistencia = "N",
                                .afectaCxp = QString(t) == "FN" ? "N" : "S"});
        ejecutar("update tipos_documentos set tdo_ediario_banco = 'E' where tdo_codigo = 'FG'");
        insertarFila(c(), "condiciones_pago",
                     {{"cia_codigo", "01"}, {"cpa_codigo", "30"}, {"cpa_descripcion", "30 DIAS"},
                      {"cpa_dias", 30}});
        for (const char* cat : {"E", "S"})
            insertarFila(c(), "catalogo_cuentas",
                         {{"cia_codigo", "01"}, {"cat_codigo", cat},
                          {"cat_descripcion", QString(QString("CUENTA ") + cat)}, {"cat_tipo", "D"}});
        insertarFila(c(), "centros_costos",
                     {{"cia_codigo", "01"}, {"cco_codigo", "CC1"}, {"cco_descripcion", "CENTRO"}});
        articulo(c(), {.art = "A1", .existencias = {{"01", 5}, {"02", 3}}, .costo = 10});
    }

    // A pending invoice of 1,000.00 gross and 180.00 ITBIS in two instalments of 590.00, owed
    // by locations "01" and "02", with balanced accounting lines in both and the article lines
    // given (quantity, unit cost) of A1; saved as the screen saves it.
    FacturaCxp factura(const QString& tdo = "FG",
                       const QList<QPair<double, double>>& articulos = {{10, 50}})
    {
        FacturaCxp f;
        f.tdo_codigo = tdo;
        f.fecha = QDate(2026, 3, 1);
        f.sup_codigo = "S1";
        f.cpa_codigo = "30";
        // Each invoice of the supplier its own number: a repeated one is refused.
        f.referencia = "fa-" + QString::number(77 + facturasHechas_++);
        f.concepto = "SERVICIOS";
        f.montos.bruto = 1000;
        f.montos.itbis = 180;
        f.cantidadCuotas = 2;
        f.montoCuotas = 590;
        f.cuotas = GenerarCuotasFacturaCxp(f.montos.neto(), 2, f.fecha);
        f.cuotas[0].loc_destino = "01";
        f.cuotas[1].loc_destino = "02";
        f.contables = {{"01", "E", "CC1", 590, 0}, {"01", "S", {}, 0, 590},
                       {"02", "E", {}, 590, 0}, {"02", "S", {}, 0, 590}};
        for (const auto& [cantidad, costo] : articulos) f.articulos.append({"A1", cantidad, costo});
        return f;
    }
    // The invoice saved; its number.
    qint64 grabada(FacturaCxp f)
    {
        const ResultadoGrabarFcp r = GrabarFacturaCxp(c(), f);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return f.numero;
    }
    double costo(const QString& alm, const QString& columna = "ara_costo_promedio")
    {
        db::Query q(c());
        q.sql("select " + columna + " as v from articulos_almacen")
            .sql(" where art_codigo = 'A1' and alm_codigo = :alm")
            .bind("alm", alm)
            .open();
        return q.dbl("v");
    }

  private:
    int facturasHechas_ = 0;
};

}  // namespace prueba
