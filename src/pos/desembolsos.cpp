/*
 * Records money entering or leaving a cash desk outside the sales, and reads such documents back
 * for editing. A save loads the document type and balances the lines in cents, then opens a
 * transaction that re-reads a stored document, compares the desk's account with its cash-desk
 * amount, and writes header, lines and movement in that order. The type's ncf_codigo steers the
 * save: when blank, the typed receipt number is kept and a cash-desk movement is written; when
 * filled, the first save may draw a fiscal number and no movement is written. State 'P' or 'A'
 * decides how much a later save may change.
 */
#include "pos/desembolsos.h"

#include <QTime>
#include <algorithm>

#include "core/cuadrecontable.h"
#include "core/context/errores.h"
#include "core/documents/ncfsuplidor.h"
#include "core/identificacion.h"
#include "core/filaclave.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "core/documents/numeracion.h"
#include "core/documents/procesos.h"
#include "core/textos.h"
#include "fiscal/ncf.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

// Codes come back trimmed because GrabarDesembolso chooses its branch with ncf_codigo.isEmpty(): a
// column holding only blanks would otherwise count as a fiscal type. A missing row gives nullopt,
// which the save turns into a db::Error.
std::optional<TipoDesembolso> LeerTipoDesembolso(db::Connection& c, const QString& cia_codigo,
                                                 const QString& tdo_codigo)
{
    db::Query q(c);
    q.sql("select tdo_descripcion, tdo_tipo, ncf_codigo, tdo_ind_cuadre_caja, tdo_ind_ncf")
        .sql("  from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", cia_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .open();
    if (q.isEmpty()) return std::nullopt;
    TipoDesembolso t;
    t.tdo_descripcion = q.str("tdo_descripcion").trimmed();
    t.tdo_tipo = q.str("tdo_tipo").trimmed();
    t.ncf_codigo = q.str("ncf_codigo").trimmed();
    t.afectaCaja = q.flag("tdo_ind_cuadre_caja");
    t.indNcf = q.flag("tdo_ind_ncf");
    return t;
}

// The cash flag is tested first, so a type failing both tests gets the cash message. The type code
// is compared as it stands, which relies on LeerTipoDesembolso having trimmed it.
QString ValidarTipoDesembolso(const TipoDesembolso& t)
{
    if (!t.afectaCaja) return "Documento debe afectar caja. Por favor verifíque.";
    static const QStringList tipos{"RI", "OI", "NC", "DC", "DV"};
    if (!tipos.contains(t.tdo_tipo)) return "Tipo  no Valido. Por favor verifíque.";
    return {};
}

// Whatever is not one of these two codes counts as money out, an unknown or blank type included.
// This one answer sets both the sides of the proposed lines and the sign used in
// verificarCuentaCaja.
bool EsEntradaDeCaja(const QString& tdo_tipo)
{
    return tdo_tipo.trimmed() == "RI" || tdo_tipo.trimmed() == "OI";
}

QList<LineaDesembolso> LineasPropuestas(const QString& tdo_tipo, const QString& catCaja,
                                        const QString& catConcepto, double total)
{
    QList<LineaDesembolso> r;
    // A zero or negative total proposes no rows at all, not even empty ones.
    if (total <= 0) return r;
    const bool entrada = EsEntradaDeCaja(tdo_tipo);
    const QString debito = entrada ? catCaja : catConcepto;
    const QString credito = entrada ? catConcepto : catCaja;
    // For money out of 500 with both accounts known, row 1 debits the concept 500 and row 2
    // credits the desk 500. If the concept is unknown, row 1 stays with no account and zero
    // amounts while the desk keeps row 2. The zero matters: an amount without an account would
    // make GrabarDesembolso refuse the document.
    LineaDesembolso primera{1, debito, {}, {}, debito.isEmpty() ? 0 : total, 0};
    if (debito.isEmpty()) primera.cat_codigo.clear();
    r << primera;
    if (!credito.isEmpty()) r << LineaDesembolso{2, credito, {}, {}, 0, total};
    return r;
}

// Only detail accounts, cat_tipo 'D', may carry a line. On a refusal descripcion is left
// untouched, so the caller must look at the returned text before using it.
QString ValidarCuentaDesembolso(db::Connection& c, const QString& cia_codigo,
                                const QString& cat_codigo, QString& descripcion)
{
    db::Query q(c);
    q.sql("select cat_descripcion, cat_tipo from catalogo_cuentas")
        .sql(" where cia_codigo = :cia and cat_codigo = :cat")
        .bind("cia", cia_codigo)
        .bind("cat", cat_codigo.trimmed())
        .open();
    if (q.isEmpty()) return "Cuenta no encontrada en el catalogo.";
    if (q.str("cat_tipo").trimmed() != "D") return "Esta Cuenta no es tipo detalle.";
    descripcion = q.str("cat_descripcion").trimmed();
    return {};
}

bool ExisteCentroCosto(db::Connection& c, const QString& cia_codigo, const QString& cco_codigo)
{
    db::Query q(c);
    q.sql("select 1 from centros_costos where cia_codigo = :cia and cco_codigo = :cco")
        .bind("cia", cia_codigo)
        .bind("cco", cco_codigo.trimmed())
        .open();
    return !q.isEmpty();
}

QString BeneficiarioPorRnc(db::Connection& c, const QString& rnc)
{
    db::Query q(c);
    q.sql("select dec_beneficiario from desembolsos_caja where dec_rnc = :rnc limit 1")
        .bind("rnc", rnc)
        .open();
    return q.isEmpty() ? QString() : q.str("dec_beneficiario").trimmed();
}

QString BeneficiarioDesembolso(db::Connection& c, const QString& rnc)
{
    if (!gb_dgii_disponible) return {};
    db::Row fila;
    // A register hit ends the search even when its description is blank; past disbursements are
    // consulted only when the query returns false.
    if (ConsultarRNCDGII(rnc, &fila)) return fila.str("descripcion").trimmed();
    return BeneficiarioPorRnc(c, rnc);
}

QString RncDesembolso(const QString& texto)
{
    return RncValido(texto) ? SinGuiones(texto) : QString();
}

QString DesembolsoCajaDistinta(const QString& cuenta, double enCuenta, double enCaja)
{
    // The single arg() call fills the three places in one pass, so a percent sign inside the
    // account text is not taken for another place.
    return QString("La cuenta de la caja (%1) tiene %2 y la caja registra %3: deben ser iguales.")
        .arg(cuenta.trimmed(), num::formatear(enCuenta, "#,0.00"), num::formatear(enCaja, "#,0.00"));
}

namespace {

// Appends the where clause for one document to a statement already begun, so it must come after
// the select, update or set text. Callers may add further conditions behind it, but must not use
// the names cia, loc, caj, tdo or num for binds of their own.
void porClave(db::Query& q, const Desembolso& d)
{
    q.sql(" where cia_codigo = :cia and loc_codigo = :loc and caj_codigo = :caj")
        .sql("   and tdo_codigo = :tdo and dec_codigo = :num")
        .bind("cia", d.cia_codigo)
        .bind("loc", d.loc_codigo)
        .bind("caj", d.caj_codigo.trimmed())
        .bind("tdo", d.tdo_codigo.trimmed())
        .bind("num", d.dec_codigo);
}

// Looks at the key alone, whatever the state. The save uses it both ways: a loaded document must
// exist, and a newly drawn number must not.
bool existe(db::Connection& c, const Desembolso& d)
{
    db::Query q(c);
    q.sql("select 1 from desembolsos_caja");
    porClave(q, d);
    q.open();
    return !q.isEmpty();
}

// Local time of the machine running the program, paired with QDate::currentDate() in the audit
// columns; the database clock is not involved.
QString ahora()
{
    return QTime::currentTime().toString("hh:mm:ss");
}

QString emitirNCF(db::Connection& c, const Desembolso& d, const TipoDesembolso& t,
                  const ContextoNCF& k, QString& advertencia)
{
    const QString modo = k.loc_tipo_impresion.trimmed();
    // An empty result is not an error: the type does not ask for a number or the location's print
    // mode does not issue one, and the document is saved with a blank dec_ncf.
    if (!t.indNcf || t.ncf_codigo.isEmpty() || (modo != "NOFISCAL" && modo != "FISCAL")) return {};
    db::Query tipo(c);
    tipo.sql("select 1 from comprobantes_fiscales where cia_codigo = :cia and ncf_codigo = :ncf")
        .bind("cia", d.cia_codigo)
        .bind("ncf", t.ncf_codigo)
        .open();
    if (tipo.isEmpty()) throw db::Error("Comprobante Fiscal no encontrado.");
    // The counter is drawn on the connection that holds the save's transaction. porCompania only
    // chooses which level of counter is used; the location is passed in both cases.
    const NCFClase n = SiguienteNCFClase(
        c, "GM", t.ncf_codigo, k.porCompania ? NivelContadorNCF::Compania : NivelContadorNCF::Localidad,
        d.loc_codigo, UsoNCF::DesembolsosCaja);
    // An exhausted range stops the whole save by throwing, while a range running low only fills
    // advertencia, which travels back to the caller in the result.
    if (n.agotado) throw db::Error(n.rechazo());
    advertencia = n.advertencia();
    return n.ncf;
}

// The lines on the desk's own account move what its cash-desk row holds: money out credits it,
// money in debits it. A desk that does not exist is refused naming it; one without an account
// has no lines of its own to check.
void verificarCuentaCaja(db::Connection& c, const Desembolso& d, const TipoDesembolso& t,
                         double enCaja)
{
    const std::optional<Caja> caja = LeerCaja(c, d.cia_codigo, d.loc_codigo, d.caj_codigo);
    if (!caja) throw Rechazo("Caja no encontrada: " + d.caj_codigo.trimmed());
    if (caja->cat_codigo.trimmed().isEmpty()) return;
    const QString cuenta = caja->cat_codigo.trimmed();
    // Amounts are added as whole cents so that fractions of a double cannot make equal sums
    // differ. Several lines on the desk's account are netted, debits less credits.
    qint64 movido = 0;
    for (const LineaDesembolso& l : d.lineas)
        if (l.cat_codigo.trimmed() == cuenta)
            movido += cuadre::Centavos(l.debito) - cuadre::Centavos(l.credito);
    // Turns money out into a positive figure comparable with dec_monto. An expense of 1,000 with
    // 100 withheld credits the desk 900: movido is -90000, becomes 90000, and matches a row of
    // 900.00. A line on the wrong side leaves it negative and is refused.
    if (!EsEntradaDeCaja(t.tdo_tipo)) movido = -movido;
    if (movido != cuadre::Centavos(enCaja))
        throw Rechazo(DesembolsoCajaDistinta(cuenta, cuadre::Monto(movido), enCaja));
}

}  // namespace

ResultadoDesembolso GrabarDesembolso(db::Connection& c, const Desembolso& entrada,
                                     const QString& usr_codigo, const QString& mon_codigo,
                                     const ContextoNCF& ncf)
{
    const auto tipo = LeerTipoDesembolso(c, entrada.cia_codigo, entrada.tdo_codigo);
    if (!tipo) throw db::Error("Debe especificar un tipo de documento.");
    // Working copy: the document number and the fiscal number are filled in during the save, and
    // the caller gets them through the result, not through its own document.
    Desembolso d = entrada;
    // The lines written must balance to the cent; a line with an amount and no account would
    // not be written and leave them unbalanced.
    cuadre::Suma suma;
    // Mirrors the writing loop further down, which skips lines without an account. Only lines that
    // will really be written enter the sums, and a skipped one must be zero on both sides.
    for (const LineaDesembolso& l : d.lineas) {
        if (l.cat_codigo.trimmed().isEmpty()) {
            if (cuadre::Centavos(l.debito) != 0 || cuadre::Centavos(l.credito) != 0)
                throw Rechazo(kDesembolsoNoBalanceado);
            continue;
        }
        suma.debitos += cuadre::Centavos(l.debito);
        suma.creditos += cuadre::Centavos(l.credito);
    }
    cuadre::Exigir(suma, kDesembolsoNoBalanceado);
    // A supplier's receipt typed on the document: one document per supplier and NCF.
    if (tipo->ncf_codigo.isEmpty())
        if (const auto otro = DocumentoConNcfSuplidor(
                c, {.ncf = d.dec_ncf,
                    .identificacion = d.dec_rnc,
                    .origen = OrigenNcfSuplidor::Desembolso,
                    .loc_codigo = d.loc_codigo,
                    .tdo_codigo = d.tdo_codigo.trimmed(),
                    .numero = d.dec_codigo,
                    .clave = d.caj_codigo.trimmed()}))
            throw Rechazo(RechazoNcfSuplidor(d.dec_ncf, *otro));
    ResultadoDesembolso r;
    // Everything from here to commit() stands or falls together, including the number and fiscal
    // counter draws made on this connection. Each refusal below leaves by exception before the
    // commit.
    db::Transaction t(c);
    // The caller's state is just a starting value; for a document found in the table it is
    // replaced by the stored one.
    bool pendiente = d.dec_estado.trimmed() == "P";
    double enCaja = d.dec_monto;  // what the document's cash-desk row holds once saved
    if (d.dec_codigo > 0) {
        // The stored document decides, not the one loaded on the screen: another workstation may
        // have posted, annulled or turned its lines into a journal entry since.
        db::Query q(c);
        // The statement is assembled in three parts because the dialect's for-update clause has to
        // follow the where clause. Reading within the transaction ties the state checks to the
        // writes that rely on them.
        q.sql("select dec_estado, dec_monto from desembolsos_caja");
        porClave(q, d);
        q.sql(c.dialect().forUpdate()).open();
        if (!q.isEmpty()) {
            const QString estado = q.str("dec_estado").trimmed();
            if (estado == "R") throw Rechazo(kDesembolsoNulo);
            // Lines already in a journal entry would come back as not generated and be entered
            // a second time.
            db::Query g(c);
            // Applies to pending and posted documents alike: a single line marked 'S' refuses the
            // save, because the upsert below resets that mark to 'N' on the lines it writes.
            g.sql("select 1 from desembolsos_caja_dcontable");
            porClave(g, d);
            g.sql("   and dec_entrada_generada = 'S'").open();
            if (!g.isEmpty()) throw Rechazo(kDesembolsoActualizado);
            // An annulled document has already been refused, so a stored state other than 'A',
            // blank included, is treated as pending.
            pendiente = estado != "A";
            // A posted document keeps its header and cash-desk row: a save that would give them
            // another total is a change to a posted document.
            if (!pendiente) {
                // From here the stored amount is the one the desk's account must match, since the
                // cash-desk row of a posted document is not rewritten.
                enCaja = q.dbl("dec_monto");
                if (cuadre::Centavos(enCaja) != cuadre::Centavos(d.dec_monto))
                    throw Rechazo(kDesembolsoActualizado);
            }
        }
    }
    // Types with a fiscal number have no cash-desk row to compare with, so for them it is enough
    // that the desk exists.
    if (tipo->ncf_codigo.isEmpty())
        verificarCuentaCaja(c, d, *tipo, enCaja);
    else if (!LeerCaja(c, d.cia_codigo, d.loc_codigo, d.caj_codigo))
        throw Rechazo("Caja no encontrada: " + d.caj_codigo.trimmed());
    if (!pendiente) {
        // Nor lines that move another amount, whether or not the desk books on an account of
        // its own: the ledger would take what the desk never paid.
        db::Query m(c);
        // The lines of a posted document may be spread over other accounts, but their totals are
        // fixed. With 500 debit and 500 credit stored, new lines of 300 + 200 against 500 pass,
        // while a balanced 600 against 600 is refused.
        m.sql("select sum(dec_debito) as debitos, sum(dec_credito) as creditos")
            .sql("  from desembolsos_caja_dcontable");
        porClave(m, d);
        m.open();
        if (cuadre::Centavos(m.dbl("debitos")) != suma.debitos ||
            cuadre::Centavos(m.dbl("creditos")) != suma.creditos)
            throw Rechazo(kDesembolsoActualizado);
    }
    if (pendiente) {
        if (d.dec_codigo > 0) {
            // Reached with a number whose row is not in the table: the update below would match
            // nothing and the lines would be written without a header.
            if (!existe(c, d)) throw db::Error("STOP!!! Error en seuencia del documento.");
            db::Query q(c);
            q.sql("update desembolsos_caja set usr_codigo_mod = :usr, fecha_mod = :fecha,")
                .sql("       hora_mod = :hora")
                .bind("usr", usr_codigo)
                .bind("fecha", QDate::currentDate())
                .bind("hora", ahora());
            porClave(q, d);
            q.exec();
            RegistrarProcesoEjecutado(c, "modificando", d.tdo_codigo, QString::number(d.dec_codigo),
                                      "CAJA: " + d.caj_codigo, false);
        } else {
            // Drawn only on the first save. Later saves write back the dec_ncf the document
            // carries, so the caller must keep the one it loaded.
            if (!tipo->ncf_codigo.isEmpty()) d.dec_ncf = emitirNCF(c, d, *tipo, ncf, r.advertencia);
            // Numbers already taken outside the sequence are skipped.
            do {
                // The candidate goes straight into d because existe() builds its key from d.
                d.dec_codigo = SiguienteNumeroDocumento(c, d.tdo_codigo);
            } while (existe(c, d));
            db::Query q(c);
            // Only the key and the creation stamp are inserted; the remaining header columns come
            // from the update below, shared by new and reloaded documents.
            q.sql("insert into desembolsos_caja (cia_codigo, loc_codigo, caj_codigo, tdo_codigo,")
                .sql("       dec_codigo, usr_codigo_add, fecha_add, hora_add)")
                .sql("values (:cia, :loc, :caj, :tdo, :num, :usr, :fecha, :hora)")
                .bind("cia", d.cia_codigo)
                .bind("loc", d.loc_codigo)
                .bind("caj", d.caj_codigo.trimmed())
                .bind("tdo", d.tdo_codigo.trimmed())
                .bind("num", d.dec_codigo)
                .bind("usr", usr_codigo)
                .bind("fecha", QDate::currentDate())
                .bind("hora", ahora())
                .exec();
            RegistrarProcesoEjecutado(c, "Insertando", d.tdo_codigo, QString::number(d.dec_codigo),
                                      "CAJA: " + d.caj_codigo, false);
        }
        // Sets the state to 'P' outright, which is right only because this block runs for pending
        // documents. Amounts are rounded here, while the earlier checks compared them in cents.
        db::Query q(c);
        q.sql("update desembolsos_caja set caj_turno = :turno, dec_fecha = :fecha,")
            .sql("       dec_beneficiario = :benef, dec_monto = :monto, dec_subtotal = :subtotal,")
            .sql("       dec_itbis = :itbis, cdc_codigo = :cdc, dec_otros_impuestos = :otros,")
            .sql("       dec_concepto = :concepto, dec_ncf = :ncf, dec_estado = 'P',")
            .sql("       dec_rnc = :rnc, fpa_codigo = :fpa, ccg_codigo = :ccg")
            .bind("turno", d.caj_turno)
            .bind("fecha", d.dec_fecha)
            .bind("benef", d.dec_beneficiario)
            .bind("monto", num::redondearMonto(d.dec_monto))
            .bind("subtotal", num::redondearMonto(d.dec_subtotal))
            .bind("itbis", num::redondearMonto(d.dec_itbis))
            .bind("cdc", d.cdc_codigo)
            .bind("otros", num::redondearMonto(d.dec_otros_impuestos))
            .bind("concepto", d.dec_concepto)
            .bind("ncf", d.dec_ncf)
            .bind("rnc", d.dec_rnc)
            .bind("fpa", d.fpa_codigo)
            .bind("ccg", d.ccg_codigo);
        porClave(q, d);
        q.exec();
    }

    // Highest item written so far. It stays 0 when no line has an account, and items are numbered
    // from 1.
    int ultimo = 0;
    for (const LineaDesembolso& l : d.lineas) {
        if (l.cat_codigo.trimmed().isEmpty()) continue;
        ultimo = std::max(ultimo, l.dcd_item);
        // Insert or overwrite, keyed on the five document columns plus dcd_item, so saving the
        // same row again replaces it instead of adding a second one. Resetting
        // dec_entrada_generada to 'N' depends on the earlier refusal of documents with an 'S'
        // line.
        db::Query q(c, c.dialect().upsert("desembolsos_caja_dcontable",
                                          {"cia_codigo", "loc_codigo", "caj_codigo", "tdo_codigo",
                                           "dec_codigo", "dcd_item", "cat_codigo", "cco_codigo",
                                           "dec_fecha", "dec_debito", "dec_credito",
                                           "dec_entrada_generada", "dec_estado"},
                                          {"cia_codigo", "loc_codigo", "caj_codigo", "tdo_codigo",
                                           "dec_codigo", "dcd_item"}));
        q.bind("cia_codigo", d.cia_codigo)
            .bind("loc_codigo", d.loc_codigo)
            .bind("caj_codigo", d.caj_codigo.trimmed())
            .bind("tdo_codigo", d.tdo_codigo.trimmed())
            .bind("dec_codigo", d.dec_codigo)
            .bind("dcd_item", l.dcd_item)
            .bind("cat_codigo", l.cat_codigo.trimmed())
            .bind("cco_codigo", l.cco_codigo.trimmed())
            .bind("dec_fecha", d.dec_fecha)
            .bind("dec_debito", num::redondearMonto(l.debito))
            .bind("dec_credito", num::redondearMonto(l.credito))
            .bind("dec_entrada_generada", "N")
            .bind("dec_estado", "P")
            .exec();
    }
    db::Query borrar(c);
    borrar.sql("delete from desembolsos_caja_dcontable")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and dec_codigo = :num and dcd_item > :ultimo")
        .bind("cia", d.cia_codigo)
        .bind("loc", d.loc_codigo)
        .bind("tdo", d.tdo_codigo.trimmed())
        .bind("num", d.dec_codigo)
        .bind("ultimo", ultimo)
        .exec();

    // The condition keeps a posted document's cash-desk row as it was. It runs after the header
    // branch because a new document has its number only from then on.
    if (pendiente && tipo->ncf_codigo.isEmpty()) {
        MovimientoCaja m;
        // The document has a single movement, so its item is fixed at 1.
        m.ccd_item = 1;
        m.caj_codigo = d.caj_codigo.trimmed();
        m.fpa_codigo = d.fpa_codigo;
        m.usr_codigo = usr_codigo.trimmed().isEmpty() ? QStringLiteral("NOUSER") : usr_codigo;
        m.trs_fecha = d.dec_fecha;
        m.trs_monto = d.dec_monto;
        m.mon_codigo = mon_codigo;
        m.ccd_turno = d.caj_turno;
        m.cliente_suplidor_beneficiario = d.dec_beneficiario;
        EscribirMovimientosCaja(c, {d.cia_codigo, d.loc_codigo, d.tdo_codigo.trimmed(), d.dec_codigo},
                                {m});
    }
    t.commit();
    r.numero = d.dec_codigo;
    r.ncf = d.dec_ncf;
    return r;
}

// Fills the key first, because porClave() takes it from the document being built, and then reads
// header and lines with two queries. A missing header gives nullopt without reading the lines.
std::optional<Desembolso> LeerDesembolso(db::Connection& c, const QString& cia_codigo,
                                         const QString& loc_codigo, const QString& tdo_codigo,
                                         const QString& caj_codigo, qint64 dec_codigo)
{
    Desembolso d;
    d.cia_codigo = cia_codigo;
    d.loc_codigo = loc_codigo;
    d.tdo_codigo = tdo_codigo.trimmed();
    d.caj_codigo = caj_codigo.trimmed();
    d.dec_codigo = dec_codigo;
    db::Query q(c);
    q.sql("select * from desembolsos_caja");
    porClave(q, d);
    q.open();
    if (q.isEmpty()) return std::nullopt;
    d.dec_fecha = q.date("dec_fecha");
    d.dec_beneficiario = q.str("dec_beneficiario").trimmed();
    d.dec_rnc = q.str("dec_rnc").trimmed();
    d.cdc_codigo = q.str("cdc_codigo").trimmed();
    d.dec_concepto = q.str("dec_concepto").trimmed();
    d.dec_subtotal = q.dbl("dec_subtotal");
    d.dec_itbis = q.dbl("dec_itbis");
    d.dec_otros_impuestos = q.dbl("dec_otros_impuestos");
    d.dec_monto = q.dbl("dec_monto");
    d.fpa_codigo = q.str("fpa_codigo").trimmed();
    d.ccg_codigo = q.str("ccg_codigo").trimmed();
    d.dec_ncf = q.str("dec_ncf").trimmed();
    d.caj_turno = q.str("caj_turno").trimmed();
    d.dec_estado = q.str("dec_estado").trimmed();
    db::Query l(c);
    // The left join keeps a line whose account is no longer in the catalogue; an inner join would
    // drop it, and the next save would work from incomplete lines. Ordering by dcd_item restores
    // the grid order.
    l.sql("select l.dcd_item, l.cat_codigo, l.cco_codigo, l.dec_debito, l.dec_credito,")
        .sql("       cat.cat_descripcion")
        .sql("  from desembolsos_caja_dcontable l")
        .sql("  left join catalogo_cuentas cat")
        .sql("    on cat.cia_codigo = l.cia_codigo and cat.cat_codigo = l.cat_codigo")
        .sql(" where l.cia_codigo = :cia and l.loc_codigo = :loc and l.caj_codigo = :caj")
        .sql("   and l.tdo_codigo = :tdo and l.dec_codigo = :num")
        .sql(" order by l.dcd_item")
        .bind("cia", d.cia_codigo)
        .bind("loc", d.loc_codigo)
        .bind("caj", d.caj_codigo)
        .bind("tdo", d.tdo_codigo)
        .bind("num", d.dec_codigo)
        .open();
    for (const db::Row& f : l.rows())
        d.lineas << LineaDesembolso{f.toInt("dcd_item"), f.str("cat_codigo").trimmed(),
                                    f.str("cat_descripcion").trimmed(), f.str("cco_codigo").trimmed(),
                                    f.dbl("dec_debito"), f.dbl("dec_credito")};
    return d;
}

void PostearDesembolsoImpreso(db::Connection& c, const Desembolso& d)
{
    db::Transaction t(c);
    db::Query q(c);
    q.sql("update desembolsos_caja set dec_estado = 'A'");
    porClave(q, d);
    // The state test sits in the update itself, so a document annulled or posted in the meantime
    // matches no row and keeps its state without an error.
    q.sql("   and dec_estado = 'P'").exec();
    t.commit();
}
