#pragma once

// The draws of the random check of the writers of money: documents with amounts nobody chose,
// from a seed, over everything a window accepts: prices with three decimals from 0.001 to
// 99,999.999, quantities with three decimals (whole, quarters, thousandths) and units whose
// conversion factor keeps four, line discounts of 0 to 100 % with a global discount on top,
// ITBIS 0, 16 and 18 %, prices with and without the tax, exchange rates with four decimals
// (58.7325) and of 1, amounts of one to six digits and up to what a column keeps, the first and
// last days of months and years, instalment counts that seldom divide, advances,
// partial payments in two currencies and the payment breakdown's tolerance. A case a window
// refuses is drawn too (`Sorteo::rechazo`), and its row checks the refusal and that nothing was
// written.
//
// A run is a seed; each document is drawn from a generator of its own, made from the seed and
// the document's place, and a failure prints both with what the row noted of the document, so it
// can be drawn again or written down as a fixed case.
//
//   prueba::Recorrer(52901, 30, [&](prueba::Sorteo& s) {
//       const QList<prueba::LineaSorteada> ls = s.lineas(4);
//       s.anotar(prueba::Texto(ls));
//       ...
//   });
//
// The line a test expects is worked out here in whole units (thousandths, cents, half points),
// never by the program's own rule, so a stored line is compared with a figure made apart.

#include <QDate>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <functional>
#include <iosfwd>

namespace db {
class Connection;
}

// Texts read in a failure's message (gtest finds it beside QString).
void PrintTo(const QString& texto, std::ostream* os);

namespace prueba {

// The seeds a check runs: its fixed one and, when set, the one in QUIMBO_SEMILLA.
QList<quint64> Semillas(quint64 fija);
// The documents a row draws per seed: its own count, or QUIMBO_SORTEOS when set (to run more by
// hand).
int Sorteos(int propios);

// An amount in cents, to the cent half away from zero; and back.
qint64 EnCentavos(double monto);
double DeCentavos(qint64 centavos);
// numerador / denominador to the unit, half away from zero (whole numbers only).
qint64 DividirRedondeando(qint64 numerador, qint64 denominador);
// An amount in cents at a rate of four decimals (58.7325), to the cent half away from zero,
// worked in whole numbers: what an accountant books a foreign amount at.
qint64 AlCambio(qint64 centavos, double tasa);

// A priced line's five figures in cents.
struct ImporteEsperado {
    qint64 bruto = 0;
    qint64 descuento = 0;
    qint64 subtotal = 0;
    qint64 impuesto = 0;
    qint64 neto = 0;
    // Gross and discount before the tax, as headers keep them: a price holding the tax gives
    // its discount's share of the subtotal, and the gross the subtotal plus it.
    qint64 descuentoSinItbis() const;
    qint64 brutoSinItbis() const;
    QString texto() const;  // "gross/discount/subtotal/tax/net"
    ImporteEsperado& operator+=(const ImporteEsperado& o);
};

// A drawn line: what a user types.
struct LineaSorteada {
    double cantidad = 1;    // three decimals, in the unit typed
    double factor = 1;      // the unit's conversion to the article's base unit, four decimals
    double precio = 0;      // three decimals drawn; a unit cost read back keeps four
    double pdescuento = 0;  // percentage, two decimals
    int tasa = 18;          // ITBIS percentage: 0, 16 or 18
    bool incluido = false;  // the price holds the tax
    // Gross = quantity x price to the cent; discount = its percentage of the gross to the cent;
    // without the tax in the price, tax = its rate of gross - discount; with it, net = gross -
    // discount and the tax its share of the net, the subtotal the rest.
    ImporteEsperado esperado() const;
    // The quantity in the base unit, in ten-thousandths: quantity x factor to four decimals.
    qint64 baseDiezmilesimas() const;
    QString texto() const;
};
QString Texto(const QList<LineaSorteada>& lineas);
// Amounts as "1.00, 2.50".
QString Texto(const QList<double>& montos);
// The lines' figures added up, gross and discount before the tax.
ImporteEsperado Totales(const QList<LineaSorteada>& lineas);

class Sorteo {
  public:
    Sorteo(quint64 semilla, int documento);
    quint64 semilla() const { return semilla_; }
    int documento() const { return documento_; }

    int entero(int desde, int hasta);          // both included
    bool una(int de);                          // true about once in `de` draws
    double precio();                           // 0.001 to 99,999.999 over every magnitude
    double cantidad();                         // whole, quarters or thousandths, up to 60
    double cantidadEntera(int hasta);          // 1 to hasta
    // A unit's conversion factor to its article's base unit, four decimals: 1 one time in two,
    // else a dozen, a box of 24, an ounce in pounds (0.0625), a pound in kilograms (0.4536), a
    // kilogram in pounds (2.2046), a third (0.3333) or a gram in kilograms (0.001).
    double factor();
    // A line discount: none one time in three, else 0 to 15 in half points, or one time in six
    // anything up to 100 with two decimals (the whole line one time in five of those).
    double pdescuento();
    // A discount on the whole document, two decimals: none one time in two, else up to 100.
    double pdescuentoGlobal();
    int tasaItbis();                           // 0, 16 or 18
    double tasaCambio();                       // 40.0000 to 70.0000
    // A document's rate: 1 one time in four (a peso document, or a foreign one the user left at
    // par), else tasaCambio().
    double tasaOUno();
    // The rate a document booked at `tasa` is settled at: the same one time in four, else another
    // one drawn (40.0000 to 70.0000).
    double otraTasa(double tasa);
    // A day of the month of `mes`: its first one time in five, its last one time in five, else any.
    QDate dia(const QDate& mes);
    // A day at an edge of the year `ano`: the first or last of a drawn month, or of the year.
    QDate diaBorde(int ano);
    int cuotas();                              // 2 to 36
    double monto(double desde, double hasta);  // with cents
    // An amount with cents over every magnitude from 0.01 to 999,999.99 (one to six digits).
    double montoAmplio();
    // Prices and amounts up to the largest a typed line admits (lineasdigitadas.h): a price of
    // three decimals below 10^11 (a float column counts four decimals within 15 digits), an amount
    // of two below 10^13, one magnitude at a time from the smallest.
    double precioHastaLimite();
    double montoHastaLimite();
    // What a user types as a payment's amount beside what its lines apply: the same one time in
    // two, else another amount (less, more, or a round figure above).
    double montoTecleado(double aplicado);
    // A difference the payment breakdown accepts, in cents: -20 to 20, none one time in three.
    qint64 holgura();
    // True about one document in `de`: draw a case the window refuses instead.
    bool rechazo(int veces = 8) { return una(veces); }
    LineaSorteada linea();
    LineaSorteada linea(bool incluido);
    QList<LineaSorteada> lineas(int hasta);  // 1 to hasta lines, all with or all without the tax
    // The same for documents taxed at one rate (the company's, 16 or 18 %), a line in four
    // exempt.
    QList<LineaSorteada> lineasDeUnaTasa(int hasta);
    // The amount in `partes` shares with cents adding up to it exactly (partial payments).
    QList<double> partir(double monto, int partes);
    template <class T>
    const T& de(const QList<T>& opciones)
    {
        return opciones.at(entero(0, int(opciones.size()) - 1));
    }

    // What the document drawn is, printed when its check fails.
    void anotar(const QString& texto) { notas_ << texto; }
    QString notas() const { return notas_.join("; "); }

    // ---- stock quantities: lines in drawn units, quantities split into deliveries ----
    // A line whose unit is drawn too (factor()): what a user types in a window that moves stock.
    LineaSorteada lineaEnUnidad(bool incluido);
    // The quantity in `partes` parts of whole thousandths, each at least 0.001, adding up to it
    // exactly (one delivery in several notes: 1 as 0.700 + 0.200 + 0.100).
    QList<double> partirCantidad(double cantidad, int partes);

  private:
    quint64 semilla_;
    int documento_;
    QRandomGenerator g_;
    QStringList notas_;
};

// The writer's row: `documentos` documents of every seed (Semillas), each drawn, written and
// checked by `documento`. Each document's seed and place are printed before it is drawn, so a row
// that dies on one still names it; the first document that fails stops the run, with its seed,
// place and notes printed.
void Recorrer(quint64 semilla, int documentos, const std::function<void(Sorteo&)>& documento);
// The line printed before a document is drawn: the test, QUIMBO_SEMILLA and the document's place.
void Anunciar(const Sorteo& sorteo);

// ---- stock quantities ----
// A quantity in ten-thousandths, the scale stock and movement quantities are kept at.
qint64 EnDiezmilesimas(double cantidad);
// The unit whose conversion to the base unit "UND" is `factor` (four decimals): "UND" for 1,
// else "X" and the factor ("X12", "X0.0625"). UnidadesSorteadas makes every unit factor() draws,
// with its conversion to UND.
QString UnidadDeFactor(double factor);
void UnidadesSorteadas(db::Connection& c);

}  // namespace prueba
