// The proposal of a bank transaction's accounting lines and the value of the documents it pays:
// rules that read nothing of the database.
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "banks/bancos_reglas.h"
#include "banks/transaccionbanco.h"
#include "core/cambio.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/ui/numeros.h"

// ---- Texts ----

QString TextoSinCuentaPrima(const QString& cuentaBanco)
{
    return "La cuenta de banco " + cuentaBanco.trimmed() +
           " no tiene cuenta de prima. Defínala en Definición de Bancos > Cuentas.";
}

QString TextoMonedaCuentaBanco(const QString& mon_transaccion, const QString& mon_cuenta)
{
    return "La moneda de la transacción (" + mon_transaccion.trimmed() +
           ") no es la de la cuenta de banco (" + mon_cuenta.trimmed() + ").";
}

QString TextoLineasDocumentosBanco(const QString& cat, double enLineas, double enDocumentos)
{
    return "El detalle contable no lleva lo que saldan los documentos: la cuenta " + cat.trimmed() +
           " tiene " + num::formatearMonto(enLineas) + " y los documentos " +
           num::formatearMonto(enDocumentos) + ".";
}

// ---- Proposed accounting lines ----

PropuestaContable ProponerLineasContables(const EntradaPropuesta& e,
                                          const QList<LineaContableBanco>& existentes)
{
    PropuestaContable p;
    const double a = num::redondearMonto(e.monto);
    const QString tipo = e.bat_tipo.trimmed().toUpper();
    const bool tra = tipo == kBatTransferencia || (e.registroCheque && tipo == kBatCheque);
    if (tra)
        p.pendienteAplicar = a;
    else
        p.aplicado = a;
    p.lineas = existentes;
    if (num::esCero(a) || !e.hayCuenta) return p;

    bool hayLineas = false;
    for (const LineaContableBanco& l : existentes)
        if (!l.vacia()) hayLineas = true;
    if (hayLineas) return p;  // lines typed or stored are never replaced

    const ValorDocumentosBanco v =
        tra ? ValorarDocumentosBanco(e.documentos, e.mon_transaccion, e.tasa)
            : ValorDocumentosBanco{};
    const bool efectoA = e.efectoDebito.trimmed() == "A";
    const bool bancoAlCredito = tra || (tipo == kBatDebito && !efectoA) ||
                                (tipo == kBatCredito && efectoA) || tipo == kBatCheque;
    // The money in the company's currency. A foreign account holds it at face value and its
    // premium account what it is worth above that: money that comes in at the transaction's rate,
    // money that goes out at the rate the account carries what it holds at.
    double tasaDinero = 1;
    if (e.monedaExtranjera)
        tasaDinero = bancoAlCredito && e.tasaLlevada > 0 ? e.tasaLlevada : e.tasa;
    const double dinero = cambio::Pesos(a, tasaDinero);
    const double prima = cambio::Diferencia(dinero, a);
    const bool conPrima = e.monedaExtranjera && !num::esCero(prima);
    if (conPrima && e.catPrimaCuenta.trimmed().isEmpty())
        throw Rechazo(TextoSinCuentaPrima(e.cuentaBanco));

    QList<LineaContableBanco> r;
    auto linea = [&](const QString& cat, double debito, double credito) {
        LineaContableBanco l;
        l.loc_codigo = e.loc_codigo;
        l.cat_codigo = cat.trimmed();
        l.debito = num::redondearMonto(debito);
        l.credito = num::redondearMonto(credito);
        r << l;
    };
    // An amount on the debit side when above 0, on the credit side when below.
    auto aSuLado = [&](const QString& cat, double monto) {
        if (monto >= 0)
            linea(cat, monto, 0);
        else
            linea(cat, 0, -monto);
    };

    if (tra) {
        // The supplier's line is what the rows settle was booked at; with nothing applied yet a
        // check's amount (so it balances), a transfer's 0.00.
        double suplidor = v.saldado;
        if (!v.hayFilas) suplidor = e.registroCheque ? dinero : 0;
        if (!e.catSuplidor.trimmed().isEmpty()) linea(e.catSuplidor, suplidor, 0);
        if (v.hayFilas) {
            // The money that pays what the rows apply: all of it (and what is withheld) when a
            // document is in another currency, as they are taken at the rates they were booked
            // at; otherwise what they apply, at the money's rate: an amount beyond it is no part
            // of theirs, and the save refuses it unless it is an advance.
            const double pagado = v.otraMoneda ? cambio::Pesos(a + e.retenido, tasaDinero)
                                               : cambio::Pesos(v.aplicado, tasaDinero);
            // What the part applied was booked at less what paid it: a debt settled for less
            // than its booking is a gain, on the credit side.
            const double diferencia =
                cambio::Diferencia(cambio::Diferencia(v.saldado, v.descuento), pagado);
            if (!num::esCero(diferencia)) {
                if (e.catDiferencia.trimmed().isEmpty())
                    throw Rechazo(cambio::kSinCuentaDiferencia);
                aSuLado(e.catDiferencia, -diferencia);
            }
        }
    }
    p.propuesta = true;
    if (e.catBanco.trimmed().isEmpty()) {
        p.lineas = r;
        return p;
    }
    const QString concepto = e.catConcepto.trimmed();
    if (bancoAlCredito) {
        linea(e.catBanco, 0, a);
        if (conPrima) aSuLado(e.catPrimaCuenta, -prima);
        if (!concepto.isEmpty()) linea(concepto, dinero, 0);
    } else {
        linea(e.catBanco, a, 0);
        if (conPrima) aSuLado(e.catPrimaCuenta, prima);
        if (!concepto.isEmpty()) linea(concepto, 0, dinero);
    }
    // A deposit brings in what its money is worth: no exchange difference where no rate changed.
    if (tipo == kBatDeposito && !e.catEfectivo.trimmed().isEmpty()) linea(e.catEfectivo, 0, dinero);
    if (tra && num::redondearMonto(v.descuento) > 0 && !e.catDescuento.trimmed().isEmpty())
        linea(e.catDescuento, 0, v.descuento);
    p.pendienteContable = a;
    p.lineas = r;
    return p;
}

bool LineasPropuestasSinCambio(const QList<LineaContableBanco>& enPantalla,
                               const QList<LineaContableBanco>& propuestas)
{
    QList<LineaContableBanco> a, b;
    for (const LineaContableBanco& l : enPantalla)
        if (!l.vacia()) a << l;
    for (const LineaContableBanco& l : propuestas)
        if (!l.vacia()) b << l;
    if (a.isEmpty() || a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].cat_codigo.trimmed() != b[i].cat_codigo.trimmed() ||
            a[i].loc_codigo.trimmed() != b[i].loc_codigo.trimmed() ||
            a[i].cco_codigo.trimmed() != b[i].cco_codigo.trimmed() ||
            a[i].mtr_codigo.trimmed() != b[i].mtr_codigo.trimmed() ||
            num::centavos(a[i].debito) != num::centavos(b[i].debito) ||
            num::centavos(a[i].credito) != num::centavos(b[i].credito))
            return false;
    return true;
}

double AplicadoAlElegir(double pendiente, double montoTecleado, double yaAplicado, double factor)
{
    const double p = num::redondearMonto(pendiente);
    if (!(num::redondearMonto(montoTecleado) > 0)) return p;
    const double f = factor > 0 ? factor : 1;
    const double resto = num::redondearMonto((montoTecleado - yaAplicado) / f);
    if (!(resto > 0)) return 0;
    return std::min(p, resto);
}

TotalesContables TotalizarLineas(const QList<LineaContableBanco>& lineas)
{
    TotalesContables t;
    for (const LineaContableBanco& l : lineas) {
        t.debito += num::centavos(l.debito);
        t.credito += num::centavos(l.credito);
    }
    return t;
}

MontoCuentaBanco MontoLineasCuentaBanco(const QList<LineaContableBanco>& lineas,
                                        const QString& catBanco)
{
    MontoCuentaBanco m;
    const QString cat = catBanco.trimmed();
    if (cat.isEmpty()) return m;
    qint64 debito = 0;
    qint64 credito = 0;
    for (const LineaContableBanco& l : lineas) {
        if (l.cat_codigo.trimmed() != cat) continue;
        debito += num::centavos(l.debito);
        credito += num::centavos(l.credito);
    }
    // Debit and credit of one account cancel out: a transfer between two bank accounts that
    // share it would read as no money moved, or as twice the money when added up.
    if (debito != 0 && credito != 0) {
        m.ambosLados = true;
        return m;
    }
    const qint64 neto = std::llabs(debito - credito);
    if (neto > 0) m.monto = neto / 100.0;
    return m;
}

QString VerificarLineasDocumentosBanco(const ValorDocumentosBanco& v,
                                       const QList<LineaContableBanco>& lineas,
                                       const QStringList& catSuplidor, const QString& catDescuento)
{
    if (!v.hayFilas || TotalizarLineas(lineas).debito == 0) return {};
    auto neto = [&](const QStringList& cuentas) {
        qint64 n = 0;
        for (const LineaContableBanco& l : lineas)
            if (cuentas.contains(l.cat_codigo.trimmed()))
                n += num::centavos(l.debito) - num::centavos(l.credito);
        return n;
    };
    if (!catSuplidor.isEmpty()) {
        const qint64 s = neto(catSuplidor);
        if (s != num::centavos(v.saldado))
            return TextoLineasDocumentosBanco(catSuplidor.first(), s / 100.0, v.saldado);
    }
    const QString descuento = catDescuento.trimmed();
    if (!descuento.isEmpty() && !catSuplidor.contains(descuento)) {
        const qint64 d = -neto({descuento});
        if (d != num::centavos(v.descuento))
            return TextoLineasDocumentosBanco(descuento, d / 100.0, v.descuento);
    }
    return {};
}

// ---- Documents applied ----

CambioDocumentoBanco CambioDocumento(const DocumentoBanco& d, const QString& mon_transaccion,
                                     double tasa)
{
    CambioDocumentoBanco k;
    const QString mon = d.mon_codigo.trimmed();
    const QString trx = mon_transaccion.trimmed();
    if (mon.isEmpty() || trx.isEmpty() || mon == trx) return k;
    // A document in the base currency was booked at 1, whatever its row holds.
    const double tasaDoc = mon == gs_mon_codigo.trimmed() ? 1.0 : d.mon_tasa;
    const double tasaTrx = trx == gs_mon_codigo.trimmed() ? 1.0 : tasa;
    if (!(tasaDoc > 0) || !(tasaTrx > 0)) throw Rechazo(kBcoFaltaTasa);
    k.misma = false;
    k.tasaDocumento = tasaDoc;
    k.tasaTransaccion = tasaTrx;
    return k;
}

namespace {

// The document a row is an instalment of.
QString documentoDeFila(const DocumentoBanco& d)
{
    return d.loc_codigo.trimmed() + "|" + d.tdo_codigo.trimmed() + "|" +
           QString::number(d.cxp_codigo);
}

}  // namespace

QString ClaveDocumentoBanco(const DocumentoBanco& d)
{
    return d.loc_codigo.trimmed() + "|" + d.tdo_codigo.trimmed() + "|" +
           QString::number(d.cxp_codigo) + "|" + d.pag_codigo.trimmed();
}

bool DocumentoConMonto(const DocumentoBanco& d)
{
    return num::redondearMonto(d.aplicado) > 0 || num::redondearMonto(d.descuento) > 0;
}

ValorDocumentosBanco ValorarDocumentosBanco(const QList<DocumentoBanco>& documentos,
                                            const QString& mon_transaccion, double tasa)
{
    ValorDocumentosBanco v;
    const QString base = gs_mon_codigo.trimmed();
    const QString trx = mon_transaccion.trimmed();
    // What each whole document owes before this payment: as read, or else its rows in the list
    // added up (each row once).
    QHash<QString, double> leidos, sumados;
    QSet<QString> filas;
    for (const DocumentoBanco& d : documentos) {
        const QString doc = documentoDeFila(d);
        if (d.pendienteDocumento >= 0 && !leidos.contains(doc))
            leidos.insert(doc, d.pendienteDocumento);
        if (!filas.contains(ClaveDocumentoBanco(d))) sumados[doc] += d.pendiente;
        filas.insert(ClaveDocumentoBanco(d));
    }
    cambio::SaldosDocumentos saldos;
    qint64 saldado = 0, descuento = 0;
    for (const DocumentoBanco& d : documentos) {
        if (!DocumentoConMonto(d)) {
            v.aplicadoFila << 0.0;
            continue;
        }
        v.hayFilas = true;
        const CambioDocumentoBanco k = CambioDocumento(d, trx, tasa);
        double registro = k.tasaDocumento;
        if (k.misma) {
            // A document of no currency is taken as the transaction's, at its rate.
            const QString mon = d.mon_codigo.trimmed().isEmpty() ? trx : d.mon_codigo.trimmed();
            if (mon.isEmpty() || mon == base)
                registro = 1;
            else if (d.mon_tasa > 0)
                registro = d.mon_tasa;
            else if (d.mon_codigo.trimmed().isEmpty() && tasa > 0)
                registro = tasa;
            else
                throw Rechazo(kBcoFaltaTasa);
        }
        const QString doc = documentoDeFila(d);
        const double salda = num::redondearMonto(d.aplicado) + num::redondearMonto(d.descuento);
        const double pesos = saldos.Liberar(
            doc, leidos.contains(doc) ? leidos.value(doc) : sumados.value(doc), salda, registro);
        const double pesosDescuento = cambio::Pesos(d.descuento, registro);
        saldado += num::centavos(pesos);
        descuento += num::centavos(pesosDescuento);
        double aplicado = num::redondearMonto(d.aplicado);
        if (!k.misma) {
            v.otraMoneda = true;
            aplicado = cambio::Diferencia(pesos, pesosDescuento) / k.tasaTransaccion;
        }
        v.aplicado += aplicado;
        v.aplicadoFila << aplicado;
    }
    v.saldado = saldado / 100.0;
    v.descuento = descuento / 100.0;
    return v;
}

double SumaAplicada(const QList<DocumentoBanco>& documentos, const QString& mon_transaccion,
                    double tasa)
{
    return num::redondearMonto(ValorarDocumentosBanco(documentos, mon_transaccion, tasa).aplicado);
}

void VerificarAplicacion(DocumentoBanco& d, bool cambioDescuento)
{
    const double balance = num::redondearMonto(d.pendiente - (d.aplicado + d.descuento));
    if (balance < 0 && !num::esCero(balance))
        throw Rechazo(cambioDescuento ? kBcoDescuentoNoValido : kBcoAplicadoMayor);
    d.balance = balance;
}
