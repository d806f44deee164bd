// Tables of the application core and the starting data of a new database.
#include "core/schema.h"

#include <QDate>
#include <QSet>

#include "core/tiposdocumentos_reglas.h"
#include "core/usuarios_reglas.h"
#include "platform/db/query.h"

void declararTablasDocumentos(schema::Registro& r);
void declararTablasMaestros(schema::Registro& r);

namespace {

void insertar(db::Connection& c, const QString& tabla, const QVariantHash& valores)
{
    QStringList columnas, parametros;
    db::Query q(c);
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        columnas << it.key();
        parametros << ":" + it.key();
        q.bind(it.key(), it.value());
    }
    q.sql("insert into " + tabla + " (" + columnas.join(", ") + ")")
        .sql(" values (" + parametros.join(", ") + ")")
        .exec();
}

// One company, its division and location, the base currency, the inventory parameters and the
// common document types with their counters and page model, so a fresh installation can work at
// once (a cash desk opens in the location's division, an invoice prints). Location 01 works
// with fiscal receipts (NCF) as a Dominican shop does: its invoice, sales return and purchase
// types carry an NCF type, and each class has a counter the shop sets to the range the tax
// authority granted it.
void datosInicialesCore(db::Connection& c)
{
    insertar(c, "monedas", {{"mon_codigo", "RD$"}, {"mon_descripcion", "PESO DOMINICANO"}});
    insertar(c, "companias", {{"cia_codigo", "01"},
                              {"cia_descripcion", "MI EMPRESA"},
                              {"cia_itbis", 18.0},
                              {"mon_codigo", "RD$"},
                              {"cia_ncf_cialoc", "C"},
                              {"cia_ind_contabilidad", "N"},
                              {"cia_ind_financiera", "N"},
                              {"cia_secuencia_clt", "A"}});
    insertar(c, "divisiones", {{"cia_codigo", "01"},
                               {"div_codigo", "01"},
                               {"descripcion", "PRINCIPAL"},
                               {"estado", "A"}});
    insertar(c, "localidades", {{"cia_codigo", "01"},
                                {"loc_codigo", "01"},
                                {"div_codigo", "01"},
                                {"loc_descripcion", "PRINCIPAL"},
                                {"alm_default", "01"},
                                {"loc_tipo_impresion", "NOFISCAL"},
                                {"loc_ind_ncf", "S"},
                                {"loc_indicador", "S"},
                                {"loc_tipo_financiera", "N"}});
    insertar(c, "parametros_inv", {{"cia_codigo", "01"}, {"par_costo_utilizado", "P"}});

    // The NCF types a shop issues first: tax credit and final consumer on sales, the credit note
    // that returns a sale, the purchase receipt it issues for an informal supplier.
    struct Comprobante {
        const char* codigo;
        const char* descripcion;
        const char* credito;
    };
    static const Comprobante comprobantes[] = {
        {"B01", "CREDITO FISCAL", "S"},
        {"B02", "CONSUMIDOR FINAL", "N"},
        {"B04", "NOTAS DE CREDITO", "N"},
        {"B11", "COMPROBANTE DE COMPRAS", "N"},
    };
    for (const Comprobante& k : comprobantes)
        insertar(c, "comprobantes_fiscales", {{"cia_codigo", "01"},
                                              {"ncf_codigo", k.codigo},
                                              {"ncf_descripcion", k.descripcion},
                                              {"ncf_ind_credito_fiscal", k.credito},
                                              {"ncf_estado", "A"},
                                              {"ncf_secuencia", "00000000"}});
    // Each class has its counter at both levels, so whichever way "Comprobantes Fiscales por"
    // is set (company or location), and whatever the sale's print mode, the draw finds the row it
    // reads. The end of each range is the widest a counter takes until the shop enters the one
    // it was granted.
    struct Contador {
        const char* clase;
        const char* descripcion;
        const char* ncf;
    };
    static const Contador contadores[] = {
        {"FT", "FACTURAS", "B01"},
        {"FT", "FACTURAS", "B02"},
        {"NC", "NOTAS DE CREDITO", "B04"},
        {"CO", "COMPRAS", "B11"},
    };
    for (const Contador& k : contadores) {
        insertar(c, "clases_documentos", {{"cia_codigo", "01"},
                                          {"cld_codigo", k.clase},
                                          {"cld_descripcion", k.descripcion},
                                          {"ncf_codigo", k.ncf},
                                          {"ncf_secuencia", "00000000"},
                                          {"ncf_secuencia_final", 99999999},
                                          {"cld_estado", "A"}});
        insertar(c, "clases_documentos_localidad", {{"cia_codigo", "01"},
                                                    {"cld_codigo", k.clase},
                                                    {"loc_codigo", "01"},
                                                    {"ncf_codigo", k.ncf},
                                                    {"ncf_secuencia", "00000000"},
                                                    {"ncf_secuencia_final", 99999999},
                                                    {"cdl_estado", "A"}});
    }

    // The cash payment form the cash desk counts as cash.
    insertar(c, "formas_pago", {{"cia_codigo", "01"},
                                {"fpa_codigo", "EF"},
                                {"fpa_descripcion", "EFECTIVO"},
                                {"fpa_porciento_cargo", 0.0},
                                {"fpa_porciento_itbis", 0.0},
                                {"mon_codigo", "RD$"},
                                {"fpa_afecta_cxc", "N"},
                                {"fpa_control_cheque", "N"},
                                {"fpa_aplicar_cargo", "N"},
                                {"fpa_estado", "A"},
                                {"fpa_tipo", "EFECTIVO"},
                                {"fpa_tipo_impresion_fiscal", "1"}});

    // The selling types come first: cash and credit invoice, the point-of-sale ticket, cash and
    // credit return, the receivable credit note and receipt, quotation and order. The cash ones
    // enter the desk's count; the credit invoice is financed with promissory notes; invoices
    // and returns are posted when printed, and a return prints before it is posted.
    struct Tipo {
        const char* codigo;
        const char* descripcion;
        const char* tipo;
        const char* dc;
        const char* es;
        const char* cxc;
        const char* existencia;
        const char* costo;
        const char* ncf;  // the type's NCF type; blank: the type issues none
        const char* caja = "N";     // tdo_ind_cuadre_caja
        const char* pagares = "N";  // tdo_afecta_pagares
        const char* autorizarImprimir = "S";
    };
    static const Tipo tipos[] = {
        {"FC", "FACTURA CONTADO", "FT", "D", "S", "N", "S", "N", "B02", "S"},
        {"FR", "FACTURA CREDITO", "FT", "D", "S", "S", "S", "N", "B02", "N", "S"},
        {"TK", "TICKET PUNTO DE VENTA", "FT", "D", "S", "N", "S", "N", "B02", "S"},
        {"DVE", "DEVOLUCION CONTADO", "DV", "C", "E", "N", "S", "N", "B04", "S", "N", "N"},
        {"DV", "DEVOLUCION VENTA", "DV", "C", "E", "S", "S", "N", "B04", "N", "N", "N"},
        {"NCR", "NOTA DE CREDITO", "NC", "C", "", "S", "N", "N", "B04"},
        {"RI", "RECIBO DE INGRESO", "RI", "C", "", "S", "N", "N", "", "S"},
        {"COT", "COTIZACION", "CV", "", "", "N", "N", "N", ""},
        {"PED", "PEDIDO", "PE", "", "", "N", "N", "N", ""},
        {"EN", "ENTRADA DE INVENTARIO", "AJ", "D", "E", "N", "S", "S", ""},
        {"SA", "SALIDA DE INVENTARIO", "AJ", "C", "S", "N", "S", "S", ""},
        {"TR", "TRANSFERENCIA", "TR", "C", "S", "N", "S", "S", ""},
        {"CO", "COMPRA", "CO", "C", "E", "N", "S", "S", "B11"},
        {"OC", "ORDEN DE COMPRA", "OC", "C", "", "N", "N", "N", ""},
    };
    for (const Tipo& t : tipos) {
        const bool ncf = *t.ncf;
        schema::InsertarTipoDocumentoInicial(
            c, {{"tdo_codigo", t.codigo},
                {"tdo_descripcion", t.descripcion},
                {"tdo_tipo", t.tipo},
                {"tdo_debito_credito", t.dc},
                {"tdo_entrada_salida", t.es},
                {"tdo_afecta_cxc", t.cxc},
                {"tdo_afecta_pagares", t.pagares},
                {"tdo_afecta_existencia", t.existencia},
                {"tdo_afecta_costo", t.costo},
                {"tdo_ind_cuadre_caja", t.caja},
                {"tdo_autorizar_imprimir", t.autorizarImprimir},
                {"tdo_ind_ncf", ncf ? "S" : "N"},
                {"ncf_codigo", ncf ? QVariant(t.ncf) : QVariant()},
                {"ncf_secuencia", ncf ? QVariant("00000000") : QVariant()},
                // The point of sale's ticket prints on the ticket port (puertopvta.txt) at a
                // location that prints no fiscal receipts, not on a page the cashier must close.
                {"tdo_formato_impresion", QLatin1String(t.codigo) == QLatin1String("TK")
                                              ? QVariant("P")
                                              : QVariant()},
                // A receipt is the company's: its name and RNC head the page.
                {"tdo_imprimir_cia", QLatin1String(t.codigo) == QLatin1String("RI")
                                         ? QVariant("S")
                                         : QVariant()}});
    }
}

// What a shop's first sale and first month read and every shop takes as it is: a customer type
// and status, an article line and sub-line, the concept of inventory adjustments (opening stock),
// the receivables' receipt type, the sales types booking nothing until the accounts exist, two
// profiles (every entry for the administrator, the desk's entries for a cashier) and the
// administrator ADMIN with the company, location and warehouse. ADMIN has no password: nobody
// logs in until the shop gives it one and turns the log-in on from the users screen.
void datosInicialesPrimerDia(db::Connection& c)
{
    insertar(c, "tipos_clientes", {{"cia_codigo", "01"},
                                   {"tcl_codigo", "01"},
                                   {"tcl_descripcion", "CLIENTES EN GENERAL"},
                                   {"tcl_ind_corporativo", "N"},
                                   {"tcl_estado", "A"}});
    insertar(c, "status_clientes", {{"cia_codigo", "01"},
                                    {"stc_codigo", "01"},
                                    {"stc_descripcion", "ACTIVO"},
                                    {"stc_condicion", "Activo"},
                                    {"stc_estado", "A"}});
    insertar(c, "lineas", {{"cia_codigo", "01"},
                           {"lin_codigo", "01"},
                           {"lin_descripcion", "GENERAL"},
                           {"lin_estado", "A"}});
    insertar(c, "sublineas", {{"cia_codigo", "01"},
                              {"lin_codigo", "01"},
                              {"sbl_codigo", "01"},
                              {"sbl_descripcion", "GENERAL"}});
    insertar(c, "conceptos_debitos_creditos", {{"cia_codigo", "01"},
                                               {"cdc_codigo", "01"},
                                               {"cdc_descripcion", "AJUSTES DE INVENTARIO"},
                                               {"cdc_estado", "A"}});
    // The receivables parameters as their screen stores a new row, with the receipts' type.
    QVariantHash cxc = {{"cia_codigo", "01"}, {"tdo_ri", "RI"}};
    for (const auto& [columna, valor] : ValoresNuevosParametrosCxc() + ValoresAlGrabarParametrosCxc())
        cxc.insert(columna, valor);
    insertar(c, "parametros_cxc", cxc);
    db::Query ninguno(c);
    ninguno.sql("update tipos_documentos set tdo_ediario_banco = 'N'")
        .sql(" where cia_codigo = '01' and tdo_ediario_banco is null")
        .sql("   and tdo_codigo in ('FC', 'FR', 'TK', 'DVE', 'DV', 'COT', 'PED')")
        .exec();

    struct Perfil {
        qint64 id;
        const char* codigo;
        const char* descripcion;
        QStringList opciones;  // empty: every entry
    };
    const Perfil perfiles[] = {
        {1, "ADMIN", "ADMINISTRADOR", {}},
        {2, "CAJERO", "CAJERO",
         {"mniPuntoVenta1", "AperturadeCaja1", "CierredeCaja1", "Transacciones2", "CuadredeCaja1",
          "mniCambiarConstrasea1", "Salir1"}},
    };
    const QList<OpcionMenu> menu = OpcionesMenuPrograma();
    QSet<QString> todas;
    for (const OpcionMenu& o : menu) todas.insert(o.nombre);
    for (const Perfil& p : perfiles) {
        insertar(c, "grupo_opciones", {{"id_grupo_opciones", p.id},
                                       {"companiaid", 1},
                                       {"modulo", kModuloAplicacion},
                                       {"codigo", p.codigo},
                                       {"descripcion", p.descripcion},
                                       {"cia_codigo", "01"}});
        GuardarOpcionesPerfil(c, p.id, menu,
                              p.opciones.isEmpty() ? todas : OpcionesConSusMenus(p.opciones));
    }

    QVariantHash admin = {{"usr_codigo", "ADMIN"},
                          {"usuarioid", 1},
                          {"cia_codigo", "01"},
                          {"usr_nombre", "ADMINISTRADOR"},
                          {"usr_estado", "A"},
                          {"fecha_creacion", QDate::currentDate()},
                          {"usr_descuento_cobro", 0.0},
                          {"usr_descuento_cargo", 0.0},
                          {"usr_ind_cajero", "N"},
                          {"usr_accesos_operaciones", "S"},
                          {"usr_accesos_finanzas", "S"}};
    for (const char* derecho :
         {"usr_crea_articulo", "usr_modifica_articulo", "usr_borra_articulo", "usr_crea_cliente",
          "usr_modifica_cliente", "usr_borra_cliente", "usr_crea_suplidor",
          "usr_modifica_suplidor", "usr_borra_suplidor", "usr_crea_empleado",
          "usr_modifica_empleado", "usr_borra_empleado", "usr_modifica_precio", "usr_borra_item",
          "usr_modificar_imprimir", "usr_ver_costo", "usr_ind_administrador"})
        admin.insert(derecho, "S");
    insertar(c, "usuarios", admin);
    insertar(c, "usuario_compania",
             {{"usr_codigo", "ADMIN"}, {"cia_codigo", "01"}, {"id_grupo_opciones", 1}});
    insertar(c, "grupo_opciones_usuario", {{"id_grupo_opciones", 1}, {"usuarioid", 1}});
    insertar(c, "usuarios_localidades", {{"usr_codigo", "ADMIN"},
                                         {"cia_codigo", "01"},
                                         {"loc_codigo", "01"},
                                         {"ulo_estado", "A"}});
    insertar(c, "usuarios_almacenes", {{"usr_codigo", "ADMIN"},
                                       {"cia_codigo", "01"},
                                       {"alm_codigo", "01"},
                                       {"ual_estado", "A"}});
}

}  // namespace

void quimbo_schema_core(schema::Registro& r)
{
    declararTablasDocumentos(r);
    declararTablasMaestros(r);
    // Last number handed out for each column SQLite numbers on insert (Tabla::autonumerico);
    // PostgreSQL keeps these in the columns' own sequences.
    r.tabla("autonumeracion")
        .col("tabla", "varchar(60)")
        .col("columna", "varchar(60)")
        .col("ultimo", "bigint", true)
        .pk({"tabla", "columna"});
    schema::DeclararVistasPrograma(r);
    schema::DeclararHuellaEsquema(r);
    // The corrections of stored data the upgrade made once (ArreglarDatosUnaVez), by name.
    r.tabla("arreglos_programa")
        .col("nombre", "varchar(60)")
        .col("fecha", "datetime")
        .pk({"nombre"});
    r.datosIniciales(datosInicialesCore);
    r.datosIniciales(datosInicialesPrimerDia);
}

void schema::InsertarTipoDocumentoInicial(db::Connection& c, const QVariantHash& columnas)
{
    QVariantHash t = {{"cia_codigo", "01"},
                      {"tdo_debito_credito", QVariant()},
                      {"tdo_entrada_salida", QVariant()},
                      {"tdo_afecta_cxc", "N"},
                      {"tdo_afecta_cxp", "N"},
                      {"tdo_afecta_pagares", "N"},
                      {"tdo_afecta_existencia", "N"},
                      {"tdo_afecta_costo", "N"},
                      {"tdo_secuencia_auto", "S"},
                      {"tdo_autorizar", "S"},
                      {"tdo_vista_previa", "S"},
                      {"tdo_presentar_desglose", "N"},
                      {"tdo_estado", "A"},
                      {"tdo_modificar_fecha", "N"},
                      {"tdo_autorizar_imprimir", "S"},
                      {"tdo_ind_logo", "N"},
                      {"tdo_modelo_impresion", 1},
                      {"tdo_ind_ncf", "N"}};
    for (auto it = columnas.cbegin(); it != columnas.cend(); ++it) t.insert(it.key(), it.value());
    insertar(c, "tipos_documentos", t);
    // The type's own NCF counter at the location serves a company that numbers its receipts by
    // document type ("Documentos").
    insertar(c, "secuencia_documentos_loc", {{"cia_codigo", t.value("cia_codigo")},
                                             {"tdo_codigo", t.value("tdo_codigo")},
                                             {"loc_codigo", "01"},
                                             {"tdo_secuencia", 0},
                                             {"ncf_codigo", t.value("ncf_codigo")},
                                             {"ncf_secuencia", t.value("ncf_secuencia")}});
}
