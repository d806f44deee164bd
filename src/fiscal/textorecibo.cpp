/*
 * Turns an invoice into a forty-column receipt and sends it to the receipt port.
 * TextoReciboFactura only composes: it fills a command stream, or gives back nothing with the
 * reason in its error argument. PuntoVenta composes first, so a refused receipt never opens the
 * port, then prints, and touches the database only after the port has closed. A failure while
 * recording therefore returns false although the paper is already out.
 */
#include "fiscal/textorecibo.h"

#include <QDir>

#include "core/context/globals.h"
#include "core/documents/procesos.h"
#include "fiscal/recibos_comun.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/devices/commandstream.h"
#include "platform/devices/port.h"
#include "platform/office/ansi.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

std::optional<devices::CommandStream> TextoReciboFactura(const FacturaImpresion& f,
                                                         const VentanaFactura& v,
                                                         const ContextoImpresion& ctx,
                                                         const QTime& hora, bool interes,
                                                         QString& error)
{
    using devices::Align;
    // The fiscal parts need both the document type's flag and the location's. This one value
    // decides the company RNC, the NCF with its description, and the customer's RNC line.
    const bool ncf = f.tdo_ind_ncf == "S" && ctx.loc_ind_ncf;
    // Returning here is what makes the later dereference of ncf_descripcion valid, because that
    // line is printed under the same ncf condition. A receipt without ncf may lack the
    // description.
    if (ncf && !f.ncf_descripcion) {
        error = QStringLiteral("Comprobante Fiscal no encontrado.");
        return std::nullopt;
    }
    // Required for every receipt, fiscal or not: the condition line below dereferences this
    // optional without testing it again.
    if (!f.cpa_descripcion) {
        error = QStringLiteral("Condición no encontrada.");
        return std::nullopt;
    }
    // A missing seller only warns. Printing goes on, and the seller line comes out with an empty
    // name through value_or.
    if (!f.ven_nombre) ui::informar("Vendedor no encontrado. Por favor verifique.");
    const ClienteRecibo cliente = ClienteDeRecibo(f, v, true, false, false);

    devices::CommandStream s(40);
    if (f.tdo_ind_encabezados == "S")
        s.center(v.encabezadoLocalidad ? f.loc_descripcion : f.cia_descripcion)
            .center(f.cia_slogan)
            .center(f.loc_direccion)
            .center(f.loc_telefono);
    if (ncf) s.center("RNC:" + f.cia_rnc);
    s.line(" ").center(f.tdo_descripcion).line("Numero: " + QString::number(f.fac_codigo));
    s.line("Fecha.: " + f.fac_fecha.toString("dd/MM/yyyy") + "   " + hora.toString("hh:mm"));
    if (ncf) s.line("NCF...: " + f.fac_ncf).line(*f.ncf_descripcion);
    s.line(" ").line("Cliente: " + cliente.nombre);
    s.lineIf(ncf && !cliente.id.trimmed().isEmpty(), "RNC...: " + cliente.id);
    // Lines that may be empty are tested on their trimmed text, so a value of blanks leaves no gap
    // on the paper. The cut at 40 keeps a long address on one line; for the telephone the cut
    // includes its label.
    s.lineIf(!cliente.direccion.trimmed().isEmpty(), cliente.direccion.left(40));
    s.lineIf(!cliente.telefono.trimmed().isEmpty(),
             QString("Telefono: " + cliente.telefono).left(40));
    s.line("Vendedor: " + f.ven_nombre.value_or(QString()).left(40));
    s.line(QString::fromUtf8("Condición: ") + *f.cpa_descripcion);
    const QString orden = v.orden.join(", ");
    s.lineIf(!interes && !orden.trimmed().isEmpty(), "No. Orden: " + orden);
    if (!v.placa.trimmed().isEmpty()) s.line("PLACA: " + v.placa.trimmed()).line(v.medio);
    const QString guiones(40, '-');
    s.line(guiones).line("  Cantidad UNIDAD     Precio     Importe").line(guiones);
    for (const LineaFacturaImpresion& x : f.lineas) {
        QString unidad;
        // A line with no unit code prints a blank unit silently. A code without a description also
        // prints blank, but shows the message once for each such line.
        if (!x.unm_codigo.trimmed().isEmpty()) {
            if (x.unm_descripcion)
                unidad = *x.unm_descripcion;
            else
                ui::informar("Unidad de Medida no ncontrada. Por favor verifique.");
        }
        s.line(x.art_descripcion.left(40));
        // The widths add up to 10 + 1 + 6 + 1 + 10 + 1 + 10 = 39, within the 40 columns of the
        // stream. Widening a cell by more than one column means narrowing another.
        s.row({{num::formatearCantidad(x.dfa_cantidad), 10, Align::Right},
               {" ", 1},
               {unidad, 6},
               {" ", 1},
               {num::formatearMonto(interes ? x.dfa_precio : x.dfa_precio_itbis), 10, Align::Right},
               {" ", 1},
               {num::formatearMonto(interes ? x.dfa_bruto : x.dfa_neto), 10, Align::Right}});
        // A comment of blanks says nothing; a longer one is cut after its second line.
        if (v.comentarios && !x.dfa_comentario.trimmed().isEmpty()) {
            s.line(x.dfa_comentario.left(40));
            // A comment of 95 characters prints characters 0 to 39 and 40 to 79; the last 15 are
            // dropped.
            s.lineIf(x.dfa_comentario.size() > 40, x.dfa_comentario.mid(40, 40));
        }
    }
    s.line(guiones);
    // Labels right-aligned on 28 columns, amounts on the last 12.
    const auto total = [&s](const QString& etiqueta, double monto) {
        s.row({{etiqueta, 28, Align::Right}, {num::formatearMonto(monto), 12, Align::Right}});
    };
    total("Sub Total: ", f.fac_bruto);
    total("Descuento: ", f.fac_descuento);
    total("Impuestos: ", f.fac_impuesto);
    total("Total....: ", f.fac_neto);
    s.line();
    total("Valor Pagado: ", f.fac_monto_recibido);
    total("Valor Devuelto: ", f.fac_monto_devuelto);
    s.line();
    // The footer is cut by position, not by words, into pieces starting at 0, 40 and 80. A short
    // text gives empty pieces, so three lines are always added; anything after 120 characters is
    // lost.
    for (int i = 0; i < 3; ++i) s.line(f.tdo_msg_pie_pagina.mid(40 * i, 40));
    s.line(" ");
    QString anticipos;
    for (const AnticipoImpresion& a : v.anticipos)
        if (a.cxc_codigo > 0)
            anticipos +=
                a.loc_codigo + "-" + a.tdo_codigo + ": " + QString::number(a.cxc_codigo) + "  ";
    // The label takes 13 columns, so 24 characters of the list bring the line to 37. The next line
    // carries up to 40 more, starting at character 24, and a list longer than 64 characters is cut
    // there.
    s.lineIf(!anticipos.trimmed().isEmpty(), "Anticipo(s): " + anticipos.left(24));
    s.lineIf(anticipos.size() > 24, anticipos.mid(24, 40));
    s.line(" ").line(" ").line(" ");
    s.controlLine(devices::kReceiptCut).controlLine(devices::kReceiptFeed);
    return s;
}

bool PuntoVenta(db::Connection& c, const QString& puerto_pvta, const FacturaImpresion& f,
                const VentanaFactura& v, const ContextoImpresion& ctx, bool interes,
                const QTime& hora)
{
    QString error;
    const std::optional<devices::CommandStream> texto =
        TextoReciboFactura(f, v, ctx, hora, interes, error);
    if (!texto) {
        ui::mostrarError(error);
        return false;
    }
    try {
        // The workstation's port aliases and serial line settings (files/puertos.ini of the
        // base folder); a serial line is set up from them as it opens.
        devices::loadPortAliases(QDir(gs_ruta).filePath("files/puertos.ini"));
        devices::PortWriter puerto(puerto_pvta);
        texto->writeTo(puerto);
        // Closed inside the try, so that a devices::Error raised while closing also counts as a
        // failed print and the invoice is not marked.
        puerto.close();
    } catch (const devices::Error& e) {
        ui::mostrarError("No se pudo imprimir el recibo en " + puerto_pvta + ": " + e.text());
        return false;
    }
    if (interes) return true;
    try {
        // The printed mark and the log entry belong together: the commit is reached only when both
        // calls return without throwing.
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
