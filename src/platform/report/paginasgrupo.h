#pragma once

// Page numbers that start again at 1 with each new value of a column (each customer's statement
// numbered on its own). The band's handler counts the pages: it runs on every page the band
// prints on (a page header, or a group header printed again at the top of each page), and the
// label shows the count of the value in hand.

#include <QString>

namespace report {

class Band;
class Report;

// Sets the band's print handler (replacing any other) so the label `etiqueta` of the band shows
// the page number within the current value of `columna`.
void numerarPaginasPorGrupo(Report& r, Band& banda, const QString& columna, const QString& etiqueta);

}  // namespace report
