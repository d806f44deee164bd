// The lookup key driven headless: field names taken from controls, the dialogs, the write-back
// and the lookup button's focus tracking.
#include <gtest/gtest.h>

#include "core/lookups/consultacampos.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/screens/abrirformulario.h"
#include "core/screens/consultas.h"
#include "core/context/globals.h"
#include "core/screens/modelofilas.h"
#include "core/screens/uconsultaestandar.h"
#include "core/screens/uconsultararticulos.h"
#include "core/screens/uconsultarclientes.h"
#include "platform/ui/stringgrid.h"
#include "support/fixture.h"

namespace {

class Consultas : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        // Rows that tests insert under company and product type "01" are found because these
        // globals match them. A row of another company needs gs_cia_codigo_consulta as well.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        // The call returns the executor it replaces, kept for TearDown. The dialog is shown and
        // pending events are processed before the step runs, so the step sees it as a user would.
        // Without a step the dialog counts as cancelled.
        previo = EstablecerEjecutorDialogos([this](QDialog& d) {
            ++dialogos;
            d.show();
            QCoreApplication::processEvents();
            return paso ? paso(d) : static_cast<int>(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        // The installed lambda captures this fixture, so it must be replaced before the fixture is
        // destroyed.
        EstablecerEjecutorDialogos(previo);
        go_control_activo = nullptr;
        prueba::BaseDatos::TearDown();
    }

    // Column names and placeholders come from the same pass over the hash, so they stay paired
    // whatever its order: {"mon_codigo", "EU"} gives "(mon_codigo) values (:mon_codigo)", with EU
    // bound. Table and column names go into the SQL as they are, so pass literals only.
    void insertar(const QString& tabla, const QVariantHash& valores)
    {
        QStringList columnas, parametros;
        for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
            columnas << it.key();
            parametros << ":" + it.key();
        }
        ejecutar("insert into " + tabla + " (" + columnas.join(", ") + ") values (" +
                     parametros.join(", ") + ")",
                 valores);
    }

    // The object name matters: CampoDeControl derives the lookup field from it. `ventana` owns the
    // edit, so tests never delete it.
    QLineEdit* edit(const QString& nombre, const QString& texto = {})
    {
        auto* e = new QLineEdit(&ventana);
        e->setObjectName(nombre);
        e->setText(texto);
        return e;
    }

    // What the user does in the dialog; returns the dialog's result.
    std::function<int(QDialog&)> paso;
    // Counts dialogs run, not accepted. Zero shows that a lookup was refused before any dialog
    // opened.
    int dialogos = 0;
    QWidget ventana;
    EjecutorDialogo previo;
};

// A negative `fila` accepts with whatever selection the dialog already has, as when the user
// presses OK without touching the grid.
int aceptarFila(QDialog& d, int fila)
{
    QTableView* grilla = d.findChild<QTableView*>("DBGrid1");
    if (fila >= 0) grilla->selectRow(fila);
    d.accept();
    return d.result();
}

TEST_P(Consultas, EditNamesGiveTheFieldAndSeed)
{
    QString semilla;
    // "edit" is four letters, so "editmon_codigo" gives "mon_codigo", and the edit's text becomes
    // the seed.
    EXPECT_EQ(CampoDeControl(edit("editmon_codigo", "RD"), &semilla), "mon_codigo");
    EXPECT_EQ(semilla, "RD");
    semilla = "previa";
    // A blank edit leaves the seed alone; the four-letter prefix is dropped whatever it says.
    EXPECT_EQ(CampoDeControl(edit("txt_ven_codigo", "  "), &semilla), "ven_codigo");
    EXPECT_EQ(semilla, "previa");

    auto* datos = edit("cualquiera");
    // The property wins over the object name, which by the prefix rule would have given "quiera".
    // Its value comes back with its case unchanged.
    datos->setProperty(kPropiedadCampoDatos, "CLT_CODIGO");
    EXPECT_EQ(CampoDeControl(datos), "CLT_CODIGO");

    QTableWidget grilla(2, 3, &ventana);
    grilla.setItem(1, 2, new QTableWidgetItem("A1"));
    grilla.setCurrentCell(1, 2);
    // A grid has no field name of its own: the field comes from gs_campo_grid and the seed from
    // the current cell. With the global empty there is no field, even though the cell holds text.
    gs_campo_grid.clear();
    EXPECT_EQ(CampoDeControl(&grilla), "");
    gs_campo_grid = "ART_CODIGO";
    semilla.clear();
    EXPECT_EQ(CampoDeControl(&grilla, &semilla), "ART_CODIGO");
    EXPECT_EQ(semilla, "A1");
    EXPECT_EQ(CampoDeControl(new QPushButton(&ventana)), "");
}

TEST_P(Consultas, StandardLookupSeedsFiltersAndWritesBack)
{
    insertar("monedas", {{"mon_codigo", "US$"}, {"mon_descripcion", "DOLAR"}});
    // Both descriptions contain the lower-case "dolar" typed below. They sort as US$, EU, the
    // reverse of the code order, so the expected list also proves the ordering by description.
    insertar("monedas", {{"mon_codigo", "EU"}, {"mon_descripcion", "EURO DOLAR"}});
    QLineEdit* e = edit("editmon_codigo", "dolar");
    QStringList vistos;
    paso = [&](QDialog& d) {
        auto& c = dynamic_cast<TFConsultaEstandar&>(d);
        EXPECT_EQ(c.windowTitle(), "Consulta");
        EXPECT_EQ(c.editbuscar->text(), "dolar");
        EXPECT_EQ(c.cbBuscarPor->currentText(), "Descripcion");
        // By the time the dialog is visible the pending search text has been used up, while
        // gs_consulta_campo still holds the seed.
        EXPECT_TRUE(gs_texto_buscar.isEmpty());
        EXPECT_EQ(gs_consulta_campo, "dolar");
        for (int i = 0; i < c.qryBuscar->cantidad(); ++i)
            vistos << c.qryBuscar->fila(i).str("codigo");
        return aceptarFila(d, 0);
    };
    ConsultarControlActivo(e);
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(vistos, QStringList({"US$", "EU"}));
    EXPECT_EQ(e->text(), "US$");
    EXPECT_EQ(go_control_activo.data(), e);
    EXPECT_TRUE(gs_texto_buscar.isEmpty());

    // Cancel writes nothing.
    paso = [](QDialog& d) {
        d.reject();
        return d.result();
    };
    ConsultarControlActivo(e);
    EXPECT_EQ(e->text(), "US$");
}

// The supplier invoice's type lookup that finds no type (the starting charge inactive) says
// which type the screen wants and where it is made, and only then; another form's empty list
// says nothing.
TEST_P(Consultas, AnEmptyTypeLookupSaysWhichTypeTheScreenWants)
{
    // With this type inactive no row qualifies for the supplier invoice screen, so the dialog
    // opens on an empty list.
    ejecutar("update tipos_documentos set tdo_estado = 'I' where tdo_codigo = 'CGS'");
    QLineEdit* e = edit("edittdo_codigo");
    // Starts at -1 so that a step that never ran cannot pass for an empty list.
    int filas = -1;
    paso = [&](QDialog& d) {
        filas = dynamic_cast<TFConsultaEstandar&>(d).qryBuscar->cantidad();
        d.reject();
        return d.result();
    };
    gs_forma_activa = "FProFacturascxp";
    (*mensajes)->clear();
    ConsultarControlActivo(e);
    EXPECT_EQ(filas, 0);
    EXPECT_EQ((*mensajes)->last(), MensajeSinTiposForma("FProFacturascxp"));
    EXPECT_TRUE((*mensajes)->last().contains("\"Compra\""));
    EXPECT_TRUE((*mensajes)->last().contains("Parametrización > Inventario y Compras"));

    // One active type of kind CO that affects payables is enough to fill the list. The log is
    // emptied before the second lookup, so an empty log afterwards means that lookup said nothing.
    insertar("tipos_documentos", {{"cia_codigo", "01"}, {"tdo_codigo", "FS"},
                                  {"tdo_descripcion", "FACTURA SUPLIDOR"}, {"tdo_tipo", "CO"},
                                  {"tdo_afecta_cxp", "S"}, {"tdo_estado", "A"}});
    (*mensajes)->clear();
    ConsultarControlActivo(e);
    EXPECT_EQ(filas, 1);
    EXPECT_TRUE((*mensajes)->log().empty());

    // The same field on another screen: the count drops from 1 back to 0, which proves the dialog
    // ran again, yet no message is logged.
    gs_forma_activa = "FProOrdenesCompras";
    ejecutar("update tipos_documentos set tdo_estado = 'I' where tdo_codigo = 'OC'");
    ConsultarControlActivo(e);
    EXPECT_EQ(filas, 0);
    EXPECT_TRUE((*mensajes)->log().empty());
    gs_forma_activa.clear();
}

TEST_P(Consultas, TypingNarrowsTheStandardList)
{
    // The codes are the first three letters: ANA, AND and BET.
    for (const char* v : {"ANA", "ANDRES", "BETO"})
        insertar("vendedores",
                 {{"cia_codigo", "01"}, {"ven_codigo", QString(v).left(3)}, {"ven_nombre", v}});
    QLineEdit* e = edit("editven_codigo");
    paso = [&](QDialog& d) {
        auto& c = dynamic_cast<TFConsultaEstandar&>(d);
        EXPECT_EQ(c.qryBuscar->cantidad(), 3);
        c.editbuscar->setText("and");
        // setText does not emit textEdited, which Qt reserves for typing by the user, so the
        // signal is sent by hand to trigger the search.
        Q_EMIT c.editbuscar->textEdited("and");
        EXPECT_EQ(c.qryBuscar->cantidad(), 1);
        // No row is selected here: OK takes the only one left, ANDRES, whose code is AND.
        return aceptarFila(d, -1);
    };
    ConsultarControlActivo(e);
    EXPECT_EQ(e->text(), "AND");
}

// Pasted text keeps a NUL: the search is refused with a message instead of running on the text
// cut short (which found the rows ending in "PLA").
TEST_P(Consultas, ASearchWithControlCharactersIsRefusedAndFindsNothing)
{
    for (const char* v : {"ZAPLA", "PLATANO"})
        insertar("vendedores",
                 {{"cia_codigo", "01"}, {"ven_codigo", QString(v).left(4)}, {"ven_nombre", v}});
    // Joined from pieces because a plain C string literal would end at the NUL.
    const QString pegado = QString("PLA") + QChar(0) + "ZZ";
    int filas = -1;
    paso = [&](QDialog& d) {
        auto& c = dynamic_cast<TFConsultaEstandar&>(d);
        c.editbuscar->setText(pegado);
        Q_EMIT c.editbuscar->textEdited(pegado);
        filas = c.qryBuscar->cantidad();
        d.reject();
        return d.result();
    };
    ConsultarControlActivo(edit("editven_codigo"));
    EXPECT_EQ(filas, 0);
    EXPECT_EQ((*mensajes)->last(), db::controlCharacterText());
}

TEST_P(Consultas, FieldWithoutLookupGetsAMessageNotAnEmptyList)
{
    QLineEdit* e = edit("editfcc_monto", "12");
    ConsultarControlActivo(e);
    // The field is refused before any dialog is created, and the typed "12" stays in the edit.
    EXPECT_EQ(dialogos, 0);
    EXPECT_EQ((*mensajes)->last(), "Este campo no tiene consulta.");
    EXPECT_EQ(e->text(), "12");
    EXPECT_TRUE(gs_texto_buscar.isEmpty());

    // Petty-cash disbursements have no debit/credit concepts to offer.
    gs_forma_activa = "fProDesembolsosCaja";
    ConsultarControlActivo(edit("editcdc_codigo"));
    EXPECT_EQ(dialogos, 0);
    EXPECT_EQ((*mensajes)->last(), "Este campo no tiene consulta.");
}

// Accepting differs from cancelling: with no row to take, OK still writes, and the empty code
// replaces "ZZ".
TEST_P(Consultas, OkOnAnEmptyListWritesAnEmptyCode)
{
    QLineEdit* e = edit("editmar_codigo", "ZZ");
    paso = [](QDialog& d) { return aceptarFila(d, -1); };
    ConsultarControlActivo(e);
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(e->text(), "");
}

TEST_P(Consultas, SectorLookupRemembersTheProvince)
{
    insertar("sectores", {{"cia_codigo", "01"},
                          {"pro_codigo", "P1"},
                          {"sec_codigo", "S1"},
                          {"sec_descripcion", "NACO"}});
    insertar("sectores", {{"cia_codigo", "01"},
                          {"pro_codigo", "P2"},
                          {"sec_codigo", "S2"},
                          {"sec_descripcion", "PIANTINI"}});
    // Cleared first, so the "P2" found at the end can only come from the accepted row. "PIAN"
    // matches PIANTINI alone.
    gs_pro_codigo.clear();
    QLineEdit* e = edit("editsec_codigo", "PIAN");
    paso = [](QDialog& d) { return aceptarFila(d, 0); };
    ConsultarControlActivo(e);
    EXPECT_EQ(e->text(), "S2");
    EXPECT_EQ(gs_pro_codigo, "P2");
}

TEST_P(Consultas, StringGridCellsAreLookedUpByThePublishedColumn)
{
    insertar("almacenes",
             {{"cia_codigo", "01"}, {"alm_codigo", "02"}, {"alm_descripcion", "TIENDA"}});
    QTableWidget grilla(1, 2, &ventana);
    grilla.setItem(0, 1, new QTableWidgetItem("TIEN"));
    grilla.setCurrentCell(0, 1);
    gs_campo_grid.clear();
    ConsultarControlActivo(&grilla);
    EXPECT_EQ(dialogos, 0);  // the screen published no column

    // With the column published, the cell's "TIEN" seeds the search, and the code found replaces
    // that text in the same cell.
    gs_campo_grid = "ALM_CODIGO";
    paso = [](QDialog& d) {
        EXPECT_EQ(dynamic_cast<TFConsultaEstandar&>(d).editbuscar->text(), "TIEN");
        return aceptarFila(d, 0);
    };
    ConsultarControlActivo(&grilla);
    EXPECT_EQ(grilla.item(0, 1)->text(), "02");
}

// A field name left by an earlier search never opens a lookup in a grid column that has none,
// and the cell keeps what was typed.
TEST_P(Consultas, GridColumnWithoutLookupIgnoresTheKey)
{
    QTableWidget grilla(1, 2, &ventana);
    grilla.setItem(0, 1, new QTableWidgetItem("3"));
    grilla.setCurrentCell(0, 1);
    gs_campo_grid = "art_codigo";
    ControlChange(&grilla);
    ConsultarControlActivo(&grilla);
    EXPECT_EQ(dialogos, 0);
    EXPECT_EQ(grilla.item(0, 1)->text(), "3");

    ui::StringGrid propia(&ventana);
    propia.setColumnCount(2);
    propia.setRowCount(1);
    // Only column 0 declares a lookup. Moving to column 1 must clear the stale "art_codigo", and
    // returning to column 0 must publish its own field.
    propia.setLookupField(0, "ALM_CODIGO");
    propia.setCurrentCell(0, 1);
    gs_campo_grid = "art_codigo";
    ControlChange(&propia);
    EXPECT_EQ(gs_campo_grid, "");
    propia.setCurrentCell(0, 0);
    ControlChange(&propia);
    EXPECT_EQ(gs_campo_grid, "ALM_CODIGO");
    // Both grids are locals destroyed before TearDown runs, so the active control is dropped here.
    go_control_activo = nullptr;
}

TEST_P(Consultas, ArticleSearchWritesTheCodeAndShowsStockPerWarehouse)
{
    insertar("articulos", {{"cia_codigo", "01"},
                           {"tpi_codigo", "01"},
                           {"art_codigo", "A1"},
                           {"art_descripcion", "TUBO ABC"},
                           {"art_precio", 100}});
    // Here "ABC" is the code, while in A1 it is part of the description, so each search mode finds
    // exactly one article, and a different one.
    insertar("articulos", {{"cia_codigo", "01"},
                           {"tpi_codigo", "01"},
                           {"art_codigo", "ABC"},
                           {"art_descripcion", "LLAVE"},
                           {"art_precio", 5}});
    insertar("articulos_almacen", {{"cia_codigo", "01"},
                                   {"alm_codigo", "01"},
                                   {"tpi_codigo", "01"},
                                   {"art_codigo", "A1"},
                                   {"ara_existencia", 3}});
    QLineEdit* e = edit("editart_codigo", "abc");
    paso = [](QDialog& d) {
        auto& a = dynamic_cast<TFConsultarArticulos&>(d);
        EXPECT_EQ(a.windowTitle(), "Consulta de Productos");
        EXPECT_EQ(a.lbldato->text(), "Digite la Descripción");
        // Starts by description: "ABC" is in the description of A1 only.
        EXPECT_EQ(a.qryBuscar->cantidad(), 1);
        EXPECT_EQ(a.qryBuscar->data(a.qryBuscar->index(0, 5), Qt::DisplayRole).toString(), "3.00");
        a.DBGrid1DblClick();
        EXPECT_TRUE(a.pnlAlmacenes->isVisible());
        EXPECT_EQ(a.qryExistencia->cantidad(), 1);
        a.btn1Click();
        EXPECT_FALSE(a.pnlAlmacenes->isVisible());

        // Changing the mode searches again with the text already typed; the single result moves
        // from A1 to ABC.
        a.setModo(BusquedaArticulo::Codigo);
        EXPECT_EQ(a.lbldato->text(), "Digite el Codigo");
        EXPECT_EQ(a.qryBuscar->cantidad(), 1);
        EXPECT_EQ(a.resultado().str("art_codigo"), "ABC");
        return aceptarFila(d, 0);
    };
    ConsultarControlActivo(e);
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(e->text(), "ABC");
}

TEST_P(Consultas, CustomerSearchWritesCodeOrIdentityCard)
{
    insertar("clientes", {{"cia_codigo", "01"},
                          {"clt_codigo", "C7"},
                          {"clt_nombres", "ROSA"},
                          {"clt_cedula", "001-7"}});
    paso = [](QDialog& d) {
        auto& c = dynamic_cast<TFConsultarClientes&>(d);
        EXPECT_EQ(c.windowTitle(), "Consulta de Clientes");
        EXPECT_EQ(c.lbldato->text(), "Digite el nombre");
        EXPECT_EQ(c.qryBuscar->cantidad(), 1);
        return aceptarFila(d, 0);
    };
    // The seed is matched against the name even though the field is the identity card; the field
    // only decides which column is written back.
    QLineEdit* cedula = edit("editclt_cedula", "ROS");
    ConsultarControlActivo(cedula);
    EXPECT_EQ(cedula->text(), "001-7");

    QLineEdit* codigo = edit("editclt_codigo");
    ConsultarControlActivo(codigo);
    EXPECT_EQ(codigo->text(), "C7");

    // A data-aware identity-card field takes the code.
    QLineEdit* datos = edit("dbeditcedula");
    datos->setProperty(kPropiedadCampoDatos, "clt_cedula");
    ConsultarControlActivo(datos);
    EXPECT_EQ(datos->text(), "C7");
}

TEST_P(Consultas, CustomerSearchAcrossCompaniesWantsAText)
{
    // The customer belongs to company 02 while the session is in 01, so only the "ALL" scope can
    // reach it.
    insertar("clientes", {{"cia_codigo", "02"}, {"clt_codigo", "C1"}, {"clt_nombres", "LUIS"}});
    gs_cia_codigo_consulta = "ALL";
    QLineEdit* e = edit("editclt_codigo");
    paso = [&](QDialog& d) {
        auto& c = dynamic_cast<TFConsultarClientes&>(d);
        // The edit was blank, so the search made on opening has no text and is refused with a
        // message instead of listing every company's customers.
        EXPECT_EQ(c.qryBuscar->cantidad(), 0);
        EXPECT_EQ((*mensajes)->last(), "STOP!!! Debe especificar un criterio de busqueda!!!");
        c.editbuscar->setText("lu");
        c.query();
        EXPECT_EQ(c.qryBuscar->cantidad(), 1);
        return aceptarFila(d, 0);
    };
    ConsultarControlActivo(e);
    EXPECT_EQ(e->text(), "C1");
    EXPECT_EQ(gs_cia_codigo_consulta, "ALL");
}

TEST_P(Consultas, LookupButtonFollowsMarkedControlsOfChildWindows)
{
    QMdiArea area;
    EstablecerAreaMDI(&area);
    QPushButton spBuscar;
    InstalarConsultas(&spBuscar);
    // A button that took focus when clicked would itself become the focused control, in place of
    // the one to look up.
    EXPECT_EQ(spBuscar.focusPolicy(), Qt::NoFocus);

    QLineEdit marcado;
    marcado.setProperty(kPropiedadConsulta, true);
    QLineEdit otro;
    // No child window open: the button stays off.
    ControlChange(&marcado);
    EXPECT_FALSE(spBuscar.isEnabled());
    // The active control is recorded even while the button is off.
    EXPECT_EQ(go_control_activo.data(), &marcado);

    area.addSubWindow(new QWidget)->show();
    ControlChange(&marcado);
    EXPECT_TRUE(spBuscar.isEnabled());
    ControlChange(&otro);
    EXPECT_FALSE(spBuscar.isEnabled());
    EXPECT_EQ(go_control_activo.data(), &otro);
    QLineEdit tag;
    // A Tag of 99 marks a control for lookup just as kPropiedadConsulta does.
    tag.setProperty("Tag", 99);
    ControlChange(&tag);
    EXPECT_TRUE(spBuscar.isEnabled());

    // While the program closes nothing changes.
    gb_cerrando_aplicacion = true;
    ControlChange(&otro);
    EXPECT_TRUE(spBuscar.isEnabled());
    EXPECT_EQ(go_control_activo.data(), &tag);
    gb_cerrando_aplicacion = false;
    // The area and the button are locals, so both registrations are withdrawn before they are
    // destroyed.
    EstablecerAreaMDI(nullptr);
    InstalarConsultas(nullptr);
}

// TEST_P bodies run only for an instantiated suite; without this the tests above would not be
// executed.
QUIMBO_EN_MOTORES(Consultas);

}  // namespace
