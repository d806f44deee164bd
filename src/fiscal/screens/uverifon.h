#pragma once

#include "core/screens/formamaestra.h"
#include "platform/ui/childwindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "Definición de verifon": the card-terminal models of the installation, kept through the
// shared navigator.
class Tfverifon : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit Tfverifon(QWidget* parent = nullptr);

    db::TableDataset* qryverifon = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};

// "Configuración de verifon": writes this workstation's card-terminal settings file
// (files/verifon.ini under the base folder), read back when the screen opens.
class Tfconfiguracionverifon : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit Tfconfiguracionverifon(QWidget* parent = nullptr);
    ~Tfconfiguracionverifon() override;

    QComboBox* cbverifon = nullptr;
    QCheckBox* chksistema = nullptr;
    QCheckBox* chkcopia = nullptr;
    QCheckBox* chkdevoluciones = nullptr;
    QLineEdit* editipremota = nullptr;
    QLineEdit* editpuertoremoto = nullptr;
    QLineEdit* editiplocal = nullptr;
    QLineEdit* editpuertolocal = nullptr;
    QLineEdit* edittimeout = nullptr;
    QLineEdit* editterminalid = nullptr;
    QPushButton* btnaceptar = nullptr;

    static QString archivo();  // the settings file of this workstation
    // aOpen: reads the file into the controls; otherwise writes the controls into it.
    bool createinifile(bool aOpen);
    void btnaceptarClick();

  private:
    // What the numeric edits showed when the file was read; the change warnings compare with it.
    QString inicialPuertoRemoto_ = QStringLiteral("7060");
    QString inicialPuertoLocal_ = QStringLiteral("2018");
    QString inicialTimeout_ = QStringLiteral("38789");
};
