// The simulated printer's status records and its DASCOM face.

#include "platform/devices/fiscal/simulada.h"

#include "platform/devices/fiscal/registros_dascom.h"

#include <QRegularExpression>

#include "platform/office/ansi.h"

namespace devices::fiscal {

namespace {

// A record under construction: its fields filled in the order of the record's table, each at
// the table's position, the gaps blank. A field that overlaps the one before overwrites its end,
// as the printer's record does.
class Registro {
  public:
    // An unknown kind has an empty table, so each later call is ignored and bytes() stays empty.
    // That is how registro() answers a request it does not know.
    explicit Registro(const QString& pedido) : campos_(CamposRegistroDascom(pedido)) {}
    // Fills the next field of the table. The value is cut or padded with blanks to the exact
    // width, so even an empty value must be passed to keep the later fields in their places. Calls
    // past the last field do nothing.
    Registro& texto(const QString& valor)
    {
        if (k_ >= campos_.size()) return *this;
        const CampoRegistro& c = campos_.at(k_++);
        const QByteArray b =
            office::toWindows1252(valor.left(c.longitud).leftJustified(c.longitud, ' '));
        // Positions count from 1. A field at 3 of length 2 ends at 4, so the record first grows to
        // 4 bytes with blanks and then bytes 2 and 3 are replaced.
        const int fin = c.posicion - 1 + c.longitud;
        if (r_.size() < fin) r_.append(QByteArray(fin - r_.size(), ' '));
        r_.replace(c.posicion - 1, c.longitud, b);
        return *this;
    }
    // A number filled with zeros on the left; a wider one keeps its last digits.
    Registro& numero(qint64 valor)
    {
        // The width comes from the field that texto() is about to fill, so k_ must not move before
        // that call. In a field of 4, 7 becomes "0007" and 12345 becomes "2345".
        const int n = k_ < campos_.size() ? campos_.at(k_).longitud : 0;
        return texto(QString::number(valor).rightJustified(n, '0').right(n));
    }
    QByteArray bytes() const { return r_; }

  private:
    const QList<CampoRegistro>& campos_;
    qsizetype k_ = 0;
    QByteArray r_;
};

// A moment that never came, such as the last Z of a printer without one, gives an empty text and
// so a blank field.
QString hora(const QDateTime& t, const char* formato)
{
    return t.isValid() ? t.toString(QLatin1String(formato)) : QString();
}

}  // namespace

// Builds each record by filling its table from first field to last. The calls have no labels, so
// their order and number must follow CamposRegistroDascom(); one call too many or too few shifts
// every field after it. The S records read the live state, and most of the U0Z parts read the
// snapshot of the last Z.
QByteArray ImpresoraSimulada::registro(const QString& pedido) const
{
    Registro r(pedido);
    const QDateTime t = ahora();
    if (pedido == QLatin1String("S1")) {
        r.texto(pedido).texto("01");
        r.numero(total("ventas_cfinal")).numero(total("ventas_cf"));
        r.numero(total("notas_cfinal")).numero(total("notas_cf"));
        // The fault leaves the field blank instead of zero, but the field is still consumed so
        // that the next counts keep their places.
        if (fallas.numeroEnBlanco)
            r.texto(QString());
        else
            r.numero(ultimoFiscal_);
        r.numero(total("documentos_fiscales") + total("notas"));
        r.numero(ultimoNoFiscal_).numero(total("no_fiscales"));
        r.numero(0).numero(contadorZ_);
        r.texto(ajustes.rnc).texto(ajustes.serial);
        r.texto(hora(t, "hhmmss")).texto(hora(t, "ddMMyy"));
    } else if (pedido == QLatin1String("S2")) {
        // The sums of a closed document stay in memory until the next one opens, so they are shown
        // only while a fiscal document is open and as zeros otherwise.
        const bool abierto =
            documento_ == Documento::Fiscal || documento_ == Documento::NotaCredito;
        r.texto(pedido);
        r.numero(abierto ? totalDocumento_ : 0).numero(abierto ? impuestoDocumento_ : 0);
        r.numero(abierto ? articulosDocumento_ : 0).numero(abierto ? totalDocumento_ : 0);
        // The last field is the position in the Documento enum: 0 none, 1 receipt, 2 credit note,
        // 3 non-fiscal. In a non-fiscal document it reads 3 while the amounts are zero.
        r.numero(abierto ? pagosContados_ : 0).numero(static_cast<int>(documento_));
    } else if (pedido == QLatin1String("S3")) {
        r.texto(pedido);
        for (int i = 0; i < 5; ++i) r.numero(ajustes.tasas.value(i));
        for (int i = 0; i < 7; ++i) r.numero(0);
    } else if (pedido == QLatin1String("S4")) {
        r.texto(pedido);
        // The keys are those pago() and cerrarFiscal() wrote, "pagos_1" to "pagos_10", and a
        // medium not used in the day reads as zero.
        for (int i = 0; i < 10; ++i) r.numero(total("pagos_" + QString::number(i + 1)));
        // Credit notes book their payments under "devoluciones_" and the type, and the record has
        // one field for all of them, so they are added whatever the type is.
        qint64 devuelto = 0;
        for (auto it = totales_.cbegin(); it != totales_.cend(); ++it)
            if (it.key().startsWith("devoluciones_")) devuelto += it.value();
        r.numero(devuelto).numero(0);
    } else if (pedido == QLatin1String("S5")) {
        r.texto(pedido).texto(ajustes.rnc).texto(ajustes.serial);
        r.numero(1).numero(512).numero(500).numero(numero_);
    } else if (pedido == QLatin1String("U0Z01")) {
        // reporteZ() kept the moment as a number: 503240907 is padded back to "0503240907", whose
        // first six characters are the date "050324" and last four the time "0907".
        const QString transaccion =
            QString::number(totalesZ_.value("transaccion")).rightJustified(10, '0');
        // Zero stands for no transaction, and the date and time are then left blank, not printed
        // as zeros.
        const bool hay = totalesZ_.value("transaccion") != 0;
        r.numero(contadorZ_).texto(hora(fechaZ_, "ddMMyy")).texto(hora(fechaZ_, "hhmm"));
        r.numero(totalesZ_.value("ultimo_fiscal"));
        r.texto(hay ? transaccion.left(6) : QString())
            .texto(hay ? transaccion.right(4) : QString());
        r.numero(totalesZ_.value("ultimo_no_fiscal")).numero(totalesZ_.value("cancelados"));
        r.numero(totalesZ_.value("documentos_fiscales") + totalesZ_.value("notas"));
        r.numero(totalesZ_.value("no_fiscales")).numero(0);
    } else if (pedido == QLatin1String("U0Z02") || pedido == QLatin1String("U0Z03")) {
        // Both parts have the same layout: for final consumers and then for taxpayers, the day's
        // total, the tax of the five programmed rates and the running total. The tax key is the
        // rate's value, as in "impuesto_ventas_cf_1800", so it must be written just as
        // cerrarFiscal() writes it.
        const QString clase = pedido == QLatin1String("U0Z02") ? "ventas" : "notas";
        for (const char* sufijo : {"_cfinal", "_cf"}) {
            const QString k = clase + sufijo;
            r.numero(totalesZ_.value(k));
            for (int i = 0; i < 5; ++i)
                r.numero(totalesZ_.value("impuesto_" + k + "_" +
                                         QString::number(ajustes.tasas.value(i))));
            r.numero(totalesZ_.value("gran_" + k));
        }
    } else if (pedido == QLatin1String("U0Z04")) {
        // The exempt amounts are those sold or returned at rate 0, so an item sent with the blank
        // rate character lands here.
        r.numero(totalesZ_.value("ventas_tasa_0")).numero(totalesZ_.value("notas_tasa_0"));
        r.numero(totalesZ_.value("cancelados"));
        for (int i = 0; i < 5; ++i) r.numero(0);
        for (int i = 0; i < 10; ++i) r.numero(totalesZ_.value("pagos_" + QString::number(i + 1)));
        qint64 devuelto = 0;
        for (auto it = totalesZ_.cbegin(); it != totalesZ_.cend(); ++it)
            if (it.key().startsWith("devoluciones_")) devuelto += it.value();
        r.numero(devuelto).numero(0);
    }
    return r.bytes();
}

// ---------------------------------------------------------------- DASCOM face

namespace {

// The library's own state: its port, the header of the next document, and the command count
// of the failing-command fault.
struct EstadoDascom {
    // Shared with the caller, so the printer lives at least as long as this state, which the entry
    // points hold in turn.
    std::shared_ptr<ImpresoraSimulada> imp;
    bool abierto = false;
    // Header commands only store their text here; nothing is printed until abrir() uses it.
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

    // clase is the digit after the slash: 2 and 3 are credit notes, 1 and 3 are for a taxpayer.
    // The document is opened first because textoFiscal() refuses without one. The header is
    // cleared only after that, so a refused opening keeps it for the next try.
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
        // The place of the character in this text is the index of its rate: '"' is at 1 and takes
        // ajustes.tasas[1], 18% by default.
        static const QString tasas = QStringLiteral("!\"#$%");
        if (c.size() < 19) return false;
        const QChar r = c.at(0);
        if (r != ' ' && !tasas.contains(r)) return false;
        bool okP = false, okC = false;
        const qint64 precio = c.mid(1, 10).toLongLong(&okP);
        const qint64 cantidad = c.mid(11, 8).toLongLong(&okC);
        // toLongLong() also takes signs and blanks around the digits, so the 18 characters are
        // checked once more to be digits only.
        if (!okP || !okC || c.mid(1, 18).contains(QRegularExpression("[^0-9]"))) return false;
        const qint64 tasa = r == ' ' ? 0 : imp->ajustes.tasas.value(tasas.indexOf(r));
        QString descripcion = c.mid(19);
        if (descripcion.startsWith('|')) {
            // "|A1|UND|CAFE" splits into code, unit and description and prints "A1 CAFE"; the unit
            // is dropped. Joining from the third part on keeps any further "|" that belongs to the
            // description.
            const QStringList f = descripcion.mid(1).split('|');
            descripcion = f.value(0).trimmed() + " " + f.mid(2).join('|');
        }
        // The quantity comes in hundredths and the printer counts in thousandths, hence the 10.
        // "0000001000" and "00000150" are 10.00 and 1.50, passed on as 1000 and 1500, for an
        // amount of 15.00.
        return imp->item(descripcion, cantidad * 10, precio, tasa);
    }

    // The tests go from the fixed forms to the item, which takes whatever is left and refuses it
    // if it does not fit. The header commands store their text after the prefix and answer true at
    // any time, with a document open or not.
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
        // Must come before the payment test: "199" has the same shape, and 99 would be refused
        // there as a medium out of range.
        if (c == QLatin1String("199")) return imp->cerrarFiscal();
        if (c.size() == 3 && c.at(0) == '1') {
            bool ok = false;
            const int medio = c.mid(1).toInt(&ok);
            if (!ok || medio < 1 || medio > 10) return false;
            // Pays what is missing: with a total of 11.80 and 10.00 paid, 1.80. When nothing is
            // missing the payment is 0.00, not negative. The medium goes through a number so that
            // "01" is stored as "1", the key the S4 record looks for.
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

// The entry points share one EstadoDascom, which lives as long as any of them is held. The missing
// entries are read once, here, so a later change to that list has no effect on a library already
// built; the other faults are read at each call.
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
            // Answers whether the port was open, so a second close in a row gives false.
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
            // The document's status is given even with the port closed; only the error then says
            // 2.
            status = e->status();
            error = e->abierto ? 0 : 2;
            e->imp->anotar(QString("ReadFpStatus() = [%1,%2]").arg(status).arg(error));
        };
    if (tiene("SendCmd"))
        b->SendCmd = [e](int& status, int& error, const QByteArray& comando) {
            FallasSimuladas& f = e->imp->fallas;
            bool ok = false;
            if (!e->abierto) {
                // Commands are counted only while the port is open and the fault is on. With
                // sendCmdFalsoDesde at 3, two commands run, and the third and all later ones
                // answer error 3 without reaching the printer, because the count keeps rising.
                error = 2;
            } else if (f.sendCmdFalsoDesde > 0 && ++f.sendCmdContados >= f.sendCmdFalsoDesde) {
                error = 3;
            } else {
                ok = e->ejecutar(texto(comando));
                error = ok ? 0 : 1;
            }
            // Read after the command, so the answer to "/0" already shows 1 and the answer to
            // "199" shows 0.
            status = e->status();
            e->imp->anotar(QString("SendCmd(\"%1\") = %2 [%3,%4]")
                               .arg(texto(comando), ok ? "true" : "false")
                               .arg(status)
                               .arg(error));
            return ok;
        };
    // Makes both upload entries, which differ only in name and prefix. The prefix keeps each to
    // its own records: "S1" asked of UploadReportDin gives an empty buffer and error 1, as an
    // unknown kind does, and a closed port gives error 2.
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
