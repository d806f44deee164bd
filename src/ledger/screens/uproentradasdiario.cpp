/*
 * Builds and drives two journal entry screens, one for typing, saving and printing entries and one
 * for annulling them, on a shared base form with the header fields, the lines grid and the totals.
 * Leaving the number field loads the stored entry into the screen through cargarEntrada, and its
 * state decides whether the action button stays enabled. Leaving a grid cell runs celdaExit, which
 * checks accounts and cost centres and refreshes the totals after an amount. Saving goes the other
 * way: the fields and the grid rows become an EntradaDiario that is verified and then stored.
 * Rejections raised in a button's handler travel as Rechazo to the ui::guarded wrapper of its
 * click connection.
 */
#include "ledger/screens/uproentradasdiario.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/lookups/busquedas.h"
#include "core/screens/consultas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "ledger/maestros_mayor.h"
#include "ledger/reports/reportesmayor.h"
#include "platform/db/limites.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

namespace {

// The values are grid column positions, so they must match the captions and widths set in the
// constructor. They also have to stay contiguous, because the annulment screen loops from Item to
// Credito to lock the whole grid.
enum Columna { Item = 0, Cuenta = 1, Descripcion = 2, Centro = 3, Debito = 4, Credito = 5 };

}  // namespace

// Lays out the parts both screens share. The button row is left empty and btnLimpiar is created
// but neither placed nor connected, since each derived screen adds its own buttons in its own
// order and clears in its own way.
TFormaEntradaDiario::TFormaEntradaDiario(const QString& nombreForma, const QString& titulo,
                                         QWidget* parent)
    : ui::ChildWindow(nombreForma, parent)
{
    setWindowTitle(titulo);
    auto* cabecera = new QWidget(this);
    ui::Fields f(cabecera);
    editCdi_codigo = f.edit("Código Diario", "editCdi_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editCodigodiario = f.beside("editCodigodiario", {.readOnly = true, .width = 260});
    editDig_codigo = f.edit("Número", "editDig_codigo", {.width = 100});
    editDig_fecha = f.date("Fecha", "editDig_fecha");
    editdig_concepto = f.edit("Concepto", "editdig_concepto");

    sgDetalle = new ui::StringGrid(this);
    sgDetalle->setObjectName("sgDetalle");
    sgDetalle->setColumnCount(6);
    sgDetalle->setCaptions({"Item", "Cuenta", "Descripción", "Centro", "Débito", "Crédito"});
    const int anchos[] = {32, 80, 242, 44, 84, 84};
    for (int c = 0; c < 6; ++c) sgDetalle->setColWidth(c, anchos[c]);
    for (int c : {Item, Debito, Credito}) sgDetalle->setRightAligned(c);
    // Item and Descripcion are filled by the code, from the row position and from the account, so
    // they are closed to typing and left out of the Enter columns below.
    sgDetalle->setReadOnlyColumn(Item);
    sgDetalle->setReadOnlyColumn(Descripcion);
    sgDetalle->setLookupField(Cuenta, "CAT_CODIGO");
    sgDetalle->setLookupField(Centro, "CCO_CODIGO");
    sgDetalle->setEnterColumns({Cuenta, Centro, Debito, Credito});
    sgDetalle->setEntryRow(true);
    sgDetalle->reset(0);
    sgDetalle->onCellLeave = [this](int col, int row) { return celdaExit(col, row); };
    // The next row is opened only after a row with an account.
    sgDetalle->onRowDone = [this](int row) {
        return !sgDetalle->cells(Cuenta, row).trimmed().isEmpty();
    };
    // The handler removes the row itself, because the totals and item numbers must be recomputed
    // from the rows that remain. It returns false with the row already gone.
    sgDetalle->onDeleteRow = [this](int row) {
        sgDetalle->removeGridRow(row, true);
        calculartotales();
        return false;
    };

    auto* totales = new QHBoxLayout;
    totales->addStretch();
    // Takes the label pointer by reference, so that the one helper creates the caption and the
    // amount label and also sets the member that calculartotales writes to later.
    auto total = [&](QLabel*& l, const QString& rotulo, const QString& nombre) {
        totales->addWidget(new QLabel(rotulo, this));
        l = new QLabel("0.00", this);
        l->setObjectName(nombre);
        l->setMinimumWidth(100);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totales->addWidget(l);
    };
    total(lbldig_debito, "Débito", "lbldig_debito");
    total(lbldig_credito, "Crédito", "lbldig_credito");

    botones_ = new QHBoxLayout;
    btnLimpiar = new QPushButton("Limpiar", this);
    btnLimpiar->setObjectName("btnLimpiar");

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(cabecera);
    l->addWidget(sgDetalle, 1);
    l->addLayout(totales);
    l->addLayout(botones_);
    ui::onExit(editCdi_codigo, [this] { editCdi_codigoExit(); });
    resize(700, 460);
}

TFormaEntradaDiario::~TFormaEntradaDiario()
{
    // The exit handlers capture this. They are dropped here because the child fields are deleted
    // later, by the base destructors, when a handler would run against a form that is already
    // partly destroyed.
    ui::dropExitHandlers(this);
}

void TFormaEntradaDiario::editCdi_codigoExit()
{
    // Cleared before anything else, so that an emptied code does not keep the name of the previous
    // journal beside it.
    editCodigodiario->clear();
    const QString codigo = editCdi_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    editCodigodiario->setText(BuscarCodigoDiario(codigo, true));
}

double TFormaEntradaDiario::montoCelda(int col, int row) const
{
    return num::leer(sgDetalle->cells(col, row));
}

// Sums both amount columns over the whole grid and renumbers the items in the same pass, which
// closes the gap after a row is deleted: with the second of three rows removed, the old item 3
// becomes 2.
void TFormaEntradaDiario::calculartotales()
{
    double debito = 0;
    double credito = 0;
    for (int r = sgDetalle->fixedRows(); r < sgDetalle->rowCount(); ++r) {
        debito += montoCelda(Debito, r);
        credito += montoCelda(Credito, r);
        sgDetalle->setCells(Item, r, QString::number(r - sgDetalle->fixedRows() + 1));
    }
    lbldig_debito->setText(num::formatear(debito, report::kMascaraMonto));
    lbldig_credito->setText(num::formatear(credito, report::kMascaraMonto));
}

// Turns the grid into entry lines without touching the screen. The account is trimmed and the cost
// centre is also upper-cased, so a centre typed in lower case is stored the way celdaExit would
// have written it.
QList<LineaDiario> TFormaEntradaDiario::lineasGrid() const
{
    QList<LineaDiario> lineas;
    for (int r = sgDetalle->fixedRows(); r < sgDetalle->rowCount(); ++r) {
        if (sgDetalle->isRowEmpty(r)) continue;
        LineaDiario l;
        // The item comes from the grid position, not from the count of lines collected: with the
        // second row empty, lines in the first and third rows get items 1 and 3.
        l.item = r - sgDetalle->fixedRows() + 1;
        l.cat_codigo = sgDetalle->cells(Cuenta, r).trimmed();
        l.cco_codigo = sgDetalle->cells(Centro, r).trimmed().toUpper();
        l.debito = montoCelda(Debito, r);
        l.credito = montoCelda(Credito, r);
        lineas.append(l);
    }
    return lineas;
}

// Returns false, after telling the user why, when the cell's content is not accepted. An empty
// account or cost centre is accepted here; whether an entry may lack them is left to the
// verification at saving time.
bool TFormaEntradaDiario::celdaExit(int col, int row)
{
    const QString texto = sgDetalle->cells(col, row).trimmed();
    if (col == Cuenta) {
        if (texto.isEmpty()) {
            // The name belongs to the account, so it goes when the account is emptied.
            sgDetalle->setCells(Descripcion, row, QString());
            return true;
        }
        // Kept as a lambda because the account is read twice: once as typed and once more after
        // the lookup. No match gives an empty optional instead of an error.
        auto leer = [](const QString& cuenta) {
            db::Query q(Conexion());
            q.sql("select cat_descripcion, cat_tipo from catalogo_cuentas")
                .sql(" where cia_codigo = :cia and cat_codigo = :cat")
                .bind("cia", gs_cia_codigo)
                .bind("cat", cuenta)
                .open();
            return q.isEmpty() ? std::optional<db::Row>() : std::optional<db::Row>(q.row());
        };
        auto fila = leer(texto);
        if (!fila) {
            // An unknown code opens the account lookup seeded with what was typed.
            gs_texto_buscar = texto;
            // This is the same field name that the constructor gives the Cuenta column with
            // setLookupField; the two must agree.
            gs_campo_grid = "CAT_CODIGO";
            ConsultarControlActivo(sgDetalle);
            // The search text is a global, so it is emptied once the lookup returns, or the next
            // lookup would start with this account.
            gs_texto_buscar.clear();
            // Reads the cell again rather than texto, because the lookup may have put another
            // account there. If the cell still holds the unknown code, this second query finds
            // nothing either and the cell is refused below.
            fila = leer(sgDetalle->cells(Cuenta, row).trimmed());
        }
        if (!fila) {
            ui::informar(kCuentaNoEncontradaMayor);
            return false;
        }
        // Only accounts of type D can carry a journal line; any other type is refused even though
        // the account exists.
        if (fila->str("cat_tipo").trimmed() != "D") {
            ui::informar(kCuentaNoDetalleDiario);
            return false;
        }
        sgDetalle->setCells(Descripcion, row, fila->str("cat_descripcion").trimmed());
        return true;
    }
    if (col == Centro) {
        if (texto.isEmpty()) return true;
        if (BuscarCentroCosto(texto.toUpper()).isEmpty()) {
            ui::informar(kCentroNoEncontrado);
            return false;
        }
        // Writes the code back in upper case, the same form that was just looked up.
        sgDetalle->setCells(Centro, row, texto.toUpper());
        return true;
    }
    if (col == Debito || col == Credito) {
        // An empty amount stays empty instead of turning into a formatted zero. The totals are
        // recomputed in both cases, because emptying a cell changes them too.
        if (!texto.isEmpty()) sgDetalle->setCells(col, row, num::formatear(num::leer(texto), report::kMascaraMonto));
        calculartotales();
    }
    return true;
}

void TFormaEntradaDiario::limpiarPantalla()
{
    // The cast gives the braced list a single element type; with a DateEdit pointer among
    // QLineEdit pointers the loop would not compile.
    for (QLineEdit* e : {editCdi_codigo, editCodigodiario, editDig_codigo,
                         static_cast<QLineEdit*>(editDig_fecha), editdig_concepto})
        e->clear();
    // Must follow the loop above, which also clears the date field; a cleared screen therefore
    // starts with today's date.
    editDig_fecha->setDate(QDate::currentDate());
    lbldig_debito->setText("0.00");
    lbldig_credito->setText("0.00");
    sgDetalle->reset(0);
    editCdi_codigo->setFocus();
}

// Finds the entry by the current location, the typed journal code and the number, and fills the
// screen only once it was found. On failure the earlier date, concept and lines stay as they were.
// Callers get the entry back because its state and auxiliary flag, which they act on, are not
// shown in any field.
std::optional<EntradaDiario> TFormaEntradaDiario::cargarEntrada()
{
    // A number beyond what the column holds names no entry; the server is not asked.
    qint64 numero = 0;
    const bool ok = db::wholeNumberForColumn(QStringLiteral("diario_general"),
                                             QStringLiteral("dig_codigo"),
                                             editDig_codigo->text().trimmed(), &numero);
    auto e = ok ? LeerEntradaDiario(Conexion(), gs_loc_codigo, editCdi_codigo->text(), numero)
                : std::nullopt;
    if (!e) {
        editDig_codigo->setFocus();
        ui::informar(kEntradaNoEncontrada);
        return std::nullopt;
    }
    editDig_fecha->setDate(e->fecha);
    editdig_concepto->setText(e->concepto);
    // These are the totals carried by the loaded entry, not a sum of the grid. calculartotales
    // replaces them when an amount cell is left, a row is deleted or the entry is saved.
    lbldig_debito->setText(num::formatear(e->totalDebito, "#,0.00"));
    lbldig_credito->setText(num::formatear(e->totalCredito, "#,0.00"));
    sgDetalle->reset(0);
    // One row more than there are lines, so a blank one follows the last: three lines fill rows 0
    // to 2 and leave row 3 empty.
    sgDetalle->setRowCount(static_cast<int>(e->lineas.size()) + 1);
    for (int i = 0; i < e->lineas.size(); ++i) {
        const LineaDiario& l = e->lineas[i];
        sgDetalle->setCells(Item, i, QString::number(l.item));
        sgDetalle->setCells(Cuenta, i, l.cat_codigo);
        sgDetalle->setCells(Descripcion, i, l.cat_descripcion);
        sgDetalle->setCells(Centro, i, l.cco_codigo);
        sgDetalle->setCells(Debito, i, num::formatear(l.debito, report::kMascaraMonto));
        sgDetalle->setCells(Credito, i, num::formatear(l.credito, report::kMascaraMonto));
    }
    return e;
}

// ---- Journal entries ----

TFProEntradasDiario::TFProEntradasDiario(QWidget* parent)
    : TFProEntradasDiario("FProEntradasDiario", "Registro de Entradas deDiario", parent)
{
}

// The public constructor delegates here with the standard form name and caption, so a derived
// screen gets the same buttons and handlers under its own.
TFProEntradasDiario::TFProEntradasDiario(const QString& nombreForma, const QString& titulo,
                                         QWidget* parent)
    : TFormaEntradaDiario(nombreForma, titulo, parent)
{
    btnGrabar = new QPushButton("Grabar", this);
    btnGrabar->setObjectName("btnGrabar");
    BtnImprimir = new QPushButton("Imprimir", this);
    BtnImprimir->setObjectName("BtnImprimir");
    botones()->addWidget(btnGrabar);
    botones()->addWidget(BtnImprimir);
    botones()->addWidget(btnLimpiar);
    botones()->addStretch();
    connect(btnGrabar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnGrabarClick(); }); });
    connect(BtnImprimir, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { BtnImprimirClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnLimpiarClick(); }); });
    ui::onExit(editDig_codigo, [this] { editDig_codigoExit(); });
    // The period check is skipped while Grabar is disabled: a posted or annulled entry may lie in
    // a closed period, and looking at it should not bring up a message about a date that cannot be
    // saved anyway.
    ui::onExit(editDig_fecha, [this] {
        if (btnGrabar->isEnabled()) editDig_fechaExit();
    });
    // Runs last because it needs the buttons and fields created above. It gives the new screen the
    // same starting state as Limpiar: today's date, no lines and Grabar enabled.
    btnLimpiarClick();
}

void TFProEntradasDiario::showEvent(QShowEvent* e)
{
    TFormaEntradaDiario::showEvent(e);
    // A window can be shown more than once. The flag limits the initial focus to the first time,
    // so a later show does not move the cursor away from where the user was working.
    if (!activada_) {
        activada_ = true;
        FormActivate();
    }
}

void TFProEntradasDiario::FormActivate()
{
    editCdi_codigo->setFocus();
}

void TFProEntradasDiario::btnLimpiarClick()
{
    limpiarPantalla();
    btnGrabar->setEnabled(true);
}

void TFProEntradasDiario::editDig_codigoExit()
{
    // With no number there is no stored entry whose state could block saving, so Grabar is enabled
    // again, even after a posted entry had disabled it.
    if (editDig_codigo->text().trimmed().isEmpty()) {
        btnGrabar->setEnabled(true);
        return;
    }
    const auto e = cargarEntrada();
    if (!e) return;
    // State M brings the posted message and N the annulled one. In both cases the entry stays on
    // screen for reading or printing, but Grabar is disabled.
    if (e->estado == "M" || e->estado == "N") {
        ui::informar(e->estado == "M" ? kEntradaMayorizada : kEntradaAnulada);
        btnGrabar->setEnabled(false);
        return;
    }
    btnGrabar->setEnabled(true);
    // An auxiliary entry only gets a warning; Grabar stays enabled.
    if (e->indicadorAuxiliar.toUpper() == "S")
        ui::advertir("Esta es una entrada auxiliar por lo que no debe ser modificada.");
}

// Turns the rejection of a date without an open period into a message and a false result. The
// field's exit handler ignores that result, while btnGrabarClick uses it to stop without showing a
// second message.
bool TFProEntradasDiario::editDig_fechaExit()
{
    try {
        PeriodoAbiertoDeFecha(Conexion(), gs_loc_codigo, editDig_fecha->date());
    } catch (const Rechazo& r) {
        ui::informar(r.text());
        editDig_fecha->setFocus();
        return false;
    }
    return true;
}

// Checks run from the header to the lines and put the focus on the field to correct before
// rejecting. Nothing is stored until the journal code, the date, its period and the verification
// of the whole entry have passed. The screen is not cleared afterwards, so the saved entry can be
// printed at once.
void TFProEntradasDiario::btnGrabarClick()
{
    if (editCdi_codigo->text().trimmed().isEmpty()) {
        editCdi_codigo->setFocus();
        throw Rechazo(kFaltaCodigoDiario);
    }
    if (editDig_fecha->isBlank()) {
        editDig_fecha->setFocus();
        throw Rechazo(kFaltaFecha);
    }
    if (!editDig_fechaExit()) return;
    calculartotales();
    EntradaDiario e;
    e.cdi_codigo = editCdi_codigo->text();
    // An empty number field yields 0 here, since toLongLong returns 0 for text that is not a
    // number.
    e.dig_codigo = editDig_codigo->text().trimmed().toLongLong();
    e.fecha = editDig_fecha->date();
    e.concepto = editdig_concepto->text();
    e.lineas = lineasGrid();
    try {
        VerificarEntradaDiario(Conexion(), e);
    } catch (const Rechazo& r) {
        // Only the missing-lines rejection is corrected in the grid, so it alone moves the focus
        // there. It is recognised by its text, which means the verification has to raise exactly
        // this constant.
        if (r.text() == kFaltaDetalleEntrada) sgDetalle->setFocus();
        throw;
    }
    try {
        GrabarEntradaDiario(Conexion(), e);
    } catch (const Rechazo& r) {
        // The generated entry's limit stops silently once the user was told.
        throw;
    } catch (const db::Error& err) {
        ui::mostrarError("Proceso cancelado debido al siguiente mensaje: " + err.text());
        return;
    }
    // Taken from the entry after the call and not from the field, so that the screen shows the
    // number the entry carries once it is stored.
    editDig_codigo->setText(QString::number(e.dig_codigo));
    ui::informar("Proceso terminado satisfactoriamente.");
}

// Prints what is stored under the typed code and number, not what the grid shows, so changes that
// have not been saved do not appear on paper.
void TFProEntradasDiario::BtnImprimirClick()
{
    if (editCdi_codigo->text().trimmed().isEmpty()) {
        editCdi_codigo->setFocus();
        throw Rechazo(kFaltaCodigoDiario);
    }
    if (editDig_codigo->text().trimmed().isEmpty()) {
        editDig_codigo->setFocus();
        throw Rechazo("Debe especificar un número de entrada.");
    }
    qint64 numero = 0;
    // A number the column cannot hold gives an empty list without a query, and so ends in the same
    // rejection as an entry that does not exist.
    const QList<db::Row> lineas =
        db::wholeNumberForColumn(QStringLiteral("diario_general"), QStringLiteral("dig_codigo"),
                                 editDig_codigo->text().trimmed(), &numero)
            ? LineasImpresionEntradaDiario(Conexion(), gs_loc_codigo, editCdi_codigo->text(),
                                           numero)
            : QList<db::Row>();
    if (lineas.isEmpty()) throw Rechazo("Entrada no encontrada.");
    std::unique_ptr<report::Report> r = CrearReporteEntradaDiario(lineas);
    r->setPreviewMaximized(true);
    try {
        r->print(this);
    } catch (const report::Error& err) {
        ui::mostrarError(err.text());
    }
}

// ---- Annulment ----

TFProAnularEntradaDiario::TFProAnularEntradaDiario(QWidget* parent)
    : TFormaEntradaDiario("FProAnularEntradaDiario", "Anular Entradas deDiario", parent)
{
    btnAnular = new QPushButton("Anular", this);
    btnAnular->setObjectName("btnAnular");
    botones()->addWidget(btnAnular);
    botones()->addWidget(btnLimpiar);
    botones()->addStretch();
    editDig_fecha->setReadOnly(true);
    // The entry is only shown here; what is annulled is the stored entry.
    for (int c = Item; c <= Credito; ++c) sgDetalle->setReadOnlyColumn(c);
    // Without an entry row there is no line to start typing into, in keeping with the read-only
    // columns.
    sgDetalle->setEntryRow(false);
    connect(btnAnular, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnAnularClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnLimpiarClick(); }); });
    ui::onExit(editDig_codigo, [this] { editDig_codigoExit(); });
    btnLimpiarClick();
}

void TFProAnularEntradaDiario::btnLimpiarClick()
{
    limpiarPantalla();
    btnAnular->setEnabled(true);
}

void TFProAnularEntradaDiario::editDig_codigoExit()
{
    if (editDig_codigo->text().trimmed().isEmpty()) return;
    const auto e = cargarEntrada();
    if (!e) return;
    // A posted or annulled entry cannot be annulled, so the button is disabled. btnLimpiarClick is
    // what enables it again.
    if (e->estado == "M" || e->estado == "N") {
        ui::informar(e->estado == "M" ? kEntradaMayorizada : kEntradaAnulada);
        btnAnular->setEnabled(false);
    }
}

void TFProAnularEntradaDiario::btnAnularClick()
{
    if (!ui::confirmarDosVeces("Desea Anular esta entrada de diario ?",
                               "Está Seguro(a) de Anular esta entrada de diario ?"))
        return;
    if (editCdi_codigo->text().trimmed().isEmpty()) {
        editCdi_codigo->setFocus();
        throw Rechazo(kFaltaCodigoDiario);
    }
    try {
        AnularEntradaDiario(Conexion(), editCdi_codigo->text(),
                            editDig_codigo->text().trimmed().toLongLong());
    } catch (const db::Error& err) {
        // The error may come without text. The user then sees only the closing message that the
        // process was cancelled, not an empty box before it.
        if (!err.text().isEmpty()) ui::informar(err.text());
        ui::informar(ui::kProcesoCancelado);
        return;
    }
    // Disabled after success so that the same entry is not sent for annulment a second time;
    // Limpiar makes the screen ready for the next one.
    btnAnular->setEnabled(false);
    ui::informar("Proceso terminado satisfactoriamente.");
}
