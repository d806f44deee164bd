/*
 * Shows, enters, approves and annuls credit applications with a common base window and three
 * screens built on it. A number typed, or a record reached with the navigator, goes to mostrar,
 * which reads the application and passes it to mostrarValores; that fills the controls and keeps
 * the values in actual_. The entry screen lays what was typed over actual_ in valoresPantalla,
 * saves it and reads the stored application back. editando_ marks unsaved typing, and navegando_
 * silences scroll events while the navigator's dataset reloads. Each derived constructor calls
 * refrescarNavegador and then mostrarPrimera, after any filters of its own.
 */
#include "customers/screens/usolicitudcredito.h"

#include <QDate>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/screens/abrirformulario.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/textos.h"
#include "core/screens/uformas.h"
#include "customers/clientes_reglas.h"
#include "customers/consultasolicitudes_reglas.h"
#include "customers/reports/reportessolicitudes.h"
#include "customers/solicitudes_reglas.h"
#include "customers/screens/uframedocumento.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/navegador.h"

namespace {

// Decides how a field is formatted, read back and aligned. Codigo fields are also upper-cased and,
// where they can be edited, get a lookup.
enum class Tipo { Texto, Codigo, Monto, Entero, Fecha };
// Cabecera is the block that stays above the tabs; Generales and Otras are the first two tabs.
enum Pagina { Cabecera, Generales, Otras };

// The application's fields as the screens show them, in the order of their layout.
struct Campo {
    // Also the key in edits_ and descripciones_ and the tail of the control's object name. It has
    // to be lower case, because mostrar lowers the column names it reads.
    const char* columna;
    const char* caption;
    Pagina pagina;
    Tipo tipo = Tipo::Texto;
    bool soloLectura = false;  // on every screen
    // Adds a read-only box beside the code, filled from DescripcionesCliente under the same column
    // name.
    bool conDescripcion = false;
    int ancho = 0;
};
// A row here is enough for the field to be created, shown and, unless read-only, collected by
// valoresPantalla. Within a page the controls follow this order, which the two tabs and the header
// share without mixing.
const Campo kCampos[] = {
    {"codigo_cliente", "Código Cliente", Cabecera, Tipo::Codigo, false, false, 120},
    {"clt_fecha_ingreso", "Fecha", Cabecera, Tipo::Fecha},
    {"clt_nombres", "Nombre(s)", Cabecera},
    {"clt_apellidos", "Apellidos", Cabecera},
    {"clt_razon_social", "Razon Social", Cabecera},
    {"clt_contacto", "Contacto", Cabecera},
    {"clt_propietario", "Propietario", Cabecera},
    {"clt_direccion", "Direccion", Cabecera},
    {"clt_telefono", "Telefono", Cabecera},
    {"clt_celular", "Celular", Cabecera},
    {"clt_descripcion", "Ubicación", Cabecera},
    {"clt_fax", "Fax", Cabecera},
    {"clt_cedula", "Cedula", Cabecera},
    {"clt_rnc", "RNC", Cabecera},
    {"clt_apodo", "Apodo", Cabecera},
    {"monto_inicial", "Monto Inicial", Cabecera, Tipo::Monto, false, false, 120},
    {"clt_limite_credito", "Monto Solicitado", Cabecera, Tipo::Monto, true, false, 120},
    {"monto_pendiente", "Monto Pendiente", Cabecera, Tipo::Monto, true, false, 120},
    {"cuotas", "Cantidad Cuotas", Cabecera, Tipo::Entero, false, false, 60},
    {"monto_cuota", "Monto Cuotas", Cabecera, Tipo::Monto, true, false, 120},
    {"ref_codigo", "No. Prefactura", Cabecera, Tipo::Codigo, false, false, 60},
    {"loc_codigo", "Localidad", Generales, Tipo::Codigo, false, true, 60},
    {"pro_codigo", "Provincia", Generales, Tipo::Codigo, false, true, 60},
    {"sec_codigo", "Sector", Generales, Tipo::Codigo, false, true, 60},
    {"tcl_codigo", "Tipo Cliente", Generales, Tipo::Codigo, false, true, 60},
    {"ven_codigo", "Vendedor", Generales, Tipo::Codigo, false, true, 60},
    {"cob_codigo", "Cobrador", Generales, Tipo::Codigo, false, true, 60},
    {"cgr_codigo", "Grupo", Generales, Tipo::Codigo, false, true, 60},
    {"ver_codigo", "Verificador", Generales, Tipo::Codigo, false, true, 60},
    {"clt_casa_propia_alquilada", "Casa P/A", Generales, Tipo::Codigo, false, false, 40},
    {"clt_descuento", "Porciento Descuento", Otras, Tipo::Monto, false, false, 80},
    {"clt_dias_descuento", "Dias Gracia", Otras, Tipo::Entero, false, false, 60},
    {"cpa_codigo", "Condicion Pago", Otras, Tipo::Codigo, false, true, 60},
    {"stc_codigo", "Status", Otras, Tipo::Codigo, false, true, 60},
    {"clt_estado_civil", "Estado Civil", Otras, Tipo::Codigo, false, false, 40},
    {"clt_sexo", "Sexo", Otras, Tipo::Codigo, false, false, 40},
    {"clt_paga_itbis", "Paga Impuesto", Otras, Tipo::Codigo, false, false, 40},
    {"clt_fecha_nacimiento", "F. Nacimiento", Otras, Tipo::Fecha},
    {"ncf_codigo", "NCF", Otras, Tipo::Codigo, false, false, 100},
    {"clt_fecha_ultimo_pago", "Ultimo Pago", Otras, Tipo::Fecha, true},
};

// A missing value is accepted, which is how an empty application clears the screen: amounts and
// counts are formatted from 0, while an invalid date gives an empty text.
QString mostrarValor(const Campo& k, const QVariant& v)
{
    switch (k.tipo) {
    case Tipo::Monto:
        return FormatearNumero(v.toDouble(), QString(k.columna) == "monto_cuota" ||
                                                     QString(k.columna) == "clt_descuento"
                                                 ? "#,0.00"
                                                 : "###,###,##0.00");
    case Tipo::Entero:
        return FormatearNumero(v.toDouble(), "#,0");
    case Tipo::Fecha:
        return v.toDate().toString("dd/MM/yyyy");
    default:
        return v.toString().trimmed();
    }
}

// The way back from mostrarValor, used for the fields that can be edited.
QVariant leerValor(const Campo& k, const QString& texto)
{
    switch (k.tipo) {
    case Tipo::Monto:
        return ConvertirTextoANumero(texto);
    case Tipo::Entero:
        // The cast drops any fraction, so a converted 12.9 is kept as 12.
        return static_cast<int>(ConvertirTextoANumero(texto));
    case Tipo::Fecha: {
        // Text that is still not a real dd/MM/yyyy date after normalizing, such as 31/02/2024,
        // gives a null value and no message.
        const QDate d = QDate::fromString(ui::DateEdit::normalize(texto.trimmed()), "dd/MM/yyyy");
        return d.isValid() ? QVariant(d) : QVariant();
    }
    default:
        // Codes lose the spaces around them because they are compared and looked up; free text is
        // kept just as typed.
        return k.tipo == Tipo::Codigo ? texto.trimmed() : texto;
    }
}

// Runs an approval or annulment and shows its outcome.
void accion(const std::function<void()>& paso, const QString& exito)
{
    // Catching db::Error here lets the caller carry on after a failure and bring the screen up to
    // date from the database.
    try {
        paso();
        ui::informar(exito);
    } catch (const db::Error& e) {
        ui::mostrarError(kProcesoCanceladoError + e.text());
    }
}

// The application as a row with every column the screens show, for the code lookups.
db::Row filaDe(const QVariantHash& s)
{
    QStringList nombres;
    QVariantList valores;
    for (auto it = s.begin(); it != s.end(); ++it) {
        nombres.append(it.key());
        valores.append(it.value());
    }
    // Columns the application lacks are added as empty strings, so a lookup can ask for them by
    // name even on a new application. Those already present are skipped, or the row would carry
    // the same name twice.
    QStringList columnas = {"clt_referencia"};
    for (const Campo& k : kCampos) columnas.append(k.columna);
    for (const QString& columna : columnas) {
        if (s.contains(columna)) continue;
        nombres.append(columna);
        valores.append(QString());
    }
    return db::Row(std::make_shared<db::Columns>(nombres), valores);
}

}  // namespace

// Builds the controls and the dataset but does not open it: the derived constructor may still add
// filters, and opens it with refrescarNavegador. With editable false every field of kCampos is
// read-only.
TFSolicitudCreditoBase::TFSolicitudCreditoBase(const QString& forma, const QString& titulo,
                                               bool editable, QWidget* parent)
    : ui::ChildWindow(forma, parent), editable_(editable)
{
    setWindowTitle(titulo);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    pnlSolicitud = new QWidget(this);
    raiz->addWidget(pnlSolicitud, 1);
    auto* lp = new QVBoxLayout(pnlSolicitud);
    lp->setContentsMargins(0, 0, 0, 0);

    auto* cabecera = new QWidget(pnlSolicitud);
    lp->addWidget(cabecera);
    paginas = new QTabWidget(pnlSolicitud);
    paginas->setObjectName("pcSolicitud");
    lp->addWidget(paginas, 1);
    auto* generales = new QWidget;
    auto* otras = new QWidget;
    pagMercancias = new QWidget;
    paginas->addTab(generales, "Generales");
    paginas->addTab(otras, "Otras Informaciones");
    paginas->addTab(pagMercancias, "Mercancía(s)");

    ui::Fields fc(cabecera);
    editNumero = fc.edit("Número", "editclt_codigo", {.width = 100, .right = true});
    editNumero->setToolTip("Buscar Solicitud de Credito");
    editEstado = fc.beside("editestado", {.readOnly = true, .width = 100});
    ui::Fields fg(generales);
    ui::Fields fo(otras);
    for (const Campo& k : kCampos) {
        ui::Fields& f = k.pagina == Cabecera ? fc : k.pagina == Generales ? fg : fo;
        const bool soloLectura = k.soloLectura || !editable;
        QLineEdit* e = nullptr;
        // The lookup is offered only on codes the user can change, so the approval and annulment
        // screens have none on these fields.
        const ui::EditOptions o{.lookup = k.tipo == Tipo::Codigo && !soloLectura,
                                .upper = k.tipo == Tipo::Codigo,
                                .readOnly = soloLectura,
                                .width = k.ancho,
                                .right = k.tipo == Tipo::Monto || k.tipo == Tipo::Entero};
        if (k.tipo == Tipo::Fecha)
            e = f.date(k.caption, QStringLiteral("edit") + k.columna, o);
        else
            e = f.edit(k.caption, QStringLiteral("edit") + k.columna, o);
        edits_.insert(k.columna, e);
        if (editable && QString(k.columna) == "ref_codigo")
            btnPrefactura_ = fc.button("Ver", "btnPrefactura", "Ver Prefactura");
        if (k.conDescripcion)
            descripciones_.insert(k.columna,
                                  f.beside(QStringLiteral("editdesc_") + k.columna,
                                           {.readOnly = true, .width = 220}));
        // textEdited comes from typing only, not from setText, so filling the screen from the
        // database does not count as an edit.
        if (!soloLectura)
            connect(e, &QLineEdit::textEdited, this, [this] { editando_ = true; });
    }
    memoObservaciones = fg.memo("Observaciones", "memoclt_observaciones", 50);
    // The memo has no signal for typing alone: textChanged also comes from setPlainText. The focus
    // test tells most program changes apart, and mostrarValores clears the flag at its end for the
    // rest.
    connect(memoObservaciones, &QPlainTextEdit::textChanged, this, [this] {
        if (memoObservaciones->hasFocus()) editando_ = true;
    });
    // Left empty here; each derived constructor adds its own buttons through botones->layout().
    botones = new QWidget(generales);
    new QHBoxLayout(botones);
    fg.wide(botones);
    fg.stretch();
    fo.stretch();

    // Direct pointers to fields the screens use often. The names must exist in kCampos.
    editCliente = campo("codigo_cliente");
    editNombres = campo("clt_nombres");
    editApellidos = campo("clt_apellidos");
    editCedula = campo("clt_cedula");
    editRnc = campo("clt_rnc");
    editTelefono = campo("clt_telefono");
    editDireccion = campo("clt_direccion");
    editTipo = campo("tcl_codigo");
    editVendedor = campo("ven_codigo");
    editCobrador = campo("cob_codigo");
    editMontoInicial = campo("monto_inicial");
    editMontoSolicitado = campo("clt_limite_credito");
    editMontoPendiente = campo("monto_pendiente");
    editCuotas = campo("cuotas");
    editMontoCuota = campo("monto_cuota");

    auto* lm = new QVBoxLayout(pagMercancias);
    // The nine columns follow the order of the celdas list in mostrarValores; change both
    // together.
    gridLineas = new QTableWidget(0, 9, pagMercancias);
    gridLineas->setObjectName("gridLineas");
    gridLineas->setHorizontalHeaderLabels({"ALM", "Código", "Descripción", "Referencia",
                                           "Cantidad", "Precio", "Total", "Costo", "Margen (%)"});
    gridLineas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridLineas->verticalHeader()->hide();
    lm->addWidget(gridLineas, 1);

    ui::onExit(editNumero, [this] { editNumeroExit(); });

    // The navigator browses the applications this screen reaches.
    qrySolicitudes = new db::TableDataset(Conexion(), "solicitud_credito",
                                          {"cia_codigo", "clt_codigo"}, this);
    // Keeps the navigator inside the working company. The filters govern what can be browsed,
    // while a typed number is read by LeerSolicitud and checked by alcanza.
    qrySolicitudes->setFilter("cia_codigo", gs_cia_codigo);
    // The before hooks refuse by throwing, so the dataset does not go on with its own operation.
    // Deleting is refused on all the screens.
    qrySolicitudes->beforeDelete = [](db::TableDataset&) { throw Rechazo(kNoBorrarSolicitud); };
    qrySolicitudes->beforeInsert = [this](db::TableDataset&) {
        insertar();
        throw Rechazo(QString());  // the screen begins the application itself
    };
    // Changes are typed into the controls and stored by grabar, not by editing this dataset's
    // record.
    qrySolicitudes->beforeEdit = [](db::TableDataset&) { throw Rechazo(QString()); };
    qrySolicitudes->afterScroll = [this](db::TableDataset&) { navegado(); };
    // The form name and the navigator are shared by all windows, so they are claimed again each
    // time this one becomes active, and the parameters are read anew.
    connect(this, &ui::ChildWindow::activated, this, [this] {
        gs_forma_activa = "fdefsolicitudcredito";
        cargarParametros();
        if (ui::Navegador* n = ui::Navegador::principal()) n->attach(qrySolicitudes);
    });
    // The navigator is detached before the dataset is closed, so it is not left pointing at a
    // closed one.
    connect(this, &ui::ChildWindow::closing, this, [this] {
        gs_forma_activa.clear();
        gs_clt_codigo.clear();
        if (ui::Navegador* n = ui::Navegador::principal()) n->detach(qrySolicitudes);
        qrySolicitudes->close();
    });
    // Repeated from the activated handler so that the form name and the parameters are already in
    // place while the derived constructor runs.
    gs_forma_activa = "fdefsolicitudcredito";
    cargarParametros();
    resize(820, 720);
}

void TFSolicitudCreditoBase::cargarParametros()
{
    // If the parameters cannot be read, the assignment does not take place and parametrosFac_
    // keeps what it had.
    ui::guarded([this] { parametrosFac_ = AbrirParametrosModulo("FAC"); });
}

// Detaches here as well, for a window destroyed without having emitted closing.
TFSolicitudCreditoBase::~TFSolicitudCreditoBase()
{
    if (ui::Navegador* n = ui::Navegador::principal()) n->detach(qrySolicitudes);
    disconnectHandlers();
}

// Reloading moves the dataset's cursor, and each move would reach navegado through afterScroll.
// The flag stops that. Without it, saving application 15 while the reload lands on 3 would replace
// 15 on the screen with 3.
void TFSolicitudCreditoBase::refrescarNavegador()
{
    navegando_ = true;
    ui::guarded([this] {
        if (qrySolicitudes->isOpen())
            qrySolicitudes->refresh();
        else
            qrySolicitudes->open();
    });
    navegando_ = false;
}

// Call it after refrescarNavegador, since navegado ignores a closed dataset. It does nothing when
// an application is already shown or something has been typed.
void TFSolicitudCreditoBase::mostrarPrimera()
{
    // The screen shows the application the navigator stands on, so its buttons move from there.
    if (numeroActual().isEmpty() && !editando_) navegado();
}

void TFSolicitudCreditoBase::navegado()
{
    if (navegando_ || !qrySolicitudes->isOpen() || qrySolicitudes->isEmpty()) return;
    const QString numero = qrySolicitudes->str("clt_codigo").trimmed();
    // Landing on the application already shown does not read it again, which would throw away what
    // was typed.
    if (numero != numeroActual()) ui::guarded([this, numero] { mostrar(numero); });
}

// The base refuses new applications; the entry screen has its own insertar, which starts one.
void TFSolicitudCreditoBase::insertar()
{
    throw Rechazo(kNoInsertarSolicitud);
}

QString TFSolicitudCreditoBase::numeroActual() const
{
    // Read from actual_ and not from editNumero, whose text may be a proposed number or one still
    // being typed. It is empty when the values shown carry no number.
    return actual_.value("clt_codigo").toString().trimmed();
}

void TFSolicitudCreditoBase::editNumeroExit()
{
    const QString numero = editNumero->text().trimmed();
    // The box is read-only while a new application is being entered; testing that keeps the
    // proposed number from being searched for as if it were stored.
    if (numero.isEmpty() || numero == numeroActual() || editNumero->isReadOnly()) return;
    if (!mostrar(numero)) editNumero->setFocus();
}

// Returns false, after a warning, when the number does not exist or the screen may not show it. In
// both cases the controls and actual_ stay as they were.
bool TFSolicitudCreditoBase::mostrar(const QString& numero)
{
    const db::Row s = LeerSolicitud(Conexion(), numero);
    if (s.isEmpty() || !alcanza(s)) {
        ui::advertir(kSolicitudNoEncontrada);
        return false;
    }
    QVariantHash valores;
    // Keys are lowered to match the names in kCampos and the literals used with actual_.
    for (const QString& col : s.columnNames()) valores.insert(col.toLower(), s.value(col));
    mostrarValores(valores);
    return true;
}

// The one place that fills the application's controls. An empty hash clears them: no number, no
// descriptions, no lines, and gr_monto_inicial, gr_monto_pendiente and gs_clt_codigo reset too.
void TFSolicitudCreditoBase::mostrarValores(const QVariantHash& s)
{
    actual_ = s;
    const auto txt = [&](const char* c) { return s.value(c).toString().trimmed(); };
    editNumero->setText(txt("clt_codigo"));
    editEstado->setText(TextoEstadoSolicitud(txt("clt_estado")));
    for (const Campo& k : kCampos) edits_.value(k.columna)->setText(mostrarValor(k, s.value(k.columna)));
    memoObservaciones->setPlainText(s.value("clt_observaciones").toString());
    // The descriptions are looked up through a row completed by filaDe; an empty application skips
    // the query.
    const QHash<QString, QString> d =
        s.isEmpty() ? QHash<QString, QString>() : DescripcionesCliente(Conexion(), filaDe(s));
    for (auto it = descripciones_.begin(); it != descripciones_.end(); ++it)
        it.value()->setText(d.value(it.key()));

    // Lines hang from the application's number, so a new one without a number shows an empty grid.
    const QList<db::Row> lineas = txt("clt_codigo").isEmpty()
                                      ? QList<db::Row>()
                                      : LeerLineasSolicitud(Conexion(), txt("clt_codigo"));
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
        // The grid owns its items: setItem deletes the one it replaces, and setRowCount above has
        // already dropped surplus rows.
        for (int j = 0; j < celdas.size(); ++j)
            gridLineas->setItem(i, j, new QTableWidgetItem(celdas.at(j)));
    }
    // Must stay after the controls are filled, because setPlainText raises the flag when the memo
    // has the focus. Callers that show unsaved values set it to true again afterwards.
    editando_ = false;
    // The working context the receipt screens read.
    gr_monto_inicial = s.value("monto_inicial").toDouble();
    gr_monto_pendiente = s.value("monto_pendiente").toDouble();
    // The customer's code is in codigo_cliente; in this table clt_codigo is the number of the
    // application.
    gs_clt_codigo = txt("codigo_cliente");
}

QVariantHash TFSolicitudCreditoBase::valoresPantalla() const
{
    // Starting from actual_ keeps the columns that have no control on the screen. Read-only fields
    // also keep their original value instead of one converted back from the formatted text.
    QVariantHash s = actual_;
    s.insert("clt_observaciones", memoObservaciones->toPlainText());
    if (!editable_) return s;
    for (const Campo& k : kCampos)
        if (!k.soloLectura) s.insert(k.columna, leerValor(k, edits_.value(k.columna)->text()));
    return s;
}

// ---------------------------------------------------------------- entry

TFdefsolicitudcredito::TFdefsolicitudcredito(QWidget* parent)
    : TFSolicitudCreditoBase("fdefsolicitudcredito", "Solicitud de Crédito", true, parent)
{
    // Both print methods end in this function, so replacing it changes where their reports go.
    // MaximizarVistaPrevia has to run first, as previewMaximized is read from the report right
    // after it.
    presentar = [this](report::Report& r) {
        MaximizarVistaPrevia(r);
        report::Preview::run(r, r.previewMaximized(), this);
    };
    auto* lineas = new QWidget(pagMercancias);
    ui::Fields f(lineas);
    editAlmacen = f.edit("ALM", "editalm_codigo", {.lookup = true, .upper = true, .width = 60});
    editArticulo = f.beside("editart_codigo", {.lookup = true, .upper = true, .width = 140});
    editCantidad = f.beside("editart_cantidad", {.width = 80, .right = true});
    editPrecio = f.beside("editart_precio", {.width = 100, .right = true});
    btnAgregar = new QPushButton("Agregar", lineas);
    btnAgregar->setObjectName("btnAgregar");
    f.add(btnAgregar);
    // Position 0 puts the entry row above the grid. The cast relies on the base having given this
    // page a QVBoxLayout; the same holds for pnlSolicitud below.
    static_cast<QVBoxLayout*>(pagMercancias->layout())->insertWidget(0, lineas);
    editAlmacen->setText(gs_alm_default);

    btnNueva = new QPushButton("Nueva", pnlSolicitud);
    btnNueva->setObjectName("btnNueva");
    btnGrabar = new QPushButton("Grabar", pnlSolicitud);
    btnGrabar->setObjectName("btnGrabar");
    auto* barra = new QHBoxLayout;
    barra->addWidget(btnNueva);
    barra->addWidget(btnGrabar);
    barra->addStretch();
    static_cast<QVBoxLayout*>(pnlSolicitud->layout())->insertLayout(0, barra);

    btnImprimirSolicitud = new QPushButton("Imprimir Solicitud", botones);
    btnImprimirSolicitud->setObjectName("btnImprimirSolicitud");
    btnPagare = new QPushButton("Pagaré", botones);
    btnPagare->setObjectName("btnPagare");
    btnDocumentos = new QPushButton("Documentos", botones);
    btnDocumentos->setObjectName("btnDocumentos");
    for (QPushButton* b : {btnImprimirSolicitud, btnPagare, btnDocumentos})
        botones->layout()->addWidget(b);
    // Checked once, on construction: without the template in gs_ruta the button stays disabled as
    // long as the window lives.
    btnPagare->setEnabled(QFile::exists(gs_ruta + kPlantillaPagareSolicitud));
    altoPagare_ = AltoPagareNotarial(gs_ruta);

    // The frame shares the window's layout with pnlSolicitud and takes its place in documentos, so
    // its close button has to bring the panel back.
    frameDocumentos = new Tframedocumentos(this);
    frameDocumentos->hide();
    layout()->addWidget(frameDocumentos);
    connect(frameDocumentos->btnClose, &QPushButton::clicked, this,
            [this] { pnlSolicitud->show(); });

    // The methods report problems by throwing Rechazo, so each click runs inside ui::guarded. The
    // method pointer is captured by value because the slot outlives this constructor.
    const auto conectar = [this](QPushButton* b, void (TFdefsolicitudcredito::*m)()) {
        connect(b, &QPushButton::clicked, this, [this, m] { ui::guarded([this, m] { (this->*m)(); }); });
    };
    conectar(btnNueva, &TFdefsolicitudcredito::nueva);
    conectar(btnGrabar, &TFdefsolicitudcredito::grabar);
    conectar(btnAgregar, &TFdefsolicitudcredito::agregarLinea);
    conectar(btnImprimirSolicitud, &TFdefsolicitudcredito::imprimirSolicitud);
    conectar(btnPagare, &TFdefsolicitudcredito::imprimirPagare);
    conectar(btnDocumentos, &TFdefsolicitudcredito::documentos);
    btnPrefactura = btnPrefactura_;
    conectar(btnPrefactura, &TFdefsolicitudcredito::verPrefactura);
    ui::onExit(editCliente, [this] { editClienteExit(); });
    ui::onExit(editCedula, [this] { editCedulaExit(); });
    ui::onExit(editRnc, [this] { editRncExit(); });
    ui::onExit(campo("ref_codigo"), [this] { editPrefacturaExit(); });
    connect(paginas, &QTabWidget::currentChanged, this, [this](int p) { paginaCambiada(p); });

    // Cleared first, since with no application to show nothing else would replace the amounts left
    // by another screen.
    gr_monto_inicial = 0;
    gr_monto_pendiente = 0;
    refrescarNavegador();
    mostrarPrimera();
    if (!gs_clt_codigo.trimmed().isEmpty()) {
        const QString clt = gs_clt_codigo;
        ui::guarded([this, clt] {
            nueva();
            editCliente->setText(clt);
            editClienteExit();
        });
    }
}

void TFdefsolicitudcredito::insertar()
{
    nueva();
}

void TFdefsolicitudcredito::paginaCambiada(int pagina)
{
    // Lines are stored under the application's number and adding one reloads the screen, so the
    // merchandise tab is closed to unsaved changes.
    if (pagina != paginas->indexOf(pagMercancias) || !editando_) return;
    ui::advertir(kSolicitudSinGrabarPagina);
    // Goes to "Otras Informaciones". This raises currentChanged again, but that call ends at the
    // first test because the page is no longer the merchandise one.
    paginas->setCurrentIndex(1);
}

void TFdefsolicitudcredito::nueva()
{
    // Forgets a pro-forma taken for an application that was then abandoned, so that the next save
    // does not close it.
    prefacturaTomada_.clear();
    const qint64 proximo = ProximoNumeroSolicitud(Conexion());
    mostrarValores(NuevaSolicitud(Conexion()));
    // The number is only a proposal, and grabar shows the one GrabarSolicitud returns. It is
    // written after mostrarValores, which would overwrite it, as it would reset editando_.
    editNumero->setText(QString::number(proximo));
    editNumero->setReadOnly(true);
    editando_ = true;
    campo("clt_fecha_ingreso")->setFocus();
}

void TFdefsolicitudcredito::editClienteExit()
{
    const QString clt = editCliente->text().trimmed();
    // Leaving the box without changing the customer must not load that customer's data over what
    // was typed.
    if (clt.isEmpty() || clt == actual_.value("codigo_cliente").toString().trimmed()) return;
    const QString abierta = SolicitudAbiertaDe(Conexion(), clt, numeroActual());
    // When the customer already has an open application, that one is shown and the current entry
    // is dropped. The number box is unlocked because nueva had locked it.
    if (!abierta.isEmpty()) {
        ui::advertir(kSolicitudAbierta);
        editNumero->setReadOnly(false);
        mostrar(abierta);
        return;
    }
    // Collected before the customer is taken, so what was typed in the other fields is carried
    // along.
    QVariantHash s = valoresPantalla();
    try {
        TomarClienteSolicitud(Conexion(), s, clt);
    } catch (const Rechazo&) {
        // Focus goes back to the customer before the refusal is passed on; the screen and actual_
        // are untouched.
        editCliente->setFocus();
        throw;
    }
    // mostrarValores writes the number held in s, which is empty for a new application. With 27
    // proposed, the box would go blank, so 27 is saved here and put back below.
    const QString proximo = editNumero->text();
    mostrarValores(s);
    editando_ = true;
    if (numeroActual().isEmpty()) editNumero->setText(proximo);
}

void TFdefsolicitudcredito::editCedulaExit()
{
    // The customer on the screen is passed along with the cedula. When another one is found the
    // box is emptied, so the repeated cedula cannot go on to be saved.
    const QString otro = ClienteConCedula(Conexion(), editCedula->text(), editCliente->text());
    if (otro.isEmpty()) return;
    ui::advertir(kCedulaAsignada + otro);
    editCedula->clear();
    editCedula->setFocus();
}

void TFdefsolicitudcredito::editRncExit()
{
    // Follows the same steps as editCedulaExit, with the RNC.
    const QString otro = ClienteConRnc(Conexion(), editRnc->text(), editCliente->text());
    if (otro.isEmpty()) return;
    ui::advertir(kRncAsignado + otro);
    editRnc->clear();
    editRnc->setFocus();
}

void TFdefsolicitudcredito::editPrefacturaExit()
{
    const QString prf = campo("ref_codigo")->text().trimmed();
    // Only a changed reference is taken. Leaving the box with the number already in actual_ does
    // nothing.
    if (prf.isEmpty() || prf == actual_.value("ref_codigo").toString().trimmed()) return;
    QVariantHash s = valoresPantalla();
    try {
        TomarPrefacturaSolicitud(Conexion(), s, prf);
    } catch (const Rechazo& e) {
        // A number that does not exist is erased; after any other refusal it stays in the box.
        if (e.text() == kPrefacturaNoExiste) campo("ref_codigo")->clear();
        throw;
    }
    // Set only once the pro-forma has been taken. grabar compares it with the saved reference to
    // decide whether to close it.
    prefacturaTomada_ = prf;
    editNumero->setReadOnly(false);
    // The application is read from the database by the number in s, not shown from s as
    // editClienteExit does, and the navigator is reloaded to match.
    mostrar(s.value("clt_codigo").toString());
    refrescarNavegador();
}

void TFdefsolicitudcredito::verPrefactura()
{
    bool numero = false;
    const qint64 prf = campo("ref_codigo")->text().trimmed().toLongLong(&numero);
    // An empty or non-numeric reference opens nothing.
    if (!numero) return;
    const db::Row& par = parametrosFacturacion();
    // The form is opened by name alone, so the document's type and number travel in these globals
    // and must be set first.
    gs_tdo_codigo_doc = par.isEmpty() ? QString() : par.str("tdo_prefactura").trimmed();
    gi_numero_doc = prf;
    AbrirFormularioMDI("TfproPrefacturas");
}

void TFdefsolicitudcredito::grabar()
{
    QVariantHash s = valoresPantalla();
    // From here on the returned number is the one that counts. Reading the application back fills
    // actual_ with what was stored and clears editando_.
    const QString numero = GrabarSolicitud(Conexion(), s);
    editNumero->setReadOnly(false);
    mostrar(numero);
    refrescarNavegador();
    // Only a pro-forma taken here is closed: the number may also be a reference copied from
    // the customer.
    if (!prefacturaTomada_.isEmpty() && s.value("ref_codigo").toString().trimmed() == prefacturaTomada_) {
        // If 120 was taken but the reference saved is another, 120 is not closed. The member is
        // emptied before the call, so saving again does not close the same pro-forma twice.
        const QString prf = prefacturaTomada_;
        prefacturaTomada_.clear();
        CerrarPrefacturaSolicitud(Conexion(), prf);
    }
}

void TFdefsolicitudcredito::agregarLinea()
{
    // The line needs a stored number, and the reload below would discard unsaved changes.
    if (numeroActual().isEmpty() || editando_) throw Rechazo(kSolicitudSinGrabarPagina);
    GrabarLineaSolicitud(Conexion(), numeroActual(),
                         {.alm = editAlmacen->text(),
                          .art = editArticulo->text(),
                          .cantidad = ConvertirTextoANumero(editCantidad->text()),
                          .precio = ConvertirTextoANumero(editPrecio->text())});
    // Reading the application again brings the new line into the grid and the stored amounts into
    // the header.
    mostrar(numeroActual());
    // The warehouse is kept, and focus returns to the article, ready for the next line.
    editArticulo->clear();
    editCantidad->clear();
    editPrecio->clear();
    editArticulo->setFocus();
}

void TFdefsolicitudcredito::imprimirSolicitud()
{
    if (numeroActual().isEmpty()) throw Rechazo(kDocumentosSolicitudSinCliente);
    // Printed from the database, so changes typed but not saved do not appear on the paper.
    const SolicitudImpresa s = LeerSolicitudImpresa(Conexion(), numeroActual());
    if (s.filas.isEmpty()) throw Rechazo(kSolicitudSinLineas);
    // True only when the location has a report title and its indicator is on.
    const bool subrayado = !ObtenerTituloReporte(gs_loc_codigo).isEmpty() && gb_loc_indicador_rep;
    std::unique_ptr<report::Report> r = ReporteSolicitudCredito(s, subrayado, gs_usr_codigo);
    presentar(*r);
}

void TFdefsolicitudcredito::imprimirPagare()
{
    if (numeroActual().isEmpty()) throw Rechazo(kDocumentosSolicitudSinCliente);
    // The document is produced as a file and loaded whole into the report; if the file cannot be
    // opened, the refusal names its path.
    const QString ruta = GenerarPagareSolicitud(Conexion(), numeroActual(), gs_ruta);
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) throw Rechazo("No se pudo leer el documento " + ruta);
    std::unique_ptr<report::Report> r =
        ReporteDocumentoRtf("Pagaré SCR-" + numeroActual(), f.readAll(), altoPagare_);
    presentar(*r);
}

void TFdefsolicitudcredito::documentos()
{
    if (editando_) throw Rechazo(kDocumentosSolicitudSinGrabar);
    if (numeroActual().isEmpty()) throw Rechazo(kDocumentosSolicitudSinCliente);
    // Filed under the working company as company and location, as the customer's are.
    frameDocumentos->aCompania = gs_cia_codigo;
    frameDocumentos->aLocalidad = gs_cia_codigo;
    frameDocumentos->aTipo = kSecuenciaSolicitudes;
    frameDocumentos->aNumero = numeroActual();
    // It throws when the documents database cannot be reached, so it runs before the panels are
    // swapped and a failure leaves the application in view.
    frameDocumentos->OpenDocumento();
    pnlSolicitud->hide();
    frameDocumentos->show();
}

// ---------------------------------------------------------------- approval and annulment

TFAprobacionsolicitudcredito::TFAprobacionsolicitudcredito(QWidget* parent)
    : TFSolicitudCreditoBase("fdefsolicitudcredito", "Aprobación de Solicitud de Crédito", false,
                             parent)
{
    btnAprobar = new QPushButton("Aprobar", botones);
    btnAprobar->setObjectName("btnAprobar");
    botones->layout()->addWidget(btnAprobar);
    connect(btnAprobar, &QPushButton::clicked, this, [this] { aprobar(); });
    // No further filter is added, so the navigator goes through the company's applications
    // whatever their state.
    refrescarNavegador();
    mostrarPrimera();
}

void TFAprobacionsolicitudcredito::aprobar()
{
    if (numeroActual().isEmpty()) return;
    if (!ui::confirmarDosVeces("Desea [APROBAR] esta solicitud crédito ?",
                               "Está seguro(a) de [APROBAR] esta solicitud crédito ?", false))
        return;
    accion([this] { AprobarSolicitud(Conexion(), numeroActual()); }, kSolicitudAprobada);
    // Read back whether or not the approval succeeded, so the state on the screen is the stored
    // one. The navigator's list is then reloaded without moving the screen off this application.
    mostrar(numeroActual());
    refrescarNavegador();
}

TFanulacionsolicitudcredito::TFanulacionsolicitudcredito(QWidget* parent)
    : TFSolicitudCreditoBase("fdefsolicitudcredito", "Anulación de Solicitud de Crédito", false,
                             parent)
{
    btnAnular = new QPushButton("Anular", botones);
    btnAnular->setObjectName("btnAnular");
    botones->layout()->addWidget(btnAnular);
    connect(btnAnular, &QPushButton::clicked, this, [this] { anular(); });
    // Only the pending applications of the working location.
    qrySolicitudes->setFilter("loc_codigo", gs_loc_codigo);
    // Both filters are set before the first open, so the list never holds other applications.
    qrySolicitudes->setFilter("clt_estado", "P");
    refrescarNavegador();
    mostrarPrimera();
}

// Applies the same limits as the filters to a number typed by hand, which does not pass through
// the dataset. An application in state "A", for instance, is answered with kSolicitudNoEncontrada.
bool TFanulacionsolicitudcredito::alcanza(const db::Row& s) const
{
    return s.str("clt_estado").trimmed() == "P" && s.str("loc_codigo").trimmed() == gs_loc_codigo;
}

void TFanulacionsolicitudcredito::anular()
{
    if (numeroActual().isEmpty()) return;
    if (!ui::confirmarDosVeces("Desea [ANULAR] esta solicitud crédito ?",
                               "Está seguro(a) de [ANULAR] esta solicitud crédito ?", false))
        return;
    accion([this] { AnularSolicitud(Conexion(), numeroActual()); }, kSolicitudAnulada);
    // The annulled application leaves this screen's list.
    refrescarNavegador();
    // The reload does not touch the controls, so the application would stay in view. Emptying them
    // also leaves numeroActual empty, and a second click on "Anular" does nothing until another
    // one is shown.
    mostrarValores({});
}
