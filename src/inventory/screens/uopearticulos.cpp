/*
 * Maintains one article at a time, with tabs for its own fields and for the rows that hang from
 * it: unit prices, offers, components, warehouses, dimensions and purchases. qryArticulos is the
 * master of the other datasets; getArticulo changes its filter and the details follow through
 * their links. The constructor builds in a fixed order, first the master and its rules, then the
 * detail datasets and grids, then the tabs that hold them. articuloMostrado adapts the buttons and
 * tabs to the article on view, and pcArticulosChange points the shared navigator at the dataset of
 * the chosen tab. State changes and copies have their own buttons and ask twice for confirmation.
 */
#include "inventory/screens/uopearticulos.h"

#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/documents/existencias.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "platform/db/abort.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/codigodescripcion.h"
#include "platform/ui/enlaces.h"
#include "platform/ui/messages.h"
#include "platform/report/format.h"

namespace {

// Filter value that matches no article, used to open the screen empty until getArticulo replaces
// it.
const QString kCodigoNoEncontrado = QStringLiteral("-1");

// Builds the table and column names from n: 1 reads di1_codigo and di1_descripcion from
// dimension1, 2 reads the di2 columns from dimension2. Other values do not fit, since the prefix
// would be di2 while the table name would carry n. The aliases let one loop read either table.
// Without a data module the list is empty.
QList<QPair<QString, QString>> dimensiones(int n)
{
    QList<QPair<QString, QString>> l;
    if (!fdatamodulo) return l;
    const QString p = n == 1 ? "di1" : "di2";
    db::Query q(Conexion());
    q.sql("select " + p + "_codigo as codigo, " + p + "_descripcion as descripcion from dimension" +
          QString::number(n))
        .sql(" where cia_codigo = :cia order by " + p + "_descripcion")
        .bind("cia", gs_cia_codigo)
        .open();
    for (const db::Row& r : q.rows()) l.append({r.str("codigo").trimmed(), r.str("descripcion")});
    return l;
}

}  // namespace

TFOpeArticulos::TFOpeArticulos(QWidget* parent)
    : TFormaArticulo("FOpeArticulos", "Mantenimiento de Artículos y/o Productos.", parent)
{
    // Read once per opening of the screen, before the rules below that depend on them; a change of
    // rights shows the next time the screen is opened.
    derechos_ = LeerDerechosArticulo(Conexion(), gs_usr_codigo);

    qryArticulos = tablaCompania("articulos", {"cia_codigo", "tpi_codigo", "art_codigo"});
    // The type in force when the screen opens stays part of the filter, so getArticulo finds only
    // articles of that inventory type.
    qryArticulos->setFilter("tpi_codigo", gs_tpi_codigo);
    // Opens on no article.
    qryArticulos->setFilter("art_codigo", kCodigoNoEncontrado);
    OpcionesArticulo o;
    o.derechos = derechos_;
    // Passed as functions and not as values, so the rules read the mode and the check box at the
    // moment they need them.
    o.modo = [this] { return modo_; };
    // The check box does not exist yet: crearGenerales makes it further on. The null test covers
    // calls made before then.
    o.autoCompletar = [this] { return chkAutoCompletar && chkAutoCompletar->isChecked(); };
    AplicarReglasArticulo(*qryArticulos, o);
    usarArticulos(qryArticulos);
    // Needs qryArticulos as the master of its links, and must come before the tabs, which take the
    // grids it creates.
    crearTablasPestanas();

    auto* arriba = new QWidget(this);
    auto* h = new QHBoxLayout(arriba);
    h->setContentsMargins(0, 0, 0, 0);
    crearBuscar(h);
    btnEstado = new QPushButton("Inactivar", arriba);
    btnEstado->setObjectName("btnEstado");
    btnCopiar = new QPushButton("Copiar Artículo", arriba);
    btnCopiar->setObjectName("btnCopiar");
    editCodigoNuevo = new QLineEdit(arriba);
    editCodigoNuevo->setObjectName("editCodigoNuevo");
    editCodigoNuevo->setPlaceholderText("Código Nuevo");
    editCodigoNuevo->setMaxLength(20);
    ui::setUpperCase(editCodigoNuevo);
    // Hidden until "Copiar Artículo" is pressed; it then takes the place of the button until the
    // copy ends or is given up.
    editCodigoNuevo->hide();
    h->addStretch(1);
    h->addWidget(btnEstado);
    h->addWidget(btnCopiar);
    h->addWidget(editCodigoNuevo);
    // The state change can end in an exception, which btnEstadoClick passes on after undoing the
    // edit, so the call runs inside guarded. The copy button only shows a box or a warning.
    connect(btnEstado, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnEstadoClick(); }); });
    connect(btnCopiar, &QPushButton::clicked, this, [this] { btnCopiarClick(); });
    ui::onExit(editCodigoNuevo, [this] { editCodigoNuevoExit(); });

    pcArticulos = new QTabWidget(this);
    pcArticulos->setObjectName("pcArticulos");
    pcArticulos->addTab(crearGenerales(), "Generales");
    pcArticulos->addTab(crearOtras(), "Otras Informaciones");
    // Wraps a grid in a page and returns the index of its tab. Only two indexes are kept, those of
    // the tabs that articuloMostrado shows or hides.
    auto grilla = [this](ui::DataGrid* g, const QString& titulo) {
        auto* w = new QWidget;
        (new QVBoxLayout(w))->addWidget(g);
        return pcArticulos->addTab(w, titulo);
    };
    tabUnidades_ = grilla(dbgUnidades, "Precios por UNM");
    grilla(dbgOfertas, "Oferta");
    tabComponentes_ = grilla(dbgComponentes, "Componentes");
    grilla(dbgAlmacenes, "Almacenes");
    grilla(dbgSeries, "Dimensiones");
    grilla(dbgCompras, "Compras");
    // Connected after the tabs are added: QTabWidget emits currentChanged when it gets its first
    // tab, and the handler would otherwise run on a half-built screen.
    connect(pcArticulos, &QTabWidget::currentChanged, this,
            [this](int tab) { pcArticulosChange(tab); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(arriba);
    l->addWidget(pcArticulos, 1);
    resize(940, 640);
}

TFOpeArticulos::~TFOpeArticulos() = default;

// Creates, for each grid tab, the dataset, its link to the article, its checks and its grid. The
// checks sit on the datasets and not on the grids, so they apply to a row however it is edited.
void TFOpeArticulos::crearTablasPestanas()
{
    // Two ways to hang rows from the article. porTipo also matches the inventory type; porCompania
    // leaves it out, so rows of the same article code under another type are listed too.
    const QList<QPair<QString, QString>> porTipo = {
        {"cia_codigo", "cia_codigo"}, {"tpi_codigo", "tpi_codigo"}, {"art_codigo", "art_codigo"}};
    const QList<QPair<QString, QString>> porCompania = {{"cia_codigo", "cia_codigo"},
                                                        {"art_codigo", "art_codigo"}};

    // Prices per unit of every inventory type of the article.
    qryUnidades = tabla("unidades_medidas_articulos",
                        {"cia_codigo", "tpi_codigo", "art_codigo", "unm_codigo"});
    qryUnidades->setMaster(qryArticulos, porCompania);
    qryUnidades->field("unm_codigo", db::FieldKind::Text, 8).asUpper().withCaption("Unidad");
    qryUnidades->field("art_precio", db::FieldKind::Amount).withMask("#,0.00");
    qryUnidades->setDefault("art_precio", 0.0);
    // The link does not carry the type, yet the type is part of the key, so a new price row takes
    // it from the article on view.
    db::chain(qryUnidades->onNewRecord, [this](db::TableDataset& d) {
        d.setValue("tpi_codigo", qryArticulos->value("tpi_codigo"));
    });
    // The code is normalised before the lookup, so " und " is stored as "UND". A unit without a
    // description stops the post before the text is built. That text includes the price and is
    // therefore made again on each post.
    db::chain(qryUnidades->beforePost, [](db::TableDataset& d) {
        const QString unidad = d.str("unm_codigo").trimmed().toUpper();
        d.setValue("unm_codigo", unidad);
        const QString descripcion = BuscarUnidadMedida(unidad);
        if (descripcion.isEmpty()) throw db::Abort();
        d.setValue("unm_descripcion", DescripcionPrecioUnidad(descripcion, d.dbl("art_precio")));
    });
    dbgUnidades = addGrid(qryUnidades, "dbgUnidades",
                          {{.field = "unm_codigo", .caption = "Unidad", .width = 80, .upper = true},
                           {"art_precio", "Precio", 110},
                           {"unm_descripcion", "Descripción", 260, true}});

    qryOfertas = tabla("oferta_articulo", {"cia_codigo", "art_codigo", "fecha_inicio",
                                           "fecha_fin", "cantidad_vendida"});
    qryOfertas->setMaster(qryArticulos, porCompania);
    qryOfertas->field("fecha_inicio", db::FieldKind::Date).withCaption("Fecha Inicio");
    qryOfertas->field("fecha_fin", db::FieldKind::Date).withCaption("Fecha Fin");
    qryOfertas->field("cantidad_vendida", db::FieldKind::Number).withCaption("Cantidad >=");
    qryOfertas->field("porciento_descuento", db::FieldKind::Number);
    qryOfertas->field("precio", db::FieldKind::Amount);
    qryOfertas->field("margen_minimo_venta", db::FieldKind::Number);
    // The same starting values as in the offers screen: active, from 1 unit, with no discount or
    // price until typed.
    for (const auto& [c, v] : QList<QPair<QString, QVariant>>{{"porciento_descuento", 0.0},
                                                              {"precio", 0.0},
                                                              {"estado", "A"},
                                                              {"cantidad_adicional", 0.0},
                                                              {"cantidad_vendida", 1.0},
                                                              {"margen_minimo_venta", 0.0}})
        qryOfertas->setDefault(c, v);
    dbgOfertas = addGrid(qryOfertas, "dbgOfertas",
                         {{"fecha_inicio", "Fecha Inicio", 90},
                          {"fecha_fin", "Fecha Fin", 90},
                          {"cantidad_vendida", "Cantidad >=", 90},
                          {"porciento_descuento", "% Desto", 80},
                          {"precio", "Precio", 100},
                          {"margen_minimo_venta", "Margen mínimo", 100},
                          {.field = "estado", .caption = "Estado", .width = 60,
                           .pickList = {"A", "I"}}});

    qryComponentes = tabla("articulos_ensamblados",
                           {"cia_codigo", "tpi_codigo", "art_codigo", "art_codigo_componente"});
    qryComponentes->setMaster(qryArticulos, porTipo);
    qryComponentes->field("art_codigo_componente", db::FieldKind::Text, 20)
        .asUpper()
        .withCaption("Componente");
    for (const char* c : {"art_cantidad", "art_costo", "art_total"})
        qryComponentes->field(c, db::FieldKind::Number).withMask(report::kMascaraMonto);
    // Last check before a component is stored. The description is looked up only when it is
    // missing, and an unknown code stops the post. The total is worked out again each time, so 3
    // units at 12.50 store 37.50 even if the cursor did not leave the cell after the last change.
    auto componente = [](db::TableDataset& d) {
        if (!d.isEditing()) return;
        const QString codigo = d.str("art_codigo_componente").trimmed();
        if (!codigo.isEmpty() && d.str("art_descripcion").trimmed().isEmpty()) {
            const QString descripcion = BuscarArticulo(codigo);
            if (descripcion.isEmpty()) throw db::Abort();
            d.setValue("art_descripcion", descripcion);
        }
        d.setValue("art_total", d.dbl("art_cantidad") * d.dbl("art_costo"));
    };
    db::chain(qryComponentes->beforePost, componente);
    dbgComponentes = addGrid(
        qryComponentes, "dbgComponentes",
        {{.field = "art_codigo_componente", .caption = "Componente", .width = 120, .upper = true},
         {.field = "art_descripcion", .caption = "Descripción", .width = 260, .readOnly = true,
          .skip = true},
         {"art_cantidad", "Cantidad", 90},
         {"art_costo", "Costo", 100},
         {"art_total", "Total", 110, true}});
    // Leaving "Componente" shows its description; leaving "Cantidad" or "Costo" the total.
    connect(dbgComponentes->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& actual, const QModelIndex& previa) {
                // Only a move between cells of the row being edited counts. When the row changes,
                // previa belongs to another row, and writing here would touch the wrong one.
                if (!qryComponentes->isEditing() || actual.row() != previa.row()) return;
                ui::guarded([&] {
                    // Column numbers follow the grid definition above: 0 is the component, 2 the
                    // quantity, 3 the cost. Reordering the columns means changing these tests as
                    // well.
                    if (previa.column() == 0) {
                        const QString codigo = qryComponentes->str("art_codigo_componente");
                        // Read again on each exit, even if a description is already there, so that
                        // a corrected code does not keep the old text. A blank code clears it.
                        qryComponentes->setValue("art_descripcion",
                                                 codigo.trimmed().isEmpty()
                                                     ? QVariant()
                                                     : QVariant(BuscarArticulo(codigo)));
                    }
                    if (previa.column() == 2 || previa.column() == 3)
                        qryComponentes->setValue("art_total", qryComponentes->dbl("art_cantidad") *
                                                                  qryComponentes->dbl("art_costo"));
                });
            });

    qryAlmacenes = tabla("articulos_almacen", {"cia_codigo", "alm_codigo", "tpi_codigo",
                                               "art_codigo"});
    qryAlmacenes->setMaster(qryArticulos, porTipo);
    qryAlmacenes->field("alm_codigo", db::FieldKind::Text, 4).asUpper().withCaption("Almacén");
    // All seven figures start at 0, although the grid shows only four of them, so a new warehouse
    // row also has values in the columns the user does not see.
    for (const char* c : {"ara_existencia", "ara_costo_promedio", "ara_costo_estandar",
                          "ara_ultimo_costo", "ara_punto_reorden", "ara_existencia_minima",
                          "ara_existencia_maxima"}) {
        // The stock shows the decimals it carries.
        qryAlmacenes->field(c, db::FieldKind::Number)
            .withMask(QString(c) == "ara_existencia" ? report::kMascaraCantidad
                                                     : report::kMascaraMonto);
        qryAlmacenes->setDefault(c, 0.0);
    }
    // Holds the warehouse code from the start of an edit until its post. The two handlers share it
    // by pointer because they outlive this method.
    auto almacenOriginal = std::make_shared<QString>();
    db::chain(qryAlmacenes->beforeEdit, [almacenOriginal](db::TableDataset& d) {
        *almacenOriginal = d.str("alm_codigo").trimmed();
    });
    db::chain(qryAlmacenes->beforePost, [almacenOriginal](db::TableDataset& d) {
        // The warehouse of a stock row is chosen once, when the row is added.
        if (d.state() == db::TableDataset::State::Edit &&
            d.str("alm_codigo").trimmed() != *almacenOriginal)
            throw Rechazo(kAccionNoPermitida);
        // A new row must name a warehouse that exists in its own company. The check is limited to
        // inserts because an edit cannot change the code.
        if (d.state() == db::TableDataset::State::Insert &&
            !ExisteRegistro(d.connection(), "almacenes", {"cia_codigo", "alm_codigo"},
                            {d.str("cia_codigo"), d.str("alm_codigo").trimmed()}))
            throw Rechazo("Almacén no encontrado.");
    });
    // Stock rows can be added and corrected but not removed: each delete is refused, whatever the
    // stock.
    db::chain(qryAlmacenes->beforeDelete,
              [](db::TableDataset&) { throw Rechazo(kAccionNoPermitida); });
    dbgAlmacenes = addGrid(qryAlmacenes, "dbgAlmacenes",
                           {{.field = "alm_codigo", .caption = "Almacén", .width = 70,
                             .upper = true},
                            {"ara_punto_reorden", "Punto Reorden", 100},
                            {"ara_existencia", "Existencia Actual", 110, true},
                            {"ara_costo_promedio", "Costo Promedio", 110, true},
                            {"ara_ultimo_costo", "Ultimo Costo", 110, true}});

    // The key has the type but not the article, so a code can be used only once per type: if one
    // article has "X1", another article of that type cannot take it.
    qrySeries = tabla("articulo_serie", {"cia_codigo", "tpi_codigo", "ser_codigo"});
    qrySeries->setMaster(qryArticulos, porTipo);
    qrySeries->field("ser_codigo", db::FieldKind::Text, 20).asUpper().withCaption("Código");
    qrySeries->field("ser_descripcion", db::FieldKind::Text, 100);
    qrySeries->setDefault("ser_estado", "A");
    // The same message as the check below. That check looks before the insert, and this one covers
    // a key that the database itself finds repeated at the post.
    qrySeries->setDuplicateKeyMessage(kCodigoExiste);
    db::chain(qrySeries->beforePost, [](db::TableDataset& d) {
        if (d.state() == db::TableDataset::State::Insert &&
            ExisteRegistro(d.connection(), "articulo_serie",
                           {"cia_codigo", "tpi_codigo", "ser_codigo"},
                           {d.str("cia_codigo"), d.str("tpi_codigo"),
                            d.str("ser_codigo").trimmed()}))
            throw Rechazo(kCodigoExiste);
    });
    // The two dimension lists are read now, while the screen is being built, so a dimension added
    // later appears only after reopening it.
    dbgSeries = addGrid(qrySeries, "dbgSeries",
                        {{.field = "ser_codigo", .caption = "Código", .width = 120, .upper = true},
                         {"ser_descripcion", "Descripción", 200},
                         {.field = "di1_codigo", .caption = "Dimensión1", .width = 120,
                          .lookupList = dimensiones(1)},
                         {.field = "di2_codigo", .caption = "Dimensión2", .width = 120,
                          .lookupList = dimensiones(2)},
                         {"ser_referencia", "Referencia", 100},
                         {"ser_modelo", "Modelo", 100},
                         {.field = "ser_estado", .caption = "Estado", .width = 60,
                          .pickList = {"A", "I"}}});

    // Purchase history for viewing only: the dataset is read-only and the grid does not enter edit
    // by itself. Rows are limited to document type "CO" and run from the oldest date to the
    // newest.
    qryCompras = tabla("vwtransacciones_inv_detalle",
                       {"cia_codigo", "loc_codigo", "tdo_codigo", "tri_codigo", "dti_item"});
    qryCompras->setMaster(qryArticulos, porCompania);
    qryCompras->setFilter("tdo_tipo", "CO");
    qryCompras->setOrder({"cia_codigo", "tri_fecha", "tri_codigo"});
    qryCompras->setReadOnly(true);
    qryCompras->field("tri_fecha", db::FieldKind::Date);
    for (const char* c : {"dti_cantidad", "dti_costo_unitario", "dti_costo_masitbis"})
        qryCompras->field(c, db::FieldKind::Number).withMask("#,0.00");
    dbgCompras = addGrid(qryCompras, "dbgCompras",
                         {{"tri_fecha", "Fecha", 90, true},
                          {"tdo_codigo", "Tipo", 50, true},
                          {"tri_codigo", "Número", 80, true},
                          {"sup_nombre", "Suplidor", 200, true},
                          {"dti_cantidad", "Cantidad", 80, true},
                          {"unm_codigo", "Unidad", 60, true},
                          {"dti_costo_unitario", "Costo Unit.", 100, true},
                          {"dti_costo_masitbis", "Costo+Itbis", 100, true}});
    dbgCompras->setAutoEdit(false);
}

// Lays out the first tab, with the fields on the left and the check boxes and photo on the right.
// Each control is bound to a column of qryArticulos, so values travel through the dataset and not
// through the widgets. The order of the calls is the order on screen.
QWidget* TFOpeArticulos::crearGenerales()
{
    auto* tab = new QWidget;
    auto* h = new QHBoxLayout(tab);
    auto* izquierda = new QWidget(tab);
    ui::Fields f(izquierda);
    ui::FieldBinder* b = binder(qryArticulos);

    crearCodigo(f, b);
    chkAutoCompletar = new QCheckBox("Auto completar descripción", izquierda);
    chkAutoCompletar->setObjectName("chkAutoCompletar");
    f.add(chkAutoCompletar, 2);
    b->edit(f.edit("Referencia", "editart_referencia"), "art_referencia");
    b->edit(f.edit("Otra Descripción", "editart_otr_descripcion"), "art_otr_descripcion");
    crearCodigoBarra(f, b);
    crearUnidad(f, b);
    b->edit(f.edit("Empaque", "editart_empaque"), "art_empaque");
    b->edit(f.edit("Ubicación", "editart_ubicacion"), "art_ubicacion");
    crearClasificacion(f, b);

    // Makes a right-aligned box and binds it; "art_precio" gives an object named editart_precio.
    // The box is returned so that the two with a follow-up calculation can get an exit handler.
    auto numero = [&](const QString& titulo, const QString& columna) {
        QLineEdit* e = f.edit(titulo, "edit" + columna, {.width = 110, .right = true});
        b->edit(e, columna);
        return e;
    };
    numero("Precio al Detalle", "art_precio");
    numero("Precio por Mayor", "art_otro_precio");
    numero("Margen sobre costo", "art_markup_costo");
    editart_markup = numero("Margen de Ventas", "art_markup");
    ui::onExit(editart_markup, [this] { editart_markupExit(); });
    numero("Markup Vendedor", "art_markup_vendedor");
    numero("ITBIS", "art_porciento_itbis");
    numero("Descto Máx.", "art_descuento_maximo");
    editart_margen_minimo_venta = numero("M.M.Cont.", "art_margen_minimo_venta");
    ui::onExit(editart_margen_minimo_venta, [this] { editart_margen_minimo_ventaExit(); });
    numero("M.M. Créd.", "art_markup_credito");
    numero("M.M. PM", "art_margen_minimo_pormayor");
    // Costs are shown but cannot be typed here.
    for (const auto& [t, c] : QList<QPair<QString, QString>>{{"Costo Estándar", "art_costo_estandar"},
                                                             {"Ultimo Costo", "art_ultimo_costo"},
                                                             {"Costo Promedio", "art_costo_promedio"}})
        b->edit(f.edit(t, "edit" + c, {.readOnly = true, .width = 110, .right = true}), c);
    f.stretch();

    auto* derecha = new QWidget(tab);
    ui::Fields g(derecha);
    const QList<QPair<QString, QString>> banderas = {
        {"Control Existencia", "art_controla_existencia"},
        {"Modificar Precio", "art_modificar_precio"},
        {"Calcular Impuesto", "art_ind_impuesto"},
        {"Facturar Debajo Costo", "art_facturar_debajo_costo"},
        {"Ensamblado", "art_ind_ensamblado"},
        {"Ctrl Serie Despacho", "art_control_serie_despacho"},
        {"Serie Auto", "art_serie_automatica"},
        {"Precios por UNM", "art_ind_precio_unm"},
        {"Facturable", "art_ind_facturable"},
        {"Pesado", "art_facturar_peso"},
        {"Retiro", "art_despacho_conduce"},
        {"Aplica Descto", "art_aplica_descuento"}};
    for (const auto& [titulo, columna] : banderas) {
        QCheckBox* c = g.check(titulo, "chk" + columna);
        b->check(c, columna);
        // This check box alone is kept in a member, because articuloMostrado has to enable or
        // disable it for each article.
        if (columna == "art_controla_existencia") chkart_controla_existencia = c;
    }
    crearFoto(g);
    g.stretch();

    h->addWidget(izquierda, 3);
    h->addWidget(derecha, 2);
    return tab;
}

QWidget* TFOpeArticulos::crearOtras()
{
    auto* tab = new QWidget;
    ui::Fields f(tab);
    ui::FieldBinder* b = binder(qryArticulos);
    b->edit(f.edit("Cuenta Contable", "editcat_codigo", {.lookup = true, .width = 140}),
            "cat_codigo");
    b->edit(f.edit("Ingreso", "editcat_ingresos", {.lookup = true, .width = 140}), "cat_ingresos");
    b->edit(f.edit("Costo", "editcat_costo", {.lookup = true, .width = 140}), "cat_costo");
    crearMedidas(f, b);
    f.stretch();
    return tab;
}

// Puts the article on view and tells whether it was found. The code is trimmed and raised to
// capitals, so " ab1 " looks for "AB1". When nothing matches, the screen stays empty with the new
// filter in place.
bool TFOpeArticulos::getArticulo(const QString& art_codigo)
{
    openDatasets();
    qryArticulos->setFilter("art_codigo", art_codigo.trimmed().toUpper());
    qryArticulos->refresh();
    return !qryArticulos->isEmpty();
}

// Asks the database directly and leaves the filter alone, so the article on view does not change.
bool TFOpeArticulos::existeArticulo(const QString& art_codigo)
{
    return !LeerArticulo(Conexion(), art_codigo).isEmpty();
}

// Brings the screen into line with the current article. With no article the empty row is not
// consulted, the two optional tabs are hidden and the button reads "Inactivar".
void TFOpeArticulos::articuloMostrado()
{
    mostrarComun();
    const bool hay = hayArticulo();
    const db::Row fila = hay ? qryArticulos->record() : db::Row();
    // The caption is more than a label: btnEstadoClick reads it to decide the new state. A state
    // other than "A" offers "Activar".
    btnEstado->setText(hay && fila.str("art_estado").trimmed() != "A" ? "Activar" : "Inactivar");
    // These tabs appear only if the article is flagged for prices per unit or as an assembly. They
    // are hidden and not removed, so the stored indexes remain correct.
    pcArticulos->setTabVisible(tabUnidades_, hay && fila.flag("art_ind_precio_unm"));
    pcArticulos->setTabVisible(tabComponentes_, hay && fila.flag("art_ind_ensamblado"));
    // A new article has no movements yet.
    chkart_controla_existencia->setEnabled(
        qryArticulos->state() == db::TableDataset::State::Insert ||
        !(hay && HayMovimientos(Conexion(), fila.str("art_codigo"))));
}

// Carries the margins of the chosen sub-line into the article being edited. Outside an edit, or
// with a blank or unknown sub-line, nothing changes. MargenesDesdeSubLinea decides from the
// current markup and the sub-line's figure which values to set; the flags in its result say which
// of them apply.
void TFOpeArticulos::editsbl_codigoExit()
{
    if (!qryArticulos->isEditing() || sublinea->texto().isEmpty()) return;
    db::Row sbl;
    if (BuscarSubLinea(linea->texto(), sublinea->texto(), &sbl).isEmpty() || sbl.isEmpty()) return;
    const MargenesArticulo m =
        MargenesDesdeSubLinea(qryArticulos->dbl("art_markup"), sbl.dbl("sbl_markup_vendedor"));
    if (m.markup) qryArticulos->setValue("art_markup", m.valorMarkup);
    // The cash and credit minimums receive the same figure, so the credit one does not end up
    // below the other.
    if (m.minimos) {
        qryArticulos->setValue("art_margen_minimo_venta", m.valorMinimo);
        qryArticulos->setValue("art_markup_credito", m.valorMinimo);
    }
}

// Recalculates the retail price when the sales margin is left. A margin of 0 or less means no
// calculation, and the typed price stays.
void TFOpeArticulos::editart_markupExit()
{
    if (!qryArticulos->isEditing() || qryArticulos->dbl("art_markup") <= 0) return;
    // The cost is that of the default warehouse, not an average over the warehouses of the
    // article.
    const double costo = ObtenerCostoArticulo(gs_alm_default, qryArticulos->str("art_codigo"),
                                              "costo");
    qryArticulos->setValue("art_precio",
                           DerivarPrecio(costo, qryArticulos->dbl("art_markup_costo"),
                                         qryArticulos->dbl("art_markup"),
                                         qryArticulos->dbl("art_precio")));
}

void TFOpeArticulos::editart_margen_minimo_ventaExit()
{
    if (!qryArticulos->isEditing()) return;
    // The credit minimum is raised to the cash minimum but not lowered: with 25 for cash and 20
    // for credit, credit becomes 25; with 15 and 20 it stays at 20.
    if (qryArticulos->dbl("art_margen_minimo_venta") > qryArticulos->dbl("art_markup_credito"))
        qryArticulos->setValue("art_markup_credito", qryArticulos->dbl("art_margen_minimo_venta"));
}

// Switches the article between "A" and "I" once the user has confirmed twice. The new value comes
// from the caption that articuloMostrado set, so the user gets the action the button named.
void TFOpeArticulos::btnEstadoClick()
{
    if (!qryArticulos->isOpen() || qryArticulos->position() < 0) return;
    if (!ui::confirmarDosVeces("Desea cambiar el STATUS de este producto?",
                               "Está seguro(a) de cambiar el STATUS de este producto?", false))
        return;
    // Kept before the post, so that the entry recorded at the end names the action pressed even if
    // the caption has changed by then.
    const QString boton = btnEstado->text();
    const QString nuevo = boton.compare("Inactivar", Qt::CaseInsensitive) == 0 ? "I" : "A";
    const QString codigo = qryArticulos->str("art_codigo").trimmed();
    // Checked before the edit begins, so a refusal leaves the row untouched. Activating needs no
    // such check.
    if (nuevo == "I") ValidarInactivacion(Conexion(), codigo);
    qryArticulos->edit();
    qryArticulos->setValue("art_estado", nuevo);
    try {
        qryArticulos->post();
    } catch (...) {
        qryArticulos->cancel();
        throw;
    }
    // Reached only after a successful post, so a failed change leaves no record.
    RegistrarCambioEstadoArticulo(boton, codigo);
    ui::informar("Proceso terminado.");
}

// Swaps the button for the box that takes the new code; the copy itself starts when that box is
// left. Pending changes must be settled first, because CopiarArticulo gets only the keys of the
// article and not the values on screen.
void TFOpeArticulos::btnCopiarClick()
{
    if (qryArticulos->isEditing()) {
        ui::advertir("Antes de copiar, debe grabar o deshacer los cambios.");
        return;
    }
    btnCopiar->hide();
    editCodigoNuevo->show();
    editCodigoNuevo->setFocus();
}

// Copies the article on view under the typed code and then shows the copy. Leaving the box blank
// is the way to give up. Every path restores the button except the one for a code already in use,
// where the box stays open for another try.
void TFOpeArticulos::editCodigoNuevoExit()
{
    const QString nuevo = editCodigoNuevo->text().trimmed().toUpper();
    // The text is cleared before the box is hidden, so an exit caused by the hiding finds no code
    // and starts no second copy.
    auto terminar = [this] {
        editCodigoNuevo->clear();
        editCodigoNuevo->hide();
        btnCopiar->show();
    };
    if (nuevo.isEmpty() || !qryArticulos->isOpen() || qryArticulos->position() < 0) {
        terminar();
        return;
    }
    if (!ui::confirmarDosVeces("Desea copiar el producto seleccionado con el CODIGO NUEVO?",
                               "Está seguro(a) copiar el producto seleccionado con el CODIGO NUEVO?",
                               false)) {
        terminar();
        return;
    }
    // The code must be new in the whole company, not just in this inventory type. The typed text
    // is left in place so that it can be corrected.
    if (ExisteArticuloEnCompania(Conexion(), nuevo)) {
        ui::advertir(kArticuloCopiaExiste);
        editCodigoNuevo->setFocus();
        return;
    }
    try {
        CopiarArticulo(Conexion(), qryArticulos->str("tpi_codigo"),
                       qryArticulos->str("art_codigo"), nuevo);
    } catch (const db::Error& e) {
        // Reported, and nothing was written.
        qWarning() << "copia de artículo:" << e.text();
        ui::mostrarError(kCopiaFallida);
        terminar();
        return;
    }
    ui::informar(kArticuloCopiado);
    terminar();
    // The box is closed first; the screen then moves from the original to the new article.
    getArticulo(nuevo);
}

// Chooses the dataset that the shared navigator works on. Tabs are recognised by title, so
// renaming one in the constructor means changing it here too.
void TFOpeArticulos::pcArticulosChange(int tab)
{
    const QString titulo = pcArticulos->tabText(tab);
    if (titulo == "Generales") {
        setActiveDataset(qryArticulos);
        return;
    }
    // One tab shows more fields of the article and the other is read-only, so neither needs its
    // own dataset in the navigator.
    if (titulo == "Otras Informaciones" || titulo == "Compras") return;
    // The article is saved before its rows change.
    if (!ui::guarded([this] { qryArticulos->checkBrowseMode(); })) {
        pcArticulos->setCurrentIndex(0);
        return;
    }
    if (titulo == "Precios por UNM") setActiveDataset(qryUnidades);
    if (titulo == "Oferta") setActiveDataset(qryOfertas);
    if (titulo == "Componentes") setActiveDataset(qryComponentes);
    if (titulo == "Almacenes") setActiveDataset(qryAlmacenes);
    if (titulo == "Dimensiones") setActiveDataset(qrySeries);
}
