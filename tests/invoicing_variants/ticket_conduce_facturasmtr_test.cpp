// The transport invoice's ticket and delivery note as its print button makes them: the
// 40-column ticket written to the workstation's ticket file port, headed with the location and
// carrying the truck, the orders and the advances of the window; the copies; the printed mark and
// the log row; the delivery note written once per invoice before anything prints; and the
// customer checks the form's customer field makes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>

#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "invoicing/encabezado_reglas.h"
#include "invoicing/impresionfactura.h"
#include "invoicing_variants/screens/uprofacturasmtr.h"
#include "platform/db/query.h"
#include "platform/ui/stringgrid.h"
#include "support/datos.h"
#include "support/factura_prueba.h"
#include "support/fixture.h"
#include "support/rechazo.h"
#include "support/pantalla.h"

namespace {

using FacturasMtr = TFProFacturasMTR;

// A footer message of 100 characters: three lines of 40, 40 and 20.
const QString kPieTransporte = QString(40, 'A') + QString(40, 'B') + QString(20, 'C');

class TicketConduceMTR : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        if (HasFatalFailure()) return;
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_ruta = ruta();
        gs_cia_tipo_empresa = "TORVENLA";
        gs_loc_tipo_impresion.clear();
        gb_loc_ind_ncf = true;
        gb_sf_conduce = false;
        gb_modo_consulta = false;
        gb_transparentar_interes = false;
        gs_tdo_codigo_doc.clear();
        gi_numero_doc = 0;
        registrarVentanas();

        // Centred texts of even length, so each has the same padding on both sides.
        ejecutar("update companias set cia_descripcion = 'TRANSPORTES DEL CIBAO', "
                 "cia_slogan = 'SIEMPRE A TIEMPO', cia_rnc = '101-000001' where cia_codigo = '01'");
        ejecutar("update localidades set loc_descripcion = 'PLANTA DE SANTIAGO', "
                 "loc_direccion = 'AV. CIRCUNVALACION 100', loc_telefono = '809-555-0000' "
                 "where cia_codigo = '01' and loc_codigo = '01'");
        ejecutar("insert into unidades_medidas (unm_codigo, unm_descripcion) values ('M3', 'METROS')");
        prueba::insertarFila(c(), "medios_transporte",
                             {{"cia_codigo", "01"}, {"mtr_codigo", "T1"}, {"mtr_descripcion", "VOLTEO"},
                              {"mtr_color", "ROJO"}, {"mtr_modelo", "2010"}, {"mtr_capacidad", "12.5"},
                              {"mtr_estado", "A"}});
        prueba::factura(c(), {.tdo = "FZ",
                              .fac = 41,
                              .rnc = "101-01010-1",
                              .direccion = "C/ DUARTE 5",
                              .telefono = "809-555-7777",
                              .tipoDescripcion = "FACTURA AL CONTADO",
                              .pie = kPieTransporte,
                              .encabezados = "S",
                              .lineas = {{.art = "A1", .descripcion = "ARENA LAVADA", .cantidad = 2,
                                          .precio = 118, .unm = "M3"},
                                         {.art = "B1", .descripcion = "GRAVA", .cantidad = 1.5,
                                          .precio = 100, .tasa = 0, .unm = ""},
                                         {.art = "C1", .descripcion = "CALICHE", .cantidad = 3,
                                          .precio = 10, .tasa = 0, .unm = "M3"}},
                              .recibido = 430,
                              .devuelto = 14});
        ejecutar("update facturas set mtr_codigo = 'T1', fac_concepto = 'ENTREGAR EN OBRA'");
        // What the invoice's layouts join each line with.
        ejecutar("update facturas_detalle set alm_codigo = '01', tpi_codigo = '01', lin_codigo = 'L1', "
                 "sbl_codigo = 'S1'");
        // A cash type printed in point-of-sale format as the text ticket.
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'N', tdo_formato_impresion = 'P', "
                 "tdo_formato = 'T', tdo_modelo_impresion = '1', tdo_vista_previa = 'N', "
                 "tdo_autorizar_imprimir = 'N' where tdo_codigo = 'FZ'");
        escribir("puertopvta.txt", {ruta() + "ticket.prn"});
    }
    void TearDown() override
    {
        cerrar();
        gs_cia_tipo_empresa.clear();
        gb_sf_conduce = false;
        BaseDatos::TearDown();
    }

    // The form with the invoice's number, the truck, the orders and the advances in its fields.
    FacturasMtr& abrir(qint64 fac = 41, const QString& placa = "T1")
    {
        cerrar();
        auto* w = qobject_cast<FacturasMtr*>(CrearVentana("TFProFacturasMTR"));
        pantalla = w;
        prueba::activarVentana(w);
        w->editTdo_codigo->setText("FZ");
        w->editfac_codigo->setText(QString::number(fac));
        w->editcliente->setText("ANA DIAZ");
        w->editmtr_codigo->setText(placa);
        w->editmtr_codigoExit();
        w->memOrden->setPlainText("77\n78\n");
        w->chkVistaPrevia->setChecked(false);
        // Two advances of 15 characters each (30 in all) and a row with no amount applied.
        const QStringList filas[] = {{"01", "RC", "123456", "100.00"},
                                     {"01", "RC", "654321", "50.00"},
                                     {"01", "RC", "999", ""}};
        w->sgAnticipo->setRowCount(3);
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 4; ++col) w->sgAnticipo->setCells(col, r, filas[r][col]);
        return *w;
    }
    void cerrar() { prueba::cerrarVentana(pantalla); }
    QByteArray ticket()
    {
        QFile f(ruta() + "ticket.prn");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The ticket's lines with the workstation's time of the date line put as "hh:mm".
    QStringList lineasTicket()
    {
        QString t = QString::fromLatin1(ticket());
        t.replace(QRegularExpression("(Fecha\\.: \\d\\d/\\d\\d/\\d{4}   )\\d\\d:\\d\\d"), "\\1hh:mm");
        return t.split("\r\n");
    }
    QString impresa(qint64 fac = 41)
    {
        db::Query q(c(), "select fac_ind_impresa from facturas where tdo_codigo = 'FZ' and fac_codigo = :f");
        q.bind("f", fac).open();
        return q.str("fac_ind_impresa").trimmed();
    }
    void imprimir(FacturasMtr& f)
    {
        (*mensajes)->clear();
        f.btnImprimirClick();
    }
    // The delivery notes wanted with the invoice, under type CD whose last number is 7.
    void conConduces()
    {
        gb_sf_conduce = true;
        prueba::tipoDocumento(c(), {.tdo = "CD", .tipo = "CD", .entradaSalida = "S", .secuencia = 7});
        ejecutar("delete from parametros_fac where cia_codigo = '01'");
        prueba::insertarFila(c(), "parametros_fac",
                             {{"cia_codigo", "01"}, {"par_tdo_codigo_conduces", "CD"}, {"par_sf_conduce", "S"}});
    }
    QString mensajesTexto() const { return (*mensajes)->texts().join("\n"); }

    QPointer<QWidget> pantalla;
};
QUIMBO_EN_MOTORES(TicketConduceMTR);

QString centro(const QString& t)
{
    const QString lado((40 - t.size()) / 2, ' ');
    return lado + t + lado;
}

// The whole ticket, line by line: the location heads it, the NCF and the customer, the seller
// and condition, both order numbers on one line, the truck, a line without unit, the totals, the
// footer of 100 characters on three lines, the advances on 24 + 6 characters, and the printer's
// closing sequences. Without a truck the same ticket has neither truck line.
TEST_P(TicketConduceMTR, TicketLinesWithAndWithoutTheTruck)
{
    const QString guiones(40, '-');
    const QStringList inicio = {
        centro("PLANTA DE SANTIAGO"),
        centro("SIEMPRE A TIEMPO"),
        centro("AV. CIRCUNVALACION 100"),
        centro("809-555-0000"),
        centro("RNC:101-000001"),
        " ",
        centro("FACTURA AL CONTADO"),
        "Numero: 41",
        "Fecha.: 07/03/2026   hh:mm",
        "NCF...: 00000000B0200000001",
        "CONSUMIDOR FINAL",
        " ",
        "Cliente: ANA DIAZ",
        "RNC...: 101-01010-1",
        "C/ DUARTE 5",
        "Telefono: 809-555-7777",
        "Vendedor: VENDEDOR UNO",
        QString::fromUtf8("Condición: CONTADO"),
        "No. Orden: 77, 78",
    };
    const QStringList camion = {"PLACA: T1", "VOLTEO ROJO 2010 12.5M3"};
    const QStringList resto = {
        guiones,
        "  Cantidad UNIDAD     Precio     Importe",
        guiones,
        "ARENA LAVADA",
        "      2.00 METROS     118.00     236.00",
        "GRAVA",
        "      1.50            100.00     150.00",
        "CALICHE",
        "      3.00 METROS      10.00      30.00",
        guiones,
        "                 Sub Total:       380.00",
        "                 Descuento:         0.00",
        "                 Impuestos:        36.00",
        "                 Total....:       416.00",
        "",
        "              Valor Pagado:       430.00",
        "            Valor Devuelto:        14.00",
        "",
        QString(40, 'A'),
        QString(40, 'B'),
        QString(20, 'C'),
        " ",
        "Anticipo(s): 01-RC: 123456  01-RC: 65",
        "4321  ",
        " ",
        " ",
        " ",
        "\x1bi",
        QString("\x1b") + "d" + QChar(0),
        "",
    };
    struct Caso {
        const char* nombre;
        QString placa;
        QStringList lineas;
    };
    const Caso casos[] = {
        {"with the truck", "T1", inicio + camion + resto},
        {"without a truck", "", inicio + resto},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("update facturas set fac_ind_impresa = 'N'");
        QFile::remove(ruta() + "ticket.prn");
        FacturasMtr& f = abrir(41, k.placa);
        imprimir(f);
        EXPECT_EQ(lineasTicket().join('\n').toStdString(), k.lineas.join('\n').toStdString())
            << mensajesTexto().toStdString();
        EXPECT_EQ(impresa(), "S");
    }
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'impresion'"), 2);
    // The accent goes out in the ANSI code page, one byte.
    EXPECT_TRUE(ticket().contains("Condici\xf3n: CONTADO"));
}

// "Copias" gives the number of tickets beyond the first; each ticket replaces the file, marks the
// invoice printed and logs the print once. A port that cannot be opened prints and marks nothing,
// says so once whatever the copies, and leaves no transaction open.
TEST_P(TicketConduceMTR, CopiesMarkAndAPortThatFails)
{
    struct Caso {
        QString copias;
        int tickets;
    };
    for (const Caso& k : {Caso{"", 1}, Caso{"0", 1}, Caso{"1", 2}, Caso{"2", 3}}) {
        SCOPED_TRACE(k.copias.toStdString());
        ejecutar("update facturas set fac_ind_impresa = 'N'");
        ejecutar("delete from proceso_ejecutado");
        FacturasMtr& f = abrir();
        f.editcopias->setText(k.copias);
        imprimir(f);
        EXPECT_EQ(contar("proceso_ejecutado",
                         "proceso = 'impresion' and tdo_codigo = 'FZ' and numero = 41"),
                  k.tickets)
            << mensajesTexto().toStdString();
        EXPECT_EQ(impresa(), "S");
        // The file holds the last ticket only.
        EXPECT_EQ(ticket().count("PLACA: T1"), 1);
    }

    ejecutar("update facturas set fac_ind_impresa = 'N'");
    ejecutar("delete from proceso_ejecutado");
    escribir("puertopvta.txt", {ruta() + "no/existe/ticket.prn"});
    FacturasMtr& f = abrir();
    f.editcopias->setText("2");
    imprimir(f);
    // Said once, not once per copy.
    ASSERT_EQ((*mensajes)->texts().size(), 1) << mensajesTexto().toStdString();
    EXPECT_TRUE((*mensajes)->contains("no/existe/ticket.prn")) << mensajesTexto().toStdString();
    EXPECT_EQ(impresa(), "N");
    EXPECT_EQ(contar("proceso_ejecutado"), 0);
    EXPECT_FALSE(c().inTransaction());
}

// With delivery notes on invoicing, the first print writes one note for the invoice: one row per
// line, items 1 to 3, the whole quantity ordered and delivered, begun by the user, with the
// invoice's seller, customer, date and concept; the note's print screen gets the invoice. A later
// print finds the note and writes no other.
TEST_P(TicketConduceMTR, DeliveryNoteOncePerInvoice)
{
    conConduces();
    FacturasMtr& f = abrir();
    imprimir(f);
    ASSERT_FALSE(ticket().isEmpty()) << mensajesTexto().toStdString();
    EXPECT_EQ(gs_tdo_codigo_doc, "FZ");
    EXPECT_EQ(gi_numero_doc, 41);

    db::Query q(c(), "select * from conduces order by con_item");
    q.open();
    ASSERT_EQ(q.rows().size(), 3);
    const QStringList arts = {"A1", "B1", "C1"};
    const QList<double> cantidades = {2, 1.5, 3};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const db::Row& r = q.rows().at(i);
        EXPECT_EQ(r.str("tdo_codigo").trimmed(), "CD");
        EXPECT_EQ(r.integer("con_numero"), 8);
        EXPECT_EQ(r.integer("con_item"), i + 1);
        EXPECT_EQ(r.str("art_codigo").trimmed(), arts[i]);
        EXPECT_EQ(r.str("alm_codigo").trimmed(), "01");
        EXPECT_DOUBLE_EQ(r.dbl("con_cantidad"), cantidades[i]);
        EXPECT_DOUBLE_EQ(r.dbl("con_entregadas"), cantidades[i]);
        EXPECT_DOUBLE_EQ(r.dbl("con_pendientes"), 0);
        EXPECT_EQ(r.str("tdo_codigo_factura").trimmed(), "FZ");
        EXPECT_EQ(r.integer("fac_numero"), 41);
        EXPECT_EQ(r.str("ven_codigo").trimmed(), "V1");
        EXPECT_EQ(r.str("clt_codigo").trimmed(), "C1");
        EXPECT_EQ(r.date("con_fecha"), QDate(2026, 3, 7));
        EXPECT_EQ(r.date("con_fecha_iniciado"), QDate(2026, 3, 7));
        EXPECT_EQ(r.str("con_comentario"), "ENTREGAR EN OBRA");
        EXPECT_EQ(r.str("con_estado"), "A");
        EXPECT_EQ(r.str("con_ind_iniciado"), "S");
        EXPECT_EQ(r.str("usr_iniciado_por").trimmed(), "ANA");
        EXPECT_EQ(r.str("usr_codigo_add").trimmed(), "ANA");
        EXPECT_EQ(r.str("con_ind_enviado"), "N");
        EXPECT_EQ(r.str("con_ind_entregado"), "N");
        EXPECT_EQ(r.str("mtr_codigo").trimmed(), "");
    }

    ejecutar("update facturas set fac_ind_impresa = 'N'");
    QFile::remove(ruta() + "ticket.prn");
    imprimir(f);
    EXPECT_FALSE(ticket().isEmpty()) << mensajesTexto().toStdString();
    EXPECT_EQ(contar("conduces"), 3);
    db::Query s(c(), "select tdo_secuencia from secuencia_documentos_loc where tdo_codigo = 'CD'");
    s.open();
    EXPECT_EQ(s.integer("tdo_secuencia"), 8);
}

// A note that cannot be written stops the print: the user is told why and that the invoice
// cannot print; nothing of the note stays, no ticket is written and the invoice is not marked.
TEST_P(TicketConduceMTR, NoteThatFailsStopsThePrint)
{
    conConduces();
    struct Caso {
        const char* nombre;
        QString quitar;
    };
    const Caso casos[] = {
        {"no sequence for the note type", "delete from secuencia_documentos_loc where tdo_codigo = 'CD'"},
        {"no note type", "update parametros_fac set par_tdo_codigo_conduces = null"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar(k.quitar);
        FacturasMtr& f = abrir();
        imprimir(f);
        EXPECT_TRUE((*mensajes)->contains(kConduceNoGenerado)) << mensajesTexto().toStdString();
        EXPECT_EQ((*mensajes)->last(), kConduceNoImprime);
        EXPECT_EQ(contar("conduces"), 0);
        EXPECT_TRUE(ticket().isEmpty());
        EXPECT_EQ(impresa(), "N");
        EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'impresion'"), 0);
        EXPECT_FALSE(c().inTransaction());
        EXPECT_TRUE(gs_tdo_codigo_doc.isEmpty());
    }
}

// A customer is complete with references, guarantors and job records in the working company; a
// pending invoice counts only in the working company and location, and the form's customer field
// refuses a new invoice for a customer with one here, not for one pending elsewhere.
TEST_P(TicketConduceMTR, CustomerChecks)
{
    prueba::clienteCompleto(c(), {.clt = "K1", .fiador = "PEDRO"});
    prueba::clienteCompleto(c(), {.clt = "K2", .trabajos = {}, .fiador = "PEDRO"});
    prueba::clienteCompleto(c(), {.clt = "K3"});
    prueba::clienteCompleto(c(), {.clt = "K4", .referencias = {}, .fiador = "PEDRO"});
    struct Completo {
        QString clt;
        bool completo;
    };
    for (const Completo& k : {Completo{"K1", true}, Completo{"K2", false}, Completo{"K3", false},
                              Completo{"K4", false}, Completo{"NADIE", false}}) {
        SCOPED_TRACE(k.clt.toStdString());
        EXPECT_EQ(ClienteCompleto(c(), k.clt), k.completo);
    }
    // K1 complete in company 01 is not complete in company 02.
    gs_cia_codigo = "02";
    EXPECT_FALSE(ClienteCompleto(c(), "K1"));
    gs_cia_codigo = "01";

    ejecutar("update clientes set clt_estado = 'A'");
    auto pendiente = [&](const char* loc, qint64 fac, const char* clt, const char* estado) {
        prueba::insertarFila(c(), "facturas",
                             {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", "FZ"}, {"fac_codigo", fac},
                              {"clt_codigo", clt}, {"fac_estado", estado}, {"fac_fecha", QDate(2026, 3, 2)}});
    };
    pendiente("02", 90, "K1", "P");  // another location
    pendiente("01", 91, "K1", "A");  // posted
    pendiente("01", 92, "K3", "P");
    pendiente("01", 93, "K3", "P");
    EXPECT_EQ(FacturaPendienteCliente(c(), "K1"), std::nullopt);
    EXPECT_EQ(FacturaPendienteCliente(c(), "K3"), std::optional<qint64>(92));

    struct Salida {
        QString clt;
        QString rechazo;
    };
    for (const Salida& k : {Salida{"K1", ""}, Salida{"K3", kFacturasPendientes}}) {
        SCOPED_TRACE(k.clt.toStdString());
        FacturasMtr& f = abrir();
        f.editfac_codigo->clear();
        f.sgAnticipo->setRowCount(1);
        for (int col = 0; col < 4; ++col) f.sgAnticipo->setCells(col, 0, QString());
        f.editclt_codigo->setText(k.clt);
        (*mensajes)->clear();
        EXPECT_EQ(prueba::rechazo([&] { f.editclt_codigoExit(); }), k.rechazo)
            << mensajesTexto().toStdString();
    }
}

}  // namespace
