#pragma once

// A supplier's fiscal receipt number (NCF) is one document: the 606 declares it once. A second
// document of the same supplier carrying an NCF already recorded for that supplier is refused
// when it is entered, naming the document that holds it. The look covers every document that
// carries a supplier's receipt: purchases and purchase returns (transacciones_inv), supplier
// invoices and expenses (facturas_cxp), charges and notes in payables (transacciones_cxp), bank
// debits and checks (bancos_transacciones) and cash disbursements (desembolsos_caja); rejected
// ones do not count. The rows a document's own posting writes under its key (a purchase's or a
// supplier invoice's payables instalments) are that document, not another one.

#include <QString>
#include <optional>

namespace db {
class Connection;
}

// Where the document being entered lives, so it never finds itself.
enum class OrigenNcfSuplidor {
    Inventario,         // transacciones_inv (loc_codigo, tdo_codigo, numero)
    FacturaCxp,         // facturas_cxp (loc_codigo, tdo_codigo, numero)
    TransaccionCxp,     // transacciones_cxp (loc_codigo, tdo_codigo, numero)
    TransaccionBanco,   // bancos_transacciones (clave: bank, account; tdo_codigo the type)
    Desembolso,         // desembolsos_caja (loc_codigo, clave the desk, tdo_codigo, numero)
};

struct NcfSuplidor {
    QString ncf;
    // The supplier: its code, or for a document without one (a cash disbursement) its RNC or
    // cédula; either finds the supplier's documents under the other.
    QString sup_codigo;
    QString identificacion;
    OrigenNcfSuplidor origen = OrigenNcfSuplidor::Inventario;
    QString loc_codigo;
    QString tdo_codigo;
    qint64 numero = 0;  // 0: a new document
    QString clave;      // the desk of a disbursement; the bank and account of a bank transaction
};

// The document of the working company that already holds the supplier's NCF, as the refusal
// names it ("CO No. 12 de Compras"); nothing when none does, or when the NCF is blank.
std::optional<QString> DocumentoConNcfSuplidor(db::Connection& c, const NcfSuplidor& d);

// The refusal naming the document that holds the NCF.
QString RechazoNcfSuplidor(const QString& ncf, const QString& documento);
