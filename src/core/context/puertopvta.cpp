/*
 * Turns the lines of a small text file into the printer settings of the calling form. The reader
 * passed in decides the folder, the lines that count and what a short or absent file leaves
 * behind. The readers that use the fiscal model and port also copy them into the global context,
 * even when they are only the defaults.
 */
#include "core/context/puertopvta.h"

#include <QFile>
#include <QStringList>

#include "core/context/globals.h"
#include "platform/system/system.h"

namespace {

const QString kArchivo = "puertopvta.txt";

// The file's lines; nothing when it is missing, and false when it exists but cannot be read.
bool leerLineas(const QString& ruta, QStringList& lineas, bool& existe)
{
    // Emptied first because the point of sale passes the same list twice; lines of the first file
    // must not survive a failed second read.
    lineas.clear();
    QFile f(ruta);
    existe = f.exists();
    if (!existe) return true;
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray todo = f.readAll();
    if (f.error() != QFileDevice::NoError) return false;
    QString texto = QString::fromLocal8Bit(todo);
    texto.replace("\r\n", "\n");
    // "A\nB\n" splits into "A", "B" and an empty piece, which is then dropped; an empty file ends
    // with no lines at all.
    lineas = texto.split('\n');
    // The line end of the last line opens no further line.
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
    return true;
}

QString linea(const QStringList& lineas, int n)
{
    // n counts from 1 and must not be lower, since only the upper end is tested.
    return n <= lineas.size() ? lineas.at(n - 1) : QString();
}

}  // namespace

ConfiguracionPuertoPvta LeerArchivoPuertoPvta(LectorPuertoPvta lector, QString* aviso)
{
    ConfiguracionPuertoPvta r{"LPT1", "0", {}, "EPSON", "COM1"};
    if (aviso) aviso->clear();
    QStringList lineas;
    bool existe = false;

    switch (lector) {
        case LectorPuertoPvta::Factura:
        case LectorPuertoPvta::PuntoVenta:
            if (leerLineas(gs_ruta + kArchivo, lineas, existe) && existe) {
                // A shorter file reads its missing lines as empty.
                r.puerto_pvta = linea(lineas, 1);
                r.copias = linea(lineas, 4);
                r.id_impresora = linea(lineas, 5);
                r.impresora_fiscal = linea(lineas, 6);
                r.puerto_fiscal = linea(lineas, 7);
            }
            gs_impresora_fiscal = r.impresora_fiscal;
            gs_puerto_fiscal = r.puerto_fiscal;
            if (lector == LectorPuertoPvta::PuntoVenta) {
                // A missing file also returns true, so existe is tested as well. In both failures
                // the port read from the base folder stays.
                if (leerLineas(sys::fixedBaseFolder() + kArchivo, lineas, existe) && existe)
                    r.puerto_pvta = linea(lineas, 1);
                else if (aviso)
                    *aviso = "Puerto de impresion no definido.";
            }
            break;
        case LectorPuertoPvta::Devoluciones:
        case LectorPuertoPvta::JornadaFiscal:
            // No test of existe is needed: a missing file leaves the list empty and every size
            // test fails. A file of six lines replaces the id and the model and keeps "COM1".
            if (leerLineas(gs_ruta + kArchivo, lineas, existe)) {
                // Only the lines the file has replace the defaults.
                if (lineas.size() >= 5) r.id_impresora = lineas.at(4);
                if (lineas.size() >= 6) r.impresora_fiscal = lineas.at(5);
                if (lineas.size() >= 7) r.puerto_fiscal = lineas.at(6);
            }
            gs_impresora_fiscal = r.impresora_fiscal;
            gs_puerto_fiscal = r.puerto_fiscal;
            break;
        case LectorPuertoPvta::FacturaInteres:
            if (leerLineas(sys::fixedBaseFolder() + kArchivo, lineas, existe) && existe) {
                r.puerto_pvta = linea(lineas, 1);
                r.copias = linea(lineas, 4);
                r.id_impresora = linea(lineas, 5);
            }
            break;
        case LectorPuertoPvta::ReciboCobro:
            r.puerto_pvta = "lpt1";
            if (leerLineas(sys::fixedBaseFolder() + kArchivo, lineas, existe) && existe)
                r.puerto_pvta = linea(lineas, 1);
            break;
    }
    return r;
}
