#pragma once

// Hours worked (`horas_trabajadas`) and employee loan instalments (`empleados_prestamos`) read
// from a worksheet: the two tables the payroll generation reads and no other screen writes. The
// sheet's first row holds the column titles; every other row that is not empty is one row of the
// table. Every row is checked before anything is written and each fault is named with its sheet
// row; a sheet with any fault writes nothing, a sheet without faults is written in one
// transaction, a row already stored under the same key being replaced.

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}
namespace office {
struct SheetData;
}

enum class HojaNomina { Horas, Prestamos };

// The column titles of each sheet, in order from column A:
//   Horas:     Empleado, Nomina, Año, Periodo, Horas Normales, Horas Extras,
//              Horas Extraordinarias, Horas Feriadas
//   Prestamos: Empleado, Tipo Transacción, Nomina, Préstamo, Cuota, Fecha Vence, Monto Cuota,
//              Balance
const QStringList& ColumnasHojaNomina(HojaNomina h);
// "horas trabajadas" / "préstamos de empleados".
QString NombreHojaNomina(HojaNomina h);

// The most hours one period takes in one column (a month of days and nights).
inline constexpr double kMaximoHorasPeriodo = 744;

struct ResultadoImportacionNomina {
    QStringList errores;  // "Fila 3: ..." in sheet order; not empty: nothing was written
    int filas = 0;         // rows written
    int reemplazadas = 0;  // of them, rows that replaced a stored one
};

// Checks and writes the sheet for the working company. A loan row is stored as the kind the
// generation deducts (`pre_tipo` 1). Database failures throw db::Error, with nothing written.
ResultadoImportacionNomina ImportarHojaNomina(db::Connection& c, HojaNomina h,
                                              const office::SheetData& hoja);

// What the screen shows for a result: the faults (the first twenty, and how many more), or the
// rows written.
QString TextoImportacionNomina(HojaNomina h, const ResultadoImportacionNomina& r);
