/*
 * Moves an instalment plan into a text grid, lets the user edit it there, and turns the rows back
 * into records. Cells hold only text, so amounts are formatted when written, then parsed and
 * rounded when read, and due dates travel as day/month/year. PrepararGridCuotasCxc installs the
 * row handler; after that the grid itself holds the plan, and the reading, summing and comparing
 * functions walk it row by row.
 */
#include "receivables/screens/gridcuotascxc.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/context/errores.h"
#include "core/documents/procesos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

void PrepararGridCuotasCxc(ui::StringGrid* g)
{
    for (int c : {int(kGcFactura), int(kGcNumero), int(kGcMonto)}) g->setRightAligned(c);
    g->setRightAligned(kGcFecha, false);
    g->setEnterColumns({kGcNumero, kGcVence, kGcMonto});
    g->reset(2);
    // Leaving row index 3 of a four-row grid sets five rows, so the copy below has a target. Only
    // a blank Factura cell is filled, so going back over an earlier row keeps what the next one
    // holds.
    g->onRowDone = [g](int r) {
        g->setCells(kGcMonto, r, num::formatear(num::leer(g->cells(kGcMonto, r)), "###,###,##0.00"));
        if (r + 1 >= g->rowCount()) g->setRowCount(r + 2);
        if (g->cells(kGcFactura, r + 1).trimmed().isEmpty()) {
            g->setCells(kGcFactura, r + 1, g->cells(kGcFactura, r));
            g->setCells(kGcFecha, r + 1, g->cells(kGcFecha, r));
        }
        return true;
    };
}

QString TextoVenceCxc(const QDate& d)
{
    if (!d.isValid()) return {};
    return QString("%1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year());
}

void MostrarCuotasCxc(ui::StringGrid* g, const QString& numero, const QString& fecha,
                      const QList<CuotaPlanCxc>& cuotas)
{
    g->reset(2);
    // Three instalments give four rows; the blank last one takes further entry, and
    // LeerGridCuotasCxc skips it for want of a label.
    g->setRowCount(static_cast<int>(cuotas.size()) + 1);
    for (int r = 0; r < cuotas.size(); ++r) {
        const CuotaPlanCxc& q = cuotas.at(r);
        g->setCells(kGcFactura, r, numero);
        g->setCells(kGcFecha, r, fecha);
        g->setCells(kGcNumero, r, q.numero);
        g->setCells(kGcVence, r, TextoVenceCxc(q.vence));
        g->setCells(kGcMonto, r, num::formatear(q.monto, "###,###,##0.00"));
    }
}

QList<CuotaFacturaCxc> LeerGridCuotasCxc(const ui::StringGrid* g)
{
    QList<CuotaFacturaCxc> out;
    for (int r = 0; r < g->rowCount(); ++r) {
        const QString numero = g->cells(kGcNumero, r).trimmed();
        const double monto = num::redondearMonto(num::leer(g->cells(kGcMonto, r)));
        if (numero.isEmpty() || !(monto > 0)) continue;
        CuotaFacturaCxc q;
        // Skipped rows still count: with the second row blank, the first and third get positions 1
        // and 3.
        q.posicion = r + 1;
        q.numero = numero;
        q.venceTexto = g->cells(kGcVence, r).trimmed();
        // Text that does not parse leaves vence invalid, while venceTexto keeps what was typed.
        q.vence = QDate::fromString(q.venceTexto, "d/M/yyyy");
        q.monto = monto;
        out << q;
    }
    return out;
}

double SumaGridCuotasCxc(const ui::StringGrid* g)
{
    double suma = 0;
    for (int r = 0; r < g->rowCount(); ++r) suma += num::redondearMonto(num::leer(g->cells(kGcMonto, r)));
    return suma;
}

void EnviarSolicitudFacturaCxc(const QString& tdo, const QString& numero, const QString& comentario)
{
    if (!ui::preguntar("Desea enviar una solicitud de actualización?")) return;
    try {
        RegistrarProcesoEjecutado("solicitudautorizacion", tdo, numero, comentario, true);
    } catch (const db::Error& e) {
        ui::mostrarError("Solicitud no enviada debido al siguiente mensaje: " + e.text());
        return;
    }
    ui::informar("Solicitud enviada correctamente.");
}

QString ContenidoFormaCxc(const QWidget* forma)
{
    QStringList partes;
    for (QLineEdit* e : forma->findChildren<QLineEdit*>())
        if (!ui::StringGrid::fromWidget(e)) partes << e->text();  // cell editors aside
    for (const QPlainTextEdit* e : forma->findChildren<QPlainTextEdit*>()) partes << e->toPlainText();
    for (const ui::StringGrid* g : forma->findChildren<ui::StringGrid*>())
        for (int r = 0; r < g->rowCount(); ++r)
            for (int c = 0; c < g->columnCount(); ++c) partes << g->cells(c, r);
    // The separator keeps field limits apart: "ab", "c" and "a", "bc" would otherwise join to the
    // same text.
    return partes.join(QChar(0x1f));
}
