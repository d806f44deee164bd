#include <gtest/gtest.h>

#include <QSet>

#include "core/context/globals.h"
#include "factura_prueba.h"
#include "invoicing/contablefactura.h"
#include "invoicing/grabarfactura.h"
#include "platform/db/query.h"
#include "platform/db/row.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/golden.h"

namespace {

class GrabacionFilas : public prueba::FacturaBase {
  protected:
    // Every row of the tables an invoice save writes, one line each, in key order. The columns
    // that hold the moment of the save are left out; amounts to six decimals, text trimmed.
    QStringList foto()
    {
        static const QSet<QString> momento{"fecha_add", "hora_add", "fecha_mod", "hora_mod",
                                           "trs_hora",  "fecha",    "hora"};
        const struct {
            const char* tabla;
            const char* orden;
        } tablas[] = {
            {"facturas", "tdo_codigo, fac_codigo"},
            {"facturas_detalle", "tdo_codigo, fac_codigo, dfa_item"},
            {"facturas_clientes_contado", "tdo_codigo, fac_codigo"},
            {"facturas_seriales", "tdo_codigo, fac_codigo, art_codigo, sar_codigo"},
            {"facturas_desglose", "tdo_codigo, fac_codigo"},
            {"facturas_formas_pago", "tdo_codigo, fac_codigo, fpa_item"},
            {"anticipo_aplicado", "tdo_codigo_referencia, cxc_codigo_referencia, tdo_codigo"},
            {"cuadre_caja_detalle", "tdo_codigo, trs_numero, ccd_item"},
            {"facturas_detalle_contable", "tdo_codigo, fac_codigo, tdc_item"},
            {"secuencia_documentos_loc", "tdo_codigo"},
            {"clases_documentos_localidad", "ncf_codigo"},
            {"proceso_ejecutado", "tdo_codigo, numero, proceso"},
        };
        QStringList r;
        for (const auto& t : tablas) {
            r << QString("# ") + t.tabla;
            db::Query q(c(), QString("select * from ") + t.tabla + " order by " + t.orden);
            q.open();
            for (const db::Row& f : q.rows()) {
                QStringList v;
                for (const QString& col : f.columnNames()) {
                    const QString nombre = col.toLower();
                    if (momento.contains(nombre)) continue;
                    const QVariant x = f.value(col);
                    QString texto;
                    if (x.isNull()) {
                        texto = "-";
                    } else if (x.typeId() == QMetaType::Int || x.typeId() == QMetaType::LongLong ||
                               x.typeId() == QMetaType::Double ||
                               x.typeId() == QMetaType::UInt ||
                               x.typeId() == QMetaType::ULongLong) {
                        texto = QString::number(x.toDouble(), 'f', 6);
                    } else if (x.typeId() == QMetaType::QDate ||
                               x.typeId() == QMetaType::QDateTime) {
                        texto = db::variantToDateTime(x).date().toString(Qt::ISODate);
                    } else {
                        texto = x.toString().trimmed();
                        // A date stored as text reads as the date alone.
                        if (texto.size() >= 10 && texto.at(4) == '-' && texto.at(7) == '-' &&
                            (texto.size() == 10 || texto.at(10) == ' ' || texto.at(10) == 'T'))
                            texto = texto.left(10);
                    }
                    v << nombre + "=" + texto;
                }
                r << v.join(' ');
            }
        }
        return r;
    }

    void grabar(factura::Factura& f, GrabacionFactura& g)
    {
        ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();
    }
};
QUIMBO_EN_MOTORES(GrabacionFilas);

// A seeded set of invoices of every kind the save tells apart (cash, payment breakdown with an
// advance and a card, plain credit with a tax-credit NCF, a financing plan with its initial
// payment, point of sale with a serial, by income account, a re-save of fewer lines) writes
// exactly the rows kept in oro/grabacion_filas.txt.
TEST_P(GrabacionFilas, ASeededSetOfInvoicesWritesTheKnownRows)
{
    (*mensajes)->setFallback(true);
    prueba::lineaSubLinea(c(), {});
    ejecutar("update sublineas set cat_ingreso = '4105', cat_costo = '5105'");
    ejecutar("update tipos_clientes set cat_codigo_prima = '1104'");
    ejecutar("update formas_pago set cat_codigo = '1101' where fpa_codigo = 'EF'");

    // Cash, with a line discount that does not divide evenly.
    factura::Factura contado = facturaContado();
    contado.lineas[0].dfa_pdescuento = 5;
    contado.lineas[0].dfa_precio = contado.lineas[0].dfa_precio_itbis = 10.10;
    contado.lineas[0].dfa_cantidad = 3;
    {
        GrabacionFactura g;
        grabar(contado, g);
    }

    // Payment breakdown: cash and a card of 58.25 (surcharge and tax), an advance of 333.33
    // taken off the cash.
    factura::Factura desglose = facturaContado();
    desglose.clave.tdo_codigo = "FD";
    desglose.encabezado.fac_neto = 1000;
    desglose.encabezado.fac_subtotal = 948;
    desglose.encabezado.fac_bruto = 968;
    desglose.encabezado.fac_monto_recibido = 1000;
    desglose.encabezado.fac_monto_devuelto = 58.25;
    desglose.anticipos = {factura::AnticipoAplicado{"01", "RC", 7, 333.33, 1000}};
    desglose.formasPago = {factura::FormaPago{1, "EF", 941.75}, factura::FormaPago{2, "EF", 0},
                           factura::FormaPago{3, "TJ", 58.25}};
    for (factura::FormaPago& p : desglose.formasPago) {
        p.fpa_porciento_cargo = p.fpa_codigo == "TJ" ? 5 : 0;
        p.fpa_porciento_itbis = p.fpa_codigo == "TJ" ? 18 : 0;
    }
    {
        GrabacionFactura g;
        grabar(desglose, g);
    }

    // A breakdown by income account, one debit per payment form.
    factura::Factura porIngreso = facturaContado();
    porIngreso.clave.tdo_codigo = "FD";
    porIngreso.encabezado.fac_monto_recibido = 472;
    porIngreso.formasPago = {factura::FormaPago{1, "EF", 413.75},
                             factura::FormaPago{2, "TJ", 58.25}};
    for (factura::FormaPago& p : porIngreso.formasPago) {
        p.fpa_porciento_cargo = p.fpa_codigo == "TJ" ? 5 : 0;
        p.fpa_porciento_itbis = p.fpa_codigo == "TJ" ? 18 : 0;
    }
    {
        GrabacionFactura g;
        g.contablePorIngreso = OpcionesContablePorIngreso{.porFormaPago = true};
        grabar(porIngreso, g);
    }

    // Plain credit with a tax-credit NCF.
    factura::Factura credito = facturaContado();
    credito.clave.tdo_codigo = "FR";
    credito.encabezado.ncf_codigo = prueba::kTipoCredito;
    {
        GrabacionFactura g;
        g.clt_rnc = "101000001";
        grabar(credito, g);
    }

    // A financing plan of 1,000.00 in 3 with its initial payment.
    factura::Factura plan = facturaContado();
    plan.clave.tdo_codigo = "FP";
    e.gr_fac_inicial = 72;
    e.gs_fpa_codigo_inicial = "EF";
    e.gr_fac_restante = 400;
    e.gi_fac_cuotas = 3;
    e.gi_fac_dia_pago = 15;
    e.gs_fac_vence_pcuota = "02/04/2026";
    {
        GrabacionFactura g;
        grabar(plan, g);
    }
    e = estado();

    // Point of sale: lines pending delivery, one of them with a serial, accounts by income.
    factura::Factura pvta = facturaContado();
    pvta.lineas[1].sar_codigo = "SER-001";
    {
        GrabacionFactura g;
        g.puntoVenta = true;
        grabar(pvta, g);
    }

    // The cash invoice saved again with one line less.
    contado.lineas.removeLast();
    contado.encabezado.fac_concepto = "CAMBIADA";
    {
        GrabacionFactura g;
        grabar(contado, g);
    }

    const QStringList filas = foto();
    const QStringList esperadas =
        prueba::golden(QStringLiteral(QUIMBO_FACTURAS_ORO), "grabacion_filas.txt", filas);
    EXPECT_EQ(filas.join('\n').toStdString(), esperadas.join('\n').toStdString());
}

}  // namespace
