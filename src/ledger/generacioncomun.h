#pragma once

// The common journal generation: for one month, every ticked location and module group
// (banks, payables, invoicing, receivables, inventory, cash desk, in that order) takes the
// entry's number, claims its free accounting lines of posted documents (those
// viewdetalle_contable_auxiliar shows for the group) with one update, and sums the lines so
// claimed by account on the server into one pending entry: it sums exactly the lines it marked,
// whatever other workstations save or take meanwhile. Each group and location is one
// transaction of its own. Only a group whose debits equal its credits is written; the others
// are rolled back (number and claim) and reported with their difference.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// The seventeen items of the module list, in the screen's order.
const QStringList& ModulosGeneracionComun();

enum class GrupoComun { Bancos, Cxp, Facturacion, Cxc, Inventario, Caja };

struct CriterioGeneracionComun {
    QString ano;              // as typed
    int mes = 0;              // 1 to 12; 0: none chosen
    QList<int> modulos;       // ticked items of ModulosGeneracionComun
    QStringList localidades;  // ticked location codes, in the list's order
    QString ban_codigo;
    QString cta_numero;
};

struct FilaComun {
    QString loc_codigo;
    QString cat_codigo;
    QString cat_descripcion;
    double debito = 0;
    double credito = 0;
};

// One group of one location, summed: debit lines first, then credit lines, each in account
// order.
struct ResumenGrupoComun {
    QList<FilaComun> filas;
    double debito = 0;
    double credito = 0;
};

// Why a group of a location got no entry: nothing of the month left to sum, or sides that differ.
enum class MotivoNoGenerado { SinLineas, Descuadre };

struct GrupoNoGenerado {
    QString loc_codigo;
    QString cdi_codigo;
    double diferencia = 0;  // debits minus credits
    MotivoNoGenerado motivo = MotivoNoGenerado::SinLineas;
};

// The line the "Entrada no Generadas" panel shows for the group, its reason in words:
// "01 - ECXP no generada: ..."
QString TextoGrupoNoGenerado(const GrupoNoGenerado& g);

struct EntradaComun {
    QString loc_codigo;
    QString cdi_codigo;
    qint64 dig_codigo = 0;
};

struct ResultadoGeneracionComun {
    QList<EntradaComun> entradas;
    QList<GrupoNoGenerado> noGenerados;
    ResumenGrupoComun ultimo;  // the last group summed, for the grid
};

// Journal code and module word of a group.
QString CodigoDiarioGrupo(GrupoComun g);
QString PalabraModuloGrupo(GrupoComun g);

// Year and month required and defined for the company; returns the month's first and last day.
QPair<QDate, QDate> ValidarMesGeneracionComun(db::Connection& c, const CriterioGeneracionComun& k);

// The free lines of the group at the location between the dates, of posted documents, summed
// by account (nothing claimed).
ResumenGrupoComun ResumirGrupoComun(db::Connection& c, GrupoComun g,
                                    const CriterioGeneracionComun& k, const QString& loc_codigo,
                                    const QDate& desde, const QDate& hasta);

// The run. Validation failures and a location without an open period for the month throw
// Rechazo; a failure writing an entry rolls that group back and throws db::Error. Either way
// the groups committed before stay, and r holds what was done until then.
void GenerarEntradasComunes(db::Connection& c, const CriterioGeneracionComun& k,
                            ResultadoGeneracionComun& r);

inline const QString kPeriodoLocalidadNoEncontrado =
    QStringLiteral("Periodo Contable no encontrado para la fecha indicada.");
inline const QString kGeneracionComunTerminada =
    QStringLiteral("Proceso terminado Satisfactoriamente");
// A run that wrote no entry says so instead of reporting success.
inline const QString kGeneracionComunSinRegistros = QStringLiteral("No se encontraron registros.");
inline const QString kGeneracionComunSinLocalidad =
    QStringLiteral("Debe seleccionar al menos una localidad.");
inline const QString kGeneracionComunSinModulo =
    QStringLiteral("Debe seleccionar al menos un módulo.");
