/*
 * Drives the document-type screens and their printed listing as a user would, then checks what
 * reached the database. Each test opens one screen on a fresh fixture and works it through a
 * shared navigator: insert or find a row, fill the widgets, post, and read the stored columns back
 * with a separate query. The navigator must be registered before a screen opens and must outlive
 * it, because the screens are not handed one and pick up the registered one. Refusals and warnings
 * are read from the recorded messages.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <string>
#include <tuple>

#include "core/context/globals.h"
#include "core/documents/numeracion.h"
#include "core/lookups/consultacampos.h"
#include "core/screens/udefdocumentoscuentascobrar.h"
#include "core/screens/udefdocumentoscuentaspagar.h"
#include "core/screens/udefdocumentosfacturacionventas.h"
#include "core/screens/udefdocumentosinventariocompras.h"
#include "core/screens/udeftiposdocumentos.h"
#include "core/reports/urepdocumentos.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/messages.h"
#include "platform/ui/navegador.h"
#include "support/fixture.h"
#include "support/informe.h"

namespace {

using ui::Navegador;

// The screens on the starting data of a new database: company 01 with location 01 and the types
// CO (purchase), DV (sales return), EN/SA (stock entry and exit), FC/FR (cash and credit
// invoice), OC (purchase order), RI (receipt) and TR (transfer).
class PantallasTipos : public prueba::BaseDatos {
  protected:
    // The base goes first because the database has to exist before anything opens on it. The
    // navigator is registered here, ahead of every abrir(), so that a screen finds it when it is
    // shown.
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        nav = std::make_unique<Navegador>();
        Navegador::setPrincipal(nav.get());
    }
    // Undoes SetUp in reverse: the window goes while the navigator and the database it uses still
    // exist, then the navigator, then the database.
    void TearDown() override
    {
        if (ventana) {
            ventana->close();
            // No event loop is running here, so a deletion that close() only scheduled would stay
            // pending. This carries it out at once, before the navigator is destroyed.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // The registered pointer is cleared before the object is freed, or it would be left
        // dangling for the next user of the navigator.
        Navegador::setPrincipal(nullptr);
        nav.reset();
        prueba::BaseDatos::TearDown();
    }

    // Opens a screen and leaves it as the active window with its events processed, so focus
    // changes work and the navigator is already on the screen's dataset. The fixture remembers one
    // window only: a test that opens a second must close the first itself.
    template <class T>
    T* abrir()
    {
        auto* w = new T;
        ventana = w;
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        return w;
    }

    // Reads one column straight from the table, so a check sees what was stored and not what the
    // screen holds. A missing row gives "<ninguno>" and a null gives "<nulo>", which keeps both
    // apart from an empty text. The column name is pasted into the SQL, so pass only literal
    // names; the codes are bound.
    QString columna(const QString& col, const QString& tdo, const QString& cia = "01")
    {
        db::Query q(c());
        q.sql("select " + col + " from tipos_documentos where cia_codigo = :c and tdo_codigo = :t")
            .bind("c", cia)
            .bind("t", tdo)
            .open();
        // The row test has to precede the null test, since there is no field to look at in an
        // empty result.
        if (q.isEmpty()) return "<ninguno>";
        return q.isNull(col) ? "<nulo>" : q.str(col);
    }
    // One document of the type; numero names the table's number column(s).
    void documento(const QString& tabla, const QString& tdo, const QString& numero)
    {
        // Each number column named gets the value 1: "cxc_codigo,cxc_item" splits into two, so the
        // values end in ", 1, 1". A second call for the same table and type would repeat the same
        // numbers.
        const QStringList cols = numero.split(',');
        ejecutar("insert into " + tabla + " (cia_codigo, loc_codigo, tdo_codigo, " + numero +
                     ") values ('01', '01', :t" + QString(", 1").repeated(cols.size()) + ")",
                 {{"t", tdo}});
    }
    // Goes to the type through the shared navigator, as the user scrolls.
    bool irA(db::TableDataset* t, const QString& codigo)
    {
        // Starts from the first row whatever the current position, and leaves the screen on the
        // type found, so it also serves to select a row. The limit of 100 rows keeps a navigator
        // that does not stop at the end from hanging the test.
        nav->pulsar(Navegador::Primero);
        for (int i = 0; i < 100; ++i) {
            if (t->str("tdo_codigo") == codigo) return true;
            if (!nav->pulsar(Navegador::Siguiente)) return false;
        }
        return false;
    }
    // Codes the navigator visits from the first to the last.
    QString recorrido(db::TableDataset* t)
    {
        // Gives the codes in the screen's own order, which need not be alphabetical, and leaves
        // the screen on the last row reached. A code met twice is listed once.
        QStringList vistos;
        nav->pulsar(Navegador::Primero);
        for (int i = 0; i < 100; ++i) {
            if (!vistos.contains(t->str("tdo_codigo"))) vistos << t->str("tdo_codigo");
            // The end shows either as a refused move or as a move that leaves the position
            // unchanged; both stop the walk.
            const int antes = t->position();
            if (!nav->pulsar(Navegador::Siguiente) || t->position() == antes) break;
        }
        return vistos.join(",");
    }
    // Starts a new type on a module screen and leaves it unposted, so the caller decides whether
    // to save or cancel. An empty entrada leaves the type list with nothing chosen. A failed
    // ASSERT here ends this helper but not the calling test, which goes on.
    void nuevoModulo(TFDefDocumentosModulo* p, const QString& codigo, const QString& entrada)
    {
        ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
        p->dbedittdo_codigo->setText(codigo);
        p->dbedittdo_descripcion->setText("TIPO " + codigo);
        if (!entrada.isEmpty()) {
            const int i = p->cbTipo->findText(entrada);
            ASSERT_GE(i, 0) << entrada.toStdString();
            // setCurrentIndex does not emit activated, the signal of a user's choice, so the
            // handler that fills the row from the chosen entry is called by hand.
            p->cbTipo->setCurrentIndex(i);
            p->cbTipoSeleccion(i);
        }
    }

    std::unique_ptr<Navegador> nav;
    // A QPointer turns null when its widget is destroyed, so TearDown does not touch a window that
    // is already gone.
    QPointer<QWidget> ventana;
};
QUIMBO_EN_MOTORES(PantallasTipos);

// ---- General screen ----

TEST_P(PantallasTipos, GeneralCreaConSusValoresYGuardaLosCodigosDeLasListas)
{
    // The general screen lists the types of every kind, so its count must match the whole table;
    // the module screens further down show a part of it.
    auto* p = abrir<TFDefTiposDocumentos>();
    EXPECT_EQ(p->windowTitle(), "Definición de Tipos de Documentos");
    EXPECT_EQ(nav->dataset(), p->tbl_tipos_documentos);
    EXPECT_EQ(p->tbl_tipos_documentos->count(), contar("tipos_documentos"));

    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    p->edittdo_codigo->setText("X1");
    p->edittdo_descripcion->setText("NUEVO TIPO");
    // Chooses an entry as a user would: activated is emitted by hand because setCurrentIndex alone
    // does not send it, and the row takes its value from that signal. A text that is not in the
    // list ends only this lambda.
    auto elegir = [](ui::CodeCombo* cb, const QString& texto) {
        const int i = cb->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        cb->setCurrentIndex(i);
        Q_EMIT cb->activated(i);
    };
    // The lists show a label but store a code: "FT - Factura" must arrive as FT, "M- Media Página"
    // as M, "Debito" as D and "Banco" as B.
    elegir(p->cbtdo_tipo, "FT - Factura");
    elegir(p->cbtdo_formato_impresion, "M- Media Página");
    elegir(p->cbtdo_debito_credito, "Debito");
    elegir(p->cbtdo_ediario_banco, "Banco");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));

    EXPECT_EQ(columna("tdo_tipo", "X1"), "FT");
    EXPECT_EQ(columna("tdo_formato_impresion", "X1"), "M");
    EXPECT_EQ(columna("tdo_debito_credito", "X1"), "D");
    EXPECT_EQ(columna("tdo_ediario_banco", "X1"), "B");
    // Exactly the seven defaults; every other flag stays null.
    const QHash<QString, QString> defaults = {{"tdo_presentar_desglose", "N"},
                                              {"tdo_vista_previa", "S"},
                                              {"tdo_estado", "A"},
                                              {"tdo_modificar_fecha", "N"},
                                              {"tdo_autorizar_imprimir", "S"},
                                              {"tdo_autorizar", "S"},
                                              {"tdo_ind_logo", "N"}};
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        EXPECT_EQ(columna(it.key(), "X1"), it.value()) << it.key().toStdString();
    // Null and "N" are different results here: columna() returns "<nulo>" only for a real null, so
    // a default added to one of these columns would fail.
    for (const char* nulo : {"tdo_afecta_cxc", "tdo_afecta_cxp", "tdo_afecta_costo",
                             "tdo_secuencia_auto", "tdo_ind_encabezados", "tdo_entrada_salida"})
        EXPECT_EQ(columna(nulo, "X1"), "<nulo>") << nulo;

    // Reopened, the lists show the stored codes again.
    ASSERT_TRUE(irA(p->tbl_tipos_documentos, "FC"));
    // Going to FC first makes the lists load another row, so the codes checked next come from the
    // stored X1 and not from what was picked above.
    ASSERT_TRUE(irA(p->tbl_tipos_documentos, "X1"));
    EXPECT_EQ(p->cbtdo_tipo->code(), "FT");
    EXPECT_EQ(p->cbtdo_formato_impresion->code(), "M");
    EXPECT_EQ(p->cbtdo_ediario_banco->code(), "B");

    // A stored type keeps its code.
    p->edittdo_codigo->setText("X2");
    // The outcome of the post is not asserted directly; the refusal is read from the message and
    // from the absence of an X2 row.
    nav->pulsar(Navegador::Grabar);
    EXPECT_TRUE((*mensajes)->contains("STOP!!! El código no puede ser modificado."));
    EXPECT_EQ(columna("tdo_codigo", "X2"), "<ninguno>");
    // The refused change is still pending in the row, so it is dropped before the window closes.
    nav->pulsar(Navegador::Cancelar);
}

TEST_P(PantallasTipos, GeneralNoBorraUnTipoConDocumentos)
{
    // EN gets a document and SA none, so the same steps must keep the first type and delete the
    // second.
    documento("transacciones_inv", "EN", "tri_codigo");
    auto* p = abrir<TFDefTiposDocumentos>();
    (*mensajes)->setFallback(true);  // "¿Borrar registro?"

    ASSERT_TRUE(irA(p->tbl_tipos_documentos, "EN"));
    // The question is answered yes by the fallback, so what keeps EN is the check on its documents
    // and not the user's answer.
    nav->pulsar(Navegador::Borrar);
    EXPECT_EQ((*mensajes)->last(), "No se puede borrar un tipo de documento con movimientos.");
    EXPECT_EQ(columna("tdo_codigo", "EN"), "EN");

    ASSERT_TRUE(irA(p->tbl_tipos_documentos, "SA"));
    nav->pulsar(Navegador::Borrar);
    EXPECT_EQ(columna("tdo_codigo", "SA"), "<ninguno>");
}

TEST_P(PantallasTipos, GeneralContadoresYUsuariosDelTipo)
{
    // Of the four rows only ANA and LUIS match both company 01 and type FC. The third row differs
    // in the type and the last in the company, so each half of the filter is tested and the count
    // is 2.
    ejecutar(
        "insert into usuarios_tipos_documentos (cia_codigo, usr_codigo, tdo_codigo) "
        "values ('01', 'ANA', 'FC'), ('01', 'LUIS', 'FC'), ('01', 'ANA', 'FR'), "
        "('02', 'PEDRO', 'FC')");
    auto* p = abrir<TFDefTiposDocumentos>();
    ASSERT_TRUE(irA(p->tbl_tipos_documentos, "FC"));

    // Users: only the type's, of the current company.
    p->pcTipos->setCurrentIndex(2);
    EXPECT_EQ(p->tblusuarios_tipos_documentos->count(), 2);
    // Focus moves the navigator from the types to the grid's own dataset. Without it the insert
    // below would add a type instead of a user.
    p->dbgUsuarios->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(nav->dataset(), p->tblusuarios_tipos_documentos);
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    // Only the user is given, in lower case. The company and type have to come from the current FC
    // row, and the code has to be stored in capitals, for the count below to be 1.
    p->tblusuarios_tipos_documentos->setText("usr_codigo", "rosa");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    EXPECT_EQ(contar("usuarios_tipos_documentos",
                     "cia_codigo = '01' and tdo_codigo = 'FC' and usr_codigo = 'ROSA'"),
              1);

    // Counters: the location's name beside its code; a new one starts at 0; a number set by
    // hand is where numbering goes on from.
    ejecutar(
        "insert into localidades (cia_codigo, loc_codigo, loc_descripcion) "
        "values ('01', '02', 'SUCURSAL')");
    p->pcTipos->setCurrentIndex(1);
    db::TableDataset* s = p->tblsecuencia_documentos_loc;
    // Location 02 was inserted directly in its table, which makes no counter, so FC still has only
    // the one it started with.
    ASSERT_EQ(s->count(), 1);
    // The counter row holds just the location's code; column 1 of the grid shows the name looked
    // up for it.
    EXPECT_EQ(p->dbgSecuencias->model()->index(0, 1).data().toString(), "PRINCIPAL");
    p->dbgSecuencias->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(nav->dataset(), s);
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    s->setText("loc_codigo", "02");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    EXPECT_EQ(contar("secuencia_documentos_loc",
                     "cia_codigo = '01' and tdo_codigo = 'FC' and loc_codigo = '02' and "
                     "tdo_secuencia = 0"),
              1);
    // The row just posted is still current, and setting a field puts it back into edit without
    // pressing Editar.
    s->setText("tdo_secuencia", "120");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    // SiguienteNumeroDocumento takes no location as an argument: it numbers for the one in this
    // global. With the counter of 02 at 120, the next number is 121.
    gs_loc_codigo = "02";
    db::Transaction t(c());
    EXPECT_EQ(SiguienteNumeroDocumento(c(), "FC"), 121);
    t.commit();
}

// A type made on either screen can number its first document at once, at every location of its
// company: its counters come with it, at 0.
TEST_P(PantallasTipos, UnTipoNuevoTraeSuSecuenciaEnCadaLocalidad)
{
    // Location 01 of company 02 is there to be left out: a new type of company 01 must get
    // counters for its own two locations and none for this one.
    ejecutar("insert into localidades (cia_codigo, loc_codigo, loc_descripcion) "
             "values ('01', '02', 'SUCURSAL'), ('02', '01', 'OTRA COMPANIA')");
    // Writes the counters of a type as text, such as "01/01=0 01/02=0" for
    // company/location=number. It does not filter by company, so a counter made for the wrong one
    // would show in the comparison.
    const auto contadores = [&](const QString& tdo) {
        db::Query q(c());
        q.sql("select cia_codigo, loc_codigo, tdo_secuencia from secuencia_documentos_loc")
            .sql(" where tdo_codigo = :t order by cia_codigo, loc_codigo")
            .bind("t", tdo)
            .open();
        QStringList l;
        for (const db::Row& r : q.rows())
            l << r.str("cia_codigo") + "/" + r.str("loc_codigo") + "=" +
                     QString::number(r.integer("tdo_secuencia"));
        return l.join(" ");
    };
    {
        auto* p = abrir<TFDefDocumentosInventarioCompras>();
        nuevoModulo(p, "FS", "Compra");
        ASSERT_TRUE(nav->pulsar(Navegador::Grabar)) << (*mensajes)->last().toStdString();
        EXPECT_EQ(contadores("FS"), "01/01=0 01/02=0");
        // The counters tab shows them without a refresh, in its grid too.
        EXPECT_EQ(p->tblsecuencia_documentos_loc->count(), 2);
        p->pcDocumentos->setCurrentIndex(1);
        QApplication::processEvents();
        EXPECT_EQ(p->dbgSecuencias->model()->rowCount(), 2);
        p->pcDocumentos->setCurrentIndex(0);
        // Changing the type later makes none again: a counter removed by hand stays removed.
        ejecutar("delete from secuencia_documentos_loc where tdo_codigo = 'FS' and loc_codigo = '02'");
        // Posts an update to the existing type, unlike the insert above, so the deleted counter of
        // 02 must not come back.
        p->tbl_tipos_documentos->setText("tdo_descripcion", "FACTURA DE SUPLIDOR");
        ASSERT_TRUE(nav->pulsar(Navegador::Grabar)) << (*mensajes)->last().toStdString();
        EXPECT_EQ(contadores("FS"), "01/01=0");
        // The first screen is closed and destroyed before the second opens, because both would use
        // the same navigator and abrir() is about to replace the remembered window.
        ventana->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ventana = nullptr;
    }
    auto* g = abrir<TFDefTiposDocumentos>();
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    g->edittdo_codigo->setText("X2");
    g->edittdo_descripcion->setText("OTRO TIPO");
    // Done by hand because nuevoModulo() works on the module screens' common class, and this
    // screen has widgets of its own.
    const int i = g->cbtdo_tipo->findText("ND - Nota Débito");
    ASSERT_GE(i, 0);
    g->cbtdo_tipo->setCurrentIndex(i);
    Q_EMIT g->cbtdo_tipo->activated(i);
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(contadores("X2"), "01/01=0 01/02=0");

    db::Transaction t(c());
    // Counters start at 0, so the first number is 1. Location 02 has its own counter and also
    // starts at 1, and the second call there already sees the first one's increase, within the
    // same open transaction.
    EXPECT_EQ(SiguienteNumeroDocumento(c(), "X2"), 1);
    gs_loc_codigo = "02";
    EXPECT_EQ(SiguienteNumeroDocumento(c(), "X2"), 1);
    EXPECT_EQ(SiguienteNumeroDocumento(c(), "X2"), 2);
    t.commit();
}

// ---- Inventory and purchases ----

TEST_P(PantallasTipos, InventarioListaSusTiposYGuardaLaEntradaElegida)
{
    auto* p = abrir<TFDefDocumentosInventarioCompras>();
    EXPECT_EQ(p->windowTitle(), "Configuración de Inventario y Compras");
    EXPECT_EQ(gs_forma_activa, "FDefDocumentosInventarioCompras");
    db::TableDataset* t = p->tbl_tipos_documentos;
    // FC, FR, DV and RI exist in the same company but are missing here, because the screen lists
    // only the kinds it handles.
    EXPECT_EQ(recorrido(t), "CGS,CO,DVC,EN,OC,SA,TR");

    nuevoModulo(p, "S9", "Salida de Inventario");
    EXPECT_EQ(p->casillas.size(), 12);
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar)) << (*mensajes)->last().toStdString();
    // One choice in the list fills several columns: "Salida de Inventario" gives kind AJ, credit
    // and direction S. The other flags get defaults of this screen, which differ from the general
    // one: tdo_autorizar_imprimir is N here and S there, tdo_modificar_fecha S here and N there.
    EXPECT_EQ(columna("tdo_tipo", "S9"), "AJ");
    EXPECT_EQ(columna("tdo_debito_credito", "S9"), "C");
    EXPECT_EQ(columna("tdo_entrada_salida", "S9"), "S");
    EXPECT_EQ(columna("tdo_afecta_cxp", "S9"), "N");
    EXPECT_EQ(columna("tdo_autorizar_imprimir", "S9"), "N");
    EXPECT_EQ(columna("tdo_ediario_banco", "S9"), "E");
    EXPECT_EQ(columna("tdo_modificar_fecha", "S9"), "S");

    // Scrolling back selects the entry again; the entry row selects its own.
    ASSERT_TRUE(irA(t, "EN"));
    // EN and S9 are both of kind AJ, so the kind alone cannot tell which entry to show; the screen
    // has to look at the row's other columns too.
    EXPECT_EQ(p->cbTipo->currentText(), "Entrada de Inventario");
    ASSERT_TRUE(irA(t, "S9"));
    EXPECT_EQ(p->cbTipo->currentText(), "Salida de Inventario");

    // Re-choosing what the row holds changes nothing; another entry of the same kind does.
    p->cbTipoSeleccion(p->cbTipo->currentIndex());
    // Choosing the same entry must not open an edit, or just visiting the list would leave a
    // change to save.
    EXPECT_EQ(t->state(), db::TableDataset::State::Browse);
    // The entry is taken by its position in the list, so reordering the entries changes what this
    // picks. It has to turn the stored direction from S into E.
    p->cbTipo->setCurrentIndex(4);
    p->cbTipoSeleccion(4);
    EXPECT_EQ(t->state(), db::TableDataset::State::Edit);
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    EXPECT_EQ(columna("tdo_entrada_salida", "S9"), "E");

    // A purchase type affects payables.
    nuevoModulo(p, "C9", "Compra");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    EXPECT_EQ(columna("tdo_afecta_cxp", "C9"), "S");
}

TEST_P(PantallasTipos, InventarioRechazaCodigoRepetidoYTipoSinElegir)
{
    auto* p = abrir<TFDefDocumentosInventarioCompras>();
    const qint64 antes = contar("tipos_documentos");

    // Leaving the code of a new type that exists in the company refuses it at once.
    nuevoModulo(p, "FC", "Compra");  // an invoice type: not listed here, but taken
    // The exit handler is called directly, in place of moving the focus away. guarded() returns
    // false when the handler refuses, which keeps the refusal from ending the test.
    EXPECT_FALSE(ui::guarded([&] { p->dbedittdo_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), "Este codigo ya existe en el sistema.");
    // Posting is refused as well.
    nav->pulsar(Navegador::Grabar);
    EXPECT_EQ((*mensajes)->last(), "Este codigo ya existe en el sistema.");
    // A refused post leaves the row in edit so the user can correct it, which is why it is
    // cancelled before the next insert.
    EXPECT_TRUE(p->tbl_tipos_documentos->isEditing());
    nav->pulsar(Navegador::Cancelar);

    // Without a chosen entry nothing is posted.
    nuevoModulo(p, "N1", QString());
    EXPECT_EQ(p->cbTipo->currentIndex(), -1);
    // Leaving the list with nothing chosen only gives a message; what stops the row from being
    // saved is the separate check on posting, with its own text.
    p->cbTipoExit();
    EXPECT_EQ((*mensajes)->last(), "Seleccion no valida.");
    nav->pulsar(Navegador::Grabar);
    EXPECT_EQ((*mensajes)->last(), "Debe seleccionar un tipo.");
    nav->pulsar(Navegador::Cancelar);
    // Both new types were refused and cancelled, so the table must have as many rows as at the
    // start.
    EXPECT_EQ(contar("tipos_documentos"), antes);
}

TEST_P(PantallasTipos, InventarioAvisaAlModificarYNoBorraConMovimientos)
{
    documento("transacciones_inv", "EN", "tri_codigo");
    auto* p = abrir<TFDefDocumentosInventarioCompras>();
    db::TableDataset* t = p->tbl_tipos_documentos;
    (*mensajes)->setFallback(true);

    ASSERT_TRUE(irA(t, "EN"));
    // On this screen the message on editing is only a warning: the edit opens and the new
    // description is saved. Deleting the same type is what gets refused. The payables screen
    // refuses both.
    ASSERT_TRUE(nav->pulsar(Navegador::Editar));
    EXPECT_EQ((*mensajes)->last(),
              "No se puede modificar un documento con movimientos en inventario.");
    p->dbedittdo_descripcion->setText("ENTRADAS");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    EXPECT_EQ(columna("tdo_descripcion", "EN"), "ENTRADAS");

    nav->pulsar(Navegador::Borrar);
    EXPECT_EQ((*mensajes)->last(),
              "No se puede borrar un documento con movimientos en inventario.");
    EXPECT_EQ(columna("tdo_codigo", "EN"), "EN");

    // A type with no documents goes.
    ASSERT_TRUE(irA(t, "SA"));
    nav->pulsar(Navegador::Borrar);
    EXPECT_EQ(columna("tdo_codigo", "SA"), "<ninguno>");
}

TEST_P(PantallasTipos, InventarioParametrosConPuertoYCostosEnColumnasPropias)
{
    auto* p = abrir<TFDefDocumentosInventarioCompras>();
    p->pcDocumentos->setCurrentIndex(2);
    // Changing to the parameters tab is enough to move the navigator to their dataset; no focus is
    // needed, unlike the grids of the general screen.
    EXPECT_EQ(nav->dataset(), p->tblParametros);
    ASSERT_EQ(p->tblParametros->count(), 1);
    // The controls are found by object name, made of a prefix and the column they edit, as in
    // "chk" plus par_compras_todos_almacenes. Renaming one makes this lookup return null.
    auto* puerto = p->findChild<ui::CodeCombo*>("rgpar_puerto_salida_label");
    auto* costos = p->findChild<QCheckBox*>("chkpar_compras_todos_almacenes");
    ASSERT_TRUE(puerto && costos);
    puerto->setCurrentIndex(puerto->indexOfCode("2"));
    Q_EMIT puerto->activated(puerto->currentIndex());
    // click() toggles the box and sends its signals as the mouse does, so nothing has to be
    // emitted by hand as for the list above.
    costos->click();
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    db::Query q(c(),
                "select par_puerto_salida_label, par_compras_todos_almacenes "
                "from parametros_inv where cia_codigo = '01'");
    // A fresh query shows that each control wrote its own column and that neither value ended up
    // in the other.
    q.open();
    EXPECT_EQ(q.str("par_puerto_salida_label"), "2");
    EXPECT_EQ(q.str("par_compras_todos_almacenes"), "S");
}

// The concept physical counts book their differences on: looked up with F5 among the debit and
// credit concepts, its description shown on leaving it, saved with the parameters.
TEST_P(PantallasTipos, InventarioParametrosConceptoDelFisico)
{
    auto* p = abrir<TFDefDocumentosInventarioCompras>();
    p->pcDocumentos->setCurrentIndex(2);
    ASSERT_EQ(p->tblParametros->count(), 1);
    // The lookup is found through the widget's name: without "edit" and in capitals,
    // editcdc_codigo_fisico becomes CDC_CODIGO_FISICO, which must map to the concepts table.
    // Renaming the widget would break the lookup.
    EXPECT_EQ(MapearCampoConsulta(p->editcdc_codigo_fisico->objectName().mid(4).toUpper()).tabla,
              "conceptos_debitos_creditos");
    p->editcdc_codigo_fisico->setText("01");
    ASSERT_TRUE(ui::guarded([&] { p->editcdc_codigo_fisicoExit(); }));
    EXPECT_EQ(p->editcdc_descripcion_fisico->text(), "AJUSTES DE INVENTARIO");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    db::Query q(c(), "select cdc_codigo_fisico from parametros_inv where cia_codigo = '01'");
    q.open();
    EXPECT_EQ(q.str("cdc_codigo_fisico"), "01");
}

// ---- Invoicing and sales ----

TEST_P(PantallasTipos, FacturacionCreditoContadoYCotizacionesConMovimientos)
{
    // F0 has a kind but no debit/credit mark or flags, to see how an invoice with nulls is shown.
    // CV gets a quotation so that editing and deleting it meet a type in use.
    ejecutar(
        "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo) "
        "values ('01', 'F0', 'FACTURA SIN MARCA', 'FT'), ('01', 'CV', 'COTIZACION', 'CV')");
    documento("cotizaciones", "CV", "cot_codigo");
    auto* p = abrir<TFDefDocumentosFacturacionVentas>();
    db::TableDataset* t = p->tbl_tipos_documentos;
    (*mensajes)->setFallback(true);
    EXPECT_EQ(gs_forma_activa, "fdefdocumentosfacturacionventas");
    EXPECT_EQ(recorrido(t), "COT,CV,DV,DVE,F0,FC,FR,PED,TK");

    ASSERT_TRUE(irA(t, "FR"));
    EXPECT_EQ(p->cbTipo->currentText(), "Factura Crédito");
    ASSERT_TRUE(irA(t, "F0"));
    // FR and F0 share kind FT, so other columns separate credit from cash, and a row with those
    // left null counts as cash.
    EXPECT_EQ(p->cbTipo->currentText(), "Factura Contado");

    nuevoModulo(p, "FK", "Factura Crédito");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar)) << (*mensajes)->last().toStdString();
    // A credit invoice is a debit that takes goods out and affects receivables but not payables,
    // all set from the one entry chosen.
    EXPECT_EQ(columna("tdo_tipo", "FK"), "FT");
    EXPECT_EQ(columna("tdo_debito_credito", "FK"), "D");
    EXPECT_EQ(columna("tdo_entrada_salida", "FK"), "S");
    EXPECT_EQ(columna("tdo_afecta_cxc", "FK"), "S");
    EXPECT_EQ(columna("tdo_afecta_cxp", "FK"), "N");
    EXPECT_EQ(columna("tdo_ind_cuadre_caja", "FK"), "N");
    // A new sales type books no accounting lines until the shop chooses to, and the choice can
    // be cleared again.
    EXPECT_EQ(columna("tdo_ediario_banco", "FK"), "N");
    // "Ninguno" is an entry of the list with its own code N, not an empty selection. That is why
    // the choice can be undone below by picking it, and why N is stored instead of a null.
    EXPECT_EQ(p->cbtdo_ediario_banco->currentText(), "Ninguno");
    ASSERT_TRUE(nav->pulsar(Navegador::Editar));
    p->cbtdo_ediario_banco->setCurrentIndex(p->cbtdo_ediario_banco->indexOfCode("E"));
    Q_EMIT p->cbtdo_ediario_banco->activated(p->cbtdo_ediario_banco->currentIndex());
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(columna("tdo_ediario_banco", "FK"), "E");
    ASSERT_TRUE(nav->pulsar(Navegador::Editar));
    p->cbtdo_ediario_banco->setCurrentIndex(p->cbtdo_ediario_banco->indexOfCode("N"));
    Q_EMIT p->cbtdo_ediario_banco->activated(p->cbtdo_ediario_banco->currentIndex());
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(columna("tdo_ediario_banco", "FK"), "N");

    ASSERT_TRUE(irA(t, "CV"));
    ASSERT_TRUE(nav->pulsar(Navegador::Editar));
    EXPECT_EQ((*mensajes)->last(),
              "No se debe modificar un documento con movimientos en facturación.");
    // The edit was opened in spite of the warning, so it is cancelled to have the delete start
    // from an unchanged row.
    nav->pulsar(Navegador::Cancelar);
    nav->pulsar(Navegador::Borrar);
    EXPECT_EQ((*mensajes)->last(),
              "No se puede borrar un documento con movimientos en Facturación.");
    EXPECT_EQ(columna("tdo_codigo", "CV"), "CV");
}

TEST_P(PantallasTipos, ParametrosDeUnaCompaniaSinFilaSeCreanAlGrabar)
{
    auto* p = abrir<TFDefDocumentosFacturacionVentas>();
    p->pcDocumentos->setCurrentIndex(2);
    db::TableDataset* par = p->tblParametros;
    EXPECT_EQ(nav->dataset(), par);
    // This company has no invoicing parameters yet, so the row must be inserted; the inventory
    // screen found its row already there.
    EXPECT_EQ(par->count(), 0);
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    // Typed in lower case and expected as FC. The company is not typed: the screen must supply it,
    // or the query by cia_codigo below would find nothing.
    p->findChild<QLineEdit*>("editpar_tdo_codigo")->setText("fc");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar)) << (*mensajes)->last().toStdString();
    db::Query q(c(),
                "select par_tdo_codigo, par_base_itbis_tarjeta from parametros_fac "
                "where cia_codigo = '01'");
    q.open();
    ASSERT_FALSE(q.isEmpty());
    EXPECT_EQ(q.str("par_tdo_codigo"), "FC");

    // What is saved takes effect in this session at once, without a new log-in.
    gs_tdo_codigo_conduces.clear();
    // The global was emptied just before, so CD can only come from this save. The row now exists,
    // so this post is an update, and typing in the field opens the edit.
    p->findChild<QLineEdit*>("editpar_tdo_codigo_conduces")->setText("cd");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(gs_tdo_codigo_conduces, "CD");
}

// ---- Receivables ----

TEST_P(PantallasTipos, CobrarActualizarAlGrabarCargosYParametrosNuevos)
{
    // The type gets a document before the screen opens, so the edit and delete of RI further down
    // meet a type in use.
    documento("transacciones_cxc", "RI", "cxc_codigo,cxc_item");
    ejecutar("delete from parametros_cxc");  // a company without receivables parameters
    auto* p = abrir<TFDefDocumentosCuentasCobrar>();
    db::TableDataset* t = p->tbl_tipos_documentos;
    (*mensajes)->setFallback(true);
    EXPECT_EQ(recorrido(t), "NCR,RI");

    // Ticked means "post when saved": stored "N".
    nuevoModulo(p, "AV", "Ingreso por Avance");
    // The box works in reverse of its column: ticked stores N and unticked stores S. A new type
    // starts unticked, the first click gives N and the second goes back to S.
    auto* actualizar = p->findChild<QCheckBox*>("chktdo_autorizar");
    ASSERT_TRUE(actualizar);
    EXPECT_FALSE(actualizar->isChecked());
    actualizar->click();
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(columna("tdo_autorizar", "AV"), "N");
    EXPECT_EQ(columna("tdo_tipo", "AV"), "FT");
    EXPECT_EQ(columna("tdo_debito_credito", "AV"), "C");
    EXPECT_EQ(columna("tdo_afecta_cxc", "AV"), "S");
    EXPECT_EQ(columna("tdo_afecta_comision", "AV"), "N");
    actualizar->click();
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    EXPECT_EQ(columna("tdo_autorizar", "AV"), "S");

    // "Cargos" is stored and leaves the list once posted.
    nuevoModulo(p, "CG", "Cargos");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    // Pending events run before the list is read, so that the row has left it by then. CG and AV
    // are both FT and affect receivables; they differ in the mark, D for CG and C for AV, and only
    // AV stays.
    QApplication::processEvents();
    EXPECT_EQ(columna("tdo_tipo", "CG"), "FT");
    EXPECT_EQ(columna("tdo_debito_credito", "CG"), "D");
    EXPECT_EQ(columna("tdo_afecta_cxc", "CG"), "S");
    EXPECT_NE(t->str("tdo_codigo"), "CG");
    EXPECT_EQ(recorrido(t), "NCR,AV,RI");

    // A receipt type with documents: warned on edit, kept on delete.
    ASSERT_TRUE(irA(t, "RI"));
    ASSERT_TRUE(nav->pulsar(Navegador::Editar));
    EXPECT_EQ((*mensajes)->last(),
              "No es recomendable modificar un documento con movimientos en Cuentas por Cobrar.");
    nav->pulsar(Navegador::Cancelar);
    nav->pulsar(Navegador::Borrar);
    EXPECT_EQ((*mensajes)->last(),
              "No se puede borrar un documento con movimientos en Facturación.");

    // The company has no receivables parameters (made before a new database made them): the
    // new row gets its defaults, and the screen saves it with the base of late charges "N".
    p->pcDocumentos->setCurrentIndex(2);
    ASSERT_EQ(p->tblParametros->count(), 0);
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    // The new row starts with S in this column and nothing below touches it, yet N is what gets
    // stored: the screen changes it while saving.
    EXPECT_EQ(p->tblParametros->str("cargo_base_ultimo_pago"), "S");
    // The row stores what its boxes show.
    for (const char* casilla : {"chkrequiere_aprobar_scr", "chkcargo_acumulativo"}) {
        // An unticked box over a null column would look the same as one over N, so the stored
        // values are checked after the post too.
        auto* k = p->findChild<QCheckBox*>(casilla);
        ASSERT_TRUE(k) << casilla;
        EXPECT_FALSE(k->isChecked()) << casilla;
    }
    p->findChild<QLineEdit*>("edittdo_ri")->setText("RI");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar)) << (*mensajes)->last().toStdString();
    db::Query q(c(), "select * from parametros_cxc where cia_codigo = '01'");
    q.open();
    ASSERT_FALSE(q.isEmpty());
    EXPECT_EQ(q.str("par_cargos_auto"), "N");
    EXPECT_EQ(q.str("par_descuentos_auto"), "N");
    EXPECT_EQ(q.str("requiere_aprobar_scr"), "N");
    EXPECT_EQ(q.str("cargo_acumulativo"), "N");
    EXPECT_EQ(q.str("presentar_cargo_recibo"), "N");
    EXPECT_EQ(q.str("cargo_base_ultimo_pago"), "N");
    EXPECT_EQ(q.str("tdo_ri"), "RI");

    // Ticked, they are stored ticked.
    ASSERT_TRUE(nav->pulsar(Navegador::Editar));
    p->findChild<QCheckBox*>("chkrequiere_aprobar_scr")->click();
    p->findChild<QCheckBox*>("chkcargo_acumulativo")->click();
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar)) << (*mensajes)->last().toStdString();
    // Opening the same query again runs it anew; without this the checks would read the row as it
    // was before the edit.
    q.open();
    EXPECT_EQ(q.str("requiere_aprobar_scr"), "S");
    EXPECT_EQ(q.str("cargo_acumulativo"), "S");
}

// ---- Payables ----

TEST_P(PantallasTipos, PagarNoModificaNiBorraConMovimientos)
{
    // PD affects payables and not receivables, which is what puts it on this screen's list.
    ejecutar(
        "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, "
        "tdo_debito_credito, tdo_afecta_cxc, tdo_afecta_cxp) "
        "values ('01', 'PD', 'NOTA DEBITO CXP', 'ND', 'D', 'N', 'S')");
    // The payables schema declares the table; its key takes the line number too.
    documento("transacciones_cxp", "PD", "cxp_codigo,cxp_item");
    auto* p = abrir<TFDefDocumentosCuentasPagar>();
    db::TableDataset* t = p->tbl_tipos_documentos;
    (*mensajes)->setFallback(true);
    // With the new database's credit note and payment.
    EXPECT_EQ(recorrido(t), "NCS,PD,PGS");

    nuevoModulo(p, "PC", "Nota de Crédito");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar)) << (*mensajes)->last().toStdString();
    // A credit note of this screen affects payables and not receivables, the reverse of the types
    // made on the receivables screen.
    EXPECT_EQ(columna("tdo_tipo", "PC"), "NC");
    EXPECT_EQ(columna("tdo_debito_credito", "PC"), "C");
    EXPECT_EQ(columna("tdo_afecta_cxc", "PC"), "N");
    EXPECT_EQ(columna("tdo_afecta_cxp", "PC"), "S");
    EXPECT_EQ(columna("tdo_ind_reclasificacion", "PC"), "N");

    ASSERT_TRUE(irA(t, "PD"));
    // Unlike the other module screens, this one refuses the edit itself, so the dataset has to
    // stay out of edit and there is nothing to cancel.
    nav->pulsar(Navegador::Editar);
    EXPECT_EQ((*mensajes)->last(),
              "No se puede modificar un documento con movimientos en facturación.");
    EXPECT_FALSE(t->isEditing());
    // Changing the text of a linked field normally opens an edit by itself, a second way in that
    // has to meet the same refusal.
    p->dbedittdo_descripcion->setText("OTRA");  // typing is refused too
    EXPECT_FALSE(t->isEditing());
    EXPECT_EQ(columna("tdo_descripcion", "PD"), "NOTA DEBITO CXP");
    nav->pulsar(Navegador::Borrar);
    EXPECT_EQ((*mensajes)->last(),
              "No se puede borrar un documento con movimientos en Facturación.");
    EXPECT_EQ(columna("tdo_codigo", "PD"), "PD");

    nuevoModulo(p, "PG", "Cargos");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    QApplication::processEvents();
    // "Cargos" here is stored as CO with debit, not as FT like the entry of the same name in
    // receivables. It too leaves the list once posted, so PG is missing from the walk below.
    EXPECT_EQ(columna("tdo_tipo", "PG"), "CO");
    EXPECT_EQ(columna("tdo_debito_credito", "PG"), "D");
    EXPECT_EQ(recorrido(t), "NCS,PD,PC,PGS");
}

// ---- Listing ----

TEST_P(PantallasTipos, ListadoAgrupaPorTipoYAvisaSinRegistros)
{
    auto* p = abrir<TfRepDocumentos>();
    EXPECT_EQ(p->windowTitle(), "Listado de Documentos.");
    int presentados = 0;
    // Replaces the showing of the report with a counter, so no preview opens and a print that
    // finds nothing can be told from one that does. It holds presentados by reference, which must
    // live as long as the screen can print.
    p->presentar = [&](report::Report&) { ++presentados; };

    // Option 2 orders by kind and prints the group headings checked below; option 0, used later,
    // has no such group.
    p->setOpcion("rgOrden", 2);
    p->btnImprimir->click();
    ASSERT_EQ(presentados, 1);
    ASSERT_NE(p->ppReporte(), nullptr);
    const report::Document d = p->ppReporte()->generate();
    ASSERT_EQ(d.pageCount(), 1);
    const QStringList textos = d.texts(0);
    const QString todo = textos.join("|");
    for (const char* t :
         {"LISTADO DE DOCUMENTOS", "Fecha:", "Pag.:", "Codigo", "Descripcion", "Tipo"})
        EXPECT_TRUE(textos.contains(t)) << t;
    // One heading per kind, each kind's types by name under it.
    const QStringList orden = {"AJ - Ajuste",
                               "EN",
                               "SA",
                               "CO - Compra",
                               "CO",
                               "DV - Devolución Venta",
                               "DV",
                               "FT - Factura",
                               "FC",
                               "FR",
                               "OC - Orden de Compra",
                               "OC",
                               "RI - Recibo Ingreso",
                               "RI",
                               "TR - Transferencia",
                               "TR"};
    // Each search starts just after the last match, so the texts must appear in this order and not
    // merely somewhere on the page. The match is on the whole text: "CO" is not found in "CO -
    // Compra". A missing text leaves the start where it was, so the ones after it are still
    // checked.
    int desde = 0;
    for (const QString& t : orden) {
        const int i = textos.indexOf(t, desde);
        EXPECT_GE(i, desde) << t.toStdString() << " en " << todo.toStdString();
        if (i >= 0) desde = i + 1;
    }

    // One code only; an unknown one finds nothing.
    p->setOpcion("rgOrden", 0);
    p->edittdo_codigo->setText("FR");
    p->btnImprimir->click();
    // The code typed narrows the data to the one type, and in this order the report is built
    // without the group by kind, hence the null.
    EXPECT_EQ(p->ppReporte()->data().rowCount(), 1);
    EXPECT_EQ(p->ppReporte()->group("grpTipo"), nullptr);
    p->edittdo_codigo->setText("ZZ");
    p->btnImprimir->click();
    // The count stays at 2, from the full listing and the one of FR: with no rows the screen gives
    // its message and does not present a report.
    EXPECT_EQ(presentados, 2);
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.");

    p->btnLimpiarClick();
    EXPECT_TRUE(p->edittdo_codigo->text().isEmpty());
}

// The listing prints, in each order, what it printed when every column of the types was read;
// the texts of its pages, hashed, pinned from that.
TEST_P(PantallasTipos, ListadoImprimeComoAntes)
{
    auto* p = abrir<TfRepDocumentos>();
    for (const auto& [orden, esperada] : {std::pair{0, "7bebd212a1de581a"}, std::pair{1, "c2a10d7b55d8608f"}, std::pair{2, "f81f173a26da73fd"}}) {
        // Declared inside the loop so that an order that presents nothing cannot pass with the
        // result of the one before.
        std::string huella;
        QString texto;
        // Set again on each pass because it writes to the variables of that pass. It keeps both
        // the hash and the text it was made from.
        p->presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
        p->setOpcion("rgOrden", orden);
        p->btnImprimir->click();
        // The hash alone would only say that something changed, so the printed text goes into the
        // failure message. Changing the starting types changes the listing and therefore these
        // values.
        EXPECT_EQ(huella, esperada) << orden << ": " << texto.toStdString();
    }
}

}  // namespace
