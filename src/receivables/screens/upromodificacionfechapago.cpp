/*
 * Loads the pending instalments of one receivable invoice and changes their due dates, for the
 * whole invoice by day of the month or one grid cell at a time. Leaving the invoice number fills
 * cuotas_ and the key tdo_ and cxc_; the change button and the date cells then work on that loaded
 * state, not on the text of the fields. Grid row r shows cuotas_[r], so list and grid must be
 * refilled together. The invoice frame enters the same path by filling the fields and calling
 * their exit methods.
 */
#include "receivables/screens/upromodificacionfechapago.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "receivables/screens/uframefacturascliente.h"

TFPromodificacionfechapago::TFPromodificacionfechapago(QWidget* parent)
    : ui::ChildWindow("FPromodificacionfechapago", parent)
{
    setWindowTitle("Modificación de Fecha de Pago");
    auto* cab = new QWidget(this);
    ui::Fields f(cab);
    editclt_codigo = f.edit("Cliente", "editclt_codigo", {.lookup = true, .upper = true, .width = 100, .maxLength = 20});
    editclt_nombre = f.beside("editclt_nombre", {.readOnly = true, .width = 280});
    edittdo_codigo = f.edit("Tipo Documento", "edittdo_codigo", {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editdocumento = f.beside("editdocumento", {.readOnly = true, .width = 250});
    editfactura = f.edit("No. Factura", "editfactura", {.lookup = true, .width = 100, .maxLength = 9, .right = true});
    editfactura->setValidator(new QIntValidator(0, 999999999, editfactura));
    btnFacturas = new QPushButton("...", cab);
    btnFacturas->setObjectName("btnFacturas");
    btnFacturas->setFixedWidth(30);
    f.add(btnFacturas);
    editdiapago = f.edit("Día de Pago", "editdiapago", {.lookup = true, .width = 50, .maxLength = 2, .right = true});
    editdiapago->setValidator(new QIntValidator(1, 31, editdiapago));
    btnCambiar = new QPushButton("Cambiar dia de pago", cab);
    btnCambiar->setObjectName("btnCambiar");
    f.add(btnCambiar);

    DBGrid1 = new ui::StringGrid(this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setColumnCount(kColumnasFechaPago);
    DBGrid1->setCaptions({"Tipo", "Factura", "Pagaré", "Fecha Factura", "Fecha Vence", "Monto"});
    // The due date is the one column that can be edited, and only by an administrator; for other
    // users all six columns are read-only.
    for (int c = 0; c < kColumnasFechaPago; ++c) DBGrid1->setReadOnlyColumn(c, c != cVence || !gb_usr_administrador);
    for (int c : {int(cFactura), int(cMonto)}) DBGrid1->setRightAligned(c);
    DBGrid1->setColWidth(cFecha, 90);
    DBGrid1->setColWidth(cVence, 90);
    DBGrid1->setColWidth(cMonto, 110);
    DBGrid1->setEnterColumns({cFactura, cPagare, cVence, cMonto});
    if (!gb_usr_administrador) DBGrid1->setStyleSheet("QTableWidget { background-color: palette(button); }");
    DBGrid1->reset(0);
    // Rows stand for stored instalments, so deleting one is refused by throwing.
    DBGrid1->onDeleteRow = [](int) -> bool { throw Rechazo(kFechaPagoSinBorrar); };
    // Finishing the last row would open a new one, which has no instalment behind it. With 3 rows,
    // r = 1 passes and r = 2 is refused.
    DBGrid1->onRowDone = [this](int r) -> bool {
        if (r + 1 >= DBGrid1->rowCount()) throw Rechazo(kFechaPagoSinInsertar);
        return true;
    };
    DBGrid1->onCellLeave = [this](int col, int row) { return salirCelda(col, row); };

    // The frame stays out of the layout below: it floats over the form and is placed by hand when
    // btnFacturasClick shows it.
    FrameFacturasporCliente1 = new TFrameFacturasporCliente(this);
    FrameFacturasporCliente1->hide();
    connect(FrameFacturasporCliente1->buttonAceptar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { FrameFacturasporCliente1buttonAceptarClick(); }); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(cab);
    l->addWidget(DBGrid1, 1);
    resize(720, 480);

    ui::onExit(editclt_codigo, [this] { editclt_codigoExit(); });
    ui::onExit(edittdo_codigo, [this] { edittdo_codigoExit(); });
    ui::onExit(editfactura, [this] { editfacturaExit(); });
    ui::onExit(editdiapago, [this] { editdiapagoExit(); });
    connect(btnCambiar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnCambiarClick(); }); });
    connect(btnFacturas, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnFacturasClick(); }); });
    // Coming back to a form with a customer already typed leaves the focus where it was.
    connect(this, &ui::ChildWindow::activated, this, [this] {
        if (!editclt_codigo->hasFocus() && editclt_codigo->text().isEmpty()) editclt_codigo->setFocus();
    });
}

TFPromodificacionfechapago::~TFPromodificacionfechapago()
{
    // The exit handlers call methods of this form. The child widgets are destroyed later, by the
    // base class, when this class's own members are already gone, so the handlers are dropped
    // first.
    ui::dropExitHandlers(this);
}

void TFPromodificacionfechapago::editclt_codigoExit()
{
    // The old name goes before the lookup, so an empty or refused code does not keep the previous
    // customer's name beside it.
    editclt_nombre->clear();
    const QString codigo = editclt_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    editclt_nombre->setText(BuscarCliente(codigo));
}

void TFPromodificacionfechapago::edittdo_codigoExit()
{
    editdocumento->clear();
    const QString codigo = edittdo_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    editdocumento->setText(BuscarTipoDocumento(codigo));
}

void TFPromodificacionfechapago::mostrarCuotas()
{
    DBGrid1->reset(0);
    // An empty list still gets one blank row; salirCelda ignores it because its index is not below
    // cuotas_.size().
    DBGrid1->setRowCount(std::max<int>(1, static_cast<int>(cuotas_.size())));
    for (int r = 0; r < cuotas_.size(); ++r) {
        const CuotaFechaPagoCxc& q = cuotas_.at(r);
        DBGrid1->setCells(cTipo, r, q.tdo);
        DBGrid1->setCells(cFactura, r, QString::number(q.cxc));
        DBGrid1->setCells(cPagare, r, q.pag);
        DBGrid1->setCells(cFecha, r, q.fecha.toString("dd/MM/yyyy"));
        DBGrid1->setCells(cVence, r, q.vence.toString("dd/MM/yyyy"));
        DBGrid1->setCells(cMonto, r, num::formatear(q.monto, "###,###,##0.00"));
    }
}

void TFPromodificacionfechapago::editfacturaExit()
{
    const QString tdo = edittdo_codigo->text().trimmed();
    const QString numero = editfactura->text().trimmed();
    if (tdo.isEmpty() || numero.isEmpty()) return;
    // The loaded state is emptied before the query. If the new number is refused below, tdo_ is
    // empty and cxc_ is 0, and btnCambiarClick has no earlier invoice to change.
    editdiapago->clear();
    cuotas_.clear();
    tdo_.clear();
    cxc_ = 0;
    mostrarCuotas();
    // Kept in a local list until the customer check has passed; only then does it become the
    // form's state.
    const QList<CuotaFechaPagoCxc> cuotas = CuotasFechaPagoCxc(Conexion(), tdo, numero.toLongLong());
    if (cuotas.isEmpty()) EnfocarYRechazar(editfactura, "Este documento no existe o no tiene balance pendiente!!!");
    const QString clt = editclt_codigo->text().trimmed();
    if (!clt.isEmpty()) {
        // Compared without outer blanks or case: "ab1" matches a stored "AB1 ".
        if (clt.toUpper() != cuotas.first().clt.trimmed().toUpper())
            EnfocarYRechazar(editfactura, "Esta factura no pertenece a este cliente!!!");
    } else {
        // With no customer typed, the invoice supplies it. Setting the text from code does not
        // leave the field, so the exit method is called by hand to fill the name.
        editclt_codigo->setText(cuotas.first().clt);
        editclt_codigoExit();
    }
    cuotas_ = cuotas;
    tdo_ = tdo;
    cxc_ = numero.toLongLong();
    mostrarCuotas();
}

void TFPromodificacionfechapago::editdiapagoExit()
{
    // An earlier invoice may have left the button disabled, so it is enabled again before the
    // checks decide about this one.
    btnCambiar->setEnabled(true);
    if (edittdo_codigo->text().trimmed().isEmpty())
        EnfocarYRechazar(edittdo_codigo, "Debe digitar un tipo de documento");
    if (editfactura->text().trimmed().isEmpty()) EnfocarYRechazar(editfactura, "Debe digiar una factura");
    // Administrators skip this query, as the limit of one change per invoice does not apply to
    // them.
    if (!gb_usr_administrador &&
        FechaPagoYaCambiadaCxc(Conexion(), edittdo_codigo->text().trimmed(), editfactura->text().trimmed().toLongLong())) {
        btnCambiar->setEnabled(false);
        EnfocarYRechazar(editfactura, kFechaPagoYaCambiada);
    }
}

void TFPromodificacionfechapago::btnCambiarClick()
{
    if (editdiapago->text().trimmed().isEmpty()) EnfocarYRechazar(editdiapago, "Debe indicar el dia de pago");
    const int dia = editdiapago->text().trimmed().toInt();
    // The field's validator lets an unfinished entry such as "0" stand, and toInt gives 0 for text
    // that is not a number; both are stopped here.
    if (dia < 1 || dia > 31) EnfocarYRechazar(editdiapago, kDiaPagoFueraDeRango);
    // Tests the loaded invoice, not the field: a number that was typed but refused has left cxc_
    // at 0.
    if (tdo_.isEmpty() || cxc_ <= 0) EnfocarYRechazar(editfactura, "Debe digiar una factura");
    if (!ui::preguntar("Desea cambiar los días de pago para esta factura?")) return;
    if (!ui::preguntar("Está seguro(a)?")) return;
    try {
        CambiarFechaPagoCxc(Conexion(), tdo_, cxc_, dia, gb_usr_administrador);
    } catch (const Rechazo& e) {
        // CambiarFechaPagoCxc can itself refuse an invoice already changed, even after
        // editdiapagoExit let it through; the button is then disabled as it is there.
        if (e.text() == kFechaPagoYaCambiada) btnCambiar->setEnabled(false);
        ui::mostrarError(e.text());
        return;
    } catch (const db::Error& e) {
        ui::mostrarError("Proceso cancelado debido al siguiente mensaje: " + e.text());
        return;
    }
    // The resulting dates are not worked out in this form, so the instalments are read again to
    // show what was stored.
    cuotas_ = CuotasFechaPagoCxc(Conexion(), tdo_, cxc_);
    mostrarCuotas();
    ui::informar("Proceso terminado satisfactoriamente");
}

bool TFPromodificacionfechapago::salirCelda(int col, int row)
{
    // Other columns, users who are not administrators and the blank row of an empty list have
    // nothing to save, so the move is allowed.
    if (col != cVence || !gb_usr_administrador || row < 0 || row >= cuotas_.size()) return true;
    CuotaFechaPagoCxc& q = cuotas_[row];
    const QString texto = DBGrid1->cells(cVence, row).trimmed();
    QDate nueva = QDate::fromString(texto, "dd/MM/yyyy");
    // A day or month typed with a single digit fails the first format and is accepted by this one.
    if (!nueva.isValid()) nueva = QDate::fromString(texto, "d/M/yyyy");
    if (!nueva.isValid()) throw Rechazo("Fecha no válida.");
    // Merely passing through the cell reaches this point too; an equal date must not cause a
    // write.
    if (nueva == q.vence) return true;
    try {
        CambiarVencimientoCuotaCxc(Conexion(), q.tdo, q.cxc, q.item, nueva);
    } catch (const db::Error& e) {
        // The cell goes back to the stored date before the refusal, so the grid does not show a
        // date that was not saved.
        DBGrid1->setCells(cVence, row, q.vence.toString("dd/MM/yyyy"));
        throw Rechazo("Proceso cancelado debido al siguiente mensaje: " + e.text());
    }
    // q refers to the element inside cuotas_, so list and cell both take the new date, and only
    // after the update has succeeded.
    q.vence = nueva;
    DBGrid1->setCells(cVence, row, nueva.toString("dd/MM/yyyy"));
    return true;
}

void TFPromodificacionfechapago::btnFacturasClick()
{
    const QString clt = editclt_codigo->text().trimmed();
    // The frame lists invoices by customer, so it is not opened without one.
    if (clt.isEmpty()) EnfocarYRechazar(editclt_codigo, "Debe digitar un cliente.");
    FrameFacturasporCliente1->openQuery(clt);
    FrameFacturasporCliente1->move(8, 36);
    FrameFacturasporCliente1->show();
    FrameFacturasporCliente1->raise();
}

void TFPromodificacionfechapago::FrameFacturasporCliente1buttonAceptarClick()
{
    FrameFacturasporCliente1->buttonAceptarClick();
    const auto f = FrameFacturasporCliente1->seleccionada();
    if (!f) return;
    // The type is filled before the number because editfacturaExit reads both fields and returns
    // without loading if the type is empty.
    edittdo_codigo->setText(f->tdo_codigo.trimmed());
    edittdo_codigoExit();
    editfactura->setText(QString::number(f->cxc_codigo));
    editfacturaExit();
}
