/*
 * Suggests what to reorder and turns the suggestion into a purchase order. The criteria are
 * checked and gathered by criterio, pedido::GenerarPedidoSugerido works out the rows, and mostrar
 * writes them to the grid as formatted text. From then on the grid is the only copy: the user can
 * change the suggested quantities, and btnGenerarOrdenClick reads codes, quantities and costs back
 * from its cells. Generating again clears the grid, along with any quantities typed over.
 */
#include "purchasing/screens/upedidosugerido.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/screens/formadocumento.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/screens/uproordenescompra.h"

namespace {

// A criterion's code and the name its lookup gives, refreshed as the code is left.
void descripcionAlSalir(QLineEdit* codigo, QLineEdit* nombre,
                        const std::function<QString(const QString&)>& buscar)
{
    // Capturing by value copies the function as well as the two pointers. This is needed because
    // buscar refers to a temporary that is gone by the time the field is left.
    ui::onExit(codigo, [=] {
        // Cleared first, so a blank code or a lookup that throws does not leave the previous name
        // beside the new code.
        nombre->clear();
        const QString c = codigo->text().trimmed();
        if (c.isEmpty()) return;
        nombre->setText(buscar(c));
    });
}

}  // namespace

Tfpedidosugerido::Tfpedidosugerido(QWidget* parent) : ui::ChildWindow("fpedidosugerido", parent)
{
    setWindowTitle("Pedido Sugerido");
    auto* criterios = new QWidget(this);
    ui::Fields f(criterios);
    // The name edit comes back through the reference parameter, so one call sets both the code
    // member and its description member.
    auto codigo = [&](const QString& titulo, const QString& objeto, const QString& objetoNombre,
                      QLineEdit*& nombre, int largo) {
        QLineEdit* e = f.edit(titulo, objeto,
                              {.lookup = true, .upper = true, .width = 90, .maxLength = largo});
        nombre = f.beside(objetoNombre, {.readOnly = true, .width = 260});
        return e;
    };
    editsup_codigo = codigo("Suplidor", "editsup_codigo", "editSuplidor", editSuplidor, 10);
    editalm_codigo = codigo("Almacén", "editalm_codigo", "editAlmacen", editAlmacen, 4);
    editart_codigo = codigo("Artículo", "editart_codigo", "editArticulo", editArticulo, 20);
    editlin_codigo = codigo("Linea", "editlin_codigo", "editLinea", editLinea, 4);
    editsbl_codigo = codigo("SubLinea", "editsbl_codigo", "editSubLinea", editSubLinea, 4);
    editdiaantiguedad =
        f.edit("Días considerados", "editdiaantiguedad", {.width = 60, .maxLength = 5, .right = true});
    // Shows the date that the days considered lead back to. It is worked out by
    // editdiaantiguedadExit and cannot be typed.
    editfecha = f.date(QString(), "editfecha", {.readOnly = true});
    editfecha->setEnabled(false);
    editdiasProyectados =
        f.edit("Días deseados", "editdiasProyectados", {.width = 60, .maxLength = 5, .right = true});
    editfechainicio = f.date("F. Inicio", "editfechainicio");
    editfechafin = f.date("F. Fin", "editfechafin");
    editloc_codigo = codigo("Localidad", "editloc_codigo", "editLocalidad", editLocalidad, 4);
    f.label(QString());
    btnGenerarSugerido = f.button("Generar Sugerido", "btnGenerarSugerido");
    btnGenerarOrden = new QPushButton("Generar Orden", criterios);
    btnGenerarOrden->setObjectName("btnGenerarOrden");
    f.add(btnGenerarOrden);
    f.stretch();

    sgDetalle = new ui::StringGrid(this);
    sgDetalle->setObjectName("sgDetalle");
    // The captions and widths below are matched to columns by position, eleven of each; a new
    // column has to be added to both, to this count and to the column constants.
    sgDetalle->setColumnCount(11);
    sgDetalle->setRowCount(1);
    sgDetalle->setCaptions({"Código", "Descripción", "Referencia", "Exist.", "Ult. Costo",
                            "Ordenadas", "Compradas", "Vendidas", "Venta Diaria",
                            "Días Cobertura", "Sugerida"});
    const QList<int> anchos{90, 240, 110, 60, 80, 75, 75, 75, 80, 90, 70};
    for (int c = 0; c < anchos.size(); ++c) sgDetalle->setColWidth(c, anchos.at(c));
    // Stops before cSugerida, which leaves the suggested quantity as the only column the user can
    // change.
    for (int c = cCodigo; c < cSugerida; ++c) sgDetalle->setReadOnlyColumn(c);
    for (int c = cExistencia; c <= cSugerida; ++c) sgDetalle->setRightAligned(c);
    sgDetalle->setEnterColumns({cSugerida});
    // The suggestion typed over is kept as a whole number, as shown.
    sgDetalle->onCellLeave = [this](int col, int row) {
        // Other columns and rows without an article code are let through unchecked, which covers
        // the blank row at the end of the grid.
        if (col != cSugerida || sgDetalle->cells(cCodigo, row).trimmed().isEmpty()) return true;
        bool ok = false;
        const double v = num::leerCampo(sgDetalle->cells(cSugerida, row), &ok);
        // Zero is accepted: it is how a row is left out of the order, since btnGenerarOrdenClick
        // takes only quantities above zero.
        if (!ok || v < 0) throw Rechazo(num::textoNoNumerico(sgDetalle->cells(cSugerida, row)));
        sgDetalle->setCells(cSugerida, row, num::formatear(v, "#,0"));
        return true;
    };

    auto* v = new QVBoxLayout(this);
    v->addWidget(criterios);
    v->addWidget(sgDetalle, 1);
    resize(1100, 640);

    descripcionAlSalir(editsup_codigo, editSuplidor, [](const QString& c) { return BuscarSuplidor(c); });
    descripcionAlSalir(editalm_codigo, editAlmacen, [this](const QString& c) {
        return BuscarAlmacenEdit(c, true, FocoEn(editalm_codigo));
    });
    descripcionAlSalir(editart_codigo, editArticulo, [this](const QString& c) {
        return BuscarArticuloEdit(c, FocoEn(editart_codigo));
    });
    descripcionAlSalir(editlin_codigo, editLinea, [](const QString& c) {
        // Set before BuscarLinea is called, so the shared line code is already the new one while
        // the lookup runs.
        gs_lin_codigo = c;
        return BuscarLinea(c);
    });
    // The line is read when the subline is left, not when this is set up, so the search uses the
    // line typed at that moment.
    descripcionAlSalir(editsbl_codigo, editSubLinea, [this](const QString& c) {
        return BuscarSubLinea(editlin_codigo->text().trimmed(), c);
    });
    descripcionAlSalir(editloc_codigo, editLocalidad,
                       [](const QString& c) { return BuscarLocalidad(c, true); });
    ui::onExit(editdiaantiguedad, [this] { editdiaantiguedadExit(); });
    // criterio reports a bad value by throwing Rechazo, so both buttons run their work inside
    // ui::guarded.
    connect(btnGenerarSugerido, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnGenerarSugeridoClick(); }); });
    connect(btnGenerarOrden, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnGenerarOrdenClick(); }); });
    connect(this, &ui::ChildWindow::activated, this,
            [this] { ui::guarded([this] { activar(); }); });

    const db::Row par = AbrirParametrosModulo("INV");
    // The default number of days is 0 when the inventory parameters or this column are missing.
    diasDefecto_ = par.isEmpty() || !par.has("dia_pedido_sugerido") ? 0 : par.toInt("dia_pedido_sugerido");
    editdiaantiguedad->setText(QString::number(diasDefecto_));
}

Tfpedidosugerido::~Tfpedidosugerido()
{
    // Done in this destructor's body, while the members are still alive; the child widgets are
    // destroyed only later, by the base class.
    disconnectHandlers();
}

void Tfpedidosugerido::activar()
{
    // Only a blank date is filled in, so coming back to the window keeps what is there.
    if (editfecha->isBlank()) editdiaantiguedadExit();
}

void Tfpedidosugerido::editdiaantiguedadExit()
{
    bool ok = false;
    const int dias = editdiaantiguedad->text().trimmed().toInt(&ok);
    // Text that is not a whole number, zero and negatives all fall back to the default days.
    if (!ok || dias <= 0) editdiaantiguedad->setText(QString::number(diasDefecto_));
    // The field is read again because the line above may have replaced its text: with "abc" typed
    // and a default of 30, the date is 30 days before today.
    editfecha->setDate(
        QDate::currentDate().addDays(-editdiaantiguedad->text().trimmed().toInt()));
}

// Builds the criteria from the fields and throws Rechazo at the first one that is not valid, after
// putting the focus on it. Codes are passed as typed.
pedido::CriterioPedido Tfpedidosugerido::criterio() const
{
    pedido::CriterioPedido k;
    k.sup_codigo = editsup_codigo->text();
    k.alm_codigo = editalm_codigo->text();
    k.art_codigo = editart_codigo->text();
    k.lin_codigo = editlin_codigo->text();
    k.sbl_codigo = editsbl_codigo->text();
    k.loc_codigo = editloc_codigo->text();
    bool ok = false;
    const int dias = editdiaantiguedad->text().trimmed().toInt(&ok);
    // Applies the same fallback as editdiaantiguedadExit without touching the field, so the result
    // does not depend on that handler having run.
    k.diasConsiderados = ok && dias > 0 ? dias : diasDefecto_;
    const QString deseados = editdiasProyectados->text().trimmed();
    // Left blank, the desired days keep the value CriterioPedido starts with.
    if (!deseados.isEmpty()) {
        k.diasDeseados = num::leerCampo(deseados, &ok);
        if (!ok) {
            editdiasProyectados->setFocus();
            throw Rechazo("'" + deseados + "' no es un número válido.");
        }
    }
    // The start date decides whether there is a period at all: when it is blank, the end date is
    // ignored.
    if (!editfechainicio->isBlank()) {
        k.inicio = editfechainicio->date();
        if (!k.inicio.isValid()) {
            editfechainicio->setFocus();
            throw Rechazo(pedido::kFechaNoValida);
        }
        // The period is read with both ends.
        k.fin = editfechafin->date();
        // A period of a single day, with both dates equal, is accepted; only an end before the
        // start or an invalid one is refused.
        if (!k.fin.isValid() || k.fin < k.inicio) {
            editfechafin->setFocus();
            throw Rechazo(pedido::kFechaNoValida);
        }
    }
    return k;
}

void Tfpedidosugerido::btnGenerarSugeridoClick()
{
    // Comes before the question and the clearing, so a criterion that is refused leaves the
    // current grid as it was.
    const pedido::CriterioPedido k = criterio();
    if (!ui::preguntar(pedido::kPregunta, false)) return;
    // Cleared before the rows are worked out: if none are found, the grid stays empty and does not
    // show the earlier suggestion.
    InicializarGrid(sgDetalle, 0);
    const QList<pedido::FilaPedido> filas = pedido::GenerarPedidoSugerido(Conexion(), k);
    if (filas.isEmpty()) {
        ui::informar(pedido::kSinRegistros);
        return;
    }
    mostrar(filas);
}

void Tfpedidosugerido::mostrar(const QList<pedido::FilaPedido>& filas)
{
    // One row more than the results, so 3 articles give 4 rows. The last has no code, which is
    // what the other methods test to skip it.
    sgDetalle->setRowCount(static_cast<int>(filas.size()) + 1);
    const QBrush ventana = palette().brush(QPalette::Base);
    for (int r = 0; r < filas.size(); ++r) {
        const pedido::FilaPedido& f = filas.at(r);
        sgDetalle->setCells(cCodigo, r, f.art_codigo);
        sgDetalle->setCells(cDescripcion, r, f.art_descripcion);
        sgDetalle->setCells(cReferencia, r, f.art_referencia);
        sgDetalle->setCells(cExistencia, r, num::formatear(f.existencia, "#,0"));
        sgDetalle->setCells(cUltimoCosto, r, num::formatear(f.ultimo_costo, "#,0.00"));
        sgDetalle->setCells(cOrdenadas, r, num::formatear(f.ordenadas, "#,0.00"));
        sgDetalle->setCells(cCompradas, r, num::formatear(f.compradas, "#,0"));
        sgDetalle->setCells(cVendidas, r, num::formatear(f.vendidas, "#,0"));
        sgDetalle->setCells(cVentaDiaria, r, num::formatear(f.venta_diaria, "#,0.00"));
        sgDetalle->setCells(cCobertura, r, num::formatear(f.dias_cobertura, "#,0"));
        // What is written here is what the order will get, so the quantity and the cost reach it
        // rounded as displayed.
        sgDetalle->setCells(cSugerida, r, num::formatear(f.cantidad_sugerida, "#,0"));
        // The background is set in both cases, so a cell that was yellow does not stay so when the
        // row now holds an article with nothing on order.
        if (auto* i = sgDetalle->item(r, cOrdenadas))
            i->setBackground(f.ordenadas > 0 ? QBrush(Qt::yellow) : ventana);
        // Coverage of exactly zero days counts as red, the same as a negative one.
        if (auto* i = sgDetalle->item(r, cCobertura))
            i->setBackground(QBrush(f.dias_cobertura > 0 ? Qt::green : Qt::red));
    }
}

void Tfpedidosugerido::btnGenerarOrdenClick()
{
    if (!ui::preguntar(pedido::kPreguntaOrden, false)) return;
    QList<int> filas;
    // The rows are picked before any document is opened, so a grid with no code and quantity above
    // zero opens no order.
    for (int r = 0; r < sgDetalle->rowCount(); ++r)
        if (!sgDetalle->cells(cCodigo, r).trimmed().isEmpty() &&
            num::leer(sgDetalle->cells(cSugerida, r)) > 0)
            filas << r;
    if (filas.isEmpty()) return;
    auto* orden = qobject_cast<TFProOrdenesCompras*>(AbrirDocumentoMDI("TFProOrdenesCompras", {}));
    // Null when no document was opened or when it is not a purchase order; nothing has been
    // changed by then.
    if (!orden) return;
    // The supplier goes in before the lines and has its own guard, so a refusal there does not
    // prevent the lines from being added.
    if (!editsup_codigo->text().trimmed().isEmpty())
        ui::guarded([&] { orden->llenarSuplidor(editsup_codigo->text()); });
    for (int r : filas) {
        // The quantity as the grid shows it, a whole number or the user's own.
        if (!orden->agregarLinea(sgDetalle->cells(cCodigo, r).trimmed(),
                                 num::leer(sgDetalle->cells(cSugerida, r)),
                                 num::leer(sgDetalle->cells(cUltimoCosto, r))))
            break;
    }
}
