#pragma once

// The follow-up of customers who owe: the call list (open invoice documents as of a cut-off
// date, spread over ageing columns) and the follow-up statistics (portfolio overdue, customers to
// contact and contacted, by action). An open invoice document is a receivable line of an
// invoice type (tdo_tipo 'FT', debit) that is not rejected. Nothing here shows a window.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kFaltaCobradorLlamadas = QStringLiteral("Debe especificar un Cobrador.");
inline const QString kFaltaFechaCorte = QStringLiteral("Debe especificar una fecha de corte.");

struct FiltroLlamadas {
    QDate corte;
    QDate hoy;  // a cut-off other than today lists paid-off documents too
    QString cobrador, cliente, localidad, provincia, sector;
    int diasDesde = -1, diasHasta = -1;  // days from due date to cut-off; -1: no bound
    bool porSector = false;
};

// The call list's rows, each handed to porFila as the engine gives it (porFila may read more on
// the connection): the document line (cia_codigo, clt_codigo, tdo_codigo, cxc_codigo,
// pag_codigo, cxc_fecha, cxc_fecha_vence, cxc_balance) with the customer's clt_nombres,
// clt_telefono, pro_codigo and sec_codigo, ordered by (province and sector,) location, customer
// and document. Only the collector's customers' documents: the list is headed by its collector.
// Returns how many.
qsizetype ConsultaLlamadas(db::Connection& c, const FiltroLlamadas& f,
                           const std::function<void(const db::Cursor&)>& porFila);

// The ageing bucket of a number of days past due, with the upper borders of the buckets given by
// the caller in ascending order: 0 for none (0 days or fewer), 1 up to the first border, 2 up to
// the second ..., and one past the last border for more days than that.
int TramoAntiguedad(qint64 dias, const QList<int>& limites);

// The ageing column of a balance by the days from the document date to the cut-off:
// 0 "No Vencido" (none), 1 "01-30", 2 "31-60", 3 "61-90", 4 "91-120", 5 "121 y Mas".
int ColumnaAntiguedad(const QDate& corte, const QDate& fecha);

// The lines under a customer of the call list: up to three references, the first guarantor
// and the first job; empty texts where there are none.
struct ExtrasLlamada {
    QStringList referencias;  // "REFERENCIAS: name  phone", then "name  phone"
    QString fiador;           // "FIADOR(A): name  phone"
    QString trabajo;          // "TRABAJO: employer  phone1 , phone2"
};
ExtrasLlamada LeerExtrasLlamada(db::Connection& c, const QString& clt_codigo);

struct FiltroEstadisticas {
    QDate corte;
    QStringList localidades, cobradores;  // none: all
    QString moneda, grupo;
};

struct EstadisticasSeguimiento {
    int totalClientes = 0, clientesVencidos = 0, clientesPorContactar = 0,
        clientesContactados = 0;
    double totalCartera = 0, carteraVencida = 0, carteraNoVencida = 0, carteraPorContactar = 0,
           carteraContactada = 0, carteraNoContactada = 0;
    struct PorAccion {
        int codigo = 0;
        QString descripcion;
        int clientes = 0;
        double monto = 0;
    };
    QList<PorAccion> acciones;  // every action of the company, by number
};

// The figures over the portfolio rows (open invoice documents with a balance above 0.50) of the
// company for the cut-off date: overdue are the rows due on or before it; a customer is to be
// contacted when overdue and without a note written before the cut-off that promises a date
// after it; contacted when a note of the customer is dated on the cut-off.
EstadisticasSeguimiento CalcularEstadisticas(db::Connection& c, const FiltroEstadisticas& f);

// The choices of the statistics' lists: (code, description) of the company's locations, with
// those of the current location's division marked, and of its collectors.
struct OpcionLista {
    QString codigo, descripcion;
    bool marcada = false;
};
QList<OpcionLista> LocalidadesSeguimiento(db::Connection& c);
QList<OpcionLista> CobradoresSeguimiento(db::Connection& c);

// part / total × 100, and 0 over a zero total.
double PorcentajeSeguimiento(double parte, double total);
