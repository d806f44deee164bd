#pragma once

// Rows of equivalencia_impresion_fiscal as the equivalence screen edits them.

namespace db {
class TableDataset;
}

// Captions and checks of the rows: a new row's reference is an empty text (never NULL), the
// two codes must fit in one byte (0-255), and a second row of the same company, type, copy
// count and reference is refused, since the lookup would only ever find the first.
void ReglasEquivalenciaImpresionFiscal(db::TableDataset& t);
