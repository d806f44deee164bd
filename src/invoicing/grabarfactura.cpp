#include "invoicing/grabarfactura.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "core/cuadrecontable.h"
#include "core/cuotasplan.h"
#include "core/filaclave.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "core/textos.h"
#include "fiscal/ncf.h"
#include "invoicing/anticipos.h"
#include "invoicing/contablefactura.h"
#include "invoicing/desglosepagos.h"
#include "invoicing/limitecredito.h"
#include "invoicing/referencias_reglas.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"

using factura::Factura;

namespace {

const TablasDocumento kTablasFactura{"facturas", "fac_codigo",           "facturas_detalle",
                                     "dfa_item", kTablaContableFacturas, "tdc_item"};

const QString kFaltaFormaPagoDefecto =
    QStringLiteral("Debe definir una forma de pago por defecto en los parametros.!");
const QString kFaltaNCF = QStringLiteral(
    "Error!!! Debe especificar el comprobantes fiscal para este tipo de documento.!");
const QString kDesgloseCancelado = QStringLiteral("Proceso cancelado en el desglose de pago.");

bool blanco(const QString& s)
{
    return s.trimmed().isEmpty();
}

bool si(const QString& s)
{
    return s.trimmed().toUpper() == "S";
}

// What the save reads of the invoice's document type and of the invoicing parameters.
struct Tipo {
    bool existe = false;
    bool credito = false;       // tdo_afecta_cxc
    bool plan = false;          // tdo_afecta_pagares: the type takes a financing plan
    bool desglose = false;      // tdo_presentar_desglose: payments come from the breakdown
    bool cuadreCaja = false;    // tdo_ind_cuadre_caja
    bool ncf = false;           // tdo_ind_ncf
    bool contable = false;      // tdo_ediario_banco = "E"
    QString clienteDefecto;     // par_clt_codigo
    QString formaPagoDefecto;   // par_fpa_codigo
    QString tipoIniciales;      // par_tdo_iniciales
    bool facturarPvta = false;  // par_facturar_pvta
    bool ncfCredito = false;    // the invoice's NCF type grants tax credit (read by the checks)
    double limiteCredito = 0;   // the customer's clt_limite_credito (read by the checks)
};

// What the checks read, in one statement: the type and the invoicing parameters, the customer
// (its credit limit) and the invoice's NCF type (its tax credit); a column of a missing row reads
// null ("tipo", "cliente" and "comprobante" tell whether theirs was found).
struct LecturaVerificacion {
    Tipo tipo;
    bool cliente = false;
    double limiteCredito = 0;
    bool comprobante = false;
    bool creditoFiscal = false;
};

LecturaVerificacion leerVerificacion(db::Connection& c, const QString& tdo_codigo,
                                     const QString& clt_codigo, const QString& ncf_codigo)
{
    LecturaVerificacion r;
    db::Query q(c);
    q.sql("select tdo.tdo_codigo as tipo, tdo.tdo_afecta_cxc, tdo.tdo_afecta_pagares,")
        .sql("       tdo.tdo_presentar_desglose, tdo.tdo_ind_cuadre_caja, tdo.tdo_ind_ncf,")
        .sql("       tdo.tdo_ediario_banco, par.par_clt_codigo, par.par_fpa_codigo,")
        .sql("       par.par_tdo_iniciales, par.par_facturar_pvta,")
        .sql("       clt.clt_codigo as cliente, clt.clt_limite_credito,")
        .sql("       ncf.ncf_codigo as comprobante, ncf.ncf_ind_credito_fiscal")
        .sql("  from (select 1 as una) x")
        .sql("  left join tipos_documentos tdo on tdo.cia_codigo = :cia_codigo")
        .sql("   and tdo.tdo_codigo = :tdo_codigo")
        .sql("  left join parametros_fac par on par.cia_codigo = tdo.cia_codigo")
        .sql("  left join clientes clt on clt.cia_codigo = :cia_codigo")
        .sql("   and clt.clt_codigo = :clt_codigo")
        .sql("  left join comprobantes_fiscales ncf on ncf.cia_codigo = :cia_codigo")
        .sql("   and ncf.ncf_codigo = :ncf_codigo")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("tdo_codigo", tdo_codigo)
        .bind("clt_codigo", clt_codigo)
        .bind("ncf_codigo", ncf_codigo)
        .open();
    r.cliente = !q.isNull("cliente");
    r.limiteCredito = q.dbl("clt_limite_credito");
    r.comprobante = !q.isNull("comprobante");
    r.creditoFiscal = si(q.str("ncf_ind_credito_fiscal"));
    Tipo& t = r.tipo;
    if (q.isNull("tipo")) return r;
    t.existe = true;
    t.credito = si(q.str("tdo_afecta_cxc"));
    t.plan = si(q.str("tdo_afecta_pagares"));
    t.desglose = si(q.str("tdo_presentar_desglose"));
    t.cuadreCaja = si(q.str("tdo_ind_cuadre_caja"));
    t.ncf = si(q.str("tdo_ind_ncf"));
    t.contable = q.str("tdo_ediario_banco").trimmed().toUpper() == "E";
    t.clienteDefecto = q.str("par_clt_codigo").trimmed();
    t.formaPagoDefecto = q.str("par_fpa_codigo").trimmed().toUpper();
    t.tipoIniciales = q.str("par_tdo_iniciales").trimmed().toUpper();
    t.facturarPvta = si(q.str("par_facturar_pvta"));
    return r;
}

// The invoice as the credit limit counts it: its customer, its key (left out of the pending
// ones) and its net.
FacturaLimiteCredito limiteDe(const Factura& f, const QString& loc = gs_loc_codigo)
{
    return {f.encabezado.clt_codigo.trimmed(), loc, f.clave.tdo_codigo, f.clave.fac_codigo,
            f.encabezado.fac_neto};
}

// A refusal of the checks: the field to focus and the text (shown by the caller).
[[noreturn]] void rehusar(GrabacionFactura& g, const QString& foco, const QString& texto)
{
    g.foco = foco;
    throw Rechazo(texto);
}

QString tipoImpresion()
{
    return gs_loc_tipo_impresion.trimmed().toUpper();
}

bool impresionFiscal()
{
    const QString t = tipoImpresion();
    return t == "FISCAL" || t == "NOFISCAL";
}

// Binds and filters one table of the invoice family by the invoice key.
db::Query& porFactura(db::Query& q, const ClaveDocumento& k, const QString& numero = "fac_codigo")
{
    q.sql(" where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo")
        .sql("   and tdo_codigo = :tdo_codigo and " + numero + " = :numero")
        .bind("cia_codigo", k.cia_codigo)
        .bind("loc_codigo", k.loc_codigo)
        .bind("tdo_codigo", k.tdo_codigo)
        .bind("numero", k.numero);
    return q;
}

// A row's columns and values, each column once with its last value (as a hash keeps it).
void columnasYValores(const CamposFila& campos, QStringList* columnas, QVariantList* valores)
{
    columnas->reserve(campos.size());
    valores->reserve(campos.size());
    for (const auto& [col, v] : campos) {
        const qsizetype i = columnas->indexOf(col);
        if (i >= 0) {
            (*valores)[i] = v;
        } else {
            *columnas << col;
            *valores << v;
        }
    }
}

// Writes one row by its key: inserted with every column when missing, otherwise the columns of
// campos changed and those of alCrear left as they are.
void guardarPorClave(db::Connection& c, const QString& tabla, const CamposFila& clave,
                     const CamposFila& campos, const CamposFila& alCrear = {})
{
    QStringList columnas;
    QVariantList valores;
    columnasYValores(clave + alCrear + campos, &columnas, &valores);
    GuardarFilasPorClave(c, tabla, columnas, {valores}, NombresColumnas(clave),
                         NombresColumnas(alCrear));
}

// Deletes the item rows of a document whose item is not among those just written.
void borrarOtrosItems(db::Connection& c, const QString& tabla, const QString& numero,
                      const QString& columnaItem, const ClaveDocumento& k, const QList<int>& items)
{
    db::Query q(c);
    q.sql("delete from " + tabla);
    porFactura(q, k, numero);
    if (!items.isEmpty()) {
        QStringList marcas;
        for (qsizetype i = 0; i < items.size(); ++i) {
            marcas << ":item" + QString::number(i);
            q.bind("item" + QString::number(i), items.at(i));
        }
        q.sql("   and " + columnaItem + " not in (" + marcas.join(", ") + ")");
    }
    q.exec();
}

// Rows of one table written as guardarPorClave writes each. Those of an invoice not stored
// before go several per statement, unless two of them share a key (then one by one, the later
// one winning as before).
struct FilaPorClave {
    CamposFila clave;
    CamposFila campos;
    CamposFila alCrear;
};
void guardarFilasPorClave(db::Connection& c, const QString& tabla, const QList<FilaPorClave>& filas,
                          bool nuevas)
{
    QSet<QString> claves;
    for (const FilaPorClave& f : filas) {
        QStringList v;
        for (const auto& [col, x] : f.clave) v << x.toString();
        claves.insert(v.join(QChar(0x1f)));
    }
    if (!nuevas || filas.size() < 2 || claves.size() != filas.size()) {
        for (const FilaPorClave& f : filas) guardarPorClave(c, tabla, f.clave, f.campos, f.alCrear);
        return;
    }
    QStringList columnas;
    QList<QVariantList> valores;
    for (const FilaPorClave& f : filas) {
        QStringList estas;
        QVariantList v;
        columnasYValores(f.clave + f.alCrear + f.campos, &estas, &v);
        if (valores.isEmpty()) {
            columnas = estas;
        } else if (estas != columnas) {
            // Built in another order: each value goes to its column by name.
            QVariantList ordenados;
            for (const QString& col : columnas) {
                const qsizetype i = estas.indexOf(col);
                if (i < 0 || estas.size() != columnas.size())
                    throw db::Error("Las filas de " + tabla + " no tienen las mismas columnas.");
                ordenados << v.at(i);
            }
            v = std::move(ordenados);
        }
        valores << std::move(v);
    }
    GuardarFilasPorClave(c, tabla, columnas, valores, NombresColumnas(filas.first().clave),
                         NombresColumnas(filas.first().alCrear));
}

CamposFila claveFactura(const ClaveDocumento& k)
{
    return {{"cia_codigo", k.cia_codigo},
            {"loc_codigo", k.loc_codigo},
            {"tdo_codigo", k.tdo_codigo},
            {"fac_codigo", k.numero}};
}

QDate fechaTexto(const QString& s)
{
    return QDate::fromString(s.trimmed(), "dd/MM/yyyy");
}

// The plan as the plan dialog left it in the working state.
factura::PlanFinanciamiento planDeEstado(const Factura& f, const EstadoFactura& e)
{
    factura::PlanFinanciamiento p;
    p.fac_fecha = p.fac_fecha_vence = f.encabezado.fac_fecha;
    p.fac_dia_pago = e.gi_fac_dia_pago;
    p.fac_neto = f.encabezado.fac_neto;
    p.fac_inicial = num::redondearMonto(e.gr_fac_inicial);
    p.fpa_codigo = e.gs_fpa_codigo_inicial;
    p.fac_anticipo = num::redondearMonto(f.totalAnticipos());
    p.fac_inicial_no_pagado = num::redondearMonto(e.gr_fac_inicial_no_pagado);
    if (p.fac_inicial_no_pagado > 0)
        p.fac_vence_inicial_npag = fechaTexto(e.gs_fac_vence_inicial_npag);
    p.fac_completivo_inicial = num::redondearMonto(e.gr_fac_completivo_inicial);
    if (p.fac_completivo_inicial > 0)
        p.fac_vence_completivo = fechaTexto(e.gs_fac_vence_completivo);
    p.fac_restante = num::redondearMonto(e.gr_fac_restante);
    p.fac_vence_pcuota = fechaTexto(e.gs_fac_vence_pcuota);
    p.fac_cuotas = e.gi_fac_cuotas;
    p.fac_gracia = e.gi_fac_gracia;
    // The regular instalment of the plan; posting gives the last one what is left.
    p.fac_monto_cuotas = MontoCuotaRegular(p.fac_restante, p.fac_cuotas + p.fac_gracia);
    p.fac_porciento_financiamiento = f.plan ? f.plan->fac_porciento_financiamiento : 0;
    if (e.gb_interes_en_precio) {
        // Each instalment is told apart into the interest the lines' prices carry, spread in
        // proportion to the instalments, and the capital that is the rest of it; the plan keeps
        // the first instalment's parts (the posting gives each its own).
        p.fac_porciento_financiamiento = e.gr_fac_porciento_financiamiento;
        const PartesCuota partes =
            PartesCuotas(InteresFinanciado(InteresLineasFactura(f.lineas), p.fac_restante),
                         MontosCuotas(p.fac_restante, p.fac_cuotas + p.fac_gracia))
                .value(0);
        p.fac_monto_capital = partes.capital;
        p.fac_monto_interes = partes.interes;
    }
    return p;
}

// ---- Completing the invoice from the working state, before anything is written ----

void completarFactura(Factura& f, const EstadoFactura& e, const Tipo& t, bool retenida,
                      bool puntoVenta, const ContextoLineas* regla)
{
    factura::Encabezado& h = f.encabezado;
    h.clt_apodo = e.gs_clt_apodo;
    h.clt_direccion = e.gs_clt_direccion;
    h.clt_descripcion = e.gs_clt_descripcion;
    h.clt_telefono = e.gs_clt_telefono;
    h.pro_codigo = e.gs_pro_codigo;
    h.sec_codigo = e.gs_sec_codigo;
    h.fac_estado = retenida ? "H" : "P";
    h.usr_codigo = gs_usr_codigo;
    if (blanco(h.mon_codigo)) {
        h.mon_codigo = gs_mon_codigo;
        h.mon_tasa = 1;
    }
    // Under the screen's rules every line is worked out again by the line rule and the header
    // is what the lines add up to.
    if (regla) {
        QList<factura::Linea> conArticulo;
        for (factura::Linea& l : f.lineas) {
            if (blanco(l.art_codigo)) continue;
            const double sinInteres = l.dfa_precio_sin_interes;
            CalcularLineaFactura(l, CondicionesLinea(*regla, l));
            l.dfa_precio_sin_interes = sinInteres;
            conArticulo << l;
        }
        const TotalesFactura s = SumarTotales(conArticulo);
        h.fac_bruto = s.bruto;
        h.fac_descuento = s.descuento;
        h.fac_subtotal = s.subtotal;
        h.fac_impuesto = s.impuesto;
        h.fac_neto = s.neto;
    }
    for (double* m :
         {&h.fac_bruto, &h.fac_descuento, &h.fac_subtotal, &h.fac_impuesto, &h.fac_neto})
        *m = num::redondearMonto(*m);

    // Lines: only those with an article, numbered in order; the seller's commission of the
    // invoice is the average of the lines that carry one.
    QList<factura::Linea> lineas;
    double comisiones = 0;
    int conComision = 0;
    for (factura::Linea l : f.lineas) {
        if (blanco(l.art_codigo)) continue;
        l.dfa_item = static_cast<int>(lineas.size()) + 1;
        l.dfa_fecha = h.fac_fecha;
        l.tpi_codigo = gs_tpi_codigo;
        l.art_despacho_conduce = l.art_despacho_conduce.trimmed().toUpper();
        if (gb_sf_conduce || e.gb_conduce_informativo || l.art_despacho_conduce != "S")
            l.art_despacho_conduce = "N";
        l.dfa_cantidad_devuelta = 0;
        if (l.art_despacho_conduce == "S" || e.gb_conduce_informativo || puntoVenta) {
            l.dfa_pendientes = l.dfa_cantidad;
            l.dfa_entregadas = 0;
        } else {
            l.dfa_pendientes = 0;
            l.dfa_entregadas = l.dfa_cantidad;
        }
        l.dfa_entregar = 0;
        if (!e.gb_interes_en_precio) l.dfa_precio_sin_interes = l.dfa_precio_itbis;
        // A line given with its tax and net only gets its other figures from them.
        if (cuadre::Centavos(l.dfa_bruto) == 0 && cuadre::Centavos(l.dfa_descuento) == 0 &&
            cuadre::Centavos(l.dfa_subtotal) == 0)
            CompletarImporteLinea(l);
        for (double* m : {&l.dfa_bruto, &l.dfa_descuento, &l.dfa_subtotal, &l.dfa_impuesto,
                          &l.dfa_neto})
            *m = num::redondearMonto(*m);
        l.dfa_costo_total = l.dfa_costo_unitario * l.dfa_cantidad;
        l.dfa_estado = "P";
        l.dfa_clt_comision = e.gr_clt_comision;
        if (l.ven_comision > 0) {
            comisiones += l.ven_comision;
            ++conComision;
        }
        lineas << l;
    }
    f.lineas = lineas;
    h.ven_comision = conComision > 0 ? num::redondearMonto(comisiones / conComision) : 0;

    if (t.credito)
        f.clienteContado.reset();
    else
        f.clienteContado = factura::ClienteContado{
            h.clt_codigo,         h.clt_nombres,     e.gs_clt_apodo, e.gs_clt_direccion,
            e.gs_clt_descripcion, e.gs_clt_telefono, e.gs_clt_cedula};
    if (t.plan && !retenida)
        f.plan = planDeEstado(f, e);
    else
        f.plan.reset();
    // A held sale keeps its lines only: nothing is paid, applied or counted in the desk yet.
    if (retenida) {
        f.anticipos.clear();
        f.formasPago.clear();
        return;
    }

    // Payment forms: the breakdown's rows with an amount, or the single default payment.
    QList<factura::FormaPago> pagos;
    if (t.desglose) {
        const double base = h.fac_subtotal;
        // Tax to subtotal, at two decimals as shown; an invoice without subtotal has none.
        const double razon = base > 0 ? num::redondear(h.fac_impuesto / base, 2) : 0;
        for (factura::FormaPago p : f.formasPago) {
            if (num::compararMontos(p.fpa_monto, 0) <= 0) continue;
            if (e.gb_omitir_pagos_sin_forma && blanco(p.fpa_codigo)) continue;
            p.fpa_codigo = p.fpa_codigo.trimmed().toUpper();
            p.fpa_monto = num::redondearMonto(p.fpa_monto);
            p.fpa_monto_cargo = num::redondearMonto(p.fpa_porciento_cargo / 100 * p.fpa_monto);
            const double baseItbis = gs_base_itbis_tarjeta.trimmed().toLower() == "subtotal"
                                         ? p.fpa_monto / (razon + 1)
                                         : p.fpa_monto;
            p.fpa_monto_itbis = num::redondearMonto(p.fpa_porciento_itbis / 100 * baseItbis);
            if (blanco(p.mon_codigo)) {
                p.mon_codigo = gs_mon_codigo;
                p.mon_tasa = 1;
            }
            p.fpa_estado = "P";
            pagos << p;
        }
    } else if (t.credito) {
        // A credit invoice stores as paid only what was paid: its plan's initial payment.
        // Nothing paid, no row; the reports and the 607 then count the whole net as credit.
        if (f.plan && num::compararMontos(f.plan->fac_inicial, 0) > 0) {
            factura::FormaPago p;
            p.fpa_item = 1;
            p.fpa_codigo = blanco(f.plan->fpa_codigo) ? t.formaPagoDefecto
                                                      : f.plan->fpa_codigo.trimmed().toUpper();
            p.fpa_monto = f.plan->fac_inicial;
            p.mon_codigo = gs_mon_codigo;
            p.mon_tasa = 1;
            p.usr_codigo = gs_usr_codigo;
            p.caj_codigo = h.caj_codigo;
            pagos << p;
        }
    } else {
        factura::FormaPago p;
        p.fpa_item = 1;
        p.fpa_codigo = t.formaPagoDefecto;
        p.fpa_monto = h.fac_neto;
        p.mon_codigo = h.mon_codigo;
        p.mon_tasa = h.mon_tasa;
        p.usr_codigo = gs_usr_codigo;
        p.caj_codigo = h.caj_codigo;
        pagos << p;
    }
    f.formasPago = pagos;
}

// ---- Writing ----

CamposFila sinColumnas(CamposFila campos, const QStringList& fuera)
{
    campos.removeIf([&](const auto& c) { return fuera.contains(c.first); });
    return campos;
}

// One cash-desk line of the invoice or of its plan's initial payment.
MovimientoCaja movimientoCaja(int item, const factura::Encabezado& h, const EstadoFactura& e,
                              double monto, const QString& mon_codigo, const QString& fpa_codigo)
{
    return {.ccd_item = item,
            .caj_codigo = h.caj_codigo,
            .fpa_codigo = fpa_codigo,
            .usr_codigo = gs_usr_codigo,
            .trs_fecha = h.fac_fecha,
            .trs_monto = monto,
            .mon_codigo = mon_codigo,
            .ccd_turno = e.gs_ccd_turno,
            .cliente_suplidor_beneficiario = h.clt_nombres};
}

// Next number of the initial-payment type at the working location, or 0 when it has no counter
// there (the plan then carries no initial-payment document).
qint64 numeroInicial(db::Connection& c, const QString& tipo)
{
    if (blanco(tipo)) return 0;
    db::Query q(c);
    q.sql("update secuencia_documentos_loc")
        .sql("   set tdo_secuencia = coalesce(tdo_secuencia, 0) + 1")
        .sql(" where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo")
        .sql("   and tdo_codigo = :tdo_codigo")
        .sql(" returning tdo_secuencia")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("loc_codigo", gs_loc_codigo)
        .bind("tdo_codigo", tipo)
        .open();
    return q.isEmpty() ? 0 : q.integer("tdo_secuencia");
}

// Why a merged pro-forma can no longer be closed: the text its load gives.
QString prefacturaCerrada(db::Connection& c, const ClaveDocumento& k, const QString& tdo,
                          qint64 numero)
{
    db::Query q(c);
    q.sql("select prf_estado from prefacturas")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and prf_codigo = :prf")
        .bind("cia", k.cia_codigo)
        .bind("loc", k.loc_codigo)
        .bind("tdo", tdo)
        .bind("prf", numero)
        .open();
    if (q.isEmpty()) return referencias::kNoEncontrada;
    const QString estado = q.str("prf_estado").trimmed().toUpper();
    return estado == "R" || estado == "N" ? referencias::kPrefacturaRechazada
                                          : referencias::kPrefacturaFacturada;
}

class Escritura {
  public:
    Escritura(Factura& f, const EstadoFactura& e, GrabacionFactura& g, const Tipo& t)
        : f_(f), e_(e), g_(g), t_(t)
    {
    }

    // Inside the transaction, before the number is drawn, so that the counter row is held only
    // while the save writes: the advances are read again (another workstation may have applied
    // the same advance since the grid checked it) and, for an invoice not stored before, the
    // cash desk's state is read and the accounting lines are built from the invoice in hand.
    void preparar(db::Connection& c, const ClaveDocumento& k, bool existente)
    {
        ncfTomado_.reset();
        vigentes_.clear();
        contablesPrevias_.reset();
        referenciaPendiente_ = false;
        cajasAbiertas_.clear();
        if (g_.retenida) return;
        // Again under the customer's lock, held to the commit: a credit invoice another
        // workstation saved since the checks counts now.
        if (t_.credito && t_.limiteCredito > 0) {
            FacturaLimiteCredito fl = limiteDe(f_, k.loc_codigo);
            fl.fac = k.numero;
            if (ExcedeLimiteCredito(c, fl, t_.limiteCredito, true))
                throw Rechazo(kLimiteCreditoExcedido);
        }
        for (const factura::AnticipoAplicado& a : f_.anticipos)
            if (num::compararMontos(a.ana_monto, 0) > 0) vigentes_ << a;
        if (!vigentes_.isEmpty())
            VerificarAnticiposAplicados(c, vigentes_, f_.encabezado.clt_codigo,
                                        f_.encabezado.fac_neto,
                                        {k.cia_codigo, k.loc_codigo, k.tdo_codigo, k.numero});
        if (existente) return;
        const factura::Encabezado& h = f_.encabezado;
        // Every movement of the invoice and of its plan's initial payment enters its desk.
        if (t_.cuadreCaja || (f_.plan && f_.plan->fac_inicial > 0))
            cajasAbiertas_ = LeerCajasAbiertas(c, k.cia_codigo, k.loc_codigo, {h.caj_codigo});
        if (!t_.contable) return;
        if (g_.contablePorIngreso || g_.puntoVenta) {
            contablesPrevias_ = ConstruirDetalleContablePorIngreso(
                entradasPorIngreso(c, k),
                g_.contablePorIngreso.value_or(OpcionesContablePorIngreso{}));
            referenciaPendiente_ = true;
        } else {
            contablesPrevias_ = ConstruirDetalleContableFactura(entradasContables(c, k));
        }
    }

    // The accounting lines built before the number, when they were, naming the invoice k.
    std::optional<QList<CamposFila>> contablesPrevias(const ClaveDocumento& k) const
    {
        if (!contablesPrevias_ || !referenciaPendiente_) return contablesPrevias_;
        QList<CamposFila> filas = *contablesPrevias_;
        const QString referencia = k.tdo_codigo + "-" + QString::number(k.numero);
        for (CamposFila& f : filas)
            for (auto& [col, v] : f)
                if (col == "tdc_referencia") v = referencia;
        return filas;
    }

    // A new invoice's NCF, drawn with its number where the header takes it on insert: the NCF
    // counter's update then travels with the document counter's, one round trip fewer while
    // both rows are locked. The invoice is marked with it by ncf().
    void tomarNCF(db::Connection& c)
    {
        if (tomaNCF()) ncfTomado_ = siguienteNCF(c);
    }

    void operator()(db::Connection& c, const ClaveDocumento& k, bool existente)
    {
        existente_ = existente;
        const factura::Encabezado& h = f_.encabezado;
        if (f_.clienteContado)
            guardarPorClave(c, "facturas_clientes_contado", claveFactura(k),
                            factura::ACampos(*f_.clienteContado));
        paso(PasoFactura::ClienteContado);

        if (g_.puntoVenta) seriales(c, k);
        paso(PasoFactura::Seriales);

        if (!blanco(h.numero_solicitud_credito)) {
            db::Query q(c);
            q.sql("update solicitud_credito")
                .sql("   set clt_ind_facturada = 'S', numero_factura = :numero")
                .sql(" where cia_codigo = :cia_codigo and clt_codigo = :solicitud")
                .bind("numero", k.numero)
                .bind("cia_codigo", k.cia_codigo)
                .bind("solicitud", h.numero_solicitud_credito.trimmed())
                .exec();
        }
        paso(PasoFactura::Solicitud);

        plan(c, k);
        paso(PasoFactura::Plan);

        anticipos(c, k);
        paso(PasoFactura::Anticipos);

        QList<int> items;
        QList<FilaPorClave> pagos;
        for (const factura::FormaPago& p : f_.formasPago) {
            pagos << FilaPorClave{claveFactura(k) + CamposFila{{"fpa_item", p.fpa_item}},
                                  sinColumnas(factura::ACampos(p), {"fpa_item"}) +
                                      CamposFila{{"fac_fecha", h.fac_fecha}},
                                  {}};
            items << p.fpa_item;
        }
        guardarFilasPorClave(c, "facturas_formas_pago", pagos, !existente_);
        // A new invoice has no other rows to delete.
        if (existente_)
            borrarOtrosItems(c, "facturas_formas_pago", "fac_codigo", "fpa_item", k, items);
        // A new header was inserted with the amounts received.
        if (t_.desglose && existente_) {
            db::Query q(c);
            q.sql(
                 "update facturas set fac_monto_recibido = :recibido, fac_monto_devuelto = "
                 ":devuelto")
                .bind("recibido", num::redondearMonto(h.fac_monto_recibido))
                .bind("devuelto", num::redondearMonto(h.fac_monto_devuelto));
            porFactura(q, k).exec();
        }
        if (t_.desglose && g_.trasFormasPago && !g_.retenida) g_.trasFormasPago(c, k.numero);
        paso(PasoFactura::FormasPago);

        cuadre(c, k);
        paso(PasoFactura::CuadreCaja);

        origenes(c, k);
        paso(PasoFactura::Origenes);

        ncf(c, k);
        paso(PasoFactura::NCF);
    }

  private:
    void paso(PasoFactura p)
    {
        if (g_.trasPaso) g_.trasPaso(p);
    }

    // The payment forms' accounts ("" for none) of the invoice's payment rows, by form; a form
    // that does not exist is missing.
    QHash<QString, QString> cuentasFormasPago(db::Connection& c, const ClaveDocumento& k) const
    {
        QStringList formas;
        for (const factura::FormaPago& p : f_.formasPago) formas << p.fpa_codigo;
        QHash<QString, QString> cuentas;
        if (formas.isEmpty()) return cuentas;
        db::Query q(c);
        QStringList marcas;
        for (qsizetype i = 0; i < formas.size(); ++i) {
            marcas << ":f" + QString::number(i);
            q.bind("f" + QString::number(i), formas.at(i));
        }
        q.sql("select fpa_codigo, coalesce(trim(cat_codigo), '') as cuenta from formas_pago")
            .sql(" where cia_codigo = :cia and fpa_codigo in (" + marcas.join(", ") + ")")
            .bind("cia", k.cia_codigo)
            .open();
        for (const db::Row& r : q.rows()) cuentas.insert(r.str("fpa_codigo"), r.str("cuenta"));
        return cuentas;
    }

    static bool pagoVigente(const factura::FormaPago& p)
    {
        return p.fpa_estado != "N" && p.fpa_estado != "R";
    }

    // The same for the lines by income account: the invoice in hand, its lines grouped by the
    // accounts of their sub-lines as the stored lines are.
    EntradasContablePorIngreso entradasPorIngreso(db::Connection& c, const ClaveDocumento& k) const
    {
        const factura::Encabezado& h = f_.encabezado;
        const CuentasContableFactura a =
            LeerCuentasContableFactura(c, k.cia_codigo, k.tdo_codigo, h.clt_codigo, QString());
        // The refusal names what is missing: the accounting parameters, else the customer.
        if (!a.hayParametros) throw Rechazo(kSinParametrosContables);
        if (!a.hayCliente) throw Rechazo(kSinDesgloseContable);
        EntradasContablePorIngreso e;
        e.fac_fecha = h.fac_fecha;
        e.fac_neto = h.fac_neto;
        e.mon_codigo = h.mon_codigo;
        e.mon_tasa = h.mon_tasa;
        e.fac_inicial = f_.plan ? f_.plan->fac_inicial : 0;
        e.credito = a.credito;
        e.clt_cuenta = a.tipoCliente;
        e.clt_cuenta_prima = a.primaCliente;
        e.parametros = a.parametros;

        // The articles that exist and the sub-lines' accounts, for the lines' codes.
        db::Query q(c);
        QStringList articulos, sublineas;
        for (qsizetype i = 0; i < f_.lineas.size(); ++i) {
            const factura::Linea& l = f_.lineas.at(i);
            const QString n = QString::number(i);
            articulos << "(tpi_codigo = :t" + n + " and art_codigo = :a" + n + ")";
            sublineas << "(lin_codigo = :l" + n + " and sbl_codigo = :s" + n + ")";
            q.bind("t" + n, l.tpi_codigo)
                .bind("a" + n, l.art_codigo)
                .bind("l" + n, l.lin_codigo)
                .bind("s" + n, l.sbl_codigo);
        }
        // A sub-line's income, stock and cost accounts; null where the column is.
        struct Sublinea {
            QString ingreso, inventario, costo;
        };
        QSet<QString> existentes;
        QHash<QString, Sublinea> cuentas;
        const auto clave = [](const QString& x, const QString& y) -> QString {
            return x + QChar(0x1f) + y;
        };
        if (!f_.lineas.isEmpty()) {
            q.sql("select 'A' as clase, tpi_codigo as uno, art_codigo as dos,")
                .sql("       null as cat_ingreso, null as cat_inventario, null as cat_costo")
                .sql("  from articulos where cia_codigo = :cia and (" + articulos.join(" or ") + ")")
                .sql("union all")
                .sql("select 'S', lin_codigo, sbl_codigo, cat_ingreso, cat_inventario, cat_costo")
                .sql("  from sublineas where cia_codigo = :cia and (" + sublineas.join(" or ") + ")")
                .bind("cia", k.cia_codigo)
                .open();
            const auto texto = [](const db::Row& r, const QString& col) {
                return r.isNull(col) ? QString() : r.str(col);
            };
            for (const db::Row& r : q.rows()) {
                if (r.str("clase") == "A")
                    existentes.insert(clave(r.str("uno"), r.str("dos")));
                else
                    cuentas.insert(clave(r.str("uno"), r.str("dos")),
                                   {texto(r, "cat_ingreso"), texto(r, "cat_inventario"),
                                    texto(r, "cat_costo")});
            }
        }
        const auto mayor = [](QString& actual, const QString& valor) {
            if (!valor.isNull() && (actual.isNull() || valor > actual)) actual = valor;
        };
        QMap<QString, EntradasContablePorIngreso::Grupo> grupos;
        for (const factura::Linea& l : f_.lineas) {
            const auto s = cuentas.constFind(clave(l.lin_codigo, l.sbl_codigo));
            if (!existentes.contains(clave(l.tpi_codigo, l.art_codigo)) || s == cuentas.cend())
                continue;
            QString cuenta = s->ingreso.trimmed();
            if (cuenta.isEmpty()) cuenta = a.tdo_cat_codigo.trimmed();
            EntradasContablePorIngreso::Grupo& g = grupos[cuenta];
            g.cat_ingresos = cuenta;
            g.descuento += l.dfa_descuento;
            g.impuesto += l.dfa_impuesto;
            g.neto += l.dfa_neto;
            g.costo += l.dfa_costo_total;
            mayor(g.art_cuenta, s->inventario);
            mayor(g.cat_costo, s->costo);
        }
        e.grupos = grupos.values();

        if (!e.credito) {
            for (const factura::AnticipoAplicado& v : vigentes_)
                e.anticipos += num::redondearMonto(v.ana_monto);
            e.cuentaAnticipos = a.anticipos;
            const QHash<QString, QString> formas = cuentasFormasPago(c, k);
            QList<factura::FormaPago> pagos = f_.formasPago;
            std::stable_sort(pagos.begin(), pagos.end(),
                             [](const auto& x, const auto& y) { return x.fpa_item < y.fpa_item; });
            for (const factura::FormaPago& p : pagos)
                if (pagoVigente(p) && formas.contains(p.fpa_codigo))
                    e.pagos << EntradasContablePorIngreso::Pago{
                        formas.value(p.fpa_codigo), p.fpa_monto, p.fpa_monto_itbis,
                        p.fpa_monto_cargo,          p.mon_codigo, p.mon_tasa};
        }
        return e;
    }

    // What the accounting lines of the invoice in hand are built from: its amounts, plan,
    // advances and payment rows as the save writes them, and the accounts they read.
    EntradasContableFactura entradasContables(db::Connection& c, const ClaveDocumento& k) const
    {
        const factura::Encabezado& h = f_.encabezado;
        EntradasContableFactura e;
        e.cuentas = LeerCuentasContableFactura(c, k.cia_codigo, k.tdo_codigo, h.clt_codigo,
                                               f_.plan ? f_.plan->fpa_codigo : QString());
        e.fac_fecha = h.fac_fecha;
        e.mon_codigo = h.mon_codigo;
        e.mon_tasa = h.mon_tasa;
        e.fac_descuento = h.fac_descuento;
        e.fac_subtotal = h.fac_subtotal;
        e.fac_impuesto = h.fac_impuesto;
        e.fac_neto = h.fac_neto;
        e.fac_costo = h.fac_costo;
        if (f_.plan) {
            e.fac_inicial = f_.plan->fac_inicial;
            e.fac_anticipo = f_.plan->fac_anticipo;
        }
        if (e.cuentas.credito) return e;
        for (const factura::AnticipoAplicado& a : vigentes_)
            e.anticiposAplicados += num::redondearMonto(a.ana_monto);
        // The payment rows by their form's account, as the stored rows are read.
        const QHash<QString, QString> cuentas = cuentasFormasPago(c, k);
        QList<std::pair<int, EntradasContableFactura::Pago>> pagos;
        for (const factura::FormaPago& p : f_.formasPago) {
            if (!pagoVigente(p) || !cuentas.contains(p.fpa_codigo)) continue;
            pagos.append({p.fpa_item, {cuentas.value(p.fpa_codigo), p.fpa_monto,
                                       p.fpa_monto_itbis, p.fpa_monto_cargo, p.mon_codigo,
                                       p.mon_tasa, p.fpa_item}});
        }
        std::stable_sort(pagos.begin(), pagos.end(), [](const auto& a, const auto& b) {
            return a.second.cuenta != b.second.cuenta ? a.second.cuenta < b.second.cuenta
                                                      : a.first < b.first;
        });
        for (const auto& [item, p] : pagos) e.pagos << p;
        return e;
    }

    // The serial numbers sold, one row per line that carries one, the price as shown. Rows of
    // serials the sale no longer holds go, so a serial is never left sold on this invoice.
    void seriales(db::Connection& c, const ClaveDocumento& k)
    {
        db::Query b(c);
        b.sql("delete from facturas_seriales");
        porFactura(b, k);
        int n = 0;
        for (const factura::Linea& l : f_.lineas) {
            if (blanco(l.sar_codigo)) continue;
            const QString i = QString::number(n++);
            b.sql("   and not (alm_codigo = :a" + i + " and tpi_codigo = :t" + i +
                  " and art_codigo = :r" + i + " and sar_codigo = :s" + i + ")")
                .bind("a" + i, l.alm_codigo)
                .bind("t" + i, l.tpi_codigo)
                .bind("r" + i, l.art_codigo)
                .bind("s" + i, l.sar_codigo.trimmed());
        }
        // A new invoice has none to delete.
        if (existente_) b.exec();
        QList<FilaPorClave> filas;
        for (const factura::Linea& l : f_.lineas) {
            if (blanco(l.sar_codigo)) continue;
            filas << FilaPorClave{
                            claveFactura(k) + CamposFila{{"alm_codigo", l.alm_codigo},
                                                         {"tpi_codigo", l.tpi_codigo},
                                                         {"art_codigo", l.art_codigo},
                                                         {"sar_codigo", l.sar_codigo.trimmed()}},
                            {{"dfa_fecha", l.dfa_fecha},
                             {"unm_codigo", l.unm_codigo},
                             {"dfa_cantidad", l.dfa_cantidad},
                             {"dfa_precio", l.dfa_precio_itbis},
                             {"dfa_bruto", l.dfa_bruto},
                             {"dfa_pdescuento", l.dfa_pdescuento},
                             {"dfa_descuento", l.dfa_descuento},
                             {"dfa_subtotal", l.dfa_subtotal},
                             {"dfa_impuesto", l.dfa_impuesto},
                             {"dfa_neto", l.dfa_neto},
                             {"dfa_costo_unitario", l.dfa_costo_unitario},
                             {"dfa_costo_total", l.dfa_costo_total},
                             {"dfa_estado", QStringLiteral("P")}},
                            {}};
        }
        guardarFilasPorClave(c, "facturas_seriales", filas, !existente_);
    }

    void plan(db::Connection& c, const ClaveDocumento& k)
    {
        if (!f_.plan) return;
        factura::PlanFinanciamiento& p = *f_.plan;
        // The initial payment's document number is taken once, by the save that first holds
        // an initial payment, and kept by every later save; a new invoice has none yet.
        p.cxc_tdo_codigo.clear();
        p.cxc_codigo = 0;
        if (existente_) {
            db::Query q(c);
            q.sql("select cxc_tdo_codigo, cxc_codigo from facturas_desglose");
            porFactura(q, k).open();
            p.cxc_tdo_codigo = q.isEmpty() ? QString() : q.str("cxc_tdo_codigo");
            p.cxc_codigo = q.isEmpty() ? 0 : q.integer("cxc_codigo");
        }
        if (p.cxc_codigo <= 0 && p.fac_inicial > 0) {
            p.cxc_tdo_codigo = t_.tipoIniciales;
            p.cxc_codigo = numeroInicial(c, t_.tipoIniciales);
        }
        if (blanco(p.cxc_tdo_codigo)) p.cxc_tdo_codigo = t_.tipoIniciales;
        guardarPorClave(c, "facturas_desglose", claveFactura(k), factura::ACampos(p));
    }

    void anticipos(db::Connection& c, const ClaveDocumento& k)
    {
        // Rows naming this invoice that the form no longer holds go first; the kept ones keep
        // their state. The kept ones were checked before the number was drawn.
        const QList<factura::AnticipoAplicado>& vigentes = vigentes_;
        db::Query b(c);
        b.sql("delete from anticipo_aplicado")
            .sql(" where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo")
            .sql("   and tdo_codigo_referencia = :tdo_codigo")
            .sql("   and cxc_codigo_referencia = :numero")
            .bind("cia_codigo", k.cia_codigo)
            .bind("loc_codigo", k.loc_codigo)
            .bind("tdo_codigo", k.tdo_codigo)
            .bind("numero", k.numero);
        for (qsizetype i = 0; i < vigentes.size(); ++i) {
            const QString n = QString::number(i);
            b.sql("   and not (tdo_codigo = :t" + n + " and cxc_codigo = :c" + n + ")")
                .bind("t" + n, vigentes.at(i).tdo_codigo)
                .bind("c" + n, vigentes.at(i).cxc_codigo);
        }
        // A new invoice has none to delete.
        if (existente_) b.exec();
        QList<FilaPorClave> filas;
        for (const factura::AnticipoAplicado& a : vigentes)
            filas << FilaPorClave{
                {{"cia_codigo", k.cia_codigo},
                 {"loc_codigo", a.loc_codigo.isEmpty() ? k.loc_codigo : a.loc_codigo},
                 {"tdo_codigo", a.tdo_codigo},
                 {"cxc_codigo", a.cxc_codigo},
                 {"tdo_codigo_referencia", k.tdo_codigo},
                 {"cxc_codigo_referencia", k.numero}},
                {{"ana_fecha", f_.encabezado.fac_fecha},
                 {"clt_codigo", f_.encabezado.clt_codigo},
                 {"ana_monto", num::redondearMonto(a.ana_monto)},
                 {"cxc_pendiente", a.cxc_pendiente}},
                {{"ana_estado", "P"}}};
        guardarFilasPorClave(c, "anticipo_aplicado", filas, !existente_);
    }

    void cuadre(db::Connection& c, const ClaveDocumento& k)
    {
        const factura::Encabezado& h = f_.encabezado;
        QList<MovimientoCaja> movimientos;
        // A plan's initial payment that has a document of its own enters the desk under it
        // (below), never under the invoice too.
        const bool inicialAparte = t_.credito && !t_.desglose && f_.plan &&
                                   f_.plan->cxc_codigo > 0 && !blanco(f_.plan->cxc_tdo_codigo);
        if (t_.cuadreCaja && !inicialAparte) {
            // The advances are money already received: off the payments once, not off each,
            // and in the company's currency.
            const bool porDefecto = !t_.desglose;
            const QList<double> montos =
                MontosCajaVenta(pagosCaja(porDefecto), anticiposEnMonedaCompania());
            for (qsizetype i = 0; i < f_.formasPago.size(); ++i) {
                const factura::FormaPago& p = f_.formasPago.at(i);
                movimientos << movimientoCaja(p.fpa_item, h, e_, montos.at(i),
                                              porDefecto ? gs_mon_codigo : p.mon_codigo,
                                              p.fpa_codigo);
            }
        }
        escribirCaja(c, {k.cia_codigo, k.loc_codigo, k.tdo_codigo, k.numero}, movimientos);

        // The initial payment of a plan enters the desk under its own document.
        if (f_.plan && f_.plan->cxc_codigo > 0 && !blanco(f_.plan->cxc_tdo_codigo)) {
            const factura::PlanFinanciamiento& p = *f_.plan;
            QList<MovimientoCaja> inicial;
            if (p.fac_inicial > 0)
                inicial << movimientoCaja(1, h, e_, p.fac_inicial, gs_mon_codigo, p.fpa_codigo);
            escribirCaja(c, {k.cia_codigo, k.loc_codigo, p.cxc_tdo_codigo, p.cxc_codigo}, inicial);
        }
    }

    // The payment rows as the desk counts them; without a breakdown the one row is the
    // invoice's net, in its currency.
    QList<PagoCaja> pagosCaja(bool porDefecto) const
    {
        const factura::Encabezado& h = f_.encabezado;
        QList<PagoCaja> pagos;
        for (const factura::FormaPago& p : f_.formasPago)
            pagos << PagoCajaDe(p.fpa_monto, porDefecto ? QString() : p.mon_codigo, p.mon_tasa,
                                h.mon_codigo, h.mon_tasa, gs_mon_codigo);
        return pagos;
    }

    // The advances are in the invoice's currency; the desk takes them off in the company's.
    double anticiposEnMonedaCompania() const
    {
        return AnticiposEnMonedaCompania(f_.totalAnticipos(), f_.encabezado.mon_codigo,
                                         f_.encabezado.mon_tasa, gs_mon_codigo);
    }

    // A new invoice's movements, and those of the initial payment it numbered, have no stored
    // rows to read or delete; the desk was read before the number.
    void escribirCaja(db::Connection& c, const DocumentoCaja& d,
                      const QList<MovimientoCaja>& movimientos)
    {
        if (existente_)
            EscribirMovimientosCaja(c, d, movimientos);
        else
            InsertarMovimientosCaja(c, d, movimientos, cajasAbiertas_);
    }

    // Closes a pro-forma the invoice takes, by its key (location loc): only while it is still
    // pending, or when this same invoice closed it before (its re-save); one invoiced by another
    // document or annulled since it was picked refuses the save. A merged one is marked invoiced.
    void cerrarPrefactura(db::Connection& c, const ClaveDocumento& k, const QString& loc,
                          const QString& tdo, qint64 numero, bool fusionada)
    {
        const QString donde =
            " where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo"
            "   and tdo_codigo = :tdo_prf and prf_codigo = :prf";
        db::Query u(c);
        u.sql(QString("update prefacturas set prf_estado = 'A',") +
              (fusionada ? " prf_indicador_facturada = 'S'," : ""))
            .sql("       tdo_codigo_factura = :tdo, numero_factura = :numero")
            .sql(donde)
            .sql("   and ((upper(trim(coalesce(prf_estado, ''))) not in ('A', 'R', 'N')")
            .sql("         and upper(trim(coalesce(prf_indicador_facturada, ''))) <> 'S')")
            .sql("        or (upper(trim(coalesce(prf_estado, ''))) = 'A'")
            .sql("            and tdo_codigo_factura = :tdo and numero_factura = :numero)");
        // A re-save of an invoice whose pro-forma was closed before it was named on it.
        if (existente_ && !fusionada)
            u.sql("        or (upper(trim(coalesce(prf_estado, ''))) = 'A'")
                .sql("            and coalesce(trim(tdo_codigo_factura), '') = ''))");
        else
            u.sql("       )");
        u.bind("tdo", k.tdo_codigo)
            .bind("numero", k.numero)
            .bind("cia_codigo", k.cia_codigo)
            .bind("loc_codigo", loc)
            .bind("tdo_prf", tdo)
            .bind("prf", numero);
        if (u.exec() < 1)
            throw Rechazo(prefacturaCerrada(c, {k.cia_codigo, loc, k.tdo_codigo, k.numero}, tdo,
                                            numero));
        db::Query d(c);
        d.sql("update prefacturas_detalle set dpf_estado = 'A'")
            .sql(donde)
            .bind("cia_codigo", k.cia_codigo)
            .bind("loc_codigo", loc)
            .bind("tdo_prf", tdo)
            .bind("prf", numero)
            .exec();
    }

    // The pro-formas merged into the invoice, then the source document named as reference (a
    // quotation, a customer order or a pro-forma: each is closed, whichever it is).
    void origenes(db::Connection& c, const ClaveDocumento& k)
    {
        for (const auto& [tdo, numero] : e_.prefacturasFusionadas)
            cerrarPrefactura(c, k, k.loc_codigo, tdo, numero, true);

        const factura::Encabezado& h = f_.encabezado;
        if (h.fac_codigo_referencia <= 0 || blanco(h.tdo_codigo_referencia)) return;
        const QString loc =
            blanco(gs_loc_codigo_referencia) ? gs_loc_codigo : gs_loc_codigo_referencia;
        db::Query p(c);
        p.sql("select 1 as hay from prefacturas");
        porFactura(p, {k.cia_codigo, loc, h.tdo_codigo_referencia, h.fac_codigo_referencia},
                   "prf_codigo")
            .open();
        if (!p.isEmpty())
            cerrarPrefactura(c, k, loc, h.tdo_codigo_referencia, h.fac_codigo_referencia, false);
        const struct {
            const char* sentencia;
            const char* numero;
        } cierres[] = {
            {"update cotizaciones set cot_estado = 'A', cot_fecha_actualizada = :fecha",
             "cot_codigo"},
            {"update cotizaciones_detalle set dco_estado = 'A'", "cot_codigo"},
            {"update pedidos set ped_estado = 'A'", "ped_codigo"},
            {"update pedidos_detalle set dpe_estado = 'A'", "ped_codigo"},
        };
        for (const auto& cierre : cierres) {
            db::Query q(c);
            q.sql(cierre.sentencia);
            porFactura(q, {k.cia_codigo, loc, h.tdo_codigo_referencia, h.fac_codigo_referencia},
                       cierre.numero);
            if (QString(cierre.sentencia).contains(":fecha")) q.bind("fecha", h.fac_fecha);
            q.exec();
        }
    }

    void ncf(db::Connection& c, const ClaveDocumento& k)
    {
        factura::Encabezado& h = f_.encabezado;
        QString comprobante;
        if (ncfTomado_) {
            comprobante = *ncfTomado_;
        } else {
            if (!tomaNCF()) return;
            // The stored row decides, not the screen: an invoice that already has a number
            // keeps it, or a re-save would leave that number on no document.
            if (existente_) {
                db::Query q(c);
                q.sql("select fac_ncf, ncf_codigo from facturas");
                porFactura(q, k).open();
                if (!q.isEmpty() && !blanco(q.str("fac_ncf"))) {
                    h.fac_ncf = q.str("fac_ncf").trimmed();
                    h.ncf_codigo = q.str("ncf_codigo").trimmed();
                    return;
                }
            }
            comprobante = siguienteNCF(c);
        }
        db::Query u(c);
        u.sql("update facturas set fac_ncf = :fac_ncf, ncf_codigo = :ncf_codigo")
            .bind("fac_ncf", comprobante)
            .bind("ncf_codigo", h.ncf_codigo);
        porFactura(u, k).send();
        h.fac_ncf = comprobante;
    }

    bool tomaNCF() const
    {
        const factura::Encabezado& h = f_.encabezado;
        // A held sale draws none: a hold never recalled would leave its number out of the
        // sequence. It is drawn by the save that finally records the sale.
        return t_.ncf && gb_loc_ind_ncf && blanco(h.fac_ncf) && !g_.retenida;
    }

    QString siguienteNCF(db::Connection& c)
    {
        const factura::Encabezado& h = f_.encabezado;
        // Read by the checks before the transaction.
        const bool credito = t_.ncfCredito;
        const NivelContadorNCF nivel = e_.gb_fac_ncf_por_compania &&
                                               (g_.vendedorDeLinea || g_.ncfContadorCompania ||
                                                impresionFiscal())
                                           ? NivelContadorNCF::Compania
                                           : NivelContadorNCF::Localidad;
        const UsoNCF uso = credito             ? UsoNCF::FacturasTodas
                           : impresionFiscal() ? UsoNCF::FacturasFiscales
                                               : UsoNCF::Ninguno;
        const NCFClase r = SiguienteNCFClase(c, "FT", h.ncf_codigo, nivel, gs_loc_codigo, uso);
        if (r.agotado) throw Rechazo(r.rechazo());
        g_.advertenciaNCF = r.advertencia();
        return r.ncf;
    }

    Factura& f_;
    const EstadoFactura& e_;
    GrabacionFactura& g_;
    const Tipo& t_;
    bool existente_ = false;
    QList<factura::AnticipoAplicado> vigentes_;
    std::optional<QList<CamposFila>> contablesPrevias_;
    std::optional<QString> ncfTomado_;  // drawn with the number
    bool referenciaPendiente_ = false;  // the lines name the invoice by its number
    QHash<QString, bool> cajasAbiertas_;
};

// The checks; gives what they read of the type and parameters, for the save to use.
Tipo verificar(db::Connection& c, Factura& f, const EstadoFactura& e, GrabacionFactura& g)
{
    g.foco.clear();
    g.limpiarReferencia = false;
    factura::Encabezado& h = f.encabezado;
    if (f.clave.fac_codigo > 0 && e.gs_loc_codigo_factura != gs_loc_codigo)
        rehusar(g, {}, "Error. Localidad no Valida.");
    if (blanco(f.clave.tdo_codigo))
        rehusar(g, "editTdo_codigo", "Debe especificar un tipo de documento.!");
    const LecturaVerificacion leida =
        leerVerificacion(c, f.clave.tdo_codigo, h.clt_codigo.trimmed(), h.ncf_codigo);
    Tipo t = leida.tipo;
    if (!t.existe) rehusar(g, "editTdo_codigo", "Tipo de documento no valido.");
    if (!h.fac_fecha.isValid()) rehusar(g, "editfac_fecha", "Debe especificar una fecha.!");
    if (blanco(h.clt_nombres)) rehusar(g, "editcliente", "Debe especificar un código de cliente.!");
    if (g.vendedorDeLinea && blanco(h.ven_codigo) && !f.lineas.isEmpty())
        h.ven_codigo = f.lineas.first().ven_codigo.trimmed();
    if (blanco(h.ven_codigo)) rehusar(g, "editven_codigo", "Debe especificar un Vendedor.!");
    // A held sale is not a sale yet: putting it aside depends on no setting its save checks.
    if (blanco(h.cpa_codigo) && !g.retenida)
        rehusar(g, "editcpa_codigo", "Debe especificar una condición de pago!");

    if (!leida.cliente) {
        ui::advertir("Cliente no encontrado. Por favor verifique.");
        rehusar(g, "editclt_codigo", "Codigo de cliente no encontrado.!");
    }
    if (blanco(h.caj_codigo)) rehusar(g, "editcaj_codigo", "Debe especificar una caja.");
    if (blanco(h.mon_codigo)) rehusar(g, "editmon_codigo", "Debe especificar una moneda.");
    if (h.mon_tasa <= 0) rehusar(g, "editmon_tasa", "Debe especificar una tasa.");

    const double anticipos = g.retenida ? 0 : f.totalAnticipos();
    if (t.plan && !g.retenida) {
        if (e.gi_fac_cuotas < 1) rehusar(g, "btnDesglose", "Debe definir el desglose.!");
        const double partes = anticipos + e.gr_fac_restante + e.gr_fac_inicial +
                              e.gr_fac_completivo_inicial + e.gr_fac_inicial_no_pagado;
        double monto = h.fac_neto;
        // With the receivables carried outside, the plan spreads the net with the simple
        // interest of its financed part, as the plan dialog showed it.
        if (e.gb_interes_en_precio && gb_ind_tres_d)
            monto = (e.gi_terminos_cuotas * e.gr_fac_porciento_financiamiento / 100.0 + 1) *
                        (h.fac_neto - e.gr_terminos_inicial) +
                    e.gr_terminos_inicial;
        if (std::abs(partes - monto) > 0.5 + 1e-9)
            rehusar(g, "btnDesglose",
                    "STOP!!! Hay diferencia entre el desglose y el total de la factura.");
    }
    if (t.credito && !t.clienteDefecto.isEmpty() &&
        h.clt_codigo.trimmed().compare(t.clienteDefecto, Qt::CaseInsensitive) == 0)
        rehusar(g, "editclt_codigo",
                "STOP!!! No puede usar este cliente en una factura a crédito!!!");
    if (!blanco(h.tdo_codigo_referencia) && h.fac_codigo_referencia <= 0) {
        g.limpiarReferencia = true;
        rehusar(g, "edittdo_codigo_referencia",
                "STOP!!! No puede digitar un tipo de documento referencia sin indicar un número "
                "de referencia.");
    }
    if (!blanco(h.ncf_codigo)) {
        if (!leida.comprobante) rehusar(g, "editncf_codigo", "Comprobante Fiscal no encontrado.");
        t.ncfCredito = leida.creditoFiscal;
        if (t.ncfCredito && blanco(g.clt_rnc))
            rehusar(g, "editclt_rnc", "STOP!!! Debe digitar el RNC o CEDULA para este cliente.");
    }

    t.limiteCredito = leida.limiteCredito;
    if (t.limiteCredito > 0 && t.credito &&
        ExcedeLimiteCredito(c, limiteDe(f), t.limiteCredito, false))
        rehusar(g, "editclt_codigo", kLimiteCreditoExcedido);
    if (f.clave.fac_codigo <= 0 && !blanco(h.tdo_codigo_referencia) &&
        h.fac_codigo_referencia > 0) {
        db::Query q(c);
        q.sql("select fac_codigo from facturas")
            .sql(" where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo")
            .sql("   and tdo_codigo_referencia = :tdo and fac_codigo_referencia = :numero")
            .sql("   and coalesce(fac_estado, '') <> 'R'")
            .sql(" order by fac_codigo limit 1")
            .bind("cia_codigo", gs_cia_codigo)
            .bind("loc_codigo", gs_loc_codigo)
            .bind("tdo", h.tdo_codigo_referencia.trimmed())
            .bind("numero", h.fac_codigo_referencia)
            .open();
        if (!q.isEmpty())
            rehusar(g, {},
                    "El Numero de referencia existe en otra factura. Por favor verifique la "
                    "Factura No.: " +
                        q.str("fac_codigo"));
    }

    // Refusals that the write phase would meet, found here so that they write nothing.
    if (!g.retenida && !t.desglose && t.formaPagoDefecto.isEmpty())
        rehusar(g, {}, kFaltaFormaPagoDefecto);
    if (t.desglose && !g.retenida) {
        bool alguno = false;
        for (const factura::FormaPago& p : f.formasPago)
            alguno = alguno || num::compararMontos(p.fpa_monto, 0) > 0;
        if (!alguno) rehusar(g, {}, kDesgloseCancelado);
    }
    if (t.ncf && gb_loc_ind_ncf && blanco(h.fac_ncf) && blanco(h.ncf_codigo))
        rehusar(g, "editncf_codigo", kFaltaNCF);

    if (anticipos > 0 && g.preguntarAnticipos) {
        const QString pregunta = "HAY UNA DIFERENCIA DE RD$" +
                                 num::formatear(h.fac_neto - anticipos, "#,0.00") +
                                 " ENTRE EL ANTICIPO Y ESTA FACTURA. DESEA CONTINUAR DE TODOS "
                                 "MODOS?";
        if (!ui::preguntar(pregunta, false)) rehusar(g, {}, {});
    }
    if (g.verificarExistencias) {
        QList<factura::Linea> lineas;
        for (const factura::Linea& l : f.lineas)
            if (!blanco(l.art_codigo)) lineas << l;
        const ResultadoRecalculo r = Recalcular(c, *g.verificarExistencias, lineas, true);
        if (!r.sinConversion.isEmpty()) rehusar(g, {}, kSinConversiones);
        if (!r.sinExistencia.isEmpty()) rehusar(g, {}, kSinExistenciaLista + r.sinExistencia.join(", "));
    }

    QStringList debajo;
    for (const factura::Linea& l : f.lineas)
        if (l.dfa_debajo_precio_minimo.trimmed().toLower() == "s") debajo << " | " + l.art_codigo;
    if (!debajo.isEmpty() && g.avisarDebajoMinimo)
        ui::informar("Estos productos están facturados por debajo del mínimo permitido: " +
                     debajo.join(QString()));
    return t;
}

// The row's state column set to posted ("A").
void conEstado(CamposFila& fila, const QString& columna)
{
    for (auto& [col, valor] : fila)
        if (col == columna) valor = QStringLiteral("A");
}

// The save; t receives the type and parameters it read (once, before the transaction).
bool guardar(db::Connection& c, Factura& f, EstadoFactura& e, GrabacionFactura& g, Tipo& t)
{
    g.advertenciaNCF.clear();
    try {
        t = verificar(c, f, e, g);
    } catch (const db::Error& r) {
        if (!r.text().isEmpty()) ui::advertir(r.text());
        return false;
    }

    Factura enMano = f;  // what the screen holds stays as typed when the save fails
    const ContextoLineas* regla = g.verificarExistencias ? &*g.verificarExistencias : nullptr;
    completarFactura(enMano, e, t, g.retenida, g.puntoVenta, regla);
    // Saved with nobody logged in, the sale and its payments are the desk's cashier's.
    if (gs_usr_codigo.trimmed().isEmpty()) {
        const QString usuario = UsuarioQueGraba(c, enMano.encabezado.caj_codigo);
        enMano.encabezado.usr_codigo = usuario;
        for (factura::FormaPago& p : enMano.formasPago)
            if (p.usr_codigo.trimmed().isEmpty()) p.usr_codigo = usuario;
    }
    // What the screen showed is what was paid: a net its lines no longer give is not stored (a
    // held sale holds no payment and takes the new one).
    g.totalCambiado = false;
    if (regla && !g.retenida &&
        cuadre::Centavos(enMano.encabezado.fac_neto) !=
            cuadre::Centavos(num::redondearMonto(f.encabezado.fac_neto))) {
        g.totalCambiado = true;
        ui::advertir(TotalCambiado(enMano.encabezado.fac_neto));
        return false;
    }

    GrabadorDocumento gd(kTablasFactura);
    gd.lineasDigitadas = ReglasLineasDigitadas{.cantidad = "dfa_cantidad",
                                               .precio = "dfa_precio_itbis",
                                               .descuento = "dfa_pdescuento",
                                               .fecha = "fac_fecha"};
    gd.trasPaso = g.trasPasoDocumento;
    gd.antesDeConfirmar = g.antesDeConfirmar;
    gd.mensajeCancelado = kCanceladoFactura;
    gd.mensajeDescuadre = kSinDesgloseContable;
    gd.numeroLibreAlInsertar = true;
    bool guardada = false;  // the invoice is stored already: a re-save
    gd.alModificar = [&guardada](const db::Row& existente) {
        guardada = true;
        const QString estado = existente.str("fac_estado").trimmed().toUpper();
        if (estado == "A") throw Rechazo(kFacturaActualizada);
        if (estado == "R") throw Rechazo(kFacturaRechazada);
    };
    Escritura escritura(enMano, e, g, t);
    DocumentoAGrabar d;
    gd.antesDeLineas = [&](db::Connection& cx, const ClaveDocumento& k) {
        escritura.preparar(cx, k, guardada);
        g.escribirActualizada = false;
        if (g.antesDelNumero) g.antesDelNumero(cx, k, guardada, enMano, d);
        if (!g.escribirActualizada) return;
        conEstado(d.encabezado, "fac_estado");
        for (CamposFila& l : d.lineas) conEstado(l, "dfa_estado");
    };
    d.tdo_codigo = f.clave.tdo_codigo;
    d.numero = f.clave.fac_codigo;
    // Known before the number, so that the log's moment is read before it too.
    d.proceso = QStringLiteral("insertando");
    d.comentario = "Cliente: " + enMano.encabezado.clt_codigo + " " + enMano.encabezado.clt_nombres;
    gd.conElContador = [&](db::Connection& cx) { escritura.tomarNCF(cx); };
    gd.despuesDeLineas = [&](db::Connection& cx, const ClaveDocumento& k, bool existente) {
        d.proceso = existente ? QStringLiteral("modificacion") : QStringLiteral("insertando");
        escritura(cx, k, existente);
    };
    gd.contables = [&](db::Connection& cx,
                       const ClaveDocumento& k) -> std::optional<QList<CamposFila>> {
        if (g.retenida) return QList<CamposFila>{};  // a held sale has no accounting yet
        if (!t.contable) return std::nullopt;
        if (auto filas = escritura.contablesPrevias(k)) {
            if (g.escribirActualizada)
                for (CamposFila& fila : *filas) conEstado(fila, "tdc_estado");
            return filas;
        }
        if (g.contablePorIngreso) return DetalleContableFacturaPorIngreso(cx, k, *g.contablePorIngreso);
        return g.puntoVenta ? DetalleContableFacturaPorIngreso(cx, k)
                            : DetalleContableFactura(cx, k);
    };

    // Columns a later step owns: the printed flag, the NCF, the amounts received (written with
    // the payments) and a reference number not given.
    QStringList fuera{"fac_ind_impresa", "ncf_codigo", "fac_ncf", "fac_monto_recibido",
                      "fac_monto_devuelto"};
    factura::Encabezado& h = enMano.encabezado;
    if (h.fac_codigo_referencia > 0) {
        h.tdo_codigo_referencia = h.tdo_codigo_referencia.trimmed().toUpper();
    } else {
        h.tdo_codigo_referencia.clear();
        fuera << "fac_codigo_referencia";
    }
    d.encabezado = sinColumnas(factura::ACampos(h), fuera);
    d.encabezadoAlCrear = {{"fac_ind_impresa", "N"}, {"ncf_codigo", h.ncf_codigo}, {"fac_ncf", ""}};
    // A new header takes the amounts received at once; a re-save writes them with the payments.
    if (t.desglose)
        d.encabezadoAlCrear += {{"fac_monto_recibido", num::redondearMonto(h.fac_monto_recibido)},
                                {"fac_monto_devuelto", num::redondearMonto(h.fac_monto_devuelto)}};
    for (const factura::Linea& l : enMano.lineas)
        d.lineas << sinColumnas(factura::ACampos(l), {"dfa_item"});

    if (!gd.grabar(c, d)) return false;

    g.proceso = d.proceso;
    enMano.clave = {d.cia_codigo, d.loc_codigo, d.tdo_codigo, d.numero};
    f = enMano;
    e.gs_loc_codigo_factura = gs_loc_codigo;
    return true;
}

}  // namespace

QString TotalCambiado(double neto)
{
    return "El total de la venta cambió a " + num::formatearMonto(neto) +
           ". Verifique los pagos antes de grabar.";
}

void VerificarFactura(db::Connection& c, Factura& f, const EstadoFactura& e, GrabacionFactura& g)
{
    verificar(c, f, e, g);
}

bool GuardarFactura(db::Connection& c, Factura& f, EstadoFactura& e, GrabacionFactura& g)
{
    Tipo t;
    return guardar(c, f, e, g, t);
}

bool GrabarFactura(db::Connection& c, Factura& f, EstadoFactura& e, GrabacionFactura& g)
{
    Tipo t;
    if (!guardar(c, f, e, g, t)) return false;
    gs_accion = g.proceso;
    gs_tdo_codigo_referencia.clear();
    gi_numero_referencia = 0;
    gi_numero_doc = f.clave.fac_codigo;
    if (!g.advertenciaNCF.isEmpty()) ui::advertir(g.advertenciaNCF);
    if (!t.facturarPvta) ui::informar(kFacturaGrabada);
    return true;
}
