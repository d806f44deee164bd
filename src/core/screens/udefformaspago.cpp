/*
 * Builds the maintenance screen for a company's payment forms, where one dataset feeds both a list
 * grid and a panel of fields. The constructor creates the dataset first, then the grid and the
 * panel widgets, and last binds each stored field to its column, so the panel follows the row
 * selected in the grid. The descriptions beside the codes are not stored: they are computed from
 * the current row through the lookups. Leaving the bank field also publishes its code in a global,
 * which the bank-account lookup needs.
 */
#include "core/screens/udefformaspago.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "platform/db/error.h"
#include "platform/ui/campos.h"
#include "platform/ui/enlaces.h"

namespace {

// The name beside a code: empty for a blank code or one the lookup does not find.
QString nombre(const std::function<QString()>& buscar, const QString& codigo)
{
    // A blank code never reaches the lookup. The callback takes no argument, so a caller gives the
    // code twice: here for the blank test, and captured in the lambda for the search.
    if (codigo.trimmed().isEmpty()) return {};
    try {
        // Only db::Error becomes an empty name; any other exception goes on to the caller.
        return buscar();
    } catch (const db::Error&) {
        return {};
    }
}

}  // namespace

TFdefFormasPago::TFdefFormasPago(QWidget* parent)
    : TFormaMaestra("FdefFormasPago", "Definición de Formas de Pago", parent)
{
    // The company code is part of the key but has no grid column or field, so it is not typed on
    // this screen.
    qryFormasPago = tablaCompania("formas_pago", {"cia_codigo", "fpa_codigo"});
    AplicarReglasMaestro(*qryFormasPago);

    DBGrid1 = addGrid(qryFormasPago, "DBGrid1",
                      {{.field = "fpa_codigo", .caption = "Codigo", .width = 70, .upper = true},
                       {.field = "fpa_descripcion", .caption = "Descripción", .width = 300}});

    auto* panel = new QWidget(this);
    panel->setObjectName("Panel1");
    ui::Fields f(panel);
    ui::FieldBinder* b = binder(qryFormasPago);
    editfpa_codigo = f.edit("Codigo", "editfpa_codigo", {.upper = true, .width = 70});
    editfpa_descripcion = f.beside("editfpa_descripcion", {.width = 300});
    editfpa_porciento_cargo =
        f.edit("Cargo %", "editfpa_porciento_cargo", {.width = 70, .right = true});
    editFPA_PORCIENTO_ITBIS =
        f.edit("ITBIS %", "editFPA_PORCIENTO_ITBIS", {.width = 70, .right = true});
    editcat_codigo = f.edit("Cuenta Contable", "editcat_codigo", {.lookup = true, .width = 120});
    editcat_descripcion = f.beside("editcat_descripcion", {.readOnly = true, .width = 300});
    editban_codigo =
        f.edit("Banco", "editban_codigo", {.lookup = true, .upper = true, .width = 70});
    editban_descripcion = f.beside("editban_descripcion", {.readOnly = true, .width = 300});
    editcta_numero = f.edit("Cuenta Banco", "editcta_numero", {.lookup = true, .width = 120});
    editcta_descripcion = f.beside("editcta_descripcion", {.readOnly = true, .width = 300});
    editCAT_CODIGO_PRIMA =
        f.edit("Cuenta  Prima", "editCAT_CODIGO_PRIMA", {.lookup = true, .width = 120});
    editcat_descripcion_prima =
        f.beside("editcat_descripcion_prima", {.readOnly = true, .width = 300});
    editmon_codigo =
        f.edit("Moneda", "editmon_codigo", {.lookup = true, .upper = true, .width = 70});
    editfpa_tipo = f.edit("Tipo", "editfpa_tipo", {.upper = true, .width = 100});
    editfpa_tipo->setToolTip("EFECTIVO, TARJETA, CHEQUE...: una forma de tipo TARJETA se cobra "
                             "como tarjeta en el punto de venta.");
    editfpa_tipo_impresion_fiscal =
        f.edit("Tipo Impresión Fiscal", "editfpa_tipo_impresion_fiscal", {.width = 50});
    editfpa_tipo_impresion_fiscal->setToolTip(
        "El tipo de pago que la impresora fiscal imprime para esta forma (según su manual).");
    chkfpa_afecta_cxc = f.check("Crédito", "chkfpa_afecta_cxc");
    f.stretch();

    // The bindings take the widget pointers, so they come after the whole panel has been built.
    // The four description edits are left out here because they have no column of their own.
    b->edit(editfpa_codigo, "fpa_codigo");
    b->edit(editfpa_descripcion, "fpa_descripcion");
    b->edit(editfpa_porciento_cargo, "fpa_porciento_cargo");
    b->edit(editFPA_PORCIENTO_ITBIS, "fpa_porciento_itbis");
    b->edit(editcat_codigo, "cat_codigo");
    b->edit(editban_codigo, "ban_codigo");
    b->edit(editcta_numero, "cta_numero");
    b->edit(editCAT_CODIGO_PRIMA, "cat_codigo_prima");
    b->edit(editmon_codigo, "mon_codigo");
    b->edit(editfpa_tipo, "fpa_tipo");
    b->edit(editfpa_tipo_impresion_fiscal, "fpa_tipo_impresion_fiscal");
    b->check(chkfpa_afecta_cxc, "fpa_afecta_cxc");
    // A computed edit only displays: its text comes from the row and nothing is written back. The
    // lambda works from the dataset it is given, not from the widgets, so it needs no access to
    // the form.
    b->computed(editcat_descripcion, [](db::TableDataset& d) {
        const QString c = d.str("cat_codigo");
        return nombre([c] { return BuscarCuentaContable(c.trimmed()); }, c);
    });
    b->computed(editban_descripcion, [](db::TableDataset& d) {
        const QString c = d.str("ban_codigo");
        return nombre([c] { return BuscarBanco(c.trimmed()); }, c);
    });
    // An account number is looked up within its bank, so both codes are needed. With bank "" and
    // account "123" the result is empty without a search; with bank "01" and account "" it is
    // nombre() that returns empty.
    b->computed(editcta_descripcion, [](db::TableDataset& d) {
        const QString banco = d.str("ban_codigo").trimmed();
        const QString cuenta = d.str("cta_numero").trimmed();
        if (banco.isEmpty()) return QString();
        return nombre([banco, cuenta] { return BuscarCuentaBanco(banco, cuenta); }, cuenta);
    });
    b->computed(editcat_descripcion_prima, [](db::TableDataset& d) {
        const QString c = d.str("cat_codigo_prima");
        return nombre([c] { return BuscarCuentaContable(c.trimmed()); }, c);
    });
    ui::onExit(editban_codigo, [this] { editban_codigoExit(); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(DBGrid1, 1);
    l->addWidget(panel);
    resize(620, 560);
}

// Runs when focus leaves the bank field, so the global holds the new bank by the time the user
// reaches the account field. Clearing the bank stores an empty code.
void TFdefFormasPago::editban_codigoExit()
{
    // The bank-account lookup lists this bank's accounts.
    gs_ban_codigo = editban_codigo->text().trimmed();
}
