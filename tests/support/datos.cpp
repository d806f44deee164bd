/*
 * Supplies the master data and documents other test helpers build on, by writing rows straight to
 * the tables. insertarFila is the base: it turns a hash of columns into one insert, and siFalta,
 * reemplazarFila and formaPago add a rule for rows that already exist. The entity functions first
 * make the shared rows they can, such as types, lines or units, and then insert their own row, so
 * calls may share parents but not the entity itself. Document functions number their lines from 1
 * and derive totals from them, while the sin... functions remove seeded rows so that a test can
 * put its own in their place.
 */
#include "support/datos.h"

#include "core/filaclave.h"
#include "core/maestros.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace prueba {

void sinComprobantesIniciales(db::Connection& c)
{
    // The rows that refer to these codes go first and comprobantes_fiscales, which holds the codes
    // themselves, last, so no reference is left pointing at a deleted row.
    for (const char* tabla : {"clases_documentos_localidad", "clases_documentos",
                              "equivalencia_impresion_fiscal", "comprobantes_fiscales"}) {
        // A table name cannot be a bound parameter, so it is joined into the text; it comes only
        // from the list above.
        db::Query q(c);
        q.sql(QString("delete from ") + tabla +
              " where cia_codigo = '01' and ncf_codigo in ('B01', 'B02', 'B04', 'B11')")
            .exec();
    }
}

void sinUsuariosIniciales(db::Connection& c)
{
    // Group memberships and details go before the groups, and the user's warehouse, location and
    // company links before the user. Keep that order when adding a table, or a foreign key between
    // them could refuse the delete.
    for (const char* sql :
         {"delete from grupo_opciones_usuario where id_grupo_opciones in (1, 2)",
          "delete from grupo_opciones_detalle where id_grupo_opciones in (1, 2)",
          "delete from grupo_opciones where id_grupo_opciones in (1, 2)",
          "delete from usuarios_almacenes where usr_codigo = 'ADMIN'",
          "delete from usuarios_localidades where usr_codigo = 'ADMIN'",
          "delete from usuario_compania where usr_codigo = 'ADMIN'",
          "delete from usuarios where usr_codigo = 'ADMIN'"}) {
        db::Query q(c);
        q.sql(sql).exec();
    }
}

void sinLineasIniciales(db::Connection& c)
{
    for (const char* tabla : {"sublineas", "lineas"}) {
        db::Query q(c);
        q.sql(QString("delete from ") + tabla + " where cia_codigo = '01' and lin_codigo = '01'")
            .exec();
    }
}

// Replaces the form with the same company and code, then inserts exactly the columns given;
// columns the old row had and valores lacks are not carried over. valores has to hold both
// cia_codigo and fpa_codigo, since the delete finds the old row through them.
void formaPago(db::Connection& c, const QVariantHash& valores)
{
    db::Query q(c);
    q.sql("delete from formas_pago where cia_codigo = :cia and fpa_codigo = :fpa")
        .bind("cia", valores.value("cia_codigo"))
        .bind("fpa", valores.value("fpa_codigo"))
        .exec();
    insertarFila(c, "formas_pago", valores);
}

// Adds one row and does not look for an existing one, so a duplicate key is left to the database
// to refuse. The hash needs at least one column; columns left out take the table's default.
void insertarFila(db::Connection& c, const QString& tabla, const QVariantHash& valores)
{
    QStringList columnas, parametros;
    db::Query q(c);
    // A QVariantHash has no fixed order, so names, placeholders and bindings are built in the same
    // pass to stay in step. {a: 1, b: 2} becomes "(a, b) values (:a, :b)" or the same with both
    // lists swapped, and either is right because the values are bound by name.
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        columnas << it.key();
        parametros << ":" + it.key();
        q.bind(it.key(), it.value());
    }
    q.sql("insert into " + tabla + " (" + columnas.join(", ") + ")")
        .sql(" values (" + parametros.join(", ") + ")")
        .exec();
}

// Deletes whatever matches the key columns and inserts valores in its place. clave must name at
// least one column, or the delete ends in an empty where; each of its columns should also be in
// valores, since the value to match is taken from there. A null key value matches nothing, because
// SQL's = is not true for null.
void reemplazarFila(db::Connection& c, const QString& tabla, const QStringList& clave,
                    const QVariantHash& valores)
{
    QStringList condiciones;
    db::Query q(c);
    for (const QString& col : clave) {
        // Two key columns a and b give "a = :a and b = :b".
        condiciones << col + " = :" + col;
        q.bind(col, valores.value(col));
    }
    q.sql("delete from " + tabla + " where " + condiciones.join(" and ")).exec();
    insertarFila(c, tabla, valores);
}

// Makes the row only when no row has this key. An existing row is left exactly as it is, even if
// resto differs, so callers that need certain values follow up with an update.
void siFalta(db::Connection& c, const QString& tabla, const QVariantHash& clave,
             const QVariantHash& resto)
{
    QStringList columnas;
    QVariantList valores;
    // Names and values are filled in one pass, so the value at each index belongs to the column at
    // the same index.
    for (auto it = clave.cbegin(); it != clave.cend(); ++it) {
        columnas << it.key();
        valores << it.value();
    }
    if (ExisteRegistro(c, tabla, columnas, valores)) return;
    // The key is merged last and wins over resto when both name a column, so the stored row is
    // always the one that was looked for.
    QVariantHash todo = resto;
    todo.insert(clave);
    insertarFila(c, tabla, todo);
}

// The rate is dated 2020-01-01, well before the 2026 dates the document helpers write, so a lookup
// by date for those finds it. Only mon is added to the currencies; base has to exist already if
// the test needs its row.
void tasaCambio(db::Connection& c, const QString& mon, const QString& base, double tasa)
{
    siFalta(c, "monedas", {{"mon_codigo", mon}}, {{"mon_descripcion", mon}});
    insertarFila(c, "monedas_conversion",
                 {{"mon_codigo", mon}, {"mon_codigo_base", base}, {"fecha", QDate(2020, 1, 1)},
                  {"mon_tasa", tasa}});
}

// Adds the company with the inventory parameters and the ART sequence at 0. All three are plain
// inserts, so the code must not be in use yet.
void compania(db::Connection& c, const QString& cia, const QString& descripcion)
{
    insertarFila(c, "companias",
                 {{"cia_codigo", cia}, {"cia_descripcion", descripcion}, {"cia_itbis", 18.0},
                  {"mon_codigo", "RD$"}, {"cia_ncf_cialoc", "C"}, {"cia_ind_contabilidad", "N"}});
    insertarFila(c, "parametros_inv",
                 {{"cia_codigo", cia}, {"par_costo_utilizado", "P"},
                  {"par_secuencia_articulos", "A"}});
    insertarFila(c, "secuencias",
                 {{"cia_codigo", cia}, {"sec_codigo", "ART"}, {"sec_ultimo", 0}});
}

// almacen is only written as the default warehouse; the warehouse itself comes from the function
// almacen, which takes the location in turn.
void localidad(db::Connection& c, const QString& loc, const QString& cia, const QString& almacen)
{
    insertarFila(c, "localidades",
                 {{"cia_codigo", cia}, {"loc_codigo", loc}, {"loc_descripcion", QString("LOCALIDAD " + loc)},
                  {"alm_default", almacen}, {"loc_tipo_impresion", "NOFISCAL"},
                  {"loc_estado", "A"}});
}

void almacen(db::Connection& c, const QString& alm, const QString& cia, const QString& loc)
{
    insertarFila(c, "almacenes",
                 {{"cia_codigo", cia}, {"alm_codigo", alm}, {"alm_descripcion", QString("ALMACEN " + alm)},
                  {"alm_ind_facturable", "S"}, {"alm_estado", "A"}, {"loc_codigo", loc}});
    // A warehouse with a location is recorded twice, in its own row and in almacen_localidad. With
    // a blank location there is no link row.
    if (!loc.isEmpty())
        siFalta(c, "almacen_localidad",
                {{"cia_codigo", cia}, {"alm_codigo", alm}, {"loc_codigo", loc}}, {});
}

void tipoInventario(db::Connection& c, const QString& tpi, const QString& cia)
{
    siFalta(c, "tipos_inventario", {{"cia_codigo", cia}, {"tpi_codigo", tpi}},
            {{"tpi_descripcion", QString("TIPO " + tpi)}, {"tpi_estado", "A"}});
}

void lineaSubLinea(db::Connection& c, const LineaSubLinea& l)
{
    siFalta(c, "lineas", {{"cia_codigo", l.cia}, {"lin_codigo", l.lin}},
            {{"lin_descripcion", l.descripcionLin}, {"lin_estado", "A"}});
    // A blank subline means the line alone is wanted. If the line or subline exists, its
    // description and markup stay as first stored, so differing values in a later call have no
    // effect.
    if (l.sbl.isEmpty()) return;
    siFalta(c, "sublineas", {{"cia_codigo", l.cia}, {"lin_codigo", l.lin}, {"sbl_codigo", l.sbl}},
            {{"sbl_descripcion", l.descripcionSbl},
             {"sbl_markup_vendedor", l.markupVendedor},
             {"sbl_ind_material_servicio", "M"}});
}

// Makes the line, inventory type and unit the article names, then the article, its stock and its
// unit conversions. Warehouses in existencias are not made here.
void articulo(db::Connection& c, const Articulo& a)
{
    // Only the codes are passed on, so a line or subline made here gets the default descriptions
    // of LineaSubLinea. A test that wants others calls lineaSubLinea before the article.
    if (!a.lin.isEmpty()) lineaSubLinea(c, {.lin = a.lin, .sbl = a.sbl, .cia = a.cia});
    tipoInventario(c, a.tpi, a.cia);
    if (!a.unm.isEmpty())
        siFalta(c, "unidades_medidas", {{"unm_codigo", a.unm}}, {{"unm_descripcion", a.unm}});
    // A blank barcode falls back to the article code, so the article can be found by its own code
    // as a barcode.
    insertarFila(c, "articulos",
                 {{"cia_codigo", a.cia}, {"tpi_codigo", a.tpi}, {"art_codigo", a.art},
                  {"art_descripcion", a.descripcion}, {"lin_codigo", a.lin},
                  {"sbl_codigo", a.sbl}, {"unm_codigo", a.unm}, {"art_precio", a.precio},
                  {"art_estado", a.estado},
                  {"art_codigo_barra", a.barra.isEmpty() ? a.art : a.barra},
                  {"art_controla_existencia", "S"}, {"art_ind_impuesto", "S"}});
    // One stock row per warehouse; average, last and standard cost all start at the same a.costo,
    // so a test that must tell them apart has to change them afterwards.
    for (const auto& [alm, cantidad] : a.existencias)
        insertarFila(c, "articulos_almacen",
                     {{"cia_codigo", a.cia}, {"alm_codigo", alm}, {"tpi_codigo", a.tpi},
                      {"art_codigo", a.art}, {"ara_existencia", cantidad},
                      {"ara_costo_promedio", a.costo}, {"ara_ultimo_costo", a.costo},
                      {"ara_costo_estandar", a.costo}, {"ara_punto_reorden", 0.0}});
    // A conversion {"CJ", 12} on an article in UND stores CJ with base UND and quantity 12. The
    // row has no article in its key, so it is shared: if another article already stored CJ to UND,
    // its quantity stays.
    for (const auto& [unidad, cantidad] : a.conversiones) {
        siFalta(c, "unidades_medidas", {{"unm_codigo", unidad}}, {{"unm_descripcion", unidad}});
        siFalta(c, "unidades_medidas_conversion",
                {{"unm_codigo", unidad}, {"unm_codigo_base", a.unm}},
                {{"unm_cantidad", cantidad}});
    }
}

void suplidor(db::Connection& c, const QString& sup, const QString& nombre, const QString& cia)
{
    insertarFila(c, "suplidores", {{"cia_codigo", cia}, {"sup_codigo", sup},
                                   {"sup_nombre", nombre}, {"sup_estado", "A"}});
}

void cliente(db::Connection& c, const QString& clt, const QString& nombres, const QString& cia)
{
    insertarFila(c, "clientes", {{"cia_codigo", cia}, {"clt_codigo", clt},
                                 {"clt_nombres", nombres}, {"clt_estado", "A"}});
}

// Makes the customer's type, seller, collector and status when missing, then the customer and the
// dependent rows asked for. Location 01 and country DO are only referred to and are not made here.
void clienteCompleto(db::Connection& c, const ClienteCompleto& k)
{
    siFalta(c, "tipos_clientes", {{"cia_codigo", k.cia}, {"tcl_codigo", k.tcl}},
            {{"tcl_descripcion", QString("TIPO " + k.tcl)}, {"tcl_estado", "A"}});
    siFalta(c, "vendedores", {{"cia_codigo", k.cia}, {"ven_codigo", k.ven}},
            {{"ven_nombre", QString("VENDEDOR " + k.ven)}});
    siFalta(c, "cobradores", {{"cia_codigo", k.cia}, {"cob_codigo", k.cob}},
            {{"cob_nombre", QString("COBRADOR " + k.cob)}});
    siFalta(c, "status_clientes", {{"cia_codigo", k.cia}, {"stc_codigo", k.stc}},
            {{"stc_descripcion", QString("STATUS " + k.stc)}, {"stc_condicion", k.condicion},
             {"stc_estado", "A"}});
    // clt_estado is the first letter of the condition in upper case, so "Activo" gives A. The
    // status row keeps the whole word, but an existing status is not updated, so reusing a stc
    // code with another condition leaves the two different.
    QVariantHash fila = {{"cia_codigo", k.cia},          {"clt_codigo", k.clt},
                         {"clt_nombres", k.nombres},     {"clt_apellidos", k.apellidos},
                         {"clt_cedula", k.cedula},       {"clt_rnc", k.rnc},
                         {"tcl_codigo", k.tcl},          {"ven_codigo", k.ven},
                         {"cob_codigo", k.cob},          {"stc_codigo", k.stc},
                         {"clt_estado", k.condicion.left(1).toUpper()},
                         {"loc_codigo", "01"},           {"pai_codigo", "DO"},
                         {"clt_casa_propia_alquilada", "A"},
                         {"clt_direccion", "CALLE 1"},   {"clt_telefono", "8095550000"}};
    // Without a positive id the column is left out and the table fills it in its own way, instead
    // of storing a 0 that several customers would share.
    if (k.id > 0) fila.insert("id_cliente", k.id);
    insertarFila(c, "clientes", fila);
    // The same counter restarts for each list, so references, commercial references and jobs are
    // each numbered from 1.
    int n = 0;
    for (const QString& r : k.referencias)
        insertarFila(c, "referencias_clientes",
                     {{"cia_codigo", k.cia}, {"clt_codigo", k.clt}, {"rcl_codigo", ++n},
                      {"rcl_estado", "A"}, {"rcl_nombre", r}, {"rcl_parentesco", "HERMANA"},
                      {"rcl_telefono", "8095551111"}, {"rcl_casa_propia", "P"}});
    n = 0;
    for (const QString& r : k.comerciales)
        insertarFila(c, "referencia_comercial_cliente",
                     {{"cia_codigo", k.cia}, {"clt_codigo", k.clt}, {"rcl_codigo", ++n},
                      {"rcl_estado", "A"}, {"rcl_nombre", r}, {"rcl_limite_credito", 5000.0}});
    n = 0;
    for (const QString& t : k.trabajos)
        insertarFila(c, "clientes_trabajos",
                     {{"cia_codigo", k.cia}, {"clt_codigo", k.clt}, {"tra_codigo", ++n},
                      {"tra_estado", "A"}, {"tra_descripcion", t}, {"tra_puesto", "VENDEDOR"},
                      {"tra_sueldo", 25000.0}});
    // Guarantor and spouse are optional: a blank name means no row at all, not a row with an empty
    // name.
    if (!k.fiador.isEmpty())
        insertarFila(c, "fiadores_clientes",
                     {{"cia_codigo", k.cia}, {"clt_codigo", k.clt}, {"fcl_tipo", "Persona"},
                      {"fcl_nombre", k.fiador}, {"fcl_casa_propia_alquilada", "P"}});
    if (!k.conyuge.isEmpty())
        insertarFila(c, "clientes_conyuge",
                     {{"cia_codigo", k.cia}, {"clt_codigo", k.clt}, {"clc_estado", "A"},
                      {"clc_tipo", "Esposa"}, {"clc_nombres", k.conyuge},
                      {"clc_cedula", k.cedulaConyuge}});
}

// The type as the test describes it, whether the template database seeds one of that code or not.
void tipoDocumento(db::Connection& c, const TipoDocumento& t)
{
    // Two rows describe a type: this one per company and code, and the counter below per location
    // as well. A type used in two locations therefore needs a call for each.
    GuardarFilaPorClave(c, "tipos_documentos",
                        {{"cia_codigo", t.cia}, {"tdo_codigo", t.tdo},
                         {"tdo_descripcion", QString("TIPO " + t.tdo)}, {"tdo_tipo", t.tipo},
                         {"tdo_entrada_salida", t.entradaSalida}, {"tdo_secuencia_auto", "S"},
                         {"tdo_estado", "A"}, {"tdo_afecta_existencia", t.afectaExistencia},
                         {"tdo_afecta_cxp", t.afectaCxp}, {"tdo_debito_credito", t.debitoCredito}},
                        {"cia_codigo", "tdo_codigo"});
    GuardarFilaPorClave(c, "secuencia_documentos_loc",
                        {{"cia_codigo", t.cia}, {"tdo_codigo", t.tdo}, {"loc_codigo", t.loc},
                         {"tdo_secuencia", t.secuencia}},
                        {"cia_codigo", "tdo_codigo", "loc_codigo"});
}

void movimientoInventario(db::Connection& c, const QString& art, const QString& estado,
                          const QString& tdo, qint64 numero, const QString& cia)
{
    // Repeated calls with the same tdo and numero add lines to one document. The header is made by
    // the first call and keeps its state, so a later call with another estado changes only its own
    // line.
    siFalta(c, "transacciones_inv",
            {{"cia_codigo", cia}, {"loc_codigo", "01"}, {"tdo_codigo", tdo}, {"tri_codigo", numero}},
            {{"tri_estado", estado}, {"alm_codigo", "01"}});
    db::Query n(c);
    // Takes the next free item of this document: 1 when it has no lines, because coalesce turns
    // the missing maximum into 0, and 3 when items 1 and 2 exist.
    n.sql("select coalesce(max(dti_item), 0) + 1 as item from transacciones_inv_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = '01' and tdo_codigo = :tdo")
        .sql("   and tri_codigo = :tri")
        .bind("cia", cia)
        .bind("tdo", tdo)
        .bind("tri", numero)
        .open();
    insertarFila(c, "transacciones_inv_detalle",
                 {{"cia_codigo", cia}, {"loc_codigo", "01"}, {"tdo_codigo", tdo},
                  {"tri_codigo", numero}, {"dti_item", n.integer("item")}, {"tpi_codigo", "01"},
                  {"art_codigo", art}, {"alm_codigo", "01"}, {"dti_cantidad", 1.0},
                  {"dti_estado", estado}});
}

void documentoInventario(db::Connection& c, const DocumentoInventario& d)
{
    QVariantHash h{{"cia_codigo", d.cia}, {"loc_codigo", d.loc}, {"tdo_codigo", d.tdo},
                   {"tri_codigo", d.tri}, {"tri_fecha", QDate(2026, 3, 2)}, {"alm_codigo", d.alm},
                   {"tri_estado", d.estado}, {"mon_tasa", d.tasa}, {"tri_concepto", "PRUEBA"}};
    // Columns in encabezado replace the defaults above or add to them, for instance another
    // tri_concepto. Key columns should not be changed this way, as the lines below still take
    // company, location, type and number from d.
    for (auto it = d.encabezado.begin(); it != d.encabezado.end(); ++it) h.insert(it.key(), it.value());
    insertarFila(c, "transacciones_inv", h);
    int item = 0;
    for (const LineaInventario& l : d.lineas) {
        // A negative neto asks for the calculated value: 3 units at 10 give 30. Zero is kept as a
        // real net cost of 0. Bonus units are stored but not counted in the amount.
        const double neto = l.neto < 0 ? l.cantidad * l.costo : l.neto;
        insertarFila(c, "transacciones_inv_detalle",
                     {{"cia_codigo", d.cia}, {"loc_codigo", d.loc}, {"tdo_codigo", d.tdo},
                      {"tri_codigo", d.tri}, {"dti_item", ++item}, {"dti_fecha", QDate(2026, 3, 2)},
                      {"alm_codigo", l.alm.isEmpty() ? d.alm : l.alm}, {"tpi_codigo", "01"},
                      {"art_codigo", l.art}, {"unm_codigo", l.unm}, {"dti_cantidad", l.cantidad},
                      {"dti_cantidad_bonificada", l.bonificada},
                      {"dti_costo_unitario", l.costo}, {"dti_costo_total", neto},
                      {"dti_costo_neto", neto}, {"dti_estado", d.estado}});
    }
}

// Each instalment carries the full d.monto; it is not divided among them. With cuotas = 3 and
// monto = 100 there are three rows of 100, numbered 01, 02 and 03, for a debt of 300. With one
// instalment pag_codigo is blank, and with 0 nothing is written.
void deudaCxp(db::Connection& c, const DeudaCxp& d)
{
    // Due dates are counted from d.fecha each time, not from the previous one, so a short month
    // does not shift the rest: from 31 January 2026 they fall on 28 February and 31 March.
    for (int i = 1; i <= d.cuotas; ++i)
        insertarFila(c, "transacciones_cxp",
                     {{"cia_codigo", d.cia}, {"loc_codigo", d.loc}, {"tdo_codigo", d.tdo},
                      {"cxp_codigo", d.cxp}, {"cxp_item", i},
                      {"pag_codigo", d.cuotas < 2 ? QString() : QString("0" + QString::number(i))},
                      {"sup_codigo", d.sup}, {"cxp_fecha", d.fecha},
                      {"cxp_fecha_vence", d.fecha.addMonths(i)}, {"cxp_monto_original", d.monto},
                      {"cxp_monto_pagado", 0}, {"cxp_balance", d.monto},
                      {"cxp_referencia", QString("F-" + QString::number(d.cxp))}, {"cxp_estado", d.estado}});
}

// Writes a note as already used up: each header row has paid equal to original and balance 0. The
// debts it refers to are not touched.
void notaCxp(db::Connection& c, const NotaCxp& n)
{
    double total = 0;
    // The discount counts as part of what the note settles: lines of 90 with 10 discount and 50
    // with none give 150.
    for (const AplicacionPrueba& l : n.lineas) total += l.monto + l.descuento;
    // Without filas there is one header row for the whole total. When given, filas decide how many
    // rows there are and their amounts, and they are not checked against the total.
    const QList<double> filas = n.filas.isEmpty() ? QList<double>{total} : n.filas;
    int item = 0;
    for (double monto : filas)
        insertarFila(c, "transacciones_cxp",
                     {{"cia_codigo", n.cia}, {"loc_codigo", n.loc}, {"tdo_codigo", n.tdo},
                      {"cxp_codigo", n.cxp}, {"cxp_item", ++item}, {"sup_codigo", n.sup},
                      {"cxp_fecha", n.fecha}, {"cxp_monto_original", monto},
                      {"cxp_monto_pagado", monto}, {"cxp_balance", 0}, {"cxp_estado", n.estado}});
    item = 0;
    for (const AplicacionPrueba& l : n.lineas)
        insertarFila(c, "transacciones_cxp_detalle",
                     {{"cia_codigo", n.cia}, {"loc_codigo", n.loc}, {"tdo_codigo", n.tdo},
                      {"cxp_codigo", n.cxp}, {"dcp_item", ++item}, {"dcp_fecha", n.fecha},
                      {"dcp_monto", l.monto}, {"dcp_monto_descuento", l.descuento},
                      {"dcp_cargo", 0}, {"dcp_balance_actual", 0},
                      {"tdo_codigo_referencia", l.tdo}, {"cxp_codigo_referencia", l.cxp},
                      {"pag_codigo_referencia", l.pag}, {"dcp_estado", n.estado}});
}

void solicitudCompra(db::Connection& c, const SolicitudCompra& s)
{
    // The request's state goes only to the header; its lines are stored as P whatever that state
    // is.
    insertarFila(c, "cotizacion_compra",
                 {{"cia_codigo", s.cia}, {"loc_codigo", s.loc}, {"tdo_codigo", s.tdo},
                  {"tri_codigo", s.tri}, {"tri_fecha", s.fecha}, {"alm_codigo", s.alm},
                  {"sup_codigo", s.sup}, {"tri_estado", s.estado}, {"tri_concepto", "SOLICITUD"}});
    int item = 0;
    for (const auto& [art, cantidad] : s.lineas)
        insertarFila(c, "cotizacion_compra_detalle",
                     {{"cia_codigo", s.cia}, {"loc_codigo", s.loc}, {"tdo_codigo", s.tdo},
                      {"tri_codigo", s.tri}, {"dti_item", ++item}, {"dti_fecha", s.fecha},
                      {"alm_codigo", s.alm}, {"tpi_codigo", "01"}, {"art_codigo", art},
                      {"dti_cantidad", cantidad}, {"dti_estado", "P"}});
}

void ordenCompra(db::Connection& c, const OrdenCompraPrueba& o)
{
    // Totals are summed first because the header goes in before the lines. itbis is an amount per
    // line here, not a percentage as in recepcionPendiente: 10 units at 5 with itbis 9 give gross
    // 50 and net 59.
    double bruto = 0, itbis = 0;
    for (const LineaOrdenCompra& l : o.lineas) {
        bruto += l.cantidad * l.costo;
        itbis += l.itbis;
    }
    QVariantHash h = {{"cia_codigo", o.cia},        {"loc_codigo", o.loc},
                      {"tdo_codigo", o.tdo},        {"tri_codigo", o.tri},
                      {"tri_fecha", o.fecha},       {"alm_codigo", o.alm},
                      {"sup_codigo", o.sup},        {"mon_codigo", o.mon},
                      {"mon_tasa", 1.0},            {"tri_estado", o.estado},
                      {"tri_ind_autorizada", o.autorizada},
                      {"tri_costo_bruto", bruto},   {"tri_total_descuento", 0.0},
                      {"tri_total_itbis", itbis},   {"tri_costo_neto", bruto + itbis},
                      {"usr_codigo_add", o.usrAdd}, {"tri_concepto", "ORDEN"}};
    // The column stays unset when there is no authorising user, which keeps "nobody" apart from a
    // user with a blank code.
    if (!o.usrAutoriza.isEmpty()) h.insert("usr_codigo_autoriza", o.usrAutoriza);
    insertarFila(c, "orden_compra", h);
    int item = 0;
    for (const LineaOrdenCompra& l : o.lineas)
        insertarFila(c, "orden_compra_detalle",
                     {{"cia_codigo", o.cia}, {"loc_codigo", o.loc}, {"tdo_codigo", o.tdo},
                      {"tri_codigo", o.tri}, {"dti_item", ++item}, {"dti_fecha", o.fecha},
                      {"alm_codigo", o.alm}, {"tpi_codigo", "01"}, {"art_codigo", l.art},
                      {"art_descripcion", l.descripcion}, {"dti_cantidad", l.cantidad},
                      {"unm_codigo", "UND"}, {"dti_costo_digitado", l.costo},
                      {"dti_costo_unitario", l.costo}, {"dti_costo_total", l.cantidad * l.costo},
                      {"dti_descuento", 0.0}, {"dti_monto_descuento", 0.0},
                      {"dti_monto_itbis", l.itbis},
                      {"dti_costo_neto", l.cantidad * l.costo + l.itbis},
                      {"dti_cantidad_recibida", l.recibida},
                      {"dti_cantidad_cancelada", l.cancelada},
                      {"dti_cantidad_pendiente", l.cantidad}, {"dti_estado", "P"}});
}

// Stores a receipt whose amounts are all worked out from quantity, unit cost and two percentages.
// Nothing is rounded, so comparisons with posted amounts need a tolerance or values that come out
// even.
void recepcionPendiente(db::Connection& c, const RecepcionPrueba& r)
{
    double bruto = 0, descuento = 0, itbis = 0;
    int item = 0;
    for (const LineaRecepcionPrueba& l : r.lineas) {
        // The discount comes off first and the tax is charged on the rest. 10 units at 100 with 10
        // % discount and 18 % itbis give total 1000, desc 100, imp 162 and net 1062, and a unit
        // cost of 90 after discount.
        const double total = l.cantidad * l.costo;
        const double desc = total * l.descuento / 100;
        const double imp = (total - desc) * l.itbis / 100;
        bruto += total;
        descuento += desc;
        itbis += imp;
        insertarFila(c, "transacciones_inv_detalle",
                     {{"cia_codigo", r.cia}, {"loc_codigo", r.loc}, {"tdo_codigo", r.tdo},
                      {"tri_codigo", r.tri}, {"dti_item", ++item}, {"dti_fecha", r.fecha},
                      {"alm_codigo", r.alm}, {"tpi_codigo", "01"}, {"art_codigo", l.art},
                      {"unm_codigo", "UND"}, {"dti_cantidad", l.cantidad},
                      {"dti_cantidad_bonificada", l.bonificada}, {"dti_costo_bruto", l.costo},
                      {"dti_costo_unitario", l.costo - l.costo * l.descuento / 100},
                      {"dti_costo_total", total}, {"dti_descuento", l.descuento},
                      {"dti_monto_descuento", desc}, {"dti_monto_itbis", imp},
                      {"dti_costo_neto", total - desc + imp}, {"dti_margen_venta", r.margen},
                      {"art_precio_sugerido", l.precioSugerido}, {"dti_estado", r.estado}});
    }
    // The header is written after the lines because its totals are gathered while they are
    // inserted. There is one instalment, for the full net amount, due 30 days after the date.
    QVariantHash h{{"cia_codigo", r.cia},          {"loc_codigo", r.loc},
                   {"tdo_codigo", r.tdo},          {"tri_codigo", r.tri},
                   {"tri_fecha", r.fecha},         {"tri_fecha_recepcion", r.fecha},
                   {"tri_fecha_vence", r.fecha.addDays(30)},
                   {"tri_referencia", r.referencia}, {"tri_ncf", r.ncf},
                   {"alm_codigo", r.alm},          {"sup_codigo", r.sup},
                   {"cpa_codigo", r.cpa},          {"mon_codigo", r.mon},
                   {"mon_tasa", r.tasa},           {"tri_margen_venta", r.margen},
                   {"tri_costo_bruto", bruto},     {"tri_total_descuento", descuento},
                   {"tri_total_itbis", itbis},     {"tri_costo_neto", bruto - descuento + itbis},
                   {"tri_estado", r.estado},       {"tri_ind_autorizada", r.autorizada},
                   {"tri_ind_impresa", r.impresa}, {"tri_entrada_generada", "N"},
                   {"tri_cantidad_cuotas", 1},     {"tri_monto_cuota", bruto - descuento + itbis},
                   {"tri_concepto", "RECEPCION"}};
    // The order's type and number go in together, so a receipt without an order has neither.
    if (!r.tdoOrden.isEmpty()) {
        h.insert("tdo_codigo_orden", r.tdoOrden);
        h.insert("ord_codigo", r.orden);
    }
    insertarFila(c, "transacciones_inv", h);
}

void liquidacionPendiente(db::Connection& c, const LiquidacionPrueba& dada)
{
    // Works on a copy because the amounts left negative are filled in below and the caller's
    // object is const.
    LiquidacionPrueba l = dada;
    double fob = 0, total = 0;
    for (const LineaLiquidacionPrueba& x : l.lineas) {
        fob += x.cantidad * x.fob;
        total += x.cantidad * x.costo;
    }
    // Negative means "calculate it"; 0 or more is kept, so a test can store a header that
    // disagrees with its lines. 3 units at fob 33.333 sum to 99.999 and are stored as 100.00. This
    // has to happen before the insert, where liq_costo_cf and liq_subtotal are built on l.fob.
    if (l.fob < 0) l.fob = num::redondear(fob, 2);
    if (l.total < 0) l.total = num::redondear(total, 2);
    insertarFila(c, "liquidacion",
                 {{"cia_codigo", l.cia},         {"loc_codigo", l.loc},
                  {"tdo_codigo", l.tdo},         {"liq_numero", l.numero},
                  {"cpa_codigo", ""},            {"liq_fecha", l.fecha},
                  {"liq_numero_factura", "F-1"}, {"liq_numero_importacion", "IMP-1"},
                  {"alm_codigo", l.alm},         {"sup_codigo", l.sup},
                  {"mon_tasa", l.tasa},          {"liq_costo_fob", l.fob},
                  {"liq_costo_flete", l.flete},  {"liq_costo_cf", l.fob + l.flete},
                  {"liq_otro_costo", 0.0},       {"liq_subtotal", (l.fob + l.flete) * l.tasa},
                  {"liq_total", l.total},        {"liq_itbis", l.itbis},
                  {"liq_datos_transporte", "  "}, {"liq_estado", l.estado},
                  {"usr_codigo_add", "ADMIN"}});
    int item = 0;
    for (const LineaLiquidacionPrueba& x : l.lineas)
        insertarFila(c, "liquidacion_detalle",
                     {{"cia_codigo", l.cia}, {"loc_codigo", l.loc}, {"tdo_codigo", l.tdo},
                      {"liq_numero", l.numero}, {"lid_item", ++item}, {"alm_codigo", l.alm},
                      {"tpi_codigo", "01"}, {"art_codigo", x.art}, {"unm_codigo", x.unm},
                      {"sar_codigo", x.serie}, {"sup_codigo", l.sup},
                      {"lid_cantidad", x.cantidad}, {"lid_costo_fob", x.fob},
                      {"lid_total_fob", x.cantidad * x.fob}, {"lid_total", x.costo},
                      {"lid_costo_unitario", x.costo}});
}

void simboloMoneda(db::Connection& c, const QString& mon_codigo, const QString& simbolo)
{
    // siFalta would not change a currency already stored, so the symbol is set by a separate
    // update that works in both cases. A currency made here uses its code as description.
    siFalta(c, "monedas", {{"mon_codigo", mon_codigo}}, {{"mon_descripcion", mon_codigo}});
    db::Query q(c, "update monedas set mon_simbolo = :s where mon_codigo = :m");
    q.bind("s", simbolo).bind("m", mon_codigo).exec();
}

}  // namespace prueba
