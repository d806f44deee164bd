#pragma once

#include "core/screens/formamaestra.h"

class QLineEdit;

// The company's bank parameters ("Parámetros de Banco"): payable document types of checks,
// transfers and advances, the default bank account, the journal codes of each transaction type,
// the loan transaction type of payroll, and three flags no other screen keeps.
class TFDefParametrosBco : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFDefParametrosBco(QWidget* parent = nullptr);

    db::TableDataset* tblParametros_bco = nullptr;
    QLineEdit* dbPagoCheques = nullptr;
    QLineEdit* dbetdo_avance_suplidor = nullptr;
    QLineEdit* editTDO_AVANCE_SUPLIDOR = nullptr;
    QLineEdit* dbBco_codigo = nullptr;
    QLineEdit* editbanco = nullptr;
    QLineEdit* dbcta_codigo = nullptr;
    QLineEdit* editcuenta = nullptr;
    QLineEdit* editCDI_CODIGO = nullptr;
    QLineEdit* editDiario = nullptr;
    QLineEdit* editcdi_depositos = nullptr;
    QLineEdit* editdepositos = nullptr;
    QLineEdit* editcdi_debitos = nullptr;
    QLineEdit* editdebitos = nullptr;
    QLineEdit* editcdi_creditos = nullptr;
    QLineEdit* editcreditos = nullptr;
    QLineEdit* presttr_codigo = nullptr;
    QLineEdit* editttrPrestamos = nullptr;

    void tipoDocumentoExit(QLineEdit* e);
    void dbBco_codigoExit();
    void dbcta_codigoExit();
    void diarioExit(QLineEdit* codigo, QLineEdit* nombre);
    void presttr_codigoExit();
};
