/*
 * Hands the open pro-forma in hand to the invoice form. The base class supplies the criteria, the
 * search and the list; this screen adds a step before each search and the action on a row. Type
 * and number travel through two globals, written just before the invoice form is opened.
 */
#include "invoicing_variants/screens/uprogeneracionfacturas.h"

#include <QPushButton>

#include "core/screens/abrirformulario.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "core/menu/variantes.h"
#include "invoicing_variants/prefacturas_abiertas.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"

TFproGeneracionFacturas::TFproGeneracionFacturas(QWidget* parent)
    : TFproListaPrefacturas("FproGeneracionFacturas", "Generación de Facturas", "Generar Factura",
                            "btnGenerar", parent)
{
    btnGenerar = btnAccion;
    btnGenerar2 = btnAccion2;
    connect(sgTransacciones, &QTableWidget::cellDoubleClicked, this,
            [this] { ui::guarded([this] { btnGenerarClick(); }); });
}

QString TFproGeneracionFacturas::claseFactura() const
{
    return ElegirClaseFactura(fdatamodulo->principal());
}

void TFproGeneracionFacturas::antesDeBuscar(const QDate& desde, const QDate& hasta)
{
    // The base search calls this ahead of its query, so what is closed here no longer counts as
    // open when the list is read.
    prefacturasabiertas::CerrarFacturadas(fdatamodulo->principal(), desde, hasta);
}

void TFproGeneracionFacturas::btnGenerarClick()
{
    QString tdo;
    qint64 numero = 0;
    const QString clase = claseFactura();
    // Both conditions are tested before the globals and the list are touched: a refusal leaves the
    // row in its place.
    if (!filaActual(&tdo, &numero) || !FormularioDisponible(clase)) return;
    gs_tdo_codigo_referencia = tdo;
    gi_numero_referencia = numero;
    // Sent to the invoice, it leaves the list whether or not the invoice is saved; the next
    // search lists it again while it stays open.
    EliminarFilaGrid(sgTransacciones, sgTransacciones->row(), false);
    AbrirFormularioMDI(clase);
}
