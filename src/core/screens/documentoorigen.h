#pragma once

// Opening, for inquiry only, a document that lives in another company or location than the
// working ones (a history row of a cross-company inquiry). The document screens read their
// documents in the working company and location, so the screen is made and the document read
// with the document's own company and location as the working ones; they come back as they were
// as soon as the document is shown. The screen is locked (inquiry mode) and its caption names
// the company and location, so nothing is saved or printed under the wrong ones.

#include <QString>

class TFormaDocumento;
struct ArgumentosDocumento;

struct OrigenDocumento {
    QString cia_codigo;
    QString loc_codigo;
};

// The document of the arguments in inquiry mode (whatever a.consulta says), read in the company
// and location of `o` (blank: the working one). Null when the class is not registered or is no
// document screen.
TFormaDocumento* AbrirDocumentoConsultaEn(const QString& clase, const ArgumentosDocumento& a,
                                          const OrigenDocumento& o);
