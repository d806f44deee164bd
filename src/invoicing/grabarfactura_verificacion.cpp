// The invoice save's checks: what is refused before anything is written.
#include "invoicing/grabarfactura_interno.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/cuadrecontable.h"
#include "core/cuotasplan.h"
#include "core/filaclave.h"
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

namespace grabacion_factura {

// Shown when the type takes no breakdown and the parameters name no default payment form;
// verificar raises it before anything is stored.
const QString kFaltaFormaPagoDefecto =
    QStringLiteral("Debe definir una forma de pago por defecto en los parametros.!");
const QString kFaltaNCF = QStringLiteral(
    "Error!!! Debe especificar el comprobantes fiscal para este tipo de documento.!");
const QString kDesgloseCancelado = QStringLiteral("Proceso cancelado en el desglose de pago.");

// What the checks read, in one statement: the type and the invoicing parameters, the customer
// (its credit limit) and the invoice's NCF type (its tax credit); a column of a missing row reads
// null ("tipo", "cliente" and "comprobante" tell whether theirs was found).
struct LecturaVerificacion {
    // Its existe stays false when the type's row is missing, and its other members then keep their
    // defaults.
    Tipo tipo;
    // Kept apart from the limit, because a limit of 0 is also what a customer without a credit
    // limit reads as.
    bool cliente = false;
    double limiteCredito = 0;
    // Tells an unknown NCF type from a known one that grants no tax credit, since creditoFiscal is
    // false for both.
    bool comprobante = false;
    bool creditoFiscal = false;
};

// Starts from a one-row derived table and left joins the rest to it, so a row comes back even when
// every lookup misses. The parameters are joined through the type's company and read null with a
// missing type; the customer and the NCF type are joined on the company itself, so they are found
// or missed on their own.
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
    // The key column of a left-joined table is null only when no row matched, so it serves as the
    // test of existence.
    r.cliente = !q.isNull("cliente");
    r.limiteCredito = q.dbl("clt_limite_credito");
    r.comprobante = !q.isNull("comprobante");
    r.creditoFiscal = si(q.str("ncf_ind_credito_fiscal"));
    Tipo& t = r.tipo;
    // The customer and NCF results are already filled here; only the type and its parameters stay
    // at their defaults.
    if (q.isNull("tipo")) return r;
    t.existe = true;
    t.credito = si(q.str("tdo_afecta_cxc"));
    t.plan = si(q.str("tdo_afecta_pagares"));
    t.desglose = si(q.str("tdo_presentar_desglose"));
    t.cuadreCaja = si(q.str("tdo_ind_cuadre_caja"));
    t.ncf = si(q.str("tdo_ind_ncf"));
    t.contable = q.str("tdo_ediario_banco").trimmed().toUpper() == "E";
    t.clienteDefecto = q.str("par_clt_codigo").trimmed();
    // Trimmed, so that a parameter holding only spaces reads as empty, which is what verificar
    // tests for.
    t.formaPagoDefecto = q.str("par_fpa_codigo").trimmed().toUpper();
    t.tipoIniciales = q.str("par_tdo_iniciales").trimmed().toUpper();
    t.facturarPvta = si(q.str("par_facturar_pvta"));
    return r;
}

// A refusal of the checks: the field to focus and the text (shown by the caller).
[[noreturn]] void rehusar(GrabacionFactura& g, const QString& foco, const QString& texto)
{
    // The exception carries only the text, so the field has to be left in g before the throw. An
    // empty foco names no field.
    g.foco = foco;
    throw Rechazo(texto);
}

// The checks; gives what they read of the type and parameters, for the save to use.
Tipo verificar(db::Connection& c, Factura& f, const EstadoFactura& e, GrabacionFactura& g)
{
    // Both are outputs of the checks: a g used again after a refusal must not keep the earlier
    // attempt's field or its order to clear the reference.
    g.foco.clear();
    g.limpiarReferencia = false;
    factura::Encabezado& h = f.encabezado;
    // An invoice that already has a number can be saved only from the location it was loaded from;
    // a new one has no number and skips this.
    if (f.clave.fac_codigo > 0 && e.gs_loc_codigo_factura != gs_loc_codigo)
        rehusar(g, {}, "Error. Localidad no Valida.");
    if (blanco(f.clave.tdo_codigo))
        rehusar(g, "editTdo_codigo", "Debe especificar un tipo de documento.!");
    // One read serves all the checks below. It comes after the blank type test because the type's
    // code is one of its keys.
    const LecturaVerificacion leida =
        leerVerificacion(c, f.clave.tdo_codigo, h.clt_codigo.trimmed(), h.ncf_codigo);
    // A copy, since the tax credit and the credit limit are added to it further down before it is
    // returned.
    Tipo t = leida.tipo;
    if (!t.existe) rehusar(g, "editTdo_codigo", "Tipo de documento no valido.");
    if (!h.fac_fecha.isValid()) rehusar(g, "editfac_fecha", "Debe especificar una fecha.!");
    if (blanco(h.clt_nombres)) rehusar(g, "editcliente", "Debe especificar un código de cliente.!");
    // This changes the invoice itself: the seller taken from the first line stays in the header
    // even if a later check refuses the save.
    if (g.vendedorDeLinea && blanco(h.ven_codigo) && !f.lineas.isEmpty())
        h.ven_codigo = f.lineas.first().ven_codigo.trimmed();
    if (blanco(h.ven_codigo)) rehusar(g, "editven_codigo", "Debe especificar un Vendedor.!");
    // A held sale is not a sale yet: putting it aside depends on no setting its save checks.
    if (blanco(h.cpa_codigo) && !g.retenida)
        rehusar(g, "editcpa_codigo", "Debe especificar una condición de pago!");

    // The name was tested above, but only the read tells whether the code belongs to a customer of
    // this company.
    if (!leida.cliente) {
        ui::advertir("Cliente no encontrado. Por favor verifique.");
        rehusar(g, "editclt_codigo", "Codigo de cliente no encontrado.!");
    }
    if (blanco(h.caj_codigo)) rehusar(g, "editcaj_codigo", "Debe especificar una caja.");
    if (blanco(h.mon_codigo)) rehusar(g, "editmon_codigo", "Debe especificar una moneda.");
    if (h.mon_tasa <= 0) rehusar(g, "editmon_tasa", "Debe especificar una tasa.");

    // A held sale counts no advances, which also keeps the question about them from being asked
    // below.
    const double anticipos = g.retenida ? 0 : f.totalAnticipos();
    if (t.plan && !g.retenida) {
        if (e.gi_fac_cuotas < 1) rehusar(g, "btnDesglose", "Debe definir el desglose.!");
        // The advances and the plan's four amounts together must cover what the invoice is worth.
        const double partes = anticipos + e.gr_fac_restante + e.gr_fac_inicial +
                              e.gr_fac_completivo_inicial + e.gr_fac_inicial_no_pagado;
        // The plain net, unless the interest applies: with a net of 10,000, an initial of 2,000
        // and 10 terms at 2, the factor is 10 * 2 / 100 + 1 = 1.2, and the plan must reach 1.2 *
        // 8,000 + 2,000 = 11,600.
        double monto = h.fac_neto;
        // With the receivables carried outside, the plan spreads the net with the simple
        // interest of its financed part, as the plan dialog showed it.
        if (e.gb_interes_en_precio && gb_ind_tres_d)
            monto = (e.gi_terminos_cuotas * e.gr_fac_porciento_financiamiento / 100.0 + 1) *
                        (h.fac_neto - e.gr_terminos_inicial) +
                    e.gr_terminos_inicial;
        // Half a unit of rounding is accepted; the tiny addition keeps a difference of exactly 0.5
        // from being refused through floating-point error. Parts of 10,000.50 against 10,000 pass,
        // 10,000.51 do not.
        if (std::abs(partes - monto) > 0.5 + 1e-9)
            rehusar(g, "btnDesglose",
                    "STOP!!! Hay diferencia entre el desglose y el total de la factura.");
    }
    // The parameters' default customer cannot owe, so a credit type refuses it. With no default
    // set there is nothing to compare.
    if (t.credito && !t.clienteDefecto.isEmpty() &&
        h.clt_codigo.trimmed().compare(t.clienteDefecto, Qt::CaseInsensitive) == 0)
        rehusar(g, "editclt_codigo",
                "STOP!!! No puede usar este cliente en una factura a crédito!!!");
    // Only a type without a number is refused. A number without a type passes, and origenes then
    // closes no reference for it.
    if (!blanco(h.tdo_codigo_referencia) && h.fac_codigo_referencia <= 0) {
        g.limpiarReferencia = true;
        rehusar(g, "edittdo_codigo_referencia",
                "STOP!!! No puede digitar un tipo de documento referencia sin indicar un número "
                "de referencia.");
    }
    // The NCF type is optional here, but one that is given must exist, and one granting tax credit
    // needs the customer's tax number in g.
    if (!blanco(h.ncf_codigo)) {
        if (!leida.comprobante) rehusar(g, "editncf_codigo", "Comprobante Fiscal no encontrado.");
        t.ncfCredito = leida.creditoFiscal;
        if (t.ncfCredito && blanco(g.clt_rnc))
            rehusar(g, "editclt_rnc", "STOP!!! Debe digitar el RNC o CEDULA para este cliente.");
    }

    t.limiteCredito = leida.limiteCredito;
    // A limit of zero or less means no limit, and a type that does not touch receivables is not
    // measured against it.
    if (t.limiteCredito > 0 && t.credito &&
        ExcedeLimiteCredito(c, limiteDe(f), t.limiteCredito, false))
        rehusar(g, "editclt_codigo", kLimiteCreditoExcedido);
    // Only a new invoice is checked: a stored one would find itself as the holder of its own
    // reference.
    if (f.clave.fac_codigo <= 0 && !blanco(h.tdo_codigo_referencia) &&
        h.fac_codigo_referencia > 0) {
        db::Query q(c);
        // Invoices in state R free their reference; one with a null state still holds it, thanks
        // to the coalesce. The lowest number found is the one named in the message.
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
    // A type with a breakdown needs at least one payment above zero; lines of zero or less do not
    // count as paying.
    if (t.desglose && !g.retenida) {
        bool alguno = false;
        for (const factura::FormaPago& p : f.formasPago)
            alguno = alguno || num::compararMontos(p.fpa_monto, 0) > 0;
        if (!alguno) rehusar(g, {}, kDesgloseCancelado);
    }
    // Applies when both the type and the location use NCF. Either the number or its type is
    // enough, so a blank number with a type given passes.
    if (t.ncf && gb_loc_ind_ncf && blanco(h.fac_ncf) && blanco(h.ncf_codigo))
        rehusar(g, "editncf_codigo", kFaltaNCF);

    // With a net of 5,000 and advances of 3,000 the question names 2,000.00. Answering no refuses
    // with an empty text and no field, as the user already knows why.
    if (anticipos > 0 && g.preguntarAnticipos) {
        const QString pregunta = "HAY UNA DIFERENCIA DE RD$" +
                                 num::formatear(h.fac_neto - anticipos, "#,0.00") +
                                 " ENTRE EL ANTICIPO Y ESTA FACTURA. DESEA CONTINUAR DE TODOS "
                                 "MODOS?";
        if (!ui::preguntar(pregunta, false)) rehusar(g, {}, {});
    }
    // Lines without an article have no stock to check and are left out.
    if (g.verificarExistencias) {
        QList<factura::Linea> lineas;
        for (const factura::Linea& l : f.lineas)
            if (!blanco(l.art_codigo)) lineas << l;
        const ResultadoRecalculo r = Recalcular(c, *g.verificarExistencias, lineas, true);
        // A missing unit conversion is refused ahead of any shortage; the articles short of stock
        // are then listed in a single message.
        if (!r.sinConversion.isEmpty()) rehusar(g, {}, kSinConversiones);
        if (!r.sinExistencia.isEmpty())
            rehusar(g, {}, kSinExistenciaLista + r.sinExistencia.join(", "));
    }

    // Prices below the minimum only inform and never refuse. The notice comes last, so it appears
    // only for an invoice that passed everything else.
    QStringList debajo;
    for (const factura::Linea& l : f.lineas)
        if (l.dfa_debajo_precio_minimo.trimmed().toLower() == "s") debajo << " | " + l.art_codigo;
    if (!debajo.isEmpty() && g.avisarDebajoMinimo)
        ui::informar("Estos productos están facturados por debajo del mínimo permitido: " +
                     debajo.join(QString()));
    return t;
}

}  // namespace grabacion_factura
