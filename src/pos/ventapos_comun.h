#pragma once

// The small helpers that the point of sale's rules share between their files.

#include <QString>

#include "platform/db/query.h"

namespace pvta {

namespace {

inline bool si(const QString& s)
{
    return s.trimmed().toUpper() == "S";
}

inline bool blanco(const QString& s)
{
    return s.trimmed().isEmpty();
}

inline db::Row primeraFila(db::Query& q)
{
    q.open();
    return q.isEmpty() ? db::Row() : q.rows().first();
}

}  // namespace

}  // namespace pvta
