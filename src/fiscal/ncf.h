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

namespace db {
class Connection;
}

// The sequence part of an NCF: its last 8 characters; empty when the NCF is no longer than that.
QString SecuenciaNCF(const QString& ncf);
// The NCF type of an NCF: the NCF without its last 8 characters.
QString TipoDeNCF(const QString& ncf);
// The two digits that name an NCF type's kind (01 credit fiscal, 02 consumer, 14, 15 ...): the two
// after the series letter, the type's last two characters (B01 and 00000000B01 give "01").
QString DigitosTipoNCF(const QString& ncf_codigo);

// Next NCF of a document being saved by the document rules or, with modulo "BCO", by the bank
// rules (class "GM"). The customer's NCF type, when not blank, decides whether the number is a
// credit-fiscal one. Returns an empty text when the location or the document type issues no
// NCF. Advances the chosen counter, marks it in use ('I') and mirrors the number into the type's
// comprobantes_fiscales row. No end of range is checked here.
QString AsignarNCF(db::Connection& c, const QString& loc_codigo, const QString& tdo_codigo,
                   const QString& ncf_codigo, const QString& modulo,
                   const QString& ncf_codigo_cliente);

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

struct NCFClase {
    QString ncf;             // empty when agotado
    bool porAgotar = false;  // ten numbers or fewer are left after the one taken
    bool agotado = false;    // nothing was taken: the range is spent or the counter is missing
    // The counter row does not exist: what it would be, for the refusal to name it.
    bool faltante = false;
    QString clase, ncf_codigo, loc_codigo;
    NivelContadorNCF nivel = NivelContadorNCF::Localidad;

    // The refusal when nothing was taken (the save fails), empty otherwise: a spent range, or a
    // counter that does not exist named by its class, NCF type and level.
    QString rechazo() const;
    // The warning of a range running out, shown after the save's commit; empty otherwise.
    QString advertencia() const;
};

// Next number of the class counter ("FT" of invoices and sales, "GM" of minor expenses) that
// the caller chose, within the counter's ncf_secuencia_final. Numbers the use check finds taken
// are skipped and stay consumed. A missing counter row takes nothing either, and is said to be
// missing (faltante), never spent. Neither the counter's state nor the comprobantes_fiscales
// mirror is written.
NCFClase SiguienteNCFClase(db::Connection& c, const QString& cld_codigo, const QString& ncf_codigo,
                           NivelContadorNCF nivel, const QString& loc_codigo, UsoNCF uso);
