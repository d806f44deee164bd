/*
 * Creates, numbers, spends and gives back a customer's discount grants, rows of
 * transacciones_cxc_descuento tied to open invoice instalments in transacciones_cxc. A grant comes
 * either from spreading one amount over the instalments or from saving a grid row; both ways read
 * the instalment through the same base query and write to the process log. tcd_estado carries the
 * grant's life: 'U' means a receipt holds it, anything else, null included, means it is free. A
 * receipt's save first frees what that receipt held and then claims again, so both steps belong in
 * one transaction.
 */
#include "receivables/descuentos_reglas.h"

#include <QTime>
#include <algorithm>

#include "core/context/globals.h"
#include "core/documents/procesos.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/numeros.h"

namespace {

// Shared by the writers of tcd_fecha, which store the date as text, and by FechaDescuento, which
// reads it back; changing it leaves the stored rows unreadable unless that function also accepts
// the old form.
const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy");

// Needs a row with the columns consultaCuotas selects. The balance is rounded here so that later
// comparisons and subtractions start from a clean amount.
CuotaDescuento cuotaDe(const db::Row& f)
{
    return {f.str("tdo_codigo").trimmed(), f.integer("cxc_codigo"), f.str("pag_codigo").trimmed(),
            f.date("cxc_fecha_vence"), num::redondearMonto(f.dbl("cxc_balance"))};
}

// Leaves the statement open after its where clause: the caller adds further conditions, the order
// and the open() call, and each added piece must begin with a space. The join keeps only debit
// documents of type FT, so other receivable rows can't receive a discount.
void consultaCuotas(db::Query& q, const QString& cia, const QString& loc, const QString& clt)
{
    q.sql("select cxc.tdo_codigo, cxc.cxc_codigo, cxc.pag_codigo, cxc.cxc_fecha_vence,")
        .sql("       cxc.cxc_balance")
        .sql("  from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.clt_codigo = :clt")
        .sql("   and cxc.cxc_balance > 0 and tdo.tdo_tipo = 'FT' and tdo.tdo_debito_credito = 'D'")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("clt", clt.trimmed());
}

// Reads only the document, number and instalment code of `k`, so callers that have no due date or
// balance at hand may leave them empty.
void registrar(db::Connection& c, const QString& accion, const QString& clt,
               const CuotaDescuento& k, double descuento, double cargo)
{
    RegistrarProcesoEjecutado(c, accion, k.tdo, QString::number(k.cxc),
                              "Cliente: " + clt.trimmed() + " Pagaré: " + k.pag +
                                  " Descto Pagaré: " + num::formatear(descuento, "#,0.00") +
                                  " Descto Mora: " + num::formatear(cargo, "#,0.00"),
                              false);
}

// Writes a grant on the instalment's amount only, with the late-charge discount fixed at 0. The
// item number is drawn for each row, so consecutive calls on one connection count up from the row
// just inserted.
void insertarDescuento(db::Connection& c, const QString& cia, const QString& loc,
                       const QString& clt, const CuotaDescuento& k, double monto)
{
    db::Query i(c);
    i.sql("insert into transacciones_cxc_descuento (cia_codigo, loc_codigo, clt_codigo,")
        .sql("       tcd_item, tdo_codigo, cxc_codigo, pag_codigo, cxc_fecha, cxc_balance,")
        .sql("       tcd_monto_descuento, tcd_descuento_cargo, usr_codigo, tcd_fecha, tcd_hora)")
        .sql("values (:cia, :loc, :clt, :item, :tdo, :cxc, :pag, :fecha, :balance, :monto, 0,")
        .sql("       :usr, :hoy, :hora)")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("clt", clt.trimmed())
        .bind("item", SiguienteItemDescuento(c, cia, loc, clt))
        .bind("tdo", k.tdo)
        .bind("cxc", k.cxc)
        .bind("pag", k.pag)
        .bind("fecha", k.vence)
        .bind("balance", k.balance)
        .bind("monto", num::redondearMonto(monto))
        .bind("usr", gs_usr_codigo)
        .bind("hoy", QDate::currentDate().toString(kFormatoFecha))
        .bind("hora", QTime::currentTime().toString("hh:mm:ss"))
        .exec();
}

}  // namespace

QList<CuotaDescuento> CuotasAbiertasDescuento(db::Connection& c, const QString& cia,
                                              const QString& loc, const QString& clt)
{
    db::Query q(c);
    consultaCuotas(q, cia, loc, clt);
    // DistribuirDescuento spends its money in this order, so changing it changes which instalments
    // get a discount.
    q.sql(" order by cxc.cxc_codigo, cxc.cxc_item").open();
    QList<CuotaDescuento> r;
    for (const db::Row& f : q.rows()) r << cuotaDe(f);
    return r;
}

std::optional<CuotaDescuento> BuscarCuotaDescuento(db::Connection& c, const QString& cia,
                                                   const QString& loc, const QString& clt,
                                                   const QString& tdo, qint64 cxc,
                                                   const QString& pag)
{
    db::Query q(c);
    consultaCuotas(q, cia, loc, clt);
    q.sql("   and cxc.tdo_codigo = :tdo and cxc.cxc_codigo = :cxc")
        .bind("tdo", tdo.trimmed())
        .bind("cxc", cxc);
    // With a blank code the condition is dropped and the order below makes the document's lowest
    // open item the answer.
    if (!pag.trimmed().isEmpty()) q.sql("   and cxc.pag_codigo = :pag").bind("pag", pag.trimmed());
    q.sql(" order by cxc.cxc_item").open();
    if (q.isEmpty()) return std::nullopt;
    return cuotaDe(q.row());
}

// max over no rows is null and null + 1 stays null, which coalesce turns into 0; with items 0, 1
// and 2 the result is 3. Deleting the highest row makes its number available again.
int SiguienteItemDescuento(db::Connection& c, const QString& cia, const QString& loc,
                           const QString& clt)
{
    db::Query q(c);
    q.sql("select coalesce(max(tcd_item) + 1, 0) as secuencia from transacciones_cxc_descuento")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and clt_codigo = :clt")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("clt", clt.trimmed())
        .open();
    return q.toInt("secuencia");
}

int DistribuirDescuento(db::Connection& c, const QString& cia, const QString& loc,
                        const QString& clt, double monto)
{
    // Rounded before the test, so an amount that rounds to zero ends here without opening a
    // transaction.
    monto = num::redondearMonto(monto);
    if (num::compararMontos(monto, 0) <= 0) return 0;
    db::Transaction t(c);
    // Checked inside the transaction, so a row added meanwhile is seen.
    db::Query e(c);
    // Grants a receipt already used stay as their record; only one still waiting stops a new
    // spread.
    e.sql("select count(*) as n from transacciones_cxc_descuento")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and clt_codigo = :clt")
        .sql("   and coalesce(tcd_estado, '') <> 'U'")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("clt", clt.trimmed())
        .open();
    if (e.toInt("n") > 0) throw db::Error(kDescuentoYaAplicado);
    double resto = monto;
    int filas = 0;
    // For example, 250 over balances of 100, 80 and 120 grants 100, 80 and 70; the remainder goes
    // 150, 70, 0 and the next pass, if there is one, breaks out.
    for (const CuotaDescuento& k : CuotasAbiertasDescuento(c, cia, loc, clt)) {
        if (num::compararMontos(resto, 0) <= 0) break;
        const double otorgado = num::redondearMonto(std::min(resto, k.balance));
        insertarDescuento(c, cia, loc, clt, k, otorgado);
        registrar(c, "distribuir descuento", clt, k, otorgado, 0);
        // Rounding after each subtraction keeps a floating-point residue from counting as money
        // left and producing one more grant.
        resto = num::redondearMonto(resto - otorgado);
        ++filas;
    }
    t.commit();
    return filas;
}

void AplicarReglasDescuentos(db::TableDataset& t)
{
    t.field("tdo_codigo", db::FieldKind::Text, 4).asUpper();
    t.field("cxc_codigo", db::FieldKind::Integer);
    t.field("pag_codigo", db::FieldKind::Text, 6).asUpper();
    t.field("cxc_fecha", db::FieldKind::Date);
    t.field("cxc_balance", db::FieldKind::Amount);
    t.field("tcd_monto_descuento", db::FieldKind::Amount);
    t.field("tcd_descuento_cargo", db::FieldKind::Amount);
    t.setOrder({"cia_codigo", "loc_codigo", "tdo_codigo", "cxc_codigo", "tcd_item"});
    // The location is set first because the item number is counted within company, location and
    // customer; the company and customer must already be in the row.
    db::chain(t.onNewRecord, [](db::TableDataset& d) {
        d.setValue("loc_codigo", gs_loc_codigo);
        d.setValue("tcd_item", SiguienteItemDescuento(d.connection(), d.str("cia_codigo"),
                                                      d.str("loc_codigo"), d.str("clt_codigo")));
        d.setValue("usr_codigo", gs_usr_codigo);
        d.setValue("tcd_fecha", QDate::currentDate().toString(kFormatoFecha));
        d.setValue("tcd_hora", QTime::currentTime().toString("hh:mm:ss"));
        d.setValue("tcd_monto_descuento", 0.0);
        d.setValue("tcd_descuento_cargo", 0.0);
    });
    // The instalment code typed in the row takes part in the check; if it is blank, the document's
    // first open instalment supplies the due date and balance.
    db::chain(t.beforePost, [](db::TableDataset& d) { LlenarCuotaDescuento(d, true); });
    // Drawn again inside the save: another supervisor may have added a row since it was shown.
    db::chain(t.beforeWrite, [](db::TableDataset& d) {
        // Only a new row is renumbered. An existing one keeps its item, which is the key
        // UsarDescuentosRecibo updates by.
        if (d.state() == db::TableDataset::State::Insert)
            d.setValue("tcd_item",
                       SiguienteItemDescuento(d.connection(), d.str("cia_codigo"),
                                              d.str("loc_codigo"), d.str("clt_codigo")));
    });
    // The handler doesn't look at the row's state, so a saved edit is logged under the same action
    // as a new grant.
    db::chain(t.afterPost, [](db::TableDataset& d) {
        const CuotaDescuento k{d.str("tdo_codigo").trimmed(),
                               d.integer("cxc_codigo"),
                               d.str("pag_codigo").trimmed(),
                               {},
                               0};
        registrar(d.connection(), "autorizar descuento", d.str("clt_codigo"), k,
                  d.dbl("tcd_monto_descuento"), d.dbl("tcd_descuento_cargo"));
    });
    // Inside the deletion's transaction, with the row still in hand.
    db::chain(t.afterDelete, [](db::TableDataset& d) {
        const CuotaDescuento k{d.str("tdo_codigo").trimmed(),
                               d.integer("cxc_codigo"),
                               d.str("pag_codigo").trimmed(),
                               {},
                               0};
        registrar(d.connection(), "eliminar descuento", d.str("clt_codigo"), k,
                  d.dbl("tcd_monto_descuento"), d.dbl("tcd_descuento_cargo"));
    });
}

// The slash form is tried first, so 05/03 at the start means 5 March; text with dashes fails that
// and falls to the ISO reading. Blank text fails both and gives an invalid date.
QDate FechaDescuento(const QString& texto)
{
    const QString t = texto.trimmed();
    const QDate d = QDate::fromString(t, kFormatoFecha);
    return d.isValid() ? d : QDate::fromString(t, Qt::ISODate);
}

void LlenarCuotaDescuento(db::TableDataset& d, bool conPagare)
{
    // A row without a document number yet is left as it is instead of being refused.
    if (d.integer("cxc_codigo") <= 0) return;
    const auto k = BuscarCuotaDescuento(d.connection(), d.str("cia_codigo"), d.str("loc_codigo"),
                                        d.str("clt_codigo"), d.str("tdo_codigo"),
                                        d.integer("cxc_codigo"),
                                        conPagare ? d.str("pag_codigo") : QString());
    if (!k) throw db::Error(kFacturaSinBalance);
    d.setValue("cxc_fecha", k->vence);
    d.setValue("cxc_balance", k->balance);
}

void UsarDescuentosRecibo(db::Connection& c, const QString& cia, const QString& loc,
                          const QString& clt, const QString& tdo, qint64 cxc,
                          const QList<CuotaRecibo>& cuotas)
{
    // Must come before the claims: the receipt's own grants become free to be claimed again, and
    // those of instalments no longer in `cuotas` stay free.
    DevolverDescuentosRecibo(c, cia, loc, tdo, cxc);
    for (const CuotaRecibo& k : cuotas) {
        db::Query q(c);
        q.sql("select tcd_item from transacciones_cxc_descuento")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and clt_codigo = :clt")
            .sql("   and tdo_codigo = :tdo and cxc_codigo = :cxc")
            .sql("   and coalesce(tcd_estado, '') <> 'U'")
            .bind("cia", cia)
            .bind("loc", loc)
            .bind("clt", clt.trimmed())
            .bind("tdo", k.tdo.trimmed())
            .bind("cxc", k.cxc);
        if (!k.pag.trimmed().isEmpty())
            q.sql("   and pag_codigo = :pag").bind("pag", k.pag.trimmed());
        // The lock lasts until the surrounding transaction ends, so two receipts can't claim the
        // same grant. Only the lowest item is then marked; if an instalment appears twice in
        // `cuotas`, the second pass finds the next free grant.
        q.sql(" order by tcd_item").sql(c.dialect().forUpdate()).open();
        // An instalment without a free grant is skipped and doesn't stop the receipt.
        if (q.isEmpty()) continue;
        db::Query u(c);
        // The receipt's type and number are stored with the mark because DevolverDescuentosRecibo
        // finds the grants by them.
        u.sql("update transacciones_cxc_descuento set tcd_estado = 'U',")
            .sql("       tdo_codigo_recibo = :rtdo, cxc_codigo_recibo = :rcxc")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and clt_codigo = :clt")
            .sql("   and tcd_item = :item")
            .bind("rtdo", tdo.trimmed())
            .bind("rcxc", cxc)
            .bind("cia", cia)
            .bind("loc", loc)
            .bind("clt", clt.trimmed())
            .bind("item", q.integer("tcd_item"))
            .exec();
    }
}

// Needs no customer, since the receipt's type and number within company and location select the
// rows. A receipt that holds no grants matches nothing, which is the normal case on its first
// save.
void DevolverDescuentosRecibo(db::Connection& c, const QString& cia, const QString& loc,
                              const QString& tdo, qint64 cxc)
{
    db::Query u(c);
    u.sql("update transacciones_cxc_descuento set tcd_estado = null,")
        .sql("       tdo_codigo_recibo = null, cxc_codigo_recibo = null")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tcd_estado = 'U'")
        .sql("   and tdo_codigo_recibo = :tdo and cxc_codigo_recibo = :cxc")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", cxc)
        .exec();
}
