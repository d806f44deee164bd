/*
 * Lays out the printed requisition and runs the screen where one is typed, reloaded, saved and
 * printed. Leaving a header field or a grid cell checks its value and completes it from the
 * database, and a value that fails is normally refused with an exception. Saving gathers the grid
 * rows into one Requisicion and puts its number back on screen. Printing reads the stored rows
 * again by type and number, so changes not yet saved do not reach the paper. The type edit's
 * tooltip doubles as shared state between the type check and the quantity check, so the type must
 * be looked up before quantities are entered.
 */
#include "inventory/screens/uprorequisicionmercancia.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/lookups/busquedas.h"
#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/articulos_reglas.h"
#include "inventory/screens/framerequisiciones.h"
#include "inventory/motorexistencias.h"
#include "inventory/requisiciones_reglas.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"

// The heading texts are fixed from the first row while the detail fields are bound by column name,
// so the rows passed in must all belong to one requisition.
std::unique_ptr<report::Report> CrearReporteRequisicion(const QList<db::Row>& filas, bool subrayado)
{
    auto r = std::make_unique<report::Report>("ppReport1");
    // An empty list gives an empty row here, because first() may not be called on a list without
    // elements.
    const db::Row h = filas.isEmpty() ? db::Row() : filas.first();
    r->setDocumentName("Requisición de Mercancía");
    r->page().letter().setMargins(6.35);
    const double w = r->page().bodyWidth();

    auto& cab = r->pageHeader().setHeight(26);
    cab.label(h.str("cia_descripcion"), "lblCompania").at(0, 0).size(w, 6).setFont("Arial", 12).bold().alignCenter();
    cab.label(h.str("loc_descripcion"), "lblLocalidad").at(0, 6).size(w, 5).alignCenter();
    cab.label(h.str("tdo_descripcion"), "lblTipo").at(0, 12).size(w, 6).bold().underline(subrayado).alignCenter();
    cab.label("Fecha:", "lblFechaImp").at(w - 60, 0).size(14, 5);
    cab.system(report::SystemValue::PrintDate, "sysFecha").at(w - 45, 0).size(45, 5);
    cab.label("Hora:", "lblHoraImp").at(w - 60, 5).size(14, 5);
    cab.system(report::SystemValue::PrintTime, "sysHora").at(w - 45, 5).size(45, 5);
    cab.system(report::SystemValue::PageNumber, "sysPagina").setText("Pag.: %1").at(w - 60, 10).size(60, 5);
    cab.label("Numero:", "lblNumero").at(w - 60, 19).size(20, 5).bold();
    cab.label(h.str("rem_codigo"), "txtNumero").at(w - 40, 19).size(40, 5).bold();

    report::Group& g = r->addGroup("grpRequisicion", "rem_codigo");
    auto& gh = g.header().setHeight(20);
    gh.label("Señores:", "lblSenores").at(0, 0).size(20, 5).bold();
    gh.label(h.str("rem_concepto"), "txtConcepto").at(21, 0).size(w - 80, 5);
    gh.label("Fecha:", "lblFecha").at(w - 55, 0).size(15, 5).bold();
    gh.label(h.date("rem_fecha").toString("dd/MM/yyyy"), "txtFecha").at(w - 40, 0).size(40, 5);
    // The titles and the detail fields further down are tied only by equal numbers: both start at
    // 0, 31, 62, 133 and w - 30, with the same widths. Moving or widening one means changing its
    // partner too.
    const double y = 12;
    gh.label("ALMACEN", "lblAlmacen").at(0, y).size(30, 5).bold();
    gh.label("PRODUCTO", "lblProducto").at(31, y).size(30, 5).bold();
    gh.label("DESCRIPCION", "lblDescripcion").at(62, y).size(70, 5).bold();
    gh.label("REFERENCIA", "lblReferencia").at(133, y).size(30, 5).bold();
    gh.label("CANTIDAD", "lblCantidad").at(w - 30, y).size(30, 5).bold().alignRight();

    auto& d = r->detail().setHeight(5);
    d.field("alm_detalle", "fldAlmacen").at(0, 0).size(30, 5);
    d.field("art_codigo", "fldCodigo").at(31, 0).size(30, 5);
    d.field("art_descripcion", "fldDescripcion").at(62, 0).size(70, 5);
    d.field("art_referencia", "fldReferencia").at(133, 0).size(30, 5);
    d.field("rmd_cantidad", "fldCantidad").setFormat("###,##0.00").at(w - 30, 0).size(30, 5).alignRight();

    auto& s = r->summary().setHeight(30);
    // Each signature takes half the width with a margin of 10 at either side. With w = 200 the
    // first line runs from 10 to 90 and the second from 110 to 190, and the captions are centred
    // one unit below.
    const double firmas = 22;
    const QStringList rotulos = {"Solicitado Por", "Autorizado Por"};
    for (int i = 0; i < rotulos.size(); ++i) {
        const double x = i * (w / 2) + 10;
        s.line(x, firmas, x + w / 2 - 20, firmas, "linFirma" + QString::number(i));
        s.label(rotulos[i], "lblFirma" + QString::number(i)).at(x, firmas + 1).size(w / 2 - 20, 5).alignCenter();
    }
    // The current user's code goes over the first signature: it covers heights 16 to 21 and the
    // line is drawn at 22.
    s.label(gs_usr_codigo, "lblUsuario").at(10, firmas - 6).size(w / 2 - 20, 5).alignCenter();

    r->setData(report::Data::fromRows(filas));
    return r;
}

TFProRequisicionMercancia::TFProRequisicionMercancia(QWidget* parent)
    : TFormaDocumento("fprorequisicionmercancia", "Requisición de Mercancía", parent)
{
    ui::Fields f(cabecera());
    agregarTipoNumero(f, "Tipo Documento", "Número", "editrem_codigo");
    editrem_codigo = editNumero;
    editrem_fecha = f.date("Fecha", "editrem_fecha");
    editrem_concepto = f.edit("Solicitado A:", "editrem_concepto", {.maxLength = 200});
    btnfiltrar = f.button("...", "btnfiltrar", "Buscar requisiciones");
    ui::onExit(editrem_fecha, [this] { editrem_fechaExit(); });

    using C = ColumnaDocumento;
    // The order must match the enum cAlmacen to cCantidad in the class, since cells are read and
    // written by those indexes.
    definirColumnas({{"Almacén", C::Codigo, 60, {}, false, "alm_codigo"},
                     {"Código", C::Codigo, 100, {}, false, "art_codigo"},
                     {"Descripción", C::Texto, 280},
                     {"Referencia", C::Texto, 120},
                     {"Cantidad", C::Cantidad, 90, "###,##0.00"}});
    sgDetalle->onRowDone = [this](int row) { return filaTerminada(row); };

    presentar = [this](report::Report& r) { report::Preview::run(r, true, this); };

    resize(760, 480);
    Framerequisicionesinventario1 = new TFramerequisicionesinventario(this);
    Framerequisicionesinventario1->hide();
    connect(btnfiltrar, &QPushButton::clicked, this, [this] { btnfiltrarClick(); });

    // Has to come after the edits and columns are created, because it resets them and writes
    // today's date.
    limpiar();
    connect(this, &ui::ChildWindow::closing, this, [] { gs_forma_activa.clear(); });
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
}

TFProRequisicionMercancia::~TFProRequisicionMercancia()
{
    // The exit handlers capture this screen's pointer, so they must not outlive it.
    ui::dropExitHandlers(this);
}

void TFProRequisicionMercancia::FormActivate()
{
    // The shared type lookup offers requisition types only while this screen is the active one.
    gs_forma_activa = "fprorequisicionmercancia";
    // In consultation mode the date on screen is left alone; otherwise each activation puts
    // today's date back.
    if (!modoConsulta()) editrem_fecha->setDate(QDate::currentDate());
}

void TFProRequisicionMercancia::limpiar()
{
    TFormaDocumento::limpiar();
    editrem_fecha->setDate(QDate::currentDate());
}

void TFProRequisicionMercancia::btnLimpiarClick()
{
    limpiar();
    editTdo_codigo->setFocus();
}

// Reached through tipoExit. Besides showing the description, it stores tdo_afecta_existencia in
// the tooltip, where celdaExit finds it: "S" turns on the stock check for quantities. An empty
// code clears both, and a type that is found must have tdo_tipo "RM".
void TFProRequisicionMercancia::editTdo_codigoExit()
{
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        editdocumento->clear();
        editTdo_codigo->setToolTip({});
        return;
    }
    db::Row tipo;
    editdocumento->setText(BuscarTipoDocumentoEdit(editTdo_codigo, &tipo));
    if (tipo.isEmpty()) return;
    editTdo_codigo->setToolTip(tipo.str("tdo_afecta_existencia").trimmed());
    if (tipo.str("tdo_tipo").trimmed() != "RM")
        EnfocarYRechazar(editTdo_codigo, "Tipo de Documento no Valido.");
}

void TFProRequisicionMercancia::editrem_fechaExit()
{
    // A blank date passes here so that the user can move on; btnGrabarClick is where a valid date
    // becomes compulsory.
    if (!editrem_fecha->isBlank() && !editrem_fecha->date().isValid())
        EnfocarYRechazar(editrem_fecha, "Fecha no válida.");
}

// ---- Grid ----

bool TFProRequisicionMercancia::celdaExit(int col, int row)
{
    // Empty cells pass, because what a line must contain is decided in filaTerminada once the row
    // is finished.
    const QString texto = sgDetalle->cells(col, row).trimmed();
    if (col == cAlmacen && !texto.isEmpty()) {
        // Any warehouse of the company may be asked; the user's access does not apply.
        if (BuscarAlmacen(texto, false).trimmed().isEmpty())
            throw Rechazo("Almacen NO encontrado o NO existe");
    } else if (col == cCodigo && !texto.isEmpty()) {
        // An unknown code can stay if the user confirms. The row check asks for a description and
        // not for a code, so a product outside the catalogue can be requested by describing it.
        const db::Row art = LeerArticulo(Conexion(), texto);
        if (!art.isEmpty()) {
            sgDetalle->setCells(cDescripcion, row, art.str("art_descripcion"));
            sgDetalle->setCells(cReferencia, row, art.str("art_referencia"));
        } else if (!ui::preguntar("Código no encontrado. Desea Continuar ?")) {
            // The row comes first in setCurrentCell, whereas cells and setCells take the column
            // first.
            sgDetalle->setCurrentCell(row, cCodigo);
            throw Rechazo("Código no encontrado.");
        }
    } else if (col == cCantidad && numero(cCantidad, row) > 0 &&
               editTdo_codigo->toolTip().toUpper() == "S") {
        // A type that moves stock may not ask for more than the line's warehouse holds.
        const std::optional<db::Row> stock = LeerArticuloAlmacen(
            Conexion(), sgDetalle->cells(cCodigo, row).trimmed(),
            sgDetalle->cells(cAlmacen, row).trimmed());
        // A product with no record in that warehouse counts as zero stock, so any positive
        // quantity is refused. The small margin absorbs floating-point error: with 5 in stock, 5
        // passes and 5.01 does not. The cell is emptied and false returned instead of throwing.
        if (numero(cCantidad, row) > (stock ? stock->dbl("ara_existencia") : 0.0) + 1e-9) {
            ui::informar("STOP!!! Esta cantidad es mayor que la existencia.");
            sgDetalle->setCells(cCantidad, row, QString());
            sgDetalle->setCurrentCell(row, cCantidad);
            return false;
        }
    }
    return true;
}

// Called by the grid through onRowDone. It throws at the first missing value, so the next row is
// prepared only after a complete one.
bool TFProRequisicionMercancia::filaTerminada(int row)
{
    if (sgDetalle->cells(cAlmacen, row).trimmed().isEmpty())
        throw Rechazo("Debe especificar un Almacen");
    if (sgDetalle->cells(cDescripcion, row).trimmed().isEmpty())
        throw Rechazo("Debe especificar un producto");
    // Written as a negation so that zero, negative values and NaN are all refused.
    if (!(numero(cCantidad, row) > 0)) throw Rechazo("Debe especificar una cantidad.");
    // The next line asks the same warehouse unless the user changes it.
    if (row + 1 >= sgDetalle->rowCount()) sgDetalle->setRowCount(row + 2);
    // The row below exists by now: finishing row 2 of a three-row grid has just grown it to four.
    // A warehouse already entered there is kept.
    if (sgDetalle->cells(cAlmacen, row + 1).trimmed().isEmpty())
        sgDetalle->setCells(cAlmacen, row + 1, sgDetalle->cells(cAlmacen, row));
    return true;
}

// ---- Stored requisition ----

void TFProRequisicionMercancia::editrem_codigoExit()
{
    // Reached through numeroExit. An empty number means a new requisition, so there is nothing to
    // load.
    const QString texto = editrem_codigo->text().trimmed();
    if (texto.isEmpty()) return;
    const QList<db::Row> filas =
        LeerRequisicion(Conexion(), editTdo_codigo->text().trimmed(), texto.toLongLong());
    // The code below takes filas.first(), so it depends on this rejection leaving the method when
    // there are no rows.
    if (filas.isEmpty()) EnfocarYRechazar(editrem_codigo, kTransaccionNoEncontrada);
    const db::Row& h = filas.first();
    aplicarEstado(h.str("rem_estado"));
    editrem_fecha->setDate(h.date("rem_fecha"));
    editrem_concepto->setText(h.str("rem_concepto"));
    sgDetalle->reset(0);
    int r = 0;
    for (const db::Row& l : filas) {
        // Such a row supplies the header but has no line. The counter r advances only for rows
        // that are written, so a skipped one leaves no gap in the grid.
        if (l.isNull("rmd_item")) continue;
        if (r >= sgDetalle->rowCount()) sgDetalle->setRowCount(r + 1);
        sgDetalle->setCells(cAlmacen, r, l.str("alm_detalle").trimmed());
        sgDetalle->setCells(cCodigo, r, l.str("art_codigo").trimmed());
        sgDetalle->setCells(cDescripcion, r, l.str("art_descripcion"));
        escribirNumero(cCantidad, r, l.dbl("rmd_cantidad"));
        ++r;
    }
    sgDetalle->ensureEntryRow();
}

void TFProRequisicionMercancia::btnGrabarClick()
{
    if (editTdo_codigo->text().trimmed().isEmpty())
        EnfocarYRechazar(editTdo_codigo, "Debe especificar un tipo de documento");
    if (!editrem_fecha->date().isValid())
        EnfocarYRechazar(editrem_fecha, "Debe especificar una fecha.");
    Requisicion q;
    q.tdo_codigo = editTdo_codigo->text().trimmed();
    // toLongLong gives 0 for a blank edit, so a requisition without a number is passed on with 0.
    q.numero = editrem_codigo->text().trimmed().toLongLong();
    q.fecha = editrem_fecha->date();
    q.concepto = editrem_concepto->text();
    for (int r : filasConDatos())
        q.lineas << LineaRequisicion{sgDetalle->cells(cAlmacen, r).trimmed(),
                                     sgDetalle->cells(cCodigo, r).trimmed(),
                                     sgDetalle->cells(cDescripcion, r),
                                     sgDetalle->cells(cReferencia, r), numero(cCantidad, r)};
    // When saving returns false, the number edit stays as it was and no signal is sent. After a
    // success the number is taken from q, not from the edit.
    if (!GrabarRequisicion(Conexion(), q)) return;
    editrem_codigo->setText(QString::number(q.numero));
    ui::informar("Proceso terminado satisfactoriamente.");
    Q_EMIT documentoGrabado(q.numero);
}

void TFProRequisicionMercancia::btnImprimirClick()
{
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        ui::informar("Debe especificar un tipo de documento.");
        editTdo_codigo->setFocus();
        return;
    }
    if (editrem_codigo->text().trimmed().isEmpty()) {
        ui::informar("Debe especificar un número de transacción.");
        editrem_codigo->setFocus();
        return;
    }
    QList<db::Row> filas;
    // The printout expects lines only, so rows without an item are dropped. A requisition that has
    // a header but no lines is therefore reported as not found.
    for (const db::Row& f : LeerRequisicion(Conexion(), editTdo_codigo->text().trimmed(),
                                            editrem_codigo->text().trimmed().toLongLong()))
        if (!f.isNull("rmd_item")) filas << f;
    if (filas.isEmpty()) {
        ui::informar(kTransaccionNoEncontrada);
        return;
    }
    // The type's title is underlined only if the location has a report title and its indicator is
    // also on.
    const bool subrayado = !ObtenerTituloReporte(gs_loc_codigo).isEmpty() && gb_loc_indicador_rep;
    std::unique_ptr<report::Report> r = CrearReporteRequisicion(filas, subrayado);
    if (presentar) presentar(*r);
}

// ---- Search ----

void TFProRequisicionMercancia::btnfiltrarClick()
{
    Framerequisicionesinventario1->mostrar();
}

void TFProRequisicionMercancia::Framerequisicionesinventario1btncerrarClick()
{
    Framerequisicionesinventario1->btncerrarClick();
}
