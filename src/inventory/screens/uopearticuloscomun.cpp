/*
 * Edits one article row at a time, picked by company and code, with its classification, prices and
 * switches on two tabs and its first-dimension rows in a grid on a third. The constructor builds
 * the article dataset with its rules, then the detail dataset linked to it, and only then the
 * widgets, which bind to both. Opening an article means changing the filters of qryArticulos and
 * refreshing it. Switching tabs decides which dataset is active, and the article has to be out of
 * edit mode before the detail rows can be worked on.
 */
#include "inventory/screens/uopearticuloscomun.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>
#include <tuple>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/codigodescripcion.h"
#include "platform/ui/enlaces.h"
#include "platform/ui/messages.h"

namespace {

// Starting filter for art_codigo, so opening the table before a search does not bring in the
// company's articles. It relies on no article having this code; OpenArticulo replaces it.
const QString kArticuloCodigoNoEncontrado = QStringLiteral("-1");

// Active rows of an attribute table of every company, by description.
QList<QPair<QString, QString>> atributos(const QString& tabla, const QString& prefijo)
{
    QList<QPair<QString, QString>> l;
    if (!fdatamodulo) return l;
    db::Query q(Conexion());
    // Identifiers cannot be bound as parameters, so table and prefix are joined into the text and
    // must stay constants from the code. With tipo_articulo and tip it reads tip_codigo and
    // tip_descripcion where tip_estado = 'A'. The distinct folds companies that share a code and
    // description; the same code with two descriptions still gives two entries.
    q.sql("select distinct " + prefijo + "_codigo as codigo, " + prefijo +
          "_descripcion as descripcion from " + tabla)
        .sql(" where " + prefijo + "_estado = 'A' order by 2, 1")
        .open();
    for (const db::Row& r : q.rows()) l.append({r.str("codigo").trimmed(), r.str("descripcion")});
    return l;
}

// Unlike the attribute lists, this one is limited to the current company. The constructor reads it
// once, so a dimension added later is not offered until the form is created again.
QList<QPair<QString, QString>> dimensiones()
{
    QList<QPair<QString, QString>> l;
    if (!fdatamodulo) return l;
    db::Query q(Conexion());
    q.sql("select di1_codigo, di1_descripcion from dimension1 where cia_codigo = :cia")
        .sql(" order by di1_descripcion")
        .bind("cia", gs_cia_codigo)
        .open();
    for (const db::Row& r : q.rows())
        l.append({r.str("di1_codigo").trimmed(), r.str("di1_descripcion")});
    return l;
}

// The supplier's name beside the code of an article moved into view; silent.
QString nombreSuplidor(const QString& sup_codigo)
{
    if (sup_codigo.trimmed().isEmpty()) return {};
    db::Query q(Conexion());
    q.sql("select sup_nombre from suplidores where cia_codigo = :cia and sup_codigo = :sup")
        .bind("cia", gs_cia_codigo)
        .bind("sup", sup_codigo.trimmed())
        .open();
    // An unknown code gives an empty name rather than an error.
    return q.isEmpty() ? QString() : q.str("sup_nombre");
}

}  // namespace

TFOpeArticulosComun::TFOpeArticulosComun(QWidget* parent)
    : TFormaArticulo("FOpeArticulosComun",
                     "Mantenimiento de Artículos y/o Productos (MultiEmpresa)", parent)
{
    qryArticulos = tablaCompania("articulos", {"cia_codigo", "tpi_codigo", "art_codigo"});
    qryArticulos->setFilter("art_codigo", kArticuloCodigoNoEncontrado);
    OpcionesArticulo o;
    // The create and modify rights hold here as in the article master.
    o.derechos = LeerDerechosArticulo(Conexion(), gs_usr_codigo);
    // Read through the form at call time, so the rules see the current mode and not the one at
    // construction.
    o.modo = [this] { return modo_; };
    o.proximoCodigo = [](db::Connection& c) { return ProximoCodigoMultiempresa(c); };
    o.tomarCodigo = [](db::Connection& c) { return SiguienteCodigoMultiempresa(c); };
    o.multiempresa = true;
    AplicarReglasArticulo(*qryArticulos, o);
    for (const char* c : {"art_porciento_estandar", "art_comision"})
        qryArticulos->field(c, db::FieldKind::Number).withMask("##0.00");
    qryArticulos->field("art_otro_costo", db::FieldKind::Amount).withMask("###,###,##0.00");
    usarArticulos(qryArticulos);

    qrySeries = tabla("articulo_serie", {"cia_codigo", "tpi_codigo", "ser_codigo"});
    // The link covers company and article only. The other two key columns, tpi_codigo and
    // ser_codigo, are filled by the two handlers below.
    qrySeries->setMaster(qryArticulos, {{"cia_codigo", "cia_codigo"}, {"art_codigo", "art_codigo"}});
    qrySeries->setOrder({"ser_codigo"});
    qrySeries->setDefault("ser_estado", "A");
    qrySeries->setDefault("ser_referencia", "");
    // Since ser_codigo is derived from article and dimension, picking the same dimension twice for
    // one article repeats the key and leads to this message.
    qrySeries->setDuplicateKeyMessage(kCodigoExiste);
    db::chain(qrySeries->onNewRecord, [this](db::TableDataset& d) {
        d.setValue("tpi_codigo", qryArticulos->value("tpi_codigo"));
    });
    // One serial row per first-dimension value of the article.
    db::chain(qrySeries->beforePost, [](db::TableDataset& d) {
        // Article A100 with dimension RED gives A100-RED. It is rebuilt on every post, so changing
        // the dimension of an existing row changes its key too.
        d.setValue("ser_codigo",
                   QString(d.str("art_codigo").trimmed() + "-" + d.str("di1_codigo").trimmed()));
    });
    dbgSeries = addGrid(qrySeries, "dbgSeries",
                        {{.field = "di1_codigo", .caption = "Dimensión1", .width = 140,
                          .lookupList = dimensiones()},
                         {"ser_descripcion", "Descripción", 240},
                         {"ser_referencia", "Referencia", 120}});

    pcArticulos = new QTabWidget(this);
    pcArticulos->setObjectName("pcArticulos");
    auto* arriba = new QWidget(this);
    auto* fila = new QHBoxLayout(arriba);
    fila->setContentsMargins(0, 0, 0, 0);
    crearBuscar(fila);
    fila->addStretch(1);
    auto* cabecera = new QWidget(this);
    auto* h = new QHBoxLayout(cabecera);
    h->setContentsMargins(0, 0, 0, 0);
    auto* izquierda = new QWidget(cabecera);
    ui::Fields f(izquierda);
    ui::FieldBinder* b = binder(qryArticulos);
    crearCodigo(f, b);
    b->edit(f.edit("Referencia", "editart_referencia"), "art_referencia");
    b->edit(f.edit("Otra Descripción", "editart_otr_descripcion"), "art_otr_descripcion");
    crearCodigoBarra(f, b);
    crearUnidad(f, b);
    b->edit(f.edit("Empaque", "editart_empaque"), "art_empaque");
    b->edit(f.edit("Ubicación", "editart_ubicacion"), "art_ubicacion");
    auto* derecha = new QWidget(cabecera);
    ui::Fields g(derecha);
    crearFoto(g);
    g.stretch();
    h->addWidget(izquierda, 3);
    h->addWidget(derecha, 1);

    // This tab must stay first: pcArticulosChange falls back to index 0 when the article cannot be
    // saved.
    pcArticulos->addTab(crearGenerales(), "Generales");
    pcArticulos->addTab(crearOtras(), "Otras Informaciones");
    auto* series = new QWidget;
    (new QVBoxLayout(series))->addWidget(dbgSeries);
    // pcArticulosChange recognises this tab by its title, so both texts must change together.
    pcArticulos->addTab(series, "Dimensiones");
    // Connected after the tabs are added, because adding the first tab to a QTabWidget already
    // emits currentChanged.
    connect(pcArticulos, &QTabWidget::currentChanged, this,
            [this](int tab) { pcArticulosChange(tab); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(arriba);
    l->addWidget(cabecera);
    l->addWidget(pcArticulos, 1);
    resize(900, 720);
}

TFOpeArticulosComun::~TFOpeArticulosComun()
{
    // Done while the members of this class still exist; the child widgets are deleted later, by
    // the base destructor, and the handlers capture this.
    disconnectHandlers();
}

QWidget* TFOpeArticulosComun::crearGenerales()
{
    auto* tab = new QWidget;
    ui::Fields f(tab);
    ui::FieldBinder* b = binder(qryArticulos);
    crearClasificacion(f, b);
    QLineEdit* suplidor = f.edit("Suplidor", "editsup_codigo", {.lookup = true, .upper = true,
                                                                .width = 90});
    // Not bound to any column: the exit handler below fills it after typing, and articuloMostrado
    // when another article comes into view.
    editsup_nombre = f.beside("editsup_nombre", {.readOnly = true, .width = 260});
    b->edit(suplidor, "sup_codigo");
    ui::onExit(suplidor, [this, suplidor] {
        const QString c = suplidor->text().trimmed();
        editsup_nombre->setText(c.isEmpty() ? QString() : BuscarSuplidor(c));
    });
    // The prefix names both widget and column: tip gives the combo cbtip_codigo bound to
    // tip_codigo.
    for (const auto& [titulo, tabla, prefijo] :
         QList<std::tuple<QString, QString, QString>>{{"Tipo", "tipo_articulo", "tip"},
                                                       {"Tamaño", "tamano_articulo", "tam"},
                                                       {"Color", "color_articulo", "col"},
                                                       {"Tipo II", "categoria_articulo", "car"}}) {
        ui::CodeCombo* c = f.combo(titulo, "cb" + prefijo + "_codigo", {});
        for (const auto& [codigo, descripcion] : atributos(tabla, prefijo))
            c->addEntry(codigo, descripcion);
        b->combo(c, prefijo + "_codigo");
    }
    b->edit(f.edit("C. Master", "editart_codigo_master", {.readOnly = true, .width = 160}),
            "art_codigo_master");
    // Widget names come from the column, as in editart_precio. The masks set in the constructor
    // cover art_otro_costo, art_porciento_estandar and art_comision.
    for (const auto& [titulo, columna] : QList<QPair<QString, QString>>{
             {"Costo US$ (FOB)", "art_otro_costo"},
             {"Precio por Mayor", "art_otro_precio"},
             {"Precio al Detalle", "art_precio"},
             {"% Estandar", "art_porciento_estandar"},
             {"Markup Precio", "art_markup"},
             {"Markup Vendedores", "art_markup_vendedor"},
             {"Comision", "art_comision"}})
        b->edit(f.edit(titulo, "edit" + columna, {.width = 110, .right = true}), columna);
    f.stretch();
    return tab;
}

QWidget* TFOpeArticulosComun::crearOtras()
{
    auto* tab = new QWidget;
    ui::Fields f(tab);
    ui::FieldBinder* b = binder(qryArticulos);
    for (const auto& [titulo, columna] : QList<QPair<QString, QString>>{
             {"Control Existencia", "art_controla_existencia"},
             {"Modificar Precio", "art_modificar_precio"},
             {"Calcular Impuesto", "art_ind_impuesto"},
             {"Facturar Debajo Costo", "art_facturar_debajo_costo"},
             {"Ensamblado", "art_ind_ensamblado"},
             {"Controla Serie", "art_ind_serial"},
             {"Serie Auto", "art_serie_automatica"},
             {"Vence", "art_ind_vence"},
             {"Facturable", "art_ind_facturable"},
             {"Ajustar Comision", "art_ajustar_comision"},
             {"Precio por UNM", "art_ind_precio_unm"},
             {"Generico", "art_ind_generico"}})
        b->check(f.check(titulo, "chk" + columna), columna);
    crearMedidas(f, b);
    f.stretch();
    return tab;
}

// Returns whether a row was found. The code is normalised first, so " ab12 " looks for AB12, while
// the company is used as given. Both filters stay in force until the next call.
bool TFOpeArticulosComun::OpenArticulo(const QString& cia_codigo, const QString& art_codigo)
{
    openDatasets();
    qryArticulos->setFilter("cia_codigo", cia_codigo);
    qryArticulos->setFilter("art_codigo", art_codigo.trimmed().toUpper());
    qryArticulos->refresh();
    return !qryArticulos->isEmpty();
}

bool TFOpeArticulosComun::abrirArticulo(const QString& art_codigo)
{
    // Passing the current company also resets the filter left by an OpenArticulo call for another
    // one.
    return OpenArticulo(gs_cia_codigo, art_codigo);
}

bool TFOpeArticulosComun::existeArticulo(const QString& art_codigo)
{
    // Normalises the code as OpenArticulo does, so both ask for the same article, and leaves the
    // loaded row alone.
    return ExisteArticuloEnCompania(Conexion(), art_codigo.trimmed().toUpper());
}

void TFOpeArticulosComun::articuloMostrado()
{
    mostrarComun();
    // Without an article the name is cleared, so the previous supplier does not linger.
    editsup_nombre->setText(hayArticulo() ? nombreSuplidor(qryArticulos->str("sup_codigo"))
                                          : QString());
}

// A sub-line brings its seller markup to an article that has none.
void TFOpeArticulosComun::subLineaEncontrada()
{
    // A markup of 0 counts as none: with 12.5 on the sub-line, an article at 0 takes 12.5 and one
    // at 8 keeps 8. Outside edit mode nothing is written.
    if (!qryArticulos->isEditing() || sublinea->texto().isEmpty() ||
        qryArticulos->dbl("art_markup_vendedor") != 0)
        return;
    db::Row sbl;
    if (BuscarSubLinea(linea->texto(), sublinea->texto(), &sbl).isEmpty() || sbl.isEmpty()) return;
    qryArticulos->setValue("art_markup_vendedor", sbl.dbl("sbl_markup_vendedor"));
}

void TFOpeArticulosComun::pcArticulosChange(int tab)
{
    if (pcArticulos->tabText(tab) != "Dimensiones") {
        setActiveDataset(qryArticulos);
        return;
    }
    // The article is saved before its serial numbers change.
    if (!ui::guarded([this] { qryArticulos->checkBrowseMode(); })) {
        // Going back to the first tab emits currentChanged, so this method runs again for index 0
        // and makes qryArticulos active; nothing more is needed here.
        pcArticulos->setCurrentIndex(0);
        return;
    }
    setActiveDataset(qrySeries);
    // Reloads the rows for the article as just saved.
    qrySeries->refresh();
}
