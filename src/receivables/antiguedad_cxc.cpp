#include "receivables/antiguedad_cxc.h"

#include <QHash>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "receivables/cargos_reglas.h"
#include "receivables/seguimiento_reglas.h"

QString TextoSinCierreCxc(const QDate& corte)
{
    return "No existe un cierre de cuentas por cobrar guardado para la fecha " +
           corte.toString("dd/MM/yyyy") + ".";
}

namespace {

// The columns the aging prints or reckons with, of both the live and the snapshot view: no more,
// so a view an installation keeps as its own needs only these, and the rows carry nothing the
// report passes over.
const QStringList kColumnasAntiguedadCxc = {
    "loc_codigo",   "tdo_codigo",      "cxc_codigo", "cxc_item",        "pag_codigo",
    "clt_codigo",   "cxc_fecha_vence", "cxc_balance", "clt_nombres",    "clt_apellidos",
    "clt_telefono", "pro_codigo",      "pro_descripcion", "sec_codigo", "sec_descripcion"};

bool haySnapshotCxc(db::Connection& c, const QDate& corte)
{
    db::Query q(c);
    q.sql("select count(*) as n from transacciones_cxc_historico")
        .sql(" where cia_codigo = :cia and fecha_cierre >= :corte and fecha_cierre < :sig")
        .bind("cia", gs_cia_codigo)
        .bind("corte", corte)
        .bind("sig", corte.addDays(1))
        .open();
    return q.integer("n") > 0;
}

}  // namespace

bool AntiguedadHistorica(const FiltroAntiguedadCxc& f)
{
    return f.hoy.isValid() && f.hoy > f.corte;
}

void LeerAntiguedadCxc(db::Connection& c, const FiltroAntiguedadCxc& f,
                       const std::function<void(const FilaAntiguedadCxc&)>& porFila)
{
    if (!f.corte.isValid()) throw Rechazo(kCxcAntiguedadFaltaCorte);
    const bool historico = AntiguedadHistorica(f);
    const bool conCargos = f.incluirCargos && f.detallado;

    db::Query q(c);
    // The columns the report and its filters use, named: the live view's other columns include a
    // sum over each document's receipt lines that the aging never shows.
    q.sql("select cxc." + kColumnasAntiguedadCxc.join(", cxc."));
    // Snapshot rows carry no recorded charge nor last payment.
    if (conCargos && !historico) q.sql("     , cxc.cxc_mora_pendiente, u.ult_pago_documento");
    q.sql(historico ? "  from vwtransacciones_cxc_historico cxc" : "  from vwtransacciones_cxc cxc");
    // The document's own last payment (over all its instalments, the paid ones too) read in one
    // grouped pass joined to the rows, instead of a lookup per row.
    if (conCargos && !historico) {
        q.sql("  left join (select p.cia_codigo, p.loc_codigo, p.tdo_codigo, p.cxc_codigo,")
            .sql("                    max(p.cxc_fecha_ultimo_pago) as ult_pago_documento")
            .sql("               from transacciones_cxc p")
            .sql("              where p.cia_codigo = :ciaPago")
            .bind("ciaPago", gs_cia_codigo);
        // Conditions on columns every instalment of a document shares narrow the pass.
        const auto tambien = [&q](const QString& columna, const QString& valor, const QString& p) {
            if (valor.trimmed().isEmpty()) return;
            q.sql("                and p." + columna + " = :" + p).bind(p, valor.trimmed());
        };
        tambien("loc_codigo", f.loc_codigo, "locPago");
        tambien("tdo_codigo", f.tdo_codigo, "tdoPago");
        tambien("clt_codigo", f.clt_codigo, "cltPago");
        q.sql("              group by p.cia_codigo, p.loc_codigo, p.tdo_codigo, p.cxc_codigo) u")
            .sql("    on u.cia_codigo = cxc.cia_codigo and u.loc_codigo = cxc.loc_codigo")
            .sql("   and u.tdo_codigo = cxc.tdo_codigo and u.cxc_codigo = cxc.cxc_codigo");
    }
    q.sql(" where cxc.cia_codigo = :cia")
        .sql("   and cxc.cxc_balance > 0.05 and cxc.cxc_estado <> 'R'")
        .sql("   and cxc.tdo_tipo = 'FT' and cxc.tdo_debito_credito = 'D'")
        .bind("cia", gs_cia_codigo);
    // Dates may carry a time of day: a whole day is everything before the next one.
    if (historico)
        q.sql("   and cxc.fecha_cierre >= :corte and cxc.fecha_cierre < :sig")
            .bind("corte", f.corte)
            .bind("sig", f.corte.addDays(1));
    const auto igual = [&q](const QString& columna, const QString& valor, const QString& p) {
        if (valor.trimmed().isEmpty()) return;
        q.sql("   and cxc." + columna + " = :" + p).bind(p, valor.trimmed());
    };
    igual("loc_codigo", f.loc_codigo, "loc");
    igual("clt_codigo", f.clt_codigo, "clt");
    igual("mon_codigo", f.mon_codigo, "mon");
    igual("cgr_codigo", f.cgr_codigo, "cgr");
    igual("tcl_codigo", f.tcl_codigo, "tcl");
    igual("cob_codigo", f.cob_codigo, "cob");
    igual("tdo_codigo", f.tdo_codigo, "tdo");
    // The customer's status and seller select the rows the header names.
    igual("stc_codigo", f.stc_codigo, "stc");
    igual("ven_codigo", f.ven_codigo, "ven");
    if (f.porSector)
        q.sql(" order by cxc.cia_codigo, cxc.pro_codigo, cxc.sec_codigo, cxc.clt_codigo,");
    else if (f.porNombre)
        q.sql(" order by cxc.cia_codigo, cxc.clt_nombres, cxc.clt_apellidos, cxc.clt_codigo,");
    else
        q.sql(" order by cxc.cia_codigo, cxc.clt_codigo,");
    q.sql("          cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item");

    QHash<QString, ParametrosCargo> parametros;  // per location: its division's rate and grace
    QString locAnterior;
    ParametrosCargo cargo;  // the last row's location's, kept while the next rows share it
    bool hayCargo = false;
    // Each column found by its name once, on the first row.
    int iVence = -1, iBalance = -1, iLoc = -1, iMora = -1, iUltPago = -1;
    qsizetype entregadas = 0;
    const qsizetype leidas = q.forEach([&](const db::Cursor& fila) {
        if (iVence < 0) {
            iVence = fila.indexOf("cxc_fecha_vence");
            iBalance = fila.indexOf("cxc_balance");
            iLoc = fila.indexOf("loc_codigo");
            if (conCargos && !historico) {
                iMora = fila.indexOf("cxc_mora_pendiente");
                iUltPago = fila.indexOf("ult_pago_documento");
            }
        }
        const QDate vence = fila.date(iVence);
        FilaAntiguedadCxc a{fila};
        a.columna = TramoAntiguedad(vence.isValid() ? vence.daysTo(f.corte) : 0,
                                    kLimitesAntiguedadCxc);
        if (!f.incluirNoVencido && a.columna == 0) return;
        a.balance = fila.dbl(iBalance);
        if (conCargos) {
            const QString loc = fila.str(iLoc).trimmed();
            if (!hayCargo || loc != locAnterior) {
                auto it = parametros.find(loc);
                if (it == parametros.end())
                    it = parametros.insert(
                        loc, LeerParametrosCargo(c, gs_cia_codigo, loc, reglas_cargo::kAntiguedad));
                cargo = *it;
                hayCargo = true;
                locAnterior = loc;
            }
            LineaCargo l;
            l.fechaVence = vence;
            l.balance = a.balance;
            if (!historico) {
                l.moraPendiente = fila.dbl(iMora);
                l.ultimoPagoDocumento = fila.date(iUltPago);
            }
            a.mora = CargoMoraLinea(cargo, l, f.corte);
        }
        ++entregadas;
        porFila(a);
    });

    if (leidas == 0 && historico && !haySnapshotCxc(c, f.corte))
        throw Rechazo(TextoSinCierreCxc(f.corte));
    if (entregadas == 0) throw Rechazo(kCxcAntiguedadSinRegistros);
}
