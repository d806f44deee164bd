/*
 * Ties the stored flags of a document type to the entries that each module's selector offers, and
 * guards types that are in use. A row is read into a normalized class and matched to an entry; in
 * the other direction, an entry becomes the column values to write, and comparing the two tells
 * whether an edit changes the type. Around this core stand the defaults for new rows, the messages
 * and document tables by module, and the queries on codes, sequences and listings. The only shared
 * state is constant tables; queries run on the connection the caller passes.
 */
#include "core/tiposdocumentos_reglas.h"

#include "core/lookups/criterios.h"
#include "core/context/errores.h"
#include "platform/db/query.h"

namespace {

// An empty text is written as null, and LeerClaseTipo reads null back as an empty text, so a value
// survives the round trip unchanged.
QVariant textoONuloTipoDoc(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// The comparison is exact and minds the case, so `v` has to come trimmed and in upper case, as
// LeerClaseTipo delivers it.
bool esUno(const QString& v, std::initializer_list<const char*> lista)
{
    for (const char* s : lista)
        if (v == QLatin1String(s)) return true;
    return false;
}

// Flags every module screen gives a new type.
ValoresColumnas valoresBaseModulo()
{
    // ValoresNuevoTipo starts from this list and then adds, drops or overwrites pairs, so a column
    // added here reaches every module that does not take it out again.
    return {{"tdo_afecta_costo", "S"},       {"tdo_afecta_existencia", "S"},
            {"tdo_autorizar_imprimir", "N"}, {"tdo_autorizar", "S"},
            {"tdo_secuencia_auto", "S"},     {"tdo_ind_ncf", "N"},
            {"tdo_vista_previa", "S"},       {"tdo_estado", "A"},
            {"tdo_modificar_fecha", "S"},    {"tdo_ind_logo", "N"},
            {"tdo_ind_encabezados", "S"},    {"tdo_ediario_banco", "E"}};
}

}  // namespace

// The caller supplies the column lookup, so the same normalization serves a stored row and a list
// of values still to be written, as in EntradaCambiaTipo. Null becomes empty and the rest is
// trimmed and upper-cased: " ft " reads "FT".
ClaseTipoDocumento LeerClaseTipo(const std::function<QVariant(const QString&)>& valor)
{
    auto leer = [&](const char* c) {
        const QVariant v = valor(QString::fromLatin1(c));
        return v.isNull() ? QString() : v.toString().trimmed().toUpper();
    };
    // The values are positional, so their order must follow the fields of ClaseTipoDocumento; they
    // are all texts, and the compiler would not notice a swap.
    return {leer("tdo_tipo"), leer("tdo_debito_credito"), leer("tdo_entrada_salida"),
            leer("tdo_afecta_cxc"), leer("tdo_afecta_cxp")};
}

// Each entry is a two-letter code, " - " and a description. The list is built on the first call
// and lives until the program ends, so the reference can be kept.
const QStringList& EntradasTiposGenerales()
{
    static const QStringList entradas = {"RM - Requisicion",
                                         "CT - Cotizacion",
                                         "OC - Orden de Compra ",
                                         "CO - Compra",
                                         "AJ - Ajuste",
                                         "TR - Transferencia",
                                         "DC - Devolución Compra",
                                         "CV - Cotizacion Venta",
                                         "PE - Pedido",
                                         "PF - Pre-Factura",
                                         "FT - Factura",
                                         "DV - Devolución Venta",
                                         "RI - Recibo Ingreso",
                                         "ND - Nota Débito",
                                         "NC - Nota Crédito",
                                         "CD - Cheque Devuelto",
                                         "RE - Desembolso de Caja",
                                         "OI - Otro Ingreso",
                                         "SS - Solicitud Servicio"};
    return entradas;
}

// After its text, each entry carries the type, debit or credit, entry or exit, and the receivables
// flag. Several entries share a type ("FT" stands for both cash and credit invoices), so the type
// alone does not identify an entry. EntradaDeTipo searches by the exact text and returns a
// position in these lists: a text changed here must be changed there too, or the search gives -1.
const QList<EntradaTipoDocumento>& EntradasSelector(ModuloDocumentos m)
{
    static const QList<EntradaTipoDocumento> inventario = {
        {"Requisicion de Producto", "RM", "", "", ""},
        {"Cotizacion de Compra", "SC", "", "", ""},
        {"Compra", "CO", "D", "E", ""},
        {"Devolución Compra", "DC", "C", "S", ""},
        {"Entrada de Inventario", "AJ", "D", "E", ""},
        {"Salida de Inventario", "AJ", "C", "S", ""},
        {"Transferencia de Salida", "TR", "C", "S", ""},
        {"Entrada por Transferencia", "TR", "D", "E", ""},
        {"Orden de Compra", "OC", "D", "", ""},
    };
    static const QList<EntradaTipoDocumento> facturacion = {
        {"Cotizacion", "CV", "", "", "N"},           {"Pedido", "PE", "", "", "N"},
        {"Pre-Factura", "PF", "", "", "N"},          {"Factura Contado", "FT", "D", "S", "N"},
        {"Factura Crédito", "FT", "D", "S", "S"},    {"Devolución Contado", "DV", "C", "E", "N"},
        {"Devolución Crédito", "DV", "C", "E", "S"},
    };
    static const QList<EntradaTipoDocumento> cobrar = {
        {"Ingreso por Avance", "FT", "C", "", ""},
        {"Ingreso por Abono o Pago Factura", "RI", "C", "", ""},
        {"Otros Ingresos", "OI", "C", "", ""},
        {"Nota de Débito", "ND", "D", "", ""},
        {"Nota de Crédito", "NC", "C", "", ""},
        {"Cheque Devuelto", "CD", "D", "", ""},
        {"Cargos", "FT", "D", "", ""},
    };
    static const QList<EntradaTipoDocumento> pagar = {
        {"Nota de Débito", "ND", "D", "", ""},
        {"Nota de Crédito", "NC", "C", "", ""},
        {"Cargos", "CO", "D", "", ""},
    };
    // Payables leaves the switch by a break and shares the final return, so there is a list to
    // return for whatever value arrives.
    switch (m) {
        case ModuloDocumentos::InventarioCompras:
            return inventario;
        case ModuloDocumentos::FacturacionVentas:
            return facturacion;
        case ModuloDocumentos::CuentasCobrar:
            return cobrar;
        case ModuloDocumentos::CuentasPagar:
            break;
    }
    return pagar;
}

// Gives the position of a stored type in EntradasSelector(m), or -1 when no entry matches. Types
// with more than one entry are settled first by their flags; the others fall through to a search
// by type alone. The fields are compared exactly, so `t` should come from LeerClaseTipo.
int EntradaDeTipo(ModuloDocumentos m, const ClaseTipoDocumento& t)
{
    const QList<EntradaTipoDocumento>& e = EntradasSelector(m);
    // A text that is not in the module's list gives -1, the same answer as an unknown type.
    auto buscar = [&](const QString& texto) {
        for (int i = 0; i < e.size(); ++i)
            if (e[i].texto == texto) return i;
        return -1;
    };
    switch (m) {
        case ModuloDocumentos::InventarioCompras:
            // Adjustments are entries only when marked so; transfers are exits only when
            // marked so.
            if (t.tdo_tipo == "AJ")
                return buscar(t.tdo_entrada_salida == "E" ? "Entrada de Inventario"
                                                          : "Salida de Inventario");
            if (t.tdo_tipo == "TR")
                return buscar(t.tdo_entrada_salida == "S" ? "Transferencia de Salida"
                                                          : "Entrada por Transferencia");
            break;
        case ModuloDocumentos::FacturacionVentas:
            // Only an "S" makes the invoice a credit one; "N" and an empty flag both select the
            // cash entry. Returns follow the same rule.
            if (t.tdo_tipo == "FT")
                return buscar(t.tdo_afecta_cxc == "S" ? "Factura Crédito" : "Factura Contado");
            if (t.tdo_tipo == "DV")
                return buscar(t.tdo_afecta_cxc == "S" ? "Devolución Crédito"
                                                      : "Devolución Contado");
            break;
        case ModuloDocumentos::CuentasCobrar:
            if (t.tdo_tipo == "FT") {
                if (t.tdo_debito_credito == "C") return buscar("Ingreso por Avance");
                if (t.tdo_debito_credito == "D") return buscar("Cargos");
                // An "FT" marked neither "C" nor "D" ends here. Falling through to the search by
                // type would pick the first "FT" of the list, "Ingreso por Avance", and present
                // the type as something it is not marked to be.
                return -1;
            }
            break;
        case ModuloDocumentos::CuentasPagar:
            break;
    }
    // The types that get this far have a single entry in their module's list, so the first match
    // is the right one: in payables "NC" gives 1, in receivables "RI" gives 1.
    for (int i = 0; i < e.size(); ++i)
        if (e[i].tdo_tipo == t.tdo_tipo) return i;
    return -1;
}

// Credit and debit notes exist in both receivables and payables, and the flag of the opposite side
// tells them apart: receivables wants tdo_afecta_cxp at "N", payables wants tdo_afecta_cxc at "N".
// An empty flag is not "N" and leaves the type out. A note with both flags at "N" belongs to both
// modules, and one with both at "S" to neither.
bool TipoEnModulo(ModuloDocumentos m, const ClaseTipoDocumento& t)
{
    const QString& k = t.tdo_tipo;
    switch (m) {
        case ModuloDocumentos::InventarioCompras:
            return esUno(k, {"RM", "SC", "CO", "OC", "DC", "AJ", "TR"});
        case ModuloDocumentos::FacturacionVentas:
            return esUno(k, {"CV", "PE", "PF", "FT", "DV"});
        case ModuloDocumentos::CuentasCobrar:
            return (esUno(k, {"NC", "RI", "ND", "CD", "OI"}) ||
                    (k == "FT" && t.tdo_debito_credito == "C")) &&
                   t.tdo_afecta_cxp == "N";
        case ModuloDocumentos::CuentasPagar:
            return esUno(k, {"NC", "ND"}) && t.tdo_afecta_cxc == "N";
    }
    return false;
}

// Turns a selector entry into the columns to write. "Factura Crédito" gives type "FT", debit "D",
// exit "S", receivables "S" and payables "N"; "Pedido" gives type "PE", with null for debit or
// credit and for entry or exit.
ValoresColumnas ValoresAlGrabar(ModuloDocumentos m, const EntradaTipoDocumento& e)
{
    ValoresColumnas v = {{"tdo_tipo", textoONuloTipoDoc(e.tdo_tipo)},
                         {"tdo_debito_credito", textoONuloTipoDoc(e.tdo_debito_credito)}};
    switch (m) {
        case ModuloDocumentos::InventarioCompras:
            // Inventory decides the movement but puts neither account flag in the list; the
            // payables flag of these types is worked out by AfectaCxpInventario.
            v.append(ValoresColumnas::value_type("tdo_entrada_salida",
                                                 textoONuloTipoDoc(e.tdo_entrada_salida)));
            break;
        case ModuloDocumentos::FacturacionVentas:
            v.append(ValoresColumnas::value_type("tdo_entrada_salida",
                                                 textoONuloTipoDoc(e.tdo_entrada_salida)));
            v.append(ValoresColumnas::value_type("tdo_afecta_cxc", textoONuloTipoDoc(e.tdo_afecta_cxc)));
            v.append(ValoresColumnas::value_type("tdo_afecta_cxp", "N"));
            break;
        case ModuloDocumentos::CuentasCobrar:
            // Receivables and payables write fixed, opposite account flags, whatever the entry
            // says. These are the values TipoEnModulo tests, so a note saved in one module does
            // not turn up in the other.
            v.append(ValoresColumnas::value_type("tdo_afecta_cxc", "S"));
            v.append(ValoresColumnas::value_type("tdo_afecta_cxp", "N"));
            break;
        case ModuloDocumentos::CuentasPagar:
            v.append(ValoresColumnas::value_type("tdo_afecta_cxc", "N"));
            v.append(ValoresColumnas::value_type("tdo_afecta_cxp", "S"));
            break;
    }
    return v;
}

// Tells whether saving entry `e` would change what the stored type is.
bool EntradaCambiaTipo(ModuloDocumentos m, const EntradaTipoDocumento& e,
                       const ClaseTipoDocumento& actual)
{
    // The values to be written pass through the same reader as the stored row. Compared raw, a
    // null about to be written would differ from the empty text read from the row, and an
    // untouched type would count as changed.
    const ClaseTipoDocumento nuevo = LeerClaseTipo([&](const QString& columna) -> QVariant {
        for (const auto& par : ValoresAlGrabar(m, e))
            if (par.first == columna) return par.second;
        // A column the module does not write reads as empty, which is why the comparisons below
        // must skip such columns.
        return QVariant();
    });
    // Only what the selector itself decides counts; the fixed flags are written on every post.
    if (nuevo.tdo_tipo != actual.tdo_tipo) return true;
    if (nuevo.tdo_debito_credito != actual.tdo_debito_credito) return true;
    // Receivables and payables do not write tdo_entrada_salida. Without this condition a stored
    // "E" or "S" would be compared with an empty text and always count as a change.
    const bool escribeMovimiento =
        m == ModuloDocumentos::InventarioCompras || m == ModuloDocumentos::FacturacionVentas;
    if (escribeMovimiento && nuevo.tdo_entrada_salida != actual.tdo_entrada_salida) return true;
    // Only in sales does the entry choose this flag. It is all that separates "Factura Contado"
    // from "Factura Crédito", so without this test a move between them would go unnoticed.
    if (m == ModuloDocumentos::FacturacionVentas && nuevo.tdo_afecta_cxc != actual.tdo_afecta_cxc)
        return true;
    return false;
}

// Purchases and purchase returns alone give "S"; any other type, an empty one included, gives "N".
// The text is normalized here, so a raw column value can be passed.
QString AfectaCxpInventario(const QString& tdo_tipo)
{
    const QString k = tdo_tipo.trimmed().toUpper();
    return (k == "CO" || k == "DC") ? "S" : "N";
}

// These defaults are not a subset of valoresBaseModulo: tdo_modificar_fecha starts at "N" and
// tdo_autorizar_imprimir at "S", the reverse of what the module screens give. The two lists cannot
// be merged without changing new types.
ValoresColumnas ValoresNuevoTipoGeneral()
{
    return {{"tdo_presentar_desglose", "N"},
            {"tdo_vista_previa", "S"},
            {"tdo_estado", "A"},
            {"tdo_modificar_fecha", "N"},
            {"tdo_autorizar_imprimir", "S"},
            {"tdo_autorizar", "S"},
            {"tdo_ind_logo", "N"}};
}

ValoresColumnas ValoresNuevoTipo(ModuloDocumentos m)
{
    // The base list comes by value, so the changes below stay within this call.
    ValoresColumnas v = valoresBaseModulo();
    // Inventory types take the base flags alone; the columns added from here on are not set for
    // them.
    if (m == ModuloDocumentos::InventarioCompras) return v;
    v.append(ValoresColumnas::value_type("tdo_afecta_pagares", "N"));
    v.append(ValoresColumnas::value_type("tdo_presentar_desglose", "N"));
    v.append(ValoresColumnas::value_type("tdo_ind_cuadre_caja", "N"));
    if (m == ModuloDocumentos::CuentasCobrar) {
        v.append(ValoresColumnas::value_type("tdo_afecta_cxc", "S"));
        v.append(ValoresColumnas::value_type("tdo_afecta_cxp", "N"));
        v.append(ValoresColumnas::value_type("tdo_afecta_comision", "N"));
    } else if (m == ModuloDocumentos::CuentasPagar) {
        // The payables screen has no stock box: a flag the user cannot see is not set for him.
        v.removeIf([](const ValoresColumnas::value_type& x) {
            // The pair is removed rather than set to "N", so the list does not mention the column
            // at all.
            return x.first == QLatin1String("tdo_afecta_existencia");
        });
        v.append(ValoresColumnas::value_type("tdo_afecta_cxc", "N"));
        v.append(ValoresColumnas::value_type("tdo_afecta_cxp", "S"));
        v.append(ValoresColumnas::value_type("tdo_ind_reclasificacion", "N"));
    } else if (m == ModuloDocumentos::FacturacionVentas) {
        // A sales type books no accounting lines until the shop chooses to: its sales would
        // otherwise be refused by a company that has not set its accounts up.
        for (auto& [columna, valor] : v)
            if (columna == "tdo_ediario_banco") valor = "N";
    }
    // Sales overwrites its flag in place instead of appending another pair, which would leave the
    // column twice in the list with different values.
    return v;
}

// The inventory name is in mixed case and the others in lower case, so a comparison with these
// names has to mind the case.
QString FormaActivaModulo(ModuloDocumentos m)
{
    switch (m) {
        case ModuloDocumentos::InventarioCompras:
            return "FDefDocumentosInventarioCompras";
        case ModuloDocumentos::FacturacionVentas:
            return "fdefdocumentosfacturacionventas";
        case ModuloDocumentos::CuentasCobrar:
            return "fdefdocumentoscuentascobrar";
        case ModuloDocumentos::CuentasPagar:
            break;
    }
    return "fdefdocumentoscuentaspagar";
}

// ---- Codes and documents ----

bool ExisteTipoDocumento(db::Connection& c, const QString& cia_codigo, const QString& tdo_codigo)
{
    // The search is within one company: the same code under another company does not count. Both
    // codes are compared as passed, without trimming.
    db::Query q(c);
    q.sql("select tdo_codigo")
        .sql("  from tipos_documentos")
        .sql(" where cia_codigo = :cia_codigo")
        .sql("   and tdo_codigo = :tdo_codigo")
        .bind("cia_codigo", cia_codigo)
        .bind("tdo_codigo", tdo_codigo)
        .open();
    return !q.isEmpty();
}

// This list has two uses: it is the full set searched before a type is deleted, and the set of
// names TipoTieneDocumentos accepts. A new table of documents must be added here; otherwise its
// documents would not hold back a deletion, and asking for that table by name would throw.
const QList<TablaDocumentos>& TablasDocumentosTodas()
{
    static const QList<TablaDocumentos> todas = {
        {"transacciones_inv", "tdo_codigo"}, {"requisicion_mercancia", "tdo_codigo"},
        {"cotizacion_compra", "tdo_codigo"}, {"orden_compra", "tdo_codigo"},
        {"liquidacion", "tdo_codigo"},       {"cotizaciones", "tdo_codigo"},
        {"pedidos", "tdo_codigo"},           {"prefacturas", "tdo_codigo"},
        {"facturas", "tdo_codigo"},          {"devoluciones_ventas", "tdo_codigo"},
        {"conduces", "tdo_codigo"},          {"transacciones_cxc", "tdo_codigo"},
        {"transacciones_cxp", "tdo_codigo"}, {"cuadre_caja_detalle", "tdo_codigo"},
        {"desembolsos_caja", "tdo_codigo"},
    };
    return todas;
}

// Names the tables where a type of this module keeps its documents. Only sales looks at the type,
// since each of its types has its own table. Every pair returned must also be in
// TablasDocumentosTodas, or TipoTieneDocumentos rejects it.
QList<TablaDocumentos> TablasDocumentosModulo(ModuloDocumentos m, const QString& tdo_tipo)
{
    switch (m) {
        case ModuloDocumentos::InventarioCompras:
            return {{"transacciones_inv", "tdo_codigo"}};
        case ModuloDocumentos::FacturacionVentas: {
            const QString k = tdo_tipo.trimmed().toUpper();
            if (k == "FT") return {{"facturas", "tdo_codigo"}};
            if (k == "DV") return {{"devoluciones_ventas", "tdo_codigo"}};
            if (k == "PF") return {{"prefacturas", "tdo_codigo"}};
            if (k == "CV") return {{"cotizaciones", "tdo_codigo"}};
            // Customer orders live in their own table.
            if (k == "PE") return {{"pedidos", "tdo_codigo"}};
            // With an unknown sales type there is nothing to search, and TipoTieneDocumentos
            // answers false for an empty list.
            return {};
        }
        case ModuloDocumentos::CuentasCobrar:
            return {{"transacciones_cxc", "tdo_codigo"}};
        case ModuloDocumentos::CuentasPagar:
            break;
    }
    return {{"transacciones_cxp", "tdo_codigo"}};
}

// Goes through the tables in order and stops at the first that holds a document of the type; false
// means that none of the tables given has one. Each pair is checked when its turn comes, so an
// unknown table placed after a match is not reported.
bool TipoTieneDocumentos(db::Connection& c, const QString& cia_codigo, const QString& tdo_codigo,
                         const QList<TablaDocumentos>& tablas)
{
    for (const TablaDocumentos& t : tablas) {
        // Table and column are spliced into the statement: only the fixed pairs pass.
        bool conocida = false;
        // Table and column must match as a pair; a known table with another column is refused as
        // well. Names cannot be bound as parameters the way values are, so this comparison has to
        // come before the statement is built.
        for (const TablaDocumentos& k : TablasDocumentosTodas())
            if (k.tabla == t.tabla && k.columna == t.columna) conocida = true;
        if (!conocida) throw db::Error("Tabla de documentos no válida: " + t.tabla);

        // A table the column upgrade made before its subsystem declares it may lack the type
        // column yet; such a table holds no documents of a type either.
        db::Query existe(c, c.dialect().columnExistsSql());
        // This must run before the search itself, which would fail on a column that does not
        // exist.
        existe.bind("table", t.tabla).bind("column", t.columna).open();
        if (existe.isEmpty()) continue;

        db::Query q(c);
        // One row is enough for the answer, so the search stops there instead of counting all the
        // documents.
        q.sql("select 1 as hay")
            .sql("  from " + t.tabla)
            .sql(" where cia_codigo = :cia_codigo")
            .sql("   and " + t.columna + " = :tdo_codigo")
            .sql(" limit 1")
            .bind("cia_codigo", cia_codigo)
            .bind("tdo_codigo", tdo_codigo)
            .open();
        if (!q.isEmpty()) return true;
    }
    return false;
}

MensajesMovimientos MensajesMovimientosModulo(ModuloDocumentos m)
{
    // Sales, receivables and payables share this text, so a change to it shows in all three.
    const QString borrarFacturacion =
        "No se puede borrar un documento con movimientos en Facturación.";
    switch (m) {
        case ModuloDocumentos::InventarioCompras:
            return {"No se puede modificar un documento con movimientos en inventario.", false,
                    "No se puede borrar un documento con movimientos en inventario."};
        case ModuloDocumentos::FacturacionVentas:
            return {"No se debe modificar un documento con movimientos en facturación.", false,
                    borrarFacturacion};
        case ModuloDocumentos::CuentasCobrar:
            return {
                "No es recomendable modificar un documento con movimientos en Cuentas por "
                "Cobrar.",
                false, borrarFacturacion};
        case ModuloDocumentos::CuentasPagar:
            break;
    }
    // Payables is the only module whose middle flag is true.
    return {"No se puede modificar un documento con movimientos en facturación.", true,
            borrarFacturacion};
}

QString MensajeBorrarTipoConMovimientos()
{
    return "No se puede borrar un tipo de documento con movimientos.";
}

QString MensajeCodigoTipoExiste()
{
    return "Este codigo ya existe en el sistema.";
}

// Call it before deleting: it returns normally when no document uses the type and throws Rechazo
// with the caller's message otherwise. It searches every table of the list and not just those of
// one module, because a type such as "FT" can have documents in sales and in receivables.
void VerificarBorradoTipoDocumento(db::Connection& c, const QString& cia_codigo,
                                   const QString& tdo_codigo, const QString& mensaje)
{
    // Deleting a type in use would leave its documents pointing at nothing.
    if (TipoTieneDocumentos(c, cia_codigo, tdo_codigo, TablasDocumentosTodas()))
        throw Rechazo(mensaje);
}

// ---- Names shown beside codes ----

QString DescripcionClaseCostoGasto(db::Connection& c, const QString& cia_codigo,
                                   const QString& ccg_codigo, bool* encontrada)
{
    db::Query q(c);
    q.sql("select ccg_descripcion")
        .sql("  from clasificacion_costos_gastos")
        .sql(" where cia_codigo = :cia_codigo")
        .sql("   and ccg_codigo = :ccg_codigo")
        .bind("cia_codigo", cia_codigo)
        .bind("ccg_codigo", ccg_codigo)
        .open();
    // A missing class and one with a blank description both return an empty text; this output
    // tells them apart. It is optional, and a null pointer skips it.
    if (encontrada) *encontrada = !q.isEmpty();
    return q.isEmpty() ? QString() : q.str("ccg_descripcion");
}

// The codes come sorted by the database; a company without locations gives an empty list.
QStringList CodigosLocalidades(db::Connection& c, const QString& cia_codigo)
{
    db::Query q(c);
    q.sql("select loc_codigo from localidades where cia_codigo = :cia_codigo order by loc_codigo")
        .bind("cia_codigo", cia_codigo)
        .open();
    QStringList codigos;
    for (const db::Row& r : q.rows()) codigos << r.str("loc_codigo");
    return codigos;
}

// Gives the type a sequence starting at 0 in each location of the company that has none yet. With
// three locations, one of them already numbered, two rows are inserted.
int CrearSecuenciasTipoDocumento(db::Connection& c, const QString& cia_codigo,
                                 const QString& tdo_codigo)
{
    db::Query q(c);
    // The not exists condition leaves existing counters alone, so the call can be repeated, for
    // instance after adding a location, without resetting numbers already in use.
    q.sql("insert into secuencia_documentos_loc (cia_codigo, tdo_codigo, loc_codigo, tdo_secuencia)")
        .sql("select loc.cia_codigo, :tdo, loc.loc_codigo, 0 from localidades loc")
        .sql(" where loc.cia_codigo = :cia")
        .sql("   and not exists (select 1 from secuencia_documentos_loc s")
        .sql("                    where s.cia_codigo = loc.cia_codigo and s.tdo_codigo = :tdo")
        .sql("                      and s.loc_codigo = loc.loc_codigo)")
        .bind("cia", cia_codigo.trimmed())
        .bind("tdo", tdo_codigo.trimmed());
    return q.exec();
}

// ---- Parameter rows ----

ValoresColumnas ValoresNuevosParametrosCxc()
{
    // The boxes of a new row show unticked, so that is what the row stores until ticked.
    return {{"par_cargos_auto", "N"},        {"par_descuentos_auto", "N"},
            {"requiere_aprobar_scr", "N"},   {"cargo_acumulativo", "N"},
            {"presentar_cargo_recibo", "N"}, {"cargo_base_ultimo_pago", "S"}};
}

ValoresColumnas ValoresAlGrabarParametrosCxc()
{
    return {{"cargo_base_ultimo_pago", "N"}};
}

// ---- Listing ----

report::Data ListadoTiposDocumentos(db::Connection& c, const QString& cia_codigo,
                                    const QString& tdo_codigo, OrdenListadoTipos orden)
{
    CriteriosReporte q(c, "cia_codigo", cia_codigo);
    q.select("select tdo_codigo, tdo_descripcion, tdo_tipo").from("tipos_documentos").igual("tdo_codigo", tdo_codigo);
    // Descriptions break the ties between rows of the same type, which would otherwise come in no
    // fixed order.
    switch (orden) {
        case OrdenListadoTipos::Codigo:
            q.orden("cia_codigo, tdo_codigo");
            break;
        case OrdenListadoTipos::Descripcion:
            q.orden("cia_codigo, tdo_descripcion");
            break;
        case OrdenListadoTipos::Tipo:
            q.orden("cia_codigo, tdo_tipo, tdo_descripcion");
            break;
    }
    return report::Data::fromSelect(q.consulta());
}
