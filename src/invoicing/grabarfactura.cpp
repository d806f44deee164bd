#include "invoicing/grabarfactura.h"

#include "invoicing/grabarfactura_interno.h"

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
#include "invoicing/referencias_reglas.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"

using factura::Factura;

namespace grabacion_factura {
namespace {

const TablasDocumento kTablasFactura{"facturas", "fac_codigo",           "facturas_detalle",
                                     "dfa_item", kTablaContableFacturas, "tdc_item"};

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
    // Its read travels with the accounts' read: nothing is written before the number.
    gd.lineasDigitadasAlPreparar = true;
    gd.trasPaso = g.trasPasoDocumento;
    gd.antesDeConfirmar = g.antesDeConfirmar;
    gd.antesDelContador = g.antesDelContador;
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
    // Each try of the save starts from the rows as built here (a try made again without its
    // posting writes them pending).
    CamposFila encabezadoPendiente;
    QList<CamposFila> lineasPendientes;
    gd.antesDeLineas = [&](db::Connection& cx, const ClaveDocumento& k) {
        d.encabezado = encabezadoPendiente;
        d.lineas = lineasPendientes;
        // Merged pro-formas may have released some of the goods already: the posting reads
        // what they released once they are closed under the number, so it runs from the stored
        // rows.
        const bool antesDelNumero = e.prefacturasFusionadas.isEmpty();
        escritura.preparar(cx, k, guardada, [&] {
            if (g.conLasCuentas && antesDelNumero) g.conLasCuentas(cx, k, guardada, enMano, d);
        });
        g.escribirActualizada = false;
        g.confirmarLeeElNumero = true;
        if (g.antesDelNumero && antesDelNumero) g.antesDelNumero(cx, k, guardada, enMano, d);
        // The numbered rows travel with the number's statement when nothing after it reads by
        // the number.
        gd.filasConElContador = escritura.filasConElContador() &&
                                (!g.antesDeConfirmar || !g.confirmarLeeElNumero);
        if (!g.escribirActualizada) return;
        conEstado(d.encabezado, "fac_estado");
        for (CamposFila& l : d.lineas) conEstado(l, "dfa_estado");
    };
    d.tdo_codigo = f.clave.tdo_codigo;
    d.numero = f.clave.fac_codigo;
    // Known before the number, so that the log's moment is read before it too.
    d.proceso = QStringLiteral("insertando");
    d.comentario = "Cliente: " + enMano.encabezado.clt_codigo + " " + enMano.encabezado.clt_nombres;
    gd.conElContador = [&](db::Connection& cx) { escritura.conElContador(cx); };
    gd.tomaEnEncabezado = [&](db::Query& q, const QString& hayNumero) {
        return escritura.tomaEnEncabezado(q, hayNumero);
    };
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
    const QStringList sinItem{QStringLiteral("dfa_item")};
    d.lineas.reserve(enMano.lineas.size());
    for (const factura::Linea& l : enMano.lineas) d.lineas << sinColumnas(factura::ACampos(l), sinItem);
    encabezadoPendiente = d.encabezado;
    lineasPendientes = d.lineas;

    if (!gd.grabar(c, d)) return false;

    g.proceso = d.proceso;
    enMano.clave = {d.cia_codigo, d.loc_codigo, d.tdo_codigo, d.numero};
    f = enMano;
    e.gs_loc_codigo_factura = gs_loc_codigo;
    return true;
}

}  // namespace
}  // namespace grabacion_factura

QString TotalCambiado(double neto)
{
    return "El total de la venta cambió a " + num::formatearMonto(neto) +
           ". Verifique los pagos antes de grabar.";
}

void VerificarFactura(db::Connection& c, Factura& f, const EstadoFactura& e, GrabacionFactura& g)
{
    grabacion_factura::verificar(c, f, e, g);
}

bool GuardarFactura(db::Connection& c, Factura& f, EstadoFactura& e, GrabacionFactura& g)
{
    grabacion_factura::Tipo t;
    return grabacion_factura::guardar(c, f, e, g, t);
}

bool GrabarFactura(db::Connection& c, Factura& f, EstadoFactura& e, GrabacionFactura& g)
{
    grabacion_factura::Tipo t;
    if (!grabacion_factura::guardar(c, f, e, g, t)) return false;
    gs_accion = g.proceso;
    gs_tdo_codigo_referencia.clear();
    gi_numero_referencia = 0;
    gi_numero_doc = f.clave.fac_codigo;
    if (!g.advertenciaNCF.isEmpty()) ui::advertir(g.advertenciaNCF);
    if (!t.facturarPvta) ui::informar(kFacturaGrabada);
    return true;
}
