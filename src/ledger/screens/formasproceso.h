#pragma once

// Pieces the ledger's process screens share: the period with its dates read from the current
// location, the location filters, the gauge and the "Procesar"/"Limpiar" buttons.

#include <QString>
#include <functional>

class QHBoxLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;
namespace ui {
class DateEdit;
class Fields;
}  // namespace ui

namespace mayor {

// A code with its name in a read-only edit beside it, refreshed when the code is left.
QLineEdit* codigoConNombre(ui::Fields& f, const QString& titulo, const QString& nombre,
                           const QString& nombreDescripcion, QLineEdit** descripcion,
                           std::function<QString(const QString&)> buscar);

// Division, location group and location, each with its name.
struct FiltrosLocalidad {
    QLineEdit* div_codigo = nullptr;
    QLineEdit* division = nullptr;
    QLineEdit* glo_codigo = nullptr;
    QLineEdit* grupolocalidad = nullptr;
    QLineEdit* loc_codigo = nullptr;
    QLineEdit* localidad = nullptr;
};
FiltrosLocalidad filtrosLocalidad(ui::Fields& f);

// The period's two read-only dates on one row.
void fechasPeriodo(ui::Fields& f, QWidget* panel, ui::DateEdit*& desde, ui::DateEdit*& hasta);

// Leaving the period shows its dates at the current location ("Periodo no encontradao." else).
void mostrarFechasPeriodo(QLineEdit* ano, QLineEdit* periodo, ui::DateEdit* desde,
                          ui::DateEdit* hasta);

// Year, period and the period's two dates are required before the questions; throws the refusal.
void exigirPeriodo(QLineEdit* ano, QLineEdit* periodo, ui::DateEdit* desde, ui::DateEdit* hasta);

std::function<void(int, int)> avanceEn(QProgressBar* g);
// A run that ended well shows its gauge full, the message saying so on top of it.
void completarGauge(QProgressBar* g);
QProgressBar* nuevoGauge(QWidget* w);
QHBoxLayout* botonera(QWidget* w, QPushButton*& procesar, QPushButton*& limpiar);

}  // namespace mayor
