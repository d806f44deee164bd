// Tables of the application core and the starting data of a new database.
#include "core/schema.h"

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
    // Invoices draw from the location's counters; purchases and credit notes (class "NC", which
    // sales returns draw from), with the company's counters ("C" above), from the company's. The
    // end of each range is the widest a counter takes until the shop enters the one it was
    // granted.
    struct Contador {
        const char* clase;
        const char* descripcion;
        const char* ncf;
        bool localidad;
    };
    static const Contador contadores[] = {
        {"FT", "FACTURAS", "B01", true},
        {"FT", "FACTURAS", "B02", true},
        {"NC", "NOTAS DE CREDITO", "B04", false},
        {"CO", "COMPRAS", "B11", false},
    };
    for (const Contador& k : contadores) {
        if (k.localidad)
            insertar(c, "clases_documentos_localidad", {{"cia_codigo", "01"},
                                                        {"cld_codigo", k.clase},
                                                        {"loc_codigo", "01"},
                                                        {"ncf_codigo", k.ncf},
                                                        {"ncf_secuencia", "00000000"},
                                                        {"ncf_secuencia_final", 99999999},
                                                        {"cdl_estado", "A"}});
        else
            insertar(c, "clases_documentos", {{"cia_codigo", "01"},
                                              {"cld_codigo", k.clase},
                                              {"cld_descripcion", k.descripcion},
                                              {"ncf_codigo", k.ncf},
                                              {"ncf_secuencia", "00000000"},
                                              {"ncf_secuencia_final", 99999999},
                                              {"cld_estado", "A"}});
    }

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
    };
    static const Tipo tipos[] = {
        {"FC", "FACTURA CONTADO", "FT", "D", "S", "N", "S", "N", "B02"},
        {"FR", "FACTURA CREDITO", "FT", "D", "S", "S", "S", "N", "B02"},
        {"DV", "DEVOLUCION VENTA", "DV", "C", "E", "S", "S", "N", "B04"},
        {"RI", "RECIBO DE INGRESO", "RI", "C", "", "S", "N", "N", ""},
        {"EN", "ENTRADA DE INVENTARIO", "AJ", "D", "E", "N", "S", "S", ""},
        {"SA", "SALIDA DE INVENTARIO", "AJ", "C", "S", "N", "S", "S", ""},
        {"TR", "TRANSFERENCIA", "TR", "C", "S", "N", "S", "S", ""},
        {"CO", "COMPRA", "CO", "C", "E", "N", "S", "S", "B11"},
        {"OC", "ORDEN DE COMPRA", "OC", "C", "", "N", "N", "N", ""},
    };
    for (const Tipo& t : tipos) {
        insertar(c, "tipos_documentos", {{"cia_codigo", "01"},
                                         {"tdo_codigo", t.codigo},
                                         {"tdo_descripcion", t.descripcion},
                                         {"tdo_tipo", t.tipo},
                                         {"tdo_debito_credito", t.dc},
                                         {"tdo_entrada_salida", t.es},
                                         {"tdo_afecta_cxc", t.cxc},
                                         {"tdo_afecta_cxp", "N"},
                                         {"tdo_afecta_pagares", "N"},
                                         {"tdo_afecta_existencia", t.existencia},
                                         {"tdo_afecta_costo", t.costo},
                                         {"tdo_secuencia_auto", "S"},
                                         {"tdo_autorizar", "S"},
                                         {"tdo_vista_previa", "S"},
                                         {"tdo_presentar_desglose", "N"},
                                         {"tdo_estado", "A"},
                                         {"tdo_modificar_fecha", "N"},
                                         {"tdo_autorizar_imprimir", "S"},
                                         {"tdo_ind_logo", "N"},
                                         {"tdo_modelo_impresion", 1},
                                         {"tdo_ind_ncf", *t.ncf ? "S" : "N"},
                                         {"ncf_codigo", *t.ncf ? QVariant(t.ncf) : QVariant()}});
        insertar(c, "secuencia_documentos_loc", {{"cia_codigo", "01"},
                                                 {"tdo_codigo", t.codigo},
                                                 {"loc_codigo", "01"},
                                                 {"tdo_secuencia", 0}});
    }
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
    r.datosIniciales(datosInicialesCore);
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
    insertar(c, "secuencia_documentos_loc", {{"cia_codigo", t.value("cia_codigo")},
                                             {"tdo_codigo", t.value("tdo_codigo")},
                                             {"loc_codigo", "01"},
                                             {"tdo_secuencia", 0}});
}
