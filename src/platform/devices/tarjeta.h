#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The exchange with the outside card program that drives the card terminal. Each operation
// clears the keys of the previous answer in its result file, runs the program with the
// operation's word and arguments, waits for it to end and reads its answer from the file.
//
//   devices::tarjeta::Intercambio x(devices::tarjeta::LeerConfiguracion(gs_ruta, fija));
//   x.borrarClaves(Operacion::Venta);
//   if (x.venta(EnCentesimos(monto), EnCentesimos(itbis)).estado != Estado::Terminado) ...
//   const auto respuesta = x.leer(Operacion::Venta);
namespace devices::tarjeta {

enum class Operacion { Venta, Devolucion, Anulacion, Cierre };

// The word the program takes ("processnormalsale", "ProcessReturn", ...).
QString Palabra(Operacion op);
// The result file's section, also its file name without ".ini" ("ProcessNormalSale", ...).
QString Seccion(Operacion op);
// The keys of a sale or return answer, in the order they are cleared before a run.
const QStringList& ClavesVoucher();
// An amount as the program takes it: hundredths without separators (1250.00 is "125000").
QString EnCentesimos(double monto);

struct Configuracion {
    QString programa;           // the card program
    QString carpetaResultados;  // the folder of the four result files, with a trailing slash
    int esperaMs = 180000;      // how long a run may take before it is stopped
};
// The workstation's settings: keys "programa" (path) and "espera" (seconds) of section VERIFON
// of files/verifon.ini under the base folder; by default the card program of the base folder and
// three minutes. The result files are in files/ of the fixed base folder.
Configuracion LeerConfiguracion(const QString& carpetaBase, const QString& carpetaFija);

enum class Estado {
    Terminado,         // the program ran and ended; its answer is in the result file
    TiempoAgotado,     // it did not end within the wait and was stopped
    ProgramaAusente,   // the program file does not exist
    NoIniciado,        // it exists but could not be started
    ArgumentoInvalido  // an argument was not made of digits only; nothing was started
};
struct Resultado {
    Estado estado = Estado::Terminado;
    QString mensaje;  // for the user when not Terminado
    int codigoSalida = 0;
};

class Intercambio {
  public:
    explicit Intercambio(Configuracion c) : c_(std::move(c)) {}

    const Configuracion& configuracion() const { return c_; }
    QString archivoResultado(Operacion op) const;

    // Amounts and taxes in hundredths, host and reference as typed; each must be digits only.
    Resultado venta(const QString& monto, const QString& impuesto);
    Resultado devolucion(const QString& monto, const QString& impuesto);
    Resultado anulacion(const QString& host, const QString& referencia);
    Resultado cierre();

    // Before a run: the 24 voucher keys of a sale or return file, Status of the annulment file;
    // the closing file keeps its keys. False when the file could not be written.
    bool borrarClaves(Operacion op);
    // The answer: every key of the operation's section in lower case.
    QHash<QString, QString> leer(Operacion op) const;
    // The payment form of the sale or return, kept in the answer's file.
    bool escribirFormaPago(Operacion op, const QString& fpa_codigo);

  private:
    Resultado ejecutar(Operacion op, const QStringList& argumentos);

    Configuracion c_;
};

}  // namespace devices::tarjeta
