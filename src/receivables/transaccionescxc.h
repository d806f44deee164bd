#pragma once

// Receivable documents: what a document type makes of a document, the thresholds every screen
// settles balances by, and the read shapes the receipt and note screens share (a customer's open
// debt, the open instalments before a given one).

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

// A balance this small counts as settled on the entry screens.
inline constexpr double kSaldoSaldado = 0.05;
// Posting reports a referenced row driven below this.
inline constexpr double kSobreaplicado = -0.5;

// The receivable side of a document type.
struct TipoDocumentoCxc {
    QString tdo_codigo;
    QString descripcion;
    QString tipo;           // tdo_tipo: FT, RI, OI, ND, NC, CD, DV, RE
    bool credito = false;   // tdo_debito_credito "C"
    bool afectaCxc = false;
    bool afectaPagares = false;
    bool secuenciaAuto = true;
    bool autorizar = false;
    bool cuadreCaja = false;
    bool presentarDesglose = false;
    bool diarioPropio = false;  // tdo_ediario_banco "E": carries its own accounting lines
    bool modificarFecha = false;
    QString formatoImpresion;
    bool vistaPrevia = false;
    bool emiteNcf = false;  // tdo_ind_ncf "S"
    QString ncf_codigo;     // the NCF type it issues

    // Documents with no application lines: advances and charges, disbursements, other income.
    bool sinAplicaciones() const { return tipo == "FT" || tipo == "RE" || tipo == "OI"; }
    bool esRecibo() const { return tipo == "RI"; }

    // A type of the kind and side given: enough for the line rule of its application lines.
    static TipoDocumentoCxc deRegla(const QString& tipo, bool credito)
    {
        TipoDocumentoCxc t;
        t.tipo = tipo;
        t.credito = credito;
        return t;
    }
};

// The type in the company; nullopt when it does not exist.
std::optional<TipoDocumentoCxc> LeerTipoDocumentoCxc(db::Connection& c, const QString& cia,
                                                     const QString& tdo);

// One row of a customer's debt (invoice rows, instalments, charges: FT / D).
struct CuotaAbierta {
    QString loc_codigo;
    QString tdo_codigo;
    qint64 cxc_codigo = 0;
    int cxc_item = 0;
    QString pag_codigo;
    QDate fecha;
    QDate fechaVence;
    double montoOriginal = 0;
    double balance = 0;
    double moraPendiente = 0;
    QDate fechaUltimoPago;
    QString concepto;
};

// The customer's posted debt rows in the location with a balance above `minimo`, oldest first
// (by number and instalment); `tdo`/`cxc` restrict it to one document when given. INI rows are
// settled at the invoice and never listed.
QList<CuotaAbierta> DeudaAbiertaCliente(db::Connection& c, const QString& cia, const QString& loc,
                                        const QString& clt, double minimo = kSaldoSaldado,
                                        const QString& tdo = {}, qint64 cxc = 0);

// The open instalments of the document that fall before `pag` (instalment codes compare as
// text, zero-filled), oldest first.
QList<CuotaAbierta> CuotasAbiertasAnteriores(db::Connection& c, const QString& cia,
                                             const QString& loc, const QString& tdo, qint64 cxc,
                                             const QString& pag);
