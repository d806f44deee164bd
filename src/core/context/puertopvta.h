#pragma once

// The workstation's receipt-printer settings file "puertopvta.txt": line 1 the port of the text
// receipt, line 4 the extra copies offered, line 5 the fiscal printer's id, line 6 its model,
// line 7 the serial port of a DASCOM printer. Lines 2 and 3 mean nothing. Each value is the
// whole line, untrimmed.

#include <QString>

struct ConfiguracionPuertoPvta {
    QString puerto_pvta;
    QString copias;
    QString id_impresora;
    QString impresora_fiscal;
    QString puerto_fiscal;
};

// The forms read the file each in their own way.
enum class LectorPuertoPvta {
    Factura,         // invoice form and its variants: base folder, lines 1 to 7
    Devoluciones,    // returns form: base folder, lines 5 to 7, a line only when the file has it
    JornadaFiscal,   // fiscal-day menu entry: as the returns form
    FacturaInteres,  // interest-disclosure form: fixed folder, five lines
    PuntoVenta,      // point of sale: as the invoice form, then line 1 again from the fixed folder
    ReciboCobro,     // receipts of the receivables: fixed folder, line 1 ("lpt1" when missing)
};

// Reads the file as the form does. The readers of lines 6 and 7 also set gs_impresora_fiscal and
// gs_puerto_fiscal. Never fails: a missing or unreadable file leaves the defaults ("LPT1", "0",
// no id, "EPSON", "COM1"). aviso receives "Puerto de impresion no definido." when the point of
// sale's second read fails, for the form to show.
ConfiguracionPuertoPvta LeerArchivoPuertoPvta(LectorPuertoPvta lector, QString* aviso = nullptr);
