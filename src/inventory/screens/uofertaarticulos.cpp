/*
 * Keeps the offers of one article in an editable grid, creates offers in bulk for a line, sub-line
 * or brand, and prints the articles on offer. The article filter of qryOfertas drives the grid:
 * leaving the article box sets it through mostrarOfertas, and a value that matches no article
 * stands for "none chosen" and blocks inserts. The boxes below the grid serve both buttons, but
 * differently: generating requires dates and a percentage, while printing treats blank dates as no
 * condition. A finished report is kept in reporte_ and shown through presentar, which can be
 * replaced.
 */
#include "inventory/screens/uofertaarticulos.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "core/lookups/busquedas.h"
#include "core/screens/busquedasedit.h"
#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/textos.h"
#include "core/screens/uformas.h"
#include "core/reports/ureportecriterios.h"
#include "inventory/precios_reglas.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

namespace {

// Filter value for "no article chosen". The constructor sets it, editart_codigoExit returns to it,
// and the insert check compares against it, so the three must use the same constant.
const QString kNingunArticulo = QStringLiteral("-1");
const QString kArticuloNoEncontrado = QStringLiteral("Artículo no encontrado.");

}  // namespace

Tfofertaarticulos::Tfofertaarticulos(QWidget* parent)
    : TFormaMaestra("fofertaarticulos", "Oferta por Articulo", parent)
{
    // The quantity is part of the key, so an article can have several offers over the same dates,
    // for example one from 1 unit and another from 12.
    qryOfertas = tablaCompania("oferta_articulo", {"cia_codigo", "art_codigo", "fecha_inicio",
                                                   "fecha_fin", "cantidad_vendida"});
    qryOfertas->setFilter("art_codigo", kNingunArticulo);
    qryOfertas->field("fecha_inicio", db::FieldKind::Date).withCaption("Fecha Inicio");
    qryOfertas->field("fecha_fin", db::FieldKind::Date).withCaption("Fecha Fin");
    qryOfertas->field("cantidad_vendida", db::FieldKind::Number).withCaption("Cantidad >=");
    qryOfertas->field("porciento_descuento", db::FieldKind::Number).withMask("#,0.00");
    qryOfertas->field("precio", db::FieldKind::Amount).withMask("#,0.00");
    // A new offer starts active, applies from 1 unit and has no discount or price until they are
    // typed.
    for (const auto& [c, v] : QList<QPair<QString, QVariant>>{{"porciento_descuento", 0.0},
                                                              {"precio", 0.0},
                                                              {"estado", "A"},
                                                              {"cantidad_adicional", 0.0},
                                                              {"cantidad_vendida", 1.0},
                                                              {"margen_minimo_venta", 0.0}})
        qryOfertas->setDefault(c, v);
    // Offers belong to an article: without one in hand there is nothing to add them to.
    db::chain(qryOfertas->beforeInsert, [](db::TableDataset& d) {
        // The filter is tested, not the text box, because the box may hold a code that was not
        // found while the filter then holds "-1".
        if (d.filterValue("art_codigo").toString() == kNingunArticulo)
            throw db::Error(kArticuloNoEncontrado);
    });

    auto* criterios = new QWidget(this);
    ui::Fields f(criterios);
    const ui::EditOptions codigo{.lookup = true, .upper = true, .width = 90};
    const ui::EditOptions descripcion{.readOnly = true, .width = 260};
    editart_codigo = f.edit("Articulo", "editart_codigo", codigo);
    editart_descripcion = f.beside("editart_descripcion", descripcion);
    dbgOfertas = addGrid(qryOfertas, "dbgOfertas",
                         {{"fecha_inicio", "Fecha Inicio", 90},
                          {"fecha_fin", "Fecha Fin", 90},
                          {"cantidad_vendida", "Cantidad >=", 90},
                          {"porciento_descuento", "% Desto", 80},
                          {"precio", "Precio", 100},
                          {.field = "estado", .caption = "Estado", .width = 60,
                           .pickList = {"A", "I"}}});
    auto* generar = new QWidget(this);
    ui::Fields g(generar);
    editlin_codigo = g.edit("Linea", "editlin_codigo", codigo);
    editlin_descripcion = g.beside("editlin_descripcion", descripcion);
    editsbl_codigo = g.edit("SubLinea", "editsbl_codigo", codigo);
    editsbl_descripcion = g.beside("editsbl_descripcion", descripcion);
    editmar_codigo = g.edit("Marca", "editmar_codigo", codigo);
    editmar_descripcion = g.beside("editmar_descripcion", descripcion);
    editfecha_inicio = g.date("Fecha Inicio", "editfecha_inicio", {.width = 90});
    editfecha_fin = g.date("Fecha Fin", "editfecha_fin", {.width = 90});
    editporciento = g.edit("% Descto", "editporciento", {.width = 90, .right = true});
    btnGenerar = g.button("Generar", "btnGenerar");
    btnImprimir = g.button("Imprimir", "btnImprimir");

    auto* todo = new QVBoxLayout(this);
    todo->addWidget(criterios);
    todo->addWidget(dbgOfertas, 1);
    todo->addWidget(generar);
    resize(640, 560);

    ui::onExit(editart_codigo, [this] { editart_codigoExit(); });
    ui::onExit(editlin_codigo, [this] {
        editlin_descripcion->clear();
        // The global follows the box even when it is blank, so clearing the line also clears
        // gs_lin_codigo. It is set before the lookup runs.
        gs_lin_codigo = editlin_codigo->text().trimmed();
        if (!gs_lin_codigo.isEmpty()) editlin_descripcion->setText(BuscarLinea(gs_lin_codigo));
    });
    ui::onExit(editsbl_codigo, [this] {
        editsbl_descripcion->clear();
        // The sub-line is looked up together with the line typed above it, because its code alone
        // does not identify it.
        if (!editsbl_codigo->text().trimmed().isEmpty())
            editsbl_descripcion->setText(BuscarSubLinea(editlin_codigo->text().trimmed(),
                                                        editsbl_codigo->text().trimmed()));
    });
    ui::onExit(editmar_codigo, [this] {
        editmar_descripcion->clear();
        if (!editmar_codigo->text().trimmed().isEmpty())
            editmar_descripcion->setText(BuscarMarca(editmar_codigo->text().trimmed()));
    });
    connect(btnGenerar, &QPushButton::clicked, this, [this] { btnGenerarClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    // Default way of showing a report. It is a replaceable member so that btnImprimirClick can be
    // run without opening a preview window.
    presentar = [this](report::Report& r) {
        MaximizarVistaPrevia(r);
        report::Preview::run(r, r.previewMaximized(), this);
    };
}

Tfofertaarticulos::~Tfofertaarticulos()
{
    // Done here while the members of this class still exist. QWidget destroys the child fields
    // later, when handlers that captured this could no longer use those members.
    disconnectHandlers();
}

void Tfofertaarticulos::mostrarOfertas(const QString& art_codigo)
{
    // The dataset is opened first, then filtered, and the refresh reads the rows again so that the
    // grid matches the new filter.
    openDatasets();
    qryOfertas->setFilter("art_codigo", art_codigo);
    qryOfertas->refresh();
}

void Tfofertaarticulos::editart_codigoExit()
{
    editart_descripcion->clear();
    const QString codigo = editart_codigo->text().trimmed();
    QString descripcion;
    if (!codigo.isEmpty()) descripcion = BuscarArticulo(codigo);
    editart_descripcion->setText(descripcion);
    // An empty box and an unknown code end alike: no description, and the "-1" filter, so that the
    // offers of the previous article do not stay on view under a different code.
    mostrarOfertas(descripcion.isEmpty() ? kNingunArticulo : codigo);
}

void Tfofertaarticulos::btnGenerarClick()
{
    // The first member is left empty, since articles are chosen here by line, sub-line and brand
    // and not one by one.
    const CriterioArticulos criterio{{},
                                     editlin_codigo->text().trimmed(),
                                     editsbl_codigo->text().trimmed(),
                                     editmar_codigo->text().trimmed()};
    // A sub-line alone does not pass: "02" with no line and no brand is refused, while line "01",
    // or a brand alone, is enough.
    if (criterio.lin.isEmpty() && criterio.mar.isEmpty()) {
        ui::mostrarError("Debe especificar una linea o una marca");
        return;
    }
    // Returns void, which lets each check below report, move the focus and leave the method in a
    // single return statement.
    const auto falta = [](const QString& texto, QWidget* campo) {
        ui::mostrarError(texto);
        campo->setFocus();
    };
    const QDate inicio = editfecha_inicio->date();
    const QDate fin = editfecha_fin->date();
    if (!inicio.isValid()) return falta("Debe especificar una Fecha de inicio.", editfecha_inicio);
    if (!fin.isValid()) return falta("Debe especificar una Fecha fin.", editfecha_fin);
    if (editporciento->text().trimmed().isEmpty())
        return falta("Debe especificar un % de descuento.", editporciento);
    // Both questions need a yes, and the second is asked only after the first. Nothing has been
    // written up to this point, so a no to either simply leaves.
    if (!ui::preguntar("Desea poner en oferta los articulos segun el criterio especificado ?",
                       false) ||
        !ui::preguntar(
            "Esta seguro(a) de poner en oferta los articulos segun el criterio especificado ?",
            false))
        return;
    try {
        const int n = GenerarOfertas(fdatamodulo->principal(), criterio, inicio, fin,
                                     ConvertirTextoANumero(editporciento->text()));
        if (n == 0) ui::informar(kSinArticulosCriterio);
    } catch (const db::Error& e) {
        ui::mostrarError("Proceso cancelado debido al siguiente mensage: " + e.text());
        return;
    }
    ui::informar("Porceso terminado satisfactoriamente. Por favor, verique los productos "
                 "afectados segun el criterio especificado.");
    // The article in the grid may be among those just put on offer. The dataset is still closed if
    // nothing has opened it yet, and then there is nothing to reread.
    if (qryOfertas->isOpen()) qryOfertas->refresh();
}

void Tfofertaarticulos::btnImprimirClick()
{
    // A blank date is no bound; a text that is no date stops the print.
    QDate inicio, fin;
    // Each box is paired with the address of its local date, so one loop fills both variables. The
    // first bad text ends the print before any query is made.
    for (const auto& [campo, fecha] : {std::pair{editfecha_inicio, &inicio}, std::pair{editfecha_fin, &fin}}) {
        if (campo->isBlank()) continue;
        *fecha = campo->date();
        if (!fecha->isValid()) {
            ui::mostrarError("'" + campo->text().trimmed() + "' no es una fecha válida");
            campo->setFocus();
            return;
        }
    }
    // The five tables are joined by equality, so an article appears only if its line, sub-line and
    // brand exist and it has an offer; with two offers it takes two rows. The same date is passed
    // as both ends of each range, so a filled box asks for offers that start, or end, on that very
    // day and not for those in force between the two. The order puts line and sub-line first
    // because the report groups depend on it.
    CriteriosReporte q(fdatamodulo->principal(), "art.cia_codigo", gs_cia_codigo);
    q.select("select art.art_codigo, art.art_descripcion, art.art_precio, art.lin_codigo,")
        .select("       lin.lin_descripcion, art.sbl_codigo, sbl.sbl_descripcion,")
        .select("       mar.mar_descripcion, ofe.porciento_descuento, ofe.fecha_inicio,")
        .select("       ofe.fecha_fin")
        .from("articulos art")
        .from("lineas lin")
        .from("sublineas sbl")
        .from("marcas mar")
        .from("oferta_articulo ofe")
        .where("lin.cia_codigo = art.cia_codigo and lin.lin_codigo = art.lin_codigo")
        .where("sbl.cia_codigo = art.cia_codigo and sbl.lin_codigo = art.lin_codigo")
        .where("sbl.sbl_codigo = art.sbl_codigo")
        .where("mar.cia_codigo = art.cia_codigo and mar.mar_codigo = art.mar_codigo")
        .where("ofe.cia_codigo = art.cia_codigo and ofe.art_codigo = art.art_codigo")
        .rangoFechas("ofe.fecha_inicio", inicio, inicio)
        .rangoFechas("ofe.fecha_fin", fin, fin)
        .igual("art.lin_codigo", editlin_codigo->text())
        .igual("art.sbl_codigo", editsbl_codigo->text())
        .igual("art.mar_codigo", editmar_codigo->text())
        .orden("art.lin_codigo, art.sbl_codigo, art.mar_codigo, art.art_codigo, ofe.fecha_inicio");
    // Declared outside the try because the report takes it after the query block has ended.
    report::Data datos;
    try {
        const db::Query& d = q.abrir();
        if (d.isEmpty()) {
            ui::mostrarError(kSinArticulosCriterio);
            return;
        }
        datos = report::Data::fromQuery(d);
    } catch (const db::Error& e) {
        ui::mostrarError(e.text());
        return;
    }

    EncabezadoReporte e;
    e.compania = ObtenerTituloReporte(gs_loc_codigo);
    e.destacado = gb_loc_indicador_rep;
    e.titulo = "Reporte de Articulos en Oferta";
    e.columnas = {{"Articulo", "art_codigo", 22, {}},
                  {"Descripcion del artculo", "art_descripcion", 62, {}},
                  {"Marca", "mar_descripcion", 30, {}},
                  {"Precio", "art_precio", 22, "#,##0.00"},
                  {"% Descto", "porciento_descuento", 18, "#,##0.00"},
                  {"Fecha Inicio", "fecha_inicio", 20, {}},
                  {"Fecha Fin", "fecha_fin", 20, {}}};
    auto r = std::make_unique<report::Report>("rptOfertas");
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    ArmarEncabezado(*r, e);
    ArmarColumnas(r->detail(), e.columnas);
    r->setData(datos);
    // Adds a group that breaks when the given code column changes and heads it with title, code
    // and name. The group belongs to the report, so the returned pointer is valid only as long as
    // the report is.
    auto grupo = [&r](const QString& nombre, const QString& titulo, const QString& codigo,
                      const QString& descripcion) {
        report::Group& g = r->addGroup(nombre, codigo);
        g.header().setHeight(5.5);
        g.header().label(titulo, "lbl" + nombre).at(0, 0.5).size(18, 5).bold();
        g.header().field(codigo, "dbtCodigo" + nombre).at(19, 0.5).size(15, 5).bold();
        g.header().field(descripcion, "dbtNombre" + nombre).at(35, 0.5).size(100, 5).bold();
        g.footer().setVisible(false);
        return &g;
    };
    grupo("grpLinea", "Linea:", "lin_codigo", "lin_descripcion");
    report::Group* sbl = grupo("grpSubLinea", "SubLinea:", "sbl_codigo", "sbl_descripcion");
    // The key function below outlives this method, so it holds the plain pointer. A reference to r
    // would dangle, whereas the report itself stays at the same address when r is moved into
    // reporte_.
    report::Report* rp = r.get();
    sbl->setKey([rp] { return QVariant(rp->str("lin_codigo") + '\x1f' + rp->str("sbl_codigo")); });
    // Replaces and destroys the report of the previous print, so a pointer obtained earlier from
    // ppReporte is no longer valid.
    reporte_ = std::move(r);
    if (presentar) presentar(*reporte_);
}
