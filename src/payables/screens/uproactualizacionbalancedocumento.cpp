/*
 * Lists the instalment rows of a supplier's documents and lets the user correct the amount paid,
 * from which the balance is worked out. A search sets filters on one table dataset, which is
 * opened by the first search and refreshed by later ones. Leaving the number field finds the
 * supplier of that document, so the search can run without typing it. The balance is computed
 * twice, on leaving the paid cell for display and again before the row is saved. Edits in hand are
 * settled before the filters change.
 */
#include "payables/screens/uproactualizacionbalancedocumento.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "payables/balances_cxp.h"
#include "platform/db/abort.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/campos.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/messages.h"
#include "platform/report/format.h"

namespace {

// Column of "Pagado" in the grid.
constexpr int kColPagado = 5;

}  // namespace

TFproActualizacionBalanceDocumento::TFproActualizacionBalanceDocumento(QWidget* parent)
    : TFormaMaestra("FproActualizacionBalanceDocumento", "Actualizacion Balance de Documento",
                    parent)
{
    setFormaActiva("FproActualizacionBalanceDocumento");
    tblTRANSACCIONES_CXP = tablaCompania(
        "transacciones_cxp", {"cia_codigo", "loc_codigo", "tdo_codigo", "cxp_codigo", "cxp_item"});
    // The location filter stays for the life of the screen; the searches change only supplier,
    // type and number.
    tblTRANSACCIONES_CXP->setFilter("loc_codigo", gs_loc_codigo);
    // Nothing is listed until "Buscar" names a type (no type is blank).
    tblTRANSACCIONES_CXP->setFilter("tdo_codigo", QString());
    tblTRANSACCIONES_CXP->field("cxp_fecha", db::FieldKind::Date);
    tblTRANSACCIONES_CXP->field("cxp_fecha_vence", db::FieldKind::Date);
    for (const char* monto : {"cxp_monto_original", "cxp_monto_pagado", "cxp_balance"})
        tblTRANSACCIONES_CXP->field(monto, db::FieldKind::Amount).withMask(report::kMascaraMonto);
    // Rows are only corrected here: the postings make and remove them.
    tblTRANSACCIONES_CXP->beforeInsert = [](db::TableDataset&) { throw db::Abort(); };
    tblTRANSACCIONES_CXP->beforeDelete = [](db::TableDataset&) { throw db::Abort(); };
    // However the row is saved, its balance is what is left of its amount.
    tblTRANSACCIONES_CXP->beforePost = [](db::TableDataset& d) {
        // With an amount of 1,000.00 and 400.00 paid, the balance stored is 600.00. Doing it here
        // too covers a row that is saved while the paid cell is still the current one.
        d.setValue("cxp_balance",
                   BalanceSegunPagado(d.dbl("cxp_monto_original"), d.dbl("cxp_monto_pagado")));
    };

    auto* arriba = new QWidget(this);
    ui::Fields f(arriba);
    edittdo_codigo =
        f.edit("Tipo Documento", "edittdo_codigo",
               {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editcxc_codigo = f.edit("Número Documento", "editcxc_codigo", {.width = 100, .maxLength = 18});
    editsup_codigo =
        f.edit("Suplidor", "editsup_codigo",
               {.lookup = true, .upper = true, .width = 100, .maxLength = 10});
    editsuplidor = f.beside("editsuplidor", {.readOnly = true, .width = 300});
    btnBuscar = f.button("Buscar", "btnBuscar");
    BitBtn1 = f.button("Limpiar", "BitBtn1");
    // The order matters: kColPagado counts these columns from 0, so "Pagado" is 5. Adding or
    // moving a column before it means changing that constant. "Pagado" is also the one column the
    // user can edit.
    DBGrid1 = addGrid(tblTRANSACCIONES_CXP, "DBGrid1",
                      {{.field = "cxp_codigo", .caption = "Número", .width = 80, .readOnly = true},
                       {.field = "pag_codigo", .caption = "Cuota", .width = 50, .readOnly = true},
                       {.field = "cxp_fecha", .caption = "Fecha", .width = 85, .readOnly = true},
                       {.field = "cxp_fecha_vence",
                        .caption = "Fecha Vence",
                        .width = 85,
                        .readOnly = true},
                       {.field = "cxp_monto_original",
                        .caption = "Valor",
                        .width = 110,
                        .readOnly = true},
                       {.field = "cxp_monto_pagado", .caption = "Pagado", .width = 110},
                       {.field = "cxp_balance", .caption = "Balance", .width = 110, .readOnly = true}});
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(arriba);
    todo->addWidget(DBGrid1, 1);
    resize(760, 460);

    ui::onExit(editcxc_codigo, [this] { editcxc_codigoExit(); });
    ui::onExit(editsup_codigo, [this] { editsup_codigoExit(); });
    connect(btnBuscar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnBuscarClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // The signal belongs to the selection model the grid has now, so the grid must already have
    // its data model; giving it another model later would leave this connection on the old one.
    // The previous index is invalid when no cell was current before, and then there is no column
    // to leave.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex&, const QModelIndex& anterior) {
                if (anterior.isValid()) DBGrid1ColExit(anterior.column());
            });
    edittdo_codigo->setFocus();
}

TFproActualizacionBalanceDocumento::~TFproActualizacionBalanceDocumento()
{
    // The handlers capture this screen and use its fields, so they are cut off before the child
    // widgets are destroyed, when a last change of focus could still call them.
    disconnectHandlers();
}

void TFproActualizacionBalanceDocumento::DBGrid1ColExit(int columna)
{
    db::TableDataset& t = *tblTRANSACCIONES_CXP;
    // A row that is only being browsed keeps its stored balance; moving through the grid changes
    // nothing.
    if (columna != kColPagado || !t.isEditing()) return;
    t.setValue("cxp_balance",
               BalanceSegunPagado(t.dbl("cxp_monto_original"), t.dbl("cxp_monto_pagado")));
}

// Empties the list by filtering on a blank type, while the typed criteria stay in their fields. It
// serves both the "Limpiar" button and a document number that is not found.
void TFproActualizacionBalanceDocumento::cerrarLista()
{
    db::TableDataset& t = *tblTRANSACCIONES_CXP;
    // A row in hand is saved as moving away from it would.
    if (!ui::guarded([&t] { t.checkBrowseMode(); })) return;
    t.setFilter("tdo_codigo", QString());
    // Before the first search the dataset is still closed, and then setting the filter is enough.
    if (t.isOpen()) ui::guarded([&t] { t.refresh(); });
}

void TFproActualizacionBalanceDocumento::btnBuscarClick()
{
    const QString tdo = edittdo_codigo->text().trimmed();
    if (tdo.isEmpty()) {
        ui::advertir(kCxpFaltaTipoDocumento);
        edittdo_codigo->setFocus();
        return;
    }
    const QString sup = editsup_codigo->text().trimmed();
    if (sup.isEmpty()) {
        ui::advertir(kCxpFaltaSuplidor);
        editsup_codigo->setFocus();
        return;
    }
    const QString numero = editcxc_codigo->text().trimmed();
    // The 0 for a blank number is never used as a filter, because the branch below removes that
    // filter instead. The number is converted before the dataset is touched, so an exception here
    // leaves the current list as it was.
    const qint64 cxp = numero.isEmpty() ? 0 : NumeroDocumentoCxp(numero);
    db::TableDataset& t = *tblTRANSACCIONES_CXP;
    // An edited row is settled while the old filters still hold. If that fails, the exception goes
    // to the guarded call around the click and the filters stay unchanged.
    t.checkBrowseMode();
    t.setFilter("sup_codigo", sup);
    t.setFilter("tdo_codigo", tdo);
    // An earlier search may have left a number filter; without removing it, a blank number would
    // still show just that one document.
    if (numero.isEmpty())
        t.clearFilter("cxp_codigo");
    else
        t.setFilter("cxp_codigo", cxp);
    if (t.isOpen())
        t.refresh();
    else
        openDatasets();
    // The shared navigator then works on this dataset, which is how an edited row can be saved.
    setActiveDataset(&t);
}

void TFproActualizacionBalanceDocumento::editcxc_codigoExit()
{
    const QString numero = editcxc_codigo->text().trimmed();
    if (numero.isEmpty()) return;
    const QString tdo = edittdo_codigo->text().trimmed();
    if (tdo.isEmpty()) {
        ui::advertir(kCxpFaltaTipoDocumento);
        edittdo_codigo->setFocus();
        return;
    }
    const qint64 cxp = NumeroDocumentoCxp(numero);
    // No value means the document was not found, while an empty text means it was found without a
    // supplier. The two cases part below: the first closes the list and returns to the number, the
    // second just blanks the supplier.
    const std::optional<QString> sup = SuplidorDocumentoCxp(fdatamodulo->principal(), tdo, cxp);
    if (!sup) {
        ui::advertir(kCxpNumeroNoEncontrado);
        cerrarLista();
        editcxc_codigo->setFocus();
        return;
    }
    // Setting the text from code does not run the exit handler of the supplier field, so the name
    // is filled in here as well.
    editsup_codigo->setText(*sup);
    editsuplidor->setText(sup->isEmpty() ? QString() : BuscarSuplidor(*sup));
}

void TFproActualizacionBalanceDocumento::editsup_codigoExit()
{
    // The old name goes first, so that it cannot remain beside a blank or different code.
    editsuplidor->clear();
    if (editsup_codigo->text().trimmed().isEmpty()) return;
    editsuplidor->setText(BuscarSuplidorEdit(editsup_codigo));
}

void TFproActualizacionBalanceDocumento::BitBtn1Click()
{
    cerrarLista();
}
