/*
 * Builds two windows: a two-page grid editor for letter templates and their variables, and a form
 * that prints one template for one invoice. In the printing window, leaving the invoice field
 * reads the invoice, fills the customer and amount, and keeps the article text in gsArticulos,
 * which has no widget of its own. Printing gathers the fields, that text and the chosen template's
 * row into a PedidoCarta, has LlenarCarta turn it into RTF and hands the resulting report to
 * presentar. The invoice field therefore has to be left after the document type is typed and
 * before printing.
 */
#include "customers/screens/ucartas.h"

#include <QButtonGroup>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "core/screens/uformas.h"
#include "customers/cartas_reglas.h"
#include "customers/reports/reportessolicitudes.h"
#include "platform/db/connection.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/messages.h"

namespace {

// A letter on letter paper.
constexpr double kAltoCarta = 11;

}  // namespace

// ---------------------------------------------------------------- definition

Tfdocumentosexternos::Tfdocumentosexternos(QWidget* parent)
    : TFormaMaestra("fdocumentosexternos", "Definicion de Documentos Externos", parent)
{
    tblDocumentos = tabla("documento_externo", {"id"});
    AplicarReglasDocumentosExternos(*tblDocumentos);
    tblVariables = tabla("documento_externo_detalle", {"variable"});
    AplicarReglasVariablesCartas(*tblVariables);
    // The printing window reads rows by these same field names: nombre becomes the radio caption
    // and report title, ubicacion the template location, and the S/N choice goes to LlenarCarta as
    // it is. Renaming a field here means changing it there too.
    gridDocumentos = addGrid(tblDocumentos, "gridDocumentos",
                             {{.field = "id", .caption = "ID", .width = 50, .readOnly = true},
                              {.field = "nombre", .caption = "Nombre", .width = 220},
                              {.field = "ubicacion", .caption = "Ubicacion", .width = 320},
                              {.field = "imprimir_balance_pendiente",
                               .caption = "Imprimir si Balance > 0",
                               .width = 140,
                               .pickList = {"S", "N"}}});
    gridVariables = addGrid(tblVariables, "gridVariables",
                            {{.field = "variable", .caption = "Variable", .width = 200},
                             {.field = "campo", .caption = "Campo", .width = 200}});
    paginas = new QTabWidget(this);
    paginas->setObjectName("paginas");
    paginas->addTab(gridDocumentos, "Documentos");
    paginas->addTab(gridVariables, "Variables");
    // The record toolbar acts on the page shown.
    connect(paginas, &QTabWidget::currentChanged, this, [this](int i) {
        // The index follows the order of the addTab calls, 0 for documents and 1 for variables, so
        // a page inserted before them would direct the toolbar to the wrong table.
        setActiveDataset(i == 0 ? tblDocumentos : tblVariables);
    });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(paginas);
    resize(820, 420);
}

// ---------------------------------------------------------------- printing

TFRepCartas::TFRepCartas(QWidget* parent) : ui::ChildWindow("frepcartas", parent)
{
    setWindowTitle("Impresión de Cartas/Documentos");
    // Kept as a replaceable function, so the display can be swapped without touching
    // btnImprimirClick. The maximized state is read from the report only after both calls above it
    // have had their say.
    presentar = [this](report::Report& r) {
        r.setPreviewMaximized(true);
        MaximizarVistaPrevia(r);
        report::Preview::run(r, r.previewMaximized(), this);
    };
    auto* raiz = new QVBoxLayout(this);
    auto* campos = new QWidget(this);
    ui::Fields f(campos);
    editTdo_codigo = f.edit("Tipo Documento", "editTdo_codigo",
                            {.lookup = true, .upper = true, .width = 60});
    editTdo_descripcion = f.beside("editTdo_descripcion", {.readOnly = true, .width = 250});
    editFac_codigo = f.edit("Número Factura", "editFac_codigo", {.width = 100, .right = true});
    editClt_codigo = f.edit("Cliente", "editClt_codigo", {.readOnly = true, .width = 100});
    editNombreCliente = f.beside("editNombreCliente", {.readOnly = true, .width = 250});
    editMonto = f.edit("Monto", "editMonto", {.width = 120, .right = true});
    editFecha = f.date("Fecha Actual", "editFecha");
    editFecha->setDate(QDate::currentDate());
    raiz->addWidget(campos);

    auto* grupo = new QGroupBox("Documentos", this);
    auto* lg = new QVBoxLayout(grupo);
    rgDocumentos = new QButtonGroup(this);
    // The radio buttons are built from this list, so a template registered while the window is
    // open appears only when the window is opened again.
    documentos_ = LeerDocumentosExternos(Conexion());
    for (int i = 0; i < documentos_.size(); ++i) {
        auto* b = new QRadioButton(documentos_.at(i).str("nombre").trimmed(), grupo);
        // The button id is the row's position in documentos_, and btnImprimirClick uses it to find
        // the template. The list must not be reordered or reloaded without rebuilding the buttons.
        rgDocumentos->addButton(b, i);
        lg->addWidget(b);
    }
    // With no templates there is no button 0 and button(0) returns null, hence the check.
    if (!documentos_.isEmpty()) rgDocumentos->button(0)->setChecked(true);
    raiz->addWidget(grupo);

    auto* com = new QWidget(this);
    ui::Fields fc(com);
    memoComentario = fc.memo("Comentario o descripción adicional", "memoComentario", 80);
    raiz->addWidget(com);
    auto* botones = new QHBoxLayout;
    btnImprimir = new QPushButton("Imprimir", this);
    btnImprimir->setObjectName("btnImprimir");
    btnLimpiar = new QPushButton("Limpiar", this);
    btnLimpiar->setObjectName("btnLimpiar");
    // Nothing to print without a registered template.
    btnImprimir->setEnabled(!documentos_.isEmpty());
    botones->addStretch();
    botones->addWidget(btnImprimir);
    botones->addWidget(btnLimpiar);
    raiz->addLayout(botones);

    ui::onExit(editTdo_codigo, [this] { editTdo_codigoExit(); });
    ui::onExit(editFac_codigo, [this] { editFac_codigoExit(); });
    ui::onExit(editMonto, [this] { editMontoExit(); });
    // Printing reads the database and goes through ui::guarded; clearing only touches widgets and
    // a string, so it is called directly.
    connect(btnImprimir, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnImprimirClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    resize(640, 560);
}

void TFRepCartas::editTdo_codigoExit()
{
    const QString tdo = editTdo_codigo->text().trimmed();
    // An empty code blanks the description without a lookup.
    editTdo_descripcion->setText(tdo.isEmpty() ? QString() : BuscarTipoDocumento(tdo));
}

// Loads the invoice identified by the document type and this number. Text that is not a number
// reaches LeerFacturaCarta as 0, because toLongLong returns 0 when it cannot convert.
void TFRepCartas::editFac_codigoExit()
{
    // The old amount and articles go first, so an empty number or a refused invoice cannot leave
    // those of the previous invoice ready to print.
    editMonto->clear();
    gsArticulos.clear();
    const QString numero = editFac_codigo->text().trimmed();
    if (numero.isEmpty()) return;
    FacturaCarta fac;
    try {
        fac = LeerFacturaCarta(Conexion(), editTdo_codigo->text(), numero.toLongLong());
    } catch (const Rechazo&) {
        // The focus returns to the number so it can be corrected, and the same refusal is passed
        // on to the caller. The assignments below run only after a successful read.
        editFac_codigo->setFocus();
        throw;
    }
    editClt_codigo->setText(fac.cliente);
    editNombreCliente->setText(fac.nombreCliente);
    editMonto->setText(FormatearNumero(fac.neto, "#,0.00"));
    gsArticulos = fac.articulos;
}

void TFRepCartas::editMontoExit()
{
    // Converts the text to a number and writes it back with two decimals and thousands separators,
    // so 1234.5 becomes 1,234.50 under this mask. The letter receives this text, not the number.
    editMonto->setText(FormatearNumero(ConvertirTextoANumero(editMonto->text()), "#,###,##0.00"));
}

void TFRepCartas::btnImprimirClick()
{
    // Type, invoice number and date are required; the first one empty takes the focus and printing
    // stops without a message. The amount and the comment may be blank.
    for (QLineEdit* e : {editTdo_codigo, editFac_codigo, static_cast<QLineEdit*>(editFecha)}) {
        if (e->text().trimmed().isEmpty()) {
            e->setFocus();
            return;
        }
    }
    const int elegido = rgDocumentos->checkedId();
    // checkedId gives -1 when no button is checked. Otherwise the id is a list position: the third
    // template has id 2 and is read with documentos_.at(2).
    if (elegido < 0 || elegido >= documentos_.size()) return;
    const db::Row& doc = documentos_.at(elegido);
    PedidoCarta p;
    p.tdo_codigo = editTdo_codigo->text().trimmed();
    p.numero = editFac_codigo->text().trimmed().toLongLong();
    p.fecha = editFecha->date();
    // The amount goes as shown on screen, so a value typed over the invoice's net is the one
    // printed.
    p.montoFacturado = editMonto->text();
    p.comentario = memoComentario->toPlainText();
    p.articulos = gsArticulos;
    p.ubicacion = doc.str("ubicacion");
    p.imprimirBalancePendiente = doc.str("imprimir_balance_pendiente");
    const QByteArray rtf = LlenarCarta(Conexion(), p, gs_ruta);
    std::unique_ptr<report::Report> r =
        ReporteDocumentoRtf(doc.str("nombre").trimmed(), rtf, kAltoCarta);
    // The report belongs to this function and is destroyed when it returns, so a replacement for
    // presentar must finish with it before returning and not keep the reference.
    presentar(*r);
}

void TFRepCartas::btnLimpiarClick()
{
    // The search goes down through nested widgets and takes in the read-only fields and the date,
    // which is a QLineEdit too. The date is left blank, not set back to today, and must be typed
    // again before printing. The chosen template stays selected.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    for (QPlainTextEdit* m : findChildren<QPlainTextEdit*>()) m->clear();
    // The article text is not in a widget, so the loops above do not reach it.
    gsArticulos.clear();
}
