#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <functional>

#include "platform/db/row.h"

// Rows of a lookup list read a page at a time: the first page shows at once and the view asks
// for the next one when the user scrolls to the end, so large tables stay quick to search.
class ModeloFilas : public QAbstractTableModel {
    Q_OBJECT
  public:
    struct Columna {
        QString campo;
        QString titulo;
        bool monto = false;  // shown "#,0.00", right-aligned
        QString formato;     // a number shown through this mask, right-aligned
    };
    // Rows desde .. desde+cuantas-1 of the list; throws db::Error.
    using Cargador = std::function<QList<db::Row>(int desde, int cuantas)>;

    explicit ModeloFilas(QList<Columna> columnas, QObject* parent = nullptr);

    // Replaces the list by the first page of cargador. A database error propagates and leaves
    // the list empty.
    void cargar(Cargador cargador);
    // Replaces the list by these rows, with nothing more to fetch.
    void asignar(const QList<db::Row>& filas);
    void vaciar();
    const db::Row& fila(int i) const { return filas_.at(i); }
    int cantidad() const { return static_cast<int>(filas_.size()); }
    // Called with the text of an error met while fetching a further page.
    void setAlFallar(std::function<void(const QString&)> f) { alFallar_ = std::move(f); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

  private:
    QList<Columna> columnas_;
    QList<db::Row> filas_;
    Cargador cargador_;
    bool hayMas_ = false;
    std::function<void(const QString&)> alFallar_;
};

// An amount as the lists show it: "#,0.00".
QString FormatoMonto(double valor);
