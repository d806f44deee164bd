#pragma once

// The invoice save's parts, one file per job: the checks (grabarfactura_verificacion.cpp), the
// rows it writes (grabarfactura_escritura.cpp), its accounting lines
// (grabarfactura_contable.cpp) and the closing of the documents it takes
// (grabarfactura_prefacturas.cpp); grabarfactura.cpp completes the invoice and runs the save.
// Only those files include this.

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/context/globals.h"
#include "core/filaclave.h"
#include "core/movimientoscaja.h"
#include "invoicing/contablefactura.h"
#include "invoicing/desglosepagos.h"
#include "invoicing/grabarfactura.h"
#include "fiscal/ncf.h"
#include "invoicing/limitecredito.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace grabacion_factura {

using factura::Factura;

inline bool blanco(const QString& s)
{
    return s.trimmed().isEmpty();
}

inline bool si(const QString& s)
{
    return s.trimmed().toUpper() == "S";
}

// What the save reads of the invoice's document type and of the invoicing parameters.
struct Tipo {
    bool existe = false;
    bool credito = false;       // tdo_afecta_cxc
    bool plan = false;          // tdo_afecta_pagares: the type takes a financing plan
    bool desglose = false;      // tdo_presentar_desglose: payments come from the breakdown
    bool cuadreCaja = false;    // tdo_ind_cuadre_caja
    bool ncf = false;           // tdo_ind_ncf
    bool contable = false;      // tdo_ediario_banco = "E"
    QString clienteDefecto;     // par_clt_codigo
    QString formaPagoDefecto;   // par_fpa_codigo
    QString tipoIniciales;      // par_tdo_iniciales
    bool facturarPvta = false;  // par_facturar_pvta
    bool ncfCredito = false;    // the invoice's NCF type grants tax credit (read by the checks)
    double limiteCredito = 0;   // the customer's clt_limite_credito (read by the checks)
};

// The invoice as the credit limit counts it: its customer, its key (left out of the pending
// ones) and its net.
inline FacturaLimiteCredito limiteDe(const Factura& f, const QString& loc = gs_loc_codigo)
{
    return {f.encabezado.clt_codigo.trimmed(), loc, f.clave.tdo_codigo, f.clave.fac_codigo,
            f.encabezado.fac_neto};
}

inline QString tipoImpresion()
{
    return gs_loc_tipo_impresion.trimmed().toUpper();
}

inline bool impresionFiscal()
{
    const QString t = tipoImpresion();
    return t == "FISCAL" || t == "NOFISCAL";
}

// ---- Rows of the invoice family (grabarfactura_escritura.cpp) ----

// Binds and filters one table of the invoice family by the invoice key.
db::Query& porFactura(db::Query& q, const ClaveDocumento& k, const QString& numero = "fac_codigo");
// Writes one row by its key: inserted with every column when missing, otherwise the columns of
// campos changed and those of alCrear left as they are.
void guardarPorClave(db::Connection& c, const QString& tabla, const CamposFila& clave,
                     const CamposFila& campos, const CamposFila& alCrear = {});
// Deletes the item rows of a document whose item is not among those just written.
void borrarOtrosItems(db::Connection& c, const QString& tabla, const QString& numero,
                      const QString& columnaItem, const ClaveDocumento& k, const QList<int>& items);
struct FilaPorClave {
    CamposFila clave;
    CamposFila campos;
    CamposFila alCrear;
};
// Rows of one table written as guardarPorClave writes each.
void guardarFilasPorClave(db::Connection& c, const QString& tabla, const QList<FilaPorClave>& filas,
                          bool nuevas);
CamposFila claveFactura(const ClaveDocumento& k);
CamposFila sinColumnas(CamposFila campos, const QStringList& fuera);
// One cash-desk line of the invoice or of its plan's initial payment.
MovimientoCaja movimientoCaja(int item, const factura::Encabezado& h, const EstadoFactura& e,
                              double monto, const QString& mon_codigo, const QString& fpa_codigo);
// Next number of the initial-payment type at the working location, or 0 when it has none.
qint64 numeroInicial(db::Connection& c, const QString& tipo);

// ---- The checks (grabarfactura_verificacion.cpp) ----

// The checks; gives what they read of the type and parameters, for the save to use.
Tipo verificar(db::Connection& c, Factura& f, const EstadoFactura& e, GrabacionFactura& g);

// ---- Closing the documents the invoice takes (grabarfactura_prefacturas.cpp) ----

// Why a merged pro-forma can no longer be closed: the text its load gives.
QString prefacturaCerrada(db::Connection& c, const ClaveDocumento& k, const QString& tdo,
                          qint64 numero);

// The save's writes after the header and lines: each member is defined in the file of its job.
class Escritura {
  public:
    Escritura(Factura& f, const EstadoFactura& e, GrabacionFactura& g, const Tipo& t)
        : f_(f), e_(e), g_(g), t_(t), ncfAntes_(f.encabezado.fac_ncf)
    {
    }

    // conLasCuentas sends reads of the caller's without waiting for their answers: they travel
    // with the accounts' read (or are left for the next statement that waits, when there is
    // none).
    void preparar(db::Connection& c, const ClaveDocumento& k, bool existente,
                  const std::function<void()>& conLasCuentas = {});
    std::optional<QList<CamposFila>> contablesPrevias(const ClaveDocumento& k) const;
    // Work under the document counter's first round trip: the desks' state, and the NCF when
    // the header's insert does not draw it.
    void conElContador(db::Connection& c);
    // Whether the save may send the rows that carry the number before its answer is read
    // (GrabadorDocumento::filasConElContador): every row this save writes after the number
    // names it as ClaveDocumento::valorNumero gives it, and none reads by it.
    bool filasConElContador() const;
    // On PostgreSQL, the NCF drawn by the new header's own insert, when it is drawn without
    // the use check (which reads stored invoices between draws).
    std::optional<TomaEnEncabezado> tomaEnEncabezado(db::Query& q, const QString& hayNumero);
    void operator()(db::Connection& c, const ClaveDocumento& k, bool existente);

  private:
    void paso(PasoFactura p);
    QHash<QString, QString> cuentasFormasPago(db::Connection& c, const ClaveDocumento& k,
                                              const std::function<void()>& junto = {}) const;
    static bool pagoVigente(const factura::FormaPago& p);
    void lineasPorIngreso(db::Query& q, const ClaveDocumento& k) const;
    EntradasContablePorIngreso entradasPorIngreso(db::Connection& c, const ClaveDocumento& k,
                                                  const std::function<void()>& junto) const;
    void enviarSublineasInventario(db::Query& q, const ClaveDocumento& k) const;
    QList<EntradasContableFactura::CostoInventario> costosPorInventario(const db::Query& q) const;
    EntradasContableFactura entradasContables(db::Connection& c, const ClaveDocumento& k,
                                              const std::function<void()>& junto) const;
    void seriales(db::Connection& c, const ClaveDocumento& k);
    void plan(db::Connection& c, const ClaveDocumento& k);
    void anticipos(db::Connection& c, const ClaveDocumento& k);
    void cuadre(db::Connection& c, const ClaveDocumento& k);
    QList<PagoCaja> pagosCaja(bool porDefecto) const;
    double anticiposEnMonedaCompania() const;
    qint64 cambioEnCaja(bool porDefecto) const;
    void escribirCaja(db::Connection& c, const DocumentoCaja& d,
                      const QList<MovimientoCaja>& movimientos);
    void cerrarPrefactura(db::Connection& c, const ClaveDocumento& k, const QString& loc,
                          const QString& tdo, qint64 numero, bool fusionada);
    void origenes(db::Connection& c, const ClaveDocumento& k);
    void ncf(db::Connection& c, const ClaveDocumento& k);
    bool tomaNCF() const;
    QString siguienteNCF(db::Connection& c);
    // The desks of the movements written before their state was read (rows sent with the
    // number's statement): refused now if one is not open.
    void comprobarCajas() const;
    // Which counter the NCF is drawn from and where a drawn one must not be stored already.
    std::pair<NivelContadorNCF, UsoNCF> contadorNCF() const;

    Factura& f_;
    const EstadoFactura& e_;
    GrabacionFactura& g_;
    const Tipo& t_;
    bool existente_ = false;
    QList<factura::AnticipoAplicado> vigentes_;
    std::optional<QList<CamposFila>> contablesPrevias_;
    std::optional<QString> ncfTomado_;  // drawn with the number
    bool ncfEnSentencia_ = false;       // drawn by the header's insert statement
    bool ncfEnEncabezado_ = false;      // and written by it into the header
    ClaveDocumento clave_;              // company and location of the save, before the number
    bool referenciaPendiente_ = false;  // the lines name the invoice by its number
    QHash<QString, bool> cajasAbiertas_;
    // The desks' state sent with the counter's update; its answer read with it, or (rows sent
    // before the answer is read) after the movements were written taking the desks as open.
    std::optional<CajasAbiertas> cajasPorLeer_;
    QStringList cajasSupuestas_;  // desks of active movements written before their state was read
    QString ncfAntes_;            // the invoice's NCF before the save: each try starts from it
};

}  // namespace grabacion_factura
