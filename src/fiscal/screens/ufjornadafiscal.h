#pragma once

#include <memory>

#include "fiscal/jornadafiscal.h"
#include "platform/ui/childwindow.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
namespace ui {
class DateEdit;
}
namespace devices::fiscal {
class EpsonHost;
class VmaxControl;
}  // namespace devices::fiscal

// "Jornada Fiscal y Auditoria": the fiscal printer's own reports (fiscal day, audit and
// transaction dumps), the monthly sales book and the renumbering of duplicated NCFs. The port of
// the workstation's printer family is open while the window is.
class Tfjornadafiscal : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit Tfjornadafiscal(QWidget* parent = nullptr);
    ~Tfjornadafiscal() override;

    // The monthly book's provider; the window's own says the book is not available.
    void setLibroMensual(std::unique_ptr<LibroMensual> libro);

    QTabWidget* tabs = nullptr;
    QButtonGroup* rgjornadafiscal = nullptr;
    QButtonGroup* rginicio = nullptr;
    QCheckBox* cbimprimir = nullptr;
    QCheckBox* cbdetalle = nullptr;
    QPushButton* btnimprimir = nullptr;

    QButtonGroup* rgauditoria = nullptr;
    QComboBox* cboxtipo = nullptr;
    QLabel* lblinicio = nullptr;
    QLabel* lblfin = nullptr;
    QLineEdit* editinicio = nullptr;
    QLineEdit* editfin = nullptr;
    QCheckBox* cbimprimirauditoria = nullptr;
    QCheckBox* cbdetalleauditoria = nullptr;
    QPushButton* btnimprimirauditoria = nullptr;
    QPushButton* btncontinuar = nullptr;
    QPushButton* btncancelar = nullptr;

    QButtonGroup* rgtransacciones = nullptr;
    QComboBox* cboxtipotrs = nullptr;
    QLabel* lbliniciotrs = nullptr;
    QLabel* lblfintrs = nullptr;
    QLineEdit* editiniciotrs = nullptr;
    QLineEdit* editfintrs = nullptr;
    QCheckBox* cbimprimirtrs = nullptr;
    QPushButton* btnimprimirtrs = nullptr;
    QPushButton* btncontinuartrs = nullptr;
    QPushButton* btncancelartrs = nullptr;

    QLineEdit* editfechainicio = nullptr;
    QLineEdit* editfechafin = nullptr;
    QLineEdit* editnombrearchivo = nullptr;
    QLineEdit* editextension = nullptr;
    QPushButton* btn1 = nullptr;

    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    ui::DateEdit* editfac_fecha = nullptr;
    QPushButton* btn2 = nullptr;
    QProgressBar* Gauge1 = nullptr;

    bool esStar() const { return star_; }
    bool puertoAbierto() const { return abierto_; }

    void btnimprimirClick();
    void btnimprimirauditoriaClick();
    void btnimprimirtrsClick();
    void btncontinuarClick();
    void btncancelarClick();
    void btncontinuartrsClick();
    void btncancelartrsClick();
    void rgauditoriaClick();
    void rgtransaccionesClick();
    void btn1Click();
    void btn2Click();

  private:
    void FormCreate();
    void CerrarPuerto();
    // Sends the commands on the Epson control, the pressed button disabled meanwhile; refused on
    // a STAR printer, which has no such reports.
    void enviar(QPushButton* boton, const QList<ComandoFiscal>& comandos);

    bool star_ = false;
    bool abierto_ = false;
    int esperaMs_ = 5000;
    std::unique_ptr<devices::fiscal::EpsonHost> epson_;
    std::unique_ptr<devices::fiscal::VmaxControl> vmax_;
    std::unique_ptr<LibroMensual> libro_;
};
