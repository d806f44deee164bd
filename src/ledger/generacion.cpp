#include "ledger/generacion.h"

#include "core/errores.h"
#include "core/globals.h"
#include "core/numeracion.h"
#include "ledger/mayorizacion.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

// Tables and columns of each source, fixed by the program.
struct Origen {
    QString documentos;
    QString lineas;
    QString numero;
    QString fecha;
    QString estado;
    QString generada;
    QString concepto;
};

Origen origen(OrigenGeneracion o)
{
    if (o == OrigenGeneracion::Facturacion)
        return {"facturas",     "facturas_detalle_contable", "fac_codigo", "fac_fecha",
                "fac_estado",   "fac_entrada_generada",
                "GENERADO DESDE El MODULO DE FACTURACION"};
    return {"transacciones_inv", "transacciones_inv_contable", "tri_codigo", "tri_fecha",
            "tri_estado",        "tri_entrada_generada",
            "GENERADO DESDE El MODULO DE INVENTARIO"};
}

// The filter of the documents a run takes, after "where" on the document alias "doc".
void filtroDocumentos(db::Query& q, const Origen& o, const CriterioGeneracion& k)
{
    q.sql(" where doc.cia_codigo = :cia and doc.loc_codigo = :loc")
        .sql("   and doc." + o.estado + " = 'A'")
        .sql("   and coalesce(doc." + o.generada + ", 'N') <> 'S'")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo);
    if (!k.tdo_codigo.trimmed().isEmpty())
        q.sql("   and doc.tdo_codigo = :tdo").bind("tdo", k.tdo_codigo.trimmed().toUpper());
    if (k.desde.isValid()) q.sql("   and doc." + o.fecha + " >= :desde").bind("desde", k.desde);
    if (k.hasta.isValid()) q.sql("   and doc." + o.fecha + " <= :hasta").bind("hasta", k.hasta);
}

QList<FilaGeneracion> resumir(db::Connection& c, const CriterioGeneracion& k)
{
    const Origen o = origen(k.origen);
    db::Query q(c);
    q.sql("select lin.tdo_codigo, lin.cat_codigo, cat.cat_descripcion,")
        .sql("       sum(coalesce(lin.tdc_debito, 0)) as debito,")
        .sql("       sum(coalesce(lin.tdc_credito, 0)) as credito")
        .sql("  from " + o.documentos + " doc")
        .sql("  join " + o.lineas + " lin")
        .sql("    on lin.cia_codigo = doc.cia_codigo and lin.loc_codigo = doc.loc_codigo")
        .sql("   and lin.tdo_codigo = doc.tdo_codigo and lin." + o.numero + " = doc." + o.numero)
        .sql("  join catalogo_cuentas cat")
        .sql("    on cat.cia_codigo = lin.cia_codigo and cat.cat_codigo = lin.cat_codigo");
    filtroDocumentos(q, o, k);
    q.sql(" group by lin.cia_codigo, lin.loc_codigo, lin.tdo_codigo, lin.cat_codigo,")
        .sql("          cat.cat_descripcion")
        .sql(" order by lin.tdo_codigo, lin.cat_codigo")
        .open();
    QList<FilaGeneracion> filas;
    for (const db::Row& r : q.rows()) {
        FilaGeneracion f;
        f.tdo_codigo = r.str("tdo_codigo").trimmed();
        f.cat_codigo = r.str("cat_codigo").trimmed();
        f.cat_descripcion = r.str("cat_descripcion").trimmed();
        f.debito = num::redondearMonto(r.dbl("debito"));
        f.credito = num::redondearMonto(r.dbl("credito"));
        // One side per line of the entry.
        if (f.debito > 0 && f.credito > 0) {
            FilaGeneracion credito = f;
            credito.debito = 0;
            f.credito = 0;
            filas << f << credito;
        } else {
            filas << f;
        }
    }
    return filas;
}

}  // namespace

std::optional<PeriodoContable> PeriodoCompania(db::Connection& c, int pfi_ano, int dpf_codigo)
{
    db::Query q(c);
    q.sql("select pfi_codigo, pfi_ano, dpf_codigo, dpf_fecha_inicio, dpf_fecha_fin, dpf_estado")
        .sql("  from periodo_fiscal_detalle")
        .sql(" where cia_codigo = :cia and pfi_ano = :ano and dpf_codigo = :periodo")
        .sql(" order by pfi_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("ano", pfi_ano)
        .bind("periodo", dpf_codigo)
        .open();
    if (q.isEmpty()) return std::nullopt;
    PeriodoContable p;
    p.pfi_codigo = q.toInt("pfi_codigo");
    p.pfi_ano = pfi_ano;
    p.dpf_codigo = dpf_codigo;
    p.inicio = q.date("dpf_fecha_inicio");
    p.fin = q.date("dpf_fecha_fin");
    p.estado = q.str("dpf_estado").trimmed();
    return p;
}

QList<FilaGeneracion> ResumirLineasContables(db::Connection& c, const CriterioGeneracion& k)
{
    if (k.cdi_codigo.trimmed().isEmpty()) throw Rechazo("Debe especificar un codigo de diario.");
    if (k.dpf_codigo <= 0) throw Rechazo("Debe especificar un Periodo. Por favor verifique.");
    const QList<FilaGeneracion> filas = resumir(c, k);
    if (filas.isEmpty()) throw Rechazo(kSinRegistros);
    return filas;
}

void GrabarEntradasStaging(db::Connection& c, const CriterioGeneracion& k,
                           const QList<FilaGeneracion>& filas)
{
    db::Transaction t(c);
    db::Query d(c);
    d.sql("delete from entradas_diario")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and cdi_codigo = :cdi")
        .sql("   and pfi_ano = :ano and dpf_codigo = :periodo")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("cdi", k.cdi_codigo.trimmed().toUpper())
        .bind("ano", k.pfi_ano)
        .bind("periodo", k.dpf_codigo)
        .exec();
    for (int i = 0; i < filas.size(); ++i) {
        db::Query q(c);
        q.sql("insert into entradas_diario (cia_codigo, loc_codigo, pfi_ano, dpf_codigo,")
            .sql("  cdi_codigo, ent_item, cat_codigo, cco_codigo, ent_debito, ent_credito)")
            .sql("values (:cia, :loc, :ano, :periodo, :cdi, :item, :cat, '', :debito, :credito)")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("ano", k.pfi_ano)
            .bind("periodo", k.dpf_codigo)
            .bind("cdi", k.cdi_codigo.trimmed().toUpper())
            .bind("item", i + 1)
            .bind("cat", filas[i].cat_codigo)
            .bind("debito", num::redondearMonto(filas[i].debito))
            .bind("credito", num::redondearMonto(filas[i].credito))
            .exec();
    }
    t.commit();
}

QList<db::Row> LineasImpresionStaging(db::Connection& c, const CriterioGeneracion& k)
{
    db::Query q(c);
    q.sql("select ent.ent_item, ent.cat_codigo, ent.ent_debito, ent.ent_credito,")
        .sql("       ent.pfi_ano, ent.dpf_codigo, ent.cdi_codigo, cat.cat_descripcion,")
        .sql("       cdi.cdi_descripcion, cia.cia_descripcion")
        .sql("  from entradas_diario ent")
        .sql("  left join catalogo_cuentas cat")
        .sql("    on cat.cia_codigo = ent.cia_codigo and cat.cat_codigo = ent.cat_codigo")
        .sql("  left join codigos_diario cdi")
        .sql("    on cdi.cia_codigo = ent.cia_codigo and cdi.cdi_codigo = ent.cdi_codigo")
        .sql("  left join companias cia on cia.cia_codigo = ent.cia_codigo")
        .sql(" where ent.cia_codigo = :cia and ent.pfi_ano = :ano and ent.dpf_codigo = :periodo")
        .sql("   and ent.cdi_codigo = :cdi")
        .sql(" order by ent.loc_codigo, ent.ent_item")
        .bind("cia", gs_cia_codigo)
        .bind("ano", k.pfi_ano)
        .bind("periodo", k.dpf_codigo)
        .bind("cdi", k.cdi_codigo.trimmed().toUpper())
        .open();
    return q.rows();
}

qint64 GenerarEntradaContable(db::Connection& c, const CriterioGeneracion& k)
{
    if (!k.desde.isValid() || !k.hasta.isValid())
        throw db::Error("Debe especificar las fechas del periodo.");
    const Origen o = origen(k.origen);
    const QString cdi = k.cdi_codigo.trimmed().toUpper();
    db::Transaction t(c);

    // The documents of the entry, taken under the same filter that marks them.
    db::Query docs(c);
    docs.sql("select doc.tdo_codigo, doc." + o.numero + " as numero from " + o.documentos + " doc");
    filtroDocumentos(docs, o, k);
    docs.open();
    const QList<db::Row> documentos = docs.rows();
    const QList<FilaGeneracion> filas = resumir(c, k);
    if (documentos.isEmpty() || filas.isEmpty()) throw Rechazo(kSinRegistros);

    const qint64 numero = SiguienteNumeroEntrada(c, cdi, gs_loc_codigo);
    const DestinoLineasDiario destino{gs_loc_codigo, cdi, numero, k.hasta, k.pfi_ano,
                                      k.dpf_codigo, QStringLiteral("P")};
    double debitos = 0;
    double creditos = 0;
    for (int i = 0; i < filas.size(); ++i) {
        debitos += filas[i].debito;
        creditos += filas[i].credito;
        InsertarLineaDiario(c, destino, i + 1, filas[i].cat_codigo, QString(), filas[i].debito,
                            filas[i].credito);
    }
    db::Query h(c);
    h.sql("insert into diario_general (cia_codigo, loc_codigo, cdi_codigo, dig_codigo, dig_fecha,")
        .sql("  pfi_ano, dpf_codigo, dig_concepto, dig_total_debito, dig_total_credito,")
        .sql("  dig_estado, dig_indicador_auxiliar, usr_codigo_add, dig_fecha_add)")
        .sql("values (:cia, :loc, :cdi, :dig, :fecha, :ano, :periodo, :concepto, :debito,")
        .sql("  :credito, 'P', 'N', :usr, :hoy)")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("cdi", cdi)
        .bind("dig", numero)
        .bind("fecha", k.hasta)
        .bind("ano", k.pfi_ano)
        .bind("periodo", k.dpf_codigo)
        .bind("concepto", o.concepto)
        .bind("debito", num::redondearMonto(debitos))
        .bind("credito", num::redondearMonto(creditos))
        .bind("usr", gs_usr_codigo)
        .bind("hoy", QDate::currentDate())
        .exec();

    for (const db::Row& d : documentos) {
        db::Query m(c);
        m.sql("update " + o.documentos + " set " + o.generada + " = 'S'")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
            .sql("   and " + o.numero + " = :numero")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", d.str("tdo_codigo"))
            .bind("numero", d.integer("numero"))
            .exec();
        db::Query l(c);
        l.sql("update " + o.lineas + " set tdc_estado = 'G'")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
            .sql("   and " + o.numero + " = :numero")
            .sql("   and coalesce(tdc_estado, '') <> 'G' and coalesce(tdc_estado, '') <> 'R'")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", d.str("tdo_codigo"))
            .bind("numero", d.integer("numero"));
        // Invoice-side lines become "G" only for invoice-kind types.
        if (k.origen == OrigenGeneracion::Facturacion)
            l.sql("   and tdo_codigo in (select tdo.tdo_codigo from tipos_documentos tdo")
                .sql("                     where tdo.cia_codigo = :cia and tdo.tdo_tipo = 'FT')");
        l.exec();
    }
    t.commit();
    return numero;
}
