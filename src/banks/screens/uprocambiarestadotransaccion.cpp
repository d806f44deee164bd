/*
 * Lists the transactions of one type for one bank account and writes back the state and paid date
 * the user leaves on each row. The search checks the criteria, fills the grid and remembers the
 * bank and account it was run for; the state check and the save build their keys from those
 * remembered values and the grid, not from the edits. Leaving a state cell runs a check that can
 * hold the cursor there. Saving first collects the rows and then hands them over in one call. The
 * default bank and account are filled in when the form opens and again after a clear.
 */
#include "banks/screens/uprocambiarestadotransaccion.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

namespace {

// The order has to match the captions and widths set in the constructor. cCargado keeps the state
// as it was read, so that estadoSalida can tell a changed row from an untouched one.
enum Col { cTipo, cNumero, cBeneficiario, cFecha, cVence, cPagado, cMonto, cEstado, cCargado };

// An invalid date becomes an empty text, so a transaction with no paid date shows a blank cell,
// and btnGrabarClick then leaves its date unset.
QString fecha(const QDate& d)
{
    return d.isValid() ? d.toString("dd/MM/yyyy") : QString();
}

}  // namespace

TFproCambiarEstadoTransaccion::TFproCambiarEstadoTransaccion(QWidget* parent)
    : ui::ChildWindow("FproCambiarEstadoTransaccion", parent)
{
    setWindowTitle("Cambiar el estado de las transacciones");
    auto* panel = new QWidget;
    ui::Fields f(panel);
    const ui::EditOptions nombre{.readOnly = true, .width = 250};
    editbat_Fechad = f.date("Fecha Desde", "editbat_Fechad", {.width = 100});
    editbat_fechah = f.date("Fecha Hasta", "editbat_fechah", {.width = 100});
    editban_codigo = f.edit("Banco", "editban_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editbanco = f.beside("editbanco", nombre);
    editcta_numero = f.edit("Cuenta", "editcta_numero",
                            {.lookup = true, .upper = true, .width = 120, .maxLength = 15});
    editcta_descripcion = f.beside("editcta_descripcion", nombre);
    editbat_numerod = f.edit("Transacción Desde", "editbat_numerod",
                             {.width = 100, .maxLength = 9, .right = true});
    editbat_numeroh = f.edit("Transacción Hasta", "editbat_numeroh",
                             {.width = 100, .maxLength = 9, .right = true});
    cbbat_tipo = f.combo("Tipo", "cbbat_tipo", {});
    cbbat_tipo->addEntry("CHK", "Cheques");
    cbbat_tipo->addEntry("DPT", "Depósitos");
    cbbat_tipo->addEntry("DEB", "Débitos");
    cbbat_tipo->addEntry("CRE", "Créditos");
    cbbat_tipo->addEntry("TRA", "Transferencias");
    // No type is chosen at the start, which btnBuscarClick refuses until the user picks one.
    cbbat_tipo->setCurrentIndex(-1);
    cbEstado = f.combo("Estado", "cbEstado", {});
    cbEstado->addEntry("T", "Transito");
    cbEstado->addEntry("P", "Pagada");
    cbEstado->addEntry("", "Todas");
    cbEstado->setCurrentIndex(-1);
    btnBuscar = f.button("Buscar", "btnBuscar");
    btnLimpiar = new QPushButton("Limpiar", panel);
    btnLimpiar->setObjectName("btnLimpiar");
    f.add(btnLimpiar);
    btnGrabar = new QPushButton("Grabar", panel);
    btnGrabar->setObjectName("btnGrabar");
    f.add(btnGrabar);

    sgDetalle = new ui::StringGrid;
    sgDetalle->setObjectName("sgDetalle");
    sgDetalle->setColumnCount(9);
    sgDetalle->setRowCount(1);
    sgDetalle->setCaptions({"Tipo", "Nùmero", "Beneficiario", "Fecha", "Vence", "Fecha Pagado",
                            "Monto", "Estado", ""});
    // Eight widths for nine columns: the ninth, cCargado, gets -1 on its own and an empty caption,
    // since its value serves the code and not the user.
    const QList<int> anchos{33, 49, 199, 69, 69, 84, 84, 44};
    for (int i = 0; i < anchos.size(); ++i) sgDetalle->setColWidth(i, anchos.at(i));
    sgDetalle->setColWidth(cCargado, -1);
    sgDetalle->setRightAligned(cMonto);
    // Only the paid date and the state are the user's; the key stays as listed.
    for (int col : {cTipo, cNumero, cBeneficiario, cFecha, cVence, cMonto, cCargado})
        sgDetalle->setReadOnlyColumn(col);
    sgDetalle->setEnterColumns({cEstado});
    // Only the state column is checked on leaving; for the others the first half of the condition
    // is already true and estadoSalida is not called.
    sgDetalle->onCellLeave = [this](int col, int row) {
        return col != cEstado || estadoSalida(row);
    };
    // Enter on the last row stays there.
    sgDetalle->onRowDone = [this](int row) { return row < sgDetalle->rowCount() - 1; };
    Gauge1 = new QProgressBar;
    Gauge1->setObjectName("Gauge1");
    Gauge1->setValue(0);

    auto* l = new QVBoxLayout(this);
    l->addWidget(panel);
    l->addWidget(sgDetalle, 1);
    l->addWidget(Gauge1);
    resize(720, 520);

    ui::onExit(editban_codigo, [this] { editban_codigoExit(); });
    ui::onExit(editcta_numero, [this] { editcta_numeroExit(); });
    // The search reports its refusals by throwing, so it needs the guard; btnGrabarClick catches
    // db::Error itself.
    connect(btnBuscar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnBuscarClick(); }); });
    connect(btnGrabar, &QPushButton::clicked, this, [this] { btnGrabarClick(); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    // Has to come last, as it fills fields and calls exit methods that use the widgets created
    // above.
    valoresIniciales();
}

TFproCambiarEstadoTransaccion::~TFproCambiarEstadoTransaccion()
{
    // The handlers capture this and use the fields. The base classes destroy the child widgets
    // after this body, so the handlers are cut first; a focus change during that teardown could
    // otherwise run them on a form already partly gone.
    disconnectHandlers();
    ui::dropExitHandlers(this);
}

// Setting a text from code does not leave the field, so the exit methods are called by hand to
// bring the names. The bank goes first because the account is looked up under the bank in its
// field. Each call has its own guard, so a failed bank lookup does not stop the account from being
// filled.
void TFproCambiarEstadoTransaccion::valoresIniciales()
{
    if (!fdatamodulo) return;
    const DefectosLocalidadBanco d = LeerDefectosLocalidadBanco(Conexion(), gs_cia_codigo,
                                                                gs_loc_codigo);
    if (!d.existe || d.ban_codigo.isEmpty()) return;
    editban_codigo->setText(d.ban_codigo);
    ui::guarded([this] { editban_codigoExit(); });
    editcta_numero->setText(d.cta_numero);
    ui::guarded([this] { editcta_numeroExit(); });
}

void TFproCambiarEstadoTransaccion::editban_codigoExit()
{
    editbanco->clear();
    // The global follows the field even when it is blank, so clearing the bank clears the global
    // too.
    gs_ban_codigo = editban_codigo->text().trimmed();
    if (!gs_ban_codigo.isEmpty()) editbanco->setText(BuscarBanco(gs_ban_codigo));
}

void TFproCambiarEstadoTransaccion::editcta_numeroExit()
{
    editcta_descripcion->clear();
    const QString cta = editcta_numero->text().trimmed();
    if (!cta.isEmpty())
        editcta_descripcion->setText(BuscarCuentaBanco(editban_codigo->text().trimmed(), cta));
}

// Everything that can refuse the search comes before the grid is touched. A missing type, a
// rejected criterion or an empty result therefore leaves the previous list in place, together with
// the bank and account that belong to it.
void TFproCambiarEstadoTransaccion::btnBuscarClick()
{
    CriterioEstadoBanco k;
    k.ban_codigo = editban_codigo->text();
    k.cta_numero = editcta_numero->text();
    // Each search is of one type: without it the list would be the transfers', whatever the
    // user looks for.
    if (cbbat_tipo->currentIndex() < 0 || cbbat_tipo->code().isEmpty()) {
        cbbat_tipo->setFocus();
        throw Rechazo("Debe especificar el Tipo de transacción.");
    }
    k.bat_tipo = cbbat_tipo->code();
    k.numeroDesde = editbat_numerod->text();
    k.numeroHasta = editbat_numeroh->text();
    k.fechaDesde = editbat_Fechad->text();
    k.fechaHasta = editbat_fechah->text();
    k.estado = cbEstado->code();
    QList<db::Row> filas;
    try {
        // A rejection that names its field moves the focus there: ban_codigo to the bank, any
        // other to the account. It is then rethrown so that the guard around the click handles it.
        filas = BuscarEstadosTransaccionesBanco(Conexion(), k);
    } catch (const RechazoCampoBanco& e) {
        (e.campo() == "ban_codigo" ? editban_codigo : editcta_numero)->setFocus();
        throw;
    }
    if (filas.isEmpty()) throw Rechazo("No se encontraron registros.");
    tipoBuscado_ = k.bat_tipo;
    // Set together with the new rows, so that the keys built later from the grid belong to this
    // list.
    banBuscado_ = k.ban_codigo.trimmed();
    ctaBuscado_ = k.cta_numero.trimmed();
    sgDetalle->reset(0);
    sgDetalle->setRowCount(static_cast<int>(filas.size()));
    for (int r = 0; r < filas.size(); ++r) {
        const db::Row& t = filas.at(r);
        const QString estado = t.str("bat_ind_transito_pagada").trimmed();
        sgDetalle->setCells(cTipo, r, t.str("bat_tipo").trimmed());
        sgDetalle->setCells(cNumero, r, QString::number(t.integer("bat_numero")));
        sgDetalle->setCells(cBeneficiario, r, t.str("bat_beneficiario"));
        sgDetalle->setCells(cFecha, r, fecha(t.date("bat_fecha")));
        sgDetalle->setCells(cVence, r, fecha(t.date("bat_fecha_vence")));
        sgDetalle->setCells(cPagado, r, fecha(t.date("bat_fecha_pago")));
        sgDetalle->setCells(cMonto, r, num::formatear(t.dbl("bat_monto"), "##,###,##0.00"));
        // The same trimmed text goes to the visible and the loaded column, so a row starts out
        // with both equal.
        sgDetalle->setCells(cEstado, r, estado);
        sgDetalle->setCells(cCargado, r, estado);
    }
}

bool TFproCambiarEstadoTransaccion::estadoSalida(int row)
{
    // A row without a type holds no transaction, so the cursor may leave it.
    if (sgDetalle->cells(cTipo, row).isEmpty()) return true;
    const QString estado = NormalizarEstadoTransito(sgDetalle->cells(cEstado, row));
    sgDetalle->setCells(cEstado, row, estado);
    const QString cargado = sgDetalle->cells(cCargado, row);
    // Only a row loaded as P and now different needs the database. For example, P changed to T
    // goes on to the reconciliation check, while T changed to P returns here.
    if (estado == cargado || cargado != "P") return true;
    const ClaveTransaccionBanco k{banBuscado_, ctaBuscado_, sgDetalle->cells(cTipo, row),
                                  sgDetalle->cells(cNumero, row).toLongLong()};
    if (!EnConciliacionCerrada(Conexion(), k)) return true;
    ui::mostrarError(kBcoNoCambiarEstado);
    sgDetalle->setCells(cEstado, row, cargado);
    return false;
}

// Sends each listed row that has a type, changed or not, so the save gets the whole list and not
// just the edits.
void TFproCambiarEstadoTransaccion::btnGrabarClick()
{
    if (!ui::preguntar("Desea Grabar los cambios realizados ?", false, "Confirmación")) {
        ui::informar("Proceso cancelado.");
        return;
    }
    try {
        QList<EstadoTransaccionBanco> filas;
        for (int r = 0; r < sgDetalle->rowCount(); ++r) {
            if (sgDetalle->cells(cTipo, r).isEmpty()) continue;
            EstadoTransaccionBanco e;
            e.clave = {banBuscado_, ctaBuscado_, sgDetalle->cells(cTipo, r),
                       sgDetalle->cells(cNumero, r).toLongLong()};
            e.estado = sgDetalle->cells(cEstado, r);
            const QString pago = sgDetalle->cells(cPagado, r).trimmed();
            // An unreadable date throws db::Error. Rows are collected before the save is called,
            // so one bad date ends the run with nothing sent.
            if (!pago.isEmpty()) e.fechaPago = FechaDeTexto(pago);
            filas << e;
        }
        // Ten rows give a range of 0 to 9; with no rows the count less one would be -1, which max
        // raises to 0.
        Gauge1->setRange(0, std::max<int>(0, static_cast<int>(filas.size()) - 1));
        GrabarEstadosTransaccionesBanco(Conexion(), filas);
        // The bar jumps to full once the single save call returns; it does not advance row by row.
        Gauge1->setValue(Gauge1->maximum());
    } catch (const db::Error& e) {
        Gauge1->setValue(0);
        ui::mostrarError("Proceso cancelado debido al siguiente mensaje: " + e.text());
        return;
    }
    Gauge1->setValue(0);
    ui::informar("Proceso terminado satisfactoriamente.");
}

// The defaults are read after the controls and the grid are emptied, as clearing later would wipe
// them again.
void TFproCambiarEstadoTransaccion::btnLimpiarClick()
{
    LimpiarControles(this);
    InicializarGrid(sgDetalle, 0);
    valoresIniciales();
}
