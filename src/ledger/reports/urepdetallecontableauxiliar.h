#pragma once

// "Reporte Detalle Contable Auxiliar": the accounting lines of every module together, as the
// auxiliary view presents them, summed per account and date, per account and document type,
// or line by line per account or per transaction; optionally only the transactions whose
// lines do not balance.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/reports/ureportecriterios.h"
#include "platform/report/data.h"

class QCheckBox;
class QListWidget;
class QPlainTextEdit;

namespace db {
class Connection;
}
namespace ui {
class DateEdit;
}

struct FiltroDetalleAuxiliar {
    QDate desde, hasta;          // both required
    QString cuenta;              // a like pattern: % and _ are the user's
    QString tipos;               // document types, one per line
    QStringList localidades;     // none: every location of the company
    int estado = 0;              // 0 all, 1 not posted, 2 posted, 3 not generated, 4 generated
    bool noCuadradas = false;    // only transactions whose lines differ (line formats)
    bool porNumero = false;      // line format ordered per transaction instead of per account
};

// Per company, account, date and location: debits, credits and their difference.
report::Data ResumenDetalleAuxiliarFecha(db::Connection& c, const FiltroDetalleAuxiliar& f);
// The lines with the company title, the location, account and type names, and of each line
// only what the formats print and break on (a month of every module's lines is read); kept as
// they are read. porTipo: account, type and number order (the "Tipo Docmto" format, where
// noCuadradas takes no part).
report::Data LineasDetalleAuxiliar(db::Connection& c, const FiltroDetalleAuxiliar& f,
                                   bool porTipo);

class Tfrepdetallecontableauxiliar : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit Tfrepdetallecontableauxiliar(QWidget* parent = nullptr);

    ui::DateEdit* editbat_fechad = nullptr;
    ui::DateEdit* editbat_fechah = nullptr;
    QLineEdit* edidcat_codigo = nullptr;
    QPlainTextEdit* memotipo = nullptr;
    QListWidget* chklstlocalidad = nullptr;
    QCheckBox* cbCuadrada = nullptr;

    void rgGrupoClick();

  protected:
    std::unique_ptr<report::Report> generarReporte() override;

  private:
    FiltroDetalleAuxiliar filtro() const;
};
