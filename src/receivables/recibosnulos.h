#pragma once

// Void receipts: a receipt number registered as annulled. The document is stored rejected ("R")
// with its lines, so neither the void screen nor the receipt form lets anyone change it and no
// posting ever moves a balance for it. A receipt number never used gets the single line "NULO";
// a pending receipt called up is voided whole (lines, payment lines and cash-desk lines) and the
// authorised discounts it used are given back; a queued pre-receipt handed over is copied in and
// its queue row closed.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "receivables/grabarrecibo.h"

namespace db {
class Connection;
}

inline const QString kLineaNula = QStringLiteral("NULO");

// The checks that write nothing, in order (the breakdown, for types that present one, comes
// after them); nullopt when the void may be saved.
std::optional<RechazoRecibo> VerificarReciboNulo(const ReciboAGrabar& r);

// Saves the void (see the header comment) in one transaction: the stored receipt is re-read
// under a lock and only a pending one or a new number goes on ("STOP!!! Esta transacción ha
// cambiado de Status: " otherwise); a printed one only when modificarImpreso. numero 0 takes the
// type's next number no receipt holds. The lines of r are the grid rows that name a type, in
// order. On failure everything is rolled back and kReciboCancelado is shown with the reason.
bool GrabarReciboNulo(db::Connection& c, ReciboAGrabar& r, bool modificarImpreso);
