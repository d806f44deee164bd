#pragma once

// The simulated fiscal printer, the built-in transport of the fiscal-printer families. It keeps
// per printer id its document number, the open document, the day's totals, the Z counter with
// the last Z reading, and an electronic journal of every line it prints, all in files of its
// folder (files/<id>/ of the base folder), so numbers and totals survive a restart and a tester
// can read the journal. Every call through a face is written to a transcript, one line each.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "platform/devices/fiscal/epson.h"

namespace devices::fiscal {

// Faults a test or a demonstration switches on.
struct FallasSimuladas {
    bool puertoNoAbre = false;
    bool nuncaLista = false;       // State never reads 1
    bool numeroSinCambio = false;  // a closed document does not move the number
    bool numeroEnBlanco = false;   // the last number answers blank
};

class ImpresoraSimulada {
  public:
    enum class Documento { Ninguno, Fiscal, NotaCredito, NoFiscal };

    // carpeta: the printer's own folder, created when missing; its state is read from it.
    explicit ImpresoraSimulada(const QString& carpeta);

    FallasSimuladas fallas;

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
    bool abrirFiscal(bool notaCredito, const QString& ncf, const QString& referencia);
    bool item(const QString& descripcion, qint64 cantidadMilesimas, qint64 precioCentavos,
              qint64 tasaCentesimas);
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

  private:
    void guardar() const;
    void escribirDiario(const QStringList& lineas);
    QString textoTotales() const;
    void sumar(const QString& clave, qint64 valor) { totales_[clave] += valor; }

    QString carpeta_;
    qint64 numero_ = 0;
    int contadorZ_ = 0;
    QString ultimaZ_;
    Documento documento_ = Documento::Ninguno;
    QMap<QString, qint64> totales_;
    // The document in hand.
    qint64 totalDocumento_ = 0;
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
