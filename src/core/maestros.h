#pragma once

// Rules of the shared masters of the core (currencies, fiscal receipt types and document
// classes, sellers, payment forms and conditions, collectors and officers, provinces and
// sectors, concepts, verifiers, named counters): the values new rows start with and the checks
// that run before a row is posted or deleted. The screens only lay out grids and fields;
// everything that decides or reads the database is here, so it can be tested without windows.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "platform/db/tabledataset.h"

// Refusals shared by every master.
inline const QString kCodigoExiste = QStringLiteral("STOP!!! Este código ya existe.");
inline const QString kCodigoEnUso =
    QStringLiteral("STOP!!! Este código está siendo utilizado y no puede ser borrado.");
inline const QString kCodigoEnUsoCambio =
    QStringLiteral("STOP!!! Este código está siendo utilizado y no puede ser cambiado.");

// Refusals of single masters.
inline const QString kNcfIniciado = QStringLiteral("No se puede borrar un NCF Iniciado.");
inline const QString kSecuenciaNcfIniciada =
    QStringLiteral("STOP!!! Esta secuencia ya emitió comprobantes; su NCF no puede ser cambiado.");
inline const QString kSecuenciaNcfIniciadaBorrar =
    QStringLiteral("STOP!!! Esta secuencia ya emitió comprobantes y no puede ser borrada.");
inline const QString kTasaExiste =
    QStringLiteral("STOP!!! Ya existe una tasa para esta moneda y fecha.");
inline const QString kSinBorrarSecuencias =
    QStringLiteral("STOP!!! No se puede borrar ningun registro en esta pantalla.");
inline const QString kCodigoSecuenciaFijo =
    QStringLiteral("STOP!!! El código de una secuencia no puede ser cambiado.");
inline const QString kFaltaMoneda = QStringLiteral("Debe especificar una Moneda.");
inline const QString kFaltaCuenta = QStringLiteral("Debe especificar una cuenta contable.");
inline const QString kFaltaCuentaPrima =
    QStringLiteral("Debe especificar una cuenta contable de prima.");
inline const QString kCuentaNoEncontrada = QStringLiteral("Cuenta contable no encontrada.");
inline const QString kCuentaNoDetalle = QStringLiteral("Esta cuenta debe ser tipo detalle.");
inline const QString kAyudaNoSeBorra = QStringLiteral("No se puede borrar.");

// A table whose rows name a master's row: its columns holding the master's key, in the order of
// the master's key columns.
struct ReferenciaCodigo {
    QString tabla;
    QStringList columnas;
};

// Whether the table holds a row whose columns equal the values.
bool ExisteRegistro(db::Connection& c, const QString& tabla, const QStringList& columnas,
                    const QVariantList& valores);

// Whether any of the referring tables holds the values. A table or column this database does not
// have (its subsystem is not installed yet) refers to nothing.
bool CodigoEnUso(db::Connection& c, const QList<ReferenciaCodigo>& referencias,
                 const QVariantList& valores);

// The tables that refer to a master table's rows (empty for a table nothing refers to): core's
// own list and what the subsystems registered.
QList<ReferenciaCodigo> ReferenciasDe(const QString& tabla);

// A subsystem declares, from its own folder, which of its tables hold the codes of a master
// (its own or core's), so deleting or renaming a code in use is refused without core knowing
// the subsystem. Registering the same table and columns again changes nothing.
//   RegistrarReferencias("lineas", {{"sublineas", {"cia_codigo", "lin_codigo"}},
//                                   {"articulos", {"cia_codigo", "lin_codigo"}}});
void RegistrarReferencias(const QString& tablaMaestra, const QList<ReferenciaCodigo>& referencias);

// A subsystem's own rules for one of its master tables (field kinds, defaults, checks), applied
// by AplicarReglasMaestro after core's and before the common code checks. The rules add to the
// dataset's hooks with db::chain. Registering a table again replaces its rules.
using ReglasMaestro = std::function<void(db::TableDataset&)>;
void RegistrarReglasMaestro(const QString& tabla, ReglasMaestro reglas);

// Everything a master dataset needs before it opens: defaults of new rows, field kinds and the
// checks of its table (a code typed twice, a code in use deleted or renamed, the table's own
// rules). Hooks the screen set before keep running first. Tables without rules of their own get
// the common checks only.
void AplicarReglasMaestro(db::TableDataset& t);

// The lists the grids show by description.
QList<QPair<QString, QString>> ListaGruposVendedores(db::Connection& c, const QString& cia_codigo);
// Active collection officers of the company.
QList<QPair<QString, QString>> ListaOficialesCobro(db::Connection& c, const QString& cia_codigo);
