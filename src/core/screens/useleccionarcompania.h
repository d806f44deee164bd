#pragma once

#include <QDialog>

class QPushButton;
class QTabWidget;
class QTableWidget;

// "Seleccion Compania/Localidad": choosing a row sets the working company or location at once,
// whether the dialog is later accepted or not.
class TFSeleccionarCompania : public QDialog {
    Q_OBJECT
  public:
    explicit TFSeleccionarCompania(QWidget* parent = nullptr);

    QTabWidget* pcSeleccion;
    QTableWidget* dbgCompanias;
    QTableWidget* dbgLocalidades;
    QPushButton* btnOK;
    QPushButton* btnCancelar;

    // Re-reads both lists, positioned on the working company and location.
    void FormActivate();
    void dbgCompaniasCellClick(int fila);
    void dbgLocalidadesCellClick(int fila);
    // Leaving the location grid; false (with the message shown) when the user has no access.
    bool dbgLocalidadesExit();
    void btnOKClick();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void llenarLocalidades();
};
