#pragma once

// Pro-formas for the generation, annulment and search tests, on top of the invoice company of
// the invoicing tests: pro-forma types PF and P2 (kind "PF"), and one line of article A1 each.

#include <QDateTime>

#include "invoicing/factura_prueba.h"

namespace prueba {

struct Prefactura {
    qint64 num = 1;
    QString tdo = "PF";
    QString loc = "01";
    QString estado = "P";
    QString clt = "C1";
    QString nombre = "JUAN PEREZ";
    QDate fecha = QDate(2026, 3, 10);
    double cantidad = 1;
};

class PrefacturasBase : public FacturaBase {
  protected:
    void SetUp() override
    {
        FacturaBase::SetUp();
        if (HasFatalFailure()) return;
        // PF moves no stock itself: its invoice takes the goods out when posted.
        tipoDocumento(c(), {.tdo = "PF", .tipo = "PF", .entradaSalida = "S", .afectaExistencia = "N"});
        tipoDocumento(c(), {.tdo = "P2", .tipo = "PF", .entradaSalida = "S"});
        ejecutar("insert into localidades (cia_codigo, loc_codigo, loc_descripcion) select '01', '02', "
                 "'OTRA' where not exists (select 1 from localidades where cia_codigo = '01' and "
                 "loc_codigo = '02')");
        // The cash condition the pro-formas carry.
        ejecutar("insert into condiciones_pago (cia_codigo, cpa_codigo, cpa_descripcion, cpa_dias) "
                 "select '01', 'CO', 'CONTADO', 0 where not exists (select 1 from condiciones_pago "
                 "where cia_codigo = '01' and cpa_codigo = 'CO')");
    }

    void prefactura(const Prefactura& p)
    {
        insertarFila(c(), "prefacturas",
                     {{"cia_codigo", "01"}, {"loc_codigo", p.loc}, {"tdo_codigo", p.tdo},
                      {"prf_codigo", p.num}, {"prf_fecha", QDateTime(p.fecha, QTime(15, 30))},
                      {"clt_codigo", p.clt}, {"ven_codigo", "VE"}, {"cpa_codigo", "CO"},
                      {"nombre_cliente", p.nombre}, {"prf_concepto", QString("PEDIDO %1").arg(p.num)},
                      {"prf_bruto", 100.0 * p.cantidad}, {"prf_impuesto", 18.0 * p.cantidad},
                      {"prf_neto", 118.0 * p.cantidad}, {"prf_estado", p.estado},
                      {"prf_indicador_facturada", QString(p.estado == "A" ? "S" : "N")}});
        insertarFila(c(), "prefacturas_detalle",
                     {{"cia_codigo", "01"}, {"loc_codigo", p.loc}, {"tdo_codigo", p.tdo},
                      {"prf_codigo", p.num}, {"dpf_item", 1}, {"alm_codigo", "01"},
                      {"tpi_codigo", "01"}, {"art_codigo", "A1"}, {"unm_codigo", "UND"},
                      {"dpf_cantidad", p.cantidad}, {"dpf_precio", 100.0},
                      {"dpf_precio_itbis", 118.0}, {"dpf_impuesto", 18.0 * p.cantidad},
                      {"dpf_neto", 118.0 * p.cantidad}, {"lin_codigo", "L1"}, {"sbl_codigo", "S1"},
                      {"dpf_estado", p.estado}});
    }

    // An invoice of the location that names the pro-forma as its reference.
    void facturaDe(qint64 fac, const QString& tdoRef, qint64 prfRef, const QString& loc = "01")
    {
        insertarFila(c(), "facturas",
                     {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", "FC"},
                      {"fac_codigo", fac}, {"clt_codigo", "C1"}, {"fac_estado", "P"},
                      {"tdo_codigo_referencia", tdoRef}, {"fac_codigo_referencia", prfRef}});
    }

    // "type number:state" of each pro-forma (or of each line), by type and number.
    QStringList estados(const QString& tabla = "prefacturas", const QString& col = "prf_estado")
    {
        db::Query q(c(), "select * from " + tabla + " order by tdo_codigo, prf_codigo");
        q.open();
        QStringList out;
        for (const db::Row& r : q.rows())
            out << r.str("tdo_codigo").trimmed() + " " + r.str("prf_codigo") + ":" + r.str(col).trimmed();
        return out;
    }
};

}  // namespace prueba
