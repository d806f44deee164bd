// The writers' table, the auditor's row (see ledger/cuadre_escritores.h), its receivables side: the customers'
// account holds what the open receivable rows and the customers' balances owe.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <cmath>

#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/motorexistencias.h"
#include "inventory/posteoinventario.h"
#include "inventory/screens/uproajustesinventario.h"
#include "inventory/transferencias_reglas.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/posteofactura.h"
#include "ledger/cuadre_escritores.h"
#include "ledger/cuadre_invariantes.h"
#include "ledger/cuadre_recepcion.h"
#include "ledger/generacioncomun.h"
#include "ledger/mayor_fixture.h"
#include "ledger/mayorizacion.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/devolucion_reglas.h"
#include "purchasing/posteocompras.h"
#include "support/datos.h"
#include "support/puntoventa_prueba.h"
#include "support/rechazo.h"
#include "support/sorteo.h"
#include "ledger/cuadre_libro.h"

// A namespace of its own: the table's files are compiled together in batches.
namespace cuadre_auditor_cxc {

using cuadre_libro::ConLibro;
using prueba::DeCentavos;
using prueba::EnCentavos;
using prueba::LineaSorteada;

// The invoice company with a ledger. The advance receipt the invoice fixture leaves (a
// receivable row no ledger line stands for) is taken out: the month starts with nothing owed.
class CuadreAuditorCxc : public ConLibro<prueba::Cuadre> {
  protected:
    void SetUp() override
    {
        Cuadre::SetUp();
        if (HasFatalFailure()) return;
        ejecutar("update articulos_almacen set ara_existencia = 100000");
        ejecutar("update formas_pago set cat_codigo = '1101' where fpa_codigo = 'EF'");
        prueba::requisitosPosteoPvta(c());
        prueba::UnidadesSorteadas(c());
        ejecutar("delete from transacciones_cxc");
        ejecutar("update clientes set clt_balance = 0");
        prepararLibro();
        ejecutar("update parametros_con set inventario_periodico = 'S'");
        (*mensajes)->setFallback(true);
    }
};
QUIMBO_EN_MOTORES(CuadreAuditorCxc);

// The row: a month of one to three drawn invoices, cash or credit (lines of drawn units,
// quantities in thousandths, prices of three decimals, line discounts, with or without the tax in
// the price), saved and posted; the month's journal generated and posted. The customers'
// receivable account (1102, their type's) holds what the credit invoices' nets add up to, worked
// here from the drawn lines; the open receivable rows owe the same, and so do the customers'
// balances.
TEST_P(CuadreAuditorCxc, DrawnInvoicesOwedAsTheLedgerHoldsThem)
{
    qint64 debe = 0;  // cents owed, worked from the drawn lines
    prueba::Recorrer(52941, 6, [&](prueba::Sorteo& s) {
        QStringList texto;
        for (int i = 0, n = s.entero(1, 3); i < n; ++i) {
            QList<LineaSorteada> ls = s.lineasDeUnaTasa(4);
            for (LineaSorteada& l : ls) l.factor = s.factor();
            const qint64 neto = prueba::Totales(ls).neto;
            const QString tdo = s.una(2) ? "FC" : "FR";
            ContextoLineas k;
            k.credito = tdo != "FC";
            factura::Factura f = facturaDe(tdo, ls, k);
            f.encabezado.fac_fecha = hoy;
            e = estado();
            if (tdo == "FC") f.formasPago = {factura::FormaPago{1, "EF", f.encabezado.fac_neto}};
            texto << tdo + " " + prueba::Texto(ls);
            s.anotar(texto.last());
            EXPECT_EQ(EnCentavos(f.encabezado.fac_neto), neto) << "what the window offered";
            GrabacionFactura g;
            g.verificarExistencias = k;
            ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << mensajesTexto().toStdString();
            {
                db::Transaction t(c());
                ASSERT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), tdo, f.clave.fac_codigo); }), "");
                t.commit();
            }
            if (tdo == "FR") debe += neto;
        }
        generarYMayorizar();
        const qint64 abierto = prueba::MontoConsulta(
            c(), "select sum(case when t.tdo_debito_credito = 'C' then -x.cxc_balance"
                 " else x.cxc_balance end) from transacciones_cxc x"
                 " join tipos_documentos t on t.cia_codigo = x.cia_codigo"
                 " and t.tdo_codigo = x.tdo_codigo"
                 " where x.clt_codigo = 'C1' and x.cxc_estado <> 'R'");
        EXPECT_EQ(mayor("1102"), debe) << "the receivable account";
        EXPECT_EQ(abierto, debe) << "the open receivable rows";
        EXPECT_EQ(prueba::MontoConsulta(c(), "select clt_balance from clientes where clt_codigo = 'C1'"),
                  debe)
            << "the customer's balance";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    // The seed draws credit invoices: something is owed and the ledger holds it.
    EXPECT_GT(debe, 0);
    EXPECT_GT(contar("transacciones_cxc"), 0);
    prueba::VerificarEscritos(c());
}

}  // namespace cuadre_auditor_cxc
