/*
 * Builds the criteria page and the two result lists of a purchase document inquiry, and turns the
 * rows read into grid text. The public constructor delegates to a protected one that takes the
 * window names, the document class accepted and the refusal message, so a derived inquiry can keep
 * the same criteria and replace only the reading in consultar. On a search leerDocumentos gathers
 * the criteria into a filter and hands it to consultar. Codes are looked up as their fields are
 * left, while the dates are checked when the search runs.
 */
#include "purchasing/screens/uconrecepciones.h"

#include <QLineEdit>
#include <QTabWidget>

#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "platform/ui/campos.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/consultascompras.h"
#include "platform/report/format.h"

namespace {

// A bound typed that is no date stops the search before it reaches the database.
QDate fechaCriterio(const ui::DateEdit* e)
{
    // A blank bound is passed on as a null QDate, which keeps it apart from text that was typed
    // but is no date.
    if (e->isBlank()) return QDate();
    if (!e->date().isValid()) throw Rechazo("Fecha no válida.");
    return e->date();
}

}  // namespace

TfConRecepciones::TfConRecepciones(QWidget* parent)
    : TfConRecepciones("fConRecepciones", "Consulta de Compras y Recepciones.",
                       "TFProRecepcionInventario", "CO", consultascompras::kTipoNoEsCompra, parent)
{
}

TfConRecepciones::TfConRecepciones(const QString& nombreForma, const QString& titulo,
                                   const QString& formaDocumento, const QString& claseTipo,
                                   const QString& mensajeTipo, QWidget* parent)
    : TFConsultaDocumentosBase(nombreForma, titulo, formaDocumento, parent),
      claseTipo_(claseTipo),
      mensajeTipo_(mensajeTipo)
{
    ui::Fields& f = criterio();
    edittdo_codigo = f.edit("Tipo Documento", "edittdo_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editDocumento = f.beside("editDocumento", {.readOnly = true, .width = 250});
    ui::onExit(edittdo_codigo, [this] { edittdo_codigoExit(); });
    edittri_codigod = f.edit("Desde Número", "edittri_codigod", {.width = 100, .maxLength = 10});
    edittri_codigoh = f.edit("Hasta Número", "edittri_codigoh", {.width = 100, .maxLength = 10});
    edittri_fechad = f.date("Desde Fecha", "edittri_fechad");
    edittri_fechah = f.date("Hasta Fecha", "edittri_fechah");
    editsup_codigo = f.edit("Suplidor", "editsup_codigo",
                            {.lookup = true, .upper = true, .width = 90, .maxLength = 10});
    editSuplidor = f.beside("editSuplidor", {.readOnly = true, .width = 250});
    // The name is cleared before the lookup, so an emptied or refused code does not keep showing
    // the previous supplier.
    ui::onExit(editsup_codigo, [this] {
        editSuplidor->clear();
        if (!editsup_codigo->text().trimmed().isEmpty())
            editSuplidor->setText(BuscarSuplidorEdit(editsup_codigo));
    });
    editart_codigo =
        f.edit("Artículo", "editart_codigo", {.upper = true, .width = 90, .maxLength = 20});
    editArticulo = f.beside("editArticulo", {.readOnly = true, .width = 250});
    ui::onExit(editart_codigo, [this] {
        editArticulo->clear();
        if (!editart_codigo->text().trimmed().isEmpty())
            editArticulo->setText(BuscarArticuloEdit(editart_codigo));
    });
    // The first list heads the documents and the second their lines. Each has seven headings in
    // the order in which celdasDocumento and celdasDetalle return their cells, so a column added
    // here needs its cell there.
    terminarDiseno({"Tipo", "Número", "Fecha", "Referencia", "Suplidor", "Nombre Suplidor",
                    "Monto"},
                   {"Tipo Doc", "Número", "Artículo", "Descripción del Artículo", "Cantidad",
                    "Costo", "Total"});
    sgTransacciones->setRightAligned(7);
    // Both bounds start at today, so an unchanged search asks for a single day.
    edittri_fechad->setDate(QDate::currentDate());
    edittri_fechah->setDate(QDate::currentDate());
    // Small while the criteria are shown, large for the lists.
    connect(pcPrincipal, &QTabWidget::currentChanged, this,
            [this](int tab) { resize(tab == 0 ? QSize(503, 240) : QSize(760, 549)); });
    // currentChanged fires only on a later change of tab, so the starting size for the criteria
    // has to be set here.
    resize(503, 240);
}

// Shows the description of the type and accepts it only when its tdo_tipo equals claseTipo_ after
// trimming and upper-casing. With "CO" expected, a stored "co " passes and "SC" is refused. A
// lookup that yields no row gives an empty class and is refused in the same way, while a blank
// code passes because the criterion is optional.
void TfConRecepciones::edittdo_codigoExit()
{
    editDocumento->clear();
    if (edittdo_codigo->text().trimmed().isEmpty()) return;
    db::Row tipo;
    editDocumento->setText(BuscarTipoDocumentoEdit(edittdo_codigo, &tipo));
    const QString clase = tipo.isEmpty() ? QString() : tipo.str("tdo_tipo").trimmed().toUpper();
    if (clase != claseTipo_) {
        editDocumento->setFocus();
        throw Rechazo(mensajeTipo_);
    }
}

void TfConRecepciones::limpiarBusqueda()
{
    // The dates stay as they are.
    const QString desde = edittri_fechad->text();
    const QString hasta = edittri_fechah->text();
    // Both texts are read before this call and written back after it. The text is kept rather than
    // date(), so that a blank or unfinished bound is put back too.
    TFConsultaDocumentosBase::limpiarBusqueda();
    edittri_fechad->setText(desde);
    edittri_fechah->setText(hasta);
}

// The numbers and codes travel as typed text, and only the dates are converted here. A bad date
// throws from fechaCriterio, so consultar is not reached.
QList<db::Row> TfConRecepciones::leerDocumentos()
{
    consultascompras::FiltroCompras k;
    k.tdo_codigo = edittdo_codigo->text();
    k.numeroDesde = edittri_codigod->text();
    k.numeroHasta = edittri_codigoh->text();
    k.fechaDesde = fechaCriterio(edittri_fechad);
    k.fechaHasta = fechaCriterio(edittri_fechah);
    k.sup_codigo = editsup_codigo->text();
    k.art_codigo = editart_codigo->text();
    return consultar(k);
}

// The step a derived inquiry overrides to read another kind of document. Its rows need the fields
// that celdasDocumento and celdasDetalle read, unless those are overridden as well.
QList<db::Row> TfConRecepciones::consultar(const consultascompras::FiltroCompras& filtro)
{
    return consultascompras::ConsultaRecepciones(Conexion(), filtro);
}

QStringList TfConRecepciones::celdasDocumento(const db::Row& r)
{
    return {r.str("tdo_codigo").trimmed(),
            QString::number(r.integer("tri_codigo")),
            r.date("tri_fecha").toString("dd/MM/yyyy"),
            r.str("tri_referencia").trimmed(),
            r.str("sup_codigo").trimmed(),
            r.str("sup_nombre").trimmed(),
            num::formatear(r.dbl("tri_costo_neto"), report::kMascaraMonto)};
}

// The type and number are repeated on each line so that it can be matched with its document.
QStringList TfConRecepciones::celdasDetalle(const db::Row& r)
{
    return {r.str("tdo_codigo").trimmed(),
            QString::number(r.integer("tri_codigo")),
            r.str("art_codigo").trimmed(),
            r.str("art_descripcion").trimmed(),
            num::formatear(r.dbl("dti_cantidad"), report::kMascaraMonto),
            num::formatear(r.dbl("dti_costo_unitario"), report::kMascaraMonto),
            num::formatear(r.dbl("dti_costo_neto"), report::kMascaraMonto)};
}
