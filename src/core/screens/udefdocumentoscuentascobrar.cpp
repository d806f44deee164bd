/*
 * Configures the receivables module on top of a shared documents form. The constructor declares
 * columns of the parameter table and hooks the values for new and saved rows, then passes
 * construir the check boxes for the document types. The two overrides supply what is particular to
 * this module: extra controls for a type, and the tab that edits the parameter row. Controls are
 * tied to data by column name, so a name must be spelled alike in its declaration and its binding.
 */
#include "core/screens/udefdocumentoscuentascobrar.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "core/screens/utiposdocumentoscomun.h"
#include "platform/ui/campos.h"
#include "platform/ui/enlaces.h"

TFDefDocumentosCuentasCobrar::TFDefDocumentosCuentasCobrar(QWidget* parent)
    : TFDefDocumentosModulo(ModuloDocumentos::CuentasCobrar, "FDefDocumentosCuentasCobrar",
                            "Configuración de Cuentas por Cobrar", "parametros_cxc", parent)
{
    db::TableDataset* p = tblParametros;
    // These eight columns are the ones the codigo helper in crearTabParametros edits, so a code
    // added to one list belongs in the other too.
    for (const char* c : {"tdo_recibos_cr", "tdo_nd", "tdo_nc", "tdo_ri", "par_cob_codigo",
                          "tdo_acuerdo_pago", "tdo_relacion_cobrador", "tdo_recibo_cobrador"})
        p->field(QString::fromLatin1(c), db::FieldKind::Text, 4).asUpper();
    p->field("par_cargos", db::FieldKind::Number).withMask("#,0.00");
    p->field("par_descuentos", db::FieldKind::Number).withMask("#,0.00");
    p->field("par_cargos_gracia", db::FieldKind::Integer);
    p->field("par_descuentos_gracia", db::FieldKind::Integer);
    // Fills a fresh parameter row from column and value pairs kept outside this form. The lambda
    // captures nothing and works only on the dataset passed in.
    p->onNewRecord = [](db::TableDataset& d) {
        for (const auto& v : ValoresNuevosParametrosCxc()) d.setValue(v.first, v.second);
    };
    // Writes its pairs without looking at what the row holds, so a value typed into one of these
    // columns is replaced on saving.
    p->beforePost = [](db::TableDataset& d) {
        for (const auto& v : ValoresAlGrabarParametrosCxc()) d.setValue(v.first, v.second);
    };

    // Must run in this constructor's body: a virtual call made meanwhile reaches the overrides
    // below, and the control pointers have already had their nullptr initializers, which would
    // otherwise wipe what the overrides assign. Where an entry carries two letters, they are the
    // ticked and cleared values: "Entrada de Diario" gives E or N.
    construir({{"Secuencia Automática", "tdo_secuencia_auto"},
               // Receivable documents post when saved unless the type holds them back ("S").
               {"Actualizar al Grabar", "tdo_autorizar", "N", "S"},
               {"Hacer Vista Previa", "tdo_vista_previa"},
               {"NCF", "tdo_ind_ncf"},
               {"Imprimir Encabezados", "tdo_ind_encabezados"},
               {"Autorizar antes Imprimir", "tdo_autorizar_imprimir"},
               {"Imprimir Logo", "tdo_ind_logo"},
               {"Afecta Pagarés", "tdo_afecta_pagares"},
               {"Pedir Forma de Pago", "tdo_presentar_desglose"},
               {"Afecta Caja", "tdo_ind_cuadre_caja"},
               {"Modificar Fecha", "tdo_modificar_fecha"},
               {"Comisión", "tdo_afecta_comision"},
               {"Entrada de Diario", "tdo_ediario_banco", "E", "N"},
               {"Imprimir compañía", "tdo_imprimir_cia"}});
}

void TFDefDocumentosCuentasCobrar::controlesModulo(ui::Fields& f, ui::FieldBinder* b)
{
    edittdo_comentario = f.edit("Comentario", "edittdo_comentario");
    b->edit(edittdo_comentario, "tdo_comentario");
    memotdo_msg_encabezado = f.memo("MSG Encabezado", "memotdo_msg_encabezado");
    b->memo(memotdo_msg_encabezado, "tdo_msg_encabezado");
}

QWidget* TFDefDocumentosCuentasCobrar::crearTabParametros(ui::FieldBinder* b)
{
    // Created without a parent, so whoever receives the tab must place it in a parent widget or
    // delete it.
    auto* tab = new QWidget;
    auto* l = new QHBoxLayout(tab);
    auto* izquierda = new QWidget(tab);
    auto* derecha = new QWidget(tab);
    l->addWidget(izquierda);
    l->addWidget(derecha);

    ui::Fields f(izquierda);
    // One column name serves for both binding and object name: "tdo_nd" gives a box named
    // "edittdo_nd" bound to tdo_nd.
    auto codigo = [&](const QString& titulo, const QString& columna) {
        b->edit(f.edit(titulo, "edit" + columna, {.upper = true, .width = 60}), columna);
    };
    codigo("Rec. de  Anticipo", "tdo_recibos_cr");
    codigo("Nota de Débito", "tdo_nd");
    codigo("Nota de Crédito", "tdo_nc");
    codigo("Recibos de Ingreso", "tdo_ri");
    codigo("Acuerdos de Pago", "tdo_acuerdo_pago");
    codigo("Relación de Cob.", "tdo_relacion_cobrador");
    codigo("Recibos de cob.", "tdo_recibo_cobrador");
    codigo("Cobrador", "par_cob_codigo");
    b->check(f.check("Requerir aprobación solicitud de crédito", "chkrequiere_aprobar_scr"),
             "requiere_aprobar_scr");
    b->check(f.check("Presentar Cargos Recibos", "chkpresentar_cargo_recibo"),
             "presentar_cargo_recibo");
    b->check(f.check("Cargo Acumulativo", "chkcargo_acumulativo"), "cargo_acumulativo");
    chkcargo_base_ultimo_pago = f.check("Cargo Base Ultimo Pago", "chkcargo_base_ultimo_pago");
    // An explicit hide() holds when the parent is shown, so the box stays out of sight until
    // something shows it through the member; its column is bound all the same.
    chkcargo_base_ultimo_pago->hide();
    b->check(chkcargo_base_ultimo_pago, "cargo_base_ultimo_pago");
    f.stretch();
    ControlesALaIzquierda(f);

    auto* v = new QVBoxLayout(derecha);
    // Builds one titled box with a percentage, grace days and an automatic mark, and returns its
    // Fields so that the caller can add more controls to the same box.
    auto grupo = [&](const QString& titulo, const QString& porciento, const QString& gracia,
                     const QString& automatico, const QString& casilla) {
        auto* g = new QGroupBox(titulo, derecha);
        ui::Fields c(g);
        b->edit(c.edit("Porciento", "edit" + porciento, {.width = 80, .right = true}), porciento);
        b->edit(c.edit("Días de Gracia", "edit" + gracia, {.width = 80, .right = true}), gracia);
        b->check(c.check(casilla, "chk" + automatico), automatico);
        ControlesALaIzquierda(c);
        v->addWidget(g);
        return c;
    };
    ui::Fields cargos =
        grupo("Cargos", "par_cargos", "par_cargos_gracia", "par_cargos_auto", "Cargo Automático");
    b->check(cargos.check("Batch", "chkgenerar_cargos_batch"), "generar_cargos_batch");
    // Nothing is added to this box, so the returned helper is dropped.
    grupo("Descuentos", "par_descuentos", "par_descuentos_gracia", "par_descuentos_auto",
          "Descuento Automático");
    v->addStretch(1);
    return tab;
}
