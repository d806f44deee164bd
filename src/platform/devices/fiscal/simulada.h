#pragma once

// The simulated fiscal printer, the built-in transport of the fiscal-printer families. It keeps
// per printer id its document number, the open document, the day's totals, the Z counter with
// the last Z reading, and an electronic journal of every line it prints, all in files of its
// folder (files/<id>/ of the base folder), so numbers and totals survive a restart and a tester
// can read the journal. Every call through a face is written to a transcript, one line each.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/devices/fiscal/dascom.h"
#include "platform/devices/fiscal/epson.h"
#include "platform/devices/fiscal/vmax.h"

namespace devices::fiscal {

// Faults a test or a demonstration switches on.
struct FallasSimuladas {
    bool puertoNoAbre = false;
    bool nuncaLista = false;       // State never reads 1
    bool numeroSinCambio = false;  // a closed document does not move the number
    bool numeroEnBlanco = false;   // the last number answers blank
    // VMAX: the method of this name answers this code and does nothing.
    QString vmaxMetodo;
    int vmaxCodigo = 0;
    // DASCOM: SendCmd answers false from the n-th command (from 1) sent after the fault was set
    // on; 0 never. sendCmdContados counts them.
    int sendCmdFalsoDesde = 0;
    int sendCmdContados = 0;
    // DASCOM: entry points the library lacks, by name ("SendCmd", "UploadStatusDin", ...).
    QStringList entradasAusentes;
};

// What the printer was set up with: its taxpayer number (status records and the head of every
// fiscal document; the fiscal layer programs the company's, see AjustesFamilia) and serial, its five
// programmed tax rates in hundredths of a percent (the DASCOM rate characters '!' to '%' stand
// for rates 1 to 5, ' ' for exempt), and its clock.
struct AjustesSimulada {
    QString rnc = QStringLiteral("00000000000");
    QString serial = QStringLiteral("SIM001");
    QList<qint64> tasas{1600, 1800, 0, 0, 0};
};

class ImpresoraSimulada {
  public:
    enum class Documento { Ninguno, Fiscal, NotaCredito, NoFiscal };

    // carpeta: the printer's own folder, created when missing; its state is read from it.
    explicit ImpresoraSimulada(const QString& carpeta);

    FallasSimuladas fallas;
    // Kept in the printer's folder once changed through guardarAjustes().
    AjustesSimulada ajustes;
    void guardarAjustes() const { guardar(); }
    // The printer's clock; tests fix it so the status records compare exactly.
    QDateTime ahora() const;
    QDateTime relojFijo;

    // The last fiscal receipt's and the last non-fiscal document's numbers.
    qint64 ultimoFiscal() const { return ultimoFiscal_; }

    qint64 numero() const { return numero_; }
    int contadorZ() const { return contadorZ_; }
    Documento documento() const { return documento_; }
    const QString& ultimaLecturaZ() const { return ultimaZ_; }
    // Day totals in hundredths: "ventas", "notas_credito", "ventas_tasa_<rate>",
    // "pagos_<type>", and the counts "documentos_fiscales", "notas", "no_fiscales".
    const QMap<QString, qint64>& totales() const { return totales_; }
    QStringList diario() const;         // the journal's lines
    QStringList transcripcion() const;  // the transcript's lines
    void anotar(const QString& linea);  // adds a line to the transcript

    // The printer's operations; false refuses without changing anything.
    // creditoFiscal: a receipt for a taxpayer (its totals are kept apart).
    bool abrirFiscal(bool notaCredito, const QString& ncf, const QString& referencia,
                     bool creditoFiscal = false);
    // An item: the lines printed above it (the description's first part, comments, the
    // discount, the quantity and exact unit price of a line sent as one unit), each one that is
    // not blank, then the item's own line.
    bool item(const QString& descripcion, qint64 cantidadMilesimas, qint64 precioCentavos,
              qint64 tasaCentesimas, const QStringList& lineasPrevias = {});
    bool subtotal();
    bool recargo(qint64 centavos);
    bool pago(const QString& tipo, qint64 centavos);
    bool textoFiscal(const QString& linea);
    bool cerrarFiscal();
    bool cancelar();
    bool abrirNoFiscal();
    bool lineaNoFiscal(const QString& linea);
    bool cerrarNoFiscal();
    // Z closes the day: reading kept and journaled, totals reset, Z counter raised.
    bool reporteZ();
    // Any other report: a reading of the current totals to the journal.
    bool lectura(const QString& nombre);

    // A fixed-width status record ("S1" to "S5") or a part of the last Z report ("U0Z01" to
    // "U0Z04"); empty for any other request.
    QByteArray registro(const QString& pedido) const;
    // The number the document in hand takes when it closes (the last one when none is open);
    // empty under the blank-number fault.
    QString numeroEnCurso() const;
    // What the document in hand still lacks to be paid, in hundredths.
    qint64 pendienteDocumento() const { return totalDocumento_ - pagadoDocumento_; }

  private:
    void guardar() const;
    qint64 total(const QString& clave) const { return totales_.value(clave); }
    void escribirDiario(const QStringList& lineas);
    QString textoTotales() const;
    void sumar(const QString& clave, qint64 valor) { totales_[clave] += valor; }

    QString carpeta_;
    qint64 numero_ = 0;
    int contadorZ_ = 0;
    QString ultimaZ_;
    qint64 ultimoFiscal_ = 0;
    qint64 ultimoNoFiscal_ = 0;
    QDateTime ultimaTransaccion_;
    QDateTime fechaZ_;
    Documento documento_ = Documento::Ninguno;
    bool creditoFiscal_ = false;
    int articulosDocumento_ = 0;
    int pagosContados_ = 0;
    QMap<QString, qint64> totales_;
    // Totals since the printer started working, never reset.
    QMap<QString, qint64> granTotales_;
    // The day's totals and counters as the last Z closed them.
    QMap<QString, qint64> totalesZ_;
    // The document in hand.
    qint64 totalDocumento_ = 0;
    qint64 impuestoDocumento_ = 0;
    qint64 pagadoDocumento_ = 0;
    QMap<QString, qint64> tasasDocumento_;
    QMap<QString, qint64> pagosDocumento_;
};

// The Epson face: commands 0A (fiscal receipt), 0E (non-fiscal document), 08 (fiscal-day
// reports) and 09 (audit dumps), each with its field count. A command that does not fit the
// open document or has the wrong fields is refused: nothing printed, the number unchanged.
class EpsonSimulada : public EpsonHost {
  public:
    explicit EpsonSimulada(ImpresoraSimulada& impresora) : imp_(impresora) {}

    bool OpenPort() override;
    void ClosePort() override;
    void AddDataField(const QByteArray& campo) override;
    void SendCommand() override;
    int State() override;
    QByteArray GetExtraField(int numero) override;

    bool rechazado() const { return rechazado_; }  // the last command was refused

  private:
    bool ejecutar(const QList<QByteArray>& c);
    ImpresoraSimulada& imp_;
    bool abierto_ = false;
    bool rechazado_ = false;
    QList<QByteArray> campos_;
    QList<QByteArray> respuesta_;
};

}  // namespace devices::fiscal

namespace devices::fiscal {

// The DASCOM face: the library's entry points on the printer. Text commands:
//   "iS0"+name, "iR0"+id, "F"+NCF, "iF0"+modified NCF, "i01".."i09"+text: header of the next
//   document; "/0" opens a receipt, "/1" a taxpayer's receipt, "/2" a credit note, "/3" a
//   taxpayer's credit note; an item is the rate character, the price in 10 digits and the
//   quantity in 8 (two implied decimals each), then the description (after a "|" the fields
//   code|unit|description); "@"+text a comment line; "1NN" pays the rest with medium NN (01 to
//   10); "199" closes the document; "I0Z0" prints a reading, "I0Z1" closes the day.
// status is 0 with no document, 1 in a receipt, 2 in a credit note; error is 0 after a command
// done, 1 after a refused one, 2 when the port is not open, 3 under the failing-command fault.
// The entry points named in the printer's fallas.entradasAusentes are left empty.
std::shared_ptr<DascomBiblioteca> BibliotecaDascomSimulada(
    std::shared_ptr<ImpresoraSimulada> impresora);

// The VMAX face. Answers: 0 done; 1 the port does not open; 2 the port is not open; 3 the call
// does not fit the document in hand (or there is none); under the fault of fallas.vmaxMetodo,
// its code.
class VmaxSimulada : public VmaxControl {
  public:
    explicit VmaxSimulada(std::shared_ptr<ImpresoraSimulada> impresora) : imp_(std::move(impresora))
    {
    }

    int AbrirPuerto(qint16& numPuerto) override;
    int CerrarPuerto() override;
    int AbrirCFC(qint16& Cantidad, qint16& iTipo, qint16& iLogo, QString& sSucursal,
                 const QString& sCaja, const QString& sNcf, const QString& sRazonSocial,
                 const QString& sRnc, const QString& sNcfRef) override;
    int ItemCF(qint16& iTipo, const QString& sDescripcion1, const QString& sDescripcion2,
               const QString& sDescripcion3, const QString& sDescripcion4,
               const QString& sDescripcion5, const QString& sDescripcion6,
               const QString& sDescripcion7, const QString& sDescripcion8,
               const QString& sDescripcion9, const QString& sDescripcion, qint32& lCantidad,
               qint32& lPrecio, qint16& iTasa) override;
    int SubtotalCF() override;
    int InformacionPago() override;
    int InformacionComprobanteFiscal() override;
    int PagoCF(qint16& iTipo, qint16& iForma, qint32& lMonto, QString& sDescripcion1,
               QString& sDescripcion2, QString& sDescripcion3) override;
    int LineaComentario(const QString& lineaComen) override;
    int AbrirGaveta(qint16& Tipo) override;
    int CerrarCF() override;
    int CancelarCF() override;
    int AbrirDNF() override;
    int LineaDNF(const QString& sLinea) override;
    int CerrarDNF() override;
    int CerrarDNF_2(qint16 iCortarPapel) override;
    int ReporteZ(qint16& iTipo) override;
    int ReporteX() override;
    int InformacionJornadaFiscal(qint16 iTipo) override;

  private:
    // The call's answer, written to the transcript with its arguments.
    int responder(const QString& metodo, const QString& argumentos, bool puertoRequerido,
                  const std::function<bool()>& operacion);
    std::shared_ptr<ImpresoraSimulada> imp_;
    bool abierto_ = false;
};

}  // namespace devices::fiscal
