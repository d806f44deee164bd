// The simulated printer's VMAX face.

#include "platform/devices/fiscal/simulada.h"

namespace devices::fiscal {

namespace {

// Quotes a text argument for the noted call, so an empty text shows as "" and a text of digits
// stays distinct from a number.
QString q(const QString& s)
{
    return '"' + s + '"';
}

}  // namespace

// Shared path of the calls, apart from AbrirPuerto. The first case that applies decides the
// answer: the configured failure for this method, then 2 for a closed port, then 3 when the
// operation returns false, else 0. The operation runs before this returns, which is why callers
// can capture their parameters by reference.
int VmaxSimulada::responder(const QString& metodo, const QString& argumentos, bool puertoRequerido,
                            const std::function<bool()>& operacion)
{
    int codigo = 0;
    // Tested first, so a configured failure answers even with the port closed. The operation is
    // then skipped and the document stays as it was, even if the configured code is 0.
    if (!imp_->fallas.vmaxMetodo.isEmpty() && imp_->fallas.vmaxMetodo == metodo)
        codigo = imp_->fallas.vmaxCodigo;
    else if (puertoRequerido && !abierto_)
        codigo = 2;
    else if (!operacion())
        codigo = 3;
    // Refused calls are noted too, with their code, for example CerrarPuerto() = 2 on a closed
    // port.
    imp_->anotar(QString("%1(%2) = %3").arg(metodo, argumentos).arg(codigo));
    return codigo;
}

// Keeps its own ladder instead of using responder because a port that won't open answers 1, not 3.
// A failure leaves abierto_ untouched, so a port that was already open stays open.
int VmaxSimulada::AbrirPuerto(qint16& numPuerto)
{
    int codigo = 0;
    if (!imp_->fallas.vmaxMetodo.isEmpty() && imp_->fallas.vmaxMetodo == "AbrirPuerto")
        codigo = imp_->fallas.vmaxCodigo;
    else if (imp_->fallas.puertoNoAbre)
        codigo = 1;
    else
        abierto_ = true;
    imp_->anotar(QString("AbrirPuerto(%1) = %2").arg(numPuerto).arg(codigo));
    return codigo;
}

// Needs an open port, so a second close in a row answers 2. A configured failure skips the lambda
// and leaves the port open.
int VmaxSimulada::CerrarPuerto()
{
    return responder("CerrarPuerto", {}, true, [this] {
        abierto_ = false;
        return true;
    });
}

// Only the type, the NCF, its reference, the name and the RNC reach the document; the other
// arguments are just noted.
int VmaxSimulada::AbrirCFC(qint16& Cantidad, qint16& iTipo, qint16& iLogo, QString& sSucursal,
                           const QString& sCaja, const QString& sNcf, const QString& sRazonSocial,
                           const QString& sRnc, const QString& sNcfRef)
{
    const QString args = QStringList{QString::number(Cantidad),
                                     QString::number(iTipo),
                                     QString::number(iLogo),
                                     q(sSucursal),
                                     q(sCaja),
                                     q(sNcf),
                                     q(sRazonSocial),
                                     q(sRnc),
                                     q(sNcfRef)}
                             .join(',');
    // Types 2 and 3 are credit notes; 1 and 2 are a taxpayer's documents.
    const int tipo = iTipo;
    return responder("AbrirCFC", args, true, [&] {
        // The type becomes two flags, credit note and taxpayer: 1 gives false/true, 2 true/true, 3
        // true/false, and other values false/false. A refusal returns before any client text is
        // added.
        if (!imp_->abrirFiscal(tipo == 2 || tipo == 3, sNcf, sNcfRef, tipo == 1 || tipo == 2))
            return false;
        imp_->textoFiscal("CLIENTE: " + sRazonSocial);
        // A blank RNC adds no line, while the client line above is added even for an empty name.
        if (!sRnc.trimmed().isEmpty()) imp_->textoFiscal("RNC/CED: " + sRnc);
        return true;
    });
}

int VmaxSimulada::ItemCF(qint16& iTipo, const QString& sDescripcion1, const QString& sDescripcion2,
                         const QString& sDescripcion3, const QString& sDescripcion4,
                         const QString& sDescripcion5, const QString& sDescripcion6,
                         const QString& sDescripcion7, const QString& sDescripcion8,
                         const QString& sDescripcion9, const QString& sDescripcion,
                         qint32& lCantidad, qint32& lPrecio, qint16& iTasa)
{
    // The numbered texts lead, the highest first; the last piece goes on the item's own line.
    const QStringList previas{sDescripcion9, sDescripcion8, sDescripcion7,
                              sDescripcion6, sDescripcion5, sDescripcion4,
                              sDescripcion3, sDescripcion2, sDescripcion1};
    QStringList args{QString::number(iTipo)};
    // previas is in printing order, 9 down to 1; walking it backwards notes the texts in the order
    // of the signature.
    for (auto it = previas.crbegin(); it != previas.crend(); ++it) args << q(*it);
    args << q(sDescripcion) << QString::number(lCantidad) << QString::number(lPrecio)
         << QString::number(iTasa);
    return responder("ItemCF", args.join(','), true, [&] {
        const auto d = imp_->documento();
        // Items need an open invoice or credit note; with any other document state the call
        // answers 3.
        if (d != ImpresoraSimulada::Documento::Fiscal &&
            d != ImpresoraSimulada::Documento::NotaCredito)
            return false;
        // Hundredths become thousandths: 150, meaning 1.50, is passed as 1500. Widening to 64 bits
        // before multiplying keeps large quantities from overflowing.
        return imp_->item(sDescripcion, qint64(lCantidad) * 10, lPrecio, iTasa, previas);
    });
}

int VmaxSimulada::SubtotalCF()
{
    return responder("SubtotalCF", {}, true, [this] { return imp_->subtotal(); });
}

// Touches no document; with the port open and no configured failure it answers 0.
int VmaxSimulada::InformacionPago()
{
    return responder("InformacionPago", {}, true, [] { return true; });
}

int VmaxSimulada::InformacionComprobanteFiscal()
{
    return responder("InformacionComprobanteFiscal", {}, true, [this] {
        // Set only when the operation runs. After a nonzero answer the field still holds its
        // earlier value, so check the code before reading it.
        infComprobante_nif = imp_->numeroEnCurso();
        return true;
    });
}

int VmaxSimulada::PagoCF(qint16& iTipo, qint16& iForma, qint32& lMonto, QString& sDescripcion1,
                         QString& sDescripcion2, QString& sDescripcion3)
{
    const QString args =
        QStringList{QString::number(iTipo), QString::number(iForma), QString::number(lMonto),
                    q(sDescripcion1),       q(sDescripcion2),        q(sDescripcion3)}
            .join(',');
    // The payment form travels as its decimal text, 1 as "1". The type and the three descriptions
    // are noted but not passed to the payment.
    const QString forma = QString::number(iForma);
    const qint64 monto = lMonto;
    return responder("PagoCF", args, true, [&] { return imp_->pago(forma, monto); });
}

int VmaxSimulada::LineaComentario(const QString& lineaComen)
{
    return responder("LineaComentario", q(lineaComen), true,
                     [&] { return imp_->textoFiscal(lineaComen); });
}

int VmaxSimulada::AbrirGaveta(qint16& Tipo)
{
    return responder("AbrirGaveta", QString::number(Tipo), true, [] { return true; });
}

int VmaxSimulada::CerrarCF()
{
    return responder("CerrarCF", {}, true, [this] { return imp_->cerrarFiscal(); });
}

int VmaxSimulada::CancelarCF()
{
    return responder("CancelarCF", {}, true, [this] { return imp_->cancelar(); });
}

int VmaxSimulada::AbrirDNF()
{
    return responder("AbrirDNF", {}, true, [this] { return imp_->abrirNoFiscal(); });
}

int VmaxSimulada::LineaDNF(const QString& sLinea)
{
    return responder("LineaDNF", q(sLinea), true, [&] { return imp_->lineaNoFiscal(sLinea); });
}

int VmaxSimulada::CerrarDNF()
{
    return responder("CerrarDNF", {}, true, [this] { return imp_->cerrarNoFiscal(); });
}

// Closes the document exactly as CerrarDNF does; the paper-cut value only appears in the noted
// call.
int VmaxSimulada::CerrarDNF_2(qint16 iCortarPapel)
{
    return responder("CerrarDNF_2", QString::number(iCortarPapel), true,
                     [this] { return imp_->cerrarNoFiscal(); });
}

int VmaxSimulada::ReporteZ(qint16& iTipo)
{
    return responder("ReporteZ", QString::number(iTipo), true, [this] { return imp_->reporteZ(); });
}

int VmaxSimulada::ReporteX()
{
    return responder("ReporteX", {}, true, [this] { return imp_->lectura("X"); });
}

int VmaxSimulada::InformacionJornadaFiscal(qint16 iTipo)
{
    return responder("InformacionJornadaFiscal", QString::number(iTipo), true, [] { return true; });
}

}  // namespace devices::fiscal
