#include "fiscal/equivalencias.h"

#include <memory>

#include "core/context/errores.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"

namespace {

const QString kFueraDeRango = "Los decimales deben estar entre 0 y 255.";
// No NCF type holds it.
const QString kSinReferencia = "~";
const QString kDuplicada =
    "Ya existe una equivalencia para este comprobante, cantidad de copias y NCF Referencia.";

}  // namespace

void ReglasEquivalenciaImpresionFiscal(db::TableDataset& t)
{
    using db::FieldKind;
    t.field("cantidad_copia", FieldKind::Integer).asRequired().withCaption("Cantidad de Copias");
    t.field("chr1", FieldKind::Integer).asRequired().withCaption("Primer Decimal");
    t.field("chr2", FieldKind::Integer).asRequired().withCaption("Segundo Decimal");
    // Not declared as a text field: those store an empty text as NULL, and the reference must
    // stay ''.
    t.setDefault("ncf_codigo_referencia", QString(""));

    // The row as it was before the edit, so the duplicate check does not find the row itself.
    struct Original {
        QVariantList clave;
    };
    auto original = std::make_shared<Original>();
    static const QStringList kClave = {"cia_codigo", "ncf_codigo", "cantidad_copia",
                                       "ncf_codigo_referencia"};
    db::chain(t.beforeEdit, [original](db::TableDataset& d) {
        original->clave.clear();
        for (const QString& col : kClave) original->clave << d.str(col).trimmed();
    });
    db::chain(t.beforePost, [original](db::TableDataset& d) {
        QString ref = d.str("ncf_codigo_referencia").trimmed().toUpper();
        if (ref == kSinReferencia || ref.isNull()) ref = QString("");  // never NULL
        if (ref.size() > 11) throw Rechazo("El NCF Referencia no puede pasar de 11 caracteres.");
        d.setValue("ncf_codigo_referencia", ref);
        for (const char* col : {"chr1", "chr2"}) {
            const qint64 v = d.integer(col);
            if (v < 0 || v > 255) throw Rechazo(kFueraDeRango);
        }
        QVariantList ahora;
        for (const QString& col : kClave) ahora << d.str(col).trimmed();
        const bool mismaClave =
            d.state() == db::TableDataset::State::Edit && ahora == original->clave;
        if (!mismaClave) {
            db::Query q(d.connection());
            q.sql("select 1 as hay from equivalencia_impresion_fiscal")
                .sql(" where cia_codigo = :cia_codigo and ncf_codigo = :ncf_codigo")
                .sql("   and cantidad_copia = :cantidad_copia")
                .sql("   and coalesce(ncf_codigo_referencia, '') = :ref")
                .bind("cia_codigo", d.str("cia_codigo"))
                .bind("ncf_codigo", d.str("ncf_codigo"))
                .bind("cantidad_copia", d.integer("cantidad_copia"))
                .bind("ref", ref)
                .open();
            if (!q.isEmpty()) throw Rechazo(kDuplicada);
        }
        // The reference is part of the rows' key and the dataset asks every key column for a
        // value; a blank one is held as a stand-in through that check and stored as ''.
        if (ref.isEmpty()) d.setValue("ncf_codigo_referencia", kSinReferencia);
    });
    db::chain(t.beforeWrite, [](db::TableDataset& d) {
        if (d.str("ncf_codigo_referencia") == kSinReferencia)
            d.setValue("ncf_codigo_referencia", QString(""));
    });
}
