#include <gtest/gtest.h>

#include <functional>

#include "core/context/globals.h"
#include "core/documents/reimpresion.h"
#include "conduces_prueba.h"
#include "invoicing/conduces_generacion.h"
#include "invoicing/conduces_reglas.h"
#include "invoicing/impresionfactura.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

class GeneracionConduces : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gb_sesion_iniciada = false;
        prueba::facturaPorEntregar(c());
    }

    // The invoice loaded, line `item` marked with `cantidad` (its proposal when 0), the others
    // left unmarked; the serial of SER filled in.
    NotaEntrega nota(int item, double cantidad = 0)
    {
        NotaEntrega n{.factura = CargarFacturaPorEntregar(c(), "fz", 1),
                      .mtr = "T1",
                      .cho = "CH1",
                      .comentario = "FRAGIL",
                      .direccion = "CALLE 1",
                      .usuario = "ANA",
                      .ahora = QDateTime(QDate(2024, 3, 6), QTime(9, 30, 0))};
        for (LineaPorEntregar& l : n.factura.lineas) {
            if (l.art == "SER") l.serie = "SN-1";
            if (l.item == item) {
                l.marcada = true;
                if (cantidad > 0) l.cantidad = cantidad;
            }
        }
        return n;
    }

    // Saves as the screen does: everything or nothing.
    QString generar(const NotaEntrega& n, qint64* numero = nullptr)
    {
        db::Transaction t(c());
        const QString r = prueba::rechazo([&] {
            const qint64 k = GenerarConduce(c(), n);
            if (numero) *numero = k;
        });
        if (r.isEmpty()) t.commit();
        return r;
    }

    double existencia(const QString& art)
    {
        db::Query q(c());
        q.sql("select ara_existencia from articulos_almacen where art_codigo = :art")
            .bind("art", art)
            .open();
        return q.dbl("ara_existencia");
    }
    double pendientes(int item)
    {
        db::Query q(c());
        q.sql("select dfa_pendientes from facturas_detalle where dfa_item = :i").bind("i", item).open();
        return q.dbl("dfa_pendientes");
    }
    qint64 secuencia()
    {
        db::Query q(c());
        q.sql("select tdo_secuencia from secuencia_documentos_loc where tdo_codigo = 'CD'").open();
        return q.isEmpty() ? -1 : q.row().integer("tdo_secuencia");
    }
};

// A note writes the marked lines only, lowers their pending quantities and issues the goods; the
// same loaded lines saved again are refused, so the goods never leave twice.
TEST_P(GeneracionConduces, EntregaLineasMarcadasUnaSolaVez)
{
    const NotaEntrega n = nota(1, 3);
    ASSERT_EQ(n.factura.lineas.size(), 3);
    EXPECT_EQ(n.factura.clt, "C1");
    qint64 numero = 0;
    ASSERT_EQ(generar(n, &numero), "");
    EXPECT_EQ(numero, 1);

    db::Query q(c());
    q.sql("select * from viewconduces where con_numero = 1 order by con_item").open();
    ASSERT_EQ(q.recordCount(), 1);
    const db::Row r = q.row();
    EXPECT_EQ(r.str("art_codigo"), "A1");
    EXPECT_DOUBLE_EQ(r.dbl("con_cantidad"), 3);
    EXPECT_DOUBLE_EQ(r.dbl("con_entregadas"), 3);
    EXPECT_DOUBLE_EQ(r.dbl("con_pendientes"), 2);
    EXPECT_EQ(r.str("tdo_codigo_factura"), "FZ");
    EXPECT_EQ(r.str("mtr_codigo"), "T1");
    EXPECT_EQ(r.str("cho_codigo"), "CH1");
    EXPECT_EQ(r.str("con_direccion"), "CALLE 1");
    EXPECT_EQ(r.str("con_ind_impreso"), "N");
    EXPECT_DOUBLE_EQ(pendientes(1), 2);
    EXPECT_DOUBLE_EQ(pendientes(3), 1);  // same article, its own line untouched
    EXPECT_DOUBLE_EQ(existencia("A1"), 47);

    EXPECT_EQ(generar(n), kCantidadNoValida);
    EXPECT_DOUBLE_EQ(existencia("A1"), 47);
    EXPECT_DOUBLE_EQ(pendientes(1), 2);
    EXPECT_EQ(contar("conduces"), 1);

    // Loaded again, the rest goes; the line is then no longer offered.
    ASSERT_EQ(generar(nota(1)), "");
    EXPECT_DOUBLE_EQ(existencia("A1"), 45);
    EXPECT_DOUBLE_EQ(pendientes(1), 0);
    for (const LineaPorEntregar& l : CargarFacturaPorEntregar(c(), "FZ", 1).lineas)
        EXPECT_NE(l.item, 1);
}

// Every refusal comes before anything is written: no number consumed, no line, no stock.
TEST_P(GeneracionConduces, RechazosNoDejanNada)
{
    struct Caso {
        const char* nombre;
        std::function<void(NotaEntrega&)> cambio;
        QString mensaje;
    };
    const QList<Caso> casos = {
        {"sin transporte", [](NotaEntrega& n) { n.mtr.clear(); }, kFaltaTransporte},
        {"sin chofer", [](NotaEntrega& n) { n.cho = " "; }, kFaltaChofer},
        {"serie en linea no marcada",
         [](NotaEntrega& n) { n.factura.lineas[1].serie.clear(); },
         "Estos productos: SER, requieren serie para el conduce."},
        {"ninguna marcada",
         [](NotaEntrega& n) {
             for (auto& l : n.factura.lineas) l.marcada = false;
         },
         kSinLineasMarcadas},
        {"mas que lo pendiente", [](NotaEntrega& n) { n.factura.lineas[0].cantidad = 6; },
         kCantidadNoValida},
        {"sin numero de factura", [](NotaEntrega& n) { n.factura.fac = 0; }, "(silencio)"},
    };
    const qint64 antes = secuencia();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        NotaEntrega n = nota(1);
        k.cambio(n);
        EXPECT_EQ(generar(n), k.mensaje);
        EXPECT_EQ(contar("conduces"), 0);
        EXPECT_EQ(secuencia(), antes);
        EXPECT_DOUBLE_EQ(pendientes(1), 5);
        EXPECT_DOUBLE_EQ(existencia("A1"), 50);
    }

    ejecutar("update parametros_fac set par_tdo_codigo_conduces = null");
    EXPECT_EQ(generar(nota(1)), kFaltaTipoConduces);
    EXPECT_EQ(contar("conduces"), 0);

    // The type as stored now, whatever the session read when it started.
    ejecutar("update parametros_fac set par_tdo_codigo_conduces = 'CD'");
    gs_tdo_codigo_conduces.clear();
    qint64 numero = 0;
    EXPECT_EQ(generar(nota(1), &numero), "");
    EXPECT_GT(numero, 0);
    EXPECT_EQ(contar("conduces", "tdo_codigo = 'CD' and con_numero = " + QString::number(numero)),
              contar("conduces"));
    EXPECT_GT(contar("conduces"), 0);
}

// The invoice offered for a note: an invoice type, not annulled, with something pending.
TEST_P(GeneracionConduces, FacturaPorEntregar)
{
    EXPECT_EQ(prueba::rechazo([&] { CargarFacturaPorEntregar(c(), "NZ", 1); }), kNoEsFactura);
    EXPECT_EQ(prueba::rechazo([&] { CargarFacturaPorEntregar(c(), "FZ", 2); }), kConducesSinRegistros);
    ejecutar("update facturas_detalle set dfa_entregar = 4 where dfa_item = 1");
    const FacturaPorEntregar f = CargarFacturaPorEntregar(c(), "FZ", 1);
    EXPECT_DOUBLE_EQ(f.lineas[0].cantidad, 4);  // the proposal of the invoice
    EXPECT_DOUBLE_EQ(f.lineas[1].cantidad, 2);  // else what is pending
    EXPECT_TRUE(f.lineas[1].requiereSerie);
    // Lines saved with "Retiro" N left the stock at posting: the refusal says why, and how to
    // deliver in parts.
    ejecutar("update facturas_detalle set dfa_pendientes = 0, dfa_entregadas = dfa_cantidad,"
             " art_despacho_conduce = 'N'");
    EXPECT_EQ(prueba::rechazo([&] { CargarFacturaPorEntregar(c(), "FZ", 1); }),
              kConducesSinPendientes.arg("FZ-1"));
    ejecutar("update facturas set fac_estado = 'R'");
    EXPECT_EQ(prueba::rechazo([&] { CargarFacturaPorEntregar(c(), "FZ", 1); }), kConducesSinRegistros);
}

// Where notes move no stock the note and the pending quantities are still written.
TEST_P(GeneracionConduces, ModosSinExistencia)
{
    struct Caso {
        const char* informativo;
        const char* alFacturar;
        double existencia;
    };
    for (const Caso& k : {Caso{"N", "N", 47}, Caso{"S", "N", 50}, Caso{"N", "S", 50}}) {
        SCOPED_TRACE(QString("%1 %2").arg(k.informativo, k.alFacturar).toStdString());
        ejecutar("update articulos_almacen set ara_existencia = 50 where art_codigo = 'A1'");
        ejecutar("update facturas_detalle set dfa_pendientes = 5 where dfa_item = 1");
        ejecutar("update parametros_fac set par_conduce_informativo = :i, par_sf_conduce = :f",
                 {{"i", k.informativo}, {"f", k.alFacturar}});
        ASSERT_EQ(generar(nota(1, 3)), "");
        EXPECT_DOUBLE_EQ(pendientes(1), 2);
        EXPECT_DOUBLE_EQ(existencia("A1"), k.existencia);
    }
}

// The stages the note was saved with, and later ones, as the note summary shows them.
TEST_P(GeneracionConduces, EtapasEnResumen)
{
    NotaEntrega n = nota(2);
    n.enviar = false;
    qint64 numero = 0;
    ASSERT_EQ(generar(n, &numero), "");

    auto resumen = [&] {
        db::Query q(c());
        q.sql("select * from viewconduce_resumen where cia_codigo = '01' and loc_codigo = '01'")
            .sql("   and con_numero = :n")
            .bind("n", numero)
            .open();
        return q.row();
    };
    db::Row r = resumen();
    EXPECT_EQ(r.str("ind_iniciado") + r.str("ind_enviado") + r.str("ind_entregado"), "SNN");
    EXPECT_EQ(r.str("chofer"), "PEDRO");
    EXPECT_EQ(r.str("medio_transporte"), "CAMION");
    EXPECT_EQ(r.integer("numero_factura"), 1);

    EXPECT_EQ(SellarEtapaConduce(c(), {.numero = numero,
                                       .etapa = EtapaConduce::Entregado,
                                       .usuario = "LUIS",
                                       .ahora = QDateTime(QDate(2024, 3, 7), QTime(8, 0)),
                                       .fechaEntrega = QDate(2024, 3, 7),
                                       .horaEntrega = "10:00",
                                       .entregadoA = "MARIA"}),
              1);
    r = resumen();
    EXPECT_EQ(r.str("ind_iniciado") + r.str("ind_enviado") + r.str("ind_entregado"), "SSS");
    EXPECT_EQ(r.str("recibido_por"), "MARIA");
}

// The first print marks the note; any later print needs an authorised reprint request, used up
// by that print.
TEST_P(GeneracionConduces, ReimpresionNecesitaAutorizacion)
{
    qint64 numero = 0;
    ASSERT_EQ(generar(nota(1), &numero), "");
    EXPECT_EQ(BuscarConduce(c(), numero).fac, 1);
    EXPECT_EQ(prueba::rechazo([&] { BuscarConduce(c(), numero + 1); }), kConduceNoEncontrado);

    EXPECT_TRUE(PuedeImprimirConduce(c(), numero, "ANA"));
    EXPECT_EQ(MarcarConduceImpreso(c(), numero), 1);
    EXPECT_EQ(MarcarConduceImpreso(c(), numero), 0);
    EXPECT_FALSE(PuedeImprimirConduce(c(), numero, "ANA"));

    const DocumentoReImpresion doc{"01", "01", "CD", numero};
    EnviarSolicitudReImpresion(c(), {.documento = doc, .causa = "Papel atascado"}, "ANA");
    EXPECT_FALSE(PuedeImprimirConduce(c(), numero, "ANA"));
    AutorizarSolicitudReImpresion(c(), doc, "ANA", "ANA");
    EXPECT_TRUE(PuedeImprimirConduce(c(), numero, "ANA"));
    EXPECT_FALSE(PuedeImprimirConduce(c(), numero, "LUIS"));
    EXPECT_EQ(MarcarReImpresionRealizada(c(), doc, "ANA"), 1);
    EXPECT_FALSE(PuedeImprimirConduce(c(), numero, "ANA"));
}

// Forms that write a bare note: no seller, no comment, not begun; still one note per invoice.
TEST_P(GeneracionConduces, ConduceSinVendedorNiComentario)
{
    const QDateTime ahora(QDate(2024, 3, 6), QTime(9, 30, 0));
    ejecutar("update facturas set fac_concepto = 'ENTREGAR HOY'");
    const OpcionesConduceImpresion sola{.conVendedor = false, .conConcepto = false, .iniciado = false};
    ASSERT_EQ(prueba::rechazo([&] { GenerarConduceAlImprimir(c(), "FZ", 1, "ANA", ahora, sola); }), "");
    db::Query q(c(), "select * from conduces order by con_item");
    q.open();
    ASSERT_EQ(q.rows().size(), 3);
    for (const db::Row& r : q.rows()) {
        EXPECT_EQ(r.str("ven_codigo").trimmed(), "");
        EXPECT_EQ(r.str("con_comentario"), "");
        EXPECT_EQ(r.str("con_ind_iniciado"), "N");
        EXPECT_TRUE(r.isNull("usr_iniciado_por"));
        EXPECT_EQ(r.str("usr_codigo_add"), "ANA");
    }
    GenerarConduceAlImprimir(c(), "FZ", 1, "ANA", ahora, sola);
    EXPECT_EQ(contar("conduces"), 3);
}

TEST_P(GeneracionConduces, ConduceAlImprimirLaFactura)
{
    const double a1 = existencia("A1");
    const qint64 antes = secuencia();
    const QDateTime ahora(QDate(2024, 3, 6), QTime(9, 30, 0));
    // Work the screen left open is kept whatever the note does.
    c().begin();
    ejecutar("update facturas set fac_concepto = 'ENTREGAR HOY'");
    ASSERT_EQ(prueba::rechazo([&] { GenerarConduceAlImprimir(c(), "FZ", 1, "ANA", ahora); }), "");
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(secuencia(), antes + 1);
    db::Query q(c(), "select * from conduces order by con_item");
    q.open();
    ASSERT_EQ(q.rows().size(), 3);
    const QStringList arts = {"A1", "SER", "A1"};
    const QList<double> cantidades = {5, 2, 1};
    for (int i = 0; i < 3; ++i) {
        const db::Row& r = q.rows().at(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(r.str("tdo_codigo").trimmed(), "CD");
        EXPECT_EQ(r.integer("con_numero"), antes + 1);
        EXPECT_EQ(r.integer("con_item"), i + 1);
        EXPECT_EQ(r.str("art_codigo").trimmed(), arts[i]);
        EXPECT_DOUBLE_EQ(r.dbl("con_cantidad"), cantidades[i]);
        EXPECT_DOUBLE_EQ(r.dbl("con_entregadas"), cantidades[i]);
        EXPECT_DOUBLE_EQ(r.dbl("con_pendientes"), 0);
        EXPECT_EQ(r.str("con_comentario"), "ENTREGAR HOY");
        EXPECT_EQ(r.str("hora_add"), "09:30:00");
        EXPECT_EQ(r.str("con_ind_iniciado"), "S");
        EXPECT_EQ(r.str("usr_iniciado_por"), "ANA");
        EXPECT_EQ(r.str("con_ind_impreso"), "N");
        EXPECT_EQ(r.str("con_estado"), "A");
    }
    // No stock moves here, and a second print writes no second note.
    EXPECT_DOUBLE_EQ(existencia("A1"), a1);
    GenerarConduceAlImprimir(c(), "FZ", 1, "ANA", ahora);
    EXPECT_EQ(contar("conduces"), 3);
    EXPECT_EQ(secuencia(), antes + 1);

    // Without the company's note type nothing is written and the refusal says why.
    prueba::facturaPosteada(c(), {.tdo = "FZ", .fac = 2, .lineas = {{.art = "A1", .cantidad = 1}}});
    ejecutar("update parametros_fac set par_tdo_codigo_conduces = null");
    EXPECT_EQ(prueba::rechazo([&] { GenerarConduceAlImprimir(c(), "FZ", 2, "ANA", ahora); }),
              kConduceNoGenerado + kFaltaTipoConduces);
    EXPECT_EQ(contar("conduces"), 3);
}

// The invoice booked its line's cost out of the stock account when it was posted; the average has
// moved since (a reception at another cost). Each note takes its share of that booked cost out of
// the stock, the last one what is left, so the stock's worth falls by what the account gave up:
// 1,000.00 for 3 units delivered one by one leaves 333.33, 333.34 and 333.33, and 50 units held at
// 33.33 (1,666.50) end as 47 worth 666.50.
TEST_P(GeneracionConduces, SaleAlCostoQueLaFacturaContabilizo)
{
    ejecutar("update facturas_detalle set dfa_cantidad = 3, dfa_pendientes = 3, dfa_costo_unitario = 333.3333,"
             " dfa_costo_total = 1000 where dfa_item = 1");
    ejecutar("update articulos_almacen set ara_costo_promedio = 33.33 where art_codigo = 'A1'");
    auto valorExistencia = [&] {
        db::Query q(c());
        q.sql("select ara_existencia, ara_costo_promedio from articulos_almacen where art_codigo = 'A1'").open();
        return std::llround(q.dbl("ara_existencia") * q.dbl("ara_costo_promedio") * 100);
    };
    auto salio = [&](qint64 numero) {
        db::Query q(c());
        q.sql("select dti_costo_total from transacciones_inv_detalle where tdo_codigo = 'CD' and tri_codigo = :n")
            .bind("n", numero)
            .open();
        return std::llround(q.dbl("dti_costo_total") * 100);
    };
    const struct {
        qint64 sale;
        qint64 queda;
    } pasos[] = {{33333, 133317}, {33334, 99983}, {33333, 66650}};
    for (const auto& p : pasos) {
        qint64 numero = 0;
        ASSERT_EQ(generar(nota(1, 1), &numero), "");
        EXPECT_EQ(salio(numero), p.sale) << "note " << numero;
        EXPECT_EQ(valorExistencia(), p.queda) << "note " << numero;
    }
    EXPECT_DOUBLE_EQ(existencia("A1"), 47);

    // A row worth less than that share while units stay (a cost update since, 10 units at 10.00):
    // the goods sold still leave, at the average; the note books what the invoice took beyond it.
    ejecutar("update facturas_detalle set dfa_pendientes = 3, dfa_entregadas = 0 where dfa_item = 1");
    ejecutar("update articulos_almacen set ara_existencia = 10, ara_costo_promedio = 10 where art_codigo = 'A1'");
    qint64 numero = 0;
    ASSERT_EQ(generar(nota(1, 1), &numero), "");
    EXPECT_EQ(salio(numero), 1000);
    EXPECT_EQ(valorExistencia(), 9000);
    EXPECT_DOUBLE_EQ(existencia("A1"), 9);
    EXPECT_DOUBLE_EQ(pendientes(1), 2);
}

QUIMBO_EN_MOTORES(GeneracionConduces);

}  // namespace
