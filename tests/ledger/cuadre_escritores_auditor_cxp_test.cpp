// The writers' table, the auditor's row (see ledger/cuadre_escritores.h), its payables side: the suppliers'
// account holds what the open payable rows owe.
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
namespace cuadre_auditor_cxp {

using cuadre_libro::ConLibro;
using prueba::DeCentavos;
using prueba::EnCentavos;
using prueba::LineaSorteada;

// The reception company (ledger/cuadre_recepcion.h) with a ledger: receptions made today, the
// accounting lines of the inventory documents in the chart. The suppliers' account is 2101.
class CuadreAuditorCxp : public ConLibro<cuadre_compras::CuadreRecepcion> {
  protected:
    void SetUp() override
    {
        CuadreRecepcion::SetUp();
        if (HasFatalFailure()) return;
        prepararLibro();
        fecha_ = hoy;
        tablasContables = {"transacciones_inv_contable"};
    }
    // What the open payable rows owe the suppliers, in cents: the documents that owe less the
    // open credits (the returns' balances).
    qint64 abierto()
    {
        return prueba::MontoConsulta(
            c(), "select sum(case when t.tdo_debito_credito = 'C' then -x.cxp_balance"
                 " else x.cxp_balance end) from transacciones_cxp x"
                 " join tipos_documentos t on t.cia_codigo = x.cia_codigo"
                 " and t.tdo_codigo = x.tdo_codigo where x.cxp_estado <> 'R'");
    }
};
QUIMBO_EN_MOTORES(CuadreAuditorCxp);

// The row: a month of one to three drawn receptions in pesos, each from a supplier of its own
// whose costs hold the tax or not, in one to three instalments, saved as the window saves them and
// posted; one time in two a drawn line of one of them returned whole as the return window
// proposes it, saved and posted. The month's journal generated and posted. The suppliers'
// account (2101) holds what the receptions' nets less the returned lines' nets add up to, worked
// here from the drawn lines; the open payable rows owe the same. One time in eight a reception the
// window refuses (a negative quantity): refused, nothing written.
TEST_P(CuadreAuditorCxp, DrawnReceptionsOwedAsTheLedgerHoldsThem)
{
    const QStringList articulos{"A1", "A2", "A3"};
    qint64 debe = 0;  // cents owed, worked from the drawn lines
    prueba::Recorrer(52942, 5, [&](prueba::Sorteo& s) {
        struct Recibida {
            qint64 numero;
            QString sup;
            QList<LineaSorteada> ls;
        };
        QList<Recibida> recibidas;
        for (int i = 0, n = s.entero(1, 3); i < n; ++i) {
            const QList<LineaSorteada> ls = s.lineas(3);
            const QString sup = suplidorNuevo(ls.first().incluido);
            const int cuotas = s.entero(1, 3);
            QList<Linea> lineas;
            for (const LineaSorteada& l : ls)
                lineas << Linea{.art = s.de(articulos),
                                .cantidad = l.cantidad,
                                .costo = l.precio,
                                .descuento = l.pdescuento,
                                .gravada = l.tasa != 0,
                                .tasa = double(l.tasa)};
            s.anotar(QString("%1 %2 in %3")
                         .arg(ls.first().incluido ? "tax inside" : "tax on top", prueba::Texto(ls))
                         .arg(cuotas));
            if (s.rechazo()) {
                QList<Linea> malas = lineas;
                malas[0].cantidad = -malas[0].cantidad;
                const QString esperado =
                    QString("La línea 1 (%1) tiene una cantidad negativa.").arg(malas[0].art);
                s.anotar("refused: " + esperado);
                Recepcion r = recepcion(sup, malas, 1, false, cuotas);
                const qint64 antes = filas();
                (*mensajes)->clear();
                EXPECT_FALSE(GrabarRecepcion(c(), r, false));
                EXPECT_TRUE(mensajesTexto().contains(esperado)) << mensajesTexto().toStdString();
                EXPECT_EQ(filas(), antes) << "a refused reception writes nothing";
                continue;
            }
            const qint64 numero = recibir(sup, lineas, 1, false, cuotas);
            ASSERT_GT(numero, 0);
            ASSERT_EQ(ActualizarCompra(c(), "CO", numero, false), Posteo::Actualizado);
            debe += prueba::Totales(ls).neto;
            recibidas.append({numero, sup, ls});
        }
        if (!recibidas.isEmpty() && s.una(2)) {
            const Recibida& x = recibidas.at(s.entero(0, int(recibidas.size()) - 1));
            const int item = s.entero(0, int(x.ls.size()) - 1);
            const QList<LineaCompraDevolvible> devolvibles =
                LineasCompraDevolvibles(c(), "CO", x.numero);
            const LineaCompraDevolvible* d = nullptr;
            for (const LineaCompraDevolvible& y : devolvibles)
                if (y.item == item + 1) d = &y;
            ASSERT_NE(d, nullptr);
            s.anotar(QString("line %1 of CO-%2 returned whole").arg(item + 1).arg(x.numero));
            LineaDevolucionCompra l = LineaDevolucionDeCompra(*d);
            l.cantidad = d->pendiente();
            CalcularLineaDevolucion(l);
            DevolucionCompra dv;
            dv.tdo_codigo = "DC";
            dv.fecha = hoy;
            dv.tdo_compra = "CO";
            dv.numeroCompra = x.numero;
            dv.sup_codigo = x.sup;
            dv.alm_codigo = "01";
            dv.cpa_codigo = "30";
            dv.lineas = {l};
            ASSERT_TRUE(GrabarDevolucionCompra(c(), dv)) << mensajesTexto().toStdString();
            ASSERT_EQ(ActualizarDevolucionCompra(c(), "DC", dv.numero), Posteo::Actualizado);
            debe -= x.ls.at(item).esperado().neto;
        }
        generarYMayorizar();
        EXPECT_EQ(-mayor("2101"), debe) << "the suppliers' account";
        EXPECT_EQ(abierto(), debe) << "the open payable rows";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    // The seed draws receptions: something is owed and the ledger holds it.
    EXPECT_GT(debe, 0);
    EXPECT_GT(contar("transacciones_cxp"), 0);
    prueba::VerificarEscritos(c());
}

}  // namespace cuadre_auditor_cxp
