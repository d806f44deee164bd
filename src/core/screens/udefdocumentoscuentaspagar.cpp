/*
 * Configures the payables module on top of a shared documents form. The constructor declares three
 * document type columns of the parameter table and then calls construir with the check boxes for
 * the document types. The overrides add a comment box for the type and build the tab where those
 * three columns are edited.
 */
#include "core/screens/udefdocumentoscuentaspagar.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/screens/utiposdocumentoscomun.h"
#include "platform/ui/campos.h"
#include "platform/ui/enlaces.h"

TFDefDocumentosCuentasPagar::TFDefDocumentosCuentasPagar(QWidget* parent)
    : TFDefDocumentosModulo(ModuloDocumentos::CuentasPagar, "FDefDocumentosCuentasPagar",
                            "Configuración de Cuentas por Pagar", "parametros_cxp", parent)
{
    // The same three columns are bound in crearTabParametros; the upper-case rule is set here on
    // the column and again on each box.
    for (const char* c : {"tdo_diferencia_prima_nd", "tdo_diferencia_prima_nc", "tdo_compras"})
        tblParametros->field(QString::fromLatin1(c), db::FieldKind::Text, 4).asUpper();

    // Called from this body and not from the base constructor, where virtual calls would not yet
    // reach the overrides below. tdo_autorizar takes no value pair here, whereas the receivables
    // form reverses it with "N" and "S".
    construir({{"Secuencia Automática", "tdo_secuencia_auto"},
               // Payable documents post when saved when the type says so.
               {"Actualizar al Grabar", "tdo_autorizar"},
               {"Hacer Vista Previa", "tdo_vista_previa"},
               {"NCF", "tdo_ind_ncf"},
               {"Imprimir Encabezados", "tdo_ind_encabezados"},
               {"Autorizar antes Imprimir", "tdo_autorizar_imprimir"},
               {"Imprimir Logo", "tdo_ind_logo"},
               {"Afecta Caja", "tdo_ind_cuadre_caja"},
               {"Reclasificacion", "tdo_ind_reclasificacion"},
               {"Entrada de Diario", "tdo_ediario_banco", "E", "N"}});
}

void TFDefDocumentosCuentasPagar::controlesModulo(ui::Fields& f, ui::FieldBinder* b)
{
    edittdo_comentario = f.edit("Comentario", "edittdo_comentario");
    b->edit(edittdo_comentario, "tdo_comentario");
}

QWidget* TFDefDocumentosCuentasPagar::crearTabParametros(ui::FieldBinder* b)
{
    auto* tab = new QWidget;
    auto* v = new QVBoxLayout(tab);
    auto* prima = new QGroupBox("Documentos Diferencia en Prima", tab);
    ui::Fields g(prima);
    b->edit(g.edit("Débito", "edittdo_diferencia_prima_nd", {.upper = true, .width = 60}),
            "tdo_diferencia_prima_nd");
    // Read-only boxes of the original layout; nothing fills them.
    g.beside("editdescripcion_prima_nd", {.readOnly = true, .width = 240});
    b->edit(g.edit("Crédito", "edittdo_diferencia_prima_nc", {.upper = true, .width = 60}),
            "tdo_diferencia_prima_nc");
    g.beside("editdescripcion_prima_nc", {.readOnly = true, .width = 240});
    ControlesALaIzquierda(g);
    v->addWidget(prima);
    // A second Fields on its own plain widget keeps the purchases type outside the premium
    // difference group.
    auto* compras = new QWidget(tab);
    ui::Fields f(compras);
    b->edit(f.edit("TDO Compras", "edittdo_compras", {.upper = true, .width = 60}), "tdo_compras");
    ControlesALaIzquierda(f);
    v->addWidget(compras);
    // The stretch takes the spare height, so both blocks stay at the top when the tab grows.
    v->addStretch(1);
    return tab;
}
