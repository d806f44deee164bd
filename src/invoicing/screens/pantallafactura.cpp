/*
 * Helpers that document screens call with their own widgets, so no state is kept here. A screen
 * passes its edits, grid or totals row, and the helper looks the value up, formats it and writes
 * it back. Where a lookup refuses, the focus returns to the field and the exception travels on to
 * the caller. The article search and the closing of a screen work through the core globals, which
 * must be set before the search and emptied afterwards.
 */
#include "invoicing/screens/pantallafactura.h"

#include <QLabel>
#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/screens/consultas.h"
#include "core/context/errores.h"
#include "core/screens/formadocumento.h"
#include "core/context/globals.h"
#include "invoicing/encabezado_reglas.h"
#include "platform/ui/campos.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

namespace pantallafactura {

QString texto(double v)
{
    return QString::number(v, 'g', 15);
}

// The cell is read again after the search rather than reusing codigo, because the search answers
// by writing its choice into that cell.
db::Row BuscarArticuloCelda(db::Connection& c, ui::StringGrid* grid, int col, int row, bool porSerie)
{
    const QString codigo = grid->cells(col, row).trimmed();
    db::Row art = BuscarArticuloFactura(c, codigo, porSerie);
    if (!art.isEmpty()) return art;
    // Found nowhere: the article search opens with what was typed.
    gs_texto_buscar = codigo;
    gs_campo_grid = "art_codigo";
    ConsultarControlActivo(grid);
    gs_texto_buscar.clear();
    return BuscarArticuloFactura(c, grid->cells(col, row), porSerie);
}

void EscribirTotales(TFormaDocumento& forma, const TotalesFactura& t)
{
    forma.fijarTotal(0, num::formatear(t.lineas, "###,###,##0"));
    forma.fijarTotal(1, num::formatear(t.bruto, kTotal));
    forma.fijarTotal(2, num::formatear(t.descuento, kTotal));
    forma.fijarTotal(3, num::formatear(t.subtotal, kTotal));
    forma.fijarTotal(4, num::formatear(t.impuesto, kTotal));
    forma.fijarTotal(5, num::formatear(t.neto, kTotal));
    // The cost skips the mask and keeps its decimals: 12.3456 stays 12.3456, where the two-decimal
    // mask would lose the rest.
    forma.fijarTotal(6, texto(t.costo));
}

bool PonerTasaMoneda(db::Connection& c, QLineEdit* moneda, QLineEdit* tasa, const QString& fecha)
{
    const QString mon = moneda->text().trimmed();
    if (mon.isEmpty()) return false;
    double valor = 0;
    try {
        valor = TasaMonedaDocumento(c, mon, fecha);
    } catch (const Rechazo&) {
        moneda->setFocus();
        throw;
    }
    tasa->setText(num::formatearTasa(valor));
    return true;
}

void MostrarConversion(QLabel* nota, QLineEdit* moneda, QLineEdit* tasa, double neto)
{
    const QString conversion =
        TextoConversion(moneda->text(), gs_mon_codigo, neto, num::leer(tasa->text()));
    nota->setText(conversion);
    nota->setVisible(!conversion.isEmpty());
}

void NombreVendedor(QLineEdit* codigo, QLineEdit* nombre)
{
    const QString ven = codigo->text().trimmed();
    // Emptied before the lookup, so that a failing lookup cannot leave the former name beside the
    // new code.
    nombre->clear();
    if (!ven.isEmpty()) nombre->setText(BuscarVendedor(ven));
}

void NombreAlmacen(QLineEdit* codigo, QLineEdit* nombre)
{
    const QString alm = codigo->text().trimmed();
    nombre->clear();
    if (alm.isEmpty()) return;
    nombre->setText(BuscarAlmacenEdit(alm, true, [codigo] { codigo->setFocus(); }));
}

void NombreCondicionPago(QLineEdit* codigo, QLineEdit* nombre)
{
    const QString cpa = codigo->text().trimmed();
    nombre->clear();
    if (cpa.isEmpty()) return;
    nombre->setText(BuscarCondicionPagoEdit(cpa, [codigo] { codigo->setFocus(); }));
}

void VerificarFecha(ui::DateEdit* fecha, const QString& mensaje)
{
    if (!fecha->isBlank() && !fecha->date().isValid()) {
        fecha->setFocus();
        throw Rechazo(mensaje);
    }
}

void SoltarEntrega(const QString& forma)
{
    // Another form may have become the active one since; its name is then left alone, while the
    // search text and document are dropped regardless.
    if (gs_forma_activa == forma) gs_forma_activa.clear();
    gs_texto_buscar.clear();
    gs_tdo_codigo_doc.clear();
    gi_numero_doc = 0;
}

QList<ColumnaDocumento> ConColumnasOcultas(QList<ColumnaDocumento> visibles, int total)
{
    while (visibles.size() < total)
        visibles.append({QString(), ColumnaDocumento::Texto, -1, {}, true});
    return visibles;
}

void RecalcularAlBorrar(TFormaDocumento& forma, std::function<void()> recalcular)
{
    forma.sgDetalle->onDeleteRow = [&forma, recalcular = std::move(recalcular)](int) {
        // Queued, so the work starts after this handler has returned true and the grid has
        // finished with the row. With forma as context, Qt drops the call if the form is destroyed
        // first.
        QMetaObject::invokeMethod(
            &forma, [recalcular] { ui::guarded(recalcular); }, Qt::QueuedConnection);
        return true;
    };
}

}  // namespace pantallafactura
