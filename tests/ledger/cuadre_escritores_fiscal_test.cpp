// The writers' table, tax files (see ledger/cuadre_escritores.h): a month of drawn documents
// read back from the workbooks the tax authority receives. Sales in pesos and in dollars at drawn
// rates, paid in cash, by card and by cheque or on credit, returns of some of them and sales
// annulled, saved, posted and annulled through their own writers; purchases, supplier invoices,
// payables charges and notes, bank debits and checks and cash disbursements carrying a
// supplier's receipt, stored as their savers store them (some rejected, some carrying the NCF of
// an earlier purchase, some with the payables rows their posting writes). After every document
// the 607, 606 and 608 files are written again and read back cell by cell, and the IT-1 annex's
// lines summed, against the figures worked out here from what was drawn: each amount converted
// to pesos and rounded to the cent once, in whole numbers, the largest part of a document taking
// what its net leaves.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>

#include "core/context/globals.h"
#include "fiscal/costosgastos.h"
#include "fiscal/librofiscal.h"
#include "invoicing/anulacionventas.h"
#include "invoicing/devoluciones_reglas.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/lineas_reglas.h"
#include "invoicing/ncfventas.h"
#include "invoicing/posteofactura.h"
#include "ledger/cuadre_escritores.h"
#include "ledger/cuadre_recepcion.h"
#include "payables/facturascxp.h"
#include "payables/posteotransaccionescxp.h"
#include "payables/transaccionescxp.h"
#include "purchasing/posteocompras.h"
#include "purchasing/posteofacturascxp.h"
#include "platform/db/query.h"
#include "invoicing/reports/urepfacturasncf.h"
#include "platform/office/fixedtext.h"
#include "platform/report/report.h"
#include "support/archivo.h"
#include "support/datos.h"
#include "support/puntoventa_prueba.h"
#include "support/rechazo.h"

// Named: the test programs compile their sources in batches, where anonymous namespaces meet.
namespace cuadre_fiscal {

using factura::Factura;
using factura::FormaPago;
using prueba::Cuadre;
using prueba::DividirRedondeando;
using prueba::EnCentavos;
using prueba::LineaSorteada;

const QDate kDesde(2026, 3, 1);
const QDate kHasta(2026, 3, 31);

// An amount in cents at a rate in ten-thousandths, to the cent half away from zero.
qint64 Convertir(qint64 centavos, qint64 tasaDiezmil)
{
    return DividirRedondeando(centavos * tasaDiezmil, 10000);
}
qint64 Diezmilesimas(double tasa)
{
    return std::llround(tasa * 10000);
}

// The parts, the largest (the first of equals) taking what the total leaves.
QList<qint64> MayorTomaResto(qint64 total, QList<qint64> partes)
{
    qsizetype mayor = 0;
    qint64 suma = 0;
    for (qsizetype i = 0; i < partes.size(); ++i) {
        suma += partes[i];
        if (partes[i] > partes[mayor]) mayor = i;
    }
    partes[mayor] += total - suma;
    return partes;
}

// An identification as the files declare it, and its kind, worked out by hand from how it was
// typed.
QString Declarada(const QString& numero)
{
    const QString t = numero.trimmed();
    if (!t.isEmpty() && !t.front().isDigit()) return t;
    QString d = t;
    d.remove('-').remove(' ');
    return d;
}
QString Tipo(const QString& numero)
{
    const QString t = numero.trimmed();
    if (t.isEmpty()) return {};
    if (!t.front().isDigit()) return "3";
    const qsizetype n = Declarada(t).size();
    return n == 9 ? "1" : n == 11 ? "2" : QString();
}

QString Pesos(qint64 centavos)
{
    return QString::number(prueba::DeCentavos(centavos), 'f', 4);
}

// The rows of a sheet read back, its header left out, in order.
QStringList Filas(QStringList filas)
{
    if (!filas.isEmpty()) filas.removeFirst();
    filas.sort();
    return filas;
}

// A sale as it was drawn: what the 607 and a later return need of it.
struct Venta {
    QString tdo;
    qint64 numero = 0;
    QDate fecha;
    qint64 tasa = 10000;  // ten-thousandths
    QString identificacion;
    QString ncf;
    QList<LineaSorteada> lineas;
    bool devuelta = false;
};

struct Fila607 {
    QString id, ncf, modificado;
    QDate fecha;
    qint64 monto = 0, itbis = 0, efectivo = 0, banco = 0, tarjeta = 0, credito = 0;
    QString tipoNcf;
    QString texto() const
    {
        QStringList c{Declarada(id), Tipo(id), ncf, modificado, "01", fecha.toString("yyyyMMdd"),
                      Pesos(monto), Pesos(itbis)};
        for (int i = 0; i < 7; ++i) c << Pesos(0);
        c << Pesos(efectivo) << Pesos(banco) << Pesos(tarjeta) << Pesos(credito) << Pesos(0)
          << Pesos(0) << Pesos(0);
        return c.join('|');
    }
};

struct Fila606 {
    QString id, ccg, ncf, afectado;
    QDate fecha;
    bool pagado = false;  // paid the day it was made
    qint64 servicios = 0, bienes = 0, total = 0, itbis = 0, retenido = 0, isr = 0, selectivo = 0,
           otros = 0;
    QString forma, tdo;
    qint64 numero = 0;
    QString texto() const
    {
        QStringList c{Declarada(id), Tipo(id), ccg, ncf, afectado, fecha.toString("yyyyMM"),
                      fecha.toString("dd"), pagado ? fecha.toString("yyyyMM") : QString(),
                      pagado ? fecha.toString("dd") : QString(), Pesos(servicios), Pesos(bienes),
                      Pesos(total), Pesos(itbis), Pesos(retenido), Pesos(0), Pesos(0),
                      Pesos(itbis), Pesos(0), QString(), Pesos(isr), Pesos(0), Pesos(selectivo),
                      Pesos(otros), Pesos(0), forma, "01", tdo, QString::number(numero)};
        return c.join('|');
    }
};

// The customers of the sales, each typing its identification another way: an RNC with dashes,
// a cédula in the cédula field, a cédula in the RNC field, a passport; the walk-in customer has
// none of its own.
struct ClientePrueba {
    const char* codigo;
    const char* rnc;
    const char* cedula;
};
const ClientePrueba kClientes[] = {{"RN9", "131-98765-4", ""},
                                   {"CE11", "", "001-1234567-8"},
                                   {"CR11", "402 1234567 1", ""},
                                   {"PAS", "", "PA1234567"},
                                   {"CONT", "", ""}};

// Suppliers of the purchases and expenses.
struct SuplidorPrueba {
    const char* codigo;
    const char* rnc;
    const char* cedula;
};
const SuplidorPrueba kSuplidores[] = {
    {"S1", "101-55555-1", ""}, {"S2", "", "001-7654321-0"}, {"S3", "130 12345 6", ""}};

// The reception company (ledger/cuadre_recepcion.h) at a location that issues NCF and prints
// its sales without a fiscal printer.
class CuadreLibrosFiscales : public cuadre_compras::CuadreRecepcion {
  protected:
    void SetUp() override
    {
        CuadreRecepcion::SetUp();
        if (HasFatalFailure()) return;
        gb_loc_ind_ncf = true;
        gs_loc_tipo_impresion = "NOFISCAL";
        gb_loc_no_adm = true;
        ejecutar("update articulos_almacen set ara_existencia = 100000");
        ejecutar("update formas_pago set cat_codigo = '1101' where fpa_codigo = 'EF'");
        prueba::requisitosPosteoPvta(c());
        (*mensajes)->setFallback(true);
        // The files select fiscal and non-fiscal locations' sales.
        ejecutar("update localidades set loc_tipo_impresion = 'NOFISCAL' where loc_codigo = '01'");
        ejecutar("update companias set cia_rnc = '101-01234-5' where cia_codigo = '01'");
        prueba::tasaCambio(c(), "US", "RD", 58.7325);
        // Card and cheque forms, neither with a surcharge.
        prueba::formaPago(c(), {{"cia_codigo", "01"}, {"fpa_codigo", "TC"},
                                {"fpa_descripcion", "TARJETA"}, {"fpa_tipo", "TARJETA"},
                                {"cat_codigo", "1101"}});
        prueba::formaPago(c(), {{"cia_codigo", "01"}, {"fpa_codigo", "CK"},
                                {"fpa_descripcion", "CHEQUE"}, {"fpa_control_cheque", "S"},
                                {"cat_codigo", "1101"}});
        // Receipt types of the series in use, each class counter at both levels.
        prueba::sinComprobantesIniciales(c());
        for (const auto& [ncf, credito] :
             {std::pair{"B01", "S"}, std::pair{"B02", "N"}, std::pair{"B04", "N"}})
            prueba::insertarFila(c(), "comprobantes_fiscales",
                                 {{"cia_codigo", "01"}, {"ncf_codigo", ncf},
                                  {"ncf_descripcion", ncf}, {"ncf_ind_credito_fiscal", credito},
                                  {"ncf_estado", "A"}, {"ncf_secuencia", "00000000"}});
        for (const auto& [clase, ncf] :
             {std::pair{"FT", "B01"}, std::pair{"FT", "B02"}, std::pair{"NC", "B04"}}) {
            ejecutar("delete from clases_documentos where cld_codigo = :c and ncf_codigo = :n",
                     {{"c", clase}, {"n", ncf}});
            ejecutar("delete from clases_documentos_localidad where cld_codigo = :c"
                     " and ncf_codigo = :n",
                     {{"c", clase}, {"n", ncf}});
            prueba::insertarFila(c(), "clases_documentos",
                                 {{"cia_codigo", "01"}, {"cld_codigo", clase},
                                  {"cld_descripcion", clase}, {"ncf_codigo", ncf},
                                  {"ncf_secuencia", "00000000"}, {"ncf_secuencia_final", 99999999},
                                  {"cld_estado", "A"}});
            prueba::insertarFila(c(), "clases_documentos_localidad",
                                 {{"cia_codigo", "01"}, {"cld_codigo", clase},
                                  {"loc_codigo", "01"}, {"ncf_codigo", ncf},
                                  {"ncf_secuencia", "00000000"}, {"ncf_secuencia_final", 99999999},
                                  {"cdl_estado", "A"}});
        }
        // Returns give a credit note's receipt: cash at the desk, credit to the receivable.
        ejecutar("delete from tipos_documentos where tdo_codigo in ('DV', 'DC')");
        ejecutar("delete from secuencia_documentos_loc where tdo_codigo in ('DV', 'DC')");
        for (const char* tdo : {"DV", "DC"})
            prueba::tipoDocumento(c(), {.tdo = tdo, .tipo = "DV", .debitoCredito = "C"});
        ejecutar("update tipos_documentos set tdo_ediario_banco = 'E', cat_codigo = '4101',"
                 " tdo_ind_ncf = 'S', ncf_codigo = 'B04', tdo_afecta_cxc = 'S',"
                 " tdo_ind_cuadre_caja = 'N' where tdo_codigo = 'DV'");
        ejecutar("update tipos_documentos set tdo_ediario_banco = 'E', cat_codigo = '4101',"
                 " tdo_ind_ncf = 'S', ncf_codigo = 'B04', tdo_afecta_cxc = 'N',"
                 " tdo_ind_cuadre_caja = 'S' where tdo_codigo = 'DC'");
        ejecutar("update parametros_cxc set par_cob_codigo = 'CO'");
        for (const ClientePrueba& k : kClientes) {
            if (QString(k.codigo) != "CONT")
                prueba::clienteCompleto(c(), {.clt = k.codigo, .tcl = "TC"});
            ejecutar("update clientes set clt_rnc = :r, clt_cedula = :c where clt_codigo = :k",
                     {{"r", k.rnc}, {"c", k.cedula}, {"k", k.codigo}});
        }
        // The supplier side: three suppliers (S2's prices hold the tax), purchases owed through
        // payables or not, supplier invoices, payables charges and notes, a bank with an account
        // at the location.
        for (const SuplidorPrueba& k : kSuplidores) {
            if (contar("suplidores", QString("sup_codigo = '%1'").arg(k.codigo)) == 0)
                prueba::insertarFila(c(), "suplidores",
                                     {{"cia_codigo", "01"}, {"sup_codigo", QString(k.codigo)},
                                      {"cat_codigo", "2101"}, {"sup_ind_itbis", "S"},
                                      {"sup_transparentar_itbis", "N"}, {"sup_ind_informal", "N"},
                                      {"sup_estado", "A"}});
            ejecutar("update suplidores set sup_nombre = :n, sup_rnc = :r, sup_cedula = :c"
                     " where sup_codigo = :k",
                     {{"n", QString(QString("SUPLIDOR ") + k.codigo)}, {"r", k.rnc}, {"c", k.cedula},
                      {"k", k.codigo}});
        }
        prueba::tipoDocumento(c(), {.tdo = "CP", .tipo = "CO", .afectaCxp = "S"});
        prueba::tipoDocumento(c(), {.tdo = "CT", .tipo = "CO", .afectaCxp = "N"});
        ejecutar("update tipos_documentos set tdo_ediario_banco = 'E', cat_codigo = '2199'"
                 " where tdo_codigo in ('CP', 'CT')");
        prueba::tipoDocumento(c(), {.tdo = "FS", .tipo = "CO", .afectaExistencia = "N",
                                    .afectaCxp = "S"});
        prueba::tipoDocumento(c(), {.tdo = "CG", .tipo = "CO", .afectaExistencia = "N",
                                    .afectaCxp = "S"});
        prueba::tipoDocumento(c(), {.tdo = "NS", .tipo = "NC", .afectaExistencia = "N",
                                    .afectaCxp = "S", .debitoCredito = "C"});
        ejecutar("update tipos_documentos set cat_codigo = '5101' where tdo_codigo = 'CG'");
        ejecutar("update tipos_documentos set cat_codigo = '5102' where tdo_codigo = 'NS'");
        prueba::insertarFila(c(), "bancos", {{"cia_codigo", "01"}, {"ban_codigo", "B1"},
                                             {"ban_descripcion", "BANCO"},
                                             {"ban_rnc", "401-00000-7"}, {"ban_estado", "A"}});
        prueba::insertarFila(c(), "bancos_cuentas",
                             {{"cia_codigo", "01"}, {"ban_codigo", "B1"}, {"cta_numero", "100"},
                              {"cta_descripcion", "CUENTA"}, {"loc_codigo", "01"}});
    }

    // ---- the sales ----

    QString identificacionCliente(const QString& clt) const
    {
        for (const ClientePrueba& k : kClientes)
            if (clt == k.codigo) return QString(k.rnc).trimmed().isEmpty() ? k.cedula : k.rnc;
        return {};
    }

    // A sale of drawn lines in pesos or dollars: cash paid in up to three forms in its own
    // currency, or on credit. One cash sale in eight is a credit-fiscal receipt for a buyer who
    // has no identification, which the save refuses with nothing written.
    void vender(prueba::Sorteo& s)
    {
        const bool credito = s.una(3);
        const QString tdo = credito ? "FR" : "FD";
        const QList<LineaSorteada> ls = s.lineasDeUnaTasa(3);
        const bool dolares = s.una(2);
        const double tasa = dolares ? s.tasaCambio() : 1;
        // One cash sale in eight is a credit-fiscal receipt for a walk-in buyer without an
        // identification: refused.
        const bool rechazo = !credito && s.rechazo();
        QString clt = rechazo ? QStringLiteral("CONT")
                              : s.de(QStringList{"RN9", "CE11", "CR11", "PAS", "CONT"});
        if (credito && clt == "CONT") clt = "RN9";
        const QString contado =
            credito || rechazo ? QString()
                               : s.de(QStringList{"", "00112345678", "131-98765-4", " X1234567"});
        const QString id = contado.trimmed().isEmpty() ? identificacionCliente(clt) : contado;
        const bool creditoFiscal = rechazo || (!id.trimmed().isEmpty() && s.una(2));
        ContextoLineas k;
        k.credito = credito;
        Factura f = facturaDe(tdo, ls, k);
        factura::Encabezado& h = f.encabezado;
        h.clt_codigo = clt;
        h.fac_fecha = QDate(2026, 3, s.entero(2, 20));
        h.mon_codigo = dolares ? "US" : "RD";
        h.mon_tasa = tasa;
        h.ncf_codigo = creditoFiscal ? "B01" : "B02";
        const prueba::ImporteEsperado t = prueba::Totales(ls);
        // The payments in the sale's currency, each in a form of its own kind.
        QList<QPair<QString, qint64>> pagos;
        if (!credito) {
            const int n = s.entero(1, 3);
            const QList<double> partes = s.partir(h.fac_neto, n);
            int item = 0;
            for (double p : partes) {
                const QString forma = s.de(QStringList{"EF", "TC", "CK"});
                FormaPago fp{++item, forma, p};
                fp.mon_codigo = h.mon_codigo;
                fp.mon_tasa = tasa;
                f.formasPago << fp;
                pagos << qMakePair(forma, EnCentavos(p));
            }
        }
        s.anotar(QString("%1 %2 at %3, customer %4, walk-in id \"%5\", %6 %7, paid %8")
                     .arg(tdo, h.mon_codigo)
                     .arg(tasa, 0, 'f', 4)
                     .arg(clt, contado, h.ncf_codigo, prueba::Texto(ls))
                     .arg(prueba::Texto([&] {
                         QList<double> m;
                         for (const auto& p : pagos) m << prueba::DeCentavos(p.second);
                         return m;
                     }())));
        e = estado();
        e.gs_clt_cedula = contado;
        GrabacionFactura g;
        g.verificarExistencias = k;
        g.clt_rnc = rechazo ? QString() : id;
        const qint64 antes = contar("facturas");
        const bool grabada = GrabarFactura(c(), f, e, g);
        if (rechazo) {
            EXPECT_FALSE(grabada) << "a credit-fiscal receipt without an identification";
            EXPECT_TRUE(mensajesTexto().contains("Debe digitar el RNC o CEDULA para este cliente"))
                << mensajesTexto().toStdString();
            EXPECT_EQ(contar("facturas"), antes) << "nothing written";
            return;
        }
        ASSERT_TRUE(grabada) << mensajesTexto().toStdString();
        Venta v{tdo, f.clave.fac_codigo, h.fac_fecha, Diezmilesimas(tasa), id, {}, ls};
        db::Query q(c(), "select fac_ncf from facturas where tdo_codigo = :t and fac_codigo = :n");
        q.bind("t", tdo).bind("n", v.numero).open();
        v.ncf = q.str("fac_ncf").trimmed();
        ASSERT_FALSE(v.ncf.isEmpty()) << "the sale's receipt";
        // One sale in six is annulled before it is posted: the 608 declares it, the 607 not.
        if (!credito && s.una(6)) {
            db::Transaction tr(c());
            ASSERT_EQ(prueba::rechazo([&] {
                          AnularDocumentoVenta(c(), tdo, v.numero, "01", h.fac_fecha);
                      }),
                      "");
            tr.commit();
            anuladas_ << qMakePair(v.ncf, v.fecha);
            anuladasTipo_[h.ncf_codigo] += 1;
            return;
        }
        {
            db::Transaction tr(c());
            ASSERT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), tdo, v.numero); }), "");
            tr.commit();
        }
        Fila607 r;
        r.id = id;
        r.ncf = v.ncf;
        r.tipoNcf = h.ncf_codigo;
        r.fecha = v.fecha;
        const qint64 neto = Convertir(t.neto, v.tasa);
        const QList<qint64> montos =
            MayorTomaResto(neto, {Convertir(t.subtotal, v.tasa), Convertir(t.impuesto, v.tasa)});
        r.monto = montos[0];
        r.itbis = montos[1];
        QList<qint64> partes{0, 0, 0, credito ? neto : 0};
        for (const auto& [forma, centavos] : pagos)
            partes[forma == "EF" ? 0 : forma == "CK" ? 1 : 2] += Convertir(centavos, v.tasa);
        partes = MayorTomaResto(neto, partes);
        r.efectivo = partes[0];
        r.banco = partes[1];
        r.tarjeta = partes[2];
        r.credito = partes[3];
        filas607_ << r;
        ventas_ << v;
    }

    // A return of part of a sale not yet returned, through the return's save, posted.
    void devolver(prueba::Sorteo& s)
    {
        qsizetype i = ventas_.size() - 1;
        while (i >= 0 && ventas_[i].devuelta) --i;
        if (i < 0) return vender(s);
        Venta& v = ventas_[i];
        v.devuelta = true;
        const QDate fecha = v.fecha.addDays(s.entero(0, 7));
        // Of each line all of it or a part in hundredths; after the first, one in three stays.
        QList<double> devueltas;
        QStringList anotado;
        for (qsizetype j = 0; j < v.lineas.size(); ++j) {
            const qint64 centesimas = std::llround(v.lineas[j].cantidad * 100);
            double q = v.lineas[j].cantidad;
            if (centesimas > 1 && s.una(2)) q = s.entero(1, int(centesimas - 1)) / 100.0;
            if (j > 0 && s.una(3)) q = 0;
            devueltas << q;
            if (q > 0) anotado << QString("line %1: %2").arg(j + 1).arg(q, 0, 'f', 2);
        }
        QList<LineaSorteada> esperadas;
        DevolucionVenta d =
            devolucionDe(v.tdo == "FR" ? "DV" : "DC", v.tdo, v.numero, v.lineas, devueltas, fecha, esperadas);
        d.ncf_codigo = "B04";
        s.anotar(d.tdo_codigo + " of " + v.tdo + "-" + QString::number(v.numero) + " (" +
                 v.ncf + "), " + anotado.join(", "));
        ASSERT_TRUE(GrabarDevolucionVenta(c(), d)) << mensajesTexto().toStdString();
        ASSERT_FALSE(d.ncf.trimmed().isEmpty()) << "the credit note's receipt";
        const prueba::ImporteEsperado t = prueba::Totales(esperadas);
        Fila607 r;
        r.id = v.identificacion;
        r.ncf = d.ncf.trimmed();
        r.modificado = v.ncf;
        r.tipoNcf = "B04";
        r.fecha = fecha;
        const QList<qint64> montos =
            MayorTomaResto(Convertir(t.neto, v.tasa),
                           {Convertir(t.subtotal, v.tasa), Convertir(t.impuesto, v.tasa)});
        r.monto = montos[0];
        r.itbis = montos[1];
        filas607_ << r;
    }

    // ---- the supplier side ----

    QString siguienteNcf(const char* serie) { return QString(serie) + QString::number(++ncfs_).rightJustified(8, '0'); }
    static QString identificacionSuplidor(const QString& sup)
    {
        for (const SuplidorPrueba& k : kSuplidores)
            if (sup == k.codigo) return QString(k.rnc).trimmed().isEmpty() ? k.cedula : k.rnc;
        return {};
    }

    // A purchase of drawn lines received into stock with the supplier's receipt, in pesos or in
    // dollars at a drawn rate, saved as the reception window saves it (CP owes through payables,
    // CT does not): posted one time in two, annulled before posting when "rechazado".
    void comprar(prueba::Sorteo& s, bool rechazado)
    {
        const QString sup = s.de(QStringList{"S1", "S2", "S3"});
        const bool dolares = s.una(2);
        const double tasa = dolares ? s.tasaCambio() : 1;
        const QString tdo = s.una(3) ? "CT" : "CP";
        QList<LineaSorteada> ls = s.lineasDeUnaTasa(3);
        QList<Linea> lineas;
        for (LineaSorteada& l : ls) {
            // The supplier's prices hold the tax or not, whatever was drawn.
            l.incluido = inclusivos_.contains(sup);
            lineas << Linea{.art = s.de(QStringList{"A1", "A2", "A3"}),
                            .cantidad = l.cantidad,
                            .costo = l.precio,
                            .descuento = l.pdescuento,
                            .gravada = l.tasa != 0,
                            .tasa = double(l.tasa)};
        }
        fecha_ = QDate(2026, 3, s.entero(1, 28));
        Recepcion r = recepcion(sup, lineas, tasa);
        r.tdo_codigo = tdo;
        r.ncf = siguienteNcf("B01");
        const prueba::ImporteEsperado t = prueba::Totales(ls);
        const bool posteada = !rechazado && s.una(2);
        s.anotar(QString("%1 %2 of %3 at %4: %5%6%7")
                     .arg(tdo, r.ncf, sup)
                     .arg(tasa, 0, 'f', 4)
                     .arg(prueba::Texto(ls))
                     .arg(QString(posteada ? ", posted" : ""), QString(rechazado ? ", annulled" : "")));
        if (t.neto == 0) {
            // Every line discounted whole: the window refuses it.
            EXPECT_FALSE(GrabarRecepcion(c(), r, false));
            return;
        }
        ASSERT_TRUE(GrabarRecepcion(c(), r, false)) << mensajesTexto().toStdString();
        if (rechazado) {
            ASSERT_EQ(AnularCompras(c(), {{tdo, r.numero}}), 1);
        }
        if (posteada) {
            ASSERT_EQ(ActualizarCompra(c(), tdo, r.numero, false), Posteo::Actualizado);
        }
        if (rechazado) return;
        comprasSuplidor_[sup] << r.ncf;
        const qint64 k = Diezmilesimas(tasa);
        const QList<qint64> partes =
            MayorTomaResto(Convertir(t.neto, k), {Convertir(t.subtotal, k), Convertir(t.impuesto, k)});
        Fila606 f;
        f.id = identificacionSuplidor(sup);
        f.ncf = r.ncf;
        f.fecha = fecha_;
        f.bienes = f.total = partes[0];
        f.itbis = partes[1];
        f.forma = tdo == "CT" ? "" : "04";
        f.tdo = tdo;
        f.numero = r.numero;
        filas606_.insert(sup + "|" + r.ncf, f);
    }

    // A supplier invoice entered in payables, in pesos, saved as its window saves it in two
    // instalments; some carry the NCF of a purchase of the same supplier (that purchase is then
    // declared through it), one in two is posted into its payable rows, one "rechazado" rejected.
    void facturaSuplidor(prueba::Sorteo& s, bool rechazado)
    {
        const QString sup = s.de(QStringList{"S1", "S2", "S3"});
        QString ncf;
        if (!rechazado && !comprasSuplidor_.value(sup).isEmpty() && s.una(3))
            ncf = comprasSuplidor_[sup].takeLast();
        if (ncf.isEmpty()) ncf = siguienteNcf("B01");
        const qint64 bruto = EnCentavos(s.montoAmplio());
        const qint64 itbis = s.una(4) ? 0 : DividirRedondeando(bruto * 18, 100);
        const qint64 selectivo = s.una(4) ? EnCentavos(s.monto(1, 500)) : 0;
        const qint64 otros = s.una(4) ? EnCentavos(s.monto(1, 500)) : 0;
        const qint64 retenido = s.una(3) ? itbis : 0;
        const qint64 isr = s.una(3) ? DividirRedondeando(bruto * 10, 100) : 0;
        const QDate fecha(2026, 3, s.entero(1, 28));
        const bool posteada = !rechazado && s.una(2);
        FacturaCxp f;
        f.tdo_codigo = "FS";
        f.fecha = fecha;
        f.sup_codigo = sup;
        f.cpa_codigo = "30";
        f.referencia = QString("FS-%1").arg(++tecleados_);
        f.ncf = ncf;
        f.concepto = "SERVICIOS";
        f.montos = {prueba::DeCentavos(bruto),    prueba::DeCentavos(itbis),
                    prueba::DeCentavos(selectivo), prueba::DeCentavos(otros),
                    prueba::DeCentavos(retenido), prueba::DeCentavos(isr)};
        f.cantidadCuotas = 2;
        f.cuotas = GenerarCuotasFacturaCxp(f.montos.neto(), f.cantidadCuotas, fecha);
        f.montoCuotas = f.cuotas.first().monto;
        s.anotar(QString("FS %1 of %2: %3 + %4 + %5 + %6, withheld %7 and %8%9%10")
                     .arg(ncf, sup)
                     .arg(Pesos(bruto), Pesos(itbis), Pesos(selectivo), Pesos(otros))
                     .arg(Pesos(retenido), Pesos(isr))
                     .arg(QString(posteada ? ", posted" : ""),
                          QString(rechazado ? ", rejected" : "")));
        const ResultadoGrabarFcp g = GrabarFacturaCxp(c(), f);
        ASSERT_TRUE(g.ok) << g.error.toStdString();
        if (rechazado) RechazarFacturasCxp(c(), {{"FS", f.numero}});
        if (posteada) {
            ASSERT_EQ(ActualizarFacturaCxp(c(), "FS", f.numero), PosteoCxp::Actualizado);
        }
        if (rechazado) return;
        Fila606 r;
        r.id = identificacionSuplidor(sup);
        r.ncf = ncf;
        r.fecha = fecha;
        r.total = bruto;
        r.itbis = itbis;
        r.retenido = retenido;
        r.isr = isr;
        r.selectivo = selectivo;
        r.otros = otros;
        r.forma = "04";
        r.tdo = "FS";
        r.numero = f.numero;
        // The purchase of the same receipt is declared through the invoice.
        filas606_.insert(sup + "|" + ncf, r);
    }

    // A charge typed in payables with its receipt, in pesos or dollars, its ITBIS the share of
    // 18 % its amount holds; or a supplier's credit note applying a drawn part of one of his
    // open peso rows, declared against that row's receipt. Each saved as the payables window
    // saves it; a charge posted one time in two (its row can then be noted), one "rechazado"
    // rejected.
    void transaccionCxp(prueba::Sorteo& s, bool rechazado)
    {
        const QString sup = s.de(QStringList{"S1", "S2", "S3"});
        QList<ReferenciaCxp> abiertas;
        for (const ReferenciaCxp& x : DocumentosPendientesCxp(c(), sup))
            if (contar("transacciones_cxp",
                       QString("tdo_codigo = '%1' and cxp_codigo = %2 and mon_codigo = 'RD'"
                               " and coalesce(cxp_ncf, '') <> ''")
                           .arg(x.tdo_codigo.trimmed())
                           .arg(x.cxp_codigo)) > 0)
                abiertas << x;
        const bool nota = s.una(3) && !abiertas.isEmpty();
        const bool dolares = !nota && s.una(2);
        const double tasa = dolares ? s.tasaCambio() : 1;
        fecha_ = QDate(2026, 3, s.entero(1, 28));
        const QString tdo = nota ? "NS" : "CG";
        const QString ncf = siguienteNcf(nota ? "B04" : "B01");
        TransaccionCxp t;
        qint64 original = 0, itbis = 0;
        QString modificado;
        if (nota) {
            const ReferenciaCxp fila = s.de(abiertas);
            original = EnCentavos(s.monto(0.01, fila.balance));
            modificado = fila.ncf.trimmed();
            t = transaccion("NS", sup, prueba::DeCentavos(original), "RD", 1, {{fila, prueba::DeCentavos(original)}});
        } else {
            original = EnCentavos(s.montoAmplio());
            itbis = DividirRedondeando(original * 18, 118);
            t = transaccion("CG", sup, prueba::DeCentavos(original), dolares ? "US" : "RD", tasa);
        }
        t.ncf = ncf;
        const bool posteada = !rechazado && (nota || s.una(2));
        s.anotar(QString("%1 %2 of %3 at %4: %5 holding %6%7%8")
                     .arg(tdo, ncf, sup)
                     .arg(tasa, 0, 'f', 4)
                     .arg(Pesos(original), Pesos(itbis))
                     .arg(nota ? ", modifies " + modificado : QString())
                     .arg(QString(rechazado ? ", rejected" : "")));
        const ResultadoGrabarCxp g = GrabarTransaccionCxp(c(), t);
        ASSERT_TRUE(g.ok) << g.error.toStdString();
        if (rechazado) RechazarTransaccionesCxp(c(), {{tdo, t.numero}}, "P");
        if (posteada) {
            ASSERT_EQ(ActualizarDocumentoCxp(c(), tdo, t.numero), PosteoCxp::Actualizado);
        }
        if (rechazado) return;
        const qint64 r = Diezmilesimas(tasa);
        const QList<qint64> partes = MayorTomaResto(
            Convertir(original, r), {Convertir(original - itbis, r), Convertir(itbis, r)});
        Fila606 f;
        f.id = identificacionSuplidor(sup);
        f.ncf = ncf;
        f.afectado = modificado;
        f.fecha = fecha_;
        f.total = partes[0];
        f.itbis = partes[1];
        f.forma = nota ? "06" : "04";
        f.tdo = tdo;
        f.numero = t.numero;
        filas606_.insert(sup + "|" + ncf, f);
    }

    // A bank debit or check carrying an NCF, at its account's rate; one without a supplier is
    // the bank's own charge.
    void banco(prueba::Sorteo& s, bool rechazado)
    {
        const bool cheque = s.una(2);
        const QString sup = cheque || s.una(2) ? s.de(QStringList{"S1", "S2", "S3"}) : QString();
        const bool dolares = s.una(2);
        const double tasa = dolares ? s.tasaCambio() : 1;
        const qint64 monto = EnCentavos(s.montoAmplio());
        const QString ncf = siguienteNcf(cheque ? "B13" : "B01");
        const qint64 numero = ++numeros_;
        const QDate fecha(2026, 3, s.entero(1, 28));
        const QString tipo = cheque ? "CHK" : "DEB";
        prueba::insertarFila(
            c(), "bancos_transacciones",
            {{"cia_codigo", "01"}, {"ban_codigo", "B1"}, {"cta_numero", "100"},
             {"bat_tipo", tipo}, {"bat_numero", numero}, {"bat_fecha", fecha},
             {"sup_codigo", sup}, {"bat_beneficiario", sup.isEmpty() ? "BANCO" : sup},
             {"bat_monto", prueba::DeCentavos(monto)}, {"mon_codigo", dolares ? "US" : "RD"},
             {"mon_tasa", tasa}, {"bat_ncf", ncf}, {"bat_estado", rechazado ? "R" : "A"}});
        s.anotar(QString("%1-%2 %3 to %4 at %5: %6%7")
                     .arg(tipo).arg(numero).arg(ncf, sup.isEmpty() ? "the bank" : sup)
                     .arg(tasa, 0, 'f', 4)
                     .arg(Pesos(monto), QString(rechazado ? ", rejected" : "")));
        if (rechazado) return;
        Fila606 f;
        f.id = sup.isEmpty() ? QString("401-00000-7") : identificacionSuplidor(sup);
        f.ncf = ncf;
        f.fecha = fecha;
        f.pagado = true;
        f.total = Convertir(monto, Diezmilesimas(tasa));
        f.forma = "02";
        f.tdo = tipo;
        f.numero = numero;
        filas606_.insert(sup + "|" + ncf, f);
    }

    // Money paid out of the desk for an expense, in pesos.
    void desembolso(prueba::Sorteo& s, bool rechazado)
    {
        const qint64 subtotal = EnCentavos(s.montoAmplio());
        const qint64 itbis = s.una(3) ? 0 : DividirRedondeando(subtotal * 18, 100);
        const qint64 otros = s.una(4) ? EnCentavos(s.monto(1, 100)) : 0;
        const QString rnc = s.de(QStringList{"131-11111-2", "00198765432", "131 22222 3"});
        const QString ncf = siguienteNcf("B01");
        const qint64 numero = ++numeros_;
        const QDate fecha(2026, 3, s.entero(1, 28));
        prueba::insertarFila(
            c(), "desembolsos_caja",
            {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "01"},
             {"tdo_codigo", "DE"}, {"dec_codigo", numero}, {"dec_fecha", fecha},
             {"dec_beneficiario", "PROVEEDOR"}, {"dec_rnc", rnc},
             {"dec_subtotal", prueba::DeCentavos(subtotal)}, {"dec_itbis", prueba::DeCentavos(itbis)},
             {"dec_otros_impuestos", prueba::DeCentavos(otros)},
             {"dec_monto", prueba::DeCentavos(subtotal + itbis + otros)}, {"dec_ncf", ncf},
             {"dec_estado", rechazado ? "R" : "A"}});
        s.anotar(QString("DE-%1 %2 to %3: %4 + %5 + %6%7")
                     .arg(numero).arg(ncf, rnc)
                     .arg(Pesos(subtotal), Pesos(itbis), Pesos(otros),
                          QString(rechazado ? ", rejected" : "")));
        if (rechazado) return;
        Fila606 f;
        f.id = rnc;
        f.ncf = ncf;
        f.fecha = fecha;
        f.pagado = true;
        f.total = subtotal;
        f.itbis = itbis;
        f.otros = otros;
        f.forma = "01";
        f.tdo = "DE";
        f.numero = numero;
        filas606_.insert("|" + ncf, f);
    }

    // ---- the files, read back ----

    // The files written as their screens write them, each read back by a reader that is not the
    // program's own: the workbooks by openpyxl, the 608 by Python in the code page it is written
    // in, the printed IT-1 annex by poppler's pdftotext.
    void verificarArchivos()
    {
        const QString carpeta = ruta() + "libros/";
        QDir().mkpath(carpeta);
        const FiltroNCF filtro{"01", kDesde, kHasta};

        // The 607: one row per receipt.
        QStringList esperadas607;
        for (const Fila607& f : filas607_) esperadas607 << f.texto();
        esperadas607.sort();
        {
            auto q = Consulta607(c(), filtro);
            EscribirLibro607({}, carpeta + "607.xlsx", q->abrir());
        }
        EXPECT_EQ(Filas(prueba::hojaOpenpyxl(carpeta + "607.xlsx")).join('\n').toStdString(),
                  esperadas607.join('\n').toStdString())
            << "the 607";

        // The 606: one row per supplier and receipt.
        QStringList esperadas606;
        for (const Fila606& f : std::as_const(filas606_)) esperadas606 << f.texto();
        esperadas606.sort();
        {
            auto q = Consulta606(c(), "01", kDesde, kHasta, {});
            EscribirLibroFiscal(carpeta + "606.xlsx", "606", Columnas606(), q->abrir().rows());
        }
        EXPECT_EQ(Filas(prueba::hojaOpenpyxl(carpeta + "606.xlsx")).join('\n').toStdString(),
                  esperadas606.join('\n').toStdString())
            << "the 606";

        // The 608: the annulled receipts, each with its date, written to its file in the
        // system's code page with CR LF ends.
        {
            FiltroNCF anuladas = filtro;
            anuladas.rechazadas = true;
            auto q = ConsultaFacturasNCF(c(), anuladas);
            QList<ComprobanteAnulado> lista;
            for (const db::Row& r : q->abrir().rows())
                lista << ComprobanteAnulado{r.str("fac_ncf"), r.date("fac_fecha")};
            const QString archivo = carpeta + "608";
            office::TextFileWriter::writeLines(archivo, Lineas608("101-01234-5", kHasta, lista));
            const QStringList lineas = prueba::lineasPython(archivo, "cp1252");
            ASSERT_FALSE(lineas.isEmpty());
            const QString fin = "\\r\\n";
            EXPECT_EQ(lineas.first(), "608101-01234-5202603" +
                                          QString::number(anuladas_.size()).rightJustified(6, '0') + fin)
                << "the 608's header: the company's RNC, the period and the count";
            QStringList leidas;
            for (const QString& l : lineas.mid(1)) {
                EXPECT_TRUE(l.endsWith(fin)) << l.toStdString();
                EXPECT_EQ(l.size(), 27 + fin.size()) << l.toStdString();
                leidas << l.left(19).trimmed() + " " + l.mid(19, 8);
            }
            leidas.sort();
            QStringList esperadas;
            for (const auto& [ncf, fecha] : anuladas_) esperadas << ncf + " " + fecha.toString("yyyyMMdd");
            esperadas.sort();
            EXPECT_EQ(leidas, esperadas) << "the 608";
        }

        // The IT-1 annex: per receipt type the 607's rows (count, amount, ITBIS and total), per
        // type annulled the 608's (count and amount); its sums handed over as the cents they
        // are, the same on both engines to the last digit a double shows, and as printed.
        const auto exacto = [](double monto) { return QString::number(monto, 'g', 17); };
        QMap<QString, QString> esperadoExacto;
        QStringList esperadoAnexo;
        QMap<QString, QList<qint64>> suma;
        for (const Fila607& f : filas607_) {
            QList<qint64>& x = suma[f.tipoNcf];
            if (x.isEmpty()) x = {0, 0, 0, 0};
            x[0] += 1;
            x[1] += f.monto;
            x[2] += f.itbis;
            x[3] += f.monto + f.itbis;
        }
        for (auto it = suma.cbegin(); it != suma.cend(); ++it) {
            esperadoExacto.insert("0 " + it.key(),
                                  QString("%1 %2 %3 %4")
                                      .arg(it.value()[0])
                                      .arg(exacto(prueba::DeCentavos(it.value()[1])),
                                           exacto(prueba::DeCentavos(it.value()[2])),
                                           exacto(prueba::DeCentavos(it.value()[3]))));
            esperadoAnexo << QString("0 %1 %2 %3 %4 %5")
                                 .arg(it.key())
                                 .arg(it.value()[0])
                                 .arg(Miles(it.value()[1]), Miles(it.value()[2]), Miles(it.value()[3]));
        }
        for (auto it = anuladasTipo_.cbegin(); it != anuladasTipo_.cend(); ++it) {
            esperadoExacto.insert("1 " + it.key(),
                                  QString("%1 %2 %2 %2").arg(it.value()).arg(exacto(0)));
            esperadoAnexo << QString("1 %1 %2 %3").arg(it.key()).arg(it.value()).arg(Miles(0));
        }
        QMap<QString, QString> anexo;
        const auto sumas = ConsultaAnexoIT1(c(), filtro, false);
        for (const db::Row& r : sumas->abrir().rows())
            anexo.insert(QString::number(r.integer("orden")) + " " + r.str("codigo").trimmed(),
                         QString("%1 %2 %3 %4")
                             .arg(r.integer("cantidad"))
                             .arg(exacto(r.dbl("monto")), exacto(r.dbl("monto_itbis")),
                                  exacto(r.dbl("monto_neto"))));
        EXPECT_EQ(anexo, esperadoExacto) << "the IT-1 annex's sums";
        esperadoAnexo.sort();
        auto q = ConsultaAnexoIT1(c(), filtro, false);
        report::Data datos;
        // A month with nothing declared prints no annex.
        const QString sinFilas = QStringLiteral("sin filas");
        if (prueba::rechazo([&] { datos = DatosReporte(*q, sinFilas); }) == sinFilas) {
            EXPECT_EQ(esperadoAnexo, QStringList()) << "the IT-1 annex";
            return;
        }
        std::unique_ptr<report::Report> r =
            ReporteAnexoIT1(datos, EncabezadoReporte{.titulo = "ANEXO PARA EL IT-1"},
                            DevolucionesMesesAnteriores(c(), filtro));
        r->exportPdf(carpeta + "anexo.pdf");
        const QString impreso = prueba::textoPdftotext(carpeta + "anexo.pdf");
        EXPECT_EQ(LineasAnexo(impreso), esperadoAnexo) << "the IT-1 annex as printed:\n"
                                                       << impreso.toStdString();
    }
    // "group type count amount[ ITBIS total]" of each receipt type's line of the printed annex,
    // the groups numbered from 0 as they are printed (each opens with its column titles).
    static QStringList LineasAnexo(const QString& texto)
    {
        QStringList r;
        int grupo = -1;
        for (const QString& l : texto.split('\n')) {
            const QStringList t = l.simplified().split(' ', Qt::SkipEmptyParts);
            if (t.contains("CANTIDAD")) ++grupo;
            if (t.size() >= 3 && QRegularExpression("^B\\d\\d$").match(t.first()).hasMatch())
                r << QString::number(grupo) + " " + t.join(' ');
        }
        r.sort();
        return r;
    }
    // Cents as the annex prints them: "#,0.00".
    static QString Miles(qint64 centavos)
    {
        QString enteros = QString::number(std::abs(centavos) / 100);
        for (qsizetype i = enteros.size() - 3; i > 0; i -= 3) enteros.insert(i, ',');
        return (centavos < 0 ? "-" : "") + enteros + "." +
               QString::number(std::abs(centavos) % 100).rightJustified(2, '0');
    }

    QList<Venta> ventas_;
    QList<Fila607> filas607_;
    QMap<QString, Fila606> filas606_;  // supplier|NCF
    QList<QPair<QString, QDate>> anuladas_;
    QMap<QString, int> anuladasTipo_;
    QMap<QString, QStringList> comprasSuplidor_;  // purchases' receipts no invoice carries yet
    qint64 numeros_ = 0;
    int ncfs_ = 0;
};
QUIMBO_EN_MOTORES(CuadreLibrosFiscales);

// The row: a month of drawn documents of every kind that reaches the tax files, the files
// written and read back after each.
TEST_P(CuadreLibrosFiscales, DrawnMonthReadBackFromTheTaxFiles)
{
    prueba::Recorrer(52931, 12, [&](prueba::Sorteo& s) {
        const int clase = s.entero(0, 9);
        // A supplier document is rejected one time in eight: no file declares it.
        const bool rechazado = s.una(8);
        switch (clase) {
            case 0:
            case 1:
            case 2: vender(s); break;
            case 3: devolver(s); break;
            case 4: comprar(s, rechazado); break;
            case 5: facturaSuplidor(s, rechazado); break;
            case 6: transaccionCxp(s, rechazado); break;
            case 7: banco(s, rechazado); break;
            case 8: desembolso(s, rechazado); break;
            default: vender(s); break;
        }
        if (HasFatalFailure()) return;
        verificarArchivos();
    });
    // The month declared something of each side.
    EXPECT_FALSE(filas607_.isEmpty());
    EXPECT_FALSE(filas606_.isEmpty());
    RecordProperty("documentos", QString("607 %1, 606 %2, 608 %3")
                                     .arg(filas607_.size())
                                     .arg(filas606_.size())
                                     .arg(anuladas_.size())
                                     .toStdString());
    prueba::VerificarEscritos(c());
}

// Fixed: the printed annex keeps every figure within the page. A month of 1,488,308.08 of sales
// and 236,200.18 of ITBIS printed its total "1,724,508", its cents past the page's right edge; a
// line of the largest amount of nine digits is read back whole.
TEST_P(CuadreLibrosFiscales, ThePrintedAnnexKeepsItsTotalsWhole)
{
    report::Data datos({"cia_codigo", "compania", "orden", "tipo", "codigo", "descripcion", "cantidad",
                        "monto", "monto_itbis", "monto_neto"});
    datos.addRow({QString("01"), QString("MI EMPRESA"), 0, QString("VENTAS POR TIPO DE COMPROBANTE"),
                  QString("B02"), QString("B02"), 1, 1488308.08, 236200.18, 1724508.26});
    datos.addRow({QString("01"), QString("MI EMPRESA"), 0, QString("VENTAS POR TIPO DE COMPROBANTE"),
                  QString("B01"), QString("B01"), 12, 847457618.64, 152542371.35, 999999989.99});
    std::unique_ptr<report::Report> r =
        ReporteAnexoIT1(datos, EncabezadoReporte{.titulo = "ANEXO PARA EL IT-1"}, {});
    const QString archivo = ruta() + "anexo.pdf";
    r->exportPdf(archivo);
    const QString impreso = prueba::textoPdftotext(archivo);
    EXPECT_EQ(LineasAnexo(impreso),
              QStringList({"0 B01 12 847,457,618.64 152,542,371.35 999,999,989.99",
                           "0 B02 1 1,488,308.08 236,200.18 1,724,508.26"}))
        << impreso.toStdString();
    EXPECT_TRUE(impreso.contains("1,001,724,498.25")) << "the group's total";
}

}  // namespace cuadre_fiscal
