#pragma once

// Letters and other documents printed from registered RTF templates (documento_externo) with
// "@" variables (documento_externo_detalle) filled from an invoice, its receivable instalments
// and its lines. Nothing here shows a window.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kFacturaNoEncontrada = QStringLiteral("Factura no encontrada.");
inline const QString kCartaConBalance = QStringLiteral(
    "Este documento no puede ser impreso porque el cliente tiene balance pendiente.");
inline const QString kPlantillaFueraDeCarpeta =
    QStringLiteral("La ubicación del documento está fuera de la carpeta de plantillas.");

// The template file a stored location names, inside the templates folder: a full path (as
// other workstations stored it) by its file name, a relative one below the folder. A location
// that would leave the folder throws kPlantillaFueraDeCarpeta.
QString ResolverPlantillaCarta(const QString& ubicacion, const QString& carpetaPlantillas);

// What an invoice still owes at the letter's date. A balance up to 0.50 counts as paid; an
// instalment is overdue when the date is past its due date and its balance is above 0.50.
struct VencidoCarta {
    double balance = 0;
    double vencido = 0;
    int cuotasVencidas = 0;
};
VencidoCarta CalcularVencidoCarta(const QList<db::Row>& cuotas, const QDate& fecha);
// Whether a template may print for an invoice with that balance ("N": only when paid).
bool PuedeImprimirCarta(double balance, const QString& imprimirBalancePendiente);

// One invoice line as the "@articulos" text lists it.
struct ArticuloCarta {
    double cantidad = 0;
    QString descripcion;
    double precio = 0;  // with tax
};
// "* 2 - NEVERA - 1,500.00" CR LF, further lines beginning "   * ", and "." at the end.
QString TextoArticulosCarta(const QList<ArticuloCarta>& lineas);

// The placeholders and values of one letter. variables: (VARIABLE, CAMPO) in order; the
// reserved CAMPO words give their fixed placeholders, any other names a column of the first
// instalment row, blank gives nothing.
struct DatosCarta {
    QString montoFacturado;  // the amount field as shown
    QDate fecha;
    VencidoCarta vencido;
    QString articulos;
    QString comentario;
    db::Row primeraCuota;
};
QList<QPair<QString, QString>> ValoresCarta(const QList<QPair<QString, QString>>& variables,
                                           const DatosCarta& d);

// The instalments of the receivable document (working company and location); empty when none.
QList<db::Row> LeerCuotasFactura(db::Connection& c, const QString& tdo_codigo, qint64 numero);
// Templates by name: (id, nombre, ubicacion, imprimir_balance_pendiente).
QList<db::Row> LeerDocumentosExternos(db::Connection& c);
// Variables ordered by VARIABLE: (variable, campo).
QList<QPair<QString, QString>> LeerVariablesCartas(db::Connection& c);

// ---- The printing window's steps ----

inline const QString kCartaProcesoCancelado =
    QStringLiteral("Proceso cancelado debido al siguiente mensaje: ");
// The folder of the letters' templates, under the base folder.
inline const QString kCarpetaPlantillasCartas = QStringLiteral("template");

// The invoice a letter is printed for: the receivable document of the working company and
// location (none throws kFacturaNoEncontrada), its customer, net and lines as "@articulos".
struct FacturaCarta {
    QString cliente;
    QString nombreCliente;
    double neto = 0;
    QString articulos;
};
FacturaCarta LeerFacturaCarta(db::Connection& c, const QString& tdo_codigo, qint64 numero);

// What the user asked to print.
struct PedidoCarta {
    QString tdo_codigo;
    qint64 numero = 0;
    QDate fecha;
    QString montoFacturado;  // the amount field as shown
    QString comentario;      // the memo as typed
    QString articulos;
    QString ubicacion;  // the template's stored location
    QString imprimirBalancePendiente;
};
// The letter's RTF: the template read (a failure throws kCartaProcesoCancelado + the reason),
// the balance check (kCartaConBalance), then every variable filled. The memo's lines end in
// CR LF; a blank memo gives no text.
QByteArray LlenarCarta(db::Connection& c, const PedidoCarta& p, const QString& carpetaBase);

// ---- Definition of templates and variables ----

namespace db {
class TableDataset;
}
inline const QString kFaltaNombreDocumento = QStringLiteral("Debe especificar un nombre.");
inline const QString kFaltaVariable = QStringLiteral("Debe especificar una variable.");
// documento_externo: a new template gets the next number and prints whatever the balance
// ("S") unless marked "N"; a name is required.
void AplicarReglasDocumentosExternos(db::TableDataset& t);
// documento_externo_detalle: a variable is required.
void AplicarReglasVariablesCartas(db::TableDataset& t);
