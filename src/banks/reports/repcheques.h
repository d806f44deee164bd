#pragma once

// Printing checks: the check as the layouts read it, the one renderer that lays a check out on
// a layout description (disenoscheque.h), the register's print operation and the printing run
// of a bank account's checks.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "banks/reports/disenoscheque.h"
#include "banks/textoscheque.h"
#include "banks/transaccionbanco.h"

namespace db {
class Connection;
}
namespace report {
class Report;
}

// The messages of the printing run.
inline const QString kBcoFaltaCuentaCorrida = QStringLiteral("Debe especificar una cuenta.");
inline const QString kBcoCuentaBancoNoEncontrada = QStringLiteral("Cuenta de Banco no encontrada.");
inline const QString kBcoChequeNoEncontrado =
    QStringLiteral("Cheque no encontrado. Por favor verifique.");
inline const QString kBcoConceptoNoEncontrado = QStringLiteral("Concepto no encontrado.");
inline const QString kBcoSinRegistros = QStringLiteral("No se encontraron registros.");

// A check with what its layouts print: the check, its bank, account, company and location,
// its accounting lines (by item) and what it paid.
struct ChequeImpresion {
    QString cia_codigo;
    QString ban_codigo;
    QString cta_numero;
    qint64 bat_numero = 0;
    qint64 bat_numero_formulario = 0;
    QDate fecha;
    QDate vence;
    QString beneficiario;
    double monto = 0;
    QString concepto;
    QString cdc_codigo;
    QString sup_codigo;
    QString cta_descripcion;
    QString cta_titulo;
    QString cta_formato_impresion;  // as stored
    QString cat_banco;              // the bank account's own ledger account
    bool imprimirRnc = false;
    QString cia_rnc;
    QString loc_direccion;
    QString loc_telefono;
    QString loc_fax;
    QString loc_responsable;
    QString ban_descripcion;
    QString ban_direccion;
    QList<LineaContableBanco> contables;
    double pagado = 0;  // sum of the paid documents' amounts

    // What the printing side adds.
    QString nombreBanco;     // the bank's name as shown
    QString cuentaNumero;    // the account number as shown
    QString nombreCxp;       // the payables line's description
    QString conceptoDebCre;  // the debit/credit concept's description
    bool desglose = false;   // "Incluir Detalle Desglozado"
    QString usuario;
    QDateTime momento;
};

// The check of that key with the working company's location; none when it does not exist.
std::optional<ChequeImpresion> LeerChequeImpresion(db::Connection& c, const QString& cia_codigo,
                                                   const QString& loc_codigo,
                                                   const QString& ban_codigo,
                                                   const QString& cta_numero, qint64 bat_numero);

// What one field prints (the layout code decides the gaps of the dates).
QString TextoCampoCheque(const CampoCheque& campo, const DisenoCheque& diseno,
                         const ChequeImpresion& cheque);
// The accounting lines a layout prints.
QList<LineaCheque> LineasImpresasCheque(const DisenoCheque& diseno, const ChequeImpresion& cheque);

// A check laid out on a layout. The plain-paper layouts count their passes on the printer:
// the first pass hides the copy decorations, later ones show them; the count starts at 0 at
// each print operation (a new ReporteCheque).
class ReporteCheque {
  public:
    ReporteCheque(const DisenoCheque& diseno, const ChequeImpresion& cheque);
    ~ReporteCheque();
    report::Report& reporte() { return *reporte_; }
    int pasadas() const { return *pasadas_; }

  private:
    std::unique_ptr<report::Report> reporte_;
    std::shared_ptr<int> pasadas_;
};

// Shows the report (the preview, or straight to the printer when directo); true when it went
// to a printer. Tests stand in for the user here.
using PresentarCheque = std::function<bool(report::Report& reporte, bool directo)>;

// The register's "Imprimir": checks bank and number (campo names the field that takes the
// focus), reads the check at the working location, and prints it on the layout of the account's
// code upper-cased, or on the voucher headed "CHEQUE". False when nothing was printed.
bool ImprimirChequeRegistro(db::Connection& c, const QString& ban_codigo,
                            const QString& cta_numero, const QString& numero,
                            const QString& nombreBanco, const QString& beneficiario,
                            const QString& sup_codigo, QString* campo = nullptr,
                            const PresentarCheque& presentar = {});

// ---- The printing run ----

struct CriteriosImpresionCheques {
    QString ban_codigo;
    QString cta_numero;
    QString sup_codigo;
    QString beneficiario;
    QString numeroDesde;  // as typed
    QString numeroHasta;
    QString fechaDesde;   // dd/mm/yyyy as typed
    QString fechaHasta;
    bool reimprimir = false;
};

struct ChequeListado {
    QString ban_codigo;
    qint64 bat_numero = 0;
    QDate fecha;
    QString beneficiario;
    double monto = 0;
};

// The account's checks not rejected (and not printed, unless reimprimir), by number. Throws
// Rechazo with the message of a missing bank or account, or of a criterion that is no number
// or no date.
QList<ChequeListado> BuscarChequesImpresion(db::Connection& c,
                                            const CriteriosImpresionCheques& k);

// The check's accounting lines other than those on the bank account's own ledger account.
QList<LineaContableBanco> DetalleContableChequeSinBanco(db::Connection& c,
                                                        const QString& ban_codigo,
                                                        const QString& cta_numero,
                                                        qint64 bat_numero);

// Prints the ticked checks of the account, each its own report, and marks printed (one
// statement each) only those whose report went to a printer. Returns their numbers. A code
// without a layout refuses the run before anything prints.
QList<qint64> ImprimirChequesCorrida(db::Connection& c, const QString& ban_codigo,
                                     const QString& cta_numero, const QList<qint64>& numeros,
                                     bool desglose, bool vistaPrevia,
                                     const PresentarCheque& presentar = {});
