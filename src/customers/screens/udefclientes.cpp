/*
 * Builds the customer form, which keeps one row of clientes in hand, chosen by a filter on
 * clt_codigo, with five child datasets that follow it through a master link. The constructor makes
 * the datasets first, then the pages bound to them, and last the signal connections whose handlers
 * use both. Choosing a customer goes through getCliente; dataset signals then lead to
 * clienteMostrado, which refreshes the descriptions, and estadoCambiado, which opens or locks
 * fields. The exit handlers check what was typed against the database before it is saved. The
 * global gs_clt_codigo carries the customer's code to and from other screens, so the order in
 * which it is set and cleared matters.
 */
#include "customers/screens/udefclientes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/screens/abrirformulario.h"
#include "core/lookups/busquedas.h"
#include "core/screens/consultas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/identificacion.h"
#include "core/screens/uformas.h"
#include "customers/reports/hojacliente.h"
#include "customers/screens/uframedocumento.h"
#include "platform/db/abort.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/codigodescripcion.h"
#include "platform/ui/enlaces.h"
#include "platform/ui/messages.h"

namespace {

// Code put in the filter when no customer is asked for, both at construction and in activar when
// no code was handed over.
const QString kCodigoNinguno = QStringLiteral("-1");
const QString kGrabarAntes = QStringLiteral("Antes debe grabar los datos del cliente!!!");
const QString kSolicitudSinGrabar =
    QStringLiteral("Antes de generar la solicitud de crédito, debe grabar el cliente.");
const QString kClienteNoValido = QStringLiteral("Cliente no válido.");
const QString kDocumentosSinGrabar =
    QStringLiteral("STOP!!! Antes de continuar, debe grabar los datos de este cliente.");
const QString kDocumentosSinCliente = QStringLiteral("STOP!!! Debe elegir un cliente.");
const QString kClienteNoEncontrado = QStringLiteral("Cliente no encontrado.");
const QString kRncNoEnDgii =
    QStringLiteral("RNC no encontrado en DGII. Desea continuar de todos modos?");

// The pages of the customer's child rows, which need a saved customer.
bool necesitaGrabado(const QString& titulo)
{
    // The whole tab title is compared, so a page renamed in the constructor must be renamed here
    // and in pcClientesChange too.
    return titulo == "Referencias" || titulo == "Conyuge" || titulo == "Codeudor (Fiador)" ||
           titulo == "Trabajos";
}

}  // namespace

// The order matters: the mode and rights are read before the rules that use them, and crearHijos
// runs before the pages because they take in the grids it makes.
TFdefClientes::TFdefClientes(QWidget* parent) : TFormaMaestra("FDefClientes", "Clientes", parent)
{
    setFormaActiva("FDefClientes");
    // Comes before crearGenerales, which reads the country list just once to fill cmbPais.
    AsegurarPaisPredeterminado(Conexion());
    // Rights are read once for the life of the form, unlike modo_, which activar reads again each
    // time the window is activated.
    derechos_ = LeerDerechosCliente(Conexion(), gs_usr_codigo);
    modo_ = ModoSecuenciaClientes();
    // Default way to show the sheet; a caller may replace it. MaximizarVistaPrevia must run first
    // because the next line reads previewMaximized from the same report.
    presentar = [this](report::Report& r) {
        MaximizarVistaPrevia(r);
        report::Preview::run(r, r.previewMaximized(), this);
    };

    qryClientes = tablaCompania("clientes", {"cia_codigo", "clt_codigo"});
    // Starts the form with no customer chosen. The filter is later replaced by getCliente, or by
    // the afterPost step below once a new customer is saved: a row posted as C15 under the filter
    // -1 would otherwise not match its own filter at the next refresh.
    qryClientes->setFilter("clt_codigo", kCodigoNinguno);
    // The mode is passed as a function, not as a value, so the rules see the mode that activar
    // last read and not the one in force when the form was built.
    AplicarReglasCliente(*qryClientes, {derechos_, [this] { return modo_; }});
    // A saved new customer stays the one in hand.
    db::chain(qryClientes->afterPost,
              [](db::TableDataset& d) { d.setFilter("clt_codigo", d.str("clt_codigo")); });
    // Needs qryClientes, the master of the child datasets, and makes the three grids placed on the
    // pages below.
    crearHijos();

    pnlCliente = new QWidget(this);
    pcClientes = new QTabWidget(pnlCliente);
    pcClientes->setObjectName("pcClientes");
    pcClientes->addTab(crearGenerales(), "Generales");
    pcClientes->addTab(crearOtras(), "Otras Informaciones");
    auto grilla = [this](QWidget* w, const QString& titulo) { pcClientes->addTab(w, titulo); };
    {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        // The grid was made in crearHijos; adding it to the layout moves it to this page, which
        // owns it from then on.
        l->addWidget(dbgReferencias, 1);
        ui::Fields f(new QWidget(w));
        // The comment has no column in the grid. It is bound to the same dataset, so it shows and
        // edits the comment of the row that is current in dbgReferencias.
        binder(qryReferencias)
            ->edit(f.edit("Comentario", "editrcl_comentario", {.upper = true}), "rcl_comentario");
        l->addWidget(f.owner());
        grilla(w, "Referencias");
    }
    {
        auto* w = new QWidget;
        (new QVBoxLayout(w))->addWidget(dbgComerciales);
        grilla(w, "Referencias Comerciales");
    }
    grilla(crearCodeudor(), "Codeudor (Fiador)");
    grilla(crearConyuge(), "Conyuge");
    {
        auto* w = new QWidget;
        (new QVBoxLayout(w))->addWidget(dbgTrabajos);
        grilla(w, "Trabajos");
    }
    // Connected after the pages are added: the first addTab already changes the current tab and
    // would run pcClientesChange while the form is half built.
    connect(pcClientes, &QTabWidget::currentChanged, this,
            [this](int tab) { pcClientesChange(tab); });

    auto* lc = new QVBoxLayout(pnlCliente);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->addWidget(crearCabecera());
    lc->addWidget(pcClientes, 1);

    // The frame shares the window's layout with pnlCliente. A hidden widget takes no room there,
    // so btnDocumentosClick swaps the two by hiding one and showing the other.
    frameDocumentos = new Tframedocumentos(this);
    frameDocumentos->hide();
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(pnlCliente, 1);
    l->addWidget(frameDocumentos, 1);
    // The frame fills the window while it is shown.
    connect(frameDocumentos->btnClose, &QPushButton::clicked, this, [this] { pnlCliente->show(); });
    resize(900, 640);

    // Moving to another row, reloading and changing the current row can each alter the codes, so
    // all three signals refresh the descriptions.
    connect(qryClientes, &db::TableDataset::currentChanged, this, [this] { clienteMostrado(); });
    connect(qryClientes, &db::TableDataset::reset, this, [this] { clienteMostrado(); });
    connect(qryClientes, &db::TableDataset::rowChanged, this, [this] { clienteMostrado(); });
    connect(qryClientes, &db::TableDataset::stateChanged, this, [this] { estadoCambiado(); });
    connect(this, &ui::ChildWindow::activated, this, [this] { activar(); });
    // Without this, a form opened later would take the code left here as one handed over to it and
    // show that customer.
    connect(this, &ui::ChildWindow::closing, this, [] { gs_clt_codigo.clear(); });
    // No state change has been signalled to the form yet, so the first locking and colouring of
    // the fields is done by hand.
    estadoCambiado();
}

TFdefClientes::~TFdefClientes() = default;

// Makes the child datasets and the grids for those that hold several rows. Every child is tied to
// qryClientes by company and customer code, so choosing a customer also chooses its child rows.
void TFdefClientes::crearHijos()
{
    // Each pair joins a master column to a child column; here both have the same name.
    const QList<QPair<QString, QString>> enlace = {{"cia_codigo", "cia_codigo"},
                                                   {"clt_codigo", "clt_codigo"}};
    auto hijo = [&](const QString& nombre, const QStringList& clave) {
        db::TableDataset* t = tabla(nombre, clave);
        t->setMaster(qryClientes, enlace);
        AplicarReglasHijoCliente(*t);
        return t;
    };
    // The key tells how many rows a customer can have. With rcl_codigo or tra_codigo in it there
    // can be several, shown in a grid; fiadores_clientes and clientes_conyuge are keyed by company
    // and customer alone, so there is at most one, edited as a plain form.
    qryReferencias = hijo("referencias_clientes", {"cia_codigo", "clt_codigo", "rcl_codigo"});
    qryComerciales =
        hijo("referencia_comercial_cliente", {"cia_codigo", "clt_codigo", "rcl_codigo"});
    qryFiadores = hijo("fiadores_clientes", {"cia_codigo", "clt_codigo"});
    qryTrabajos = hijo("clientes_trabajos", {"cia_codigo", "clt_codigo", "tra_codigo"});
    qryConyuge = hijo("clientes_conyuge", {"cia_codigo", "clt_codigo"});

    const QStringList casa = {"P", "A"};
    dbgReferencias = addGrid(
        qryReferencias, "dbgReferencias",
        {{"rcl_codigo", "Item", 40, true},
         {.field = "rcl_nombre", .caption = "Nombre", .width = 180, .upper = true},
         {.field = "rcl_parentesco", .caption = "Parentesco", .width = 90, .upper = true},
         {"rcl_cedula", "Cedula", 100},
         {.field = "rcl_direccion", .caption = "Direccion", .width = 180, .upper = true},
         {"rcl_telefono", "Telefono", 90},
         {.field = "rcl_lugar_trabajo", .caption = "Lugar de Trabajo", .width = 140, .upper = true},
         {"rcl_telefono_trabajo", "Tel. Trabajo", 90},
         {.field = "rcl_casa_propia", .caption = "Casa P/A", .width = 60, .pickList = casa}});
    dbgComerciales =
        addGrid(qryComerciales, "dbgComerciales",
                {{"rcl_codigo", "Item", 40, true},
                 {.field = "rcl_nombre", .caption = "Nombre", .width = 200, .upper = true},
                 {.field = "rcl_direccion", .caption = "Direccion", .width = 200, .upper = true},
                 {"rcl_telefono", "Telefono", 100},
                 {"rcl_limite_credito", "Monto Crédito Aprobado", 140}});
    dbgTrabajos = addGrid(
        qryTrabajos, "dbgTrabajos",
        {{"tra_codigo", "Item", 40, true},
         {.field = "tra_descripcion", .caption = "Descripción", .width = 180, .upper = true},
         {.field = "tra_direccion", .caption = "Dirección", .width = 180, .upper = true},
         {"tra_telefono1", "Teléfono", 90},
         {"tra_telefono2", "Otro Teléfono", 90},
         {"tra_fax", "Fax", 90},
         {.field = "tra_puesto", .caption = "Posición", .width = 110, .upper = true},
         {"tra_sueldo", "Salario Mensual", 110},
         {.field = "tra_tiempo", .caption = "Tiempo en el Trabajo", .width = 120, .upper = true},
         {.field = "tra_supervisor_inmediato",
          .caption = "Supervisor Inmediato",
          .width = 150,
          .upper = true}});
}

// Fields above the tabs, in two columns, which stay visible whichever page is open. The edits kept
// as members are those that estadoCambiado or the exit handlers need later.
QWidget* TFdefClientes::crearCabecera()
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    auto* izq = new QWidget(w);
    auto* der = new QWidget(w);
    ui::Fields f(izq);
    ui::Fields g(der);
    ui::FieldBinder* b = binder(qryClientes);

    // Starts read-only; estadoCambiado opens it just for a new customer whose code is typed by
    // hand.
    editclt_codigo =
        f.edit("Codigo", "editclt_codigo", {.upper = true, .readOnly = true, .width = 150});
    b->edit(editclt_codigo, "clt_codigo");
    btnBuscar = new QPushButton("Buscar Clientes", izq);
    btnBuscar->setObjectName("btnBuscar");
    f.add(btnBuscar);
    // Not bound to qryClientes, so typing here searches without touching the record. It stays
    // hidden until btnBuscar is pressed, and editBuscarExit hides it again when it is left blank
    // or a customer is found.
    editBuscar = new QLineEdit(izq);
    editBuscar->setObjectName("editclt_codigo_buscar");
    ui::setTag(editBuscar, ui::kTagConsulta);
    editBuscar->setProperty(kPropiedadCampoDatos, "CLT_CODIGO");
    ui::setUpperCase(editBuscar);
    editBuscar->hide();
    f.add(editBuscar);
    connect(btnBuscar, &QPushButton::clicked, this, [this] {
        editBuscar->clear();
        editBuscar->show();
        editBuscar->setFocus();
    });
    ui::onExit(editBuscar, [this] { editBuscarExit(); });

    // Makes an edit named after its column, binds it and returns it: clt_nombres gives
    // editclt_nombres. The last argument turns on upper case.
    auto texto = [b](ui::Fields& x, const QString& titulo, const QString& columna, bool mayus) {
        QLineEdit* e = x.edit(titulo, "edit" + columna, {.upper = mayus});
        b->edit(e, columna);
        return e;
    };
    editclt_nombres = texto(f, "Nombre", "clt_nombres", true);
    editclt_apellidos = texto(f, "Apellidos", "clt_apellidos", true);
    texto(f, "Razon Social", "clt_razon_social", true);
    texto(f, "Contacto", "clt_contacto", true);
    texto(f, "Propietario", "clt_propietario", true);
    texto(f, "Direccion", "clt_direccion", false);
    texto(g, "Telefono", "clt_telefono", false);
    texto(g, "Celular", "clt_celular", false);
    texto(g, "Descripcion", "clt_descripcion", false);
    texto(g, "Fax", "clt_fax", false);
    editclt_cedula = texto(g, "Cedula", "clt_cedula", false);
    ui::onExit(editclt_cedula, [this] { editclt_cedulaExit(); });
    editclt_rnc = texto(g, "RNC", "clt_rnc", false);
    ui::onExit(editclt_rnc, [this] { editclt_rncExit(); });
    texto(g, "Apodo", "clt_apodo", true);
    texto(g, "Tiempo Viviendo", "clt_tiempo_viviendo", true);
    h->addWidget(izq, 1);
    h->addWidget(der, 1);
    return w;
}

// First page: codes with their descriptions, country, housing, remarks and the buttons that act on
// the customer in hand.
QWidget* TFdefClientes::crearGenerales()
{
    auto* tab = new QWidget;
    auto* l = new QVBoxLayout(tab);
    auto* campos = new QWidget(tab);
    ui::Fields f(campos);
    ui::FieldBinder* b = binder(qryClientes);
    // Pairs a code field bound to its column with a search that returns the description. Each pair
    // made here must also be listed in clienteMostrado, or its description stays that of the
    // previous customer.
    auto codigo = [&](const QString& titulo, const QString& columna,
                      ui::CodigoDescripcion::Busqueda buscar) {
        auto* cd = new ui::CodigoDescripcion(f, titulo, columna, std::move(buscar));
        b->edit(cd->codigo(), columna);
        return cd;
    };
    localidad = codigo("Localidad", "loc_codigo",
                       [](const QString& c) { return BuscarLocalidad(c, true); });
    // A province that is found is remembered in gs_pro_codigo, which the sector search below uses
    // when the province is blank. One that is not found leaves the remembered value alone.
    provincia = codigo("Provincia", "pro_codigo", [](const QString& c) {
        const QString d = BuscarProvincia(gs_cia_codigo, c);
        if (!d.isEmpty()) gs_pro_codigo = c;
        return d;
    });
    sector = codigo("Sector", "sec_codigo", [this](const QString& c) {
        // A blank province while editing takes back the last one entered.
        if (qryClientes->isEditing() && provincia->texto().isEmpty() && !gs_pro_codigo.isEmpty())
            qryClientes->setValue("pro_codigo", gs_pro_codigo);
        // The province is read from the dataset, not from its field, so it includes the value that
        // may have just been put back above. With 05 remembered and a blank province, the sector
        // is looked up in 05.
        return BuscarSector(gs_cia_codigo, qryClientes->str("pro_codigo").trimmed(), c);
    });
    tipoCliente =
        codigo("Tipo Cliente", "tcl_codigo", [](const QString& c) { return BuscarTipoCliente(c); });
    vendedor = codigo("Vendedor", "ven_codigo", [](const QString& c) { return BuscarVendedor(c); });
    cobrador = codigo("Cobrador", "cob_codigo", [](const QString& c) { return BuscarCobrador(c); });
    grupo = codigo("Grupo", "cgr_codigo", [](const QString& c) { return BuscarGrupoCliente(c); });
    verificador =
        codigo("Verificador", "ver_codigo", [](const QString& c) { return BuscarVerificador(c); });

    cmbPais = f.combo("País", "cmbpai_codigo", {});
    // Filled once, when the page is built; countries added while the form is open do not appear in
    // it.
    for (const auto& [codigoPais, descripcion] : ListaPaises(Conexion()))
        cmbPais->addEntry(codigoPais, descripcion);
    b->combo(cmbPais, "pai_codigo");
    b->combo(f.combo("Casa P/A", "cmbclt_casa_propia_alquilada", {"Propia", "Alquilada"}, 1),
             "clt_casa_propia_alquilada");
    b->edit(f.edit("Observaciones", "editclt_observaciones", {.upper = true, .maxLength = 200}),
            "clt_observaciones");
    l->addWidget(campos);

    auto* botones = new QHBoxLayout;
    btnImprimir = new QPushButton("Imprimir", tab);
    btnImprimir->setObjectName("btnImprimir");
    btnSolicitud = new QPushButton("Solicitud Crédito", tab);
    btnSolicitud->setObjectName("btnSolicitud");
    btnDocumentos = new QPushButton("Documento(s)", tab);
    btnDocumentos->setObjectName("btnDocumentos");
    chkAutorizacion = new QCheckBox("Imprimir Autorizacion Consulta Bureau de Credito", tab);
    chkAutorizacion->setObjectName("chkAutorizacion");
    // Not part of the customer's record: it is read at printing time and starts checked in each
    // new form.
    chkAutorizacion->setChecked(true);
    for (QPushButton* p : {btnImprimir, btnSolicitud, btnDocumentos}) botones->addWidget(p);
    botones->addWidget(chkAutorizacion);
    botones->addStretch(1);
    l->addLayout(botones);
    l->addStretch(1);
    // The click handlers refuse by throwing Rechazo. An exception must not escape from a Qt slot,
    // so each one runs inside ui::guarded.
    connect(btnImprimir, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnImprimirClick(); }); });
    connect(btnSolicitud, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnSolicitudClick(); }); });
    connect(btnDocumentos, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnDocumentosClick(); }); });
    return tab;
}

// Second page: credit and payment terms, personal data and the yes/no options, all stored in the
// same clientes row as the first page.
QWidget* TFdefClientes::crearOtras()
{
    auto* tab = new QWidget;
    auto* h = new QHBoxLayout(tab);
    auto* izq = new QWidget(tab);
    auto* der = new QWidget(tab);
    ui::Fields f(izq);
    ui::Fields g(der);
    ui::FieldBinder* b = binder(qryClientes);
    b->edit(f.edit("Porciento Descuento", "editclt_descuento", {.width = 90, .right = true}),
            "clt_descuento");
    condicionPago = new ui::CodigoDescripcion(
        f, "Condicion Pago", "cpa_codigo", [](const QString& c) { return BuscarCondicionPago(c); });
    b->edit(condicionPago->codigo(), "cpa_codigo");
    status = new ui::CodigoDescripcion(f, "Status", "stc_codigo",
                                       [](const QString& c) { return BuscarStatusCliente(c); });
    b->edit(status->codigo(), "stc_codigo");
    // Finding a status also sets clt_estado, which has no field of its own on this form.
    connect(status, &ui::CodigoDescripcion::encontrado, this, [this] { editstc_codigoExit(); });
    b->edit(f.edit("Limite Credito", "editclt_limite_credito", {.width = 120, .right = true}),
            "clt_limite_credito");
    b->combo(f.combo("Estado Civil", "cmbclt_estado_civil",
                     {"Soltero", "Casado", "Divorciado(a)", "Viudo(a)"}),
             "clt_estado_civil");
    b->combo(f.combo("Sexo", "cmbclt_sexo", {"Masculino", "Femenino"}), "clt_sexo");
    b->edit(f.edit("E-Mail", "editclt_email"), "clt_email");
    clienteReferencia =
        new ui::CodigoDescripcion(f, "Cliente de referencia", "clt_referencia",
                                  [](const QString& c) { return BuscarCliente(c); });
    b->edit(clienteReferencia->codigo(), "clt_referencia");
    f.stretch();

    for (const auto& [titulo, columna] :
         QList<QPair<QString, QString>>{{"Paga Impuesto", "clt_paga_itbis"},
                                        {"Incluir en buro de credito", "clt_indicador_datacredito"},
                                        {"Aplica descuento", "clt_aplica_descuento"},
                                        {"Aplica oferta", "clt_aplica_oferta"},
                                        {"Precios por mayor", "clt_precio_pormayor"}})
        b->check(g.check(titulo, "chk" + columna), columna);
    b->edit(g.date("F. Nacimiento", "editclt_fecha_nacimiento"), "clt_fecha_nacimiento");
    b->edit(g.date("Fecha Ingreso", "editclt_fecha_ingreso"), "clt_fecha_ingreso");
    b->edit(g.edit("NCF", "editncf_codigo", {.lookup = true, .upper = true, .width = 110}),
            "ncf_codigo");
    // Shown for information only; the user cannot type a last payment here.
    b->edit(g.edit("Ultimo Pago", "editclt_fecha_ultimo_pago", {.readOnly = true, .width = 110}),
            "clt_fecha_ultimo_pago");
    g.stretch();
    h->addWidget(izq, 1);
    h->addWidget(der, 1);
    return tab;
}

// Guarantor page. Both halves are bound to qryFiadores, so the personal data and the workplace are
// saved together as one row.
QWidget* TFdefClientes::crearCodeudor()
{
    auto* tab = new QWidget;
    auto* h = new QHBoxLayout(tab);
    auto* izq = new QWidget(tab);
    ui::Fields f(izq);
    ui::FieldBinder* b = binder(qryFiadores);
    auto texto = [b](ui::Fields& x, const QString& titulo, const QString& columna) {
        b->edit(x.edit(titulo, "edit" + columna), columna);
    };
    b->combo(f.combo("Tipo", "cmbfcl_tipo", {"Persona", "Empresa"}), "fcl_tipo");
    texto(f, "Nombre", "fcl_nombre");
    texto(f, "Apodo", "fcl_apodo");
    texto(f, "Direccion", "fcl_direccion");
    texto(f, "Descripción", "fcl_descripcion_direccion");
    b->combo(f.combo("Casa P/A", "cmbfcl_casa_propia_alquilada", {"Propia", "Alquilada"}, 1),
             "fcl_casa_propia_alquilada");
    texto(f, "Tiempo Viviendo", "fcl_tiempo_viviendo");
    b->combo(f.combo("Estado Civil", "cmbfcl_estado_civil",
                     {"Soltero", "Casado", "Divorciado(a)", "Viudo(a)"}),
             "fcl_estado_civil");
    texto(f, "Cedula", "fcl_cedula");
    texto(f, "Telefono", "fcl_telefono");
    f.stretch();
    auto* trabajo = new QGroupBox("Lugar de Trabajo", tab);
    ui::Fields g(trabajo);
    texto(g, "Empresa", "fcl_lugar_trabajo");
    texto(g, "Direccion", "fcl_direccion_trabajo");
    texto(g, "Telefono", "fcl_telefono_trabajo");
    texto(g, "Puesto", "fcl_puesto");
    texto(g, "Salario", "fcl_sueldo");
    texto(g, "Tiempo", "fcl_tiempo_empresa");
    g.stretch();
    h->addWidget(izq, 1);
    h->addWidget(trabajo, 1);
    return tab;
}

// Spouse page, bound to the single qryConyuge row of the customer. The cédula stored here is of
// the kind editclt_cedulaExit asks about when it belongs to a customer's spouse.
QWidget* TFdefClientes::crearConyuge()
{
    auto* tab = new QWidget;
    ui::Fields f(tab);
    ui::FieldBinder* b = binder(qryConyuge);
    b->combo(f.combo("Tipo", "cmbclc_tipo", {"Esposa", "Esposo"}), "clc_tipo");
    for (const auto& [titulo, columna] :
         QList<QPair<QString, QString>>{{"Nombre", "clc_nombres"},
                                        {"Apellido", "clc_apellidos"},
                                        {"Cedula", "clc_cedula"},
                                        {"Telefono", "clc_telefono"},
                                        {"Direccion", "clc_direccion"},
                                        {"Tiempo Casados", "clc_tiempo_casados"},
                                        {"Lugar de Trabajo", "clc_lugar_trabajo"},
                                        {"Direccion Trabajo", "clc_direccion_trabajo"},
                                        {"Telefono Trabajo", "clc_telefono_trabajo"},
                                        {"Hijos", "clc_hijos"}})
        b->edit(f.edit(titulo, "edit" + columna), columna);
    f.stretch();
    return tab;
}

// True when a row is current. It does not tell whether that row is saved, so callers that care
// also look at the dataset's state.
bool TFdefClientes::hayCliente() const
{
    return qryClientes->isOpen() && qryClientes->position() >= 0;
}

// Gives an empty text, not an error, when no customer is in hand; the button handlers test for
// that.
QString TFdefClientes::codigoActual() const
{
    return hayCliente() ? qryClientes->str("clt_codigo").trimmed() : QString();
}

// Passed to the duplicate searches so that a saved customer is not confused with another one
// holding the same number.
QString TFdefClientes::codigoGuardado() const
{
    // A new customer has no code of its own yet (only the one it will probably get).
    return qryClientes->state() == db::TableDataset::State::Insert ? QString() : codigoActual();
}

// Narrows the dataset to one code and reloads it; " c12 " is searched as C12. When the code does
// not exist the filter has already changed, so the previous customer is gone from the form.
// Callers that want to keep it must check first, as editBuscarExit does.
bool TFdefClientes::getCliente(const QString& clt_codigo)
{
    openDatasets();
    qryClientes->setFilter("clt_codigo", clt_codigo.trimmed().toUpper());
    qryClientes->refresh();
    return !qryClientes->isEmpty();
}

// Brings what is shown beside the record up to date: the shared customer code and the descriptions
// of the codes. Runs on every move, reload or change of row.
void TFdefClientes::clienteMostrado()
{
    // The code handed over by another screen stays until a customer is shown.
    if (hayCliente() && qryClientes->state() != db::TableDataset::State::Insert)
        gs_clt_codigo = codigoActual();
    // One call brings all the descriptions, keyed by column. Without a customer an empty row is
    // passed, so no code of an earlier customer is used.
    const QHash<QString, QString> d =
        DescripcionesCliente(Conexion(), hayCliente() ? qryClientes->record() : db::Row());
    const QList<QPair<ui::CodigoDescripcion*, QString>> campos = {
        {localidad, "loc_codigo"},
        {provincia, "pro_codigo"},
        {sector, "sec_codigo"},
        {tipoCliente, "tcl_codigo"},
        {vendedor, "ven_codigo"},
        {cobrador, "cob_codigo"},
        {grupo, "cgr_codigo"},
        {verificador, "ver_codigo"},
        {condicionPago, "cpa_codigo"},
        {status, "stc_codigo"},
        {clienteReferencia, "clt_referencia"}};
    // A column missing from the result gives an empty text, which clears the old description
    // instead of leaving it beside the wrong code.
    for (const auto& [cd, columna] : campos) cd->mostrar(d.value(columna));
}

// Sets which fields can be typed in, and their colours, from whether a new customer is being
// inserted. It runs on every change of state, so saving or cancelling locks the fields again.
void TFdefClientes::estadoCambiado()
{
    const bool nuevo = qryClientes->state() == db::TableDataset::State::Insert;
    // Names and identity number are typed only for a new customer.
    for (QLineEdit* e : {editclt_nombres, editclt_apellidos, editclt_cedula}) {
        e->setReadOnly(!nuevo);
        QPalette p = e->palette();
        // Names go back to the button colour because they become read-only; the codes below go
        // back to the normal field colour because they can still be edited.
        p.setColor(QPalette::Base,
                   nuevo ? QColor(255, 255, 225) : palette().color(QPalette::Button));
        e->setPalette(p);
    }
    // The codes the save requires are marked like the names while a new customer is typed.
    for (ui::CodigoDescripcion* cd : {tipoCliente, cobrador, status}) {
        QLineEdit* e = cd->codigo();
        QPalette p = e->palette();
        p.setColor(QPalette::Base, nuevo ? QColor(255, 255, 225) : palette().color(QPalette::Base));
        e->setPalette(p);
    }
    // In mode A the code is not typed, even for a new customer; in the other modes it is open
    // while inserting and locked afterwards.
    editclt_codigo->setReadOnly(!(nuevo && modo_ != "A"));
    // Focus goes to the first field the user can fill in: the name in mode A, where the code is
    // locked, otherwise the code.
    if (nuevo) (modo_ == "A" ? editclt_nombres : editclt_codigo)->setFocus();
}

// Runs each time the window becomes active, not just the first time, so it must leave work in
// progress alone.
void TFdefClientes::activar()
{
    modo_ = ModoSecuenciaClientes();
    setActiveDataset(qryClientes);
    // Coming back from another window must not reload over the customer shown or drop one being
    // typed. The code in gs_clt_codigo is left untouched in that case.
    if (hayCliente() || qryClientes->isEditing()) return;
    // Copied before the global is cleared, so a handed-over code is used once. With C7, the global
    // is emptied, C7 is loaded and clienteMostrado writes C7 back; if C7 does not exist the global
    // stays empty.
    const QString codigo = gs_clt_codigo.trimmed();
    gs_clt_codigo.clear();
    ui::guarded([&] { getCliente(codigo.isEmpty() ? kCodigoNinguno : codigo); });
}

// Leaving the search field starts the search; there is no separate button to confirm it.
void TFdefClientes::editBuscarExit()
{
    const QString codigo = editBuscar->text().trimmed();
    if (codigo.isEmpty()) {
        editBuscar->hide();
        return;
    }
    // The customer shown stays while the code typed finds none.
    if (LeerCliente(Conexion(), codigo.toUpper()).isEmpty()) {
        ui::informar(kClienteNoEncontrado);
        editBuscar->setFocus();
        return;
    }
    editBuscar->hide();
    getCliente(codigo);
}

// Checks the RNC in order: format, DGII register when available, then other customers. An empty
// RNC is accepted, and nothing is checked unless the record is being edited.
void TFdefClientes::editclt_rncExit()
{
    if (!qryClientes->isEditing()) return;
    const QString rnc = editclt_rnc->text().trimmed();
    if (rnc.isEmpty()) return;
    if (!RncValido(rnc)) {
        // Focus is moved before the throw, since nothing after it would run.
        editclt_rnc->setFocus();
        throw Rechazo(kRncNoValido);
    }
    // Without the DGII service this step is skipped and the RNC goes straight to the duplicate
    // check.
    if (gb_dgii_disponible) {
        db::Row registro;
        // The register is asked with the result of SinGuiones, while the record and the duplicate
        // search use the number as it was typed.
        if (ConsultarRNCDGII(SinGuiones(rnc), &registro)) {
            // A registered RNC replaces the name typed by the user with the one in the register,
            // and the next line copies the number into the cédula.
            qryClientes->setValue("clt_nombres", registro.str("descripcion").trimmed().toUpper());
            qryClientes->setValue("clt_cedula", rnc);
        } else if (!ui::preguntar(kRncNoEnDgii, false)) {
            // Answering no keeps the typed number and returns to the field, so the duplicate check
            // waits for the next exit. Answering yes carries on to it.
            editclt_rnc->setFocus();
            return;
        }
    }
    const QString otro = ClienteConRnc(Conexion(), rnc, codigoGuardado());
    if (!otro.isEmpty()) {
        ui::advertir(kRncAsignado + otro);
        // The number is removed from both the field and the dataset, so the refused value cannot
        // be saved whichever of the two already held it.
        editclt_rnc->clear();
        qryClientes->setValue("clt_rnc", QString());
        editclt_rnc->setFocus();
    }
}

// Same pattern as the RNC, with two searches: a cédula held by another customer is refused and
// erased, while one belonging to a customer's spouse only raises a question.
void TFdefClientes::editclt_cedulaExit()
{
    if (!qryClientes->isEditing()) return;
    const QString cedula = editclt_cedula->text().trimmed();
    if (cedula.isEmpty()) return;
    if (!CedulaValida(cedula)) {
        editclt_cedula->setFocus();
        throw Rechazo(kRncNoValido);
    }
    const QString codigo = codigoGuardado();
    if (const QString otro = ClienteConCedula(Conexion(), cedula, codigo); !otro.isEmpty()) {
        ui::advertir(kCedulaAsignada + otro);
        editclt_cedula->clear();
        qryClientes->setValue("clt_cedula", QString());
        editclt_cedula->setFocus();
        return;
    }
    // Reached only when no other customer has the number. Answering no returns to the field but
    // leaves the cédula in place, since the same person may be both spouse and customer.
    const QString conyuge = ClienteConConyugeCedula(Conexion(), cedula, codigo);
    if (!conyuge.isEmpty() &&
        !ui::preguntar(kCedulaDeConyuge + conyuge + kCedulaDeConyugeFin, false))
        editclt_cedula->setFocus();
}

// Derives clt_estado from the status code. Outside editing it does nothing, so merely showing a
// customer never alters its row.
void TFdefClientes::editstc_codigoExit()
{
    if (!qryClientes->isEditing()) return;
    qryClientes->setValue("clt_estado", EstadoDeStatus(Conexion(), status->texto()));
}

void TFdefClientes::btnSolicitudClick()
{
    // The other screen receives nothing but a code, so changes still being typed would not reach
    // it; they have to be saved first.
    if (qryClientes->isEditing()) throw Rechazo(kSolicitudSinGrabar);
    if (codigoActual().isEmpty()) throw Rechazo(kClienteNoValido);
    // Set again just before opening, because the global is shared and another window may have
    // changed or cleared it since this customer was shown.
    gs_clt_codigo = codigoActual();
    AbrirFormularioMDI("TFdefsolicitudcredito");
}

// Opens the customer's attached documents in place of the form. It needs a saved customer, because
// they are filed under a number tied to its code.
void TFdefClientes::btnDocumentosClick()
{
    if (qryClientes->isEditing()) throw Rechazo(kDocumentosSinGrabar);
    if (codigoActual().isEmpty()) throw Rechazo(kDocumentosSinCliente);
    // Filed under the working company as company and location, so every location sees them.
    frameDocumentos->aCompania = gs_cia_codigo;
    frameDocumentos->aLocalidad = gs_cia_codigo;
    frameDocumentos->aTipo = "CLT";
    // Documents are filed by a numeric id, not by the customer's code, so the id is obtained first
    // and passed as text.
    frameDocumentos->aNumero = QString::number(AsegurarIdCliente(Conexion(), codigoActual()));
    // Must follow the assignments above, which tell the frame whose documents to open.
    frameDocumentos->OpenDocumento();
    pnlCliente->hide();
    frameDocumentos->show();
}

// Prints from data read through the connection, not from the fields on screen, so edits not yet
// saved are not taken from the form.
void TFdefClientes::btnImprimirClick()
{
    const HojaCliente h = LeerHojaCliente(Conexion(), codigoActual());
    if (h.cliente.isEmpty()) throw Rechazo(kHojaSinCliente);
    std::unique_ptr<report::Report> r =
        ReporteHojaCliente(h, chkAutorizacion->isChecked(), gs_usr_codigo);
    // The report belongs to this method and is destroyed on return, so presentar must finish with
    // it before returning and not keep the reference. If presentar is empty, nothing is shown.
    if (presentar) presentar(*r);
}

// Points the shared navigator at the dataset of the page opened, so that its actions fall on the
// rows the user sees.
void TFdefClientes::pcClientesChange(int tab)
{
    const QString titulo = pcClientes->tabText(tab);
    if (necesitaGrabado(titulo) && qryClientes->isEditing()) {
        ui::advertir(kGrabarAntes);
        // Going back to the first page emits currentChanged again. That inner call makes
        // qryClientes the active dataset, so this one must return without choosing another.
        pcClientes->setCurrentIndex(0);
        return;
    }
    // The pages not named here, Generales and Otras Informaciones, edit the customer itself and
    // fall to the last branch. A new page with its own dataset needs a branch, or the navigator
    // would act on the customer.
    if (titulo == "Referencias")
        setActiveDataset(qryReferencias);
    else if (titulo == "Referencias Comerciales")
        setActiveDataset(qryComerciales);
    else if (titulo == "Codeudor (Fiador)")
        setActiveDataset(qryFiadores);
    else if (titulo == "Conyuge")
        setActiveDataset(qryConyuge);
    else if (titulo == "Trabajos")
        setActiveDataset(qryTrabajos);
    else
        setActiveDataset(qryClientes);
}
