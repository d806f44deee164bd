/*
 * Puts the rules of each master table on a dataset: field sizes and captions, defaults for new
 * rows, and hooks that refuse a change by throwing Rechazo. AplicarReglasMaestro picks the
 * built-in rules by table name, runs the one a subsystem registered, and last adds the common
 * protection of codes in use or typed twice. Hooks are chained and run in the order added, which
 * some rules depend on. What must last from the start of an edit to its post sits in shared
 * pointers the hooks capture. Registration must come before the rules are applied, because the
 * references are copied into the hooks then.
 */
#include "core/maestros.h"

#include <QHash>
#include <algorithm>
#include <memory>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/query.h"

namespace {

using Hook = db::TableDataset::Hook;
using db::FieldKind;

// Runs the hook the screen (or an earlier rule) set, then the new one.
void agregar(Hook& hook, Hook extra)
{
    db::chain(hook, std::move(extra));
}

// What the subsystems registered, by master table (lower case).
QHash<QString, QList<ReferenciaCodigo>>& referenciasRegistradas()
{
    // Built on the first call, so a subsystem may register from a static initialiser of its own,
    // whatever order the files are initialised in.
    static QHash<QString, QList<ReferenciaCodigo>> r;
    return r;
}

// Holds one rule per master table, keyed by its lower-case name; a local static for the same
// reason as the references above.
QHash<QString, ReglasMaestro>& reglasRegistradas()
{
    static QHash<QString, ReglasMaestro> r;
    return r;
}

bool columnaExiste(db::Connection& c, const QString& tabla, const QString& columna)
{
    // The dialect supplies the statement, which takes the parameters table and column; any row
    // back means the column is there.
    db::Query q(c, c.dialect().columnExistsSql());
    q.bind("table", tabla.toLower()).bind("column", columna.toLower()).open();
    return !q.isEmpty();
}

// A text of spaces counts as empty, but a 0 does not, since its text is "0".
bool vacio(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// A key value as compared: dates by their day, numbers by their value, everything else by its
// trimmed text (the engines hand the same value back in different types).
QString textoClave(const db::TableDataset& t, const QString& columna, const QVariant& v)
{
    // Null gives the same text as a blank, so a text column of the key that goes from null to ''
    // is not taken for a rename.
    if (v.isNull()) return {};
    if (const db::Field* f = t.fieldDef(columna)) {
        if (f->kind == FieldKind::Date || f->kind == FieldKind::DateTime) {
            // The time of day is dropped, so two values of the same day compare equal. A value
            // that yields no valid date falls through to its trimmed text.
            const QDate d = db::variantToDate(v);
            if (d.isValid()) return d.toString(Qt::ISODate);
        } else if (f->kind != FieldKind::Text) {
            // Fixed decimals make 5, 5.0 and the text "5" all read "5.000000"; a difference that
            // does not show in six decimals goes unseen.
            return QString::number(v.toDouble(), 'f', 6);
        }
    }
    return v.toString().trimmed();
}

// The values come in the order of t.key(), and the functions below match them to key columns by
// that position.
QVariantList valoresClave(const db::TableDataset& t)
{
    QVariantList v;
    for (const QString& k : t.key()) v << t.value(k);
    return v;
}

bool mismaClave(const db::TableDataset& t, const QVariantList& a, const QVariantList& b)
{
    // value(i) past the end of a list gives an invalid QVariant, which compares as null, so a list
    // shorter than the key raises no error here.
    for (int i = 0; i < t.key().size(); ++i)
        if (textoClave(t, t.key()[i], a.value(i)) != textoClave(t, t.key()[i], b.value(i)))
            return false;
    return true;
}

// Binds key values as the columns store them (dates as dates).
QVariantList valoresParaConsulta(const db::TableDataset& t, const QVariantList& valores)
{
    QVariantList out;
    for (int i = 0; i < valores.size(); ++i) {
        // Value i belongs to key column i. A column without a field definition keeps its value as
        // it came.
        const db::Field* f = t.fieldDef(t.key().value(i));
        if (f && (f->kind == FieldKind::Date || f->kind == FieldKind::DateTime))
            out << db::variantToDate(valores[i]);
        else
            out << valores[i];
    }
    return out;
}

// The key values a reference binds, as the columns store them: the key column of the same name
// when the key has one (a key may list its columns in another order than the rows that use it),
// otherwise by position.
QVariantList valoresDeReferencia(const db::TableDataset& t, const ReferenciaCodigo& r,
                                 const QVariantList& clave)
{
    QVariantList v;
    for (int i = 0; i < r.columnas.size(); ++i) {
        // A column such as mon_codigo_base, when the key has no column of that name, takes the key
        // value at its own place in the reference, here the first. A reference whose names are all
        // in the key may list them in any order.
        const int k = t.key().indexOf(r.columnas[i]);
        const int pos = k >= 0 ? k : i;
        const db::Field* f = t.fieldDef(t.key().value(pos));
        const QVariant valor = clave.value(pos);
        v << (f && (f->kind == FieldKind::Date || f->kind == FieldKind::DateTime)
                  ? QVariant(db::variantToDate(valor))
                  : valor);
    }
    return v;
}

// Whether the rows of the reference still find the row under its new key.
bool referenciaCambia(const db::TableDataset& t, const ReferenciaCodigo& r,
                      const QVariantList& clave, const QVariantList& original)
{
    // Columns are paired with the key just as in valoresDeReferencia; the two must stay alike, or
    // a change would be judged on other values than the ones searched for. The key of
    // clases_documentos holds ncf_codigo, but its reference uses only cia_codigo and cld_codigo,
    // so changing ncf_codigo alone gives false.
    for (int i = 0; i < r.columnas.size(); ++i) {
        const int k = t.key().indexOf(r.columnas[i]);
        const int pos = k >= 0 ? k : i;
        const QString col = t.key().value(pos);
        if (textoClave(t, col, clave.value(pos)) != textoClave(t, col, original.value(pos)))
            return true;
    }
    return false;
}

// The common checks: a code typed twice, a code in use deleted or renamed.
void protegerCodigo(db::TableDataset& t, const QList<ReferenciaCodigo>& referencias,
                    const QString& mensajeExiste)
{
    // The key of the row as it was when its edit began: a changed key is a rename.
    auto original = std::make_shared<QVariantList>();
    // Each hook keeps its own copy of what it captures, so the original key lives behind a shared
    // pointer that both hooks hold: this one fills it and the one below reads it.
    agregar(t.beforeEdit, [original](db::TableDataset& d) { *original = valoresClave(d); });
    agregar(t.beforePost, [original, referencias, mensajeExiste](db::TableDataset& d) {
        const QVariantList clave = valoresClave(d);
        for (const QVariant& v : clave)
            if (vacio(v)) return;  // the post itself asks for the missing key
        const bool nueva = d.state() == db::TableDataset::State::Insert;
        // An edit that keeps its key stops here; ExisteRegistro would otherwise find the row
        // itself and refuse it as a duplicate.
        if (!nueva && mismaClave(d, clave, *original)) return;
        if (!nueva) {
            // Only a change of the columns a reference uses leaves its rows behind.
            for (const ReferenciaCodigo& r : referencias)
                if (referenciaCambia(d, r, clave, *original) &&
                    CodigoEnUso(d.connection(), {r}, valoresDeReferencia(d, r, *original)))
                    throw Rechazo(kCodigoEnUsoCambio);
        }
        // Reached by new rows and by renames. Another session can still write the same key after
        // this lookup; the table's own key then refuses the row, which is why AplicarReglasMaestro
        // also sets the duplicate key message.
        if (ExisteRegistro(d.connection(), d.table(), d.key(), valoresParaConsulta(d, clave)))
            throw Rechazo(mensajeExiste);
    });
    // Without references there is nothing to look up before a delete, while the duplicate check
    // added above still holds.
    if (referencias.isEmpty()) return;
    agregar(t.beforeDelete, [referencias](db::TableDataset& d) {
        const QVariantList clave = valoresClave(d);
        // References are tested one at a time, since each may need the key values in a different
        // order. Throwing before the delete leaves the row where it is.
        for (const ReferenciaCodigo& r : referencias)
            if (CodigoEnUso(d.connection(), {r}, valoresDeReferencia(d, r, clave)))
                throw Rechazo(kCodigoEnUso);
    });
}

// Rows of a detail that belong to the deleted master row go with it, in the same transaction.
void borrarDetalle(db::TableDataset& t, const QString& detalle, const QStringList& columnas)
{
    // Column i of columnas is matched with key column i by position alone, so both must be in the
    // same order. At least one column is needed: with none the statement would have no "where" and
    // would empty the detail table.
    agregar(t.afterDelete, [detalle, columnas](db::TableDataset& d) {
        db::Query q(d.connection());
        q.sql("delete from " + detalle);
        for (int i = 0; i < columnas.size(); ++i) {
            // For vendedor_escala_venta this adds " where cia_codigo = :k0" and then "   and
            // ven_codigo = :k1". The table and column names are pasted into the text, so they must
            // be the program's own.
            q.sql(QString(i == 0 ? " where " : "   and ") + columnas[i] + " = :k" +
                  QString::number(i));
            q.bind("k" + QString::number(i), d.value(d.key().value(i)));
        }
        q.exec();
    });
}

void requerido(db::TableDataset& t, const QString& columna, int tamano, const QString& titulo)
{
    t.field(columna, FieldKind::Text, tamano).asRequired().withCaption(titulo);
}

// Unlike requerido, this does not mark the column as required. A blank key is asked for by the
// post itself, and mon_codigo in formas_pago has its own check in a beforePost hook.
void codigo(db::TableDataset& t, const QString& columna, int tamano, const QString& titulo)
{
    t.field(columna, FieldKind::Text, tamano).asUpper().withCaption(titulo);
}

// A counter that has issued numbers: the fiscal-number routine marks it "I" when it draws one.
// A sequence typed by hand (the starting number the authority granted) issues nothing.
bool secuenciaIniciada(const QVariant& estado)
{
    // Spaces and letter case do not matter, so "i " counts as started. A null state reads as empty
    // text and counts as not started.
    return estado.toString().trimmed().toUpper() == "I";
}

// Fiscal numbers are legal documents: once a counter has issued numbers its fiscal receipt type
// (the prefix of every number it gave) stays, and so does the counter itself.
void protegerSecuenciaNcf(db::TableDataset& t, const QString& columnaEstado)
{
    // The counter as it stood when its edit began. Judging by the values at post time would let
    // one edit change the state and the receipt type together.
    struct Inicio {
        bool iniciada = false;
        QString ncf;
    };
    auto inicio = std::make_shared<Inicio>();
    agregar(t.beforeEdit, [inicio, columnaEstado](db::TableDataset& d) {
        inicio->iniciada = secuenciaIniciada(d.value(columnaEstado));
        inicio->ncf = d.str("ncf_codigo").trimmed();
    });
    agregar(t.beforePost, [inicio](db::TableDataset& d) {
        // A new row is let through without looking further, because inicio may still hold the
        // values of a row edited earlier.
        if (d.state() != db::TableDataset::State::Edit || !inicio->iniciada) return;
        if (d.str("ncf_codigo").trimmed() != inicio->ncf) throw Rechazo(kSecuenciaNcfIniciada);
    });
    agregar(t.beforeDelete, [columnaEstado](db::TableDataset& d) {
        // Reads the state from the row being deleted and not from inicio, which describes the last
        // row edited and may belong to another one.
        if (secuenciaIniciada(d.value(columnaEstado))) throw Rechazo(kSecuenciaNcfIniciadaBorrar);
    });
}

void reglasComprobantesFiscales(db::TableDataset& t)
{
    codigo(t, "ncf_codigo", 11, "Código");
    requerido(t, "ncf_descripcion", 60, "Descripción");
    t.field("ncf_ind_credito_fiscal", FieldKind::Text, 1).asUpper();
    t.setDefault("ncf_ind_credito_fiscal", "N");
    t.setDefault("ncf_estado", "A");
    t.setDefault("ncf_secuencia", "00000000");
    // A started type is closed as a whole: the same check refuses the start of an edit and a
    // delete. protegerSecuenciaNcf is milder and lets the other columns of a started counter
    // change.
    auto iniciado = [](db::TableDataset& d) {
        if (d.str("ncf_estado").trimmed().toUpper() == "I") throw Rechazo(kNcfIniciado);
    };
    agregar(t.beforeEdit, iniciado);
    agregar(t.beforeDelete, iniciado);
}

void reglasClasesDocumentos(db::TableDataset& t)
{
    codigo(t, "cld_codigo", 4, "Código");
    requerido(t, "cld_descripcion", 60, "Descripción");
    t.field("ncf_secuencia", FieldKind::Text, 8);
    t.field("ncf_secuencia_final", FieldKind::Integer);
    // The sequence is kept as text so that its leading zeros survive, and eight of them fill the
    // field's width; the final number is a plain integer.
    t.setDefault("ncf_secuencia", "00000000");
    t.setDefault("ncf_secuencia_final", 0);
    t.setDefault("cld_estado", "A");
    // Must come before the beforePost hook added below. It compares ncf_codigo with the value read
    // when the edit began, and a blank type already turned into "~" would look like a change of
    // type on a started counter.
    protegerSecuenciaNcf(t, "cld_estado");
    // The NCF type is part of the counter's key, and a class without one keeps an empty text
    // (never NULL). The dataset asks every key column for a value, so a blank type is held as a
    // stand-in through that check and written as ''; a second class row without a type is then
    // refused by the table's key.
    static const QString kSinTipo = QStringLiteral("~");
    agregar(t.beforePost, [](db::TableDataset& d) {
        QString ncf = d.str("ncf_codigo").trimmed().toUpper();
        // If a later hook refused an earlier post, the mark may still be in the field; it is read
        // back as a blank type.
        if (ncf == kSinTipo) ncf.clear();
        // A typed code is stored trimmed, in capitals and cut to the 11 characters of its field.
        d.setValue("ncf_codigo", ncf.isEmpty() ? kSinTipo : ncf.left(11));
    });
    // protegerCodigo adds its beforePost hook after this rule, so its duplicate lookup also sees
    // "~" and finds no row for a blank type. The empty text goes in only once those checks are
    // over.
    agregar(t.beforeWrite, [](db::TableDataset& d) {
        if (d.str("ncf_codigo") == kSinTipo) d.setValue("ncf_codigo", QString(""));
    });
    t.setDuplicateKeyMessage(kCodigoExiste);
}

void reglasClasesDocumentosLocalidad(db::TableDataset& t)
{
    codigo(t, "loc_codigo", 4, "Localidad");
    t.field("ncf_codigo", FieldKind::Text, 11).asUpper().withCaption("NCF:Código");
    t.field("ncf_secuencia", FieldKind::Text, 8);
    t.field("ncf_secuencia_final", FieldKind::Integer);
    t.setDefault("ncf_secuencia_final", 0);
    // The state of this table is in cdl_estado, easily confused with cld_estado of
    // clases_documentos; the name given here is the one read when an edit or a delete begins.
    protegerSecuenciaNcf(t, "cdl_estado");
}

void reglasFormasPago(db::TableDataset& t)
{
    codigo(t, "fpa_codigo", 4, "Codigo");
    requerido(t, "fpa_descripcion", 50, "Descripción");
    t.field("fpa_porciento_cargo", FieldKind::Number);
    t.field("fpa_porciento_itbis", FieldKind::Number);
    codigo(t, "mon_codigo", 4, "Moneda");
    t.setDefault("fpa_estado", "A");
    t.setDefault("fpa_afecta_cxc", "N");
    t.setDefault("fpa_control_cheque", "N");
    t.setDefault("fpa_aplicar_cargo", "N");
    t.setDefault("fpa_porciento_cargo", 0.0);
    t.setDefault("fpa_porciento_itbis", 0.0);
    agregar(t.beforePost, [](db::TableDataset& d) {
        const QString moneda = d.str("mon_codigo").trimmed();
        // The currency is needed in every company, so it is checked before the accounting switch
        // below can end the hook.
        if (moneda.isEmpty()) throw Rechazo(kFaltaMoneda);
        // The switch is read at each post, not when the rules are applied, so it follows the
        // company in use at that moment.
        if (!gb_cia_contabilidad) return;
        if (d.str("cat_codigo").trimmed().isEmpty()) throw Rechazo(kFaltaCuenta);
        // The second account is asked for only when the currency differs from gs_mon_codigo. Both
        // sides are trimmed, so trailing spaces in either one do not make equal codes look
        // different.
        if (moneda != gs_mon_codigo.trimmed() && d.str("cat_codigo_prima").trimmed().isEmpty())
            throw Rechazo(kFaltaCuentaPrima);
    });
}

void reglasConceptosDebitosCreditos(db::TableDataset& t)
{
    codigo(t, "cdc_codigo", 4, "Código");
    requerido(t, "cdc_descripcion", 50, "Descripción");
    t.setDefault("cdc_estado", "A");
    agregar(t.beforePost, [](db::TableDataset& d) {
        const QString cuenta = d.str("cat_codigo").trimmed();
        // The account is optional: a blank one is accepted, and only a typed one is looked up.
        if (cuenta.isEmpty()) return;
        // The account is searched in the company of the row itself, so the same code in another
        // company does not count.
        const db::Row fila = fdatamodulo->Buscar(
            "qryCuenta", {{"cia_codigo", d.str("cia_codigo")}, {"cat_codigo", cuenta}});
        if (fila.isEmpty()) throw Rechazo(kCuentaNoEncontrada);
        // Only an account whose cat_tipo is "D" is accepted; spaces and letter case in the stored
        // type are ignored.
        if (fila.str("cat_tipo").trimmed().toUpper() != "D") throw Rechazo(kCuentaNoDetalle);
    });
}

void reglasOtrasSecuencias(db::TableDataset& t)
{
    codigo(t, "sec_codigo", 3, "Código");
    t.field("sec_ultimo", FieldKind::Integer).withCaption("Secuencia Actual");
    t.setDefault("sec_estado", "A");
    t.setDefault("sec_ultimo", 0);
    auto original = std::make_shared<QString>();
    // Keeps the code as it was when the edit began, for the hook below to compare; the pointer is
    // shared because each hook copies what it captures.
    agregar(t.beforeEdit,
            [original](db::TableDataset& d) { *original = d.str("sec_codigo").trimmed(); });
    // A code can be chosen only while the row is new. This hook is added before those of
    // protegerCodigo, so a changed code gets this message and not the one about duplicates.
    agregar(t.beforePost, [original](db::TableDataset& d) {
        if (d.state() == db::TableDataset::State::Edit &&
            d.str("sec_codigo").trimmed() != *original)
            throw Rechazo(kCodigoSecuenciaFijo);
    });
    // Every delete is refused, whatever the row holds, so no reference of this table needs to be
    // looked up first.
    agregar(t.beforeDelete, [](db::TableDataset&) { throw Rechazo(kSinBorrarSecuencias); });
}

void reglasAyuda(db::TableDataset& t)
{
    codigo(t, "ayuda_nombre", 60, "Codigo de la Pantalla");
    t.field("ayuda_descripcion", FieldKind::Text, 100);
    t.setDefault("ayuda_estado", "A");
    agregar(t.beforeDelete, [](db::TableDataset&) { throw Rechazo(kAyudaNoSeBorra); });
}

// The location where a row was created.
void localidadCreacion(db::TableDataset& t)
{
    // gs_loc_codigo is read when each new row begins, not when the rules are applied. A default
    // set once would keep the location that was current at that time.
    agregar(t.onNewRecord, [](db::TableDataset& d) { d.setValue("loc_codigo", gs_loc_codigo); });
}

}  // namespace

// Column i is compared with value i. A missing or null value is bound as null, and in SQL "column
// = null" is not true for any row, so such a search finds nothing. The table and column names go
// into the text as given and must be the program's own.
bool ExisteRegistro(db::Connection& c, const QString& tabla, const QStringList& columnas,
                    const QVariantList& valores)
{
    db::Query q(c);
    q.sql("select 1 as hay from " + tabla);
    for (int i = 0; i < columnas.size(); ++i) {
        q.sql(QString(i == 0 ? " where " : "   and ") + columnas[i] + " = :v" + QString::number(i));
        q.bind("v" + QString::number(i), valores.value(i));
    }
    // One row is enough for the answer, so the search stops at the first match instead of counting
    // them.
    q.sql(" limit 1").open();
    return !q.isEmpty();
}

// The same values serve every reference in the list, in the order of its columns. The hooks of
// protegerCodigo therefore pass one reference at a time, each with values arranged for it.
bool CodigoEnUso(db::Connection& c, const QList<ReferenciaCodigo>& referencias,
                 const QVariantList& valores)
{
    for (const ReferenciaCodigo& r : referencias) {
        bool instalada = true;
        // A reference whose table or column is absent from this database is passed over; querying
        // it would fail and stop the post or delete for a part that is not installed.
        for (const QString& col : r.columnas)
            if (!columnaExiste(c, r.tabla, col)) {
                instalada = false;
                break;
            }
        if (instalada && ExisteRegistro(c, r.tabla, r.columnas, valores)) return true;
    }
    return false;
}

QList<ReferenciaCodigo> ReferenciasDe(const QString& tabla)
{
    // Identifiers only, chosen here; the values are always bound.
    static const QHash<QString, QList<ReferenciaCodigo>> referencias = {
        {"grupo_vendedor", {{"vendedores", {"cia_codigo", "gve_codigo"}}}},
        {"vendedores",
         {{"clientes", {"cia_codigo", "ven_codigo"}},
          {"facturas", {"cia_codigo", "ven_codigo"}},
          {"transacciones_cxc", {"cia_codigo", "ven_codigo"}}}},
        {"condiciones_pago",
         {{"clientes", {"cia_codigo", "cpa_codigo"}},
          {"facturas", {"cia_codigo", "cpa_codigo"}},
          {"transacciones_inv", {"cia_codigo", "cpa_codigo"}}}},
        {"cobradores",
         {{"clientes", {"cia_codigo", "cob_codigo"}},
          {"transacciones_cxc", {"cia_codigo", "cob_codigo"}}}},
        {"oficial_cobro", {{"cobradores", {"cia_codigo", "ofc_codigo"}}}},
        {"formas_pago", {{"facturas_formas_pago", {"cia_codigo", "fpa_codigo"}}}},
        {"provincias_pueblos",
         {{"sectores", {"cia_codigo", "pro_codigo"}}, {"clientes", {"cia_codigo", "pro_codigo"}}}},
        {"sectores", {{"clientes", {"cia_codigo", "pro_codigo", "sec_codigo"}}}},
        {"conceptos_debitos_creditos", {{"transacciones_inv", {"cia_codigo", "cdc_codigo"}}}},
        {"clasificacion_costos_gastos",
         {{"tipos_documentos", {"cia_codigo", "ccg_codigo"}},
          {"transacciones_inv", {"cia_codigo", "ccg_codigo"}}}},
        {"verificador_cliente", {{"clientes", {"cia_codigo", "ver_codigo"}}}},
        {"monedas",
         {{"monedas_conversion", {"mon_codigo_base"}},
          {"paises", {"mon_codigo"}},
          {"companias", {"mon_codigo"}},
          {"formas_pago", {"mon_codigo"}},
          {"bancos_cuentas", {"mon_codigo"}},
          {"facturas", {"mon_codigo"}},
          {"transacciones_inv", {"mon_codigo"}},
          {"transacciones_cxc", {"mon_codigo"}}}},
        {"comprobantes_fiscales",
         {{"clases_documentos", {"cia_codigo", "ncf_codigo"}},
          {"clases_documentos_localidad", {"cia_codigo", "ncf_codigo"}},
          {"tipos_documentos", {"cia_codigo", "ncf_codigo"}},
          {"secuencia_documentos_loc", {"cia_codigo", "ncf_codigo"}},
          {"tipos_clientes", {"cia_codigo", "ncf_codigo"}}}},
        {"clases_documentos", {{"clases_documentos_localidad", {"cia_codigo", "cld_codigo"}}}},
    };
    // value() hands back a copy, empty for a table without references, so adding the registered
    // ones does not change the fixed list.
    QList<ReferenciaCodigo> lista = referencias.value(tabla.toLower());
    lista += referenciasRegistradas().value(tabla.toLower());
    return lista;
}

// References add up over several calls. One with the same table and the same columns in the same
// order is taken once, so registering twice is harmless. Datasets whose rules were already applied
// keep the list they had.
void RegistrarReferencias(const QString& tablaMaestra, const QList<ReferenciaCodigo>& referencias)
{
    QList<ReferenciaCodigo>& lista = referenciasRegistradas()[tablaMaestra.toLower()];
    for (const ReferenciaCodigo& r : referencias) {
        const bool ya = std::any_of(lista.cbegin(), lista.cend(), [&](const ReferenciaCodigo& x) {
            return x.tabla == r.tabla && x.columnas == r.columnas;
        });
        if (!ya) lista.append(r);
    }
}

void RegistrarReglasMaestro(const QString& tabla, ReglasMaestro reglas)
{
    // insert() replaces an earlier rule for the same table, so only the last one registered takes
    // effect, unlike the references, which accumulate.
    reglasRegistradas().insert(tabla.toLower(), std::move(reglas));
}

void AplicarReglasMaestro(db::TableDataset& t)
{
    const QString tabla = t.table();
    QString mensajeExiste = kCodigoExiste;

    // The branches only add what is particular to a table. One without a branch still gets its
    // registered rules and the common code checks at the end.
    if (tabla == "comprobantes_fiscales") {
        reglasComprobantesFiscales(t);
    } else if (tabla == "clases_documentos") {
        reglasClasesDocumentos(t);
    } else if (tabla == "clases_documentos_localidad") {
        reglasClasesDocumentosLocalidad(t);
    } else if (tabla == "monedas") {
        codigo(t, "mon_codigo", 4, "Código");
        requerido(t, "mon_descripcion", 50, "Descripción");
        t.field("mon_simbolo", FieldKind::Text, 5);
        // Runs after the delete, for rates where the deleted currency is mon_codigo. Rates that
        // hold it in mon_codigo_base are a reference of monedas instead, and those refuse the
        // delete beforehand.
        borrarDetalle(t, "monedas_conversion", {"mon_codigo"});
    } else if (tabla == "monedas_conversion") {
        t.field("fecha", FieldKind::Date).withCaption("Fecha");
        codigo(t, "mon_codigo_base", 4, "Moneda");
        t.field("mon_tasa", FieldKind::Number).asRequired().withCaption("Tasa");
        t.field("mon_operador", FieldKind::Text, 1);
        // The text reaches both the lookup before the post and the refusal by the table's key, so
        // a repeated rate reads the same either way.
        mensajeExiste = kTasaExiste;
    } else if (tabla == "grupo_vendedor") {
        codigo(t, "gve_codigo", 4, "Código");
        requerido(t, "gve_descripcion", 50, "Descripción");
        t.setDefault("gve_estado", "A");
    } else if (tabla == "vendedores") {
        codigo(t, "ven_codigo", 4, "Código");
        requerido(t, "ven_nombre", 50, "Nombre");
        t.field("ven_cedula", FieldKind::Text, 15);
        t.field("ven_telefono", FieldKind::Text, 15);
        t.field("ven_comision", FieldKind::Number);
        t.field("ven_minimo_venta", FieldKind::Amount);
        t.field("gve_codigo", FieldKind::Text, 4).asUpper();
        t.field("ven_direccion", FieldKind::Text, 100);
        t.field("ven_ind_comision", FieldKind::Text, 1);
        t.setDefault("ven_estado", "A");
        // The commission scale is part of the seller.
        borrarDetalle(t, "vendedor_escala_venta", {"cia_codigo", "ven_codigo"});
    } else if (tabla == "vendedor_escala_venta") {
        t.field("vev_desde", FieldKind::Amount).withCaption("Desde").withMask("###,###,##0.00");
        t.field("vev_hasta", FieldKind::Amount).withMask("###,###,##0.00");
        t.field("vev_cargo", FieldKind::Amount).withMask("###,###,##0.00");
    } else if (tabla == "condiciones_pago") {
        codigo(t, "cpa_codigo", 4, "Código");
        requerido(t, "cpa_descripcion", 50, "Descripción");
        t.field("cpa_dias", FieldKind::Integer);
        t.field("tdo_codigo", FieldKind::Text, 4).asUpper();
        t.setDefault("cpa_estado", "A");
    } else if (tabla == "cobradores") {
        codigo(t, "cob_codigo", 4, "Código");
        requerido(t, "cob_nombre", 50, "Nombre");
        t.field("cob_cedula", FieldKind::Text, 15);
        t.field("cob_telefono", FieldKind::Text, 15);
        t.field("cob_comision", FieldKind::Number);
        t.field("cob_minimo_cobro", FieldKind::Amount);
        t.field("ofc_codigo", FieldKind::Text, 4).asUpper();
        t.field("cob_direccion", FieldKind::Text, 100);
        t.setDefault("cob_estado", "A");
    } else if (tabla == "oficial_cobro") {
        codigo(t, "ofc_codigo", 4, "Código");
        requerido(t, "ofc_nombre", 50, "Nombre");
        t.field("ofc_cedula", FieldKind::Text, 15);
        t.field("ofc_telefono", FieldKind::Text, 15);
        t.field("ofc_comision", FieldKind::Number);
        t.setDefault("ofc_estado", "A");
    } else if (tabla == "formas_pago") {
        reglasFormasPago(t);
    } else if (tabla == "provincias_pueblos") {
        codigo(t, "pro_codigo", 10, "Provincia");
        requerido(t, "pro_descripcion", 30, "Descripcion");
        localidadCreacion(t);
    } else if (tabla == "sectores") {
        codigo(t, "sec_codigo", 10, "Codigo");
        requerido(t, "sec_descripcion", 30, "Descripcion");
        localidadCreacion(t);
    } else if (tabla == "conceptos_debitos_creditos") {
        reglasConceptosDebitosCreditos(t);
    } else if (tabla == "clasificacion_costos_gastos") {
        codigo(t, "ccg_codigo", 4, "Código");
        requerido(t, "ccg_descripcion", 50, "Descripción");
        t.setDefault("ccg_estado", "A");
    } else if (tabla == "concepto_anulacion") {
        codigo(t, "can_codigo", 4, "Código");
        requerido(t, "can_descripcion", 50, "Descripción");
        t.field("can_estado", FieldKind::Text, 1).asUpper();
        t.setDefault("can_estado", "A");
    } else if (tabla == "verificador_cliente") {
        codigo(t, "ver_codigo", 4, "Código");
        requerido(t, "ver_nombre", 50, "Nombre");
        t.field("ver_comision", FieldKind::Number);
        t.field("ver_monto_porcredito", FieldKind::Amount);
        t.field("ver_estado", FieldKind::Text, 1).asUpper();
        t.setDefault("ver_comision", 0.0);
        t.setDefault("ver_monto_porcredito", 0.0);
        t.setDefault("ver_estado", "A");
    } else if (tabla == "secuencias") {
        reglasOtrasSecuencias(t);
    } else if (tabla == "ayuda") {
        reglasAyuda(t);
    }
    // A table without a registered rule gives an empty function, which tests false. Registered
    // rules come after the built-in ones and before protegerCodigo, so a value their beforePost
    // hooks change is the one the duplicate check sees.
    if (const ReglasMaestro reglas = reglasRegistradas().value(tabla.toLower())) reglas(t);
    protegerCodigo(t, ReferenciasDe(tabla), mensajeExiste);
    // Set last, so it takes the place of any duplicate key message given by the rules above,
    // including a registered one.
    t.setDuplicateKeyMessage(mensajeExiste);
}

// Pairs of code and description, sorted by description, for one company. There is no condition on
// gve_estado, so groups in any state are listed; a company without groups gives an empty list.
QList<QPair<QString, QString>> ListaGruposVendedores(db::Connection& c, const QString& cia_codigo)
{
    db::Query q(c);
    q.sql("select gve_codigo, gve_descripcion from grupo_vendedor")
        .sql(" where cia_codigo = :cia_codigo")
        .sql(" order by gve_descripcion")
        .bind("cia_codigo", cia_codigo)
        .open();
    QList<QPair<QString, QString>> lista;
    for (const db::Row& r : q.rows()) lista.append({r.str("gve_codigo"), r.str("gve_descripcion")});
    return lista;
}

// Unlike the seller groups, only officers whose ofc_estado is 'A' are listed. A collector may
// therefore hold an ofc_codigo that does not appear here.
QList<QPair<QString, QString>> ListaOficialesCobro(db::Connection& c, const QString& cia_codigo)
{
    db::Query q(c);
    q.sql("select ofc_codigo, ofc_nombre from oficial_cobro")
        .sql(" where cia_codigo = :cia_codigo and ofc_estado = 'A'")
        .sql(" order by ofc_nombre")
        .bind("cia_codigo", cia_codigo)
        .open();
    QList<QPair<QString, QString>> lista;
    for (const db::Row& r : q.rows()) lista.append({r.str("ofc_codigo"), r.str("ofc_nombre")});
    return lista;
}
