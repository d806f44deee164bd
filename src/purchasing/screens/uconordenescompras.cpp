/*
 * Builds the inquiries for purchase orders and for quotation requests on a common base. Each
 * constructor creates the criteria and the column titles, leerDocumentos gathers the criteria into
 * a FiltroCompras for its query, and the celdas methods turn a result row into grid cells. Cells
 * are matched to titles by position, so the two lists must change together. Both inquiries share
 * the detail columns, while their document columns differ in order. The requests inquiry also
 * checks the document type and starts with today's dates.
 */
#include "purchasing/screens/uconordenescompras.h"

#include <QLineEdit>
#include <QTabWidget>
#include <functional>

#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "platform/ui/campos.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

namespace {

// A blank field becomes a null QDate, so the filter can tell a limit that was not given from a
// real date.
QDate fechaCampoConsulta(const ui::DateEdit* e)
{
    return e->isBlank() ? QDate() : e->date();
}

QString numeroOrden(const db::Row& r)
{
    return QString::number(r.integer("tri_codigo"));
}

// The lines as both inquiries show them on the detail tab.
QStringList lineaDetalle(const db::Row& r)
{
    // A row with a null item is a document without lines. It yields only type and number, so no
    // zero quantity or cost is shown for a line that does not exist.
    if (r.isNull("dti_item")) return {r.str("tdo_codigo").trimmed(), numeroOrden(r)};
    return {r.str("tdo_codigo").trimmed(),
            numeroOrden(r),
            r.str("art_codigo").trimmed(),
            r.str("art_descripcion").trimmed(),
            num::formatear(r.dbl("dti_cantidad"), report::kMascaraMonto),
            num::formatear(r.dbl("dti_costo_unitario"), report::kMascaraMonto),
            num::formatear(r.dbl("dti_costo_neto"), report::kMascaraMonto)};
}

// These seven titles follow the order in which lineaDetalle returns its cells; a column added to
// one needs its place in the other.
const QStringList kColumnasDetalle{"Tipo Doc", "Número", "Artículo", "Descripción del Artículo",
                                   "Cantidad", "Costo", "Total"};

// A code criterion with its name beside it, looked up as it is left.
QLineEdit* codigo(ui::Fields& f, const QString& titulo, const QString& objeto,
                  const QString& objetoNombre, QLineEdit*& nombre, int largo,
                  const std::function<QString(QLineEdit*)>& buscar)
{
    // The name edit is returned through `nombre` and the code edit as the result. The exit handler
    // captures the local pointer `n` by value, so it does not depend on the caller's variable
    // afterwards.
    QLineEdit* e =
        f.edit(titulo, objeto, {.lookup = true, .upper = true, .width = 90, .maxLength = largo});
    QLineEdit* n = f.beside(objetoNombre, {.readOnly = true, .width = 250});
    nombre = n;
    // An empty `buscar` connects no handler, which leaves the exit free for a screen that has its
    // own.
    if (buscar)
        ui::onExit(e, [e, n, buscar] {
            // Cleared before the lookup so that blanking the code also removes the previous name.
            n->clear();
            if (!e->text().trimmed().isEmpty()) n->setText(buscar(e));
        });
    return e;
}

}  // namespace

// ---- Orders ----

TFConOrdenesCompras::TFConOrdenesCompras(QWidget* parent)
    : TFConsultaDocumentosBase("FConOrdenesCompras", "Consulta Ordenes de Compras",
                               "TFProOrdenesCompras", parent)
{
    ui::Fields& f = criterio();
    edittdo_codigo = codigo(f, "Tipo Documento", "edittdo_codigo", "editDocumento", editDocumento,
                            4, [](QLineEdit* e) { return BuscarTipoDocumentoEdit(e); });
    editsup_codigo = codigo(f, "Suplidor", "editsup_codigo", "editSuplidor", editSuplidor, 10,
                            [](QLineEdit* e) { return BuscarSuplidor(e->text().trimmed()); });
    edittri_codigod = f.edit("Desde Número", "edittri_codigod", {.width = 100, .maxLength = 10});
    edittri_codigoh = f.edit("Hasta Número", "edittri_codigoh", {.width = 100, .maxLength = 10});
    edittri_fechad = f.date("Desde Fecha", "edittri_fechad");
    edittri_fechah = f.date("Hasta Fecha", "edittri_fechah");
    // The titles stand in the order celdasDocumento fills them, with the reference before the
    // date; the requests inquiry has those two the other way round.
    terminarDiseno({"Tipo", "Número", "Referencia", "Fecha", "Suplidor", "Nombre Suplidor",
                    "Monto Neto"},
                   kColumnasDetalle);
    sgTransacciones->setRightAligned(8);
}

QList<db::Row> TFConOrdenesCompras::leerDocumentos()
{
    // Number limits go into the filter as typed text and dates as null when blank. This screen has
    // no article criterion, so art_codigo keeps its default.
    consultascompras::FiltroCompras k;
    k.tdo_codigo = edittdo_codigo->text();
    k.sup_codigo = editsup_codigo->text();
    k.numeroDesde = edittri_codigod->text();
    k.numeroHasta = edittri_codigoh->text();
    k.fechaDesde = fechaCampoConsulta(edittri_fechad);
    k.fechaHasta = fechaCampoConsulta(edittri_fechah);
    return consultascompras::ConsultaOrdenes(Conexion(), k);
}

QStringList TFConOrdenesCompras::celdasDocumento(const db::Row& r)
{
    // The empty third cell holds the place of "Referencia"; without it the date and everything
    // after it would move one column to the left.
    return {r.str("tdo_codigo").trimmed(),
            numeroOrden(r),
            QString(),
            r.date("tri_fecha").toString("dd/MM/yyyy"),
            r.str("sup_codigo").trimmed(),
            r.str("sup_nombre").trimmed(),
            num::formatear(r.dbl("tri_costo_neto"), report::kMascaraMonto)};
}

QStringList TFConOrdenesCompras::celdasDetalle(const db::Row& r)
{
    return lineaDetalle(r);
}

// ---- Quotation requests ----

TfConCotizacionesCompras::TfConCotizacionesCompras(QWidget* parent)
    : TFConsultaDocumentosBase("fConCotizacionesCompras", "Consulta de Cotizaciones.",
                               "TFInvProCotizaciones", parent)
{
    ui::Fields& f = criterio();
    // Passed without a lookup because edittdo_codigoExit, connected just below, both shows the
    // description and checks the kind of document.
    edittdo_codigo = codigo(f, "Tipo Documento", "edittdo_codigo", "editDocumento", editDocumento,
                            4, {});
    ui::onExit(edittdo_codigo, [this] { edittdo_codigoExit(); });
    edittri_codigod = f.edit("Desde Número", "edittri_codigod", {.width = 100, .maxLength = 10});
    edittri_codigoh = f.edit("Hasta Número", "edittri_codigoh", {.width = 100, .maxLength = 10});
    edittri_fechad = f.date("Desde Fecha", "edittri_fechad");
    edittri_fechah = f.date("Hasta Fecha", "edittri_fechah");
    editsup_codigo = codigo(f, "Suplidor", "editsup_codigo", "editSuplidor", editSuplidor, 10,
                            [](QLineEdit* e) { return BuscarSuplidorEdit(e); });
    editart_codigo = codigo(f, "Artículo", "editart_codigo", "editArticulo", editArticulo, 20,
                            [](QLineEdit* e) { return BuscarArticuloEdit(e); });
    terminarDiseno({"Tipo", "Número", "Fecha", "Referencia", "Suplidor", "Nombre Suplidor",
                    "Monto"},
                   kColumnasDetalle);
    sgTransacciones->setRightAligned(7);
    // Both limits start at today, so a search with untouched criteria covers only today's
    // requests.
    edittri_fechad->setDate(QDate::currentDate());
    edittri_fechah->setDate(QDate::currentDate());
    // Small while the criteria are shown, large for the lists.
    connect(pcPrincipal, &QTabWidget::currentChanged, this,
            [this](int tab) { resize(tab == 0 ? QSize(503, 240) : QSize(760, 549)); });
    // The handler above runs only when the tab changes, so the initial size has to be set here.
    resize(503, 240);
}

void TfConCotizacionesCompras::edittdo_codigoExit()
{
    editDocumento->clear();
    if (edittdo_codigo->text().trimmed().isEmpty()) return;
    db::Row tipo;
    // The lookup fills `tipo` as well as returning the description. If it stays empty, the kind is
    // empty too, and an unknown type is refused in the same way as one of another kind.
    editDocumento->setText(BuscarTipoDocumentoEdit(edittdo_codigo, &tipo));
    // Requests are saved with types of kind "SC"; "CO" is accepted as it always was.
    const QString clase = tipo.isEmpty() ? QString() : tipo.str("tdo_tipo").trimmed().toUpper();
    if (clase != "SC" && clase != "CO") {
        edittdo_codigo->setFocus();
        throw Rechazo(consultascompras::kTipoNoValido);
    }
}

void TfConCotizacionesCompras::limpiarBusqueda()
{
    // The base goes first so that today's dates are the last values written and remain after the
    // clearing.
    TFConsultaDocumentosBase::limpiarBusqueda();
    edittri_fechad->setDate(QDate::currentDate());
    edittri_fechah->setDate(QDate::currentDate());
}

QList<db::Row> TfConCotizacionesCompras::leerDocumentos()
{
    // Unlike the orders inquiry, this one also passes the article, so requests can be searched by
    // what they contain.
    consultascompras::FiltroCompras k;
    k.tdo_codigo = edittdo_codigo->text();
    k.numeroDesde = edittri_codigod->text();
    k.numeroHasta = edittri_codigoh->text();
    k.fechaDesde = fechaCampoConsulta(edittri_fechad);
    k.fechaHasta = fechaCampoConsulta(edittri_fechah);
    k.sup_codigo = editsup_codigo->text();
    k.art_codigo = editart_codigo->text();
    return consultascompras::ConsultaCotizaciones(Conexion(), k);
}

QStringList TfConCotizacionesCompras::celdasDocumento(const db::Row& r)
{
    // The reference joins the origin's type and number with three spaces: type "AB" and number 15
    // give "AB   15". A null number adds nothing, where converting it directly could show a number
    // that was never stored.
    return {r.str("tdo_codigo").trimmed(),
            numeroOrden(r),
            r.date("tri_fecha").toString("dd/MM/yyyy"),
            r.str("tdo_codigo_orden").trimmed() + "   " +
                (r.isNull("ord_codigo") ? QString() : QString::number(r.integer("ord_codigo"))),
            r.str("sup_codigo").trimmed(),
            r.str("sup_nombre").trimmed(),
            num::formatear(r.dbl("tri_costo_neto"), report::kMascaraMonto)};
}

QStringList TfConCotizacionesCompras::celdasDetalle(const db::Row& r)
{
    return lineaDetalle(r);
}
