#pragma once

// Banks data the benchmarks share: bank B1 with its account 100 (form and check numbers from 0),
// the payment types of the bank parameters with a counter at location 01, and supplier S1's
// invoices that checks pay.

#include <QVariantList>

#include "comun.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace bench {

inline void bancoConFacturasCxp(db::Connection& c, int facturas, double balance)
{
    for (const char* sql :
         {"insert into bancos (cia_codigo, ban_codigo, ban_descripcion, ban_estado,"
          " ban_ind_secuencia_f, ban_numero_formulario) values ('01', 'B1', 'BANCO', 'A', 'C', 0)",
          "insert into bancos_cuentas (cia_codigo, ban_codigo, cta_numero, cta_descripcion,"
          " cat_codigo, mon_codigo, cta_chk_numero, cta_formulario_numero)"
          " values ('01', 'B1', '100', 'CUENTA', '1101', 'RD$', 0, 0)",
          "insert into parametros_bco (cia_codigo, tdo_pago_cheques, tdo_pago_debito)"
          " values ('01', 'PG', 'PD')",
          "insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo,"
          " tdo_secuencia) values ('01', '01', 'PG', 0)"}) {
        db::Query q(c, sql);
        q.exec();
    }
    llenar(c,
           "insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo,"
           " cxp_item, sup_codigo, cxp_monto_original, cxp_balance, cxp_estado)",
           facturas, 9, [balance](int i) {
               return QVariantList{"01", "01", "CO", i + 1, 1, "S1", balance, balance, "A"};
           });
}

}  // namespace bench
