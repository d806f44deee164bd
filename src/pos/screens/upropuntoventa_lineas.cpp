// The point-of-sale window's lines: entering an article, the grid, the totals, deleting a line
// and the sale's discount.

#include "pos/screens/upropuntoventa.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QPointer>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/identificacion.h"
#include "core/screens/abrirformulario.h"
#include "core/context/datamodulo.h"
#include "core/screens/formadocumento.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/documents/numeracion.h"
#include "core/context/puertopvta.h"
#include "core/textos.h"
#include "core/screens/uframesolicitudreimpresion.h"
#include "core/screens/umenuprincipal.h"
#include "fiscal/impresorafiscal.h"
#include "inventory/articulos_reglas.h"
#include "invoicing/anticipos.h"
#include "invoicing/desglosepagos.h"
#include "invoicing/posteofactura.h"
#include "invoicing/screens/uprofacturasdesglose.h"
#include "platform/db/query.h"
#include "platform/system/system.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "pos/tarjetapvta.h"
#include "platform/report/format.h"
#include "pos/screens/upropuntoventa_celdas.h"

using pvta::LineaPvta;
using pvta::RechazoPvta;

// Turns what the cashier types into sale lines held in lineas_, which the grid and the totals are
// redrawn from after each change. Accepting an article either appends a line or replaces the one
// at filaEditada_, the index that seleccionarLinea sets and that is -1 while a new line is being
// entered. Deleting a line sums the totals afresh, while the sale-wide discount goes through
// recalcular, which reprices the lines first. The grid has one row more than lineas_, so a row
// index must be checked against the list before it is used.
bool TFProPuntoVenta::editart_codigoExit()
{
    foco_.clear();
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        rechazo(RechazoPvta("editTdo_codigo", "Debe especificar un tipo de documento."));
        return false;
    }
    if (editclt_codigo->text().trimmed().isEmpty()) {
        rechazo(RechazoPvta("editclt_codigo", "Digite un cliente"));
        return false;
    }
    if (editcaj_codigo->text().trimmed().isEmpty()) {
        rechazo(RechazoPvta("editcaj_codigo", "Debe especificar una caja."));
        return false;
    }
    // A blank article code is no error: it returns false without a message, so the cashier can
    // leave the field with nothing to enter.
    if (editart_codigo->text().trimmed().isEmpty()) return false;
    // A quantity keeps up to three decimals, as the sale's lines and the fiscal printer do.
    if (!num::cantidadAdmitida(editcantidad->text())) {
        rechazo(RechazoPvta("editcantidad", num::kCantidadDecimales));
        return false;
    }
    // The context gathers what the sale, the user and the document type impose on the entry, while
    // EntradaPvta below holds only what was typed for this line.
    pvta::ContextoEntrada k;
    k.fecha = QDate::fromString(editfac_fecha->text().trimmed(), "dd/MM/yyyy");
    k.clt_codigo = editclt_codigo->text().trimmed();
    k.tarjeta = cbTarjeta->isChecked();
    k.aplicaOferta = cliente_.aplicaOferta;
    k.cajero = gb_usr_cajero;
    k.modificaPrecio = usrModificaPrecio_ == "S";
    k.afectaExistencia = tipo_.afectaExistencia;
    k.controlarExistencia = controlarExistencia_;
    k.alm_codigo = almacen_;
    k.costoUtilizado = gs_costo_utilizado;
    k.descuentoGlobal = numeroCampo(editdescuentogbl);
    k.itbis = condiciones();
    k.pesado = archivos_.pesado;
    pvta::EntradaPvta e;
    e.codigo = editart_codigo->text();
    e.cantidad = numeroCampo(editcantidad);
    e.precio = numeroCampo(editprecio);
    e.pdescuento = numeroCampo(editdescuento);
    // The line being edited is taken out of the copy, so its old quantity is not passed along with
    // the new one. Editing row 1 of three lines passes rows 0 and 2; a new entry passes all three.
    QList<LineaPvta> otras = lineas_;
    if (filaEditada_ >= 0 && filaEditada_ < otras.size()) otras.removeAt(filaEditada_);
    LineaPvta l;
    // A refusal or a database error returns before lineas_ is touched, so the list, the grid and
    // the typed fields stay as they were and the entry can be corrected.
    try {
        l = pvta::EntradaArticulo(Conexion(), e, k, otras);
    } catch (const RechazoPvta& r) {
        // A generic article waits for its price, which anyone types.
        if (r.foco() == "editprecio" && r.text().isEmpty()) editprecio->setReadOnly(false);
        rechazo(r);
        return false;
    } catch (const db::Error& x) {
        ui::advertir(x.text());
        return false;
    }
    l.comentario = editdfa_comentario->text();
    // The upper bound is checked along with -1 because filaEditada_ is a plain index into a list
    // that can shrink; an index out of range appends instead of replacing.
    if (filaEditada_ >= 0 && filaEditada_ < lineas_.size())
        lineas_[filaEditada_] = l;
    else
        lineas_ << l;
    // Editing ends before the redraw. If the index survived, the next article entered would
    // overwrite this same line.
    filaEditada_ = -1;
    btnBorrar->setEnabled(false);
    editart_codigo->setEnabled(true);
    mostrarLineas();
    mostrarTotales(pvta::SumarTotalesPvta(lineas_));
    limpiarEntrada();
    return true;
}

// Empties the entry fields and puts the cursor back on the article code for the next item. It
// leaves filaEditada_ alone, so callers that end an edit reset it first.
void TFProPuntoVenta::limpiarEntrada()
{
    for (QLineEdit* e : {editart_codigo, editcantidad, editprecio, editdescuento, editprecioneto,
                         editsubtotal, editdfa_comentario})
        e->clear();
    bloquearPrecio();
    editart_codigo->setFocus();
}

// Rebuilds the whole grid from lineas_. Cell positions follow the order of the list below, and
// other code addresses columns by number, so inserting or moving an entry means changing those
// numbers too.
void TFProPuntoVenta::mostrarLineas()
{
    // The flag stays up for the whole fill, so that code reacting to cell changes can tell this
    // writing from the user's.
    llenandoGrid_ = true;
    sgDetalle->setRowCount(static_cast<int>(lineas_.size()) + 1);  // and the entry row
    for (int r = 0; r < sgDetalle->rowCount(); ++r) {
        // The last row has no line behind it and gets a default one. Where vacia() holds, the
        // numbers are shown as blanks rather than as zeros.
        const LineaPvta l = r < lineas_.size() ? lineas_.at(r) : LineaPvta{};
        const bool v = l.vacia();
        const QStringList celdas{
            l.art_codigo,
            l.descripcion,
            v ? QString() : num::formatearCantidad(l.cantidad),
            v ? QString() : num::formatear(l.precio, "#,0.00"),
            v ? QString() : num::formatear(l.pdescuento, "##0.00"),
            l.sar_codigo,
            l.unm_codigo,
            l.referencia,
            v ? QString() : num::formatear(l.impuesto, "###,##0.00"),
            v ? QString() : num::formatear(l.neto, "###,##0.00"),
            l.controlaExistencia,
            v ? QString() : QString::number(l.existencia),
            v ? QString() : QString::number(l.costo),
            l.indImpuesto,
            QString(),
            v ? QString() : QString::number(l.comision),
            v ? QString() : QString::number(l.precioSinItbis),
            l.lin_codigo,
            l.sbl_codigo,
            l.comentario,
            QString(),
            v ? QString() : QString::number(l.porcientoItbis),
            l.aplicaDescuento};
        for (int c = 0; c < celdas.size(); ++c) {
            ponerCelda(sgDetalle, r, c, celdas.at(c));
            // Quantity, price, discount percentage, tax and net amount are the columns aligned to
            // the right.
            if (c == 2 || c == 3 || c == 4 || c == 8 || c == 9)
                sgDetalle->item(r, c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    llenandoGrid_ = false;
}

// Keeps a copy of the totals in totales_, which the card sale later reads for its net and tax
// amounts, and then shows them in the header and the fields.
void TFProPuntoVenta::mostrarTotales(const pvta::TotalesPvta& t)
{
    totales_ = t;
    // Unlike the item count shown below, filas includes the entry row: three lines give 4.
    totales_.filas = static_cast<int>(lineas_.size()) + 1;
    // The lines sold, not the grid's rows: the entry row holds no item.
    HeaderControl3[0]->setText(num::formatear(t.lineas, "###,###,##0"));
    HeaderControl3[1]->setText(num::formatearMonto(t.bruto));
    HeaderControl3[2]->setText(num::formatearMonto(t.descuento));
    HeaderControl3[3]->setText(num::formatearMonto(t.subtotal));
    HeaderControl3[4]->setText(num::formatearMonto(t.impuesto));
    HeaderControl3[5]->setText(num::formatearMonto(t.neto));
    edittotal->setText(num::formatearMonto(t.neto));
    editcantidadproductos->setText(num::formatear(t.lineas, "###,##0"));
}

// Loads a line into the entry fields for editing. A row outside lineas_, such as the entry row,
// ends any edit instead and returns the window to entering new articles.
void TFProPuntoVenta::seleccionarLinea(int fila)
{
    if (fila < 0 || fila >= lineas_.size()) {
        filaEditada_ = -1;
        btnBorrar->setEnabled(false);
        editart_codigo->setEnabled(true);
        return;
    }
    const LineaPvta& l = lineas_.at(fila);
    filaEditada_ = fila;
    editart_codigo->setText(l.art_codigo);
    editcantidad->setText(num::formatearCantidad(l.cantidad));
    editprecio->setText(num::formatear(l.precio, "#,0.00"));
    editdescuento->setText(num::formatear(l.pdescuento, "##0.00"));
    editdfa_comentario->setText(l.comentario);
    // Despite its name this is the discount per unit, not the unit price. A price of 200 at 10
    // percent gives 20, so the net price shows 180.00 and three units show 540.00.
    const double unitario = l.precio * l.pdescuento / 100;
    editprecioneto->setText(num::formatear(l.precio - unitario, "#,0.00"));
    editsubtotal->setText(num::formatear((l.precio - unitario) * l.cantidad, "#,0.00"));
    // The code is locked during an edit, so accepting the entry changes this line's figures and
    // not its article.
    editart_codigo->setEnabled(false);
    btnBorrar->setEnabled(true);
    const db::Row art = LeerArticulo(Conexion(), l.art_codigo.trimmed());
    const bool generico = !art.isEmpty() && si(art.str("art_ind_generico"));
    // The price opens for a user with the right to change it, or for a generic article, whose
    // price is typed by hand. An article that is not found counts as not generic.
    editprecio->setReadOnly(usrModificaPrecio_ != "S" && !generico);
    editprecio->setFocus();
}

void TFProPuntoVenta::btnBorrarClick()
{
    // The line under edit takes precedence over the grid's current row. The check that follows
    // also discards the entry row, whose index equals lineas_.size().
    int fila = filaEditada_ >= 0 ? filaEditada_ : sgDetalle->currentRow();
    if (fila < 0 || fila >= lineas_.size()) return;
    if (usrBorraItem_ != "S") {
        // pedirSupervisor() yields a callback that may be unset. An unset callback and an empty
        // answer both leave the line in place without a message.
        const db::Row s = TFormaDocumento::pedirSupervisor() ? TFormaDocumento::pedirSupervisor()()
                                                             : db::Row();
        if (s.isEmpty()) return;
        if (!si(s.str("usr_borra_item"))) {
            ui::advertir(pvta::kSinDerechoBorrarItem);
            return;
        }
    }
    lineas_.removeAt(fila);
    // Removal shifts the later lines down by one, so a kept index would point at a different line.
    filaEditada_ = -1;
    btnBorrar->setEnabled(false);
    editart_codigo->setEnabled(true);
    mostrarLineas();
    mostrarTotales(pvta::SumarTotalesPvta(lineas_));
    limpiarEntrada();
}

// Checks the sale-wide discount against the user's maximum, carried as a property of the field. If
// the property was not set it reads as 0, and any positive discount is refused.
void TFProPuntoVenta::editdescuentogblExit()
{
    const double v = numeroCampo(editdescuentogbl);
    const double maximo = editdescuentogbl->property("ls_descuento_maximo").toDouble();
    // On refusal the panel stays open with the cursor in the field, and the lines are not
    // recalculated.
    if (v > maximo) {
        ui::advertir("STOP!!! Este descuento no es válido para este usuario.");
        editdescuentogbl->setFocus();
        return;
    }
    btndescto->show();
    panelDescto->hide();
    if (v > 0) recalcular();
}

// Recalculates the existing lines under the current conditions and sale discount, then redraws. It
// reads the discount from its field, so callers must set that field first.
void TFProPuntoVenta::recalcular()
{
    const pvta::RecalculoPvta r = pvta::RecalcularPvta(
        Conexion(), lineas_, condiciones(), numeroCampo(editdescuentogbl),
        controlarExistencia_ && tipo_.afectaExistencia, almacen_, gs_costo_utilizado);
    mostrarLineas();
    mostrarTotales(r.totales);
    if (!r.sinConversion.isEmpty()) {
        ui::advertir(pvta::kSinConversionUnidad);
        // Column 6 is the unit of measure. The cursor goes to the first line whose unit has no
        // conversion, after the grid has been redrawn.
        sgDetalle->setCurrentCell(r.sinConversion.first(), 6);
        sgDetalle->setFocus();
    }
}

void TFProPuntoVenta::BitBtn8Click()
{
    if (!ui::preguntar("Desea quitar el descuento a esta factura?", false)) return;
    if (!ui::preguntar("Está seguro(a) de quitar el descuento a esta factura?", false)) return;
    // Both the lines' own percentages and the sale-wide field are zeroed before recalcular, which
    // would otherwise apply the old discount again.
    for (LineaPvta& l : lineas_) l.pdescuento = 0;
    editdescuentogbl->setText("0.00");
    recalcular();
}

