#pragma once

// The writers' table, the books' month (see ledger/cuadre_escritores.h): its company, what the
// month keeps of the documents it wrote, the tie-outs and the writers it draws. The row is in
// cuadre_libros_mes_test.cpp, the writers in cuadre_libros_mes_*.cpp by family.

#include <gtest/gtest.h>

#include <QDate>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/context/globals.h"
#include "ledger/cuadre_auditor_cxp.h"
#include "receivables/facturascxc.h"
#include "receivables/notascxc.h"
#include "receivables/recibo_reglas.h"
#include "support/sorteo.h"

// A namespace of its own: the table's files are compiled together in batches.
namespace cuadre_libros_mes {

using cuadre_auditor_cxp::AlCambio;
using prueba::DeCentavos;
using prueba::EnCentavos;
using prueba::LineaSorteada;

// What the month keeps of a document it wrote, to pay, return or settle it later.
struct Venta {
    QString tdo;  // FC cash, FR credit, FP financed, FD a till's cash sale; AC an agreement (acuerdos_)
    qint64 numero = 0;
    QString clt;
    QDate fecha;
    QList<LineaSorteada> ls;  // as sold
    QList<qint64> quedan;     // what each line has left to return, in thousandths
    qint64 neto = 0;          // cents of its currency
    qint64 devuelto = 0;      // what its returns gave back, cents
    qint64 inicial = 0;
    QString mon = "RD";
    double tasa = 1;
    bool existencias = false;  // some line is of a stock article
    bool credito() const { return tdo != "FC" && tdo != "FD"; }
};
// A credit invoice of stock goods with lines waiting for delivery notes.
struct Retiro {
    QString tdo;
    qint64 numero = 0;
    QStringList arts;          // of each line
    QList<qint64> pendientes;  // what each line has left to deliver, in thousandths
    int notas = 0;             // delivery notes written
    bool anulada = false;
};
struct Compra {
    QString tdo;
    qint64 numero = 0;
    QString sup;
    QString tsu;
    QString mon;
    double tasa = 1;
    QList<LineaSorteada> ls;
    QStringList arts;
    bool devuelta = false;
    bool inclusivo = false;  // the supplier's costs hold the tax
    bool anulada = false;    // unposted, then annulled
};

// The auditor's payables company (ledger/cuadre_auditor_cxp.h) widened to the whole month, every
// control account apart:
//   customers C1 of type TC (1102, its premium 1107), C2 of type TD (1104, premium 1105), C3 of
//   type TN without an account (the company's 1199); invoices FR and FC of a non-stock article,
//   receipts RI, payment agreements AC (their credit note NR), collector batches LC, cash on 1001;
//   suppliers of type TS (2101) and TB (2102);
//   articles A1, A2 (1301) and A3 (1300) in warehouses 01 and 02, starting from no stock; counts,
//   entries and outputs through the entry and output types EN and SA on the concept AJ (5103);
//   transfers TR between the two warehouses through 1190, their entries TE; cost updates AK;
//   bank B1 account 100 in pesos (1101) and account 200 in dollars (1112, premium 1113), the
//   exchange differences on 4201, purchase discounts on 4103, the bank's notes on the concepts NB
//   (5110) and IB (5111); purchase orders OC; supplier invoices FG typed in payables; customer C4
//   of type TF (1141, premium 1142), whose financed sales go to the financing company 02.
class CuadreLibrosMes : public cuadre_auditor_cxp::CuadreAuditorCxpPagos {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A supplier of type TS (2101) or TB (2102).
    QString proveedorDe(const QString& tsu, bool inclusivo);
    // Makes l a line of the month's non-stock article V1.
    static void articuloV1(factura::Linea& l)
    {
        l.art_codigo = "V1";
        l.lin_codigo = "L3";
        l.sbl_codigo = "S3";
        l.unm_codigo = "UND";
    }

    // ---- the tie-outs ----
    // The open receivable rows of the customers of the types given, at the rate each row was
    // booked at (a row without a rate, or in pesos, at 1), in peso cents: posted rows, a credit
    // note's balance left out (the note an agreement issues records what it replaced).
    qint64 abiertoCxc(const QStringList& tipos, const QString& cia = "01");
    // The open payable rows of the suppliers of a type, each document at the rate it was booked
    // at (what the row noted when it wrote it; a row it did not write, such as a payment
    // document, at the rate stored), in peso cents; liquidations, owed on their own account, apart.
    qint64 abiertoCxp(const QString& tsu);
    // What the liquidations still owe, in peso cents (cuadre_libros_mes_caja.cpp).
    qint64 abiertoLiquidaciones();
    // The interest not yet collected of the instalments that carry it unearned, in cents: the
    // agreements' (the month's only documents that book interest on 2301; a financed sale
    // carries its interest in its prices and books it with its income), each instalment's as
    // its posting left it less what the receipts' lines on it took of it, none once the
    // instalment is paid.
    qint64 interesNoCobrado();
    // What the stock of an inventory account's articles is worth at their averages, in cents (each
    // stock row to the cent), the units on hand in ten-thousandths, the stock rows, and the
    // purchase discounts its posted receptions' discount line credited apart (each line's at its
    // reception's rate; a return books none).
    struct Existencias {
        qint64 valor = 0, unidades = 0, descuentos = 0, filas = 0;
        // Goods sold and still to be delivered: still in the stock, their cost already booked
        // out of the account by their invoice's posting (cents at the invoices' unit costs), and
        // the invoice lines they are on.
        qint64 porEntregar = 0, lineasPorEntregar = 0;
        // What the discounts of receptions in another currency may round apart from their
        // discount lines' shares, in cents.
        double redondeoDescuentos = 0;
    };
    Existencias existencias(const QString& cuenta);
    // The stock rows of an inventory account's articles, "article warehouse" to their units and
    // average, both in ten-thousandths.
    QMap<QString, std::pair<qint64, qint64>> filasExistencia(const QString& cuenta);
    // What the four-decimal averages may have left between an inventory account and its stock so
    // far (the books carry every month the row drew), in cents: each time a document works a row's
    // average again, the rounding to four decimals moves the row's worth by up to half a
    // ten-thousandth a unit then on hand, which no line books, also when the average comes out at
    // the same four decimals; from one document to the next these do not cancel. Where a document
    // moves a row in several lines, each line's value is taken to the cent on its own: half a cent
    // for each line after the first.
    QMap<QString, double> redondeoPromedios_;
    // What the exits and entries at a row's average booked beyond their goods' worth so far, in
    // hundred-millionths of a peso: a row that keeps its average gives or takes its units at
    // quantity x average, which the document books to the cent (a row emptied gives its whole
    // worth to the cent), and the row goes on holding the exact product.
    QMap<QString, qint64> redondeoSalidas_;
    // The stock lines on each stock row of an inventory account's articles, "article warehouse"
    // to each line's key and quantity in ten-thousandths: every document that moves stock writes
    // its lines there (sales, returns and delivery notes as well).
    QMap<QString, QMap<QString, qint64>> lineasExistencia(const QString& cuenta);
    // The documents' own accounting lines on the accounts (debits less credits), in cents, of the
    // month's company or another.
    qint64 lineas(const QStringList& cuentas, const QString& cia = "01");
    // Each tie-out worked on the documents' own accounting lines, before any journal: what the
    // control accounts' lines hold less what the subledger says, in cents. The row prints each
    // change with the document that made it, so a failing tie-out names its documents.
    QMap<QString, qint64> derivas();
    // The month's journal generated and posted, then every tie-out checked on the ledger.
    void verificarMes(quint64 semilla, int documentos);

    // ---- the month ----
    // Draws and writes `documentos` documents of the seed, each printed before it is drawn;
    // false when one could not be written (the failure names it).
    bool escribirMes(quint64 semilla, int documentos);

    // What the month wrote and keeps, from its first document.
    QList<Venta> ventas_;
    QList<Compra> compras_;
    QMap<QString, double> tasas_;          // "tdo-n" of a payable: the rate it was booked at
    qint64 banco100_ = 0;                  // the peso account's book, cents
    qint64 dolares200_ = 0, pesos200_ = 0;  // the dollar account: dollars held and their pesos
    QMap<QString, int> escritos_;

    // The document being drawn: its draws, day and place, whether it is a refused case, the
    // data before it, and what the writers may take it from.
    prueba::Sorteo* s_ = nullptr;
    QDate dia_;
    bool rechazo_ = false;
    quint64 semilla_ = 0;
    int documento_ = 0;
    QMap<QString, QStringList> foto_;
    QList<int> conDeuda_;   // credit sales still owing
    QList<Venta> acuerdos_;          // the agreements in pesos saved and posted
    QList<int> acuerdosConDeuda_;    // those still owing
    // "agreement instalment": the interest the month's receipts took of it so far, in cents.
    QMap<QString, qint64> interesTomado_;
    QList<int> devolvibles_;  // sales with something left to return
    QList<int> devueltas_;    // sales with nothing left
    QList<int> recibidas_;  // receptions posted and not returned whole

    // A refused case: its text, and nothing written.
    void rehusado(const QString& esperado, const QString& obtenido);

    // ---- the writers (cuadre_libros_mes_ventas.cpp) ----
    // A credit sale in pesos still owing, drawn; none when there is none.
    const Venta* ventaEnPesos();
    const Venta* ventaEnDolares(int veces);
    void escribirFactura();
    void escribirDevolucionVenta();
    void escribirRecibo();
    void escribirAcuerdo();
    // A receipt in pesos on a payment agreement's instalments, whole or in part
    // (cuadre_libros_mes_intereses.cpp): the interest it moves from 2301 to 4401 worked apart.
    void escribirReciboAcuerdo();
    // What the receipt window offers on the rows (what is pending and the late charges), and a
    // drawn amount to pay of it: all of it one time in two, else a part of a cent or more.
    static std::pair<qint64, qint64> ofrecidoYMonto(prueba::Sorteo& s, const QList<FilaBalance>& filas);
    void escribirLote();
    // ---- (cuadre_libros_mes_notascxc.cpp) ----
    // A debit or credit note on a sale still owing, in the sale's currency.
    void escribirNotaCxc();
    // The note types NX (credit, 4105) and NY (debit, 4104), made once.
    void tiposNotasCxc();
    // A note NX (credit) or NY (debit) of `monto` cents applied whole to the row, in the currency
    // and at the rate given, on the day drawn.
    NotaCxcAGrabar notaCxc(const QString& clt, bool credito, const FilaBalance& f, qint64 monto, const QString& mon,
                           double tasa);
    // ---- (cuadre_libros_mes_compras.cpp) ----
    void escribirRecepcion();
    void escribirDesactualizar();
    void escribirDevolucionCompra();
    void escribirCargo();
    void escribirNota();
    // A purchase return typed in payables (type DS, of the purchase returns' kind).
    void escribirDevolucionCxp();
    // The month's document's open payable rows, as the payables window offers them.
    QList<ReferenciaCxp> abiertasDe(const Compra& x);
    void escribirReclasificacion();
    void escribirDeposito();
    void escribirPago();
    // Bank debit and credit notes on the concepts NB (5110) and IB (5111), either account.
    void escribirNotaBanco();
    // Takes so many dollars out of account 200's book at the rate it carries them at.
    void sacarDolares(qint64 dolares);
    void escribirPrecios();
    void escribirConteo();
    // ---- (cuadre_libros_mes_caja.cpp) ----
    // The desk 01 on the cash account 1001, its cashier ANA, dollars DL; the disbursements' type
    // SD; liquidations LQ owed on the foreign payables' 2103.
    void prepararCaja();
    void escribirVentaCaja();
    void escribirVentaCajaExistencias();
    void escribirCierreCaja();
    void escribirDesembolso();
    void escribirSolicitudCheque();
    // A supplier's documents of a currency still owing, as the bank window offers them.
    QList<DocumentoBanco> pendientesEn(const QString& sup, const QString& mon);
    // What a payment applies to the document: all it owes or a drawn part, one time in four less
    // a drawn discount.
    void aplicarSorteado(DocumentoBanco& d);
    void escribirLiquidacion();
    // ---- (cuadre_libros_mes_ordenes.cpp) ----
    // Purchase orders OC, saved and authorised; receptions of what they still wait for.
    void escribirOrden();
    void escribirRecepcionOrden();
    void escribirCancelarOrden();
    QList<Compra> ordenes_;
    QList<qint64> ordenesCanceladas_;
    // "order-item": what the order's cancellation is to cancel of the line, in thousandths.
    QMap<QString, qint64> canceladas_;
    // Each order line, "order-item", in thousandths: what it ordered, what it says it waits for
    // and has cancelled, and what the posted receptions naming it took in less what their posted
    // returns gave back.
    struct LineaOrdenMes {
        qint64 pedido = 0, pendiente = 0, cancelada = 0, tomado = 0;
    };
    QMap<QString, LineaOrdenMes> lineasOrdenes();
    // How far the order lines' pending quantities stand from what they ordered less what the
    // posted receptions took in (their posted returns given back) and their cancellation
    // cancelled, and their cancelled quantities from what they waited for then, in
    // thousandths; 0 when every line ties.
    qint64 desvioOrdenes();
    // Supplier invoices FG typed in payables, in pesos.
    void escribirFacturaSuplidor();
    // ---- (cuadre_libros_mes_nomina.cpp) ----
    // One payroll in the month: its nets owed on 2501, what it withholds on 2502 to 2504, the
    // employer's shares on 6105 to 6108 against 2505 to 2508.
    void escribirNomina();
    bool nominaLista_ = false;
    qint64 netosNomina_ = 0, retenidoNomina_ = 0, aportesNomina_ = 0;
    // What desk 01 holds, in peso cents: its peso cash rows, money in less money out, and the
    // dollars it took at the pesos they came in at.
    qint64 enCaja();
    // The dollars desk 01 holds: its dollar rows, money in less money out.
    qint64 dolaresEnCaja();
    // What the deposits took to the bank out of the cash account, in peso cents: each at its rate.
    qint64 depositado();
    qint64 dolaresCaja_ = 0, pesosDolaresCaja_ = 0;  // the desk's dollars and their pesos
    int turnoCaja_ = 1;
    double tasaMes_ = 0;  // the rate the till takes dollars at this month
    // "Inventario periódico" ticked: receptions take their goods net of discount, no discount line.
    bool periodico_ = false;
    // ---- (cuadre_libros_mes_inventario.cpp) ----
    void escribirAjuste();
    void escribirTransferencia();
    void escribirCostos();
    // ---- (cuadre_libros_mes_entregas.cpp) ----
    // Delivery notes CD of the goods of credit invoices of A1, A2 and A3 whose lines wait for
    // delivery; unposting of credit invoices, then posted again or annulled.
    void prepararEntregas();
    void escribirFacturaRetiro();
    void escribirConduce();
    void escribirDesactualizarFactura();
    void escribirReciboMora();
    // A credit sale FR to C1 of 3 at 10.10 with 18 % (35.75) of V1, saved and posted; its number
    // (0 when refused, the failure added).
    qint64 ventaC1(const QDate& fecha);
    // The lines financed FP by `clt` on `hoy` in `cuotas` instalments at `interes` % each, carried
    // in the prices, an initial of `inicial` cents paid in cash, in pesos (tasa 1) or in dollars at
    // `tasa`; saved and posted (cuadre_libros_mes_intereses.cpp), its number.
    qint64 ventaFinanciada(QList<LineaSorteada>& ls, const QString& clt, double tasa, qint64 inicial,
                           double interes, int cuotas);
    qint64 costoLinea(const Retiro& r, int item);
    // 3 of A1 at 10.10 in 01 sold on credit for a note, a cost run on A1 in 01 by `porciento` up
    // or down, then a note of `entrega` of them: the note's number and its refusal. porIngreso:
    // the invoice is saved by the single-note form, whose lines book by income account.
    std::pair<qint64, QString> entregaTrasCostos(bool aumentar, double porciento, double entrega,
                                                  bool porIngreso = false);
    // Whether the invoice line's goods go with delivery notes rather than at the posting.
    bool porConduce(const Retiro& r, int item);
    // The goods of posted invoices still to deliver, at the cost their invoices booked, in cents,
    // and the lines they are on.
    std::pair<qint64, qint64> porEntregar(const QStringList& arts);
    QList<Retiro> retiros_;
    QList<int> conRetiro_;  // invoices with goods still to deliver
    // ---- (cuadre_libros_mes_formas.cpp) ----
    // Cash and credit sales of the single-note form (a seller on every line) and the transport
    // form, whose accounting lines go by income account and payment form, in pesos or dollars,
    // of V1 and of the stock articles, saved and posted.
    void escribirFacturaForma();
    // A run of the late-charge generation over the open invoice rows, to the day drawn or a later
    // cut-off, for every customer or one, every type or one.
    void escribirGeneracionCargos();
    // The receivable rows to which their own document gave interest (a financed sale's
    // instalments, an agreement's for more than it replaced), "loc-tdo-n item", noted when the
    // document is posted: the late-charge generation leaves them as they are.
    QSet<QString> interesPropio_;
    bool financiera_ = false;  // the location's financing as the test found it
    // Each agreement instalment's own interest as its posting left it, "number pag" to cents; a
    // late charge the generation records later on an instalment without interest of its own is
    // not unearned interest.
    QMap<QString, qint64> interesAcuerdos_;
    void anotarInteresPropio(const QString& tdo, qint64 numero);
    // ---- (cuadre_libros_mes_externa.cpp) ----
    // The financing company 02, to which a financed sale of customer C4 (type TF, its account
    // 1141, its premium 1142) can hand its instalments: in 02 the customer and his type on the
    // same accounts, unearned interest on 2301 and earned on 4401 as in 01, what 02 owes the
    // selling company on 2190, its receipts RI into 1143 outside any desk.
    void prepararExterna();
    // Financed sales FP of C4 whose instalments go to 02, in pesos, their interest disclosed or
    // not.
    void escribirVentaExterna();
    // Receipts in 02 paying part or all of what such a sale's instalments owe.
    void escribirReciboExterna();
    // Returns DV of part or all of a line of such a sale, the instalments credited in 02.
    void escribirDevolucionExterna();
    // While it lives the location hands its financed sales to 02, the interest disclosed or not.
    [[nodiscard]] std::function<void()> entregarA02(bool transparente);
    // A sale FP of the lines to C4 on `fecha` in `cuotas` instalments at `interes` % each, the
    // interest in the plan and not in the prices, handed to 02, saved and posted; its number. In
    // dollars at `tasa` when it is given.
    qint64 ventaExterna(const QList<LineaSorteada>& ls, double interes, int cuotas, bool transparente,
                        const QDate& fecha, double tasa = 0);
    // A sale handed to 02: what it financed (its net), its total with the interest, in its
    // currency, whether the interest was disclosed, the rate it was booked at (1 in pesos).
    struct Externa {
        qint64 numero = 0, financiado = 0, total = 0;
        bool transparente = false;
        QDate fecha;
        QList<LineaSorteada> ls;
        QList<qint64> quedan;  // what each line has left to return, in thousandths
        qint64 devuelto = 0;   // what its returns gave back, in pesos
        double tasa = 1;
        bool dolares = false;
    };
    // What the receipts' and returns' lines have taken of the sale's interest, in its currency.
    qint64 interesTomadoDe(const Externa& x) const;
    // What `tomado` of the sale's interest is worth in pesos as 02 booked it: at the sale's rate,
    // and all of it what the sale booked unearned, its total's pesos less what it owes 01.
    qint64 interesEnPesosExterna(const Externa& x, qint64 tomado) const;
    // A return DV of `q` thousandths of the sale's line i on `fecha`, saved and posted, checked
    // against what it credits of the instalments in 02, worked apart; false when the window
    // refuses it (a credit beyond what the sale owes there, which it checks too).
    bool devolucionExterna(Externa& x, int i, qint64 q, const QDate& fecha, const std::string& donde);
    QList<Externa> externas_;
    QList<int> externasConDeuda_, externasDevolvibles_;
    // "number pag" of an instalment in 02: its interest as its posting left it, and what the
    // receipts' lines took of it so far, in cents.
    QMap<QString, qint64> interesExterna_, interesTomadoExterna_;
    // The interest not yet collected of 02's instalments, in pesos: each instalment's as posted
    // less what the receipts took, none once paid, worth what the sale booked less what the
    // interest taken is worth.
    qint64 interesNoCobradoExterna();
    // What the sales handed to 02 financed less what their returns gave back, in pesos at their
    // rates: what 02 owes 01 for them, and what 01 books on the type's premium 1142, the interest
    // disclosed or not.
    qint64 entregadoExterna() const;
    // What 02's receipts took in, in cents.
    qint64 cobradoExterna_ = 0;
    // 02's journal of the month generated and posted, working in 02; an account's balance in its
    // ledger, in cents.
    void mayorizar02();
    qint64 mayor02(const QString& cuenta);
};

// Working in another company while it lives, as a user who switches to it.
class EnCompania {
  public:
    explicit EnCompania(const QString& cia) : antes_(gs_cia_codigo) { gs_cia_codigo = cia; }
    ~EnCompania() { gs_cia_codigo = antes_; }
    EnCompania(const EnCompania&) = delete;
    EnCompania& operator=(const EnCompania&) = delete;

  private:
    QString antes_;
};

// What a receipt's line takes of its instalment's interest, as an accountant splits a payment, in
// cents: the instalment of `cuota` (capital and interest) carries `suyo` of interest, `queda` of it
// not yet taken, and owes `debe`; a line paying `pagado` with `descuento` is capital and interest
// in the instalment's proportion, to the cent, and the line paying it off takes all that is left.
inline qint64 InteresDelPago(qint64 pagado, qint64 descuento, qint64 debe, qint64 cuota, qint64 suyo, qint64 queda)
{
    if (pagado + descuento >= debe) return queda;
    if (cuota <= 0) return 0;
    return std::min(prueba::DividirRedondeando(pagado * suyo, cuota), queda);
}

// A receipt line on an instalment as the row notes it: "pag of capital + interest owing debe:
// paid, interest taken".
inline QString TextoPagoCuota(const QString& pag, qint64 capital, qint64 suyo, qint64 debe, qint64 pagado,
                              qint64 parte)
{
    return QString("%1 of %2 + %3 owing %4: %5, interest %6")
        .arg(pag.trimmed())
        .arg(DeCentavos(capital), 0, 'f', 2)
        .arg(DeCentavos(suyo), 0, 'f', 2)
        .arg(DeCentavos(debe), 0, 'f', 2)
        .arg(DeCentavos(pagado), 0, 'f', 2)
        .arg(DeCentavos(parte), 0, 'f', 2);
}

// A payment agreement AC of `monto` cents in `cuotas` monthly instalments over the document, as
// its window fills it on `fecha` (cuadre_libros_mes_ventas.cpp).
FacturaCxcAGrabar Acuerdo(const QString& tdo, qint64 numero, const QString& clt, qint64 monto, int cuotas,
                         const QDate& fecha);

// What the stock of an article holds in warehouse 01 beyond the goods sold and not yet
// delivered, in thousandths.
qint64 Disponible(db::Connection& c, const QString& art);
// An article's average cost in warehouse 01, which an invoice window takes as its line's cost.
double Promedio01(db::Connection& c, const QString& art);

}  // namespace cuadre_libros_mes
