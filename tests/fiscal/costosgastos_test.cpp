#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <string>
#include <tuple>

#include "core/context/globals.h"
#include "core/documents/ncfsuplidor.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "fiscal/costosgastos.h"
#include "fiscal/reports/urepcostosgastos.h"
#include "platform/db/query.h"
#include "platform/office/xlsx.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/informe.h"
#include "support/pantalla.h"

namespace {

// January 2020: a cash-desk expense at location 01 and a purchase in dollars at location 02,
// with the documents that must stay out of the 606 around them.
class CostosGastos : public prueba::PantallaConNavegador {
  protected:
    void SetUp() override
    {
        PantallaConNavegador::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        registrarVentanas();
        ejecutar("update companias set cia_rnc = '101-00000-1' where cia_codigo = '01'");
        prueba::localidad(c(), "02");
        prueba::tipoDocumento(c(), {.tdo = "D6", .tipo = "DE", .entradaSalida = "S",
                                    .afectaExistencia = "N"});
        prueba::tipoDocumento(c(), {.tdo = "C6", .tipo = "CO", .afectaCxp = "S"});
        prueba::tipoDocumento(c(), {.tdo = "J6", .tipo = "AJ"});
        prueba::suplidor(c(), "S1", "MATERIALES DEL ESTE");
        ejecutar("update suplidores set sup_rnc = ' 001-1234567-8 ' where sup_codigo = 'S1'");

        desembolso(1, QDate(2020, 1, 5), "B0100000010", "A");
        desembolso(2, QDate(2020, 1, 6), "", "A");              // no receipt number
        desembolso(3, QDate(2020, 1, 7), "B0100000011", "R");   // annulled
        desembolso(4, QDate(2020, 2, 1), "B0100000012", "A");   // next month
        compra("C6", 1, "B0100000020");
        compra("J6", 2, "B0100000021");  // an adjustment is no purchase
    }
    void desembolso(qint64 n, const QDate& fecha, const QString& ncf, const QString& estado)
    {
        prueba::insertarFila(
            c(), "desembolsos_caja",
            {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "01"},
             {"tdo_codigo", "D6"}, {"dec_codigo", n}, {"dec_fecha", fecha},
             {"dec_beneficiario", "FERRETERIA X"}, {"dec_rnc", "131-00012-3"},
             {"dec_subtotal", 100}, {"dec_itbis", 18}, {"dec_otros_impuestos", 2},
             {"dec_monto", 120}, {"ccg_codigo", "02"}, {"dec_ncf", ncf}, {"dec_estado", estado}});
    }
    void compra(const QString& tdo, qint64 n, const QString& ncf)
    {
        prueba::insertarFila(
            c(), "transacciones_inv",
            {{"cia_codigo", "01"}, {"loc_codigo", "02"}, {"tdo_codigo", tdo}, {"tri_codigo", n},
             {"tri_fecha", QDate(2020, 1, 10)}, {"sup_codigo", "S1"}, {"tri_costo_bruto", 1000},
             {"tri_total_descuento", 100}, {"tri_total_itbis", 162}, {"tri_costo_neto", 1062},
             {"tri_estado", "A"}, {"mon_codigo", "US"}, {"mon_tasa", 2}, {"ccg_codigo", "09"},
             {"tri_ncf", ncf}});
    }
    // A return to the supplier of purchase ord of type C6 at location 02, as an earlier system
    // may have left it with the supplier's credit note: no screen records one.
    void devolucion(qint64 n, const QString& ncf, const QString& estado, qint64 ord)
    {
        prueba::tipoDocumento(c(), {.tdo = "V6", .tipo = "DC", .entradaSalida = "S",
                                    .afectaCxp = "S"});
        prueba::insertarFila(
            c(), "transacciones_inv",
            {{"cia_codigo", "01"}, {"loc_codigo", "02"}, {"tdo_codigo", "V6"}, {"tri_codigo", n},
             {"tri_fecha", QDate(2020, 1, 12)}, {"sup_codigo", "S1"}, {"tri_costo_bruto", 220},
             {"tri_total_descuento", 20}, {"tri_total_itbis", 36}, {"tri_costo_neto", 236},
             {"tri_estado", estado}, {"mon_codigo", "US"}, {"mon_tasa", 2}, {"ccg_codigo", "09"},
             {"tdo_codigo_orden", "C6"}, {"ord_codigo", ord}, {"tri_ncf", ncf}});
    }
    TFcxpRepRelacionCostosGastos& pantalla606()
    {
        auto& p = abrir<TFcxpRepRelacionCostosGastos>();
        p.presentar = [this](report::Report& r) { texto = r.generate().texts(0); };
        p.editcxp_Fechad->setText("01/01/2020");
        p.editcxp_fechah->setText("31/01/2020");
        return p;
    }
    QStringList texto;
};

QUIMBO_EN_MOTORES(CostosGastos);

TEST_P(CostosGastos, WorkbookDeclaresEachReceiptOfTheMonth)
{
    devolucion(1, "B0400000030", "A", 1);
    auto& p = pantalla606();
    p.btnImprimir->click();
    const QString archivo = ruta() + "documentos/606-202001.xlsx";
    ASSERT_EQ(p.archivo(), archivo) << (*mensajes)->last().toStdString();
    EXPECT_EQ((*mensajes)->last(), "Reporte generado correctamente: " + archivo);
    EXPECT_TRUE(texto.isEmpty());

    const office::SheetData hoja = office::readFirstSheet(archivo);
    ASSERT_EQ(hoja.rowCount(), 4);
    ASSERT_EQ(Columnas606().size(), 28);
    for (int j = 0; j < 28; ++j) EXPECT_EQ(hoja.text(0, j), Columnas606()[j].titulo);
    EXPECT_EQ(hoja.text(0, 5), "Períiodo");
    EXPECT_EQ(hoja.text(0, 27), "Número Transacción");
    // Text columns up to "Día Pago", then the amounts, then payment form and document.
    const QStringList textos[] = {
        {"131000123", "1", "02", "B0100000010", "", "202001", "05", "202001", "05"},
        {"00112345678", "2", "09", "B0100000020", "", "202001", "10", "", ""},
        {"00112345678", "2", "09", "B0400000030", "B0100000020", "202001", "12", "", ""},
    };
    const QList<double> montos[] = {
        {0, 0, 100, 18, 0, 0, 0, 18, 0, 0, 0, 0, 0, 2, 0},
        {0, 1800, 1800, 324, 0, 0, 0, 324, 0, 0, 0, 0, 0, 0, 0},
        {0, 400, 400, 72, 0, 0, 0, 72, 0, 0, 0, 0, 0, 0, 0},
    };
    const QStringList finales[] = {
        {"01", "01", "D6", "1"}, {"04", "02", "C6", "1"}, {"04", "02", "V6", "1"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        for (int j = 0; j < 9; ++j) EXPECT_EQ(hoja.text(i + 1, j), textos[i][j]) << j;
        for (int j = 0; j < montos[i].size(); ++j) {
            // "Tipo Retencion ISR" is a code among the amounts.
            if (j + 9 == 18) {
                EXPECT_EQ(hoja.text(i + 1, 18), "");
                continue;
            }
            EXPECT_NEAR(hoja.cell(i + 1, j + 9).toDouble(), montos[i][j], 1e-9) << j + 9;
        }
        for (int j = 0; j < 4; ++j) EXPECT_EQ(hoja.text(i + 1, 24 + j), finales[i][j]) << 24 + j;
    }
}

// The 606's rows of a seeded month, every column, as the view gave them when each kind of stock
// document was read in a pass of its own: purchases and returns read in one pass give the same
// rows. A purchase that names a purchase order does not take that order's receipt. Amounts are
// converted to the cent half away from zero, in whole numbers: 10.10 at 58.25 is 588.33 (the
// pin read 588.32 while the double's product was printed); its parts, which do not add up to
// it, stay as they are.
TEST_P(CostosGastos, View606RowsStayTheSameOnASeededMonth)
{
    compra("C6", 3, "B0100000022");
    ejecutar("update transacciones_inv set tdo_codigo_orden = 'C6', ord_codigo = 3,"
             " tri_costo_neto = 10.10, mon_tasa = 58.25 where tdo_codigo = 'C6' and tri_codigo = 1");
    devolucion(1, "B0400000030", "A", 1);
    devolucion(2, "B0400000031", "R", 1);  // annulled
    devolucion(3, "", "A", 1);             // no credit note
    devolucion(4, "B0400000032", "P", 7);  // its purchase is not there
    const auto leer = [this](const QString& localidades) {
        QStringList filas;
        auto q = Consulta606(c(), "01", QDate(2020, 1, 1), QDate(2020, 1, 31), localidades);
        for (const db::Row& r : q->abrir().rows()) {
            QStringList campos;
            for (const QString& columna : r.columnNames()) {
                if (columna == "fecha_trs") {
                    campos << r.date(columna).toString(Qt::ISODate);
                    continue;
                }
                const QVariant v = r.value(columna);
                // Amounts as numbers (one engine gives decimals as text), codes as text.
                bool convierte = false;
                v.toString().toDouble(&convierte);
                const bool numero = v.typeId() == QMetaType::Double ||
                                    v.typeId() == QMetaType::Int ||
                                    v.typeId() == QMetaType::LongLong ||
                                    (convierte && v.toString().contains('.'));
                campos << (numero ? QString::number(v.toDouble(), 'f', 2) : r.str(columna).trimmed());
            }
            filas << campos.join('|');
        }
        return filas;
    };
    // Key, date, kind, receipt, beneficiary, document, amounts, RNC, type of id, goods or
    // services, receipt modified, periods, then the declared amounts and the payment form.
    const QStringList mes = {
        "01|01|2020-01-05|1.00|B0100000010|FERRETERIA X|D6|1.00|120.00|131000123|1|02||202001|05|202001|05|0.00|0.00|100.00|18.00|0.00|0.00|0.00|18.00|0.00||0.00|0.00|0.00|2.00|0.00|01",
        "01|02|2020-01-10|2.00|B0100000020|MATERIALES DEL ESTE|C6|1.00|588.33|00112345678|2|09||202001|10|||0.00|52425.00|52425.00|9436.50|0.00|0.00|0.00|9436.50|0.00||0.00|0.00|0.00|0.00|0.00|04",
        "01|02|2020-01-10|2.00|B0100000022|MATERIALES DEL ESTE|C6|3.00|2124.00|00112345678|2|09||202001|10|||0.00|1800.00|1800.00|324.00|0.00|0.00|0.00|324.00|0.00||0.00|0.00|0.00|0.00|0.00|04",
        "01|02|2020-01-12|3.00|B0400000030|MATERIALES DEL ESTE|V6|1.00|472.00|00112345678|2|09|B0100000020|202001|12|||0.00|400.00|400.00|72.00|0.00|0.00|0.00|72.00|0.00||0.00|0.00|0.00|0.00|0.00|04",
        "01|02|2020-01-12|3.00|B0400000032|MATERIALES DEL ESTE|V6|4.00|472.00|00112345678|2|09||202001|12|||0.00|400.00|400.00|72.00|0.00|0.00|0.00|72.00|0.00||0.00|0.00|0.00|0.00|0.00|04",
    };
    // As text, so a difference shows the rows.
    EXPECT_EQ(leer({}).join('\n').toStdString(), mes.join('\n').toStdString());
    EXPECT_EQ(leer("02").join('\n').toStdString(), mes.mid(1).join('\n').toStdString());
}

// A return to the supplier declares the supplier's credit note, naming the receipt of the
// purchase it gives back; one without a note or annulled is left out.
TEST_P(CostosGastos, SuppliersCreditNotesModifyThePurchaseReceipt)
{
    devolucion(1, "B0400000030", "A", 1);
    devolucion(2, "B0400000031", "R", 1);  // annulled
    devolucion(3, "", "A", 1);             // no credit note
    devolucion(4, "B0400000032", "P", 7);  // its purchase is not there
    QStringList filas;
    auto q = Consulta606(c(), "01", QDate(2020, 1, 1), QDate(2020, 1, 31), "02");
    for (const db::Row& r : q->abrir().rows())
        filas << QString("%1 %2 %3 %4 %5 %6")
                     .arg(r.str("orden"), r.str("comprobante_fiscal"),
                          r.str("comprobante_fiscal_afectado"), r.str("tdo_codigo"),
                          r.str("numero_transaccion"))
                     .arg(r.dbl("total_neto"));
    EXPECT_EQ(filas, QStringList({"2 B0100000020  C6 1 2124", "3 B0400000030 B0100000020 V6 1 472",
                                  "3 B0400000032  V6 4 472"}));
}

// The supplier documents of payables and banks beside the stock ones: supplier invoices, with
// their instalments once posted, charges and notes typed in payables, bank debits and checks.
class CostosGastosCxp : public CostosGastos {
  protected:
    void SetUp() override
    {
        CostosGastos::SetUp();
        if (HasFatalFailure()) return;
        prueba::tipoDocumento(c(), {.tdo = "FS", .tipo = "FA", .afectaExistencia = "N",
                                    .afectaCxp = "S"});
        prueba::tipoDocumento(c(), {.tdo = "G6", .tipo = "CO", .afectaExistencia = "N",
                                    .afectaCxp = "S"});
        prueba::tipoDocumento(c(), {.tdo = "N6", .tipo = "NC", .afectaExistencia = "N",
                                    .afectaCxp = "S", .debitoCredito = "C"});
        prueba::insertarFila(c(), "bancos", {{"cia_codigo", "01"}, {"ban_codigo", "B1"},
                                             {"ban_descripcion", "BANCO"},
                                             {"ban_rnc", "401-00000-7"}, {"ban_estado", "A"}});
        prueba::insertarFila(c(), "bancos_cuentas",
                             {{"cia_codigo", "01"}, {"ban_codigo", "B1"}, {"cta_numero", "100"},
                              {"cta_descripcion", "CUENTA"}, {"loc_codigo", "01"}});
    }
    void facturaCxp(qint64 n, const QString& ncf, double bruto, double itbis, const QString& estado)
    {
        prueba::insertarFila(c(), "facturas_cxp",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FS"},
                              {"fcp_codigo", n}, {"fcp_fecha", QDate(2020, 1, 15)},
                              {"sup_codigo", "S1"}, {"fcp_ncf", ncf}, {"fcp_monto_bruto", bruto},
                              {"fcp_monto_itbis", itbis}, {"fcp_monto", bruto + itbis},
                              {"fcp_estado", estado}});
    }
    void cxp(const QString& tdo, qint64 n, int item, const QString& ncf, double original,
             double itbis, const QString& estado, const QString& modificado = {})
    {
        prueba::insertarFila(
            c(), "transacciones_cxp",
            {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", tdo}, {"cxp_codigo", n},
             {"cxp_item", item}, {"sup_codigo", "S1"}, {"cxp_fecha", QDate(2020, 1, 16)},
             {"cxp_monto_original", original}, {"cxp_itbis", itbis},
             {"cxp_itbis_retenido", itbis}, {"cxp_ncf", ncf}, {"ncf_modificado", modificado},
             {"mon_codigo", "RD"}, {"mon_tasa", 1}, {"cxp_estado", estado}});
    }
    void banco(const QString& tipo, qint64 n, const QString& sup, double monto, double tasa,
               const QString& ncf, const QString& estado)
    {
        prueba::insertarFila(c(), "bancos_transacciones",
                             {{"cia_codigo", "01"}, {"ban_codigo", "B1"}, {"cta_numero", "100"},
                              {"bat_tipo", tipo}, {"bat_numero", n},
                              {"bat_fecha", QDate(2020, 1, 20)}, {"sup_codigo", sup},
                              {"bat_monto", monto}, {"mon_tasa", tasa}, {"bat_ncf", ncf},
                              {"bat_estado", estado}});
    }
    // The month's workbook: per receipt, its identification, receipt modified, amounts, payment
    // form and document, read back from the cells.
    QMap<QString, QString> libro()
    {
        auto& p = pantalla606();
        p.btnImprimir->click();
        const office::SheetData hoja = office::readFirstSheet(ruta() + "documentos/606-202001.xlsx");
        QMap<QString, QString> filas;
        for (int i = 1; i < hoja.rowCount(); ++i) {
            QStringList c{hoja.text(i, 0), hoja.text(i, 1), hoja.text(i, 4), hoja.text(i, 7)};
            for (int j : {10, 11, 12, 13, 16}) c << QString::number(hoja.cell(i, j).toDouble(), 'f', 4);
            c << hoja.text(i, 24) << hoja.text(i, 26) << hoja.text(i, 27);
            const QString ncf = hoja.text(i, 3);
            EXPECT_FALSE(filas.contains(ncf)) << "twice: " << ncf.toStdString();
            filas.insert(ncf, c.join('|'));
        }
        return filas;
    }
};
QUIMBO_EN_MOTORES(CostosGastosCxp);

// A month with a purchase in dollars (NCF B0100000123) and a payables invoice FS-5 of 11,800.00
// (B0100000456) declares both, and every other document carrying a supplier's receipt once:
// a posted supplier invoice beside its instalments, a reception whose receipt a supplier invoice
// carries (the invoice, with its payment form), a posted purchase beside the payables rows of its
// posting, a charge and a note typed in payables, a bank debit and a check. Rejected documents
// are left out.
TEST_P(CostosGastosCxp, EveryDocumentCarryingASuppliersReceiptIsDeclaredOnce)
{
    compra("C6", 5, "B0100000123");
    facturaCxp(5, "B0100000456", 10000, 1800, "P");
    facturaCxp(6, "B0100000460", 500, 90, "A");
    cxp("FS", 6, 1, "B0100000460", 295, 45, "A");
    cxp("FS", 6, 2, "B0100000460", 295, 45, "A");
    compra("C6", 7, "B0100000777");
    facturaCxp(8, "B0100000777", 900, 162, "A");
    compra("C6", 9, "B0100000999");
    ejecutar("update transacciones_inv set loc_codigo = '01' where tri_codigo = 9");
    cxp("C6", 9, 1, "B0100000999", 1062, 162, "A");
    cxp("G6", 10, 1, "B0100000600", 2360, 360, "P");
    cxp("N6", 11, 1, "B0400000601", 500, 0, "P", "B0100000600");
    banco("DEB", 1, "", 59, 1, "B0100000700", "A");
    banco("CHK", 2, "S1", 100, 58.7325, "B1300000701", "P");
    facturaCxp(12, "B0100000800", 100, 18, "R");
    cxp("G6", 13, 1, "B0100000801", 100, 18, "R");
    banco("DEB", 3, "", 10, 1, "B0100000802", "R");

    const QString s1 = "00112345678|2";
    const QMap<QString, QString> esperado{
        {"B0100000010", "131000123|1||202001|0.0000|100.0000|18.0000|0.0000|18.0000|01|D6|1"},
        {"B0100000020", s1 + "|||1800.0000|1800.0000|324.0000|0.0000|324.0000|04|C6|1"},
        {"B0100000123", s1 + "|||1800.0000|1800.0000|324.0000|0.0000|324.0000|04|C6|5"},
        {"B0100000456", s1 + "|||0.0000|10000.0000|1800.0000|0.0000|1800.0000|04|FS|5"},
        {"B0100000460", s1 + "|||0.0000|500.0000|90.0000|0.0000|90.0000|04|FS|6"},
        {"B0100000777", s1 + "|||0.0000|900.0000|162.0000|0.0000|162.0000|04|FS|8"},
        {"B0100000999", s1 + "|||1800.0000|1800.0000|324.0000|0.0000|324.0000|04|C6|9"},
        {"B0100000600", s1 + "|||0.0000|2000.0000|360.0000|360.0000|360.0000|04|G6|10"},
        {"B0400000601",
         s1 + "|B0100000600||0.0000|500.0000|0.0000|0.0000|0.0000|06|N6|11"},
        {"B0100000700", "401000007|1||202001|0.0000|59.0000|0.0000|0.0000|0.0000|02|DEB|1"},
        {"B1300000701", s1 + "||202001|0.0000|5873.2500|0.0000|0.0000|0.0000|02|CHK|2"},
    };
    EXPECT_EQ(libro(), esperado);
}

// A dollar purchase is declared in pesos to the cent: US$ 370.37 of goods and 66.67 of ITBIS at
// 58.7325 (21,752.756025 and 3,915.695775 multiplied out) each converted once, 21,752.76 and
// 3,915.70, are a cent more than the net converted, 25,668.45: the goods, the larger, take the
// cent. The cells hold two decimals.
TEST_P(CostosGastosCxp, ADollarPurchaseIsDeclaredInPesosToTheCent)
{
    ejecutar("delete from transacciones_inv");
    ejecutar("delete from desembolsos_caja");
    compra("C6", 1, "B0100000123");
    ejecutar("update transacciones_inv set tri_costo_bruto = 370.37, tri_total_descuento = 0,"
             " tri_total_itbis = 66.67, tri_costo_neto = 437.04, mon_tasa = 58.7325");
    EXPECT_EQ(libro().value("B0100000123"),
              "00112345678|2|||21752.7500|21752.7500|3915.7000|0.0000|3915.7000|04|C6|1");
    auto q = Consulta606(c(), "01", QDate(2020, 1, 1), QDate(2020, 1, 31), {});
    EXPECT_EQ(QString::number(q->abrir().rows().first().dbl("total_neto"), 'f', 4), "25668.4500");
}

// A supplier's receipt is one document: entering it again for the same supplier finds the one
// that holds it in every kind of document, by the supplier's code or its RNC or cédula; never the
// document itself, nor its own posted instalments, nor a rejected one, nor another supplier's.
TEST_P(CostosGastosCxp, ASuppliersReceiptAlreadyRecordedIsFoundWhereverItWasEntered)
{
    prueba::suplidor(c(), "S2", "OTRO");
    ejecutar("update suplidores set sup_cedula = '001-1234567-8' where sup_codigo = 'S2'");
    prueba::suplidor(c(), "S3", "TERCERO");
    facturaCxp(5, "B0100000456", 10000, 1800, "A");
    cxp("FS", 5, 1, "B0100000456", 11800, 1800, "A");
    cxp("G6", 10, 1, "B0100000600", 2360, 360, "P");
    cxp("G6", 11, 1, "B0100000601", 100, 18, "R");
    banco("CHK", 2, "S1", 100, 1, "B1300000701", "P");
    ejecutar("update desembolsos_caja set dec_rnc = '00112345678' where dec_codigo = 1");
    using O = OrigenNcfSuplidor;
    struct Caso {
        const char* nombre;
        NcfSuplidor d;
        const char* esperado;  // empty: none holds it
    };
    const Caso casos[] = {
        {"a purchase's receipt, from a supplier invoice",
         {.ncf = " b0100000020 ", .sup_codigo = "S1", .origen = O::FacturaCxp}, "C6 No. 1 de Compras"},
        {"a supplier invoice's, from a reception",
         {.ncf = "B0100000456", .sup_codigo = "S1", .origen = O::Inventario}, "FS No. 5 de Facturas/Gastos"},
        {"the supplier invoice itself, saved again, with its instalments",
         {.ncf = "B0100000456", .sup_codigo = "S1", .origen = O::FacturaCxp, .loc_codigo = "01",
          .tdo_codigo = "FS", .numero = 5}, ""},
        {"a charge's, from a disbursement by the supplier's cédula",
         {.ncf = "B0100000600", .identificacion = "001 1234567 8", .origen = O::Desembolso},
         "G6 No. 10 de Cuentas por Pagar"},
        {"a check's", {.ncf = "B1300000701", .sup_codigo = "S1", .origen = O::TransaccionCxp},
         "CHK No. 2 de Bancos"},
        {"a disbursement's, from a supplier of the same cédula",
         {.ncf = "B0100000010", .sup_codigo = "S2", .origen = O::FacturaCxp}, "D6 No. 1 de Caja"},
        {"the disbursement itself",
         {.ncf = "B0100000010", .identificacion = "00112345678", .origen = O::Desembolso,
          .loc_codigo = "01", .tdo_codigo = "D6", .numero = 1, .clave = "01"}, ""},
        {"a rejected charge's", {.ncf = "B0100000601", .sup_codigo = "S1", .origen = O::FacturaCxp}, ""},
        {"another supplier's", {.ncf = "B0100000020", .sup_codigo = "S3", .origen = O::FacturaCxp}, ""},
        {"no receipt", {.ncf = " ", .sup_codigo = "S1", .origen = O::FacturaCxp}, ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        EXPECT_EQ(DocumentoConNcfSuplidor(c(), k.d).value_or(QString()), k.esperado);
    }
    EXPECT_EQ(RechazoNcfSuplidor(" b0100000020", "C6 No. 1 de Compras"),
              "STOP!!! El NCF B0100000020 de este suplidor ya está registrado en C6 No. 1 de "
              "Compras. Por favor verifique.");
}

TEST_P(CostosGastos, PreviewShowsTheRowsAndWritesNoFile)
{
    auto& p = pantalla606();
    p.cbVistaPrevia->setChecked(true);
    p.btnImprimir->click();
    EXPECT_TRUE(p.archivo().isEmpty());
    EXPECT_FALSE(QFile::exists(ruta() + "documentos/606-202001.xlsx"));
    ASSERT_FALSE(texto.isEmpty()) << (*mensajes)->last().toStdString();
    for (const char* s : {"Relación de Costos y Gastos", "RNC: 101-00000-1",
                          "Desde el 01/01/2020  Hasta el 31/01/2020", "RNC", "NCF", "FECHA",
                          "BENEFICIARIO", "TRANSACCION", "SubTotal", "Itbis Ret", "Monto Total",
                          "FERRETERIA X", "MATERIALES DEL ESTE", "05/01/2020", "1,800.00",
                          "2,124.00", "1,900.00", "342.00", "2,244.00"})
        EXPECT_TRUE(texto.contains(s)) << s << "\n" << texto.join('|').toStdString();
}

// The preview prints what it printed when the view's rows were read whole, a supplier's credit
// note among them; the texts of its pages, hashed, pinned from that.
TEST_P(CostosGastos, PreviewPrintsAsBefore)
{
    devolucion(3, "B0400000030", "A", 1);
    auto& p = pantalla606();
    std::string huella;
    QString textos;
    p.presentar = [&](report::Report& r) { std::tie(huella, textos) = prueba::huellaPdf(r); };
    p.cbVistaPrevia->setChecked(true);
    p.btnImprimir->click();
    EXPECT_EQ(huella, "703712d832ac1af6") << textos.toStdString();
}

TEST_P(CostosGastos, SelectionAndRefusals)
{
    struct Caso {
        const char* nombre;
        QString localidades;
        QStringList ncf;
    };
    const Caso casos[] = {
        {"every location", "", {"B0100000010", "B0100000020"}},
        {"blank line between two codes", "01\n\n02\n", {"B0100000010", "B0100000020"}},
        {"one location", " 02 ", {"B0100000020"}},
        {"a code holding a quote", "0'1", {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QStringList ncf;
        auto q = Consulta606(c(), "01", QDate(2020, 1, 1), QDate(2020, 1, 31), caso.localidades);
        for (const db::Row& r : q->abrir().rows()) ncf << r.str("comprobante_fiscal");
        EXPECT_EQ(ncf, caso.ncf);
    }

    struct Rechazo {
        const char* nombre;
        QString desde, hasta;
        QString mensaje;
    };
    const Rechazo rechazos[] = {
        {"no start", "", "31/01/2020", "Debe especificar una fecha de inicio."},
        {"no end", "01/01/2020", "", "Debe especificar una fecha de fin."},
        {"nothing in the period", "01/03/2020", "31/03/2020",
         "No se encontraron registros por procesar!!!"},
    };
    auto& p = pantalla606();
    for (const Rechazo& r : rechazos) {
        SCOPED_TRACE(r.nombre);
        p.editcxp_Fechad->setText(r.desde);
        p.editcxp_fechah->setText(r.hasta);
        p.btnImprimir->click();
        EXPECT_EQ((*mensajes)->last(), r.mensaje);
        EXPECT_TRUE(p.archivo().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(ruta() + "documentos/606-202003.xlsx"));
}

TEST_P(CostosGastos, ScreenOpensFromTheMenu)
{
    bool enMenu = false;
    for (const menu::Item& i : menu::Items())
        if (i.clase && QString::fromLatin1(i.clase) == "TFcxpRepRelacionCostosGastos") enMenu = true;
    EXPECT_TRUE(enMenu);
    QPointer<ui::ChildWindow> w = CrearVentana("TFcxpRepRelacionCostosGastos");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Relación de Costos/Gastos");
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
