/*
 * Builds two inventory reports, each split into a criteria dialog and a free layout function. The
 * dialog's constructor creates the edits and wires the lookups that show a name beside each code;
 * generarReporte then copies the edits into a filter, runs the query and hands rows and heading to
 * the layout function, which knows nothing of the dialog. The transfers listing is a flat table
 * with one total. The movements report groups by article and warehouse, can collapse to one line
 * per document type, and may rewrite stock before printing when the workstation's switch is on.
 */
#include "inventory/reports/repmovimientos.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTextStream>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "inventory/movimientos_reglas.h"
#include "inventory/reportes_inventario.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"

namespace {

// Runs parallel to kCodigosEstadoMovimiento: the position chosen in the option group is used
// directly as an index into the codes, so both must keep the same order and length. Choosing
// "Actualizadas", position 2, filters by "A".
const QStringList kEstadosMovimiento = {"Todas", "Pendientes", "Actualizadas", "Nulas"};
const char* const kCodigosEstadoMovimiento[] = {"*", "P", "A", "R"};

// Adds a code field with the settings shared by both dialogs: lookup enabled and upper case input.
// Article codes pass 120 to get a wider box than the default 60.
QLineEdit* codigo(ui::Fields& f, const QString& titulo, const QString& nombre, int ancho = 60)
{
    return f.edit(titulo, nombre, {.lookup = true, .upper = true, .width = ancho});
}

// Whether the workstation's settings file in the working folder turns the stock rewrite on.
bool leerInterruptorExistencia()
{
    // The path is relative, so the result depends on the folder the program runs in. A file that
    // is missing or can't be opened leaves the switch off.
    QFile f("puertopvta.txt");
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream in(&f);
    QStringList lineas;
    while (!in.atEnd()) lineas << in.readLine();
    // The size test comes first because at(5) needs a sixth line to exist. The comparison is
    // exact: "s", or "S" followed by a space, leaves the switch off.
    return lineas.size() >= 6 && lineas.at(5) == "S";
}

}  // namespace

// ---- Transfers ----

std::unique_ptr<report::Report> ReporteTransferencias(const report::Data& datos, EncabezadoReporte e)
{
    // The heading is received by value, so filling in its columns doesn't touch the caller's copy.
    // Each entry gives title, row field, width and number mask, and the order here is the printed
    // order. The widths add up to 194, which fits the 203.2 left on a letter page by two margins
    // of 6.35.
    e.columnas = {{"Articulo", "art_codigo", 22, {}},
                  {"Descripcion", "art_descripcion", 45, {}},
                  {"Referencia", "art_referencia", 20, {}},
                  {"Cant", "dti_cantidad", 13, "###,##0"},
                  {"Costo", "dti_costo_unitario", 18, "#,###,##0.00"},
                  {"Fecha", "tri_fecha", 17, {}},
                  {"Numero", "tri_codigo", 12, {}},
                  {"No. Ref.", "tri_referencia", 17, {}},
                  {"Origen", "origen", 10, {}},
                  {"Destino", "destino", 10, {}},
                  {"Tipo", "tdo_codigo", 10, {}}};
    auto r = std::make_unique<report::Report>("rptTransferencias");
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    ArmarEncabezado(*r, e);
    r->setData(datos);
    ArmarColumnas(r->detail(), e.columnas);
    // ArmarColumnas names each element "dbt" plus its field, which is how the date is found here.
    // Renaming tri_fecha in the column list means changing this name too.
    r->detail().element("dbttri_fecha")->setFormat("dd/mm/yyyy");
    report::Band& s = r->summary();
    s.setHeight(12);
    // Adds up costo_bruto, a row field that isn't among the printed columns. The box starts 10
    // further left than the unit cost column and is 10 wider, so a longer total gets more room
    // while its right edge still lines up with the column.
    s.calc(report::CalcKind::Sum, "costo_bruto", "calCostoBruto")
        .setFormat("#,0.00")
        .at(PosicionColumna(e.columnas, "dti_costo_unitario") - 10, 0.5)
        .size(AnchoColumna(e.columnas, "dti_costo_unitario") + 10, 5)
        .alignRight()
        .bold();
    s.label("Fin del Reporte ----->", "lblFin").at(0, 6).size(60, 5).bold();
    return r;
}

// The edits have to be created before valoresIniciales runs, since it writes to them through their
// pointers. Called from the constructor, that virtual method resolves to this class's version, not
// to one in a derived class.
TFRepTransferencias::TFRepTransferencias(QWidget* parent)
    : TFRepCriterios("FRepTransferencias", "Reporte de Transferencias entre almacenes", parent)
{
    ui::Fields& f = campos();
    edittdo_codigo = codigo(f, "Tipo Documento", "edittdo_codigo");
    editDocumento = f.beside("editDocumento", {.readOnly = true, .width = 260});
    edittri_codigod = f.edit("Desde Número", "edittri_codigod", {.width = 100});
    edittri_codigoh = f.edit("Hasta Número", "edittri_codigoh", {.width = 100});
    edittri_fechad = f.date("Desde Fecha", "edittri_fechad");
    edittri_fechah = f.date("Hasta Fecha", "edittri_fechah");
    editart_codigo = codigo(f, "Artículo", "editart_codigo", 120);
    editarticulo = f.beside("editarticulo", {.readOnly = true, .width = 260});
    editalm_codigo = codigo(f, "Almacén Origen", "editalm_codigo");
    editalmacen = f.beside("editalmacen", {.readOnly = true, .width = 260});
    edidalm_codigo = codigo(f, "Almacén Destino", "edidalm_codigo");
    editalmacen_destino = f.beside("editalmacen_destino", {.readOnly = true, .width = 260});
    editloc_codigo = codigo(f, "Localidad", "editloc_codigo");
    editlocalidad = f.beside("editlocalidad", {.readOnly = true, .width = 260});
    // Unlike the other code fields, an empty document type is also sent to the lookup, and
    // whatever it returns becomes the description.
    ui::onExit(edittdo_codigo, [this] {
        editDocumento->setText(BuscarTipoDocumentoEdit(edittdo_codigo->text().trimmed()));
    });
    // An empty code clears the name without a lookup. For any other code, the lookup also receives
    // a callback that returns the focus to the code field.
    ui::onExit(editart_codigo, [this] {
        const QString c = editart_codigo->text().trimmed();
        editarticulo->setText(
            c.isEmpty() ? QString() : BuscarArticuloEdit(c, [this] { editart_codigo->setFocus(); }));
    });
    // Origin and destination warehouse share one handler. The two pointers are captured by value,
    // because the loop variables are gone by the time the user leaves a field.
    for (auto [edit, nombre] : {std::pair{editalm_codigo, editalmacen},
                                std::pair{edidalm_codigo, editalmacen_destino}}) {
        ui::onExit(edit, [edit, nombre] {
            const QString c = edit->text().trimmed();
            nombre->setText(c.isEmpty() ? QString()
                                        : BuscarAlmacenEdit(c, true, [edit] { edit->setFocus(); }));
        });
    }
    ui::onExit(editloc_codigo, [this] {
        const QString c = editloc_codigo->text().trimmed();
        editlocalidad->setText(c.isEmpty() ? QString() : BuscarLocalidad(c, true));
    });
    opciones("rgStatus", "Status", kEstadosMovimiento);
    limpiarAlActivar();
    valoresIniciales();
    resize(560, 520);
}

// Starts the listing at the workstation's own location. Its name is looked up here as well,
// because the exit handler fills it only when the user leaves the field.
void TFRepTransferencias::valoresIniciales()
{
    editloc_codigo->setText(gs_loc_codigo);
    editlocalidad->setText(BuscarLocalidad(gs_loc_codigo, false));
    edittdo_codigo->setFocus();
}

// Turns the criteria into a filter, queries, and passes the rows with a completed heading to
// ReporteTransferencias. Names shown beside the codes are for the user only; the filter takes just
// the codes, numbers, dates and state.
std::unique_ptr<report::Report> TFRepTransferencias::generarReporte()
{
    FiltroTransacciones f;
    f.cia = gs_cia_codigo;
    f.loc = editloc_codigo->text();
    f.tdo = edittdo_codigo->text();
    f.desdeNumero = edittri_codigod->text();
    f.hastaNumero = edittri_codigoh->text();
    f.desdeFecha = fechaCriterio(edittri_fechad);
    f.hastaFecha = fechaCriterio(edittri_fechah);
    // A negative position, as when nothing is selected, is raised to 0 and so means "*", the code
    // for "Todas".
    f.estado = kCodigosEstadoMovimiento[std::max(0, opcion("rgStatus"))];
    f.alm = editalm_codigo->text();
    f.almDestino = edidalm_codigo->text();
    f.art = editart_codigo->text();
    auto q = ConsultaTransaccionesInventario(fdatamodulo->principal(), f);
    const report::Data filas = DatosReporte(*q, "No se encontraron transacciones.");

    EncabezadoReporte e = encabezado("Reporte de Transferencias entre almacenes");
    e.lineas = LineasLocalidad(true);
    // Either half of the period may be missing: with only an end date the text begins at " Hasta
    // el: ". With neither, an empty line is still added, so the user code keeps its place after
    // it.
    QString periodo;
    if (!edittri_fechad->isBlank()) periodo = "Desde el: " + edittri_fechad->text().trimmed();
    if (!edittri_fechah->isBlank()) periodo += " Hasta el: " + edittri_fechah->text().trimmed();
    e.lineas << periodo << gs_usr_codigo;
    return ReporteTransferencias(filas, e);
}

// ---- Movements ----

std::unique_ptr<report::Report> ReporteMovimientos(const QList<db::Row>& filas, EncabezadoReporte e,
                                                   bool resumido, bool considerarCierre)
{
    // Lays out the movements as nested groups: article, then warehouse, then document type when
    // summarised. The rows are expected already ordered that way, since nothing here sorts them.
    // These columns also fix where the footer totals go, so they are needed even when the detail
    // is hidden.
    e.columnas = {{"Tipo", "tdo_codigo", 12, {}},
                  {"Número", "tri_codigo", 14, {}},
                  {"Fecha", "dti_fecha", 19, {}},
                  {"Cliente/Suplidor", "cliente_suplidor", 62, {}},
                  {"Entradas", "dti_entrada", 20, "#,0.00"},
                  {"Salidas", "dti_salida", 20, "#,0.00"},
                  {"Balance", "balance", 22, "#,0.00"},
                  {"Hora", "hora_add", 16, {}}};
    auto r = std::make_unique<report::Report>(resumido ? "rptMovimientosResumido" : "rptMovimientos");
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    ArmarEncabezado(*r, e);
    r->setData(report::Data::fromRows(filas));
    // The key functions below outlive this call, because the report keeps them. They capture the
    // plain pointer to the report on the heap, which stays valid when r is returned; a reference
    // to the local r would not.
    report::Report* rp = r.get();

    report::Group& art = r->addGroup("grpArticulo", "art_codigo");
    art.header().setHeight(6);
    art.header().label("Artículo:", "lblArticulo").at(0, 0.5).size(18, 5).bold();
    art.header().field("art_codigo", "dbtArticulo").at(19, 0.5).size(30, 5).bold();
    art.header().field("art_descripcion", "dbtDescripcion").at(50, 0.5).size(90, 5).bold();
    art.header().field("art_referencia", "dbtReferencia").at(141, 0.5).size(40, 5);

    report::Group& alm = r->addGroup("grpAlmacen", "alm_codigo");
    // Including the article keeps warehouse 01 of one article apart from warehouse 01 of the next.
    // The separator stops different pairs from running together: article "A1" in "01" and article
    // "A10" in "1" would otherwise both give "A101".
    alm.setKey([rp] { return QVariant(rp->str("art_codigo") + '\x1f' + rp->str("alm_codigo")); });
    alm.header().setHeight(6);
    alm.header().label("Almacén:", "lblAlmacen").at(5, 0.5).size(18, 5).bold();
    alm.header().field("alm_codigo", "dbtAlmacen").at(24, 0.5).size(12, 5);
    alm.header().field("alm_descripcion", "dbtAlmacenDesc").at(37, 0.5).size(70, 5);
    // The opening balance and its caption are printed only when the closing is taken into account,
    // and both come ready in the row.
    if (considerarCierre) {
        alm.header().field("rotulo_balance", "dbtRotuloBalance").at(110, 0.5).size(45, 5);
        alm.header().field("balance_inicial", "dbtBalanceInicial").setFormat("#,0.00").at(155, 0.5).size(25, 5).alignRight();
    }

    report::Band& fa = alm.footer();
    // The second footer line ends at 7 + 5 = 12. With the closing considered, a third line starts
    // at 12 and ends at 17, hence the height of 18.
    fa.setHeight(considerarCierre ? 18 : 12);
    fa.field("alm_descripcion", "dbtPieAlmacen").at(0, 1).size(60, 5).bold();
    fa.calc(report::CalcKind::Count, "art_codigo", "calLineas").setReset(report::ResetOn::Group, "grpAlmacen");
    fa.element("calLineas")->setFormat("#,##0");
    fa.element("calLineas")->at(61, 1).size(15, 5).alignRight();
    fa.label("Articulo(s)", "lblLineas").at(77, 1).size(20, 5);
    TotalColumna(fa, e.columnas, "dti_entrada", "#,0.00", "grpAlmacen");
    TotalColumna(fa, e.columnas, "dti_salida", "#,0.00", "grpAlmacen");
    fa.label("Entradas-Salidas del movimiento:", "lblNeto").at(60, 7).size(60, 5);
    // Sums dti_balance, the movement of each row, and starts again with each warehouse. It is
    // placed under the balance column, though that column prints a different field, balance.
    fa.calc(report::CalcKind::Sum, "dti_balance", "calNeto")
        .setReset(report::ResetOn::Group, "grpAlmacen");
    fa.element("calNeto")->setFormat("#,0.00");
    fa.element("calNeto")->at(PosicionColumna(e.columnas, "balance"), 7).size(22, 5).alignRight();
    fa.label("Existencia Actual:", "lblExistenciaActual").at(0, 7).size(35, 5);
    fa.field("existencia_actual", "dbtExistenciaActual").setFormat("#,0.00").at(36, 7).size(22, 5).alignRight();
    if (considerarCierre) {
        // This amount is the row's balance field, not a calculation made in the footer, so it
        // depends on MovimientosArticulos having filled it.
        fa.label("Mas B.I.", "lblMasBI").at(60, 12).size(30, 5);
        fa.field("balance", "dbtTotalBI").setFormat("#,0.00").at(PosicionColumna(e.columnas, "balance"), 12).size(22, 5).alignRight();
    }

    if (resumido) {
        // One line per document type within the warehouse.
        report::Group& tipo = r->addGroup("grpTipo", "tdo_codigo");
        // All three codes take part in the key, so the same document type in the next warehouse or
        // article starts a new line with its own totals.
        tipo.setKey([rp] {
            return QVariant(rp->str("art_codigo") + '\x1f' + rp->str("alm_codigo") + '\x1f' +
                            rp->str("tdo_codigo"));
        });
        report::Band& ft = tipo.footer();
        ft.setHeight(6);
        ft.field("tdo_codigo", "dbtTipo").at(0, 0.5).size(12, 5);
        ft.field("tdo_descripcion", "dbtTipoDesc").at(13, 0.5).size(80, 5);
        TotalColumna(ft, e.columnas, "dti_entrada", "#,0.00", "grpTipo");
        TotalColumna(ft, e.columnas, "dti_salida", "#,0.00", "grpTipo");
        // In the summary the detail gets no columns at all and is hidden; the amounts appear in
        // the type footers. The date format is set only in the other branch, because its element
        // exists only there.
        r->detail().setVisible(false);
    } else {
        ArmarColumnas(r->detail(), e.columnas);
        r->detail().element("dbtdti_fecha")->setFormat("dd/mm/yyyy");
    }
    return r;
}

// Creates the criteria, wires the lookups and reads the stock switch once. A later change to the
// settings file is seen only by a dialog created afterwards.
TfRepMovimientos::TfRepMovimientos(QWidget* parent)
    : TFRepCriterios("fRepMovimientos", "Reporte de Movimientos de Productos.", parent)
{
    ui::Fields& f = campos();
    editart_codigo = codigo(f, "Artículo", "editart_codigo", 120);
    editarticulo = f.beside("editarticulo", {.readOnly = true, .width = 260});
    editalm_codigo = codigo(f, "Almacén", "editalm_codigo");
    editalmacen = f.beside("editalmacen", {.readOnly = true, .width = 260});
    editloc_codigo = codigo(f, "Localidad", "editloc_codigo");
    editlocalidad = f.beside("editlocalidad", {.readOnly = true, .width = 260});
    edittdo_codigo = codigo(f, "Tipo Documento", "edittdo_codigo");
    edittri_codigod = f.edit("Desde Número", "edittri_codigod", {.width = 100});
    edittri_codigoh = f.edit("Hasta Número", "edittri_codigoh", {.width = 100});
    edittri_fechad = f.date("Desde Fecha", "edittri_fechad");
    edittri_fechah = f.date("Hasta Fecha", "edittri_fechah");
    Editdiv_codigo = codigo(f, "División", "Editdiv_codigo");
    editdivision = f.beside("editdivision", {.readOnly = true, .width = 260});
    chkCierre = f.check("Considerar Cierre", "chkCierre");
    chkResumido = f.check("Resumido", "chkResumido");
    ui::onExit(editart_codigo, [this] {
        const QString c = editart_codigo->text().trimmed();
        editarticulo->setText(
            c.isEmpty() ? QString() : BuscarArticuloEdit(c, [this] { editart_codigo->setFocus(); }));
    });
    ui::onExit(editalm_codigo, [this] {
        const QString c = editalm_codigo->text().trimmed();
        editalmacen->setText(c.isEmpty() ? QString()
                                         : BuscarAlmacenEdit(c, true, [this] { editalm_codigo->setFocus(); }));
    });
    ui::onExit(editloc_codigo, [this] {
        const QString c = editloc_codigo->text().trimmed();
        // gb_validar_acceso is a global flag, set to false before the lookup and to true after it.
        // The matching handler in the transfers dialog leaves it alone.
        gb_validar_acceso = false;
        editlocalidad->setText(c.isEmpty() ? QString() : BuscarLocalidad(c, true));
        gb_validar_acceso = true;
    });
    ui::onExit(Editdiv_codigo, [this] {
        const QString c = Editdiv_codigo->text().trimmed();
        editdivision->setText(c.isEmpty() ? QString() : BuscarDivision(c));
    });
    gIndActExistencia = leerInterruptorExistencia();
    valoresIniciales();
    resize(560, 520);
}

// Proposes a period from the module's par_fecha_inf up to today, and the division of the
// workstation's location. Without a parameter row the start is a null date; without a location row
// the division and its name are cleared. The location field itself is not filled in.
void TfRepMovimientos::valoresIniciales()
{
    const db::Row par = AbrirParametrosModulo("INV");
    const QDate desde = par.isEmpty() ? QDate() : par.date("par_fecha_inf");
    edittri_fechad->setDate(desde);
    edittri_fechah->setDate(QDate::currentDate());
    db::Row loc;
    BuscarLocalidad(gs_loc_codigo, false, &loc);
    const QString div = loc.isEmpty() ? QString() : loc.str("div_codigo").trimmed();
    Editdiv_codigo->setText(div);
    editdivision->setText(div.isEmpty() ? QString() : BuscarDivision(div));
}

std::unique_ptr<report::Report> TfRepMovimientos::generarReporte()
{
    const bool actualizar = gIndActExistencia;
    // The end date must be completed first, because the next line may copy it into the start. With
    // both blank and the closing considered, the report covers today alone. The values are written
    // into the edits, so the user sees the period used.
    if (edittri_fechah->isBlank()) edittri_fechah->setDate(QDate::currentDate());
    if (chkCierre->isChecked() && edittri_fechad->isBlank()) edittri_fechad->setText(edittri_fechah->text());

    FiltroMovimientos f;
    f.art = editart_codigo->text();
    f.alm = editalm_codigo->text();
    f.loc = editloc_codigo->text();
    f.tdo = edittdo_codigo->text();
    f.div = Editdiv_codigo->text();
    f.desdeNumero = edittri_codigod->text();
    f.hastaNumero = edittri_codigoh->text();
    f.desdeFecha = fechaCriterio(edittri_fechad);
    f.hastaFecha = fechaCriterio(edittri_fechah);
    f.considerarCierre = chkCierre->isChecked();
    f.resumido = chkResumido->isChecked();
    db::Connection& c = fdatamodulo->principal();
    QList<db::Row> filas = MovimientosArticulos(c, f);
    // Leaves by exception before the stock step, so a search without rows neither rewrites nor
    // prints anything.
    if (filas.isEmpty()) throw db::Error("No se encontraron Movimientos con estos Críterios. Verifíque.!");

    // The stock is rewritten only from a listing that holds every movement of the article;
    // from a partial one it would be wrong, so that is refused and nothing is written.
    if (actualizar) {
        try {
            ReescribirExistencias(c, f, filas);
            // Reads the rows again so that the printed stock is the rewritten one. If either step
            // raises a database error, the assignment doesn't happen: the message is shown and the
            // report continues with the rows from the first query.
            filas = MovimientosArticulos(c, f);
        } catch (const db::Error& e) {
            ui::informar(e.text());
        }
    }

    EncabezadoReporte e = encabezado("MOVIMIENTOS DE PRODUCTOS");
    QString periodo;
    if (f.desdeFecha.isValid()) periodo = "Desde el " + edittri_fechad->text().trimmed();
    if (f.hastaFecha.isValid()) periodo += " Hasta el " + edittri_fechah->text().trimmed();
    // The location in the heading is the workstation's, whichever one was typed as a filter. The
    // period goes last here, while the transfers listing puts it before the user code.
    e.lineas << BuscarLocalidad(gs_loc_codigo, false) << gs_usr_codigo << periodo;
    return ReporteMovimientos(filas, e, f.resumido, f.considerarCierre);
}
