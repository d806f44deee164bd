/*
 * Takes goods sold on a customer's invoice back into stock, building on the inventory entry
 * screen. The user names the customer, the invoice type and the number, in that order, because the
 * number's exit handler queries with all three and fills the grid from the invoice lines. The
 * base's hooks join the two screens: completarAjuste copies customer and invoice into the
 * document, and cargarCabecera restores them from a recalled one. A separate path shows a summary
 * of the invoice in a floating frame; its rows are kept in resumen_, from which the printed
 * summary is built.
 */
#include "inventory/screens/uproentradaincaute.h"

#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/screens/abrirformulario.h"
#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "inventory/articulos_reglas.h"
#include "inventory/incaute_reglas.h"
#include "platform/db/query.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

namespace {

// The header's grid row that holds a field; -1 when the field is not on the grid.
int filaDe(QGridLayout* g, QWidget* campo)
{
    // A null layout counts as "not on the grid", which is also what indexOf answers with -1 for a
    // widget the layout does not hold.
    const int i = g ? g->indexOf(campo) : -1;
    if (i < 0) return -1;
    int fila = 0, col = 0, filas = 0, cols = 0;
    g->getItemPosition(i, &fila, &col, &filas, &cols);
    return fila;
}

// Hides a header field together with the label and controls of its row.
void ocultarFila(QWidget* cabecera, QWidget* campo)
{
    // The cast gives null when the header's layout is not a grid; then only the field itself is
    // hidden, since there is no row to walk.
    auto* g = qobject_cast<QGridLayout*>(cabecera->layout());
    const int fila = filaDe(g, campo);
    if (fila < 0) {
        campo->hide();
        return;
    }
    for (int c = 0; c < g->columnCount(); ++c) {
        // Empty cells have no item, and spacers or nested layouts have no widget, so both are
        // tested before hiding.
        if (QLayoutItem* it = g->itemAtPosition(fila, c); it && it->widget()) it->widget()->hide();
    }
}

// The caption of a header field's row.
void titularFila(QWidget* cabecera, QWidget* campo, const QString& titulo)
{
    auto* g = qobject_cast<QGridLayout*>(cabecera->layout());
    const int fila = filaDe(g, campo);
    if (fila < 0) return;
    // The caption is expected in column 0; if that cell holds something other than a label,
    // nothing changes.
    if (QLayoutItem* it = g->itemAtPosition(fila, 0))
        if (auto* l = qobject_cast<QLabel*>(it->widget())) l->setText(titulo);
}

}  // namespace

// The base is built with salida false, that is, as an entry. The object name it was given is then
// replaced by this screen's own, and the header rows that do not apply here are hidden rather than
// removed, because the base still uses those fields.
TfproEntradaIncaute::TfproEntradaIncaute(QWidget* parent)
    : Tfproajustesinventario("FProAjustesInventario", "Entrada de Inventario por Incaute", false,
                             parent)
{
    setObjectName("TfproEntradaIncaute");
    // Reference and concept are filled from the invoice and the customer when saving.
    ocultarFila(cabecera(), edittri_referencia);
    ocultarFila(cabecera(), edittri_concepto);
    ocultarFila(cabecera(), editsup_codigo);
    titularFila(cabecera(), edittri_fecha, "Fecha");

    // Built on the header's existing grid layout, so the new fields share one grid with those of
    // the base.
    ui::Fields f(qobject_cast<QGridLayout*>(cabecera()->layout()), cabecera());
    editclt_codigo =
        f.edit("CLIENTE", "editclt_codigo", {.lookup = true, .upper = true, .width = 90});
    editclt_nombre = f.beside("editclt_nombre", {.readOnly = true, .width = 250});
    edi2tdo_codigo =
        f.edit("TIPO FT", "edi2tdo_codigo", {.lookup = true, .upper = true, .width = 60});
    edi2tdo_descripcion = f.beside("edi2tdo_descripcion", {.readOnly = true, .width = 250});
    editfac_codigo = f.edit("No. FT", "editfac_codigo", {.width = 90, .right = true});
    ui::onExit(editclt_codigo, [this] { editclt_codigoExit(); });
    ui::onExit(edi2tdo_codigo, [this] { edi2tdo_codigoExit(); });
    ui::onExit(editfac_codigo, [this] { editfac_codigoExit(); });

    btn1 = agregarBoton("Resumen", "btn1");
    connect(btn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { btn1Click(); }); });
    frameincaute = new QFrame(this);
    frameincaute->setObjectName("frameincaute");
    frameincaute->setFrameShape(QFrame::Box);
    frameincaute->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(frameincaute);
    v->addWidget(new QLabel("RESUMEN DE FACTURA", frameincaute));
    // The 11 columns follow the order of the campos list in btn1Click; headers, list and loop
    // limit have to change together.
    dbg1 = new QTableWidget(0, 11, frameincaute);
    dbg1->setObjectName("dbg1");
    dbg1->setHorizontalHeaderLabels({"TIPO FT", "NUMERO FT", "FECHA FT", "VENCE FT", "ULTIMO PAGO",
                                     "MONTO FT", "COSTO FT", "MONTO PAGADO", "BALANCE", "INICIAL",
                                     "RECUPERACION"});
    dbg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(dbg1);
    auto* imprimir = new QPushButton("Imprimir", frameincaute);
    imprimir->setObjectName("buttonAceptar");
    connect(imprimir, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { frameImprimirClick(); }); });
    v->addWidget(imprimir);
    auto* cerrar = new QPushButton("Cerrar", frameincaute);
    cerrar->setObjectName("AdvToolButton1");
    // btn1Click widens the window to make room for the summary, so closing it must restore the
    // normal width.
    connect(cerrar, &QPushButton::clicked, this, [this] {
        frameincaute->hide();
        ajustarAncho(kAnchoPantalla);
    });
    v->addWidget(cerrar);
    // No layout manages the frame: it has a fixed place and size and lies over the screen's other
    // controls, which is why btn1Click raises it before showing it.
    frameincaute->move(3, 3);
    frameincaute->resize(900, 220);
    frameincaute->hide();

    // Lines come only from the invoice: code and description cannot be typed.
    sgDetalle->setReadOnlyColumn(cProducto);
    sgDetalle->setReadOnlyColumn(cDescripcion);
}

void TfproEntradaIncaute::limpiar()
{
    Tfproajustesinventario::limpiar();
    if (!editclt_codigo) return;  // the base clears before this screen's fields exist
    for (QLineEdit* e :
         {editclt_codigo, editclt_nombre, edi2tdo_codigo, edi2tdo_descripcion, editfac_codigo})
        e->clear();
}

// The name is cleared before the search so that it never outlives its code. It matters beyond
// display, as completarAjuste saves it as the document's concept.
void TfproEntradaIncaute::editclt_codigoExit()
{
    editclt_nombre->clear();
    const QString clt = editclt_codigo->text().trimmed();
    if (clt.isEmpty()) return;
    editclt_nombre->setText(BuscarCliente(clt));
}

// Accepts only a document type whose tdo_tipo is "FT". An unknown code, which leaves the row
// empty, is refused in the same way, with the focus put back on the field before throwing.
void TfproEntradaIncaute::edi2tdo_codigoExit()
{
    edi2tdo_descripcion->clear();
    const QString tdo = edi2tdo_codigo->text().trimmed();
    if (tdo.isEmpty()) return;
    db::Row tipo;
    edi2tdo_descripcion->setText(BuscarTipoDocumento(tdo, &tipo));
    if (tipo.isEmpty() || tipo.str("tdo_tipo").trimmed() != "FT") {
        edi2tdo_codigo->setFocus();
        throw Rechazo("STOP!!! Tipo de documento no válido.");
    }
}

// Replaces the grid with the lines of the invoice, in item order. An invoice of another customer
// gives no rows, so it is refused exactly like one that does not exist. A blank number does
// nothing.
void TfproEntradaIncaute::editfac_codigoExit()
{
    const QString numero = editfac_codigo->text().trimmed();
    if (numero.isEmpty()) return;
    // Only a posted invoice that created a receivable of the customer named can be seized.
    db::Query q(fdatamodulo->principal());
    q.sql("select art_codigo, art_descripcion, art_referencia, unm_codigo, dfa_cantidad,")
        .sql("       dfa_costo_unitario, dfa_costo_total")
        .sql("  from vwfacturas_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and fac_codigo = :fac and clt_codigo = :clt")
        .sql("   and fac_estado = 'A' and tdo_afecta_cxc = 'S'")
        .sql(" order by dfa_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", edi2tdo_codigo->text().trimmed())
        .bind("fac", numero.toLongLong())
        .bind("clt", editclt_codigo->text().trimmed())
        .open();
    if (q.isEmpty()) {
        editfac_codigo->setFocus();
        throw Rechazo("STOP!!! Factura no existe o no pertenece al cliente seleccionado.");
    }
    sgDetalle->reset(0);
    int r = 0;
    for (const db::Row& l : q.rows()) {
        // The grid grows as lines arrive; rows it already has are filled first.
        if (r >= sgDetalle->rowCount()) sgDetalle->setRowCount(r + 1);
        // The article is read only for its own unit, the fallback used below; an article that is
        // not found does not stop the load.
        const db::Row art = LeerArticulo(fdatamodulo->principal(), l.str("art_codigo"));
        sgDetalle->setCells(cProducto, r, l.str("art_codigo"));
        sgDetalle->setCells(
            cDescripcion, r,
            l.str("art_descripcion").trimmed() + " " + l.str("art_referencia").trimmed());
        // The unit the line was sold in: its quantity and cost are in it, and the entry takes
        // back to stock what that quantity holds of the article's own unit.
        const QString unm = l.str("unm_codigo").trimmed();
        // A line sold in "CJ" shows "CJ"; a line without a unit takes the article's, and if the
        // article was not found either, the cell stays empty.
        sgDetalle->setCells(cUnm, r,
                            !unm.isEmpty() ? unm : art.isEmpty() ? QString() : art.str("unm_codigo"));
        sgDetalle->setCells(cCantidad, r, num::formatearCantidad(l.dbl("dfa_cantidad")));
        sgDetalle->setCells(cCosto, r, num::formatear(l.dbl("dfa_costo_unitario"), "#,0.00"));
        sgDetalle->setCells(cImporte, r, num::formatear(l.dbl("dfa_costo_total"), "#,0.00"));
        ++r;
    }
    sgDetalle->ensureEntryRow();
}

// Hook of the base that ties the document to the invoice. Type "F1" and number 1250 give the
// reference "F1-1250" and tri_codigo_entrada 1250. Throws Rechazo when the type is blank or the
// number cannot be read.
void TfproEntradaIncaute::completarAjuste(AjusteInventario& a)
{
    const QString tdoFactura = edi2tdo_codigo->text().trimmed();
    const QString factura = editfac_codigo->text().trimmed();
    bool ok = false;
    // ok stays false for an empty text, for one such as "12A" and for a number too large for 64
    // bits, so the check below covers all three.
    const qint64 numeroFactura = factura.toLongLong(&ok);
    // The document is tied to its invoice; without one there is nothing seized.
    if (tdoFactura.isEmpty() || !ok) {
        editfac_codigo->setFocus();
        throw Rechazo("STOP!!! Factura no existe o no pertenece al cliente seleccionado.");
    }
    // The hidden fields of the base are written first and the document takes its values from them,
    // so both hold the same reference and concept.
    edittri_referencia->setText(tdoFactura + "-" + factura);
    edittri_concepto->setText(editclt_nombre->text());
    a.referencia = edittri_referencia->text();
    a.concepto = edittri_concepto->text();
    // The supplier field is hidden on this screen and the document belongs to a customer, so no
    // supplier code may remain in it.
    a.sup_codigo.clear();
    a.clt_codigo = editclt_codigo->text().trimmed();
    a.tdo_codigo_entrada = tdoFactura;
    a.tri_codigo_entrada = numeroFactura;
}

// Restores the customer and invoice fields of a recalled document. It does not run
// editfac_codigoExit, so the grid is not refilled from the invoice here.
void TfproEntradaIncaute::cargarCabecera(const db::Row& h)
{
    editclt_codigo->setText(h.str("clt_codigo"));
    edi2tdo_codigo->setText(h.str("tdo_codigo_entrada"));
    // A null number becomes a blank field instead of 0. Format 'f' with no decimals keeps all the
    // digits: by default, 1234567 would be written as 1.23457e+06.
    editfac_codigo->setText(h.isNull("tri_codigo_entrada")
                                ? QString()
                                : QString::number(h.dbl("tri_codigo_entrada"), 'f', 0));
    // Setting the text does not look up the names, so the handlers are called directly. Each has
    // its own guard, so that a failure with the customer does not skip the document type.
    ui::guarded([this] { editclt_codigoExit(); });
    ui::guarded([this] { edi2tdo_codigoExit(); });
}

// Shows the summary of the invoice named in the header. A missing type or number only moves the
// focus there, without a message.
void TfproEntradaIncaute::btn1Click()
{
    const QString tdo = edi2tdo_codigo->text().trimmed();
    const QString fac = editfac_codigo->text().trimmed();
    if (tdo.isEmpty()) {
        edi2tdo_codigo->setFocus();
        return;
    }
    if (fac.isEmpty()) {
        editfac_codigo->setFocus();
        return;
    }
    const QList<db::Row> filas =
        LeerResumenIncaute(fdatamodulo->principal(), gs_cia_codigo, gs_loc_codigo, tdo,
                           fac.toLongLong(), QDate::currentDate());
    static const char* const campos[] = {"tdo_codigo",      "cxc_codigo",          "cxc_fecha",
                                         "cxc_fecha_vence", "fecha_ultimo_pago",   "fac_neto",
                                         "fac_costo",       "cxc_monto_pagado",    "cxc_balance",
                                         "fac_inicial",     "invercion_recuperada"};
    // Kept in the same order as the rows of dbg1, so that the table's current row can serve as
    // index into resumen_ when printing.
    resumen_ = filas;
    dbg1->setRowCount(static_cast<int>(filas.size()));
    for (int r = 0; r < filas.size(); ++r) {
        for (int col = 0; col < 11; ++col) {
            const QString campo = QString::fromLatin1(campos[col]);
            QString texto;
            // Column 1 is the whole document number, 2 to 4 are dates left blank when null, 5 to
            // 10 are amounts with two decimals, and column 0 is plain text.
            if (col == 1)
                texto = QString::number(filas[r].integer(campo));
            else if (col >= 2 && col <= 4)
                texto = filas[r].isNull(campo) ? QString()
                                               : filas[r].date(campo).toString("dd/MM/yyyy");
            else if (col >= 5)
                texto = num::formatear(filas[r].dbl(campo), "#,0.00");
            else
                texto = filas[r].str(campo).trimmed();
            // The table takes ownership of the item and deletes the one that was in the cell, so
            // repeated summaries need no cleanup.
            dbg1->setItem(r, col, new QTableWidgetItem(texto));
        }
    }
    // The frame is 900 wide, so the window becomes 910 and shows it whole.
    ajustarAncho(frameincaute->width() + 10);
    frameincaute->raise();
    frameincaute->show();
}

void TfproEntradaIncaute::ajustarAncho(int ancho)
{
    resize(ancho, height());
    // In the main window's area the frame around the screen follows it.
    if (QMdiSubWindow* sub = SubventanaDe(this); sub && sub->widget() == this) sub->adjustSize();
}

// Builds the printed summary from the selected row of dbg1 and the detail lines of its invoice.
// Returns null when there is no summary row or the invoice has no lines.
std::unique_ptr<report::Report> TfproEntradaIncaute::crearReporteResumen()
{
    // Without a selection currentRow is -1 and the first row is used. With no summary loaded, 0 >=
    // 0 holds on the next line and the method returns null.
    const int fila = std::max(dbg1->currentRow(), 0);
    if (fila >= resumen_.size()) return nullptr;
    const db::Row& h = resumen_[fila];
    db::Query q(fdatamodulo->principal());
    q.sql("select * from vwfacturas_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and fac_codigo = :fac order by dfa_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", h.str("tdo_codigo").trimmed())
        .bind("fac", h.integer("cxc_codigo"))
        .open();
    const QList<db::Row> lineas = q.rows();
    if (lineas.isEmpty()) return nullptr;
    QStringList nombres = lineas.first().columnNames();
    // These four names extend the view's columns, and the values appended to each row below must
    // follow the same order, since names and values are matched by position.
    nombres << "participacion"
            << "pago_parte"
            << "balance_parte"
            << "recuperacion";
    auto cols = std::make_shared<db::Columns>(nombres, QList<int>{});
    QList<db::Row> datos;
    for (const db::Row& l : lineas) {
        // Each line's part is worked out from its cost against the cost of the whole invoice,
        // together with the amount paid and the balance of the summary row.
        const ParteLineaIncaute p =
            CalcularParteLineaIncaute(l.dbl("dfa_costo_total"), h.dbl("fac_costo"),
                                      h.dbl("cxc_monto_pagado"), h.dbl("cxc_balance"));
        QVariantList v = l.values();
        v << p.participacion << p.pagado << p.balance << p.recuperacion;
        datos << db::Row(cols, v);
    }
    // Company, location and customer are read from the first line, which is enough because the
    // query returns lines of a single invoice. Dates and amounts come from the summary row h.
    const db::Row& f = lineas.first();

    auto r = std::make_unique<report::Report>("ppResumen");
    r->setDocumentName("RESUMEN DE FACTURA");
    r->page().setSize(215.9, 279.4);
    r->page().setMargins(6.35);
    // Letter width less both margins leaves 215.9 - 2 x 6.35 = 203.2 mm for the body.
    const double w = r->page().bodyWidth();
    // The height of 62 is just enough for the column captions, the lowest labels, placed at 57 and
    // 5 high.
    auto& cab = r->pageHeader().setHeight(62);
    cab.label(f.str("cia_descripcion"), "lblCompania").at(0, 0).size(w, 6).bold().alignCenter();
    cab.label(f.str("loc_descripcion"), "lblLocalidad").at(0, 6).size(w, 5).alignCenter();
    cab.label("RESUMEN DE FACTURA", "lblTitulo").at(0, 12).size(w, 6).bold().alignCenter();
    // Writes a caption 40 wide and its value 60 wide from x + 41. A pair at x = 0 therefore ends
    // at 101, short of the second column of data at 105.
    auto dato = [&](const QString& rotulo, const QString& valor, const QString& nombre, double x,
                    double y) {
        cab.label(rotulo, "lbl" + nombre).at(x, y).size(40, 5).bold();
        cab.label(valor, "txt" + nombre).at(x + 41, y).size(60, 5);
    };
    // Null dates, such as a last payment that never took place, print as blank.
    auto fecha = [&](const QString& campo) {
        return h.isNull(campo) ? QString() : h.date(campo).toString("dd/MM/yyyy");
    };
    dato("CLIENTE:", f.str("clt_codigo").trimmed() + " " + f.str("nombre_completo"), "Cliente", 0,
         20);
    dato("FACTURA:", h.str("tdo_codigo").trimmed() + "-" + QString::number(h.integer("cxc_codigo")),
         "Factura", 0, 26);
    dato("FECHA FACTURA:", fecha("cxc_fecha"), "FechaFactura", 105, 20);
    dato("VENCE FACTURA:", fecha("cxc_fecha_vence"), "VenceFactura", 105, 26);
    dato("FECHA ULTIMO PAGO:", fecha("fecha_ultimo_pago"), "UltimoPago", 105, 32);
    const struct {
        const char* titulo1;
        const char* titulo2;
        const char* campo;
        const char* formato;
    } montos[] = {{"MONTO", "FACTURADO", "fac_neto", "#,0.00"},
                  {"COSTO", "", "fac_costo", "#,0.00"},
                  {"PAGADO", "", "cxc_monto_pagado", "#,0.00"},
                  {"BALANCE", "ACTUAL", "cxc_balance", "#,0.00"},
                  {"MONTO", "VENCIDO", "monto_vencido", "#,0.00"},
                  {"CUOTAS", "VENCIDAS", "cuotas_vencidas", "#,0"},
                  {"INVERSION", "RECUPERADA", "invercion_recuperada", "#,0.00"}};
    // Seven equal columns of about 29 mm; each label is 1 mm narrower than its column, which keeps
    // neighbouring figures apart. A new entry in montos needs this divisor and the loop limit
    // changed.
    const double ancho = w / 7;
    for (int i = 0; i < 7; ++i) {
        const QString n = QString::number(i);
        cab.label(montos[i].titulo1, "lblM1" + n)
            .at(i * ancho, 40)
            .size(ancho - 1, 5)
            .bold()
            .alignRight();
        cab.label(montos[i].titulo2, "lblM2" + n)
            .at(i * ancho, 45)
            .size(ancho - 1, 5)
            .bold()
            .alignRight();
        cab.label(num::formatear(h.dbl(montos[i].campo), montos[i].formato), "txtM" + n)
            .at(i * ancho, 50)
            .size(ancho - 1, 5)
            .alignRight();
    }
    auto& d = r->detail().setHeight(5);
    const struct {
        const char* titulo;
        const char* campo;
        const char* formato;
        double ancho;
    } cols2[] = {{"DESCRIPCION", "art_descripcion", "", 55},
                 {"CANT.", "dfa_cantidad", "#,0", 14},
                 {"CONTADO", "dfa_bruto_sin_interes", "#,0.00", 22},
                 {"CREDITO", "dfa_neto", "#,0.00", 22},
                 {"COSTO", "dfa_costo_total", "#,0.00", 22},
                 {"PAGO + INICIAL", "pago_parte", "#,0.00", 22},
                 {"BALANCE", "balance_parte", "#,0.00", 22},
                 {"% RECUP.", "recuperacion", "#,0.00", 20}};
    // x accumulates the widths: the columns start at 0, 55, 69 and so on, and end at 199, within
    // the 203.2 of the body. Widening a column uses up the 4.2 mm that remain.
    double x = 0;
    for (const auto& k : cols2) {
        const QString campo = QString::fromLatin1(k.campo);
        // Caption and field share x and width although one is in the page header and the other in
        // the detail, so each caption stands above its values.
        cab.label(k.titulo, "lblD" + campo).at(x, 57).size(k.ancho - 1, 5).bold();
        auto& fld = d.field(campo, "fld" + campo).at(x, 0).size(k.ancho - 1, 5);
        // An empty format marks a text column, which keeps the default alignment; the others are
        // formatted as numbers and aligned right.
        if (*k.formato) fld.setFormat(k.formato).alignRight();
        x += k.ancho;
    }
    r->setData(report::Data::fromRows(datos));
    return r;
}

// With nothing to print it returns silently. Report errors are shown here, while exceptions of
// other types, for instance from the query, go on to the guarded call of the button.
void TfproEntradaIncaute::frameImprimirClick()
{
    std::unique_ptr<report::Report> r = crearReporteResumen();
    if (!r) return;
    r->setPreviewMaximized(true);
    try {
        r->print(this);
    } catch (const report::Error& e) {
        ui::mostrarError(e.text());
    }
}
