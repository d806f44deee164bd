/*
 * Fills in the shared document-type screen for inventory and purchases. The constructor adds
 * column rules to the parameter dataset and then calls construir, which calls back into
 * controlesModulo and crearTabParametros to build the module's own controls. After that the base
 * class drives the code: tipoMostrado runs when a type is displayed and entradaElegida when a kind
 * is picked during an edit. The two exit handlers look up the name that belongs to a typed code
 * and put it in the read-only box beside it.
 */
#include "core/screens/udefdocumentosinventariocompras.h"

#include <QLineEdit>

#include "core/context/globals.h"
#include "core/lookups/busquedas.h"
#include "core/screens/utiposdocumentoscomun.h"
#include "platform/db/abort.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/enlaces.h"
#include "platform/ui/messages.h"

TFDefDocumentosInventarioCompras::TFDefDocumentosInventarioCompras(QWidget* parent)
    : TFDefDocumentosModulo(ModuloDocumentos::InventarioCompras, "FDefDocumentosInventarioCompras",
                            "Configuración de Inventario y Compras", "parametros_inv", parent)
{
    // The base constructor has already created this dataset over parametros_inv, so its fields can
    // be declared here. This has to precede construir, which binds controls to the same columns.
    db::TableDataset* p = tblParametros;
    for (const char* c :
         {"par_tdo_orden_compra", "par_tdo_cotizaciones", "par_tdo_entrada_fisico",
          "par_tdo_salida_fisico", "par_tdo_ajuste_costos", "par_tdo_ajuste_precios",
          "tdo_orden_produccion", "par_tdo_liquidacion", "tdo_entrada_transferencia",
          "tdo_salida_transferencia", "alm_inventario_proceso", "cdc_codigo_fisico"})
        p->field(QString::fromLatin1(c), db::FieldKind::Text, 4).asUpper();
    p->field("par_palabra_clave", db::FieldKind::Text, 20).asUpper();
    p->field("par_codigo_verificador", db::FieldKind::Text, 20).asUpper();

    // Called here and not in the base constructor because it makes virtual calls: during base
    // construction they would not reach this class, and crearTabParametros is pure there. A box
    // given as two strings stores S or N, the defaults of CasillaTipoDocumento; the last one
    // stores E or N. The twelve boxes fill four rows of three.
    construir({{"Afecta Costos", "tdo_afecta_costo"},
               {"Existencia Artículo", "tdo_afecta_existencia"},
               {"Secuencia Automática", "tdo_secuencia_auto"},
               {"Actualizar", "tdo_autorizar"},
               {"Hacer Vista Previa", "tdo_vista_previa"},
               {"NCF", "tdo_ind_ncf"},
               {"Imprimir Encabezados", "tdo_ind_encabezados"},
               {"Autorizar antes Imprimir", "tdo_autorizar_imprimir"},
               {"Imprimir Logo", "tdo_ind_logo"},
               {"Afecta Cuentas por Pagar", "tdo_afecta_cxp"},
               {"Restringido USR", "tdo_restringido"},
               {"Entrada de Diario", "tdo_ediario_banco", "E", "N"}});
}

void TFDefDocumentosInventarioCompras::controlesModulo(ui::Fields& f, ui::FieldBinder* b)
{
    edittdo_modelo_impresion =
        f.edit("Modelo", "edittdo_modelo_impresion", {.lookup = true, .width = 60});
    b->edit(edittdo_modelo_impresion, "tdo_modelo_impresion");
    editccg_codigo =
        f.edit("Clase Costo/Gasto", "editccg_codigo", {.lookup = true, .upper = true, .width = 60});
    b->edit(editccg_codigo, "ccg_codigo");
    // Not bound to a column: tipoMostrado fills it when a type is shown and editccg_codigoExit
    // when the code is typed.
    editccg_descripcion = f.beside("editccg_descripcion", {.readOnly = true, .width = 260});
    ui::onExit(editccg_codigo, [this] { editccg_codigoExit(); });
    edittdo_comentario = f.edit("Comentario", "edittdo_comentario");
    b->edit(edittdo_comentario, "tdo_comentario");
}

// Controls are bound through b, the binder that construir makes for tblParametros, so their values
// belong to the company's parameter row and not to the document type on the first tab.
QWidget* TFDefDocumentosInventarioCompras::crearTabParametros(ui::FieldBinder* b)
{
    auto* tab = new QWidget;
    ui::Fields f(tab);
    b->combo(
        f.combo("Secuencia Artículos", "cbpar_secuencia_articulos", {"Manual", "Automática"}, 1),
        "par_secuencia_articulos");
    b->combo(f.combo("Costo Utilizado", "cbpar_costo_utilizado",
                     {"Estandar", "Promedio", "Ultimo Costo"}, 1),
             "par_costo_utilizado");
    // Each pair is a caption and its column. The column also gives the object name, so
    // par_tdo_cotizaciones gets the box editpar_tdo_cotizaciones; renaming a column here renames
    // the control too.
    const QList<QPair<const char*, const char*>> tipos = {
        {"Orden Compras", "par_tdo_orden_compra"},
        {"Cotizaciones", "par_tdo_cotizaciones"},
        {"Entrada Físico", "par_tdo_entrada_fisico"},
        {"Salida Físico", "par_tdo_salida_fisico"},
        {"Actualizar Costos", "par_tdo_ajuste_costos"},
        {"Actualizar Precios", "par_tdo_ajuste_precios"},
        {"Ordenes Pedidos", "tdo_orden_produccion"},
        {"Liquidación", "par_tdo_liquidacion"},
        {"Ent. Trans.", "tdo_entrada_transferencia"},
        {"Sal. Trans.", "tdo_salida_transferencia"}};
    for (const auto& t : tipos) {
        const QString columna = QString::fromLatin1(t.second);
        b->edit(f.edit(QString::fromUtf8(t.first), "edit" + columna, {.upper = true, .width = 60}),
                columna);
    }
    // The concept a physical count books its differences on (its account against the stock's).
    editcdc_codigo_fisico =
        f.edit("Concepto DC", "editcdc_codigo_fisico", {.lookup = true, .upper = true, .width = 60});
    b->edit(editcdc_codigo_fisico, "cdc_codigo_fisico");
    editcdc_descripcion_fisico =
        f.beside("editcdc_descripcion_fisico", {.readOnly = true, .width = 260});
    ui::onExit(editcdc_codigo_fisico, [this] { editcdc_codigo_fisicoExit(); });
    b->edit(f.edit("Clave", "editpar_palabra_clave",
                   {.upper = true,
                    .hint = "Código internacional asignado a la empresa para los códigos de "
                            "barra.",
                    .width = 140}),
            "par_palabra_clave");
    // Kept with the row; the barcode generation reads them.
    auto* ean = f.beside("editpar_codigo_verificador", {.upper = true, .width = 100});
    ean->hide();
    b->edit(ean, "par_codigo_verificador");
    auto* almacen = f.beside("editalm_inventario_proceso", {.upper = true, .width = 60});
    almacen->hide();
    b->edit(almacen, "alm_inventario_proceso");
    b->check(f.check("Controlar Margen en compras", "chkpar_ind_inventario_proceso"),
             "par_ind_inventario_proceso");
    b->check(f.check("Validar Totales en Compras", "chkpar_ind_validar_total_compra"),
             "par_ind_validar_total_compra");
    // Created without entries so that each can pair a stored code with a caption: the column
    // par_liquidacion_afecta_precios holds S or N while the user sees Si or No.
    auto* liquidacion =
        f.combo("Liquidacion afecta precios existentes", "cbpar_liquidacion_afecta_precios", {});
    liquidacion->addEntry("S", "Si");
    liquidacion->addEntry("N", "No");
    liquidacion->setToolTip(
        "La liquidación afectara o no los precios en artículos que ya lo tengan.");
    b->combo(liquidacion, "par_liquidacion_afecta_precios");
    auto* puerto =
        f.combo("Puerto de salida para los códigos de barra.", "rgpar_puerto_salida_label", {});
    puerto->addEntry("1", "Puerto Paralelo");
    puerto->addEntry("2", "COM1");
    puerto->setToolTip("Seleccione el puerto de salida para los códigos de barra.");
    b->combo(puerto, "par_puerto_salida_label");
    // A column of its own: sharing the label port's column, each control undid the other.
    b->check(f.check("COM afectan todos los almacenes", "chkpar_compras_todos_almacenes"),
             "par_compras_todos_almacenes");
    f.stretch();
    ControlesALaIzquierda(f);
    return tab;
}

// Clears first, so a type without a class does not keep the name of the type shown before it. The
// code comes from the row, not from the edit box, and no found flag is asked for, so moving
// through the list never stops on an unknown class as editccg_codigoExit does.
void TFDefDocumentosInventarioCompras::tipoMostrado()
{
    editccg_descripcion->clear();
    const QString codigo = tbl_tipos_documentos->str("ccg_codigo").trimmed();
    if (!codigo.isEmpty())
        editccg_descripcion->setText(
            DescripcionClaseCostoGasto(tbl_tipos_documentos->connection(), gs_cia_codigo, codigo));
}

// Derives the accounts-payable flag from the chosen kind and writes it to the column behind the
// box Afecta Cuentas por Pagar. cbTipoSeleccion calls this with the row already in edit or insert
// state, which setValue needs here. Leaving the selector repeats the call, so the flag is derived
// again then.
void TFDefDocumentosInventarioCompras::entradaElegida(const EntradaTipoDocumento& e)
{
    tbl_tipos_documentos->setValue("tdo_afecta_cxp", AfectaCxpInventario(e.tdo_tipo));
}

// An empty code just blanks the name. Unlike the class code, the concept is not checked here: the
// box shows whatever the lookup returns and the exit goes on.
void TFDefDocumentosInventarioCompras::editcdc_codigo_fisicoExit()
{
    editcdc_descripcion_fisico->clear();
    const QString codigo = editcdc_codigo_fisico->text().trimmed();
    if (codigo.isEmpty()) return;
    editcdc_descripcion_fisico->setText(BuscarConceptoDebitoCredito(codigo));
}

// An empty class is accepted, since the field is optional here. A code that is typed must exist:
// the lookup reports that through encontrada, because the returned name alone does not tell a
// missing class from one without a description.
void TFDefDocumentosInventarioCompras::editccg_codigoExit()
{
    editccg_descripcion->clear();
    const QString codigo = editccg_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    bool encontrada = false;
    const QString nombre = DescripcionClaseCostoGasto(tbl_tipos_documentos->connection(),
                                                      gs_cia_codigo, codigo, &encontrada);
    if (!encontrada) {
        ui::informar("Clase de costos y gastos no definida.");
        // The focus goes back before the throw, as nothing after it runs. The Abort carries no
        // text because the user has just been told the reason.
        editccg_codigo->setFocus();
        throw db::Abort();
    }
    editccg_descripcion->setText(nombre);
}
