/*
 * Puts up a window whose grid sgDetalle is the list of labels to print, and sends that list to a
 * label port or to a report. Rows arrive by typing a code, through cargarDocumento or through
 * cargarAlmacen, and both loads replace what the grid held. Printing reads back just the code and
 * quantity cells through filasImprimir and gets the label data afresh from DatosFilaEtiqueta, so
 * the other columns serve the user on screen. The constructor fills cfg_ before anything can
 * print, because opciones combines its header texts with the live state of the controls.
 */
#include "inventory/reports/urepimpresionetiquetas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/simbolomoneda.h"
#include "core/textos.h"
#include "core/screens/uformas.h"
#include "platform/db/error.h"
#include "platform/devices/port.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "inventory/motorexistencias.h"

namespace {

// Holds the replacement viewer for graphic labels in a function-level static, built on the first
// call and shared by all windows of this class. The reference lets setMostrarReporte write it and
// btnimprimirClick test it; while the function is empty, the normal preview is used.
std::function<void(report::Report&)>& mostrador()
{
    static std::function<void(report::Report&)> m;
    return m;
}

// Gives an empty string both when the company has no row in parametros_inv and when the query
// fails. A database failure is just logged, so the constructor can carry on and build the window.
QString parametroSalidaLabel()
{
    try {
        db::Query q(fdatamodulo->principal());
        q.sql("select par_puerto_salida_label from parametros_inv where cia_codigo = :cia")
            .bind("cia", gs_cia_codigo)
            .open();
        return q.isEmpty() ? QString() : q.str("par_puerto_salida_label");
    } catch (const db::Error& e) {
        qWarning("parametros_inv: %s", qPrintable(e.text()));
        return {};
    }
}

// The cast drops the fraction instead of rounding: 2.9 becomes 2 labels, and 0.5 becomes 0, which
// filasImprimir then leaves out.
int entero(const QString& texto)
{
    return static_cast<int>(ConvertirTextoANumero(texto));
}

}  // namespace

// The setting is static and outlives the window, so it stays in force for later windows until it
// is replaced. Passing an empty function brings the preview back.
void TFRepImpresionEtiquetas::setMostrarReporte(std::function<void(report::Report&)> mostrar)
{
    mostrador() = std::move(mostrar);
}

// Creates the widgets first, then applies the stored settings to them, and connects the signals
// last. setTamano depends on this order: before the radio buttons are in rgTamano it would find no
// button and select nothing.
TFRepImpresionEtiquetas::TFRepImpresionEtiquetas(QWidget* parent)
    : ui::ChildWindow("FRepImpresionEtiquetas", parent)
{
    setWindowTitle("Impresión de Etiquetas");

    auto* datos = new QWidget(this);
    ui::Fields f(datos);
    editTdo_codigo =
        f.edit("Tipo Documento", "editTdo_codigo", {.lookup = true, .upper = true, .width = 60});
    editTdo_descripcion = f.beside("editTdo_descripcion", {.readOnly = true});
    editnumero = f.edit("Número", "editnumero", {.width = 100});
    editalm_codigo =
        f.edit("Almacén", "editalm_codigo", {.lookup = true, .upper = true, .width = 60});
    editalmacen = f.beside("editalmacen", {.readOnly = true});
    editsup_codigo =
        f.edit("Suplidor", "editsup_codigo", {.lookup = true, .upper = true, .width = 100});
    editsuplidor = f.beside("editsuplidor", {.readOnly = true});
    editFecha = f.date("Fecha", "editFecha", {.width = 100});
    editArticulo = f.edit("Artículo", "editArticulo", {.upper = true});

    auto* grupo = new QGroupBox("Tamaño de las Etiquetas", this);
    grupo->setObjectName("rgTamano");
    rgTamano = new QButtonGroup(this);
    auto* radios = new QGridLayout(grupo);
    const QStringList nombres = NombresTamanosEtiqueta();
    // The button id is the index in NombresTamanosEtiqueta, and tamano() returns it to be compared
    // with constants such as kGrafica, so the names and those constants must keep the same order.
    // The buttons fill columns of six: index 7 lands in row 1, column 1.
    for (int i = 0; i < nombres.size(); ++i) {
        auto* r = new QRadioButton(nombres[i], grupo);
        rgTamano->addButton(r, i);
        radios->addWidget(r, i % 6, i / 6);
    }
    cbPrecio = new QCheckBox("Incluir Precio", this);
    cbPrecio->setObjectName("cbPrecio");
    cbSumarItbisCosto = new QCheckBox("Sumar Itbis al Costo", this);
    cbSumarItbisCosto->setObjectName("cbSumarItbisCosto");
    cbPrecioLetras = new QCheckBox("Precio en Letras", this);
    cbPrecioLetras->setObjectName("cbPrecioLetras");
    cbCosto = new QCheckBox("Incluir Costo Letras", this);
    cbCosto->setObjectName("cbCosto");
    auto* marcas = new QVBoxLayout;
    for (QCheckBox* c : {cbPrecio, cbSumarItbisCosto, cbPrecioLetras, cbCosto})
        marcas->addWidget(c);
    marcas->addStretch(1);

    sgDetalle = new ui::StringGrid(this);
    sgDetalle->setObjectName("sgDetalle");
    // Column count, captions and widths are positional and follow enum Col. A new column has to be
    // added to each of them, and to the fixed bound of 8 in the width loop.
    sgDetalle->setColumnCount(8);
    sgDetalle->setRowCount(1);
    sgDetalle->setFixedCols(1);
    sgDetalle->setCaptions({"Item", "Código Artículo", "Descripción del Artículo", "Referencia",
                            "Código de Barra", "Precio Venta", "Cantidad", ""});
    const int anchos[] = {40, 120, 260, 110, 120, 90, 70, -1};
    for (int i = 0; i < 8; ++i) sgDetalle->setColWidth(i, anchos[i]);
    sgDetalle->setRightAligned(cPrecio);
    sgDetalle->setRightAligned(cCantidad);
    for (int c : {int(cItem), int(cDescripcion), int(cReferencia), int(cBarra), int(cPrecio)})
        sgDetalle->setReadOnlyColumn(c);
    sgDetalle->setLookupField(cCodigo, "art_codigo");
    sgDetalle->setEnterColumns({cCodigo, cCantidad});
    // These two callbacks do the checking while the user types: the first resolves the article of
    // a row, the second accepts the finished row and adds the next one.
    sgDetalle->onCellLeave = [this](int col, int row) { return sgDetalleSelectCell(col, row); };
    sgDetalle->onRowDone = [this](int row) { return sgDetalleRowDone(row); };
    sgDetalle->setCells(cItem, 0, "1");

    btn1 = new QPushButton("Buscar", this);
    btn1->setObjectName("btn1");
    btnLimpiar = new QPushButton("Limpiar", this);
    btnLimpiar->setObjectName("btnLimpiar");
    btnimprimir = new QPushButton("Imprimir", this);
    btnimprimir->setObjectName("btnimprimir");

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(datos, 1);
    arriba->addWidget(grupo);
    arriba->addLayout(marcas);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    for (QPushButton* b : {btn1, btnLimpiar, btnimprimir}) botones->addWidget(b);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba);
    todo->addWidget(sgDetalle, 1);
    todo->addLayout(botones);
    resize(980, 560);

    // Settings are read once, when the screen is made.
    cfg_ = LeerConfiguracionEtiquetas(parametroSalidaLabel());
    // Printing reads gs_puertocb and not cfg_.puerto, so the destination can be changed after
    // construction without altering the settings.
    gs_puertocb = cfg_.puerto;
    cbPrecio->setChecked(cfg_.precio);
    cbSumarItbisCosto->setChecked(cfg_.sumarItbis);
    cbPrecioLetras->setChecked(cfg_.precioLetras);
    cbCosto->setChecked(cfg_.costo);
    setTamano(cfg_.tamano);
    // Shown after the values have been applied, so the window still opens with whatever cfg_
    // holds.
    if (cfg_.error) ui::mostrarError(kErrorArchivosEtiquetas);

    ui::onExit(editTdo_codigo, [this] { editTdo_codigoExit(); });
    ui::onExit(editnumero, [this] { editnumeroExit(); });
    ui::onExit(editalm_codigo, [this] { editalm_codigoExit(); });
    ui::onExit(editsup_codigo, [this] { editsup_codigoExit(); });
    connect(btn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { btn1Click(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    connect(btnimprimir, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnimprimirClick(); }); });
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
    connect(this, &ui::ChildWindow::closing, this, [this] { FormClose(); });
}

TFRepImpresionEtiquetas::~TFRepImpresionEtiquetas()
{
    // Called here because QWidget deletes the child widgets after this body has run and the
    // members are gone; a handler firing at that point would work on a half-destroyed window.
    disconnectHandlers();
}

int TFRepImpresionEtiquetas::tamano() const
{
    // QButtonGroup gives -1 when nothing is checked, an id that no button here has.
    return rgTamano->checkedId();
}

void TFRepImpresionEtiquetas::setTamano(int indice)
{
    // An index without a button is ignored and the current choice stays, which also covers an
    // unknown size coming from the settings.
    if (auto* b = rgTamano->button(indice)) b->setChecked(true);
}

void TFRepImpresionEtiquetas::FormActivate()
{
    // This global is shared state: it is set on each activation, not just the first, and FormClose
    // blanks it.
    gs_forma_activa = "RepImpresionEtiquetas";
}

void TFRepImpresionEtiquetas::FormClose()
{
    gs_forma_activa.clear();
}

void TFRepImpresionEtiquetas::editTdo_codigoExit()
{
    editTdo_descripcion->setText(BuscarTipoDocumentoEdit(editTdo_codigo));
}

void TFRepImpresionEtiquetas::editalm_codigoExit()
{
    // A blank code clears the name and skips the lookup, so the previous warehouse's name does not
    // remain beside an empty field.
    if (editalm_codigo->text().trimmed().isEmpty()) {
        editalmacen->clear();
        return;
    }
    editalmacen->setText(BuscarAlmacenEdit(editalm_codigo, false));
}

void TFRepImpresionEtiquetas::editsup_codigoExit()
{
    if (editsup_codigo->text().trimmed().isEmpty()) {
        editsuplidor->clear();
        return;
    }
    editsuplidor->setText(BuscarSuplidorEdit(editsup_codigo));
}

// Copies an article record into a row but leaves cItem and cCantidad alone, because those depend
// on where the row came from: a typed row keeps the user's quantity, while cargarDocumento writes
// the one from the document line.
void TFRepImpresionEtiquetas::llenarArticulo(int row, const db::Row& art)
{
    sgDetalle->setCells(cCodigo, row, art.str("art_codigo").trimmed());
    sgDetalle->setCells(cDescripcion, row, art.str("art_descripcion").trimmed());
    sgDetalle->setCells(cReferencia, row, art.str("art_referencia").trimmed());
    sgDetalle->setCells(cBarra, row, art.str("art_codigo_barra").trimmed());
    sgDetalle->setCells(cPrecio, row, FormatearNumero(art.dbl("art_precio"), "###,##0.00"));
    sgDetalle->setCells(cOtroPrecio, row,
                        FormatearNumero(art.dbl("art_otro_precio"), "###,##0.00"));
}

// Turns the typed text into an article and fills its row, replacing the text with the code stored
// in the record. An unknown article throws instead of returning false. A blank code passes here
// because sgDetalleRowDone is the one that demands it.
bool TFRepImpresionEtiquetas::sgDetalleSelectCell(int col, int row)
{
    if (col != cCodigo) return true;
    const QString texto = sgDetalle->cells(cCodigo, row).trimmed().toUpper();
    if (texto.isEmpty()) return true;
    db::Connection& c = fdatamodulo->principal();
    const QString codigo = ResolverCodigoArticulo(c, texto);
    if (codigo.isEmpty()) throw db::Error(kProductoNoEncontrado);
    const auto art = LeerArticuloEtiqueta(c, codigo);
    if (!art) throw db::Error(kProductoNoEncontrado);
    llenarArticulo(row, *art);
    if (!editalm_codigo->text().trimmed().isEmpty()) {
        if (const auto ara = LeerArticuloAlmacen(c, codigo, editalm_codigo->text())) {
            const double existencia = ara->dbl("ara_existencia");
            const QString cantidad = sgDetalle->cells(cCantidad, row);
            const double pedida =
                cantidad.trimmed().isEmpty() ? 0 : ConvertirTextoANumero(cantidad);
            // With 12 in stock, a blank or zero quantity becomes 12, a quantity of 20 is cut to 12
            // with a warning, and 5 is kept. Without a warehouse, or without a record of the
            // article in it, the quantity is not touched.
            if (pedida <= 0) {
                sgDetalle->setCells(cCantidad, row, FormatearNumero(existencia, "#,0"));
            } else if (pedida > existencia) {
                ui::advertir("STOP!!! Esta cantidad es mayor que la existencia.");
                sgDetalle->setCells(cCantidad, row, FormatearNumero(existencia, "#,0"));
            }
        }
    }
    return true;
}

// Refuses a row that lacks a code or a quantity above zero. Blank text counts as 0, and a stock
// figure of 0 filled in by sgDetalleSelectCell is refused in the same way.
bool TFRepImpresionEtiquetas::sgDetalleRowDone(int row)
{
    if (sgDetalle->cells(cCodigo, row).trimmed().isEmpty()) {
        ui::advertir("Debe especificar un artículo.!");
        return false;
    }
    const QString texto = sgDetalle->cells(cCantidad, row);
    const double cantidad = texto.trimmed().isEmpty() ? 0 : ConvertirTextoANumero(texto);
    if (cantidad <= 0) {
        ui::advertir("Debe especificar una cantidad.!");
        return false;
    }
    sgDetalle->setCells(cCantidad, row, FormatearNumero(cantidad, "###,###,###"));
    // Only finishing the last row adds another, so going back to correct an earlier row does not
    // grow the grid. With one row, finishing row 0 makes the count 2 and numbers row 1 as item
    // "2".
    if (row == sgDetalle->rowCount() - 1) {
        sgDetalle->setRowCount(row + 2);
        sgDetalle->setCells(cItem, row + 1, QString::number(row + 2));
    }
    return true;
}

// Leaving the number field starts the load without btn1 being pressed, once type and number are
// both filled. cargarDocumento asks for confirmation before it changes anything.
void TFRepImpresionEtiquetas::editnumeroExit()
{
    if (editTdo_codigo->text().trimmed().isEmpty() || editnumero->text().trimmed().isEmpty())
        return;
    cargarDocumento();
}

void TFRepImpresionEtiquetas::cargarDocumento()
{
    // Both questions need a yes; refusing the first skips the second and leaves the grid as it
    // was.
    if (!ui::preguntar("Desea imprimir las etiquetas para todos los artículos de la transacción "
                       "seleccionada?") ||
        !ui::preguntar("Está seguro(a) de imprimir todas estas etiquetas?"))
        return;
    const qint64 numero = static_cast<qint64>(ConvertirTextoANumero(editnumero->text()));
    // The lines are read before the grid is reset, so a query that throws leaves the rows on
    // screen untouched.
    const QList<LineaEtiqueta> lineas =
        LineasDocumentoEtiquetas(fdatamodulo->principal(), editTdo_codigo->text(), numero);
    InicializarGrid(sgDetalle, 1);
    // A document without lines still leaves one row, since the grid needs somewhere to type.
    sgDetalle->setRowCount(std::max<int>(1, static_cast<int>(lineas.size())));
    int row = 0;
    for (const LineaEtiqueta& l : lineas) {
        // The item number is the one carried by the document line, not the row position used by
        // cargarAlmacen.
        sgDetalle->setCells(cItem, row, QString::number(l.item));
        llenarArticulo(row, l.articulo);
        sgDetalle->setCells(cCantidad, row, FormatearNumero(l.cantidad, "###,##0"));
        ++row;
    }
}

// Lists the articles of the warehouse with their stock as the number of labels: an article with 30
// in stock gets a quantity of 30, which the user can lower before printing. As in cargarDocumento,
// the query runs before the grid is reset.
void TFRepImpresionEtiquetas::cargarAlmacen()
{
    if (editalm_codigo->text().trimmed().isEmpty()) {
        ui::advertir("Debe digitar un almacén");
        editalm_codigo->setFocus();
        return;
    }
    if (!ui::preguntar("Desea imprimir las etiquetas para todo el almacén?") ||
        !ui::preguntar("Está seguro(a) de imprimir las etiquetas para todo el almacén?"))
        return;
    const QList<db::Row> filas = ArticulosAlmacenEtiquetas(
        fdatamodulo->principal(), editalm_codigo->text(), editArticulo->text());
    InicializarGrid(sgDetalle, 1);
    sgDetalle->setRowCount(std::max<int>(1, static_cast<int>(filas.size())));
    int row = 0;
    for (const db::Row& r : filas) {
        sgDetalle->setCells(cItem, row, QString::number(row + 1));
        sgDetalle->setCells(cCodigo, row, r.str("art_codigo").trimmed());
        sgDetalle->setCells(cDescripcion, row, r.str("art_descripcion").trimmed());
        sgDetalle->setCells(cReferencia, row, r.str("art_referencia").trimmed());
        sgDetalle->setCells(cPrecio, row, FormatearNumero(r.dbl("art_precio"), "#,0.00"));
        sgDetalle->setCells(cBarra, row, r.str("art_codigo_barra").trimmed());
        sgDetalle->setCells(cCantidad, row, FormatearNumero(r.dbl("ara_existencia"), "#,0"));
        ++row;
    }
}

void TFRepImpresionEtiquetas::btn1Click()
{
    // A complete document reference wins over the warehouse. With only one of the two fields
    // filled, the warehouse load runs and its own check asks for the warehouse code.
    if (!editTdo_codigo->text().trimmed().isEmpty() && !editnumero->text().trimmed().isEmpty())
        cargarDocumento();
    else
        cargarAlmacen();
}

void TFRepImpresionEtiquetas::btnLimpiarClick()
{
    LimpiarControles(this);
    InicializarGrid(sgDetalle, 1);
    // The size goes back to kPequenas, not to the configured cfg_.tamano.
    setTamano(kPequenas);
    // Written by hand after the reset, because sgDetalleRowDone numbers just the rows it adds and
    // never row 0.
    sgDetalle->setCells(cItem, 0, "1");
    sgDetalle->setFocus();
}

// Takes a snapshot of the controls for one print run. The header and second line come from cfg_
// because no control on this window edits them.
OpcionesImpresionEtiquetas TFRepImpresionEtiquetas::opciones() const
{
    OpcionesImpresionEtiquetas o;
    o.etiqueta.tamano = tamano();
    o.etiqueta.precio = cbPrecio->isChecked();
    o.etiqueta.precioLetras = cbPrecioLetras->isChecked();
    o.etiqueta.costo = cbCosto->isChecked();
    o.etiqueta.header = cfg_.header;
    o.etiqueta.segundaLinea = cfg_.segundaLinea;
    o.etiqueta.simboloMoneda = SimboloMoneda(gs_mon_codigo);
    o.sumarItbis = cbSumarItbisCosto->isChecked();
    o.alm_codigo = editalm_codigo->text().trimmed();
    return o;
}

// Skips rows without a code, without a quantity or with less than one whole label, which also
// drops the blank row that sgDetalleRowDone leaves at the end. Repeated articles are not merged: a
// code listed with 2 and again with 3 gives two entries.
QList<QPair<QString, int>> TFRepImpresionEtiquetas::filasImprimir() const
{
    QList<QPair<QString, int>> filas;
    for (int row = 0; row < sgDetalle->rowCount(); ++row) {
        const QString codigo = sgDetalle->cells(cCodigo, row).trimmed();
        const QString cantidad = sgDetalle->cells(cCantidad, row);
        if (codigo.isEmpty() || cantidad.trimmed().isEmpty()) continue;
        const int n = entero(cantidad);
        if (n >= 1) filas.append({codigo, n});
    }
    return filas;
}

void TFRepImpresionEtiquetas::btnimprimirClick()
{
    // A blank code in the first row is taken to mean that the list is empty.
    if (sgDetalle->cells(cCodigo, 0).trimmed().isEmpty()) {
        ui::advertir("No hay artículos seleccionados. Por favor Verifíque.!");
        return;
    }
    if (!ui::preguntar("Desea imprimir estas etiquetas ?", true, ui::kConfirmacionEnfatica)) {
        ui::informar("Proceso Cancelado.!");
        return;
    }
    // The question is asked only when the warehouse is blank; a refusal ends the run before any
    // port is opened.
    if (editalm_codigo->text().trimmed().isEmpty() &&
        !ui::preguntar("No ha seleccionado ningún almacén por lo que no se imprimirá ningun costo "
                       "en la etiqueta. Desea Continuar de todos modos?"))
        return;
    // The graphic size never touches the port: it goes to the replacement viewer if one is set,
    // otherwise to the preview, and returns before PortWriter is created.
    if (tamano() == kGrafica) {
        try {
            std::unique_ptr<report::Report> r = reporteGrafica();
            if (mostrador())
                mostrador()(*r);
            else
                report::Preview::run(*r, false, this);
        } catch (const db::Error& e) {
            ui::mostrarError(kImpresionCancelada + e.text());
        } catch (const report::Error& e) {
            ui::mostrarError(kImpresionCancelada + e.text());
        }
        return;
    }
    // Read once before the loop, so all rows of a run share the same settings.
    const OpcionesImpresionEtiquetas o = opciones();
    db::Connection& c = fdatamodulo->principal();
    try {
        // Rows go out one by one: a failure stops the print after the rows already sent.
        devices::PortWriter puerto(gs_puertocb);
        for (const auto& [codigo, n] : filasImprimir()) {
            DatosEtiqueta d;
            // The inner try separates a refused article from a port or database failure. It shows
            // the reason and then the cancellation as two messages, and the return ends the run
            // instead of moving on to the next row.
            try {
                d = DatosFilaEtiqueta(c, codigo, n, o);
            } catch (const Rechazo& e) {
                ui::mostrarError(e.text());
                ui::mostrarError(kImpresionCancelada);
                return;
            }
            ComandosEtiqueta(d, o.etiqueta).writeTo(puerto);
        }
        // Closing inside the try puts an error raised while closing under the handlers below.
        puerto.close();
    } catch (const devices::Error& e) {
        ui::mostrarError(kImpresionCancelada + e.text());
    } catch (const db::Error& e) {
        ui::mostrarError(kImpresionCancelada + e.text());
    }
}

std::unique_ptr<report::Report> TFRepImpresionEtiquetas::reporteGrafica()
{
    const OpcionesImpresionEtiquetas o = opciones();
    // The column names must match the ones bound in the detail band, and each addRow call lists
    // its values in this same order.
    report::Data datos(
        {"cia_descripcion", "art_descripcion", "art_referencia", "art_codigo_barra"});
    db::Connection& c = fdatamodulo->principal();
    for (const auto& fila : filasImprimir()) {
        const DatosEtiqueta d = DatosFilaEtiqueta(c, fila.first, fila.second, o);
        datos.addRow({d.compania, d.descripcion, d.referencia, d.codigoBarra});
    }
    auto r = std::make_unique<report::Report>("ppReport1");
    r->setDocumentName("Etiquetas");
    // The margins leave 63.5 - 2 x 6.35 = 50.8 in each direction. A detail band 47.89 high leaves
    // 2.91 over, too little for a second one, so each label takes its own page. The fields end at
    // 1.323 + 48.948 = 50.271, inside the printable width.
    r->page().setSize(63.5, 63.5).setMargins(6.35);
    auto& b = r->detail().setHeight(47.89);
    const report::Font fuente{"Times New Roman", 10};
    b.field("cia_descripcion", "lblCompania")
        .at(1.323, 1.588)
        .size(48.948, 4.5)
        .setFont(fuente)
        .bold()
        .alignCenter();
    b.memo("art_descripcion", "memoDescripcion")
        .at(1.323, 6.615)
        .size(48.948, 10.583)
        .setFont(fuente);
    b.field("art_referencia", "lblReferencia").at(1.323, 18.256).size(48.948, 4.5).setFont(fuente);
    b.barcode(report::Symbology::Code128, "bcCodigoBarra")
        .setField("art_codigo_barra")
        .setModule(0.254)
        .at(1.323, 23.548)
        .size(48.948, 9.356)
        .setFont(fuente);
    r->setData(datos);
    r->setPreviewMaximized(false);
    return r;
}
