/*
 * Loads a saved income receipt by type and number, shows its payment lines in a breakdown panel
 * and stores the edited lines. Leaving the number field fills the header and the panel; leaving
 * the grid checks that the lines add up to the receipt's amount; saving passes the panel's rows to
 * GrabarCambioFormasPago. The panel gets its date, charge calculation and row check from this form
 * through callbacks. tasa_ carries the loaded receipt's rate from the load to the check.
 */
#include "receivables/screens/upromodificacionformaspagori.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/salidas.h"
#include "platform/ui/stringgrid.h"
#include "receivables/modificacionformaspago.h"
#include "receivables/screens/paneldesglose.h"

TFProModificacionFormasPagoRI::TFProModificacionFormasPagoRI(QWidget* parent)
    : ui::ChildWindow("FProModificacionFormasPagoRI", parent)
{
    setWindowTitle("Formas de Pago por Recibos de Ingresos");
    auto* cab = new QWidget(this);
    ui::Fields f(cab);
    editTdo_codigo = f.edit("Tipo", "editTdo_codigo", {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editdocumento = f.beside("editdocumento", {.readOnly = true, .width = 250});
    editfac_codigo = f.edit("Número", "editfac_codigo", {.width = 100, .maxLength = 12, .right = true});
    editfac_fecha = f.edit("Fecha", "editfac_fecha", {.readOnly = true, .width = 100});
    editmon_codigo = f.edit("Moneda", "editmon_codigo", {.readOnly = true, .width = 60});
    editmon_tasa = f.beside("editmon_tasa", {.readOnly = true, .width = 80, .right = true});
    editcliente = f.edit("Cliente", "editcliente", {.readOnly = true, .width = 300});
    EditMontoFactura = f.edit("Monto Recibo", "EditMontoFactura", {.readOnly = true, .width = 120, .right = true});

    using P = TPanelDesglose;
    desglose = new TPanelDesglose({P::Codigo, P::Descripcion, P::Monto, P::Moneda, P::Tasa, P::PCargo,
                                   P::Cargo, P::PItbis, P::Itbis},
                                  this);
    sgDesglose = desglose->sgDesglose;
    // Enter stops at the code, amount and currency; the description, rate, charge and tax columns
    // are passed over.
    sgDesglose->setEnterColumns({desglose->columna(P::Codigo), desglose->columna(P::Monto),
                                 desglose->columna(P::Moneda)});
    // Read from the field each time the panel asks, so it follows the receipt loaded last. Before
    // a load the field is empty and the result is an invalid QDate.
    desglose->fecha = [this] { return QDate::fromString(editfac_fecha->text().trimmed(), "dd/MM/yyyy"); };
    desglose->calcularCargos = [](FormaPagoRecibo& r) { CargosFormaPagoModificada(Conexion(), r); };
    desglose->validarFila = [](const FormaPagoRecibo& r) { return ValidarFilaFormaPago(r); };

    auto* botones = new QHBoxLayout;
    btnGrabar = new QPushButton("Grabar", this);
    btnGrabar->setObjectName("btnGrabar");
    btnLimpiar = new QPushButton("Limpiar", this);
    btnLimpiar->setObjectName("btnLimpiar");
    ui::sinSalidaDeCampos(btnLimpiar);
    botones->addWidget(btnGrabar);
    botones->addWidget(btnLimpiar);
    botones->addStretch(1);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(cab);
    l->addWidget(desglose, 1);
    l->addLayout(botones);
    resize(760, 460);

    ui::onExit(editTdo_codigo, [this] { editTdo_codigoExit(); });
    ui::onExit(editfac_codigo, [this] { editfac_codigoExit(); });
    ui::onExit(sgDesglose, [this] { sgDesgloseExit(); });
    connect(btnGrabar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnGrabarClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
}

TFProModificacionFormasPagoRI::~TFProModificacionFormasPagoRI()
{
    // Dropped here because the handlers call this form, while the widgets they hang on outlive its
    // members until the base class destroys them.
    ui::dropExitHandlers(this);
}

void TFProModificacionFormasPagoRI::editTdo_codigoExit()
{
    // Cleared first, so an empty or refused type does not keep the previous description.
    editdocumento->clear();
    if (!editTdo_codigo->text().trimmed().isEmpty())
        editdocumento->setText(BuscarTipoDocumentoEdit(editTdo_codigo->text().trimmed()));
}

void TFProModificacionFormasPagoRI::editfac_codigoExit()
{
    const QString texto = editfac_codigo->text().trimmed();
    if (texto.isEmpty()) return;
    // The receipt is looked up by type and number together; without a type the cursor is sent back
    // to that field.
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        editTdo_codigo->setFocus();
        throw Rechazo("Debe especificar un tipo de documento");
    }
    // Panel and header are emptied before the read, so a number that is not found does not leave
    // another receipt's data on screen.
    desglose->mostrar({});
    for (QLineEdit* e : {editfac_fecha, editmon_codigo, editmon_tasa, editcliente, EditMontoFactura}) e->clear();
    const auto r = LeerReciboFormasPago(Conexion(), editTdo_codigo->text().trimmed(), texto.toLongLong());
    if (!r) throw Rechazo(kReciboNoEncontrado);
    // The rate is kept as a number for sgDesgloseExit; the field holds a formatted text of it.
    tasa_ = r->tasa;
    editfac_fecha->setText(r->fecha.toString("dd/MM/yyyy"));
    editmon_codigo->setText(r->mon);
    editmon_tasa->setText(num::formatearTasa(r->tasa));
    EditMontoFactura->setText(num::formatear(r->monto, "#,0.00"));
    editcliente->setText(r->cliente);
    desglose->mostrar(r->filas);
}

void TFProModificacionFormasPagoRI::sgDesgloseExit()
{
    // The lines are totalled using gs_mon_codigo and the loaded rate, then compared with the
    // amount shown in the header, which was formatted to two decimals.
    const double total = TotalDesglose(desglose->filas(), gs_mon_codigo, tasa_);
    if (!DesgloseReciboCuadra(total, num::leer(EditMontoFactura->text()))) {
        // A breakdown that does not match sends the cursor to the amount of the first row, and the
        // exception refuses the exit.
        sgDesglose->setFocus();
        sgDesglose->setCurrentCell(0, desglose->columna(TPanelDesglose::Monto));
        throw Rechazo(kDesgloseDistintoRecibo);
    }
}

void TFProModificacionFormasPagoRI::btnGrabarClick()
{
    // Without a full key there is no receipt to rewrite, so the click does nothing and shows no
    // message.
    if (editTdo_codigo->text().trimmed().isEmpty() || editfac_codigo->text().trimmed().isEmpty()) return;
    try {
        GrabarCambioFormasPago(Conexion(), editTdo_codigo->text().trimmed(),
                               editfac_codigo->text().trimmed().toLongLong(), desglose->filas());
    } catch (const db::Error& e) {
        // A database error is shown here and ends the save before the success message; other
        // exceptions go up to the ui::guarded call around the click.
        ui::mostrarError("Proceso cancelado debido al siguiente mensaje: " + e.text());
        return;
    }
    ui::informar("Proceso Terminado Satisfactoriamente.");
}

void TFProModificacionFormasPagoRI::btnLimpiarClick()
{
    // Empties the breakdown alone: the header fields and tasa_ stay, so new lines can be entered
    // for the same receipt.
    desglose->mostrar({});
}
