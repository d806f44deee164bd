// The simulated printer's status records and its DASCOM face.

#include "platform/devices/fiscal/simulada.h"

#include <QRegularExpression>

#include "platform/office/ansi.h"

namespace devices::fiscal {

namespace {

// A record under construction: each field at its position (from 1), the gaps blank.
class Registro {
  public:
    void texto(int pos, int len, const QString& valor)
    {
        const QByteArray b = office::toWindows1252(valor.left(len).leftJustified(len, ' '));
        if (r_.size() < pos - 1 + len) r_.append(QByteArray(pos - 1 + len - r_.size(), ' '));
        r_.replace(pos - 1, len, b);
    }
    // A number filled with zeros on the left; a wider one keeps its last digits.
    void numero(int pos, int len, qint64 valor)
    {
        texto(pos, len, QString::number(valor).rightJustified(len, '0').right(len));
    }
    QByteArray bytes() const { return r_; }

  private:
    QByteArray r_;
};

QString hora(const QDateTime& t, const char* formato)
{
    return t.isValid() ? t.toString(QLatin1String(formato)) : QString();
}

}  // namespace

QByteArray ImpresoraSimulada::registro(const QString& pedido) const
{
    Registro r;
    const QDateTime t = ahora();
    if (pedido == QLatin1String("S1")) {
        r.texto(1, 2, pedido);
        r.texto(3, 2, "01");
        r.numero(5, 17, total("ventas_cfinal"));
        r.numero(22, 17, total("ventas_cf"));
        r.numero(39, 17, total("notas_cfinal"));
        r.numero(56, 17, total("notas_cf"));
        if (fallas.numeroEnBlanco)
            r.texto(73, 8, QString());
        else
            r.numero(73, 8, ultimoFiscal_);
        r.numero(81, 5, total("documentos_fiscales") + total("notas"));
        r.numero(86, 8, ultimoNoFiscal_);
        r.numero(94, 5, total("no_fiscales"));
        r.numero(99, 4, 0);
        r.numero(103, 4, contadorZ_);
        r.texto(107, 11, ajustes.rnc);
        r.texto(118, 6, ajustes.serial);
        r.texto(124, 6, hora(t, "hhmmss"));
        r.texto(130, 6, hora(t, "ddMMyy"));
    } else if (pedido == QLatin1String("S2")) {
        const bool abierto =
            documento_ == Documento::Fiscal || documento_ == Documento::NotaCredito;
        r.texto(1, 2, pedido);
        r.numero(4, 13, abierto ? totalDocumento_ : 0);
        r.numero(18, 13, abierto ? impuestoDocumento_ : 0);
        r.numero(45, 6, abierto ? articulosDocumento_ : 0);
        r.numero(52, 13, abierto ? totalDocumento_ : 0);
        r.numero(65, 4, abierto ? pagosContados_ : 0);
        r.numero(69, 1, static_cast<int>(documento_));
    } else if (pedido == QLatin1String("S3")) {
        r.texto(1, 2, pedido);
        for (int i = 0; i < 5; ++i) r.numero(4 + 5 * i, 4, ajustes.tasas.value(i));
        for (int i = 0; i < 6; ++i) r.numero(28 + 20 * i, 20, 0);
        r.numero(148, 8, 0);
    } else if (pedido == QLatin1String("S4")) {
        r.texto(1, 2, pedido);
        for (int i = 0; i < 10; ++i)
            r.numero(3 + 13 * i, 13, total("pagos_" + QString::number(i + 1)));
        qint64 devuelto = 0;
        for (auto it = totales_.cbegin(); it != totales_.cend(); ++it)
            if (it.key().startsWith("devoluciones_")) devuelto += it.value();
        r.numero(133, 13, devuelto);
        r.numero(146, 13, 0);
    } else if (pedido == QLatin1String("S5")) {
        r.texto(1, 2, pedido);
        r.texto(3, 11, ajustes.rnc);
        r.texto(14, 6, ajustes.serial);
        r.numero(20, 4, 1);
        r.numero(24, 4, 512);
        r.numero(28, 4, 500);
        r.numero(32, 6, numero_);
    } else if (pedido == QLatin1String("U0Z01")) {
        const QString transaccion =
            QString::number(totalesZ_.value("transaccion")).rightJustified(10, '0');
        r.numero(1, 4, contadorZ_);
        r.texto(5, 6, hora(fechaZ_, "ddMMyy"));
        r.texto(11, 4, hora(fechaZ_, "hhmm"));
        r.numero(15, 8, totalesZ_.value("ultimo_fiscal"));
        r.texto(23, 6, totalesZ_.value("transaccion") ? transaccion.left(6) : QString());
        r.texto(29, 4, totalesZ_.value("transaccion") ? transaccion.right(4) : QString());
        r.numero(33, 8, totalesZ_.value("ultimo_no_fiscal"));
        r.numero(41, 5, totalesZ_.value("cancelados"));
        r.numero(46, 5, totalesZ_.value("documentos_fiscales") + totalesZ_.value("notas"));
        r.numero(51, 5, totalesZ_.value("no_fiscales"));
        r.numero(56, 4, 0);
    } else if (pedido == QLatin1String("U0Z02") || pedido == QLatin1String("U0Z03")) {
        const QString clase = pedido == QLatin1String("U0Z02") ? "ventas" : "notas";
        const int impuestos[2][5] = {{14, 27, 40, 53, 66}, {112, 125, 138, 152, 165}};
        const int inicio[2] = {1, 99};
        const int gran[2] = {79, 178};
        const char* sufijos[2] = {"_cfinal", "_cf"};
        for (int b = 0; b < 2; ++b) {
            const QString k = clase + sufijos[b];
            r.numero(inicio[b], 13, totalesZ_.value(k));
            for (int i = 0; i < 5; ++i)
                r.numero(impuestos[b][i], 13,
                         totalesZ_.value("impuesto_" + k + "_" +
                                         QString::number(ajustes.tasas.value(i))));
            r.numero(gran[b], 20, totalesZ_.value("gran_" + k));
        }
    } else if (pedido == QLatin1String("U0Z04")) {
        r.numero(1, 13, totalesZ_.value("ventas_tasa_0"));
        r.numero(14, 13, totalesZ_.value("notas_tasa_0"));
        r.numero(27, 13, totalesZ_.value("cancelados"));
        for (int pos : {40, 53, 66, 79, 92}) r.numero(pos, 13, 0);
        // The sixth total starts inside the fifth, as the record has it.
        const int pagos[10] = {105, 118, 131, 144, 157, 160, 173, 186, 199, 212};
        for (int i = 0; i < 10; ++i)
            r.numero(pagos[i], 13, totalesZ_.value("pagos_" + QString::number(i + 1)));
        qint64 devuelto = 0;
        for (auto it = totalesZ_.cbegin(); it != totalesZ_.cend(); ++it)
            if (it.key().startsWith("devoluciones_")) devuelto += it.value();
        r.numero(225, 13, devuelto);
        r.numero(238, 13, 0);
    }
    return r.bytes();
}

// ---------------------------------------------------------------- DASCOM face

namespace {

// The library's own state: its port, the header of the next document, and the command count
// of the failing-command fault.
struct EstadoDascom {
    std::shared_ptr<ImpresoraSimulada> imp;
    bool abierto = false;
    QString nombre, rnc, ncf, referencia;
    QStringList lineas;

    int status() const
    {
        switch (imp->documento()) {
            case ImpresoraSimulada::Documento::Fiscal:
                return 1;
            case ImpresoraSimulada::Documento::NotaCredito:
                return 2;
            default:
                return 0;
        }
    }

    bool abrir(int clase)
    {
        if (!imp->abrirFiscal(clase >= 2, ncf, referencia, clase == 1 || clase == 3)) return false;
        if (!nombre.isEmpty()) imp->textoFiscal("CLIENTE: " + nombre);
        if (!rnc.isEmpty()) imp->textoFiscal("RNC/CED: " + rnc);
        for (const QString& l : std::as_const(lineas)) imp->textoFiscal(l);
        nombre.clear();
        rnc.clear();
        ncf.clear();
        referencia.clear();
        lineas.clear();
        return true;
    }

    // An item: rate character, price (10 digits) and quantity (8), then the description.
    bool item(const QString& c)
    {
        static const QString tasas = QStringLiteral("!\"#$%");
        if (c.size() < 19) return false;
        const QChar r = c.at(0);
        if (r != ' ' && !tasas.contains(r)) return false;
        bool okP = false, okC = false;
        const qint64 precio = c.mid(1, 10).toLongLong(&okP);
        const qint64 cantidad = c.mid(11, 8).toLongLong(&okC);
        if (!okP || !okC || c.mid(1, 18).contains(QRegularExpression("[^0-9]"))) return false;
        const qint64 tasa = r == ' ' ? 0 : imp->ajustes.tasas.value(tasas.indexOf(r));
        QString descripcion = c.mid(19);
        if (descripcion.startsWith('|')) {
            const QStringList f = descripcion.mid(1).split('|');
            descripcion = f.value(0).trimmed() + " " + f.mid(2).join('|');
        }
        return imp->item(descripcion, cantidad * 10, precio, tasa);
    }

    bool ejecutar(const QString& c)
    {
        if (c.startsWith("iS") && c.size() >= 3) return nombre = c.mid(3), true;
        if (c.startsWith("iR") && c.size() >= 3) return rnc = c.mid(3), true;
        if (c.startsWith("iF") && c.size() >= 3) return referencia = c.mid(3), true;
        if (c.size() >= 3 && c.startsWith("i0") && c.at(2).isDigit() && c.at(2) != '0')
            return lineas << c.mid(3), true;
        if (c.startsWith('F')) return ncf = c.mid(1), true;
        if (c.size() == 2 && c.at(0) == '/' && c.at(1) >= '0' && c.at(1) <= '3')
            return abrir(c.at(1).digitValue());
        if (c.startsWith('@')) return imp->textoFiscal(c.mid(1));
        if (c == QLatin1String("199")) return imp->cerrarFiscal();
        if (c.size() == 3 && c.at(0) == '1') {
            bool ok = false;
            const int medio = c.mid(1).toInt(&ok);
            if (!ok || medio < 1 || medio > 10) return false;
            return imp->pago(QString::number(medio), qMax<qint64>(0, imp->pendienteDocumento()));
        }
        if (c == QLatin1String("I0Z0")) return imp->lectura("I0Z0");
        if (c == QLatin1String("I0Z1")) return imp->reporteZ();
        return item(c);
    }
};

QString texto(const QByteArray& b)
{
    return office::fromWindows1252(b);
}

}  // namespace

std::shared_ptr<DascomBiblioteca> BibliotecaDascomSimulada(
    std::shared_ptr<ImpresoraSimulada> impresora)
{
    auto e = std::make_shared<EstadoDascom>();
    e->imp = std::move(impresora);
    auto b = std::make_shared<DascomBiblioteca>();
    const QStringList ausentes = e->imp->fallas.entradasAusentes;
    auto tiene = [&ausentes](const char* n) { return !ausentes.contains(QLatin1String(n)); };

    if (tiene("OpenFpctrl"))
        b->OpenFpctrl = [e](const QByteArray& puerto) {
            e->abierto = !e->imp->fallas.puertoNoAbre;
            e->imp->anotar(QString("OpenFpctrl(\"%1\") = %2")
                               .arg(texto(puerto), e->abierto ? "true" : "false"));
            return e->abierto;
        };
    if (tiene("CloseFpctrl"))
        b->CloseFpctrl = [e]() {
            const bool estaba = e->abierto;
            e->abierto = false;
            e->imp->anotar(QString("CloseFpctrl() = ") + (estaba ? "true" : "false"));
            return estaba;
        };
    if (tiene("CheckFprinter"))
        b->CheckFprinter = [e]() {
            const bool si = e->abierto && !e->imp->fallas.nuncaLista;
            e->imp->anotar(QString("CheckFprinter() = ") + (si ? "true" : "false"));
            return si;
        };
    if (tiene("ReadFpStatus"))
        b->ReadFpStatus = [e](int& status, int& error) {
            status = e->status();
            error = e->abierto ? 0 : 2;
            e->imp->anotar(QString("ReadFpStatus() = [%1,%2]").arg(status).arg(error));
        };
    if (tiene("SendCmd"))
        b->SendCmd = [e](int& status, int& error, const QByteArray& comando) {
            FallasSimuladas& f = e->imp->fallas;
            bool ok = false;
            if (!e->abierto) {
                error = 2;
            } else if (f.sendCmdFalsoDesde > 0 && ++f.sendCmdContados >= f.sendCmdFalsoDesde) {
                error = 3;
            } else {
                ok = e->ejecutar(texto(comando));
                error = ok ? 0 : 1;
            }
            status = e->status();
            e->imp->anotar(QString("SendCmd(\"%1\") = %2 [%3,%4]")
                               .arg(texto(comando), ok ? "true" : "false")
                               .arg(status)
                               .arg(error));
            return ok;
        };
    auto subir = [e](const char* nombre, const QString& prefijo) {
        return [e, nombre, prefijo](int& status, int& error, const QByteArray& pedido,
                                    QByteArray& buffer) {
            const QString p = texto(pedido);
            buffer = e->abierto && p.startsWith(prefijo) ? e->imp->registro(p) : QByteArray();
            status = e->status();
            error = e->abierto ? (buffer.isEmpty() ? 1 : 0) : 2;
            e->imp->anotar(QString("%1(\"%2\") = \"%3\"").arg(nombre, p, texto(buffer)));
        };
    };
    if (tiene("UploadStatusDin")) b->UploadStatusDin = subir("UploadStatusDin", "S");
    if (tiene("UploadReportDin")) b->UploadReportDin = subir("UploadReportDin", "U0Z");
    return b;
}

}  // namespace devices::fiscal
