/*
 * Encodes text as a linear barcode with zint and returns its bars scaled to a unit square, so the
 * caller can draw them at any size. The rectangles are walked twice: first to find their common
 * bounding box, then to express each one relative to it.
 */
#include "platform/report/barcode.h"

#include <zint.h>

#include <memory>

namespace report {

Bars encodeBarcode(Symbology symbology, const QString& data)
{
    // The deleter frees the symbol on every exit, including the throws below.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> sym(ZBarcode_Create(), ZBarcode_Delete);
    if (!sym) throw Error(QStringLiteral("No se pudo crear el código de barras."));
    switch (symbology) {
        case Symbology::Code128:
            sym->symbology = BARCODE_CODE128;
            break;
        case Symbology::Ean13:
            sym->symbology = BARCODE_EANX;
            break;
        case Symbology::Code39:
            sym->symbology = BARCODE_CODE39;
            break;
    }
    sym->input_mode = UNICODE_MODE;
    // Keeps the readable text out of the drawing; it is returned separately in out.text.
    sym->show_hrt = 0;
    const QByteArray utf8 = data.toUtf8();
    const int rc =
        ZBarcode_Encode(sym.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                        static_cast<int>(utf8.size()));
    // Codes below ZINT_ERROR are warnings, and the symbol is still used.
    if (rc >= ZINT_ERROR)
        throw Error(QStringLiteral("Código de barras no válido (") + data + QStringLiteral("): ") +
                    QString::fromLatin1(sym->errtxt));
    if (ZBarcode_Buffer_Vector(sym.get(), 0) >= ZINT_ERROR || !sym->vector)
        throw Error(QStringLiteral("Código de barras no válido (") + data + QStringLiteral("): ") +
                    QString::fromLatin1(sym->errtxt));

    // The bars only: quiet zones and guard extensions are left to the layout.
    double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;
    for (zint_vector_rect* r = sym->vector->rectangles; r; r = r->next) {
        minX = std::min<double>(minX, r->x);
        maxX = std::max<double>(maxX, r->x + r->width);
        minY = std::min<double>(minY, r->y);
        maxY = std::max<double>(maxY, r->y + r->height);
    }
    Bars out;
    // Without rectangles the extremes keep their starting values and the result is empty, with no
    // text either. This also prevents a division by zero.
    if (maxX <= minX || maxY <= minY) return out;
    const double w = maxX - minX, h = maxY - minY;
    for (zint_vector_rect* r = sym->vector->rectangles; r; r = r->next) {
        if (r->colour > 0 && r->colour != 7) continue;  // only foreground (black) bars
        // With minX 10 and maxX 210, a bar at x 30 and 4 wide becomes 0.1 and 0.02.
        out.bars.append(QRectF((r->x - minX) / w, (r->y - minY) / h, r->width / w, r->height / h));
    }
    out.modules = sym->width;
    out.text = QString::fromUtf8(reinterpret_cast<const char*>(sym->text));
    // Falls back to the input when zint supplies no readable text.
    if (out.text.isEmpty()) out.text = data;
    return out;
}

}  // namespace report
