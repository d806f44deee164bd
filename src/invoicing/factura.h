#pragma once

// A sales invoice in memory, as its tables hold it: header, lines, walk-in buyer, financing plan,
// applied advances and payment forms. Members carry the column names, so saving and recalling
// map them one to one (ACampos / DeFila). The screen fills it from its fields and grid; the save
// writes it; the recall reads it back and the screen shows it.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "core/documents/documento.h"
#include "platform/db/row.h"

namespace factura {

// Invoice key, carried by every table of the family.
struct Clave {
    QString cia_codigo;
    QString loc_codigo;
    QString tdo_codigo;
    qint64 fac_codigo = 0;

    template <class S, class F>
    static void columnas(S& s, F&& f)
    {
        f("cia_codigo", s.cia_codigo);
        f("loc_codigo", s.loc_codigo);
        f("tdo_codigo", s.tdo_codigo);
        f("fac_codigo", s.fac_codigo);
    }
};

// facturas: the header, without the key and the audit columns (the save writes those).
struct Encabezado {
    QDate fac_fecha;
    QString clt_codigo;
    QString clt_nombres;
    QString clt_apodo;
    QString clt_direccion;
    QString clt_descripcion;
    QString clt_telefono;
    QString ven_codigo;
    QString cpa_codigo;
    QString fac_concepto;
    double fac_bruto = 0;
    double fac_descuento = 0;
    double fac_subtotal = 0;
    double fac_impuesto = 0;
    double fac_neto = 0;
    double fac_costo = 0;
    QString fac_estado = QStringLiteral("P");
    QString pro_codigo;
    QString sec_codigo;
    QString mon_codigo;
    double mon_tasa = 1;
    QString caj_codigo;
    QString usr_codigo;
    double ven_comision = 0;
    QString fac_tipo_precio = QStringLiteral("2");  // "1" wholesale, "2" retail
    QString fac_orden;
    QString fac_delivery;
    QString numero_solicitud_credito;
    QString tdo_codigo_referencia;
    qint64 fac_codigo_referencia = 0;
    double fac_monto_recibido = 0;
    double fac_monto_devuelto = 0;
    QString fac_ind_impresa = QStringLiteral("N");
    QString ncf_codigo;
    QString fac_ncf;
    QString mtr_codigo;  // the truck of a transport invoice

    template <class S, class F>
    static void columnas(S& s, F&& f)
    {
        f("fac_fecha", s.fac_fecha);
        f("clt_codigo", s.clt_codigo);
        f("clt_nombres", s.clt_nombres);
        f("clt_apodo", s.clt_apodo);
        f("clt_direccion", s.clt_direccion);
        f("clt_descripcion", s.clt_descripcion);
        f("clt_telefono", s.clt_telefono);
        f("ven_codigo", s.ven_codigo);
        f("cpa_codigo", s.cpa_codigo);
        f("fac_concepto", s.fac_concepto);
        f("fac_bruto", s.fac_bruto);
        f("fac_descuento", s.fac_descuento);
        f("fac_subtotal", s.fac_subtotal);
        f("fac_impuesto", s.fac_impuesto);
        f("fac_neto", s.fac_neto);
        f("fac_costo", s.fac_costo);
        f("fac_estado", s.fac_estado);
        f("pro_codigo", s.pro_codigo);
        f("sec_codigo", s.sec_codigo);
        f("mon_codigo", s.mon_codigo);
        f("mon_tasa", s.mon_tasa);
        f("caj_codigo", s.caj_codigo);
        f("usr_codigo", s.usr_codigo);
        f("ven_comision", s.ven_comision);
        f("fac_tipo_precio", s.fac_tipo_precio);
        f("fac_orden", s.fac_orden);
        f("fac_delivery", s.fac_delivery);
        f("numero_solicitud_credito", s.numero_solicitud_credito);
        f("tdo_codigo_referencia", s.tdo_codigo_referencia);
        f("fac_codigo_referencia", s.fac_codigo_referencia);
        f("fac_monto_recibido", s.fac_monto_recibido);
        f("fac_monto_devuelto", s.fac_monto_devuelto);
        f("fac_ind_impresa", s.fac_ind_impresa);
        f("ncf_codigo", s.ncf_codigo);
        f("fac_ncf", s.fac_ncf);
        f("mtr_codigo", s.mtr_codigo);
    }
};

// facturas_detalle: one line. The members after the stored columns are what line entry and the
// totals work with and are not stored.
struct Linea {
    int dfa_item = 0;
    QDate dfa_fecha;
    QString alm_codigo;
    QString tpi_codigo;
    QString art_codigo;
    QString sar_codigo;
    QString unm_codigo;
    double dfa_cantidad = 0;
    double dfa_precio = 0;              // unit price without tax
    double dfa_precio_itbis = 0;        // unit price as shown
    double dfa_precio_sin_interes = 0;  // unit price as shown
    double dfa_porciento_itbis = 0;     // the line's own ITBIS rate, where the screen keeps one
    double dfa_proporcion_inicial = 0;  // share of the initial payment in each unit
    double dfa_bruto = 0;
    double dfa_pdescuento = 0;
    double dfa_descuento = 0;
    double dfa_subtotal = 0;
    double dfa_impuesto = 0;
    double dfa_neto = 0;
    double dfa_costo_unitario = 0;  // in the invoice's currency
    double dfa_costo_total = 0;
    double ven_comision = 0;
    double dfa_clt_comision = 0;
    QString ven_codigo;  // the line's own seller; blank where the screen has none
    QString lin_codigo;
    QString sbl_codigo;
    QString dfa_comentario;
    QString art_despacho_conduce = QStringLiteral("N");
    QString dfa_debajo_precio_minimo = QStringLiteral("N");
    QString dfa_sin_existencia = QStringLiteral("N");
    QString dfa_estado = QStringLiteral("P");
    double dfa_cantidad_devuelta = 0;
    double dfa_pendientes = 0;
    double dfa_entregar = 0;
    double dfa_entregadas = 0;

    // Working values of line entry, not stored.
    QString art_descripcion;
    QString art_referencia;
    QString art_controla_existencia = QStringLiteral("N");
    double ara_existencia = 0;
    QString art_ind_impuesto = QStringLiteral("S");
    double cantidad_base = 0;       // quantity in the article's base unit
    double porciento_estandar = 0;  // standard cost ratio (percentage / 100)
    double factor_unidad = 1;       // base units in one unit of the line
    // Cost of one base unit in the invoice's currency, kept apart so that the cost per line
    // unit is always this times the factor, never a converted cost converted again.
    double costo_base = 0;

    template <class S, class F>
    static void columnas(S& s, F&& f)
    {
        f("dfa_item", s.dfa_item);
        f("dfa_fecha", s.dfa_fecha);
        f("alm_codigo", s.alm_codigo);
        f("tpi_codigo", s.tpi_codigo);
        f("art_codigo", s.art_codigo);
        f("sar_codigo", s.sar_codigo);
        f("unm_codigo", s.unm_codigo);
        f("dfa_cantidad", s.dfa_cantidad);
        f("dfa_precio", s.dfa_precio);
        f("dfa_precio_itbis", s.dfa_precio_itbis);
        f("dfa_precio_sin_interes", s.dfa_precio_sin_interes);
        f("dfa_porciento_itbis", s.dfa_porciento_itbis);
        f("dfa_proporcion_inicial", s.dfa_proporcion_inicial);
        f("dfa_bruto", s.dfa_bruto);
        f("dfa_pdescuento", s.dfa_pdescuento);
        f("dfa_descuento", s.dfa_descuento);
        f("dfa_subtotal", s.dfa_subtotal);
        f("dfa_impuesto", s.dfa_impuesto);
        f("dfa_neto", s.dfa_neto);
        f("dfa_costo_unitario", s.dfa_costo_unitario);
        f("dfa_costo_total", s.dfa_costo_total);
        f("ven_comision", s.ven_comision);
        f("dfa_clt_comision", s.dfa_clt_comision);
        f("ven_codigo", s.ven_codigo);
        f("lin_codigo", s.lin_codigo);
        f("sbl_codigo", s.sbl_codigo);
        f("dfa_comentario", s.dfa_comentario);
        f("art_despacho_conduce", s.art_despacho_conduce);
        f("dfa_debajo_precio_minimo", s.dfa_debajo_precio_minimo);
        f("dfa_sin_existencia", s.dfa_sin_existencia);
        f("dfa_estado", s.dfa_estado);
        f("dfa_cantidad_devuelta", s.dfa_cantidad_devuelta);
        f("dfa_pendientes", s.dfa_pendientes);
        f("dfa_entregar", s.dfa_entregar);
        f("dfa_entregadas", s.dfa_entregadas);
    }
};

// facturas_clientes_contado: the buyer of a cash invoice.
struct ClienteContado {
    QString clt_codigo;
    QString clt_nombres;
    QString clt_apodo;
    QString clt_direccion;
    QString clt_descripcion;
    QString clt_telefono;
    QString clt_cedula;

    template <class S, class F>
    static void columnas(S& s, F&& f)
    {
        f("clt_codigo", s.clt_codigo);
        f("clt_nombres", s.clt_nombres);
        f("clt_apodo", s.clt_apodo);
        f("clt_direccion", s.clt_direccion);
        f("clt_descripcion", s.clt_descripcion);
        f("clt_telefono", s.clt_telefono);
        f("clt_cedula", s.clt_cedula);
    }
};

// facturas_desglose: the financing plan. Dates left invalid are stored as null.
struct PlanFinanciamiento {
    QString cxc_tdo_codigo;
    qint64 cxc_codigo = 0;
    QDate fac_fecha;
    QDate fac_fecha_vence;
    int fac_dia_pago = 0;
    double fac_neto = 0;
    double fac_inicial = 0;
    QString fpa_codigo;
    double fac_anticipo = 0;
    double fac_inicial_no_pagado = 0;
    QDate fac_vence_inicial_npag;
    double fac_completivo_inicial = 0;
    QDate fac_vence_completivo;
    double fac_restante = 0;
    int fac_cuotas = 0;
    double fac_monto_cuotas = 0;
    QDate fac_vence_pcuota;
    double fac_porciento_financiamiento = 0;
    QString des_estado = QStringLiteral("A");
    // Months before the first instalment that still count as instalments of the amount, and
    // the split of one instalment into capital and interest, where the screen discloses it.
    int fac_gracia = 0;
    double fac_monto_capital = 0;
    double fac_monto_interes = 0;

    template <class S, class F>
    static void columnas(S& s, F&& f)
    {
        f("cxc_tdo_codigo", s.cxc_tdo_codigo);
        f("cxc_codigo", s.cxc_codigo);
        f("fac_fecha", s.fac_fecha);
        f("fac_fecha_vence", s.fac_fecha_vence);
        f("fac_dia_pago", s.fac_dia_pago);
        f("fac_neto", s.fac_neto);
        f("fac_inicial", s.fac_inicial);
        f("fpa_codigo", s.fpa_codigo);
        f("fac_anticipo", s.fac_anticipo);
        f("fac_inicial_no_pagado", s.fac_inicial_no_pagado);
        f("fac_vence_inicial_npag", s.fac_vence_inicial_npag);
        f("fac_completivo_inicial", s.fac_completivo_inicial);
        f("fac_vence_completivo", s.fac_vence_completivo);
        f("fac_restante", s.fac_restante);
        f("fac_cuotas", s.fac_cuotas);
        f("fac_monto_cuotas", s.fac_monto_cuotas);
        f("fac_vence_pcuota", s.fac_vence_pcuota);
        f("fac_porciento_financiamiento", s.fac_porciento_financiamiento);
        f("des_estado", s.des_estado);
        f("fac_gracia", s.fac_gracia);
        f("fac_monto_capital", s.fac_monto_capital);
        f("fac_monto_interes", s.fac_monto_interes);
    }
};

// anticipo_aplicado: one advance (a receivable document of loc_codigo) paying this invoice.
struct AnticipoAplicado {
    QString loc_codigo;
    QString tdo_codigo;
    qint64 cxc_codigo = 0;
    double ana_monto = 0;
    double cxc_pendiente = 0;  // open balance of the advance when it was applied
    QString ana_estado = QStringLiteral("P");

    template <class S, class F>
    static void columnas(S& s, F&& f)
    {
        f("loc_codigo", s.loc_codigo);
        f("tdo_codigo", s.tdo_codigo);
        f("cxc_codigo", s.cxc_codigo);
        f("ana_monto", s.ana_monto);
        f("cxc_pendiente", s.cxc_pendiente);
        f("ana_estado", s.ana_estado);
    }
};

// facturas_formas_pago: one payment, item = its row in the breakdown counted from 1.
struct FormaPago {
    int fpa_item = 0;
    QString fpa_codigo;
    double fpa_monto = 0;
    double fpa_porciento_cargo = 0;
    double fpa_monto_cargo = 0;
    double fpa_porciento_itbis = 0;
    double fpa_monto_itbis = 0;
    QString mon_codigo;
    double mon_tasa = 1;
    QString fpa_numero_tarjeta;
    QString fpa_numero_aprobacion;
    QString fpa_estado = QStringLiteral("P");
    QString usr_codigo;
    QString caj_codigo;

    template <class S, class F>
    static void columnas(S& s, F&& f)
    {
        f("fpa_item", s.fpa_item);
        f("fpa_codigo", s.fpa_codigo);
        f("fpa_monto", s.fpa_monto);
        f("fpa_porciento_cargo", s.fpa_porciento_cargo);
        f("fpa_monto_cargo", s.fpa_monto_cargo);
        f("fpa_porciento_itbis", s.fpa_porciento_itbis);
        f("fpa_monto_itbis", s.fpa_monto_itbis);
        f("mon_codigo", s.mon_codigo);
        f("mon_tasa", s.mon_tasa);
        f("fpa_numero_tarjeta", s.fpa_numero_tarjeta);
        f("fpa_numero_aprobacion", s.fpa_numero_aprobacion);
        f("fpa_estado", s.fpa_estado);
        f("usr_codigo", s.usr_codigo);
        f("caj_codigo", s.caj_codigo);
    }
};

// The whole invoice in hand.
struct Factura {
    Clave clave;
    Encabezado encabezado;
    QList<Linea> lineas;
    std::optional<ClienteContado> clienteContado;
    std::optional<PlanFinanciamiento> plan;
    QList<AnticipoAplicado> anticipos;
    QList<FormaPago> formasPago;

    double totalAnticipos() const;
};

// ---- Mapping to and from rows ----

QVariant AVariante(const QString& v);
QVariant AVariante(double v);
QVariant AVariante(int v);
QVariant AVariante(qint64 v);
QVariant AVariante(const QDate& v);  // invalid: null
void DeVariante(const db::Row& r, const char* col, QString& v);
void DeVariante(const db::Row& r, const char* col, double& v);
void DeVariante(const db::Row& r, const char* col, int& v);
void DeVariante(const db::Row& r, const char* col, qint64& v);
void DeVariante(const db::Row& r, const char* col, QDate& v);

// The stored columns of a record, in declaration order.
template <class T>
CamposFila ACampos(const T& t)
{
    // Every record names the same columns: their names are made once and shared by each row
    // (an invoice's lines are thousands of columns a second at the till).
    static const QStringList nombres = [] {
        QStringList n;
        T x{};
        T::columnas(x, [&n](const char* col, const auto&) { n << QString::fromLatin1(col); });
        return n;
    }();
    CamposFila c;
    c.reserve(nombres.size());
    qsizetype i = 0;
    T::columnas(t, [&](const char*, const auto& v) { c.append({nombres.at(i++), AVariante(v)}); });
    return c;
}

// A record read back from a row; columns the row lacks keep their defaults.
template <class T>
T DeFila(const db::Row& r)
{
    T t;
    T::columnas(t, [&](const char* col, auto& v) {
        if (r.has(QString::fromLatin1(col))) DeVariante(r, col, v);
    });
    return t;
}

}  // namespace factura
