#pragma once

#include <memory>

#include "platform/ui/childwindow.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace devices::fiscal {
struct DascomBiblioteca;
}

// "Jornda Fiscal - DASCOM": the console of a DASCOM printer. It opens and closes the port,
// checks the connection, reads the status records and the last Z report, and sends commands;
// everything it learns goes to its log. The free command, the Z closing and the two sample
// documents are for administrators only.
class Tfdascom : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit Tfdascom(QWidget* parent = nullptr);
    ~Tfdascom() override;

    QLineEdit* ePuerto = nullptr;
    QLineEdit* eComando = nullptr;
    QPlainTextEdit* mLog = nullptr;
    QLabel* lStatus = nullptr;
    QLabel* lStatusMsg = nullptr;

    // The library loaded through the device factory; false when it could not be.
    bool CargarDLL();
    // The printer's id, as the receipts read it; empty without the library.
    QString GetIDImpresora();
    // The log as its text (lines ending in CR LF).
    const QString& textoLog() const { return log_; }

    QPushButton* boton(const QString& nombre) const;

  private:
    void FormActivate();
    void Log(const QString& mensaje);
    void Registro(bool reporte, const QString& pedido);
    void Enviar(const QByteArray& comando);
    QPushButton* agregar(const QString& nombre, const QString& titulo, void (Tfdascom::*h)());

    void bAbrirClick();
    void bCerrarClick();
    void BConexionClick();
    void bStatusClick();
    void bEnviarClick();
    void btn1Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void bImprimirClick();
    void btn2Click();

    std::shared_ptr<devices::fiscal::DascomBiblioteca> lib_;
    QString log_;
    QWidget* botonera_ = nullptr;
};
