#pragma once

// The card terminal at the point of sale: a card charged from the payment panel, a voucher
// returned or annulled and the terminal's batch closed from the reprint panel, through the
// outside card program (devices::tarjeta). Every approved voucher is kept in
// transaccion_tarjeta the moment its approval arrives; the sale's save binds it to the invoice.
// The vouchers and the closing report print as 40-column text on the ticket port, or as
// non-fiscal documents on the Epson printer of a fiscal location.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/db/row.h"
#include "platform/devices/commandstream.h"
#include "platform/devices/tarjeta.h"

namespace db {
class Connection;
}
namespace devices::fiscal {
class EpsonHost;
}

namespace pvta {

inline const QString kTarjetaSinTerminalId =
    QStringLiteral("STOP!!! La terminaid para este verifon no está definida.");
inline const QString kTarjetaFormaPagoInvalida =
    QStringLiteral("STOP!!! FORMA DE PAGO NO VALIDA PARA ESTE VERIFON.");
inline const QString kTarjetaNoAutorizada = QStringLiteral("STOP!!! MONTO NO AUTORIZADO EN EL VERIFON.");
inline const QString kTarjetaSinDevoluciones =
    QStringLiteral("STOP!!! Las devoluciones están desactivadas en ese verifón");
inline const QString kTarjetaDigiteAprobacion = QStringLiteral("Digite un No. de Aprobación.");
inline const QString kTarjetaDigiteReferencia = QStringLiteral("Digite un No. de Referencia.");
inline const QString kTarjetaDigiteHost = QStringLiteral("Digite un No. de Host");
inline const QString kTarjetaVoucherNoEncontrado =
    QStringLiteral("Voucher no encontrado. Por favor, revise los datos y trate nuevamente");
inline const QString kTarjetaDevolucionNoAutorizada =
    QStringLiteral("STOP!!! DEVOLUCION NO AUTORIZADA EN EL VERIFON.");
inline const QString kTarjetaNoAnulado = QStringLiteral("STOP!!! VOUCHER NO ANULADO EN EL VERIFON.");
inline const QString kTarjetaErrorCierre = QStringLiteral("STOP!!! Error al hacer cierre del verifón");
inline const QString kTarjetaCierreCompletado = QStringLiteral("Cierre de verifón completado.");
inline const QString kTarjetaSinVouchersCierre = QStringLiteral("No hay vouchers por imprimir: ");
inline const QString kTarjetaSinVouchersReimpresion = QStringLiteral("No hay vouchers por re-imprimir: ");
inline const QString kTarjetaProcesoCancelado =
    QStringLiteral("Proceso cancelado debido al siguiente mensaje: ");
inline const QString kTarjetaExcepcion = QStringLiteral("A ocurrido la siguiente excepción: ");
// "Este Voucher está : [DEVUELTO]"
QString VoucherNoActivo(const QString& estado);

// "12345" (hundredths, leading zeros or not) is 123.45.
double DeCentesimos(const QString& texto);
// The card payment's part of the sale's tax, in hundredths: the tax times the payment over the
// sale total, rounded to cents; 0 when the total is 0.
QString ImpuestoTarjetaCentesimos(double pago, double totalVenta, double impuestoVenta);

// What a voucher prints (its labels' texts, captions included).
struct VoucherTarjeta {
    QString titulo;  // "VENTA NORMAL", "DEVOLUCION", "ANULACION"
    QString fecha, hora, numeroTarjeta, tipoTarjeta, aprobacion, referencia, host, modoEntrada,
        cliente, terminal, firma;
    double total = 0, itbis = 0;
    QString cia_descripcion, div_descripcion;
    double compra() const { return total - itbis; }
};
// From the card program's answer of a sale (devolucion false) or a return.
VoucherTarjeta VoucherDeRespuesta(const QHash<QString, QString>& r, bool devolucion);
// An annulled voucher from its stored row: the cancellation's date and time.
VoucherTarjeta VoucherAnulado(const db::Row& fila);
// The company and division names of the working location.
void EncabezadoVoucher(db::Connection& c, VoucherTarjeta& v);

// Two copies when the settings ask for a copy or the voucher is a return or an annulment.
int CopiasVoucher(const VoucherTarjeta& v, bool imprimirCopia);
// One copy of the 40-column text voucher, ending with its cut and feed; the last copy is the
// customer's.
devices::CommandStream VoucherTexto(const VoucherTarjeta& v, bool copiaCliente);
// The same copy as the items of a non-fiscal document (53 columns).
QStringList VoucherNoFiscal(const VoucherTarjeta& v, bool copiaCliente);

// The closing report of a terminal.
struct CierreTarjeta {
    QString localidad;  // the working location's description
    QString terminal;
    QString numero;     // yyyymmddhhmmss of the closing
    QString usuario;
    bool reimpresion = false;
};
struct TotalesCierreTarjeta {
    int ventas = 0, devoluciones = 0;
    double montoVentas = 0, itbisVentas = 0, montoDevoluciones = 0, itbisDevoluciones = 0;
};
// The terminal's open vouchers (every company and location), oldest first, each with
// closed_cardnumber, closed_amount, closed_tax and closed_status.
QList<db::Row> VouchersAbiertosTerminal(db::Connection& c, const QString& terminal);
// The vouchers of an earlier closing of the terminal, with the same columns.
QList<db::Row> VouchersCierreTerminal(db::Connection& c, const QString& terminal, const QString& numero);
// The report's lines at 53 columns, the same for both forms (the text ticket adds its cut and
// feed). Sales count as sales (also when returned later), return vouchers as returns, annulled
// vouchers at 0, so a sale returned in the same batch nets to 0.
QStringList LineasCierreTarjeta(const QList<db::Row>& filas, const CierreTarjeta& k,
                                TotalesCierreTarjeta* totales = nullptr);

// ---- Storage (bound values throughout) ----
// Keeps a voucher the moment the card program approved it, in a transaction of its own, not
// yet bound to a sale; a return's voucher (devolucion) is kept as such. Returns its id.
qint64 GuardarVoucherTarjeta(db::Connection& c, const QHash<QString, QString>& r,
                             const QString& fpa_codigo, bool devolucion);
// Inside the sale's save: binds the vouchers (ids, in order) to the invoice as items 1, 2, ...
// with its facturaid; vouchers bound to it by an earlier save and no longer in the list are
// set apart unbound, so an approved charge is never deleted.
void PostTransaccionTarjeta(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo,
                            const QString& tdo_codigo, qint64 trs_numero, const QList<qint64>& ids);
// The working company's voucher with that approval, host and reference.
std::optional<db::Row> BuscarVoucherTarjeta(db::Connection& c, const QString& aprobacion,
                                            const QString& host, const QString& referencia);
// Sets the voucher "Devuelto" (storing the return's own voucher from its answer) or "Anulado",
// stamping date, time and user, and logs the process; one transaction. Throws db::Error.
void MarcarVoucherTarjeta(db::Connection& c, qint64 tarjetaid, const QString& estado,
                          const QHash<QString, QString>* devolucion = nullptr,
                          const QString& fpa_codigo = {});
// Marks the terminal's open vouchers closed under the closing number and logs it; the count.
int CerrarLoteTarjeta(db::Connection& c, const QString& terminal, const QString& numero);

// ---- Output ----
struct SalidaTarjetaPvta {
    QString puerto;                                // the ticket port
    devices::fiscal::EpsonHost* epson = nullptr;   // set: non-fiscal documents on it
    int esperaMs = 5000;
};
// Every copy of the voucher; throws devices::Error when the port cannot be written, Rechazo
// when the printer does not answer.
void ImprimirVoucherTarjeta(const VoucherTarjeta& v, bool imprimirCopia, const SalidaTarjetaPvta& s);
void ImprimirCierreTarjeta(const QList<db::Row>& filas, const CierreTarjeta& k, const SalidaTarjetaPvta& s);

// ---- The exchanges, as the window runs them ----
class TerminalTarjetaPvta {
  public:
    TerminalTarjetaPvta(db::Connection& c, devices::tarjeta::Configuracion cfg);

    // Settings of the workstation (LeerConfiguracionVerifon).
    QString terminal;
    bool imprimirTicket = false, imprimirCopia = false, aceptaDevoluciones = false;
    SalidaTarjetaPvta salida;
    // Yes/No questions (the window asks the user; tests answer).
    std::function<bool(const QString&)> confirmar;

    struct Resultado {
        bool ok = false;
        QString aprobacion;
        qint64 tarjetaid = 0;
        QString aviso;         // what the user is told (empty when all went well)
        QString errorImpresion;
        VoucherTarjeta voucher;
    };
    // A card sale of `monto` of a sale of `totalVenta` with tax `impuestoVenta`, paid with
    // `fpa_codigo` (whose fpa_tipo is tipoFormaPago). reimprimir: the previous answer is read and
    // printed again, not charged.
    Resultado venta(const QString& fpa_codigo, const QString& tipoFormaPago, double monto,
                    double totalVenta, double impuestoVenta, bool reimprimir);
    // The voucher named by approval, host and reference: its amount ("#,0.00") and tax, or the
    // refusal in aviso. exigirActivo: a voucher not "activo" is refused unless reimprimir.
    struct Busqueda {
        std::optional<db::Row> fila;
        QString aviso;
        bool detener = false;
    };
    Busqueda buscar(const QString& aprobacion, const QString& host, const QString& referencia,
                    bool reimprimir);
    Resultado devolucion(const QString& aprobacion, const QString& host, const QString& referencia,
                         const QString& fpa_codigo, bool reimprimir);
    Resultado anulacion(const QString& aprobacion, const QString& host, const QString& referencia,
                        bool reimprimir);
    // The batch closing; reimprimir prints the closing `numero` again. numero comes back with the
    // new closing's number.
    Resultado cierre(QString& numero, bool reimprimir, const QString& localidad);

    devices::tarjeta::Intercambio& intercambio() { return x_; }

  private:
    Resultado imprimir(Resultado r);
    QString revisarCampos(const QString& aprobacion, const QString& host, const QString& referencia) const;
    // What a return and an annulment ask first: the voucher's fields, the two questions with the
    // operation's word ("DEVOLVER", "ANULAR") and the stored voucher. Nothing when it stops there
    // (with the reason in r.aviso, or none when a question was declined).
    std::optional<Busqueda> voucherAOperar(const QString& verbo, const QString& aprobacion, const QString& host,
                                           const QString& referencia, bool reimprimir, Resultado& r);

    db::Connection& c_;
    devices::tarjeta::Intercambio x_;
};

}  // namespace pvta
