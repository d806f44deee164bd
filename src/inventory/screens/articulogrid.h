#pragma once

#include "platform/db/query.h"

namespace ui {
class StringGrid;
}

// The article whose code is in the grid cell, for the current company and inventory type. A code
// that does not exist seeds the article search (the lookup key's dialog), which writes the chosen
// code into the cell; the article is then read again. Empty when none was found or chosen.
db::Row ArticuloDeCeldaGrid(ui::StringGrid* grid, int col, int row);
