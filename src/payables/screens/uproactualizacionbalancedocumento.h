#pragma once

#include "core/screens/formamaestra.h"

class QLineEdit;
class QPushButton;

// "Actualizacion Balance de Documento": the instalment rows of one supplier's documents of one
// type; the user types the amount paid of a row and its balance follows. Rows are saved through
// the shared navigator or by moving to another row.
class TFproActualizacionBalanceDocumento : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFproActualizacionBalanceDocumento(QWidget* parent = nullptr);
    ~TFproActualizacionBalanceDocumento() override;

    void btnBuscarClick();
    void editcxc_codigoExit();
    void editsup_codigoExit();
    void BitBtn1Click();  // "Limpiar"

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editcxc_codigo = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editsuplidor = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* BitBtn1 = nullptr;
    db::TableDataset* tblTRANSACCIONES_CXP = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;

  private:
    // Leaving "Pagado" with the row in hand: the balance follows.
    void DBGrid1ColExit(int columna);
    void cerrarLista();
};
