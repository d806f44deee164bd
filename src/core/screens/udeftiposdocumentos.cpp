/*
 * Builds the full editor for document types: a tab of fields for the selected type, a grid of its
 * counters per location and a grid of its users. Both grids are details of the types dataset, so
 * selecting another type changes all three tabs. The datasets and their handlers are declared
 * before the tabs, because the tab builders attach widgets to them. The active dataset follows the
 * focus: a grid takes it while in use, and any other control of the form gives it back to the
 * types.
 */
#include "core/screens/udeftiposdocumentos.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/context/contextotrabajo.h"
#include "core/context/globals.h"
#include "core/tiposdocumentos_reglas.h"
#include "core/screens/utiposdocumentoscomun.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/enlaces.h"

namespace {

// The values are tab indexes, so they must stay in the order of the addTab calls in the
// constructor.
enum PestanaTipoDocumento { kTabTdoGenerales, kTabTdoSecuencias, kTabTdoUsuarios };

}  // namespace

TFDefTiposDocumentos::TFDefTiposDocumentos(QWidget* parent)
    : TFormaMaestra("FDefTiposDocumentos", "Definición de Tipos de Documentos", parent)
{
    tbl_tipos_documentos = tablaCompania("tipos_documentos", {"cia_codigo", "tdo_codigo"});
    db::TableDataset* t = tbl_tipos_documentos;
    t->setOrder({"cia_codigo", "tdo_codigo"});
    t->field("tdo_codigo", db::FieldKind::Text, 4).asUpper().withCaption("Código");
    t->field("tdo_descripcion", db::FieldKind::Text, 50);
    t->field("cat_codigo", db::FieldKind::Text, 12);
    t->field("ncf_codigo", db::FieldKind::Text, 11).asUpper();
    t->field("tdo_formato", db::FieldKind::Text, 10);
    t->field("tdo_comentario", db::FieldKind::Text, 200);
    // Starting values are column and value pairs taken from ValoresNuevoTipoGeneral(), so a new
    // default is added there and not here.
    t->onNewRecord = [](db::TableDataset& d) {
        for (const auto& v : ValoresNuevoTipoGeneral()) d.setValue(v.first, v.second);
    };
    // The account name is not bound to a column, so it has to be refreshed on each scroll. The
    // handler reads editcat_descripcion when it runs, which lets it be assigned before
    // crearTabGenerales() has created that edit.
    t->afterScroll = [this](db::TableDataset& d) {
        MostrarNombreCuenta(d.str("cat_codigo"), editcat_descripcion);
    };
    // The general screen edits without restriction, but a type in use keeps its documents.
    t->beforeDelete = [](db::TableDataset& d) {
        // Runs before the row is removed and looks for movements by company and type code; the
        // message it is given is the one for a type that has them.
        VerificarBorradoTipoDocumento(d.connection(), gs_cia_codigo, d.str("tdo_codigo"),
                                      MensajeBorrarTipoConMovimientos());
    };
    ProtegerCodigoTipo(t);
    RefrescarContextoAlGrabar(*t);

    tblsecuencia_documentos_loc =
        tabla("secuencia_documentos_loc", {"cia_codigo", "tdo_codigo", "loc_codigo"});
    // The counters are tied to the types dataset here, and the next call works on both datasets,
    // so the two must already have been created.
    DeclararSecuenciasTipo(tblsecuencia_documentos_loc, t);
    SecuenciasAlCrearTipo(t, tblsecuencia_documentos_loc);

    tblusuarios_tipos_documentos =
        tabla("usuarios_tipos_documentos", {"cia_codigo", "usr_codigo", "tdo_codigo"});
    db::TableDataset* u = tblusuarios_tipos_documentos;
    // The table is keyed by user and type, and here it is read from the type's side: company and
    // type come from the selected row, leaving only the user code to type in the grid.
    u->setMaster(t, {{"cia_codigo", "cia_codigo"}, {"tdo_codigo", "tdo_codigo"}});
    u->setOrder({"cia_codigo", "tdo_codigo", "usr_codigo"});
    u->field("usr_codigo", db::FieldKind::Text, 20).asUpper().withCaption("Usuario");

    // The builders run in tab order, and each needs the datasets declared above. The signal is
    // connected after the pages are in, because adding the first one already changes the current
    // index.
    pcTipos = new QTabWidget(this);
    pcTipos->setObjectName("pcTipos");
    pcTipos->addTab(crearTabGenerales(), "Generales");
    pcTipos->addTab(crearTabSecuencias(), "Secuencia Localidad");
    pcTipos->addTab(crearTabUsuarios(), "Usuarios");
    connect(pcTipos, &QTabWidget::currentChanged, this, [this](int tab) { pcTiposChange(tab); });

    // The navigator works on the grid that has the focus, and on the type otherwise.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ahora) {
        // The new focus widget is null when the application loses focus, and it may belong to
        // another window; in both cases the active dataset is left as it was. Widgets inside a
        // grid are skipped, so only the plain controls of this form select the type.
        if (ahora && isAncestorOf(ahora) && !ui::DataGrid::fromWidget(ahora))
            setActiveDataset(tbl_tipos_documentos);
    });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(pcTipos);
    resize(760, 580);
}

// Creates each control and binds it to the types dataset in the same pass. Creation order is also
// the order on the page, so moving a block here moves its fields on screen.
QWidget* TFDefTiposDocumentos::crearTabGenerales()
{
    auto* tab = new QWidget;
    ui::Fields f(tab);
    ui::FieldBinder* b = binder(tbl_tipos_documentos);
    edittdo_codigo = f.edit("Código", "edittdo_codigo", {.upper = true, .width = 60});
    b->edit(edittdo_codigo, "tdo_codigo");
    edittdo_descripcion = f.edit("Descripción", "edittdo_descripcion");
    b->edit(edittdo_descripcion, "tdo_descripcion");
    cbtdo_tipo = f.combo("Tipo", "cbtdo_tipo", EntradasTiposGenerales(), 2);
    b->combo(cbtdo_tipo, "tdo_tipo");
    cbtdo_debito_credito =
        f.combo("Origen Documento", "cbtdo_debito_credito", {"Debito", "Credito"}, 1);
    b->combo(cbtdo_debito_credito, "tdo_debito_credito");
    cbtdo_entrada_salida =
        f.combo("Origen Movimiento", "cbtdo_entrada_salida", {"Entrada", "Salida"}, 1);
    b->combo(cbtdo_entrada_salida, "tdo_entrada_salida");

    const QList<QPair<const char*, const char*>> marcas = {
        {"Cuentas X Cobrar", "tdo_afecta_cxc"},
        {"Cuentas X Pagar", "tdo_afecta_cxp"},
        {"Afecta Costos", "tdo_afecta_costo"},
        {"Existencia Artículo", "tdo_afecta_existencia"},
        {"Afecta Pagarés", "tdo_afecta_pagares"},
        {"Secuencia Automática", "tdo_secuencia_auto"},
        {"Actualizar", "tdo_autorizar"},
        {"Desglose Pagos", "tdo_presentar_desglose"},
        {"Vista Previa", "tdo_vista_previa"},
        {"NCF", "tdo_ind_ncf"},
        {"Encabezados", "tdo_ind_encabezados"},
        {"C. Caja", "tdo_ind_cuadre_caja"},
        {"Modificar Fecha", "tdo_modificar_fecha"},
        {"Autorizar", "tdo_autorizar_imprimir"},
        {"Logo", "tdo_ind_logo"}};
    auto* grupo = new QGroupBox(tab);
    auto* g = new QGridLayout(grupo);
    // The flags fill rows of four, left to right: index 6 goes to row 1, column 2, and index 14,
    // the last, to row 3, column 2. The caption is read as UTF-8 because of its accents, while the
    // column name is plain ASCII and also gives the object name, such as chktdo_ind_ncf.
    for (int i = 0; i < marcas.size(); ++i) {
        const QString columna = QString::fromLatin1(marcas[i].second);
        auto* c = new QCheckBox(QString::fromUtf8(marcas[i].first), grupo);
        c->setObjectName("chk" + columna);
        b->check(c, columna);
        g->addWidget(c, i / 4, i % 4);
        casillas << c;
    }
    f.wide(grupo);

    editcat_codigo = f.edit("Cuenta Contable", "editcat_codigo", {.lookup = true, .width = 110});
    b->edit(editcat_codigo, "cat_codigo");
    editcat_descripcion = f.beside("editcat_descripcion", {.readOnly = true, .width = 260});
    // The scroll handler covers a change of row; this one covers a code typed in the current row.
    ui::onExit(editcat_codigo, [this] { editcat_codigoExit(); });
    editncf_codigo = f.edit("NCF", "editncf_codigo", {.lookup = true, .upper = true, .width = 110});
    b->edit(editncf_codigo, "ncf_codigo");
    ui::onExit(editncf_codigo, [this] { editncf_codigoExit(); });
    cbtdo_ediario_banco =
        f.combo("Exportar A", "cbtdo_ediario_banco", {"Entrada Diario", "Banco"}, 1);
    b->combo(cbtdo_ediario_banco, "tdo_ediario_banco");
    cbtdo_formato_impresion =
        f.combo("Formato Impresión", "cbtdo_formato_impresion",
                {"C- Página Completa", "M- Media Página", "P- Punto de Venta"}, 1);
    b->combo(cbtdo_formato_impresion, "tdo_formato_impresion");
    edittdo_formato = f.edit("Tamaño", "edittdo_formato", {.width = 100});
    b->edit(edittdo_formato, "tdo_formato");
    memotdo_msg_pie_pagina = f.memo("MSG Pie Página", "memotdo_msg_pie_pagina");
    b->memo(memotdo_msg_pie_pagina, "tdo_msg_pie_pagina");
    memotdo_comentario = f.memo("Comentario", "memotdo_comentario");
    b->memo(memotdo_comentario, "tdo_comentario");
    f.stretch();
    return tab;
}

QWidget* TFDefTiposDocumentos::crearTabSecuencias()
{
    auto* tab = new QWidget;
    auto* l = new QVBoxLayout(tab);
    dbgSecuencias = addGrid(tblsecuencia_documentos_loc, "dbgSecuencias", ColumnasSecuenciasTipo());
    l->addWidget(dbgSecuencias);
    return tab;
}

// The grid shows only user codes, so a header repeats the code and description of the type they
// belong to. The header edits are computed copies: changing the type itself is done on the first
// tab.
QWidget* TFDefTiposDocumentos::crearTabUsuarios()
{
    auto* tab = new QWidget;
    auto* l = new QVBoxLayout(tab);
    auto* arriba = new QWidget(tab);
    ui::Fields f(arriba);
    ui::FieldBinder* b = binder(tbl_tipos_documentos);
    auto* codigo = f.edit("Código", "edittdo_codigo_usuarios", {.width = 60});
    b->computed(codigo, [](db::TableDataset& d) { return d.str("tdo_codigo"); });
    auto* nombre = f.beside("edittdo_descripcion_usuarios", {.width = 300});
    b->computed(nombre, [](db::TableDataset& d) { return d.str("tdo_descripcion"); });
    ControlesALaIzquierda(f);
    l->addWidget(arriba);
    dbgUsuarios =
        addGrid(tblusuarios_tipos_documentos, "dbgUsuarios",
                {{.field = "usr_codigo", .caption = "Usuario", .width = 160, .upper = true}});
    l->addWidget(dbgUsuarios, 1);
    return tab;
}

// Takes the code from the edit rather than from the dataset, so the name matches what is on screen
// at the moment the field is left.
void TFDefTiposDocumentos::editcat_codigoExit()
{
    MostrarNombreCuenta(editcat_codigo->text(), editcat_descripcion);
}

void TFDefTiposDocumentos::editncf_codigoExit()
{
    MostrarNombreCuenta(editcat_codigo->text(), editcat_descripcion);
}

// Only the first tab switches the dataset here. On the other tabs nothing changes until a control
// takes the focus.
void TFDefTiposDocumentos::pcTiposChange(int tab)
{
    // Off the grids the navigator works on the type.
    if (tab == kTabTdoGenerales) setActiveDataset(tbl_tipos_documentos);
}
