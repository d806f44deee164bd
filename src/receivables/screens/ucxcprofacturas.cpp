/*
 * Captures a receivable invoice with its instalment plan, loads an existing one by number and
 * saves it. Leaving an amount field recalculates the totals, while the instalment grid is filled
 * only by the Calcular button or by loading a document. Saving takes the totals and instalments as
 * they stand on screen, through documento, has them verified and asks before writing. grabado_
 * holds a snapshot of the form's contents; each path that clears, loads or saves must renew it as
 * its last change to the fields, because cambiosSinGrabar compares against it.
 */
#include "receivables/screens/ucxcprofacturas.h"

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "receivables/screens/gridcuotascxc.h"
#include "receivables/transaccionescxc.h"

namespace {

// Amounts are read through num::leer because the fields hold formatted text, with thousands
// separators, after each recalculation.
double leerFacturasCxc(const QLineEdit* e)
{
    return num::leer(e->text());
}

// The cast drops decimals without rounding: 2.9 gives 2.
int enteroFacturasCxc(const QLineEdit* e)
{
    return static_cast<int>(num::leer(e->text()));
}

}  // namespace

TFcxcProFacturas::TFcxcProFacturas(QWidget* parent)
    : TFormaDocumento("FcxcProFacturas", "Registro de Facturas/Cargos", parent)
{
    ui::Fields f(cabecera());
    agregarTipoNumero(f, "Tipo Docmto", "Número", "editfcc_codigo");
    // edittdo_codigo and editfcc_codigo are second names for the base's own widgets, so the object
    // names, length and validator set here apply to the base's fields. Their exits arrive through
    // tipoExit and numeroExit, which is why no handler for them is installed below.
    edittdo_codigo = editTdo_codigo;
    edittdo_codigo->setObjectName("edittdo_codigo");
    edittdo_codigo->setMaxLength(4);
    editdocumento->setObjectName("editDocumento");
    editfcc_codigo = editNumero;
    editfcc_codigo->setValidator(new QIntValidator(0, 999999999, editfcc_codigo));
    editfcc_fecha = f.date("Fecha", "editfcc_fecha");
    editclt_codigo = f.edit("Cliente", "editclt_codigo", {.lookup = true, .upper = true, .width = 100, .maxLength = 20});
    editcliente = f.beside("editcliente", {.readOnly = true, .width = 280});
    editcob_codigo = f.edit("Cobrador", "editcob_codigo", {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editCobrador = f.beside("editCobrador", {.readOnly = true, .width = 250});
    editfcc_concepto = f.memo("Concepto", "editfcc_concepto", 44);
    editsubtotal = f.edit("Monto", "editsubtotal", {.width = 110, .maxLength = 15, .right = true});
    f.add(new QLabel("%", cabecera()));
    editinteres = f.beside("editinteres", {.hint = "%", .width = 60, .maxLength = 6, .right = true});
    f.add(new QLabel("Total Interés", cabecera()));
    edittotalinteres = f.beside("edittotalinteres", {.readOnly = true, .hint = "Total Interés", .width = 110, .right = true});
    editfcc_cantidad_cuotas = f.edit("Cuotas", "editfcc_cantidad_cuotas", {.width = 60, .maxLength = 3, .right = true});
    f.add(new QLabel("Gracia (Meses)", cabecera()));
    editgracia = f.beside("editgracia", {.hint = "Gracia (Meses)", .width = 50, .maxLength = 2, .right = true});
    f.add(new QLabel("Total", cabecera()));
    editfcc_monto = f.beside("editfcc_monto", {.readOnly = true, .hint = "Total", .width = 110, .right = true});
    f.add(new QLabel("Monto Cuotas", cabecera()));
    editfcc_monto_cuotas = f.beside("editfcc_monto_cuotas", {.readOnly = true, .hint = "Monto Cuotas", .width = 110, .right = true});
    editpcuota = f.edit("1ra Cuota", "editpcuota", {.width = 50, .maxLength = 3, .right = true});
    f.add(new QLabel("Monto 1ra cuota", cabecera()));
    editmontopcuota = f.beside("editmontopcuota", {.hint = "Monto 1ra cuota", .width = 110, .maxLength = 15, .right = true});
    editvencepcuota = f.date("F. Vence 1ra Cuota", "editvencepcuota");
    btnCalcular = f.button("Calcular", "BitBtn1");
    for (QLineEdit* e : {editfcc_cantidad_cuotas, editgracia, editpcuota})
        e->setValidator(new QIntValidator(0, 999, e));
    // The placeholders are copied now, while the tooltips still hold their initial text;
    // recalcularTotales later replaces the tooltips of editsubtotal and edittotalinteres with
    // amounts.
    for (QLineEdit* e : {editinteres, edittotalinteres, editfcc_monto, editfcc_monto_cuotas, editmontopcuota, editsubtotal})
        e->setPlaceholderText(e->toolTip());

    using C = ColumnaDocumento;
    definirColumnas({{"Factura", C::Codigo, 77, {}, true},
                     {"Fecha", C::Texto, 79, {}, true},
                     {"Numero Cuota", C::Codigo, 95},
                     {"Fecha Vence", C::Texto, 79},
                     {"Monto Cuota", C::Monto, 129, "###,###,##0.00"}});
    PrepararGridCuotasCxc(sgDetalle);

    ui::onExit(editclt_codigo, [this] { editclt_codigoExit(); });
    ui::onExit(editcob_codigo, [this] { editcob_codigoExit(); });
    // The fields of the first instalment are not in this list: changing them has no effect on the
    // plan until Calcular is pressed.
    for (QLineEdit* e : {editsubtotal, editinteres, editgracia, editfcc_cantidad_cuotas})
        ui::onExit(e, [this] { recalcularTotales(); });
    // A blank amount is left blank, since formatting it would put 0.00 in the field.
    ui::onExit(editmontopcuota, [this] {
        if (!editmontopcuota->text().trimmed().isEmpty())
            editmontopcuota->setText(num::formatear(leerFacturasCxc(editmontopcuota), "#,0.00"));
    });
    connect(btnCalcular, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnCalcularClick(); }); });
    resize(760, 720);
    editfcc_fecha->setDate(FechaServidor());
    // Taken after the date is set; otherwise the default date would count as an unsaved change on
    // a form nobody has touched.
    grabado_ = ContenidoFormaCxc(this);
}

TFcxcProFacturas::~TFcxcProFacturas()
{
    // The handlers capture this, and destroying the child widgets can still move the focus. They
    // are dropped here, while the object is whole, before the base destructors delete those
    // widgets.
    ui::dropExitHandlers(this);
}

void TFcxcProFacturas::edittdo_codigoExit()
{
    editdocumento->clear();
    const QString codigo = edittdo_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    const auto t = LeerTipoDocumentoCxc(Conexion(), gs_cia_codigo, codigo);
    // EnfocarYRechazar must not return, here and in the other checks: the next line dereferences
    // t. The description is shown before the two checks on the kind of document, so the user sees
    // which type was refused.
    if (!t) EnfocarYRechazar(edittdo_codigo, "Documento no válido. Por favor verifique.");
    editdocumento->setText(t->descripcion);
    if (t->tipo != "FT") EnfocarYRechazar(edittdo_codigo, "Este tipo de documento no es tipo factura.");
    if (!t->afectaCxc) EnfocarYRechazar(edittdo_codigo, "Este tipo de documento no afecta cuentas por cobrar.");
}

void TFcxcProFacturas::editclt_codigoExit()
{
    editcliente->clear();
    const QString codigo = editclt_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    db::Row fila;
    editcliente->setText(BuscarCliente(codigo, &fila));
    // An empty row is the sign that the client wasn't found. The collector step below is then not
    // reached.
    if (fila.isEmpty()) EnfocarYRechazar(editclt_codigo, QString());
    // The client's collector is only a default and doesn't replace a code already in the field.
    // The exit method is called by hand to fill in the name beside it.
    if (editcob_codigo->text().trimmed().isEmpty()) {
        editcob_codigo->setText(fila.str("cob_codigo").trimmed());
        editcob_codigoExit();
    }
}

void TFcxcProFacturas::editcob_codigoExit()
{
    editCobrador->clear();
    const QString codigo = editcob_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    db::Row fila;
    editCobrador->setText(BuscarCobrador(codigo, &fila));
    if (fila.isEmpty()) EnfocarYRechazar(editcob_codigo, QString());
}

// Single source of the plan's terms, for both the totals and the full calculation. Money is
// rounded on the way in, negative grace months become 0 and a blank first instalment number means
// 1.
CondicionesPlanCxc TFcxcProFacturas::condiciones() const
{
    CondicionesPlanCxc k;
    k.principal = num::redondearMonto(leerFacturasCxc(editsubtotal));
    k.porciento = leerFacturasCxc(editinteres);
    k.cuotas = enteroFacturasCxc(editfcc_cantidad_cuotas);
    k.gracia = std::max(0, enteroFacturasCxc(editgracia));
    k.primera = editpcuota->text().trimmed().isEmpty() ? 1 : enteroFacturasCxc(editpcuota);
    k.montoPrimera = num::redondearMonto(leerFacturasCxc(editmontopcuota));
    k.vencePrimera = editvencepcuota->date();
    k.fecha = editfcc_fecha->date();
    return k;
}

void TFcxcProFacturas::recalcularTotales()
{
    editsubtotal->setText(num::formatear(leerFacturasCxc(editsubtotal), "#,0.00"));
    // Blank, zero or negative grace is written back as "0", so the field shows the value that
    // condiciones uses.
    if (enteroFacturasCxc(editgracia) <= 0) editgracia->setText("0");
    const CondicionesPlanCxc k = condiciones();
    const PlanCxc p = TotalesPlanCxc(k);
    edittotalinteres->setText(num::formatear(p.totalInteres, "#,0.00"));
    editfcc_monto->setText(num::formatear(p.total, "#,0.00"));
    editfcc_monto_cuotas->setText(num::formatear(p.montoCuota, "#,0.00"));
    // Principal and interest of one instalment, shown as the hints of their fields.
    const int n = k.cuotas > 0 ? k.cuotas : 1;
    // With a principal of 1,200.00 and 12 instalments the tooltip reads 100.00. With no
    // instalments the divisor is 1, which avoids a division by zero and shows the whole amount.
    editsubtotal->setToolTip(num::formatear(k.principal / n, "#,0.00"));
    edittotalinteres->setToolTip(num::formatear(p.totalInteres / n, "#,0.00"));
}

void TFcxcProFacturas::btnCalcularClick()
{
    recalcularTotales();
    // Only a blank date is replaced by the server's; one that was typed but isn't valid is refused
    // on the next line.
    if (editfcc_fecha->isBlank()) editfcc_fecha->setDate(FechaServidor());
    if (!editfcc_fecha->date().isValid()) EnfocarYRechazar(editfcc_fecha, "Fecha no válida.");
    if (editpcuota->text().trimmed().isEmpty()) editpcuota->setText("01");
    // The terms are read again because the date and the first instalment number may just have been
    // filled in. The instalment amount of the full plan then replaces the one that
    // recalcularTotales showed.
    const PlanCxc p = CalcularPlanCxc(condiciones());
    editfcc_monto_cuotas->setText(num::formatear(p.montoCuota, "###,###,##0.00"));
    MostrarCuotasCxc(sgDetalle, editfcc_codigo->text().trimmed(), editfcc_fecha->text(), p.cuotas);
}

void TFcxcProFacturas::editfcc_codigoExit()
{
    const QString texto = editfcc_codigo->text().trimmed();
    if (texto.isEmpty()) return;
    if (edittdo_codigo->text().trimmed().isEmpty()) {
        editfcc_codigo->clear();
        EnfocarYRechazar(edittdo_codigo, "Debe especificar un tipo de documento.");
    }
    // A grid with amounts means a plan is already on screen, and loading another document over it
    // would mix the two. The typed number is removed and the user is sent to the clear button.
    if (SumaGridCuotasCxc(sgDetalle) > 0) {
        editfcc_codigo->clear();
        EnfocarYRechazar(btnLimpiar,
                         "STOP!!! Antes de consultar una transacción, debe hacer click en el botón limpiar.");
    }
    const QString tdo = edittdo_codigo->text().trimmed();
    const auto l = LeerFacturaCxc(Conexion(), tdo, texto.toLongLong());
    if (!l) {
        // For a type with automatic numbering, a typed number can only refer to an existing
        // document. For other types, an unknown number starts a new one.
        const auto t = LeerTipoDocumentoCxc(Conexion(), gs_cia_codigo, tdo);
        if (t && t->secuenciaAuto) EnfocarYRechazar(editfcc_codigo, "Transacción no encontrada.");
        return;  // a new document under the number typed
    }
    const FacturaCxcAGrabar& d = l->doc;
    // Saving is possible only for a document that isn't in state A or R and, in state P, isn't
    // already in receivables. It is still loaded for viewing in those cases.
    btnGrabar->setEnabled(l->estado != "A");
    if (l->estado == "A") ui::informar(kFacturaCxcActualizada);
    if (l->estado == "R") {
        ui::informar(kFacturaCxcRechazada);
        btnGrabar->setEnabled(false);
    }
    if (l->estado == "P" && ExisteEnCxc(Conexion(), tdo, d.numero)) {
        ui::informar(kFacturaCxcYaEnCxc);
        btnGrabar->setEnabled(false);
    }
    editclt_codigo->setText(d.clt);
    ui::guarded([this] { editclt_codigoExit(); });
    // Set after the client's exit has run, which puts the client's default collector into a blank
    // field. In the opposite order, a document stored without a collector would be shown with that
    // default.
    editcob_codigo->setText(d.cob);
    ui::guarded([this] { editcob_codigoExit(); });
    editfcc_fecha->setDate(d.fecha);
    editfcc_concepto->setPlainText(d.concepto);
    editfcc_monto->setText(num::formatear(d.monto, "###,###,##0.00"));
    editfcc_cantidad_cuotas->setText(num::formatear(d.cantidadCuotas, "###,##0"));
    editgracia->setText(QString::number(d.gracia));
    editfcc_monto_cuotas->setText(num::formatear(d.montoCuotas, "###,###,##0.00"));
    // A document stored without a subtotal uses its total as principal: subtotal 0 and total 500
    // show 500.00.
    editsubtotal->setText(num::formatear(d.subtotal > 0 ? d.subtotal : d.monto, "#,0.00"));
    edittotalinteres->setText(num::formatear(d.totalInteres, "#,0.00"));
    editinteres->setText(num::formatear(d.porciento, "#,0.00"));
    QList<CuotaPlanCxc> cuotas;
    for (const CuotaFacturaCxc& q : d.cuotas) cuotas.append({q.numero, q.vence, q.monto, 0, 0});
    MostrarCuotasCxc(sgDetalle, QString::number(d.numero), d.fecha.toString("dd/MM/yyyy"), cuotas);
    // Recomputes interest, total and instalment amount from the loaded terms and overwrites the
    // stored figures set above, while the grid keeps the stored instalments. The snapshot follows,
    // so that this reformatting doesn't look like an edit by the user.
    recalcularTotales();
    grabado_ = ContenidoFormaCxc(this);
}

// Recalculates nothing: the total, interest and instalment amount come from their display fields
// and the instalments from the grid. A blank number gives 0.
FacturaCxcAGrabar TFcxcProFacturas::documento() const
{
    FacturaCxcAGrabar d;
    d.tdo = edittdo_codigo->text().trimmed();
    d.numero = editfcc_codigo->text().trimmed().toLongLong();
    d.fecha = editfcc_fecha->date();
    d.clt = editclt_codigo->text().trimmed();
    d.cob = editcob_codigo->text().trimmed();
    d.concepto = editfcc_concepto->toPlainText();
    d.monto = num::redondearMonto(leerFacturasCxc(editfcc_monto));
    d.montoCuotas = num::redondearMonto(leerFacturasCxc(editfcc_monto_cuotas));
    d.cantidadCuotas = enteroFacturasCxc(editfcc_cantidad_cuotas);
    d.subtotal = num::redondearMonto(leerFacturasCxc(editsubtotal));
    d.gracia = std::max(0, enteroFacturasCxc(editgracia));
    d.totalInteres = num::redondearMonto(leerFacturasCxc(edittotalinteres));
    d.porciento = leerFacturasCxc(editinteres);
    d.cuotas = LeerGridCuotasCxc(sgDetalle);
    return d;
}

void TFcxcProFacturas::btnGrabarClick()
{
    FacturaCxcAGrabar d = documento();
    if (!d.fecha.isValid()) EnfocarYRechazar(editfcc_fecha, "Fecha no válida.");
    if (const auto r = VerificarFacturaCxc(Conexion(), d)) {
        using C = CampoFacturaCxc;
        QWidget* campo = nullptr;
        switch (r->campo) {
        case C::Tipo: campo = edittdo_codigo; break;
        case C::Cliente: campo = editclt_codigo; break;
        case C::Monto: campo = editfcc_monto; break;
        case C::Cuotas: campo = editfcc_cantidad_cuotas; break;
        case C::Detalle: campo = sgDetalle; break;
        // These two cases have no field of their own, so campo stays null.
        case C::Factura:
        case C::Ninguno: break;
        }
        EnfocarYRechazar(campo, r->mensaje);
    }
    if (!ui::preguntar("Desea grabar esta transaccion?")) return;
    if (!GrabarFacturaCxc(Conexion(), d)) return;
    // The number is taken from d after the save and not from the field, and is copied to the grid
    // as well. posicion is one more than the grid's row index, so posicion 3 writes at index 2.
    editfcc_codigo->setText(QString::number(d.numero));
    for (const CuotaFacturaCxc& q : d.cuotas) sgDetalle->setCells(kGcFactura, q.posicion - 1, QString::number(d.numero));
    // Renewed once the number is on screen and before the signal and the question, so the form
    // already counts as saved if the user stays on this document.
    grabado_ = ContenidoFormaCxc(this);
    Q_EMIT documentoGrabado(d.numero);
    if (ui::preguntar("Transacción guardada correctamente. Desea trabajar con otra transaccón?")) limpiar();
}

// Builds the request from the text shown in the fields, so edits not yet saved are part of it.
void TFcxcProFacturas::btnImprimirClick()
{
    EnviarSolicitudFacturaCxc(edittdo_codigo->text().trimmed(), editfcc_codigo->text().trimmed(),
                              ComentarioSolicitudFacturaCxc(editfcc_fecha->text(), editclt_codigo->text().trimmed(),
                                                            editcliente->text(), editfcc_monto->text(),
                                                            editfcc_concepto->toPlainText()));
}

// The base clears first; the server date is put back afterwards and the snapshot is taken last, so
// a cleared form has no pending changes.
void TFcxcProFacturas::limpiar()
{
    TFormaDocumento::limpiar();
    editfcc_concepto->clear();
    sgDetalle->reset(2);
    editfcc_fecha->setDate(FechaServidor());
    grabado_ = ContenidoFormaCxc(this);
}

bool TFcxcProFacturas::cambiosSinGrabar() const
{
    // Contents are compared, not a flag set on editing, so a change that is typed and then undone
    // doesn't count.
    return ContenidoFormaCxc(this) != grabado_;
}
