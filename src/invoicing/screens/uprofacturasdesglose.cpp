/*
 * Lets the user split an invoice's net amount into an advance, an initial payment and monthly or
 * periodic instalments, and hands the result back as a plan. The amounts and dates supplied by the
 * document stay unchanged in entrada_, and the fields are filled from it at the start and after
 * clearing. Each field's exit checks its own value and then passes through calcularestante, which
 * works out the remainder and opens or locks the dependent fields, or through
 * editfac_dia_pagoExit, which rebuilds the schedule grid. On "Aceptar" the plan is read again from
 * the fields, validated as a whole and given to the destination callback before the window closes.
 */
#include "invoicing/screens/uprofacturasdesglose.h"

#include <QGridLayout>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/screens/abrirformulario.h"
#include "core/lookups/busquedas.h"
#include "core/screens/consultas.h"
#include "core/textos.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

namespace {

// An invalid date gives an empty text, which leaves the date field blank.
QString fecha(const QDate& d)
{
    return d.isValid() ? d.toString("dd/MM/yyyy") : QString();
}

// The decimals are cut off, not rounded: 2.9 is taken as 2.
int entero(const QLineEdit* e)
{
    return static_cast<int>(ConvertirTextoANumero(e->text()));
}

}  // namespace

// The destination is called only when a plan is accepted. The window keeps its own copy of the
// input, so clearing can start again from the document's figures.
TFProFacturasDesglose::TFProFacturasDesglose(const EntradaPlanFinanciamiento& entrada,
                                             Destino destino, QWidget* parent)
    : ui::ChildWindow("FProFacturasDesglose", parent),
      entrada_(entrada),
      destino_(std::move(destino))
{
    setWindowTitle(entrada_.gracia ? "Desglose de Facturas TI" : "Desglose de Facturas");
    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    editfac_neto = f.edit(entrada_.gracia ? "Monto Factura" : "Monto Financiado", "editfac_neto",
                          {.readOnly = true, .right = true});
    editavance = f.edit("Avance a Compra", "editavance", {.readOnly = true, .right = true});
    editfac_inicial = f.edit("Monto Inicial", "editfac_inicial", {.right = true});
    editfpa_codigo =
        f.edit("Forma Pago", "editfpa_codigo", {.lookup = true, .upper = true, .width = 60});
    btn1 = new QPushButton("...", panel);
    btn1->setObjectName("btn1");
    btn1->setFixedWidth(30);
    f.add(btn1);
    editfpa_descripcion = f.beside("editfpa_descripcion", {.readOnly = true, .width = 200});
    editfac_completivo_inicial =
        f.edit("Completivo Inicial", "editfac_completivo_inicial", {.right = true});
    editfac_vence_completivo = f.date("Vence Completivo", "editfac_vence_completivo");
    editfac_inicial_no_pagado =
        f.edit("Incial no Pagado", "editfac_inicial_no_pagado", {.right = true});
    editfac_vence_inicial_npag = f.date("Vence Inicial no Pagado", "editfac_vence_inicial_npag");
    editfac_restante =
        f.edit("Monto Restante", "editfac_restante", {.readOnly = true, .right = true});
    editfac_cuotas = f.edit("Cantidad Cuotas", "editfac_cuotas", {.right = true});
    // The grace field exists only for this kind of plan. Otherwise editgracia is null, and the
    // methods that share both cases test it before use.
    if (entrada_.gracia) {
        editgracia = f.edit("Gracia (Meses)", "editgracia", {.right = true});
        editgracia->setEnabled(entrada_.graciaEditable);
    }
    editfac_vence_pcuota = f.date("Vence primera Cuota", "editfac_vence_pcuota");
    editfac_dia_pago = f.edit("Día Pago", "editfac_dia_pago", {.maxLength = 2, .right = true});
    f.stretch();
    // These three are worked out or handed in, so the Tab key and the mouse skip them.
    for (QLineEdit* e : {editfac_neto, editavance, editfac_restante})
        e->setFocusPolicy(Qt::NoFocus);

    sgDesglose = new ui::StringGrid(this);
    sgDesglose->setObjectName("sgDesglose");
    sgDesglose->setColumnCount(3);
    sgDesglose->setRowCount(1);
    sgDesglose->setCaptions({"Cuota No.", "Monto Cuota", "Fecha Vence"});
    sgDesglose->setRightAligned(0);
    sgDesglose->setRightAligned(1);
    // The schedule is display only: its rows come from editfac_dia_pagoExit and are not read back
    // when the plan is built.
    for (int col = 0; col < 3; ++col) sgDesglose->setReadOnlyColumn(col);

    btnAceptar = new QPushButton("Aceptar", this);
    btnAceptar->setObjectName("btnAceptar");
    btnCancelar = new QPushButton("Cancelar", this);
    btnCancelar->setObjectName("btnCancelar");
    btnLimpiar = new QPushButton("Limpiar", this);
    btnLimpiar->setObjectName("btnLimpiar");
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    botones->addWidget(btnLimpiar);
    auto* centro = new QHBoxLayout;
    centro->addWidget(panel);
    centro->addWidget(sgDesglose, 1);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(centro, 1);
    todo->addLayout(botones);
    resize(760, 420);

    ui::onExit(editfac_inicial, [this] { editfac_inicialExit(); });
    ui::onExit(editfac_completivo_inicial, [this] { editfac_completivo_inicialExit(); });
    ui::onExit(editfac_inicial_no_pagado, [this] { editfac_inicial_no_pagadoExit(); });
    ui::onExit(editfac_cuotas, [this] { editfac_cuotasExit(); });
    // Without grace months there is no field to wire.
    if (editgracia) ui::onExit(editgracia, [this] { editgraciaExit(); });
    ui::onExit(editfac_vence_pcuota, [this] { editfac_vence_pcuotaExit(); });
    ui::onExit(editfac_dia_pago, [this] { editfac_dia_pagoExit(); });
    ui::onExit(editfpa_codigo, [this] { editfpa_codigoExit(); });
    connect(btnAceptar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnAceptarClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    connect(btn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { btn1Click(); }); });

    // Comes last because it fills the fields created above, and for a saved document it also runs
    // the payment-form lookup and builds the schedule.
    ui::guarded([this] { mostrarInicio(); });
}

// Rounds on every read, so comparisons and the remainder work with the same amounts whatever
// decimals were typed.
double TFProFacturasDesglose::monto(const QLineEdit* e) const
{
    return num::redondearMonto(ConvertirTextoANumero(e->text()));
}

// Locks by making the field read-only and out of reach of the focus, not by disabling it. The text
// is left alone, so a caller that locks a field whose value no longer applies must clear it too.
void TFProFacturasDesglose::habilitar(QLineEdit* e, bool on)
{
    e->setReadOnly(!on);
    e->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    e->setBackgroundRole(on ? QPalette::Base : QPalette::Button);
}

// Puts the window in its starting state, both when it opens and after "Limpiar". The document's
// figures go in first, then a saved plan over them, and the remainder is worked out last from
// whatever the fields hold.
void TFProFacturasDesglose::mostrarInicio()
{
    editfac_neto->setText(FormatearNumero(entrada_.neto, report::kMascaraMonto));
    editfac_restante->setText(FormatearNumero(entrada_.neto, report::kMascaraMonto));
    // The credit application's instalments are proposed only when it has some; otherwise the count
    // stays blank and is later read as 1.
    if (entrada_.cuotasSolicitud > 0)
        editfac_cuotas->setText(QString::number(entrada_.cuotasSolicitud));
    // The proposed first due date is the invoice date plus the days of the payment condition: the
    // 10th of March with 30 days gives the 9th of April.
    editfac_vence_pcuota->setText(fecha(entrada_.fechaFactura.addDays(entrada_.diasCondicion)));
    editavance->setText(FormatearNumero(entrada_.avance, report::kMascaraMonto));
    if (editgracia && editgracia->text().trimmed().isEmpty()) editgracia->setText("0");
    // Both due dates start locked, since neither means anything without its amount.
    // calcularestante opens each one when its amount is above zero.
    for (ui::DateEdit* d : {editfac_vence_completivo, editfac_vence_inicial_npag})
        habilitar(d, false);
    if (entrada_.documentoGrabado) mostrarGuardado(entrada_.guardado);
    calcularestante();
}

void TFProFacturasDesglose::mostrarGuardado(const factura::PlanFinanciamiento& p)
{
    editfac_inicial->setText(FormatearNumero(p.fac_inicial, report::kMascaraMonto));
    editfpa_codigo->setText(p.fpa_codigo);
    // Setting the code by itself doesn't fill the description, and plan() ignores a code without
    // one, so the lookup is run here as if the user had left the field.
    editfpa_codigoExit();
    editfac_inicial_no_pagado->setText(FormatearNumero(p.fac_inicial_no_pagado, report::kMascaraMonto));
    editfac_completivo_inicial->setText(FormatearNumero(p.fac_completivo_inicial, report::kMascaraMonto));
    editfac_restante->setText(FormatearNumero(p.fac_restante, report::kMascaraMonto));
    editfac_cuotas->setText(FormatearNumero(p.fac_cuotas, "###,##0"));
    if (editgracia) editgracia->setText(FormatearNumero(p.fac_gracia, "###,##0"));
    editfac_vence_completivo->setText(fecha(p.fac_vence_completivo));
    editfac_vence_inicial_npag->setText(fecha(p.fac_vence_inicial_npag));
    // A saved plan without a first due date keeps the one mostrarInicio has just worked out from
    // the payment condition.
    if (p.fac_vence_pcuota.isValid()) editfac_vence_pcuota->setText(fecha(p.fac_vence_pcuota));
    editfac_dia_pago->setText(p.fac_dia_pago > 0 ? QString::number(p.fac_dia_pago) : QString());
    habilitar(editfac_vence_completivo, num::compararMontos(p.fac_completivo_inicial, 0) > 0);
    habilitar(editfac_vence_inicial_npag, num::compararMontos(p.fac_inicial_no_pagado, 0) > 0);
    // Rebuilds the schedule, so it must follow the remainder, instalments, grace, first due date
    // and payment day, all of which it reads from the fields.
    if (p.fac_cuotas > 0) editfac_dia_pagoExit();
}

// Brings the remainder and the locks into line with the amounts typed. Most exits of amount fields
// end here, and it can be called repeatedly, since it starts from the fields each time.
void TFProFacturasDesglose::calcularestante()
{
    const double avance = monto(editavance);
    const double inicial = monto(editfac_inicial);
    const double completivo = monto(editfac_completivo_inicial);
    // The unpaid initial only stands alone: with money on account it is emptied before the
    // remainder is worked out, so the remainder never counts it twice.
    const bool conPago = num::compararMontos(avance, 0) > 0 ||
                         num::compararMontos(inicial, 0) > 0 ||
                         num::compararMontos(completivo, 0) > 0;
    if (conPago) {
        editfac_inicial_no_pagado->clear();
        editfac_vence_inicial_npag->clear();
    }
    // With advance, initial and completion all at zero, the unpaid initial is open for typing; as
    // soon as one of them is positive it is locked, already emptied above.
    habilitar(editfac_inicial_no_pagado, !conPago);
    // Read after the clearing above, so an amount just discarded counts as zero.
    const double noPagado = monto(editfac_inicial_no_pagado);
    editfac_restante->setText(FormatearNumero(
        MontoRestantePlan(entrada_.neto, avance, inicial, completivo, noPagado), report::kMascaraMonto));
    const bool conCompletivo = num::compararMontos(completivo, 0) > 0;
    // A due date without its amount would end up in the plan, so it is erased as well as locked.
    // The unpaid initial's date gets the same treatment below.
    if (!conCompletivo) editfac_vence_completivo->clear();
    habilitar(editfac_vence_completivo, conCompletivo);
    const bool conNoPagado = num::compararMontos(noPagado, 0) > 0;
    if (!conNoPagado) editfac_vence_inicial_npag->clear();
    habilitar(editfac_vence_inicial_npag, conNoPagado);
}

void TFProFacturasDesglose::editfac_inicialExit()
{
    const double inicial = monto(editfac_inicial);
    // An advance has the same effect as an initial payment: either one rules out the unpaid
    // initial and opens the completion.
    if (num::compararMontos(inicial, 0) > 0 || num::compararMontos(monto(editavance), 0) > 0) {
        // The initial must be below the net: on an invoice of 1000, an initial of 1000 is refused
        // and 999.99 passes. A refusal returns before the recalculation, so the remainder still
        // shows the earlier figures.
        if (num::compararMontos(inicial, entrada_.neto) >= 0) {
            editfac_inicial->setFocus();
            ui::mostrarError(kMontoNoValidoPlan);
            return;
        }
        habilitar(editfac_inicial_no_pagado, false);
        habilitar(editfac_completivo_inicial, true);
        editfac_completivo_inicial->setFocus();
    } else {
        // With no money on account, the completion, the unpaid initial and both dates start over.
        // The casts give the list a single type, since the date fields are of a derived class.
        for (QLineEdit* e :
             {static_cast<QLineEdit*>(editfac_completivo_inicial),
              static_cast<QLineEdit*>(editfac_vence_completivo), editfac_inicial_no_pagado,
              static_cast<QLineEdit*>(editfac_vence_inicial_npag)})
            e->clear();
        habilitar(editfac_inicial_no_pagado, true);
    }
    calcularestante();
    // Catches what the first check misses, the advance and the initial together: with a net of
    // 1000, an advance of 300 and an initial of 800, the initial alone is valid but the remainder
    // is -100. The initial goes back to zero and the remainder is worked out again.
    if (num::compararMontos(monto(editfac_restante), 0) < 0) {
        ui::advertir(kInicialMayorQueFactura);
        editfac_inicial->setText("0.00");
        calcularestante();
        editfac_inicial->setFocus();
    }
}

void TFProFacturasDesglose::editfac_completivo_inicialExit()
{
    const double completivo = monto(editfac_completivo_inicial);
    if (num::compararMontos(completivo, 0) > 0) {
        // Measured against what is left without this completion, so retyping it is judged the
        // same as typing it the first time.
        const double libre =
            MontoRestantePlan(entrada_.neto, monto(editavance), monto(editfac_inicial), 0,
                              monto(editfac_inicial_no_pagado));
        // Something must be left to finance, so equality is refused: with a net of 1000 and an
        // initial of 200, a completion of 800 is rejected and 799.99 is accepted.
        if (num::compararMontos(completivo, libre) >= 0) {
            editfac_completivo_inicial->setFocus();
            ui::mostrarError(kMontoNoValidoPlan);
            return;
        }
        // Opens the due date, read-only until now, so the user can type in it when the focus
        // arrives on the next line.
        calcularestante();
        editfac_vence_completivo->setFocus();
        return;
    }
    // A completion of zero or blank also has to pass through here, to clear and lock its due date.
    calcularestante();
}

void TFProFacturasDesglose::editfac_inicial_no_pagadoExit()
{
    const double noPagado = monto(editfac_inicial_no_pagado);
    if (num::compararMontos(noPagado, 0) > 0) {
        const double libre =
            MontoRestantePlan(entrada_.neto, monto(editavance), monto(editfac_inicial),
                              monto(editfac_completivo_inicial), 0);
        // The same rule as for the completion: the unpaid initial is left out of the amount it is
        // measured against, and it can't use up all of it.
        if (num::compararMontos(noPagado, libre) >= 0) {
            editfac_inicial_no_pagado->setFocus();
            ui::mostrarError(kMontoNoValidoPlan);
            return;
        }
        calcularestante();
        editfac_vence_inicial_npag->setFocus();
        return;
    }
    calcularestante();
}

void TFProFacturasDesglose::editfac_cuotasExit()
{
    if (editfac_cuotas->text().trimmed().isEmpty()) editfac_cuotas->setText("1");
    // Decimals are cut off first, so 0.5 counts as 0 and is refused.
    if (entero(editfac_cuotas) < 1) {
        editfac_cuotas->setFocus();
        ui::mostrarError(kCuotasNoValidas);
        return;
    }
    // With grace months the schedule follows every change of either count.
    if (editgracia) editfac_dia_pagoExit();
}

// Gives 0 when the plan has no grace field, and a negative entry counts as 0, so callers can add
// it to the instalments without a test.
int TFProFacturasDesglose::meses() const
{
    return editgracia ? std::max(0, entero(editgracia)) : 0;
}

void TFProFacturasDesglose::editgraciaExit()
{
    if (editgracia->text().trimmed().isEmpty()) editgracia->setText("0");
    // Without a valid count there is no schedule to build, and going on would only check the
    // payment day.
    if (entero(editfac_cuotas) > 0) editfac_dia_pagoExit();
}

void TFProFacturasDesglose::editfac_vence_pcuotaExit()
{
    // A blank date is let through here so the user can move on; "Aceptar" checks the date again.
    if (editfac_vence_pcuota->isBlank()) return;
    const QString error =
        ValidarVencePrimeraCuota(entrada_.fechaFactura, editfac_vence_pcuota->date());
    if (!error.isEmpty()) {
        ui::advertir(error);
        editfac_vence_pcuota->setFocus();
        return;
    }
    // The payment day is proposed from the first due date only while it is blank, so a day the
    // user typed survives a later change of date.
    if (editfac_dia_pago->text().trimmed().isEmpty())
        editfac_dia_pago->setText(editfac_vence_pcuota->date().toString("dd"));
}

// Checks the payment day and rebuilds the schedule. Other exits and the loading of a saved plan
// call it too, so it has to work from the fields alone, whichever of them changed.
void TFProFacturasDesglose::editfac_dia_pagoExit()
{
    const int dia = entero(editfac_dia_pago);
    // Zero is accepted and means no fixed payment day.
    if (dia < 0 || dia > 31) {
        editfac_dia_pago->setFocus();
        ui::mostrarError(kDiaPagoNoValido);
        return;
    }
    const int cuotas = entero(editfac_cuotas);
    if (cuotas <= 0) return;
    // Grace months add rows to the schedule: 10 instalments with 2 months of grace ask for 12.
    const QList<CuotaPlan> filas =
        CalendarioCuotas(monto(editfac_restante), cuotas + meses(), editfac_vence_pcuota->date(),
                         entrada_.diasCondicion, dia);
    // Resized to the new schedule, so rows from a longer earlier one don't remain below it.
    sgDesglose->setRowCount(filas.size());
    for (int i = 0; i < filas.size(); ++i) {
        sgDesglose->setCells(0, i, QString::number(filas[i].numero));
        sgDesglose->setCells(1, i, FormatearNumero(filas[i].monto, report::kMascaraMonto));
        // Monthly dates on a payment day are written without leading zeros after the first.
        const bool mensual = i > 0 && entrada_.diasCondicion == 30 && dia > 0;
        sgDesglose->setCells(2, i, mensual ? filas[i].vence.toString("d/M/yyyy")
                                           : fecha(filas[i].vence));
    }
}

void TFProFacturasDesglose::editfpa_codigoExit()
{
    // Cleared before anything else, so a blank or unknown code doesn't keep the previous
    // description, which plan() would take as proof that the code was found.
    editfpa_descripcion->clear();
    const QString codigo = editfpa_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    editfpa_descripcion->setText(BuscarFormaPago(codigo, true));
}

// Builds the plan from the fields without changing any. The remainder is worked out again from the
// amounts instead of being read from the screen, which may be behind if the last field's exit
// hasn't run.
factura::PlanFinanciamiento TFProFacturasDesglose::plan() const
{
    factura::PlanFinanciamiento p;
    p.fac_fecha = entrada_.fechaFactura;
    p.fac_fecha_vence = entrada_.fechaFactura;
    p.fac_neto = entrada_.neto;
    p.fac_anticipo = monto(editavance);
    p.fac_inicial = monto(editfac_inicial);
    // The code counts only once it was found.
    p.fpa_codigo = editfpa_descripcion->text().trimmed().isEmpty()
                       ? QString()
                       : editfpa_codigo->text().trimmed();
    p.fac_completivo_inicial = monto(editfac_completivo_inicial);
    p.fac_vence_completivo = editfac_vence_completivo->date();
    p.fac_inicial_no_pagado = monto(editfac_inicial_no_pagado);
    p.fac_vence_inicial_npag = editfac_vence_inicial_npag->date();
    p.fac_restante = MontoRestantePlan(p.fac_neto, p.fac_anticipo, p.fac_inicial,
                                       p.fac_completivo_inicial, p.fac_inicial_no_pagado);
    // A blank count is taken as 1, as its exit does, because "Aceptar" may come before that exit.
    p.fac_cuotas = editfac_cuotas->text().trimmed().isEmpty() ? 1 : entero(editfac_cuotas);
    p.fac_vence_pcuota = editfac_vence_pcuota->date();
    p.fac_dia_pago = entero(editfac_dia_pago);
    // Stored apart from the instalments but added to them for the amount below: a remainder of
    // 1200 with 10 instalments and 2 grace months is shared among 12.
    p.fac_gracia = meses();
    // The grace months share the remainder: each of them is an instalment too.
    p.fac_monto_cuotas = MontoCuotaPlan(p.fac_restante, p.fac_cuotas + p.fac_gracia);
    return p;
}

// Turns the field named by a validation error into its widget, so the focus can go there. A new
// CampoPlan value needs a case here, or the focus falls back to the initial payment.
QLineEdit* TFProFacturasDesglose::campo(CampoPlan c) const
{
    switch (c) {
        case CampoPlan::Inicial:
            return editfac_inicial;
        case CampoPlan::FormaPago:
            return editfpa_codigo;
        case CampoPlan::VenceCompletivo:
            return editfac_vence_completivo;
        case CampoPlan::VenceInicialNoPagado:
            return editfac_vence_inicial_npag;
        case CampoPlan::Cuotas:
            return editfac_cuotas;
        case CampoPlan::VencePrimeraCuota:
            return editfac_vence_pcuota;
        case CampoPlan::DiaPago:
            return editfac_dia_pago;
    }
    return editfac_inicial;
}

void TFProFacturasDesglose::btnAceptarClick()
{
    // Read once: the same plan that passes the checks is the one delivered, whatever happens to
    // the fields while a message is showing.
    const factura::PlanFinanciamiento p = plan();
    if (const auto error = ValidarPlanFinanciamiento(p)) {
        campo(error->campo)->setFocus();
        // The start of the message decides how it is shown, so rewording a text that begins with
        // "STOP" also changes the kind of dialog.
        if (error->mensaje.startsWith("STOP"))
            ui::advertir(error->mensaje);
        else
            ui::mostrarError(error->mensaje);
        return;
    }
    // The first due date is checked here too: a click on "Aceptar" does not wait for its exit.
    const QString vence = ValidarVencePrimeraCuota(entrada_.fechaFactura, p.fac_vence_pcuota);
    if (!vence.isEmpty()) {
        editfac_vence_pcuota->setFocus();
        ui::advertir(vence);
        return;
    }
    // The plan is delivered and the window marked as accepted before closing, so anything that
    // reacts to the close finds both done.
    if (destino_) destino_(p);
    aceptado_ = true;
    close();
}

void TFProFacturasDesglose::btnCancelarClick()
{
    // Closes without calling the destination, so the invoice keeps the plan it had.
    close();
}

void TFProFacturasDesglose::btnLimpiarClick()
{
    // What the user typed goes; the amounts handed in by the document stay, or nothing could be
    // worked out afterwards.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    // The loop above also emptied the net and the advance, which mostrarInicio writes back from
    // entrada_. That call must therefore stay last; for a saved document it brings the saved plan
    // back too.
    sgDesglose->reset(0);
    sgDesglose->setColumnCount(3);
    habilitar(editfac_inicial_no_pagado, true);
    mostrarInicio();
}

void TFProFacturasDesglose::btn1Click()
{
    // The focus moves from the button to the code field first, because the query works on the
    // active control.
    editfpa_codigo->setFocus();
    ConsultarControlActivo(editfpa_codigo);
}

// Opens the plan window for an invoice. The returned pointer is the window, not the result: the
// plan arrives later in estado, when the user accepts.
TFProFacturasDesglose* AbrirPlanFinanciamiento(const EntradaPlanFinanciamiento& entrada,
                                               QObject* dueno, EstadoFactura* estado)
{
    // Becomes null by itself when the owner is destroyed. estado is a plain pointer with no such
    // protection, so it must live at least as long as dueno, for instance as one of its members.
    QPointer<QObject> vivo(dueno);
    auto* w =
        new TFProFacturasDesglose(entrada, [vivo, estado](const factura::PlanFinanciamiento& p) {
            // If the invoice was closed while this window stayed open, the accepted plan is
            // dropped instead of being written into a state that no longer exists.
            if (vivo && estado) PlanAEstadoFactura(p, *estado);
        });
    MostrarFormularioMDI(w);
    return w;
}
