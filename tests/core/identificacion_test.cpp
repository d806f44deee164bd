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
        // Letters are no number, whatever their count; blanks between groups are not digits.
        {"ABCDEFGHI", false},    {"1010123A5", false},    {"101 01234 5", true},
        {"001-1234567-X", false},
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
    EXPECT_EQ(SinGuiones("101 01234 5"), "101012345");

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

// An identity number is a passport as typed, or 9 or 11 digits; the tax files declare its kind
// from the number itself, whichever field it was typed in.
TEST(Identificacion, CedulaAndTheKindTheTaxFilesDeclare)
{
    struct Caso {
        const char* numero;
        bool cedulaValida;
        int tipo;
        const char* declarada;
    };
    const Caso casos[] = {
        {"001-1234567-8", true, 2, "00112345678"}, {"00112345678", true, 2, "00112345678"},
        {"131-98765-4", true, 1, "131987654"},     {" 131 98765 4 ", true, 1, "131987654"},
        {"PA1234567", true, 3, "PA1234567"},       {" x-99 ", true, 3, "x-99"},
        {"ABCDEFGHI", true, 3, "ABCDEFGHI"},  // a passport: it does not begin with a digit
        {"1ABCDEFGH", false, 0, "1ABCDEFGH"},      {"0011234567", false, 0, "0011234567"},
        {"", false, 0, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        EXPECT_EQ(CedulaValida(c.numero), c.cedulaValida);
        EXPECT_EQ(TipoIdentificacion(c.numero), c.tipo);
        EXPECT_EQ(IdentificacionDeclarada(c.numero), c.declarada);
        if (!QString(c.numero).trimmed().isEmpty() && !c.cedulaValida) {
            try {
                ValidarCedula(c.numero);
                ADD_FAILURE() << "aceptada";
            } catch (const Rechazo& e) {
                EXPECT_EQ(e.text(), kRncNoValido);
            }
        } else {
            EXPECT_NO_THROW(ValidarCedula(c.numero));
        }
    }
}

}  // namespace
