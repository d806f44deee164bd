#pragma once

// Fiscal credit notes of saved sales returns. A return is read once, shaped as a receipt (its
// number, NCF, lines and single payment in the receipt's fields) so the credit notes share the
// invoice receipts' code, plus what only a return has: the invoice it returns and that
// invoice's NCF. The returns window's values travel in VentanaDevolucion, with defaults from the
// return. Every family records the note's printer number under the return's type and number,
// so a note is never printed fiscally twice: STAR then prints its non-fiscal copy, the other
// families refuse.

#include <QString>
#include <optional>

#include "fiscal/facturaimpresion.h"

namespace db {
class Connection;
}
namespace devices::fiscal {
class EpsonHost;
class VmaxControl;
struct DascomBiblioteca;
}  // namespace devices::fiscal

struct DevolucionImpresion {
    // fac_codigo is dev_codigo, fac_ncf the return's NCF, ncf_descripcion that of the NCF type
    // in its first 11 characters, lines from the return lines (dfa_precio is dde_precio), one
    // payment of the return's form for its net; contado is the returned invoice's walk-in row.
    FacturaImpresion f;
    QString tdo_codigo_referencia;
    qint64 fac_codigo_referencia = 0;
    QString fac_ncf;          // the returned invoice's NCF; empty when the invoice is missing
    QString loc_descripcion;  // the location's name
    QDate fac_fecha;          // the returned invoice's date
};

// The return of the key; nothing when it does not exist.
std::optional<DevolucionImpresion> LeerDevolucionImpresion(db::Connection& c,
                                                           const QString& cia_codigo,
                                                           const QString& loc_codigo,
                                                           const QString& tdo_codigo,
                                                           qint64 dev_codigo);

struct VentanaDevolucion {
    QString cliente;
    QString clt_codigo;
    QString rnc;
    QString copias = QStringLiteral("0");  // set to "0" by the notes when blank or above 7
    QString fac_ncf;
    QString ncf_codigo;
    QString caj_codigo;
    QString vendedor;
    QString fac_fecha;  // dd/mm/yyyy
    QString tdo_codigo;
    QString dev_codigo;
    QString tdo_codigo_referencia;
    QString fac_codigo_referencia;
};
VentanaDevolucion VentanaDeDevolucion(const DevolucionImpresion& d);

inline const QString kNotaYaImpresa = QStringLiteral(
    "La devolución %1-%2 ya tiene su nota de crédito fiscal impresa; esta impresora no imprime "
    "copias.");

// The credit note on each family; true when its printer number was recorded.
bool NotaCreditoEpson(db::Connection& c, devices::fiscal::EpsonHost& h, int esperaMs,
                      const QString& id_impresora, const DevolucionImpresion& d,
                      VentanaDevolucion& v, const ContextoImpresion& ctx);
bool NotaCreditoDascom(db::Connection& c, devices::fiscal::DascomBiblioteca* b,
                       const QString& id_impresora, const DevolucionImpresion& d,
                       VentanaDevolucion& v, const ContextoImpresion& ctx);
bool NotaCreditoStar(db::Connection& c, devices::fiscal::VmaxControl& vmax,
                     const QString& id_impresora, const DevolucionImpresion& d,
                     VentanaDevolucion& v, const ContextoImpresion& ctx);
// The STAR non-fiscal copy of a note already printed.
void CopiaNotaCreditoStar(devices::fiscal::VmaxControl& vmax, const DevolucionImpresion& d,
                          const VentanaDevolucion& v, const ContextoImpresion& ctx);
// The bench sample of a STAR credit note; answers the printer's number of it.
QString MuestraNotaCreditoStar(devices::fiscal::VmaxControl& vmax);

// The window's values as the invoice receipts' shared code reads them.
VentanaFactura VentanaFacturaDeDevolucion(const VentanaDevolucion& v);
