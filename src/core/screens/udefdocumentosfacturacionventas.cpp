/*
 * Configures the invoicing and sales module on top of a shared documents form. The constructor
 * declares columns of the parameter table, then calls construir with the check boxes for the
 * document types. One override adds the export target, print model and heading message of a type;
 * the other builds the parameter tab, with codes and combos on the left, and figures, labels and a
 * grid of marks on the right. Small local helpers create each control and bind it in one step,
 * using the column name for both.
 */
#include "core/screens/udefdocumentosfacturacionventas.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/screens/utiposdocumentoscomun.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/enlaces.h"

TFDefDocumentosFacturacionVentas::TFDefDocumentosFacturacionVentas(QWidget* parent)
    : TFDefDocumentosModulo(ModuloDocumentos::FacturacionVentas, "FDefDocumentosFacturacionVentas",
                            "Configuración de Facturación y Ventas", "parametros_fac", parent)
{
    db::TableDataset* p = tblParametros;
    // These columns, together with par_clt_codigo below, are the ones the codigo helper edits in
    // crearTabParametros; keep the two sets in step when adding a code.
    for (const char* c :
         {"par_tdo_iniciales", "par_ven_codigo", "par_fpa_codigo", "par_cpa_codigo",
          "par_tdo_codigo", "par_alm_codigo", "par_tdo_codigo_conduces", "caj_codigo",
          "tdo_prefactura", "tdo_recibo_devolucion", "tdo_devolucion_inicial"})
        p->field(QString::fromLatin1(c), db::FieldKind::Text, 4).asUpper();
    p->field("par_clt_codigo", db::FieldKind::Text, 15).asUpper();
    p->field("par_label_cantidad", db::FieldKind::Text, 20);
    p->field("par_label_cant_desglosada", db::FieldKind::Text, 20);
    p->field("par_dias_gracia_anular", db::FieldKind::Number);
    // Only the discount and the interest get the two-decimal mask; the grace days above go without
    // one.
    p->field("par_descuento", db::FieldKind::Number).withMask("#,0.00");
    p->field("par_porciento_interes", db::FieldKind::Number).withMask("#,0.00");

    // Comes last, once the parameter columns are declared, and from this body so that virtual
    // calls reach the overrides below. No entry here carries its own value pair. tdo_ediario_banco
    // is left out because controlesModulo edits it with a combo.
    construir({{"Existencia Artículo", "tdo_afecta_existencia"},
               {"Secuencia Automática", "tdo_secuencia_auto"},
               {"Actualizar al Imprimir", "tdo_autorizar"},
               {"Hacer Vista Previa", "tdo_vista_previa"},
               {"NCF", "tdo_ind_ncf"},
               {"Imprimir Encabezados", "tdo_ind_encabezados"},
               {"Autorizar antes imp.", "tdo_autorizar_imprimir"},
               {"Imprimir Logo", "tdo_ind_logo"},
               {"Afecta Pagarés", "tdo_afecta_pagares"},
               {"Pedir Forma de Pago", "tdo_presentar_desglose"},
               {"Afecta Caja", "tdo_ind_cuadre_caja"},
               {"Mod. F.", "tdo_modificar_fecha"},
               {"SCR", "tdo_requiere_scr"}});
}

void TFDefDocumentosFacturacionVentas::controlesModulo(ui::Fields& f, ui::FieldBinder* b)
{
    // "Ninguno" ("N"): the type's sales book no accounting lines.
    cbtdo_ediario_banco = f.combo("Exportar A", "cbtdo_ediario_banco", {}, 1);
    // Three choices need a combo: the receivables and payables forms edit this same column with a
    // check box, which offers only E and N.
    cbtdo_ediario_banco->addEntry("N", "Ninguno");
    cbtdo_ediario_banco->addEntry("E", "Entrada Diario");
    cbtdo_ediario_banco->addEntry("B", "Banco");
    b->combo(cbtdo_ediario_banco, "tdo_ediario_banco");
    edittdo_modelo_impresion =
        f.edit("Modelo", "edittdo_modelo_impresion", {.lookup = true, .width = 60});
    b->edit(edittdo_modelo_impresion, "tdo_modelo_impresion");
    // The available layouts are listed nowhere yet; the button stays for the users who know it.
    btnVerModelos = f.button("Ver Modelos de Impresión Disponibles", "btnVerModelos");
    memotdo_msg_encabezado = f.memo("MSG Encabezado", "memotdo_msg_encabezado");
    b->memo(memotdo_msg_encabezado, "tdo_msg_encabezado");
}

QWidget* TFDefDocumentosFacturacionVentas::crearTabParametros(ui::FieldBinder* b)
{
    // The tab has no parent yet, so the caller has to take it over; the two halves belong to it
    // and are deleted with it.
    auto* tab = new QWidget;
    auto* l = new QHBoxLayout(tab);
    auto* izquierda = new QWidget(tab);
    auto* derecha = new QWidget(tab);
    l->addWidget(izquierda);
    l->addWidget(derecha);

    ui::Fields f(izquierda);
    // Creates an upper-case box named after its column and binds it. The width defaults to 60, and
    // only the customer code asks for more, 120.
    auto codigo = [&](const QString& titulo, const QString& columna, int ancho = 60) {
        b->edit(f.edit(titulo, "edit" + columna, {.upper = true, .width = ancho}), columna);
    };
    codigo("Factura", "par_tdo_codigo");
    codigo("PreFactura", "tdo_prefactura");
    codigo("Conduce", "par_tdo_codigo_conduces");
    codigo("Inicial", "par_tdo_iniciales");
    codigo("Rec. D.V.", "tdo_recibo_devolucion");
    codigo("Dev. Inicial", "tdo_devolucion_inicial");
    codigo("Vendedor", "par_ven_codigo");
    codigo("Cliente", "par_clt_codigo", 120);
    codigo("Forma de Pago", "par_fpa_codigo");
    codigo("Condición de Pago", "par_cpa_codigo");
    codigo("Almacén", "par_alm_codigo");
    codigo("Caja", "caj_codigo");
    // Cash and credit invoices share this list of sizes but are stored in separate columns, so
    // each can print in its own format.
    const QStringList tamanos = {"C- Página Completa", "M- Media Página", "P- Punto de Venta"};
    b->combo(f.combo("Tamaño FT Contado", "cbpar_formato_factura_co", tamanos, 1),
             "par_formato_factura_co");
    b->combo(f.combo("Tamaño FT Crédito", "cbpar_formato_factura_cr", tamanos, 1),
             "par_formato_factura_cr");
    auto* comisiones = f.combo("Comisiones", "cbpar_pago_comisiones", {});
    // Each entry pairs a one-letter code with the caption shown, so a caption can be reworded
    // while the code must stay as existing rows hold it.
    comisiones->addEntry("V", "Venta Total");
    comisiones->addEntry("U", "Utilidad");
    comisiones->addEntry("P", "Producto-Zona");
    comisiones->addEntry("M", "Minimo");
    b->combo(comisiones, "par_pago_comisiones");
    // This list gives plain texts with no separate codes, unlike the commission entries, so
    // rewording one may leave stored values without a match.
    b->combo(f.combo("Base itbis pago tarjeta", "cbpar_base_itbis_tarjeta", {"Neto", "Subtotal"}),
             "par_base_itbis_tarjeta");
    f.stretch();
    ControlesALaIzquierda(f);

    ui::Fields g(derecha);
    // Counterpart of codigo for the right half: it adds to g, aligns the figure to the right and
    // does not ask for upper case.
    auto numero = [&](const QString& titulo, const QString& columna) {
        b->edit(g.edit(titulo, "edit" + columna, {.width = 80, .right = true}), columna);
    };
    numero("Gracia Anular", "par_dias_gracia_anular");
    numero("Descuento", "par_descuento");
    numero("Interes", "par_porciento_interes");
    // These two are free text, so they skip both helpers: one would force upper case and the other
    // align them to the right.
    b->edit(g.edit("Cantidad Facturada", "editpar_label_cantidad", {.width = 160}),
            "par_label_cantidad");
    b->edit(g.edit("Cantidad Desglosada", "editpar_label_cant_desglosada", {.width = 160}),
            "par_label_cant_desglosada");

    auto* marcas = new QGroupBox(derecha);
    auto* m = new QGridLayout(marcas);
    // Pairs of caption and column. Go by the pair and not by the column's name, since some differ
    // widely: "Multi Vend." is kept in par_formato_pagare_unico.
    const QList<QPair<const char*, const char*>> casillas = {
        {"Facturar Punto de Venta", "par_facturar_pvta"},
        {"Transparentar Itbis", "par_transparentar_itbis"},
        {"Presentar Precios", "par_presentar_precios"},
        {"Autorizar FT sin existencia", "par_ind_backorder"},
        {"Cond. Auto.", "par_sf_conduce"},
        {"Financiamiento Ext", "par_ind_tres_d"},
        {"Multi Vend.", "par_formato_pagare_unico"},
        {"Transp. Interés FT", "transparentar_interes_factura"},
        {"Cond. Inf.", "par_conduce_informativo"},
        {"Ctrl. Exis. POS", "par_controlar_existencia_pos"},
        {"MultiEmpresa", "par_indicador_multiempresa"},
        {"Autorizar FT Inicial Futuro", "par_autorizar_inicial_futurista"},
        {"Iniciales en PVTA", "par_iniciales_pvta"}};
    for (int i = 0; i < casillas.size(); ++i) {
        // Column names are plain ASCII, so Latin-1 reads them correctly; captions may carry
        // accents, as in "Transp. Interés FT", and need UTF-8.
        const QString columna = QString::fromLatin1(casillas[i].second);
        auto* c = new QCheckBox(QString::fromUtf8(casillas[i].first), marcas);
        // Follows the naming of the other check boxes, "chk" plus the column, because a box made
        // by hand gets no object name of its own.
        c->setObjectName("chk" + columna);
        b->check(c, columna);
        // Fills two columns row by row: index 0 goes to row 0, column 0, index 1 to row 0, column
        // 1, and the last, 12, to row 6, column 0. Inserting a pair in the middle shifts all those
        // after it.
        m->addWidget(c, i / 2, i % 2);
    }
    g.wide(marcas);
    g.stretch();
    ControlesALaIzquierda(g);
    return tab;
}
