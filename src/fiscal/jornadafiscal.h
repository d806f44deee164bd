#pragma once

// The fiscal printer's own reports (fiscal day, audit and transaction dumps) and the
// renumbering of invoices whose NCF the database lists as duplicated.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Connection;
}
namespace devices::fiscal {
class EpsonHost;
class VmaxControl;
}  // namespace devices::fiscal

// One Epson command: its two bytes, its two extension bytes and the text fields after them.
struct ComandoFiscal {
    int grupo = 0;
    int orden = 0;
    int ext1 = 0;
    int ext2 = 0;
    QStringList campos;
    // The extension is built from the window's choices and kept in gi_chr1/gi_chr2.
    bool extensionElegida = false;
    bool operator==(const ComandoFiscal&) const = default;
};

// Items of the fiscal-day reports, in the order of the window's list.
enum class ReporteJornada {
    CierreZ,
    InformeCajero,
    InformeX,
    JornadaFiscal,
    InformacionItbis,
    InformacionPagos,
    InformacionHistorica,
};

// desdeUltimoCierre: "Desde el ultimo cierre" chosen as the start.
ComandoFiscal ComandoReporteJornada(ReporteJornada item, bool imprimir, bool detalle,
                                    bool desdeUltimoCierre);
// Audit dump of Z closings; porCierres: by Z-number range; tipo: the index of the type list (by
// date range, by month, by day).
ComandoFiscal ComandoAuditoria(bool porCierres, bool detalle, int tipo, bool imprimir,
                               const QString& inicio, const QString& fin);
// Dump of the printer's transactions.
ComandoFiscal ComandoTransacciones(bool porCierres, int tipo, bool imprimir, const QString& inicio,
                                   const QString& fin);
// "Continuar" and "Cancelar" of a dump in progress (transacciones: of the transactions tab).
QList<ComandoFiscal> ComandosContinuarVolcado(bool transacciones);
QList<ComandoFiscal> ComandosCancelarVolcado(bool transacciones);

// Sends the commands in order, waiting up to esperaMs for the printer after each; a printer that
// does not get ready shows a message and stops the rest. Sets gi_chr1/gi_chr2 from a command
// whose extension the window chose.
bool EnviarComandosFiscales(devices::fiscal::EpsonHost& h, const QList<ComandoFiscal>& comandos,
                            int esperaMs);

inline const QString kOpcionNoValida =
    QStringLiteral("OPCION NO VALIDA PARA SU IMPRESORA FISCAL!!!");

// The STAR side of the fiscal-day reports: Z, X and fiscal day through the control, the other
// items refused with kOpcionNoValida. Shows its messages; true when the printer did the report.
bool ReporteJornadaStar(devices::fiscal::VmaxControl& vmax, ReporteJornada item);

// The monthly sales book, written by a library outside the system. Nothing is bound at
// start-up: the window asks for the book through this interface.
class LibroMensual {
  public:
    virtual ~LibroMensual() = default;
    // The start date, file name and extension as typed.
    virtual void GenerarLibroMensual(const QString& fechaInicio, const QString& nombreArchivo,
                                     const QString& extension) = 0;
};

// The one implementation this build has: it says that the book is not available here.
class LibroMensualNoDisponible : public LibroMensual {
  public:
    void GenerarLibroMensual(const QString& fechaInicio, const QString& nombreArchivo,
                             const QString& extension) override;
};
inline const QString kLibroNoDisponible =
    QStringLiteral("El libro mensual de ventas no está disponible en esta estación de trabajo.");

// Renumbers every invoice of the location dated from desde whose NCF is listed in ncf_duplicado
// (the first holder included): each takes the next free number of the working location's FT
// counter for its NCF type, with the concept "ESTE NCF sustituye el " + its old NCF, and leaves
// one process-log row naming both numbers. One transaction: an error undoes every change. Asks
// first and shows its own messages; avance receives (done, total). Refused to users without the
// administrator flag.
bool RenumerarNCFDuplicados(db::Connection& c, const QString& loc_codigo, const QDate& desde,
                            const std::function<void(int, int)>& avance = {});

inline const QString kSoloAdministrador =
    QStringLiteral("Esta opción está reservada a los usuarios administradores.");
