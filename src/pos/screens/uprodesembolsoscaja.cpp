/*
 * Records cash receipts and disbursements of a desk with their accounting lines, and prints them.
 * Leaving a field looks up its code and keeps what later steps need, such as the document type,
 * the desk's account and the concept's account. Once the total is positive and the grid has no
 * first account, those three propose the lines. Saving checks the form, builds a Desembolso from
 * it and stores it; printing reads the stored document again and posts it if it is still pending.
 * ReporteDesembolso needs no form and lays out the receipt from the document.
 */
#include "pos/screens/uprodesembolsoscaja.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "core/context/parametros.h"
#include "core/documents/procesos.h"
#include "core/textos.h"
#include "core/screens/uformas.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/row.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "platform/ui/numeros.h"

namespace {

// Grid columns in display order. The captions, widths and cell handlers depend on these positions,
// so a column added here must be added there too.
enum Col { kCuenta = 0, kDescripcion, kCentro, kDebito, kCredito };

}  // namespace

TFProDesembolsosCaja::TFProDesembolsosCaja(QWidget* parent)
    : ui::ChildWindow("fProDesembolsosCaja", parent)
{
    setWindowTitle("Entradas y Salidas de Caja");
    auto* datos = new QWidget(this);
    ui::Fields f(datos);
    editcaj_codigo = f.edit("Caja", "editcaj_codigo", {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editcaja = f.beside("editcaja", {.readOnly = true, .width = 240});
    edittdo_codigo = f.edit("Tipo Documento", "edittdo_codigo", {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editDocumento = f.beside("editDocumento", {.readOnly = true, .width = 240});
    editdec_codigo = f.edit("Número", "editdec_codigo", {.lookup = true, .width = 90});
    editdec_fecha = f.date("Fecha", "editdec_fecha", {.width = 100});
    editrnc = f.edit("RNC/Cédula", "editrnc", {.width = 120});
    editdec_beneficiario = f.edit("Beneficiario", "editdec_beneficiario", {.upper = true, .width = 320});
    editcde_codigo = f.edit("Concepto", "editcde_codigo", {.lookup = true, .upper = true, .width = 60});
    editdec_concepto = f.beside("editdec_concepto", {.upper = true, .width = 260});
    editccg_codigo = f.edit("Clase Costo/Gasto", "editccg_codigo", {.lookup = true, .upper = true, .width = 60});
    editClaseCostoGasto = f.beside("editClaseCostoGasto", {.readOnly = true, .width = 240});
    editfpa_codigo = f.edit("Forma de Pago", "editfpa_codigo", {.lookup = true, .upper = true, .width = 60});
    editformapago = f.beside("editformapago", {.readOnly = true, .width = 240});
    editsubtotal = f.edit("Subtotal", "editsubtotal", {.width = 120, .right = true});
    editItbis = f.edit("ITBIS", "editItbis", {.width = 120, .right = true});
    editotrosImpuestos = f.edit("Otros Impuestos", "editotrosImpuestos", {.width = 120, .right = true});
    editdec_monto = f.edit("Total", "editdec_monto", {.readOnly = true, .width = 120, .right = true});
    editdec_ncf = f.edit("NCF", "editdec_ncf", {.upper = true, .width = 170, .maxLength = 19});

    sgDetalleContable = new ui::StringGrid(this);
    sgDetalleContable->setObjectName("sgDetalleContable");
    sgDetalleContable->setColumnCount(5);
    sgDetalleContable->setRowCount(1);
    sgDetalleContable->setCaptions({"Cuenta", "Descripción", "C. Costo", "Débito", "Crédito"});
    const int anchos[] = {110, 240, 70, 110, 110};
    for (int i = 0; i < 5; ++i) sgDetalleContable->setColWidth(i, anchos[i]);
    sgDetalleContable->setReadOnlyColumn(kDescripcion);
    sgDetalleContable->setRightAligned(kDebito);
    sgDetalleContable->setRightAligned(kCredito);
    sgDetalleContable->setLookupField(kCuenta, "CAT_CODIGO");
    sgDetalleContable->setLookupField(kCentro, "CCO_CODIGO");
    sgDetalleContable->setEntryRow(true);
    sgDetalleContable->onCellLeave = [this](int col, int row) { return sgDetalleCellLeave(col, row); };
    sgDetalleContable->onRowDone = [this](int row) { return sgDetalleRowDone(row); };
    // Any change of a cell, typed or set by code, refreshes the totals. The labels this writes to
    // are created just below, before any cell is filled.
    connect(sgDetalleContable, &QTableWidget::cellChanged, this, [this] { recalcularTotalesGrid(); });

    lblDebito = new QLabel("0.00", this);
    lblDebito->setObjectName("lblDebito");
    lblCredito = new QLabel("0.00", this);
    lblCredito->setObjectName("lblCredito");
    auto* totales = new QHBoxLayout;
    totales->addStretch(1);
    totales->addWidget(lblDebito);
    totales->addSpacing(40);
    totales->addWidget(lblCredito);

    btnGrabar = new QPushButton("Grabar", this);
    btnGrabar->setObjectName("btnGrabar");
    btnLimpiar = new QPushButton("Limpiar", this);
    btnLimpiar->setObjectName("btnLimpiar");
    btnImprimir = new QPushButton("Imprimir", this);
    btnImprimir->setObjectName("btnImprimir");
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    for (QPushButton* b : {btnGrabar, btnLimpiar, btnImprimir}) botones->addWidget(b);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(datos);
    todo->addWidget(sgDetalleContable, 1);
    todo->addLayout(totales);
    todo->addLayout(botones);
    resize(720, 700);

    // Held in a member so that the way of showing the report can be replaced; btnImprimirClick
    // skips the step when it is empty.
    presentar = [](report::Report& r) { MaximizarVistaPrevia(r); };

    ui::onExit(editcaj_codigo, [this] { editcaj_codigoExit(); });
    ui::onExit(edittdo_codigo, [this] { edittdo_codigoExit(); });
    ui::onExit(editdec_codigo, [this] { editdec_codigoExit(); });
    ui::onExit(editrnc, [this] { editrncExit(); });
    ui::onExit(editcde_codigo, [this] { editcde_codigoExit(); });
    ui::onExit(editccg_codigo, [this] { editccg_codigoExit(); });
    ui::onExit(editfpa_codigo, [this] { editfpa_codigoExit(); });
    ui::onExit(editsubtotal, [this] { CalTotal(); });
    ui::onExit(editItbis, [this] { CalTotal(); });
    // Last of the amounts to be typed, so leaving it also tries to propose the accounting lines.
    // CalTotal has to run first, as the proposal uses the total it writes.
    ui::onExit(editotrosImpuestos, [this] {
        CalTotal();
        editdec_montoExit();
    });
    ui::onExit(editdec_monto, [this] { editdec_montoExit(); });
    connect(btnGrabar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnGrabarClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnLimpiarClick(); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnImprimirClick(); }); });
    connect(this, &ui::ChildWindow::activated, this, [] { gs_forma_activa = "fProDesembolsosCaja"; });

    // A user with an assigned desk starts on it, with its turn and account already loaded. The
    // value is kept because btnLimpiarClick returns to this desk.
    if (!gs_usr_codigo.trimmed().isEmpty()) cajaUsuario = CajaDelUsuario(Conexion(), gs_usr_codigo);
    if (!cajaUsuario.isEmpty()) {
        editcaj_codigo->setText(cajaUsuario);
        ui::guarded([this] { editcaj_codigoExit(); });
    }
    editdec_fecha->setDate(FechaServidor());
}

TFProDesembolsosCaja::~TFProDesembolsosCaja()
{
    // Cleared only while it still names this screen, so that closing it does not wipe the name set
    // by another screen activated later.
    if (gs_forma_activa == "fProDesembolsosCaja") gs_forma_activa.clear();
    disconnectHandlers();
}

void TFProDesembolsosCaja::editcaj_codigoExit()
{
    // Turn and account are emptied before the lookup, so a desk that is blank or not found cannot
    // leave those of the previous one in use.
    ls_turno.clear();
    catcaja.clear();
    editcaja->clear();
    // Remembered before it is checked, so Limpiar brings back what was typed even if no such desk
    // exists.
    ultimos_.caj = editcaj_codigo->text();
    if (editcaj_codigo->text().trimmed().isEmpty()) return;
    const auto caja = LeerCaja(Conexion(), gs_cia_codigo, gs_loc_codigo, editcaj_codigo->text());
    if (!caja) {
        ui::advertir("Caja no encontrada.");
        editcaj_codigo->setFocus();
        return;
    }
    editcaja->setText(caja->caj_descripcion);
    ls_turno = caja->caj_turno;
    catcaja = caja->cat_codigo;
}

void TFProDesembolsosCaja::edittdo_codigoExit()
{
    ultimos_.tdo = edittdo_codigo->text();
    editDocumento->clear();
    // Emptied first, so a failed lookup leaves no type behind. A type that is found but refused
    // still sets tipo, while ncfTipo is filled only after the type has been accepted.
    tipo.clear();
    ncfTipo.clear();
    if (edittdo_codigo->text().trimmed().isEmpty()) {
        ui::advertir("Debe especificar un tipo de documento. Por favor verifíque.");
        return;
    }
    const auto t = LeerTipoDesembolso(Conexion(), gs_cia_codigo, edittdo_codigo->text());
    if (!t) {
        edittdo_codigo->setFocus();
        // Thrown instead of shown so that callers stop as well: btnGrabarClick does not go on to
        // save, and editdec_codigoExit does not go on to fill the form. A blank type only warns,
        // and both callers test for that beforehand.
        throw db::Error("Tipo de documento no encontrado.");
    }
    editDocumento->setText(t->tdo_descripcion);
    tipo = t->tdo_tipo;
    const QString rechazo = ValidarTipoDesembolso(*t);
    if (!rechazo.isEmpty()) {
        edittdo_codigo->setFocus();
        throw db::Error(rechazo);
    }
    ncfTipo = t->ncf_codigo;
}

void TFProDesembolsosCaja::editrncExit()
{
    if (editrnc->text().trimmed().isEmpty()) return;
    // The check gets the text as typed, while the field is left without hyphens whether or not it
    // passes: 1-23-45678-9 becomes 123456789.
    const QString rnc = RncDesembolso(editrnc->text());
    QString sinGuiones = editrnc->text().trimmed();
    sinGuiones.remove('-');
    editrnc->setText(sinGuiones);
    if (rnc.isEmpty()) {
        ui::advertir("STOP!!! Este RNC no es válido");
        editrnc->setFocus();
        // The warning has already been shown, so the exception carries no text and serves only to
        // stop the caller.
        throw db::Error(QString());
    }
    const QString b = BeneficiarioDesembolso(Conexion(), rnc);
    // When no name is found, the beneficiary already typed stays.
    if (!b.isEmpty()) editdec_beneficiario->setText(b);
}

void TFProDesembolsosCaja::editcde_codigoExit()
{
    catdebito.clear();
    ultimos_.cde = editcde_codigo->text();
    if (!editcde_codigo->text().trimmed().isEmpty()) {
        db::Row fila;
        editdec_concepto->setText(BuscarConceptoDesembolso(editcde_codigo->text().trimmed(), &fila));
        // The concept's account becomes the debit account offered to LineasPropuestas. If the
        // lookup returns no row, catdebito stays empty.
        if (!fila.isEmpty()) catdebito = fila.str("cat_codigo").trimmed();
    }
    // Concept and total can be filled in either order, so both exits try the proposal; it does
    // nothing until the total is positive.
    editdec_montoExit();
}

void TFProDesembolsosCaja::editccg_codigoExit()
{
    editClaseCostoGasto->clear();
    ultimos_.ccg = editccg_codigo->text();
    if (!editccg_codigo->text().trimmed().isEmpty())
        editClaseCostoGasto->setText(BuscarClasificacionCostosGastos(editccg_codigo->text().trimmed()));
}

void TFProDesembolsosCaja::editfpa_codigoExit()
{
    editformapago->clear();
    ultimos_.fpa = editfpa_codigo->text();
    if (!editfpa_codigo->text().trimmed().isEmpty())
        editformapago->setText(BuscarFormaPago(editfpa_codigo->text().trimmed(), true));
}

// Adds the three parts into the read-only total: 1,000.00, 180.00 and 20.00 give 1,200.00. All
// three are converted before any field is written, so text that cannot be converted leaves the
// fields as they were.
void TFProDesembolsosCaja::CalTotal()
{
    const double subtotal = ConvertirTextoANumero(editsubtotal->text());
    const double itbis = ConvertirTextoANumero(editItbis->text());
    const double otros = ConvertirTextoANumero(editotrosImpuestos->text());
    editdec_monto->setText(FormatearNumero(num::redondearMonto(subtotal + itbis + otros), "#,0.00"));
    editsubtotal->setText(FormatearNumero(subtotal, "#,0.00"));
    editItbis->setText(FormatearNumero(itbis, "#,0.00"));
    editotrosImpuestos->setText(FormatearNumero(otros, "#,0.00"));
}

void TFProDesembolsosCaja::editdec_montoExit()
{
    const double total = ConvertirTextoANumero(editdec_monto->text());
    editdec_monto->setText(FormatearNumero(total, "###,###,##0.00"));
    // Lines are proposed only while the first row has no account, so typed or loaded lines are
    // never overwritten. For the same reason, changing the total later does not touch lines that
    // already exist.
    if (total <= 0 || !sgDetalleContable->cells(kCuenta, 0).trimmed().isEmpty()) return;
    const QList<LineaDesembolso> lineas = LineasPropuestas(tipo, catcaja, catdebito, total);
    for (const LineaDesembolso& l : lineas) {
        // Items count from 1 and rows from 0, so item 2 goes to row 1. The loop below then grows
        // the grid to at least 3 rows, which keeps a blank row under the line just written.
        const int row = l.dcd_item - 1;
        if (l.cat_codigo.isEmpty()) continue;
        while (sgDetalleContable->rowCount() <= row + 1) sgDetalleContable->setRowCount(sgDetalleContable->rowCount() + 1);
        sgDetalleContable->setCells(kCuenta, row, l.cat_codigo);
        db::Row cuenta;
        sgDetalleContable->setCells(kDescripcion, row, BuscarCuentaContable(l.cat_codigo, &cuenta));
        // The proposed amounts only decide the side. The figure written is the text of the total,
        // so the line shows exactly what the field shows.
        sgDetalleContable->setCells(kDebito, row, l.debito > 0 ? editdec_monto->text() : "0.00");
        sgDetalleContable->setCells(kCredito, row, l.credito > 0 ? editdec_monto->text() : "0.00");
    }
}

void TFProDesembolsosCaja::formatearMontosFila(int row)
{
    for (int col : {kDebito, kCredito})
        sgDetalleContable->setCells(col, row, num::formatearMonto(ConvertirTextoANumero(sgDetalleContable->cells(col, row))));
}

void TFProDesembolsosCaja::recalcularTotalesGrid()
{
    double debito = 0, credito = 0;
    // The conversion throws on text that is no number, and the try is inside the loop so that one
    // such cell does not stop the other rows from being added. If only the credit fails, the debit
    // of that row has already been counted.
    for (int r = 0; r < sgDetalleContable->rowCount(); ++r) {
        // A cell being typed may hold text that is no number yet.
        try {
            debito += ConvertirTextoANumero(sgDetalleContable->cells(kDebito, r));
            credito += ConvertirTextoANumero(sgDetalleContable->cells(kCredito, r));
        } catch (const db::Error&) {
        }
    }
    // Rounded after adding, since sums of doubles can drift in the last decimals. btnGrabarClick
    // reads these labels back to decide whether the document balances.
    lblDebito->setText(num::formatearMonto(num::redondearMonto(debito)));
    lblCredito->setText(num::formatearMonto(num::redondearMonto(credito)));
}

// Checks the cell being left and returns false, after showing the reason, when its account or cost
// centre is refused. A blank account or cost centre passes. The totals are refreshed only when the
// cell is accepted.
bool TFProDesembolsosCaja::sgDetalleCellLeave(int col, int row)
{
    if (col == kCuenta && !sgDetalleContable->cells(kCuenta, row).trimmed().isEmpty()) {
        QString descripcion;
        const QString rechazo = ValidarCuentaDesembolso(Conexion(), gs_cia_codigo,
                                                        sgDetalleContable->cells(kCuenta, row), descripcion);
        if (!rechazo.isEmpty()) {
            ui::mostrarError(rechazo);
            return false;
        }
        sgDetalleContable->setCells(kDescripcion, row, descripcion);
    } else if (col == kCentro && !sgDetalleContable->cells(kCentro, row).trimmed().isEmpty()) {
        if (!ExisteCentroCosto(Conexion(), gs_cia_codigo, sgDetalleContable->cells(kCentro, row))) {
            ui::mostrarError("Centro de costo no encontrado.");
            return false;
        }
    } else if (col == kDebito || col == kCredito) {
        // Formats both sides of the row, not just the cell being left.
        formatearMontosFila(row);
    }
    recalcularTotalesGrid();
    return true;
}

bool TFProDesembolsosCaja::sgDetalleRowDone(int row)
{
    formatearMontosFila(row);
    const double d = ConvertirTextoANumero(sgDetalleContable->cells(kDebito, row));
    const double c = ConvertirTextoANumero(sgDetalleContable->cells(kCredito, row));
    // Exactly one side must hold an amount. Debit 100 with credit 0 passes; 0 with 0 and 100 with
    // 50 both make the two tests equal and are refused.
    if ((d != 0) == (c != 0)) {
        ui::mostrarError("Error al especificar debito o credito");
        return false;
    }
    return true;
}

void TFProDesembolsosCaja::editdec_codigoExit()
{
    // A document counts as pending until one is loaded that says otherwise, and this also holds
    // when the number is blank or not found.
    estado_ = "P";
    // A blank number means a new document, so saving is allowed again in case the one shown before
    // had switched it off.
    if (editdec_codigo->text().trimmed().isEmpty()) {
        btnGrabar->setEnabled(true);
        return;
    }
    if (edittdo_codigo->text().trimmed().isEmpty()) {
        editdec_codigo->clear();
        ui::advertir("Debe especificar un tipo de documento. Por favor verifíque.");
        editdec_codigo->setFocus();
        return;
    }
    if (editcaj_codigo->text().trimmed().isEmpty()) {
        editdec_codigo->clear();
        ui::advertir("Debe especificar un codigo de caja. Por favor verifíque.");
        editcaj_codigo->setFocus();
        return;
    }
    // Type and desk are part of the key along with the number, which is why both were required
    // above.
    const auto d = LeerDesembolso(Conexion(), gs_cia_codigo, gs_loc_codigo, edittdo_codigo->text(),
                                  editcaj_codigo->text(),
                                  static_cast<qint64>(ConvertirTextoANumero(editdec_codigo->text())));
    if (!d) {
        ui::advertir("Documento no encontrado. Por favor verifíque.");
        editdec_codigo->setFocus();
        return;
    }
    estado_ = d->dec_estado;
    // An annulled document is still shown but cannot be saved. One already posted only brings a
    // warning here, and its state travels to GrabarDesembolso in dec_estado.
    if (estado_ == "R") {
        ui::advertir(kDesembolsoNulo);
        btnGrabar->setEnabled(false);
    } else if (estado_ == "A") {
        ui::advertir(kDesembolsoActualizado);
    }
    // Restores the type, its description and its NCF code before the rest is filled. If the type
    // is refused this throws, and the fields below keep their earlier contents.
    edittdo_codigoExit();
    editdec_fecha->setDate(d->dec_fecha);
    editdec_beneficiario->setText(d->dec_beneficiario);
    editcde_codigo->setText(d->cdc_codigo);
    editdec_concepto->setText(d->dec_concepto);
    editdec_monto->setText(FormatearNumero(d->dec_monto, "###,###,##0.00"));
    editsubtotal->setText(FormatearNumero(d->dec_subtotal, "#,0.00"));
    editItbis->setText(FormatearNumero(d->dec_itbis, "#,0.00"));
    editotrosImpuestos->setText(FormatearNumero(d->dec_otros_impuestos, "#,0.00"));
    InicializarGrid(sgDetalleContable, 0);
    // One row more than the stored lines leaves a blank one for typing. The lines go in before the
    // concept is handled further down, because its exit would propose lines if the first account
    // were still blank.
    sgDetalleContable->setRowCount(static_cast<int>(d->lineas.size()) + 1);
    for (int r = 0; r < d->lineas.size(); ++r) {
        const LineaDesembolso& l = d->lineas[r];
        sgDetalleContable->setCells(kCuenta, r, l.cat_codigo);
        sgDetalleContable->setCells(kDescripcion, r, l.cat_descripcion);
        sgDetalleContable->setCells(kCentro, r, l.cco_codigo);
        sgDetalleContable->setCells(kDebito, r, FormatearNumero(l.debito, "###,###,##0.00"));
        sgDetalleContable->setCells(kCredito, r, FormatearNumero(l.credito, "###,###,##0.00"));
    }
    // The concept's account, for the proposal of lines; the loaded text stays.
    const QString concepto = d->dec_concepto;
    editcde_codigoExit();
    editdec_concepto->setText(concepto);
    editdec_ncf->setText(d->dec_ncf);
    editfpa_codigo->setText(d->fpa_codigo);
    editfpa_codigoExit();
    // Set without running editrncExit, whose lookup could replace the beneficiary stored with the
    // document.
    editrnc->setText(d->dec_rnc);
    editccg_codigo->setText(d->ccg_codigo);
    editccg_codigoExit();
    recalcularTotalesGrid();
}

void TFProDesembolsosCaja::btnGrabarClick()
{
    // The balance test below compares the labels, so they must match the grid at this moment.
    recalcularTotalesGrid();
    // Returns nothing, so that each check can warn, move the focus and leave in a single return. A
    // null widget means there is no one field to blame, as with an unbalanced grid.
    auto parar = [](QWidget* foco, const QString& texto) {
        ui::advertir(texto);
        if (foco) foco->setFocus();
    };
    if (edittdo_codigo->text().trimmed().isEmpty())
        return parar(edittdo_codigo, "Debe especificar un tipo de documento.");
    if (editcaj_codigo->text().trimmed().isEmpty()) return parar(editcaj_codigo, "Debe especificar una Caja.");
    if (editdec_fecha->isBlank() || !editdec_fecha->date().isValid())
        return parar(editdec_fecha, "Debe especificar una fecha.");
    if (editdec_beneficiario->text().trimmed().isEmpty())
        return parar(editdec_beneficiario, "Debe especificar un beneficiario.");
    const double total = ConvertirTextoANumero(editdec_monto->text());
    if (total <= 0) return parar(editdec_monto, "Debe especificar un monto.");
    if (editcde_codigo->text().trimmed().isEmpty())
        return parar(editcde_codigo, "Debe especificar un concepto.");
    if (editdec_concepto->text().trimmed().isEmpty())
        return parar(editdec_concepto, "Debe especificar un concepto.");
    // Compares the two rounded totals as amounts, not as raw doubles. Debits of 700.00 and 500.00
    // against one credit of 1,200.00 pass.
    if (!num::montosIguales(ConvertirTextoANumero(lblDebito->text()), ConvertirTextoANumero(lblCredito->text())))
        return parar(nullptr, kDesembolsoNoBalanceado);
    if (editfpa_codigo->text().trimmed().isEmpty())
        return parar(editfpa_codigo, "Debe especificar una forma de pago.");
    // While gb_loc_no_adm is false the locality takes no NCF, so a typed one stops the save.
    if (!gb_loc_no_adm && !editdec_ncf->text().trimmed().isEmpty()) {
        parar(editdec_ncf, "STOP!!! Esta localidad no requiere NCF.");
        return;
    }
    // The type and desk are read again: their fields may never have been left.
    edittdo_codigoExit();
    const auto caja = LeerCaja(Conexion(), gs_cia_codigo, gs_loc_codigo, editcaj_codigo->text());
    if (!caja) return parar(editcaj_codigo, "Caja no encontrada.");
    // The turn is taken from the desk as it stands now, since it may have changed after the form
    // was opened.
    ls_turno = caja->caj_turno;

    Desembolso d;
    d.cia_codigo = gs_cia_codigo;
    d.loc_codigo = gs_loc_codigo;
    d.caj_codigo = editcaj_codigo->text().trimmed();
    d.tdo_codigo = edittdo_codigo->text().trimmed();
    // Zero marks a new document; a document already numbered keeps its number. The NCF step after
    // saving depends on this difference.
    d.dec_codigo = editdec_codigo->text().trimmed().isEmpty()
                       ? 0
                       : static_cast<qint64>(ConvertirTextoANumero(editdec_codigo->text()));
    d.dec_fecha = editdec_fecha->date();
    d.dec_beneficiario = editdec_beneficiario->text().trimmed();
    d.dec_rnc = editrnc->text().trimmed();
    d.cdc_codigo = editcde_codigo->text().trimmed();
    d.dec_concepto = editdec_concepto->text().trimmed();
    d.dec_subtotal = ConvertirTextoANumero(editsubtotal->text());
    d.dec_itbis = ConvertirTextoANumero(editItbis->text());
    d.dec_otros_impuestos = ConvertirTextoANumero(editotrosImpuestos->text());
    d.dec_monto = total;
    d.fpa_codigo = editfpa_codigo->text().trimmed();
    d.ccg_codigo = editccg_codigo->text().trimmed();
    d.dec_ncf = editdec_ncf->text().trimmed();
    d.caj_turno = ls_turno;
    // The state last loaded or set by this screen, not read again from the database.
    d.dec_estado = estado_;
    for (int r = 0; r < sgDetalleContable->rowCount(); ++r) {
        // Rows without an account are left out, among them the blank one at the end. The item
        // number still follows the grid position: with rows 0 and 2 filled, the items are 1 and 3.
        // The description is left empty in the line.
        if (sgDetalleContable->cells(kCuenta, r).trimmed().isEmpty()) continue;
        d.lineas << LineaDesembolso{r + 1, sgDetalleContable->cells(kCuenta, r).trimmed(), {},
                                    sgDetalleContable->cells(kCentro, r).trimmed(),
                                    ConvertirTextoANumero(sgDetalleContable->cells(kDebito, r)),
                                    ConvertirTextoANumero(sgDetalleContable->cells(kCredito, r))};
    }
    ResultadoDesembolso r;
    try {
        r = GrabarDesembolso(Conexion(), d, gs_usr_codigo, gs_mon_codigo,
                             {gs_loc_tipo_impresion, gb_ncf_por_compania});
    } catch (const Rechazo& e) {
        ui::advertir(e.text());
        return;
    } catch (const db::Error& e) {
        qWarning("desembolso de caja: %s", qPrintable(e.text()));
        // Recognized by their text, so these strings must stay equal to the ones thrown. The
        // number is cleared and the focus returns to the type so that the user can choose again.
        if (e.text() == "STOP!!! Secuencia de NCF AGOTADA." || e.text().startsWith("No hay secuencia de NCF")) {
            editdec_codigo->clear();
            ui::advertir(e.text());
            edittdo_codigo->setFocus();
            return;
        }
        ui::mostrarError("Proceso Cancelado debido al siguiente error:");
        if (!e.text().isEmpty()) ui::mostrarError(e.text());
        return;
    }
    // With the number in the field, another save addresses this same document and printing can
    // find it.
    editdec_codigo->setText(QString::number(r.numero));
    // d still holds the number from before the save, so zero tells that the document was new. Only
    // then, and while pending, is the NCF field replaced by the one returned.
    if (estado_ == "P" && d.dec_codigo == 0) editdec_ncf->setText(r.ncf);
    if (!r.advertencia.isEmpty()) ui::advertir(r.advertencia);
    ui::informar("Proceso Terminado Satisfactoriamente.!");
}

void TFProDesembolsosCaja::btnImprimirClick()
{
    const qint64 numero = editdec_codigo->text().trimmed().isEmpty()
                              ? 0
                              : static_cast<qint64>(ConvertirTextoANumero(editdec_codigo->text()));
    // Prints the stored document and not the form, so changes that have not been saved do not
    // appear. A blank number is looked up as 0.
    const auto d = LeerDesembolso(Conexion(), gs_cia_codigo, gs_loc_codigo, edittdo_codigo->text(),
                                  editcaj_codigo->text(), numero);
    if (!d) {
        ui::advertir("Documento no encontrado. Por favor verifíque.!");
        return;
    }
    // Kept in a member so that the report lives on after this method returns.
    reporte_ = ReporteDesembolso(Conexion(), *d);
    reporte_->setPreviewMaximized(true);
    if (presentar) presentar(*reporte_);
    // Posting comes after the report is presented and only for a document read as pending, so
    // printing a posted one again does not post it twice. If posting fails, the method ends before
    // the print is recorded.
    if (d->dec_estado == "P") {
        try {
            PostearDesembolsoImpreso(Conexion(), *d);
        } catch (const db::Error& e) {
            ui::mostrarError("Proceso cancelado debido al siguiente mensaje: " + e.text());
            return;
        }
        // The form follows the posting at once: the state changes and saving is switched off
        // without loading the document again.
        estado_ = "A";
        btnGrabar->setEnabled(false);
    }
    RegistrarProcesoEjecutado("impresion", d->tdo_codigo, QString::number(d->dec_codigo),
                              "Caja: " + d->caj_codigo + " Concepto: " + d->dec_concepto +
                                  " Monto: " + FormatearNumero(d->dec_monto, "#,0.00"),
                              false);
}

void TFProDesembolsosCaja::btnLimpiarClick()
{
    // The exits called below write to ultimos_ again as the codes are put back, so the values to
    // restore come from a copy taken first.
    const Ultimos u = ultimos_;
    LimpiarControles(this);
    InicializarGrid(sgDetalleContable, 0);
    lblDebito->setText("0.00");
    lblCredito->setText("0.00");
    estado_ = "P";
    catcaja.clear();
    catdebito.clear();
    editdec_fecha->setDate(FechaServidor());
    // The zero total must be in place before the concept's exit runs below; with an amount still
    // there, it would propose lines in the emptied grid.
    editdec_monto->setText("0.00");
    edittdo_codigo->setText(u.tdo);
    // Skipped when blank, because this exit warns about a missing type and clearing the form
    // should stay quiet. Each exit runs in its own guarded call, apart from the steps that follow.
    if (!u.tdo.trimmed().isEmpty()) ui::guarded([this] { edittdo_codigoExit(); });
    // The user's own desk wins over the last one typed.
    editcaj_codigo->setText(cajaUsuario.isEmpty() ? u.caj : cajaUsuario);
    ui::guarded([this] { editcaj_codigoExit(); });
    editccg_codigo->setText(u.ccg);
    ui::guarded([this] { editccg_codigoExit(); });
    editcde_codigo->setText(u.cde);
    if (!u.cde.trimmed().isEmpty()) ui::guarded([this] { editcde_codigoExit(); });
    editfpa_codigo->setText(u.fpa);
    ui::guarded([this] { editfpa_codigoExit(); });
    btnGrabar->setEnabled(true);
}

// Builds the receipt as labels in the title band, placed from top to bottom. The lines and amounts
// come from d; the query adds only the headings and the type's settings. The caller owns the
// report returned.
std::unique_ptr<report::Report> ReporteDesembolso(db::Connection& c, const Desembolso& d)
{
    db::Query q(c);
    // The left joins keep the company's row even if the locality or the type is not found, so the
    // receipt still prints with those texts empty.
    q.sql("select cia.cia_descripcion, cia.cia_rnc, loc.loc_descripcion, loc.loc_direccion,")
        .sql("       loc.loc_telefono, loc.loc_fax, tdo.tdo_formato_impresion, tdo.tdo_descripcion,")
        .sql("       tdo.tdo_tipo, tdo.tdo_debito_credito")
        .sql("  from companias cia")
        .sql("  left join localidades loc on loc.cia_codigo = cia.cia_codigo and loc.loc_codigo = :loc")
        .sql("  left join tipos_documentos tdo on tdo.cia_codigo = cia.cia_codigo and tdo.tdo_codigo = :tdo")
        .sql(" where cia.cia_codigo = :cia")
        .bind("cia", d.cia_codigo)
        .bind("loc", d.loc_codigo)
        .bind("tdo", d.tdo_codigo)
        .open();
    const db::Row h = q.isEmpty() ? db::Row() : q.row();
    // Gives an empty text when there is no row or no such column, so the layout below needs no
    // checks of its own.
    auto s = [&h](const char* col) { return h.isEmpty() || !h.has(col) ? QString() : h.str(col).trimmed(); };
    const QString formato = s("tdo_formato_impresion");
    const QString kind = s("tdo_tipo");
    const bool pequeno = formato == "P";
    // A document counts as money received if its type is OI, or FT with C as its side. FT with any
    // other side is treated as a payment.
    const bool ingreso = kind == "OI" || (kind == "FT" && s("tdo_debito_credito") == "C");

    auto r = std::make_unique<report::Report>("rptDesembolso");
    r->setDocumentName(s("tdo_descripcion"));
    // Format P is a narrow ticket, M half a letter page, and any other value, empty included, a
    // full letter page.
    if (pequeno) r->page().setSize(80, 200).setMargins(3);
    else if (formato == "M") r->page().halfLetter().setMargins(8);
    else r->page().letter().setMargins(8);
    // Read only after the page has been chosen, since every width and right-hand column below
    // derives from it.
    const double ancho = r->page().bodyWidth();
    report::Band& b = r->title();
    double y = 0;
    // Writes one line across the full width at y and moves y down by 5. It captures y by
    // reference, so blocks that place their own labels must advance the same y.
    auto linea = [&](const QString& t, bool negrita = false, report::Align a = report::Align::Left) {
        report::Element& e = b.label(t).at(0, y).size(ancho, 5).align(a).setWordWrap(true);
        if (negrita) e.bold();
        y += 5;
    };
    const QString monto = FormatearNumero(d.dec_monto, "###,###,##0.00");
    const QString letras = ConvertirMontoALetras(d.dec_monto, true);
    linea(s("cia_descripcion"), true, report::Align::Center);
    linea(pequeno ? s("loc_descripcion") : s("loc_direccion"), false, report::Align::Center);
    if (!pequeno) linea("Telefono: " + s("loc_telefono") + "   Fax: " + s("loc_fax"), false, report::Align::Center);
    linea("Numero: " + QString::number(d.dec_codigo) + "   " + s("tdo_descripcion"), true);
    linea("Fecha: " + d.dec_fecha.toString("dd/MM/yyyy"));
    // The small format takes this short receipt even for a payment, so the NCF and the accounting
    // lines print only on larger pages and only for payments.
    if (pequeno || ingreso) {
        linea("He recibido de " + d.dec_beneficiario);
        linea("La suma de " + letras);
        linea("RD$ " + monto, true);
        linea("Por concepto de " + d.dec_concepto);
        if (ingreso && !pequeno)
            linea("Fecha Imp: " + QDate::currentDate().toString("dd/MM/yyyy") + "   Hora Imp: " +
                  QTime::currentTime().toString("hh:mm:ss"));
        // Leaves room for the signatures above their captions.
        y += 8;
        linea(pequeno ? QStringLiteral("Recibido por        Entregado por        Autorizado por")
                      : QString("Recibido por        Entregado por        " + gs_usr_codigo));
    } else {
        linea("NCF: " + d.dec_ncf + "   RNC: " + d.dec_rnc);
        linea("Yo " + d.dec_beneficiario);
        linea("HE RECIBIDO LA SUMA DE : " + letras);
        linea("RD$ " + monto, true);
        linea("Concepto: " + d.dec_concepto);
        y += 2;
        b.label("CODIGO CUENTA").at(0, y).size(35, 5).bold();
        b.label("DESCRIPCION DE LA CUENTA").at(36, y).size(90, 5).bold();
        // Debit and credit are placed from the right edge, each 30 wide, so the credit ends at the
        // margin on either page size. The rows and totals below repeat these positions and must
        // move with them.
        b.label("DEBITO").at(ancho - 60, y).size(30, 5).alignRight().bold();
        b.label("CREDITO").at(ancho - 30, y).size(30, 5).alignRight().bold();
        y += 5;
        // The totals are added from the printed lines and not taken from dec_monto, so they show
        // what the lines themselves add up to.
        double debito = 0, credito = 0;
        for (const LineaDesembolso& l : d.lineas) {
            b.label(l.cat_codigo).at(0, y).size(35, 5);
            b.label(l.cat_descripcion).at(36, y).size(90, 5);
            b.label(FormatearNumero(l.debito, "#,0.00")).at(ancho - 60, y).size(30, 5).alignRight();
            b.label(FormatearNumero(l.credito, "#,0.00")).at(ancho - 30, y).size(30, 5).alignRight();
            debito += l.debito;
            credito += l.credito;
            y += 5;
        }
        b.label(FormatearNumero(debito, "#,0.00"), "lblTotalDebito").at(ancho - 60, y).size(30, 5).alignRight().bold();
        b.label(FormatearNumero(credito, "#,0.00"), "lblTotalCredito").at(ancho - 30, y).size(30, 5).alignRight().bold();
        y += 13;
        linea("Autorizado Por        Recibido Por        Entregado por");
    }
    // y already stands below the last line, so the band ends 2 under it. On the small format eight
    // lines reach 40, the gap makes 48 and the captions 53, which gives a height of 55.
    b.setHeight(y + 2);
    return r;
}
