#pragma once

// What check requests print: the voucher of one request (with its accounting lines and three
// signature lines) and the review report of the requests of an account.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "banks/transaccionbanco.h"
#include "platform/db/row.h"
#include "platform/report/data.h"

namespace db {
class Connection;
}
namespace report {
class Report;
}

inline const QString kSckChequeNoEncontrado =
    QStringLiteral("Cheque no encontrado. Por favor verifique.");

// Consecutive lines with the same account and cost centre become one, their amounts summed.
QList<LineaContableBanco> FusionarLineasSolicitud(const QList<LineaContableBanco>& lineas);

struct ComprobanteSolicitud {
    bool encontrado = false;
    db::Row encabezado;  // the request with company, bank and the request location's name
    QList<LineaContableBanco> lineas;  // merged
};
ComprobanteSolicitud LeerComprobanteSolicitud(db::Connection& c, const QString& ban_codigo,
                                              const QString& cta_numero, qint64 bat_numero);

// "SOLICITUD DE CHEQUE" for "CHK", "SOLICITUD DE DEBITO" for any other type.
QString TituloSolicitudCheque(const QString& bat_tipo);

// The voucher: 5.5 in high for half a page, 11 in for a full one.
std::unique_ptr<report::Report> CrearReporteSolicitudCheque(const ComprobanteSolicitud& datos,
                                                            bool mediaPagina);

// The print of the request screen: bank and number required (campo names the field that takes
// the focus), the request read, the voucher handed to presentar (the maximised preview when
// none is given). False when nothing was printed.
bool ImprimirSolicitudCheque(db::Connection& c, const QString& ban_codigo,
                             const QString& cta_numero, const QString& numero, bool mediaPagina,
                             QString* campo = nullptr,
                             const std::function<void(report::Report&)>& presentar = {});

// ---- Review report ----

enum class EstadoRevisionSolicitud { Todas, Pendientes, Aprobadas, Rechazadas };

struct CriterioRevisionSolicitudes {
    QString ban_codigo;
    QString cta_numero;
    QString numeroDesde;
    QString numeroHasta;
    QString sup_codigo;
    QString beneficiario;  // contained
    QString concepto;      // contained
    QDate fechaDesde;      // invalid: no bound
    QDate fechaHasta;
    EstadoRevisionSolicitud estado = EstadoRevisionSolicitud::Todas;
};
// The review report's table of the requests of the criteria, ordered by bank, type, date and
// number, each row kept as the engine hands it over with only what the report prints or groups
// on: the company's and working location's names, the bank's code and name, the account, the
// request's number, beneficiary, date, amount and concept, and its check. "Todas" leaves the
// rejected ones out.
report::Data LeerRevisionSolicitudes(db::Connection& c, const CriterioRevisionSolicitudes& k);

// The review report of those rows; desde and hasta are the date texts as typed.
std::unique_ptr<report::Report> CrearReporteRevisionSolicitudes(const report::Data& filas,
                                                                const QString& desde,
                                                                const QString& hasta);
