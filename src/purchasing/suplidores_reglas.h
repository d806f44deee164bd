#pragma once

// Rules of the suppliers and the supplier types: numbering of codes, defaults of a new row,
// rights, the checks before a row is posted or deleted. Nothing here shows a window; the two
// master screens call these.

#include <QString>
#include <functional>

#include "core/usuarios_reglas.h"
#include "platform/db/row.h"
#include "platform/db/tabledataset.h"

namespace db {
class Connection;
}

inline const QString kNoCreaSuplidor = QStringLiteral("Usted no puede crear un suplidor.");
inline const QString kNoModificaSuplidor = QStringLiteral("Usted no puede modificar un suplidor.");
inline const QString kNoBorraSuplidor = QStringLiteral("Usted no puede borrar un suplidor.");
inline const QString kFaltaRetencion =
    QStringLiteral("Debe especificar un porciento de Retencion.");
inline const QString kCodigoSuplidorNoNumerico =
    QStringLiteral("El código del suplidor debe ser un número entero.");
inline const QString kSuplidorNoEncontradoBusqueda = QStringLiteral("Suplidores no encontrado.");
inline const QString kRncSuplidorNoEnDgii =
    QStringLiteral("RNC no encontrado en DGII. Desea continuar de todos modos?");
inline const QString kCuentaNoPasivo = QStringLiteral("Esta cuenta debe ser clase pasivo.");

using DerechosSuplidor = DerechosMaestro;
// usr_crea_suplidor, usr_modifica_suplidor, usr_borra_suplidor of the user; none when the user
// row is missing; all when nobody is logged in.
DerechosSuplidor LeerDerechosSuplidor(db::Connection& c, const QString& usr_codigo);

// Suppliers are numbered automatically when the company has the counter "SUP".
bool NumeracionAutomaticaSuplidores(db::Connection& c);
// The code a new supplier is shown with: the counter plus one, read without taking it.
qint64 ProximoCodigoSuplidor(db::Connection& c);

// The supplier of the working company; empty when missing.
db::Row LeerSuplidor(db::Connection& c, const QString& sup_codigo);

// What the supplier screen shows beside the codes of a supplier: silently blank when missing.
struct DescripcionesSuplidor {
    QString tipo, cuentaPasivo, cuentaGasto;
};
DescripcionesSuplidor LeerDescripcionesSuplidor(db::Connection& c, const db::Row& suplidor);

struct OpcionesSuplidor {
    DerechosSuplidor derechos;
    // Asked at each new record and each save, so a counter created meanwhile is used.
    std::function<bool()> automatica;
};
// Defaults, rights and checks of the suppliers dataset.
void AplicarReglasSuplidor(db::TableDataset& t, const OpcionesSuplidor& o);

// Entering a type while the supplier is being inserted or edited gives it the type's payable
// and expense accounts. Returns the type's description (blank when the type is missing; the
// lookup says so).
QString AplicarTipoSuplidor(db::TableDataset& d, const QString& tsu_codigo);

// The supplier type's payable account: a detail account of the liabilities.
void ValidarCuentaPasivo(db::Connection& c, const QString& cat_codigo);

// Registers the rules of the supplier types and the tables that name suppliers and types.
void RegistrarReglasCompras();
