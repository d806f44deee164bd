#pragma once

// What the invoice-with-plan and the payment-agreement screens share: the plan grid (columns
// "Factura", "Fecha", "Numero Cuota", "Fecha Vence", "Monto Cuota"), reading it back for the save
// and the authorisation request of their "Imprimir" button.

#include <QDate>
#include <QList>
#include <QString>

#include "receivables/facturascxc.h"

class QWidget;
namespace ui {
class StringGrid;
}

enum ColumnaGridCuotasCxc { kGcFactura, kGcFecha, kGcNumero, kGcVence, kGcMonto };

// Alignment, Enter walk (columns 2 to 4) and the copy of columns 0 and 1 onto the next row when
// Enter leaves column 4.
void PrepararGridCuotasCxc(ui::StringGrid* g);
// Empties the grid (two fixed columns) and writes one row per instalment.
void MostrarCuotasCxc(ui::StringGrid* g, const QString& numero, const QString& fecha,
                      const QList<CuotaPlanCxc>& cuotas);
// The rows holding a label and an amount above 0, each with its 1-based grid position.
QList<CuotaFacturaCxc> LeerGridCuotasCxc(const ui::StringGrid* g);
// Sum of column 4 over every row.
double SumaGridCuotasCxc(const ui::StringGrid* g);
// A due date as the grid writes it: day/month/year without leading zeros.
QString TextoVenceCxc(const QDate& d);

// Asks "Desea enviar una solicitud de actualización?" and logs the request with notification.
void EnviarSolicitudFacturaCxc(const QString& tdo, const QString& numero, const QString& comentario);

// What the screen holds (its edits and grid cells), compared with what it held when last
// cleared, loaded or saved: on a difference the screen has work not saved, and closing asks.
QString ContenidoFormaCxc(const QWidget* forma);
