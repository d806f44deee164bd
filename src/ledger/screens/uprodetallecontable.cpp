/*
 * Shows the accounting lines of an inventory document, stores them and prints them as a pre-entry.
 * A document type and number, typed or handed over in globals, lead to a search that fills a
 * read-only grid and the totals. Saving reads the lines back from that grid together with the date
 * kept from the search, and printing queries the stored rows instead of the grid. The buttons
 * enforce this order: a search decides whether saving is allowed, and a completed save enables
 * printing.
 */
#include "ledger/screens/uprodetallecontable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "core/reports/ureportecriterios.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

TFProDetalleContable::TFProDetalleContable(QWidget* parent)
    : ui::ChildWindow("FProDetalleContable", parent)
{
    setWindowTitle("Detalle Contable por Transacción");
    // btnImprimirClick shows its report through this member, so the destination can be replaced
    // without touching the printing code. MaximizarVistaPrevia has to run before
    // previewMaximized() is read for the next call.
    presentar = [this](report::Report& r) {
        MaximizarVistaPrevia(r);
        report::Preview::run(r, r.previewMaximized(), this);
    };
    auto* cabecera = new QWidget(this);
    ui::Fields f(cabecera);
    editTdo_codigo =
        f.edit("Tipo Docmto", "editTdo_codigo", {.lookup = true, .upper = true, .width = 60});
    editdocumento = f.beside("editdocumento", {.readOnly = true, .width = 240});
    edittri_codigo = f.edit("Número", "edittri_codigo", {.width = 100});
    edittri_fecha = f.edit("Fecha", "edittri_fecha", {.readOnly = true, .width = 100});
    editpfi_ano = f.edit("Año", "editpfi_ano", {.readOnly = true, .width = 60});
    editdpf_codigo = f.edit("Período", "editdpf_codigo", {.readOnly = true, .width = 40});
    editCDI_CODIGO = f.edit("Código Diario", "editCDI_CODIGO",
                            {.lookup = true, .upper = true, .width = 60});
    editCdiDescripcion = f.beside("editCdiDescripcion", {.readOnly = true, .width = 240});

    sgDetalle = new ui::StringGrid(this);
    sgDetalle->setObjectName("sgDetalle");
    sgDetalle->setColumnCount(5);
    sgDetalle->setCaptions({"Cuenta", "Descripción", "Centro", "Débito", "Crédito"});
    const int anchos[] = {90, 240, 60, 100, 100};
    for (int c = 0; c < 5; ++c) {
        sgDetalle->setColWidth(c, anchos[c]);
        // No column can be edited, which matters because btnGrabarClick takes the lines from the
        // cells: what is saved is what the search put there.
        sgDetalle->setReadOnlyColumn(c);
    }
    sgDetalle->setRightAligned(3);
    sgDetalle->setRightAligned(4);
    sgDetalle->reset(0);

    auto* totales = new QHBoxLayout;
    totales->addStretch();
    totales->addWidget(new QLabel("Totales ========>", this));
    lblDebito = new QLabel("0.00", this);
    lblDebito->setObjectName("lblDebito");
    lblCredito = new QLabel("0.00", this);
    lblCredito->setObjectName("lblCredito");
    for (QLabel* l : {lblDebito, lblCredito}) {
        l->setMinimumWidth(100);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totales->addWidget(l);
    }

    auto* botones = new QHBoxLayout;
    // Takes the button by reference so that the member itself is set. The click lambda copies the
    // method pointer, since it outlives this call, and wraps it in ui::guarded because the actions
    // report problems by throwing.
    auto boton = [&](QPushButton*& b, const QString& texto, const QString& nombre,
                     void (TFProDetalleContable::*accion)()) {
        b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        botones->addWidget(b);
        connect(b, &QPushButton::clicked, this,
                [this, accion] { ui::guarded([this, accion] { (this->*accion)(); }); });
    };
    boton(btnBuscar, "&Buscar", "btnBuscar", &TFProDetalleContable::btnBuscarClick);
    boton(btnGrabar, "&Grabar", "btnGrabar", &TFProDetalleContable::btnGrabarClick);
    boton(btnImprimir, "Imprimir", "btnImprimir", &TFProDetalleContable::btnImprimirClick);
    boton(btnLimpiar, "&Limpiar", "btnLimpiar", &TFProDetalleContable::btnLimpiarClick);
    botones->addStretch();
    // Nothing has been searched yet. Grabar is then governed by the result of the search and
    // Imprimir by the save.
    btnGrabar->setEnabled(false);
    btnImprimir->setEnabled(false);

    ui::onExit(editTdo_codigo, [this] {
        editdocumento->clear();
        const QString t = editTdo_codigo->text().trimmed();
        if (!t.isEmpty()) editdocumento->setText(BuscarTipoDocumentoEdit(t));
    });
    ui::onExit(edittri_codigo, [this] {
        // Leaving the number searches at once, with no need for the button. A blank number is
        // skipped, so merely passing through the field raises no message.
        if (!edittri_codigo->text().trimmed().isEmpty()) ui::guarded([this] { btnBuscarClick(); });
    });
    ui::onExit(editCDI_CODIGO, [this] {
        editCdiDescripcion->clear();
        const QString cdi = editCDI_CODIGO->text().trimmed();
        if (!cdi.isEmpty()) editCdiDescripcion->setText(BuscarCodigoDiario(cdi, true));
    });
    connect(this, &ui::ChildWindow::activated, this, [this] { ui::guarded([this] { activar(); }); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(cabecera);
    l->addWidget(sgDetalle, 1);
    l->addLayout(totales);
    l->addLayout(botones);
    resize(640, 480);
}

TFProDetalleContable::~TFProDetalleContable()
{
    // The exit handlers use this and the fields, so they are removed before the base destructors
    // take the widgets away.
    ui::dropExitHandlers(this);
}

void TFProDetalleContable::activar()
{
    // The default journal comes from the company's parameters, and only while the field is blank,
    // so a code typed by the user survives another activation. A company without a parameter row
    // leaves it empty.
    if (editCDI_CODIGO->text().trimmed().isEmpty()) {
        db::Query p(Conexion());
        p.sql("select cdi_codigo_inv from parametros_con where cia_codigo = :cia")
            .bind("cia", gs_cia_codigo)
            .open();
        const QString cdi = p.isEmpty() ? QString() : p.str("cdi_codigo_inv").trimmed();
        editCDI_CODIGO->setText(cdi);
        if (!cdi.isEmpty()) editCdiDescripcion->setText(BuscarCodigoDiario(cdi, false));
    }
    // Another screen can hand over a document in these two globals, and it is then searched
    // without a click. A blank type or a number of 0 leaves the fields for the user to fill. The
    // globals are not reset here, so a later activation searches the same document again.
    if (!gs_tdo_codigo_doc.trimmed().isEmpty() && gi_numero_doc > 0) {
        editTdo_codigo->setText(gs_tdo_codigo_doc.trimmed());
        editdocumento->setText(BuscarTipoDocumentoEdit(editTdo_codigo->text()));
        edittri_codigo->setText(QString::number(gi_numero_doc));
        btnBuscarClick();
    }
}

qint64 TFProDetalleContable::numero() const
{
    // Text that is not a whole number, or one too large for 64 bits, gives -1: "125" returns 125
    // and "12a" returns -1. A typed negative number comes back as it is, so callers should test
    // for less than zero and not for -1 alone.
    bool ok = false;
    const qint64 n = edittri_codigo->text().trimmed().toLongLong(&ok);
    return ok ? n : -1;
}

void TFProDetalleContable::btnBuscarClick()
{
    // The focus moves before the throw, so the user is already in the field to correct when the
    // message has been shown.
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        editTdo_codigo->setFocus();
        throw db::Error("Debe especificar un tipo de documento.");
    }
    if (edittri_codigo->text().trimmed().isEmpty()) {
        edittri_codigo->setFocus();
        throw db::Error("Debe especificar un numero de transaccion.");
    }
    // A number that is no number finds nothing, like an unknown one.
    if (numero() < 0) throw db::Error("No se encontraron registros.");
    const DetalleInventario d =
        ArmarDetalleInventario(Conexion(), editTdo_codigo->text().trimmed(), numero());

    // Kept as a date for btnGrabarClick, so the save does not depend on the text format of the
    // field. Year and period are taken from the same date: 15/03/2024 fills in 2024 and 03.
    fecha_ = d.fecha;
    edittri_fecha->setText(d.fecha.toString("dd/MM/yyyy"));
    editpfi_ano->setText(d.fecha.toString("yyyy"));
    editdpf_codigo->setText(d.fecha.toString("MM"));
    btnGrabar->setEnabled(d.grabable);
    // A new search withdraws the permission to print until these lines have been saved, because
    // the print reads the stored rows.
    btnImprimir->setEnabled(false);
    // Filled afresh each time, so leaving the number twice shows the lines once.
    sgDetalle->reset(0);
    // A document without lines still leaves one blank row in the grid, which btnGrabarClick skips
    // as empty.
    sgDetalle->setRowCount(std::max<int>(1, static_cast<int>(d.lineas.size())));
    for (int r = 0; r < d.lineas.size(); ++r) {
        const LineaDetalleInventario& x = d.lineas[r];
        sgDetalle->setCells(0, r, x.cat_codigo);
        sgDetalle->setCells(1, r, x.descripcion);
        sgDetalle->setCells(2, r, x.cco_codigo);
        // A zero is left blank so that a line shows just the side it has: a debit of 150 with a
        // credit of 0 fills column 3 and leaves column 4 empty.
        sgDetalle->setCells(3, r, x.debito != 0 ? num::formatear(x.debito, report::kMascaraMonto) : QString());
        sgDetalle->setCells(4, r, x.credito != 0 ? num::formatear(x.credito, report::kMascaraMonto) : QString());
    }
    // The totals come ready from ArmarDetalleInventario and are not added up from the cells, so a
    // change to how the grid is filled does not alter them.
    lblDebito->setText(num::formatear(d.debito, report::kMascaraMonto));
    lblCredito->setText(num::formatear(d.credito, report::kMascaraMonto));
}

// Rebuilds the lines from the text of the grid. The amounts pass through the display mask, so its
// decimals limit what is stored, and a change to the mask reaches the saved figures too.
void TFProDetalleContable::btnGrabarClick()
{
    QList<LineaDetalleInventario> lineas;
    for (int r = 0; r < sgDetalle->rowCount(); ++r) {
        if (sgDetalle->isRowEmpty(r)) continue;
        // The values are positional and must follow the field order of LineaDetalleInventario,
        // which here matches the grid columns: account, description, centre, debit, credit.
        lineas.append({sgDetalle->cells(0, r).trimmed(), sgDetalle->cells(1, r),
                       sgDetalle->cells(2, r).trimmed(), num::leer(sgDetalle->cells(3, r)),
                       num::leer(sgDetalle->cells(4, r))});
    }
    GrabarDetalleInventario(Conexion(), editTdo_codigo->text().trimmed(), numero(), fecha_,
                            lineas);
    // Reached only when the save did not throw, so a failed save leaves printing as it was.
    btnImprimir->setEnabled(true);
}

void TFProDetalleContable::btnImprimirClick()
{
    db::Query q(Conexion());
    // The left join keeps lines whose account is not in the catalogue; they print without a
    // description instead of dropping out and upsetting the totals. The order by tdc_item fixes
    // the sequence of the lines.
    q.sql("select tdc.tdc_item, tdc.tdc_fecha, tdc.cat_codigo, cat.cat_descripcion,")
        .sql("       tdc.tdc_debito, tdc.tdc_credito")
        .sql("  from transacciones_inv_contable tdc")
        .sql("  left join catalogo_cuentas cat on cat.cia_codigo = tdc.cia_codigo")
        .sql("   and cat.cat_codigo = tdc.cat_codigo")
        .sql(" where tdc.cia_codigo = :cia and tdc.loc_codigo = :loc")
        .sql("   and tdc.tdo_codigo = :tdo and tdc.tri_codigo = :tri")
        .sql(" order by tdc.tdc_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", editTdo_codigo->text().trimmed())
        .bind("tri", numero())
        .open();
    if (q.isEmpty()) throw db::Error("No se encontraron registros. Por favor verifique.");
    // The date of the first row supplies the year and month of the heading for the whole report.
    const QDate f = q.date("tdc_fecha");

    EncabezadoReporte e;
    e.compania = ObtenerTituloReporte(gs_loc_codigo);
    e.destacado = gb_loc_indicador_rep;
    e.titulo = "Pre-Entrada";
    e.lineas << "Ano: " + f.toString("yyyy") + "   Mes: " + f.toString("MM");
    e.columnas = {{"CUENTA", "cat_codigo", 35, {}},
                  {"DESCRIPCION", "cat_descripcion", 90, {}},
                  {"DEBITO", "tdc_debito", 35, report::kMascaraMonto},
                  {"CREDITO", "tdc_credito", 35, report::kMascaraMonto}};
    auto r = ReporteListado("rEntrada", e, report::Data::fromQuery(q));
    // These names must match the field names given in e.columnas, since the totals are placed by
    // looking up the column there.
    for (const char* m : {"tdc_debito", "tdc_credito"})
        TotalColumna(r->summary(), e.columnas, m, report::kMascaraMonto);
    // The member owns the report, so it outlives the click, and the next print replaces it. With
    // presentar empty the report is still built and kept, just not shown.
    reporte_ = std::move(r);
    if (presentar) presentar(*reporte_);
}

// Returns the grid, totals and buttons to their starting state. The document fields and fecha_ are
// not touched, so Buscar can bring the same document back.
void TFProDetalleContable::btnLimpiarClick()
{
    lblDebito->setText("0.00");
    lblCredito->setText("0.00");
    btnBuscar->setEnabled(true);
    btnGrabar->setEnabled(false);
    btnImprimir->setEnabled(false);
    sgDetalle->reset(0);
    sgDetalle->setRowCount(1);
}
