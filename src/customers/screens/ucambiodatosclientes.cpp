/*
 * Screens for requests to change a customer's data: one enters and edits them, one approves and
 * one annuls. All three share a base form whose behaviour is chosen by modo_, and a list frame
 * laid over it for picking a request. A picked number goes through editclt_codigoExit to openSC,
 * which reads the request and hands it to mostrarValores; that fills the widgets and keeps the row
 * in actual_. valoresPantalla goes the other way, laying what was typed over actual_ before a save
 * or approval. The widgets are found by column name through edits_, codigos_ and combos_, so those
 * keys must match the request's column names.
 */
#include "customers/screens/ucambiodatosclientes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/textos.h"
#include "customers/clientes_reglas.h"
#include "customers/solicitudcambio_reglas.h"
#include "platform/db/connection.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/codigodescripcion.h"
#include "platform/ui/messages.h"

namespace {

// Smallest window size while the request list is open; btnBuscarClick widens the form to it and
// cerrarFrame goes back to tamano_.
const QSize kTamanoLista(895, 422);

// Text columns of the header and of the tabs, with their captions.
struct CampoTexto {
    // Serves as the key in edits_ and, after "edit", as the widget's object name, so it must be
    // the request's column name exactly.
    const char* columna;
    const char* titulo;
};

// Formats a date for display, so 5 March 2024 becomes "05/03/2024". A null or unreadable value
// gives an empty string, which lets callers pass missing columns straight in.
QString fecha(const QVariant& v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString("dd/MM/yyyy") : QString();
}

// Runs an approval or annulment and shows its outcome.
void accionCambio(const std::function<void()>& paso, const QString& exito)
{
    try {
        paso();
        // Inside the try, so a step that throws never reaches the success message.
        ui::informar(exito);
    } catch (const db::Error& e) {
        ui::mostrarError(kProcesoCancelado + e.text());
    }
}

}  // namespace

// ---------------------------------------------------------------- list frame

TFrameCambioDatosCliente::TFrameCambioDatosCliente(QWidget* parent) : QWidget(parent)
{
    setObjectName("FrameCambioDatosCliente");
    setAutoFillBackground(true);
    auto* l = new QVBoxLayout(this);
    auto* titulo = new QLabel("Solicitudes de Cambios de Datos por Cliente", this);
    l->addWidget(titulo);

    dbgSolicitudes = new QTableWidget(0, 10, this);
    dbgSolicitudes->setObjectName("dbgSolicitudes");
    // The order of these ten captions is the order in which GetDatos builds its cells; change both
    // together.
    dbgSolicitudes->setHorizontalHeaderLabels(
        {"Fecha", "No. Solicitud", "Codigo Cliente", "Nombre Solicitado", "Nombre Actual",
         "Apellido Solicitado", "Apellido Actual", "Cédula Solicitada", "Cédula Actual",
         "Estado"});
    dbgSolicitudes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgSolicitudes->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgSolicitudes->verticalHeader()->hide();
    l->addWidget(dbgSolicitudes, 1);

    pnlFiltro = new QWidget(this);
    pnlFiltro->setObjectName("pnlFiltro");
    ui::Fields f(pnlFiltro);
    editdfecha = f.date("Fecha Desde", "editdfecha");
    edithfecha = f.date("Hasta", "edithfecha");
    editdnumero = f.edit("Numero Desde", "editdnumero", {.width = 90, .right = true});
    edithnumero = f.edit("Hasta", "edithnumero", {.width = 90, .right = true});
    rgEstado = new QGroupBox("Estado", pnlFiltro);
    rgEstado->setObjectName("rgEstado");
    auto* g = new QGridLayout(rgEstado);
    estados = new QButtonGroup(rgEstado);
    const QStringList items = {"Todas", "Pendientes", "Aprobadas", "Nulas"};
    for (int i = 0; i < items.size(); ++i) {
        auto* rb = new QRadioButton(items[i], rgEstado);
        rb->setObjectName("rb" + items[i]);
        // The button's id is its position in items: 0 all, 1 pending, 2 approved, 3 annulled.
        // GetDatos receives that id as the state filter, so reordering the captions changes what
        // is queried.
        estados->addButton(rb, i);
        // Two buttons a row: i = 3 lands in row 1, column 1.
        g->addWidget(rb, i / 2, i % 2);
    }
    estados->button(1)->setChecked(true);
    f.wide(rgEstado);
    btnAceptar = f.button("Aceptar", "btnAceptar");
    btnCerrarFiltro = new QPushButton("Cerrar", pnlFiltro);
    btnCerrarFiltro->setObjectName("btnCerrarFiltro");
    f.add(btnCerrarFiltro);
    pnlFiltro->hide();
    l->addWidget(pnlFiltro);

    auto* fila = new QHBoxLayout;
    btnFiltro = new QPushButton("Filtro", this);
    btnFiltro->setObjectName("btnFiltro");
    btnCerrar = new QPushButton("Cerrar", this);
    btnCerrar->setObjectName("btnCerrar");
    fila->addWidget(btnFiltro);
    fila->addStretch(1);
    fila->addWidget(btnCerrar);
    l->addLayout(fila);

    connect(btnFiltro, &QPushButton::clicked, this, [this] { pnlFiltro->show(); });
    connect(btnCerrarFiltro, &QPushButton::clicked, this, [this] { pnlFiltro->hide(); });
    connect(btnAceptar, &QPushButton::clicked, this, [this] {
        // The panel is hidden only after GetDatos succeeds; when a date is refused it stays open
        // with what was typed.
        ui::guarded([this] {
            GetDatos(estados->checkedId());
            pnlFiltro->hide();
        });
    });
    connect(btnCerrar, &QPushButton::clicked, this, [this] {
        hide();
        if (alCerrar) alCerrar();
    });
    connect(dbgSolicitudes, &QTableWidget::cellDoubleClicked, this,
            [this](int r, int) { elegir(r); });
}

// Reads the filter panel, runs the query and rebuilds the table from filas_. The state comes as a
// parameter, while dates and numbers are taken from the fields. A refused date throws before
// filas_ is touched, so the earlier list stays on show.
void TFrameCambioDatosCliente::GetDatos(int estado)
{
    FiltroSolicitudesCambio filtro;
    const auto leerFecha = [](const ui::DateEdit* e, const QString& nombre) {
        // A blank field gives a null QDate and is accepted; only a date that was typed and is not
        // valid is refused.
        if (e->isBlank()) return QDate();
        const QDate d = e->date();
        if (!d.isValid()) throw Rechazo("La fecha \"" + nombre + "\" no es válida.");
        return d;
    };
    filtro.desde = leerFecha(editdfecha, "Desde");
    filtro.hasta = leerFecha(edithfecha, "Hasta");
    filtro.numeroDesde = editdnumero->text();
    filtro.numeroHasta = edithnumero->text();
    filtro.estado = estado;
    filas_ = ListaSolicitudesCambio(Conexion(), filtro);
    dbgSolicitudes->setRowCount(static_cast<int>(filas_.size()));
    for (int i = 0; i < filas_.size(); ++i) {
        const db::Row& r = filas_.at(i);
        // Here clt_codigo is the number of the request and codigo_cliente the customer's code. The
        // plain clt_ columns hold the requested values and the _actual ones the customer's present
        // values.
        const QStringList celdas = {
            fecha(r.value("clt_fecha_ingreso")),  r.str("clt_codigo").trimmed(),
            r.str("codigo_cliente").trimmed(),    r.str("clt_nombres").trimmed(),
            r.str("clt_nombres_actual").trimmed(), r.str("clt_apellidos").trimmed(),
            r.str("clt_apellidos_actual").trimmed(), r.str("clt_cedula").trimmed(),
            r.str("clt_cedula_actual").trimmed(),  r.str("clt_estado").trimmed()};
        for (int j = 0; j < celdas.size(); ++j) {
            auto* item = new QTableWidgetItem(celdas[j]);
            if (j == 1) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one it replaces, so refilling
            // the list needs no clean-up.
            dbgSolicitudes->setItem(i, j, item);
        }
    }
}

// Opens the list on pending requests. With fijo the state group is disabled, so its checked button
// stays on id 1 and a later Aceptar still asks for pending ones. Date and number limits left from
// an earlier search are not cleared and go on narrowing the list.
void TFrameCambioDatosCliente::abrir(bool fijo)
{
    estados->button(1)->setChecked(true);
    rgEstado->setEnabled(!fijo);
    // Loaded before show(), so a query that throws leaves the frame hidden.
    GetDatos(1);
    show();
    raise();
}

// Turns a double-clicked row into a request number for the owner. The table row is used directly
// as the index into filas_, which holds only while the table keeps the order GetDatos gave it;
// turning on sorting by column would pick the wrong request.
void TFrameCambioDatosCliente::elegir(int fila)
{
    if (fila < 0 || fila >= filas_.size()) return;
    const QString numero = filas_.at(fila).str("clt_codigo").trimmed();
    hide();
    if (alElegir) alElegir(numero);
}

// ---------------------------------------------------------------- the shared screen

TFCambioDatosBase::TFCambioDatosBase(const QString& forma, const QString& titulo, Modo modo,
                                     QWidget* parent)
    : ui::ChildWindow(forma, parent), modo_(modo)
{
    // Builds the header, both tabs and the hidden list, in that order. The derived constructors
    // add their buttons to botones, which crearGenerales creates, and the closing
    // mostrarValores({}) needs every widget in place. That last call also looks up descriptions,
    // so building the form already uses the connection.
    setWindowTitle(titulo);
    const bool entrada = modo == Modo::Entrada;
    auto* raiz = new QVBoxLayout(this);
    auto* cabecera = new QWidget(this);
    raiz->addWidget(cabecera);
    ui::Fields f(cabecera);
    editNumero = f.edit("Número", "editnumero", {.readOnly = true, .width = 90, .right = true});
    editFecha = f.beside("editclt_fecha_ingreso", {.readOnly = true, .width = 90});
    btnBuscar = new QPushButton("...", cabecera);
    btnBuscar->setObjectName("btnBuscar");
    btnBuscar->setToolTip(entrada ? "Buscar Solicitudes de Cambios" : "Buscar Solicitud de Credito");
    f.add(btnBuscar);
    editclt_codigo = f.beside("editclt_codigo", {.width = 90});
    // Holds the number picked in the list and is normally hidden; editclt_codigoExit shows it only
    // when the number can't be opened.
    editclt_codigo->hide();
    lblestado = new QLabel(cabecera);
    lblestado->setObjectName("lblestado");
    f.add(lblestado);
    // Writable only for entry, where leaving the field copies the customer's data into the
    // request. The other two modes just show the code.
    editCodigoCliente = f.edit("Código Cliente", "editcodigo_cliente",
                               {.lookup = entrada, .upper = true, .readOnly = !entrada, .width = 120});
    edits_.insert("codigo_cliente", editCodigoCliente);
    static const CampoTexto cabeceraTextos[] = {
        {"clt_nombres", "Nombre(s)"},     {"clt_apellidos", "Apellidos"},
        {"clt_razon_social", "Razon Social"}, {"clt_contacto", "Contacto"},
        {"clt_propietario", "Propietario"}, {"clt_direccion", "Direccion"},
        {"clt_telefono", "Telefono"},     {"clt_celular", "Celular"},
        {"clt_fax", "Fax"},               {"clt_cedula", "Cedula"},
        {"clt_rnc", "RNC"},               {"clt_apodo", "Apodo"}};
    static const QStringList mayusculas = {"clt_nombres", "clt_apellidos", "clt_razon_social",
                                           "clt_contacto", "clt_propietario", "clt_apodo"};
    // Two fields a row, so the header leaves room for the tabs.
    bool segundo = false;
    // segundo alternates, so clt_nombres starts a row and clt_apellidos sits beside it; the twelve
    // fields take six rows.
    for (const CampoTexto& c : cabeceraTextos) {
        const QString col = QString::fromLatin1(c.columna);
        const ui::EditOptions o{.upper = mayusculas.contains(col), .readOnly = !entrada};
        if (segundo) {
            f.add(new QLabel(c.titulo, cabecera));
            edits_.insert(col, f.beside("edit" + col, o));
        } else {
            edits_.insert(col, f.edit(c.titulo, "edit" + col, o));
        }
        segundo = !segundo;
    }

    pcDatos = new QTabWidget(this);
    pcDatos->setObjectName("pcDatos");
    pcDatos->addTab(crearGenerales(), "Generales");
    pcDatos->addTab(crearOtras(), "Otras Informaciones");
    raiz->addWidget(pcDatos, 1);

    // Kept out of the layout: it covers the form when opened, with its geometry set by
    // btnBuscarClick.
    frame = new TFrameCambioDatosCliente(this);
    frame->hide();
    frame->alElegir = [this](const QString& numero) {
        cerrarFrame();
        editclt_codigo->setText(numero);
        // Setting the text does not make the field lose focus, so the exit handler is called by
        // hand to load the request.
        ui::guarded([this] { editclt_codigoExit(); });
    };
    frame->alCerrar = [this] { cerrarFrame(); };

    connect(btnBuscar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnBuscarClick(); }); });
    ui::onExit(editclt_codigo, [this] { editclt_codigoExit(); });
    // The design size, or what the fields need when the fonts ask for more, with a line to spare
    // for what the tabs' style adds once shown.
    tamano_ = (entrada ? QSize(604, 403) : QSize(604, 442))
                  .expandedTo(minimumSizeHint() + QSize(0, 2 * fontMetrics().height()));
    resize(tamano_);
    mostrarValores({});
}

// Builds the first tab, with the code fields, notes and verifier, and the empty button bar that
// each derived screen fills. Whether a field can be written depends on modo_.
QWidget* TFCambioDatosBase::crearGenerales()
{
    const bool entrada = modo_ == Modo::Entrada;
    auto* tab = new QWidget;
    auto* l = new QVBoxLayout(tab);
    auto* campos = new QWidget(tab);
    ui::Fields f(campos);
    // Creates a code field with its description and registers it under its column. Registration is
    // what makes mostrarValores fill it and refrescarDescripciones describe it.
    const auto codigo = [&](const QString& titulo, const QString& columna,
                            ui::CodigoDescripcion::Busqueda buscar, bool editable) {
        auto* cd = new ui::CodigoDescripcion(f, titulo, columna, std::move(buscar));
        cd->codigo()->setReadOnly(!editable);
        codigos_.insert(columna, cd);
        return cd;
    };
    codigo("Localidad", "loc_codigo", [](const QString& c) { return BuscarLocalidad(c, true); },
           false);
    codigo("Provincia", "pro_codigo",
           [](const QString& c) {
               const QString d = BuscarProvincia(gs_cia_codigo, c);
               // A province that is found also becomes the global gs_pro_codigo; an unknown code
               // leaves the global as it was.
               if (!d.isEmpty()) gs_pro_codigo = c;
               return d;
           },
           entrada);
    codigo("Sector", "sec_codigo",
           [this](const QString& c) {
               // The province is read when the look-up runs, not when the field is built, so the
               // sector is sought within the province now on screen.
               return BuscarSector(gs_cia_codigo, codigos_.value("pro_codigo")->texto(), c);
           },
           entrada);
    codigo("Tipo Cliente", "tcl_codigo", [](const QString& c) { return BuscarTipoCliente(c); },
           entrada);
    codigo("Vendedor", "ven_codigo", [](const QString& c) { return BuscarVendedor(c); }, entrada);
    codigo("Cobrador", "cob_codigo", [](const QString& c) { return BuscarCobrador(c); }, entrada);
    codigo("Grupo", "cgr_codigo", [](const QString& c) { return BuscarGrupoCliente(c); }, entrada);
    auto* casa = f.combo("Casa P/A", "cmbclt_casa_propia_alquilada", {"Propia", "Alquilada"}, 1);
    casa->setEnabled(entrada);
    combos_.insert("clt_casa_propia_alquilada", casa);
    memoObservaciones = f.memo("Observaciones", "memoclt_observaciones", 50);
    // The notes can be written on entry and on approval, where btnAprobarClick passes them on;
    // annulment only shows them.
    memoObservaciones->setReadOnly(modo_ == Modo::Anulacion);
    edits_.insert("usr_codigo", f.edit("Solicitado por", "editusr_codigo",
                                       {.readOnly = true, .width = 90}));
    lblusuario = new QLabel(campos);
    lblusuario->setObjectName("lblusuario");
    f.add(lblusuario);
    // Annulment has no verifier field, so valoresPantalla tests the pointer before using it. In
    // the other two modes the field is writable, approval included.
    if (modo_ != Modo::Anulacion)
        verificador = codigo("Verificador", "ver_codigo",
                             [](const QString& c) { return BuscarVerificador(c); }, true);
    l->addWidget(campos);
    botones = new QWidget(tab);
    // Installs itself on botones; the derived constructors reach it through botones->layout().
    new QHBoxLayout(botones);
    l->addWidget(botones);
    l->addStretch(1);
    return tab;
}

QWidget* TFCambioDatosBase::crearOtras()
{
    const bool entrada = modo_ == Modo::Entrada;
    auto* tab = new QWidget;
    ui::Fields f(tab);
    const ui::EditOptions numero{.readOnly = !entrada, .width = 120, .right = true};
    edits_.insert("clt_descuento", f.edit("Porciento Descuento", "editclt_descuento", numero));
    edits_.insert("clt_dias_descuento", f.edit("Dias Gracia", "editclt_dias_descuento", numero));
    auto* cpa = new ui::CodigoDescripcion(f, "Condicion Pago", "cpa_codigo",
                                          [](const QString& c) { return BuscarCondicionPago(c); });
    auto* stc = new ui::CodigoDescripcion(f, "Status", "stc_codigo",
                                          [](const QString& c) { return BuscarStatusCliente(c); });
    for (auto* cd : {cpa, stc}) cd->codigo()->setReadOnly(!entrada);
    codigos_.insert("cpa_codigo", cpa);
    codigos_.insert("stc_codigo", stc);
    edits_.insert("clt_limite_credito",
                  f.edit("Monto Solicitado", "editclt_limite_credito", numero));
    combos_.insert("clt_estado_civil",
                   f.combo("Estado Civil", "cmbclt_estado_civil",
                           {"Soltero", "Casado", "Divorciado(a)", "Viudo(a)"}));
    combos_.insert("clt_sexo", f.combo("Sexo", "cmbclt_sexo", {"Masculino", "Femenino"}));
    // combos_ already holds the housing combo from the first tab, so this loop covers it as well.
    for (ui::CodeCombo* c : combos_) c->setEnabled(entrada);
    chkPagaItbis = f.check("Paga Impuesto", "chkclt_paga_itbis");
    chkPagaItbis->setEnabled(entrada);
    editNacimiento = f.date("F. Nacimiento", "editclt_fecha_nacimiento", {.readOnly = !entrada});
    edits_.insert("ncf_codigo", f.edit("NCF", "editncf_codigo", {.readOnly = !entrada, .width = 60}));
    edits_.insert("clt_fecha_ultimo_pago",
                  f.edit("Ultimo Pago", "editclt_fecha_ultimo_pago", {.readOnly = true, .width = 90}));
    f.stretch();
    return tab;
}

// Number of the request on show, taken from actual_ and not from a widget. Empty means that no
// request is loaded, which the action buttons use as their guard.
QString TFCambioDatosBase::numeroActual() const
{
    return actual_.value("clt_codigo").toString().trimmed();
}

// Reads a request and shows it. On false, because it doesn't exist or is not pending in annulment
// mode, neither the screen nor actual_ has changed, so the caller decides what to do.
bool TFCambioDatosBase::openSC(const QString& numero)
{
    const db::Row s = LeerSolicitudCambio(Conexion(), numero);
    if (s.isEmpty()) return false;
    // Annulment reaches pending requests only.
    if (modo_ == Modo::Anulacion && s.str("clt_estado").trimmed() != "P") return false;
    QVariantHash valores;
    // Keys are lowered because the rest of the form looks columns up by lower-case names and
    // QVariantHash is case-sensitive.
    for (const QString& col : s.columnNames()) valores.insert(col.toLower(), s.value(col));
    mostrarValores(valores);
    return true;
}

// Loads the number in the field. An empty number just hides the field again; one that can't be
// opened leaves it visible and focused, so it can be corrected.
void TFCambioDatosBase::editclt_codigoExit()
{
    const QString numero = editclt_codigo->text().trimmed();
    if (!numero.isEmpty() && !openSC(numero)) {
        editclt_codigo->show();
        editclt_codigo->setFocus();
        throw Rechazo(QStringLiteral("Cliente no encontrado."));
    }
    editclt_codigo->hide();
    btnBuscar->show();
}

void TFCambioDatosBase::btnBuscarClick()
{
    // Each dimension takes the larger of the two sizes: a form of 604 by 442 grows to 895 by 442.
    // The resize comes first because the frame's geometry is worked out from the new width and
    // height, here 889 by 440.
    resize(kTamanoLista.expandedTo(tamano_));
    frame->setGeometry(3, 1, width() - 6, height() - 2);
    // Entry may list requests in any state; approval and annulment are held to pending ones.
    frame->abrir(modo_ != Modo::Entrada);
}

void TFCambioDatosBase::cerrarFrame()
{
    frame->hide();
    resize(tamano_);
}

// Fills every widget from a set of column values and makes that set the new actual_. An empty set
// clears the form. Anything typed and not yet gathered by valoresPantalla is overwritten.
void TFCambioDatosBase::mostrarValores(const QVariantHash& s)
{
    // Must come before refrescarDescripciones, which reads from actual_ the codes that have no
    // field on the screen.
    actual_ = s;
    const auto txt = [&](const QString& c) { return s.value(c).toString().trimmed(); };
    editNumero->setText(txt("clt_codigo"));
    editFecha->setText(fecha(s.value("clt_fecha_ingreso")));
    const QString mascara = modo_ == Modo::Aprobacion ? "#,0.00" : "###,###,##0.00";
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) {
        const QString& col = it.key();
        if (col == "clt_limite_credito" || col == "clt_descuento")
            it.value()->setText(s.contains(col) ? FormatearNumero(s.value(col).toDouble(), mascara)
                                                : QString());
        else if (col == "clt_fecha_ultimo_pago")
            it.value()->setText(fecha(s.value(col)));
        else
            it.value()->setText(txt(col));
    }
    for (auto it = combos_.cbegin(); it != combos_.cend(); ++it) {
        if (it.key() == "clt_casa_propia_alquilada")
            it.value()->setCode(txt(it.key()).left(1));
        else
            it.value()->setCurrentIndex(it.value()->findText(txt(it.key())));
    }
    chkPagaItbis->setChecked(txt("clt_paga_itbis") == "S");
    editNacimiento->setDate(s.value("clt_fecha_nacimiento").toDate());
    memoObservaciones->setPlainText(s.value("clt_observaciones").toString());
    for (auto it = codigos_.cbegin(); it != codigos_.cend(); ++it)
        it.value()->codigo()->setText(txt(it.key()));
    lblestado->setText(TextoEstadoCambio(txt("clt_estado")));
    lblusuario->setText(txt("usr_codigo").isEmpty() ? QString()
                                                    : ObtenerNombreUsuario(txt("usr_codigo")));
    refrescarDescripciones();
}

// Looks up the descriptions for all codes in one call and writes each beside its field. It reads
// the fields' own text, so the codes must be set before it runs.
void TFCambioDatosBase::refrescarDescripciones()
{
    // Every code the look-up names: the ones shown as typed, the others as the request holds them.
    const QStringList columnas = {"loc_codigo", "pro_codigo", "sec_codigo", "tcl_codigo",
                                  "ven_codigo", "cob_codigo", "cgr_codigo", "ver_codigo",
                                  "cpa_codigo", "stc_codigo", "clt_referencia"};
    QVariantList valores;
    // Values are added in the order of columnas, since the row built below pairs the two lists by
    // position. clt_referencia has no field, nor has ver_codigo in annulment, so these come from
    // actual_.
    for (const QString& col : columnas)
        valores << (codigos_.contains(col) ? codigos_.value(col)->texto()
                                           : actual_.value(col).toString().trimmed());
    const QHash<QString, QString> d = DescripcionesCliente(
        Conexion(), db::Row(std::make_shared<db::Columns>(columnas), valores));
    for (auto it = codigos_.cbegin(); it != codigos_.cend(); ++it)
        it.value()->mostrar(d.value(it.key()));
}

// Gathers the request as it stands on screen. It starts from actual_, so columns without a widget,
// such as the request number, keep their loaded values. Nothing is stored and actual_ is not
// changed.
QVariantHash TFCambioDatosBase::valoresPantalla() const
{
    QVariantHash s = actual_;
    s.insert("clt_observaciones", memoObservaciones->toPlainText());
    if (verificador) s.insert("ver_codigo", verificador->texto());
    // Outside entry only the notes and the verifier can differ from what was loaded.
    if (modo_ != Modo::Entrada) return s;
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) {
        const QString& col = it.key();
        // Skips the requesting user and the last payment date, which keep their loaded values;
        // otherwise the date would go back as the dd/MM/yyyy text shown.
        if (it.value()->isReadOnly()) continue;
        if (col == "clt_limite_credito" || col == "clt_descuento")
            s.insert(col, ConvertirTextoANumero(it.value()->text()));
        else if (col == "clt_dias_descuento")
            s.insert(col, static_cast<int>(ConvertirTextoANumero(it.value()->text())));
        else
            s.insert(col, it.value()->text().trimmed());
    }
    for (auto it = codigos_.cbegin(); it != codigos_.cend(); ++it)
        if (it.key() != "loc_codigo") s.insert(it.key(), it.value()->texto());
    for (auto it = combos_.cbegin(); it != combos_.cend(); ++it)
        s.insert(it.key(), it.key() == "clt_casa_propia_alquilada" ? it.value()->code()
                                                                   : it.value()->currentText());
    s.insert("clt_paga_itbis", chkPagaItbis->isChecked() ? "S" : "N");
    const QDate nacimiento = editNacimiento->date();
    // A blank or invalid date is passed as a null value.
    s.insert("clt_fecha_nacimiento", nacimiento.isValid() ? QVariant(nacimiento) : QVariant());
    return s;
}

// ---------------------------------------------------------------- entry

TfCambioDatosClientes::TfCambioDatosClientes(QWidget* parent)
    : TFCambioDatosBase("fCambioDatosClientes", "Solicitud de Cambio de Datos a Cliente",
                        Modo::Entrada, parent)
{
    // The base constructor has already run, so botones and its layout exist by now.
    btnNuevo = new QPushButton("Nuevo", botones);
    btnNuevo->setObjectName("btnNuevo");
    btnEditar = new QPushButton("Editar", botones);
    btnEditar->setObjectName("btnEditar");
    btnGrabar = new QPushButton("Grabar", botones);
    btnGrabar->setObjectName("btnGrabar");
    btnCancelar = new QPushButton("Cancelar", botones);
    btnCancelar->setObjectName("btnCancelar");
    for (QPushButton* b : {btnNuevo, btnEditar, btnGrabar, btnCancelar})
        botones->layout()->addWidget(b);
    connect(btnNuevo, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnNuevoClick(); }); });
    connect(btnEditar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnEditarClick(); }); });
    connect(btnGrabar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnGrabarClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnCancelarClick(); }); });
    ui::onExit(editCodigoCliente, [this] { editcodigo_clienteExit(); });
    ui::onExit(edit("clt_cedula"), [this] { editclt_cedulaExit(); });
    ui::onExit(edit("clt_rnc"), [this] { editclt_rncExit(); });
    ponerEdicion(false);
}

// Switches the buttons between viewing and editing. The fields themselves stay writable in both
// states, so the exit handlers and the save test editando_ before they act.
void TfCambioDatosClientes::ponerEdicion(bool on)
{
    editando_ = on;
    btnGrabar->setEnabled(on);
    btnCancelar->setEnabled(on);
    btnNuevo->setEnabled(!on);
    btnEditar->setEnabled(!on);
}

void TfCambioDatosClientes::btnEditarClick()
{
    const QString numero = numeroActual();
    if (numero.isEmpty() || editando_) return;
    // The state as stored now: another workstation may have decided it since it was shown.
    if (!openSC(numero)) throw Rechazo(QStringLiteral("Cliente no encontrado."));
    const QString estado = actual_.value("clt_estado").toString().trimmed();
    if (estado == "A") throw Rechazo(kSolicitudAprobadaNoModificable);
    if (estado == "N") throw Rechazo(kSolicitudNulaNoModificable);
    nueva_ = false;
    ponerEdicion(true);
}

void TfCambioDatosClientes::btnNuevoClick()
{
    // Shown before editing is switched on: if preparing the new request throws, the screen stays
    // in its previous mode.
    mostrarValores(NuevaSolicitudCambio(Conexion(), FechaServidor()));
    nueva_ = true;
    ponerEdicion(true);
    editCodigoCliente->setFocus();
}

void TfCambioDatosClientes::btnCancelarClick()
{
    // Worked out before nueva_ is reset. A new request is not stored yet, so cancelling it clears
    // the form; cancelling an edit reads the stored request again and drops the changes.
    const QString numero = nueva_ ? QString() : numeroActual();
    nueva_ = false;
    ponerEdicion(false);
    if (numero.isEmpty() || !openSC(numero)) mostrarValores({});
}

// Fills the request with the data of the customer typed. The values on screen go in as the base,
// and the merged result is shown again.
void TfCambioDatosClientes::editcodigo_clienteExit()
{
    const QString clt = editCodigoCliente->text().trimmed();
    if (clt.isEmpty() || !editando_) return;
    // Only a changed code triggers the copy. Without this test, each pass through the field would
    // overwrite the corrections typed since.
    if (clt == actual_.value("codigo_cliente").toString().trimmed()) return;
    QVariantHash s = valoresPantalla();
    try {
        CopiarClienteASolicitud(Conexion(), s, clt);
    } catch (const Rechazo&) {
        editCodigoCliente->setFocus();
        throw;
    }
    mostrarValores(s);
}

// Checks the identity card as soon as its field is left. A refusal empties the field and returns
// the focus to it, and the exception goes on so that the reason is shown.
void TfCambioDatosClientes::editclt_cedulaExit()
{
    if (!editando_ || edit("clt_cedula")->text().trimmed().isEmpty()) return;
    QVariantHash s = valoresPantalla();
    // Blanked only in this local copy, so the check sees the card without the RNC; the RNC on
    // screen stays. editclt_rncExit does the reverse.
    s.insert("clt_rnc", QString());
    try {
        VerificarIdentidadSolicitud(Conexion(), s, true);
    } catch (const Rechazo&) {
        edit("clt_cedula")->clear();
        edit("clt_cedula")->setFocus();
        throw;
    }
}

void TfCambioDatosClientes::editclt_rncExit()
{
    if (!editando_ || edit("clt_rnc")->text().trimmed().isEmpty()) return;
    QVariantHash s = valoresPantalla();
    s.insert("clt_cedula", QString());
    try {
        VerificarIdentidadSolicitud(Conexion(), s, false);
    } catch (const Rechazo&) {
        edit("clt_rnc")->clear();
        edit("clt_rnc")->setFocus();
        throw;
    }
}

void TfCambioDatosClientes::btnGrabarClick()
{
    if (!editando_) return;
    QVariantHash s = valoresPantalla();
    // If the save is refused by an exception, the lines below don't run: editing stays on and the
    // typed values remain for correction.
    const QString numero = GrabarSolicitudCambio(Conexion(), s, nueva_);
    nueva_ = false;
    ponerEdicion(false);
    // Reads the request back under the number returned, so the screen shows it as stored.
    openSC(numero);
}

// ---------------------------------------------------------------- approval and annulment

Tfaprobacionsolicitudcambiodatoscliente::Tfaprobacionsolicitudcambiodatoscliente(QWidget* parent)
    : TFCambioDatosBase("faprobacionsolicitudcambiodatoscliente",
                        "Aprobación Solicitud Cambio de Datos por Cliente", Modo::Aprobacion,
                        parent)
{
    btnAprobar = new QPushButton("Aprobar", botones);
    btnAprobar->setObjectName("btnAprobar");
    botones->layout()->addWidget(btnAprobar);
    connect(btnAprobar, &QPushButton::clicked, this, [this] { btnAprobarClick(); });
}

void Tfaprobacionsolicitudcambiodatoscliente::btnAprobarClick()
{
    if (numeroActual().isEmpty()) return;
    if (!ui::confirmarDosVeces("Desea [APROBAR] esta Solicitud de Cambio ?",
                               "Está seguro(a) de [APROBAR] esta Solicitud de Cambio ?", false))
        return;
    const QVariantHash s = valoresPantalla();
    // Only the notes and the verifier go with the approval, the two things this screen lets the
    // user change.
    const QVariantHash revisado = {{"clt_observaciones", s.value("clt_observaciones")},
                                   {"ver_codigo", s.value("ver_codigo")}};
    const QString numero = numeroActual();
    // The step runs before accionCambio returns, so capturing the locals by reference is enough.
    accionCambio([&] { AprobarSolicitudCambio(Conexion(), numero, QDateTime::currentDateTime(), revisado); },
           kSolicitudCambioAprobada);
    // Runs whether the approval succeeded or failed, so the state label shows what is really
    // stored.
    openSC(numero);
}

Tfanulacionsolicitudcambiodatoscliente::Tfanulacionsolicitudcambiodatoscliente(QWidget* parent)
    : TFCambioDatosBase("fanulacionsolicitudcambiodatoscliente",
                        "Anulación Solicitud Cambio de Datos por Cliente", Modo::Anulacion, parent)
{
    btnAnular = new QPushButton("Anular", botones);
    btnAnular->setObjectName("btnAnular");
    botones->layout()->addWidget(btnAnular);
    connect(btnAnular, &QPushButton::clicked, this, [this] { btnAnularClick(); });
}

void Tfanulacionsolicitudcambiodatoscliente::btnAnularClick()
{
    // No request loaded, so there is nothing to annul and no question is asked.
    if (numeroActual().isEmpty()) return;
    if (!ui::confirmarDosVeces("Desea [ANULAR] esta Solicitud de Cambio ?",
                               "Está seguro(a) de [ANULAR] esta Solicitud de Cambio ?", false))
        return;
    // Unlike approval, only the number and the time are passed, since this screen has no writable
    // data.
    const QString numero = numeroActual();
    accionCambio([&] { AnularSolicitudCambio(Conexion(), numero, QDateTime::currentDateTime()); },
           kSolicitudCambioAnulada);
    openSC(numero);
}
