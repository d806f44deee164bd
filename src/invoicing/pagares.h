#pragma once

// The legal documents of a financed sale: the notarial promissory note, a named document such as
// the conditional sale, and the financing contract. Each is the installation's own RTF template
// in "files" with "@" placeholders, filled from the saved invoice, its financing plan, its
// customer and the customer's guarantor, and written to "documentos" (a new fill of the same
// document, type and number replaces the earlier copy). Nothing here shows a window.

#include <QString>

#include "platform/office/plantillartf.h"

namespace db {
class Connection;
}

// The document the invoice screen's "Venta C." prints.
inline const QString kDocumentoVentaCondicional = QStringLiteral("venta condicional");

// Template and filled copy of one document, relative to the base folder.
struct ArchivosPagare {
    QString plantilla;
    QString copia;
};
// documento empty: the notarial promissory note; otherwise the named document. conGarante
// chooses the template with the guarantor's clauses.
ArchivosPagare ArchivosDocumentoFactura(const QString& documento, bool conGarante,
                                        const QString& tdo, qint64 fac);

// The placeholders of a promissory note and their values, in the order the note fills them.
// comun adds those only the shared routine fills (division, the location's RNC, the instalments
// in words). Refused with "Transacción no encontrada.!" when the invoice does not exist.
struct DatosPagare {
    office::ValoresPlantilla valores;
    bool conGarante = false;  // the customer has a guarantor with a cédula
};
DatosPagare ValoresPagareFactura(db::Connection& c, const QString& tdo, qint64 fac, bool comun,
                                 const QString& carpetaBase);
office::ValoresPlantilla ValoresContratoFinanciamiento(db::Connection& c, const QString& tdo,
                                                       qint64 fac);

// The three fills; each returns the path of the written copy. An empty type or number, an
// invoice that does not exist, or a type that would name a file outside "documentos" is
// refused before anything is written; a missing template gives an empty document.
QString ImprimirPagare(db::Connection& c, const QString& tdo, qint64 fac, const QString& documento,
                       const QString& carpetaBase);
QString GenerarPagareNotarial(db::Connection& c, const QString& tdo, qint64 fac,
                              const QString& documento, const QString& carpetaBase);
QString GenerarContratoFinanciamiento(db::Connection& c, const QString& tdo, qint64 fac,
                                      const QString& carpetaBase);
