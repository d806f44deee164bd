#pragma once

// Printer document numbers. A fiscal printer numbers every document it prints; ultimo_nif keeps
// the last number seen per printer id, nif_factura the number and NCF each document was printed
// with. A document with a nif_factura row is never printed fiscally again, and a print counts
// as done only when the printer's number moved during it.

#include <QString>
#include <optional>

namespace db {
class Connection;
}
namespace devices::fiscal {
class EpsonHost;
}

// Whether the document already has its fiscal print recorded.
bool FTNIF(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo,
           const QString& tdo_codigo, qint64 fac_codigo);

// The printer's last number as recorded (trimmed); the printer's row is created blank the first
// time its id is used.
QString GetNIFAnterior(db::Connection& c, const QString& id_impresora);

// Asks the Epson printer for its last document number (command 0A 30) and returns answer field 1
// as it comes, untrimmed; nothing when the printer is not ready within timeoutMs.
std::optional<QString> GetUltimoNIF(devices::fiscal::EpsonHost& h, int timeoutMs);

// Records a fiscal print in the caller's transaction: the printer's last number and the
// document's row. A second row for the same document is refused by the table's key.
void InsNIF(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo,
            const QString& tdo_codigo, const QString& ncf, const QString& nif,
            const QString& id_impresora, qint64 fac_codigo);

struct DocumentoNIF {
    QString cia_codigo;
    QString loc_codigo;
    QString tdo_codigo;
    qint64 fac_codigo = 0;
};

// The drivers' closing step: whether the print counts as done (the number moved), and when it
// does, the print recorded with InsNIF, also when the new number is blank, so the document is
// never printed fiscally a second time. The caller marks the document printed on true, in the
// same transaction.
bool ConfirmarImpresionFiscal(db::Connection& c, const DocumentoNIF& d, const QString& ncf,
                              const QString& nifAnterior, const QString& nifNuevo,
                              const QString& id_impresora);
