/*
 * Finds posted receivable documents by type and number and returns the chosen ones to pending.
 * leerPendientes turns the criteria into a query, and the two celdas methods turn its rows into
 * the cells of the document and detail grids. A run is bracketed by iniciarActualizacion and
 * terminarActualizacion, which share the transaction held in corrida_; actualizarDocumento has to
 * be called between them so that its changes fall inside it.
 */
#include "receivables/screens/udesactualizaciontransaccionescxc.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/connection.h"
#include "platform/ui/campos.h"
#include "platform/ui/numeros.h"
#include "platform/ui/salidas.h"
#include "receivables/procesoscxc.h"

TFDesActualizacionTransaccionesCXC::TFDesActualizacionTransaccionesCXC(QWidget* parent)
    : TFproActualizacionBase("FDesActualizacionTransaccionesCXC", "Des-Actualización de Documentos",
                             "FDesActualizacionTransaccionesCXC", parent)
{
    ui::Fields& f = criterio();
    edittdo_codigo = f.edit("Tipo Documento", "edittdo_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editDocumento = f.beside("editDocumento", {.readOnly = true, .width = 250});
    editcxc_codigod = f.edit("Desde Número", "editcxc_codigod", {.width = 100, .maxLength = 12});
    editcxc_codigoh = f.edit("Hasta Número", "editcxc_codigoh", {.width = 100, .maxLength = 12});
    // Not open to typing: leaving the first number and running the search both copy that number
    // here, so the range holds a single number.
    editcxc_codigoh->setEnabled(false);
    editcxc_Fechad = f.date("Desde Fecha", "editcxc_Fechad", {.width = 100});
    editcxc_fechah = f.date("Hasta Fecha", "editcxc_fechah", {.width = 100});
    editclt_codigo = f.edit("Cliente", "editclt_codigo",
                            {.lookup = true, .upper = true, .width = 100, .maxLength = 20});
    terminarDiseno({"Tipo", "Número", "Pag", "Fecha", "Cliente", "Nombre Cliente", "Monto Neto"},
                   {"Tipo Doc", "Número", "Pagaré", "Cargo", "Monto", "Balance Actual"});
    // There is nothing to reject on this screen; rechazarDocumentos is overridden with an empty
    // body.
    btnRechazar->hide();
    btnActualizar->setText("DesActualizar");
    todoONada = true;
    renumerarAlRechazar = false;
    tituloPreguntas = QStringLiteral("Confirmación");
    textosActualizacion.desea = "Desea DESACTUALIZAR este documento ?";
    textosActualizacion.seguro = "Esta seguro(a) ?";
    textosActualizacion.alNegar = "Proceso Cancelado";
    textosActualizacion.cancelado = "Proceso Cancelado debido a la siguiente exception: ";
    // actualizarDocumento ignores its article argument, so the messages have no article to name.
    textosActualizacion.conArticulo = false;

    const QDate hoy = QDate::currentDate();
    editcxc_Fechad->setDate(hoy);
    editcxc_fechah->setDate(hoy);
    // Only an administrator chooses the dates; the search holds anyone else to today anyway.
    for (ui::DateEdit* e : {editcxc_Fechad, editcxc_fechah}) {
        e->setEnabled(gb_usr_administrador);
        e->setStyleSheet(gb_usr_administrador ? "background-color: #FFFFEC;" : QString());
    }
    // The name is cleared before the lookup so that a blank code does not keep the description of
    // the previous type.
    ui::onExit(edittdo_codigo, [this] {
        editDocumento->clear();
        if (!edittdo_codigo->text().trimmed().isEmpty())
            editDocumento->setText(BuscarTipoDocumento(edittdo_codigo->text().trimmed()));
    });
    // One number at a time.
    ui::onExit(editcxc_codigod, [this] { editcxc_codigoh->setText(editcxc_codigod->text()); });
}

TFDesActualizacionTransaccionesCXC::~TFDesActualizacionTransaccionesCXC()
{
    // The handlers capture this, while the child fields are destroyed later, by the QWidget base.
    // Dropping them here keeps one from running on an object already taken apart.
    ui::dropExitHandlers(this);
}

// Checks the criteria from the top field down and stops at the first one refused, setting the
// focus there before throwing. The client code is optional and is passed on even when blank.
QList<db::Row> TFDesActualizacionTransaccionesCXC::leerPendientes()
{
    if (edittdo_codigo->text().trimmed().isEmpty()) {
        edittdo_codigo->setFocus();
        throw Rechazo("Debe especificar un tipo de documento.");
    }
    const QString numero = editcxc_codigod->text().trimmed();
    if (numero.isEmpty()) {
        editcxc_codigod->setFocus();
        throw Rechazo("Debe especificar un Numero de Transaccion.");
    }
    bool ok = false;
    CriterioDesactualizacionCxc k;
    k.tdo = edittdo_codigo->text().trimmed();
    k.desde = numero.toLongLong(&ok);
    // ok catches text such as "12a", and the second test catches "0" or "-5", which do convert.
    if (!ok || k.desde <= 0) {
        editcxc_codigod->setFocus();
        throw Rechazo("El valor de \"Desde Número\" no es un número válido.");
    }
    // The lower number is also the upper one: typing "0012" searches from 12 to 12, while the
    // second field shows the text as typed.
    k.hasta = k.desde;
    editcxc_codigoh->setText(numero);
    // A blank date is accepted; only one that is filled in but is not a real date is refused.
    for (ui::DateEdit* e : {editcxc_Fechad, editcxc_fechah})
        if (!e->isBlank() && !e->date().isValid()) {
            e->setFocus();
            throw Rechazo("Fecha no válida.");
        }
    k.fechaDesde = editcxc_Fechad->date();
    k.fechaHasta = editcxc_fechah->date();
    k.clt = editclt_codigo->text().trimmed();
    return DocumentosActualizadosCxc(Conexion(), k, gb_usr_administrador,
                                     QDate::currentDate());
}

// The cells must follow the order of the first title list given to terminarDiseno, and those of
// celdasDetalle the order of the second.
QStringList TFDesActualizacionTransaccionesCXC::celdasDocumento(const db::Row& r)
{
    return {r.str("tdo_codigo").trimmed(),
            QString::number(r.integer("cxc_codigo")),
            r.str("pag_codigo").trimmed(),
            r.date("cxc_fecha").toString("dd/MM/yyyy"),
            r.str("clt_codigo").trimmed(),
            r.str("nombre_cliente").trimmed(),
            num::formatearMonto(r.dbl("cxc_monto_original"))};
}

QStringList TFDesActualizacionTransaccionesCXC::celdasDetalle(const db::Row& r)
{
    // A row with a null dcc_item carries no application line, so it yields no cells instead of a
    // line of blanks and zeros.
    if (r.isNull("dcc_item")) return {};
    return {r.str("tdo_codigo_referencia").trimmed(),
            QString::number(r.integer("cxc_codigo_referencia")),
            r.str("pag_codigo_referencia").trimmed(),
            num::formatearMonto(r.dbl("dcc_cargo")),
            num::formatearMonto(r.dbl("dcc_monto")),
            num::formatearMonto(r.dbl("dcc_balance_actual"))};
}

bool TFDesActualizacionTransaccionesCXC::actualizarDocumento(const QString& tdo, qint64 cxc, QString*)
{
    // Works on the connection on which corrida_ opened its transaction. Another connection would
    // put the change outside the run, and a rollback would not undo it.
    return DesactualizarTransaccionCxc(Conexion(), tdo, cxc);
}

void TFDesActualizacionTransaccionesCXC::iniciarActualizacion()
{
    corrida_ = std::make_unique<db::Transaction>(Conexion());
}

void TFDesActualizacionTransaccionesCXC::terminarActualizacion(bool exito)
{
    // With no run open there is nothing to close, so a call without a matching start does nothing.
    if (!corrida_) return;
    if (exito) corrida_->commit();
    corrida_.reset();  // without the commit, the whole run is rolled back
}

void TFDesActualizacionTransaccionesCXC::limpiarBusqueda()
{
    // The casts are needed because a braced list in a range loop must have one element type, and
    // the dates are ui::DateEdit. Both dates end up blank, not back at today.
    for (QLineEdit* e : {edittdo_codigo, editDocumento, editcxc_codigod, editcxc_codigoh,
                         static_cast<QLineEdit*>(editcxc_Fechad),
                         static_cast<QLineEdit*>(editcxc_fechah), editclt_codigo})
        e->clear();
}
