#pragma once

// Financing plan of an invoice: the net split into advances, an initial payment, a completion of
// the initial, an unpaid initial and a remainder paid in equal monthly (or every-n-days)
// instalments. The plan is the invoice's own record (factura::PlanFinanciamiento); the dialog
// and the save share these rules.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "invoicing/estadofactura.h"
#include "invoicing/factura.h"

struct CuotaPlan {
    int numero = 0;  // from 1
    double monto = 0;
    QDate vence;
};

// Texts the plan shows.
inline const QString kMontoNoValidoPlan = QStringLiteral("Monto no Valido.");
inline const QString kInicialMayorQueFactura = QStringLiteral(
    "STOP!!! El monto del inicial y el anticipo no pueden ser mayor que el monto restante de la "
    "factura.");
inline const QString kVenceAntesDeFactura =
    QStringLiteral("STOP!!! Esta fecha no puede ser menor a la fecha de la factura.");
inline const QString kVenceNoValido = QStringLiteral("STOP!!! Fecha no válida.");
inline const QString kFaltaFormaPagoInicial =
    QStringLiteral("STOP!!! Debe especificar una forma de pago para el inicial");
inline const QString kFaltaVenceCompletivo =
    QStringLiteral("Debe especificar una fecha para el COMPLETIVO DE INICIAL.");
inline const QString kFaltaVenceInicialNoPagado =
    QStringLiteral("Debe especificar una fecha para el INICIAL NO PAGADO.");
inline const QString kCuotasNoValidas =
    QStringLiteral("La cantidad de cuotas debe ser mayor que cero.");
inline const QString kDiaPagoNoValido = QStringLiteral("El día de pago debe estar entre 1 y 31.");
inline const QString kFaltaVencePrimeraCuota =
    QStringLiteral("Debe especificar la fecha de vencimiento de la primera cuota.");

// The first instalment may fall at most this many days away from the invoice date.
constexpr int kDiasMaximoPrimeraCuota = 50;

// net − (initial + advance + completion + unpaid initial), to the cent; negative when the parts
// exceed the net.
double MontoRestantePlan(double neto, double avance, double inicial, double completivo,
                         double inicialNoPagado);

// One instalment: the remainder over the instalments, to the cent (0 for no instalments).
double MontoCuotaPlan(double restante, int cuotas);

// Due date of the instalment after the one due on `previa`. With a 30-day condition and a payment
// day the instalments fall monthly on that day, cut to 28 in February and to 30 in the 30-day
// months; any other condition, or no payment day, adds the condition's days.
QDate SiguienteVencimientoCuota(const QDate& previa, int diasCondicion, int diaPago);

// The schedule: `cuotas` rows of the instalment amount, the last one taking the cents the
// rounding left over so the rows add up to the remainder; the first falls due on `primera`.
QList<CuotaPlan> CalendarioCuotas(double restante, int cuotas, const QDate& primera,
                                  int diasCondicion, int diaPago);

// The first instalment's date against the invoice date: empty when accepted, else the message.
QString ValidarVencePrimeraCuota(const QDate& fechaFactura, const QDate& vence);

// Which entry a refusal of the whole plan points at.
enum class CampoPlan {
    Inicial,
    FormaPago,
    VenceCompletivo,
    VenceInicialNoPagado,
    Cuotas,
    VencePrimeraCuota,
    DiaPago
};
struct ErrorPlan {
    QString mensaje;
    CampoPlan campo;
};

// Checks a plan before it is handed to the invoice, in the order the dialog asks: a negative
// remainder, the initial's payment form, the dates of the completion and the unpaid initial, then
// instalments at least 1, a payment day 0 to 31 and the first due date.
std::optional<ErrorPlan> ValidarPlanFinanciamiento(const factura::PlanFinanciamiento& p);

// The parts add up to the net within half a peso, as the invoice save requires.
bool PlanCuadraConNeto(const factura::PlanFinanciamiento& p);

// The invoice screen keeps an accepted plan in its working state until the save; these carry a
// plan there and back (dates as dd/mm/yyyy).
void PlanAEstadoFactura(const factura::PlanFinanciamiento& p, EstadoFactura& e);
factura::PlanFinanciamiento PlanDeEstadoFactura(const EstadoFactura& e);
