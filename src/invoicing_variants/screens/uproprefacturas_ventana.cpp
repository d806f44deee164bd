// The pro-forma screen's construction: its header fields, panels and buttons, and what each is tied to.
#include "invoicing_variants/screens/uproprefacturas.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/documents/existencias.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/documents/numeracion.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "core/screens/ugetpassword.h"
#include "core/screens/umenuprincipal.h"
#include "invoicing/encabezado_reglas.h"
#include "invoicing/screens/pantallafactura.h"
#include "invoicing_variants/screens/uframebusquedaprefacturas.h"
#include "invoicing_variants/screens/uimpresionprefactura.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

namespace {

// Only the statement stands here; construirPaneles appends the question that the Si and No buttons
// answer.
const QString kTextoDelivery = QStringLiteral(
    "Cuando usted selecciona delivery, será necesario generar un conduce para todos los artículos "
    "de esta prefactura.");

}  // namespace

// Passes the object name and title to the other constructor, which derived screens such as
// TfproPrefacturasti call with their own.
TfproPrefacturas::TfproPrefacturas(QWidget* parent)
    : TfproPrefacturas("fproprefacturas", "Registro de Prefacturas.", parent)
{
}

TfproPrefacturas::TfproPrefacturas(const QString& nombre, const QString& titulo, QWidget* parent)
    : TFormaDocumento(nombre, titulo, parent)
{
    // Widgets come first, since the cash desk is written into editcaj_codigo below. The derived
    // object does not exist yet: a virtual call made directly inside construir runs this class's
    // version, while the handlers it connects run later and reach the overrides.
    construir();
    // Set before the lookup, so no logged-in operator, or one without a row in usuarios, leaves
    // the price right at "N". The value is a global and is written again each time such a screen
    // is built.
    gs_usr_modifica_precio = "N";
    // The operator's own cash desk and price right, when someone is logged in.
    if (!gs_usr_codigo.trimmed().isEmpty()) {
        db::Query u(Conexion(),
                    "select caj_codigo, usr_modifica_precio from usuarios where usr_codigo = :u");
        u.bind("u", gs_usr_codigo.trimmed()).open();
        if (!u.isEmpty()) {
            const db::Row r = u.rows().first();
            ls_caja_usuario = r.str("caj_codigo").trimmed();
            editcaj_codigo->setText(ls_caja_usuario);
            // Trimmed and raised to upper case, so a stored "s " compares as "S".
            gs_usr_modifica_precio = r.str("usr_modifica_precio").trimmed().toUpper();
        }
    }
    connect(this, &ui::ChildWindow::activated, this,
            [this] { ui::guarded([this] { FormActivate(); }); });
    connect(this, &ui::ChildWindow::closing, this, [this] { FormClose(); });
    resize(1000, 640);
}

// ---- Layout ----

void TfproPrefacturas::construir()
{
    auto* panel = cabecera();
    // TfproPrefacturasti casts this layout to QGridLayout and puts its interest block in row 1
    // across both columns. With another layout type here that cast gives null and the block is not
    // placed.
    auto* g = new QGridLayout(panel);
    g->setContentsMargins(0, 0, 0, 0);
    auto* izquierda = new QWidget(panel);
    auto* derecha = new QWidget(panel);
    g->addWidget(izquierda, 0, 0);
    g->addWidget(derecha, 0, 1);

    ui::Fields f(izquierda);
    agregarTipoNumero(f, "Tipo Documento", "Número", "editPrf_Codigo");
    // A second name for the number field that agregarTipoNumero has just set up, so the assignment
    // has to follow that call.
    editPrf_Codigo = editNumero;
    edittrs = f.beside("edittrs", {.readOnly = true, .width = 70});
    edittrs->setToolTip("No. Ste");
    editPrf_Fecha = f.date("Fecha", "editPrf_Fecha");
    // TfproPrefacturasti finds this field's label by its text, "Referencia", to retitle it
    // "Cotización". Changing the text here means changing the comparison there.
    editTdo_Codigo_Referencia = f.edit("Referencia", "editTdo_Codigo_Referencia",
                                       {.lookup = true, .upper = true, .width = 60});
    editDocumentoReferencia = f.beside("editDocumentoReferencia", {.readOnly = true, .width = 160});
    editPrf_Codigo_Referencia = f.beside("editPrf_Codigo_Referencia", {.width = 80});
    editPrf_Concepto = f.edit("Concepto", "editPrf_Concepto", {.maxLength = 255});
    editmon_codigo =
        f.edit("Moneda", "editmon_codigo", {.lookup = true, .upper = true, .width = 60});
    editmon_tasa = f.beside("editmon_tasa", {.width = 90, .right = true});
    editmon_tasa->setToolTip("Tasa");
    editcaj_codigo = f.edit("Caja", "editcaj_codigo", {.lookup = true, .upper = true, .width = 60});
    cbprecio = f.check("Imprimir Precio", "cbprecio");
    cbprecio->setChecked(true);
    f.stretch();

    ui::Fields d(derecha);
    editClt_Codigo =
        d.edit("Cliente", "editClt_Codigo", {.lookup = true, .upper = true, .width = 90});
    editCliente = d.beside("editCliente", {.upper = true, .width = 240});
    editclt_telefono = d.edit("Telefono", "editclt_telefono", {.width = 120});
    editclt_direccion = d.edit("Direccion", "editclt_direccion", {.width = 200});
    editclt_rnc = d.edit("RNC", "editclt_rnc", {.width = 120});
    editCpa_Codigo =
        d.edit("Condicion", "editCpa_Codigo", {.lookup = true, .upper = true, .width = 60});
    editcondicionpago = d.beside("editcondicionpago", {.readOnly = true, .width = 240});
    editAlm_Codigo =
        d.edit("Almacén", "editAlm_Codigo", {.lookup = true, .upper = true, .width = 60});
    editAlmacen = d.beside("editAlmacen", {.readOnly = true, .width = 240});
    editVen_Codigo =
        d.edit("Vendedor", "editVen_Codigo", {.lookup = true, .upper = true, .width = 60});
    editVendedor = d.beside("editVendedor", {.readOnly = true, .width = 240});
    d.stretch();

    // Each handler is called through this, so a derived screen changes what happens on leaving a
    // field by overriding the method, with no new connection. TfproPrefacturas_mv, for example,
    // overrides editclt_rncExit with an empty body.
    ui::onExit(editPrf_Fecha, [this] { editPrf_FechaExit(); });
    ui::onExit(editClt_Codigo, [this] { editClt_CodigoExit(); });
    ui::onExit(editclt_rnc, [this] { editclt_rncExit(); });
    ui::onExit(editCpa_Codigo, [this] { editCpa_CodigoExit(); });
    ui::onExit(editAlm_Codigo, [this] { editAlm_CodigoExit(); });
    ui::onExit(editVen_Codigo, [this] { editVen_CodigoExit(); });
    ui::onExit(editcaj_codigo, [this] { editcaj_codigoExit(); });
    ui::onExit(editmon_codigo, [this] { editmon_codigoExit(); });
    ui::onExit(editmon_tasa, [this] { editmon_tasaExit(); });
    ui::onExit(editTdo_Codigo_Referencia, [this] { editTdo_Codigo_ReferenciaExit(); });
    ui::onExit(editPrf_Codigo_Referencia, [this] { editPrf_Codigo_ReferenciaExit(); });

    construirGrid();

    auto* p = new QHBoxLayout(pie());
    p->setContentsMargins(0, 0, 0, 0);
    // Makes a title and a value label and stores the value label in the member passed by
    // reference. Both go into informacionArticulo_, so three calls leave six widgets there, title
    // and value in turn.
    auto etiqueta = [&](QLabel*& l, const QString& nombre, const QString& titulo) {
        informacionArticulo_ << new QLabel(titulo, pie());
        p->addWidget(informacionArticulo_.last());
        l = new QLabel(pie());
        informacionArticulo_ << l;
        l->setObjectName(nombre);
        l->setMinimumWidth(90);
        p->addWidget(l);
    };
    etiqueta(lblotroprecio, "lblotroprecio", "Otro Precio");
    etiqueta(lblCosto, "lblCosto", "Costo");
    etiqueta(lblExistencia, "lblExistencia", "Existencia");
    // Kept out of informacionArticulo_ and hidden from the start, so its visibility is handled
    // apart from the three pairs above.
    lblConversion = new QLabel(pie());
    lblConversion->setObjectName("lblConversion");
    lblConversion->setVisible(false);
    p->addWidget(lblConversion);
    p->addStretch();
    // Called after the pairs are in informacionArticulo_; before that the list would be empty.
    mostrarInformacionArticulo();
    // Needs the horizontal layout just given to pie(): construirPaneles casts it back and adds its
    // panels to it without testing for null.
    construirPaneles();

    definirTotales({"Total Items", "Monto Bruto", "Monto Descuento", "Sub Total", "Monto Impuesto",
                    "Monto Neto"},
                   1);

    btnGrabar->setText("Grabar");
    btngrabarlimpiar = agregarBoton("Grabar y Limpiar", "btngrabarlimpiar");
    btnImprimir->setText("Prefactura (F4)");
    btnLimpiar->setText("Limpiar (F9)");
    btnOrden = agregarBoton("Ordenes", "btnOrden");
    btnver = agregarBoton("...", "btnver", "Buscar Prefacturas");
    btndesglose = agregarBoton("Desglose", "btndesglose");
    // The handler is taken by value and copied into the connection, because it is called long
    // after construir has returned.
    auto conectar = [this](QPushButton* b, std::function<void()> manejador) {
        connect(b, &QPushButton::clicked, this, [manejador] { ui::guarded(manejador); });
    };
    conectar(btngrabarlimpiar, [this] { btngrabarlimpiarClick(); });
    conectar(btnOrden, [this] { pnlOrden->show(); });
    conectar(btnver, [this] { btnverClick(); });
    conectar(btndesglose, [this] { btndesgloseClick(); });
}

void TfproPrefacturas::construirPaneles()
{
    // The layout construir created on the footer. The order, delivery and breakdown panels are
    // appended to it and start hidden, so they share the footer with the article labels.
    auto* p = qobject_cast<QHBoxLayout*>(pie()->layout());

    // The search lies over the screen while shown; clearing the screen leaves its criteria.
    fraprefacturas = new Tfframeprefacturas(this);
    MarcarComoMarco(fraprefacturas);
    connect(fraprefacturas, &Tfframeprefacturas::aceptada, this, [this] {
        QString loc, tdo;
        qint64 numero = 0;
        // Loaded by the current location, so another location's pick ends in the not-found message.
        if (fraprefacturas->filaActual(&loc, &tdo, &numero)) abrirPrefactura(tdo, numero);
    });

    // "No. Orden": the customer's order numbers, one per line.
    pnlOrden = new QWidget(pie());
    pnlOrden->setObjectName("pnlOrden");
    auto* po = new QHBoxLayout(pnlOrden);
    po->setContentsMargins(0, 0, 0, 0);
    po->addWidget(new QLabel("No. Orden", pnlOrden));
    mmoOrden = new QPlainTextEdit(pnlOrden);
    mmoOrden->setObjectName("mmoOrden");
    mmoOrden->setFixedHeight(48);
    po->addWidget(mmoOrden);
    auto* aceptar = new QPushButton("Aceptar", pnlOrden);
    aceptar->setObjectName("btnOrdenAceptar");
    auto* cancelar = new QPushButton("Canelar", pnlOrden);
    cancelar->setObjectName("btnOrdenCancelar");
    po->addWidget(aceptar);
    po->addWidget(cancelar);
    pnlOrden->hide();
    p->addWidget(pnlOrden);
    // Accepting just hides the panel: the numbers stay in mmoOrden, where they are read from and
    // shown again when the panel is reopened.
    connect(aceptar, &QPushButton::clicked, pnlOrden, &QWidget::hide);
    // The question is asked only when there is text to lose; an empty memo stops at the first
    // test. The text is cleared only on a yes.
    connect(cancelar, &QPushButton::clicked, this, [this] {
        if (!mmoOrden->toPlainText().isEmpty() &&
            ui::preguntar(prefactura::kPreguntaBorrarOrdenes, false))
            mmoOrden->clear();
    });

    // The delivery mark: the panel that holds it stays hidden, so only a loaded pro-forma sets it.
    auto* contenedor = new QWidget(pie());
    contenedor->setObjectName("pnlchkdelivery");
    auto* pc = new QHBoxLayout(contenedor);
    pc->setContentsMargins(0, 0, 0, 0);
    chkdelivery = new QCheckBox("DELIVERY", contenedor);
    chkdelivery->setObjectName("chkdelivery");
    pc->addWidget(chkdelivery);
    contenedor->hide();
    p->addWidget(contenedor);
    // Qt emits clicked for the operator's click but not for setChecked, so a mark set from code
    // does not run chkdeliveryClick.
    connect(chkdelivery, &QCheckBox::clicked, this, [this] { chkdeliveryClick(); });

    pnldelivery = new QWidget(pie());
    pnldelivery->setObjectName("pnldelivery");
    auto* pd = new QVBoxLayout(pnldelivery);
    auto* texto = new QLabel(kTextoDelivery + "\nDesea continuar de todos modos?", pnldelivery);
    texto->setWordWrap(true);
    texto->setObjectName("memodelivery");
    pd->addWidget(texto);
    auto* si = new QPushButton("Si", pnldelivery);
    si->setObjectName("btnsidelivery");
    auto* no = new QPushButton("No", pnldelivery);
    no->setObjectName("btnnodelivery");
    pd->addWidget(si);
    pd->addWidget(no);
    pnldelivery->hide();
    p->addWidget(pnldelivery);
    // A yes marks "S" in the cRetiro column of every row that has an article and skips blank rows.
    // With gb_conduce_informativo set the lines are left as they are. The delivery mark itself
    // stays checked either way.
    connect(si, &QPushButton::clicked, this, [this] {
        if (!gb_conduce_informativo)
            for (int r = 0; r < sgDetalle->rowCount(); ++r)
                if (!sgDetalle->cells(cArt, r).trimmed().isEmpty())
                    sgDetalle->setCells(cRetiro, r, "S");
        pnldelivery->hide();
    });
    // A no takes the mark back. setChecked does not emit clicked, so this does not start
    // chkdeliveryClick a second time, and the lines' cRetiro is not touched.
    connect(no, &QPushButton::clicked, this, [this] {
        chkdelivery->setChecked(false);
        pnldelivery->hide();
    });

    // "Desglose de pago": the financing of a credit pro-forma.
    pnldesglose = new QWidget(pie());
    pnldesglose->setObjectName("pnldesglose");
    ui::Fields f(pnldesglose);
    f.label("Desglose de pago");
    // TfproPrefacturasti copies its own initial payment and instalment count into editinicial and
    // editcuotas before it calls the base btndesgloseClick, so both fields must exist in every
    // derived screen.
    editinicial = f.edit("Monto Inicial", "editinicial", {.width = 100, .right = true});
    editcompletivoinicial =
        f.edit("Completivo Inicial", "editcompletivoinicial", {.width = 100, .right = true});
    editvencecompletivo = f.date("Vence Completivo", "editvencecompletivo");
    editinicialnopagado =
        f.edit("Incial no Pagado", "editinicialnopagado", {.width = 100, .right = true});
    editvenceinicialnopagado = f.date("Vence Inicial no Pagado", "editvenceinicialnopagado");
    // Read-only, like editmontocuota: the operator types the initial amounts and the number of
    // instalments.
    editrestante =
        f.edit("Monto Restante", "editrestante", {.readOnly = true, .width = 100, .right = true});
    editcuotas = f.edit("Cantidad Cuotas", "editcuotas", {.width = 60, .right = true});
    editmontocuota = f.edit("Monto por cuota", "editmontocuota",
                            {.readOnly = true, .width = 100, .right = true});
    auto* aceptarD = f.button("Aceptar", "btnaceptardesglose");
    auto* cancelarD = f.button("Cancelar", "btncancelardesglose");
    // The breakdown starts at one instalment, the same value that cancelling restores.
    editcuotas->setText("1");
    pnldesglose->hide();
    p->addWidget(pnldesglose);
    // The two due dates are left out, so changing a date alone does not recalculate the breakdown.
    for (QLineEdit* e : {editinicial, editcompletivoinicial, editinicialnopagado, editcuotas})
        ui::onExit(e, [this] { GetTotalDesglose(); });
    // Recalculates once more before closing, so the accepted figures match what the fields hold at
    // that moment.
    connect(aceptarD, &QPushButton::clicked, this, [this] {
        GetTotalDesglose();
        pnldesglose->hide();
    });
    connect(cancelarD, &QPushButton::clicked, this, [this] {
        // The braced list needs a single pointer type, so the two date fields are cast to
        // QLineEdit*, their base.
        for (QLineEdit* e :
             {editinicial, editcompletivoinicial, static_cast<QLineEdit*>(editvencecompletivo),
              editinicialnopagado, static_cast<QLineEdit*>(editvenceinicialnopagado)})
            e->clear();
        editcuotas->setText("1");
        // Text set from code does not count as leaving a field, so the recalculation is called
        // here to bring the calculated amounts in line with the cleared fields.
        GetTotalDesglose();
    });
}
