#include <gtest/gtest.h>

#include <QFileInfo>
#include <functional>

#include "core/errores.h"
#include "core/globals.h"
#include "invoicing/impresionfactura.h"
#include "invoicing_variants/prefacturas_autorizacion.h"
#include "invoicing_variants/prefacturas_impresion.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

struct LineaPrf {
    QString art;
    double cantidad = 1;
    QString unm = "UND";
    double precio = 100;
    double costo = 60;
};

// A pro-forma of type PF (an exit that moves stock), numbered 15, with a customer, a seller, a
// quotation reference, financing and the given lines (items from 1, in the order given).
class Prefacturas : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo = "ANA";
        prueba::tipoDocumento(c(), {.tdo = "PF", .tipo = "PF", .entradaSalida = "S"});
        ejecutar("update tipos_documentos set tdo_descripcion = 'PREFACTURA',"
                 " tdo_msg_pie_pagina = 'VALIDA POR 15 DIAS', tdo_autorizar_imprimir = 'S',"
                 " tdo_ind_cuadre_caja = 'S', tdo_vista_previa = 'N' where tdo_codigo = 'PF'");
        ejecutar("update companias set cia_descripcion = 'FERRETERIA MODELO',"
                 " cia_slogan = 'SIEMPRE A TIEMPO' where cia_codigo = '01'");
        ejecutar("update localidades set loc_descripcion = 'PRINCIPAL',"
                 " loc_telefono = '809-555-0000' where cia_codigo = '01' and loc_codigo = '01'");
        prueba::insertarFila(c(), "vendedores", {{"cia_codigo", "01"}, {"ven_codigo", "VE"},
                                                 {"ven_nombre", "VENDEDOR UNO"}, {"ven_estado", "A"}});
        prueba::cliente(c(), "C1", "JUAN");
        prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO DE ACERO", .existencias = {{"01", 10}},
                               .costo = 60});
        prueba::articulo(c(), {.art = "A2", .descripcion = "MARTILLO", .existencias = {{"01", 30}},
                               .costo = 60, .conversiones = {{"CAJ", 12}}});
    }

    void prefactura(const QList<LineaPrf>& lineas, qint64 prf = 15)
    {
        double neto = 0;
        for (const LineaPrf& l : lineas) neto += l.cantidad * l.precio;
        prueba::insertarFila(
            c(), "prefacturas",
            {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "PF"}, {"prf_codigo", prf},
             {"prf_fecha", QDate(2026, 3, 7)}, {"clt_codigo", "C1"},
             {"nombre_cliente", "JUAN PEREZ"}, {"direccion_cliente", "CALLE PRIMERA 12"},
             {"telefono_cliente", "809-555-0101"}, {"ven_codigo", "VE"}, {"cpa_codigo", "CO"},
             {"alm_codigo", "01"}, {"prf_concepto", "ENTREGA EN OBRA"},
             {"tdo_codigo_referencia", "CO"}, {"prf_codigo_referencia", 4},
             {"prf_bruto", neto}, {"prf_descuento", 0.0}, {"prf_subtotal", neto},
             {"prf_impuesto", 0.0}, {"prf_neto", neto}, {"prf_costo", 180.0},
             {"mon_codigo", "RD"}, {"mon_tasa", 1.0}, {"prf_estado", "P"},
             {"prf_indicador_autorizada", "N"}, {"prf_inicial", 2000.0},
             {"prf_cantidad_cuotas", 3}, {"prf_monto_cuota", 1500.0}});
        int item = 0;
        for (const LineaPrf& l : lineas)
            prueba::insertarFila(
                c(), "prefacturas_detalle",
                {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "PF"},
                 {"prf_codigo", prf}, {"dpf_item", ++item}, {"alm_codigo", "01"},
                 {"tpi_codigo", "01"}, {"art_codigo", l.art},
                 {"art_descripcion", QString("DESC " + l.art)}, {"art_referencia", QString("REF-" + l.art)},
                 {"unm_codigo", l.unm}, {"dpf_cantidad", l.cantidad}, {"dpf_precio", l.precio},
                 {"dpf_precio_itbis", l.precio}, {"dpf_bruto", l.cantidad * l.precio},
                 {"dpf_neto", l.cantidad * l.precio}, {"dpf_costo_unitario", l.costo},
                 {"dpf_costo_total", l.cantidad * l.costo}, {"dpf_estado", "P"}});
    }

    double existencia(const QString& art)
    {
        db::Query q(c(), "select ara_existencia from articulos_almacen where cia_codigo = '01'"
                         " and alm_codigo = '01' and art_codigo = :art");
        q.bind("art", art).open();
        return q.isEmpty() ? -999 : q.dbl("ara_existencia");
    }

    db::Row cabecera(qint64 prf = 15)
    {
        db::Query q(c(), "select * from prefacturas where tdo_codigo = 'PF' and prf_codigo = :p");
        q.bind("p", prf).open();
        return q.row();
    }

    static ClaveDocumento clave(qint64 prf = 15) { return {"01", "01", "PF", prf}; }

    static QStringList textos(report::Report& r)
    {
        const report::Document d = r.generate(report::Device::Pdf);
        QStringList t;
        for (int p = 0; p < d.pageCount(); ++p)
            for (const QString& x : d.texts(p)) t << x.trimmed();
        return t;
    }
};

// ---- Layouts ----

TEST_P(Prefacturas, CadaFormatoMuestraSusBloques)
{
    prefactura({{.art = "A1", .cantidad = 2, .precio = 1180}, {.art = "A2", .cantidad = 1, .precio = 236}});
    const QList<db::Row> filas = LeerPrefacturaReporte(c(), clave());
    ASSERT_EQ(filas.size(), 2);

    struct Caso {
        QString nombre;
        std::function<std::unique_ptr<report::Report>()> crear;
        QStringList estan;
        QStringList faltan;
    };
    const QList<Caso> casos = {
        {"repPrefacturas", [&] { return CrearReportePrefactura(filas, true); },
         {"FERRETERIA MODELO", "PRINCIPAL", "Teléfono: 809-555-0000", "SIEMPRE A TIEMPO",
          "PREFACTURA", "Número: 15", "Fecha: 07/03/2026", "Vendedor: VE  VENDEDOR UNO",
          "Nombre: JUAN PEREZ", "Direccion: CALLE PRIMERA 12", "Telefono: 809-555-0101",
          "Observacion: ENTREGA EN OBRA", "Referencia: CO 4", "Producto", "Descripción",
          "Referencia", "Cantidad", "Precio", "Importe", "A1", "DESC A1", "REF-A1", "2.00",
          "1,180.00", "2,360.00", "Total", "2,596.00", "VALIDA POR 15 DIAS",
          "INICIAL DE RD$ 2,000.00", "3 CUOTAS DE RD$ 1,500.00", "Realizado Por",
          "Firma del Cliente"},
         {}},
        {"repPrefacturas", [&] { return CrearReportePrefactura(filas, false); },
         {"Cantidad", "DESC A1", "2.00", "1.00", "INICIAL DE RD$ 2,000.00"},
         {"Precio", "Importe", "Total", "1,180.00", "2,360.00", "2,596.00"}},
        {"repKesta", [&] { return CrearReporteKesta(filas); },
         {"07/03/2026", "15", "PREFACTURA", "VENDEDOR UNO", "C1", "JUAN PEREZ",
          "CALLE PRIMERA 12", "DESC A1", "DESC A2", "1,180.00", "2,360.00", "DESCUENTO:",
          "SUBTOTAL:", "2,596.00", "0.00"},
         {"Total", "Firma del Cliente"}},
    };
    int n = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre.toStdString() + " " + std::to_string(n));
        auto r = k.crear();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->name(), k.nombre);
        EXPECT_DOUBLE_EQ(r->page().width(), 215.9);
        const QStringList t = textos(*r);
        for (const QString& b : k.estan) EXPECT_TRUE(t.contains(b)) << b.toStdString();
        for (const QString& b : k.faltan) EXPECT_FALSE(t.contains(b)) << b.toStdString();
        const QString pdf = ruta() + k.nombre + QString::number(n++) + ".pdf";
        r->exportPdf(pdf);
        EXPECT_GT(QFileInfo(pdf).size(), 0);
    }
}

TEST_P(Prefacturas, SinCuotasNoHayFinanciamiento)
{
    prefactura({{.art = "A1"}});
    ejecutar("update prefacturas set prf_monto_cuota = 0");
    const QStringList t = textos(*CrearReportePrefactura(LeerPrefacturaReporte(c(), clave()), true));
    EXPECT_FALSE(t.contains("INICIAL DE RD$ 2,000.00"));
    EXPECT_FALSE(t.filter("CUOTAS DE RD$").size() > 0);
}

TEST_P(Prefacturas, ConLineaIncompletaNoSeEncuentra)
{
    prefactura({{.art = "A1"}, {.art = "A2"}});
    EXPECT_EQ(LeerPrefacturaReporte(c(), clave()).size(), 2);
    // A line whose article is gone would print, and take from stock, a pro-forma short of it.
    ejecutar("update prefacturas_detalle set art_codigo = 'ZZ' where dpf_item = 2");
    EXPECT_TRUE(LeerPrefacturaReporte(c(), clave()).isEmpty());
    EXPECT_FALSE(ReportePrefactura(c(), clave(), "", true));
    EXPECT_THROW(AfectarInventarioPrefactura(c(), clave(), "01"), Rechazo);
}

QUIMBO_EN_MOTORES(Prefacturas);

}  // namespace
