#pragma once

#include "core/context/globals.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace prueba {

// A row of the closing snapshot of a date, as the payables closing stores it.
struct HistoricoCxp {
    QDate cierre;
    qint64 cxp = 1;
    int item = 1;
    QString pag;
    QDate vence;
    double balance = 100;
    QString tdo = "CO";
    QString sup = "S1";
    QString loc = "01";
};
inline void historicoCxp(db::Connection& c, const HistoricoCxp& h)
{
    insertarFila(c, "transacciones_cxp_historico",
                 {{"cia_codigo", "01"}, {"loc_codigo", h.loc}, {"fecha_cierre", h.cierre},
                  {"fecha_proceso", h.cierre}, {"hora_proceso", "10:00:00"},
                  {"hora_cierre", "10:00:00"}, {"usuario_cierre", "ADMIN"},
                  {"usr_codigo_cierre", "ADMIN"}, {"tdo_codigo", h.tdo}, {"cxp_codigo", h.cxp},
                  {"cxp_item", h.item}, {"pag_codigo", h.pag}, {"sup_codigo", h.sup},
                  {"cxp_referencia", QString("F-" + QString::number(h.cxp))},
                  {"cxp_fecha", h.cierre.addDays(-200)}, {"cxp_fecha_vence", h.vence},
                  {"cxp_monto_original", h.balance}, {"cxp_balance", h.balance},
                  {"cxp_estado", "A"}});
}

// Company and location "01", suppliers S1 and S2, and the payable types: "CO" purchase (debit,
// kind "CO"), "NC" credit note, "ND" debit note, "DC" purchase return, "PA" payment (credit)
// and "CG" charge (debit, kind "CO").
class BaseCxp : public BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ADMIN";
        for (const TipoDocumento& t :
             {TipoDocumento{.tdo = "CO", .tipo = "CO", .debitoCredito = "D"},
              TipoDocumento{.tdo = "NC", .tipo = "NC", .debitoCredito = "C"},
              TipoDocumento{.tdo = "ND", .tipo = "ND", .debitoCredito = "D"},
              TipoDocumento{.tdo = "DC", .tipo = "DC", .debitoCredito = "C"},
              TipoDocumento{.tdo = "PA", .tipo = "PA", .debitoCredito = "C"},
              TipoDocumento{.tdo = "CG", .tipo = "CO", .debitoCredito = "D"}}) {
            TipoDocumento k = t;
            k.afectaExistencia = "N";
            k.afectaCxp = "S";
            tipoDocumento(c(), k);
        }
        suplidor(c(), "S1");
        suplidor(c(), "S2", "OTRO SUPLIDOR");
    }
    // Balance of one row of a document.
    double balance(const QString& tdo, qint64 cxp, int item = 1)
    {
        db::Query q(c());
        q.sql("select cxp_balance from transacciones_cxp where cia_codigo = '01'")
            .sql("   and loc_codigo = '01' and tdo_codigo = :tdo and cxp_codigo = :cxp")
            .sql("   and cxp_item = :item")
            .bind("tdo", tdo)
            .bind("cxp", cxp)
            .bind("item", item)
            .open();
        return q.isEmpty() ? -99999 : q.dbl("cxp_balance");
    }
    // State of the document's rows and lines, as "rows/lines" ("A/A").
    QString estado(const QString& tdo, qint64 cxp)
    {
        auto estados = [&](const QString& tabla, const QString& col) {
            db::Query q(c());
            q.sql("select distinct " + col + " as e from " + tabla)
                .sql(" where tdo_codigo = :tdo and cxp_codigo = :cxp order by 1")
                .bind("tdo", tdo)
                .bind("cxp", cxp)
                .open();
            QStringList r;
            for (const db::Row& f : q.rows()) r << f.str("e").trimmed();
            return r.join(",");
        };
        return estados("transacciones_cxp", "cxp_estado") + "/" +
               estados("transacciones_cxp_detalle", "dcp_estado");
    }
};

}  // namespace prueba
