/*
 * Lays out an invoice as a stream of 40-column text lines and sends such a stream to a port.
 * Building and sending are separate: the first step only formats the values it is handed and
 * touches no device, while the second loads the port settings and turns device errors into a
 * refusal the user can read.
 */
#include "invoicing/recibotexto.h"

#include <QDir>
#include <QLocale>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/devices/port.h"

namespace {

// The English locale is fixed so that 1234.5 prints as 1,234.50 whatever the workstation's
// regional settings are.
QString monto(double v)
{
    return QLocale(QLocale::English).toString(v, 'f', 2);
}

// "###,##0.00" right-aligned in the width.
QString montoEn(double v, int ancho)
{
    return devices::padText(QLatin1Char(' '), monto(v), 1, ancho);
}

}  // namespace

devices::CommandStream ReciboTextoPlano(const FacturaImpresion& f, const QString& nombreCliente,
                                        bool locIndNcf, const QTime& hora, bool encabezadoLocalidad)
{
    QString nombre = nombreCliente;
    QString direccion = f.clt_direccion;
    QString telefono = f.clt_telefono;
    // The cedula wins over the RNC when both are filled.
    QString id = !f.clt_cedula.trimmed().isEmpty() ? f.clt_cedula : f.clt_rnc.trimmed();
    // The walk-in buyer's name, address and telephone replace the customer's even when blank, but
    // the cedula is taken only if the customer gave no identification.
    if (f.contado) {
        nombre = f.contado->clt_nombres;
        direccion = f.contado->clt_direccion;
        telefono = f.contado->clt_telefono;
        if (id.trimmed().isEmpty()) id = f.contado->clt_cedula;
    }
    // Both the document type and the location must work with fiscal numbers; otherwise the
    // company's RNC, the NCF and the buyer's identification are all left off.
    const bool ncf = f.tdo_ind_ncf.trimmed() == "S" && locIndNcf;

    devices::CommandStream s(40);
    if (f.tdo_ind_encabezados.trimmed() == "S")
        for (const QString& t : {encabezadoLocalidad ? f.loc_descripcion : f.cia_descripcion, f.cia_slogan,
                                 f.loc_direccion, f.loc_telefono})
            s.center(t);
    if (ncf) s.center("RNC:" + f.cia_rnc);
    s.line(" ");
    s.center(f.tdo_descripcion);
    s.line("Numero: " + QString::number(f.fac_codigo));
    s.line("Fecha.: " + f.fac_fecha.toString("dd/MM/yyyy") + "   " + hora.toString("hh:mm"));
    if (ncf) {
        s.line("NCF...: " + f.fac_ncf);
        s.line(f.ncf_descripcion.value_or(QString()));
        s.line(" ");
        s.line("Cliente: " + nombre);
        s.lineIf(!id.trimmed().isEmpty(), "RNC...: " + id);
    } else {
        s.line(" ");
        s.line("Cliente: " + nombre);
    }
    s.lineIf(!direccion.isEmpty(), direccion.left(40));
    s.lineIf(!telefono.isEmpty(), QString("Telefono: " + telefono).left(40));
    s.line("Vendedor: " + f.ven_nombre.value_or(QString()).left(40));
    const QString rayas(40, QLatin1Char('-'));
    s.line(rayas).line("  Cantidad UNIDAD     Precio     Importe").line(rayas);
    for (const LineaFacturaImpresion& l : f.lineas) {
        s.line(l.art_descripcion.left(40));
        const QString unidad = l.unm_codigo.trimmed().isEmpty() ? QStringLiteral(" ")
                                                                : l.unm_descripcion.value_or(QString());
        // Widths are 10 + 1 + 6 + 1 + 10 + 1 + 10 = 39 columns, so the row fits the 40 of the
        // paper while each value fits its own column. Widening one column means narrowing another.
        s.line(montoEn(l.dfa_cantidad, 10) + " " + devices::padText(QLatin1Char(' '), unidad, 2, 6) +
               " " + montoEn(l.dfa_precio, 10) + " " + montoEn(l.dfa_bruto, 10));
    }
    s.line(rayas);
    // A label of 28 characters and an amount of 12 fill the 40 columns exactly; the other totals
    // keep the same split.
    s.line("                 Sub Total: " + montoEn(f.fac_bruto, 12));
    s.line("                 Descuento: " + montoEn(f.fac_descuento, 12));
    s.line("                 Impuestos: " + montoEn(f.fac_impuesto, 12));
    s.line("                 Total....: " + montoEn(f.fac_neto, 12));
    s.line();
    s.line("              Valor Pagado: " + montoEn(f.fac_monto_recibido, 12));
    s.line("            Valor Devuelto: " + montoEn(f.fac_monto_devuelto, 12));
    s.line();
    // The footer message prints in three lines of 40; anything beyond 120 characters is cut.
    for (int i = 0; i < 3; ++i) s.line(f.tdo_msg_pie_pagina.mid(i * 40, 40));
    for (int i = 0; i < 4; ++i) s.line(" ");
    return s;
}

void EnviarReciboTextoPlano(const devices::CommandStream& recibo, const QString& puerto)
{
    // Loading the aliases sits inside the try as well, so a device error raised there reaches the
    // user in the same form as a failed write.
    try {
        // The workstation's port aliases and serial line settings, as the fiscal text receipt
        // reads them, so both receipts reach the same device set up the same way.
        devices::loadPortAliases(QDir(gs_ruta).filePath("files/puertos.ini"));
        recibo.send(puerto);
    } catch (const devices::Error& e) {
        throw Rechazo("No se pudo imprimir el recibo en " + puerto + ": " + e.text());
    }
}
