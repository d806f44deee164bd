// A stand-in for the card program, built with the tests. It takes the same operation words and
// arguments and writes its answer where the real one does (files/ of the fixed base folder).
// Its own settings, section SIMULADOR of files/tarjeta_simulada.ini there:
//   rechazar    amounts (hundredths, comma separated) a sale or return declines
//   anulacion   the Status an annulment writes ("successful" unless set)
//   cierre      the Status a closing writes ("successful" unless set)
//   esperams    how long it takes before answering
// It also keeps the arguments it was given there (key argumentos, separated by '|').
#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include "platform/devices/tarjeta.h"
#include "platform/system/inifile.h"
#include "platform/system/system.h"

using namespace devices::tarjeta;

namespace {

void escribirVoucher(Operacion op, const QStringList& a, const sys::IniFile& ajustes)
{
    const QString carpeta = sys::fixedBaseFolder() + "files/";
    const QString monto = a.value(1), impuesto = a.value(2);
    const bool rechazada =
        ajustes.value("SIMULADOR", "rechazar").split(',', Qt::SkipEmptyParts).contains(monto);
    const QString terminal =
        sys::IniFile(carpeta + "verifon.ini").value("VERIFON", "terminalid");
    const QString modelo = sys::IniFile(carpeta + "verifon.ini").value("VERIFON", "verifon");
    const QString referencia = QStringLiteral("245");
    const QList<std::pair<QString, QString>> valores{
        {"transaction_authorizationnumber", rechazada ? QString() : "AP" + monto},
        {"amount", monto},
        {"tax", impuesto},
        {"othertaxes", "0"},
        {"verifon", modelo},
        {"status", rechazada ? "declined" : "approved"},
        {"host_value", "3"},
        {"host_description", "CREDITO"},
        {"mode_value", "C"},
        {"mode_description", "CHIP"},
        {"card_product", "VISA"},
        {"card_cardnumber", "************4242"},
        {"card_holdername", "CLIENTE DE PRUEBA"},
        {"transaction_reference", referencia},
        {"transaction_retrievalreference", "000000" + referencia},
        {"transaction_datatime", "09/03/2026 10:15:30 AM"},
        {"transaction_applicationidentifier", "A0000000031010"},
        {"transaction_loyaltydeferrednumber", ""},
        {"transaction_tid", "000001"},
        {"batch", "7"},
        {"terminalid", terminal},
        {"merchantid", "000000001"},
        {"reserved", ""},
        {"signature", "null"},
    };
    sys::IniFile r(carpeta + Seccion(op) + ".ini");
    for (const auto& [clave, valor] : valores) r.setValue(Seccion(op), clave, valor);
    r.save();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments().mid(1);
    const QString carpeta = sys::fixedBaseFolder() + "files/";
    sys::IniFile ajustes(carpeta + "tarjeta_simulada.ini");
    ajustes.setValue("SIMULADOR", "argumentos", a.join('|'));
    ajustes.save();
    QThread::msleep(ajustes.value("SIMULADOR", "esperams", "0").toULong());

    for (Operacion op : {Operacion::Venta, Operacion::Devolucion, Operacion::Anulacion,
                         Operacion::Cierre}) {
        if (a.value(0) != Palabra(op)) continue;
        if (op == Operacion::Venta || op == Operacion::Devolucion) {
            escribirVoucher(op, a, ajustes);
        } else {
            const char* clave = op == Operacion::Anulacion ? "anulacion" : "cierre";
            sys::IniFile r(carpeta + Seccion(op) + ".ini");
            r.setValue(Seccion(op), "Status", ajustes.value("SIMULADOR", clave, "successful"));
            r.save();
        }
        return 0;
    }
    return 2;
}
