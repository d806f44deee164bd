#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// Menu entries that choose between variants of a screen by company and module parameters.
// The pure rules take the values; the Elegir... functions read them from the working context,
// the database and the settings files, exactly when the rule needs them.

// Invoice: transport company, interest disclosure, single promissory note, or the base form.
QString ClaseFactura(const QString& tipoEmpresa, bool transparentarInteres, bool pagareUnico);
QString ClasePreFactura(bool transparentarInteres, bool pagareUnico);
QString ClaseComisionVendedores(bool pagareUnico);
QString ClaseChequesNomina(bool chequePorEmpleado);
QString ClaseLiquidacion(const QString& formatoLiquidacion);
QString ClaseJornadaFiscal(const QString& impresoraFiscal);

// Every class each selector may choose, so the menu can tell whether any of them is built.
QStringList VariantesFactura();
QStringList VariantesPreFactura();
QStringList VariantesComisionVendedores();
QStringList VariantesChequesNomina();
QStringList VariantesLiquidacion();
QStringList VariantesJornadaFiscal();

// Parameter reads of the current company; a company without the row reads blank.
bool FormatoPagareUnico(db::Connection& c, const QString& cia_codigo);  // parametros_fac
QString TipoDocumentoDevolucionInicial(db::Connection& c, const QString& cia_codigo);
bool ChequePorEmpleado(db::Connection& c, const QString& cia_codigo);      // parametros_nom
QString FormatoLiquidacion(db::Connection& c, const QString& cia_codigo);  // companias

// The selectors as the menu runs them, on the working context (gs_cia_codigo, ...).
QString ElegirClaseFactura(db::Connection& c);
QString ElegirClasePreFactura(db::Connection& c);
QString ElegirClaseComisionVendedores(db::Connection& c);
QString ElegirClaseChequesNomina(db::Connection& c);
QString ElegirClaseLiquidacion(db::Connection& c);
// Also sets gs_impresora_fiscal and gs_puerto_fiscal from the workstation's receipt-printer
// settings file (core/context/puertopvta.h).
QString ElegirClaseJornadaFiscal();
