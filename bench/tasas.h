#pragma once

// The rates a benchmark measures, kept round by round, and the ratios of a program case to its
// raw case with their spread, for the tables that close a benchmark's report.

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Rates of the cases measured, one per round: a benchmark's repetition (scripts/bench passes
// --benchmark_enable_random_interleaving, so the repetitions of a program case and of its raw
// case alternate) or a round a benchmark alternates itself. Each "name/crudo" is set beside its
// "name/quimbo"; the ratios close the report.
inline std::map<std::string, std::vector<double>>& rondas()
{
    static std::map<std::string, std::vector<double>> r;
    return r;
}

inline void anotar(const std::string& nombre, double tasa)
{
    rondas()[nombre].push_back(tasa);
}

inline double mediana(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The median rate of a case; 0 when it did not run.
inline double tasa(const std::string& nombre)
{
    const auto t = rondas().find(nombre);
    return t == rondas().end() ? 0.0 : mediana(t->second);
}

// One case's rate over another's: the median of the rounds' ratios (the k-th round of one
// beside the k-th of the other, run close together) and their spread.
struct Razon {
    double mediana = 0, menor = 0, mayor = 0;
    size_t rondas = 0;
};

inline Razon razon(const std::string& de, const std::string& sobre)
{
    Razon r;
    const auto a = rondas().find(de);
    const auto b = rondas().find(sobre);
    if (a == rondas().end() || b == rondas().end()) return r;
    std::vector<double> v;
    for (size_t i = 0; i < std::min(a->second.size(), b->second.size()); ++i)
        if (b->second[i] > 0) v.push_back(a->second[i] / b->second[i]);
    if (v.empty()) return r;
    r.mediana = mediana(v);
    r.menor = *std::min_element(v.begin(), v.end());
    r.mayor = *std::max_element(v.begin(), v.end());
    r.rondas = v.size();
    return r;
}

// "0.62 [0.55..0.70] 5": a ratio with its spread and rounds, for the closing tables.
inline std::string textoRazon(const Razon& r)
{
    char t[64];
    std::snprintf(t, sizeof t, "%.2f [%.2f..%.2f] %zu", r.mediana, r.menor, r.mayor, r.rondas);
    return t;
}

// Each "<case>/<base>" beside its "<case>/<lado>": the rates' medians and the ratio.
inline void imprimirRazones(const std::string& base = "crudo", const std::string& lado = "quimbo")
{
    std::printf("\n%-40s %11s %11s  %s/%s [menor..mayor] rondas\n", "caso",
                (base + "/s").c_str(), (lado + "/s").c_str(), lado.c_str(), base.c_str());
    for (const auto& [nombre, v] : rondas()) {
        const auto barra = nombre.rfind("/" + base);
        if (barra == std::string::npos || barra + base.size() + 1 != nombre.size()) continue;
        const std::string caso = nombre.substr(0, barra);
        if (!rondas().contains(caso + "/" + lado)) continue;
        std::printf("%-40s %11.1f %11.1f  %s\n", caso.c_str(), tasa(nombre),
                    tasa(caso + "/" + lado), textoRazon(razon(caso + "/" + lado, nombre)).c_str());
    }
}

}  // namespace bench
