/*
 * Turns the name of a form field into the master table it looks up, and runs the paged searches
 * behind the lookup dialogs: a standard one for code tables, and special ones for articles and
 * customers. DialogoDeCampo picks the dialog; for the standard one MapearCampoConsulta gives the
 * table and columns that BuscarDatosConsulta accepts. Much of the input is read from gs_ globals
 * (company, inventory type, active form, parent codes), so these must hold the right context
 * before a call. Typed text becomes a contains filter, except for barcodes, which are compared
 * whole.
 */
#include "core/lookups/consultacampos.h"

#include "core/lookups/contiene.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/query.h"

namespace {

// One row ties several field names to a single master. The field name need not equal the key
// column: PRY_CODIGO looks up pcl_codigo, and CDE_CODIGO looks up cdc_codigo.
struct Mapeo {
    // MapearCampoConsulta compares these with the upper-cased field name, so an entry with a
    // lower-case letter would not be found.
    QStringList campos;  // upper case
    const char* tabla;
    const char* codigo;
    const char* descripcion;
};

// Field names and the master each one looks up, in the order they are compared. The three
// rows whose table depends on the working context are handled in MapearCampoConsulta.
const std::vector<Mapeo>& mapeos()
{
    // Built once, on the first call. The search stops at the first row that holds the name, so a
    // field repeated in a later row would have no effect there.
    static const std::vector<Mapeo> lista = {
        {{"DIV_CODIGO"}, "divisiones", "div_codigo", "descripcion"},
        {{"GLO_CODIGO"}, "grupo_localidad", "glo_codigo", "glo_descripcion"},
        {{"STATUS_NOTA"}, "status_nota", "status_notaid", "descripcion"},
        {{"CAN_CODIGO"}, "concepto_anulacion", "can_codigo", "can_descripcion"},
        {{"CIA_DEFECTO"}, "companias", "cia_codigo", "cia_descripcion"},
        {{"AYUDA_NOMBRE"}, "ayuda", "ayuda_nombre", "ayuda_descripcion"},
        {{"TMT_CODIGO"}, "tipo_medio_transporte", "tmt_codigo", "tmt_descripcion"},
        {{"GMT_CODIGO"}, "grupo_medio_transporte", "gmt_codigo", "gmt_descripcion"},
        {{"TDO_CODIGO", "TDO_CODIGO_REFERENCIA", "TDO_CODIGO_ORDEN", "TDO_CODIGO_ENTRADA"},
         "tipos_documentos",
         "tdo_codigo",
         "tdo_descripcion"},
        {{"VEN_CODIGO", "VEN_CODIGOD", "VEN_CODIGOH"}, "vendedores", "ven_codigo", "ven_nombre"},
        {{"GVE_CODIGO"}, "grupo_vendedor", "gve_codigo", "gve_descripcion"},
        {{"CPA_CODIGO"}, "condiciones_pago", "cpa_codigo", "cpa_descripcion"},
        {{"MTR_CODIGO"}, "medios_transporte", "mtr_codigo", "mtr_descripcion"},
        {{"HCO_CODIGO"}, "hojas_costos", "hco_codigo", "hco_descripcion"},
        {{"CAJ_CODIGO"}, "caja", "caj_codigo", "caj_descripcion"},
        {{"OFC_CODIGO"}, "oficial_cobro", "ofc_codigo", "ofc_nombre"},
        {{"CCG_CODIGO"}, "clasificacion_costos_gastos", "ccg_codigo", "ccg_descripcion"},
        {{"CGR_CODIGO"}, "clientes_grupos", "cgr_codigo", "cgr_descripcion"},
        {{"NCF_CODIGO"}, "comprobantes_fiscales", "ncf_codigo", "ncf_descripcion"},
        {{"IFI_CODIGO"}, "indicadores_financieros", "ifi_codigo", "ifi_descripcion"},
        {{"AFG_CODIGO"}, "activos_fijos_grupos", "afg_codigo", "afg_descripcion"},
        {{"AFS_CODIGO"}, "activos_fijos_subgrupos", "afs_codigo", "afs_descripcion"},
        {{"CDC_CODIGO", "CDC_CODIGO_FISICO"}, "conceptos_debitos_creditos", "cdc_codigo", "cdc_descripcion"},
        {{"STC_CODIGO"}, "status_clientes", "stc_codigo", "stc_descripcion"},
        {{"PRY_CODIGO"}, "proyectos_clientes", "pcl_codigo", "pcl_descripcion"},
        {{"FAS_CODIGO"}, "fases", "fas_codigo", "fas_descripcion"},
        {{"INM_CODIGO"}, "inmuebles", "inm_codigo", "inm_descripcion"},
        {{"ELG_CODIGO"}, "elementos_garantias", "elg_codigo", "elg_descripcion"},
        {{"ACF_CODIGO"}, "activos_fijos", "acf_codigo", "acf_descripcion"},
        {{"CAF_CODIGO"}, "categorias_activos_fijos", "caf_codigo", "caf_descripcion"},
        {{"ALM_CODIGO", "ALM_CODIGO_DESTINO"}, "almacenes", "alm_codigo", "alm_descripcion"},
        {{"CLT_CODIGO", "CODIGO_CLIENTE"}, "clientes", "clt_codigo", "clt_nombres"},
        {{"ART_CODIGO_COMPONENTE"}, "articulos", "art_codigo", "art_descripcion"},
        {{"MON_CODIGO", "MON_CODIGO_BASE"}, "monedas", "mon_codigo", "mon_descripcion"},
        {{"TPI_CODIGO", "TPI_DEFECTO"}, "tipos_inventario", "tpi_codigo", "tpi_descripcion"},
        {{"FPA_CODIGO"}, "formas_pago", "fpa_codigo", "fpa_descripcion"},
        {{"MAR_CODIGO"}, "marcas", "mar_codigo", "mar_descripcion"},
        {{"MOD_CODIGO"}, "modelos", "mod_codigo", "mod_descripcion"},
        {{"LIN_CODIGO"}, "lineas", "lin_codigo", "lin_descripcion"},
        {{"SBL_CODIGO"}, "sublineas", "sbl_codigo", "sbl_descripcion"},
        {{"SUP_CODIGO"}, "suplidores", "sup_codigo", "sup_nombre"},
        {{"LOC_CODIGO", "LOC_DEFECTO"}, "localidades", "loc_codigo", "loc_descripcion"},
        {{"COB_CODIGO"}, "cobradores", "cob_codigo", "cob_nombre"},
        {{"VER_CODIGO"}, "verificador_cliente", "ver_codigo", "ver_nombre"},
        {{"BAN_CODIGO"}, "bancos", "ban_codigo", "ban_descripcion"},
        {{"CTA_NUMERO"}, "bancos_cuentas", "cta_numero", "cta_descripcion"},
        {{"TCL_CODIGO"}, "tipos_clientes", "tcl_codigo", "tcl_descripcion"},
        {{"UNM_CODIGO"}, "unidades_medidas", "unm_codigo", "unm_descripcion"},
        {{"CDE_CODIGO"}, "desembolsos_conceptos", "cdc_codigo", "cdc_descripcion"},
        {{"CDI_CODIGO", "CDI_DEPOSITOS", "CDI_DEBITOS", "CDI_CREDITOS"},
         "codigos_diario",
         "cdi_codigo",
         "cdi_descripcion"},
        {{"CAT_CODIGO", "CAT_VALOR_ORIGINAL", "CAT_DEP_ACUMULADA", "CAT_GASTO_DEP", "CAT_INGRESO",
          "CAT_COSTO", "CAT_INVENTARIO"},
         "catalogo_cuentas",
         "cat_codigo",
         "cat_descripcion"},
        {{"CCO_CODIGO"}, "centros_costos", "cco_codigo", "cco_descripcion"},
        {{"TTR_CODIGO", "TTR_CODIGO_PRESTAMOS"},
         "tipos_transacciones",
         "ttr_codigo",
         "ttr_descripcion"},
        {{"TNO_CODIGO"}, "tipos_nominas", "tno_codigo", "tno_descripcion"},
        {{"ARE_CODIGO"}, "areas", "are_codigo", "are_descripcion"},
        {{"DEP_CODIGO"}, "departamentos", "dep_codigo", "dep_descripcion"},
        {{"POS_CODIGO"}, "posiciones", "pos_codigo", "pos_descripcion"},
        {{"EMP_CODIGO"}, "empleados", "emp_codigo", "emp_nombres"},
        {{"TSU_CODIGO"}, "tipos_suplidores", "tsu_codigo", "tsu_descripcion"},
        {{"PRO_CODIGO"}, "provincias_pueblos", "pro_codigo", "pro_descripcion"},
        {{"SEC_CODIGO"}, "viewsector", "sec_codigo", "sector"},
        {{"APT_CODIGO"}, "acciones_personal_tipos", "apt_codigo", "apt_descripcion"},
    };
    return lista;
}

// Tables and columns the standard search may name besides those of the list above.
const Mapeo extras[] = {
    {{}, "unidades_medidas_articulos", "unm_codigo", "unm_descripcion"},
    {{}, "empleados", "emp_codigo", "emp_nombres"},
};

// The three names must match together, by content and letter case. A known table paired with a
// column of another one, such as marcas with mod_descripcion, is refused.
bool esTriple(const Mapeo& m, const ConsultaCampo& c)
{
    return c.tabla == m.tabla && c.codigo == m.codigo && c.descripcion == m.descripcion;
}

// Only tables and columns the mapping can produce are written into a statement.
bool consultaConocida(const ConsultaCampo& c)
{
    // The extras are tried as well because MapearCampoConsulta can swap in a table that no row of
    // the list carries: unidades_medidas_articulos in place of unidades_medidas.
    for (const Mapeo& m : mapeos())
        if (esTriple(m, c)) return true;
    for (const Mapeo& m : extras)
        if (esTriple(m, c)) return true;
    return false;
}

ConsultaCampo desde(const Mapeo& m)
{
    return {m.tabla, m.codigo, m.descripcion};
}

// True when the article in gs_art_codigo has at least one unit of its own in the current company
// and inventory type. What matters is whether a row comes back, not what it holds.
bool tieneUnidadesPropias(db::Connection& c)
{
    db::Query q(c);
    q.sql("select 1 as hay from unidades_medidas_articulos")
        .sql(" where cia_codigo = :cia and tpi_codigo = :tpi and art_codigo = :art")
        .bind("cia", gs_cia_codigo)
        .bind("tpi", gs_tpi_codigo)
        .bind("art", gs_art_codigo)
        .open();
    return !q.isEmpty();
}

}  // namespace

// Returns the master of a field and leaves the same three names in the gs_consulta_ globals. The
// list gives the usual answer and the working context may then replace it, so the overrides have
// to stay after the loop. A field without a master gives empty names.
ConsultaCampo MapearCampoConsulta(const QString& campo)
{
    // Cleared before the search so that nothing of the previous field survives. gs_consulta_campo
    // is emptied too, and is not filled again here.
    gs_consulta_tabla.clear();
    gs_consulta_codigo.clear();
    gs_consulta_descripcion.clear();
    gs_consulta_campo.clear();

    const QString nombre = campo.toUpper();
    ConsultaCampo r;
    for (const Mapeo& m : mapeos()) {
        // Whole names are compared, so CDC_CODIGO_FISICO is not caught by the exception for
        // CDC_CODIGO below: it keeps its master on the petty-cash form, while CDC_CODIGO leaves
        // the loop with r still empty.
        if (!m.campos.contains(nombre)) continue;
        // Petty-cash disbursements name their own concepts in this field.
        if (nombre == "CDC_CODIGO" && gs_forma_activa == "fProDesembolsosCaja") break;
        r = desde(m);
        break;
    }
    // Replaces the suplidores row found above: when the flag is "S" the supplier field lists
    // employees instead. In the units case further down just the table changes, since both unit
    // tables share the column names; fdatamodulo is tested before its connection is used.
    if (nombre == "SUP_CODIGO" && gs_bat_afecta_nomina == "S")
        r = {"empleados", "emp_codigo", "emp_nombres"};
    // With units defined for the article in hand, only those are offered.
    if (nombre == "UNM_CODIGO" && !gs_art_codigo.isEmpty() && fdatamodulo &&
        tieneUnidadesPropias(fdatamodulo->principal()))
        r.tabla = "unidades_medidas_articulos";

    gs_consulta_tabla = r.tabla;
    gs_consulta_codigo = r.codigo;
    gs_consulta_descripcion = r.descripcion;
    return r;
}

// Estandar is also the answer for a field nobody knows, so it does not prove that a lookup exists;
// HayConsultaParaCampo settles that. ART_CODIGO_COMPONENTE is not caught here and goes through the
// standard search on articulos.
DialogoConsulta DialogoDeCampo(const QString& campo)
{
    const QString nombre = campo.toUpper();
    if (nombre == "ART_CODIGO") return DialogoConsulta::Articulos;
    if (nombre == "CLT_CODIGO" || nombre == "CODIGO_CLIENTE" || nombre == "CLT_CEDULA" ||
        nombre == "CLT_REFERENCIA")
        return DialogoConsulta::Clientes;
    return DialogoConsulta::Estandar;
}

// More than a question: for a standard field it runs MapearCampoConsulta, which overwrites the
// gs_consulta_ globals and, for UNM_CODIGO, may query the database. Fields with the article or
// customer dialog return before that and leave the globals alone.
bool HayConsultaParaCampo(const QString& campo)
{
    if (DialogoDeCampo(campo) != DialogoConsulta::Estandar) return true;
    return !MapearCampoConsulta(campo).vacia();
}

// ---------------------------------------------------------------- standard lookup

namespace {

struct FiltroForma {
    const char* forma;
    bool sinMayusculas;  // names written in capitals compare without regard to case
    // SQL text joined to the other conditions with "and", so a fragment with an "or" at its top
    // level would need its own parentheses.
    const char* condicion;
};

// Document types a process form may use. The first matching row applies.
const FiltroForma filtrosForma[] = {
    {"FPROSALIDASINVENTARIO", true, "tdo_tipo = 'AJ' and tdo_entrada_salida = 'S'"},
    {"FPROREGISTRONOTASDEBITOCREDITO", true, "tdo_tipo in ('NC','ND') and tdo_afecta_cxc = 'S'"},
    {"finvprocotizaciones", false, "tdo_tipo = 'SC'"},
    {"fprorequisicionmercancia", false, "tdo_tipo = 'RM'"},
    {"FProOrdenesCompras", false, "tdo_tipo = 'OC'"},
    {"FProdevolucioncompras", false, "tdo_tipo = 'DC'"},
    {"FProRecepcionInventario", false, "tdo_tipo in ('CO','TR') and tdo_entrada_salida = 'E'"},
    {"FProTransferenciaInventario", false, "tdo_tipo = 'TR'"},
    {"FPROAJUSTESINVENTARIO", true, "tdo_tipo = 'AJ' and tdo_entrada_salida = 'E'"},
    {"ffacprocotizaciones", false, "tdo_tipo = 'CV'"},
    {"fpropedidos", false, "tdo_tipo = 'PE'"},
    {"fprorevisarpedidos", false, "tdo_tipo = 'PE'"},
    {"fproprefacturas", false,
     "tdo_tipo = 'PF' and tdo_afecta_cxc <> 'S' and tdo_afecta_pagares <> 'S' and "
     "tdo_afecta_existencia <> 'S'"},
    {"fProRevisarPreFacturas", false,
     "tdo_tipo = 'PF' and tdo_afecta_cxc <> 'S' and tdo_afecta_pagares <> 'S' and "
     "tdo_afecta_existencia <> 'S'"},
    {"FProFacturas", false, "tdo_tipo = 'FT'"},
    {"FProDevoluciones", false, "tdo_tipo = 'DV'"},
    {"FProFacturascxp", false, "tdo_tipo = 'CO' and tdo_afecta_cxp = 'S'"},
};

// The whole name has to match, so FProFacturas does not pick up the row of FProFacturascxp. The
// pointer refers to the static table and stays valid; it is null for a form without a row.
const FiltroForma* filtroForma(const QString& forma)
{
    for (const FiltroForma& f : filtrosForma) {
        if (forma.compare(f.forma, f.sinMayusculas ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0)
            return &f;
    }
    return nullptr;
}

// Null means the form sets no limit, and BuscarDatosConsulta then offers every active document
// type of the company.
const char* condicionForma(const QString& forma)
{
    const FiltroForma* f = filtroForma(forma);
    return f ? f->condicion : nullptr;
}

// The kind of type a form wants, for the forms a new database leaves without one.
const QPair<const char*, const char*> tiposQueFaltan[] = {
    {"FProFacturascxp",
     "No hay tipos de documento para facturas de suplidores. Defina uno en \"Parametrización > "
     "Inventario y Compras\" con el tipo \"Compra\" y \"Afecta Cuentas por Pagar\" marcado."},
};

// Tables searched without a company condition. A new master that has no cia_codigo column must be
// added here, or its query would name a column that does not exist. The match is exact, so
// unidades_medidas_articulos is still limited to the company.
bool sinCompania(const QString& tabla)
{
    return tabla == "unidades_medidas" || tabla == "monedas" || tabla == "ayuda";
}

bool tieneLetras(const QString& texto)
{
    for (const QChar c : texto)
        if (c.isLetter()) return true;
    return false;
}

}  // namespace

// Explains an empty list of document types to the user. The form is first resolved through
// filtroForma, and the spelling stored there is what the message table is compared with, so both
// tables must write the name identically. The result is empty when the form has no filter or no
// message.
QString MensajeSinTiposForma(const QString& forma)
{
    const FiltroForma* f = filtroForma(forma);
    if (!f) return {};
    for (const auto& [nombre, mensaje] : tiposQueFaltan)
        if (QLatin1String(nombre) == QLatin1String(f->forma)) return QString::fromUtf8(mensaje);
    return {};
}

// Returns up to `cuantas` rows, skipping the first `desde`, with the columns codigo and
// descripcion. The filters that depend on the table come from the globals as they stand at the
// call, so a change of area, line or bank between two pages changes the list being paged.
QList<db::Row> BuscarDatosConsulta(db::Connection& c, const BusquedaEstandar& b, int desde,
                                   int cuantas)
{
    const ConsultaCampo& k = b.consulta;
    // Has to come before any SQL is built: table and column names cannot be bound as parameters
    // and are joined into the text below, so this check is what limits them to known ones.
    if (!consultaConocida(k)) throw db::Error("Consulta desconocida: " + k.tabla);
    const QString& t = k.tabla;

    // The second column keeps the pages in a stable order.
    const QString codigo = t + "." + k.codigo, descripcion = t + "." + k.descripcion;
    // With porCodigo, marcas is ordered by "marcas.mar_codigo, marcas.mar_descripcion"; without it
    // the two change places. The names carry the table, so whatever source the text filter returns
    // must still expose it under its own name.
    const QString orden = b.porCodigo ? codigo + ", " + descripcion : descripcion + ", " + codigo;

    db::Query q(c);
    QString origen = t;
    QStringList donde;
    if (!b.texto.trimmed().isEmpty()) {
        // Of the large masters only the articles come here; their list has no other conditions
        // than the company and the inventory type.
        ListaContiene lista;
        if (t == "articulos") {
            lista.iguales << qMakePair(QString("cia_codigo"), QVariant(gs_cia_codigo));
            if (!gs_tpi_codigo.trimmed().isEmpty())
                lista.iguales << qMakePair(QString("tpi_codigo"), QVariant(gs_tpi_codigo));
            lista.orden = b.porCodigo ? QStringList{k.codigo, k.descripcion}
                                      : QStringList{k.descripcion, k.codigo};
            // Rows that must be reached to fill the page, counting those skipped: a page of 25
            // starting at 50 needs 75.
            lista.filas = desde + cuantas;
        }
        // The filter gives back both a source and a condition. The source replaces the plain table
        // in "from" and the condition joins the "where", so the two must be used together.
        const FiltroContiene f =
            FiltrarContiene(q, t, {}, b.porCodigo ? k.codigo : k.descripcion, b.texto, "texto",
                            t == "articulos" ? &lista : nullptr);
        origen = f.desde;
        donde << f.condicion;
    }
    // Sectors also return their province, because the list can span several provinces when
    // gs_pro_codigo is empty and the sector code alone would not tell which one was chosen.
    q.sql("select " + t + "." + k.codigo + " as codigo, " + t + "." + k.descripcion +
          " as descripcion" + (t == "viewsector" ? ", pro_codigo" : "") + " from " + origen);
    if (!sinCompania(t)) {
        donde << t + ".cia_codigo = :cia";
        // Values may be bound before the text that names them is added, as here: the statement is
        // complete only when open() is called.
        q.bind("cia", gs_cia_codigo);
    }
    if (t == "tipos_documentos") {
        // On the form fpropedidos the conditions become company, tdo_estado = 'A' and tdo_tipo =
        // 'PE'.
        donde << "tdo_estado = 'A'";
        if (const char* f = condicionForma(gs_forma_activa)) donde << f;
    } else if (t == "catalogo_cuentas") {
        donde << "cat_tipo = 'D'";
    } else if (t == "departamentos") {
        // Applied even when the area is empty, in contrast to the province of a sector below. The
        // parent code must therefore be set first, or the list comes out without the departments
        // of any real area. Sublines, models, asset subgroups and bank accounts follow the same
        // rule.
        donde << "are_codigo = :are";
        q.bind("are", gs_are_codigo);
    } else if (t == "secciones") {
        donde << "are_codigo = :are"
              << "dep_codigo = :dep";
        q.bind("are", gs_are_codigo).bind("dep", gs_dep_codigo);
    } else if (t == "sublineas") {
        donde << "lin_codigo = :lin";
        q.bind("lin", gs_lin_codigo);
    } else if (t == "modelos") {
        donde << "mar_codigo = :mar";
        q.bind("mar", gs_mar_codigo);
    } else if (t == "viewsector") {
        // Without a province the condition is left out and the company's sectors are listed
        // together.
        if (!gs_pro_codigo.isEmpty()) {
            donde << "pro_codigo = :pro";
            q.bind("pro", gs_pro_codigo);
        }
    } else if (t == "activos_fijos_subgrupos") {
        donde << "afg_codigo = :afg";
        q.bind("afg", gs_afg_codigo);
    } else if (t == "bancos_cuentas") {
        // Accounts of the bank that belong to the current location or to none.
        donde << "ban_codigo = :ban"
              << "(loc_codigo = :loc or loc_codigo is null or loc_codigo = '')";
        q.bind("ban", gs_ban_codigo).bind("loc", gs_loc_codigo);
    } else if (t == "articulos") {
        // Must agree with the test that filled `lista` above, so that the list described to the
        // text filter has the same company and inventory type as the rows selected here.
        if (!gs_tpi_codigo.trimmed().isEmpty()) {
            donde << "tpi_codigo = :tpi";
            q.bind("tpi", gs_tpi_codigo);
        }
    } else if (t == "unidades_medidas_articulos") {
        donde << "tpi_codigo = :tpi"
              << "art_codigo = :art";
        q.bind("tpi", gs_tpi_codigo).bind("art", gs_art_codigo);
    } else if (t == "comprobantes_fiscales") {
        // Only the receipt types the save can draw for the document class: from the company's
        // counters when the company numbers per company and the location prints its receipts
        // (fiscally or not), else from the current location's.
        if (!gs_cld_codigo.trimmed().isEmpty()) {
            // Trimmed and upper-cased so that a stored value such as "fiscal " still counts as
            // FISCAL. With a blank document class this whole block is skipped and the company's
            // receipt types are not narrowed.
            const QString impresion = gs_loc_tipo_impresion.trimmed().toUpper();
            if (gb_ncf_por_compania && (impresion == "FISCAL" || impresion == "NOFISCAL")) {
                donde << "ncf_codigo in (select ncf_codigo from clases_documentos"
                         " where cia_codigo = :cia_cld and cld_codigo = :cld)";
                q.bind("cia_cld", gs_cia_codigo).bind("cld", gs_cld_codigo);
            } else {
                donde << "ncf_codigo in (select ncf_codigo from clases_documentos_localidad"
                         " where cia_codigo = :cia_cld and loc_codigo = :loc and cld_codigo = :cld)";
                q.bind("cia_cld", gs_cia_codigo).bind("loc", gs_loc_codigo).bind("cld", gs_cld_codigo);
            }
        }
    }
    // There may be no condition at all: monedas without typed text has neither a company nor a
    // filter. Since the parts are joined with "and", the location test of the bank accounts, which
    // uses "or", is wrapped in parentheses.
    if (!donde.isEmpty()) q.sql(" where " + donde.join(" and "));
    q.sql(" order by " + orden);
    q.sql(" limit :cuantas offset :desde").bind("cuantas", cuantas).bind("desde", desde).open();
    return q.rows();
}

// ---------------------------------------------------------------- article search

QList<db::Row> BuscarArticulosConsulta(db::Connection& c, BusquedaArticulo modo,
                                       const QString& texto, int desde, int cuantas)
{
    // These defaults serve the search by description. `columna` is what the text is compared with
    // and `orden` is what sorts the list; they differ for barcodes, whose results are sorted by
    // reference.
    const char* orden = "art_descripcion";
    const char* columna = "art_descripcion";
    switch (modo) {
        case BusquedaArticulo::Codigo:
            orden = columna = "art_codigo";
            break;
        case BusquedaArticulo::Descripcion:
            break;
        case BusquedaArticulo::Referencia:
            orden = columna = "art_referencia";
            break;
        case BusquedaArticulo::CodigoBarra:
            orden = "art_referencia";
            columna = "art_codigo_barra";
            break;
    }

    db::Query q(c);
    QString origen = "articulos a";
    QStringList donde{"a.cia_codigo = :cia"};
    ListaContiene lista;
    // Repeats for the text filter the equalities put in `donde`. Whoever adds a fixed condition to
    // one should check the other, or the described list and the real one drift apart.
    lista.iguales << qMakePair(QString("cia_codigo"), QVariant(gs_cia_codigo));
    if (!gs_tpi_codigo.trimmed().isEmpty()) {
        donde << "a.tpi_codigo = :tpi";
        q.bind("tpi", gs_tpi_codigo);
        lista.iguales << qMakePair(QString("tpi_codigo"), QVariant(gs_tpi_codigo));
    }
    // Has to follow the same order as the final "order by", the code breaking ties, because the
    // filter may decide to walk the list in this order.
    lista.orden = QStringList{orden, "art_codigo"};
    lista.filas = desde + cuantas;
    // Chooses between two shapes of the statement. False is the general one: an inner query picks
    // the page and an outer one adds the stock.
    bool unaPasada = false;
    if (!texto.trimmed().isEmpty()) {
        // A barcode must match in full, unlike the other modes, which find the text inside the
        // column.
        if (modo == BusquedaArticulo::CodigoBarra) {
            // Letter case matters only for letters: a barcode of digits is compared as it is,
            // through its index.
            if (tieneLetras(texto)) {
                donde << "upper(a.art_codigo_barra) = :texto";
                q.bind("texto", texto.toUpper());
            } else {
                donde << "a.art_codigo_barra = :texto";
                q.bind("texto", texto);
            }
        } else {
            const FiltroContiene f =
                FiltrarContiene(q, "articulos", "a", columna, texto, "texto", &lista);
            origen = f.desde;
            donde << f.condicion;
            // SQLite walking the list's order sorts only the rows up to the end of the page as
            // it goes: for the first page, the one every keystroke asks for, the stock is summed
            // for them in the same pass, sparing a second sort of the whole rows. A later page
            // would sum it for every row before it too.
            unaPasada = c.dialect().isSqlite() && f.recorre && desde == 0;
        }
    }
    // %1 receives the alias of the row whose stock is summed: "a" in the single pass, "art" in the
    // outer query. An article without warehouse rows gets null, not zero, because a sum over no
    // rows is null.
    const QString existencia =
        "(select sum(ara.ara_existencia) from articulos_almacen ara"
        " where ara.cia_codigo = %1.cia_codigo and ara.art_codigo = %1.art_codigo)"
        " as ara_existencia";
    // :itbis is a fraction, bound below as the company's percentage divided by 100. With a rate of
    // 18, a price of 200 gives 200 + 200 * 0.18 = 236.
    const QString conItbis = "a.*, (a.art_precio + a.art_precio * :itbis) as art_precio_itbis";
    if (unaPasada) {
        q.sql("select " + conItbis + ", " + existencia.arg("a"));
    } else {
        // The page is chosen first, so the stock is summed only for the rows shown.
        q.sql("select art.*, " + existencia.arg("art")).sql("  from (select " + conItbis);
    }
    q.sql("          from " + origen).sql("         where " + donde.join(" and "));
    // A barcode finds a handful of rows through its own index; ordering them by an expression
    // keeps the planner from walking the reference index instead.
    const QString ordenInterno = modo == BusquedaArticulo::CodigoBarra
                                     ? QString("coalesce(a.art_referencia, '')")
                                     : QString("a.") + orden;
    // The outer query needs its own order, since SQL does not promise that the order of a subquery
    // survives. It is the inner one again under the alias art, with a missing reference sorted as
    // an empty text.
    const QString ordenExterno = modo == BusquedaArticulo::CodigoBarra
                                     ? QString("coalesce(art.art_referencia, '')")
                                     : QString("art.") + orden;
    // The article code settles ties: without it, articles sharing a description could change
    // places between two queries, and one could show up on two pages while another is skipped.
    q.sql("  order by " + ordenInterno + ", a.art_codigo limit :cuantas offset :desde");
    // Closes the parenthesis opened by the two-step branch above, so both places must test
    // unaPasada in the same way.
    if (!unaPasada) q.sql(") art order by " + ordenExterno + ", art.art_codigo");
    q.bind("itbis", gr_cia_itbis / 100.0)
        .bind("cia", gs_cia_codigo)
        .bind("cuantas", cuantas)
        .bind("desde", desde)
        .open();
    return q.rows();
}

// Lists the stock of an article by warehouse. It starts from articulos_almacen, so a warehouse
// with no row there is missing from the result rather than shown with zero. The current inventory
// type is not applied: if the code exists in several types, the rows of all of them are returned.
QList<db::Row> ExistenciaArticuloAlmacenes(db::Connection& c, const QString& art_codigo)
{
    db::Query q(c);
    q.sql("select art.art_codigo, art.art_descripcion, art.art_referencia,")
        .sql("       alm.alm_codigo, alm.alm_descripcion, ara.ara_existencia")
        .sql("  from articulos_almacen ara")
        .sql(
            "  join almacenes alm on alm.cia_codigo = ara.cia_codigo and alm.alm_codigo = "
            "ara.alm_codigo")
        .sql("  join articulos art on art.cia_codigo = ara.cia_codigo")
        .sql("   and art.tpi_codigo = ara.tpi_codigo and art.art_codigo = ara.art_codigo")
        .sql(" where ara.cia_codigo = :cia and ara.art_codigo = :art")
        .sql(" order by art.art_descripcion, alm.alm_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("art", art_codigo)
        .open();
    return q.rows();
}

// ---------------------------------------------------------------- customer search

QString CompaniaConsultaClientes()
{
    // A blank override falls back to the working company. "ALL" is passed on as it is, and
    // BuscarClientesConsulta reads it as every company.
    const QString cia = gs_cia_codigo_consulta.trimmed();
    return cia.isEmpty() ? gs_cia_codigo : cia;
}

// Returns one page of customers of the company given by CompaniaConsultaClientes, or of every
// company for "ALL". In that last case blank text throws Rechazo before any query is made.
QList<db::Row> BuscarClientesConsulta(db::Connection& c, BusquedaCliente modo, const QString& texto,
                                      int desde, int cuantas)
{
    const QString cia = CompaniaConsultaClientes();
    const bool todas = cia == "ALL";
    const bool conTexto = !texto.trimmed().isEmpty();
    // Every company's customers are too many to list without a criterion.
    if (todas && !conTexto) throw Rechazo("STOP!!! Debe especificar un criterio de busqueda!!!");

    const char* columna = "clt_nombres";
    const char* orden = "clt_nombres";
    switch (modo) {
        case BusquedaCliente::Codigo:
            columna = orden = "clt_codigo";
            break;
        case BusquedaCliente::Nombre:
        // Shares the defaults with the search by name: the text is compared with the guarantor's
        // name, but the list shows customers and is sorted by their own names.
        case BusquedaCliente::Codeudor:
            break;
        case BusquedaCliente::Apellido:
            columna = orden = "clt_apellidos";
            break;
        case BusquedaCliente::Telefono:
            columna = orden = "clt_telefono";
            break;
        case BusquedaCliente::Cedula:
            columna = orden = "clt_cedula";
            break;
        case BusquedaCliente::Direccion:
            columna = orden = "clt_direccion";
            break;
    }

    db::Query q(c);
    QString origen = "clientes";
    QStringList donde;
    if (!todas) {
        donde << "clientes.cia_codigo = :cia";
        q.bind("cia", cia);
    }
    if (conTexto) {
        if (modo == BusquedaCliente::Codeudor) {
            // The guarantors are searched once, not once per customer.
            const FiltroContiene f =
                FiltrarContiene(q, "fiadores_clientes", "f", "fcl_nombre", texto);
            // Company and code are compared as a pair, because the same customer code may exist in
            // two companies. Using "in" rather than a join keeps a customer with two matching
            // guarantors down to one row.
            donde << "(clientes.cia_codigo, clientes.clt_codigo) in"
                     " (select f.cia_codigo, f.clt_codigo from " +
                         f.desde + " where " + f.condicion + ")";
        } else {
            // Across every company no index holds the list's order to try a walk of it.
            ListaContiene lista;
            lista.iguales << qMakePair(QString("cia_codigo"), QVariant(cia));
            // The same three columns, in the same order, as the "order by" at the end; change them
            // together.
            lista.orden = QStringList{orden, "clt_codigo", "cia_codigo"};
            lista.filas = desde + cuantas;
            // For "ALL" the list is withheld: `lista` would then hold "ALL" as if it were a
            // company code, which no condition of this query asks for.
            const FiltroContiene f = FiltrarContiene(q, "clientes", {}, columna, texto, "texto",
                                                     todas ? nullptr : &lista);
            origen = f.desde;
            donde << f.condicion;
        }
    }
    // The company is part of the result, since in a search across companies the customer code
    // alone does not identify the row.
    q.sql("select clientes.cia_codigo, clientes.clt_codigo, clientes.clt_nombres,")
        .sql("       clientes.clt_apellidos, clientes.clt_cedula, clientes.clt_telefono,")
        .sql("       clientes.clt_contacto, clientes.clt_propietario, clientes.clt_direccion")
        .sql("  from " + origen);
    if (!donde.isEmpty()) q.sql(" where " + donde.join(" and "));
    // The company comes last to separate customers that share both the sorted value and the code,
    // which keeps the pages stable for "ALL" too.
    q.sql(QString(" order by clientes.") + orden + ", clientes.clt_codigo, clientes.cia_codigo")
        .sql(" limit :cuantas offset :desde")
        .bind("cuantas", cuantas)
        .bind("desde", desde)
        .open();
    return q.rows();
}
