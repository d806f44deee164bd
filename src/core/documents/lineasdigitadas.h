#pragma once

// What a document whose lines a user typed (a sale, a return, a purchase reception, a transfer,
// a stock entry) must hold before anything of it is written, whoever calls its save: a window,
// a routine, an import, a second workstation with a stale screen. The save pipeline runs it
// (GrabadorDocumento::lineasDigitadas) after the saver's own checks and before its transaction:
// a refusal writes nothing and draws no number and no fiscal receipt number.
//
// Rows written with quantity 0 on purpose (the physical count and its posting, the mass price
// and cost update, the lines an entry or a reception skips) are not lines a user typed: their
// savers do not ask for this check, or leave those rows out of the lines first.

#include <QList>
#include <QString>
#include <memory>

namespace db {
class Connection;
}
struct TablasDocumento;
struct DocumentoAGrabar;

// The columns of the document's rows the check reads; a blank name: the rows carry none.
struct ReglasLineasDigitadas {
    QString articulo = QStringLiteral("art_codigo");    // in articulos of the company and type
    // A line may go without an article (a purchase order's free-text line); one it names must
    // still exist.
    bool articuloOpcional = false;
    QString tipoInventario = QStringLiteral("tpi_codigo");  // of the line; missing: gs_tpi_codigo
    QString almacen = QStringLiteral("alm_codigo");     // in almacenes of the company
    QString almacenDestino;                             // a transfer's, in almacenes too
    QString cantidad;   // above 0
    QString precio;     // not negative
    QString descuento;  // a percentage from 0 to 100
    QString fecha;      // the header's date: required
    // The number the user reads for each of the document's lines, where the saver left some of
    // his lines out (a reception's lines without an amount); empty: their places, from 1.
    QList<int> numerosLinea;
};

// Refuses the document d, saved into the tables t, with a Rechazo whose text is the message for
// the user, at the first of these it meets (the header's date and texts first, then the lines in
// order, "Línea n: " before a line's message, then the header's figures, which the lines make):
// - the header's date missing: "Debe especificar una fecha.!"; any date of the header or a line
//   before 1900 or after 2100: "La fecha 01/01/1753 está fuera del rango permitido (1900 a
//   2100).";
// - a line without article or warehouse: "Debe especificar un artículo.!", "Debe especificar un
//   almacen.!"; one whose article or warehouse is not in its master: "El artículo ZZ9 no
//   existe.", "El almacén 99 no existe.";
// - a quantity not above 0: "Debe especificar una cantidad.!"; a quantity with more decimals
//   than its column keeps: "La cantidad del artículo A1 admite hasta tres decimales."
//   (DecimalesCantidad); a negative price: "Debe especificar un precio.!"; a discount below 0 or
//   above 100: "El descuento debe estar entre 0 y 100.";
// - a text longer than its column: "El campo Concepto (tri_concepto) admite hasta 200
//   caracteres.";
// - a number its column cannot keep: "El campo Precio (dfa_precio_itbis) está fuera del rango
//   permitido.". A column's range is read from the schema (db::columnLimits): a whole-number
//   column's own; a column with decimals as many whole digits as its type keeps (numeric(p,s):
//   p - s) and never more than keep its decimals within the 15 significant digits of the
//   program's arithmetic (an amount of two decimals below 10^13); a quantity or price kept in a
//   column without declared decimals counts four.
// The masters are read in one statement, whatever the number of lines.
void VerificarLineasDigitadas(db::Connection& c, const TablasDocumento& t, const DocumentoAGrabar& d,
                              const ReglasLineasDigitadas& r);

// The same check in two halves, so that its read may travel with the statement after it. Built,
// it sends the read of the lines' masters as Query::openLater does (without waiting for its
// answer while the connection sends so, else at once) and keeps the header and lines as they
// are then; comprobar() refuses as VerificarLineasDigitadas does, reading the answer first when
// no statement has read it yet. comprobarTrasFalla(), for a failure met after the read was sent:
// the check's own refusal when its answer could be read (a document the check refuses is told
// so, whatever failed after it), nothing otherwise.
class LineasDigitadasEnviadas {
  public:
    LineasDigitadasEnviadas(db::Connection& c, const TablasDocumento& t, const DocumentoAGrabar& d,
                            const ReglasLineasDigitadas& r);
    ~LineasDigitadasEnviadas();
    LineasDigitadasEnviadas(const LineasDigitadasEnviadas&) = delete;
    LineasDigitadasEnviadas& operator=(const LineasDigitadasEnviadas&) = delete;
    void comprobar();
    void comprobarTrasFalla();

  private:
    struct Datos;
    std::unique_ptr<Datos> d_;
};

// The refusal of a quantity written to the column (of the table) with more decimals than the
// column keeps, "Línea 2: La cantidad del artículo A1 admite hasta tres decimales." (without the
// line's part for linea 0); empty when it fits or the column declares no decimals. What a
// window takes is what is stored: the engine would round the rest away.
QString DecimalesCantidad(const QString& tabla, const QString& columna, double cantidad, int linea,
                          const QString& articulo);
