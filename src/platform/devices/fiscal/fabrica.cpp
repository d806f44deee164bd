/*
 * Reads the settings of a printer family and creates its control on a simulated printer shared
 * within the process. The three creators return null unless the transport is "simulada"; otherwise
 * they take the printer from ImpresoraCompartida, which finds it by its folder. Controls made for
 * the same folder therefore work on one printer object while any holder keeps it alive.
 */
#include "platform/devices/fiscal/fabrica.h"

#include <QHash>
#include <QSettings>
#include <mutex>

namespace devices::fiscal {

namespace {

// An Epson face that keeps its printer alive as long as the window holds it.
class EpsonCompartida : public EpsonSimulada {
  public:
    // The base is initialised before imp_, so *imp is read while the parameter still holds the
    // pointer that is then moved.
    explicit EpsonCompartida(std::shared_ptr<ImpresoraSimulada> imp)
        : EpsonSimulada(*imp), imp_(std::move(imp))
    {
    }

  private:
    std::shared_ptr<ImpresoraSimulada> imp_;
};

QString carpetaImpresora(const QString& carpetaBase, const QString& id)
{
    QString base = carpetaBase;
    if (!base.endsWith('/')) base += '/';
    // The id names a folder: only letters, digits, '-' and '_' are kept.
    QString nombre;
    // " caja 1/2 " becomes "caja_1_2". Ids that differ only in replaced characters share a folder,
    // and so a printer.
    for (const QChar ch : id.trimmed())
        nombre += ch.isLetterOrNumber() || ch == '-' || ch == '_' ? ch : QChar('_');
    if (nombre.isEmpty()) nombre = QStringLiteral("sin_id");
    return base + "files/impresoras_fiscales/" + nombre + "/";
}

}  // namespace

AjustesFamilia LeerAjustesFamilia(const QString& carpetaBase, const QString& familia)
{
    QString base = carpetaBase;
    if (!base.endsWith('/')) base += '/';
    QSettings s(base + "files/impresora_fiscal.ini", QSettings::IniFormat);
    AjustesFamilia a;
    s.beginGroup(familia.toLower());
    a.transporte = s.value("transporte", a.transporte).toString().trimmed().toLower();
    bool ok = false;
    // A missing, non-numeric, zero or negative value leaves the default wait in place.
    const int espera = s.value("espera_ms").toInt(&ok);
    if (ok && espera > 0) a.esperaMs = espera;
    s.endGroup();
    return a;
}

std::shared_ptr<ImpresoraSimulada> ImpresoraCompartida(const QString& carpetaBase,
                                                       const QString& id, const QString& rnc)
{
    static std::mutex m;
    static QHash<QString, std::weak_ptr<ImpresoraSimulada>> abiertas;
    const QString carpeta = carpetaImpresora(carpetaBase, id);
    // Held from the lookup to the insert, so two threads asking for the same folder cannot each
    // create a printer.
    std::lock_guard<std::mutex> l(m);
    // The map holds weak pointers and keeps no printer alive. An unknown folder and a printer
    // already released both give null here, and a new one is made.
    auto imp = abiertas.value(carpeta).lock();
    if (!imp) {
        imp = std::make_shared<ImpresoraSimulada>(carpeta);
        abiertas.insert(carpeta, imp);
    }
    // A fiscal printer prints the taxpayer it was programmed for on every document.
    if (!rnc.trimmed().isEmpty() && imp->ajustes.rnc != rnc.trimmed()) {
        // The printer is shared, so a new RNC applies to every control that holds it; settings are
        // saved only when the value changes.
        imp->ajustes.rnc = rnc.trimmed();
        imp->guardarAjustes();
    }
    return imp;
}

std::unique_ptr<EpsonHost> CrearEpson(const QString& carpetaBase, const QString& id,
                                      const AjustesFamilia& ajustes)
{
    if (ajustes.transporte != QLatin1String("simulada")) return nullptr;
    return std::make_unique<EpsonCompartida>(ImpresoraCompartida(carpetaBase, id, ajustes.rnc));
}

std::unique_ptr<VmaxControl> CrearVmax(const QString& carpetaBase, const QString& id,
                                       const AjustesFamilia& ajustes)
{
    if (ajustes.transporte != QLatin1String("simulada")) return nullptr;
    return std::make_unique<VmaxSimulada>(ImpresoraCompartida(carpetaBase, id, ajustes.rnc));
}

std::shared_ptr<DascomBiblioteca> CargarDascom(const QString& carpetaBase, const QString& id,
                                               const AjustesFamilia& ajustes)
{
    if (ajustes.transporte != QLatin1String("simulada")) return nullptr;
    return BibliotecaDascomSimulada(ImpresoraCompartida(carpetaBase, id, ajustes.rnc));
}

}  // namespace devices::fiscal
