#pragma once

#include "banks/transaccionbanco.h"
#include "core/context/globals.h"
#include "platform/db/query.h"
#include "support/bancos_prueba.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace prueba {

// Company and location "01"; bank "B1" with account "100" (ledger "1101", deposits counter 4,
// transfer counter null); bank and accounting parameters; supplier S1 whose type carries
// "2101", with a posted purchase "CO" 1 of 1,000.00 and "CO" 2 of 300.00 in two instalments.
class BaseBancos : public BaseDatos {
protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ADMIN";
        gs_mon_codigo = "RD$";
        banco(c(), {.dpt = 4});
        parametrosBanco(c(), {});
        tipoDocumento(c(), {.tdo = "CO", .tipo = "CO", .afectaExistencia = "N", .afectaCxp = "S",
                            .debitoCredito = "D"});
        suplidorConTipo(c(), "S1", "2101");
        deudaCxp(c(), {.tdo = "CO", .cxp = 1, .monto = 1000});
        deudaCxp(c(), {.tdo = "CO", .cxp = 2, .cuotas = 2, .monto = 150});
    }

    // A transfer paying CO 1 in full, with its balanced lines.
    TransaccionBanco transferencia(double monto = 1000)
    {
        TransaccionBanco t;
        t.ban_codigo = "B1";
        t.cta_numero = "100";
        t.bat_tipo = "TRA";
        t.fecha = QDate(2026, 3, 20);
        t.beneficiario_codigo = "S1";
        t.beneficiario = "SUPLIDOR S1";
        t.monto = monto;
        t.mon_codigo = "RD$";
        t.mon_tasa = 1;
        DocumentoBanco d;
        d.loc_codigo = "01";
        d.tdo_codigo = "CO";
        d.cxp_codigo = 1;
        d.referencia = "F-1";
        d.pendiente = 1000;
        d.aplicado = monto;
        d.balance = 1000 - monto;
        t.documentos << d;
        t.contables << linea("2101", monto, 0) << linea("1101", 0, monto);
        return t;
    }
public:
    static LineaContableBanco linea(const QString& cat, double debito, double credito)
    {
        LineaContableBanco l;
        l.loc_codigo = "01";
        l.cat_codigo = cat;
        l.debito = debito;
        l.credito = credito;
        return l;
    }
    // A row paying "CO" n at location "01", which owes `pendiente` in its currency and was
    // booked at `tasa`.
    static DocumentoBanco fila(double pendiente, double aplicado, double descuento = 0,
                               const QString& mon = "RD$", double tasa = 1, qint64 n = 1)
    {
        DocumentoBanco d;
        d.loc_codigo = "01";
        d.tdo_codigo = "CO";
        d.cxp_codigo = n;
        d.referencia = "F-" + QString::number(n);
        d.pendiente = pendiente;
        d.aplicado = aplicado;
        d.descuento = descuento;
        d.balance = pendiente - aplicado - descuento;
        d.mon_codigo = mon;
        d.mon_tasa = tasa;
        return d;
    }
protected:
    qint64 contador(const QString& col)
    {
        db::Query q(c());
        q.sql("select coalesce(" + col + ", -1) as n from bancos_cuentas")
            .sql(" where cia_codigo = '01' and ban_codigo = 'B1' and cta_numero = '100'")
            .open();
        return q.integer("n");
    }
};

}  // namespace prueba
