#pragma once

// "Reporte de Transferencias entre almacenes" and "Reporte de Movimientos de Productos." (the
// kardex of posted movements per article and warehouse).

#include <QList>

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"
#include "platform/report/data.h"

class QCheckBox;
class QLineEdit;

namespace ui {
class DateEdit;
}

class TFRepTransferencias : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepTransferencias(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    QLineEdit* edittri_codigod = nullptr;
    QLineEdit* edittri_codigoh = nullptr;
    ui::DateEdit* edittri_fechad = nullptr;
    ui::DateEdit* edittri_fechah = nullptr;
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editarticulo = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalmacen = nullptr;
    QLineEdit* edidalm_codigo = nullptr;
    QLineEdit* editalmacen_destino = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};

class TfRepMovimientos : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TfRepMovimientos(QWidget* parent = nullptr);

    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editarticulo = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalmacen = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* edittri_codigod = nullptr;
    QLineEdit* edittri_codigoh = nullptr;
    ui::DateEdit* edittri_fechad = nullptr;
    ui::DateEdit* edittri_fechah = nullptr;
    QLineEdit* Editdiv_codigo = nullptr;
    QLineEdit* editdivision = nullptr;
    QCheckBox* chkCierre = nullptr;
    QCheckBox* chkResumido = nullptr;

    // The workstation's switch that rewrites the printed articles' stock (the sixth line of
    // puertopvta.txt is "S").
    bool gIndActExistencia = false;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};

// The layouts over the rows: the transfers listing, and the kardex in full or summarised.
std::unique_ptr<report::Report> ReporteTransferencias(const report::Data& datos,
                                                      EncabezadoReporte encabezado);
std::unique_ptr<report::Report> ReporteMovimientos(const QList<db::Row>& filas,
                                                   EncabezadoReporte encabezado, bool resumido,
                                                   bool considerarCierre);
