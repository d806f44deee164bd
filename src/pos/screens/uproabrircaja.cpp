/*
 * Opens a cash desk for a cashier and a shift, with an initial amount for each currency in the
 * grid. The exit handlers check each field as the user moves on, and the desk check also sets the
 * start date from which the shift code is built. The Abrir button repeats the essential checks,
 * gathers the fields into an AperturaCaja, asks twice and passes it to AbrirCaja. The desk must
 * therefore be checked before the shift, since aTurno depends on the date.
 */
#include "pos/screens/uproabrircaja.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "core/context/parametros.h"
#include "core/textos.h"
#include "core/usuarios_reglas.h"
#include "core/screens/uformas.h"
#include "platform/db/error.h"
#include "platform/db/row.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "pos/aperturacaja.h"

TFProAbrircaja::TFProAbrircaja(QWidget* parent) : ui::ChildWindow("FProAbrircaja", parent)
{
    setWindowTitle("Proceso para abrir caja");
    auto* datos = new QWidget(this);
    ui::Fields f(datos);
    editcaj_codigo = f.edit("Caja", "editcaj_codigo", {.lookup = true, .upper = true, .width = 60});
    editcaja = f.beside("editcaja", {.readOnly = true, .width = 240});
    editusr_codigo = f.edit("Cajero", "editusr_codigo", {.lookup = true, .upper = true, .width = 120});
    editcca_fecha_inicio = f.date("Fecha Inicio", "editcca_fecha_inicio", {.readOnly = true, .width = 100});
    editcca_hora_inicio = f.edit("Hora Inicio", "editcca_hora_inicio", {.readOnly = true, .width = 60});
    editcaj_turno = f.edit("Turno", "editcaj_turno", {.width = 40});
    editdiv_codigo = f.edit("División", "editdiv_codigo", {.lookup = true, .upper = true, .width = 60});
    editloc_codigo = f.edit("Localidad", "editloc_codigo", {.lookup = true, .upper = true, .width = 60});
    // An administrator may date the opening, but the desk check puts the server date back.
    if (gb_usr_administrador) {
        editcca_fecha_inicio->setReadOnly(false);
        editcca_fecha_inicio->setStyleSheet("background-color: #ffffe0;");
    }

    sgMonedas = new ui::StringGrid(this);
    sgMonedas->setObjectName("sgMonedas");
    sgMonedas->setColumnCount(2);
    sgMonedas->setRowCount(1);
    sgMonedas->setCaptions({"Moneda", "Monto"});
    sgMonedas->setColWidth(0, 80);
    sgMonedas->setColWidth(1, 140);
    sgMonedas->setRightAligned(1);
    sgMonedas->setLookupField(0, "MON_CODIGO");
    sgMonedas->setEntryRow(true);
    // Both handlers return false when they do not accept the cell or the row, after showing the
    // reason.
    sgMonedas->onCellLeave = [this](int col, int row) { return sgMonedasCellLeave(col, row); };
    sgMonedas->onRowDone = [this](int row) { return sgMonedasRowDone(row); };

    btnAbrir = new QPushButton("Abrir", this);
    btnAbrir->setObjectName("btnAbrir");
    btnLimpiar = new QPushButton("Limpiar", this);
    btnLimpiar->setObjectName("btnLimpiar");
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnAbrir);
    botones->addWidget(btnLimpiar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(datos);
    todo->addWidget(sgMonedas, 1);
    todo->addLayout(botones);
    resize(460, 440);

    // Read once, when the screen is built; a later change of the parameter is not seen by a screen
    // that is already open.
    aDiaTurno = LeerParametrosCaja(Conexion(), gs_cia_codigo).diaTurno;
    aTurno.clear();
    divisionDeTrabajo();

    // The three fields share the desk check, so leaving the date or the hour also looks the desk
    // up again and renews the date. The casts give the list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(editcaj_codigo),
                       static_cast<QWidget*>(editcca_fecha_inicio),
                       static_cast<QWidget*>(editcca_hora_inicio)})
        ui::onExit(w, [this] { editcaj_codigoExit(); });
    ui::onExit(editcaj_turno, [this] { editcaj_turnoExit(); });
    ui::onExit(editusr_codigo, [this] { editusr_codigoExit(); });
    connect(btnAbrir, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnAbrirClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
}

TFProAbrircaja::~TFProAbrircaja()
{
    disconnectHandlers();
}

void TFProAbrircaja::divisionDeTrabajo()
{
    // The proposed division is that of the working location; the user may still replace it before
    // opening.
    editdiv_codigo->setText(DivisionDeLocalidad(Conexion(), gs_cia_codigo, gs_loc_codigo));
}

void TFProAbrircaja::editcaj_codigoExit()
{
    // The name and date are cleared before any check, so a date is set again only when the desk
    // exists and is closed. The Abrir button uses a missing date as a sign that this check has not
    // succeeded.
    editcaja->clear();
    editcca_fecha_inicio->clear();
    if (editcaj_codigo->text().trimmed().isEmpty()) {
        ui::advertir("Debe especificar una caja.");
        editcaj_codigo->setFocus();
        return;
    }
    const auto caja = LeerCaja(Conexion(), gs_cia_codigo, gs_loc_codigo, editcaj_codigo->text());
    if (!caja) {
        ui::advertir("Caja no encontrada.");
        editcaj_codigo->setFocus();
        return;
    }
    editcaja->setText(caja->caj_descripcion);
    if (caja->caj_estado != "C") {
        ui::advertir(kCajaNoCerrada);
        editcaj_codigo->setFocus();
        return;
    }
    editcca_fecha_inicio->setDate(FechaServidor());
}

void TFProAbrircaja::editcaj_turnoExit()
{
    const QString texto = editcaj_turno->text().trimmed();
    if (texto.isEmpty()) {
        // A blank shift is accepted here without a message, but the old code must go; the Abrir
        // button is what insists on a shift.
        aTurno.clear();
        return;
    }
    bool ok = false;
    const int n = texto.toInt(&ok);
    if (!ok || n < 1 || n > 9) {
        aTurno.clear();
        ui::advertir("STOP!!! Este turno no es válido. Debe estar entre 1 y 9");
        editcaj_turno->setFocus();
        // The warning has already been shown, so the exception carries no text. It is needed
        // because btnAbrirClick calls this method directly: a plain return would let the opening
        // go on with an empty shift code.
        throw db::Error(QString());
    }
    // Built from the number, not from the text typed: "02" must give the same three-character
    // code as "2", which every movement row of the shift carries.
    aTurno = CodigoTurno(n, editcca_fecha_inicio->date(), aDiaTurno);
    // Shows the number that was really used: "02" becomes "2".
    editcaj_turno->setText(QString::number(n));
}

void TFProAbrircaja::editusr_codigoExit()
{
    const QString usr = editusr_codigo->text().trimmed();
    if (usr.isEmpty()) return;
    if (!ExisteUsuario(Conexion(), usr)) {
        ui::advertir("Usuario no encontrado.");
        editusr_codigo->setFocus();
        return;
    }
    // This check and the next only warn and leave the focus alone, unlike the unknown user above.
    if (!UsuarioConAccesoLocalidad(Conexion(), usr, gs_cia_codigo, gs_loc_codigo))
        ui::advertir("Este usuario no tiene acceo a la localidad actual. Se asigna en " +
                     PantallaUsuarios("Localidad/Almacenes") + ".");
    if (UsuarioConCajaAbierta(Conexion(), usr)) ui::advertir("Este usuario ya tiene una caja abierta!!!.");
}

bool TFProAbrircaja::sgMonedasCellLeave(int col, int row)
{
    if (col == 0) {
        const QString mon = sgMonedas->cells(0, row).trimmed().toUpper();
        // A blank currency may be left, since the entry row can stay unused; sgMonedasRowDone
        // refuses it only when the row is finished.
        if (mon.isEmpty()) return true;
        sgMonedas->setCells(0, row, mon);
        if (!ExisteMoneda(Conexion(), mon)) {
            ui::mostrarError("Esta moneda no existe.");
            return false;
        }
        return true;
    }
    // Rewrites the amount in one format, so that 1500 reads as 1,500.00; the Abrir button converts
    // the text back to a number.
    sgMonedas->setCells(1, row,
                        FormatearNumero(ConvertirTextoANumero(sgMonedas->cells(1, row)),
                                        "###,###,##0.00"));
    return true;
}

bool TFProAbrircaja::sgMonedasRowDone(int row)
{
    if (sgMonedas->cells(0, row).trimmed().isEmpty()) {
        sgMonedas->setCurrent(0, row);
        ui::mostrarError("Debe especificar una moneda.");
        return false;
    }
    return true;
}

void TFProAbrircaja::btnAbrirClick()
{
    const QString div = editdiv_codigo->text().trimmed();
    if (div.isEmpty()) {
        ui::advertir("STOP!!! Debe digitar una división.");
        editdiv_codigo->setFocus();
        return;
    }
    const QString loc = editloc_codigo->text().trimmed();
    // The location is optional. When given, it must belong to the division and the user must
    // confirm the narrower opening; when blank, a.loc_codigo stays empty.
    if (!loc.isEmpty()) {
        if (!LocalidadEnDivision(Conexion(), gs_cia_codigo, loc, div)) {
            ui::advertir("STOP!!! Esta localidad no existe o no pertence a la división seleccionada.");
            editloc_codigo->setFocus();
            return;
        }
        if (!ui::preguntar("Solo se abrirá la caja que corresponde a la localidad seleccionada. "
                           "Desea continuar con el proceso?"))
            return;
    }
    // A first row without a currency takes gs_mon_codigo with 0.00, so the opening has at least
    // one currency even if the user left the grid untouched.
    if (sgMonedas->cells(0, 0).trimmed().isEmpty()) {
        sgMonedas->setCells(0, 0, gs_mon_codigo);
        sgMonedas->setCells(1, 0, "0.00");
    }
    if (editcaj_turno->text().trimmed().isEmpty()) {
        ui::advertir("Debe especificar un turno.");
        editcaj_turno->setFocus();
        return;
    }
    if (editusr_codigo->text().trimmed().isEmpty()) {
        ui::advertir("Debe especificar un usuario.");
        editusr_codigo->setFocus();
        return;
    }
    // The desk and the cashier are checked again: their fields may never have been left.
    const auto caja = LeerCaja(Conexion(), gs_cia_codigo, gs_loc_codigo, editcaj_codigo->text());
    // The desk check is called to show the reason and move the focus. If only the date was
    // missing, that call fills it in and the user has to press Abrir again.
    if (!caja || caja->caj_estado != "C" || !editcca_fecha_inicio->date().isValid()) {
        editcaj_codigoExit();
        return;
    }
    // The shift code carries the day of the start date, which the desk check has just set.
    editcaj_turnoExit();
    if (!ExisteUsuario(Conexion(), editusr_codigo->text())) {
        ui::advertir("Usuario no encontrado.");
        editusr_codigo->setFocus();
        return;
    }

    AperturaCaja a;
    a.cia_codigo = gs_cia_codigo;
    a.div_codigo = div;
    a.loc_codigo = loc;
    // Kept apart from loc_codigo: this is the location whose desk was checked above, while
    // loc_codigo is the optional choice of the user.
    a.loc_trabajo = gs_loc_codigo;
    a.usr_codigo = editusr_codigo->text().trimmed();
    a.caj_codigo = editcaj_codigo->text().trimmed();
    a.fecha = editcca_fecha_inicio->date();
    a.turno = aTurno;
    // Blank rows are skipped, so rows 0 and 2 filled with row 1 blank give two entries. The code
    // is put in upper case again because the cell may not have been left.
    for (int r = 0; r < sgMonedas->rowCount(); ++r) {
        const QString mon = sgMonedas->cells(0, r).trimmed().toUpper();
        if (mon.isEmpty()) continue;
        a.monedas.append({mon, ConvertirTextoANumero(sgMonedas->cells(1, r))});
    }
    // Refused before the questions: nothing would be written.
    if (const QString negativo = ValidarMontosApertura(a); !negativo.isEmpty()) {
        ui::advertir(negativo);
        sgMonedas->setFocus();
        return;
    }
    // An empty text means there is no objection; otherwise it is the message for the user.
    const QString repetida = ValidarAperturaRepetida(Conexion(), a);
    if (!repetida.isEmpty()) {
        ui::advertir(repetida);
        return;
    }
    // Enter on the last question goes on, as at every posting screen: the first No stops.
    if (!ui::preguntar("¿Desea abrir esta caja?") ||
        !ui::preguntar("¿Está seguro(a) de abrir esta caja?", true))
        return;
    // Taken after both confirmations, so the hour is that of the opening and not of the moment the
    // screen was filled in. The start hour is part of the key of cuadre_caja_moneda.
    a.hora = QTime::currentTime().toString("hh:mm");
    editcca_hora_inicio->setText(a.hora);
    try {
        AbrirCaja(Conexion(), a);
    } catch (const Rechazo& e) {
        // A refusal is shown as a warning and leads back to the desk, while a database error is
        // also logged. After either one Abrir stays enabled, so the user can correct the data and
        // try again.
        ui::advertir(e.text());
        editcaj_codigo->setFocus();
        return;
    } catch (const db::Error& e) {
        qWarning("apertura de caja: %s", qPrintable(e.text()));
        ui::mostrarError("Proceso cancelado debido al siguiente error:");
        ui::mostrarError(e.text());
        return;
    }
    // Stays disabled until Limpiar, so a second press cannot repeat the opening with the same
    // data.
    btnAbrir->setEnabled(false);
    ui::informar("Proceso terminado satisfactoriamente.");
}

void TFProAbrircaja::btnLimpiarClick()
{
    LimpiarControles(this);
    InicializarGrid(sgMonedas, 0);
    // The shift code is a member and not a control, so it has to be emptied separately. The
    // division is proposed again afterwards, once the fields have been cleared.
    aTurno.clear();
    divisionDeTrabajo();
    btnAbrir->setEnabled(true);
}
