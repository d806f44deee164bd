/*
 * Reads the accounting lines of one document and writes them back corrected. The same code serves
 * several kinds of document: the caller's TablaCorreccion supplies table and column names, which
 * become part of the SQL text, while the document's key is bound as values. Reading reports
 * whether a line is already taken into an entry, and storing asks again inside its transaction.
 */
#include "ledger/correcciondetalle.h"

#include "core/textos.h"
#include "ledger/lineascontables.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

// Expects a statement that gives its table the alias l and has no where clause yet; an order by
// can follow on the returned query.
db::Query& delDocumento(db::Query& q, const QString& numero, const ClaveDocumento& k)
{
    q.sql(" where l.cia_codigo = :cia and l.loc_codigo = :loc and l.tdo_codigo = :tdo")
        .sql("   and l." + numero + " = :num")
        .bind("cia", k.cia_codigo)
        .bind("loc", k.loc_codigo)
        .bind("tdo", k.tdo_codigo)
        .bind("num", k.numero);
    return q;
}

}  // namespace

DetalleCorreccion LeerDetalleCorreccion(db::Connection& c, const TablaCorreccion& t,
                                        const ClaveDocumento& k)
{
    DetalleCorreccion d;
    db::Query q(c);
    // The left join keeps a line whose account is not in the catalogue, only without a name.
    q.sql("select l.tdc_fecha, l.cat_codigo, cat.cat_descripcion, l.cco_codigo, l.tdc_debito,")
        .sql("       l.tdc_credito")
        .sql("  from " + t.tabla + " l")
        .sql("  left join catalogo_cuentas cat on cat.cia_codigo = l.cia_codigo")
        .sql("   and cat.cat_codigo = l.cat_codigo");
    delDocumento(q, t.numero, k).sql(" order by l.tdc_item").open();
    for (const db::Row& r : q.rows()) {
        if (!d.fecha.isValid()) d.fecha = r.date("tdc_fecha");
        d.lineas.append({r.str("cat_codigo").trimmed(), r.str("cat_descripcion").trimmed(),
                         r.str("cco_codigo").trimmed(), r.dbl("tdc_debito"), r.dbl("tdc_credito")});
    }
    d.cerrado = !d.lineas.isEmpty() && DocumentoConLineaTomada(c, t.tabla, k);
    // Without lines, the document's own date.
    for (const DocumentoCorreccion& doc : t.documentos) {
        // Stops at the first valid date, so a later table is asked only when the earlier ones gave
        // none.
        if (!d.lineas.isEmpty() || d.fecha.isValid()) break;
        db::Query f(c);
        f.sql("select l." + doc.fecha + " as fecha from " + doc.tabla + " l");
        delDocumento(f, doc.numero, k);
        if (!doc.orden.isEmpty()) f.sql(" order by l." + doc.orden);
        f.open();
        if (!f.isEmpty()) d.fecha = f.date("fecha");
    }
    return d;
}

void GrabarDetalleCorreccion(db::Connection& c, const TablaCorreccion& t, const ClaveDocumento& k,
                             const QDate& fecha, const QList<LineaCorreccion>& lineas)
{
    QList<CamposFila> filas;
    double debito = 0, credito = 0;
    for (const LineaCorreccion& l : lineas) {
        // A row without an account is left out of the totals too, so amounts typed on it do not
        // count towards the balance.
        if (l.cat_codigo.trimmed().isEmpty()) continue;
        const double d = num::redondearMonto(l.debito);
        const double h = num::redondearMonto(l.credito);
        debito += d;
        credito += h;
        filas << CamposFila{{"tdc_fecha", fecha},
                            {"cat_codigo", l.cat_codigo.trimmed()},
                            {"cco_codigo", l.cco_codigo.trimmed()},
                            {"tdc_debito", d},
                            {"tdc_credito", h},
                            {"tdc_estado", QStringLiteral("P")}};
    }
    // Rounding clears the residue of adding doubles, as 0.1 + 0.2 is not exactly 0.3. Debits of 60
    // and 40 against a credit of 99.99 leave 0.01 and are refused.
    const double diferencia = num::redondearMonto(debito - credito);
    if (num::compararMontos(diferencia, 0) != 0)
        throw db::Error("Débitos y Créditos no balanceados. Diferencia: " +
                        num::formatear(diferencia, "###,###,##0.00"));
    db::Transaction tr(c);
    // Another workstation may have summarised a line since it was read.
    if (DocumentoConLineaTomada(c, t.tabla, k)) throw db::Error(kEntradaGenerada);
    // Without rows every line of the document goes.
    ReescribirFilasDocumento(c, t.tabla, t.numero, "tdc_item", k, filas);
    tr.commit();
}
