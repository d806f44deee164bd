/*
 * Drives the company maintenance form and the picture dialog the way a user would, then checks the
 * stored rows and the global working context. The fixture adds a company 02 with its own
 * divisions, location and warehouse, so data of the company on show can be told from data of the
 * working company 01. Each form test opens the form with abrir, brings a company to the front with
 * irACompania, or appends one, and selects the tab of divisions or locations before editing those
 * rows. Edits go through the form's datasets, whose post, append and remove raise db::Error when a
 * rule refuses them.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTabWidget>

#include "core/context/globals.h"
#include "core/screens/udefcompanias.h"
#include "core/screens/ufoto.h"
#include "pantallas_prueba.h"
#include "platform/db/query.h"
#include "platform/ui/codecombo.h"
#include "support/fixture.h"
#include "usuarios_prueba.h"

namespace {

using prueba::insertar;

using prueba::abrir;
using prueba::cerrar;

class Companias : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        prueba::crearCompania(c(), "02", "SEGUNDA");
        // Division 01 gets a location below and 02 gets none, so the deletion test has one
        // division that must stay and one that may go.
        for (const char* div : {"01", "02"})
            insertar(c(), "divisiones",
                     {{"cia_codigo", "02"}, {"div_codigo", div}, {"descripcion", "DIV"}});
        prueba::crearLocalidad(c(), "02", "10", "CENTRO", {{"div_codigo", "01"}});
        insertar(c(), "almacenes",
                 {{"cia_codigo", "02"}, {"alm_codigo", "20"}, {"alm_descripcion", "DEPOSITO"}});
    }

    // Searches by index with valueAt, so the cursor moves only for the match. A missing company is
    // caught by the closing assertion, and the helper returns void because a fatal Google Test
    // assertion needs that.
    void irACompania(TFDefCompanias& w, const QString& cia)
    {
        for (int i = 0; i < w.qryCompanias->count(); ++i)
            if (w.qryCompanias->valueAt(i, "cia_codigo").toString() == cia)
                w.qryCompanias->moveTo(i);
        ASSERT_EQ(w.qryCompanias->str("cia_codigo"), cia);
    }
};
QUIMBO_EN_MOTORES(Companias);

TEST_P(Companias, BrowsingACompanyLeavesTheWorkingContextAsItWas)
{
    const QString cia = gs_cia_codigo, ciaNombre = gs_cia_descripcion, loc = gs_loc_codigo;
    const double itbis = gr_cia_itbis;
    ASSERT_EQ(cia, "01");
    {
        auto& w = abrir<TFDefCompanias>();
        irACompania(w, "02");
        EXPECT_EQ(gs_cia_codigo, cia);
        EXPECT_EQ(gs_cia_descripcion, ciaNombre);
        EXPECT_EQ(gs_loc_codigo, loc);
        EXPECT_DOUBLE_EQ(gr_cia_itbis, itbis);
        EXPECT_EQ(gs_forma_activa, "fdefcompanias");

        // The other tabs follow the company shown, drop-downs included.
        EXPECT_EQ(w.qryDivisiones->count(), 2);
        ASSERT_EQ(w.qryLocalidades->count(), 1);
        EXPECT_EQ(w.qryLocalidades->str("loc_codigo"), "10");
        EXPECT_EQ(w.cbalm_default->indexOfCode("20") >= 0, true);
        EXPECT_EQ(w.cbalm_default->indexOfCode("01"), -1);

        // A location created while division 02 is selected belongs to it, with its defaults.
        w.pcCompanias->setCurrentIndex(2);
        // Row 1 is the second division. It stays current when the tab changes, and the new
        // location takes its division from there.
        w.qryDivisiones->moveTo(1);
        ASSERT_EQ(w.qryDivisiones->str("div_codigo"), "02");
        w.pcCompanias->setCurrentIndex(4);
        w.qryLocalidades->append();
        w.qryLocalidades->setText("loc_codigo", "11");
        w.qryLocalidades->setText("loc_descripcion", "NORTE");
        w.qryLocalidades->post();
        // A fresh query reads what was stored, not the dataset's buffer; none of the four columns
        // checked was set above.
        db::Query q(c());
        q.sql("select * from localidades where cia_codigo = '02' and loc_codigo = '11'").open();
        ASSERT_FALSE(q.isEmpty());
        EXPECT_EQ(q.str("div_codigo"), "02");
        EXPECT_EQ(q.str("loc_estado"), "A");
        EXPECT_EQ(q.str("loc_indicador"), "S");
        EXPECT_EQ(q.str("loc_tipo_financiera"), "N");
        EXPECT_EQ(gs_cia_codigo, cia);
        cerrar(w);
    }
    EXPECT_EQ(gs_cia_codigo, cia);
    EXPECT_TRUE(gs_forma_activa.isEmpty());
}

// A location's division is chosen on the location itself and must exist; a saved setting of the
// working location (its NCF flag) is in effect at once, with no new log-in.
TEST_P(Companias, LocationDivisionIsChosenAndSavedSettingsTakeEffectAtOnce)
{
    gs_loc_codigo = "01";
    // Starting from false, the flag can only turn true through the post further down.
    gb_loc_ind_ncf = false;
    auto& w = abrir<TFDefCompanias>();
    irACompania(w, "01");
    w.pcCompanias->setCurrentIndex(4);
    ASSERT_GT(w.qryLocalidades->count(), 0);
    while (w.qryLocalidades->str("loc_codigo") != "01") w.qryLocalidades->next();
    auto* division = w.findChild<QLineEdit*>("editdiv_codigo");
    ASSERT_TRUE(division);
    EXPECT_FALSE(division->isReadOnly());

    // A refused post leaves the edit pending, so the next setText corrects the same row and cancel
    // finally drops it.
    w.qryLocalidades->setText("div_codigo", "ZZ");
    EXPECT_THROW(w.qryLocalidades->post(), db::Error);
    w.qryLocalidades->setText("div_codigo", "");
    EXPECT_THROW(w.qryLocalidades->post(), db::Error);
    w.qryLocalidades->cancel();
    EXPECT_FALSE(gb_loc_ind_ncf);

    w.qryLocalidades->setText("div_codigo", "01");
    w.qryLocalidades->setText("loc_ind_ncf", "S");
    w.qryLocalidades->post();
    EXPECT_EQ(contar("localidades", "cia_codigo = '01' and loc_codigo = '01' and div_codigo = '01'"), 1);
    EXPECT_TRUE(gb_loc_ind_ncf);
    EXPECT_EQ(gs_cia_codigo, "01");
    EXPECT_EQ(gs_loc_codigo, "01");
    cerrar(w);
}

TEST_P(Companias, NewRowsTakeTheirDefaultsAndCodesInUseStayPut)
{
    auto& w = abrir<TFDefCompanias>();
    w.qryCompanias->append();
    w.qryCompanias->setText("cia_codigo", "03");
    w.qryCompanias->setText("cia_descripcion", "TERCERA");
    w.qryCompanias->post();
    db::Query q(c());
    q.sql("select * from companias where cia_codigo = '03'").open();
    EXPECT_EQ(q.str("cia_ind_contabilidad"), "S");
    EXPECT_EQ(q.str("cia_ind_ed_ventas"), "T");
    EXPECT_EQ(q.str("cia_ind_ed_recibos_ingresos"), "T");

    // No division yet: a location has nowhere to go.
    w.pcCompanias->setCurrentIndex(4);
    EXPECT_THROW(w.qryLocalidades->append(), db::Error);
    w.pcCompanias->setCurrentIndex(2);
    w.qryDivisiones->append();
    // No company is set here; the count below finds the row under 03, the company appended above
    // and still current.
    w.qryDivisiones->setText("div_codigo", "01");
    w.qryDivisiones->setText("div_porciento_mora", "2.5");
    w.qryDivisiones->post();
    EXPECT_EQ(contar("divisiones", "cia_codigo = '03' and estado = 'A'"), 1);

    // A company with divisions, or a division with locations, is not deleted.
    irACompania(w, "02");
    // A try block instead of EXPECT_THROW because the text of the refusal is checked too.
    try {
        w.qryCompanias->remove();
        ADD_FAILURE() << "company deleted";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.text().startsWith("STOP!!!")) << e.text().toStdString();
    }
    // The first division is 01, which holds location 10; the last is 02.
    w.qryDivisiones->first();
    EXPECT_THROW(w.qryDivisiones->remove(), db::Error);
    EXPECT_EQ(contar("divisiones", "cia_codigo = '02'"), 2);
    w.qryDivisiones->last();
    EXPECT_NO_THROW(w.qryDivisiones->remove());  // division 02 has no locations

    // Changing a code in use would strand the rows that refer to it.
    w.qryCompanias->setText("cia_codigo", "99");
    EXPECT_THROW(w.qryCompanias->post(), db::Error);
    w.qryCompanias->cancel();
    EXPECT_EQ(contar("companias", "cia_codigo = '02'"), 1);
    cerrar(w);
}

// ---------------------------------------------------------------- pictures

TEST_P(Companias, PicturesOfTheAcceptedFormatsOnlyAndAMissingFileAsksFirst)
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::red);
    struct Caso {
        const char* archivo;
        const char* formato;
        bool aceptada;
    };
    const Caso casos[] = {
        {"a.jpg", "JPEG", true},
        {"a.png", "PNG", true},
        {"a.bmp", "BMP", true},
        {"a.ico", "ICO", true},
        {"a.xpm", "XPM", false},
        {"falsa.png", nullptr, false},  // a name that lies about its contents
    };
    // The files written here stay in the folder; the dialog steps below use a.png, a.xpm and a.bmp
    // again.
    for (const Caso& k : casos) {
        // this-> is needed because the local ruta already hides the method inside its own
        // initializer.
        const QString ruta = this->ruta() + k.archivo;
        if (k.formato) {
            ASSERT_TRUE(img.save(ruta, k.formato)) << k.archivo;
        } else {
            QFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("no es una imagen");
        }
        QImage leida;
        QString error;
        EXPECT_EQ(CargarImagen(ruta, leida, &error), k.aceptada) << k.archivo;
        EXPECT_EQ(leida.isNull(), !k.aceptada) << k.archivo;
        // Only the XPM case gets here: a real image in a format that is not offered has its own
        // message.
        if (!k.aceptada && k.formato) {
            EXPECT_EQ(error, kMensajeFormatoImagen) << k.archivo;
        }
    }

    TFoto foto;
    const QString falta = ruta() + "no.png";
    (*mensajes)->answer(false);
    // The queued No makes ShowImage raise an error; the Yes queued later lets it carry on without
    // the picture.
    try {
        foto.ShowImage(falta, true);
        ADD_FAILURE() << "no refusal";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), "Error cargando imagen...");
    }
    EXPECT_EQ(
        (*mensajes)->last(),
        "El archivo \"" + falta + "\" No se encuentra en la ruta especificada, desea continuar?");
    (*mensajes)->answer(true);
    EXPECT_NO_THROW(foto.ShowImage(falta, false));
    EXPECT_FALSE(foto.editArchivo->isEnabled());

    // Choosing a file of another format is refused at OK.
    foto.ShowImage(ruta() + "a.png", true);
    const QString xpm = ruta() + "a.xpm";
    // The selector is static, so it serves every TFoto; it replaces the file choice and is cleared
    // right after the click.
    TFoto::setSelector([xpm](QWidget*, const QString&) { return xpm; });
    foto.btnBuscarClick();
    TFoto::setSelector({});
    EXPECT_EQ(foto.archivo(), ruta() + "a.xpm");
    foto.btnOKClick();
    EXPECT_EQ((*mensajes)->last(), kMensajeFormatoImagen);
    EXPECT_NE(foto.result(), QDialog::Accepted);
    foto.editArchivo->setText(ruta() + "a.bmp");
    foto.btnOKClick();
    EXPECT_EQ(foto.result(), QDialog::Accepted);
}

}  // namespace
