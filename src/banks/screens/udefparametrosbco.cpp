/*
 * Edits the bank parameters of a company, held in a single row keyed by company code. Code boxes
 * are bound to columns of that row, while the name boxes beside them are unbound and only show
 * what a lookup returned. Leaving a code box runs an exit handler that trims the text, looks it up
 * and fills the name box if there is one. The bank has to be entered before the account, because
 * the account is searched within it.
 */
#include "banks/screens/udefparametrosbco.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "platform/ui/campos.h"
#include "platform/ui/enlaces.h"
#include "platform/ui/messages.h"

TFDefParametrosBco::TFDefParametrosBco(QWidget* parent)
    : TFormaMaestra("FDefParametrosBco", "Parámetros de Banco", parent)
{
    tblParametros_bco = tablaCompania("parametros_bco", {"cia_codigo"});
    for (const char* c : {"tdo_pago_cheques", "tdo_pago_debito", "tdo_avance_suplidor",
                          "ban_codigo", "cta_numero", "cdi_codigo", "cdi_depositos",
                          "cdi_debitos", "cdi_creditos", "ttr_codigo_prestamos"})
        tblParametros_bco->field(c, db::FieldKind::Text).asUpper();
    AplicarReglasMaestro(*tblParametros_bco);

    auto* pagina = new QTabWidget(this);
    pagina->setObjectName("PageControl1");
    auto* tab = new QWidget;
    tab->setObjectName("TabSheet1");
    ui::Fields f(tab);
    ui::FieldBinder* b = binder(tblParametros_bco);
    const ui::EditOptions codigo{.lookup = true, .upper = true, .width = 70};
    const ui::EditOptions nombre{.readOnly = true, .width = 260};
    const ui::EditOptions tipoDoc{.upper = true, .width = 70};

    // Lookup edits are named after the column they look up ("edit" + column).
    dbPagoCheques = f.edit("Pago Cheques", "edittdo_pago_cheques", tipoDoc);
    b->edit(dbPagoCheques, "tdo_pago_cheques");
    dbetdo_avance_suplidor = f.edit("Avance Suplidores", "edittdo_avance_suplidor", tipoDoc);
    b->edit(dbetdo_avance_suplidor, "tdo_avance_suplidor");
    // Go by the binding and not by the member's name: this box edits tdo_pago_debito, while
    // tdo_avance_suplidor belongs to the box above.
    editTDO_AVANCE_SUPLIDOR = f.edit("Transferencias", "edittdo_pago_debito", tipoDoc);
    b->edit(editTDO_AVANCE_SUPLIDOR, "tdo_pago_debito");

    dbBco_codigo = f.edit("Banco", "editban_codigo", codigo);
    b->edit(dbBco_codigo, "ban_codigo");
    editbanco = f.beside("editbanco", nombre);
    dbcta_codigo = f.edit("No. Cuenta", "editcta_numero", {.lookup = true, .upper = true, .width = 120});
    b->edit(dbcta_codigo, "cta_numero");
    editcuenta = f.beside("editcuenta", nombre);

    auto* diario = new QGroupBox("Entrada de Diario");
    diario->setObjectName("gbDiario");
    // A second Fields lays out the group, but its boxes still go through b, so they edit the same
    // record as the rest of the page.
    ui::Fields d(diario);
    editCDI_CODIGO = d.edit("Cheques", "editcdi_codigo", codigo);
    b->edit(editCDI_CODIGO, "cdi_codigo");
    editDiario = d.beside("editDiario", nombre);
    editcdi_depositos = d.edit("Depositos", "editcdi_depositos", codigo);
    b->edit(editcdi_depositos, "cdi_depositos");
    editdepositos = d.beside("editdepositos", nombre);
    editcdi_debitos = d.edit("Debitos", "editcdi_debitos", codigo);
    b->edit(editcdi_debitos, "cdi_debitos");
    editdebitos = d.beside("editdebitos", nombre);
    editcdi_creditos = d.edit("Creditos", "editcdi_creditos", codigo);
    b->edit(editcdi_creditos, "cdi_creditos");
    editcreditos = d.beside("editcreditos", nombre);
    f.wide(diario);

    auto* tipo = new QGroupBox("Tipo Transaccion");
    tipo->setObjectName("gbTipoTransaccion");
    ui::Fields t(tipo);
    presttr_codigo = t.edit("Prestamos", "editttr_codigo_prestamos", codigo);
    b->edit(presttr_codigo, "ttr_codigo_prestamos");
    editttrPrestamos = t.beside("editttrPrestamos", nombre);
    f.wide(tipo);

    // Flags read by the bank screens that no other screen keeps.
    b->check(f.check("Validar Neto", "chkpar_validar_neto"), "par_validar_neto");
    // This flag stores the letters A and D given here, where the other two checks use the binder's
    // default pair. Code that reads the column has to compare with these letters.
    b->check(f.check("Débito Aumenta Balance", "chkbco_efecto_debito"), "bco_efecto_debito", "A",
             "D");
    b->check(f.check("Conciliar sin Balancear", "chkpar_conciliar_mayor"), "par_conciliar_mayor");
    f.layout()->setColumnStretch(3, 1);
    f.stretch();
    pagina->addTab(tab, "Parametros BCO");

    // The pointer is captured by value because the loop variable is gone by the time a box is
    // left; a reference to it would dangle.
    for (QLineEdit* e : {dbPagoCheques, dbetdo_avance_suplidor, editTDO_AVANCE_SUPLIDOR})
        ui::onExit(e, [this, e] { tipoDocumentoExit(e); });
    ui::onExit(dbBco_codigo, [this] { dbBco_codigoExit(); });
    ui::onExit(dbcta_codigo, [this] { dbcta_codigoExit(); });
    ui::onExit(editCDI_CODIGO, [this] { diarioExit(editCDI_CODIGO, editDiario); });
    ui::onExit(editcdi_depositos, [this] { diarioExit(editcdi_depositos, editdepositos); });
    ui::onExit(editcdi_debitos, [this] { diarioExit(editcdi_debitos, editdebitos); });
    ui::onExit(editcdi_creditos, [this] { diarioExit(editcdi_creditos, editcreditos); });
    ui::onExit(presttr_codigo, [this] { presttr_codigoExit(); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(pagina);
    resize(560, 470);
}

// No name box goes with a document type, so the lookup's result is not used. The callback gives
// the lookup a way to send the focus back to the box that was left.
void TFDefParametrosBco::tipoDocumentoExit(QLineEdit* e)
{
    if (e->text().trimmed().isEmpty()) return;
    BuscarTipoDocumentoDBEdit(e->text().trimmed(), [e] { e->setFocus(); });
}

void TFDefParametrosBco::dbBco_codigoExit()
{
    editbanco->clear();
    // Set before the empty test, so blanking the bank blanks the global too.
    gs_ban_codigo = dbBco_codigo->text().trimmed();
    if (gs_ban_codigo.isEmpty()) return;
    editbanco->setText(BuscarBanco(gs_ban_codigo));
}

void TFDefParametrosBco::dbcta_codigoExit()
{
    const QString cta = dbcta_codigo->text().trimmed();
    if (cta.isEmpty()) return;
    // Receives the account's row from the lookup, which the location test needs besides the
    // description. It is read only when a description came back, and both location codes are
    // trimmed, so "01 " and "01" count as the same.
    db::Row fila;
    editcuenta->setText(BuscarCuentaBanco(dbBco_codigo->text().trimmed(), cta, &fila));
    if (editcuenta->text().isEmpty()) return;
    // An account of another location (or of none) is warned about and stays typed.
    if (fila.str("loc_codigo").trimmed() != gs_loc_codigo.trimmed()) {
        // Blanked before the message opens, so the account has no name beside it while the user
        // reads the warning.
        editcuenta->clear();
        ui::advertir(QStringLiteral(
            "Esta cuenta no pertenece a esta localidad. Por favor verifíque.!"));
    }
}

// Serves the four journal codes, writing to whichever name box it is given. The name is cleared
// before the empty test, so removing a code removes its name as well.
void TFDefParametrosBco::diarioExit(QLineEdit* codigo, QLineEdit* nombre)
{
    nombre->clear();
    if (codigo->text().trimmed().isEmpty()) return;
    nombre->setText(BuscarCodigoDiario(codigo->text().trimmed(), true));
}

// Follows the same steps as diarioExit, with a different lookup.
void TFDefParametrosBco::presttr_codigoExit()
{
    editttrPrestamos->clear();
    if (presttr_codigo->text().trimmed().isEmpty()) return;
    editttrPrestamos->setText(BuscarTipoTransaccionNomina(presttr_codigo->text().trimmed()));
}
