#pragma once

// "Reporte de Detalle Contable": the accounting lines of a location's invoices (or of the
// company's receivable documents), summed per document type and account, or line by line per
// document, or the list of documents whose lines do not balance.

#include <QDate>
#include <QList>
#include <QString>

#include "core/reports/ureportecriterios.h"
#include "platform/report/data.h"

class QCheckBox;
class QLineEdit;

namespace db {
class Connection;
}
namespace ui {
class DateEdit;
class StringGrid;
}  // namespace ui

// The criteria; blank takes no part, except the location: a blank one finds nothing.
struct FiltroDetalleContable {
    QString loc_codigo;
    QString tdo_codigo;
    QString numeroDesde, numeroHasta;  // as typed; a text that is no number stops the report
    QDate fechaDesde, fechaHasta;
    QString cat_codigo;
    QString cat_codigoHasta;  // receivables: the account range's end
    QString cdi_codigo;
    QString dig_codigo;  // as typed, a number
    bool pendientesGenerar = false;     // only invoices not yet in a journal entry
    bool pendientesActualizar = false;  // pending invoices instead of posted ones
};

// The lines of invoices (document types of kind "FT") of the working company. porFactura:
// type, date, invoice, account order (the detail); otherwise type, account, date, invoice.
report::Data LineasDetalleContableFacturas(db::Connection& c, const FiltroDetalleContable& f,
                                           bool porFactura);

// The lines of the working company's receivable documents, of every location when none is
// given; void documents never. porDocumento: type, date, document, account order.
report::Data LineasDetalleContableCxc(db::Connection& c, const FiltroDetalleContable& f,
                                      bool porDocumento);

// The modules whose documents the twin report screens list.
enum class ModuloDetalleContable { Inventario, Devoluciones };

// The lines of the working company's inventory transactions (number column tri_codigo) or of
// its returns of kind "DV" types (number column fac_codigo), void documents never, every
// location when none is given. porDocumento: type, date, document, account order.
report::Data LineasDetalleContableModulo(db::Connection& c, ModuloDetalleContable m,
                                         const FiltroDetalleContable& f, bool porDocumento);

struct FacturaDescuadrada {
    QString tdo_codigo;
    qint64 fac_codigo = 0;
    QDate fecha;  // of its first line
    double debito = 0;
    double credito = 0;
};
// The documents of lines in document order whose debits and credits differ by more than 0.10;
// `numero` is the lines' number column.
QList<FacturaDescuadrada> FacturasDescuadradas(const report::Data& lineas,
                                               const QString& numero = "fac_codigo");

class TFfacRepDetalleContable : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFfacRepDetalleContable(QWidget* parent = nullptr);

    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    QLineEdit* editbat_codigod = nullptr;
    QLineEdit* editbat_codigoh = nullptr;
    ui::DateEdit* editbat_fechad = nullptr;
    ui::DateEdit* editbat_fechah = nullptr;
    QLineEdit* edidcat_codigo = nullptr;
    QLineEdit* editdCuenta = nullptr;
    QLineEdit* edihcat_codigo = nullptr;  // receivables only
    QLineEdit* edithCuenta = nullptr;
    QLineEdit* editcdi_codigo = nullptr;
    QLineEdit* editdig_codigo = nullptr;
    QCheckBox* cbpendientes = nullptr;
    QCheckBox* chkPendienteActualizar = nullptr;
    QCheckBox* cbDiferencia = nullptr;
    ui::StringGrid* sgDetalle = nullptr;

    void edidcat_codigoExit();

  protected:
    // Where the lines come from: the location's invoices, or the receivable documents.
    enum class FuenteDetalle { Facturas, CuentasCobrar, Inventario, Devoluciones };
    TFfacRepDetalleContable(FuenteDetalle fuente, const QString& nombreForma, QWidget* parent);
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;

  private:
    FiltroDetalleContable filtro() const;
    bool cuentaExit(QLineEdit* codigo, QLineEdit* descripcion);
    FuenteDetalle fuente_ = FuenteDetalle::Facturas;
    // Any source but the invoices: account range, optional location, no posting state.
    bool porModulo() const { return fuente_ != FuenteDetalle::Facturas; }
    void mostrarDiferencias(const QList<FacturaDescuadrada>& lista);
};

// The same report over the receivable documents ("Transacciones Cuentas por Cobrar").
class TFcxcRepDetalleContable : public TFfacRepDetalleContable {
    Q_OBJECT
  public:
    explicit TFcxcRepDetalleContable(QWidget* parent = nullptr);
};

// The same report over the inventory transactions ("Transacciones Inventario").
class TFRepDetalleContableInv : public TFfacRepDetalleContable {
    Q_OBJECT
  public:
    explicit TFRepDetalleContableInv(QWidget* parent = nullptr);
};

// The same report over the sales returns ("Devoluciones Ventas").
class TFDetalleContableDevoluciones : public TFfacRepDetalleContable {
    Q_OBJECT
  public:
    explicit TFDetalleContableDevoluciones(QWidget* parent = nullptr);
};
