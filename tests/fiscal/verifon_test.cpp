#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "fiscal/screens/uverifon.h"
#include "platform/system/system.h"
#include "support/datos.h"
#include "support/pantalla.h"

namespace {

using P = Tfconfiguracionverifon;

class ConfiguracionVerifon : public prueba::PantallaConNavegador {
  protected:
    void modelos(const QStringList& nombres)
    {
        for (const QString& n : nombres)
            prueba::insertarFila(c(), "verifon", {{"verifon", n}, {"imprimir_ticket", "S"}});
    }
    // Every control filled so that the checks pass.
    static void llenar(P& p)
    {
        p.cbverifon->setCurrentIndex(p.cbverifon->findText("VX520"));
        p.editipremota->setText("10.0.0.2");
        p.editiplocal->setText("10.0.0.9");
        p.editterminalid->setText("T0042");
    }
    QStringList archivo() const { return sys::readLines(P::archivo()); }
    ui::RecordingMessages& m() { return **mensajes; }
};
QUIMBO_EN_MOTORES(ConfiguracionVerifon);

// The checks in their order: the first empty control gets the focus and its message, and
// nothing is written.
TEST_P(ConfiguracionVerifon, ChecksStopAtTheFirstEmptyControl)
{
    struct Caso {
        const char* vaciar;  // object name of the control left empty
        const char* mensaje;
    };
    const Caso casos[] = {
        {"cbverifon", "STOP!!! Debe seleccionar un VERIFON"},
        {"editipremota", "STOP!!! Debe digitar una IP REMOTA"},
        {"editpuertoremoto", "STOP!!! Debe digitar un PUERTO REMOTO"},
        {"editiplocal", "STOP!!! Debe digitar una IP LOCAL"},
        {"editpuertolocal", "STOP!!! Debe digitar un PUERTO LOCAL"},
        {"edittimeout", "STOP!!! Debe digitar un TIMEOUT"},
    };
    modelos({"VX520", "VX680"});
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.vaciar);
        P& p = abrir<P>();
        llenar(p);
        QWidget* w = p.findChild<QWidget*>(k.vaciar);
        ASSERT_TRUE(w);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText("  ");
        else
            p.cbverifon->setCurrentIndex(-1);
        m().clear();
        p.btnaceptarClick();
        EXPECT_EQ(m().texts(), QStringList{k.mensaje});
        EXPECT_EQ(QApplication::focusWidget(), w);
        EXPECT_TRUE(p.btnaceptar->isEnabled());
        EXPECT_FALSE(sys::fileExists(P::archivo()));
        p.close();
    }
}

// Without a file the defaults show and typing them asks no change question; an empty table of
// models stops at the model.
TEST_P(ConfiguracionVerifon, AWorkstationWithoutFileWritesTheTenKeys)
{
    {
        P& p = abrir<P>();
        EXPECT_EQ(p.cbverifon->count(), 0);
        p.btnaceptarClick();
        EXPECT_EQ(m().texts(), QStringList{"STOP!!! Debe seleccionar un VERIFON"});
        p.close();
    }
    modelos({"VX520"});
    P& p = abrir<P>();
    EXPECT_EQ(p.editpuertoremoto->text(), "7060");
    EXPECT_EQ(p.editpuertolocal->text(), "2018");
    EXPECT_EQ(p.edittimeout->text(), "38789");
    llenar(p);
    p.chkcopia->setChecked(true);
    m().clear();
    m().setFallback(true);
    p.btnaceptarClick();
    EXPECT_EQ(m().texts(),
              (QStringList{"Desea configurar este verifón en este equipo?", "Está seguro?",
                           "Bien hecho!!! Acceso al verifón configurado satisfactoriamente!!!"}));
    EXPECT_FALSE(p.btnaceptar->isEnabled());
    EXPECT_EQ(archivo(),
              (QStringList{"[VERIFON]", "verifon=VX520", "imprimirticket=N", "imprimircopia=S",
                           "ipremota=10.0.0.2", "puertoremoto=7060", "iplocal=10.0.0.9",
                           "puertolocal=2018", "timeout=38789", "terminalid=T0042",
                           "aceptadevoluciones=N"}));
    // The point of sale reads what the screen wrote.
    LeerConfiguracionVerifon();
    EXPECT_EQ(gs_verifon, "VX520");
    EXPECT_EQ(gs_terminal_id, "T0042");
    EXPECT_FALSE(gb_imprimir_ticket);
    EXPECT_TRUE(gb_imprimir_copia);
    EXPECT_FALSE(gb_acepta_devoluciones);
}

// The value read back is the initial value the change questions compare with, as integers;
// No to any question writes nothing.
TEST_P(ConfiguracionVerifon, ChangeQuestionsCompareWithTheValueReadBack)
{
    modelos({"VX520"});
    escribir("files/verifon.ini", {"[VERIFON]", "verifon=VX520", "puertoremoto=7061",
                                   "puertolocal=2018", "timeout=38789"});
    const QStringList antes = archivo();
    struct Caso {
        const char* remoto;
        const char* timeout;
        QStringList preguntas;  // the change questions asked, before the two confirmations
    };
    const QString remoto = "Ha cambiado el puerto remoto inicial. Desea continuar de todos modos?";
    const QString timeout = "Ha cambiado el timeout inicial. Desea continuar de todos modos?";
    const Caso casos[] = {
        {"7061", "38789", {}},
        {"07061", " 38789 ", {}},  // the same numbers
        {"7060", "38789", {remoto}},
        {"7060", "1000", {remoto, timeout}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.remoto);
        P& p = abrir<P>();
        EXPECT_EQ(p.editpuertoremoto->text(), "7061");
        llenar(p);
        p.editpuertoremoto->setText(k.remoto);
        p.edittimeout->setText(k.timeout);
        m().clear();
        m().setFallback(false);  // No to everything: nothing written
        p.btnaceptarClick();
        const QStringList esperadas = k.preguntas.isEmpty()
                                          ? QStringList{"Desea configurar este verifón en este equipo?"}
                                          : QStringList{k.preguntas.first()};
        EXPECT_EQ(m().texts(), esperadas);
        // Yes to everything: every question in order, then written.
        m().clear();
        m().setFallback(true);
        p.btnaceptarClick();
        const QStringList todas =
            k.preguntas + QStringList{"Desea configurar este verifón en este equipo?",
                                      "Está seguro?",
                                      "Bien hecho!!! Acceso al verifón configurado "
                                      "satisfactoriamente!!!"};
        EXPECT_EQ(m().texts(), todas);
        p.close();
        escribir("files/verifon.ini", antes);
    }
    EXPECT_EQ(archivo(), antes);
}

// A port or timeout that is not a whole number names its field and writes nothing; a write
// that fails says why and leaves "Aceptar" enabled.
TEST_P(ConfiguracionVerifon, BadNumbersAndFailedWritesWriteNothing)
{
    modelos({"VX520"});
    struct Caso {
        const char* edit;
        const char* valor;
        const char* campo;
    };
    const Caso casos[] = {{"editpuertoremoto", "70a0", "Puerto remoto (verifon)"},
                          {"editpuertolocal", "2018.5", "Puerto local (computadora)"},
                          {"edittimeout", "9999999999999", "Timeout"}};
    m().setFallback(true);
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.edit);
        P& p = abrir<P>();
        llenar(p);
        auto* e = p.findChild<QLineEdit*>(k.edit);
        e->setText(k.valor);
        m().clear();
        p.btnaceptarClick();
        ASSERT_EQ(m().texts().size(), 1);
        EXPECT_TRUE(m().last().contains(k.campo)) << m().last().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), e);
        EXPECT_FALSE(sys::fileExists(P::archivo()));
        p.close();
    }
    // A folder where the file should be: it reads as empty and cannot be written.
    ASSERT_TRUE(QDir().mkpath(P::archivo()));
    P& p = abrir<P>();
    llenar(p);
    m().clear();
    p.btnaceptarClick();
    EXPECT_TRUE(m().last().startsWith(
        "Acceso al verifón no configurado debido al siguiente mensaje: "))
        << m().last().toStdString();
    EXPECT_TRUE(p.btnaceptar->isEnabled());
}

// Flags are read without regard to case, as the point of sale reads them, and written back in
// capitals; keys of a hand-edited file keep their place.
TEST_P(ConfiguracionVerifon, AHandEditedFileKeepsItsLinesAndFlags)
{
    modelos({"VX520"});
    escribir("files/verifon.ini", {"; caja 2", "[verifon]", "TerminalID=T9", "imprimirticket=s",
                                   "aceptadevoluciones=s", "programa=/opt/tarjetas/programa",
                                   "verifon=vx520", "", "[OTRA]", "x=1"});
    P& p = abrir<P>();
    EXPECT_TRUE(p.chksistema->isChecked());
    EXPECT_TRUE(p.chkdevoluciones->isChecked());
    EXPECT_FALSE(p.chkcopia->isChecked());
    EXPECT_EQ(p.cbverifon->currentText(), "VX520");
    EXPECT_EQ(p.editterminalid->text(), "T9");
    p.editipremota->setText("10.0.0.2");
    p.editiplocal->setText("10.0.0.9");
    m().setFallback(true);
    p.btnaceptarClick();
    EXPECT_EQ(archivo(),
              (QStringList{"; caja 2", "[verifon]", "TerminalID=T9", "imprimirticket=S",
                           "aceptadevoluciones=S", "programa=/opt/tarjetas/programa",
                           "verifon=VX520", "imprimircopia=N", "ipremota=10.0.0.2",
                           "puertoremoto=7060", "iplocal=10.0.0.9", "puertolocal=2018",
                           "timeout=38789", "", "[OTRA]", "x=1"}));
    LeerConfiguracionVerifon();
    EXPECT_TRUE(gb_imprimir_ticket);
    EXPECT_TRUE(gb_acepta_devoluciones);
}

// The two menu items of the card terminal open their screens; the models screen keeps the table
// through the navigator.
TEST_P(ConfiguracionVerifon, MenuItemsOpenTheScreens)
{
    registrarVentanas();
    std::unique_ptr<ui::ChildWindow> c(CrearVentana("Tfconfiguracionverifon"));
    ASSERT_TRUE(qobject_cast<Tfconfiguracionverifon*>(c.get()));
    EXPECT_EQ(c->windowTitle(), "Configuración de verifon");
    c.reset();
    auto* v = qobject_cast<Tfverifon*>(CrearVentana("Tfverifon"));
    ASSERT_TRUE(v);
    pantalla = v;
    v->show();
    QApplication::setActiveWindow(v);
    QApplication::processEvents();
    EXPECT_EQ(v->windowTitle(), "Definición de verifon");
    ASSERT_TRUE(nav->pulsar(ui::Navegador::Insertar));
    v->qryverifon->setValue("verifon", "VX520");
    v->qryverifon->setValue("imprimir_ticket", "S");
    ASSERT_TRUE(nav->pulsar(ui::Navegador::Grabar)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(contar("verifon", "verifon = 'VX520' and imprimir_ticket = 'S'"), 1);
}

}  // namespace
