/*
 * Builds a maintenance form over two linked datasets: banks, and the accounts tied to the current
 * bank by company and bank code. The constructor declares field kinds and rules first, then binds
 * the controls: one tab for the bank, another with a grid and a foot panel for its accounts.
 * Before an account is posted, its check format is filled in if blank and then checked. Changing
 * tabs switches the dataset the base form works on and resizes the window to fit.
 */
#include "banks/screens/udefbancos.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QVBoxLayout>

#include "banks/reports/disenoscheque.h"
#include "core/screens/abrirformulario.h"
#include "core/maestros.h"
#include "platform/db/error.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/enlaces.h"

TFdefBancos::TFdefBancos(QWidget* parent)
    : TFormaMaestra("FdefBancos", "Definición de Bancos", parent)
{
    tblBancos = tablaCompania("bancos", {"cia_codigo", "ban_codigo"});
    tblBancos->field("ban_codigo", db::FieldKind::Text, 4).asUpper();
    tblBancos->field("ban_numero_formulario", db::FieldKind::Integer);
    AplicarReglasMaestro(*tblBancos);

    tblbancos_cuentas = tabla("bancos_cuentas", {"cia_codigo", "ban_codigo", "cta_numero"});
    tblbancos_cuentas->setMaster(tblBancos,
                                 {{"cia_codigo", "cia_codigo"}, {"ban_codigo", "ban_codigo"}});
    for (const char* c : {"cat_codigo", "cat_prima", "loc_codigo", "mon_codigo",
                          "cta_conversion_tasa", "cta_imprimir_rnc"})
        tblbancos_cuentas->field(c, db::FieldKind::Text).asUpper();
    for (const char* c : {"cta_chk_numero", "cta_dpt_numero", "cta_deb_numero", "cta_cre_numero",
                          "cta_tra_numero", "cta_formulario_numero"})
        tblbancos_cuentas->field(c, db::FieldKind::Integer);
    AplicarReglasMaestro(*tblbancos_cuentas);
    // The print format names a layout of the printing run; another would only fail at print time.
    db::chain(tblbancos_cuentas->beforePost, [](db::TableDataset& t) {
        // An account saved without one takes the first, so its checks print from the start.
        if (t.str("cta_formato_impresion").trimmed().isEmpty())
            t.setValue("cta_formato_impresion", FormatosCheque().value(0));
        // Reads the field again, so a format filled in just above is checked like a typed one. If
        // the format list were empty, value(0) would give an empty string instead of failing, and
        // that would be checked. A non-empty answer is the error text, and the throw leaves
        // beforePost before the row is written.
        if (const QString e = ErrorFormatoCheque(t.str("cta_formato_impresion")); !e.isEmpty())
            throw db::Error(e);
    });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");

    // Tab "Generales": the bank.
    auto* generales = new QWidget;
    generales->setObjectName("TabSheet1");
    {
        ui::Fields f(generales);
        // There is one binder per dataset: controls bound through this one follow the current
        // bank, those in the foot of the other tab the current account.
        ui::FieldBinder* b = binder(tblBancos);
        b->edit(f.edit("Codigo", "editban_codigo", {.upper = true, .width = 60}), "ban_codigo");
        b->edit(f.beside("editban_descripcion", {.width = 280}), "ban_descripcion");
        b->edit(f.edit("Direccion", "editban_direccion"), "ban_direccion");
        b->edit(f.edit("Teléfono", "editban_telefono", {.width = 140}), "ban_telefono");
        b->edit(f.edit("Fax", "editban_fax", {.width = 140}), "ban_fax");
        b->edit(f.edit("Contacto", "editban_contacto"), "ban_contacto");
        b->edit(f.edit("RNC", "editban_rnc", {.width = 140}), "ban_rnc");
        auto* marco = new QGroupBox("Secuencia de Formulario");
        marco->setObjectName("gbSecuencia");
        ui::Fields s(marco);
        auto* tipo = s.combo("Tipo", "cbban_ind_secuencia_f", {}, 1);
        // The column stores B or C; the caption is only shown. The bank's form number sits below,
        // and an account has its own, cta_formulario_numero, in the other tab.
        tipo->addEntry("B", "Bancos");
        tipo->addEntry("C", "Cuentas");
        b->combo(tipo, "ban_ind_secuencia_f");
        b->edit(s.edit("Número", "editban_numero_formulario", {.width = 100, .right = true}),
                "ban_numero_formulario");
        f.wide(marco);
        f.layout()->setColumnStretch(3, 1);
        f.stretch();
    }
    PageControl1->addTab(generales, "Generales");

    // Tab "Cuentas": the accounts of the bank shown.
    auto* cuentas = new QWidget;
    cuentas->setObjectName("TabSheet2");
    // The list offers the described formats, but the beforePost check still judges whatever value
    // reaches the field.
    dbgCuentas = addGrid(
        tblbancos_cuentas, "dbgCuentas",
        {{.field = "cta_numero", .caption = "Número", .width = 110, .upper = true},
         {"cta_descripcion", "Descripción", 200},
         {.field = "cat_codigo", .caption = "Cuenta Contable", .width = 110, .upper = true},
         {.field = "cta_formato_impresion",
          .caption = "Formato",
          .width = 200,
          .lookupList = FormatosChequeDescritos()},
         {.field = "cta_codigo_nomele", .caption = "Código N Electrónica", .width = 120},
         {.field = "loc_codigo", .caption = "Localidad", .width = 60, .upper = true},
         {.field = "mon_codigo", .caption = "Moneda", .width = 60, .upper = true},
         {.field = "cta_conversion_tasa", .caption = "C.E.T.", .width = 50, .upper = true},
         // Kept by no other screen: the premium account and the transfer counter.
         {.field = "cat_prima", .caption = "Cuenta Prima", .width = 110, .upper = true},
         {.field = "cta_tra_numero", .caption = "Transferencias", .width = 90}});
    // Edits columns of the current account that the grid does not show. A numbering check and its
    // counter sit side by side, such as cta_chk_automaticos with cta_chk_numero; the transfer
    // counter has no such check and stays in the grid.
    auto* pie = new QWidget;
    {
        ui::Fields f(pie);
        ui::FieldBinder* b = binder(tblbancos_cuentas);
        b->check(f.check("Cheques Secuenciales", "chkcta_chk_automaticos"), "cta_chk_automaticos");
        b->edit(f.beside("editcta_chk_numero", {.width = 90, .right = true}), "cta_chk_numero");
        b->check(f.check("Depósitos Secuenciales", "chkcta_dpt_automaticos"),
                 "cta_dpt_automaticos");
        b->edit(f.beside("editcta_dpt_numero", {.width = 90, .right = true}), "cta_dpt_numero");
        b->check(f.check("Débitos Secuenciales", "chkcta_deb_automaticos"), "cta_deb_automaticos");
        b->edit(f.beside("editcta_deb_numero", {.width = 90, .right = true}), "cta_deb_numero");
        b->check(f.check("Créditos Secuenciales", "chkcta_cre_automaticos"),
                 "cta_cre_automaticos");
        b->edit(f.beside("editcta_cre_numero", {.width = 90, .right = true}), "cta_cre_numero");
        b->edit(f.edit("Número Formulario", "editcta_formulario_numero",
                       {.width = 90, .right = true}),
                "cta_formulario_numero");
        b->check(f.check("Imprime RNC", "chkcta_imprimir_rnc"), "cta_imprimir_rnc");
        b->edit(f.edit("Sub Titulo", "editcta_titulo"), "cta_titulo");
        f.layout()->setColumnStretch(3, 1);
    }
    auto* lc = new QVBoxLayout(cuentas);
    lc->addWidget(dbgCuentas, 1);
    lc->addWidget(pie);
    PageControl1->addTab(cuentas, "Cuentas");

    // Connected after both addTab calls, because adding the first tab to an empty QTabWidget
    // already emits currentChanged and the handler would run on a half-built form. The opening
    // size therefore comes from the resize below, which has to agree with the size
    // PageControl1Change gives tab 0.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(PageControl1);
    resize(520, 320);
}

void TFdefBancos::PageControl1Change()
{
    // Each tab has its size, and the navigator works on what the tab shows.
    const bool bancos = PageControl1->currentIndex() == 0;
    // Index 0 is Generales because it was added first; a tab inserted before it would select the
    // wrong dataset.
    setActiveDataset(bancos ? tblBancos : tblbancos_cuentas);
    const QSize tam = bancos ? QSize(520, 320) : QSize(900, 460);
    if (QMdiSubWindow* sub = SubventanaDe(this)) {
        // The frame's share is measured before anything is resized. With a subwindow of 536 by 358
        // around a form of 520 by 320, marco is 16 by 38, so the accounts tab leads to a subwindow
        // of 916 by 498 and a form of 900 by 460.
        const QSize marco = sub->size() - size();
        sub->resize(tam + marco);
        resize(tam);
        // The part the window grew by is painted again, the accounts grid included.
        sub->update();
    } else {
        resize(tam);
    }
    update();
}
