/*
 * Saves physical counts, completes them, compares them with the books, and posts or rejects them.
 * A count is a header in conteo_fisico, pending under state P, with detail lines that keep up to
 * three takes side by side. Posting closes the header, takes out what the stock holds unless the
 * count adds to it, and brings in what the chosen take found; DocumentoConteo writes the documents
 * and AplicarMovimiento moves the stock. Company, location, article type, user and costing method
 * come from the gs_ globals, so a session must be set up first. Saving, completing, posting and
 * rejecting each run in a transaction of their own, and posting or rejecting a list succeeds or
 * fails as a whole.
 */
#include "inventory/conteo_reglas.h"

#include <QDateTime>
#include <cmath>
#include <deque>
#include <map>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/documents/lineasdigitadas.h"
#include "core/documents/numeracion.h"
#include "core/documents/procesos.h"
#include "core/menu/menu.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/articulos_reglas.h"
#include "inventory/contableinventario.h"
#include "inventory/motorexistencias.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

double redondear2(double v)
{
    return num::redondearMonto(v);
}

// Take 2 gives dco_toma2. The name is pasted into SQL and used to read rows, so the number must be
// 1 to 3; entry points call validarToma before they use a take from outside.
QString columnaToma(int toma)
{
    return "dco_toma" + QString::number(toma);
}

// Any method other than "U" and "P" means the standard cost. CostoPropuestoConteo derives the
// article's column from this name by changing its prefix, so the two tables' names must keep
// matching.
QString columnaCostoMetodo()
{
    if (gs_costo_utilizado == "U") return "ara_ultimo_costo";
    if (gs_costo_utilizado == "P") return "ara_costo_promedio";
    return "ara_costo_estandar";
}

void validarToma(int toma)
{
    // Zero is tested apart because it means no take was chosen, which deserves its own message.
    if (toma == 0) throw Rechazo("Debe especificar una toma");
    if (toma < 1 || toma > 3) throw Rechazo("Numero de toma no valida.");
}

// Without a callback nothing can be cancelled; with one, a false answer means stop. Callers turn
// that into a Rechazo thrown before the commit.
bool cancelado(const ProgresoConteo& p, int hechas, int total)
{
    return p && !p(hechas, total);
}

// Returns an empty row when the count does not exist at this location; callers test isEmpty
// instead of catching an error.
db::Row leerCabecera(db::Connection& c, qint64 numero)
{
    db::Query q(c);
    q.sql("select * from conteo_fisico")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and con_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("num", numero)
        .open();
    return q.isEmpty() ? db::Row() : q.row();
}

// Takes a pending count to its final state; one that is gone or no longer pending stops the run.
void cerrarConteo(db::Connection& c, qint64 numero, const QString& estado)
{
    // The state is tested inside the update itself, so a count that another session closed after
    // it was read changes no row and is refused.
    db::Query q(c);
    const int n = q.sql("update conteo_fisico set con_estado = :estado")
                      .sql(" where cia_codigo = :cia and loc_codigo = :loc")
                      .sql("   and con_codigo = :num and con_estado = 'P'")
                      .bind("estado", estado)
                      .bind("cia", gs_cia_codigo)
                      .bind("loc", gs_loc_codigo)
                      .bind("num", numero)
                      .exec();
    if (n == 0) throw Rechazo(kConteoNoActualizable);
}

// Looks across the whole company, not just this location, so a number taken at another location is
// stepped over too.
bool numeroUsado(db::Connection& c, qint64 numero)
{
    db::Query q(c);
    q.sql("select 1 from conteo_fisico where cia_codigo = :cia and con_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("num", numero)
        .open();
    return !q.isEmpty();
}

// One inventory document a posting writes: the number is drawn with its first line and the
// header is written after the last, only when there was a line.
class DocumentoConteo {
  public:
    // cdc: the debit/credit concept the document books its difference on; contable: its type
    // writes accounting lines.
    DocumentoConteo(db::Connection& c, QString tdo, QDate fecha, QString referencia,
                    QString concepto, QString alm, QString cdc, bool contable)
        : c_(c),
          tdo_(std::move(tdo)),
          fecha_(fecha),
          referencia_(std::move(referencia)),
          concepto_(std::move(concepto)),
          alm_(std::move(alm)),
          cdc_(std::move(cdc)),
          contable_(contable)
    {
    }

    // Quantity and cost are in the unit given, and the total is stored as received, not worked out
    // again, so it must already be rounded.
    void linea(const QString& art, const QString& unm, double cantidad, double costo, double total)
    {
        // Drawing the number only now keeps a document without lines from using one up.
        if (numero_ == 0) {
            numero_ = IncrementarSecuenciaDocumento(c_, tdo_);
            // A number of zero or less means the type has no usable sequence here; the Rechazo
            // stops the posting before this line is inserted.
            if (numero_ <= 0) throw Rechazo(TextoSinSecuenciaDocumento(tdo_, gs_loc_codigo));
        }
        ++items_;
        db::Query q(c_);
        // The same total fills the total and net cost columns, since these lines carry no discount
        // or tax.
        q.sql("insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo,")
            .sql(
                "  tri_codigo, dti_item, dti_fecha, alm_codigo, tpi_codigo, art_codigo, "
                "unm_codigo,")
            .sql("  dti_cantidad, dti_costo_unitario, dti_costo_total, dti_costo_neto,")
            .sql("  dti_monto_descuento, dti_monto_itbis, dti_estado)")
            .sql("values (:cia, :loc, :tdo, :num, :item, :fecha, :alm, :tpi, :art, :unm,")
            .sql("  :cant, :costo, :total, :total, 0, 0, 'A')")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", tdo_)
            .bind("num", numero_)
            .bind("item", items_)
            .bind("fecha", fecha_)
            .bind("alm", alm_)
            .bind("tpi", gs_tpi_codigo)
            .bind("art", art)
            .bind("unm", unm)
            .bind("cant", cantidad)
            .bind("costo", costo)
            .bind("total", total)
            .exec();
    }

    // The header, when the document received a line; total overrides the sum of the lines.
    // Then its accounting lines, as an inventory entry's or output's of its concept.
    void cerrar(double total)
    {
        // No number means linea was never called, so there is nothing to head.
        if (numero_ == 0) return;
        db::Query q(c_);
        q.sql("insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo,")
            .sql("  tri_fecha, tri_referencia, tri_concepto, alm_codigo, cdc_codigo,")
            .sql("  tri_costo_bruto, tri_costo_neto, tri_total_descuento, tri_total_itbis,")
            .sql("  tri_entrada_generada, tri_estado)")
            .sql("values (:cia, :loc, :tdo, :num, :fecha, :ref, :con, :alm, :cdc, :total, :total,")
            .sql("  0, 0, 'N', 'A')")
            .bind("cdc", cdc_)
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", tdo_)
            .bind("num", numero_)
            .bind("fecha", fecha_)
            .bind("ref", referencia_)
            .bind("con", concepto_)
            .bind("alm", alm_)
            .bind("total", redondear2(total))
            .exec();
        // This has to follow the header insert: the routine reads date, type and concept from the
        // header joined to its lines, and throws when it finds none.
        if (contable_)
            GenerarDetalleContableInventario(c_, {gs_cia_codigo, gs_loc_codigo, tdo_, numero_});
    }

    qint64 numero() const { return numero_; }

  private:
    // Held by reference, so the connection and the caller's open transaction must outlive the
    // document.
    db::Connection& c_;
    QString tdo_;
    QDate fecha_;
    QString referencia_;
    QString concepto_;
    QString alm_;
    QString cdc_;
    bool contable_ = false;
    // Zero until the first line arrives; both methods use it to tell whether the document exists.
    qint64 numero_ = 0;
    // The last item written, so items run 1, 2, 3 without gaps.
    int items_ = 0;
};

// Read once per posting run and shared by all its counts.
struct TiposConteo {
    QString entrada;
    QString salida;
    bool entradaContable = false;  // the type writes accounting lines
    bool salidaContable = false;
    QString cdc;  // the concept the count's differences book on
};

// The count's document types and concept, refused before anything is written when they are
// missing: a type that writes accounting lines books the count's difference on the concept's
// account, as an inventory entry or output of that concept does.
TiposConteo tiposConteo(db::Connection& c)
{
    db::Query q(c);
    // The left joins keep the parameters row even when a type or the concept is missing, so each
    // gap can be refused with its own message.
    q.sql("select p.par_tdo_entrada_fisico, p.par_tdo_salida_fisico, p.cdc_codigo_fisico,")
        .sql("       e.tdo_ediario_banco as entrada_contable,")
        .sql("       s.tdo_ediario_banco as salida_contable, cdc.cdc_codigo as concepto,")
        .sql("       cdc.cat_codigo as cuenta")
        .sql("  from parametros_inv p")
        .sql("  left join tipos_documentos e")
        .sql("    on e.cia_codigo = p.cia_codigo and e.tdo_codigo = p.par_tdo_entrada_fisico")
        .sql("  left join tipos_documentos s")
        .sql("    on s.cia_codigo = p.cia_codigo and s.tdo_codigo = p.par_tdo_salida_fisico")
        .sql("  left join conceptos_debitos_creditos cdc")
        .sql("    on cdc.cia_codigo = p.cia_codigo and cdc.cdc_codigo = p.cdc_codigo_fisico")
        .sql(" where p.cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    if (q.isEmpty()) throw Rechazo("Debe definir los parámetros de inventario.");
    // Filled by position, so the values must stay in the order of the struct's fields.
    TiposConteo t{q.str("par_tdo_entrada_fisico").trimmed(),
                  q.str("par_tdo_salida_fisico").trimmed(),
                  q.str("entrada_contable").trimmed() == "E",
                  q.str("salida_contable").trimmed() == "E",
                  q.str("cdc_codigo_fisico").trimmed()};
    if (t.entrada.isEmpty() || t.salida.isEmpty())
        throw Rechazo(
            "Antes Debe crear los parametros de documentos para entrada y salida de inventario "
            "fisico.");
    // The concept matters only when at least one of the two types writes accounting lines;
    // otherwise a count can be posted without it.
    if (t.entradaContable || t.salidaContable) {
        // The joined code is null when the parameters name a concept that does not exist, which
        // the trimmed code alone would not reveal.
        if (t.cdc.isEmpty() || q.isNull("concepto"))
            throw Rechazo(menu::ConPantalla(kConteoSinConcepto, "TFDefDocumentosInventarioCompras"));
        if (q.str("cuenta").trimmed().isEmpty())
            throw Rechazo(menu::ConPantalla(kConteoConceptoSinCuenta.arg(t.cdc),
                                            "TFdefConceptosDebitosCreditos"));
    }
    return t;
}

// The articles whose stock a count replaces, each with its base unit: for a general count every
// stock row of the warehouse (within the count's line, subline and brand) that is not zero, for a
// selective one the counted articles.
QList<db::Row> articulosASacar(db::Connection& c, const db::Row& k)
{
    db::Query q(c);
    // In a selective count one article may fill several lines, for instance one per serial;
    // distinct makes sure its stock is taken out just once.
    if (k.str("con_tipo") == "S") {
        q.sql("select distinct d.art_codigo, art.unm_codigo from conteo_fisico_detalle d")
            .sql("  inner join articulos art on art.cia_codigo = d.cia_codigo")
            .sql("   and art.tpi_codigo = :tpi and art.art_codigo = d.art_codigo")
            .sql(" where d.cia_codigo = :cia and d.loc_codigo = :loc and d.con_codigo = :num")
            .bind("loc", gs_loc_codigo)
            .bind("num", k.integer("con_codigo"));
    } else {
        q.sql("select ara.art_codigo, art.unm_codigo from articulos_almacen ara")
            .sql("  inner join articulos art on art.cia_codigo = ara.cia_codigo")
            .sql("   and art.tpi_codigo = ara.tpi_codigo and art.art_codigo = ara.art_codigo")
            .sql(" where ara.cia_codigo = :cia and ara.alm_codigo = :alm and ara.tpi_codigo = :tpi")
            .sql("   and coalesce(ara.ara_existencia, 0) <> 0");
        // Each name serves as both column and parameter, so lin_codigo adds "and art.lin_codigo =
        // :lin_codigo". A blank value on the header puts no limit on the count.
        for (const char* col : {"lin_codigo", "sbl_codigo", "mar_codigo"}) {
            const QString v = k.str(col).trimmed();
            if (v.isEmpty()) continue;
            q.sql(QString("   and art.%1 = :%1").arg(col)).bind(col, v);
        }
        // Bound only in this branch, because the selective statement has no :alm.
        q.bind("alm", k.str("alm_codigo"));
    }
    // Finishes either statement; column 1 is the article code in both, which gives the postings a
    // fixed order.
    q.sql(" order by 1").bind("cia", gs_cia_codigo).bind("tpi", gs_tpi_codigo).open();
    return q.rows();
}

// Posts one count inside the caller's transaction. When articulo is given it receives each code
// before that article is worked on, so after an exception the caller can tell where the run
// stopped.
void postearConteo(db::Connection& c, const TiposConteo& tipos, qint64 numero, int toma,
                   const ProgresoConteo& progreso, QString* articulo)
{
    const db::Row k = leerCabecera(c, numero);
    // The take must be the one on the header, so a count saved again under another take since it
    // was listed is refused rather than posted with old figures.
    if (k.isEmpty() || k.str("con_estado") != "P" || k.integer("con_toma") != toma)
        throw Rechazo(kConteoNoActualizable);
    // Closing comes first, so a count that is no longer pending stops here before any stock moves;
    // if something fails later, the state goes back with the rest of the transaction.
    cerrarConteo(c, numero, "A");
    const QString alm = k.str("alm_codigo");
    RegistrarProcesoEjecutado(c, "actualizacion", "INVF", QString::number(numero),
                              "Conteo fisico: LOC: " + gs_loc_codigo + " ALM: " + alm, false);
    const QString referencia =
        "Conteo " + QString::number(numero) + " Toma " + QString::number(toma);
    // Both documents on the count's day: what was there and what was found are the same day's,
    // and a month closed before it is not reached.
    const QDate dia = k.date("con_fecha");
    const QString concEntrada = "Entrada de articulos por inventario fisico";

    // Skipped when the count adds to the stock: what is there stays, and the counted lines come in
    // on top.
    if (!k.flag("con_sumar_existencia")) {
        // Two documents are needed because stock can be on either side of zero: positive stock
        // leaves through salida, negative stock is brought up through subida. One that gets no
        // lines writes nothing.
        DocumentoConteo salida(c, tipos.salida, dia, referencia,
                               "Salida de articulos por inventario fisico", alm, tipos.cdc,
                               tipos.salidaContable);
        DocumentoConteo subida(c, tipos.entrada, dia, referencia, concEntrada, alm, tipos.cdc,
                               tipos.entradaContable);
        double totalSalida = 0, totalSubida = 0;
        const QList<db::Row> arts = articulosASacar(c, k);
        int hechas = 0;
        for (const db::Row& a : arts) {
            const QString art = a.str("art_codigo");
            if (articulo) *articulo = art;
            // Read again for each article, so the figures are those of this moment; without a
            // stock row both quantity and cost are 0.
            const std::optional<db::Row> fila = LeerArticuloAlmacen(c, art, alm);
            const double existencia = fila ? fila->dbl("ara_existencia") : 0;
            // What the stock was worth leaves with it: its quantity at its average.
            const double costo = fila ? fila->dbl("ara_costo_promedio") : 0;
            // A stock of -3 at an average of 20.00 becomes an entry line of 3 units worth 60.00; a
            // stock of 8 becomes an exit line of 8.
            const double cantidad = std::abs(existencia);
            const double total = redondear2(cantidad * costo);
            // Stock is kept in base units, so the lines that undo it are in base units too.
            if (existencia < 0) {
                subida.linea(art, a.str("unm_codigo"), cantidad, costo, total);
                totalSubida += total;
            } else {
                salida.linea(art, a.str("unm_codigo"), cantidad, costo, total);
                totalSalida += total;
            }
            // An article at zero, possible in a selective count, gets its exit line of 0 units but
            // no stock move.
            if (existencia != 0) {
                // signo 1 lifts a negative stock and signo -1 lowers a positive one, by its full
                // size, so the row ends at 0 either way.
                MovimientoExistencia m{.cia = gs_cia_codigo,
                                       .alm = alm,
                                       .tpi = gs_tpi_codigo,
                                       .art = art,
                                       .signo = existencia < 0 ? 1 : -1,
                                       .cantidad = cantidad,
                                       .costo = costo,
                                       .afectaCosto = false,
                                       .validarSalida = false};
                AplicarMovimiento(c, m);
            }
            // Reported after the article's work, so the callback sees 1 up to the number of
            // articles; the exception on cancel leaves the whole run uncommitted.
            if (cancelado(progreso, ++hechas, static_cast<int>(arts.size())))
                throw Rechazo("Proceso Cancelado.");
        }
        salida.cerrar(totalSalida);
        subida.cerrar(totalSubida);
    }

    db::Query q(c);
    // The inner join leaves out lines whose article no longer exists, since no base unit could be
    // found for them.
    q.sql("select d.*, art.unm_codigo as unm_base from conteo_fisico_detalle d")
        .sql("  inner join articulos art on art.cia_codigo = d.cia_codigo")
        .sql("   and art.tpi_codigo = d.tpi_codigo and art.art_codigo = d.art_codigo")
        .sql(" where d.cia_codigo = :cia and d.loc_codigo = :loc and d.con_codigo = :num")
        .sql(" order by d.dco_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("num", numero)
        .open();
    const QList<db::Row> lineas = q.rows();
    // Kept apart from subida although the type is the same: this document lists what was counted,
    // in the units it was counted in.
    DocumentoConteo entrada(c, tipos.entrada, dia, referencia, concEntrada, alm, tipos.cdc,
                            tipos.entradaContable);
    double total = 0;
    int hechas = 0;
    const QString colCosto = columnaCostoMetodo();
    for (const db::Row& l : lineas) {
        const QString art = l.str("art_codigo");
        if (articulo) *articulo = art;
        // Only the column of the posted take counts; the other two takes stay on the line as a
        // record.
        const double cantidad = l.dbl(columnaToma(toma));
        const double costo = l.dbl("ara_costo");
        const QString unmBase = l.str("unm_base");
        // Lines added by CompletarConteoGeneral carry no unit, so they are read in the article's
        // base unit.
        const QString unm = l.str("unm_codigo").trimmed().isEmpty() ? unmBase : l.str("unm_codigo");
        total += l.dbl("ara_costo_total");
        // A line counted as zero gets no document line, and as it was saved with a total of 0 the
        // header's total still matches the lines.
        if (cantidad > 0) entrada.linea(art, unm, cantidad, costo, l.dbl("ara_costo_total"));
        // The factor is how many base units one unit of the line holds: 2 boxes of 12 at 120.00
        // enter as 24 units at 10.00.
        const double f = FactorConversionLinea(c, unm, unmBase);
        MovimientoExistencia m{.cia = gs_cia_codigo,
                               .alm = l.str("alm_codigo"),
                               .tpi = l.str("tpi_codigo"),
                               .art = art,
                               .signo = 1,
                               .cantidad = CantidadEnBase(std::max(cantidad, 0.0), f),
                               .costo = costo / f,
                               .afectaCosto = false,
                               .validarSalida = false};
        // What was found enters at what its line books, averaged in with what the stock holds
        // (nothing, unless the count adds to it).
        if (m.cantidad > 0) {
            // Passing the line's rounded total keeps stock and document equal in value even when
            // the cost per base unit does not divide evenly, as with 100.00 / 3.
            m.valor = redondear2(l.dbl("ara_costo_total"));
            m.afectaCosto = true;
        }
        // Called for a zero count as well, with quantity 0 and afectaCosto still off.
        AplicarMovimiento(c, m);
        // The count's cost per base unit replaces the cost the company works with; an average
        // only where no stock is left for it to revalue, the entry having set it from its value.
        db::Query u(c);
        u.sql("update articulos_almacen set " + colCosto + " = :costo")
            .sql(" where cia_codigo = :cia and alm_codigo = :alm and tpi_codigo = :tpi")
            .sql("   and art_codigo = :art")
            .bind("costo", costo / f)
            .bind("cia", gs_cia_codigo)
            .bind("alm", m.alm)
            .bind("tpi", m.tpi)
            .bind("art", art);
        // When 24 units have just entered at 10.00 the stock is not 0 and the average stays as the
        // entry left it; an article counted as 0 with nothing left takes the count's cost. The
        // last and standard costs are replaced whatever the stock.
        if (colCosto == "ara_costo_promedio") u.sql("   and coalesce(ara_existencia, 0) = 0");
        u.exec();
        if (cancelado(progreso, ++hechas, static_cast<int>(lineas.size())))
            throw Rechazo("Proceso Cancelado.");
    }
    entrada.cerrar(total);
}

}  // namespace

// Looks up one serial of an article in a warehouse; the codes are trimmed first, so padded values
// still match. No row gives nullopt.
std::optional<db::Row> LeerSerialAlmacen(db::Connection& c, const QString& art_codigo,
                                         const QString& alm_codigo, const QString& sar_codigo)
{
    db::Query q(c);
    q.sql("select * from seriales_almacen")
        .sql(" where cia_codigo = :cia and alm_codigo = :alm and tpi_codigo = :tpi")
        .sql("   and art_codigo = :art and sar_codigo = :sar")
        .bind("cia", gs_cia_codigo)
        .bind("alm", alm_codigo.trimmed())
        .bind("tpi", gs_tpi_codigo)
        .bind("art", art_codigo.trimmed())
        .bind("sar", sar_codigo.trimmed())
        .open();
    if (q.isEmpty()) return std::nullopt;
    return q.row();
}

// Turns typed or scanned text into an article code, trying the code itself, then the barcode, then
// articulo_serie. The first hit wins, so text that is one article's code and another's barcode
// means the former; no hit gives an empty string.
QString ResolverArticuloConteo(db::Connection& c, const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return {};
    // A barcode or series may belong to several articles, and min makes the choice repeatable.
    // Without the having clause an aggregate returns a row even when nothing matches, and the
    // search would stop there with a null code.
    const char* const busquedas[] = {
        "select art_codigo from articulos where cia_codigo = :cia and tpi_codigo = :tpi"
        " and art_codigo = :t",
        "select min(art_codigo) as art_codigo from articulos where cia_codigo = :cia"
        " and tpi_codigo = :tpi and art_codigo_barra = :t having count(*) > 0",
        "select min(art_codigo) as art_codigo from articulo_serie where cia_codigo = :cia"
        " and tpi_codigo = :tpi and ser_codigo = :t having count(*) > 0",
    };
    for (const char* sql : busquedas) {
        db::Query q(c);
        q.sql(sql).bind("cia", gs_cia_codigo).bind("tpi", gs_tpi_codigo).bind("t", t).open();
        if (!q.isEmpty()) return q.str("art_codigo");
    }
    return {};
}

// Proposes a cost from the article's own record first and from its stock row in the warehouse
// second; a cost of zero or less counts as none.
double CostoPropuestoConteo(db::Connection& c, const QString& art_codigo, const QString& alm_codigo)
{
    db::Query q(c);
    q.sql("select art_ultimo_costo, art_costo_promedio, art_costo_estandar from articulos")
        .sql(" where cia_codigo = :cia and tpi_codigo = :tpi and art_codigo = :art")
        .bind("cia", gs_cia_codigo)
        .bind("tpi", gs_tpi_codigo)
        .bind("art", art_codigo)
        .open();
    if (!q.isEmpty()) {
        // ara_costo_promedio becomes art_costo_promedio, the same cost on the article's record.
        const QString col = QString(columnaCostoMetodo()).replace("ara_", "art_");
        const double costo = q.dbl(col);
        if (costo > 0) return costo;
    }
    const std::optional<db::Row> fila = LeerArticuloAlmacen(c, art_codigo, alm_codigo);
    // A negative cost on the stock row is proposed as 0, the same as no row at all.
    return fila ? std::max(CostoSegunMetodo(*fila), 0.0) : 0;
}

// Inserts or updates the header, then rewrites all the detail lines. k is changed along the way:
// lines without a cost receive the proposed one, and the number is filled in at the end.
qint64 GrabarConteoFisico(db::Connection& c, ConteoFisico& k, const ProgresoConteo& progreso)
{
    // All the input checks run before the transaction opens, so a refused count writes nothing and
    // draws no number.
    validarToma(k.toma);
    if (!k.fecha.isValid()) throw Rechazo("Debe especificar una fecha.");
    if (k.alm_codigo.trimmed().isEmpty()) throw Rechazo("Debe especificar un almacén.");
    int linea = 0;
    for (const LineaConteo& l : k.lineas) {
        ++linea;
        if (l.art_codigo.trimmed().isEmpty()) throw Rechazo("Debe especificar un articulo");
        // Zero is a count; below it, or beyond what the take's column keeps, is no count.
        if (l.cantidad < 0 || std::isnan(l.cantidad))
            throw Rechazo(QString("Línea %1: Cantidad no valida.").arg(linea));
        // Asks whether the quantity fits the column of this take; an empty answer means it does,
        // otherwise the text is the refusal shown.
        const QString decimales = DecimalesCantidad("conteo_fisico_detalle", columnaToma(k.toma),
                                                    l.cantidad, linea, l.art_codigo);
        if (!decimales.isEmpty()) throw Rechazo(decimales);
    }

    db::Transaction t(c);
    qint64 numero = k.numero;
    // A positive number without a header is not an error: the count is inserted under that number.
    // Only zero or less draws one from the sequence.
    db::Row previa = numero > 0 ? leerCabecera(c, numero) : db::Row();
    if (!previa.isEmpty() && previa.str("con_estado") == "A")
        throw Rechazo("Este Conteo fue actualizado.");
    if (!previa.isEmpty() && previa.str("con_estado") == "R")
        throw Rechazo("Este Conteo fue Rechazado.");
    if (numero <= 0) {
        // The counter row stays locked until commit; numbers typed by hand are stepped over.
        do {
            numero = SiguienteSecuencia(c, "CFI", true);
        } while (numeroUsado(c, numero));
    }

    const QDateTime ahora = QDateTime::currentDateTime();
    db::Query q(c);
    // Both statements use the same parameter names, so the single chain of binds below serves
    // either. An update leaves the creation user and time alone and stamps the modification ones.
    if (previa.isEmpty()) {
        q.sql("insert into conteo_fisico (cia_codigo, loc_codigo, con_codigo, con_toma, con_fecha,")
            .sql("  con_observacion, alm_codigo, lin_codigo, sbl_codigo, mar_codigo, con_tipo,")
            .sql("  con_sumar_existencia, con_estado, usr_codigo_add, fecha_add, hora_add)")
            .sql("values (:cia, :loc, :num, :toma, :fecha, :obs, :alm, :lin, :sbl, :mar, :tipo,")
            .sql("  :sumar, 'P', :usr, :hoy, :hora)");
    } else {
        q.sql(
             "update conteo_fisico set con_toma = :toma, con_fecha = :fecha, con_observacion = "
             ":obs,")
            .sql("  alm_codigo = :alm, lin_codigo = :lin, sbl_codigo = :sbl, mar_codigo = :mar,")
            .sql("  con_tipo = :tipo, con_sumar_existencia = :sumar, con_estado = 'P',")
            .sql("  usr_codigo_mod = :usr, fecha_mod = :hoy, hora_mod = :hora")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and con_codigo = :num");
    }
    // The codes written here are the ones read elsewhere: "S" or "G" in con_tipo decides what
    // articulosASacar takes out, and CompletarConteoGeneral accepts only "G".
    q.bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("num", numero)
        .bind("toma", k.toma)
        .bind("fecha", k.fecha)
        .bind("obs", k.observacion)
        .bind("alm", k.alm_codigo)
        .bind("lin", k.lin_codigo)
        .bind("sbl", k.sbl_codigo)
        .bind("mar", k.mar_codigo)
        .bind("tipo", k.selectivo ? "S" : "G")
        .bind("sumar", k.sumarExistencia ? "S" : "N")
        .bind("usr", gs_usr_codigo)
        .bind("hoy", ahora.date())
        .bind("hora", ahora.toString("hh:mm:ss"))
        .exec();

    // The other takes' quantities, by article and serial, in line order.
    std::map<QString, std::deque<db::Row>> guardadas;
    // Must be read before the delete below: the caller brings the quantities of one take only, and
    // the other two exist nowhere but in these rows.
    q.clear()
        .sql("select art_codigo, sar_codigo, dco_toma1, dco_toma2, dco_toma3")
        .sql("  from conteo_fisico_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and con_codigo = :num")
        .sql(" order by dco_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("num", numero)
        .open();
    // The separator keeps pairs apart that would read the same when joined: article "A1" with
    // serial "2", and article "A" with serial "12".
    const auto clave = [](const QString& art, const QString& sar) -> QString {
        return art.trimmed() + '\x1f' + sar.trimmed();
    };
    // A queue per key, because the same article and serial may appear on more than one line.
    for (const db::Row& r : q.rows())
        guardadas[clave(r.str("art_codigo"), r.str("sar_codigo"))].push_back(r);
    // Lines the caller no longer sends are gone for good, together with their quantities of the
    // other takes.
    q.clear()
        .sql("delete from conteo_fisico_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and con_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("num", numero)
        .exec();

    int n = 0;
    const int total = static_cast<int>(k.lineas.size());
    for (LineaConteo& l : k.lineas) {
        ++n;
        // Only a missing cost is filled in; one typed by the user is kept as it is.
        if (l.costo <= 0) l.costo = redondear2(CostoPropuestoConteo(c, l.art_codigo, k.alm_codigo));
        double tomas[3] = {0, 0, 0};
        auto it = guardadas.find(clave(l.art_codigo, l.sar_codigo));
        if (it != guardadas.end() && !it->second.empty()) {
            for (int i = 0; i < 3; ++i) tomas[i] = it->second.front().dbl(columnaToma(i + 1));
            // Used rows leave the queue, so a second line of the same article gets the second
            // saved row instead of repeating the first one's takes.
            it->second.pop_front();
        }
        // With 5 saved in take 1 and 7 now entered for take 2, the line is stored as 5, 7, 0. A
        // new line starts with 0 in the other takes.
        tomas[k.toma - 1] = l.cantidad;
        // Items are numbered again from 1 in the order of the list. The stored total belongs to
        // the current take alone, 3 units at 12.50 giving 37.50, and posting later books that
        // figure without working it out again.
        q.clear()
            .sql("insert into conteo_fisico_detalle (cia_codigo, loc_codigo, con_codigo, dco_item,")
            .sql(
                "  dco_fecha, alm_codigo, tpi_codigo, art_codigo, unm_codigo, dco_toma1, "
                "dco_toma2,")
            .sql("  dco_toma3, dco_estado, ara_existencia, ara_costo, ara_costo_total, sar_codigo)")
            .sql("values (:cia, :loc, :num, :item, :fecha, :alm, :tpi, :art, :unm, :t1, :t2, :t3,")
            .sql("  'P', :exi, :costo, :total, :sar)")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("num", numero)
            .bind("item", n)
            .bind("fecha", k.fecha)
            .bind("alm", k.alm_codigo)
            .bind("tpi", gs_tpi_codigo)
            .bind("art", l.art_codigo.trimmed())
            .bind("unm", l.unm_codigo)
            .bind("t1", tomas[0])
            .bind("t2", tomas[1])
            .bind("t3", tomas[2])
            .bind("exi", l.existencia)
            .bind("costo", l.costo)
            .bind("total", redondear2(l.cantidad * l.costo))
            .bind("sar", l.sar_codigo.trimmed())
            .exec();
        if (cancelado(progreso, n, total)) throw Rechazo("Proceso Cancelado.");
    }
    t.commit();
    // Set only after the commit, so a save that failed leaves k without a number it does not own.
    k.numero = numero;
    return numero;
}

QList<db::Row> LeerConteoFisico(db::Connection& c, qint64 numero)
{
    db::Query q(c);
    // The left joins return a count without lines as a single row with null detail columns; an
    // empty list therefore means there is no such count.
    q.sql("select k.*, d.dco_item, d.art_codigo, d.unm_codigo, d.dco_toma1, d.dco_toma2,")
        .sql("       d.dco_toma3, d.ara_existencia, d.ara_costo, d.ara_costo_total, d.sar_codigo,")
        .sql("       art.art_descripcion, art.art_referencia, art.art_ind_serial")
        .sql("  from conteo_fisico k")
        .sql("  left join conteo_fisico_detalle d on d.cia_codigo = k.cia_codigo")
        .sql("   and d.loc_codigo = k.loc_codigo and d.con_codigo = k.con_codigo")
        .sql("  left join articulos art on art.cia_codigo = d.cia_codigo")
        .sql("   and art.tpi_codigo = d.tpi_codigo and art.art_codigo = d.art_codigo")
        .sql(" where k.cia_codigo = :cia and k.loc_codigo = :loc and k.con_codigo = :num")
        .sql(" order by d.dco_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("num", numero)
        .open();
    return q.rows();
}

// Lists the lines of one count if it is still open and stands at the given take; that take's
// quantity comes back as cantidad.
QList<db::Row> BuscarConteosPendientes(db::Connection& c, const CriterioConteos& cr)
{
    validarToma(cr.toma);
    db::Query q(c);
    q.sql("select k.cia_codigo, k.loc_codigo, k.con_codigo, k.con_fecha, k.con_toma, k.alm_codigo,")
        .sql("       k.con_tipo, k.lin_codigo, k.sbl_codigo, k.mar_codigo, k.con_sumar_existencia,")
        .sql("       alm.alm_descripcion, d.dco_item, d.art_codigo, d.dco_fecha,")
        .sql("       d." + columnaToma(cr.toma) + " as cantidad,")
        .sql("       art.art_descripcion, art.art_referencia")
        .sql("  from conteo_fisico k")
        .sql(
            "  left join almacenes alm on alm.cia_codigo = k.cia_codigo and alm.alm_codigo = "
            "k.alm_codigo")
        .sql("  left join conteo_fisico_detalle d on d.cia_codigo = k.cia_codigo")
        .sql("   and d.loc_codigo = k.loc_codigo and d.con_codigo = k.con_codigo")
        .sql("  left join articulos art on art.cia_codigo = d.cia_codigo")
        .sql("   and art.tpi_codigo = d.tpi_codigo and art.art_codigo = d.art_codigo")
        .sql(" where k.cia_codigo = :cia and k.loc_codigo = :loc and k.con_codigo = :num")
        .sql("   and k.con_toma = :toma and k.con_estado not in ('A', 'R')")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("num", cr.numero)
        .bind("toma", cr.toma);
    // Date and warehouse narrow the search only when given, and each adds its condition together
    // with its bind so the two stay in step.
    if (cr.fecha.isValid()) q.sql("   and k.con_fecha = :fecha").bind("fecha", cr.fecha);
    if (!cr.alm_codigo.trimmed().isEmpty())
        q.sql("   and k.alm_codigo = :alm").bind("alm", cr.alm_codigo.trimmed());
    q.sql(" order by k.con_codigo, d.dco_item").open();
    return q.rows();
}

// Posts the counts one after another in a single transaction. Order matters when two cover the
// same warehouse: unless it adds to the stock, the later count takes out what the earlier one
// brought in.
void PostearConteosFisicos(db::Connection& c, const QList<qint64>& numeros, int toma,
                           const ProgresoConteo& progreso, QString* articulo)
{
    validarToma(toma);
    db::Transaction t(c);
    // Checked before the first count, so missing parameters stop the run with nothing written.
    const TiposConteo tipos = tiposConteo(c);
    for (qint64 numero : numeros) postearConteo(c, tipos, numero, toma, progreso, articulo);
    t.commit();
}

// Runs the same check as posting and returns its message, so a window can warn before the user
// starts; empty means the parameters are complete. Exceptions of other kinds pass through.
QString RechazoParametrosConteo(db::Connection& c)
{
    try {
        tiposConteo(c);
    } catch (const Rechazo& e) {
        return e.text();
    }
    return {};
}

// Changes the state only, with no effect on stock. One count that is no longer pending throws, and
// then none of the list is rejected.
void RechazarConteosFisicos(db::Connection& c, const QList<qint64>& numeros)
{
    db::Transaction t(c);
    for (qint64 numero : numeros) cerrarConteo(c, numero, "R");
    t.commit();
}

// Adds a zero line for each article with stock in the warehouse that the count does not mention,
// and returns how many were added. Posting can then treat those articles as counted and not found.
int CompletarConteoGeneral(db::Connection& c, const QString& alm_codigo, qint64 numero, int toma)
{
    db::Transaction t(c);
    const db::Row k = leerCabecera(c, numero);
    // A posted or rejected count is history: it is never enlarged.
    if (k.isEmpty() || k.str("con_tipo") != "G" || k.str("con_estado") != "P" ||
        k.integer("con_toma") != toma || k.str("alm_codigo") != alm_codigo)
        return 0;
    db::Query q(c);
    q.sql("select coalesce(max(dco_item), 0) as ultimo from conteo_fisico_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and con_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("num", numero)
        .open();
    // New lines go on after the last item, so the numbers of the existing ones do not change.
    qint64 item = q.integer("ultimo");
    // Rows at zero are passed over, since a zero line would change nothing there. Negative stock
    // is included.
    q.clear()
        .sql("select ara.* from articulos_almacen ara")
        .sql(" where ara.cia_codigo = :cia and ara.alm_codigo = :alm")
        .sql("   and coalesce(ara.ara_existencia, 0) <> 0")
        .sql("   and not exists (select 1 from conteo_fisico_detalle d")
        .sql("        where d.cia_codigo = ara.cia_codigo and d.loc_codigo = :loc")
        .sql("          and d.con_codigo = :num and d.art_codigo = ara.art_codigo)")
        .sql(" order by ara.tpi_codigo, ara.art_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("alm", alm_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("num", numero)
        .open();
    const QList<db::Row> faltan = q.rows();
    for (const db::Row& r : faltan) {
        // The unit is left unset because the cost comes from the stock row and is per base unit;
        // postearConteo reads such a line in base units. The line total is 0, as its quantity is.
        q.clear()
            .sql("insert into conteo_fisico_detalle (cia_codigo, loc_codigo, con_codigo, dco_item,")
            .sql(
                "  dco_fecha, alm_codigo, tpi_codigo, art_codigo, dco_toma1, dco_toma2, dco_toma3,")
            .sql("  dco_estado, ara_existencia, ara_costo, ara_costo_total)")
            .sql("values (:cia, :loc, :num, :item, :fecha, :alm, :tpi, :art, 0, 0, 0, 'P',")
            .sql("  :exi, :costo, 0)")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("num", numero)
            .bind("item", ++item)
            .bind("fecha", k.date("con_fecha"))
            .bind("alm", alm_codigo)
            .bind("tpi", r.str("tpi_codigo"))
            .bind("art", r.str("art_codigo"))
            .bind("exi", r.dbl("ara_existencia"))
            .bind("costo", CostoSegunMetodo(r))
            .exec();
    }
    t.commit();
    return static_cast<int>(faltan.size());
}

// Compares counted and book quantities in one row per warehouse and article, over a range of
// counts at the same take. Posted and rejected counts are included, as the state is not tested.
report::Data ComparacionFisicoPerpetuo(db::Connection& c, const CriterioComparacion& cr)
{
    validarToma(cr.toma);
    const QString cantidad = "d." + columnaToma(cr.toma);
    // The factor is SQL text that multiplies the costs: a rate of 18 gives 1.18. Dividing by 100.0
    // keeps the decimals if the column is an integer.
    const QString factor =
        cr.incluirItbis ? "(1 + coalesce(art.art_porciento_itbis, 0) / 100.0)" : "1";
    // The book side is valued at the warehouse's cost under the company's method, while the
    // counted side uses the cost saved on the count's line.
    const QString costoLibro = "coalesce(ara." + columnaCostoMetodo() + ", 0)";
    db::Query q(c);
    // The stock row repeats on each line of its article, so it is taken with max while the counts
    // are summed: lines of 3 and 4 against a stock of 10 give 7, 10 and a difference of -3, not 7
    // against 20.
    q.sql("select d.alm_codigo, d.art_codigo, max(art.art_descripcion) as art_descripcion,")
        .sql("       max(art.art_referencia) as art_referencia,")
        .sql("       sum(coalesce(" + cantidad + ", 0)) as cantidad,")
        .sql("       max(coalesce(ara.ara_existencia, 0)) as ara_existencia,")
        .sql("       sum(coalesce(" + cantidad + ", 0)) - max(coalesce(ara.ara_existencia, 0))")
        .sql("         as diferencia,")
        .sql("       max(coalesce(d.ara_costo, 0) * " + factor + ") as dco_costo,")
        .sql("       sum(coalesce(" + cantidad + ", 0) * coalesce(d.ara_costo, 0) * " + factor +
             ") as dco_costo_total,")
        .sql("       max(coalesce(ara.ara_existencia, 0) * " + costoLibro + " * " + factor +
             ") as ara_costo_actual")
        .sql("  from conteo_fisico k")
        .sql("  inner join conteo_fisico_detalle d on d.cia_codigo = k.cia_codigo")
        .sql("   and d.loc_codigo = k.loc_codigo and d.con_codigo = k.con_codigo")
        .sql("  inner join articulos art on art.cia_codigo = d.cia_codigo")
        .sql("   and art.tpi_codigo = d.tpi_codigo and art.art_codigo = d.art_codigo")
        .sql("  left join articulos_almacen ara on ara.cia_codigo = d.cia_codigo")
        .sql("   and ara.alm_codigo = d.alm_codigo and ara.tpi_codigo = d.tpi_codigo")
        .sql("   and ara.art_codigo = d.art_codigo")
        .sql(" where k.cia_codigo = :cia and k.loc_codigo = :loc")
        .sql("   and k.con_codigo between :desde and :hasta and k.con_toma = :toma")
        .sql("   and k.alm_codigo = :alm")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("desde", cr.desde)
        .bind("hasta", cr.hasta)
        .bind("toma", cr.toma)
        .bind("alm", cr.alm_codigo.trimmed());
    if (cr.fecha.isValid()) q.sql("   and k.con_fecha = :fecha").bind("fecha", cr.fecha);
    // Pairs each optional criterion with its article column; pointers avoid copying the strings,
    // and cr outlives the loop.
    const std::pair<const QString*, const char*> filtros[] = {{&cr.art_codigo, "art_codigo"},
                                                              {&cr.lin_codigo, "lin_codigo"},
                                                              {&cr.sbl_codigo, "sbl_codigo"},
                                                              {&cr.mar_codigo, "mar_codigo"}};
    for (const auto& [valor, col] : filtros) {
        if (valor->trimmed().isEmpty()) continue;
        q.sql(QString("   and art.%1 = :%1").arg(col)).bind(col, valor->trimmed());
    }
    q.sql(" group by d.alm_codigo, d.art_codigo");
    // The condition is on the sum, so an article with one zero line and one positive line stays in
    // the report.
    if (cr.soloConteo) q.sql(" having sum(coalesce(" + cantidad + ", 0)) > 0");
    // The description is not a grouping column, so it can be ordered only through max; the article
    // code then settles equal descriptions.
    q.sql(cr.porDescripcion ? " order by d.alm_codigo, max(art.art_descripcion), d.art_codigo"
                            : " order by d.alm_codigo, d.art_codigo");
    return report::Data::fromSelect(q);
}
