/*
 * Set-up shared by the document-type screens: it ties the counters to their type, builds their
 * grid columns and adds rules to the types dataset through its event handlers. ProtegerCodigoTipo
 * wraps the beforeEdit and beforePost handlers already there, so a handler assigned plainly
 * afterwards would replace its check.
 */
#include "core/screens/utiposdocumentoscomun.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPointer>
#include <memory>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/tiposdocumentos_reglas.h"
#include "platform/db/error.h"
#include "platform/ui/campos.h"

void DeclararSecuenciasTipo(db::TableDataset* secuencias, db::TableDataset* tipos)
{
    secuencias->setMaster(tipos, {{"cia_codigo", "cia_codigo"}, {"tdo_codigo", "tdo_codigo"}});
    secuencias->setOrder({"cia_codigo", "tdo_codigo", "loc_codigo"});
    secuencias->field("loc_codigo", db::FieldKind::Text, 4).asUpper().withCaption("Localidad");
    secuencias->field("tdo_secuencia", db::FieldKind::Integer).withCaption("Secuencia");
    secuencias->setDefault("tdo_secuencia", 0);
}

QList<ui::GridColumn> ColumnasSecuenciasTipo()
{
    // Every location of the company has an entry, empty unless the user may use it; so the
    // column shows no name for the others instead of repeating the code.
    QList<QPair<QString, QString>> nombres;
    QHash<QString, QString> propias;
    // Without a data module the name list stays empty and the columns are still returned.
    if (fdatamodulo) {
        for (const db::Row& r : fdatamodulo->qryLocalidades())
            propias.insert(r.str("loc_codigo"), r.str("loc_descripcion"));
        for (const QString& loc : CodigosLocalidades(fdatamodulo->principal(), gs_cia_codigo))
            nombres.append({loc, propias.value(loc)});
    }
    ui::GridColumn localidad{.field = "loc_codigo", .caption = "Localidad", .width = 70};
    localidad.upper = true;
    // Bound to the same field as the first column: the lookup list turns the code into a name, so
    // this column follows the code and is not edited.
    ui::GridColumn descripcion{
        .field = "loc_codigo", .caption = "Descripción", .width = 220, .readOnly = true};
    descripcion.lookupList = nombres;
    ui::GridColumn secuencia{.field = "tdo_secuencia", .caption = "Secuencia", .width = 90};
    return {localidad, descripcion, secuencia};
}

void MostrarNombreCuenta(const QString& cat_codigo, QLineEdit* nombre)
{
    // Cleared first, so neither a blank code nor a lookup that throws leaves the former account's
    // name on screen.
    nombre->clear();
    if (cat_codigo.trimmed().isEmpty()) return;
    ui::guarded([&] { nombre->setText(BuscarCuentaContable(cat_codigo.trimmed())); });
}

void ProtegerCodigoTipo(db::TableDataset* tipos)
{
    tipos->setDuplicateKeyMessage(MensajeCodigoTipoExiste());
    // Shared because both handlers outlive this call: beforeEdit stores the code here and
    // beforePost compares against it.
    auto anterior = std::make_shared<QString>();
    auto previo = tipos->beforeEdit;
    tipos->beforeEdit = [anterior, previo](db::TableDataset& d) {
        if (previo) previo(d);
        *anterior = d.str("tdo_codigo");
    };
    auto previoPost = tipos->beforePost;
    tipos->beforePost = [anterior, previoPost](db::TableDataset& d) {
        // Only a row in Edit state is checked, so a new type may take its code freely. Changing
        // "FA" to "FB" throws, while "FA " passes because both sides are trimmed. The earlier
        // beforePost handler runs only after this check.
        if (d.state() == db::TableDataset::State::Edit &&
            d.str("tdo_codigo").trimmed() != anterior->trimmed())
            throw db::Error("STOP!!! El código no puede ser modificado.");
        if (previoPost) previoPost(d);
    };
}

void SecuenciasAlCrearTipo(db::TableDataset* tipos, db::TableDataset* secuencias)
{
    // Becomes null if the counters dataset is destroyed first, so the handler can still run
    // without it.
    QPointer<db::TableDataset> tab(secuencias);
    db::chain(tipos->afterPost, [tab](db::TableDataset& d) {
        // Relies on the state still being Insert while afterPost runs; saving an edited type
        // creates no counters.
        if (d.state() != db::TableDataset::State::Insert) return;
        CrearSecuenciasTipoDocumento(d.connection(), d.str("cia_codigo"), d.str("tdo_codigo"));
        // The tab shows the counters just made, not the empty list it read for the new type.
        if (tab && tab->isOpen()) tab->refresh();
    });
}

void ControlesALaIzquierda(ui::Fields& f)
{
    // columnCount() is one past the last index: with columns 0 to 3 the stretch goes to the empty
    // column 4. Call it once the fields are in place.
    f.layout()->setColumnStretch(f.layout()->columnCount(), 1);
}
