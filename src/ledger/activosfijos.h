#pragma once

// Fixed assets: the rules of their masters (codes drawn at save, book value kept as original
// value minus accumulated depreciation), the monthly straight-line depreciation, the
// depreciation entry's source, revaluations and the queries of the asset reports. Everything
// that reads or writes the database is here, so it can be tested without windows.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/db/row.h"
#include "platform/report/data.h"

namespace db {
class Connection;
}
class CriteriosReporte;
class OrigenGeneracion;

inline const QString kSinCompaniaActivos =
    QStringLiteral("No ha seleccionado ninguna compañía. Por favor verifique.");
inline const QString kCategoriaNoEncontrada = QStringLiteral("Categoria no encontrada.");
// An asset takes its rate and useful life from its category: without one it would never be
// depreciated, so it is not saved.
inline const QString kFaltaCategoriaActivo = QStringLiteral(
    "Debe especificar la Categoria del activo: de ella salen el porciento a depreciar y la vida "
    "útil.");
inline const QString kGrupoActivoNoEncontrado = QStringLiteral("Grupo de Activo no encontrado.");
inline const QString kFaltaGrupoActivo = QStringLiteral("Debe especificar un Grupo.");
inline const QString kSubGrupoActivoNoEncontrado =
    QStringLiteral("SubGrupo de Activo no encontrado.");
inline const QString kActivoNoEncontrado = QStringLiteral("Activo Fijo no Encontrado.");
inline const QString kPeriodoNoEncontradoActivos = QStringLiteral("Periodo no encontradao.");
inline const QString kErrorCalculoDepreciacion =
    QStringLiteral("Ha ocurrido un error desconocido durante el proceso");
inline const QString kActivoNoEnUso = QStringLiteral("Esta activo fijo no está en uso.");
inline const QString kNoBorrarReevaluacion = QStringLiteral("No se puede borrar un registro.");
inline const QString kReevaluacionNoEncontrada =
    QStringLiteral("Número de ReEvaluación no Encontrado.");
inline const QString kGrabarReevaluacion = QStringLiteral("Antes debe grabar esta reevaluación.");
inline const QString kActivoFijoNoEncontrado = QStringLiteral("Activo fijo no encontrado.");
inline const QString kReevaluacionTerminada =
    QStringLiteral("Proceso Terminado Satisfactoriamento.");
inline const QString kErrorReevaluacion = QStringLiteral("Ha ocurrido un error desconocido.");
inline const QString kDepreciacionExcedeLibro = QStringLiteral(
    "La depreciación del activo '%1' excede su valor en libros. Calcule el período de nuevo.");
inline const QString kReclasificacionNoEncontrada =
    QStringLiteral("Reclasificación de Activos no encontrada.");

// The asset states of the "Estado" list, stored by their first letter.
inline const QString kActivoEnUso = QStringLiteral("U");

// Defaults and checks of the asset tables, registered for AplicarReglasMaestro; the codes a
// group, sub-group, category, asset or account holds in other rows are references.
void RegistrarReglasActivos();

// Preview of the company's named counter ("ACF", "RAF"): the number the next save would take.
qint64 VistaPreviaSecuencia(db::Connection& c, const QString& sec_codigo);

// A month's straight-line depreciation: the yearly amount is the category's fixed amount when
// above 0, else the rate in percent of the original value; a twelfth of it, in cents, never more
// than the book value left. The salvage value is not deducted. 0 or less: nothing to depreciate.
double DepreciacionMensual(double valorOriginal, double porciento, double valorDepreciar,
                           double valorLibro);

// The company's period, or "Periodo no encontradao.".
struct PeriodoActivos {
    QDate inicio;
    QDate fin;
    QString estado;
};
PeriodoActivos PeriodoActivosFijos(db::Connection& c, int pfi_ano, int dpf_codigo);

// Computes the period's depreciation of the working location's assets in use, started by the
// period's end, with book value left, in one transaction: the period's rows not in an entry are
// replaced, rows in an entry stay. A month never takes more than the book value less the asset's
// other rows not yet in an entry (any period); a row's accumulated depreciation and book value
// count those of earlier periods. Nothing selected: kSinRegistrosMayor before any change. A failure
// rolls everything back; an asset gone meanwhile fails with "Error buscando el activo fijo :'"
// + code + "'" (RechazoProceso). Returns the number of assets selected; avance(hechos, total).
int CalcularDepreciacion(db::Connection& c, int pfi_ano, int dpf_codigo,
                         const std::function<void(int, int)>& avance = {});

// An asset in use at the working location, due by the period's end, that the calculation leaves
// out, and why ("no tiene Categoria", ...).
struct ActivoOmitido {
    QString acf_codigo;
    QString acf_descripcion;
    QString motivo;
};
// The period's assets left out (by code): in use ("U") or without a state, of the working
// location, started by the period's end or without a start date, that have no category, a
// category that does not exist or depreciates nothing, no start date or no original value. An
// asset that is fully depreciated, not to be depreciated ("N") or retired is not among them.
QList<ActivoOmitido> ActivosOmitidosDepreciacion(db::Connection& c, int pfi_ano, int dpf_codigo);
// "Activos no depreciados en este periodo:" and one line per asset; empty for none.
QString TextoActivosOmitidos(const QList<ActivoOmitido>& omitidos);

// The depreciation entry's source: the period's rows of the working location not in an entry,
// one debit (expense) and one credit (accumulated depreciation) per pair of accounts; marking
// moves each row summarised into its asset's accumulated depreciation and book value, and
// refuses a row above its asset's book value (kDepreciacionExcedeLibro) with nothing written.
const OrigenGeneracion& OrigenActivosFijos();

// The values a revaluation takes from its asset, or none when the asset is not in use.
struct SituacionActivo {
    bool enUso = false;
    bool existe = false;
    QString descripcion;
    int vidaUtil = 0;
    QDate fechaRetiro;
    double valorOriginal = 0;
    double valorSalvamento = 0;
    double valorLibro = 0;
};
SituacionActivo LeerSituacionActivo(db::Connection& c, const QString& acf_codigo);

// Approval and rejection of a pending revaluation, each in one transaction and only while it is
// still "P" (a second approval, on this or another workstation, changes nothing and fails with
// kErrorReevaluacion). Approving writes the "after" values into the asset and sets its
// accumulated depreciation to original value - book value; a missing asset fails with
// kActivoFijoNoEncontrado.
void AprobarReevaluacion(db::Connection& c, qint64 afr_codigo);
void RechazarReevaluacion(db::Connection& c, qint64 afr_codigo);

// The revaluation with the company's name and the asset's description, for its print.
std::optional<db::Row> ReevaluacionImpresion(db::Connection& c, qint64 afr_codigo);

// The accumulated depreciation report: the period's depreciation rows with their assets, only the
// columns the report prints and breaks on (fecha_adquisicion the acquisition date). agrupado
// 0 by code, 1 by group (a group typed filters), 2 by the account of original value (an account
// typed filters).
std::unique_ptr<CriteriosReporte> ConsultaDepreciacionAcumulada(db::Connection& c, int pfi_ano,
                                                                int dpf_codigo,
                                                                const QString& loc_codigo,
                                                                int agrupado,
                                                                const QString& afg_codigo,
                                                                const QString& cat_codigo);

struct FiltroRegistroActivos {
    QString loc_codigo;
    QDate desde;
    QDate hasta;
    int estado = 0;  // 0 all, 1 "U", 2 "R", 3 "N"
    QString caf_codigo;
    QString afg_codigo;
    QString afs_codigo;
    QString cat_valor_original;
    bool grupos = false;
    bool subgrupos = false;
};
// The asset register, the columns its report prints and breaks on (fecha_adquisicion the
// acquisition date), each row kept as it is read; each carries acf_vo_reporte = the original
// value as of the start (the "Desde" date, else "Hasta", else now): the value before the
// earliest revaluation dated on or after it, or the current value when there is none. Nothing
// is written.
report::Data RegistroActivos(db::Connection& c, const FiltroRegistroActivos& f,
                             const QDateTime& ahora);

// The groups report: the groups (with their sub-groups when asked) of the company.
std::unique_ptr<CriteriosReporte> ConsultaGruposActivos(db::Connection& c, bool subgrupos,
                                                        const QString& afg_codigo,
                                                        const QString& afs_codigo);
