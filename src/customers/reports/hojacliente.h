#pragma once

#include <memory>

#include "customers/clientes_reglas.h"

namespace report {
class Report;
}

// The customer sheet: personal data and first employment record, commercial references,
// one block per personal reference, then spouse, guarantor, the credit-bureau clause (when
// asked for) and the signature lines. Sections without rows print blank.
std::unique_ptr<report::Report> ReporteHojaCliente(const HojaCliente& h, bool autorizacionBuro,
                                                   const QString& usr_codigo);

// The clause the signer gives the company to look up the credit history; nombre_compania is
// replaced by the company's name.
QString ClausulaBuroCredito(const QString& compania);
