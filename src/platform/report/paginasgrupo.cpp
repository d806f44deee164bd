#include "platform/report/paginasgrupo.h"

#include <QVariant>
#include <memory>

#include "platform/report/report.h"

namespace report {

void numerarPaginasPorGrupo(Report& r, Band& banda, const QString& columna, const QString& etiqueta)
{
    struct Cuenta {
        int paginaReporte = 0;  // the last report page counted
        QString valor;
        int pagina = 0;
    };
    auto cuenta = std::make_shared<Cuenta>();
    Report* rep = &r;
    banda.onBeforePrint([rep, columna, etiqueta, cuenta] {
        // Before the first row the report is on no row yet: the first row's value is meant.
        const QString valor = rep->recordNumber() < 0 && rep->data().rowCount() > 0
                                  ? rep->data().value(0, columna).toString()
                                  : rep->str(columna);
        const int pagina = rep->pageNumber();
        if (pagina <= 1 || pagina < cuenta->paginaReporte) {
            // A new generation (preview, then printer or PDF) counts again.
            cuenta->valor = valor;
            cuenta->pagina = 1;
        } else if (valor != cuenta->valor) {
            cuenta->valor = valor;
            cuenta->pagina = 1;
        } else if (pagina != cuenta->paginaReporte) {
            ++cuenta->pagina;
        }
        cuenta->paginaReporte = pagina;
        rep->el(etiqueta).setText(QString::number(cuenta->pagina));
    });
}

}  // namespace report
