/*
 * Collects search criteria for pending inventory documents and hands the base screen what it needs
 * to list, post or reject them. leerPendientes turns the fields into a CriterioMovimientos, the
 * two celdas methods turn the rows found into grid text, and actualizarDocumento and
 * rechazarDocumentos pass the chosen documents to the posting functions. The flag costos_ is fixed
 * at construction and switches both the search and the posting to cost updates, so the derived
 * cost screen only has to adjust the layout.
 */
#include "inventory/screens/uproactualizacionmovimientos.h"

#include <QGridLayout>
#include <QLineEdit>

#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/textos.h"
#include "inventory/posteoinventario.h"
#include "platform/db/error.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

namespace {

// Gives a null QDate for a blank field, which is how leerPendientes passes on a date limit left
// empty; other text is parsed after trimming.
QDate fechaCampo(const ui::DateEdit* e)
{
    return e->text().trimmed().isEmpty() ? QDate() : FechaDeTexto(e->text().trimmed());
}

}  // namespace

TFproActualizacionMovimientos::TFproActualizacionMovimientos(QWidget* parent)
    : TFproActualizacionMovimientos("FproActualizacionMovimientos", "Actualización de Movimientos",
                                    false, parent)
{
}

// Both screens are built here. The base always receives the general screen's name as its third
// argument, whatever nombreForma says, and that shared name is what ties the two together.
TFproActualizacionMovimientos::TFproActualizacionMovimientos(const QString& nombreForma,
                                                             const QString& titulo, bool costos,
                                                             QWidget* parent)
    : TFproActualizacionBase(nombreForma, titulo, "FproActualizacionMovimientos", parent),
      costos_(costos)
{
    ui::Fields& f = criterio();
    edittdo_codigo = f.edit("Tipo Documento", "edittdo_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    edittdo_descripcion = f.beside("edittdo_descripcion", {.readOnly = true, .width = 250});
    edittri_codigod = f.edit("Desde Número", "edittri_codigod", {.width = 100});
    edittri_codigoh = f.edit("Hasta Número", "edittri_codigoh", {.width = 100});
    edittri_Fechad = f.date("Desde Fecha", "edittri_Fechad", {.width = 100});
    edittri_fechah = f.date("Hasta Fecha", "edittri_fechah", {.width = 100});
    editalm_codigo = f.edit("Almacén", "editalm_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editalm_descripcion = f.beside("editalm_descripcion", {.readOnly = true, .width = 250});
    editsup_codigo = f.edit("Suplidor", "editsup_codigo",
                            {.lookup = true, .upper = true, .width = 100, .maxLength = 10});
    editsup_nombre = f.beside("editsup_nombre", {.readOnly = true, .width = 250});
    // The headings must keep the order and number of the cells built by celdasDocumento (six) and
    // celdasDetalle (seven), because nothing but position links a value to its title.
    terminarDiseno({"Tipo", "Número", "Fecha Docmto", "Concepto", "Alm Origen", "Alm Destino"},
                   {"Tipo Doc", "Número", "Artículo", "Descripción del Artículo", "Cantidad",
                    "Costo U", "Importe"});
    ui::onExit(edittdo_codigo, [this] { edittdo_codigoExit(); });
    ui::onExit(editalm_codigo, [this] { editalm_codigoExit(); });
    ui::onExit(editsup_codigo, [this] { editsup_codigoExit(); });
}

void TFproActualizacionMovimientos::edittdo_codigoExit()
{
    // Cleared first, so a blank code does not keep the description of the previous one.
    edittdo_descripcion->clear();
    if (edittdo_codigo->text().trimmed().isEmpty()) return;
    // Receives the row behind the description, so the class of the type can be tested below
    // without a second read.
    db::Row tipo;
    edittdo_descripcion->setText(BuscarTipoDocumentoEdit(edittdo_codigo, &tipo));
    // Purchases have a posting of their own.
    if (!tipo.isEmpty() && tipo.str("tdo_tipo").trimmed().toUpper() == "CO") {
        ui::informar("Tipo de documento no valido para esta opcion.");
        edittdo_codigo->setFocus();
    }
}

void TFproActualizacionMovimientos::editalm_codigoExit()
{
    // The old description goes before the blank test, so emptying the code also empties the name
    // beside it.
    editalm_descripcion->clear();
    if (editalm_codigo->text().trimmed().isEmpty()) return;
    editalm_descripcion->setText(BuscarAlmacenEdit(editalm_codigo, true));
}

void TFproActualizacionMovimientos::editsup_codigoExit()
{
    editsup_nombre->clear();
    if (editsup_codigo->text().trimmed().isEmpty()) return;
    editsup_nombre->setText(BuscarSuplidorEdit(editsup_codigo));
}

QList<db::Row> TFproActualizacionMovimientos::leerPendientes()
{
    // Numbers and codes travel as the text typed; only the dates are converted here. costos_
    // decides which kind of pending document is searched.
    CriterioMovimientos k;
    k.tdo = edittdo_codigo->text();
    k.desdeNumero = edittri_codigod->text();
    k.hastaNumero = edittri_codigoh->text();
    k.desdeFecha = fechaCampo(edittri_Fechad);
    k.hastaFecha = fechaCampo(edittri_fechah);
    k.alm = editalm_codigo->text();
    k.sup = editsup_codigo->text();
    k.costos = costos_;
    return BuscarMovimientosPendientes(Conexion(), k);
}

QStringList TFproActualizacionMovimientos::celdasDocumento(const db::Row& r)
{
    return {r.str("tdo_codigo"),
            QString::number(r.integer("tri_codigo")),
            r.date("tri_fecha").toString("dd/MM/yyyy"),
            r.str("tri_concepto"),
            r.str("alm_codigo"),
            r.str("alm_destino")};
}

// Type and number are repeated in each detail line, so a line can be matched to its document in
// the other grid.
QStringList TFproActualizacionMovimientos::celdasDetalle(const db::Row& r)
{
    return {r.str("tdo_codigo"),
            QString::number(r.integer("tri_codigo")),
            r.str("art_codigo"),
            r.str("art_descripcion"),
            num::formatearCantidad(r.dbl("dti_cantidad")),
            FormatearNumero(r.dbl("dti_costo_unitario"), "#,0.00"),
            FormatearNumero(r.dbl("dti_costo_neto"), "#,0.00")};
}

// Posts a single document. Only Posteo::Actualizado counts as success, and any other outcome
// returns false; articulo is handed through untouched for the posting function to use.
bool TFproActualizacionMovimientos::actualizarDocumento(const QString& tdo, qint64 tri,
                                                        QString* articulo)
{
    const Posteo p = costos_ ? ActualizarCostos(Conexion(), tdo, tri, articulo)
                             : ActualizarMovimiento(Conexion(), tdo, tri, articulo);
    return p == Posteo::Actualizado;
}

// The whole selection goes down in one call, unlike posting, which takes one document at a time.
void TFproActualizacionMovimientos::rechazarDocumentos(
    const QList<QPair<QString, qint64>>& documentos)
{
    RechazarMovimientos(Conexion(), documentos);
}

TFproActualizacioncostos::TFproActualizacioncostos(QWidget* parent)
    : TFproActualizacionMovimientos("FproActualizacioncostos", "Actualización de Costos", true,
                                    parent)
{
    // Set only by the cost screen; the general one keeps the value the base gives it.
    renumerarAlRechazar = false;
    // The supplier field stays hidden; it takes part in the search only when something fills it.
    for (QWidget* w : {static_cast<QWidget*>(editsup_codigo), static_cast<QWidget*>(editsup_nombre)})
        w->hide();
    // No member points to the supplier's label, so it is located through the grid: find the row of
    // editsup_codigo, then take the widget in column 0 of that row. This needs the field to sit
    // directly in this layout.
    QGridLayout* g = criterio().layout();
    int fila = 0, columna = 0, filas = 0, columnas = 0;
    g->getItemPosition(g->indexOf(editsup_codigo), &fila, &columna, &filas, &columnas);
    if (QLayoutItem* etiqueta = g->itemAtPosition(fila, 0); etiqueta && etiqueta->widget())
        etiqueta->widget()->hide();
}
