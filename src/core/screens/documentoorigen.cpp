/*
 * Opens a document in inquiry mode while the global company and location are swapped for the
 * document's own. The swap is tied to a scope, so the globals come back even when opening throws.
 */
#include "core/screens/documentoorigen.h"

#include "core/screens/formadocumento.h"
#include "core/context/globals.h"

namespace {

// The working company and location for as long as it lives.
class ContextoDocumentoOrigen {
  public:
    // The old values are saved before the body overwrites them; a blank field in the origin leaves
    // its global alone.
    ContextoDocumentoOrigen(const OrigenDocumento& o) : cia_(gs_cia_codigo), loc_(gs_loc_codigo)
    {
        if (!o.cia_codigo.trimmed().isEmpty()) gs_cia_codigo = o.cia_codigo.trimmed();
        if (!o.loc_codigo.trimmed().isEmpty()) gs_loc_codigo = o.loc_codigo.trimmed();
    }
    ~ContextoDocumentoOrigen()
    {
        gs_cia_codigo = cia_;
        gs_loc_codigo = loc_;
    }
    ContextoDocumentoOrigen(const ContextoDocumentoOrigen&) = delete;
    ContextoDocumentoOrigen& operator=(const ContextoDocumentoOrigen&) = delete;

  private:
    QString cia_, loc_;
};

}  // namespace

TFormaDocumento* AbrirDocumentoConsultaEn(const QString& clase, const ArgumentosDocumento& a,
                                          const OrigenDocumento& o)
{
    ArgumentosDocumento consulta = a;
    consulta.consulta = true;
    // Compared before the swap: inside the block below the globals would already equal the origin
    // and the caption would never be marked.
    const bool otro = (!o.cia_codigo.trimmed().isEmpty() && o.cia_codigo.trimmed() != gs_cia_codigo.trimmed()) ||
                      (!o.loc_codigo.trimmed().isEmpty() && o.loc_codigo.trimmed() != gs_loc_codigo.trimmed());
    TFormaDocumento* d = nullptr;
    {
        const ContextoDocumentoOrigen contexto(o);
        d = AbrirDocumentoMDI(clase, consulta);
    }
    if (d && otro)
        d->setWindowTitle(d->windowTitle() + " [" + o.cia_codigo.trimmed() + "/" +
                          o.loc_codigo.trimmed() + "]");
    return d;
}
