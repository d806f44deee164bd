#include "fiscal/copiafactura.h"

#include "core/simbolomoneda.h"
#include "core/textos.h"
#include "fiscal/recibos.h"
#include "platform/devices/fiscal/epson.h"
#include "platform/devices/fiscal/vmax.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

using namespace devices::fiscal;

namespace {

QString C33(const QString& x)
{
    return RellenarTexto(' ', x, 0, 33);
}
QString R(int n, const QString& x)
{
    return RellenarTexto(' ', x, 1, n);
}
QString L(int n, const QString& x)
{
    return RellenarTexto(' ', x, 2, n);
}
QString Monto(double v)
{
    return num::formatear(v, "###,##0.00");
}

const QString kErrorCopia = QStringLiteral("Por favor, revise el siguiente mensaje: ");

}  // namespace

std::optional<QStringList> LineasCopiaFactura(const FacturaImpresion& f, const VentanaFactura& v,
                                              const ContextoImpresion& ctx, bool star,
                                              QString& error, const CopiaDevolucion* devolucion)
{
    const QString M = star ? QString() : QString(13, ' ');
    // A line of the margin alone, and the 14-blank separator, as each printer takes them.
    const QString vacia = M;
    const QString separador = star ? QStringLiteral(" ") : QString(14, ' ');
    const bool ncf = f.tdo_ind_ncf == "S" && ctx.loc_ind_ncf;
    const bool encabezados = f.tdo_ind_encabezados == "S";
    const QString guiones = M + QString(33, '-');

    if (ncf && !f.ncf_descripcion) {
        error = QStringLiteral("Comprobante Fiscal no encontrado.");
        return std::nullopt;
    }
    for (const PagoFacturaImpresion& p : f.pagos) {
        if (!p.existe) {
            error = QStringLiteral("Forma de Pago no encontrada. Por favor verifique.");
            return std::nullopt;
        }
    }
    if (!f.ven_nombre) ui::informar("Vendedor no encontrado. Por favor verifique.");
    const ClienteRecibo cliente = ClienteDeRecibo(f, v, true, false, false);

    QStringList l;
    if (encabezados) {
        l << M + C33(f.cia_descripcion) << M + C33(f.cia_slogan) << M + C33(f.loc_direccion);
        const int largo = static_cast<int>(f.loc_direccion.trimmed().size());
        if (largo > 33) l << M + C33(f.loc_direccion.mid(33, 33));
        if (largo > 66) l << M + C33(f.loc_direccion.mid(66, 33));
        l << M + C33(f.loc_telefono);
    }
    if (ncf) l << M + C33("RNC:" + f.cia_rnc);
    l << separador << M + C33(f.tdo_descripcion);
    l << M + "Numero: " + QString::number(f.fac_codigo);
    l << M + "Fecha.: " + f.fac_fecha.toString("dd/MM/yyyy");
    if (ncf && devolucion)
        l << M + *f.ncf_descripcion << M + "NCF...: " + f.fac_ncf
          << M + "NCF AFECTADO: " + devolucion->ncfAfectado << separador;
    else if (ncf)
        l << M + "NCF...: " + f.fac_ncf << M + *f.ncf_descripcion << separador;
    l << M + "Cliente: " + cliente.nombre;
    if (ncf && !cliente.id.trimmed().isEmpty()) l << M + "RNC...: " + cliente.id;
    if (!cliente.direccion.trimmed().isEmpty()) l << M + cliente.direccion.left(33);
    if (!cliente.telefono.trimmed().isEmpty())
        l << M + QString("Telefono: " + cliente.telefono).left(40);
    l << M + "Vendedor: " + f.ven_nombre.value_or(QString()).left(40);
    l << M + "Caja: " + v.caj_codigo;
    if (devolucion) l << M + "Factura devuelta: " + QString::number(devolucion->facturaDevuelta);
    l << guiones << M + "Cantidad       Precio     Importe" << guiones;
    for (const LineaFacturaImpresion& x : f.lineas) {
        const QString nota = num::compararMontos(x.dfa_impuesto, 0) > 0
                                 ? " (ITBIS=" + QString::number(x.dfa_impuesto) + ")"
                                 : QStringLiteral(" (ITBIS=Excento)");
        l << M + QString(x.art_descripcion + nota).left(33);
        l << M + R(5, num::formatear(x.dfa_cantidad, "#0.00")) + " " + R(12, Monto(x.dfa_precio)) +
                 " " + R(11, Monto(x.dfa_bruto));
        if (num::compararMontos(x.dfa_descuento, 0) > 0) {
            l << M + "Descuento " + R(11, Monto(-x.dfa_descuento / x.dfa_cantidad)) +
                     R(12, Monto(-x.dfa_descuento));
            l << vacia;
        }
    }
    l << guiones;
    l << M + "Articulo(s): ***" + QString::number(f.lineas.size()) + "***";
    l << vacia;
    const QString moneda = SimboloMoneda(f.mon_codigo);
    l << M + "      Sub Total: " + moneda + R(12, Monto(f.fac_bruto));
    l << M + "      Descuento: " + moneda + R(12, Monto(f.fac_descuento));
    l << M + "      Impuestos: " + moneda + R(12, Monto(f.fac_impuesto));
    l << M + "      Total....: " + moneda + R(12, Monto(f.fac_neto));
    l << vacia << M + "      Forma de Pago";
    for (const PagoFacturaImpresion& p : f.pagos)
        l << M + L(19, p.fpa_descripcion) + ": " + R(12, Monto(p.fpa_monto));
    l << vacia;
    if (devolucion) return l;
    // These two sit further left on the STAR printer than its margin alone explains.
    l << (star ? QString(2, ' ') : QString(20, ' ')) +
             "Valor Pagado: " + R(12, Monto(f.fac_monto_recibido));
    l << (star ? QString() : QString(18, ' ')) +
             "Valor Devuelto: " + R(12, Monto(f.fac_monto_devuelto));
    if (!f.tdo_msg_pie_pagina.trimmed().isEmpty()) {
        l << vacia;
        for (int i = 0; i < 3; ++i) l << M + f.tdo_msg_pie_pagina.mid(33 * i, 33);
    }
    l << vacia;
    return l;
}

void PuntoVentaDNV(db::Connection&, EpsonHost& h, int esperaMs, const FacturaImpresion& f,
                   const VentanaFactura& v, const ContextoImpresion& ctx)
{
    auto enviar = [&h, esperaMs](int orden, int extension, const QString* linea) {
        if (EsperarLista(h, esperaMs) != Espera::Lista) return false;
        h.AddDataField(campoBytes({0x0E, orden}));
        h.AddDataField(campoBytes({0x00, extension}));
        if (linea) h.AddDataField(campoTexto(*linea));
        h.SendCommand();
        return true;
    };
    if (!enviar(0x01, 0x00, nullptr)) {
        ui::mostrarError(recibos::kNoResponde);
        return;
    }
    QString error;
    const std::optional<QStringList> lineas = LineasCopiaFactura(f, v, ctx, false, error);
    bool responde = true;
    if (lineas)
        for (const QString& linea : *lineas)
            if (!(responde = enviar(0x02, 0x00, &linea))) break;
    // The document is closed whatever happened, so the printer never stays in it.
    const bool cerrado = enviar(0x06, 0x01, nullptr);
    if (!lineas)
        ui::mostrarError(kErrorCopia + error);
    else if (!responde || !cerrado)
        ui::mostrarError(recibos::kNoResponde);
}

void puntoventadnvStar(VmaxControl& vmax, const FacturaImpresion& f, const VentanaFactura& v,
                       const ContextoImpresion& ctx, const CopiaDevolucion* devolucion)
{
    qint16 puerto = 1;
    vmax.AbrirPuerto(puerto);
    vmax.AbrirDNF();
    QString error;
    const std::optional<QStringList> lineas =
        LineasCopiaFactura(f, v, ctx, true, error, devolucion);
    if (lineas)
        for (const QString& linea : *lineas) vmax.LineaDNF(linea);
    if (devolucion)
        vmax.CerrarDNF_2(0);
    else
        vmax.CerrarDNF();
    vmax.CerrarPuerto();
    if (!lineas) ui::mostrarError(kErrorCopia + error);
}
