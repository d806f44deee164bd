// The books' month (ledger/cuadre_libros_mes.h): debit and credit notes typed in receivables on the
// month's sales still owing, in the sale's currency.
#include "ledger/cuadre_libros_mes.h"

#include <algorithm>

#include "core/context/globals.h"
#include "ledger/cuadre_invariantes.h"
#include "ledger/cuadre_ventas.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "receivables/notascxc.h"
#include "receivables/posteocxc.h"
#include "receivables/recibo_reglas.h"
#include "receivables/transaccionescxc.h"

namespace cuadre_libros_mes {

void CuadreLibrosMes::tiposNotasCxc()
{
    // Credit notes NX on the sales discounts' 4105, debit notes NY on other income 4104; each
    // carries its own accounting lines and posts when saved.
    if (prueba::MontoConsulta(c(), "select count(*) from tipos_documentos where tdo_codigo = 'NX'") > 0) return;
    prueba::tipoDocumento(c(), {.tdo = "NX", .tipo = "NC", .afectaExistencia = "N", .debitoCredito = "C"});
    prueba::tipoDocumento(c(), {.tdo = "NY", .tipo = "ND", .afectaExistencia = "N", .debitoCredito = "D"});
    ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S', tdo_afecta_cxp = 'N',"
             " tdo_ediario_banco = 'E', tdo_autorizar = 'N', cat_codigo = '4105'"
             " where tdo_codigo = 'NX'");
    ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S', tdo_afecta_cxp = 'N',"
             " tdo_ediario_banco = 'E', tdo_autorizar = 'N', cat_codigo = '4104'"
             " where tdo_codigo = 'NY'");
}

NotaCxcAGrabar CuadreLibrosMes::notaCxc(const QString& clt, bool credito, const FilaBalance& f, qint64 monto,
                                        const QString& mon, double tasa)
{
    tiposNotasCxc();
    NotaCxcAGrabar d;
    d.tipo = *LeerTipoDocumentoCxc(c(), "01", credito ? "NX" : "NY");
    d.fecha = d.vence = dia_.isValid() ? dia_ : hoy;
    d.clt = clt;
    d.cltNombre = "CLIENTE " + clt;
    d.cob = "CO";
    d.ven = "VE";
    d.concepto = "NOTA";
    d.mon = mon;
    d.tasa = tasa;
    d.neto = DeCentavos(monto);
    LineaNotaCxc l;
    l.tdo = f.tdo;
    l.cxc = f.cxc;
    l.pag = f.pag;
    l.vence = f.vence;
    l.pendiente = f.pendiente;
    l.aplicado = d.neto;
    l.balanceActual = BalanceActualNotaCxc(d.tipo, l);
    d.lineas << l;
    return d;
}

void CuadreLibrosMes::escribirNotaCxc()
{
    prueba::Sorteo& s = *s_;
    const Venta& v = ventas_.at(s.de(conDeuda_));
    const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    const QList<FilaBalance> filas =
        BalanceRecibo(c(), p, "01", "01", v.clt, dia_, false, {}, v.tdo, v.numero);
    ASSERT_FALSE(filas.isEmpty()) << v.tdo.toStdString() << "-" << v.numero;
    const FilaBalance& f = filas.at(s.entero(0, int(filas.size()) - 1));
    const qint64 debe = EnCentavos(f.pendiente);
    const bool credito = debe > 0 && s.una(2);
    // A credit note takes part or all of the instalment; a debit note adds to it.
    const qint64 monto = credito ? (s.una(3) ? debe : s.entero(1, int(std::min<qint64>(debe, 2000000000))))
                                 : s.entero(1, 5000000);
    // In the sale's currency (a dollar note at the sale's rate or another), or one time in five in
    // the other one: a peso note on a dollar sale, a dollar note on a peso sale. The line is typed
    // in the sale's currency either way.
    const bool otra = s.una(5);
    const bool dolar = (v.mon == "US") != otra;
    NotaCxcAGrabar d = notaCxc(v.clt, credito, f, monto, dolar ? QString("US") : gs_mon_codigo,
                               dolar ? s.otraTasa(v.mon == "US" ? v.tasa : 58.7325) : 1);
    if (otra) {
        // The note's net is what its line takes, in the note's currency at the sale's booked
        // rate; a line worth less than a cent of the note is refused as the window refuses it.
        d.neto = AplicadoNotaCxc(c(), d);
        if (const auto r = VerificarMontosNotaCxc(c(), d)) {
            EXPECT_EQ(r->mensaje, "Debe afectar por lo menos una factura.") << s.notas().toStdString();
            ++escritos_["nota cxc de menos de un centavo"];
            return;
        }
    }
    s.anotar(QString("%1 note of %2 %3 at %4 on %5-%6/%7 of %8 owing %9 (booked at %10), its line %11")
                 .arg(credito ? "credit" : "debit", d.mon)
                 .arg(d.neto, 0, 'f', 2)
                 .arg(d.tasa, 0, 'f', 4)
                 .arg(f.tdo).arg(f.cxc).arg(f.pag, v.clt)
                 .arg(DeCentavos(debe), 0, 'f', 2)
                 .arg(v.tasa, 0, 'f', 4)
                 .arg(DeCentavos(monto), 0, 'f', 2));
    ASSERT_TRUE(GrabarNotaCxc(c(), d, false)) << mensajesTexto().toStdString();
    if (!d.actualizado) {
        ASSERT_EQ(ActualizarTransaccionCxc(c(), d.tipo.tdo_codigo, d.numero), QString());
    }
    ++escritos_[QString("nota cxc %1%2%3")
                    .arg(credito ? "credito" : "debito", dolar ? " en dolares" : "",
                         otra ? " sobre otra moneda" : "")];
}

}  // namespace cuadre_libros_mes
