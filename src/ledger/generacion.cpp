/*
 * Gathers the free accounting lines of inventory, invoice, return and receivables documents and
 * turns them into one journal entry. An origin supplies the tables, columns and conditions;
 * ResumirLineasContables checks the request and returns the lines, keyed by their source row, with
 * their grouped totals. That result must be kept and handed to GenerarEntradaContable, which reads
 * the lines again in a transaction, refuses if a shown one is gone, then balances, writes and
 * marks them. The staging functions hold a copy of the grouped rows for printing. Company, user
 * and default location come from the gs_ globals.
 */
#include "ledger/generacion.h"

#include <QMap>
#include <QSet>
#include <cmath>

#include "core/cuadrecontable.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "ledger/lineascontables.h"
#include "ledger/mayorizacion.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

// A source of documents with their accounting lines, tables and columns fixed by the program.
struct Documentos {
    QString documentos;
    // Also picks the key layout: TablaLineas and the free or taken conditions are looked up by
    // this table name, so it must be one they know.
    QString lineas;
    QString numero;       // the document's number column
    QString numeroLinea;  // the line's column holding that number
    QString fecha;
    QString estado;
    QString generada;
    QString concepto;
    QString tipo;         // the only document kind taken, or empty
    QString condicion;    // more of the program's own conditions on the document "doc"
    bool conceptoConTipo = false;  // the concept ends with ": " and the type's description
};

// One class serves all four document origins: the differences sit in the Documentos record and one
// flag. It holds no state of a run, so a single const object can answer repeated calls.
class OrigenDocumentos : public OrigenGeneracion {
  public:
    OrigenDocumentos(Documentos d, bool errorDetallado)
        : d_(std::move(d)), errorDetallado_(errorDetallado)
    {
    }
    QString concepto() const override { return d_.concepto; }
    QString conceptoEntrada(db::Connection& c, const CriterioGeneracion& k) const override;
    void verificar(db::Connection& c, const CriterioGeneracion& k) const override;
    ResumenGeneracion resumir(db::Connection& c, const CriterioGeneracion& k) const override;
    // With the flag set the user sees the underlying error text; otherwise the base class's fixed
    // sentence hides it.
    QString mensajeFallo(const QString& texto) const override
    {
        return errorDetallado_ ? "Proceso cancelado debido al siguiente error: " + texto
                               : OrigenGeneracion::mensajeFallo(texto);
    }

  private:
    // The table and column names are joined into the SQL as text, not bound, so they must stay
    // constants of the program. Only values such as codes and dates go through bind.
    Documentos d_;
    bool errorDetallado_;
};

// The plain concept is used unless the origin asks for the type and the user chose one: with type
// description "RECIBO" the receivables concept ends in ": RECIBO".
QString OrigenDocumentos::conceptoEntrada(db::Connection& c, const CriterioGeneracion& k) const
{
    // Trimmed and upper-cased in the same way here, in verificar and in resumir, so the three
    // agree on which type was asked for.
    const QString tdo = k.tdo_codigo.trimmed().toUpper();
    if (!d_.conceptoConTipo || tdo.isEmpty()) return d_.concepto;
    db::Query q(c);
    q.sql("select tdo_descripcion from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo)
        .open();
    return d_.concepto + ": " + q.str("tdo_descripcion").trimmed();
}

// Matters just for an origin bound to one document kind, and then only when the user typed a type;
// a blank type is left to the filter in resumir.
void OrigenDocumentos::verificar(db::Connection& c, const CriterioGeneracion& k) const
{
    const QString tdo = k.tdo_codigo.trimmed().toUpper();
    if (d_.tipo.isEmpty() || tdo.isEmpty()) return;
    db::Query q(c);
    q.sql("select tdo_tipo from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo)
        .open();
    // A type that does not exist is refused with the same message as one of another kind.
    if (q.isEmpty() || q.str("tdo_tipo").trimmed() != d_.tipo) throw Rechazo(kTipoNoDevolucionGeneracion);
}

// Reads the lines of active documents not yet flagged as generated whose own line is still free.
// The SQL is built in pieces, with the optional filters added before the order clause, and runs at
// the final open.
ResumenGeneracion OrigenDocumentos::resumir(db::Connection& c, const CriterioGeneracion& k) const
{
    // The line table's description gives the columns that identify a document and the item column;
    // they differ by table, so neither is written out here.
    const TablaLineasContables& t = TablaLineas(d_.lineas);
    QString select = "select";
    // These columns are read back by the same names below to form the key. They must include
    // tdo_codigo, since the fixed part of the select does not ask for it and each row's type is
    // taken from it.
    for (const QString& col : t.documento) select += " lin." + col + ",";
    db::Query q(c);
    q.sql(select + " lin." + t.item + " as item_linea, lin.cat_codigo, cat.cat_descripcion,")
        .sql("       lin.tdc_debito, lin.tdc_credito")
        .sql("  from " + d_.documentos + " doc")
        .sql("  join " + d_.lineas + " lin")
        .sql("    on lin.cia_codigo = doc.cia_codigo and lin.loc_codigo = doc.loc_codigo")
        .sql("   and lin.tdo_codigo = doc.tdo_codigo and lin." + d_.numeroLinea + " = doc." +
             d_.numero)
        .sql("  join catalogo_cuentas cat")
        .sql("    on cat.cia_codigo = lin.cia_codigo and cat.cat_codigo = lin.cat_codigo")
        .sql(" where doc.cia_codigo = :cia and doc.loc_codigo = :loc")
        .sql("   and doc." + d_.estado + " = 'A'")
        .sql("   and coalesce(doc." + d_.generada + ", 'N') <> 'S'")
        .sql("   and " + CondicionLineaLibre(d_.lineas, "lin"))
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo);
    if (!d_.condicion.isEmpty()) q.sql("   and " + d_.condicion);
    // An origin tied to one kind takes a document whole or not at all: one taken line among its
    // lines leaves out the free ones too. Without a kind, the free lines of a partly taken
    // document still come through.
    if (!d_.tipo.isEmpty())
        q.sql("   and doc.tdo_codigo in (select tdo.tdo_codigo from tipos_documentos tdo")
            .sql("                        where tdo.cia_codigo = doc.cia_codigo and tdo.tdo_tipo = :tipo)")
            .sql("   and not exists (select 1 from " + d_.lineas + " tom")
            .sql("                    where tom.cia_codigo = doc.cia_codigo")
            .sql("                      and tom.loc_codigo = doc.loc_codigo")
            .sql("                      and tom.tdo_codigo = doc.tdo_codigo")
            .sql("                      and tom." + d_.numeroLinea + " = doc." + d_.numero)
            .sql("                      and " + CondicionLineaTomada(d_.lineas, "tom") + ")")
            .bind("tipo", d_.tipo);
    // A blank type sets no filter, so the documents of all types the other conditions admit are
    // read together and later grouped by type.
    if (!k.tdo_codigo.trimmed().isEmpty())
        q.sql("   and doc.tdo_codigo = :tdo").bind("tdo", k.tdo_codigo.trimmed().toUpper());
    // Each bound is optional: an invalid date leaves that side open. With hasta 31/01 the upper
    // test is "before 01/02", so a document of 31/01 at 15:30 is in.
    if (k.desde.isValid()) q.sql("   and doc." + d_.fecha + " >= :desde").bind("desde", k.desde);
    // The date columns may carry a time: the whole last day counts.
    if (k.hasta.isValid())
        q.sql("   and doc." + d_.fecha + " < :hasta").bind("hasta", k.hasta.addDays(1));
    q.sql(" order by lin.tdo_codigo, lin.cat_codigo, lin." + d_.numeroLinea + ", lin." + t.item)
        .open();

    ResumenGeneracion r;
    // Kept with the lines because marcar needs to know which table the keys belong to.
    r.tablaLineas = d_.lineas;
    for (const db::Row& f : q.rows()) {
        LineaResumida l;
        // The key is the document columns in the table's order, then the item. marcar passes it on
        // by position and GenerarEntradaContable compares it, so the order must not change between
        // two readings.
        for (const QString& col : t.documento) l.clave << f.value(col);
        l.clave << f.value("item_linea");
        l.tdo_codigo = f.str("tdo_codigo").trimmed();
        l.cat_codigo = f.str("cat_codigo").trimmed();
        l.cat_descripcion = f.str("cat_descripcion").trimmed();
        l.debito = f.dbl("tdc_debito");
        l.credito = f.dbl("tdc_credito");
        r.lineas << l;
    }
    // The grouped rows are what the user is shown; the single lines stay beside them because
    // marking works line by line.
    r.filas = AgruparLineasResumidas(r.lineas);
    return r;
}

// The location the entry is written for and whose period is tested: the one in the criteria, or
// the working location when that is blank.
QString localidadCriterio(const CriterioGeneracion& k)
{
    const QString loc = k.loc_codigo.trimmed();
    return loc.isEmpty() ? gs_loc_codigo : loc;
}

// Flattens a key to text so it can go in a set. The separator keeps apart keys that would join
// alike: "1","23" and "12","3" would both read "123" without it.
QString textoClave(const QVariantList& clave)
{
    QStringList partes;
    for (const QVariant& v : clave) partes << v.toString().trimmed();
    return partes.join(QChar(0x1f));
}

}  // namespace

// By default an origin adds no checks of its own.
void OrigenGeneracion::verificar(db::Connection&, const CriterioGeneracion&) const {}

QString OrigenGeneracion::conceptoEntrada(db::Connection&, const CriterioGeneracion&) const
{
    return concepto();
}

// Ties each source line to the entry that took it, by diary code and number, which is what stops a
// later run from taking it again. It must get the lines really written, not those first shown.
void OrigenGeneracion::marcar(db::Connection& c, const ResumenGeneracion& r,
                              const QString& cdi_codigo, qint64 dig_codigo) const
{
    QList<QVariantList> claves;
    claves.reserve(r.lineas.size());
    for (const LineaResumida& l : r.lineas) claves << l.clave;
    MarcarLineasTomadas(c, r.tablaLineas, claves, cdi_codigo, dig_codigo);
}

QString OrigenGeneracion::mensajeFallo(const QString&) const
{
    return QStringLiteral("Error generando entrada de diario. Por favor verifique.");
}

// A hook for origins that group in another way. GenerarEntradaContable groups through it, so an
// origin that overrides it should fill the rows in resumir by the same rule, or the screen and the
// entry would differ.
QList<FilaGeneracion> OrigenGeneracion::agrupar(const QList<LineaResumida>& lineas) const
{
    return AgruparLineasResumidas(lineas);
}

// A column name for the diary code; the document origins built here do not override it.
QString OrigenGeneracion::columnaCodigoDiario() const
{
    return QStringLiteral("cdi_codigo_cxc");
}

// The rate that GenerarEntradaContable multiplies both sides by; 1 leaves the amounts as they are.
double OrigenGeneracion::factorMontos(db::Connection&, const CriterioGeneracion&) const
{
    return 1;
}

const OrigenGeneracion& OrigenInventario()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The other origins below work the same way.
    static const OrigenDocumentos o(
        {"transacciones_inv", "transacciones_inv_contable", "tri_codigo", "tri_codigo",
         "tri_fecha", "tri_estado", "tri_entrada_generada",
         "GENERADO DESDE El MODULO DE INVENTARIO", {}, {}, false},
        false);
    return o;
}

const OrigenGeneracion& OrigenFacturacion()
{
    static const OrigenDocumentos o(
        {"facturas", "facturas_detalle_contable", "fac_codigo", "fac_codigo", "fac_fecha",
         "fac_estado", "fac_entrada_generada", "GENERADO DESDE El MODULO DE FACTURACION", {}, {},
         false},
        true);
    return o;
}

// Returns keep their accounting lines in the invoices' line table, so dev_codigo of the document
// is matched with fac_codigo of the line. The kind "DV" restricts the types and brings in the
// whole-document rule of resumir.
const OrigenGeneracion& OrigenDevoluciones()
{
    static const OrigenDocumentos o(
        {"devoluciones_ventas", "facturas_detalle_contable", "dev_codigo", "fac_codigo",
         "dev_fecha", "dev_estado", "dev_entrada_generada",
         "GENERADO DESDE El MODULO DE FACTURACION", "DV", {}, false},
        true);
    return o;
}

// Without the first-instalment condition the join would repeat each line per instalment: a line of
// 100 on a document with three would count as 300. Only types whose tdo_ediario_banco is 'E' take
// part.
const OrigenGeneracion& OrigenCuentasCobrar()
{
    static const OrigenDocumentos o(
        {"transacciones_cxc", "transacciones_cxc_contable", "cxc_codigo", "cxc_codigo",
         "cxc_fecha", "cxc_estado", "cxc_entrada_generada",
         "GENERADO DESDE El MODULO DE CUENTAS POR COBRAR", {},
         // A document has a row per instalment; its lines are counted with the first.
         "doc.cxc_item = 1 and exists (select 1 from tipos_documentos tdo"
         " where tdo.cia_codigo = doc.cia_codigo and tdo.tdo_codigo = doc.tdo_codigo"
         " and tdo.tdo_ediario_banco = 'E')",
         true},
        false);
    return o;
}

// Adds up the lines that share type, account and cost centre. Debits and credits are summed apart
// and never netted: a group with 100 debit and 30 credit gives two rows, 100 and 30, not one of
// 70.
QList<FilaGeneracion> AgruparLineasResumidas(const QList<LineaResumida>& lineas)
{
    struct Suma {
        QString tdo_codigo;
        QString cat_codigo;
        QString cco_codigo;
        QString descripcion;
        double debito = 0;
        double credito = 0;
    };
    // Keyed by type, account and cost centre joined with a separator below every printable
    // character, so the map's order is theirs.
    QMap<QString, Suma> sumas;
    for (const LineaResumida& l : lineas) {
        // The first use of a key creates a group with zero sums; later lines of the same key add
        // to it.
        Suma& s = sumas[l.tdo_codigo + QChar(0x1f) + l.cat_codigo + QChar(0x1f) + l.cco_codigo];
        s.tdo_codigo = l.tdo_codigo;
        s.cat_codigo = l.cat_codigo;
        s.cco_codigo = l.cco_codigo;
        // The last line read sets the description; lines of one account carry the same chart text
        // when they come from resumir.
        s.descripcion = l.cat_descripcion;
        s.debito += l.debito;
        s.credito += l.credito;
    }
    QList<FilaGeneracion> filas;
    for (const Suma& s : sumas) {
        FilaGeneracion f;
        f.tdo_codigo = s.tdo_codigo;
        f.cat_codigo = s.cat_codigo;
        f.cco_codigo = s.cco_codigo;
        f.cat_descripcion = s.descripcion;
        // Rounded after the sum, not line by line, so small fractions do not pile up into a
        // difference.
        f.debito = num::redondearMonto(s.debito);
        f.credito = num::redondearMonto(s.credito);
        // One side per line of the entry.
        if (f.debito > 0 && f.credito > 0) {
            // The copy keeps type, account and cost centre and takes the credit; the debit row
            // goes first. A group with a single side, or with both at zero, stays one row.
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

// Finds the company's period by year and number. If several fiscal periods share both, the one
// with the lowest pfi_codigo is used; if none does, the result is empty and the caller decides.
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

// A period is closed when the company closed it, whatever the location says, or when this location
// did. A location without a row of its own counts as open.
bool PeriodoCerradoGeneracion(db::Connection& c, const PeriodoContable& p,
                              const QString& loc_codigo)
{
    if (p.estado == "C") return true;
    // Posting's own test of a closed period.
    db::Query q(c);
    q.sql("select 1 as hay from periodo_fiscal_localidad")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and pfi_ano = :ano")
        .sql("   and dpf_codigo = :periodo and dpf_estado = 'C'")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc_codigo.trimmed())
        .bind("ano", p.pfi_ano)
        .bind("periodo", p.dpf_codigo)
        .open();
    return !q.isEmpty();
}

// Returns the period or throws, with separate messages for one that was never defined and one that
// is closed.
PeriodoContable PeriodoAbiertoGeneracion(db::Connection& c, int pfi_ano, int dpf_codigo,
                                         const QString& loc_codigo)
{
    const auto p = PeriodoCompania(c, pfi_ano, dpf_codigo);
    if (!p) throw Rechazo(kPeriodoNoDefinidoGeneracion);
    if (PeriodoCerradoGeneracion(c, *p, loc_codigo)) throw Rechazo(kPeriodoCerradoGeneracion);
    return *p;
}

// The search step, which writes nothing. The cheap checks on the criteria come first, then the
// period, then the origin's own check, so the user gets the most direct message before the large
// query runs.
ResumenGeneracion ResumirLineasContables(db::Connection& c, const OrigenGeneracion& o,
                                         const CriterioGeneracion& k)
{
    if (k.cdi_codigo.trimmed().isEmpty()) throw Rechazo("Debe especificar un codigo de diario.");
    if (k.dpf_codigo <= 0) throw Rechazo("Debe especificar un Periodo. Por favor verifique.");
    PeriodoAbiertoGeneracion(c, k.pfi_ano, k.dpf_codigo, localidadCriterio(k));
    o.verificar(c, k);
    ResumenGeneracion r = o.resumir(c, k);
    // An empty result is a refusal, so a caller that gets a value back has at least one row.
    if (r.filas.isEmpty()) throw Rechazo(kSinRegistrosMayor);
    return r;
}

// Replaces the staged rows of one location, diary and period. Delete and inserts share a
// transaction, so a failure halfway does not commit a partial set; an empty list simply clears
// what was there.
void GrabarEntradasStaging(db::Connection& c, const CriterioGeneracion& k,
                           const QList<FilaGeneracion>& filas)
{
    db::Transaction t(c);
    db::Query d(c);
    // This key must match the one used by the inserts and by LineasImpresionStaging, including the
    // trimmed upper-case diary code, or old rows would stay and be printed with the new ones.
    d.sql("delete from entradas_diario")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and cdi_codigo = :cdi")
        .sql("   and pfi_ano = :ano and dpf_codigo = :periodo")
        .bind("cia", gs_cia_codigo)
        .bind("loc", localidadCriterio(k))
        .bind("cdi", k.cdi_codigo.trimmed().toUpper())
        .bind("ano", k.pfi_ano)
        .bind("periodo", k.dpf_codigo)
        .exec();
    for (int i = 0; i < filas.size(); ++i) {
        db::Query q(c);
        // Items run from 1 in list order, which is the order of printing. A null cost centre is
        // stored as empty text instead of as a database null.
        q.sql("insert into entradas_diario (cia_codigo, loc_codigo, pfi_ano, dpf_codigo,")
            .sql("  cdi_codigo, ent_item, cat_codigo, cco_codigo, ent_debito, ent_credito)")
            .sql("values (:cia, :loc, :ano, :periodo, :cdi, :item, :cat, :cco, :debito, :credito)")
            .bind("cia", gs_cia_codigo)
            .bind("loc", localidadCriterio(k))
            .bind("ano", k.pfi_ano)
            .bind("periodo", k.dpf_codigo)
            .bind("cdi", k.cdi_codigo.trimmed().toUpper())
            .bind("item", i + 1)
            .bind("cat", filas[i].cat_codigo)
            .bind("cco", filas[i].cco_codigo.isNull() ? QString("") : filas[i].cco_codigo)
            .bind("debito", num::redondearMonto(filas[i].debito))
            .bind("credito", num::redondearMonto(filas[i].credito))
            .exec();
    }
    t.commit();
}

// Reads back what GrabarEntradasStaging stored for the same criteria. The left joins keep a row
// whose account, diary or company description is missing, so the printed totals still cover each
// staged row.
QList<db::Row> LineasImpresionStaging(db::Connection& c, const CriterioGeneracion& k)
{
    // Only the location's own lines: they are the entry this location generates.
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
        .sql(" where ent.cia_codigo = :cia and ent.loc_codigo = :loc")
        .sql("   and ent.pfi_ano = :ano and ent.dpf_codigo = :periodo")
        .sql("   and ent.cdi_codigo = :cdi")
        .sql(" order by ent.ent_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", localidadCriterio(k))
        .bind("ano", k.pfi_ano)
        .bind("periodo", k.dpf_codigo)
        .bind("cdi", k.cdi_codigo.trimmed().toUpper())
        .open();
    return q.rows();
}

// Writes the entry for the lines the user saw and returns its number. Everything from the period
// check to the marking is in one transaction, with the commit last, so any throw before it leaves
// the entry uncommitted.
qint64 GenerarEntradaContable(db::Connection& c, const OrigenGeneracion& o,
                              const CriterioGeneracion& k, const ResumenGeneracion& buscado)
{
    // The search can do without dates, the entry cannot: hasta becomes its date.
    if (!k.desde.isValid() || !k.hasta.isValid())
        throw db::Error("Debe especificar las fechas del periodo.");
    const QString cdi = k.cdi_codigo.trimmed().toUpper();
    if (buscado.lineas.isEmpty()) throw Rechazo(kSinRegistrosMayor);
    db::Transaction t(c);
    // Checked again although the search did so, since the period may have been closed or the type
    // changed while the result was on screen.
    PeriodoAbiertoGeneracion(c, k.pfi_ano, k.dpf_codigo, localidadCriterio(k));
    o.verificar(c, k);

    // The lines Buscar showed, as they stand now; one taken meanwhile refuses the entry.
    QSet<QString> buscadas;
    for (const LineaResumida& l : buscado.lineas) buscadas.insert(textoClave(l.clave));
    // Read again with the same criteria, so the amounts written are the current ones. Lines that
    // appeared after the search are not in the set and wait for another run.
    const ResumenGeneracion ahora = o.resumir(c, k);
    ResumenGeneracion r;
    r.tablaLineas = ahora.tablaLineas;
    for (const LineaResumida& l : ahora.lineas)
        if (buscadas.contains(textoClave(l.clave))) r.lineas << l;
    // If the user saw 12 lines and one was taken or its document left the filter, 11 remain and
    // the whole entry is refused, never written in part.
    if (r.lineas.size() != buscado.lineas.size()) throw db::Error(kLineasYaGeneradas);
    r.filas = o.agrupar(r.lineas);

    // Converted, then to the cent with the rest on the largest line: lines that balance at
    // their own rate balance converted too.
    const double factor = o.factorMontos(c, k);
    const cuadre::Columnas columnas{QStringLiteral("d"), QStringLiteral("c")};
    QList<CamposFila> montos;
    for (const FilaGeneracion& f : r.filas)
        montos << CamposFila{{"d", f.debito * factor}, {"c", f.credito * factor}};
    // For example, two debits of 10.01 and a credit of 20.02 at a rate of 0.333 round to 3.33,
    // 3.33 and 6.67; the odd 0.01 falls on the largest line.
    cuadre::Cuadrar(montos, cuadre::LineaMayor(montos, columnas), columnas);
    // Lines that still do not balance (a document of an older version) make no entry: posting
    // would refuse the whole period. Nothing is written or numbered, the lines stay free for the
    // correction screen, and the screen shows its failure text.
    if (const cuadre::Suma suma = cuadre::Sumar(montos, columnas); !suma.cuadra())
        throw db::Error(kNoBalanceada + num::formatear(std::abs(cuadre::Monto(suma.diferencia())),
                                                       "###,###,##0.00"));

    const QString loc = localidadCriterio(k);
    // Asked for after the balance check and inside the transaction. The same number goes on the
    // lines, the header and the marks, and it belongs to this diary and location.
    const qint64 numero = SiguienteNumeroEntrada(c, cdi, loc);
    const DestinoLineasDiario destino{loc, cdi, numero, k.hasta, k.pfi_ano,
                                      k.dpf_codigo, QStringLiteral("P")};
    double debitos = 0;
    double creditos = 0;
    // montos runs parallel to r.filas, and each element holds the debit first and the credit
    // second. Amounts must come from montos, since r.filas still has them unconverted and without
    // the balancing adjustment.
    for (int i = 0; i < r.filas.size(); ++i) {
        const double debito = montos[i].at(0).second.toDouble();
        const double credito = montos[i].at(1).second.toDouble();
        debitos += debito;
        creditos += credito;
        InsertarLineaDiario(c, destino, i + 1, r.filas[i].cat_codigo, r.filas[i].cco_codigo,
                            debito, credito);
    }
    db::Query h(c);
    // The header totals are the sums of the amounts just inserted, so they agree with the lines.
    // The entry is dated hasta, while dig_fecha_add keeps the day it was made; state 'P' matches
    // that of the lines.
    h.sql("insert into diario_general (cia_codigo, loc_codigo, cdi_codigo, dig_codigo, dig_fecha,")
        .sql("  pfi_ano, dpf_codigo, dig_concepto, dig_total_debito, dig_total_credito,")
        .sql("  dig_estado, dig_indicador_auxiliar, usr_codigo_add, dig_fecha_add)")
        .sql("values (:cia, :loc, :cdi, :dig, :fecha, :ano, :periodo, :concepto, :debito,")
        .sql("  :credito, 'P', 'N', :usr, :hoy)")
        .bind("cia", gs_cia_codigo)
        .bind("loc", localidadCriterio(k))
        .bind("cdi", cdi)
        .bind("dig", numero)
        .bind("fecha", k.hasta)
        .bind("ano", k.pfi_ano)
        .bind("periodo", k.dpf_codigo)
        .bind("concepto", o.conceptoEntrada(c, k))
        .bind("debito", num::redondearMonto(debitos))
        .bind("credito", num::redondearMonto(creditos))
        .bind("usr", gs_usr_codigo)
        .bind("hoy", QDate::currentDate())
        .exec();
    // Marks r, the lines read again in this transaction, before the commit: an entry saved without
    // its marks would let the same lines be generated twice.
    o.marcar(c, r, cdi, numero);
    t.commit();
    return numero;
}
