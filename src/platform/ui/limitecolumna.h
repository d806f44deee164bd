#pragma once

// Bounding an entry by its column (db::columnLimits): the field and grid helpers call it, so each
// entry takes its maximum length from the schema in one place.

#include <QString>

class QLineEdit;

namespace ui {

// Bounds the edit to the width its column declares (`tabla` empty takes the column's name
// alone), so no longer text can be typed or pasted; a narrower limit already set stays. Edits of
// other columns are left as they are.
void limitarAColumna(QLineEdit* e, const QString& tabla, const QString& columna);

}  // namespace ui
