#pragma once

// Fiscal receipt numbers (NCF): the NCF type followed by the counter's next number zero-filled
// to 8 digits. The type is 3 characters in the series in use (B01, B02, B14 ...) and 11 in the
// older form (00000000B01); every reading of an NCF's parts goes through the functions below.
//
// Both draws run inside the caller's save transaction and never begin or commit one: rolling the
// save back gives the number back. Each counter is read and advanced in one statement, which
// keeps the row locked until the save ends, so two workstations never get the same number.
// Nothing is shown from here while the counter is held: a refusal is a Rechazo carrying the text
// the caller shows after its rollback. The company is gs_cia_codigo.

#include <QString>
#include <QStringList>

namespace db {
class Connection;
class Query;
}

// The sequence part of an NCF: its last 8 characters; empty when the NCF is no longer than that.
QString SecuenciaNCF(const QString& ncf);
// The NCF type of an NCF: the NCF without its last 8 characters.
QString TipoDeNCF(const QString& ncf);
// The two digits that name an NCF type's kind (01 credit fiscal, 02 consumer, 14, 15 ...): the two
// after the series letter, the type's last two characters (B01 and 00000000B01 give "01").
QString DigitosTipoNCF(const QString& ncf_codigo);

// Where a sale's NCF type may come from, in the order it is chosen.
struct OrigenesTipoNcf {
    QString tecleado;       // typed (or looked up) on the document, or stored with it
    QString cliente;        // the customer's own (clientes.ncf_codigo)
    QString tipoCliente;    // the customer type's (tipos_clientes.ncf_codigo)
    QString tipoDocumento;  // the document type's, where the location issues NCF
};
// The NCF type a sale draws: the one typed on the document, else the customer's own, else its
// customer type's, else the document type's. A typed type is never replaced. Empty when none.
QString ElegirTipoNcf(const OrigenesTipoNcf& o);
// A final consumer's receipt type (its kind is "02"): it gives no tax credit.
bool EsTipoConsumidorFinal(const QString& ncf_codigo);
// What the invoice tells a customer with an RNC whose receipt is a consumer one (the sale goes
// on).
inline const QString kRncConConsumidorFinal =
    QStringLiteral("El cliente tiene RNC y el comprobante es de consumidor final.");

// Next NCF of a document being saved by the document rules or, with modulo "BCO", by the bank
// rules (class "GM"). The customer's NCF type, when not blank, decides whether the number is a
// credit-fiscal one. Returns an empty text when the location or the document type issues no
// NCF. Advances the chosen counter, marks it in use ('I') and mirrors the number into the type's
// comprobantes_fiscales row. A class counter gives numbers within its "Secuencia Final" as the
// sales draw them (TomarNumeroClase); a document type's own counter up to eight nines. When
// advertencia is given it receives the warning of a class range running out (empty otherwise).
QString AsignarNCF(db::Connection& c, const QString& loc_codigo, const QString& tdo_codigo,
                   const QString& ncf_codigo, const QString& modulo,
                   const QString& ncf_codigo_cliente, QString* advertencia = nullptr);

// Which counter row of a class the caller draws from.
enum class NivelContadorNCF {
    Compania,   // clases_documentos (company, class, type)
    Localidad,  // clases_documentos_localidad (company, location, class, type)
};

// Where a drawn number must not already be stored; the draw takes the next one while it is.
enum class UsoNCF {
    Ninguno,
    FacturasTodas,     // facturas.fac_ncf at any location of the company
    FacturasFiscales,  // facturas.fac_ncf at locations printing fiscal or non-fiscal receipts
    DesembolsosCaja,   // desembolsos_caja.dec_ncf at any location of the company
};

// The warning of a range running out: ten numbers or fewer left after the one taken.
constexpr qint64 kAvisoNumerosNCF = 10;

struct NCFClase {
    QString ncf;             // empty when agotado
    bool porAgotar = false;  // kAvisoNumerosNCF numbers or fewer are left after the one taken
    qint64 quedan = 0;       // numbers left in the range after the one taken
    bool agotado = false;    // nothing was taken: the range is spent, absent or the counter missing
    // The counter row does not exist: what it would be, for the refusal to name it.
    bool faltante = false;
    // The counter has no range ("Secuencia Final" 0 or blank): it was never given one.
    bool sinRango = false;
    QString clase, ncf_codigo, loc_codigo;
    NivelContadorNCF nivel = NivelContadorNCF::Localidad;

    // The refusal when nothing was taken (the save fails), empty otherwise: a spent range, a
    // counter without range named by its NCF type and class and the screen where the range is
    // set, or a counter that does not exist named by its class, NCF type and level.
    QString rechazo() const;
    // The warning of a range running out, saying how many numbers are left, shown after the
    // save's commit; empty otherwise.
    QString advertencia() const;
};

// Takes the next number of one class counter inside the caller's transaction: within the
// counter's ncf_secuencia_final, marking the counter started ('I') and the NCF type in use. A
// counter without a range, spent or missing takes nothing (agotado, with sinRango or faltante
// saying why). Every class draw goes through it: sales, returns, purchase receipts, bank and
// cash-desk minor expenses, at company or location level.
NCFClase TomarNumeroClase(db::Connection& c, const QString& cld_codigo, const QString& ncf_codigo,
                          NivelContadorNCF nivel, const QString& loc_codigo);

// TomarNumeroClase's draw as parts of another statement's "with" (PostgreSQL), so that a
// document's counter, this draw and the document's header are written by one statement: the
// counter's update within its range, marking it started, under the name given, then the NCF
// type's in-use mark; the draw is made only where condicion (SQL) holds. Values are bound into q
// under names of their own. LeerTomaClase reads what it drew from the statement's answer.
struct TomaClaseEnSentencia {
    QString ctes;           // "<nombre> as (update ...), <nombre>_tipo as (update ...)"
    QString fuente;         // <nombre>: one row (ncf_secuencia, fin) when a number was taken
    QString ncf;            // the NCF taken, as an expression over fuente
    QStringList devueltas;  // the columns LeerTomaClase reads, as the answer's expressions
};
TomaClaseEnSentencia PrepararTomaClase(db::Query& q, const QString& cld_codigo,
                                       const QString& ncf_codigo, NivelContadorNCF nivel,
                                       const QString& loc_codigo, const QString& nombre,
                                       const QString& condicion);
// What the draw gave, as TomarNumeroClase tells it: a draw that took nothing is read again to
// tell a missing counter and one without range from a spent one.
NCFClase LeerTomaClase(db::Connection& c, const db::Query& respuesta, const QString& cld_codigo,
                       const QString& ncf_codigo, NivelContadorNCF nivel,
                       const QString& loc_codigo, const QString& nombre);

// Next number of the class counter ("FT" of invoices and sales, "GM" of minor expenses) that
// the caller chose, as TomarNumeroClase draws it. Numbers the use check finds taken are skipped
// and stay consumed.
NCFClase SiguienteNCFClase(db::Connection& c, const QString& cld_codigo, const QString& ncf_codigo,
                           NivelContadorNCF nivel, const QString& loc_codigo, UsoNCF uso);
