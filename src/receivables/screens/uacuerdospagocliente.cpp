/*
 * Runs the payment agreement screen: it takes one open invoice, proposes its balance as the amount
 * to agree, splits that into instalments and saves the result as a new document. Choosing the
 * invoice, by typing it or through the picker frame, fills the customer, the amounts and the grid.
 * The Calcular button then replaces the grid with the new plan, and saving reads the document back
 * from the fields and the grid. Typing an existing agreement number loads it instead. minimo_
 * holds the lowest amount accepted, and grabado_ a snapshot of the form against which unsaved
 * changes are detected.
 */
#include "receivables/screens/uacuerdospagocliente.h"

#include <QHeaderView>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "receivables/screens/gridcuotascxc.h"
#include "receivables/transaccionescxc.h"
#include "receivables/screens/uframefacturascliente.h"

namespace {

// Amounts are rounded as they are read, so the minimum check, the plan and the document to save
// all work on the same figure.
double leerAcuerdo(const QLineEdit* e)
{
    return num::redondearMonto(num::leer(e->text()));
}

const QString kSinTipoAcuerdo = QStringLiteral(
    "Antes debe definir el tipo de documento de acuerdos en los parametros de cuentas por cobrar.");

}  // namespace

TFAcuerdosPagoCliente::TFAcuerdosPagoCliente(QWidget* parent)
    : TFormaDocumento("FAcuerdosPagoCliente", "Acuerdos de Pagos de Clientes", parent)
{
    ui::Fields f(cabecera());
    agregarTipoNumero(f, "Tipo Docmto FT", "Número FT", "editcxc_codigo");
    // The base class creates the type and number edits; here they stand for the invoice, and these
    // names are aliases of the same widgets. The agreement's own number has a separate field,
    // editfcc_codigo.
    edittdo_codigo = editTdo_codigo;
    edittdo_codigo->setObjectName("edittdo_codigo");
    edittdo_codigo->setMaxLength(4);
    editdocumento->setObjectName("editDocumento");
    editcxc_codigo = editNumero;
    editcxc_codigo->setValidator(new QIntValidator(0, 999999999, editcxc_codigo));
    btnFacturas = new QPushButton("...", cabecera());
    btnFacturas->setObjectName("btnFacturas");
    btnFacturas->setFixedWidth(30);
    f.add(btnFacturas);
    editfcc_fecha = f.date("Fecha Acuerdo", "editfcc_fecha");
    editfcc_codigo = f.edit("Número Acuerdo", "editfcc_codigo", {.width = 90, .right = true});
    editfcc_codigo->setValidator(new QIntValidator(0, 999999999, editfcc_codigo));
    editclt_codigo = f.edit("Cliente", "editclt_codigo", {.lookup = true, .upper = true, .width = 100, .maxLength = 20});
    editcliente = f.beside("editcliente", {.readOnly = true, .width = 280});
    editcob_codigo = f.edit("Cobrador", "editcob_codigo", {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editCobrador = f.beside("editCobrador", {.readOnly = true, .width = 250});
    editfcc_concepto = f.edit("Concepto", "editfcc_concepto", {.maxLength = 250});
    editfcc_monto = f.edit("Monto", "editfcc_monto", {.width = 110, .maxLength = 15, .right = true});
    editinicial = f.edit("Inicial", "editinicial", {.width = 110, .maxLength = 15, .right = true});
    editfcc_cantidad_cuotas = f.edit("Cuotas", "editfcc_cantidad_cuotas", {.width = 60, .maxLength = 3, .right = true});
    editfcc_cantidad_cuotas->setValidator(new QIntValidator(0, 999, editfcc_cantidad_cuotas));
    editfcc_monto_cuotas = f.edit("Monto Cuotas", "editfcc_monto_cuotas", {.readOnly = true, .width = 110, .right = true});
    BitBtn1 = f.button("Calcular", "BitBtn1");

    using C = ColumnaDocumento;
    definirColumnas({{"Factura", C::Codigo, 77, {}, true},
                     {"Fecha", C::Texto, 79, {}, true},
                     {"Numero Cuota", C::Codigo, 95},
                     {"Fecha Vence", C::Texto, 79},
                     {"Monto Cuota", C::Monto, 129, "###,###,##0.00"}});
    PrepararGridCuotasCxc(sgDetalle);

    FrameFacturasporCliente1 = new TFrameFacturasporCliente(this);
    FrameFacturasporCliente1->hide();
    // An agreement takes in all the open instalments of an invoice, so the picker does not show
    // the instalment column.
    FrameFacturasporCliente1->dbg1->setColumnHidden(TFrameFacturasporCliente::cCuota, true);
    // Agreements are made in the working location, so only its invoices are offered.
    FrameFacturasporCliente1->setSoloLocalidadTrabajo(true);
    connect(FrameFacturasporCliente1->buttonAceptar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { FrameFacturasporCliente1buttonAceptarClick(); }); });
    connect(btnFacturas, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnFacturasClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn1Click(); }); });
    ui::onExit(editclt_codigo, [this] { editclt_codigoExit(); });
    ui::onExit(editcob_codigo, [this] { editcob_codigoExit(); });
    ui::onExit(editfcc_monto, [this] { editfcc_montoExit(); });
    // Both amounts share one handler, so leaving the down payment also checks the agreed amount
    // against the minimum.
    ui::onExit(editinicial, [this] { editfcc_montoExit(); });
    ui::onExit(editfcc_codigo, [this] { editfcc_codigoExit(); });
    resize(760, 680);

    db::Query q(Conexion());
    // The document type under which agreements are saved comes from the company's parameters. With
    // no row or a blank value gsTdo_ is empty, saving is disabled and FormActivate tells the user
    // why.
    q.sql("select tdo_acuerdo_pago from parametros_cxc where cia_codigo = :cia").bind("cia", gs_cia_codigo).open();
    gsTdo_ = q.isEmpty() ? QString() : q.str("tdo_acuerdo_pago").trimmed();
    btnGrabar->setEnabled(!gsTdo_.isEmpty());
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
    // Taken last, once the fields exist, so that a freshly opened screen does not count as
    // changed.
    grabado_ = ContenidoFormaCxc(this);
}

TFAcuerdosPagoCliente::~TFAcuerdosPagoCliente()
{
    // The exit handlers capture this, so they are dropped before the object and its widgets go
    // away.
    ui::dropExitHandlers(this);
}

void TFAcuerdosPagoCliente::FormActivate()
{
    if (gsTdo_.isEmpty()) {
        btnGrabar->setEnabled(false);
        // The window can be activated many times; avisado_ keeps the notice to the first one.
        if (!avisado_) {
            avisado_ = true;
            ui::informar(kSinTipoAcuerdo);
        }
    }
    if (editfcc_fecha->isBlank()) {
        // The default date is no work of the user's.
        const bool intacta = ContenidoFormaCxc(this) == grabado_;
        editfcc_fecha->setDate(FechaServidor());
        if (intacta) grabado_ = ContenidoFormaCxc(this);
    }
}

// Accepts a type of class FT that affects receivables. The description is shown before those two
// checks, so a refused type can still be recognised by its name. The code relies on
// EnfocarYRechazar not returning, since t is used right after the null check.
void TFAcuerdosPagoCliente::edittdo_codigoExit()
{
    editdocumento->clear();
    const QString codigo = edittdo_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    const auto t = LeerTipoDocumentoCxc(Conexion(), gs_cia_codigo, codigo);
    if (!t) EnfocarYRechazar(edittdo_codigo, "Documento no válido. Por favor verifique.");
    editdocumento->setText(t->descripcion);
    if (t->tipo != "FT") EnfocarYRechazar(edittdo_codigo, "Este tipo de documento no es tipo factura.");
    if (!t->afectaCxc) EnfocarYRechazar(edittdo_codigo, "Este tipo de documento no afecta cuentas por cobrar.");
}

// Loads the open instalments of the typed invoice and derives the proposal from them. Balances of
// 1,000.00, 1,000.00 and 500.00 give a minimum and amount of 2,500.00, a down payment of 0.00, 3
// instalments and 833.33 for each.
void TFAcuerdosPagoCliente::editcxc_codigoExit()
{
    const QString texto = editcxc_codigo->text().trimmed();
    if (texto.isEmpty()) return;
    // The number means nothing without its type, so it is cleared and the focus goes back to the
    // type.
    if (edittdo_codigo->text().trimmed().isEmpty()) {
        editcxc_codigo->clear();
        edittdo_codigo->setFocus();
        return;
    }
    const QList<CuotaAbiertaCxc> filas =
        CuotasAbiertasCxc(Conexion(), edittdo_codigo->text().trimmed(), texto.toLongLong());
    if (filas.isEmpty())
        EnfocarYRechazar(editcxc_codigo, kFacturaCxcSinBalance);
    // An optional holding the reason for refusal; empty means the invoice's currency allows an
    // agreement. It is checked before any field is overwritten.
    if (const auto motivo =
            AcuerdoOtraMonedaCxc(Conexion(), edittdo_codigo->text().trimmed(), texto.toLongLong()))
        EnfocarYRechazar(editcxc_codigo, *motivo);
    editclt_codigo->setText(filas.first().clt);
    // The customer check has its own guard, apart from the loading of the instalments that
    // follows.
    ui::guarded([this] { editclt_codigoExit(); });
    sgDetalle->reset(2);
    // One row more than the instalments, which leaves an empty row at the end of the grid.
    sgDetalle->setRowCount(static_cast<int>(filas.size()) + 1);
    double suma = 0;
    for (int r = 0; r < filas.size(); ++r) {
        const CuotaAbiertaCxc& q = filas.at(r);
        sgDetalle->setCells(kGcFecha, r, q.fecha.toString("dd/MM/yyyy"));
        sgDetalle->setCells(kGcNumero, r, q.pag);
        sgDetalle->setCells(kGcVence, r, q.vence.toString("dd/MM/yyyy"));
        sgDetalle->setCells(kGcMonto, r, num::formatear(q.balance, "#,0.00"));
        suma += q.balance;
    }
    minimo_ = num::redondearMonto(suma);
    editfcc_monto->setText(num::formatear(minimo_, "#,0.00"));
    editfcc_monto->setToolTip(editfcc_monto->text());
    editinicial->setText("0.00");
    editfcc_cantidad_cuotas->setText(QString::number(filas.size()));
    // The division is safe from zero because an empty list was refused above.
    editfcc_monto_cuotas->setText(num::formatear(minimo_ / double(filas.size()), "#,0.00"));
}

// Shows the customer's name and proposes the customer's collector. The row left empty by the
// search, not the name, is what tells that the code was not found.
void TFAcuerdosPagoCliente::editclt_codigoExit()
{
    editcliente->clear();
    const QString codigo = editclt_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    db::Row fila;
    editcliente->setText(BuscarCliente(codigo, &fila));
    if (fila.isEmpty()) EnfocarYRechazar(editclt_codigo, QString());
    // A collector already typed is kept; the customer's own one is proposed just for a blank
    // field.
    if (editcob_codigo->text().trimmed().isEmpty()) {
        editcob_codigo->setText(fila.str("cob_codigo").trimmed());
        editcob_codigoExit();
    }
}

void TFAcuerdosPagoCliente::editcob_codigoExit()
{
    editCobrador->clear();
    const QString codigo = editcob_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    db::Row fila;
    editCobrador->setText(BuscarCobrador(codigo, &fila));
    if (fila.isEmpty()) EnfocarYRechazar(editcob_codigo, QString());
}

void TFAcuerdosPagoCliente::editfcc_montoExit()
{
    editfcc_monto->setText(num::formatear(leerAcuerdo(editfcc_monto), "#,0.00"));
    // A positive result means the minimum is greater. With a minimum of 2,500.00, typing 2,400.00
    // puts 2,500.00 back and refuses, while 2,500.00 or 3,000.00 stay.
    if (num::compararMontos(minimo_, leerAcuerdo(editfcc_monto)) > 0) {
        const QString texto = num::formatear(minimo_, "#,0.00");
        editfcc_monto->setText(texto);
        EnfocarYRechazar(editfcc_monto, "STOP!!! Este monto debe ser mayor o igual a " + texto);
    }
    if (!editinicial->text().trimmed().isEmpty())
        editinicial->setText(num::formatear(leerAcuerdo(editinicial), "#,0.00"));
}

void TFAcuerdosPagoCliente::btnFacturasClick()
{
    const QString clt = editclt_codigo->text().trimmed();
    if (clt.isEmpty()) EnfocarYRechazar(editclt_codigo, "Debe especificar un cliente");
    FrameFacturasporCliente1->openQuery(clt);
    FrameFacturasporCliente1->move(2, 61);
    FrameFacturasporCliente1->show();
    FrameFacturasporCliente1->raise();
}

// The frame handles its own button first, and then its selection is read; with none chosen the
// form is left as it was. The type is checked before the number because the number's handler
// searches under the type in the field.
void TFAcuerdosPagoCliente::FrameFacturasporCliente1buttonAceptarClick()
{
    FrameFacturasporCliente1->buttonAceptarClick();
    const auto f = FrameFacturasporCliente1->seleccionada();
    if (!f) return;
    edittdo_codigo->setText(f->tdo_codigo.trimmed());
    editcxc_codigo->setText(QString::number(f->cxc_codigo));
    edittdo_codigoExit();
    editcxc_codigoExit();
}

void TFAcuerdosPagoCliente::BitBtn1Click()
{
    // Works out the plan on what remains after the down payment: 12,000.00 less 2,000.00 in 4
    // instalments shows 2,500.00. With zero instalments the division is skipped and the instalment
    // amount keeps its text. The plan itself comes from CalcularPlanCxc, dated from the agreement
    // date, and replaces the rows in the grid.
    const int cuotas = static_cast<int>(num::leer(editfcc_cantidad_cuotas->text()));
    const double resto = leerAcuerdo(editfcc_monto) - leerAcuerdo(editinicial);
    if (cuotas > 0)
        editfcc_monto_cuotas->setText(num::formatear(resto / cuotas, "###,###,##0.00"));
    // The plan needs a starting date, so a blank one becomes the server's date before validity is
    // checked.
    if (editfcc_fecha->isBlank()) editfcc_fecha->setDate(FechaServidor());
    if (!editfcc_fecha->date().isValid()) EnfocarYRechazar(editfcc_fecha, "Fecha no válida.");
    CondicionesPlanCxc k;
    k.principal = resto;
    k.cuotas = cuotas;
    k.fecha = editfcc_fecha->date();
    const PlanCxc p = CalcularPlanCxc(k);
    MostrarCuotasCxc(sgDetalle, editfcc_codigo->text().trimmed(), editfcc_fecha->text(), p.cuotas);
}

// Loads a saved agreement by its number. The fields are written directly and the invoice number's
// handler is not called, because it would replace the stored amounts and instalments with the
// invoice's present balance.
void TFAcuerdosPagoCliente::editfcc_codigoExit()
{
    const QString texto = editfcc_codigo->text().trimmed();
    if (texto.isEmpty() || gsTdo_.isEmpty()) return;
    const auto l = LeerFacturaCxc(Conexion(), gsTdo_, texto.toLongLong());
    if (!l) {
        // An unknown number is refused when the type numbers its documents by itself, or when the
        // type cannot be read. With manual numbering it is the number of a new agreement.
        const auto t = LeerTipoDocumentoCxc(Conexion(), gs_cia_codigo, gsTdo_);
        if (!t || t->secuenciaAuto) EnfocarYRechazar(editfcc_codigo, "Transacción no encontrada.");
        return;  // a new agreement under the number typed
    }
    const FacturaCxcAGrabar& d = l->doc;
    btnGrabar->setEnabled(l->estado != "A");
    if (l->estado == "A") ui::informar(kFacturaCxcActualizada);
    // State A was already handled by the line that enables the button; state R also blocks saving,
    // so it has to come after that line or it would be enabled again.
    if (l->estado == "R") {
        ui::informar(kFacturaCxcRechazada);
        btnGrabar->setEnabled(false);
    }
    editclt_codigo->setText(d.clt);
    ui::guarded([this] { editclt_codigoExit(); });
    edittdo_codigo->setText(d.tdoReferencia);
    ui::guarded([this] { edittdo_codigoExit(); });
    editcxc_codigo->setText(d.cxcReferencia > 0 ? QString::number(d.cxcReferencia) : QString());
    // Set after the customer's handler, which may have proposed the customer's collector; the one
    // stored in the agreement prevails.
    editcob_codigo->setText(d.cob);
    ui::guarded([this] { editcob_codigoExit(); });
    editfcc_fecha->setDate(d.fecha);
    editfcc_concepto->setText(d.concepto);
    // For a loaded agreement the minimum is its stored amount, not a balance read again from the
    // invoice.
    minimo_ = num::redondearMonto(d.monto);
    editfcc_monto->setText(num::formatear(d.monto, "#,0.00"));
    editfcc_monto->setToolTip(editfcc_monto->text());
    editinicial->setText(num::formatear(d.inicial, "#,0.00"));
    editfcc_cantidad_cuotas->setText(num::formatear(d.cantidadCuotas, "###,##0"));
    editfcc_monto_cuotas->setText(num::formatear(d.montoCuotas, "###,###,##0.00"));
    QList<CuotaPlanCxc> cuotas;
    for (const CuotaFacturaCxc& q : d.cuotas) cuotas.append({q.numero, q.vence, q.monto, 0, 0});
    MostrarCuotasCxc(sgDetalle, QString::number(d.numero), d.fecha.toString("dd/MM/yyyy"), cuotas);
    grabado_ = ContenidoFormaCxc(this);
}

// Gathers the document from the fields and the grid without checking anything; blank numbers
// become 0. The instalments are those in the grid, so changes to the amounts reach them when
// Calcular is pressed.
FacturaCxcAGrabar TFAcuerdosPagoCliente::documento() const
{
    FacturaCxcAGrabar d;
    d.acuerdo = true;
    d.tdo = gsTdo_;
    d.numero = editfcc_codigo->text().trimmed().toLongLong();
    d.fecha = editfcc_fecha->date();
    d.tdoReferencia = edittdo_codigo->text().trimmed();
    d.cxcReferencia = editcxc_codigo->text().trimmed().toLongLong();
    d.clt = editclt_codigo->text().trimmed();
    d.cob = editcob_codigo->text().trimmed();
    d.concepto = editfcc_concepto->text();
    d.monto = leerAcuerdo(editfcc_monto);
    d.inicial = leerAcuerdo(editinicial);
    d.montoCuotas = leerAcuerdo(editfcc_monto_cuotas);
    d.cantidadCuotas = static_cast<int>(num::leer(editfcc_cantidad_cuotas->text()));
    d.cuotas = LeerGridCuotasCxc(sgDetalle);
    return d;
}

// Checks, asks, saves and then refreshes the screen. The date is checked here before
// VerificarFacturaCxc sees the document, and the user is asked after all checks have passed.
void TFAcuerdosPagoCliente::btnGrabarClick()
{
    if (gsTdo_.isEmpty()) throw Rechazo(kSinTipoAcuerdo);
    FacturaCxcAGrabar d = documento();
    if (!d.fecha.isValid()) EnfocarYRechazar(editfcc_fecha, "Fecha no válida.");
    if (const auto r = VerificarFacturaCxc(Conexion(), d)) {
        using C = CampoFacturaCxc;
        QWidget* campo = nullptr;
        // The refusal names a logical field, translated here to the widget that gets the focus.
        // Ninguno leaves a null widget, for refusals that belong to no field.
        switch (r->campo) {
        case C::Tipo: campo = edittdo_codigo; break;
        case C::Factura: campo = editcxc_codigo; break;
        case C::Cliente: campo = editclt_codigo; break;
        case C::Monto: campo = editfcc_monto; break;
        case C::Cuotas: campo = editfcc_cantidad_cuotas; break;
        case C::Detalle: campo = sgDetalle; break;
        case C::Ninguno: break;
        }
        EnfocarYRechazar(campo, r->mensaje);
    }
    if (!ui::preguntar("Desea grabar esta transaccion?")) return;
    if (!GrabarFacturaCxc(Conexion(), d)) return;
    // The number is taken from d as it stands after saving, and goes to the field, the grid rows
    // and the signal. Positions count from 1 and grid rows from 0, hence the subtraction.
    editfcc_codigo->setText(QString::number(d.numero));
    for (const CuotaFacturaCxc& q : d.cuotas) sgDetalle->setCells(kGcFactura, q.posicion - 1, QString::number(d.numero));
    grabado_ = ContenidoFormaCxc(this);
    Q_EMIT documentoGrabado(d.numero);
    ui::informar("Proceso Terminado Satisfactoriamente.");
}

void TFAcuerdosPagoCliente::btnImprimirClick()
{
    EnviarSolicitudFacturaCxc(gsTdo_, editfcc_codigo->text().trimmed(),
                              ComentarioSolicitudFacturaCxc(editfcc_fecha->text(), editclt_codigo->text().trimmed(),
                                                            editcliente->text(), editfcc_monto->text(),
                                                            editfcc_concepto->text()));
}

void TFAcuerdosPagoCliente::limpiar()
{
    // The base clears first, then the date and the button are set again, and the snapshot comes
    // last so that the default date is part of the clean state.
    TFormaDocumento::limpiar();
    sgDetalle->reset(2);
    minimo_ = 0;
    editfcc_monto->setToolTip(QString());
    FrameFacturasporCliente1->hide();
    editfcc_fecha->setDate(FechaServidor());
    btnGrabar->setEnabled(!gsTdo_.isEmpty());
    grabado_ = ContenidoFormaCxc(this);
}

bool TFAcuerdosPagoCliente::cambiosSinGrabar() const
{
    return ContenidoFormaCxc(this) != grabado_;
}
