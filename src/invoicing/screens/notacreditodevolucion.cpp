// The returns window's fiscal part: the credit note of a saved return on the workstation's
// fiscal printer. The printer is opened when the window is created and stays open until the
// window closes, so a second note from the same window finds its port open.
#include <QLineEdit>
#include <QPushButton>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "fiscal/impresorafiscal.h"
#include "fiscal/notacredito.h"
#include "invoicing/screens/uprodevoluciones.h"

namespace {

const char* const kNombre = "impresoraFiscalDevoluciones";

// Owned by the window as a child, so the printer closes with it.
class ImpresoraDeVentana : public QObject {
  public:
    explicit ImpresoraDeVentana(QObject* ventana)
        : QObject(ventana), impresora(FormaImpresion::Devoluciones)
    {
        setObjectName(kNombre);
    }
    ImpresoraFiscal impresora;
};

ImpresoraFiscal* impresoraDe(TFProDevoluciones& w)
{
    auto* h = static_cast<ImpresoraDeVentana*>(w.findChild<QObject*>(kNombre));
    return h ? &h->impresora : nullptr;
}

bool disponible(TFProDevoluciones& w)
{
    if (gs_loc_tipo_impresion.trimmed().toUpper() != "FISCAL") return false;
    delete w.findChild<QObject*>(kNombre);
    auto* h = new ImpresoraDeVentana(&w);
    return h->impresora.AbrirImpresoraFiscal(gs_loc_tipo_impresion);
}

void imprimir(TFProDevoluciones& w, const QList<db::Row>&)
{
    ImpresoraFiscal* imp = impresoraDe(w);
    if (!imp) return;
    db::Connection& c = fdatamodulo->principal();
    const QString tdo = w.editTdo_codigo->text().trimmed();
    const qint64 numero = w.editdev_codigo->text().trimmed().toLongLong();
    const std::optional<DevolucionImpresion> d =
        LeerDevolucionImpresion(c, gs_cia_codigo, gs_loc_codigo, tdo, numero);
    if (!d) throw Rechazo(kSinRegistros);
    VentanaDevolucion v = VentanaDeDevolucion(*d);
    v.cliente = w.editcliente->text();
    v.clt_codigo = w.editclt_codigo->text();
    v.rnc = w.editrnc->text();
    v.copias = w.editcopias->text();
    v.fac_ncf = w.editfac_ncf->text();
    v.ncf_codigo = w.editncf_codigo->text();
    v.caj_codigo = w.editcaj_codigo->text();
    v.vendedor = w.editvendedor->text();
    v.fac_fecha = w.editfac_fecha->text();
    v.tdo_codigo = w.editTdo_codigo->text();
    v.dev_codigo = w.editdev_codigo->text();
    v.tdo_codigo_referencia = w.edittdo_codigo_referencia->text();
    v.fac_codigo_referencia = w.editfac_codigo_referencia->text();
    // Off while the note is sent, enabled again however it ends, also on an exception.
    QPushButton* boton = w.btnImprimir;
    boton->setEnabled(false);
    struct Reactivar {
        QPushButton* b;
        ~Reactivar() { b->setEnabled(true); }
    } reactivar{boton};
    imp->ImprimirNotaCredito(c, *d, v, ContextoDeSesion());
    w.editcopias->setText(v.copias);
}

void cancelar(TFProDevoluciones& w)
{
    if (ImpresoraFiscal* imp = impresoraDe(w))
        imp->CancelarIF(fdatamodulo->principal(), w.editTdo_codigo->text().trimmed());
}

}  // namespace

TFProDevoluciones::NotaCreditoFiscal NotaCreditoFiscalImpresora()
{
    return {disponible, imprimir, cancelar};
}
