/*
 * Adapts the pro-forma screen so that each line carries its own seller and can take the customer's
 * discount. Leaving the customer field loads that discount, and leaving an article cell applies it
 * to a line that ends up with none. The seller travels between cell and line in lineaDeFila and
 * escribirFila, and a row with an article cannot be finished without one. Everything else goes to
 * the base screen, whose results are adjusted before or after the call.
 */
#include "invoicing_variants/screens/uproprefacturas_mv.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

TfproPrefacturas_mv::TfproPrefacturas_mv(QWidget* parent)
    : TfproPrefacturas("fproprefacturas_mv", "Registro de Prefacturas.", parent)
{
    using C = ColumnaDocumento;
    // Starts from the columns the base class defined and changes some by index, so the positions
    // known to the base code stay valid.
    QList<ColumnaDocumento> cols = columnas();
    cols[cRetiro] = {QString(), C::Texto, -1, {}, true};
    cols[cVendedor] = {"Vendedor", C::Codigo, 60, {}, false, "ven_codigo"};
    // Reference and unit take typing here (the unit F5 still looks units up).
    cols[cReferencia].soloLectura = false;
    cols[cUnm].soloLectura = false;
    cols[cPDescuento].titulo = "%Des";
    cols[cImpuesto].titulo = "Itbis";
    definirColumnas(cols);
    // Shown after the reference, where the user reads it.
    QHeaderView* h = sgDetalle->horizontalHeader();
    // Only the visual position moves; cVendedor still addresses the same cells. It comes after
    // definirColumnas because the section has to exist first.
    h->moveSection(h->visualIndex(cVendedor), h->visualIndex(cUnm));
    sgDetalle->setEnterColumns({cArt, cVendedor, cCantidad, cPrecio, cPDescuento});
    connect(sgDetalle, &QTableWidget::cellClicked, this,
            [this](int row, int) { ui::guarded([this, row] { mostrarVendedorFila(row); }); });
    for (QWidget* w : std::initializer_list<QWidget*>{btndesglose, btnOrden, editVen_Codigo})
        w->hide();
}

// ---- Header ----

void TfproPrefacturas_mv::editClt_CodigoExit()
{
    // Cleared before anything else, so a blank or unknown customer does not inherit the previous
    // one's discount.
    ls_descuento_cliente.clear();
    TfproPrefacturas::editClt_CodigoExit();
    const QString clt = editClt_Codigo->text().trimmed();
    if (clt.isEmpty()) return;
    db::Query q(fdatamodulo->principal());
    q.sql("select clt_descuento from clientes where cia_codigo = :cia and clt_codigo = :clt")
        .bind("cia", gs_cia_codigo)
        .bind("clt", clt)
        .open();
    if (!q.isEmpty()) ls_descuento_cliente = num::formatear(q.dbl("clt_descuento"), "#,0.00");
}

// ---- Lines ----

prefactura::Linea TfproPrefacturas_mv::lineaDeFila(int row) const
{
    prefactura::Linea x = TfproPrefacturas::lineaDeFila(row);
    x.l.ven_codigo = sgDetalle->cells(cVendedor, row).trimmed();
    // The pickup mark is always "N" here, whatever the cell holds.
    x.l.art_despacho_conduce = "N";
    return x;
}

void TfproPrefacturas_mv::escribirFila(int row, const prefactura::Linea& l)
{
    TfproPrefacturas::escribirFila(row, l);
    sgDetalle->setCells(cVendedor, row, l.l.ven_codigo);
}

prefactura::Prefactura TfproPrefacturas_mv::prefacturaEnPantalla() const
{
    prefactura::Prefactura p = TfproPrefacturas::prefacturaEnPantalla();
    p.vendedorPorLinea = true;
    p.sinFinanciamiento = true;
    // The header seller is emptied because each line names its own.
    p.e.ven_codigo.clear();
    p.e.prf_delivery = "N";
    return p;
}

prefactura::ContextoPrefactura TfproPrefacturas_mv::contexto() const
{
    prefactura::ContextoPrefactura k = TfproPrefacturas::contexto();
    // These switches are set on top of the base context, so every check that takes its context
    // from here follows the same rules.
    k.reglasAnteriores = true;
    k.ofertasPorCantidad = false;
    k.conservarUnidad = true;
    return k;
}

bool TfproPrefacturas_mv::celdaExit(int col, int row)
{
    if (col == cVendedor) return vendedorExit(row);
    if (col != cArt || sgDetalle->cells(cArt, row).trimmed().isEmpty())
        return TfproPrefacturas::celdaExit(col, row);
    // A line keeps a discount of its own; one without takes the customer's, unless an offer
    // brings one.
    const QString antes = sgDetalle->cells(cPDescuento, row);
    // Read before the base exit, which refills the line and may overwrite the discount. With a
    // customer discount of 3, a line that had 5 and comes back with 0 gets 5 again, a line without
    // one gets 3, and an offer of 10 stays.
    const bool propio = num::leer(antes) > 0;
    if (!TfproPrefacturas::celdaExit(col, row)) return false;
    if (num::leer(sgDetalle->cells(cPDescuento, row)) > 0) return true;
    const QString descuento = propio ? antes : ls_descuento_cliente;
    if (num::leer(descuento) > 0) {
        sgDetalle->setCells(cPDescuento, row, descuento);
        recalcular(false);
    }
    return true;
}

// An unknown code is emptied rather than refused, so the cell can always be left; filaTerminada is
// what later insists on a seller.
bool TfproPrefacturas_mv::vendedorExit(int row)
{
    const QString ven = sgDetalle->cells(cVendedor, row).trimmed();
    if (ven.isEmpty()) {
        editVendedor->clear();
        return true;
    }
    const QString nombre = BuscarVendedor(ven);
    editVendedor->setText(nombre);
    if (nombre.isEmpty()) sgDetalle->setCells(cVendedor, row, QString());
    return true;
}

void TfproPrefacturas_mv::mostrarVendedorFila(int row)
{
    if (row < 0) return;
    const QString ven = sgDetalle->cells(cVendedor, row).trimmed();
    if (ven.isEmpty()) {
        editVendedor->clear();
        return;
    }
    // Reuses the exit check to show the name, so clicking a row whose seller is not found also
    // empties that cell.
    vendedorExit(row);
}

bool TfproPrefacturas_mv::filaTerminada(int row)
{
    // The seller is asked for before the base class checks the quantity. Rows without an article
    // skip this and go straight to the base checks.
    if (!sgDetalle->cells(cArt, row).trimmed().isEmpty() &&
        sgDetalle->cells(cVendedor, row).trimmed().isEmpty()) {
        sgDetalle->setCurrent(cVendedor, row);
        throw Rechazo(prefactura::kFaltaVendedorLinea);
    }
    return TfproPrefacturas::filaTerminada(row);
}
