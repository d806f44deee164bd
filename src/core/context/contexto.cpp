// The working-context datasets of the data module and the keyed lookups.
#include <QHash>

#include "core/database/actualizacion.h"
#include "core/database/catalogo.h"
#include "core/context/accesousuario.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/schema.h"
#include "platform/db/query.h"

namespace {

// One equality of a lookup's where clause. The column and the name callers use for its value are
// kept apart because they can differ: {"cia_codigo", "loc_codigo"} becomes "cia_codigo =
// :loc_codigo".
struct Clave {
    const char* columna;
    const char* parametro;  // null: same as the column
};

// Describes one lookup as data, from which preparada builds the SQL. Names, tables and conditions
// are pasted into the statement as they stand, so they must be fixed text of the program; only key
// values are bound. condicion and orden are dereferenced without a null test, so "none" is written
// as "" and not as nullptr.
struct Consulta {
    const char* nombre;
    const char* tabla;
    std::vector<Clave> claves;
    const char* condicion;  // extra condition, may be empty
    const char* orden;      // order by, may be empty
};

// Every keyed lookup of the data module: one table, one equality per key column.
const std::vector<Consulta>& consultas()
{
    // Built once and never changed afterwards. The index in buscarConsulta and the cache in
    // preparada both hold addresses of these elements, so the list must not grow or be reordered
    // at run time. To add a lookup, add a row here, with a name that differs from the others in
    // more than letter case, since the index also holds the lower-case form.
    static const std::vector<Consulta> lista = {
        {"qryTipos_Documentos", "tipos_documentos", {{"cia_codigo", nullptr}, {"tdo_codigo", nullptr}}, "", ""},
        {"qryTipos_DocumentosAdo", "tipos_documentos", {{"cia_codigo", nullptr}, {"tdo_codigo", nullptr}}, "", ""},
        {"qryArticulos", "articulos", {{"cia_codigo", nullptr}, {"tpi_codigo", nullptr}, {"art_codigo", nullptr}}, "", "art_descripcion"},
        {"qryarticulosADO", "articulos", {{"cia_codigo", nullptr}, {"tpi_codigo", nullptr}, {"art_codigo", nullptr}}, "", ""},
        {"qryarticulo_cb", "articulos", {{"cia_codigo", nullptr}, {"tpi_codigo", nullptr}, {"art_codigo_barra", nullptr}}, "", ""},
        {"qryarticulo_serie", "articulo_serie", {{"cia_codigo", nullptr}, {"tpi_codigo", nullptr}, {"ser_codigo", nullptr}}, "", ""},
        {"qryArticulo_Almacen", "articulos_almacen", {{"cia_codigo", nullptr}, {"alm_codigo", nullptr}, {"tpi_codigo", nullptr}, {"art_codigo", nullptr}}, "", ""},
        {"qryarticulo_almacenADO", "articulos_almacen", {{"cia_codigo", nullptr}, {"alm_codigo", nullptr}, {"tpi_codigo", nullptr}, {"art_codigo", nullptr}}, "", ""},
        {"qryMarcas", "marcas", {{"cia_codigo", nullptr}, {"mar_codigo", nullptr}}, "", ""},
        {"qryModelos", "modelos", {{"cia_codigo", nullptr}, {"mar_codigo", nullptr}, {"mod_codigo", nullptr}}, "", ""},
        {"qryLineas", "lineas", {{"cia_codigo", nullptr}, {"lin_codigo", nullptr}}, "", ""},
        {"qrySubLineas", "sublineas", {{"cia_codigo", nullptr}, {"lin_codigo", nullptr}, {"sbl_codigo", nullptr}}, "", ""},
        {"qryUnidad_Medida", "unidades_medidas", {{"unm_codigo", nullptr}}, "", ""},
        {"qryUnidades_medidas_Conversion", "unidades_medidas_conversion", {{"unm_codigo", nullptr}, {"unm_codigo_base", nullptr}}, "", ""},
        {"qryTipo_Inventario", "tipos_inventario", {{"cia_codigo", nullptr}, {"tpi_codigo", nullptr}}, "", ""},
        {"qrySuplidores", "suplidores", {{"cia_codigo", nullptr}, {"sup_codigo", nullptr}}, "", ""},
        {"qryCliente", "clientes", {{"cia_codigo", nullptr}, {"clt_codigo", nullptr}}, "", ""},
        {"qryClienteContado", "facturas_clientes_contado", {{"cia_codigo", nullptr}, {"loc_codigo", nullptr}, {"tdo_codigo", nullptr}, {"fac_codigo", nullptr}}, "", ""},
        {"qrytipocliente", "tipos_clientes", {{"cia_codigo", nullptr}, {"tcl_codigo", nullptr}}, "", ""},
        {"qryverificador", "verificador_cliente", {{"cia_codigo", nullptr}, {"ver_codigo", nullptr}}, "", ""},
        {"qryvendedor", "vendedores", {{"cia_codigo", nullptr}, {"ven_codigo", nullptr}}, "", ""},
        {"qrygrupovendedor", "grupo_vendedor", {{"cia_codigo", nullptr}, {"gve_codigo", nullptr}}, "", ""},
        {"qrycobrador", "cobradores", {{"cia_codigo", nullptr}, {"cob_codigo", nullptr}}, "", ""},
        {"qryFormaPago", "formas_pago", {{"cia_codigo", nullptr}, {"fpa_codigo", nullptr}}, "", ""},
        {"qrycondiciones_pago", "condiciones_pago", {{"cia_codigo", nullptr}, {"cpa_codigo", nullptr}}, "", ""},
        {"qryMoneda", "monedas", {{"mon_codigo", nullptr}}, "", ""},
        // Callers pass the company code under the name loc_codigo.
        {"qryProvinciaPueblo", "provincias_pueblos", {{"cia_codigo", "loc_codigo"}, {"pro_codigo", nullptr}}, "", ""},
        {"qrySector", "sectores", {{"cia_codigo", "loc_codigo"}, {"pro_codigo", nullptr}, {"sec_codigo", nullptr}}, "", ""},
        {"qryLocalidad", "localidades", {{"cia_codigo", nullptr}, {"loc_codigo", nullptr}}, "", ""},
        {"qrylocalidad_parametro", "localidades_parametros", {{"cia_codigo", nullptr}, {"loc_codigo", nullptr}}, "", ""},
        {"qryAlmacenes", "almacenes", {{"cia_codigo", nullptr}, {"alm_codigo", nullptr}}, "", ""},
        {"qryAlmacenLocalidad", "viewalmacen_localidad", {{"cia_codigo", nullptr}, {"alm_codigo", nullptr}, {"loc_codigo", nullptr}}, "", ""},
        {"qryUsuariosLocalidad", "usuarios_localidades", {{"cia_codigo", nullptr}, {"usr_codigo", nullptr}, {"loc_codigo", nullptr}}, "", ""},
        {"qryusuariosalmacen", "usuarios_almacenes", {{"cia_codigo", nullptr}, {"usr_codigo", nullptr}, {"alm_codigo", nullptr}}, "", ""},
        {"qryUsuarios", "usuarios", {{"usr_codigo", nullptr}}, "usr_estado = 'A'", ""},
        {"qryParametros_Inv", "parametros_inv", {{"cia_codigo", nullptr}}, "", ""},
        {"qryparametros_fac", "parametros_fac", {{"cia_codigo", nullptr}}, "", ""},
        {"qryParametros_bco", "parametros_bco", {{"cia_codigo", nullptr}}, "", ""},
        {"qryParametros_con", "parametros_con", {{"cia_codigo", nullptr}}, "", ""},
        {"qryParametros_Nom", "parametros_nom", {{"cia_codigo", nullptr}}, "", ""},
        {"qryparametro_cxc", "parametros_cxc", {{"cia_codigo", nullptr}}, "", ""},
        {"qrySecuencia", "secuencias", {{"cia_codigo", nullptr}, {"sec_codigo", nullptr}}, "", ""},
        {"qryBanco", "bancos", {{"cia_codigo", nullptr}, {"ban_codigo", nullptr}}, "ban_estado = 'A'", ""},
        {"qryBanco_Cuenta", "bancos_cuentas", {{"cia_codigo", nullptr}, {"ban_codigo", nullptr}, {"cta_numero", nullptr}}, "", ""},
        {"qryConceptoDesembolso", "desembolsos_conceptos", {{"cia_codigo", nullptr}, {"cdc_codigo", nullptr}}, "", ""},
        {"qryCuenta", "catalogo_cuentas", {{"cia_codigo", nullptr}, {"cat_codigo", nullptr}}, "", ""},
        {"qryCodigoDiario", "codigos_diario", {{"cia_codigo", nullptr}, {"cdi_codigo", nullptr}}, "", ""},
        {"qryCentroCostos", "centros_costos", {{"cia_codigo", nullptr}, {"cco_codigo", nullptr}}, "", ""},
        {"qryCategoriaActivos", "categorias_activos_fijos", {{"cia_codigo", nullptr}, {"caf_codigo", nullptr}}, "", ""},
        {"qryArea", "areas", {{"cia_codigo", nullptr}, {"are_codigo", nullptr}}, "", ""},
        {"qryDepartamento", "departamentos", {{"cia_codigo", nullptr}, {"are_codigo", nullptr}, {"dep_codigo", nullptr}}, "", ""},
        {"qrySeccion", "secciones", {{"cia_codigo", nullptr}, {"are_codigo", nullptr}, {"dep_codigo", nullptr}, {"sec_codigo", nullptr}}, "", ""},
        {"qryPosicion", "posiciones", {{"cia_codigo", nullptr}, {"pos_codigo", nullptr}}, "", ""},
        {"qryTipoNomina", "tipos_nominas", {{"cia_codigo", nullptr}, {"tno_codigo", nullptr}}, "", ""},
        {"qryTipoTransaccion", "tipos_transacciones", {{"cia_codigo", nullptr}, {"ttr_codigo", nullptr}}, "", ""},
        {"qryTipoTransaccionNomina", "tipos_transacciones_nominas", {{"cia_codigo", nullptr}, {"ttr_codigo", nullptr}, {"tno_codigo", nullptr}}, "", ""},
        {"qryEmpleado", "empleados", {{"cia_codigo", nullptr}, {"emp_codigo", nullptr}}, "emp_estado = 'A'", ""},
        {"qryEquivalenciaImpresionFiscal", "equivalencia_impresion_fiscal", {{"cia_codigo", nullptr}, {"ncf_codigo", nullptr}, {"cantidad_copia", nullptr}}, "", ""},
        {"qryClaseDocumentoLocalidad", "clases_documentos_localidad", {{"cia_codigo", nullptr}, {"loc_codigo", nullptr}, {"cld_codigo", nullptr}, {"ncf_codigo", nullptr}}, "", ""},
        {"qryClaseDocumento", "clases_documentos_localidad", {{"cia_codigo", nullptr}, {"cld_codigo", nullptr}, {"ncf_codigo", nullptr}}, "", ""},
        {"qryTRANSACCION_INV", "transacciones_inv", {{"cia_codigo", nullptr}, {"loc_codigo", nullptr}, {"tdo_codigo", nullptr}, {"tri_codigo", nullptr}}, "", ""},
        {"qryTRANSACCION_INV_DETALLE", "transacciones_inv_detalle", {{"cia_codigo", nullptr}, {"loc_codigo", nullptr}, {"tdo_codigo", nullptr}, {"tri_codigo", nullptr}, {"dti_item", nullptr}}, "", ""},
        {"qrytransaccion_cxc", "transacciones_cxc", {{"cia_codigo", nullptr}, {"loc_codigo", nullptr}, {"tdo_codigo", nullptr}, {"cxc_codigo", nullptr}, {"cxc_item", nullptr}}, "", ""},
        {"qrytransaccion_cxc_detalle", "transacciones_cxc_detalle", {{"cia_codigo", nullptr}, {"loc_codigo", nullptr}, {"tdo_codigo", nullptr}, {"cxc_codigo", nullptr}, {"dcc_item", nullptr}}, "", ""},
        {"qrytransacciones_cxc", "transacciones_cxc", {{"cia_codigo", nullptr}, {"loc_codigo", nullptr}, {"tdo_codigo", nullptr}, {"cxc_codigo", nullptr}}, "", "cxc_item"},
    };
    return lista;
}

// Returns null for an unknown name, which Buscar turns into an error. A spelling that matches
// neither stored form, such as "QRYMONEDA", misses the first search and is found by the second
// under "qrymoneda".
const Consulta* buscarConsulta(const QString& nombre)
{
    // Keyed by the name as the program spells it and by its lower case, so the usual call finds
    // it without building a lower-case copy.
    static const QHash<QString, const Consulta*> indice = [] {
        QHash<QString, const Consulta*> h;
        for (const Consulta& c : consultas()) {
            h.insert(QString(c.nombre), &c);
            h.insert(QString(c.nombre).toLower(), &c);
        }
        return h;
    }();
    const auto it = indice.constFind(nombre);
    return it != indice.constEnd() ? *it : indice.value(nombre.toLower(), nullptr);
}

// What a lookup runs, built once per lookup: the same text every time, which the connection
// keeps prepared, and the names of its parameters.
struct Preparada {
    QString sql;
    // Each name is held twice: as the char pointer compared with the caller's keys and as the
    // QString handed to bind, so a repeated lookup converts nothing.
    std::vector<std::pair<const char*, QString>> parametros;  // as the callers name them, bound
    // Which access check Buscar runs on the row found. Ninguno returns the row unchecked.
    enum { Ninguno, Localidad, Almacen } acceso = Ninguno;
};

// Builds the statement at the first use of a lookup and returns the stored one afterwards. For
// qryBanco the text is "select * from bancos where cia_codigo = :cia_codigo and ban_codigo =
// :ban_codigo and ban_estado = 'A'", with a line break before "where". The reference points into
// the hash, where a later insertion may move entries, so use it before preparing another lookup,
// as Buscar does.
const Preparada& preparada(const Consulta& c)
{
    static QHash<const Consulta*, Preparada> hechas;
    auto it = hechas.constFind(&c);
    if (it != hechas.constEnd()) return *it;
    Preparada p;
    QStringList condiciones;
    for (const Clave& k : c.claves) {
        const char* parametro = k.parametro ? k.parametro : k.columna;
        condiciones << QString(k.columna) + " = :" + QString::fromLatin1(parametro);
        p.parametros.emplace_back(parametro, QString::fromLatin1(parametro));
    }
    if (*c.condicion) condiciones << c.condicion;
    p.sql = QString("select * from ") + c.tabla + "\n where " + condiciones.join(" and ");
    if (*c.orden) p.sql += QString("\n order by ") + c.orden;
    // The two lookups whose rows are subject to the user's access are recognised by name. Renaming
    // them in the list without changing these lines would switch the check off without any error.
    const QString n = QString(c.nombre).toLower();
    if (n == "qrylocalidad") p.acceso = Preparada::Localidad;
    if (n == "qryalmacenes") p.acceso = Preparada::Almacen;
    return *hechas.insert(&c, p);
}

// An empty Row stands for "not found". When several rows match, the first one counts, so the
// lookup's order decides: qrytransacciones_cxc gives the line with the lowest cxc_item.
db::Row primeraFila(db::Query& q)
{
    q.open();
    return q.isEmpty() ? db::Row() : q.row();
}

}  // namespace

// The names as spelled in the list and in its order, without the lower-case forms of the index.
QStringList Tfdatamodulo::DatasetsConClave()
{
    QStringList out;
    for (const Consulta& c : consultas()) out << c.nombre;
    return out;
}

// Runs a keyed lookup and returns its first row, or an empty Row when nothing matches. Throws
// db::Error when the lookup is unknown or one of its keys has no value, and Rechazo when the row
// is a location or warehouse the user may not use. Callers therefore have to tell an empty result
// from a refusal.
db::Row Tfdatamodulo::Buscar(const QString& dataset, const ClavesBusqueda& parametros)
{
    const Consulta* c = buscarConsulta(dataset);
    if (!c) throw db::Error("Consulta desconocida: " + dataset);
    const Preparada& p = preparada(*c);
    db::Query q(principal(), p.sql);
    for (const auto& [parametro, nombre] : p.parametros) {
        const QVariant* valor = nullptr;
        // Names are compared exactly, letter case included. The search does not stop at a match,
        // so the last of two values with one name is used; names the lookup does not have are
        // ignored.
        for (const auto& [dado, v] : parametros)
            if (qstrcmp(dado, parametro) == 0) valor = &v;
        if (!valor) throw db::Error("Parámetro sin valor: " + nombre);
        q.bind(nombre, *valor);
    }
    const db::Row fila = primeraFila(q);
    // Access is checked only on a row that exists. An unknown code returns empty without a
    // refusal, and leaves gb_validar_acceso as it was.
    if (!fila.isEmpty()) {
        if (p.acceso == Preparada::Localidad) ValidarAccesoLocalidad(fila.str("loc_codigo"));
        if (p.acceso == Preparada::Almacen) ValidarAccesoAlmacen(fila.str("alm_codigo"));
    }
    return fila;
}

// Whether the current company has any row in usuarios_grupo. Without one, both access checks below
// let every user through.
bool Tfdatamodulo::HayGruposUsuarios()
{
    db::Query q(principal());
    q.sql("select 1 as hay from usuarios_grupo where cia_codigo = :cia_codigo limit 1")
        .bind("cia_codigo", gs_cia_codigo)
        .open();
    return !q.isEmpty();
}

// Throws Rechazo when the user has no link to the location. The cheap tests come first, so the
// database is asked only when somebody is logged in and checking is on. Setting gb_validar_acceso
// to false skips one check only, because the last line turns it on again.
void Tfdatamodulo::ValidarAccesoLocalidad(const QString& loc_codigo)
{
    if (!gs_usr_codigo.trimmed().isEmpty() && gb_validar_acceso && HayGruposUsuarios()) {
        db::Query q(principal());
        q.sql("select 1 as hay from usuarios_localidades")
            .sql(" where cia_codigo = :cia and usr_codigo = :usr and loc_codigo = :loc")
            .bind("cia", gs_cia_codigo)
            .bind("usr", gs_usr_codigo)
            .bind("loc", loc_codigo)
            .open();
        if (q.isEmpty()) throw Rechazo(SinAccesoLocalidad());
    }
    // Reached whenever the check passes or is skipped. A refusal leaves by exception before this
    // line, but then the flag was already true, so checking is on after either outcome.
    gb_validar_acceso = true;
}

// The same rule for warehouses, against usuarios_almacenes. It shares gb_validar_acceso with the
// location check, so a skip asked for one is used up by whichever of the two runs first.
void Tfdatamodulo::ValidarAccesoAlmacen(const QString& alm_codigo)
{
    if (!gs_usr_codigo.trimmed().isEmpty() && gb_validar_acceso && HayGruposUsuarios()) {
        db::Query q(principal());
        q.sql("select 1 as hay from usuarios_almacenes")
            .sql(" where cia_codigo = :cia and usr_codigo = :usr and alm_codigo = :alm")
            .bind("cia", gs_cia_codigo)
            .bind("usr", gs_usr_codigo)
            .bind("alm", alm_codigo)
            .open();
        if (q.isEmpty()) throw Rechazo(SinAccesoAlmacen());
    }
    gb_validar_acceso = true;
}

// Ends one start-up phase. While arranque_ is above zero the lists below are read once and kept in
// leidas_. Phases may overlap: with two open, the first end takes the count from 2 to 1 and keeps
// the lists, and the second reaches 0 and drops them, so later calls read the database again.
void Tfdatamodulo::Arranque::terminar()
{
    // A second call on the same object must not count down again, or it would end a phase that
    // another object still holds open.
    if (terminado_) return;
    terminado_ = true;
    if (--datos_.arranque_ == 0) datos_.leidas_ = {};
}

// The companies by code, limited to gs_filtro_companias when that is not empty.
QList<db::Row> Tfdatamodulo::qry_companias() const
{
    QList<db::Row> filas;
    if (arranque_ > 0 && leidas_.companias) {
        filas = *leidas_.companias;
    } else {
        db::Query q(*principal_);
        q.sql("select * from companias order by cia_codigo").open();
        filas = q.rows();
        // Kept before the filter is applied, so a filter set later in the start still works on the
        // full list, and SeleccionarCompania can find a company the filter hides.
        if (arranque_ > 0) leidas_.companias = filas;
    }
    if (!gs_filtro_companias.isEmpty()) {
        filas.removeIf(
            [](const db::Row& r) { return !gs_filtro_companias.contains(r.str("cia_codigo")); });
    }
    return filas;
}

QList<db::Row> Tfdatamodulo::qryLocalidades() const
{
    return LocalidadesDeUsuario(gs_cia_codigo, gs_usr_codigo);
}

QList<db::Row> Tfdatamodulo::LocalidadesDeUsuario(const QString& cia_codigo,
                                                  const QString& usr_codigo) const
{
    // The separator keeps pairs apart: without it company "1" with user "12" and company "11" with
    // user "2" would share the key "112".
    const QString clave = cia_codigo + QChar(0x1f) + usr_codigo;
    if (arranque_ > 0) {
        const auto leidas = leidas_.localidades.constFind(clave);
        if (leidas != leidas_.localidades.cend()) return *leidas;
    }
    const QList<db::Row> filas = LocalidadesUsuario(*principal_, cia_codigo, usr_codigo);
    // An empty result is stored as well, so a user without locations costs one query per start,
    // not one per call.
    if (arranque_ > 0) leidas_.localidades.insert(clave, filas);
    return filas;
}

// Kept per company code during the start, because the current company can change between two
// calls.
QList<db::Row> Tfdatamodulo::qry_tipos_inventario() const
{
    if (arranque_ > 0) {
        const auto leidos = leidas_.tipos.constFind(gs_cia_codigo);
        if (leidos != leidas_.tipos.cend()) return *leidos;
    }
    db::Query q(*principal_);
    q.sql("select * from tipos_inventario where cia_codigo = :cia order by tpi_codigo")
        .bind("cia", gs_cia_codigo)
        .open();
    if (arranque_ > 0) leidas_.tipos.insert(gs_cia_codigo, q.rows());
    return q.rows();
}

// Copies the company row into the globals the program works with. The indicators are true only for
// an exact "S"; a lower-case "s" or an empty column gives false. Only the company type and the
// cia_ncf_cialoc mark are read without regard to letter case.
void Tfdatamodulo::AplicarCompania(const db::Row& r)
{
    gs_cia_codigo = r.str("cia_codigo");
    gs_cia_tipo_empresa = r.str("cia_tipo_empresa").toUpper();
    gb_cia_contabilidad = r.str("cia_ind_contabilidad") == "S";
    gs_cia_secuencia_clt = r.str("cia_secuencia_clt");
    gr_cia_itbis = r.dbl("cia_itbis");
    gs_cia_descripcion = r.str("cia_descripcion");
    gs_mon_codigo = r.str("mon_codigo");
    gb_cia_financiera = r.str("cia_ind_financiera") == "S";
    gb_ncf_por_compania = r.str("cia_ncf_cialoc").toLower() == "c";
}

void Tfdatamodulo::AplicarLocalidad(const db::Row& r)
{
    // Without a location each value is reset, so nothing of the previous company's location stays
    // in force. gb_loc_no_adm becomes true, which matches the rule below: an empty print type is
    // not "adm".
    if (r.isEmpty()) {
        gs_loc_template.clear();
        gs_loc_codigo.clear();
        gs_alm_default.clear();
        gs_loc_descripcion.clear();
        gs_loc_tipo_impresion.clear();
        gb_loc_no_adm = true;
        gb_loc_indicador = false;
        gb_loc_financiera = false;
        gb_loc_ind_ncf = false;
        return;
    }
    gs_loc_template = r.str("loc_template");
    gs_loc_codigo = r.str("loc_codigo");
    gs_alm_default = r.str("alm_default");
    gs_loc_descripcion = r.str("loc_descripcion");
    gs_loc_tipo_impresion = r.str("loc_tipo_impresion");
    gb_loc_no_adm = gs_loc_tipo_impresion.toLower() != "adm";
    gb_loc_indicador = r.str("loc_indicador") == "S";
    gb_loc_financiera = r.str("loc_tipo_financiera") == "S";
    gb_loc_ind_ncf = r.str("loc_ind_ncf") == "S";
}

void Tfdatamodulo::AplicarTipoInventario(const db::Row& r)
{
    gs_tpi_codigo = r.str("tpi_codigo");
}

// Makes a company current together with its first location, first inventory type and costing
// parameter. An unknown code returns before any global is changed, so the previous context stays
// whole.
void Tfdatamodulo::SeleccionarCompania(const QString& cia_codigo)
{
    db::Row compania;
    if (arranque_ > 0 && leidas_.companias) {
        // The company's row of the list the start read.
        for (const db::Row& r : *leidas_.companias)
            if (r.str("cia_codigo") == cia_codigo) compania = r;
    } else {
        db::Query q(principal());
        q.sql("select * from companias where cia_codigo = :cia").bind("cia", cia_codigo).open();
        if (!q.isEmpty()) compania = q.row();
    }
    if (compania.isEmpty()) return;
    // Must come before the reads below: qryLocalidades, qry_tipos_inventario and the parameter
    // lookup all take the company from gs_cia_codigo, which is set here.
    AplicarCompania(compania);

    const auto localidades = qryLocalidades();
    // The list is ordered by loc_codigo, so the lowest code the user may work at becomes current;
    // with none, the location globals are cleared.
    AplicarLocalidad(localidades.isEmpty() ? db::Row() : localidades.first());

    const auto tipos = qry_tipos_inventario();
    if (!tipos.isEmpty()) gs_tpi_codigo = tipos.first().str("tpi_codigo");

    // Cleared first, so a company without a parametros_inv row does not inherit the costing of the
    // one before.
    gs_costo_utilizado.clear();
    const db::Row par = Buscar("qryParametros_Inv", {{"cia_codigo", gs_cia_codigo}});
    if (!par.isEmpty()) gs_costo_utilizado = par.str("par_costo_utilizado");
}

// Searches only the locations open to the current user in the current company. A code outside that
// list changes nothing and raises no error, so a caller that needs to know must compare
// gs_loc_codigo afterwards.
void Tfdatamodulo::SeleccionarLocalidad(const QString& loc_codigo)
{
    for (const db::Row& r : qryLocalidades()) {
        if (r.str("loc_codigo") == loc_codigo) {
            AplicarLocalidad(r);
            return;
        }
    }
}

// As with the location, a code the current company does not have leaves the current type in place.
void Tfdatamodulo::SeleccionarTipoInventario(const QString& tpi_codigo)
{
    for (const db::Row& r : qry_tipos_inventario()) {
        if (r.str("tpi_codigo") == tpi_codigo) {
            AplicarTipoInventario(r);
            return;
        }
    }
}

// Brings the database up to the declared tables and fills a new one. antesDeEscribir may be empty;
// otherwise it is called before each of the two writing stages, so a new database can trigger it
// twice and it must bear being repeated.
void Tfdatamodulo::ActualizarEsquema(const schema::Registro& registro,
                                     const std::function<void()>& antesDeEscribir)
{
    db::Connection& c = principal();
    // A database checked in full by this program's declarations and unchanged since needs no
    // catalogue read.
    const QString declarada = schema::HuellaDeclarada(registro);
    if (!schema::EsquemaAlDia(c, declarada)) {
        if (antesDeEscribir) antesDeEscribir();
        actualizarEsquemaCompleto(registro);
        // Noted only after the full update has returned. If a step throws, the mark is not written
        // and the next start goes through the update again.
        schema::AnotarEsquemaAlDia(c, declarada);
    }

    // A new database gets the least that makes the program usable at once.
    db::Query q(c, "select count(*) as n from companias");
    q.open();
    // The test is an empty companias table, not a mark of its own, so the initial steps run at
    // every call until a company exists.
    if (q.integer("n") == 0 && !registro.pasosIniciales().empty()) {
        if (antesDeEscribir) antesDeEscribir();
        // One transaction spans all the initial steps and is committed after the last, so they are
        // stored together.
        db::Transaction t(c);
        for (const auto& paso : registro.pasosIniciales()) paso(c);
        t.commit();
    }
}

// Runs the whole upgrade in a fixed order: primary keys, old columns, numeric scales, missing
// tables, new columns, the key column and last the data repairs, which can then count on the final
// structure.
void Tfdatamodulo::actualizarEsquemaCompleto(const schema::Registro& registro)
{
    db::Connection& c = principal();
    // The declared tables come first and may add the upgrade's columns themselves; the upgrade
    // then still fills them.
    // One catalogue read serves the keys, the tables, the column upgrade, the views and the
    // lookup indexes; each step keeps it in step with what it adds.
    schema::Catalogo catalogo = schema::LeerCatalogo(c);
    // Keys first: a table made again takes its indexes from CrearTablas.
    bool claveRehecha = false;
    // A table the registry does not declare, or whose key already matches, is skipped. To have
    // another table's key checked, add its name to this list.
    for (const char* tabla : {"clases_documentos"})
        if (const schema::Tabla* t = registro.buscar(tabla);
            t && schema::ClaveDistinta(catalogo, *t)) {
            schema::ActualizarClavePrimaria(c, *t);
            claveRehecha = true;
        }
    // Remaking a key changes the table behind the catalogue's back, so it is read again; otherwise
    // the later steps would decide from the old structure.
    if (claveRehecha) catalogo = schema::LeerCatalogo(c);
    AmpliarColumnasAntiguas(c, catalogo);
    AmpliarEscalasNumericas(c, catalogo);
    // CrearTablas is an argument here, so it finishes before ActualizarColumnas starts and hands
    // it its result.
    ActualizarColumnas(c, schema::CrearTablas(c, registro, catalogo), &catalogo);
    AmpliarColumnaClave(c, &catalogo);
    ArreglarDatosUnaVez(c);
}
