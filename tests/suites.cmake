# Read by ctest when it starts (through quimbo_add_test in tests/CMakeLists.txt): registers one
# ctest entry per test suite and engine of a test program, so ctest spreads them over every core.
#
# The program lists its tests once per build; the list is kept beside it. It is made as if a
# PostgreSQL server were given, so it does not depend on who built it; the PostgreSQL entries
# are registered only when QUIMBO_PG_DSN names a server for this run.

function(quimbo_registrar_suites nombre programa lista cmake)
    if(NOT EXISTS "${programa}")
        # ctest reports the program as missing.
        add_test("${nombre}" "${programa}")
        return()
    endif()
    if(NOT EXISTS "${lista}" OR NOT "${lista}" IS_NEWER_THAN "${programa}")
        execute_process(
            COMMAND "${cmake}" -E env QUIMBO_PG_DSN=listar QT_QPA_PLATFORM=offscreen
                    "${programa}" --gtest_list_tests
            OUTPUT_VARIABLE salida
            ERROR_VARIABLE errores
            RESULT_VARIABLE rc
            TIMEOUT 120)
        if(NOT rc EQUAL 0)
            # One entry that runs the listing again, so the failure shows in ctest's report.
            add_test("${nombre}" "${programa}" --gtest_list_tests)
            return()
        endif()
        file(WRITE "${lista}" "${salida}")
    else()
        file(READ "${lista}" salida)
    endif()

    # Brackets and semicolons would upset the list below; test names have neither.
    string(REGEX REPLACE "[][;]" "" salida "${salida}")
    string(REPLACE "\n" ";" lineas "${salida}")
    set(suites "")
    foreach(linea IN LISTS lineas)
        # Comments the listing adds ("# GetParam() = ...") are not part of the name.
        string(REGEX REPLACE " *#.*$" "" linea "${linea}")
        if(linea MATCHES "^([^ ].*)\\.$")
            set(suite "${CMAKE_MATCH_1}")
            string(MAKE_C_IDENTIFIER "${suite}" clave)
            list(APPEND suites "${suite}")
            set(grupos_${clave} "")
        elseif(linea MATCHES "^  ([^ ]+)$")
            set(motor "")
            if(CMAKE_MATCH_1 MATCHES "/(SQLite|PostgreSQL)$")
                set(motor "${CMAKE_MATCH_1}")
            endif()
            list(FIND grupos_${clave} "-${motor}" ya)
            if(ya EQUAL -1)
                list(APPEND grupos_${clave} "-${motor}")
            endif()
        endif()
    endforeach()

    foreach(suite IN LISTS suites)
        string(MAKE_C_IDENTIFIER "${suite}" clave)
        foreach(grupo IN LISTS grupos_${clave})
            string(SUBSTRING "${grupo}" 1 -1 motor)
            if(motor STREQUAL "")
                set(prueba "${nombre}.${suite}")
                set(filtro "${suite}.*-${suite}.*/SQLite:${suite}.*/PostgreSQL")
            else()
                if(motor STREQUAL "PostgreSQL" AND "$ENV{QUIMBO_PG_DSN}" STREQUAL "")
                    continue()
                endif()
                set(prueba "${nombre}.${suite}.${motor}")
                set(filtro "${suite}.*/${motor}")
            endif()
            add_test("${prueba}" "${programa}" "--gtest_filter=${filtro}")
            set_tests_properties("${prueba}" PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
        endforeach()
    endforeach()
endfunction()
