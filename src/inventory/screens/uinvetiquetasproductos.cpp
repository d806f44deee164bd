/*
 * Prints labels for one article, with its cost written in letters, by building a small report in
 * code. Leaving each code box looks up the matching name, and the print button relies on those
 * names to know that the warehouse and article were found. It then reads a single data row, lays
 * out the label, and lets the report fill in the computed lines just before printing. The result
 * goes to a maximised preview unless a display function has been installed for all windows of this
 * class.
 */
#include "inventory/screens/uinvetiquetasproductos.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "core/screens/uformas.h"
#include "inventory/etiquetas_reglas.h"
#include "platform/db/error.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

namespace {

// Holds the function that replaces the preview. Being static, it is shared by all instances and
// outlives each of them; while it is empty, btnImprimirClick uses the preview, so installing an
// empty function brings the preview back.
std::function<void(report::Report&)>& mostradorEtiquetas()
{
    static std::function<void(report::Report&)> m;
    return m;
}

}  // namespace

void TFInvEtiquetasProductos::setMostrarReporte(std::function<void(report::Report&)> mostrar)
{
    mostradorEtiquetas() = std::move(mostrar);
}

TFInvEtiquetasProductos::TFInvEtiquetasProductos(QWidget* parent)
    : ui::ChildWindow("FInvEtiquetasProductos", parent)
{
    setWindowTitle("Etiquetas para Productos");
    auto* datos = new QWidget(this);
    ui::Fields f(datos);
    editalm_codigo =
        f.edit("Almacen", "editalm_codigo", {.lookup = true, .upper = true, .width = 60});
    editalmacen = f.beside("editalmacen", {.readOnly = true});
    editArt_Codigo =
        f.edit("Artículo", "editArt_Codigo", {.lookup = true, .upper = true, .width = 120});
    editArt_Descripcion = f.beside("editArt_Descripcion", {.readOnly = true});
    editReferencia = f.edit("Referencia", "editReferencia", {.readOnly = true});
    // Four characters cap the quantity at 9999.
    editCantidad = f.edit(
        "Cantidad", "editCantidad",
        {.hint = "Cantidad de etiquetas a imprimir", .width = 60, .maxLength = 4, .right = true});
    editlin_codigo =
        f.edit("Linea", "editlin_codigo", {.lookup = true, .upper = true, .width = 60});
    editlinea = f.beside("editlinea", {.readOnly = true});
    editsbl_codigo =
        f.edit("SubLinea", "editsbl_codigo", {.lookup = true, .upper = true, .width = 60});
    editsublinea = f.beside("editsublinea", {.readOnly = true});

    btnImprimir = new QPushButton("Imprimir", this);
    btnImprimir->setObjectName("btnImprimir");
    btnLimpiar = new QPushButton("Limpiar", this);
    btnLimpiar->setObjectName("btnLimpiar");
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnImprimir);
    botones->addWidget(btnLimpiar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(datos);
    todo->addStretch(1);
    todo->addLayout(botones);
    resize(560, 300);

    ui::onExit(editalm_codigo, [this] { editalm_codigoExit(); });
    ui::onExit(editArt_Codigo, [this] { editArt_CodigoExit(); });
    ui::onExit(editlin_codigo, [this] { editlin_codigoExit(); });
    ui::onExit(editsbl_codigo, [this] { editsbl_codigoExit(); });
    connect(btnImprimir, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnImprimirClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
}

TFInvEtiquetasProductos::~TFInvEtiquetasProductos()
{
    // Detaches the handlers that capture this before the members they use are destroyed.
    disconnectHandlers();
}

void TFInvEtiquetasProductos::editalm_codigoExit()
{
    if (editalm_codigo->text().trimmed().isEmpty()) {
        editalmacen->clear();
        return;
    }
    editalmacen->setText(BuscarAlmacenEdit(editalm_codigo, true));
}

void TFInvEtiquetasProductos::editArt_CodigoExit()
{
    if (editArt_Codigo->text().trimmed().isEmpty()) {
        editArt_Descripcion->clear();
        editReferencia->clear();
        return;
    }
    // The lookup returns the description and also fills art, from which the reference is taken.
    // Both boxes are rewritten together so that they describe the same article.
    db::Row art;
    editArt_Descripcion->setText(BuscarArticuloEdit(editArt_Codigo, &art));
    editReferencia->setText(art.str("art_referencia"));
}

// The line code is kept in the global gs_lin_codigo, and editsbl_codigoExit reads it from there
// and not from the box. A subline is therefore looked up within the line whose box was last left,
// so this handler has to run first. A blank box empties the global too.
void TFInvEtiquetasProductos::editlin_codigoExit()
{
    gs_lin_codigo = editlin_codigo->text().trimmed();
    editlinea->setText(gs_lin_codigo.isEmpty() ? QString() : BuscarLinea(gs_lin_codigo));
}

void TFInvEtiquetasProductos::editsbl_codigoExit()
{
    const QString sbl = editsbl_codigo->text().trimmed();
    editsublinea->setText(sbl.isEmpty() ? QString() : BuscarSubLinea(gs_lin_codigo, sbl));
}

void TFInvEtiquetasProductos::btnLimpiarClick()
{
    LimpiarControles(this);
}

void TFInvEtiquetasProductos::btnImprimirClick()
{
    // This check and the next test the names, not the codes. The names are written by the exit
    // handlers, so a code that was typed but brought no name back does not pass.
    if (editalmacen->text().trimmed().isEmpty()) {
        ui::advertir("Debe especificar un almacen.");
        editalm_codigo->setFocus();
        return;
    }
    if (editArt_Descripcion->text().trimmed().isEmpty()) {
        ui::advertir("Debe especificar un producto.");
        editArt_Codigo->setFocus();
        return;
    }
    // At most four digits, a whole number: anything else is a conversion error.
    bool ok = false;
    // A blank box leaves ok false and cantidad 0, so it skips the conversion error and gets the
    // warning below, as do 0 and -5. Text such as "12a" throws instead, and the ui::guarded call
    // around the click handler receives it. The focus is moved before the throw because nothing
    // after it runs.
    const int cantidad = editCantidad->text().trimmed().toInt(&ok);
    if (!ok && !editCantidad->text().trimmed().isEmpty()) {
        editCantidad->setFocus();
        throw db::Error(num::textoNoNumerico(editCantidad->text()));
    }
    if (cantidad <= 0) {
        ui::advertir("Cantidad no valida.");
        editCantidad->setFocus();
        return;
    }
    const auto fila = DatosEtiquetaProducto(fdatamodulo->principal(), editArt_Codigo->text(),
                                            editalm_codigo->text());
    if (!fila) {
        ui::advertir("Articulo no encontrado.");
        editArt_Codigo->setFocus();
        return;
    }
    // The key word is what CodificarCostoLetras uses to turn the cost into letters, so without it
    // the last line of the label could not be produced.
    if (fila->str("par_palabra_clave").trimmed().isEmpty()) {
        ui::advertir("Antes debe definir una palabra clave en los parametros de inventario.");
        btnImprimir->setFocus();
        return;
    }
    // Both values are members because the before-print handler reads the key word and stores the
    // encoded cost there. The old cost is cleared so that nothing from the previous label remains.
    ls_palabra_clave = fila->str("par_palabra_clave");
    ls_costo_letras.clear();

    // The report has one row, and the quantity is passed as copies: 50 labels are one row printed
    // 50 times, not 50 rows.
    report::Data datos = report::Data::fromRows({*fila});
    report::Report r("ppReport1");
    r.setDocumentName("Etiquetas para Productos");
    r.page().setSize(127.0, 35.56).setMargins(2.54, 0, 2.54, 0);
    r.setCopies(cantidad);
    // The lowest line starts at 20.902 and is 4.2 high, so it ends at 25.102, inside the band's
    // 29.633, which in turn fits the page height of 35.56. A line added below must stay within the
    // band.
    auto& b = r.title().setHeight(29.633);
    const report::Font arial{"Arial", 9};
    const double x = 26.194;
    b.field("cia_descripcion", "lblCompania").at(x, 1.323).size(90, 4.2).setFont(arial);
    b.label("CODIGO:", "lblCodigo").at(x, 6.085).size(25, 4.2).setFont(arial);
    b.field("ART_CODIGO", "lblArtCodigo").at(53.975, 6.085).size(60, 4.2).setFont(arial);
    b.field("ART_DESCRIPCION", "lblDescripcion").at(x, 10.848).size(90, 4.2).setFont(arial);
    b.label({}, "lblDescripcion2").at(x, 15.610).size(90, 4.2).setFont(arial);
    b.label({}, "lblCostoLetras").at(x, 20.902).size(90, 4.2).setFont(arial);
    // Fills the two labels created without text. The handler holds a reference to r, a local
    // variable, so a display function must finish with the report before it returns and must not
    // keep it.
    b.onBeforePrint([this, &r] {
        const QString descripcion = r.str("art_descripcion").trimmed();
        // The second line carries characters 26 to 50 of the description. With 30 characters it
        // shows the last 5; with 25 or fewer it stays blank.
        r.el("lblDescripcion2")
            .setText(descripcion.size() >= 26 ? descripcion.mid(25, 25) : QString());
        // The cost is worked out from the last cost and the salesperson markup, arrives as text,
        // and only then is encoded with the key word.
        const QString costo =
            CostoEtiquetaProducto(r.dbl("ara_ultimo_costo"), r.dbl("art_markup_vendedor"));
        ls_costo_letras = CodificarCostoLetras(costo, ls_palabra_clave);
        r.el("lblCostoLetras").setText(ls_costo_letras);
    });
    r.setData(datos);
    r.setPreviewMaximized(true);
    // Report errors are shown here; any other exception goes on to the guard around the click
    // handler.
    try {
        if (mostradorEtiquetas())
            mostradorEtiquetas()(r);
        else
            report::Preview::showMaximized(r, this);
    } catch (const report::Error& e) {
        ui::mostrarError(e.text());
    }
}
