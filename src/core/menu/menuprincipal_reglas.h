#pragma once

// Rules of the main window: what its creation and each activation read and decide. No widgets;
// the window calls these and opens what they name.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// gr_div_porciento_mora and gr_div_diasgracia_mora from the division of the location (0 when
// the location has no division).
void CargarParametrosMora(const QString& cia_codigo, const QString& loc_codigo);

// Whether active customer notes of the working company fall due on the date; also stored in
// gb_notas_pendientes.
bool HayNotasClientesDelDia(const QDate& fecha);
// The customer has notes at the working company (the invoice form then shows the notice).
bool HayNotasCliente(const QString& clt_codigo);

// gb_generar_cargos: the company's late-charge date has passed and its receivable parameters
// ask for batch late charges.
bool CargosPorGenerar(const QDate& hoy);

// The invoicing parameters of the working company into the working context, then the external
// codes of the location (or the current company and location when not three-dimensional).
void CargarParametrosFacturacion();

// The screens an activation of the main window opens, in order: the point of sale (with its
// background window) for a cashier whose company invoices through it, otherwise the late-charge
// generation when it is due and the advanced receivable inquiry when notes fall due.
QStringList VentanasActivacion();

// Receipt document type of the initial receipt: TDO_RECIBOS_CR of the receivable parameters.
QString TdoRecibosIniciales();

// Captions that depend on the company type.
struct TextosTipoEmpresa {
    QString btninicial;  // empty: leave as designed
    bool conducesVisibles = true;
    QString btn6;
    QString btn7;
    // menu component name -> caption
    QList<QPair<QString, QString>> menu;
};
TextosTipoEmpresa TextosPorTipoEmpresa(const QString& tipo_empresa);
