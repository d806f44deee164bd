/*
 * Decides which variant of a screen a menu entry opens. The Clase... functions are pure rules over
 * values, the Variantes... lists give every class those rules can return, and the Elegir...
 * functions gather the values from the globals, the parameter tables or the settings file and hand
 * them to the rules. A new variant must be added both to its rule and to its list, since
 * ClasesPosibles in menu.cpp relies on the list.
 */
#include "core/menu/variantes.h"

#include "core/context/globals.h"
#include "core/context/puertopvta.h"
#include "platform/db/query.h"
#include "platform/system/system.h"

namespace {

// One column of a company's row; blank when the company has no row.
QString leerColumna(db::Connection& c, const QString& sql, const QString& columna,
                    const QString& cia_codigo) {
    db::Query q(c, sql);
    // The statement passed in must use the parameter :cia_codigo and select the column named in
    // columna.
    q.bind("cia_codigo", cia_codigo).open();
    return q.isEmpty() ? QString() : q.str(columna).trimmed();
}

// Blank, and so also a missing row, means no.
bool esSi(const QString& valor) {
    return valor.trimmed().toUpper() == "S";
}

}  // namespace

// The order of the tests is the precedence: the company type wins over interest disclosure, and
// that over the single promissory note. With both flags true, an ordinary company gets
// "TFProFacturasTI", not "TFProFacturas_mv".
QString ClaseFactura(const QString& tipoEmpresa, bool transparentarInteres, bool pagareUnico) {
    if (tipoEmpresa.trimmed() == "TORVENLA") return "TFProFacturasMTR";
    if (transparentarInteres) return "TFProFacturasTI";
    return pagareUnico ? "TFProFacturas_mv" : "TFProFacturas";
}

// Same precedence as ClaseFactura but without a company type, so a TORVENLA company gets one of
// the common forms here.
QString ClasePreFactura(bool transparentarInteres, bool pagareUnico) {
    if (transparentarInteres) return "TfproPrefacturasti";
    return pagareUnico ? "TfproPrefacturas_mv" : "TfproPrefacturas";
}

QString ClaseComisionVendedores(bool pagareUnico) {
    return pagareUnico ? "TFRepComisionVendedores_mv" : "TFRepComisionVendedores";
}

QString ClaseChequesNomina(bool chequePorEmpleado) {
    return chequePorEmpleado ? "TFproGenerarChequeEmpleados" : "TFproGenerarCheque";
}

// Only "2" selects the second form; a blank format, as from a company without a row, falls to the
// base one.
QString ClaseLiquidacion(const QString& formatoLiquidacion) {
    return formatoLiquidacion.trimmed() == "2" ? "TFLiqLiquidacion2" : "TFLiqLiquidacion";
}

QString ClaseJornadaFiscal(const QString& impresoraFiscal) {
    // The model compares exactly, as every reader of the settings file does.
    return impresoraFiscal == "DASCOM" ? "Tfdascom" : "Tfjornadafiscal";
}

// Must hold every class ClaseFactura can return. One left out would not be found by Ruta, and the
// menu would not count it when deciding whether the item is usable.
QStringList VariantesFactura() {
    return {"TFProFacturasMTR", "TFProFacturasTI", "TFProFacturas_mv", "TFProFacturas"};
}

QStringList VariantesPreFactura() {
    return {"TfproPrefacturasti", "TfproPrefacturas_mv", "TfproPrefacturas"};
}

QStringList VariantesComisionVendedores() {
    return {"TFRepComisionVendedores_mv", "TFRepComisionVendedores"};
}

QStringList VariantesChequesNomina() {
    return {"TFproGenerarChequeEmpleados", "TFproGenerarCheque"};
}

QStringList VariantesLiquidacion() {
    return {"TFLiqLiquidacion2", "TFLiqLiquidacion"};
}

QStringList VariantesJornadaFiscal() {
    return {"Tfdascom", "Tfjornadafiscal"};
}

bool FormatoPagareUnico(db::Connection& c, const QString& cia_codigo) {
    return esSi(leerColumna(c,
                            "select par_formato_pagare_unico from parametros_fac"
                            " where cia_codigo = :cia_codigo",
                            "par_formato_pagare_unico", cia_codigo));
}

// Not used by the selectors below: it gives the document type for the DevolucionInicial preset of
// a menu item. Blank when the company has no value.
QString TipoDocumentoDevolucionInicial(db::Connection& c, const QString& cia_codigo) {
    return leerColumna(c,
                       "select tdo_devolucion_inicial from parametros_fac"
                       " where cia_codigo = :cia_codigo",
                       "tdo_devolucion_inicial", cia_codigo);
}

bool ChequePorEmpleado(db::Connection& c, const QString& cia_codigo) {
    return esSi(leerColumna(c,
                            "select par_cheque_empleados from parametros_nom"
                            " where cia_codigo = :cia_codigo",
                            "par_cheque_empleados", cia_codigo));
}

QString FormatoLiquidacion(db::Connection& c, const QString& cia_codigo) {
    return leerColumna(c,
                       "select cia_formato_liquidacion from companias"
                       " where cia_codigo = :cia_codigo",
                       "cia_formato_liquidacion", cia_codigo);
}

QString ElegirClaseFactura(db::Connection& c) {
    // The parameter row is read only when the first two rules leave the choice open.
    if (gs_cia_tipo_empresa.trimmed() == "TORVENLA" || gb_transparentar_interes)
        return ClaseFactura(gs_cia_tipo_empresa, gb_transparentar_interes, false);
    // Here interest disclosure is known to be false, so only the promissory note flag is left to
    // decide between "TFProFacturas_mv" and "TFProFacturas".
    return ClaseFactura(gs_cia_tipo_empresa, false, FormatoPagareUnico(c, gs_cia_codigo));
}

QString ElegirClasePreFactura(db::Connection& c) {
    // Read on each call, even when interest disclosure then makes the flag irrelevant.
    const bool pagareUnico = FormatoPagareUnico(c, gs_cia_codigo);
    return ClasePreFactura(gb_transparentar_interes, pagareUnico);
}

QString ElegirClaseComisionVendedores(db::Connection& c) {
    return ClaseComisionVendedores(FormatoPagareUnico(c, gs_cia_codigo));
}

QString ElegirClaseChequesNomina(db::Connection& c) {
    return ClaseChequesNomina(ChequePorEmpleado(c, gs_cia_codigo));
}

QString ElegirClaseLiquidacion(db::Connection& c) {
    return ClaseLiquidacion(FormatoLiquidacion(c, gs_cia_codigo));
}

QString ElegirClaseJornadaFiscal() {
    // Must come before the choice, because it fills gs_impresora_fiscal from the settings file.
    // Reading on each call means a changed printer model takes effect the next time the entry is
    // used.
    LeerArchivoPuertoPvta(LectorPuertoPvta::JornadaFiscal);
    return ClaseJornadaFiscal(gs_impresora_fiscal);
}
