// The proposal of a bank transaction's accounting lines and the sums of the documents it pays:
// rules that read nothing of the database.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "banks/bancos_reglas.h"
#include "banks/transaccionbanco.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/ui/numeros.h"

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

    const QString catSuplidor = tra ? e.catSuplidor.trimmed() : QString();
    // What the documents settle at the rate, each part to the cent: the amount applied, which the
    // bank pays, and the discount, which has a line of its own (AgregarLineaDescuento at the same
    // rate). A discount is no exchange difference.
    const double factor = e.monedaExtranjera ? e.tasa : 1;
    const double aplicado = num::redondearMonto(e.aplicado * factor);
    const double descuento = num::redondearMonto(e.descuento * factor);
    const double s = num::redondearMonto(aplicado + descuento);

    QList<LineaContableBanco> r;
    auto linea = [&](const QString& cat, double debito, double credito) {
        LineaContableBanco l;
        l.loc_codigo = e.loc_codigo;
        l.cat_codigo = cat;
        l.debito = num::redondearMonto(debito);
        l.credito = num::redondearMonto(credito);
        r << l;
    };
    // The supplier's line is what the documents settle. A check of the register in pesos
    // debits it with what it pays and the discount taken (its amount alone before any document
    // is applied), so it balances with no exchange difference; one in another currency with
    // nothing applied yet, with its amount.
    // Documents in another currency are settled at what they were booked at, as a transfer's.
    const bool comoTransferencia = !e.registroCheque || e.monedaExtranjera || e.otraMoneda;
    double suplidor = s;
    if (!comoTransferencia)
        suplidor = num::redondearMonto(a + descuento);
    else if (e.registroCheque && num::esCero(s))
        suplidor = a;
    if (tra && !catSuplidor.isEmpty()) linea(catSuplidor, suplidor, 0);
    // The exchange difference: what the amount applied at the rate differs from the amount, on
    // the side that balances the supplier's line against the bank's. A check in pesos has none.
    if (tra && !e.catDiferencia.trimmed().isEmpty() && aplicado > 0 &&
        !num::montosIguales(a, aplicado) && comoTransferencia) {
        if (aplicado > a)
            linea(e.catDiferencia.trimmed(), 0, aplicado - a);
        else
            linea(e.catDiferencia.trimmed(), a - aplicado, 0);
    }
    p.propuesta = true;
    if (e.catBanco.trimmed().isEmpty()) {
        p.lineas = r;
        return p;
    }
    const bool efectoA = e.efectoDebito.trimmed() == "A";
    const bool bancoAlCredito = tra || (tipo == kBatDebito && !efectoA) ||
                                (tipo == kBatCredito && efectoA) || tipo == kBatCheque;
    const QString concepto = e.catConcepto.trimmed();
    if (bancoAlCredito) {
        linea(e.catBanco.trimmed(), 0, a);
        if (!concepto.isEmpty()) linea(concepto, a, 0);
    } else {
        linea(e.catBanco.trimmed(), a, 0);
        if (!concepto.isEmpty()) linea(concepto, 0, a);
    }
    if (tipo == kBatDeposito && !e.catEfectivo.trimmed().isEmpty())
        linea(e.catEfectivo.trimmed(), 0, a);
    if (tipo == kBatDeposito && e.monedaExtranjera) {
        // The premium pair only with both accounts: a line without one could not be saved, and
        // the pair balances on its own, so leaving it out keeps the proposal balanced.
        const double prima = num::redondearMonto(a * e.tasa - a);
        if (e.catPrimaCuenta.trimmed().isEmpty() || e.catDiferencia.trimmed().isEmpty()) {
            if (!num::esCero(prima)) p.aviso = kBcoPrimaSinCuenta;
        } else {
            linea(e.catPrimaCuenta.trimmed(), prima, 0);
            linea(e.catDiferencia.trimmed(), 0, prima);
        }
    }
    p.pendienteContable = a;
    p.lineas = r;
    return p;
}

void AgregarLineaDescuento(QList<LineaContableBanco>& lineas, const QString& catDescuento,
                           double descuento, const QString& loc_codigo, double tasa)
{
    descuento = num::redondearMonto(descuento * (tasa > 0 ? tasa : 1));
    if (!(descuento > 0)) return;
    const QString cat = catDescuento.trimmed();
    for (const LineaContableBanco& l : lineas)
        if (l.cat_codigo.trimmed() == cat) return;
    while (!lineas.isEmpty() && lineas.last().vacia()) lineas.removeLast();
    LineaContableBanco l;
    l.loc_codigo = loc_codigo.trimmed();
    l.cat_codigo = cat;
    l.credito = descuento;
    lineas << l;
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

double CambioDocumentoBanco::convertir(double monto) const
{
    if (misma) return monto;
    return num::redondearMonto(monto * tasaDocumento) / tasaTransaccion;
}

SumasDocumentosBanco SumarDocumentosBanco(const QList<DocumentoBanco>& documentos,
                                          const QString& mon_transaccion, double tasa)
{
    SumasDocumentosBanco s;
    for (const DocumentoBanco& d : documentos) {
        const CambioDocumentoBanco k = CambioDocumento(d, mon_transaccion, tasa);
        s.aplicado += k.convertir(d.aplicado);
        s.descuento += k.convertir(d.descuento);
        if (!k.misma) s.otraMoneda = true;
    }
    return s;
}

double SumaAplicada(const QList<DocumentoBanco>& documentos, const QString& mon_transaccion,
                    double tasa)
{
    return num::redondearMonto(SumarDocumentosBanco(documentos, mon_transaccion, tasa).aplicado);
}

void VerificarAplicacion(DocumentoBanco& d, bool cambioDescuento)
{
    const double balance = num::redondearMonto(d.pendiente - (d.aplicado + d.descuento));
    if (balance < 0 && !num::esCero(balance))
        throw Rechazo(cambioDescuento ? kBcoDescuentoNoValido : kBcoAplicadoMayor);
    d.balance = balance;
}

