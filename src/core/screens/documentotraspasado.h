#pragma once

#include <QPushButton>

#include "core/screens/formadocumento.h"
#include "core/context/globals.h"

// A screen that opens another document screen names the document through the working context
// (type, number and inquiry mode). The screen opened takes it once, at activation, and clears
// it, so a later activation does not load it again.
inline void AbrirDocumentoTraspasado(TFormaDocumento& forma)
{
    if (gs_tdo_codigo_doc.trimmed().isEmpty() || gi_numero_doc <= 0) return;
    ArgumentosDocumento a;
    a.tdo_codigo = gs_tdo_codigo_doc.trimmed();
    a.numero = gi_numero_doc;
    a.consulta = gb_modo_consulta;
    gs_tdo_codigo_doc.clear();
    gi_numero_doc = 0;
    forma.abrirDocumento(a);
    // A document handed over is shown, not saved again from here.
    forma.btnGrabar->setEnabled(false);
}

// Closing the screen drops a hand-over it never took.
inline void OlvidarDocumentoTraspasado()
{
    gs_tdo_codigo_doc.clear();
    gi_numero_doc = 0;
    gb_modo_consulta = false;
}
