#include <gtest/gtest.h>

#include "core/context/errores.h"
#include "core/identificacion.h"

namespace {

TEST(Identificacion, RncLengthWithoutDashesAndPassports)
{
    struct Caso {
        const char* numero;
        bool valido;
    };
    const Caso casos[] = {
        {"101-01234-5", true},                             // a firm, typed with dashes
        {"101012345", true},     {"001-1234567-8", true},  // a person's cédula used as RNC
        {" 00112345678 ", true},  // blanks around are not characters of the number
        {"1234567", false},      {"123-4567890", false},  // 10 once the dash is gone
        {"123456789012", false}, {"---", false},          {"", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        EXPECT_EQ(RncValido(c.numero), c.valido);
        const QString texto = QString(c.numero).trimmed();
        if (texto.isEmpty()) {
            // No RNC at all is the caller's business, not a malformed one.
            EXPECT_NO_THROW(ValidarRnc(c.numero));
        } else if (c.valido) {
            EXPECT_NO_THROW(ValidarRnc(c.numero));
        } else {
            try {
                ValidarRnc(c.numero);
                ADD_FAILURE() << "aceptado";
            } catch (const Rechazo& e) {
                EXPECT_EQ(e.text(), kRncNoValido);
            }
        }
    }
    EXPECT_EQ(SinGuiones(" 001-1234567-8 "), "00112345678");

    struct Cedula {
        const char* numero;
        bool pasaporte;
    };
    for (const Cedula& c : {Cedula{"001-1234567-8", false}, Cedula{"PA1234567", true},
                            Cedula{" x99", true}, Cedula{"", false}, Cedula{"9", false}}) {
        SCOPED_TRACE(c.numero);
        EXPECT_EQ(EsPasaporte(c.numero), c.pasaporte);
    }
}

}  // namespace
