#include "core/database/actualizacion.h"

#include <QDate>
#include <optional>

#include "core/database/catalogo.h"
#include "core/saldoscliente.h"
#include "core/schema.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace {

// A table the upgrade names but the database lacks is created from its owner's declaration, with
// its key; a table no module declares yet is left for its owner, so no table is ever created
// without a key. Returns whether the table is there now.
bool AsegurarTabla(db::Connection& c, const QString& tabla, const schema::Registro& registro)
{
    const schema::Tabla* t = registro.buscar(tabla.toLower());
    if (!t) {
        qWarning("Actualización: la tabla %s no está declarada; se deja para su módulo",
                 qPrintable(tabla));
        return false;
    }
    c.execRaw(schema::SqlCrearTabla(c, *t));
    return true;
}

// What fills a column just added: the caller's statement, then the two division columns that
// take the receivable parameters' late-charge values.
void LlenarColumnaNueva(db::Connection& c, const QString& col, const QString& posterior)
{
    if (!posterior.trimmed().isEmpty()) c.execRaw(posterior);
    if (col == "div_porciento_mora")
        c.execRaw("update divisiones set div_porciento_mora = (\n"
                  "select max(par_cargos) from parametros_cxc)");
    else if (col == "div_diasgracia_mora")
        c.execRaw("update divisiones set div_diasgracia_mora = (\n"
                  "select max(par_cargos_gracia) from parametros_cxc)");
}

}  // namespace

void CrearColumnaSiNoExiste(db::Connection& c, const QString& tabla, const QString& columna,
                            const QString& tipo, const QString& posterior,
                            const QSet<QString>& agregadas)
{
    const QString col = columna.toLower();
    db::Query q(c, c.dialect().columnExistsSql());
    q.bind("table", tabla).bind("column", col).open();
    if (!q.isEmpty()) {
        if (agregadas.contains(tabla.toLower() + "." + col)) LlenarColumnaNueva(c, col, posterior);
        return;
    }

    // Table and column names come from the fixed list below, never from input.
    const QString alter =
        "alter table " + tabla + " add " + columna.toUpper() + " " + c.dialect().columnType(tipo);
    db::Query t(c, c.dialect().tableExistsSql());
    t.bind("table", tabla).open();
    if (t.isEmpty()) {
        if (!AsegurarTabla(c, tabla, schema::Registro::global())) return;
        // The declaration may hold the column already; it still gets its filling.
        db::Query again(c, c.dialect().columnExistsSql());
        again.bind("table", tabla).bind("column", col).open();
        if (!again.isEmpty()) {
            LlenarColumnaNueva(c, col, posterior);
            return;
        }
    }
    c.execRaw(alter);
    LlenarColumnaNueva(c, col, posterior);
}

void AmpliarColumnaTexto(db::Connection& c, const QString& tabla, const QString& columna, int ancho,
                         const schema::Catalogo* catalogo)
{
    if (!c.dialect().isPostgres()) return;
    if (catalogo) {
        // A column added during this start is not in the widths read before it: ask for it.
        const QString clave = tabla.toLower() + "." + columna.toLower();
        const auto a = catalogo->anchos.constFind(clave);
        if (a != catalogo->anchos.cend()) {
            if (a.value() < ancho)
                c.execRaw(QString("alter table %1 alter column %2 type varchar(%3)")
                              .arg(tabla, columna)
                              .arg(ancho));
            return;
        }
        if (!catalogo->columnas.value(tabla.toLower()).contains(columna.toLower())) return;
    }
    db::Query q(c);
    q.sql("select character_maximum_length as ancho from information_schema.columns")
        .sql(" where table_schema = current_schema() and lower(table_name) = :tabla")
        .sql("   and lower(column_name) = :columna")
        .bind("tabla", tabla.toLower())
        .bind("columna", columna.toLower())
        .open();
    if (q.isEmpty() || q.isNull("ancho") || q.integer("ancho") >= ancho) return;
    c.execRaw(QString("alter table %1 alter column %2 type varchar(%3)")
                  .arg(tabla, columna)
                  .arg(ancho));
}

void ActualizarColumnas(db::Connection& c, const QSet<QString>& agregadas,
                        const schema::Catalogo* catalogo)
{
    struct Paso {
        const char* tabla;
        const char* columna;
        const char* tipo;
        const char* posterior;
    };
    static const Paso pasos[] = {
        {"divisiones", "div_vence_ncf", "datetime", ""},
        {"localidades", "loc_tipo_financiera", "varchar(1)", ""},
        {"parametros_con", "cat_cxp_compania_externa", "varchar(20)", ""},
        {"parametros_con", "cat_intereses_nopercibidos", "varchar(20)", ""},
        {"parametros_con", "cat_intereses_percibidos", "varchar(20)", ""},
        {"clientes", "ver_codigo", "varchar(4)", ""},
        {"facturas", "clt_apodo", "varchar(50)", ""},
        {"facturas", "clt_direccion", "varchar(150)", ""},
        {"facturas", "clt_descripcion", "varchar(200)", ""},
        {"facturas_formas_pago", "fpa_numero_tarjeta", "varchar(12)", ""},
        {"facturas_formas_pago", "fpa_numero_aprobacion", "varchar(12)", ""},
        {"usuarios", "usr_descuento_venta", "numeric(18,2)", ""},
        {"comprobantes_fiscales", "ncf_ind_credito_fiscal", "varchar(1)", ""},
        {"status_buro_credito", "hasta_dias", "int", ""},
        {"clientes_grupos", "cgr_comision", "numeric(18,2)", ""},
        {"clientes_grupos", "cgr_comision_mora", "numeric(18,2)", ""},
        {"divisiones", "div_porciento_mora", "numeric(18,2)", ""},
        {"divisiones", "div_diasgracia_mora", "integer", ""},
        {"parametros_cxc", "dias_gracia_gestion", "integer", ""},
        {"parametros_cxc", "tdo_recibo_cobrador", "varchar(4)", ""},
        {"parametros_fac", "par_autorizar_inicial_futurista", "varchar(1)", ""},
        {"parametros_fac", "par_iniciales_pvta", "varchar(1)", ""},
        {"parametros_fac", "par_base_itbis_tarjeta", "varchar(8)",
         "update parametros_fac set par_base_itbis_tarjeta = 'Neto'"},
        {"parametros_cxc", "tdo_relacion_cobrador", "varchar(4)", ""},
        {"cobrador_recibo_detalle", "fpa_codigo", "varchar(4)", ""},
        {"facturas_cxc", "fcc_porciento_interes", "numeric(18,2)", ""},
        {"facturas_cxc", "fcc_total_interes", "numeric(18,2)", ""},
        {"facturas_cxc", "fcc_subtotal", "numeric(18,2)", ""},
        {"facturas_cxc", "fcc_gracia", "integer", ""},
        {"facturas_cxc_detalle", "fcd_capital", "numeric(18,2)", ""},
        {"facturas_cxc_detalle", "fcd_interes", "numeric(18,2)", ""},
        {"caja", "caj_ind_cajachica", "varchar(1)", ""},
        {"conduces", "con_ind_impreso", "varchar(1)", ""},
        {"prefacturas_detalle", "dpf_precio_minimo", "numeric(18,2)", ""},
        {"facturas_detalle", "dfa_debajo_precio_minimo", "varchar(1)", ""},
        {"articulos", "art_margen_minimo_pormayor", "numeric(18,2)", ""},
        {"facturas_desglose", "fac_gracia", "integer", ""},
        {"parametro_caja", "par_show_ftcredito", "varchar(1)",
         "update parametro_caja set par_show_ftcredito = 'S'"},
        {"parametro_caja", "par_dia_turno", "varchar(1)",
         "update parametro_caja set par_dia_turno = 'N'"},
        // Profiles knew their company by its code's integer value; the company whose code has
        // that value (leading zeros aside) gives the code.
        {"grupo_opciones", "cia_codigo", "varchar(4)",
         "update grupo_opciones set cia_codigo = (\n"
         "select min(cia.cia_codigo) from companias cia\n"
         "where coalesce(nullif(ltrim(trim(cia.cia_codigo), '0'), ''), '0') =\n"
         "cast(grupo_opciones.companiaid as varchar(20)))\n"
         "where cia_codigo is null and companiaid is not null"},
        // The purchase flag used to share the label port's column; its "S"/"N" moves to a
        // column of its own. The old column keeps its value: label printing reads an "N" there
        // as before.
        {"parametros_inv", "par_compras_todos_almacenes", "varchar(1)",
         "update parametros_inv set par_compras_todos_almacenes =\n"
         "upper(trim(par_puerto_salida_label))\n"
         "where par_compras_todos_almacenes is null\n"
         "and upper(trim(par_puerto_salida_label)) in ('S', 'N')"},
    };
    // One catalogue read for the whole list: on an up-to-date database nothing more is asked;
    // a column missing, or just added and still to be filled, takes the full step.
    std::optional<schema::Catalogo> leido;
    if (!catalogo) {
        leido.emplace();
        leido->columnas = schema::ColumnasExistentes(c, &leido->anchos);
        catalogo = &*leido;
    }
    const QHash<QString, QSet<QString>>& existentes = catalogo->columnas;
    for (const Paso& p : pasos) {
        const QString tabla = QString::fromLatin1(p.tabla);
        const QString columna = QString::fromLatin1(p.columna);
        if (existentes.value(tabla).contains(columna) && !agregadas.contains(tabla + "." + columna))
            continue;
        // Undeclared and absent: nothing to ask the database.
        if (!existentes.contains(tabla) && !schema::Registro::global().buscar(tabla)) continue;
        CrearColumnaSiNoExiste(c, tabla, columna, p.tipo, p.posterior, agregadas);
    }

    AmpliarColumnasAntiguas(c, *catalogo);
}

void AmpliarColumnasAntiguas(db::Connection& c, const schema::Catalogo& catalogo)
{
    const QHash<QString, int>& anchosActuales = catalogo.anchos;
    // Columns an older version made too narrow for what they hold.
    static const struct {
        const char* tabla;
        const char* columna;
        int ancho;
    } anchos[] = {
        // The supplier's reference takes 30 characters.
        {"transacciones_cxp", "cxp_referencia", 30},
        // A desk's opening time is kept as a time ("hh:mm"), where it once held "hhmm".
        {"cuadre_caja_moneda", "cca_hora_inicio", 8},
    };
    for (const auto& a : anchos) {
        const QString tabla = QString::fromLatin1(a.tabla);
        const QString columna = QString::fromLatin1(a.columna);
        if (anchosActuales.value(tabla + "." + columna, a.ancho) < a.ancho)
            AmpliarColumnaTexto(c, tabla, columna, a.ancho);
    }
}

void ArreglarDatosUnaVez(db::Connection& c)
{
    static const struct {
        const char* nombre;
        void (*arreglo)(db::Connection&);
    } arreglos[] = {
        // Customers' balances were moved by invoice posting and unposting alone: every
        // customer's is set to his open rows once, and every writer keeps it there since.
        {"clt_balance_filas_abiertas", RecalcularSaldosClientes},
    };
    db::Query q(c, "select nombre from arreglos_programa");
    q.open();
    QSet<QString> hechos;
    for (const db::Row& r : q.rows()) hechos.insert(r.str("nombre").trimmed());
    for (const auto& a : arreglos) {
        const QString nombre = QString::fromLatin1(a.nombre);
        if (hechos.contains(nombre)) continue;
        db::Transaction t(c);
        a.arreglo(c);
        db::Query r(c);
        r.sql("insert into arreglos_programa (nombre, fecha) values (:nombre, :fecha)")
            .bind("nombre", nombre)
            .bind("fecha", QDate::currentDate())
            .exec();
        t.commit();
    }
}

// ---- numeric columns kept at more decimals than an older version gave them ----
void AmpliarEscalasNumericas(db::Connection& c, schema::Catalogo& catalogo)
{
    // Stock, back-order, transit, movement, delivery and count quantities: four decimals, as
    // unit costs and conversion factors. SQLite keeps any value in any column.
    static const char* const cantidades[] = {
        "articulos_almacen.ara_existencia",        "articulos_almacen.ara_backorder",
        "articulos_almacen.ara_entradas_transito", "articulos_almacen.ara_salidas_transito",
        "seriales_almacen.ara_existencia",         "seriales_almacen.ara_backorder",
        "seriales_almacen.ara_entradas_transito",  "seriales_almacen.ara_salidas_transito",
        "articulos_almacen_historico.ara_existencia",
        "articulos_almacen_historico.ara_backorder",
        "articulos_almacen_historico.ara_entradas_transito",
        "articulos_almacen_historico.ara_salidas_transito",
        "transacciones_inv_detalle.dti_cantidad",  "transacciones_inv_detalle.dti_cantidad_bonificada",
        "requisicion_mercancia_detalle.rmd_cantidad",
        "conduces.con_cantidad",                   "conduces.con_entregadas",
        "conduces.con_pendientes",
        "conteo_fisico_detalle.dco_toma1",         "conteo_fisico_detalle.dco_toma2",
        "conteo_fisico_detalle.dco_toma3",         "conteo_fisico_detalle.ara_existencia",
    };
    if (!c.dialect().isPostgres()) return;
    QStringList columnas;
    QSet<QString> tablas;
    for (const char* k : cantidades) {
        const QString clave = QString::fromLatin1(k);
        const auto e = catalogo.escalas.constFind(clave);
        if (e == catalogo.escalas.cend() || e.value() >= 4) continue;
        columnas << clave;
        tablas.insert(clave.section('.', 0, 0));
    }
    if (columnas.isEmpty()) return;
    schema::CambiarConVistas(c, tablas, [&] {
        for (const QString& k : columnas) {
            const QString tabla = k.section('.', 0, 0), columna = k.section('.', 1);
            c.execRaw("alter table " + tabla + " alter column " + columna +
                      " type numeric(18,4)");
        }
    });
    for (const QString& k : columnas) catalogo.escalas.insert(k, 4);
}

namespace {

// The stored hash's width; an older installation's password column may be narrower.
constexpr int kAnchoClave = 128;

}  // namespace

void AmpliarColumnaClave(db::Connection& c, const schema::Catalogo* catalogo)
{
    AmpliarColumnaTexto(c, "usuarios", "usr_password", kAnchoClave, catalogo);
}
