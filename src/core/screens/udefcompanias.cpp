/*
 * Maintains companies together with their divisions, location groups and locations, on five tabs.
 * The company dataset is the master of the other three, so moving to another company changes what
 * every tab shows. Edits go from the bound fields into the datasets, whose handlers check codes,
 * divisions and RNC before a row is saved. Dataset signals drive companiaMostrada() and
 * localidadMostrada(), which reload the pictures and the drop-down lists. The datasets have to be
 * declared before the tabs are built, and the signals connected after that.
 */
#include "core/screens/udefcompanias.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "core/companias_reglas.h"
#include "core/context/contextotrabajo.h"
#include "core/context/datamodulo.h"
#include "core/identificacion.h"
#include "core/screens/ufoto.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/enlaces.h"
#include "platform/ui/messages.h"

namespace {

// The values are tab indexes, so they follow the order of the addTab() calls in the constructor.
enum PestanaCompania { kTabCiaDatos, kTabCiaParametros, kTabCiaDivisiones, kTabCiaGrupos, kTabCiaLocalidades };

// A code already in use cannot change: the rows that refer to it would be left behind.
void protegerClave(db::TableDataset* ds, const QString& columna)
{
    // Both handlers outlive this function and need the same string, hence the shared pointer; each
    // call makes its own, so the datasets do not mix their codes.
    auto anterior = std::make_shared<QString>();
    // The code is noted when editing starts, because by the time of the save the row already holds
    // the new one.
    ds->beforeEdit = [anterior, columna](db::TableDataset& d) { *anterior = d.str(columna); };
    // This assigns the handler and so replaces an earlier one. Further checks have to be added
    // afterwards with db::chain, as declararTablas() does.
    ds->beforePost = [anterior, columna](db::TableDataset& d) {
        // Only an edit is held to the old code; a row being inserted can take any. Changing "01"
        // to "02" on a saved row throws, which stops the save.
        if (d.state() == db::TableDataset::State::Edit && d.str(columna) != *anterior)
            throw db::Error("STOP!!! El código no puede ser modificado.");
    };
}

}  // namespace

TFDefCompanias::TFDefCompanias(QWidget* parent)
    : TFormaMaestra("FDefCompanias", "Definición de Compañías", parent)
{
    setFormaActiva("fdefcompanias");
    // The tab builders bind grids and fields to these datasets, so the pointers must be set first.
    declararTablas();

    pcCompanias = new QTabWidget(this);
    pcCompanias->setObjectName("pcCompanias");
    // The order of these calls gives the tab indexes that pcCompaniasChange() compares with
    // PestanaCompania.
    pcCompanias->addTab(crearTabDatos(), "Datos de Compañía");
    pcCompanias->addTab(crearTabParametros(), "Parámetros de la Compañía");
    pcCompanias->addTab(crearTabDivisiones(), "Divisiones");
    pcCompanias->addTab(crearTabGrupos(), "Grupo de Localidades");
    pcCompanias->addTab(crearTabLocalidades(), "Localidades/Sucursales");
    connect(pcCompanias, &QTabWidget::currentChanged, this,
            [this](int tab) { pcCompaniasChange(tab); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(pcCompanias);
    resize(820, 560);

    // The drop-downs and pictures follow the company and location shown.
    connect(qryCompanias, &db::TableDataset::currentChanged, this, [this] { companiaMostrada(); });
    // Several signals can follow from one action, so companiaMostrada() may run more than once for
    // the same company; it remembers whose lists are loaded to avoid reading them each time.
    connect(qryCompanias, &db::TableDataset::reset, this, [this] { companiaMostrada(); });
    connect(qryCompanias, &db::TableDataset::rowChanged, this, [this] { companiaMostrada(); });
    connect(qryLocalidades, &db::TableDataset::currentChanged, this,
            [this] { localidadMostrada(); });
    connect(qryLocalidades, &db::TableDataset::reset, this, [this] { localidadMostrada(); });
    connect(qryLocalidades, &db::TableDataset::rowChanged, this, [this] { localidadMostrada(); });
}

void TFDefCompanias::declararTablas()
{
    qryCompanias = tabla("companias", {"cia_codigo"});
    qryCompanias->field("cia_codigo", db::FieldKind::Text, 4).withCaption("Código");
    qryCompanias->field("cia_descripcion", db::FieldKind::Text, 50);
    qryCompanias->field("cia_itbis", db::FieldKind::Number).withMask("#,0.00");
    qryCompanias->field("mon_codigo", db::FieldKind::Text, 4).asUpper();
    // A new company starts with accounting marked "S" and both journal entry settings on "T", the
    // code the parameters tab offers as "Tipo Documento".
    qryCompanias->setDefault("cia_ind_contabilidad", "S");
    qryCompanias->setDefault("cia_ind_ed_ventas", "T");
    qryCompanias->setDefault("cia_ind_ed_recibos_ingresos", "T");
    protegerClave(qryCompanias, "cia_codigo");
    // The RNC the tax files and the fiscal printer declare the company by.
    db::chain(qryCompanias->beforePost,
              [](db::TableDataset& d) { ValidarRnc(d.str("cia_rnc")); });
    // The check runs while the company row is still there, and it uses the dataset's own
    // connection.
    qryCompanias->beforeDelete = [](db::TableDataset& d) {
        VerificarBorradoCompania(d.connection(), d.str("cia_codigo"));
    };

    qryDivisiones = tabla("divisiones", {"cia_codigo", "div_codigo"});
    // Linked by company code, so the grid lists only the divisions of the company shown.
    qryDivisiones->setMaster(qryCompanias, {{"cia_codigo", "cia_codigo"}});
    qryDivisiones->field("div_codigo", db::FieldKind::Text, 4).withCaption("Código");
    qryDivisiones->field("descripcion", db::FieldKind::Text, 50);
    qryDivisiones->field("div_porciento_mora", db::FieldKind::Number).withMask("#,0.00");
    qryDivisiones->field("div_diasgracia_mora", db::FieldKind::Integer);
    qryDivisiones->field("div_vence_ncf", db::FieldKind::Date);
    qryDivisiones->setDefault("estado", "A");
    protegerClave(qryDivisiones, "div_codigo");
    // Division codes are unique only within a company, so the check needs both parts of the key.
    qryDivisiones->beforeDelete = [](db::TableDataset& d) {
        VerificarBorradoDivision(d.connection(), d.str("cia_codigo"), d.str("div_codigo"));
    };

    qryGrupoLocalidad = tabla("grupo_localidad", {"cia_codigo", "glo_codigo"});
    qryGrupoLocalidad->setMaster(qryCompanias, {{"cia_codigo", "cia_codigo"}});
    qryGrupoLocalidad->field("glo_codigo", db::FieldKind::Text, 4).withCaption("Código");
    qryGrupoLocalidad->field("glo_descripcion", db::FieldKind::Text, 50);
    qryGrupoLocalidad->setDefault("glo_estado", "A");
    protegerClave(qryGrupoLocalidad, "glo_codigo");

    // Every location of the company is listed, also those without a division yet; a new one
    // starts in the division selected on "Divisiones", and the division can be chosen on the
    // location itself, so one saved without it can still be given one.
    qryLocalidades = tabla("localidades", {"cia_codigo", "loc_codigo"});
    qryLocalidades->setMaster(qryCompanias, {{"cia_codigo", "cia_codigo"}});
    qryLocalidades->field("loc_codigo", db::FieldKind::Text, 4).withCaption("Código");
    qryLocalidades->field("loc_descripcion", db::FieldKind::Text, 50);
    qryLocalidades->field("loc_descuento_ventas", db::FieldKind::Number).withMask("#,0.00");
    qryLocalidades->field("loc_descuento_cobros", db::FieldKind::Number).withMask("#,0.00");
    qryLocalidades->setDefault("loc_estado", "A");
    qryLocalidades->setDefault("loc_indicador", "S");
    qryLocalidades->setDefault("loc_tipo_financiera", "N");
    // Has to come before the db::chain call below: it assigns beforePost and would otherwise drop
    // the division and RNC checks.
    protegerClave(qryLocalidades, "loc_codigo");
    // A new location needs a division to start in, and the exception refuses it when none is
    // selected. The position is tested before the code is read, because an empty list has no
    // current row. With division "02" highlighted, the new location starts with "02".
    qryLocalidades->onNewRecord = [this](db::TableDataset& d) {
        if (!qryDivisiones->isOpen() || qryDivisiones->position() < 0 ||
            qryDivisiones->str("div_codigo").trimmed().isEmpty())
            throw db::Error("Debe especificar la división de la localidad.");
        d.setValue("div_codigo", qryDivisiones->value("div_codigo"));
    };
    qryLocalidades->field("div_codigo", db::FieldKind::Text, 4).asUpper();
    db::chain(qryLocalidades->beforePost, [](db::TableDataset& d) {
        // Trimmed so that a code made only of spaces counts as missing.
        const QString div = d.str("div_codigo").trimmed();
        if (div.isEmpty()) throw db::Error("Debe especificar la división de la localidad.");
        db::Query q(d.connection());
        // The company is part of the condition, so a division code that exists only in another
        // company is refused. The RNC is checked last, once the division is known to be valid.
        q.sql("select 1 as hay from divisiones where cia_codigo = :cia and div_codigo = :div")
            .bind("cia", d.str("cia_codigo"))
            .bind("div", div)
            .open();
        if (q.isEmpty()) throw db::Error("DIVISION NO EXISTE!!!");
        ValidarRnc(d.str("loc_rnc"));
    });
    // The working company and location are read again once saved.
    RefrescarContextoAlGrabar(*qryCompanias);
    RefrescarContextoAlGrabar(*qryLocalidades);
}

QWidget* TFDefCompanias::crearTabDatos()
{
    auto* tab = new QWidget;
    // The grid serves to move between companies, and its columns are read-only. The fields beside
    // it are bound to the same dataset and edit the row it stands on.
    dbgCompanias = addGrid(
        qryCompanias, "dbgCompanias",
        {{.field = "cia_codigo", .caption = "Código", .width = 60, .readOnly = true},
         {.field = "cia_descripcion", .caption = "Nombre", .width = 220, .readOnly = true}});
    dbgCompanias->setAutoEdit(false);
    dbgCompanias->setFixedWidth(300);

    auto* datos = new QWidget(tab);
    ui::Fields f(datos);
    ui::FieldBinder* b = binder(qryCompanias);
    editcia_codigo = f.edit("Código", "editcia_codigo", {.width = 60});
    editcia_descripcion = f.beside("editcia_descripcion", {.width = 300});
    b->edit(editcia_codigo, "cia_codigo");
    b->edit(editcia_descripcion, "cia_descripcion");
    b->edit(f.edit("R.N.C.", "editcia_rnc", {.width = 140}), "cia_rnc");
    // Printed on tickets, but kept off the screen.
    auto* slogan = new QLineEdit(datos);
    slogan->setObjectName("editcia_slogan");
    slogan->hide();
    b->edit(slogan, "cia_slogan");
    b->edit(f.edit("Dirección", "editcia_direccion"), "cia_direccion");
    b->edit(f.edit("Teléfono", "editcia_telefono", {.width = 140}), "cia_telefono");
    b->edit(f.edit("Fax", "editcia_fax", {.width = 140}), "cia_fax");
    b->edit(f.edit("E-Mail", "editcia_email"), "cia_email");
    f.label("Logo");
    imgcia_logo = new TImagen(datos);
    imgcia_logo->setObjectName("imgcia_logo");
    imgcia_logo->setFixedSize(220, 150);
    f.add(imgcia_logo);
    connect(imgcia_logo, &TImagen::dobleClick, this, [this] { imgcia_logoDblClick(); });
    // Column 3 takes the spare width, so the fields keep the widths given to them.
    f.layout()->setColumnStretch(3, 1);
    f.stretch();

    auto* l = new QHBoxLayout(tab);
    l->addWidget(dbgCompanias);
    l->addWidget(datos, 1);
    return tab;
}

QWidget* TFDefCompanias::crearTabParametros()
{
    auto* tab = new QWidget;
    ui::Fields f(tab);
    ui::FieldBinder* b = binder(qryCompanias);

    cbcia_ncf_tiposecuencia =
        f.combo("Secuencia de\nComprobantes Fiscales:", "cbcia_ncf_tiposecuencia", {});
    // The first argument is the code stored in the company row and the second the text shown.
    // Captions can be reworded freely, but a changed code would no longer match rows already
    // saved.
    cbcia_ncf_tiposecuencia->addEntry("C", "Clases Documentos");
    cbcia_ncf_tiposecuencia->addEntry("D", "Documentos");
    b->combo(cbcia_ncf_tiposecuencia, "cia_ncf_tiposecuencia");

    cbcia_secuencia_clt = f.combo("Secuencia Clientes", "cbcia_secuencia_clt", {});
    cbcia_secuencia_clt->addEntry("A", "Automática");
    cbcia_secuencia_clt->addEntry("C", "Cédula");
    cbcia_secuencia_clt->addEntry("M", "Manual");
    b->combo(cbcia_secuencia_clt, "cia_secuencia_clt");

    b->edit(f.edit("Itbis", "editcia_itbis", {.width = 80, .right = true}), "cia_itbis");

    cbcia_ncf_cialoc = f.combo("Comprobantes Fiscales por", "cbcia_ncf_cialoc", {});
    cbcia_ncf_cialoc->addEntry("C", "Compañía");
    cbcia_ncf_cialoc->addEntry("L", "Localidad");
    b->combo(cbcia_ncf_cialoc, "cia_ncf_cialoc");

    auto* recibos = f.combo("Entrada Diario Recibos Ingresos", "cbcia_ind_ed_recibos_ingresos", {});
    recibos->addEntry("T", "Tipo Documento");
    recibos->addEntry("F", "Forma de Pago");
    b->combo(recibos, "cia_ind_ed_recibos_ingresos");

    b->check(f.check("Existe una contabilidad", "chkcia_ind_contabilidad"), "cia_ind_contabilidad");

    auto* ventas = f.combo("Entrada Diario Ventas", "cbcia_ind_ed_ventas", {});
    ventas->addEntry("T", "Tipo Documento");
    ventas->addEntry("S", "SubLinea/Producto");
    b->combo(ventas, "cia_ind_ed_ventas");

    editmon_codigo = f.edit("Moneda Nominal", "editmon_codigo", {.lookup = true, .width = 60});
    b->edit(editmon_codigo, "mon_codigo");
    // The currency name is looked up from mon_codigo for display and is not stored with the
    // company.
    b->computed(
        f.beside("editmon_descripcion", {.readOnly = true, .width = 220}),
        [](db::TableDataset& d) { return NombreMoneda(d.connection(), d.str("mon_codigo")); });
    b->edit(
        f.edit("Formato Liquidación", "editcia_formato_liquidacion", {.lookup = true, .width = 60}),
        "cia_formato_liquidacion");
    f.layout()->setColumnStretch(3, 1);
    f.stretch();
    return tab;
}

// Builds a new strip showing the company's code and name on each call, because a widget can sit on
// only one tab. The boxes are computed from the current company, so they follow it without being
// able to change it. They get no object names, unlike the fields of the other tabs.
QWidget* TFDefCompanias::crearCompaniaSoloLectura(QWidget* padre)
{
    auto* fila = new QWidget(padre);
    ui::Fields f(fila);
    ui::FieldBinder* b = binder(qryCompanias);
    b->computed(f.edit("Compañía", {}, {.readOnly = true, .width = 60}),
                [](db::TableDataset& d) { return d.str("cia_codigo"); });
    b->computed(f.beside({}, {.readOnly = true, .width = 300}),
                [](db::TableDataset& d) { return d.str("cia_descripcion"); });
    f.layout()->setColumnStretch(3, 1);
    return fila;
}

QWidget* TFDefCompanias::crearTabDivisiones()
{
    auto* tab = new QWidget;
    // Columns without designated names list field, caption and width in that order.
    dbgDivisiones =
        addGrid(qryDivisiones, "dbgDivisiones",
                {{.field = "div_codigo", .caption = "Código", .width = 60, .upper = true},
                 {"descripcion", "Descripción", 240},
                 {"div_porciento_mora", "% Cargo", 80},
                 {"div_diasgracia_mora", "Dias de gracia", 90},
                 {"div_vence_ncf", "Fecha Vence NCF", 110}});
    auto* l = new QVBoxLayout(tab);
    // The strip reminds the user which company the divisions belong to, as the company list is on
    // another tab.
    l->addWidget(crearCompaniaSoloLectura(tab));
    l->addWidget(dbgDivisiones, 1);
    return tab;
}

QWidget* TFDefCompanias::crearTabGrupos()
{
    auto* tab = new QWidget;
    dbgGrupoLocalidad =
        addGrid(qryGrupoLocalidad, "dbgGrupoLocalidad",
                {{.field = "glo_codigo", .caption = "Código", .width = 60, .upper = true},
                 {"glo_descripcion", "Descripción", 280}});
    auto* l = new QVBoxLayout(tab);
    l->addWidget(crearCompaniaSoloLectura(tab));
    l->addWidget(dbgGrupoLocalidad, 1);
    return tab;
}

QWidget* TFDefCompanias::crearTabLocalidades()
{
    auto* tab = new QWidget;
    // The grid and the panel beside it share qryLocalidades: choosing a row here decides which
    // location the fields edit.
    dbgLocalidades = addGrid(qryLocalidades, "dbgLocalidades",
                             {{"loc_codigo", "Código", 55, true},
                              {"loc_descripcion", "Descripción", 170, true},
                              {"div_codigo", "División", 55, true}});
    dbgLocalidades->setAutoEdit(false);
    dbgLocalidades->setFixedWidth(300);

    auto* datos = new QWidget(tab);
    ui::Fields f(datos);
    ui::FieldBinder* b = binder(qryLocalidades);
    b->edit(f.edit("Código", "editloc_codigo", {.width = 60}), "loc_codigo");
    b->edit(f.beside("editloc_descripcion", {.width = 260}), "loc_descripcion");
    // Starts with the division given by onNewRecord and can be changed here; the code is checked
    // against the company's divisions only when the row is saved.
    b->edit(f.edit("División", "editdiv_codigo", {.lookup = true, .upper = true, .width = 60}),
            "div_codigo");
    b->edit(f.edit("Dirección", "editloc_direccion"), "loc_direccion");
    b->edit(f.edit("Teléfono", "editloc_telefono", {.width = 140}), "loc_telefono");
    b->edit(f.edit("Fax", "editloc_fax", {.width = 140}), "loc_fax");
    b->edit(f.edit("E-Mail", "editloc_email"), "loc_email");
    b->edit(f.edit("Responsable", "editloc_responsable"), "loc_responsable");
    b->edit(f.edit("RNC", "editloc_rnc", {.width = 140}), "loc_rnc");
    b->edit(f.edit("Abreviatura", "editloc_abreviatura", {.width = 100}), "loc_abreviatura");
    b->edit(f.edit("Slogan", "editloc_slogan"), "loc_slogan");

    f.label("Niveles Máximos de Descuentos");
    auto* descuentos = new QWidget(datos);
    // A second field layout inside the first puts both discount limits under one heading. Its
    // margins are removed so that it lines up with the surrounding fields.
    ui::Fields d(descuentos);
    d.layout()->setContentsMargins(0, 0, 0, 0);
    b->edit(d.edit("Ventas %", "editloc_descuento_ventas", {.width = 70, .right = true}),
            "loc_descuento_ventas");
    b->edit(d.edit("Cobros %", "editloc_descuento_cobros", {.width = 70, .right = true}),
            "loc_descuento_cobros");
    d.layout()->setColumnStretch(2, 1);
    f.add(descuentos, 2);

    b->check(f.check("Incluir NCF", "chkloc_ind_ncf"), "loc_ind_ncf");
    // How the location prints its sales: on a fiscal printer, on tickets and pages, or neither.
    auto* impresion = f.combo("Impresión", "cbloc_tipo_impresion", {});
    // These codes are stored exactly as written, including the lower-case "adm", so their case
    // matters to whatever compares them.
    impresion->addEntry("FISCAL", "Impresora fiscal");
    impresion->addEntry("NOFISCAL", "No fiscal (ticket o página)");
    impresion->addEntry("adm", "Administrativa");
    b->combo(impresion, "loc_tipo_impresion");
    // Left empty here, since the warehouses depend on the company; companiaMostrada() fills this
    // list and the group list below.
    cbalm_default = f.combo("Alm Default", "cbalm_default", {});
    b->combo(cbalm_default, "alm_default");
    b->check(f.check("Imprimir Compañía", "chkloc_indicador"), "loc_indicador");
    cbglo_codigo = f.combo("Grupo", "cbglo_codigo", {});
    b->combo(cbglo_codigo, "glo_codigo");
    b->check(f.check("Tipo financiera", "chkloc_tipo_financiera"), "loc_tipo_financiera");

    auto* imagenes = new QWidget(datos);
    auto* li = new QHBoxLayout(imagenes);
    li->setContentsMargins(0, 0, 0, 0);
    imgloc_logo = new TImagen(imagenes);
    imgloc_logo->setObjectName("imgloc_logo");
    imgloc_logo->setFixedSize(160, 110);
    imgloc_template = new TImagen(imagenes);
    imgloc_template->setObjectName("imgloc_template");
    imgloc_template->setFixedSize(160, 110);
    auto* cLogo = new QVBoxLayout;
    cLogo->addWidget(new QLabel("Logo", imagenes));
    cLogo->addWidget(imgloc_logo);
    auto* cFondo = new QVBoxLayout;
    cFondo->addWidget(new QLabel("Fondo", imagenes));
    cFondo->addWidget(imgloc_template);
    li->addLayout(cLogo);
    li->addLayout(cFondo);
    li->addStretch(1);
    f.wide(imagenes);
    // The pictures are not bound through the field binder. A double click changes the column, and
    // localidadMostrada() loads the picture again when the location changes.
    connect(imgloc_logo, &TImagen::dobleClick, this, [this] { imgloc_logoDblClick(); });
    connect(imgloc_template, &TImagen::dobleClick, this, [this] { imgloc_templateDblClick(); });
    f.layout()->setColumnStretch(3, 1);
    f.stretch();

    auto* l = new QHBoxLayout(tab);
    l->addWidget(dbgLocalidades);
    l->addWidget(datos, 1);
    return tab;
}

void TFDefCompanias::pcCompaniasChange(int tab)
{
    // Data and parameters both edit the company row, so they share the default branch.
    switch (tab) {
        case kTabCiaDivisiones:
            setActiveDataset(qryDivisiones);
            break;
        case kTabCiaGrupos:
            setActiveDataset(qryGrupoLocalidad);
            break;
        case kTabCiaLocalidades:
            // Groups added on their tab are offered at once.
            listasCargadas_ = false;
            // With the flag cleared, this reads the lists again even though the company is the
            // same.
            companiaMostrada();
            setActiveDataset(qryLocalidades);
            break;
        default:
            setActiveDataset(qryCompanias);
            break;
    }
}

void TFDefCompanias::companiaMostrada()
{
    // An open dataset can still be without a current row, for example when it is empty; both cases
    // clear the logo and leave the lists blank.
    const bool hay = qryCompanias->isOpen() && qryCompanias->position() >= 0;
    imgcia_logo->cargar(hay ? qryCompanias->str("cia_logo") : QString());

    // The warehouses and groups offered to a location are those of its company.
    const QString cia = hay ? qryCompanias->str("cia_codigo") : QString();
    // The flag is needed besides the code: before the first load ciaListas_ is empty, which also
    // matches having no company. Comparing only the codes would take lists never loaded for
    // current ones.
    if (cia == ciaListas_ && listasCargadas_) return;
    // Recorded before reading, so a failed read is not repeated with every signal. The lists are
    // tried again when the company changes or the locations tab is opened.
    ciaListas_ = cia;
    listasCargadas_ = true;
    // Emptied before the company is tested, so the entries of the previous company never remain on
    // offer.
    cbalm_default->clear();
    cbglo_codigo->clear();
    ui::guarded([&] {
        if (cia.isEmpty()) return;
        // The blank entry lets a location have no default warehouse; the groups get one for the
        // same reason.
        cbalm_default->addEntry({}, {});
        for (const db::Row& r : AlmacenesPorNombre(Conexion(), cia))
            cbalm_default->addEntry(r.str("alm_codigo"), r.str("alm_descripcion"));
        cbglo_codigo->addEntry({}, {});
        for (const db::Row& r : GruposLocalidadCompania(Conexion(), cia))
            cbglo_codigo->addEntry(r.str("glo_codigo"), r.str("glo_descripcion"));
    });
    // Refilling the lists loses the selected entries, so the location's fields are shown again
    // from its row. This comes after the guarded block and so also follows a failed read.
    binder(qryLocalidades)->refresh();
}

void TFDefCompanias::localidadMostrada()
{
    // Without a current location both pictures are loaded with an empty name, so those of the
    // previous one do not stay on screen.
    const bool hay = qryLocalidades->isOpen() && qryLocalidades->position() >= 0;
    imgloc_logo->cargar(hay ? qryLocalidades->str("loc_logo") : QString());
    imgloc_template->cargar(hay ? qryLocalidades->str("loc_template") : QString());
}

// Shared by the three pictures: the caller passes the dataset, the column holding the file name
// and the widget to update. The new name is only set on the row here; it is saved when the row is
// posted.
void TFDefCompanias::cambiarImagen(db::TableDataset* ds, const QString& columna, TImagen* imagen)
{
    // Without a current row there is nowhere to store a name, so the double click does nothing.
    if (!ds->isOpen() || ds->position() < 0) return;
    ui::guarded([&] {
        const QString actual = ds->str(columna).trimmed();
        TFoto foto(this);
        foto.ShowImage(actual, true);
        if (foto.exec() != QDialog::Accepted) return;
        // Accepting the same file must not write to the row, which would leave it with a change to
        // save.
        if (foto.archivo() == actual) return;
        // A removed picture is stored as null rather than as an empty string.
        ds->setValue(columna, foto.archivo().isEmpty() ? QVariant() : QVariant(foto.archivo()));
        // Loaded at once, so the user sees the new picture before the row is saved.
        imagen->cargar(foto.archivo());
    });
}

void TFDefCompanias::imgcia_logoDblClick()
{
    cambiarImagen(qryCompanias, "cia_logo", imgcia_logo);
}

void TFDefCompanias::imgloc_logoDblClick()
{
    cambiarImagen(qryLocalidades, "loc_logo", imgloc_logo);
}

void TFDefCompanias::imgloc_templateDblClick()
{
    cambiarImagen(qryLocalidades, "loc_template", imgloc_template);
}
