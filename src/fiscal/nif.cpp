/*
 * Tells a completed fiscal print from a failed one by comparing the printer's document number
 * before and after it. GetNIFAnterior supplies the earlier number from ultimo_nif, GetUltimoNIF
 * asks the device for the current one, and ConfirmarImpresionFiscal compares them and stores the
 * result through InsNIF, where FTNIF later finds it. GetNIFAnterior has to run first for a printer
 * id, because it creates the row that InsNIF only updates.
 */
#include "fiscal/nif.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/devices/fiscal/epson.h"
#include "platform/office/ansi.h"

bool FTNIF(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo,
           const QString& tdo_codigo, qint64 fac_codigo)
{
    db::Query q(c);
    q.sql("select 1 as hay from nif_factura")
        .sql(" where cia_codigo = :cia_codigo")
        .sql("   and loc_codigo = :loc_codigo")
        .sql("   and tdo_codigo = :tdo_codigo")
        .sql("   and fac_codigo = :fac_codigo")
        .bind("cia_codigo", cia_codigo)
        .bind("loc_codigo", loc_codigo)
        .bind("tdo_codigo", tdo_codigo)
        .bind("fac_codigo", fac_codigo)
        .open();
    // The row's existence is the whole test, so a print recorded with a blank number counts too.
    return !q.isEmpty();
}

QString GetNIFAnterior(db::Connection& c, const QString& id_impresora)
{
    db::Query q(c);
    q.sql("select nif from ultimo_nif where id_impresora = :id").bind("id", id_impresora).open();
    if (!q.isEmpty()) return q.str("nif").trimmed();
    // Two workstations sharing the id may both get here; the second insert does nothing.
    db::Query i(c);
    i.sql("insert into ultimo_nif (id_impresora, nif) values (:id, '')")
        .sql("on conflict (id_impresora) do nothing")
        .bind("id", id_impresora)
        .exec();
    return {};
}

std::optional<QString> GetUltimoNIF(devices::fiscal::EpsonHost& h, int timeoutMs)
{
    using namespace devices::fiscal;
    if (EsperarLista(h, timeoutMs) != Espera::Lista) return std::nullopt;
    h.AddDataField(campoBytes({0x0A, 0x30}));
    h.AddDataField(campoBytes({0x00, 0x00}));
    h.SendCommand();
    // The second wait lets the command finish before its answer is read; a timeout here also gives
    // nullopt, which differs from an empty answer.
    if (EsperarLista(h, timeoutMs) != Espera::Lista) return std::nullopt;
    return office::fromWindows1252(h.GetExtraField(1));
}

void InsNIF(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo,
            const QString& tdo_codigo, const QString& ncf, const QString& nif,
            const QString& id_impresora, qint64 fac_codigo)
{
    // With no ultimo_nif row for the id this changes nothing, yet the document's row is still
    // inserted.
    db::Query u(c);
    u.sql("update ultimo_nif set nif = :nif where id_impresora = :id")
        .bind("nif", nif)
        .bind("id", id_impresora)
        .exec();
    db::Query i(c);
    i.sql("insert into nif_factura")
        .sql("  (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, ncf, nif, id_impresora)")
        .sql("values (:cia_codigo, :loc_codigo, :tdo_codigo, :fac_codigo, :ncf, :nif, :id)")
        .bind("cia_codigo", cia_codigo)
        .bind("loc_codigo", loc_codigo)
        .bind("tdo_codigo", tdo_codigo)
        .bind("fac_codigo", fac_codigo)
        .bind("ncf", ncf)
        .bind("nif", nif)
        .bind("id", id_impresora)
        .exec();
}

bool ConfirmarImpresionFiscal(db::Connection& c, const DocumentoNIF& d, const QString& ncf,
                              const QString& nifAnterior, const QString& nifNuevo,
                              const QString& id_impresora)
{
    // Trimming keeps padding from passing as movement: "00000012 " against "00000012" returns
    // false and writes nothing. Two blanks are equal as well, while "00000012" followed by a blank
    // differs and is recorded.
    if (nifNuevo.trimmed() == nifAnterior.trimmed()) return false;
    InsNIF(c, d.cia_codigo, d.loc_codigo, d.tdo_codigo, ncf, nifNuevo, id_impresora, d.fac_codigo);
    return true;
}
