#pragma once

// The bank payroll-transfer file: the payroll lines of one pay period of the employees paid by
// transfer, one net per employee by the net-pay rule (netonomina.h), written in the layout the
// paying bank account names ("7" and "21" short, "6" short header with long details, any other
// code long), or printed as a summary. Nothing is written to the database.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Connection;
}

inline const QString kNomEleFaltaPeriodo = QStringLiteral("Debe especificar un periodo.");
inline const QString kNomEleFaltaBanco = QStringLiteral("Debe especificar un banco.");
inline const QString kNomEleFaltaCuenta = QStringLiteral("Debe especificar una cuenta.");
inline const QString kNomEleSinRegistros =
    QStringLiteral("No se encontraron registros. Por favor verifique.");
inline const QString kNomEleArchivo = QStringLiteral("Nomina.txt");
// A run that ends without the file says so (the choice of file cancelled, a write refused).
inline const QString kNomEleSinArchivo = QStringLiteral("No se escribió ningún archivo.");

// What the screen says once the file is written: where, how many employees and the total.
QString TextoArchivoNominaElectronica(const QString& ruta, qsizetype empleados, double total);

// "El empleado 'E1' tiene un neto negativo."
QString TextoNetoNegativoNominaElectronica(const QString& emp_codigo);

struct OpcionesNominaElectronica {
    QString tno_codigo;
    int nom_ano = 0;  // as typed: finds the pay period
    int nom_periodo = 0;
    bool regalia = false;
    QString loc_codigo, are_codigo, dep_codigo, sec_codigo, pos_codigo, ttr_codigo, emp_codigo;
};

struct EmpleadoNominaElectronica {
    QString emp_codigo;
    QVariant id;  // null when the employee has none
    QString nombre;  // emp_nombres + " " + emp_apellidos
    // As stored.
    QString cedula, cuenta, cuentaTipo, cuentaDv, codigoBanco, codigoOperacion;
    QString tno_codigo, tno_descripcion;
    double neto = 0;  // rounded to cents
};

struct SeleccionNominaElectronica {
    QDate inicio, fin;
    QString cia_rnc, cia_descripcion, cia_email;
    QList<EmpleadoNominaElectronica> empleados;  // in the order of the selection
    double total = 0;  // the sum of the employees' rounded nets, as the detail records carry them
};

// The period of the type, typed year and number (any location's row). Throws Rechazo.
void PeriodoNominaElectronica(db::Connection& c, const QString& tno_codigo, int nom_ano,
                              int nom_periodo, QDate& inicio, QDate& fin);

// The employees of the options with their nets. Throws Rechazo for a blank period, a period not
// found and an empty selection.
SeleccionNominaElectronica SeleccionarNominaElectronica(db::Connection& c,
                                                        const OpcionesNominaElectronica& o);

// The paying account's layout code and company code at the bank, both as stored. Throws Rechazo
// for a blank bank or account and an account that does not exist.
struct CuentaNominaElectronica {
    QString formato;
    QString codigoNomele;
};
CuentaNominaElectronica LeerCuentaNominaElectronica(db::Connection& c, const QString& ban_codigo,
                                                    const QString& cta_numero);

// The lines of the file, header first, trailing blanks removed. `ahora` is the workstation's
// clock (long header). Throws Rechazo naming the first employee whose net is negative.
QStringList LineasNominaElectronica(const SeleccionNominaElectronica& s,
                                    const CuentaNominaElectronica& cuenta, const QDateTime& ahora);

// Writes the lines as the file at path (Windows-1252, CR LF); the file is replaced only when
// complete. Throws office::Error.
void EscribirNominaElectronica(const QString& path, const QStringList& lineas);
