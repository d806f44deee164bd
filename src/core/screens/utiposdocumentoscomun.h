#pragma once

// Pieces the document-type screens share: the counters grid of a type and the account name
// shown beside its code.

#include <QList>

#include "platform/db/tabledataset.h"
#include "platform/ui/datagrid.h"

class QLineEdit;

namespace ui {
class Fields;
}

// Declares the counters of the type shown by `tipos` (a detail by company and type): a new
// counter starts at 0.
void DeclararSecuenciasTipo(db::TableDataset* secuencias, db::TableDataset* tipos);

// "Localidad", "Descripción", "Secuencia". The name comes from the user's locations, so a
// location the user may not use shows none.
QList<ui::GridColumn> ColumnasSecuenciasTipo();

// Empties the name box, then shows the name of the account when the code is not blank (the
// account lookup reports a code it does not know).
void MostrarNombreCuenta(const QString& cat_codigo, QLineEdit* nombre);

// A stored type keeps its code: its counters and documents refer to it. A code the company
// already has is refused with the screens' own message.
void ProtegerCodigoTipo(db::TableDataset* tipos);

// A type posted for the first time gets its counter at every location of the company, in the
// same transaction (CrearSecuenciasTipoDocumento), and `secuencias`, the counters tab, shows them.
void SecuenciasAlCrearTipo(db::TableDataset* tipos, db::TableDataset* secuencias);

// Keeps the rows' controls next to their captions: the space left over goes to the right.
void ControlesALaIzquierda(ui::Fields& f);
