/*
 * Builds a window of three tabs that narrow from search criteria to a list of pending
 * delivery-note lines and then to the detail of one note. A search fills sgconduces and opens the
 * two later tabs; entering the third reads the note of the current row again and fills sgDetalle.
 * The list and the detail are tied by the note number in column 4 and the document type in hidden
 * column 7. Leaving a detail cell runs the checks on it. Clearing returns to the first tab and
 * closes the others, and it runs at construction and on each activation too.
 */
#include "invoicing/screens/uprodespachomercanciaclientes.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/screens/busquedasedit.h"
#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/textos.h"
#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "invoicing/conduces_generacion.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

namespace {

// A blank date edit becomes a null QDate, so the search gets an invalid date for a bound the user
// left empty instead of whatever date the widget holds.
QDate fecha(const ui::DateEdit* e)
{
    return e->isBlank() ? QDate() : e->date();
}

}  // namespace

// Builds the tabs first, then fills the combos, connects the handlers and clears. The handlers and
// btnLimpiarClick use the grids and the tab widget, so those must exist before the connections are
// made.
TFprodespachomercanciaclientes::TFprodespachomercanciaclientes(QWidget* parent)
    : ui::ChildWindow("Fprodespachomercanciaclientes", parent)
{
    setWindowTitle("Despacho de Mercancias a clientes");
    pgDespacho = new QTabWidget(this);
    pgDespacho->setObjectName("pgDespacho");

    auto* criterio = new QWidget;
    auto* datos = new QWidget(criterio);
    ui::Fields f(datos);
    edittdo_codigo =
        f.edit("Tipo Documento", "edittdo_codigo", {.lookup = true, .upper = true, .width = 60});
    edittdo_descripcion = f.beside("edittdo_descripcion", {.readOnly = true, .width = 260});
    editfad_codigod = f.edit("Desde Número", "editfad_codigod", {.width = 100});
    editfad_codigoh = f.edit("Hasta Número", "editfad_codigoh", {.width = 100});
    editFAD_Fechad = f.date("Desde Fecha", "editFAD_Fechad");
    editFAD_fechah = f.date("Hasta Fecha", "editFAD_fechah");
    editalm_codigo = f.edit("Almacén", "editalm_codigo", {.lookup = true, .upper = true, .width = 60});
    editalmacen = f.beside("editalmacen", {.readOnly = true, .width = 260});
    editclt_codigo = f.edit("Cliente", "editclt_codigo", {.lookup = true, .upper = true, .width = 100});
    btnBuscar = new QPushButton("Buscar", criterio);
    btnBuscar->setObjectName("btnBuscar");
    btnLimpiar = new QPushButton("Limpiar", criterio);
    btnLimpiar->setObjectName("btnLimpiar");
    auto* bc = new QHBoxLayout;
    bc->addStretch(1);
    bc->addWidget(btnBuscar);
    bc->addWidget(btnLimpiar);
    auto* lc = new QVBoxLayout(criterio);
    lc->addWidget(datos);
    lc->addLayout(bc);
    lc->addStretch(1);
    pgDespacho->addTab(criterio, "Criterio de Busqueda");

    sgconduces = new ui::StringGrid;
    sgconduces->setObjectName("sgconduces");
    // Seven columns are shown and the eighth, index 7, is hidden. It holds the document type code
    // of the note, which the visible columns give only as a description.
    sgconduces->setColumnCount(8);
    sgconduces->setRowCount(0);
    sgconduces->setCaptions(
        {"S", "Fecha", "Documento", "Número", "Conduce", "Codigo", "Nombre Cliente"});
    const int anchos[] = {20, 75, 150, 70, 70, 80, 220};
    // The widths stop at index 6 because the array has seven entries, while the loop after it
    // covers all eight columns and so makes the whole list read-only.
    for (int i = 0; i < 7; ++i) sgconduces->setColWidth(i, anchos[i]);
    for (int i = 0; i < 8; ++i) sgconduces->setReadOnlyColumn(i);
    sgconduces->setColumnHidden(7, true);
    pgDespacho->addTab(sgconduces, "Conduces pendientes de despachar");

    auto* detalle = new QWidget;
    sgDetalle = new ui::StringGrid(detalle);
    sgDetalle->setObjectName("sgDetalle");
    sgDetalle->setColumnCount(kColumnasDetalle);
    sgDetalle->setRowCount(0);
    sgDetalle->setCaptions({"S", "Almacen", "Codigo Mercancia", "Cantidad",
                            "Descripcion Mercancia", "Referencia", "Cantidad a despachar"});
    const int anchosDetalle[] = {20, 60, 110, 70, 220, 100, 90};
    // kArticulo is 7, the number of widths in the array, so the loop covers columns 0 to 6. A
    // column added to the enum before kArticulo needs its width here too, or the loop reads past
    // the array.
    for (int i = 0; i < kArticulo; ++i) sgDetalle->setColWidth(i, anchosDetalle[i]);
    // What comes from the note is locked; the article code and the quantity to dispatch stay open,
    // as these are what the user types to be checked.
    for (int c : {kAlmacen, kCantidad, kDescripcion, kReferencia, kArticulo})
        sgDetalle->setReadOnlyColumn(c);
    sgDetalle->setRightAligned(kCantidad);
    sgDetalle->setRightAligned(kDespachar);
    // The hidden column keeps the article code of the note, which sgDetalleCeldaDejada compares
    // with the typed one.
    sgDetalle->setColumnHidden(kArticulo, true);
    sgDetalle->setEnterColumns({kCodigo, kDespachar});
    auto* abajo = new QWidget(detalle);
    ui::Fields g(abajo);
    cbTransporte = g.combo("Transporte", "cbTransporte", {});
    cbChofer = g.combo("Chofer", "cbChofer", {});
    btnAutorizar = new QPushButton("Autorizar/Imprimir", detalle);
    btnAutorizar->setObjectName("btnAutorizar");
    auto* ld = new QVBoxLayout(detalle);
    ld->addWidget(sgDetalle, 1);
    auto* pie = new QHBoxLayout;
    pie->addWidget(abajo);
    pie->addStretch(1);
    pie->addWidget(btnAutorizar);
    ld->addLayout(pie);
    pgDespacho->addTab(detalle, "Detalle del despacho");

    auto* todo = new QVBoxLayout(this);
    todo->addWidget(pgDespacho);
    resize(760, 480);

    // The lists of the company, transport by description and drivers by name.
    ui::guarded([this] {
        db::Connection& c = fdatamodulo->principal();
        db::Query m(c);
        m.sql("select mtr_codigo, mtr_descripcion from medios_transporte where cia_codigo = :cia")
            .bind("cia", gs_cia_codigo)
            .open();
        // Codes are trimmed before they become combo entries, so padding in a stored code does not
        // end up in the value of the entry.
        for (const db::Row& r : m.rows())
            cbTransporte->addEntry(r.str("mtr_codigo").trimmed(), r.str("mtr_descripcion"));
        db::Query h(c);
        h.sql("select cho_codigo, cho_nombres from choferes where cia_codigo = :cia")
            .bind("cia", gs_cia_codigo)
            .open();
        for (const db::Row& r : h.rows())
            cbChofer->addEntry(r.str("cho_codigo").trimmed(), r.str("cho_nombres"));
    });

    ui::onExit(edittdo_codigo, [this] { edittdo_codigoExit(); });
    // A blank warehouse code empties the name beside it without a lookup, so no earlier name stays
    // on screen.
    ui::onExit(editalm_codigo, [this] {
        const QString c = editalm_codigo->text().trimmed();
        editalmacen->setText(c.isEmpty() ? QString() : BuscarAlmacenEdit(editalm_codigo, true));
    });
    connect(btnBuscar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnBuscarClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    // Index 2 is the detail tab by the order of the addTab calls. Each entry to it loads the note
    // again, so codes, quantities and marks typed earlier are lost when the user leaves the tab
    // and comes back.
    connect(pgDespacho, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 2) ui::guarded([this] { cargarDetalle(); });
    });
    connect(sgDetalle, &QTableWidget::cellDoubleClicked, this, [this] { sgDetalleDblClick(); });
    sgDetalle->onCellLeave = [this](int col, int row) { return sgDetalleCeldaDejada(col, row); };
    // What a passed check should record is not settled, so the button records nothing.
    connect(this, &ui::ChildWindow::activated, this,
            [this] { ui::guarded([this] { FormActivate(); }); });
    // Starts in the cleared state, with only the criteria tab enabled.
    btnLimpiarClick();
}

TFprodespachomercanciaclientes::~TFprodespachomercanciaclientes()
{
    // This runs before the base destructor deletes the child widgets, while the members that the
    // handlers use still exist.
    disconnectHandlers();
}

// Clears on each activation, so criteria and results do not survive a return to the window. Then,
// if the active form is FProFacturas, it copies the type and number found there and searches at
// once.
void TFprodespachomercanciaclientes::FormActivate()
{
    btnLimpiarClick();
    if (gs_forma_activa != "FProFacturas") return;
    // The invoice in hand on the invoice screen, when one is open.
    for (QWidget* w : QApplication::allWidgets()) {
        // allWidgets covers the widgets of the whole application, so the window is recognised by
        // its object name. The first match decides: if its edits are missing or blank the method
        // ends without trying another.
        if (w->objectName() != "FProFacturas") continue;
        auto* tipo = w->findChild<QLineEdit*>("edittdo_codigo");
        auto* numero = w->findChild<QLineEdit*>("editfac_codigo");
        if (!tipo || !numero || tipo->text().trimmed().isEmpty() ||
            numero->text().trimmed().isEmpty())
            return;
        edittdo_codigo->setText(tipo->text().trimmed());
        // Both ends of the range get the same number, so invoice 120 searches from 120 to 120.
        editfad_codigod->setText(numero->text().trimmed());
        editfad_codigoh->setText(numero->text().trimmed());
        // A search without results throws from here; the activated handler runs this method inside
        // ui::guarded.
        btnBuscarClick();
        return;
    }
}

// A blank type passes. Any other must be found and have tdo_tipo FT, compared without regard to
// case; a type not found leaves the row empty and is refused with the same message.
void TFprodespachomercanciaclientes::edittdo_codigoExit()
{
    if (edittdo_codigo->text().trimmed().isEmpty()) return;
    db::Row tipo;
    edittdo_descripcion->setText(BuscarTipoDocumentoEdit(edittdo_codigo, &tipo));
    // The empty row is tested first, so the field is read only from a row that was found.
    if (tipo.isEmpty() || tipo.str("tdo_tipo").trimmed().toUpper() != "FT") {
        edittdo_codigo->setFocus();
        throw Rechazo(kNoEsFactura);
    }
}

void TFprodespachomercanciaclientes::btnBuscarClick()
{
    // The query gives one row per note line, not per note: a note with three pending lines appears
    // three times with the same number, and each of the three leads to the same detail. The joins
    // are inner, so a line whose customer, document type or article has no record is left out.
    CriteriosReporte q(fdatamodulo->principal(), "con.cia_codigo", gs_cia_codigo);
    q.select("select con.*, clt.clt_nombres, clt.clt_apellidos, tdo.tdo_descripcion,\n"
             "       art.art_descripcion, art.mod_codigo, art.art_referencia")
        .from("conduces con\n"
              "  join clientes clt on clt.cia_codigo = con.cia_codigo\n"
              "   and clt.clt_codigo = con.clt_codigo\n"
              "  join tipos_documentos tdo on tdo.cia_codigo = con.cia_codigo\n"
              "   and tdo.tdo_codigo = con.tdo_codigo_factura\n"
              "  join articulos art on art.cia_codigo = con.cia_codigo\n"
              "   and art.tpi_codigo = con.tpi_codigo and art.art_codigo = con.art_codigo")
        .where("con.loc_codigo = :loc")
        .bind("loc", gs_loc_codigo)
        .igual("con.tdo_codigo", edittdo_codigo->text())
        .rangoNumeros("con.con_numero", editfad_codigod->text(), editfad_codigoh->text())
        .rangoFechas("con.con_fecha", fecha(editFAD_Fechad), fecha(editFAD_fechah))
        .where("con.con_estado = 'P'")
        .orden("con.cia_codigo, con.loc_codigo, con.tdo_codigo, con.con_numero");
    const QList<db::Row> filas = q.abrir().rows();
    sgconduces->setRowCount(static_cast<int>(filas.size()));
    // With no rows the user goes back to the criteria before the error is thrown, and the code
    // below can count on a first row.
    if (filas.isEmpty()) {
        pgDespacho->setCurrentIndex(0);
        throw db::Error(kConducesSinRegistros);
    }
    for (int i = 0; i < filas.size(); ++i) {
        const db::Row& r = filas[i];
        const QDate d = r.date("fac_fecha");
        sgconduces->setCells(1, i, d.isValid() ? d.toString("dd/MM/yyyy") : QString());
        sgconduces->setCells(2, i, r.str("tdo_descripcion"));
        sgconduces->setCells(3, i, r.str("fac_numero"));
        sgconduces->setCells(4, i, r.str("con_numero"));
        sgconduces->setCells(5, i, r.str("clt_codigo"));
        // The outer trim removes the joining space when one part is empty: "Ana" with no surname
        // gives "Ana " and then "Ana".
        sgconduces->setCells(6, i, QString(r.str("clt_nombres").trimmed() + " " +
                                           r.str("clt_apellidos").trimmed())
                                       .trimmed());
        sgconduces->setCells(7, i, r.str("tdo_codigo"));
    }
    // Gives the list a current row, so cargarDetalle has a note to load even if the user goes to
    // the detail tab without clicking the list.
    sgconduces->setCurrent(1, 0);
    // The tabs are enabled before the switch, since clearing left them disabled.
    pgDespacho->setTabEnabled(1, true);
    pgDespacho->setTabEnabled(2, true);
    pgDespacho->setCurrentIndex(1);
}

void TFprodespachomercanciaclientes::btnLimpiarClick()
{
    LimpiarControles(this);
    sgconduces->setRowCount(0);
    sgDetalle->setRowCount(0);
    // The first tab is selected before the others are disabled. Qt picks a new current tab itself
    // when the current one is disabled, and landing on the detail tab would start its load.
    pgDespacho->setCurrentIndex(0);
    pgDespacho->setTabEnabled(1, false);
    pgDespacho->setTabEnabled(2, false);
}

// Takes the key of the note from the current row of the list and shows the lines of that note in
// item order. Unlike the search it does not filter by con_estado, so lines in another state appear
// too.
void TFprodespachomercanciaclientes::cargarDetalle()
{
    const int fila = sgconduces->row();
    // Without a current row there is no note to read, and the grid is left as it was.
    if (fila < 0 || fila >= sgconduces->rowCount()) return;
    db::Query q(fdatamodulo->principal());
    q.sql("select con.*, art.art_descripcion, art.mod_codigo, art.art_referencia")
        .sql("  from conduces con")
        .sql("  join articulos art on art.cia_codigo = con.cia_codigo")
        .sql("   and art.tpi_codigo = con.tpi_codigo and art.art_codigo = con.art_codigo")
        .sql(" where con.cia_codigo = :cia and con.loc_codigo = :loc")
        .sql("   and con.tdo_codigo = :tdo and con.con_numero = :num")
        .sql(" order by con.con_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", sgconduces->cells(7, fila))
        .bind("num", sgconduces->cells(4, fila).toLongLong());
    const QList<db::Row> lineas = q.open().rows();
    sgDetalle->setRowCount(static_cast<int>(lineas.size()));
    for (int i = 0; i < lineas.size(); ++i) {
        const db::Row& r = lineas[i];
        const QString cantidad = num::formatearCantidad(r.dbl("con_cantidad"));
        // Rows that stay after setRowCount keep their old cells, so the mark and the typed code of
        // the previous note must be emptied here.
        sgDetalle->setCells(kMarca, i, {});
        sgDetalle->setCells(kAlmacen, i, r.str("alm_codigo").trimmed());
        sgDetalle->setCells(kCodigo, i, {});
        sgDetalle->setCells(kCantidad, i, cantidad);
        sgDetalle->setCells(kDescripcion, i, r.str("art_descripcion"));
        sgDetalle->setCells(kReferencia, i, r.str("art_referencia"));
        // The quantity to dispatch starts equal to that of the note, so it passes its check unless
        // the user changes it.
        sgDetalle->setCells(kDespachar, i, cantidad);
        sgDetalle->setCells(kArticulo, i, r.str("art_codigo").trimmed());
    }
}

// Switches the mark of the row between "#" and empty; the mark changes no other cell.
void TFprodespachomercanciaclientes::sgDetalleDblClick()
{
    const int fila = sgDetalle->row();
    if (fila < 0) return;
    sgDetalle->setCells(kMarca, fila, sgDetalle->cells(kMarca, fila) == "#" ? QString() : "#");
}

bool TFprodespachomercanciaclientes::sgDetalleCeldaDejada(int col, int row)
{
    const QString texto = sgDetalle->cells(col, row).trimmed();
    // Each refusal empties the cell, shows its message and returns false, so the wrong value does
    // not stay behind.
    auto rechazar = [&](const QString& mensaje) {
        sgDetalle->setCells(col, row, {});
        ui::mostrarError(mensaje);
        return false;
    };
    // A blank code passes, so the user can move through the lines without filling each one.
    if (col == kCodigo && !texto.isEmpty()) {
        if (texto.toUpper() != sgDetalle->cells(kArticulo, row).toUpper())
            return rechazar("Articulo no corresponde con el articulo facturado");
        db::Query q(fdatamodulo->principal());
        q.sql("select ara_existencia from articulos_almacen")
            .sql(" where cia_codigo = :cia and tpi_codigo = :tpi and alm_codigo = :alm")
            .sql("   and art_codigo = :art")
            .bind("cia", gs_cia_codigo)
            .bind("tpi", gs_tpi_codigo)
            .bind("alm", sgDetalle->cells(kAlmacen, row))
            .bind("art", sgDetalle->cells(kArticulo, row))
            .open();
        if (q.isEmpty()) return rechazar("Este articulo no existe en el almacen seleccionado.");
        // Stock is compared with the quantity of the note, not with the typed one. For a note of
        // 5, a stock of 5 passes and a stock of 4 is refused.
        if (q.dbl("ara_existencia") < ConvertirTextoANumero(sgDetalle->cells(kCantidad, row)))
            return rechazar("La cantidad facturada es mayor a la existencia.");
    }
    if (col == kDespachar) {
        const double v = ConvertirTextoANumero(texto);
        // Only the full quantity of the note or zero is accepted: for a note of 10, 10 and 0 pass
        // and 9 is refused. The comparison allows for rounding in doubles, and zero is set apart
        // because qFuzzyCompare does not work against zero.
        if (v > 0 && !qFuzzyCompare(v, ConvertirTextoANumero(sgDetalle->cells(kCantidad, row))))
            return rechazar("Esta cantidad no corresponde con la cantidad Facturada");
    }
    return true;
}
