/*
 * Declares the criteria screens, each of which turns its fields into a finished report through
 * generarReporte. The review and the comparison inherit the shared fields and the date reading
 * from TFRepCriteriosConteo; the count sheet derives straight from TFRepCriterios, because it asks
 * for no count number, take or date. The field pointers are filled in by the constructors and read
 * again when the report is generated.
 */
#pragma once

// Reports around a physical count: "Revisión del Inventario Físico" (the lines of one take),
// "Comparación del Inventario Físico y el Teórico" (counted beside book stock) and the count
// sheet printed before counting.

#include <QList>

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"
#include "platform/report/data.h"

class QCheckBox;
class QLineEdit;

namespace ui {
class DateEdit;
}

// The criteria the two count screens share.
class TFRepCriteriosConteo : public TFRepCriterios {
    Q_OBJECT
  public:
    // rango chooses between one count number and a first and last one; without it edithastaconteo
    // stays null.
    TFRepCriteriosConteo(const QString& formName, const QString& caption, bool rango,
                         QWidget* parent = nullptr);

    QLineEdit* editcon_codigo = nullptr;
    QLineEdit* edithastaconteo = nullptr;  // the comparison's range only
    QLineEdit* editcon_toma = nullptr;
    ui::DateEdit* editcon_fecha = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalmacen = nullptr;
    QLineEdit* editlin_codigo = nullptr;
    QLineEdit* editlinea = nullptr;
    QLineEdit* editsbl_codigo = nullptr;
    QLineEdit* editsublinea = nullptr;
    QLineEdit* editmar_codigo = nullptr;
    QLineEdit* editmarca = nullptr;
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editarticulo = nullptr;

  protected:
    void valoresIniciales() override;
    // A null date stands for a blank field.
    QDate fechaConteo() const;
};

class TFProRevisionInventarioFisico : public TFRepCriteriosConteo {
    Q_OBJECT
  public:
    explicit TFProRevisionInventarioFisico(QWidget* parent = nullptr);
    QCheckBox* cbCostos = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

// Asks for a range of counts, and needs a warehouse and both ends of the range before it runs.
class TFProComparacionFisicoPerpetuo : public TFRepCriteriosConteo {
    Q_OBJECT
  public:
    explicit TFProComparacionFisicoPerpetuo(QWidget* parent = nullptr);
    QCheckBox* chkConteo = nullptr;
    QCheckBox* cbitbis = nullptr;
    // Book cost summed over the rows of the latest run; generarReporte sets it back to 0 before
    // adding.
    double lrCostoPerpetuo = 0;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

class TFRepHojaConteo : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepHojaConteo(QWidget* parent = nullptr);

    QLineEdit* edittpi_codigo = nullptr;
    QLineEdit* edittipo = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalmacen = nullptr;
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editarticulo = nullptr;  // typed: a part of the description
    QLineEdit* editlin_codigo = nullptr;
    QLineEdit* editsbl_codigo = nullptr;
    QLineEdit* editmar_codigo = nullptr;
    QCheckBox* chkFoto = nullptr;
    QCheckBox* chkExistencia = nullptr;
    QCheckBox* chkImprimirExistencia = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    // Also run by the constructor, so the session's inventory type is already proposed when the
    // screen is built.
    void valoresIniciales() override;

  private:
    QString rotuloAlmacen_;
};
