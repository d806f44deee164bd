/*
 * Reads document types and open debt rows from the database and returns them as plain structs. The
 * type reader turns one configuration row into flags. The two debt readers start from the same
 * select text and pass their results through the same row converter, so they differ only in
 * conditions and order. Nothing is written and no state is kept between calls.
 */
#include "receivables/transaccionescxc.h"

#include "platform/db/query.h"

std::optional<TipoDocumentoCxc> LeerTipoDocumentoCxc(db::Connection& c, const QString& cia,
                                                     const QString& tdo)
{
    db::Query q(c);
    q.sql("select * from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", cia)
        .bind("tdo", tdo.trimmed())
        .open();
    if (q.isEmpty()) return std::nullopt;
    TipoDocumentoCxc t;
    t.tdo_codigo = q.str("tdo_codigo").trimmed();
    t.descripcion = q.str("tdo_descripcion").trimmed();
    t.tipo = q.str("tdo_tipo").trimmed().toUpper();
    // Only a "C" makes the type a credit; a blank or other value leaves it on the debit side.
    t.credito = q.str("tdo_debito_credito").trimmed().toUpper() == "C";
    t.afectaCxc = q.flag("tdo_afecta_cxc");
    t.afectaPagares = q.flag("tdo_afecta_pagares");
    // The default runs the other way here: anything but "N", a blank included, means automatic
    // numbering.
    t.secuenciaAuto = q.str("tdo_secuencia_auto").trimmed().toUpper() != "N";
    t.autorizar = q.flag("tdo_autorizar");
    t.cuadreCaja = q.flag("tdo_ind_cuadre_caja");
    t.presentarDesglose = q.flag("tdo_presentar_desglose");
    t.diarioPropio = q.str("tdo_ediario_banco").trimmed().toUpper() == "E";
    t.modificarFecha = q.flag("tdo_modificar_fecha");
    t.formatoImpresion = q.str("tdo_formato_impresion").trimmed();
    t.vistaPrevia = q.flag("tdo_vista_previa");
    t.emiteNcf = q.flag("tdo_ind_ncf");
    t.ncf_codigo = q.str("ncf_codigo").trimmed();
    return t;
}

namespace {

// Reads columns by the names kColumnasCuota gives them, so a column added to one has to be added
// to the other. No rows give an empty list, and the query's order is kept.
QList<CuotaAbierta> leerCuotas(db::Query& q)
{
    QList<CuotaAbierta> r;
    for (const db::Row& f : q.rows()) {
        CuotaAbierta k;
        k.loc_codigo = f.str("loc_codigo").trimmed();
        k.tdo_codigo = f.str("tdo_codigo").trimmed();
        k.cxc_codigo = f.integer("cxc_codigo");
        k.cxc_item = f.toInt("cxc_item");
        k.pag_codigo = f.str("pag_codigo").trimmed();
        k.fecha = f.date("cxc_fecha");
        k.fechaVence = f.date("cxc_fecha_vence");
        k.montoOriginal = f.dbl("cxc_monto_original");
        k.balance = f.dbl("cxc_balance");
        k.moraPendiente = f.dbl("cxc_mora_pendiente");
        k.fechaUltimoPago = f.date("cxc_fecha_ultimo_pago");
        k.concepto = f.str("cxc_concepto").trimmed();
        r << k;
    }
    return r;
}

// The inner join drops a row whose type is not defined in its company. It also supplies the tdo
// alias that DeudaAbiertaCliente filters on.
const char* kColumnasCuota =
    "select cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item, cxc.pag_codigo,\n"
    "       cxc.cxc_fecha, cxc.cxc_fecha_vence, cxc.cxc_monto_original, cxc.cxc_balance,\n"
    "       coalesce(cxc.cxc_mora_pendiente, 0) as cxc_mora_pendiente,\n"
    "       cxc.cxc_fecha_ultimo_pago, cxc.cxc_concepto\n"
    "  from transacciones_cxc cxc\n"
    "  join tipos_documentos tdo\n"
    "    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo";

}  // namespace

// The balance test is strict: with the default of 0.05, a balance of 0.04 is left out and one of
// 0.06 is listed. The coalesce keeps rows with a null pag_codigo, which a bare <> 'INI' would
// discard.
QList<CuotaAbierta> DeudaAbiertaCliente(db::Connection& c, const QString& cia, const QString& loc,
                                        const QString& clt, double minimo, const QString& tdo,
                                        qint64 cxc)
{
    db::Query q(c);
    q.sql(kColumnasCuota)
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.clt_codigo = :clt")
        .sql("   and tdo.tdo_tipo = 'FT' and tdo.tdo_debito_credito = 'D'")
        .sql("   and cxc.cxc_estado = 'A' and cxc.cxc_balance > :minimo")
        .sql("   and coalesce(cxc.pag_codigo, '') <> 'INI'")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("clt", clt.trimmed())
        .bind("minimo", minimo);
    // Both parts of the document key are needed to narrow the list; a type with number 0, or a
    // number with a blank type, still lists the customer's whole debt.
    if (!tdo.trimmed().isEmpty() && cxc != 0)
        q.sql("   and cxc.tdo_codigo = :tdo and cxc.cxc_codigo = :cxc")
            .bind("tdo", tdo.trimmed())
            .bind("cxc", cxc);
    // Appended last because the optional condition above must come before the order by.
    q.sql(" order by cxc.cxc_codigo, cxc.pag_codigo, cxc.cxc_item").open();
    return leerCuotas(q);
}

QList<CuotaAbierta> CuotasAbiertasAnteriores(db::Connection& c, const QString& cia,
                                             const QString& loc, const QString& tdo, qint64 cxc,
                                             const QString& pag)
{
    // The comparison is on text, so '02' falls before '10' but an unpadded '2' would not. The
    // instalment `pag` itself is excluded, and so are rows with a null pag_codigo.
    db::Query q(c);
    q.sql(kColumnasCuota)
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc")
        .sql("   and cxc.tdo_codigo = :tdo and cxc.cxc_codigo = :cxc")
        .sql("   and cxc.pag_codigo < :pag and cxc.pag_codigo <> 'INI'")
        .sql("   and cxc.cxc_balance > :minimo")
        .sql(" order by cxc.cxc_codigo, cxc.pag_codigo")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", cxc)
        .bind("pag", pag.trimmed())
        .bind("minimo", kSaldoSaldado)
        .open();
    return leerCuotas(q);
}
