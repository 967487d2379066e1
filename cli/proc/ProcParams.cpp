/*
 * Turns the name=value arguments that follow a proc operation into a map keyed by lower-cased
 * name, then gives typed lookups that throw std::runtime_error with a message naming the
 * parameter. Every numeric lookup ends in the private number(name, fallback, min, max), which
 * parses only text that was actually given, so a default is returned unchecked even when it lies
 * outside the range. The EffectParam overload adds the whole-number check, and integer forces that
 * check for any descriptor. expectOnly is meant to run once after construction, before any lookup,
 * so stray names are caught early.
 */
#include "ProcParams.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace vst::cli {

namespace {

// The cast to unsigned char keeps std::tolower defined for bytes above 127. Only names, colours
// and choices are lower-cased; text values keep their case.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// std::from_chars ignores the locale and takes no leading '+' or spaces, so "+5", " 5" and "3x"
// are all rejected. "1e3" is accepted as 1000. Infinity and NaN are refused through isfinite.
double parseNumber(const std::string& name, const std::string& text) {
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || text.empty() || !std::isfinite(v))
        throw std::runtime_error(name + "=" + text + " is not a number");
    return v;
}

// std::to_chars gives the shortest form that reads back exactly, so the error shows 0.001 as
// "0.001" and not a padded fixed-point value.
std::string range(double min, double max) {
    const auto fmt = [](double v) {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        return std::string(buf, r.ptr);
    };
    return fmt(min) + " to " + fmt(max);
}

} // namespace

// Splits at the first '=', so "text=a=b" stores "a=b" under text. An empty value such as "width="
// is accepted here and fails later, when it is parsed. Duplicates are found after lower-casing, so
// "Width=1 width=2" throws.
ProcParams::ProcParams(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        const auto eq = a.find('=');
        if (eq == std::string::npos || eq == 0)
            throw std::runtime_error("parameter \"" + a + "\" is not of the form name=value");
        const std::string name = lower(a.substr(0, eq));
        if (!m_values.emplace(name, a.substr(eq + 1)).second)
            throw std::runtime_error("parameter " + name + " is given twice");
    }
}

// Only the first unknown name in the map's alphabetical order is reported. The given name, already
// lower-cased, is compared with the ids as they are written.
void ProcParams::expectOnly(
    const std::string& op, const std::vector<ie::EffectParam>& known) const {
    for (const auto& [name, value] : m_values) {
        if (std::any_of(known.begin(), known.end(), [&](const auto& k) { return name == k.id; }))
            continue;
        std::string list;
        for (const auto& k : known)
            list += (list.empty() ? "" : ", ") + std::string(k.id);
        throw std::runtime_error("unknown parameter " + name + " for " + op
            + (list.empty() ? " (it takes none)" : " (known: " + list + ")"));
    }
}

// The lookup is case-sensitive against the stored lower-case keys, so callers must pass lower-case
// names.
std::optional<std::string> ProcParams::text(const std::string& name) const {
    const auto it = m_values.find(name);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

std::string ProcParams::requiredText(const std::string& name) const {
    if (auto t = text(name)) return *t;
    throw std::runtime_error("parameter " + name + "= is missing");
}

double ProcParams::number(const std::string& name, double fallback, double min, double max) const {
    const auto t = text(name);
    if (!t) return fallback;
    const double v = parseNumber(name, *t);
    if (v < min || v > max)
        throw std::runtime_error(name + " must be between " + range(min, max) + ", not " + *t);
    return v;
}

// The range check runs first, then the whole-number check. For a 0..1 integer, "2.5" fails on
// range, "0.5" fails as not whole, and "1e0" passes as 1.
double ProcParams::number(const ie::EffectParam& p) const {
    const double v = number(p.id, p.defaultValue, p.min, p.max);
    if (p.kind == ie::ParamKind::Integer && v != std::floor(v))
        throw std::runtime_error(std::string(p.id) + " must be a whole number");
    return v;
}

// requiredText is called only for its "is missing" error, and its result is discarded.
double ProcParams::requiredNumber(const ie::EffectParam& p) const {
    requiredText(p.id);
    return number(p);
}

// The descriptor is copied with its kind forced to Integer, so the value is checked as whole
// before the int cast.
int ProcParams::integer(const ie::EffectParam& p) const {
    return int(
        number(ie::EffectParam { p.id, p.defaultValue, p.min, p.max, ie::ParamKind::Integer }));
}

// An absent parameter returns the fallback. "none" or "transparent" return no colour even when the
// fallback has one.
std::optional<ie::Rgba> ProcParams::color(
    const std::string& name, std::optional<ie::Rgba> fallback) const {
    const auto t = text(name);
    if (!t) return fallback;
    const std::string s = lower(*t);
    if (s == "none" || s == "transparent") return std::nullopt;
    const auto bad = [&] {
        return std::runtime_error(name + "=" + *t + " is not a colour (#rrggbb, r,g,b or none)");
    };
    int c[3] = {};
    // Each pair is read in base 16, and the pointer check demands exactly two digits. For example,
    // "#FF8000" is lower-cased and gives 255, 128, 0.
    if (s.size() == 7 && s[0] == '#') {
        for (int i = 0; i < 3; ++i) {
            const auto r = std::from_chars(s.data() + 1 + 2 * i, s.data() + 3 + 2 * i, c[i], 16);
            if (r.ec != std::errc() || r.ptr != s.data() + 3 + 2 * i) throw bad();
        }
    } else {
        const char* p = s.data();
        const char* end = s.data() + s.size();
        // The decimal form has no spaces: "255, 128, 0" fails because from_chars stops at the
        // space. Each part must be 0 to 255, and alpha is always 255.
        for (int i = 0; i < 3; ++i) {
            const auto r = std::from_chars(p, end, c[i]);
            if (r.ec != std::errc() || c[i] < 0 || c[i] > 255) throw bad();
            p = r.ptr;
            if (i < 2) {
                if (p == end || *p != ',') throw bad();
                ++p;
            }
        }
        if (p != end) throw bad();
    }
    return ie::Rgba { std::uint8_t(c[0]), std::uint8_t(c[1]), std::uint8_t(c[2]), 255 };
}

// The value is lower-cased and compared with the choices as written, so the choices must be lower
// case. An unknown value throws with the full list.
int ProcParams::choice(
    const std::string& name, const std::vector<std::string>& choices, int fallback) const {
    const auto t = text(name);
    if (!t) return fallback;
    const auto it = std::find(choices.begin(), choices.end(), lower(*t));
    if (it != choices.end()) return int(it - choices.begin());
    std::string list;
    for (const auto& c : choices)
        list += (list.empty() ? "" : ", ") + c;
    throw std::runtime_error(name + "=" + *t + " is not one of " + list);
}

} // namespace vst::cli
