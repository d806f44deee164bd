/*
 * Holds two windows about card terminals. The first edits the table of models; the second
 * configures this workstation's terminal in an ini file, offering the models of that table. The
 * second reads the file when it is built and writes it only after btnaceptarClick has passed its
 * checks and questions, both through createinifile. The numbers found on opening are kept as
 * initial values, so that a later change can be questioned.
 */
#include "fiscal/screens/uverifon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "platform/db/query.h"
#include "platform/system/inifile.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

Tfverifon::Tfverifon(QWidget* parent) : TFormaMaestra("fverifon", "Definición de verifon", parent)
{
    qryverifon = tabla("verifon", {"verifon"});
    // The rules are attached to the dataset, so they belong to the data and not to the grid made
    // next.
    AplicarReglasMaestro(*qryverifon);
    DBGrid1 = addGrid(qryverifon, "DBGrid1",
                      {{.field = "verifon", .caption = "Verifon", .width = 200},
                       {.field = "imprimir_ticket",
                        .caption = "Imprimir voucher desde el sistema?",
                        .width = 200,
                        .pickList = {"S", "N"}}});
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(DBGrid1);
    resize(460, 320);
}

namespace {

// The one section of the file under which all the keys are read and written.
const QString kSeccion = QStringLiteral("VERIFON");

// The three numeric settings: the edit, its caption for messages and its initial value.
struct Numerico {
    QLineEdit* edit;
    // Null in createinifile, which shows no message about a field; only the table in
    // btnaceptarClick fills this and the question in cambio.
    const char* campo;
    // Points at the window's own member, so createinifile can store the starting value through it
    // and btnaceptarClick can compare with it later.
    QString* inicial;
    const char* cambio;
};

}  // namespace

Tfconfiguracionverifon::Tfconfiguracionverifon(QWidget* parent)
    : ui::ChildWindow("fconfiguracionverifon", parent)
{
    setWindowTitle("Configuración de verifon");
    auto* datos = new QWidget(this);
    ui::Fields f(datos);
    cbverifon = f.combo("Verifón", "cbverifon", {});
    chksistema = f.check("Imprimir ticket desde el sistema", "chksistema");
    chkcopia = f.check("Imprimir copia del voucher", "chkcopia");
    editipremota = f.edit("IP remota (verifón)", "editipremota", {.width = 160});
    editpuertoremoto = f.edit("Puerto remoto (verifon)", "editpuertoremoto", {.width = 80});
    editiplocal = f.edit("IP local (computadora)", "editiplocal", {.width = 160});
    editpuertolocal = f.edit("Puerto local (computadora)", "editpuertolocal", {.width = 80});
    edittimeout = f.edit("Timeout", "edittimeout", {.width = 80});
    editterminalid = f.edit("TerminalID", "editterminalid", {.width = 160});
    chkdevoluciones = f.check("Activar devoluciones de voucher", "chkdevoluciones");

    btnaceptar = new QPushButton("Aceptar", this);
    btnaceptar->setObjectName("btnaceptar");
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnaceptar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(datos);
    todo->addLayout(botones);
    resize(420, 360);

    db::Query q(fdatamodulo->principal());
    // The models must be in the list before the file is read, because createinifile looks up the
    // saved one among them. Names are trimmed to match the text in the file.
    q.sql("select verifon from verifon order by verifon").open();
    for (const db::Row& r : q.rows()) cbverifon->addItem(r.str("verifon").trimmed());

    connect(btnaceptar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnaceptarClick(); }); });
    // The screen is written once and reopened to write again, so reading the file once, when it
    // opens, is reading it on its first activation without losing what is typed when the user
    // comes back from another window.
    createinifile(true);
}

Tfconfiguracionverifon::~Tfconfiguracionverifon()
{
    disconnectHandlers();
}

QString Tfconfiguracionverifon::archivo()
{
    // gs_ruta must already end in a separator, as nothing is put between it and "files".
    return gs_ruta + "files/verifon.ini";
}

// Reads the file into the controls when aOpen is true and writes the controls to the file
// otherwise. Both directions walk the same table of keys, so a setting added there is read and
// written alike. Only the writing can return false.
bool Tfconfiguracionverifon::createinifile(bool aOpen)
{
    sys::IniFile ini(archivo());
    const Numerico numericos[] = {
        {editpuertoremoto, nullptr, &inicialPuertoRemoto_, nullptr},
        {editpuertolocal, nullptr, &inicialPuertoLocal_, nullptr},
        {edittimeout, nullptr, &inicialTimeout_, nullptr},
    };
    struct Clave {
        const char* clave;
        QWidget* control;
    };
    // The class of the control decides how a value is treated: text for an edit, S or N for a
    // check box. Anything else is taken to be cbverifon by name, so a second combo box here would
    // need a branch of its own.
    const Clave claves[] = {
        {"verifon", cbverifon},         {"imprimirticket", chksistema},
        {"imprimircopia", chkcopia},    {"ipremota", editipremota},
        {"puertoremoto", editpuertoremoto}, {"iplocal", editiplocal},
        {"puertolocal", editpuertolocal}, {"timeout", edittimeout},
        {"terminalid", editterminalid}, {"aceptadevoluciones", chkdevoluciones},
    };
    if (aOpen) {
        for (const Clave& k : claves) {
            const QString v = ini.value(kSeccion, k.clave);
            if (auto* e = qobject_cast<QLineEdit*>(k.control)) {
                e->setText(v);
            } else if (auto* c = qobject_cast<QCheckBox*>(k.control)) {
                // As the point of sale reads it: a hand-written "s" is ticked too.
                c->setChecked(v.compare("S", Qt::CaseInsensitive) == 0);
            } else {
                // The search ignores case. A model named in the file but no longer in the table is
                // added to the list, so the saved choice is not lost; an empty value that matches
                // no item selects nothing.
                int i = cbverifon->findText(v, Qt::MatchFixedString);
                if (i < 0 && !v.isEmpty()) {
                    cbverifon->addItem(v);
                    i = cbverifon->count() - 1;
                }
                cbverifon->setCurrentIndex(i);
            }
        }
        // A number missing from the file takes the initial value held in the member; one that is
        // present replaces it. With timeout=60 in the file the initial value becomes "60", and
        // accepting 90 later brings up the question.
        for (const Numerico& n : numericos) {
            if (n.edit->text().trimmed().isEmpty())
                n.edit->setText(*n.inicial);
            else
                *n.inicial = n.edit->text();
        }
        return true;
    }
    for (const Clave& k : claves) {
        QString v;
        if (auto* e = qobject_cast<QLineEdit*>(k.control))
            v = e->text();
        else if (auto* c = qobject_cast<QCheckBox*>(k.control))
            v = c->isChecked() ? "S" : "N";
        else
            v = cbverifon->currentText();
        ini.setValue(kSeccion, k.clave, v);
    }
    // The values reach the disk together here, after the loop has set them all; a failure is
    // reported at this point, so the caller adds no message.
    if (ini.save()) return true;
    ui::mostrarError("Acceso al verifón no configurado debido al siguiente mensaje: " +
                     ini.errorText());
    return false;
}

// Goes from blank fields to whole numbers, then to changed values and two confirmations, and
// writes last. Leaving at any step before the writing keeps the file as it was.
void Tfconfiguracionverifon::btnaceptarClick()
{
    struct Vacio {
        QWidget* control;
        QString texto;
        const char* mensaje;
    };
    // The terminal id is not in this list, so it may stay blank. The order is that of the screen,
    // and the first blank field gets the focus.
    const Vacio vacios[] = {
        {cbverifon, cbverifon->currentText(), "STOP!!! Debe seleccionar un VERIFON"},
        {editipremota, editipremota->text(), "STOP!!! Debe digitar una IP REMOTA"},
        {editpuertoremoto, editpuertoremoto->text(), "STOP!!! Debe digitar un PUERTO REMOTO"},
        {editiplocal, editiplocal->text(), "STOP!!! Debe digitar una IP LOCAL"},
        {editpuertolocal, editpuertolocal->text(), "STOP!!! Debe digitar un PUERTO LOCAL"},
        {edittimeout, edittimeout->text(), "STOP!!! Debe digitar un TIMEOUT"},
    };
    for (const Vacio& v : vacios) {
        if (!v.texto.trimmed().isEmpty()) continue;
        v.control->setFocus();
        ui::advertir(v.mensaje);
        return;
    }
    const Numerico numericos[] = {
        {editpuertoremoto, "Puerto remoto (verifon)", &inicialPuertoRemoto_,
         "Ha cambiado el puerto remoto inicial. Desea continuar de todos modos?"},
        {editpuertolocal, "Puerto local (computadora)", &inicialPuertoLocal_,
         "Ha cambiado el puerto local inicial. Desea continuar de todos modos?"},
        {edittimeout, "Timeout", &inicialTimeout_,
         "Ha cambiado el timeout inicial. Desea continuar de todos modos?"},
    };
    // Every number is checked before the first question, so nothing is asked for a value that
    // could not be written anyway.
    for (const Numerico& n : numericos) {
        bool ok = false;
        // Only ok matters here. Text such as "12.5" or "abc", or a number too large for an int, is
        // refused.
        n.edit->text().trimmed().toInt(&ok);
        if (ok) continue;
        n.edit->setFocus();
        ui::advertir(QStringLiteral("STOP!!! El valor de \"%1\" debe ser un número entero.")
                         .arg(n.campo));
        return;
    }
    for (const Numerico& n : numericos) {
        bool ok = false;
        const int inicial = n.inicial->trimmed().toInt(&ok);
        // Compares numbers and not text, so "060" equals 60 and asks nothing. An initial value
        // that is not a number counts as changed; the edit needs no such test, having passed the
        // loop above.
        const bool cambio = !ok || n.edit->text().trimmed().toInt() != inicial;
        if (cambio && !ui::preguntar(n.cambio)) return;
    }
    if (!ui::preguntar("Desea configurar este verifón en este equipo?")) return;
    if (!ui::preguntar("Está seguro?")) return;
    // createinifile has already shown the error, and the button stays enabled so the user can try
    // again.
    if (!createinifile(false)) return;
    ui::informar("Bien hecho!!! Acceso al verifón configurado satisfactoriamente!!!");
    // One successful write per opening: the initial values are not renewed after saving, and the
    // window must be reopened to write again.
    btnaceptar->setEnabled(false);
}
