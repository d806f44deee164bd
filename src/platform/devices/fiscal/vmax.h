#pragma once

// The VMAX control of the STAR family as the forms call it: every method answers an integer,
// 0 meaning success; by-reference parameters are the control's "var" ones; amounts and
// quantities are integers in hundredths, tax rates 16-bit integers in hundredths of a percent.

#include <QString>
#include <QtGlobal>

namespace devices::fiscal {

class VmaxControl {
  public:
    virtual ~VmaxControl() = default;

    virtual int AbrirPuerto(qint16& numPuerto) = 0;
    virtual int CerrarPuerto() = 0;
    virtual int AbrirCFC(qint16& Cantidad, qint16& iTipo, qint16& iLogo, QString& sSucursal,
                         const QString& sCaja, const QString& sNcf, const QString& sRazonSocial,
                         const QString& sRnc, const QString& sNcfRef) = 0;
    virtual int ItemCF(qint16& iTipo, const QString& sDescripcion1, const QString& sDescripcion2,
                       const QString& sDescripcion3, const QString& sDescripcion4,
                       const QString& sDescripcion5, const QString& sDescripcion6,
                       const QString& sDescripcion7, const QString& sDescripcion8,
                       const QString& sDescripcion9, const QString& sDescripcion, qint32& lCantidad,
                       qint32& lPrecio, qint16& iTasa) = 0;
    virtual int SubtotalCF() = 0;
    virtual int InformacionPago() = 0;
    virtual int InformacionComprobanteFiscal() = 0;
    virtual int PagoCF(qint16& iTipo, qint16& iForma, qint32& lMonto, QString& sDescripcion1,
                       QString& sDescripcion2, QString& sDescripcion3) = 0;
    virtual int LineaComentario(const QString& lineaComen) = 0;
    virtual int AbrirGaveta(qint16& Tipo) = 0;
    virtual int CerrarCF() = 0;
    virtual int CancelarCF() = 0;
    virtual int AbrirDNF() = 0;
    virtual int LineaDNF(const QString& sLinea) = 0;
    virtual int CerrarDNF() = 0;
    virtual int CerrarDNF_2(qint16 iCortarPapel) = 0;
    virtual int ReporteZ(qint16& iTipo) = 0;
    virtual int ReporteX() = 0;
    virtual int InformacionJornadaFiscal(qint16 iTipo) = 0;

    // The printer's number of the document in hand, after InformacionComprobanteFiscal; empty
    // when none.
    QString infComprobante_nif;
};

}  // namespace devices::fiscal
