/*
 * Shows one customer's notes in an editable grid and narrows them by state. Leaving the customer
 * box and picking a state both run editclt_codigoExit, which looks up the customer, sets the
 * filters on qryNotas and opens or refreshes it. The dataset starts with a filter that matches no
 * customer, and "Limpiar" goes back to that filter. A customer code left in gs_clt_codigo before
 * construction is loaded at once.
 */
#include "customers/screens/uregistrocrm.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/globals.h"
#include "customers/notasclientes_reglas.h"
#include "customers/screens/udefnotasclientes.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/campos.h"
#include "platform/ui/datagrid.h"

namespace {

// No customer chosen: no row matches (customer codes are never negative).
const QString kNinguno = QStringLiteral("-1");

}  // namespace

TFRegistroCRM::TFRegistroCRM(QWidget* parent)
    : TFormaMaestra("fregistrocrm", "Registro de CRM", parent)
{
    setFormaActiva("fregistrocrm");
    auto* raiz = new QVBoxLayout(this);
    auto* cab = new QWidget(this);
    ui::Fields f(cab);
    editclt_codigo = f.edit("Cliente", "editclt_codigo", {.lookup = true, .upper = true, .width = 110});
    editNombre = f.beside("editnombre", {.readOnly = true});
    btnLimpiar = new QPushButton("Limpiar", cab);
    btnLimpiar->setObjectName("btnLimpiar");
    f.add(btnLimpiar);
    rgEstado = GrupoEstadoNotas(cab);
    f.wide(qobject_cast<QWidget*>(rgEstado->parent()));
    raiz->addWidget(cab);

    qryNotas = tablaCompania("nota_cliente", {"cia_codigo", "clt_codigo", "ncl_codigo"});
    // Set before the dataset is first opened, so opening it without a customer brings no rows.
    qryNotas->setFilter("clt_codigo", kNinguno);
    qryNotas->setFilter("ncl_estado", "A");
    qryNotas->setOrder({"ncl_fecha", "ncl_codigo"});
    AplicarReglasRegistroCRM(*qryNotas);
    DBGrid1 = addGrid(qryNotas, "DBGrid1",
                      {{.field = "ncl_fecha", .caption = "Fecha", .width = 90, .readOnly = true},
                       {.field = "ncl_fecha_relacion", .caption = "Fecha Relación", .width = 100},
                       {.field = "ncl_comentario", .caption = "Comentario", .width = 320},
                       {.field = "ncl_estado", .caption = "Estado", .width = 60,
                        .pickList = {"A", "C"}}});
    raiz->addWidget(DBGrid1, 1);

    ui::onExit(editclt_codigo, [this] { editclt_codigoExit(); });
    connect(rgEstado, &QButtonGroup::idClicked, this,
            [this](int) { ui::guarded([this] { editclt_codigoExit(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnLimpiarClick(); }); });
    resize(640, 420);
    if (!gs_clt_codigo.trimmed().isEmpty()) {
        editclt_codigo->setText(gs_clt_codigo.trimmed());
        ui::guarded([this] { editclt_codigoExit(); });
    }
}

// Resets the shared document and customer context, so a form opened later does not pick up this
// customer.
TFRegistroCRM::~TFRegistroCRM()
{
    gb_modo_consulta = false;
    gs_tdo_codigo_doc.clear();
    gi_numero_doc = 0;
    gs_clt_codigo.clear();
}

void TFRegistroCRM::editclt_codigoExit()
{
    const QString codigo = editclt_codigo->text().trimmed();
    // Without a customer a change of state does nothing here; the chosen state is read once a
    // customer is entered.
    if (codigo.isEmpty()) return;
    const QString nombre = BuscarCliente(codigo);
    editNombre->setText(nombre);
    if (nombre.isEmpty()) return;
    qryNotas->setFilter("clt_codigo", codigo);
    // Id 0 filters by "A" and id 1 by "C"; any other id, such as the -1 of a group with nothing
    // checked, removes the filter and lists notes of every state.
    const int estado = rgEstado->checkedId();
    if (estado == 0 || estado == 1)
        qryNotas->setFilter("ncl_estado", estado == 0 ? "A" : "C");
    else
        qryNotas->clearFilter("ncl_estado");
    if (qryNotas->isOpen())
        qryNotas->refresh();
    else
        openDatasets();
    setActiveDataset(qryNotas);
}

void TFRegistroCRM::btnLimpiarClick()
{
    editclt_codigo->clear();
    editNombre->clear();
    qryNotas->setFilter("clt_codigo", kNinguno);
    // A dataset not yet opened stays closed, as it has no rows to take off the grid.
    if (qryNotas->isOpen()) qryNotas->refresh();
}
