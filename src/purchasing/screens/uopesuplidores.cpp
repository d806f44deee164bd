/*
 * Edits the company's suppliers through a single dataset, qrySuplidores, to which the fields are
 * bound. The dataset's signals drive the screen: a change of record refreshes the names shown
 * beside the codes, and a change of state decides whether the supplier code can be typed. The
 * search box and a typed code that already exists both end in irA, which moves the dataset. The
 * dataset and its rules are set up before the fields, because the fields are bound to it as they
 * are created.
 */
#include "purchasing/screens/uopesuplidores.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/screens/consultas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/identificacion.h"
#include "core/maestros.h"
#include "platform/ui/campos.h"
#include "platform/ui/codigodescripcion.h"
#include "platform/ui/enlaces.h"
#include "platform/ui/messages.h"

using State = db::TableDataset::State;

TFopesuplidores::TFopesuplidores(QWidget* parent)
    : TFormaMaestra("Fopesuplidores", "Suplidores (Proveedores)", parent)
{
    setFormaActiva("Fopesuplidores");
    derechos_ = LeerDerechosSuplidor(Conexion(), gs_usr_codigo);
    automatica_ = NumeracionAutomaticaSuplidores(Conexion());

    qrySuplidores = tablaCompania("suplidores", {"cia_codigo", "sup_codigo"});
    AplicarReglasMaestro(*qrySuplidores);
    // The callback also stores its answer in automatica_, which estadoCambiado and
    // editsup_codigoExit read, so the screen and the saving rules work from the same setting.
    AplicarReglasSuplidor(*qrySuplidores, {derechos_, [this] {
                                               // Read again for each new supplier and save.
                                               automatica_ =
                                                   NumeracionAutomaticaSuplidores(Conexion());
                                               return automatica_;
                                           }});
    // Records are moved through by name, so a code's position says nothing about its value and irA
    // has to compare them one by one.
    qrySuplidores->setOrder({"sup_nombre"});

    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    ui::FieldBinder* b = binder(qrySuplidores);
    editsup_codigo = f.edit("Código", "editsup_codigo", {.upper = true, .width = 90});
    b->edit(editsup_codigo, "sup_codigo");
    ui::onExit(editsup_codigo, [this] { editsup_codigoExit(); });
    editsup_nombre = f.beside("editsup_nombre", {.upper = true, .width = 320});
    b->edit(editsup_nombre, "sup_nombre");
    btnBuscar = new QPushButton("...", panel);
    btnBuscar->setObjectName("btnBuscar");
    btnBuscar->setToolTip("Buscar Articulos");
    f.add(btnBuscar);
    // The search box is not given to the binder: what is typed in it must not change the current
    // supplier. It starts hidden and swaps places with btnBuscar.
    editBuscar = new QLineEdit(panel);
    editBuscar->setObjectName("editsup_codigo_buscar");
    ui::setTag(editBuscar, ui::kTagConsulta);
    editBuscar->setProperty(kPropiedadCampoDatos, "SUP_CODIGO");
    ui::setUpperCase(editBuscar);
    editBuscar->hide();
    f.add(editBuscar);
    connect(btnBuscar, &QPushButton::clicked, this, [this] {
        editBuscar->clear();
        editBuscar->show();
        btnBuscar->hide();
        editBuscar->setFocus();
    });
    ui::onExit(editBuscar, [this] { editBuscarExit(); });

    // Creates an edit and binds it under one column name: "sup_fax" gives the object "editsup_fax"
    // bound to sup_fax. A misspelt column therefore affects both.
    auto texto = [b](ui::Fields& x, const QString& titulo, const QString& columna,
                     const ui::EditOptions& o = {}) {
        QLineEdit* e = x.edit(titulo, "edit" + columna, o);
        b->edit(e, columna);
        return e;
    };
    texto(f, "Dirección", "sup_direccion");
    texto(f, "Teléfono", "sup_telefono", {.width = 140});
    texto(f, "Otro Teléfono", "sup_telefono_otro", {.width = 140});
    texto(f, "Fax", "sup_fax", {.width = 140});
    texto(f, "E-Mail", "sup_email");
    texto(f, "Contacto", "sup_contacto", {.upper = true});
    texto(f, "Cedula", "sup_cedula", {.width = 140});
    editsup_rnc = texto(f, "RNC", "sup_rnc", {.width = 140});
    ui::onExit(editsup_rnc, [this] { editsup_rncExit(); });

    // AplicarTipoSuplidor works on the dataset itself, not just on the description it returns, so
    // leaving this field can change other columns of the record.
    tipo = new ui::CodigoDescripcion(f, "Tipo", "tsu_codigo", [this](const QString& c) {
        return AplicarTipoSuplidor(*qrySuplidores, c);
    });
    b->edit(tipo->codigo(), "tsu_codigo");
    // The type's accounts were written into the record: show their names as well.
    connect(tipo, &ui::CodigoDescripcion::encontrado, this, [this] {
        // The account fields are created further down; this handler reaches them through this when
        // the signal comes, by which time they exist. Outside editing, or with no type name, the
        // names shown are left as they are.
        if (!qrySuplidores->isEditing() || tipo->texto().isEmpty()) return;
        // A type without an expense account leaves the field blank: nothing to look up there.
        for (auto [cd, columna] : {std::pair{cuentaPasivo, "cat_codigo"}, std::pair{cuentaGasto, "cat_gasto"}}) {
            const QString codigo = qrySuplidores->str(columna).trimmed();
            cd->mostrar(codigo.isEmpty() ? QString() : BuscarCuentaContable(codigo));
        }
    });
    // Captures the constructor's locals by reference, so it may only be called here and must not
    // be kept for later.
    auto cuenta = [&](const QString& titulo, const QString& columna) {
        auto* cd = new ui::CodigoDescripcion(
            f, titulo, columna, [](const QString& c) { return BuscarCuentaContable(c); },
            {.mayusculas = false});
        b->edit(cd->codigo(), columna);
        return cd;
    };
    cuentaPasivo = cuenta("Cuenta Pasivo", "cat_codigo");
    cuentaGasto = cuenta("Cuenta Gasto", "cat_gasto");
    texto(f, "Cta Retencion", "cat_retencion", {.lookup = true, .width = 140});
    texto(f, "% Retencion", "sup_retencion", {.width = 80, .right = true});
    texto(f, "Días para entregar", "sup_dias_entregar", {.width = 80, .right = true});
    texto(f, "Cta Banco", "sup_cuenta_banco", {.width = 200});
    b->check(f.check("Transparentar Itbis", "chksup_transparentar_itbis"),
             "sup_transparentar_itbis");
    b->check(f.check("Informal", "chksup_ind_informal"), "sup_ind_informal");
    b->check(f.check("Aplica Itbis", "chksup_ind_itbis"), "sup_ind_itbis");
    f.stretch();

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(panel, 1);
    resize(720, 600);

    connect(qrySuplidores, &db::TableDataset::currentChanged, this, [this] { suplidorMostrado(); });
    connect(qrySuplidores, &db::TableDataset::reset, this, [this] { suplidorMostrado(); });
    connect(qrySuplidores, &db::TableDataset::stateChanged, this, [this] { estadoCambiado(); });
    connect(this, &ui::ChildWindow::activated, this,
            [this] { setActiveDataset(qrySuplidores); });
    // No state change has been signalled yet, so the code field is put in its starting condition
    // by hand.
    estadoCambiado();
}

bool TFopesuplidores::irA(const QString& sup_codigo)
{
    // The search below runs over the dataset's loaded rows, so it must be open first.
    openDatasets();
    const QString codigo = sup_codigo.trimmed().toUpper();
    // A supplier being added is dropped before the search starts, so it is lost even when the code
    // is not found.
    if (qrySuplidores->state() == State::Insert) qrySuplidores->cancel();
    // Codes are compared trimmed and the one sought in capitals: " ab1 " finds "AB1". Without a
    // match the position is not moved.
    for (int i = 0; i < qrySuplidores->count(); ++i)
        if (qrySuplidores->valueAt(i, "sup_codigo").toString().trimmed() == codigo) {
            qrySuplidores->moveTo(i);
            return true;
        }
    return false;
}

void TFopesuplidores::estadoCambiado()
{
    const bool nuevo = qrySuplidores->state() == State::Insert;
    // A counted code is shown only; a typed one only while the supplier is new.
    const bool escribir = nuevo && !automatica_;
    // Three cases: a new supplier with typed codes can be written; a new one with automatic codes
    // is read-only and disabled; an existing one is read-only but enabled.
    editsup_codigo->setReadOnly(!escribir);
    editsup_codigo->setEnabled(escribir || !nuevo);
    if (nuevo) editsup_nombre->setFocus();
}

void TFopesuplidores::suplidorMostrado()
{
    // With the dataset closed or empty, an empty row is passed, so position is never used to read
    // a record that does not exist.
    const bool hay = qrySuplidores->isOpen() && qrySuplidores->position() >= 0;
    const DescripcionesSuplidor d =
        LeerDescripcionesSuplidor(Conexion(), hay ? qrySuplidores->record() : db::Row());
    tipo->mostrar(d.tipo);
    cuentaPasivo->mostrar(d.cuentaPasivo);
    cuentaGasto->mostrar(d.cuentaGasto);
}

void TFopesuplidores::editsup_codigoExit()
{
    // The duplicate check matters only while a new supplier's code is being typed by hand.
    if (qrySuplidores->state() != State::Insert || automatica_) return;
    const QString codigo = editsup_codigo->text().trimmed().toUpper();
    if (codigo.isEmpty() || LeerSuplidor(Conexion(), codigo).isEmpty()) return;
    ui::advertir(kCodigoExiste);
    // Handing the code to the search discards the new supplier and shows the existing one that
    // holds the code.
    editBuscar->setText(codigo);
    editBuscarExit();
}

void TFopesuplidores::editBuscarExit()
{
    const QString codigo = editBuscar->text().trimmed();
    if (codigo.isEmpty()) {
        editBuscar->hide();
        btnBuscar->show();
        return;
    }
    if (!irA(codigo)) {
        ui::informar(kSuplidorNoEncontradoBusqueda);
        // The box may be hidden here, as when editsup_codigoExit made the call, so it is shown
        // before it gets the focus.
        editBuscar->show();
        editBuscar->setFocus();
        return;
    }
    editBuscar->hide();
    btnBuscar->show();
}

void TFopesuplidores::editsup_rncExit()
{
    if (!qrySuplidores->isEditing()) return;
    const QString rnc = editsup_rnc->text().trimmed();
    if (rnc.isEmpty()) return;
    if (!RncValido(rnc)) {
        // The focus is set before the throw, since nothing after it would run.
        editsup_rnc->setFocus();
        throw Rechazo(kRncNoValido);
    }
    // Without the DGII service only the number's own validity is checked, and the name stays as
    // typed.
    if (!gb_dgii_disponible) return;
    db::Row registro;
    // The query takes the number without dashes while the field keeps it as typed. A match
    // replaces the supplier's name with the registered one in capitals; with none, the user either
    // keeps the number or goes back to it.
    if (ConsultarRNCDGII(SinGuiones(rnc), &registro))
        qrySuplidores->setValue("sup_nombre", registro.str("descripcion").trimmed().toUpper());
    else if (!ui::preguntar(kRncSuplidorNoEnDgii, false))
        editsup_rnc->setFocus();
}
