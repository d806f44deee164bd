/*
 * Checks the bank transaction query, the screen built on it and the bank report against rows
 * seeded anew for each test. The first test calls ConsultarTransaccionesBanco with one criterion
 * changed at a time. The second drives TFBcoConTransacciones by calling its exit and click
 * handlers in the order a user would cause them, down to the check register opened from a row. The
 * third captures the texts of the generated report through the presentar hook instead of showing
 * it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "banks/consultabancos.h"
#include "banks/transaccionbanco.h"
#include "banks/screens/ubcocontransacciones.h"
#include "banks/screens/uproregistrocheque.h"
#include "banks/reports/urepbancos.h"
#include "core/screens/abrirformulario.h"
#include "core/screens/ventanas.h"
#include "fixture_bancos.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/stringgrid.h"

namespace {

class ConsultaBancos : public prueba::BaseBancos {
protected:
    // A fatal assertion only leaves the function it stands in, so a failed base set-up must be
    // tested for here or the inserts would run on a half-prepared database. The rows differ on
    // purpose: check 1 is out of balance by 10 (debit 100, credit 90), check 2 is in state R at
    // location 02 and has no lines, and the deposit falls in April.
    void SetUp() override
    {
        BaseBancos::SetUp();
        if (HasFatalFailure()) return;
        prueba::localidad(c(), "02");
        prueba::transaccionBanco(c(), {.tipo = "CHK", .numero = 1, .beneficiario = "JUAN PEREZ",
                                       .monto = 100, .lineas = {{.cat = "2101", .debito = 100},
                                                                {.cat = "1101", .credito = 90}}});
        prueba::transaccionBanco(c(), {.tipo = "CHK", .numero = 2, .beneficiario = "PEDRO",
                                       .monto = 50, .estado = "R", .loc = "02"});
        prueba::transaccionBanco(c(), {.tipo = "DPT", .numero = 1, .beneficiario = "CAJA",
                                       .monto = 75, .fecha = QDate(2026, 4, 1)});
    }
    // Type and number are joined in the order the query returns them, so expectations such as
    // "CHK1,CHK2,DPT1" fix the order as well as the contents.
    QStringList consultar(const CriteriosConsultaBancos& k)
    {
        QStringList r;
        for (const TransaccionConsultada& t : ConsultarTransaccionesBanco(c(), k))
            r << t.bat_tipo + QString::number(t.bat_numero);
        return r;
    }
};
QUIMBO_EN_MOTORES(ConsultaBancos);

TEST_P(ConsultaBancos, FiltrosDeLaConsulta)
{
    const CriteriosConsultaBancos base{.ban_codigo = "B1", .cta_numero = "100"};
    struct Caso {
        std::string nombre;
        CriteriosConsultaBancos k;
        QString esperado;
    };
    // Each case starts from its own copy of base, so a criterion set for one case cannot carry
    // over into the next.
    auto con = [&](auto cambiar) {
        CriteriosConsultaBancos k = base;
        cambiar(k);
        return k;
    };
    // "PER" is found inside JUAN PEREZ but not in PEDRO. The two date cases split the rows between
    // 31 March and 1 April. The lone quote must be treated as text to look for: no rows, and no
    // SQL error.
    for (const Caso& x : {
             Caso{"todo, todos los estados y localidades", base, "CHK1,CHK2,DPT1"},
             Caso{"tipo", con([](auto& k) { k.bat_tipo = "CHK"; }), "CHK1,CHK2"},
             Caso{"beneficiario en medio", con([](auto& k) { k.beneficiario = "PER"; }), "CHK1"},
             Caso{"desde", con([](auto& k) { k.fechaDesde = "01/04/2026"; }), "DPT1"},
             Caso{"hasta", con([](auto& k) { k.fechaHasta = "31/03/2026"; }), "CHK1,CHK2"},
             Caso{"comilla", con([](auto& k) { k.beneficiario = "O'"; }), ""},
         })
        EXPECT_EQ(consultar(x.k).join(","), x.esperado) << x.nombre;
    // A bank of one blank counts as missing, just like an emptied account. ADD_FAILURE is reached
    // only when the query accepts the criteria.
    for (const auto& [k, texto] :
         {std::pair{con([](auto& k) { k.ban_codigo = " "; }), kBcoConsultaFaltaBanco},
          std::pair{con([](auto& k) { k.cta_numero.clear(); }), kBcoConsultaFaltaCuenta},
          std::pair{con([](auto& k) { k.fechaDesde = "32/01/2026"; }),
                    QString("La fecha de \"Desde\" no es válida.")}}) {
        try {
            consultar(k);
            ADD_FAILURE() << texto.toStdString();
        } catch (const db::Error& e) {
            EXPECT_EQ(e.text(), texto);
        }
    }
}

TEST_P(ConsultaBancos, PantallaMuestraLineasYAbreElCheque)
{
    registrarVentanas();
    QMainWindow ventana;
    auto* area = new QMdiArea;
    ventana.setCentralWidget(area);
    ventana.show();
    // The area is registered before AbrirFormularioMDI is called, and unregistered at the end
    // because it is destroyed together with the local ventana.
    EstablecerAreaMDI(area);
    auto* p = qobject_cast<TFBcoConTransacciones*>(AbrirFormularioMDI("TFBcoConTransacciones"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->cbbat_tipo->code(), "CHK");
    // setText does not move the focus, so the exit handler is called by hand after each typed
    // value.
    p->editban_codigo->setText("B1");
    p->editban_codigoExit();
    p->editcta_numero->setText("100");
    p->editcta_numeroExit();
    p->editbat_fechad->clear();
    p->editbat_fechah->clear();
    // The type box shows "Cheque" but filters only once it has been left.
    p->btnBuscarClick();
    EXPECT_EQ(p->DBAdvGrid1->rowCount(), 3);
    p->cbbat_tipoExit();
    p->btnBuscarClick();
    ASSERT_EQ(p->DBAdvGrid1->rowCount(), 2);
    // The first check's lines do not balance: the difference shows.
    EXPECT_EQ(p->DBAdvGrid2->rowCount(), 2);
    EXPECT_EQ(p->editdebito->text(), "100.00");
    EXPECT_EQ(p->editcredito->text(), "90.00");
    EXPECT_FALSE(p->editDiferencia->isHidden());
    EXPECT_EQ(p->editDiferencia->text(), "10.00");
    // Row 1 is check 2, which has no lines: the debit total drops to 0.00 and the difference is
    // hidden again.
    p->DBAdvGrid1->setCurrentCell(1, 0);
    EXPECT_TRUE(p->editDiferencia->isHidden());
    EXPECT_EQ(p->editdebito->text(), "0.00");
    // A double-click on a check opens the check register on it.
    p->DBAdvGrid1->setCurrentCell(0, 0);
    p->DBAdvGrid1DblClick();
    QApplication::processEvents();
    TFProRegistroCheque* r = nullptr;
    for (QMdiSubWindow* s : area->subWindowList())
        if (auto* w = qobject_cast<TFProRegistroCheque*>(VentanaDeSubventana(s))) r = w;
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->editbat_numero->text(), "1");
    EXPECT_EQ(r->editbat_beneficiario->text(), "JUAN PEREZ");
    EXPECT_FALSE(r->lb_adicionar);
    area->closeAllSubWindows();
    // processEvents does not normally carry out deleteLater requests, so they are delivered
    // explicitly while the area is still registered. The check number handed to the register must
    // be back to 0 afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EstablecerAreaMDI(nullptr);
    EXPECT_EQ(gi_bat_numero, 0);
}

TEST_P(ConsultaBancos, ReporteDeBancosDeLaEmpresa)
{
    prueba::banco(c(), {.ban = "B2", .cta = "200"});
    // Another company with a bank of the same code.
    prueba::compania(c(), "02");
    prueba::banco(c(), {.cia = "02"});
    // Both companies use the same bank code, so only a distinct description can show whether the
    // other company's row got into the report.
    ejecutar("update bancos set ban_descripcion = 'BANCO AJENO' where cia_codigo = '02'");
    TFRepBancos p;
    QStringList textos;
    p.presentar = [&](report::Report& r) {
        const report::Document d = r.generate(report::Device::Pdf);
        for (int i = 0; i < d.pageCount(); ++i) textos << d.texts(i);
    };
    p.btnImprimirClick();
    EXPECT_TRUE(textos.contains("CODIGO") && textos.contains("TELEFONO"));
    EXPECT_TRUE(textos.contains("B1") && textos.contains("B2"));
    EXPECT_FALSE(textos.contains("BANCO AJENO"));
    // The hook appends to textos, so the list is emptied before each run; otherwise "B1" from the
    // first report would still be there.
    textos.clear();
    p.editban_codigo->setText("B2");
    p.btnImprimirClick();
    EXPECT_TRUE(textos.contains("B2"));
    EXPECT_FALSE(textos.contains("B1"));
    // The filter still holds "B2", so once that bank is gone the report has no rows and must raise
    // the error before the hook is called.
    ejecutar("delete from bancos_cuentas where ban_codigo = 'B2'");
    ejecutar("delete from bancos where ban_codigo = 'B2'");
    textos.clear();
    try {
        p.btnImprimirClick();
        ADD_FAILURE();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), "No se encontraron registros.");
    }
    EXPECT_TRUE(textos.isEmpty());
}

}  // namespace
