/*
 * Describes the fixed-width records of the DASCOM library and turns a received record into
 * labelled lines. Each table lists fields by position (from 1), length and label.
 * CamposRegistroDascom picks the table by request name, and LineasRegistroDascom cuts the record
 * with it, one line per field in table order. TamanoRegistroDascom gives a size for each request,
 * which must cover the last field of its table.
 */
#include "platform/devices/fiscal/registros_dascom.h"

#include <QHash>

#include "platform/office/ansi.h"

namespace devices::fiscal {

namespace {

using Campos = QList<CampoRegistro>;

// The fields join without gaps: each position is the previous one plus its length, from 1 up to
// the last byte at 135. A changed length moves every position after it.
Campos s1()
{
    return {
        {1, 2, "Tipo de Status: "},
        {3, 2, "Número de cajero: "},
        {5, 17, "Subtotal de Ventas Consumidor Final: "},
        {22, 17, "Subtotal de Ventas Crédito Fiscal: "},
        {39, 17, "Subtotal de NC Consumidor Final: "},
        {56, 17, "Subtotal de NC Crédito Fiscal: "},
        {73, 8, "Número de la última transacción fiscal: "},
        {81, 5, "Cantidad de Transacciones emitidas en el día: "},
        {86, 8, "Número del último documento No Fiscal: "},
        {94, 5, "Cantidad de documentos No Fiscales: "},
        {99, 4, "Contador de Reportes de Memoria Fiscal: "},
        {103, 4, "Contador de Cierres diarios Z: "},
        {107, 11, "RNC: "},
        {118, 6, "Serial del equipo: "},
        {124, 6, "Hora Actual de la Impresora (hhmmss): "},
        {130, 6, "Fecha Actual de la Impresora (DDMMAA): "},
    };
}

// This layout has gaps: bytes 3, 17, 31 to 44 and 51 belong to no field and are not shown, so
// positions cannot be worked out from the lengths.
Campos s2()
{
    return {
        {1, 2, "Tipo de Status: "},
        {4, 13, "Subtotal de Ventas: "},
        {18, 13, "Subtotal de Impuestos: "},
        {45, 6, "Cantidad de artículos (depende de flag 28): "},
        {52, 13, "Total a pagar: "},
        {65, 4, "Cantidad de pagos: "},
        {69, 1, "Tipo de documento: "},
    };
}

Campos s3()
{
    Campos c{{1, 2, "Tipo de Status: "}};
    // Rates are 4 bytes long but 5 apart, at 4, 9, 14, 19 and 24, which skips one byte between
    // them. The last ends at 27, just before the flags.
    for (int i = 0; i < 5; ++i) c.append({4 + 5 * i, 4, QString("Tasa%1: ").arg(i + 1)});
    // Six groups of 20 bytes start at 28, 48 and so on to 128. The numbers are padded to two
    // digits, so the first label reads "Flags 00->09" and the last "Flags 50->59".
    for (int i = 0; i < 6; ++i)
        c.append({28 + 20 * i, 20,
                  QString("Flags %1->%2: ")
                      .arg(i * 10, 2, 10, QChar('0'))
                      .arg(i * 10 + 9, 2, 10, QChar('0'))});
    c.append({148, 8, "Flags 60->63: "});
    return c;
}

Campos s4()
{
    Campos c{{1, 2, "Tipo de Status: "}};
    // The ten totals run from 3 to 132 in steps of 13, so the two fixed fields after them start at
    // 133 and 146.
    for (int i = 0; i < 10; ++i)
        c.append({3 + 13 * i, 13, QString("Acumulado medio de Pago %1: ").arg(i + 1)});
    c.append({133, 13, "Acumulado Pagos con Nota de Crédito: "});
    c.append({146, 13, "Acumulado Donaciones: "});
    return c;
}

Campos s5()
{
    return {
        {1, 2, "Tipo de Status: "},
        {3, 11, "RNC: "},
        {14, 6, "Serial: "},
        {20, 4, "Número de EJ: "},
        {24, 4, "Capacidad EJ (En MB): "},
        {28, 4, "Espacio libre EJ (En MB): "},
        {32, 6, "Cantidad de Documentos: "},
    };
}

Campos u0z01()
{
    return {
        {1, 4, "Número del Reporte Z: "},
        {5, 6, "Fecha del último Reporte Z: "},
        {11, 4, "Hora del último Reporte Z: "},
        {15, 8, "N° de la última transacción: "},
        {23, 6, "Fecha de la última transacción: "},
        {29, 4, "Hora de la última transacción: "},
        {33, 8, "N° del último documento no venta: "},
        {41, 5, "Cantidad de facturas canceladas: "},
        {46, 5, "Cantidad de documentos de venta: "},
        {51, 5, "Cantidad de documentos de no venta: "},
        {56, 4, "Cantidad de intervenciones técnicas: "},
    };
}

// Invoices ("U0Z02") and credit notes ("U0Z03") share one layout. The fourth tax of the second
// block starts at 152, one past where the step of 13 would put it: the printer's record has it
// so.
Campos u0z0203(bool notas)
{
    const QString doc = notas ? "Notas de Crédito" : "Facturas";
    const QString gran = notas ? "Notas de Crédito" : "facturas";
    // Row 0 is the final consumer block and row 1 the fiscal credit block; impuestos, inicio,
    // total and both label arrays must keep that order. The first block covers bytes 1 to 98, and
    // the second starts at 99.
    const int impuestos[2][5] = {{14, 27, 40, 53, 66}, {112, 125, 138, 152, 165}};
    const int inicio[2] = {1, 99};
    const int total[2] = {79, 178};
    const char* clase[2] = {"Consumidor Final", "Crédito Fiscal"};
    const char* claseGran[2] = {"consumidor final", "crédito fiscal"};
    Campos c;
    for (int b = 0; b < 2; ++b) {
        const QString cl = QString::fromUtf8(clase[b]);
        c.append({inicio[b], 13, "Total de " + doc + " " + cl + ": "});
        for (int i = 0; i < 5; ++i)
            c.append({impuestos[b][i], 13,
                      QString("Impuesto (%1) ").arg(i + 1) + doc + " " + cl + ": "});
        c.append({total[b], 20,
                  "Total desde inicio de Operación de " + gran + " " +
                      QString::fromUtf8(claseGran[b]) + ": "});
    }
    return c;
}

// The sixth payment total starts at 160, inside the fifth (157 to 169), as the printer's
// record has it.
Campos u0z04()
{
    Campos c{
        {1, 13, "Exoneración ITBIS: "},        {14, 13, "Exoneración ITBIS NC: "},
        {27, 13, "Comprobantes cancelados: "}, {40, 13, "Devoluciones de ítems: "},
        {53, 13, "Descuentos sobre ítems: "},  {66, 13, "Recargos sobre ítems: "},
        {79, 13, "Descuentos a subtotal: "},   {92, 13, "Recargos a subtotal: "},
    };
    // The starts are listed one by one because they do not keep a step of 13. Bytes 160 to 169
    // therefore appear in both the fifth and the sixth line.
    const int pagos[10] = {105, 118, 131, 144, 157, 160, 173, 186, 199, 212};
    for (int i = 0; i < 10; ++i)
        c.append({pagos[i], 13, QString("Total medio de pago (%1): ").arg(i + 1)});
    c.append({225, 13, "Total medio de pago Nota de Crédito: "});
    c.append({238, 13, "Total Donaciones: "});
    return c;
}

}  // namespace

// The tables are built once, on the first call, and live until the program ends, so the returned
// reference stays valid. Names must match exactly, capitals included; any other name gives the
// shared empty list.
const QList<CampoRegistro>& CamposRegistroDascom(const QString& pedido)
{
    static const QHash<QString, Campos> tablas{
        {"S1", s1()},
        {"S2", s2()},
        {"S3", s3()},
        {"S4", s4()},
        {"S5", s5()},
        {"U0Z01", u0z01()},
        {"U0Z02", u0z0203(false)},
        {"U0Z03", u0z0203(true)},
        {"U0Z04", u0z04()},
    };
    static const Campos ninguno;
    const auto it = tablas.constFind(pedido);
    return it == tablas.constEnd() ? ninguno : *it;
}

int TamanoRegistroDascom(const QString& pedido)
{
    // The three short records end at bytes 69, 155 and 37, well within 250. Every other name,
    // known or not, gets 1250.
    return pedido == "S2" || pedido == "S3" || pedido == "S5" ? 250 : 1250;
}

QStringList LineasRegistroDascom(const QString& pedido, const QByteArray& registro)
{
    // The library fills a zero-ended text: what follows the first zero byte is not the record.
    const qsizetype fin = registro.indexOf('\0');
    const QByteArray r = fin < 0 ? registro : registro.left(fin);
    QStringList l;
    // Positions count from 1 and mid() from 0, hence the -1. The cut is made on bytes, before
    // decoding, because the layout is in bytes. For S5, position 3 with length 11 takes bytes 3 to
    // 13. A record that ends early still gives every line, the later ones with the label alone.
    for (const CampoRegistro& c : CamposRegistroDascom(pedido))
        l << c.etiqueta + office::fromWindows1252(r.mid(c.posicion - 1, c.longitud));
    return l;
}

}  // namespace devices::fiscal
