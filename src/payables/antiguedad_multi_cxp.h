#pragma once

// The aging of the open purchase debts of one or every company, and of a list of locations, at a
// cut-off date, written to a workbook: one line per document row (detailed) or per company,
// location, supplier and currency (summary), each naming its currency (a row without one is in
// its company's), so no sum adds two currencies. Every balance of a cent or more is aged; the
// balances are today's, of documents dated up to the cut-off; the days past due are counted to
// the cut-off.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace db {
class Connection;
class Cursor;
}
namespace office {
class Workbook;
}

inline const QString kCxpMultiSinDetalle = QStringLiteral("No se encontraron registros:1");
inline const QString kCxpMultiSinResumen = QStringLiteral("No se encontraron registros: resumen");
inline const QString kCxpMultiArchivoDetalle = QStringLiteral("AntiguedadDetalleCXP.xlsx");
inline const QString kCxpMultiArchivoResumen = QStringLiteral("AntiguedadResumenCXP.xlsx");

struct FiltroAntiguedadMultiCxp {
    QString cia_codigo;  // blank: every company the user may work in
    QString localidades;  // one code per line; blank lines ignored; blank: every location
    QString mon_codigo;
    QDate corte;
    bool detallado = false;
    bool porNombre = true;  // the detailed lines by supplier name, else by supplier code
};

// The rows of the workbook, in its order, each handed to porFila as it is read, with only what
// the workbook writes and the keys that order it. Returns how many. Throws Rechazo
// "Compañía no encontrada." for a company the user may not work in.
qsizetype LeerAntiguedadMultiCxp(db::Connection& c, const FiltroAntiguedadMultiCxp& f,
                                 const std::function<void(const db::Cursor&)>& porFila);

// The workbook of those rows, each written as it is read: the headings in row 1, amounts with
// two decimals, dates as dates, the instalment code as text.
class LibroAntiguedadMultiCxp {
  public:
    explicit LibroAntiguedadMultiCxp(bool detallado);
    ~LibroAntiguedadMultiCxp();
    void agregar(const db::Cursor& r);
    // Saves it at `archivo`, replacing it. Throws office::Error.
    void guardar(const QString& archivo);

  private:
    bool detallado_;
    std::unique_ptr<office::Workbook> libro_;
    int fila_ = 1;
};
