#pragma once

// Recalling a saved invoice of the working location by type and number into the invoice in
// hand (header, lines with their article data, walk-in buyer, financing plan, applied advances
// and payment forms) and into the screen's working state, and what the screen then allows.

#include <QString>

#include "invoicing/estadofactura.h"
#include "invoicing/factura.h"

namespace db {
class Connection;
}

inline const QString kLimpiarAntesDeTraer =
    QStringLiteral("STOP!!! Antes de traer una factura, se debe limpiar la pantalla.");

// Which of the screen's buttons an invoice leaves usable.
struct ModoFactura {
    bool grabar = true;    // "Grabar(F3)" enabled
    bool desglose = true;  // the financing plan's button enabled (when the type takes a plan)
    bool botonesVisibles = true;  // saving and printing shown at all (hidden in inquiry mode)
};

// A pending invoice may be saved again; a posted ("A") or rejected ("R") one only shown and
// printed. In inquiry mode (gb_modo_consulta) saving and printing are hidden whatever the state.
ModoFactura ModoDeFactura(const QString& fac_estado, bool modoConsulta);

enum class Recuperacion {
    Cargada,       // f and e hold the invoice; gi_numero_doc is its number
    NoEncontrada,  // the "not found" text was shown; f and e are as they were
    PantallaSucia  // the screen holds an invoice with an amount: it must be cleared first
};

// Loads the invoice (tdo_codigo, fac_codigo) of the working company and location. Articles,
// sellers or customers changed or removed since the save do not hide the invoice: what the
// invoice stored is shown, with the article data that still exists. Shows the state notice of
// a posted or rejected invoice; modo tells what the screen allows.
Recuperacion RecuperarFactura(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo,
                              factura::Factura& f, EstadoFactura& e, ModoFactura* modo = nullptr);
