/*
 * Attaches the customer rules to datasets and answers the lookups that screens and the customer
 * sheet need. A customer save runs through the handlers chained by AplicarReglasCliente: rights
 * first, then starting values, checks in beforePost, final numbers in beforeWrite and the log in
 * afterPost. Handlers refuse by throwing Rechazo, so a step may count on the ones before it having
 * passed. AplicarReglasHijoCliente does the same for the child tables and RegistrarReglasClientes
 * for the classification masters. Company, location and user come from gs_ globals, which must be
 * set before any of this runs.
 */
#include "customers/clientes_reglas.h"

#include <QDebug>
#include <memory>

#include "core/context/archivoslocales.h"
#include "core/lookups/busquedas.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/identificacion.h"
#include "core/maestros.h"
#include "core/menu/menu.h"
#include "core/documents/numeracion.h"
#include "core/context/parametros.h"
#include "core/documents/procesos.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace {

using db::FieldKind;
using State = db::TableDataset::State;

// Shared by the RNC and cédula lookups. The column name is joined into the SQL because a name
// cannot be bound, so it must come from code and not from user input; the values are bound.
QString otroCliente(db::Connection& c, const QString& columna, const QString& valor,
                    const QString& clt_codigo)
{
    // Many customers may have no number at all, so a blank one must not count as a match between
    // them.
    if (valor.trimmed().isEmpty()) return {};
    db::Query q(c);
    // columna is one of two names chosen here. A customer not yet numbered excludes nobody (a
    // blank code bound as null would match nothing at all).
    q.sql("select clt_codigo from clientes where cia_codigo = :cia and " + columna + " = :valor")
        .bind("cia", gs_cia_codigo)
        .bind("valor", valor.trimmed());
    if (!clt_codigo.trimmed().isEmpty())
        q.sql(" and clt_codigo <> :clt").bind("clt", clt_codigo.trimmed());
    // With several matches the lowest code is returned, so the refusal names the same customer
    // each time.
    q.sql(" order by clt_codigo limit 1").open();
    return q.isEmpty() ? QString() : q.str("clt_codigo").trimmed();
}

// Declares kinds, widths, masks and fixed defaults. Values that depend on the session, such as
// code, location and entry date, are set later in onNewRecord.
void camposCliente(db::TableDataset& t)
{
    t.field("clt_codigo", FieldKind::Text, 20).asUpper().withCaption("Codigo");
    for (const auto& [c, n] : QList<QPair<const char*, int>>{{"clt_nombres", 50},
                                                             {"clt_apellidos", 50},
                                                             {"clt_apodo", 30},
                                                             {"clt_razon_social", 30},
                                                             {"clt_contacto", 100},
                                                             {"clt_propietario", 30},
                                                             {"clt_tiempo_viviendo", 30},
                                                             {"clt_observaciones", 200}})
        t.field(c, FieldKind::Text, n).asUpper();
    t.field("clt_cedula", FieldKind::Text, 15);
    t.field("clt_rnc", FieldKind::Text, 15);
    for (const char* c : {"pro_codigo", "sec_codigo"}) t.field(c, FieldKind::Text, 10).asUpper();
    for (const char* c : {"loc_codigo", "tcl_codigo", "cgr_codigo", "ven_codigo", "cob_codigo",
                          "ver_codigo", "cpa_codigo", "stc_codigo", "pai_codigo"})
        t.field(c, FieldKind::Text, 4).asUpper();
    t.field("ncf_codigo", FieldKind::Text, 11).asUpper();
    t.field("clt_referencia", FieldKind::Text, 20).asUpper();
    for (const char* c : {"clt_fecha_nacimiento", "clt_fecha_ingreso", "clt_fecha_ultimo_pago"})
        t.field(c, FieldKind::Date);
    t.field("clt_limite_credito", FieldKind::Amount).withMask("###,###,##0.00");
    t.field("clt_balance", FieldKind::Amount).withMask("###,###,##0.00");
    t.field("clt_descuento", FieldKind::Number).withMask("#0.00");
    t.field("clt_comision", FieldKind::Number).withMask("#0.00");

    // Starting values only. clt_estado "A" lasts until the save, where beforePost replaces it with
    // the state of the chosen status.
    const QList<QPair<QString, QVariant>> valores = {
        {"pai_codigo", "DO"},
        {"clt_paga_itbis", "S"},
        {"clt_precio_pormayor", "N"},
        {"clt_estado", "A"},
        {"clt_casa_propia_alquilada", "A"},
        {"clt_aplica_descuento", "S"},
        {"clt_aplica_oferta", "S"},
        {"clt_indicador_datacredito", "S"},
    };
    for (const auto& v : valores) t.setDefault(v.first, v.second);
}

}  // namespace

QString ModoSecuenciaClientes()
{
    // Trimmed so that a mode stored as spaces reads as empty, which is what beforeInsert tests to
    // refuse a new customer.
    return gs_cia_secuencia_clt.trimmed();
}

DerechosCliente LeerDerechosCliente(db::Connection& c, const QString& usr_codigo)
{
    return LeerDerechosMaestro(c, usr_codigo, "cliente");
}

// A preview that reserves nothing: with sec_ultimo at 41 it gives 42, and so it does for a second
// workstation asking before the first one saves. beforeWrite draws the number that is stored.
qint64 ProximoCodigoCliente(db::Connection& c)
{
    db::Query q(c);
    q.sql("select sec_ultimo from secuencias where cia_codigo = :cia and sec_codigo = 'CLT'")
        .bind("cia", gs_cia_codigo)
        .open();
    // A company without a "CLT" row counts from 0, so its first customer is shown as 1.
    return (q.isEmpty() ? 0 : q.integer("sec_ultimo")) + 1;
}

// "Credito Suspendido" gives "C". The conditions in kCondicionesStatus have different initials; a
// new one sharing an initial could not be told apart from the old one in clt_estado.
QString EstadoDeCondicion(const QString& condicion)
{
    const QString s = condicion.trimmed();
    return s.isEmpty() ? QString() : s.left(1).toUpper();
}

QString EstadoDeStatus(db::Connection& c, const QString& stc_codigo)
{
    if (stc_codigo.trimmed().isEmpty()) return {};
    db::Query q(c);
    q.sql("select stc_condicion from status_clientes where cia_codigo = :cia and stc_codigo = :stc")
        .bind("cia", gs_cia_codigo)
        .bind("stc", stc_codigo.trimmed())
        .open();
    // Both a missing status and a status with a blank condition end as a blank state.
    return q.isEmpty() ? QString() : EstadoDeCondicion(q.str("stc_condicion"));
}

QString ClienteConRnc(db::Connection& c, const QString& rnc, const QString& clt_codigo)
{
    return otroCliente(c, "clt_rnc", rnc, clt_codigo);
}

QString ClienteConCedula(db::Connection& c, const QString& cedula, const QString& clt_codigo)
{
    return otroCliente(c, "clt_cedula", cedula, clt_codigo);
}

// Searches the spouses' table and not the customers'. The beforePost checks do not call it, so a
// match here does not by itself refuse a save.
QString ClienteConConyugeCedula(db::Connection& c, const QString& cedula, const QString& clt_codigo)
{
    if (cedula.trimmed().isEmpty()) return {};
    db::Query q(c);
    q.sql("select clt_codigo from clientes_conyuge where cia_codigo = :cia and clc_cedula = :ced")
        .bind("cia", gs_cia_codigo)
        .bind("ced", cedula.trimmed());
    if (!clt_codigo.trimmed().isEmpty())
        q.sql(" and clt_codigo <> :clt").bind("clt", clt_codigo.trimmed());
    q.sql(" order by clt_codigo limit 1").open();
    return q.isEmpty() ? QString() : q.str("clt_codigo").trimmed();
}

// Returns 0 when the customer does not exist, and the stored id when there already is one, so
// calling it again does not change the id.
qint64 AsegurarIdCliente(db::Connection& c, const QString& clt_codigo)
{
    // Opened before the read so that reading the row, drawing the number and storing it belong to
    // one transaction. The early returns leave without a commit because nothing has been written
    // by then.
    db::Transaction t(c);
    const db::Row k = LeerCliente(c, clt_codigo);
    if (k.isEmpty()) return 0;
    qint64 id = k.integer("id_cliente");
    if (id > 0) return id;
    // The same "IDC" counter that beforeWrite uses for new customers, so ids given by either path
    // come from one series.
    id = SiguienteSecuencia(c, "IDC", true);
    db::Query q(c);
    q.sql("update clientes set id_cliente = :id where cia_codigo = :cia and clt_codigo = :clt")
        .bind("id", id)
        .bind("cia", gs_cia_codigo)
        .bind("clt", clt_codigo.trimmed())
        .exec();
    t.commit();
    return id;
}

bool ClienteTieneTransacciones(db::Connection& c, const QString& clt_codigo)
{
    // The values follow the order of the column list: company first, then customer code.
    return CodigoEnUso(c, {{"transacciones_cxc", {"cia_codigo", "clt_codigo"}}},
                       {gs_cia_codigo, clt_codigo.trimmed()});
}

db::Row LeerCliente(db::Connection& c, const QString& clt_codigo)
{
    db::Query q(c);
    q.sql("select * from clientes where cia_codigo = :cia and clt_codigo = :clt")
        .bind("cia", gs_cia_codigo)
        .bind("clt", clt_codigo.trimmed())
        .open();
    // No match gives an empty row and not an error; callers must test isEmpty before using the
    // fields.
    return q.isEmpty() ? db::Row() : q.row();
}

// Takes the highest item and not the count, so gaps are not filled: items 1, 2 and 5 give 6. The
// result is not reserved, which is why the child rules ask for it again while saving.
int SiguienteItemCliente(db::Connection& c, const QString& tabla, const QString& cia_codigo,
                         const QString& clt_codigo)
{
    // Doubles as the list of accepted tables: table and column are joined into the SQL below, and
    // any other table name throws before a query is built.
    static const QHash<QString, QString> items = {{"referencias_clientes", "rcl_codigo"},
                                                  {"referencia_comercial_cliente", "rcl_codigo"},
                                                  {"clientes_trabajos", "tra_codigo"}};
    const QString item = items.value(tabla);
    if (item.isEmpty()) throw db::Error("Tabla sin número de item: " + tabla);
    db::Query q(c);
    q.sql("select coalesce(max(" + item + "), 0) as ultimo from " + tabla)
        .sql(" where cia_codigo = :cia and clt_codigo = :clt")
        .bind("cia", cia_codigo)
        .bind("clt", clt_codigo.trimmed())
        .open();
    // max without a group by returns one row even for a customer with no items, where coalesce
    // turns the null into 0 and the first item is 1. No isEmpty test is needed.
    return static_cast<int>(q.integer("ultimo")) + 1;
}

// Chains its handlers onto the dataset's events. Later handlers use what earlier ones left:
// beforePost settles the fields and the kind of operation, beforeWrite replaces the preview code,
// and afterPost logs the final code.
void AplicarReglasCliente(db::TableDataset& t, const OpcionesCliente& o)
{
    camposCliente(t);
    // A code typed on two workstations at once: the key refuses the second.
    t.setDuplicateKeyMessage(kCodigoExiste);
    // Copied out of the options because the handlers run long after this call has returned and
    // capture it by value.
    const DerechosCliente derechos = o.derechos;
    // Kept as a function and called at each use, so a change of mode reaches the handlers without
    // applying the rules again. Without one from the screen, the company's own mode is used.
    const std::function<QString()> modo =
        o.modo ? o.modo : std::function<QString()>([] { return ModoSecuenciaClientes(); });
    // Carries the word chosen in beforePost over to afterPost. It is a shared pointer so that both
    // handlers hold the same string after this function ends.
    auto proceso = std::make_shared<QString>();

    db::chain(t.beforeInsert, [derechos, modo](db::TableDataset&) {
        if (!derechos.crear) throw Rechazo(kNoCreaCliente);
        if (modo().isEmpty()) throw Rechazo(kSinModoSecuenciaClientes);
    });
    db::chain(t.onNewRecord, [modo](db::TableDataset& d) {
        d.setValue("cia_codigo", gs_cia_codigo);
        // Only mode "A" shows a code in advance. In the other modes it starts blank, to be typed
        // or, in mode "C", taken from the cédula at the save.
        d.setValue("clt_codigo", modo() == "A"
                                     ? QString::number(ProximoCodigoCliente(d.connection()))
                                     : QString());
        d.setValue("loc_codigo", gs_loc_codigo);
        d.setValue("clt_fecha_ingreso", FechaServidor());
        // The file's names are columns as written: a misspelt one stops the new customer.
        for (const auto& [columna, valor] : LeerDefaultCliente()) {
            if (!d.hasColumn(columna))
                throw db::Error("default_cliente.ini: el campo \"" + columna +
                                "\" no existe en la tabla de clientes.");
            // Runs after the assignments above, so an entry in the file wins over them: a
            // loc_codigo there replaces the session's location. A clt_codigo would still be
            // replaced at the save in modes "A" and "C".
            d.setText(columna, valor);
        }
    });
    db::chain(t.beforeEdit, [derechos](db::TableDataset& d) {
        if (!derechos.modificar) throw Rechazo(kNoModificaCliente);
        // Taken before the user changes anything; together with the text stored in afterPost it
        // gives the record before and after the edit.
        gs_before_edit = ConvertirRegistroATexto(d.record());
    });
    db::chain(t.beforePost, [modo, proceso](db::TableDataset& d) {
        db::Connection& c = d.connection();
        const bool nuevo = d.state() == State::Insert;
        // Each names the screen where what it asks for is made.
        if (d.str("tcl_codigo").trimmed().isEmpty())
            throw Rechazo(menu::ConPantalla(kFaltaTipoCliente, "TFdefTiposClientes"));
        if (d.str("cob_codigo").trimmed().isEmpty())
            throw Rechazo(menu::ConPantalla(kFaltaCobrador, "TFdefCobradores"));
        if (d.str("ven_codigo").trimmed().isEmpty())
            throw Rechazo(menu::ConPantalla(kFaltaVendedor, "TFdefVendedores"));
        if (d.str("stc_codigo").trimmed().isEmpty())
            throw Rechazo(menu::ConPantalla(kFaltaStatus, "TFdefStatusClientes"));
        // An unknown status leaves the customer without a state, so it cannot be invoiced.
        d.setValue("clt_estado", EstadoDeStatus(c, d.str("stc_codigo")));
        if (nuevo) {
            // Comes before the RNC is copied into a blank cédula further down, so in this mode a
            // new customer with only an RNC is refused instead of being numbered by it.
            if (modo() == "C") {
                if (d.str("clt_cedula").trimmed().isEmpty()) throw Rechazo(kFaltaCedula);
                d.setValue("clt_codigo", d.str("clt_cedula").trimmed().toUpper());
            } else if (modo() != "A" && d.str("clt_codigo").trimmed().isEmpty()) {
                // Covers the modes with typed codes. Mode "A" may pass with a blank code because
                // beforeWrite fills it.
                throw Rechazo(kFaltaCodigoCliente);
            }
        }
        *proceso = nuevo ? "creando" : "editando";
        // Must precede the validation and duplicate checks, since the copied number has to pass
        // them as a cédula too. With RNC 101 and no cédula, 101 is searched in clt_rnc and then in
        // clt_cedula. A cédula already entered is not overwritten.
        if (!d.str("clt_rnc").trimmed().isEmpty() && d.str("clt_cedula").trimmed().isEmpty())
            d.setValue("clt_cedula", d.str("clt_rnc").trimmed());
        d.setValue("clt_observaciones", d.str("clt_observaciones").toUpper());
        // The field checks again at the save, so a number typed on another workstation
        // meanwhile, or a field never left, cannot put two customers on one number.
        ValidarRnc(d.str("clt_rnc"));
        ValidarCedula(d.str("clt_cedula"));
        // A new customer is compared with every customer; a saved one with all but itself.
        const QString codigo = nuevo ? QString() : d.str("clt_codigo");
        // The message constant ends in "No.: ", so the code found is simply appended to tell the
        // user which customer holds the number.
        if (const QString otro = ClienteConRnc(c, d.str("clt_rnc"), codigo); !otro.isEmpty())
            throw Rechazo(kRncAsignado + otro);
        if (const QString otro = ClienteConCedula(c, d.str("clt_cedula"), codigo); !otro.isEmpty())
            throw Rechazo(kCedulaAsignada + otro);
    });
    // Numbers are drawn inside the save's transaction, after every check: a refused save takes
    // none and two workstations never store the same one.
    db::chain(t.beforeWrite, [modo](db::TableDataset& d) {
        // An edited customer keeps its code and id_cliente; only a new row draws numbers.
        if (d.state() != State::Insert) return;
        // Replaces the preview. If two workstations both show 42, the first to save takes 42 and
        // the other gets the number after it, so the stored code can differ from the one on
        // screen.
        if (modo() == "A")
            d.setValue("clt_codigo",
                       QString::number(SiguienteSecuencia(d.connection(), "CLT", true)));
        // Draws an id only when the row has none, so one already set is kept and no number is
        // spent.
        if (d.value("id_cliente").isNull() || d.integer("id_cliente") == 0)
            d.setValue("id_cliente", SiguienteSecuencia(d.connection(), "IDC", true));
    });
    db::chain(t.afterPost, [proceso](db::TableDataset& d) {
        gs_after_post = ConvertirRegistroATexto(d.record());
        // Logged here and not in beforePost because in mode "A" the definitive code exists only
        // once beforeWrite has run.
        RegistrarProcesoCodigo(*proceso, "cliente", d.str("clt_codigo"),
                               "USUARIO: " + gs_usr_codigo, "Cliente");
    });
    // Clears both texts so that an abandoned edit does not leave its record behind in the globals.
    db::chain(t.afterCancel, [](db::TableDataset&) {
        gs_before_edit.clear();
        gs_after_post.clear();
    });
    db::chain(t.beforeDelete, [derechos](db::TableDataset& d) {
        if (!derechos.borrar) throw Rechazo(kNoBorraCliente);
        // Only receivable transactions block the delete. Child rows do not, because afterDelete
        // removes them.
        if (ClienteTieneTransacciones(d.connection(), d.str("clt_codigo")))
            throw Rechazo(kClienteNoBorrable);
    });
    // The child rows go in the delete's transaction: a later customer given the same code must
    // not inherit another person's references, guarantor or spouse.
    db::chain(t.afterDelete, [](db::TableDataset& d) {
        // The same five child tables that LeerHojaCliente reads. A new child table has to be added
        // here as well, or its rows would outlive the customer.
        for (const char* tabla : {"referencias_clientes", "referencia_comercial_cliente",
                                  "clientes_trabajos", "fiadores_clientes", "clientes_conyuge"}) {
            db::Query q(d.connection());
            q.sql("delete from " + QString(tabla) +
                  " where cia_codigo = :cia and clt_codigo = :clt")
                .bind("cia", d.str("cia_codigo"))
                .bind("clt", d.str("clt_codigo"))
                .exec();
        }
    });
}

// One function serves the five child tables and decides by table name which rules apply, so the
// dataset must already have its table set when it is passed in.
void AplicarReglasHijoCliente(db::TableDataset& t)
{
    const QString tabla = t.table();
    // Guarantors have no state column here, so they get no default. A table not named falls
    // through to "rcl_estado", which suits the two reference tables; a new child table needs its
    // own branch.
    const QString estado = tabla == "clientes_trabajos"   ? "tra_estado"
                           : tabla == "clientes_conyuge"  ? "clc_estado"
                           : tabla == "fiadores_clientes" ? QString()
                                                          : "rcl_estado";
    if (!estado.isEmpty()) t.setDefault(estado, "A");
    // These three must stay in step with the map in SiguienteItemCliente, which throws for a table
    // it does not list.
    const bool numerada = tabla == "referencias_clientes" ||
                          tabla == "referencia_comercial_cliente" || tabla == "clientes_trabajos";
    const QString item = tabla == "clientes_trabajos" ? "tra_codigo" : "rcl_codigo";
    // A table missing from this map or the one below yields an empty list, so its loop does
    // nothing.
    static const QHash<QString, QStringList> montos = {
        {"referencia_comercial_cliente", {"rcl_limite_credito"}},
        {"clientes_trabajos", {"tra_sueldo"}},
        {"fiadores_clientes", {"fcl_sueldo"}}};
    for (const QString& c : montos.value(tabla))
        t.field(c, FieldKind::Amount).withMask("###,###,##0.00");
    static const QHash<QString, QStringList> mayusculas = {
        {"referencias_clientes", {"rcl_comentario"}},
        {"clientes_conyuge", {"clc_nombres", "clc_apellidos", "clc_apodo"}},
        {"fiadores_clientes", {"fcl_nombre", "fcl_apodo", "fcl_tiempo_viviendo"}}};
    for (const QString& c : mayusculas.value(tabla)) t.field(c, FieldKind::Text).asUpper();
    // Company and customer are read from the child row itself, so both must be filled in before it
    // is called, or the highest item is looked up for the wrong key.
    auto siguiente = [tabla](db::TableDataset& d) {
        return SiguienteItemCliente(d.connection(), tabla, d.str("cia_codigo"),
                                    d.str("clt_codigo"));
    };
    if (numerada) {
        t.field(item, FieldKind::Integer).withCaption("Item");
        db::chain(t.onNewRecord,
                  [item, siguiente](db::TableDataset& d) { d.setValue(item, siguiente(d)); });
        // Counted again inside the save: another workstation may have added one meanwhile.
        db::chain(t.beforeWrite, [item, siguiente](db::TableDataset& d) {
            // Only for new rows, since renumbering an edited one would change its item. If two
            // screens both show item 3, the second to save finds 3 stored and becomes 4.
            if (d.state() == State::Insert) d.setValue(item, siguiente(d));
        });
    }
    // The guarantor and the spouse are one row per customer on the master.
    if (tabla == "fiadores_clientes" || tabla == "clientes_conyuge")
        db::chain(t.beforeInsert, [tabla](db::TableDataset& d) {
            // Counts the rows the dataset holds, so it relies on the dataset being limited to the
            // current customer.
            if (d.count() > 0)
                throw Rechazo(tabla == "fiadores_clientes" ? kUnCodeudor : kUnConyuge);
        });
}

// Only registers functions by table name; each body runs later, when the rules of that master are
// applied to a dataset.
void RegistrarReglasClientes()
{
    RegistrarReglasMaestro("tipos_clientes", [](db::TableDataset& t) {
        // Width and upper case match tcl_codigo on the customer, so a code typed on either side
        // compares equal. Change both together; the same holds for cgr_codigo and stc_codigo.
        t.field("tcl_codigo", FieldKind::Text, 4).asUpper().withCaption("Código");
        t.field("tcl_descripcion", FieldKind::Text, 50).withCaption("Descripción");
        t.field("cat_codigo", FieldKind::Text, 20).withCaption("Cuenta por cobrar");
        t.field("cat_codigo_prima", FieldKind::Text, 20).withCaption("Cuenta por cobrar externa");
        t.field("ncf_codigo", FieldKind::Text, 11).asUpper().withCaption("NCF");
        t.field("tcl_ind_corporativo", FieldKind::Text, 1).asUpper();
        t.setDefault("tcl_ind_corporativo", "N");
        t.setDefault("tcl_estado", "A");
        // The accounting flag is read at each save and not at registration, so it follows the
        // current company. Without accounting both accounts may stay blank.
        db::chain(t.beforePost, [](db::TableDataset& d) {
            // The receivable accounts of the type's customers, when the company keeps accounts.
            if (!gb_cia_contabilidad) return;
            if (d.str("cat_codigo").trimmed().isEmpty()) throw Rechazo(kFaltaCuenta);
            if (d.str("cat_codigo_prima").trimmed().isEmpty()) throw Rechazo(kFaltaCuentaPrimaTipo);
        });
    });
    RegistrarReglasMaestro("clientes_grupos", [](db::TableDataset& t) {
        t.field("cgr_codigo", FieldKind::Text, 4).asUpper().withCaption("Código");
        t.field("cgr_descripcion", FieldKind::Text, 50).withCaption("Descripción");
        t.field("cgr_comision", FieldKind::Number).withMask("#0.00");
        t.field("cgr_comision_mora", FieldKind::Number).withMask("#0.00");
        t.field("cgr_comentario", FieldKind::Text, 200);
        t.setDefault("cgr_generar_factura", "S");
        t.setDefault("cgr_estado", "A");
        t.setDefault("cgr_indicador_relacionado", "N");
        t.setDefault("cgr_comision", 0.0);
        t.setDefault("cgr_comision_mora", 0.0);
    });
    RegistrarReglasMaestro("status_clientes", [](db::TableDataset& t) {
        t.field("stc_codigo", FieldKind::Text, 4).asUpper().withCaption("Código");
        t.field("stc_descripcion", FieldKind::Text, 50).withCaption("Descripción");
        t.field("stc_comentario", FieldKind::Text, 200);
        // Its first letter becomes the customer's clt_estado through EstadoDeStatus when that
        // customer is saved. Changing it here does not rewrite the customers already stored.
        t.field("stc_condicion", FieldKind::Text, 20).withCaption("Condición");
        t.setDefault("stc_estado", "A");
    });
}

namespace {

// An empty orden adds no order by. That is used for guarantor and spouse, where the child rules
// allow a single row and order does not matter.
QList<db::Row> filasCliente(db::Connection& c, const QString& tabla, const QString& orden,
                            const QString& clt_codigo)
{
    db::Query q(c);
    // tabla and orden are names chosen by the caller below.
    q.sql("select * from " + tabla + " where cia_codigo = :cia and clt_codigo = :clt")
        .sql(orden.isEmpty() ? QString() : " order by " + orden)
        .bind("cia", gs_cia_codigo)
        .bind("clt", clt_codigo.trimmed())
        .open();
    return q.rows();
}

db::Row primera(const QList<db::Row>& filas)
{
    return filas.isEmpty() ? db::Row() : filas.first();
}

}  // namespace

// Gathers the sheet with one query per part. Only a missing customer ends it early; any other part
// not found stays empty and the rest is still read.
HojaCliente LeerHojaCliente(db::Connection& c, const QString& clt_codigo)
{
    HojaCliente h;
    h.cliente = LeerCliente(c, clt_codigo);
    if (h.cliente.isEmpty()) return h;
    db::Query cia(c);
    cia.sql("select cia_descripcion, cia_telefono, cia_fax from companias where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    if (!cia.isEmpty()) h.compania = cia.row();
    db::Query loc(c);
    loc.sql("select loc_descripcion, loc_direccion, loc_rnc, loc_telefono, loc_fax")
        .sql("  from localidades where cia_codigo = :cia and loc_codigo = :loc")
        .bind("cia", gs_cia_codigo)
        .bind("loc", h.cliente.str("loc_codigo").trimmed())
        .open();
    if (!loc.isEmpty()) h.localidad = loc.row();
    db::Query cob(c);
    cob.sql("select cob_nombre from cobradores where cia_codigo = :cia and cob_codigo = :cob")
        .bind("cia", gs_cia_codigo)
        .bind("cob", h.cliente.str("cob_codigo").trimmed())
        .open();
    // The code is kept even when the collector is not found: code 05 without a row gives "(05) "
    // with nothing after it.
    h.cobrador = "(" + h.cliente.str("cob_codigo").trimmed() + ") " +
                 (cob.isEmpty() ? QString() : cob.str("cob_nombre").trimmed());
    // A sector code belongs to a province, so both are needed to find its name.
    h.sector = BuscarSector(gs_cia_codigo, h.cliente.str("pro_codigo").trimmed(),
                            h.cliente.str("sec_codigo").trimmed());
    if (h.sector.trimmed().isEmpty()) h.sector = "NO ENCONTRADO";
    h.trabajos = filasCliente(c, "clientes_trabajos", "tra_codigo", clt_codigo);
    h.referencias = filasCliente(c, "referencias_clientes", "rcl_codigo", clt_codigo);
    h.comerciales = filasCliente(c, "referencia_comercial_cliente", "rcl_codigo", clt_codigo);
    h.fiador = primera(filasCliente(c, "fiadores_clientes", {}, clt_codigo));
    h.conyuge = primera(filasCliente(c, "clientes_conyuge", {}, clt_codigo));
    return h;
}

// Only the first letter counts, in either case: "p" gives "Propia", while "A", a blank or anything
// else gives "Alquilada".
QString TextoCasa(const QString& codigo)
{
    return codigo.trimmed().startsWith('P', Qt::CaseInsensitive) ? "Propia" : "Alquilada";
}

QHash<QString, QString> DescripcionesCliente(db::Connection& c, const db::Row& k)
{
    QHash<QString, QString> d;
    if (k.isEmpty()) return d;
    // One lookup: columna is the key in the result, and sql must return its text as d and use :cia
    // plus one :pN for each entry in claves.
    struct Consulta {
        const char* columna;
        const char* sql;
        QStringList claves;  // columns of the customer bound as :p0, :p1 ...
    };
    // The order of claves sets the parameter numbers: for sec_codigo the province is :p0 and the
    // sector :p1. The customer reference wraps the surname in coalesce because joining a null
    // would make the whole name null.
    const Consulta consultas[] = {
        {"loc_codigo",
         "select loc_descripcion as d from localidades where cia_codigo = :cia and loc_codigo = "
         ":p0",
         {"loc_codigo"}},
        {"pro_codigo",
         "select pro_descripcion as d from provincias_pueblos where cia_codigo = :cia and "
         "pro_codigo = :p0",
         {"pro_codigo"}},
        {"sec_codigo",
         "select sec_descripcion as d from sectores where cia_codigo = :cia and pro_codigo = :p0 "
         "and sec_codigo = :p1",
         {"pro_codigo", "sec_codigo"}},
        {"tcl_codigo",
         "select tcl_descripcion as d from tipos_clientes where cia_codigo = :cia and tcl_codigo = "
         ":p0",
         {"tcl_codigo"}},
        {"ven_codigo",
         "select ven_nombre as d from vendedores where cia_codigo = :cia and ven_codigo = :p0",
         {"ven_codigo"}},
        {"cob_codigo",
         "select cob_nombre as d from cobradores where cia_codigo = :cia and cob_codigo = :p0",
         {"cob_codigo"}},
        {"cgr_codigo",
         "select cgr_descripcion as d from clientes_grupos where cia_codigo = :cia and cgr_codigo "
         "= :p0",
         {"cgr_codigo"}},
        {"ver_codigo",
         "select ver_nombre as d from verificador_cliente where cia_codigo = :cia and ver_codigo = "
         ":p0",
         {"ver_codigo"}},
        {"cpa_codigo",
         "select cpa_descripcion as d from condiciones_pago where cia_codigo = :cia and cpa_codigo "
         "= :p0",
         {"cpa_codigo"}},
        {"stc_codigo",
         "select stc_descripcion as d from status_clientes where cia_codigo = :cia and stc_codigo "
         "= :p0",
         {"stc_codigo"}},
        {"clt_referencia",
         "select clt_nombres || ' ' || coalesce(clt_apellidos, '') as d from clientes where "
         "cia_codigo = :cia and clt_codigo = :p0",
         {"clt_referencia"}},
    };
    for (const Consulta& q : consultas) {
        bool vacio = false;
        // One blank key is enough to skip the query, so a sector without its province is not
        // looked up.
        for (const QString& col : q.claves) vacio = vacio || k.str(col).trimmed().isEmpty();
        if (vacio) continue;
        // The try is inside the loop so that one failing lookup loses only its own description and
        // the others still run.
        try {
            db::Query x(c);
            x.sql(q.sql).bind("cia", gs_cia_codigo);
            for (int i = 0; i < q.claves.size(); ++i)
                x.bind("p" + QString::number(i), k.str(q.claves[i]).trimmed());
            x.open();
            // A code with no match adds no entry, so callers reading that column by value get an
            // empty string.
            if (!x.isEmpty()) d.insert(q.columna, x.str("d").trimmed());
        } catch (const db::Error& e) {
            // A master whose table differs from what is read here leaves its description blank.
            qWarning() << "descripción de" << q.columna << e.text();
        }
    }
    return d;
}

// No company filter: the list of countries is shared by all companies of the database.
QList<QPair<QString, QString>> ListaPaises(db::Connection& c)
{
    QList<QPair<QString, QString>> l;
    db::Query q(c);
    q.sql("select pai_codigo, pai_descripcion from paises order by pai_descripcion").open();
    for (const db::Row& r : q.rows())
        l.append({r.str("pai_codigo").trimmed(), r.str("pai_descripcion").trimmed()});
    return l;
}

// The code inserted, "DO", is the one camposCliente gives new customers as pai_codigo; changing
// one means changing the other.
void AsegurarPaisPredeterminado(db::Connection& c)
{
    db::Transaction t(c);
    db::Query q(c);
    q.sql("select 1 as hay from paises limit 1").open();
    // A single country of any code is enough to leave the table alone, so "DO" is not added to a
    // list that already has others.
    if (q.isEmpty()) {
        db::Query i(c);
        i.sql("insert into paises (pai_codigo, pai_descripcion, pai_gentilicio, mon_codigo)")
            .sql(" values ('DO', :d, 'Dominicano', :mon)")
            .bind("d", QStringLiteral("República Dominicana"))
            .bind("mon", gs_mon_codigo)
            .exec();
    }
    t.commit();
}
