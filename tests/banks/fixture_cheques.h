#pragma once

#include "fixture_bancos.h"

namespace prueba {

// The bank fixture with checks: account "100" numbering its checks, an NCF type of bank
// payments ("GM" class at company level, last number 7) issued by location "01".
class BaseCheques : public BaseBancos {
protected:
    static inline const QString kTipoNcfCheque = QStringLiteral("B0200000001");

    void SetUp() override
    {
        BaseBancos::SetUp();
        if (HasFatalFailure()) return;
        ejecutar("update bancos_cuentas set cta_chk_automaticos = 'S'");
        ejecutar("update localidades set loc_ind_ncf = 'S' where cia_codigo = '01'");
        insertarFila(c(), "comprobantes_fiscales",
                     {{"cia_codigo", "01"},
                      {"ncf_codigo", kTipoNcfCheque},
                      {"ncf_descripcion", "CONSUMO"},
                      {"ncf_ind_credito_fiscal", "N"},
                      {"ncf_estado", "A"}});
        insertarFila(c(), "clases_documentos",
                     {{"cia_codigo", "01"},
                      {"cld_codigo", "GM"},
                      {"cld_descripcion", "GASTOS MENORES"},
                      {"ncf_codigo", kTipoNcfCheque},
                      {"ncf_secuencia", "00000007"},
                      {"ncf_secuencia_final", 99999999},
                      {"cld_estado", "A"}});
    }

    // A new check paying CO 1 in full, with its balanced lines and the NCF type.
    TransaccionBanco cheque(double monto = 1000)
    {
        TransaccionBanco t = transferencia(monto);
        t.bat_tipo = "CHK";
        t.ncf_codigo = kTipoNcfCheque;
        return t;
    }
    static GrabadorTransaccionBanco grabador(const QString& automatica = "S")
    {
        GrabadorTransaccionBanco g;
        g.registroCheques = true;
        g.automatica = automatica;
        return g;
    }
    QString ncfGuardado(qint64 numero)
    {
        db::Query q(c());
        q.sql("select bat_ncf from bancos_transacciones where bat_tipo = 'CHK' and bat_numero = :n")
            .bind("n", numero)
            .open();
        return q.isEmpty() ? QStringLiteral("<ninguno>") : q.str("bat_ncf").trimmed();
    }
    QString secuenciaNcf()
    {
        db::Query q(c());
        q.sql("select ncf_secuencia from clases_documentos where cld_codigo = 'GM'").open();
        return q.str("ncf_secuencia").trimmed();
    }
};

}  // namespace prueba
