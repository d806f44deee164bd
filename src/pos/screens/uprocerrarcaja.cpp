/*
 * Closes an open cash desk after showing what it should hold in each currency. Leaving the desk
 * field loads the desk, its latest opening and the summary of its active movements, and fills the
 * grid from them. The close button relies on that load, because the cashier it passes to
 * CerrarCaja is read from the field the load filled. Division and locality set the scope of the
 * closing, and clearing the form makes the button usable again.
 */
#include "pos/screens/uprocerrarcaja.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "core/textos.h"
#include "core/screens/uformas.h"
#include "platform/db/error.h"
#include "platform/db/row.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "pos/aperturacaja.h"
#include "platform/ui/numeros.h"

TFProCerrarcaja::TFProCerrarcaja(QWidget* parent) : ui::ChildWindow("FProCerrarcaja", parent)
{
    setWindowTitle("Proceso para cerrar caja");
    auto* datos = new QWidget(this);
    ui::Fields f(datos);
    editcaj_codigo = f.edit("Caja", "editcaj_codigo", {.lookup = true, .upper = true, .width = 60});
    editcaja = f.beside("editcaja", {.readOnly = true, .width = 240});
    editusr_codigo = f.edit("Cajero", "editusr_codigo", {.readOnly = true, .width = 120});
    editfecha_inicio = f.edit("Fecha Inicio", "editfecha_inicio", {.readOnly = true, .width = 100});
    edithora_inicio = f.edit("Hora Inicio", "edithora_inicio", {.readOnly = true, .width = 60});
    editfecha_fin = f.edit("Fecha Fin", "editfecha_fin", {.readOnly = true, .width = 100});
    edithora_fin = f.edit("Hora Fin", "edithora_fin", {.readOnly = true, .width = 60});
    editdiv_codigo = f.edit("División", "editdiv_codigo", {.lookup = true, .upper = true, .width = 60});
    editloc_codigo = f.edit("Localidad", "editloc_codigo", {.lookup = true, .upper = true, .width = 60});

    sgMonedas = new ui::StringGrid(this);
    sgMonedas->setObjectName("sgMonedas");
    // The total split as the reconciliation splits it: what was taken in cards and other forms,
    // and the cash the cashier counts.
    sgMonedas->setColumnCount(7);
    // The grid starts with one row, and the load always leaves a blank row after the last
    // currency.
    sgMonedas->setRowCount(1);
    sgMonedas->setCaptions({"Moneda", "Balance Inicial", "Ingresos", "Egresos", "Total",
                            "Otras Formas", "Efectivo"});
    sgMonedas->setColWidth(0, 70);
    for (int i = 1; i <= 6; ++i) {
        sgMonedas->setColWidth(i, 120);
        sgMonedas->setRightAligned(i);
    }
    for (int i = 0; i <= 6; ++i) sgMonedas->setReadOnlyColumn(i);

    btnCerrar = new QPushButton("Cerrar", this);
    btnCerrar->setObjectName("btnCerrar");
    btnLimpiar = new QPushButton("Limpiar", this);
    btnLimpiar->setObjectName("btnLimpiar");
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnCerrar);
    botones->addWidget(btnLimpiar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(datos);
    todo->addWidget(sgMonedas, 1);
    todo->addLayout(botones);
    resize(640, 460);

    divisionDeTrabajo();
    ui::onExit(editcaj_codigo, [this] { editcaj_codigoExit(); });
    connect(btnCerrar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnCerrarClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
}

TFProCerrarcaja::~TFProCerrarcaja()
{
    // The handlers capture this, and the child widgets are destroyed only after this body has run,
    // so they are cut off first.
    disconnectHandlers();
}

void TFProCerrarcaja::divisionDeTrabajo()
{
    editdiv_codigo->setText(DivisionDeLocalidad(Conexion(), gs_cia_codigo, gs_loc_codigo));
}

void TFProCerrarcaja::editcaj_codigoExit()
{
    if (editcaj_codigo->text().trimmed().isEmpty()) {
        ui::advertir("Debe especificar una caja.");
        editcaj_codigo->setFocus();
        return;
    }
    // Everything from the previous desk goes before the lookup. A desk that is missing, closed or
    // without an opening thus leaves the cashier empty, which is what btnCerrarClick tests.
    InicializarGrid(sgMonedas, 0);
    for (QLineEdit* e : {editusr_codigo, editfecha_inicio, edithora_inicio, editfecha_fin, edithora_fin})
        e->clear();
    editcaja->clear();
    const auto caja = LeerCaja(Conexion(), gs_cia_codigo, gs_loc_codigo, editcaj_codigo->text());
    if (!caja) {
        ui::advertir("Caja no encontrada.");
        editcaj_codigo->setFocus();
        return;
    }
    editcaja->setText(caja->caj_descripcion);
    if (!caja->abierta()) {
        ui::advertir("Esta caja no está abierta!!!");
        editcaj_codigo->setFocus();
        return;
    }
    const auto apertura = LeerUltimaApertura(Conexion(), gs_cia_codigo, gs_loc_codigo, caja->caj_codigo);
    if (!apertura) {
        ui::advertir("No se encontraron registros.");
        editcaj_codigo->setFocus();
        return;
    }
    editusr_codigo->setText(apertura->usr_codigo);
    editfecha_inicio->setText(apertura->fecha.toString("dd/MM/yyyy"));
    edithora_inicio->setText(apertura->hora);
    // The end repeats the start until movements are found; with movements both end fields are
    // blanked below and filled at closing.
    editfecha_fin->setText(editfecha_inicio->text());
    edithora_fin->setText(edithora_inicio->text());
    // One row for the currency of the opening and one blank row, which the loop below uses for the
    // next currency.
    sgMonedas->setRowCount(2);
    sgMonedas->setCells(0, 0, apertura->mon_codigo);
    sgMonedas->setCells(1, 0, num::formatearMonto(apertura->balance_inicial));
    sgMonedas->setCells(2, 0, num::formatearMonto(0));
    sgMonedas->setCells(3, 0, num::formatearMonto(0));

    const QList<ResumenMoneda> resumen = ResumenMovimientosActivos(
        Conexion(), gs_cia_codigo, gs_loc_codigo, caja->caj_codigo);
    // Without movements the row keeps its opening balance and zeros, and the total, other forms
    // and cash columns are not filled.
    if (resumen.isEmpty()) return;
    editfecha_fin->clear();
    edithora_fin->clear();
    // Currencies that moved without a float in the opening still show, from 0.00.
    for (const ResumenMoneda& m : resumen) {
        bool hay = false;
        // The search covers rows added in earlier passes too, so a currency gets one row even if
        // the summary repeats it.
        for (int r = 0; r < sgMonedas->rowCount(); ++r)
            if (sgMonedas->cells(0, r).trimmed() == m.mon_codigo) hay = true;
        if (hay) continue;
        // The new currency takes the blank last row and another blank one is added: with 2 rows it
        // goes to row 1 and the count becomes 3.
        const int r = sgMonedas->rowCount() - 1;
        sgMonedas->setCells(0, r, m.mon_codigo);
        sgMonedas->setCells(1, r, num::formatearMonto(0));
        sgMonedas->setRowCount(r + 2);
    }
    for (int r = 0; r < sgMonedas->rowCount(); ++r) {
        const QString mon = sgMonedas->cells(0, r).trimmed();
        if (mon.isEmpty()) continue;
        // A currency of the opening that had no movements keeps this entry, with only its code
        // set, and so goes through the same sums.
        ResumenMoneda m{mon};
        for (const ResumenMoneda& x : resumen)
            if (x.mon_codigo == mon) m = x;
        // The opening balance is read back from the grid. With 1,000.00 at the start, 500.00 in
        // and 200.00 out the total is 1,300.00; if 150.00 of it came in other forms, the cash to
        // count is 1,150.00.
        const double balance = ConvertirTextoANumero(sgMonedas->cells(1, r));
        const double total = num::redondearMonto(balance + m.ingresos - m.egresos);
        sgMonedas->setCells(2, r, num::formatearMonto(m.ingresos));
        sgMonedas->setCells(3, r, num::formatearMonto(m.egresos));
        sgMonedas->setCells(4, r, num::formatearMonto(total));
        sgMonedas->setCells(5, r, num::formatearMonto(m.otrasFormas));
        sgMonedas->setCells(6, r, num::formatearMonto(num::redondearMonto(total - m.otrasFormas)));
    }
}

void TFProCerrarcaja::btnCerrarClick()
{
    const QString div = editdiv_codigo->text().trimmed();
    if (div.isEmpty()) {
        ui::advertir("STOP!!! Debe digitar una división.");
        editdiv_codigo->setFocus();
        return;
    }
    const QString loc = editloc_codigo->text().trimmed();
    // The locality is optional. When given it must belong to the division, and the user confirms
    // that only its desk will be closed; when blank it is passed on empty.
    if (!loc.isEmpty()) {
        if (!LocalidadEnDivision(Conexion(), gs_cia_codigo, loc, div)) {
            ui::advertir("STOP!!! Esta localidad no existe o no pertence a la división seleccionada.");
            editloc_codigo->setFocus();
            return;
        }
        if (!ui::preguntar("Solo se cerrará la caja que corresponde a la localidad seleccionada. "
                           "Desea continuar con el proceso?"))
            return;
    }
    // Only a desk shown with its opening can be closed: the cashier comes from it.
    if (editusr_codigo->text().trimmed().isEmpty()) {
        // The desk may have been typed without its load having succeeded, so the load is tried
        // once more. If the cashier is still empty, the load has already told the user why.
        editcaj_codigoExit();
        if (editusr_codigo->text().trimmed().isEmpty()) return;
    }
    // Enter on the last question goes on, as at every posting screen: the first No stops.
    if (!ui::preguntar("¿Desea cerrar esta caja?") ||
        !ui::preguntar("¿Está seguro(a) de cerrar esta caja?", true))
        return;
    // This is the workstation's clock and serves the display only; CerrarCaja is not given a date
    // or time.
    editfecha_fin->setText(QDate::currentDate().toString("dd/MM/yyyy"));
    edithora_fin->setText(QTime::currentTime().toString("hh:mm"));
    try {
        // loc is the locality typed as scope and may be empty, while loc_trabajo is the one this
        // session works in.
        CerrarCaja(Conexion(), {.cia_codigo = gs_cia_codigo,
                           .div_codigo = div,
                           .loc_codigo = loc,
                           .loc_trabajo = gs_loc_codigo,
                           .usr_codigo = editusr_codigo->text().trimmed(),
                           .caj_codigo = editcaj_codigo->text().trimmed()});
    } catch (const db::Error& e) {
        qWarning("cierre de caja: %s", qPrintable(e.text()));
        ui::mostrarError("Proceso cancelado debido al siguiente mensaje: " + e.text());
        return;
    }
    // Stays off until Limpiar, so a second click cannot send the same closing again.
    btnCerrar->setEnabled(false);
    ui::informar("Proceso terminado satisfactoriamente.");
}

void TFProCerrarcaja::btnLimpiarClick()
{
    LimpiarControles(this);
    btnCerrar->setEnabled(true);
    InicializarGrid(sgMonedas, 0);
    // Clearing the controls also affects the division, which the closing requires, so the default
    // is put back last.
    divisionDeTrabajo();
}
