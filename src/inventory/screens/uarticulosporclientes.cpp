/*
 * Edits the prices agreed with one customer and prints such prices for many. The customer filter
 * on qryPrecios is the state the editing screen turns on: leaving the code box sets it, inserts
 * are refused while it holds the no-customer value, and the copy takes its source customer from
 * it. Edited rows pass through a post hook that normalizes the article code and fills the second
 * price. The report builds one joined query from the criteria and lays it out in nested groups,
 * which depend on the query's sort order.
 */
#include "inventory/screens/uarticulosporclientes.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/screens/busquedasedit.h"
#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "inventory/precios_reglas.h"
#include "platform/db/abort.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

namespace {

// Filter value that stands for no customer in hand. It is set at start and after a failed lookup,
// and both the insert hook and the copy test for it, so those places must share this constant.
const QString kNingunCliente = QStringLiteral("-1");

// (code, text) of the articles of the current company and inventory type, for the grid's
// description and reference columns.
QList<QPair<QString, QString>> articulos(const QString& columna)
{
    QList<QPair<QString, QString>> l;
    // With no data module the list stays empty and no query is attempted.
    if (!fdatamodulo) return l;
    db::Query q(Conexion());
    // A column name cannot be bound as a value, so columna is joined into the text; the callers
    // pass literals. The alias texto lets the same loop read whichever column was asked for.
    q.sql("select art_codigo, " + columna + " as texto from articulos")
        .sql(" where cia_codigo = :cia and tpi_codigo = :tpi order by art_descripcion")
        .bind("cia", gs_cia_codigo)
        .bind("tpi", gs_tpi_codigo)
        .open();
    for (const db::Row& r : q.rows()) l.append({r.str("art_codigo").trimmed(), r.str("texto")});
    return l;
}

// Pairs of code and text for the unit column. Unlike the article list, this one is not narrowed by
// company or inventory type.
QList<QPair<QString, QString>> unidadesCliente()
{
    QList<QPair<QString, QString>> l;
    if (!fdatamodulo) return l;
    db::Query q(Conexion());
    q.sql("select unm_codigo, unm_descripcion from unidades_medidas order by unm_descripcion").open();
    for (const db::Row& r : q.rows())
        l.append({r.str("unm_codigo").trimmed(), r.str("unm_descripcion")});
    return l;
}

}  // namespace

// The dataset is set up before the grid that displays it. The lookup lists are read once, here,
// for the company and inventory type current at that moment, so a later change of either is not
// reflected in an open window.
TFarticulosporclientes::TFarticulosporclientes(QWidget* parent)
    : TFormaMaestra("farticulosporclientes", "Asignacion de precios por cliente", parent)
{
    qryPrecios = tablaCompania("articulo_cliente", {"cia_codigo", "clt_codigo", "art_codigo"});
    qryPrecios->setFilter("clt_codigo", kNingunCliente);
    qryPrecios->field("art_codigo", db::FieldKind::Text, 20).asUpper().withCaption("Código");
    qryPrecios->field("art_precio_pormayor", db::FieldKind::Amount)
        .withMask("#,0.00")
        .withCaption("Precio por cliente");
    // A new row starts with both prices at zero; the post hook then replaces the detail price with
    // the one typed.
    qryPrecios->setDefault("art_precio_pormayor", 0.0);
    qryPrecios->setDefault("art_precio_detalle", 0.0);
    // Prices belong to a customer: without one in hand there is nobody to give them to.
    db::chain(qryPrecios->beforeInsert, [](db::TableDataset& d) {
        if (d.filterValue("clt_codigo").toString() == kNingunCliente)
            throw db::Error("Cliente no encontrado. Por favor verifique.");
    });
    db::chain(qryPrecios->beforePost, [](db::TableDataset& d) {
        const QString art = d.str("art_codigo").trimmed().toUpper();
        // The normalized code goes back into the row before the lookup, so the code checked is the
        // code stored: " ab12 " becomes "AB12".
        d.setValue("art_codigo", art);
        // A code the lookup does not find stops the post through an abort, which carries no
        // message from here.
        if (BuscarArticulo(art).isEmpty()) throw db::Abort();
        // The grid offers a single price, so it is written to both columns: 125.50 typed as the
        // customer's price is also stored as the detail price.
        d.setValue("art_precio_detalle", d.dbl("art_precio_pormayor"));
    });

    auto* arriba = new QWidget(this);
    ui::Fields f(arriba);
    editclt_codigo = f.edit("Cliente", "editclt_codigo", {.lookup = true, .upper = true, .width = 110});
    editclt_nombre = f.beside("editclt_nombre", {.readOnly = true, .width = 300});
    btnCopiar = f.button("Copiar al Mismo RNC", "btnCopiar");
    // Three columns share the field art_codigo: one shows the code itself and two translate it
    // through lookup lists into description and reference. A change of code therefore changes all
    // three.
    dbgPrecios = addGrid(qryPrecios, "dbgPrecios",
                         {{.field = "art_codigo", .caption = "Código", .width = 90, .upper = true},
                          {.field = "art_codigo", .caption = "Descripción del articulo", .width = 260,
                           .lookupList = articulos("art_descripcion")},
                          {.field = "art_codigo", .caption = "Referencia", .width = 110,
                           .readOnly = true, .lookupList = articulos("art_referencia")},
                          {.field = "unm_codigo", .caption = "Unidad de Medida", .width = 130,
                           .lookupList = unidadesCliente()},
                          {"art_precio_pormayor", "Precio por cliente", 110}});
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(arriba);
    todo->addWidget(dbgPrecios, 1);
    resize(760, 480);

    ui::onExit(editclt_codigo, [this] { editclt_codigoExit(); });
    connect(btnCopiar, &QPushButton::clicked, this, [this] { btnCopiarClick(); });
}

TFarticulosporclientes::~TFarticulosporclientes()
{
    // Qt deletes child widgets in the base destructors, after this class's part of the object is
    // gone, so this call has to be made here, while the object is still whole.
    disconnectHandlers();
}

// Brings the grid to the customer typed. An empty box and an unknown code both end with no name
// and the no-customer filter; only a code with a name becomes the filter. Leaving the box empty
// also enables the copy button again after a finished copy.
void TFarticulosporclientes::editclt_codigoExit()
{
    editclt_nombre->clear();
    const QString codigo = editclt_codigo->text().trimmed();
    QString nombre;
    if (codigo.isEmpty())
        btnCopiar->setEnabled(true);
    else
        nombre = BuscarCliente(codigo);
    editclt_nombre->setText(nombre);
    openDatasets();
    // The name decides whether the customer exists. The filter is changed before the refresh so
    // that the rows reread belong to the new customer.
    qryPrecios->setFilter("clt_codigo", nombre.isEmpty() ? kNingunCliente : codigo);
    qryPrecios->refresh();
}

void TFarticulosporclientes::btnCopiarClick()
{
    // The customer comes from the filter and not from the text box, so what is copied is the list
    // on display even if the box has been retyped since.
    const QString codigo = qryPrecios->filterValue("clt_codigo").toString();
    if (codigo == kNingunCliente || !qryPrecios->isOpen() || qryPrecios->isEmpty()) return;
    // The second question is asked only after a yes to the first, and a no to either leaves
    // everything untouched.
    if (!ui::preguntar("Desea copiar estos precios a todos los RNC iguales?", false) ||
        !ui::preguntar("Esta seguro(a) ?", false))
        return;
    try {
        // The copy receives the connection and the customer code, not the dataset, so an edit
        // still pending in the grid has to be settled first. It sits inside the try because the
        // post hook can abort.
        qryPrecios->checkBrowseMode();
        CopiarPreciosMismoRnc(Conexion(), codigo);
    } catch (const db::Abort&) {
        return;
    } catch (const db::Error& e) {
        // This outcome is recognized by its text, so whoever raises it must use the same constant.
        // It is shown as information, while other errors are reported as a cancelled process.
        if (e.text() == kSinClientesMismoRnc)
            ui::informar(e.text());
        else
            ui::mostrarError("Proceso cancelado debido al siguiente mensaje: " + e.text());
        return;
    }
    ui::informar("Proceso completado satisfactoriamente!!!");
    // Reached only after a successful copy; a failed or refused one leaves the button enabled for
    // another try.
    btnCopiar->setEnabled(false);
}

// ---------------------------------------------------------------- report

Tfreportepreciosporclientes::Tfreportepreciosporclientes(QWidget* parent)
    : TFRepCriterios("freportepreciosporclientes", "Reporte Precios por Clientes", parent)
{
    ui::Fields& f = campos();
    const ui::EditOptions codigo{.lookup = true, .upper = true, .width = 90};
    editart_codigo = f.edit("Artículo", "editart_codigo", {.lookup = true, .upper = true, .width = 120});
    editart_descripcion = f.beside("editart_descripcion", {.readOnly = true, .width = 260});
    editlin_codigo = f.edit("Linea", "editlin_codigo", codigo);
    editsbl_codigo = f.edit("SubLinea", "editsbl_codigo", codigo);
    editmar_codigo = f.edit("Marca", "editmar_codigo", codigo);
    // The position of the choice is what generarReporte tests: 0 sorts by code, 1 by description.
    opciones("rgOrden", "Ordenado por:", {"Código", "Descripción"});
    ui::onExit(editart_codigo, [this] {
        editart_descripcion->clear();
        if (!editart_codigo->text().trimmed().isEmpty())
            editart_descripcion->setText(BuscarArticuloEdit(editart_codigo));
    });
    limpiarAlActivar();
    resize(520, 320);
}

std::unique_ptr<report::Report> Tfreportepreciosporclientes::generarReporte()
{
    CriteriosReporte q(Conexion(), "acl.cia_codigo", gs_cia_codigo);
    // The joins are inner, so a price whose article, line, sub-line or customer is not found drops
    // out of the report. Sub-lines are matched by company, line and code together. Both sort
    // orders begin with customer, line and sub-line, as the groups below need their rows to be
    // contiguous; the option changes just the last key.
    q.select("select acl.clt_codigo, clt.clt_nombres, art.lin_codigo, lin.lin_descripcion,")
        .select("       art.sbl_codigo, sbl.sbl_descripcion, acl.art_codigo, art.art_descripcion,")
        .select("       art.art_empaque, art.art_codigo_barra, acl.art_precio_detalle,")
        .select("       acl.art_precio_pormayor")
        .from("articulo_cliente acl")
        .from("articulos art")
        .from("lineas lin")
        .from("sublineas sbl")
        .from("clientes clt")
        .where("art.cia_codigo = acl.cia_codigo and art.art_codigo = acl.art_codigo")
        .where("lin.cia_codigo = art.cia_codigo and lin.lin_codigo = art.lin_codigo")
        .where("sbl.cia_codigo = art.cia_codigo and sbl.lin_codigo = art.lin_codigo")
        .where("sbl.sbl_codigo = art.sbl_codigo")
        .where("clt.cia_codigo = acl.cia_codigo and clt.clt_codigo = acl.clt_codigo")
        .igual("acl.art_codigo", editart_codigo->text())
        .igual("art.lin_codigo", editlin_codigo->text())
        .igual("art.sbl_codigo", editsbl_codigo->text())
        .igual("art.mar_codigo", editmar_codigo->text())
        .orden(opcion("rgOrden") == 1
                   ? "acl.clt_codigo, art.lin_codigo, art.sbl_codigo, art.art_descripcion"
                   : "acl.clt_codigo, art.lin_codigo, art.sbl_codigo, acl.art_codigo");
    const db::Query& d = q.abrir();
    // An empty result is raised as an error, so no blank report is built.
    if (d.isEmpty()) throw db::Error("No se encontraron transacciones.");

    EncabezadoReporte e = encabezado("Lista de Precios por Cliente");
    // The line breaks give the price columns two-line headings, with "Precio" above "Detalle" and
    // a blank above "Por Mayor". The widths add up to 194.
    e.columnas = {{"Codigo", "art_codigo", 25, {}},
                  {"Descripcion del articulo", "art_descripcion", 70, {}},
                  {"Empaque", "art_empaque", 20, {}},
                  {"Codigo de barra", "art_codigo_barra", 35, {}},
                  {"Precio\nDetalle", "art_precio_detalle", 22, "#,##0.00"},
                  {"\nPor Mayor", "art_precio_pormayor", 22, "#,##0.00"}};
    auto r = std::make_unique<report::Report>("rptPreciosClientes");
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    ArmarEncabezado(*r, e);
    ArmarColumnas(r->detail(), e.columnas);
    r->setData(report::Data::fromQuery(d));

    // Groups are added from the outermost inwards: customer, then line, then sub-line.
    report::Group& cliente = r->addGroup("grpCliente", "clt_codigo");
    cliente.header().setHeight(6);
    cliente.header().field("clt_nombres", "dbtCliente").at(0, 0.5).size(150, 5).bold();
    cliente.footer().setHeight(6);
    cliente.footer().label("Articulo(s):", "lblArticulos").at(10, 0.5).size(25, 5).bold();
    // The count restarts with the customer group, so each footer gives that customer's articles
    // and not a running total.
    cliente.footer()
        .calc(report::CalcKind::Count, "art_codigo", "calcArticulos")
        .setReset(report::ResetOn::Group, cliente.name())
        .setFormat("#,##0")
        .at(36, 0.5)
        .size(20, 5)
        .bold();
    // The key functions are kept by the report and run after this method returns, when the local r
    // no longer exists. They therefore capture the plain pointer, which stays valid while the
    // report lives.
    report::Report* rp = r.get();
    auto grupo = [&r, rp](const QString& nombre, const QString& titulo, const QStringList& llave,
                          const QString& codigo, const QString& descripcion) {
        report::Group& g = r->addGroup(nombre, codigo);
        g.setKey([rp, llave] {
            QStringList v;
            for (const QString& c : llave) v << rp->str(c);
            return QVariant(v.join('\x1f'));
        });
        g.header().setHeight(5.5);
        g.header().label(titulo, "lbl" + nombre).at(4, 0.5).size(18, 5).bold();
        g.header().field(descripcion, "dbtNombre" + nombre).at(23, 0.5).size(110, 5).bold();
        // Line and sub-line print a heading only; the count belongs to the customer.
        g.footer().setVisible(false);
    };
    grupo("grpLinea", "Linea:", {"clt_codigo", "lin_codigo"}, "lin_codigo", "lin_descripcion");
    grupo("grpSubLinea", "SubLinea:", {"clt_codigo", "lin_codigo", "sbl_codigo"}, "sbl_codigo",
          "sbl_descripcion");
    return r;
}
