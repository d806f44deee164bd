/*
 * Shows one credit application with its goods and lets three screens create, change, approve or
 * annul it through the rule functions. A row read from the database becomes a hash with lower-case
 * keys, is kept in actual_ and is copied to the controls; on the way back, valoresPantalla lays
 * what was typed over actual_. After storing a change the screens read the application again
 * instead of patching the controls. Displaying an application also sets shared globals for the
 * customer and two amounts, so it matters what is read before and after a display.
 */
#include "customers/usolicitudcredito.h"

#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "core/datamodulo.h"
#include "core/errores.h"
#include "core/globals.h"
#include "core/textos.h"
#include "customers/solicitudes_reglas.h"
#include "platform/db/connection.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

namespace {

// Goes through the global data module on each call, so fdatamodulo must exist before a screen here
// reads or stores data.
db::Connection& datos()
{
    return fdatamodulo->principal();
}

// A null or missing value converts to 0 through QVariant, so an empty hash shows zero amounts
// instead of those of the previous application.
QString monto(const QVariant& v, const QString& mascara = QStringLiteral("###,###,##0.00"))
{
    return FormatearNumero(v.toDouble(), mascara);
}

// Runs an approval or annulment and shows its outcome.
void accion(const std::function<void()>& paso, const QString& exito)
{
    // The success text is reached only when paso returns without throwing; a db::Error shows the
    // cancelled text followed by the error's own.
    try {
        paso();
        ui::informar(exito);
    } catch (const db::Error& e) {
        ui::mostrarError(kProcesoCanceladoError + e.text());
    }
}

}  // namespace

// Builds the common part from top to bottom: header fields, goods grid and an empty button row. It
// runs before the derived constructors, which rely on the vertical layout and on botones being
// there. The editable flag is not applied to the number box or the observations.
TFSolicitudCreditoBase::TFSolicitudCreditoBase(const QString& forma, const QString& titulo,
                                               bool editable, QWidget* parent)
    : ui::ChildWindow(forma, parent), editable_(editable)
{
    setWindowTitle(titulo);
    auto* raiz = new QVBoxLayout(this);
    auto* cabecera = new QWidget(this);
    raiz->addWidget(cabecera);
    ui::Fields f(cabecera);
    editNumero = f.edit("Número", "editclt_codigo", {.width = 100, .right = true});
    editEstado = f.beside("editestado", {.readOnly = true, .width = 100});
    const ui::EditOptions datoCliente{.readOnly = !editable};
    editCliente = f.edit("Código Cliente", "editcodigo_cliente",
                         {.lookup = true, .upper = true, .readOnly = !editable, .width = 120});
    editNombres = f.edit("Nombre(s)", "editclt_nombres", datoCliente);
    editApellidos = f.edit("Apellidos", "editclt_apellidos", datoCliente);
    editCedula = f.edit("Cedula", "editclt_cedula", datoCliente);
    editTelefono = f.edit("Telefono", "editclt_telefono", datoCliente);
    editDireccion = f.edit("Direccion", "editclt_direccion", datoCliente);
    const ui::EditOptions codigo{.upper = true, .readOnly = !editable, .width = 60};
    editTipo = f.edit("Tipo Cliente", "edittcl_codigo", codigo);
    editVendedor = f.edit("Vendedor", "editven_codigo", codigo);
    editCobrador = f.edit("Cobrador", "editcob_codigo", codigo);
    editMontoInicial = f.edit("Monto Inicial", "editmonto_inicial",
                              {.readOnly = !editable, .width = 120, .right = true});
    // The requested, pending and quota amounts are read-only even on the entry screen:
    // valoresPantalla does not read them back, so typing here would have no effect.
    editMontoSolicitado = f.edit("Monto Solicitado", "editclt_limite_credito",
                                 {.readOnly = true, .width = 120, .right = true});
    editMontoPendiente = f.edit("Monto Pendiente", "editmonto_pendiente",
                                {.readOnly = true, .width = 120, .right = true});
    editCuotas = f.edit("Cantidad Cuotas", "editcuotas",
                        {.readOnly = !editable, .width = 60, .right = true});
    editMontoCuota =
        f.edit("Monto Cuotas", "editmonto_cuota", {.readOnly = true, .width = 120, .right = true});
    memoObservaciones = f.memo("Observaciones", "memoclt_observaciones", 50);

    // The nine columns follow the order of celdas in mostrarValores; a column added here needs its
    // cell at the same position there.
    gridLineas = new QTableWidget(0, 9, this);
    gridLineas->setObjectName("gridLineas");
    gridLineas->setHorizontalHeaderLabels({"ALM", "Código", "Descripción", "Referencia",
                                           "Cantidad", "Precio", "Total", "Costo", "Margen (%)"});
    gridLineas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridLineas->verticalHeader()->hide();
    raiz->addWidget(gridLineas, 1);
    botones = new QWidget(this);
    // The layout attaches itself to botones, so the derived screens reach it through
    // botones->layout().
    new QHBoxLayout(botones);
    raiz->addWidget(botones);

    ui::onExit(editNumero, [this] { editNumeroExit(); });
    editNumero->setToolTip("Buscar Solicitud de Credito");
    resize(760, 640);
}

// Answers from the loaded data and not from the number box, so a number that was typed but not
// found does not become the target of an action. It is empty when actual_ has no clt_codigo, as
// after limpiar.
QString TFSolicitudCreditoBase::numeroActual() const
{
    return actual_.value("clt_codigo").toString().trimmed();
}

// Leaving the box with the number unchanged does nothing, which keeps a reload from overwriting
// unsaved typing in the other fields. When the number is not found, actual_ and the other controls
// still hold the previous application and the focus returns to the box.
void TFSolicitudCreditoBase::editNumeroExit()
{
    const QString numero = editNumero->text().trimmed();
    if (numero.isEmpty() || numero == numeroActual()) return;
    if (!mostrar(numero)) editNumero->setFocus();
}

bool TFSolicitudCreditoBase::mostrar(const QString& numero)
{
    const db::Row s = LeerSolicitud(datos(), numero);
    if (s.isEmpty()) {
        ui::advertir(kSolicitudNoEncontrada);
        return false;
    }
    // QVariantHash keys are case-sensitive and the rest of the class asks for lower-case names, so
    // the column names are lowered whatever case they arrive in.
    QVariantHash valores;
    for (const QString& col : s.columnNames()) valores.insert(col.toLower(), s.value(col));
    mostrarValores(valores);
    return true;
}

// Replaces actual_ first and then fills the controls from the same hash, so a missing key blanks
// its field. Only the goods are read from the database here, by the number in the hash.
void TFSolicitudCreditoBase::mostrarValores(const QVariantHash& s)
{
    actual_ = s;
    const auto txt = [&](const char* c) { return s.value(c).toString().trimmed(); };
    editNumero->setText(txt("clt_codigo"));
    editEstado->setText(TextoEstadoSolicitud(txt("clt_estado")));
    editCliente->setText(txt("codigo_cliente"));
    editNombres->setText(txt("clt_nombres"));
    editApellidos->setText(txt("clt_apellidos"));
    editCedula->setText(txt("clt_cedula"));
    editTelefono->setText(txt("clt_telefono"));
    editDireccion->setText(txt("clt_direccion"));
    editTipo->setText(txt("tcl_codigo"));
    editVendedor->setText(txt("ven_codigo"));
    editCobrador->setText(txt("cob_codigo"));
    editMontoInicial->setText(monto(s.value("monto_inicial")));
    editMontoSolicitado->setText(monto(s.value("clt_limite_credito")));
    editMontoPendiente->setText(monto(s.value("monto_pendiente")));
    editCuotas->setText(FormatearNumero(s.value("cuotas").toDouble(), "#,0"));
    editMontoCuota->setText(monto(s.value("monto_cuota"), "#,0.00"));
    memoObservaciones->setPlainText(s.value("clt_observaciones").toString());

    // Without a number no query is made, and the grid drops to 0 rows.
    const QList<db::Row> lineas =
        txt("clt_codigo").isEmpty() ? QList<db::Row>() : LeerLineasSolicitud(datos(), txt("clt_codigo"));
    gridLineas->setRowCount(static_cast<int>(lineas.size()));
    for (int i = 0; i < lineas.size(); ++i) {
        const db::Row& l = lineas.at(i);
        const QStringList celdas = {l.str("alm_codigo").trimmed(),
                                    l.str("art_codigo").trimmed(),
                                    l.str("descripcion_articulo").trimmed(),
                                    l.str("referencia_articulo").trimmed(),
                                    FormatearNumero(l.dbl("art_cantidad"), "#,0.00"),
                                    FormatearNumero(l.dbl("art_precio"), "#,0.00"),
                                    FormatearNumero(l.dbl("art_total"), "#,0.00"),
                                    FormatearNumero(l.dbl("art_costo_unitario"), "#,0.00"),
                                    FormatearNumero(l.dbl("art_margen_beneficio"), "#,0.00")};
        // The table owns the items and deletes the one it replaces, so showing another application
        // over this one leaks nothing.
        for (int j = 0; j < celdas.size(); ++j)
            gridLineas->setItem(i, j, new QTableWidgetItem(celdas.at(j)));
    }
    // The working context the receipt screens read.
    gr_monto_inicial = s.value("monto_inicial").toDouble();
    gr_monto_pendiente = s.value("monto_pendiente").toDouble();
    // This becomes empty when the hash has no customer. Code that still needs the earlier value
    // must copy it before a display, as the entry constructor does.
    gs_clt_codigo = txt("codigo_cliente");
}

// Starts from actual_ so that the number, the state and the calculated amounts survive the round
// trip. With editable_ false only the observations are replaced.
QVariantHash TFSolicitudCreditoBase::valoresPantalla() const
{
    QVariantHash s = actual_;
    if (!editable_) {
        s.insert("clt_observaciones", memoObservaciones->toPlainText());
        return s;
    }
    s.insert("codigo_cliente", editCliente->text().trimmed());
    s.insert("clt_nombres", editNombres->text());
    s.insert("clt_apellidos", editApellidos->text());
    s.insert("clt_cedula", editCedula->text());
    s.insert("clt_telefono", editTelefono->text());
    s.insert("clt_direccion", editDireccion->text());
    s.insert("tcl_codigo", editTipo->text().trimmed());
    s.insert("ven_codigo", editVendedor->text().trimmed());
    s.insert("cob_codigo", editCobrador->text().trimmed());
    s.insert("monto_inicial", ConvertirTextoANumero(editMontoInicial->text()));
    // The cast drops decimals: a value of 12.9 is kept as 12.
    s.insert("cuotas", static_cast<int>(ConvertirTextoANumero(editCuotas->text())));
    s.insert("clt_observaciones", memoObservaciones->toPlainText());
    return s;
}

// Displaying an empty hash also empties the grid, sets the shared amounts to 0 and clears the
// shared customer code.
void TFSolicitudCreditoBase::limpiar()
{
    mostrarValores({});
}

// ---------------------------------------------------------------- entry

TFdefsolicitudcredito::TFdefsolicitudcredito(QWidget* parent)
    : TFSolicitudCreditoBase("fdefsolicitudcredito", "Solicitud de Crédito", true, parent)
{
    auto* lineas = new QWidget(this);
    ui::Fields f(lineas);
    editAlmacen = f.edit("ALM", "editalm_codigo", {.lookup = true, .upper = true, .width = 60});
    editArticulo = f.beside("editart_codigo", {.lookup = true, .upper = true, .width = 140});
    editCantidad = f.beside("editart_cantidad", {.width = 80, .right = true});
    editPrecio = f.beside("editart_precio", {.width = 100, .right = true});
    btnAgregar = new QPushButton("Agregar", lineas);
    f.add(btnAgregar);
    // Index 1 puts the goods entry row between the header (0) and the grid, which moves to 2. The
    // cast holds because the base constructor installed a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, lineas);
    editAlmacen->setText(gs_alm_default);

    btnNueva = new QPushButton("Nueva", botones);
    btnGrabar = new QPushButton("Grabar", botones);
    btnPagare = new QPushButton("Pagaré", botones);
    for (QPushButton* b : {btnNueva, btnGrabar, btnPagare}) botones->layout()->addWidget(b);
    // Checked once, while the window is built; a template that appears later enables the button
    // only in a newly opened window.
    btnPagare->setEnabled(QFile::exists(gs_ruta + kPlantillaPagareSolicitud));

    // The actions refuse by throwing Rechazo, and an exception must not escape from a Qt slot, so
    // each one runs inside ui::guarded.
    connect(btnNueva, &QPushButton::clicked, this, [this] { ui::guarded([this] { nueva(); }); });
    connect(btnGrabar, &QPushButton::clicked, this, [this] { ui::guarded([this] { grabar(); }); });
    connect(btnAgregar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { agregarLinea(); }); });
    connect(btnPagare, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { imprimirPagare(); }); });
    ui::onExit(editCliente, [this] { editClienteExit(); });
    // Drops the amounts left by an earlier screen; without a waiting customer nothing else in this
    // constructor sets them.
    gr_monto_inicial = 0;
    gr_monto_pendiente = 0;
    if (!gs_clt_codigo.trimmed().isEmpty()) {
        // The copy is needed because nueva() displays a new application, which overwrites
        // gs_clt_codigo before the code reaches the box.
        const QString clt = gs_clt_codigo;
        ui::guarded([this, clt] {
            nueva();
            editCliente->setText(clt);
            editClienteExit();
        });
    }
}

// The next number is written after mostrarValores, which would otherwise replace it with the
// clt_codigo of the hash. It is only a proposal on screen and does not enter actual_; the box
// stays read-only until grabar succeeds.
void TFdefsolicitudcredito::nueva()
{
    const qint64 proximo = ProximoNumeroSolicitud(datos());
    mostrarValores(NuevaSolicitud(datos()));
    editNumero->setText(QString::number(proximo));
    editNumero->setReadOnly(true);
    editCliente->setFocus();
}

// Skips a customer that actual_ already holds. If the customer has an open application, that one
// is loaded in place of what was typed. Otherwise the customer is taken into a copy of the screen
// values, so a refusal leaves actual_ as it was.
void TFdefsolicitudcredito::editClienteExit()
{
    const QString clt = editCliente->text().trimmed();
    if (clt.isEmpty() || clt == actual_.value("codigo_cliente").toString().trimmed()) return;
    const QString abierta = SolicitudAbiertaDe(datos(), clt, numeroActual());
    if (!abierta.isEmpty()) {
        ui::advertir(kSolicitudAbierta);
        mostrar(abierta);
        return;
    }
    QVariantHash s = valoresPantalla();
    try {
        TomarClienteSolicitud(datos(), s, clt);
    } catch (const Rechazo& e) {
        // The focus goes back for a correction, and the rethrow skips the display below and leaves
        // the refusal to the caller.
        editCliente->setFocus();
        throw;
    }
    // mostrarValores rewrites the number box from the hash. For an unsaved application, where
    // numeroActual() is empty, a proposed 125 would vanish, so it is kept and put back.
    const QString proximo = editNumero->text();
    mostrarValores(s);
    if (numeroActual().isEmpty()) editNumero->setText(proximo);
}

// If GrabarSolicitud throws, the lines after it do not run and the typed values remain for another
// try. On success the number it returns is loaded, not the one proposed in the box.
void TFdefsolicitudcredito::grabar()
{
    QVariantHash s = valoresPantalla();
    const QString numero = GrabarSolicitud(datos(), s);
    editNumero->setReadOnly(false);
    mostrar(numero);
}

// A goods line is stored under the application's number, so the general data must have been saved
// first.
void TFdefsolicitudcredito::agregarLinea()
{
    if (numeroActual().isEmpty()) throw Rechazo(QStringLiteral(
        "Antes debe grabar los datos generales la solicitud!!!"));
    GrabarLineaSolicitud(datos(), numeroActual(),
                         {.alm = editAlmacen->text(),
                          .art = editArticulo->text(),
                          .cantidad = ConvertirTextoANumero(editCantidad->text()),
                          .precio = ConvertirTextoANumero(editPrecio->text())});
    // Reloads the whole application and not just the grid, so header values typed since the last
    // save give way to the stored ones. The ALM box keeps its value for the next article.
    mostrar(numeroActual());
    editArticulo->clear();
    editCantidad->clear();
    editPrecio->clear();
    editArticulo->setFocus();
}

// Only the application's number and the base path are handed over, so unsaved typing does not
// reach the document. The returned path is opened as a local file with the program the desktop
// assigns to it.
void TFdefsolicitudcredito::imprimirPagare()
{
    if (numeroActual().isEmpty()) throw Rechazo(QStringLiteral("STOP!!! Debe elegir un cliente."));
    const QString ruta = GenerarPagareSolicitud(datos(), numeroActual(), gs_ruta);
    QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
}

// ---------------------------------------------------------------- approval and annulment

TFAprobacionsolicitudcredito::TFAprobacionsolicitudcredito(QWidget* parent)
    : TFSolicitudCreditoBase("fdefsolicitudcredito", "Aprobación de Solicitud de Crédito", false,
                             parent)
{
    btnAprobar = new QPushButton("Aprobar", botones);
    botones->layout()->addWidget(btnAprobar);
    connect(btnAprobar, &QPushButton::clicked, this, [this] { aprobar(); });
}

// Acts on the number in actual_ and ignores the other controls. With no application loaded it ends
// before asking anything.
void TFAprobacionsolicitudcredito::aprobar()
{
    if (numeroActual().isEmpty()) return;
    if (!ui::confirmarDosVeces("Desea [APROBAR] esta solicitud crédito ?",
                               "Está seguro(a) de [APROBAR] esta solicitud crédito ?", false))
        return;
    accion([this] { AprobarSolicitud(datos(), numeroActual()); }, kSolicitudAprobada);
    // Runs after success and after a reported db::Error alike, so the state box shows what the
    // database now holds.
    mostrar(numeroActual());
}

TFanulacionsolicitudcredito::TFanulacionsolicitudcredito(QWidget* parent)
    : TFSolicitudCreditoBase("fdefsolicitudcredito", "Anulación de Solicitud de Crédito", false,
                             parent)
{
    btnAnular = new QPushButton("Anular", botones);
    botones->layout()->addWidget(btnAnular);
    connect(btnAnular, &QPushButton::clicked, this, [this] { anular(); });
}

// Follows the same course as aprobar: loaded number, double confirmation, action, reload.
void TFanulacionsolicitudcredito::anular()
{
    if (numeroActual().isEmpty()) return;
    if (!ui::confirmarDosVeces("Desea [ANULAR] esta solicitud crédito ?",
                               "Está seguro(a) de [ANULAR] esta solicitud crédito ?", false))
        return;
    accion([this] { AnularSolicitud(datos(), numeroActual()); }, kSolicitudAnulada);
    mostrar(numeroActual());
}
