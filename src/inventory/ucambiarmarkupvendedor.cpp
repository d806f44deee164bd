/*
 * Sets one seller markup on the articles that match the article, line, sub-line, brand and
 * warehouse codes typed. Leaving a code field refreshes the description beside it through a
 * lookup; the descriptions are for display and take no part in the change. Accepting asks twice,
 * refuses an empty markup, then hands the trimmed codes, the markup and the audit folder to
 * CambiarMarkupVendedor. A db::Error from there becomes a message, and the fields stay filled for
 * another try.
 */
#include "inventory/ucambiarmarkupvendedor.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/busquedasedit.h"
#include "core/datamodulo.h"
#include "core/globals.h"
#include "core/textos.h"
#include "inventory/precios_reglas.h"
#include "platform/db/error.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

TFCambiarMarkupVendedor::TFCambiarMarkupVendedor(QWidget* parent)
    : ui::ChildWindow("FCambiarMarkupVendedor", parent)
{
    setWindowTitle("Cambio de Markup de Vendedores");
    // Resolved once, when the window is built, so a later change of the working folder does not
    // move it.
    carpetaAuditoria = QDir::current().filePath("files");
    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    const ui::EditOptions codigo{.lookup = true, .upper = true, .width = 90};
    const ui::EditOptions descripcion{.readOnly = true, .width = 260};
    editart_codigo = f.edit("Artículo", "editart_codigo", codigo);
    editart_descripcion = f.beside("editart_descripcion", descripcion);
    editalm_codigo = f.edit("Almacén", "editalm_codigo", codigo);
    editalm_descripcion = f.beside("editalm_descripcion", descripcion);
    editlin_codigo = f.edit("Linea", "editlin_codigo", codigo);
    editlin_descripcion = f.beside("editlin_descripcion", descripcion);
    editsbl_codigo = f.edit("SubLinea", "editsbl_codigo", codigo);
    editsbl_descripcion = f.beside("editsbl_descripcion", descripcion);
    editmar_codigo = f.edit("Marca", "editmar_codigo", codigo);
    editmar_descripcion = f.beside("editmar_descripcion", descripcion);
    editmarkup = f.edit("Markup", "editmarkup", {.width = 90, .right = true});
    f.label("%");

    btnLimpiar = new QPushButton("Limpiar", this);
    btnLimpiar->setObjectName("btnLimpiar");
    btnAceptar = new QPushButton("Aceptar", this);
    btnAceptar->setObjectName("btnAceptar");
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnLimpiar);
    botones->addWidget(btnAceptar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(panel);
    todo->addLayout(botones);
    resize(520, 300);

    // The old description is cleared first, so an emptied code does not keep the previous
    // article's text beside it.
    ui::onExit(editart_codigo, [this] {
        editart_descripcion->clear();
        if (!editart_codigo->text().trimmed().isEmpty())
            editart_descripcion->setText(BuscarArticuloEdit(editart_codigo));
    });
    ui::onExit(editalm_codigo, [this] {
        editalm_descripcion->clear();
        if (!editalm_codigo->text().trimmed().isEmpty())
            editalm_descripcion->setText(BuscarAlmacenEdit(editalm_codigo, true));
    });
    // Unlike the other codes, the line is also left in the global gs_lin_codigo, which turns empty
    // when the field does.
    ui::onExit(editlin_codigo, [this] {
        editlin_descripcion->clear();
        gs_lin_codigo = editlin_codigo->text().trimmed();
        if (!gs_lin_codigo.isEmpty()) editlin_descripcion->setText(BuscarLinea(gs_lin_codigo));
    });
    // A sub-line is looked up under its line, so the result depends on what the line field holds
    // at this moment.
    ui::onExit(editsbl_codigo, [this] {
        editsbl_descripcion->clear();
        if (!editsbl_codigo->text().trimmed().isEmpty())
            editsbl_descripcion->setText(BuscarSubLinea(editlin_codigo->text().trimmed(),
                                                        editsbl_codigo->text().trimmed()));
    });
    ui::onExit(editmar_codigo, [this] {
        editmar_descripcion->clear();
        if (!editmar_codigo->text().trimmed().isEmpty())
            editmar_descripcion->setText(BuscarMarca(editmar_codigo->text().trimmed()));
    });
    // Rewrites the number with two decimals, so 1234.5 is shown as 1,234.50; btnAceptarClick
    // converts this text back to a number.
    ui::onExit(editmarkup, [this] {
        editmarkup->setText(num::formatear(ConvertirTextoANumero(editmarkup->text()), "#,##0.00"));
    });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
}

TFCambiarMarkupVendedor::~TFCambiarMarkupVendedor()
{
    // Done here because Qt destroys the child widgets later, in the base destructors, when the
    // members used by the exit lambdas are already gone.
    disconnectHandlers();
}

void TFCambiarMarkupVendedor::btnLimpiarClick()
{
    // The search is recursive, since the fields are children of the inner panel; it empties the
    // descriptions and the markup too.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
}

void TFCambiarMarkupVendedor::btnAceptarClick()
{
    if (!ui::preguntar("Desea Cambiar el Markup de Vendedores a los artículos según el criterio "
                       "seleccionado ?",
                       false) ||
        !ui::preguntar("Está seguro(a) de Cambiar el Markup de Vendedores a los artículos según "
                       "el criterio seleccionado ?",
                       false))
        return;
    const QString texto = editmarkup->text().trimmed();
    // An empty markup would set every matching article to nothing: refused before any write.
    if (texto.isEmpty()) {
        ui::mostrarError("Proceso Cancelado debido al siguiente mensaje: Debe especificar el Markup.");
        editmarkup->setFocus();
        return;
    }
    // The values are matched by position: article, line, sub-line, brand. All are strings, so a
    // swapped pair would still compile and select other articles. The warehouse is not part of the
    // criterion and travels as its own argument.
    const CriterioArticulos criterio{editart_codigo->text().trimmed(),
                                     editlin_codigo->text().trimmed(),
                                     editsbl_codigo->text().trimmed(),
                                     editmar_codigo->text().trimmed()};
    try {
        CambiarMarkupVendedor(fdatamodulo->principal(), criterio, editalm_codigo->text().trimmed(),
                              ConvertirTextoANumero(texto), carpetaAuditoria);
    } catch (const db::Error& e) {
        ui::mostrarError("Proceso Cancelado debido al siguiente mensaje: " + e.text());
        return;
    }
    ui::informar("Proceso Concluido Satisfactoriamente.");
}
