/*
 * Fills "@" placeholders in an RTF template and converts RTF to HTML or plain text.
 * llenarPlantillaRtf works on the source bytes without parsing groups, and passes each value
 * through escaparRtf so that it cannot break the RTF structure. rtfAHtml and rtfATexto share one
 * parser, recorrer, which decodes text runs and hands them, with their formatting, to the caller's
 * functions along with the paragraph ends. Nothing is kept between calls.
 */
#include "platform/office/plantillartf.h"

#include <QStringList>
#include <algorithm>
#include <cctype>

#include "platform/office/ansi.h"

namespace office {

namespace {

const char* const kHex = "0123456789abcdef";

// The forms a placeholder may take in the RTF source: as typed (Windows-1252 bytes) and with
// its characters above 127 written as \'xx escapes.
QList<QByteArray> formasMarcador(const QString& marcador)
{
    QList<QByteArray> formas;
    // "@año" gives two forms, the bytes with 0xF1 for the ñ and the text @a\'f1o; a plain ASCII
    // placeholder gives one.
    formas << toWindows1252(marcador);
    const QByteArray escapada = escaparRtf(marcador);
    if (escapada != formas.first()) formas << escapada;
    return formas;
}

// Destinations whose text is not part of the document's body.
bool destinoOculto(const QByteArray& palabra)
{
    static const QList<QByteArray> ocultos = {
        "fonttbl", "colortbl", "stylesheet", "info",   "pict",   "object", "header",
        "footer",  "headerl",  "headerr",    "footerl", "footerr", "listtable",
        "listoverridetable",   "rsidtbl",    "generator", "xmlnstbl", "themedata",
        "colorschememapping",  "latentstyles", "datastore", "fldinst", "pgdsctbl"};
    return ocultos.contains(palabra);
}

QString escaparHtml(const QString& t)
{
    return t.toHtmlEscaped();
}

// Formatting in force inside one RTF group. An opening brace pushes a copy and the closing one
// drops it, so changes made in a group end with it. The default size of 24 is 12 pt.
struct Estado {
    bool negrita = false;
    bool cursiva = false;
    bool subrayado = false;
    int tamano = 24;  // half points
    int uc = 1;       // characters that stand for a \u character in readers without Unicode
    bool oculto = false;
};

// Walks the RTF and calls the sinks with text (in the current state) and paragraph ends.
template <typename Texto, typename Parrafo>
void recorrer(const QByteArray& rtf, Texto texto, Parrafo parrafo, QString* alineacion)
{
    QList<Estado> pila{Estado{}};
    int saltar = 0;  // fallback characters still to skip after \uN
    QByteArray pendiente;  // Windows-1252 bytes of the current run
    // Must run before any change of formatting: the pending bytes belong to the state they were
    // read under. Text of a hidden group is dropped here.
    auto vaciar = [&] {
        if (pendiente.isEmpty()) return;
        if (!pila.last().oculto) texto(fromWindows1252(pendiente), pila.last());
        pendiente.clear();
    };
    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char ch = rtf.at(i);
        if (ch == '{') {
            vaciar();
            pila.append(pila.last());
            // "{\*\dest ...}" is an optional destination: skipped whole.
            if (i + 2 < n && rtf.at(i + 1) == '\\' && rtf.at(i + 2) == '*') pila.last().oculto = true;
            continue;
        }
        if (ch == '}') {
            vaciar();
            // The base state is never popped, so pila.last() stays valid even with a surplus
            // closing brace.
            if (pila.size() > 1) pila.removeLast();
            continue;
        }
        // Line breaks in the source are layout, not text; paragraphs come from \par.
        if (ch == '\r' || ch == '\n') continue;
        if (ch != '\\') {
            if (saltar > 0) {
                --saltar;
                continue;
            }
            pendiente.append(ch);
            continue;
        }
        // Control word or symbol.
        if (i + 1 >= n) break;
        const char sig = rtf.at(i + 1);
        if (sig == '\\' || sig == '{' || sig == '}') {
            if (saltar > 0)
                --saltar;
            else
                pendiente.append(sig);
            ++i;
            continue;
        }
        if (sig == '\'') {
            if (i + 3 < n) {
                const int valor = rtf.mid(i + 2, 2).toInt(nullptr, 16);
                if (saltar > 0)
                    --saltar;
                else
                    pendiente.append(static_cast<char>(valor));
            }
            // Together with the loop's own step this moves past the four bytes of \'xx.
            i += 3;
            continue;
        }
        if (sig == '~') {
            pendiente.append('\xa0');
            ++i;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(sig))) {
            ++i;  // other control symbols (\*, \-, \_) carry no text here
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && std::isalpha(static_cast<unsigned char>(rtf.at(j)))) ++j;
        const QByteArray palabra = rtf.mid(i + 1, j - i - 1);
        qsizetype k = j;
        if (k < n && (rtf.at(k) == '-' || std::isdigit(static_cast<unsigned char>(rtf.at(k))))) ++k;
        while (k < n && std::isdigit(static_cast<unsigned char>(rtf.at(k)))) ++k;
        const bool conParametro = k > j;
        // A word without a number counts as 1, so \b turns bold on and \b0 turns it off.
        const int parametro = conParametro ? rtf.mid(j, k - j).toInt() : 1;
        if (k < n && rtf.at(k) == ' ') ++k;  // the delimiting blank belongs to the word
        // For "\fs28 Hola" the word is fs, the parameter 28, the blank is consumed, and the loop's
        // step lands on the H.
        i = k - 1;

        Estado& e = pila.last();
        if (destinoOculto(palabra)) {
            vaciar();
            // Lasts until the closing brace brings back the outer state; groups nested inside
            // inherit it.
            e.oculto = true;
        } else if (palabra == "par" || palabra == "line") {
            vaciar();
            if (!e.oculto) parrafo();
        } else if (palabra == "tab") {
            pendiente.append('\t');
        } else if (palabra == "b") {
            vaciar();
            e.negrita = parametro != 0;
        } else if (palabra == "i") {
            vaciar();
            e.cursiva = parametro != 0;
        } else if (palabra == "ul") {
            vaciar();
            e.subrayado = parametro != 0;
        } else if (palabra == "ulnone") {
            vaciar();
            e.subrayado = false;
        } else if (palabra == "plain") {
            vaciar();
            e.negrita = e.cursiva = e.subrayado = false;
            e.tamano = 24;
        } else if (palabra == "fs") {
            vaciar();
            e.tamano = parametro;
        } else if (palabra == "uc") {
            e.uc = parametro;
        } else if (palabra == "u") {
            vaciar();
            const int codigo = parametro < 0 ? parametro + 65536 : parametro;
            if (!e.oculto) texto(QString(QChar(codigo)), e);
            saltar = e.uc;
        } else if (alineacion && !e.oculto && palabra == "pard") {
            // Alignment lives outside the group stack, so a closing brace does not restore it; the
            // value in force when the paragraph ends is the one used. With a null pointer, as from
            // rtfATexto, these words are ignored.
            vaciar();
            *alineacion = QStringLiteral("left");
        } else if (alineacion && !e.oculto &&
                   (palabra == "qc" || palabra == "qr" || palabra == "ql" || palabra == "qj")) {
            vaciar();
            *alineacion = palabra == "qc"   ? "center"
                          : palabra == "qr" ? "right"
                          : palabra == "qj" ? "justify"
                                            : "left";
        }
    }
    // The last run may have no control word or brace after it.
    vaciar();
}

}  // namespace

QByteArray escaparRtf(const QString& valor)
{
    QByteArray out;
    out.reserve(valor.size());
    for (const QChar ch : valor) {
        const char16_t u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out.append('\\').append(static_cast<char>(u));
        } else if (u == '\n') {
            // The blank ends the control word and is not text; without it "\par" before "Total"
            // would read as the word "parTotal".
            out.append("\\par ");
        } else if (u == '\t') {
            out.append("\\tab ");
        } else if (u < 0x20) {
            // Other control characters (a CR of a CR LF pair) have no place in the text.
        } else if (u < 0x80) {
            out.append(static_cast<char>(u));
        } else {
            const QByteArray b = toWindows1252(QString(ch));
            // A real "?" was handled above with the ASCII characters, so here it can only mean
            // that the code page lacks the character.
            if (b.size() == 1 && b.at(0) != '?') {
                const auto v = static_cast<unsigned char>(b.at(0));
                out.append("\\'").append(kHex[v >> 4]).append(kHex[v & 0xf]);
            } else {
                out.append("\\u").append(QByteArray::number(static_cast<qint16>(u))).append('?');
            }
        }
    }
    return out;
}

// One pass from left to right. Inserted values go to out and are not scanned again, so a value
// that contains "@dia" stays as it is. Placeholders must begin with "@", since they are tried only
// at that character.
QByteArray llenarPlantillaRtf(const QByteArray& rtf, const ValoresPlantilla& valores,
                              bool sinMayusculas)
{
    struct Marcador {
        QByteArray forma;
        QByteArray valor;
    };
    QList<Marcador> marcadores;
    for (const auto& [marcador, valor] : valores) {
        // An empty placeholder would match at an "@" without moving i forward, and the loop would
        // not end.
        if (marcador.isEmpty()) continue;
        const QByteArray v = escaparRtf(valor);
        for (const QByteArray& forma : formasMarcador(marcador)) marcadores.append({forma, v});
    }
    // Longest first, so "@diaenletras" is never read as "@dia" followed by "enletras".
    std::stable_sort(marcadores.begin(), marcadores.end(),
                     [](const Marcador& a, const Marcador& b) {
                         return a.forma.size() > b.forma.size();
                     });

    QByteArray out;
    out.reserve(rtf.size());
    qsizetype i = 0;
    while (i < rtf.size()) {
        const qsizetype arroba = rtf.indexOf('@', i);
        const qsizetype barra = rtf.indexOf('\\', i);
        // Placeholders begin with "@"; a "\\" may open an escaped "@" form of none here, so
        // only the "@" matters, but an escaped backslash before it must be copied whole.
        if (arroba < 0) {
            out.append(rtf.mid(i));
            break;
        }
        if (barra >= 0 && barra < arroba) {
            out.append(rtf.mid(i, barra - i));
            // The backslash and the byte after it go together: in "\\@dia" the pair is copied and
            // "@dia" is then filled, while in "\@dia" the "@" is part of the pair and stays.
            out.append(rtf.mid(barra, 2));
            i = barra + 2;
            continue;
        }
        out.append(rtf.mid(i, arroba - i));
        i = arroba;
        bool hecho = false;
        for (const Marcador& m : std::as_const(marcadores)) {
            const QByteArray aqui = rtf.mid(i, m.forma.size());
            const bool igual = sinMayusculas ? aqui.compare(m.forma, Qt::CaseInsensitive) == 0
                                             : aqui == m.forma;
            if (igual) {
                out.append(m.valor);
                i += m.forma.size();
                hecho = true;
                break;
            }
        }
        // An "@" that starts no known placeholder is ordinary text.
        if (!hecho) {
            out.append('@');
            ++i;
        }
    }
    return out;
}

QString rtfAHtml(const QByteArray& rtf)
{
    QString html = QStringLiteral("<html><body>");
    QString parrafo;
    QString alineacion = QStringLiteral("left");
    // Ends a paragraph; an empty one gets a non-breaking blank so that it still takes up a line.
    auto cerrar = [&] {
        // The alignment as an attribute: QTextDocument reads "justify" only there.
        html += "<p align=\"" + alineacion + "\" style=\"margin:0\">" +
                (parrafo.isEmpty() ? QStringLiteral("&nbsp;") : parrafo) + "</p>";
        parrafo.clear();
    };
    recorrer(
        rtf,
        [&](const QString& t, const Estado& e) {
            // Escaping comes first; done later, it would also escape the tags and the blanks put
            // in for tabs.
            QString s = escaparHtml(t);
            s.replace('\t', QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;"));
            if (e.negrita) s = "<b>" + s + "</b>";
            if (e.cursiva) s = "<i>" + s + "</i>";
            if (e.subrayado) s = "<u>" + s + "</u>";
            parrafo += "<span style=\"font-size:" + QString::number(e.tamano / 2.0) + "pt\">" + s +
                       "</span>";
        },
        cerrar, &alineacion);
    // Text after the last \par still needs its paragraph, while a document that ends in \par gets
    // no extra empty one.
    if (!parrafo.isEmpty()) cerrar();
    return html + QStringLiteral("</body></html>");
}

// Both \par and \line become a newline, and tabs stay tabs; no newline is added at the end.
QString rtfATexto(const QByteArray& rtf)
{
    QString texto;
    recorrer(
        rtf, [&](const QString& t, const Estado&) { texto += t; }, [&] { texto += '\n'; },
        nullptr);
    return texto;
}

}  // namespace office
