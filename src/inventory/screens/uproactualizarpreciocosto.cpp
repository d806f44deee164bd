/*
 * Changes prices or costs of the articles that match the shared criteria, or sets whether they may
 * be invoiced below cost. The constructor adds its own fields below the inherited ones, and
 * btnActualizarClick picks one of two separate routes according to chkDebajoCosto. The price and
 * cost route gathers the fields into a CambioPrecioCosto, validates it, asks for confirmation and
 * only then writes. The account kept by editcdc_codigoExit travels with that request, so the
 * concept has to be looked up before the update starts.
 */
#include "inventory/screens/uproactualizarpreciocosto.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "inventory/precios_reglas.h"
#include "platform/db/error.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

namespace {

// Puts the buttons in a box and makes them exclude each other. Adding them to the box's layout
// also makes the box their parent, and the QButtonGroup is owned by the box, so they are freed
// together.
QGroupBox* grupo(QWidget* padre, const QString& titulo, const QList<QRadioButton*>& botones)
{
    auto* g = new QGroupBox(titulo, padre);
    auto* l = new QHBoxLayout(g);
    auto* exclusivo = new QButtonGroup(g);
    for (QRadioButton* b : botones) {
        l->addWidget(b);
        exclusivo->addButton(b);
    }
    return g;
}

QRadioButton* radio(QWidget* padre, const QString& texto, const QString& nombre)
{
    auto* b = new QRadioButton(texto, padre);
    b->setObjectName(nombre);
    return b;
}

}  // namespace

TFproActualizarPrecioCosto::TFproActualizarPrecioCosto(QWidget* parent)
    : TFormaCriterioArticulos("FproActualizarPrecioCosto", "Actualizar Precios y Costos", parent)
{
    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    // The inherited criteria are added first and so appear above the fields of this screen.
    crearCriterio(f);
    edittdo_codigo = f.edit("Tipo Documento", "edittdo_codigo", {.upper = true, .width = 60});
    editnumero = f.edit("Numero", "editnumero", {.width = 90, .right = true});
    memalmacen = f.memo("Almacén(es)", "memalmacen", 70);
    editPorciento = f.edit("Porciento", "editPorciento", {.width = 90, .right = true});
    editmonto = f.edit("Nuevo Costo", "editmonto", {.width = 120, .right = true});
    editcdc_codigo =
        f.edit("Concepto", "editcdc_codigo", {.lookup = true, .upper = true, .width = 90});
    editcdc_descripcion = f.beside("editcdc_descripcion", {.readOnly = true, .width = 260});

    rbPrecios = radio(this, "Precios", "rbPrecios");
    rbCostos = radio(this, "Costos", "rbCostos");
    rbPreciosSobreCostos = radio(this, "Precios sobre costos", "rbPreciosSobreCostos");
    rbAumentar = radio(this, "Aumentar", "rbAumentar");
    rbDisminuir = radio(this, "Disminuir", "rbDisminuir");
    rbSi = radio(this, "Si", "rbSi");
    rbNo = radio(this, "No", "rbNo");
    chkDebajoCosto = new QCheckBox("FT Debajo Costo", this);
    chkDebajoCosto->setObjectName("chkDebajoCosto");
    QGroupBox* rdgDebajoCosto = grupo(this, QString(), {rbSi, rbNo});
    rdgDebajoCosto->setObjectName("rdgDebajoCosto");
    // Disabled until chkDebajoCosto is ticked. Neither option is preselected, which is why
    // btnActualizarClick checks that one was chosen.
    rdgDebajoCosto->setEnabled(false);

    btnLimpiar = new QPushButton("Limpiar", this);
    btnLimpiar->setObjectName("btnLimpiar");
    btnActualizar = new QPushButton("Actualizar", this);
    btnActualizar->setObjectName("btnActualizar");

    auto* opciones = new QHBoxLayout;
    opciones->addWidget(grupo(this, QString(), {rbPrecios, rbCostos, rbPreciosSobreCostos}));
    opciones->addWidget(grupo(this, QString(), {rbAumentar, rbDisminuir}));
    // Checked once in their groups: before, all radio buttons of the window exclude each other.
    rbCostos->setChecked(true);
    rbAumentar->setChecked(true);
    auto* debajo = new QHBoxLayout;
    debajo->addWidget(chkDebajoCosto);
    debajo->addWidget(rdgDebajoCosto);
    debajo->addStretch(1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnLimpiar);
    botones->addWidget(btnActualizar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(panel);
    todo->addLayout(opciones);
    todo->addLayout(debajo);
    todo->addLayout(botones);
    resize(620, 640);

    ui::onExit(editcdc_codigo, [this] { editcdc_codigoExit(); });
    // Leaving any of these three fields reformats editPorciento only; the document type and number
    // stay as typed.
    for (QLineEdit* e : {editPorciento, edittdo_codigo, editnumero})
        ui::onExit(e, [this] {
            editPorciento->setText(
                num::formatear(ConvertirTextoANumero(editPorciento->text()), "#,##0.00"));
        });
    ui::onExit(editmonto, [this] {
        editmonto->setText(num::formatear(ConvertirTextoANumero(editmonto->text()), "###,###,##0.00"));
    });
    // The box is a local variable here, so its pointer is captured by value; the box itself lives
    // on as a child of the screen.
    connect(chkDebajoCosto, &QCheckBox::toggled, this,
            [this, rdgDebajoCosto] { rdgDebajoCosto->setEnabled(chkDebajoCosto->isChecked()); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    connect(btnActualizar, &QPushButton::clicked, this, [this] { btnActualizarClick(); });
}

void TFproActualizarPrecioCosto::editcdc_codigoExit()
{
    // Description and account are dropped before the lookup, so a blank code cannot leave the
    // previous concept's account for the next update.
    editcdc_descripcion->clear();
    cuentaConcepto_.clear();
    if (editcdc_codigo->text().trimmed().isEmpty()) return;
    db::Row fila;
    editcdc_descripcion->setText(BuscarConceptoDebitoCredito(editcdc_codigo->text().trimmed(), &fila));
    // The account is taken only if the lookup delivered that column; otherwise it stays empty.
    if (fila.has("cat_codigo")) cuentaConcepto_ = fila.str("cat_codigo").trimmed();
}

void TFproActualizarPrecioCosto::btnLimpiarClick()
{
    // findChildren searches the whole window, so this also empties the inherited criteria and the
    // read-only descriptions. The warehouse list is not a QLineEdit and needs its own clear. Radio
    // buttons and the check box keep their state.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    memalmacen->clear();
    cuentaConcepto_.clear();
}

void TFproActualizarPrecioCosto::btnActualizarClick()
{
    // Read once, before the warehouse field may be emptied further down, so both routes work with
    // the criteria as they stood at the click. The local name hides the method, hence the explicit
    // this.
    const CriterioArticulos criterio = this->criterio();
    const auto cancelado = [](const QString& texto) {
        ui::mostrarError("Proceso Cancelado debido al siguiente mensaje: " + texto);
    };
    // Two questions are asked in each case and two more when no article was given, so a run
    // without an article needs four affirmative answers. The first refusal ends it.
    const auto confirmado = [&criterio] {
        if (!ui::preguntar("Desea continuar con el proceso ?", false, ui::kConfirmacionEnfatica) ||
            !ui::preguntar("Está seguro(a) de continuar con el proceso ?", false,
                           ui::kConfirmacionEnfatica))
            return false;
        if (!criterio.art.isEmpty()) return true;
        return ui::preguntar("Usted no ha seleccionado <<< NINGUN ARTICULO >>>. Desea continuar "
                             "con el proceso de todos modos?",
                             false, ui::kConfirmacionEnfatica) &&
               ui::preguntar("Esta seguro(a) de continuar  <<< SIN NINGUN ARTICULO SELECCIONADO >>> ?",
                             false, ui::kConfirmacionEnfatica);
    };

    // This route returns before the price code, so mode, percentage, amount and warehouse list
    // play no part in it.
    if (chkDebajoCosto->isChecked()) {
        if (!confirmado()) return;
        if (!rbSi->isChecked() && !rbNo->isChecked()) {
            // No option was chosen: the cancellation is shown without any detail.
            cancelado(QString());
            return;
        }
        try {
            MarcarFacturarDebajoCosto(fdatamodulo->principal(), criterio, rbSi->isChecked());
        } catch (const db::Error& e) {
            cancelado(e.text());
            return;
        }
        ui::informar("Proceso Concluido Satisfactoriamente.");
        return;
    }

    CambioPrecioCosto k;
    // The three buttons exclude each other and "Costos" is checked at the start, so the last case
    // stands for rbPreciosSobreCostos.
    k.modo = rbPrecios->isChecked()   ? ModoCambio::Precios
             : rbCostos->isChecked() ? ModoCambio::Costos
                                     : ModoCambio::PreciosSobreCostos;
    k.aumentar = rbAumentar->isChecked();
    k.porciento = ConvertirTextoANumero(editPorciento->text());
    k.monto = ConvertirTextoANumero(editmonto->text());
    k.criterio = criterio;
    k.cat_concepto = cuentaConcepto_;
    k.tdo_compra = edittdo_codigo->text().trimmed();
    k.numero_compra = editnumero->text().trimmed();
    // The warehouse typed above stands for the list when the list starts empty.
    QStringList lista = memalmacen->toPlainText().split('\n');
    // split returns at least one element even for empty text, so first() has something to read.
    // With "A1" in the field, an empty list becomes "A1", and a list with a blank first line and
    // "B2" below becomes "A1", "B2".
    if (lista.first().trimmed().isEmpty() && !editalm_codigo->text().trimmed().isEmpty()) {
        lista[0] = editalm_codigo->text().trimmed();
        memalmacen->setPlainText(lista.join('\n'));
        editalm_codigo->clear();
        editalm_descripcion->clear();
    }
    k.almacenes = lista;
    try {
        // Validated before the questions, so the user is not asked to confirm a change that the
        // rules refuse.
        ValidarCambioPrecioCosto(k);
    } catch (const db::Error& e) {
        ui::mostrarError(e.text());
        // The field to return to is chosen by how the message begins, so these openings must stay
        // identical to the texts thrown by the rules.
        if (e.text().startsWith("Debe especificar un porciento")) editPorciento->setFocus();
        if (e.text().startsWith("STOP!!! Cuenta contable")) editcdc_codigo->setFocus();
        return;
    }
    if (!confirmado()) return;
    try {
        ActualizarPrecioCosto(fdatamodulo->principal(), k);
    } catch (const db::Error& e) {
        // The empty selection is told first; the cancellation then carries no detail.
        if (e.text() == kSinRegistrosActualizar) ui::informar(e.text());
        cancelado(e.text() == kSinRegistrosActualizar ? QString() : e.text());
        return;
    }
    // Puts the last non-blank warehouse back in the field: "A1", "", "B2 " leaves "B2". When the
    // list has none, the field ends up empty.
    QString ultimo;
    for (const QString& a : k.almacenes)
        if (!a.trimmed().isEmpty()) ultimo = a.trimmed();
    editalm_codigo->setText(ultimo);
    ui::informar("Proceso Concluido Satisfactoriamente.");
}
