/*
 * Applies one markup to the articles that match the criteria on screen. The base class supplies
 * the criteria boxes, this class adds the markup box and the buttons, and the change itself is
 * handed to CambiarMarkupVendedor together with the audit folder. Accepting goes through two
 * confirmations, then the check for an empty markup, then the update, whose database errors are
 * shown here.
 */
#include "inventory/screens/ucambiarmarkupvendedor.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "inventory/precios_reglas.h"
#include "platform/db/error.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

TFCambiarMarkupVendedor::TFCambiarMarkupVendedor(QWidget* parent)
    : TFormaCriterioArticulos("FCambiarMarkupVendedor", "Cambio de Markup de Vendedores", parent)
{
    // The working folder is read once, when the window is built; a later change of it does not
    // move the audit files.
    carpetaAuditoria = QDir::current().filePath("files");
    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    // Creating the criteria first places their boxes above the markup in the same panel.
    crearCriterio(f);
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

    // Rewrites the number in its display form, so 12.5 shows as 12.50 and 1234.5 as 1,234.50.
    // Accepting parses this text again, so the conversion has to read what the format writes.
    ui::onExit(editmarkup, [this] {
        editmarkup->setText(num::formatear(ConvertirTextoANumero(editmarkup->text()), "#,##0.00"));
    });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
}

void TFCambiarMarkupVendedor::btnLimpiarClick()
{
    // The search for children is recursive, so it reaches the boxes created by the base class as
    // well, and a box added later is cleared without further code.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
}

void TFCambiarMarkupVendedor::btnAceptarClick()
{
    if (!ui::preguntar("Desea Cambiar el Markup de Vendedores a los artículos según el criterio "
                       "seleccionado ?",
                       false, ui::kConfirmacionEnfatica) ||
        !ui::preguntar("Está seguro(a) de Cambiar el Markup de Vendedores a los artículos según "
                       "el criterio seleccionado ?",
                       false, ui::kConfirmacionEnfatica))
        return;
    const QString texto = editmarkup->text().trimmed();
    // An empty markup would set every matching article to nothing: refused before any write.
    if (texto.isEmpty()) {
        ui::mostrarError("Proceso Cancelado debido al siguiente mensaje: Debe especificar el Markup.");
        editmarkup->setFocus();
        return;
    }
    try {
        // The warehouse travels apart from the criteria. The data module must exist by now, as it
        // is used without a check. On a database error the boxes keep their contents, so the user
        // can correct and accept again.
        CambiarMarkupVendedor(fdatamodulo->principal(), criterio(), editalm_codigo->text().trimmed(),
                              ConvertirTextoANumero(texto), carpetaAuditoria);
    } catch (const db::Error& e) {
        ui::mostrarError("Proceso Cancelado debido al siguiente mensaje: " + e.text());
        return;
    }
    ui::informar("Proceso Concluido Satisfactoriamente.");
}
