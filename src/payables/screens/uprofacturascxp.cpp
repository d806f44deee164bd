/*
 * Runs the form that enters, saves, reopens and prints supplier invoices. The header fields feed
 * montos() and GetTotal(), which derive the net amount in neto_ and from it propose the instalment
 * rows. Three tabs hold instalments, accounting lines and products, and their cell handlers check
 * codes by throwing Rechazo. factura() gathers the whole screen into one FacturaCxp, which
 * btnGrabarClick() verifies, confirms, saves and shows again. editfcc_codigoExit() goes the other
 * way, from a typed number to mostrar(). Printing reads the stored invoice and builds its report
 * in a free function that needs no form.
 */
#include "payables/screens/uprofacturascxp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "payables/cxp_reglas.h"
#include "payables/transaccionescxp.h"
#include "platform/db/query.h"
#include "platform/report/data.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

namespace {

// Amounts as the user types them: only digits, sign and point count, blank is 0.
double leerFactura(const QString& texto)
{
    return num::leer(texto);
}

// Text that does not fit the format gives an invalid QDate, not an error. celdaExit() tests for
// that and rejects the cell, while factura() passes the result on as it is.
QDate fechaCeldaFactura(const QString& texto)
{
    return QDate::fromString(ui::DateEdit::normalize(texto.trimmed()), "dd/MM/yyyy");
}

// derecha and soloLectura hold column indexes counted in the order of titulos, so reordering the
// captions means changing those lists and the widths too. The grid belongs to parent, which
// deletes it.
ui::StringGrid* crearGridFactura(QWidget* parent, const QString& nombre, const QStringList& titulos,
                          const QList<int>& anchos, const QList<int>& derecha,
                          const QList<int>& soloLectura)
{
    auto* g = new ui::StringGrid(parent);
    g->setObjectName(nombre);
    g->setColumnCount(static_cast<int>(titulos.size()));
    g->setCaptions(titulos);
    for (int c = 0; c < anchos.size(); ++c) g->setColWidth(c, anchos[c]);
    for (int c : derecha) g->setRightAligned(c);
    for (int c : soloLectura) g->setReadOnlyColumn(c);
    g->setEntryRow(true);
    g->reset(0);
    return g;
}

}  // namespace

// The order matters here: header fields first, then the instalment columns, then the tabs and
// their grids, and last the exit handlers and starting values. reiniciarGrids() touches all three
// grids, so it can only run once they exist.
TFProFacturascxp::TFProFacturascxp(QWidget* parent)
    : TFormaDocumento("FProFacturascxp", "Registro de Facturas", parent)
{
    ui::Fields f(cabecera());
    agregarTipoNumero(f, "Tipo Docmto", "Número", "editfcc_codigo");
    // This and editfcc_codigo below are second names for widgets the form already has, not new
    // ones. A change made through either name shows in both.
    edittdo_codigo = editTdo_codigo;
    edittdo_codigo->setObjectName("edittdo_codigo");
    editdocumento->setObjectName("editDocumento");
    editfcc_codigo = editNumero;
    editfcc_codigo->setMaxLength(10);
    editfcc_fecha = f.date("Fecha", "editfcc_fecha");
    editsup_codigo = f.edit("Suplidor", "editsup_codigo",
                            {.lookup = true, .upper = true, .width = 100, .maxLength = 10});
    editsuplidor = f.beside("editsuplidor", {.readOnly = true, .width = 260});
    editfcc_concepto = f.edit("Concepto", "editfcc_concepto", {.maxLength = 200});
    editfcp_referencia = f.edit("No. Factura", "editfcp_referencia",
                                {.upper = true, .width = 160, .maxLength = 30});
    // Related fields share a row: the whole form fits a 1366x768 window with "Grabar" in sight.
    editfcp_ncf =
        f.editBeside("NCF", "editfcp_ncf", {.upper = true, .width = 170, .maxLength = 19});
    // Each amount field gets the same exit handler, because GetTotal() rereads and reformats all
    // of them whichever one was left. The lambda borrows f by reference and is used only inside
    // this constructor, while the handler it installs captures just this.
    auto importe = [&](const QString& titulo, const QString& nombre, bool alLado,
                       bool soloLectura = false) {
        const ui::EditOptions o{.readOnly = soloLectura, .width = 120, .maxLength = 18,
                                .right = true};
        QLineEdit* e = alLado ? f.editBeside(titulo, nombre, o) : f.edit(titulo, nombre, o);
        ui::onExit(e, [this] { GetTotal(); });
        return e;
    };
    editfcp_monto_bruto = importe("Monto Bruto", "editfcp_monto_bruto", false);
    editfcp_monto_itbis = importe("Itbis", "editfcp_monto_itbis", true);
    editisc = importe("Imp. Sel. Cons.", "editisc", false);
    editotrosimpueuestos = importe("Otros Impuestos", "editotrosimpueuestos", true);
    editfcp_itbis_retenido = importe("Itbis Retenido", "editfcp_itbis_retenido", false);
    editisrretenido = importe("ISR Retenido", "editisrretenido", true);
    // Read-only because it is a result: GetTotal() and mostrar() write it, and montos() does not
    // read it back.
    editfcc_monto = importe("Monto Total", "editfcc_monto", false, true);
    editfcc_cantidad_cuotas = f.edit("Can. Cuotas", "editfcc_cantidad_cuotas",
                                     {.width = 60, .maxLength = 3, .right = true});
    editfcc_monto_cuotas = f.editBeside("Monto Cuotas", "editfcc_monto_cuotas",
                                        {.readOnly = true, .width = 120, .right = true});
    editccg_codigo = f.edit("Clase Gasto", "editccg_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editclasegasto = f.beside("editclasegasto", {.readOnly = true, .width = 220});
    editcpa_codigo = f.edit("Condición", "editcpa_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editcondicion = f.beside("editcondicion", {.readOnly = true, .width = 220});
    editusuario = f.editBeside("Usuario", "editusuario", {.readOnly = true, .width = 120});

    // The position of each entry is the column index the c... constants refer to, so both must
    // change together. The LOC_CODIGO entry ties a lookup to the location column.
    definirColumnas({{"Factura", ColumnaDocumento::Codigo, 80, {}, true},
                     {"Fecha", ColumnaDocumento::Fecha, 85, {}, true},
                     {"No. Cuota", ColumnaDocumento::Codigo, 70},
                     {"Fecha Vence", ColumnaDocumento::Fecha, 85},
                     {"Monto Cuota", ColumnaDocumento::Monto, 110, "###,###,##0.00"},
                     {"Localidad", ColumnaDocumento::Codigo, 70, {}, false, "LOC_CODIGO"},
                     {"Descripcion Localidad", ColumnaDocumento::Texto, 220, {}, true}});
    for (int c : {int(cFactura), int(cCuota), int(cMonto)}) sgDetalle->setRightAligned(c);
    sgDetalle->setEnterColumns({cCuota, cVence, cMonto, cLocalidad});
    sgDetalle->onRowDone = [this](int row) {
        // The next row starts as the one above.
        const int next = row + 1;
        // Finishing the last row adds one: with 3 rows, leaving row 2 gives next = 3 and the grid
        // grows to 4. The next row is filled only when its invoice cell is blank, so going back
        // over existing instalments does not overwrite their dates.
        if (next >= sgDetalle->rowCount()) sgDetalle->setRowCount(next + 1);
        if (sgDetalle->cells(cFactura, next).trimmed().isEmpty())
            for (int c : {int(cFactura), int(cFecha), int(cVence)})
                sgDetalle->setCells(c, next, sgDetalle->cells(c, row));
        return true;
    };

    // The tabs take the instalment grid's place in the base's layout.
    pcDetalle = new QTabWidget(this);
    pcDetalle->setObjectName("pcDetalle");
    if (auto* l = qobject_cast<QVBoxLayout*>(layout())) {
        // The position has to be read before the grid is removed, since afterwards indexOf() would
        // no longer find it.
        const int i = l->indexOf(sgDetalle);
        l->removeWidget(sgDetalle);
        l->insertWidget(i, pcDetalle, 1);
    }
    sgDetalle->setParent(pcDetalle);
    pcDetalle->addTab(sgDetalle, "Detalle del Documento");

    auto* contable = new QWidget(pcDetalle);
    contable->setObjectName("tsContable");
    sgDetalleContable =
        crearGridFactura(contable, "sgDetalleContable",
                  {"Localidad", "Cuenta", "Descripción", "Cento Costo", "Débito", "Crédito"},
                  {70, 120, 260, 80, 110, 110}, {kDebito, kCredito}, {kDescripcion});
    sgDetalleContable->setLookupField(kLocalidad, "LOC_CODIGO");
    sgDetalleContable->setLookupField(kCuenta, "CAT_CODIGO");
    sgDetalleContable->setLookupField(kCentro, "CCO_CODIGO");
    sgDetalleContable->setEnterColumns({kLocalidad, kCuenta, kCentro, kDebito, kCredito});
    sgDetalleContable->onCellLeave = [this](int col, int row) { return celdaContable(col, row); };
    sgDetalleContable->onRowDone = [this](int row) { return filaContableTerminada(row); };
    // Totals follow each cell change, including those made by code. Routines that fill many cells
    // therefore block this grid's signals and call recalcularContable() once at the end.
    connect(sgDetalleContable, &QTableWidget::cellChanged, this, [this] { recalcularContable(); });
    lblDebito = new QLabel("0.00", contable);
    lblDebito->setObjectName("lblDebito");
    lblCredito = new QLabel("0.00", contable);
    lblCredito->setObjectName("lblCredito");
    auto* totales = new QHBoxLayout;
    totales->addStretch();
    totales->addWidget(lblDebito);
    totales->addSpacing(40);
    totales->addWidget(lblCredito);
    auto* lc = new QVBoxLayout(contable);
    lc->setContentsMargins(2, 2, 2, 2);
    lc->addWidget(sgDetalleContable, 1);
    lc->addLayout(totales);
    pcDetalle->addTab(contable, "Detalle Contable");

    sgDetallea = crearGridFactura(pcDetalle, "sgDetallea",
                           {"Producto", "Descripción del Producto", "Referencia", "Cantidad",
                            "Costo", "Total"},
                           {110, 260, 110, 90, 100, 110}, {aCantidad, aCosto, aTotal},
                           {aDescripcion, aReferencia, aTotal});
    sgDetallea->setLookupField(aProducto, "art_codigo");
    sgDetallea->setEnterColumns({aProducto, aCantidad, aCosto});
    sgDetallea->onCellLeave = [this](int col, int row) { return celdaArticulo(col, row); };
    sgDetallea->onRowDone = [this](int row) { return filaArticuloTerminada(row); };
    pcDetalle->addTab(sgDetallea, "Productos");

    ui::onExit(editsup_codigo, [this] { editsup_codigoExit(); });
    ui::onExit(editccg_codigo, [this] { editccg_codigoExit(); });
    ui::onExit(editcpa_codigo, [this] { editcpa_codigoExit(); });
    ui::onExit(editfcc_cantidad_cuotas, [this] { editfcc_cantidad_cuotasExit(); });
    // btnImprimirClick() hands its finished report to this function object instead of opening the
    // preview itself, so how a report is shown can be replaced without touching the printing code.
    presentar = [this](report::Report& r) { report::Preview::run(r, true, this); };
    resize(1000, 610);
    reiniciarGrids();
    editfcc_fecha->setDate(FechaServidor());
    editusuario->setText(gs_usr_codigo);
}

TFProFacturascxp::~TFProFacturascxp()
{
    // The child widgets are deleted by the QWidget base, after this class's own members are gone.
    // Their exit handlers capture this, so they are dropped first to keep a late focus change from
    // calling into a half-destroyed form.
    ui::dropExitHandlers(this);
}

void TFProFacturascxp::reiniciarGrids()
{
    InicializarGrid(sgDetalle, 0);
    InicializarGrid(sgDetalleContable, 0);
    InicializarGrid(sgDetallea, 0);
}

void TFProFacturascxp::limpiar()
{
    // The base clears first, then this form puts back its own starting state. Date and user have
    // to be set after that call, as the constructor does after building the fields.
    TFormaDocumento::limpiar();
    exigeContable_ = false;
    ncf_codigo_.clear();
    neto_ = "0.00";
    reiniciarGrids();
    // editfcc_codigoExit() may have disabled saving for the invoice shown before, and a new entry
    // must be able to save again.
    btnGrabar->setEnabled(true);
    editfcc_fecha->setDate(FechaServidor());
    editusuario->setText(gs_usr_codigo);
    edittdo_codigo->setFocus();
}

// ---- Header ----

void TFProFacturascxp::edittdo_codigoExit()
{
    // What the previous type left behind is cleared before the lookup. The two members are set
    // again only after every check has passed, so a rejected or blank type leaves no accounting
    // requirement and no NCF code in force.
    exigeContable_ = false;
    ncf_codigo_.clear();
    editdocumento->clear();
    const QString codigo = edittdo_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    const auto tipo = LeerTipoFacturaCxp(Conexion(), codigo);
    // tipo is dereferenced right below, so this code relies on EnfocarYRechazar() not returning.
    // The other lookups in this form follow the same pattern.
    if (!tipo) EnfocarYRechazar(edittdo_codigo, "Tipo de documento no encontrado.");
    editdocumento->setText(tipo->descripcion);
    // The description is already on screen at this point, so the user sees which type was refused.
    if (!tipo->factura) EnfocarYRechazar(edittdo_codigo, kFcpNoEsFactura);
    if (!tipo->afectaCxp) EnfocarYRechazar(edittdo_codigo, kFcpNoAfectaCxp);
    exigeContable_ = tipo->exigeContable;
    ncf_codigo_ = tipo->ncf_codigo;
}

void TFProFacturascxp::editsup_codigoExit()
{
    // The name is cleared before the code is checked, so a blank or unknown supplier never stands
    // beside the name of the previous one.
    editsuplidor->clear();
    const QString codigo = editsup_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    const auto s = LeerSuplidorTransaccionCxp(Conexion(), codigo);
    if (!s) EnfocarYRechazar(editsup_codigo, kFcpSuplidorNoEncontrado);
    editsuplidor->setText(s->nombre);
}

void TFProFacturascxp::editccg_codigoExit()
{
    editclasegasto->clear();
    if (editccg_codigo->text().trimmed().isEmpty()) return;
    editclasegasto->setText(BuscarClasificacionCostosGastos(editccg_codigo->text().trimmed()));
}

void TFProFacturascxp::editcpa_codigoExit()
{
    editcondicion->clear();
    const QString codigo = editcpa_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    db::Query q(Conexion());
    // Payment conditions are looked up within the current company, so the same code may mean
    // something else in another one. Both values are bound as parameters, not pasted into the SQL.
    q.sql("select cpa_descripcion from condiciones_pago where cia_codigo = :cia and cpa_codigo = :cpa")
        .bind("cia", gs_cia_codigo)
        .bind("cpa", codigo)
        .open();
    if (q.isEmpty()) EnfocarYRechazar(editcpa_codigo, kFcpCondicionNoEncontrada);
    editcondicion->setText(q.str("cpa_descripcion").trimmed());
}

MontosFacturaCxp TFProFacturascxp::montos() const
{
    // The values are matched to the fields of MontosFacturaCxp by position alone: gross, ITBIS,
    // selective tax, other taxes, withheld ITBIS, withheld ISR. Swapping two of them would still
    // compile and would give wrong totals.
    return {leerFactura(editfcp_monto_bruto->text()),    leerFactura(editfcp_monto_itbis->text()),
            leerFactura(editisc->text()),                leerFactura(editotrosimpueuestos->text()),
            leerFactura(editfcp_itbis_retenido->text()), leerFactura(editisrretenido->text())};
}

void TFProFacturascxp::GetTotal()
{
    // All six amounts are read before any field is rewritten, so the reformatting below cannot
    // affect the calculation. Blank fields count as 0 and come back formatted as zero.
    const MontosFacturaCxp m = montos();
    editisrretenido->setText(num::formatearMonto(m.isrRetenido, "#,0.00"));
    editisc->setText(num::formatearMonto(m.selectivo, "#,0.00"));
    editotrosimpueuestos->setText(num::formatearMonto(m.otros, "#,0.00"));
    editfcp_monto_bruto->setText(num::formatearMonto(m.bruto, "#,0.00"));
    editfcp_monto_itbis->setText(num::formatearMonto(m.itbis, "#,0.00"));
    editfcp_itbis_retenido->setText(num::formatearMonto(m.itbisRetenido, "#,0.00"));
    editfcc_monto->setText(num::formatearMonto(m.total(), "#,0.00"));
    // The net is kept as plain text without thousands separators and is read back with
    // leerFactura(). It, and not the total shown on screen, is what the instalments divide.
    neto_ = num::formatearMonto(m.neto(), "0.00");
    // Any change of an amount proposes the instalments again.
    editfcc_cantidad_cuotasExit();
}

void TFProFacturascxp::editfcc_cantidad_cuotasExit()
{
    // Rebuilds the instalment rows from neto_, the count and the invoice date. GetTotal() ends
    // here as well, so rows edited by hand are replaced whenever an amount field is left.
    const double neto = leerFactura(neto_);
    // A count of 1 is proposed only when there is something to pay and the user left the field
    // blank. A count already typed is kept.
    if (neto > 0 && editfcc_cantidad_cuotas->text().trimmed().isEmpty())
        editfcc_cantidad_cuotas->setText("1");
    const int cantidad = static_cast<int>(leerFactura(editfcc_cantidad_cuotas->text()));
    // The test avoids dividing by zero when the count is blank or 0. A net of 1,000.00 in 3
    // instalments shows 333.33 here, but the amounts of the rows come from
    // GenerarCuotasFacturaCxp().
    if (cantidad > 0) editfcc_monto_cuotas->setText(num::formatearMonto(neto / cantidad, "#,0.00"));
    if (editfcc_fecha->isBlank()) editfcc_fecha->setDate(FechaServidor());
    // Done before the new instalments are computed, so when none result the early return below
    // does not leave the old ones on screen.
    InicializarGrid(sgDetalle, 0);
    const QList<CuotaFacturaCxp> cuotas =
        GenerarCuotasFacturaCxp(neto, cantidad, editfcc_fecha->date());
    if (cuotas.isEmpty()) return;
    sgDetalle->setRowCount(static_cast<int>(cuotas.size()));
    int row = 0;
    for (const CuotaFacturaCxp& k : cuotas) {
        // The invoice number is still blank for a new invoice; btnGrabarClick() writes it into
        // these rows after saving. The location is not proposed here either: the user types it, or
        // saving fills in the current one.
        sgDetalle->setCells(cFactura, row, editfcc_codigo->text().trimmed());
        sgDetalle->setCells(cFecha, row, editfcc_fecha->date().toString("dd/MM/yyyy"));
        sgDetalle->setCells(cCuota, row, k.numero);
        sgDetalle->setCells(cVence, row, k.vence.toString("dd/MM/yyyy"));
        sgDetalle->setCells(cMonto, row, num::formatearMonto(k.monto, "#,0.00"));
        ++row;
    }
}

// ---- Instalments ----

bool TFProFacturascxp::celdaExit(int col, int row)
{
    // Amounts are rewritten in the common format, and a blank cell stays blank instead of turning
    // into zero.
    if (col == cMonto) {
        const QString t = sgDetalle->cells(cMonto, row).trimmed();
        if (!t.isEmpty()) sgDetalle->setCells(cMonto, row, num::formatearMonto(leerFactura(t)));
        return true;
    }
    if (col == cVence) {
        const QString t = sgDetalle->cells(cVence, row).trimmed();
        // A blank due date may be left for now. Only text that cannot be read as a date is
        // refused.
        if (!t.isEmpty() && !fechaCeldaFactura(t).isValid()) throw Rechazo("Fecha no válida.");
        return true;
    }
    if (col != cLocalidad) return true;
    const QString loc = sgDetalle->cells(cLocalidad, row).trimmed().toUpper();
    // Cleared before the lookup, so a location that is refused or erased does not keep the
    // description of the earlier one.
    sgDetalle->setCells(cDescLocalidad, row, QString());
    if (loc.isEmpty()) return true;
    const auto nombre = LocalidadFacturaCxp(Conexion(), loc);
    if (!nombre) throw Rechazo(kFcpLocalidadNoEncontrada);
    sgDetalle->setCells(cLocalidad, row, loc);
    sgDetalle->setCells(cDescLocalidad, row, *nombre);
    // Reached only with a location that was found. It may add accounting lines for that location
    // on the other tab.
    detallecontable(loc);
    return true;
}

// Gives a location that has just been used in an instalment its own copy of the first location's
// accounting lines. It does nothing if the location already has a line, in upper or lower case, or
// if the grid holds no more than one row. Amounts are copied as they stand, so if the first block
// balances, the copy does too.
void TFProFacturascxp::detallecontable(const QString& loc)
{
    const int filas = sgDetalleContable->rowCount();
    for (int r = 0; r < filas; ++r)
        if (sgDetalleContable->cells(kLocalidad, r).trimmed().compare(loc, Qt::CaseInsensitive) == 0)
            return;
    if (filas <= 1) return;
    const QString primera = sgDetalleContable->cells(kLocalidad, 0).trimmed();
    QList<int> bloque;
    // The model is the unbroken run of rows from the top with the same location as row 0 and an
    // account. The loop stops at the first row that differs, so later rows of that location are
    // not copied.
    for (int r = 0; r < filas; ++r) {
        if (sgDetalleContable->cells(kLocalidad, r).trimmed() != primera) break;
        if (sgDetalleContable->cells(kCuenta, r).trimmed().isEmpty()) break;
        bloque << r;
    }
    // Copies go after the last row with an account; the cost centre is not copied.
    int destino = 0;
    for (int r = 0; r < filas; ++r)
        if (!sgDetalleContable->cells(kCuenta, r).trimmed().isEmpty()) destino = r + 1;
    // Without the blocker each copied cell would add up the whole grid again. The totals are
    // computed once, after the last copy.
    const QSignalBlocker sb(sgDetalleContable);
    // With two lines for the first location in rows 0 and 1 and an empty row 2, bloque is {0, 1}
    // and destino starts at 2. The copies land in rows 2 and 3, the grid growing to 4 rows for the
    // second one, and destino ends at 4.
    for (int r : bloque) {
        if (destino >= sgDetalleContable->rowCount()) sgDetalleContable->setRowCount(destino + 1);
        sgDetalleContable->setCells(kLocalidad, destino, loc);
        for (int c : {int(kCuenta), int(kDescripcion), int(kDebito), int(kCredito)})
            sgDetalleContable->setCells(c, destino, sgDetalleContable->cells(c, r));
        ++destino;
    }
    // Leaves exactly one row after the copies for further entry. It is blanked because it may be
    // an old row that still holds text without an account.
    sgDetalleContable->setRowCount(destino + 1);
    for (int c = 0; c < kColumnasContables; ++c) sgDetalleContable->setCells(c, destino, QString());
    recalcularContable();
}

// ---- Accounting lines ----

bool TFProFacturascxp::celdaContable(int col, int row)
{
    // Checks one accounting cell when it is left. Blank cells pass, since the row may still be
    // incomplete; filaContableTerminada() looks at the row as a whole.
    ui::StringGrid* g = sgDetalleContable;
    const QString texto = g->cells(col, row).trimmed();
    switch (col) {
    case kLocalidad:
        if (texto.isEmpty()) return true;
        if (!LocalidadFacturaCxp(Conexion(), texto)) throw Rechazo(kFcpLocalidadNoEncontrada);
        g->setCells(kLocalidad, row, texto.toUpper());
        return true;
    case kCuenta: {
        if (texto.isEmpty()) return true;
        // A line without a location takes the current one as soon as an account is typed. This
        // comes before the account check, so it stays filled even if the account is refused.
        if (g->cells(kLocalidad, row).trimmed().isEmpty()) g->setCells(kLocalidad, row, gs_loc_codigo);
        QString descripcion;
        // The function returns the reason for refusal, empty when the account is accepted, and
        // hands the account's description back through its last parameter.
        const QString error = ValidarCuentaLineaCxp(Conexion(), texto, descripcion);
        if (!error.isEmpty()) throw Rechazo(error);
        g->setCells(kDescripcion, row, descripcion);
        return true;
    }
    case kCentro:
        if (!texto.isEmpty() && !ExisteCentroCostoCxp(Conexion(), texto))
            throw Rechazo(kFcpCentroNoEncontrado);
        return true;
    case kDebito:
    case kCredito:
        if (!texto.isEmpty()) g->setCells(col, row, num::formatearMonto(leerFactura(texto), "##,###,##0.00"));
        return true;
    default:
        return true;
    }
}

// Debit and credit can only be judged together, so the pair is checked here and not when either
// cell is left.
bool TFProFacturascxp::filaContableTerminada(int row)
{
    ui::StringGrid* g = sgDetalleContable;
    if (!LineaContableValida(leerFactura(g->cells(kDebito, row)), leerFactura(g->cells(kCredito, row))))
        throw Rechazo(kDebitoOCredito);
    // Repeated from the account cell because the location may have been erased after the account
    // was typed.
    if (g->cells(kLocalidad, row).trimmed().isEmpty()) g->setCells(kLocalidad, row, gs_loc_codigo);
    return true;
}

void TFProFacturascxp::recalcularContable()
{
    double debito = 0, credito = 0;
    for (int r = 0; r < sgDetalleContable->rowCount(); ++r) {
        // Each amount is rounded before it is added, so the label shows the sum of the rounded
        // lines and not the rounding of an unrounded sum.
        debito += num::redondearMonto(leerFactura(sgDetalleContable->cells(kDebito, r)));
        credito += num::redondearMonto(leerFactura(sgDetalleContable->cells(kCredito, r)));
    }
    lblDebito->setText(num::formatearMonto(debito, "##,###,##0.00"));
    lblCredito->setText(num::formatearMonto(credito, "##,###,##0.00"));
}

// ---- Article lines ----

bool TFProFacturascxp::celdaArticulo(int col, int row)
{
    ui::StringGrid* g = sgDetallea;
    if (col == aProducto) {
        // Checks run from general to specific: the article must exist, then be one under stock
        // control, then be active. Only the last refusal erases the typed code; the other two
        // leave it in the cell to be corrected.
        const QString codigo = g->cells(aProducto, row).trimmed();
        if (codigo.isEmpty()) return true;
        const auto art = LeerArticuloFacturaCxp(Conexion(), codigo);
        if (!art) throw Rechazo("Artículo no encontrado.");
        if (!art->controlaExistencia) throw Rechazo(kFcpNoControlaExistencia);
        if (!art->activo) {
            g->setCells(aProducto, row, QString());
            throw Rechazo(kFcpArticuloStatus);
        }
        g->setCells(aDescripcion, row, art->descripcion);
        g->setCells(aReferencia, row, art->referencia);
        return true;
    }
    if (col == aCantidad || col == aCosto) {
        // Either cell recomputes the total from both, so the order of entry does not matter: 3
        // units at 12.50 give 37.50. A blank cost counts as 0 in the product but stays blank on
        // screen.
        const double cantidad = leerFactura(g->cells(aCantidad, row));
        const double costo = leerFactura(g->cells(aCosto, row));
        if (!g->cells(aCosto, row).trimmed().isEmpty())
            g->setCells(aCosto, row, num::formatearMonto(costo));
        g->setCells(aTotal, row, num::formatearMonto(cantidad * costo));
    }
    return true;
}

bool TFProFacturascxp::filaArticuloTerminada(int row)
{
    if (sgDetallea->cells(aProducto, row).trimmed().isEmpty())
        throw Rechazo("Debe especificar un producto");
    // Written as a negated comparison, which refuses zero, negative values and also anything that
    // is not a number.
    if (!(leerFactura(sgDetallea->cells(aCantidad, row)) > 0)) throw Rechazo("Debe especificar una cantidad.");
    return true;
}

// ---- The document ----

FacturaCxp TFProFacturascxp::factura() const
{
    // Takes the screen as it stands without judging it; VerificarFacturaCxp() does that
    // afterwards. Being const, it can be called without changing any field.
    FacturaCxp f;
    f.tdo_codigo = edittdo_codigo->text().trimmed().toUpper();
    // A blank number is passed as 0. After saving, btnGrabarClick() puts the number found in the
    // document back into this field.
    f.numero = editfcc_codigo->text().trimmed().isEmpty()
                   ? 0
                   : static_cast<qint64>(leerFactura(editfcc_codigo->text()));
    f.fecha = editfcc_fecha->date();
    f.sup_codigo = editsup_codigo->text().trimmed();
    f.ccg_codigo = editccg_codigo->text().trimmed();
    f.referencia = editfcp_referencia->text().trimmed();
    f.ncf = editfcp_ncf->text().trimmed();
    f.concepto = editfcc_concepto->text();
    f.montos = montos();
    f.cantidadCuotas = static_cast<int>(leerFactura(editfcc_cantidad_cuotas->text()));
    f.montoCuotas = leerFactura(editfcc_monto_cuotas->text());
    f.cpa_codigo = editcpa_codigo->text().trimmed();
    for (int r = 0; r < sgDetalle->rowCount(); ++r) {
        CuotaFacturaCxp k;
        k.numero = sgDetalle->cells(cCuota, r).trimmed();
        k.vence = fechaCeldaFactura(sgDetalle->cells(cVence, r));
        k.monto = leerFactura(sgDetalle->cells(cMonto, r));
        k.loc_destino = sgDetalle->cells(cLocalidad, r).trimmed();
        // A row counts as an instalment if it has a number or an amount, so the empty entry row is
        // skipped. A numbered row with amount 0 is still passed on.
        if (!k.numero.isEmpty() || k.monto != 0) f.cuotas.append(k);
    }
    for (int r = 0; r < sgDetalleContable->rowCount(); ++r) {
        ContableFacturaCxp l;
        l.cat_codigo = sgDetalleContable->cells(kCuenta, r).trimmed();
        // The account decides whether the line exists: a row with amounts but no account is left
        // out. Product rows below follow the same rule with their code.
        if (l.cat_codigo.isEmpty()) continue;
        l.loc_destino = sgDetalleContable->cells(kLocalidad, r).trimmed();
        l.cco_codigo = sgDetalleContable->cells(kCentro, r).trimmed();
        l.debito = leerFactura(sgDetalleContable->cells(kDebito, r));
        l.credito = leerFactura(sgDetalleContable->cells(kCredito, r));
        f.contables.append(l);
    }
    for (int r = 0; r < sgDetallea->rowCount(); ++r) {
        ArticuloFacturaCxp a;
        a.art_codigo = sgDetallea->cells(aProducto, r).trimmed();
        if (a.art_codigo.isEmpty()) continue;
        a.cantidad = leerFactura(sgDetallea->cells(aCantidad, r));
        a.costo = leerFactura(sgDetallea->cells(aCosto, r));
        f.articulos.append(a);
    }
    return f;
}

void TFProFacturascxp::enfocar(CampoFacturaCxp campo)
{
    // Header cases move the focus to a field, while the last three bring forward a tab, using the
    // order in which the constructor added them.
    switch (campo) {
    case CampoFacturaCxp::Tipo: edittdo_codigo->setFocus(); break;
    case CampoFacturaCxp::Suplidor: editsup_codigo->setFocus(); break;
    case CampoFacturaCxp::Ncf: editfcp_ncf->setFocus(); break;
    case CampoFacturaCxp::Referencia: editfcp_referencia->setFocus(); break;
    case CampoFacturaCxp::Condicion: editcpa_codigo->setFocus(); break;
    case CampoFacturaCxp::Monto: editfcp_monto_bruto->setFocus(); break;
    case CampoFacturaCxp::Cuotas: editfcc_cantidad_cuotas->setFocus(); break;
    case CampoFacturaCxp::Detalle: pcDetalle->setCurrentIndex(0); break;
    case CampoFacturaCxp::Contable: pcDetalle->setCurrentIndex(1); break;
    case CampoFacturaCxp::Articulos: pcDetalle->setCurrentIndex(2); break;
    }
}

void TFProFacturascxp::mostrarContables(const QList<ContableFacturaCxp>& contables)
{
    {
        const QSignalBlocker sb(sgDetalleContable);
        InicializarGrid(sgDetalleContable, 0);
        // One row more than there are lines, so an empty row remains for adding another.
        sgDetalleContable->setRowCount(static_cast<int>(contables.size()) + 1);
        int row = 0;
        for (const ContableFacturaCxp& l : contables) {
            QString descripcion;
            // Called here just for the description. Its error text is not used, so a line is shown
            // even when its account would be refused on entry.
            ValidarCuentaLineaCxp(Conexion(), l.cat_codigo, descripcion);
            sgDetalleContable->setCells(kLocalidad, row, l.loc_destino);
            sgDetalleContable->setCells(kCuenta, row, l.cat_codigo);
            sgDetalleContable->setCells(kDescripcion, row, descripcion);
            sgDetalleContable->setCells(kCentro, row, l.cco_codigo);
            sgDetalleContable->setCells(kDebito, row, num::formatearMonto(l.debito));
            sgDetalleContable->setCells(kCredito, row, num::formatearMonto(l.credito));
            ++row;
        }
    }
    recalcularContable();
}

void TFProFacturascxp::btnGrabarClick()
{
    // The same document object goes through verification and saving, and its number and NCF are
    // read back from it afterwards. Calling factura() again in between would lose whatever those
    // steps wrote into it.
    FacturaCxp f = factura();
    // Verification comes before the question, so the user is not asked to confirm something that
    // would be refused. The first refusal also decides which field or tab is brought forward.
    if (const auto rechazo = VerificarFacturaCxp(Conexion(), f)) {
        enfocar(rechazo->campo);
        ui::mostrarError(rechazo->mensaje);
        return;
    }
    if (!ui::preguntar("Desea grabar esta transaccion?", false, ui::kConfirmacion)) return;
    const ResultadoGrabarFcp r = GrabarFacturaCxp(Conexion(), f);
    if (!r.ok) {
        // A failed save need not carry a refusal, so the optional is tested before its field is
        // used. In both cases the screen keeps what was typed.
        if (r.rechazo) enfocar(r.rechazo->campo);
        return;
    }
    editfcc_codigo->setText(QString::number(f.numero));
    editfcp_ncf->setText(f.ncf);
    for (int row = 0; row < sgDetalle->rowCount(); ++row) {
        if (sgDetalle->cells(cCuota, row).trimmed().isEmpty()) continue;
        sgDetalle->setCells(cFactura, row, QString::number(f.numero));
        // Instalments left without a location are shown under the current one. f was gathered
        // earlier, so its own instalments keep the blank.
        if (sgDetalle->cells(cLocalidad, row).trimmed().isEmpty()) {
            sgDetalle->setCells(cLocalidad, row, gs_loc_codigo);
            sgDetalle->setCells(cDescLocalidad, row, LocalidadFacturaCxp(Conexion(), gs_loc_codigo).value_or(QString()));
        }
    }
    // The accounting lines as stored: spread over the locations owing instalments when they
    // balanced only as a whole.
    QList<ContableFacturaCxp> contables = RepartirContablesFacturaCxp(f.contables, f.cuotas);
    // Applied after the spreading, so only lines that still have no location receive the current
    // one. The loop takes references because it changes the list that is shown next.
    for (ContableFacturaCxp& l : contables)
        if (l.loc_destino.trimmed().isEmpty()) l.loc_destino = gs_loc_codigo;
    mostrarContables(contables);
    ui::informar("Proceso Terminado Satisfactoriamente.");
    // Emitted last, when number, NCF, instalments and accounting lines are already on screen for
    // whoever listens.
    Q_EMIT documentoGrabado(f.numero);
}

void TFProFacturascxp::editfcc_codigoExit()
{
    // A blank number means a new invoice: saving is allowed again and the NCF and reference of the
    // one shown before are removed. Any other text is taken as a request to open a stored invoice.
    const QString texto = editfcc_codigo->text().trimmed();
    if (texto.isEmpty()) {
        btnGrabar->setEnabled(true);
        editfcp_ncf->clear();
        editfcp_referencia->clear();
        return;
    }
    // Emptied before the search, so a number that is not found does not leave another invoice's
    // instalments and accounting lines in view.
    InicializarGrid(sgDetalle, 0);
    InicializarGrid(sgDetalleContable, 0);
    // The number is looked up together with the document type, so the type has to be there first.
    if (edittdo_codigo->text().trimmed().isEmpty())
        EnfocarYRechazar(edittdo_codigo, "Debe especificar un tipo de documento.");
    bool ok = true;
    const double numero = num::leerCampo(texto, &ok);
    // The accepted range is up to 2147483647, the largest signed 32-bit integer; 2147483648 is
    // refused. The test is made on the double, before the conversion to an integer.
    if (!ok || numero <= 0 || numero > 2147483647.0)
        EnfocarYRechazar(editfcc_codigo, "Transacción no encontrada.");
    const auto g = LeerFacturaCxp(Conexion(), edittdo_codigo->text(), static_cast<qint64>(numero));
    if (!g) EnfocarYRechazar(editfcc_codigo, "Transacción no encontrada.");
    mostrar(*g);
    // Saving is switched on first and then off again for the two states that may no longer be
    // changed, so the result does not depend on the invoice shown before. Those invoices are still
    // displayed.
    btnGrabar->setEnabled(true);
    if (g->estado == kCxpActualizado) {
        btnGrabar->setEnabled(false);
        ui::advertir(kFcpActualizada);
    } else if (g->estado == kCxpRechazado) {
        btnGrabar->setEnabled(false);
        ui::advertir(kFcpNula);
    }
}

void TFProFacturascxp::mostrar(const FacturaCxpGuardada& g)
{
    // Fills the fields directly instead of calling GetTotal(), which would replace the stored
    // instalments with newly generated ones.
    const FacturaCxp& f = g.f;
    editsup_codigo->setText(f.sup_codigo);
    // A supplier that cannot be found leaves the name blank and the rest of the invoice is still
    // shown, unlike in editsup_codigoExit(), which refuses the code.
    editsuplidor->setText(LeerSuplidorTransaccionCxp(Conexion(), f.sup_codigo)
                              .value_or(SuplidorTransaccionCxp{})
                              .nombre);
    editcpa_codigo->setText(f.cpa_codigo);
    editccg_codigo->setText(f.ccg_codigo);
    editclasegasto->clear();
    if (!f.ccg_codigo.isEmpty()) ui::guarded([&] { editccg_codigoExit(); });
    editfcp_referencia->setText(f.referencia);
    editfcp_ncf->setText(f.ncf);
    editfcc_fecha->setDate(f.fecha);
    editfcc_concepto->setText(f.concepto);
    editfcp_monto_bruto->setText(num::formatearMonto(f.montos.bruto));
    editfcp_monto_itbis->setText(num::formatearMonto(f.montos.itbis));
    editfcp_itbis_retenido->setText(num::formatearMonto(f.montos.itbisRetenido));
    editfcc_monto->setText(num::formatearMonto(f.montos.total()));
    editfcc_monto_cuotas->setText(num::formatearMonto(f.montoCuotas));
    editfcc_cantidad_cuotas->setText(num::formatear(f.cantidadCuotas, "###,##0"));
    editisrretenido->setText(num::formatearMonto(f.montos.isrRetenido, "#,0.00"));
    editisc->setText(num::formatearMonto(f.montos.selectivo, "#,0.00"));
    editotrosimpueuestos->setText(num::formatearMonto(f.montos.otros, "#,0.00"));
    // Must be set along with the amounts: leaving the instalment count later divides neto_, which
    // would otherwise still hold the net of the previous invoice.
    neto_ = num::formatearMonto(f.montos.neto(), "0.00");
    editusuario->setText(g.usr_codigo_add);

    InicializarGrid(sgDetalle, 0);
    sgDetalle->setRowCount(static_cast<int>(f.cuotas.size()) + 1);
    int row = 0;
    for (const CuotaFacturaCxp& k : f.cuotas) {
        sgDetalle->setCells(cFactura, row, QString::number(f.numero));
        sgDetalle->setCells(cFecha, row, f.fecha.toString("dd/MM/yyyy"));
        sgDetalle->setCells(cCuota, row, k.numero);
        sgDetalle->setCells(cVence, row, k.vence.toString("dd/MM/yyyy"));
        sgDetalle->setCells(cMonto, row, num::formatearMonto(k.monto));
        sgDetalle->setCells(cLocalidad, row, k.loc_destino);
        sgDetalle->setCells(cDescLocalidad, row,
                            LocalidadFacturaCxp(Conexion(), k.loc_destino).value_or(QString()));
        ++row;
    }
    mostrarContables(f.contables);
    InicializarGrid(sgDetallea, 0);
    sgDetallea->setRowCount(static_cast<int>(f.articulos.size()) + 1);
    row = 0;
    for (const ArticuloFacturaCxp& a : f.articulos) {
        // An article that is no longer found still gets its row with code, quantity and cost; only
        // description and reference stay blank.
        const auto art = LeerArticuloFacturaCxp(Conexion(), a.art_codigo);
        sgDetallea->setCells(aProducto, row, a.art_codigo);
        sgDetallea->setCells(aDescripcion, row, art ? art->descripcion : QString());
        sgDetallea->setCells(aReferencia, row, art ? art->referencia : QString());
        sgDetallea->setCells(aCantidad, row, num::formatearMonto(a.cantidad, "#,0.00"));
        sgDetallea->setCells(aCosto, row, num::formatearMonto(a.costo, "#,0.00"));
        sgDetallea->setCells(aTotal, row, num::formatearMonto(a.total(), "#,0.00"));
        ++row;
    }
}

// ---- Printing ----

void TFProFacturascxp::btnImprimirClick()
{
    if (edittdo_codigo->text().trimmed().isEmpty())
        EnfocarYRechazar(edittdo_codigo, "Debe especificar un tipo de documento.");
    if (editfcc_codigo->text().trimmed().isEmpty())
        EnfocarYRechazar(editfcc_codigo, "Debe especificar un numero de factura.");
    bool ok = true;
    const double numero = num::leerCampo(editfcc_codigo->text(), &ok);
    if (!ok || numero <= 0 || numero > 2147483647.0)
        EnfocarYRechazar(editfcc_codigo, "Factura no encontrada.");
    const qint64 n = static_cast<qint64>(numero);
    // Both lists come from the database, so changes typed but not saved are not printed. The
    // expense class description is the exception: it is taken from the screen.
    const QList<db::Row> contables = LeerContablesFacturaCxpImprimir(Conexion(), edittdo_codigo->text(), n);
    const QList<db::Row> filas = LeerFacturaCxpImprimir(Conexion(), edittdo_codigo->text(), n);
    // This test has to come before filas.first() below, which needs at least one row.
    if (filas.isEmpty()) EnfocarYRechazar(editfcc_codigo, "Factura no encontrada.");
    auto r = CrearReporteFacturaCxp(filas, contables, editclasegasto->text(),
                                    ObtenerNombreUsuario(filas.first().str("usr_codigo_add").trimmed()));
    // The report is destroyed when this method returns, so presentar must be finished with it by
    // then and must not keep a reference.
    presentar(*r);
}

// filas has one row per instalment, each repeating the invoice data, so the heading is taken from
// the first row. contables must arrive grouped by location for the subtotals to be right. An empty
// filas is tolerated and gives a heading built from a default row.
std::unique_ptr<report::Report> CrearReporteFacturaCxp(const QList<db::Row>& filas,
                                                       const QList<db::Row>& contables,
                                                       const QString& clase,
                                                       const QString& realizadoPor)
{
    auto r = std::make_unique<report::Report>("RepFacturas");
    const db::Row h = filas.isEmpty() ? db::Row() : filas.first();
    r->setDocumentName(h.str("tdo_descripcion").trimmed());
    r->page().letter().setMargins(6.35);
    r->setPreviewMaximized(true);
    const double w = r->page().bodyWidth();
    const QString kM = QStringLiteral("#,###,##0.00");

    auto& cab = r->pageHeader();
    cab.label(h.str("cia_descripcion").trimmed(), "lblCompania").at(0, 0).size(w, 6).bold().alignCenter();
    cab.label(h.str("tdo_descripcion").trimmed(), "lblTipo").at(0, 6).size(w, 5).bold().alignCenter();
    double y = 13;
    // The lambda reads y by reference, so each y += 5 between calls moves the following lines
    // down. Calls without a step in between print side by side.
    auto linea = [&](const QString& texto, const QString& nombre, double x, double ancho) {
        cab.label(texto, nombre).at(x, y).size(ancho, 5);
    };
    linea("Numero Trs: " + QString::number(h.integer("fcp_codigo")), "lblNumero", 0, 90);
    linea("Fecha: " + h.date("fcp_fecha").toString("dd/MM/yyyy"), "lblFecha", 100, 90);
    y += 5;
    linea("Suplidor: " + h.str("sup_codigo").trimmed() + " " + h.str("sup_nombre").trimmed(),
          "lblSuplidor", 0, w);
    y += 5;
    linea("Direccion: " + h.str("sup_direccion").trimmed(), "lblDireccion", 0, 120);
    linea("Telefono: " + h.str("sup_telefono").trimmed(), "lblTelefono", 125, 75);
    y += 5;
    linea("Concepto: " + h.str("fcp_concepto").trimmed(), "lblConcepto", 0, w);
    y += 5;
    linea("Monto: " + num::formatear(h.dbl("fcp_monto"), kM), "lblMonto", 0, 60);
    linea("NCF: " + h.str("fcp_ncf").trimmed(), "lblNcf", 65, 70);
    linea("Factura: " + h.str("fcp_referencia").trimmed(), "lblFactura", 140, 60);
    y += 5;
    linea("Clase C/G: " + h.str("ccg_codigo").trimmed() + " " + clase, "lblClase", 0, 120);
    linea("Fecha Reg: " + h.date("fecha_add").toString("dd/MM/yyyy"), "lblFechaReg", 125, 75);
    y += 7;
    const QStringList titulos = {"Numero", "Pagare", "Fecha Vence", "Monto", "Localidad",
                                 "Descripcion de la Localidad"};
    // These positions repeat the x values of the detail fields below; moving a column means
    // changing both.
    const double xs[] = {0, 22, 44, 70, 105, 125};
    for (int i = 0; i < titulos.size(); ++i)
        cab.label(titulos[i], "lblCol" + QString::number(i)).at(xs[i], y).size(30, 5).bold();
    // The height follows from where the captions ended: y goes from 13 to 45 with the steps above,
    // which gives 51.
    cab.setHeight(y + 6);

    // Printed once per row of filas; the field names must match the columns of those rows.
    auto& d = r->detail().setHeight(5);
    d.field("fcp_codigo", "fldNumero").at(0, 0).size(20, 5);
    d.field("fcd_cuota_numero_s", "fldPagare").at(22, 0).size(20, 5);
    d.field("fcd_fecha_vence", "fldVence").setFormat("dd/mm/yyyy").at(44, 0).size(24, 5);
    d.field("fcd_monto_cuota", "fldMonto").setFormat(kM).at(70, 0).size(32, 5).alignRight();
    d.field("loc_destino", "fldLocalidad").at(105, 0).size(18, 5);
    d.field("destino", "fldDestino").at(125, 0).size(75, 5);

    // The accounting lines after the instalments, by location with their sums.
    auto& s = r->summary();
    double ys = 4;
    const QStringList tc = {"Cuenta", "Descripción", "Localidad", "Débito", "Crédito"};
    // The same positions are written out again for the lines, subtotals and grand total, so they
    // have to be changed together.
    const double xc[] = {0, 30, 110, 135, 168};
    for (int i = 0; i < tc.size(); ++i)
        s.label(tc[i], "lblCont" + QString::number(i)).at(xc[i], ys).size(30, 5).bold();
    ys += 6;
    double totalD = 0, totalC = 0, grupoD = 0, grupoC = 0;
    QString grupo;
    int n = 0;
    // Prints the subtotal of the location held in grupo and resets its sums. It must run before
    // grupo takes the next location. The number of the last line, n, keeps the label names
    // distinct: after two lines of one location the label is lblGrupo2.
    auto cerrarGrupo = [&] {
        s.label("Total " + grupo, "lblGrupo" + QString::number(n)).at(110, ys).size(25, 5).bold();
        s.label(num::formatear(grupoD, "###,###,##0.00"), "lblGrupoD" + QString::number(n))
            .at(135, ys).size(32, 5).alignRight().bold();
        s.label(num::formatear(grupoC, "###,###,##0.00"), "lblGrupoC" + QString::number(n))
            .at(168, ys).size(32, 5).alignRight().bold();
        ys += 6;
        grupoD = grupoC = 0;
    };
    for (const db::Row& l : contables) {
        const QString loc = l.str("loc_destino").trimmed();
        // A change of location closes the previous group. The test on n keeps the first line from
        // printing a subtotal for a group that never began. If a location came back further down,
        // it would get a second subtotal.
        if (n > 0 && loc != grupo) cerrarGrupo();
        grupo = loc;
        const QString i = QString::number(++n);
        s.label(l.str("cat_codigo").trimmed(), "lblCuenta" + i).at(0, ys).size(29, 5);
        s.label(l.str("cat_descripcion").trimmed(), "lblDescCuenta" + i).at(30, ys).size(79, 5);
        s.label(loc, "lblLoc" + i).at(110, ys).size(24, 5);
        s.label(num::formatear(l.dbl("tdc_debito"), "###,###,##0.00"), "lblDeb" + i)
            .at(135, ys).size(32, 5).alignRight();
        s.label(num::formatear(l.dbl("tdc_credito"), "###,###,##0.00"), "lblCre" + i)
            .at(168, ys).size(32, 5).alignRight();
        grupoD += l.dbl("tdc_debito");
        grupoC += l.dbl("tdc_credito");
        totalD += l.dbl("tdc_debito");
        totalC += l.dbl("tdc_credito");
        ys += 5;
    }
    // The loop closes a group only when another follows, so the last one is closed here. With no
    // accounting lines there is no subtotal, just the captions and a grand total of zero.
    if (n > 0) cerrarGrupo();
    s.label("Total General", "lblTotalGeneral").at(110, ys).size(25, 5).bold();
    s.label(num::formatear(totalD, "###,###,##0.00"), "lblTotalD").at(135, ys).size(32, 5).alignRight().bold();
    s.label(num::formatear(totalC, "###,###,##0.00"), "lblTotalC").at(168, ys).size(32, 5).alignRight().bold();
    // Known only now, since it grows with the lines and groups: one line takes ys from 4 to 10, 15
    // and then 21, for a height of 28.
    s.setHeight(ys + 7);

    auto& pie = r->pageFooter().setHeight(14);
    pie.label("Realizado Por: " + realizadoPor, "lblRealizado").at(0, 6).size(90, 5);
    pie.label("Revisador Por", "lblRevisado").at(110, 6).size(90, 5);
    // Only the instalments are the report's data. The accounting lines are already drawn as fixed
    // labels in the summary, because the detail band runs over this one list.
    r->setData(report::Data::fromRows(filas));
    return r;
}
