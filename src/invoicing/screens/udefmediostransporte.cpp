/*
 * Edits the transport media of the current company as one record at a time, over a table dataset
 * whose fields are bound to the edits. The constructor sets up the table, its defaults and its
 * rules, then builds the fields and connects the events. Moving to another row refreshes the names
 * beside the four codes, which are read from their own tables and are not part of the record. A
 * separate hidden edit finds a medium by its code among the rows of the dataset and moves to it.
 */
#include "invoicing/screens/udefmediostransporte.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/codigodescripcion.h"
#include "platform/ui/enlaces.h"
#include "platform/ui/messages.h"

namespace {

const QString kFichaNoEncontrada =
    QStringLiteral("Ficha no encontrada o no existe. Por favor, revise y trate nuevamente");

// The name of a code of the company, without a message: moving through the media must not stop
// on a code that has gone from its master.
QString nombre(const QString& tabla, const QString& columna, const QString& descripcion,
               const QString& codigo)
{
    if (codigo.trimmed().isEmpty()) return {};
    db::Query q(fdatamodulo->principal());
    // Table and column names cannot be bound as parameters, so they are joined into the text and
    // must stay literals of this code; the company and the code are bound. For a cost centre it
    // reads "select cco_descripcion from centros_costos where cia_codigo = :cia and cco_codigo =
    // :cod".
    q.sql("select " + descripcion + " from " + tabla + " where cia_codigo = :cia and " + columna +
          " = :cod")
        .bind("cia", gs_cia_codigo)
        .bind("cod", codigo.trimmed())
        .open();
    return q.isEmpty() ? QString() : q.str(descripcion);
}

}  // namespace

TFDefMediosTransporte::TFDefMediosTransporte(QWidget* parent)
    : TFormaMaestra("FDefMediosTransporte", "Definicion de Medios de Transporte (Fichas)", parent)
{
    setFormaActiva("FDefMediosTransporte");
    qryMedios = tablaCompania("medios_transporte", {"cia_codigo", "mtr_codigo"});
    qryMedios->setDefault("mtr_estado", "A");
    qryMedios->setDefault("mtr_ind_descuento", "N");
    // Matches the combo built below, whose code is one character long: "1" is the entry "1-
    // Volqueta". The two have to change together.
    qryMedios->setDefault("mtr_tipo", "1");
    AplicarReglasMaestro(*qryMedios);
    setActiveDataset(qryMedios);
    ui::FieldBinder* b = binder(qryMedios);

    auto* datos = new QWidget(this);
    ui::Fields f(datos);
    editmtr_codigo = f.edit("Código", "editmtr_codigo", {.upper = true, .width = 90});
    b->edit(editmtr_codigo, "mtr_codigo");
    editmtr_descripcion = f.beside("editmtr_descripcion", {.upper = true, .width = 300});
    b->edit(editmtr_descripcion, "mtr_descripcion");
    btnBuscar = new QPushButton("...", datos);
    btnBuscar->setObjectName("btnBuscar");
    f.add(btnBuscar);
    // This edit is not bound to the table, so typing a code to look for does not alter the current
    // medium. It forces upper case as the code edit does, because editBuscarExit compares the
    // codes with case.
    editBuscar = new QLineEdit(datos);
    editBuscar->setObjectName("editmtr_codigo_buscar");
    ui::setTag(editBuscar, ui::kTagConsulta);
    ui::setUpperCase(editBuscar);
    editBuscar->hide();
    f.add(editBuscar);

    // Builds an upper-case edit and binds it to its column. The object name comes from the column,
    // so "mtr_placa" gives "editmtr_placa".
    auto texto = [&](const QString& titulo, const QString& columna) {
        QLineEdit* e = f.edit(titulo, "edit" + columna, {.upper = true, .width = 200});
        b->edit(e, columna);
        return e;
    };
    texto("Placa Cabezote", "mtr_placa");
    texto("Placa Remolque", "mtr_otra_placa");
    texto("Chasis Cabezote", "mtr_matricula");
    texto("Chasis Remolque", "mtr_otra_matricula");
    texto("Color", "mtr_color");
    texto("Modelo", "mtr_modelo");
    texto("Capacidad", "mtr_capacidad");
    cbmtr_tipo = f.combo("Tipo", "cbmtr_tipo", {"1- Volqueta", "2- Volteo"});
    cbmtr_tipo->setCodeLength(1);
    b->combo(cbmtr_tipo, "mtr_tipo");
    QCheckBox* descuento = f.check("Aplica Descuento", "cbmtr_ind_descuento");
    b->check(descuento, "mtr_ind_descuento");

    // Pairs a code with its description. Only the code is bound to the table; the description is
    // display text that mostrarNombres fills in when the row changes.
    auto codigo = [&](const QString& titulo, const QString& columna,
                      ui::CodigoDescripcion::Busqueda buscar, const QString& noEncontrado = {}) {
        auto* cd = new ui::CodigoDescripcion(f, titulo, columna, std::move(buscar),
                                             {.noEncontrado = noEncontrado});
        b->edit(cd->codigo(), columna);
        return cd;
    };
    centroCosto = codigo("Centro Costo", "cco_codigo",
                         [](const QString& c) { return BuscarCentroCosto(c); });
    QLineEdit* conduce = f.edit("Conduce", "editcon_numero", {.lookup = true, .width = 90});
    b->edit(conduce, "con_numero");
    tipo = codigo("Tipo", "tmt_codigo", [](const QString& c) { return BuscarTipoMedioTransporte(c); });
    grupo = codigo("Grupo", "gmt_codigo",
                   [](const QString& c) { return BuscarGrupoMedioTransporte(c); });
    cliente = codigo("Cliente", "clt_codigo", [](const QString& c) { return BuscarCliente(c); });

    auto* todo = new QVBoxLayout(this);
    todo->addWidget(datos);
    todo->addStretch(1);
    resize(640, 520);

    // The code names the medium everywhere it is used: typed once, when the medium is new.
    auto soloAlInsertar = [this] {
        editmtr_codigo->setReadOnly(qryMedios->state() != db::TableDataset::State::Insert);
    };
    connect(qryMedios, &db::TableDataset::stateChanged, this, soloAlInsertar);
    // The signal reports only later changes, so the state the table is in now has to be applied by
    // hand.
    soloAlInsertar();
    db::chain(qryMedios->afterScroll, [this](db::TableDataset&) { mostrarNombres(); });
    connect(btnBuscar, &QPushButton::clicked, this, [this] {
        editBuscar->clear();
        editBuscar->show();
        editBuscar->setFocus();
    });
    ui::onExit(editBuscar, [this] { editBuscarExit(); });
    // Runs on each activation of the window, so the company is tested again when the user comes
    // back to it.
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
}

void TFDefMediosTransporte::FormActivate()
{
    if (gs_cia_codigo.trimmed().isEmpty()) {
        ui::mostrarError("No ha seleccionado ninguna compañía. Por favor verifique.");
        qryMedios->setReadOnly(true);
    }
}

// Writes the four names for the codes of the current row. A blank code, or one no longer in its
// master, gives an empty name, which also wipes the name left by the row before.
void TFDefMediosTransporte::mostrarNombres()
{
    centroCosto->mostrar(nombre("centros_costos", "cco_codigo", "cco_descripcion",
                                qryMedios->str("cco_codigo")));
    tipo->mostrar(nombre("tipo_medio_transporte", "tmt_codigo", "tmt_descripcion",
                         qryMedios->str("tmt_codigo")));
    grupo->mostrar(nombre("grupo_medio_transporte", "gmt_codigo", "gmt_descripcion",
                          qryMedios->str("gmt_codigo")));
    const QString clt = qryMedios->str("clt_codigo").trimmed();
    QString cliente_;
    if (!clt.isEmpty()) {
        // The customer's name is spread over two columns, so nombre() does not serve here. The
        // outer trim removes the joining space when one part is blank: "ANA" with no surname gives
        // "ANA", not "ANA ".
        db::Query q(fdatamodulo->principal());
        q.sql("select clt_nombres, clt_apellidos from clientes")
            .sql(" where cia_codigo = :cia and clt_codigo = :clt")
            .bind("cia", gs_cia_codigo)
            .bind("clt", clt)
            .open();
        if (!q.isEmpty())
            cliente_ = QString(q.str("clt_nombres").trimmed() + " " + q.str("clt_apellidos").trimmed()).trimmed();
    }
    cliente->mostrar(cliente_);
}

void TFDefMediosTransporte::editBuscarExit()
{
    const QString c = editBuscar->text().trimmed();
    if (!c.isEmpty()) {
        // Stays at -1 until a code matches, as 0 is a valid row. The search goes through the rows
        // of the dataset without a new query, and both sides are trimmed, so a stored "T01  " is
        // found by "T01".
        int fila = -1;
        for (int i = 0; i < qryMedios->count(); ++i)
            if (qryMedios->valueAt(i, "mtr_codigo").toString().trimmed() == c) fila = i;
        if (fila < 0) {
            ui::mostrarError(kFichaNoEncontrada);
            editBuscar->setFocus();
            // Returning here keeps the search edit visible with what was typed, ready to be
            // corrected. Leaving it blank hides it without moving.
            return;
        }
        qryMedios->moveTo(fila);
    }
    editBuscar->hide();
}
