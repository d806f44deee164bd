#pragma once

// Late charges ("mora") on overdue receivable lines: the company's settings, the charge of one
// line and the charges of a customer's open invoice lines. Every screen that reports or posts
// late charges reckons them here, so they agree.

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Connection;
}

// How a screen reckons late charges. The screens differ on purpose, each as its users know it;
// the differences are switches here and every screen takes its named rule below, so they stay
// visible in one place and one calculator serves them all.
struct ReglaCargo {
    // Where the rate and grace days come from.
    enum class Fuente {
        Division,    // the location's division: div_porciento_mora, div_diasgracia_mora
        Parametros,  // the company's receivable parameters: par_cargos, par_cargos_gracia
    };
    // What the grace days do once they are passed.
    enum class Gracia {
        Descontada,  // the days counted start after the grace
        SoloPrueba,  // the grace only has to be passed; days count from the start date
    };
    // How many times the rate is charged.
    enum class Periodos {
        SegunParametro,  // cargo_acumulativo: Acumulativo when set, else Unico
        Acumulativo,     // 1 below 30 days, else whole part of days / 30, plus 1
        Unico,           // always 1
        MesesCumplidos,  // whole part of days / 30 (1 when days is 0): nothing below 30 days
    };
    // When the charge runs from the last payment rather than from the due date (the later of
    // the two is taken when it does).
    enum class Inicio {
        Vencimiento,       // never: always the due date
        SegunParametro,    // with cargo_base_ultimo_pago
        Siempre,           // always
        ConMoraPendiente,  // with cargo_base_ultimo_pago, and only while the row carries a
                           // recorded pending charge
    };
    // Which last payment.
    enum class UltimoPago {
        Documento,          // the document's (LineaCargo::ultimoPagoDocumento)
        Cliente,            // the customer's clt_fecha_ultimo_pago (LineaCargo::ultimoPagoCliente)
        DocumentoOCliente,  // the document's, else the customer's
    };
    // Whether the charge recorded on the row and not yet paid (cxc_mora_pendiente) is added.
    enum class Pendiente {
        SegunParametro,  // with cargo_base_ultimo_pago
        Siempre,
        Nunca,
    };
    // What the caller passes as the date the charge is reckoned at, and as the balance charged.
    // The calculator takes them as given; they are here so each rule says which.
    enum class Fecha { Documento, Servidor, Corte };
    enum class Base { Pendiente, BalanceFila, MayorBalanceGrupo };

    Fuente fuente = Fuente::Parametros;
    Gracia gracia = Gracia::Descontada;
    Periodos periodos = Periodos::SegunParametro;
    Inicio inicio = Inicio::SegunParametro;
    UltimoPago ultimoPago = UltimoPago::Cliente;
    Pendiente pendiente = Pendiente::SegunParametro;
    bool exentoRelacionado = true;  // customers of a related-party group get no new charge
    Fecha fecha = Fecha::Documento;
    Base base = Base::Pendiente;
};

// The late-charge settings a screen works with: the company's switches, the rate and grace of
// the rule's source, and the rule.
struct ParametrosCargo {
    bool baseUltimoPago = false;  // cargo_base_ultimo_pago
    bool acumulativo = false;     // cargo_acumulativo
    bool calcular = false;        // par_cargos_auto: charges are computed at all
    double porciento = 0;         // rate, percent of the balance charged per period
    int diasGracia = 0;
    ReglaCargo regla;
};
// The company's settings with the rate and grace of its receivable parameters, under the
// default rule; all off when it has no parameter row.
ParametrosCargo LeerParametrosCargo(db::Connection& c, const QString& cia);
// The settings for a screen's rule: rate and grace from the division of location loc or from
// the company's parameters, as the rule says (0 when the division or the row is missing).
ParametrosCargo LeerParametrosCargo(db::Connection& c, const QString& cia, const QString& loc,
                                    const ReglaCargo& regla);

// The rule of each screen that reckons late charges.
namespace reglas_cargo {
using R = ReglaCargo;
// Receipt: the balance list (base: the open balance less what the receipt already applies) and
// a line of the documents grid (base: cxc_balance), at the receipt date.
inline const R kReciboBalance{R::Fuente::Division, R::Gracia::Descontada,
                              R::Periodos::SegunParametro, R::Inicio::SegunParametro,
                              R::UltimoPago::Documento, R::Pendiente::SegunParametro, true,
                              R::Fecha::Documento, R::Base::Pendiente};
inline const R kReciboDocumentos{R::Fuente::Division, R::Gracia::Descontada,
                                 R::Periodos::SegunParametro, R::Inicio::ConMoraPendiente,
                                 R::UltimoPago::Documento, R::Pendiente::Siempre, true,
                                 R::Fecha::Documento, R::Base::BalanceFila};
// Pre-receipt: the instalment cell (grace only tested) and the balance list, at its date.
inline const R kPreReciboCelda{R::Fuente::Parametros, R::Gracia::SoloPrueba,
                               R::Periodos::Acumulativo, R::Inicio::Vencimiento,
                               R::UltimoPago::Cliente, R::Pendiente::Nunca, false,
                               R::Fecha::Documento, R::Base::BalanceFila};
inline const R kPreReciboLista{R::Fuente::Parametros, R::Gracia::Descontada,
                               R::Periodos::Acumulativo, R::Inicio::SegunParametro,
                               R::UltimoPago::Cliente, R::Pendiente::SegunParametro, true,
                               R::Fecha::Documento, R::Base::Pendiente};
// Receivable document form: one charge once the grace is passed, at the document date.
inline const R kDocumentoCxc{R::Fuente::Parametros, R::Gracia::SoloPrueba, R::Periodos::Unico,
                             R::Inicio::Vencimiento, R::UltimoPago::Documento,
                             R::Pendiente::Nunca, false, R::Fecha::Documento,
                             R::Base::BalanceFila};
// Collector batches: a typed line (one charge) and the pending list (from the customer's last
// payment whatever the setting, always cumulative, recorded charge kept), at the batch date.
inline const R kCobradorLinea{R::Fuente::Parametros, R::Gracia::SoloPrueba, R::Periodos::Unico,
                              R::Inicio::Vencimiento, R::UltimoPago::Cliente,
                              R::Pendiente::Nunca, false, R::Fecha::Documento,
                              R::Base::BalanceFila};
inline const R kCobradorLista{R::Fuente::Parametros, R::Gracia::Descontada,
                              R::Periodos::Acumulativo, R::Inicio::Siempre,
                              R::UltimoPago::Cliente, R::Pendiente::Siempre, false,
                              R::Fecha::Documento, R::Base::Pendiente};
// Account statement, at the cut-off, on the largest balance of the instalment group and its
// summed recorded charges.
inline const R kEstadoCuenta{R::Fuente::Division, R::Gracia::Descontada,
                             R::Periodos::SegunParametro, R::Inicio::SegunParametro,
                             R::UltimoPago::Documento, R::Pendiente::SegunParametro, true,
                             R::Fecha::Corte, R::Base::MayorBalanceGrupo};
// Collection lists: a search row (one charge at the list date) and the pending list of one
// customer (at the server date, from the customer's last payment).
inline const R kRelacionBusqueda{R::Fuente::Parametros, R::Gracia::SoloPrueba,
                                 R::Periodos::Unico, R::Inicio::Vencimiento,
                                 R::UltimoPago::Cliente, R::Pendiente::Nunca, false,
                                 R::Fecha::Documento, R::Base::BalanceFila};
inline const R kRelacionPendientes{R::Fuente::Parametros, R::Gracia::Descontada,
                                   R::Periodos::SegunParametro, R::Inicio::SegunParametro,
                                   R::UltimoPago::Cliente, R::Pendiente::SegunParametro, true,
                                   R::Fecha::Servidor, R::Base::Pendiente};
// Aging of balances, at the cut-off, on each row; related parties are charged like anyone.
inline const R kAntiguedad{R::Fuente::Division, R::Gracia::Descontada,
                           R::Periodos::SegunParametro, R::Inicio::SegunParametro,
                           R::UltimoPago::Documento, R::Pendiente::SegunParametro, false,
                           R::Fecha::Corte, R::Base::BalanceFila};
// Advanced inquiry, at the server date, from the document's last payment or else the
// customer's.
inline const R kConsultaAvanzada{R::Fuente::Division, R::Gracia::Descontada,
                                 R::Periodos::SegunParametro, R::Inicio::SegunParametro,
                                 R::UltimoPago::DocumentoOCliente, R::Pendiente::SegunParametro,
                                 true, R::Fecha::Servidor, R::Base::BalanceFila};
// Late-charge generation, to its cut-off: one charge per whole 30 days from the due date once
// the grace is passed; what it records replaces the row's charge.
inline const R kGeneracionCargos{R::Fuente::Parametros, R::Gracia::SoloPrueba,
                                 R::Periodos::MesesCumplidos, R::Inicio::Vencimiento,
                                 R::UltimoPago::Documento, R::Pendiente::Nunca, false,
                                 R::Fecha::Corte, R::Base::BalanceFila};
}  // namespace reglas_cargo

// What the charge of one line depends on. balance is the base the rule names.
struct LineaCargo {
    QDate fechaVence;
    QDate ultimoPagoCliente;  // the customer's last payment; invalid when none
    double balance = 0;
    double moraPendiente = 0;       // charges recorded on the line and not yet paid
    bool grupoRelacionado = false;  // the customer's group is a related party
    QDate ultimoPagoDocumento;      // the document's last payment; invalid when none
};

// The charge of the line at the date `hoy` (the date the rule names), rounded to cents: the
// rate times the balance times the periods once the grace is passed, plus the recorded charge
// when the rule adds it; only the recorded charge (or 0) otherwise.
double CargoMoraLinea(const ParametrosCargo& p, const LineaCargo& l, const QDate& hoy);

// An open invoice line of a customer with its charge.
struct LineaConCargo {
    QString loc_codigo;
    QString tdo_codigo;
    qint64 cxc_codigo = 0;
    int cxc_item = 0;
    QString pag_codigo;
    QDate fechaVence;
    double balance = 0;
    double cargo = 0;
};

// The open lines (balance over 0.50) of the customer's invoices, optionally of one location and
// one invoice number (0: every number), each with its charge at `hoy` from the customer's last
// payment, in the order of their keys.
QList<LineaConCargo> CargosMoraCliente(db::Connection& c, const ParametrosCargo& p,
                                       const QString& cia, const QString& clt, const QString& loc,
                                       qint64 cxc_codigo, const QDate& hoy);

// The sum of the lines' charges.
double TotalCargos(const QList<LineaConCargo>& lineas);
