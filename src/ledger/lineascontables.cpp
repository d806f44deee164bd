/*
 * Builds the SQL that decides which accounting lines are free, taken or of a posted document, and
 * marks them as taken by a journal entry. A fixed list describes how each lines table is keyed and
 * which document tables stand behind it; the conditions and updates are derived from it.
 * Registered branches add what the auxiliary detail view needs, and the view is put together from
 * all of them. Functions that need amount columns or document states read the branches, so the
 * table's branch must be registered first. Taking lines goes in order: the lines get their state
 * and entry number, then the documents with no free line left are flagged.
 */
#include "ledger/lineascontables.h"

#include <QSet>
#include <algorithm>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/schema.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace {

// Joins a document row, under the fixed alias doc_t, to a line. Key columns have the same name on
// both sides except the last, the number, which each document table names its own way: for returns
// it yields doc_t.dev_codigo = l.fac_codigo after the shared columns. The updates below swap doc_t
// for the real table name.
QString enlaceDocumento(const TablaLineasContables& t, const DocumentoLineas& d,
                        const QString& alias)
{
    QStringList partes;
    for (int i = 0; i < t.documento.size(); ++i) {
        const QString columnaDoc = i + 1 == t.documento.size() ? d.numero : t.documento[i];
        partes << "doc_t." + columnaDoc + " = " + alias + "." + t.documento[i];
    }
    return partes.join(" and ");
}

// A registered branch with its select already built; origen keeps the full description for the
// conditions that are built later.
struct Rama {
    QString modulo;
    QString select;
    QString tabla;
    QString debito;
    QString credito;
    RamaDetalleAuxiliar origen;
};

// Created on first use, so a registration cannot run before the list exists. RamaDeTabla returns
// references into it, so none should be held across another registration.
QList<Rama>& ramas()
{
    static QList<Rama> r;
    return r;
}

// Union all pairs columns by position, so every branch select must list the same columns in the
// same order. The outer joins to accounts and document types are left joins so that a line whose
// code has no match still shows.
QString textoVista()
{
    QStringList partes;
    for (const Rama& r : ramas()) partes << r.select;
    return "select b.modulo, b.cia_codigo, b.loc_codigo, b.cat_codigo, cat.cat_descripcion,\n"
           "       b.debito, b.credito, b.fecha, b.estado, b.trs_estado, b.tdo_codigo,\n"
           "       tdo.tdo_descripcion, b.numero, b.item, b.caj_codigo,\n"
           "       tdo.tdo_afecta_cxc as afecta_cxc, tdo.tdo_afecta_cxp as afecta_cxp,\n"
           "       b.ban_codigo, b.cta_numero, b.bat_tipo,\n"
           "       tdo.tdo_descripcion as tipo_documento, b.concepto\n"
           "  from (\n" +
           partes.join("\n union all\n") +
           "\n       ) b\n"
           "  left join catalogo_cuentas cat\n"
           "    on cat.cia_codigo = b.cia_codigo and cat.cat_codigo = b.cat_codigo\n"
           "  left join tipos_documentos tdo\n"
           "    on tdo.cia_codigo = b.cia_codigo and tdo.tdo_codigo = b.tdo_codigo";
}

}  // namespace

// The order inside each key matters: the document number must come last, because the joins rename
// only that column. An empty line flag means the table has none. Invoice lines have two possible
// document tables, and cash disbursement lines have none, so for those only the line itself holds
// the marks.
const QList<TablaLineasContables>& TablasLineasContables()
{
    static const QList<TablaLineasContables> tablas = {
        {"bancos_detalle_contable",
         "bdc_estado",
         "bat_fecha",
         {"cia_codigo", "ban_codigo", "cta_numero", "bat_tipo", "bat_numero"},
         "bat_item",
         "bdc_entrada_generada",
         {{"bancos_transacciones", "bat_numero", "bat_entrada_generada"}}},
        {"transacciones_cxp_det_contable",
         "tdc_estado",
         "tdc_fecha",
         {"cia_codigo", "loc_codigo", "tdo_codigo", "cxp_codigo"},
         "tdc_item",
         {},
         {{"transacciones_cxp", "cxp_codigo", "cxp_entrada_generada"}}},
        {"facturas_detalle_contable",
         "tdc_estado",
         "tdc_fecha",
         {"cia_codigo", "loc_codigo", "tdo_codigo", "fac_codigo"},
         "tdc_item",
         {},
         {{"facturas", "fac_codigo", "fac_entrada_generada"},
          {"devoluciones_ventas", "dev_codigo", "dev_entrada_generada"}}},
        {"transacciones_cxc_contable",
         "tdc_estado",
         "tdc_fecha",
         {"cia_codigo", "loc_codigo", "tdo_codigo", "cxc_codigo"},
         "tdc_item",
         {},
         {{"transacciones_cxc", "cxc_codigo", "cxc_entrada_generada"}}},
        {"transacciones_inv_contable",
         "tdc_estado",
         "tdc_fecha",
         {"cia_codigo", "loc_codigo", "tdo_codigo", "tri_codigo"},
         "tdc_item",
         {},
         {{"transacciones_inv", "tri_codigo", "tri_entrada_generada"}}},
        {"desembolsos_caja_dcontable",
         "dec_estado",
         "dec_fecha",
         {"cia_codigo", "loc_codigo", "caj_codigo", "tdo_codigo", "dec_codigo"},
         "dcd_item",
         "dec_entrada_generada",
         {}},
    };
    return tablas;
}

// The match is exact, and a name not in the list throws before any SQL is built with it.
const TablaLineasContables& TablaLineas(const QString& tabla)
{
    for (const TablaLineasContables& t : TablasLineasContables())
        if (t.tabla == tabla) return t;
    throw db::Error("Tabla de lineas contables desconocida: " + tabla);
}

// One mark is enough: the line's state, its own flag, or the flag of its document, which takes all
// the document's lines at once. The coalesce calls matter to callers that negate this: a null
// state would make the negation unknown, and the line would count as neither taken nor free.
QString CondicionLineaTomada(const QString& tabla, const QString& alias)
{
    const TablaLineasContables& t = TablaLineas(tabla);
    QStringList o;
    o << "coalesce(" + alias + "." + t.estado + ", '') = 'G'";
    if (!t.marcaLinea.isEmpty()) o << "coalesce(" + alias + "." + t.marcaLinea + ", 'N') = 'S'";
    for (const DocumentoLineas& d : t.documentos)
        o << "exists (select 1 from " + d.tabla + " doc_t where " + enlaceDocumento(t, d, alias) +
                 " and doc_t." + d.marca + " = 'S')";
    return "(" + o.join(" or ") + ")";
}

// One taken line is enough to answer yes. The number is compared with the last key column, and the
// lines table must also have loc_codigo and tdo_codigo columns.
bool DocumentoConLineaTomada(db::Connection& c, const QString& tabla, const ClaveDocumento& k)
{
    const TablaLineasContables& t = TablaLineas(tabla);
    db::Query q(c);
    q.sql("select 1 as hay from " + tabla + " l")
        .sql(" where l.cia_codigo = :cia and l.loc_codigo = :loc and l.tdo_codigo = :tdo")
        .sql("   and l." + t.documento.last() + " = :num")
        .sql("   and " + CondicionLineaTomada(tabla, "l"))
        .bind("cia", k.cia_codigo)
        .bind("loc", k.loc_codigo)
        .bind("tdo", k.tdo_codigo)
        .bind("num", k.numero)
        .open();
    return !q.isEmpty();
}

// Not the plain opposite of taken: a line in state R is not free either, whatever its flags say. A
// null state counts as free unless another mark takes the line.
QString CondicionLineaLibre(const QString& tabla, const QString& alias)
{
    const TablaLineasContables& t = TablaLineas(tabla);
    return "(coalesce(" + alias + "." + t.estado + ", '') <> 'R' and not " +
           CondicionLineaTomada(tabla, alias) + ")";
}

namespace {

// Shows G also when only the line's flag or its document's flag says so, keeping the view in step
// with the condition the updates use.
QString estadoLineaAuxiliar(const QString& tabla, const QString& alias)
{
    const TablaLineasContables& t = TablaLineas(tabla);
    return "case when " + CondicionLineaTomada(tabla, alias) + " then 'G' else " + alias + "." +
           t.estado + " end";
}

// Builds one branch of the view. Its document tables get the aliases h0, h1 and so on, and the
// state is taken from the first one that has a state. Each join must find at most one row, or the
// line would appear, and be summed, more than once; unaFila adds the condition for that, with {h}
// replaced by the alias.
QString selectRama(const RamaDetalleAuxiliar& r)
{
    const TablaLineasContables& t = TablaLineas(r.tabla);
    QStringList estados;
    QStringList conceptos;
    QString joins;
    for (int i = 0; i < r.encabezados.size(); ++i) {
        const EncabezadoRama& e = r.encabezados[i];
        const QString h = "h" + QString::number(i);
        QStringList on;
        for (int k = 0; k < t.documento.size(); ++k)
            on << h + "." + (k + 1 == t.documento.size() ? e.numero : t.documento[k]) + " = l." +
                      t.documento[k];
        if (!e.unaFila.isEmpty()) on << QString(e.unaFila).replace("{h}", h);
        joins += "\n  left join " + e.tabla + " " + h + " on " + on.join(" and ");
        estados << h + "." + e.estado;
        if (!e.concepto.isEmpty()) conceptos << h + "." + e.concepto;
    }
    // Closing the lists with a typed null and an empty text keeps both coalesce calls valid for a
    // branch with no document tables, and makes the concept empty instead of null.
    estados << "cast(null as varchar(1))";
    conceptos << "cast('' as varchar(255))";
    // Columns the table lacks become nulls of a stated type, so the branches of the union agree on
    // column types.
    const auto deLinea = [](const QString& columna, const char* tipoNulo) {
        return columna.isEmpty() ? QString("cast(null as " + QString(tipoNulo) + ")")
                                 : QString("l." + columna);
    };
    return "select cast('" + r.modulo +
           "' as varchar(3)) as modulo, l.cia_codigo, l.loc_codigo,"
           " l.cat_codigo,\n       l." +
           r.debito + " as debito, l." + r.credito + " as credito, l." + t.fecha +
           " as fecha,\n       " + estadoLineaAuxiliar(r.tabla, "l") +
           " as estado,\n       coalesce(" + estados.join(", ") +
           ") as trs_estado, l." + r.tipo + " as tdo_codigo, l." + t.documento.last() +
           " as numero, l." + t.item + " as item,\n       " +
           (r.caja.isEmpty() ? QString("cast('' as varchar(4))") : "l." + r.caja) +
           " as caj_codigo, " + deLinea(r.banco, "varchar(4)") + " as ban_codigo,\n       " +
           deLinea(r.cuenta, "varchar(20)") + " as cta_numero, " +
           deLinea(r.tipoBanco, "varchar(3)") + " as bat_tipo,\n"
           "       coalesce(" +
           conceptos.join(", ") +
           ") as concepto\n"
           "  from " +
           r.tabla + " l" + joins;
}

}  // namespace

// Returns the condition text and binds its values on q at the same time, so the text belongs in
// that same query. The range excludes hasta. Names restart in each batch, k0_0, k0_1, k1_0, so a
// second list in one query needs another prefix.
QString EnListaClaves(db::Query& q, const QStringList& columnas, const QList<QVariantList>& claves,
                      qsizetype desde, qsizetype hasta, const QString& prefijo)
{
    QList<QStringList> tuplas;
    tuplas.reserve(hasta - desde);
    for (qsizetype f = desde; f < hasta; ++f) {
        const QVariantList& k = claves[f];
        QStringList marcas;
        for (qsizetype i = 0; i < columnas.size(); ++i) {
            const QString p = prefijo + QString::number(f - desde) + "_" + QString::number(i);
            const int tipo = k.at(i).typeId();
            // A whole number is cast: a list of bare parameters would be taken for text.
            const bool entero = tipo == QMetaType::Int || tipo == QMetaType::LongLong ||
                                tipo == QMetaType::UInt || tipo == QMetaType::ULongLong;
            marcas << (entero ? QString("cast(:" + p + " as bigint)") : QString(":" + p));
            q.bind(p, k.at(i));
        }
        tuplas << marcas;
    }
    return q.connection().dialect().inTuples(columnas, tuplas);
}

// Each key holds the table's key columns in their listed order, then the item. No transaction is
// opened here: a refusal in a later batch leaves the earlier updates for the caller to roll back.
void MarcarLineasTomadas(db::Connection& c, const QString& tabla, const QList<QVariantList>& claves,
                         const QString& cdi_codigo, qint64 dig_codigo)
{
    const TablaLineasContables& t = TablaLineas(tabla);
    QStringList columnas;
    for (const QString& col : t.documento) columnas << tabla + "." + col;
    columnas << tabla + "." + t.item;

    // The documents, in the order first met, to flag once their lines are all taken.
    QList<QVariantList> documentos;
    QSet<QString> vistos;
    for (const QVariantList& k : claves) {
        if (k.size() != columnas.size()) throw db::Error("Clave de linea contable incompleta.");
        const QVariantList doc = k.mid(0, t.documento.size());
        QStringList texto;
        for (const QVariant& v : doc) texto << v.toString();
        // The separator keeps different keys apart: without it, "1","23" and "12","3" would both
        // read 123 and one document would never be flagged.
        if (!vistos.contains(texto.join('\x1f'))) {
            vistos.insert(texto.join('\x1f'));
            documentos << doc;
        }
    }
    // Keys go in batches to bound the parameters per statement. A key repeated in a later batch is
    // refused too, because its line already has state G by then and no longer counts as free.
    for (qsizetype desde = 0; desde < claves.size(); desde += kClavesPorSentencia) {
        const qsizetype hasta = std::min(claves.size(), desde + kClavesPorSentencia);
        db::Query m(c);
        m.sql("update " + tabla + " set " + AsignacionLineaTomada(tabla))
            .sql(" where " + EnListaClaves(m, columnas, claves, desde, hasta, "k"))
            .sql("   and " + CondicionLineaLibre(tabla, tabla))
            .bind("cdi", cdi_codigo)
            .bind("dig", dig_codigo);
        // Every key names one free line: one taken meanwhile, or named twice, refuses it all.
        if (m.exec() != hasta - desde) throw db::Error(kLineasYaGeneradas);
    }
    // This must follow the line updates, since it looks for lines still free. With two of a
    // document's three lines taken, the document stays unflagged; flagging it would make the third
    // count as taken. Lines in state R do not hold it back.
    for (const DocumentoLineas& d : t.documentos) {
        QStringList enlace;
        for (int i = 0; i < t.documento.size(); ++i)
            enlace << d.tabla + "." + (i + 1 == t.documento.size() ? d.numero : t.documento[i]);
        for (qsizetype desde = 0; desde < documentos.size(); desde += kClavesPorSentencia) {
            const qsizetype hasta = std::min(documentos.size(), desde + kClavesPorSentencia);
            db::Query f(c);
            f.sql("update " + d.tabla + " set " + d.marca + " = 'S'")
                .sql(" where " + EnListaClaves(f, enlace, documentos, desde, hasta, "k"))
                .sql("   and not exists (select 1 from " + tabla + " l where " +
                     enlaceDocumento(t, d, "l").replace("doc_t.", d.tabla + ".") + " and " +
                     CondicionLineaLibre(tabla, "l") + ")");
            // The row count is not checked: a document may belong to the other document table, or
            // still have free lines.
            f.exec();
        }
    }
}

// Sets the marks on the line itself that CondicionLineaTomada looks for. The statement using it
// must bind :cdi and :dig. For bank lines it ends with bdc_entrada_generada = 'S'; tables without
// a line flag stop at the entry number.
QString AsignacionLineaTomada(const QString& tabla)
{
    const TablaLineasContables& t = TablaLineas(tabla);
    return t.estado + " = 'G', cdi_codigo = :cdi, dig_codigo = :dig" +
           (t.marcaLinea.isEmpty() ? QString() : ", " + t.marcaLinea + " = 'S'");
}

// Does the same flagging as MarcarLineasTomadas without a list of keys: it finds the documents
// through the entry number stored on their lines. It therefore has to run after those lines were
// updated with this code and number. A table with no document tables runs no update.
void MarcarDocumentosDeEntrada(db::Connection& c, const QString& tabla, const QString& loc_codigo,
                               const QString& cdi_codigo, qint64 dig_codigo)
{
    const TablaLineasContables& t = TablaLineas(tabla);
    QStringList deLinea;
    for (const QString& col : t.documento) deLinea << "e." + col;
    for (const DocumentoLineas& d : t.documentos) {
        QStringList enlace;
        for (int i = 0; i < t.documento.size(); ++i)
            enlace << d.tabla + "." + (i + 1 == t.documento.size() ? d.numero : t.documento[i]);
        db::Query f(c);
        f.sql("update " + d.tabla + " set " + d.marca + " = 'S'")
            .sql(" where (" + enlace.join(", ") + ") in (select " + deLinea.join(", "))
            .sql("        from " + tabla + " e")
            .sql("       where e.cia_codigo = :cia and e.loc_codigo = :loc")
            .sql("         and e.cdi_codigo = :cdi and e.dig_codigo = :dig")
            .sql("         and e." + t.estado + " = 'G')")
            .sql("   and not exists (select 1 from " + tabla + " l where " +
                 enlaceDocumento(t, d, "l").replace("doc_t.", d.tabla + ".") + " and " +
                 CondicionLineaLibre(tabla, "l") + ")")
            .bind("cia", gs_cia_codigo)
            .bind("loc", loc_codigo)
            .bind("cdi", cdi_codigo)
            .bind("dig", dig_codigo)
            .exec();
    }
}

// Debit column first, then credit, as the registered branch names them.
QPair<QString, QString> ColumnasMontoLineas(const QString& tabla)
{
    const RamaDetalleAuxiliar& r = RamaDeTabla(tabla);
    return {r.debito, r.credito};
}

// Branches are told apart by module, not by table, so if two share a table the one registered
// first answers.
const RamaDetalleAuxiliar& RamaDeTabla(const QString& tabla)
{
    for (const Rama& r : ramas())
        if (r.tabla == tabla) return r.origen;
    throw db::Error("Tabla de lineas contables sin rama en la vista: " + tabla);
}

// The condition refers to the line by the fixed alias l, so the query using it must name the lines
// table that way.
QString CondicionDocumentoPosteado(const QString& tabla)
{
    const TablaLineasContables& t = TablaLineas(tabla);
    const RamaDetalleAuxiliar& r = RamaDeTabla(tabla);
    // The branch's document rows of the line, as its left joins find them (at most one each).
    const auto existe = [&](int i, const QString& condicion) -> QString {
        const EncabezadoRama& e = r.encabezados[i];
        const QString h = "h" + QString::number(i);
        QStringList on;
        for (int k = 0; k < t.documento.size(); ++k)
            on << h + "." + (k + 1 == t.documento.size() ? e.numero : t.documento[k]) + " = l." +
                      t.documento[k];
        if (!e.unaFila.isEmpty()) on << QString(e.unaFila).replace("{h}", h);
        return "exists (select 1 from " + e.tabla + " " + h + " where " + on.join(" and ") +
               " and " + h + "." + condicion + ")";
    };
    // The view's state is the first document's that has one: a document is the one that counts
    // when none before it holds a state.
    QStringList o;
    // With two document tables this gives: the first is in state A, or the second is in state A
    // and the first has no state. A first document in some other state thus keeps the line out
    // even if the second is in A, just as the view's coalesce would.
    for (int i = 0; i < r.encabezados.size(); ++i) {
        QStringList y{existe(i, r.encabezados[i].estado + " = 'A'")};
        for (int j = 0; j < i; ++j)
            y << "not " + existe(j, r.encabezados[j].estado + " is not null");
        o << "(" + y.join(" and ") + ")";
    }
    // A branch without document tables has no state to show, so none of its lines count as posted.
    return o.isEmpty() ? QStringLiteral("1 = 0") : "(" + o.join(" or ") + ")";
}

void RegistrarRamaDetalleAuxiliar(schema::Registro& r, const RamaDetalleAuxiliar& rama)
{
    // The select is built before the list is touched, so an unknown table throws and leaves the
    // registered branches as they were.
    const Rama nueva{rama.modulo, selectRama(rama), rama.tabla, rama.debito, rama.credito, rama};
    bool ya = false;
    for (Rama& x : ramas()) {
        // Registering a module again replaces its branch in place, so the view does not list its
        // lines twice.
        if (x.modulo == rama.modulo) {
            x = nueva;
            ya = true;
        }
    }
    if (!ya) ramas() << nueva;
    // The view text is handed over again after each registration, so the latest one includes every
    // branch registered so far.
    r.vista("viewdetalle_contable_auxiliar", textoVista());
}
