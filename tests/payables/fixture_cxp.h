#pragma once

#include "core/globals.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace prueba {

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
