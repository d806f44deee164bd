#pragma once

#include "banks/posteobancos.h"
#include "fixture_bancos.h"

namespace prueba {

// The banks' base plus what posting reads: payment types "PG" (checks and transfers), "PD"
// (deposits, debits, credits), "AV" (advances) and loan type "PR"; location "02" with a posted
// "CO" 7 of 200.00; payment sequences at 10 in "01" and 50 in "02".
class BasePosteoBancos : public BaseBancos {
protected:
    void SetUp() override
    {
        BaseBancos::SetUp();
        ejecutar("update parametros_bco set tdo_pago_cheques = 'PG', tdo_pago_debito = 'PD',"
                 " tdo_avance_suplidor = 'AV', ttr_codigo_prestamos = 'PR'");
        localidad(c(), "02");
        for (const QString& loc : {QString("01"), QString("02")})
            for (const QString& tdo : {QString("PG"), QString("PD"), QString("AV")})
                insertarFila(c(), "secuencia_documentos_loc",
                             {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", tdo},
                              {"tdo_secuencia", loc == "01" ? 10 : 50}});
        deudaCxp(c(), {.tdo = "CO", .cxp = 7, .monto = 200, .loc = "02"});
    }

    static ClaveTransaccionBanco clave(const QString& tipo, qint64 numero)
    {
        return {"B1", "100", tipo, numero};
    }
    // A transaction of S1 paying the documents given, at location "01", its lines carrying what
    // they settle: the supplier the amounts and discounts, the bank the amounts, the purchase
    // discounts the discounts.
    void pago(const QString& tipo, qint64 numero, const QList<DocumentoBancoPrueba>& docs,
              const QString& estado = "P")
    {
        double monto = 0, descuento = 0;
        for (const auto& d : docs) {
            monto += d.monto;
            descuento += d.descuento;
        }
        QList<LineaBancoPrueba> lineas{{"2101", monto + descuento, 0}, {"1101", 0, monto}};
        if (descuento > 0) lineas << LineaBancoPrueba{"4105", 0, descuento};
        transaccionBanco(c(), {.tipo = tipo, .numero = numero, .sup = "S1", .monto = monto,
                               .estado = estado, .documentos = docs, .lineas = lineas});
    }
    double balance(const QString& tdo, qint64 cxp, int item = 1, const QString& loc = "01")
    {
        db::Query q(c());
        q.sql("select cxp_balance from transacciones_cxp where cia_codigo = '01'")
            .sql(" and loc_codigo = :loc and tdo_codigo = :tdo and cxp_codigo = :cxp")
            .sql(" and cxp_item = :item")
            .bind("loc", loc)
            .bind("tdo", tdo)
            .bind("cxp", cxp)
            .bind("item", item)
            .open();
        return q.isEmpty() ? -9999 : q.dbl("cxp_balance");
    }
    QString estado(const QString& tipo, qint64 numero)
    {
        db::Query q(c());
        q.sql("select bat_estado from bancos_transacciones where bat_tipo = :t and bat_numero = :n")
            .bind("t", tipo)
            .bind("n", numero)
            .open();
        return q.isEmpty() ? QString() : q.str("bat_estado").trimmed();
    }
};

}  // namespace prueba
