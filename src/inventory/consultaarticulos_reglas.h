#pragma once

// The article inquiries of the inventory menu: the lists they show, the cost they show under the
// company's costing method, and the incremental positioning of their tabs.

#include <QList>
#include <QObject>
#include <QString>

#include "platform/db/row.h"

namespace db {
class Connection;
}

// The tab a list belongs to; also the column it is searched and ordered by.
enum class TabConsulta { Codigo = 0, Descripcion = 1, Referencia = 2 };

// The article column of a tab: art_codigo, art_descripcion or art_referencia.
QString ColumnaTabConsulta(TabConsulta tab);

// The stock row's cost column of a costing method: "U" last, "P" average, else standard.
QString ColumnaCostoMetodo(const QString& costoUtilizado);

// The articles of the company for the plain inquiry: by code "starts with",
// by description or reference "contains", letter case ignored; empty text lists them all.
// Ordered by the tab's column.
QList<db::Row> ConsultarArticulos(db::Connection& c, const QString& cia_codigo, TabConsulta tab,
                                  const QString& texto);

struct CriterioExistencia {
    TabConsulta tab = TabConsulta::Descripcion;
    QString texto;             // ignored when incremental: the list then holds every article
    bool incremental = false;
    QString alm_codigo;        // empty: every warehouse
    bool soloConExistencia = true;
    double factor = 1;         // multiplies the cost (ITBIS added)
    // The salespeople's cost: the method cost raised by the article's cost markup, then by its
    // salesperson markup, in percent.
    bool vendedores = false;
};

// One row per article and warehouse with the article's columns, ara_existencia, alm_codigo and
// the shown cost named ara_ultimo_costo, ordered by the tab's column.
QList<db::Row> ConsultarExistenciaPrecioCosto(db::Connection& c, const QString& cia_codigo,
                                              const QString& costoUtilizado,
                                              const CriterioExistencia& criterio);

// Where an incremental search stops: the first row whose tab column starts with the text
// (letter case ignored); -1 when none does.
int PosicionIncremental(const QList<db::Row>& filas, TabConsulta tab, const QString& texto);

// The three lists the inquiry windows share: a search on one window replaces what the same tab
// of the others shows, and the lists outlive the windows.
class ListasArticulos : public QObject {
    Q_OBJECT
  public:
    static ListasArticulos& instancia();

    bool abierta(TabConsulta tab) const { return abiertas_[static_cast<int>(tab)]; }
    const QList<db::Row>& filas(TabConsulta tab) const { return filas_[static_cast<int>(tab)]; }
    void asignar(TabConsulta tab, const QList<db::Row>& filas);
    void cerrarTodas();  // a new session or company starts from closed lists

  Q_SIGNALS:
    void cambiada(int tab);

  private:
    QList<db::Row> filas_[3];
    bool abiertas_[3] = {false, false, false};
};
