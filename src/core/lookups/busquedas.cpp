/*
 * Finds rows of the master tables by their codes and gives back a description, name or related
 * code. A row comes either from the data module (porDataset and the small key builders over it) or
 * from a direct select, mostly through porTabla. It then usually passes through entregar or
 * conFoco, which hand the whole row to the caller and decide what a missing one does: nothing, a
 * message or an exception. The keys lean on session globals such as gs_cia_codigo, so these must
 * be set before a lookup. BuscarEnTabla differs in leaving its text in the global gs_texto_buscar.
 */
#include "core/lookups/busquedas.h"

#include <QPair>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"

namespace {

// What entregar does on a missing row: Silencio just returns an empty string, Mensaje tells the
// user and returns an empty string, Error throws Rechazo so the caller's work stops there.
enum class SiFalta { Silencio, Mensaje, Error };

using Claves = QList<QPair<QString, QString>>;

// Keyed lookup of the data module (it runs the access checks of locations and warehouses).
db::Row porDataset(const char* dataset, const ClavesBusqueda& claves)
{
    // The result is dropped; the call is made for its effect and has to stay ahead of the use of
    // fdatamodulo.
    Conexion();
    return fdatamodulo->Buscar(dataset, claves);
}

// Scratch lookup: every column of the first row whose key columns equal the values. Table and
// column names come from the calls in this file, never from input.
db::Row porTabla(const char* tabla, const Claves& claves, bool conCompania = true)
{
    db::Query q(Conexion());
    q.sql(QString("select * from ") + tabla);
    QStringList condiciones;
    // The session's company is added to the key unless the caller opts out. An opt-out needs at
    // least one pair in claves, or the statement would end in a bare "where".
    if (conCompania) {
        condiciones << "cia_codigo = :cia_codigo";
        q.bind("cia_codigo", gs_cia_codigo);
    }
    int n = 0;
    for (const auto& [columna, valor] : claves) {
        // Parameters are numbered by position, so two keys never clash. For the cash register
        // lookup the text becomes "where cia_codigo = :cia_codigo and loc_codigo = :k0 and
        // caj_codigo = :k1", with the values bound apart from it.
        const QString p = "k" + QString::number(n++);
        condiciones << columna + " = :" + p;
        q.bind(p, valor);
    }
    q.sql(" where " + condiciones.join(" and ")).open();
    // A missing row travels as an empty db::Row, which is what entregar and conFoco test for.
    return q.isEmpty() ? db::Row() : q.row();
}

// Hands the row over and returns the column; on a missing row applies the function's behaviour.
QString entregar(const db::Row& r, const QString& columna, bool recortar, SiFalta siFalta,
                 const QString& mensaje, db::Row* fila)
{
    // The caller's row is written before the miss is handled, so it is emptied even when Rechazo
    // is thrown and never keeps the row of an earlier search.
    if (fila) *fila = r;
    if (r.isEmpty()) {
        if (siFalta == SiFalta::Mensaje) ui::informar(mensaje);
        if (siFalta == SiFalta::Error) throw Rechazo(mensaje);
        // The empty string alone does not prove a miss, since a found row may have a blank
        // description; a caller that must tell them apart passes fila and tests it for emptiness.
        return {};
    }
    const QString v = r.str(columna);
    // Trimming touches only the returned text; the row handed over in fila keeps the column as it
    // was read.
    return recortar ? v.trimmed() : v;
}

// The variant for edit fields: a miss always ends in Rechazo, whereas entregar lets its caller
// choose. The description comes back untrimmed.
QString conFoco(const db::Row& r, const QString& columna, const DevolverFoco& foco,
                const QString& mensaje, db::Row* fila)
{
    if (fila) *fila = r;
    if (r.isEmpty()) {
        // The focus goes back before the throw because nothing after the throw would run. An empty
        // foco is allowed and simply skipped.
        if (foco) foco();
        throw Rechazo(mensaje);
    }
    return r.str(columna);
}

// The warehouse lookups may skip the user's access check once; the flag is back on afterwards
// whatever happened.
db::Row filaAlmacen(const QString& alm_codigo, bool validarAcceso)
{
    // A destructor does the reset so that it also happens when the lookup throws. It writes true,
    // not the value found on entry.
    struct Restaurar {
        ~Restaurar() { gb_validar_acceso = true; }
    } restaurar;
    // The flag is global, so it must be set before the lookup starts and stays changed until
    // restaurar goes out of scope, after the returned row has been built.
    gb_validar_acceso = validarAcceso;
    return porDataset("qryAlmacenes", {{"cia_codigo", gs_cia_codigo}, {"alm_codigo", alm_codigo}});
}

// An article is searched within the session's inventory type as well as its company, so the same
// code may give another row, or none, once gs_tpi_codigo changes.
db::Row filaArticulo(const QString& art_codigo)
{
    return porDataset(
        "qryArticulos",
        {{"cia_codigo", gs_cia_codigo}, {"tpi_codigo", gs_tpi_codigo}, {"art_codigo", art_codigo}});
}

// The dataset name is a parameter because two datasets, qryTipos_Documentos and
// qryTipos_DocumentosAdo, are searched with the same pair of keys.
db::Row filaTipoDocumento(const char* dataset, const QString& tdo_codigo)
{
    return porDataset(dataset, {{"cia_codigo", gs_cia_codigo}, {"tdo_codigo", tdo_codigo}});
}

// For datasets keyed by the company and one code. columna has to be the key name the dataset
// knows; lookups with longer keys, or without the company, call porDataset themselves.
db::Row filaCia(const char* dataset, const char* columna, const QString& codigo)
{
    return porDataset(dataset, {{"cia_codigo", gs_cia_codigo}, {columna, codigo}});
}

}  // namespace

// ---------------------------------------------------------------- shared masters

QString BuscarCompania(const QString& cia_codigo, db::Row* fila)
{
    // The code searched for is cia_codigo itself, so the session's company is kept out of the
    // condition; with both, only the current company could ever be found.
    return entregar(porTabla("companias", {{"cia_codigo", cia_codigo}}, false), "cia_descripcion",
                    false, SiFalta::Silencio, {}, fila);
}

QString BuscarLocalidad(const QString& loc_codigo, bool mostrarMensaje, db::Row* fila)
{
    // The text is passed in either case, but entregar uses it only with SiFalta::Mensaje. With
    // mostrarMensaje false, a miss shows just as an empty result.
    return entregar(filaCia("qryLocalidad", "loc_codigo", loc_codigo), "loc_descripcion", false,
                    mostrarMensaje ? SiFalta::Mensaje : SiFalta::Silencio,
                    "Localidad no encontrada. Por favor verifique.", fila);
}

// A miss returns a notice in place of the description, ready to be shown in the same label. The
// returned text is therefore never a test of existence; fila is.
QString BuscarGrupoLocalidad(const QString& glo_codigo, db::Row* fila)
{
    const db::Row r = porTabla("grupo_localidad", {{"glo_codigo", glo_codigo}});
    if (fila) *fila = r;
    return r.isEmpty() ? QString("GRUPO DE LOCALIDAD NO EXISTE!!!") : r.str("glo_descripcion");
}

// Works like BuscarGrupoLocalidad, with the notice returned as if it were the description. The
// result column here is plain descripcion, without the table's prefix.
QString BuscarDivision(const QString& div_codigo, db::Row* fila)
{
    const db::Row r = porTabla("divisiones", {{"div_codigo", div_codigo}});
    if (fila) *fila = r;
    return r.isEmpty() ? QString("DIVISION NO EXISTE!!!") : r.str("descripcion");
}

QString BuscarTipoDocumento(const QString& tdo_codigo, db::Row* fila)
{
    return entregar(filaTipoDocumento("qryTipos_Documentos", tdo_codigo), "tdo_descripcion", false,
                    SiFalta::Silencio, {}, fila);
}

QString BuscarTipoDocumentoAdo(const QString& tdo_codigo, db::Row* fila)
{
    return entregar(filaTipoDocumento("qryTipos_DocumentosAdo", tdo_codigo), "tdo_descripcion",
                    false, SiFalta::Silencio, {}, fila);
}

// Despite taking what was typed in a field, it stays silent on a miss; BuscarTipoDocumentoDBEdit
// is the one that returns the focus and throws.
QString BuscarTipoDocumentoEdit(const QString& texto, db::Row* fila)
{
    return BuscarTipoDocumento(texto, fila);
}

QString BuscarTipoDocumentoDBEdit(const QString& texto, const DevolverFoco& foco, db::Row* fila)
{
    return conFoco(filaTipoDocumento("qryTipos_Documentos", texto), "tdo_descripcion", foco,
                   "Documento no encontrado.", fila);
}

// Currencies are searched by their code alone, without the company, so the result does not depend
// on the session's company.
QString BuscarMoneda(const QString& mon_codigo, db::Row* fila)
{
    return entregar(porDataset("qryMoneda", {{"mon_codigo", mon_codigo}}), "mon_descripcion", true,
                    SiFalta::Mensaje, "Moneda no encontrada. Por favor verifique.", fila);
}

// The company is the caller's argument here, not gs_cia_codigo, so provinces of a company other
// than the session's can be asked for.
QString BuscarProvincia(const QString& cia_codigo, const QString& pro_codigo, db::Row* fila)
{
    // The data module's province lookup takes the company under the name loc_codigo.
    return entregar(
        porDataset("qryProvinciaPueblo", {{"loc_codigo", cia_codigo}, {"pro_codigo", pro_codigo}}),
        "pro_descripcion", false, SiFalta::Mensaje,
        "Provincia o pueblo no encontrado. Por favor verifique.", fila);
}

QString BuscarSector(const QString& cia_codigo, const QString& pro_codigo,
                     const QString& sec_codigo, db::Row* fila)
{
    // As in the province lookup, the company goes under the key loc_codigo. The province is part
    // of the key too, so a sector code is looked for only within its province.
    const db::Row r = porDataset(
        "qrySector",
        {{"loc_codigo", cia_codigo}, {"pro_codigo", pro_codigo}, {"sec_codigo", sec_codigo}});
    if (fila) *fila = r;
    // A miss gives this notice as the result, with neither a message box nor an exception.
    return r.isEmpty() ? QString("Sector no valido.") : r.str("sec_descripcion");
}

void BuscarComprobanteFiscal(const QString& ncf_codigo, bool conDescripcion, QString& texto,
                             db::Row* fila)
{
    // A blank code is accepted as "no receipt type": texto and fila keep whatever they held, so a
    // caller that reuses them must clear them first.
    if (ncf_codigo.trimmed().isEmpty()) return;
    const db::Row r = porTabla("comprobantes_fiscales", {{"ncf_codigo", ncf_codigo}});
    if (fila) *fila = r;
    if (r.isEmpty()) {
        // The field's text is cleared before the message and the throw, so the rejected code is
        // gone by the time the user sees the notice.
        texto.clear();
        ui::informar("Comprobante Fiscal no encontrado.");
        // The user has already been told, so the exception carries no text and serves only to stop
        // the caller.
        throw Rechazo(QString());
    }
    // Without the description, texto gets back the code exactly as given. The row is still
    // searched first, as it is what proves that the code exists.
    texto = conDescripcion ? r.str("ncf_descripcion") : ncf_codigo;
}

// With conError a miss throws Rechazo; without it the miss is silent. Neither case goes through
// SiFalta::Mensaje, so no message box is opened here.
QString BuscarFormaPago(const QString& fpa_codigo, bool conError, db::Row* fila)
{
    return entregar(filaCia("qryFormaPago", "fpa_codigo", fpa_codigo), "fpa_descripcion", false,
                    conError ? SiFalta::Error : SiFalta::Silencio,
                    "Forma de Pago no encontrada. Por favor verifique.", fila);
}

QString BuscarCondicionPagoEdit(const QString& texto, const DevolverFoco& foco, db::Row* fila)
{
    return conFoco(filaCia("qrycondiciones_pago", "cpa_codigo", texto), "cpa_descripcion", foco,
                   "Condición no encontrada.", fila);
}

// Throws on a miss like BuscarCondicionPagoEdit and with the same text, but has no field to return
// the focus to.
QString BuscarCondicionPago(const QString& cpa_codigo, db::Row* fila)
{
    return entregar(filaCia("qrycondiciones_pago", "cpa_codigo", cpa_codigo), "cpa_descripcion",
                    false, SiFalta::Error, "Condición no encontrada.", fila);
}

QString BuscarVendedor(const QString& ven_codigo, db::Row* fila)
{
    // The message is an argument, so menu::ConPantalla runs on each call, found or not; entregar
    // shows its text only when the row is missing.
    return entregar(filaCia("qryvendedor", "ven_codigo", ven_codigo), "ven_nombre", false,
                    SiFalta::Mensaje,
                    menu::ConPantalla("Vendedor no encontrado. Por favor verifique.",
                                      "TFdefVendedores"),
                    fila);
}

QString BuscarGrupoVendedor(const QString& gve_codigo, db::Row* fila)
{
    return entregar(filaCia("qrygrupovendedor", "gve_codigo", gve_codigo), "gve_descripcion", false,
                    SiFalta::Mensaje, "Grupo de Vendedor no encontrado. Por favor verifique.",
                    fila);
}

QString BuscarCobrador(const QString& cob_codigo, db::Row* fila)
{
    return entregar(filaCia("qrycobrador", "cob_codigo", cob_codigo), "cob_nombre", false,
                    SiFalta::Mensaje,
                    menu::ConPantalla("Cobrador no encontrado. Por favor verifique.",
                                      "TFdefCobradores"),
                    fila);
}

QString BuscarOficialCobro(const QString& ofc_codigo, db::Row* fila)
{
    return entregar(porTabla("oficial_cobro", {{"ofc_codigo", ofc_codigo}}), "ofc_nombre", false,
                    SiFalta::Mensaje, "Oficial no encontrado. Por favor verifique.", fila);
}

QString BuscarVerificador(const QString& ver_codigo, db::Row* fila)
{
    return entregar(filaCia("qryverificador", "ver_codigo", ver_codigo), "ver_nombre", false,
                    SiFalta::Mensaje, "Verificador no encontrado. Por favor verifique.", fila);
}

QString BuscarHorario(const QString& hor_codigo, db::Row* fila)
{
    return entregar(porTabla("horarios", {{"hor_codigo", hor_codigo}}), "hor_descripcion", false,
                    SiFalta::Error, "Horario no encontrado.", fila);
}

QString BuscarCaja(const QString& caj_codigo, db::Row* fila)
{
    // A register is identified by company, location and code. The location is the session's, so a
    // register of another location counts as missing, and silently.
    return entregar(porTabla("caja", {{"loc_codigo", gs_loc_codigo}, {"caj_codigo", caj_codigo}}),
                    "caj_descripcion", false, SiFalta::Silencio, {}, fila);
}

QString ObtenerNombreUsuario(const QString& usr_codigo, db::Row* fila)
{
    // Users are searched without the company, by code alone; passing true here would add a
    // cia_codigo condition to the statement.
    return entregar(porTabla("usuarios", {{"usr_codigo", usr_codigo}}, false), "usr_nombre", false,
                    SiFalta::Silencio, {}, fila);
}

namespace {

// One permitted combination. The three names are matched together, so a listed table asked for
// another of its columns is still refused.
struct TablaGenerica {
    const char* tabla;
    const char* clave;
    const char* resultado;
};

// The code tables of a company that the generic lookup may read: table, key and result column
// are all taken from here, so no outside text reaches the statement.
const TablaGenerica tablasGenericas[] = {
    {"concepto_anulacion", "can_codigo", "can_descripcion"},
    {"divisiones", "div_codigo", "descripcion"},
    {"grupo_localidad", "glo_codigo", "glo_descripcion"},
    {"status_nota", "status_notaid", "descripcion"},
    {"tipos_documentos", "tdo_codigo", "tdo_descripcion"},
    {"vendedores", "ven_codigo", "ven_nombre"},
    {"grupo_vendedor", "gve_codigo", "gve_descripcion"},
    {"condiciones_pago", "cpa_codigo", "cpa_descripcion"},
    {"cobradores", "cob_codigo", "cob_nombre"},
    {"oficial_cobro", "ofc_codigo", "ofc_nombre"},
    {"verificador_cliente", "ver_codigo", "ver_nombre"},
    {"formas_pago", "fpa_codigo", "fpa_descripcion"},
    {"clasificacion_costos_gastos", "ccg_codigo", "ccg_descripcion"},
    {"conceptos_debitos_creditos", "cdc_codigo", "cdc_descripcion"},
    {"comprobantes_fiscales", "ncf_codigo", "ncf_descripcion"},
    {"clientes_grupos", "cgr_codigo", "cgr_descripcion"},
    {"status_clientes", "stc_codigo", "stc_descripcion"},
    {"tipos_clientes", "tcl_codigo", "tcl_descripcion"},
    {"medios_transporte", "mtr_codigo", "mtr_descripcion"},
    {"grupo_medio_transporte", "gmt_codigo", "gmt_descripcion"},
    {"tipo_medio_transporte", "tmt_codigo", "tmt_descripcion"},
    {"almacenes", "alm_codigo", "alm_descripcion"},
    {"lineas", "lin_codigo", "lin_descripcion"},
    {"marcas", "mar_codigo", "mar_descripcion"},
    {"tipos_inventario", "tpi_codigo", "tpi_descripcion"},
    {"suplidores", "sup_codigo", "sup_nombre"},
    {"tipos_suplidores", "tsu_codigo", "tsu_descripcion"},
    {"bancos", "ban_codigo", "ban_descripcion"},
    {"desembolsos_conceptos", "cdc_codigo", "cdc_descripcion"},
    {"catalogo_cuentas", "cat_codigo", "cat_descripcion"},
    {"codigos_diario", "cdi_codigo", "cdi_descripcion"},
    {"centros_costos", "cco_codigo", "cco_descripcion"},
    {"categorias_activos_fijos", "caf_codigo", "caf_descripcion"},
    {"activos_fijos", "acf_codigo", "acf_descripcion"},
    {"tipos_nominas", "tno_codigo", "tno_descripcion"},
    {"tipos_transacciones", "ttr_codigo", "ttr_descripcion"},
    {"posiciones", "pos_codigo", "pos_descripcion"},
    {"areas", "are_codigo", "are_descripcion"},
    {"horarios", "hor_codigo", "hor_descripcion"},
};

}  // namespace

// Returns whether a row was found and leaves its text in gs_texto_buscar, which a miss empties. A
// refused combination or a bad number throws before the global is touched, so it then keeps the
// text of the previous search.
bool BuscarEnTabla(const QString& tabla, const QString& columnaClave,
                   const QString& columnaResultado, const QString& valor, bool valorNumerico,
                   const QString& compania)
{
    const TablaGenerica* t = nullptr;
    for (const TablaGenerica& g : tablasGenericas) {
        // Letter case is ignored, but the statement is later built from the entry's own spelling:
        // "VENDEDORES", "Ven_Codigo" and "VEN_NOMBRE" match and are sent as vendedores, ven_codigo
        // and ven_nombre.
        if (tabla.compare(g.tabla, Qt::CaseInsensitive) == 0 &&
            columnaClave.compare(g.clave, Qt::CaseInsensitive) == 0 &&
            columnaResultado.compare(g.resultado, Qt::CaseInsensitive) == 0) {
            t = &g;
            break;
        }
    }
    // The refusal comes before any statement is built, so names outside the list never get as far
    // as the connection.
    if (!t)
        throw db::Error("Consulta no permitida: " + tabla + "." + columnaClave + " -> " +
                        columnaResultado);

    // The value is bound as text exactly as given unless the key is numeric. Then it is trimmed
    // and bound as an integer: " 12 " becomes 12, while "12a" or a blank throws.
    QVariant clave = valor;
    if (valorNumerico) {
        bool ok = false;
        const qlonglong n = valor.trimmed().toLongLong(&ok);
        if (!ok) throw db::Error("Valor numérico no válido: " + valor);
        clave = n;
    }
    db::Query q(Conexion());
    // Only the first row is read, so if several match the key, the order by makes it the one whose
    // result sorts first. A blank compania stands for the session's company; any other is trimmed
    // before binding.
    q.sql(QString("select * from ") + t->tabla)
        .sql("where cia_codigo = :cia")
        .sql(QString("and ") + t->clave + " = :valor")
        .sql(QString("order by ") + t->resultado)
        .bind("cia", compania.trimmed().isEmpty() ? gs_cia_codigo : compania.trimmed())
        .bind("valor", clave)
        .open();
    gs_texto_buscar = q.isEmpty() ? QString() : q.str(t->resultado);
    return !q.isEmpty();
}

// ---------------------------------------------------------------- inventory, customers, transport

QString BuscarArticuloEdit(const QString& texto, const DevolverFoco& foco, db::Row* fila)
{
    // Same row as BuscarArticulo, but a miss returns the focus and throws instead of showing a
    // message and going on.
    return conFoco(filaArticulo(texto), "art_descripcion", foco, "Producto no encontrado.", fila);
}

QString BuscarArticulo(const QString& art_codigo, db::Row* fila)
{
    return entregar(filaArticulo(art_codigo), "art_descripcion", false, SiFalta::Mensaje,
                    "Artículo no encontrado.", fila);
}

QString BuscarAlmacenEdit(const QString& texto, bool validarAcceso, const DevolverFoco& foco,
                          db::Row* fila)
{
    // The message repeats the code as typed. With validarAcceso false the access check is skipped
    // for this one search, as filaAlmacen turns it on again.
    return conFoco(filaAlmacen(texto, validarAcceso), "alm_descripcion", foco,
                   "Almacén no encontrado: " + texto, fila);
}

QString BuscarAlmacen(const QString& alm_codigo, bool validarAcceso, db::Row* fila)
{
    // A miss throws here as well, so callers that continue have a warehouse row; the Edit variant
    // differs only in returning the focus first.
    return entregar(filaAlmacen(alm_codigo, validarAcceso), "alm_descripcion", false,
                    SiFalta::Error, "Almacén no encontrado: " + alm_codigo, fila);
}

QString BuscarTipoInventario(const QString& tpi_codigo, db::Row* fila)
{
    return entregar(filaCia("qryTipo_Inventario", "tpi_codigo", tpi_codigo), "tpi_descripcion",
                    true, SiFalta::Mensaje,
                    "Tipo de Inventario no encontrado. Por favor verifique.", fila);
}

QString BuscarLinea(const QString& lin_codigo, db::Row* fila)
{
    return entregar(filaCia("qryLineas", "lin_codigo", lin_codigo), "lin_descripcion", false,
                    SiFalta::Mensaje, menu::ConPantalla("Linea no encontrada.", "TFopeLineas"), fila);
}

QString BuscarSubLinea(const QString& lin_codigo, const QString& sbl_codigo, db::Row* fila)
{
    // The key holds the line as well as the sub-line, so a sub-line code that belongs to another
    // line is reported as missing.
    return entregar(porDataset("qrySubLineas", {{"cia_codigo", gs_cia_codigo},
                                                {"lin_codigo", lin_codigo},
                                                {"sbl_codigo", sbl_codigo}}),
                    "sbl_descripcion", false, SiFalta::Mensaje,
                    menu::ConPantalla("Sub Linea no encontrada.", "TFopeLineas"), fila);
}

QString BuscarMarca(const QString& mar_codigo, db::Row* fila)
{
    return entregar(filaCia("qryMarcas", "mar_codigo", mar_codigo), "mar_descripcion", false,
                    SiFalta::Mensaje, "Marca no encontrada.", fila);
}

QString BuscarModelo(const QString& mar_codigo, const QString& mod_codigo, db::Row* fila)
{
    // A model is searched within its brand: mar_codigo must be the brand already chosen, or an
    // existing model code will not be found.
    return entregar(porDataset("qryModelos", {{"cia_codigo", gs_cia_codigo},
                                              {"mar_codigo", mar_codigo},
                                              {"mod_codigo", mod_codigo}}),
                    "mod_descripcion", false, SiFalta::Mensaje, "Modelo no encontrado.", fila);
}

QString BuscarUnidadMedida(const QString& unm_codigo, db::Row* fila)
{
    // No company in the key, as with currencies.
    return entregar(porDataset("qryUnidad_Medida", {{"unm_codigo", unm_codigo}}), "unm_descripcion",
                    false, SiFalta::Mensaje, "Unidad de Medida no ncontrada. Por favor verifique.",
                    fila);
}

QString BuscarCliente(const QString& clt_codigo, db::Row* fila)
{
    // The name is made of two columns, which entregar cannot join, so the row is handed over and
    // the miss handled here in the same order: fila first, then the message.
    const db::Row r = filaCia("qryCliente", "clt_codigo", clt_codigo);
    if (fila) *fila = r;
    if (r.isEmpty()) {
        ui::informar("Cliente no encontrado. Por favor verifique.");
        return {};
    }
    // Each part loses its padding before they are joined, so "JUAN   " and "PEREZ  " give "JUAN
    // PEREZ".
    return r.str("clt_nombres").trimmed() + " " + r.str("clt_apellidos").trimmed();
}

QString BuscarTipoCliente(const QString& tcl_codigo, db::Row* fila)
{
    return entregar(filaCia("qrytipocliente", "tcl_codigo", tcl_codigo), "tcl_descripcion", false,
                    SiFalta::Mensaje,
                    menu::ConPantalla("Tipo de Cliente no encontrado. Por favor verifique.",
                                      "TFdefTiposClientes"),
                    fila);
}

QString BuscarGrupoCliente(const QString& cgr_codigo, db::Row* fila)
{
    // A customer without a known group is no reason to interrupt, as far as this lookup goes: a
    // miss gives an empty string and no message.
    return entregar(porTabla("clientes_grupos", {{"cgr_codigo", cgr_codigo}}), "cgr_descripcion",
                    false, SiFalta::Silencio, {}, fila);
}

QString BuscarStatusCliente(const QString& stc_codigo, db::Row* fila)
{
    return entregar(porTabla("status_clientes", {{"stc_codigo", stc_codigo}}), "stc_descripcion",
                    true, SiFalta::Mensaje,
                    menu::ConPantalla("Status de Cliente no encontrado. favor verifique.",
                                      "TFdefStatusClientes"),
                    fila);
}

QString BuscarStatusNota(const QString& status_notaid, db::Row* fila)
{
    // The id is bound as a number, which porTabla cannot do because its keys are text; hence the
    // separate query.
    bool ok = false;
    const qlonglong numero = status_notaid.trimmed().toLongLong(&ok);
    // A blank or non-numeric id throws db::Error before anything is read, leaving fila as it was.
    // A valid number without a row takes the milder way below, a message and an empty string.
    if (!ok) throw db::Error("Tipo de nota no numérico: " + status_notaid);
    db::Query q(Conexion());
    q.sql("select * from status_nota where cia_codigo = :cia and status_notaid = :id")
        .bind("cia", gs_cia_codigo)
        .bind("id", numero)
        .open();
    return entregar(q.isEmpty() ? db::Row() : q.row(), "descripcion", true, SiFalta::Mensaje,
                    "Status de nota no encontradoa. favor verifique.", fila);
}

QString BuscarConceptoDebitoCredito(const QString& cdc_codigo, db::Row* fila)
{
    // A miss throws Rechazo, so a debit or credit cannot go on past this call with an unknown
    // concept unless the caller catches it.
    return entregar(porTabla("conceptos_debitos_creditos", {{"cdc_codigo", cdc_codigo}}),
                    "cdc_descripcion", false, SiFalta::Error,
                    menu::ConPantalla("Concepto no encontrado.", "TFdefConceptosDebitosCreditos"),
                    fila);
}

QString BuscarMedioTransporte(const QString& mtr_codigo, db::Row* fila)
{
    return entregar(porTabla("medios_transporte", {{"mtr_codigo", mtr_codigo}}), "mtr_descripcion",
                    false, SiFalta::Silencio, {}, fila);
}

QString BuscarGrupoMedioTransporte(const QString& gmt_codigo, db::Row* fila)
{
    return entregar(porTabla("grupo_medio_transporte", {{"gmt_codigo", gmt_codigo}}),
                    "gmt_descripcion", false, SiFalta::Mensaje, "Grupo no encontrado.", fila);
}

QString BuscarTipoMedioTransporte(const QString& tmt_codigo, db::Row* fila)
{
    return entregar(porTabla("tipo_medio_transporte", {{"tmt_codigo", tmt_codigo}}),
                    "tmt_descripcion", false, SiFalta::Mensaje, "Tipo no encontrado.", fila);
}

// ---------------------------------------------------------------- purchases, banks, ledger,
// payroll

QString BuscarSuplidorEdit(const QString& texto, const DevolverFoco& foco, db::Row* fila)
{
    // Shares row and text with BuscarSuplidor; the difference lies in the miss, which here returns
    // the focus and throws.
    return conFoco(filaCia("qrySuplidores", "sup_codigo", texto), "sup_nombre", foco,
                   "Suplidor no encontrado.", fila);
}

QString BuscarSuplidor(const QString& sup_codigo, db::Row* fila)
{
    return entregar(filaCia("qrySuplidores", "sup_codigo", sup_codigo), "sup_nombre", false,
                    SiFalta::Mensaje, "Suplidor no encontrado.", fila);
}

QString BuscarTipoSuplidor(const QString& tsu_codigo, db::Row* fila)
{
    return entregar(porTabla("tipos_suplidores", {{"tsu_codigo", tsu_codigo}}), "tsu_descripcion",
                    true, SiFalta::Mensaje, "Tipo de Suplidor no encontrado. Por favor verifique.",
                    fila);
}

QString BuscarBanco(const QString& ban_codigo, db::Row* fila)
{
    // An unknown bank throws, while an unknown account in BuscarCuentaBanco only shows a message,
    // so after that one the caller must check the result itself.
    return entregar(filaCia("qryBanco", "ban_codigo", ban_codigo), "ban_descripcion", false,
                    SiFalta::Error, "Banco no encontrado. Por favor verifique.", fila);
}

QString BuscarCuentaBanco(const QString& ban_codigo, const QString& cta_numero, db::Row* fila)
{
    // The account number is searched within its bank and company; the same number under another
    // bank does not match.
    return entregar(porDataset("qryBanco_Cuenta", {{"cia_codigo", gs_cia_codigo},
                                                   {"ban_codigo", ban_codigo},
                                                   {"cta_numero", cta_numero}}),
                    "cta_descripcion", false, SiFalta::Mensaje,
                    "Banco no encontrado. Por favor verifique.", fila);
}

QString BuscarConceptoDesembolso(const QString& cdc_codigo, db::Row* fila)
{
    // The key has the same name, cdc_codigo, as in BuscarConceptoDebitoCredito, but the dataset is
    // another one, so codes of the two are not interchangeable.
    return entregar(filaCia("qryConceptoDesembolso", "cdc_codigo", cdc_codigo), "cdc_descripcion",
                    true, SiFalta::Mensaje, "Concepto no encontrado. Por favor verifique.", fila);
}

QString BuscarCuentaContable(const QString& cat_codigo, db::Row* fila)
{
    return entregar(filaCia("qryCuenta", "cat_codigo", cat_codigo), "cat_descripcion", true,
                    SiFalta::Mensaje, "Cuenta no encontrada. Por favor verifique.", fila);
}

QString BuscarCodigoDiario(const QString& cdi_codigo, bool mostrarMensaje, db::Row* fila)
{
    return entregar(filaCia("qryCodigoDiario", "cdi_codigo", cdi_codigo), "cdi_descripcion", true,
                    mostrarMensaje ? SiFalta::Mensaje : SiFalta::Silencio,
                    "Código de diario no encontrado. Por favor verifique.", fila);
}

QString BuscarCentroCosto(const QString& cco_codigo, db::Row* fila)
{
    // A miss is silent: callers that require a cost centre have to test the result or fila.
    return entregar(porTabla("centros_costos", {{"cco_codigo", cco_codigo}}), "cco_descripcion",
                    false, SiFalta::Silencio, {}, fila);
}

QString BuscarClasificacionCostosGastos(const QString& ccg_codigo, db::Row* fila)
{
    return entregar(porTabla("clasificacion_costos_gastos", {{"ccg_codigo", ccg_codigo}}),
                    "ccg_descripcion", false, SiFalta::Mensaje,
                    "Clase de costos y gastos no encontrada.", fila);
}

QString BuscarTipoNomina(const QString& tno_codigo, db::Row* fila)
{
    return entregar(filaCia("qryTipoNomina", "tno_codigo", tno_codigo), "tno_descripcion", true,
                    SiFalta::Mensaje, "Tipo de Nomina no encontrada. Por favor verifique.", fila);
}

QString BuscarArea(const QString& are_codigo, db::Row* fila)
{
    return entregar(filaCia("qryArea", "are_codigo", are_codigo), "are_descripcion", true,
                    SiFalta::Mensaje, "Area no encontrada. Por favor verifique.", fila);
}

QString BuscarDepartamento(const QString& are_codigo, const QString& dep_codigo, db::Row* fila)
{
    // Departments are searched within their area, so are_codigo has to be passed along even when
    // only the department's name is wanted.
    return entregar(porDataset("qryDepartamento", {{"cia_codigo", gs_cia_codigo},
                                                   {"are_codigo", are_codigo},
                                                   {"dep_codigo", dep_codigo}}),
                    "dep_descripcion", true, SiFalta::Mensaje,
                    "Departamento no encontrado. Por favor verifique.", fila);
}

QString BuscarSeccion(const QString& are_codigo, const QString& dep_codigo,
                      const QString& sec_codigo, db::Row* fila)
{
    // The key goes one level deeper than BuscarDepartamento: area, department and section must all
    // match, and a wrong area or department is reported as a missing section.
    return entregar(porDataset("qrySeccion", {{"cia_codigo", gs_cia_codigo},
                                              {"are_codigo", are_codigo},
                                              {"dep_codigo", dep_codigo},
                                              {"sec_codigo", sec_codigo}}),
                    "sec_descripcion", true, SiFalta::Mensaje,
                    "Seccion no encontrada. Por favor verifique.", fila);
}

QString BuscarPosicion(const QString& pos_codigo, db::Row* fila)
{
    return entregar(filaCia("qryPosicion", "pos_codigo", pos_codigo), "pos_descripcion", true,
                    SiFalta::Mensaje, "Posicion no encontrada. Por favor verifique.", fila);
}

QString BuscarTipoTransaccionNomina(const QString& ttr_codigo, db::Row* fila)
{
    return entregar(filaCia("qryTipoTransaccion", "ttr_codigo", ttr_codigo), "ttr_descripcion",
                    true, SiFalta::Mensaje,
                    "Tipo de transaccion no encontrada. Por favor verifique.", fila);
}

QString BuscarEmpleado(const QString& emp_codigo, db::Row* fila)
{
    const db::Row r = filaCia("qryEmpleado", "emp_codigo", emp_codigo);
    if (fila) *fila = r;
    if (r.isEmpty()) {
        ui::informar("Empleado no encontrado. Por favor verifique.");
        return {};
    }
    // Trimmed after joining, so an employee with a blank surname or first name gets no stray space
    // at either end.
    return QString(r.str("emp_nombres") + " " + r.str("emp_apellidos")).trimmed();
}

// Gives the transaction type's code, not a description. When the row exists but its ttr_codigo is
// blank, an empty row takes its place, so fila comes back empty too and the message is shown.
QString ObtenerEquivalenciaTransaccion(const QString& etr_codigo, db::Row* fila)
{
    const db::Row r = porTabla("equivalencias_transacciones", {{"etr_codigo", etr_codigo}});
    // A role the user has not given a type yet is as undefined as a missing one.
    return entregar(r.isEmpty() || !r.str("ttr_codigo").trimmed().isEmpty() ? r : db::Row(),
                    "ttr_codigo", true, SiFalta::Mensaje,
                    "Equivalencia no definida. Por favor verifique.", fila);
}

// Returns a list because one period can have a row for each location. A miss shows a message and
// gives an empty list without throwing, so callers must test it before taking the first row.
QList<db::Row> BuscarPeriodoNomina(const QString& tno_codigo, int ano, int periodo,
                                   const QString& loc_codigo)
{
    db::Query q(Conexion());
    q.sql("select * from tipos_nominas_periodos").sql(" where cia_codigo = :cia");
    // A blank location drops the condition and its parameter together, which brings the period's
    // rows of all locations; the order by then sorts them by location.
    if (!loc_codigo.trimmed().isEmpty()) q.sql(" and loc_codigo = :loc").bind("loc", loc_codigo);
    q.sql(" and tno_codigo = :tno and tno_ano = :ano and tno_periodo = :periodo")
        .sql(" order by loc_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("tno", tno_codigo)
        .bind("ano", ano)
        .bind("periodo", periodo)
        .open();
    if (q.isEmpty()) ui::informar("Periodo no encontrado. Por favor verifique.");
    return q.rows();
}
