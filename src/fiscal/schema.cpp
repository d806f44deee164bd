// Tables of this subsystem.
#include "core/schema.h"

#include "platform/db/query.h"

void EsquemaVerifon(schema::Registro& r);
void EsquemaJornada(schema::Registro& r);

void quimbo_schema_fiscal(schema::Registro& r)
{
    EsquemaVerifon(r);
    EsquemaJornada(r);

    // Extension codes of the fiscal printer per receipt type, copy count and referenced type.
    // The reference is blank on most rows, so it cannot be part of a key.
    r.tabla("equivalencia_impresion_fiscal")
        .col("cia_codigo", "varchar(4)")
        .col("ncf_codigo", "varchar(11)")
        .col("cantidad_copia", "integer")
        .col("chr1", "integer")
        .col("chr2", "integer")
        .col("ncf_codigo_referencia", "varchar(11)")
        .indice({"cia_codigo", "ncf_codigo", "cantidad_copia"});

    // The last document number seen on each fiscal printer; blank until its first recorded print.
    r.tabla("ultimo_nif")
        .col("id_impresora", "varchar(20)")
        .col("nif", "varchar(20)")
        .pk({"id_impresora"});

    // One row per document printed fiscally: with it the document is never printed fiscally
    // again.
    r.tabla("nif_factura")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("fac_codigo", "integer")
        .col("ncf", "varchar(19)")
        .col("nif", "varchar(20)")
        .col("id_impresora", "varchar(20)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "fac_codigo"});

    // A new database's fiscal location prints its first receipts: the starting NCF types with
    // 0 copies (what the invoice forms and the point of sale send unless told otherwise), their
    // credit note for either kind of invoice, each with the printer's plain options (0, 0). A
    // printer whose manual names other codes takes them on "Equivalencia Impresión Fiscal".
    r.datosIniciales([](db::Connection& c) {
        static const QPair<const char*, const char*> filas[] = {
            {"B01", ""}, {"B02", ""}, {"B04", "B01"}, {"B04", "B02"}};
        for (const auto& [ncf, referencia] : filas) {
            db::Query q(c);
            q.sql("insert into equivalencia_impresion_fiscal (cia_codigo, ncf_codigo,")
                .sql("       cantidad_copia, chr1, chr2, ncf_codigo_referencia)")
                .sql("values ('01', :ncf, 0, 0, 0, :referencia)")
                .bind("ncf", QString::fromLatin1(ncf))
                .bind("referencia", QString::fromLatin1(referencia))
                .exec();
        }
    });
}
