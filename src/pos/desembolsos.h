#pragma once

// Cash entries and disbursements: money entering or leaving a desk outside the sales, with its
// accounting lines, a minor-expense fiscal number for the types that carry an NCF type, and one
// cash-desk movement for the others. Saved pending ('P'); printing or authorising posts them
// ('A'), annulling sets 'R'.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

struct LineaDesembolso {
    int dcd_item = 0;  // grid row + 1; blank rows leave their item free
    QString cat_codigo;
    QString cat_descripcion;  // shown only
    QString cco_codigo;
    double debito = 0;
    double credito = 0;
};

struct Desembolso {
    QString cia_codigo, loc_codigo, caj_codigo, tdo_codigo;
    qint64 dec_codigo = 0;  // 0: a new document
    QDate dec_fecha;
    QString dec_beneficiario, dec_rnc, cdc_codigo, dec_concepto;
    double dec_subtotal = 0, dec_itbis = 0, dec_otros_impuestos = 0, dec_monto = 0;
    QString fpa_codigo, ccg_codigo, dec_ncf, caj_turno;
    QString dec_estado = "P";
    QList<LineaDesembolso> lineas;
};

// The document type as the entry screen takes it.
struct TipoDesembolso {
    QString tdo_descripcion;
    QString tdo_tipo;
    QString ncf_codigo;  // blank: no fiscal number, the document writes a cash-desk movement
    bool afectaCaja = false;
    bool indNcf = false;
};
std::optional<TipoDesembolso> LeerTipoDesembolso(db::Connection& c, const QString& cia_codigo,
                                                 const QString& tdo_codigo);
// Empty when documents of the type can be recorded here; otherwise the refusal.
QString ValidarTipoDesembolso(const TipoDesembolso& t);
// Money in ("RI", "OI"): the desk is debited; money out: the concept is debited.
bool EsEntradaDeCaja(const QString& tdo_tipo);

// The two lines the screen proposes for a total: the desk's account and the concept's account,
// each only when known, the second always in the second row (an empty first row when the first
// account is unknown).
QList<LineaDesembolso> LineasPropuestas(const QString& tdo_tipo, const QString& catCaja,
                                        const QString& catConcepto, double total);

// Checks an account of an accounting line: empty when usable (its description in `descripcion`),
// else "Cuenta no encontrada en el catalogo." or "Esta Cuenta no es tipo detalle.".
QString ValidarCuentaDesembolso(db::Connection& c, const QString& cia_codigo,
                                const QString& cat_codigo, QString& descripcion);
bool ExisteCentroCosto(db::Connection& c, const QString& cia_codigo, const QString& cco_codigo);

// The RNC without dashes; empty when it has neither 9 nor 11 characters.
QString RncDesembolso(const QString& texto);

// Where the minor-expense number is drawn from.
struct ContextoNCF {
    QString loc_tipo_impresion;  // the location's print mode: only "FISCAL" and "NOFISCAL" issue
    bool porCompania = false;    // the company's counters, else the location's
};

struct ResultadoDesembolso {
    qint64 numero = 0;
    QString ncf;
    QString advertencia;  // the NCF range is running out
};

inline const QString kDesembolsoNulo = QStringLiteral("Este desembolso esta Nulo.");
inline const QString kDesembolsoActualizado = QStringLiteral("Este desembolso esta Actualizado.");
inline const QString kDesembolsoNoBalanceado = QStringLiteral("Debitos y Creditos no balanceados.");
// The desk's account moved by another amount than its cash-desk row holds.
QString DesembolsoCajaDistinta(const QString& cuenta, double enCuenta, double enCaja);

// Saves the document in one transaction: a new one takes its number (and its minor-expense NCF
// for types with an NCF type) and its cash-desk movement (types without one); a loaded pending
// one is rewritten; a posted one only has its accounting lines rewritten. Lines past the last
// one given are deleted. A loaded document that is annulled (Rechazo kDesembolsoNulo) or has
// lines already turned into a journal entry (Rechazo kDesembolsoActualizado), as stored, is
// refused, and so are lines whose debits and credits differ in cents or a line with an amount
// and no account (kDesembolsoNoBalanceado). For a document with a cash-desk row, the lines on
// the desk's own account (caja.cat_codigo; credited for money out, debited for money in) must
// move what that row holds, a withholding lowering both (Rechazo DesembolsoCajaDistinta); a
// posted or authorised one whose row would take another total, or whose lines would move
// another amount, is refused (kDesembolsoActualizado), whatever the desk; a desk that does not
// exist is refused naming it ("Caja no encontrada: ZZ"). Throws
// db::Error with the user's text; nothing stays written then.
ResultadoDesembolso GrabarDesembolso(db::Connection& c, const Desembolso& d,
                                     const QString& usr_codigo, const QString& mon_codigo,
                                     const ContextoNCF& ncf);

std::optional<Desembolso> LeerDesembolso(db::Connection& c, const QString& cia_codigo,
                                         const QString& loc_codigo, const QString& tdo_codigo,
                                         const QString& caj_codigo, qint64 dec_codigo);

// The beneficiary last recorded with the RNC in any disbursement; empty when none.
QString BeneficiarioPorRnc(db::Connection& c, const QString& rnc);

// The beneficiary the screen proposes for an RNC: only while the taxpayer register is up
// (gb_dgii_disponible), its registered name when it holds the number, else the beneficiary of
// BeneficiarioPorRnc; empty when there is none (the field keeps what was typed).
QString BeneficiarioDesembolso(db::Connection& c, const QString& rnc);

// A pending document that was printed becomes posted; others stay as they are.
void PostearDesembolsoImpreso(db::Connection& c, const Desembolso& d);
