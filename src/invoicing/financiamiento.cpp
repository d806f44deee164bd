/*
 * Works out how the financed part of an invoice is split and when each instalment falls due, and
 * checks the result. The remainder comes first, the schedule divides it into amounts and steps
 * from one due date to the next, and the validators report the first rule broken. The last
 * functions move a plan to and from the invoice screen's working state, where dates are text.
 * Nothing here keeps state between calls.
 */
#include "invoicing/financiamiento.h"

#include <cmath>

#include "core/cuotasplan.h"
#include "platform/ui/numeros.h"

double MontoRestantePlan(double neto, double avance, double inicial, double completivo,
                         double inicialNoPagado)
{
    // Rounded once, after the sum: net 1000, initial 200 and advance 100 leave 700. A negative
    // result is returned as it is, for ValidarPlanFinanciamiento to refuse.
    return num::redondearMonto(neto - (inicial + avance + completivo + inicialNoPagado));
}

double MontoCuotaPlan(double restante, int cuotas)
{
    return MontoCuotaRegular(restante, cuotas);
}

QDate SiguienteVencimientoCuota(const QDate& previa, int diasCondicion, int diaPago)
{
    if (!previa.isValid()) return {};
    if (diasCondicion != 30 || diaPago <= 0) return previa.addDays(diasCondicion);
    // Only the month is taken from the previous date; the day comes from diaPago again. So with
    // payment day 31, 31 January leads to 28 February and then back to 31 March.
    const QDate mes = QDate(previa.year(), previa.month(), 1).addMonths(1);
    int dia = diaPago;
    // February is cut to 28 whatever the year, so the notes of a plan fall on the same day
    // every year.
    if (mes.month() == 2 && dia > 28) dia = 28;
    if (dia > mes.daysInMonth()) dia = mes.daysInMonth();
    return QDate(mes.year(), mes.month(), dia);
}

QList<CuotaPlan> CalendarioCuotas(double restante, int cuotas, const QDate& primera,
                                  int diasCondicion, int diaPago)
{
    QList<CuotaPlan> filas;
    if (cuotas < 1) return filas;
    const QList<double> montos = MontosCuotas(restante, cuotas);
    QDate vence = primera;
    for (int i = 0; i < cuotas; ++i) {
        // The first row keeps `primera` untouched, even if it is not on the payment day. An
        // invalid `primera` leaves every row without a date.
        if (i > 0) vence = SiguienteVencimientoCuota(vence, diasCondicion, diaPago);
        filas.append({i + 1, montos[i], vence});
    }
    return filas;
}

QString ValidarVencePrimeraCuota(const QDate& fechaFactura, const QDate& vence)
{
    // A missing date passes here; ValidarPlanFinanciamiento is what refuses a plan without its
    // first due date.
    if (!vence.isValid() || !fechaFactura.isValid()) return {};
    if (vence < fechaFactura) return kVenceAntesDeFactura;
    // The limit itself is accepted: for an invoice of 1 January, 20 February (50 days) passes and
    // 21 February does not.
    if (std::abs(fechaFactura.daysTo(vence)) > kDiasMaximoPrimeraCuota) return kVenceNoValido;
    return {};
}

// Stops at the first failure. It checks neither the first due date against the invoice date nor
// the sum of the parts, which ValidarVencePrimeraCuota and PlanCuadraConNeto do.
std::optional<ErrorPlan> ValidarPlanFinanciamiento(const factura::PlanFinanciamiento& p)
{
    if (num::compararMontos(p.fac_restante, 0) < 0)
        return ErrorPlan{kInicialMayorQueFactura, CampoPlan::Inicial};
    if (num::compararMontos(p.fac_inicial, 0) > 0 && p.fpa_codigo.trimmed().isEmpty())
        return ErrorPlan{kFaltaFormaPagoInicial, CampoPlan::FormaPago};
    if (num::compararMontos(p.fac_completivo_inicial, 0) > 0 && !p.fac_vence_completivo.isValid())
        return ErrorPlan{kFaltaVenceCompletivo, CampoPlan::VenceCompletivo};
    if (num::compararMontos(p.fac_inicial_no_pagado, 0) > 0 && !p.fac_vence_inicial_npag.isValid())
        return ErrorPlan{kFaltaVenceInicialNoPagado, CampoPlan::VenceInicialNoPagado};
    if (p.fac_cuotas < 1) return ErrorPlan{kCuotasNoValidas, CampoPlan::Cuotas};
    // 0 is allowed and means no fixed payment day: SiguienteVencimientoCuota then adds the
    // condition's days.
    if (p.fac_dia_pago < 0 || p.fac_dia_pago > 31)
        return ErrorPlan{kDiaPagoNoValido, CampoPlan::DiaPago};
    if (!p.fac_vence_pcuota.isValid())
        return ErrorPlan{kFaltaVencePrimeraCuota, CampoPlan::VencePrimeraCuota};
    return std::nullopt;
}

bool PlanCuadraConNeto(const factura::PlanFinanciamiento& p)
{
    const double partes = p.fac_anticipo + p.fac_inicial + p.fac_inicial_no_pagado +
                          p.fac_completivo_inicial + p.fac_restante;
    // The half peso is inclusive, in either direction: against a net of 1000, parts of 999.50 pass
    // and 999.00 do not.
    return num::compararMontos(std::abs(partes - p.fac_neto), 0.50) <= 0;
}

namespace {

QDate fechaEstado(const QString& texto)
{
    // Blank or malformed text gives an invalid date, which the plan treats as not set.
    return QDate::fromString(texto.trimmed(), "dd/MM/yyyy");
}

QString textoEstado(const QDate& d)
{
    return d.isValid() ? d.toString("dd/MM/yyyy") : QString();
}

}  // namespace

void PlanAEstadoFactura(const factura::PlanFinanciamiento& p, EstadoFactura& e)
{
    e.gr_avance = p.fac_anticipo;
    e.gr_fac_inicial = p.fac_inicial;
    e.gr_fac_inicial_no_pagado = p.fac_inicial_no_pagado;
    e.gr_fac_completivo_inicial = p.fac_completivo_inicial;
    e.gr_fac_restante = p.fac_restante;
    e.gi_fac_cuotas = p.fac_cuotas;
    e.gi_fac_gracia = p.fac_gracia;
    e.gr_fac_monto_cuotas = p.fac_monto_cuotas;
    e.gs_fac_vence_completivo = textoEstado(p.fac_vence_completivo);
    e.gs_fac_vence_inicial_npag = textoEstado(p.fac_vence_inicial_npag);
    e.gs_fac_vence_pcuota = textoEstado(p.fac_vence_pcuota);
    e.gi_fac_dia_pago = p.fac_dia_pago;
    e.gs_fpa_codigo_inicial = p.fpa_codigo;
}

// Members the state does not carry keep their defaults, among them fac_neto at 0 and the invoice
// date unset, so the net must be filled in before PlanCuadraConNeto means anything.
factura::PlanFinanciamiento PlanDeEstadoFactura(const EstadoFactura& e)
{
    factura::PlanFinanciamiento p;
    p.fac_anticipo = e.gr_avance;
    p.fac_inicial = e.gr_fac_inicial;
    p.fac_inicial_no_pagado = e.gr_fac_inicial_no_pagado;
    p.fac_completivo_inicial = e.gr_fac_completivo_inicial;
    p.fac_restante = e.gr_fac_restante;
    p.fac_cuotas = e.gi_fac_cuotas;
    p.fac_gracia = e.gi_fac_gracia;
    p.fac_monto_cuotas = e.gr_fac_monto_cuotas;
    p.fac_vence_completivo = fechaEstado(e.gs_fac_vence_completivo);
    p.fac_vence_inicial_npag = fechaEstado(e.gs_fac_vence_inicial_npag);
    p.fac_vence_pcuota = fechaEstado(e.gs_fac_vence_pcuota);
    p.fac_dia_pago = e.gi_fac_dia_pago;
    p.fpa_codigo = e.gs_fpa_codigo_inicial;
    return p;
}
