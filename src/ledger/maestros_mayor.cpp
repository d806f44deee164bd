/*
 * Holds the ledger's master-table rules: the account classes and their names, the lookup of a
 * control account, and the defaults, field settings and checks applied when ledger masters are
 * edited. RegistrarReglasMayor files the rules under each table's name and lists which tables
 * refer to each master. The checks hang on beforePost, where they fill in derived columns or throw
 * Rechazo to stop the record from being saved. Lookups are confined to the company in
 * gs_cia_codigo.
 */
#include "ledger/maestros_mayor.h"

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "core/menu/menu.h"
#include "ledger/indicadores.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"

using db::FieldKind;

// The list is built once and shared by reference. Its order matters as much as its contents: the
// chart of accounts listing picks a class by position, so inserting or moving an entry changes
// what an existing selection means.
const QList<ClaseCuenta>& ClasesCuenta()
{
    static const QList<ClaseCuenta> clases = {
        {"1", "Activo", "Activos", "Activo"},
        {"2", "Pasivo", "Pasivos", "Pasivo"},
        {"3", "Capital", "Capital", "Capital"},
        {"4", "Ingreso", "Ingresos", "Ingreso"},
        {"5", "Costos", "Costos", "Costos"},
        {"6", "Gastos", "Gastos", "Gastos"},
        {"8", "Débitos", "Debitos", "Debito"},
        {kClaseCreditosOrden, "Créditos", "Creditos", "Creidto"},
    };
    return clases;
}

// A code outside the list comes back trimmed as its own name, so an unexpected class still shows
// something.
QString NombreClaseCuenta(const QString& cat_clase)
{
    const QString codigo = cat_clase.trimmed();
    for (const ClaseCuenta& k : ClasesCuenta())
        if (k.codigo == codigo) return k.nombre;
    return codigo;
}

// Same search and fallback as NombreClaseCuenta, but giving the name used in listings.
QString NombreListadoClaseCuenta(const QString& cat_clase)
{
    const QString codigo = cat_clase.trimmed();
    for (const ClaseCuenta& k : ClasesCuenta())
        if (k.codigo == codigo) return k.nombreListado;
    return codigo;
}

// SQL counterpart of NombreClaseCuenta, for queries that need the name inside the statement.
// columna goes into the text as it stands, three times over, so it must be a column reference
// written in the code.
QString ExpresionNombreClase(const QString& columna)
{
    // The names are the program's own constants, never typed by a user.
    QString sql = "case trim(" + columna + ")";
    for (const ClaseCuenta& k : ClasesCuenta())
        sql += " when '" + k.codigo + "' then '" + k.nombre + "'";
    // An unknown class falls through to the column itself, which here keeps any padding, since
    // only the comparison is trimmed.
    return sql + " else " + columna + " end";
}

// Reads the description, level and class an account passes on to those placed under it. Callers
// must look at encontrada before using the other members.
CuentaControl LeerCuentaControl(db::Connection& c, const QString& cat_codigo)
{
    CuentaControl r;
    db::Query q(c);
    q.sql("select cat_descripcion, cat_nivel, cat_clase from catalogo_cuentas")
        .sql(" where cia_codigo = :cia and cat_codigo = :cat")
        .bind("cia", gs_cia_codigo)
        .bind("cat", cat_codigo.trimmed())
        .open();
    // With no such account in the company, the result goes back as it was constructed.
    if (q.isEmpty()) return r;
    r.encontrada = true;
    r.descripcion = q.str("cat_descripcion").trimmed();
    r.nivel = q.toInt("cat_nivel");
    r.clase = q.str("cat_clase").trimmed();
    return r;
}

namespace {

// An account under itself would send posting round its chain for ever.
bool debajoDe(db::Connection& c, const QString& control, const QString& cuenta)
{
    // Climbs from the proposed control account towards the root, looking for the account being
    // saved. If B controls A and B is now to go under A, the climb starts at A, reads B as its
    // control and answers true. Naming the account as its own control is caught on the first turn.
    QString actual = control.trimmed();
    // The limit ends the climb when the stored chain already loops without passing through this
    // account.
    for (int vuelta = 0; !actual.isEmpty() && vuelta < 100; ++vuelta) {
        if (actual == cuenta) return true;
        db::Query q(c);
        q.sql("select cat_cuenta_control from catalogo_cuentas")
            .sql(" where cia_codigo = :cia and cat_codigo = :cat")
            .bind("cia", gs_cia_codigo)
            .bind("cat", actual)
            .open();
        // A control code with no account behind it ends the chain, so there is no loop through it.
        if (q.isEmpty()) return false;
        actual = q.str("cat_cuenta_control").trimmed();
    }
    // Reached with a blank code when the root was found, which is fine. A code still pending after
    // 100 accounts is treated as a loop and refused.
    return !actual.isEmpty();
}

// Replaces nulls alone; an amount already present, zero included, is left untouched.
void ceroSiNulo(db::TableDataset& d, const QStringList& columnas)
{
    for (const QString& col : columnas)
        if (d.value(col).isNull()) d.setValue(col, 0);
}

}  // namespace

// Each rule is a function that receives the table's dataset and sets it up. The functions capture
// nothing and take the connection from the dataset, so they do not depend on the state at
// registration time.
void RegistrarReglasMayor()
{
    RegistrarReglasMaestro("catalogo_cuentas", [](db::TableDataset& t) {
        t.field("cat_codigo", FieldKind::Text, 20).withCaption("Número");
        t.field("cat_nivel", FieldKind::Integer);
        t.setDefault("cat_utiliza_centros", "N");
        // Level and class follow the control account whatever the screen showed.
        db::chain(t.beforePost, [](db::TableDataset& d) {
            const QString cuenta = d.str("cat_codigo").trimmed();
            const QString control = d.str("cat_cuenta_control").trimmed();
            // A root account is level 1 and keeps the class entered for it, as there is no control
            // account to take one from.
            if (control.isEmpty()) {
                d.setValue("cat_nivel", 1);
                return;
            }
            // The control account is read first, so a mistyped code is reported as not found
            // before the chain is climbed.
            const CuentaControl cc = LeerCuentaControl(d.connection(), control);
            if (!cc.encontrada) throw Rechazo(kCuentaNoEncontradaMayor);
            if (debajoDe(d.connection(), control, cuenta)) throw Rechazo(kCuentaControlCiclo);
            // Under a control account of level 2 and class "1", the account is stored with level 3
            // and class "1".
            d.setValue("cat_nivel", cc.nivel + 1);
            d.setValue("cat_clase", cc.clase);
        });
    });
    // The table refers to itself: an account's code appears in cat_cuenta_control of the accounts
    // under it, hence the different column name in the first entry.
    RegistrarReferencias("catalogo_cuentas",
                         {{"catalogo_cuentas", {"cia_codigo", "cat_cuenta_control"}},
                          {"diario_general_detalle", {"cia_codigo", "cat_codigo"}},
                          {"acumulados_cuentas", {"cia_codigo", "cat_codigo"}}});

    // Codes are held in upper case, and the last number used starts at 0 for a new journal code.
    RegistrarReglasMaestro("codigos_diario", [](db::TableDataset& t) {
        t.field("cdi_codigo", FieldKind::Text, 4).asUpper().withCaption("Código");
        t.setDefault("cdi_ultimo_numero", 0);
    });
    RegistrarReferencias("codigos_diario", {{"diario_general", {"cia_codigo", "cdi_codigo"}}});

    RegistrarReglasMaestro("codigos_diario_localidad", [](db::TableDataset& t) {
        t.field("loc_codigo", FieldKind::Text, 4).asUpper().withCaption("Localidad");
        t.field("cdl_secuencia", FieldKind::Integer).withCaption("Secuencia");
        t.setDefault("cdl_secuencia", 0);
        // The description is copied from the location on every save, replacing whatever the record
        // held, and an unknown location is refused.
        db::chain(t.beforePost, [](db::TableDataset& d) {
            db::Query q(d.connection());
            q.sql("select loc_descripcion from localidades")
                .sql(" where cia_codigo = :cia and loc_codigo = :loc")
                .bind("cia", gs_cia_codigo)
                .bind("loc", d.str("loc_codigo").trimmed())
                .open();
            if (q.isEmpty()) throw Rechazo(kLocalidadNoEncontrada);
            d.setValue("loc_descripcion", q.str("loc_descripcion"));
        });
    });

    RegistrarReglasMaestro("periodo_fiscal", [](db::TableDataset& t) {
        t.field("pfi_codigo", FieldKind::Integer).withCaption("Codigo");
        t.field("pfi_fecha_inicio", FieldKind::Date);
        t.field("pfi_fecha_fin", FieldKind::Date);
        t.setDefault("pfi_estado", "A");
    });
    // Both period tables share these columns, so one set of rules is registered under each name.
    for (const QString& tabla : {QString("periodo_fiscal_detalle"),
                                 QString("periodo_fiscal_localidad")}) {
        RegistrarReglasMaestro(tabla, [](db::TableDataset& t) {
            t.field("pfi_ano", FieldKind::Integer).withCaption("Año");
            t.field("dpf_codigo", FieldKind::Integer).withCaption("Período");
            t.field("dpf_fecha_inicio", FieldKind::Date);
            t.field("dpf_fecha_fin", FieldKind::Date);
            t.setDefault("dpf_estado", "A");
            for (const char* col :
                 {"dpf_utilidad", "dpf_utilidad_acumulada", "dpf_utilidad_anterior"})
                t.setDefault(col, 0);
            // The defaults above do not stop a null from being set later, so the three profit
            // columns are brought to 0 again just before saving.
            db::chain(t.beforePost, [](db::TableDataset& d) {
                ceroSiNulo(d, {"dpf_utilidad", "dpf_utilidad_acumulada", "dpf_utilidad_anterior"});
            });
        });
    }

    RegistrarReglasMaestro("centros_costos", [](db::TableDataset& t) {
        t.field("cco_codigo", FieldKind::Text, 4).asUpper().withCaption("Código");
        t.field("cco_descripcion", FieldKind::Text, 50);
    });
    // A cost centre named by lines or balances keeps them pointing at a known centre.
    RegistrarReferencias("centros_costos",
                         {{"diario_general_detalle", {"cia_codigo", "cco_codigo"}},
                          {"acumulados_cuentas_centros", {"cia_codigo", "cco_codigo"}},
                          {"transacciones_inv_contable", {"cia_codigo", "cco_codigo"}},
                          {"facturas_detalle_contable", {"cia_codigo", "cco_codigo"}},
                          {"transacciones_cxc_contable", {"cia_codigo", "cco_codigo"}},
                          {"transacciones_cxp_det_contable", {"cia_codigo", "cco_codigo"}},
                          {"bancos_detalle_contable", {"cia_codigo", "cco_codigo"}},
                          {"desembolsos_caja_dcontable", {"cia_codigo", "cco_codigo"}},
                          {"parametros_con", {"cia_codigo", "cco_codigo"}}});

    RegistrarReglasMaestro("indicador_financiero_grupo", [](db::TableDataset& t) {
        t.field("ifg_codigo", FieldKind::Text, 4).asUpper().withCaption("Código");
        t.field("ifg_descripcion", FieldKind::Text, 100);
        t.setDefault("ifg_estado", "A");
    });
    // A group with indicators keeps them: orphaned indicators would never print again.
    RegistrarReferencias("indicador_financiero_grupo",
                         {{"indicadores_financieros", {"cia_codigo", "ifg_codigo"}}});

    // The flags and the line type are stored in upper case, matching the "S" and "D" the analysis
    // works with.
    RegistrarReglasMaestro("indicadores_financieros", [](db::TableDataset& t) {
        t.field("ifi_codigo", FieldKind::Text, 4).asUpper().withCaption("Código");
        t.field("ifg_codigo", FieldKind::Text, 4).asUpper();
        t.field("ifi_descripcion", FieldKind::Text, 100);
        t.field("ifi_subtitulo", FieldKind::Text, 100);
        t.field("ifi_observacion", FieldKind::Text, 200);
        t.field("ifi_tipo_linea", FieldKind::Text, 1).asUpper();
        t.field("ifi_negrita", FieldKind::Text, 1).asUpper();
        t.field("ifi_acumulativo", FieldKind::Text, 1).asUpper();
        t.field("ifi_analisis_vertical", FieldKind::Text, 1).asUpper();
        t.field("ifi_estado", FieldKind::Text, 1).asUpper();
        // The indicator queries join the group, so an indicator saved under an unknown group would
        // vanish from them; it is refused here instead.
        db::chain(t.beforePost, [](db::TableDataset& d) {
            if (!DescripcionGrupoIndicador(d.connection(), d.str("ifg_codigo")))
                throw Rechazo(kGrupoIndicadorNoEncontrado);
        });
    });

    RegistrarReglasMaestro("parametros_con", [](db::TableDataset& t) {
        t.field("pfi_codigo", FieldKind::Integer);
        t.setDefault("inventario_periodico", "S");
    });
}

// Keeps the screen's identifier in one place, so callers supply just the message text.
QString ConPantallaParametrosContables(const QString& texto)
{
    return menu::ConPantalla(texto, QStringLiteral("TFSisParametrosCon"));
}
