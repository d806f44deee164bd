/*
 * Builds the screen that finds pending purchases and posts or annuls them, plus two variants
 * derived from it: one takes posted purchases back to pending, the other handles purchase returns.
 * The search fields become a CriterioMovimientos, a query returns the rows, two cell functions
 * turn rows into grid text, and the chosen documents go to the posting functions by type and
 * number. The searches share aviso_: the query fills it, conAviso refuses an empty result with it,
 * and trasBuscar shows it after a partial one. Derived constructors run after the base has built
 * the fields, so they only adjust what is already there.
 */
#include "purchasing/screens/uproactualizacioncompras.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/textos.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "purchasing/posteocompras.h"

namespace {

// Blank text gives a null QDate and never reaches FechaDeTexto, so a date left empty is not
// treated as a date typed wrongly.
QDate fechaCampo(const ui::DateEdit* e)
{
    return e->text().trimmed().isEmpty() ? QDate() : FechaDeTexto(e->text().trimmed());
}

}  // namespace

TFproActualizacionCompras::TFproActualizacionCompras(QWidget* parent)
    : TFproActualizacionCompras("FproActualizacionCompras", "Actualización Compras",
                                "FproActualizacionMovimientos", parent)
{
}

// Builds the fields for all three screens. The derived classes pass only their names and title,
// then change buttons and handlers in their own bodies, which run once these widgets exist.
TFproActualizacionCompras::TFproActualizacionCompras(const QString& nombreForma,
                                                     const QString& titulo,
                                                     const QString& nombreRegistro,
                                                     QWidget* parent)
    : TFproActualizacionBase(nombreForma, titulo, nombreRegistro, parent)
{
    ui::Fields& f = criterio();
    edittdo_codigo = f.edit("Tipo Documento", "edittdo_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editDocumento = f.beside("editDocumento", {.readOnly = true, .width = 250});
    edittri_codigod = f.edit("Desde Número", "edittri_codigod", {.width = 100});
    edittri_codigoh = f.edit("Hasta Número", "edittri_codigoh", {.width = 100});
    edittri_Fechad = f.date("Desde Fecha", "edittri_Fechad", {.width = 100});
    edittri_fechah = f.date("Hasta Fecha", "edittri_fechah", {.width = 100});
    editalm_codigo = f.edit("Almacén", "editalm_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editAlmacen = f.beside("editAlmacen", {.readOnly = true, .width = 250});
    editsup_codigo = f.edit("Suplidor", "editsup_codigo",
                            {.lookup = true, .upper = true, .width = 100, .maxLength = 10});
    editSuplidor = f.beside("editSuplidor", {.readOnly = true, .width = 250});
    // The first list heads the documents grid and the second the detail grid. celdasDocumento and
    // celdasDetalle return their cells by position, so a heading added or moved here needs the
    // same change there.
    terminarDiseno({"Tipo Docmto", "Número Docmto", "Fecha Docmto", "Suplidor", "Almacén Origen",
                    "Alm Destino"},
                   {"Tipo Doc", "Número", "Artículo", "Descripción del Artículo", "Cantidad",
                    "Costo U", "Importe"});
    renumerarAlRechazar = false;
    textosRechazo.desea = "Desea Rechazar este documento ?";
    textosRechazo.seguro = "Está seguro(a) de Rechazar este documento ?";
    // The refusal's own text follows it.
    textosRechazo.cancelado = "Proceso Cancelado. ";
    // tipoCompra_ is read when the field is left, not when the handler is connected. That is why
    // the returns screen can clear it after this constructor has already run.
    ui::onExit(edittdo_codigo, [this] {
        // The returns screen checks its own kind of type.
        if (tipoCompra_) edittdo_codigoExit();
    });
    // The name is cleared before the lookup, so a code that was emptied or not found does not keep
    // the name of the previous warehouse beside it.
    ui::onExit(editalm_codigo, [this] {
        editAlmacen->clear();
        if (!editalm_codigo->text().trimmed().isEmpty())
            editAlmacen->setText(BuscarAlmacenEdit(editalm_codigo, true));
    });
    ui::onExit(editsup_codigo, [this] {
        editSuplidor->clear();
        if (!editsup_codigo->text().trimmed().isEmpty())
            editSuplidor->setText(BuscarSuplidorEdit(editsup_codigo));
    });
}

// Accepts only types whose tdo_tipo is "CO", ignoring case and surrounding blanks: " co " passes,
// "DC" is refused. A blank code just clears the description.
void TFproActualizacionCompras::edittdo_codigoExit()
{
    editDocumento->clear();
    if (edittdo_codigo->text().trimmed().isEmpty()) return;
    db::Row tipo;
    editDocumento->setText(BuscarTipoDocumentoEdit(edittdo_codigo, &tipo));
    // An empty row means the lookup gave no type to check, so no kind is compared. The focus moves
    // before the throw because nothing after it would run.
    if (!tipo.isEmpty() && tipo.str("tdo_tipo").trimmed().toUpper() != "CO") {
        edittdo_codigo->setFocus();
        throw Rechazo(kTipoNoCompra);
    }
}

// Shared by the searches of the three screens. Codes and numbers go as typed, without trimming,
// and a blank date goes as a null QDate.
CriterioMovimientos TFproActualizacionCompras::criterioPantalla() const
{
    CriterioMovimientos k;
    k.tdo = edittdo_codigo->text();
    k.desdeNumero = edittri_codigod->text();
    k.hastaNumero = edittri_codigoh->text();
    k.desdeFecha = fechaCampo(edittri_Fechad);
    k.hastaFecha = fechaCampo(edittri_fechah);
    k.alm = editalm_codigo->text();
    k.sup = editsup_codigo->text();
    return k;
}

QList<db::Row> TFproActualizacionCompras::leerPendientes()
{
    if (edittdo_codigo->text().trimmed().isEmpty()) {
        edittdo_codigo->setFocus();
        throw Rechazo("STOP!!! Debe digitar un tipo de documento.");
    }
    // The search is an argument of conAviso, so it has finished, and aviso_ is filled, before
    // conAviso looks at it.
    return conAviso(BuscarComprasPendientes(Conexion(), criterioPantalla(), &aviso_));
}

// With no rows and a warning, the warning becomes the refusal. With three rows and a warning, the
// three are returned and trasBuscar shows the warning. With no rows and no warning, the empty list
// goes back as a normal result.
QList<db::Row> TFproActualizacionCompras::conAviso(const QList<db::Row>& filas)
{
    // A warehouse of another location stops the search: the documents before it are listed.
    if (filas.isEmpty() && !aviso_.isEmpty()) throw Rechazo(aviso_);
    return filas;
}

// The warning comes after the base class has done its own step, and it does not undo the search:
// the rows found stay usable.
void TFproActualizacionCompras::trasBuscar()
{
    TFproActualizacionBase::trasBuscar();
    if (!aviso_.isEmpty()) ui::advertir(aviso_);
}

QStringList TFproActualizacionCompras::celdasDocumento(const db::Row& r)
{
    return {r.str("tdo_codigo"),
            QString::number(r.integer("tri_codigo")),
            r.date("tri_fecha").toString("dd/MM/yyyy"),
            r.str("sup_codigo"),
            r.str("alm_codigo"),
            r.str("alm_destino")};
}

// Quantities and costs become text with two decimals here, so these cells are for display and not
// a source for calculations.
QStringList TFproActualizacionCompras::celdasDetalle(const db::Row& r)
{
    return {r.str("tdo_codigo"),
            QString::number(r.integer("tri_codigo")),
            r.str("art_codigo"),
            r.str("art_descripcion"),
            FormatearNumero(r.dbl("dti_cantidad"), "#,0.00"),
            FormatearNumero(r.dbl("dti_costo_unitario"), "#,0.00"),
            FormatearNumero(r.dbl("dti_costo_neto"), "#,0.00")};
}

// Posting needs to know which cost is in use, so a blank gs_costo_utilizado stops it before the
// database is touched. Only Posteo::Actualizado counts as success; any other result returns false,
// with articulo passed on for the posting function to fill.
bool TFproActualizacionCompras::actualizarDocumento(const QString& tdo, qint64 tri,
                                                    QString* articulo)
{
    if (gs_costo_utilizado.trimmed().isEmpty())
        throw Rechazo("No se han definido los parámetros.");
    return ActualizarCompra(Conexion(), tdo, tri, ComprasAfectanTodosAlmacenes(Conexion()),
                            articulo) == Posteo::Actualizado;
}

void TFproActualizacionCompras::rechazarDocumentos(const QList<QPair<QString, qint64>>& documentos)
{
    AnularCompras(Conexion(), documentos);
}

TFproDesActualizacionCompras::TFproDesActualizacionCompras(QWidget* parent)
    : TFproActualizacionCompras("FproDesActualizacionCompras", "DES-Actualización Compras",
                                "FproDesActualizacionMovimientos", parent)
{
    btnActualizar->setText("DES-Actualizar");
    // Taking back a purchase has no rejection step: the button is hidden and this class overrides
    // rechazarDocumentos with an empty body.
    btnRechazar->hide();
    edittri_codigoh->setReadOnly(true);
    edittri_codigoh->setEnabled(false);
    // The upper number mirrors the lower one and cannot be edited, which narrows the range to one
    // document: typing 125 in the first field gives 125 to 125.
    ui::onExit(edittri_codigod, [this] { edittri_codigoh->setText(edittri_codigod->text()); });
}

QList<db::Row> TFproDesActualizacionCompras::leerPendientes()
{
    if (edittdo_codigo->text().trimmed().isEmpty()) {
        edittdo_codigo->setFocus();
        throw Rechazo("STOP!!! Debe digitar un tipo de compra.");
    }
    if (edittri_codigod->text().trimmed().isEmpty()) {
        edittri_codigod->setFocus();
        throw Rechazo("STOP!!! Debe digitar un número de compra.");
    }
    // Copied again because a search may start before the first field has been left, and the range
    // would then still end at the earlier number.
    edittri_codigoh->setText(edittri_codigod->text());
    return conAviso(BuscarComprasActualizadas(Conexion(), criterioPantalla(), &aviso_));
}

bool TFproDesActualizacionCompras::actualizarDocumento(const QString& tdo, qint64 tri,
                                                       QString* articulo)
{
    return DesactualizarCompra(Conexion(), tdo, tri, articulo) == Posteo::Actualizado;
}

TFproActualizacionDevolucionesCompras::TFproActualizacionDevolucionesCompras(QWidget* parent)
    : TFproActualizacionCompras("FproActualizacionDevolucionesCompras",
                                "Actualización Devoluciones de Compras",
                                "FproActualizacionDevolucionesCompras", parent)
{
    // Switches off the base check for "CO", which would refuse every return type; tipoExit checks
    // for "DC" in its place.
    tipoCompra_ = false;
    btnRechazar->setText("Anular");
    ui::onExit(edittdo_codigo, [this] { tipoExit(); });
}

void TFproActualizacionDevolucionesCompras::tipoExit()
{
    editDocumento->clear();
    if (edittdo_codigo->text().trimmed().isEmpty()) return;
    db::Row tipo;
    editDocumento->setText(BuscarTipoDocumentoEdit(edittdo_codigo, &tipo));
    if (!tipo.isEmpty() && tipo.str("tdo_tipo").trimmed().toUpper() != "DC") {
        edittdo_codigo->setFocus();
        throw Rechazo(kTipoNoCompra);
    }
}

// Unlike the other two searches, this one does not require a document type; a blank one goes into
// the criteria as it is.
QList<db::Row> TFproActualizacionDevolucionesCompras::leerPendientes()
{
    return conAviso(BuscarDevolucionesPendientes(Conexion(), criterioPantalla(), &aviso_));
}

// Same cost precondition as for purchases, but the return is posted without the setting about
// affecting all warehouses.
bool TFproActualizacionDevolucionesCompras::actualizarDocumento(const QString& tdo, qint64 tri,
                                                                QString* articulo)
{
    if (gs_costo_utilizado.trimmed().isEmpty())
        throw Rechazo("No se han definido los parámetros.");
    return ActualizarDevolucionCompra(Conexion(), tdo, tri, articulo) == Posteo::Actualizado;
}

void TFproActualizacionDevolucionesCompras::rechazarDocumentos(
    const QList<QPair<QString, qint64>>& documentos)
{
    AnularDevolucionesCompra(Conexion(), documentos);
}
