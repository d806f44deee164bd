/*
 * Prepares the listing of payable documents with the movements applied to them, in two stages that
 * share the user's rows of transacciones_cxp_reporte. The fill deletes the rows of the session's
 * user, company and location, loads the movements into a hash keyed by document, walks the
 * documents in order and queues their lines and movements for batched inserts, all in one
 * transaction. The read joins those rows to their types and suppliers and adds two running
 * balances in memory. It sees what the last fill left, so the fill has to run first, under the
 * same session values.
 */
#include "payables/reports/movimientos_cxp.h"

#include <QHash>

#include "core/lookups/criterios.h"
#include "core/context/globals.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

// Ties a movement to its document by type, number and supplier, trimmed so that padded codes still
// match. The \x01 keeps the parts apart: type "A1" with number 2 and type "A" with number 12 would
// otherwise both begin "A12". The separators also mean a key is never null, which
// LlenarMovimientosCxp relies on to tell "no document yet" from a real key.
QString claveMovimientoCxp(const QString& tdo, qint64 cxp, const QString& sup)
{
    return tdo.trimmed() + '\x01' + QString::number(cxp) + '\x01' + sup.trimmed();
}

// The work rows go in as multi-row statements, a hundred per round trip.
class LoteMovimientosCxp {
  public:
    // Holds the connection by reference, so the batch must not outlive it.
    explicit LoteMovimientosCxp(db::Connection& c) : c_(c) {}
    // Sends the batch as soon as the hundredth row is in. Of 250 rows, 100 and 100 go out and 50
    // stay waiting; no destructor sends them, so the caller has to finish with vaciar().
    void agregar(const QVariantHash& v)
    {
        filas_ << v;
        if (filas_.size() >= 100) vaciar();
    }
    void vaciar()
    {
        // Without rows the statement would end in a bare "values". This happens when nothing was
        // added, or when the total was an exact multiple of 100.
        if (filas_.isEmpty()) return;
        // This list sets the order of both the column names and the values. A row may leave
        // columns out: they are bound as an empty QVariant, which lets document lines and
        // movements fill different ones. A key spelled differently from this list is dropped
        // without an error.
        static const QStringList kColumnas = {
            "usr_codigo",     "cia_codigo",      "loc_codigo",         "tdo_codigo", "cxp_codigo",
            "cxp_item",       "pag_codigo",      "sup_codigo",         "tdo_referencia",
            "cxp_referencia", "cxp_fecha",       "cxp_fecha_vence",    "cxp_monto_original",
            "cxp_indice",     "ban_codigo",      "cta_numero",         "bat_numero"};
        db::Query q(c_);
        QStringList tuplas;
        for (int i = 0; i < filas_.size(); ++i) {
            QStringList marcas;
            for (int k = 0; k < kColumnas.size(); ++k) {
                // Unique by row and column: p0_0 to p0_16 for the first row, up to p99_16 in a
                // full batch, 1700 parameters in all.
                const QString p = QStringLiteral("p%1_%2").arg(i).arg(k);
                marcas << ":" + p;
                q.bind(p, filas_.at(i).value(kColumnas.at(k)));
            }
            tuplas << "(" + marcas.join(", ") + ")";
        }
        q.sql("insert into transacciones_cxp_reporte (" + kColumnas.join(", ") + ")")
            .sql(" values " + tuplas.join(", "))
            .exec();
        // Without this the next batch would insert the same rows again.
        filas_.clear();
    }

  private:
    db::Connection& c_;
    QList<QVariantHash> filas_;
};

}  // namespace

// Runs one query for the documents and one for the movements and matches them here by key, instead
// of querying once per document. When no document matches, the old rows are still deleted, the
// transaction commits and the result is 0.
int LlenarMovimientosCxp(db::Connection& c, const FiltroMovimientosCxp& f)
{
    qint64 numero = 0;
    const bool conNumero = !f.numero.trimmed().isEmpty();
    if (conNumero) {
        bool ok = false;
        // A number too large for 64 bits fails here too. The throw comes before the transaction
        // opens, so a mistyped number leaves the previous rows in place.
        numero = f.numero.trimmed().toLongLong(&ok);
        if (!ok) throw db::Error("'" + f.numero.trimmed() + "' no es un número válido.");
    }
    db::Transaction t(c);
    {
        db::Query d(c);
        d.sql("delete from transacciones_cxp_reporte")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and usr_codigo = :usr")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("usr", gs_usr_codigo)
            .exec();
    }

    // A null state counts as not rejected: null <> 'R' is not true in SQL and would drop the row
    // without the coalesce. The order matters as much as the filters, because it puts the
    // instalments of a document next to one another, as the key comparison in the loop needs.
    CriteriosReporte docs(c, "cxp.cia_codigo", gs_cia_codigo);
    // What each document's lines copy, no more.
    docs.select("select cxp.cia_codigo, cxp.loc_codigo, cxp.tdo_codigo, cxp.cxp_codigo, cxp.cxp_item,")
        .select("       cxp.pag_codigo, cxp.sup_codigo, cxp.cxp_referencia, cxp.cxp_fecha,")
        .select("       cxp.cxp_fecha_vence, cxp.cxp_monto_original")
        .from("transacciones_cxp cxp join tipos_documentos tdo on tdo.cia_codigo = cxp.cia_codigo"
              " and tdo.tdo_codigo = cxp.tdo_codigo")
        .where("cxp.loc_codigo = :loc_trabajo")
        .bind("loc_trabajo", gs_loc_codigo)
        .igual("cxp.tdo_codigo", f.tdo_codigo)
        .whereSi(conNumero, "cxp.cxp_codigo = :numero")
        .igual("cxp.cxp_referencia", f.factura)
        .rangoFechas("cxp.cxp_fecha", f.desde, f.conHasta ? f.hasta : QDate())
        .igual("cxp.sup_codigo", f.sup_codigo)
        .where("coalesce(cxp.cxp_estado, '') <> 'R'")
        .where("tdo.tdo_tipo = 'CO'")
        .orden("cxp.cia_codigo, cxp.loc_codigo, cxp.tdo_codigo, cxp.cxp_codigo, cxp.cxp_item");
    // Bound under the same test that put :numero into the statement.
    if (conNumero) docs.bind("numero", numero);
    // The movements of every document at once, by the document they apply to. The applying
    // document's header is its first row: one line is one movement, whatever its instalments.
    CriteriosReporte mov(c, "d.cia_codigo", gs_cia_codigo);
    // The invoice number is not a condition here, so movements of documents that docs leaves out
    // may be loaded; they stay unused in the hash. The date bounds test the applying document's
    // header, not dcp_fecha.
    mov.select("select d.cia_codigo, d.loc_codigo, d.tdo_codigo, d.cxp_codigo, d.tdo_codigo_referencia,")
        .select("       d.cxp_codigo_referencia, d.pag_codigo_referencia, d.dcp_fecha, d.dcp_monto,")
        .select("       d.dcp_monto_descuento, h.ban_codigo, h.cta_numero, h.bat_numero,")
        .select("       h.sup_codigo as sup_movimiento")
        .from("transacciones_cxp_detalle d join transacciones_cxp h on h.cia_codigo = d.cia_codigo"
              " and h.loc_codigo = d.loc_codigo and h.tdo_codigo = d.tdo_codigo"
              " and h.cxp_codigo = d.cxp_codigo"
              " and h.cxp_item = (select min(x.cxp_item) from transacciones_cxp x"
              "  where x.cia_codigo = d.cia_codigo and x.loc_codigo = d.loc_codigo"
              "  and x.tdo_codigo = d.tdo_codigo and x.cxp_codigo = d.cxp_codigo)")
        .where("d.loc_codigo = :loc_trabajo")
        .bind("loc_trabajo", gs_loc_codigo)
        .rangoFechas("h.cxp_fecha", f.desde, f.conHasta ? f.hasta : QDate())
        .where("coalesce(h.cxp_estado, '') <> 'R'")
        .igual("h.sup_codigo", f.sup_codigo)
        .orden("d.tdo_codigo_referencia, d.cxp_codigo_referencia, d.dcp_fecha, d.tdo_codigo,"
               " d.cxp_codigo, d.dcp_item");
    if (!f.tdo_codigo.trimmed().isEmpty())
        mov.igual("d.tdo_codigo_referencia", f.tdo_codigo);
    if (conNumero) mov.where("d.cxp_codigo_referencia = :numero").bind("numero", numero);
    QHash<QString, QList<db::Row>> movimientos;
    // The supplier in the key is the applying document's, so a movement is found only when it
    // matches the supplier of the document. Appending keeps the query's order by date inside each
    // list.
    for (const db::Row& l : mov.abrir().rows())
        movimientos[claveMovimientoCxp(l.str("tdo_codigo_referencia"),
                                       l.integer("cxp_codigo_referencia"), l.str("sup_movimiento"))]
            << l;

    int indice = 0;
    LoteMovimientosCxp lote(c);
    // The documents as the engine hands them over, each document's lines (its instalments) in a
    // run and then the movements applied to it.
    QString clave;
    QVariant supDocumento;
    // Writes the movements of the document that clave and supDocumento describe at the moment of
    // the call, as both are captured by reference. A document without movements gives an empty
    // list and no rows.
    auto movimientosDe = [&] {
        for (const db::Row& l : movimientos.value(clave)) {
            const double descuento = l.dbl("dcp_monto_descuento");
            const QString pag = l.str("pag_codigo_referencia").trimmed();
            bool ok = false;
            // The instalment reference is text: "02" becomes item 2, while blank or non-numeric
            // text leaves cxp_item empty.
            const int item = pag.toInt(&ok);
            // The row takes the applying document's type but the number of the document it applies
            // to. A movement of type T2, number 55, on document T1, number 12, is stored with
            // tdo_codigo T2, cxp_codigo 12, tdo_referencia T1 and cxp_referencia "55". Number 12
            // keeps it in that document's balance on reading, and type T2 decides its sign. A
            // positive discount is added, so 95 with a discount of 5 is stored as 100; a negative
            // one is ignored.
            lote.agregar(
                {{"usr_codigo", gs_usr_codigo},
                    {"cia_codigo", l.value("cia_codigo")},
                    {"loc_codigo", l.value("loc_codigo")},
                    {"tdo_codigo", l.value("tdo_codigo")},
                    {"cxp_codigo", l.value("cxp_codigo_referencia")},
                    {"cxp_item", ok ? QVariant(item) : QVariant()},
                    {"sup_codigo", supDocumento},
                    {"tdo_referencia", l.value("tdo_codigo_referencia")},
                    {"cxp_referencia", QString::number(l.integer("cxp_codigo"))},
                    {"cxp_fecha", l.value("dcp_fecha")},
                    {"cxp_monto_original",
                     num::redondearMonto(l.dbl("dcp_monto") + (descuento > 0 ? descuento : 0))},
                    {"cxp_indice", ++indice},
                    {"ban_codigo", l.value("ban_codigo")},
                    {"cta_numero", l.value("cta_numero")},
                    {"bat_numero", l.value("bat_numero")}});
        }
    };
    docs.consulta().forEach([&](const db::Cursor& r) {
        const QString k = claveMovimientoCxp(r.str("tdo_codigo"), r.integer("cxp_codigo"),
                                             r.str("sup_codigo"));
        // A new key closes the previous document, so its movements must go out before clave and
        // supDocumento change. On the first row clave is still null and there is nothing to close.
        if (k != clave) {
            if (!clave.isNull()) movimientosDe();
            clave = k;
            supDocumento = r.value("sup_codigo");
        }
        // Lines and movements share one counter: a document with two instalments and one movement
        // takes 1, 2 and 3, and the next document starts at 4.
        lote.agregar({{"usr_codigo", gs_usr_codigo},
                      {"cia_codigo", r.value("cia_codigo")},
                      {"loc_codigo", r.value("loc_codigo")},
                      {"tdo_codigo", r.value("tdo_codigo")},
                      {"cxp_codigo", r.value("cxp_codigo")},
                      {"cxp_item", r.value("cxp_item")},
                      {"pag_codigo", r.value("pag_codigo")},
                      {"sup_codigo", r.value("sup_codigo")},
                      {"cxp_referencia", r.value("cxp_referencia")},
                      {"cxp_fecha", r.value("cxp_fecha")},
                      {"cxp_fecha_vence", r.value("cxp_fecha_vence")},
                      {"cxp_monto_original", r.value("cxp_monto_original")},
                      {"cxp_indice", ++indice}});
    });
    // No later row closes the last document, so its movements are written here.
    if (!clave.isNull()) movimientosDe();
    // The last, partly filled batch has to go in before the commit.
    lote.vaciar();
    t.commit();
    return indice;
}

// The joins are inner, so a row without a matching type or supplier is left out. For a movement,
// the type that must affect payables is the applying document's.
report::Data LeerMovimientosCxp(db::Connection& c, const FiltroMovimientosCxp& f)
{
    CriteriosReporte q(c, "cxp.cia_codigo", gs_cia_codigo);
    // What the report prints or groups on, and the side each amount moves the balances to.
    q.select("select cxp.tdo_codigo, cxp.cxp_codigo, cxp.sup_codigo, cxp.cxp_fecha,")
        .select("       cxp.cxp_fecha_vence, cxp.cxp_monto_original, cxp.cxp_referencia,")
        .select("       cxp.ban_codigo, cxp.cta_numero, cxp.bat_numero, tdo.tdo_debito_credito,")
        .select("       sup.sup_nombre")
        .from("transacciones_cxp_reporte cxp"
              " join companias cia on cia.cia_codigo = cxp.cia_codigo"
              " join localidades loc on loc.cia_codigo = cxp.cia_codigo"
              "  and loc.loc_codigo = cxp.loc_codigo"
              " join tipos_documentos tdo on tdo.cia_codigo = cxp.cia_codigo"
              "  and tdo.tdo_codigo = cxp.tdo_codigo"
              " join suplidores sup on sup.cia_codigo = cxp.cia_codigo"
              "  and sup.sup_codigo = cxp.sup_codigo")
        .where("cxp.loc_codigo = :loc_trabajo")
        .bind("loc_trabajo", gs_loc_codigo)
        .rangoFechas("cxp.cxp_fecha", f.desde, f.conHasta ? f.hasta : QDate())
        .igual("cxp.sup_codigo", f.sup_codigo)
        .where("tdo.tdo_afecta_cxp = 'S'")
        .where("cxp.usr_codigo = :usr")
        .bind("usr", gs_usr_codigo)
        .orden("cxp.cia_codigo, cxp.loc_codigo, cxp.sup_codigo, cxp.cxp_indice");
    // The balances are worked out as the rows come, each row kept once with them.
    report::Data d;
    // Negative until the first row supplies the column positions; if the query gives no rows, d is
    // returned as default constructed.
    int ift = -1, imonto = -1, icodigo = -1;
    double ft = 0, pendiente = 0;
    qint64 documento = 0;
    q.consulta().forEach([&](const db::Cursor& r) {
        if (ift < 0) {
            QStringList columnas = r.columns().names();
            columnas << "balance_ft" << "balance_pendiente";
            d = report::Data(columnas);
            ift = r.indexOf("tdo_debito_credito");
            imonto = r.indexOf("cxp_monto_original");
            icodigo = r.indexOf("cxp_codigo");
        }
        // The document's balance starts again with each new number; the pending one never does.
        if (r.integer(icodigo) != documento) {
            documento = r.integer(icodigo);
            ft = 0;
        }
        const QString dc = r.str(ift).trimmed();
        const double monto = r.dbl(imonto);
        // Document 12 with a debit of 1000 and a credit of 400 gives ft 1000, then 600, and the
        // same in pendiente; document 13 with a debit of 500 then gives ft 500 and pendiente 1100.
        // A type that is neither D nor C leaves both unchanged.
        const double signo = dc == "D" ? 1 : dc == "C" ? -1 : 0;
        // Rounding at each step keeps binary fractions from building up over a long report.
        ft = num::redondearMonto(ft + signo * monto);
        pendiente = num::redondearMonto(pendiente + signo * monto);
        QVariantList v;
        const int n = static_cast<int>(r.columns().names().size());
        v.reserve(n + 2);
        for (int i = 0; i < n; ++i) v << r.value(i);
        // Must follow the order in which the two names were added to the columns.
        v << ft << pendiente;
        d.addRow(v);
    });
    return d;
}
