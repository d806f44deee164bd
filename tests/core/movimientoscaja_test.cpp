#include <gtest/gtest.h>

#include "core/movimientoscaja.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

TEST(CodigoTurno, DigitoYDiaDelMes)
{
    struct Caso {
        int turno;
        QDate fecha;
        bool diaTurno;
        QString codigo;
    } casos[] = {
        {1, QDate(2026, 3, 3), true, "103"},
        {2, QDate(2026, 3, 15), true, "215"},
        {1, QDate(2026, 3, 3), false, "1"},
        {9, QDate(2026, 12, 31), false, "9"},
        {0, QDate(2026, 3, 3), true, ""},
        {10, QDate(2026, 3, 3), false, ""},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(CodigoTurno(k.turno, k.fecha, k.diaTurno), k.codigo) << k.turno;
}

class MovimientosCaja : public prueba::BaseDatos {
protected:
    const DocumentoCaja doc{"01", "01", "FC", 7};

    MovimientoCaja linea(int item, double monto, const QString& fpa = "EF")
    {
        MovimientoCaja m;
        m.ccd_item = item;
        m.caj_codigo = "C1";
        m.fpa_codigo = fpa;
        m.usr_codigo = "CAJERO";
        m.trs_fecha = QDate(2026, 5, 4);
        m.trs_monto = monto;
        m.mon_codigo = "RD";
        m.ccd_turno = "104";
        return m;
    }
};

// A document saved again with fewer payment lines keeps exactly its new lines, and another
// document's rows are never touched.
TEST_P(MovimientosCaja, GrabarDeNuevoDejaSoloLasLineasActuales)
{
    EscribirMovimientosCaja(c(), {"01", "01", "FC", 8}, {linea(1, 5), linea(2, 6), linea(3, 7)});
    EscribirMovimientosCaja(c(), doc, {linea(1, 100), linea(2, 50.005, "TC"), linea(3, 25)});
    EscribirMovimientosCaja(c(), doc, {linea(1, 80), linea(2, 20, "TC")});

    const QList<MovimientoCaja> m = LeerMovimientosCaja(c(), doc);
    ASSERT_EQ(m.size(), 2);
    EXPECT_DOUBLE_EQ(m[0].trs_monto, 80);
    EXPECT_EQ(m[1].fpa_codigo, "TC");
    EXPECT_EQ(m[1].ccd_estado, "A");
    EXPECT_EQ(m[1].ccd_turno, "104");
    EXPECT_EQ(m[1].trs_hora.size(), 4);
    EXPECT_EQ(m[0].trs_fecha, QDate(2026, 5, 4));
    EXPECT_EQ(contar("cuadre_caja_detalle", "trs_numero = 8"), 3);

    RechazarMovimientosCaja(c(), doc);
    for (const MovimientoCaja& r : LeerMovimientosCaja(c(), doc)) EXPECT_EQ(r.ccd_estado, "R");
    EXPECT_EQ(contar("cuadre_caja_detalle", "trs_numero = 8 and ccd_estado = 'A'"), 3);
}

// Lines numbered with a gap keep exactly their rows; a payment-form change keeps who took the
// money, where, when, in which state and shift, and rolls back with its caller.
TEST_P(MovimientosCaja, HuecosConservarYDeshacer)
{
    EscribirMovimientosCaja(c(), doc, {linea(1, 10), linea(2, 20), linea(3, 30)});
    EscribirMovimientosCaja(c(), doc, {linea(1, 10), linea(3, 35)});
    QList<MovimientoCaja> m = LeerMovimientosCaja(c(), doc);
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[1].ccd_item, 3);
    EXPECT_DOUBLE_EQ(m[1].trs_monto, 35);
    ejecutar("update cuadre_caja_detalle set ccd_estado = 'C', ccd_turno = '207' "
             "where trs_numero = 7 and ccd_item = 1");

    MovimientoCaja cambio = linea(1, 15, "TC");
    cambio.usr_codigo = "OTRO";
    cambio.caj_codigo = "C2";
    cambio.trs_fecha = QDate(2026, 6, 1);
    cambio.trs_hora = "2359";
    cambio.ccd_estado = "A";
    cambio.ccd_turno = "308";
    MovimientoCaja nueva = cambio;
    nueva.ccd_item = 2;
    EscribirMovimientosCaja(c(), doc, {cambio, nueva}, FilaExistente::Conservar);
    m = LeerMovimientosCaja(c(), doc);
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0].fpa_codigo, "TC");
    EXPECT_DOUBLE_EQ(m[0].trs_monto, 15);
    EXPECT_EQ(m[0].usr_codigo, "CAJERO");
    EXPECT_EQ(m[0].caj_codigo, "C1");
    EXPECT_EQ(m[0].trs_fecha, QDate(2026, 5, 4));
    EXPECT_NE(m[0].trs_hora, "2359");
    EXPECT_EQ(m[0].ccd_estado, "C");
    EXPECT_EQ(m[0].ccd_turno, "207");
    EXPECT_EQ(m[1].usr_codigo, "OTRO");  // a new row is the new line's
    EXPECT_EQ(m[1].trs_hora, "2359");
    EXPECT_EQ(m[1].ccd_estado, "A");
    EXPECT_EQ(m[1].ccd_turno, "308");

    {
        db::Transaction t(c());
        EscribirMovimientosCaja(c(), {"01", "01", "FC", 9}, {linea(1, 5)});
    }  // no commit: the caller's rollback takes the rows with it
    EXPECT_EQ(contar("cuadre_caja_detalle", "trs_numero = 9"), 0);
}

TEST_P(MovimientosCaja, CajaParametrosYTipo)
{
    EXPECT_FALSE(LeerCaja(c(), "01", "01", "C1"));
    EXPECT_EQ(ValidarCajaDocumento(std::nullopt, true), "Caja no encontrada.");
    prueba::insertarFila(c(), "caja",
                         {{"cia_codigo", "01"},
                          {"loc_codigo", "01"},
                          {"caj_codigo", "C1"},
                          {"caj_descripcion", "CAJA UNO"},
                          {"caj_estado", "C"},
                          {"caj_turno", "2"},
                          {"caj_ultimo_desembolso", 0}});
    const auto k = LeerCaja(c(), "01", "01", "C1");
    ASSERT_TRUE(k);
    EXPECT_FALSE(k->abierta());
    EXPECT_EQ(ValidarCajaDocumento(k, true), "Esta caja no esta abierta.");
    EXPECT_EQ(ValidarCajaDocumento(k, false), "");

    // No parameter row: the defaults.
    ParametrosCaja p = LeerParametrosCaja(c(), "01");
    EXPECT_FALSE(p.diaTurno);
    EXPECT_TRUE(p.mostrarCreditos);
    ejecutar("insert into parametro_caja (cia_codigo, par_dia_turno, par_show_ftcredito)"
             " values ('01', 'S', 'N')");
    p = LeerParametrosCaja(c(), "01");
    EXPECT_TRUE(p.diaTurno);
    EXPECT_FALSE(p.mostrarCreditos);

    prueba::tipoDocumento(c(), {.tdo = "RC", .tipo = "RI"});
    EXPECT_FALSE(TipoAfectaCaja(c(), "01", "RC"));
    ejecutar("update tipos_documentos set tdo_ind_cuadre_caja = 'S' where tdo_codigo = 'RC'");
    EXPECT_TRUE(TipoAfectaCaja(c(), "01", "RC"));
}

// The writer is the one place every saver of money goes through: a new active row into a desk
// that is not open is refused there, inside the caller's transaction, whatever screen sent it.
TEST_P(MovimientosCaja, UnaCajaCerradaNoRecibeFilasNuevas)
{
    prueba::insertarFila(c(), "caja", {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                       {"caj_codigo", "C1"}, {"caj_estado", "A"}, {"caj_turno", "1"}});
    EscribirMovimientosCaja(c(), doc, {linea(1, 1234.57)});
    ejecutar("update caja set caj_estado = 'C'");

    // Another document, or a new line of the stored one: refused, nothing written.
    for (const DocumentoCaja& d : {DocumentoCaja{"01", "01", "RC", 3}, doc}) {
        SCOPED_TRACE(d.tdo_codigo.toStdString());
        bool rehusada = false;
        try {
            db::Transaction t(c());
            EscribirMovimientosCaja(c(), d, {linea(1, 1234.57), linea(2, 10.10, "TC")});
            t.commit();
        } catch (const db::Error& e) {
            rehusada = true;
            EXPECT_EQ(e.text(), "Esta caja no esta abierta.");
        }
        EXPECT_TRUE(rehusada);
    }
    EXPECT_EQ(contar("cuadre_caja_detalle"), 1);

    // The stored row keeps its desk when its document is written again (a payment-form change
    // of a closed shift); a voided row records no money and goes through; a desk that is not
    // defined is left to the screens' own check.
    EscribirMovimientosCaja(c(), doc, {linea(1, 1000)}, FilaExistente::Conservar);
    MovimientoCaja nula = linea(1, 0);
    nula.ccd_estado = "R";
    EscribirMovimientosCaja(c(), {"01", "01", "RC", 4}, {nula});
    MovimientoCaja otra = linea(1, 5);
    otra.caj_codigo = "C9";
    EscribirMovimientosCaja(c(), {"01", "01", "RC", 5}, {otra});
    EXPECT_EQ(contar("cuadre_caja_detalle", "trs_numero = 7 and trs_monto = 1000"), 1);
    EXPECT_EQ(contar("cuadre_caja_detalle"), 3);
}

INSTANTIATE_TEST_SUITE_P(Motores, MovimientosCaja, testing::ValuesIn(prueba::motores()),
                         prueba::nombreMotor);

}  // namespace
