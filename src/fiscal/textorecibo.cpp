#include "fiscal/textorecibo.h"

#include "core/procesos.h"
#include "core/textos.h"
#include "fiscal/recibos_comun.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/devices/port.h"
#include "platform/office/ansi.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

namespace {

QString Monto(double v)
{
    return num::formatear(v, "###,##0.00");
}
QString R(int n, const QString& x)
{
    return RellenarTexto(' ', x, 1, n);
}

}  // namespace

std::optional<QByteArray> TextoReciboFactura(const FacturaImpresion& f, const VentanaFactura& v,
                                             const ContextoImpresion& ctx, const QTime& hora,
                                             bool interes, QString& error)
{
    const bool ncf = f.tdo_ind_ncf == "S" && ctx.loc_ind_ncf;
    if (ncf && !f.ncf_descripcion) {
        error = QStringLiteral("Comprobante Fiscal no encontrado.");
        return std::nullopt;
    }
    if (!f.cpa_descripcion) {
        error = QStringLiteral("Condición no encontrada.");
        return std::nullopt;
    }
    if (!f.ven_nombre) ui::informar("Vendedor no encontrado. Por favor verifique.");
    const ClienteRecibo cliente = ClienteDeRecibo(f, v, true, false, false);
    auto C40 = [](const QString& x) { return RellenarTexto(' ', x, 0, 40); };

    QStringList l;
    if (f.tdo_ind_encabezados == "S")
        l << C40(f.cia_descripcion) << C40(f.cia_slogan) << C40(f.loc_direccion)
          << C40(f.loc_telefono);
    if (ncf) l << C40("RNC:" + f.cia_rnc);
    l << " " << C40(f.tdo_descripcion) << "Numero: " + QString::number(f.fac_codigo)
      << "Fecha.: " + f.fac_fecha.toString("dd/MM/yyyy") + "   " + hora.toString("hh:mm");
    if (ncf) l << "NCF...: " + f.fac_ncf << *f.ncf_descripcion;
    l << " "
      << "Cliente: " + cliente.nombre;
    if (ncf && !cliente.id.trimmed().isEmpty()) l << "RNC...: " + cliente.id;
    if (!cliente.direccion.trimmed().isEmpty()) l << cliente.direccion.left(40);
    if (!cliente.telefono.trimmed().isEmpty())
        l << QString("Telefono: " + cliente.telefono).left(40);
    l << "Vendedor: " + f.ven_nombre.value_or(QString()).left(40);
    l << QString::fromUtf8("Condición: ") + *f.cpa_descripcion;
    const QString orden = v.orden.join(", ");
    if (!interes && !orden.trimmed().isEmpty()) l << "No. Orden: " + orden;
    const QString guiones(40, '-');
    l << guiones << "  Cantidad UNIDAD     Precio     Importe" << guiones;
    for (const LineaFacturaImpresion& x : f.lineas) {
        QString unidad;
        if (!x.unm_codigo.trimmed().isEmpty()) {
            if (x.unm_descripcion)
                unidad = *x.unm_descripcion;
            else
                ui::informar("Unidad de Medida no ncontrada. Por favor verifique.");
        }
        l << x.art_descripcion.left(40);
        l << R(10, Monto(x.dfa_cantidad)) + " " + RellenarTexto(' ', unidad, 2, 6) + " " +
                 R(10, Monto(interes ? x.dfa_precio : x.dfa_precio_itbis)) + " " +
                 R(10, Monto(interes ? x.dfa_bruto : x.dfa_neto));
    }
    l << guiones;
    l << "                 Sub Total: " + R(12, Monto(f.fac_bruto));
    l << "                 Descuento: " + R(12, Monto(f.fac_descuento));
    l << "                 Impuestos: " + R(12, Monto(f.fac_impuesto));
    l << "                 Total....: " + R(12, Monto(f.fac_neto)) << "";
    l << "              Valor Pagado: " + R(12, Monto(f.fac_monto_recibido));
    l << "            Valor Devuelto: " + R(12, Monto(f.fac_monto_devuelto)) << "";
    for (int i = 0; i < 3; ++i) l << f.tdo_msg_pie_pagina.mid(40 * i, 40);
    l << " ";
    QString anticipos;
    for (const AnticipoImpresion& a : v.anticipos)
        if (a.cxc_codigo > 0)
            anticipos +=
                a.loc_codigo + "-" + a.tdo_codigo + ": " + QString::number(a.cxc_codigo) + "  ";
    if (!anticipos.trimmed().isEmpty()) l << "Anticipo(s): " + anticipos.left(24);
    if (anticipos.size() > 24) l << anticipos.mid(24, 40);
    l << " "
      << " "
      << " ";

    QByteArray bytes;
    for (const QString& linea : std::as_const(l)) bytes += office::toWindows1252(linea) + "\r\n";
    bytes += QByteArray(
                 "\x1b"
                 "i\r\n") +
             QByteArray(
                 "\x1b"
                 "d\x00\r\n",
                 5);
    return bytes;
}

bool PuntoVenta(db::Connection& c, const QString& puerto_pvta, const FacturaImpresion& f,
                const VentanaFactura& v, const ContextoImpresion& ctx, bool interes,
                const QTime& hora)
{
    QString error;
    const std::optional<QByteArray> texto = TextoReciboFactura(f, v, ctx, hora, interes, error);
    if (!texto) {
        ui::mostrarError(error);
        return false;
    }
    try {
        devices::PortWriter puerto(puerto_pvta);
        puerto.writeRaw(*texto);
        puerto.close();
    } catch (const devices::Error& e) {
        ui::mostrarError("No se pudo imprimir el recibo en " + puerto_pvta + ": " + e.text());
        return false;
    }
    if (interes) return true;
    try {
        db::Transaction t(c);
        recibos::MarcarFacturaImpresa(c, f);
        RegistrarProcesoEjecutado(c, "impresion", f.tdo_codigo, QString::number(f.fac_codigo),
                                  QString(), false);
        t.commit();
        return true;
    } catch (const db::Error& e) {
        ui::mostrarError("Proceso cancelado debido al siguiente mensaje: " + e.text());
        return false;
    }
}
