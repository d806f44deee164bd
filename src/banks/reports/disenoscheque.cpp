/*
 * Holds the check layouts as data: paper sizes, fonts, fields, lines and figures, with positions
 * in millimetres. Each layout is put together with the builder Diseno and its description is then
 * copied into a list. The order of calls counts, since a field takes the font in force when it is
 * added and many layouts go on to adjust the field just added. There are two lists, one for the
 * register and one for the print run, which borrows two layouts from the first; the closing
 * functions search them, name the formats and word the errors.
 */
#include "banks/reports/disenoscheque.h"

#include <QHash>
#include <algorithm>
#include <tuple>

namespace {

using T = TextoChequeTipo;
using report::Align;

const QString kTimes = QStringLiteral("Times New Roman");
// Paper sizes are given in inches and everything else in millimetres: 8.5 becomes 215.9, 11
// becomes 279.4 and 5.5 becomes 139.7.
const double kPulgada = 25.4;

const QString kLegalCheque1 = QStringLiteral(
    "El cheque que está unido a este talón se expide como pago total de las partidas que se "
    "detallan mas adelante. En caso de desacuerdo devuélvase el cheque.");
const QString kLegalCheque2 = QStringLiteral(
    "El endoso operará como aceptación de pago total por concepto de las partidas que aquí se "
    "detallan");

// Builds one description: the check part takes the layout's font, the stubs the same family in
// regular weight.
class Diseno {
  public:
    Diseno(const QString& codigo, const QString& nombre, double anchoPulg, double altoPulg,
           bool maximizada)
    {
        d.codigo = codigo;
        d.nombre = nombre;
        d.anchoPapel = anchoPulg * kPulgada;
        d.altoPapel = altoPulg * kPulgada;
        d.maximizada = maximizada;
        // Worked out once, from the default margins. A layout that changes its margins afterwards
        // must set altoCuerpo again, and one with a foot must shorten the body itself, because pie
        // subtracts nothing.
        d.altoCuerpo = d.altoPapel - d.margenSup - d.margenInf;
    }
    Diseno& fuente(const QString& familia, double puntos, bool negrita)
    {
        // Reaches the fields added from here on; those already in d.campos keep the font they were
        // given.
        familia_ = familia;
        puntos_ = puntos;
        negrita_ = negrita;
        return *this;
    }
    Diseno& talonFuente(double puntos, bool negrita)
    {
        // Has to be called before talon, which reads these two values while it adds the stub.
        puntosTalon_ = puntos;
        negritaTalon_ = negrita;
        return *this;
    }
    Diseno& cuerpo(double alto)
    {
        d.altoCuerpo = alto;
        return *this;
    }
    Diseno& pie(double alto)
    {
        d.altoPie = alto;
        return *this;
    }
    // A field of the check part in the layout's font.
    CampoCheque& campo(T tipo, double x, double y, double ancho = 50, Align a = Align::Left)
    {
        CampoCheque c;
        c.tipo = tipo;
        c.x = x;
        c.y = y;
        c.ancho = ancho;
        c.alinear = a;
        c.familia = familia_;
        c.puntos = puntos_;
        c.negrita = negrita_;
        // The height follows the font in force: 10 points give 5.2 and 12 give 6.14. Changing
        // puntos on the returned field does not work it out again, which is why the fields of 14
        // and 16 points set alto by hand.
        c.alto = puntos_ * 0.47 + 0.5;
        d.campos << c;
        // The reference points into the list, and adding another field may move the elements. A
        // caller must finish with one field before it adds the next.
        return d.campos.last();
    }
    CampoCheque& fijo(const QString& texto, double x, double y, double ancho = 50,
                      Align a = Align::Left)
    {
        CampoCheque& c = campo(T::Fijo, x, y, ancho, a);
        c.texto = texto;
        return c;
    }
    // A field that ends at x (right-aligned).
    CampoCheque& derecha(T tipo, double xFin, double y, double ancho = 45)
    {
        // The start is counted back from the right edge: xFin 196 with a width of 42 starts at
        // 154. Widening such a field therefore moves its start and not its end.
        return campo(tipo, xFin - ancho, y, ancho, Align::Right);
    }
    // Date by names on the line: day ending at xDia, month from xMes, year ending at xAno.
    Diseno& fechaNombres(double y, double xDia = 124.8, double xMes = 138.9, double xAno = 196.0)
    {
        // With the default positions the day takes 112.8 to 124.8, the month starts at 138.9 and
        // the year takes 180 to 196.
        derecha(T::Dia, xDia, y, 12);
        campo(T::Mes, xMes, y, 34);
        derecha(T::Ano, xAno, y, 16);
        return *this;
    }
    Diseno& fechaCasillas(double y, double x = 140.0)
    {
        // The boxes step by 15 and the first two are 14 wide, which leaves 1 mm between them: with
        // x at 140 they start at 140, 155 and 170.
        campo(T::CasillaDia, x, y, 14);
        campo(T::CasillaMes, x + 15.0, y, 14);
        campo(T::CasillaAno, x + 30.0, y, 30);
        return *this;
    }
    Diseno& fechaLinea(double y, double x = 135.0)
    {
        campo(T::FechaLinea, x, y, 60);
        return *this;
    }
    // Payee as stored (marco 0) or framed, and the amount in its style at the right.
    Diseno& beneficiarioMonto(double y, int marco, T monto, double xMonto = 196.0)
    {
        // The payee goes in first and the amount last, and layouts count on it: right after this
        // call campos.last() is the amount and the element at size() - 2 is the payee.
        campo(T::Beneficiario, 25.0, y, 122.0).marco = marco;
        derecha(monto, xMonto, y, 42);
        return *this;
    }
    // Returns the field and not the builder, so it closes a chain of calls. Layouts use the
    // reference to centre the words or to set rellenar and the size.
    CampoCheque& letras(double y, int marco, double x = 10.0, double ancho = 180.0)
    {
        CampoCheque& c = campo(T::Letras, x, y, ancho);
        c.marco = marco;
        return c;
    }
    // The stub: the date, the concept memo and the plain amount on one line.
    Diseno& talon(double y, BandaCheque banda = BandaCheque::Cuerpo)
    {
        campo(T::FechaCorta, 2.0, y, 24);
        campo(T::Concepto, 30.0, y, 120);
        derecha(T::MontoPlano, 196.0, y, 38);
        // campo has given the three new fields the check part's font, so the loop goes back over
        // them with the stub's font and band. Their height is not worked out again: an 11 point
        // check with a 9 point stub keeps alto at 5.67. If a field is added to the stub, the 3
        // must change with it.
        for (qsizetype i = d.campos.size() - 3; i < d.campos.size(); ++i) {
            CampoCheque& c = d.campos[i];
            c.puntos = puntosTalon_ > 0 ? puntosTalon_ : puntos_;
            c.negrita = negritaTalon_;
            c.banda = banda;
        }
        return *this;
    }
    Diseno& lineas(LineasChequeModo modo, double y, QList<ColumnaCheque> columnas,
                   double puntos = 10)
    {
        // A layout has one block of lines; a second call would replace the first.
        d.lineas = modo;
        d.lineasY = y;
        d.columnas = std::move(columnas);
        d.puntosLineas = puntos;
        return *this;
    }
    // Four columns: code, description, debit, credit.
    static QList<ColumnaCheque> cuatro(double xCodigo, double xDescripcion, double xDebito,
                                       double xCredito)
    {
        // The first number of a column tells which datum it shows, not its place; 2 is skipped
        // here and used in layouts 8, 10 and 17. Code and description stop 1 mm short of the next
        // column: cuatro(2.6, 27.8, 150.3, 174.1) makes them 24.2 and 121.5 wide, and the debit
        // ends at 173.8, just before the credit.
        return {{0, xCodigo, xDescripcion - xCodigo - 1.0, Align::Left},
                {1, xDescripcion, xDebito - xDescripcion - 1.0, Align::Left},
                {3, xDebito, 23.5, Align::Right},
                {4, xCredito, 23.5, Align::Right}};
    }
    Diseno& figura(FiguraCheque::Tipo tipo, double x, double y, double ancho, double alto,
                   bool decoracion)
    {
        // The values go in by position, so their order must match the members of FiguraCheque.
        // Flat lines are given with alto 0.
        d.figuras << FiguraCheque{tipo, x, y, ancho, alto, decoracion};
        return *this;
    }
    Diseno& mosaico(double ancho, double alto, int cuantos, double x0, double x1, double y)
    {
        d.mosaicos << MosaicoCheque{ancho, alto, cuantos, x0, x1, y};
        return *this;
    }

    // Public so that a layout can set what the builder has no method for, such as copias,
    // subreporte or vencePrimero.
    DisenoCheque d;

  private:
    // Layouts that never call fuente, such as 6 and 7, print in these defaults: Arial, 10 points,
    // bold.
    QString familia_ = QStringLiteral("Arial");
    double puntos_ = 10;
    bool negrita_ = true;
    // Zero makes the stub take the size of the check part. The weight is not inherited: without
    // talonFuente the stub is regular even under a bold check.
    double puntosTalon_ = 0;
    bool negritaTalon_ = false;
};

// The account header of layouts "9" and "15": the title and the three lines printed when the
// account prints the tax number.
void encabezadoCuenta(Diseno& b, double yTitulo, double puntos, QList<double> ys)
{
    CampoCheque& t = b.campo(T::TituloCuenta, 2.0, yTitulo, 120);
    t.puntos = 16;
    t.alto = 7;
    // Paired by index with ys, which must hold three heights in this same order; the loop reads
    // positions 0 to 2 without looking at the size.
    const T tipos[] = {T::Direccion, T::Telefono, T::Rnc};
    for (int i = 0; i < 3; ++i) {
        CampoCheque& c = b.campo(tipos[i], 2.0, ys[i], 120);
        c.puntos = puntos;
        c.negrita = false;
        c.soloRnc = true;
    }
}

// The plain-paper checks "20" and "21": data, captions, background and copy decorations.
void chequeCompleto(Diseno& b, bool veintiuno)
{
    b.d.pasadas = true;
    b.d.conceptoDebCreFaltante = QStringLiteral("Concepto no encontrado.");
    // Sets the weight for the fields that follow: bold in 21, regular in 20. Those that need
    // another weight change it on the field itself.
    b.fuente("Arial", 10, veintiuno);
    // The number ends at 144.2 in 21 and at 175.1 in 20, so with its width of 40 it starts at
    // 104.2 or 135.1.
    CampoCheque& n = b.derecha(T::Numero, veintiuno ? 144.2 : 175.1, 7.1, 40);
    n.puntos = 16;
    n.negrita = true;
    n.alto = 7;
    b.campo(T::ConceptoDebCre, 16.1, 26.7 - 6.0, 110.3);
    b.fijo("FECHA:", 128.0, 26.7, 16);
    b.campo(T::FechaTexto, 144.0, 26.7, 52);
    b.fijo("PAGUESE CONTRA", 2.0, 34.9, 40);
    b.fijo("ESTE CHEQUE", 2.0, 39.7, 40);
    b.fijo(veintiuno ? "A LA ORDEN DE:" : "A LA ORDE DE:", 2.0, 44.5, 34);
    CampoCheque& p = b.campo(T::Beneficiario, 38.1, 44.5, 120, Align::Center);
    p.subrayado = true;
    b.fijo("RD$:", 160.0, 44.5, 10);
    CampoCheque& m = b.campo(T::MontoPlano, 170.0, 44.5, 26, Align::Right);
    m.subrayado = true;
    b.fijo("LA SUMA DE:", 2.0, 49.2, 34);
    // On the sum line, 21 places a second field of the plain amount, while 20 places the amount in
    // words, smaller and regular so that a long text has more room.
    if (veintiuno) {
        CampoCheque& w = b.campo(T::MontoPlano, 38.1, 49.2, 130, Align::Center);
        w.texto = "LaSumaDeRD$";
        w.subrayado = true;
    } else {
        CampoCheque& w = b.campo(T::Letras, 38.1, 49.5, 126, Align::Center);
        w.puntos = 8;
        w.negrita = false;
        w.subrayado = true;
    }
    b.fijo("PESOS ORO", 170.0, 49.2, 26);
    b.fijo("Moneda de curso Legal", 160.0, 54.0, 36).puntos = 8;
    b.campo(T::NombreBanco, 2.0, 57.1, 100);
    b.fijo("SANTO DOMINGO", 2.0, 61.6, 100);
    b.campo(T::CuentaNumero, 2.0, 66.1, 100);
    CampoCheque& k = b.campo(T::Concepto, 8.0, veintiuno ? 114.0 : 112.2, 180.2);
    k.puntos = 8;
    k.negrita = false;
    // Two rows of tiles for the background, at about the heights of the payee line (44.5) and the
    // sum line (49.2). Tile size, count and extent belong together, so a change to one needs the
    // others looked at again.
    if (veintiuno) {
        b.mosaico(6.6, 4.0, 22, 41.5, 180.4, 44.7);
        b.mosaico(6.6, 4.0, 23, 38.4, 183.9, 49.5);
    } else {
        b.mosaico(4.2, 3.7, 37, 38.1, 183.9, 44.7);
        b.mosaico(4.2, 3.7, 35, 38.1, 164.0, 49.7);
    }

    // Copy decorations.
    using F = FiguraCheque::Tipo;
    // Marks a field as decoration and hands the same field back. The written return type matters:
    // without it the lambda would return a copy, and the sizes set on the result would never reach
    // the list.
    auto deco = [&](CampoCheque& c) -> CampoCheque& {
        c.decoracion = true;
        return c;
    };
    // Figures carry the decoration mark as their last argument and fields get it through deco, so
    // a new item here needs one or the other to count as part of the copy decorations.
    if (veintiuno) {
        b.figura(F::Marco, 8.7, 3.4, 187.6, 74.6, true);
        b.figura(F::Marco, 9.5, 4.2, 186.0, 73.0, true);
        b.figura(F::Marco, 8.7, 105.0, 187.6, 48.4, true);
        b.figura(F::Logo, 11.6, 5.0, 34.1, 19.1, true);
        deco(b.fijo("BANCO", 150.0, 6.0, 40, Align::Right)).puntos = 8;
        b.figura(F::Linea, 150.0, 10.5, 40.0, 0, true);
        deco(b.fijo("CODIGO", 150.0, 11.5, 40, Align::Right)).puntos = 8;
        b.figura(F::Linea, 79.1, 75.7, 54.0, 0, true);
        b.figura(F::Linea, 140.0, 75.7, 54.0, 0, true);
        deco(b.fijo("RNC", 165.6, 78.6, 30)).puntos = 8;
        CampoCheque& l1 = deco(b.fijo(kLegalCheque1, 8.7, 105.6, 187.6, Align::Center));
        l1.puntos = 7;
        l1.negrita = false;
        CampoCheque& l2 = deco(b.fijo(kLegalCheque2, 8.7, 108.7, 187.6, Align::Center));
        l2.puntos = 7;
        l2.negrita = false;
        const double xs[] = {12.0, 75.0, 138.0};
        const QString captions[] = {"Digitado Por:", "Revisado Por:", "Recibido Conforme:"};
        // Three signature places of 50 mm, starting at 12, 75 and 138. Each caption is centred
        // over the width of its line and sits 0.8 below it.
        for (int i = 0; i < 3; ++i) {
            b.figura(F::Linea, xs[i], 147.6, 50.0, 0, true);
            CampoCheque& c = deco(b.fijo(captions[i], xs[i], 148.4, 50, Align::Center));
            c.puntos = 8;
            c.negrita = false;
        }
    } else {
        b.figura(F::Marco, 9.5, 4.2, 186.0, 73.0, true);
        b.figura(F::Marco, 8.7, 101.1, 187.6, 48.4, true);
        b.figura(F::Logo, 45.0, 13.8, 113.2, 8.7, true);
        CampoCheque& f1 = deco(b.campo(T::NumeroFormulario, 10.6, 7.1, 30));
        f1.puntos = 16;
        f1.alto = 7;
        // The form number appears a second time at 97.6, just above the lower frame, which starts
        // at 101.1. It keeps the 10 point font, unlike the first one.
        deco(b.campo(T::NumeroFormulario, 9.3, 101.6 - 4.0, 30));
        b.figura(F::Linea, 79.1, 75.7, 54.0, 0, true);
        b.figura(F::Linea, 140.0, 75.7, 54.0, 0, true);
        deco(b.fijo("RNC", 161.1, 78.6, 34)).puntos = 8;
        CampoCheque& l1 = deco(b.fijo(kLegalCheque1, 8.7, 101.6, 187.6, Align::Center));
        l1.puntos = 7;
        l1.negrita = false;
        CampoCheque& l2 = deco(b.fijo(kLegalCheque2, 8.7, 105.0, 187.6, Align::Center));
        l2.puntos = 7;
        l2.negrita = false;
        b.figura(F::Linea, 8.7, 109.5, 187.6, 0, true);
        deco(b.fijo("COPIA: CONTABILIDAD", 8.5, 149.8, 60));
    }
}

QList<DisenoCheque> disenosRegistro()
{
    // Codes must not repeat within this list, because BuscarDisenoCheque returns the first match.
    // The same code may stand in the run list with another drawing: 3 is 5.5 inches high here and
    // 11 there.
    QList<DisenoCheque> r;
    // Copies the description as it stands, so it has to be the last step of a block; later changes
    // to b would not reach the list.
    auto add = [&](Diseno& b) { r << b.d; };
    const QList<ColumnaCheque> sinColumnas;

    {
        Diseno b("XQV", "repxqv", 8.5, 8.5, true);
        // The stub is added before the check fields and without talonFuente, so it comes out in
        // the same 12 points, regular.
        b.fuente(kTimes, 12, false).cuerpo(88.9).talon(4.5);
        b.fechaLinea(42.9).beneficiarioMonto(56.4, 0, T::MontoCentrado).letras(64.6, 3);
        b.d.subreporte = true;
        b.d.subreporteY = 54.2;
        add(b);
    }
    {
        Diseno b("VELNAX", "repvelnax", 8.5, 5.5, false);
        b.fuente("Arial", 10, true).pie(38.1);
        // Body and foot share 127.0 of the 139.7 mm sheet, which leaves 88.9 for the body. The
        // foot's height has to be taken off here by hand.
        b.d.altoCuerpo = 127.0 - 38.1;
        b.fechaLinea(15.6);
        // fechaLinea adds a single field, so the last one is the date. It alone turns regular; the
        // fields added after it are bold again.
        b.d.campos.last().negrita = false;
        b.beneficiarioMonto(28.3, 0, T::MontoCentrado).letras(36.2, 3);
        b.talonFuente(10, true).talon(15.6, BandaCheque::Pie);
        add(b);
    }
    {
        Diseno b("VELNOX", "repvelnox", 8.5, 8.5, false);
        b.fuente("Arial", 10, true).cuerpo(88.9).talonFuente(10, true).talon(14.8);
        b.fechaLinea(58.7).beneficiarioMonto(72.2, 0, T::MontoCentrado).letras(80.4, 3);
        b.d.subreporte = true;
        b.d.subreporteY = 61.4;
        b.d.subreporteDescripcion = false;
        add(b);
    }
    // These two layouts differ in the heights of the date, the payee line and the words, and share
    // the rest.
    for (const auto& [codigo, nombre, y1, y2, y3] :
         {std::tuple{"32E", "report32E", 59.8, 73.8, 81.5},
          std::tuple{"30E", "report30E", 62.7, 74.6, 82.3}}) {
        Diseno b(codigo, nombre, 8.5, 8.5, false);
        b.talon(14.8).fechaCasillas(y1).beneficiarioMonto(y2, 0, T::MontoCentrado).letras(y3, 3);
        add(b);
    }
    {
        Diseno b("6", "formato6", 8.5, 11, true);
        b.fechaNombres(26.2).beneficiarioMonto(35.2, 0, T::MontoPlano).talon(100.0);
        b.lineas(LineasChequeModo::PorFila, 147.9, Diseno::cuatro(0.0, 27.8, 136.3, 164.6));
        add(b);
    }
    {
        Diseno b("6N", "ppreport6N", 8.5, 11, true);
        b.fechaCasillas(14.0).beneficiarioMonto(29.4, 0, T::MontoPlano);
        // Starting at 0 with a width of 182.3 instead of the usual 10 and 180, the words are
        // centred on a slightly different axis, 91.15 instead of 100.
        b.letras(37.3, 5, 0.0, 182.3).alinear = Align::Center;
        b.talon(104.2);
        b.lineas(LineasChequeModo::PorFila, 147.9, Diseno::cuatro(3.4, 31.2, 139.7, 168.0));
        add(b);
    }
    {
        Diseno b("3", "ppReport3", 8.5, 5.5, false);
        b.fechaCasillas(11.1).beneficiarioMonto(24.3, 2, T::MontoPlano);
        // The payee, since beneficiarioMonto has just added the amount after it. A field added
        // between the two calls would make this centre the wrong one.
        b.d.campos[b.d.campos.size() - 2].alinear = Align::Center;
        b.letras(33.1, 2).alinear = Align::Center;
        b.talon(105.0);
        add(b);
    }
    {
        Diseno b("31E", "ppreport31E", 8.5, 8.5, false);
        b.talon(14.8).fechaCasillas(64.0).beneficiarioMonto(76.5, 0, T::MontoCentrado);
        b.letras(84.1, 3);
        add(b);
    }
    for (const auto& [codigo, nombre, max, dx, xMemo] :
         {std::tuple{"4", "ppReport4", false, 0.0, 33.1},
          std::tuple{"41", "report41", true, 1.6, 36.0}}) {
        Diseno b(codigo, nombre, 8.5, 5.5, max);
        b.d.vencePrimero = true;
        // Layout 41 moves the date boxes 1.6 to the right, so they start at 141.6, 156.6 and
        // 171.6.
        b.fechaCasillas(61.6, 140.0 + dx).beneficiarioMonto(74.3, 2, T::MontoPlano).letras(83.1, 2);
        b.campo(T::FechaCorta, 2.0, 12.4, 28);
        CampoCheque& m = b.campo(T::Concepto, xMemo, 12.4, 118.3);
        // Gives the memo room for several lines: from 12.4 it reaches 47.6, still clear of the
        // date boxes at 61.6. The height from campo, 5.2, suits one line of text.
        m.alto = 35.2;
        CampoCheque& a = b.derecha(T::MontoFormato, 196.0, 12.4, 38);
        // Amounts of type MontoFormato carry their own number pattern, so each one added in these
        // lists is given a formato.
        a.formato = "#,0.00";
        add(b);
    }
    {
        Diseno b("5", "ppReport5", 8.5, 5.5, false);
        b.d.vencePrimero = true;
        b.fechaCasillas(16.9).beneficiarioMonto(31.5, 2, T::MontoPlano).letras(40.2, 2);
        b.campo(T::ConceptoCorto, 5.8, 66.7, 120);
        add(b);
    }
    {
        Diseno b("7", "ppReport7", 8.5, 8.5, true);
        b.talon(14.8).fechaNombres(73.0).beneficiarioMonto(81.8, 0, T::MontoCentrado);
        b.lineas(LineasChequeModo::PorCuenta, 147.9, Diseno::cuatro(2.6, 27.8, 150.3, 174.1));
        add(b);
    }
    {
        Diseno b("9", "ppReport9", 8.5, 5.5, true);
        encabezadoCuenta(b, 5.0, 8, {11.4, 15.9, 20.4});
        CampoCheque& n = b.campo(T::Numero, 137.1, 16.1, 40);
        n.puntos = 14;
        n.alto = 6.5;
        b.fechaNombres(27.0).beneficiarioMonto(35.2, 0, T::MontoPlano);
        // Enlarges the amount, the last field after beneficiarioMonto. This has to come before
        // letras, which would become the last field itself.
        b.d.campos.last().puntos = 12;
        b.letras(44.2, 0).rellenar = 6;
        b.campo(T::NombreBanco, 2.0, 53.4, 100);
        b.fijo("SANTO DOMINGO", 2.0, 57.9, 100);
        b.campo(T::CuentaNumero, 2.0, 62.4, 100).texto = "Cuenta No.: ";
        b.campo(T::Concepto, 2.0, 97.4, 174.6);
        add(b);
    }
    {
        Diseno b("10", "ppReport10", 8.5, 11, true);
        CampoCheque& n = b.campo(T::Numero, 149.2, 10.8, 40);
        n.puntos = 14;
        n.alto = 6.5;
        b.fechaNombres(24.3).beneficiarioMonto(35.2, 0, T::MontoPlano);
        b.d.campos.last().puntos = 12;
        b.letras(43.9, 0).rellenar = 6;
        b.campo(T::Concepto, 2.0, 99.7, 174.6);
        // This layout spells out its columns because it shows five, which cuatro cannot give. The
        // three amounts are 23.5 wide and end at 140.4, 166.6 and 194.4, each before the next
        // begins; the smaller 8 points go with the crowded line.
        b.lineas(LineasChequeModo::PorCuentaCxp, 143.4,
                 {{0, 5.8, 23.5, Align::Left},
                  {1, 32.3, 79.6, Align::Left},
                  {2, 116.9, 23.5, Align::Right},
                  {3, 143.1, 23.5, Align::Right},
                  {4, 170.9, 23.5, Align::Right}},
                 8);
        add(b);
    }
    for (const auto& [codigo, nombre, y1, y2] :
         {std::tuple{"11", "ppReport11", 8.7, 16.7}, std::tuple{"12", "ppReport12", 2.9, 14.8},
          std::tuple{"13", "ppReport13", 2.9, 12.2}}) {
        Diseno b(codigo, nombre, 8.5, 11, true);
        b.fechaNombres(y1).beneficiarioMonto(y2, 0, T::MontoPlano).talon(84.4);
        add(b);
    }
    {
        Diseno b("14", "ppReport14", 8.5, 8.5, true);
        b.fuente(kTimes, 10, true).cuerpo(137.8).pie(53.7);
        // Upper stub, regular.
        auto talon = [&](T tipo, double x, double y, double ancho, Align a, BandaCheque banda) {
            // Unlike the builder's method of the same name, this adds one field, in regular weight
            // and in the band asked for, while the font in force stays bold for the check part.
            CampoCheque& c = b.campo(tipo, x, y, ancho, a);
            c.negrita = false;
            c.banda = banda;
            return &c;
        };
        talon(T::Beneficiario, 5.0, 6.1, 120, Align::Left, BandaCheque::Cuerpo);
        talon(T::FechaCorta, 129.6, 6.1, 24, Align::Left, BandaCheque::Cuerpo);
        // Number and amount are set by their right edge, 184.4, less their width of 30, so both
        // start at 154.4.
        talon(T::Numero, 184.4 - 30, 6.1, 30, Align::Right, BandaCheque::Cuerpo);
        talon(T::MontoPlano, 184.4 - 30, 11.1, 30, Align::Right, BandaCheque::Cuerpo);
        talon(T::Concepto, 18.8, 11.1, 130.7, Align::Left, BandaCheque::Cuerpo);
        b.lineas(LineasChequeModo::PorCuenta, 25.1,
                 {{0, 5.0, 23.5, Align::Left},
                  {1, 29.9, 87.8, Align::Left},
                  {3, 136.8, 23.5, Align::Right},
                  {4, 160.9, 23.5, Align::Right}});
        b.campo(T::Numero, 141.6, 104.8, 40);
        // The year ends at 184.4 instead of the default 196, in line with the right edge of this
        // layout's stubs.
        b.fechaNombres(112.7, 124.8, 138.9, 184.4);
        b.campo(T::Beneficiario, 30.7, 123.6, 94.7);
        b.derecha(T::MontoEstrellas, 188.4, 123.6, 50);
        b.letras(133.3, 3, 5.0, 168.3);
        // The foot repeats the upper stub without the payee. Its heights start again from near 0,
        // so they are not a continuation of the body's, which is 137.8 high.
        talon(T::Concepto, 5.0, 1.3, 119.3, Align::Left, BandaCheque::Pie);
        talon(T::FechaCorta, 129.6, 1.3, 24, Align::Left, BandaCheque::Pie);
        talon(T::Numero, 184.4 - 30, 1.3, 30, Align::Right, BandaCheque::Pie);
        talon(T::MontoPlano, 184.4 - 30, 6.6, 30, Align::Right, BandaCheque::Pie);
        add(b);
    }
    {
        Diseno b("15", "ppReport15", 8.5, 5.5, true);
        encabezadoCuenta(b, 4.0, 10, {10.6, 15.1, 19.6});
        CampoCheque& n = b.campo(T::Numero, 137.1, 12.2, 40);
        n.puntos = 14;
        n.alto = 6.5;
        b.fechaNombres(24.6).beneficiarioMonto(32.8, 0, T::MontoPlano);
        b.d.campos.last().puntos = 12;
        CampoCheque& w = b.letras(42.6, 0);
        w.rellenar = 4;
        w.puntos = 9;
        b.campo(T::NombreBanco, 2.0, 50.0, 100);
        b.campo(T::DireccionBanco, 2.0, 54.5, 100);
        b.campo(T::CuentaNumero, 2.0, 59.0, 100).texto = "Cuenta No.: ";
        b.campo(T::Concepto, 2.0, 100.0, 174.6);
        add(b);
    }
    {
        Diseno b("16", "ppReport16", 8.5, 8.5, true);
        b.fuente("Arial", 11, false).talonFuente(9, false).talon(0.5);
        b.fechaNombres(60.3).beneficiarioMonto(68.3, 0, T::MontoEstrellas).letras(76.7, 3);
        add(b);
    }
    {
        Diseno b("18", "ppReport18", 8.5, 11, true);
        b.d.margenSup = b.d.margenInf = 1.27;
        // The constructor measured the body with the default margins. With 1.27 above and below,
        // the body becomes 279.4 - 2.54 = 276.86.
        b.d.altoCuerpo = b.d.altoPapel - 2.54;
        b.talon(3.2).fechaNombres(64.0).beneficiarioMonto(74.1, 0, T::MontoCentrado);
        b.lineas(LineasChequeModo::PorCuenta, 140.5, Diseno::cuatro(2.6, 27.8, 133.3, 169.9));
        add(b);
    }
    {
        Diseno b("20", "ppreport20", 8.5, 11, true);
        chequeCompleto(b, false);
        add(b);
    }
    {
        Diseno b("21", "ppReport21", 8.5, 11, true);
        b.d.copias = 2;
        chequeCompleto(b, true);
        add(b);
    }
    {
        Diseno b("22", "ppReport22", 8.5, 8.5, true);
        b.fuente(kTimes, 10, true);
        b.derecha(T::Dia, 138.0, 18.5, 20).sufijo = "   de ";
        b.campo(T::Mes, 140.0, 18.5, 34);
        b.campo(T::Ano2, 176.0, 18.5, 12);
        b.beneficiarioMonto(30.4, 5, T::MontoEstrellas);
        // In place of the words, this layout prints the amount in figures between a lead-in text
        // and a closing row of asterisks.
        CampoCheque& w = b.campo(T::MontoFormato, 10.0, 38.9, 180);
        w.formato = "#,###,##0.00";
        w.texto = "************************* La suma de ";
        w.sufijo = " *************************";
        CampoCheque& k = b.campo(T::ConceptoCorto, 4.0, 63.0, 190);
        k.familia = "Arial";
        k.negrita = false;
        add(b);
    }
    {
        Diseno b("23", "rep23", 8.5, 5.5, true);
        b.fuente("Arial", 11, false).talonFuente(9, false).talon(11.1);
        b.campo(T::DiaNumero, 140.0, 65.4, 10);
        b.campo(T::MesNumero, 152.0, 65.4, 10);
        b.campo(T::Ano, 164.0, 65.4, 16);
        // The asterisks around the payee are written out as texto and sufijo, so marco is left at
        // its default instead of going through beneficiarioMonto.
        CampoCheque& p = b.campo(T::Beneficiario, 25.0, 76.7, 122.0);
        p.texto = "***";
        p.sufijo = "***";
        b.derecha(T::MontoEstrellas, 196.0, 76.7, 42);
        b.letras(86.0, 3).puntos = 10;
        add(b);
    }
    {
        Diseno b("23N", "ppreport23N", 8.5, 8.5, true);
        b.fuente("Arial", 10, false).talon(10.1).fechaCasillas(61.4);
        b.beneficiarioMonto(75.1, 3, T::MontoEstrellas);
        b.d.campos[b.d.campos.size() - 2].alinear = Align::Center;
        b.letras(83.6, 3).alinear = Align::Center;
        add(b);
    }
    return r;
}

QList<DisenoCheque> disenosCorrida()
{
    QList<DisenoCheque> r;
    auto add = [&](Diseno& b) {
        // Each layout of this list carries altoCorrida, so the mark is set at the point of adding
        // and the blocks need not repeat it.
        b.d.altoCorrida = true;
        r << b.d;
    };
    using L = LineasChequeModo;
    {
        Diseno b("1", "ppReport1", 8.5, 8.5, true);
        b.campo(T::Concepto, 2.0, 4.0, 180).negrita = false;
        b.fechaNombres(60.0).beneficiarioMonto(72.0, 0, T::MontoEstrellas).letras(80.0, 3);
        add(b);
    }
    // Layouts 2 and 5 carry the words field cleared: nothing prints there.
    {
        Diseno b("2", "ppReport2", 8.5, 8.5, true);
        b.cuerpo(120.0).pie(80.0);
        b.fechaNombres(60.0).beneficiarioMonto(72.0, 0, T::MontoEstrellas).talon(14.8);
        // talon leaves its plain amount as the last field, and here it becomes a patterned one.
        // Type and formato change together, before another field is added; layout 5 does the same.
        b.d.campos.last().tipo = T::MontoFormato;
        b.d.campos.last().formato = "##,###,##0.00";
        b.lineas(L::Cuentas, 0.0, Diseno::cuatro(2.6, 27.8, 140.0, 166.0));
        add(b);
    }
    for (const auto& [codigo, nombre, banco] :
         {std::tuple{"3", "ppReport3", true}, std::tuple{"4", "ppReport4", false}}) {
        Diseno b(codigo, nombre, 8.5, 11, false);
        b.campo(T::FechaCorta, 2.0, 6.0, 24).negrita = false;
        CampoCheque& k = b.campo(T::Concepto, 30.0, 6.0, 120);
        k.negrita = false;
        // Without the bank's lines the memo is held to 4.6 instead of the 5.2 that 10 points give.
        if (!banco) k.alto = 4.6;
        CampoCheque& m = b.derecha(T::MontoFormato, 196.0, 6.0, 38);
        m.formato = "##,###,##0.00";
        m.negrita = false;
        // Two columns, description and debit, for the summary. It starts at 20 and takes at most
        // ten lines, which keeps it well above the check part that begins at 150.
        b.lineas(L::Resumen, 20.0,
                 {{0, 2.0, 120, report::Align::Left}, {3, 150.0, 40.0, report::Align::Right}});
        b.d.maxLineas = 10;
        b.d.resumenDescripcion = banco;
        b.campo(T::NumeroCentrado, 160.0, 150.0, 32);
        b.campo(T::FechaMesDiaAno, 150.0, 160.0, 40);
        CampoCheque& a1 = b.derecha(T::MontoFormato, 196.0, 172.0, 42);
        a1.formato = "#,###,##0.00";
        a1.texto = "**";
        a1.sufijo = "**";
        b.campo(T::Beneficiario, 25.0, 172.0, 122).marco = 3;
        CampoCheque& a2 = b.campo(T::MontoFormato, 10.0, 180.0, 50);
        a2.formato = "#,###,##0.00";
        a2.texto = "***";
        a2.sufijo = "***";
        b.letras(188.0, 3);
        if (banco) {
            b.campo(T::NombreBanco, 2.0, 200.0, 100);
            b.campo(T::CuentaNumero, 2.0, 205.0, 100).texto = "Cuenta Corriente No.:";
        }
        add(b);
    }
    {
        Diseno b("5", "ppReport5", 8.5, 11, false);
        b.fechaNombres(60.0).beneficiarioMonto(72.0, 0, T::MontoEstrellas).talon(14.8);
        b.d.campos.last().tipo = T::MontoFormato;
        b.d.campos.last().formato = "##,###,##0.00";
        b.campo(T::Vence, 2.0, 90.0, 120).texto = "PARA DEPOSITAR EN FECHA: ";
        b.lineas(L::Cuentas, 150.0, Diseno::cuatro(2.6, 27.8, 140.0, 166.0));
        // The account lines of this layout are meant for when the breakdown is asked for, as its
        // description in FormatosChequeDescritos tells the user.
        b.d.lineasSoloDesglose = true;
        add(b);
    }
    for (const auto& [codigo, nombre, completo] :
         {std::tuple{"8", "ppReport8", true}, std::tuple{"17", "ppReport17", false}}) {
        Diseno b(codigo, nombre, 8.5, 11, true);
        b.d.margenSup = 0;
        // With no upper margin the body grows by what the constructor had taken off for it, so the
        // height is worked out again from the lower margin alone.
        b.d.altoCuerpo = b.d.altoPapel - b.d.margenInf;
        // Layouts 8 and 17 are the same check; 8 adds the account header and the number twice,
        // once at the top and once level with the stub at 100.
        if (completo) {
            b.campo(T::CtaTitulo, 2.0, 4.0, 120).puntos = 12;
            b.campo(T::RncCompania, 2.0, 10.0, 80).soloRnc = true;
            b.campo(T::Responsable, 2.0, 15.0, 80).soloRnc = true;
            b.campo(T::NumeroCeros, 160.0, 4.0, 30);
            b.campo(T::NumeroCeros, 160.0, 100.0, 30);
        }
        b.d.vencePrimero = true;
        b.fechaNombres(30.0);
        b.beneficiarioMonto(42.0, 0, T::MontoPlano);
        b.talon(100.0);
        // Columns are listed by position from left to right, so datum 2 stands between the code
        // (0) and the description (1).
        b.lineas(L::CuentasCentro, 115.0,
                 {{0, 2.6, 23.5, report::Align::Left},
                  {2, 27.0, 20.0, report::Align::Left},
                  {1, 48.0, 90.0, report::Align::Left},
                  {3, 140.0, 23.5, report::Align::Right},
                  {4, 166.0, 23.5, report::Align::Right}});
        b.d.maxLineas = completo ? 18 : 0;
        b.campo(T::Digito, 2.0, 250.0, 120).negrita = false;
        add(b);
    }
    // Formats 9 and 10 are drawn once, in the register list, and reach the run as copies. The mark
    // goes on the copy, so the register's own layouts stay as they were; a change to either
    // drawing there shows up in both lists.
    for (const DisenoCheque& d : DisenosRegistroCheques()) {
        if (d.codigo != "9" && d.codigo != "10") continue;
        DisenoCheque x = d;
        x.altoCorrida = true;
        r << x;
    }
    return r;
}

}  // namespace

const QList<DisenoCheque>& DisenosRegistroCheques()
{
    // Built on the first call and kept until the program ends, so pointers found in this list stay
    // valid.
    static const QList<DisenoCheque> d = disenosRegistro();
    return d;
}

const QList<DisenoCheque>& DisenosImpresionCheques()
{
    // Building this list calls DisenosRegistroCheques. The register list must therefore never ask
    // for this one while it is being built, or each would wait on the other's initialisation.
    static const QList<DisenoCheque> d = disenosCorrida();
    return d;
}

QStringList FormatosCheque()
{
    QStringList r;
    // The order is that of the list and not numeric: 1, 2, 3, 4, 5, 8, 17, 9, 10, since the two
    // borrowed layouts are added last.
    for (const DisenoCheque& d : DisenosImpresionCheques()) r << d.codigo;
    return r;
}

QList<QPair<QString, QString>> FormatosChequeDescritos()
{
    // Keyed by the codes of the run list. A format added there without an entry here is still
    // offered, but shows its bare code; with one it reads like "9 - Cheque completo en papel en
    // blanco (8.5 x 5.5)".
    static const QHash<QString, QString> descripciones = {
        {"1", "Concepto arriba y cheque con monto en letras (8.5 x 8.5)"},
        {"2", "Cheque con talón y cuentas contables al pie (8.5 x 8.5)"},
        {"3", "Concepto y resumen arriba, cheque abajo con banco y cuenta (carta)"},
        {"4", "Concepto y resumen arriba, cheque abajo (carta)"},
        {"5", "Cheque con talón; cuentas contables al pedir el desglose (carta)"},
        {"8", "Título de la cuenta, RNC, talón y cuentas con centro de costo (carta)"},
        {"9", "Cheque completo en papel en blanco (8.5 x 5.5)"},
        {"10", "Cheque completo en papel en blanco (carta)"},
        {"17", "Talón y cuentas con centro de costo, sin encabezado (carta)"},
    };
    QList<QPair<QString, QString>> r;
    for (const QString& c : FormatosCheque()) {
        const QString d = descripciones.value(c);
        r.append({c, d.isEmpty() ? c : c + " - " + d});
    }
    return r;
}

QString SinDisenoCheque(const QString& codigo)
{
    // Just words the message; whether the layout exists is for the caller to find out first.
    return "El formato de impresión '" + codigo.trimmed() +
           "' no tiene diseño en esta pantalla. Elija el formato de la cuenta en «Definición de "
           "Bancos > Cuentas > Formato».";
}

QString ErrorFormatoCheque(const QString& codigo)
{
    const QString c = codigo.trimmed();
    // An empty result means there is nothing to report, and a blank code counts as that too. " 9 "
    // is trimmed and found, while 20, which exists in the register list alone, gets the message
    // with the formats available for the run.
    if (c.isEmpty() || BuscarDisenoCheque(DisenosImpresionCheques(), c)) return {};
    return "El formato de impresión '" + c + "' no tiene diseño de cheque. Formatos disponibles: " +
           FormatosCheque().join(", ") + ".";
}

const DisenoCheque* BuscarDisenoCheque(const QList<DisenoCheque>& disenos, const QString& codigo)
{
    // The comparison is exact, with case and spaces, so callers trim first. The result points into
    // the list passed in and lasts no longer than it does; an unknown code gives nullptr, which
    // must be checked before use.
    for (const DisenoCheque& d : disenos)
        if (d.codigo == codigo) return &d;
    return nullptr;
}
