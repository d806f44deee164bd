#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

#include "core/context/errores.h"
#include "core/screens/ventanas.h"
#include "fixture_transacciones.h"
#include "payables/antiguedad_cxp.h"
#include "payables/consulta_cxp.h"
#include "payables/posteotransaccionescxp.h"
#include "payables/reports/reportes_cxp.h"
#include "payables/screens/uproactualizartransaccionescxp.h"
#include "platform/ui/campos.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

namespace {

// The transaction screen's types, and "RC", a reclassification (credit), with "CO" as the
// purchases type of the payables parameters, its sequence past the debts written by hand.
class CargosYReclasificacionesCxp : public prueba::BaseTransaccionesCxp {
  protected:
    void SetUp() override
    {
        BaseTransaccionesCxp::SetUp();
        prueba::tipoDocumento(c(), {.tdo = "RC", .tipo = "RC", .afectaExistencia = "N",
                                    .afectaCxp = "S", .debitoCredito = "C"});
        ejecutar("update tipos_documentos set tdo_ind_reclasificacion = 'S'"
                 " where tdo_codigo = 'RC'");
        prueba::siFalta(c(), "parametros_cxp", {{"cia_codigo", "01"}});
        ejecutar("update parametros_cxp set tdo_compras = 'CO' where cia_codigo = '01'");
        prueba::siFalta(c(), "secuencia_documentos_loc",
                        {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "CO"}});
        ejecutar("update secuencia_documentos_loc set tdo_secuencia = 40 where tdo_codigo = 'CO'");
    }
    // RC n settling the whole of debt CO n (175.36) into 60.12 + 60.12 + 55.12, saved pending.
    void reclasificacion(qint64 n)
    {
        prueba::deudaCxp(c(), {.cxp = n, .monto = 175.36});
        TransaccionCxp t = reclasificacionTipeada(n, {60.12, 60.12, 55.12});
        const ResultadoGrabarCxp r = GrabarTransaccionCxp(c(), t);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    // RC n as the screen holds it: all of CO n (175.36) settled into the instalments typed.
    TransaccionCxp reclasificacionTipeada(qint64 n, const QList<double>& cuotas)
    {
        TransaccionCxp t;
        t.tdo_codigo = "RC";
        t.numero = n;
        t.fecha = QDate(2026, 3, 10);
        t.sup_codigo = "S1";
        t.referencia = "F-900";
        t.mon_codigo = "RD$";
        t.mon_tasa = 1;
        t.neto = 175.36;
        AplicacionTransaccionCxp a;
        a.tdo_referencia = "CO";
        a.cxp_referencia = n;
        a.pendiente = 175.36;
        a.monto = 175.36;
        t.lineas = {a};
        t.cantidadCuotas = static_cast<int>(cuotas.size());
        int i = 0;
        for (double m : cuotas) {
            ++i;
            t.reclasificacion.append(
                {"F-900", t.fecha, QString::number(i), t.fecha.addDays(30 * i), m});
        }
        return t;
    }
    // The purchases documents a reclassification created, as "number:rows".
    QStringList creados(qint64 n)
    {
        db::Query q(c());
        q.sql("select cxp_codigo, count(*) as filas from transacciones_cxp")
            .sql(" where tdo_codigo = 'CO' and cxp_concepto = :concepto")
            .sql(" group by cxp_codigo order by cxp_codigo")
            .bind("concepto", QString(kCxpConceptoReclasificacion + "RC-" + QString::number(n)))
            .open();
        QStringList r;
        for (const db::Row& f : q.rows())
            r << QString::number(f.integer("cxp_codigo")) + ":" +
                     QString::number(f.integer("filas"));
        return r;
    }
    QString estadoCuotas(qint64 n)
    {
        db::Query q(c());
        q.sql("select distinct tcr_estado as e from transacciones_cxp_rec where cxp_codigo = :n")
            .bind("n", n)
            .open();
        QStringList r;
        for (const db::Row& f : q.rows()) r << f.str("e").trimmed();
        return r.join(",");
    }
    // What S1 owes: the posted debit rows of types that affect payables.
    double deudaS1()
    {
        double total = 0;
        const report::Data d = LeerRelacionCxp(c(), {.sup_codigo = "S1"});
        for (int i = 0; i < d.rowCount(); ++i) total += d.value(i, "cxp_balance").toDouble();
        return num::redondearMonto(total);
    }
    // Runs the step and gives the refusal's text, or "" when it went through.
    template <class F>
    QString refusal(F paso)
    {
        try {
            paso();
        } catch (const db::Error& e) {
            return e.text();
        }
        return {};
    }
};
QUIMBO_EN_MOTORES(CargosYReclasificacionesCxp);

// A charge saved without lines is posted from the posting screen and then read by the aging, the
// listing and the inquiry by supplier.
TEST_P(CargosYReclasificacionesCxp, UnCargoSeActualizaDesdeLaPantallaYLoLeenLosReportes)
{
    registrarVentanas();
    gs_forma_activa.clear();
    gs_costo_utilizado.clear();
    TransaccionCxp t = cargo(1234.57);
    ASSERT_TRUE(grabar(t).ok);
    EXPECT_EQ(contar("transacciones_cxp_detalle"), 0);

    auto* p = new TFproActualizarTransaccionesCxp;
    p->show();
    QApplication::setActiveWindow(p);
    p->edittdo_codigo->setText("CG");
    p->btnBuscar->click();
    ASSERT_EQ(p->sgTransacciones->rowCount(), 1);
    p->cbSeleccionar->click();
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p->btnActualizar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    ui::dropExitHandlers(p);
    delete p;
    EXPECT_EQ(estado("CG", 1), "A/");
    EXPECT_DOUBLE_EQ(balance("CG", 1), 1234.57);

    ejecutar("update transacciones_cxp set cxp_fecha_vence = :v where tdo_codigo = 'CG'",
             {{"v", QDate::currentDate().addDays(10)}});
    QStringList antiguedad;
    const report::Data d =
        LeerAntiguedadCxp(c(), {.corte = QDate::currentDate(), .hoy = QDate::currentDate()});
    for (int i = 0; i < d.rowCount(); ++i)
        antiguedad << d.value(i, "tdo_codigo").toString().trimmed() + "-" +
                          QString::number(d.value(i, "cxp_novencido").toDouble());
    EXPECT_EQ(antiguedad, QStringList{"CG-1234.57"});
    EXPECT_DOUBLE_EQ(deudaS1(), 1234.57);
    QStringList consulta;
    for (const db::Row& f : DocumentosConsultaCxp(c(), {.cia_codigo = "01"}, "S1"))
        consulta << f.str("tdo_codigo").trimmed() + "-" + QString::number(f.dbl("cxp_balance"));
    EXPECT_EQ(consulta, QStringList{"CG-1234.57"});
}

// Posted and unposted while untouched; once a note names it or a payment lowered it, neither
// unposting nor rejection moves it. A note rejected no longer counts.
TEST_P(CargosYReclasificacionesCxp, UnCargoSeDesactualizaSoloMientrasNadaSeLeAplica)
{
    TransaccionCxp t = cargo(1234.57);
    ASSERT_TRUE(grabar(t).ok);
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "CG", 1), PosteoCxp::Actualizado);
    EXPECT_EQ(ActualizarDocumentoCxp(c(), "CG", 1), PosteoCxp::Omitido);
    ASSERT_EQ(DesactualizarDocumentoCxp(c(), "CG", 1), PosteoCxp::Actualizado);
    EXPECT_EQ(estado("CG", 1), "P/");
    EXPECT_DOUBLE_EQ(balance("CG", 1), 1234.57);
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "CG", 1), PosteoCxp::Actualizado);

    struct Caso {
        const char* que;
        QString estadoNota;  // of the payment NC 5 of 200.01 against the charge
        double balance;
    };
    for (const Caso& k : {Caso{"pending note", "P", 1234.57}, Caso{"posted note", "A", 1034.56}}) {
        SCOPED_TRACE(k.que);
        ejecutar("delete from transacciones_cxp where tdo_codigo = 'NC'");
        ejecutar("delete from transacciones_cxp_detalle where tdo_codigo = 'NC'");
        prueba::notaCxp(c(), {.cxp = 5, .lineas = {{.tdo = "CG", .cxp = 1, .monto = 200.01}}});
        if (k.estadoNota == "A") {
            ASSERT_EQ(ActualizarDocumentoCxp(c(), "NC", 5), PosteoCxp::Actualizado);
        }
        EXPECT_EQ(refusal([&] { DesactualizarDocumentoCxp(c(), "CG", 1); }), kCxpConAplicaciones);
        EXPECT_EQ(refusal([&] { RechazarTransaccionesCxp(c(), {{"CG", 1}}, kCxpActualizado); }),
                  kCxpConAplicaciones);
        EXPECT_EQ(estado("CG", 1), "A/");
        EXPECT_DOUBLE_EQ(balance("CG", 1), k.balance);
    }

    ASSERT_EQ(DesactualizarDocumentoCxp(c(), "NC", 5), PosteoCxp::Actualizado);
    RechazarTransaccionesCxp(c(), {{"NC", 5}}, kCxpPendiente);
    EXPECT_EQ(DesactualizarDocumentoCxp(c(), "CG", 1), PosteoCxp::Actualizado);
    EXPECT_DOUBLE_EQ(balance("CG", 1), 1234.57);

    // Other kinds still need lines to be posted.
    prueba::notaCxp(c(), {.cxp = 6});
    EXPECT_EQ(refusal([&] { ActualizarDocumentoCxp(c(), "NC", 6); }), kCxpNoSePuedeActualizar);
}

// A charge type posted on save ends posted in that one save.
TEST_P(CargosYReclasificacionesCxp, UnCargoConActualizarAlGrabarQuedaActualizado)
{
    ejecutar("update tipos_documentos set tdo_autorizar = 'S' where tdo_codigo = 'CG'");
    TransaccionCxp t = cargo(1234.57);
    const ResultadoGrabarCxp r = grabar(t);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.actualizado);
    EXPECT_EQ(estado("CG", 1), "A/");
    EXPECT_DOUBLE_EQ(balance("CG", 1), 1234.57);
}

// Posting, unposting and rejecting a reclassification move its instalment document with it.
TEST_P(CargosYReclasificacionesCxp, LaReclasificacionSeDesactualizaConSuDocumentoDeCuotas)
{
    reclasificacion(1);
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "RC", 1), PosteoCxp::Actualizado);
    EXPECT_EQ(creados(1), QStringList{"41:3"});
    EXPECT_DOUBLE_EQ(balance("CO", 1), 0);
    EXPECT_DOUBLE_EQ(deudaS1(), 175.36);

    ASSERT_EQ(DesactualizarDocumentoCxp(c(), "RC", 1), PosteoCxp::Actualizado);
    EXPECT_EQ(creados(1), QStringList());
    EXPECT_DOUBLE_EQ(balance("CO", 1), 175.36);
    EXPECT_EQ(estadoCuotas(1), "P");
    EXPECT_EQ(estado("RC", 1), "P/P");
    EXPECT_DOUBLE_EQ(deudaS1(), 175.36);

    // 20.00 paid on the first instalment: nothing moves until that payment is gone.
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "RC", 1), PosteoCxp::Actualizado);
    EXPECT_EQ(creados(1), QStringList{"42:3"});
    prueba::notaCxp(c(), {.cxp = 5, .lineas = {{.cxp = 42, .pag = "1", .monto = 20}}});
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "NC", 5), PosteoCxp::Actualizado);
    EXPECT_EQ(refusal([&] { DesactualizarDocumentoCxp(c(), "RC", 1); }), kCxpConAplicaciones);
    EXPECT_EQ(refusal([&] { RechazarTransaccionesCxp(c(), {{"RC", 1}}, kCxpActualizado); }),
              kCxpConAplicaciones);
    EXPECT_EQ(creados(1), QStringList{"42:3"});
    EXPECT_DOUBLE_EQ(balance("CO", 42), 40.12);
    EXPECT_DOUBLE_EQ(balance("CO", 1), 0);
    EXPECT_EQ(estadoCuotas(1), "A");
    EXPECT_EQ(estado("RC", 1), "A/A");
    ASSERT_EQ(DesactualizarDocumentoCxp(c(), "NC", 5), PosteoCxp::Actualizado);
    RechazarTransaccionesCxp(c(), {{"NC", 5}}, kCxpPendiente);

    // Rejected while posted: none of its documents is left.
    RechazarTransaccionesCxp(c(), {{"RC", 1}}, kCxpActualizado);
    EXPECT_EQ(creados(1), QStringList());
    EXPECT_DOUBLE_EQ(balance("CO", 1), 175.36);
    EXPECT_EQ(estado("RC", 1), "R/R");
    EXPECT_DOUBLE_EQ(deudaS1(), 175.36);
}

// A reclassification unposted before its document went with it left that document behind;
// posted again it made a second. Unposting now takes both back.
TEST_P(CargosYReclasificacionesCxp, LosDocumentosDejadosPorUnaDesactualizacionAnteriorSeVan)
{
    reclasificacion(1);
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "RC", 1), PosteoCxp::Actualizado);
    {
        db::Transaction tr(c());
        ASSERT_EQ(DesactualizarTransaccionCxp(c(), "RC", 1), PosteoCxp::Actualizado);
        tr.commit();
    }
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "RC", 1), PosteoCxp::Actualizado);
    ASSERT_EQ(creados(1), (QStringList{"41:3", "42:3"}));
    EXPECT_DOUBLE_EQ(deudaS1(), 2 * 175.36);
    ASSERT_EQ(DesactualizarDocumentoCxp(c(), "RC", 1), PosteoCxp::Actualizado);
    EXPECT_EQ(creados(1), QStringList());
    EXPECT_DOUBLE_EQ(deudaS1(), 175.36);
}

// A reclassification type posted on save creates its instalment document in the save.
TEST_P(CargosYReclasificacionesCxp, LaReclasificacionConActualizarAlGrabarCreaSusCuotas)
{
    ejecutar("update tipos_documentos set tdo_autorizar = 'S' where tdo_codigo = 'RC'");
    reclasificacion(1);
    EXPECT_EQ(estado("RC", 1), "A/A");
    EXPECT_EQ(creados(1), QStringList{"41:3"});
    EXPECT_EQ(estadoCuotas(1), "A");
    EXPECT_DOUBLE_EQ(balance("CO", 41, 3), 55.12);
    EXPECT_DOUBLE_EQ(deudaS1(), 175.36);
}

// Typed instalments keep the supplier's debt: 175.36 settled into 60.12 + 60.12 + 55.00 (or
// more than settled) is refused with nothing written; a document stored before that check is
// refused at its posting, the debt untouched.
TEST_P(CargosYReclasificacionesCxp, LasCuotasTipeadasSumanLoQueSeReclasifica)
{
    prueba::deudaCxp(c(), {.cxp = 1, .monto = 175.36});
    struct Caso {
        const char* nombre;
        QList<double> cuotas;
        int cantidad;  // "Cantidad Cuotas"
    };
    const Caso casos[] = {{"menos", {60.12, 60.12, 55.00}, 3},
                          {"mas", {60.12, 60.12, 56.00}, 3},
                          {"sin cuotas", {}, 0}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        TransaccionCxp t = reclasificacionTipeada(1, k.cuotas);
        t.cantidadCuotas = k.cantidad;
        (*mensajes)->clear();
        const ResultadoGrabarCxp r = GrabarTransaccionCxp(c(), t);
        EXPECT_FALSE(r.ok);
        ASSERT_TRUE(r.rechazo);
        EXPECT_EQ(r.rechazo->mensaje, kCxpCuotasDiferentes);
        EXPECT_EQ(r.rechazo->campo, CampoTransaccionCxp::Cuotas);
        EXPECT_EQ((*mensajes)->last(), kCxpCuotasDiferentes);
        EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'RC'"), 0);
        EXPECT_EQ(contar("transacciones_cxp_rec"), 0);
    }
    TransaccionCxp t = reclasificacionTipeada(1, {60.12, 60.12, 55.12});
    ASSERT_TRUE(GrabarTransaccionCxp(c(), t).ok);

    // Saved again without a count, the stored instalments are the ones checked.
    t.cantidadCuotas = 0;
    t.reclasificacion.clear();
    EXPECT_TRUE(GrabarTransaccionCxp(c(), t).ok);
    ejecutar("update transacciones_cxp_rec set tcr_monto_cuota = 55.00 where tcr_item = 3");
    EXPECT_FALSE(GrabarTransaccionCxp(c(), t).ok);
    EXPECT_EQ((*mensajes)->last(), kCxpCuotasDiferentes);

    EXPECT_EQ(refusal([&] { ActualizarDocumentoCxp(c(), "RC", 1); }), kCxpCuotasDiferentes);
    EXPECT_EQ(estado("RC", 1), "P/P");
    EXPECT_DOUBLE_EQ(balance("CO", 1), 175.36);
    EXPECT_EQ(creados(1), QStringList());
    EXPECT_DOUBLE_EQ(deudaS1(), 175.36);
}

// A posted charge of 500.00 with a note of 0.40 applied and posted (balance 499.60) opens
// read-only and its save is refused, its balance kept; so while a pending note names it. An
// untouched one is saved again.
TEST_P(CargosYReclasificacionesCxp, UnCargoTocadoNoSeGrabaDeNuevo)
{
    TransaccionCxp t = cargo(500);
    ASSERT_TRUE(grabar(t).ok);
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "CG", 1), PosteoCxp::Actualizado);
    EXPECT_TRUE(LeerTransaccionCxp(c(), "CG", 1)->modificable());
    t.concepto = "CORREGIDO";
    ASSERT_TRUE(grabar(t).ok);

    struct Caso {
        const char* nombre;
        QString estadoNota;
        double balance;
    };
    for (const Caso& k : {Caso{"nota pendiente", "P", 500}, Caso{"nota actualizada", "A", 499.60}}) {
        SCOPED_TRACE(k.nombre);
        ejecutar("delete from transacciones_cxp where tdo_codigo = 'NC'");
        ejecutar("delete from transacciones_cxp_detalle where tdo_codigo = 'NC'");
        prueba::notaCxp(c(), {.cxp = 5, .lineas = {{.tdo = "CG", .cxp = 1, .monto = 0.40}}});
        if (k.estadoNota == "A") {
            ASSERT_EQ(ActualizarDocumentoCxp(c(), "NC", 5), PosteoCxp::Actualizado);
        }
        const auto g = LeerTransaccionCxp(c(), "CG", 1);
        ASSERT_TRUE(g);
        EXPECT_TRUE(g->conAplicaciones);
        EXPECT_FALSE(g->modificable());
        (*mensajes)->clear();
        const ResultadoGrabarCxp r = grabar(t);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ((*mensajes)->last(), kCxpProcesoCancelado + kCxpModificarConAplicaciones);
        EXPECT_DOUBLE_EQ(balance("CG", 1), k.balance);
        EXPECT_EQ(refusal([&] { DesactualizarDocumentoCxp(c(), "CG", 1); }), kCxpConAplicaciones);
    }
}

}  // namespace
