#pragma once

#include "banks/solicitudcheques.h"
#include "fixture_bancos.h"

namespace prueba {

// BaseBancos with a second location "02", the ITBIS-retention account "2105" in the accounting
// parameters, the NCF type "B01" with its "GM" counter at 41, and helpers for check requests.
class BaseSolicitudes : public BaseBancos {
protected:
    void SetUp() override
    {
        BaseBancos::SetUp();
        if (HasFatalFailure()) return;
        // Its own fiscal receipt types and counters.
        prueba::sinComprobantesIniciales(c());
        siFalta(c(), "localidades", {{"cia_codigo", "01"}, {"loc_codigo", "02"}},
                {{"loc_descripcion", "SUCURSAL 02"}});
        // The location issues NCF, so a request's NCF type draws its "GM" number there.
        ejecutar("update localidades set loc_ind_ncf = 'S' where cia_codigo = '01'");
        cuentaContable(c(), "2105");
        ejecutar("update parametros_con set cat_itbis_retenido = '2105' where cia_codigo = '01'");
        insertarFila(c(), "comprobantes_fiscales",
                     {{"cia_codigo", "01"}, {"ncf_codigo", "B01"},
                      {"ncf_descripcion", "CREDITO FISCAL"}});
        insertarFila(c(), "clases_documentos",
                     {{"cia_codigo", "01"}, {"cld_codigo", "GM"}, {"ncf_codigo", "B01"},
                      {"ncf_secuencia", "00000041"}, {"ncf_secuencia_final", 999},
                      {"cld_estado", "A"}});
    }

    // A request paying CO 1 with 1,000.00, its two balanced lines.
    static SolicitudCheque solicitud(double monto = 1000)
    {
        SolicitudCheque s;
        s.ban_codigo = "B1";
        s.cta_numero = "100";
        s.fecha = QDate(2026, 4, 10);
        s.beneficiario_codigo = "S1";
        s.beneficiario = "SUPLIDOR S1";
        s.monto = monto;
        s.concepto = "PAGO FACTURA F-1";
        s.mon_codigo = "RD$";
        s.mon_tasa = 1;
        DocumentoBanco d;
        d.loc_codigo = "01";
        d.tdo_codigo = "CO";
        d.cxp_codigo = 1;
        d.referencia = "F-1";
        d.aplicado = monto;
        s.documentos << d;
        s.contables << linea("2101", monto, 0) << linea("1101", 0, monto);
        return s;
    }

    // Writes the request in a transaction of its own and returns its number.
    qint64 escribir(SolicitudCheque s, const QString& loc = "01")
    {
        db::Transaction t(c());
        const qint64 n = EscribirSolicitudCheque(c(), s, loc);
        t.commit();
        return n;
    }

    QString estadoSolicitud(qint64 numero)
    {
        db::Query q(c());
        q.sql("select bat_estado from solicitud_cheques where cia_codigo = '01'")
            .sql("   and bat_numero = :n")
            .bind("n", numero)
            .open();
        return q.isEmpty() ? QString() : q.str("bat_estado").trimmed();
    }

    qint64 secuencia(const QString& codigo = "SCK")
    {
        db::Query q(c());
        q.sql("select coalesce(sec_ultimo, -1) as n from secuencias")
            .sql(" where cia_codigo = '01' and sec_codigo = :s")
            .bind("s", codigo)
            .open();
        return q.isEmpty() ? -1 : q.integer("n");
    }

    QString secuenciaNcf()
    {
        db::Query q(c());
        q.sql("select ncf_secuencia from clases_documentos where cia_codigo = '01'")
            .sql("   and cld_codigo = 'GM' and ncf_codigo = 'B01'")
            .open();
        return q.str("ncf_secuencia").trimmed();
    }

    qint64 valor(const QString& sql)
    {
        db::Query q(c());
        q.sql(sql).open();
        return q.isEmpty() ? -1 : q.integer("n");
    }
};

}  // namespace prueba
